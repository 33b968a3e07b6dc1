// texteditor.h - the external text editor of the settings ("Text Editor")
// on a file of the program, for logs and saved lists.
#pragma once
#include "platform/wintypes.h"

// Starts the configured editor on path from the program directory, the
// level and the dialogs marked busy meanwhile. The setting's words are the
// program and its own arguments; the path is one more argument as it is,
// never read by a shell. 1 when the editor started, else 0 (after the
// message of a program that did not start).
int RunTextEditor(HWND owner, const char* path);
