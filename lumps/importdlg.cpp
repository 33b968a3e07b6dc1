// importdlg.cpp - the lump import dialog ("LumpImport"): the source list on
// the left, the target's directory on the right, the options and the
// preview; the work is done by lumpimport.cpp and importtarget.cpp.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/controldisplay.h"
#include "common/dialoghooks.h"
#include "common/controlproject.h"
#include "common/dlgutils.h"
#include "common/filedialogs.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "common/utils_window.h"
#include "core/fileio.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "lumps/convoptions.h"
#include "lumps/importtarget.h"
#include "lumps/levelpreview.h"
#include "lumps/lumphooks.h"
#include "lumps/lumpimport.h"
#include "lumps/importdlg.h"
#include "lumps/lumpnames.h"
#include "lumps/lumprename.h"
#include "lumps/preview.h"
#include "lumps/soundplay.h"
#include "lumps/wadbuild.h"
#include "pictures/lumpkinds.h"
#include "pictures/picboxes.h"
#include "pictures/picfiles.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace {

// Runs the modal import dialog: user actions arrive as WM_COMMAND, are sent to one handler per
// button, and that handler changes the source rows or the target directory in memory, then refills
// the lists. The preview is pulled, not pushed: handlers set a mode and invalidate the preview
// window, whose paint code looks the selection up afresh. gTargetRows mirrors the target list box
// row by row, so it has to be rebuilt before the box is refilled. Target edits stay in memory and
// are counted, which lets Exit ask before they are lost. Several id ranges are used as arithmetic
// sequences and must stay contiguous.
enum : int {
    ID_SAVE = 1,
    ID_EXIT = 2,
    ID_HELP = 9,
    ID_ADD = 1024,
    ID_DELETE = 1025,
    ID_RENAME = 1026,
    ID_OPEN = 1027,
    ID_CLEAR = 1028,
    ID_OPTIONS = 1030,
    ID_T_RENAME = 1031,
    ID_T_DELETE = 1032,
    ID_T_MOVE = 1033,
    ID_T_INSERT = 1034,
    ID_T_VERIFY = 1035,
    ID_T_CLEAR = 1036,
    ID_T_UP = 1037,
    ID_T_DOWN = 1038,
    ID_PWAD = 1056,
    ID_IWAD = 1057,
    ID_SORT = 1058,
    ID_PREVIEW_BOX = 1059,
    ID_DUPS = 1060,
    ID_KIND_FIRST = 1065,
    ID_CURRENT = 1168,
    ID_TARGET_PATH = 1169,
    ID_SOURCE_COUNT = 1170,
    ID_TARGET_COUNT = 1171,
    ID_MUSIC_EXT = 1174,
    ID_SOUND_EXT = 1175,
    ID_TRANSPARENT = 1176,
    ID_CAPTION = 1177,
    ID_PATHS = 1216,
    ID_NAMES = 1217,
    ID_INDEXES = 1218,
    ID_TYPES = 1219,
    ID_TARGET = 1220,
    ID_TARGET_NAME = 1248,
    ID_SOURCE_NAME = 1249,
    ID_PREVIEW = 1280,
};

// The picture kinds of the radio buttons 1065-1072.
const int32_t kPictureKinds[8] = {LUMP_KIND_PIC,  LUMP_KIND_SPRITE, LUMP_KIND_PROJ,      LUMP_KIND_WEAPON,
                                  LUMP_KIND_FLAT, LUMP_KIND_IMGZ,   LUMP_KIND_RAW_SIZED, 0};
const char* const kNoTarget = "- Please select a Target File -";
// What a list box's rows keep beside their text: the frame and the rows'
// inset on both sides.
const int kListTextMargin = 12;

// Folder the Add dialog starts in. It is the project's PWAD folder when the dialog opens and
// follows the folder of the last multiple choice.
char gSourceDir[260] = "";
// Tells the paint code which selection to show; 0 draws an empty preview with an empty caption.
int gPreviewMode = 0;  // 1 target entry, 2 source row
// Set while one of the two name boxes has the focus. Without it, the names the program itself
// writes into a box would be taken for typing and start a search.
int gTyping = 0;
// One name per row of the target list box, with a whole level folded into one row. A row number is
// therefore not an index into gImportTargetList once a level stands above it.
std::vector<std::string> gTargetRows;
// The text child that a text or hex preview may leave in the preview window; it is destroyed at
// the next paint and on Exit.
HWND gPreviewEdit = nullptr;

// Gives an empty name for a row out of range, so callers may pass the -1 of SelectedTargetRow
// unchecked.
std::string TargetRowName(int32_t row)
{
    return row >= 0 && row < (int32_t)gTargetRows.size() ? gTargetRows[row] : std::string();
}

// LB_GETCURSEL gives a negative value when nothing is selected; this and a row beyond gTargetRows
// both come back as -1.
int32_t SelectedTargetRow(HWND dlg)
{
    int32_t row = (int32_t)SendDlgItemMessage(dlg, ID_TARGET, LB_GETCURSEL, 0, 0);
    return row >= 0 && row < (int32_t)gTargetRows.size() ? row : -1;
}

void ShowImportCounts(HWND dlg)
{
    SetDlgItemText(dlg, ID_SOURCE_COUNT, FormatText("Import\n%d", (int)gImportSources.size()).c_str());
    SetDlgItemText(dlg, ID_TARGET_COUNT, FormatText("Target %d", (int)gTargetRows.size()).c_str());
}

// Draws nothing itself: the invalidated window gets a WM_PAINT later, and PaintImportPreview then
// reads the mode and the selection as they are at that moment. Set the selection before the paint
// can run.
void RefreshPreview(HWND dlg, int mode)
{
    gPreviewMode = mode;
    InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
}

void SelectSourceRow(HWND dlg, int32_t row)
{
    // Also turns away the negative value LB_GETCURSEL returns for a list without a selection.
    if (row < 0 || row >= (int32_t)gImportSources.size())
        return;
    gImportSourceRow = row;
    // The four lists show four columns of the same rows, so the selection moves in them together.
    // LB_SETCURSEL sends no LBN_SELCHANGE, so this does not call itself again through the dialog
    // procedure.
    for (int id = ID_PATHS; id <= ID_TYPES; id++)
        SendDlgItemMessage(dlg, id, LB_SETCURSEL, (WPARAM)row, 0);
    SetDlgItemText(dlg, ID_CURRENT, gImportSources[row].path.c_str());
    RefreshPreview(dlg, 2);
}

// The path as the path list shows it: whole when it fits width, else its
// end behind "...", so that the file's name shows.
std::string FitPathToWidth(HDC dc, const std::string& path, int width)
{
    SIZE size{};
    GetTextExtentPoint32(dc, path.c_str(), (int)path.size(), &size);
    if (size.cx <= width)
        return path;
    // Drops one more character from the front until the rest fits behind the dots. With a
    // fixed-width font and room for 11 characters, "/wads/doom/a.wad" (16) is cut at start 8 and
    // shows as "...om/a.wad".
    for (size_t start = 1; start < path.size(); start++) {
        const std::string shown = "..." + path.substr(start);
        GetTextExtentPoint32(dc, shown.c_str(), (int)shown.size(), &size);
        if (size.cx <= width)
            return shown;
    }
    // Reached when not even the last character fits behind the dots; the row then still has some
    // text.
    return "...";
}

// The source paths as the path list shows them. No row is wider than the
// list, which so never scrolls sideways: a horizontal scroll bar would take
// a row's room from it alone and shift its rows against the three lists
// beside it. The full path shows above the buttons.
std::vector<std::string> ShownSourcePaths(HWND list)
{
    std::vector<std::string> shown;
    shown.reserve(gImportSources.size());
    RECT r{};
    GetClientRect(list, &r);
    // Room for the vertical scroll bar is taken off whether or not it shows now, since it may
    // appear once the rows are added. A client width of 300 with a 17 pixel bar leaves 300 - 17 -
    // 12 = 271.
    const int width = r.right - r.left - GetSystemMetrics(SM_CXVSCROLL) - kListTextMargin;
    HDC dc = GetDC(list);
    // A fresh DC does not carry the list's font, so it is selected first; widths measured in
    // another font would not match the rows as drawn. The old font goes back before the DC is
    // released.
    HGDIOBJ font = (HGDIOBJ)SendMessage(list, WM_GETFONT, 0, 0);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    // The rows of one file share its path: it is fitted once.
    std::string last, lastShown;
    for (const ImportSourceRow& row : gImportSources) {
        // Compares with the previous row only, which is enough when rows of one file stand
        // together. The test for an empty result makes the first row be fitted even if its path is
        // empty.
        if (shown.empty() || row.path != last) {
            last = row.path;
            lastShown = FitPathToWidth(dc, row.path, width);
        }
        shown.push_back(lastShown);
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return shown;
}

// Refills the four source lists from gImportSources after rows were added, renamed, deleted or
// cleared, then restores the selection from gImportSourceRow, as emptying a list box loses it.
void FillSourceLists(HWND dlg)
{
    // Each list takes its lines in one step and is shown once: a WAD of
    // tens of thousands of lumps is listed in time linear in their number.
    std::vector<std::string> columns[4];
    for (std::vector<std::string>& lines : columns)
        lines.reserve(gImportSources.size());
    columns[0] = ShownSourcePaths(GetDlgItem(dlg, ID_PATHS));
    for (const ImportSourceRow& r : gImportSources) {
        columns[1].push_back(r.name);
        // Left-aligned in five places behind a blank, so index 7 becomes " 7    ".
        columns[2].push_back(FormatText(" %-5d", (int)r.index));
        columns[3].push_back(r.type);
    }
    for (int id = ID_PATHS; id <= ID_TYPES; id++) {
        SendDlgItemMessage(dlg, id, LB_RESETCONTENT, 0, 0);
        // The column is found by the distance from the first id: ID_INDEXES - ID_PATHS is 1218 -
        // 1216 = 2. The order of the columns and of the ids must agree.
        AddListBoxStrings(GetDlgItem(dlg, id), columns[id - ID_PATHS]);
    }
    if (gImportSourceRow >= 0 && gImportSourceRow < (int32_t)gImportSources.size()) {
        SelectSourceRow(dlg, gImportSourceRow);
    } else {
        // No source row is left (Clear): nothing of the last one stays shown.
        SetDlgItemText(dlg, ID_CURRENT, "");
        if (gPreviewMode == 2)
            RefreshPreview(dlg, 2);
    }
    ShowImportCounts(dlg);
}

// Shows gTargetRows, which must already be current. A negative select leaves no row selected and
// empties the name box; a select past the end puts "none" there.
void FillTargetList(HWND dlg, int32_t select)
{
    SendDlgItemMessage(dlg, ID_TARGET, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : gTargetRows)
        SendDlgItemMessage(dlg, ID_TARGET, LB_ADDSTRING, 0, (LPARAM)name.c_str());
    SetDlgItemText(dlg, ID_TARGET_PATH, gImportTarget.path.empty() ? kNoTarget : gImportTarget.path.c_str());
    // After deleting row 4 of five rows, four are left and select is still 4, so this branch is
    // taken. Deleting an earlier row selects the one that moved up into its place.
    if (select >= (int32_t)gTargetRows.size()) {
        // The row deleted was the last: nothing there any more.
        SetDlgItemText(dlg, ID_TARGET_NAME, "none");
    } else if (select >= 0) {
        SendDlgItemMessage(dlg, ID_TARGET, LB_SETCURSEL, (WPARAM)select, 0);
        SetDlgItemText(dlg, ID_TARGET_NAME, gTargetRows[select].c_str());
    } else {
        SetDlgItemText(dlg, ID_TARGET_NAME, "");
    }
    ShowImportCounts(dlg);
}

// The rows shown, rebuilt from the directory in memory.
void RebuildTargetRows()
{
    RenumberTargetRows();
    gTargetRows.clear();
    for (int32_t i = 0; i < (int32_t)gImportTargetList.size();) {
        // Stays 1 for an entry that is not the start of a level. If the count becomes 11 at index
        // 0, the next row comes from entry 11. It must be at least 1, or the loop would not
        // advance.
        int count = 1;
        TargetLevelCount(i, &count);
        const char* n = gImportTargetList[i].name;
        // A WAD directory name fills up to 8 bytes and has no terminating zero when it uses them
        // all, so the length is bounded.
        gTargetRows.push_back(std::string(n, strnlen(n, 8)));
        i += count;
    }
}

void ShowOptionStatics(HWND dlg)
{
    SetDlgItemText(dlg, ID_MUSIC_EXT, ImportMusicExtension());
    SetDlgItemText(dlg, ID_SOUND_EXT, ImportSoundExtension());
    SetDlgItemText(dlg, ID_TRANSPARENT, FormatText("%hd", (short)gDisplayConfig.transparentIndex).c_str());
}

void InitImport(HWND dlg)
{
    CenterDialog(dlg, 0);
    CheckDlgButton(dlg, ID_PREVIEW_BOX, gImportPreview);
    CheckDlgButton(dlg, ID_SORT, gImportSortTextures);
    CheckDlgButton(dlg, ID_DUPS, gImportAllowDuplicates);
    CheckRadioButton(dlg, ID_PWAD, ID_IWAD, gImportHeaderType[0] == 'I' ? ID_IWAD : ID_PWAD);
    // Button 7 is the fallback: it stays chosen when the stored kind matches no entry of
    // kPictureKinds.
    int kind = 7;
    for (int i = 0; i < 8; i++)
        if (kPictureKinds[i] == gImportPictureKind)
            kind = i;
    CheckRadioButton(dlg, ID_KIND_FIRST, ID_KIND_FIRST + 7, ID_KIND_FIRST + kind);
    snprintf(gSourceDir, sizeof gSourceDir, "%s", gProject.pwadDir);
    gTyping = 0;
    // Must come before FillSourceLists, which raises the mode to 2 again when a source row is
    // still selected from before.
    gPreviewMode = 0;
    gTargetRows.clear();
    // The counters start at 0 for each run of the dialog, so that Exit asks about this run's work
    // and not about an earlier one's.
    gImportTarget.filesAdded = 0;
    gImportTarget.changes = 0;
    ShowOptionStatics(dlg);
    FillSourceLists(dlg);
    FillTargetList(dlg, -1);
}

void AddFiles(HWND dlg)
{
    // Static because 128000 bytes are a lot for the stack; it has to hold a folder and a long list
    // of chosen names.
    static char buffer[128000];
    // Two zeros make an empty list of names. The buffer is static and would otherwise still hold
    // the previous choice.
    buffer[0] = 0;
    buffer[1] = 0;
    uint32_t filterIndex = 1;
    if (!OpenSourceFileDialog(dlg, "File/Lump To Insert into PWAD", buffer, 127999, 1701, gSourceDir, &filterIndex))
        return;
    AddChosenFiles(dlg, buffer);
}

void RenameSource(HWND dlg)
{
    if (gImportSourceRow < 0 || gImportSourceRow >= (int32_t)gImportSources.size())
        return;
    // Eight characters and the terminating zero; InputText gets the same limit of 8.
    char name[9] = "";
    snprintf(name, sizeof name, "%s", gImportSources[gImportSourceRow].name);
    std::string prompt = FormatText("Rename %s", name);
    // A reserved name is refused before anything is asked.
    if (IsLevelLumpName(name) > 0 && !LumpNameBegins(name, "GL_")) {
        // Passes the unchanged name just to have RenameImportRow refuse it with its message. The
        // lists are not refilled, as no row has changed.
        RenameImportRow(dlg, name);
        return;
    }
    if (!InputText(dlg, prompt.c_str(), 8, "New Lump Name", name, 1, 0))
        return;
    // The lists are filled again only when the rename went through; a refused name leaves them as
    // they are.
    if (RenameImportRow(dlg, name))
        FillSourceLists(dlg);
}

// ---- the target ----

int NeedTarget(HWND dlg)
{
    // The target must be open and still have entries. After Clear its list is empty, so the edit
    // commands end here until a target with entries is loaded.
    if (gImportTarget.stream && !gImportTargetList.empty())
        return 1;
    MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "No Target File", "Please Select a Target PWAD", "with entries",
                  (const char*)nullptr);
    return 0;
}

// The selected target row with its entry's index; -1 after the message.
int32_t SelectedEntry(HWND dlg, const char* what, int capitals, int* format, int* count)
{
    // Starts from the list row and ends at an index into gImportTargetList. The two differ by the
    // levels above: if row 0 is a level of 11 entries, row 1 is entry 11. The row goes along with
    // the name because names may repeat when duplicates are allowed.
    int32_t row = SelectedTargetRow(dlg);
    int32_t at = row < 0 ? -1 : FindTargetEntry(TargetRowName(row).c_str(), (uint32_t)row, format, count);
    if (at < 0)
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Lump Name not Found", what, "",
                      "Place our cursor on a name on the right side",
                      capitals ? "and Left Mouse Click on the name" : "and left mouse click on the name",
                      (const char*)nullptr);
    return at;
}

// Callers pair this with a count of 1: such a name standing alone as a row is a level part found
// outside a level. Names beginning with "GL_" are exempt.
int IsLevelLumpOnly(const char* name) { return IsLevelLumpName(name) > 0 && !LumpNameBegins(name, "GL_"); }

// The common end of a change to the target directory. The rows are rebuilt before the list is
// filled, since select counts in the new rows. MoveTarget does these steps itself, because it can
// only work out its new row after the rebuild.
void Changed(HWND dlg, int32_t select)
{
    gImportTarget.changes++;
    RebuildTargetRows();
    FillTargetList(dlg, select);
    RefreshPreview(dlg, 1);
}

void OpenTarget(HWND dlg)
{
    static char path[260];
    // An open target proposes its own path. Otherwise the static buffer still holds the last path
    // chosen, and the current level's file is proposed only while that buffer is empty.
    if (!gImportTarget.path.empty())
        snprintf(path, sizeof path, "%s", gImportTarget.path.c_str());
    // The first time, the current level's file is proposed (never the
    // main game file).
    else if (!path[0] && gCurrentFile.name && !SameFile(gCurrentFile.name, gMainIwadPath))
        snprintf(path, sizeof path, "%s", gCurrentFile.name);
    if (!OpenTargetWadDialog(dlg, "Target PWAD to receive File Lumps", path, 259, 1712, gProject.pwadDir) || !path[0])
        return;
    // Fills gTargetRows through the pointer. The old selection means nothing in the new directory,
    // so the list is then shown with no row selected.
    OpenImportTarget(dlg, path, &gTargetRows);
    FillTargetList(dlg, -1);
    RefreshPreview(dlg, 1);
}

void RenameTarget(HWND dlg)
{
    if (!NeedTarget(dlg))
        return;
    int count = 1;
    int32_t at = SelectedEntry(dlg, "Please select a lump to Rename", 0, nullptr, &count);
    if (at < 0)
        return;
    int32_t row = SelectedTargetRow(dlg);
    std::string old = TargetRowName(row);
    // A count above 1 means the row stands for a whole level, and the name being changed is that
    // of its marker.
    const bool marker = count > 1;
    // This message does not end the command: the user can still give the entry another name.
    // Delete, Insert and Move return after the corresponding message.
    if (!marker && IsLevelLumpOnly(old.c_str()))
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Reserved Name",
                      "Level content names are reserved and only show if is no level",
                      "data was found. Something is wrong with this file.", "", old.c_str(), (const char*)nullptr);
    std::string prompt = FormatText("Rename %s", old.c_str());
    // Asks again after each refusal, starting from the old name each time. The loop ends on
    // Cancel, an empty name, the unchanged name, or a name that passes the checks.
    for (;;) {
        char name[9] = "";
        snprintf(name, sizeof name, "%s", old.c_str());
        if (!InputText(dlg, prompt.c_str(), 8, "New Lump Name", name, 1, 0) || !name[0] ||
            LumpNamesEqual(name, old.c_str()))
            return;
        // Resets the title left by the previous round. The checks below may replace it with the
        // reason for a refusal, which the next input box then shows.
        prompt = FormatText("Rename %s", old.c_str());
        // Wider than IsLevelLumpOnly: any nonzero result refuses the new name, and there is no
        // exemption for "GL_". Level markers skip this check.
        if (!marker && IsLevelLumpName(name) != 0) {
            MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Reserved Name",
                          "This name is reserved for level components", "", name, "", "Please choose another name.",
                          (const char*)nullptr);
            continue;
        }
        // More than 12 entries is taken as a level with GL nodes. Its GL marker is "GL_" and the
        // level name in an 8 character field, so 3 + 5 = 8 leaves five: MAP01 gives GL_MAP01.
        if (marker && count > 12 && strlen(name) > 5) {
            prompt = FormatText("! %s is a GL enabled level !", old.c_str());
            MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "GL Level", prompt.c_str(), "",
                          "maximum level name length is 5", (const char*)nullptr);
            continue;
        }
        // A level's name must be unique even when duplicates are allowed for other lumps.
        // TARGET_ROW_NONE makes this a search by name without a particular row.
        if ((!gImportAllowDuplicates || marker) && FindTargetEntry(name, TARGET_ROW_NONE, nullptr, nullptr) >= 0) {
            prompt = FormatText("New lump name %s is already in use!", name);
            MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Lump Name in Use", prompt.c_str(), (const char*)nullptr);
            continue;
        }
        if (RenameTargetEntry(dlg, old.c_str(), (uint32_t)row, name))
            Changed(dlg, row);
        return;
    }
}

void DeleteTarget(HWND dlg)
{
    if (!NeedTarget(dlg))
        return;
    int count = 1;
    int32_t at = SelectedEntry(dlg, "Please select a lump to Delete", 0, nullptr, &count);
    if (at < 0)
        return;
    int32_t row = SelectedTargetRow(dlg);
    std::string name = TargetRowName(row);
    if (count == 1 && IsLevelLumpOnly(name.c_str())) {
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Reserved Name",
                      "Level content names are reserved and only show if is no level",
                      "name was found. Something is wrong with this file.", "", name.c_str(), (const char*)nullptr);
        return;
    }
    // The same row number is passed on, so the selection lands on the row that followed the
    // deleted one.
    if (DeleteTargetEntries(name.c_str(), (uint32_t)row))
        Changed(dlg, row);
}

void InsertTarget(HWND dlg)
{
    if (!NeedTarget(dlg))
        return;
    int count = 1;
    int32_t at = SelectedEntry(dlg, "Please select a Lump to Insert after", 0, nullptr, &count);
    if (at < 0)
        return;
    int32_t row = SelectedTargetRow(dlg);
    std::string selected = TargetRowName(row);
    if (count == 1 && IsLevelLumpOnly(selected.c_str())) {
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Reserved Name", "You can't insert after a reserved name", "",
                      selected.c_str(), (const char*)nullptr);
        return;
    }
    char name[9] = "";
    // The preset place is after the selected row; 0 means before it.
    uint16_t where = 1;
    if (!AskLumpInsertOption(dlg, "Insert", name, &where) || !name[0])
        return;
    if (IsLevelLumpName(name) != 0) {
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Reserved Name", "You can't insert a reserved name", "", name,
                      (const char*)nullptr);
        return;
    }
    if (!gImportAllowDuplicates && FindTargetEntry(name, TARGET_ROW_NONE, nullptr, nullptr) >= 0) {
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Duplicate Name", "Name already exists", "", name,
                      (const char*)nullptr);
        return;
    }
    // The new entry is selected: inserted after row 4 it is row 5, inserted before row 4 it takes
    // number 4 itself.
    if (InsertEmptyTargetEntry(selected.c_str(), (uint32_t)row, name, where) >= 0)
        Changed(dlg, row + (where ? 1 : 0));
}

// Move (ask), Up (the row before) or Dn (the row after).
void MoveTarget(HWND dlg, int id)
{
    if (!NeedTarget(dlg))
        return;
    int count = 1;
    int32_t at = SelectedEntry(dlg, "Please select a lump to Move", 1, nullptr, &count);
    if (at < 0)
        return;
    int32_t row = SelectedTargetRow(dlg);
    std::string moving = TargetRowName(row);
    if (count == 1 && IsLevelLumpOnly(moving.c_str())) {
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Reserved Name", "This name is reserved and can't be moved",
                      "", moving.c_str(), "", "Something is wrong with this file?", (const char*)nullptr);
        return;
    }
    std::string target;
    uint32_t targetRow = TARGET_ROW_NONE;
    uint16_t after = 0;
    if (id == ID_T_MOVE) {
        char name[9] = "";
        // The user names a target here but no row, so targetRow stays TARGET_ROW_NONE and the name
        // alone decides.
        if (!AskLumpMoveOption(dlg, FormatText("Move %s", moving.c_str()).c_str(), name, &after) || !name[0])
            return;
        if (FindTargetEntry(name, TARGET_ROW_NONE, nullptr, nullptr) < 0) {
            MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Lump Name not Found", "Target Lump name not found", "",
                          name, (const char*)nullptr);
            return;
        }
        if (LumpNamesEqual(name, moving.c_str())) {
            MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Duplicate Name",
                          "Source and Target locations are the same", "", name, (const char*)nullptr);
            return;
        }
        target = name;
    } else {
        // Row 3 moved down goes after row 4, row 3 moved up goes before row 2. At either end of
        // the list there is no neighbour and the command ends without a message. Since rows are
        // whole levels, a step passes a complete level.
        int32_t other = row + (id == ID_T_UP ? -1 : 1);
        if (other < 0 || other >= (int32_t)gTargetRows.size())
            return;
        target = TargetRowName(other);
        targetRow = (uint32_t)other;
        after = id == ID_T_DOWN;
    }
    int targetCount = 1;
    FindTargetEntry(target.c_str(), targetRow, nullptr, &targetCount);
    if (targetCount == 1 && IsLevelLumpOnly(target.c_str())) {
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Reserved Name", "Reserved name you can't move in front of",
                      "", target.c_str(), "", "Something is wrong with the Target File?", (const char*)nullptr);
        return;
    }
    if (!MoveTargetEntry(dlg, target.c_str(), targetRow, moving.c_str(), (uint32_t)row, after))
        return;
    // Must follow the move and precede the search below, which looks for the entry at its new
    // place.
    RebuildTargetRows();
    // Up and Dn shift by exactly one row. After Move the distance is unknown, so the first row
    // with the moved name is selected; if none matches, the old row number is kept.
    int32_t now = id == ID_T_UP ? row - 1 : id == ID_T_DOWN ? row + 1 : row;
    if (id == ID_T_MOVE)
        for (int32_t i = 0; i < (int32_t)gTargetRows.size(); i++)
            if (gTargetRows[i] == moving) {
                now = i;
                break;
            }
    gImportTarget.changes++;
    FillTargetList(dlg, now);
    RefreshPreview(dlg, 1);
}

void ClearTarget(HWND dlg)
{
    if (!NeedTarget(dlg))
        return;
    if (!ConfirmYesNo(dlg, "This will erase ALL the entries\n\nAre you sure you want to continue?"))
        return;
    // Empties the directory in memory; Changed then counts it, so that Exit asks before the dialog
    // closes.
    gImportTargetList.clear();
    Changed(dlg, -1);
}

void VerifyPnames(HWND dlg)
{
    if (!NeedTarget(dlg))
        return;
    // The main game file is proposed the first time; later the file last chosen here is still in
    // the buffer.
    if (!gImportVerifyMainWad[0])
        snprintf(gImportVerifyMainWad, sizeof gImportVerifyMainWad, "%s", gMainIwadPath);
    if (!OpenInputFileDialog(dlg, "IWAD or PWAD with graphics", gImportVerifyMainWad, 260, 1712, gProject.pwadDir))
        return;
    VerifyImportPnames(dlg, gImportVerifyMainWad);
    // The directory is read again after the check, and row numbers from before it may no longer
    // fit, so no row is selected.
    ReloadImportTarget(dlg, &gTargetRows);
    FillTargetList(dlg, -1);
}

void Save(HWND dlg)
{
    // Row and name are fetched before SaveImport because the reload after it rebuilds the rows.
    // Having no selection is allowed and is passed on as TARGET_ROW_NONE.
    int32_t row = SelectedTargetRow(dlg);
    std::string name = TargetRowName(row);
    if (!SaveImport(dlg, name.c_str(), row < 0 ? TARGET_ROW_NONE : (uint32_t)row))
        return;
    ReloadImportTarget(dlg, &gTargetRows);
    FillTargetList(dlg, -1);
    RefreshPreview(dlg, 1);
}

void Options(HWND dlg)
{
    if (EditLumpConversionOptions(dlg, LUMP_OPTIONS_IMPORT))
        ShowOptionStatics(dlg);
}

int Exit(HWND dlg)
{
    // Comes before the questions, so sounds stop even if the user then chooses to stay.
    StopAllSounds();
    if (gImportTarget.changes &&
        !ConfirmYesNo(dlg, "You have made directory changes that were not saved.\n\nDo you still want to Exit?\n\nTo "
                           "save Reply N and then use the Target Save button"))
        return 0;
    // Asked only without directory changes, so at most one of the two questions appears. Added
    // files no longer matter once the source list has been emptied.
    if (!gImportTarget.changes && gImportTarget.filesAdded && !gImportSources.empty() &&
        !ConfirmYesNo(dlg, "You have added files that were not saved.\n\nDo you still want to Exit?\n\nTo save Reply N "
                           "and then use the Target Save button"))
        return 0;
    CloseImportTarget();
    CloseMergeLog();
    RestoreDisplayColorTables();
    DestroyWindowIfOpen(&gPreviewEdit);
    gTargetRows.clear();
    EndDialog(dlg, 1);
    return 1;
}

// ---- the preview ----

// Whether size bytes at offset lie inside the open file.
bool LiesInFile(FILE* stream, int32_t offset, int32_t size)
{
    const int32_t fileSize = GetStreamSize(stream, 1);
    // The sum is made in 64 bits: offset 2147483600 with size 100 would overflow 32 bits and could
    // seem to lie inside. A negative offset, size or file size fails as well.
    return offset >= 0 && size >= 0 && fileSize >= 0 && (int64_t)offset + size <= fileSize;
}

// Shows one lump by its kind. Both callers have checked that the bytes lie in the file and hold
// the stream open until this returns. This runs on every repaint with the preview on, so the sound
// cases stop what is playing before they start again.
void DrawKind(HWND window, HDC dc, FILE* stream, const char* path, int32_t kind, int32_t offset, int32_t size,
              const char* name, int32_t index, bool target)
{
    // A sound or song of the selection plays by itself.
    AutoPlayScope autoPlay;
    // A JPEG source file shows as text or hex, as any other data.
    if (kind == LUMP_KIND_JPEG && target) {
        ShowJpgIcon(window);
        return;
    }
    switch (kind) {
    case LUMP_KIND_LEVEL:
        if (stream)
            DrawWadFileLevelPreview(window, dc, stream, name, index);
        break;
    case LUMP_KIND_FLAT:
    case LUMP_KIND_SCREEN:
    case LUMP_KIND_SHORT_SCREEN:
    case LUMP_KIND_RAW_SIZED: DrawRawFromFile(window, dc, 1, stream, path, offset, size, 1, kind); break;
    case LUMP_KIND_PIC:
    case LUMP_KIND_SPRITE:
    case LUMP_KIND_PROJ:
    case LUMP_KIND_WEAPON: DrawPatchFromFile(window, dc, 1, stream, path, offset, size); break;
    case LUMP_KIND_IMGZ: DrawImgzFromFile(window, dc, 1, stream, path, offset, size); break;
    case LUMP_KIND_PNG: DrawPngFromFile(window, dc, 1, stream, path, offset, size); break;
    case LUMP_KIND_DOOMSOUND:
        StopAllSounds();
        PlayDoomSoundLump(window, stream, offset, size, 1);
        break;
    case LUMP_KIND_WAVE:
        StopAllSounds();
        PlayWavLump(window, stream, nullptr, offset, size, 1);
        break;
    case LUMP_KIND_MUS:
        ShowMusicIcon(window);
        StopAllSounds();
        PlayMusLump(window, stream, offset, size);
        break;
    case LUMP_KIND_MIDI:
        ShowMusicIcon(window);
        StopAllSounds();
        PlayMidiLump(window, stream, nullptr, offset, size);
        break;
    case LUMP_KIND_PCX:
    case LUMP_KIND_BMP: {
        // Picture files are shown for source rows only.
        if (target || !path)
            break;
        int fileKind = kind == LUMP_KIND_PCX ? IMAGE_FILE_PCX : IMAGE_FILE_BMP;
        BITMAPINFOHEADER header{};
        // Reads the picture once for its header, which supplies the size shown below, and frees
        // the image at once; DrawImageInWindow then loads it from the path itself.
        bool read = readimage(window, fileKind, 0, 1, path, 0, &header, nullptr, nullptr, nullptr) != nullptr;
        FreeLoadedImage();
        if (read && DrawImageInWindow(window, 4 | 0x10, path, fileKind, 0, 0)) {
            RECT r;
            GetClientRect(window, &r);
            // The absolute value is needed because a BMP stored top-down has a negative height.
            DrawTextBox(dc, r.right / 2 - 30, r.bottom - 20, 15, "%4d x %-4d (%hd)", (int)header.biWidth,
                        (int)std::abs(header.biHeight), (short)gDisplayConfig.transparentIndex);
        }
        break;
    }
    case LUMP_KIND_FLAC: ShowFlacIcon(window); break;
    case LUMP_KIND_FONT: ShowFontIcon(window); break;
    case LUMP_KIND_OGG: ShowOggIcon(window); break;
    case LUMP_KIND_WAD: break;
    default:
        // Takes kinds without a viewer, including 0 for an unrecognised lump and JPEG source
        // files. An empty lump shows nothing.
        if (size > 0)
            ShowLumpAsText(window, dc, &gPreviewEdit, 0, 0, 0, path, offset, size);
        break;
    }
}

void PaintImportPreview(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, gDialogFillBrush);
    // A text preview is a child window that would cover whatever is painted next, so it goes
    // before the new selection is drawn.
    DestroyWindowIfOpen(&gPreviewEdit);
    HWND dlg = GetParent(window);
    std::string caption;
    if (gPreviewMode == 1 && gImportTarget.stream) {
        int32_t row = SelectedTargetRow(dlg);
        int count = 1;
        // Looked up on each paint, because rows and entries are numbered differently and edits
        // renumber them.
        int32_t at = row < 0 ? -1 : FindTargetEntry(TargetRowName(row).c_str(), (uint32_t)row, nullptr, &count);
        if (at >= 0) {
            const ImportTargetEntry& e = gImportTargetList[at];
            std::string name = TargetRowName(row);
            char extension[5] = "LMP";
            int32_t kind = 0;
            // A level is known by its count and is not passed to DetectLumpKind, which looks at
            // the bytes of a single entry. Example: a count of 11 gives LVL, 13 gives LGL.
            if (count > 1) {
                kind = LUMP_KIND_LEVEL;
                snprintf(extension, sizeof extension, "%s", count > 12 ? "LGL" : "LVL");
            }
            // The target's own entries were checked when it was read; the
            // file may have changed since.
            const bool inside =
                e.sourceRow < 0 && e.fileEntry >= 0 && LiesInFile(gImportTarget.stream, (int32_t)e.offset, e.size);
            if (inside && count == 1)
                DetectLumpKind(gImportTarget.stream, (int32_t)e.offset, e.size, extension, &kind, nullptr, nullptr,
                               nullptr, LUMP_READ_QUIET);
            // Only an entry that came from the target file has bytes there to show. One added
            // since, by import or Insert, gets a caption and no picture.
            if (e.sourceRow < 0 && e.fileEntry >= 0) {
                caption = FormatText("%d %s %s (%d,%d)", (int)e.fileEntry, name.c_str(), extension, (int)e.offset,
                                     (int)e.size);
                if (gImportPreview && inside)
                    DrawKind(window, dc, gImportTarget.stream, gImportTarget.path.c_str(), kind, (int32_t)e.offset,
                             e.size, name.c_str(), e.fileEntry, true);
            } else {
                caption = FormatText("inserted %s %s (%d,%d)", name.c_str(), extension, (int)e.offset, (int)e.size);
            }
        }
    } else if (gPreviewMode == 2 && gImportSourceRow >= 0 && gImportSourceRow < (int32_t)gImportSources.size()) {
        const ImportSourceRow& s = gImportSources[gImportSourceRow];
        FILE* stream = fopen(s.path.c_str(), "rb");
        if (stream) {
            char extension[5] = "LMP";
            int32_t kind = 0;
            // The file as it is now: a loose file is the lump whole, a WAD's
            // entry comes from its directory read again; what no longer lies
            // in the file is named, not shown.
            int32_t offset = 0, size = GetStreamSize(stream, 1);
            int format = 0, count = 1;
            bool inside = size >= 0;
            if (strcmp(s.type, "WAD") == 0) {
                SourceLump lump{};
                // Name and index are searched in the directory as it is now, so a WAD changed
                // since it was added shows its present data. If the lump is gone, the caption
                // falls back to the stored offset and size and nothing is drawn.
                inside = FindLumpInSourceWad(stream, &lump, &format, &count, s.name, nullptr, s.index);
                offset = inside ? lump.offset : s.offset;
                size = inside ? lump.size : s.size;
            }
            // Stays 0 for a loose file, so only a WAD's entry can be shown as a level.
            if (format) {
                kind = LUMP_KIND_LEVEL;
                snprintf(extension, sizeof extension, "%s", count > 12 ? "LGL" : "LVL");
            } else if (inside) {
                DetectLumpKind(stream, offset, size, extension, &kind, nullptr, nullptr, nullptr, LUMP_READ_QUIET);
            }
            caption = FormatText("%s %s ( %d,%d )", s.name, extension, (int)offset, (int)size);
            if (gImportPreview && inside)
                DrawKind(window, dc, stream, s.path.c_str(), kind, offset, size, s.name, s.index, false);
            fclose(stream);
        }
    }
    EndPaint(window, &ps);
    // Set on every paint, also when empty, so that the caption of an earlier selection does not
    // remain.
    SetDlgItemText(dlg, ID_CAPTION, caption.c_str());
}

void EnsureImportClass()
{
    WNDCLASS existing;
    // The class stays registered after the dialog closes, and registering the same name again
    // would fail, so a second run stops here.
    if (GetClassInfo(GetProgramInstance(), "LumpImportClass", &existing))
        return;
    WNDCLASS wc;
    wc.lpfnWndProc = LumpImportClassProc;
    wc.hInstance = GetProgramInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "LumpImportClass";
    RegisterClass(&wc);
}

// Turns a key pressed in a list into the id of the matching button, 0 for none. Only the target
// and name lists have keys. Shift is read as the sign of GetKeyState: negative means held down.
int KeyCommand(HWND dlg, HWND list, int key)
{
    if (list == GetDlgItem(dlg, ID_TARGET))
        return key == VK_BACK        ? (GetKeyState(VK_SHIFT) < 0 ? ID_T_MOVE : ID_T_RENAME)
               : key == VK_INSERT    ? ID_T_INSERT
               : key == VK_DELETE    ? ID_T_DELETE
               : key == VK_OEM_PLUS  ? ID_T_DOWN
               : key == VK_OEM_MINUS ? ID_T_UP
                                     : 0;
    if (list == GetDlgItem(dlg, ID_NAMES))
        return key == VK_BACK ? ID_RENAME : key == VK_DELETE ? ID_DELETE : 0;
    return 0;
}

}  // namespace

void AddChosenFiles(HWND dlg, const char* chosen)
{
    OpenMergeLog(dlg);
    // The chosen text is either one path or a folder followed by names, closed by an empty string.
    // "/w", "a.lmp", "b.wav" adds /w/a.lmp and /w/b.wav. A single path also needs the second zero
    // after it, as this looks one string further.
    const char* next = chosen + strlen(chosen) + 1;
    if (*next) {
        std::string folder = chosen;
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        snprintf(gSourceDir, sizeof gSourceDir, "%s", folder.c_str());
        for (; *next; next += strlen(next) + 1) {
            // The first file that fails ends the run; those before it stay in the list and in the
            // count that Exit looks at.
            if (!AddImportFile(dlg, (folder + next).c_str()))
                break;
            gImportTarget.filesAdded++;
        }
    } else if (AddImportFile(dlg, chosen)) {
        gImportTarget.filesAdded++;
    }
    // The log was opened before the first file, so messages of the whole run are collected; it is
    // shown only if something was written.
    int written = gMergeLogCount > 0;
    if (written)
        ShowMergeLog(dlg, "Merge/Import Log");
    else
        CloseMergeLog();
    EnterProgramDir();
    FillSourceLists(dlg);
}

LRESULT LumpImportClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PaintImportPreview(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

intptr_t LumpImportDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: InitImport(dlg); return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_SETCURSOR:
        // A right button press in the target or name list renames its row.
        if (HIWORD(lParam) == WM_RBUTTONDOWN) {
            HWND list = (HWND)wParam;
            int command = list == GetDlgItem(dlg, ID_TARGET)  ? ID_T_RENAME
                          : list == GetDlgItem(dlg, ID_NAMES) ? ID_RENAME
                                                              : 0;
            if (command)
                PostMessage(dlg, WM_COMMAND, (WPARAM)command, 0);
        }
        return 0;
    case WM_VKEYTOITEM: {
        int command = KeyCommand(dlg, (HWND)lParam, LOWORD(wParam));
        if (command)
            PostMessage(dlg, WM_COMMAND, (WPARAM)command, 0);
        // -1 tells the list box to carry on with its default action for the key, so arrows and
        // letters still move the selection. The command was posted and runs afterwards.
        return -1;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case ID_PATHS:
        case ID_NAMES:
        case ID_INDEXES:
        case ID_TYPES:
            if (code == LBN_SELCHANGE)
                SelectSourceRow(dlg, (int32_t)SendDlgItemMessage(dlg, id, LB_GETCURSEL, 0, 0));
            else if (code == LBN_DBLCLK && id == ID_NAMES)
                PostMessage(dlg, WM_COMMAND, ID_DELETE, 0);
            return 1;
        case ID_TARGET:
            if (code == LBN_SELCHANGE) {
                int32_t row = SelectedTargetRow(dlg);
                SetDlgItemText(dlg, ID_TARGET_NAME, TargetRowName(row).c_str());
                RefreshPreview(dlg, 1);
            } else if (code == LBN_DBLCLK) {
                PostMessage(dlg, WM_COMMAND, ID_T_DELETE, 0);
            }
            return 1;
        case ID_SOURCE_NAME:
        case ID_TARGET_NAME: {
            if (code == EN_SETFOCUS)
                gTyping = 1;
            else if (code == EN_KILLFOCUS)
                gTyping = 0;
            else if (code == EN_CHANGE && gTyping) {
                bool target = id == ID_TARGET_NAME;
                int32_t index = -1;
                char buffer[9] = "", out[8] = {};
                if (SelectListBoxName(0, GetDlgItem(dlg, id), GetDlgItem(dlg, target ? ID_TARGET : ID_NAMES), nullptr,
                                      &index, buffer, out) != 0) {
                    if (target)
                        RefreshPreview(dlg, 1);
                    else
                        SelectSourceRow(dlg, index);
                }
            }
            return 1;
        }
        case ID_ADD: AddFiles(dlg); return 1;
        case ID_DELETE:
            DeleteImportRow();
            FillSourceLists(dlg);
            return 1;
        case ID_RENAME: RenameSource(dlg); return 1;
        case ID_CLEAR:
            ClearImportSources();
            FillSourceLists(dlg);
            return 1;
        case ID_OPEN: OpenTarget(dlg); return 1;
        case ID_OPTIONS: Options(dlg); return 1;
        case ID_T_RENAME: RenameTarget(dlg); return 1;
        case ID_T_DELETE: DeleteTarget(dlg); return 1;
        case ID_T_INSERT: InsertTarget(dlg); return 1;
        case ID_T_MOVE:
        case ID_T_UP:
        case ID_T_DOWN: MoveTarget(dlg, id); return 1;
        case ID_T_CLEAR: ClearTarget(dlg); return 1;
        case ID_T_VERIFY: VerifyPnames(dlg); return 1;
        case ID_PWAD:
        // Changes just the first letter, as the two header types PWAD and IWAD differ in no other.
        case ID_IWAD: gImportHeaderType[0] = id == ID_IWAD ? 'I' : 'P'; return 1;
        case ID_SORT: gImportSortTextures = IsDlgButtonChecked(dlg, id) == BST_CHECKED; return 1;
        case ID_DUPS: gImportAllowDuplicates = IsDlgButtonChecked(dlg, id) == BST_CHECKED; return 1;
        case ID_PREVIEW_BOX:
            gImportPreview = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
            // Repainting without the preview draws nothing but would not end a sound already
            // playing.
            if (!gImportPreview)
                StopAllSounds();
            RefreshPreview(dlg, gPreviewMode);
            return 1;
        case ID_SAVE: Save(dlg); return 1;
        case ID_HELP:
            if (gDialogHooks.showHelpTopic)
                gDialogHooks.showHelpTopic("Import Dialog Lump");
            return 1;
        // Id 2 is IDCANCEL in Win32, so the Escape key takes the same way as the button and gets
        // the same questions.
        case ID_EXIT: Exit(dlg); return 1;
        }
        // The eight kind buttons are handled by their distance from the first: 1069 - 1065 = 4
        // picks LUMP_KIND_FLAT. Buttons and table must stay in the same order.
        if (id >= ID_KIND_FIRST && id < ID_KIND_FIRST + 8) {
            gImportPictureKind = kPictureKinds[id - ID_KIND_FIRST];
            return 1;
        }
        break;
    }
    }
    return 0;
}

void RunLumpImportDialog(HWND owner)
{
    // The dialog contains a window of this class, so the class must exist before the dialog is
    // created.
    EnsureImportClass();
    DialogBoxParam(GetProgramInstance(), "LumpImport", owner, LumpImportDlgProc, 0);
    // Runs after Exit has already closed the target in the usual case, so closing twice must stay
    // harmless. It also covers a dialog that ended without passing through Exit.
    CloseImportTarget();
}
