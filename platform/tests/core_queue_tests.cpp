// The window core's queue: order, filters, peek and remove, posted and sent
// messages, timers, paint, input routing, key states, and the headless
// harness around waits and exits.
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/tests/core_fixture.h"
#include "platform/window.h"

namespace {

// One call of RecordingProc, its arguments unchanged. Sent and dispatched messages both land here,
// so a test can also check messages that do not pass through the queue.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Shared by the window procedure and the tests, in order of arrival. SetUp empties it after the
// fixture's windows are made, so a test body starts with an empty record.
std::vector<Seen> gSeen;
// What RecordingProc returns for WM_CREATE: 0 lets the window be made, -1 makes CreateWindow
// return null. It must be 0 while SetUp makes its windows.
LRESULT gCreateAnswer = 0;

// Records first and answers afterwards, so a refused creation is recorded too. WM_USER + 7 returns
// twice its wParam, a result that shows the answer came from this procedure: 21 gives 42.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    gSeen.push_back({hwnd, message, wParam, lParam});
    if (message == WM_CREATE)
        return gCreateAnswer;
    if (message == WM_USER + 7)
        return static_cast<LRESULT>(wParam * 2);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Matches the exact handle: a message to the child does not count for its parent.
int CountSeen(HWND hwnd, UINT message)
{
    int n = 0;
    for (const Seen& s : gSeen)
        if (s.hwnd == hwnd && s.message == message)
            n++;
    return n;
}

// Gives each test a visible top window with one visible child, both of a class whose procedure is
// RecordingProc, and a queue with no paint left in it.
class QueueTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        gSeen.clear();
        gCreateAnswer = 0;
        WNDCLASS wc;
        // With this style a quick second press comes as WM_LBUTTONDBLCLK; without it the press
        // would be another WM_LBUTTONDOWN.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordingProc;
        // Room for four longs, at offsets 0, 4, 8 and 12. WindowLongsAndExtraBytes relies on this
        // size.
        wc.cbWndExtra = 16;
        wc.lpszClassName = "TestWindow";
        ASSERT_EQ(RegisterClass(&wc), 1);
        main = CreateWindow("TestWindow", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        // The child covers (10,20) to (110,70) of main; the mouse tests count on these numbers.
        // For a child window the menu argument carries the control id, here 5.
        child = CreateWindow("TestWindow", "", WS_CHILD | WS_VISIBLE, 10, 20, 100, 50, main, reinterpret_cast<HMENU>(5),
                             nullptr, nullptr);
        ASSERT_NE(child, nullptr);
        // Visible windows start with paints due, which would turn up in tests that expect an empty
        // queue. Draining dispatches to RecordingProc, so the record has to be cleared after it,
        // not before.
        DrainPaint();
        gSeen.clear();
    }

    // Takes every paint message the new windows left.
    void DrainPaint()
    {
        MSG m;
        // Taking a paint does not validate the window. The dispatch does, through DefWindowProc,
        // and without it this loop would find the same paint again and not end.
        while (PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessage(&m);
    }

    // Googletest makes a new fixture object for each test, so both handles start null and are set
    // by SetUp.
    HWND main = nullptr;
    HWND child = nullptr;
};

// The messages are made nearly in reverse of the order wanted: timer, paint, key, two posts, quit.
// The result therefore shows the rank of each kind, not the time it was made.
TEST_F(QueueTest, OrderIsPostedInputQuitPaintTimer)
{
    SetTimer(main, 1, 100, nullptr);
    // Exactly one period, which is enough for the timer to be due.
    HeadlessAdvanceClock(100);
    InvalidateRect(main, nullptr, 0);
    PlatformKeyEvent(main, 1, 'A', 'a');   // input first in time...
    PostMessage(main, WM_USER + 1, 1, 0);  // ...posted messages still come first
    PostMessage(main, WM_USER + 2, 2, 0);
    PostQuitMessage(3);

    std::vector<UINT> order;
    MSG m;
    // Six messages are expected. The limit also ends the loop if one of them kept coming back.
    for (int i = 0; i < 6 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); i++) {
        order.push_back(m.message);
        // An unvalidated paint is generated again and ranks before the timer, so the sixth entry
        // would be a second WM_PAINT in place of WM_TIMER.
        if (m.message == WM_PAINT)
            ValidateRect(m.hwnd, nullptr);
    }
    // The quit was requested after both posts yet comes after the key as well: it waits apart from
    // the posted messages and ranks below input.
    std::vector<UINT> want{WM_USER + 1, WM_USER + 2, WM_KEYDOWN, WM_QUIT, WM_PAINT, WM_TIMER};
    EXPECT_EQ(order, want);
}

TEST_F(QueueTest, GetMessageReturnsZeroForQuitWithItsCode)
{
    PostQuitMessage(7);
    MSG m;
    // The 0 is what ends the usual message loop. The message is filled in all the same, so the
    // exit code can be read from wParam after the loop.
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
}

TEST_F(QueueTest, FiltersTakeOnlyTheRangeAndTheWindowWithItsChildren)
{
    // Made without WS_VISIBLE, so it adds no paint that could get between the messages counted
    // here.
    HWND other =
        CreateWindow("TestWindow", "Other", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    PostMessage(main, WM_USER + 1, 0, 0);
    PostMessage(child, WM_USER + 2, 0, 0);
    PostMessage(other, WM_USER + 3, 0, 0);
    // Posted last but taken first below, so the range filter has to look past the three messages
    // ahead of it.
    PostMessage(main, WM_COMMAND, 9, 0);

    MSG m;
    // Range: only WM_COMMAND.
    ASSERT_EQ(PeekMessage(&m, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE), 1);
    EXPECT_EQ(m.message, WM_COMMAND);
    EXPECT_EQ(PeekMessage(&m, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE), 0);
    // Window: main and its child, not the other window.
    ASSERT_EQ(PeekMessage(&m, main, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(m.message, WM_USER + 1);
    ASSERT_EQ(PeekMessage(&m, main, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(m.hwnd, child);
    // The message for the other window is still queued at this point. The filter hides it, and the
    // peek without a filter that follows finds it.
    EXPECT_EQ(PeekMessage(&m, main, 0, 0, PM_REMOVE), 0);
    ASSERT_EQ(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(m.hwnd, other);
}

TEST_F(QueueTest, PeekWithoutRemoveLeavesTheMessage)
{
    PostMessage(main, WM_USER + 1, 11, 0);
    MSG m;
    ASSERT_EQ(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE), 1);
    // The second peek finds the message again, which shows that the first one left it in place.
    // GetMessage then takes it, and the last peek finds nothing.
    ASSERT_EQ(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE), 1);
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.wParam, 11u);
    EXPECT_EQ(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE), 0);
}

TEST_F(QueueTest, SendCallsAtOncePostWaitsForDispatch)
{
    // The return value is the procedure's own answer, 21 * 2 = 42, and the call is recorded before
    // SendMessage returns.
    EXPECT_EQ(SendMessage(main, WM_USER + 7, 21, 0), 42);
    EXPECT_EQ(CountSeen(main, WM_USER + 7), 1);
    MSG m;
    // A sent message leaves nothing in the queue.
    EXPECT_EQ(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE), 0);

    // The 1 means the message was queued; it is not the procedure's answer. The count stays at 1
    // until the dispatch.
    ASSERT_EQ(PostMessage(main, WM_USER + 7, 5, 0), 1);
    EXPECT_EQ(CountSeen(main, WM_USER + 7), 1);
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    // DispatchMessage hands back what the procedure returned: 5 * 2 = 10.
    EXPECT_EQ(DispatchMessage(&m), 10);
    EXPECT_EQ(CountSeen(main, WM_USER + 7), 2);
}

TEST_F(QueueTest, InvalidWindowsRefuseMessages)
{
    HWND gone = CreateWindow("TestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Queued while the window still exists, so that DestroyWindow has a message to drop. The peek
    // for WM_USER below would otherwise find it.
    PostMessage(gone, WM_USER, 0, 0);
    ASSERT_EQ(DestroyWindow(gone), 1);
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(PostMessage(gone, WM_USER, 0, 0), 0);
    // RecordingProc would have answered 1 * 2 = 2, so the 0 shows that it was not called.
    EXPECT_EQ(SendMessage(gone, WM_USER + 7, 1, 0), 0);
    MSG m;
    EXPECT_EQ(PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_REMOVE), 0)
        << "queued messages of a destroyed window are dropped";
    // A window that is gone gives -1, apart from the 0 for quit and the 1 for a message. A loop
    // that tests for nonzero alone would take it for a message.
    EXPECT_EQ(GetMessage(&m, gone, 0, 0), -1);
    // A new window never takes the old handle.
    HWND next = CreateWindow("TestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // A handle kept after its window is destroyed therefore cannot reach a window made later.
    EXPECT_NE(next, gone);
}

TEST_F(QueueTest, TimerMessagesCoalesceAndFallDueAgainAfterTaken)
{
    ASSERT_EQ(SetTimer(main, 1, 100, nullptr), 1u);
    MSG m;
    // One millisecond short of the period, so nothing is due yet.
    HeadlessAdvanceClock(99);
    EXPECT_EQ(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE), 0);
    // The clock now stands at 549: the periods ending at 100, 200, 300, 400 and 500 have passed
    // without a message being taken.
    HeadlessAdvanceClock(450);  // five periods pass...
    // Looking without removing does not use up the timer, so the next peek still finds it.
    ASSERT_EQ(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE), 1);
    ASSERT_EQ(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE), 1);
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.hwnd, main);
    EXPECT_EQ(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE), 0) << "...but one message waits";
    // Once the message is taken, one more period makes the timer due again.
    HeadlessAdvanceClock(100);
    EXPECT_EQ(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE), 1);
    ASSERT_EQ(KillTimer(main, 1), 1);
    // The timer is already gone, so a second kill reports 0, and the 1000 ms that follow bring no
    // message.
    EXPECT_EQ(KillTimer(main, 1), 0);
    HeadlessAdvanceClock(1000);
    EXPECT_EQ(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE), 0);
}

// Raised by CountingTimerProc. The test sets it to 0 itself, since the fixture does not reset it.
int gTimerProcCalls = 0;
void CountingTimerProc(HWND, UINT, uintptr_t, DWORD) { gTimerProcCalls++; }

TEST_F(QueueTest, TimersOfDestroyedWindowsAndTimerProcedures)
{
    gTimerProcCalls = 0;
    // A timer without a window gets its id from the system; the 0 passed in is not the id. The
    // returned id is the one that names the timer.
    uintptr_t id = SetTimer(nullptr, 0, 50, CountingTimerProc);
    ASSERT_NE(id, 0u);
    HWND temp = CreateWindow("TestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetTimer(temp, 3, 50, nullptr);
    // Destroying the window takes its timer along. Both timers have a 50 ms period and the clock
    // moves 60, so a surviving one would show up in the last peek.
    DestroyWindow(temp);
    HeadlessAdvanceClock(60);
    MSG m;
    ASSERT_EQ(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.hwnd, nullptr);
    // The message has no window, so the dispatch calls the timer procedure given to SetTimer.
    DispatchMessage(&m);
    EXPECT_EQ(gTimerProcCalls, 1);
    EXPECT_EQ(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE), 0);
}

TEST_F(QueueTest, PaintComesWhenNothingElseWaitsAndStopsOnceValidated)
{
    RECT r{5, 5, 20, 20};
    InvalidateRect(main, &r, 0);
    RECT r2{30, 40, 50, 60};
    // Two invalid areas add up to one paint for the window, not two.
    InvalidateRect(main, &r2, 0);
    PostMessage(main, WM_USER + 1, 0, 0);
    MSG m;
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_USER + 1);
    // The paint was invalidated before the post was made, but it is generated once no posted
    // message is left.
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_PAINT);
    RECT update;
    // The update area is the smallest rectangle around both parts: left min(5,30) = 5, top
    // min(5,40) = 5, right max(20,50) = 50, bottom max(20,60) = 60. Reading it does not validate
    // it.
    ASSERT_EQ(GetUpdateRect(main, &update, 0), 1);
    EXPECT_EQ(update.left, 5);
    EXPECT_EQ(update.top, 5);
    EXPECT_EQ(update.right, 50);
    EXPECT_EQ(update.bottom, 60);
    // A paint that is not handled is generated again; DefWindowProc validates.
    ASSERT_EQ(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(m.message, WM_PAINT);
    DispatchMessage(&m);
    EXPECT_EQ(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE), 0);
}

TEST_F(QueueTest, HiddenWindowsAreNotPainted)
{
    // Hiding the parent holds back the child's paint too, although the child itself was not
    // hidden.
    ShowWindow(main, SW_HIDE);
    InvalidateRect(main, nullptr, 1);
    InvalidateRect(child, nullptr, 1);
    MSG m;
    EXPECT_EQ(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE), 0);
    // The test invalidates nothing after this, yet a paint is waiting once the window is shown
    // again.
    ShowWindow(main, SW_SHOW);
    ASSERT_EQ(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE), 1);
    EXPECT_EQ(m.hwnd, main) << "parents paint before children";
}

// Two key states are kept: GetAsyncKeyState follows the events as they arrive, GetKeyState follows
// the key messages as they are taken from the queue. A negative result has the high bit set, which
// means the key is down.
TEST_F(QueueTest, KeysUpdateTheKeyStateWhenTakenAndTranslateTypesCharacters)
{
    PlatformKeyEvent(main, 1, VK_SHIFT, 0);
    PlatformKeyEvent(main, 1, 'A', 'A');
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "GetKeyState follows the messages taken";
    MSG m;
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(VK_SHIFT));
    // Taking the press of Shift has now changed the state that GetKeyState reports.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('A'));
    // The release is queued before the press is translated, so WM_KEYUP is already waiting when
    // WM_CHAR is made and the character has to go ahead of it.
    PlatformKeyEvent(main, 0, 'A', 0);
    // m still holds the press of A taken above; translation works on that message, not on the
    // queue's head.
    EXPECT_EQ(TranslateMessage(&m), 1);
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_CHAR) << "the character comes before the key's release";
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('A'));
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_KEYUP);
}

TEST_F(QueueTest, AltMakesSystemKeys)
{
    // The press of Alt is itself a system key, and F becomes one because Alt is held.
    PlatformKeyEvent(main, 1, VK_MENU, 0);
    PlatformKeyEvent(main, 1, 'F', 'f');
    MSG m;
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_SYSKEYDOWN);
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_SYSKEYDOWN);
    // Translating a WM_SYSKEYDOWN gives WM_SYSCHAR instead of WM_CHAR.
    TranslateMessage(&m);
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_SYSCHAR);
}

TEST_F(QueueTest, MouseGoesToTheChildUnderThePointerOrTheCapture)
{
    HeadlessClick(main, 15, 25, HEADLESS_LEFT);  // inside the child (10,20)-(110,70)
    // This point is inside main but outside the child, so without a capture the move would go to
    // main.
    HeadlessMouseMove(main, 300, 200);
    MSG m;
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_LBUTTONDOWN);
    EXPECT_EQ(m.hwnd, child);
    // Positions are relative to the window that gets the message: 15 - 10 = 5 and 25 - 20 = 5.
    EXPECT_EQ(GET_X_LPARAM(m.lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(m.lParam), 5);
    EXPECT_EQ(m.wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    // Set between the press and the move, so the move taken below is routed by the capture.
    SetCapture(child);
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_LBUTTONUP);
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_MOUSEMOVE);
    EXPECT_EQ(m.hwnd, child) << "the capture takes the pointer outside the window";
    // Still measured from the child's corner, even outside it: 300 - 10 = 290 and 200 - 20 = 180.
    EXPECT_EQ(GET_X_LPARAM(m.lParam), 290);
    EXPECT_EQ(GET_Y_LPARAM(m.lParam), 180);
    ReleaseCapture();
    // No message was dispatched in this test, so the record shows that WM_CAPTURECHANGED was sent
    // straight to the procedure.
    EXPECT_EQ(CountSeen(child, WM_CAPTURECHANGED), 1);
    EXPECT_EQ(GetCapture(), nullptr);
}

// The second click comes at once and one pixel away, so its press is a double click. The third is
// at the same place but 1000 ms later, so it starts anew. All the points lie outside the child.
TEST_F(QueueTest, DoubleClicksNeedTheClassStyleTimeAndPlace)
{
    HeadlessClick(main, 200, 200, HEADLESS_LEFT);
    HeadlessClick(main, 201, 200, HEADLESS_LEFT);
    HeadlessWait(1000);
    HeadlessClick(main, 201, 200, HEADLESS_LEFT);
    std::vector<UINT> kinds;
    MSG m;
    // A peek can come back empty while the script still has steps, such as the wait, so the loop
    // ends when both the script and the queue are used up.
    while (HeadlessScriptLength() > 0 || PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            kinds.push_back(m.message);
    }
    std::vector<UINT> want{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
    EXPECT_EQ(kinds, want);
}

TEST_F(QueueTest, DisabledWindowsTakeNoInput)
{
    EnableWindow(main, 0);
    // The point lies over the child, which is itself enabled. The disabled parent is enough to
    // keep the press from both.
    PlatformMouseEvent(main, WM_LBUTTONDOWN, 15, 25, 0);
    PlatformKeyEvent(main, 1, 'A', 'a');
    MSG m;
    EXPECT_EQ(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE), 0);
    EXPECT_EQ(EnableWindow(main, 1), 1) << "returns that it was disabled";
    EnableWindow(child, 0);
    // The same point again, now with main enabled and the child disabled.
    PlatformMouseEvent(main, WM_LBUTTONDOWN, 15, 25, 0);
    ASSERT_EQ(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(m.hwnd, main) << "a disabled child passes the pointer to its parent";
}

TEST_F(QueueTest, FocusMovesWithKillAndSetFocus)
{
    // Puts the focus in a known place. The record is cleared afterwards so that its first two
    // entries belong to the next SetFocus.
    SetFocus(main);
    gSeen.clear();
    // Returns the window that had the focus before.
    EXPECT_EQ(SetFocus(child), main);
    // The old window hears of the loss before the new one hears of the gain. Further messages may
    // follow the two checked here.
    ASSERT_GE(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].hwnd, main);
    EXPECT_EQ(gSeen[0].message, WM_KILLFOCUS);
    EXPECT_EQ(gSeen[1].hwnd, child);
    EXPECT_EQ(gSeen[1].message, WM_SETFOCUS);
    // The event names the top window, but the message goes to the child that has the focus.
    PlatformKeyEvent(main, 1, 'B', 'b');
    MSG m;
    ASSERT_EQ(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(m.hwnd, child) << "keys go to the focus window";
    DestroyWindow(child);
    // Destroying the focus window leaves no focus; it does not pass to the parent.
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(QueueTest, CreationAndDestructionMessages)
{
    gSeen.clear();
    HWND top = CreateWindow("TestWindow", "T", WS_OVERLAPPEDWINDOW, 0, 0, 80, 60, nullptr, nullptr, nullptr, nullptr);
    HWND kid = CreateWindow("TestWindow", "", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    std::vector<UINT> created;
    // The child was made by now as well, so the filter keeps its messages out. The exact list
    // below also shows that making a child sent nothing more to its parent.
    for (const Seen& s : gSeen)
        if (s.hwnd == top)
            created.push_back(s.message);
    std::vector<UINT> want{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(created, want);
    gSeen.clear();
    DestroyWindow(top);
    std::vector<std::pair<HWND, UINT>> destroyed;
    for (const Seen& s : gSeen)
        if (s.message == WM_DESTROY || s.message == WM_NCDESTROY)
            destroyed.push_back({s.hwnd, s.message});
    // WM_DESTROY goes from parent to child and WM_NCDESTROY from child to parent. A parent
    // handling WM_DESTROY therefore still has its children.
    std::vector<std::pair<HWND, UINT>> wantD{
        {top, WM_DESTROY}, {kid, WM_DESTROY}, {kid, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(destroyed, wantD);
    EXPECT_FALSE(IsWindow(kid));
}

TEST_F(QueueTest, CreateFailsWhenTheProcedureRefuses)
{
    // Changed after SetUp, so the fixture's own windows were made with the answer 0.
    gCreateAnswer = -1;
    HWND h = CreateWindow("TestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(h, nullptr);
    // A different failure: no such class is registered, so no procedure is asked, and the last
    // error names the reason.
    EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
    WNDCLASS wc;
    wc.lpfnWndProc = RecordingProc;
    // Differs from the fixture's class in case alone, so the registration is refused as a
    // duplicate.
    wc.lpszClassName = "testwindow";
    EXPECT_EQ(RegisterClass(&wc), 0) << "class names are compared without case";
}

TEST_F(QueueTest, WindowLongsAndExtraBytes)
{
    // Returns the previous value, which is 0 because extra bytes start cleared.
    EXPECT_EQ(SetWindowLong(main, 4, 1234), 0);
    EXPECT_EQ(GetWindowLong(main, 4), 1234);
    // A long at offset 14 would need bytes 14 to 17 of the 16, so the read gives 0.
    EXPECT_EQ(GetWindowLong(main, 14), 0) << "past the 16 extra bytes";
    SetWindowLongPtr(main, GWLP_USERDATA, 99);
    EXPECT_EQ(GetWindowLongPtr(main, GWLP_USERDATA), 99);
    // The id is the 5 passed as the menu argument in SetUp; GetDlgCtrlID reads the same value.
    EXPECT_EQ(GetWindowLong(child, GWL_ID), 5);
    EXPECT_EQ(GetDlgCtrlID(child), 5);
    EXPECT_TRUE(GetWindowLong(main, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(QueueTest, PlacesAndCoordinates)
{
    // The child keeps its place inside main and moves with it: 100 + 10 = 110 and 50 + 20 = 70 on
    // the screen. The sums hold because main's client area starts at its window corner, with no
    // frame between.
    MoveWindow(main, 100, 50, 300, 200, 1);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 70);
    POINT p{1, 2};
    // The point is changed in place: (1,2) becomes (110 + 1, 70 + 2), and main's corner is then
    // taken off again, leaving (11,22).
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 111);
    EXPECT_EQ(p.y, 72);
    ScreenToClient(main, &p);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 22);
    // The child covers (110,70) to (210,120) on the screen. The first point is inside it, the
    // second is over main alone.
    EXPECT_EQ(WindowFromPoint(POINT{115, 75}), child);
    EXPECT_EQ(WindowFromPoint(POINT{350, 200}), main);
    // The picture buffer has the size given by the move, not the 400 by 300 of creation.
    Framebuffer* fb = GetWindowFramebuffer(main);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->width, 300);
    EXPECT_EQ(fb->height, 200);
    ShowWindow(main, SW_SHOWMAXIMIZED);
    GetClientRect(main, &r);
    // A client rectangle starts at 0, so its right side is the width, here the full width of the
    // screen.
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_TRUE(IsZoomed(main));
}

TEST_F(QueueTest, AWaitWithAnEmptyScriptFailsInsteadOfHanging)
{
    // The run below is meant to record a failure, so it is announced first.
    gExpectHeadlessFailures = true;
    // With no message and no script left, the wait could not end. The harness ends the run from
    // inside GetMessage, so the line after it is not reached.
    HeadlessOutcome out = HeadlessRun([] {
        MSG m;
        GetMessage(&m, nullptr, 0, 0);
        ADD_FAILURE() << "GetMessage returned with nothing to take";
    });
    EXPECT_EQ(out.end, HEADLESS_STOPPED);
    ASSERT_EQ(HeadlessFailures().size(), 1u);
    EXPECT_NE(HeadlessFailures()[0].find("empty script"), std::string::npos);
}

TEST_F(QueueTest, PollingLoopsWithAnEmptyScriptAreStopped)
{
    gExpectHeadlessFailures = true;
    HeadlessOutcome out = HeadlessRun([] {
        MSG m;
        // The loop has no exit of its own and the button message does not come, so the run has to
        // be ended from within PeekMessage.
        while (!PeekMessage(&m, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) { }
    });
    EXPECT_EQ(out.end, HEADLESS_STOPPED);
    EXPECT_EQ(HeadlessFailures().size(), 1u);
}

TEST_F(QueueTest, ScriptedStepsRunAsTheLoopAsksForInput)
{
    int ran = 0;
    // Both script entries are only queued here. They run when a wait asks for input, so the clock
    // has not moved when SetTimer is called below.
    HeadlessWait(500);
    // The step holds references to this test's variables, so it has to run before the test body
    // ends.
    HeadlessStep([&] {
        ran++;
        PostMessage(main, WM_USER + 3, 0, 0);
    });
    SetTimer(main, 2, 400, nullptr);
    MSG m;
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_TIMER) << "the clock moved by the script";
    // The wait is applied whole: the clock stands at 500, not at the 400 where the timer fell due.
    EXPECT_EQ(GetTickCount(), 500u);
    // The first wait was satisfied by the timer. This one finds the queue empty, runs the step and
    // returns the message the step posted.
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_USER + 3);
    EXPECT_EQ(ran, 1);
}

TEST_F(QueueTest, PlatformExitIsCaughtByTheHarness)
{
    // Inside HeadlessRun an exit ends the run, not the test process. The code comes back in the
    // outcome, and one entry is logged.
    HeadlessOutcome out = HeadlessRun([] { PlatformExit(4); });
    EXPECT_EQ(out.end, HEADLESS_EXITED);
    EXPECT_EQ(out.exitCode, 4);
    EXPECT_EQ(HeadlessCountLog("exit", nullptr), 1);
    // A run after an exit starts afresh and reports a plain return.
    out = HeadlessRun([] {});
    EXPECT_EQ(out.end, HEADLESS_RETURNED);
}

TEST_F(QueueTest, FindWindowByClassAndTitle)
{
    // The child has the same class, but the search returns the top window. A null class or title
    // matches anything.
    EXPECT_EQ(FindWindow("TestWindow", nullptr), main);
    EXPECT_EQ(FindWindow("testwindow", "Main"), main);
    EXPECT_EQ(FindWindow(nullptr, "Main"), main);
    EXPECT_EQ(FindWindow("TestWindow", "Nope"), nullptr);
    EXPECT_EQ(FindWindow("Voskmar 9", nullptr), nullptr);
    HeadlessPretendOtherCopy("Voskmar 9", 1);
    // The pretended copy is found as a marker value. It is no window of this program, so IsWindow
    // denies it and posts to it are refused.
    EXPECT_EQ(FindWindow("Voskmar 9", nullptr), OTHER_PROCESS_WINDOW);
    EXPECT_FALSE(IsWindow(OTHER_PROCESS_WINDOW));
    EXPECT_EQ(PostMessage(OTHER_PROCESS_WINDOW, WM_USER, 0, 0), 0);
}

}  // namespace

// A widget toolkit reports a control's action at once, even while the
// program waits for one message of its own (a notice's timer): the action
// waits, as a queued click does, and runs, in order, at the next wait that
// takes input, so what it changes is painted when it happens.
TEST_F(QueueTest, ControlActionsWaitForAWaitThatTakesInput)
{
    HWND button = CreateWindow("BUTTON", "Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 50, 20, main,
                               reinterpret_cast<HMENU>(11), nullptr, nullptr);
    HWND list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 30, 80, 60, main,
                             reinterpret_cast<HMENU>(12), nullptr, nullptr);
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 100, 80, 20, main, reinterpret_cast<HMENU>(13),
                             nullptr, nullptr);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("A"));
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("B"));
    DrainPaint();
    gSeen.clear();
    // Holds the WM_COMMAND count as seen from inside the step, right after the three actions were
    // reported.
    std::vector<LPARAM> during;
    HeadlessStep([&] {
        PlatformControlClicked(button);
        PlatformListClicked(list, 1, 0, 0, 0);
        PlatformEditChanged(edit, "MAP01");
        // Gives the paint wait below something to return, since the earlier paints were drained.
        InvalidateRect(main, nullptr, 1);
        during.push_back(static_cast<LPARAM>(CountSeen(main, WM_COMMAND)));
    });
    MSG m;
    // The queue is empty, so this wait runs the step. Its range leaves out input, so the actions
    // stay pending while the paint is returned.
    ASSERT_EQ(GetMessage(&m, main, WM_PAINT, WM_PAINT), 1);
    DispatchMessage(&m);
    // One entry shows that the step ran once; its value 0 shows that no command was sent during
    // the step.
    EXPECT_EQ(during, std::vector<LPARAM>{0});
    EXPECT_EQ(CountSeen(main, WM_COMMAND), 0);
    // The selection itself has not changed yet either, not just its notice.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);

    // Gives the next wait a message to return. That wait has no filter, so it takes input and runs
    // the three pending actions.
    PostMessage(main, WM_USER, 0, 0);
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    std::vector<std::pair<int, int>> commands;  // (control id, notification)
    // The commands are sent straight to main, so they are in the record without a dispatch.
    // EN_UPDATE is left out, as the check is for the one final notice of each control.
    for (const Seen& s : gSeen)
        if (s.hwnd == main && s.message == WM_COMMAND && HIWORD(s.wParam) != EN_UPDATE)
            commands.push_back({LOWORD(s.wParam), HIWORD(s.wParam)});
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{11, BN_CLICKED}, {12, LBN_SELCHANGE}, {13, EN_CHANGE}}));
    // Row 1, the entry "B", was the one reported as clicked.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    char text[16] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "MAP01");
}
