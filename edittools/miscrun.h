// miscrun.h - the one entry point of the Misc operations (F8).
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/wintypes.h"

// Misc operation (1 to 11) of a command id in an edit mode; 0 for none.
int MiscOperationFromCommand(uint16_t editMode, int id);
// Runs Misc operation op of the edit mode on the list (gSelection, with the
// current object pushed when it was empty): the undo snapshot first, the
// count checks, the operation. Returns 0.
int RunMiscOperation(HWND window, IndexNode** list, int op);
