// palconvert.cpp - palette conversion of the PWADs' graphics.
#include "gfxedit/palconvert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/filedialogs.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "common/controldisplay.h"
#include "common/progress.h"
#include "platform/lebytes.h"
#include "core/fileio.h"
#include "core/savefile.h"
#include "core/lumpplace.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "core/wadoutput.h"
#include "gfxedit/gfxdoc.h"
#include "gfxedit/gfxeditor.h"
#include "pictures/colormatch.h"
#include "pictures/lumpkinds.h"
#include "pictures/picdisplay.h"
#include "pictures/picfiles.h"
#include "pictures/piclumps.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/resources.h"

// Recolours picture, flat and raw screen lumps from one palette to another and writes them back.
// The choosers build gImportColorMap from a palette; the listing then gathers the lumps from the
// loaded PWADs, and the conversion runs pixel bytes through that map. A single lump is read,
// converted and kept in the gConvert globals, from which it is drawn and saved. The batch save
// passes each lump through the same globals for drawing, but collects its results in whole-file
// images. The map must be built before anything is converted, since the conversion routines use
// whatever it holds.
std::vector<uint8_t> gConvertedLump;
// Set together by KeepConvertedLump and reset by FreeConversionBuffers. Some paths clear only
// gConvertedLump, so an empty gConvertedLump is the sign that there is nothing to save, not a zero
// in these.
int32_t gConvertLumpOffset = 0, gConvertLumpSize = 0, gConvertLumpKind = 0;
std::string gConvertLumpFile;

namespace {

bool IsListedKind(int32_t kind, int flats)
{
    // Raw screens are listed with the flats because both are plain pixel rows without a header;
    // posts occur only in pictures.
    if (flats)
        return kind == LUMP_KIND_FLAT || kind == LUMP_KIND_SCREEN || kind == LUMP_KIND_SHORT_SCREEN;
    return kind == LUMP_KIND_PIC;
}

int FillConversionList(HWND owner, HWND list, int flats)
{
    // The palette comes first: cancelling it, or a palette that can't be read, returns 0 with the
    // list box as it was. The same holds when no lump is found.
    if (!ChooseConversionPalette(owner))
        return 0;
    std::vector<std::string> names = ListConvertibleLumps(flats);
    if (names.empty()) {
        ShowNoGraphicsMessage(owner);
        return 0;
    }
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : names)
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)name.c_str());
    SendMessage(list, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL raises no notification of its own, so the selection change is sent by hand; the
    // owner then handles the first entry as if the user had clicked it.
    SendMessage(owner, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), (LPARAM)list);
    SetFocus(list);
    return 1;
}

}  // namespace

// Reads a palette file and builds gImportColorMap from it against gWorkPalette. On either failure
// a message is shown, 0 is returned and the earlier map stays in force.
int LoadConversionPalette(HWND owner, const char* path)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes)) {
        ErrorBox(owner, "Can't open palette file\n%s", path);
        return 0;
    }
    // 768 bytes are 256 colours of three bytes each. A longer file is accepted.
    if (bytes.size() < 768) {
        ErrorBox(owner, "%s\nis not a palette file (%d bytes, 768 needed)", path, (int)bytes.size());
        return 0;
    }
    BuildPaletteMap(bytes.data(), gWorkPalette, gImportColorMap);
    return 1;
}

intptr_t ColorCvtDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (message == WM_INITDIALOG)
        return 1;
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        // The button's id is itself the dialog's result, which ChooseConversionPalette decodes, so
        // the ids in the resource and the ranges tested there must stay in step.
        if (id >= 1024 && id <= 1029) {
            EndDialog(dlg, id);
            return 1;
        }
        if (id == IDCANCEL) {
            // Cancel gives the same result as the button 1024, which the caller takes as "no
            // palette chosen".
            EndDialog(dlg, 1024);
            return 1;
        }
    }
    return 0;
}

// Asks for the palette to convert with and builds the colour map from it. Results 1025 to 1028
// pick one of the four named files, 1029 asks for a file, and anything else, a dialog that failed
// to open included, returns 0 with no map built.
int ChooseConversionPalette(HWND owner)
{
    const intptr_t choice = DialogBoxParam(gInstance, "ColorCvt", owner, ColorCvtDlgProc, 0);
    // Indexed by choice - 1025, so the order must follow the dialog's buttons: 1027 gives index 2,
    // HEXEN.PAC.
    static const char* const kFiles[] = {"DOOM.PAC", "HERETIC.PAC", "HEXEN.PAC", "STRIFE.PAC"};
    if (choice >= 1025 && choice <= 1028) {
        EnterProgramDir();
        const std::string path = ProgramFilePath(kFiles[choice - 1025]);
        // Doom's palette comes with the program.
        const ResourceData* builtIn = FindResourceData("RCDATA", kFiles[choice - 1025]);
        // A file on disk wins over the built-in resource. When neither exists, the load below
        // fails and reports the missing path.
        if (access(path.c_str(), F_OK) != 0 && builtIn && builtIn->size >= 768) {
            BuildPaletteMap(builtIn->bytes, gWorkPalette, gImportColorMap);
            return 1;
        }
        return LoadConversionPalette(owner, path.c_str());
    }
    if (choice != 1029)
        return 0;
    // Static, so that the next call starts the dialog from what this one left in the buffer.
    static char path[260] = "*.PAC";
    if (!OpenFileDialog(owner, "User Palette file", path, 259, 1729, gProject.pwadDir))
        return 0;
    return LoadConversionPalette(owner, path);
}

// Walks the master directory and returns the names of the lumps whose detected kind belongs to the
// wanted list. Kinds come from the lump's bytes through its file's open stream, so the PWADs must
// be open.
std::vector<std::string> ListConvertibleLumps(int flats)
{
    std::vector<std::string> names;
    const int32_t total = gMasterDir->entryCount;
    for (int32_t i = 0; i < total; ++i) {
        WadEntry* e = &gMasterDir->entries[i];
        int count = 0;
        if (LevelLumpCount(e, i, total, &count) > 0) {
            // Steps over the level's own lumps; the loop's ++i then passes the marker. With i at
            // 10 and a count of 10, the walk goes on at entry 21.
            i += std::max(count, 0);
            continue;
        }
        // Slot 0 and below is left out: only lumps of added PWADs may be converted, the rule
        // ConvertibleLumpFile applies again when a lump is read.
        if (e->ownerSlot <= 0 || e->size <= 28)
            continue;
        // Compared by prefix, so TEXTURE1 and TEXTURE2 are both left out. These lumps describe
        // textures and hold no pixels of their own.
        if (strncmp(e->name, "PNAMES", 6) == 0 || strncmp(e->name, "TEXTURE", 7) == 0)
            continue;
        WadSlot file;
        FetchWadSlot(&file, e->ownerSlot);
        const std::string name = Name8(e->name);
        char extension[5];
        int32_t kind = 0;
        DetectLumpKind(file.stream, e->offset, e->size, extension, &kind, nullptr, nullptr, name.c_str());
        if (IsListedKind(kind, flats))
            names.push_back(name);
    }
    // Flats and screens are sorted by name; pictures keep the order of the directory.
    if (flats)
        std::sort(names.begin(), names.end());
    return names;
}

int FillFlatConversionList(HWND owner, HWND list) { return FillConversionList(owner, list, 1); }
int FillTextureConversionList(HWND owner, HWND list) { return FillConversionList(owner, list, 0); }

void ShowNoGraphicsMessage(HWND owner)
{
    MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "No Graphics Found", "No external PWAD files to convert found!",
                  "", "You must have loaded a PATCH WAD", "Containing Add on Textures or Flats to be",
                  "Able to use the Graphic Editor to", "Draw on Flats and Wall Textures.", "",
                  "See the help file for more information", "About Exporting Textures and Saving Lumps", nullptr);
}

// Maps the lump's pixels in place through gImportColorMap and never changes its size, which is
// what lets the result be laid over the old lump. Returns 0 with the bytes untouched when a
// picture's header, column table or posts don't fit in the lump.
int ConvertLumpBytes(std::vector<uint8_t>& bytes, int32_t kind)
{
    if (kind != LUMP_KIND_PIC) {
        // Flats (of any size) and raw screens are all pixels.
        for (uint8_t& b : bytes)
            b = gImportColorMap[b];
        return 1;
    }
    const size_t size = bytes.size();
    if (size < 8)
        return 0;
    const int width = LeU16(bytes.data());
    // The header takes 8 bytes and the column table 4 for each column, so a picture 64 wide needs
    // at least 264 bytes.
    if (width <= 0 || 8 + (size_t)width * 4 > size)
        return 0;
    // Marks first, so that a picture that leaves its lump changes nothing.
    std::vector<uint8_t> mark(size, 0);
    for (int x = 0; x < width; ++x) {
        // A negative offset becomes a huge size_t and is refused by the range test below.
        size_t at = (size_t)LeI32(bytes.data() + 8 + x * 4);
        for (;;) {
            if (at >= size)
                return 0;
            // 255 in place of a row number ends the column.
            if (bytes[at] == 255)
                break;
            if (at + 2 >= size)
                return 0;
            const size_t length = bytes[at + 1];
            // The post must fit with its closing pad byte. It is made of row, length, pad, pixels,
            // pad; only the pixels are marked, since mapping a row or length byte would break the
            // picture.
            if (at + 3 + length + 1 > size)
                return 0;
            for (size_t k = 0; k < length; ++k)
                mark[at + 3 + k] = 1;
            // A post at 20 with length 5 has its pixels at 23 to 27 and the next post at 29. The
            // step is at least 4, so the walk always ends.
            at += 4 + length;
        }
    }
    for (size_t i = 0; i < size; ++i)
        if (mark[i])
            bytes[i] = gImportColorMap[bytes[i]];
    return 1;
}

namespace {

bool IsConvertibleKind(int32_t kind) { return IsListedKind(kind, 0) || IsListedKind(kind, 1); }

// The kind of a lump's bytes and, when convert is set, the bytes converted:
// 1, or -2 after "Invalid Image" for bytes that hold no picture, flat or
// screen.
int ConvertLumpOf(HWND owner, const char* name, std::vector<uint8_t>& bytes, int convert, int32_t* kind)
{
    char extension[5];
    DetectLumpKindBytes(bytes.data(), (int32_t)bytes.size(), extension, kind, nullptr, nullptr, name);
    // With convert 0 only the kind is checked and the bytes stay as read; the posts of a picture
    // are then not verified here.
    if (!IsConvertibleKind(*kind) || (convert && !ConvertLumpBytes(bytes, *kind))) {
        ErrorBox(owner, "%-8s Invalid Image", name);
        return -2;
    }
    return 1;
}

// The lump under conversion: its bytes, where they lie now, its size and
// kind and its file.
void KeepConvertedLump(std::vector<uint8_t> bytes, int32_t offset, int32_t kind, const std::string& path)
{
    // The size is taken before the move, which leaves bytes without its contents.
    gConvertLumpSize = (int32_t)bytes.size();
    gConvertedLump = std::move(bytes);
    gConvertLumpOffset = offset;
    gConvertLumpKind = kind;
    gConvertLumpFile = path;
}

// The PWAD path of the master entry of name that a conversion may take (a
// lump of the main file never); empty when there is none.
std::string ConvertibleLumpFile(const char* name, const WadEntry** entry)
{
    const WadEntry* e = FindLump(gMasterDir, name, 0);
    *entry = e;
    // The slot's range is tested before gWadSlots is indexed. *entry is set even when the result
    // is empty and may then be null, so callers must test the path before using the entry.
    if (!e || e->size <= 0 || e->ownerSlot <= 0 || e->ownerSlot >= WAD_SLOT_LIMIT || !gWadSlots[e->ownerSlot].name)
        return std::string();
    return gWadSlots[e->ownerSlot].name;
}

}  // namespace

// Reads the named lump from its file, converts it when asked, and keeps it as the lump under
// conversion. Returns 1 when kept, 0 when it was not found or could not be read, and -2 when its
// bytes are no usable image; in the last two cases the globals stay empty.
int ReadConvertedLump(HWND owner, const char* name, int convert)
{
    // A read that fails leaves no earlier lump's bytes for "Save" to write
    // under this name.
    FreeConversionBuffers();
    const WadEntry* e = nullptr;
    const std::string path = ConvertibleLumpFile(name, &e);
    if (path.empty()) {
        InfoBox(owner, "%-8s Not found?", name);
        return 0;
    }
    // Another program may have rewritten the file since it was opened: the
    // bytes are those of the lump where the file's directory puts it now.
    std::vector<uint8_t> bytes;
    int32_t offset = 0;
    if (!ReadLumpWhereItIsNow(owner, path.c_str(), name, e->offset, e->size, "Nothing was converted.", &bytes, &offset))
        return 0;
    int32_t kind = 0;
    const int converted = ConvertLumpOf(owner, name, bytes, convert, &kind);
    if (converted == 1)
        KeepConvertedLump(std::move(bytes), offset, kind, path);
    return converted;
}

// Writes the kept lump: mode 0 writes nothing, mode 1 puts it over the old lump in path, and any
// other mode asks for a file and a lump name and writes a new one-lump PWAD. The in-place mode
// uses path, offset and size as passed, not the kept globals.
int SaveConvertedLump(HWND owner, int mode, const char* name, const char* path, int32_t offset, int32_t size)
{
    if (gConvertedLump.empty() || mode == 0)
        return 0;
    if (mode == 1) {
        std::vector<uint8_t> file;
        // size bytes are copied out of gConvertedLump further down, so a size beyond the kept
        // bytes is refused here.
        if (!ReadWholeFile(path, &file) || size < 0 || (size_t)size > gConvertedLump.size()) {
            ErrorBox(owner, "Could not write\n%s", path);
            return 0;
        }
        // Another program may have rewritten the file since the lump was
        // read: it goes where the file's directory puts it now.
        WadDirectory dir;
        ReadWadDirectoryImage(file, &dir);
        // A negative result means the lump can't be placed; the return comes before the PWADs are
        // closed or the file is touched.
        const int32_t at = LumpOffsetForWrite(owner, dir, path, name, offset, size);
        if (at < 0)
            return 0;
        memcpy(file.data() + at, gConvertedLump.data(), (size_t)size);
        // The file's open stream reads the new bytes after the rename only
        // when reopened: every PWAD is closed first.
        CloseWads('O', 0, 0);
        return RewriteFileWithBackup(path, file);
    }
    static char target[260];
    snprintf(target, sizeof target, "%s.WAD", name);
    if (!SaveFileDialog(owner, "Graphic WAD", target, 256, 1712, 1, 0) || !target[0])
        return 0;
    if (IsFileInUse(target, 1, 0))
        return 0;
    char lumpName[9];
    // Nine bytes hold the eight characters of a lump name and the closing zero; a longer name is
    // cut.
    snprintf(lumpName, sizeof lumpName, "%s", name);
    if (!InputText(owner, "Texture Conversion", 8, "Lump Name", lumpName, 1, 1) || !lumpName[0])
        return 0;
    return WriteOneLumpPwad(target, lumpName, gConvertedLump);
}

void FreeConversionBuffers()
{
    gConvertedLump.clear();
    // clear() alone keeps the vector's capacity; this asks for the memory to be given back as
    // well.
    gConvertedLump.shrink_to_fit();
    gConvertLumpOffset = gConvertLumpSize = gConvertLumpKind = 0;
    gConvertLumpFile.clear();
}

// --- the conversion panel ---

uint16_t gGfxConvertSelected = 0, gGfxAutoConvert = 1;

namespace {

// The lump's pixels as rows of width bytes (background where a picture has
// holes); the kind's size. Empty for a picture whose posts leave the lump.
std::vector<uint8_t> LumpPixels(const std::vector<uint8_t>& bytes, int32_t kind, int* width, int* height,
                                uint8_t background)
{
    int w = 0, h = 0;
    if (kind == LUMP_KIND_PIC) {
        if (bytes.size() < 8)
            return {};
        w = LeI16(&bytes[0]);
        h = LeI16(&bytes[2]);
        // The whole column table must lie in the lump before any offset is read from it.
        if (w <= 0 || h <= 0 || 8 + (size_t)w * 4 > bytes.size())
            return {};
    } else if (kind == LUMP_KIND_SCREEN || kind == LUMP_KIND_SHORT_SCREEN) {
        // Raw screens have no header, so their size follows from the kind: 320 by 200, or 320 by
        // 158 for the short one.
        w = 320, h = kind == LUMP_KIND_SCREEN ? 200 : 158;
    } else {
        int32_t fw = 0, fh = 0;
        // A flat has no header either; its sides are worked out from the number of bytes.
        FlatSizeFromLumpSize(&fw, &fh, (int32_t)bytes.size());
        w = fw, h = fh;
    }
    // Filled with the background first, so rows covered by no post show it.
    std::vector<uint8_t> out((size_t)w * h, background);
    if (kind != LUMP_KIND_PIC) {
        std::copy_n(bytes.begin(), std::min(out.size(), bytes.size()), out.begin());
    } else {
        for (int x = 0; x < w; ++x) {
            size_t at = (size_t)LeI32(bytes.data() + 8 + x * 4);
            int top = -1;
            while (at < bytes.size() && bytes[at] != 255) {
                if (at + 3 >= bytes.size())
                    return {};
                // A row number not above the previous post's counts from that post, which lets
                // pictures taller than 254 rows be stored: after a post at 200, a byte of 100
                // means row 300, while 220 means row 220 itself.
                const int start = bytes[at] <= top ? top + bytes[at] : bytes[at];
                top = start;
                const size_t length = bytes[at + 1];
                if (at + 3 + length > bytes.size())
                    return {};
                // Rows below the picture's height are dropped rather than treated as an error.
                for (size_t k = 0; k < length && start + (int)k < h; ++k)
                    out[(size_t)(start + k) * w + x] = bytes[at + 3 + k];
                at += length + 4;
            }
        }
    }
    *width = w;
    *height = h;
    return out;
}

// Draws the lump under conversion centred in the rectangle of window at
// scale, its size, name, kind and file in the editor's status line; the
// results of ShowConvertedLump.
int DrawConvertedLump(HWND window, int left, int top, int right, int bottom, const char* name, int scale)
{
    const uint8_t background = (uint8_t)gDisplayConfig.colorPaletteIndex[7];
    int w = 0, h = 0;
    const std::vector<uint8_t> pixels = LumpPixels(gConvertedLump, gConvertLumpKind, &w, &h, background);
    if (pixels.empty()) {
        ErrorBox(window, "%-8s Invalid Image", name);
        return -2;
    }
    // Lowers the scale until the picture fits, but not below 1: 64 pixels at scale 4 need 256, so
    // a rectangle 200 wide takes them at 3, or 192, if the height fits too.
    int s = std::max(scale, 1);
    while (s > 1 && (w * s > right - left || h * s > bottom - top))
        --s;
    // At scale 1 a picture may still be larger than the rectangle; it is then cut at the right and
    // bottom.
    const int shownW = std::min(w * s, right - left + 1), shownH = std::min(h * s, bottom - top + 1);
    char kindName[8] = "";
    snprintf(kindName, sizeof kindName, "%s", gLumpKindNames[gConvertLumpKind]);
    snprintf(gGfxStatusText, sizeof gGfxStatusText, "%4hd x %-4hd  %-8s  %s Scale %2hd  %-46.46s", (short)w, (short)h,
             name, kindName, (short)s, gConvertLumpFile.c_str());
    if (gGfxEditorWindow)
        PaintStatusLine(gGfxEditorWindow);
    // With no window to draw in, the status text has been set and the lump counts as shown; the
    // batch save relies on this when it runs without a drawing.
    if (!window || shownW < 1 || shownH < 1)
        return 1;
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(shownW, shownH, &bits);
    if (!dib || !bits) {
        if (dib)
            DeleteObject(dib);
        OutOfMemoryBox(window, "colordib1");
        // Dropping the bytes makes a later SaveConvertedLump return 0 instead of writing a lump
        // that was never shown.
        gConvertedLump.clear();
        return -1;
    }
    const int32_t stride = DibStride(shownW);
    for (int y = 0; y < shownH; ++y)
        for (int x = 0; x < shownW; ++x)
            bits[(size_t)y * stride + x] = pixels[(size_t)(y / s) * w + x / s];
    // Centres the picture: in a rectangle from 0 to 200, a width of 100 starts at 0 + 100 - 50 =
    // 50.
    const int x0 = std::max(0, left + (right - left) / 2 - shownW / 2);
    const int y0 = std::max(0, top + (bottom - top) / 2 - shownH / 2);
    HDC dc = GetDC(window);
    HPALETTE old = SelectPalette(dc, gMapPalette, 0);
    RealizePalette(dc);
    // What the last picture covered and this one does not is cleared.
    if (gGfxImageRect.left >= 0 && (gGfxImageRect.right - gGfxImageRect.left != shownW - 1 ||
                                    gGfxImageRect.bottom - gGfxImageRect.top != shownH - 1)) {
        // gGfxImageRect holds inclusive corners while FillRect leaves out the right and bottom
        // edges, hence the + 1. A negative left means there is no earlier picture to clear.
        RECT last{gGfxImageRect.left, gGfxImageRect.top, gGfxImageRect.right + 1, gGfxImageRect.bottom + 1};
        FillRect(dc, &last, gColorBrushes[std::clamp<int>(gDisplayConfig.roleColors[ROLE_PREVIEW_BACK], 0, 63)]);
    }
    gGfxImageRect = {x0, y0, x0 + shownW - 1, y0 + shownH - 1};
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ was = SelectObject(mem, dib);
    BitBlt(dc, x0, y0, shownW, shownH, mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory DC before it is deleted, as GDI doesn't delete one that
    // is still selected.
    SelectObject(mem, was);
    DeleteDC(mem);
    SelectPalette(dc, old, 0);
    ReleaseDC(window, dc);
    DeleteObject(dib);
    return 1;
}

}  // namespace

int ShowConvertedLump(HWND window, int left, int top, int right, int bottom, const char* name, int convert, int scale)
{
    const int read = ReadConvertedLump(window, name, convert);
    return read == 1 ? DrawConvertedLump(window, left, top, right, bottom, name, scale) : read;
}

// Copies each PWAD that holds one of the names to a file the user picks. Returns 1 when all copies
// were made or there was nothing to copy; a 0 makes ConvertAndSaveAll stop before it converts
// anything.
int BackupConversionFiles(HWND owner, const std::vector<std::string>& names)
{
    snprintf(gGfxStatusText, sizeof gGfxStatusText, "Checking names and files");
    std::vector<std::string> files;
    for (const std::string& name : names) {
        WadEntry* e = FindLump(gMasterDir, name.c_str(), 0);
        if (!e || e->ownerSlot <= 0 || !gWadSlots[e->ownerSlot].name)
            continue;
        const std::string path = gWadSlots[e->ownerSlot].name;
        // Several names often lie in one PWAD; each path is kept once, so the user is asked for
        // one backup name per file.
        if (std::find(files.begin(), files.end(), path) == files.end())
            files.push_back(path);
    }
    if (files.empty())
        return 1;
    const char* text = "Give a new file name for\neach one to backup\n\nContinue?";
    const int go = files.size() == 1
                       ? ConfirmYesNo(owner, "There is 1 file to convert.\n %57s", text)
                       : ConfirmYesNo(owner, "There are %d files to convert.\n%57s", (int)files.size(), text);
    if (!go) {
        snprintf(gGfxStatusText, sizeof gGfxStatusText, "Save Aborted");
        return 0;
    }
    std::string last;
    for (const std::string& file : files) {
        static char target[260];
        // The suggested name is the PWAD's own with .BAK for its extension.
        snprintf(target, sizeof target, "%s", ReplaceFileExtension(file.c_str(), ".BAK").c_str());
        if (!SaveFileDialog(owner, "Graphic Backup", target, 256, 1712, 1, 0) || !target[0] ||
            IsFileInUse(target, 1, 0)) {
            ErrorBox(owner, "File was not backed up\n\nConversion not done!");
            return 0;
        }
        if (!CopyFileSafely(file.c_str(), target))
            return 0;
        last = target;
    }
    snprintf(gGfxStatusText, sizeof gGfxStatusText, "Finished Saving - %s", last.c_str());
    return 1;
}

// Converts the named lumps in memory, file by file, and writes the files at the end. Returns 1
// when no lump failed to convert or draw, and 0 when cancelled, stopped, unable to write a file or
// when a lump failed. The colour map must have been built beforehand.
int ConvertAndSaveAll(HWND owner, HWND drawing, const std::vector<std::string>& names)
{
    const int answer =
        ConfirmYesNoCancel(owner, "Convert and Save all Graphics\n\nThis converts all the graphics "
                                  "selected!\nThey are saved on top of the existing data\nDo you want to "
                                  "make a copy of the data?");
    // "Yes" backs up first and goes on only if that worked, "No" goes straight on, and "Cancel"
    // leaves everything unchanged.
    if (answer == IDCANCEL || (answer == IDYES && !BackupConversionFiles(owner, names)))
        return 0;
    snprintf(gGfxStatusText, sizeof gGfxStatusText, "Converting %4hd Graphics", (short)names.size());
    ShowProgress(owner, gGfxStatusText, 1, (int32_t)names.size());
    RECT r{0, 0, 0, 0};
    if (drawing)
        GetClientRect(drawing, &r);
    // Every file is read once, the converted lumps laid over it, and
    // written once: a failure leaves it as it was. Another program may have
    // rewritten a file since it was opened: each lump is read and written
    // where the file's directory puts it now, and a lump gone or of another
    // size stops the save before any file is written.
    struct FileWork {
        std::string path;
        std::vector<uint8_t> bytes;
        WadDirectory dir;
    };
    std::vector<FileWork> files;
    int converted = 0, all = 1, stopped = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        StepProgress(owner, (int32_t)i, (int32_t)names.size());
        const char* name = names[i].c_str();
        const WadEntry* e = nullptr;
        const std::string path = ConvertibleLumpFile(name, &e);
        if (path.empty())
            continue;
        auto f = std::find_if(files.begin(), files.end(), [&](const FileWork& w) { return w.path == path; });
        if (f == files.end()) {
            files.push_back({path, {}, {}});
            // push_back may move the vector's elements, so the iterator is taken afresh after it.
            f = files.end() - 1;
            if (!ReadWholeFile(path.c_str(), &f->bytes)) {
                ErrorBox(owner, "Could not read\n%s", path.c_str());
                stopped = 1;
                break;
            }
            ReadWadDirectoryImage(f->bytes, &f->dir);
        }
        // The directory read from the image stays valid through the whole loop, because converted
        // lumps keep their size and place.
        const int32_t at = LumpOffsetForWrite(owner, f->dir, path.c_str(), name, e->offset, e->size);
        if (at < 0) {
            stopped = 1;
            break;
        }
        // Works on a copy, so a lump that fails to convert or draw leaves its old bytes in the
        // file's image.
        std::vector<uint8_t> bytes(f->bytes.begin() + at, f->bytes.begin() + at + e->size);
        int32_t kind = 0;
        int shown = ConvertLumpOf(owner, name, bytes, 1, &kind);
        if (shown == 1) {
            // Passes a copy: DrawConvertedLump reads the globals, and bytes is still needed below
            // to be laid over the file's image.
            KeepConvertedLump(bytes, at, kind, path);
            shown = DrawConvertedLump(drawing, r.left, r.top, r.right, r.bottom, name, 1);
        }
        if (shown != 1) {
            all = 0;
            // "No" ends the loop without setting stopped, so the lumps converted up to then are
            // still written; "Yes" goes on with the next name.
            if (!ConfirmYesNo(owner, "Texture not converted! - %s  .Out of memory, continue?", name))
                break;
            continue;
        }
        std::copy(bytes.begin(), bytes.end(), f->bytes.begin() + at);
        ++converted;
    }
    StepProgress(owner, 100, 100);
    // Nothing has been written at this point, so an abort leaves the files on disk as they were.
    if (stopped) {
        snprintf(gGfxStatusText, sizeof gGfxStatusText, "Save Aborted");
        return 0;
    }
    // The files' open streams would keep the old bytes.
    CloseWads('O', 0, 0);
    for (const FileWork& f : files)
        if (!RewriteFileWithBackup(f.path.c_str(), f.bytes))
            return 0;
    gConvertedLump.clear();
    char count[40];
    snprintf(count, sizeof count, "%d textures converted", converted);
    MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Conversion Done", count, "", "Be sure to exit now",
                  "since all the textures", "are converted!", nullptr);
    return all;
}
