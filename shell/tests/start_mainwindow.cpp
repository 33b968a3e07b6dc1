// The main window while the editor runs: layout, sizing, keys, the timer,
// and the questions before a changed level is closed.
#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include "core/wad.h"
#include "core/levelconfirm.h"
#include "core/levelsave.h"
#include "core/objects.h"
#include "core/savegate.h"
#include "common/controlsettings.h"
#include "shell/mainwindow.h"
#include "shell_fixture.h"

using MainWindowTest = EditorRunTest;

// The expected values come from the live client and status bar rectangles, not from constants, so
// the test holds for whatever size the window gets. It works in a step because the windows exist
// only while WinMain runs.
TEST_F(MainWindowTest, LayoutFollowsTheClientAreaAndTheStatusBar)
{
    FirstRunAndClose();
    HeadlessStep([] {
        RECT client, status;
        GetClientRect(gMainWindow, &client);
        GetWindowRect(gStatusBar, &status);
        int statusH = status.bottom - status.top;
        int mapHeight = client.bottom - statusH;
        // The layout runs before the globals below are read, so they show its effect. Its result
        // is the map height plus 1001: a map 900 pixels high gives 1901.
        EXPECT_EQ(mapHeight + 1001, LayoutMainWindow(3));
        EXPECT_EQ(0, gMapRect.left);
        // Right and bottom are the last pixels inside the map, one less than the sizes: a client
        // 800 wide gives right 799 and gMapWidth 800.
        EXPECT_EQ(client.right - 1, gMapRect.right);
        EXPECT_EQ(mapHeight - 1, gMapRect.bottom);
        EXPECT_EQ(client.right, gMapWidth);
        EXPECT_EQ(mapHeight, gMapHeight);
        EXPECT_EQ(client.right / 2, gViewCenterX);
        // Unlike the horizontal centre, the vertical one counts the caption and menu heights in:
        // map 900, caption 20 and menu 20 give 470, not 450.
        EXPECT_EQ((mapHeight + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU)) / 2, gViewCenterY);
        EXPECT_EQ(-1000, gMapClipBounds.left);
        EXPECT_EQ(gMapWidth + 1000, gMapClipBounds.right);
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    // Run plays the steps scripted above and returns once the posted WM_CLOSE has ended the
    // program, so the checks on result must follow it.
    Run();
    EXPECT_EQ(0, result);
}

// The size messages are sent by hand as a pair, maximised and then restored. The first pair must
// place the window; the second, after a move by hand, must leave it alone.
TEST_F(MainWindowTest, FirstRestoreGivesACentredWindowOfSixtyPercent)
{
    FirstRunAndClose();
    // FirstRunAndClose ends by resetting the headless harness, so the screen size and the answers
    // for this run are set after it.
    HeadlessSetScreenSize(1000, 800);
    // A screen narrower than 1024 gets its notice at the start.
    HeadlessAnswer("designed for a minimum  resolution of 1024 x 768", IDOK);
    HeadlessAnswer("to bypass the prior messages next time", IDNO);
    RECT first{}, second{};
    MINMAXINFO info{};
    // SendMessage returns only when the window has handled the message, so each GetWindowRect
    // reads the finished placement. The variables are captured by reference and stay valid because
    // Run returns before the test ends.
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
    // On the 1000 x 800 screen the smallest size is 500 x 400 and the greatest width is 1000.
    EXPECT_EQ(500, info.ptMinTrackSize.x) << "never below half the screen";
    EXPECT_EQ(400, info.ptMinTrackSize.y);
    EXPECT_EQ(1000, info.ptMaxTrackSize.x);
    // Sixty percent of 1000 x 800 is 600 x 480; centring leaves (1000 - 600) / 2 = 200 on the left
    // and (800 - 480) / 2 = 160 above.
    EXPECT_EQ(200, first.left);
    EXPECT_EQ(160, first.top);
    EXPECT_EQ(600, first.right - first.left);
    EXPECT_EQ(480, first.bottom - first.top);
    EXPECT_EQ(10, second.left) << "later restores keep the place";
    EXPECT_EQ(700, second.right - second.left);
}

// Keys, waits and steps are played in the order they are scripted, so a step placed between two
// key events samples gShiftDown at just that moment.
TEST_F(MainWindowTest, ModifierKeysAndTheMinuteTimer)
{
    FirstRunAndClose();
    int shiftDown = -1, shiftUp = -1, minutes = -1, shiftWithoutLevel = -1;
    HeadlessStep([] { gEditorState = 0; });  // the level open, but not being edited
    HeadlessKeyDown(VK_SHIFT);
    HeadlessStep([&] {
        shiftWithoutLevel = gShiftDown;
        gEditorState = 1;
    });
    HeadlessKeyUp(VK_SHIFT);
    HeadlessKeyDown(VK_SHIFT);
    HeadlessStep([&] { shiftDown = gShiftDown; });
    HeadlessKeyUp(VK_SHIFT);
    HeadlessStep([&] {
        shiftUp = gShiftDown;
        // Cleared here so that ticks from before the wait do not count.
        gAutosaveMinuteCount = 0;
    });
    HeadlessWait(MAIN_TIMER_MS * 2 + 10);
    HeadlessStep([&] {
        minutes = gAutosaveMinuteCount;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(0, shiftWithoutLevel) << "map keys count only while a level is edited";
    EXPECT_EQ(1, shiftDown);
    EXPECT_EQ(0, shiftUp);
    // The counter is cleared at an unknown point of the timer's period, so one or two ticks are
    // accepted instead of an exact number.
    EXPECT_GE(minutes, 1);
    EXPECT_LE(minutes, 2);
}

// The close is tried twice: the first question gets Cancel and must leave the window standing, the
// second gets No and must end the program with result 0.
TEST_F(MainWindowTest, ClosingAChangedLevelAsksFirst)
{
    FirstRunAndClose();
    HeadlessStep([] {
        // The counter is set directly, since any value but 0 stands for unsaved edits; no real
        // edit is needed.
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
    // gLevel is global and outlives the run, so the mark is taken away again.
    gLevel.changes = 0;
    EXPECT_EQ(HEADLESS_RETURNED, out.end);
    EXPECT_EQ(1, stillThere) << "Cancel keeps the editor running";
    EXPECT_EQ(0, result);
    // No answer left over proves that the question came up both times.
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// A level whose only mark is the node counter (saved, or read, without
// nodes that fit it) holds nothing unsaved: closing says that it has no
// nodes instead of claiming changes. Cancel keeps the editor, No closes it.
TEST_F(MainWindowTest, ClosingALevelWithOnlyItsNodesDueSaysSo)
{
    FirstRunAndClose();
    const char* question = "The level has no nodes that fit it: the game cannot play it until they are built.\n\n"
                           "Save it with a node build now?";
    HeadlessStep([] {
        // Only the node counter is raised, which keeps this case apart from the one with unsaved
        // edits.
        gLevel.changes = 0;
        gLevel.geometryChanges = 1;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    HeadlessAnswer(question, IDCANCEL);
    int stillThere = 0;
    HeadlessStep([&] {
        stillThere = IsWindow(gMainWindow);
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    HeadlessAnswer(question, IDNO);
    HeadlessOutcome out = Run();
    gLevel.geometryChanges = 0;
    EXPECT_EQ(HEADLESS_RETURNED, out.end);
    EXPECT_EQ(1, stillThere) << "Cancel keeps the editor running";
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    // The log is searched as well, to show that the question about modified changes never appeared
    // beside the expected one.
    EXPECT_EQ(0, HeadlessCountLog(nullptr, "File has been modified"));
}

// Every edit raises the change counter; the node counter alone (the nodes
// due, the file holding the level) loses nothing by going on, but closing
// still offers the node build.
TEST_F(MainWindowTest, DiscardQuestionCountsChangesNotTheNodesDue)
{
    gLevel.changes = 0;
    gLevel.geometryChanges = 3;
    gLevel.thingCount = 1;
    SaveHooks hooks = gSaveHooks;
    // The stub reports 0 without starting a node builder. The hooks are global, so the saved copy
    // is put back after the question.
    gSaveHooks.runNodeBuilder = [](HWND, const char*, const char*, const char*, int) { return 0; };
    // No answer is scripted yet: with changes at 0 the call has to return 1 without asking,
    // although three geometry changes are counted.
    EXPECT_EQ(1, ConfirmDiscardChanges(nullptr, "Group")) << "nothing of the level is lost";
    HeadlessAnswer("Save it with a node build now?", IDNO);
    EXPECT_NE(1, AskSaveChanges(nullptr)) << "the node build is offered";
    gSaveHooks = hooks;
    // With real changes the question appears: Yes returns 1 and No returns 0. A name is worked
    // into the text, and a null name gives the general wording.
    gLevel.changes = 2;
    HeadlessAnswer(" You have unsaved Changes.  Continue with Group?", IDYES);
    EXPECT_EQ(1, ConfirmDiscardChanges(nullptr, "Group"));
    HeadlessAnswer(" You have unsaved Changes. Continue ?", IDNO);
    EXPECT_EQ(0, ConfirmDiscardChanges(nullptr, nullptr));
    gLevel.changes = gLevel.geometryChanges = 0;
    gLevel.thingCount = 0;
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// The timer's conditions, on a stand-in main window with a loaded level.
class MainTimerTest : public ShellTest {
protected:
    HWND window = nullptr, other = nullptr;
    Vertex vertex{};
    WadEntry entry{};

    void SetUp() override
    {
        // The base class resets the editor's state, so it has to run before the globals below are
        // filled in.
        ShellTest::SetUp();
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "TimerTestWindow";
        ASSERT_EQ(1, RegisterClass(&wc));
        window = CreateWindowEx(0, "TimerTestWindow", "main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
        other = CreateWindowEx(0, "TimerTestWindow", "other", WS_POPUP | WS_VISIBLE, 400, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
        gMainWindow = gStatusBar = window;
        gEditorState = 1;
        // The level and file globals point at members of this fixture, so they are valid only as
        // long as the test object; TearDown clears them.
        gLevel.vertexes = &vertex;
        gCurrentFile.nameIndex = 0;
        gCurrentFile.isMainIwad = 0;
        gCurrentFile.entries = &entry;
        gLockFileHandle = open((dir + "VOSK.LOK").c_str(), O_RDWR | O_CREAT, 0644);
        // Both intervals start at zero, and each timer test sets those it exercises.
        gEditorSettings.autosaveMinutes = 0;
        gEditorSettings.screenSaverMinutes = 0;
    }

    void TearDown() override
    {
        gLevel.vertexes = nullptr;
        gLevel.changes = 0;
        gCurrentFile.entries = nullptr;
        close(gLockFileHandle);
        gLockFileHandle = -1;
        ShellTest::TearDown();
    }
};

// With an interval of 5 the counter must pass 5 before the timer looks: ticks one to five leave
// the mark at 0, the sixth sets it to 3 and clears the counter.
TEST_F(MainTimerTest, AutosaveLooksAfterTheIntervalAndOnlyWhenTheLevelChanged)
{
    gEditorSettings.autosaveMinutes = 5;
    gLevel.changes = 3;
    // Each autosave offers the level's backup.
    HeadlessAnswer("Save BKP file?", IDNO);
    HeadlessAnswer("Save BKP file?", IDNO);
    for (int tick = 1; tick <= 5; ++tick) {
        HandleMainTimer(window, MAIN_TIMER_ID);
        EXPECT_EQ(0, gAutosaveChangeMark) << tick;
    }
    HandleMainTimer(window, MAIN_TIMER_ID);
    EXPECT_EQ(3, gAutosaveChangeMark) << "the sixth tick looks";
    EXPECT_EQ(0, gAutosaveMinuteCount);
    // The interval passes again, but the mark equals the change count of 3, so nothing is saved
    // and the counter runs on to 8. That is why the first free tick after a new change looks at
    // once.
    for (int tick = 1; tick <= 8; ++tick)
        HandleMainTimer(window, MAIN_TIMER_ID);
    EXPECT_EQ(8, gAutosaveMinuteCount) << "no change since the last look: no backup";
    gLevel.changes = 4;
    gModalBusy = 1;
    HandleMainTimer(window, MAIN_TIMER_ID);
    EXPECT_EQ(3, gAutosaveChangeMark) << "never while a tool owns the input";
    gModalBusy = 0;
    HandleMainTimer(window, MAIN_TIMER_ID);
    EXPECT_EQ(4, gAutosaveChangeMark);
    EXPECT_EQ(0, gAutosaveMinuteCount);
}

// While the level is owned (a modal run, a busy command, a save, a tool)
// or its records are in the middle of a change, as under the fatal box of
// a refused growth, the timer neither backs the level up nor counts the
// screen saver's idle minutes; once free, the same tick does both.
TEST_F(MainTimerTest, NoTimerActionWhileTheLevelIsOwnedOrItsRecordsChange)
{
    struct Blocker {
        const char* name;
        std::function<void(int)> set;
    };
    const Blocker blockers[] = {
        {"gModalBusy", [](int on) { gModalBusy = on; }},
        {"gLevelBusy", [](int on) { gLevelBusy = on; }},
        {"gLevelRecordsChanging", [](int on) { gLevelRecordsChanging = on; }},
        {"gSaveInProgress", [](int on) { gSaveInProgress = (uint16_t)on; }},
        {"gToolRunning", [](int on) { gToolRunning = on; }},
    };
    gEditorSettings.screenSaverMinutes = 100;
    // The first tick after a pointer move sets the idle count to 0. Spending it before the loop
    // lets the first blocker's free tick count to 1.
    SetCursorPos(50, 50);
    HandleMainTimer(window, MAIN_TIMER_ID);  // the pointer's place noted
    gEditorSettings.autosaveMinutes = 1;
    for (const Blocker& b : blockers) {
        SCOPED_TRACE(b.name);
        // One more than the mark always differs from it, and ten minutes exceed the interval of 1,
        // so only the blocker can hold the backup back.
        gLevel.changes = (uint16_t)(gAutosaveChangeMark + 1);
        gAutosaveMinuteCount = 10;
        gIdleMinutes = 0;
        b.set(1);
        HandleMainTimer(window, MAIN_TIMER_ID);
        // Released at once, so that each blocker is tested alone and the next tick is free.
        b.set(0);
        EXPECT_NE(gLevel.changes, gAutosaveChangeMark) << "backed up";
        EXPECT_EQ(0, gIdleMinutes) << "counted idle";
        // The backup is offered when the level's file is known.
        HeadlessAnswer("Save BKP file?", IDNO);
        HandleMainTimer(window, MAIN_TIMER_ID);
        EXPECT_EQ(gLevel.changes, gAutosaveChangeMark);
        EXPECT_EQ(1, gIdleMinutes);
    }
}

// The counts run 0 for the moved pointer, 1, then 2, which reaches the limit and falls back to 0
// because the other window is in front, then 1 again.
TEST_F(MainTimerTest, IdleCountStartsAgainWhenAnotherWindowIsInFront)
{
    gEditorSettings.screenSaverMinutes = 2;
    SetForegroundWindow(other);
    SetCursorPos(50, 50);
    HandleMainTimer(window, MAIN_TIMER_ID);  // the pointer moved since the last tick
    EXPECT_EQ(0, gIdleMinutes);
    HandleMainTimer(window, MAIN_TIMER_ID);
    EXPECT_EQ(1, gIdleMinutes);
    HandleMainTimer(window, MAIN_TIMER_ID);
    EXPECT_EQ(0, gIdleMinutes) << "reached: no show in the background, the count starts again";
    HandleMainTimer(window, MAIN_TIMER_ID);
    EXPECT_EQ(1, gIdleMinutes);
    SetCursorPos(60, 50);
    HandleMainTimer(window, MAIN_TIMER_ID);
    EXPECT_EQ(0, gIdleMinutes) << "a moved pointer resets it";
}

TEST_F(MainTimerTest, WindowPlacesResetOnANewScreenSize)
{
    gEditorSettings.screenSize[0] = 1024;
    gEditorSettings.screenSize[1] = 768;
    gEditorSettings.toolWindowRects[2][0] = 40;
    gEditorSettings.topDocking = 3;
    // The size given equals the stored one, so nothing may change; the second call differs and
    // must put the left edge to -100 and the docking to 0.
    ResetWindowPlacesOnNewScreen(1024, 768);
    EXPECT_EQ(40, gEditorSettings.toolWindowRects[2][0]) << "same screen: kept";
    ResetWindowPlacesOnNewScreen(1280, 1024);
    EXPECT_EQ(-100, gEditorSettings.toolWindowRects[2][0]);
    EXPECT_EQ(0, gEditorSettings.topDocking);
}

// The message is sent, not posted, because its return value is the reply: 0 refuses the end of the
// session and 1 allows it. No WM_CLOSE follows, so the allowed request itself has to shut the
// program down.
TEST_F(MainWindowTest, SessionEndAsksAboutAChangedLevel)
{
    FirstRunAndClose();
    int refused = -1, allowed = -1;
    HeadlessAnswer("File has been modified. Save Changes?", IDCANCEL);
    HeadlessAnswer("File has been modified. Save Changes?", IDNO);
    HeadlessStep([&] {
        gLevel.changes = 1;
        refused = (int)SendMessage(gMainWindow, WM_QUERYENDSESSION, 0, 0);
        allowed = (int)SendMessage(gMainWindow, WM_QUERYENDSESSION, 0, 0);
        gLevel.changes = 0;
    });
    Run();
    EXPECT_EQ(0, refused) << "Cancel keeps the session from ending";
    EXPECT_EQ(1, allowed);
    EXPECT_EQ(1, gShutdownDone);
    EXPECT_EQ(0, result);
}
