// The list box control and the file dialogs, answered by script.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backend.h"
#include "platform/filedialog.h"
#include "platform/tests/core_fixture.h"

namespace fs = std::filesystem;

namespace {

// Drives a list box and the open and save dialogs with messages and scripted answers, then checks
// what they return, list and notify. The list tests build a one-control dialog whose procedure
// records each WM_COMMAND in a global, which set-up empties. The file dialogs run until they are
// closed, so a test queues its answers or keys before the call that opens one. Their fixture makes
// a small folder on disk for each test and owns the buffers that the dialog record points to.
std::vector<std::pair<int, int>> gNotes;  // (id, code)

intptr_t ListProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND)
        gNotes.push_back({LOWORD(wParam), HIWORD(wParam)});
    // TRUE for WM_INITDIALOG lets the dialog set its own first focus; a WM_COMMAND is recorded but
    // still reported as unhandled.
    return message == WM_INITDIALOG;
}

DialogTemplate ListTemplate(DWORD extra)
{
    DialogTemplate t;
    t.name = "Lists";
    t.caption = "Lists";
    t.cx = 200;
    t.cy = 200;
    DialogItem i;
    i.className = WC_LISTBOX;
    i.id = 300;
    // Without LBS_NOTIFY the list would send its parent no selection or double-click codes, and
    // gNotes could not show them.
    i.style = LBS_NOTIFY | WS_TABSTOP | extra;
    i.cx = 100;
    i.cy = 64;  // four rows
    t.items.push_back(i);
    return t;
}

class ListTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // gNotes is global and outlives a fixture, so notes of an earlier test would otherwise be
        // counted here.
        gNotes.clear();
    }
    HWND Make(DWORD extra)
    {
        // The template is a fixture member, so its address stays valid after this returns; a
        // second call in the same test overwrites it.
        tmpl = ListTemplate(extra);
        HWND dlg = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, ListProc, 0);
        // An ASSERT cannot be used in a function that returns a value, so a failed creation is
        // reported and the test runs on with null.
        EXPECT_NE(dlg, nullptr);
        return dlg;
    }
    DialogTemplate tmpl;
};

TEST_F(ListTest, ItemsDataAndSearch)
{
    HWND dlg = Make(LBS_SORT);
    HWND list = GetDlgItem(dlg, 300);
    // Sorted, these stand as BROWN1, SKY1, startan2, STARTAN3 at 0 to 3; the indexes below rest on
    // that order.
    for (const char* s : {"STARTAN3", "BROWN1", "startan2", "SKY1"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4);
    char buf[32];
    SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
    EXPECT_STREQ(buf, "BROWN1") << "sorted without regard to case";
    // A start of -1 searches from the first item, and even the exact search ignores case: STARTAN2
    // finds startan2.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("STARTAN2")), 2);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("start")), 2);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 2, reinterpret_cast<LPARAM>("start")), 3)
        << "searches after the start item";
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 3, reinterpret_cast<LPARAM>("start")), 2) << "and wraps";
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("NONE")), LB_ERR);
    SendMessage(list, LB_SETITEMDATA, 1, 77);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 77);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 3, 0), 3);
    // The result is the number of items left, 4 - 1 = 3. SKY1 goes, so the current STARTAN3 moves
    // from 3 to 2.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 1, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2) << "the current item moves with the deletion";
    EXPECT_TRUE(gNotes.empty()) << "messages from the program send no notifications";
    DestroyWindow(dlg);
}

// The backend's updates of one list: a desktop mirrors the whole list on each.
HWND gWatchedList = nullptr;
int gListUpdates = 0;
// The comparison adds 1 for the watched list and 0 for other windows, whose updates must not
// disturb the count.
void CountListUpdate(HWND hwnd) { gListUpdates += hwnd == gWatchedList; }

// Lines added in one step land as LB_ADDSTRING puts them one by one, the
// current item staying on its line, and the desktop is told once.
TEST_F(ListTest, LinesAddedInOneStepAsOneByOne)
{
    // Names that differ only in case, and a BROWN1 the list already holds, test that equal items
    // land in the same order both ways.
    const std::vector<std::string> lines = {"STARTAN3", "brown1", "BROWN1", "SKY1", "aqf001", "startan3"};
    for (DWORD style : {DWORD(0), LBS_SORT, DWORD(LBS_EXTENDEDSEL)}) {
        SCOPED_TRACE(style);
        HWND one = GetDlgItem(Make(style), 300), all = GetDlgItem(Make(style), 300);
        for (HWND list : {one, all}) {
            for (const char* s : {"SKY2", "BROWN1"})
                SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            // The caret is set as well as the selection, because a multiple-selection list refuses
            // LB_SETCURSEL.
            SendMessage(list, LB_SETCARETINDEX, 1, 0);
            SendMessage(list, LB_SETCURSEL, 1, 0);
        }
        for (const std::string& s : lines)
            SendMessage(one, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
        // A copy of the current backend with one entry replaced: everything but the control update
        // works as before.
        PlatformBackend counting = *GetPlatformBackend();
        counting.updateControl = CountListUpdate;
        const PlatformBackend* before = GetPlatformBackend();
        gWatchedList = all;
        gListUpdates = 0;
        SetPlatformBackend(&counting);
        // The result is the new item count: 2 already there and 6 added.
        EXPECT_EQ(AddListBoxStrings(all, lines), 8);
        // The old backend must be back before the loop body ends, since the installed one is a
        // local of it.
        SetPlatformBackend(before);
        EXPECT_EQ(gListUpdates, 1);
        std::vector<std::string> want, got;
        GetListBoxItems(one, &want, nullptr);
        GetListBoxItems(all, &got, nullptr);
        EXPECT_EQ(got, want);
        // The caret is compared because, unlike the current selection, it has a meaning in all
        // three styles.
        EXPECT_EQ(SendMessage(all, LB_GETCARETINDEX, 0, 0), SendMessage(one, LB_GETCARETINDEX, 0, 0));
    }
    EXPECT_EQ(AddListBoxStrings(nullptr, lines), LB_ERR);
}

TEST_F(ListTest, ClicksAndKeysSelectAndNotify)
{
    HWND dlg = Make(0);
    HWND list = GetDlgItem(dlg, 300);
    for (int i = 0; i < 10; i++)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
    ShowWindow(dlg, SW_SHOW);
    // Three pixels into the third row; with the list at its top that is item 2.
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2 * LISTBOX_ITEM_HEIGHT + 3));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    SendMessage(list, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 9);
    // Four rows fit, so with item 9 at the bottom the top one is 9 - 3 = 6.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 6) << "the chosen item is kept in view";
    SendMessage(list, WM_KEYDOWN, VK_END, 0);  // no change, no notification
    // Row 3 below top item 6 is item 9, already current, so the double click adds no
    // LBN_SELCHANGE.
    SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 3 * LISTBOX_ITEM_HEIGHT));
    std::vector<std::pair<int, int>> want{{300, LBN_SELCHANGE}, {300, LBN_SELCHANGE}, {300, LBN_DBLCLK}};
    std::vector<std::pair<int, int>> seen;
    // Other codes, such as those for focus, may arrive too and are left out of the comparison.
    for (auto n : gNotes)
        if (n.second == LBN_SELCHANGE || n.second == LBN_DBLCLK)
            seen.push_back(n);
    EXPECT_EQ(seen, want);
    DestroyWindow(dlg);
}

TEST_F(ListTest, MultipleSelection)
{
    HWND dlg = Make(LBS_EXTENDEDSEL);
    HWND list = GetDlgItem(dlg, 300);
    for (int i = 0; i < 5; i++)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    SendMessage(list, LB_SETSEL, 1, 1);
    SendMessage(list, LB_SETSEL, 1, 3);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 2);
    int items[4] = {};
    // wParam is the room in the array; the result is how many indexes were written, in rising
    // order.
    EXPECT_EQ(SendMessage(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], 3);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), LB_ERR);
    // Index -1 means every item, so this clears the whole selection.
    SendMessage(list, LB_SETSEL, 0, -1);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 0);
    DestroyWindow(dlg);
}

// ---- file dialogs ---------------------------------------------------------------------

class FileDialogTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The process id keeps test runs going on at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("voskmar-filedlg-" + std::to_string(getpid()));
        fs::create_directories(dir / "Maps");
        // Upper and lower case extensions test that the filter ignores case; notes.txt is there to
        // be filtered out.
        std::ofstream(dir / "DOOM2.PRJ") << "x";
        std::ofstream(dir / "heretic.prj") << "x";
        std::ofstream(dir / "notes.txt") << "x";
        std::ofstream(dir / "Maps" / "e1.wad") << "x";
    }
    void TearDown() override
    {
        // remove_all deletes links themselves, not their targets, so the link to /dev/null made by
        // one test leaves the device alone.
        fs::remove_all(dir);
        CoreTest::TearDown();
    }

    // Fills a record pointing at the fixture's own buffers, so it must not outlive the fixture.
    // The contents of file are left as they are, which lets a test put a proposed name there
    // first.
    OPENFILENAME Record(const char* title)
    {
        OPENFILENAME ofn;
        // Pairs of label and pattern, each ended by a null, with an empty string closing the list.
        ofn.lpstrFilter = "Projects (*.PRJ)\0*.prj\0All files (*.*)\0*.*\0\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrInitialDir = initial.c_str();
        ofn.lpstrTitle = title;
        ofn.lpstrDefExt = "prj";
        initial = dir.string();
        // Taken after the assignment, which may move the string's storage and so invalidate an
        // earlier pointer.
        ofn.lpstrInitialDir = initial.c_str();
        return ofn;
    }
    // The rows the "Game Project" dialog lists on opening (it is then cancelled).
    std::vector<std::string> ListedRows()
    {
        std::vector<std::string> items;
        // The script runs while the dialog is open, the only time its list can be read; items is
        // captured by reference and outlives the call below.
        HeadlessAnswerWith("Game Project", [&](HWND dlg) {
            GetListBoxItems(GetDlgItem(dlg, FILEDLG_LIST), &items, nullptr);
            HeadlessClickControl(dlg, IDCANCEL);
        });
        OPENFILENAME ofn = Record("Game Project");
        EXPECT_EQ(GetOpenFileName(&ofn), 0);
        return items;
    }

    fs::path dir;
    std::string initial;
    // Both ways: the proposed name going in, the full path coming out.
    char file[512] = "";
};

TEST_F(FileDialogTest, ListsFoldersAndFilteredFilesWithoutRegardToCase)
{
    std::vector<std::string> items = ListedRows();
    std::vector<std::string> want{"[..]", "[Maps]", "DOOM2.PRJ", "heretic.prj"};
    EXPECT_EQ(items, want);
}

// Only folders and regular files are listed (a link counts as what it
// points to): a FIFO or a device is never offered for opening.
TEST_F(FileDialogTest, ListsOnlyFoldersAndRegularFiles)
{
    ASSERT_EQ(mkfifo((dir / "pipe.prj").c_str(), 0600), 0);
    // The name fits the filter, so only the type of the link's target can keep it out of the list.
    fs::create_symlink("/dev/null", dir / "device.prj");
    fs::create_symlink(dir / "DOOM2.PRJ", dir / "linked.prj");
    fs::create_symlink(dir / "Maps", dir / "LinkedMaps");
    // gone.prj is never made, so this link leads to nothing that could be a folder or a regular
    // file.
    fs::create_symlink(dir / "gone.prj", dir / "dangling.prj");
    std::vector<std::string> items = ListedRows();
    std::vector<std::string> want{"[..]", "[LinkedMaps]", "[Maps]", "DOOM2.PRJ", "heretic.prj", "linked.prj"};
    EXPECT_EQ(items, want);
}

TEST_F(FileDialogTest, ScriptedNamesAreJoinedToTheFolderWithTheDefaultExtension)
{
    HeadlessAnswerFile("Game Project", "doom");
    OPENFILENAME ofn = Record("Game Project");
    ASSERT_EQ(GetSaveFileName(&ofn), 1);
    EXPECT_EQ(fs::path(file), dir / "doom.prj");
    // nFileOffset is where the name starts in the full path, nFileExtension the place just after
    // its dot.
    EXPECT_STREQ(file + ofn.nFileOffset, "doom.prj");
    EXPECT_STREQ(file + ofn.nFileExtension, "prj");

    // A null answer cancels the dialog, which then returns 0.
    HeadlessAnswerFile("Game Project", nullptr);
    EXPECT_EQ(GetOpenFileName(&ofn), 0);
}

// The dialog opens with the keys in the name, the proposed name selected:
// a name typed at once replaces it.
TEST_F(FileDialogTest, TypedNameReplacesTheProposedOne)
{
    snprintf(file, sizeof file, "heretic.prj");
    // Keys are queued before the dialog exists. Were the proposed name not selected, they would
    // mix with heretic.prj and give another path.
    HeadlessType("DOOM2.PRJ");
    HeadlessKey(VK_RETURN);
    OPENFILENAME ofn = Record("Open Project");
    ASSERT_EQ(GetOpenFileName(&ofn), 1);
    EXPECT_EQ(fs::path(file), dir / "DOOM2.PRJ");
}

TEST_F(FileDialogTest, MissingFilesAreRefusedWhenTheyMustExist)
{
    // The first name is refused with a message; the second is taken.
    HeadlessAnswerWith("Open WAD", [](HWND dlg) {
        HeadlessSetEditText(dlg, FILEDLG_NAME, "nothere.prj");
        HeadlessClickControl(dlg, IDOK);
        HeadlessSetEditText(dlg, FILEDLG_NAME, "heretic.prj");
        HeadlessClickControl(dlg, IDOK);
    });
    // Queued beforehand, since the message comes up inside the first click on OK.
    HeadlessAnswer("File not found", IDOK);
    OPENFILENAME ofn = Record("Open WAD");
    ofn.Flags = OFN_FILEMUSTEXIST;
    ASSERT_EQ(GetOpenFileName(&ofn), 1);
    EXPECT_EQ(fs::path(file), dir / "heretic.prj");
    EXPECT_EQ(HeadlessCountLog("message", "nothere.prj"), 1);
}

TEST_F(FileDialogTest, OverwriteIsAskedAndNoKeepsTheDialogOpen)
{
    HeadlessAnswerWith("Save Project", [](HWND dlg) {
        HeadlessSetEditText(dlg, FILEDLG_NAME, "DOOM2.PRJ");
        HeadlessClickControl(dlg, IDOK);  // asked, answered No: still open
        HeadlessClickControl(dlg, IDOK);  // asked again, Yes
    });
    // Both answers match the same question and are used in the order queued: No first, then Yes.
    HeadlessAnswer("already exists", IDNO);
    HeadlessAnswer("already exists", IDYES);
    OPENFILENAME ofn = Record("Save Project");
    ofn.Flags = OFN_OVERWRITEPROMPT;
    ASSERT_EQ(GetSaveFileName(&ofn), 1);
    EXPECT_EQ(fs::path(file), dir / "DOOM2.PRJ");
}

TEST_F(FileDialogTest, FoldersOpenAndPatternsFilter)
{
    std::vector<std::string> items;
    HeadlessAnswerWith("Pick", [&](HWND dlg) {
        // OK on a folder's name opens that folder instead of ending the dialog.
        HeadlessSetEditText(dlg, FILEDLG_NAME, "Maps");
        HeadlessClickControl(dlg, IDOK);
        // A pattern typed as the name replaces the filter; under *.prj the file e1.wad would stay
        // hidden.
        HeadlessSetEditText(dlg, FILEDLG_NAME, "*.wad");
        HeadlessClickControl(dlg, IDOK);
        GetListBoxItems(GetDlgItem(dlg, FILEDLG_LIST), &items, nullptr);
        HeadlessSetEditText(dlg, FILEDLG_NAME, "e1.wad");
        HeadlessClickControl(dlg, IDOK);
    });
    OPENFILENAME ofn = Record("Pick");
    ASSERT_EQ(GetOpenFileName(&ofn), 1);
    EXPECT_EQ(items, std::vector<std::string>({"[..]", "e1.wad"}));
    EXPECT_EQ(fs::path(file), dir / "Maps" / "e1.wad");
}

TEST_F(FileDialogTest, AnswerTooLongForTheBufferFails)
{
    HeadlessAnswerFile("Small", "a-rather-long-name.prj");
    char tiny[8] = "";
    OPENFILENAME ofn = Record("Small");
    // The name alone has 22 characters, too many for 8 bytes even without its folder.
    ofn.lpstrFile = tiny;
    ofn.nMaxFile = sizeof tiny;
    EXPECT_EQ(GetOpenFileName(&ofn), 0);
    // A cancelled dialog returns 0 as well; the extended error tells the two apart.
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
}

}  // namespace

// Ctrl+click adds an item, Shift+click selects the range from the last
// plain or Ctrl click, a plain click selects one item alone.
TEST_F(ListTest, ExtendedSelectionClicks)
{
    HWND dlg = Make(LBS_EXTENDEDSEL);
    HWND list = GetDlgItem(dlg, 300);
    for (int i = 0; i < 8; i++)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
    ShowWindow(dlg, SW_SHOW);
    auto click = [&](int row, WPARAM keys) {
        SendMessage(list, LB_SETTOPINDEX, (WPARAM)row, 0);
        // The list may not scroll far enough to put the row on top, so the real top is read back.
        // With four of eight rows in view the top stops at 4, and row 6 is clicked two rows down.
        int top = (int)SendMessage(list, LB_GETTOPINDEX, 0, 0);
        SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(5, (row - top) * LISTBOX_ITEM_HEIGHT + 3));
    };
    auto selected = [&]() {
        int items[8] = {};
        int n = (int)SendMessage(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items));
        // LB_ERR is negative; taken as 0 it gives an empty result instead of a range that ends
        // before it starts.
        return std::vector<int>(items, items + std::max(n, 0));
    };
    click(1, 0);
    click(3, MK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
    click(5, MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{3, 4, 5})) << "from the anchor of the Ctrl+click";
    // Shift+click left the anchor at 3, so the range is 0 to 3; with Ctrl held it joins the 3 to 5
    // already selected.
    click(0, MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Ctrl+click on a selected item takes it out again.
    click(3, MK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 4, 5}));
    click(6, 0);
    EXPECT_EQ(selected(), (std::vector<int>{6}));
    DestroyWindow(dlg);
}
