// importdlg.h - the lump import dialog ("LumpImport"): the source list on
// the left, the target's directory on the right, the options and the
// preview; the work is done by lumpimport.cpp and importtarget.cpp.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

intptr_t LumpImportDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT LumpImportClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog (F7, "Merge-Import any Files").
void RunLumpImportDialog(HWND owner);
