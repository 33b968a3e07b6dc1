// keypoll.h - the modifier words (gShiftDown, gCtrlDown, gAltDown of
// common/appstate.h) and the look at the keyboard that lets Esc end long
// work. The map's own input loops build on these (mapview/inputpoll.h).
#pragma once
#include <cstdint>

#include "platform/window.h"

extern uint16_t gMouseButtons;  // 1 left, 2 right, 3 middle (or both), 4 left double click

// The three modifier words from the asynchronous key state.
void ReadModifierKeys();
// Shift and Ctrl as a mouse message carries them (its MK_ bits): a
// modifier let go while a dialog had the keyboard is not held any more.
void TakeMouseModifiers(WPARAM keys);
// Shift, Ctrl or Alt down or up sets or clears its word and voids the
// message; other messages than key presses read the key state.
void TrackModifierKeys(MSG* msg);
// 1 when a WM_KEYDOWN of Esc was taken from the keyboard messages.
int EscapePressed();
// Blocks until a key press (its virtual key), a left (1) or a right (2)
// button release; the answer also goes to *result when given.
int WaitKeyOrButtonUp(HWND unused, int16_t* result);
