// print.h - printing: the print and print-setup dialog and the page context
// a job draws into. A "printer" here writes a PDF file: each page is drawn
// by the raster into a picture of the paper at the chosen resolution and
// stored losslessly; the headless backend also saves each page as a PNG
// beside the file (name.page-N.png) for the tests.
//
// DESIGN NOTES
// - The page context answers GetDeviceCaps with the page (HORZRES,
//   VERTRES in dots, LOGPIXELSX/Y the resolution); DeleteDC ends it.
// - The PDF is written to a temporary file beside the target and renamed
//   over it at EndDoc; an aborted job leaves the target untouched.
#pragma once
#include <cstdint>

#include "platform/gdi.h"
#include "platform/wintypes.h"

enum : DWORD {
    PD_PRINTSETUP = 0x40,
    PD_COLLATE = 0x10,
    PD_RETURNDC = 0x100,
    PD_SHOWHELP = 0x800,
};

// The printer chosen in a dialog, kept by the caller between jobs.
struct PrinterSettings {
    char output[260] = "";  // the PDF file; empty: voskmar-print.pdf in the current folder
    int paper = 0;          // 0 Letter (8.5 x 11 in), 1 A4 (210 x 297 mm)
    int dpi = 150;          // dots per inch
};

struct PRINTDLG {
    HWND hwndOwner = nullptr;
    PrinterSettings* settings = nullptr;  // in/out; null: the defaults
    DWORD Flags = 0;
    WORD nCopies = 1;   // in/out
    HDC hDC = nullptr;  // out with PD_RETURNDC
};

// The dialog ("Print" or, with PD_PRINTSETUP, "Print Setup"): file, paper,
// resolution, copies and collate. 1 on OK (with PD_RETURNDC a page
// context for the settings), 0 on Cancel.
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
// gives a white page; EndPage keeps it; EndDoc writes the file (1 written).
int StartDoc(HDC dc, const DOCINFO* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
// The procedure EndPage calls between pages; a 0 answer aborts the job.
int SetAbortProc(HDC dc, ABORTPROC proc);
// The pages kept so far by the job of dc (-1: no page context).
int PrintedPageCount(HDC dc);

// Inside the platform: the page answers of GetDeviceCaps; 1 when dc is a
// page context.
int PageDeviceCaps(HDC dc, int index, int* value);
// Inside the platform: DeleteDC of a page context.
void ForgetPageDC(HDC dc);
