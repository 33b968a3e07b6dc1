// Generated levels that take VoskBSP to its limits: node data past the
// Doom format's counts, an oversized BLOCKMAP, Hexen levels with
// polyobjects.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "freedoom_fixture.h"
#include "io_testwad.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct ProgramFixture : ::testing::Test {
    TestDir dir;
    std::string console;
    std::string Log() { return ReadText(dir.File("VOSKBSP.LOG")); }
    int Build(const TestMap& map, std::vector<std::string> words = {"1NNNN16", "N", "LNXNNNNN", "1"})
    {
        WriteBytes(dir.File("in.wad"), MakeWad(LevelLumps(map, "MAP01")));
        std::vector<std::string> args = {"in.wad", "out.wad", "MAP01"};
        args.insert(args.end(), words.begin(), words.end());
        return RunVoskBsp(dir.path.string(), args, &console);
    }
    std::vector<TestLump> Output() { return ReadWad(dir.File("out.wad")); }
};

TEST_F(ProgramFixture, FortyThousandSegsStayInTheDoomFormat)
{
    // 100 x 100 cells: 40000 segs, 10000 subsectors: too many segs for
    // stock Doom, still the Doom format.
    ASSERT_EQ(Build(LatticeMap(100, 64)), 0) << Log();
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "segs        ... 40000\n")) << log;
    EXPECT_TRUE(Contains(log, "subsec      ... 10000\n")) << log;
    EXPECT_TRUE(Contains(log, "!! Total Segments=40000 exceeds max by 7233 !! not playable stock DOOM\n")) << log;
    EXPECT_FALSE(Contains(log, "Expanded"));
    std::vector<TestLump> out = Output();
    EXPECT_EQ(FindLump(out, "SEGS")->data.size(), 40000u * 12);
    EXPECT_EQ(FindLump(out, "SSECTORS")->data.size(), 10000u * 4);
    EXPECT_EQ(FindLump(out, "NODES")->data.size(), 9999u * 28);
    EXPECT_EQ(ValidateOutputLevel(out, "MAP01"), "");
    // Subsector references carry bit 15: some node child is 0x8000 | n.
    const std::vector<uint8_t>& nodes = FindLump(out, "NODES")->data;
    bool subsectorChild = false;
    for (size_t at = 0; at < nodes.size(); at += 28)
        subsectorChild |= (Le16(nodes, at + 24) & 0x8000) != 0;
    EXPECT_TRUE(subsectorChild);
}

TEST_F(ProgramFixture, PastTheDoomLimitsTheExpandedFormatIsWritten)
{
    // 182 x 182 cells: 33124 subsectors and 132496 segs.
    TestMap map = LatticeMap(182, 64);
    ASSERT_EQ(Build(map), 255) << Log();
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "!! Total SubSectors=33124 exceeds max by 357 !!\n")) << log;
    EXPECT_TRUE(Contains(log, "!! Total Segments=132496 exceeds max by 66962 !!\n")) << log;
    EXPECT_TRUE(Contains(log, "!! Voskmar Expanded V4 Level Format used - your Port must support this !!\n"));
    std::vector<TestLump> out = Output();
    const std::vector<uint8_t>& nodes = FindLump(out, "NODES")->data;
    EXPECT_EQ(std::string(nodes.begin(), nodes.begin() + 8), std::string("xNd4\0\0\0\0", 8));
    EXPECT_EQ(nodes.size(), 8u + 33123u * 32);
    EXPECT_EQ(FindLump(out, "SEGS")->data.size(), 132496u * 20);
    EXPECT_EQ(FindLump(out, "SSECTORS")->data.size(), 33124u * 6);
    EXPECT_EQ(ValidateOutputLevel(out, "MAP01"), "");
    // Subsector references carry bit 31.
    bool subsectorChild = false;
    for (size_t at = 8; at < nodes.size(); at += 32)
        subsectorChild |= (Le32(nodes, at + 28) & 0x80000000u) != 0;
    EXPECT_TRUE(subsectorChild);

    // With the expanded-format warnings off (and no BLOCKMAP, which would be
    // oversized): the same format, exit code 0, and no limit lines.
    ASSERT_EQ(Build(map, {"1NNNN16", "N", "LN0NNNNN", "xxxY"}), 0) << Log();
    EXPECT_FALSE(Contains(Log(), "!! Total"));
    EXPECT_TRUE(Contains(Log(), "!! Voskmar Expanded V4 Level Format used"));
}

TEST_F(ProgramFixture, ManySidedefsNeedExpandedLinedefRecords)
{
    // 65535 sidedefs (most of them unused): LINEDEFS is read and written
    // in the 22-byte expanded Doom records.
    TestMap map = SquareRoomMap();
    map.expandedLines = true;
    map.sides.resize(65535, 0);
    ASSERT_EQ(Build(map), 0) << Log();
    EXPECT_TRUE(Contains(Log(), "LINEDEFS    ...     4\n")) << Log();
    std::vector<TestLump> out = Output();
    EXPECT_EQ(FindLump(out, "LINEDEFS")->data.size(), 4u * 22);
    EXPECT_EQ(ValidateOutputLevel(out, "MAP01"), "");
    // A line that names a sidedef past the last one is refused.
    map.lines[0].back = 65535;
    ASSERT_EQ(Build(map), 10) << Log();
    EXPECT_TRUE(Contains(Log(), "sidedef in linedef 0 not valid 0,65535 ? max=65535")) << Log();
}

TEST_F(ProgramFixture, OversizedBlockmapIsWrittenWithAWarningAndMinusOne)
{
    // One room 30000 units wide: 235 x 235 blocks.
    TestMap map = SquareRoomMap(30000);
    ASSERT_EQ(Build(map), 255) << Log();
    std::string log = Log();
    for (const char* line : {"!! Total Blocksize=", "too large !!  Level may not play      \n",
                             "!! Standard Blocksize maximum is 65536, X/Y around 16k x 16k\n",
                             "!! Suggest Reducing the X-Y range of the level or detail    \n",
                             "!! BOOM, RISEN3D and some ports OK up to 131070 or Use -0- size option\n"})
        EXPECT_TRUE(Contains(log, line)) << line << "\n" << log;
    std::vector<TestLump> out = Output();
    const std::vector<uint8_t>& blockmap = FindLump(out, "BLOCKMAP")->data;
    EXPECT_GT(blockmap.size(), 65536u);
    EXPECT_EQ(Le16(blockmap, 4), 235u);
    // Building it off: an empty BLOCKMAP and exit code 0.
    ASSERT_EQ(Build(map, {"1NNNN16", "N", "LN0NNNNN"}), 0) << Log();
    EXPECT_TRUE(FindLump(Output(), "BLOCKMAP")->data.empty());
    EXPECT_TRUE(Contains(Log(), "blockmap    ...     0\n"));
}

// A Hexen room with a square polyobject in a side pocket: the polyobject's
// lines (special 1, Polyobj_StartLine, polyobject 1) stand in the room;
// the anchor (3000) and the spawn spot (3001, or 9301 with ZDoom types).
TestMap PolyobjectMap(int spawnType)
{
    TestMap map;
    map.hexen = true;
    AddRoom(&map, {{0, 0}, {1024, 0}, {1024, 512}, {0, 512}});
    int first = int(map.vertices.size());
    map.vertices.insert(map.vertices.end(), {{100, 100}, {164, 100}, {164, 164}, {100, 164}});
    for (int i = 0; i < 4; i++) {
        // Outward-facing one-sided lines of the polyobject shape.
        int side = int(map.sides.size());
        map.sides.push_back(0);
        map.lines.push_back({first + i, first + (i + 1) % 4, side, -1});
    }
    map.lines[4].special = 1;
    map.lines[4].tag = 1;  // polyobject number (first argument)
    map.things = {{512, 256, 0, 1, 7}, {132, 132, 0, 3000, 0, 0, 1}, {700, 256, 0, spawnType, 0, 0, 1}};
    map.behavior = {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0};
    return map;
}

TEST_F(ProgramFixture, HexenLevelWithAPolyobject)
{
    ASSERT_EQ(Build(PolyobjectMap(3001)), 0) << Log();
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "PolyThing#2 type=3001 sector 0")) << log;
    std::vector<TestLump> out = Output();
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[11].name, "BEHAVIOR");
    EXPECT_EQ(ValidateOutputLevel(out, "MAP01", true), "");
    // The Hexen LINEDEFS records come back with their special and argument.
    const std::vector<uint8_t>& lines = FindLump(out, "LINEDEFS")->data;
    EXPECT_EQ(lines[4 * 16 + 6], 1);
    EXPECT_EQ(lines[4 * 16 + 7], 1);

    // ZDoom spawn spot types only count with the 'Z' flag.
    ASSERT_EQ(Build(PolyobjectMap(9301)), 0) << Log();
    EXPECT_FALSE(Contains(Log(), "PolyThing#"));
    ASSERT_EQ(Build(PolyobjectMap(9301), {"1NNNN16", "N", "LZXNNNNN"}), 0) << Log();
    EXPECT_TRUE(Contains(Log(), "PolyThing#2 type=9301 sector 0")) << Log();
}

}  // namespace

namespace {

// The option words that steer the builder, on a real level: each gives
// valid node data, and each setting that should change the tree does.
TEST(ProgramOptionWords, EvaluatorSplitFactorAndAutosplitOnARealLevel)
{
    const char* iwad = "/usr/share/games/doom/freedoom1.wad";
    if (!std::filesystem::exists(iwad))
        GTEST_SKIP() << iwad << " is not installed";
    TestDir dir;
    ASSERT_EQ(ExtractLevelWad(iwad, "E1M1", dir.File("in.wad")), 1);
    struct Run {
        const char* option;
        const char* autosplit;
        std::vector<TestLump> out;
    } runs[] = {{"1NNNN16", "N", {}},    {"2NNNN16", "N", {}},     {"3NNNN16", "N", {}}, {"1NNNN1", "N", {}},
                {"1NNNN100", "N", {}},   {"1NNNN16", "A", {}},     {"1NNNN16", "V", {}}, {"1NNNN16", "H", {}},
                {"1NNNN16", "?100", {}}, {"1NNNN16", "?99999", {}}};
    RunInParallel(std::size(runs), 8, [&](size_t i) {
        std::string folder = dir.File("run" + std::to_string(i));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(dir.File("in.wad"), folder + "/in.wad");
        std::string console;
        if (RunVoskBsp(folder, {"in.wad", "out.wad", "E1M1", runs[i].option, runs[i].autosplit, "LNXNNNNN"},
                       &console) == 0)
            runs[i].out = ReadWad(folder + "/out.wad");
    });
    auto nodes = [](const Run& r) { return FindLump(r.out, "NODES")->data; };
    for (const Run& r : runs) {
        SCOPED_TRACE(std::string(r.option) + " " + r.autosplit);
        ASSERT_EQ(r.out.size(), 11u);
        EXPECT_EQ(ValidateOutputLevel(r.out, "E1M1"), "");
    }
    const Run& base = runs[0];
    for (int i : {1, 2, 3, 4, 5, 6, 7})
        EXPECT_NE(nodes(runs[i]), nodes(base)) << runs[i].option << runs[i].autosplit;
    // '?' turns autosplit on from its threshold of linedefs (E1M1 has 812).
    EXPECT_EQ(nodes(runs[8]), nodes(runs[5]));
    EXPECT_EQ(nodes(runs[9]), nodes(base));
    // The root node (the last record) splits along an axis with 'V' and 'H'.
    auto root = [&](const Run& r) {
        std::vector<uint8_t> n = nodes(r);
        size_t at = n.size() - 28;
        return std::pair<int, int>(Le16s(n, at + 4), Le16s(n, at + 6));
    };
    EXPECT_EQ(root(runs[6]).first, 0);
    EXPECT_NE(root(runs[6]).second, 0);
    EXPECT_EQ(root(runs[7]).second, 0);
    EXPECT_NE(root(runs[7]).first, 0);
}

}  // namespace
