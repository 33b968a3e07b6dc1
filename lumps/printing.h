// printing.h - printing the map, the directory listing and a hex dump of a
// lump, with the print darkness of the map and the abort dialog.
//
// DESIGN NOTES
// - The map is painted by the map view's own painter into a bitmap of the
//   map area enlarged by the darkness factor (reduced to the page when it
//   is wider or taller), in the print colours, then stretched onto the
//   page; the view (scale, centre, map area) is exactly as before after.
// - Listing and dump pages use the page's default font: lines per page
//   from its height.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/inputdialogs.h"
#include "platform/print.h"
#include "platform/wintypes.h"

// 1 Dark, 2 Medium (the default), 3 Light: the factor the map bitmap is
// enlarged by before it is reduced to the page.
extern int16_t gPrintDarkness;
// The printer kept between jobs ("Print Setup..." and the map's dialog).
extern PrinterSettings gPrinterSettings;

// Where the map goes on a page of pw x ph dots (pw, ph: HORZRES - 1,
// VERTRES - 1) from a map area of mapWidth x mapHeight at darkness d.
struct PrintMapGeometry {
    int width, height;  // the bitmap painted
    double factor;      // applied to the scale and the view centre
    int x, y, dw, dh;   // the stretched picture on the page
};
PrintMapGeometry ComputePrintMapGeometry(int darkness, int mapWidth, int mapHeight, int pw, int ph);

// The commands: "Print Map...", "Print Setup...", "Print Darkness".
void PrintMap(HWND owner);
void PrintSetup(HWND owner);
void ShowPageSetup(HWND owner);
intptr_t PageSetupDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// The map job on dc (copies pages); 1 done, 0 after a message.
int PrintMapJob(HWND owner, HDC dc, int copies);
// One map page; 0, or nonzero when the picture could not be put on it.
int PrintMapPage(HWND owner, HDC dc);
// Paints the level into dc in the print colours.
void DrawMapForPrint(HWND owner, HDC dc);

// The entry lines of the listing in mode (0 all, 1 PWAD lumps only).
std::vector<std::string> ListingPrintLines(int mode);
// "mm/dd/yy - hh:mm:ss  title", the first line of a printed or written listing.
std::string DateTimeHeader(const std::string& title);
// The viewer's two jobs on its block: 1 printed or cancelled, 0 failed or
// aborted.
int PrintDirectoryListing(HINSTANCE instance, HWND owner, InputDialogParams* block);
int PrintLumpHexDump(HINSTANCE instance, HWND owner, InputDialogParams* block);
// The dump lines of bytes first..last (offsets from the lump's start) of
// the lump in block, 16 bytes a line; empty when the file cannot be read.
std::vector<std::string> DumpPrintLines(const InputDialogParams* block, int32_t first, int32_t last);
// Pages a print of count lines takes, and the lines on page (0-based),
// when a page holds linesPerPage lines (the header and an empty line
// included); 0 pages when a page holds 2 lines or fewer.
int PrintPageCount(int count, int linesPerPage);

intptr_t AbortPrintDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
int PrintAbortProc(HDC dc, int error);
