// progress.h - the progress window of long operations and the two message
// pumps that keep the screen painted while the one thread is busy.
//
// DESIGN NOTES
// - One progress window at a time (gProgressWindow). It copies the caller's
//   text, so the caller's buffer may change or go once ShowProgress returns.
// - The bar's range is the whole total (no 16-bit cut); the percent is
//   worked out in 64 bits, so no total overflows it.
// - StepProgress and the pumps take only paint messages and keyboard and
//   mouse input off the queue: posted commands, timers and WM_QUIT stay
//   for the message loop. Input is swallowed (an Esc key-down cancels).
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

enum { PROGRESS_OPEN = 1, PROGRESS_CLOSE = 2 };
enum { PROGRESS_TEXT_ID = 158, PROGRESS_BAR_ID = 157 };

extern HWND gProgressWindow;
// The percent the next update must exceed; -1 after every ShowProgress.
extern int32_t gProgressThreshold;

// Mode PROGRESS_OPEN opens the window (an open one is replaced) with text
// and a bar of 0..total; PROGRESS_CLOSE closes it.
void ShowProgress(HWND owner, const char* text, int mode, int32_t total);
// Moves the bar when the percent passed the threshold (then 5 % more is
// needed), looking at all pending input meanwhile; position == total == 100
// closes the window. Returns 1 when Esc was pressed, else 0.
int StepProgress(HWND owner, int32_t position, int32_t total);
// Dispatches one pending paint message; input taken meanwhile is dropped.
// Returns 1 when a paint message was dispatched.
int PumpOnePaintMessage();
// Dispatches pending paint messages until none is left or budgetMs passed;
// returns their number.
int PumpPaintMessages(uint32_t budgetMs);
intptr_t ProgressDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
