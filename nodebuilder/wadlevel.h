// WAD directory rules the node builder needs: which names are level lumps
// and how many entries form a level's block. No editor state.
#pragma once

#include <cstdint>

#include "nodebuilder/level.h"

// -1 for a level marker (ExMy, MAPxx), 1..11 for THINGS, LINEDEFS, SIDEDEFS,
// VERTEXES, SEGS, SSECTORS, NODES, SECTORS, REJECT, BLOCKMAP, BEHAVIOR,
// 12 for a name beginning "GL_", 0 otherwise (case ignored).
int IsLevelLumpName(const char name[8]);

// Whether the entries after `marker` form a level: 0 not a level, 1 Doom
// format, 2 Hexen format; *n receives the block's entry count, marker
// included.
int LevelLumpCount(const WadDiskEntry* dir, int32_t marker, int32_t count, int32_t* n);

// Copies an 8-byte directory name into a NUL-terminated text of 9 bytes.
void EntryName(const char name[8], char out[9]);
// Sets an 8-byte directory name from a text, NUL padded.
void SetEntryName(char name[8], const char* text);
// Compares an 8-byte name with a text over the whole name; `anyCase` ignores case.
bool EntryNameIs(const char name[8], const char* text, bool anyCase);
