// The main window while the editor runs: layout, sizing, keys, the timer,
// and the questions before a changed level is closed.
#include "core/wad.h"
#include "shell/mainwindow.h"
#include "shell_fixture.h"

using MainWindowTest = EditorRunTest;

TEST_F(MainWindowTest, LayoutFollowsTheClientAreaAndTheStatusBar)
{
    FirstRunAndClose();
    HeadlessStep([] {
        RECT client, status;
        GetClientRect(gMainWindow, &client);
        GetWindowRect(gStatusBar, &status);
        int statusH = status.bottom - status.top;
        int mapHeight = client.bottom - statusH;
        EXPECT_EQ(mapHeight + 1001, LayoutMainWindow(3));
        EXPECT_EQ(0, gMapRect.left);
        EXPECT_EQ(client.right - 1, gMapRect.right);
        EXPECT_EQ(mapHeight - 1, gMapRect.bottom);
        EXPECT_EQ(client.right, gMapWidth);
        EXPECT_EQ(mapHeight, gMapHeight);
        EXPECT_EQ(client.right / 2, gViewCenterX);
        EXPECT_EQ((mapHeight + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU)) / 2,
                  gViewCenterY);
        EXPECT_EQ(-1000, gMapClipBounds.left);
        EXPECT_EQ(gMapWidth + 1000, gMapClipBounds.right);
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(0, result);
}

TEST_F(MainWindowTest, FirstRestoreGivesACentredWindowOfSixtyPercent)
{
    FirstRunAndClose();
    HeadlessSetScreenSize(1000, 800);
    RECT first{}, second{};
    MINMAXINFO info{};
    HeadlessStep([&] {
        SendMessage(gMainWindow, WM_GETMINMAXINFO, 0, (LPARAM)&info);
        SendMessage(gMainWindow, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1000, 800));
        SendMessage(gMainWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1000, 800));
        GetWindowRect(gMainWindow, &first);
        MoveWindow(gMainWindow, 10, 10, 700, 500, 1);
        SendMessage(gMainWindow, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1000, 800));
        SendMessage(gMainWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(700, 500));
        GetWindowRect(gMainWindow, &second);
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(500, info.ptMinTrackSize.x) << "never below half the screen";
    EXPECT_EQ(400, info.ptMinTrackSize.y);
    EXPECT_EQ(1000, info.ptMaxTrackSize.x);
    EXPECT_EQ(200, first.left);
    EXPECT_EQ(160, first.top);
    EXPECT_EQ(600, first.right - first.left);
    EXPECT_EQ(480, first.bottom - first.top);
    EXPECT_EQ(10, second.left) << "later restores keep the place";
    EXPECT_EQ(700, second.right - second.left);
}

TEST_F(MainWindowTest, ModifierKeysAndTheMinuteTimer)
{
    FirstRunAndClose();
    int shiftDown = -1, shiftUp = -1, minutes = -1;
    HeadlessKeyDown(VK_SHIFT);
    HeadlessStep([&] { shiftDown = gShiftDown; });
    HeadlessKeyUp(VK_SHIFT);
    HeadlessStep([&] {
        shiftUp = gShiftDown;
        gAutosaveMinuteCount = 0;
    });
    HeadlessWait(MAIN_TIMER_MS * 2 + 10);
    HeadlessStep([&] {
        minutes = gAutosaveMinuteCount;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(1, shiftDown);
    EXPECT_EQ(0, shiftUp);
    EXPECT_GE(minutes, 1);
    EXPECT_LE(minutes, 2);
}

TEST_F(MainWindowTest, ClosingAChangedLevelAsksFirst)
{
    FirstRunAndClose();
    HeadlessStep([] {
        gLevel.changes = 1;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    HeadlessAnswer("File has been modified. Save Changes?", IDCANCEL);
    int stillThere = 0;
    HeadlessStep([&] {
        stillThere = IsWindow(gMainWindow);
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    HeadlessAnswer("File has been modified. Save Changes?", IDNO);
    HeadlessOutcome out = Run();
    gLevel.changes = 0;
    EXPECT_EQ(HEADLESS_RETURNED, out.end);
    EXPECT_EQ(1, stillThere) << "Cancel keeps the editor running";
    EXPECT_EQ(0, result);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

TEST_F(MainWindowTest, DiscardQuestionCountsOnlyTheFirstCounter)
{
    gLevel.changes = 0;
    gLevel.geometryChanges = 3;
    EXPECT_EQ(1, ConfirmDiscardChanges(nullptr, "Group"));
    HeadlessAnswer("", IDNO);
    EXPECT_NE(1, AskSaveChanges(nullptr)) << "the second counter makes the level modified";
    gLevel.changes = 2;
    HeadlessAnswer(" You have unsaved Changes.  Continue with Group?", IDYES);
    EXPECT_EQ(1, ConfirmDiscardChanges(nullptr, "Group"));
    HeadlessAnswer(" You have unsaved Changes. Continue ?", IDNO);
    EXPECT_EQ(0, ConfirmDiscardChanges(nullptr, nullptr));
    gLevel.changes = gLevel.geometryChanges = 0;
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}
