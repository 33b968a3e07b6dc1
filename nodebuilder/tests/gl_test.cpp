// The GL node builder: its constants, the shapes it must close, and every
// freedoom level checked by the GL validator.
#include <gtest/gtest.h>

#include <filesystem>

#include "bsp_fixture.h"
#include "nodebuilder/blockmap.h"
#include "nodebuilder/gl.h"
#include "nodebuilder/glvalidate.h"

namespace {

// Builds the classic tree, the blockmap grid and the GL nodes as a run does.
int BuildGl(BspLevel* level, const BspSettings& settings, GlOutput* gl)
{
    BspSegList segs;
    CreateInitialSegs(*level, settings, &segs);
    BspBounds bounds = SegListBounds(segs);
    BspTree tree;
    BuildBspTree(*level, settings, &segs, &tree);
    return BuildGlNodes(*level, tree, BlockmapGrid(*level, bounds), settings, gl);
}

std::string Faults(const BspLevel& level, const GlOutput& gl)
{
    GlValidateReport report;
    ValidateGlNodes(level, gl, &report);
    std::string text;
    for (const std::string& m : report.messages)
        text += m + "\n";
    return text;
}

}  // namespace

TEST(GlNodes, ConstantsAreThoseOfTheBuild)
{
    EXPECT_EQ(kGlSplitCost, 1600);
    EXPECT_EQ(kGlEpsilon, 0.0078125);
    EXPECT_EQ(kGlIffyLength, 4.0);
    EXPECT_EQ(kGlAngleEpsilon, 0.001);
    EXPECT_EQ(kGlMinMinisegLength, 0.2);
    EXPECT_EQ(kGlBlockSize, 256);
    EXPECT_EQ(kGlLongPartition, 30000);
}

TEST(GlNodes, DirectionsAndRootBlocks)
{
    struct {
        double dx, dy, degrees;
    } directions[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, 270}, {0, 0, 270}, {1, -1, 315}};
    for (const auto& d : directions)
        EXPECT_DOUBLE_EQ(DirectionDegrees(d.dx, d.dy), d.degrees);
    // A 5 x 3 grid makes a root block of 1024 x 512 units.
    EXPECT_EQ(128 * GlRootBlocks(5), 1024);
    EXPECT_EQ(128 * GlRootBlocks(3), 512);
    EXPECT_EQ(GlRootBlocks(1), 1);
    EXPECT_EQ(GlRootBlocks(2), 2);
}

TEST(GlNodes, MarkerNameAndText)
{
    char name[8];
    GlMarkerName("MAP01", name);
    EXPECT_EQ(std::string(name, 8), std::string("GL_MAP01", 8));
    GlMarkerName("E1M1", name);
    EXPECT_EQ(std::string(name, 8), std::string("GL_E1M1\0", 8));
    const char field[8] = {'M', 'A', 'P', '0', '1', 0, 0, 0};
    std::vector<uint8_t> text = GlMarkerText(field, "12-13-2026 19:39:31:045");
    ASSERT_EQ(text.size(), 41u);
    EXPECT_EQ(std::string(text.begin(), text.end()), std::string("LVL=MAP01\0\0\0 DATE=12-13-2026 19:39:31:045", 41));
}

TEST(GlNodes, LumpEncoding)
{
    GlOutput out;
    out.vertices.push_back({int32_t(-1.5 * 65536), 65536});
    out.subsectors.push_back({3, 7});
    GlLumps lumps;
    EncodeGlLumps(out, &lumps);
    ASSERT_EQ(lumps.vert.size(), 12u);
    EXPECT_EQ(std::string(lumps.vert.begin(), lumps.vert.begin() + 4), "gNd6");
    int32_t x;
    memcpy(&x, &lumps.vert[4], 4);
    EXPECT_EQ(x, -98304);
    ASSERT_EQ(lumps.ssect.size(), 8u);
    uint32_t wide[2];
    memcpy(wide, lumps.ssect.data(), 8);
    EXPECT_EQ(wide[0], 3u);
    EXPECT_EQ(wide[1], 7u);
}

// Rooms in a row, each 256 units square, joined by two-sided lines:
//
//   +-----+-----+-----+
//   |  0  |  1  |  2  |
//   +-----+-----+-----+
TestMap RoomsInARow(int n)
{
    TestMap map;
    for (int i = 0; i <= n; i++)
        map.vertices.push_back({256 * i, 0});
    for (int i = 0; i <= n; i++)
        map.vertices.push_back({256 * i, 256});
    auto bottom = [](int i) { return i; };
    auto top = [n](int i) { return n + 1 + i; };
    auto side = [&](int sector) {
        map.sides.push_back(sector);
        return int(map.sides.size()) - 1;
    };
    for (int i = 0; i < n; i++) {
        // Clockwise around each room, so that the front faces inwards.
        map.lines.push_back({bottom(i + 1), bottom(i), side(i), -1});
        map.lines.push_back({top(i), top(i + 1), side(i), -1});
    }
    map.lines.push_back({bottom(0), top(0), side(0), -1});
    map.lines.push_back({top(n), bottom(n), side(n - 1), -1});
    for (int i = 1; i < n; i++)
        map.lines.push_back({bottom(i), top(i), side(i), side(i - 1), 4});
    map.sectors = n;
    return map;
}

TEST(GlNodes, RoomsMakeClosedConvexSubsectors)
{
    BspLevel level = LevelFromTestMap(RoomsInARow(3));
    GlOutput gl;
    EXPECT_EQ(BuildGl(&level, BspSettings{}, &gl), 0);
    EXPECT_EQ(Faults(level, gl), "");
    EXPECT_EQ(gl.subsectors.size(), 3u);
    EXPECT_EQ(LevelArea(level), 3 * 256.0 * 256.0);
}

// A room with a pillar: partitions along the pillar's sides cross open
// floor, which minisegs close.
TEST(GlNodes, PillarRoomNeedsMinisegs)
{
    TestMap map;
    AddRoom(&map, {{0, 0}, {512, 0}, {512, 512}, {0, 512}});
    // The pillar: one-sided lines facing out, into the room's sector 0.
    int base = int(map.vertices.size());
    map.vertices.insert(map.vertices.end(), {{200, 200}, {300, 200}, {300, 300}, {200, 300}});
    for (int i = 0; i < 4; i++) {
        map.sides.push_back(0);
        map.lines.push_back({base + i, base + (i + 1) % 4, int(map.sides.size()) - 1, -1});
    }
    // A second sector so that the level has two classic nodes at least.
    AddRoom(&map, {{600, 0}, {700, 0}, {700, 100}, {600, 100}});
    BspLevel level = LevelFromTestMap(map);
    GlOutput gl;
    EXPECT_EQ(BuildGl(&level, BspSettings{}, &gl), 0);
    EXPECT_EQ(Faults(level, gl), "");
    EXPECT_GT(gl.minisegCount, 0);
    EXPECT_DOUBLE_EQ(LevelArea(level), 512.0 * 512 - 100.0 * 100 + 100.0 * 100);
}

// Two convex rooms make one classic node: too few to guide a GL build.
TEST(GlNodesDeathTest, FewerThanTwoClassicNodesAreRefused)
{
    BspLevel level = LevelFromTestMap(RoomsInARow(2));
    EXPECT_EXIT(
        {
            GlOutput gl;
            BuildGl(&level, BspSettings{}, &gl);
        },
        testing::ExitedWithCode(10), "");
}

namespace {

void BuildAllGl(const char* iwad)
{
    if (!std::filesystem::exists(iwad))
        GTEST_SKIP() << iwad << " is not installed";
    TestDir dir;
    for (const std::string& name : IwadLevels(iwad)) {
        BspLevel level;
        ASSERT_EQ(LoadIwadLevel(iwad, name, dir, &level), 1) << name;
        GlOutput gl;
        EXPECT_EQ(BuildGl(&level, BspSettings{}, &gl), 0) << name;
        EXPECT_EQ(Faults(level, gl), "") << name;
    }
}

}  // namespace

TEST(GlFreedoom, EveryLevelOfFreedoom1HasValidGlNodes) { BuildAllGl(kFreedoom1); }
TEST(GlFreedoom, EveryLevelOfFreedoom2HasValidGlNodes) { BuildAllGl(kFreedoom2); }
