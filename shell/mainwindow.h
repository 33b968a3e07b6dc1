// mainwindow.h - the main window procedure: message routing, painting,
// sizing, the 60-second timer with its screen saver and autosave, and the
// layout of the map area.
//
// DESIGN NOTES
// - The main window holds the map area, the status bar along its bottom and
//   the docked tool bars. Layout runs before each paint and after every size
//   change, so gMapRect and the view centre always match the client area.
// - The timer never starts an autosave or the screen saver while a command,
//   a save, an external program or a tool is active (the busy flags below),
//   and gTimerActionRunning keeps a second tick from starting another.
#pragma once
#include <cstdint>

#include "common/appstate.h"
#include "platform/window.h"

enum { MAIN_TIMER_ID = 1, MAIN_TIMER_MS = 60000 };
enum { CMD_EXIT = 1044, CMD_NEXT_MODE = 409, CMD_LAST_MODE = 410, CMD_NORMAL_START = 1280, CMD_FIRST_RUN = 1284 };

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

void HandleMainDestroy(HWND hwnd);
void HandleMainPaint(HWND hwnd);
void HandleMainSize(HWND hwnd, int sizeType, int width, int height);
void HandleMainTimer(HWND hwnd, uintptr_t id);
// 1 allow the session to end, 0 refuse.
int HandleMainQueryEnd(HWND hwnd);
void HandleMainGetMinMaxInfo(HWND hwnd, MINMAXINFO* info);

// The Exit command: asks to save a changed level; Cancel keeps the program
// running, otherwise the main window is destroyed. Returns 1 when it was.
int ExitEditorCommand(HWND hwnd);

// Computes the map area, the view centre and the text origin from the
// window; returns the map height + 1001. Modes: 0 after the tool bars were
// re-created, 1 after creation, 2 after the About box, 3 on WM_SIZE, 4 on
// activation, 20 before each paint.
int LayoutMainWindow(int mode);

// At start: when the screen size saved in the settings is set and differs
// from this one, the floating tool windows' saved places are reset so that
// they are placed afresh.
void ResetWindowPlacesOnNewScreen(int screenW, int screenH);

// Clears the window state kept for the run (tests call it between runs).
void ResetMainWindowState();
// Gives the map view, the tools and the picture browser the shell's
// services they call.
void FillMapViewHooks();
