// picdisplay.cpp - 8-bit DIB sections, the fit rule, blitters and the
// flat and picture boxes of the previews.
#include "pictures/picdisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/fileio.h"
#include "core/memory.h"
#include "pictures/colormatch.h"
#include "pictures/piclumps.h"
#include "platform/resources.h"
#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/messages.h"

DibInfo256 gDibInfo256;

namespace {

constexpr int kPictureFillRole = 74;  // "* most Graphic Fill"

HBRUSH PaletteBrush(int colorNumber) { return CreateSolidBrush(PaletteColor(colorNumber)); }

}  // namespace

HBITMAP CreatePictureDib(int width, int height, uint8_t** bits)
{
    *bits = nullptr;
    if (width < 1 || height < 1)
        return nullptr;
    BITMAPINFOHEADER& h = gDibInfo256.bmiHeader;
    h = BITMAPINFOHEADER{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biSizeImage = (DWORD)((int64_t)DibStride(width) * height);
    std::memcpy(gDibInfo256.bmiColors, gPaletteQuads, sizeof gDibInfo256.bmiColors);
    void* p = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, (const BITMAPINFO*)&gDibInfo256, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = (uint8_t*)p;
    return dib;
}

void FitPictureInBox(int w, int h, int bw, int bh, int* fitWidth, int* fitHeight)
{
    if (w < 1 || h < 1) {
        *fitWidth = *fitHeight = 0;
        return;
    }
    double f = h > w ? (double)bh / h : (double)bw / w;
    int H = (int)(h * f), W = (int)(w * f);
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
    BITMAP bm{};
    if (!GetObject(handle, sizeof bm, &bm))
        return;
    int w = bm.bmWidth, h = std::abs(bm.bmHeight);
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
    SelectObject(mem, old);
    DeleteDC(mem);
}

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
    if (flags & 0x10) {
        x += (dw - W) / 2;
        y += (dh - H) / 2;
    }
    SetStretchBltMode(dc, kPictureStretchMode);
    int result = StretchBlt(dc, x, y, W, H, mem, source->left, source->top, sw, sh, SRCCOPY);
    GdiFlush();
    SelectObject(mem, old);
    if (palette) {
        SelectPalette(mem, oldMem, 0);
        SelectPalette(dc, oldDc, 0);
    }
    DeleteDC(mem);
    return result;
}

void CopyBitmapResourceToDib(HDC dc, uint8_t* bits, const char* resource, int width, int height, int32_t stride)
{
    HBITMAP bitmap = LoadBitmap(GetProgramInstance(), resource);
    if (!bitmap)
        return;
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    const int bw = bm.bmWidth, bh = std::abs(bm.bmHeight);
    std::vector<uint8_t> indexes((size_t)DibStride(bw) * bh);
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
    const int cw = std::min(bw, width), ch = std::min(bh, height);
    const int x0 = (width - cw) / 2, y0 = (height - ch) / 2;
    for (int y = 0; y < ch; y++)
        std::memcpy(bits + (int64_t)(y0 + y) * stride + x0, indexes.data() + (size_t)y * DibStride(bw), (size_t)cw);
}

void DrawSizeCaption(HDC dc, int x, int y, int width, int height)
{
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

int ShowDoomFLATex(HDC dc, int caption, int left, int top, int right, int bottom, FILE* stream, int32_t offset,
                   int32_t size)
{
    const int32_t room = std::max(size, 4096);
    std::vector<uint8_t> raw((size_t)room, 0);
    if (size > 0 && WadSeek(stream, offset))
        WadRead(stream, raw.data(), size);
    int32_t w = 64, h = 64;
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
    StretchBitmapToRect(dc, IMAGE_KIND_DIB8, &dest, dib, &source, gMapPalette, 0, -1);
    if (caption)
        DrawTextBox(dc, left + (right - left - 70) / 2, bottom - 20, 15, " %hd x %hd Flat ", (short)w, (short)h);
    DeleteObject(dib);
    return 0;
}

int ShowDoomPicture(HDC dc, int caption, int left, int top, int right, int bottom, FILE* stream, int32_t offset,
                    int32_t size)
{
    if (size < 1 || !WadSeek(stream, offset))
        return 1;
    std::vector<uint8_t> lump((size_t)size);
    if (!WadRead(stream, lump.data(), size))
        return 1;
    if (size >= 4 && std::memcmp(lump.data(), "IMGZ", 4) == 0)
        return 0;
    // A header that does not check out is drawn as the bad picture.
    RECT box{left, top, right, bottom};
    const int fill = RoleColor(kPictureFillRole);
    if (CheckPictureHeader(lump.data(), size) != PICTURE_VALID || !CheckColumnOffsets(lump.data(), size)) {
        HBITMAP bad = LoadBitmap(GetProgramInstance(), "BADIMAGE");
        BITMAP bm{};
        if (bad && GetObject(bad, sizeof bm, &bm)) {
            RECT source{0, 0, bm.bmWidth, std::abs(bm.bmHeight)};
            StretchBitmapToRect(dc, IMAGE_KIND_PLAIN, &box, bad, &source, gMapPalette, 0x10, fill);
        }
        DeleteObject(bad);
        return 1;
    }
    int w = PicI16(lump.data()), h = PicI16(lump.data() + 2);
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(w, h, &bits);
    if (!dib)
        return 1;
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
