// Dialog utilities, notices, the autosave choice, the clipboard viewer, the
// "ListFile" viewer.
#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "common/controldefaults.h"
#include "common/dlgutils.h"
#include "common/smalldialogs.h"
#include "common/tests/dialogs_fixture.h"
#include "platform/backend.h"
#include "common/msglog.h"

namespace {

using SmallDialogs = DialogTest;

// The buttons 1136 to 1141 act as one radio group: 20 minutes has 1139 checked and 1141 stores 60.
// The test opens the dialog three times, since a choice may reach gEditorSettings through OK
// alone: cancelled after a click, confirmed after a click, and confirmed with no button checked.
TEST_F(SmallDialogs, AutoSaveChoiceStoredOnlyOnOk)
{
    gEditorSettings.autosaveMinutes = 20;
    // The script is queued first because DialogBox blocks until the dialog ends. It must therefore
    // close the dialog itself, by Cancel or OK.
    HeadlessAnswerWith("AutoSave", [](HWND dlg) {
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 1139));
        // The push-like style draws the radio button as a push button, so its state shows as
        // pressed or raised.
        EXPECT_TRUE(GetWindowLongPtr(GetDlgItem(dlg, 1141), GWL_STYLE) & BS_PUSHLIKE);
        HeadlessClickControl(dlg, 1141);
        // Checking 1141 has to clear 1139, or two intervals would be chosen at once.
        EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, 1139));
        HeadlessClickControl(dlg, IDCANCEL);
    });
    EXPECT_EQ(0, DialogBox(GetProgramInstance(), "AutoSave", nullptr, AutoSaveDlgProc));
    // The click on 1141 changed the button but not the setting: Cancel returns 0 and the 20 stays.
    EXPECT_EQ(20, gEditorSettings.autosaveMinutes);
    HeadlessAnswerWith("AutoSave", [](HWND dlg) {
        HeadlessClickControl(dlg, 1141);
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(1, DialogBox(GetProgramInstance(), "AutoSave", nullptr, AutoSaveDlgProc));
    EXPECT_EQ(60, gEditorSettings.autosaveMinutes);

    gEditorSettings.autosaveMinutes = 7;  // none of the six: nothing checked, kept
    HeadlessAnswerWith("AutoSave", [](HWND dlg) {
        for (int id = 1136; id <= 1141; id++)
            EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, id));
        // OK with nothing checked must not store a default, so the 7 has to come through
        // unchanged.
        HeadlessClickControl(dlg, IDOK);
    });
    DialogBox(GetProgramInstance(), "AutoSave", nullptr, AutoSaveDlgProc);
    EXPECT_EQ(7, gEditorSettings.autosaveMinutes);
}

TEST_F(SmallDialogs, NoticesShowTheirTexts)
{
    // The file name travels as the dialog's init parameter and is expected behind the fixed text
    // of control 1168. The dialog is modeless, so the test has to destroy it.
    HWND node =
        CreateDialogParam(GetProgramInstance(), "RebuildNodes", nullptr, RebuildNodesDlgProc, (LPARAM) "MAP01.WAD");
    ASSERT_NE(nullptr, node);
    EXPECT_EQ("WAIT - Rebuilding Nodes - MAP01.WAD", Text(node, 1168));
    DestroyWindow(node);
    HWND search = CreateDialog(GetProgramInstance(), "AutoSearch", nullptr, AutoSearchDlgProc);
    ASSERT_NE(nullptr, search);
    EXPECT_EQ("(Press ESC to cancel)    Currently Searching for IWAD in", Text(search, 1169));
    DestroyWindow(search);

    ShownMessage empty, windows;
    // Each expectation is registered just before the call that shows its message. The two records
    // must outlive those calls, as they are filled through their addresses.
    ExpectMessage(&empty);
    ReportClipboardEmpty();
    ExpectMessage(&windows);
    ReportWindowsClipboardEmpty();
    std::vector<std::string> want = {"Nothing in regular ClipBoard to View!", "", "See ClipBoard Help topic"};
    EXPECT_EQ(want, empty.lines);
    EXPECT_EQ(" Info - Empty Clipboard", empty.title);
    EXPECT_EQ("Nothing in Windows ClipBoard to View!", windows.lines[0]);
}

// The notice waits for its own timer alone: the virtual clock goes on a
// second and the script is left for what follows.
TEST_F(SmallDialogs, CompletionNoticeBlocksForOneSecond)
{
    // This empty step is a marker. If the notice took input from the script while it waited, the
    // length checked at the end would no longer be 1.
    HeadlessStep([] {});
    DWORD before = GetTickCount();
    ShowCompletionMessage(nullptr, "%d lumps exported", 12);
    // The clock is virtual, so no real second need pass. The unsigned difference stays right even
    // if the tick count wraps.
    EXPECT_GE(GetTickCount() - before, 1000u);
    EXPECT_EQ(1, HeadlessScriptLength());
}

TEST_F(SmallDialogs, MoveWindowInsideMainKeepsItOnTheMainWindow)
{
    DialogTemplate t;
    // The template's 100 by 50 is also the size of the finished window, which the wanted positions
    // in the cases count on.
    t.name = "Box";
    t.cx = 100;
    t.cy = 50;
    HWND box = CreateDialogIndirectParam(
        nullptr, &t, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> intptr_t { return 0; }, 0);
    ASSERT_NE(nullptr, box);
    RECT r;
    // A position beyond the right and bottom edges is pulled back by the box's own size: 880, 690
    // becomes 900 - 100 = 800 and 700 - 50 = 650. Left of a main window at 200 the box lands at
    // 204, while with the window at 0 it lands at 0. A coordinate already inside, such as y = 300,
    // is kept.
    struct Case {
        RECT main;
        int x, y, wantX, wantY;
    } cases[] = {
        {{200, 100, 900, 700}, -50, 300, 204, 300},  // left of a main window not at 0
        {{0, 0, 900, 700}, -50, -10, 0, 0},
        {{0, 0, 900, 700}, 880, 690, 900 - 100, 700 - 50},
    };
    for (const Case& c : cases) {
        gMainWindowRect = c.main;
        MoveWindowInsideMain(box, c.x, c.y);
        GetWindowRect(box, &r);
        EXPECT_EQ(c.wantX, r.left) << c.x;
        EXPECT_EQ(c.wantY, r.top) << c.y;
        // Moving must not resize the box.
        EXPECT_EQ(100, r.right - r.left);
    }
    // r still holds the last case's rectangle, 800 to 900 across and 650 to 700 down. The cursor
    // is therefore expected at the middle of the box, x = 850, and 10 below its bottom, y = 710.
    PutCursorBelowWindow(box, 10);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(r.left + 50, p.x);
    EXPECT_EQ(r.bottom + 10, p.y);
    DestroyWindow(box);
}

TEST_F(SmallDialogs, HelpPanelsParkInTheMainWindowsCorners)
{
    // The rectangle is set before the panels are created, because they take their places during
    // creation; nothing moves them before they are measured.
    gMainWindowRect = RECT{100, 50, 1100, 800};
    HWND edit = CreateDialog(GetProgramInstance(), "Instruction3DEdit", nullptr, Instruction3DEditDlgProc);
    HWND prj = CreateDialog(GetProgramInstance(), "InstructionPRJ", nullptr, InstructionPRJDlgProc);
    ASSERT_TRUE(edit && prj);
    RECT a, b;
    GetWindowRect(edit, &a);
    GetWindowRect(prj, &b);
    EXPECT_EQ(100, a.left);
    EXPECT_EQ(50, a.top);
    // The first panel is checked by its left and top edges, this one by its right edge, so its own
    // width does not matter here.
    EXPECT_EQ(1100, b.right);
    DestroyWindow(edit);
    DestroyWindow(prj);
}

// The first-run project panel names the projects that exist, in one
// column, their games in another.
TEST_F(SmallDialogs, ProjectPanelNamesTheDefaultProjectsInColumns)
{
    HWND prj = CreateDialog(GetProgramInstance(), "InstructionPRJ", nullptr, InstructionPRJDlgProc);
    ASSERT_TRUE(prj);
    // The sets keep distinct left edges, so a size of 1 at the end means that the whole column
    // starts at one x.
    std::set<int> nameLefts, gameLefts;
    int names = 0;
    for (HWND c = GetWindow(prj, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        std::string text = GetWindowTextString(c);
        RECT r;
        GetWindowRect(c, &r);
        // The length test comes first because size() - 4 is unsigned and would wrap for a shorter
        // text. It also skips a bare ".PRJ" with no name before it.
        if (text.size() > 4 && text.compare(text.size() - 4, 4, ".PRJ") == 0) {
            names++;
            nameLefts.insert(r.left);
            std::string name = text.substr(0, text.size() - 4);
            EXPECT_TRUE(std::find(std::begin(kDefaultProjectNames), std::end(kDefaultProjectNames), name) !=
                        std::end(kDefaultProjectNames))
                << text;
        } else if (text.rfind("- ", 0) == 0) {
            gameLefts.insert(r.left);
        }
        // Columns are made by separate controls, so no label may contain a tab.
        EXPECT_EQ(std::string::npos, text.find('\t')) << text;
    }
    // The lookup in the loop proves that each shown name is a known one, but it would also pass
    // with labels missing. The count covers that.
    EXPECT_EQ(14, names);
    EXPECT_EQ(1u, nameLefts.size());
    EXPECT_EQ(1u, gameLefts.size());
    DestroyWindow(prj);
}

// Counts in the order things, vertices, linedefs, sidedefs, sectors.
int gCounts[5] = {3, 8, 9, 12, 2};
void Counts(int mode, int counts[5])
{
    // Multiplying by the mode makes the mode visible in the statistics: 3 things read as 3 in mode
    // 1 and as 6 in mode 2.
    for (int i = 0; i < 5; i++)
        counts[i] = gCounts[i] * mode;
}
LRESULT PreviewStub(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, m, w, l); }

TEST_F(SmallDialogs, ClipboardViewerCaptionStatisticsAndMode)
{
    // The preview class is registered before the dialog opens, so a window of that class can be
    // created with a procedure that does nothing of its own.
    WNDCLASS wc;
    wc.lpfnWndProc = PreviewStub;
    wc.lpszClassName = "PreviewClass";
    RegisterClass(&wc);
    gDialogHooks.clipboardCounts = Counts;
    ShownMessage stats;
    HeadlessAnswerWith("Clipboard", [](HWND dlg) {
        char caption[64];
        GetWindowText(dlg, caption, sizeof caption);
        EXPECT_STREQ("Standard ClipBoard", caption);
        // The mode is the init parameter of DialogBoxParam. It holds while the dialog is open and
        // is 0 again once it has closed.
        EXPECT_EQ(1u, gClipboardViewMode);
        EXPECT_EQ(4, gPreviewKind);
        HeadlessClickControl(dlg, 1024);
        // Button 1024 shows the statistics and must leave the viewer open, unlike OK.
        EXPECT_TRUE(IsWindow(dlg));
        HeadlessClickControl(dlg, IDOK);
    });
    // The statistics message appears while the dialog is running, so it has to be expected before
    // DialogBoxParam blocks.
    ExpectMessage(&stats);
    EXPECT_EQ(1, DialogBoxParam(GetProgramInstance(), "Clipboard", nullptr, ClipboardDlgProc, 1));
    EXPECT_EQ(0u, gClipboardViewMode);
    std::vector<std::string> want = {"Paste Buffer Statistics",   " Number of Things\t\t   3",
                                     " Number of Vertices\t   8", " Number of LineDefs\t   9",
                                     " Number of SideDefs\t  12", " Number of Sectors \t   2"};
    EXPECT_EQ(want, stats.lines);

    ShownMessage windows;
    HeadlessAnswerWith("Clipboard", [](HWND dlg) {
        char caption[64];
        GetWindowText(dlg, caption, sizeof caption);
        EXPECT_STREQ("Windows ClipBoard", caption);
        HeadlessClickControl(dlg, 1024);
        // A right click inside the viewer closes it as OK does, with result 1.
        HeadlessClick(dlg, 3, 3, HEADLESS_RIGHT);
    });
    ExpectMessage(&windows);
    EXPECT_EQ(1, DialogBoxParam(GetProgramInstance(), "Clipboard", nullptr, ClipboardDlgProc, 2));
    EXPECT_EQ("ClipBoard Buffer Statistics", windows.lines[0]);
    EXPECT_EQ(" Number of Things\t\t   6", windows.lines[1]);
}

TEST_F(SmallDialogs, ListFileShowsTheFileOrSaysNoneFound)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the viewer reads it.
    std::ofstream(dir + "report.txt") << "line one\r\nline two\r\n";
    HeadlessAnswerWith("ListFile", [](HWND dlg) {
        char caption[64];
        GetWindowText(dlg, caption, sizeof caption);
        EXPECT_STREQ("Report", caption);
        EXPECT_EQ("line one\r\nline two\r\n", Text(dlg, 1248));
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(1, ShowListFile(nullptr, "Report", (dir + "report.txt").c_str()));
    // The path stays in the global after the viewer has closed.
    EXPECT_EQ(dir + "report.txt", gListFilePath);

    // A missing file still opens the viewer, with a notice in place of the text, and the call
    // still returns 1.
    HeadlessAnswerWith("ListFile", [](HWND dlg) {
        EXPECT_EQ(" -- no file found --", Text(dlg, 1248));
        HeadlessClick(dlg, 3, 3, HEADLESS_RIGHT);
    });
    EXPECT_EQ(1, ShowListFile(nullptr, "Missing", (dir + "gone.txt").c_str()));
}

TEST_F(SmallDialogs, ListFileTooBigShowsItsFirstPart)
{
    std::string big(70000, 'x');
    std::ofstream(dir + "big.log") << big;
    // The limit is lowered below the file's 70000 bytes to bring on the "too big" message. What is
    // then shown is 65535 characters, not 60000.
    gListFileMemoryLimit = 60000;
    HeadlessAnswer("This file is too big", IDOK);
    HeadlessAnswerWith("ListFile", [](HWND dlg) {
        EXPECT_EQ(65535u, (size_t)GetWindowTextLength(GetDlgItem(dlg, 1248)));
        HeadlessClickControl(dlg, IDOK);
    });
    ShowListFile(nullptr, "Big", (dir + "big.log").c_str());
    // The limit is a global that outlives this test, so it is raised again, to 256 << 20 =
    // 268435456, before later tests open files.
    gListFileMemoryLimit = 256u << 20;
    EXPECT_EQ("This file is too big\n\n" + dir + "big.log\n\nResults truncated\n\nView with WordPad", LastMessage());
}

TEST_F(SmallDialogs, ErrorAndMergeLogsShowInListFile)
{
    ASSERT_EQ(1, OpenErrorLog(nullptr));
    WriteErrorLog("** Duplicate ** DEMO1", nullptr);
    HeadlessAnswerWith("ListFile", [](HWND dlg) {
        char caption[64];
        GetWindowText(dlg, caption, sizeof caption);
        EXPECT_STREQ("List of WAD problems", caption);
        // The entry is searched for rather than compared whole, because the error log puts a
        // number in front of it.
        EXPECT_NE(std::string::npos, Text(dlg, 1248).find("** Duplicate ** DEMO1"));
        HeadlessClickControl(dlg, IDOK);
    });
    // The test does not close the log first, so ShowErrorLog itself has to make the written entry
    // readable.
    EXPECT_EQ(1, ShowErrorLog(nullptr, "List of WAD problems", 0));
    ASSERT_EQ(1, OpenMergeLog(nullptr));
    WriteMergeLog("merged\n", nullptr);
    HeadlessAnswerWith("ListFile", [](HWND dlg) {
        // The merge log adds no number, so here the whole text can be compared.
        EXPECT_EQ("merged\n", Text(dlg, 1248));
        HeadlessClickControl(dlg, IDOK);
    });
    ShowMergeLog(nullptr, "Merge");
}

}  // namespace
