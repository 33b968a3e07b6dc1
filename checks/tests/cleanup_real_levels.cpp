// cleanup_real_levels.cpp - pack, unpack, centre and renumber on freedoom's
// levels, and the first statistics page of MAP01.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "checks/cleanup.h"
#include "checks/statistics.h"
#include "checks_fixture.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Runs the level clean-up operations on real freedoom levels and compares the level before and
// after. The comparisons leave out what an operation may change: sides are compared by content as
// seen from the linedefs, not by sidedef number, and tags by which objects share one, not by
// value. The last test holds the statistics of one level against fixed figures. Each test skips
// itself when its IWAD cannot be opened.
class CleanupRealLevels : public ::testing::Test {
protected:
    void SetUp() override { ResetChecksForTest(); }
    void TearDown() override { CloseAllWads(); }
};

// What a linedef side looks like: sector, offsets and names.
using SideLook = std::tuple<uint32_t, int16_t, int16_t, std::string, std::string, std::string>;

std::vector<SideLook> SideLooks(const ObjectSet& set)
{
    std::vector<SideLook> out;
    auto look = [&](uint32_t s) {
        const SideDef& d = set.sideDefs[s];
        return SideLook{d.sector,
                        d.xOffset,
                        d.yOffset,
                        std::string(d.upper, strnlen(d.upper, 8)),
                        std::string(d.lower, strnlen(d.lower, 8)),
                        std::string(d.middle, strnlen(d.middle, 8))};
    };
    // Going through the linedefs makes the result independent of how sidedefs are numbered or
    // shared: two lines on one packed sidedef still give two entries. Each linedef must have a
    // front side; only the back may be LINE_SIDE_NONE.
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        out.push_back(look(set.lineDefs[i].frontSide));
        if (set.lineDefs[i].backSide != LINE_SIDE_NONE)
            out.push_back(look(set.lineDefs[i].backSide));
    }
    return out;
}

TEST_F(CleanupRealLevels, Map01PackUnpackAndCenter)
{
    if (!OpenFreedoom(2))
        GTEST_SKIP() << "freedoom is not installed";
    ASSERT_EQ(ReadFreedoomLevel("MAP01"), 1);
    std::vector<SideLook> before = SideLooks(gLevel);

    HeadlessAnswer("pack all the SideDefs", IDYES);
    HeadlessAnswer("Packed", 1);
    PackSidedefs(nullptr, 1);
    EXPECT_EQ(HeadlessCountLog("dialog", "Packed"), 1);
    EXPECT_EQ(gLevel.sideDefCount, 1020);
    EXPECT_EQ(SideLooks(gLevel), before);
    EXPECT_NE(gLevel.changes, 0);

    HeadlessAnswer("unpack all duplicate", IDYES);
    HeadlessAnswer("UnPacked", 1);
    // The result is the number of sidedefs added: 1020 + 646 = 1666, the count before packing.
    EXPECT_EQ(UnpackSidedefs(nullptr, 1), 646);
    EXPECT_EQ(gLevel.sideDefCount, 1666);
    EXPECT_EQ(SideLooks(gLevel), before);

    // The figures of the message: sides renumbered, old and new counts.
    ASSERT_EQ(ReadFreedoomLevel("MAP01"), 1);
    // Packs without the dialogs, on a freshly read level, so the figures do not depend on the pack
    // and unpack above.
    PackResult r = PackSideDefsOf(&gLevel);
    EXPECT_EQ(r.packed, 646);
    EXPECT_EQ(r.oldCount, 1666);
    EXPECT_EQ(r.newCount, 1020);

    int32_t x0 = gLevel.vertexes[0].x, y0 = gLevel.vertexes[0].y, tx = gLevel.things[0].x;
    HeadlessAnswer("center map", IDYES);
    CenterMap(nullptr);
    // Vertexes and things must move by the same offset. By the bounds in the statistics test the
    // middle is at (924, -66), so this shift brings it to (28, 62): near the origin, not on it, as
    // both shifts are multiples of 128.
    EXPECT_EQ(gLevel.vertexes[0].x - x0, -896);
    EXPECT_EQ(gLevel.vertexes[0].y - y0, 128);
    EXPECT_EQ(gLevel.things[0].x - tx, -896);
}

// Which linedefs and sectors share a tag, as groups of object numbers.
std::set<std::set<int>> TagGroups(const ObjectSet& set)
{
    std::map<int, std::set<int>> g;
    for (int32_t i = 0; i < set.lineDefCount; i++)
        if (set.lineDefs[i].tag)
            g[set.lineDefs[i].tag].insert(i);
    // The offset keeps sector numbers apart from linedef numbers in one set: linedef 7 and sector
    // 3 with the same tag become {7, 100003}.
    for (int32_t s = 0; s < set.sectorCount; s++)
        if (set.sectors[s].tag)
            g[set.sectors[s].tag].insert(100000 + s);
    // Dropping the tag values leaves only the grouping. Renumbering tag 5 to 1 changes nothing
    // here, while giving two groups the same tag would merge them and fail the comparison.
    std::set<std::set<int>> out;
    for (auto& e : g)
        out.insert(e.second);
    return out;
}

TEST_F(CleanupRealLevels, EveryLevelPackUnpackKeepsSidesAndRenumberKeepsTagGroups)
{
    for (int which : {1, 2}) {
        if (!OpenFreedoom(which))
            GTEST_SKIP() << "freedoom is not installed";
        for (const std::string& level : FreedoomLevelNames()) {
            SCOPED_TRACE(level);
            ASSERT_EQ(ReadFreedoomLevel(level.c_str()), 1);
            std::vector<SideLook> before = SideLooks(gLevel);
            int32_t count = gLevel.sideDefCount;
            PackSideDefsOf(&gLevel);
            EXPECT_EQ(SideLooks(gLevel), before);
            int32_t bad;
            UnpackSideDefsOf(&gLevel, &bad);
            EXPECT_EQ(bad, -1);
            EXPECT_EQ(gLevel.sideDefCount, count);
            EXPECT_EQ(SideLooks(gLevel), before);

            std::set<std::set<int>> groups = TagGroups(gLevel);
            HeadlessAnswer("renumber all TAGS", IDYES);
            HeadlessAnswer("Renumber", 1);
            RenumberTags(nullptr);
            EXPECT_EQ(TagGroups(gLevel), groups);
        }
        // Closed before the next IWAD opens, so that the level list belongs to one game. TearDown
        // closes once more, so closing with nothing open has to work.
        CloseAllWads();
    }
}

TEST_F(CleanupRealLevels, Map01FirstStatisticsPage)
{
    if (!OpenFreedoom(2))
        GTEST_SKIP() << "freedoom is not installed";
    ASSERT_EQ(ReadFreedoomLevel("MAP01"), 1);
    LevelStatistics s = ComputeLevelStatistics(gLevel, ProjectMapInfoBytes());
    // In the order of kStatisticRowNames. The fourth, 1666, is the sidedef count that the pack
    // test starts from.
    int32_t expected[10] = {162, 845, 1069, 1666, 198, 1838, 553, 552, 4901, 5482};
    for (int r = 0; r < 10; r++)
        EXPECT_EQ(s.counts[r], expected[r]) << kStatisticRowNames[r];
    EXPECT_EQ(s.shownRows, 10);
    EXPECT_EQ(s.totalKilobytes, 123);
    EXPECT_EQ(s.maxX, 2176);
    EXPECT_EQ(s.minX, -328);
    EXPECT_EQ(s.maxY, 1664);
    EXPECT_EQ(s.minY, -1796);
    EXPECT_EQ(s.maxZ, 312);
    EXPECT_EQ(s.minZ, -480);
    EXPECT_EQ(s.flats, 28);
    EXPECT_EQ(s.walls, 48);
    EXPECT_EQ(s.estimates[0], 42269);
    EXPECT_EQ(s.estimates[1], 43205);
    EXPECT_EQ(s.estimates[2], 45233);
    std::vector<std::string> lines = FirstPageLines(s);
    // Two lines come before the first row. 162 things of 10 bytes are 1620 bytes, shown as 2
    // kilobytes.
    EXPECT_EQ(lines[2], "Things              162      2");
}

}  // namespace
