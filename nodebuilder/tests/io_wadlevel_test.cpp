// Which directory entries are level lumps and how many form a level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodebuilder/wadlevel.h"

namespace {

// Builds a directory in memory from names alone. The entries get the same position 12 and size 0,
// so results can differ only by the names and their order.
std::vector<WadDiskEntry> Dir(const std::vector<std::string>& names)
{
    std::vector<WadDiskEntry> dir;
    for (const std::string& n : names) {
        WadDiskEntry e{12, 0, {}};
        SetEntryName(e.name, n.c_str());
        dir.push_back(e);
    }
    return dir;
}

// Expected kinds: -1 for a level marker, 1 to 10 for the lump's place after the marker, 11 for
// BEHAVIOR, 12 for GL_ names and 0 for the rest. The letter case of a marker matters in part: e1M1
// counts, E1m1 does not.
TEST(IoWadLevel, LevelLumpNames)
{
    struct Case {
        const char* name;
        int kind;
    } cases[] = {
        {"E1M1", -1},    {"e1M1", -1},    {"E1m1", 0},      {"E1M10", 0},     {"EXM1", 0},     {"ENDOOM", 0},
        {"MAP01", -1},   {"map32", -1},   {"MAP1", 0},      {"MAPINFO", 0},   {"THINGS", 1},   {"things", 1},
        {"LINEDEFS", 2}, {"SIDEDEFS", 3}, {"VERTEXES", 4},  {"SEGS", 5},      {"SSECTORS", 6}, {"NODES", 7},
        {"SECTORS", 8},  {"REJECT", 9},   {"BLOCKMAP", 10}, {"BEHAVIOR", 11}, {"GL_VERT", 12}, {"gl_map01", 12},
        {"SCRIPTS", 0},  {"PLAYPAL", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An eight-letter name such as LINEDEFS fills the array with no room for a terminating
        // zero, so don't treat it as a C string.
        char name[8];
        SetEntryName(name, c.name);
        EXPECT_EQ(IsLevelLumpName(name), c.kind);
    }
}

const std::vector<std::string> kDoomBlock = {"MAP01",    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                             "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};

// Takes the first list by value, so extending kDoomBlock leaves the shared constant unchanged.
std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(IoWadLevel, LevelLumpCount)
{
    // The count n includes the marker, and format is 0 for no level, 1 for Doom and 2 with
    // BEHAVIOR. SCRIPTS adds to n only in the row where GL_ entries follow it: 11 + 4 = 15,
    // against 12 when it comes last or before X.
    struct Case {
        std::vector<std::string> names;
        int format;
        int n;
    } cases[] = {
        {kDoomBlock, 1, 11},
        {With(kDoomBlock, {"PLAYPAL"}), 1, 11},
        {With(kDoomBlock, {"BEHAVIOR", "SCRIPTS"}), 2, 12},  // SCRIPTS last in the window
        {With(kDoomBlock, {"BEHAVIOR", "SCRIPTS", "X"}), 2, 12},
        {With(kDoomBlock, {"BEHAVIOR", "SCRIPTS", "GL_MAP01", "GL_VERT"}), 2, 15},
        {With(kDoomBlock, {"MAP02", "THINGS"}), 1, 11},
        {{"MAP01", "THINGS", "LINEDEFS", "THINGS"}, 1, 3},  // a second THINGS ends the block
        {{"MAP01", "THINGS"}, 0, 1},                        // fewer than two entries after
        {{"MAP01", "LINEDEFS", "THINGS"}, 0, 1},
        {{"MAP01", "things", "LINEDEFS"}, 0, 1},  // THINGS in exact case
        {With(kDoomBlock, {"GL_MAP01", "GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES", "GL_PVS"}), 1, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        std::vector<WadDiskEntry> dir = Dir(c.names);
        // No row expects -5, so a call that leaves n unset fails even where the format is 0.
        int32_t n = -5;
        EXPECT_EQ(LevelLumpCount(dir.data(), 0, int32_t(dir.size()), &n), c.format);
        EXPECT_EQ(n, c.n);
    }
}

TEST(IoWadLevel, BlockEndsBeforeLumpFollowedByThingsFromTheEleventhEntry)
{
    // Eleven level lumps, then a marker-like entry, then THINGS: the block
    // ends before the entry that THINGS follows.
    std::vector<std::string> names = With(kDoomBlock, {"BEHAVIOR", "NODES", "THINGS"});
    // NODES sits at index 12 and is itself a level lump name, yet only entries 0 to 11 count.
    std::vector<WadDiskEntry> dir = Dir(names);
    int32_t n = 0;
    EXPECT_EQ(LevelLumpCount(dir.data(), 0, int32_t(dir.size()), &n), 2);
    EXPECT_EQ(n, 12);
}

}  // namespace
