// shapetools.h - the interactive rectangle and polygon tools: the shape
// follows the pointer, a first left click starts the sizing, a second (or
// Enter) builds it; Esc or the right button before the first click leave.
#pragma once
#include <cstdint>

#include "edittools/shapes.h"
#include "platform/gdi.h"
#include "platform/wintypes.h"

// The interactive tools (theme argument as in edittools/shapes.h): the
// shape follows the pointer, the first left click starts sizing it, the
// next (or Enter) builds it; with "Tool Continue" the next shape follows.
// The values are read at the start and the last shape's written back.
void RunPolygonTool(HWND window, int themeArg, int16_t* sides, int16_t* radius, int16_t* depth, int16_t* angle,
                    const DomeSpecs* dome = nullptr);
void RunRectangleTool(HWND window, int themeArg, int16_t* width, int16_t* length, int16_t* depth, int16_t* angle);
// The shape tools' size label "a x b" beside the pointer, drawn by XOR:
// mode 2 shows it anew (the caller has taken the old one away), 1 takes a
// shown label away and drops it, 3 drops it without drawing (the map was
// redrawn under it), 0 forgets it.
void DrawShapeSizeLabel(HDC dc, int a, int b, int mode);
void ShowPolygonToolHelp(HWND window);
void ShowRectangleToolHelp(HWND window);
