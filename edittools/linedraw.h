// linedraw.h - the LineDraw tool: clicks place vertexes (or take the vertex
// or linedef under the pointer) and join them with new linedefs; a right
// click closes the drawing, Insert closes it with one-sided lines, Esc ends
// it without the closing line; then the drawn lines get their sidedefs and
// sectors (edittools/drawsectors.h). Also the outline drawers of the shape
// tools and the select box.
//
// DESIGN NOTES
// - One undo snapshot per polyline, taken at its first click: one Undo
//   removes the polyline with its sectors.
// - Sides and sectors come from the regions the drawn lines bound: each
//   region is traced along its border, so the result does not depend on the
//   direction of drawing. A region bounded by new lines alone is a new
//   sector (a copy of the sector around it, special and tag 0) or, with
//   "Sector Join (drawing)" (inverted by Shift), the sector around it; a
//   region that keeps walls of an old sector is a piece of that sector cut
//   by the drawing: the largest piece keeps the old number, the others get
//   copies (with "New Intersection Sectors", inverted by Shift).
// - A new line's first sidedef faces the drawn region; a line with nothing
//   on its other side is one-sided and impassable.
// - The three default wall textures belong to the tool while it runs: a
//   split line's names replace them, the old ones come back at its end.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/gdi.h"
#include "platform/window.h"

// How a polyline was finished.
enum { DRAW_CLOSE = 1, DRAW_CLOSE_ONE_SIDED = 2, DRAW_OPEN = 3 };

extern IndexNode* gDrawVertexList;
extern IndexNode* gDrawLineList;
extern int32_t gToolSideLength, gToolSideDepth, gToolPointCount;

// Runs the tool until a finish with nothing drawn (a second right click or Esc).
void RunLineDrawTool(HWND window, ObjectSet* level);
// One step: mode 0 starts a polyline, 1 handles the pointer and the button
// word (a click on 1, a finish on 2), 2 finishes with one-sided lines, 3
// finishes without the closing line.
void LineDrawStep(HWND window, HDC dc, int mode);
void ShowLineDrawHelp(HWND window);

// Outline drawers (screen drawing of map points, exclusive-or variants).
void DrawPolygonShape(HDC dc, HPEN pen, int32_t cx, int32_t cy, int16_t sides, int16_t radius, int16_t angle);
void DrawPolygonShapeXor(HDC dc, HPEN pen, int32_t cx, int32_t cy, int16_t sides, int16_t radius, int16_t angle);
// The rectangle of the two corners turned by -angle degrees about its
// centre: corners P0 (left, top) .. P3 (left, bottom) and P0 again in the
// tool points; P1-P2 and P3-P0 drawn in pen A, P0-P1 and P2-P3 in pen B.
void DrawRectangleShape(HDC dc, HPEN penA, HPEN penB, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t angle);
// The same in XOR; the corners' mean (truncated) in centre when not null.
void DrawBoxShapeXor(HDC dc, HPEN penA, HPEN penB, int32_t* centreX, int32_t* centreY, int32_t x1, int32_t y1,
                     int32_t x2, int32_t y2, int16_t angle);
// A straight (arc 0) or curved stair of steps rungs from (x, y): inner and
// outer points of each rung in the tool points (gToolPointCount of them),
// the last rung in lastPen; the mean point in centre, the first point in
// first (when not null); gToolSideLength and gToolSideDepth measure the
// first rung and step.
void DrawStairShape(HDC dc, HPEN lastPen, HPEN pen, int32_t* firstX, int32_t* firstY, int32_t* centreX,
                    int32_t* centreY, int32_t x, int32_t y, int16_t steps, int16_t width, int16_t rise, int16_t radius,
                    int16_t radiusStep, int16_t angle, int16_t arc);
void DrawStairShapeXor(HDC dc, HPEN lastPen, HPEN pen, int32_t* firstX, int32_t* firstY, int32_t* centreX,
                       int32_t* centreY, int32_t x, int32_t y, int16_t steps, int16_t width, int16_t rise,
                       int16_t radius, int16_t radiusStep, int16_t angle, int16_t arc);
// The select rectangle (screen coordinates) with its "%dx%d" size label.
void DrawSelectBox(HDC dc, const RECT* rect);
