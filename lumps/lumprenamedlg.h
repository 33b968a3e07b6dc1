// lumprenamedlg.h - the dialog "LumpRename" of the lump directory editor
// (lumprename.h): the work file's lumps on the left, the new order on the
// right, the preview of the current lump below.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

intptr_t LumpRenameDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT LumpRenameClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog on a work file chosen by the user (F7, "PWAD Lump Arranging").
void ShowLumpRename(HWND owner);
// The dialog on the work file already loaded; closes it afterwards.
void RunLumpRenameDialog(HWND owner);
