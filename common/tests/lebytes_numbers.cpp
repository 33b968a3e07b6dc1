// Little-endian numbers of the byte layouts: sign, high bits and the order
// of the bytes, read and written.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/lebytes.h"

TEST(LeBytes, ReadsTakeTheLowByteFirstAndKeepTheSign)
{
    const uint8_t b[4] = {0x78, 0x56, 0x34, 0x92};
    EXPECT_EQ(LeU16(b), 0x5678);
    EXPECT_EQ(LeU16(b + 2), 0x9234);
    // The top byte 0x92 has its sign bit set, so the same two bytes read unsigned as 0x9234 =
    // 37428 and signed as 37428 - 65536 = -28108, which is -0x6DCC.
    EXPECT_EQ(LeI16(b + 2), (int16_t)-0x6DCC);
    EXPECT_EQ(LeU32(b), 0x92345678u);
    EXPECT_EQ(LeI32(b), (int32_t)0x92345678u);
    const uint8_t minusOne[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(LeI16(minusOne), -1);
    EXPECT_EQ(LeI32(minusOne), -1);
}

TEST(LeBytes, WritesStoreAndAppendTheSameBytesTheReadsTake)
{
    // Each value stands beside its expected bytes, low byte first, so the writes are checked
    // against fixed data and not just against the reads.
    struct {
        uint32_t value;
        std::vector<uint8_t> le32;
    } cases[] = {{0, {0, 0, 0, 0}}, {0x12345678, {0x78, 0x56, 0x34, 0x12}}, {(uint32_t)-2, {0xFE, 0xFF, 0xFF, 0xFF}}};
    for (const auto& c : cases) {
        uint8_t at[4] = {};
        PutLe32(at, c.value);
        EXPECT_EQ(std::vector<uint8_t>(at, at + 4), c.le32) << c.value;
        EXPECT_EQ(LeU32(at), c.value);
        // The 16-bit write takes the low half of the value: 0x12345678 gives 78 56.
        PutLe16(at, c.value);
        EXPECT_EQ(std::vector<uint8_t>(at, at + 2), std::vector<uint8_t>(c.le32.begin(), c.le32.begin() + 2));
        // The byte already in the vector shows that appending keeps earlier contents.
        std::vector<uint8_t> out = {0xAA};
        AppendLe16(out, c.value);
        AppendLe32(out, c.value);
        std::vector<uint8_t> expected = {0xAA, c.le32[0], c.le32[1]};
        expected.insert(expected.end(), c.le32.begin(), c.le32.end());
        EXPECT_EQ(out, expected) << c.value;
    }
}

TEST(LeBytes, ColourTriplesAndNumbersOfAnyWidth)
{
    const uint8_t b[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
    EXPECT_EQ(LeU24(b), 0x302010u);  // blue, green, red as 0x00RRGGBB
    struct {
        int bytes;
        uint64_t value;
    } cases[] = {{1, 0x10}, {2, 0x2010}, {3, 0x302010}, {4, 0x40302010}, {8, 0x8070605040302010}};
    for (const auto& c : cases) {
        EXPECT_EQ(LeBytes(b, c.bytes), c.value) << c.bytes;
        // Bits above the width are not written.
        const uint64_t above = c.bytes < 8 ? 0xFFull << 8 * c.bytes : 0;
        // The ninth byte gives the 8-byte case a place to check behind its last written byte.
        uint8_t out[9] = {};
        // With three bytes the value is 0xFF302010 and just 10 20 30 may be written. Width 8 has
        // no higher bits, and a shift by 64 would be undefined.
        PutLeBytes(out, c.value | above, c.bytes);
        EXPECT_EQ(std::vector<uint8_t>(out, out + c.bytes), std::vector<uint8_t>(b, b + c.bytes)) << c.bytes;
        EXPECT_EQ(out[c.bytes], 0) << c.bytes;
    }
}
