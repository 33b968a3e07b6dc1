// Straightening linedefs, vertical texture alignment, Auto Fix Sector and
// the fit of pasted linedefs.
#include <gtest/gtest.h>

#include <cstring>

#include "common/controlsettings.h"
#include "common/msglog.h"
#include "core/wad.h"
#include "edittools/align.h"
#include "edittools/names.h"
#include "pictures/texdefs.h"
#include "testsupport/levelfixture.h"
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
    struct Case {
        int16_t x2, y2;
        int16_t grid;
        int16_t sx, sy;
    };
    const Case cases[] = {
        {3, 100, 8, 3, 0},  // nearly vertical: the start moves under the end
        {3, 100, 2, 0, 0},  // dx not below the grid: nothing
        {5, 5, 8, 0, 5},    // 45 degrees, both below the grid: horizontal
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
    AnswerWindow(" Info", true);  // no title of its own: the caption is the kind alone
    EXPECT_EQ(AlignTexturesVertically(nullptr, &list, 1), -1);
    gEditMode = OBJ_SECTORS;
    EXPECT_EQ(AlignTexturesVertically(nullptr, &list, 1), -1);
}

// A freedoom wall texture 128 units wide.
std::string Texture128()
{
    for (const char* name : {"STARTAN3", "STARTAN2", "STARG3", "BROWN1", "GRAY1", "COMPSPAN"}) {
        TextureInfo info{};
        if (FindTexture(nullptr, &info, name) && info.width == 128 && info.scaleX == 8)
            return name;
    }
    return "";
}

//  v0 ---64---> v1 ---100---> v2 ---30---> v3     three lines in a row
Sketch Chain(bool middleOneSided)
{
    Sketch k;
    int s = k.Sector(0, 128), t = k.Sector(0, 128);
    int v0 = k.V(0, 0), v1 = k.V(64, 0), v2 = k.V(164, 0), v3 = k.V(194, 0);
    k.Line(v0, v1, s, t);
    k.Line(v1, v2, s, middleOneSided ? -1 : t);
    k.Line(v2, v3, s, t);
    return k;
}

void SetMiddles(const std::string& front, const std::string& back)
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        SetLumpNameField(gLevel.sideDefs[l.frontSide].middle, front.c_str());
        if (l.backSide != LINE_SIDE_NONE)
            SetLumpNameField(gLevel.sideDefs[l.backSide].middle, back.c_str());
    }
}

TEST_F(Align, TexturesRunOnAlongAChain)
{
    LoadSketch(Chain(false));
    OpenFreedoom2();
    std::string texture = Texture128();
    ASSERT_FALSE(texture.empty());
    SetMiddles(texture, texture);
    gEditMode = OBJ_LINEDEFS;
    list = MakeList({2, 0, 1});
    EXPECT_EQ(AlignTexturesAlongChain(nullptr, &list, 1), 3);
    EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[0].frontSide].xOffset, 0);
    EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[1].frontSide].xOffset, 64);
    EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[2].frontSide].xOffset, 36);
}

// The variants with an initial offset start the chain there; Cancel leaves
// the offsets alone.
TEST_F(Align, InitialOffsetStartsTheChainAndCancelChangesNothing)
{
    LoadSketch(Chain(false));
    OpenFreedoom2();
    std::string texture = Texture128();
    ASSERT_FALSE(texture.empty());
    SetMiddles(texture, texture);
    gEditMode = OBJ_LINEDEFS;
    list = MakeList({2, 0, 1});
    HeadlessAnswerWith("Initial offset", [](HWND dlg) {
        HeadlessSetEditText(dlg, 70, "16");
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(AlignTexturesAlongChain(nullptr, &list, 2), 3);
    EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[0].frontSide].xOffset, 16);
    EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[1].frontSide].xOffset, 80);
    EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[2].frontSide].xOffset, 52);
    std::string before = LevelBytes();
    HeadlessAnswer("Initial offset", IDCANCEL);
    EXPECT_EQ(AlignTexturesAlongChain(nullptr, &list, 4), -1);
    EXPECT_TRUE(LevelBytes() == before);
}

// Every offset the alignment changes marks the level changed, the first
// sidedef's too, so that the save writes it; an offset left as it was
// changes nothing.
TEST_F(Align, TheFirstSidesNewOffsetMarksTheLevelChanged)
{
    LoadSketch(Chain(false));
    OpenFreedoom2();
    std::string texture = Texture128();
    ASSERT_FALSE(texture.empty());
    SetMiddles(texture, texture);
    gEditMode = OBJ_LINEDEFS;
    list = MakeList({0});
    gLevel.changes = 0;
    EXPECT_EQ(AlignTexturesAlongChain(nullptr, &list, 1), 1);
    EXPECT_EQ(gLevel.changes, 0) << "offset 0 stays 0";
    HeadlessAnswerWith("Initial offset", [](HWND dlg) {
        HeadlessSetEditText(dlg, 70, "16");
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(AlignTexturesAlongChain(nullptr, &list, 2), 1);
    EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[0].frontSide].xOffset, 16);
    EXPECT_EQ(gLevel.changes, 1);
}

TEST_F(Align, BackSidesMustBeContinuous)
{
    LoadSketch(Chain(true));
    OpenFreedoom2();
    std::string texture = Texture128();
    SetMiddles(texture, texture);
    gEditMode = OBJ_LINEDEFS;
    list = MakeList({0, 1, 2});
    AnswerWindow("select bad", true);
    EXPECT_EQ(AlignTexturesAlongChain(nullptr, &list, 5), -1);
    EXPECT_EQ(HeadlessCountLog("dialog", "select bad"), 1);
}

TEST_F(Align, KeyXAlignsTheBackSidesWhenTheFrontHasNoTexture)
{
    LoadSketch(Chain(false));
    OpenFreedoom2();
    std::string texture = Texture128();
    SetMiddles("-", texture);
    for (int32_t i = 0; i < gLevel.sideDefCount; i++)
        SetLumpNameField(gLevel.sideDefs[i].upper, "-"), SetLumpNameField(gLevel.sideDefs[i].lower, "-");
    gEditMode = OBJ_LINEDEFS;
    list = MakeList({0, 1, 2});
    AlignTexturesByKey(nullptr, &list, 'X');
    // The back sides read from the chain's end: line 2 first.
    EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[2].backSide].xOffset, 0);
    EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[1].backSide].xOffset, 30);
    EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[0].backSide].xOffset, 2);  // 130 % 128
}

TEST_F(Align, FitPastedRoomTakesTheSectorItLandsIn)
{
    // A pasted square (sector 1) dropped into a big room (sector 0): its
    // outer two-sided walls face the room's sector afterwards.
    Sketch k;
    int room = k.Sector(0, 256), pasted = k.Sector(0, 128), outer = k.Sector(0, 128);
    k.Loop({k.V(-512, -512), k.V(-512, 512), k.V(512, 512), k.V(512, -512)}, room);
    int a = k.V(0, 0), b = k.V(0, 64), c = k.V(64, 64), d = k.V(64, 0);
    k.Line(a, b, pasted, outer), k.Line(b, c, pasted, outer), k.Line(c, d, pasted, outer), k.Line(d, a, pasted, outer);
    LoadSketch(k);
    FitPastedSectorRefs(&gLevel, room, 4, 4);
    for (int i = 4; i < 8; i++) {
        EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[i].frontSide].sector, (uint32_t)pasted);
        EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[i].backSide].sector, (uint32_t)room);
    }
    // Without a sector: the outer sides go; a one-sided pasted line keeps
    // its only side.
    LoadSketch(k);
    gLevel.lineDefs[7].backSide = LINE_SIDE_NONE;
    FitPastedSectorRefs(&gLevel, -1, 4, 4);
    for (int i = 4; i < 8; i++) {
        EXPECT_NE(gLevel.lineDefs[i].frontSide, LINE_SIDE_NONE) << i;
        EXPECT_EQ(gLevel.lineDefs[i].backSide, LINE_SIDE_NONE) << i;
    }
    EXPECT_EQ(CheckReferences(), "");
}

TEST_F(Align, AutoFixSectorPutsAWrongSideBack)
{
    HeadlessAnswer("List of Fixed LineDefs", IDOK);  // the log is shown in "ListFile"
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
    k.Line(a, a, s);  // zero length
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
