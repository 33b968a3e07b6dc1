// mapinput.h - the mouse on the map: the pointer makes the object under it
// current (with AutoEdit also the mode), a left click toggles it in the
// selection, a left drag starts the selection box, a double click draws or
// adds, the right button edits or drags, the middle button pans, the band
// around the map scrolls, and the ruler follows the pointer.
//
// DESIGN NOTES
// - The handlers tell click, double click and drag apart themselves with a
//   short look at the following mouse messages (ClassifyLeftClick,
//   ClassifyRightClick, WaitMiddleButtonUp); the left button's deadline
//   moves on while the button is held, the right one's does not.
// - The handlers sit above the map view, the tools and the property
//   editors, and start what a button asks for directly; the map view keeps
//   the drawing (the ruler included, mapview/ruler.h).
// - Every handler does nothing unless a level is loaded, the editor is
//   editing and the map palette exists.
#pragma once
#include <cstdint>

#include "core/objects.h"
#include "platform/gdi.h"
#include "platform/window.h"

extern int gEdgeScrollCursorShown;
extern int gPanelHover;
// The AutoEdit picks of the last move: vertex, thing, sector, linedef.
extern int32_t gAutoPicks[4];

LRESULT HandleLeftButtonDown(HWND window, int isDoubleClick, int x, int y, WPARAM keys);
LRESULT HandleMiddleButtonDown(HWND window);
LRESULT HandleRightButtonDown(HWND window, int isDoubleClick, int x, int y, WPARAM keys);
LRESULT HandleMouseMove(HWND window, int x, int y, WPARAM keys);
LRESULT HandleNcMouseMove();

// 1 click, 0 drag, 2 double click, -1 the right button came first.
int ClassifyLeftClick(HWND window);
// 1 click, 0 drag, 2 double click or the popup (Ctrl), -1 the left button.
int ClassifyRightClick(HWND window);
// 0 the middle, 1 the left, 2 the right button released first.
int WaitMiddleButtonUp(HWND window);

void ToggleCurrentInSelection(HWND window);
// The info line for the pointer where it is now: after a click, a key or a
// command that changed the selection or the objects under the pointer, it
// shows them at once rather than at the next move.
void RedrawInfoLineAtPointer(HWND window);
// Scrolls while the pointer rests in the band around the map.
void EdgeScrollMap(HWND window);
// Scrolls towards the pointer until the left button is released.
void ScrollMapWhileButtonHeld(HWND window, int x, int y);
// Command 451: the info bar on or off.
void ToggleInfoBar(HWND window);
// Enter on the map: the current object's editor.
void EditCurrentObjectKey(HWND window);

// Puts the state above back to a fresh start (tests).
void ResetMapInputState();
