// listwindows.h - the table of open result-list windows (gListWindows,
// errorlist.h) as a whole: forgotten at program start, destroyed when the
// WAD files are closed or reopened and at shutdown.
#pragma once
#include "platform/wintypes.h"

// Forgets every record's lists and window and sets the count to 0;
// nothing is freed (program start).
void ClearListWindows();
// 1 when window is one of the open list windows (they are modeless
// dialogs: the message loop gives them their own keys).
int IsListWindow(HWND window);
// Destroys the window of every record that has one (its own WM_DESTROY
// frees its lists and clears its record), then sets the count to 0.
void DestroyListWindows();
