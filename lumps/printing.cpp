// printing.cpp - the map, the directory listing and lump dumps on paper.
#include "lumps/printing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/dlgutils.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/utils.h"
#include "common/utils_window.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "lumps/lumpviewer.h"
#include "mapview/mapdraw.h"
#include "mapview/viewstate.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/window.h"

// Prints three kinds of document, the map as a picture, the master directory as text and a lump as
// a hex dump, under one shared abort dialog. Each job gets a printer DC from a print dialog,
// starts a document, prints page by page and deletes the DC on each way out. The map job repaints
// the level into a bitmap under a temporarily changed view and stretches it onto the page.
// gPrintAborted and gAbortDialog carry a cancel from the dialog to the running job, which learns
// of it because PrintAbortProc handles messages between steps.
int16_t gPrintDarkness = 2;
PrinterSettings gPrinterSettings;

namespace {

DWORD gPrintMapFlags = PD_RETURNDC | PD_SHOWHELP;
WORD gPrintMapCopies = 1;
// Set by the abort dialog; the listing and dump jobs end at the next line.
int gPrintAborted = 0;
HWND gAbortDialog = nullptr;

// The three darkness ids must stay consecutive, because PageSetupDlgProc loops from ID_LIGHT to
// ID_DARK.
enum { ID_LIGHT = 200, ID_MEDIUM = 201, ID_DARK = 202, ID_ABORT_TEXT = 1168 };

void PutText(HDC dc, int x, int y, const std::string& text) { TextOut(dc, x, y, text.c_str(), (int)text.size()); }

// The abort dialog over owner (disabled meanwhile) showing text.
void OpenAbortDialog(HWND owner, const std::string& text)
{
    // Cleared for each job before the dialog exists; a cancel left from the job before would
    // otherwise stop this one at its first check.
    gPrintAborted = 0;
    gAbortDialog = CreateDialogParam(GetProgramInstance(), "AbortPrint", owner, AbortPrintDlgProc, 0);
    if (gAbortDialog) {
        SetDlgItemText(gAbortDialog, ID_ABORT_TEXT, text.c_str());
        ShowWindow(gAbortDialog, SW_SHOW);
        SetWindowPos(gAbortDialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    // Disabled even when the dialog could not be created, so a caller that finds gAbortDialog null
    // must still call CloseAbortDialog.
    if (owner)
        EnableWindow(owner, 0);
}

void CloseAbortDialog(HWND owner)
{
    // Enabled before the dialog goes, since Windows hands activation to some other window when the
    // owner is still disabled at that moment.
    if (owner)
        EnableWindow(owner, 1);
    if (gAbortDialog && IsWindow(gAbortDialog))
        DestroyWindow(gAbortDialog);
    gAbortDialog = nullptr;
}

int LineHeight(HDC dc)
{
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // At least 1, because the callers divide the page height by it.
    return std::max(1, (int)(tm.tmHeight + tm.tmExternalLeading));
}

// The print dialog of the viewer's jobs (the default printer, collated,
// one copy); null on Cancel.
HDC AskPrinter(HWND owner, WORD* copies, DWORD* flags)
{
    // Kept between the viewer's jobs and apart from gPrinterSettings, so a printer chosen here
    // does not change the map's.
    static PrinterSettings sViewerPrinter;
    PRINTDLG pd;
    pd.hwndOwner = owner;
    pd.settings = &sViewerPrinter;
    pd.Flags = PD_RETURNDC | PD_COLLATE;
    pd.nCopies = 1;
    if (!PrintDlg(&pd))
        return nullptr;
    *copies = pd.nCopies;
    *flags = pd.Flags;
    return pd.hDC;
}

// Ends the document of dc: sent to the printer or written into the file;
// 1, or 0 after telling why not (nothing to tell when the user cancelled
// it in the abort box meanwhile).
int EndDocument(HWND owner, HDC dc)
{
    if (EndDoc(dc) > 0)
        return 1;
    if (!gPrintAborted)
        ErrorBox(owner, "%s", gPrintError.c_str());
    return 0;
}

// Starts a text document titled title on dc under the abort dialog: true,
// or false with dc deleted when a page holds too few lines or the document
// does not start.
bool StartTextDocument(HWND owner, HDC dc, const std::string& title, int linesPerPage)
{
    // Two lines go to the header and the empty line under it, so a page needs a third line before
    // any text fits.
    if (linesPerPage <= 2) {
        ErrorBox(owner, "The page holds %d lines: too few to print on", linesPerPage);
        DeleteDC(dc);
        return false;
    }
    OpenAbortDialog(owner, title);
    SetAbortProc(dc, PrintAbortProc);
    DOCINFO info;
    info.lpszDocName = title.c_str();
    if (StartDoc(dc, &info) <= 0) {
        CloseAbortDialog(owner);
        DeleteDC(dc);
        return false;
    }
    return true;
}

// Ends a text document: kept when ok and not aborted, else dropped; the
// abort dialog closes and dc is deleted. 1 when the document was printed.
int FinishTextDocument(HWND owner, HDC dc, int ok)
{
    // Read before EndDocument. A cancel that comes during that call shows in its result instead,
    // and CloseAbortDialog then has only the owner left to enable.
    const int aborted = gPrintAborted;
    if (aborted || !ok)
        AbortDoc(dc);
    else
        ok = EndDocument(owner, dc);
    // After a cancel the dialog procedure has already enabled the owner and destroyed the dialog.
    if (!aborted)
        CloseAbortDialog(owner);
    DeleteDC(dc);
    return ok && !aborted;
}

}  // namespace

std::string DateTimeHeader(const std::string& title)
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char date[16], clock[16];
    strftime(date, sizeof date, "%m/%d/%y", &local);
    strftime(clock, sizeof clock, "%H:%M:%S", &local);
    return FormatText("%s - %s  %s", date, clock, title.c_str());
}

// Works in two stages: first the size of the bitmap, then the size of its picture on the page. At
// darkness 3 a map area of 1000 x 400 becomes 3000 x 1200; on a page 1500 wide and tall enough it
// is halved to 1500 x 600, and factor ends at 3 x 0.5 = 1.5.
PrintMapGeometry ComputePrintMapGeometry(int darkness, int mapWidth, int mapHeight, int pw, int ph)
{
    PrintMapGeometry g{};
    int d = std::clamp(darkness, 1, 3);
    double w = (double)d * mapWidth, h = (double)d * mapHeight;
    g.factor = d;
    if (w > pw) {
        double f = pw / w;
        w = std::trunc(w * f), h = std::trunc(h * f);
        g.factor *= f;
    }
    if (h > ph) {
        double f = ph / h;
        w = std::trunc(w * f), h = std::trunc(h * f);
        g.factor *= f;
    }
    g.width = std::max(1, (int)w);
    g.height = std::max(1, (int)h);
    int sw = std::max(1, g.width - 1), sh = std::max(1, g.height - 1);
    // The longer side is first scaled to the page width. A source of 500 x 400 on a page of 2000 x
    // 3000 gives k = 4 and a picture of 2000 x 1600.
    double k = (double)pw / (sh > sw ? sh : sw);
    g.dh = (int)std::trunc(sh * k);
    g.dw = (int)std::trunc(k * sw);
    // A tall map can run past the bottom of the page: 400 x 500 on 2000 x 1000 gives dw 1600 and
    // dh 2000, reduced here to 800 x 1000.
    if (g.dh > ph) {
        g.dw = (int)std::trunc((double)ph / g.dh * g.dw);
        g.dh = ph;
    }
    if (g.dw > pw) {
        g.dh = (int)std::trunc((double)pw / g.dw * g.dh);
        g.dw = pw;
    }
    g.x = 0;
    g.y = (ph - g.dh) / 2;
    return g;
}

// Overwrites the colours of the live display configuration, lets the normal painter run in
// PAINT_PRINTING mode, then puts the colours back; without the last step the screen would keep the
// print colours.
void DrawMapForPrint(HWND owner, HDC dc)
{
    // The print colours by the labels of the colour options page.
    static const struct {
        const char* label;
        int16_t color;
    } kPrintColors[] = {
        {"* Grid", 8},
        {"2-Sided LineDef", 8},
        {"1-Sided LineDef", 0},
        {"* BackGround level", 15},
        {"Secret", 21},
        {"Invisible", 0},
        {"* BackGround Things", 15},
        {"BackGround Thing Lines", 0},
        {"Monster Block", 19},
        {"Sound Block", 18},
        {"Tagged Line/Sector", 19},
        {"Not Normal Line", 21},
        {"Bad Tag", 18},
        {"Not Normal Sector", 20},
        {"Scripts", 20},
        {"Teleports", 20},
        {"Sector Heights  ", 18},
    };
    // The copies take all 64 slots, 128 bytes, in both directions, so roleColors must hold at
    // least that many.
    int16_t saved[64];
    memcpy(saved, gDisplayConfig.roleColors, sizeof saved);
    for (const auto& p : kPrintColors)
        for (const DisplayRole& role : kDisplayRoles)
            if (strcmp(role.label, p.label) == 0)
                gDisplayConfig.roleColors[RoleSlot(role.offset)] = p.color;
    PaintMap(owner, 0, dc, PAINT_PRINTING);
    memcpy(gDisplayConfig.roleColors, saved, sizeof saved);
}

// Borrows the map view's global state: it saves scale, centre and rectangles, sets them to the
// bitmap's size, paints, and restores them before anything goes to the page. Nothing that can
// return early may be put between the change and the restore.
int PrintMapPage(HWND owner, HDC dc)
{
    int pw = GetDeviceCaps(dc, HORZRES) - 1, ph = GetDeviceCaps(dc, VERTRES) - 1;
    int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    float scale = gMapScale;
    int mapWidth = gMapWidth, mapHeight = gMapHeight, centerX = gViewCenterX, centerY = gViewCenterY;
    RECT mapRect = gMapRect, scrollRect = gMapScrollRect, textOrigin = gMapTextOrigin, clip = gMapClipBounds;
    PrintMapGeometry g = ComputePrintMapGeometry(gPrintDarkness, mapWidth, mapHeight, pw, ph);
    gMapScale = (float)(scale * g.factor);
    gViewCenterX = (int)(centerX * g.factor);
    gViewCenterY = (int)(centerY * g.factor);
    gMapWidth = g.width;
    gMapHeight = g.height;
    gMapRect = gMapScrollRect = RECT{0, 0, g.width - 1, g.height - 1};
    gMapTextOrigin = RECT{0, 0, g.width, g.height};
    gMapClipBounds = RECT{-1000, -1000, g.width + 1000, g.height + 1000};
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, g.width, g.height);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    RECT all{0, 0, g.width, g.height};
    FillRect(mem, &all, gColorBrushes[15]);
    UpdateZoomClasses(gMapScale);
    DrawMapForPrint(owner, mem);
    gMapScale = scale;
    gMapWidth = mapWidth, gMapHeight = mapHeight;
    gViewCenterX = centerX, gViewCenterY = centerY;
    gMapRect = mapRect, gMapScrollRect = scrollRect, gMapTextOrigin = textOrigin, gMapClipBounds = clip;
    UpdateZoomClasses(gMapScale);
    SetStretchBltMode(dc, COLORONCOLOR);
    // The result is kept rather than acted on, so fonts, bitmap and memory DC are still released
    // when the picture fails.
    int stretched =
        StretchBlt(dc, g.x, g.y, g.dw, g.dh, mem, 0, 0, std::max(1, g.width - 1), std::max(1, g.height - 1), SRCCOPY);
    LOGFONT lf{};
    // Sizes are given in dots at 600 dpi and scaled to the printer: the height of 80 becomes 40 at
    // 300 dpi.
    lf.lfHeight = (LONG)std::trunc(80.0 * dpiY / 600);
    lf.lfWidth = (LONG)std::trunc(30.0 * dpiX / 600);
    lf.lfWeight = 700;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfPitchAndFamily = FF_SWISS;
    snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Arial");
    HFONT title = CreateFontIndirect(&lf);
    lf.lfWeight = 500;
    HFONT dated = CreateFontIndirect(&lf);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, title);
    const char* file = gCurrentFile.name ? gCurrentFile.name : "";
    PutText(dc, 100, (int)std::trunc(ph - 220.0 * dpiY / 600),
            FormatText("%s - %s", Name8(gProject.levelName).c_str(), file));
    SelectObject(dc, dated);
    std::string stamp = DateTimeHeader("");
    PutText(dc, 100, (int)std::trunc(ph - 130.0 * dpiY / 600), stamp.substr(0, stamp.size() - 2));
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    DeleteObject(title);
    DeleteObject(dated);
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);
    return stretched ? 0 : 1;
}

// Takes over dc and deletes it on every path. Each copy is a page of its own in one document, with
// the map painted afresh for it.
int PrintMapJob(HWND owner, HDC dc, int copies)
{
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    std::string name = FormatText("Voskmar %s", Name8(gProject.levelName).c_str());
    DOCINFO info;
    info.lpszDocName = name.c_str();
    int started = StartDoc(dc, &info);
    if (started <= 0) {
        ErrorBox(
            owner,
            "     Print Error %d\n\nUnable to Start the Print Process\n\nPlease check your printer settings\ndrivers "
            "and cables.\n\nNOTE that print to file can generate\nVERY BIG FILES for PCL printers!",
            started);
        DeleteDC(dc);
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return 0;
    }
    OpenAbortDialog(owner, gCurrentFile.name ? gCurrentFile.name : "");
    if (!gAbortDialog) {
        ErrorBox(owner, "    Print Error\n\nNULL Abort window handle");
        AbortDoc(dc);
        CloseAbortDialog(owner);
        DeleteDC(dc);
        return 0;
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // The abort box's Cancel ends the job, also while the print server is
    // waited for.
    SetAbortProc(dc, PrintAbortProc);
    int ok = 1;
    for (int copy = 0; copy < std::max(copies, 1) && ok; copy++) {
        int page = StartPage(dc);
        if (page <= 0) {
            ErrorBox(owner, "  Error Code %d\n\n  from StartPage\n", page);
            ok = 0;
            break;
        }
        int failed = PrintMapPage(owner, dc);
        // Called also after a failed picture, so that each started page is ended before the
        // document is dropped.
        int ended = EndPage(dc);
        if (failed) {
            ErrorBox(owner, "  Error Printing Map\n\n  Try setting print to\n  Dark (uses less memory)\n");
            if (ended <= 0)
                ErrorBox(owner, "  Error Code %d\n\n  from EndPage\n", ended);
            ok = 0;
        } else if (ended <= 0) {
            ok = 0;
        }
    }
    if (ok)
        ok = EndDocument(owner, dc);
    else
        AbortDoc(dc);
    CloseAbortDialog(owner);
    DeleteDC(dc);
    return ok;
}

void PrintMap(HWND owner)
{
    PRINTDLG pd;
    pd.hwndOwner = owner;
    pd.settings = &gPrinterSettings;
    pd.Flags = gPrintMapFlags;
    pd.nCopies = gPrintMapCopies;
    if (!PrintDlg(&pd) || !pd.hDC)
        return;
    gPrintMapFlags = pd.Flags;
    gPrintMapCopies = pd.nCopies;
    PrintMapJob(owner, pd.hDC, pd.nCopies);
}

void PrintSetup(HWND owner)
{
    PRINTDLG pd;
    pd.hwndOwner = owner;
    pd.settings = &gPrinterSettings;
    pd.Flags = PD_PRINTSETUP | PD_SHOWHELP;
    PrintDlg(&pd);
}

// The button ids run opposite to the stored value: ID_LIGHT stands for 3 and ID_DARK for 1.
// gPrintDarkness changes only on OK, so Cancel keeps the old setting.
intptr_t PageSetupDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(dlg, 0);
        CheckDlgButton(dlg, gPrintDarkness == 3 ? ID_LIGHT : gPrintDarkness == 1 ? ID_DARK : ID_MEDIUM, BST_CHECKED);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_LIGHT:
        case ID_MEDIUM:
        case ID_DARK:
            for (int id = ID_LIGHT; id <= ID_DARK; id++)
                CheckDlgButton(dlg, id, id == LOWORD(wParam) ? BST_CHECKED : BST_UNCHECKED);
            return 1;
        case IDOK:
            gPrintDarkness = IsDlgButtonChecked(dlg, ID_LIGHT) == BST_CHECKED  ? 3
                             : IsDlgButtonChecked(dlg, ID_DARK) == BST_CHECKED ? 1
                                                                               : 2;
            EndDialog(dlg, 1);
            return 1;
        case IDCANCEL: EndDialog(dlg, 0); return 1;
        }
        return 0;
    case WM_CLOSE: EndDialog(dlg, 0); return 1;
    }
    return 0;
}

void ShowPageSetup(HWND owner) { DialogBoxParam(GetProgramInstance(), "PageSetup", owner, PageSetupDlgProc, 0); }

intptr_t AbortPrintDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(dlg, 0);
        SetDlgItemText(dlg, ID_ABORT_TEXT, gCurrentFile.name ? gCurrentFile.name : "");
        SetFocus(GetDlgItem(dlg, IDCANCEL));
        return 0;
    // The command id is not looked at: any command from the dialog, Enter and Esc included,
    // cancels the job.
    case WM_COMMAND: {
        gPrintAborted = 1;
        HWND parent = GetParent(dlg);
        if (parent)
            EnableWindow(parent, 1);
        DestroyWindow(dlg);
        if (gAbortDialog == dlg)
            gAbortDialog = nullptr;
        return 1;
    }
    }
    return 0;
}

// Handles waiting messages while a job prints; without it a click on Cancel would wait until the
// job is over. Returns nonzero to go on and 0 to stop. It is installed in the DC and also called
// directly after a listing line or a dump page, and uses neither argument.
int PrintAbortProc(HDC, int)
{
    MSG msg;
    while (!gPrintAborted && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (gAbortDialog && IsDialogMessage(gAbortDialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return !gPrintAborted;
}

std::vector<std::string> ListingPrintLines(int mode)
{
    std::vector<std::string> lines;
    for (int32_t i = 0; i < gMasterDirUsed; i++) {
        const WadEntry& e = gMasterDir->entries[i];
        // Free entries are skipped but still counted by i, so the printed numbers remain positions
        // in the master directory. Mode 1 also leaves out the entries of slot 0.
        if (memcmp(e.name, MASTER_FREE_ENTRY, 8) == 0 || (mode == 1 && e.ownerSlot == 0))
            continue;
        char offset[11] = {}, size[11] = {};
        FormatNumberField(NumberFieldCode(',', '4'), &e.offset, offset, 10);
        FormatNumberField(NumberFieldCode(',', '4'), &e.size, size, 10);
        std::string name = Name8(e.name);
        if (e.ownerSlot == 0)
            lines.push_back(FormatText("%4d %-8s %10s %10s", (int)i, name.c_str(), offset, size));
        else
            lines.push_back(FormatText("%4d %-8s %10s %10s -> %-62.62s", (int)i, name.c_str(), offset, size,
                                       gWadSlots[e.ownerSlot].name ? gWadSlots[e.ownerSlot].name : ""));
    }
    return lines;
}

int PrintPageCount(int count, int linesPerPage)
{
    // Rounds up: with 66 lines a page holds 64 of text, so 128 lines take 2 pages and 129 take 3.
    // No lines still count as one page, with the header alone.
    int perPage = linesPerPage - 2;
    if (perPage < 1)
        return 0;
    return std::max(1, (count + perPage - 1) / perPage);
}

int PrintDirectoryListing(HINSTANCE, HWND owner, InputDialogParams* block)
{
    int mode = block ? block->mode : 0;
    WORD copies = 1;
    DWORD flags = 0;
    HDC dc = AskPrinter(owner, &copies, &flags);
    if (!dc)
        return 1;
    int lineHeight = LineHeight(dc);
    int linesPerPage = GetDeviceCaps(dc, VERTRES) / lineHeight;
    std::string title = std::string("Directory Listing ") + (mode ? " Pwads" : " All");
    if (!StartTextDocument(owner, dc, title, linesPerPage))
        return 0;
    std::string header = DateTimeHeader(title);
    int ok = 1, line = 0;
    for (const std::string& text : ListingPrintLines(mode)) {
        // line is the row last written, and 0 while no page is open. The header takes row 0 and
        // the increment below leaves row 1 empty, so the first entry stands in row 2. With 10 rows
        // to a page the entries fill rows 2 to 9.
        if (line == 0) {
            if (StartPage(dc) <= 0) {
                ok = 0;
                break;
            }
            PutText(dc, 0, 0, header);
            line = 1;
        }
        line++;
        PutText(dc, 10, line * lineHeight, text);
        if (line == linesPerPage - 1) {
            if (EndPage(dc) <= 0) {
                ok = 0;
                break;
            }
            line = 0;
        }
        if (!PrintAbortProc(dc, 0))
            break;
    }
    // Ends the last page only if one is open: line is 0 when the final entry filled its page
    // exactly, and a failed EndPage is not tried again.
    if (line > 0 && ok && EndPage(dc) <= 0)
        ok = 0;
    return FinishTextDocument(owner, dc, ok);
}

std::vector<std::string> DumpPrintLines(const InputDialogParams* block, int32_t first, int32_t last)
{
    std::vector<std::string> lines;
    int32_t size = block->value[2];
    // For a lump with data both ends are brought inside it and last is never before first, so a
    // reversed range gives the single byte at first.
    first = std::clamp(first, 0, std::max(size - 1, 0));
    last = std::clamp(last, first, std::max(size - 1, 0));
    FILE* f = fopen(block->text1, "rb");
    if (!f)
        return lines;
    // The caller says the lump could not be read.
    std::vector<uint8_t> bytes;
    const int ok = ReadLumpInto(f, block->value[1] + first, last - first + 1, &bytes, LUMP_READ_QUIET);
    fclose(f);
    if (!ok)
        return lines;
    // The offset shown counts from the lump's start, not from the first byte read: first 20 and
    // last 51 are 32 bytes and give lines at 20 and 36. The final line may hold fewer than 16
    // bytes.
    for (size_t at = 0; at < bytes.size(); at += 16)
        lines.push_back(
            FormatHexLine(&bytes[at], (int)std::min<size_t>(16, bytes.size() - at), 16, first + (int32_t)at));
    return lines;
}

int PrintLumpHexDump(HINSTANCE, HWND owner, InputDialogParams* block)
{
    int32_t size = block->value[2];
    if (size <= 0)
        return 1;
    std::string title = FormatText("Entry# %d %s (%d)", (int)block->value[0], block->text2, (int)size);
    int32_t first = std::clamp(block->value[3], 0, size - 1), last = size - 1;
    if (!InputTwoNumbers(owner, "Select Offset Range to Print", "Starting Offset", "Ending Offset", 0, size - 1, &first,
                         0, size - 1, &last) ||
        first >= last)
        return 1;
    WORD copies = 1;
    DWORD flags = 0;
    HDC dc = AskPrinter(owner, &copies, &flags);
    if (!dc)
        return 1;
    std::vector<std::string> lines = DumpPrintLines(block, first, last);
    if (lines.empty()) {
        ErrorBox(owner, "Unable to open %s", block->text1);
        DeleteDC(dc);
        return 0;
    }
    int lineHeight = LineHeight(dc);
    int linesPerPage = GetDeviceCaps(dc, VERTRES) / lineHeight;
    if (!StartTextDocument(owner, dc, title, linesPerPage))
        return 0;
    // Counted only after StartTextDocument has refused pages of 2 lines or fewer, so perPage is at
    // least 1.
    int pages = PrintPageCount((int)lines.size(), linesPerPage);
    std::string header = DateTimeHeader(title);
    int perPage = linesPerPage - 2, ok = 1;
    // Prints one page, counted from 0, by itself: with 64 lines to a page, page 2 starts at
    // lines[128]. Nothing carries over between calls, which lets the loops below print pages in
    // either order.
    auto printPage = [&](int page) {
        if (StartPage(dc) <= 0)
            return 0;
        PutText(dc, 0, 0, header);
        for (int i = 0; i < perPage && page * perPage + i < (int)lines.size(); i++)
            PutText(dc, 40, (2 + i) * lineHeight, lines[(size_t)(page * perPage + i)]);
        return EndPage(dc) > 0 ? 1 : 0;
    };
    bool collate = (flags & PD_COLLATE) != 0;
    // Two copies of three pages come out as 1 2 3 1 2 3 when collated and as 1 1 2 2 3 3
    // otherwise.
    int outer = collate ? copies : pages, inner = collate ? pages : copies;
    for (int a = 0; a < outer && ok && !gPrintAborted; a++)
        for (int b = 0; b < inner && ok && !gPrintAborted; b++)
            ok = printPage(collate ? b : a) && PrintAbortProc(dc, 0);
    return FinishTextDocument(owner, dc, ok);
}
