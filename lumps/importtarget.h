// importtarget.h - the target WAD of the lump import: its directory held
// in memory while the user renames, deletes, inserts and moves entries,
// until Save rewrites the file.
//
// DESIGN NOTES
// - Entry numbers, source rows and list rows are 32-bit: a directory of
//   more than 32,767 entries is common (freedoom2 alone has 3,649, a
//   merged resource WAD many more).
// - The list grows as needed; a level brought in with all its lumps
//   always finds room.
// - A level's lumps travel with its marker: they have no list row of their
//   own (they keep the marker's row), and deleting or moving the marker
//   deletes or moves them too.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/wintypes.h"

struct ImportTargetEntry {
    uint32_t offset;    // in the target file, in a source file, or 0
    int32_t size;       // 0 for an empty entry
    char name[8];       // zero-padded
    int32_t sourceRow;  // -1: data in the target file or none
    int32_t fileEntry;  // entry number in the target file; -1 inserted
    uint32_t listRow;   // row shown; a level's lumps keep their marker's
};

constexpr uint32_t TARGET_ROW_NONE = 0xFFFFFFFFu;

extern std::vector<ImportTargetEntry> gImportTargetList;

// Reads the directory of the target stream into gImportTargetList and
// returns the names of the rows shown (level lumps hidden). A directory
// or a lump that does not lie inside the file is refused with a message
// (empty list, result -1); invalid names become "bad%d", reserved level lump names
// outside a level are reported and kept; with notify, the TEXTUREx notice.
// 1 when loaded.
int LoadTargetDirectory(HWND owner, FILE* stream, int notify, std::vector<std::string>* rows);

// The level format (0 not a level) and entry count of the group at index.
int TargetLevelCount(int32_t index, int* count);
// The index of the first entry named name (and shown in row, unless row is
// TARGET_ROW_NONE), or -1; format and count of its group when asked.
int32_t FindTargetEntry(const char* name, uint32_t row, int* format, int* count);
// Deletes the entry (row TARGET_ROW_NONE: every entry of that name) with
// its level lumps; the number deleted.
int DeleteTargetEntries(const char* name, uint32_t row);
// Inserts an empty entry newName before the selected entry, or after it
// and its level lumps; its index, or -1 when the selection is not found.
int32_t InsertEmptyTargetEntry(const char* selectedName, uint32_t selectedRow, const char* newName, int after);
// Lifts the moving entry with its level lumps and puts it before the
// target entry, or after it and its level lumps. 1, or 0 after an error
// box naming the entry not found.
int MoveTargetEntry(HWND owner, const char* targetName, uint32_t targetRow, const char* movingName, uint32_t movingRow,
                    int after);
// Renames the entry; a GL level's GL_ entry follows. 1, or 0 after "Could
// not find %s to rename to %s".
int RenameTargetEntry(HWND owner, const char* oldName, uint32_t row, const char* newName);
// Rows 0, 1, 2 ... in list order, a level's lumps keeping their marker's.
void RenumberTargetRows();
// Writes the 12-byte header (type, 0, 12) and tells "%s file %s created".
int WriteEmptyWadHeader(HWND owner, const char* type, FILE* stream, const char* path);
