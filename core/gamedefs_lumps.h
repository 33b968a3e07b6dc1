// gamedefs_lumps.h - reading lumps of the master directory for the game
// knowledge: a lump's bytes, and the visible size of a picture lump that
// DECORATE things take as their size (read by the pictures' code).
#pragma once
#include <cstdint>
#include <vector>

#include "core/wad.h"

// Reads the entry's bytes from its owner file. 1, or 0 after the read
// failure was reported (an empty entry gives 1 and no bytes).
int ReadMasterLump(const WadEntry* entry, std::vector<uint8_t>* out);
// The visible size of the picture lump of that name in the master
// directory (through gCoreHooks.spriteVisibleSize); 0 with sizes 0 when
// there is no such picture.
int GetSpriteSizeByName(const char* name, int* width, int* height);
