// shape_builds.cpp - the closed shapes of the rectangle and polygon tools
// built on a blank level, in a box and in a freedoom2 MAP01 sector; every
// check reads the level records afterwards.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "core/lumps.h"
#include "testsupport/playtest.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "core/iwad.h"
#include "core/locate.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/linedraw.h"
#include "edittools/shapes.h"
#include "edittools/toolframe.h"
#include "mapview/pick.h"
#include "testsupport/toolsfixture.h"

namespace {

// A square room 512 wide about the origin, floor 0, ceiling 128.
void LoadBox()
{
    Sketch k;
    int s = k.Sector(0, 128);
    k.Loop({k.V(-256, -256), k.V(-256, 256), k.V(256, 256), k.V(256, -256)}, s);
    LoadSketch(k);
}

void PolygonPoints(int32_t cx, int32_t cy, int16_t sides, int16_t radius)
{
    HDC dc = GetDC(gMainWindow);
    DrawPolygonShape(dc, gColorPens[1], cx, cy, sides, radius, 0);
    ReleaseDC(gMainWindow, dc);
}

void RectanglePoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    HDC dc = GetDC(gMainWindow);
    DrawRectangleShape(dc, gColorPens[1], gColorPens[2], x1, y1, x2, y2, 0);
    ReleaseDC(gMainWindow, dc);
}

// A point of MAP01 with open floor 96 units round it, inside a sector.
void FindOpenFloor(int32_t* cx, int32_t* cy)
{
    for (int y = -4096; y <= 4096; y += 64)
        for (int x = -4096; x <= 4096; x += 64) {
            if (GetSectorAtPoint(x, y, 0) < 0)
                continue;
            bool clear = true;
            for (int32_t L = 0; L < gLevel.lineDefCount && clear; L++)
                clear = !LineDefTouchesBox(L, x - 96, y - 96, x + 96, y + 96);
            if (clear) {
                *cx = x, *cy = y;
                return;
            }
        }
}

}  // namespace

class ShapeBuildTest : public ToolTest { };

TEST_F(ShapeBuildTest, ARoomInTheVoidRunsClockwiseRoundItsOwnSector)
{
    UseBlankLevel();
    PolygonPoints(0, 0, 8, 128);
    ASSERT_EQ(BuildPolygonShape(window, 8, 0, 0, SHAPE_DIRECT, 0), 1);
    ASSERT_EQ(gLevel.sectorCount, 1);
    ASSERT_EQ(gLevel.lineDefCount, 8);
    for (int32_t i = 0; i < 8; i++) {
        EXPECT_EQ(gLevel.lineDefs[i].backSide, LINE_SIDE_NONE) << i;
        EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[i].frontSide].sector, 0u) << i;
        // Clockwise: the start follows the end in the polygon's order.
        EXPECT_EQ(gLevel.lineDefs[i].startVertex, (uint32_t)((i + 1) % 8)) << i;
    }
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    ExpectSavesAndPlays();
}

TEST_F(ShapeBuildTest, InsideABoxDirectGivesAnInnerSectorAndThePlainWallAPillar)
{
    UseBlankLevel();
    LoadBox();
    RectanglePoints(-64, -32, 64, 32);
    ASSERT_EQ(BuildRectangleShape(window, SHAPE_DIRECT, 0), 1);
    ASSERT_EQ(gLevel.sectorCount, 2);
    for (int32_t i = 4; i < 8; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        EXPECT_EQ(l.flags, 4) << i;
        EXPECT_EQ(gLevel.sideDefs[l.frontSide].sector, 0u) << i;
        EXPECT_EQ(gLevel.sideDefs[l.backSide].sector, 1u) << i;
    }
    EXPECT_EQ(gLevel.sectors[1].ceilingHeight, 128);
    EXPECT_EQ(CheckSectorsClosed(), "");
    // A pillar: one-sided lines facing out into the box's sector.
    PolygonPoints(160, 160, 6, 32);
    ASSERT_EQ(BuildPolygonShape(window, 6, 160, 160, THEME_PLAIN_WALL + 1, 24), 1);
    EXPECT_EQ(gLevel.sectorCount, 2);
    for (int32_t i = 8; i < 14; i++) {
        EXPECT_EQ(gLevel.lineDefs[i].backSide, LINE_SIDE_NONE) << i;
        EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[i].frontSide].sector, 0u) << i;
    }
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    std::string built = LevelBytes();
    // One undo step per shape: the pillar goes, byte for byte.
    PolygonPoints(-160, 160, 5, 24);
    ASSERT_EQ(BuildPolygonShape(window, 5, -160, 160, SHAPE_DIRECT, 0), 1);
    ASSERT_EQ(Undo(), 1);
    EXPECT_TRUE(LevelBytes() == built);
    ExpectSavesAndPlays();
}

TEST_F(ShapeBuildTest, EveryThemeInAMap01Sector)
{
    UseFreedoom2Level("MAP01");
    int32_t cx = 0, cy = 0;
    FindOpenFloor(&cx, &cy);
    const int32_t outer = GetSectorAtPoint(cx, cy, 0);
    ASSERT_GE(outer, 0);
    const Sector out = gLevel.sectors[outer];
    struct Case {
        int theme;
        int16_t depth;
        int floor, ceiling;
        const char* floorFlat;
    };
    const int F = out.floorHeight, C = out.ceilingHeight;
    const Case cases[] = {
        {THEME_SUNKEN_POOL, 24, F - 24, C, "MFLR8_3"},  {THEME_PEDESTAL, 24, F + 24, C, "FLAT17"},
        {THEME_LIGHT_BOX, 16, F + 16, C - 16, nullptr}, {THEME_WALL_WINDOW, 0, F + 24, F + 28, "FLOOR7_2"},
        {THEME_TELEPORT_EXIT, 8, F + 8, C, "GATE3"},    {THEME_TELEPORT_ENTRANCE, 8, F + 8, C, nullptr},
    };
    ObjectSet original{};
    CopyObjectSet(&original, &gLevel);
    for (const Case& c : cases) {
        FreeObjectSet(&gLevel);
        CopyObjectSet(&gLevel, &original);
        int32_t firstLine = gLevel.lineDefCount, things = gLevel.thingCount;
        RectanglePoints(cx - 32, cy - 32, cx + 32, cy + 32);
        if (c.theme == THEME_WALL_WINDOW && (C < F + 28))
            HeadlessAnswer("Tool Error", IDOK);
        ASSERT_EQ(BuildRectangleShape(window, c.theme + 1, c.depth), 1) << c.theme;
        const int32_t inner = gLevel.sectorCount - 1;
        const Sector& in = gLevel.sectors[inner];
        EXPECT_EQ(in.floorHeight, c.floor) << c.theme;
        EXPECT_EQ(in.ceilingHeight, c.ceiling) << c.theme;
        EXPECT_EQ(in.light, out.light) << c.theme;
        if (c.floorFlat) {
            EXPECT_EQ(Name8(in.floorFlat), c.floorFlat) << c.theme;
        }
        for (int32_t L = firstLine; L < gLevel.lineDefCount; L++) {
            const LineDef& l = gLevel.lineDefs[L];
            EXPECT_EQ(gLevel.sideDefs[l.frontSide].sector, (uint32_t)outer) << c.theme;
            EXPECT_EQ(gLevel.sideDefs[l.backSide].sector, (uint32_t)inner) << c.theme;
            EXPECT_EQ(Name8(gLevel.sideDefs[l.backSide].middle), "-");
            if (c.theme == THEME_SUNKEN_POOL) {
                EXPECT_EQ(Name8(gLevel.sideDefs[l.backSide].lower), "PIPES");
            }
            if (c.theme == THEME_TELEPORT_EXIT) {
                EXPECT_EQ((uint32_t)l.special, 97u);
                EXPECT_EQ(l.flags, 20);
            }
        }
        if (c.theme == THEME_TELEPORT_ENTRANCE) {
            ASSERT_EQ(gLevel.thingCount, things + 1);
            const Thing& t = gLevel.things[things];
            EXPECT_EQ(t.type, 14);
            // The truncated mean of the ring's four start corners.
            int32_t sx = 0, sy = 0;
            for (int32_t L = firstLine; L < gLevel.lineDefCount; L++)
                sx += gLevel.vertexes[gLevel.lineDefs[L].startVertex].x,
                    sy += gLevel.vertexes[gLevel.lineDefs[L].startVertex].y;
            EXPECT_EQ(t.x, sx / 4);
            EXPECT_EQ(t.y, sy / 4);
        }
        EXPECT_EQ(CheckReferences(), "") << c.theme;
        EXPECT_EQ(CheckSectorsClosed(), "") << c.theme;
    }
    ExpectSavesAndPlays();
    // Under a sky the teleport pad keeps the sky; in Hexen format the exit
    // ring gets special 70 and flags 532.
    FreeObjectSet(&gLevel);
    CopyObjectSet(&gLevel, &original);
    memcpy(gLevel.sectors[outer].ceilingFlat, "F_SKY1\0\0", 8);
    gMapFormat = 4;
    int32_t firstLine = gLevel.lineDefCount;
    RectanglePoints(cx - 32, cy - 32, cx + 32, cy + 32);
    ASSERT_EQ(BuildRectangleShape(window, THEME_TELEPORT_EXIT + 1, 8), 1);
    gMapFormat = 2;
    EXPECT_EQ(Name8(gLevel.sectors[gLevel.sectorCount - 1].ceilingFlat), "F_SKY1");
    EXPECT_EQ((uint32_t)gLevel.lineDefs[firstLine].special, 70u);
    EXPECT_EQ(gLevel.lineDefs[firstLine].flags, 532);
    FreeObjectSet(&original);
}

TEST_F(ShapeBuildTest, LinesEnclosedByAThemedRingGetItsInnerSector)
{
    UseBlankLevel();
    LoadBox();
    // A small pillar, then a pool ring round it.
    RectanglePoints(-16, -16, 16, 16);
    ASSERT_EQ(BuildRectangleShape(window, THEME_PLAIN_WALL + 1, 0), 1);
    RectanglePoints(-96, -96, 96, 96);
    ASSERT_EQ(BuildRectangleShape(window, THEME_SUNKEN_POOL + 1, 24), 1);
    const uint32_t inner = (uint32_t)gLevel.sectorCount - 1;
    for (int32_t L = 4; L < 8; L++) {
        EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[L].frontSide].sector, inner) << L;
    }
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
}

// A pool in the gap between two rooms, its corners on their walls far from
// the walls' ends: the corners lie on the rooms' edges, not in them, so it
// stands on open ground, a room of its own, and the rooms keep their walls.
TEST_F(ShapeBuildTest, AThemedShapeWithItsCornersOnLongWallsIsARoomOfItsOwn)
{
    UseBlankLevel();
    Sketch k;
    const int left = k.Sector(0, 128), right = k.Sector(0, 128);
    k.Loop({k.V(-512, -512), k.V(-512, 512), k.V(-64, 512), k.V(-64, -512)}, left);
    k.Loop({k.V(64, -512), k.V(64, 512), k.V(512, 512), k.V(512, -512)}, right);
    LoadSketch(k);
    RectanglePoints(-64, -32, 64, 32);
    ASSERT_EQ(BuildRectangleShape(window, THEME_SUNKEN_POOL + 1, 24), 1);
    ASSERT_EQ(gLevel.sectorCount, 3);
    ASSERT_EQ(gLevel.lineDefCount, 12);
    for (int32_t L = 8; L < 12; L++) {
        EXPECT_EQ(gLevel.lineDefs[L].backSide, LINE_SIDE_NONE) << L;
        EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[L].frontSide].sector, 2u) << L;
    }
    for (int32_t L = 0; L < 8; L++) {
        EXPECT_EQ(gLevel.lineDefs[L].backSide, LINE_SIDE_NONE) << L;
        EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[L].frontSide].sector, L < 4 ? 0u : 1u) << L;
    }
    EXPECT_EQ(CheckReferences(), "");
}

TEST_F(ShapeBuildTest, RefusalsChangeNothing)
{
    UseBlankLevel();
    std::string before = LevelBytes();
    // Teleports and doors need a sector round them.
    for (int themeArg : {THEME_TELEPORT_EXIT + 1, THEME_TELEPORT_ENTRANCE + 1, (int)SHAPE_DOOR}) {
        RectanglePoints(0, 0, 64, 64);
        HeadlessAnswer("Tool Error", IDOK);
        EXPECT_EQ(BuildRectangleShape(window, themeArg, 8), 0);
    }
    EXPECT_EQ(HeadlessCountLog("dialog", "Tool Error"), 3);
    // 200 sides of radius 4 round onto each other.
    PolygonPoints(0, 0, 200, 4);
    HeadlessAnswer("Tool Error", IDOK);
    EXPECT_EQ(BuildPolygonShape(window, 200, 0, 0, SHAPE_DIRECT, 0), 0);
    // A shape past the edge of the map.
    RectanglePoints(32700, 0, 32900, 64);
    HeadlessAnswer("Tool Error", IDOK);
    EXPECT_EQ(BuildRectangleShape(window, SHAPE_DIRECT, 0), 0);
    EXPECT_TRUE(LevelBytes() == before);
}

TEST_F(ShapeBuildTest, ADoorInABox)
{
    UseBlankLevel();
    LoadBox();
    RectanglePoints(-8, -32, 8, 32);
    ASSERT_EQ(BuildRectangleShape(window, SHAPE_DOOR, 0), 1);
    ASSERT_EQ(gLevel.sectorCount, 2);
    EXPECT_EQ(CheckReferences(), "");
    // The door builder's sector: the two faces are two-sided round it.
    int faces = 0;
    for (int32_t L = 4; L < gLevel.lineDefCount; L++)
        if (gLevel.lineDefs[L].backSide != LINE_SIDE_NONE && gLevel.sideDefs[gLevel.lineDefs[L].backSide].sector == 1u)
            faces++;
    EXPECT_EQ(faces, 2);
}

TEST_F(ShapeBuildTest, DomesOfOneAndThreeSectionsAndAPitInTheVoidRefused)
{
    for (int sections : {1, 3}) {
        UseBlankLevel();
        LoadBox();
        PolygonPoints(0, 0, 8, 192);
        DomeSpecs dome{4, (int16_t)sections, 60, 200, 1};
        ASSERT_EQ(BuildDomeShape(window, 8, 0, 0, dome), 1) << sections;
        EXPECT_EQ(CheckReferences(), "") << sections;
        EXPECT_EQ(CheckSectorsClosed(), "") << sections;
        // The floors of the sectors that sidedefs use, from the box's 0 up.
        std::set<int> floors;
        for (int32_t i = 0; i < gLevel.sideDefCount; i++)
            floors.insert(gLevel.sectors[gLevel.sideDefs[i].sector].floorHeight);
        if (sections == 1) {
            EXPECT_EQ(floors, (std::set<int>{0, 60})) << "every wedge raised by the height";
        } else {
            // Rings at thirds: 20, 40, and the flat top keeps the inner 40.
            EXPECT_EQ(floors, (std::set<int>{0, 20, 40})) << "heights grow in thirds";
        }
    }
    ExpectSavesAndPlays();
    UseBlankLevel();
    PolygonPoints(0, 0, 8, 64);
    HeadlessAnswer("Tool Error", IDOK);
    DomeSpecs pit{5, 1, 64, 200, 1};
    EXPECT_EQ(BuildDomeShape(window, 8, 0, 0, pit), 0);
    EXPECT_EQ(gLevel.lineDefCount, 0);
}
