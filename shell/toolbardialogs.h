// toolbardialogs.h - the two dialogs that arrange the tool bars: "Tool Bar
// Display and Style" (which bars show, their style, border and docking)
// and "Tool Bar Definitions" (the 24 buttons of one user bar), and the
// dispatcher's tool-bar commands.
//
// DESIGN NOTES
// - The definition dialog edits a working copy of the bar's buttons; only
//   "Save Current" writes it into the bar's record and its .TOL file.
//   Exit drops unsaved edits by reading the file again.
// - The display dialog has controls for bars 1 to 3 only: bar 4's shown
//   flag, style and border are kept as they were.
#pragma once
#include "common/controltoolbar.h"
#include "platform/dialog.h"

// 2102: shows or hides the top bar.
void ToggleTopToolBarCommand(HWND window, int id);
// 2103, 2160, 2180: the two dialogs and the help topic "Tool Bars".
void ToolBarDisplayCommand(HWND window, int id);
void ToolBarDefineCommand(HWND window, int id);
void ToolBarHelpCommand(HWND window, int id);

void OpenToolBarDisplayDialog(HWND owner);
void OpenToolBarSettings(HWND owner);
// Lets the user choose bar n's definition file and reads it; the bar is
// made again when it is on screen.
void LoadToolBarDefinition(HWND owner, int n);

// The definition dialog's edited bar (1-4, kept for the run) and its
// working copy of the buttons.
extern int gEditedToolBar;
extern ToolButton gToolBarWork[kToolButtonCount];

// Gives the prefab rows (4431-4450) the project's prefab names and the
// user-tool rows (4461-4468) the project's tool names.
void RefreshToolCommandNames();
// 1 when the working copy equals bar n's buttons, or the user agrees to
// drop the changes ("Changes not saved\nContinue?").
int ConfirmToolBarChanges(HWND dlg, int n);
// The folder to start an image choice from: path's own folder, else that of
// the first working button image with a folder, else gToolBarImageDir.
std::string GetImageStartDir(const char* path);

intptr_t WindowToolBarLoadDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t WindowToolBarSettingsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
