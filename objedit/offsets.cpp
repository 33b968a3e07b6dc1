// offsets.cpp - the dialog "Offset".
#include "objedit/offsets.h"

#include <cstdio>
#include <cstdlib>

#include "common/controlsettings.h"
#include "common/inputdialogs.h"
#include "common/utils_window.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "core/wad.h"
#include "objedit/editshared.h"
#include "platform/dialog.h"

namespace {

// Edits one sidedef's x and y offsets in a modal dialog, storing acceptable values in the level
// while the user types or spins. EditSideDefOffsets takes the undo snapshot and calls
// AskSideDefOffsets, which turns the numbers into the texts of an OffsetBlock and hands it to
// RunOffsetDialog. The dialog procedure and its helpers share gOffset, whose block has to be set
// on WM_INITDIALOG before Side can be used. Typing and spinning both end in WriteOffsets, so the
// range and change tests sit in one place.
enum { ID_X = 1248, ID_Y = 1249, ID_XSPIN = 650, ID_YSPIN = 651, ID_RESTORE = 3 };

struct OffsetState {
    OffsetBlock* block = nullptr;
    int16_t x0 = 0, y0 = 0;  // the offsets at opening
    int changed = 0;
    // Above zero while the code itself fills the fields; EN_CHANGE is then ignored, so filling
    // does not count as typing.
    int loading = 0;
};
OffsetState gOffset;

SideDef* Side()
{
    uint32_t n = gOffset.block->list->value;
    return (int32_t)n < gLevel.sideDefCount ? &gLevel.sideDefs[n] : nullptr;
}

// A number a 16-bit offset can hold; the text outside keeps the old value.
int FitsOffset(int64_t v) { return v >= -32768 && v <= 32767; }

// Refuses the pair when either number is out of range: x 40000 with y 8 leaves both stored offsets
// alone. gOffset.changed is set on a real difference, and Confirm turns it into one step of the
// change counter however many writes came before.
void WriteOffsets(int64_t x, int64_t y)
{
    SideDef* s = Side();
    if (!s || !FitsOffset(x) || !FitsOffset(y))
        return;
    if (s->xOffset != x || s->yOffset != y) {
        s->xOffset = (int16_t)x;
        s->yOffset = (int16_t)y;
        gOffset.changed = 1;
    }
}

void ShowFields(HWND dlg, int x, int y)
{
    gOffset.loading++;
    SetDlgItemInt(dlg, ID_X, (UINT)x, 1);
    SetDlgItemInt(dlg, ID_Y, (UINT)y, 1);
    gOffset.loading--;
}

void Init(HWND dlg)
{
    gOffset.changed = 0;
    CenterDialogOnCursor(dlg);
    SideDef* s = Side();
    gOffset.x0 = s ? s->xOffset : 0;
    gOffset.y0 = s ? s->yOffset : 0;
    SendDlgItemMessage(dlg, ID_XSPIN, UDM_SETRANGE32, gEditorSettings.xAlignMin, gEditorSettings.xAlignMax);
    SendDlgItemMessage(dlg, ID_YSPIN, UDM_SETRANGE32, gEditorSettings.yAlignMin, gEditorSettings.yAlignMax);
    SendDlgItemMessage(dlg, ID_XSPIN, UDM_SETPOS32, 0, gOffset.x0);
    SendDlgItemMessage(dlg, ID_YSPIN, UDM_SETPOS32, 0, gOffset.y0);
    gOffset.loading++;
    SetDlgItemText(dlg, ID_X, gOffset.block->x);
    SetDlgItemText(dlg, ID_Y, gOffset.block->y);
    gOffset.loading--;
    SetFocus(GetDlgItem(dlg, ID_X));
}

void Typed(HWND dlg)
{
    char x[16] = {}, y[16] = {};
    GetDlgItemText(dlg, ID_X, x, sizeof x);
    GetDlgItemText(dlg, ID_Y, y, sizeof y);
    // A text starting with A opens the calculator for that field, and nothing is written on this
    // pass.
    if (x[0] == 'A' || x[0] == 'a') {
        OpenCalculatorForField(dlg, ID_X);
        return;
    }
    if (y[0] == 'A' || y[0] == 'a') {
        OpenCalculatorForField(dlg, ID_Y);
        return;
    }
    int64_t vx = GetDlgItemNumber(dlg, ID_X), vy = GetDlgItemNumber(dlg, ID_Y);
    SendDlgItemMessage(dlg, ID_XSPIN, UDM_SETPOS32, 0, (LPARAM)vx);
    SendDlgItemMessage(dlg, ID_YSPIN, UDM_SETPOS32, 0, (LPARAM)vy);
    WriteOffsets(vx, vy);
}

void Spun(HWND dlg)
{
    int x = (int)SendDlgItemMessage(dlg, ID_XSPIN, UDM_GETPOS32, 0, 0);
    int y = (int)SendDlgItemMessage(dlg, ID_YSPIN, UDM_GETPOS32, 0, 0);
    WriteOffsets(x, y);
    ShowStatusChanged();
    ShowFields(dlg, x, y);
}

void Confirm(HWND dlg)
{
    if (gOffset.changed) {
        BumpChangeCounter(&gLevel.changes);
        ShowStatusChanged();
    }
    GetDlgItemText(dlg, ID_X, gOffset.block->x, sizeof gOffset.block->x);
    GetDlgItemText(dlg, ID_Y, gOffset.block->y, sizeof gOffset.block->y);
    EndDialog(dlg, 1);
}

// Puts back the pair saved by Init and ends with 0, without raising the change counter.
void Restore(HWND dlg)
{
    if (SideDef* s = Side()) {
        s->xOffset = gOffset.x0;
        s->yOffset = gOffset.y0;
    }
    ShowStatusChanged();
    EndDialog(dlg, 0);
}

}  // namespace

intptr_t OffsetDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        gOffset.block = reinterpret_cast<OffsetBlock*>(lParam);
        Init(dlg);
        // Zero tells Windows to leave the focus where Init put it.
        return 0;
    case WM_VSCROLL: Spun(dlg); return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_LBUTTONUP: PostOkIfLeftClickOk(dlg); return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_X:
        case ID_Y:
            if (HIWORD(wParam) == EN_CHANGE && !gOffset.loading)
                Typed(dlg);
            return 1;
        case IDOK:
        case IDCANCEL: Confirm(dlg); return 1;
        case ID_RESTORE: Restore(dlg); return 1;
        }
        return 0;
    }
    return 0;
}

int RunOffsetDialog(HWND owner, OffsetBlock* block)
{
    if (!block || !block->list || (int32_t)block->list->value >= gLevel.sideDefCount)
        return 0;
    // The state is saved and put back around the modal loop, so a run started inside another one
    // does not lose the outer dialog's block.
    OffsetState outer = gOffset;
    gOffset = OffsetState{};
    intptr_t r = DialogBoxParam(GetProgramInstance(), "Offset", owner, OffsetDlgProc, reinterpret_cast<LPARAM>(block));
    gOffset = outer;
    return r == 1;
}

int AskSideDefOffsets(HWND owner, int32_t sideDef, int32_t* x, int32_t* y)
{
    if (sideDef < 0 || sideDef >= gLevel.sideDefCount)
        return 0;
    OffsetBlock block{};
    PushIndex(&block.list, (uint32_t)sideDef);
    snprintf(block.x, sizeof block.x, "%d", *x);
    snprintf(block.y, sizeof block.y, "%d", *y);
    int ok = RunOffsetDialog(owner, &block);
    if (ok) {
        long typedX = strtol(block.x, nullptr, 10), typedY = strtol(block.y, nullptr, 10);
        if (FitsOffset(typedX) && FitsOffset(typedY)) {
            *x = (int32_t)typedX;
            *y = (int32_t)typedY;
        }
    }
    FreeIndexList(&block.list);
    return ok;
}

int EditSideDefOffsets(HWND owner, uint32_t sideDef)
{
    if ((int32_t)sideDef >= gLevel.sideDefCount)
        return 0;
    const SideDef before = gLevel.sideDefs[sideDef];
    int32_t x = before.xOffset, y = before.yOffset;
    // The snapshot has to come before the dialog, which changes the sidedef while it is still
    // open.
    int pushed = PushUndo(0);
    int ok = AskSideDefOffsets(owner, (int32_t)sideDef, &x, &y);
    SideDef& s = gLevel.sideDefs[sideDef];
    // Usually the live writes already match. They differ after a refused text: from 16, typing
    // 40000 stores 4, 40, 400 and 4000 on the way, the last digit is refused, x stays 16 and is
    // written back here.
    if (ok && (s.xOffset != x || s.yOffset != y)) {
        s.xOffset = (int16_t)x;
        s.yOffset = (int16_t)y;
        BumpChangeCounter(&gLevel.changes);
    }
    // Dropping a step is right only if this call pushed one; otherwise an earlier edit would lose
    // its undo.
    if (pushed && s.xOffset == before.xOffset && s.yOffset == before.yOffset)
        DiscardUndo();
    return ok;
}
