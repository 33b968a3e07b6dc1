// printfixture.h - a print server of the test's own and PDF pages as
// pictures, for the tests of printing to a printer.
#pragma once
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/wintypes.h"

// cupsd on a socket in a folder of its own (scripts/private_cupsd.sh),
// with the printers "Vosk_Paper" (the default; Letter, A4 and A5, A4 the
// default paper) and "Vosk_Other", both keeping what they are sent as a
// file. Start points CUPS_SERVER at it; the destructor stops it and
// removes its folder, and the server's watch stops it should the test
// process die first.
class PrivatePrintServer {
public:
    ~PrivatePrintServer() { Stop(); }
    // 1 started, 0 failed (the script's words in Log()), -1 when cupsd is
    // not installed here. With empty the server has no printer. Its folder
    // is made under /tmp, where the server's own user reaches it.
    int Start(bool empty = false);
    void Stop();
    // Waits (20 s at most) until no job is left unfinished; false when one stays.
    bool WaitForJobs();
    // The jobs the server was given, finished or not.
    int JobCount();
    // Adds the printer name; its jobs land in AddedPdf(). False when CUPS
    // refuses it (the script's words in Log()).
    bool AddPrinter(const std::string& name);
    std::string AddedPdf() const { return dir_ + "/added.pdf"; }
    // Halts the server as a hung one (it takes connections, answers
    // nothing), and lets it go on.
    void Pause();
    void Resume();
    // Where the jobs of "Vosk_Paper" land (each over the one before).
    std::string LandedPdf() const { return dir_ + "/landed.pdf"; }
    const std::string& Log() const { return log_; }

private:
    int Run(const std::string& arguments, std::string* output);
    std::string dir_, log_;
};

// The controls of the print dialog.
enum {
    PRINT_DLG_FILE = 300,
    PRINT_DLG_DPI = 303,
    PRINT_DLG_COPIES = 304,
    PRINT_DLG_PRINTER = 306,
    PRINT_DLG_NOTE = 307,
    PRINT_DLG_PAPER = 308,
    PRINT_DLG_LANDSCAPE = 310,
};
// The rows of list id of dlg; the chosen one in *chosen (-1: none).
std::vector<std::string> ListRows(HWND dlg, int id, int* chosen);
// A click on row of list id of dlg, as the user makes it: queued, so it is
// taken once the code answering the dialog returns.
void ClickListRow(HWND dlg, int id, int row);

// Points CUPS_SERVER at a socket in dir that no server listens on.
void UseNoPrintServer(const std::string& dir);
// The pages of pdf as pdftoppm renders them at dpi, in order; false when
// it cannot be read.
bool RasterizePdf(const std::string& pdf, int dpi, std::vector<Framebuffer>* pages);
