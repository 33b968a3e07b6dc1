// importdlg.h - the lump import dialog ("LumpImport"): the source list on
// the left, the target's directory on the right, the options and the
// preview; the work is done by lumpimport.cpp and importtarget.cpp.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// What "&Add" does with the files its file dialog chose (one path, or a
// folder followed by names, each ended by a NUL and the list by another):
// each added after the current source row, the lists filled again.
void AddChosenFiles(HWND dlg, const char* chosen);
intptr_t LumpImportDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT LumpImportClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog (F7, "Merge-Import any Files").
void RunLumpImportDialog(HWND owner);
