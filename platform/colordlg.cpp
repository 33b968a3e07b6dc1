// colordlg.cpp - the colour dialog, made at run time from the standard
// controls.
#include "platform/colordlg.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Runs a modal colour picker from a template built in memory on each call. ChooseColor keeps a
// ColorState on its stack and passes its address as the dialog parameter; ColorProc stores that
// address in DWLP_USER at WM_INITDIALOG and reads it back for later messages. The working colour
// lives in this state: a swatch click or typing changes it, and the preview is painted from it.
// The caller's rgbResult is written only on OK, so Cancel leaves it as it was.
struct ColorState {
    CHOOSECOLOR* cc;
    COLORREF colour;
    bool filling;
};

ColorState* StateOf(HWND dlg) { return reinterpret_cast<ColorState*>(GetWindowLongPtr(dlg, DWLP_USER)); }

void ShowValues(HWND dlg, ColorState* s)
{
    // Setting a box's text raises EN_CHANGE. Without this flag, going from 0,0,0 to 10,20,30 would
    // recompute the colour after the red box alone as 10,0,0, and green and blue would then be
    // filled with 0.
    s->filling = true;
    SetDlgItemInt(dlg, IDC_COLOR_RED, GetRValue(s->colour), 0);
    SetDlgItemInt(dlg, IDC_COLOR_GREEN, GetGValue(s->colour), 0);
    SetDlgItemInt(dlg, IDC_COLOR_BLUE, GetBValue(s->colour), 0);
    s->filling = false;
    InvalidateRect(GetDlgItem(dlg, IDC_COLOR_PREVIEW), nullptr, 1);
}

// A value box read as 0..255 (a number past either end is that end).
unsigned ReadValue(HWND dlg, int id)
{
    char text[16] = {};
    GetDlgItemText(dlg, id, text, sizeof text);
    // Parsing stops at the first character that is no digit: "12a" gives 12, an empty box 0, "300"
    // gives 255.
    long v = std::strtol(text, nullptr, 10);
    return static_cast<unsigned>(v < 0 ? 0 : v > 255 ? 255 : v);
}

intptr_t ColorProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state is not stored in the window yet at WM_INITDIALOG, so it comes from lParam there.
    ColorState* s = message == WM_INITDIALOG ? reinterpret_cast<ColorState*>(lParam) : StateOf(dlg);
    if (!s)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        ShowValues(dlg, s);
        return 1;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        COLORREF c = s->colour;
        int id = static_cast<int>(wParam);
        // Ids 720 to 735 are swatches 0 to 15; any other owner-drawn control shows the working
        // colour.
        if (id >= IDC_COLOR_CUSTOM && id < IDC_COLOR_CUSTOM + 16)
            c = s->cc->lpCustColors ? s->cc->lpCustColors[id - IDC_COLOR_CUSTOM] : RGB(255, 255, 255);
        HBRUSH brush = CreateSolidBrush(c);
        FillRect(item->hDC, &item->rcItem, brush);
        DeleteObject(brush);
        FrameRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return 1;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id >= IDC_COLOR_CUSTOM && id < IDC_COLOR_CUSTOM + 16) {
            if (s->cc->lpCustColors) {
                // Keeps the three colour bytes and drops the top one.
                s->colour = s->cc->lpCustColors[id - IDC_COLOR_CUSTOM] & 0xFFFFFF;
                ShowValues(dlg, s);
            }
            return 1;
        }
        if ((id == IDC_COLOR_RED || id == IDC_COLOR_GREEN || id == IDC_COLOR_BLUE) && HIWORD(wParam) == EN_CHANGE) {
            if (!s->filling) {
                s->colour =
                    RGB(ReadValue(dlg, IDC_COLOR_RED), ReadValue(dlg, IDC_COLOR_GREEN), ReadValue(dlg, IDC_COLOR_BLUE));
                InvalidateRect(GetDlgItem(dlg, IDC_COLOR_PREVIEW), nullptr, 1);
            }
            return 1;
        }
        if (id == IDOK) {
            // Read from the boxes again with the same limits, so a box still showing 300 returns
            // 255.
            s->cc->rgbResult =
                RGB(ReadValue(dlg, IDC_COLOR_RED), ReadValue(dlg, IDC_COLOR_GREEN), ReadValue(dlg, IDC_COLOR_BLUE));
            EndDialog(dlg, 1);
            return 1;
        }
        if (id == IDCANCEL) {
            EndDialog(dlg, 0);
            return 1;
        }
        return 0;
    }
    }
    return 0;
}

DialogItem Item(const char* cls, const char* text, int id, DWORD style, int x, int y, int cx, int cy)
{
    DialogItem item;
    item.className = cls;
    item.text = text;
    item.id = id;
    item.style = style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

}  // namespace

int ChooseColor(CHOOSECOLOR* cc)
{
    if (!cc)
        return 0;
    DialogTemplate t;
    t.name = "#ColorDialog";
    t.caption = "Color";
    t.style = DS_MODALFRAME | DS_CENTER | WS_CAPTION | WS_SYSMENU;
    t.cx = 300;
    t.cy = 250;
    t.items.push_back(Item(WC_STATIC, "Custom colors:", IDC_STATIC, SS_LEFT, 10, 8, 200, 18));
    // Two rows of eight: swatch 9 is column 1, row 1, at x 44, y 60.
    for (int i = 0; i < 16; i++)
        t.items.push_back(Item(WC_BUTTON, "", IDC_COLOR_CUSTOM + i, BS_OWNERDRAW | WS_TABSTOP, 10 + (i % 8) * 34,
                               30 + (i / 8) * 30, 28, 24));
    const char* labels[3] = {"&Red:", "&Green:", "Bl&ue:"};
    // Relies on the red, green and blue ids being consecutive.
    for (int i = 0; i < 3; i++) {
        t.items.push_back(Item(WC_STATIC, labels[i], IDC_STATIC, SS_LEFT, 10, 102 + i * 30, 60, 18));
        t.items.push_back(
            Item(WC_EDIT, "", IDC_COLOR_RED + i, ES_LEFT | WS_BORDER | WS_TABSTOP, 72, 100 + i * 30, 60, 22));
    }
    t.items.push_back(Item(WC_BUTTON, "", IDC_COLOR_PREVIEW, BS_OWNERDRAW, 160, 100, 128, 82));
    t.items.push_back(Item(WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 212, 84, 26));
    t.items.push_back(Item(WC_BUTTON, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 204, 212, 84, 26));
    // Without CC_RGBINIT the dialog starts at black.
    ColorState state{cc, (cc->Flags & CC_RGBINIT) ? cc->rgbResult & 0xFFFFFF : 0, false};
    intptr_t r = DialogBoxIndirectParam(nullptr, &t, cc->hwndOwner, ColorProc, reinterpret_cast<LPARAM>(&state));
    // Only the 1 given by OK counts; any other result is reported as Cancel.
    return r == 1 ? 1 : 0;
}
