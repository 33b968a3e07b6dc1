// The up-down control's clicks and range, and owner-drawn buttons painted
// by their parent through WM_DRAWITEM.
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/tests/core_fixture.h"

namespace {

// Drives an up-down control and an owner-drawn button in a dialog built from this template, and
// checks what they send to their parent. SpinProc is that parent's procedure and notes each scroll
// or draw message in gSeen, which the tests then read. Clicks and repaints wait in the queue, so a
// test must call Pump before it looks at gSeen. SetUp empties gSeen for each test, since it is
// global.
const char* kDialogs = R"(
DIALOG TestSpin 0, 0, 200, 100
CAPTION "Spin"
STYLE DS_MODALFRAME | WS_CAPTION
BEGIN
  EDITTEXT      101, 10, 10, 60, 20
  CONTROL       "", 650, "msctls_updown32", 0, 70, 10, 16, 20
  CONTROL       "Side 1", 1187, "Button", BS_OWNERDRAW, 100, 10, 80, 24
END
)";

// The vectors keep arrival order, while lastState is overwritten by each paint and so tells only
// of the latest one.
struct Seen {
    std::vector<int> positions;  // SB_THUMBPOSITION values
    int ends = 0;
    std::vector<UINT> drawn;  // ids painted
    UINT lastState = 0;
};
Seen gSeen;

intptr_t SpinProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL) {
        EXPECT_EQ(reinterpret_cast<HWND>(lParam), GetDlgItem(dlg, 650));
        // The position travels in 16 bits, so the cast brings back the sign: 0xFFFE is read as -2,
        // not 65534.
        if (LOWORD(wParam) == SB_THUMBPOSITION)
            gSeen.positions.push_back(static_cast<int16_t>(HIWORD(wParam)));
        if (LOWORD(wParam) == SB_ENDSCROLL)
            gSeen.ends++;
        return 1;
    }
    if (message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(d->CtlType, static_cast<UINT>(ODT_BUTTON));
        EXPECT_EQ(d->hwndItem, GetDlgItem(dlg, static_cast<int>(wParam)));
        FillRect(d->hDC, &d->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        gSeen.drawn.push_back(d->CtlID);
        gSeen.lastState = d->itemState;
        return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, 0);
        return 1;
    }
    return 0;
}

class UpDownTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Cleared before the dialog exists, so that anything sent during its creation is kept.
        gSeen = Seen{};
        std::string error;
        ASSERT_EQ(AddResourceText(kDialogs, &error), 1) << error;
        dlg = CreateDialogParam(nullptr, "TestSpin", nullptr, SpinProc, 0);
        ASSERT_NE(dlg, nullptr);
        spin = GetDlgItem(dlg, 650);
    }
    void TearDown() override
    {
        DestroyWindow(dlg);
        CoreTest::TearDown();
    }
    // Runs the queued script and the paints.
    void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    HWND dlg = nullptr, spin = nullptr;
};

TEST_F(UpDownTest, ArrowsStepThePositionWithinTheRange)
{
    // From 1 in the range -2 to 2, the clicks give 2, 2 and 1: a click at the limit moves nothing
    // but still reports its position and an end of scroll.
    SendMessage(spin, UDM_SETRANGE32, static_cast<WPARAM>(-2), 2);
    SendMessage(spin, UDM_SETPOS32, 0, 1);
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 1);
    HeadlessClick(spin, 8, 2, HEADLESS_LEFT);   // upper arrow
    HeadlessClick(spin, 8, 2, HEADLESS_LEFT);   // at the top: stays
    HeadlessClick(spin, 8, 18, HEADLESS_LEFT);  // lower arrow
    Pump();
    EXPECT_EQ(gSeen.positions, (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(gSeen.ends, 3);
    // A position set from code is clamped as well: -40 becomes the minimum, -2.
    SendMessage(spin, UDM_SETPOS32, 0, -40);
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), -2);
}

TEST_F(UpDownTest, AReversedRangeTurnsTheArrowsAround)
{
    SendMessage(spin, UDM_SETRANGE, 0, MAKELPARAM(0, 10));  // max 0, min 10
    SendMessage(spin, UDM_SETPOS, 0, MAKELPARAM(5, 0));
    // The upper arrow steps towards the maximum, which is the smaller number here, so 5 becomes 4.
    HeadlessClick(spin, 8, 2, HEADLESS_LEFT);
    Pump();
    EXPECT_EQ(gSeen.positions, (std::vector<int>{4}));
}

TEST_F(UpDownTest, OwnerDrawnButtonIsPaintedByItsParent)
{
    HWND tab = GetDlgItem(dlg, 1187);
    ShowWindow(dlg, SW_SHOW);
    Pump();
    EXPECT_FALSE(gSeen.drawn.empty());
    EXPECT_EQ(gSeen.drawn.back(), 1187u);
    // Forgets the first paint, so that a new entry can only come from the repaint of the disabled
    // button.
    gSeen.drawn.clear();
    EnableWindow(tab, 0);
    InvalidateRect(tab, nullptr, 0);
    Pump();
    // Must hold before lastState is read, which would otherwise still describe the earlier paint.
    ASSERT_FALSE(gSeen.drawn.empty());
    EXPECT_TRUE(gSeen.lastState & ODS_DISABLED);
}

}  // namespace
