// colournames.h - colour texture names: ZDoom's "#RRGGBB", the "$" names
// of 3D floors and plain hexadecimal names, which stand for a colour
// rather than a picture.
//
// DESIGN NOTES
// - Colour names are accepted only while the project takes ZDoom names:
//   "ZDOOM && BOOM types" in the Doom formats, "ZDOOM - HEXEN format" in
//   the Hexen format.
// - A '$' name of 4 to 6 characters has a normal form; one whose normal
//   form would not fit 8 characters is no colour name.
#pragma once
#include <cstdint>

// 1 while colour texture names are accepted (see the notes).
int ColourTexturesEnabled();
// 1 when name (at most 8 characters) is a colour texture name; with
// normalise a '$' name is rewritten in its normal form (name holds 9 bytes).
int CheckColourTextureName(char* name, int normalise);
// 0xRRGGBB of a colour texture name; 0 for other names.
uint32_t ColourTextureValue(const char* name);
