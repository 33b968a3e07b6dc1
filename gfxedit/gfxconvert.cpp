// gfxconvert.cpp - the conversion panel's preview and "Save all".
#include "gfxedit/gfxconvert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/controldisplay.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "core/fileio.h"
#include "core/levelsave.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "gfxedit/gfxdoc.h"
#include "gfxedit/gfxeditor.h"
#include "gfxedit/palconvert.h"
#include "pictures/lumpkinds.h"
#include "pictures/picdisplay.h"
#include "pictures/piclumps.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

namespace {

// Shows lumps in their converted form and writes them back over themselves. ShowConvertedLump
// calls ReadConvertedLump and then draws from gConvertedLump and the gConvertLump globals (kind,
// file, offset, size); ConvertAndSaveAll runs it for a name and hands the same globals to the
// save, so nothing may read another lump in between. BackupConversionFiles comes before the first
// write, and a 0 from it ends the run. sLastShown keeps the rectangle last drawn, so that a
// picture of another size can clear it.
RECT sLastShown{-1, -1, -1, -1};

void ShowStatus(const char* text)
{
    std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "%s", text);
    PaintStatusLine(gGfxEditorWindow);
}

}  // namespace

int ShowConvertedLump(HWND window, const RECT& r, const char* name, int convert, int scale)
{
    HWND owner = gGfxEditorWindow ? gGfxEditorWindow : window;
    const int got = ReadConvertedLump(owner, name, convert);
    if (got != 1)
        return got;
    const std::vector<uint8_t>& bytes = gConvertedLump;
    const int32_t size = (int32_t)bytes.size();
    int32_t w = 0, h = 0;
    if (gConvertLumpKind == LUMP_KIND_PIC) {
        // The length test must come first, because the header fields are read straight from these
        // bytes.
        if (size < kPictureHeaderBytes || CheckPictureHeader(bytes.data(), size) != PICTURE_VALID)
            return -2;
        w = PicI16(bytes.data()), h = PicI16(bytes.data() + 2);
    } else if (gConvertLumpKind == LUMP_KIND_SCREEN) {
        w = 320, h = 200;
    } else if (gConvertLumpKind == LUMP_KIND_SHORT_SCREEN) {
        w = 320, h = 158;
    } else {
        FlatSizeFromLumpSize(&w, &h, size);
    }
    if (w < 1 || h < 1)
        return -2;
    const int32_t rw = r.right - r.left, rh = r.bottom - r.top;
    int s = std::max(scale, 1);
    // Lowers the scale until both sides fit: 320 x 200 asked for at 4 in a 700 x 450 rectangle
    // goes to 3 and then 2, giving 640 x 400. The products are 64-bit so that they cannot
    // overflow. s ends at 0 when even scale 1 is too large.
    while (s > 0 && ((int64_t)w * s > rw || (int64_t)h * s > rh))
        s--;
    int32_t shownW = w * std::max(s, 1), shownH = h * std::max(s, 1);
    // Too large at scale 1: the picture is still built whole, but only its top left part is
    // copied, at most one pixel more than the rectangle each way.
    if (s == 0) {
        s = 1;
        shownW = std::min(shownW, rw + 1);
        shownH = std::min(shownH, rh + 1);
    }
    char status[300];
    const char* slash = std::strrchr(gConvertLumpFile.c_str(), '/');
    std::snprintf(status, sizeof status, "%4d x %-4d  %-8s  %s Scale %2d  %-46.46s", (int)w, (int)h, name,
                  gLumpKindNames[gConvertLumpKind], s, slash ? slash + 1 : gConvertLumpFile.c_str());
    ShowStatus(status);
    // The whole picture at the scale, then the shown part copied.
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(w * s, h * s, &bits);
    if (!dib || !bits) {
        if (dib)
            DeleteObject(dib);
        OutOfMemoryBox(owner, "colordib1");
        return -1;
    }
    const uint16_t back = gDisplayConfig.colorPaletteIndex[7] & 0xFF;
    // Starts the whole bitmap at the background index, so that places the decoder does not write
    // have a defined colour.
    std::memset(bits, back, (size_t)gDibInfo256.bmiHeader.biSizeImage);
    std::vector<uint8_t> raw(bytes);
    // CopyRawToDib is told the width and height but not the number of bytes, so a short lump is
    // padded to w * h here. A 320 x 158 screen needs 50,560 bytes.
    if (gConvertLumpKind != LUMP_KIND_PIC)
        raw.resize(std::max<size_t>(raw.size(), (size_t)w * h), (uint8_t)back);
    const int ok = gConvertLumpKind == LUMP_KIND_PIC
                       ? DecodePatchToDib(nullptr, w * s, h * s, bytes.data(), size,
                                          (int32_t)gDibInfo256.bmiHeader.biSizeImage, bits, (int16_t)s, back)
                       : CopyRawToDib(w, h, raw.data(), 0, bits, (int16_t)s);
    if (!ok) {
        DeleteObject(dib);
        return -2;
    }
    // Centres the shown part: 640 wide in a 700 wide rectangle starts 30 from its left. Positions
    // left of or above the window's origin are raised to 0.
    const int32_t left = std::max<int32_t>(0, r.left + rw / 2 - shownW / 2);
    const int32_t top = std::max<int32_t>(0, r.top + rh / 2 - shownH / 2);
    HDC dc = GetDC(window);
    SelectPalette(dc, gMapPalette, 0);
    RealizePalette(dc);
    const RECT now{left, top, left + shownW, top + shownH};
    // A picture of the same size in the same rectangle covers the old one, so only a change of
    // size clears the old area. The initial left of -1 skips this on the first call.
    if (sLastShown.left >= 0 &&
        (sLastShown.right - sLastShown.left != shownW || sLastShown.bottom - sLastShown.top != shownH))
        FillRect(dc, &sLastShown, gColorBrushes[std::clamp<int>(gDisplayConfig.roleColors[ROLE_PREVIEW_BACK], 0, 63)]);
    sLastShown = now;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ was = SelectObject(mem, dib);
    BitBlt(dc, left, top, shownW, shownH, mem, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before it is deleted, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(mem, was);
    DeleteDC(mem);
    ReleaseDC(window, dc);
    DeleteObject(dib);
    return 1;
}

int BackupConversionFiles(HWND owner, const std::vector<std::string>& names)
{
    ShowStatus("Checking names and files");
    // Several lumps can come from one file, so each owner slot is collected once and the user is
    // asked for one name per file. Names not found and slots of 0 or less are left out, as in
    // ConvertAndSaveAll.
    std::vector<int16_t> slots;
    for (const std::string& n : names)
        if (WadEntry* e = FindLump(gMasterDir, n.c_str(), 0))
            if (e->ownerSlot > 0 && std::find(slots.begin(), slots.end(), e->ownerSlot) == slots.end())
                slots.push_back(e->ownerSlot);
    // Nothing to back up counts as success, so the caller goes on.
    if (slots.empty())
        return 1;
    const char* ask = "Give a new file name for\neach one to backup\n\nContinue?";
    const int go = slots.size() == 1
                       ? ConfirmYesNo(owner, "There is 1 file to convert.\n %57s", ask)
                       : ConfirmYesNo(owner, "There are %d files to convert.\n%57s", (int)slots.size(), ask);
    if (!go) {
        ShowStatus("Save Aborted");
        return 0;
    }
    char last[260] = {};
    for (int16_t slot : slots) {
        WadSlot file;
        FetchWadSlot(&file, slot);
        if (!file.name)
            continue;
        char target[260];
        std::snprintf(target, sizeof target, "%s", file.name);
        char* dot = std::strrchr(target, '.');
        char* slash = std::strrchr(target, '/');
        // Cuts the extension only when the dot follows the last slash: /wads/doom2.wad becomes
        // /wads/doom2.BAK, while /wads.d/doom keeps its directory and becomes /wads.d/doom.BAK.
        if (dot && (!slash || dot > slash))
            *dot = 0;
        std::strncat(target, ".BAK", sizeof target - std::strlen(target) - 1);
        if (!SaveFileDialog(owner, "Graphic Backup", target, 256, 1712, 1, 0) || !target[0] ||
            IsFileInUse(target, 1, 0)) {
            ErrorBox(owner, "File was not backed up\n\nConversion not done!");
            // Returning 0 here keeps ConvertAndSaveAll from writing anything. Backups already
            // finished for earlier slots stay on disk.
            return 0;
        }
        FILE* source = std::fopen(file.name, "rb");
        SafeFile copy;
        // From here each way out has to close source, and once BeginSafeFile has succeeded, end
        // copy with either AbandonSafeFile or CommitSafeFile.
        if (!source || !BeginSafeFile(&copy, target)) {
            if (source)
                std::fclose(source);
            ErrorBox(owner, "File was not backed up\n\nConversion not done!");
            return 0;
        }
        const int32_t bytes = GetStreamSize(source, 0);
        const int ok = CopyFileBytes(copy.stream, source, bytes);
        std::fclose(source);
        if (!ok) {
            AbandonSafeFile(&copy);
            ErrorBox(owner, "File was not backed up\n\nConversion not done!");
            return 0;
        }
        if (!CommitSafeFile(&copy))
            return 0;
        std::snprintf(last, sizeof last, "%s", target);
    }
    char status[300];
    std::snprintf(status, sizeof status, "Finished Saving - %s", last);
    ShowStatus(status);
    return 1;
}

int ConvertAndSaveAll(HWND owner, HWND drawing, const RECT& r, const std::vector<std::string>& names)
{
    const int answer = ConfirmYesNoCancel(owner, "Convert and Save all Graphics\n\nThis converts all the graphics "
                                                 "selected!\nThey are saved on top of the existing data\nDo you want "
                                                 "to make a copy of the data?");
    if (answer != IDYES && answer != IDNO)
        return 0;
    if (answer == IDYES && !BackupConversionFiles(owner, names))
        return 0;
    char status[64];
    std::snprintf(status, sizeof status, "Converting %4d Graphics", (int)names.size());
    ShowStatus(status);
    int written = 0;
    for (const std::string& n : names) {
        WadEntry* e = FindLump(gMasterDir, n.c_str(), 0);
        // Lumps without data or without an owning file are passed over silently and are not
        // counted.
        if (!e || e->size <= 0 || e->ownerSlot <= 0)
            continue;
        // This call does more than draw: it sets the file, offset and size that the save below
        // uses. On any result but 1 the user is asked; No ends the loop, with earlier lumps
        // already written, and Yes goes on to the next name.
        if (ShowConvertedLump(drawing, r, n.c_str(), 1, 1) != 1) {
            if (!ConfirmYesNo(owner, "Texture not converted! - %s  .Out of memory, continue?", n.c_str()))
                break;
            continue;
        }
        // A private copy, so that the pointer given to the save stays valid whatever happens to
        // the shared string meanwhile.
        const std::string path = gConvertLumpFile;
        if (SaveConvertedLump(owner, 1, n.c_str(), path.c_str(), gConvertLumpOffset, gConvertLumpSize))
            written++;
    }
    CloseWads('O', 0, 0);
    char line[48];
    std::snprintf(line, sizeof line, "%d textures converted", written);
    MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Conversion Done", line, "", "Be sure to exit now",
                  "since all the textures", "are converted!", nullptr);
    return written;
}
