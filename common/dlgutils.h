// dlgutils.h - small helpers that every dialog procedure shares: posting OK
// or Cancel, the option "Left MouseClick = OK", keeping a window inside the
// main window, placing the pointer by a window, the one-second completion
// notice, the three help panels and three fixed notices.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"
#include "common/messages.h"

// Post WM_COMMAND IDOK / IDCANCEL to the dialog.
void PostOk(HWND dlg);
void PostCancel(HWND dlg);
// Posts IDOK when "Left MouseClick = OK" is on (dialogs call it on a left
// button release over their background).
void PostOkIfLeftClickOk(HWND dlg);

// The open level-choice dialog ("EditLevel", "GetNewLevelName"), set by it
// while it is open; null otherwise.
extern HWND gLevelChoiceDialog;
// When a level-choice dialog is open: post it IDOK, command 54 (the level
// preview was clicked) or IDCANCEL.
void PostPreviewOk();
void PostPreviewClick();
void PostPreviewCancel();

// Moves window (same size, no repaint) to x, y kept inside the main window:
// negative coordinates count as 0, a window passing the main window's right
// or bottom edge is moved back to end there, and one starting left of or
// above it goes to 4 pixels inside.
void MoveWindowInsideMain(HWND window, int x, int y);
// Pointer to the window's horizontal centre, n pixels below its bottom
// edge / below its top edge.
void PutCursorBelowWindow(HWND window, int n);
void PutCursorAtWindowTop(HWND window, int n);
// The control's client rectangle less 2 pixels on every side; 1, or 0 when
// there is no such control.
int GetControlInnerRect(HWND dlg, int id, RECT* rect);

// Shows the formatted text (at most 1023 characters) in a "Completion"
// window over owner for one second, then destroys it.
void ShowCompletionMessage(HWND owner, const char* format, ...) VOSK_PRINTF(2, 3);

// Notices over the main window.
void ReportClipboardEmpty();
void ReportWindowsClipboardEmpty();

// The modeless help panels ("Instruction3DEdit", "Instruction3DView" park
// in the main window's top-left corner, "InstructionPRJ" in its top-right
// corner); their creators destroy them when done.
intptr_t Instruction3DEditDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t Instruction3DViewDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t InstructionPRJDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);

// --- number fields of the options pages ---
// Each reads the control's text with trailing blanks removed. A whole
// number is read as far as it goes (text that is no number reads as 0) and
// a number past either end is taken as that end, never wrapped.
// At most 10 characters, clamped into low..high, stored.
void ReadClampedShort(HWND dlg, int id, int16_t* field, int low, int high);
void ReadClampedLong(HWND dlg, int id, int32_t* field, int32_t low, int32_t high);
// The same for unsigned 16-bit fields (low and high inside 0..65535).
void ReadClampedWord(HWND dlg, int id, uint16_t* field, int low, int high);
// At most 12 characters read as a whole number, clamped, stored x 0.001.
void ReadScaleField(HWND dlg, int id, float* field, int low, int high);
// At most 12 characters read as a real; stored only when low <= value <=
// high, else the field keeps its value.
void ReadRealInRange(HWND dlg, int id, double* field, double low, double high);
// The whole number at the start of text (atoi's reading) clamped into
// low..high, whatever its size.
long long ClampNumberText(const char* text, long long low, long long high);
void ShowShortField(HWND dlg, int id, int value);
void ShowRealField(HWND dlg, int id, double value);  // "%.1f"
void ShowScaleField(HWND dlg, int id, float value);  // nearest whole of value x 1000
