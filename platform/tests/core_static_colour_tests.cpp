// Static labels painted in the colour their dialog picks through
// WM_CTLCOLORSTATIC, read back from the static's own picture.
#include <string>

#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/tests/core_fixture.h"

namespace {

const char* kDialogs = R"(
DIALOG TestLabels 0, 0, 200, 80
CAPTION "Labels"
STYLE DS_MODALFRAME | WS_CAPTION
BEGIN
  LTEXT         "Deaf Deaf", 1171, 10, 10, 120, 20
  LTEXT         "Plain text", 1172, 10, 40, 120, 20
END
)";

COLORREF gPicked = RGB(255, 0, 0);
HBRUSH gFill = nullptr;  // answered for 1172 when set

intptr_t LabelsProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC && gFill && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == 1172)
        return reinterpret_cast<intptr_t>(gFill);
    if (message == WM_CTLCOLORSTATIC && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == 1171) {
        SetTextColor(reinterpret_cast<HDC>(wParam), gPicked);
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<intptr_t>(GetStockObject(NULL_BRUSH));
    }
    return 0;
}

// Pixels of the static's picture near a colour (0xRRGGBB), so that the
// smoothed edges of the letters do not count.
int CountNear(HWND control, uint32_t rgb)
{
    const Framebuffer* fb = GetWindowFramebuffer(control);
    int n = 0;
    for (uint32_t p : fb->pixels) {
        int dr = (int)((p >> 16) & 0xFF) - (int)((rgb >> 16) & 0xFF);
        int dg = (int)((p >> 8) & 0xFF) - (int)((rgb >> 8) & 0xFF);
        int db = (int)(p & 0xFF) - (int)(rgb & 0xFF);
        if (dr * dr + dg * dg + db * db < 40 * 40)
            n++;
    }
    return n;
}

class StaticColourTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        gPicked = RGB(255, 0, 0);
        gFill = nullptr;
        std::string error;
        ASSERT_EQ(AddResourceText(kDialogs, &error), 1) << error;
        dlg = CreateDialogParam(nullptr, "TestLabels", nullptr, LabelsProc, 0);
        ASSERT_NE(dlg, nullptr);
        ShowWindow(dlg, SW_SHOW);
        Pump();
    }
    void TearDown() override
    {
        DestroyWindow(dlg);
        if (gFill)
            DeleteObject(gFill);
        gFill = nullptr;
        CoreTest::TearDown();
    }
    void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    HWND dlg = nullptr;
};

TEST_F(StaticColourTest, TheDialogPicksTheTextColourOfItsLabel)
{
    HWND picked = GetDlgItem(dlg, 1171), plain = GetDlgItem(dlg, 1172);
    EXPECT_GT(CountNear(picked, 0xFF0000), 10);
    EXPECT_EQ(CountNear(picked, 0x000000), 0);
    EXPECT_GT(CountNear(plain, 0x000000), 10);
    EXPECT_EQ(CountNear(plain, 0xFF0000), 0);
    EXPECT_EQ(GetStaticTextColour(picked), RGB(255, 0, 0));
    // A new choice shows at the next paint.
    gPicked = RGB(0, 0, 255);
    InvalidateRect(picked, nullptr, 1);
    Pump();
    EXPECT_GT(CountNear(picked, 0x0000FF), 10);
    EXPECT_EQ(CountNear(picked, 0xFF0000), 0);
    EXPECT_EQ(GetStaticTextColour(picked), RGB(0, 0, 255));
    // New text is painted too.
    int before = CountNear(picked, 0x0000FF);
    SetWindowText(picked, "D");
    Pump();
    EXPECT_LT(CountNear(picked, 0x0000FF), before);
}

// A static its dialog fills with a solid brush shows that colour, and the
// desktop backend, which draws the static as a widget of its own, reads it;
// the dialog colour and a transparent answer leave the plain look.
TEST_F(StaticColourTest, TheDialogsFillColourIsKeptForTheDesktop)
{
    HWND plain = GetDlgItem(dlg, 1172), picked = GetDlgItem(dlg, 1171);
    EXPECT_EQ(GetStaticBackColour(plain), 0xFFFFFFFFu);
    EXPECT_EQ(GetStaticBackColour(picked), 0xFFFFFFFFu);
    gFill = CreateSolidBrush(RGB(0, 200, 0));
    InvalidateRect(plain, nullptr, 1);
    Pump();
    EXPECT_EQ(GetStaticBackColour(plain), RGB(0, 200, 0));
    EXPECT_GT(CountNear(plain, 0x00C800), 100);
    DeleteObject(gFill);
    gFill = nullptr;
    InvalidateRect(plain, nullptr, 1);
    Pump();
    EXPECT_EQ(GetStaticBackColour(plain), 0xFFFFFFFFu);
    EXPECT_EQ(CountNear(plain, 0x00C800), 0);
}

}  // namespace
