// tips.h - the tip of the day and the interactive tutorial: two modeless
// windows over the main window. The tips step through 43 hints and keep the
// next one for the next start; the tutorial leads through a first level in
// 41 steps, checks what the user did, shows small drawings and drives the
// editor at some steps.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

constexpr int kTipCount = 43;
constexpr int kTutorialSteps = 41;

extern HWND gTipsWindow;      // "Tip of the Day" while open
extern HWND gTutorialWindow;  // "Interactive Tutorial" while open
extern int gTipMoved;         // the number reached by Next or Previous (0 none)
extern int gTutorialStep;     // 0 not started, 1..41

// Opens the window (or brings the open one forward) over the main window.
void OpenTipsWindow(HWND owner);
void OpenTutorialWindow(HWND owner);
// Destroys both windows (command 1298).
void CloseTipsWindows();

// The tip after number and before it, both wrapping within 1..43.
int NextTipNumber(int number);
int PreviousTipNumber(int number);

intptr_t TipsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t TipsTutorDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TipsClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TipsTutorClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PaintTip(HWND window);
void PaintTutorial(HWND window);
void PressTutorialImage(HWND window, int x, int y);
void ReleaseTutorialImage(HWND window, int x, int y);
