// utils_window.h - window placement, control text, the stopwatch, the event
// sounds and the debugging trace.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// --- window placement (all keep the window's size) ---

// Centres window over owner (null: the screen), kept on the screen;
// coordinates below 1 become 0. Returns MoveWindow's result.
int CenterWindowOnOwner(HWND window, HWND owner);
// Centres window on the screen moved by (dx, dy), kept inside the main window.
void CenterWindowWithOffset(HWND window, int dx, int dy);
// Centres window on the screen raised by raise pixels, kept inside the main
// window (most dialogs call it on WM_INITDIALOG).
void CenterDialog(HWND window, int raise);
// Centres window on the pointer, kept inside the main window.
int CenterDialogOnCursor(HWND window);
// Moves the pointer to the window's centre plus (dx, dy).
void CenterCursorOnWindow(HWND window, int dx, int dy);

// Moves the rectangle (x, y, w, h) inside the main window rectangle r: back
// left or up when it passes the right or bottom edge, then to 4 pixels
// inside when it starts left of or above it.
void KeepInsideRect(const RECT& r, int* x, int* y, int w, int h);

// --- stopwatch and sounds ---

// Mode 1 starts the stopwatch and returns 0; mode 2 returns the
// milliseconds since the last start; other modes return 0.
uint32_t RunStopwatch(int mode);

// The twelve built-in sounds (indexes 1-12; loaded at start-up) and the
// result of the last play (0 also when the sound is not there).
struct ResourceData;
extern const ResourceData* gWaveSounds[13];
extern int gLastSoundResult;

// Event sound n (1-12) when "Enable Sound Select" is on: the beep without
// "Enable Wave Sounds", or when playing fails. n <= 0 plays nothing.
void PlayEventSound(int16_t n);
// The same gated by "Enable Sound Errors" (the message window's sounds).
void PlayMessageSound(int16_t n);
// Built-in sound 6 (or the beep) when "Enable Sound Errors" is on.
void PlayErrorSound();

// --- control text ---

// GetWindowText of at most n bytes, then TrimAndZeroFill.
void GetWindowTextTrimmed(HWND window, char* buf, int n);
// GetDlgItemText, then TrimAndZeroFill; returns the trimmed length.
int GetDlgItemTextTrimmed(HWND dlg, int id, char* buf, int n);
// Zeroes the n bytes, then copies list item index; returns LB_GETTEXT's result.
int GetListBoxText(HWND listBox, int index, char* buf, int n);
// ParseRelativeInt over the control's text (at most 15 characters).
int16_t GetDlgItemRelativeInt(HWND dlg, int id, int32_t* value);

// --- debugging ---

// Draws "<n> " and the formatted text at (x, y) of the window (the main
// window when null), black on white in an opaque box as wide as the widest
// trace drawn so far; n counts the traces of the run.
void DrawDebugTrace(HWND window, int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
