// Polyobject spawn spots: the sector around each spot and the marking of
// the segs that border it.
#include <gtest/gtest.h>

#include "bsp_fixture.h"
#include "nodebuilder/polyobj.h"

namespace {

// (0,512) +------------------------+ (512,512)
//         |  sector 0              |
//         |      +--------+        |    the inner square is sector 1:
//         |      |   *    |        |    lines 4..7 two-sided, fronts
//         |      +--------+        |    facing out (sector 0)
// (0,0)   +------------------------+ (512,0)
TestMap RoomWithSquare(bool hexen, int thingType, int x, int y)
{
    TestMap map;
    map.hexen = hexen;
    AddRoom(&map, {{0, 0}, {512, 0}, {512, 512}, {0, 512}});
    map.vertices.insert(map.vertices.end(), {{192, 192}, {320, 192}, {320, 320}, {192, 320}});
    map.sectors = 2;
    for (int i = 0; i < 4; i++) {
        map.sides.push_back(0);
        map.sides.push_back(1);
        map.lines.push_back({4 + i, 4 + (i + 1) % 4, int(map.sides.size()) - 2, int(map.sides.size()) - 1});
    }
    map.things.push_back({x, y, 0, thingType, 7});
    return map;
}

struct Marking {
    std::string log;
    std::vector<int32_t> lineTags;  // of the initial segs, in order
};

Marking Mark(const TestMap& map, const BspSettings& settings)
{
    BspLevel level = LevelFromTestMap(map);
    BspSegList segs;
    CreateInitialSegs(level, settings, &segs);
    testing::internal::CaptureStdout();
    FindPolyobjSectors(level, settings, &segs);
    Marking m;
    m.log = testing::internal::GetCapturedStdout();
    for (const BspSeg& s : segs)
        m.lineTags.push_back(s.lineTag);
    return m;
}

const std::vector<int32_t> kUnmarked(12, 0);
// Segs 0..3 are the outer walls; 4..11 the front and back segs of the
// square's lines, which all border sector 1.
const std::vector<int32_t> kSquareMarked = {0, 0, 0, 0, 32000, 32000, 32000, 32000, 32000, 32000, 32000, 32000};

}  // namespace

TEST(PolyobjSector, SpawnSpotInsideASquareMarksItsBorder)
{
    Marking m = Mark(RoomWithSquare(true, 3001, 256, 256), BspSettings{});
    EXPECT_EQ(m.log, "PolyThing#0 type=3001 sector 1\n");
    EXPECT_EQ(m.lineTags, kSquareMarked);
    // With 'L' the mark is the lower limit.
    BspSettings l;
    l.lineTagLimit = 900;
    m = Mark(RoomWithSquare(true, 3002, 256, 256), l);
    EXPECT_EQ(m.log, "PolyThing#0 type=3002 sector 1\n");
    EXPECT_EQ(m.lineTags[4], 900);
}

TEST(PolyobjSector, WhichThingsAreSpawnSpots)
{
    struct Case {
        const char* what;
        bool hexen;
        int type;
        bool zdoom;
        bool spot;
    } cases[] = {
        {"Doom format skips the search", false, 3001, false, false},
        {"9301 without the ZDoom types", true, 9301, false, false},
        {"9301 with the ZDoom types", true, 9301, true, true},
        {"3001 with the ZDoom types", true, 3001, true, false},
        {"an ordinary thing", true, 1, false, false},
    };
    for (const Case& c : cases) {
        BspSettings s;
        s.zdoomPolyTypes = c.zdoom;
        Marking m = Mark(RoomWithSquare(c.hexen, c.type, 256, 256), s);
        EXPECT_EQ(m.log.empty(), !c.spot) << c.what;
        EXPECT_EQ(m.lineTags, c.spot ? kSquareMarked : kUnmarked) << c.what;
    }
}

TEST(PolyobjSector, SpotOutsideEverySectorIsOnlyReported)
{
    Marking m = Mark(RoomWithSquare(true, 3001, 1000, 1000), BspSettings{});
    EXPECT_EQ(m.log, "PolyThing#0 type=3001 sector -1  WARNING could not determine sector\n");
    EXPECT_EQ(m.lineTags, kUnmarked);
}

TEST(PolyobjSector, SectorAtPointCases)
{
    BspLevel level = LevelFromTestMap(RoomWithSquare(true, 3001, 0, 0));
    EXPECT_EQ(SectorAtPoint(level, 256, 256), 1);
    EXPECT_EQ(SectorAtPoint(level, 100, 256), 0);  // between the west wall and the square
    EXPECT_EQ(SectorAtPoint(level, 400, 100), 0);
    EXPECT_EQ(SectorAtPoint(level, 256, 600), -1);  // above everything
}

TEST(PolyobjSector, SpotOnAVerticalTwoSidedLineFallsBackToItsFront)
{
    // The room's west wall (0,0)->(0,256) made two-sided with sector 1 behind
    // it, and nothing west of it: the spot on the wall has no crossing on
    // its left, so the first vertical line through it gives its front sector.
    TestMap map;
    map.hexen = true;
    AddRoom(&map, {{0, 0}, {256, 0}, {256, 256}, {0, 256}});
    map.sides.push_back(1);
    map.sectors = 2;
    map.lines[3].back = int(map.sides.size()) - 1;
    BspLevel level = LevelFromTestMap(map);
    EXPECT_EQ(SectorAtPoint(level, 0, 128), 0);
}

TEST(PolyobjSector, HexenPolyobjectLevelBuildsValidNodes)
{
    // Two polyobject rooms side by side with spawn spots: the marked segs are
    // dear to split, and the tree stays valid.
    TestMap map = RoomWithSquare(true, 3001, 256, 256);
    map.things.push_back({100, 100, 0, 3002, 7});
    BspLevel level = LevelFromTestMap(map);
    BspTree tree;
    testing::internal::CaptureStdout();
    std::string faults = BuildAndValidate(&level, BspSettings{}, &tree);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PolyThing#0 type=3001 sector 1\nPolyThing#1 type=3002 sector 0\n");
    EXPECT_EQ(faults, "");
}
