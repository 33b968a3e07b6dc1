// gamedefs_lumps.h - reading lumps of the master directory for the game
// knowledge: a lump's bytes, and the visible size of a picture lump (the
// span of its non-empty columns and of the rows between its highest and
// lowest opaque pixels) that DECORATE things take as their size.
#pragma once
#include <cstdint>
#include <vector>

#include "core/wad.h"

// Reads the entry's bytes from its owner file. 1, or 0 after the read
// failure was reported (an empty entry gives 1 and no bytes).
int ReadMasterLump(const WadEntry* entry, std::vector<uint8_t>* out);
// The visible width and height of a picture in the game's picture format.
// 1 when the bytes hold a sound picture, else 0 (sizes 0).
int MeasurePictureVisibleSize(const std::vector<uint8_t>& bytes, int* width, int* height);
// The same for the picture lump of that name in the master directory; 0
// when there is no such lump or it is not a picture.
int GetSpriteSizeByName(const char* name, int* width, int* height);
