// levelpreview.h - a level drawn as a thumbnail straight from the
// directory of a WAD file on disk, without loading it into the editor.
//
// DESIGN NOTES
// - The header and every entry used are checked against the file's size
//   (in 64 bits); a damaged file or level shows "**  INVALID LEVEL **".
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/gdi.h"

// The level of the WAD open on stream into window's client area through
// dc. index >= 0: the marker is that directory entry (name only captions
// it); index < 0: the first entry named name (any case). 1 when drawn; 0
// when invalid (the area shows "**  INVALID LEVEL **") or when LINEDEFS or
// VERTEXES is empty (the area is left alone).
int32_t DrawWadFileLevelPreview(HWND window, HDC dc, FILE* stream, const char* name, int32_t index);
