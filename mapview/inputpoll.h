// inputpoll.h - the toolbox of the editor's own small input loops (zoom,
// scroll, drag, click classification): the modifier and button words, the
// pointer position, taking input messages without dispatching them, and
// the mouse capture.
//
// DESIGN NOTES
// - The loops take keyboard and mouse messages (WM_KEYFIRST .. WM_MOUSELAST)
//   from the queue themselves; paint messages stay queued. Presses and
//   releases of Shift, Ctrl and Alt are turned into the modifier words and
//   made void (message 0), so a loop never sees them as command keys.
// - gShiftDown, gCtrlDown and gAltDown (common/appstate.h) hold 0x8000 while
//   the key is down when these functions set them (the main window's own
//   key handler stores 1); read them as true or false.
// - gMouseX, gMouseY are client coordinates of the main window.
#pragma once
#include <cstdint>

#include "common/keypoll.h"
#include "platform/window.h"

extern int32_t gMouseX, gMouseY;  // last pointer position (main window client)
extern POINT gCursorScreenPos;    // last pointer position read in screen coordinates
extern int32_t gMouseCaptured;    // 1 while CaptureMouse holds the capture

// Mouse messages update gMouseButtons; others as TrackModifierKeys.
void TrackMouseButtons(MSG* msg);
// Takes one input message (translated to its character unless noTranslate)
// and returns its key: the upper-cased character of WM_CHAR, the virtual
// key of WM_KEYDOWN, 0 for none. The pointer position goes to gMouseX,
// gMouseY and to *x, *y; mouse buttons update *buttons.
int PollInput(HWND unused, MSG* msg, uint16_t noTranslate, int32_t* x, int32_t* y, uint16_t* buttons);
// Takes the pending input messages (at most 5 seconds' worth), keeping the
// modifier and button words.
void DrainInputMessages();
// The pointer in client coordinates of the main window, into *p (may be
// null) and gMouseX, gMouseY.
void CursorToClient(POINT* p);
// Puts the pointer on client point (x, y) of the window; records it in
// gMouseX, gMouseY.
void SetCursorClientPos(HWND window, int x, int y);
// Accelerators first; with translate a key press becomes its character
// message; with dispatchPaint a paint message is dispatched (returns 1).
int HandleLoopMessage(MSG* msg, HWND window, UINT first, UINT last, uint16_t translate, uint16_t dispatchPaint);
// 1 and the capture taken; a second capture: "mouse already captured!" and 0.
// A capture for a moment (a click being told, the map panned while a button
// is held): the status line stays as it is and no tool waits.
int CaptureMouse(HWND window);
// The same for a tool that waits for the mouse: it takes the mouse with the
// status text it shows from its start, and that text (or the one it shows
// later) stays the status line's until the release (mapview/statusbar.h).
int CaptureMouseForTool(HWND window, const char* statusText);
// 1 and the capture released (and the tool's status text with it); without
// one: "mouse release with no capture" and 0.
int ReleaseMouse();

// Takes the waiting input messages until one is new input of the user's (a
// key pressed, a button, the wheel, the pointer moved from where it was
// last read or put) and returns 1 then; 0 when none was. Key releases and
// the repeats of a key held down do not count.
int UserInputWaiting();
// Returns once no mouse button is held (the middle button's release ends
// the wait at once).
void WaitButtonsUp();
// Waits for a button event: a left press or any release ends the wait
// once the pending input is taken.
void WaitButtonEvent();
// 1 when the pointer moved since gMouseX, gMouseY were read; both are
// updated in client coordinates of the main window.
int PollCursorMoved();
// Puts the pointer on the screen point when "Dialog Restore Cursor" is on.
void RestoreCursorIfEnabled(int x, int y);
// The non-client left-button messages that windows of the editor ignore.
LRESULT IgnoreNcLButton(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Forgets the words above (tests).
void ResetInputPollState();
