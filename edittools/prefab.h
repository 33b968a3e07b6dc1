// prefab.h - prefabs: a piece of a level kept in a small PWAD of its own.
// The copy buffer is saved as such a PWAD; the first level of any PWAD or
// IWAD is read back into it; twenty numbered slots of the project name
// prefabs that one menu command opens.
//
// DESIGN NOTES
// - A prefab PWAD: the header, the THINGS, LINEDEFS, SIDEDEFS, VERTEXES
//   and SECTORS records from byte 12, then the directory: PREFAB, THINGS,
//   LINEDEFS, SIDEDEFS, VERTEXES, SEGS, SSECTORS, NODES, SECTORS, REJECT,
//   BLOCKMAP and, with Hexen records, BEHAVIOR; empty entries carry the
//   offset where the next data would start. Hexen records are written when
//   the current level is in the Hexen format.
// - Reading trusts nothing: the directory and every lump must lie inside
//   the file, and every sidedef and sector number inside its array; the
//   lumps are taken from the first level's group of entries only.
// - A prefab is written to a temporary file beside the target and renamed
//   over it when whole: a failed write leaves the old file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/objects.h"
#include "platform/window.h"

// Writes the set to path as a prefab PWAD, whole (temporary file, then
// rename); 1, or 0 after a message (the old file is kept): a write that
// failed is followed by "The prefab was not saved" with the file and
// whether it was changed or created. A set whose vertexes, sidedefs or
// sectors do not fit 16-bit numbers is refused.
int WritePrefabFile(HWND owner, const ObjectSet* set, const char* path);
// "Prefab PWAD": asks for the file, then WritePrefabFile.
void SavePrefabPwad(HWND owner, const ObjectSet* set);
// Reads the first level of the PWAD or IWAD at path into the set; 1, or 0
// after a message (a file that cannot be opened has none) with the set
// untouched.
int ReadPrefabFile(HWND owner, ObjectSet* set, const char* path);
// "Open Prefab PWAD" (ask 1) or the open name as it is (ask 0).
int OpenPrefabPwad(HWND owner, ObjectSet* set, int ask);
// 4499 empties the slots; 4430 asks which slot to change; 4431..4450 open
// the slot's prefab into the copy buffer, or assign a file to an empty
// slot. 1 when a prefab was read, else 0.
int ChangePrefabSlot(HWND owner, int command);
// The name the open commands read (kept between calls).
extern char gPrefabOpenName[260];
