// print.cpp - the print dialog, page contexts and the PDF they write.
#include "platform/print.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/framebuffer.h"
#include "platform/headless.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "platform/wincore.h"

namespace {

struct PageJob {
    std::string path;
    int width = 0, height = 0, dpi = 150;
    Framebuffer page;
    HDC dc = nullptr;
    bool inDoc = false, inPage = false;
    ABORTPROC abort = nullptr;
    std::vector<std::vector<uint8_t>> pages;  // deflated RGB rows
};

std::map<HDC, std::unique_ptr<PageJob>> gJobs;

PageJob* JobOf(HDC dc)
{
    auto it = gJobs.find(dc);
    return it == gJobs.end() ? nullptr : it->second.get();
}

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
    std::vector<long> offsets;
    long at = 0;
    auto put = [&](const std::string& s) {
        at += (long)s.size();
        return fwrite(s.data(), 1, s.size(), f) == s.size();
    };
    bool ok = put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    int n = (int)job.pages.size();
    // Objects: 1 catalog, 2 pages, then per page: page, contents, image.
    auto object = [&](int number, const std::string& body) {
        if ((int)offsets.size() < number)
            offsets.resize((size_t)number);
        offsets[(size_t)number - 1] = at;
        return put(std::to_string(number) + " 0 obj\n" + body + "\nendobj\n");
    };
    ok = ok && object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < n; i++)
        kids += std::to_string(3 + 3 * i) + " 0 R ";
    ok = ok && object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
    char size[64];
    snprintf(size, sizeof size, "%.3f %.3f", job.width * 72.0 / job.dpi, job.height * 72.0 / job.dpi);
    for (int i = 0; i < n && ok; i++) {
        int page = 3 + 3 * i;
        // "W 0 0 H 0 0 cm" scales the unit image to the page.
        std::string w = std::string(size).substr(0, std::string(size).find(' '));
        std::string h = std::string(size).substr(std::string(size).find(' ') + 1);
        std::string draw = "q " + w + " 0 0 " + h + " 0 0 cm /P Do Q\n";
        ok = ok && object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::string(size) +
                                    "] /Resources << /XObject << /P " + std::to_string(page + 2) +
                                    " 0 R >> >> /Contents " + std::to_string(page + 1) + " 0 R >>");
        ok = ok && object(page + 1, "<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "endstream");
        const std::vector<uint8_t>& data = job.pages[(size_t)i];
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
    std::string table = "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (long o : offsets) {
        char line[24];
        snprintf(line, sizeof line, "%010ld 00000 n \n", o);
        table += line;
    }
    ok = ok && put(table + "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
                   std::to_string(xref) + "\n%%EOF\n");
    return ok;
}

// ---- the dialog ----

enum {
    ID_FILE = 300,
    ID_LETTER = 301,
    ID_A4 = 302,
    ID_DPI = 303,
    ID_COPIES = 304,
    ID_COLLATE = 305,
};

struct DialogState {
    PRINTDLG* pd;
    PrinterSettings settings;
};

intptr_t PrintDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* st = reinterpret_cast<DialogState*>(GetWindowLongPtr(dlg, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        st = reinterpret_cast<DialogState*>(lParam);
        SetWindowLongPtr(dlg, GWLP_USERDATA, lParam);
        SetDlgItemText(dlg, ID_FILE, st->settings.output);
        CheckDlgButton(dlg, st->settings.paper ? ID_A4 : ID_LETTER, BST_CHECKED);
        SetDlgItemInt(dlg, ID_DPI, (UINT)st->settings.dpi, 0);
        if (GetDlgItem(dlg, ID_COPIES)) {
            SetDlgItemInt(dlg, ID_COPIES, st->pd->nCopies ? st->pd->nCopies : 1, 0);
            CheckDlgButton(dlg, ID_COLLATE, (st->pd->Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
        }
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_LETTER:
        case ID_A4:
            CheckDlgButton(dlg, ID_LETTER, LOWORD(wParam) == ID_LETTER ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(dlg, ID_A4, LOWORD(wParam) == ID_A4 ? BST_CHECKED : BST_UNCHECKED);
            return 1;
        case IDOK: {
            char text[260] = "";
            GetDlgItemText(dlg, ID_FILE, text, sizeof text);
            if (!text[0]) {
                MessageBox(dlg, "Please enter the name of the file to print to.", "Print", MB_OK | MB_ICONEXCLAMATION);
                return 1;
            }
            int dpi = (int)GetDlgItemInt(dlg, ID_DPI, nullptr, 0);
            if (dpi < 36 || dpi > 1200) {
                MessageBox(dlg, "The resolution must be 36 to 1200 dots per inch.", "Print",
                           MB_OK | MB_ICONEXCLAMATION);
                return 1;
            }
            snprintf(st->settings.output, sizeof st->settings.output, "%s", text);
            st->settings.paper = IsDlgButtonChecked(dlg, ID_A4) == BST_CHECKED;
            st->settings.dpi = dpi;
            if (GetDlgItem(dlg, ID_COPIES)) {
                int copies = (int)GetDlgItemInt(dlg, ID_COPIES, nullptr, 0);
                st->pd->nCopies = (WORD)(copies < 1 ? 1 : copies > 99 ? 99 : copies);
                if (IsDlgButtonChecked(dlg, ID_COLLATE) == BST_CHECKED)
                    st->pd->Flags |= PD_COLLATE;
                else
                    st->pd->Flags &= ~(DWORD)PD_COLLATE;
            }
            EndDialog(dlg, 1);
            return 1;
        }
        case IDCANCEL: EndDialog(dlg, 0); return 1;
        }
        return 0;
    default: return 0;
    }
}

DialogTemplate BuildPrintTemplate(bool setup)
{
    DialogTemplate t;
    t.name = "#PrintDialog";
    t.caption = setup ? "Print Setup" : "Print";
    t.style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 420;
    t.cy = setup ? 170 : 220;
    auto add = [&t](const char* cls, const char* text, int id, DWORD style, int x, int y, int w, int h) {
        DialogItem i;
        i.className = cls;
        i.text = text;
        i.id = id;
        i.style = style;
        i.x = x, i.y = y, i.cx = w, i.cy = h;
        t.items.push_back(i);
    };
    add(WC_STATIC, "Print to PDF &file:", IDC_STATIC, SS_LEFT, 10, 12, 130, 18);
    add(WC_EDIT, "", ID_FILE, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 140, 10, 270, 22);
    add(WC_STATIC, "Paper:", IDC_STATIC, SS_LEFT, 10, 46, 130, 18);
    add(WC_BUTTON, "&Letter", ID_LETTER, BS_RADIOBUTTON | WS_TABSTOP, 140, 44, 100, 20);
    add(WC_BUTTON, "&A4", ID_A4, BS_RADIOBUTTON, 250, 44, 100, 20);
    add(WC_STATIC, "&Dots per inch:", IDC_STATIC, SS_LEFT, 10, 80, 130, 18);
    add(WC_EDIT, "", ID_DPI, ES_LEFT | ES_NUMBER | WS_BORDER | WS_TABSTOP, 140, 78, 80, 22);
    int y = 118;
    if (!setup) {
        add(WC_STATIC, "&Copies:", IDC_STATIC, SS_LEFT, 10, 114, 130, 18);
        add(WC_EDIT, "", ID_COPIES, ES_LEFT | ES_NUMBER | WS_BORDER | WS_TABSTOP, 140, 112, 80, 22);
        add(WC_BUTTON, "C&ollate", ID_COLLATE, BS_AUTOCHECKBOX | WS_TABSTOP, 240, 112, 120, 22);
        y = 166;
    }
    add(WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 230, y, 85, 28);
    add(WC_BUTTON, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 325, y, 85, 28);
    return t;
}

void PaperDots(const PrinterSettings& s, int* width, int* height)
{
    // Letter 8.5 x 11 in; A4 210 x 297 mm.
    *width = s.paper ? (int)(210 / 25.4 * s.dpi) : (int)(8.5 * s.dpi);
    *height = s.paper ? (int)(297 / 25.4 * s.dpi) : 11 * s.dpi;
}

}  // namespace

int PrintDlg(PRINTDLG* pd)
{
    if (!pd)
        return 0;
    DialogState st{pd, pd->settings ? *pd->settings : PrinterSettings{}};
    if (!st.settings.output[0])
        snprintf(st.settings.output, sizeof st.settings.output, "voskmar-print.pdf");
    DialogTemplate t = BuildPrintTemplate((pd->Flags & PD_PRINTSETUP) != 0);
    if (DialogBoxIndirectParam(GetProgramInstance(), &t, pd->hwndOwner, PrintDlgProc, (LPARAM)&st) != 1)
        return 0;
    if (pd->settings)
        *pd->settings = st.settings;
    pd->hDC = (pd->Flags & PD_RETURNDC) && !(pd->Flags & PD_PRINTSETUP) ? CreatePrinterDC(st.settings) : nullptr;
    return 1;
}

HDC CreatePrinterDC(const PrinterSettings& settings)
{
    int w, h;
    PaperDots(settings, &w, &h);
    return CreatePageDC(settings.output[0] ? settings.output : "voskmar-print.pdf", w, h, settings.dpi);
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
    HDC dc = job->dc;
    gJobs[dc] = std::move(job);
    return dc;
}

int StartDoc(HDC dc, const DOCINFO*)
{
    PageJob* job = JobOf(dc);
    if (!job || job->inDoc)
        return -1;
    job->inDoc = true;
    job->pages.clear();
    return 1;
}

int StartPage(HDC dc)
{
    PageJob* job = JobOf(dc);
    if (!job || !job->inDoc || job->inPage)
        return -1;
    std::fill(job->page.pixels.begin(), job->page.pixels.end(), 0xFFFFFFu);
    job->inPage = true;
    return 1;
}

int EndPage(HDC dc)
{
    PageJob* job = JobOf(dc);
    if (!job || !job->inPage)
        return -1;
    job->inPage = false;
    std::vector<uint8_t> rgb((size_t)job->width * job->height * 3);
    for (size_t i = 0; i < job->page.pixels.size(); i++) {
        uint32_t p = job->page.pixels[i];
        rgb[3 * i] = (uint8_t)(p >> 16);
        rgb[3 * i + 1] = (uint8_t)(p >> 8);
        rgb[3 * i + 2] = (uint8_t)p;
    }
    std::vector<uint8_t> packed = Deflate(rgb);
    if (packed.empty())
        return -1;
    job->pages.push_back(std::move(packed));
    if (HeadlessActive())
        SaveFramebufferPng(job->page, (job->path + ".page-" + std::to_string(job->pages.size()) + ".png").c_str());
    if (job->abort && !job->abort(dc, 0))
        return -1;
    return 1;
}

int EndDoc(HDC dc)
{
    PageJob* job = JobOf(dc);
    if (!job || !job->inDoc)
        return -1;
    job->inDoc = false;
    std::string temp = job->path + ".part";
    FILE* f = fopen(temp.c_str(), "wb");
    bool ok = f && WritePdf(*job, f);
    ok = f && fflush(f) == 0 && fsync(fileno(f)) == 0 && ok;
    ok = (f && fclose(f) == 0) && ok;
    if (!ok || rename(temp.c_str(), job->path.c_str()) != 0) {
        unlink(temp.c_str());
        return -1;
    }
    return 1;
}

int AbortDoc(HDC dc)
{
    PageJob* job = JobOf(dc);
    if (!job)
        return -1;
    job->inDoc = job->inPage = false;
    job->pages.clear();
    return 1;
}

int SetAbortProc(HDC dc, ABORTPROC proc)
{
    PageJob* job = JobOf(dc);
    if (!job)
        return -1;
    job->abort = proc;
    return 1;
}

int PrintedPageCount(HDC dc)
{
    PageJob* job = JobOf(dc);
    return job ? (int)job->pages.size() : -1;
}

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

void ForgetPageDC(HDC dc) { gJobs.erase(dc); }
