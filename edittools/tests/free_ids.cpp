// The lowest free line id, thing id and polyobject number, with the
// highest in use and the count of users, on small Hexen-format levels.
#include <gtest/gtest.h>

#include <vector>

#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "edittools/freeids.h"
#include "testsupport/levelfixture.h"

namespace {

// Loads tiny levels with hand-picked ids, runs a finder on each and compares its result with the
// figures it leaves in gFreeIdStats. The finder has to run first, since it fills those figures.
// Thing ids and polyobject numbers come from things added to an empty sketch, line ids and tags
// from four linedefs edited after loading.
class FreeIds : public ::testing::Test {
protected:
    void SetUp() override { ResetEditToolsForTest(); }
};

void LoadThings(const std::vector<Thing>& things)
{
    Sketch k;
    // Loading a fresh sketch drops the things of the previous case, so counts do not add up across
    // the table.
    LoadSketch(k, true);
    for (const Thing& t : things)
        AppendThing(&gLevel, &t);
}

Thing WithTid(uint16_t tid)
{
    Thing t{};
    t.type = 1;
    t.tid = tid;
    return t;
}

TEST_F(FreeIds, ThingIdsFromTheSmallestRun)
{
    struct Case {
        std::vector<uint16_t> tids;
        int16_t free;
        int32_t highest;
        int16_t count;
    };
    // Ids 1, 2, 4 leave 3 as the first gap. In 1, 1, 2 the duplicate counts as a user, giving 3
    // users but highest 2. Zero is no id and is not counted. With 40000 the run starts at the
    // negative value, so the next number up is free.
    const Case cases[] = {
        {{}, 1, 0, 0},        {{1, 2, 4}, 3, 4, 3},          {{2, 3}, 1, 3, 2},
        {{1, 1, 2}, 3, 2, 3}, {{40000, 1, 2}, -25535, 2, 3},  // 40000 is -25536 as 16 bits
        {{0, 0}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<Thing> things;
        for (uint16_t tid : c.tids)
            things.push_back(WithTid(tid));
        LoadThings(things);
        EXPECT_EQ(FindFreeTid(), c.free);
        EXPECT_EQ(gFreeIdStats.freeTid, c.free);
        EXPECT_EQ(gFreeIdStats.highestTid, c.highest);
        EXPECT_EQ(gFreeIdStats.tidCount, c.count);
    }
}

TEST_F(FreeIds, PolyobjectNumbersCountOnlyPolyobjectThingsWithANumber)
{
    // Hexen: 3001 start spot, 3000 anchor; 1 is a player start.
    Thing anchor1{}, anchor0{}, spot2{}, player5{};
    // The angle field holds the polyobject number.
    anchor1.type = 3000, anchor1.angle = 1;
    anchor0.type = 3000, anchor0.angle = 0;
    spot2.type = 3001, spot2.angle = 2;
    player5.type = 1, player5.angle = 5;
    LoadThings({anchor1, anchor0, spot2, player5});
    ASSERT_TRUE(IsPolyObjThing(&anchor1));
    ASSERT_FALSE(IsPolyObjThing(&player5));
    // Numbers 1 and 2 are taken, so 3 is free. Counting the player start would make the highest 5;
    // counting the anchor with number 0 would make the count 3.
    EXPECT_EQ(FindFreePolyId(), 3);
    EXPECT_EQ(gFreeIdStats.highestPolyId, 2);
    EXPECT_EQ(gFreeIdStats.polyIdCount, 2);
}

TEST_F(FreeIds, LineIdsAndTagsSplitByTheSpecialsTagKind)
{
    // Special 121 (Line_SetIdentification) carries a line id; special 12
    // (Door_Raise) a sector tag; special 0 counts for neither.
    Sketch k;
    k.Sector(0, 128);
    int a = k.V(0, 0), b = k.V(64, 0);
    for (int i = 0; i < 4; i++)
        k.Line(a, b, 0);
    LoadSketch(k, true);
    // Checked first, so that a missing line id definition is not mistaken for a counting error.
    ASSERT_EQ(GetLineDefType(121, 0)->tagKind, TAG_LINEID);
    LineDef* l = gLevel.lineDefs;
    l[0].special = 121, l[0].tag = 1;
    l[1].special = 121, l[1].tag = 2;
    l[2].special = 12, l[2].tag = 7;
    l[3].special = 0, l[3].tag = 3;
    EXPECT_EQ(FindFreeLineId(), 3);
    EXPECT_EQ(gFreeIdStats.highestLineId, 2);
    EXPECT_EQ(gFreeIdStats.lineIdCount, 2);
    // Tags 1 to 6 are unused, yet the answer is 8, one above the tag in use: this finder does not
    // return the lowest gap.
    EXPECT_EQ(FindFreeTag(), 8);
    EXPECT_EQ(gFreeIdStats.tagCount, 1);
}

}  // namespace
