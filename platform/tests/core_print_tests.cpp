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
