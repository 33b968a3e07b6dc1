// Bitmaps from .bmp data: files (LoadImage with LR_LOADFROMFILE) and the
// program's BITMAP resources.
#include "platform/backend.h"
#include "platform/bmpfile.h"
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/resources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The picture as a bitmap of width x height (0: its own size), scaled by
// nearest pixel: an 8-bit DIB section with the file's colour table for
// indexed pictures, else a 32-bit bitmap.
HBITMAP BitmapOfPicture(const BmpPicture& pic, int width, int height)
{
    const bool indexed = pic.bitsPerPixel <= 8;
    const int w = width > 0 ? width : pic.width;
    const int h = height > 0 ? height : pic.height;
    // BITMAPINFO declares a single colour, so this struct puts room for all 256 straight after the
    // header and is cast to BITMAPINFO for the call. Zero-initialising it leaves biCompression at
    // BI_RGB and biClrUsed at 0, which means a full table.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = w;
    // The negative height asks for top-down rows, so row y of the copy loop starts at stride * y.
    info.header.biHeight = -h;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(indexed ? 8 : 32);
    if (indexed)
        for (int i = 0; i < 256; i++) {
            uint32_t c = pic.table[i];
            info.colors[i] = RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
        }
    void* bits = nullptr;
    // No context is needed here: with DIB_RGB_COLORS the colours come from info, not from a
    // selected palette.
    HBITMAP bm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bm)
        return nullptr;
    // Rows are padded to 4 bytes, as the section lays them out: 5 pixels of 8 bits give (40 + 31)
    // / 32 * 4 = 8 bytes.
    const size_t stride = ((static_cast<size_t>(w) * info.header.biBitCount + 31) / 32) * 4;
    uint8_t* out = static_cast<uint8_t*>(bits);
    for (int y = 0; y < h; y++) {
        // Samples at the middle of each target row. Shrinking 4 rows to 2 takes rows 1 and 3;
        // growing 2 to 4 takes 0, 0, 1, 1. As 2y + 1 is less than 2h, the result stays below
        // pic.height.
        const int sy = static_cast<int>((2 * static_cast<int64_t>(y) + 1) * pic.height / (2 * h));
        for (int x = 0; x < w; x++) {
            const int sx = static_cast<int>((2 * static_cast<int64_t>(x) + 1) * pic.width / (2 * w));
            const size_t k = static_cast<size_t>(sy) * pic.width + sx;
            if (indexed)
                out[stride * y + x] = pic.indexes[k];
            else
                std::memcpy(out + stride * y + 4 * static_cast<size_t>(x), &pic.pixels[k], 4);
        }
    }
    return bm;
}

}  // namespace

HBITMAP BitmapFromBmpData(const uint8_t* data, size_t size, int width, int height)
{
    // Larger sides are no bitmap of the program's.
    BmpPicture pic;
    if (DecodeBmp(data, size, 16384, &pic) != BMP_OK)
        return nullptr;
    return BitmapOfPicture(pic, width, height);
}

HANDLE LoadImage(HINSTANCE instance, const char* name, UINT type, int width, int height, UINT flags)
{
    if (!name || type > IMAGE_CURSOR || (type != IMAGE_BITMAP && !(flags & LR_LOADFROMFILE)))
        return nullptr;  // resource icons and cursors: LoadIcon, LoadCursor
    if (!(flags & LR_LOADFROMFILE)) {
        const ResourceData* data = FindResourceData("BITMAP", name);
        return data ? BitmapFromBmpData(data->bytes, data->size, width, height) : nullptr;
    }
    FILE* f = std::fopen(name, "rb");
    if (!f)
        return nullptr;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    // The size is tested before each append, so reading ends once 256 MiB are held and the decoder
    // gets only that much of a longer file.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && bytes.size() < (256u << 20))
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    if (type == IMAGE_BITMAP)
        return BitmapFromBmpData(bytes.data(), bytes.size(), width, height);
    CursorImage picture;
    if (!DecodeIconFile(bytes.data(), bytes.size(), width, height, &picture))
        return nullptr;
    return AddCursorPicture(picture);
}

HBITMAP LoadBitmap(HINSTANCE instance, const char* name)
{
    // No flags selects the resource branch, and the zero sizes keep the picture's own dimensions.
    return static_cast<HBITMAP>(LoadImage(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

COLORREF GetNearestColor(HDC hdc, COLORREF color)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return CLR_INVALID;
    RasterSurface s = GdiSurfaceOfDc(dc);
    // The colour is resolved first, so a palette index is matched to the table by the colour it
    // stands for. A target without pixels or a colour table falls through to the resolved colour
    // itself.
    if (s.origin && s.bitsPerPixel == 8 && s.colorCount > 0)
        return GdiColorRefOfRgb(s.colorTable[NearestColorIndex(s.colorTable, s.colorCount, GdiResolveRgb(dc, color))]);
    return GdiColorRefOfRgb(GdiResolveRgb(dc, color));
}

int GdiFlush() { return 1; }
