// colormatch.h - which colour of a 256-colour palette stands for a colour
// given as red, green and blue.
//
// DESIGN NOTES
// - BuildPaletteMap weighs green most and keeps a clearly red, green or
//   blue colour within palette colours of the same hue family
//   (gEditorSettings.dominance1 and dominance2), so that a strong red never
//   becomes a brownish grey that happens to be a little nearer.
// - NearestPaletteIndex is the quick search for true-colour pictures: sum
//   of channel differences, stopping early below gNearestThreshold.
// - Palettes are 768 bytes: red, green, blue per colour.
#pragma once
#include <cstdint>

extern const uint8_t* gMatchPalette;  // the palette matched against
extern int32_t gNearestThreshold;     // early stop of NearestPaletteIndex (50)

// For each of the 256 source colours, the index of the target's colour
// that stands for it. A null target is the game palette.
void BuildPaletteMap(const uint8_t* source, const uint8_t* target, uint8_t map[256]);
// The index of gMatchPalette that the matching rule gives for one colour.
int MatchPaletteColor(int r, int g, int b);
// The first index of gMatchPalette nearest by the sum of channel differences.
int NearestPaletteIndex(uint8_t r, uint8_t g, uint8_t b);
// The early-stop threshold the picture readers use: 101 minus the
// accuracy setting (0 counts as 50).
int32_t PngMatchThreshold();
