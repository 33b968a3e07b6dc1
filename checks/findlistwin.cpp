// findlistwin.cpp - the find list window "FindList".
#include "checks/findlistwin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "checks/errorlist.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "mapview/viewstate.h"
#include "core/memory.h"
#include "mapview/editmode.h"
#include "platform/dialog.h"

// Keeps one modeless result window per search kind. OpenFindListWindow copies the lines into that
// kind's record in gListWindows and creates the dialog, whose procedure finds the record again
// through the slot number stored in the window. A click works in two stages: LineSelected reads
// the object out of the line's text, notes it in the record and posts a command, and JumpToLine
// makes the jump when that command arrives. The "Edit Select" state, the last gathered kind and
// gSelection are shared by the find windows. Closing ends in WM_DESTROY, which stores the window's
// place and frees the lines.
int gFindListEditSelect = 0;
uint16_t gFindListSelectKind = FIND_JUMP_NONE;

namespace {

constexpr int kLineSlot = 64;      // a line and its terminating zero
constexpr int kFindListPlace = 5;  // the "FindList" entry of the dialog places

// A kind is also an index into gListWindows, so this test has to come before any access to the
// table.
bool IsFindKind(int kind) { return kind >= 0 && kind < LIST_WINDOW_SLOTS && kind != 11 && kind != ERROR_LIST_SLOT; }

// The window keeps its slot + 1, so that 0 means "not set yet".
ListWindowRecord* RecordOf(HWND dlg)
{
    // Until WM_INITDIALOG has stored a value this reads 0, the slot becomes -1 and the caller gets
    // null. Kind 3 is stored as 4 and read back as 3.
    intptr_t slot = GetWindowLongPtr(dlg, DWLP_USER) - 1;
    return IsFindKind((int)slot) ? &gListWindows[slot] : nullptr;
}

void FreeLines(ListWindowRecord& r)
{
    delete[] r.lineStorage;
    delete[] r.lines;
    r.lineStorage = nullptr;
    r.lines = nullptr;
    r.lineCount = 0;
}

// The record takes a copy of the lines in 64-byte slots.
void StoreLines(ListWindowRecord& r, const std::vector<std::string>& lines)
{
    r.lineCount = (uint32_t)lines.size();
    r.lineStorage = new char[lines.size() * kLineSlot]();
    r.lines = new char*[lines.size()];
    for (size_t i = 0; i < lines.size(); i++) {
        r.lines[i] = r.lineStorage + i * kLineSlot;
        // Longer text is cut to 63 characters, so a line cannot run into the next slot.
        snprintf(r.lines[i], kLineSlot, "%s", lines[i].c_str());
    }
}

void InitFindList(HWND dlg, ListWindowRecord& r)
{
    r.window = dlg;
    SetWindowText(dlg, r.title);
    SetDlgItemText(dlg, IDC_LISTWIN_STATUS, r.subtitle);
    for (uint32_t i = 0; i < r.lineCount; i++)
        SendDlgItemMessage(dlg, IDC_LISTWIN_LIST, LB_ADDSTRING, 0, (LPARAM)r.lines[i]);
    int32_t* place = gEditorSettings.dialogPlaces[kFindListPlace];
    PlaceListWindow(dlg, &place[0], &place[1]);
    RECT box;
    GetWindowRect(dlg, &box);
    SetCursorPos((box.left + box.right) / 2, box.bottom - 30);
    r.pendingKind = r.kind;
    ClearListSelectionMemory(r);
    gListWindowCount++;
    // With no kind remembered, the first object gathered in this window counts as a change of kind
    // and starts a new selection.
    gFindListSelectKind = FIND_JUMP_NONE;
    CheckDlgButton(dlg, IDC_FINDLIST_EDIT_SELECT, gFindListEditSelect ? BST_CHECKED : BST_UNCHECKED);
}

// With "Edit Select" on, the object joins the selection; objects of
// another jump kind start a new one.
void GatherIntoSelection(uint16_t jumpKind, uint32_t number)
{
    if (jumpKind != gFindListSelectKind)
        FreeIndexList(&gSelection);
    if (!IndexListContains(gSelection, number))
        PushIndex(&gSelection, number);
    gFindListSelectKind = jumpKind;
}

// A click on a line: the selection follows "Edit Select", and the window
// posts itself the jump unless the view is already on that object.
void LineSelected(HWND dlg, ListWindowRecord& r)
{
    gFindListEditSelect = IsDlgButtonChecked(dlg, IDC_FINDLIST_EDIT_SELECT) == BST_CHECKED;
    if (!gFindListEditSelect)
        FreeIndexList(&gSelection);
    int sel = (int)SendDlgItemMessage(dlg, IDC_LISTWIN_LIST, LB_GETCURSEL, 0, 0);
    if (sel < 0)
        return;
    std::string line = ListWindowLine(dlg, sel);
    int32_t number = FindListObjectNumber(line.c_str());
    if (number < 0)
        return;
    uint16_t jumpKind = FindListJumpKind(line.c_str(), r.pendingKind);
    r.selectedKind = jumpKind;
    r.selectedNumber = (uint32_t)number;
    // The test of gCurrentObject lets a second click on the same line jump again once the user has
    // moved to another object.
    if (jumpKind == r.jumpedKind && (uint32_t)number == r.jumpedNumber && number == gCurrentObject)
        return;
    // These two fields are what JumpToLine reads. The command is posted, not sent, so it is
    // handled only after this function has returned and the selection below is complete.
    r.jumpedKind = jumpKind;
    r.jumpedNumber = (uint32_t)number;
    PostMessage(dlg, WM_COMMAND, CMD_LISTWIN_JUMP, 0);
    if (gFindListEditSelect && jumpKind < 0x8000) {
        // The jump below switches to the object's mode; the gathered
        // selection belongs to that mode, so the switch must not drop it.
        uint16_t type = FindListObjectType(jumpKind);
        if (type && type != gEditMode) {
            FreeSelectionLists();
            gEditMode = type;
        }
        GatherIntoSelection(jumpKind, (uint32_t)number);
    }
}

void JumpToLine(HWND dlg, ListWindowRecord& r)
{
    uint16_t type = FindListObjectType(r.jumpedKind);
    if (!type || r.jumpedNumber == 0xFFFFFFFFu)
        return;
    // The pointer is put back after the jump and the list gets the focus again, so the arrow keys
    // go on stepping through the lines.
    POINT pointer;
    GetCursorPos(&pointer);
    GoToObject(gMainWindow, type, r.jumpedNumber);
    SetCursorPos(pointer.x, pointer.y);
    SetFocus(GetDlgItem(dlg, IDC_LISTWIN_LIST));
}

void CloseFindList(HWND dlg, ListWindowRecord& r)
{
    int32_t* place = gEditorSettings.dialogPlaces[kFindListPlace];
    StoreListWindowPlace(dlg, &place[0], &place[1]);
    FreeLines(r);
    r.window = nullptr;
    ClearListSelectionMemory(r);
    // The count may already have been set to 0 for the whole table, so it is not taken below that.
    if (gListWindowCount > 0)
        gListWindowCount--;
}

}  // namespace

uint16_t FindListJumpKind(const char* line, uint16_t findKind)
{
    // Ten characters are needed to compare four from column 6 on.
    if (strlen(line) < 10)
        return FIND_JUMP_NONE;
    if (strncmp(line + 6, "Line", 4) == 0)
        return 0;
    if (strncmp(line + 6, "Sect", 4) == 0)
        return 4;
    if (strncmp(line + 6, "----", 4) == 0)
        return FIND_JUMP_NONE;
    return findKind;
}

uint16_t FindListObjectType(uint16_t jumpKind)
{
    switch (jumpKind) {
    case 0:
    case 1:
    case 2:
    case 13:
    case 14: return 2;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 12: return 8;
    case 8:
    case 9:
    case 10: return 1;
    default: return 0;
    }
}

int32_t FindListObjectNumber(const char* line)
{
    if (strlen(line) <= 12)
        return -1;
    char* end;
    long n = strtol(line + 12, &end, 10);
    // Without digits strtol leaves end at its start, which tells "no number" from object 0.
    // Leading blanks are skipped: " 17" from column 12 on gives 17.
    return end == line + 12 ? -1 : (int32_t)n;
}

HWND GetFindListWindow(int kind) { return IsFindKind(kind) ? gListWindows[kind].window : nullptr; }

int OpenFindListWindow(HWND owner, int kind, const char* title, const char* header,
                       const std::vector<std::string>& lines)
{
    if (!IsFindKind(kind) || lines.empty())
        return 0;
    ListWindowRecord& r = gListWindows[kind];
    if (r.window)
        return -1;
    // Overwriting the record loses no memory, because a closed window's lines were freed by
    // CloseFindList.
    r = ListWindowRecord{};
    snprintf(r.title, sizeof r.title, "%s", title);
    snprintf(r.subtitle, sizeof r.subtitle, "%s", header);
    StoreLines(r, lines);
    r.kind = (uint16_t)kind;
    // WM_INITDIALOG arrives inside this call and fills the list box from the record, so title,
    // lines and kind must be stored before it.
    if (!CreateDialogParam(gInstance, "FindList", owner, FindListDlgProc, kind)) {
        FreeLines(r);
        return 0;
    }
    return (int)lines.size();
}

intptr_t FindListDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, DWLP_USER, lParam + 1);
        if (ListWindowRecord* r = RecordOf(dlg))
            InitFindList(dlg, *r);
        return 1;
    }
    ListWindowRecord* r = RecordOf(dlg);
    if (!r)
        return 0;
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_LISTWIN_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                LineSelected(dlg, *r);
            return 1;
        case CMD_LISTWIN_JUMP: JumpToLine(dlg, *r); return 1;
        case IDC_FINDLIST_EDIT_SELECT:
            gFindListEditSelect = IsDlgButtonChecked(dlg, IDC_FINDLIST_EDIT_SELECT) == BST_CHECKED;
            return 1;
        case IDC_LISTWIN_SAVE: SaveListWindowAsText(dlg, r->title, "Find Log"); return 1;
        // The dialog is modeless, so it is ended with DestroyWindow and not EndDialog.
        case IDOK:
        case IDCANCEL: DestroyWindow(dlg); return 1;
        }
        return 0;
    case WM_RBUTTONUP: DestroyWindow(dlg); return 1;
    case WM_DESTROY:
        // Also when the table was cleared first (all list windows closed
        // at once): the lines are freed here in any case.
        CloseFindList(dlg, *r);
        return 1;
    }
    return 0;
}
