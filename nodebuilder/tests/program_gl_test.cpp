// VoskBSP runs that ask for GL nodes: the GL lumps in the output, their
// order and sizes, the marker text, the format lines and exit codes, and
// the input repair that gives lines a missing second side first.
#include <gtest/gtest.h>

#include <filesystem>

#include "freedoom_fixture.h"
#include "io_testwad.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct ProgramGl : ::testing::Test {
    TestDir dir;
    std::string console;
    std::string Log() { return ReadText(dir.File("VOSKBSP.LOG")); }
    int Run(const std::string& level, std::vector<std::string> words)
    {
        std::vector<std::string> args = {"in.wad", "out.wad", level};
        args.insert(args.end(), words.begin(), words.end());
        return RunVoskBsp(dir.path.string(), args, &console);
    }
};

TEST_F(ProgramGl, GlBuildOfARealLevelWritesTheSixGlLumps)
{
    const char* iwad = "/usr/share/games/doom/freedoom1.wad";
    if (!std::filesystem::exists(iwad))
        GTEST_SKIP() << iwad << " is not installed";
    ASSERT_EQ(ExtractLevelWad(iwad, "E1M1", dir.File("in.wad")), 1);
    // 'G' asks for version 4; the lumps come in the version-6 form all the
    // same, so with the warnings on the run ends with -1.
    ASSERT_EQ(Run("E1M1", {"1NNNN16", "N", "LNXGNNNN", "1"}), 255) << Log();
    std::string log = Log();
    for (const char* line : {"GL4 Nodes desired\n", "Creating GLNODES\n", "Creating GLV6 nodes\n", "ElapsedGL   ...",
                             "!! Voskmar V6 Expanded GL Format used - your Port must support this !!\n"})
        EXPECT_TRUE(Contains(log, line)) << line << "\n" << log;
    EXPECT_FALSE(Contains(log, "Expanded V4 Level Format"));

    std::vector<TestLump> out = ReadWad(dir.File("out.wad"));
    std::vector<std::string> names = LumpNames(out);
    std::vector<std::string> expected = {"E1M1",     "THINGS",  "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                         "SSECTORS", "NODES",   "SECTORS",  "REJECT",   "BLOCKMAP", "GL_E1M1",
                                         "GL_VERT",  "GL_SEGS", "GL_SSECT", "GL_NODES", "GL_PVS"};
    ASSERT_EQ(names, expected);
    EXPECT_TRUE(out[11].data.empty());
    EXPECT_EQ(std::string(out[12].data.begin(), out[12].data.begin() + 4), "gNd6");
    EXPECT_EQ((out[12].data.size() - 4) % 8, 0u);
    EXPECT_GT(out[13].data.size(), 0u);
    EXPECT_EQ(out[13].data.size() % 20, 0u);
    EXPECT_EQ(out[14].data.size() % 8, 0u);
    EXPECT_EQ(out[15].data.size() % 32, 0u);
    EXPECT_TRUE(out[16].data.empty());
    // The classic node data is still whole.
    EXPECT_EQ(ValidateOutputLevel(out, "E1M1"), "");

    // '6' with the warnings off and the marker text on: exit code 0 and a
    // 41-byte GL_E1M1.
    ASSERT_EQ(Run("E1M1", {"1NNNN16", "N", "LNX6NNNNY", "xxxY"}), 0) << Log();
    out = ReadWad(dir.File("out.wad"));
    ASSERT_EQ(out[11].name, "GL_E1M1");
    std::string text(out[11].data.begin(), out[11].data.end());
    ASSERT_EQ(text.size(), 41u);
    EXPECT_EQ(text.substr(0, 18), std::string("LVL=E1M1\0\0\0\0 DATE=", 18));
    EXPECT_EQ(text[20], '-');
    EXPECT_EQ(text[23], '-');
    EXPECT_FALSE(Contains(Log(), "GL Format used"));
}

// Three rooms in a row; the wall between rooms 0 and 1 (line 8) lost its
// second sidedef, so three one-sided lines meet at each of its ends.
//
//  7-------6-------5-------4
//  |   0   8   1   9   2   |
//  0-------1-------2-------3
TestMap WallWithoutSecondSide()
{
    TestMap map;
    map.vertices = {{0, 0}, {256, 0}, {512, 0}, {768, 0}, {768, 256}, {512, 256}, {256, 256}, {0, 256}};
    map.sectors = 3;
    map.sides = {0, 0, 0, 1, 1, 2, 2, 2, 1, 2, 1};
    map.lines = {{1, 0, 0, -1}, {0, 7, 1, -1}, {7, 6, 2, -1}, {2, 1, 3, -1}, {6, 5, 4, -1},
                 {3, 2, 5, -1}, {4, 3, 6, -1}, {5, 4, 7, -1}, {1, 6, 8, -1}, {2, 5, 9, 10}};
    map.things.push_back({128, 128, 0, 1, 7});
    return map;
}

TEST_F(ProgramGl, GlBuildGivesAMissingSecondSideBack)
{
    WriteBytes(dir.File("in.wad"), MakeWad(LevelLumps(WallWithoutSecondSide(), "MAP01")));
    ASSERT_EQ(Run("MAP01", {"1NNNN16", "N", "LNXGNNNX", "xxxY"}), 0) << Log();
    EXPECT_TRUE(Contains(Log(), "LINE 8 Side2 missing - sector 0 added sd=11 set to 2-sided\n")) << Log();
    std::vector<TestLump> out = ReadWad(dir.File("out.wad"));
    const std::vector<uint8_t>& lines = FindLump(out, "LINEDEFS")->data;
    const std::vector<uint8_t>& sides = FindLump(out, "SIDEDEFS")->data;
    ASSERT_EQ(sides.size(), 12u * 30);
    EXPECT_EQ(Le16(sides, 11 * 30 + 28), 0u);  // sector 0
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sides[11 * 30 + 20])), "-");
    EXPECT_EQ(Le16(lines, 8 * 14 + 12), 11u);    // back sidedef
    EXPECT_EQ(Le16(lines, 8 * 14 + 4) & 4, 4u);  // two-sided
    EXPECT_EQ(ValidateOutputLevel(out, "MAP01"), "");

    // The repair is off with 'N' at position 8, and never runs without GL.
    ASSERT_EQ(Run("MAP01", {"1NNNN16", "N", "LNXGNNNN", "xxxY"}), 0);
    EXPECT_FALSE(Contains(Log(), "Side2 missing"));
    ASSERT_EQ(Run("MAP01", {"1NNNN16", "N", "LNXNNNNX"}), 0);
    EXPECT_FALSE(Contains(Log(), "Side2 missing"));
}

TEST_F(ProgramGl, RepairPastTheDoomSidedefLimitIsFatal)
{
    TestMap map = WallWithoutSecondSide();
    map.sides.resize(65534, 0);
    WriteBytes(dir.File("in.wad"), MakeWad(LevelLumps(map, "MAP01")));
    EXPECT_EQ(Run("MAP01", {"1NNNN16", "N", "LNXGNNNX"}), 10);
    EXPECT_TRUE(
        Contains(Log(), "Fatal Error : ** Maximum Sidedef count of 65534 exceeded. You have to fix this yourself\n **"))
        << Log();
}

}  // namespace

namespace {

TEST_F(ProgramGl, GlBuildOfAHexenLevelDropsItsScriptsAndOldGlLumps)
{
    TestMap map = WallWithoutSecondSide();
    map.hexen = true;
    map.behavior = {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0};
    std::vector<TestLump> lumps = LevelLumps(map, "MAP01");
    lumps.push_back({"SCRIPTS", {'s'}});
    lumps.push_back({"GL_MAP01", {}});
    lumps.push_back({"GL_VERT", {'g', 'N', 'd', '2'}});
    lumps.push_back({"GL_SEGS", {}});
    lumps.push_back({"GL_SSECT", {}});
    lumps.push_back({"GL_NODES", {}});
    lumps.push_back({"Z", {1}});
    WriteBytes(dir.File("in.wad"), MakeWad(lumps));
    ASSERT_EQ(Run("MAP01", {"1NNNN16", "N", "LNX6NNNN", "xxxY"}), 0) << Log();
    std::vector<std::string> expected = {"MAP01",    "THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                         "SEGS",     "SSECTORS", "NODES",    "SECTORS",  "REJECT",
                                         "BLOCKMAP", "BEHAVIOR", "GL_MAP01", "GL_VERT",  "GL_SEGS",
                                         "GL_SSECT", "GL_NODES", "GL_PVS",   "Z"};
    std::vector<TestLump> out = ReadWad(dir.File("out.wad"));
    EXPECT_EQ(LumpNames(out), expected);
    EXPECT_EQ(std::string(out[13].data.begin(), out[13].data.begin() + 4), "gNd6");
}

}  // namespace
