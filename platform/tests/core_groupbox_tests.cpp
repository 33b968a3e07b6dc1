// Group boxes painted headless: the frame and the text, '&' read as the
// mnemonic's mark and "&&" as one '&', measured on the box's own picture.
#include <algorithm>
#include <string>

#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/tests/core_fixture.h"

namespace {

// Builds a dialog of three group boxes from resource text, paints it headless and compares the
// width of each caption's dark pixels with the measured width of its text. The caption as it
// should be read must fit the ink closely, and the raw caption with its marks must be clearly
// wider. The boxes have to be painted before their pixels are read, so the test empties the
// message queue first.
const char* kDialogs = R"(
DIALOG TestGroups 0, 0, 320, 240
CAPTION "Groups"
STYLE DS_MODALFRAME | WS_CAPTION
BEGIN
  GROUPBOX      "Texture && Sprite Edit", 1180, 10, 10, 300, 60
  GROUPBOX      "Ceiling && Floor Adjustment", 1181, 10, 80, 300, 60
  GROUPBOX      "&Things", 1182, 10, 150, 300, 60
END
)";

intptr_t QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? 1 : 0; }

// The width from the first to the last column of dark (text) pixels in the
// box's top rows, where its text stands.
int TextInkWidth(HWND box, int rows)
{
    const Framebuffer* fb = GetWindowFramebuffer(box);
    // Start values that mean nothing found: a first dark pixel replaces both, and a last still at
    // -1 gives width 0.
    int first = fb->width, last = -1;
    for (int y = 0; y < std::min(rows, fb->height); y++)
        for (int x = 0; x < fb->width; x++) {
            uint32_t p = fb->pixels[static_cast<size_t>(y) * fb->width + x];
            // All three channels must be dark, so pure blue, 0x0000FF, is not counted as text.
            if (((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    return last < 0 ? 0 : last - first + 1;
}

}  // namespace

TEST_F(CoreTest, GroupBoxesShowOneAmpersandForTwo)
{
    std::string error;
    ASSERT_EQ(AddResourceText(kDialogs, &error), 1) << error;
    HWND dlg = CreateDialogParam(nullptr, "TestGroups", nullptr, QuietProc, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    MSG msg;
    // PeekMessage returns 0 on an empty queue, so the loop ends once the pending paints are done.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    struct Case {
        int id;
        const char* shown;
        const char* raw;
    } cases[] = {{1180, "Texture & Sprite Edit", "Texture && Sprite Edit"},
                 {1181, "Ceiling & Floor Adjustment", "Ceiling && Floor Adjustment"},
                 {1182, "Things", "&Things"}};
    for (const Case& c : cases) {
        HWND box = GetDlgItem(dlg, c.id);
        HDC dc = GetDC(box);
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(box, WM_GETFONT, 0, 0));
        // The text must be measured in the font the box draws with, or the widths could not be
        // compared.
        HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
        SIZE shown{}, raw{};
        GetTextExtentPoint32(dc, c.shown, static_cast<int>(strlen(c.shown)), &shown);
        GetTextExtentPoint32(dc, c.raw, static_cast<int>(strlen(c.raw)), &raw);
        SelectObject(dc, old);
        ReleaseDC(box, dc);
        const int ink = TextInkWidth(box, shown.cy);
        // The measured extent can include blank columns beside the letters, which the ink lacks;
        // hence the 3 pixels.
        EXPECT_NEAR(ink, shown.cx, 3) << c.raw;
        EXPECT_LT(ink, raw.cx - 3) << c.raw << " shows its marks";
    }
    DestroyWindow(dlg);
}
