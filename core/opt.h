// opt.h - game definition files (.OPT): text files beside the program that
// rename, add, change and delete rows of the built-in thing, linedef and
// sector tables and name or add their popup-menu categories.
//
// DESIGN NOTES
// - Every reading starts from the pristine tables: the saved copies of the
//   tables in force are copied back first, so reading a file twice gives
//   the same tables as reading it once.
// - Only the line end (LF or CRLF) is taken off a line; a file with CRLF
//   line ends reads the same as one with LF.
// - Errors never stop the reading; each malformed line is reported in its
//   own message window or ignored, and the tables keep every change made.
#pragma once
#include <cstdint>

#include "core/gamedefs.h"
#include "platform/wintypes.h"

struct OptKeyword {
    uint32_t code;
    const char* name;  // null ends a table
};

extern const OptKeyword gColourKeywords[];
extern const OptKeyword gShapeKeywords[];
extern const OptKeyword gThingPropertyKeywords[];
extern const OptKeyword gFloorPropertyKeywords[];
extern const OptKeyword gLinePropertyKeywords[];
extern const OptKeyword gTagKindKeywords[];
extern const OptKeyword gSectorPropertyKeywords[];
extern const OptKeyword gThingCategoryKeywords[];
extern const OptKeyword gLineDefCategoryKeywords[];
extern const OptKeyword gSectorCategoryKeywords[];

constexpr uint32_t OPT_DELETE = 0x1111;
constexpr uint32_t OPT_SKIP = 0x1112;

// Reads the project's game definition file (gProject.optFile) from the
// program directory into the tables in force. A missing file leaves the
// pristine tables in force and shows nothing.
void ReadOptFile(HWND owner);
// Saved copies of the tables in force (SaveBuiltInTables), copied back by
// RestoreBuiltInTables and freed by FreeOptTables (also at shutdown).
void SaveBuiltInTables();
void RestoreBuiltInTables();
void FreeOptTables();

// Keyword lookups: the word's code (case-insensitive), -1 when unknown.
int64_t FindColourKeyword(const char* word);
int64_t FindShapeKeyword(const char* word);
int64_t FindThingPropertyKeyword(const char* word);
int64_t FindFloorPropertyKeyword(const char* word);
int64_t FindLinePropertyKeyword(const char* word);
int64_t FindTagKindKeyword(const char* word);

// Gives the menu rows their hot keys '1'-'9', 'A', 'B' ... in order,
// passing over separators, up to the first row keyed 'x', 'y' or 'z'.
void NumberCategoryMenu(TypeCategory* categories);
// Puts name after the menu text's five-character prefix ("&N   ").
void SetCategoryMenuName(TypeCategory* row, const char* name);
// Collapses runs of blanks in every description of the three tables in force.
void CollapseTypeDescriptions();
// Copies min(n, width) characters of src without its trailing blanks (the
// first character stays even when blank) and writes a NUL at dst[width].
void CopyTrimmed(char* dst, const char* src, int n, int width);
