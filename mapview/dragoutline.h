// dragoutline.h - the exclusive-or outline of what a drag moves (boxes for
// things, the moving and stretching lines otherwise) with optional length
// labels, the lists of what moves with its starting coordinates, and the
// scrolling while the pointer rests in the border band.
//
// DESIGN NOTES
// - Drawing the outline twice in phase 3 leaves the map as it was; phase 2
//   draws the lines in their map colours with exclusive-or, phase 5 wipes
//   them in the background colour.
// - The label cache has 200 records; only the first "ShowDragLength Limit"
//   (kept within 3..200) are used, contiguous from the start.
// - Sector numbers compare whole.
#pragma once
#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/gdi.h"
#include "platform/window.h"

struct DragLengthLabel {
    int32_t lineDef = -1;  // -1 free
    int32_t length = 0;
    int32_t x = 0, y = 0;  // screen top-left
    HBITMAP bitmap = nullptr;
    int32_t width = 0, height = 0;
};

extern IndexNode* gDragOutlineList;
extern IndexNode* gDragSectorLines;
extern IndexNode* gDragMoveList;
// x, y of every entry of gDragMoveList at the drag's start, in the list's order.
extern std::vector<int32_t> gDragStartCoords;
extern int16_t gDragLabelPhase;  // 0 none, 1 erase labels, 2 add and draw
extern uint16_t gEdgeScrolled;
extern DragLengthLabel gDragLabelCache[200];

// The used part of the label cache (3..200).
int DragLabelLimit();
void BeginDragOutline(HDC dc, IndexNode** selection, uint16_t* temporary, uint16_t labelPhase);
void DrawDragOutline(HDC dc, IndexNode* selection, uint16_t phase);
void EndDragOutline(HWND window, HDC dc, IndexNode** selection, uint16_t* temporary);
void BuildDragMoveLists(IndexNode* selection);
void FindDragOverlaps(IndexNode** lineList);
void DrawMovingObjects(HDC dc, IndexNode* lineList, int16_t phase, int16_t mode);
// Scrolls the map while the pointer rests in the band along its edges, until
// it leaves the band or a key or button is pressed (left queued for the
// caller). 1 when the map scrolled.
uint16_t AutoScrollAtEdge(HWND window, HDC dc, ObjectSet* set, int16_t dragMode, int16_t forceRedraw);
// Frees every label record (a full paint).
void ClearDragLabels();
// Frees the four drag lists.
void FreeDragLists();
