// builders_lines.h - a door from four drawn linedefs, and stairs between
// two linedefs.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/wintypes.h"

// "Make door from 4 Linedefs": two faces drawn counter-clockwise and two
// edges clockwise, each face meeting an edge at the end of both lines,
// around a new door sector. Returns 1 when built, 0 when refused.
int MakeDoorFromLineDefs(HWND window, const IndexNode* first);
// "Make Stairs from 2 Linedefs": steps between two linedefs of one sector,
// cut into gStairStepCount pieces; the selection becomes the new lines.
// Returns 1 when built, 0 when refused.
int MakeStairs(HWND window, IndexNode** selection);
