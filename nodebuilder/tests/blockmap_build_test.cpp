// BLOCKMAP: the grid, the filing of lines into blocks and the lump layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

#include "bsp_fixture.h"
#include "nodebuilder/blockmap.h"

namespace {

uint32_t Word(const std::vector<uint8_t>& lump, size_t w) { return Le16(lump, 2 * w); }

// The line numbers listed for one block, read back from the lump.
std::vector<uint32_t> BlockLines(const std::vector<uint8_t>& lump, size_t block)
{
    std::vector<uint32_t> lines;
    size_t at = Word(lump, 4 + block);
    EXPECT_EQ(Word(lump, at), 0u) << "block " << block;
    for (at++; Word(lump, at) != 0xFFFF; at++)
        lines.push_back(Word(lump, at));
    return lines;
}

// The blocks that list `line`.
std::set<size_t> BlocksOf(const BspBlockmap& bm, uint32_t line)
{
    std::set<size_t> blocks;
    for (size_t b = 0; b < size_t(bm.grid.columns * bm.grid.rows); b++) {
        std::vector<uint32_t> lines = BlockLines(bm.lump, b);
        if (std::find(lines.begin(), lines.end(), line) != lines.end())
            blocks.insert(b);
    }
    return blocks;
}

// One-sided lines, each with its own sidedef of sector 0.
BspLevel LinesLevel(const std::vector<std::array<int, 4>>& lines)
{
    TestMap map;
    map.sectors = 1;
    for (const auto& l : lines) {
        map.vertices.push_back({l[0], l[1]});
        map.vertices.push_back({l[2], l[3]});
        map.sides.push_back(0);
        int v = int(map.vertices.size());
        map.lines.push_back({v - 2, v - 1, int(map.sides.size()) - 1, -1});
    }
    return LevelFromTestMap(map);
}

BspBounds SegBounds(const BspLevel& level)
{
    BspSegList segs;
    CreateInitialSegs(level, BspSettings{}, &segs);
    return SegListBounds(segs);
}

}  // namespace

TEST(BlockmapBuild, GridOriginRoundsDownToEightAndCountsBlocks)
{
    // Segs spanning x -100..300 and y 0..100.
    BspLevel level = LinesLevel({{-100, 0, 300, 100}});
    BspGrid g = BlockmapGrid(level, SegBounds(level));
    EXPECT_EQ(g.originX, -104);
    EXPECT_EQ(g.originY, 0);
    EXPECT_EQ(g.columns, 4);
    EXPECT_EQ(g.rows, 1);
}

TEST(BlockmapBuild, LinesAreFiledInTheBlocksTheyCross)
{
    struct Case {
        const char* what;
        std::array<int, 4> line;
        std::set<size_t> blocks;  // in a grid with origin (0,0)
    } cases[] = {
        // Grid of 3 columns (0..300 wide) and 1 row.
        {"horizontal 0,0 to 300,0", {0, 0, 300, 0}, {0, 1, 2}},
        // Grid of 2 x 2: row 0 ends at x 127, row 1 starts at x 128.
        {"diagonal 10,10 to 250,250", {10, 10, 250, 250}, {0, 3}},
        {"vertical 0,0 to 0,300", {0, 0, 0, 300}, {0, 1, 2}},
        // Row 0 from x 250 to x 133 (column 1), row 1 from x 132 to x 10.
        {"downward diagonal 250,10 to 10,250", {250, 10, 10, 250}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        BspLevel level = LinesLevel({c.line});
        BspBlockmap bm;
        BspBounds fromOrigin{0, std::max(c.line[0], c.line[2]), 0, std::max(c.line[1], c.line[3])};
        BuildBlockmap(level, BspSettings{}, fromOrigin, &bm);
        EXPECT_EQ(bm.grid.originX, 0) << c.what;
        EXPECT_EQ(BlocksOf(bm, 0), c.blocks) << c.what;
    }
}

TEST(BlockmapBuild, LumpLayoutWithTheSharedEmptyList)
{
    // A 3 x 1 grid: line 0 in blocks 0 and 1, line 1 in block 0, line 2 in
    // block 2. Words: header 0-3, offsets 4-6, empty list 7-8, then the
    // lists of blocks 0 (9-12), 1 (13-15) and 2 (16-18).
    BspLevel level = LinesLevel({{0, 0, 200, 0}, {10, 10, 20, 20}, {300, 0, 300, 0}});
    // Line 2 has no length: no segs, but it is filed (block 2).
    BspBlockmap bm;
    testing::internal::CaptureStdout();
    int32_t size = BuildBlockmap(level, BspSettings{}, SegBounds(level), &bm);
    testing::internal::GetCapturedStdout();
    const std::vector<uint32_t> header = {0, 0, 3, 1};  // origin, columns, rows
    ASSERT_EQ(size, 2 * (4 + 3 + 2 + (2 + 2) + (2 + 1) + (2 + 1)));
    ASSERT_EQ(bm.lump.size(), size_t(size));
    for (size_t w = 0; w < 4; w++)
        EXPECT_EQ(Word(bm.lump, w), header[w]) << w;
    EXPECT_EQ(Word(bm.lump, 7), 0u);
    EXPECT_EQ(Word(bm.lump, 8), 0xFFFFu);
    EXPECT_EQ(BlockLines(bm.lump, 0), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(BlockLines(bm.lump, 1), (std::vector<uint32_t>{0}));
    EXPECT_EQ(BlockLines(bm.lump, 2), (std::vector<uint32_t>{2}));
    EXPECT_EQ(Word(bm.lump, 4), 9u);
    EXPECT_EQ(Word(bm.lump, 5), 13u);
    EXPECT_EQ(Word(bm.lump, 6), 16u);
}

TEST(BlockmapBuild, EmptyBlocksPointAtTheSharedList)
{
    BspLevel level = LinesLevel({{0, 0, 10, 0}, {500, 0, 510, 0}});
    BspBlockmap bm;
    BuildBlockmap(level, BspSettings{}, SegBounds(level), &bm);
    ASSERT_EQ(bm.grid.columns, 4);
    for (size_t b = 1; b < 3; b++)
        EXPECT_EQ(Word(bm.lump, 4 + b), 4u + 4u);
}

TEST(BlockmapBuild, BuildingOffGivesAnEmptyLump)
{
    BspLevel level = LinesLevel({{0, 0, 10, 0}});
    BspSettings s;
    s.buildBlockmap = false;
    BspBlockmap bm;
    EXPECT_EQ(BuildBlockmap(level, s, SegBounds(level), &bm), 0);
    EXPECT_TRUE(bm.lump.empty());
    EXPECT_FALSE(bm.oversized);
}

TEST(BlockmapBuild, GridCoversLinesThatGotNoSegs)
{
    // A line without sidedefs far beyond the segs: it gets no segs but is
    // filed, so the grid must reach it instead of wrapping into other rows.
    TestMap map;
    AddRoom(&map, {{0, 0}, {256, 0}, {256, 256}, {0, 256}});
    map.vertices.push_back({1000, 40});
    map.vertices.push_back({1100, 900});
    map.lines.push_back({4, 5, -1, -1});
    BspLevel level = LevelFromTestMap(map);
    BspBounds segBounds = SegBounds(level);
    EXPECT_EQ(segBounds.maxX, 256);
    BspBlockmap bm;
    BuildBlockmap(level, BspSettings{}, segBounds, &bm);
    EXPECT_EQ(bm.grid.columns, 1100 / 128 + 1);
    EXPECT_EQ(bm.grid.rows, 900 / 128 + 1);
    std::set<size_t> blocks = BlocksOf(bm, 4);
    ASSERT_FALSE(blocks.empty());
    for (size_t b : blocks)
        EXPECT_GE(int(b % size_t(bm.grid.columns)), 1000 / 128) << b;
}

TEST(BlockmapBuild, OversizedBlockmapWarnsAndIsWrittenAllTheSame)
{
    // 40,000 short lines in one block: far more than 65536 bytes.
    std::vector<std::array<int, 4>> lines;
    for (int i = 0; i < 40000; i++)
        lines.push_back({i % 100, 0, i % 100, 50});
    BspLevel level = LinesLevel(lines);
    BspBlockmap bm;
    testing::internal::CaptureStdout();
    int32_t size = BuildBlockmap(level, BspSettings{}, SegBounds(level), &bm);
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(size, 2 * (4 + 1 + 2 + 2 + 40000));
    EXPECT_TRUE(bm.oversized);
    EXPECT_EQ(console, "!! Total Blocksize=80018 too large !!  Level may not play      \n"
                       "!! Standard Blocksize maximum is 65536, X/Y around 16k x 16k\n"
                       "!! Suggest Reducing the X-Y range of the level or detail    \n"
                       "!! BOOM, RISEN3D and some ports OK up to 131070 or Use -0- size option\n");
    // Line numbers are cut to 16 bits: line 39999 is listed as 39999, and the
    // last words are its number and the end marker.
    EXPECT_EQ(Word(bm.lump, bm.lump.size() / 2 - 2), 39999u);
    EXPECT_EQ(Word(bm.lump, bm.lump.size() / 2 - 1), 0xFFFFu);
}

TEST(BlockmapBuild, FreedoomBlockmapsListEveryLineWhereItLies)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP() << "freedoom is not installed";
    TestDir dir;
    BspLevel level;
    ASSERT_EQ(LoadIwadLevel(kFreedoom2, "MAP01", dir, &level), 1);
    BspBlockmap bm;
    BuildBlockmap(level, BspSettings{}, SegBounds(level), &bm);
    ASSERT_FALSE(bm.oversized);
    // Every line's two ends lie in blocks that list it.
    for (uint32_t i = 0; i < level.lines.size(); i++) {
        for (uint32_t v : {level.lines[i].start, level.lines[i].end}) {
            int32_t c = (level.vertices[v].x - bm.grid.originX) >> 7;
            int32_t r = (level.vertices[v].y - bm.grid.originY) >> 7;
            std::vector<uint32_t> listed = BlockLines(bm.lump, size_t(r * bm.grid.columns + c));
            EXPECT_NE(std::find(listed.begin(), listed.end(), i), listed.end()) << "line " << i;
        }
    }
}
