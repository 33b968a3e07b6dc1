// The progress window and the paint pumps: updates in steps of more than
// 5 %, the window closing itself, Esc seen behind other input, large
// totals, and what the pumps leave in the queue.
#include "common/progress.h"
#include "common_fixture.h"
#include "platform/dialog.h"

namespace {

// Reads the position from the bar control itself, so the tests see what was really set and not
// what the progress code remembers.
int BarPosition() { return (int)SendDlgItemMessage(gProgressWindow, PROGRESS_BAR_ID, PBM_GETPOS, 0, 0); }

LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int gPaints, gCommands;

LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        ++gPaints;
        // BeginPaint and EndPaint validate the window. Without them WM_PAINT would keep coming
        // back and the paint count would mean nothing.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_COMMAND)
        ++gCommands;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeCountingWindow()
{
    WNDCLASS wc;
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "ProgressTestWindow";
    RegisterClass(&wc);
    // The counters are shared by the tests, so they are cleared before creation, which may already
    // send messages.
    gPaints = gCommands = 0;
    return CreateWindowEx(0, "ProgressTestWindow", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                          nullptr, nullptr, nullptr);
}

}  // namespace

using ProgressTest = CommonTest;

TEST_F(ProgressTest, ThousandStepsUpdateTheBarSeventeenTimes)
{
    char text[32] = "Packing";
    ShowProgress(nullptr, text, PROGRESS_OPEN, 1000);
    ASSERT_NE(nullptr, gProgressWindow);
    strcpy(text, "changed");  // the window keeps its own copy
    char shown[32] = "";
    GetDlgItemText(gProgressWindow, PROGRESS_TEXT_ID, shown, sizeof shown);
    EXPECT_STREQ("Packing", shown);
    // Starting at -1 makes the first position, 0, count as an update.
    int updates = 0, last = -1;
    for (int i = 0; i < 1000; i++) {
        StepProgress(nullptr, i, 1000);
        if (BarPosition() != last) {
            last = BarPosition();
            ++updates;
        }
    }
    // The bar moves when the percentage has grown by more than 5, so at 0, 6, 12 and so on up to
    // 96. That is 17 positions, the last one at step 960.
    EXPECT_EQ(17, updates);
    EXPECT_EQ(960, last);
    StepProgress(nullptr, 100, 100);
    EXPECT_EQ(nullptr, gProgressWindow) << "100 of 100 closes the window";
}

TEST_F(ProgressTest, LargeTotalsKeepTheirRangeAndPercent)
{
    ShowProgress(nullptr, "big", PROGRESS_OPEN, 70000);
    EXPECT_EQ(70000, (int)SendDlgItemMessage(gProgressWindow, PROGRESS_BAR_ID, PBM_GETRANGE, 0, 0));
    StepProgress(nullptr, 69000, 70000);
    EXPECT_EQ(69000, BarPosition());
    // The threshold is the whole percentage just shown plus 5: 69000 of 70000 is 98.57, cut to 98.
    EXPECT_EQ(98 + 5, gProgressThreshold);
    ShowProgress(nullptr, "huge", PROGRESS_OPEN, 2000000000);
    // 1999999999 times 100 does not fit in 32 bits, so the percentage needs wider arithmetic to
    // come out as 99.
    StepProgress(nullptr, 1999999999, 2000000000);
    EXPECT_EQ(99 + 5, gProgressThreshold) << "no overflow in the percent";
    ShowProgress(nullptr, nullptr, PROGRESS_CLOSE, 0);
    EXPECT_EQ(nullptr, gProgressWindow);
}

TEST_F(ProgressTest, EscapeBehindMouseMovesIsSeenAndPostedCommandsStay)
{
    HWND window = MakeCountingWindow();
    ShowProgress(window, "Importing", PROGRESS_OPEN, 100);
    StepProgress(window, 0, 100);
    HeadlessMouseMove(window, 10, 10);
    HeadlessMouseMove(window, 20, 20);
    // Esc is queued behind two mouse moves, so a check of just the first waiting message would
    // miss it.
    HeadlessKey(VK_ESCAPE);
    PostMessage(window, WM_COMMAND, 1002, 0);
    int cancelled = 0;
    // The loop stops at 99 of 100, because reaching the total would close the window without a
    // cancel.
    for (int i = 1; i < 100 && !cancelled; i++)
        cancelled = StepProgress(window, i, 100);
    EXPECT_EQ(1, cancelled);
    ShowProgress(window, nullptr, PROGRESS_CLOSE, 0);
    MSG msg;
    ASSERT_EQ(1, PeekMessage(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << "the command waits for the loop";
    EXPECT_EQ(1002u, LOWORD(msg.wParam));
    DestroyWindow(window);
}

TEST_F(ProgressTest, PaintPumpsPaintAndSwallowOnlyInput)
{
    HWND window = MakeCountingWindow();
    // The paint still due from creation is done first and the counter cleared, so the one paint
    // counted below comes from InvalidateRect.
    UpdateWindow(window);
    gPaints = 0;
    InvalidateRect(window, nullptr, 0);
    HeadlessKey('A');
    PostMessage(window, WM_COMMAND, 7, 0);
    EXPECT_EQ(1, PumpPaintMessages(500));
    EXPECT_EQ(1, gPaints);
    // Nothing is left to paint, so the result is 0 although the posted command is still waiting.
    EXPECT_EQ(0, PumpOnePaintMessage());
    MSG msg;
    EXPECT_EQ(0, PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) << "keys were swallowed";
    EXPECT_EQ(1, PeekMessage(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << "commands stay";
    DestroyWindow(window);
}
