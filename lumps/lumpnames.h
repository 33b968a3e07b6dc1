// lumpnames.h - lump name searches shared by the lump tools' list boxes.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Searches a list box of lump names for the typed name. With edit, its
// text (trailing blanks removed, at most 8 characters) is read into
// buffer (9 bytes) first. The search starts after the first item and
// wraps round to it. 1 for an exact match (out 8 bytes: the typed name),
// 0xFFFF for a prefix match (out: the item's name; with noCopy set the
// result is 0 and the names stay), 0 for none (outputs unchanged). The
// caret moves to the found item; window, when given, is redrawn after a
// match.
int SelectListBoxName(int noCopy, HWND edit, HWND list, HWND window, int32_t* index, char* buffer, char* out);
