// arctool.h - bending one linedef into a circular arc: the line is cut into
// equal pieces, and the new vertexes follow the arc's centre, which the
// mapper moves with the mouse, until the left button or Enter accepts and
// the right button or Esc cancels (the level then is as before, byte for
// byte).
//
// DESIGN NOTES
// - The points, the centre offset and the direction are kept from one use
//   to the next (not saved).
// - Vertexes are held inside the 16-bit map.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/window.h"

extern int32_t gArcPoints;  // 2 .. 400
extern int32_t gArcOffset;  // 0 .. 8000
extern int32_t gArcFlip;

// Command 521 (and 474, 426) on the one selected linedef. 1 accepted.
int RunArcTool(IndexNode** selection);
// The dialog "InputArcSpecs". 1 on OK (values written back), 0 on Cancel.
int AskArcSpecs(HWND window, int32_t minPoints, int32_t maxPoints, int32_t* points, int32_t minOffset,
                int32_t maxOffset, int32_t* offset, int32_t* flip);
// Cuts L into n equal pieces, pushing the n - 1 new vertexes (the one
// nearest L's end ends up first). 0 with "Segments are too small %d".
int SplitLineIntoEqualParts(uint32_t L, int32_t n, IndexNode** list);
// Places the listed vertexes on the arc from B round to A about C; *r gets
// the radius. The number placed + 1.
int PlaceArcVertexes(uint32_t A, uint32_t B, double chordX, double chordY, double firstX, double firstY, double cx,
                     double cy, double* r, int32_t offset, const IndexNode* list);
// The interactive part: 1 accepted, 0 cancelled.
int RunArcLoop(HWND window, uint32_t L, int32_t points, uint32_t A, uint32_t B, double chordX, double chordY, double mx,
               double my, int32_t offset, int32_t flip);
void ShowCircleToolHelp(HWND window);
