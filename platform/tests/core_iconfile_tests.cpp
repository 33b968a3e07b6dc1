// Icons and cursors read from .ico and .cur files (LoadImage): DIB pictures
// of several depths with their AND mask, the entry nearest the wanted size,
// the hot spot, 18 x 18 drawing, and damaged files refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace {

void Put16(std::vector<uint8_t>& b, unsigned v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// One DIB entry of side n: the left half red, the right half blue, the
// top-left quarter transparent (by the AND mask, or by alpha at 32 bits).
std::vector<uint8_t> IconDib(int n, int bits)
{
    std::vector<uint8_t> d;
    Put32(d, 40);
    Put32(d, n);
    Put32(d, 2 * n);
    Put16(d, 1);
    Put16(d, bits);
    for (int i = 0; i < 6; i++)
        Put32(d, 0);
    if (bits <= 8)
        for (unsigned i = 0; i < (1u << bits); i++)
            Put32(d, i == 1 ? 0xFF0000u : i == 2 ? 0x0000FFu : 0);
    const size_t stride = ((size_t)n * bits + 31) / 32 * 4, maskStride = ((size_t)n + 31) / 32 * 4;
    for (int row = n - 1; row >= 0; row--) {  // bottom-up
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < n; x++) {
            const bool red = x < n / 2, clear = x < n / 2 && row < n / 2;
            if (bits == 4)
                line[x / 2] |= (uint8_t)((red ? 1 : 2) << (x % 2 ? 0 : 4));
            else if (bits == 8)
                line[x] = red ? 1 : 2;
            else if (bits == 24)
                line[3 * x + (red ? 2 : 0)] = 0xFF;
            else
                line[4 * x + (red ? 2 : 0)] = 0xFF, line[4 * x + 3] = clear ? 0 : 0xFF;
        }
        d.insert(d.end(), line.begin(), line.end());
    }
    for (int row = n - 1; row >= 0; row--) {
        std::vector<uint8_t> mask(maskStride, 0);
        for (int x = 0; x < n / 2 && row < n / 2; x++)
            mask[x / 8] |= (uint8_t)(0x80 >> (x % 8));
        d.insert(d.end(), mask.begin(), mask.end());
    }
    return d;
}

// An .ico (type 1) or .cur (type 2) file of the given entries.
std::vector<uint8_t> IconFile(int type, const std::vector<std::pair<int, std::vector<uint8_t>>>& entries)
{
    std::vector<uint8_t> f;
    Put16(f, 0);
    Put16(f, type);
    Put16(f, (unsigned)entries.size());
    uint32_t at = 6 + 16 * (uint32_t)entries.size();
    for (const auto& [side, dib] : entries) {
        f.insert(f.end(), {(uint8_t)side, (uint8_t)side, 0, 0});
        Put16(f, type == 2 ? (unsigned)side / 4 : 1);  // hot spot x or planes
        Put16(f, type == 2 ? (unsigned)side / 2 : 32);
        Put32(f, (uint32_t)dib.size());
        Put32(f, at);
        at += (uint32_t)dib.size();
    }
    for (const auto& entry : entries)
        f.insert(f.end(), entry.second.begin(), entry.second.end());
    return f;
}

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string path = testing::TempDir() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

TEST(IconFiles, DrawnEighteenSquareWithTheirMask)
{
    struct Case {
        const char* file;
        int type, bits;
    };
    for (const Case& c : {Case{"a.ico", 1, 4}, Case{"b.ico", 1, 8}, Case{"c.cur", 2, 24}, Case{"d.cur", 2, 32}}) {
        SCOPED_TRACE(c.file);
        // A 16 and a 32 square entry: the 16 one is nearest 18 x 18.
        std::vector<uint8_t> small = IconDib(16, c.bits), big = IconDib(32, c.bits);
        std::string path = WriteFile(c.file, IconFile(c.type, {{32, big}, {16, small}}));
        HANDLE image = LoadImage(nullptr, path.c_str(), (UINT)c.type, 18, 18, LR_LOADFROMFILE);
        ASSERT_NE(image, nullptr);
        CursorImage picture;
        ASSERT_TRUE(GetCursorImage((HCURSOR)image, &picture));
        EXPECT_EQ(picture.width, 18);
        EXPECT_EQ(picture.height, 18);
        if (c.type == 2) {
            EXPECT_EQ(picture.hotX, 4 * 18 / 16);
            EXPECT_EQ(picture.hotY, 8 * 18 / 16);
        }
        Framebuffer fb;
        ResizeFramebuffer(fb, 20, 20);
        std::fill(fb.pixels.begin(), fb.pixels.end(), 0x00FF00u);
        HDC dc = CreateFramebufferDC(&fb);
        ASSERT_TRUE(DrawIconEx(dc, 1, 1, (HICON)image, 18, 18, 0, nullptr, DI_NORMAL));
        DeleteDC(dc);
        auto at = [&](int x, int y) { return fb.pixels[(size_t)y * 20 + x] & 0xFFFFFF; };
        EXPECT_EQ(at(2, 2), 0x00FF00u);    // transparent corner
        EXPECT_EQ(at(2, 17), 0xFF0000u);   // red, bottom-left
        EXPECT_EQ(at(17, 2), 0x0000FFu);   // blue, top-right
        EXPECT_EQ(at(19, 19), 0x00FF00u);  // outside the 18 x 18 square
        EXPECT_TRUE(DestroyIcon((HICON)image));
        EXPECT_FALSE(DestroyIcon((HICON)image));
        EXPECT_FALSE(GetCursorImage((HCURSOR)image, &picture));
    }
}

TEST(IconFiles, DamagedFilesGiveNoImage)
{
    std::vector<uint8_t> good = IconFile(1, {{16, IconDib(16, 8)}});
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({});
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 20));  // directory cut short
    bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 300));   // picture cut short
    std::vector<uint8_t> huge = good;
    huge[6 + 8] = 0xFF, huge[6 + 9] = 0xFF, huge[6 + 10] = 0xFF, huge[6 + 11] = 0x7F;  // length past the end
    bad.push_back(huge);
    std::vector<uint8_t> wide = good;
    wide[22 + 4] = 0xFF, wide[22 + 5] = 0xFF, wide[22 + 6] = 0xFF, wide[22 + 7] = 0x7F;  // a DIB 2 billion wide
    bad.push_back(wide);
    std::vector<uint8_t> bmp = good;
    bmp[2] = 7;  // neither icon nor cursor
    bad.push_back(bmp);
    for (size_t i = 0; i < bad.size(); i++) {
        std::string path = WriteFile("bad.ico", bad[i]);
        EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_ICON, 18, 18, LR_LOADFROMFILE), nullptr) << i;
    }
    EXPECT_EQ(LoadImage(nullptr, "/nonexistent/x.ico", IMAGE_ICON, 18, 18, LR_LOADFROMFILE), nullptr);
    // A bitmap file asked for as an icon is no icon.
    EXPECT_EQ(LoadImage(nullptr, WriteFile("x.cur", {'B', 'M', 0, 0}).c_str(), IMAGE_CURSOR, 18, 18, LR_LOADFROMFILE),
              nullptr);
}

}  // namespace
