// The frame of a top-level window: text drawn transparently into its title
// bar and menu row (the project name beside the menus) comes out the same
// however often it is drawn, and a new text leaves nothing of the old one;
// the window's rectangle holds its menu bar; the strip shows beside the
// menu bar's titles, never over one.
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/tests/core_fixture.h"

namespace {

class FrameText : public CoreTest { };

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void DrawName(HWND hwnd, const char* name)
{
    HDC dc = GetWindowDC(hwnd);
    const int frame = GetWindowFrameHeight(hwnd);
    SetBkMode(dc, TRANSPARENT);
    RECT r{0, frame - 17, 300, frame - 1};
    DrawText(dc, name, -1, &r, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    // A text drawn at a point is erased under its own cell.
    TextOut(dc, 320, frame - 17, "Scale 1.00", 10);
    ReleaseDC(hwnd, dc);
}

TEST_F(FrameText, NamesDrawnAgainOverThemselvesStayClean)
{
    WNDCLASS wc;
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "FrameTextMain";
    RegisterClass(&wc);
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 100, "&File");
    HWND main =
        CreateWindow("FrameTextMain", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 500, 200, nullptr, bar, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    ASSERT_GT(GetWindowFrameHeight(main), 20);
    DrawName(main, "BOOM");
    const std::vector<uint32_t> once = GetWindowFrameFramebuffer(main)->pixels;
    for (const char* name : {"DOOM2", "DOOM2", "DOOM1", "A much longer project name", "BOOM", "BOOM"})
        DrawName(main, name);
    EXPECT_EQ(GetWindowFrameFramebuffer(main)->pixels, once);
    DestroyWindow(main);
}

TEST_F(FrameText, TheWindowRectangleHoldsTheMenuBar)
{
    WNDCLASS wc;
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "FrameRectMain";
    RegisterClass(&wc);
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 100, "&File");
    HWND main =
        CreateWindow("FrameRectMain", "Frame", WS_OVERLAPPEDWINDOW, 40, 60, 500, 300, nullptr, bar, nullptr, nullptr);
    HWND plain = CreateWindow("FrameRectMain", "Plain", WS_OVERLAPPEDWINDOW, 40, 60, 500, 300, nullptr, nullptr,
                              nullptr, nullptr);
    const int menu = GetSystemMetrics(SM_CYMENU);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(r.top, origin.y - menu);  // a list placed below its top clears the menus
    // The rectangle it was made with comes back, the menu bar inside it (a
    // place saved at the end and used at the next start stays the same).
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.bottom, 360);
    GetWindowRect(plain, &r);
    EXPECT_EQ(r.top, 60);
    // Moving a window to its own rectangle leaves it where it is.
    GetWindowRect(main, &r);
    MoveWindow(main, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
    RECT after, client;
    GetWindowRect(main, &after);
    GetClientRect(main, &client);
    EXPECT_TRUE(EqualRect(&r, &after));
    EXPECT_EQ(client.bottom, 300 - menu);
    SetWindowPos(main, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(main, &after);
    EXPECT_TRUE(EqualRect(&r, &after));
    DestroyWindow(main);
    DestroyWindow(plain);
}

TEST_F(FrameText, TheStripShowsFromWhereTheLastTitleEnds)
{
    // About the text widths of the main window's titles on the desktop: File,
    // Edit, Search, Modes, Misc, Prefabs, Check, Options, UserTools, Help.
    const std::vector<int> main{23, 25, 44, 42, 29, 49, 40, 50, 65, 30};
    struct Case {
        int width;
        std::vector<int> titles;
        int stripLeft;
    };
    const Case cases[] = {
        {1024, main, 563},  // past the middle of the row, where the last titles lie
        {564, main, 563},   // one column of strip
        {563, main, 563},   // the titles fill the row: nothing of the strip
        {512, main, 512},   // narrower than the titles: still nothing
        {700, {23}, 45},    // one title
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuRowStripLeft(c.width, c.titles), c.stripLeft) << "width " << c.width;
}

}  // namespace
