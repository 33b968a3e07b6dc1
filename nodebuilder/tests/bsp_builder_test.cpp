// The classic node builder on small levels drawn in the test: the seg
// list, the partition choice, the splitter, the subsector rules and the
// autosplit of the first node.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "bsp_fixture.h"

namespace {

// (0,256) +-----------+ (256,256)
//         |           |
//         |  sector 0 |      lines drawn clockwise, fronts facing in:
//         |           |      0: (256,0)->(0,0)     1: (256,256)->(256,0)
// (0,0)   +-----------+ (256,0)    2: (0,256)->(256,256) 3: (0,0)->(0,256)
TestMap SquareRoom()
{
    TestMap map;
    AddRoom(&map, {{0, 0}, {256, 0}, {256, 256}, {0, 256}});
    return map;
}

std::vector<int> SubsectorSectors(const BspLevel& level, const BspTree& tree, size_t sub)
{
    std::vector<int> sectors;
    const ExpandedSubsector& ss = tree.subsectors[sub];
    for (uint32_t s = ss.firstSeg; s < ss.firstSeg + ss.segCount; s++) {
        const ExpandedSeg& seg = tree.segs[s];
        const BspLineDef& line = level.lines[seg.linedef];
        sectors.push_back(level.sides[seg.side == 0 ? line.front : line.back].sector);
    }
    return sectors;
}

}  // namespace

TEST(BspBuilder, OneConvexSectorStillGetsARootNode)
{
    BspLevel level = LevelFromTestMap(SquareRoom());
    BspTree tree;
    ASSERT_EQ(BuildAndValidate(&level, BspSettings{}, &tree), "");
    // No candidate has segs on both sides: the first seg is the partition,
    // and, since nothing lies left of it, it alone makes the left subsector.
    ASSERT_EQ(tree.nodes.size(), 1u);
    ASSERT_EQ(tree.subsectors.size(), 2u);
    const ExpandedNode& root = tree.nodes[0];
    EXPECT_EQ(root.x, 256);
    EXPECT_EQ(root.y, 0);
    EXPECT_EQ(root.dx, -256);
    EXPECT_EQ(root.dy, 0);
    EXPECT_EQ(root.leftChild, 0u | kSubsectorBit);
    EXPECT_EQ(root.rightChild, 1u | kSubsectorBit);
    EXPECT_EQ(tree.subsectors[0].segCount, 1);
    EXPECT_EQ(uint32_t{tree.subsectors[0].firstSeg}, 0u);  // a copy: the record is packed
    EXPECT_EQ(tree.subsectors[1].segCount, 3);
    EXPECT_EQ(uint32_t{tree.subsectors[1].firstSeg}, 1u);  // a copy: the record is packed
    // Boxes: {top, bottom, left, right}.
    EXPECT_EQ(root.leftBox.top, 0);
    EXPECT_EQ(root.leftBox.bottom, 0);
    EXPECT_EQ(root.leftBox.left, 0);
    EXPECT_EQ(root.leftBox.right, 256);
    EXPECT_EQ(root.rightBox.top, 256);
    EXPECT_EQ(root.rightBox.right, 256);
    // Segs in subsector order with the angles of their directions.
    const uint32_t lines[] = {0, 1, 2, 3};
    const uint16_t angles[] = {32768, 49152, 0, 16384};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(tree.segs[size_t(i)].linedef, lines[i]);
        EXPECT_EQ(tree.segs[size_t(i)].angle, angles[i]);
        EXPECT_EQ(tree.segs[size_t(i)].side, 0u);
        EXPECT_EQ(tree.segs[size_t(i)].offset, 0);
    }
}

TEST(BspBuilder, SectorsNeverShareASubsectorBelowTheTagLimit)
{
    // The square room again, with lines 2 and 3 facing sector 1: convex as a
    // shape, but two sectors.
    TestMap map = SquareRoom();
    map.sides[2] = map.sides[3] = 1;
    map.sectors = 2;
    map.sectorTags = {900, 900};
    BspLevel level = LevelFromTestMap(map);
    BspTree tree;
    ASSERT_EQ(BuildAndValidate(&level, BspSettings{}, &tree), "");
    EXPECT_EQ(tree.nodes.size(), 2u);
    ASSERT_EQ(tree.subsectors.size(), 3u);
    for (size_t i = 0; i < tree.subsectors.size(); i++) {
        std::vector<int> sectors = SubsectorSectors(level, tree, i);
        for (int s : sectors)
            EXPECT_EQ(s, sectors[0]) << "subsector " << i;
    }

    // With 'S' the limit is 900: sectors tagged 900 may share.
    BspLevel shared = LevelFromTestMap(map);
    BspSettings s;
    s.sectorTagLimit = 900;
    ASSERT_EQ(BuildAndValidate(&shared, s, &tree), "");
    EXPECT_EQ(tree.nodes.size(), 1u);
    ASSERT_EQ(tree.subsectors.size(), 2u);
    EXPECT_EQ(SubsectorSectors(shared, tree, 1), (std::vector<int>{0, 1, 1}));
}

TEST(BspBuilder, TouchingSegCountsOnNeitherSideButIsPlacedOnItsSide)
{
    BspLevel level = LevelFromTestMap(SquareRoom());
    BspSegList segs;
    CreateInitialSegs(level, BspSettings{}, &segs);
    // Lines 1 and 3 touch line 0's line with one end: the evaluator counts
    // only the candidate and the opposite wall.
    int32_t right = 0, left = 0;
    PartitionCost(&segs, 0, BspSettings{}, &right, &left);
    EXPECT_EQ(right, 2);
    EXPECT_EQ(left, 0);
    // The splitter puts them right, with the opposite wall.
    BspTree tree;
    ASSERT_EQ(BuildAndValidate(&level, BspSettings{}, &tree), "");
    EXPECT_EQ(tree.subsectors[1].segCount, 3);
}

TEST(BspBuilder, ClassifySegCodes)
{
    // Partition from (0,0) to (100,0): its right side is below.
    BspPartition flat{0, 0, 100, 0, -100, 0};
    // A gentle slope: at x = 40 it is 0.4 above the axis.
    BspPartition slope{0, 0, 100, 1, -100, -1};
    // Corner to corner of the whole map: products beyond 32 bits.
    BspPartition diagonal{-32000, -32000, 32000, 32000, -64000, -64000};
    struct Case {
        const char* what;
        BspPartition p;
        int x1, y1, x2, y2;
        int code;
    } cases[] = {
        {"crosses right to left", flat, 50, -10, 50, 10, 0x4200},
        {"crosses left to right", flat, 50, 10, 50, -10, 0x2400},
        {"on the line", flat, 10, 0, 20, 0, 0x1100},
        {"starts on the line, ends left", flat, 50, 0, 50, 10, 0x1200},
        {"ends on the line", flat, 50, -10, 50, 0, 0x4100},
        {"wholly right", flat, 0, -5, 100, -50, 0x4400},
        {"rounded crossing is its start", slope, 40, 0, 40, 10, 0x1200},
        {"far corner, right", diagonal, 32000, -32000, 31000, -31000, 0x4400},
        {"far corner, left", diagonal, -32000, 32000, -31000, 31000, 0x2200},
    };
    for (const Case& c : cases) {
        BspSeg s{};
        s.x1 = c.x1;
        s.y1 = c.y1;
        s.x2 = c.x2;
        s.y2 = c.y2;
        s.dx = c.x1 - c.x2;
        s.dy = c.y1 - c.y2;
        EXPECT_EQ(ClassifySeg(s, c.p), c.code) << c.what;
    }
}

TEST(BspBuilder, SplitPointsAreRoundedAndTheSecondHalfCarriesItsOffset)
{
    // A room 300 wide with a column of sector 1 in its middle: the walls
    // that cross the column's sides are split where those lines meet them.
    //  (0,300) +------------------------+ (301,300)
    //          |      +------+          |
    //          |      |  1   |          |
    //          |      +------+          |
    //  (0,0)   +------------------------+ (301,0)
    TestMap map;
    AddRoom(&map, {{0, 0}, {301, 0}, {301, 300}, {0, 300}});
    int first = int(map.vertices.size());
    map.vertices.insert(map.vertices.end(), {{100, 100}, {201, 100}, {201, 200}, {100, 200}});
    map.sectors = 2;
    for (int i = 0; i < 4; i++) {
        // Outward-facing fronts in sector 0, backs in sector 1.
        map.sides.push_back(0);
        map.sides.push_back(1);
        map.lines.push_back({first + i, first + (i + 1) % 4, int(map.sides.size()) - 2, int(map.sides.size()) - 1});
    }
    BspLevel level = LevelFromTestMap(map);
    BspTree tree;
    ASSERT_EQ(BuildAndValidate(&level, BspSettings{}, &tree), "");
    ASSERT_GT(level.vertices.size(), 8u);
    // Every split vertex lies on a wall of the room, at a whole unit.
    for (size_t v = 8; v < level.vertices.size(); v++) {
        const BspVertex& p = level.vertices[v];
        EXPECT_TRUE(p.x == 0 || p.x == 301 || p.y == 0 || p.y == 300) << p.x << "," << p.y;
    }
    // Segs that do not start at their line's start carry their distance.
    for (const ExpandedSeg& s : tree.segs) {
        const BspLineDef& line = level.lines[s.linedef];
        const BspVertex& from = level.vertices[s.side == 0 ? line.start : line.end];
        const BspVertex& at = level.vertices[s.start];
        double d = std::sqrt(double(at.x - from.x) * (at.x - from.x) + double(at.y - from.y) * (at.y - from.y));
        EXPECT_EQ(s.offset, uint16_t(d));
    }
}

TEST(BspBuilder, Tag999TurnsTheBackSegByTheBackOffsetInDegrees)
{
    TestMap map = SquareRoom();
    // A two-sided line across the middle, tag 999, back x offset 90.
    map.vertices.push_back({128, 0});
    map.vertices.push_back({128, 256});
    map.sides.push_back(0);
    map.sides.push_back(0);
    map.lines.push_back({4, 5, 4, 5, 0, 0, 999});
    BspLevel level = LevelFromTestMap(map);
    level.sides[5].xOffset = 90;
    BspSegList segs;
    CreateInitialSegs(level, BspSettings{}, &segs);
    ASSERT_EQ(segs.size(), 6u);
    EXPECT_EQ(segs[4].angle, 16384);  // front: up
    EXPECT_EQ(segs[5].side, 1);
    EXPECT_EQ(segs[5].angle, uint16_t(49152 + 16384));  // down, turned 90 degrees
}

TEST(BspBuilder, ZeroLengthAndBlankInnerLinesGetNoSegs)
{
    TestMap map = SquareRoom();
    map.vertices.push_back({128, 0});
    map.vertices.push_back({128, 256});
    map.vertices.push_back({64, 64});
    map.sides.insert(map.sides.end(), {0, 0, 0});
    map.lines.push_back({4, 5, 4, 5});   // line 4: two-sided, same sector, untextured
    map.lines.push_back({6, 6, 6, -1});  // line 5: zero length
    BspLevel level = LevelFromTestMap(map);
    std::memcpy(level.sides[4].middle, "-\0\0\0\0\0\0\0", 8);
    std::memcpy(level.sides[5].middle, "-\0\0\0\0\0\0\0", 8);

    testing::internal::CaptureStdout();
    BspSegList segs;
    CreateInitialSegs(level, BspSettings{}, &segs);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "linedef 5 length is zero!\n");
    EXPECT_EQ(segs.size(), 6u);

    BspSettings skip;
    skip.skipBlankTwoSided = true;
    testing::internal::CaptureStdout();
    CreateInitialSegs(level, skip, &segs);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(segs.size(), 4u);
    // A texture or a tag keeps the line.
    std::memcpy(level.sides[5].upper, "STEP1\0\0\0", 8);
    testing::internal::CaptureStdout();
    CreateInitialSegs(level, skip, &segs);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(segs.size(), 6u);
}

TEST(BspBuilder, SplitCostsOfTheThreeEvaluators)
{
    // Candidate: line 0 along the x axis. Line 1 crosses it upright, tagged
    // 950. With 'L' (limit 900) the split costs the penalty as well.
    TestMap map;
    map.vertices = {{0, 0}, {100, 0}, {50, -50}, {50, 50}};
    map.sides = {0, 0};
    map.sectors = 1;
    map.lines = {{0, 1, 0, -1}, {2, 3, 1, -1, 1, 0, 950}};
    BspLevel level = LevelFromTestMap(map);
    struct Case {
        int type;
        int32_t plain, tagged;
    } cases[] = {
        // type 1: max(R 2, L 1) - 2*1/3 + 16 (+ 1024)
        {1, 2 + 16, 2 + 16 + 1024},
        // type 2: max + 1 + 16 (+ 1024)
        {2, 2 + 1 + 16, 2 + 1 + 16 + 1024},
        // type 3: max + 32 (+ 2048)
        {3, 2 + 32, 2 + 32 + 2048},
    };
    for (const Case& c : cases) {
        BspSettings s;
        s.nodeType = c.type;
        BspSegList segs;
        CreateInitialSegs(level, s, &segs);
        int32_t r, l;
        EXPECT_EQ(PartitionCost(&segs, 0, s, &r, &l), c.plain) << "type " << c.type;
        EXPECT_EQ(r, 2);
        EXPECT_EQ(l, 1);
        s.lineTagLimit = 900;
        EXPECT_EQ(PartitionCost(&segs, 0, s, &r, &l), c.tagged) << "type " << c.type << " with L";
    }
}

TEST(BspBuilder, SplitFactorAndNodeTypeChangeTheTree)
{
    if (!std::filesystem::exists(kFreedoom1))
        GTEST_SKIP() << "freedoom is not installed";
    TestDir dir;
    BspLevel base;
    ASSERT_EQ(LoadIwadLevel(kFreedoom1, "E1M1", dir, &base), 1);
    auto build = [&](int type, int factor) {
        BspLevel level = base;
        BspSettings s;
        s.nodeType = type;
        s.splitFactor = factor;
        s.splitPenalty = factor <= 7 ? 64 : factor * 64;
        BspTree tree;
        EXPECT_EQ(BuildAndValidate(&level, s, &tree), "") << "type " << type << " factor " << factor;
        return tree.segs.size();
    };
    size_t cheap = build(1, 1), dear = build(1, 100);
    EXPECT_LT(dear, cheap) << "a dearer split must not give more segs here";
    EXPECT_NE(build(2, 16), build(3, 16));
}

TEST(BspBuilder, AutosplitRootSnapsToALongWallNearTheMiddle)
{
    // A hall 6000 x 2000 with a raised platform (sector 1) in the middle:
    //   (0,2000) +---------------------------------------+ (6000,2000)
    //            |            +--+ (2900..3100,           |
    //            |            |  |  800..1200)            |
    //   (0,0)    +---------------------------------------+ (6000,0)
    // Wider than high: a vertical line at x 3000, balanced at once; the
    // platform's east wall (x 3100, 400 long) is the nearest long wall.
    TestMap map;
    AddRoom(&map, {{0, 0}, {6000, 0}, {6000, 2000}, {0, 2000}});
    map.vertices.insert(map.vertices.end(), {{2900, 800}, {3100, 800}, {3100, 1200}, {2900, 1200}});
    map.sectors = 2;
    for (int i = 0; i < 4; i++) {
        map.sides.push_back(0);
        map.sides.push_back(1);
        map.lines.push_back({4 + i, 4 + (i + 1) % 4, int(map.sides.size()) - 2, int(map.sides.size()) - 1});
    }
    BspLevel level = LevelFromTestMap(map);
    BspSettings s;
    s.autoSplit = 'A';
    BspTree tree;
    testing::internal::CaptureStdout();
    std::string faults = BuildAndValidate(&level, s, &tree);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Autosplit=1\n");
    ASSERT_EQ(faults, "");
    EXPECT_EQ(tree.autoSplitUsed, 'A');
    // Along the wall from (3100,800) to (3100,1200), pointing back from its end.
    const ExpandedNode& root = tree.nodes.back();
    EXPECT_EQ(root.x, 3100);
    EXPECT_EQ(root.y, 800);
    EXPECT_EQ(root.dx, 0);
    EXPECT_EQ(root.dy, -400);

    // 'H' forces a horizontal line at y 1000: the platform's walls at y 800
    // and 1200 are both 200 away, and the south one comes first.
    BspLevel horizontal = LevelFromTestMap(map);
    s.autoSplit = 'H';
    s.quiet = true;
    ASSERT_EQ(BuildAndValidate(&horizontal, s, &tree), "");
    EXPECT_EQ(tree.nodes.back().dy, 0);
    EXPECT_EQ(tree.nodes.back().y, 800);

    // '?' below its threshold of lines, or a level of one sector: none.
    struct Case {
        char mode;
        int32_t threshold;
        int sectors;
        char used;
    } cases[] = {{'?', 5000, 2, 0}, {'?', 8, 2, 'A'}, {'A', 5000, 1, 0}};
    for (const Case& c : cases) {
        BspLevel l = LevelFromTestMap(map);
        l.sectors.resize(size_t(c.sectors));
        for (BspSideDef& side : l.sides)
            side.sector = 0;
        BspSettings cs;
        cs.autoSplit = c.mode;
        cs.autoSplitThreshold = c.threshold;
        cs.quiet = true;
        ASSERT_EQ(BuildAndValidate(&l, cs, &tree), "");
        EXPECT_EQ(tree.autoSplitUsed, c.used) << c.mode << c.threshold;
    }
}

TEST(BspBuilder, AutosplitLineWithNothingOnOneSideFallsBackToTheEvaluator)
{
    // Two walls in a row along y 0, of two sectors: the vertical line that
    // autosplit draws through the middle has no height, no wall is upright
    // to snap to, and every seg lies on it. The first node then takes its
    // partition from the evaluator like every other node.
    //   (0,0) -------- (100,0)     (200,0) -------- (300,0)
    TestMap map;
    map.vertices = {{0, 0}, {100, 0}, {200, 0}, {300, 0}};
    map.sides = {0, 1};
    map.sectors = 2;
    map.lines = {{0, 1, 0, -1}, {2, 3, 1, -1}};
    BspLevel level = LevelFromTestMap(map);
    BspSettings s;
    s.autoSplit = 'V';
    BspTree tree;
    testing::internal::CaptureStdout();
    std::string faults = BuildAndValidate(&level, s, &tree);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Autosplit=2\n");
    EXPECT_EQ(faults, "");
    ASSERT_EQ(tree.nodes.size(), 1u);
    EXPECT_EQ(tree.nodes[0].x, 0);  // the first seg's line
    EXPECT_EQ(tree.nodes[0].dx, 100);
    EXPECT_EQ(tree.subsectors.size(), 2u);
}

TEST(BspBuilder, AutosplitLineOfATallMapKeepsItsDirectionInSixteenBits)
{
    // A hall 1000 wide and 40000 high in two sectors (split at y 0), its
    // long walls cut in two at y 0. 'V': the line x 500 runs from the top
    // upward; its length, the map's height, must not wrap in the node's
    // 16-bit dy. The walls at x 0 and 1000 reach the box's edge, so the
    // computed line stays.
    TestMap map;
    map.vertices = {{0, -20000}, {1000, -20000}, {1000, 0}, {1000, 20000}, {0, 20000}, {0, 0}};
    map.sectors = 2;
    map.sides = {0, 0, 1, 1, 1, 0, 1, 0};
    map.lines = {{1, 0, 0, -1}, {2, 1, 1, -1}, {3, 2, 2, -1}, {4, 3, 3, -1},
                 {5, 4, 4, -1}, {0, 5, 5, -1}, {2, 5, 6, 7}};
    BspLevel level = LevelFromTestMap(map);
    BspSettings s;
    s.autoSplit = 'V';
    s.quiet = true;
    BspTree tree;
    ASSERT_EQ(BuildAndValidate(&level, s, &tree), "");
    const ExpandedNode& root = tree.nodes.back();
    EXPECT_EQ(root.x, 500);
    EXPECT_EQ(root.y, 20000);
    EXPECT_EQ(root.dx, 0);
    EXPECT_EQ(root.dy, 32767);
}

TEST(BspBuilder, LargeMapSideTestsDoNotWrap)
{
    // A hall over nearly the whole 16-bit range (walls 32000 long, so every
    // partition still fits the 16-bit node fields) with two diagonal
    // two-sided walls in opposite corners. The far corner lies 67882 units
    // from the line of a wall 42426 long: side products beyond 32 bits.
    TestMap map;
    AddRoom(&map, {{-32000, -32000},
                   {0, -32000},
                   {32000, -32000},
                   {32000, 0},
                   {32000, 32000},
                   {0, 32000},
                   {-32000, 32000},
                   {-32000, 0}});
    map.vertices.insert(map.vertices.end(), {{-31000, 1000}, {-1000, 31000}, {1000, -31000}, {31000, -1000}});
    for (auto [v1, v2] : {std::pair{8, 9}, {10, 11}}) {
        map.sides.insert(map.sides.end(), {0, 0});
        map.lines.push_back({v1, v2, int(map.sides.size()) - 2, int(map.sides.size()) - 1});
    }
    for (int type = 1; type <= 3; type++) {
        BspLevel level = LevelFromTestMap(map);
        BspSettings s;
        s.nodeType = type;
        BspTree tree;
        EXPECT_EQ(BuildAndValidate(&level, s, &tree), "") << "type " << type;
        EXPECT_EQ(CheckNodeReferences(tree, true), 0);
    }
}

TEST(BspBuilderDeathTest, EmptyLevelHasNoPartition)
{
    BspLevel level;
    level.vertices.push_back({0, 0});
    BspTree tree;
    EXPECT_EXIT(BuildLevel(&level, BspSettings{}, &tree), testing::ExitedWithCode(10), "");
}

TEST(BspBuilder, NodeReferenceCheckCountsBrokenIndexes)
{
    TestMap two = SquareRoom();
    two.sides[2] = two.sides[3] = 1;
    two.sectors = 2;
    BspLevel level = LevelFromTestMap(two);
    BspTree tree;
    ASSERT_EQ(BuildAndValidate(&level, BspSettings{}, &tree), "");
    ASSERT_EQ(tree.nodes.size(), 2u);
    EXPECT_EQ(CheckNodeReferences(tree, true), 0);
    EXPECT_EQ(CheckNodeReferences(tree, false), 0);
    // The root refers to subsector 0 twice and never to node 0.
    tree.nodes[1].rightChild = 0 | kSubsectorBit;
    tree.nodes[1].leftChild = 0 | kSubsectorBit;
    testing::internal::CaptureStdout();
    EXPECT_EQ(CheckNodeReferences(tree, true), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "node     0 error Node= 0  SubSec= 2\n");
}
