// highlight.h - the marks of the current and the selected objects drawn
// over the finished map picture, and the marks of what they are linked to
// (tagged sectors and lines, TIDs and polyobjects in Hexen-format levels).
//
// DESIGN NOTES
// - Thing boxes and vertex squares are drawn with the exclusive-or raster
//   operation, so a second drawing erases them. The mark lists record which
//   boxes are on the screen in which pen: a mark is drawn once and erased
//   once, and a thing that is both selected and current shows one mark.
// - Lines and sector outlines are drawn plainly and restored by drawing the
//   line again in its map colouring.
// - Whoever repaints the map in full, or changes the edit mode, calls
//   ClearHighlightMarks: the marks went with the old picture.
// - All drawing goes to a device context of the map window with the map
//   palette selected; pen, raster operation and background mode are put
//   back afterwards.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/gdi.h"

// Object forms: the edit-mode types, and two linedef forms for links.
enum : uint16_t { HIGHLIGHT_TAG_LINK_LINE = 15, HIGHLIGHT_LINK_LINE = 16 };

extern IndexNode* gThingSelectMarks;   // thing boxes on the screen in gSelectedPen
extern IndexNode* gThingCurrentMarks;  // ... in gCurrentPen
extern IndexNode* gVertexSelectMarks;
extern IndexNode* gVertexCurrentMarks;
extern int32_t gTagLineShown;       // linedef whose tag line is on the screen, -1 none
extern int32_t gTagLineSegment[4];  // its screen end points

// Draws (mode 0) or removes (mode 1) the highlight of object n of type (1,
// 2, 4, 8, 15, 16) in pen; noLinks 1 draws the object alone.
void HighlightObject(HDC dc, uint16_t type, int32_t n, HPEN pen, uint16_t mode, uint16_t noLinks);
// Highlights (mode 0) or restores (mode 1) every listed object in gSelectedPen.
void HighlightObjectList(HDC dc, uint16_t type, const IndexNode* list, uint16_t mode);
// The tag line of linedef L from its middle to the pointer ("Tag Line?").
void DrawTagLine(HDC dc, int32_t L);
// Forgets every mark and the tag line (the map was repainted).
void ClearHighlightMarks();
