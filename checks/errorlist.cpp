// errorlist.cpp - the error list window "ErrorCheckList".
#include "checks/errorlist.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "checks/checker.h"
#include "common/appstate.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/programdir.h"
#include "platform/dialog.h"

// Runs a modeless window of checker reports: a report becomes one line of text in a list box, and
// a selected line is parsed back into a kind and a number so that its object can be shown. The
// click works from the text alone, so FormatErrorListLine and ParseErrorListLine must agree on the
// layout. The record in ERROR_LIST_SLOT ties the parts together: WM_INITDIALOG stores the window
// handle there, entries are dropped while it is null, and WM_DESTROY clears it. The ListWindow
// functions take the dialog and its stored place as arguments, which lets another list window
// share them.
ListWindowRecord gListWindows[LIST_WINDOW_SLOTS];
int gListWindowCount = 0;
int32_t gErrorListX = -100, gErrorListY = -100;
// Indexed by object kind, with blanks for kinds 5 to 7. "SD" and "S " differ only in the second
// character, so a parser has to compare both.
const char* const gObjectKindPrefixes[9] = {"--", "T ", "L ", "SD", "V ", "  ", "  ", "  ", "S "};

namespace {

ListWindowRecord& ErrorRecord() { return gListWindows[ERROR_LIST_SLOT]; }

void JumpToObject(uint16_t kind, uint32_t number)
{
    if (kind == 1 || kind == 2 || kind == 4 || kind == 8) {
        ShowCheckObject(kind, number);
    } else if (kind == 3) {
        // A sidedef is shown through a linedef that uses it; when no linedef is found the click
        // does nothing.
        int32_t line = FindLineDefOfSideDef(number);
        if (line >= 0)
            ShowCheckObject(2, (uint32_t)line);
    }
}

}  // namespace

// With the jumped pair back at none, the next click jumps even to the object shown last.
// lastJumpedKind keeps its value.
void ClearListSelectionMemory(ListWindowRecord& r)
{
    r.selectedKind = 0xFFFF;
    r.selectedNumber = 0xFFFFFFFFu;
    r.jumpedKind = 0xFFFF;
    r.jumpedNumber = 0xFFFFFFFFu;
}

// First time: centred on the screen, then its right edge 12 pixels left of
// the main window's right edge and its top 94 pixels below the main
// window's top. Later openings use the stored place.
void PlaceListWindow(HWND dlg, int32_t* x, int32_t* y)
{
    RECT own;
    GetWindowRect(dlg, &own);
    int w = own.right - own.left, h = own.bottom - own.top;
    // The centred place is the fallback. With the main window's right edge at 1000 and a list 300
    // wide, x becomes 1000 - 12 - 300 = 688.
    if (*x < -99) {
        *x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
        *y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
        RECT main;
        if (gMainWindow && GetWindowRect(gMainWindow, &main)) {
            *x = main.right - 12 - w;
            *y = main.top + 94;
        }
    }
    MoveWindow(dlg, *x, *y, w, h, 1);
}

void StoreListWindowPlace(HWND dlg, int32_t* x, int32_t* y)
{
    RECT r;
    if (GetWindowRect(dlg, &r)) {
        *x = r.left;
        *y = r.top;
    }
}

int ListWindowLineCount(HWND dlg)
{
    if (!dlg)
        return 0;
    return (int)SendDlgItemMessage(dlg, IDC_LISTWIN_LIST, LB_GETCOUNT, 0, 0);
}

std::string ListWindowLine(HWND dlg, int index)
{
    if (!dlg)
        return "";
    int len = (int)SendDlgItemMessage(dlg, IDC_LISTWIN_LIST, LB_GETTEXTLEN, index, 0);
    if (len < 0)
        return "";
    // One character more than the length leaves room for the terminator that LB_GETTEXT writes;
    // the resize below cuts it off again.
    std::string text(len + 1, '\0');
    SendDlgItemMessage(dlg, IDC_LISTWIN_LIST, LB_GETTEXT, index, (LPARAM)text.data());
    text.resize(strlen(text.c_str()));
    return text;
}

void SaveListWindowAsText(HWND dlg, const char* title, const char* logTitle)
{
    if (chdir(gProgramDir.c_str()) != 0) {
        // The log is opened by its full path below; the directory only
        // matters to the external editor.
    }
    int count = ListWindowLineCount(dlg);
    if (count < 1 || !OpenErrorLog(dlg))
        return;
    // Set to -1 before each write because these lines go out unnumbered. It overwrites the count
    // that AddErrorListEntry raises.
    gErrorLogCount = -1;
    WriteErrorLog(title, "\n", nullptr);
    for (int i = 0; i < count; i++) {
        gErrorLogCount = -1;
        std::string line = ListWindowLine(dlg, i);
        WriteErrorLog(line.c_str(), " ", nullptr);
    }
    CloseErrorLog();
    ShowErrorLog(dlg, logTitle, 1);
}

// Kind 2, number 42 and text "x" give "L  00042 x": two prefix characters, a blank, then the
// number from the fourth character on. A kind above 8 gets a blank prefix.
std::string FormatErrorListLine(uint16_t kind, uint32_t number, const char* text)
{
    const char* prefix = kind < 9 ? gObjectKindPrefixes[kind] : "  ";
    return FormatText("%.02s %05u %s", prefix, number, text ? text : "");
}

int ParseErrorListLine(const char* line, uint16_t* kind, uint32_t* number)
{
    *kind = 0;
    *number = 0;
    // Three characters are the least that make line + 3 a valid place to read from; a line that
    // ends there gives number 0.
    if (!line || strlen(line) < 3)
        return 0;
    *number = (uint32_t)strtoul(line + 3, nullptr, 10);
    // The first match wins, so a blank prefix reads back as kind 5. The prefix "--" returns 1
    // although its kind is 0.
    for (uint16_t k = 0; k < 9; k++) {
        const char* p = gObjectKindPrefixes[k];
        if (toupper((unsigned char)line[0]) == toupper((unsigned char)p[0]) &&
            toupper((unsigned char)line[1]) == toupper((unsigned char)p[1])) {
            *kind = k;
            return 1;
        }
    }
    return 0;
}

HWND GetErrorListWindow() { return ErrorRecord().window; }

void OpenErrorList()
{
    ListWindowRecord& r = ErrorRecord();
    if (r.window)
        DestroyWindow(r.window);
    r = ListWindowRecord{};
    // The titles must be in place before the dialog is created, since WM_INITDIALOG copies r.title
    // into the status line.
    snprintf(r.title, sizeof r.title, "%s", "Error Checker");
    snprintf(r.subtitle, sizeof r.subtitle, "%s", "Error Checker");
    r.kind = 15;
    CreateDialogParam(gInstance, "ErrorCheckList", gMainWindow, ErrorCheckListDlgProc, 0);
}

void CloseErrorList()
{
    if (ErrorRecord().window)
        DestroyWindow(ErrorRecord().window);
}

void AddErrorListEntry(uint16_t kind, uint32_t number, const char* text)
{
    ListWindowRecord& r = ErrorRecord();
    if (!r.window)
        return;
    r.pendingKind = kind;
    r.pendingNumber = number;
    // Text beyond 255 characters is cut, and the line shown is built from this cut copy.
    snprintf(r.pendingText, sizeof r.pendingText, "%s", text ? text : "");
    std::string line = FormatErrorListLine(kind, number, r.pendingText);
    SendDlgItemMessage(r.window, IDC_ERRORLIST_LIST, LB_ADDSTRING, 0, (LPARAM)line.c_str());
    r.lineCount++;
    gErrorLogCount++;
}

int GetErrorListLineCount() { return ListWindowLineCount(ErrorRecord().window); }

std::string GetErrorListLine(int index) { return ListWindowLine(ErrorRecord().window, index); }

void SaveErrorListAsText(HWND window) { SaveListWindowAsText(window, ErrorRecord().title, "Error Log"); }

void SelectErrorListLine(int index)
{
    ListWindowRecord& r = ErrorRecord();
    std::string line = GetErrorListLine(index);
    uint16_t kind;
    uint32_t number;
    ParseErrorListLine(line.c_str(), &kind, &number);
    r.selectedKind = kind;
    r.selectedNumber = number;
    // Kind 0 stands for a line without an object: it is remembered as selected but causes no jump.
    if (kind == 0)
        return;
    if (kind == r.jumpedKind && number == r.jumpedNumber)
        return;  // the same object again: the view is already there
    r.jumpedKind = kind;
    r.jumpedNumber = number;
    r.lastJumpedKind = kind;
    // The pointer is put back and the list gets the focus again after the jump, so the user can go
    // on through the lines.
    POINT pointer;
    GetCursorPos(&pointer);
    JumpToObject(kind, number);
    SetCursorPos(pointer.x, pointer.y);
    if (r.window)
        SetFocus(GetDlgItem(r.window, IDC_ERRORLIST_LIST));
}

intptr_t ErrorCheckListDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    ListWindowRecord& r = ErrorRecord();
    switch (message) {
    case WM_INITDIALOG:
        r.window = dlg;
        SetDlgItemText(dlg, IDC_ERRORLIST_STATUS, r.title);
        ClearListSelectionMemory(r);
        gListWindowCount++;
        PlaceListWindow(dlg, &gErrorListX, &gErrorListY);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ERRORLIST_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                int sel = (int)SendDlgItemMessage(dlg, IDC_ERRORLIST_LIST, LB_GETCURSEL, 0, 0);
                if (sel >= 0)
                    PostMessage(dlg, WM_COMMAND, CMD_ERRORLIST_JUMP, sel);
            }
            return 1;
        case CMD_ERRORLIST_JUMP: {
            // The selection is read afresh, not taken from the posted value. After several quick
            // changes the posted jumps all go to the current line, and SelectErrorListLine drops
            // the repeats.
            int sel = (int)SendDlgItemMessage(dlg, IDC_ERRORLIST_LIST, LB_GETCURSEL, 0, 0);
            if (sel >= 0)
                SelectErrorListLine(sel);
            return 1;
        }
        case IDC_ERRORLIST_REMOVE: {
            int sel = (int)SendDlgItemMessage(dlg, IDC_ERRORLIST_LIST, LB_GETCURSEL, 0, 0);
            if (sel >= 0) {
                SendDlgItemMessage(dlg, IDC_ERRORLIST_LIST, LB_DELETESTRING, sel, 0);
                int count = (int)SendDlgItemMessage(dlg, IDC_ERRORLIST_LIST, LB_GETCOUNT, 0, 0);
                if (sel >= count)
                    sel = count - 1;
                SendDlgItemMessage(dlg, IDC_ERRORLIST_LIST, LB_SETCURSEL, sel, 0);
            }
            return 1;
        }
        case IDC_ERRORLIST_SAVE: SaveErrorListAsText(dlg); return 1;
        case IDOK:
        case IDCANCEL: DestroyWindow(dlg); return 1;
        }
        return 0;
    case WM_RBUTTONUP: DestroyWindow(dlg); return 1;
    case WM_DESTROY:
        // The place must be read before the handle is cleared, while the window still has a
        // rectangle.
        StoreListWindowPlace(dlg, &gErrorListX, &gErrorListY);
        r.window = nullptr;
        r.lineCount = 0;
        ClearListSelectionMemory(r);
        if (gListWindowCount > 0)
            gListWindowCount--;
        return 1;
    }
    return 0;
}
