// palstate.cpp - the palette editor's lump buffers.
#include "gfxedit/palstate.h"

std::vector<uint8_t> gPlaypalData;
std::vector<uint8_t> gColormapData;
uint8_t gPaletteScratchRgb[768];
