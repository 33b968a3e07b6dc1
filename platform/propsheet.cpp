// propsheet.cpp - the property sheet: a dialog made at run time holding the
// tabs, the page area and the four buttons.
#include "platform/propsheet.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/resources.h"

namespace {

// Sizes shared by the layout arithmetic in PropertySheet, in the units of the dialog templates.
// kMargin is used around the edges and also between the page area and the buttons.
constexpr int kMargin = 8, kTabHeight = 26, kButtonWidth = 84, kButtonHeight = 26;

// Lives on PropertySheet's stack for as long as the modal sheet runs; the sheet's DWLP_USER slot
// points to it.
struct SheetState {
    const PROPSHEETHEADER* header = nullptr;
    // Runs parallel to header->pages and changed: one index means the same page in all three. An
    // entry is null until ShowPage makes that page.
    std::vector<HWND> pages;
    std::vector<bool> changed;
    // -1 until the first page is shown, so users test it before indexing pages.
    int current = -1;
    int pageX = 0, pageY = 0;
    // Set by a complete apply and not cleared again, so Apply followed by Cancel still makes
    // PropertySheet return 1.
    bool applied = false;
};

SheetState* StateOf(HWND sheet) { return reinterpret_cast<SheetState*>(GetWindowLongPtr(sheet, DWLP_USER)); }

// Sends a notification to page; returns the page's DWLP_MSGRESULT answer.
intptr_t Notify(HWND sheet, HWND page, UINT code, LPARAM lParam)
{
    PSHNOTIFY n;
    n.hdr.hwndFrom = sheet;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lParam = lParam;
    // Clears the answer to an earlier notification, so a page that sets none answers 0, which is
    // PSNRET_NOERROR.
    SetWindowLongPtr(page, DWLP_MSGRESULT, 0);
    SendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    // The handler may have destroyed the page, so its answer is read only while the window exists.
    return IsWindow(page) ? GetWindowLongPtr(page, DWLP_MSGRESULT) : 0;
}

// Must follow every change of the changed flags, as the button's state is not derived anywhere
// else.
void UpdateApply(HWND sheet, SheetState* s)
{
    bool any = std::find(s->changed.begin(), s->changed.end(), true) != s->changed.end();
    EnableWindow(GetDlgItem(sheet, ID_APPLY_NOW), any ? 1 : 0);
}

HWND ShowPage(HWND sheet, SheetState* s, int index)
{
    if (index < 0 || index >= static_cast<int>(s->pages.size()))
        return nullptr;
    // Choosing the tab already shown sends the page no notifications.
    if (index == s->current)
        return s->pages[index];
    if (s->current >= 0 && s->pages[s->current]) {
        // The answer is not looked at, so a page cannot refuse to be left.
        Notify(sheet, s->pages[s->current], PSN_KILLACTIVE, 0);
        ShowWindow(s->pages[s->current], SW_HIDE);
    }
    if (!s->pages[index]) {
        const PROPSHEETPAGE& p = s->header->pages[index];
        const DialogTemplate* t = FindDialogTemplate(p.templateName);
        if (!t)
            return nullptr;
        // The style and position are changed in a copy, because the template found by name is
        // shared.
        DialogTemplate child = *t;
        // Drops what only a free-standing dialog needs. Without WS_VISIBLE the page stays hidden
        // until ShowWindow below, when its WM_INITDIALOG is over.
        child.style = (child.style & ~(WS_POPUP | WS_CAPTION | DS_CENTER | DS_MODALFRAME | WS_VISIBLE)) | WS_CHILD;
        child.x = s->pageX;
        child.y = s->pageY;
        s->pages[index] = CreateDialogIndirectParam(nullptr, &child, sheet, p.proc, p.lParam);
        if (!s->pages[index])
            return nullptr;
    }
    s->current = index;
    // The tabs do not check themselves (BS_RADIOBUTTON, not the automatic kind), so each one is
    // set here and exactly one ends up checked.
    for (size_t i = 0; i < s->pages.size(); i++)
        CheckDlgButton(sheet, PROPSHEET_TAB_ID + static_cast<int>(i), static_cast<int>(i) == index ? 1 : 0);
    ShowWindow(s->pages[index], SW_SHOW);
    Notify(sheet, s->pages[index], PSN_SETACTIVE, 0);
    return s->pages[index];
}

// Applies every made page; false when one refused (it is shown then).
bool ApplyPages(HWND sheet, SheetState* s, bool ok)
{
    // Asks made pages in tab order, changed or not, and stops at the first refusal: if page 1 of
    // 0, 1, 2 refuses, page 2 is not asked and the changed flags stay as they were.
    for (size_t i = 0; i < s->pages.size(); i++) {
        if (!s->pages[i])
            continue;
        if (Notify(sheet, s->pages[i], PSN_APPLY, ok ? 1 : 0) == PSNRET_INVALID) {
            ShowPage(sheet, s, static_cast<int>(i));
            return false;
        }
    }
    s->applied = true;
    std::fill(s->changed.begin(), s->changed.end(), false);
    UpdateApply(sheet, s);
    return true;
}

int PageIndex(SheetState* s, HWND page)
{
    for (size_t i = 0; i < s->pages.size(); i++)
        if (s->pages[i] == page)
            return static_cast<int>(i);
    return -1;
}

// The return value only says whether a message was handled. Answers to the PSM_ messages therefore
// go through DWLP_MSGRESULT.
intptr_t SheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam)
{
    // During WM_INITDIALOG the state is not stored in the window yet, so it comes from lParam.
    SheetState* s = message == WM_INITDIALOG ? reinterpret_cast<SheetState*>(lParam) : StateOf(sheet);
    if (!s)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        // Must come before ShowPage: a page may send PSM_CHANGED while it is being made, and that
        // message finds the state through DWLP_USER.
        SetWindowLongPtr(sheet, DWLP_USER, lParam);
        UpdateApply(sheet, s);
        // With three pages a startPage of 7 becomes 2 and -1 becomes 0. The upper bound is never
        // below 0, since PropertySheet turns away a header without pages.
        ShowPage(sheet, s, std::clamp(s->header->startPage, 0, static_cast<int>(s->pages.size()) - 1));
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // The tab ids form one block: three pages use 0x3100 to 0x3102.
        if (id >= PROPSHEET_TAB_ID && id < PROPSHEET_TAB_ID + static_cast<int>(s->pages.size())) {
            ShowPage(sheet, s, id - PROPSHEET_TAB_ID);
            return 1;
        }
        switch (id) {
        case IDOK:
            if (ApplyPages(sheet, s, true))
                EndDialog(sheet, 1);
            return 1;
        case IDCANCEL:
            for (HWND page : s->pages)
                if (page)
                    Notify(sheet, page, PSN_RESET, 0);
            EndDialog(sheet, 0);
            return 1;
        case ID_APPLY_NOW: ApplyPages(sheet, s, false); return 1;
        case IDHELP:
            if (s->current >= 0)
                Notify(sheet, s->pages[s->current], PSN_HELP, 0);
            return 1;
        }
        return 0;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
        int i = PageIndex(s, reinterpret_cast<HWND>(wParam));
        // A handle that is no page of this sheet changes nothing, yet the message still counts as
        // handled.
        if (i >= 0) {
            s->changed[i] = message == PSM_CHANGED;
            UpdateApply(sheet, s);
        }
        SetWindowLongPtr(sheet, DWLP_MSGRESULT, 0);
        return 1;
    }
    case PSM_SETCURSEL:
        SetWindowLongPtr(sheet, DWLP_MSGRESULT,
                         reinterpret_cast<intptr_t>(ShowPage(sheet, s, static_cast<int>(wParam))));
        return 1;
    case PSM_INDEXTOHWND: {
        int i = static_cast<int>(wParam);
        HWND page = i >= 0 && i < static_cast<int>(s->pages.size()) ? s->pages[i] : nullptr;
        SetWindowLongPtr(sheet, DWLP_MSGRESULT, reinterpret_cast<intptr_t>(page));
        return 1;
    }
    case PSM_GETCURRENTPAGEHWND:
        SetWindowLongPtr(sheet, DWLP_MSGRESULT,
                         reinterpret_cast<intptr_t>(s->current >= 0 ? s->pages[s->current] : nullptr));
        return 1;
    }
    return 0;
}

}  // namespace

// Builds the sheet's template in memory, large enough for the biggest page, and runs it with
// SheetProc. The header must stay valid until this returns, as pages are made from it on demand.
intptr_t PropertySheet(const PROPSHEETHEADER* header)
{
    if (!header || header->pages.empty())
        return -1;
    int pageW = 0, pageH = 0;
    // Looks up every template before any window exists, so a missing one fails here and not when
    // its tab is chosen.
    for (const PROPSHEETPAGE& p : header->pages) {
        const DialogTemplate* t = FindDialogTemplate(p.templateName);
        if (!t)
            return -1;
        pageW = std::max(pageW, t->cx);
        pageH = std::max(pageH, t->cy);
    }
    DialogTemplate sheet;
    sheet.name = "#PropertySheet";
    sheet.caption = header->caption;
    sheet.style = DS_MODALFRAME | DS_CENTER | WS_CAPTION | WS_SYSMENU;
    int x = kMargin;
    for (size_t i = 0; i < header->pages.size(); i++) {
        DialogItem tab;
        tab.className = WC_BUTTON;
        tab.text = header->pages[i].title;
        tab.id = PROPSHEET_TAB_ID + static_cast<int>(i);
        // Only the first tab is a tab stop, so the row is one stop for the Tab key.
        tab.style = BS_RADIOBUTTON | BS_PUSHLIKE | (i == 0 ? WS_TABSTOP : 0);
        // The width is estimated from the title's bytes: "General" gives 16 + 8 * 7 = 72.
        tab.cx = 16 + 8 * static_cast<int>(std::strlen(header->pages[i].title));
        tab.x = x;
        tab.y = kMargin;
        tab.cy = kTabHeight;
        x += tab.cx + 2;
        sheet.items.push_back(tab);
    }
    SheetState state;
    state.header = header;
    state.pages.assign(header->pages.size(), nullptr);
    state.changed.assign(header->pages.size(), false);
    state.pageX = kMargin;
    state.pageY = kMargin + kTabHeight + 4;
    sheet.cx = std::max(x + kMargin, pageW + 2 * kMargin);
    // The four buttons need at least 4 * 90 + 16 = 376, however narrow the tabs and pages are.
    sheet.cx = std::max(sheet.cx, 4 * (kButtonWidth + 6) + 2 * kMargin);
    // For a page height of 200: pageY is 38, the buttons start at 246 and the sheet is 280 high.
    const int buttonsY = state.pageY + pageH + kMargin;
    sheet.cy = buttonsY + kButtonHeight + kMargin;
    const struct {
        const char* text;
        int id;
        DWORD style;
    } buttons[] = {{"OK", IDOK, BS_DEFPUSHBUTTON},
                   {"Cancel", IDCANCEL, BS_PUSHBUTTON},
                   {"&Apply", ID_APPLY_NOW, BS_PUSHBUTTON},
                   {"Help", IDHELP, BS_PUSHBUTTON}};
    // Aligns the buttons to the right: at width 376 the first starts at 14 and the last ends at
    // 368, one margin from the edge.
    int bx = sheet.cx - kMargin - 4 * kButtonWidth - 3 * 6;
    for (const auto& b : buttons) {
        DialogItem item;
        item.className = WC_BUTTON;
        item.text = b.text;
        item.id = b.id;
        item.style = b.style | WS_TABSTOP;
        item.x = bx;
        item.y = buttonsY;
        item.cx = kButtonWidth;
        item.cy = kButtonHeight;
        bx += kButtonWidth + 6;
        sheet.items.push_back(item);
    }
    // Only a negative result matters here; whether OK or Cancel closed the sheet is told by
    // state.applied instead.
    intptr_t r = DialogBoxIndirectParam(nullptr, &sheet, header->owner, SheetProc, reinterpret_cast<LPARAM>(&state));
    if (r < 0)
        return -1;
    return state.applied ? 1 : 0;
}

// Works because ShowPage makes each page with the sheet as its parent.
HWND GetPropSheetOf(HWND page) { return GetParent(page); }

HWND PropSheetSetCurSel(HWND sheet, int index)
{
    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0));
}

// Only looks the page up; unlike PropSheetSetCurSel it does not make or show it.
HWND PropSheetIndexToPage(HWND sheet, int index)
{
    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_INDEXTOHWND, static_cast<WPARAM>(index), 0));
}

HWND PropSheetCurrentPage(HWND sheet)
{
    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}
