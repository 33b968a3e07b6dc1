// The command dispatcher: the table of every command id, the busy guard,
// and the project commands (Open PWAD, recent files, Close 1 File, Close
// All Files, Edit Level, the Hexen-format question) on freedoom.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>

#include "common/progress.h"
#include "common/msgwindow.h"
#include "core/lumps.h"
#include "mapview/viewstate.h"
#include "core/iwad.h"
#include "core/objects.h"
#include "core/undo.h"
#include "core/projectwads.h"
#include "core/wad.h"
#include "platform/resources.h"
#include "shell/dispatch.h"
#include "shell/editstart.h"
#include "shell/menus.h"
#include "shell_fixture.h"

namespace {

// Every command id of a menu, its popups included.
void CollectMenuIds(HMENU menu, std::set<int>* ids)
{
    // Walks the items in place and calls itself for each popup. The ids go into the caller's set,
    // so several menus can be gathered into one and an id found in two of them counts once.
    for (int i = 0, n = GetMenuItemCount(menu); i < n; i++) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            CollectMenuIds(sub, ids);
            continue;
        }
        UINT id = GetMenuItemID(menu, i);
        // GetMenuItemID gives 0 for a separator and (UINT)-1 for an item that has no id; neither
        // is a command.
        if (id != (UINT)-1 && id != 0)
            ids->insert((int)id);
    }
}

void WriteMinimalWad(const std::string& path, bool hexen)
{
    // A level group of empty lumps: enough to name the level and its format.
    std::vector<std::string> names = {"MAP01",    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                      "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};
    if (hexen)
        names.push_back("BEHAVIOR");
    // The directory follows the 12-byte header at once, as no lump has data: with 11 names the
    // file is 12 + 11 * 16 = 188 bytes, with BEHAVIOR 204.
    std::vector<char> image(12);
    WadHeader h{};
    memcpy(h.magic, "PWAD", 4);
    h.entryCount = (int32_t)names.size();
    h.dirOffset = 12;
    memcpy(image.data(), &h, sizeof h);
    for (const std::string& n : names) {
        // Zeroed first, so the size is 0 and a name shorter than 8 letters is padded with NULs.
        // LINEDEFS fills all 8 and has no terminator.
        WadDiskEntry e{};
        e.offset = 12;
        memcpy(e.name, n.c_str(), std::min<size_t>(n.size(), 8));
        const char* p = reinterpret_cast<const char*>(&e);
        image.insert(image.end(), p, p + sizeof e);
    }
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the function returns.
    std::ofstream(path, std::ios::binary).write(image.data(), (std::streamsize)image.size());
}

}  // namespace

using DispatchTableTest = ShellTest;

TEST_F(DispatchTableTest, EveryMenuAndKeyIdHasOneRow)
{
    std::set<int> ids;
    for (const char* name :
         {"MENU_VOSK", "MENU_FILES", "MENU_SEARCH", "MENU_FIND", "MENU_PREFAB", "MENU_PREFABTOOL", "MENU_USERTOOL",
          "MENU_MISC_THING", "MENU_MISC_LINE", "MENU_MISC_VERTEX", "MENU_MISC_SECTOR"}) {
        HMENU menu = LoadMenu(nullptr, name);
        ASSERT_NE(nullptr, menu) << name;
        CollectMenuIds(menu, &ids);
        DestroyMenu(menu);
    }
    HACCEL keys = LoadAccelerators(nullptr, "VOSKKEYS");
    ASSERT_NE(nullptr, keys);
    std::vector<ACCEL> table(400);
    int n = CopyAcceleratorTable(keys, table.data(), (int)table.size());
    for (int i = 0; i < n; i++)
        ids.insert(table[(size_t)i].cmd);
    for (int id : ids)
        EXPECT_NE(nullptr, FindCommandRow(id)) << "id " << id << " has no row";

    // No id is listed twice.
    for (int a = 0; a < kCommandTableSize; a++) {
        EXPECT_LE(kCommandTable[a].first, kCommandTable[a].last) << kCommandTable[a].what;
        // b starts at a + 1, so each pair of rows is compared once. Two ranges are apart when one
        // ends before the other begins: 10 to 20 and 20 to 30 would fail, since neither 20 < 20
        // nor 30 < 10 holds.
        for (int b = a + 1; b < kCommandTableSize; b++)
            EXPECT_TRUE(kCommandTable[a].last < kCommandTable[b].first ||
                        kCommandTable[b].last < kCommandTable[a].first)
                << kCommandTable[a].what << " / " << kCommandTable[b].what;
    }
    // The commands the shell carries out itself have their handlers.
    for (int id : {1022, 1023, 1024, 1025, 6001, 1026, 123, 1065, 1044, 252,  1280,
                   1284, 301,  1004, 1008, 1009, 446,  447, 9204, 9205, 1001, 2100})
        EXPECT_NE(nullptr, FindCommandRow(id)->handler) << id;
    EXPECT_EQ(nullptr, FindCommandRow(6021)) << "past the recent list";
    EXPECT_EQ(nullptr, FindCommandRow(1060)) << "tool-bar ids without a command";
}

TEST_F(DispatchTableTest, UnknownIdsAndEmptyRecentEntriesAskForAnother)
{
    for (int id : {1060, 1815, 1822, 1824, 6003, 6021}) {
        // One answer for each id: an id that showed no message would leave its answer unused, and
        // the check after the loop would fail.
        HeadlessAnswer("Please Choose Another", IDOK);
        DispatchCommand(nullptr, id, nullptr, 0);
    }
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(0, gCommandBusy);
}

TEST_F(DispatchTableTest, BusyGuardRefusesLevelCommandsNestedAndKeepsTheOuterFlag)
{
    gEditorState = 1;
    gCommandBusy = 1;                            // an outer command runs
    DispatchCommand(nullptr, 1002, nullptr, 0);  // F2 nested: refused
    DispatchCommand(nullptr, 1025, nullptr, 0);  // Open PWAD nested: refused
    DispatchCommand(nullptr, 446, nullptr, 0);   // G nested while editing: runs
    EXPECT_EQ(1, gCommandBusy) << "the outer command stays busy";
    gCommandBusy = 0;
    // gCommandBusy is 0 at this point, so it is the running tool alone that must hold the command
    // back.
    gToolRunning = 1;  // a tool pumps messages
    DispatchCommand(nullptr, 1022, nullptr, 0);
    gToolRunning = 0;
    gEditorState = 0;
    gCommandBusy = 1;  // no level open: only the busy sound
    // 446 is the G key's command, which changes the grid size when it runs; an unchanged size
    // shows that it was refused.
    int grid = gEditorSettings.gridSize;
    DispatchCommand(nullptr, 446, nullptr, 0);
    EXPECT_EQ(grid, gEditorSettings.gridSize);
    gCommandBusy = 0;
    EXPECT_EQ(0, HeadlessCountLog("dialog", "")) << "nothing refused opened a dialog";
}

TEST_F(DispatchTableTest, GridStepsWrapAtTheirLimits)
{
    EditorSettings& s = gEditorSettings;
    s.gridLower = 8;
    s.gridUpper = 512;
    // Inside the limits 8 and 512 a step halves or doubles: 64 gives 32 or 128. At a limit it
    // wraps, 8 down to 512 and 512 up to 8. A size outside goes to the nearer limit either way: 4
    // and 0 to 8, 1024 to 512.
    struct Case {
        int from, decreased, increased;
    } cases[] = {{8, 512, 16}, {512, 256, 8}, {64, 32, 128}, {4, 8, 8}, {1024, 512, 512}, {0, 8, 8}};
    for (const Case& c : cases) {
        s.gridSize = (int16_t)c.from;
        GridDecrease();
        EXPECT_EQ(c.decreased, s.gridSize) << "G from " << c.from;
        s.gridSize = (int16_t)c.from;
        GridIncrease();
        EXPECT_EQ(c.increased, s.gridSize) << "Shift+G from " << c.from;
    }
}

TEST_F(DispatchTableTest, RecentLabelsRunThroughDigitsThenLetters)
{
    const char* expected[] = {"&1 ", "&9 ", "&A ", "&B ", "&C "};
    // The numbers count from 0 and the labels from 1: 0 gives "&1 ", 8 gives "&9 ", and 9 is the
    // first letter, "&A ".
    int numbers[] = {0, 8, 9, 10, 11};
    for (int i = 0; i < 5; i++) {
        char label[16];
        RecentFileLabel(numbers[i], label, sizeof label);
        EXPECT_STREQ(expected[i], label);
    }
}

TEST_F(DispatchTableTest, ListPopupNearTheBottomEndsThereWithThePointerOnTheValue)
{
    gEditorSettings.popupEntryHeight = 20;
    gEditorSettings.popupEntryAdjust = 0;
    gEditorSettings.popupSeparatorAdjust = 0;
    std::vector<ListPopupEntry> table(6);
    for (int i = 0; i < 5; i++) {
        // 65535 marks the separator and, below, 0 the end of the table, so of the six rows four
        // are entries that show.
        table[(size_t)i].value = i == 2 ? 65535 : 100 + i;
        snprintf(table[(size_t)i].text, 86, "entry %d", i);
        table[(size_t)i].commandId = 500 + i;
    }
    table[5].value = 0;
    // Both positions lie too far out. The popup is 90 high, so y = 1000 would end at 1090 and is
    // pulled up to 1024 - 90 = 934; x = 5000 is pulled back to 1280 - 100 = 1180.
    int x = 5000, y = 1000, pointerY = 0;
    PlaceListPopup(table.data(), 2, &x, &y, &pointerY);
    int height = 4 * 20 + 10;  // four entries and a separator
    EXPECT_EQ(1024 - height, y);
    EXPECT_EQ(1280 - 100, x);
    // The pointer passes two entries of 20 and the separator of 10, then half an entry more to
    // reach the middle of the third: 62 with the first 2.
    EXPECT_EQ(2 + 20 + 20 + 10 + 10, pointerY) << "the third entry, after the separator";
}

// Whole runs: the project commands on freedoom2.
class ProjectCommandTest : public EditorRunTest {
protected:
    std::string map12;
    void SetUp() override
    {
        EditorRunTest::SetUp();
        FirstRunAndClose();
        map12 = dir + "one.wad";
        WriteMinimalWad(map12, false);
    }
    // SendMessage returns after the command has been handled, so a step can read the command's
    // results on its next line.
    void Command(int id) { SendMessage(gMainWindow, WM_COMMAND, (WPARAM)id, 0); }
};

TEST_F(ProjectCommandTest, OpenPwadThenRecentThenCloseOneFileAndCloseAll)
{
    std::string listedAfterOpen, recentAfterOpen, levelAfterOpen;
    // Starts at -1, so a step that did not run cannot look like zero open slots.
    int slotsAfterClose = -1;
    // Answers and steps are queued here and played by Run() further down; the locals they capture
    // stay alive because Run() returns before the test does.
    HeadlessAnswerFile("Open PWAD", map12.c_str());
    HeadlessStep([&] {
        Command(1025);
        listedAfterOpen = gProjectWadList[0];
        recentAfterOpen = gRecentPwadList[0];
        levelAfterOpen = Name8(gProject.levelName);
    });
    // The recent entry opens the file dialog on that file.
    std::string proposed;
    HeadlessAnswerWith("Open PWAD", [&](HWND dlg) {
        char text[300] = "";
        GetDlgItemText(dlg, 1152, text, sizeof text);
        proposed = text;
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessStep([&] { Command(6001); });
    HeadlessAnswerWith("Select File to Reset", [&](HWND dlg) {
        SendDlgItemMessage(dlg, 160, LB_SETCURSEL, 1, 0);  // the PWAD's line
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessAnswer("Voskmar - Edit a Level", IDOK);  // after Close 1 File
    HeadlessAnswer("Voskmar - Edit a Level", IDOK);  // after Close All Files
    HeadlessStep([&] {
        Command(1026);
        slotsAfterClose = 0;
        // Counting starts at 1 and so leaves slot 0 out. It happens after Close 1 File and before
        // Close All Files, so a zero is the first command's doing.
        for (int i = 1; i < WAD_SLOT_LIMIT; i++)
            slotsAfterClose += gWadSlots[i].state != SLOT_FREE;
        Command(1024);
        // Posted, not sent, so the window closes after this step has returned.
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(map12, listedAfterOpen);
    EXPECT_EQ(map12, recentAfterOpen);
    EXPECT_EQ("MAP01", levelAfterOpen);
    EXPECT_NE(std::string::npos, proposed.find("one.wad"));
    EXPECT_EQ(0, slotsAfterClose);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    // The project file holds the lists.
    std::string prj = FileText("DOOM2.PRJ");
    // Guards the fixed offsets read below: the file must reach more than 260 bytes past 34124,
    // where the first recent name starts.
    ASSERT_GT(prj.size(), 34124u + 260u);
    EXPECT_EQ(0, prj[7862]) << "Close All Files emptied the project list";
    EXPECT_EQ(map12, std::string(prj.c_str() + 34124));
}

TEST_F(ProjectCommandTest, HexenPwadInTheDoomProjectAsksToSwitchProjects)
{
    std::string hexen = dir + "hexen.wad";
    WriteMinimalWad(hexen, true);
    // The dialogs are queued in the order they come up: the file, the format question, the project
    // chooser, then the file dialog again, where cancelling ends the command.
    HeadlessAnswerFile("Open PWAD", hexen.c_str());
    HeadlessAnswer("HEXEN format Level and you are editing DOOM levels", IDYES);
    HeadlessAnswerFile("Game Project", "");  // the project chooser, cancelled
    HeadlessAnswerFile("Open PWAD", "");     // then the file dialog again
    HeadlessStep([&] { Command(1025); });
    HeadlessStep([&] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(0, gProjectWadList[0][0]) << "nothing was opened";
}

TEST_F(ProjectCommandTest, ExitAfterYesWithoutASaveStaysOpen)
{
    int stillThere = 0;
    HeadlessStep([&] {
        // The counter is set by hand, so the level counts as changed without an edit, and closing
        // asks.
        gLevel.geometryChanges = 1;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    HeadlessAnswer("The level has no nodes that fit it", IDYES);  // its only mark is the node counter
    HeadlessAnswer("The level was not saved", IDOK);
    HeadlessStep([&] {
        stillThere = IsWindow(gMainWindow);
        gLevel.geometryChanges = 0;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(1, stillThere);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

TEST_F(ProjectCommandTest, EditLevelReadsTheChosenLevel)
{
    int lines = 0;
    HeadlessAnswerWith("Voskmar - Edit a Level", [](HWND dlg) {
        // A start index of -1 makes the search cover the whole list. MAP12 is found by its text,
        // so its place in the list does not matter.
        int i = (int)SendDlgItemMessage(dlg, 51, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "MAP12");
        SendDlgItemMessage(dlg, 51, LB_SETCURSEL, (WPARAM)i, 0);
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessStep([&] {
        Command(1022);
        lines = gLevel.lineDefCount;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(10884, lines);
    EXPECT_EQ("MAP12", Name8(gProject.levelName));
}

// Every linedef's vertexes and sides and every side's sector exist.
bool ReferencesInRange()
{
    // A side may be missing, marked by LINE_SIDE_NONE, and is then skipped; vertexes have no such
    // exception. Indexes run from 0, so one equal to the count is already out of range.
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (l.startVertex >= (uint32_t)gLevel.vertexCount || l.endVertex >= (uint32_t)gLevel.vertexCount ||
            (l.frontSide != LINE_SIDE_NONE && l.frontSide >= (uint32_t)gLevel.sideDefCount) ||
            (l.backSide != LINE_SIDE_NONE && l.backSide >= (uint32_t)gLevel.sideDefCount))
            return false;
    }
    for (int32_t i = 0; i < gLevel.sideDefCount; i++)
        if (gLevel.sideDefs[i].sector >= (uint32_t)gLevel.sectorCount)
            return false;
    return true;
}

// Keys as a mapper types them on MAP01: L for linedefs, Del on the current
// line, Ctrl+Z back; every reference in range after each step.
TEST_F(ProjectCommandTest, ModeKeyDeleteAndUndoOnTheOpenLevel)
{
    int32_t lines = 0, afterDelete = 0, afterUndo = 0, deleted = -1;
    uint16_t mode = 0;
    HeadlessStep([&] { lines = gLevel.lineDefCount; });
    HeadlessType("l");
    HeadlessStep([&] {
        mode = gEditMode;
        gCurrentObject = 7;
        deleted = gCurrentObject;
    });
    // Queued ahead of the key, as the question comes up while the Del key is being handled.
    HeadlessAnswerWith("Delete", [](HWND dlg) { HeadlessClickControl(dlg, MSGW_BUTTON1); });
    HeadlessKey(VK_DELETE);
    HeadlessStep([&] {
        afterDelete = gLevel.lineDefCount;
        EXPECT_TRUE(ReferencesInRange());
    });
    HeadlessKeyDown(VK_CONTROL);
    HeadlessKey('Z');
    HeadlessKeyUp(VK_CONTROL);
    HeadlessStep([&] {
        afterUndo = gLevel.lineDefCount;
        EXPECT_TRUE(ReferencesInRange());
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(OBJ_LINEDEFS, mode);
    EXPECT_EQ(7, deleted);
    EXPECT_EQ(lines - 1, afterDelete);
    EXPECT_EQ(lines, afterUndo);
}

// A recent entry opens its own file also when an empty slot lies before
// it in the list: the entries are numbered as shown, their ids name slots.
TEST_F(ProjectCommandTest, RecentEntryAfterAnEmptySlotOpensItsOwnFile)
{
    std::string proposed;
    UINT idOfSecond = 0;
    HeadlessStep([&] {
        // Slot 0 is emptied and slot 1 filled, then the menu is built anew. The file becomes the
        // first entry shown while its id stays that of slot 1, RECENT_FIRST_ID + 1.
        gRecentPwadList[0][0] = 0;
        snprintf(gRecentPwadList[1], sizeof gRecentPwadList[1], "%s", map12.c_str());
        BuildFileMenu();
        HMENU recent = GetSubMenu(GetSubMenu(GetMenu(gMainWindow), 0), 3);
        for (int i = 0; recent && i < GetMenuItemCount(recent); i++) {
            char text[300] = "";
            GetMenuString(recent, (UINT)i, text, sizeof text, MF_BYPOSITION);
            if (std::string(text).find(map12) != std::string::npos)
                idOfSecond = GetMenuItemID(recent, i);
        }
    });
    HeadlessAnswerWith("Open PWAD", [&](HWND dlg) {
        char text[300] = "";
        GetDlgItemText(dlg, 1152, text, sizeof text);
        proposed = text;
        HeadlessClickControl(dlg, IDCANCEL);
    });
    HeadlessStep([&] {
        Command((int)idOfSecond);
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(RECENT_FIRST_ID + 1, (int)idOfSecond);
    EXPECT_NE(std::string::npos, proposed.find("one.wad"));
}
