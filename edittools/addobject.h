// addobject.h - the Add command (Ins) outside things mode: a new sector,
// a new sector for the selected linedefs' sides, or a line between two
// selected vertexes.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/wintypes.h"

// The Add command (Ins) in sectors mode (a new sector, a copy of current
// after "Create a Sector ?"), linedefs mode (a new sector for the selected
// linedefs' sides; shift: a copy of the old sector for its matching sides)
// and vertexes mode (two vertexes: a line, splitting the sector when asked).
// Returns the new current object (current when none was made).
int32_t AddObjectInMode(HWND window, uint16_t mode, int32_t current, int shift, IndexNode** selection);
