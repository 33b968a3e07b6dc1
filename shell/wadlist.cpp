// wadlist.cpp - the "Wadlist" dialog procedure.
#include "shell/wadlist.h"

#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/utils_window.h"
#include "core/projectwads.h"
#include "platform/dialog.h"

// Lets the user pick one of the lines FormatWadlistLines builds and hands the choice back as a
// number. ShowWadlist passes its params through DialogBoxParam; WM_INITDIALOG keeps the pointer in
// DWLP_USER, where later messages find it. On OK the selected line's text, not its index, goes to
// ParseWadlistLine, so the formatter and the parser must agree on the layout.
enum { WADLIST_LIST = 160 };

// Columns: number and level, "Patch" and slot, the file's path.
static const int kWadlistTabs[] = {90, 150};

intptr_t WadlistDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    WadlistParams* params = (WadlistParams*)GetWindowLongPtr(dlg, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        params = (WadlistParams*)lParam;
        CenterDialog(dlg, -40);
        SendDlgItemMessage(dlg, WADLIST_LIST, LB_SETTABSTOPS, 2, (LPARAM)kWadlistTabs);
        for (const std::string& line : FormatWadlistLines())
            SendDlgItemMessage(dlg, WADLIST_LIST, LB_ADDSTRING, 0, (LPARAM)line.c_str());
        if (params && params->title && params->title[0])
            SetWindowText(dlg, params->title);
        RECT r;
        GetWindowRect(dlg, &r);
        // Centred, 30 pixels above the bottom edge: left 100, right 500, bottom 400 gives (300,
        // 370).
        SetCursorPos((r.left + r.right) / 2, r.bottom - 30);
        SendDlgItemMessage(dlg, WADLIST_LIST, LB_SETCURSEL, 0, 0);
        return 1;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            char line[400] = "";
            int i = (int)SendDlgItemMessage(dlg, WADLIST_LIST, LB_GETCURSEL, 0, 0);
            if (i >= 0)
                GetListBoxText(GetDlgItem(dlg, WADLIST_LIST), i, line, sizeof line);
            if (params)
                params->chosen = ParseWadlistLine(line);
            EndDialog(dlg, 1);
            return 1;
        }
        case IDCANCEL: EndDialog(dlg, 0); return 1;
        case WADLIST_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK)
                PostMessage(dlg, WM_COMMAND, IDOK, 0);
            return 1;
        }
        break;
    case WM_RBUTTONUP: EndDialog(dlg, 0); return 1;
    }
    return 0;
}

int ShowWadlist(HWND owner, WadlistParams* params)
{
    // The IWAD line gives -1 too, so only the return value tells it from Cancel.
    params->chosen = -1;
    return DialogBoxParam(gInstance, "Wadlist", owner, WadlistDlgProc, (LPARAM)params) == 1;
}
