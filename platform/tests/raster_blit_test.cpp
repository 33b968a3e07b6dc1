// Blits, stretched blits, memory contexts, bitmaps and 8-bit DIB sections.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/gdi.h"

namespace {

struct Canvas {
    Framebuffer fb;
    HDC dc = nullptr;
    Canvas(int w, int h, uint32_t fill = 0)
    {
        ResizeFramebuffer(fb, w, h);
        std::fill(fb.pixels.begin(), fb.pixels.end(), fill);
        dc = CreateFramebufferDC(&fb);
    }
    ~Canvas() { DeleteDC(dc); }
    uint32_t at(int x, int y) const { return fb.pixels[static_cast<size_t>(y) * fb.width + x]; }
    void set(int x, int y, uint32_t v) { fb.pixels[static_cast<size_t>(y) * fb.width + x] = v; }
};

// An 8-bit DIB header with a 256-entry colour table.
struct DibInfo {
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
    EXPECT_EQ(screen.at(8, 6), 0x1E2805u);
    EXPECT_EQ(screen.at(4, 4), 0x102030u);
    EXPECT_EQ(screen.at(9, 4), 0x102030u);

    const std::vector<uint32_t> before = screen.fb.pixels;
    BitBlt(screen.dc, -2, 6, 4, 3, mem, 0, 0, SRCINVERT);  // partly off the edge
    EXPECT_EQ(screen.at(0, 6), 0x102030u ^ 0x140005u);
    BitBlt(screen.dc, -2, 6, 4, 3, mem, 0, 0, SRCINVERT);
    EXPECT_EQ(screen.fb.pixels, before);

    // A bitmap is drawn by one memory context at a time.
    HDC other = CreateCompatibleDC(screen.dc);
    EXPECT_EQ(SelectObject(other, bm), nullptr);
    DeleteDC(other);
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
    BitBlt(cv.dc, 1, 0, 5, 1, cv.dc, 0, 0, SRCCOPY);
    const uint32_t expected[] = {1, 1, 2, 3, 4, 5};
    for (int x = 0; x < 6; x++)
        EXPECT_EQ(cv.at(x, 0), expected[x]) << x;
}

TEST(RasterBlit, StretchScalesByNearestPixelAndMirrors)
{
    Canvas src(2, 2), dst(4, 4, 0xFFFFFF);
    src.set(0, 0, 1);
    src.set(1, 0, 2);
    src.set(0, 1, 3);
    src.set(1, 1, 4);
    StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
    const uint32_t doubled[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(dst.at(x, y), doubled[y][x]) << x << "," << y;
    // A negative source width mirrors left to right.
    Canvas mirrored(2, 2);
    StretchBlt(mirrored.dc, 0, 0, 2, 2, src.dc, 2, 0, -2, 2, SRCCOPY);
    EXPECT_EQ(mirrored.at(0, 0), 2u);
    EXPECT_EQ(mirrored.at(1, 0), 1u);
    EXPECT_EQ(mirrored.at(0, 1), 4u);
    // Shrinking takes every other pixel.
    Canvas wide(8, 1), half(4, 1);
    for (int x = 0; x < 8; x++)
        wide.set(x, 0, 10 + x);
    StretchBlt(half.dc, 0, 0, 4, 1, wide.dc, 0, 0, 8, 1, SRCCOPY);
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
    std::memcpy(rows + 4, top, 3);
    BITMAP bm;
    ASSERT_EQ(GetObject(section, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidthBytes, 4);
    EXPECT_EQ(bm.bmBitsPixel, 8);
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
    EXPECT_EQ(rows[4 + 1], 77);
    // A new colour table changes what the same indexes show.
    RGBQUAD grey[256];
    for (int i = 0; i < 256; i++)
        grey[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    EXPECT_EQ(SetDIBColorTable(mem, 0, 256, grey), 256u);
    BitBlt(screen.dc, 0, 0, 3, 2, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(screen.at(0, 1), 0x0A0A0Au);
    // Exclusive-or between two 8-bit pictures with one table works on indexes.
    void* bits2 = nullptr;
    HBITMAP second = CreateDIBSection(nullptr, info.info(), DIB_RGB_COLORS, &bits2, nullptr, 0);
    HDC mem2 = CreateCompatibleDC(screen.dc);
    SelectObject(mem2, second);
    SetDIBColorTable(mem2, 0, 256, grey);
    std::memset(bits2, 0x0F, 8);
    BitBlt(mem, 0, 0, 3, 2, mem2, 0, 0, SRCINVERT);
    EXPECT_EQ(rows[0], 10 ^ 0x0F);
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
    EXPECT_EQ(StretchDIBits(screen.dc, 0, 0, 4, 2, 0, 0, 2, 2, bits, info.info(), DIB_RGB_COLORS,
                            SRCCOPY),
              2);
    EXPECT_EQ(screen.at(0, 0), static_cast<uint32_t>(((255 - 3) << 8) | 3));
    EXPECT_EQ(screen.at(3, 1), static_cast<uint32_t>(((255 - 2) << 8) | 2));

    HDC mem = CreateCompatibleDC(screen.dc);
    HBITMAP bm = CreateCompatibleBitmap(screen.dc, 4, 2);
    HGDIOBJ old = SelectObject(mem, bm);
    BitBlt(mem, 0, 0, 4, 2, screen.dc, 0, 0, SRCCOPY);
    SelectObject(mem, old);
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
    void* bits = reinterpret_cast<void*>(1);
    info.header.biBitCount = 4;
    EXPECT_EQ(CreateDIBSection(nullptr, info.info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    info.header.biBitCount = 8;
    info.header.biWidth = 0;
    EXPECT_EQ(CreateDIBSection(nullptr, info.info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

}  // namespace
