// lumprename.h - the lump directory editor ("LumpRename"): rebuilds the
// directory of one PWAD on disk. The left list holds the work file's lumps
// in file order, the right list the new order the user builds (copied,
// renamed, moved, inserted markers); "Save As" writes a new PWAD in that
// order.
//
// DESIGN NOTES
// - A level is one record, its marker; its group stays in the directory
//   copy and travels with the marker.
// - The work file's header and every entry are checked against its size
//   (in 64 bits) before anything is listed; a damaged file is refused.
// - Entry numbers and list positions are 32-bit.
// - A save writes a temporary file beside the target (with the mode of the
//   file it replaces) and renames it over the target when complete. Over
//   the work file itself (the same file by identity, whatever the spelling)
//   the old file is first given its backup name (the file name's extension
//   made ".BAK") as a second link, so the work file's name never goes
//   missing; on any failure the work file is left as it was.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/wad.h"
#include "platform/wintypes.h"

struct RenameModel {
    std::string path;           // the work file
    FILE* stream = nullptr;     // open "rb" while listed
    std::vector<WadEntry> dir;  // directory copy (plus inserted lumps)
    std::vector<WadEntry> oldList, newList;
    int32_t startTotal = 0;
    int32_t nextInserted = -2;
    int sortState = 0;
    // Lumps whose bytes the texture deletion changed (TEXTURE1, TEXTURE2,
    // PNAMES), by entry number: a save writes these instead of the file's.
    std::map<int32_t, std::vector<uint8_t>> changedBytes;
};
extern RenameModel gRename;

// Option flags kept for the run.
struct RenameOptions {
    uint16_t preview = 1, allowDups = 1, insertAfter = 1;
    uint16_t filters[7] = {1, 1, 1, 1, 1, 1, 1};  // Graphics Sounds Midi/Mus Flats Other Control Levels
};
extern RenameOptions gRenameOptions;

// Opens path as the work file and reads its directory (mode 1), or keeps
// the directory copy (mode 2); rebuilds the old list (kind filters
// applied), empties the new one. 1, or 0 after a message (damaged file).
int LoadRenameWorkFile(HWND owner, const char* path);
void FillRenameModel(HWND owner, int mode);
// Rebuilds the lookup by entry number after entries left the directory copy.
void IndexRenameDirectory();
// Closes the work file and forgets the lists.
void CloseRenameWorkFile();
// The directory-copy index of a record (by its entry number), or -1; group
// receives its entry count (the whole group of a level, 1 otherwise).
int32_t FindRenameEntry(const WadEntry& record, int* group);
// Copies the old-list records at rows (ascending) into the new list at
// position at (with "Insert After" each next one after the last); the
// copied records leave the old list. Returns the new list position of the
// last one inserted, -1 when none.
int32_t CopyToNewList(HWND owner, const std::vector<int32_t>& rows, int32_t at);
// New-list records at rows go back to the old list in file order.
void RestoreToOldList(const std::vector<int32_t>& rows);
// Renames new-list record row; a level with GL nodes renames its GL_
// marker too. 1 renamed, 0 refused (after a message), -1 nothing to do.
int RenameNewListEntry(HWND owner, int32_t row, const char* newName);
// Inserts an empty lump named name before (after 0) or after (1) row.
int InsertNewLump(HWND owner, int32_t row, const char* name, int after);
// Moves record source in front of (after 0) or after target. New row.
int32_t MoveNewListEntry(int32_t source, int32_t target, int after);
void SortNewList();
// Writes the new list's lumps and directory into target (open "wb", the
// file targetName is to become) from source. 1, or 0 after a message: a
// failed read names the work file, a failed write targetName, each with
// the system's reason.
int WriteRebuiltWad(HWND owner, FILE* source, FILE* target, const char* targetName);
// Keeps the file at path under its backup name (replacing an older backup)
// while path stays as it is: a second link, or a copy on a file system
// without links. 1, or 0 after a message.
int RenameToBackup(HWND owner, const std::string& path, std::string* backup);
// Saves the new list into target (over the work file: the old file kept as
// the backup) and reads the written file back as the work file. 1 saved.
int SaveRenamedWad(HWND owner, const char* target);
