// propertycommands.h - the commands that open the property editors: Edit
// Object, Shift+Enter and Shift+T, Alt+1 and Alt+2.
#pragma once
#include "platform/wintypes.h"

// 457: the current object's editor; 494, 522: the mode's dialog for the
// selection or the current object, with its type control clicked.
void EditObjectCommand(HWND window, int id);
// 472, 473: the linedef dialog on side 1 or side 2 (linedefs mode).
void LineDefSideCommand(HWND window, int id);
