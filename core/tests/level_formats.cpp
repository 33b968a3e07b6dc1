// The level lumps byte by byte, in the Doom, Hexen and expanded layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/levelformat.h"
#include "core/memory.h"

// Converts hand-written little-endian records to the in-memory structs and back, and compares
// bytes, so a field that moves, changes sign or loses bits shows up. The same in-memory records
// serve the Doom, Hexen and expanded layouts; the format and the expanded flag passed to each call
// choose the layout on disk. No wad is opened, and the tests share no state.
TEST(LevelFormats, InMemoryRecordsHaveTheirFixedOffsets)
{
    // The clipboard carries these records byte for byte.
    LineDef l{};
    l.special = 0x11223344;
    l.tag = 0x5566;
    uint8_t bytes[32];
    memcpy(bytes, &l, 32);
    // Special fills bytes 10 to 13, low byte first, and the tag starts at 14. An offset of 10 is
    // not a multiple of 4, so the struct is packed.
    EXPECT_EQ(bytes[10], 0x44);
    EXPECT_EQ(bytes[13], 0x11);
    EXPECT_EQ(bytes[14], 0x66);
    Thing t{};
    t.args[4] = 9;
    memcpy(bytes, &t, 28);
    // The five args end at byte 23, so they start at 19.
    EXPECT_EQ(bytes[23], 9);
}

TEST(LevelFormats, DoomThingKeepsItsSignAndClearsHexenFields)
{
    const uint8_t disk[10] = {0x00, 0x80, 0x10, 0x00, 90, 0, 1, 0, 7, 0};  // x -32768, y 16
    Thing t;
    // Garbage beforehand, so the zeros expected below must have been written by the reader and not
    // left over.
    memset(&t, 0xAB, sizeof t);
    ThingsFromDisk(disk, 1, MAP_FORMAT_DOOM, &t);
    EXPECT_EQ(t.x, -32768);
    EXPECT_EQ(t.y, 16);
    EXPECT_EQ(t.angle, 90);
    EXPECT_EQ(t.type, 1);
    EXPECT_EQ(t.flags, 7);
    EXPECT_EQ(t.z, 0);
    EXPECT_EQ(t.tid, 0);
    EXPECT_EQ(t.special, 0);
    EXPECT_EQ(t.deleteMark, 0u);
    uint8_t back[10];
    ThingsToDisk(&t, 1, MAP_FORMAT_DOOM, back);
    EXPECT_EQ(memcmp(back, disk, 10), 0);
}

TEST(LevelFormats, HexenThingRoundTrips)
{
    const uint8_t disk[20] = {5, 0, 0xF0, 0xFF, 32, 0, 8, 0, 45, 0, 0x7A, 0x0F, 0x07, 0x07, 80, 1, 2, 3, 4, 5};
    Thing t{};
    ThingsFromDisk(disk, 1, MAP_FORMAT_HEXEN, &t);
    EXPECT_EQ(t.tid, 5);
    // 0xF0, 0xFF is 0xFFF0, which is -16 as a signed 16-bit number.
    EXPECT_EQ(t.x, -16);
    EXPECT_EQ(t.y, 32);
    EXPECT_EQ(t.z, 8);
    EXPECT_EQ(t.angle, 45);
    EXPECT_EQ(t.type, 0x0F7A);
    EXPECT_EQ(t.flags, 0x0707);
    EXPECT_EQ(t.special, 80);
    EXPECT_EQ(t.args[4], 5);
    uint8_t back[20];
    ThingsToDisk(&t, 1, MAP_FORMAT_HEXEN, back);
    EXPECT_EQ(memcmp(back, disk, 20), 0);
}

TEST(LevelFormats, HexenLineDefKeepsArgZeroInTheTag)
{
    // special 80, args 1..5, front side 0, no back side
    const uint8_t disk[16] = {1, 0, 2, 0, 0x01, 0x00, 80, 1, 2, 3, 4, 5, 0, 0, 0xFF, 0xFF};
    LineDef l{};
    LineDefsFromDisk(disk, 1, MAP_FORMAT_HEXEN, 0, &l);
    // The unary plus makes a copy: gtest takes its arguments by reference, and a reference cannot
    // be bound to a field of a packed struct.
    EXPECT_EQ(+l.special, 80u);
    EXPECT_EQ(+l.tag, 1);
    // The disk has five args but the first went to the tag, so args[0] is the second one and
    // args[3] the fifth.
    EXPECT_EQ(l.args[0], 2);
    EXPECT_EQ(l.args[3], 5);
    EXPECT_EQ(+l.frontSide, 0u);
    // The 16-bit 0xFFFF must become the 32-bit "none" value, not sidedef 65535.
    EXPECT_EQ(+l.backSide, LINE_SIDE_NONE);
    uint8_t back[16];
    LineDefsToDisk(&l, 1, MAP_FORMAT_HEXEN, 0, back);
    EXPECT_EQ(memcmp(back, disk, 16), 0);
}

TEST(LevelFormats, LineDefLayoutsRoundTripInEveryFormat)
{
    LineDef l{};
    // 70000 and the side 66000 need more than 16 bits, so they survive only in the expanded
    // layouts.
    l.startVertex = 70000;
    l.endVertex = 3;
    l.flags = 0x0204;
    l.special = 121;
    l.tag = 9;
    l.frontSide = 66000;
    l.backSide = LINE_SIDE_NONE;
    l.args[0] = 4;
    struct {
        uint16_t format;
        int expanded;
        int32_t size;
    } table[] = {
        {MAP_FORMAT_DOOM, 1, 22}, {MAP_FORMAT_HEXEN, 1, 24}, {MAP_FORMAT_DOOM, 0, 14}, {MAP_FORMAT_HEXEN, 0, 16}};
    for (auto& row : table) {
        // Doom's 14 bytes are seven 16-bit fields. Expanding widens two vertexes and two sides by
        // 2 bytes each, giving 22; Hexen goes from 16 to 24 the same way.
        EXPECT_EQ(LineDefDiskSize(row.format, row.expanded), row.size);
        std::vector<uint8_t> disk((size_t)row.size);
        LineDefsToDisk(&l, 1, row.format, row.expanded, disk.data());
        LineDef back{};
        LineDefsFromDisk(disk.data(), 1, row.format, row.expanded, &back);
        EXPECT_EQ(+back.backSide, LINE_SIDE_NONE) << row.size;
        EXPECT_EQ(+back.tag, 9) << row.size;
        if (row.expanded) {
            EXPECT_EQ(+back.startVertex, 70000u);
            EXPECT_EQ(+back.frontSide, 66000u);
        } else {
            // 70000 - 65536 = 4464.
            EXPECT_EQ(+back.startVertex, 70000u & 0xFFFF);  // narrowed to 16 bits
        }
        // Doom records have no room for args, so the 4 is lost there and reads back as 0.
        if (row.format == MAP_FORMAT_HEXEN)
            EXPECT_EQ(back.args[0], 4);
        else
            EXPECT_EQ(back.args[0], 0);
    }
    // The expanded Doom record: u32 vertexes, then flags, special, tag, u32 sides.
    uint8_t disk[22];
    LineDefsToDisk(&l, 1, MAP_FORMAT_DOOM, 1, disk);
    const uint8_t expected[22] = {0x70, 0x11, 0x01, 0x00, 3,    0,    0,    0,    0x04, 0x02, 121,
                                  0,    9,    0,    0xD0, 0x01, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(memcmp(disk, expected, 22), 0);
}

TEST(LevelFormats, LineDefCountsAndTheExpandedFormat)
{
    int expanded = -1;
    EXPECT_EQ(CountLineDefs(MAP_FORMAT_DOOM, 14 * 1000, 30 * 10, &expanded), 1000);
    EXPECT_EQ(expanded, 0);
    // The odd fifteenth byte is dropped.
    EXPECT_EQ(CountLineDefs(MAP_FORMAT_DOOM, 15, 0, &expanded), 1);
    // 65535 Doom-sized records are more than the 16-bit format can number.
    EXPECT_EQ(CountLineDefs(MAP_FORMAT_DOOM, 14 * 65535, 0, &expanded), 41704);
    EXPECT_EQ(expanded, 1);
    // Here the sidedef lump alone forces the expanded layout: 2400 bytes are 100 records of 24,
    // where plain Hexen records of 16 would make 150.
    EXPECT_EQ(CountLineDefs(MAP_FORMAT_HEXEN, 24 * 100, 30 * 65535, &expanded), 100);
    EXPECT_EQ(expanded, 1);
}

TEST(LevelFormats, SideDefSectorsWidenWithoutSign)
{
    SideDefDisk disk[2] = {};
    disk[0].xOffset = -3;
    memcpy(disk[0].middle, "STARTAN3", 8);
    disk[0].sector = 0xFFFF;
    disk[1].sector = 12;
    SideDef* sides = SideDefsFromDisk(disk, 2, 10);
    // 0xFFFF widens to 65535; read as signed it would become a huge sector number.
    EXPECT_EQ(sides[0].sector, 65535u);
    EXPECT_EQ(sides[0].xOffset, -3);
    EXPECT_EQ(memcmp(sides[0].middle, "STARTAN3", 8), 0);
    EXPECT_EQ(sides[1].sector, 12u);
    sides[1].sector = 70001;  // narrowed to its low 16 bits
    SideDefDisk* back = SideDefsToDisk(sides, 2);
    EXPECT_EQ(memcmp(&back[0], &disk[0], 30), 0);
    // 70001 - 65536 = 4465.
    EXPECT_EQ(back[1].sector, 70001 & 0xFFFF);
    // Both conversions return arrays that the caller has to free.
    MemFree(back);
    MemFree(sides);
}
