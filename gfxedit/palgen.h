// palgen.h - the palette editor's generators: one colour or map value,
// gradients, grey scales, 32 colormaps, a palette from a picture and the
// duplicate colours.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Map m of COLORMAP: each edited colour's nearest entry of target.
void BuildColormapRow(int32_t m, const uint8_t target[768]);
// Grey level of a colour: (77 r + 154 g + 25 b) >> 8.
int GreyLevel(int r, int g, int b);
void EditPaletteColor(HWND dlg);
void MakePaletteGradient(HWND dlg);
void MakeGrayscalePaletteStandard(HWND dlg);
void MakeGrayscalePaletteDoom(HWND dlg);
void MakeGrayscaleColormap(HWND dlg);
void CreateColormaps32(HWND dlg);
void GetPaletteFromPicture(HWND dlg);
void ListDuplicateColors(HWND dlg);
