// levelconfirm.h - the two questions before the level's changes are lost.
#pragma once
#include "platform/wintypes.h"

// 1 when the level has no changes; else asks whether to go on with action
// (or without one). Returns 1 to continue, 0 to stop.
int ConfirmDiscardChanges(HWND owner, const char* action);
// 1 when neither change counter of the level is set; else asks "File has
// been modified. Save Changes?" (or, when only the node counter is set,
// whether to save with a node build, the level having no nodes that fit
// it) and returns IDYES, IDNO or IDCANCEL.
int AskSaveChanges(HWND owner);
