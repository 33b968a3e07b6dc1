// icofile.cpp - icons and cursors from .ico and .cur files: the directory,
// the entry nearest the wanted size, its PNG or DIB picture (1, 4, 8, 24 or
// 32 bits with the AND mask), scaled to the wanted size.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/lebytes.h"

namespace {

// A DIB picture (BITMAPINFOHEADER, the colour rows then the AND mask, both
// bottom-up) to 0xAARRGGBB pixels.
int DecodeIconDib(const uint8_t* data, size_t size, CursorImage* out)
{
    // Sizes come from the file, so they are bounded before any arithmetic uses them. The header's
    // own length field must cover at least the 40 bytes read here and still lie inside the data.
    if (size < 40 || LeU32(data) < 40 || LeU32(data) > size)
        return 0;
    const int32_t width = (int32_t)LeU32(data + 4), height2 = (int32_t)LeU32(data + 8);
    const int bits = LeU16(data + 14);
    const uint32_t compression = LeU32(data + 16), used = LeU32(data + 32);
    if (width < 1 || width > 1024 || height2 < 2 || height2 > 2048 || compression != 0)
        return 0;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return 0;
    // The stored height counts the colour rows and the mask rows together: 64 means a picture 32
    // high.
    const int height = height2 / 2;
    // A colour count of 0 or one too large falls back to the full palette: at 4 bits, 10 stays 10,
    // while 0 or 300 gives 16.
    const size_t colors = bits <= 8 ? (used && used <= (1u << bits) ? used : 1u << bits) : 0;
    const size_t header = LeU32(data);
    // Rows are padded to 4 bytes: 17 pixels at 24 bits are 408 bits, so 52 bytes, and their mask
    // row takes 4.
    const size_t stride = ((size_t)width * bits + 31) / 32 * 4, maskStride = ((size_t)width + 31) / 32 * 4;
    const size_t pixelsAt = header + 4 * colors, maskAt = pixelsAt + stride * height;
    if (maskAt > size)
        return 0;
    // A missing or shortened mask is tolerated; no pixel is then masked out.
    const bool hasMask = maskAt + maskStride * height <= size;
    out->width = width;
    out->height = height;
    out->argb.assign((size_t)width * height, 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; y++) {
        const uint8_t* row = data + pixelsAt + stride * (height - 1 - y);
        for (int x = 0; x < width; x++) {
            uint32_t p;
            if (bits == 32) {
                p = LeU32(row + 4 * x);
                anyAlpha = anyAlpha || (p >> 24);
            } else if (bits == 24) {
                p = 0xFF000000u | LeU24(row + 3 * x);
            } else {
                const size_t bit = (size_t)x * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12,
                // so it is the low half of byte 1 (shift 0), and x = 2 the high half (shift 4).
                const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past a short palette gives opaque black instead of reading pixel data
                // as a colour.
                const uint8_t* c = index < colors ? data + header + 4 * index : nullptr;
                p = c ? 0xFF000000u | LeU24(c) : 0xFF000000u;
            }
            out->argb[(size_t)y * width + x] = p;
        }
    }
    // Pictures without an alpha channel take their transparency from the
    // AND mask (a set bit is transparent).
    for (int y = 0; y < height; y++) {
        const uint8_t* mask = data + maskAt + maskStride * (height - 1 - y);
        for (int x = 0; x < width; x++) {
            uint32_t& p = out->argb[(size_t)y * width + x];
            if (bits == 32 && anyAlpha)
                continue;
            const bool clear = hasMask && ((mask[x / 8] >> (7 - x % 8)) & 1);
            p = clear ? 0 : (p | 0xFF000000u);
        }
    }
    return 1;
}

}  // namespace

int DecodeIconFile(const uint8_t* data, size_t size, int width, int height, CursorImage* out)
{
    if (!data || size < 6 || LeU16(data) != 0 || (LeU16(data + 2) != 1 && LeU16(data + 2) != 2))
        return 0;
    const bool cursor = LeU16(data + 2) == 2;
    const int count = LeU16(data + 4);
    if (count < 1 || 6 + 16 * (size_t)count > size)
        return 0;
    // The entry nearest the wanted size (0: the largest).
    int best = -1;
    long bestScore = 0;
    for (int i = 0; i < count; i++) {
        const uint8_t* e = data + 6 + 16 * i;
        // A size byte cannot hold 256, so 0 stands for it.
        const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        // Nearness is a negative distance, so the higher score wins in both modes. For a wanted 32
        // x 32, entries of 16 and 48 both score -32, and the earlier one stays.
        const long score = width > 0 && height > 0 ? -(labs(w - width) + labs(h - height)) : (long)w * h;
        if (best < 0 || score > bestScore)
            best = i, bestScore = score;
    }
    const uint8_t* e = data + 6 + 16 * best;
    const uint32_t length = LeU32(e + 8), at = LeU32(e + 12);
    // Testing the offset first keeps size - at from wrapping.
    if (at >= size || length > size - at)
        return 0;
    CursorImage picture;
    // Nothing is written to out until a picture has been decoded, so a failure leaves it as it
    // was.
    if (!DecodePngImage(data + at, length, 1024, &picture) && !DecodeIconDib(data + at, length, &picture))
        return 0;
    if (cursor) {
        // Only a cursor's entry holds a hot spot in these fields. It is clamped into the picture.
        picture.hotX = std::min<int>(LeU16(e + 4), picture.width - 1);
        picture.hotY = std::min<int>(LeU16(e + 6), picture.height - 1);
    }
    const int w = width > 0 ? width : picture.width, h = height > 0 ? height : picture.height;
    out->width = w;
    out->height = h;
    // The hot spot scales with the pixels, rounding down: 15 in a picture 32 wide becomes 22 at
    // 48.
    out->hotX = picture.hotX * w / picture.width;
    out->hotY = picture.hotY * h / picture.height;
    out->argb.resize((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            out->argb[(size_t)y * w + x] = picture.argb[(size_t)((int64_t)y * picture.height / h) * picture.width +
                                                        (size_t)((int64_t)x * picture.width / w)];
    return 1;
}
