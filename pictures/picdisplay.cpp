// picdisplay.cpp - 8-bit DIB sections, the fit rule, blitters and the
// flat and picture boxes of the previews.
#include "pictures/picdisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "core/memory.h"
#include "pictures/colormatch.h"
#include "pictures/piclumps.h"
#include "platform/resources.h"
#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/messages.h"

// Turns flats and Doom pictures into 8-bit DIB sections in the game palette and puts them on a
// device context. ShowDoomFLATex and ShowDoomPicture read from a stream and stretch the result
// into a box, while DisplayFlat and DisplayTexture find a directory entry, enlarge it by a whole
// factor and blit it centred. Both routes get their bitmap from CreatePictureDib, which rewrites
// the shared header gDibInfo256, so that header describes the latest DIB only. The magnifying
// route also keeps the last blitted rectangle, which the next blit uses to erase a picture of
// another size.
DibInfo256 gDibInfo256;
// A left of -1 means nothing has been blitted yet. BlitCentred clamps its position to 0 or more,
// so a stored left is never negative.
BlitRect gLastBlitRect = {-1, 0, 0, 0};
int16_t gLastBlitMagnify = 1;
char gPreviewStatusText[256];

namespace {

constexpr int kPictureFillRole = 74;  // "* most Graphic Fill"

// The caller owns the brush and must delete it.
HBRUSH PaletteBrush(int colorNumber) { return CreateSolidBrush(PaletteColor(colorNumber)); }

}  // namespace

// The caller owns the bitmap and deletes it with DeleteObject; the bits live and die with it. A
// width or height below 1 answers null with *bits null and leaves the shared header as it was.
HBITMAP CreatePictureDib(int width, int height, uint8_t** bits)
{
    *bits = nullptr;
    if (width < 1 || height < 1)
        return nullptr;
    BITMAPINFOHEADER& h = gDibInfo256.bmiHeader;
    h = BITMAPINFOHEADER{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    // The negative height makes the DIB top-down, so row 0 of the bits is the top row of the
    // picture.
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    // ShowDoomPicture reads this field back as the size of the pixel buffer, so it must count the
    // padded rows, not width times height.
    h.biSizeImage = (DWORD)((int64_t)DibStride(width) * height);
    std::memcpy(gDibInfo256.bmiColors, gPaletteQuads, sizeof gDibInfo256.bmiColors);
    void* p = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, (const BITMAPINFO*)&gDibInfo256, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = (uint8_t*)p;
    return dib;
}

// Keeps the proportions: the longer side is scaled to the box, and if the other side then sticks
// out, both shrink again. For 64x128 in 100x100 the factor is 100/128, giving 50x100. Fractions
// are cut off, so a very thin picture can end with a side of 0.
void FitPictureInBox(int w, int h, int bw, int bh, int* fitWidth, int* fitHeight)
{
    if (w < 1 || h < 1) {
        *fitWidth = *fitHeight = 0;
        return;
    }
    double f = h > w ? (double)bh / h : (double)bw / w;
    int H = (int)(h * f), W = (int)(w * f);
    // A wide picture can still be too high: 320x200 in 100x50 first gives 100x62, then the width
    // becomes 100 * 50 / 62 = 80 and the height 50.
    if (H > bh) {
        W = (int)((double)W * bh / H);
        H = bh;
    } else if (W > bw) {
        H = (int)((double)H * bw / W);
        W = bw;
    }
    *fitWidth = W;
    *fitHeight = H;
}

void DrawBitmapFitted(HDC dc, int kind, int flags, HGDIOBJ handle, const RECT* rect, DWORD rop, int iconWidth,
                      int iconHeight)
{
    if (!handle)
        return;
    const int rw = rect->right - rect->left, rh = rect->bottom - rect->top;
    if (kind == IMAGE_KIND_ICON || kind == IMAGE_KIND_CURSOR) {
        int x = rect->left + 3, y = rect->top;
        if ((flags & FIT_CENTER_X) && iconWidth < rw)
            x += (rw - iconWidth) / 2;
        if ((flags & FIT_CENTER_Y) && iconHeight < rh)
            y += (rh - iconHeight) / 2;
        DrawIconEx(dc, x, y, (HICON)handle, iconWidth, iconHeight, 0, nullptr, DI_NORMAL);
        return;
    }
    // GetObject supplies the size and also rejects a handle that is no bitmap, in which case
    // nothing is drawn.
    BITMAP bm{};
    if (!GetObject(handle, sizeof bm, &bm))
        return;
    int w = bm.bmWidth, h = std::abs(bm.bmHeight);
    // Clipping limits the part taken from the bitmap, starting at its top left corner. A bitmap
    // 100 wide in a rectangle 60 wide is taken as 60, which leaves nothing to centre in that
    // direction.
    if (flags & FIT_CLIP_WIDTH)
        w = std::min(w, rw);
    if (flags & FIT_CLIP_HEIGHT)
        h = std::min(h, rh);
    int x = rect->left, y = rect->top;
    if ((flags & FIT_CENTER_Y) && h < rh)
        y += (rh - h) / 2;
    if ((flags & FIT_CENTER_X) && w < rw)
        x += (rw - w) / 2;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, handle);
    if (flags & FIT_NATURAL) {
        BitBlt(dc, x, y, w, h, mem, 0, 0, rop);
    } else {
        SetStretchBltMode(dc, kPictureStretchMode);
        StretchBlt(dc, x, y, rw, rh, mem, 0, 0, w, h, rop);
    }
    // The bitmap must leave the memory context before the caller can delete it or select it into
    // another one.
    SelectObject(mem, old);
    DeleteDC(mem);
}

// Fits the source part into dest with its proportions kept and answers what StretchBlt does, or 0
// without a memory context. The bitmap stays with the caller. A negative fillColor leaves the box
// around the picture untouched.
int StretchBitmapToRect(HDC dc, int kind, const RECT* dest, HBITMAP bitmap, const RECT* source, HPALETTE palette,
                        int flags, int fillColor)
{
    HDC mem = CreateCompatibleDC(dc);
    if (!mem)
        return 0;
    HPALETTE oldDc = nullptr, oldMem = nullptr;
    if (palette) {
        oldDc = SelectDisplayPalette(dc, palette, 1, 0);
        oldMem = SelectDisplayPalette(mem, palette, 1, 0);
    }
    HGDIOBJ old = SelectObject(mem, bitmap);
    // The colour table belongs to the DIB section now selected, so this must follow SelectObject.
    // It makes the blit use the current palette, not the one copied when the DIB was created.
    if (kind == IMAGE_KIND_DIB8)
        SetDIBColorTable(mem, 0, 256, gPaletteQuads);
    if (fillColor >= 0) {
        HBRUSH brush = PaletteBrush(fillColor);
        FillRect(dc, dest, brush);
        DeleteObject(brush);
    }
    const int sw = source->right - source->left, sh = source->bottom - source->top;
    const int dw = dest->right - dest->left, dh = dest->bottom - dest->top;
    int W = 0, H = 0;
    FitPictureInBox(sw, sh, dw, dh, &W, &H);
    int x = dest->left, y = dest->top;
    // Flag 0x10 centres; without it the picture sits in the top left corner. A 64x64 source in a
    // 200x100 box becomes 100x100 and moves right by 50.
    if (flags & 0x10) {
        x += (dw - W) / 2;
        y += (dh - H) / 2;
    }
    SetStretchBltMode(dc, kPictureStretchMode);
    int result = StretchBlt(dc, x, y, W, H, mem, source->left, source->top, sw, sh, SRCCOPY);
    // GDI may batch its calls; the flush finishes the drawing before the caller touches or frees
    // the DIB bits.
    GdiFlush();
    SelectObject(mem, old);
    if (palette) {
        SelectPalette(mem, oldMem, 0);
        SelectPalette(dc, oldDc, 0);
    }
    DeleteDC(mem);
    return result;
}

// Centres the resource in the bits and overwrites just the pixels it covers. If it cannot be
// loaded or converted, the bits stay as they are.
void CopyBitmapResourceToDib(HDC dc, uint8_t* bits, const char* resource, int width, int height, int32_t stride)
{
    HBITMAP bitmap = LoadBitmap(GetProgramInstance(), resource);
    if (!bitmap)
        return;
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    const int bw = bm.bmWidth, bh = std::abs(bm.bmHeight);
    std::vector<uint8_t> indexes((size_t)DibStride(bw) * bh);
    // A bare header would not do here: GetDIBits also writes a colour table behind it.
    DibInfo256 info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bw;
    info.bmiHeader.biHeight = -bh;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    // The indexes of the game palette selected into the context.
    HDC mem = CreateCompatibleDC(dc);
    HPALETTE old = SelectDisplayPalette(mem, gMapPalette, 1, 0);
    int rows = GetDIBits(mem, bitmap, 0, (UINT)bh, indexes.data(), (BITMAPINFO*)&info, DIB_PAL_COLORS);
    SelectPalette(mem, old, 0);
    DeleteDC(mem);
    DeleteObject(bitmap);
    if (rows != bh)
        return;
    // A bitmap 64 wide in a width of 100 starts at column 18. One 128 wide is cut to its left 100
    // columns and starts at 0, so the copy never leaves the target.
    const int cw = std::min(bw, width), ch = std::min(bh, height);
    const int x0 = (width - cw) / 2, y0 = (height - ch) / 2;
    for (int y = 0; y < ch; y++)
        std::memcpy(bits + (int64_t)(y0 + y) * stride + x0, indexes.data() + (size_t)y * DibStride(bw), (size_t)cw);
}

void DrawSizeCaption(HDC dc, int x, int y, int width, int height)
{
    // RestoreDC brings back the caller's text colour and background mode.
    int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorRgb(0));
    HGDIOBJ oldFont = SelectObject(dc, gSmallFont);
    char text[32];
    int n = std::snprintf(text, sizeof text, "%hdx%hd", (short)width, (short)height);
    TextOut(dc, x + gTextIndent + 4, y + 3, text, n);
    SelectObject(dc, oldFont);
    RestoreDC(dc, saved);
}

// The bad picture stretched into box, the rest filled with fill: what a
// preview shows for a lump it cannot draw.
static void DrawBadPicture(HDC dc, const RECT& box, int fill)
{
    // The fill is painted by StretchBitmapToRect, so without the resource the box is not filled
    // either.
    HBITMAP bad = LoadBitmap(GetProgramInstance(), "BADIMAGE");
    BITMAP bm{};
    if (bad && GetObject(bad, sizeof bm, &bm)) {
        RECT source{0, 0, bm.bmWidth, std::abs(bm.bmHeight)};
        StretchBitmapToRect(dc, IMAGE_KIND_PLAIN, &box, bad, &source, gMapPalette, 0x10, fill);
    }
    DeleteObject(bad);
}

// Answers 0 on every path, so the result does not tell whether the flat was drawn.
int ShowDoomFLATex(HDC dc, int caption, int left, int top, int right, int bottom, FILE* stream, int32_t offset,
                   int32_t size)
{
    // The buffer holds at least 4096 zeroed bytes, enough for a 64x64 flat even when the lump is
    // shorter.
    const int32_t room = std::max(size, 4096);
    std::vector<uint8_t> raw((size_t)room, 0);
    // A paint reads quietly: a flat the file no longer holds shows the bad
    // picture, never black.
    if (size > 0 && !ReadLumpAt(stream, offset, size, raw.data(), LUMP_READ_QUIET)) {
        DrawBadPicture(dc, RECT{left, top, right, bottom}, RoleColor(kPictureFillRole));
        return 0;
    }
    int32_t w = 64, h = 64;
    // Full screens are known by their size alone: 320 * 200 = 64000 and 320 * 158 = 50560.
    if (size == 64000)
        w = 320, h = 200;
    else if (size == 50560)
        w = 320, h = 158;
    else
        FlatSizeFromLumpSize(&w, &h, std::max(size, 4096));
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(w, h, &bits);
    if (!dib) {
        OutOfMemoryBox(gMainWindow, "DIB ShowDoomFLATex");
        return 0;
    }
    CopyRawToDib(w, h, raw.data(), size, bits, 1);
    RECT dest{left, top, right, bottom}, source{0, 0, w, h};
    // With flags 0 and fill -1 the flat goes to the top left of the box and the rest of the box
    // keeps its contents.
    StretchBitmapToRect(dc, IMAGE_KIND_DIB8, &dest, dib, &source, gMapPalette, 0, -1);
    if (caption)
        DrawTextBox(dc, left + (right - left - 70) / 2, bottom - 20, 15, " %hd x %hd Flat ", (short)w, (short)h);
    DeleteObject(dib);
    return 0;
}

// Answers 0 only for an IMGZ lump, which is left undrawn; every other outcome, a bad picture
// included, answers 1.
int ShowDoomPicture(HDC dc, int caption, int left, int top, int right, int bottom, FILE* stream, int32_t offset,
                    int32_t size)
{
    if (size < 1)
        return 1;
    // A paint reads quietly; a picture the file no longer holds, like a
    // header that does not check out, is drawn as the bad picture.
    std::vector<uint8_t> lump;
    const bool read = ReadLumpInto(stream, offset, size, &lump, LUMP_READ_QUIET);
    if (read && size >= 4 && std::memcmp(lump.data(), "IMGZ", 4) == 0)
        return 0;
    RECT box{left, top, right, bottom};
    const int fill = RoleColor(kPictureFillRole);
    // The order matters: the bytes are looked at only after a successful read, and width and
    // height are taken from the header only once it has passed.
    if (!read || CheckPictureHeader(lump.data(), size) != PICTURE_VALID || !CheckColumnOffsets(lump.data(), size)) {
        DrawBadPicture(dc, box, fill);
        return 1;
    }
    int w = LeI16(lump.data()), h = LeI16(lump.data() + 2);
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(w, h, &bits);
    if (!dib)
        return 1;
    // biSizeImage is still that of this DIB because CreatePictureDib has just set it. Creating
    // another DIB in between would pass the wrong buffer size.
    if (DecodePatchToDib(nullptr, w, h, lump.data(), size, (int32_t)gDibInfo256.bmiHeader.biSizeImage, bits, 1,
                         gDisplayConfig.colorPaletteIndex[fill])) {
        RECT source{0, 0, w, h};
        StretchBitmapToRect(dc, IMAGE_KIND_DIB8, &box, dib, &source, gMapPalette, 0, fill);
        if (caption)
            DrawTextBox(dc, left + (right - left - 70) / 2, bottom - 20, 15, " %hd x %hd ", (short)w, (short)h);
    }
    DeleteObject(dib);
    return 1;
}

// --- the magnifying displays of the lump previews ---

namespace {

int16_t sDisplayFile = -1;  // the PWAD these displays used last

// An index of 0 or more wins over the name, and one past the used entries finds nothing. Empty
// lumps answer null, as do entries with owner slot 0 or below unless allowMain is set. The entry
// belongs to the directory and must not be freed.
WadEntry* DisplayLump(const char* name, int32_t index, int allowMain)
{
    WadEntry* e =
        index >= 0 ? (index < gMasterDirUsed ? &gMasterDir->entries[index] : nullptr) : FindLump(gMasterDir, name, 0);
    if (!e || e->size < 1 || (e->ownerSlot <= 0 && !allowMain))
        return nullptr;
    // Runs when the lump comes from another PWAD slot than last time. The entry is used
    // afterwards, so CloseWads must leave the directory in place.
    if (e->ownerSlot > 0 && e->ownerSlot != sDisplayFile) {
        CloseWads('O', 0, 0);
        sDisplayFile = e->ownerSlot;
    }
    return e;
}

// Lowers m while the magnified picture is larger than the box.
int FitMagnify(int m, int w, int h, int bw, int bh)
{
    // For 64x128 at 4 in a 200x300 box, 256 is too wide, 3 gives a height of 384, and 2 fits with
    // 128x256. At 1 the picture may still be larger than the box.
    while (m > 1 && (m * w > bw || m * h > bh))
        m--;
    return m < 1 ? 1 : m;
}

// The status line of the previews, posted to the window that shows it.
void PostStatus(HWND statusWindow, const char* text)
{
    // The text is kept in a global because PostMessage returns before the window handles the
    // message; a later status overwrites it. The "%s" keeps percent signs in a file name from
    // being read as formats.
    std::snprintf(gPreviewStatusText, sizeof gPreviewStatusText, "%s", text);
    PostMessage(statusWindow, WM_COMMAND, 1537, 0);
}

// Blits the picture centred in the box, erasing a previous picture of
// another size first.
void BlitCentred(HDC dc, HBITMAP dib, int left, int top, int right, int bottom, int W, int H, int m)
{
    // The clamp is to 0 of the context, not to the box, so a picture larger than its box can start
    // left of or above it.
    const int x = std::max(0, left + (right - left) / 2 - W / 2), y = std::max(0, top + (bottom - top) / 2 - H / 2);
    if (gLastBlitRect.left >= 0 && (gLastBlitRect.width != W || gLastBlitRect.height != H)) {
        RECT old{gLastBlitRect.left, gLastBlitRect.top, gLastBlitRect.left + gLastBlitRect.width,
                 gLastBlitRect.top + gLastBlitRect.height};
        FillRect(dc, &old, gColorBrushes[RoleColor(86)]);
    }
    gLastBlitRect = BlitRect{x, y, W, H};
    gLastBlitMagnify = (int16_t)m;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, dib);
    SetDIBColorTable(mem, 0, 256, gPaletteQuads);
    BitBlt(dc, x, y, W, H, mem, 0, 0, SRCCOPY);
    GdiFlush();
    SelectObject(mem, old);
    DeleteDC(mem);
}

// Slots of 0 or below all take the name of slot 0; a null name becomes an empty string so it can
// be formatted.
const char* FileNameOf(const WadEntry* e)
{
    const char* path = gWadSlots[e->ownerSlot > 0 ? e->ownerSlot : 0].name;
    return path ? path : "";
}

}  // namespace

// Answers 1 when done, 0 when there is no usable lump or size, -1 when the DIB cannot be made.
// With callerBits the pixels stay in the caller's DIB, which must hold the magnified size;
// otherwise a temporary DIB is used. Nothing is blitted unless fit is set.
int DisplayFlat(HWND, HDC dc, int allowMain, int left, int top, int right, int bottom, int32_t* dibSize,
                uint8_t* callerBits, HBITMAP callerDib, const char* name, int32_t index, int16_t magnify, int status,
                HWND statusWindow, int, int fit, int32_t kind)
{
    WadEntry* e = DisplayLump(name, index, allowMain);
    if (!e)
        return 0;
    uint8_t* lump = ReadLumpBytes(e, 4096);
    if (!lump)
        return 0;
    int32_t w = 0, h = 0;
    const uint8_t* raw = lump;
    uint8_t* imgz = nullptr;
    switch (kind) {
    case PIC_KIND_FLAT: FlatSizeFromLumpSize(&w, &h, e->size); break;
    case PIC_KIND_SCREEN: w = 320, h = 200; break;
    case PIC_KIND_SHORT_SCREEN: w = 320, h = 158; break;
    case PIC_KIND_RAW_SIZED:
        // The size header must describe the bytes that follow it.
        w = (int32_t)LeU32(lump), h = (int32_t)LeU32(lump + 4);
        // A 64x64 picture needs 8 + 4096 = 4104 bytes. Sizes too large for 32 bits signed turn
        // negative and fail here too. A zero size makes the function answer 0 below.
        if (w < 1 || h < 1 || w > 2048 || h > 2048 || 8 + (int64_t)w * h > e->size)
            w = h = 0;
        raw = lump + 8;
        break;
    case PIC_KIND_IMGZ:
        if (e->size >= 25) {
            int16_t iw = 0, ih = 0;
            imgz = DecodeImgzBytes(lump, e->size, &iw, &ih, nullptr);
            if (imgz)
                w = iw, h = ih, raw = imgz;
        }
        break;
    default: break;
    }
    // The raw pixels of a flat or screen shorter than its size are zero.
    std::vector<uint8_t> padded;
    // A 320x200 screen with only 60000 bytes gets 4000 zero pixels at its end, so the copy never
    // reads past the lump.
    if ((kind == PIC_KIND_FLAT || kind == PIC_KIND_SCREEN || kind == PIC_KIND_SHORT_SCREEN) && w * h > e->size) {
        padded.assign((size_t)w * h, 0);
        std::memcpy(padded.data(), lump, (size_t)e->size);
        raw = padded.data();
    }
    // Unknown kinds, a bad size header and a failed IMGZ decode all arrive here with a size of 0.
    if (w < 1 || h < 1) {
        MemFree(lump);
        MemFree(imgz);
        return 0;
    }
    int m = std::max<int>(magnify, 1);
    if (fit)
        m = FitMagnify(m, w, h, right - left, bottom - top);
    gLastPictureWidth = w;
    gLastPictureHeight = h;
    char name8[9] = {};
    std::memcpy(name8, e->name, 8);
    if (status)
        PostStatus(
            statusWindow,
            FormatText(" %3d x %-3d %-8s  Scale %2hd      %-.80s", w, h, name8, (short)m, FileNameOf(e)).c_str());
    uint8_t* bits = callerBits;
    HBITMAP dib = callerDib;
    if (!bits) {
        dib = CreatePictureDib(m * w, m * h, &bits);
        if (!dib) {
            OutOfMemoryBox(gMainWindow, "DIB DisplayFlat");
            MemFree(lump);
            MemFree(imgz);
            return -1;
        }
    }
    if (dibSize)
        *dibSize = DibStride(m * w) * m * h;
    CopyRawToDib(w, h, raw, 0, bits, (int16_t)m);
    if (fit)
        BlitCentred(dc, dib, left, top, right, bottom, m * w, m * h, m);
    // raw may point into either buffer, so both are freed only after the pixels have been copied.
    MemFree(lump);
    MemFree(imgz);
    if (!callerBits) {
        DeleteObject(dib);
        // The temporary DIB is gone, so a size of 0 tells the caller that no pixels remain.
        if (dibSize)
            *dibSize = 0;
    }
    return 1;
}

// Works like DisplayFlat for pictures made of columns, with the further answer -2 for a lump that
// fails the picture checks. A lump under 13 bytes counts as not found and answers 0.
int DisplayTexture(HWND, HDC dc, int allowMain, int left, int top, int right, int bottom, int32_t* dibSize,
                   uint8_t* callerBits, HBITMAP callerDib, const char* name, int32_t index, int16_t magnify, int status,
                   HWND statusWindow, int background, int fit)
{
    WadEntry* e = DisplayLump(name, index, allowMain);
    if (!e || e->size < 13)
        return 0;
    uint8_t* lump = ReadLumpBytes(e, 0);
    if (!lump)
        return 0;
    PictureColumns pic;
    if (CheckPictureHeader(lump, e->size) != PICTURE_VALID || !CheckColumnOffsets(lump, e->size) ||
        !OpenPictureColumns(lump, e->size, &pic)) {
        MemFree(lump);
        return -2;
    }
    const int w = pic.width, h = pic.height, bw = right - left, bh = bottom - top;
    int m = std::max<int>(magnify, 1);
    if (fit)
        m = FitMagnify(m, w, h, bw, bh);
    int dw = m * w, dh = m * h;
    // At scale 1 an oversized picture is cropped, not shrunk: 400x100 in a 320x200 box gives a DIB
    // of 320x100. The lower limit of 1 keeps the DIB valid for an empty box. The status line still
    // shows the full size.
    if (fit && m == 1)
        dw = std::min(dw, std::max(bw, 1)), dh = std::min(dh, std::max(bh, 1));
    gLastPictureWidth = w;
    gLastPictureHeight = h;
    char name8[9] = {};
    std::memcpy(name8, e->name, 8);
    if (status)
        PostStatus(statusWindow, FormatText("%4hd x %-4hd  %-8s  Scale %2hd   %-.80s", (short)w, (short)h, name8,
                                            (short)m, FileNameOf(e))
                                     .c_str());
    uint8_t* bits = callerBits;
    HBITMAP dib = callerDib;
    if (!bits) {
        dib = CreatePictureDib(dw, dh, &bits);
        if (!dib) {
            OutOfMemoryBox(gMainWindow, "DIB DisplayTexture");
            MemFree(lump);
            return -1;
        }
    }
    const int32_t size = DibStride(dw) * dh;
    if (dibSize)
        *dibSize = size;
    // Columns can have gaps, and pixels no column covers keep this colour.
    std::memset(bits, (uint8_t)background, (size_t)size);
    if (!DrawPictureColumns(pic, bits, DibStride(dw), dw, dh, 0, 0, m, 1))
        CopyBitmapResourceToDib(dc, bits, "BADIMAGE", dw, dh, DibStride(dw));
    if (fit)
        BlitCentred(dc, dib, left, top, right, bottom, dw, dh, m);
    MemFree(lump);
    if (!callerBits) {
        DeleteObject(dib);
        if (dibSize)
            *dibSize = 0;
    }
    return 1;
}
