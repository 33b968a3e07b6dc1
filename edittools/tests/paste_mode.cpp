// paste_mode.cpp - paste mode driven by scripted input on a blank level and
// on freedoom2 MAP01; every check reads the level records afterwards.
#include <algorithm>
#include <climits>

#include "testsupport/playtest.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "core/clipboard.h"
#include "core/locate.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/paste.h"
#include "mapview/pick.h"
#include "testsupport/toolsfixture.h"

namespace {

// The copy buffer holds a square room of side 128 with its lower left
// corner at (1000, 2000); the level is left blank.
void CopySquareRoom()
{
    Sketch k;
    int s = k.Sector(0, 128, 5);
    // The corners run clockwise, which puts the front of each line inside the room.
    k.Loop({k.V(1000, 2000), k.V(1000, 2128), k.V(1128, 2128), k.V(1128, 2000)}, s);
    LoadSketch(k);
    IndexNode* lines = MakeList({0, 1, 2, 3});
    CopySelection(gCopyBuffer, &gLevel, OBJ_LINEDEFS, lines, 0, 0, 203);
    FreeIndexList(&lines);
    // The copy has to come before this, since it reads the records of the loaded level. The buffer
    // keeps its own room when the level is emptied.
    LoadSketch(Sketch{});
}

// A copy buffer of things only.
void CopyThings(std::vector<std::pair<int, int>> points)
{
    InitObjectSet(gCopyBuffer);
    for (auto [x, y] : points) {
        Thing t{};
        t.x = x, t.y = y, t.type = 2011, t.flags = 7;
        AppendThing(gCopyBuffer, &t);
    }
}

// The smallest x and y of a set's vertexes.
std::pair<int, int> LowCorner(const ObjectSet* set)
{
    // An empty set leaves both values at INT32_MAX. Naming int in std::min also converts each
    // narrow vertex field to a temporary, so both arguments have one type.
    int x = INT32_MAX, y = INT32_MAX;
    for (int32_t i = 0; i < set->vertexCount; i++)
        x = std::min<int>(x, set->vertexes[i].x), y = std::min<int>(y, set->vertexes[i].y);
    return {x, y};
}

// A box of zero size asks about a single point. The result is -1 where no sector encloses it.
int32_t SectorAt(int32_t x, int32_t y) { return GetObjectInBox(0, OBJ_SECTORS, x, y, x, y, 0); }

}  // namespace

class PasteModeTest : public ToolTest {
protected:
    // Takes level coordinates. The tests that move the view set its origin before they call this.
    void PointerAt(double x, double y) { SetCursorClientPos(window, SX(x), SY(y)); }
    // Runs paste mode to its end, so the keys and mouse events that finish it must be queued
    // beforehand. Returns 1 after a drop and 0 after a cancel. Note that the height comes last
    // here but first in PasteMode.
    int Paste(uint16_t sectorMode = 0, uint16_t tagMode = TAGS_RENUMBER, int16_t height = 0)
    {
        gToolRunning = 1;
        int r = PasteMode(&gLevel, height, sectorMode, tagMode);
        gToolRunning = 0;
        return r;
    }
};

TEST_F(PasteModeTest, TheGridSnapsTheAnchorHalvesAwayFromZero)
{
    UseBlankLevel();
    gEditorSettings.snapToGrid = 1;
    gGridSize = 64;
    // With a grid of 64, 95 is below the midpoint 96 and goes to 64, while 96 goes up to 128. The
    // case of -96 tells rounding away from zero from adding a half and rounding down, which would
    // give -64.
    const struct {
        int pointer, expected;
    } cases[] = {{95, 64}, {96, 128}, {-96, -128}, {-95, -64}};
    for (const auto& c : cases) {
        // Starts each case from an empty level, or the things of the previous case would add to
        // the count.
        LoadSketch(Sketch{});
        // The second thing is 30 right of and 30 above the first. Only the first lands on the
        // grid, and the second must keep that distance instead of being snapped by itself.
        CopyThings({{10, 20}, {40, 50}});
        PointerAt(c.pointer, 0);
        HeadlessKey(VK_RETURN);  // Enter drops where the outline is
        ASSERT_EQ(Paste(), 1) << c.pointer;
        ASSERT_EQ(gLevel.thingCount, 2);
        EXPECT_EQ(gLevel.things[0].x, c.expected) << c.pointer;
        EXPECT_EQ(gLevel.things[0].y, 0) << c.pointer;
        EXPECT_EQ(gLevel.things[1].x, c.expected + 30) << c.pointer;
        EXPECT_EQ(gLevel.things[1].y, 30) << c.pointer;
    }
}

TEST_F(PasteModeTest, TheOutlineFollowsUntilTheFirstClickAndDropsTheRoomThere)
{
    UseBlankLevel();
    CopySquareRoom();
    PointerAt(0, 0);
    Move(-50, 10);
    Move(-100, -40);
    // The click is at a point that neither move visited, so the drop must use the position of the
    // click and not the last outline drawn.
    Click(-200, -100);
    ASSERT_EQ(Paste(), 1);
    ASSERT_EQ(gLevel.vertexCount, 4);
    // The lower left corner of the room goes to the pointer: from (1000, 2000) the shift is -1200
    // and -2100.
    EXPECT_EQ(LowCorner(&gLevel), std::make_pair(-200, -100));
    ASSERT_EQ(gLevel.sectorCount, 1);
    EXPECT_EQ(gLevel.sectors[0].ceilingHeight, 128);
    EXPECT_NE(gLevel.changes, 0);
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    ExpectSavesAndPlays();
}

TEST_F(PasteModeTest, EscAndTheRightButtonLeaveTheLevelButTheBufferWhereItWas)
{
    UseBlankLevel();
    CopySquareRoom();
    std::string before = LevelBytes();
    PointerAt(0, 0);
    Move(30, 40);
    HeadlessKey(VK_ESCAPE);
    EXPECT_EQ(Paste(), 0);
    EXPECT_EQ(LevelBytes(), before);
    // Following the pointer moves the records of the copy buffer themselves, and a cancel does not
    // move them back.
    EXPECT_EQ(LowCorner(gCopyBuffer), std::make_pair(30, 40));
    // The second round starts with the buffer at (30, 40), without a new copy. Ending at (-20, 5)
    // shows that the place depends on the pointer and not on where the last paste stopped.
    PointerAt(0, 0);
    Move(-20, 5);
    HeadlessMouseDown(window, SX(-20), SY(5), HEADLESS_RIGHT);
    EXPECT_EQ(Paste(), 0);
    EXPECT_EQ(LevelBytes(), before);
    EXPECT_EQ(LowCorner(gCopyBuffer), std::make_pair(-20, 5));
}

TEST_F(PasteModeTest, APasteStopsAtTheEdgeOfTheMap)
{
    UseBlankLevel();
    CopySquareRoom();
    gViewOriginX = 32700;
    gViewOriginY = -32700;
    PointerAt(32700, -32700);
    Move(32760, -32760);
    HeadlessKey(VK_RETURN);
    ASSERT_EQ(Paste(), 1);
    // The starting values lie outside the 16-bit range, so the first vertex replaces all four.
    int minX = 99999, maxX = -99999, minY = 99999, maxY = -99999;
    for (int32_t i = 0; i < gLevel.vertexCount; i++) {
        minX = std::min<int>(minX, gLevel.vertexes[i].x), maxX = std::max<int>(maxX, gLevel.vertexes[i].x);
        minY = std::min<int>(minY, gLevel.vertexes[i].y), maxY = std::max<int>(maxY, gLevel.vertexes[i].y);
    }
    // The square is whole: 128 wide and high, its far corner on the edge.
    EXPECT_EQ(maxX - minX, 128);
    EXPECT_EQ(maxY - minY, 128);
    // At the pointer's x of 32760 the right side would reach 32888. The shift is cut so that it
    // stops at 32767, which leaves the left side at 32639. The y of -32760 still fits and is kept.
    EXPECT_EQ(maxX, 32767);
    EXPECT_EQ(minY, -32760);
    // Things keep inside too.
    int32_t dx = 100000, dy = 0;
    // The shift is passed by address and comes back as the amount really applied, which is 0 for a
    // shape already at the edge.
    ShiftObjectSet(gCopyBuffer, &dx, &dy);
    EXPECT_EQ(dx, 0);
}

TEST_F(PasteModeTest, SectorModesOnMap01)
{
    UseFreedoom2Level("MAP01");
    // A point inside a MAP01 sector: the first player start.
    int32_t px = 0, py = 0;
    for (int32_t i = 0; i < gLevel.thingCount; i++)
        if (gLevel.things[i].type == 1)
            px = gLevel.things[i].x, py = gLevel.things[i].y;
    int32_t target = SectorAt(px, py);
    ASSERT_GE(target, 0);
    gViewOriginX = px, gViewOriginY = py;
    ObjectSet level{};
    CopyObjectSet(&level, &gLevel);
    // A small square pillar room pasted into the sector in every mode.
    for (uint16_t mode : {0, 1, 2, 3}) {
        // Every mode starts from the same saved level, so the counts taken below are not affected
        // by the previous paste.
        FreeObjectSet(&gLevel);
        CopyObjectSet(&gLevel, &level);
        CopyRoomToBuffer(16, 16, 64);
        int32_t lines = gLevel.lineDefCount, sides = gLevel.sideDefCount, sectors = gLevel.sectorCount;
        // The room is 16 wide and its lower left corner goes to the pointer, so 8 less on each
        // axis centres it on the player start.
        PointerAt(px - 8, py - 8);
        HeadlessKey(VK_RETURN);
        ASSERT_EQ(Paste(mode), 1) << mode;
        ASSERT_EQ(gLevel.lineDefCount, lines + 4);
        ASSERT_EQ(gLevel.sideDefCount, sides + 4);
        // The pasted sector record is added in mode 1 too, although the new lines then face the
        // sector around them.
        EXPECT_EQ(gLevel.sectorCount, sectors + 1);
        for (int32_t i = lines; i < gLevel.lineDefCount; i++) {
            uint32_t front = gLevel.sideDefs[gLevel.lineDefs[i].frontSide].sector;
            // One-sided lines: mode 2 finds no back sides to set.
            uint32_t expected = mode == 1 ? (uint32_t)target : (uint32_t)sectors;
            // Mode 3 is held only to the counts and the reference check, since the sector its
            // sides should face is not worked out here.
            if (mode != 3) {
                EXPECT_EQ(front, expected) << i;
            }
        }
        EXPECT_EQ(CheckReferences(), "") << mode;
    }
    FreeObjectSet(&level);
    ExpectSavesAndPlays();
}

TEST_F(PasteModeTest, SectorModeOneOutsideEverySectorKeepsTheNewSectors)
{
    UseFreedoom2Level("MAP01");
    CopyRoomToBuffer(16, 16, 64);
    gViewOriginX = 20000, gViewOriginY = 20000;
    // The case depends on this point lying in no sector. Mode 1 then has nothing to adopt, and the
    // sides keep the pasted sector, whose number is the old sector count.
    ASSERT_EQ(SectorAt(20000, 20000), -1);
    int32_t sectors = gLevel.sectorCount, first = gLevel.lineDefCount;
    PointerAt(20000, 20000);
    HeadlessKey(VK_RETURN);
    ASSERT_EQ(Paste(1), 1);
    for (int32_t i = first; i < gLevel.lineDefCount; i++) {
        EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[i].frontSide].sector, (uint32_t)sectors);
    }
}

// "Adjust to Area Sector" fits the clipboard's objects as it fits the
// copy buffer's: the same level either way.
TEST_F(PasteModeTest, TheClipboardPasteFitsSectorsToTheAreaToo)
{
    UseFreedoom2Level("MAP01");
    int32_t px = 0, py = 0;
    for (int32_t i = 0; i < gLevel.thingCount; i++)
        if (gLevel.things[i].type == 1)
            px = gLevel.things[i].x, py = gLevel.things[i].y;
    gViewOriginX = px, gViewOriginY = py;
    // Two neighbouring sectors of the level, copied.
    IndexNode* list = MakeList({0, 1});
    CopySelection(gCopyBuffer, &gLevel, OBJ_SECTORS, list, 0, 0, 203);
    // Both copies are taken from the same selection before any paste changes the level, so the two
    // routes start with the same objects.
    CopyToClipboard(&gLevel, OBJ_SECTORS, list);
    FreeIndexList(&list);
    ObjectSet original{};
    CopyObjectSet(&original, &gLevel);
    ObjectSet buffer{};
    CopyObjectSet(&buffer, gCopyBuffer);
    PointerAt(px, py);
    HeadlessKey(VK_RETURN);
    ASSERT_EQ(Paste(3), 1);
    std::string fromBuffer = LevelBytes();
    FreeObjectSet(&gLevel);
    CopyObjectSet(&gLevel, &original);
    PointerAt(px, py);
    HeadlessKey(VK_RETURN);
    ASSERT_EQ(PasteClipboardMode(&gLevel, 0, 3, TAGS_RENUMBER), 1);
    // Compared as a bool so that a failure does not print two whole levels.
    EXPECT_TRUE(LevelBytes() == fromBuffer);
    EXPECT_EQ(CheckReferences(), "");
    // Left as new sectors the same paste would differ: the fit did work.
    FreeObjectSet(&gLevel);
    CopyObjectSet(&gLevel, &original);
    PointerAt(px, py);
    HeadlessKey(VK_RETURN);
    // Only the sector mode differs from the paste above, so the equality there cannot come from
    // mode 3 doing nothing on both routes.
    ASSERT_EQ(PasteClipboardMode(&gLevel, 0, 0, TAGS_RENUMBER), 1);
    EXPECT_FALSE(LevelBytes() == fromBuffer);
    FreeObjectSet(&original);
    FreeObjectSet(&buffer);
}
