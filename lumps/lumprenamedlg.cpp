// lumprenamedlg.cpp - the dialog "LumpRename" over the lump directory
// editor's lists.
#include "lumps/lumprenamedlg.h"

#include <algorithm>
#include <cstring>

#include "checks/findings.h"
#include "common/controlproject.h"
#include "common/dlgutils.h"
#include "common/filedialogs.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"
#include "core/coresettings.h"
#include "core/lumps.h"
#include "core/wadchoosers.h"
#include "lumps/levelpreview.h"
#include "lumps/lumpnames.h"
#include "lumps/lumprename.h"
#include "lumps/preview.h"
#include "lumps/soundplay.h"
#include "lumps/texturetools.h"
#include "pictures/lumpkinds.h"
#include "pictures/picboxes.h"
#include "pictures/texconvert.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace {

// Runs the dialog over the two lists in gRename. Buttons, keys and list events become commands, a
// command changes the model through the list editor's functions, and Refill rebuilds both list
// boxes from it. A list box row is also the index of its record, so a change to the lists must be
// followed by Refill before rows are read again. The preview window repaints for gPreviewList and
// gPreviewRow and sends its status line back as a command. The work file has to be loaded before
// RunLumpRenameDialog, which closes it at the end.
enum {
    ID_OLD = 1216,
    ID_NEW = 1217,
    ID_OLD_NAME = 1248,
    ID_NEW_NAME = 1249,
    ID_LEFT = 1168,
    ID_COPIED = 1169,
    ID_OLD_ACTIVE = 1170,
    ID_NEW_ACTIVE = 1171,
    ID_START = 1172,
    ID_STATUS = 1177,
    ID_PATH = 1178,
    ID_ARROW = 1179,
    ID_PREVIEW = 1280,
    ID_RENAME = 1024,
    ID_RESTORE = 1025,
    ID_INSERT = 1026,
    ID_SORT = 1027,
    ID_RESTORE_ALL = 1028,
    ID_MOVE = 1029,
    ID_SELECT_ALL = 1031,
    ID_COPY = 1032,
    ID_SHOW_TYPES = 1033,
    ID_UP = 1034,
    ID_DOWN = 1035,
    ID_SAVE = 108,
    ID_LEVEL_TEXTURES = 1043,
    ID_TEXTURE_REPORTS = 1044,
    ID_TEXTURE_DELETION = 1045,
    ID_TEXTURE_CONVERSION = 1046,
    ID_PREVIEW_BOX = 1056,
    ID_DUPS_BOX = 1057,
    ID_AFTER_BOX = 1058,
    // The first of seven consecutive ids, 1065 to 1071, in the order of gRenameOptions.filters. An
    // id minus this one is the filter's index.
    ID_FILTER_FIRST = 1065,
    // Comes from the preview window, not from a button: a WM_COMMAND whose lParam points to the
    // status text.
    MSG_STATUS = 1537,
};

// The list the preview shows (0 old, 1 new) and its row.
int gPreviewList = 0;
// Can be out of date after a list has shrunk, so the painter checks it against the list before
// use.
int32_t gPreviewRow = 0;
// One flag for each name edit, set while it has the focus. It separates typing from text the
// program puts there, since both raise EN_CHANGE.
int gTyping[2] = {0, 0};
// The data preview's text window (null when none).
HWND gRenameChild = nullptr;


// Here and in the functions below, which is 0 for the old list and 1 for the new one.
HWND List(HWND dlg, int which) { return GetDlgItem(dlg, which ? ID_NEW : ID_OLD); }

std::vector<WadEntry>& Records(int which) { return which ? gRename.newList : gRename.oldList; }

// Emptying the box also drops its selection, so Refill has to select a row again afterwards.
void FillListBox(HWND dlg, int which)
{
    HWND list = List(dlg, which);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const WadEntry& e : Records(which))
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)Name8(e.name).c_str());
}

// The rows come back in ascending order, which CopyToNewList and RestoreToOldList need when they
// erase from the back.
std::vector<int32_t> SelectedRows(HWND dlg, int which)
{
    HWND list = List(dlg, which);
    int n = (int)SendMessage(list, LB_GETSELCOUNT, 0, 0);
    // LB_GETSELITEMS fills an array of int, hence the conversion at the end. A count of -1, the
    // list box's error value, is taken as no selection.
    std::vector<int> rows((size_t)std::max(n, 0));
    if (n > 0)
        n = (int)SendMessage(list, LB_GETSELITEMS, (WPARAM)n, (LPARAM)rows.data());
    rows.resize((size_t)std::max(n, 0));
    std::sort(rows.begin(), rows.end());
    return std::vector<int32_t>(rows.begin(), rows.end());
}

// Keeps the row inside the model's list, so a result other than -1 can be used as an index without
// another test. An empty list gives -1.
int32_t CaretRow(HWND dlg, int which)
{
    int32_t row = (int32_t)SendMessage(List(dlg, which), LB_GETCARETINDEX, 0, 0);
    int32_t n = (int32_t)Records(which).size();
    return n == 0 ? -1 : std::clamp(row, 0, n - 1);
}

// Also switches the buttons, so it has to run after a change to either list: the first group needs
// a record in the new list, the second one in the old list.
void ShowRenameCounts(HWND dlg)
{
    SetDlgItemText(dlg, ID_LEFT, FormatText("%d left", (int)gRename.oldList.size()).c_str());
    SetDlgItemText(dlg, ID_COPIED, FormatText("%d copied", (int)gRename.newList.size()).c_str());
    for (int which = 0; which < 2; which++)
        SetDlgItemText(dlg, which ? ID_NEW_ACTIVE : ID_OLD_ACTIVE,
                       FormatText("%d active", (int)SelectedRows(dlg, which).size()).c_str());
    SetDlgItemText(dlg, ID_START, FormatText("%d\nstart", (int)gRename.startTotal).c_str());
    bool any = !gRename.newList.empty();
    for (int id : {ID_RENAME, ID_RESTORE, ID_INSERT, ID_MOVE, ID_RESTORE_ALL, ID_SAVE})
        EnableWindow(GetDlgItem(dlg, id), any);
    for (int id : {ID_SELECT_ALL, ID_COPY})
        EnableWindow(GetDlgItem(dlg, id), !gRename.oldList.empty());
}

// Brings the list box, the name edit and the preview to the same row. LB_SETSEL adds to a multiple
// selection and does not replace it, so the row is the single one selected because Refill has just
// emptied the box.
void Select(HWND dlg, int which, int32_t row)
{
    HWND list = List(dlg, which);
    int32_t n = (int32_t)Records(which).size();
    if (n == 0) {
        SetDlgItemText(dlg, which ? ID_NEW_NAME : ID_OLD_NAME, "");
        return;
    }
    // A caller may pass a row that no longer exists: with 4 records left, row 4 becomes row 3.
    row = std::clamp(row, 0, n - 1);
    SendMessage(list, LB_SETSEL, 1, row);
    SendMessage(list, LB_SETCARETINDEX, (WPARAM)row, 0);
    SetDlgItemText(dlg, which ? ID_NEW_NAME : ID_OLD_NAME, Name8(Records(which)[row].name).c_str());
    gPreviewList = which;
    gPreviewRow = row;
    InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
}

// A row of -1 leaves that list without a selection. The new list is handled second, so with two
// valid rows the preview ends up on the new list's record.
void Refill(HWND dlg, int32_t oldRow, int32_t newRow)
{
    FillListBox(dlg, 0);
    FillListBox(dlg, 1);
    if (oldRow >= 0)
        Select(dlg, 0, oldRow);
    if (newRow >= 0)
        Select(dlg, 1, newRow);
    // The button names the order that the next click will give, not the present one.
    SetDlgItemText(dlg, ID_SORT, gRename.sortState ? "Sort Asis" : "Sort Alpha");
    ShowRenameCounts(dlg);
}

void CopySelected(HWND dlg, bool all)
{
    std::vector<int32_t> rows;
    if (all)
        for (int32_t i = 0; i < (int32_t)gRename.oldList.size(); i++)
            rows.push_back(i);
    else
        rows = SelectedRows(dlg, 0);
    if (rows.empty())
        return;
    // With the caret on row 2 the records go in at 3 when insertAfter is set, and at 2 when it is
    // not. An empty new list has no caret row, so the position is 0 there.
    int32_t at = gRename.newList.empty() ? 0 : CaretRow(dlg, 1) + (gRenameOptions.insertAfter ? 1 : 0);
    int32_t last = CopyToNewList(dlg, rows, at);
    // The rows have left the old list, so the first of them now holds the next remaining record:
    // after rows 3 and 4 it is the former row 5. If nothing was inserted, the new list's last
    // record is selected.
    Refill(dlg, rows.front(), last >= 0 ? last : (int32_t)gRename.newList.size() - 1);
}

void RestoreSelected(HWND dlg)
{
    std::vector<int32_t> rows = SelectedRows(dlg, 1);
    if (rows.empty())
        return;
    RestoreToOldList(rows);
    Refill(dlg, 0, rows.front());
}

void AskRename(HWND dlg)
{
    int32_t row = CaretRow(dlg, 1);
    if (row < 0) {
        MessageWindow(dlg, MSGW_INFO_CENTERED, "Lump Name not Found", "Please select a lump to Rename", "",
                      "Place our cursor on a name on the right side", "and left mouse click on the name",
                      (const char*)nullptr);
        return;
    }
    std::string old = Name8(gRename.newList[row].name);
    // Room for the eight characters of a lump name and a closing zero.
    char name[9];
    snprintf(name, sizeof name, "%s", old.c_str());
    // A refused name, result 0, brings the question up again. A finished rename and an unchanged
    // name both end the loop.
    while (InputText(dlg, FormatText("Rename %s", old.c_str()).c_str(), 8, "New Lump Name", name, 1, 0)) {
        if (RenameNewListEntry(dlg, row, name) != 0)
            break;
    }
    Refill(dlg, -1, row);
}

void AskInsert(HWND dlg)
{
    int32_t row = CaretRow(dlg, 1);
    if (row < 0)
        return;
    char name[9] = "";
    // A copy, so a choice made for this one lump does not change the dialog's own option.
    uint16_t where = gRenameOptions.insertAfter;
    // When InsertNewLump refuses the name, the user is asked again; an empty name ends the loop
    // without a change.
    while (AskLumpInsertOption(dlg, "Insert", name, &where) && name[0]) {
        if (InsertNewLump(dlg, row, name, where)) {
            // A lump inserted in front takes over row, and one inserted after it stands at row +
            // 1.
            Refill(dlg, -1, row + (where ? 1 : 0));
            return;
        }
    }
}

// Both rows must exist, because target is used as an index before MoveNewListEntry checks it. A
// target with a reserved name is refused whichever side the record would go to.
void Move(HWND dlg, int32_t source, int32_t target, int after)
{
    const char* name = gRename.newList[target].name;
    if (IsLevelLumpName(name) > 0) {
        MessageWindow(dlg, MSGW_INFO_CENTERED, "Reserved Name", "Reserved name you can't move in front of", "",
                      Name8(name).c_str(), "", "Something is wrong with the Target File?", (const char*)nullptr);
        return;
    }
    // The move runs while the arguments are evaluated, so Refill already sees the new order and
    // selects the record in its new row.
    Refill(dlg, -1, MoveNewListEntry(source, target, after));
}

void AskMove(HWND dlg)
{
    if (gRename.newList.empty()) {
        InfoBox(dlg, "No data selected yet");
        return;
    }
    // The new list has a record at this point, so the caret row is a valid index.
    int32_t source = CaretRow(dlg, 1);
    std::string sourceName = Name8(gRename.newList[source].name);
    char name[9] = "";
    uint16_t where = 0;
    if (!AskLumpMoveOption(dlg, FormatText("Move %s", sourceName.c_str()).c_str(), name, &where) || !name[0])
        return;
    int32_t target = -1;
    // Where a name occurs more than once, the first record that carries it is the target.
    for (int32_t i = 0; i < (int32_t)gRename.newList.size() && target < 0; i++)
        if (LumpNamesEqual(gRename.newList[i].name, name))
            target = i;
    if (target < 0) {
        MessageWindow(dlg, MSGW_INFO_CENTERED, "Lump Name not Found", "Target Lump name not found", "", name,
                      (const char*)nullptr);
        return;
    }
    if (target == source) {
        MessageWindow(dlg, MSGW_INFO_CENTERED, "Duplicate Name", "Source and Target locations are the same", "", name,
                      (const char*)nullptr);
        return;
    }
    Move(dlg, source, target, where);
}

void Save(HWND dlg)
{
    if (gRename.newList.empty())
        return;
    // Both numbers count a level as one record, so they can be compared. startTotal includes lumps
    // hidden by the kind filters, so the question comes up for those as well.
    if ((int32_t)gRename.newList.size() < gRename.startTotal &&
        !ConfirmYesNo(dlg,
                      "WARNING - All Lumps Not Selected\n\nThe number of entries selected %d\n\nIs less than the "
                      "number you started with %d\n\npress Cancel to stop",
                      (int)gRename.newList.size(), (int)gRename.startTotal))
        return;
    char path[256];
    // The work file's own path is the starting value; saving under it takes the route with the
    // backup in SaveRenamedWad.
    snprintf(path, sizeof path, "%s", gRename.path.c_str());
    if (!SaveFileDialog(dlg, "WAD name", path, sizeof path - 1, 1712, 1, 1) || !path[0])
        return;
    if (SaveRenamedWad(dlg, path)) {
        // The save has made the written file the work file, which can have another path, and has
        // rebuilt the lists.
        SetDlgItemText(dlg, ID_PATH, gRename.path.c_str());
        Refill(dlg, 0, -1);
    }
}

// Follows the typed name with the preview. It does not call Select, which would overwrite the text
// being typed.
void Typed(HWND dlg, int which)
{
    int32_t index = -1;
    char buffer[9] = "", out[8] = {};
    HWND edit = GetDlgItem(dlg, which ? ID_NEW_NAME : ID_OLD_NAME);
    if (gTyping[which] && SelectListBoxName(0, edit, List(dlg, which), nullptr, &index, buffer, out) != 0) {
        gPreviewList = which;
        gPreviewRow = index;
        InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
    }
}

// Draws the selected record and reports its status line. A level is recognised by its group size,
// other lumps by DetectLumpKind. With the preview option off nothing is drawn, but the status is
// still sent.
void PaintRenamePreview(HWND window)
{
    // A sound or song of the selection plays by itself.
    AutoPlayScope autoPlay;
    // The text window belongs to the record shown before, so it goes first; ShowLumpAsText can
    // then open a new one.
    DestroyWindowIfOpen(&gRenameChild);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, gDialogFillBrush);
    std::string status = "no file or dir?";
    const std::vector<WadEntry>& list = Records(gPreviewList);
    // Checked at each paint, since a repaint can arrive after the list has shrunk or the work file
    // has been closed.
    if (gRename.stream && gPreviewRow >= 0 && gPreviewRow < (int32_t)list.size()) {
        const WadEntry& e = list[gPreviewRow];
        int group = 1;
        int32_t at = FindRenameEntry(e, &group);
        char extension[5] = "LMP";
        int32_t kind = 0;
        if (group > 1) {
            kind = LUMP_KIND_LEVEL;
            // More than 12 entries is the same limit as the 13 or more by which RenameNewListEntry
            // knows a GL level.
            snprintf(extension, sizeof extension, "%s", group > 12 ? "LGL" : "LVL");
        } else {
            DetectLumpKind(gRename.stream, e.offset, e.size, extension, &kind, nullptr, nullptr, nullptr,
                           LUMP_READ_QUIET);
        }
        status = FormatText("Entry %d %s %8s  Offset= %d Size= %d", (int)e.entryNumber, extension,
                            Name8(e.name).c_str(), (int)e.offset, (int)e.size);
        if (gRenameOptions.preview) {
            switch (kind) {
            case LUMP_KIND_LEVEL:
                DrawWadFileLevelPreview(window, dc, gRename.stream, Name8(e.name).c_str(),
                                        at >= 0 ? gRename.dir[at].entryNumber : -1);
                break;
            case LUMP_KIND_FLAT:
            case LUMP_KIND_SCREEN:
            case LUMP_KIND_SHORT_SCREEN:
                DrawRawFromFile(window, dc, 1, gRename.stream, nullptr, e.offset, e.size, 1, kind);
                break;
            case LUMP_KIND_PIC: DrawPatchFromFile(window, dc, 1, gRename.stream, nullptr, e.offset, e.size); break;
            case LUMP_KIND_IMGZ: DrawImgzFromFile(window, dc, 1, gRename.stream, nullptr, e.offset, e.size); break;
            case LUMP_KIND_PNG: DrawPngFromFile(window, dc, 1, gRename.stream, nullptr, e.offset, e.size); break;
            case LUMP_KIND_RAW_SIZED:
                DrawRawFromFile(window, dc, 1, gRename.stream, nullptr, e.offset, e.size, 1, kind);
                break;
            // Sounds and music start again at every repaint of the preview.
            case LUMP_KIND_DOOMSOUND:
                StopAllSounds();
                PlayDoomSoundLump(window, gRename.stream, e.offset, e.size, 1);
                break;
            case LUMP_KIND_WAVE:
                StopAllSounds();
                PlayWavLump(window, gRename.stream, nullptr, e.offset, e.size, 1);
                break;
            case LUMP_KIND_MUS:
            case LUMP_KIND_MIDI:
                ShowMusicIcon(window);
                StopAllSounds();
                if (kind == LUMP_KIND_MUS)
                    PlayMusLump(window, gRename.stream, e.offset, e.size);
                else
                    PlayMidiLump(window, gRename.stream, nullptr, e.offset, e.size);
                break;
            case LUMP_KIND_FLAC: ShowFlacIcon(window); break;
            case LUMP_KIND_FONT: ShowFontIcon(window); break;
            case LUMP_KIND_OGG: ShowOggIcon(window); break;
            default:
                // A lump without a viewer of its own is shown as text; an empty one has nothing to
                // show.
                if (e.size > 0)
                    ShowLumpAsText(window, dc, &gRenameChild, 0, 0, 0, gRename.path.c_str(), e.offset, e.size);
                break;
            }
        }
    }
    EndPaint(window, &ps);
    // Sent and not posted, because the text is a local string: SendMessage returns after
    // RenameCommand has put it into the status control, while a posted pointer would outlive the
    // string.
    SendMessage(GetParent(window), WM_COMMAND, MSG_STATUS, (LPARAM)status.c_str());
}

// The dialog can be opened several times in one run, but a class name can be registered just once,
// so an existing class is left alone.
void EnsureRenameClass()
{
    WNDCLASS existing;
    if (GetClassInfo(GetProgramInstance(), "LumpRenameClass", &existing))
        return;
    WNDCLASS wc;
    wc.lpfnWndProc = LumpRenameClassProc;
    wc.hInstance = GetProgramInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "LumpRenameClass";
    RegisterClass(&wc);
}

void InitRename(HWND dlg)
{
    CenterDialog(dlg, 0);
    // These globals outlive the dialog and may hold values from its last run. They are reset
    // before the first text goes into a name edit.
    gTyping[0] = gTyping[1] = 0;
    gPreviewList = 0;
    gPreviewRow = 0;
    CheckDlgButton(dlg, ID_PREVIEW_BOX, gRenameOptions.preview);
    CheckDlgButton(dlg, ID_DUPS_BOX, gRenameOptions.allowDups);
    CheckDlgButton(dlg, ID_AFTER_BOX, gRenameOptions.insertAfter);
    for (int i = 0; i < 7; i++)
        CheckDlgButton(dlg, ID_FILTER_FIRST + i, gRenameOptions.filters[i]);
    SetDlgItemText(dlg, ID_PATH, gRename.path.c_str());
    const char arrow[11] = {'\x96', '\x96', '\x96', '\x96', '\x96', '\x96', '\x96', '\x96', '\x96', '\x9B', 0};
    SetDlgItemText(dlg, ID_ARROW, arrow);
    Refill(dlg, 0, -1);
}

int Exit(HWND dlg)
{
    // A record in the new list counts as unsaved work. A successful save loads the written file,
    // which empties that list, so leaving right after it raises no question.
    if (!gRename.newList.empty() &&
        !ConfirmYesNo(dlg, "You have made directory changes that were not saved.\n\nDo you still want to "
                           "Exit?\n\nTo save Reply N and then use the SAVE button"))
        return 0;
    StopAllSounds();
    DestroyWindowIfOpen(&gRenameChild);
    // The stream is null from here on, so a late repaint of the preview finds no file and does not
    // read from it.
    CloseRenameWorkFile();
    EndDialog(dlg, 0);
    return 1;
}

}  // namespace

// Window procedure of the preview. An InvalidateRect from the selection code arrives here as
// WM_PAINT; other messages get the default handling.
LRESULT LumpRenameClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PaintRenamePreview(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

namespace {

// Keys of the lists that wanted the keyboard: the command they post, or 0.
int CommandOfListKey(HWND dlg, HWND list, int key)
{
    // Delete sends a record to the other side in both lists: it copies from the old list and
    // restores from the new one.
    if (list == GetDlgItem(dlg, ID_OLD) && key == VK_DELETE)
        return ID_COPY;
    if (list != GetDlgItem(dlg, ID_NEW))
        return 0;
    // GetKeyState is negative while a key is held down, so Shift with Backspace asks for a move
    // and Backspace alone for a new name.
    return key == VK_BACK        ? (GetKeyState(VK_SHIFT) < 0 ? ID_MOVE : ID_RENAME)
           : key == VK_INSERT    ? ID_INSERT
           : key == VK_DELETE    ? ID_RESTORE
           : key == VK_OEM_PLUS  ? ID_DOWN
           : key == VK_OEM_MINUS ? ID_UP
                                 : 0;
}

// A new selection shows its name and preview; a double click copies or
// restores the item.
void ListNotified(HWND dlg, int which, int code)
{
    if (code == LBN_SELCHANGE) {
        // Cleared before the name is put into the edit, so that the EN_CHANGE this raises is not
        // taken for typing.
        gTyping[which] = 0;
        int32_t row = CaretRow(dlg, which);
        if (row >= 0) {
            SetDlgItemText(dlg, which ? ID_NEW_NAME : ID_OLD_NAME, Name8(Records(which)[row].name).c_str());
            gPreviewList = which;
            gPreviewRow = row;
            InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
        }
        ShowRenameCounts(dlg);
    } else if (code == LBN_DBLCLK) {
        // Posted, so the list box can finish with the double click before the command empties and
        // refills it.
        PostMessage(dlg, WM_COMMAND, (WPARAM)(which ? ID_RESTORE : ID_COPY), 0);
    }
}

// While a name edit has the focus, typing in it selects the name.
void NameEditNotified(HWND dlg, int which, int code)
{
    if (code == EN_SETFOCUS)
        gTyping[which] = 1;
    else if (code == EN_KILLFOCUS)
        gTyping[which] = 0;
    else if (code == EN_CHANGE)
        Typed(dlg, which);
}

// "Up" and "Down" move the new list's current item by one.
void MoveByOne(HWND dlg, int id)
{
    int32_t row = CaretRow(dlg, 1);
    int32_t target = row + (id == ID_UP ? -1 : 1);
    // Up goes in front of the row above, Down behind the row below: from row 2 the record ends at
    // row 1 or row 3. At the ends of the list, and in an empty one, nothing happens.
    if (row >= 0 && target >= 0 && target < (int32_t)gRename.newList.size())
        Move(dlg, row, target, id == ID_DOWN);
}

void OptionClicked(HWND dlg, int id)
{
    uint16_t* flag = id == ID_PREVIEW_BOX ? &gRenameOptions.preview
                     : id == ID_DUPS_BOX  ? &gRenameOptions.allowDups
                                          : &gRenameOptions.insertAfter;
    *flag = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
    // Sounds are part of the preview, so a click on its option ends them, whether it turns the
    // preview on or off.
    if (id == ID_PREVIEW_BOX)
        StopAllSounds();
}

// The texture report of the level whose name is typed over the old list.
void ReportTypedLevel(HWND dlg)
{
    char typed[16] = "";
    // Reads the edit and not the selected row, so the text goes to the report as typed, even if no
    // row has that name.
    GetDlgItemText(dlg, ID_OLD_NAME, typed, sizeof typed);
    ReportRenameLevel(dlg, typed);
}

void OpenTextureDialog(HWND dlg, int id)
{
    DialogBoxParam(GetProgramInstance(), id == ID_TEXTURE_REPORTS ? "TextureReports" : "TextureDeletion", dlg,
                   id == ID_TEXTURE_REPORTS ? TextureReportsDlgProc : TextureDeletionDlgProc, (LPARAM)dlg);
    // The texture dialogs work on the same model and may have changed it, so the rows on show can
    // no longer be relied on.
    Refill(dlg, 0, -1);
}

// Runs control id's command; false for an id the dialog does not know.
bool RenameCommand(HWND dlg, int id, int code, LPARAM lParam)
{
    switch (id) {
    case MSG_STATUS: SetDlgItemText(dlg, ID_STATUS, (const char*)lParam); return true;
    case ID_OLD:
    case ID_NEW: ListNotified(dlg, id == ID_NEW, code); return true;
    case ID_OLD_NAME:
    case ID_NEW_NAME: NameEditNotified(dlg, id == ID_NEW_NAME, code); return true;
    case ID_COPY: CopySelected(dlg, false); return true;
    case ID_SELECT_ALL: CopySelected(dlg, true); return true;
    case ID_RESTORE: RestoreSelected(dlg); return true;
    case ID_RENAME: AskRename(dlg); return true;
    case ID_INSERT: AskInsert(dlg); return true;
    case ID_MOVE: AskMove(dlg); return true;
    case ID_UP:
    case ID_DOWN: MoveByOne(dlg, id); return true;
    case ID_SORT:
        SortNewList();
        // Row 0 is selected because the record at the former row may be elsewhere after the sort.
        Refill(dlg, -1, 0);
        return true;
    case ID_RESTORE_ALL:
    case ID_SHOW_TYPES:
        // ID_RESTORE_ALL reads the file again, which drops new names and inserted lumps.
        // ID_SHOW_TYPES lists the directory copy again with the current filters and keeps the new
        // names. Both empty the new list.
        FillRenameModel(dlg, id == ID_RESTORE_ALL ? 1 : 2);
        Refill(dlg, 0, -1);
        return true;
    case ID_SAVE: Save(dlg); return true;
    case ID_PREVIEW_BOX:
    case ID_DUPS_BOX:
    case ID_AFTER_BOX: OptionClicked(dlg, id); return true;
    case ID_LEVEL_TEXTURES: ReportTypedLevel(dlg); return true;
    case ID_TEXTURE_REPORTS:
    case ID_TEXTURE_DELETION: OpenTextureDialog(dlg, id); return true;
    case ID_TEXTURE_CONVERSION: OpenTextureConversion(dlg, gRename.path.c_str()); return true;
    case IDHELP: return true;
    case IDOK:
    case IDCANCEL: Exit(dlg); return true;
    }
    if (id >= ID_FILTER_FIRST && id < ID_FILTER_FIRST + 7) {
        // This stores the flag and leaves the list as it is; the filter takes effect when
        // FillRenameModel next builds the list.
        gRenameOptions.filters[id - ID_FILTER_FIRST] = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
        return true;
    }
    return false;
}

}  // namespace

intptr_t LumpRenameDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: InitRename(dlg); return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_VKEYTOITEM:
        if (int command = CommandOfListKey(dlg, (HWND)lParam, LOWORD(wParam)))
            PostMessage(dlg, WM_COMMAND, (WPARAM)command, 0);
        // Tells the list box to carry out its own action for the key as well. The command above
        // was posted, so it runs after that.
        return -1;
    case WM_COMMAND: return RenameCommand(dlg, LOWORD(wParam), HIWORD(wParam), lParam) ? 1 : 0;
    }
    return 0;
}

void ShowLumpRename(HWND owner)
{
    // Static, so the next call suggests the file chosen last. If none was chosen yet, a path left
    // in gRename is suggested.
    static char path[260];
    if (!path[0] && !gRename.path.empty())
        snprintf(path, sizeof path, "%s", gRename.path.c_str());
    // Any PWAD may be the work file, with or without levels: the plain
    // chooser, the file checked when it is read.
    if (!OpenFileDialogHooked(owner, "Open Rename Lump PWAD", path, 259, 1712, gProject.pwadDir) || !path[0])
        return;
    // The load has already shown its message, and without a loaded file the dialog would have
    // nothing to list.
    if (!LoadRenameWorkFile(owner, path))
        return;
    RunLumpRenameDialog(owner);
}

// Expects LoadRenameWorkFile to have succeeded, because InitRename fills the dialog straight from
// gRename.
void RunLumpRenameDialog(HWND owner)
{
    // Has to come before DialogBoxParam, since a dialog is not created if one of its controls has
    // an unregistered class.
    EnsureRenameClass();
    DialogBoxParam(GetProgramInstance(), "LumpRename", owner, LumpRenameDlgProc, 0);
    // Exit has normally closed the file by now. This call covers a dialog that could not be
    // created, and closing a second time does no harm.
    CloseRenameWorkFile();
}
