// projectwads.h - the project's three PWAD lists (the files opened over the
// IWAD, the recent files, the prefab slots), their ties to the open-file
// table, and the level the editor is to open.
//
// DESIGN NOTES
// - The lists live inside gProject (common/controlproject.h) and are
//   written with it; an entry whose first character is 0 is empty.
// - An open slot's name points into gProjectWadList and its nameIndex is
//   that entry's number; gCurrentFile does the same. Every function here
//   that moves entries re-points them, so the two never disagree.
// - Nothing here ends the program: a full list is refused with the file
//   limit message and the list stays as it was.
// - The project file is written only through the control files' safe
//   writer (SavePrjFile), never rewritten in place.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// The level chosen or last opened (8 characters, not terminated when all 8
// are used); gSkipLevelChoice opens the project's level without the dialog.
extern char gLevelToEdit[8];
extern uint16_t gSkipLevelChoice;

// Empties the level list (all 200 entries and the count).
void ClearLevelList();

// Opens path as a project PWAD: an entry of that name is reopened in place
// (its slot closed and forgotten first); a new name takes the first empty
// entry. Returns the slot (> 0), or 0 when the file did not open or the list
// is full (reported; the entry is then empty again or was never taken).
int AddWadToProject(const char* path, uint16_t openFlag);
// Opens every listed PWAD; the last one gets lastFlag as its open flag, the
// others 0. An entry that fails to open is emptied.
void OpenProjectWads(uint16_t lastFlag);
// Closes and forgets every PWAD slot that no master-directory entry names
// as its owner, and empties its list entry.
void CloseOrphanWadSlots();
// Moves the non-empty entries up so the list has no gaps, re-pointing the
// slots and gCurrentFile that named a moved entry.
void CompactProjectWadList();
// Empties the earlier of two entries with the same name.
void RemoveDuplicateProjectWads();
// The first empty entry, or null after the file limit message.
char* FindFreeProjectWadSlot();
// The slot (1..) whose file is path, compared without case; 0 when none.
int FindOpenWadByName(const char* path);
// Closes the slot of path (state 'C'); with forget its directory is freed
// and the slot cleared; with clearName as well its list entry is emptied.
// No such slot: "File %s not found to close".
void CloseWadByName(HWND owner, const char* path, int forget, int clearName);
// Close 1 File: reopens the project without path. Returns 1 when the file
// was listed and removed, 0 after "Reset File %s not found".
int RemoveProjectFile(HWND owner, const char* path, uint16_t skipChoice, int resetView);
// Close All Files: the project keeps only its IWAD.
void ClearProjectFiles(HWND owner);

// Puts path at the top of the recent list (an equal entry moves up, the
// last one drops out when full). Returns 1.
int AddRecentPwad(const char* path);
void ClearRecentPwads();
// The prefab slot holding path (without case), or -1.
int FindPrefabSlot(const char* path);
void ClearPrefabSlots();

// The lines of the "Wadlist" dialog: the IWAD line, then one line per open
// slot of each listed file.
std::vector<std::string> FormatWadlistLines();
// The list entry a "Wadlist" line names: -1 for the IWAD line (it starts
// with a blank), else the number at its start.
int ParseWadlistLine(const char* line);
