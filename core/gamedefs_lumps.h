// gamedefs_lumps.h - the visible size of a picture lump that DECORATE
// things take as their size (read by the pictures' code).
#pragma once
#include <cstdint>

#include "core/wad.h"

// The visible size of the picture lump of that name in the master
// directory (through gCoreHooks.spriteVisibleSize); 0 with sizes 0 when
// there is no such picture.
int GetSpriteSizeByName(const char* name, int* width, int* height);
