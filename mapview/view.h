// view.h - the operations that change the map view: the level's bounds,
// fit to the window, centre on a point, one zoom step about the pointer,
// the map keys (zoom, grid, scroll speed, mode cycle) and the four scroll
// steps. The state itself (origin, scale, zoom classes, edit mode) is in
// mapview/viewstate.h.
//
// DESIGN NOTES
// - Every operation ends with gMapScale above 0 and finite: the zoom limits
//   come from settings that SanitizeViewSettings keeps in their ranges.
// - The scroll steps paint into the context they are given (an off-screen
//   bitmap of the zoom and scroll loops) and never redraw the window.
#pragma once
#include <cstdint>

#include "core/objects.h"
#include "platform/gdi.h"
#include "platform/window.h"

// Minimum and maximum vertex x and y into the set's bounds; a set without
// vertexes gets x -100..100 and y -116..116.
void ComputeLevelBounds(ObjectSet* set);
// Fits gLevel into the map area (scale 0.01..16, 0.5 for an empty level),
// puts the pointer on the view centre and updates the zoom classes.
void ZoomToFit();
void SetViewOrigin(double x, double y, uint16_t movePointer);
// Shifts the origin so that the map point under pixel (sx, sy) becomes the
// view centre; with movePointer the pointer goes to the centre.
void CenterViewOnPoint(int32_t sx, int32_t sy, uint16_t movePointer);
// The origin that centres the level's bounds at the current scale (the
// "Center map" command), with the pointer moved to the centre.
void CenterMapOnLevel();
// One zoom step about the pointer (direction > 0 in, else out); 1 when the
// scale changed, 0 at the limit.
int32_t ZoomAtCursor(int32_t direction, int16_t centreAllowed);
// The keys of the map view: WM_CHAR codes (and the command ids 409, 410,
// 421, 452, 453) and, for WM_KEYDOWN, the arrow keys. Returns 1 when the
// view changed and was redrawn.
uint16_t HandleMapKey(HWND window, UINT message, int code, int16_t centreAllowed, int16_t dragMode);
// The map area's off-screen canvas: a memory context with a bitmap of the
// map's size and the map palette, copied to the window in one piece, so that
// the zoom and scroll loops never show a half-painted map.
class MapCanvas {
public:
    explicit MapCanvas(HWND window);
    ~MapCanvas();
    MapCanvas(const MapCanvas&) = delete;
    MapCanvas& operator=(const MapCanvas&) = delete;
    void CopyToWindow();

    HDC dc = nullptr;  // paint here

private:
    HWND owner_;
    HDC windowDc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    HPALETTE oldPalette_ = nullptr;
};

// Holding an arrow key scrolls the map (with "Cursor Keys Move Map"); the
// map is redrawn once the key is released. Returns 1 when the view moved.
int ScrollWhileArrowHeld(HWND window, int vk);

// One scroll step in a direction, painted into dc; 1 when the view moved.
int ScrollMapUp(HDC dc, const RECT* rect);
int ScrollMapDown(HDC dc, const RECT* rect);
int ScrollMapLeft(HDC dc, const RECT* rect);
int ScrollMapRight(HDC dc, const RECT* rect);

// Shift+Ctrl+G: the grid size typed in ("New Grid Size", 0..4096; 0 turns
// the grid off). 1 when a size was set; the caller redraws.
int AskGridSize(HWND window);

// Command ids the map keys answer to.
enum { CMD_MODE_NEXT = 409, CMD_MODE_LAST = 410, CMD_ZOOM_Z = 421, CMD_SCROLL_SLOWER = 452, CMD_SCROLL_FASTER = 453 };
