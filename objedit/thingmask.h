// thingmask.h - the thing filter dialog "ThingMask" (key K): which skills,
// modes, classes and categories of things the map shows.
#pragma once
#include "platform/wintypes.h"

intptr_t ThingMaskDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// Command 209: runs the dialog over the main window.
void ThingMaskCommand(HWND window, int id);
