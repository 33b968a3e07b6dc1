// Level names, level lump names and the counting of level groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lumps.h"

// Checks how single lump names are classified, how a level name is split into episode and map, and
// how many directory entries make up one level. The first two tests pass plain strings. The group
// tests turn name lists into WadEntry arrays, since LevelLumpCount walks a directory; it returns
// the format, 0 for no level, and hands the lump total back through its last argument.
TEST(LumpNames, LevelLumpNumbers)
{
    // Here -1 marks a level name and 0 an unrelated one. Case counts for the episode form but not
    // the MAP form: "e1m1" gives 0, "map07" gives -1.
    struct {
        const char* name;
        int expected;
    } table[] = {
        {"E1M1", -1},    {"e1m1", 0},      {"E1m1", 0},     {"map07", -1},   {"MAP07", -1},    {"MAP7", 0},
        {"E1M10", 0},    {"THINGS", 1},    {"LINEDEFS", 2}, {"SIDEDEFS", 3}, {"VERTEXES", 4},  {"SEGS", 5},
        {"SSECTORS", 6}, {"NODES", 7},     {"SECTORS", 8},  {"REJECT", 9},   {"BLOCKMAP", 10}, {"BEHAVIOR", 11},
        {"GL_VERT", 12}, {"GL_MAP01", 12}, {"THINGS2", 0},  {"PLAYPAL", 0},  {"ENDOOM", 0},
    };
    for (auto& row : table)
        EXPECT_EQ(IsLevelLumpName(row.name), row.expected) << row.name;
    // Eight characters without a terminating NUL.
    const char full[8] = {'B', 'L', 'O', 'C', 'K', 'M', 'A', 'P'};
    EXPECT_EQ(IsLevelLumpName(full), 10);
}

TEST(LumpNames, ParseLevelName)
{
    int episode = 0, map = 0;
    EXPECT_EQ(ParseLevelName("E2M7", &episode, &map), 1);
    EXPECT_EQ(episode, 2);
    EXPECT_EQ(map, 7);
    // Both variables still hold 2 and 7 from the call before, so episode 1 proves that the MAP
    // form writes it.
    EXPECT_EQ(ParseLevelName("MAP31", &episode, &map), 2);
    EXPECT_EQ(episode, 1);
    EXPECT_EQ(map, 31);
    // Lower case is refused here, although IsLevelLumpName accepts "map07".
    EXPECT_EQ(ParseLevelName("map31", nullptr, nullptr), 0);
    EXPECT_EQ(ParseLevelName("E2M7X", nullptr, nullptr), 0);
    EXPECT_EQ(ParseLevelName("MAP310", nullptr, nullptr), 0);
    EXPECT_EQ(IsOrdinaryLumpName("PNAMES"), 0);
    EXPECT_EQ(IsOrdinaryLumpName("SSECTORS"), 0);
    EXPECT_EQ(IsOrdinaryLumpName("DEMO1"), 1);
}

static std::vector<WadEntry> Entries(const std::vector<std::string>& names)
{
    std::vector<WadEntry> list(names.size());
    for (size_t i = 0; i < names.size(); i++)
        SetLumpNameField(list[i].name, names[i].c_str());
    return list;
}

// Eleven names with the marker, so the bare group counts 11.
static const std::vector<std::string> kDoomGroup = {"MAP01",    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                                    "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};

TEST(LumpNames, LevelLumpCountOfGroups)
{
    // BEHAVIOR makes the format 2 and the count 12; the six GL lumps after it give 12 + 6 = 18.
    struct Case {
        std::vector<std::string> tail;  // what follows the Doom group
        int format;
        int count;
    } table[] = {
        {{"MAP02", "THINGS"}, 1, 11},
        {{"BEHAVIOR", "MAP02"}, 2, 12},
        {{"BEHAVIOR", "GL_MAP01", "GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES", "GL_PVS"}, 2, 18},
        {{"BEHAVIOR", "SCRIPTS", "GL_MAP01"}, 2, 14},  // SCRIPTS counted before GL lumps
        {{"BEHAVIOR", "SCRIPTS", "PLAYPAL"}, 2, 12},   // else SCRIPTS ends the group
        {{"PLAYPAL"}, 1, 11},
        {{}, 1, 11},
    };
    for (auto& c : table) {
        std::vector<std::string> names = kDoomGroup;
        names.insert(names.end(), c.tail.begin(), c.tail.end());
        std::vector<WadEntry> list = Entries(names);
        int count = 0;
        // With an empty tail the group ends at the directory's last entry.
        EXPECT_EQ(LevelLumpCount(&list[0], 0, (int32_t)list.size(), &count), c.format) << names.back();
        EXPECT_EQ(count, c.count) << names.back();
    }
}

TEST(LumpNames, WhatIsNotALevel)
{
    int count = 0;
    std::vector<WadEntry> alone = Entries({"MAP01"});
    EXPECT_EQ(LevelLumpCount(&alone[0], 0, 1, &count), 0);
    std::vector<WadEntry> one = Entries({"MAP01", "THINGS"});
    // One lump after the marker is too few; THINGS and LINEDEFS in that order are enough, as the
    // damaged group below shows.
    EXPECT_EQ(LevelLumpCount(&one[0], 0, 2, &count), 0);
    std::vector<WadEntry> wrong = Entries({"MAP01", "LINEDEFS", "THINGS"});
    EXPECT_EQ(LevelLumpCount(&wrong[0], 0, 3, &count), 0);
    std::vector<WadEntry> lower = Entries({"MAP01", "things", "LINEDEFS"});
    EXPECT_EQ(LevelLumpCount(&lower[0], 0, 3, &count), 0);  // the group count is case-sensitive
    // A damaged group: the next marker ends it early.
    std::vector<WadEntry> shortGroup = Entries({"MAP01", "THINGS", "LINEDEFS", "MAP02", "THINGS", "LINEDEFS"});
    EXPECT_EQ(LevelLumpCount(&shortGroup[0], 0, 6, &count), 1);
    EXPECT_EQ(count, 3);
}
