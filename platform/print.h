// print.h - printing: the print and print-setup dialog and the page context
// a job draws into. Each page is drawn by the raster into a picture of the
// paper at the chosen resolution; the pages become one PDF document, which
// goes either to a printer of the print server (CUPS) as a job or into a
// PDF file. The headless backend logs each document ("print": the printer
// or the file, the title, the page count) and saves each page of a file as
// a PNG beside it (name.page-N.png) for the tests.
//
// DESIGN NOTES
// - The dialog lists "Print to PDF file" and the server's printers, the
//   default printer chosen the first time; without a server, or without
//   printers on it, it offers the file alone and says so. The papers are
//   those of the chosen printer (Letter and A4 for a file).
// - The page context answers GetDeviceCaps with the page (HORZRES,
//   VERTRES in dots, LOGPIXELSX/Y the resolution); DeleteDC ends it.
// - Nothing leaves before EndDoc: an aborted job sends nothing and leaves a
//   file untouched. A PDF file is written to a temporary file beside the
//   target and renamed over it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/gdi.h"
#include "platform/wintypes.h"

enum : DWORD {
    PD_PRINTSETUP = 0x40,
    PD_COLLATE = 0x10,
    PD_RETURNDC = 0x100,
    PD_SHOWHELP = 0x800,
};

enum PrintRoute {
    PRINT_ROUTE_DEFAULT = 0,  // not chosen yet: the default printer, else the file
    PRINT_ROUTE_FILE = 1,     // a PDF file
    PRINT_ROUTE_PRINTER = 2,  // a printer of the print server
};

// The printer chosen in a dialog, kept by the caller between jobs.
struct PrinterSettings {
    int route = PRINT_ROUTE_DEFAULT;
    char printer[128] = "";  // the printer's name (PRINT_ROUTE_PRINTER)
    char output[260] = "";   // the PDF file; empty: voskmar-print.pdf in the current folder
    char media[128] = "";    // the paper's PWG name; empty: Letter (a printer: its default)
    int paperWidth = 0;      // the paper in hundredths of a millimetre,
    int paperLength = 0;     // portrait; 0: Letter
    int landscape = 0;       // 1: the page is the paper turned sideways
    int dpi = 150;           // dots per inch
};

struct PRINTDLG {
    HWND hwndOwner = nullptr;
    PrinterSettings* settings = nullptr;  // in/out; null: the defaults
    DWORD Flags = 0;
    WORD nCopies = 1;   // in/out
    HDC hDC = nullptr;  // out with PD_RETURNDC
};

// The dialog ("Print" or, with PD_PRINTSETUP, "Print Setup"): printer or
// file, paper, orientation, resolution, copies and collate. 1 on OK (with
// PD_RETURNDC a page context for the settings), 0 on Cancel.
int PrintDlg(PRINTDLG* pd);
// A page context for the settings (the paper at its resolution).
HDC CreatePrinterDC(const PrinterSettings& settings);
// The same for a page of width x height dots at dpi into file path.
HDC CreatePageDC(const char* path, int width, int height, int dpi);

struct DOCINFO {
    const char* lpszDocName = nullptr;
};
typedef int (*ABORTPROC)(HDC dc, int error);

// Document and page calls: > 0 on success, <= 0 on failure. StartPage
// gives a white page; EndPage keeps it; EndDoc sends the document to the
// printer or writes the file (1 done; on failure gPrintError says why).
int StartDoc(HDC dc, const DOCINFO* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
// The procedure EndPage calls between pages, and EndDoc while it waits for
// the print server (ten times a second); a 0 answer aborts the job.
int SetAbortProc(HDC dc, ABORTPROC proc);
// Why the last EndDoc failed, in the program's words.
extern std::string gPrintError;
// The pages kept so far by the job of dc (-1: no page context).
int PrintedPageCount(HDC dc);

// Inside the platform: the page answers of GetDeviceCaps; 1 when dc is a
// page context.
int PageDeviceCaps(HDC dc, int index, int* value);
// Inside the platform: DeleteDC of a page context.
void ForgetPageDC(HDC dc);
