// smalldialogs.h - small windows that several parts of the editor open:
// the autosave choice, the notices of the IWAD search, the node rebuild and
// a finished job, the clipboard viewer and the "ListFile" viewer of every
// log and report.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"

// "AutoSave": radio buttons for gEditorSettings.autosaveMinutes (0, 5, 10,
// 20, 30, 60); OK stores the first checked one, Cancel nothing.
intptr_t AutoSaveDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// "AutoSearch": the modeless notice of the IWAD search; its creator writes
// lines 1169 and 1168 and destroys it.
intptr_t AutoSearchDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// "RebuildNodes": "WAIT - Rebuilding Nodes - " and the file name passed
// as creation parameter.
intptr_t RebuildNodesDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// "Completion": the text passed as creation parameter.
intptr_t CompletionDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// "Clipboard": the viewer of the copy buffer (mode 1) or the paste buffer
// (mode 2, passed as creation parameter); always ends with 1.
intptr_t ClipboardDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);

// The file the "ListFile" viewer opened last (its "External Viewer" uses it).
extern char gListFilePath[260];
// The most of a file the viewer holds; a bigger file is shown cut to its
// first 65535 bytes after the box "This file is too big".
extern size_t gListFileMemoryLimit;
// Shows the file at path under title in the modal "ListFile" viewer (" --
// no file found --" when it cannot be read). Returns the dialog's result (1).
int ShowListFile(HWND owner, const char* title, const char* path);
intptr_t ListFileDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
