// broken_fixtures.cpp - small levels drawn in ASCII, each broken in one way,
// found by their pass with its text and object; the automatic fixes leave
// nothing for a second run; the error list's lines and jumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "checks/checker.h"
#include "checks/errorlist.h"
#include "checks/findings.h"
#include "checks/passes.h"
#include "checks/repairs.h"
#include "checks_fixture.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "common/msgwindow.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/undo.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "pictures/texdefs.h"

namespace {

// Damages small hand-drawn levels in known ways and compares what the checker reports or repairs
// with exact texts and object numbers. Most tests start from BuildGoodLevel, which must itself be
// free of findings, so whatever turns up comes from the damage. Checks run through
// RunCheckerButton on the global gLevel, or call a find or repair function directly, with answers
// to expected questions queued beforehand. Settings, game tables and the level are global state,
// so the fixture resets the checks before each test and frees the level and wads after it.
class BrokenFixtures : public ::testing::Test {
protected:
    // TearDown runs after a skip too, so it has to cope with a level and an error list that were
    // never set up.
    void SetUp() override
    {
        ResetChecksForTest();
        // The game's tables and texture names come from freedoom.
        if (!OpenFreedoom(2))
            GTEST_SKIP() << "freedoom is not installed";
    }
    void TearDown() override
    {
        CloseErrorList();
        FreeObjectSet(&gLevel);
        CloseAllWads();
    }
};

//  A---B---E
//  |   |   |
//  D---C---F      sector 0 left, sector 1 right
const AsciiLevel kTwoRooms = {
    {"A B E", "     ", "D C F"},
    {"AB 0 -", "BC 0 1", "CD 0 -", "DA 0 -", "BE 1 -", "EF 1 -", "FC 1 -"},
    2,
};

// Things are appended, so the first one added after BuildGoodLevel is number 8; the expected texts
// rely on that.
void AddThing(uint16_t type, int32_t x, int32_t y, uint16_t flags)
{
    Thing t{};
    t.x = x;
    t.y = y;
    t.type = type;
    t.flags = flags;
    AppendThing(&gLevel, &t);
}

// A complete small level: two rooms, four player starts, four deathmatch
// starts, an exit switch.
void BuildGoodLevel()
{
    // Vertexes are numbered in reading order: A 0, B 1, E 2, D 3, C 4, F 5. Sidedefs follow the
    // line list, front before back: AB has 0, BC has 1 and 2, CD 3, DA 4, BE 5, EF 6, FC 7. The
    // tests use these numbers directly.
    BuildAsciiLevel(kTwoRooms, &gLevel);
    // Things 0 to 3 are the player starts and 4 to 7 the deathmatch starts. Flags 7 put each of
    // them on all three skills.
    for (uint16_t type : {1, 2, 3, 4})
        AddThing(type, 32, -32, 7);
    for (int i = 0; i < 4; i++)
        AddThing(11, 96, -32 - i * 8, 7);
    gLevel.lineDefs[4].special = 11;  // exit switch on a wall of room 1
    // Both sides of the shared line BC get a lower texture, so a test can raise one floor and then
    // take away exactly the texture that becomes visible.
    memcpy(gLevel.sideDefs[1].lower, "STARTAN3", 8);
    memcpy(gLevel.sideDefs[2].lower, "STARTAN3", 8);
}

// Joins the lines for failure messages only; the comparisons use the vectors.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

TEST_F(BrokenFixtures, GoodLevelHasNothingToReport)
{
    BuildGoodLevel();
    std::vector<std::string> lines = RunCheckerButton(IDC_CHECK_CHAIN_ALL);
    EXPECT_TRUE(lines.empty()) << Lines(lines);  // the list closes again when nothing was found
    EXPECT_EQ(GetErrorListWindow(), nullptr);
    // Without this test the comparison below would also pass if both figures had stayed at 0.
    EXPECT_GT(gCheckerProgressAtEnd[1], 0);
    EXPECT_EQ(gCheckerProgressAtEnd[1], gCheckerProgressAtEnd[0]) << "the bar ends full";
}

// One row of the fault table: damage changes a freshly built good level, button picks the pass to
// run, and expected holds the findings in order without the list's four leading lines.
struct BrokenCase {
    const char* name;
    std::function<void()> damage;
    int button;
    std::vector<std::string> expected;  // error list lines
};

// Whole lists are compared, so a pass that reports something extra or in another order fails as
// well. Side effects of a fault are therefore part of its expected lines, such as the sidedef left
// unused when a line's reference is broken.
TEST_F(BrokenFixtures, EachFaultIsFoundByItsPass)
{
    // Read from the game's table, since the description depends on the loaded game and not on this
    // test.
    const std::string enemy = GetThingTypeDescription(3004);
    const BrokenCase cases[] = {
        {"missing wall",
         [] {
             // Linedef CD gone from sector 0: C has no side ending, D none starting.
             gLevel.lineDefs[2] = gLevel.lineDefs[6];
         },
         IDC_CHECK_PASS2,
         {"S  00000 Sector 0 is not closed!", "V  00003 No SideDef ending at Vertex 3",
          "S  00000 Sector 0 is not closed!", "V  00004 No SideDef starting at Vertex 4",
          "S  00000 Sector 0 not closed! (no opposite Sector found)", "L  00000 Check LineDef 0 (SideDef1 0)",
          "-- 00000 and LineDef -1"}},
        {"wrong sector behind a line",
         [] { gLevel.sideDefs[2].sector = 0; },
         IDC_CHECK_PASS2,
         {"S  00001 Sector 1 is not closed!", "V  00001 No SideDef ending at Vertex 1",
          "S  00001 Sector 1 is not closed!", "V  00004 No SideDef starting at Vertex 4",
          "S  00000 Sectors 0 and 1 not closed!", "S  00001 (Not the same Sector)",
          "L  00001 Check LineDef 1 (sideDef2 2)", "L  00005 and LineDef 5 (SideDef 6)",
          "S  00001 Sectors 1 and 0 not closed!", "S  00000 (Not the same Sector)",
          "L  00005 Check LineDef 5 (SideDef1 6)", "L  00001 and LineDef 1 (SideDef 2)"}},
        {"zero length, one vertex",
         [] { gLevel.lineDefs[3].endVertex = gLevel.lineDefs[3].startVertex; },
         IDC_CHECK_PASS2 + 1,
         {"L  00003 LineDef 3 is -0- length!"}},
        {"zero length, one position",
         [] { gLevel.vertexes[0] = gLevel.vertexes[3]; },
         IDC_CHECK_PASS2 + 1,
         {"V  00000 Vertex 0 and 3 share the same Coordinates", "L  00003 LineDef 3 is -0- length!",
          // Each of the two lies on the other's linedef at its end.
          "V  00000 Vertex 0 is on LineDef 2", "V  00003 Vertex 3 is on LineDef 0"}},
        {"duplicate vertex",
         [] {
             // Puts a second vertex, number 6, on B's spot and starts BE there. The copy is taken
             // first, so the source does not point into the array being appended to.
             Vertex v = gLevel.vertexes[1];
             AppendVertex(&gLevel, &v);
             gLevel.lineDefs[4].startVertex = 6;
         },
         IDC_CHECK_PASS2 + 1,
         {"V  00001 Vertex 1 and 6 share the same Coordinates", "V  00001 Vertex 1 is on LineDef 4",
          "V  00001 Vertex 1 is on LineDef 4", "V  00006 Vertex 6 is on LineDef 0",
          "V  00006 Vertex 6 is on LineDef 1"}},
        {"duplicate linedef",
         [] {
             LineDef l = gLevel.lineDefs[0];
             std::swap(l.startVertex, l.endVertex);
             AppendLineDef(&gLevel, &l);
         },
         IDC_CHECK_PASS2 + 1,
         {"L  00007 LineDef 7 and 0 share the same Vertices", "L  00007 LineDef 7 SideDef 0 duplicate",
          "-- 00000 Use File Unpack Sidedef CMD to UNDO"}},
        {"sidedef out of range",
         [] { gLevel.lineDefs[5].frontSide = 70000; },
         IDC_CHECK_PASS2 + 1,
         {"L  00005 LineDef 5 SideDef out of range", "L  00005 DOOM may crash if you play this level.",
          "-- 00000 1 SideDefs are not used"}},
        {"unused sector",
         [] {
             // The copy becomes sector 2, which no sidedef refers to.
             Sector s = gLevel.sectors[0];
             AppendSector(&gLevel, &s);
         },
         IDC_CHECK_PASS2 + 1,
         {"-- 00000 1 Sectors are not used"}},
        {"missing lower texture",
         [] {
             // Sector 1 now stands 24 units above sector 0, so the lower part of BC shows from
             // side 1, which faces sector 0. Side 2 keeps its texture and must not be reported.
             gLevel.sectors[1].floorHeight = 24;
             gLevel.sideDefs[1].lower[0] = '-';
             gLevel.sideDefs[1].lower[1] = 0;
         },
         IDC_CHECK_PASS2 + 2,
         {"L  00001 Linedef 1: sideDef1 1 has no lower texture"}},
        {"unknown texture and flat",
         [] {
             // Names are 8-byte fields: this one fills its field with no terminator, and the
             // shorter one below is padded with zeros so nothing of the old name remains.
             memcpy(gLevel.sideDefs[0].middle, "NOSUCHTX", 8);
             memcpy(gLevel.sectors[1].floorFlat, "NOFLAT\0\0", 8);
         },
         IDC_CHECK_PASS2 + 3,
         {"S  00001 Sector 1, floor", "S  00001 texture NOFLAT not found",
          "S  00001 DOOM may crash if you play this level.", "SD 00000 SideDef 0, normal",
          "SD 00000 texture NOSUCHTX not found", "SD 00000 DOOM may crash if you play this level."}},
        {"missing starts",
         [] {
             // Copies the deathmatch starts over the player starts and cuts the list to four, so
             // only the player starts are missing.
             for (int i = 0; i < 4; i++)
                 gLevel.things[i] = gLevel.things[i + 4];
             gLevel.thingCount = 4;
         },
         IDC_CHECK_PASS2 + 4,
         {"-- 00000 Player 1 2 3 4 Starting positions missing."}},
        {"start without skill",
         [] { gLevel.things[0].flags = 0; },
         IDC_CHECK_PASS2 + 4,
         {"-- 00000 Player 1 invalid skill level"}},
        {"no exit",
         [] { gLevel.lineDefs[4].special = 0; },
         IDC_CHECK_PASS2 + 4,
         {"-- 00000 There are no exits in this level"}},
        {"key without door",
         [] { AddThing(5, 40, -40, 7); },
         IDC_CHECK_PASS2 + 4,
         {"-- 00000 Found 1 BLUE keys but no BLUE Door", "-- 00000 Key not required"}},
        {"stacked enemies",
         [] {
             // Flags 1 and 3 share the easy skill, so the two meet in one game. The pair is
             // reported once from each thing's side, which makes six lines.
             AddThing(3004, 100, -100, 1);
             AddThing(3004, 100, -100, 3);
         },
         IDC_CHECK_PASS2 + 4,
         {"T  00008 Thing 8 " + enemy + " and", "T  00008 Thing 9 " + enemy, "T  00008 are on top of each other.",
          "T  00009 Thing 9 " + enemy + " and", "T  00009 Thing 8 " + enemy, "T  00009 are on top of each other."}},
        {"enemy in a wall",
         [] { AddThing(3004, 4, -64, 7); },
         IDC_CHECK_PASS2 + 4,
         {"T  00008 Thing 8 " + enemy, "T  00008 is in a wall. Can it move?"}},
        {"enemy too tall for its sector",
         [] {
             // The thing stands in sector 1, so lowering that ceiling to 40 leaves less than the
             // 56 named in the expected text.
             AddThing(3004, 192, -64, 7);
             gLevel.sectors[1].ceilingHeight = 40;
         },
         IDC_CHECK_PASS2 + 4,
         {"T  00008 Sector 1 height 40 < min 56", "T  00008 Thing 8 " + enemy + " can't fit!"}},
        {"shooter without a target",
         [] { AddThing(89, 192, -64, 7); },
         IDC_CHECK_PASS2 + 4,
         {"T  00008 Thing 8, ShootType 89, No TargetType 87 found"}},
        {"bad thing type",
         [] { AddThing(9999, 40, -40, 7); },
         IDC_CHECK_PASS2 + 4,
         {"T  00008 Thing 8, Invalid Type 9999", "T  00008 DOOM may crash if you play this level."}},
        {"bad linedef type",
         [] { gLevel.lineDefs[0].special = 9999; },
         IDC_CHECK_PASS2 + 5,
         {"L  00000 LineDef 0, Invalid Type 9999", "L  00000 DOOM may crash if you play this level."}},
        {"tag missing",
         [] { gLevel.lineDefs[0].special = 23; },
         IDC_CHECK_PASS2 + 5,
         {"L  00000 LineDef 0, type 23 requires a Sector tag"}},
        {"bad sector type",
         [] { gLevel.sectors[0].special = 999; },
         IDC_CHECK_PASS8,
         {"S  00000 Sector 0, Invalid Sector type 999", "S  00000 DOOM may crash if you play this level."}},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new level, so one case's damage cannot show up in the next.
        BuildGoodLevel();
        c.damage();
        std::vector<std::string> lines = RunCheckerButton(c.button);
        // Skips the list's four leading lines. The min keeps the start within the vector when the
        // checker returned fewer, in which case found is empty and the comparison fails cleanly.
        std::vector<std::string> found(lines.begin() + std::min<size_t>(4, lines.size()), lines.end());
        if (!c.expected.empty()) {
            EXPECT_EQ(found, c.expected) << Lines(found);
        }
        else {
            EXPECT_FALSE(found.empty());
        }
        CloseErrorList();
        FreeObjectSet(&gLevel);
    }
}

TEST_F(BrokenFixtures, UndoAfterTheCheckerRestoresTheLevel)
{
    BuildGoodLevel();
    gUndoEnabled = 1;
    // With the stack emptied here, the single Undo below can only take back what the checker did.
    ClearUndoStack();
    // A ceiling below the floor is something the fix changes, so there is a visible value for Undo
    // to bring back.
    gLevel.sectors[0].ceilingHeight = -10;
    RunCheckerButton(IDC_CHECK_FIX_MISSING);
    EXPECT_EQ(gLevel.sectors[0].ceilingHeight, 64);
    EXPECT_EQ(Undo(), 1);
    EXPECT_EQ(gLevel.sectors[0].ceilingHeight, -10);
    ClearUndoStack();
}

// Sets up faults for three fix buttons: a missing lower texture, an unknown name, an unneeded
// upper texture, and a ceiling under its floor. It then requires the matching passes to find
// nothing.
TEST_F(BrokenFixtures, AutomaticFixesLeaveNothingForASecondRun)
{
    BuildGoodLevel();
    gLevel.sectors[1].floorHeight = 24;
    gLevel.sideDefs[1].lower[0] = '-';
    gLevel.sideDefs[1].lower[1] = 0;
    memcpy(gLevel.sideDefs[0].middle, "NOSUCHTX", 8);
    // Sidedef 3 belongs to CD, which has no back side, so an upper texture there is never drawn.
    memcpy(gLevel.sideDefs[3].upper, "STARTAN3", 8);  // an upper texture nobody sees
    gLevel.sectors[0].ceilingHeight = -10;
    // Building the level may already have raised the counter, so the fixes are measured against
    // this value and not against 0.
    uint16_t before = gLevel.changes;
    RunCheckerButton(IDC_CHECK_FIX_MISSING);
    RunCheckerButton(IDC_CHECK_FIX_NAMES);
    RunCheckerButton(IDC_CHECK_FIX_EXTRA);
    EXPECT_GT(gLevel.changes, before);
    // Equal only if the name is a lone dash followed by a zero byte, so remains of the old name
    // would be noticed.
    EXPECT_EQ(strncmp(gLevel.sideDefs[3].upper, "-", 8), 0);
    EXPECT_GE(gLevel.sectors[0].ceilingHeight, gLevel.sectors[0].floorHeight);
    // The casts give the list a single element type, which the braces need because one entry is a
    // plain enum constant and the others are sums.
    for (int id : {(int)IDC_CHECK_PASS2 + 2, (int)IDC_CHECK_PASS2 + 3, (int)IDC_CHECK_EXTRA}) {
        std::vector<std::string> lines = RunCheckerButton(id);
        EXPECT_TRUE(lines.empty()) << Lines(lines);
    }
}

TEST_F(BrokenFixtures, MessageModeReportsAndCancelStopsTheChain)
{
    BuildGoodLevel();
    gLevel.sectors[0].special = 999;
    gLevel.things[0].flags = 0;
    // With the log off, findings are put as questions instead of being listed, so each expected
    // one needs an answer in the queue.
    gEditorSettings.writeErrorLog = 0;
    std::string status;
    // The callback works the dialog while OpenErrorChecker runs further down. The status has to be
    // read before OK, which ends the dialog.
    HeadlessAnswerWith("CheckControl", [&](HWND dlg) {
        HeadlessClickControl(dlg, IDC_CHECK_CHAIN_ALL);
        status = GetCheckStatus(dlg);
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessAnswer(" Warning", 1);  // "Player 1 invalid skill level": Continue
    HeadlessAnswer(" Found", 1);    // "Sector 0, Invalid Sector type 999": Continue
    OpenErrorChecker(nullptr);
    EXPECT_EQ(status, ".. Errors Found ..");
    // No answer may be left over: both questions must really have been asked.
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST_F(BrokenFixtures, ErrorListPrintsAndReadsTheFullNumber)
{
    // Numbers are padded to five digits but not cut, so 7 becomes 00007 while 70000 stays whole.
    // Kinds 0, 2 and 3 print as "--", "L " and "SD".
    EXPECT_EQ(FormatErrorListLine(3, 70000, "x"), "SD 70000 x");
    EXPECT_EQ(FormatErrorListLine(2, 7, "y"), "L  00007 y");
    EXPECT_EQ(FormatErrorListLine(0, 0, ""), "-- 00000 ");
    uint16_t kind;
    uint32_t number;
    ParseErrorListLine("SD 70000 x", &kind, &number);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(number, 70000u);
    // The prefix is recognised in lower case too.
    ParseErrorListLine("sd 00012 x", &kind, &number);
    EXPECT_EQ(kind, 3);
    ParseErrorListLine("-- 00000 ", &kind, &number);
    EXPECT_EQ(kind, 0);
}

TEST_F(BrokenFixtures, RepairsMendReferencesOnlyWhereObjectZeroExists)
{
    BuildGoodLevel();
    gLevel.lineDefs[0].frontSide = 70000;
    // LINE_SIDE_NONE means that the line has no back side. It must not be taken for a reference
    // out of range and set to 0, which would make the line two-sided.
    gLevel.lineDefs[0].backSide = LINE_SIDE_NONE;
    gLevel.lineDefs[1].endVertex = 99;
    HeadlessAnswer("Vertex out of range", IDOK);
    HeadlessAnswer("SideDef 70000 out of range set to 0", IDOK);
    RepairUnusedObjects(nullptr, &gLevel);
    EXPECT_EQ(gLevel.lineDefs[0].frontSide, 0u);
    EXPECT_EQ(gLevel.lineDefs[0].backSide, LINE_SIDE_NONE);
    EXPECT_EQ(gLevel.lineDefs[1].endVertex, 0u);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);

    // Without any sidedef there is no sidedef 0 to point at: reported, left.
    BuildGoodLevel();
    // Only the count is cleared, so the linedefs keep their references and every one of them is
    // now out of range.
    gLevel.sideDefCount = 0;
    for (int i = 0; i < gLevel.lineDefCount; i++)
        HeadlessAnswer("out of range set to 0", IDOK);
    for (int i = 0; i < gLevel.lineDefCount; i++)
        HeadlessAnswer("", IDOK);
    uint32_t side = gLevel.lineDefs[0].frontSide;
    RepairUnusedObjects(nullptr, &gLevel);
    EXPECT_EQ(gLevel.lineDefs[0].frontSide, side);
}

TEST_F(BrokenFixtures, OverlapRepairsRaiseTheChangeCounter)
{
    // Three vertexes on one spot: after Yes they lie 2 units apart on a diagonal.
    InitObjectSet(&gLevel);
    for (int i = 0; i < 3; i++) {
        Vertex v{100, 100};
        AppendVertex(&gLevel, &v);
    }
    // The answer has to be queued before the check, which asks its question while it runs.
    HeadlessAnswer("Vertex Overlap", 1);
    EXPECT_EQ(CheckVertexOverlap(nullptr, &gLevel), 1u);
    // Sorted before comparing, so the test does not fix which of the three vertexes stays put.
    // Equal x and y show that the moves follow the diagonal.
    std::vector<int> xs;
    for (int i = 0; i < 3; i++) {
        xs.push_back(gLevel.vertexes[i].x);
        EXPECT_EQ(gLevel.vertexes[i].x, gLevel.vertexes[i].y);
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<int>{100, 102, 104}));
    EXPECT_NE(gLevel.changes, 0);

    // Near the map's edge the move stops at 32767 instead of wrapping.
    InitObjectSet(&gLevel);
    // Two units past 32767 would wrap to -32767 in 16 bits, so a positive x afterwards shows that
    // the move was held back.
    for (int i = 0; i < 2; i++) {
        Vertex v{32767, 32767};
        AppendVertex(&gLevel, &v);
    }
    HeadlessAnswer("Vertex Overlap", 1);
    CheckVertexOverlap(nullptr, &gLevel);
    EXPECT_GT(gLevel.vertexes[1].x, 0);
}

// The two x values differ by 60000, which kept in 16 bits would become -5536 and turn the order
// round. Both directions are tested, and a vertex compared with itself must give 0.
TEST_F(BrokenFixtures, VertexOrderComparesValuesOnWideMaps)
{
    InitObjectSet(&gLevel);
    Vertex far{-30000, 0}, near{30000, 0};
    AppendVertex(&gLevel, &near);
    AppendVertex(&gLevel, &far);
    EXPECT_GT(CompareVertexPositions(gLevel, 0, 1), 0);  // a 16-bit difference would wrap here
    EXPECT_LT(CompareVertexPositions(gLevel, 1, 0), 0);
    EXPECT_EQ(CompareVertexPositions(gLevel, 1, 1), 0);
}

}  // namespace

namespace {

TEST_F(BrokenFixtures, OffsetsBeyondTheTextureAreFoundAndWrapped)
{
    BuildGoodLevel();
    gEditorSettings.checkXOffsets = 1;
    TextureInfo info;
    // Asserted, because the offset below is derived from the width found here.
    ASSERT_EQ(FindTexture(nullptr, &info, "STARTAN3"), 1);
    // This is a cast of a negated sum, not a subtraction. The offset lies two units beyond one
    // full texture width to the left: for a width of 128 it is -130, which the fix brings back to
    // -2 with the sign kept.
    int16_t offset = (int16_t) - (info.width + 2);
    gLevel.sideDefs[0].xOffset = offset;
    std::vector<std::string> lines = RunCheckerButton(IDC_CHECK_PASS2 + 3);
    // Four leading lines and one finding. The assertion also guards the access to lines[4] that
    // follows.
    ASSERT_EQ(lines.size(), 5u) << Lines(lines);
    EXPECT_EQ(lines[4], FormatText("SD 00000 SideDef 0, Xoffset %d (maxoffset set in F5 options)", offset));
    RunCheckerButton(IDC_CHECK_FIX_NAMES);
    EXPECT_EQ(gLevel.sideDefs[0].xOffset, -2);
    // The wrapped offset must satisfy the same pass that reported it.
    EXPECT_TRUE(RunCheckerButton(IDC_CHECK_PASS2 + 3).empty());
}

// Asked instead of listed: "Edit" takes a typed offset within the texture's
// width.
TEST_F(BrokenFixtures, EditOnAnOffsetQuestionTakesATypedOffset)
{
    BuildGoodLevel();
    gEditorSettings.checkXOffsets = 1;
    // With the log off, the pass asks about the offset, and only a question offers the third
    // button.
    gEditorSettings.writeErrorLog = 0;
    TextureInfo info;
    ASSERT_EQ(FindTexture(nullptr, &info, "STARTAN3"), 1);
    gLevel.sideDefs[0].xOffset = (int16_t) - (info.width + 2);
    HeadlessAnswer("Verification Failed", MSGW_BUTTON3);
    // Fills in the dialog that the third button leads to. Both answers have to be in place before
    // the pass starts, as it opens the two windows itself.
    HeadlessAnswerWith("Texture X offset", [](HWND dlg) {
        SetDlgItemText(dlg, 70, "-5");
        HeadlessClickControl(dlg, IDOK);
    });
    RunCheckerButton(IDC_CHECK_PASS2 + 3);
    // Put back before the comparison, as the setting is global.
    gEditorSettings.writeErrorLog = 1;
    EXPECT_EQ(gLevel.sideDefs[0].xOffset, -5);
}

TEST_F(BrokenFixtures, SidesWithoutTexturesGetNoOffsetTest)
{
    BuildGoodLevel();
    gEditorSettings.checkXOffsets = gEditorSettings.checkYOffsets = 1;
    // Clears the 8 bytes first, so that nothing of the earlier STARTAN3 follows the dash.
    memset(gLevel.sideDefs[2].lower, 0, 8);
    gLevel.sideDefs[2].lower[0] = '-';
    gLevel.sideDefs[2].xOffset = 3000;  // the back side of BC, now all "-"
    // Calls the search directly with both directions on, so an offset of 3000 goes unreported
    // because the side shows no texture and not because the test is switched off.
    EXPECT_TRUE(FindOffsetProblems(gLevel, 1, 1).empty());
}

}  // namespace

namespace {

// Hexen-format keys: a key without its door, a door whose key lies only on
// the easy skill; the switch turns the report off.
TEST_F(BrokenFixtures, HexenKeyTablesFindKeysWithoutDoorsAndDoorsWithoutKeys)
{
    // The tables and the map format are set as a pair before the level is built, since the key
    // search depends on the game in force.
    SelectGameTables(4, 1);
    gMapFormat = 4;
    BuildGoodLevel();
    AddThing(8030, 40, -40, 7);  // Steel, every skill, no door
    AddThing(8031, 40, -48, 1);  // Cave, easy only
    gLevel.lineDefs[4].special = 13;
    gLevel.lineDefs[4].args[2] = 2;  // locked by the Cave key
    // Both results are collected first and compared only after the global tables and format are
    // back to those of the other tests.
    std::vector<std::string> hexen = FindKeyProblems(gLevel);
    gEditorSettings.checkKeys = 0;
    std::vector<std::string> off = FindKeyProblems(gLevel);
    gEditorSettings.checkKeys = 1;

    SelectGameTables(2, 0);
    gMapFormat = 2;

    // The Steel key has no door at all. The Cave door has a key with flags 1, easy only, so skills
    // M and H are named as lacking one.
    EXPECT_EQ(hexen, (std::vector<std::string>{"Found 1 Steel keys but no Steel Door", "For 1 Cave doors",
                                               "No Cave key found for skills M H"}));
    EXPECT_TRUE(off.empty());
}

// A teleporter's tagged sector must hold a single-player destination for
// every skill: the skills left without one are named with the sector.
TEST_F(BrokenFixtures, TeleportDestinationsMustServeEverySkill)
{
    struct Case {
        uint16_t flags;
        std::string expected;
    };
    // Flags 3 cover easy and medium, so H is named. Flags 7 cover all three and nothing is
    // reported. With 0x10 added the destination is multiplayer-only and serves no skill of a
    // single-player game.
    for (const Case& c : {Case{3, "Teleport Thing missing for skill H in sector 1"}, Case{7, ""},
                          Case{0x10 | 7, "Teleport Thing missing for skill E M H in sector 1"}}) {
        BuildAsciiLevel(kTwoRooms, &gLevel);
        // The line and sector 1 share tag 5, and the destination of type 14 stands inside that
        // sector, so its flags are the only thing that differs between the cases.
        gLevel.lineDefs[0].special = 97;  // W1 Teleport
        gLevel.lineDefs[0].tag = 5;
        gLevel.sectors[1].tag = 5;
        AddThing(14, 192, -64, c.flags);
        std::string found;
        // Other findings are ignored, since this level has no starts or exit. The text stays empty
        // when no teleport line turns up, which is what the case with flags 7 expects.
        for (const CheckFinding& f : FindLineDefTypeProblems(gLevel))
            for (const CheckLine& line : f.lines)
                if (line.text.find("Teleport Thing") != std::string::npos)
                    found = line.text;
        EXPECT_EQ(c.expected, found) << c.flags;
        FreeObjectSet(&gLevel);
    }
}

}  // namespace
