// texsave.h - the edit tables and the patches they need written into a
// PWAD.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Writes the tables, and the patches of other PWADs they need, into path
// (see the notes of pictures/texeditor.h): an existing file keeps its other
// lumps in order, the tables replace theirs or are appended, then the
// patches. 1 when written, 0 after a message (path unchanged). copied gets
// the number of patches copied.
int WriteEditTablesToWad(HWND owner, const char* path, int32_t* copied);
// Asks for the target PWAD and saves into it; 1 when written.
int SaveEditTables(HWND owner);
