// print.cpp - the print dialog, page contexts and the PDF they make.
#include "platform/print.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/framebuffer.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/msgbox.h"
#include "platform/printserver.h"
#include "platform/window.h"
#include "platform/wincore.h"

// Turns what is drawn on a page DC into a PDF, which becomes a file or goes to a printer of the
// print server. PrintDlg collects the settings and can return a DC from CreatePrinterDC; each such
// DC has a PageJob in gJobs that the later calls look up. The caller then runs StartDoc,
// StartPage, its drawing and EndPage for each page, and EndDoc, with inDoc and inPage tracking the
// order. EndPage packs the page's dots into memory, and the PDF is put together only in EndDoc.
// When that fails, EndDoc answers -1 and this string holds the text to show.
std::string gPrintError;

namespace {

// One page DC and its document. There is a single framebuffer, reused for each page, while the
// finished pages wait compressed in pages. An empty printer means the PDF goes to path; this is
// the only mark of the route that EndDoc looks at.
struct PageJob {
    std::string path;     // the PDF file
    std::string printer;  // or the printer the document goes to
    std::string media;    // the printer's paper
    std::string title;
    int width = 0, height = 0, dpi = 150;
    Framebuffer page;
    HDC dc = nullptr;
    bool inDoc = false, inPage = false;
    ABORTPROC abort = nullptr;
    std::vector<std::vector<uint8_t>> pages;  // deflated RGB rows
};

// Owns the jobs. They are held by pointer because the DC keeps the address of the job's
// framebuffer, which must not move while the DC is in use.
std::map<HDC, std::unique_ptr<PageJob>> gJobs;

// Null for a DC that is not a page DC, including a null one; the public calls turn that into their
// error answer.
PageJob* JobOf(HDC dc)
{
    auto it = gJobs.find(dc);
    return it == gJobs.end() ? nullptr : it->second.get();
}

// An empty result means failure. It cannot be mistaken for packed data, since a zlib stream has
// bytes even for empty input. compressBound gives the worst case, and the vector is then cut to
// the size really used.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw)
{
    uLongf size = compressBound((uLong)raw.size());
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), (uLong)raw.size(), 6) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// The PDF of the pages: one image of the page's dots per page, the page
// size in points from the resolution.
bool WritePdf(const PageJob& job, FILE* f)
{
    // Entry number - 1 holds the byte position of that object. The table at the end needs these
    // positions exactly, so every byte written must also be counted in at.
    std::vector<long> offsets;
    long at = 0;
    auto put = [&](const std::string& s) {
        at += (long)s.size();
        return fwrite(s.data(), 1, s.size(), f) == s.size();
    };
    // The four bytes above 127 in the comment line tell programs that handle the file that it is
    // binary.
    bool ok = put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    int n = (int)job.pages.size();
    // Objects: 1 catalog, 2 pages, then per page: page, contents, image.
    auto object = [&](int number, const std::string& body) {
        if ((int)offsets.size() < number)
            offsets.resize((size_t)number);
        // Noted before the object is written, because the table must point at the first digit of
        // its number.
        offsets[(size_t)number - 1] = at;
        return put(std::to_string(number) + " 0 obj\n" + body + "\nendobj\n");
    };
    ok = ok && object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    // Page i is object 3 + 3i, so two pages are listed as "3 0 R 6 0 R" and the objects run from 1
    // to 8.
    for (int i = 0; i < n; i++)
        kids += std::to_string(3 + 3 * i) + " 0 R ";
    ok = ok && object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
    char size[64];
    // PDF points are 1/72 inch: a Letter page of 1275 x 1650 dots at 150 dpi gives "612.000
    // 792.000". The same text serves the MediaBox and, split at the blank, the drawing matrix.
    snprintf(size, sizeof size, "%.3f %.3f", job.width * 72.0 / job.dpi, job.height * 72.0 / job.dpi);
    for (int i = 0; i < n && ok; i++) {
        int page = 3 + 3 * i;
        // "W 0 0 H 0 0 cm" scales the unit image to the page.
        std::string w = std::string(size).substr(0, std::string(size).find(' '));
        std::string h = std::string(size).substr(std::string(size).find(' ') + 1);
        // PDF places the first row of an image at the top of the unit square, so the rows go in as
        // the framebuffer has them, without turning them over.
        std::string draw = "q " + w + " 0 0 " + h + " 0 0 cm /P Do Q\n";
        ok = ok && object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::string(size) +
                                    "] /Resources << /XObject << /P " + std::to_string(page + 2) +
                                    " 0 R >> >> /Contents " + std::to_string(page + 1) + " 0 R >>");
        ok = ok && object(page + 1, "<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "endstream");
        const std::vector<uint8_t>& data = job.pages[(size_t)i];
        // The image is written by hand instead of through object, as its data goes straight from
        // the page's vector to the file without being copied into a string. For the first page,
        // page is 3 and the image is object 5, at index 4.
        offsets.resize((size_t)page + 2);
        offsets[(size_t)page + 1] = at;
        ok = ok && put(std::to_string(page + 2) + " 0 obj\n<< /Type /XObject /Subtype /Image /Width " +
                       std::to_string(job.width) + " /Height " + std::to_string(job.height) +
                       " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
                       std::to_string(data.size()) + " >>\nstream\n");
        at += (long)data.size();
        ok = ok && fwrite(data.data(), 1, data.size(), f) == data.size();
        ok = ok && put("\nendstream\nendobj\n");
    }
    long xref = at;
    // The count is one more than the objects, because entry 0 is the head of the free list: 8
    // objects give "0 9".
    std::string table = "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (long o : offsets) {
        char line[24];
        // The format demands exactly 20 bytes per entry, so the blank before the line end must
        // stay: 10 digits, a blank, 5 digits, a blank, n, a blank and the newline.
        snprintf(line, sizeof line, "%010ld 00000 n \n", o);
        table += line;
    }
    ok = ok && put(table + "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
                   std::to_string(xref) + "\n%%EOF\n");
    return ok;
}

// The PDF into the job's file, through a temporary file beside it.
bool WritePdfFile(const PageJob& job)
{
    // A file already at path stays whole until the new one is complete. Lying beside it, the
    // temporary file is on the same file system, which rename needs.
    std::string temp = job.path + ".part";
    FILE* f = fopen(temp.c_str(), "wb");
    // fsync brings the data to the disk before the rename, so the final name does not come to
    // stand for a file that is still only in memory.
    bool ok = f && WritePdf(job, f) && fflush(f) == 0 && fsync(fileno(f)) == 0;
    // Saved at once, since the fclose below can change errno. A failure of fclose itself counts
    // only when everything before it went well, so the first cause is the one reported.
    int error = ok ? 0 : errno;
    if (f && fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp.c_str(), job.path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        // EIO stands in when a step failed without setting errno, so that the message never ends
        // in "Success".
        gPrintError = "The PDF file " + job.path + " could not be written:\n\n" + strerror(error ? error : EIO);
    }
    return ok;
}

// Between the waits for the print server: the job's abort procedure (its
// abort box) may stop it.
int KeepWaitingForServer(void* data)
{
    const PageJob* job = static_cast<const PageJob*>(data);
    return !job->abort || job->abort(job->dc, 0);
}

// The PDF to the job's printer.
bool SendToPrinter(PageJob& job)
{
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    bool ok = f && WritePdf(job, f);
    // The stream is closed before data and size are read, because open_memstream makes them valid
    // only on a flush or close. fclose stands first in the condition so that it also runs when
    // WritePdf failed.
    ok = (f && fclose(f) == 0) && ok;
    std::string pdf = ok ? std::string(data, size) : std::string();
    free(data);
    // Stays as the reason when the PDF could not be built; otherwise SendPdfToPrinter gets the
    // string to put its own reason in.
    std::string why = "the pages could not be put together.";
    ok = ok && SendPdfToPrinter(job.printer.c_str(), job.title.c_str(), job.media.c_str(), pdf, KeepWaitingForServer,
                                &job, &why);
    if (!ok)
        gPrintError = "The printer " + job.printer + " did not take the pages:\n\n" + why;
    return ok;
}

// ---- the dialog ----

enum {
    ID_FILE = 300,
    ID_DPI = 303,
    ID_COPIES = 304,
    ID_COLLATE = 305,
    ID_PRINTER = 306,
    ID_NOTE = 307,
    ID_PAPER = 308,
    ID_PORTRAIT = 309,
    ID_LANDSCAPE = 310,
};

// The papers of a PDF file, and of a printer that names none.
const PrintPaper kFilePapers[] = {
    {"na_letter_8.5x11in", "Letter - 8.5 x 11 in", 21590, 27940},
    {"iso_a4_210x297mm", "A4 - 210 x 297 mm", 21000, 29700},
};

// Lives on the stack of PrintDlg while the dialog runs. settings is a working copy, whereas pd is
// the caller's own record. The order of printers and papers must stay that of the two list boxes,
// because rows are turned back into entries by index.
struct DialogState {
    PRINTDLG* pd = nullptr;
    PrinterSettings settings;
    PrintServerState server = PRINT_SERVER_NONE;
    std::vector<PrintDestination> printers;
    std::vector<PrintPaper> papers;  // of the route shown
};

// The printer at row of the printer list (row 0 is the file), or null.
const PrintDestination* PrinterAt(const DialogState& st, int row)
{
    return row >= 1 && row <= (int)st.printers.size() ? &st.printers[(size_t)row - 1] : nullptr;
}

// The row the settings choose: their printer while the server has it, the
// file when chosen, else the default printer, else the file.
int ChosenRow(const DialogState& st)
{
    const PrinterSettings& s = st.settings;
    if (s.route == PRINT_ROUTE_FILE)
        return 0;
    // A printer that is no longer listed falls through to the default printer, and without one to
    // row 0.
    for (size_t i = 0; i < st.printers.size(); i++)
        if (s.route == PRINT_ROUTE_PRINTER && st.printers[i].name == s.printer)
            return (int)i + 1;
    for (size_t i = 0; i < st.printers.size(); i++)
        if (st.printers[i].isDefault)
            return (int)i + 1;
    return 0;
}

// Fills the paper list for the route at row, keeping the settings' paper
// where the route has it, else the route's default.
void ShowPapers(HWND dlg, DialogState* st, int row)
{
    const PrintDestination* printer = PrinterAt(*st, row);
    int standard = -1;
    // A printer that reports no papers gets the file papers too, with Letter as the default.
    if (!printer || !ListPrintPapers(printer->name.c_str(), &st->papers, &standard) || st->papers.empty()) {
        st->papers.assign(std::begin(kFilePapers), std::end(kFilePapers));
        standard = 0;
    }
    // A route that names no default starts at its first paper; a match with the settings' paper in
    // the loop overrides either.
    int chosen = standard < 0 ? 0 : standard;
    HWND list = GetDlgItem(dlg, ID_PAPER);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < st->papers.size(); i++) {
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)st->papers[i].label.c_str());
        if (st->papers[i].name == st->settings.media)
            chosen = (int)i;
    }
    SendMessage(list, LB_SETCURSEL, (WPARAM)chosen, 0);
    // The file name can be edited only on the file route.
    EnableWindow(GetDlgItem(dlg, ID_FILE), printer ? 0 : 1);
}

const char* ServerNote(PrintServerState server)
{
    switch (server) {
    case PRINT_SERVER_NONE: return "No print server (CUPS) answers: the pages go into a PDF file.";
    case PRINT_SERVER_EMPTY: return "The print server (CUPS) has no printers: the pages go into a PDF file.";
    case PRINT_SERVER_NO_LIBRARY: return "The CUPS library (libcups2) is not installed: the pages go into a PDF file.";
    default: return "";
    }
}

// Adds the rows in the order PrinterAt and ChosenRow count them: the file first, then the printers
// as the server listed them. The settings choose the row, and that row chooses the papers.
void InitPrintDialog(HWND dlg, DialogState* st)
{
    HWND printers = GetDlgItem(dlg, ID_PRINTER);
    SendMessage(printers, LB_ADDSTRING, 0, (LPARAM) "Print to PDF file");
    for (const PrintDestination& p : st->printers)
        SendMessage(printers, LB_ADDSTRING, 0, (LPARAM)(p.isDefault ? p.name + " (default)" : p.name).c_str());
    int row = ChosenRow(*st);
    SendMessage(printers, LB_SETCURSEL, (WPARAM)row, 0);
    SetDlgItemText(dlg, ID_NOTE, ServerNote(st->server));
    SetDlgItemText(dlg, ID_FILE, st->settings.output);
    ShowPapers(dlg, st, row);
    CheckDlgButton(dlg, st->settings.landscape ? ID_LANDSCAPE : ID_PORTRAIT, BST_CHECKED);
    SetDlgItemInt(dlg, ID_DPI, (UINT)st->settings.dpi, 0);
    // The setup form of the dialog has no copies field, so its presence decides whether copies and
    // collating are handled, here and in TakePrintDialog.
    if (GetDlgItem(dlg, ID_COPIES)) {
        SetDlgItemInt(dlg, ID_COPIES, st->pd->nCopies ? st->pd->nCopies : 1, 0);
        CheckDlgButton(dlg, ID_COLLATE, (st->pd->Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
    }
}

// OK: the settings from the controls; false (after a message) when one is
// not right.
bool TakePrintDialog(HWND dlg, DialogState* st)
{
    int row = (int)SendDlgItemMessage(dlg, ID_PRINTER, LB_GETCURSEL, 0, 0);
    const PrintDestination* printer = PrinterAt(*st, row);
    PrinterSettings& s = st->settings;
    // The name as typed (UTF-8), whole: a name cut to fit would be another file.
    const std::string file = GetWindowTextString(GetDlgItem(dlg, ID_FILE));
    // Strictly less, because s.output also needs room for the closing zero.
    const bool fits = file.size() < sizeof s.output;
    if (!printer && file.empty()) {
        MessageBox(dlg, "Please enter the name of the file to print to.", "Print", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!printer && !fits) {
        char text[160];
        snprintf(text, sizeof text, "The name of the PDF file is too long: %zu bytes, where %zu is the most.",
                 file.size(), sizeof s.output - 1);
        MessageBox(dlg, text, "Print", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    int dpi = (int)GetDlgItemInt(dlg, ID_DPI, nullptr, 0);
    if (dpi < 36 || dpi > 1200) {
        MessageBox(dlg, "The resolution must be 36 to 1200 dots per inch.", "Print", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    s.route = printer ? PRINT_ROUTE_PRINTER : PRINT_ROUTE_FILE;
    snprintf(s.printer, sizeof s.printer, "%s", printer ? printer->name.c_str() : "");
    // With a printer chosen, a name that is too long does not stop the print; the earlier file
    // name is then kept.
    if (fits)
        snprintf(s.output, sizeof s.output, "%s", file.c_str());
    int paper = (int)SendDlgItemMessage(dlg, ID_PAPER, LB_GETCURSEL, 0, 0);
    // The row indexes the list ShowPapers filled last; without a valid selection the first paper
    // is taken. That list is never empty, since ShowPapers falls back to the file papers.
    const PrintPaper& p = st->papers[paper >= 0 && paper < (int)st->papers.size() ? (size_t)paper : 0];
    snprintf(s.media, sizeof s.media, "%s", p.name.c_str());
    s.paperWidth = p.width;
    s.paperLength = p.length;
    s.landscape = IsDlgButtonChecked(dlg, ID_LANDSCAPE) == BST_CHECKED;
    s.dpi = dpi;
    if (GetDlgItem(dlg, ID_COPIES)) {
        int copies = (int)GetDlgItemInt(dlg, ID_COPIES, nullptr, 0);
        // Kept within 1 to 99: 0 becomes 1 and 150 becomes 99.
        st->pd->nCopies = (WORD)(copies < 1 ? 1 : copies > 99 ? 99 : copies);
        if (IsDlgButtonChecked(dlg, ID_COLLATE) == BST_CHECKED)
            st->pd->Flags |= PD_COLLATE;
        else
            st->pd->Flags &= ~(DWORD)PD_COLLATE;
    }
    return true;
}

// The DialogState arrives as lParam of WM_INITDIALOG and is kept in the window's user data, from
// where later messages fetch it. The dialog ends with 1 for OK and 0 for Cancel, which PrintDlg
// tests.
intptr_t PrintDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* st = reinterpret_cast<DialogState*>(GetWindowLongPtr(dlg, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        st = reinterpret_cast<DialogState*>(lParam);
        SetWindowLongPtr(dlg, GWLP_USERDATA, lParam);
        InitPrintDialog(dlg, st);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_PRINTER:
            // Each printer has its own papers, so a new choice refills the paper list.
            if (HIWORD(wParam) == LBN_SELCHANGE)
                ShowPapers(dlg, st, (int)SendDlgItemMessage(dlg, ID_PRINTER, LB_GETCURSEL, 0, 0));
            return 1;
        case ID_PORTRAIT:
        case ID_LANDSCAPE:
            // These are plain radio buttons, not automatic ones, so the click has to set both
            // marks here.
            CheckDlgButton(dlg, ID_PORTRAIT, LOWORD(wParam) == ID_PORTRAIT ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(dlg, ID_LANDSCAPE, LOWORD(wParam) == ID_LANDSCAPE ? BST_CHECKED : BST_UNCHECKED);
            return 1;
        case IDOK:
            if (TakePrintDialog(dlg, st))
                EndDialog(dlg, 1);
            return 1;
        case IDCANCEL: EndDialog(dlg, 0); return 1;
        }
        return 0;
    default: return 0;
    }
}

// Both forms share the rows down to the resolution. Setup leaves out copies and collating and
// moves the buttons up, which makes it 376 high instead of 410.
DialogTemplate BuildPrintTemplate(bool setup)
{
    DialogTemplate t;
    t.name = "#PrintDialog";
    t.caption = setup ? "Print Setup" : "Print";
    t.style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 460;
    auto add = [&t](const char* cls, const char* text, int id, DWORD style, int x, int y, int w, int h) {
        DialogItem i;
        i.className = cls;
        i.text = text;
        i.id = id;
        i.style = style;
        i.x = x, i.y = y, i.cx = w, i.cy = h;
        t.items.push_back(i);
    };
    const DWORD list = LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
    add(WC_STATIC, "&Printer:", IDC_STATIC, SS_LEFT, 10, 12, 120, 18);
    add(WC_LISTBOX, "", ID_PRINTER, list, 130, 10, 320, 84);
    add(WC_STATIC, "", ID_NOTE, SS_LEFT, 130, 98, 320, 36);
    add(WC_STATIC, "PDF &file:", IDC_STATIC, SS_LEFT, 10, 140, 120, 18);
    add(WC_EDIT, "", ID_FILE, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 130, 138, 320, 22);
    add(WC_STATIC, "P&aper:", IDC_STATIC, SS_LEFT, 10, 174, 120, 18);
    add(WC_LISTBOX, "", ID_PAPER, list, 130, 172, 320, 84);
    add(WC_STATIC, "Orientation:", IDC_STATIC, SS_LEFT, 10, 266, 120, 18);
    add(WC_BUTTON, "Por&trait", ID_PORTRAIT, BS_RADIOBUTTON | WS_TABSTOP, 130, 264, 110, 20);
    add(WC_BUTTON, "&Landscape", ID_LANDSCAPE, BS_RADIOBUTTON, 250, 264, 120, 20);
    add(WC_STATIC, "&Dots per inch:", IDC_STATIC, SS_LEFT, 10, 298, 120, 18);
    add(WC_EDIT, "", ID_DPI, ES_LEFT | ES_NUMBER | WS_BORDER | WS_TABSTOP, 130, 296, 80, 22);
    int y = 336;
    if (!setup) {
        add(WC_STATIC, "&Copies:", IDC_STATIC, SS_LEFT, 10, 332, 120, 18);
        add(WC_EDIT, "", ID_COPIES, ES_LEFT | ES_NUMBER | WS_BORDER | WS_TABSTOP, 130, 330, 80, 22);
        add(WC_BUTTON, "C&ollate", ID_COLLATE, BS_AUTOCHECKBOX | WS_TABSTOP, 230, 330, 120, 22);
        y = 370;
    }
    add(WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 270, y, 85, 28);
    add(WC_BUTTON, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 365, y, 85, 28);
    t.cy = y + 40;
    return t;
}

// The page in dots: the paper at the resolution, turned for landscape.
void PaperDots(const PrinterSettings& s, int* width, int* height)
{
    long w = s.paperWidth > 0 ? s.paperWidth : kFilePapers[0].width;
    long h = s.paperLength > 0 ? s.paperLength : kFilePapers[0].length;
    *width = (int)(w * s.dpi / 2540);
    *height = (int)(h * s.dpi / 2540);
    if (s.landscape)
        std::swap(*width, *height);
}

}  // namespace

// Answers 1 only for OK. Cancelling and a dialog that could not be shown both give 0 and leave the
// caller's record untouched.
int PrintDlg(PRINTDLG* pd)
{
    if (!pd)
        return 0;
    DialogState st;
    st.pd = pd;
    // The dialog works on a copy, which is written back after OK. A caller without settings gets
    // the defaults, and its DC is still made from what the user chose.
    st.settings = pd->settings ? *pd->settings : PrinterSettings{};
    if (!st.settings.output[0])
        snprintf(st.settings.output, sizeof st.settings.output, "voskmar-print.pdf");
    st.server = ListPrintDestinations(&st.printers);
    DialogTemplate t = BuildPrintTemplate((pd->Flags & PD_PRINTSETUP) != 0);
    if (DialogBoxIndirectParam(GetProgramInstance(), &t, pd->hwndOwner, PrintDlgProc, (LPARAM)&st) != 1)
        return 0;
    if (pd->settings)
        *pd->settings = st.settings;
    // A DC is made only when asked for and never for setup; otherwise hDC is set to null. When
    // given, it can also be null because CreatePrinterDC failed, even though the answer is 1.
    pd->hDC = (pd->Flags & PD_RETURNDC) && !(pd->Flags & PD_PRINTSETUP) ? CreatePrinterDC(st.settings) : nullptr;
    return 1;
}

// Makes a page DC on the file name first, then turns it into a printer job by naming the printer.
// A resolution of 0 gives a page of 0 dots, which CreatePageDC refuses with null.
HDC CreatePrinterDC(const PrinterSettings& settings)
{
    int w, h;
    PaperDots(settings, &w, &h);
    HDC dc = CreatePageDC(settings.output[0] ? settings.output : "voskmar-print.pdf", w, h, settings.dpi);
    PageJob* job = JobOf(dc);
    if (job && settings.route == PRINT_ROUTE_PRINTER && settings.printer[0]) {
        job->printer = settings.printer;
        job->media = settings.media;
    }
    return dc;
}

HDC CreatePageDC(const char* path, int width, int height, int dpi)
{
    if (!path || width < 1 || height < 1 || dpi < 1)
        return nullptr;
    auto job = std::make_unique<PageJob>();
    job->path = path;
    job->width = width;
    job->height = height;
    job->dpi = dpi;
    ResizeFramebuffer(job->page, width, height);
    job->dc = CreateFramebufferDC(&job->page);
    if (!job->dc)
        return nullptr;
    // Read before the move, which leaves job empty. On the failure path above, the job is freed by
    // its own pointer.
    HDC dc = job->dc;
    gJobs[dc] = std::move(job);
    return dc;
}

// Refuses a second document while one is open. Once it is closed, the same DC can start another,
// which is why the old pages are dropped here and not in EndDoc.
int StartDoc(HDC dc, const DOCINFO* info)
{
    PageJob* job = JobOf(dc);
    if (!job || job->inDoc)
        return -1;
    job->title = info && info->lpszDocName && info->lpszDocName[0] ? info->lpszDocName : "Voskmar";
    job->inDoc = true;
    job->pages.clear();
    return 1;
}

int StartPage(HDC dc)
{
    PageJob* job = JobOf(dc);
    if (!job || !job->inDoc || job->inPage)
        return -1;
    // The framebuffer still holds the previous page, so it is painted white before the new one is
    // drawn.
    std::fill(job->page.pixels.begin(), job->page.pixels.end(), 0xFFFFFFu);
    job->inPage = true;
    return 1;
}

// The page is closed first, so it counts as ended even when a later step answers -1. Such an
// answer leaves the document open; AbortDoc drops it.
int EndPage(HDC dc)
{
    PageJob* job = JobOf(dc);
    if (!job || !job->inPage)
        return -1;
    job->inPage = false;
    std::vector<uint8_t> rgb((size_t)job->width * job->height * 3);
    for (size_t i = 0; i < job->page.pixels.size(); i++) {
        uint32_t p = job->page.pixels[i];
        // A pixel is 0x00RRGGBB and the PDF wants the bytes as R, G, B: 0x00FF8000 becomes FF, 80,
        // 00.
        rgb[3 * i] = (uint8_t)(p >> 16);
        rgb[3 * i + 1] = (uint8_t)(p >> 8);
        rgb[3 * i + 2] = (uint8_t)p;
    }
    std::vector<uint8_t> packed = Deflate(rgb);
    if (packed.empty())
        return -1;
    job->pages.push_back(std::move(packed));
    // The page is already in the list, so the number in the picture's name starts at 1.
    if (HeadlessActive())
        SaveFramebufferPng(job->page, (job->path + ".page-" + std::to_string(job->pages.size()) + ".png").c_str());
    // Asked after each page; by then the page is already stored and counted.
    if (job->abort && !job->abort(dc, 0))
        return -1;
    return 1;
}

// The document is closed before it is written, so after a failure a second EndDoc answers -1 and
// the caller has to begin again with StartDoc. The headless log gets the page count, or -1 for a
// failure.
int EndDoc(HDC dc)
{
    PageJob* job = JobOf(dc);
    if (!job || !job->inDoc)
        return -1;
    job->inDoc = false;
    bool done = job->printer.empty() ? WritePdfFile(*job) : SendToPrinter(*job);
    if (HeadlessActive())
        HeadlessRecord("print", (job->printer.empty() ? job->path : job->printer).c_str(), job->title.c_str(),
                       done ? (int)job->pages.size() : -1);
    return done ? 1 : -1;
}

// Throws the pages away unwritten but keeps the DC and its job, so StartDoc can be called on it
// again. It also answers 1 when no document is open.
int AbortDoc(HDC dc)
{
    PageJob* job = JobOf(dc);
    if (!job)
        return -1;
    job->inDoc = job->inPage = false;
    job->pages.clear();
    return 1;
}

// The procedure is asked after each page and during the waits for the print server; returning 0
// means stop. Null removes it.
int SetAbortProc(HDC dc, ABORTPROC proc)
{
    PageJob* job = JobOf(dc);
    if (!job)
        return -1;
    job->abort = proc;
    return 1;
}

// Still answers after EndDoc, because the pages stay until the next StartDoc or AbortDoc.
int PrintedPageCount(HDC dc)
{
    PageJob* job = JobOf(dc);
    return job ? (int)job->pages.size() : -1;
}

// Answers 0 and leaves value alone for a DC that is not a page or an index not handled here, so
// the caller can tell that from a real 0.
int PageDeviceCaps(HDC dc, int index, int* value)
{
    PageJob* job = JobOf(dc);
    if (!job)
        return 0;
    switch (index) {
    case HORZRES: *value = job->width; return 1;
    case VERTRES: *value = job->height; return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: *value = job->dpi; return 1;
    default: return 0;
    }
}

// Destroys the job with its framebuffer and pages, so the DC must not be drawn on afterwards. A DC
// that has no job is ignored.
void ForgetPageDC(HDC dc) { gJobs.erase(dc); }
