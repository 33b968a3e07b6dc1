// savedialog.h - the "Save" dialog: the node, REJECT and group-save
// choices of one level save.
#pragma once
#include <cstdint>

#include "core/levelsave.h"
#include "platform/window.h"

// Control ids of the template "Save".
enum {
    IDC_SAVE_FILE = 1168,
    IDC_SAVE_COPY_REJECT = 1101,
    IDC_SAVE_ALL_ATTACKS,
    IDC_SAVE_NO_ATTACKS,
    IDC_SAVE_50_ATTACKS,
    IDC_SAVE_33_ATTACKS,
    IDC_SAVE_GROUP = 1110,
    IDC_SAVE_CLEANUP,
    IDC_SAVE_REBUILD,
    IDC_SAVE_SEE_RESULTS,
    IDC_SAVE_SHOW_BUILD,
    IDC_SAVE_CUSTOM,
    IDC_SAVE_CUSTOM_COMMAND,
    IDC_SAVE_SELECT_BUILDER,
    IDC_SAVE_ZERO_NODES,
    IDC_SAVE_ZERO_REJECT,
    IDC_SAVE_ZERO_BLOCKMAP,
};

// The dialog procedure; WM_INITDIALOG takes a SaveDialogParams block.
intptr_t SaveDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// Shows "Save" on params: 1 OK (params updated), 0 Cancel.
int ShowSaveDialog(HWND owner, SaveDialogParams* params);
