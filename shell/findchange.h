// findchange.h - the Find/Change command (F4 menu, commands 310 to 341;
// F repeats the last one): asks for what to find or replace, then opens
// the find list (edittools/findlist.h) or replaces and reports the count.
#pragma once
#include "platform/wintypes.h"

// Runs command id (0: the last one, or the mode's usual search). Cancel in
// any prompt ends it without change.
void FindChange(HWND window, int id);
// "Change Sector" (command 341): the selected linedefs' sides move from one
// sector number to another.
void ChangeSideDefSectorRefs(HWND window);
// Forgets the remembered values and the last command (tests).
void ResetFindChangeMemory();
