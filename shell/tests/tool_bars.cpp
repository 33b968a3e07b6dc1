// The tool bars driven through their window procedures on freedoom2's
// MAP01: one button per command row, the mode and level checks, the busy
// beep, the busy words put back, a cut bar, the top bar's buttons, places
// brought back onto the main window; and the definition and display
// dialogs.
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <fstream>
#include <vector>

#include "common/controltoolbar.h"
#include "common/filedialogs.h"
#include "common/gdires.h"
#include "common/msgwindow.h"
#include "common/openpreview.h"
#include "mapview/viewstate.h"
#include "common/toolcommandtable.h"
#include "common/utils_window.h"
#include "common/msgdialog.h"
#include "core/objects.h"
#include "core/wad.h"
#include "mapview/toolbars.h"
#include "pictures/picdisplay.h"
#include "platform/framebuffer.h"
#include "platform/resources.h"
#include "shell/mainwindow.h"
#include "shell/toolbardialogs.h"
#include "shell_fixture.h"
#include "testsupport/levelfixture.h"

namespace {

struct Received {
    UINT message;
    WPARAM wParam;
};
std::vector<Received> gReceived;

// Stands in for the main window: notes what the bars send it.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND || message == WM_KEYDOWN || message == WM_CHAR)
        gReceived.push_back({message, wParam});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class ToolBarTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!std::filesystem::exists("/usr/share/games/doom/freedoom2.wad"))
            GTEST_SKIP() << "freedoom2 is not installed";
        RegisterMessageWindowClass(GetProgramInstance());
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "ToolBarTestMain";
        RegisterClass(&wc);
        gMainWindow = CreateWindow("ToolBarTestMain", "Voskmar 1.0", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 900,
                                   700, nullptr, nullptr, nullptr, nullptr);
        GetWindowRect(gMainWindow, &gMainWindowRect);
        gReceived.clear();
        InitToolBarState();
        gEditorSettings.soundSelect = 1;
        gEditorSettings.waveSounds = 1;
        for (int n : {10, 11, 12})
            gWaveSounds[n] = FindResourceData("RCDATA", ("WAVE_SOUND" + std::to_string(n)).c_str());
        gToolBarImageDir = dir;
        // The file dialogs without the open dialog's preview pane, which
        // another test may have installed.
        gOpenPreview = OpenPreviewHooks{};
        // The top bar waits for the map's palette.
        static HPALETTE palette;
        if (!palette) {
            LOGPALETTE lp{};
            lp.palVersion = 0x300;
            lp.palNumEntries = 1;
            palette = CreatePalette(&lp);
        }
        gMapPalette = palette;
    }
    void TearDown() override
    {
        DestroyAllToolBars();
        DestroyDockingAreas();
        if (gMainWindow)
            DestroyWindow(gMainWindow);
        gMainWindow = nullptr;
        gMapPalette = nullptr;
        ShellTest::TearDown();
    }
    static int Sounds(int n) { return HeadlessCountLog("sound", ("WAVE_SOUND" + std::to_string(n)).c_str()); }
    // Bar 1 made with these commands (0 ends it).
    static HWND BarWith(const std::vector<int32_t>& ids)
    {
        SetEmptyToolBarFile(&gToolBarFiles[1]);
        for (size_t b = 0; b < ids.size() && b < kToolButtonCount; b++) {
            gToolBarFiles[1].buttons[b].commandId = (uint32_t)ids[b];
            snprintf(gToolBarFiles[1].buttons[b].name, 20, "B%zu", b);
        }
        gEditorSettings.toolBarStyle[1] = 3;
        return CreateUserToolBar(gMainWindow, 1);
    }
};

}  // namespace

// Every command row of the table on a button of its own, pressed in thing
// mode with MAP01 loaded: the row's message reaches the main window, except
// the linedef and sector rows (the mode-error sound, nothing sent); without
// a level every command row sends (the dispatcher answers it) and the key
// rows that need a level give the mode-error sound; while a command runs
// every press only plays the busy sound.
TEST_F(ToolBarTest, OneButtonPerRowSendsTheRowsMessage)
{
    LoadFreedoom2Level("MAP01");
    gEditMode = OBJ_THINGS;
    std::vector<const ToolCommand*> rows;
    for (const ToolCommand& row : gToolCommands)
        if (row.id > 0)
            rows.push_back(&row);
    ASSERT_EQ(233u, rows.size());
    for (int pass = 0; pass < 3; pass++) {
        SCOPED_TRACE(pass == 0 ? "MAP01" : pass == 1 ? "no level" : "busy");
        if (pass == 1)
            gLevel.lineDefs = nullptr;
        int sent = 0, modeErrors = 0, expectedSent = 0, expectedModeErrors = 0, expectedBusy = 0;
        const int modeBefore = Sounds(12), busyBefore = Sounds(11);
        for (size_t first = 0; first < rows.size(); first += kToolButtonCount) {
            std::vector<int32_t> ids;
            for (size_t i = first; i < rows.size() && ids.size() < kToolButtonCount; i++)
                ids.push_back(rows[i]->id);
            HWND bar = BarWith(ids);
            ASSERT_NE(bar, nullptr);
            for (size_t b = 0; b < ids.size(); b++) {
                const ToolCommand& row = *rows[first + b];
                gReceived.clear();
                gCommandBusy = pass == 2;
                const float scale = gMapScale;
                ASSERT_TRUE(HeadlessClickControl(bar, 1024 + (int)b)) << row.name;
                // The zoom rows zoom at the pointer before they send their key.
                if (pass == 0 && row.message == WM_CHAR) {
                    EXPECT_TRUE(row.key[0] == '+' ? gMapScale > scale : gMapScale < scale) << row.name;
                }
                gCommandBusy = 0;
                if (pass == 2) {
                    expectedBusy++;
                    EXPECT_TRUE(gReceived.empty()) << row.name;
                    continue;
                }
                // Without a level every command goes to the dispatcher,
                // which answers it as it answers the menu.
                const bool command = row.message == WM_COMMAND;
                const bool otherMode = row.mode != 0 && !(pass == 1 && command);
                const bool keyWithoutLevel = pass == 1 && !command && (row.flags & TOOLCMD_NEEDS_LEVEL);
                if (otherMode || keyWithoutLevel) {
                    expectedModeErrors++;
                    EXPECT_TRUE(gReceived.empty()) << row.name;
                    continue;
                }
                expectedSent++;
                ASSERT_EQ(1u, gReceived.size()) << row.name;
                EXPECT_EQ(row.message, gReceived[0].message) << row.name;
                const WPARAM expected = row.message == WM_CHAR ? (WPARAM)row.key[0] : (WPARAM)row.id;
                EXPECT_EQ(expected, gReceived[0].wParam) << row.name;
                sent++;
            }
        }
        modeErrors = Sounds(12) - modeBefore;
        EXPECT_EQ(expectedSent, sent);
        EXPECT_EQ(expectedModeErrors, modeErrors);
        EXPECT_EQ(expectedBusy, Sounds(11) - busyBefore);
        if (pass == 0) {
            EXPECT_EQ(233 - 17 - 12 - 1, expectedSent);  // LineDef, Sector and "Arc a Line" refused
        }
    }
}

// The busy words a caller had set are there again after a press, and the
// dispatcher sees the press as a top-level command (the words the bar
// found, not its own).
TEST_F(ToolBarTest, BusyWordsComeBackAfterAPress)
{
    LoadFreedoom2Level("MAP01");
    HWND bar = BarWith({1025});
    gModalBusy = 1;
    gLevelBusy = 0;
    gReceived.clear();
    HeadlessClickControl(bar, 1024);
    ASSERT_EQ(1u, gReceived.size());
    EXPECT_EQ(1, gModalBusy);
    EXPECT_EQ(0, gLevelBusy);
    EXPECT_EQ(0, gCommandBusy);
    EXPECT_EQ(0, gToolBarSending);
    EXPECT_EQ(1, gToolBarOuterBusy.modal);
    EXPECT_EQ(0, gToolBarOuterBusy.command);
}

// A blank command ends the bar: five buttons shown, the bar cut after the
// fifth; a command not in the table is reported.
TEST_F(ToolBarTest, ABlankCommandCutsTheBar)
{
    LoadFreedoom2Level("MAP01");
    HWND bar = BarWith({446, 447, 445, 454, 451, 0, 443});
    EXPECT_EQ(5, gToolBarStates[1].shown);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(bar, 1028)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(bar, 1029)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(bar, 1030)));
    RECT client, fifth;
    GetClientRect(bar, &client);
    GetWindowRect(GetDlgItem(bar, 1028), &fifth);
    POINT p{fifth.right, 0};
    ScreenToClient(bar, &p);
    EXPECT_LE(client.right - p.x, 2);

    gToolBarFiles[1].buttons[0].commandId = 9999;
    HeadlessAnswer("Tool=0 miss? Cmd=9999", IDOK);
    HeadlessClickControl(bar, 1024);
    EXPECT_EQ(0, HeadlessUnusedAnswers());

    // The small button carries the bar's number and tells how to arrange
    // the bars.
    char label[8] = "";
    GetDlgItemText(bar, 2, label, sizeof label);
    EXPECT_STREQ("1", label);
    HeadlessAnswer("VoskHelpPlain", IDOK);
    HeadlessClickControl(bar, 2);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// The top bar: "Save Level" sends 1002 with MAP01 and without a level
// (the dispatcher says then that none is open); "3D Toggle Checks" switches the four merge options off (and
// the 3D test's duplicate-vertex merge with a note) and on again; a press
// while a command runs only beeps.
TEST_F(ToolBarTest, TopBarButtons)
{
    gEditorSettings.displayTopTool = 1;
    gEditorSettings.topDocking = 1;
    CreateDockingAreas();
    HWND top = gToolBarStates[0].window;
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(gTopDockArea, GetParent(top));

    gLevel.lineDefs = nullptr;
    HeadlessClickControl(top, 1038);
    ASSERT_EQ(1u, gReceived.size()) << "the dispatcher answers without a level";
    EXPECT_EQ((WPARAM)1002, gReceived[0].wParam);
    gReceived.clear();
    LoadFreedoom2Level("MAP01");
    HeadlessClickControl(top, 1038);
    ASSERT_EQ(1u, gReceived.size());
    EXPECT_EQ((WPARAM)1002, gReceived[0].wParam);
    gReceived.clear();
    gCommandBusy = 1;
    const int busy = Sounds(11);
    HeadlessClickControl(top, 1038);
    gCommandBusy = 0;
    EXPECT_TRUE(gReceived.empty());
    EXPECT_EQ(busy + 1, Sounds(11));

    EditorSettings& s = gEditorSettings;
    s.vertexMergeDrag = s.lineMergeDrag = s.vertexSplitDrag = s.lineMergePaste = 1;
    s.mergeDuplicateVertices3D = 1;
    HeadlessAnswer("Remove Duplicate Vertex in Testing was Reset", IDOK);
    HeadlessClickControl(top, 1040);
    EXPECT_EQ(0, s.vertexMergeDrag + s.lineMergeDrag + s.vertexSplitDrag + s.lineMergePaste);
    EXPECT_EQ(0, s.mergeDuplicateVertices3D);
    HeadlessClickControl(top, 1040);
    EXPECT_EQ(4, s.vertexMergeDrag + s.lineMergeDrag + s.vertexSplitDrag + s.lineMergePaste);
    EXPECT_EQ(0, s.mergeDuplicateVertices3D);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// Messages on the map start beside a docked left strip (4 pixels clear)
// and under a docked top strip; without strips at the map's corner.
TEST_F(ToolBarTest, MapTextsStartClearOfTheDockedStrips)
{
    gEditorSettings.displayTopTool = 1;
    struct Case {
        uint16_t top, left;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const Case& c : cases) {
        gEditorSettings.topDocking = c.top;
        gEditorSettings.leftDocking = c.left;
        CreateDockingAreas();
        LayoutMainWindow(3);
        RECT top{}, left{};
        if (gTopDockArea)
            GetWindowRect(gTopDockArea, &top);
        if (gLeftDockArea)
            GetWindowRect(gLeftDockArea, &left);
        const std::string label = "top " + std::to_string(c.top) + " left " + std::to_string(c.left);
        EXPECT_EQ(c.top != 0, gTopDockArea != nullptr) << label;
        EXPECT_EQ(c.left != 0, gLeftDockArea != nullptr) << label;
        EXPECT_EQ(c.left ? left.right - left.left + 4 : 0, gMapTextOrigin.left) << label;
        EXPECT_EQ(c.top ? top.bottom - top.top : 0, gMapTextOrigin.top) << label;
        if (c.top) {
            EXPECT_GT(gMapTextOrigin.top, 0) << label;
        }
        if (c.left) {
            EXPECT_GT(gMapTextOrigin.left, 4) << label;
        }
        EXPECT_EQ(gMapRect.right + 1, gMapTextOrigin.right) << label;
        EXPECT_EQ(gMapRect.bottom + 1, gMapTextOrigin.bottom) << label;
    }
    gEditorSettings.topDocking = gEditorSettings.leftDocking = 0;
}

// Hovering over a button raises it and opens its help pop-up at its place;
// a saved place far off the main window comes back onto it.
TEST_F(ToolBarTest, HoverHelpAndPlaces)
{
    LoadFreedoom2Level("MAP01");
    gEditorSettings.topDocking = gEditorSettings.leftDocking = 0;
    gEditorSettings.toolWindowRects[1][0] = -5000;
    gEditorSettings.toolWindowRects[1][1] = -3000;
    HWND bar = BarWith({446, 447});
    RECT place, main;
    GetWindowRect(bar, &place);
    GetWindowRect(gMainWindow, &main);
    EXPECT_EQ(main.left, place.left);
    EXPECT_GT(place.top, main.top);

    RECT second;
    GetWindowRect(GetDlgItem(bar, 1025), &second);
    HoverToolBar(1, POINT{second.left + 3, second.top + 3});
    EXPECT_EQ(1, gToolBarStates[1].highlighted);
    HWND help = gToolBarStates[1].help;
    ASSERT_NE(help, nullptr);
    RECT pop;
    GetWindowRect(help, &pop);
    EXPECT_EQ(second.left, pop.left);  // a horizontal bar: below the button
    EXPECT_EQ(second.bottom + 3, pop.top);
    EXPECT_EQ(14, pop.bottom - pop.top);
    ResetToolBarButtons(0);
    EXPECT_EQ(-1, gToolBarStates[1].highlighted);
    EXPECT_EQ(nullptr, gToolBarStates[1].help);

    // The main window moves: the bar follows by as much.
    MoveWindow(gMainWindow, main.left + 40, main.top + 30, main.right - main.left, main.bottom - main.top, 1);
    gMapWidth = gMapHeight = 500;
    MoveToolWindowsWithMain(2);
    RECT moved;
    GetWindowRect(bar, &moved);
    EXPECT_EQ(place.left + 40, moved.left);
    EXPECT_EQ(place.top + 30, moved.top);
}

// Images: a .CUR file drawn 18 x 18 on its button; an unknown kind none.
TEST_F(ToolBarTest, ImageKindsByExtension)
{
    EXPECT_EQ(IMAGE_KIND_BITMAP, GetImageKind("a.bmp"));
    EXPECT_EQ(IMAGE_KIND_ICON, GetImageKind("A.ICO"));
    EXPECT_EQ(IMAGE_KIND_CURSOR, GetImageKind("x.y.Cur"));
    EXPECT_EQ(-1, GetImageKind("a.gif"));
    EXPECT_EQ(-1, GetImageKind("noextension"));
}

namespace {

class ToolBarRunTest : public EditorRunTest {
protected:
    // A step run once the command in progress has ended (a save waits for
    // the node builder while the script goes on).
    static void WhenIdle(std::function<void()> step)
    {
        HeadlessStep([step] {
            if (gCommandBusy)
                WhenIdle(step);
            else
                step();
        });
    }
    void SetUp() override
    {
        EditorRunTest::SetUp();
        if (!std::filesystem::exists("/usr/share/games/doom/freedoom2.wad"))
            GTEST_SKIP() << "freedoom2 is not installed";
        FirstRunAndClose();
    }
};

}  // namespace

// In the running editor the bars' presses act as commands chosen from the
// menu would, whatever busy words the bars set: the top bar's "Save Level"
// writes the PWAD, the general bar's "Open PWAD" asks for a file, and a
// user bar's "Undo" takes back a deleted linedef.
TEST_F(ToolBarRunTest, BarCommandsRunAsTopLevelOnes)
{
    const std::string pwad = dir + "MAP01.wad";
    int32_t linesBefore = 0, linesAfterDelete = 0, linesAfterUndo = 0;
    bool barsMade = false, saved = false;
    HeadlessStep([&] {
        barsMade = gToolBarStates[0].window && gToolBarStates[1].window;
        linesBefore = gLevel.lineDefCount;
    });
    HeadlessType("l");
    HeadlessStep([] { gCurrentObject = 7; });
    HeadlessAnswerWith("Delete", [](HWND dlg) { HeadlessClickControl(dlg, MSGW_BUTTON1); });
    HeadlessKey(VK_DELETE);
    HeadlessStep([&] {
        linesAfterDelete = gLevel.lineDefCount;
        gToolBarFiles[1].buttons[0].commandId = 201;  // Undo
        CreateUserToolBar(gMainWindow, 1);
        HeadlessClickControl(gToolBarStates[1].window, 1024);
        linesAfterUndo = gLevel.lineDefCount;
    });
    // The level is as read again: no "Save" question before the write.
    HeadlessAnswerFile("Save PWAD name", pwad.c_str());
    HeadlessStep([&] { HeadlessClickControl(gToolBarStates[0].window, 1038); });
    HeadlessAnswerFile("Open PWAD", "");
    WhenIdle([&] {
        saved = std::filesystem::exists(pwad);
        HeadlessClickControl(gToolBarStates[1].window, 1024 + 12);  // the general bar's "Open PWAD"
        gLevel.changes = gLevel.geometryChanges = 0;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_TRUE(barsMade);
    EXPECT_EQ(linesBefore - 1, linesAfterDelete);
    EXPECT_EQ(linesBefore, linesAfterUndo);
    EXPECT_TRUE(saved);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(1, HeadlessCountLog("dialog", "Open PWAD"));
}

// The general bar's button 22 as shipped opens the prefab menu (F9).
TEST_F(ToolBarRunTest, TheGeneralBarsPrefabButtonOpensThePrefabMenu)
{
    HeadlessChooseMenu(0);
    HeadlessStep([&] {
        FillDefaultToolBars();
        HeadlessClickControl(CreateUserToolBar(gMainWindow, 1), 1024 + 22);
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers()) << "the menu was shown";
    EXPECT_EQ(0, HeadlessCountLog("message", "miss?"));
}

namespace {

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A one-entry .cur (type 2) or .ico (type 1) file: a 2 x 2 red picture
// (24 bits, no mask bits set).
void WriteRedCursor(const std::string& path, uint8_t type = 2)
{
    std::vector<uint8_t> f = {0, 0, type, 0, 1, 0, 2, 2, 0, 0, 0, 0, 0, 0};
    const uint32_t size = 40 + 2 * 8 + 2 * 4;
    for (uint32_t v : {size, 22u})
        for (int i = 0; i < 4; i++)
            f.push_back((uint8_t)(v >> (8 * i)));
    const uint32_t header[10] = {40, 2, 4, 0x180001, 0, 0, 0, 0, 0, 0};  // planes 1, 24 bits
    for (uint32_t v : header)
        for (int i = 0; i < 4; i++)
            f.push_back((uint8_t)(v >> (8 * i)));
    for (int row = 0; row < 2; row++)
        f.insert(f.end(), {0, 0, 0xFF, 0, 0, 0xFF, 0, 0});
    f.insert(f.end(), 8, 0);  // the AND mask: all shown
    std::ofstream(path, std::ios::binary).write((const char*)f.data(), (std::streamsize)f.size());
}

// A 2 x 2 red .bmp file (24 bits).
void WriteRedBitmap(const std::string& path)
{
    std::vector<uint8_t> f = {'B', 'M'};
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            f.push_back((uint8_t)(v >> (8 * i)));
    };
    put32(54 + 16);
    put32(0);
    put32(54);
    for (uint32_t v : {40u, 2u, 2u, 0x180001u, 0u, 16u, 0u, 0u, 0u, 0u})
        put32(v);
    for (int row = 0; row < 2; row++)
        f.insert(f.end(), {0, 0, 0xFF, 0, 0, 0xFF, 0, 0});
    std::ofstream(path, std::ios::binary).write((const char*)f.data(), (std::streamsize)f.size());
}

// The colour at the middle of a button and just outside its 18 x 18 image.
std::pair<uint32_t, uint32_t> ImageColours(HWND button)
{
    InvalidateRect(button, nullptr, 1);
    UpdateWindow(button);
    Framebuffer* fb = GetWindowFramebuffer(button);
    if (!fb)
        return {0, 0};
    const int cx = fb->width / 2, cy = fb->height / 2;
    return {fb->pixels[(size_t)cy * fb->width + cx] & 0xFFFFFF,
            fb->pixels[(size_t)(cy - 9) * fb->width + (cx - 10)] & 0xFFFFFF};
}

constexpr size_t kButtonBytes = sizeof(ToolButton);

}  // namespace

// The definition dialog on the general bar: "Grid 0" chosen from the list
// for button 4, a long text cut to 19 characters, a .CUR up image drawn
// 18 x 18 and a .GIF down image refused; "Load Tool 2" with these edits
// asks and No stays; "Save Current" changes only button 4's bytes of the
// .TOL file.
TEST_F(ToolBarTest, DefinitionDialogEditsOneButton)
{
    FillDefaultToolBars();
    ASSERT_EQ(1, SaveTolFile(1));
    const std::string tol = dir + gEditorSettings.toolBarFiles[1];
    const std::vector<char> before = FileBytes(tol);
    WriteRedCursor(dir + "red.cur");
    std::ofstream(dir + "x.gif") << "GIF89a";
    gEditedToolBar = 1;
    uint32_t chosenId = 0;
    std::string typed, upName, downName;
    uint32_t centre = 0, corner = 0;
    int barAfterNo = 0;
    HeadlessAnswerFile("Open Button Image", (dir + "red.cur").c_str());
    HeadlessAnswerFile("Open Button Image", (dir + "x.gif").c_str());
    HeadlessAnswer("Changes not saved", IDNO);
    HeadlessAnswerWith("WindowToolBarSettings", [&](HWND dlg) {
        HeadlessClickControl(dlg, 1027);
        int grid0 = -1;
        FindToolCommand(523, &grid0);
        SendDlgItemMessage(dlg, 1216, LB_SETCURSEL, (WPARAM)grid0, 0);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1216, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, 1216));
        chosenId = gToolBarWork[3].commandId;
        typed = gToolBarWork[3].name;
        EXPECT_EQ("Grid 0", typed);
        HeadlessSetEditText(dlg, 1248, "A text of twenty-six chars  ");
        typed = gToolBarWork[3].name;
        HeadlessClickControl(dlg, 1056 + 3);
        HeadlessClickControl(dlg, 1080 + 3);
        upName = gToolBarWork[3].upImage;
        downName = gToolBarWork[3].downImage;
        std::tie(centre, corner) = ImageColours(GetDlgItem(dlg, 1056 + 3));
        HeadlessClickControl(dlg, 111);
        barAfterNo = gEditedToolBar;
        HeadlessClickControl(dlg, IDOK);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    OpenToolBarSettings(gMainWindow);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(523u, chosenId);
    EXPECT_EQ("A text of twenty-si", typed);
    EXPECT_EQ("red.cur", upName);
    EXPECT_EQ("", downName);
    EXPECT_EQ(0xFF0000u, centre);
    EXPECT_NE(0xFF0000u, corner);  // outside the 18 x 18 square
    EXPECT_EQ(1, barAfterNo);
    const std::vector<char> after = FileBytes(tol);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < after.size(); i++) {
        const bool inButton4 = i >= 12 + 3 * kButtonBytes && i < 12 + 4 * kButtonBytes;
        if (!inButton4) {
            EXPECT_EQ(before[i], after[i]) << "byte " << i;
        }
    }
    EXPECT_NE(before, after);
    EXPECT_EQ(523u, gToolBarFiles[1].buttons[3].commandId);
}

// Exit after edits (agreeing to drop them) leaves the .TOL file and the
// bar's buttons as they were.
TEST_F(ToolBarTest, ExitWithoutSavingChangesNothing)
{
    FillDefaultToolBars();
    ASSERT_EQ(1, SaveTolFile(1));
    const std::string tol = dir + gEditorSettings.toolBarFiles[1];
    const std::vector<char> before = FileBytes(tol);
    const ToolBarFile record = gToolBarFiles[1];
    gEditedToolBar = 1;
    HeadlessAnswer("Changes not saved", IDYES);
    HeadlessAnswer("This will clear all", IDYES);
    HeadlessAnswerWith("WindowToolBarSettings", [](HWND dlg) {
        HeadlessClickControl(dlg, 114);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    OpenToolBarSettings(gMainWindow);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(before, FileBytes(tol));
    EXPECT_EQ(0, memcmp(&record, &gToolBarFiles[1], sizeof record));
}

// The display dialog: a cleared "Top Docking" and a style change take
// effect and ask for new places; bar 4, which has no controls there, keeps
// its shown flag, style and border.
TEST_F(ToolBarTest, DisplayDialogKeepsBarFour)
{
    EditorSettings& s = gEditorSettings;
    s.displayTool4 = 1;
    s.toolBarStyle[4] = 3;
    s.toolBarBorder[4] = 1;
    s.topDocking = 1;
    s.toolBarStyle[2] = 2;
    gRelayoutToolBars = 0;
    HeadlessAnswerWith("WindowToolBarLoad", [](HWND dlg) {
        HeadlessClickControl(dlg, 1060);  // Top Docking off
        HeadlessClickControl(dlg, 1143);  // bar 2 horizontal
        HeadlessClickControl(dlg, IDCANCEL);
    });
    OpenToolBarDisplayDialog(gMainWindow);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(0, s.topDocking);
    EXPECT_EQ(3, s.toolBarStyle[2]);
    EXPECT_EQ(1, s.displayTool4);
    EXPECT_EQ(3, s.toolBarStyle[4]);
    EXPECT_EQ(1, s.toolBarBorder[4]);
    EXPECT_NE(nullptr, gToolBarStates[4].window);
}

// A user bar's .BMP, .ICO and .CUR button images, each drawn into 18 x 18
// on its button; a damaged image leaves the button with its text.
TEST_F(ToolBarTest, ButtonImagesDrawnEighteenSquare)
{
    LoadFreedoom2Level("MAP01");
    WriteRedBitmap(dir + "red.bmp");
    WriteRedCursor(dir + "red.ico", 1);
    WriteRedCursor(dir + "red.cur", 2);
    std::ofstream(dir + "bad.ico") << "not an icon";
    SetEmptyToolBarFile(&gToolBarFiles[1]);
    const char* images[] = {"red.bmp", "red.ico", "red.cur", "bad.ico"};
    for (int b = 0; b < 4; b++) {
        gToolBarFiles[1].buttons[b].commandId = 446;
        snprintf(gToolBarFiles[1].buttons[b].name, 20, "Grid");
        snprintf(gToolBarFiles[1].buttons[b].upImage, 128, "%s", images[b]);
    }
    HWND bar = CreateUserToolBar(gMainWindow, 1);
    ASSERT_NE(bar, nullptr);
    for (int b = 0; b < 3; b++) {
        auto [centre, corner] = ImageColours(GetDlgItem(bar, 1024 + b));
        EXPECT_EQ(0xFF0000u, centre) << images[b];
        EXPECT_NE(0xFF0000u, corner) << images[b];
    }
    EXPECT_EQ(nullptr, gToolBarStates[1].up[3]);
    EXPECT_NE(0xFF0000u, ImageColours(GetDlgItem(bar, 1027)).first);
}

// The default general bar has no images: each button shows a label that
// fits inside its edges (the name, or its initials, "SR" for "Scroll
// Right"), drawn whole; the hover help keeps the whole name.
TEST_F(ToolBarTest, ButtonsWithoutImagesShowLabelsThatFit)
{
    LoadFreedoom2Level("MAP01");
    CreateFonts();
    FillDefaultToolBars();
    gEditorSettings.toolBarStyle[1] = 3;
    gEditorSettings.topDocking = gEditorSettings.leftDocking = 0;
    HWND bar = CreateUserToolBar(gMainWindow, 1);
    ASSERT_NE(bar, nullptr);
    std::map<std::string, std::string> labels;
    for (int b = 0; b < gToolBarStates[1].shown; b++) {
        const char* name = gToolBarFiles[1].buttons[b].name;
        HWND button = GetDlgItem(bar, 1024 + b);
        InvalidateRect(button, nullptr, 1);
        UpdateWindow(button);
        const Framebuffer* fb = GetWindowFramebuffer(button);
        ASSERT_NE(fb, nullptr);
        int first = fb->width, last = -1;
        for (int y = 3; y < fb->height - 3; y++)
            for (int x = 0; x < fb->width; x++) {
                uint32_t p = fb->pixels[(size_t)y * fb->width + x];
                if (((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        HDC dc = GetDC(button);
        HGDIOBJ old = SelectObject(dc, gFontNarrow);
        const int room = fb->width - 5;
        const std::string label = ToolButtonLabel(dc, name, room);
        SIZE size{};
        GetTextExtentPoint32(dc, label.c_str(), (int)label.size(), &size);
        SelectObject(dc, old);
        ReleaseDC(button, dc);
        labels[name] = label;
        if (!name[0])
            continue;
        EXPECT_FALSE(label.empty()) << name;
        EXPECT_LE(size.cx, room) << name;
        EXPECT_GE(first, 3) << name;
        EXPECT_LE(last, fb->width - 3) << name;
        // The letters' ink lies within their advance, less the bearings.
        EXPECT_LE(last - first + 1, size.cx + 1) << name << " is drawn as \"" << label << "\"";
        EXPECT_GE(last - first + 1, size.cx - 4) << name << " is drawn whole as \"" << label << "\"";
    }
    EXPECT_EQ("SU", labels["Scroll Up"]);
    EXPECT_EQ("SR", labels["Scroll Right"]);
    EXPECT_EQ("G0", labels["Grid 0"]);
    EXPECT_EQ("PM", labels["Prefab Menu"]) << "button 22, F9's prefab menu";
    // Hovering "Scroll Right" opens its help, as wide as its whole name.
    const RECT fourth = gToolBarStates[1].buttons[3];
    HoverToolBar(1, POINT{fourth.left + 3, fourth.top + 3});
    HWND help = gToolBarStates[1].help;
    ASSERT_NE(help, nullptr);
    RECT pop;
    GetWindowRect(help, &pop);
    HDC dc = GetDC(help);
    HGDIOBJ old = SelectObject(dc, gSmallFont);
    int width = 8;
    for (const char* c = "Scroll Right"; *c; c++) {
        SIZE size{};
        GetTextExtentPoint32(dc, c, 1, &size);
        width += size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(help, dc);
    EXPECT_EQ(width, pop.right - pop.left);
}

// The help of "Scroll Right" stays while the pointer rests on the bar and
// goes, with the raised button, once the pointer has left the bar for a
// place that tells the bar nothing (here the menu bar above it).
TEST_F(ToolBarTest, HelpGoesWhenThePointerLeavesTheBar)
{
    LoadFreedoom2Level("MAP01");
    FillDefaultToolBars();
    gEditorSettings.toolBarStyle[1] = 3;
    gEditorSettings.topDocking = gEditorSettings.leftDocking = 0;
    HWND bar = CreateUserToolBar(gMainWindow, 1);
    ASSERT_NE(bar, nullptr);
    auto pump = [](DWORD ms) {
        HeadlessAdvanceClock(ms);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    };
    const RECT fourth = gToolBarStates[1].buttons[3];
    SetCursorPos(fourth.left + 5, fourth.top + 5);
    SendMessage(bar, WM_MOUSEMOVE, 0, 0);
    ASSERT_NE(nullptr, gToolBarStates[1].help);
    ASSERT_EQ(3, gToolBarStates[1].highlighted);
    pump(500);
    EXPECT_NE(nullptr, gToolBarStates[1].help) << "the pointer rests on the bar";
    RECT place;
    GetWindowRect(bar, &place);
    SetCursorPos(fourth.left + 5, place.top - 10);
    pump(500);
    EXPECT_EQ(nullptr, gToolBarStates[1].help);
    EXPECT_EQ(-1, gToolBarStates[1].highlighted);
}

// A press on the bar's background drags it with the pointer; its new place
// is kept for the next start.
TEST_F(ToolBarTest, DraggedByItsBackground)
{
    LoadFreedoom2Level("MAP01");
    gEditorSettings.topDocking = gEditorSettings.leftDocking = 0;
    HWND bar = BarWith({446, 447});
    RECT before;
    GetWindowRect(bar, &before);
    RECT client;
    GetClientRect(bar, &client);
    // The moves are given in the main window's client area, which stays put.
    POINT start{5, client.bottom - 1};  // below the buttons
    ClientToScreen(bar, &start);
    ScreenToClient(gMainWindow, &start);
    HeadlessMouseDown(bar, 5, client.bottom - 1, HEADLESS_LEFT);
    HeadlessMouseMove(gMainWindow, start.x + 20, start.y + 10);
    HeadlessMouseMove(gMainWindow, start.x + 40, start.y + 30);
    HeadlessMouseUp(gMainWindow, start.x + 40, start.y + 30, HEADLESS_LEFT);
    MSG msg;
    for (int i = 0; i < 100 && HeadlessScriptLength() > 0; i++)
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    RECT after;
    GetWindowRect(bar, &after);
    EXPECT_EQ(before.left + 40, after.left);
    EXPECT_EQ(before.top + 30, after.top);
    EXPECT_EQ(after.left, gEditorSettings.toolWindowRects[1][0]);
    EXPECT_EQ(after.top, gEditorSettings.toolWindowRects[1][1]);
}
