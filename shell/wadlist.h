// wadlist.h - the "Wadlist" dialog: the IWAD and the project's open files,
// one line each; OK gives the chosen file's list entry.
#pragma once
#include "platform/wintypes.h"

struct WadlistParams {
    const char* title;  // replaces the dialog's title when not empty
    int chosen;         // out: the list entry, -1 for the IWAD line
};

intptr_t WadlistDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the dialog; 1 with params->chosen set on OK, 0 on Cancel.
int ShowWadlist(HWND owner, WadlistParams* params);
