// Bitmaps from .bmp data: files (LoadImage with LR_LOADFROMFILE) and the
// program's BITMAP resources.
#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/lebytes.h"
#include "platform/resources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The picture of a .bmp file: 8-bit indexes with their colour table (1, 4
// and 8 bits per pixel) or 0x00RRGGBB pixels (24 and 32), rows from the top.
struct BmpPicture {
    int width = 0, height = 0;
    bool indexed = false;
    std::vector<uint8_t> indexes;
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> table;
};

bool DecodeBmp(const uint8_t* data, size_t size, BmpPicture& pic)
{
    if (size < 54 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t offBits = LeU32(data + 10);
    const uint32_t headerSize = LeU32(data + 14);
    if (headerSize < 40 || 14 + static_cast<size_t>(headerSize) > size)
        return false;
    const int32_t width = static_cast<int32_t>(LeU32(data + 18));
    const int32_t rawHeight = static_cast<int32_t>(LeU32(data + 22));
    const int bpp = static_cast<int>(LeU16(data + 28));
    const uint32_t compression = LeU32(data + 30);
    uint32_t colors = LeU32(data + 46);
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    if (!(compression == 0 || (compression == 3 && bpp == 32)))
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return false;
    const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    if (offBits > size || stride * static_cast<size_t>(height) > size - offBits)
        return false;
    pic.width = width;
    pic.height = static_cast<int>(height);
    pic.indexed = bpp <= 8;
    if (pic.indexed) {
        if (colors == 0 || colors > (1u << bpp))
            colors = 1u << bpp;
        const size_t tableAt = 14 + headerSize;
        if (tableAt + colors * 4 > size)
            return false;
        pic.table.assign(256, 0);
        for (uint32_t i = 0; i < colors; i++) {
            const uint8_t* q = data + tableAt + i * 4;
            pic.table[i] = LeU24(q);
        }
        pic.indexes.assign(static_cast<size_t>(width) * pic.height, 0);
    } else {
        pic.pixels.assign(static_cast<size_t>(width) * pic.height, 0);
    }
    for (int y = 0; y < pic.height; y++) {
        const uint8_t* row = data + offBits + stride * (topDown ? y : pic.height - 1 - y);
        for (int x = 0; x < width; x++) {
            const size_t k = static_cast<size_t>(y) * width + x;
            switch (bpp) {
            case 1: pic.indexes[k] = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
            case 4: pic.indexes[k] = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF; break;
            case 8: pic.indexes[k] = row[x]; break;
            case 24: {
                const uint8_t* p = row + 3 * x;
                pic.pixels[k] = LeU24(p);
                break;
            }
            default: {
                const uint8_t* p = row + 4 * x;
                pic.pixels[k] = LeU24(p);
                break;
            }
            }
        }
    }
    return true;
}

// The picture as a bitmap of width x height (0: its own size), scaled by
// nearest pixel: an 8-bit DIB section with the file's colour table for
// indexed pictures, else a 32-bit bitmap.
HBITMAP BitmapOfPicture(const BmpPicture& pic, int width, int height)
{
    const int w = width > 0 ? width : pic.width;
    const int h = height > 0 ? height : pic.height;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = w;
    info.header.biHeight = -h;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(pic.indexed ? 8 : 32);
    if (pic.indexed)
        for (int i = 0; i < 256; i++) {
            uint32_t c = pic.table[i];
            info.colors[i] = RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
        }
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bm)
        return nullptr;
    const size_t stride = ((static_cast<size_t>(w) * info.header.biBitCount + 31) / 32) * 4;
    uint8_t* out = static_cast<uint8_t*>(bits);
    for (int y = 0; y < h; y++) {
        const int sy = static_cast<int>((2 * static_cast<int64_t>(y) + 1) * pic.height / (2 * h));
        for (int x = 0; x < w; x++) {
            const int sx = static_cast<int>((2 * static_cast<int64_t>(x) + 1) * pic.width / (2 * w));
            const size_t k = static_cast<size_t>(sy) * pic.width + sx;
            if (pic.indexed)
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
    BmpPicture pic;
    if (!data || !DecodeBmp(data, size, pic))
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
    return static_cast<HBITMAP>(LoadImage(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

COLORREF GetNearestColor(HDC hdc, COLORREF color)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return CLR_INVALID;
    RasterSurface s = GdiSurfaceOfDc(dc);
    if (s.origin && s.bitsPerPixel == 8 && s.colorCount > 0)
        return GdiColorRefOfRgb(s.colorTable[NearestColorIndex(s.colorTable, s.colorCount, GdiResolveRgb(dc, color))]);
    return GdiColorRefOfRgb(GdiResolveRgb(dc, color));
}

int GdiFlush() { return 1; }
