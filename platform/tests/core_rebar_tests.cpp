// The docking strip: bands placed one after another along it (across for a
// vertical strip), their windows made its children; a band without a
// window refused.
#include "platform/gdi.h"
#include "platform/tests/core_fixture.h"

namespace {

using RebarTest = CoreTest;

// Makes a child at (0,0) with a fixed size. The strip is expected to move it, so its first place
// does not matter.
HWND Child(HWND parent, int w, int h)
{
    return CreateWindow(WC_STATIC, "", WS_CHILD | WS_VISIBLE, 0, 0, w, h, parent, nullptr, nullptr, nullptr);
}

// Goes through screen coordinates, so the result is relative to the strip whichever window was the
// child's first parent.
POINT PlaceIn(HWND strip, HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    POINT p{r.left, r.top};
    ScreenToClient(strip, &p);
    return p;
}

TEST_F(RebarTest, BandsFollowEachOtherAlongTheStrip)
{
    HWND top = CreateWindow(WC_STATIC, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                            nullptr);
    // Runs the whole check for a horizontal and then a vertical strip. The cast gives both list
    // entries one type, which the loop needs.
    for (DWORD vertical : {(DWORD)0, CCS_VERT}) {
        HWND strip = CreateWindowEx(WS_EX_TOOLWINDOW, REBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | vertical, 0, 0,
                                    vertical ? 40 : 600, vertical ? 400 : 30, top, nullptr, nullptr, nullptr);
        ASSERT_NE(strip, nullptr);
        // The second window starts under top, so the later GetParent check proves that the strip
        // took it over.
        HWND first = Child(strip, 100, 20), second = Child(top, 50, 20);
        REBARBANDINFO band;
        band.fMask = RBBIM_CHILD;
        band.hwndChild = first;
        // Index -1 appends the band at the end.
        EXPECT_EQ(1, SendMessage(strip, RB_INSERTBAND, (WPARAM)-1, (LPARAM)&band));
        band.hwndChild = second;
        EXPECT_EQ(1, SendMessage(strip, RB_INSERTBAND, (WPARAM)-1, (LPARAM)&band));
        EXPECT_EQ(strip, GetParent(second));
        EXPECT_EQ(2, SendMessage(strip, RB_GETBANDCOUNT, 0, 0));
        const POINT a = PlaceIn(strip, first), b = PlaceIn(strip, second);
        if (vertical) {
            EXPECT_EQ(a.x, b.x);
            // The next band starts after the first one's height plus a gap of 4, here 24 further
            // down.
            EXPECT_EQ(a.y + 20 + 4, b.y);
        } else {
            EXPECT_EQ(a.y, b.y);
            // Along a horizontal strip the width counts instead: 100 + 4 = 104.
            EXPECT_EQ(a.x + 100 + 4, b.x);
        }
        // Both halves are needed: first the mask is set without a window, then the window is given
        // without the mask.
        band.hwndChild = nullptr;
        EXPECT_EQ(0, SendMessage(strip, RB_INSERTBAND, (WPARAM)-1, (LPARAM)&band));
        band.fMask = 0;
        band.hwndChild = first;
        EXPECT_EQ(0, SendMessage(strip, RB_INSERTBAND, (WPARAM)-1, (LPARAM)&band));
        EXPECT_EQ(1, SendMessage(strip, RB_DELETEBAND, 1, 0));
        // Index 5 does not exist, so one band remains.
        EXPECT_EQ(0, SendMessage(strip, RB_DELETEBAND, 5, 0));
        EXPECT_EQ(1, SendMessage(strip, RB_GETBANDCOUNT, 0, 0));
        DestroyWindow(strip);
    }
    DestroyWindow(top);
}

}  // namespace
