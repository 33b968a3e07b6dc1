// Picture files written by the tests: BMP of every depth in both row
// orders, PCX with its run-length bytes, PNG lumps of every colour type,
// and files whose sizes lie.
#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/messages.h"
#include "core/fileio.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/wad.h"
#include "testsupport/filefaults.h"
#include "testsupport/picturefixture.h"
#include "pictures/colormatch.h"
#include "pictures/picboxes.h"
#include "pictures/picfiles.h"
#include "pictures/picpng.h"
#include "pictures/piclumps.h"
#include "platform/headless.h"
#include "common/controlsettings.h"
#include "common/gdires.h"

namespace {

class PictureFiles : public ::testing::Test {
protected:
    std::string dir;
    // The 256 colours as RGB triples, against which the tests work out the indexes they expect.
    std::vector<uint8_t> palette;
    void SetUp() override
    {
        ResetPicturesForTest();
        ASSERT_TRUE(OpenGameFile(kFreedoom2));
        SetUpPictureDisplay();
        // Copied only after SetUpPictureDisplay, which hands gWorkPalette to BuildLogicalPalette.
        palette.assign(gWorkPalette, gWorkPalette + 768);
        dir = MakeTempDir();
    }
    void TearDown() override
    {
        FreeLoadedImage();
        CloseWads('A', 1, 0);
    }
    // The first palette index of exactly that colour.
    int IndexOf(int r, int g, int b)
    {
        // The game palette may hold a colour twice, and the lowest index wins. Returns -1 when no
        // entry matches exactly; a caller that casts the result to a byte would see that as 255.
        for (int i = 0; i < 256; i++)
            if (palette[3 * i] == r && palette[3 * i + 1] == g && palette[3 * i + 2] == b)
                return i;
        return -1;
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // An existing file of that name is replaced, which the loops rely on when they reuse one
        // name. The stream is closed before the path is returned.
        std::string path = dir + name;
        std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
        return path;
    }
    // The loaded picture's indexes, rows from the top.
    static std::vector<uint8_t> Loaded(int w, int h)
    {
        // Reads the global left by the last load, so call it only after a load that succeeded,
        // with that picture's size. The padding at the end of each stride is dropped, which lets
        // the result be compared with a plain list of w * h indexes.
        std::vector<uint8_t> out;
        for (int y = 0; y < h; y++)
            out.insert(out.end(), gLoadedImageBits + (size_t)y * DibStride(w),
                       gLoadedImageBits + (size_t)y * DibStride(w) + w);
        return out;
    }
};

// A BMP of the given depth: a 3 x 2 picture whose pixel (x, y) is colour
// number x + 3y of `colours` (RGB triples).
std::vector<uint8_t> Bmp(int bpp, bool topDown, const std::vector<int>& colours)
{
    // The size is fixed, so colours must hold at least six triples (18 numbers): pixel (2, 1)
    // reads number 2 + 3 * 1 = 5.
    const int w = 3, h = 2;
    const int tableColours = bpp <= 8 ? 1 << bpp : 0;
    // BMP rows are padded to four bytes: three pixels take 4 bytes at 8 bits, 8 at 16 bits and 12
    // at 24 bits.
    const int rowBytes = (w * bpp + 31) / 32 * 4;
    std::vector<uint8_t> out = {'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte information header; at 8 bits the table adds
    // 1024, so the pixels start at 1078.
    const uint32_t pixelOffset = 54 + 4 * tableColours;
    Put32(out, pixelOffset + rowBytes * h), Put32(out, 0), Put32(out, pixelOffset);
    // A negative height marks a picture stored from the top row down.
    Put32(out, 40), Put32(out, w), Put32(out, (uint32_t)(topDown ? -h : h)), Put16(out, 1), Put16(out, bpp);
    // The zero colour count stands for a full table of 1 << bpp entries, which is what the loop
    // below writes.
    Put32(out, 0), Put32(out, rowBytes * h), Put32(out, 0), Put32(out, 0), Put32(out, 0), Put32(out, 0);
    // The table is always written in full; entries beyond the given colours repeat the first one.
    // Each entry is stored as blue, green, red and a zero byte.
    for (int i = 0; i < tableColours; i++) {
        size_t c = (size_t)i < colours.size() / 3 ? (size_t)i : 0;
        out.insert(out.end(), {(uint8_t)colours[3 * c + 2], (uint8_t)colours[3 * c + 1], (uint8_t)colours[3 * c], 0});
    }
    for (int row = 0; row < h; row++) {
        // Bottom-up files store the last row first, so file row 0 holds y = 1. The pixel numbers
        // follow y, and both orders therefore show the same picture.
        int y = topDown ? row : h - 1 - row;
        std::vector<uint8_t> bytes((size_t)rowBytes, 0);
        for (int x = 0; x < w; x++) {
            int n = x + 3 * y;
            const int* c = &colours[3 * (size_t)n];
            switch (bpp) {
            // The leftmost pixel is the highest bit. Row y = 1 has n = 3, 4, 5, so its bits are 1,
            // 0, 1 and the byte is 0xA0.
            case 1: bytes[0] |= (uint8_t)(n % 2) << (7 - x); break;
            // The left pixel of a pair takes the high half: n = 3, 4, 5 gives the bytes 0x34 and
            // 0x50.
            case 4: bytes[x / 2] |= (uint8_t)(n << ((x % 2) ? 0 : 4)); break;
            case 8: bytes[x] = (uint8_t)n; break;
            case 16: {
                // Five bits a channel with red on top; white becomes 31, 31, 31, or 0x7FFF, stored
                // low byte first.
                int v = (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3);
                bytes[2 * x] = (uint8_t)v, bytes[2 * x + 1] = (uint8_t)(v >> 8);
                break;
            }
            // Serves 24 and 32 bits, blue first; at 32 bits the fourth byte stays 0.
            default:
                bytes[(bpp / 8) * x] = (uint8_t)c[2];
                bytes[(bpp / 8) * x + 1] = (uint8_t)c[1];
                bytes[(bpp / 8) * x + 2] = (uint8_t)c[0];
            }
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

TEST_F(PictureFiles, BmpOfEveryDepthAndRowOrderReadsAsTheExpectedIndexes)
{
    // Six colours of the game palette (black and white first, for the 1-bit
    // picture whose pixels alternate between the first two).
    const int picked[6] = {0, 4, 176, 112, 231, 160};
    std::vector<int> colours;
    for (int i : picked)
        colours.insert(colours.end(), {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
    // Expected values go through IndexOf instead of using picked directly, because an earlier
    // palette entry may hold the same colour.
    auto gameIndex = [&](int n) { return IndexOf(colours[3 * n], colours[3 * n + 1], colours[3 * n + 2]); };
    for (int bpp : {1, 4, 8, 24, 32}) {
        for (bool topDown : {false, true}) {
            std::string path = Write(FormatText("p%d%s.bmp", bpp, topDown ? "t" : "b"), Bmp(bpp, topDown, colours));
            ASSERT_NE(LoadBmpDib(nullptr, path.c_str(), 1, 0, nullptr, nullptr, nullptr, nullptr), nullptr) << bpp;
            std::vector<uint8_t> expected;
            // Without the remap option an 8-bit file keeps its own indexes 0 to 5, while the other
            // depths are matched to the game palette. The 1-bit picture repeats its first two
            // colours, hence n % 2.
            for (int n = 0; n < 6; n++)
                expected.push_back((uint8_t)(bpp == 8 ? n : gameIndex(bpp == 1 ? n % 2 : n)));
            EXPECT_EQ(Loaded(3, 2), expected) << bpp << (topDown ? " top-down" : " bottom-up");
            EXPECT_EQ(gPreviewKind, IMAGE_FILE_BMP);
        }
    }
    // 16 bits: 5 bits a channel, so black and white stay exact.
    std::vector<int> bw = {0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255};
    std::string path = Write("p16.bmp", Bmp(16, false, bw));
    ASSERT_NE(LoadBmpDib(nullptr, path.c_str(), 1, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
    // Both colours have to exist exactly in the game palette, since IndexOf accepts no near match.
    int black = IndexOf(0, 0, 0), white = IndexOf(255, 255, 255);
    EXPECT_EQ(Loaded(3, 2), (std::vector<uint8_t>{(uint8_t)black, (uint8_t)white, (uint8_t)black, (uint8_t)white,
                                                  (uint8_t)black, (uint8_t)white}));
    // The remap option takes an 8-bit picture's colours into the game palette.
    path = Write("remap.bmp", Bmp(8, false, colours));
    // The same kind of file as in the 8-bit case above, but with the fourth argument set to 1: the
    // result is now the game's indexes, not 0 to 5.
    ASSERT_NE(LoadBmpDib(nullptr, path.c_str(), 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    std::vector<uint8_t> remapped;
    for (int n = 0; n < 6; n++)
        remapped.push_back((uint8_t)gameIndex(n));
    EXPECT_EQ(Loaded(3, 2), remapped);
}

// Later writers give a longer information header (the 124-byte one of most
// paint programs) and name the colour masks of a 32-bit picture: the
// picture reads the same.
TEST_F(PictureFiles, BmpWithALongerHeaderOrColourMasksReads)
{
    const int picked[6] = {0, 4, 176, 112, 231, 160};
    std::vector<int> colours;
    for (int i : picked)
        colours.insert(colours.end(), {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
    // Inserts `extra` bytes after the 40-byte header and moves the pixels.
    auto widen = [](std::vector<uint8_t> b, std::vector<uint8_t> extra, uint32_t headerSize, uint32_t compression) {
        // Offset 54 is the end of the 40-byte header. For the long header the 84 zeros become part
        // of it (40 + 84 = 124) and the colour table follows them; for the masks the 12 bytes
        // stand between header and pixels.
        b.insert(b.begin() + 54, extra.begin(), extra.end());
        PutLe32(&b[2], (uint32_t)b.size());
        // The stored pixel offset has to grow with the insertion: 1078 becomes 1162 for the long
        // header, and 54 becomes 66 for the masks.
        PutLe32(&b[10], LeU32(&b[10]) + (uint32_t)extra.size());
        PutLe32(&b[14], headerSize);
        // Compression 3 announces colour masks; 0 means plain pixels.
        PutLe32(&b[30], compression);
        return b;
    };
    // The masks of red, green and blue.
    const std::vector<uint8_t> masks = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    // The masks describe the byte order that Bmp already writes, blue first, so the 32-bit case
    // must give the same colours as a file without masks.
    struct {
        const char* what;
        int bpp;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"124-byte header", 8, widen(Bmp(8, false, colours), std::vector<uint8_t>(84, 0), 124, 0)},
        {"colour masks", 32, widen(Bmp(32, false, colours), masks, 40, 3)},
    };
    for (const auto& c : cases) {
        std::string path = Write("later.bmp", c.bytes);
        ASSERT_NE(LoadBmpDib(nullptr, path.c_str(), 1, 0, nullptr, nullptr, nullptr, nullptr), nullptr) << c.what;
        // As in the depth test, the 8-bit file keeps its own indexes and the 32-bit one is matched
        // to the game palette.
        std::vector<uint8_t> expected;
        for (int n = 0; n < 6; n++)
            expected.push_back(
                (uint8_t)(c.bpp == 8 ? n : IndexOf(colours[3 * n], colours[3 * n + 1], colours[3 * n + 2])));
        EXPECT_EQ(Loaded(3, 2), expected) << c.what;
    }
}

TEST_F(PictureFiles, BmpAndPcxWritersRoundTrip)
{
    const int w = 5, h = 3;
    std::vector<uint8_t> bits((size_t)DibStride(w) * h, 0);
    // Column 2 goes past 255 and wraps: in row 0 it is 80 + 190 = 270, stored as 14. The padding
    // bytes stay 0.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            bits[(size_t)y * DibStride(w) + x] = (uint8_t)(x * 40 + y * 7 + 190 * (x == 2));
    // SaveBmpFile gets a writable pointer to bits, so the comparison and the PCX write use this
    // untouched copy.
    std::vector<uint8_t> original = bits;
    BITMAPINFOHEADER info{};
    info.biSizeImage = (DWORD)bits.size();
    char bmp[260];
    std::snprintf(bmp, sizeof bmp, "%sround.bmp", dir.c_str());
    // The negative height tells the writer that the rows run from the top, matching the order in
    // which Loaded returns them.
    ASSERT_EQ(SaveBmpFile(nullptr, "ROUND", w, -h, &info, bits.data(), nullptr, bmp, 0), 0);
    std::ifstream in(bmp, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so tellg gives the file size: 14 + 40 header bytes, 1024
    // of colour table, then the padded rows.
    EXPECT_EQ((size_t)in.tellg(), 1078 + bits.size());
    ASSERT_NE(LoadBmpDib(nullptr, bmp, 1, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
    std::vector<uint8_t> back;
    // Drops the row padding, so that back has the same form as the result of Loaded.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            back.push_back(original[(size_t)y * DibStride(w) + x]);
    EXPECT_EQ(Loaded(w, h), back);

    // Asked for: the save chooser "BMP name" takes the name, then the
    // completion notice shows for a second.
    char asked[260] = "";
    std::string chosen = dir + "asked.bmp";
    HeadlessAnswerFile("BMP name", chosen.c_str());
    // Taken before the call, so the difference covers the whole notice; the unsigned subtraction
    // stays right even if the tick count wraps.
    const DWORD start = GetTickCount();
    // The last argument makes the writer ask for the name, and asked, empty until now, receives
    // the chosen path.
    ASSERT_EQ(SaveBmpFile(nullptr, "ROUND", w, -h, &info, bits.data(), nullptr, asked, 1), 0);
    EXPECT_GE(GetTickCount() - start, 1000u) << "the completion notice";
    EXPECT_EQ(std::string(asked), chosen);
    std::ifstream askedFile(chosen, std::ios::binary | std::ios::ate);
    EXPECT_EQ((size_t)askedFile.tellg(), 1078 + bits.size());

    char pcx[260];
    std::snprintf(pcx, sizeof pcx, "%sround.pcx", dir.c_str());
    // Written from the same pixels as the BMP, so both formats are checked against one expected
    // list.
    ASSERT_EQ(SavePcxFile(nullptr, "ROUND", w, h, original.data(), nullptr, pcx, 0), 1);
    ASSERT_NE(readimage(nullptr, IMAGE_FILE_PCX, 0, 1, pcx, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(gPreviewKind, IMAGE_FILE_PCX);
    EXPECT_EQ(Loaded(w, h), back);
}

// On a full disk (a file-size limit stands for it) a BMP or PCX file is
// written whole or not at all: the message names the file and the reason,
// the old file keeps its bytes and nothing is left beside it.
TEST_F(PictureFiles, WritersOnAFullDiskKeepTheOldFile)
{
    const int w = 64, h = 64;
    // Neither format fits in the 500 bytes allowed below: the BMP needs 1078 before its first
    // pixel, and the palette at the end of a 256-colour PCX takes 768, however well the even
    // colour packs.
    std::vector<uint8_t> bits((size_t)DibStride(w) * h, 7);
    BITMAPINFOHEADER info{};
    for (const char* name : {"full.bmp", "full.pcx"}) {
        const bool bmp = std::strstr(name, ".bmp") != nullptr;
        char path[260];
        // Puts the old file in place first; its three bytes are compared again after the failed
        // write.
        std::snprintf(path, sizeof path, "%s", Write(name, {'o', 'l', 'd'}).c_str());
        HeadlessAnswer("Could not write", IDOK);
        int written = WithFileSizeLimit(500, [&] {
            // Brings the two conventions together: BMP reports success as 0 and PCX as nonzero, so
            // written is 0 for a failure of either.
            return bmp ? SaveBmpFile(nullptr, "FULL", w, h, &info, bits.data(), nullptr, path, 0) == 0
                       : SavePcxFile(nullptr, "FULL", w, h, bits.data(), nullptr, path, 0);
        });
        EXPECT_EQ(written, 0) << name;
        // The queued answer must have been used, which shows that the error box really came up.
        EXPECT_EQ(HeadlessUnusedAnswers(), 0) << name << ": one message";
        EXPECT_EQ(HeadlessCountLog("message", (std::string(path) + "\n\n" + std::strerror(EFBIG)).c_str()), 1) << name;
        std::vector<uint8_t> kept;
        ASSERT_TRUE(ReadWholeFile(path, &kept));
        EXPECT_EQ(kept, std::vector<uint8_t>({'o', 'l', 'd'})) << name;
        // Looks for a leftover temporary file, which a plain listing might not show.
        EXPECT_EQ(HiddenFilesIn(dir), std::vector<std::string>{}) << name;
    }
}

TEST_F(PictureFiles, PcxRunBytesAreExact)
{
    // A count byte is 192 plus the run length, at most 63, so 70 fives split into 63 and 7: 255,
    // 5, 199, 5. A lone value of 192 or more needs a count too, or it would read as one: 200
    // becomes 193, 200. A low value in mid-row stands bare, like the 17, but the last pixel gets a
    // count even when alone: 9 becomes 193, 9.
    struct Case {
        std::vector<uint8_t> row, bytes;
    } cases[] = {
        {std::vector<uint8_t>(70, 5), {255, 5, 199, 5}},
        {{200, 1, 1}, {193, 200, 194, 1}},
        {{17, 9}, {17, 193, 9}},
        {{3, 3, 8}, {194, 3, 193, 8}},
    };
    for (const Case& c : cases) {
        // Twice the row is the worst case, when each pixel needs a count byte of its own.
        std::vector<uint8_t> out(c.row.size() * 2);
        int n = 0;
        EncodePcxRow(c.row.data(), (int)c.row.size(), out.data(), &n);
        out.resize((size_t)n);
        EXPECT_EQ(out, c.bytes);
    }
    // (0xC3, 7) gives three pixels of 7, (0xC0, x) none.
    std::vector<uint8_t> file(128, 0);
    // The header stores the last column and row, not the size: 3 means four pixels across, and the
    // row field left at 0 means one row.
    file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 8, file[8] = 3, file[66] = 4;  // 4 x 1
    // The zero run still uses up its value byte 99; if it did not, 99 would appear as a pixel. The
    // bare 9 then fills the fourth place.
    file.insert(file.end(), {0xC3, 7, 0xC0, 99, 9});
    // The byte 12 marks the palette, which a reader finds by going back 769 bytes from the end of
    // the file.
    file.push_back(12);
    file.insert(file.end(), gWorkPalette, gWorkPalette + 768);
    std::string path = Write("runs.pcx", file);
    ASSERT_NE(readimage(nullptr, IMAGE_FILE_PCX, 0, 1, path.c_str(), 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(Loaded(4, 1), (std::vector<uint8_t>{7, 7, 7, 9}));
}

// --- PNG lumps ---

struct PngImage {
    // The default 4 x 3 gives twelve samples, enough for rows whose packed pixels do not fill a
    // byte.
    int colorType, depth, width = 4, height = 3;
    bool interlaced = false;
};

// Sample n of the test pictures (0..255), as written for each colour type.
std::vector<uint8_t> PngBytes(const PngImage& p, std::vector<std::array<int, 3>>* colours, const uint8_t* game)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Collects libpng's output in the vector handed over as the io pointer; no flush function is
    // needed for memory.
    png_set_write_fn(
        png, &out,
        [](png_structp s, png_bytep d, png_size_t n) {
            auto* o = (std::vector<uint8_t>*)png_get_io_ptr(s);
            o->insert(o->end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(png, info, p.width, p.height, p.depth, p.colorType,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (p.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color pal[16];
        // Takes every 13th game colour. The last is 15 * 13 = 195, still inside the 256 entries,
        // so each palette colour has an exact match in the game palette.
        for (int i = 0; i < 16; i++)
            pal[i] = png_color{game[3 * (i * 13)], game[3 * (i * 13) + 1], game[3 * (i * 13) + 2]};
        // At depth 8 the min still limits the table to 16 entries, so the pixel numbers below are
        // taken modulo 16 at both depths.
        png_set_PLTE(png, info, pal, 1 << std::min(p.depth, 4));
    }
    png_write_info(png, info);
    // Has to come before the rows are written: libpng then wants the whole picture once per pass,
    // seven times for Adam7 and once otherwise.
    const int passes = png_set_interlace_handling(png);
    std::vector<std::vector<uint8_t>> rows;
    const int channels = p.colorType == PNG_COLOR_TYPE_RGB ? 3 : p.colorType == PNG_COLOR_TYPE_RGBA ? 4 : 1;
    const int bytesPerSample = p.depth == 16 ? 2 : 1;
    for (int y = 0; y < p.height; y++) {
        // Starts at zero because packed pixels are ORed in; the 8 spare bytes are not part of the
        // picture.
        std::vector<uint8_t> row((size_t)p.width * channels * bytesPerSample + 8, 0);
        for (int x = 0; x < p.width; x++) {
            int n = x + p.width * y;
            std::array<int, 3> rgb;
            if (p.colorType == PNG_COLOR_TYPE_PALETTE) {
                int i = n % (1 << std::min(p.depth, 4));
                rgb = {game[3 * (i * 13)], game[3 * (i * 13) + 1], game[3 * (i * 13) + 2]};
                // Packs from the high bits down: at depth 4 pixel 0 is shifted by 4 and pixel 1 by
                // 0; at depth 8 the shift is always 0.
                int shift = 8 - p.depth - (x * p.depth) % 8;
                row[(size_t)(x * p.depth) / 8] |= (uint8_t)(i << shift);
            } else if (channels == 1) {
                // Greys are stretched to 0..255: at depth 2, levels is 3, and sample n = 2 gives v
                // = 14 % 4 = 2 and a grey of 170.
                int levels = (1 << std::min(p.depth, 8)) - 1;
                int v = n * 7 % (levels + 1);
                int grey = v * 255 / levels;
                rgb = {grey, grey, grey};
                // A 16-bit sample repeats v in both bytes, so its high byte is v whichever byte
                // comes first.
                if (p.depth == 16)
                    row[2 * x] = row[2 * x + 1] = (uint8_t)v;
                else
                    row[(size_t)(x * p.depth) / 8] |= (uint8_t)(v << (8 - p.depth - (x * p.depth) % 8));
                if (p.depth == 16)
                    rgb = {v, v, v};
            } else {
                // The multipliers spread the channels apart: n = 7 gives 3, 125, 115.
                rgb = {n * 37 % 256, n * 91 % 256, n * 53 % 256};
                for (int k = 0; k < 3; k++)
                    row[(size_t)channels * x + k] = (uint8_t)rgb[k];
                // Alpha varies from pixel to pixel but is left out of the expected colour, so the
                // decoder must choose the index from the colour alone.
                if (channels == 4)
                    row[(size_t)channels * x + 3] = (uint8_t)(n * 20);
            }
            // Recorded row by row, also for the interlaced picture, so a reader of the list finds
            // pixel (x, y) at y * width + x.
            colours->push_back(rgb);
        }
        rows.push_back(row);
    }
    // Every pass is given all rows; libpng picks out the pixels that belong to it.
    for (int pass = 0; pass < passes; pass++)
        for (std::vector<uint8_t>& row : rows)
            png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The nearest colour by the sum of channel differences, stopping at the
// first colour closer than the threshold.
int NearestByRule(const uint8_t* game, std::array<int, 3> c, int threshold)
{
    // The start value is above the largest possible difference, 3 * 255 = 765, so entry 0 is
    // always taken first.
    int best = 0, bestD = 1 << 30;
    for (int i = 0; i < 256; i++) {
        int d = std::abs(game[3 * i] - c[0]) + std::abs(game[3 * i + 1] - c[1]) + std::abs(game[3 * i + 2] - c[2]);
        // The strict comparison keeps the earlier index when two entries are equally near.
        if (d < bestD) {
            best = i, bestD = d;
            // The search order matters: with a threshold of 51, an entry at distance 50 ends the
            // search even if an exact match follows.
            if (d < threshold)
                break;
        }
    }
    return best;
}

TEST_F(PictureFiles, PngLumpsOfEveryColourTypeDecodeToTheNearestColours)
{
    // The last picture is larger than the default, 9 x 7, so that its interlace passes have more
    // pixels to spread.
    const PngImage images[] = {
        {PNG_COLOR_TYPE_PALETTE, 4}, {PNG_COLOR_TYPE_PALETTE, 8},
        {PNG_COLOR_TYPE_GRAY, 1},    {PNG_COLOR_TYPE_GRAY, 2},
        {PNG_COLOR_TYPE_GRAY, 4},    {PNG_COLOR_TYPE_GRAY, 8},
        {PNG_COLOR_TYPE_GRAY, 16},   {PNG_COLOR_TYPE_RGB, 8},
        {PNG_COLOR_TYPE_RGBA, 8},    {PNG_COLOR_TYPE_RGB, 8, 9, 7, true},
    };
    WadBuilder pwad;
    std::vector<std::vector<std::array<int, 3>>> colours;
    for (size_t i = 0; i < std::size(images); i++) {
        colours.emplace_back();
        pwad.Add("PNG" + std::to_string(i), PngBytes(images[i], &colours.back(), gWorkPalette));
    }
    ASSERT_GT(OpenTestPwad(pwad.Write(dir + "PNGS.WAD")), 0);
    // Must be set before decoding. The comparison below uses 51, since a difference of up to 50 is
    // to be accepted and the rule asks for strictly less.
    gEditorSettings.pngAccuracy = 50;
    for (size_t i = 0; i < std::size(images); i++) {
        const PngImage& p = images[i];
        std::string name = "PNG" + std::to_string(i);
        WadEntry* e = FindLump(gMasterDir, name.c_str(), 0);
        ASSERT_NE(e, nullptr);
        std::vector<uint8_t> lump = MasterLumpBytes(name.c_str());
        int16_t w = 0, h = 0, bpp = 0, ch = 0;
        uint8_t* pixels = nullptr;
        // The caller owns both buffers, the returned one and pixels, and frees them separately
        // below.
        uint8_t* rgb = DecodePngBytes(lump.data(), (int32_t)lump.size(), &w, &h, &bpp, &ch, &pixels);
        ASSERT_NE(rgb, nullptr) << name;
        EXPECT_EQ(w, p.width);
        EXPECT_EQ(h, p.height);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                std::array<int, 3> c = colours[i][(size_t)(y * w + x)];
                // pixels holds padded rows from the top, while the expected colours are packed,
                // hence the two different index formulas.
                EXPECT_EQ(pixels[(size_t)y * DibStride(w) + x], NearestByRule(gWorkPalette, c, 51))
                    << name << " " << x << "," << y;
            }
        MemFree(rgb);
        MemFree(pixels);
        // Drawn twice with its directory index, it is decoded once.
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP target = CreateCompatibleBitmap(nullptr, 64, 64);
        SelectObject(dc, target);
        WadSlot slot{};
        FetchWadSlot(&slot, e->ownerSlot);
        // The position of the entry in the master directory is what links the drawing to its
        // cached picture.
        int32_t index = (int32_t)(e - gMasterDir->entries);
        DrawPngLump(dc, index, slot.stream, e->offset, e->size, 0, 0, 64, 64, nullptr, nullptr, nullptr, 1);
        // A second decode would normally store a new buffer, so finding the same pointer after the
        // next draw shows that the cached picture was reused.
        void* first = e->cacheData;
        EXPECT_NE(first, nullptr);
        DrawPngLump(dc, index, slot.stream, e->offset, e->size, 0, 0, 64, 64, nullptr, nullptr, nullptr, 1);
        EXPECT_EQ(e->cacheData, first);
        // The DC goes first, because GDI does not delete a bitmap that is still selected into one.
        DeleteDC(dc);
        DeleteObject(target);
    }
    // The pictures drawn above are still counted here; freeing the whole cache must bring the
    // count back to exactly 0, or the bookkeeping has drifted.
    EXPECT_GT(gPictureCacheBytes, 0);
    FreeLumpCache(-1);
    EXPECT_EQ(gPictureCacheBytes, 0);
}

TEST_F(PictureFiles, FilesWhoseSizesLieAreRefused)
{
    std::vector<int> colours(18, 0);
    std::vector<uint8_t> bmp = Bmp(8, false, colours);
    // Each damaged file is a copy of one valid picture with a single thing changed, so a refusal
    // can be put down to that change.
    std::vector<uint8_t> huge = bmp;
    huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;  // width 2^31 - 1
    std::vector<uint8_t> tall = bmp;
    tall[22] = 0x00, tall[23] = 0x00, tall[24] = 0x01;  // height 65536
    std::vector<uint8_t> colourCount = bmp;
    // Bytes 46 to 49 are the colour count; an 8-bit picture has at most 256 entries, and the file
    // holds no more.
    colourCount[46] = 0x00, colourCount[47] = 0x10;  // 4096 colours
    // Takes three bytes off the last four-byte row; headers and colour table stay whole, so only
    // the pixel data is too short.
    std::vector<uint8_t> shortFile(bmp.begin(), bmp.end() - 3);
    std::vector<uint8_t> rle = bmp;
    rle[30] = 1;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } bmpCases[] = {
        {"huge width", huge, "DIB Error reading file!"},
        {"huge height", tall, "DIB Error reading file!"},
        {"colour count", colourCount, "DIB Error reading file!"},
        {"pixels cut short", shortFile, "DIB Error reading file!"},
        {"truncated header", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 20), "DIB Error reading file!"},
        {"not BM", std::vector<uint8_t>(60, 'x'), "DIB Not a Windows BMP/DIB file!"},
        {"RLE", rle, "RLE BMP"},
    };
    for (const Case& c : bmpCases) {
        // The answer is queued under the expected message, so the check for unused answers below
        // fails if another message, or none, appears.
        HeadlessAnswer(c.message, IDOK);
        std::string path = Write("bad.bmp", c.bytes);
        EXPECT_EQ(LoadBmpDib(nullptr, path.c_str(), 1, 0, nullptr, nullptr, nullptr, nullptr), nullptr) << c.what;
        EXPECT_EQ(HeadlessUnusedAnswers(), 0) << c.what;
        // A refused file must not pass for a loaded picture.
        EXPECT_EQ(gPreviewKind, 0);
    }
    // PCX: a header that claims more than the file holds, and a file too short for its palette.
    std::vector<uint8_t> pcx(128, 0);
    pcx[0] = 10, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8;
    // The last column and row are 0x7FFF, which claims 32768 x 32768 pixels, or 2^30, in a file of
    // about a thousand bytes.
    pcx[8] = 0xFF, pcx[9] = 0x7F, pcx[10] = 0xFF, pcx[11] = 0x7F, pcx[66] = 0xFF, pcx[67] = 0x7F;
    std::vector<uint8_t> bigPcx = pcx;
    // 900 bytes are more than the 769 of a palette block, so this file is not refused merely for
    // being too short to hold one.
    bigPcx.insert(bigPcx.end(), 900, 0xC1);
    HeadlessAnswer("VoskHelpPlain", IDOK);  // "Not Supported"
    std::string path = Write("big.pcx", bigPcx);
    EXPECT_EQ(readimage(nullptr, IMAGE_FILE_PCX, 0, 1, path.c_str(), 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    std::vector<uint8_t> small = pcx;
    // Now the size is an honest 2 x 2, but the whole file is 138 bytes, less than the palette
    // alone.
    small[8] = 1, small[9] = 0, small[10] = 1, small[11] = 0, small[66] = 4, small[67] = 0;
    small.insert(small.end(), 10, 0);
    HeadlessAnswer("VoskHelpPlain", IDOK);  // "Not Supported"
    path = Write("small.pcx", small);
    EXPECT_EQ(readimage(nullptr, IMAGE_FILE_PCX, 0, 1, path.c_str(), 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    // PNG: a header that claims a huge picture, and a lump cut short.
    std::vector<std::array<int, 3>> unused;
    std::vector<uint8_t> png = PngBytes({PNG_COLOR_TYPE_RGB, 8}, &unused, gWorkPalette);
    std::vector<uint8_t> claims = png;
    claims[18] = 0x7F;  // width 0x7F0004
    // The signature and header are intact here, and the data ends partway.
    std::vector<uint8_t> cut(png.begin(), png.begin() + (long)png.size() / 2);
    for (const std::vector<uint8_t>& bad : {claims, cut}) {
        // A refusal must hand out neither buffer, so pixels has to be null still after the call.
        uint8_t* pixels = nullptr;
        EXPECT_EQ(DecodePngBytes(bad.data(), (int32_t)bad.size(), nullptr, nullptr, nullptr, nullptr, &pixels),
                  nullptr);
        EXPECT_EQ(pixels, nullptr);
    }
}

TEST_F(PictureFiles, ColourMatchingKeepsHueFamilies)
{
    // These settings steer the colour matching, so they are set before any match is made.
    gEditorSettings.dominance1 = 35;
    gEditorSettings.dominance2 = 10;
    uint8_t map[256];
    // Maps the palette onto itself: each colour must find itself exactly, and a repeated colour
    // goes to its first index, as IndexOf does.
    BuildPaletteMap(palette.data(), palette.data(), map);
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(map[i], IndexOf(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2])) << i;
    // MatchPaletteColor searches the palette this points to, so it has to be set before the calls
    // below.
    gMatchPalette = palette.data();
    int red = MatchPaletteColor(200, 40, 40);
    const uint8_t* c = &palette[3 * red];
    // Red leads by 160 in the colour asked for; the entry found must still lead by more than 10,
    // however near a grey or brown might be.
    EXPECT_GT(c[0], c[1] + 10);
    EXPECT_GT(c[0], c[2] + 10);
    // No dominant channel: the nearest of all, the earlier index winning.
    int plain = MatchPaletteColor(100, 80, 60), best = 0, bestD = 1 << 30;
    for (int i = 0; i < 256; i++) {
        // The weights are applied before squaring, so a green difference of 2 counts as much as a
        // blue one of 10: both add 100.
        int dr = 3 * (palette[3 * i] - 100), dg = 5 * (palette[3 * i + 1] - 80), db = palette[3 * i + 2] - 60;
        if (dr * dr + dg * dg + db * db < bestD)
            best = i, bestD = dr * dr + dg * dg + db * db;
    }
    EXPECT_EQ(plain, best);
}

}  // namespace
