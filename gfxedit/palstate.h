// palstate.h - the PLAYPAL and COLORMAP lumps as the palette editor holds
// them while it is open (empty when it is closed), shared by the editor,
// its generators, its save and the colour dialogs.
#pragma once
#include <cstdint>
#include <vector>

extern std::vector<uint8_t> gPlaypalData;   // the whole PLAYPAL lump as edited
extern std::vector<uint8_t> gColormapData;  // the whole COLORMAP lump as edited
// The RGB copy the palette builds write out.
extern uint8_t gPaletteScratchRgb[768];
