// core_print_tests.cpp - the print dialog and page contexts: the page's
// size and resolution, pages kept in order, the PDF Ghostscript renders to
// the very pages drawn; the printers of a print server of the test's own,
// their papers, and the pages they are sent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/framebuffer.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/print.h"
#include "platform/printserver.h"
#include "platform/tests/core_fixture.h"
#include "platform/window.h"
#include "testsupport/printfixture.h"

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

// The same with a print server of the test's own.
class PrintServerTest : public PrintTest {
protected:
    PrivatePrintServer server;
    void TearDown() override
    {
        server.Stop();
        PrintTest::TearDown();
    }
};

// Starts the server of the test (skipped where cupsd is not installed).
#define START_PRINT_SERVER(empty)                                                                                      \
    do {                                                                                                               \
        int started = server.Start(empty);                                                                             \
        if (started < 0)                                                                                               \
            GTEST_SKIP() << server.Log();                                                                              \
        ASSERT_EQ(started, 1) << server.Log();                                                                         \
    } while (0)

std::string ItemText(HWND dlg, int id)
{
    char text[256] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

// The seconds since start.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A wait for a server that stopped answering: a few seconds, where a
// hung call of the print library waits minutes.
constexpr double kFewSeconds = 10;

// The abort procedure of a test's job: counts its calls; 0 (abort) once
// gStopJob is set.
int gAbortCalls = 0;
bool gStopJob = false;
int CountingAbortProc(HDC, int)
{
    gAbortCalls++;
    return gStopJob ? 0 : 1;
}

// Settings for printer at 72 dpi on Letter.
PrinterSettings PrinterRoute(const std::string& printer)
{
    PrinterSettings settings;
    settings.dpi = 72;
    settings.route = PRINT_ROUTE_PRINTER;
    snprintf(settings.printer, sizeof settings.printer, "%s", printer.c_str());
    snprintf(settings.media, sizeof settings.media, "na_letter_8.5x11in");
    return settings;
}

// Two pages drawn on dc: a red block, then a blue one further right.
void DrawTwoPages(HDC dc)
{
    DOCINFO info;
    info.lpszDocName = "two";
    ASSERT_GT(StartDoc(dc, &info), 0);
    for (int page = 0; page < 2; page++) {
        ASSERT_GT(StartPage(dc), 0);
        HBRUSH brush = CreateSolidBrush(page ? 0xFF0000 : 0x0000FF);
        RECT r{10 + 30 * page, 10, 60 + 30 * page, 50};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        ASSERT_GT(EndPage(dc), 0);
    }
}

}  // namespace

TEST_F(PrintTest, DialogGivesAPageOfThePaper)
{
    UseNoPrintServer(dir);
    PrinterSettings kept;
    std::string pdf = dir + "out.pdf";
    HeadlessAnswerWith("Print", [&](HWND dlg) {
        int chosen;
        EXPECT_EQ(ListRows(dlg, PRINT_DLG_PAPER, &chosen),
                  (std::vector<std::string>{"Letter - 8.5 x 11 in", "A4 - 210 x 297 mm"}));
        EXPECT_EQ(chosen, 0);
        HeadlessSetEditText(dlg, PRINT_DLG_FILE, pdf.c_str());
        ClickListRow(dlg, PRINT_DLG_PAPER, 1);  // A4
        HeadlessStep([dlg] {
            HeadlessSetEditText(dlg, PRINT_DLG_DPI, "100");
            HeadlessSetEditText(dlg, PRINT_DLG_COPIES, "3");
            HeadlessClickControl(dlg, IDOK);
        });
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
    EXPECT_EQ(kept.route, PRINT_ROUTE_FILE);
    EXPECT_STREQ(kept.media, "iso_a4_210x297mm");
    DeleteDC(pd.hDC);
    // Cancel keeps the settings and gives no page.
    HeadlessAnswer("Print Setup", IDCANCEL);
    PRINTDLG setup;
    setup.settings = &kept;
    setup.Flags = PD_PRINTSETUP;
    EXPECT_EQ(PrintDlg(&setup), 0);
    EXPECT_EQ(kept.dpi, 100);
}

// Without a print server, or with one that has no printers, the dialog
// offers the PDF file alone and says why.
TEST_F(PrintServerTest, WithoutPrintersTheFileIsOfferedAlone)
{
    const struct {
        bool server;
        const char* note;
    } cases[] = {
        {false, "No print server (CUPS) answers: the pages go into a PDF file."},
        {true, "The print server (CUPS) has no printers: the pages go into a PDF file."},
    };
    for (const auto& c : cases) {
        if (c.server)
            START_PRINT_SERVER(true);
        else
            UseNoPrintServer(dir);
        HeadlessAnswerWith("Print Setup", [&](HWND dlg) {
            int chosen;
            EXPECT_EQ(ListRows(dlg, PRINT_DLG_PRINTER, &chosen), std::vector<std::string>{"Print to PDF file"})
                << c.note;
            EXPECT_EQ(chosen, 0);
            EXPECT_EQ(ItemText(dlg, PRINT_DLG_NOTE), c.note);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, PRINT_DLG_FILE)));
            HeadlessClickControl(dlg, IDOK);
        });
        PrinterSettings kept;
        PRINTDLG setup;
        setup.settings = &kept;
        setup.Flags = PD_PRINTSETUP;
        EXPECT_EQ(PrintDlg(&setup), 1);
        EXPECT_EQ(kept.route, PRINT_ROUTE_FILE);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
}

// Without the CUPS library, though a server with printers answers: the
// dialog offers the PDF file alone and says why, and a job for a printer
// chosen before fails saying so; the printers come back with the library.
TEST_F(PrintServerTest, WithoutTheCupsLibraryTheFileIsOfferedAndJobsSayWhy)
{
    START_PRINT_SERVER(false);
    const std::string library = gPrintLibrary;
    gPrintLibrary = "libvosk-no-cups.so.2";
    HeadlessAnswerWith("Print Setup", [&](HWND dlg) {
        int chosen;
        EXPECT_EQ(ListRows(dlg, PRINT_DLG_PRINTER, &chosen), std::vector<std::string>{"Print to PDF file"});
        EXPECT_EQ(ItemText(dlg, PRINT_DLG_NOTE),
                  "The CUPS library (libcups2) is not installed: the pages go into a PDF file.");
        HeadlessClickControl(dlg, IDOK);
    });
    PrinterSettings kept;
    PRINTDLG setup;
    setup.settings = &kept;
    setup.Flags = PD_PRINTSETUP;
    EXPECT_EQ(PrintDlg(&setup), 1);
    EXPECT_EQ(kept.route, PRINT_ROUTE_FILE);
    PrinterSettings settings;
    settings.dpi = 72;
    settings.route = PRINT_ROUTE_PRINTER;
    snprintf(settings.printer, sizeof settings.printer, "Vosk_Paper");
    HDC printer = CreatePrinterDC(settings);
    DrawTwoPages(printer);
    EXPECT_LE(EndDoc(printer), 0);
    EXPECT_NE(gPrintError.find("(libvosk-no-cups.so.2) is not installed"), std::string::npos) << gPrintError;
    DeleteDC(printer);
    gPrintLibrary = library;
    std::vector<PrintDestination> printers;
    EXPECT_EQ(ListPrintDestinations(&printers), PRINT_SERVER_READY);
    EXPECT_EQ(server.JobCount(), 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// The server's printers beside the file, its default chosen; the chosen
// printer's papers and the orientation make the page.
TEST_F(PrintServerTest, PrintersListedWithTheDefaultChosenAndTheirPapers)
{
    START_PRINT_SERVER(false);
    PrinterSettings kept;
    HeadlessAnswerWith("Print Setup", [&](HWND dlg) {
        int chosen;
        EXPECT_EQ(ListRows(dlg, PRINT_DLG_PRINTER, &chosen),
                  (std::vector<std::string>{"Print to PDF file", "Vosk_Other", "Vosk_Paper (default)"}));
        EXPECT_EQ(chosen, 2);
        EXPECT_EQ(ItemText(dlg, PRINT_DLG_NOTE), "");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, PRINT_DLG_FILE)));
        std::vector<std::string> papers = ListRows(dlg, PRINT_DLG_PAPER, &chosen);
        ASSERT_EQ(papers.size(), 3u);
        EXPECT_EQ(papers[0], "A5 - 148 x 210 mm");
        EXPECT_EQ(papers[1], "A4 - 210 x 297 mm");
        EXPECT_EQ(papers[2], "Letter - 8.5 x 11 in");
        EXPECT_EQ(chosen, 1) << "the printer's default paper";
        ClickListRow(dlg, PRINT_DLG_PAPER, 0);
        HeadlessStep([dlg] {
            HeadlessClickControl(dlg, PRINT_DLG_LANDSCAPE);
            HeadlessClickControl(dlg, IDOK);
        });
    });
    PRINTDLG setup;
    setup.settings = &kept;
    setup.Flags = PD_PRINTSETUP;
    ASSERT_EQ(PrintDlg(&setup), 1);
    EXPECT_EQ(kept.route, PRINT_ROUTE_PRINTER);
    EXPECT_STREQ(kept.printer, "Vosk_Paper");
    EXPECT_STREQ(kept.media, "iso_a5_148x210mm");
    EXPECT_EQ(kept.landscape, 1);
    // The print dialog shows them again; the file's papers while the file
    // is chosen, the printer's paper once it is chosen again.
    HeadlessAnswerWith("Print", [&](HWND dlg) {
        int chosen;
        ListRows(dlg, PRINT_DLG_PRINTER, &chosen);
        EXPECT_EQ(chosen, 2);
        ListRows(dlg, PRINT_DLG_PAPER, &chosen);
        EXPECT_EQ(chosen, 0);
        EXPECT_EQ(IsDlgButtonChecked(dlg, PRINT_DLG_LANDSCAPE), (UINT)BST_CHECKED);
        ClickListRow(dlg, PRINT_DLG_PRINTER, 0);
        HeadlessStep([dlg] {
            int row;
            EXPECT_EQ(ListRows(dlg, PRINT_DLG_PAPER, &row).size(), 2u);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, PRINT_DLG_FILE)));
            ClickListRow(dlg, PRINT_DLG_PRINTER, 2);
            HeadlessStep([dlg] {
                int row;
                EXPECT_EQ(ListRows(dlg, PRINT_DLG_PAPER, &row)[(size_t)row], "A5 - 148 x 210 mm");
                HeadlessSetEditText(dlg, PRINT_DLG_DPI, "100");
                HeadlessClickControl(dlg, IDOK);
            });
        });
    });
    PRINTDLG pd;
    pd.settings = &kept;
    pd.Flags = PD_RETURNDC;
    ASSERT_EQ(PrintDlg(&pd), 1);
    ASSERT_NE(pd.hDC, nullptr);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 826);  // A5 turned: 210 x 148 mm at 100 dpi
    EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTRES), 583);
    DeleteDC(pd.hDC);
    EXPECT_EQ(server.JobCount(), 0);
}

// A job to a printer lands as the pages a PDF file gets; an aborted job
// and a job to a printer that is gone send nothing.
TEST_F(PrintServerTest, JobLandsAsTheFilesPagesAndAbortSendsNothing)
{
    START_PRINT_SERVER(false);
    PrinterSettings settings;
    settings.dpi = 72;
    snprintf(settings.output, sizeof settings.output, "%s", (dir + "file.pdf").c_str());
    HDC file = CreatePrinterDC(settings);
    DrawTwoPages(file);
    ASSERT_GT(EndDoc(file), 0);
    DeleteDC(file);
    settings.route = PRINT_ROUTE_PRINTER;
    snprintf(settings.printer, sizeof settings.printer, "Vosk_Paper");
    snprintf(settings.media, sizeof settings.media, "na_letter_8.5x11in");
    HDC printer = CreatePrinterDC(settings);
    DrawTwoPages(printer);
    ASSERT_GT(EndDoc(printer), 0) << gPrintError;
    DeleteDC(printer);
    ASSERT_TRUE(server.WaitForJobs()) << server.Log();
    EXPECT_EQ(HeadlessCountLog("print", "Vosk_Paper"), 1);
    std::vector<Framebuffer> sent, filed;
    ASSERT_TRUE(RasterizePdf(server.LandedPdf(), 72, &sent));
    ASSERT_TRUE(RasterizePdf(dir + "file.pdf", 72, &filed));
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(filed.size(), 2u);
    for (size_t i = 0; i < sent.size(); i++) {
        EXPECT_EQ(sent[i].width, filed[i].width);
        EXPECT_TRUE(sent[i].pixels == filed[i].pixels) << "page " << i + 1;
    }
    // Aborted: nothing goes.
    printer = CreatePrinterDC(settings);
    DOCINFO info;
    ASSERT_GT(StartDoc(printer, &info), 0);
    ASSERT_GT(StartPage(printer), 0);
    ASSERT_GT(EndPage(printer), 0);
    EXPECT_GT(AbortDoc(printer), 0);
    DeleteDC(printer);
    // A printer that left the server: the job fails and says so.
    snprintf(settings.printer, sizeof settings.printer, "Vosk_Gone");
    printer = CreatePrinterDC(settings);
    ASSERT_GT(StartDoc(printer, &info), 0);
    ASSERT_GT(StartPage(printer), 0);
    ASSERT_GT(EndPage(printer), 0);
    EXPECT_LE(EndDoc(printer), 0);
    EXPECT_NE(gPrintError.find("Vosk_Gone"), std::string::npos) << gPrintError;
    DeleteDC(printer);
    ASSERT_TRUE(server.WaitForJobs()) << server.Log();
    EXPECT_EQ(server.JobCount(), 1);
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

// A print server that stops answering is waited for a few seconds at
// most: a job to it fails saying that the server does not answer, asking
// its abort procedure all the while, whose word ends the wait at once; the
// print dialog offers the PDF file alone and says why.
TEST_F(PrintServerTest, AServerThatStopsAnsweringIsWaitedForAFewSecondsAtMost)
{
    START_PRINT_SERVER(false);
    const PrinterSettings settings = PrinterRoute("Vosk_Paper");
    struct Job {
        bool cancel;
        const char* why;
    } jobs[] = {{false, "The print server does not answer."}, {true, "The printing was cancelled."}};
    HDC dc[2];
    for (HDC& d : dc) {
        d = CreatePrinterDC(settings);
        DrawTwoPages(d);
        SetAbortProc(d, CountingAbortProc);
    }
    server.Pause();
    for (int i = 0; i < 2; i++) {
        gAbortCalls = 0;
        gStopJob = jobs[i].cancel;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_LE(EndDoc(dc[i]), 0);
        EXPECT_LT(SecondsSince(start), kFewSeconds) << jobs[i].why;
        EXPECT_EQ(gPrintError, std::string("The printer Vosk_Paper did not take the pages:\n\n") + jobs[i].why);
        EXPECT_GT(gAbortCalls, 0) << "the abort procedure is asked while the server is waited for";
        DeleteDC(dc[i]);
    }
    gStopJob = false;
    HeadlessAnswerWith("Print Setup", [&](HWND dlg) {
        int chosen;
        EXPECT_EQ(ListRows(dlg, PRINT_DLG_PRINTER, &chosen), std::vector<std::string>{"Print to PDF file"});
        EXPECT_EQ(ItemText(dlg, PRINT_DLG_NOTE), "No print server (CUPS) answers: the pages go into a PDF file.");
        HeadlessClickControl(dlg, IDOK);
    });
    PrinterSettings kept;
    PRINTDLG setup;
    setup.settings = &kept;
    setup.Flags = PD_PRINTSETUP;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PrintDlg(&setup), 1);
    EXPECT_LT(SecondsSince(start), kFewSeconds) << "the print dialog";
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    server.Resume();
    ASSERT_TRUE(server.WaitForJobs()) << server.Log();
    EXPECT_EQ(server.JobCount(), 0);
}

// A printer named outside ASCII is listed and printed to by its UTF-8
// name, a PDF file so named is written under it, and a file name too long
// to keep is refused with a message instead of being cut short.
TEST_F(PrintServerTest, NamesOutsideAsciiPassThroughAndTooLongOnesAreRefused)
{
    START_PRINT_SERVER(false);
    const std::string odd = "Odd_\xC3\x9Cn\xC3\xAF"
                            "c\xC3\xB6"
                            "d\xC3\xA9_\xE5\x90\x8D\xE5\x89\x8D";  // Odd_Ünïcödé_名前
    ASSERT_TRUE(server.AddPrinter(odd)) << server.Log();
    PrinterSettings kept;
    HeadlessAnswerWith("Print Setup", [&](HWND dlg) {
        int chosen;
        std::vector<std::string> rows = ListRows(dlg, PRINT_DLG_PRINTER, &chosen);
        auto at = std::find(rows.begin(), rows.end(), odd);
        ASSERT_NE(at, rows.end()) << "the printer's name as the server gives it";
        ClickListRow(dlg, PRINT_DLG_PRINTER, (int)(at - rows.begin()));
        HeadlessStep([dlg] { HeadlessClickControl(dlg, IDOK); });
    });
    PRINTDLG setup;
    setup.settings = &kept;
    setup.Flags = PD_PRINTSETUP;
    ASSERT_EQ(PrintDlg(&setup), 1);
    EXPECT_EQ(kept.printer, odd);
    kept.dpi = 72;
    HDC printer = CreatePrinterDC(kept);
    DrawTwoPages(printer);
    EXPECT_GT(EndDoc(printer), 0) << gPrintError;
    DeleteDC(printer);
    ASSERT_TRUE(server.WaitForJobs()) << server.Log();
    EXPECT_TRUE(fs::exists(server.AddedPdf()));

    const std::string named = dir + "Pr\xC3\xBC"
                                    "fung-\xE5\x90\x8D\xE5\x89\x8D.pdf";  // Prüfung-名前.pdf
    std::string tooLong = dir + std::string(300 - dir.size() - 4, 'x') + ".pdf";
    HeadlessAnswerWith("Print", [&](HWND dlg) {
        ClickListRow(dlg, PRINT_DLG_PRINTER, 0);
        HeadlessStep([&, dlg] {
            HeadlessSetEditText(dlg, PRINT_DLG_FILE, tooLong.c_str());
            HeadlessSetEditText(dlg, PRINT_DLG_DPI, "72");
            HeadlessAnswer("too long", IDOK);
            HeadlessClickControl(dlg, IDOK);
            // Still open: the name is typed again.
            HeadlessSetEditText(dlg, PRINT_DLG_FILE, named.c_str());
            HeadlessClickControl(dlg, IDOK);
        });
    });
    PRINTDLG pd;
    pd.settings = &kept;
    pd.Flags = PD_RETURNDC;
    ASSERT_EQ(PrintDlg(&pd), 1);
    EXPECT_EQ(HeadlessCountLog("message", "The name of the PDF file is too long: 300 bytes, where 259 is the most."),
              1);
    EXPECT_EQ(kept.output, named);
    DrawTwoPages(pd.hDC);
    EXPECT_GT(EndDoc(pd.hDC), 0) << gPrintError;
    DeleteDC(pd.hDC);
    EXPECT_TRUE(fs::exists(named));
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}
