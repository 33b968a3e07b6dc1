// texnames.h - names of wall textures as the editors take them: colour
// texture names ("#RRGGBB", "$..." and plain hexadecimal), the list-box
// lookup shared by the texture and flat panes, the lookup of a name as a
// texture or picture lump, the filling of name lists and the size caption.
//
// DESIGN NOTES
// - Colour names are accepted only while the project takes ZDoom names:
//   "ZDOOM && BOOM types" in the Doom formats, "ZDOOM - HEXEN format" in
//   the Hexen format.
// - A '$' name of 4 to 6 characters has a normal form; one whose normal
//   form would not fit 8 characters is no colour name.
// - Names in lists and fields are terminated texts of at most 8
//   characters; level records keep them NUL-padded (core/objects.h).
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// 1 while colour texture names are accepted (see the notes).
int ColourTexturesEnabled();
// 1 when name (at most 8 characters) is a colour texture name; with
// normalise a '$' name is rewritten in its normal form (name holds 9 bytes).
int CheckColourTextureName(char* name, int normalise);
// 0xRRGGBB of a colour texture name; 0 for other names.
uint32_t ColourTextureValue(const char* name);

// Looks the typed name up in the list box (any case): an equal entry is
// selected, becomes the current name (1); else the first entry beginning
// with it is selected and, unless prefixOnly, its text replaces the typed
// and current names (-1; 0 with prefixOnly); 0 when none begins with it.
// With an edit the typed name (9 bytes) is read from it first (8
// characters, trailing blanks cut). The preview is repainted on a match.
int ListBoxSelectByName(int prefixOnly, HWND edit, HWND list, HWND preview, int* selection,
                        char* typedName, char* currentName);
