// tips.cpp - the tip of the day and the interactive tutorial on freedoom2
// MAP01: the tips wrap and keep the next one, the tutorial checks what the
// previous step asked, stops after its last step and adds the deathmatch
// starts once however often the pane repaints; a mapper follows its first
// 19 steps on a new level and the PWAD saved then plays.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "common/controlio.h"
#include "common/controlsettings.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "common/msgwindow.h"
#include "core/levelformat.h"
#include "mapview/viewstate.h"
#include "shell/tips.h"
#include "shell_fixture.h"
#include "testsupport/playtest.h"

namespace {

TEST(Tips, NumbersWrapWithinTheFortyThree)
{
    EXPECT_EQ(1, NextTipNumber(43));
    EXPECT_EQ(43, PreviousTipNumber(1));
    EXPECT_EQ(2, NextTipNumber(1));
    EXPECT_EQ(1, NextTipNumber(0));
    EXPECT_EQ(1, NextTipNumber(44));
    for (int n = 1; n <= kTipCount; n++)
        EXPECT_STRNE("", LoadResString(3000 + n)) << n;
    for (int n = 1; n <= kTutorialSteps; n++)
        EXPECT_STRNE("", LoadResString(4000 + n)) << n;
}

class TipsRun : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        FirstRunAndClose();
    }
    static void CloseUnchanged()
    {
        gLevel.changes = 0;
        gLevel.geometryChanges = 0;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    }
};

TEST_F(TipsRun, ClosingUnmovedKeepsTheNextTipAndAfterNextTheLastShown)
{
    int afterPlainClose = 0, afterNext = 0, wrapped = 0;
    bool closed = false;
    HeadlessStep([&] {
        gEditorSettings.tipNumber = 43;
        SendMessage(gMainWindow, WM_COMMAND, 911, 0);
        HWND tips = gTipsWindow;
        HeadlessClickControl(tips, IDOK);
        HeadlessStep([&] {
            afterPlainClose = gEditorSettings.tipNumber;
            closed = gTipsWindow == nullptr;
            gTipMoved = 0;
            gEditorSettings.tipNumber = 43;
            SendMessage(gMainWindow, WM_COMMAND, 911, 0);
            HeadlessClickControl(gTipsWindow, 1025);  // Next: 43 wraps to 1
            wrapped = gTipMoved;
            HeadlessClickControl(gTipsWindow, 1025);
            HeadlessClickControl(gTipsWindow, IDOK);
            HeadlessStep([&] {
                afterNext = gEditorSettings.tipNumber;
                CloseUnchanged();
            });
        });
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run().end);
    EXPECT_EQ(1, afterPlainClose) << "43 moves on to 1 for the next start";
    EXPECT_TRUE(closed);
    EXPECT_EQ(1, wrapped);
    EXPECT_EQ(2, afterNext) << "the tip last shown";
}

// The tip takes the keys when it opens, at start-up and on command: Return
// or Esc closes it and the map has the keys again.
TEST_F(TipsRun, TipTakesTheKeysAndHandsThemBackWhenClosed)
{
    ASSERT_EQ(1, ReadChkFile(nullptr));
    gEditorSettings.showTipsOnStartup = 1;
    ASSERT_EQ(1, SaveChkFile());
    struct Seen {
        bool tipHasKeys = false, closed = false, mapHasKeys = false;
    } atStart, onCommand;
    auto opened = [](Seen* seen) { seen->tipHasKeys = gTipsWindow && GetAncestor(GetFocus(), GA_ROOT) == gTipsWindow; };
    auto closed = [](Seen* seen) {
        seen->closed = gTipsWindow == nullptr;
        seen->mapHasKeys = GetFocus() == gMainWindow;
    };
    HeadlessStep([&] { opened(&atStart); });
    HeadlessKey(VK_RETURN);
    HeadlessStep([&] {
        closed(&atStart);
        SendMessage(gMainWindow, WM_COMMAND, 911, 0);
        opened(&onCommand);
    });
    HeadlessKey(VK_ESCAPE);
    HeadlessStep([&] {
        closed(&onCommand);
        CloseUnchanged();
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run().end);
    for (const Seen& seen : {atStart, onCommand}) {
        EXPECT_TRUE(seen.tipHasKeys);
        EXPECT_TRUE(seen.closed);
        EXPECT_TRUE(seen.mapHasKeys);
    }
}

TEST_F(TipsRun, TutorialChecksTheStepAndAddsTheDeathmatchStartsOnce)
{
    int stepAfterCheck = -1, thingsBefore = 0, thingsAfter = 0, stepAtEnd = -1;
    bool closedAtEnd = false;
    HeadlessAnswer("You didn't Insert a 4 THINGs?", IDOK);
    HeadlessStep([&] {
        SendMessage(gMainWindow, WM_COMMAND, 914, 0);
        HWND tutor = gTutorialWindow;
        HWND pane = GetDlgItem(tutor, 1280);
        // MAP01 has enough lines and things for every check up to step 18;
        // with fewer than 4 things step 18 goes back to 17.
        int32_t things = gLevel.thingCount;
        gLevel.thingCount = 3;
        gTutorialStep = 17;
        SendMessage(pane, WM_COMMAND, 1537, 1);
        stepAfterCheck = gTutorialStep;
        gLevel.thingCount = things;
        thingsBefore = gLevel.thingCount;
        gTutorialStep = 18;
        SendMessage(pane, WM_COMMAND, 1537, 1);  // step 19: four starts added
        InvalidateRect(pane, nullptr, 1);
        UpdateWindow(pane);  // a repaint adds none
        thingsAfter = gLevel.thingCount;
        gTutorialStep = kTutorialSteps;
        SendMessage(pane, WM_COMMAND, 1537, 1);
        stepAtEnd = gTutorialStep;
        HeadlessStep([&] {
            closedAtEnd = gTutorialWindow == nullptr;
            HeadlessAnswer("", IDNO);  // the starts changed the level: not saved
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    });
    HeadlessAnswer("", IDCANCEL);  // the save that step 19 posts
    ASSERT_EQ(HEADLESS_RETURNED, Run().end);
    EXPECT_EQ(17, stepAfterCheck);
    EXPECT_EQ(thingsBefore + 4, thingsAfter);
    EXPECT_EQ(0, stepAtEnd);
    EXPECT_TRUE(closedAtEnd);
}

// Forward to step 7 with three linedefs shows the error and step 6 again.
// Step 33 switches to linedef mode and opens the linedef editor the first
// time it is shown only: not again on a repaint, nor when the user steps
// back and forward onto it.
TEST_F(TipsRun, StepSevenChecksTheLinesAndStepThirtyThreeOpensTheEditorOnce)
{
    int stepAfterCheck = -1, editorOpened = 0, modeInEditor = -1;
    HeadlessAnswer("You didn't draw 4 Lines?", IDOK);
    HeadlessAnswerWith("EditLineDef2", [&](HWND dlg) {
        editorOpened++;
        modeInEditor = gEditMode;
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessStep([&] {
        SendMessage(gMainWindow, WM_COMMAND, 914, 0);
        HWND pane = GetDlgItem(gTutorialWindow, 1280);
        const int32_t lines = gLevel.lineDefCount;
        gLevel.lineDefCount = 3;
        gTutorialStep = 6;
        SendMessage(pane, WM_COMMAND, 1537, 1);
        stepAfterCheck = gTutorialStep;
        gLevel.lineDefCount = lines;
        gEditMode = OBJ_THINGS;
        gTutorialStep = 32;
        SendMessage(pane, WM_COMMAND, 1537, 1);  // step 33 acts
        InvalidateRect(pane, nullptr, 1);
        UpdateWindow(pane);
        SendMessage(pane, WM_COMMAND, 1537, 0);
        SendMessage(pane, WM_COMMAND, 1537, 1);  // step 33 again
        StepAfterCommand([&] {
            HeadlessWait(2000);
            StepAfterCommand([&] {
                SendMessage(gMainWindow, WM_COMMAND, 1298, 0);
                CloseUnchanged();
            });
        });
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run().end);
    EXPECT_EQ(6, stepAfterCheck);
    EXPECT_EQ(1, editorOpened);
    EXPECT_EQ(OBJ_LINEDEFS, modeInEditor);
}

// The things and linedefs of the level in the PWAD at path.
struct SavedLevel {
    std::vector<DoomThingDisk> things;
    size_t lineDefs = 0;
};
SavedLevel ReadSavedLevel(const std::string& path)
{
    SavedLevel level;
    std::ifstream in(path, std::ios::binary);
    std::string wad((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (wad.size() < 12)
        return level;
    uint32_t count, directory;
    memcpy(&count, wad.data() + 4, 4);
    memcpy(&directory, wad.data() + 8, 4);
    for (uint32_t i = 0; i < count && directory + 16 * (i + 1) <= wad.size(); i++) {
        const char* entry = wad.data() + directory + 16 * i;
        uint32_t at, size;
        memcpy(&at, entry, 4);
        memcpy(&size, entry + 4, 4);
        std::string name(entry + 8, strnlen(entry + 8, 8));
        if (at > wad.size() || size > wad.size() - at)
            break;
        if (name == "THINGS")
            for (uint32_t o = 0; o + sizeof(DoomThingDisk) <= size; o += sizeof(DoomThingDisk)) {
                DoomThingDisk t;
                memcpy(&t, wad.data() + at + o, sizeof t);
                level.things.push_back(t);
            }
        else if (name == "LINEDEFS")
            level.lineDefs = size / sizeof(DoomLineDefDisk);
    }
    return level;
}

// A mapper follows the tutorial from its start to step 19 on a new level:
// each step's action by keys and mouse on the map, then the tutorial's
// forward arrow. The PWAD saved at step 19 is read back and played.
TEST_F(TipsRun, WalkToStepNineteenSavesARoomWithEightStartsThatPlays)
{
    const std::string pwad = PlayTestFolder() + "first.wad";
    std::vector<int> steps;
    // A click on the forward arrow, the last of the three images at the top.
    auto forward = [&] {
        steps.push_back(gTutorialStep);
        HWND pane = GetDlgItem(gTutorialWindow, 1280);
        RECT r;
        GetClientRect(pane, &r);
        HeadlessClick(pane, r.right / 2 - 24 + 40, 8, HEADLESS_LEFT);
    };
    // The room's corners, 512 apart about the middle of the map area.
    int64_t mx = 0, my = 0;
    auto at = [&](int dx, int dy) { return POINT{MapToScreenX(mx + dx), MapToScreenY(my + dy)}; };
    auto click = [&](POINT p, HeadlessButton b = HEADLESS_LEFT) {
        HeadlessMouseMove(gMainWindow, p.x, p.y);
        HeadlessClick(gMainWindow, p.x, p.y, b);
    };
    // Enter on the thing under the pointer opens its editor: it becomes type.
    auto makeStart = [&](POINT p, int type) {
        HeadlessAnswerWith("Thing ", [type](HWND dlg) {
            HeadlessSetEditText(dlg, 1253, std::to_string(type).c_str());
            HeadlessClickControl(dlg, IDOK);
        });
        HeadlessMouseMove(gMainWindow, p.x, p.y);
        HeadlessKey(VK_RETURN);
    };
    auto insertThing = [&](POINT p) {
        HeadlessMouseMove(gMainWindow, p.x, p.y);
        HeadlessKey(VK_INSERT);
    };
    int linesAt7 = -1, thingsAt8 = -1, thingsAt18 = -1;
    SavedLevel firstSave;
    std::vector<std::function<void()>> walk = {
        [&] { SendMessage(gMainWindow, WM_COMMAND, 914, 0); },
        [&] {
            HeadlessAnswer("Edit a Level", IDOK);  // step 2 starts a new level
            forward();
        },
        [&] { HeadlessWait(1500); },
        forward,
        forward,
        forward,
        [&] {
            // Step 5: Ctrl+D, the four corners, the first again, two right
            // clicks (the view's centre is on the grid).
            mx = (int64_t)std::lround(ScreenToMapX((gMapRect.left + gMapRect.right) / 2) / 64) * 64;
            my = (int64_t)std::lround(ScreenToMapY((gMapRect.top + gMapRect.bottom) / 2) / 64) * 64;
            HeadlessKeyDown(VK_CONTROL);
            HeadlessKey('D');
            HeadlessKeyUp(VK_CONTROL);
            for (POINT p : {at(-256, -256), at(256, -256), at(256, 256), at(-256, 256), at(-256, -256)})
                click(p);
            click(at(300, 300), HEADLESS_RIGHT);
            click(at(300, 300), HEADLESS_RIGHT);
        },
        forward,
        forward,
        [&] {
            linesAt7 = gLevel.lineDefCount;
            HeadlessType("t");
            insertThing(at(-128, 0));
        },
        forward,
        [&] { thingsAt8 = gLevel.thingCount; },
        forward,
        [&] { makeStart(at(-128, 0), 1); },
        [&] {
            // Step 10 saves: the deathmatch check is passed by, then the name.
            HeadlessAnswer("Not enough", MSGW_BUTTON2);
            HeadlessAnswerFile("Save PWAD name", pwad.c_str());
            HeadlessAnswer("Save", IDOK);
            forward();
        },
        [&] { HeadlessWait(1500); },
        [&] { firstSave = ReadSavedLevel(pwad); },
        forward,
        forward,
        forward,
        forward,
        forward,
        forward,
        forward,  // step 17: three more starts
        [&] {
            const int players[] = {2, 3, 4};
            for (int i = 0; i < 3; i++) {
                POINT p = at(128, -128 + 128 * i);
                insertThing(p);
                makeStart(p, players[i]);
            }
        },
        forward,
        [&] { thingsAt18 = gLevel.thingCount; },
        [&] {
            // Step 19 adds the deathmatch starts and saves into the same PWAD.
            HeadlessAnswer("Save", IDOK);
            forward();
        },
        [&] {
            // The pane repaints again: no more starts.
            InvalidateRect(GetDlgItem(gTutorialWindow, 1280), nullptr, 1);
            UpdateWindow(GetDlgItem(gTutorialWindow, 1280));
        },
        [&] { HeadlessWait(1500); },
    };
    std::function<void(size_t)> take = [&](size_t i) {
        if (i == walk.size()) {
            steps.push_back(gTutorialStep);
            gLevel.changes = gLevel.geometryChanges = 0;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
            return;
        }
        walk[i]();
        StepAfterCommand([&, i] { take(i + 1); });
    };
    HeadlessStep([&] { take(0); });
    HeadlessOutcome out = Run();
    ASSERT_EQ(HEADLESS_RETURNED, out.end);
    std::vector<int> expected;
    for (int n = 1; n <= 19; n++)
        expected.push_back(n);
    EXPECT_EQ(expected, steps);
    EXPECT_EQ(4, linesAt7);
    EXPECT_EQ(1, thingsAt8);
    EXPECT_EQ(4, thingsAt18);
    // Step 10's save: the room and the player 1 start.
    EXPECT_EQ(4u, firstSave.lineDefs);
    ASSERT_EQ(1u, firstSave.things.size());
    EXPECT_EQ(1, firstSave.things[0].type);
    // Step 19's save: four player starts and four deathmatch starts once,
    // along the diagonal through the room's centre.
    SavedLevel saved = ReadSavedLevel(pwad);
    EXPECT_EQ(4u, saved.lineDefs);
    std::vector<int> types;
    std::vector<std::pair<int, int>> deathmatch;
    for (const DoomThingDisk& t : saved.things) {
        types.push_back(t.type);
        if (t.type == 11)
            deathmatch.emplace_back(t.x - mx, t.y - my);
    }
    std::sort(types.begin(), types.end());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 11, 11, 11, 11}), types);
    std::sort(deathmatch.begin(), deathmatch.end());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{-20, -20}, {-10, -10}, {10, 10}, {20, 20}}), deathmatch);
    EXPECT_EQ("", PlayTimedemo(PlayTestFolder(), pwad, "MAP01"));
}

}  // namespace
