// palette.h - the game palette behind every map colour: PLAYPAL (and,
// optionally, a PWAD's COLORMAP row 0) read into the logical palettes of
// common/gdires.h, and the rebuild of all display pens and brushes.
//
// DESIGN NOTES
// - Palette n is read only when PLAYPAL holds it; otherwise palette 0.
// - With "Use PWAD Palette", a PWAD's PLAYPAL shorter than one palette and
//   a COLORMAP shorter than one row are passed over (the main file's
//   PLAYPAL, no COLORMAP), so a damaged PWAD never colours the map.
// - A main file that cannot be read or holds no usable PLAYPAL leaves the
//   colours as they were, with a box saying why; only before any colours
//   were built (the start) does it end the program (FatalError).
#pragma once
#include <cstdint>

#include "platform/window.h"

// Builds gMapPalette, gPicturePalette, gPaletteQuads and gWorkPalette from
// palette paletteNumber of the game's PLAYPAL. 1, or 0 when the main file
// could not give it (see the notes).
int LoadDisplayPalette(HWND window, int16_t paletteNumber);
// LoadDisplayPalette(main window, 0), then every pen and brush made again.
void CreateDisplayPensAndBrushes();
