// Picture lumps drawn by the tests: the encoder's tall columns, the header
// checks, flats, IMGZ, magnification and damaged lumps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "testsupport/picturefixture.h"
#include "pictures/lumpkinds.h"
#include "pictures/piclumps.h"
#include "platform/gdi.h"

namespace {

// The index the tests treat as transparent. It fills holes and row padding alike, so no opaque
// test pixel may use it; the pixel formulas below stay clear of it, for instance by taking % 251,
// which ends at 250.
constexpr uint8_t T = 251;

class PictureLumps : public ::testing::Test {
protected:
    void SetUp() override { ResetPicturesForTest(); }
};

// A one-column image of height rows, opaque (index 7) where `opaque` says.
std::vector<uint8_t> Column(int height, bool (*opaque)(int row))
{
    // DIB rows are padded to 4 bytes, so a one-pixel row takes 4 and row y starts at 4 * y. The
    // three padding bytes keep T, which lets the tests compare a whole decoded buffer with this
    // one.
    std::vector<uint8_t> bits((size_t)4 * height, T);
    for (int y = 0; y < height; y++)
        if (opaque(y))
            bits[(size_t)4 * y] = 7;
    return bits;
}

// Builds a lump the long way: the bits become one list of post nodes per column, the lists give
// the byte count, and the writer must then fill exactly that many bytes. The size check matters
// because the buffer is allocated from the computed size. EXPECT is used as ASSERT cannot leave a
// function that returns a value.
std::vector<uint8_t> Encode(const std::vector<uint8_t>& bits, int w, int h)
{
    PostNode* columns = nullptr;
    EXPECT_EQ(convertRawY(nullptr, bits.data(), &columns, (int16_t)w, h), 1);
    // Little-endian width and height, then left and top offsets of 0. A height of 300 is stored as
    // 44, 1, since 44 + 256 = 300.
    uint8_t header[8] = {(uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h, (uint8_t)(h >> 8), 0, 0, 0, 0};
    std::vector<uint8_t> out((size_t)ComputePatchSize(w, columns));
    EXPECT_EQ(EncodePatchBytes(header, w, columns, out.data()), (int32_t)out.size());
    // The post lists belong to the caller and are released only after both the size and the bytes
    // have been taken from them.
    FreeEncodedPicture(columns, w);
    return out;
}

// Decodes at 1:1 into a buffer that starts as zeros. The tests compare it with images whose holes
// and padding are T, so the decoder has to write those bytes too, not just the opaque pixels.
std::vector<uint8_t> Decoded(const std::vector<uint8_t>& lump, int w, int h)
{
    std::vector<uint8_t> bits((size_t)DibStride(w) * h);
    EXPECT_EQ(
        DecodePatchToDib(nullptr, w, h, lump.data(), (int32_t)lump.size(), (int32_t)bits.size(), bits.data(), 1, T), 1);
    return bits;
}

TEST_F(PictureLumps, TallColumnsEncodeByteExactAndDecodeBack)
{
    // 300 opaque rows: 254 pixels from row 0, 1 at row 254, 45 from row 255.
    std::vector<uint8_t> tall = Column(300, [](int) { return true; });
    std::vector<uint8_t> lump = Encode(tall, 1, 300);
    // Width 1, height 300, two zero offsets, then the only column offset: 8 header bytes + 4 for
    // the table = 12. The first post follows as top 0, length 254 and a pad byte.
    std::vector<uint8_t> expected = {1, 0, 44, 1, 0, 0, 0, 0, 12, 0, 0, 0, 0, 254, 0};
    expected.insert(expected.end(), 254, 7);
    // The leading 0 is the pad byte that closes the first post. The next post has top 254 and
    // length 1. The third has top 1, which is not above the previous top and so counts from it:
    // 254 + 1 = row 255.
    expected.insert(expected.end(), {0, 254, 1, 0, 7, 0, 1, 45, 0});
    expected.insert(expected.end(), 45, 7);
    // A pad byte closes the last post and 255 ends the column.
    expected.insert(expected.end(), {0, 255});
    EXPECT_EQ(lump, expected);
    EXPECT_EQ(Decoded(lump, 1, 300), tall);

    // One pixel at row 400: a stepping post (254, length 0), then top 146.
    std::vector<uint8_t> deep = Column(401, [](int y) { return y == 400; });
    lump = Encode(deep, 1, 401);
    // Skips the header and the one table entry, 8 + 4 bytes, to leave just the column's posts.
    std::vector<uint8_t> posts(lump.begin() + 12, lump.end());
    // The stepping post has no pixels but keeps both pad bytes, hence 254, 0, 0, 0. The pixel's
    // row comes out as 254 + 146 = 400.
    EXPECT_EQ(posts, (std::vector<uint8_t>{254, 0, 0, 0, 146, 1, 0, 7, 0, 255}));
    EXPECT_EQ(Decoded(lump, 1, 401), deep);

    // A post starting at row 254 holds one pixel; row 255 follows at top 1.
    std::vector<uint8_t> from254 = Column(260, [](int y) { return y >= 254; });
    lump = Encode(from254, 1, 260);
    posts.assign(lump.begin() + 12, lump.end());
    // Six opaque rows, 254 to 259, split as 1 + 5. The second post's top 1 means row 254 + 1 =
    // 255.
    EXPECT_EQ(posts, (std::vector<uint8_t>{254, 1, 0, 7, 0, 1, 5, 0, 7, 7, 7, 7, 7, 0, 255}));
    EXPECT_EQ(Decoded(lump, 1, 260), from254);
}

TEST_F(PictureLumps, ImageLumpsOfEveryHeightMatchThePostEncoder)
{
    // The image writer takes short pictures straight from their rows: its
    // bytes must be those of the post nodes for holes at every place, up to
    // and past the 254 rows where posts begin to split.
    struct Case {
        int width, height;
        int (*pixel)(int x, int y);  // the index, T for a hole
    } cases[] = {
        {1, 1, [](int, int) { return 9; }},
        {1, 1, [](int, int) { return (int)T; }},
        {3, 5, [](int x, int y) { return (x + y) % 2 ? (int)T : 200 + x; }},
        {5, 64, [](int x, int y) { return y < x * 10 || y == 63 ? (int)T : y; }},
        {7, 200, [](int x, int y) { return y % (x + 2) == 0 ? (int)T : (x * 31 + y) % 251; }},
        {2, 253, [](int, int y) { return y == 252 ? (int)T : 4; }},
        {2, 254, [](int x, int) { return x ? 5 : 6; }},
        {2, 254, [](int, int y) { return y == 0 || y == 253 ? (int)T : 8; }},
        {3, 255, [](int x, int y) { return y == 100 + x ? (int)T : 8; }},
        {2, 300, [](int x, int y) { return y > 250 + x ? 3 : (int)T; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Filled with T so that padding bytes match what the decoder leaves there; the loops below
        // overwrite only the real columns.
        std::vector<uint8_t> bits((size_t)DibStride(c.width) * c.height, T);
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++)
                bits[(size_t)y * DibStride(c.width) + x] = (uint8_t)c.pixel(x, y);
        BITMAPINFOHEADER info{};
        info.biWidth = c.width;
        // A negative height marks the rows as top-down, which is how the loop above stores them
        // and how Encode reads them.
        info.biHeight = -c.height;
        const int16_t header[4] = {(int16_t)c.width, (int16_t)c.height, 0, 0};
        std::vector<uint8_t> lump;
        ASSERT_EQ(EncodeImageLump(nullptr, PIC_KIND_PICTURE, header, bits.data(), &info, &lump), 1);
        // The comparison is byte for byte, so a change to how either path splits posts or lays out
        // columns shows up here even when both still decode to the same image.
        EXPECT_EQ(lump, Encode(bits, c.width, c.height));
        EXPECT_EQ(Decoded(lump, c.width, c.height), bits);
    }
}

// Pins the limits from both sides. Offsets pass at 2046 and -2046 and fail at 2047 and -2047. The
// first column must start inside the lump, so 12 of 12 and 20 of 20 fail. Its lower bound is
// looser than the end of the column table: for width 4 the table ends at 8 + 4 * 4 = 24, yet 16
// passes and 15 fails.
TEST_F(PictureLumps, HeaderChecks)
{
    struct Case {
        int width, height, left, top;
        uint32_t firstColumn;
        int32_t size;
        int expected;
    } cases[] = {
        {1, 1, 0, 0, 12, 20, PICTURE_VALID},       {1, 1, 0, 0, 12, 12, PICTURE_INVALID},
        {0, 1, 0, 0, 12, 20, PICTURE_INVALID},     {2049, 1, 0, 0, 12, 20, PICTURE_INVALID},
        {1, 0, 0, 0, 12, 20, PICTURE_INVALID},     {1, 1, 2047, 0, 12, 20, PICTURE_INVALID},
        {1, 1, 0, -2047, 12, 20, PICTURE_INVALID}, {1, 1, 2046, -2046, 12, 20, PICTURE_VALID},
        {4, 1, 0, 0, 15, 40, PICTURE_INVALID},     {4, 1, 0, 0, 16, 40, PICTURE_VALID},
        {1, 1, 0, 0, 20, 20, PICTURE_INVALID},     {-5, 1, 0, 0, 12, 20, PICTURE_INVALID},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> h;
        Put16(h, c.width);
        Put16(h, c.height);
        Put16(h, c.left);
        Put16(h, c.top);
        Put32(h, c.firstColumn);
        // The buffer holds just 12 bytes while the size passed in is 20 or 40, so the check may
        // look at nothing beyond the header and the first column offset.
        EXPECT_EQ(CheckPictureHeader(h.data(), c.size), c.expected) << c.width << " " << c.left << " " << c.size;
    }
    const uint8_t png[12] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
    EXPECT_EQ(CheckPictureHeader(png, 100), PICTURE_IS_PNG);
}

TEST_F(PictureLumps, FlatSizesByLumpSize)
{
    // Exact squares give their side, 64000 is 320 * 200, and 16500 falls back to the nearest
    // smaller size, 128 * 128 = 16384. Sizes too small for a flat, zero and negative ones
    // included, still give 64 x 64, so callers get usable dimensions.
    struct Case {
        int32_t size, width, height;
    } cases[] = {{4096, 64, 64}, {16384, 128, 128},     {16500, 128, 128}, {64000, 320, 200},
                 {100, 64, 64},  {4194304, 2048, 2048}, {0, 64, 64},       {-5, 64, 64}};
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        FlatSizeFromLumpSize(&w, &h, c.size);
        EXPECT_EQ(w, c.width) << c.size;
        EXPECT_EQ(h, c.height) << c.size;
    }
}

// Builds a 24-byte header and appends the data: signature, width, height, two zero offsets, the
// compression byte at position 12, then zeros.
std::vector<uint8_t> Imgz(int w, int h, uint8_t compression, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> lump = {'I', 'M', 'G', 'Z'};
    Put16(lump, w);
    Put16(lump, h);
    Put16(lump, 0);
    Put16(lump, 0);
    lump.push_back(compression);
    lump.resize(24, 0);
    lump.insert(lump.end(), data.begin(), data.end());
    return lump;
}

TEST_F(PictureLumps, ImgzRunsHeadersAndClipping)
{
    struct Case {
        std::vector<uint8_t> lump;
        bool decodes;
        std::vector<uint8_t> pixels;
    } cases[] = {
        {Imgz(2, 2, 0, {1, 2, 3, 4}), true, {1, 2, 3, 4}},
        {Imgz(2, 2, 0, {1, 2}), true, {1, 2, 0, 0}},                    // short data: the rest 0
        {Imgz(2, 2, 1, {0x80, 0xFF, 5, 0xFF, 9}), true, {5, 5, 9, 9}},  // -128 skipped, -1 repeats twice
        {Imgz(2, 2, 1, {0xF0, 6}), true, {6, 6, 6, 6}},                 // a run longer than the room is clipped
        {Imgz(2, 2, 1, {0x07, 1, 2}), true, {1, 2, 0, 0}},              // a copy longer than the data is clipped
        {Imgz(1025, 1, 0, {1}), false, {}},
        {Imgz(1, 0, 0, {1}), false, {}},
        {Imgz(1, 1, 0, {}), false, {}},  // 24 bytes: nothing to read
    };
    for (const Case& c : cases) {
        int16_t w = 0, h = 0;
        uint8_t* out = DecodeImgzBytes(c.lump.data(), (int32_t)c.lump.size(), &w, &h, nullptr);
        EXPECT_EQ(out != nullptr, c.decodes);
        if (out) {
            // The result is packed w * h bytes without row padding, unlike the DIBs in the other
            // tests.
            EXPECT_EQ(std::vector<uint8_t>(out, out + w * h), c.pixels);
        }
        // The caller owns the buffer. In the refused cases this passes null.
        MemFree(out);
    }
}

TEST_F(PictureLumps, MagnifiedDecodeFillsBlocksClippedAtTheEdges)
{
    // 2 x 2 picture, every pixel opaque: index 10 + x + 2y.
    std::vector<uint8_t> bits(8, T);
    bits[0] = 10, bits[1] = 11, bits[4] = 12, bits[5] = 13;
    std::vector<uint8_t> lump = Encode(bits, 2, 2);
    // A 3 x 3 DIB: the second column and row are cut after one pixel.
    std::vector<uint8_t> dib(12, 0);
    ASSERT_EQ(DecodePatchToDib(nullptr, 3, 3, lump.data(), (int32_t)lump.size(), 12, dib.data(), 2, T), 1);
    // At factor 2 each pixel becomes a 2 x 2 block. Column 2 and row 2 hold only the first part of
    // their blocks, and the fourth byte of each row is padding, set to T.
    EXPECT_EQ(dib, (std::vector<uint8_t>{10, 10, 11, T, 10, 10, 11, T, 12, 12, 13, T}));
}

TEST_F(PictureLumps, EmptyColumnsDecodeToTransparent)
{
    std::vector<uint8_t> lump;
    // Both column offsets are 16, the end of the table (8 + 2 * 4), so the two columns share the
    // single end byte pushed next.
    Put16(lump, 2), Put16(lump, 2), Put32(lump, 0), Put32(lump, 16), Put32(lump, 16);
    lump.push_back(255);
    EXPECT_EQ(Decoded(lump, 2, 2), std::vector<uint8_t>(8, T));
    int16_t w = 0, h = 0;
    // A picture without opaque pixels has no visible size, and this is reported as 0 just like a
    // damaged lump.
    EXPECT_EQ(MeasureVisibleSize(lump.data(), (int32_t)lump.size(), &w, &h), 0);
}

TEST_F(PictureLumps, DamagedPicturesFailWithoutReadingPastTheLump)
{
    // A good 2 x 2 picture to damage.
    std::vector<uint8_t> bits(8, 3);
    std::vector<uint8_t> good = Encode(bits, 2, 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> lump;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 7)});
    cases.push_back({"column table past the end", std::vector<uint8_t>(good.begin(), good.begin() + 12)});
    std::vector<uint8_t> wide = good;
    wide[0] = 0xFF, wide[1] = 0x7F;  // 32767 columns
    cases.push_back({"huge width", wide});
    std::vector<uint8_t> negative = good;
    // The width bytes become 0x8002, which is negative as a signed 16-bit number.
    negative[1] = 0x80;
    cases.push_back({"negative width", negative});
    std::vector<uint8_t> offset = good;
    // Byte 12 begins the second entry of the column table, after 8 header bytes and one 4-byte
    // entry. The offset becomes 240, beyond the end of this small lump.
    offset[12] = 0xF0;
    cases.push_back({"column offset outside", offset});
    std::vector<uint8_t> post = good;
    post[17] = 200;  // the first post's length runs past the end
    cases.push_back({"post past the end", post});
    cases.push_back({"no end byte", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    for (const Case& c : cases) {
        std::vector<uint8_t> lump = c.lump;  // exactly the lump's bytes, so ASan sees any overread
        std::vector<uint8_t> dib(8);
        EXPECT_EQ(DecodePatchToDib(nullptr, 2, 2, lump.data(), (int32_t)lump.size(), 8, dib.data(), 1, T), 0) << c.what;
        int16_t w, h;
        EXPECT_EQ(MeasureVisibleSize(lump.data(), (int32_t)lump.size(), &w, &h), 0) << c.what;
    }
}

TEST_F(PictureLumps, LumpKindsBySignatureAndSize)
{
    // Joins the kind number and the extension so that one string checks both. The kind starts at
    // -1, so a call that sets nothing cannot pass for kind 0, and ext has room for four letters
    // and the terminator.
    auto kindOf = [](std::vector<uint8_t> bytes, const char* name = nullptr) {
        int32_t kind = -1;
        char ext[5] = {};
        DetectLumpKindBytes(bytes.data(), (int32_t)bytes.size(), ext, &kind, nullptr, nullptr, name);
        return std::to_string(kind) + ext;
    };
    std::vector<uint8_t> imgz24 = Imgz(1, 1, 0, {});
    EXPECT_EQ(kindOf({}), "0LMP");
    EXPECT_EQ(kindOf(imgz24), "0LMP");
    // One byte of data after the 24-byte header is enough to make the lump an image; the bare
    // header above is not.
    EXPECT_EQ(kindOf(Imgz(1, 1, 0, {5})), "20IMG");
    EXPECT_EQ(kindOf(std::vector<uint8_t>(4096, 0)), "2FLT");
    EXPECT_EQ(kindOf(std::vector<uint8_t>(64000, 0)), "17FLT");
    EXPECT_EQ(kindOf(std::vector<uint8_t>(50560, 0)), "18FLT");
    EXPECT_EQ(kindOf(std::vector<uint8_t>(16384, 0)), "2FLT");
    std::vector<uint8_t> legacy;
    Put32(legacy, 100), Put32(legacy, 100);
    // Two 4-byte dimensions and then 100 * 100 pixels: 8 + 10000 = 10008 bytes. Changing the width
    // below breaks the match with the lump's length.
    legacy.resize(10008, 0);
    EXPECT_EQ(kindOf(legacy), "19FLT");
    legacy[0] = 0xB8, legacy[1] = 0x0B;  // width 3000
    EXPECT_EQ(kindOf(legacy), "0LMP");
    // The name alone turns 100 zero bytes into a flat; the same bytes without it stay an unknown
    // lump.
    EXPECT_EQ(kindOf(std::vector<uint8_t>(100, 0), "F_SKY1"), "2FLT");
    EXPECT_EQ(kindOf(std::vector<uint8_t>(100, 0)), "0LMP");
    std::vector<uint8_t> ogg = {'O', 'g', 'g', 'S', 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(kindOf(ogg), "0LMP");
    ogg[4] = 0;
    EXPECT_EQ(kindOf(ogg), "25OggS");
    EXPECT_EQ(kindOf({'F', 'O', 'N', '2', 0, 0, 0, 0, 0, 0, 0, 0}), "24FONT");
    std::vector<uint8_t> wad = {'P', 'W', 'A', 'D', 0, 0, 0, 0, 99, 0, 0, 0};
    EXPECT_EQ(kindOf(wad), "0LMP");
    // The directory offset may equal the lump's length, 12, because the directory has no entries;
    // 99 lies outside the lump.
    wad[8] = 12;
    EXPECT_EQ(kindOf(wad), "1WAD");
    std::vector<uint8_t> midi = {'M', 'T', 'h', 'd'};
    midi.resize(45);
    EXPECT_EQ(kindOf(midi), "0LMP");
    midi.resize(46);
    EXPECT_EQ(kindOf(midi), "10MID");
    // A 4096-byte lump that passes the picture test is a picture.
    std::vector<uint8_t> bits(32 * 32, 3);
    std::vector<uint8_t> pic = Encode(bits, 32, 32);
    // The encoded picture needs at most 8 + 32 * 4 + 32 * 37 = 1320 bytes. Zeros pad it to the
    // size that would otherwise make it a flat, so the picture test has to come before the size
    // test.
    pic.resize(4096, 0);
    EXPECT_EQ(kindOf(pic), "3PIC");
}

}  // namespace
