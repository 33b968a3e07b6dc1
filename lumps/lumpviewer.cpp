// lumpviewer.cpp - the lump viewer and its hex window.
#include "lumps/lumpviewer.h"

#include "lumps/printing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/controlproject.h"
#include "common/dlgutils.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/utils.h"
#include "common/utils_window.h"
#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/savefile.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "platform/dialog.h"
#include "platform/scrollbar.h"
#include "platform/gdi.h"
#include "platform/window.h"

// Shows the merged directory in a modal list dialog and the selected lump's bytes in a modeless
// window beside it. Choosing a row fills the block in gViewer; a reload message then makes the hex
// window copy that block into gHex, open the file and work out its scroll range. Painting reads
// just the bytes on view from the open stream, while scroll messages and keys change the first
// line and ask for a repaint. The block has to be filled before the hex window is created or told
// to reload, because both read it at once. The same directory can also be written out as a text
// listing.
HWND gHexDisplayWindow = nullptr;

namespace {

enum {
    ID_LIST = 1216,
    ID_NAME = 1248,
    ID_ALL = 1138,
    ID_PWADS = 1137,
    ID_DATA = 1136,
    ID_PRINT = 1024,
    ID_PRINT_FILE = 1025,
    ID_DUMP = 1217,
    ID_SCROLL = 1218,
    ID_LUMP_LINE = 1168,
    ID_RANGE = 1169,
    // These share their numbers with ID_DATA and ID_PWADS. The two pairs belong to different
    // dialogs, so a number has meaning only together with the dialog procedure that receives it.
    ID_HEX = 1136,
    ID_TEXT = 1137,
    // Sent to the hex window: the block describes another lump.
    MSG_RELOAD = 1537,
    kWidth = 16,
    kTextColumns = 80,
};

// The viewer (one at a time: it is modal).
struct Viewer {
    // The hex window keeps a pointer to this block for as long as it lives, so the block is
    // refilled in place and must stay at the same address.
    InputDialogParams block;
    int32_t current = 0;
    int mode = 0;
};
Viewer gViewer;
int gDataLump = 1;  // "Data Lump", kept for the run

// The hex window (one instance).
struct HexView {
    // Points at gViewer.block and is not owned. It is set on WM_INITDIALOG, before the first
    // ReloadHex, which dereferences it unchecked.
    InputDialogParams* block = nullptr;
    std::string path;
    char name[9] = "";
    int32_t offset = 0, size = 0, index = 0;
    // Owned here: opened by ReloadHex, kept open between paints, closed by the next reload or on
    // WM_DESTROY. Null after a failed open, and then nothing but the background is painted.
    FILE* stream = nullptr;
    int charWidth = 8, lineHeight = 16;
    // Counted in rows of 16 bytes. SetHexLines keeps firstLine within 0 to maxFirstLine, and
    // linesToDraw never exceeds the rows that fit whole.
    int32_t lines = 0, firstLine = 0, maxFirstLine = 0, visibleLines = 1, linesToDraw = 0;
    int column = 0, maxColumn = 0, lineLength = 0;
    int64_t fileSize = 0;
};
HexView gHex;
int gHexMode = 1;  // 1 hex, 0 text; kept for the run

// Reads up to size bytes of the lump from byte at; never past the lump's
// end nor the file's.
std::vector<uint8_t> ReadLumpBytes(int32_t at, int64_t size)
{
    std::vector<uint8_t> bytes;
    if (!gHex.stream || at < 0 || at >= gHex.size || size <= 0)
        return bytes;
    int64_t start = (int64_t)gHex.offset + at;
    // Cut first to the lump, then to the file. For a lump of 40 bytes at offset 1000, a request
    // for 320 bytes from byte 32 gives 8; if the file ends at 1036, the start is 1032 and 4
    // remain.
    int64_t n = std::min<int64_t>(size, (int64_t)gHex.size - at);
    n = std::min<int64_t>(n, gHex.fileSize - start);
    // A start past the end of the file makes n negative. The limit on start keeps the cast to 32
    // bits below from wrapping.
    if (n <= 0 || start > 0x7FFFFFFF)
        return bytes;
    // The view's paint reads: a file cut short since shows no bytes there.
    ReadLumpInto(gHex.stream, (int32_t)start, (int32_t)n, &bytes, LUMP_READ_QUIET);
    return bytes;
}

void SetHexLines(HWND dump)
{
    RECT r;
    GetClientRect(dump, &r);
    int height = r.bottom - r.top, width = r.right - r.left;
    gHex.visibleLines = std::max(height / std::max(gHex.lineHeight, 1), 0);
    gHex.maxFirstLine = std::max(gHex.lines - gHex.visibleLines, 0);
    gHex.firstLine = std::clamp(gHex.firstLine, 0, gHex.maxFirstLine);
    gHex.maxColumn = std::max(gHex.lineLength - width / std::max(gHex.charWidth, 1), 0);
    gHex.column = std::clamp(gHex.column, 0, gHex.maxColumn);
    gHex.linesToDraw = std::min(gHex.lines, gHex.visibleLines);
    // The dialog's scroll bar: 0 to the largest first line.
    HWND bar = GetDlgItem(GetParent(dump), ID_SCROLL);
    if (bar) {
        // The range is set without redrawing and the position with it, so the bar is redrawn once
        // with both values in place.
        SetScrollRange(bar, SB_CTL, 0, gHex.maxFirstLine, 0);
        SetScrollPos(bar, SB_CTL, gHex.firstLine, 1);
    }
}

void ShowLumpLine(HWND dlg)
{
    SetWindowText(dlg, gHex.path.c_str());
    char line[80];
    snprintf(line, sizeof line, "Entry# %d %s (%d)", (int)gHex.index, gHex.name, (int)gHex.size);
    SetDlgItemText(dlg, ID_LUMP_LINE, line);
}

// Takes over the block's lump and starts its view at the top. It runs when the hex window is
// created and on each MSG_RELOAD, and reopens the file each time, since the new lump may lie in
// another one.
void ReloadHex(HWND dlg)
{
    const InputDialogParams& b = *gHex.block;
    gHex.path = b.text1;
    // At most 8 characters are copied, which leaves room for the terminator in the 9-byte buffer.
    snprintf(gHex.name, sizeof gHex.name, "%.8s", b.text2);
    gHex.index = b.value[0];
    gHex.offset = b.value[1];
    gHex.size = std::max(b.value[2], 0);
    HWND dump = GetDlgItem(dlg, ID_DUMP);
    HDC dc = GetDC(dump);
    // The metrics must come from the font PaintHexDump draws with, or rows and scroll limits would
    // not match the text. The old font goes back before the context is released.
    HGDIOBJ old = SelectObject(dc, gFontFixed2);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(dump, dc);
    gHex.charWidth = std::max((int)tm.tmAveCharWidth, 1);
    gHex.lineHeight = std::max((int)(tm.tmHeight + tm.tmExternalLeading), 1);
    // Rounds up, so a partial last row counts: 33 bytes make 3 lines. The sum is done in 64 bits
    // because adding 15 to a size near the 32-bit limit would overflow.
    gHex.lines = (int32_t)(((int64_t)gHex.size + 15) / 16);
    // Measured on a line without bytes, the longest form: 8 for the offset, 48 for the hex field,
    // 19 for the text between its bars and 16 closing blanks, 91 in all.
    gHex.lineLength = (int)FormatHexLine(nullptr, 0, kWidth, 0).size();
    if (gHex.stream)
        fclose(gHex.stream);
    gHex.stream = OpenFileChecked(gHex.path.c_str(), "rb", 0);
    gHex.fileSize = gHex.stream ? GetStreamSize(gHex.stream, 1) : 0;
    gHex.firstLine = 0;
    gHex.column = 0;
    SetHexLines(dump);
    ShowLumpLine(dlg);
    InvalidateRect(dump, nullptr, 1);
}

// Draws from gHex alone and changes none of it. Without lines or an open stream it still clears
// the pane, and EndPaint is reached on every path, which Windows needs to mark the area as
// painted.
void PaintHexDump(HWND dump)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dump, &ps);
    RECT r;
    GetClientRect(dump, &r);
    FillRect(dc, &r, gColorBrushes[15]);
    HGDIOBJ oldFont = SelectObject(dc, gFontFixed2);
    HWND dlg = GetParent(dump);
    if (gHex.lines > 0 && gHex.stream) {
        int x = 2 - gHex.column * gHex.charWidth;
        int oldMode = SetBkMode(dc, TRANSPARENT);
        int32_t first;
        int32_t end;
        if (gHexMode) {
            first = gHex.firstLine * 16;
            SetDlgItemText(dlg, ID_RANGE, FormatText("%d", (int)first).c_str());
            std::vector<uint8_t> bytes = ReadLumpBytes(first, (int64_t)gHex.linesToDraw * 16);
            // Rows follow from the bytes really read, not from linesToDraw, so a short read draws
            // fewer rows. 40 bytes give 3 rows of 16, 16 and 8.
            int rows = (int)((bytes.size() + 15) / 16);
            for (int row = 0; row < rows; row++) {
                int count = (int)std::min<size_t>(16, bytes.size() - (size_t)row * 16);
                std::string line = FormatHexLine(&bytes[(size_t)row * 16], count, kWidth, first + row * 16);
                TextOut(dc, x, 2 + row * gHex.lineHeight, line.c_str(), (int)line.size());
            }
            end = first + (int32_t)bytes.size();
        } else {
            first = gHex.firstLine * 32;
            SetDlgItemText(dlg, ID_RANGE, FormatText("%d", (int)first).c_str());
            int visible = (r.bottom - r.top) / gHex.lineHeight;
            // Asks for 80 bytes per visible row. Line ends can fill the rows with fewer bytes, so
            // FormatTextRows is also given the row limit.
            std::vector<uint8_t> bytes = ReadLumpBytes(first, (int64_t)visible * kTextColumns);
            std::vector<std::string> rows = FormatTextRows(bytes.data(), bytes.size(), visible);
            for (size_t row = 0; row < rows.size(); row++)
                TextOut(dc, x, 2 + (int)row * gHex.lineHeight, rows[row].c_str(), (int)rows[row].size());
            end = first + (int32_t)bytes.size();
        }
        SetBkMode(dc, oldMode);
        // The second number is the position just after the last byte read: 40 bytes from 160 show
        // 160 and 200.
        SetDlgItemText(dlg, ID_RANGE, FormatText("%d\n%d", (int)first, (int)end).c_str());
    }
    SelectObject(dc, oldFont);
    EndPaint(dump, &ps);
}

// The first line of a thumb position y in the dialog; the position kept
// when the dump area is too low for the formula.
int32_t ThumbLine(HWND dlg, int32_t thumb, int y)
{
    if (gHex.maxFirstLine < 65536)
        return thumb;
    RECT r;
    GetClientRect(GetDlgItem(dlg, ID_DUMP), &r);
    int span = r.bottom - r.top - 46;
    if (span <= 0)
        return gHex.firstLine;
    // Maps the pointer's height over the span to a line, with span / 2 added to round to the
    // nearest. For a pane 446 high the span is 400; with a largest first line of 100000, y = 223
    // gives (200 * 100000 + 200) / 400 = 50000. The product needs 64 bits. Results outside the
    // range are clamped by ScrollHex.
    return (int32_t)(((int64_t)(y - 23) * gHex.maxFirstLine + span / 2) / span);
}

void ScrollHex(HWND dlg, int code, int32_t thumb)
{
    int32_t line = gHex.firstLine;
    // At least 1, so that paging still moves when the pane is too low for a whole line.
    int32_t page = std::max(gHex.visibleLines, 1);
    switch (code) {
    case SB_LINEUP: line--; break;
    case SB_LINEDOWN: line++; break;
    case SB_PAGEUP: line -= page; break;
    case SB_PAGEDOWN: line += page; break;
    case SB_TOP: line = 0; break;
    case SB_BOTTOM: line = gHex.maxFirstLine; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The scroll bar knows the whole position, however long the lump.
        HWND bar = GetDlgItem(dlg, ID_SCROLL);
        if (bar && gHex.maxFirstLine >= 65536) {
            SCROLLINFO si;
            si.fMask = SIF_TRACKPOS;
            GetScrollInfo(bar, SB_CTL, &si);
            line = si.nTrackPos;
            break;
        }
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(dlg, &p);
        line = ThumbLine(dlg, thumb, p.y);
        break;
    }
    default: return;
    }
    // The cases above may step outside the range, so the clamp comes after all of them. When the
    // line stays the same, for example on line up at the top, nothing is repainted.
    line = std::clamp(line, 0, gHex.maxFirstLine);
    if (line != gHex.firstLine) {
        gHex.firstLine = line;
        if (HWND bar = GetDlgItem(dlg, ID_SCROLL))
            SetScrollPos(bar, SB_CTL, line, 1);
        InvalidateRect(GetDlgItem(dlg, ID_DUMP), nullptr, 1);
    }
}

// Must run before the hex dialog is created, because Windows cannot create a dialog with a control
// of an unregistered class. On later openings the class is found and registration is skipped.
void EnsureHexDumpClass()
{
    WNDCLASS existing;
    if (GetClassInfo(GetProgramInstance(), "HexDump", &existing))
        return;
    WNDCLASS wc;
    // Any change of the pane's size repaints all of it. SetHexLines relies on this, as it asks for
    // no repaint itself.
    wc.style = CS_VREDRAW | CS_HREDRAW;
    wc.lpfnWndProc = HexDumpProc;
    wc.hInstance = GetProgramInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "HexDump";
    RegisterClass(&wc);
}

void SelectViewerEntry(HWND dlg, int32_t row)
{
    int32_t rows = (int32_t)SendDlgItemMessage(dlg, ID_LIST, LB_GETCOUNT, 0, 0);
    // A list without a selection reports -1, which becomes row 0 here. With an empty directory the
    // lookup below then gives -1 and the block keeps its contents.
    row = std::clamp(row, 0, std::max(rows - 1, 0));
    int32_t index = MasterIndexOfListRow(row);
    if (index < 0)
        return;
    gViewer.current = row;
    FillLumpViewBlock(&gViewer.block, index);
    gViewer.block.mode = (uint16_t)gViewer.mode;
    // SendMessage returns only after the reload, so the block must be complete by now. While the
    // viewer is still starting there is no window yet, and the hex dialog reads the block when it
    // is created.
    if (gHexDisplayWindow)
        SendMessage(gHexDisplayWindow, MSG_RELOAD, 0, 0);
}

void FillViewerList(HWND dlg) { FillMasterDirectoryList(GetDlgItem(dlg, ID_LIST), (uint16_t)gViewer.mode); }

void FindTypedName(HWND dlg)
{
    char name[9] = "";
    GetDlgItemTextTrimmed(dlg, ID_NAME, name, sizeof name);
    if (!name[0])
        return;
    int32_t rows = (int32_t)SendDlgItemMessage(dlg, ID_LIST, LB_GETCOUNT, 0, 0);
    for (int32_t row = 0; row < rows; row++) {
        int32_t index = MasterIndexOfListRow(row);
        // The first matching row wins when several lumps share the name.
        if (index >= 0 && LumpNamesEqual(gMasterDir->entries[index].name, name)) {
            SendDlgItemMessage(dlg, ID_LIST, LB_SETCURSEL, (WPARAM)row, 0);
            // LB_SETCURSEL sends no LBN_SELCHANGE, so the hex window would keep the old lump
            // without this call.
            SelectViewerEntry(dlg, row);
            return;
        }
    }
}

void PrintToFile(HWND dlg)
{
    char path[256] = "";
    if (!SaveFileDialog(dlg, "Save To File", path, sizeof path - 1, 1707, 1, 1) || !path[0])
        return;
    WriteDirectoryListing(dlg, path, gViewer.mode);
}

}  // namespace

// Pads short lines so that the text column stays aligned. With width 16, the bytes 48 69 0A at
// offset 32 give "000020  48 69 0A ", 39 blanks, " |Hi.", 13 blanks and "|", then 13 closing
// blanks. data may be null when count is 0, as ReloadHex uses it.
std::string FormatHexLine(const uint8_t* data, int count, int width, int32_t offset)
{
    // Keeps width - count from going negative, which would turn into a huge length in the size_t
    // casts below.
    count = std::clamp(count, 0, width);
    std::string line = FormatText("%06X  ", (unsigned)offset);
    std::string text;
    for (int i = 0; i < count; i++) {
        line += FormatText("%02X ", data[i]);
        text += data[i] >= 32 && data[i] <= 126 ? (char)data[i] : '.';
    }
    line.append((size_t)(width - count) * 3, ' ');
    text.resize(16, ' ');
    line += " |" + text + "|";
    line.append((size_t)(width - count), ' ');
    return line;
}

std::vector<std::string> FormatTextRows(const uint8_t* data, size_t size, int maxRows)
{
    std::vector<std::string> rows;
    std::string row;
    // True while the current row holds characters. Data that ends with a line end therefore adds
    // no empty row after it.
    bool open = false;
    for (size_t i = 0; i < size && (int)rows.size() < maxRows; i++) {
        uint8_t c = data[i];
        // Treats CR and its successor as one line end: "AB", CR, LF, "C" gives the two rows "AB"
        // and "C".
        if (c == '\r') {
            rows.push_back(row), row.clear(), open = false;
            i++;
            continue;
        }
        if (c == '\n') {
            rows.push_back(row), row.clear(), open = false;
            continue;
        }
        // Tested after the line ends, so 80 characters followed by LF make one row and no empty
        // one. In an unbroken run of 82 bytes the 81st is dropped and the 82nd starts the second
        // row.
        if (row.size() == kTextColumns) {
            rows.push_back(row), row.clear(), open = false;
            continue;
        }
        row += c >= 32 && c <= 126 ? (char)c : ' ';
        open = true;
    }
    if (open && (int)rows.size() < maxRows)
        rows.push_back(row);
    return rows;
}

// Walks the directory and counts row down over the entries that are in use. With the free entry at
// index 3, rows 0 to 2 map to the same index and row 3 maps to index 4.
int32_t MasterIndexOfListRow(int32_t row)
{
    if (row < 0)
        return -1;
    for (int32_t i = 0; i < gMasterDirUsed; i++) {
        if (memcmp(gMasterDir->entries[i].name, MASTER_FREE_ENTRY, 8) == 0)
            continue;
        if (row-- == 0)
            return i;
    }
    return -1;
}

// Expects a valid index; SelectViewerEntry turns away -1 beforehand. mode and value[3] are left
// alone and are set by the callers that need them.
void FillLumpViewBlock(InputDialogParams* block, int32_t index)
{
    const WadEntry& e = gMasterDir->entries[index];
    // Slot 0 means the main file, whose path is held in gMainIwadPath and not taken from
    // gWadSlots. A null path becomes empty text.
    const char* path = e.ownerSlot == 0 ? gMainIwadPath : gWadSlots[e.ownerSlot].name;
    CopyDialogText(block->text1, path ? path : "");
    CopyDialogText(block->text2, Name8(e.name).c_str());
    block->value[0] = index;
    block->value[1] = e.offset;
    block->value[2] = e.size;
}

int WriteDirectoryListing(HWND owner, const char* path, int mode)
{
    std::string title = std::string("Directory Listing ") + (mode ? " Pwads" : " All");
    std::string text = DateTimeHeader(title) + "\n\n";
    // Numbers the PWAD lumps from 0 across all PWADs. If the main file fills indexes 0 to 9 and
    // the free entry is 10, the first PWAD lump is listed with master index 11 and PWAD number 0;
    // the PWAD listing prints just the 0.
    int pwadNumber = 0;
    for (int32_t i = 0; i < gMasterDirUsed; i++) {
        const WadEntry& e = gMasterDir->entries[i];
        if (memcmp(e.name, MASTER_FREE_ENTRY, 8) == 0)
            continue;
        if (mode == 1 && e.ownerSlot == 0)
            continue;
        char offset[11] = {}, size[11] = {};
        FormatNumberField(NumberFieldCode(',', '4'), &e.offset, offset, 10);
        FormatNumberField(NumberFieldCode(',', '4'), &e.size, size, 10);
        std::string name = Name8(e.name);
        if (e.ownerSlot == 0) {
            text += FormatText("%4d %-8s %10s %10s\n", (int)i, name.c_str(), offset, size);
            continue;
        }
        // The path is padded or cut to 62 characters by the formats below.
        const char* file = gWadSlots[e.ownerSlot].name ? gWadSlots[e.ownerSlot].name : "";
        if (mode == 0)
            text +=
                FormatText("%3d%4d %-8s %10s %10s -> %-62.62s\n", (int)i, pwadNumber, name.c_str(), offset, size, file);
        else
            text += FormatText("%4d %-8s %10s %10s -> %-62.62s\n", pwadNumber, name.c_str(), offset, size, file);
        pwadNumber++;
    }
    return WriteFileSafely(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void ShowLumpViewer(HWND owner) { DialogBoxParam(GetProgramInstance(), "ViewLump", owner, ViewLumpDlgProc, 0); }

// Filled by position: the first four fields have the same type, so the order here must follow the
// struct, or values would be swapped without an error.
HexViewState GetHexViewState() { return {gHex.firstLine, gHex.maxFirstLine, gHex.visibleLines, gHex.lines, gHexMode}; }

intptr_t ViewLumpDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        EnsureHexDumpClass();
        CenterWindowWithOffset(dlg, -532, -20);
        // Resets the mode to 0, in step with the buttons checked below. It comes before the
        // selection, which fills the new block.
        gViewer = Viewer{};
        CheckDlgButton(dlg, ID_ALL, BST_CHECKED);
        CheckDlgButton(dlg, ID_PWADS, BST_UNCHECKED);
        CheckDlgButton(dlg, ID_DATA, gDataLump ? BST_CHECKED : BST_UNCHECKED);
        SendDlgItemMessage(dlg, ID_LIST, WM_SETFONT, (WPARAM)gFontFixed2, 0);
        FillViewerList(dlg);
        SendDlgItemMessage(dlg, ID_LIST, LB_SETCURSEL, 0, 0);
        SelectViewerEntry(dlg, 0);
        if (!gHexDisplayWindow)
            gHexDisplayWindow = CreateDialogParam(GetProgramInstance(), "HexDisplayLump1", dlg, HexDisplayLump1DlgProc,
                                                  (LPARAM)&gViewer.block);
        SetFocus(dlg);
        // Returning 0 tells Windows that the focus has already been set, so it does not move it to
        // the first control.
        return 0;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_SETCURSOR:
        // Mouse movement brings the focus back to the dialog, except while the name field has it,
        // so that typing is not interrupted.
        if (GetFocus() != GetDlgItem(dlg, ID_NAME))
            SetFocus(dlg);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                SelectViewerEntry(dlg, (int32_t)SendDlgItemMessage(dlg, ID_LIST, LB_GETCURSEL, 0, 0));
            return 1;
        // Runs on every notification from the field, so the search follows the typing.
        case ID_NAME: FindTypedName(dlg); return 1;
        case ID_ALL:
        case ID_PWADS:
            gViewer.mode = LOWORD(wParam) == ID_PWADS;
            CheckDlgButton(dlg, ID_ALL, gViewer.mode ? BST_UNCHECKED : BST_CHECKED);
            CheckDlgButton(dlg, ID_PWADS, gViewer.mode ? BST_CHECKED : BST_UNCHECKED);
            FillViewerList(dlg);
            return 1;
        case ID_DATA:
            gDataLump = !gDataLump;
            CheckDlgButton(dlg, ID_DATA, gDataLump ? BST_CHECKED : BST_UNCHECKED);
            return 1;
        case ID_PRINT:
            // With "Data Lump" the dump of the lump from the hex window's
            // first shown byte is printed, else the directory listing.
            if (gDataLump) {
                gViewer.block.value[3] = gHex.firstLine * 16;
                PrintLumpHexDump(GetProgramInstance(), dlg, &gViewer.block);
            } else {
                // The All and PWADs buttons refill the list without updating the block, so the
                // mode is copied here.
                gViewer.block.mode = (uint16_t)gViewer.mode;
                PrintDirectoryListing(GetProgramInstance(), dlg, &gViewer.block);
            }
            return 1;
        case ID_PRINT_FILE: PrintToFile(dlg); return 1;
        case IDOK:
        case IDCANCEL:
            // Destroying the hex window runs its WM_DESTROY, which closes the lump's file. It is
            // done before the viewer ends, as EndDialog does not do it explicitly here.
            if (gHexDisplayWindow)
                DestroyWindow(gHexDisplayWindow);
            gHexDisplayWindow = nullptr;
            EndDialog(dlg, 1);
            return 1;
        }
        break;
    }
    return 0;
}

intptr_t HexDisplayLump1DlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        gHex.block = (InputDialogParams*)lParam;
        CenterWindowWithOffset(dlg, 190, -20);
        CheckDlgButton(dlg, gHexMode ? ID_HEX : ID_TEXT, BST_CHECKED);
        CheckDlgButton(dlg, gHexMode ? ID_TEXT : ID_HEX, BST_UNCHECKED);
        ReloadHex(dlg);
        return 1;
    case MSG_RELOAD: ReloadHex(dlg); return 1;
    case WM_VSCROLL: ScrollHex(dlg, LOWORD(wParam), (int16_t)HIWORD(wParam)); return 1;
    case WM_SIZE: SetHexLines(GetDlgItem(dlg, ID_DUMP)); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_HEX || LOWORD(wParam) == ID_TEXT) {
            gHexMode = LOWORD(wParam) == ID_HEX;
            CheckDlgButton(dlg, ID_HEX, gHexMode ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(dlg, ID_TEXT, gHexMode ? BST_UNCHECKED : BST_CHECKED);
            HWND dump = GetDlgItem(dlg, ID_DUMP);
            InvalidateRect(dump, nullptr, 1);
            // Gives the pane the focus so that the scroll keys work right after the switch. The
            // first line is kept.
            SetFocus(dump);
            return 1;
        }
        break;
    case WM_PAINT:
        ShowLumpLine(dlg);
        InvalidateRect(GetDlgItem(dlg, ID_DUMP), nullptr, 0);
        // Returning 0 leaves the painting of the dialog itself to the default handling, which also
        // marks it as painted.
        return 0;
    case WM_DESTROY:
        if (gHex.stream)
            fclose(gHex.stream);
        gHex.stream = nullptr;
        // Covers the window being destroyed by other means than the viewer's close buttons;
        // SelectViewerEntry then stops sending reloads to it.
        if (gHexDisplayWindow == dlg)
            gHexDisplayWindow = nullptr;
        return 0;
    }
    return 0;
}

LRESULT HexDumpProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintHexDump(window); return 0;
    // Keys go to the window with the focus, so moving the pointer over the pane is enough to
    // scroll by keyboard.
    case WM_MOUSEMOVE: SetFocus(window); return 0;
    case WM_KEYDOWN: {
        static const struct {
            WPARAM key;
            UINT message;
            int code;
        } kKeys[10] = {
            {VK_HOME, WM_VSCROLL, SB_TOP},        {VK_END, WM_VSCROLL, SB_BOTTOM},    {VK_PRIOR, WM_VSCROLL, SB_PAGEUP},
            {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN},   {VK_INSERT, WM_VSCROLL, SB_LINEUP}, {VK_UP, WM_VSCROLL, SB_LINEUP},
            {VK_DELETE, WM_VSCROLL, SB_LINEDOWN}, {VK_DOWN, WM_VSCROLL, SB_LINEDOWN}, {VK_LEFT, WM_HSCROLL, SB_PAGEUP},
            {VK_RIGHT, WM_HSCROLL, SB_PAGEDOWN},
        };
        for (const auto& k : kKeys)
            if (k.key == wParam) {
                // The vertical keys become the same messages a scroll bar sends, so ScrollHex is
                // the one place that moves the view. Keys not in the table go to the default
                // procedure.
                SendMessage(GetParent(window), k.message, (WPARAM)k.code, 0);
                return 0;
            }
        break;
    }
    }
    return DefWindowProc(window, message, wParam, lParam);
}
