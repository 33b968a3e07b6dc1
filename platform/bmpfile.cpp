/*
 * Turns the bytes of a .bmp file into a top-down picture of either palette indexes with their
 * colour table, or plain RGB pixels. The decoder first checks the headers and tests that the
 * colour table and pixel rows lie inside the data, and only then allocates and reads samples row
 * by row. That order matters, since the sample reader has no bounds checks of its own.
 */
#include "platform/bmpfile.h"

#include <algorithm>
#include <cstdlib>

#include "platform/lebytes.h"

namespace {

constexpr uint32_t BI_RGB_PLAIN = 0, BI_BITFIELDS_MASKS = 3;

// The pixel x of a row: an index (1, 4, 8 bits) or 0x00RRGGBB.
uint32_t BmpSample(const uint8_t* row, int x, int bpp)
{
    switch (bpp) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    case 8: return row[x];
    case 16: {
        const uint16_t v = LeU16(row + 2 * x);  // 5-5-5
        const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Scales 0..31 to 0..255 rounding down, so 31 gives 255 and 16 gives 131.
        return (r * 255 / 31) << 16 | (g * 255 / 31) << 8 | (b * 255 / 31);
    }
    default: return LeU24(row + (bpp / 8) * x);
    }
}

}  // namespace

const char* BmpHeaderName(uint32_t headerSize)
{
    switch (headerSize) {
    case 12: return "BITMAPCOREHEADER";
    case 40: return "BITMAPINFOHEADER";
    case 52: return "BITMAPV2INFOHEADER";
    case 56: return "BITMAPV3INFOHEADER";
    case 64: return "OS/2 BITMAPINFOHEADER2";
    case 108: return "BITMAPV4HEADER";
    case 124: return "BITMAPV5HEADER";
    }
    return "information header";
}

BmpFault DecodeBmp(const uint8_t* data, size_t size, int maxSide, BmpPicture* pic)
{
    *pic = BmpPicture{};
    // Covers the header fields read below, the last of which ends at byte 50.
    if (!data || size < 14 + 40)
        return BMP_BAD_SIZE;
    if (data[0] != 'B' || data[1] != 'M')
        return BMP_NOT_BMP;
    const uint8_t* info = data + 14;
    const uint32_t headerSize = LeU32(info);
    const int bpp = LeU16(info + 14);
    const uint32_t compression = LeU32(info + 16);
    if (compression != BI_RGB_PLAIN && !(compression == BI_BITFIELDS_MASKS && bpp == 32))
        return BMP_COMPRESSED;
    if (headerSize < 40)
        return BMP_NOT_BMP;
    pic->bitsPerPixel = bpp;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return BMP_BAD_DEPTH;
    const int32_t width = LeI32(info + 4), rawHeight = LeI32(info + 8);
    const bool bottomUp = rawHeight > 0;
    // INT32_MIN has no positive 32-bit counterpart; as 0 it fails the size test below.
    const int64_t height = rawHeight == INT32_MIN ? 0 : std::abs((int64_t)rawHeight);
    int64_t colours = bpp <= 8 ? std::min<uint32_t>(LeU32(info + 32), 1u << 16) : 0;
    // A count of 0 means a full table: 16 entries at 4 bits.
    if (bpp <= 8 && colours == 0)
        colours = 1 << bpp;
    const uint32_t pixelOffset = LeU32(data + 10);
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, stored in 12 bytes.
    const int64_t rowBytes = ((int64_t)width * bpp + 31) / 32 * 4;
    // Every size the file gives must fit in the file itself.
    const int64_t tableAt = 14 + (int64_t)headerSize;
    if (width < 1 || height < 1 || width > maxSide || height > maxSide || colours > 256 ||
        tableAt + 4 * colours > (int64_t)size || (int64_t)pixelOffset + rowBytes * height > (int64_t)size)
        return BMP_BAD_SIZE;
    pic->width = width;
    pic->height = (int)height;
    pic->colours = (int)colours;
    // Full length even for a short table, so any 8-bit index can be looked up.
    pic->table.assign(256, 0);
    for (int i = 0; i < colours; i++)
        pic->table[(size_t)i] = LeU24(data + tableAt + 4 * i);
    const size_t count = (size_t)width * (size_t)height;
    if (bpp <= 8)
        pic->indexes.resize(count);
    else
        pic->pixels.resize(count);
    for (int y = 0; y < pic->height; y++) {
        const uint8_t* row = data + pixelOffset + rowBytes * (bottomUp ? pic->height - 1 - y : y);
        for (int x = 0; x < width; x++) {
            const size_t k = (size_t)y * width + x;
            const uint32_t v = BmpSample(row, x, bpp);
            if (bpp <= 8)
                pic->indexes[k] = (uint8_t)v;
            else
                pic->pixels[k] = v;
        }
    }
    return BMP_OK;
}
