// Misc operations: selection counts, distribute, sector merge, renumber,
// swap and flip, mirror, tracking a paste, rotating a point.
#include <gtest/gtest.h>

#include <cmath>

#include "common/controlsettings.h"
#include "core/wad.h"
#include "edittools/miscops.h"
#include "testsupport/levelfixture.h"
#include "platform/headless.h"

namespace {

// Fixture for the tests below. A test hands its selection to the list field, and the field is
// released when the test ends, so a test need not free it even when an assertion stops it early.
class MiscOps : public ::testing::Test {
protected:
    void SetUp() override { ResetEditToolsForTest(); }
    void TearDown() override
    {
        // The distribute test frees the list itself and the sector renumber leaves it null, so
        // this also runs on an empty list.
        FreeIndexList(&list);
        // A scripted answer still waiting means that a dialog the test expected never opened.
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    IndexNode* list = nullptr;
};

// Four rooms side by side, 64 wide:
//   +----+----+----+----+
//   | s0 | s1 | s2 | s3 |
//   +----+----+----+----+
Sketch FourRooms()
{
    Sketch k;
    // The sectors come first, so that sector i is room i and the lines can name rooms by the loop
    // index.
    for (int i = 0; i < 4; i++)
        k.Sector(0, 128);
    int bottom[5], top[5];
    for (int i = 0; i < 5; i++)
        bottom[i] = k.V((int16_t)(i * 64), 0), top[i] = k.V((int16_t)(i * 64), 64);
    for (int i = 0; i < 4; i++) {
        // The front of a linedef is on its right. The bottom wall therefore runs right to left and
        // the top wall left to right, which makes both face into room i. The two outer walls below
        // follow the same rule.
        k.Line(bottom[i + 1], bottom[i], i);
        k.Line(top[i], top[i + 1], i);
    }
    k.Line(bottom[0], top[0], 0);
    k.Line(top[4], bottom[4], 3);
    // An inner wall runs upward, so its front faces room i on the right and its back faces room i
    // - 1 on the left.
    for (int i = 1; i < 4; i++)
        k.Line(bottom[i], top[i], i, i - 1);
    return k;
}

// Both vectors have one value per listed sector. The index is also the sector number, so a case
// can hold at most four values.
struct DistributeCase {
    std::vector<int16_t> before;  // in list order, the first listed first
    std::vector<int16_t> after;
};

TEST_F(MiscOps, DistributeFloorHeightsSpreadsEvenlyInListOrder)
{
    // The first and last values stay and those between are overwritten, whatever they were. With
    // {0, 50, 50, 9} the span of 9 over three gaps gives steps of 3. In the last case rounding
    // down would give 6 and 3 instead of 7 and 4.
    const DistributeCase cases[] = {
        {{0, 99, 10}, {0, 5, 10}},
        {{0, 50, 50, 9}, {0, 3, 6, 9}},
        {{10, 0, 0, 0}, {10, 7, 4, 0}},  // -10/3 and -20/3 truncate toward zero
    };
    for (const DistributeCase& c : cases) {
        LoadSketch(FourRooms());
        std::vector<uint32_t> order;  // first listed = sector 0
        for (size_t i = 0; i < c.before.size(); i++) {
            gLevel.sectors[i].floorHeight = c.before[i];
            // MakeList puts its last value at the head, so the numbers go in backwards: three
            // sectors give {2, 1, 0}, whose head is sector 0.
            order.insert(order.begin(), (uint32_t)i);
        }
        list = MakeList(order);
        DistributeFloorHeights(list);
        for (size_t i = 0; i < c.after.size(); i++)
            EXPECT_EQ(gLevel.sectors[i].floorHeight, c.after[i]) << "sector " << i;
        // The whole command counts as one change, however many sectors it sets. Heights move no
        // vertex, so the geometry count stays at zero.
        EXPECT_EQ(gLevel.changes, 1);
        EXPECT_EQ(gLevel.geometryChanges, 0);
        FreeIndexList(&list);
    }
}

TEST_F(MiscOps, DistributeRefusesTwoObjects)
{
    LoadSketch(FourRooms());
    gLevel.sectors[1].light = 77;
    // Two entries have nothing between them to spread, so the command must show its box and leave
    // the level and its change count untouched.
    list = MakeList({0, 1});
    AnswerWindow("Select", true);
    DistributeSectorLight(list);
    EXPECT_EQ(HeadlessCountLog("dialog", "Select"), 1);
    EXPECT_EQ(gLevel.sectors[1].light, 77);
    EXPECT_EQ(gLevel.changes, 0);
}

TEST_F(MiscOps, CheckSelectionCountReportsCountFirstAndLast)
{
    list = MakeList({4, 7, 9});  // head 9
    // The -1 values cannot come from the list, so an output that was never written would show.
    int32_t count = -1, first = -1, last = -1;
    // First and last follow the list from its head, which is the reverse of the order in which the
    // values were given to MakeList.
    EXPECT_EQ(CheckSelectionCount(OBJ_LINEDEFS, 0, 2, &count, list, &first, &last), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(last, 4);
    AnswerWindow("Select", true);
    // Only the second argument differs from the call above. With 1 in its place, three entries
    // against 2 are refused and the box appears.
    EXPECT_EQ(CheckSelectionCount(OBJ_LINEDEFS, 1, 2, &count, list, &first, &last), 0);
}

TEST_F(MiscOps, MergeSelectedSectorsMovesEverySideToTheFirstListed)
{
    LoadSketch(FourRooms());
    list = MakeList({1, 3, 2});  // head 2 is the target
    MergeSelectedSectors(&list);
    // The target is taken off the list, and the sectors that were merged into it stay listed.
    EXPECT_EQ(ListValues(list), (std::vector<uint32_t>{3, 1}));
    for (int32_t i = 0; i < gLevel.sideDefCount; i++)
        EXPECT_TRUE(gLevel.sideDefs[i].sector == 0 || gLevel.sideDefs[i].sector == 2) << i;
    // Merging only redirects sidedefs. Sectors 1 and 3 keep their records, though no sidedef faces
    // them now.
    EXPECT_EQ(gLevel.sectorCount, 4);
    EXPECT_EQ(CheckReferences(), "");
}

TEST_F(MiscOps, RenumberSectorsInSelectionOrder)
{
    LoadFreedoom2Level("MAP01");
    // Each sector's floor and ceiling as its identity, and the sector every
    // sidedef faced before.
    std::vector<Sector> before(gLevel.sectors, gLevel.sectors + gLevel.sectorCount);
    std::vector<uint32_t> sides;
    for (int32_t i = 0; i < gLevel.sideDefCount; i++)
        sides.push_back(gLevel.sideDefs[i].sector);
    list = MakeList({5, 2});  // selected 5 first, then 2
    RenumberSelectedSectors(&list);
    // The call uses up the selection: the old numbers in it would name other sectors afterwards.
    EXPECT_EQ(list, nullptr);
    // Maps each old number to its new one. Selected sectors take 0 and 1, and the rest follow in
    // their old order: 0 becomes 2, 1 becomes 3, 3 becomes 4 and 4 becomes 5.
    std::vector<uint32_t> newNumber(gLevel.sectorCount);
    newNumber[5] = 0, newNumber[2] = 1;
    for (uint32_t s = 0, n = 2; s < (uint32_t)gLevel.sectorCount; s++)
        if (s != 5 && s != 2)
            newNumber[s] = n++;
    EXPECT_EQ(newNumber[0], 2u);
    EXPECT_EQ(newNumber[4], 5u);
    for (uint32_t s = 0; s < (uint32_t)gLevel.sectorCount; s++)
        ASSERT_EQ(memcmp(&gLevel.sectors[newNumber[s]], &before[s], sizeof(Sector)), 0) << s;
    // Moving the records is half the work. Each sidedef must also follow its sector to the new
    // number.
    for (int32_t i = 0; i < gLevel.sideDefCount; i++)
        ASSERT_EQ(gLevel.sideDefs[i].sector, newNumber[sides[i]]) << i;
    EXPECT_EQ(CheckReferences(), "");
}

TEST_F(MiscOps, RenumberLineDefsInSelectionOrder)
{
    LoadFreedoom2Level("MAP01");
    LineDef l10 = gLevel.lineDefs[10], l3 = gLevel.lineDefs[3], l0 = gLevel.lineDefs[0];
    list = MakeList({10, 3});
    RenumberSelectedLineDefs(&list);
    EXPECT_EQ(memcmp(&gLevel.lineDefs[0], &l10, sizeof(LineDef)), 0);
    EXPECT_EQ(memcmp(&gLevel.lineDefs[1], &l3, sizeof(LineDef)), 0);
    EXPECT_EQ(memcmp(&gLevel.lineDefs[2], &l0, sizeof(LineDef)), 0);
}

//  v0 +----------+ v1    line 0: two-sided (s0 | s1)
//     |    s0    |       line 1: one-sided
TEST_F(MiscOps, SwapSidedefsLeavesOneSidedLinesAlone)
{
    Sketch k;
    int s0 = k.Sector(0, 128), s1 = k.Sector(0, 128);
    int a = k.V(0, 0), b = k.V(64, 0), c = k.V(64, 64);
    k.Line(a, b, s0, s1);
    k.Line(b, c, s0);
    LoadSketch(k);
    list = MakeList({1, 0});
    EXPECT_EQ(SwapLineDefSideDefs(list), 1);
    EXPECT_EQ(gLevel.lineDefs[0].frontSide, 1u);
    EXPECT_EQ(gLevel.lineDefs[0].backSide, 0u);
    EXPECT_EQ(gLevel.lineDefs[1].frontSide, 2u);
    EXPECT_EQ(gLevel.lineDefs[1].backSide, LINE_SIDE_NONE);
    EXPECT_EQ(CheckReferences(), "");
    FlipLineDefVertexes(list);
    EXPECT_EQ(gLevel.lineDefs[1].startVertex, (uint32_t)c);
    EXPECT_EQ(gLevel.geometryChanges, 2);
}

TEST_F(MiscOps, MirrorKeepsAWideCopyInsideTheVertexRange)
{
    ObjectSet set{};
    InitObjectSet(&set);
    // The shape is 60000 wide. Mirrored about its left edge it would reach -90000, beyond 16 bits,
    // so the checks below compare distances within the shape and not absolute x positions.
    Vertex vs[] = {{-30000, 0}, {30000, 100}};
    for (Vertex& v : vs)
        AppendVertex(&set, &v);
    LineDef l{};
    l.startVertex = 0, l.endVertex = 1, l.frontSide = 0, l.backSide = LINE_SIDE_NONE;
    AppendLineDef(&set, &l);
    Thing t{};
    t.x = 0, t.y = 50;
    AppendThing(&set, &t);
    ASSERT_EQ(MirrorObjectSet(&set, 0, 1), 1);
    // Mirrored about x: the shape keeps its width and its order reverses.
    int32_t dx = set.vertexes[1].x - set.vertexes[0].x;
    EXPECT_EQ(dx, -60000);
    EXPECT_EQ(set.things[0].x - set.vertexes[0].x, -30000);
    EXPECT_EQ(set.vertexes[0].y, 100);  // moved up by its height
    // One mirror turns left into right, so the line's ends are exchanged to keep its front on the
    // same side of the shape.
    EXPECT_EQ(set.lineDefs[0].startVertex, 1u);
    ASSERT_EQ(MirrorObjectSet(&set, 1, 1), 1);
    EXPECT_EQ(set.lineDefs[0].startVertex, 1u);  // two flips keep the direction
    EXPECT_EQ(MirrorObjectSet(nullptr, 1, 0), 0);
    FreeObjectSet(&set);
}

TEST_F(MiscOps, TrackNewObjectsSelectsWhatWasAdded)
{
    LoadSketch(FourRooms());
    gEditMode = OBJ_SECTORS;
    // The call with 1 notes how many objects there are, and the call with 0 selects those added
    // since. Four sectors existed, so the new ones are 4 and 5, with the newest at the head.
    TrackNewObjects(&gLevel, 1);
    Sector s{};
    AppendSector(&gLevel, &s);
    AppendSector(&gLevel, &s);
    TrackNewObjects(&gLevel, 0);
    EXPECT_EQ(ListValues(gSelection), (std::vector<uint32_t>{5, 4}));
    gEditMode = OBJ_VERTEXES;
    // The edit mode decides which kind is compared. No vertex was added, so the selection ends up
    // empty.
    TrackNewObjects(&gLevel, 0);
    EXPECT_EQ(gSelection, nullptr);
}

TEST_F(MiscOps, RotateScalePointLeavesOnlyTheOriginAlone)
{
    struct Case {
        double x, y;
        int16_t angle;
        double scale, ex, ey;
    };
    // Positive angles turn counterclockwise: (10, 0) by 90 degrees lands on (0, 10), and (0, 10)
    // by 90 at scale 2 on (-20, 0).
    const Case cases[] = {
        {0, 0, 90, 2, 0, 0},
        {10, 0, 90, 1, 0, 10},
        {0, 10, 90, 2, -20, 0},
        {10, 10, 180, 0.5, -5, -5},
    };
    for (const Case& c : cases) {
        double x = c.x, y = c.y;
        RotateScalePoint(&x, &y, c.angle, c.scale);
        // The sine and cosine of these angles are not exact in a double, so equality would be too
        // strict.
        EXPECT_NEAR(x, c.ex, 1e-6);
        EXPECT_NEAR(y, c.ey, 1e-6);
    }
}

}  // namespace
