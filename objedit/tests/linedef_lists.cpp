// The linedef dialog on many linedefs at once: flags on a selection, the
// shown side of every linedef, sides added by Alt+2 and deleted, and the
// Hexen activation and ZDoom bits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pictures/browser.h"
#include "common/appstate.h"
#include "common/controlproject.h"
#include "mapview/viewstate.h"
#include "core/iwad.h"
#include "core/namelists.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/edittools.h"
#include "objedit/linedit.h"
#include "objedit/objedit.h"
#include "objedit_fixture.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Runs the linedef dialog on small sketched rooms and checks which linedefs and sidedefs an edit
// reaches. Open queues the scripted user and then runs the dialog to its end, so the level is
// inspected after it returns. The selection is a global list that the tests set and TearDown
// frees; when it is empty the dialog works on the current object. Later tests open further windows
// from within the dialog, the alignment pane, the browser and the chain view, and check what comes
// back from them.
class LineDefLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetObjEditForTest();
        ASSERT_EQ(RegisterObjEditClasses(nullptr), 1);
    }
    void TearDown() override
    {
        FreeIndexList(&gSelection);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    // Opens the dialog on the selection (or the current linedef) with act.
    void Open(std::function<void(HWND)> act, uint16_t side = 0, uint16_t field = 0)
    {
        // Queued first, since RunLineDefDialog blocks until act has closed the dialog.
        HeadlessAnswerWith("EditLineDef2", act);
        EditDialogParams p{};
        p.side = side;
        // A field of 0 stands for opening without a click; otherwise the dialog is told which
        // field was clicked.
        p.click = field != 0;
        p.field = field;
        EXPECT_EQ(RunLineDefDialog(nullptr, &p), 1);
    }
};

// Texture names of 8 characters have no terminator, so the length is capped at 8.
std::string Name(const char* f) { return std::string(f, strnlen(f, 8)); }

//  v3 +----+ v2      Room of sector 0, lines 0-3 one-sided (front in 0);
//     |    |         line 4 from v0 to v2 across it, sides 0 | 0 sharing
//  v0 +----+ v1      sidedef with line 5 (same side numbers, fixture).
void LoadRoom()
{
    OpenFreedoom2();
    BuildTextureNameList();
    Sketch k;
    k.Sector(0, 128);
    int v0 = k.V(0, 0), v1 = k.V(128, 0), v2 = k.V(128, 128), v3 = k.V(0, 128);
    // Gives linedefs 0 to 3 as v0-v1, v1-v2, v2-v3 and v3-v0, with sidedefs of the same numbers;
    // the tests below rely on both.
    k.Loop({v0, v1, v2, v3}, 0);
    LoadSketch(k);
    MarkLevelOpen();
    gEditMode = 2;
}

TEST_F(LineDefLists, SecretOnASelectionSetsBit5AndKeepsEachLinesOtherBits)
{
    LoadRoom();
    // Each line has a different extra bit, so copying the first line's flags to the others would
    // be caught: 0x0041 must become 0x0061, not 0x0021.
    const uint16_t flags[4] = {0x0001, 0x0041, 0x0081, 0x0201};
    for (int i = 0; i < 4; i++)
        gLevel.lineDefs[i].flags = flags[i];
    gSelection = MakeList({3, 2, 1, 0});
    std::string before = LevelBytes();
    Open([](HWND d) {
        HeadlessClickControl(d, 1061);
        HeadlessClickControl(d, IDOK);
    });
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(gLevel.lineDefs[i].flags, flags[i] | 0x20) << i;
    // The change to four lines is one undo step.
    ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(LevelBytes(), before);
}

// Texture, offset and sector may be shared by many sides, but one side number given to all lines
// would make them use a single sidedef, so it goes to the head of the list.
TEST_F(LineDefLists, TextureOffsetAndSectorReachEveryShownSideButTheSideNumberOnlyTheFirst)
{
    LoadRoom();
    Sketch::SectorRec extra{0, 64};
    Sector s{};
    s.ceilingHeight = extra.ceiling;
    // Becomes sector 1, which must exist before 1 is typed as the sector number.
    AppendSector(&gLevel, &s);
    gSelection = MakeList({2, 1, 0});  // linedef 0 first
    Open([](HWND d) {
        HeadlessSetEditText(d, 190, "BROWN1");
        HeadlessSetEditText(d, 1029, "8");
        HeadlessSetEditText(d, 1034, "1");
        HeadlessClickControl(d, IDOK);
    });
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Name(gLevel.sideDefs[i].middle), "BROWN1") << i;
        EXPECT_EQ(gLevel.sideDefs[i].xOffset, 8) << i;
        EXPECT_EQ(gLevel.sideDefs[i].sector, 1u) << i;
    }
    EXPECT_EQ(Name(gLevel.sideDefs[3].middle), "STARTAN3") << "line 3's side was not in the list";
    Open([](HWND d) {
        HeadlessSetEditText(d, 1047, "3");
        HeadlessClickControl(d, IDOK);
    });
    EXPECT_EQ(gLevel.lineDefs[0].frontSide, 3u);
    EXPECT_EQ(gLevel.lineDefs[1].frontSide, 1u);
    EXPECT_EQ(gLevel.lineDefs[2].frontSide, 2u);
}

TEST_F(LineDefLists, AltTwoGivesOneSidedLinesASecondSideInTheFirstSidesSector)
{
    LoadRoom();
    // Blocking (1) and secret (0x20). Both are gone afterwards, as the check for exactly 4, the
    // two-sided bit, shows.
    gLevel.lineDefs[1].flags = 0x21;
    gSelection = MakeList({1, 0});
    Open([](HWND d) { HeadlessClickControl(d, IDOK); }, 2, FIELD_SIDE2_TAB);
    for (int i = 0; i < 2; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        // Has to stop the test here, because backSide is used as an index below.
        ASSERT_NE(l.backSide, LINE_SIDE_NONE) << i;
        EXPECT_EQ(l.flags, 4) << i;
        // The middle texture is cleared on both sides, so the new two-sided line can be seen
        // through.
        EXPECT_EQ(Name(gLevel.sideDefs[l.backSide].middle), "-");
        EXPECT_EQ(Name(gLevel.sideDefs[l.frontSide].middle), "-");
        EXPECT_EQ(gLevel.sideDefs[l.backSide].sector, gLevel.sideDefs[l.frontSide].sector);
    }
    EXPECT_EQ(gLevel.lineDefs[2].backSide, LINE_SIDE_NONE);
    EXPECT_EQ(CheckReferences(), "");
}

TEST_F(LineDefLists, DeleteSide2OnLinesSharingASidedefRemovesItFromAll)
{
    LoadRoom();
    SideDef shared{};
    // One byte is enough: the zeroed struct ends the name after the dash.
    memcpy(shared.middle, "-", 1);
    AppendSideDef(&gLevel, &shared);
    // Taken after the append, when the new sidedef is the last one.
    uint32_t s = (uint32_t)gLevel.sideDefCount - 1;
    gLevel.lineDefs[0].backSide = gLevel.lineDefs[1].backSide = s;
    gLevel.lineDefs[0].flags = gLevel.lineDefs[1].flags = 4;
    int32_t sides = gLevel.sideDefCount;
    gSelection = MakeList({1, 0});
    Open([](HWND d) {
        HeadlessClickControl(d, 1050);
        HeadlessClickControl(d, IDOK);
    });
    // Two lines referred to the sidedef, yet it must be removed once, lowering the count by 1.
    EXPECT_EQ(gLevel.sideDefCount, sides - 1);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(gLevel.lineDefs[i].backSide, LINE_SIDE_NONE);
        // With the back side gone the two-sided bit is cleared and the blocking bit set, so 4
        // becomes 1.
        EXPECT_EQ(gLevel.lineDefs[i].flags, 1);
    }
    EXPECT_EQ(CheckReferences(), "");
}

TEST_F(LineDefLists, DeleteSide1KeepsTheSecondAsTheFirstTurnedRound)
{
    LoadRoom();
    gSelection = MakeList({0});
    Open([](HWND d) { HeadlessClickControl(d, IDOK); }, 2, FIELD_SIDE2_TAB);
    uint32_t back = gLevel.lineDefs[0].backSide;
    uint32_t start = gLevel.lineDefs[0].startVertex, end = gLevel.lineDefs[0].endVertex;
    Open([](HWND d) {
        HeadlessClickControl(d, 1049);
        HeadlessClickControl(d, IDOK);
    });
    const LineDef& l = gLevel.lineDefs[0];
    ASSERT_NE(l.frontSide, LINE_SIDE_NONE);
    EXPECT_EQ(l.backSide, LINE_SIDE_NONE);
    // The room has sidedefs 0 to 3, so the added one is 4; removing sidedef 0 shifts it to 3.
    EXPECT_EQ(l.frontSide, back - 1) << "the first side's sidedef went, the numbers above moved down";
    // A front side lies to the right of the line's direction. Swapping the vertices keeps the
    // remaining side facing the same way once it becomes the front.
    EXPECT_EQ(l.startVertex, end);
    EXPECT_EQ(l.endVertex, start);
    EXPECT_EQ(l.flags & 5, 1);
    EXPECT_EQ(CheckReferences(), "");
}

TEST_F(LineDefLists, HexenActivationAndZDoomBitsFromTheBoxes)
{
    // A radio or box of 0 means no click. The activation is a number in bits 10 to 12, so 4 is
    // 0x1000 and 6 is 0x1800; the boxes switch single bits, 0x2000 and 0x8000.
    struct Case {
        uint16_t flags;
        int radio, box;
        int zdoom;
        uint16_t expected;
    };
    const Case cases[] = {
        {0x1C00, 0, 0, 0, 0x1C00},                                   // 7 shows as 6: untouched, kept
        {0x0000, 1070, 0, 0, 0x1000},                                // Player Pushes Wall: 4
        {0x0400, 1072, 0, 0, 0x0400},                                // PassThru needs the ZDoom option
        {0x0400, 1072, 0, 1, 0x1800}, {0x8000, 0, 1074, 1, 0x0000},  // Block ALL off
        {0x0000, 0, 1073, 1, 0x2000},                                // Monster+Player on
    };
    // Each case loads a fresh one-line level, so no flags carry over from the case before.
    for (const Case& c : cases) {
        OpenFreedoom2();
        BuildTextureNameList();
        Sketch k;
        k.Sector(0, 128);
        k.Line(k.V(0, 0), k.V(64, 0), 0);
        LoadSketch(k, true);
        MarkLevelOpen();
        gProject.zdoomHexenFormat = (uint8_t)c.zdoom;
        gLevel.lineDefs[0].flags = c.flags;
        // Nothing is selected, so the dialog takes the current linedef.
        gCurrentObject = 0;
        Open([c](HWND d) {
            // An untouched group must not be written back: 7 has no button of its own and would
            // turn into 6.
            if (c.radio)
                HeadlessClickControl(d, c.radio);
            if (c.box)
                HeadlessClickControl(d, c.box);
            HeadlessClickControl(d, IDOK);
        });
        EXPECT_EQ(gLevel.lineDefs[0].flags, c.expected) << std::hex << c.flags << " " << c.radio << c.box;
    }
}

}  // namespace

namespace {

TEST_F(LineDefLists, DragInTheAlignmentPaneMovesTheOffsetsAndEscClosesOnlyIt)
{
    LoadRoom();
    gSelection = MakeList({1, 0});
    std::string buttonAfterEsc;
    bool stillOpen = false;
    Open([&](HWND d) {
        HeadlessClickControl(d, 1031);
        HWND align = FindWindow(nullptr, "           Upper, Normal & Lower Textures");
        ASSERT_NE(align, nullptr);
        HWND pane = GetDlgItem(align, 202);
        // The drag goes from (100, 50) to (70, 60). Offsets move against the pointer: 0 - (-30) =
        // 30 across and 0 - 10 = -10 down, on both selected lines.
        SendMessage(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 50));
        SendMessage(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 60));  // right 30 less, down 10
        SendMessage(pane, WM_LBUTTONUP, 0, MAKELPARAM(70, 60));
        SetFocus(pane);
        // Posted rather than sent, so that it passes through the dialog's message loop, which has
        // to route it to the alignment window.
        PostMessage(pane, WM_KEYDOWN, VK_ESCAPE, 0);
        // The window handles are captured by value because this step runs after the enclosing
        // answer has returned and its locals are gone.
        HeadlessStep([&, d, align] {  // after the Esc: the dialog's loop took it to the align window
            char text[64] = {};
            GetDlgItemText(d, 1031, text, sizeof text);
            buttonAfterEsc = text;
            stillOpen = IsWindow(d) && !IsWindow(align);
            HeadlessClickControl(d, IDOK);
        });
    });
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(gLevel.sideDefs[i].xOffset, 30) << i;
        EXPECT_EQ(gLevel.sideDefs[i].yOffset, -10) << i;
    }
    EXPECT_EQ(buttonAfterEsc, " &M.  Mouse Align");
    EXPECT_TRUE(stillOpen);
}

}  // namespace

namespace {

TEST_F(LineDefLists, ABrowsersPickLandsInThePanesFieldAndReachesTheLevelAtOk)
{
    LoadRoom();
    gSelection = MakeList({0});
    // The browser opens on the pane's name; BRICK1 is typed into its strip
    // and Enter picks it.
    HeadlessAnswerWith("Browser", [](HWND browser) {
        HeadlessSetEditText(gBrowserState.toolWindow, 1248, "BRICK1");
        SendMessage(browser, WM_KEYDOWN, VK_RETURN, 0);
    });
    Open([](HWND d) {
        HWND pane = GetDlgItem(d, 202);  // LOWER
        SendMessage(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        // The browser's pick is taken on command 1286. It is sent directly, as the dialog's
        // message loop does not run between these statements and OK would come first.
        SendMessage(d, WM_COMMAND, 1286, 0);
        HeadlessClickControl(d, IDOK);
    });
    EXPECT_EQ(Name(gLevel.sideDefs[0].lower), "BRICK1");
}

}  // namespace

namespace {

TEST_F(LineDefLists, MultiTextureViewShowsAChainAndAnyKeyClosesIt)
{
    LoadRoom();
    gSelection = MakeList({1, 0});  // v0-v1, v1-v2: one chain
    std::string caption, button;
    Open([&](HWND d) {
        HeadlessClickControl(d, 1032);
        HWND view = FindWindow("ShowAlignMultiTextures", nullptr);
        ASSERT_NE(view, nullptr);
        // Forces the pending paint now, so the drawing code runs before the key closes the window.
        UpdateWindow(view);
        char text[64] = {};
        GetWindowText(view, text, sizeof text);
        caption = text;
        SendMessage(view, WM_KEYDOWN, VK_SPACE, 0);
        // Read after the view has closed, to check that the button shows its normal caption again.
        GetDlgItemText(d, 1032, text, sizeof text);
        button = text;
        EXPECT_FALSE(IsWindow(view));
        HeadlessClickControl(d, IDOK);
    });
    EXPECT_EQ(caption, "L: 0 1 ");
    EXPECT_EQ(button, " &e.  Show");
    // Freed before gSelection is overwritten, as the old list would otherwise be lost.
    FreeIndexList(&gSelection);
    gSelection = MakeList({2, 0});  // not connected: asked first
    Open([&](HWND d) {
        // Esc declines the question, after which no view may be open while the linedef dialog
        // still is.
        HeadlessAnswerWith("Attention", [](HWND) { PostMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0); });
        HeadlessClickControl(d, 1032);
        EXPECT_EQ(FindWindow("ShowAlignMultiTextures", nullptr), nullptr);
        HeadlessClickControl(d, IDOK);
    });
}

}  // namespace
