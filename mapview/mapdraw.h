// mapdraw.h - painting the 2D map of the current level: background, grid,
// grid-64 marks, frame, linedefs in the colouring of the edit mode, vertex
// marks and things, then the selection and the current object.
//
// DESIGN NOTES
// - There is no off-screen copy of the map: RedrawMap is the way back to a
//   clean map after any change of the level or the view. The zoom and scroll
//   loops paint into their own bitmaps with PaintMap (linesOnly for speed).
// - Segments wholly outside the map area are skipped before any drawing;
//   only those with an end outside the clip bounds are clipped.
// - Nothing is painted unless the editor is editing (gEditorState 1), the
//   level has a linedef array and the main window is not minimised.
// - A sidedef or sector number that is missing or out of range is never
//   looked up; such lines get "Bad Tag" in sectors mode.
#pragma once
#include <cstdint>

#include "platform/gdi.h"
#include "platform/window.h"

// Flags of RedrawMap and PaintMap: the low 15 bits clear, 0x8000 printing.
enum { PAINT_PRINTING = 0x8000 };

// The full redraw over rect (null: the map area); dc null takes the main
// window's context.
void RedrawMap(HWND window, HDC dc, const RECT* rect, int16_t clear, int16_t flags);
void PaintMap(HWND window, int16_t linesOnly, HDC dc, int16_t flags);

void DrawLineDefsLineDefMode(HDC dc);
void DrawLineDefsSectorMode(HDC dc);
void DrawLineDefsThingMode(HDC dc);
void DrawLineDefsVertexMode(HDC dc);
// One linedef in a mode's colouring (restores a line after a highlight).
void DrawOneLineDef(HDC dc, uint32_t index, int16_t mode);
// The colour number a linedef gets in a mode (1, 2, 4: the first column of
// the colouring rules; 8: the sectors column); -1 when it is not drawn.
// strictSpecials counts only specials 1..32767 as present (drag outlines).
int LineDefColor(uint32_t index, int mode, int strictSpecials);
// Selects the pen of the special's type colour; 1 when it has one.
int32_t SelectLineDefTypePen(HDC dc, uint16_t special, uint16_t arg);
void SelectSpecialLinePen(HDC dc, uint16_t special);
// The colour number SelectSpecialLinePen uses.
int SpecialLineColor(uint16_t special);
// The background colour number of the map in the current mode.
int MapBackgroundColor();
HBRUSH MapBackgroundBrush();
void FreeGridBitmap();
// Paints the grid into dc (part of the full paint).
void PaintGrid(HDC dc);
// The first grid line at or left of / below the map area and the step
// between drawn lines (at least 4 pixels apart).
void GridLayout(int gridSize, int* firstX, int* firstY, int* step);
// The vertex marks (vertexes mode or "Always Show Vertex").
void DrawVertexMarks(HDC dc);
