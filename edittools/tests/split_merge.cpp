// Splitting linedefs and sectors, the automatic merge and split checks,
// stairs and doors from drawn linedefs, and undo after the Misc operations.
#include <gtest/gtest.h>

#include <functional>

#include <cstring>

#include "checks/findings.h"
#include "checks/repairs.h"
#include "testsupport/playtest.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/msgdialog.h"
#include "common/progress.h"
#include "common/msglog.h"
#include "core/objhooks.h"
#include "core/objprim.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/builders.h"
#include "edittools/builders_lines.h"
#include "edittools/edittools.h"
#include "edittools/mergecheck.h"
#include "edittools/miscrun.h"
#include "edittools/splitops.h"
#include "edittools/addobject.h"
#include "testsupport/levelfixture.h"
#include "platform/headless.h"

namespace {

class SplitMerge : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditToolsForTest();
        InstallEditToolsHooks();
    }
    void TearDown() override
    {
        FreeIndexList(&list);
        FreeIndexList(&gSelection);
        ClearUndoStack();
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    IndexNode* list = nullptr;
};

std::string Name(const char* field) { return std::string(field, strnlen(field, 8)); }

// d +--------+ c
//   |   s0   |        one square room, lines counter-clockwise inside
// a +--------+ b
Sketch Square()
{
    Sketch k;
    int s = k.Sector(0, 128);
    k.Loop({k.V(0, 0), k.V(0, 128), k.V(128, 128), k.V(128, 0)}, s);
    return k;
}

TEST_F(SplitMerge, MidpointsAndSteps)
{
    Sketch k;
    int s = k.Sector(0, 128);
    k.Line(k.V(0, 0), k.V(3, -3), s);
    k.Line(k.V(0, 100), k.V(20, 100), s);
    k.Line(k.V(0, 200), k.V(19, 200), s);
    k.Line(k.V(0, 300), k.V(10, 300), s);
    LoadSketch(k);
    list = MakeList({0});
    SplitLineDefsAtMidpoints(list);
    const Vertex& m = gLevel.vertexes[gLevel.vertexCount - 1];
    EXPECT_EQ(m.x, 1);
    EXPECT_EQ(m.y, -1);
    EXPECT_EQ(gLevel.lineDefs[0].endVertex, (uint32_t)gLevel.vertexCount - 1);
    EXPECT_EQ(gLevel.lineDefs[gLevel.lineDefCount - 1].startVertex, (uint32_t)gLevel.vertexCount - 1);

    EXPECT_NE(SplitLineDefIntoSteps(1, 10), nullptr);  // step 2.0
    int32_t lines = gLevel.lineDefCount;
    HeadlessAnswer("Steps are too small 1", IDOK);
    EXPECT_EQ(SplitLineDefIntoSteps(2, 10), nullptr);  // step 1.9
    EXPECT_EQ(gLevel.lineDefCount, lines);
    IndexNode* pieces = SplitLineDefIntoSteps(3, 3);
    std::vector<uint32_t> order = ListValues(pieces);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.back(), 3u);  // the line itself last
    EXPECT_EQ(gLevel.vertexes[gLevel.lineDefs[3].endVertex].x, 3);
    EXPECT_EQ(gLevel.vertexes[gLevel.lineDefs[order[1]].endVertex].x, 6);
    EXPECT_EQ(CheckReferences(), "");
}

TEST_F(SplitMerge, SplitSectorBetweenTwoVertexesMakesTwoClosedSectors)
{
    LoadSketch(Square());
    HeadlessAnswer("Split Options", IDC_SPLIT_SECTOR);
    EXPECT_EQ(SplitSectorBetweenVertices(nullptr, 0, 2, 0), 1);
    ASSERT_EQ(gLevel.sectorCount, 2);
    EXPECT_EQ(memcmp(&gLevel.sectors[0], &gLevel.sectors[1], sizeof(Sector)), 0) << "a copy of the old";
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    const LineDef& cut = gLevel.lineDefs[gLevel.lineDefCount - 1];
    EXPECT_EQ(cut.flags, 4);
    EXPECT_NE(gLevel.sideDefs[cut.frontSide].sector, gLevel.sideDefs[cut.backSide].sector);
}

TEST_F(SplitMerge, TwoSidedLineKeepsTheSectorOnBothSides)
{
    LoadSketch(Square());
    HeadlessAnswer("Split Options", IDC_SPLIT_LINE);
    EXPECT_EQ(SplitSectorBetweenVertices(nullptr, 0, 2, 0), 1);
    EXPECT_EQ(gLevel.sectorCount, 1);
    const LineDef& cut = gLevel.lineDefs[gLevel.lineDefCount - 1];
    EXPECT_EQ(gLevel.sideDefs[cut.frontSide].sector, 0u);
    EXPECT_EQ(gLevel.sideDefs[cut.backSide].sector, 0u);
    EXPECT_EQ(CheckReferences(), "");
}

TEST_F(SplitMerge, LineOutsideEverySectorRefersToAnExistingSector)
{
    Sketch k = Square();
    int a = k.V(500, 0), b = k.V(500, 100);
    LoadSketch(k);
    HeadlessAnswer("Split Options", IDC_SPLIT_LINE);
    AnswerWindow("Split Sector", true);  // "No Sector found between": continue
    AnswerWindow("Split Sector", true);  // "Vertexes 4 and 5 are not in the same Sector?"
    EXPECT_EQ(SplitSectorBetweenVertices(nullptr, (uint32_t)a, (uint32_t)b, 0), 1);
    EXPECT_EQ(gLevel.lineDefCount, 5);
    EXPECT_EQ(CheckReferences(), "");
}

// A side number past the count (a record left in the array's spare room)
// has no sector: the stale record behind it is never read.
TEST_F(SplitMerge, SideNumberPastTheCountHasNoSector)
{
    LoadSketch(Square());
    ASSERT_LT(gLevel.sideDefCount, gLevel.sideDefCapacity);
    gLevel.sideDefs[gLevel.sideDefCount].sector = 9;
    LineDef& l = gLevel.lineDefs[0];
    l.backSide = (uint32_t)gLevel.sideDefCount;
    uint32_t other = 0;
    EXPECT_EQ(FindLineDefBetweenVertices(l.startVertex, l.endVertex, 0, &other), 0);
    EXPECT_EQ(other, LINE_SIDE_NONE);
    l.backSide = LINE_SIDE_NONE;
}

TEST_F(SplitMerge, SplitReusesAnExistingLineAndRefusesDuplicates)
{
    Sketch k = Square();
    k.Line(2, 0, 0);  // a one-sided line across the room
    LoadSketch(k);
    int32_t lines = gLevel.lineDefCount;
    HeadlessAnswer("Split Options", IDC_SPLIT_SECTOR);
    EXPECT_EQ(SplitSectorBetweenVertices(nullptr, 0, 2, 0), 1);
    EXPECT_EQ(gLevel.lineDefCount, lines);
    EXPECT_EQ(CheckSectorsClosed(), "");

    k.Line(0, 2, 0);  // the same line again
    LoadSketch(k);
    std::string before = LevelBytes();
    HeadlessAnswer("Split Options", IDC_SPLIT_SECTOR);
    AnswerWindow("Split Sector", true);  // the midpoint lies on the lines: "No Sector found between"
    AnswerWindow("Split Sector", true);  // "LineDef 4 and 5 are duplicates?"
    EXPECT_EQ(SplitSectorBetweenVertices(nullptr, 0, 2, 0), 0);
    EXPECT_EQ(HeadlessCountLog("dialog", "Split Sector"), 2);
    EXPECT_TRUE(LevelBytes() == before);
    HeadlessAnswer("Split Options", IDCANCEL);
    EXPECT_EQ(SplitSectorBetweenVertices(nullptr, 0, 2, 0), -1);
}

TEST_F(SplitMerge, Map01SplitLinedefAndSectorUndoesByteForByte)
{
    LoadFreedoom2Level("MAP01");
    // A sector of four one-sided lines: a plain room.
    int32_t room = -1, a = -1, b = -1;
    for (int32_t s = 0; s < gLevel.sectorCount && room < 0; s++) {
        std::vector<int32_t> lines;
        bool plain = true;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            bool front = gLevel.sideDefs[l.frontSide].sector == (uint32_t)s;
            bool back = l.backSide != LINE_SIDE_NONE && gLevel.sideDefs[l.backSide].sector == (uint32_t)s;
            if (front || back)
                lines.push_back(i), plain &= back == false;
        }
        if (lines.size() == 4 && plain) {
            room = s;
            // Two lines that share no vertex: opposite walls.
            for (int32_t j : lines)
                if (gLevel.lineDefs[j].startVertex != gLevel.lineDefs[lines[0]].endVertex &&
                    gLevel.lineDefs[j].endVertex != gLevel.lineDefs[lines[0]].startVertex && j != lines[0])
                    a = lines[0], b = j;
        }
    }
    ASSERT_GE(room, 0);
    ASSERT_GE(b, 0);
    std::string before = LevelBytes();
    int32_t sectors = gLevel.sectorCount;
    gEditMode = OBJ_LINEDEFS;
    PushIndex(&gSelection, (uint32_t)a);
    PushIndex(&gSelection, (uint32_t)b);
    HeadlessAnswer("Split Options", IDC_SPLIT_SECTOR);
    RunMiscOperation(nullptr, &gSelection, MiscOperationFromCommand(OBJ_LINEDEFS, 551));
    EXPECT_EQ(gLevel.sectorCount, sectors + 1);
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    std::string after = LevelBytes();
    ASSERT_EQ(Undo(), 1);
    EXPECT_TRUE(LevelBytes() == before);
    ASSERT_EQ(Redo(), 1);
    EXPECT_TRUE(LevelBytes() == after);
    // The split level saves, builds in VoskBSP and plays in dsda-doom.
    ExpectSavesAndPlays();
    EXPECT_TRUE(LevelBytes() == after);
}

TEST_F(SplitMerge, MergeVertexesDeletesTheLineBetweenThem)
{
    LoadSketch(Square());
    // Vertex 0 and 1 are joined by line 0; merging 3 (target), 0 and 1.
    list = MakeList({1, 0, 3});
    MergeSelectedVertices(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(gLevel.vertexCount, 2);
    EXPECT_EQ(gLevel.lineDefCount, 2);  // line 0 (0-1) gone, 1-2 and 2-3 kept, 3-0 gone
    EXPECT_EQ(CheckReferences(), "");
}

TEST_F(SplitMerge, VertexOnTheSameSpotAsksOnceThenMergesQuietly)
{
    Sketch k = Square();
    k.V(0, 0);
    k.V(128, 128);
    k.Line(4, 5, 0);
    LoadSketch(k);
    list = MakeList({5, 4});
    AnswerWindow("Vertices", true);
    EXPECT_EQ(CheckVertexMergeAndSplit(nullptr, &list, 1), 1);
    EXPECT_EQ(gLevel.vertexCount, 4);
    EXPECT_EQ(HeadlessCountLog("dialog", "Vertices"), 1);
    EXPECT_EQ(CheckReferences(), "");
}

TEST_F(SplitMerge, VertexSplitUsesTheTolerance)
{
    struct Case {
        int16_t y;
        bool splits;
    };
    for (Case c : {Case{0, true}, Case{1, false}}) {
        Sketch k;
        int s = k.Sector(0, 128);
        k.Line(k.V(0, 0), k.V(100, 0), s);
        k.V(50, c.y);
        LoadSketch(k);
        gEditorSettings.vertexMergeTolerance = 0.5;
        list = MakeList({2});
        if (c.splits)
            AnswerWindow("Vertices", true);
        CheckVertexMergeAndSplit(nullptr, &list, 1);
        EXPECT_EQ(gLevel.lineDefCount, c.splits ? 2 : 1) << c.y;
        FreeIndexList(&list);
    }
}

// On a small level (no progress window) the split scan looks for Esc every
// 100 candidates: a pending Esc ends it before the vertex that lies on the
// long line, which is the 121st candidate; without it the line is split.
TEST_F(SplitMerge, PendingEscEndsTheSplitScanOfASmallLevel)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { return DefWindowProc(w, m, wp, lp); };
    wc.lpszClassName = "SplitMergeKeys";
    RegisterClass(&wc);
    HWND keys = CreateWindow("SplitMergeKeys", "Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                             nullptr, nullptr, nullptr);
    SetFocus(keys);
    for (bool escape : {false, true}) {
        Sketch k;
        int s = k.Sector(0, 128);
        for (int i = 0; i < 60; i++)
            k.Line(k.V((int16_t)(8 * i), 100), k.V((int16_t)(8 * i + 4), 100), s);
        k.Line(k.V(0, 0), k.V(1000, 0), s);
        int on = k.V(500, 0);
        LoadSketch(k);
        gEditorSettings.vertexMergeDrag = 0;
        gEditorSettings.vertexSplitDrag = 1;
        gEditorSettings.lineMergeDrag = 0;
        std::vector<uint32_t> all;  // pushed last to first: vertex 0 heads the list
        for (int v = on; v >= 0; v--)
            all.push_back((uint32_t)v);
        list = MakeList(all);
        if (escape)
            HeadlessKey(VK_ESCAPE);  // to the focus window
        CheckVertexMergeAndSplit(nullptr, &list, 0);
        EXPECT_EQ(gLevel.lineDefCount, escape ? 61 : 62) << (escape ? "Esc" : "no key");
        EXPECT_EQ(CheckReferences(), "");
        FreeIndexList(&list);
    }
    DestroyWindow(keys);
}

//   s0 | s1     two rooms drawn separately: their shared wall twice,
//      |        once each way, both one-sided
TEST_F(SplitMerge, OppositeSuperimposedLinesMergeIntoOneTwoSidedLine)
{
    Sketch k;
    int s0 = k.Sector(0, 128), s1 = k.Sector(0, 96);
    int a = k.V(0, 0), b = k.V(64, 0), c = k.V(64, 64), d = k.V(0, 64), e = k.V(128, 0), f = k.V(128, 64);
    k.Line(a, d, s0), k.Line(d, c, s0), k.Line(c, b, s0), k.Line(b, a, s0);
    k.Line(b, c, s1), k.Line(c, f, s1), k.Line(f, e, s1), k.Line(e, b, s1);
    LoadSketch(k);
    uint16_t quiet = 1;
    EXPECT_EQ(CheckSuperimposedLinedefs(nullptr, &quiet, nullptr, 0, 0), 4);
    EXPECT_EQ(gLevel.lineDefCount, 7);
    const LineDef& wall = gLevel.lineDefs[2];
    ASSERT_NE(wall.backSide, LINE_SIDE_NONE);
    EXPECT_EQ(wall.flags & 4, 4);
    EXPECT_EQ(gLevel.sideDefs[wall.frontSide].sector, 0u);
    EXPECT_EQ(gLevel.sideDefs[wall.backSide].sector, 1u);
    EXPECT_EQ(Name(gLevel.sideDefs[wall.frontSide].upper), "STARTAN3");  // the higher ceiling's side
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
}

TEST_F(SplitMerge, CheckerModeCountsSuperimposedPairs)
{
    Sketch k = Square();
    k.Line(1, 0, 0);  // line 0 again, the other way
    LoadSketch(k);
    gEditorSettings.writeErrorLog = 0;
    gErrorLogCount = 0;
    uint16_t quiet = 0;
    AnswerWindow("LineDefs", false);  // "Merge them into one ?" No
    EXPECT_EQ(CheckSuperimposedLinedefs(nullptr, &quiet, nullptr, 0, 1), 4);
    EXPECT_EQ(gErrorLogCount, 1);
    EXPECT_EQ(gLevel.lineDefCount, 5);
    LoadFreedoom2Level("MAP01");
    quiet = 1;
    EXPECT_EQ(CheckSuperimposedLinedefs(nullptr, &quiet, nullptr, 0, 0), -1);
}

TEST_F(SplitMerge, NewLineAcrossThreeLinesIsCutInFour)
{
    Sketch k;
    int s = k.Sector(0, 128);
    for (int16_t x : {100, 200, 300})
        k.Line(k.V(x, -50), k.V(x, 50), s);
    int from = k.V(0, 0), to = k.V(400, 0);
    k.Line(from, to, s);
    LoadSketch(k);
    EXPECT_EQ(SplitAtIntersections(3), 3);
    EXPECT_EQ(gLevel.lineDefCount, 4 + 3 + 3);
    // Piece by piece from the start: 0..100, 100..200, 200..300, 300..400.
    uint32_t at = gLevel.lineDefs[3].endVertex;
    EXPECT_EQ(gLevel.vertexes[at].x, 100);
    EXPECT_EQ(CheckReferences(), "");
}

TEST_F(SplitMerge, CrossingFarFromTheOriginIsFound)
{
    Sketch k;
    int s = k.Sector(0, 128);
    // The side test's products reach 3e9: past 32 bits.
    int a = k.V(30000, -30000), b = k.V(-30000, 30000), c = k.V(-30000, -20000), d = k.V(30000, 20000);
    k.Line(a, b, s);
    k.Line(c, d, s);
    LoadSketch(k);
    EXPECT_EQ(SplitAtIntersections(1), 1);
    EXPECT_EQ(gLevel.vertexes[gLevel.vertexCount - 1].x, 0);
    EXPECT_EQ(gLevel.vertexes[gLevel.vertexCount - 1].y, 0);
}

// A line passing a third of a unit from the tip where two walls meet, and
// crossing both, meets them at the tip: rounded crossings there would fall
// past each other and turn the tip inside out.
TEST_F(SplitMerge, CrossingByTheTipOfTwoWallsMeetsThemAtIt)
{
    Sketch k;
    int s = k.Sector(0, 128);
    int tip = k.V(1563, 1583);
    k.Line(k.V(1600, 1632), tip, s);
    k.Line(tip, k.V(1584, 1632), s);
    k.Line(k.V(1360, 1440), k.V(1632, 1632), s);  // at x = 1563 it runs at y = 1583.29
    LoadSketch(k);
    EXPECT_EQ(SplitAtIntersections(2), 1);
    EXPECT_EQ(gLevel.lineDefCount, 4);  // the line in two at the tip, the walls whole
    EXPECT_EQ(gLevel.lineDefs[2].endVertex, (uint32_t)tip);
    EXPECT_EQ(gLevel.lineDefs[3].startVertex, (uint32_t)tip);
    EXPECT_EQ(gLevel.vertexCount, 5);
}

// A wall cut where a drawn line crossed it, and the line drawn again over
// its pieces (freedoom2 MAP01): the new line passes 0.6 units from the cut
// and crosses the wall 0.63 units from it. It meets the wall at the cut: a
// crossing rounded beside it would leave a wall piece of a unit and a
// sliver sector between the two lines.
TEST_F(SplitMerge, CrossingWithinAUnitOfAnEndMeetsTheLineThere)
{
    Sketch k;
    int s = k.Sector(0, 128);
    int cut = k.V(919, 1405);
    k.Line(k.V(904, 1400), cut, s);
    k.Line(cut, k.V(1008, 1432), s);
    k.Line(k.V(928, 1392), k.V(880, 1456), s);
    LoadSketch(k);
    EXPECT_EQ(SplitAtIntersections(2), 1);
    EXPECT_EQ(gLevel.vertexCount, 5);
    EXPECT_EQ(gLevel.lineDefCount, 4);  // the drawn line in two at the cut, the wall as it was
    EXPECT_EQ(gLevel.lineDefs[2].endVertex, (uint32_t)cut);
    EXPECT_EQ(gLevel.lineDefs[3].startVertex, (uint32_t)cut);
}

TEST_F(SplitMerge, AllChecksOffChangeNothing)
{
    Sketch k = Square();
    k.V(0, 0);
    k.V(64, 0);
    LoadSketch(k);
    gEditorSettings.vertexMergeDrag = gEditorSettings.vertexSplitDrag = gEditorSettings.lineMergeDrag = 0;
    std::string before = LevelBytes();
    list = MakeList({4, 5});
    EXPECT_EQ(CheckVertexMergeAndSplit(nullptr, &list, 1), 0);
    EXPECT_TRUE(LevelBytes() == before);
}

// --- stairs and doors from lines -----------------------------------------------------

//  (0,128) +----+===B====+----+ (320,128)   B from x 64 to 256 (top)
//          | S  |  steps |    |
//    (0,0) +----+===A====+----+ (320,0)     A from x 256 to 64 (bottom)
Sketch StairRoom()
{
    Sketch k;
    int s = k.Sector(0, 128);
    int b0 = k.V(0, 0), b1 = k.V(64, 0), b2 = k.V(256, 0), b3 = k.V(320, 0);
    int t0 = k.V(0, 128), t1 = k.V(64, 128), t2 = k.V(256, 128), t3 = k.V(320, 128);
    k.Line(b2, b1, s);  // 0: A
    k.Line(t1, t2, s);  // 1: B
    k.Line(b1, b0, s), k.Line(b0, t0, s), k.Line(t0, t1, s);
    k.Line(t2, t3, s), k.Line(t3, b3, s), k.Line(b3, b2, s);
    return k;
}

TEST_F(SplitMerge, StairsOfThreeSteps)
{
    struct Case {
        int32_t height;
        std::vector<int16_t> floors;
    };
    for (const Case& c : {Case{16, {16, 32, 48, 64}}, Case{-16, {-16, -32, -48, -64}}}) {
        LoadSketch(StairRoom());
        gStairStepCount = 3, gStairStepHeight = c.height;
        list = MakeList({1, 0});         // A first listed
        HeadlessAnswer("Input2", IDOK);  // the steps and height as proposed
        AnswerWindow("Stair", false);
        ASSERT_EQ(MakeStairs(nullptr, &list), 1);
        ASSERT_EQ(gLevel.sectorCount, 5);
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(gLevel.sectors[1 + k].floorHeight, c.floors[k]) << c.height << " step " << k;
        }
        EXPECT_EQ(CheckReferences(), "");
        EXPECT_EQ(CheckSectorsClosed(), "");
        FreeIndexList(&list);
    }
    gStairStepHeight = 16;
}

TEST_F(SplitMerge, StairRefusalsLeaveTheLevelAlone)
{
    LoadSketch(Square());
    list = MakeList({1, 0});  // lines 0 and 1 share a vertex
    std::string before = LevelBytes();
    AnswerWindow("Stair Mistake", true);
    EXPECT_EQ(MakeStairs(nullptr, &list), 0);
    FreeIndexList(&list);
    // B too short for the steps: A is not cut either.
    Sketch k = StairRoom();
    LoadSketch(k);
    gLevel.vertexes[6].x = 70;  // B runs from 64 to 70 only
    gStairStepCount = 4;
    before = LevelBytes();
    list = MakeList({1, 0});
    HeadlessAnswer("Input2", IDOK);
    AnswerWindow("Stair", false);
    HeadlessAnswer("Steps are too small", IDOK);
    EXPECT_EQ(MakeStairs(nullptr, &list), 0);
    EXPECT_TRUE(LevelBytes() == before);
    gStairStepCount = 3;
}

TEST_F(SplitMerge, StairsBetweenLinesWithAMissingSideAreRefused)
{
    // B looks away (not facing): its second side is missing; or A's first
    // side is a number past the sidedefs: either way no sector.
    const std::function<void()> damages[] = {
        [] { std::swap(gLevel.lineDefs[1].startVertex, gLevel.lineDefs[1].endVertex); },
        [] { gLevel.lineDefs[1].frontSide = 0x7fffffff; },
    };
    for (const auto& damage : damages) {
        Sketch k = StairRoom();
        LoadSketch(k);
        damage();
        list = MakeList({1, 0});
        std::string before = LevelBytes();
        AnswerWindow("Stair error", true);
        EXPECT_EQ(MakeStairs(nullptr, &list), 0);
        EXPECT_TRUE(LevelBytes() == before);
        FreeIndexList(&list);
    }
}

//  +------+------+------+    a corridor, the door drawn as two faces
//  |  S   |  D   |  S   |    (x = 64 and x = 128) and two edges
//  +------+------+------+
TEST_F(SplitMerge, DoorFromFourLinedefs)
{
    Sketch k;
    int s = k.Sector(8, 136);
    int b0 = k.V(0, 0), b1 = k.V(64, 0), b2 = k.V(128, 0), b3 = k.V(192, 0);
    int t0 = k.V(0, 64), t1 = k.V(64, 64), t2 = k.V(128, 64), t3 = k.V(192, 64);
    k.Line(b1, b0, s), k.Line(b0, t0, s), k.Line(t0, t1, s);
    k.Line(b3, b2, s), k.Line(t2, t3, s), k.Line(t3, b3, s);
    int face1 = k.Line(t1, b1, s, s), edge1 = k.Line(b2, b1, s);
    int face2 = k.Line(b2, t2, s, s), edge2 = k.Line(t1, t2, s);
    LoadSketch(k);
    list = MakeList({(uint32_t)edge2, (uint32_t)face2, (uint32_t)edge1, (uint32_t)face1});
    ASSERT_EQ(MakeDoorFromLineDefs(nullptr, list), 1);
    ASSERT_EQ(gLevel.sectorCount, 2);
    EXPECT_EQ(gLevel.sectors[1].floorHeight, 8);
    EXPECT_EQ(gLevel.sectors[1].ceilingHeight, 8);
    for (int f : {face1, face2}) {
        EXPECT_EQ(+gLevel.lineDefs[f].special, 1u);
        EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[f].backSide].sector, 1u);
    }
    for (int e : {edge1, edge2}) {
        EXPECT_EQ(gLevel.lineDefs[e].flags, 17);
    }
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");

    LoadSketch(k, true);  // Hexen format: special 12 with speed and delay
    ASSERT_EQ(MakeDoorFromLineDefs(nullptr, list), 1);
    for (int f : {face1, face2}) {
        EXPECT_EQ(+gLevel.lineDefs[f].special, 12u);
        EXPECT_EQ(gLevel.lineDefs[f].flags, 0x604);
        EXPECT_EQ(gLevel.lineDefs[f].args[0], 16);
        EXPECT_EQ(gLevel.lineDefs[f].args[1], 100);
    }
    EXPECT_EQ(CheckSectorsClosed(), "");

    std::string before = LevelBytes();
    FreeIndexList(&list);
    list = MakeList({0, 1, 2});
    AnswerWindow("Door Error", true);
    EXPECT_EQ(MakeDoorFromLineDefs(nullptr, list), 0);
    EXPECT_TRUE(LevelBytes() == before);
}

// --- Add -------------------------------------------------------------------------

TEST_F(SplitMerge, AddInSectorsLinedefsAndVertexesMode)
{
    LoadSketch(Square());
    AnswerWindow("New Sector", true);
    EXPECT_EQ(AddObjectInMode(nullptr, OBJ_SECTORS, -1, 0, &gSelection), 1);
    const Sector& added = gLevel.sectors[1];
    EXPECT_EQ(added.floorHeight, gTextureControl.floorHeight);
    EXPECT_EQ(added.ceilingHeight, gTextureControl.ceilingHeight);
    EXPECT_EQ(added.light, gTextureControl.sectorLight);

    LoadSketch(Square());
    PushIndex(&gSelection, 0);
    PushIndex(&gSelection, 1);
    AnswerWindow("New Sector", false);  // sidedef 2
    EXPECT_EQ(AddObjectInMode(nullptr, OBJ_LINEDEFS, -1, 0, &gSelection), 1);
    EXPECT_EQ(gEditMode, OBJ_SECTORS);
    EXPECT_EQ(ListValues(gSelection), (std::vector<uint32_t>{1}));
    for (int i : {0, 1}) {
        ASSERT_NE(gLevel.lineDefs[i].backSide, LINE_SIDE_NONE);
        EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[i].backSide].sector, 1u);
        EXPECT_EQ(gLevel.lineDefs[i].flags & 4, 4);
    }
    EXPECT_EQ(CheckReferences(), "");

    LoadSketch(Square());
    FreeIndexList(&gSelection);
    for (uint32_t v : {0u, 1u, 2u})
        PushIndex(&gSelection, v);
    std::string before = LevelBytes();
    AnswerWindow("Vertex", true);
    AddObjectInMode(nullptr, OBJ_VERTEXES, -1, 0, &gSelection);
    EXPECT_TRUE(LevelBytes() == before);
}

// --- the Misc table and undo ---------------------------------------------------------

TEST_F(SplitMerge, MiscCommandTable)
{
    struct Case {
        uint16_t mode;
        int id, op;
    };
    const Case cases[] = {
        {OBJ_SECTORS, 501, 1},  {OBJ_SECTORS, 509, 9},  {OBJ_SECTORS, 510, 0},   {OBJ_LINEDEFS, 510, 1},
        {OBJ_LINEDEFS, 514, 5}, {OBJ_LINEDEFS, 515, 0}, {OBJ_LINEDEFS, 520, 11}, {OBJ_LINEDEFS, 550, 3},
        {OBJ_LINEDEFS, 551, 4}, {OBJ_SECTORS, 551, 0},  {OBJ_THINGS, 525, 1},    {OBJ_THINGS, 527, 3},
        {OBJ_VERTEXES, 530, 1}, {OBJ_VERTEXES, 534, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MiscOperationFromCommand(c.mode, c.id), c.op) << c.mode << " " << c.id;
    }
}

TEST_F(SplitMerge, UndoAfterMiscOperationsOnMap01)
{
    struct Case {
        uint16_t mode;
        int op;
        std::vector<uint32_t> selection;
    };
    const Case cases[] = {
        {OBJ_SECTORS, 4, {60}},        // door
        {OBJ_SECTORS, 3, {75}},        // lift
        {OBJ_SECTORS, 8, {3, 4, 5}},   // merge sectors
        {OBJ_SECTORS, 9, {5, 2}},      // renumber
        {OBJ_LINEDEFS, 7, {}},         // swap (the first two-sided lines)
        {OBJ_LINEDEFS, 3, {10, 11}},   // split at midpoints
        {OBJ_VERTEXES, 4, {0, 1, 2}},  // merge vertexes
    };
    for (const Case& c : cases) {
        LoadFreedoom2Level("MAP01");
        ClearUndoStack();
        std::string before = LevelBytes();
        gEditMode = c.mode;
        for (uint32_t v : c.selection)
            PushIndex(&gSelection, v);
        for (int32_t i = 0; c.selection.empty() && ListValues(gSelection).size() < 3; i++)
            if (gLevel.lineDefs[i].backSide != LINE_SIDE_NONE)
                PushIndex(&gSelection, (uint32_t)i);
        RunMiscOperation(nullptr, &gSelection, c.op);
        FreeIndexList(&gSelection);
        EXPECT_EQ(CheckReferences(), "") << c.mode << "/" << c.op;
        std::string after = LevelBytes();
        EXPECT_FALSE(after == before) << c.mode << "/" << c.op;
        ASSERT_EQ(Undo(), 1);
        EXPECT_TRUE(LevelBytes() == before) << c.mode << "/" << c.op;
        ASSERT_EQ(Redo(), 1);
        EXPECT_TRUE(LevelBytes() == after) << c.mode << "/" << c.op;
    }
}

// "First Free Tag/PolyId/Tid" in a Hexen level: the four finders in one
// window; elsewhere the tag alone.
TEST_F(SplitMerge, FreeNumberStatisticsOfHexenAndDoomLevels)
{
    for (bool hexen : {true, false}) {
        LoadSketch(StairRoom(), hexen);
        gEditMode = OBJ_LINEDEFS;
        std::string title;
        std::vector<std::string> lines;
        HeadlessAnswerWith("VoskHelp", [&](HWND dlg) {
            auto* p = reinterpret_cast<MessageWindowParams*>(GetWindowLongPtr(dlg, DWLP_USER));
            if (p) {
                title = p->caption;
                for (int i = 0; i < p->lineCount; i++)
                    lines.push_back(std::string(p->lines[i].text).substr(0, 11));
            }
            EndDialog(dlg, 1);
        });
        RunMiscOperation(nullptr, &gSelection, 2);
        if (hexen) {
            EXPECT_EQ(" Info - tag, poly, tid stats", title);
            EXPECT_EQ((std::vector<std::string>{"Free Tag   ", "Free PolyId", "Free Tid   ", "Free LineId"}), lines);
        } else {
            EXPECT_EQ(" Info - tag stats", title);
            EXPECT_EQ(3u, lines.size());
        }
    }
}

// The checker's Hexen rule for specials that name a thing id: the id must
// be carried, by a teleport landing or map spot when the special teleports.
TEST_F(SplitMerge, HexenTeleportNeedsItsThingId)
{
    struct Case {
        uint16_t thingType, tid;
        std::string problem;
    };
    const uint16_t checkTags = gEditorSettings.checkTags;
    gEditorSettings.checkTags = 1;
    for (const Case& c : {Case{0, 0, "Tid 5 not found."}, Case{14, 5, ""}, Case{9001, 5, ""},
                          Case{1, 5, "Tid 5 found, but it's not a normal type?"}, Case{14, 6, "Tid 5 not found."}}) {
        LoadSketch(StairRoom(), true);
        gLevel.lineDefs[0].special = 70;  // Teleport to a thing id
        gLevel.lineDefs[0].tag = 5;
        if (c.thingType) {
            Thing t{};
            t.type = c.thingType;
            t.tid = c.tid;
            t.flags = 7;
            AppendThing(&gLevel, &t);
        }
        std::string found;
        for (const CheckFinding& f : FindLineDefTypeProblems(gLevel))
            if (f.number == 0 && f.lines.size() == 2 && f.lines[1].text.rfind("Tid", 0) == 0)
                found = f.lines[1].text;
        EXPECT_EQ(c.problem, found) << c.thingType << "/" << c.tid;
    }
    gEditorSettings.checkTags = checkTags;
}

TEST_F(SplitMerge, RefusedMiscOperationChangesNothing)
{
    LoadFreedoom2Level("MAP01");
    std::string before = LevelBytes();
    gEditMode = OBJ_LINEDEFS;
    PushIndex(&gSelection, 1);
    AnswerWindow("Select", true);
    RunMiscOperation(nullptr, &gSelection, 4);  // needs exactly 2
    EXPECT_TRUE(LevelBytes() == before);
}

}  // namespace

namespace {

// The checker's repairs reach the editing tools: duplicate vertexes merge
// on Yes (the numbers of later pairs follow the deletion), a vertex lying on
// another linedef splits that linedef on Yes.
TEST_F(SplitMerge, CheckerMergesDuplicateVertexesAndSplitsLinesAtVertexes)
{
    Sketch k;
    int s = k.Sector(0, 128), t = k.Sector(0, 128);
    k.Loop({k.V(0, 0), k.V(0, 128), k.V(128, 128), k.V(128, 0)}, s);
    k.Loop({k.V(128, 0), k.V(128, 128), k.V(256, 128), k.V(256, 0)}, t);  // two corners twice
    LoadSketch(k);
    AnswerWindow("Vertex", true);
    AnswerWindow("Vertex", true);
    EXPECT_EQ(CheckVertexDuplicates(nullptr, &gLevel, 1), 0);
    EXPECT_EQ(gLevel.vertexCount, 6);
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_TRUE(FindDuplicateVertexes(gLevel).empty());

    Sketch m;
    int r = m.Sector(0, 128);
    m.Loop({m.V(0, 0), m.V(0, 128), m.V(128, 128), m.V(128, 0)}, r);
    int onWall = m.V(64, 0), inside = m.V(64, 64);
    m.Line(onWall, inside, r);  // starts on the bottom wall
    LoadSketch(m);
    AnswerWindow("Vertex", true);
    EXPECT_EQ(CheckVertexOnLinedef(nullptr), -1);
    ASSERT_EQ(gLevel.lineDefCount, 6);
    EXPECT_EQ(gLevel.lineDefs[3].endVertex, (uint32_t)onWall) << "the bottom wall now ends at the vertex";
    EXPECT_EQ(CheckReferences(), "");
}

// On a big level (MAP12, 10,884 linedefs) the split scan over many
// vertexes runs with the progress window, which is gone afterwards; the
// references stay in range whatever it split.
TEST_F(SplitMerge, BigLevelScanShowsProgressAndClosesIt)
{
    LoadFreedoom2Level("MAP12");
    gEditorSettings.vertexMergeDrag = 0;
    gEditorSettings.vertexSplitDrag = 1;
    std::vector<uint32_t> vertexes;
    for (uint32_t v = 0; v < 150; v++)
        vertexes.push_back(v);
    list = MakeList(vertexes);
    CheckVertexMergeAndSplit(nullptr, &list, 0);  // ask 0: no questions
    EXPECT_EQ(nullptr, gProgressWindow);
    EXPECT_EQ("", CheckReferences());
}

}  // namespace

namespace {

// Vertexes dropped onto the middles of lines all over MAP01 each split the
// line they lie on; a vertex on the piece a previous split made splits that
// piece.
TEST_F(SplitMerge, VertexesDroppedOnLinesAcrossMap01SplitEachLine)
{
    LoadFreedoom2Level("MAP01");
    std::vector<uint32_t> moved;
    int32_t lines = gLevel.lineDefCount, expected = 0;
    for (int32_t L = 0; L < lines && expected < 20; L += lines / 25) {
        const LineDef l = gLevel.lineDefs[L];
        const Vertex& s = gLevel.vertexes[l.startVertex];
        const Vertex& e = gLevel.vertexes[l.endVertex];
        if ((s.x + e.x) % 2 || (s.y + e.y) % 2 || (s.x == e.x && s.y == e.y))
            continue;
        InsertObject(&gLevel, OBJ_VERTEXES, (uint32_t)-1, (s.x + e.x) / 2, (s.y + e.y) / 2);
        moved.push_back((uint32_t)gLevel.vertexCount - 1);
        expected++;
    }
    // A quarter of the way along the first line: on the first half after
    // its split.
    const LineDef first = gLevel.lineDefs[0];
    const Vertex a = gLevel.vertexes[first.startVertex], b = gLevel.vertexes[first.endVertex];
    if ((3 * a.x + b.x) % 4 == 0 && (3 * a.y + b.y) % 4 == 0) {
        InsertObject(&gLevel, OBJ_VERTEXES, (uint32_t)-1, (3 * a.x + b.x) / 4, (3 * a.y + b.y) / 4);
        moved.push_back((uint32_t)gLevel.vertexCount - 1);
        expected++;
    }
    ASSERT_GE(expected, 10);
    gEditorSettings.vertexMergeDrag = gEditorSettings.vertexSplitDrag = gEditorSettings.lineMergeDrag = 1;
    for (uint32_t v : moved)
        PushIndex(&list, v);
    CheckVertexMergeAndSplit(nullptr, &list, 0);
    EXPECT_EQ(gLevel.lineDefCount, lines + expected);
    for (uint32_t v : moved) {
        int ends = 0;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++)
            ends += (gLevel.lineDefs[i].startVertex == v) + (gLevel.lineDefs[i].endVertex == v);
        EXPECT_EQ(ends, 2) << "vertex " << v;
    }
}

}  // namespace
