// Blits, stretched blits, memory contexts, bitmaps and 8-bit DIB sections.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/gdi.h"

namespace {

// Checks pixel copying between framebuffers, memory contexts, bitmaps and device-independent
// bitmaps by comparing single pixels with values worked out by hand. A Canvas joins a framebuffer
// to a drawing context: tests prepare pixels directly or through the context, blit, and read the
// result back from the framebuffer. DibInfo and MakeBmp build the headers, colour tables and rows
// that the bitmap calls take as input. Two conventions run through the file: framebuffer pixels
// are 0x00RRGGBB, and a positive bitmap height means that the bottom row comes first in memory. A
// bitmap has to leave its context before it can be deleted.
struct Canvas {
    Framebuffer fb;
    HDC dc = nullptr;
    // The context is made from the address of fb and deleted by the destructor, so a Canvas must
    // stay in place and not be copied.
    Canvas(int w, int h, uint32_t fill = 0)
    {
        ResizeFramebuffer(fb, w, h);
        std::fill(fb.pixels.begin(), fb.pixels.end(), fill);
        dc = CreateFramebufferDC(&fb);
    }
    ~Canvas() { DeleteDC(dc); }
    // There is no bounds check: x and y must lie inside the picture.
    uint32_t at(int x, int y) const { return fb.pixels[static_cast<size_t>(y) * fb.width + x]; }
    void set(int x, int y, uint32_t v) { fb.pixels[static_cast<size_t>(y) * fb.width + x] = v; }
};

// An 8-bit DIB header with a 256-entry colour table.
struct DibInfo {
    // The colour table must follow the header directly, with no field between them, because info()
    // passes the whole struct off as a BITMAPINFO.
    BITMAPINFOHEADER header{};
    RGBQUAD colors[256]{};
    DibInfo(int w, int h)
    {
        header.biSize = sizeof header;
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 8;
        header.biCompression = BI_RGB;
        // Green runs against blue, so each index has its own colour and swapped channels would
        // show.
        for (int i = 0; i < 256; i++)
            colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 0, 0};
    }
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(this); }
};

TEST(RasterBlit, CopyAndInvertBetweenMemoryAndFramebuffer)
{
    Canvas screen(10, 8, 0x102030);
    HDC mem = CreateCompatibleDC(screen.dc);
    HBITMAP bm = CreateCompatibleBitmap(screen.dc, 4, 3);
    HGDIOBJ old = SelectObject(mem, bm);
    ASSERT_NE(old, nullptr);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++)
            SetPixel(mem, x, y, RGB(x * 10, y * 20, 5));
    ASSERT_EQ(BitBlt(screen.dc, 5, 4, 4, 3, mem, 0, 0, SRCCOPY), 1);
    EXPECT_EQ(screen.at(5, 4), 0x000005u);
    // Source pixel (3, 2) is RGB(30, 40, 5) and lands at (5 + 3, 4 + 2).
    EXPECT_EQ(screen.at(8, 6), 0x1E2805u);
    // The columns on both sides of the copied block, 4 and 9, keep the fill colour.
    EXPECT_EQ(screen.at(4, 4), 0x102030u);
    EXPECT_EQ(screen.at(9, 4), 0x102030u);

    const std::vector<uint32_t> before = screen.fb.pixels;
    // With the target at x = -2, source columns 0 and 1 fall off, so screen column 0 meets source
    // column 2, whose first pixel is RGB(20, 0, 5). The third row falls below the picture as well.
    BitBlt(screen.dc, -2, 6, 4, 3, mem, 0, 0, SRCINVERT);  // partly off the edge
    EXPECT_EQ(screen.at(0, 6), 0x102030u ^ 0x140005u);
    BitBlt(screen.dc, -2, 6, 4, 3, mem, 0, 0, SRCINVERT);
    EXPECT_EQ(screen.fb.pixels, before);

    // A bitmap is drawn by one memory context at a time.
    HDC other = CreateCompatibleDC(screen.dc);
    EXPECT_EQ(SelectObject(other, bm), nullptr);
    DeleteDC(other);
    // Deleting is refused while the bitmap is selected; once the old one is back in the context it
    // succeeds.
    EXPECT_EQ(DeleteObject(bm), 0);
    SelectObject(mem, old);
    EXPECT_EQ(DeleteObject(bm), 1);
    DeleteDC(mem);
}

TEST(RasterBlit, BlitOntoItselfScrollsLikeAMove)
{
    Canvas cv(6, 1);
    for (int x = 0; x < 6; x++)
        cv.set(x, 0, x + 1);
    // Source and target overlap. A plain loop from left to right would read pixels it had just
    // written and spread the 1 over the whole row.
    BitBlt(cv.dc, 1, 0, 5, 1, cv.dc, 0, 0, SRCCOPY);
    const uint32_t expected[] = {1, 1, 2, 3, 4, 5};
    for (int x = 0; x < 6; x++)
        EXPECT_EQ(cv.at(x, 0), expected[x]) << x;
    // Downwards and upwards within one picture.
    Canvas col(1, 6);
    for (int y = 0; y < 6; y++)
        col.set(0, y, y + 1);
    // Rows 0 to 3 move to rows 2 to 5. Copying from the top down would end in 1, 2, 1, 2 instead
    // of 1, 2, 3, 4.
    BitBlt(col.dc, 0, 2, 1, 4, col.dc, 0, 0, SRCCOPY);
    const uint32_t down[] = {1, 2, 1, 2, 3, 4};
    for (int y = 0; y < 6; y++)
        EXPECT_EQ(col.at(0, y), down[y]) << y;
    // The opposite direction needs the opposite order: copying from the bottom up would overwrite
    // rows 2 and 3 before they are read.
    BitBlt(col.dc, 0, 0, 1, 4, col.dc, 0, 2, SRCCOPY);
    const uint32_t up[] = {1, 2, 3, 4, 3, 4};
    for (int y = 0; y < 6; y++)
        EXPECT_EQ(col.at(0, y), up[y]) << y;
}

TEST(RasterBlit, StretchScalesByNearestPixelAndMirrors)
{
    Canvas src(2, 2), dst(4, 4, 0xFFFFFF);
    src.set(0, 0, 1);
    src.set(1, 0, 2);
    src.set(0, 1, 3);
    src.set(1, 1, 4);
    // The expected values fit taking the source pixel under the centre of each target pixel:
    // target column 1 has its centre at 1.5 * 2 / 4 = 0.75, in column 0, and target column 2 at
    // 1.25, in column 1.
    StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
    const uint32_t doubled[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(dst.at(x, y), doubled[y][x]) << x << "," << y;
    // A negative source width mirrors left to right.
    Canvas mirrored(2, 2);
    // The source starts at 2, one past the right edge, and runs leftwards, so column 1 is read
    // first and column 0 second.
    StretchBlt(mirrored.dc, 0, 0, 2, 2, src.dc, 2, 0, -2, 2, SRCCOPY);
    EXPECT_EQ(mirrored.at(0, 0), 2u);
    EXPECT_EQ(mirrored.at(1, 0), 1u);
    EXPECT_EQ(mirrored.at(0, 1), 4u);
    // Shrinking takes every other pixel.
    Canvas wide(8, 1), half(4, 1);
    for (int x = 0; x < 8; x++)
        wide.set(x, 0, 10 + x);
    StretchBlt(half.dc, 0, 0, 4, 1, wide.dc, 0, 0, 8, 1, SRCCOPY);
    // Target pixel 0 has its centre at 0.5 * 8 / 4 = 1, which picks source pixel 1 with value 11;
    // target pixel 3 picks source pixel 7.
    EXPECT_EQ(half.at(0, 0), 11u);
    EXPECT_EQ(half.at(3, 0), 17u);
}

TEST(RasterDib, EightBitSectionKeepsTheCallersLayoutAndColourTable)
{
    DibInfo info(3, 2);  // bottom-up: the first row in memory is the bottom row
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, info.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    uint8_t* rows = static_cast<uint8_t*>(bits);
    // Rows are padded to 4 bytes.
    const uint8_t bottom[3] = {10, 20, 30}, top[3] = {40, 50, 60};
    std::memcpy(rows, bottom, 3);
    // Three bytes of pixels are padded to four, so the second row in memory, the top one on
    // screen, starts at byte 4.
    std::memcpy(rows + 4, top, 3);
    BITMAP bm;
    ASSERT_EQ(GetObject(section, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidthBytes, 4);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    // The section draws from the very memory handed out at creation, so writes through rows need
    // no further call.
    EXPECT_EQ(bm.bmBits, bits);

    Canvas screen(3, 2);
    HDC mem = CreateCompatibleDC(screen.dc);
    SelectObject(mem, section);
    BitBlt(screen.dc, 0, 0, 3, 2, mem, 0, 0, SRCCOPY);
    // Index i shows as red 0, green 255 - i, blue i (RGBQUAD is blue first).
    EXPECT_EQ(screen.at(0, 0), static_cast<uint32_t>(((255 - 40) << 8) | 40));
    EXPECT_EQ(screen.at(2, 1), static_cast<uint32_t>(((255 - 30) << 8) | 30));

    // Drawing into the section picks table entries.
    SetPixel(mem, 1, 0, RGB(0, 255 - 77, 77));
    // The colour matches table entry 77 exactly. Row 0 on screen is the second row in memory,
    // hence the offset 4.
    EXPECT_EQ(rows[4 + 1], 77);
    // A new colour table changes what the same indexes show.
    RGBQUAD grey[256];
    for (int i = 0; i < 256; i++)
        grey[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    EXPECT_EQ(SetDIBColorTable(mem, 0, 256, grey), 256u);
    BitBlt(screen.dc, 0, 0, 3, 2, mem, 0, 0, SRCCOPY);
    // The stored index is still 10; only its meaning has changed, from the first table to grey
    // 0x0A0A0A.
    EXPECT_EQ(screen.at(0, 1), 0x0A0A0Au);
    // Exclusive-or between two 8-bit pictures with one table works on indexes.
    void* bits2 = nullptr;
    HBITMAP second = CreateDIBSection(nullptr, info.info(), DIB_RGB_COLORS, &bits2, nullptr, 0);
    HDC mem2 = CreateCompatibleDC(screen.dc);
    SelectObject(mem2, second);
    // The second section was created with the table from info, so it needs the grey one too before
    // the tables match.
    SetDIBColorTable(mem2, 0, 256, grey);
    // Eight bytes are two rows of four, padding included.
    std::memset(bits2, 0x0F, 8);
    BitBlt(mem, 0, 0, 3, 2, mem2, 0, 0, SRCINVERT);
    EXPECT_EQ(rows[0], 10 ^ 0x0F);
    // The contexts go first: their sections are still selected in them, and a selected bitmap
    // cannot be deleted.
    DeleteDC(mem);
    DeleteDC(mem2);
    EXPECT_EQ(DeleteObject(section), 1);
    EXPECT_EQ(DeleteObject(second), 1);
}

TEST(RasterDib, StretchDIBitsAndGetDIBitsAgree)
{
    DibInfo info(2, 2);
    const uint8_t bits[8] = {1, 2, 0, 0, 3, 4, 0, 0};  // bottom row 1 2, top row 3 4
    Canvas screen(4, 2);
    EXPECT_EQ(StretchDIBits(screen.dc, 0, 0, 4, 2, 0, 0, 2, 2, bits, info.info(), DIB_RGB_COLORS, SRCCOPY), 2);
    // The top row on screen comes from the second row in memory, so its first index is 3. Each
    // index covers two columns, which puts index 2 of the bottom row at column 3.
    EXPECT_EQ(screen.at(0, 0), static_cast<uint32_t>(((255 - 3) << 8) | 3));
    EXPECT_EQ(screen.at(3, 1), static_cast<uint32_t>(((255 - 2) << 8) | 2));

    HDC mem = CreateCompatibleDC(screen.dc);
    HBITMAP bm = CreateCompatibleBitmap(screen.dc, 4, 2);
    HGDIOBJ old = SelectObject(mem, bm);
    BitBlt(mem, 0, 0, 4, 2, screen.dc, 0, 0, SRCCOPY);
    // GetDIBits expects a bitmap that is not selected in a context, so it is taken out first.
    SelectObject(mem, old);
    // The width is left at 0 and filled in by the call, as the check for 4 below shows.
    BITMAPINFO out{};
    out.bmiHeader.biSize = sizeof out.bmiHeader;
    out.bmiHeader.biBitCount = 32;
    out.bmiHeader.biHeight = 2;  // bottom-up
    uint32_t pixels[8] = {};
    EXPECT_EQ(GetDIBits(screen.dc, bm, 0, 2, pixels, &out, DIB_RGB_COLORS), 2);
    EXPECT_EQ(out.bmiHeader.biWidth, 4);
    EXPECT_EQ(pixels[0], screen.at(0, 1));  // first row in memory is the bottom one
    EXPECT_EQ(pixels[4], screen.at(0, 0));
    DeleteObject(bm);
    DeleteDC(mem);
}

TEST(RasterDib, RefusesFormatsItCannotKeep)
{
    DibInfo info(4, 4);
    // Starts as a non-null pointer so that the reset to null on failure can be seen.
    void* bits = reinterpret_cast<void*>(1);
    info.header.biBitCount = 4;
    EXPECT_EQ(CreateDIBSection(nullptr, info.info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    // The depth is made valid again so that the zero width alone causes the refusal.
    info.header.biBitCount = 8;
    info.header.biWidth = 0;
    EXPECT_EQ(CreateDIBSection(nullptr, info.info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

}  // namespace

namespace {

// A .bmp file drawn in the test: 3 x 2 pixels of bpp bits, rows bottom-up.
std::vector<uint8_t> MakeBmp(int bpp, const std::vector<uint32_t>& table,
                             const std::vector<std::vector<uint8_t>>& rowsFromBottom)
{
    const int width = 3, height = 2;
    // Rows are rounded up to whole 32-bit units. For three pixels that gives 4 bytes at 8 bits, 8
    // bytes at 16 bits and 12 bytes at 24 bits.
    const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    const size_t tableBytes = table.size() * 4;
    // The file header takes 14 bytes and the info header 40, so with three table entries the
    // pixels start at byte 66.
    const size_t offBits = 14 + 40 + tableBytes;
    // The zero fill supplies the row padding and the header fields not set below, among them
    // compression 0, which means uncompressed.
    std::vector<uint8_t> f(offBits + stride * height, 0);
    // Writes the lowest byte first, as the format demands, whatever the byte order of the machine.
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; i++)
            f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put(2, static_cast<uint32_t>(f.size()), 4);
    put(10, static_cast<uint32_t>(offBits), 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, static_cast<uint32_t>(bpp), 2);
    // The number of colours used: without it an 8-bit file would be taken to have a full table of
    // 256 entries.
    put(46, static_cast<uint32_t>(table.size()), 4);
    for (size_t i = 0; i < table.size(); i++)
        put(54 + 4 * i, table[i], 4);  // 0x00RRGGBB is B, G, R, 0 in the file
    // Needs two rows, neither longer than the stride; a shorter one leaves its padding at zero.
    for (int r = 0; r < height; r++)
        std::copy(rowsFromBottom[r].begin(), rowsFromBottom[r].end(), f.begin() + offBits + stride * r);
    return f;
}

TEST(RasterBmp, FilesBecomeBitmapsWithTheirColoursAndRowOrder)
{
    // 8 bits: indexes 0 1 2 on the bottom row, 2 2 0 on the top one.
    std::vector<uint8_t> indexed = MakeBmp(8, {0x000000, 0xFF0000, 0x00FF00}, {{0, 1, 2}, {2, 2, 0}});
    // Zero for both sizes keeps the size in the file.
    HBITMAP bm = BitmapFromBmpData(indexed.data(), indexed.size(), 0, 0);
    ASSERT_NE(bm, nullptr);
    BITMAP info;
    GetObject(bm, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 8);
    EXPECT_EQ(info.bmWidth, 3);
    Canvas screen(3, 2);
    HDC mem = CreateCompatibleDC(screen.dc);
    HGDIOBJ old = SelectObject(mem, bm);
    BitBlt(screen.dc, 0, 0, 3, 2, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(screen.at(0, 0), 0x00FF00u);
    EXPECT_EQ(screen.at(2, 0), 0x000000u);
    // The bottom row is 0 1 2, so its middle pixel shows entry 1, red.
    EXPECT_EQ(screen.at(1, 1), 0xFF0000u);
    SelectObject(mem, old);
    DeleteObject(bm);

    // 24 bits, scaled to twice the size on load.
    std::vector<uint8_t> rgb = MakeBmp(24, {}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}});
    bm = BitmapFromBmpData(rgb.data(), rgb.size(), 6, 4);
    ASSERT_NE(bm, nullptr);
    GetObject(bm, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 6);
    EXPECT_EQ(info.bmBitsPixel, 32);
    SelectObject(mem, bm);
    EXPECT_EQ(GetPixel(mem, 0, 3), RGB(3, 2, 1));  // bottom-left pixel B=1 G=2 R=3
    EXPECT_EQ(GetPixel(mem, 5, 0), RGB(1, 2, 3));  // top-right pixel B=3 G=2 R=1
    SelectObject(mem, old);
    DeleteObject(bm);

    // 16 bits, 5 a channel: white, red, blue on the bottom row.
    std::vector<uint8_t> five = MakeBmp(16, {}, {{0xFF, 0x7F, 0x00, 0x7C, 0x1F, 0x00}, {0, 0, 0, 0, 0, 0}});
    // The pixels are 0x7FFF, 0x7C00 and 0x001F, low byte first. A full channel of five bits must
    // widen to 255, not merely shift to 248.
    bm = BitmapFromBmpData(five.data(), five.size(), 0, 0);
    ASSERT_NE(bm, nullptr);
    SelectObject(mem, bm);
    EXPECT_EQ(GetPixel(mem, 0, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mem, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(mem, 2, 1), RGB(0, 0, 255));
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);

    // Not a picture, or cut short: no bitmap.
    EXPECT_EQ(BitmapFromBmpData(indexed.data(), 40, 0, 0), nullptr);
    indexed[0] = 'X';
    EXPECT_EQ(BitmapFromBmpData(indexed.data(), indexed.size(), 0, 0), nullptr);
    EXPECT_EQ(LoadImage(nullptr, "/nonexistent/file.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

}  // namespace
