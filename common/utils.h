// utils.h - small shared helpers: lump names filled out to 8 bytes,
// fixed-width number columns, rounding of computed coordinates, memory
// figures and the thing filter masks. They keep no state beyond what is
// stated. Window placement, control text, the stopwatch and the sounds are
// in common/utils_window.h.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// --- text and names ---

// Zero-fills buf from the end of its text up to byte n - 2 (when the text
// is shorter than n - 1) and turns trailing blanks into NULs. Returns the
// new text length.
int TrimAndZeroFill(char* buf, int n);

// Makes an 8-byte lump name field clean: cut at 8 characters, trailing
// blanks removed, the bytes after the name up to the eighth set to NUL.
// Writes nothing beyond the eighth byte (an 8-character name stays
// unterminated).
void PadLumpName(char* name);

// Stores `text` in an 8-byte name field: at most its first 8 characters,
// the rest of the field NUL (an 8-character name stays unterminated).
void SetLumpNameField(char field[8], const char* text);

// Turns every run of blanks into one blank, in place; texts longer than 255
// characters are left unchanged.
void CollapseBlanks(char* text);

// qsort comparator over an array of text pointers (first 64 characters).
int CompareTextPointers(const void* a, const void* b);

// Reads a relative number as typed into property fields: a doubled leading
// sign ("--", "++") gives the marker -1 / +1, a tripled one -2 / +2, else 0.
// All '+' and '-' are ignored for the number itself, which is negated when
// the text began with '-'; *value is set only when a number was read (one
// past 32 bits as the nearer 32-bit end). At most the first 15 characters
// count.
int16_t ParseRelativeInt(const char* text, int32_t* value);

// --- paths ---

// Split bits of SplitPathParts. Linux paths have no drive letter, so the
// drive part is always empty and the directory part carries the folder.
enum : int { PATH_HAS_DRIVE = 16, PATH_HAS_DIR = 8, PATH_HAS_NAME = 4, PATH_HAS_EXT = 2 };
// Splits path into its parts (each output may be null; 260 bytes each);
// returns the bits of the parts present.
int SplitPathParts(const char* path, char* drive, char* dir, char* name, char* ext);

// --- numbers ---

// Code of FormatNumberField: the kind character ('i' plain, ',' thousands
// separators, 'z' zero fill) in the high byte, the size character ('1',
// '2', '4': signed char, i16, i32) in the low byte.
constexpr int16_t NumberFieldCode(char kind, char size) { return (int16_t)(((uint8_t)kind << 8) | (uint8_t)size); }

// Writes *value right-aligned into exactly width characters of out (blank
// filled, not terminated); a digit text longer than width is cut to its
// first width characters. An unknown code leaves the digit text empty.
// Returns the length of the digit text (separators included).
int FormatNumberField(int16_t code, const void* value, char* out, int width);

// Rounds halves away from zero.
int32_t RoundToNearest(double v);

// Memory figures in KB (available physical, available swap plus physical,
// load percent, total physical); each pointer may be null.
void GetMemoryStatus(uint64_t* availPhysKb, uint64_t* availPageKb, uint64_t* loadPercent, uint64_t* totalPhysKb);

// --- thing filter ---

// The skill, ambush, class and mode switches of the thing filter dialog
// (0 or 1 each) and the masks built from them for the thing filter.
struct ThingFilterSwitches {
    uint16_t skillEasy, skillMedium, skillHard, deathMatch;
    uint16_t deafOnly, dormantOnly;
    uint16_t fighter, cleric, mage;
    uint16_t singlePlayer, cooperative;
};
extern ThingFilterSwitches gThingFilterSwitches;
extern uint16_t gThingSkillMask, gThingEnemyMask, gThingClassMask, gThingModeMask;

// Builds the four masks from gThingFilterSwitches for the level format
// (4 Hexen; in the Doom formats the class and mode masks stay as they are).
void BuildThingFlagMasksFor(int mapFormat);
