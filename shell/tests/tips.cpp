// tips.cpp - the tip of the day and the interactive tutorial on freedoom2
// MAP01: the tips wrap and keep the next one, the tutorial checks what the
// previous step asked, stops after its last step and adds the deathmatch
// starts once however often the pane repaints.
#include "common/controlio.h"
#include "common/controlsettings.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "shell/tips.h"
#include "shell_fixture.h"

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

}  // namespace
