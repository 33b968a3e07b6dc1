// The scroll bar control: what each part of the bar tells its parent, the
// dragged thumb, and the range, page and position kept within each other.
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/scrollbar.h"
#include "platform/tests/core_fixture.h"

namespace {

const char* kDialogs = R"(
DIALOG TestBars 0, 0, 300, 240
CAPTION "Bars"
STYLE DS_MODALFRAME | WS_CAPTION
BEGIN
  CONTROL       "", 700, "ScrollBar", SBS_VERT, 260, 10, 16, 216
  CONTROL       "", 701, "ScrollBar", SBS_HORZ, 10, 210, 216, 16
END
)";

std::vector<std::pair<int, int>> gTold;  // (code, position) of WM_VSCROLL / WM_HSCROLL
std::vector<UINT> gMessages;

intptr_t BarsProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
        EXPECT_EQ(GetParent(reinterpret_cast<HWND>(lParam)), dlg);
        gTold.push_back({LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam))});
        gMessages.push_back(message);
        return 1;
    }
    return 0;
}

class ScrollBarTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        gTold.clear();
        gMessages.clear();
        std::string error;
        ASSERT_EQ(AddResourceText(kDialogs, &error), 1) << error;
        dlg = CreateDialogParam(nullptr, "TestBars", nullptr, BarsProc, 0);
        ASSERT_NE(dlg, nullptr);
        bar = GetDlgItem(dlg, 700);
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0, si.nMax = 99, si.nPage = 10, si.nPos = 0;
        SetScrollInfo(bar, SB_CTL, &si, 1);
    }
    void TearDown() override
    {
        DestroyWindow(dlg);
        CoreTest::TearDown();
    }
    void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    HWND dlg = nullptr, bar = nullptr;
};

// The bar is 216 pixels long with 16-pixel arrows: the trough 184 pixels,
// the thumb a tenth of it (18).
TEST_F(ScrollBarTest, ArrowsTroughAndThumbTellTheParent)
{
    struct Case {
        int y;
        int code;
    } cases[] = {{4, SB_LINEUP}, {210, SB_LINEDOWN}, {150, SB_PAGEDOWN}};
    for (const Case& c : cases) {
        gTold.clear();
        HeadlessClick(bar, 8, c.y, HEADLESS_LEFT);
        Pump();
        EXPECT_EQ(gTold, (std::vector<std::pair<int, int>>{{c.code, 0}, {SB_ENDSCROLL, 0}})) << c.y;
    }
    // The thumb at position 45 lies in the middle; above it is a page up.
    SetScrollPos(bar, SB_CTL, 45, 1);
    gTold.clear();
    HeadlessClick(bar, 8, 30, HEADLESS_LEFT);
    Pump();
    EXPECT_EQ(gTold.front().first, SB_PAGEUP);
    // Dragged from its middle to the end of the trough: track, then the last
    // position at the release.
    gTold.clear();
    const int thumbMiddle = 16 + (184 - 18) * 45 / 90 + 9;
    HeadlessMouseDown(bar, 8, thumbMiddle, HEADLESS_LEFT);
    HeadlessMouseMove(bar, 8, thumbMiddle + 20);
    HeadlessMouseMove(bar, 8, 300);
    HeadlessMouseUp(bar, 8, 300, HEADLESS_LEFT);
    Pump();
    ASSERT_GE(gTold.size(), 4u);
    EXPECT_EQ(gTold[0].first, SB_THUMBTRACK);
    EXPECT_GT(gTold[0].second, 45);
    EXPECT_EQ(gTold[gTold.size() - 2], (std::pair<int, int>{SB_THUMBPOSITION, 90}));
    EXPECT_EQ(gTold.back().first, SB_ENDSCROLL);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 45);  // the parent moves it
    for (UINT m : gMessages)
        EXPECT_EQ(m, static_cast<UINT>(WM_VSCROLL));
    // A horizontal bar tells WM_HSCROLL.
    HWND across = GetDlgItem(dlg, 701);
    SCROLLINFO range;
    range.fMask = SIF_RANGE;
    range.nMax = 9;
    SetScrollInfo(across, SB_CTL, &range, 1);
    gMessages.clear();
    HeadlessClick(across, 210, 8, HEADLESS_LEFT);
    Pump();
    ASSERT_FALSE(gMessages.empty());
    EXPECT_EQ(gMessages.front(), static_cast<UINT>(WM_HSCROLL));
}

TEST_F(ScrollBarTest, PositionStaysWithinRangeAndPage)
{
    struct Case {
        int pos;
        int kept;
    } cases[] = {{-5, 0}, {50, 50}, {95, 90}, {1000, 90}};
    for (const Case& c : cases) {
        SetScrollPos(bar, SB_CTL, c.pos, 0);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.kept) << c.pos;
    }
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
    EXPECT_EQ(si.nMax, 99);
    EXPECT_EQ(si.nPage, 10u);
    // No range to scroll: a click tells nothing.
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0, si.nMax = 0, si.nPage = 0;
    SetScrollInfo(bar, SB_CTL, &si, 1);
    gTold.clear();
    HeadlessClick(bar, 8, 4, HEADLESS_LEFT);
    Pump();
    EXPECT_TRUE(gTold.empty());
}

}  // namespace
