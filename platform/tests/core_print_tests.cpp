// core_print_tests.cpp - the print dialog and page contexts: the page's
// size and resolution, pages kept in order, the PDF Ghostscript renders to
// the very pages drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/framebuffer.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/print.h"
#include "platform/tests/core_fixture.h"

namespace fs = std::filesystem;

namespace {

class PrintTest : public CoreTest {
protected:
    std::string dir;
    void SetUp() override
    {
        CoreTest::SetUp();
        dir = (fs::temp_directory_path() / ("voskmar-print-" + std::to_string(getpid()))).string() + "/";
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        CoreTest::TearDown();
    }
};

}  // namespace

TEST_F(PrintTest, DialogGivesAPageOfThePaper)
{
    PrinterSettings kept;
    std::string pdf = dir + "out.pdf";
    HeadlessAnswerWith("Print", [&](HWND dlg) {
        HeadlessSetEditText(dlg, 300, pdf.c_str());
        HeadlessClickControl(dlg, 302);  // A4
        HeadlessSetEditText(dlg, 303, "100");
        HeadlessSetEditText(dlg, 304, "3");
        HeadlessClickControl(dlg, IDOK);
    });
    PRINTDLG pd;
    pd.settings = &kept;
    pd.Flags = PD_RETURNDC;
    ASSERT_EQ(PrintDlg(&pd), 1);
    ASSERT_NE(pd.hDC, nullptr);
    EXPECT_EQ(pd.nCopies, 3);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 826);  // 210 mm at 100 dpi
    EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTRES), 1169);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSY), 100);
    EXPECT_STREQ(kept.output, pdf.c_str());
    EXPECT_EQ(kept.paper, 1);
    DeleteDC(pd.hDC);
    // Cancel keeps the settings and gives no page.
    HeadlessAnswer("Print Setup", IDCANCEL);
    PRINTDLG setup;
    setup.settings = &kept;
    setup.Flags = PD_PRINTSETUP;
    EXPECT_EQ(PrintDlg(&setup), 0);
    EXPECT_EQ(kept.dpi, 100);
}

TEST_F(PrintTest, PagesBecomeAPdfGhostscriptRendersAlike)
{
    std::string pdf = dir + "two.pdf";
    HDC dc = CreatePageDC(pdf.c_str(), 120, 90, 72);
    ASSERT_NE(dc, nullptr);
    DOCINFO info;
    info.lpszDocName = "two";
    ASSERT_GT(StartDoc(dc, &info), 0);
    for (int page = 0; page < 2; page++) {
        ASSERT_GT(StartPage(dc), 0);
        HBRUSH red = CreateSolidBrush(page ? 0x0000FF : 0xFF0000);
        RECT r{10 + 30 * page, 10, 60 + 30 * page, 50};
        FillRect(dc, &r, red);
        DeleteObject(red);
        ASSERT_GT(EndPage(dc), 0);
    }
    EXPECT_EQ(PrintedPageCount(dc), 2);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    ASSERT_TRUE(fs::exists(pdf));
    if (system("command -v gs >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Ghostscript is not installed";
    std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -dInterpolateControl=0 -o " + dir +
                          "gs-%d.png " + pdf + " >/dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0);
    for (int page = 1; page <= 2; page++) {
        Framebuffer ours, theirs;
        ASSERT_TRUE(LoadFramebufferPng((pdf + ".page-" + std::to_string(page) + ".png").c_str(), &ours));
        ASSERT_TRUE(LoadFramebufferPng((dir + "gs-" + std::to_string(page) + ".png").c_str(), &theirs));
        ASSERT_EQ(ours.width, theirs.width);
        ASSERT_EQ(ours.height, theirs.height);
        EXPECT_EQ(ours.pixels, theirs.pixels) << "page " << page;
    }
    EXPECT_FALSE(fs::exists(dir + "gs-3.png"));
}

namespace {

std::vector<std::pair<int, int>> gScrolls;  // code, position of each WM_VSCROLL

intptr_t ScrollOwnerProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_VSCROLL)
        gScrolls.push_back({LOWORD(wParam), HIWORD(wParam)});
    return message == WM_INITDIALOG;
}

}  // namespace

// Arrows step, the track pages, the thumb drags to a position (its whole
// 32-bit value kept), and the program's position waits for the release.
TEST_F(PrintTest, ScrollBarClicksAndThumbDrag)
{
    DialogTemplate t;
    t.caption = "bar";
    t.style = WS_POPUP | WS_CAPTION;
    t.cx = 100, t.cy = 240;
    DialogItem bar;
    bar.className = WC_SCROLLBAR;
    bar.id = 300;
    bar.x = 10, bar.y = 10, bar.cx = 20, bar.cy = 200;  // arrows and thumb 20 high, track 140
    t.items.push_back(bar);
    gScrolls.clear();
    HWND dlg = CreateDialogIndirectParam(nullptr, &t, nullptr, ScrollOwnerProc, 0);
    HWND sb = GetDlgItem(dlg, 300);
    ASSERT_NE(sb, nullptr);
    SetScrollRange(sb, SB_CTL, 0, 140000, 0);
    SetScrollPos(sb, SB_CTL, 70000, 0);
    auto down = [&](int y, UINT message) { SendMessage(sb, message, MK_LBUTTON, MAKELPARAM(5, y)); };
    down(5, WM_LBUTTONDOWN);    // the up arrow
    down(195, WM_LBUTTONDOWN);  // the down arrow
    down(30, WM_LBUTTONDOWN);   // the track above the thumb (at 90)
    down(150, WM_LBUTTONDOWN);  // below it
    std::vector<std::pair<int, int>> clicks;
    for (auto s : gScrolls)
        if (s.first != SB_ENDSCROLL)
            clicks.push_back({s.first, 0});
    EXPECT_EQ(clicks,
              (std::vector<std::pair<int, int>>{{SB_LINEUP, 0}, {SB_LINEDOWN, 0}, {SB_PAGEUP, 0}, {SB_PAGEDOWN, 0}}));
    gScrolls.clear();
    down(95, WM_LBUTTONDOWN);  // on the thumb, 5 below its top
    down(135, WM_MOUSEMOVE);   // its top to 130: 110 of the 140-pixel track
    SetScrollPos(sb, SB_CTL, 0, 1);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 110000) << "the drag wins";
    down(135, WM_LBUTTONUP);
    ASSERT_EQ(gScrolls.size(), 3u);
    EXPECT_EQ(gScrolls[0].first, SB_THUMBTRACK);
    EXPECT_EQ(gScrolls[0].second, 110000 & 0xFFFF);
    EXPECT_EQ(gScrolls[1].first, SB_THUMBPOSITION);
    EXPECT_EQ(gScrolls[2].first, SB_ENDSCROLL);
    EXPECT_EQ(SetScrollPos(sb, SB_CTL, 200000, 1), 110000);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 140000) << "kept in the range";
    DestroyWindow(dlg);
}
