// Straightening linedefs, vertical texture alignment, Auto Fix Sector and
// the fit of pasted linedefs.
#include <gtest/gtest.h>

#include <cstring>

#include "common/controlsettings.h"
#include "common/messages.h"
#include "core/wad.h"
#include "edittools/align.h"
#include "fixture.h"
#include "platform/headless.h"

namespace {

class Align : public ::testing::Test {
protected:
    void SetUp() override { ResetEditToolsForTest(); }
    void TearDown() override
    {
        FreeIndexList(&list);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    IndexNode* list = nullptr;
};

TEST_F(Align, StraightenLinedefByTheGrid)
{
    struct Case { int16_t x2, y2; int16_t grid; int16_t sx, sy; };
    const Case cases[] = {
        {3, 100, 8, 3, 0},   // nearly vertical: the start moves under the end
        {3, 100, 2, 0, 0},   // dx not below the grid: nothing
        {5, 5, 8, 0, 5},     // 45 degrees, both below the grid: horizontal
        {100, 3, 8, 0, 3},
    };
    for (const Case& c : cases) {
        Sketch k;
        int s = k.Sector(0, 128);
        int from = k.V(0, 0), to = k.V(c.x2, c.y2);
        k.Line(from, to, s);
        LoadSketch(k);
        gGridSize = c.grid;
        StraightenLinedef(nullptr, 0);
        EXPECT_EQ(gLevel.vertexes[0].x, c.sx) << c.x2 << "," << c.y2 << " grid " << c.grid;
        EXPECT_EQ(gLevel.vertexes[0].y, c.sy) << c.x2 << "," << c.y2 << " grid " << c.grid;
    }
    gGridSize = 8;
}

//  ceiling 128 (s0) | ceiling 96 (s1) | ceiling 300 (s2)
TEST_F(Align, VerticalOffsetsFollowTheCeilings)
{
    Sketch k;
    int s0 = k.Sector(0, 128), s1 = k.Sector(0, 96), s2 = k.Sector(0, 300);
    for (int16_t x : {0, 64, 128}) {
        int a = k.V(x, 0), b = k.V(x, 64);
        k.Line(a, b, x == 0 ? s0 : x == 64 ? s1 : s2);
    }
    LoadSketch(k);
    OpenFreedoom2();  // the texture definitions
    gEditMode = OBJ_LINEDEFS;
    list = MakeList({0, 1, 2});  // linedef 0 selected first: the reference
    EXPECT_EQ(AlignTexturesVertically(nullptr, &list, 1), 2);
    EXPECT_EQ(gLevel.sideDefs[0].yOffset, 0);
    EXPECT_EQ(gLevel.sideDefs[1].yOffset, 32);
    EXPECT_EQ(gLevel.sideDefs[2].yOffset, -44);  // -172 % 128 keeps the sign

    for (int i = 0; i < 3; i++)
        gLevel.lineDefs[i].flags |= 0x10;
    AnswerWindow(" Info - ", true);  // the window has no title of its own
    EXPECT_EQ(AlignTexturesVertically(nullptr, &list, 1), -1);
    gEditMode = OBJ_SECTORS;
    EXPECT_EQ(AlignTexturesVertically(nullptr, &list, 1), -1);
}

TEST_F(Align, AutoFixSectorPutsAWrongSideBack)
{
    LoadFreedoom2Level("MAP01");
    // A two-sided line: give its back side the wrong sector.
    int32_t line = 0;
    while (gLevel.lineDefs[line].backSide == LINE_SIDE_NONE)
        line++;
    uint32_t back = gLevel.lineDefs[line].backSide;
    uint32_t right = gLevel.sideDefs[back].sector;
    gLevel.sideDefs[back].sector = right == 0 ? 1 : 0;
    list = MakeList({(uint32_t)line});
    AutoFixSectorRefs(nullptr, list);
    EXPECT_EQ(gLevel.sideDefs[back].sector, right);
    EXPECT_EQ(gErrorLogCount, 1);
    EXPECT_EQ(gLevel.changes, 1);
}

TEST_F(Align, AutoFixSectorSkipsZeroLengthLinesAndRefusesPackedSides)
{
    Sketch k;
    int s = k.Sector(0, 128);
    int a = k.V(0, 0), b = k.V(0, 64);
    k.Line(a, a, s);                 // zero length
    k.Line(a, b, s);
    LoadSketch(k);
    list = MakeList({0});
    AutoFixSectorRefs(nullptr, list);  // ends
    EXPECT_EQ(gLevel.changes, 0);
    gLevel.lineDefs[1].frontSide = 0;  // both lines on sidedef 0
    FreeIndexList(&list);
    list = MakeList({0, 1});
    HeadlessAnswer("Unpack the sidedefs first", IDOK);
    AutoFixSectorRefs(nullptr, list);
    EXPECT_EQ(gLevel.changes, 0);
}

}  // namespace
