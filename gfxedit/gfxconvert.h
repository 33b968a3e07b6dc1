// gfxconvert.h - the graphics editor's conversion panel: the listed lump
// shown converted (or not) in the drawing window, and "Save all", which
// converts and writes every listed lump after an optional copy of each
// file concerned. Reading, converting and saving one lump are
// gfxedit/palconvert.h's.
#pragma once
#include <string>
#include <vector>

#include "platform/window.h"

// Reads the lump, converted when convert is set, and draws it centred in
// the rectangle of window at scale (lowered until it fits; at 1 it is
// clipped). 1 drawn, 0 not found, -1 no memory, -2 not a convertible
// picture.
int ShowConvertedLump(HWND window, const RECT& r, const char* name, int convert, int scale);
// Copies each file that holds one of the lumps under a name the user
// gives; 1 done, 0 abandoned.
int BackupConversionFiles(HWND owner, const std::vector<std::string>& names);
// "Save all": every lump of names converted and written over itself,
// drawn into drawing's rectangle r on the way. The number written.
int ConvertAndSaveAll(HWND owner, HWND drawing, const RECT& r, const std::vector<std::string>& names);
