// The table of result-list windows cleared and closed as a whole.
#include "checks/errorlist.h"
#include "checks/listwindows.h"
#include "checks/tests/checks_fixture.h"
#include "platform/headless.h"

namespace {

LRESULT ListWindowProc(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_DESTROY)
        for (ListWindowRecord& r : gListWindows)
            if (r.window == hwnd) {
                r = ListWindowRecord{};
                gListWindowCount--;
            }
    return DefWindowProc(hwnd, m, w, l);
}

TEST(ListWindows, ClearedAndDestroyedAsAWhole)
{
    ResetChecksForTest();
    ClearListWindows();
    gListWindowCount = 5;
    DestroyListWindows();   // none open: only the count
    EXPECT_EQ(0, gListWindowCount);
    WNDCLASS wc;
    wc.lpfnWndProc = ListWindowProc;
    wc.lpszClassName = "FindList";
    RegisterClass(&wc);
    HWND a = CreateWindowEx(0, "FindList", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND b = CreateWindowEx(0, "FindList", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    gListWindows[3].window = a;
    gListWindows[16].window = b;
    gListWindowCount = 2;
    DestroyListWindows();
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(nullptr, gListWindows[3].window);
    EXPECT_EQ(0, gListWindowCount);
}

}  // namespace
