// offsets.h - the dialog "Offset" ("Interactive X,Y Adjust"): the x and y
// texture offsets of one sidedef from fields and up-down controls, written
// live; "&Cancel" puts back the offsets seen at opening, OK and Esc keep
// what was written.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/wintypes.h"

// The block the caller fills: the sidedef first in the list, and the two
// offsets as texts (at most 7 characters each).
struct OffsetBlock {
    IndexNode* list;
    char x[8];
    char y[8];
};

// Runs the dialog on the block: 1 confirmed (the texts in the block), 0
// for "&Cancel".
int RunOffsetDialog(HWND owner, OffsetBlock* block);
// The dialog on one sidedef starting from *x, *y: on OK the confirmed texts
// come back in *x, *y (a value outside -32768..32767 keeps the old pair).
// The dialog writes live; the caller stores the answer. 1 when confirmed.
int AskSideDefOffsets(HWND owner, int32_t sideDef, int32_t* x, int32_t* y);
// The whole edit of one sidedef's offsets with its undo snapshot: the
// dialog, then the confirmed texts written once more as numbers (a value
// outside -32768..32767 is not written). 1 when confirmed.
int EditSideDefOffsets(HWND owner, uint32_t sideDef);

intptr_t OffsetDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
