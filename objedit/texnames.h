// texnames.h - names of wall textures as the editors take them: colour
// texture names (pictures/colournames.h), the list-box lookup shared by the
// texture and flat panes, the lookup of a name as a texture or picture
// lump, the filling of name lists and the size caption.
//
// DESIGN NOTES
// - Names in lists and fields are terminated texts of at most 8
//   characters; level records keep them NUL-padded (core/objects.h).
#pragma once
#include <cstdint>

#include "pictures/colournames.h"
#include "platform/wintypes.h"

// Looks the typed name up in the list box (any case): an equal entry is
// selected, becomes the current name (1); else the first entry beginning
// with it is selected and, unless prefixOnly, its text replaces the typed
// and current names (-1; 0 with prefixOnly); 0 when none begins with it.
// With an edit the typed name (9 bytes) is read from it first (8
// characters, trailing blanks cut). The preview is repainted on a match.
int ListBoxSelectByName(int prefixOnly, HWND edit, HWND list, HWND preview, int* selection, char* typedName,
                        char* currentName);
