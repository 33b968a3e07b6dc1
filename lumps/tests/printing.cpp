// printing.cpp - the map on paper at each darkness (the view unchanged),
// the directory listing and lump dumps, page counts and the abort dialog;
// Ghostscript renders each PDF page equal to the page drawn; the map and
// the listing sent to a printer of a print server of the test's own land
// as the pages of the PDF file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/appstate.h"
#include "common/controlproject.h"
#include "core/levelreader.h"
#include "core/wad.h"
#include "lumps/printing.h"
#include "lumps/tests/lumps_fixture.h"
#include "mapview/viewstate.h"
#include "platform/dialog.h"
#include "platform/framebuffer.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/window.h"
#include "testsupport/printfixture.h"
#include "testsupport/wadfixture.h"

namespace fs = std::filesystem;

namespace {

// The next print dialog answered with file path at dpi.
void AnswerPrint(const std::string& path, int dpi)
{
    HeadlessAnswerWith("Print", [path, dpi](HWND dlg) {
        HeadlessSetEditText(dlg, 300, path.c_str());
        HeadlessSetEditText(dlg, 303, std::to_string(dpi).c_str());
        HeadlessClickControl(dlg, IDOK);
    });
}

// Every page of the PDF as Ghostscript renders it at dpi equals the page
// drawn (saved beside it); the number of pages.
int ExpectPdfPagesAsDrawn(const std::string& pdf, int dpi)
{
    if (system("command -v gs >/dev/null 2>&1") != 0)
        return -1;
    std::string out = pdf + ".gs-%d.png";
    std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r" + std::to_string(dpi) + " -o " + out +
                          " " + pdf + " >/dev/null 2>&1";
    EXPECT_EQ(system(command.c_str()), 0);
    int pages = 0;
    for (int page = 1; fs::exists(pdf + ".gs-" + std::to_string(page) + ".png"); page++) {
        Framebuffer ours, theirs;
        EXPECT_TRUE(LoadFramebufferPng((pdf + ".page-" + std::to_string(page) + ".png").c_str(), &ours));
        EXPECT_TRUE(LoadFramebufferPng((pdf + ".gs-" + std::to_string(page) + ".png").c_str(), &theirs));
        EXPECT_EQ(ours.width, theirs.width);
        EXPECT_TRUE(ours.pixels == theirs.pixels) << pdf << " page " << page;
        pages++;
    }
    return pages;
}

// The next print dialog answered with the printer at row of its list (0:
// the file, written to path), Letter paper and dpi.
void AnswerPrintOn(int row, int dpi, const std::string& path = "")
{
    HeadlessAnswerWith("Print", [row, dpi, path](HWND dlg) {
        ClickListRow(dlg, PRINT_DLG_PRINTER, row);
        HeadlessStep([dlg, dpi, path] {
            int chosen;
            std::vector<std::string> papers = ListRows(dlg, PRINT_DLG_PAPER, &chosen);
            for (size_t i = 0; i < papers.size(); i++)
                if (papers[i].rfind("Letter", 0) == 0)
                    ClickListRow(dlg, PRINT_DLG_PAPER, (int)i);
            HeadlessStep([dlg, dpi, path] {
                if (!path.empty())
                    HeadlessSetEditText(dlg, PRINT_DLG_FILE, path.c_str());
                HeadlessSetEditText(dlg, PRINT_DLG_DPI, std::to_string(dpi).c_str());
                HeadlessClickControl(dlg, IDOK);
            });
        });
    });
}

// Every row of the pages of sent and filed the same, but for the rows from
// top to bottom (the time printed on them); the same number of pages.
void ExpectSamePagesBut(const std::vector<Framebuffer>& sent, const std::vector<Framebuffer>& filed, int top,
                        int bottom)
{
    ASSERT_EQ(sent.size(), filed.size());
    for (size_t page = 0; page < sent.size(); page++) {
        const Framebuffer &a = sent[page], &b = filed[page];
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        int differing = 0;
        for (int y = 0; y < a.height; y++)
            if ((y < top || y >= bottom) &&
                !std::equal(a.pixels.begin() + (ptrdiff_t)y * a.width, a.pixels.begin() + (ptrdiff_t)(y + 1) * a.width,
                            b.pixels.begin() + (ptrdiff_t)y * b.width))
                differing++;
        EXPECT_EQ(differing, 0) << "rows differ on page " << page + 1;
    }
}

class Printing : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        ResetLumpsForTest(kFreedoom2);
        dir = MakeTempDir() + "/";
        UseNoPrintServer(dir);
        gPrintDarkness = 2;
        gPrinterSettings = PrinterSettings{};
    }
    // MAP01 in a map area of 600 x 400, its middle in the middle.
    void ShowMap01()
    {
        ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
        gEditorState = 1;
        gMapRect = gMapScrollRect = RECT{0, 0, 599, 399};
        gMapTextOrigin = RECT{0, 0, 600, 400};
        gMapClipBounds = RECT{-1000, -1000, 1600, 1400};
        gMapWidth = 600, gMapHeight = 400;
        gViewCenterX = 300, gViewCenterY = 200;
        int minX = 32767, maxX = -32768, minY = 32767, maxY = -32768;
        for (int32_t i = 0; i < gLevel.vertexCount; i++) {
            minX = std::min<int>(minX, gLevel.vertexes[i].x), maxX = std::max<int>(maxX, gLevel.vertexes[i].x);
            minY = std::min<int>(minY, gLevel.vertexes[i].y), maxY = std::max<int>(maxY, gLevel.vertexes[i].y);
        }
        gMapScale = 0.2f;
        gViewOriginX = (minX + maxX) / 2.0, gViewOriginY = (minY + maxY) / 2.0;
    }
    // A PWAD of 120 small lumps opened beside the IWAD; its path.
    std::string OpenListingWad()
    {
        WadBuilder wad;
        for (int i = 0; i < 120; i++)
            wad.Add(FormatText("L%d", i), {1, 2, 3});
        char* path = gProject.projectWads[1];
        snprintf(path, 260, "%s", wad.Write(dir + "MINE.WAD").c_str());
        EXPECT_GT(OpenPwad(path, 0, 0), 0);
        return path;
    }
};

}  // namespace

TEST(PrintMapGeometryTest, DarknessAndPageSizes)
{
    // Light on 1000 x 700 and a 4800 x 6600 page: 3000 x 2100 at x3,
    // stretched to the page width, centred vertically.
    PrintMapGeometry g = ComputePrintMapGeometry(3, 1000, 700, 4799, 6599);
    EXPECT_EQ(g.width, 3000);
    EXPECT_EQ(g.height, 2100);
    EXPECT_DOUBLE_EQ(g.factor, 3.0);
    EXPECT_EQ(g.dw, 4799);
    EXPECT_EQ(g.dh, (int)(2099 * (4799.0 / 2999)));
    EXPECT_EQ(g.y, (6599 - g.dh) / 2);
    // A page narrower than three map widths: reduced before painting, the
    // proportions kept.
    g = ComputePrintMapGeometry(3, 1000, 700, 1999, 2999);
    EXPECT_EQ(g.width, 1999);
    EXPECT_EQ(g.height, 1399);
    EXPECT_NEAR(g.factor, 3.0 * 1999 / 3000, 1e-9);
    // Dark on a wide map: the height decides.
    g = ComputePrintMapGeometry(1, 3000, 5000, 4000, 2000);
    EXPECT_EQ(g.height, 2000);
    EXPECT_EQ(g.width, 1200);
}

TEST(PrintPages, CountsAndDumpLines)
{
    EXPECT_EQ(PrintPageCount(200, 60), 4);  // 58, 58, 58 and 26 lines
    EXPECT_EQ(PrintPageCount(58, 60), 1);
    EXPECT_EQ(PrintPageCount(10, 2), 0) << "a page of 2 lines holds no line";
    std::vector<uint8_t> bytes(100);
    for (int i = 0; i < 100; i++)
        bytes[i] = (uint8_t)i;
    std::string path = TempFile("lump.bin", bytes);
    InputDialogParams block{};
    snprintf(block.text1, sizeof block.text1, "%s", path.c_str());
    snprintf(block.text2, sizeof block.text2, "DATA");
    block.value[1] = 0;
    block.value[2] = 100;
    std::vector<std::string> lines = DumpPrintLines(&block, 32, 47);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 8), "000020  ");
    EXPECT_EQ(lines[0].substr(8, 48), "20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F ");
}

TEST_F(Printing, MapAtEachDarknessLeavesTheViewAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(ShowMap01());
    for (int d = 1; d <= 3; d++) {
        gPrintDarkness = (int16_t)d;
        std::string pdf = dir + "map" + std::to_string(d) + ".pdf";
        AnswerPrint(pdf, 72);
        PrintMap(nullptr);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        EXPECT_FLOAT_EQ(gMapScale, 0.2f);
        EXPECT_EQ(gViewCenterX, 300);
        EXPECT_EQ(gViewCenterY, 200);
        EXPECT_EQ(gMapWidth, 600);
        EXPECT_EQ(gMapRect.right, 599);
        ASSERT_TRUE(fs::exists(pdf)) << d;
        int pages = ExpectPdfPagesAsDrawn(pdf, 72);
        if (pages >= 0) {
            EXPECT_EQ(pages, 1);
        }
        Framebuffer page;
        ASSERT_TRUE(LoadFramebufferPng((pdf + ".page-1.png").c_str(), &page));
        int dark = 0;
        for (uint32_t p : page.pixels)
            dark += (p & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(dark, 1000) << "the map's lines on the page at darkness " << d;
    }
    gEditorState = 0;
}

// The listing of the PWAD lumps only: no IWAD line; its pages as drawn.
TEST_F(Printing, ListingOfPwadLumps)
{
    std::string path = OpenListingWad();
    std::vector<std::string> lines = ListingPrintLines(1);
    ASSERT_EQ(lines.size(), 120u);
    EXPECT_NE(lines[0].find("-> " + path), std::string::npos) << lines[0];
    std::string pdf = dir + "list.pdf";
    AnswerPrint(pdf, 72);
    InputDialogParams block{};
    block.mode = 1;
    EXPECT_EQ(PrintDirectoryListing(nullptr, nullptr, &block), 1);
    int pages = ExpectPdfPagesAsDrawn(pdf, 72);
    EXPECT_TRUE(fs::exists(pdf + ".page-1.png"));
    if (pages >= 0) {
        EXPECT_GE(pages, 2);
    }
}

// Cancel in the abort dialog stops a listing, and the map as well; the
// owner is enabled again and the dialog is gone; the file is not written.
TEST_F(Printing, CancelStopsTheListingAndTheMap)
{
    ASSERT_NO_FATAL_FAILURE(ShowMap01());
    HWND owner =
        CreateWindow("Static", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    const struct {
        const char* what;
        std::function<void()> print;
    } jobs[] = {
        {"listing",
         [owner] {
             InputDialogParams block{};
             EXPECT_EQ(PrintDirectoryListing(nullptr, owner, &block), 0);
         }},
        {"map", [owner] { PrintMap(owner); }},
    };
    for (const auto& job : jobs) {
        std::string pdf = dir + job.what + "-stopped.pdf";
        AnswerPrint(pdf, 72);
        HeadlessStep([] {
            HWND abort = FindWindow(nullptr, " Print Abort");
            ASSERT_NE(abort, nullptr);
            HeadlessClickControl(abort, IDCANCEL);
        });
        job.print();
        EXPECT_TRUE(IsWindowEnabled(owner)) << job.what;
        EXPECT_EQ(FindWindow(nullptr, " Print Abort"), nullptr) << job.what;
        EXPECT_FALSE(fs::exists(pdf)) << job.what;
    }
    DestroyWindow(owner);
    gEditorState = 0;
}

// A dump range of 200 lines: the pages a page of its lines per page takes,
// each as drawn.
TEST_F(Printing, DumpRangePages)
{
    std::vector<uint8_t> bytes(3200);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (uint8_t)(i * 7);
    std::string path = TempFile("big.bin", bytes);
    InputDialogParams block{};
    snprintf(block.text1, sizeof block.text1, "%s", path.c_str());
    snprintf(block.text2, sizeof block.text2, "BIG");
    block.value[0] = 7;
    block.value[2] = 3200;
    HeadlessAnswerWith("Input2", [](HWND dlg) {
        EXPECT_EQ(GetDlgItemInt(dlg, 72, nullptr, 0), 0u);
        EXPECT_EQ(GetDlgItemInt(dlg, 73, nullptr, 0), 3199u);
        HeadlessClickControl(dlg, IDOK);
    });
    std::string pdf = dir + "dump.pdf";
    AnswerPrint(pdf, 72);
    EXPECT_EQ(PrintLumpHexDump(nullptr, nullptr, &block), 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    // The same page: letter at 72 dpi, the default font.
    HDC probe = CreatePageDC((dir + "probe.pdf").c_str(), 612, 792, 72);
    TEXTMETRIC tm{};
    GetTextMetrics(probe, &tm);
    int perPage = 792 / (int)(tm.tmHeight + tm.tmExternalLeading);
    DeleteDC(probe);
    int want = PrintPageCount(200, perPage);
    ASSERT_GT(want, 1);
    int pages = ExpectPdfPagesAsDrawn(pdf, 72);
    if (pages >= 0) {
        EXPECT_EQ(pages, want);
    }
    EXPECT_TRUE(fs::exists(pdf + ".page-" + std::to_string(want) + ".png"));
    EXPECT_FALSE(fs::exists(pdf + ".page-" + std::to_string(want + 1) + ".png"));
}

// A listing whose file cannot be written says so (and the call fails).
TEST_F(Printing, UnwrittenFileIsReported)
{
    OpenListingWad();
    std::string pdf = dir + "missing/list.pdf";
    AnswerPrint(pdf, 72);
    HeadlessAnswer("could not be written", IDOK);
    InputDialogParams block{};
    block.mode = 1;
    EXPECT_EQ(PrintDirectoryListing(nullptr, nullptr, &block), 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(HeadlessCountLog("message", ("The PDF file " + pdf + " could not be written").c_str()), 1);
}

// The map and the listing sent to the default printer land as the pages
// the PDF file gets (but for the time printed on them); a job cancelled in
// the print dialog or in the abort dialog sends nothing.
TEST_F(Printing, MapAndListingOnThePrinterAsInTheFile)
{
    PrivatePrintServer server;
    int started = server.Start();
    if (started < 0)
        GTEST_SKIP() << server.Log();
    ASSERT_EQ(started, 1) << server.Log();
    ASSERT_NO_FATAL_FAILURE(ShowMap01());
    // The rows of the date line under the map, and of a listing's header.
    const int dpi = 72, ph = 792 - 1;
    int stampTop = ph - 130 * dpi / 600 - 1, stampBottom = 792;
    HDC probe = CreatePageDC((dir + "probe.pdf").c_str(), 612, 792, dpi);
    TEXTMETRIC tm{};
    GetTextMetrics(probe, &tm);
    DeleteDC(probe);
    const struct {
        const char* what;
        std::function<void()> print;
        int top, bottom;
    } jobs[] = {
        {"map", [] { PrintMap(nullptr); }, stampTop, stampBottom},
        {"listing",
         [] {
             InputDialogParams block{};
             block.mode = 1;
             EXPECT_EQ(PrintDirectoryListing(nullptr, nullptr, &block), 1);
         },
         0, (int)(tm.tmHeight + tm.tmExternalLeading)},
    };
    OpenListingWad();
    for (const auto& job : jobs) {
        std::string filed = dir + job.what + "-file.pdf";
        AnswerPrintOn(0, dpi, filed);
        job.print();
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        ASSERT_TRUE(fs::exists(filed)) << job.what;
        AnswerPrintOn(2, dpi);  // Vosk_Paper, the default
        job.print();
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        ASSERT_TRUE(server.WaitForJobs()) << server.Log();
        EXPECT_EQ(HeadlessCountLog("print", "Vosk_Paper"), job.what == std::string("map") ? 1 : 2);
        std::vector<Framebuffer> sent, file;
        ASSERT_TRUE(RasterizePdf(server.LandedPdf(), dpi, &sent)) << job.what;
        ASSERT_TRUE(RasterizePdf(filed, dpi, &file)) << job.what;
        EXPECT_EQ(sent.size(), job.what == std::string("map") ? 1u : file.size());
        EXPECT_GE(file.size(), job.what == std::string("map") ? 1u : 2u);
        ExpectSamePagesBut(sent, file, job.top, job.bottom);
    }
    EXPECT_EQ(server.JobCount(), 2);
    // Cancel in the print dialog, and in the abort dialog of a listing (to
    // the printer kept from the listing above).
    HeadlessAnswer("Print", IDCANCEL);
    PrintMap(nullptr);
    HeadlessAnswer("Print", IDOK);
    HeadlessStep([] {
        HWND abort = FindWindow(nullptr, " Print Abort");
        ASSERT_NE(abort, nullptr);
        HeadlessClickControl(abort, IDCANCEL);
    });
    InputDialogParams block{};
    EXPECT_EQ(PrintDirectoryListing(nullptr, nullptr, &block), 0);
    ASSERT_TRUE(server.WaitForJobs()) << server.Log();
    EXPECT_EQ(server.JobCount(), 2);
    gEditorState = 0;
}
