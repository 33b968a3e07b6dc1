// printserver.h - the print server (CUPS) behind the print dialog and the
// page contexts: its printers, their papers, and a PDF document sent to one
// of them as a job.
//
// DESIGN NOTES
// - The server is the one CUPS names (CUPS_SERVER, then the client
//   settings), looked up again at every call, so that a server started or
//   stopped meanwhile shows at the next dialog.
// - Every call to the server has a bounded wait: a few seconds to connect
//   and a few seconds of silence for each answer. A server that stays
//   silent counts as none, and the exchange ends there: nothing more is
//   asked of it. A job's wait also asks the caller (its abort box) ten
//   times a second whether to go on.
// - The CUPS library (gPrintLibrary) is opened when the server is first
//   asked, not at the program's start; without it there are no printers
//   and the dialog says the library is missing.
#pragma once
#include <string>
#include <vector>

// A paper a printer takes.
struct PrintPaper {
    std::string name;           // its PWG name ("iso_a4_210x297mm"), the job's "media"
    std::string label;          // as the dialog lists it ("A4 - 210 x 297 mm")
    int width = 0, length = 0;  // hundredths of a millimetre, portrait
};

struct PrintDestination {
    std::string name;  // the queue's name
    bool isDefault = false;
};

enum PrintServerState {
    PRINT_SERVER_NONE = 0,        // no server answers
    PRINT_SERVER_EMPTY = 1,       // a server without printers
    PRINT_SERVER_READY = 2,       // printers to choose from
    PRINT_SERVER_NO_LIBRARY = 3,  // the CUPS library is not installed
};

// The CUPS library (default "libcups.so.2").
extern std::string gPrintLibrary;

// The printers of the server, in its order.
PrintServerState ListPrintDestinations(std::vector<PrintDestination>* list);
// The papers of printer and the index of its default paper (-1 when it
// names none); 1, or 0 when the printer cannot be asked.
int ListPrintPapers(const char* printer, std::vector<PrintPaper>* papers, int* defaultIndex);
// Asked while a job waits for the server: 0 stops the wait (the user
// cancelled the job).
typedef int (*PrintWaitProc)(void* data);

// Sends pdf to printer as one job titled title on the paper media (a PWG
// name; empty: the printer's default), asking keepWaiting (may be null)
// with data while it waits; 1, or 0 with why in *error ("The print server
// does not answer.", "The printing was cancelled.", ...).
int SendPdfToPrinter(const char* printer, const char* title, const char* media, const std::string& pdf,
                     PrintWaitProc keepWaiting, void* data, std::string* error);
