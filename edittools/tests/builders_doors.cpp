// Doors and lifts from a sector, on freedoom2 MAP01 and on small rooms in
// the Doom and Hexen formats; the free tag they use.
#include <gtest/gtest.h>

#include <cstring>

#include "common/controltexture.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "edittools/builders.h"
#include "edittools/freeids.h"
#include "testsupport/playtest.h"
#include "testsupport/levelfixture.h"
#include "platform/headless.h"

namespace {

// Runs the door and lift builders and the free-tag search on a loaded level, then reads the
// records in gLevel to see what changed. A test loads MAP01 or a small Sketch, queues answers for
// the dialogs it expects, calls the builder and compares heights, tags, line specials, textures
// and sides. Answers must be queued before the call, because the dialog opens inside it; teardown
// fails if one was left unused. Refusals are checked by comparing the bytes of the level before
// and after.
class Builders : public ::testing::Test {
protected:
    void SetUp() override { ResetEditToolsForTest(); }
    void TearDown() override { EXPECT_EQ(HeadlessUnusedAnswers(), 0); }
};

// A name of eight characters fills its field and leaves no room for a terminator, as with BIGDOOR2
// and DOORTRAK, so the length is capped at 8.
std::string Name(const char* field) { return std::string(field, strnlen(field, 8)); }

// The linedefs of MAP01 with a side in sector s, sorted by what faces it.
struct SectorLines {
    std::vector<int32_t> twoSided, oneSided;
};
// Returns line numbers, not sides, so a list taken before a builder runs still finds the same
// lines after it has flipped some. A line with s on both sides is listed once, as two-sided.
SectorLines LinesOf(uint32_t s)
{
    SectorLines r;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        bool front = gLevel.sideDefs[l.frontSide].sector == s;
        // The test for LINE_SIDE_NONE must come first, since that value is no index into sideDefs.
        bool back = l.backSide != LINE_SIDE_NONE && gLevel.sideDefs[l.backSide].sector == s;
        if (l.backSide == LINE_SIDE_NONE && front)
            r.oneSided.push_back(i);
        else if (front || back)
            r.twoSided.push_back(i);
    }
    return r;
}

TEST_F(Builders, Map01Sector60BecomesAClosedDoor)
{
    LoadFreedoom2Level("MAP01");
    SectorLines lines = LinesOf(60);
    ASSERT_EQ(lines.twoSided.size(), 2u);
    ASSERT_FALSE(lines.oneSided.empty());
    EXPECT_EQ(MakeDoorFromSector(nullptr, 60), 1);
    const Sector& d = gLevel.sectors[60];
    // Closed means no gap at all: the ceiling has come down to the floor, here at 16.
    EXPECT_EQ(d.ceilingHeight, d.floorHeight);
    EXPECT_EQ(d.ceilingHeight, 16);
    EXPECT_EQ(Name(d.ceilingFlat), "FLAT20");
    for (int32_t i : lines.twoSided) {
        const LineDef& l = gLevel.lineDefs[i];
        EXPECT_EQ(+l.special, 1u) << i;
        // The whole flag word is compared, so a bit left over from the old line fails as well as a
        // missing one.
        EXPECT_EQ(l.flags, 4) << i;
        EXPECT_EQ(gLevel.sideDefs[l.backSide].sector, 60u) << "faces look out of the door";
        EXPECT_EQ(Name(gLevel.sideDefs[l.frontSide].upper), "BIGDOOR2");
        EXPECT_EQ(Name(gLevel.sideDefs[l.frontSide].middle), "-");
    }
    for (int32_t i : lines.oneSided) {
        const LineDef& l = gLevel.lineDefs[i];
        EXPECT_EQ(l.flags, 17) << i;
        EXPECT_EQ(Name(gLevel.sideDefs[l.frontSide].middle), "DOORTRAK");
    }
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
}

TEST_F(Builders, Map01Sector75BecomesALiftWithTheFreeTag)
{
    LoadFreedoom2Level("MAP01");
    // Taken before the lift exists. Once sector 75 carries 6 the same call has to give another
    // number, which the end of the test checks.
    int16_t before = FindFreeTag();
    EXPECT_EQ(before, 6);
    ASSERT_EQ(MakeLiftFromSector(nullptr, 75), 1);
    EXPECT_EQ(gLevel.sectors[75].tag, 6);
    int faces = 0, walkOver = 0;
    for (int32_t i : LinesOf(75).twoSided) {
        const LineDef& l = gLevel.lineDefs[i];
        EXPECT_TRUE(l.special == 62 || l.special == 88) << i;
        // Both kinds of face must carry the tag of the sector, or they would not move this lift.
        EXPECT_EQ(l.tag, 6) << i;
        // A switch faces out of the lift; a walk-over line is flipped.
        EXPECT_EQ(gLevel.sideDefs[l.special == 62 ? l.backSide : l.frontSide].sector, 75u) << i;
        faces++;
        walkOver += l.special == 88;
    }
    // Without these two counts the loop above would pass on an empty list, or on a lift with no
    // walk-over face.
    EXPECT_GT(faces, 0);
    EXPECT_GT(walkOver, 0);
    EXPECT_NE(FindFreeTag(), 6);
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
}

// The door and the lift built on one MAP01 save, build in VoskBSP and play
// in dsda-doom.
TEST_F(Builders, Map01WithTheDoorAndTheLiftSavesAndPlays)
{
    LoadFreedoom2Level("MAP01");
    ASSERT_EQ(MakeDoorFromSector(nullptr, 60), 1);
    ASSERT_EQ(MakeLiftFromSector(nullptr, 75), 1);
    ExpectSavesAndPlays();
    EXPECT_EQ(CheckReferences(), "");
}

//   +------+------+------+
//   |  s0  | lift |  s2  |     s0 floor 0, lift floor 32, s2 floor 64
//   +------+------+------+
Sketch LiftBetweenTwoRooms(int16_t liftFloor)
{
    // Linedefs are numbered in the order of the Line calls, and the tests rely on it: 0 to 2 are
    // the walls of s0, 3 and 4 those of the lift, 5 to 7 those of s2. The front lies to the right
    // of the direction from first to second vertex, so the bottom walls run leftwards.
    Sketch k;
    int s0 = k.Sector(0, 160), lift = k.Sector(liftFloor, 160), s2 = k.Sector(64, 160);
    int b0 = k.V(0, 0), b1 = k.V(64, 0), b2 = k.V(128, 0), b3 = k.V(192, 0);
    int t0 = k.V(0, 64), t1 = k.V(64, 64), t2 = k.V(128, 64), t3 = k.V(192, 64);
    k.Line(b1, b0, s0), k.Line(b0, t0, s0), k.Line(t0, t1, s0);
    k.Line(b2, b1, lift), k.Line(t1, t2, lift);
    k.Line(b3, b2, s2), k.Line(t2, t3, s2), k.Line(t3, b3, s2);
    k.Line(t1, b1, s0, lift);  // line 8: faces the lift from s0
    k.Line(t2, b2, lift, s2);  // line 9: reversed (the lift on its front)
    return k;
}

TEST_F(Builders, LiftRisesToItsHighestNeighbourAndFacesTheLowOnesWithASwitch)
{
    LoadSketch(LiftBetweenTwoRooms(32));
    ASSERT_EQ(MakeLiftFromSector(nullptr, 1), 1);
    const Sector& lift = gLevel.sectors[1];
    // The neighbours stand at 0 and 64, so the lift goes from 32 up to 64, the higher of the two.
    EXPECT_EQ(lift.floorHeight, 64);
    EXPECT_GE(lift.ceilingHeight, 128);
    // The sketch uses no tags, so the first free one is 1.
    EXPECT_EQ(lift.tag, 1);
    EXPECT_EQ(+gLevel.lineDefs[8].special, 62u);  // towards the floor-0 room: a switch
    EXPECT_EQ(+gLevel.lineDefs[9].special, 88u);  // towards the top: walk over, flipped
    EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[9].frontSide].sector, 1u);
    EXPECT_EQ(Name(gLevel.sideDefs[gLevel.lineDefs[8].frontSide].lower), "SHAWN2");
    for (int i : {3, 4}) {
        EXPECT_EQ(gLevel.lineDefs[i].flags, 1);
    }
    EXPECT_EQ(CheckSectorsClosed(), "");
}

TEST_F(Builders, HexenLiftAndDoorTakeSpeedAndDelay)
{
    // The speed and delay asked are kept for the next time.
    LoadSketch(LiftBetweenTwoRooms(32), true);
    // The callback runs when the dialog opens, fills in speed 40 and delay 90 and presses OK. The
    // same numbers must then show up in the line's arguments and in gTextureControl.
    HeadlessAnswerWith("Input2", [](HWND dlg) {
        HeadlessSetEditText(dlg, 72, "40");
        HeadlessSetEditText(dlg, 73, "90");
        HeadlessClickControl(dlg, IDOK);
    });
    ASSERT_EQ(MakeLiftFromSector(nullptr, 1), 1);
    const LineDef& face = gLevel.lineDefs[8];
    EXPECT_EQ(+face.special, 62u);
    EXPECT_EQ(face.flags, 0x604);
    EXPECT_EQ(face.args[0], 40);
    EXPECT_EQ(face.args[1], 90);
    EXPECT_EQ(gTextureControl.liftSpeed, 40);
    EXPECT_EQ(gTextureControl.liftDelay, 90);
    // The walk-over face differs from the switch face by one bit: 0x604 less 0x400 is 0x204.
    EXPECT_EQ(gLevel.lineDefs[9].flags, 0x204);

    LoadSketch(LiftBetweenTwoRooms(32), true);
    HeadlessAnswer("Input2", IDOK);  // the door's own speed and delay as proposed
    ASSERT_EQ(MakeDoorFromSector(nullptr, 1), 1);
    for (int i : {8, 9}) {
        EXPECT_EQ(+gLevel.lineDefs[i].special, 12u);
        EXPECT_EQ(gLevel.lineDefs[i].flags, 0x604);
        // The door proposes 16 and 100 although 40 and 90 were just entered for the lift, so the
        // two builders remember their values apart.
        EXPECT_EQ(gLevel.lineDefs[i].args[0], 16);
        EXPECT_EQ(gLevel.lineDefs[i].args[1], 100);
        EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[i].backSide].sector, 1u);
    }
    EXPECT_EQ(gLevel.sectors[1].ceilingHeight, 32);
}

TEST_F(Builders, HexenLiftRefusesATagAboveOneByte)
{
    LoadSketch(LiftBetweenTwoRooms(32), true);
    // One byte holds 0 to 255, so 256 cannot be stored as a line argument and the lift has to be
    // refused before anything is written.
    gLevel.sectors[0].tag = 255;  // the free tag becomes 256
    std::string before = LevelBytes();
    AnswerWindow("Lift", true);
    EXPECT_EQ(MakeLiftFromSector(nullptr, 1), 0);
    EXPECT_TRUE(LevelBytes() == before);
}

TEST_F(Builders, RefusalsChangeNothing)
{
    // A sector of one-sided lines only: neither door nor lift.
    Sketch k;
    int s = k.Sector(0, 128);
    k.Loop({k.V(0, 0), k.V(0, 64), k.V(64, 64), k.V(64, 0)}, s);
    LoadSketch(k);
    std::string before = LevelBytes();
    AnswerWindow("Lift", true);
    EXPECT_EQ(MakeLiftFromSector(nullptr, 0), 0);
    // Shows that the refusal was reported to the user, not just returned as 0.
    EXPECT_EQ(HeadlessCountLog("dialog", "Lift"), 1);
    AnswerWindow("Door", true);
    EXPECT_EQ(MakeDoorFromSector(nullptr, 0), 0);
    EXPECT_TRUE(LevelBytes() == before);
    // The change count must stay at 0 too, so that a refused command does not mark the level as
    // edited.
    EXPECT_EQ(gLevel.changes, 0);
}

TEST_F(Builders, DoorWithTooManyTwoSidedLinesAsksFirst)
{
    LoadFreedoom2Level("MAP01");
    // A room with several two-sided lines: Cancel keeps the level.
    uint32_t room = 0;
    // Finds the first sector with more than two two-sided lines. The search has no end of its own,
    // so the map must contain one. Sector 60, with exactly two, becomes a door without a question.
    while (LinesOf(room).twoSided.size() <= 2)
        room++;
    std::string before = LevelBytes();
    AnswerWindow("Door", false);
    EXPECT_EQ(MakeDoorFromSector(nullptr, room), 0);
    EXPECT_TRUE(LevelBytes() == before);
}

TEST_F(Builders, FreeTagCases)
{
    struct Case {
        std::vector<uint16_t> sectorTags, lineTags;
        int16_t free, count;
        int32_t highest;
    };
    // With 3 and 4 on sectors and 9 on a line, the free tag is 5, neither the unused 1 below them
    // nor 10 after the highest. Sector and line tags count together, hence 3. As a signed 16-bit
    // number 40000 is -25536, so it is left out of all three results.
    const Case cases[] = {
        {{}, {}, 1, 0, 0},
        {{3, 4}, {9}, 5, 3, 9},
        {{5, 6, 7}, {}, 8, 3, 7},
        {{40000}, {}, 1, 0, 0},  // negative as 16 bits: not a tag
    };
    for (const Case& c : cases) {
        Sketch k;
        for (uint16_t t : c.sectorTags)
            k.Sector(0, 128, t);
        int a = k.V(0, 0), b = k.V(0, 64);
        for (size_t i = 0; i < c.lineTags.size(); i++)
            k.Line(a, b, -1);
        LoadSketch(k);
        // The sketch's lines are made without tags, so these are written straight into the loaded
        // level.
        for (size_t i = 0; i < c.lineTags.size(); i++)
            gLevel.lineDefs[i].tag = c.lineTags[i];
        EXPECT_EQ(FindFreeTag(), c.free);
        EXPECT_EQ(gFreeIdStats.tagCount, c.count);
        EXPECT_EQ(gFreeIdStats.highestTag, c.highest);
    }
}

}  // namespace
