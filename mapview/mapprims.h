// mapprims.h - drawing in map units: lines, rectangles, crosses, marked
// lines and thing arrows through the view transform (mapview/viewstate.h),
// clipped to the map area; and the clipping itself.
#pragma once
#include <cstdint>

#include "platform/gdi.h"

// Clips a screen segment to 0..gMapWidth x 0..gMapHeight in place; each end
// keeps the side it had.
void ClipLineToView(int* x1, int* y1, int* x2, int* y2);
// 1 when either end lies outside the line clip bounds (gMapClipBounds).
int NeedsClipping(int x1, int y1, int x2, int y2);
// Map coordinates; clipped when an end lies outside the clip bounds.
void DrawMapLine(HDC dc, int x1, int y1, int x2, int y2);
// The outline of a rectangle in map coordinates, not clipped.
void DrawMapRect(HDC dc, int x1, int y1, int x2, int y2);
// A plus sign at a map point with arms n map units long; n 65535 means 3 at
// scale 8 and above, else 7.
void DrawMapCross(HDC dc, int x, int y, int n);
// A linedef with its front-side tick and, withArrow, an arrow head at end 2.
void DrawMarkedLine(HDC dc, int x1, int y1, int x2, int y2, int withArrow, int mapCoords);
// An arrow 45 map units long from (x, y) towards angle (degrees).
void DrawThingArrow(HDC dc, int x, int y, int angle);
// Draws linedef from vertex `from` to `to` of gLevel in the line-drawing
// pen the moment it is made (arrow: with its tick); the core's hook.
void DrawNewLineDef(HWND window, uint32_t from, uint32_t to, int arrow);
