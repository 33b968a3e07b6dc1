// drawing_rooms.cpp - rooms drawn as mappers draw them: one after another
// in one run of the tool, against, inside and across what the last one
// made; each check reads the level records afterwards.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "core/locate.h"
#include "core/wad.h"
#include "edittools/linedraw.h"
#include "edittools/shapes.h"
#include "edittools/shapetools.h"
#include "edittools/toolframe.h"
#include "mapview/inputpoll.h"
#include "platform/headless.h"
#include "testsupport/regions.h"
#include "mapview/viewstate.h"
#include "testsupport/playtest.h"
#include "testsupport/toolsfixture.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// The sector holding a point off the grid (no ray along +x meets a vertex).
int32_t SectorAt(int x, int y) { return GetSectorAtPoint(x + 0.37, y + 0.53, 0); }

int32_t SideSectorOf(uint32_t side) { return side == LINE_SIDE_NONE ? -1 : (int32_t)gLevel.sideDefs[side].sector; }

// The linedef joining two points either way, -1 when none.
int32_t LineAt(int x1, int y1, int x2, int y2)
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const Vertex a = gLevel.vertexes[gLevel.lineDefs[i].startVertex];
        const Vertex b = gLevel.vertexes[gLevel.lineDefs[i].endVertex];
        if ((a.x == x1 && a.y == y1 && b.x == x2 && b.y == y2) || (a.x == x2 && a.y == y2 && b.x == x1 && b.y == y1))
            return i;
    }
    return -1;
}

}  // namespace

class DrawingRoomsTest : public ToolTest {
protected:
    // A new level seen round (cx, cy) at a scale of 0.5 (1600 x 1200 units)
    // or 0.25.
    void NewLevelAt(double cx, double cy, float scale = 0.5f) { SketchAt(Sketch{}, cx, cy, scale); }
    void SketchAt(const Sketch& sketch, double cx, double cy, float scale = 0.5f)
    {
        UseSketch(sketch);
        gMapScale = scale;
        UpdateZoomClasses(gMapScale);
        gViewOriginX = cx, gViewOriginY = cy;
    }
    // Clicks round the points, a right click closes them; the tool starts
    // the next polyline by itself.
    void Room(const Points& points)
    {
        for (auto [x, y] : points)
            Click(x, y);
        HeadlessClick(window, 5, 5, HEADLESS_RIGHT);
    }
    // Clicks along the points, Esc ends the polyline there.
    void Polyline(const Points& points)
    {
        for (auto [x, y] : points)
            Click(x, y);
        HeadlessKey(VK_ESCAPE);
    }
    // The right click with nothing drawn that leaves the tool.
    void Leave() { HeadlessMouseDown(window, 5, 5, HEADLESS_RIGHT); }
    // A plain rectangle (a by b) or polygon (a sides of radius b) placed
    // round (cx, cy) with Ctrl+R or Ctrl+P as the command runs the tool.
    void ShapeTool(int cx, int cy, bool polygon, int16_t a, int16_t b)
    {
        int16_t depth = 0, angle = 0;
        gEditorSettings.toolContinue = 0;
        SetCursorClientPos(window, SX(cx), SY(cy));
        Click(cx, cy);
        Click(cx, cy);
        gToolRunning = 1;
        SelectLinedefsAddedSince(window, &gLevel, 0);
        if (polygon)
            RunPolygonTool(window, SHAPE_DIRECT, &a, &b, &depth, &angle);
        else
            RunRectangleTool(window, SHAPE_DIRECT, &a, &b, &depth, &angle);
        SelectLinedefsAddedSince(window, &gLevel, 2);
        gToolRunning = 0;
    }
};

// A second room drawn against the first from open ground shares its wall:
// the wall turns two-sided with the new room behind it.
TEST_F(DrawingRoomsTest, RoomAgainstARoomSharesItsWall)
{
    NewLevelAt(512, 256);
    Room({{0, 0}, {0, 512}, {512, 512}, {512, 0}});
    Room({{512, 0}, {1024, 0}, {1024, 512}, {512, 512}});
    Leave();
    RunLineDraw();
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    ASSERT_EQ(gLevel.sectorCount, 2);
    int32_t a = SectorAt(256, 256), b = SectorAt(768, 256);
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    EXPECT_NE(a, b);
    int32_t wall = LineAt(512, 0, 512, 512);
    ASSERT_GE(wall, 0);
    const LineDef& l = gLevel.lineDefs[wall];
    EXPECT_EQ(l.flags & 0x0005, 0x0004);
    std::vector<int32_t> sides = {SideSectorOf(l.frontSide), SideSectorOf(l.backSide)};
    EXPECT_TRUE((sides == std::vector<int32_t>{a, b}) || (sides == std::vector<int32_t>{b, a}));
    EXPECT_EQ(gLevel.lineDefCount, 7);
}

// A room drawn inside a hall made earlier in the same run of the tool is a
// sector of its own, as it is when the tool is started again in between.
// The Shift of Shift+F3 (New Level) was let go in the level's dialog, where
// the map did not see it: the clicks tell that it is not held.
TEST_F(DrawingRoomsTest, RoomInsideAHallOfTheSameRunIsItsOwnSector)
{
    for (int again = 0; again < 2; again++) {
        SCOPED_TRACE(again ? "tool started again" : "one run");
        NewLevelAt(544, 768, 0.25f);
        gShiftDown = 0x8000;
        Room({{-256, 256}, {-256, 1280}, {1344, 1280}, {1344, 256}});
        if (again) {
            Leave();
            RunLineDraw();
        }
        Room({{0, 512}, {0, 1024}, {512, 1024}, {512, 512}});
        Leave();
        RunLineDraw();
        EXPECT_EQ(CheckReferences(), "");
        EXPECT_EQ(CheckSectorsClosed(), "");
        EXPECT_EQ(gLevel.sectorCount, 2);
        int32_t hall = SectorAt(-128, 384), room = SectorAt(256, 768);
        EXPECT_GE(hall, 0);
        EXPECT_GE(room, 0);
        EXPECT_NE(hall, room);
    }
}

// Clicks in the band along the map's lower edge, where a resting pointer
// scrolls the map, put their points where the pointer is when the button
// goes down (grid 8, snap on, as a new level's first run has them).
TEST_F(DrawingRoomsTest, ClicksAtTheLowerEdgeLandUnderThePointer)
{
    NewLevelAt(0, 0, 0.5f);
    gEditorSettings.snapToGrid = 1;
    gGridSize = 8;
    gEditorSettings.scrollMapBorder = 10;
    gMapScrollRect = gMapRect;
    InflateRect(&gMapScrollRect, -10, -10);
    const int rows[] = {300, 560, 592, 594, 598};  // 590 and below lie in the band
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int row : rows) {
        int32_t x = (int32_t)ScreenToMapX(200), y = (int32_t)ScreenToMapY(row);
        SnapToGrid(&x, &y);
        expected.push_back({x, y});
        HeadlessMouseMove(window, 200, row);
        HeadlessClick(window, 200, row, HEADLESS_LEFT);
        HeadlessMouseMove(window, 400, 300);  // away again, out of the band
    }
    HeadlessKey(VK_ESCAPE);
    Leave();
    RunLineDraw();
    ASSERT_EQ(gLevel.vertexCount, (int)std::size(rows));
    for (size_t i = 0; i < std::size(rows); i++) {
        EXPECT_EQ(gLevel.vertexes[i].x, expected[i].first) << "row " << rows[i];
        EXPECT_EQ(gLevel.vertexes[i].y, expected[i].second) << "row " << rows[i];
    }
}

// A corridor from one room's wall to another's across open ground, its
// corners clicked on the two walls: a sector of its own, both walls cut
// where it meets them and two-sided there.
TEST_F(DrawingRoomsTest, CorridorBetweenTwoRoomsIsASectorOfItsOwn)
{
    NewLevelAt(544, 256);
    Room({{0, 0}, {0, 512}, {512, 512}, {512, 0}});
    Room({{576, 0}, {576, 512}, {1088, 512}, {1088, 0}});
    Room({{512, 192}, {512, 320}, {576, 320}, {576, 192}});
    Leave();
    RunLineDraw();
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckRegionSectors(gLevel), "");
    ASSERT_EQ(gLevel.sectorCount, 3);
    int32_t left = SectorAt(256, 256), corridor = SectorAt(544, 256), right = SectorAt(832, 256);
    EXPECT_TRUE(left >= 0 && corridor >= 0 && right >= 0 && left != corridor && corridor != right);
    for (int x : {512, 576}) {
        int32_t door = LineAt(x, 192, x, 320);
        ASSERT_GE(door, 0) << x;
        EXPECT_EQ(gLevel.lineDefs[door].flags & 0x0005, 0x0004) << x;
        EXPECT_GE(LineAt(x, 0, x, 192), 0) << x;
        EXPECT_GE(LineAt(x, 320, x, 512), 0) << x;
    }
    EXPECT_EQ(SectorAt(544, 100), -1);  // the gap beside it stays open ground
    ExpectSavesAndPlays();
}

// Rooms placed with the rectangle tool (Ctrl+R as the command runs it),
// then a rectangle across the first room's right wall: the wall is cut
// where the rectangle crosses it and the level stays closed; in the room
// the rectangle is a piece of its own, outside it a room.
TEST_F(DrawingRoomsTest, RectangleAcrossAWallCutsIt)
{
    NewLevelAt(512, 512);
    ShapeTool(320, 512, false, 384, 256);  // A (128, 384)-(512, 640)
    ShapeTool(768, 512, false, 256, 256);  // B (640, 384)-(896, 640)
    ShapeTool(512, 512, false, 128, 128);  // (448, 448)-(576, 576), across A's right wall
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckRegionSectors(gLevel), "");
    int32_t room = SectorAt(300, 500), inside = SectorAt(480, 500), outside = SectorAt(544, 500);
    EXPECT_TRUE(room >= 0 && inside >= 0 && outside >= 0);
    EXPECT_NE(room, inside);
    EXPECT_NE(inside, outside);
    EXPECT_NE(room, outside);
    EXPECT_EQ(SectorAt(600, 500), -1);  // between the rectangle and B
    for (int y : {448, 576})
        EXPECT_GE(LineAt(512, y, 512, y == 448 ? 384 : 640), 0) << "A's wall is cut at " << y;
    ExpectSavesAndPlays();
}

namespace {

// Every record of before is where it was and as it was in gLevel.
void ExpectRecordsAsTheyWere(const ObjectSet& before)
{
    auto same = [](const void* a, const void* b, size_t bytes) { return memcmp(a, b, bytes) == 0; };
    for (int32_t i = 0; i < before.lineDefCount; i++)
        EXPECT_TRUE(i < gLevel.lineDefCount && same(&before.lineDefs[i], &gLevel.lineDefs[i], sizeof(LineDef)))
            << "linedef " << i;
    for (int32_t i = 0; i < before.sideDefCount; i++)
        EXPECT_TRUE(i < gLevel.sideDefCount && same(&before.sideDefs[i], &gLevel.sideDefs[i], sizeof(SideDef)))
            << "sidedef " << i;
    for (int32_t i = 0; i < before.vertexCount; i++)
        EXPECT_TRUE(i < gLevel.vertexCount && same(&before.vertexes[i], &gLevel.vertexes[i], sizeof(Vertex)))
            << "vertex " << i;
    for (int32_t i = 0; i < before.sectorCount; i++)
        EXPECT_TRUE(i < gLevel.sectorCount && same(&before.sectors[i], &gLevel.sectors[i], sizeof(Sector)))
            << "sector " << i;
    ASSERT_EQ(before.thingCount, gLevel.thingCount);
    EXPECT_TRUE(same(before.things, gLevel.things, sizeof(Thing) * (size_t)before.thingCount));
}

}  // namespace

// A room drawn on open ground beside freedoom2 MAP01 leaves the level as it
// was: a second linedef stacked on linedef 5 the other way round (so that
// one crossing sets off two actions), with its own action and sides, keeps
// them, and linedef 5 its sides and textures.
TEST_F(DrawingRoomsTest, RoomOnOpenGroundLeavesStackedLinedefsAsTheyWere)
{
    UseFreedoom2Level("MAP01");
    LineDef stacked = gLevel.lineDefs[5];
    std::swap(stacked.startVertex, stacked.endVertex);
    stacked.special = 88;
    stacked.tag = 7;
    for (uint32_t* side : {&stacked.frontSide, &stacked.backSide}) {
        SideDef copy = gLevel.sideDefs[gLevel.lineDefs[5].frontSide];
        AppendSideDef(&gLevel, &copy);
        *side = (uint32_t)gLevel.sideDefCount - 1;
    }
    AppendLineDef(&gLevel, &stacked);
    ObjectSet before{};
    CopyObjectSet(&before, &gLevel);
    ComputeObjectSetBounds(&gLevel);
    const int x = (gLevel.maxX / 64 + 4) * 64, y = (gLevel.minY + gLevel.maxY) / 128 * 64;
    gViewOriginX = x + 128, gViewOriginY = y + 128;
    Room({{x, y}, {x, y + 256}, {x + 256, y + 256}, {x + 256, y}});
    Leave();
    RunLineDraw();
    EXPECT_EQ(gLevel.lineDefCount, before.lineDefCount + 4);
    EXPECT_EQ(gLevel.sectorCount, before.sectorCount + 1);
    ExpectRecordsAsTheyWere(before);
    FreeObjectSet(&before);
}

// A room drawn round a ring-shaped sector whose void hole holds a one-sided
// closet: the new sector is the ring-shaped region between the room and
// the ring, whose outer walls turn two-sided; the closet in the hole stays
// as it was.
TEST_F(DrawingRoomsTest, RoomRoundARingLeavesTheClosetInItsHole)
{
    Sketch sketch;
    int ring = sketch.Sector(0, 128), closet = sketch.Sector(0, 96);
    auto square = [&](int16_t lo, int16_t hi, bool clockwise) {
        std::vector<int> vs = {sketch.V(lo, lo), sketch.V(lo, hi), sketch.V(hi, hi), sketch.V(hi, lo)};
        if (!clockwise)
            std::reverse(vs.begin(), vs.end());
        return vs;
    };
    sketch.Loop(square(0, 1024, true), ring);
    sketch.Loop(square(256, 768, false), ring);  // the hole's walls face the ring
    sketch.Loop(square(448, 576, true), closet);
    SketchAt(sketch, 512, 512);
    ObjectSet before{};
    CopyObjectSet(&before, &gLevel);
    Room({{-256, -256}, {-256, 1280}, {1280, 1280}, {1280, -256}});
    Leave();
    RunLineDraw();
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckRegionSectors(gLevel), "");
    const int32_t room = SectorAt(-128, -128);
    EXPECT_EQ(room, 2);
    EXPECT_EQ(SectorAt(128, 128), ring);
    EXPECT_EQ(SectorAt(320, 320), -1);  // the hole
    EXPECT_EQ(SectorAt(512, 512), closet);
    for (int i = 0; i < 4; i++) {  // the ring's outer walls
        const LineDef& l = gLevel.lineDefs[i];
        EXPECT_EQ(SideSectorOf(l.frontSide), ring) << i;
        EXPECT_EQ(SideSectorOf(l.backSide), room) << i;
        EXPECT_EQ(l.flags & 0x0005, 0x0004) << i;
    }
    for (int i = 8; i < 12; i++) {  // the closet
        EXPECT_EQ(memcmp(&before.lineDefs[i], &gLevel.lineDefs[i], sizeof(LineDef)), 0) << i;
        EXPECT_EQ(memcmp(&before.sideDefs[before.lineDefs[i].frontSide], &gLevel.sideDefs[gLevel.lineDefs[i].frontSide],
                         sizeof(SideDef)),
                  0)
            << i;
    }
    FreeObjectSet(&before);
    ExpectSavesAndPlays();
}

// A room drawn round two rooms whose corners touch on one spot (a vertex
// of each there), one of them with a line from that corner across the
// other's floor: each stands beside the other, not in it, as most of its
// lines lie outside the other. The walls of both turn two-sided with the
// new room behind them.
TEST_F(DrawingRoomsTest, RoomRoundTwoRoomsTouchingAtACornerGivesBothItsSector)
{
    Sketch sketch;
    const int a = sketch.Sector(0, 128), b = sketch.Sector(0, 96);
    const int corner = sketch.V(128, 128);
    sketch.Line(corner, sketch.V(64, 64), a, a);  // from b's corner across a's floor
    sketch.Loop({corner, sketch.V(128, 256), sketch.V(256, 256), sketch.V(256, 128)}, b);
    sketch.Loop({sketch.V(0, 0), sketch.V(0, 128), sketch.V(128, 128), sketch.V(128, 0)}, a);
    SketchAt(sketch, 128, 128);
    Room({{-128, -128}, {-128, 384}, {384, 384}, {384, -128}});
    Leave();
    RunLineDraw();
    EXPECT_EQ(CheckReferences(), "");
    const int32_t room = SectorAt(-64, -64);
    ASSERT_GE(room, 0);
    EXPECT_TRUE(room != a && room != b);
    for (int32_t i = 1; i < 9; i++) {
        EXPECT_EQ(SideSectorOf(gLevel.lineDefs[i].frontSide), i < 5 ? b : a) << i;
        EXPECT_EQ(SideSectorOf(gLevel.lineDefs[i].backSide), room) << i;
    }
    EXPECT_EQ(SideSectorOf(gLevel.lineDefs[0].frontSide), a);
    EXPECT_EQ(SideSectorOf(gLevel.lineDefs[0].backSide), a);
}

// A diamond drawn with the polygon tool in a room, clear of the room's
// lines, leaves a line in the corner of its box (outside it) as it was.
TEST_F(DrawingRoomsTest, PolygonInARoomLeavesALineBesideItAsItWas)
{
    Sketch sketch;
    int room = sketch.Sector(0, 128);
    sketch.Loop({sketch.V(0, 0), sketch.V(0, 512), sketch.V(512, 512), sketch.V(512, 0)}, room);
    sketch.Line(sketch.V(70, 80), sketch.V(90, 80), room, room);  // a line to cross, in the box's corner
    SketchAt(sketch, 256, 256);
    ObjectSet before{};
    CopyObjectSet(&before, &gLevel);
    const int corners[4][2] = {{456, 256}, {256, 456}, {56, 256}, {256, 56}};
    for (int i = 0; i < 4; i++)
        gToolPointsX[i] = corners[i][0], gToolPointsY[i] = corners[i][1];
    ASSERT_EQ(BuildPolygonShape(window, 4, 256, 256, SHAPE_DIRECT, 0), 1);
    const int32_t diamond = SectorAt(256, 300);
    EXPECT_NE(diamond, room);
    EXPECT_EQ(memcmp(&before.lineDefs[4], &gLevel.lineDefs[4], sizeof(LineDef)), 0);
    for (uint32_t side : {gLevel.lineDefs[4].frontSide, gLevel.lineDefs[4].backSide})
        EXPECT_EQ(SideSectorOf(side), room);
    EXPECT_EQ(CheckRegionSectors(gLevel), "");
    FreeObjectSet(&before);
}

// A room clicked along the walls of a void hole in a ring-shaped sector (the
// drawing takes the hole's walls) fills the hole: a sector of its own, the
// hole's walls two-sided.
TEST_F(DrawingRoomsTest, RoomAlongTheWallsOfAHoleFillsIt)
{
    Sketch sketch;
    int ring = sketch.Sector(0, 128);
    sketch.Loop({sketch.V(0, 0), sketch.V(0, 1024), sketch.V(1024, 1024), sketch.V(1024, 0)}, ring);
    sketch.Loop({sketch.V(256, 256), sketch.V(768, 256), sketch.V(768, 768), sketch.V(256, 768)}, ring);
    SketchAt(sketch, 512, 512);
    Room({{256, 256}, {256, 768}, {768, 768}, {768, 256}});
    Leave();
    RunLineDraw();
    EXPECT_EQ(gLevel.lineDefCount, 8);
    const int32_t hole = SectorAt(512, 512);
    EXPECT_GE(hole, 0);
    EXPECT_NE(hole, ring);
    for (int i = 4; i < 8; i++)
        EXPECT_NE(gLevel.lineDefs[i].backSide, LINE_SIDE_NONE) << i;
    EXPECT_EQ(CheckRegionSectors(gLevel), "");
}

// A room drawn in a sector and closed with Insert keeps one-sided walls.
TEST_F(DrawingRoomsTest, InsertInASectorClosesWithOneSidedWalls)
{
    Sketch sketch;
    int hall = sketch.Sector(0, 128);
    sketch.Loop({sketch.V(0, 0), sketch.V(0, 1024), sketch.V(1024, 1024), sketch.V(1024, 0)}, hall);
    SketchAt(sketch, 512, 512);
    for (auto [x, y] : Points{{256, 256}, {256, 768}, {768, 768}, {768, 256}})
        Click(x, y);
    HeadlessKey(VK_INSERT);
    HeadlessKey(VK_ESCAPE);
    RunLineDraw();
    ASSERT_EQ(gLevel.lineDefCount, 8);
    for (int i = 4; i < 8; i++) {
        EXPECT_NE(gLevel.lineDefs[i].frontSide, LINE_SIDE_NONE) << i;
        EXPECT_EQ(gLevel.lineDefs[i].backSide, LINE_SIDE_NONE) << i;
    }
}

// Two linedefs stacked the other way round that disagree about their
// sectors (freedoom1 E3M6 holds such a pair), and a room whose corner is
// clicked on their end: both stay, as they were; a region that only meets
// the room at that corner keeps even the side that shows the wrong sector.
TEST_F(DrawingRoomsTest, RoomAtTheEndOfAStackThatDisagreesKeepsIt)
{
    Sketch sketch;
    int left = sketch.Sector(0, 128), right = sketch.Sector(0, 128), odd = sketch.Sector(0, 64);
    int a = sketch.V(0, 0), b = sketch.V(0, 512), c = sketch.V(512, 512), d = sketch.V(512, 0);
    int e = sketch.V(-512, 512), f = sketch.V(-512, 0);
    sketch.Line(a, b, right, left);  // the stack: right of it, right; left, left
    sketch.Line(b, a, odd, right);   // the other way round, with a third sector on the left
    sketch.Line(b, c, right), sketch.Line(c, d, right), sketch.Line(d, a, right);
    sketch.Line(f, e, left), sketch.Line(e, b, left), sketch.Line(a, f, left);
    SketchAt(sketch, 256, 512, 0.25f);
    ObjectSet before{};
    CopyObjectSet(&before, &gLevel);
    Room({{0, 512}, {0, 768}, {256, 768}, {256, 512}});  // beside the stack's top end, outside both rooms
    Leave();
    RunLineDraw();
    EXPECT_EQ(gLevel.lineDefCount, before.lineDefCount + 4);  // three sides, and the wall the fourth lies on is cut
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(memcmp(&before.lineDefs[i], &gLevel.lineDefs[i], sizeof(LineDef)), 0) << i;
        for (uint32_t side : {gLevel.lineDefs[i].frontSide, gLevel.lineDefs[i].backSide})
            EXPECT_EQ(memcmp(&before.sideDefs[side], &gLevel.sideDefs[side], sizeof(SideDef)), 0) << i;
    }
    FreeObjectSet(&before);
}

// A click on a wall that the band from the last point runs almost along
// puts the point where the pointer is, not where the band meets the wall
// far away.
TEST_F(DrawingRoomsTest, ClickOnAWallAlmostAlongTheBandStaysByThePointer)
{
    Sketch sketch;
    int room = sketch.Sector(0, 128);
    sketch.Loop({sketch.V(-1024, 0), sketch.V(-1024, 512), sketch.V(1024, 512), sketch.V(1024, 32)}, room);
    SketchAt(sketch, 0, 0, 1.0f);
    gEditorSettings.snapToGrid = 0;
    // The wall runs from (1024, 32) to (-1024, 0): at x = 256 it lies at
    // y = 20. The band comes from (-384, -1) and the click lands a unit
    // above the wall; the two meet 350 units to the left.
    Click(-384, -1);
    Click(256, 21);
    Click(256, 256);
    HeadlessKey(VK_ESCAPE);
    Leave();
    RunLineDraw();
    bool near = false;
    for (int32_t v = 0; v < gLevel.vertexCount; v++)
        near = near || (std::abs(gLevel.vertexes[v].x - 256) <= 2 && std::abs(gLevel.vertexes[v].y - 20) <= 2);
    EXPECT_TRUE(near);
    for (int32_t v = 0; v < gLevel.vertexCount; v++)
        EXPECT_FALSE(std::abs(gLevel.vertexes[v].x + 100) < 300 && std::abs(gLevel.vertexes[v].y - 10) < 8)
            << "a vertex at (" << gLevel.vertexes[v].x << "," << gLevel.vertexes[v].y << ")";
}

// Mappers stack two linedefs on one wall so that one crossing sets off two
// actions. A room drawn across such a wall cuts both: every piece of the
// wall still holds both, the second with its action.
TEST_F(DrawingRoomsTest, RoomAcrossAStackKeepsItOnEveryPiece)
{
    Sketch sketch;
    int left = sketch.Sector(0, 128), right = sketch.Sector(0, 128);
    int a = sketch.V(0, 0), b = sketch.V(0, 512), c = sketch.V(512, 512), d = sketch.V(512, 0);
    int e = sketch.V(-512, 512), f = sketch.V(-512, 0);
    sketch.Line(a, b, right, left);
    sketch.Line(b, a, left, right);  // the stacked one, the other way round
    sketch.Line(b, c, right), sketch.Line(c, d, right), sketch.Line(d, a, right);
    sketch.Line(f, e, left), sketch.Line(e, b, left), sketch.Line(a, f, left);
    SketchAt(sketch, 0, 256, 0.25f);
    gLevel.lineDefs[1].special = 88;
    gLevel.lineDefs[1].tag = 7;
    Room({{-128, 128}, {-128, 384}, {128, 384}, {128, 128}});
    Leave();
    RunLineDraw();
    for (auto [y1, y2] : std::vector<std::pair<int, int>>{{0, 128}, {128, 384}, {384, 512}}) {
        int lines = 0, withAction = 0;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const Vertex p = gLevel.vertexes[gLevel.lineDefs[i].startVertex];
            const Vertex q = gLevel.vertexes[gLevel.lineDefs[i].endVertex];
            if (p.x == 0 && q.x == 0 && std::min(p.y, q.y) == y1 && std::max(p.y, q.y) == y2) {
                lines++;
                withAction += gLevel.lineDefs[i].special == 88 && gLevel.lineDefs[i].tag == 7;
            }
        }
        EXPECT_EQ(lines, 2) << "the piece from y " << y1 << " to " << y2;
        EXPECT_EQ(withAction, 1) << "the piece from y " << y1 << " to " << y2;
    }
    EXPECT_EQ(CheckReferences(), "");
}

// With "Automatic Draw Intersections" off, a line drawn across a wall
// leaves the wall whole: settling the drawing cuts no crossing either.
TEST_F(DrawingRoomsTest, WithIntersectionsOffALineAcrossAWallLeavesItWhole)
{
    Sketch sketch;
    int room = sketch.Sector(0, 128);
    sketch.Loop({sketch.V(0, 0), sketch.V(0, 256), sketch.V(256, 256), sketch.V(256, 0)}, room);
    SketchAt(sketch, 128, 128, 0.5f);
    gEditorSettings.autoDrawIntersections = 0;
    Polyline({{-128, 128}, {128, 128}, {128, 64}});
    Leave();
    RunLineDraw();
    EXPECT_GE(LineAt(0, 0, 0, 256), 0);
    EXPECT_GE(LineAt(-128, 128, 128, 128), 0);
}

namespace {

// What a sector is to the game, its number aside.
std::string SectorContent(const Sector& s)
{
    char text[96];
    snprintf(text, sizeof text, "floor %d %.8s ceiling %d %.8s light %d special %d tag %d", s.floorHeight, s.floorFlat,
             s.ceilingHeight, s.ceilingFlat, s.light, s.special, s.tag);
    return text;
}

// freedoom1 E3M6's lift: sector 11, (1344,960)-(1472,1152), tag 15, lowered
// by the switches on linedefs 116 and 118 (special 62, tag 15).
constexpr int kLift = 11, kLiftTag = 15;

}  // namespace

// A shape drawn over most of a lift leaves the part of it outside the shape
// the lift (its number, tag and special): the switch beside it still lowers
// all of it. What the shape encloses is a new sector, as high as the lift
// but without its action. The same by the line tool, Ctrl+R and Ctrl+P.
TEST_F(DrawingRoomsTest, APieceOfALiftOutsideAShapeStaysTheLift)
{
    struct Case {
        const char* how;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"a triangle by the line tool",
         [&] {
             Room({{1576, 1072}, {1392, 1176}, {1392, 968}});
             Leave();
             RunLineDraw();
         }},
        {"the rectangle tool, (1376,944)-(1600,1168)", [&] { ShapeTool(1488, 1056, false, 224, 224); }},
        {"the polygon tool, 8 sides of radius 120 round (1496,1056)", [&] { ShapeTool(1496, 1056, true, 8, 120); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        UseFreedoomLevel(kFreedoom1, "E3M6");
        gViewOriginX = 1472, gViewOriginY = 1072;
        const Sector lift = gLevel.sectors[kLift];
        ASSERT_EQ(lift.tag, kLiftTag);
        const std::string faults = CheckRegionSectors(gLevel);  // E3M6's own stack that disagrees
        c.draw();
        EXPECT_EQ(CheckReferences(), "");
        EXPECT_EQ(CheckRegionSectors(gLevel), faults);
        const int32_t west = SectorAt(1356, 1060), inside = SectorAt(1440, 1060);
        EXPECT_EQ(west, kLift) << "the part of the lift outside the shape";
        ASSERT_GE(inside, 0);
        EXPECT_NE(inside, kLift);
        Sector enclosed = gLevel.sectors[inside];
        EXPECT_EQ(+enclosed.tag, 0);
        EXPECT_EQ(+enclosed.special, 0);
        enclosed.tag = lift.tag, enclosed.special = lift.special;
        EXPECT_EQ(SectorContent(enclosed), SectorContent(lift));
        for (int32_t L : {116, 118}) {
            EXPECT_EQ(+gLevel.lineDefs[L].special, 62);
            EXPECT_EQ(+gLevel.lineDefs[L].tag, kLiftTag);
        }
    }
}

// A line drawn across a lift cuts it in two: both pieces stay the lift to
// the game (its tag and special), so the switch still lowers all of it.
// The same for a polyline ended with Esc, for two clicks across the lift
// (cut where they cross its walls) and for two clicks from wall to wall
// left to the drawing (the first choice of "Split Options").
TEST_F(DrawingRoomsTest, ALineAcrossALiftLeavesBothPiecesTheLift)
{
    const Points polylines[] = {
        {{1400, 944}, {1400, 1168}, {1424, 1176}}, {{1400, 944}, {1400, 1168}}, {{1400, 960}, {1400, 1152}}};
    for (const Points& points : polylines) {
        SCOPED_TRACE(std::to_string(points.size()) + " clicks from " + std::to_string(points[0].second));
        UseFreedoomLevel(kFreedoom1, "E3M6");
        gViewOriginX = 1408, gViewOriginY = 1056;
        const Sector lift = gLevel.sectors[kLift];
        const std::string faults = CheckRegionSectors(gLevel);
        if (points[0].second == 960)
            HeadlessAnswerWith("SplitOptions", [](HWND dlg) { HeadlessClickControl(dlg, IDCANCEL); });
        Polyline(points);
        Leave();
        RunLineDraw();
        EXPECT_EQ(CheckReferences(), "");
        EXPECT_EQ(CheckRegionSectors(gLevel), faults);
        const int32_t west = SectorAt(1372, 1060), east = SectorAt(1440, 1060);
        ASSERT_TRUE(west >= 0 && east >= 0);
        EXPECT_NE(west, east);
        EXPECT_TRUE(west == kLift || east == kLift);
        EXPECT_EQ(SectorContent(gLevel.sectors[west]), SectorContent(lift));
        EXPECT_EQ(SectorContent(gLevel.sectors[east]), SectorContent(lift));
    }
}

// Large squares drawn across finished maps: every side of a line away from
// the square shows what it showed (secrets, damaging floors, tagged
// sectors), however much of its sector the square takes.
TEST_F(DrawingRoomsTest, ASquareAcrossAMapLeavesEverySectorAwayFromItAsItWas)
{
    struct Case {
        const char* level;
        int cx, cy, half;  // the square's middle (the level's when cx is 0) and half its side
    };
    for (Case c : {Case{"MAP12", 472, -200, 1024}, Case{"MAP28", 0, 0, 512}, Case{"MAP28", 0, 0, 1024}}) {
        SCOPED_TRACE(std::string(c.level) + ", a square of " + std::to_string(2 * c.half));
        UseFreedoom2Level(c.level);
        if (c.cx == 0) {
            ComputeObjectSetBounds(&gLevel);
            c.cx = (gLevel.minX + gLevel.maxX) / 16 * 8, c.cy = (gLevel.minY + gLevel.maxY) / 16 * 8;
        }
        gMapScale = 0.25f;
        UpdateZoomClasses(gMapScale);
        gViewOriginX = c.cx, gViewOriginY = c.cy;
        ObjectSet before{};
        CopyObjectSet(&before, &gLevel);
        const int x1 = c.cx - c.half, x2 = c.cx + c.half, y1 = c.cy - c.half, y2 = c.cy + c.half;
        Room({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}});
        Leave();
        RunLineDraw();
        EXPECT_EQ(CheckReferences(), "");
        EXPECT_GE(gLevel.lineDefCount, before.lineDefCount + 4);
        EXPECT_GT(gLevel.sectorCount, before.sectorCount);
        int away = 0, acting = 0;
        for (int32_t i = 0; i < before.lineDefCount; i++) {
            const Vertex p = before.vertexes[before.lineDefs[i].startVertex];
            const Vertex q = before.vertexes[before.lineDefs[i].endVertex];
            if (std::max(p.x, q.x) >= x1 - 2 && std::min(p.x, q.x) <= x2 + 2 && std::max(p.y, q.y) >= y1 - 2 &&
                std::min(p.y, q.y) <= y2 + 2)
                continue;
            for (int side = 0; side < 2; side++) {
                const int32_t was = LineSideSector(before, (uint32_t)i, side);
                if (was < 0)
                    continue;
                const int32_t now = LineSideSector(gLevel, (uint32_t)i, side);
                ASSERT_GE(now, 0) << "linedef " << i;
                away++;
                acting += before.sectors[was].special != 0 || before.sectors[was].tag != 0;
                EXPECT_EQ(SectorContent(gLevel.sectors[now]), SectorContent(before.sectors[was]))
                    << "linedef " << i << " side " << side << " (sector " << was << " became " << now << ")";
            }
        }
        EXPECT_GT(away, 100);
        EXPECT_GT(acting, 0);
        FreeObjectSet(&before);
    }
}

// Every line the user clicks stays, with the sides and sector the tool
// gives it, and every loop the clicks close is a sector: a square closed on
// its first corner and drawn on from there into a second room (as users of
// other editors close a shape), the same across a room drawn before, two
// clicks on open ground closed with a right click and the split's options
// left with Exit, the same ended with Esc, a polyline crossing itself
// closed with a right click or ended with Esc (its tails stay on open
// ground), and a polyline from a room out into the void.
TEST_F(DrawingRoomsTest, EveryClickedLineStays)
{
    const Points square = {{0, 512}, {0, 1024}, {512, 1024}, {512, 512}, {0, 512}, {-256, 512}, {-256, 256}, {0, 256}};
    const Points crossing = {{0, 0}, {512, 512}, {512, 0}, {0, 512}};
    const struct {
        const char* what;
        Points before;  // a room drawn first, closed with a right click
        Points clicks;
        bool esc, split;
        Points rooms;  // a point in each loop the clicks close
    } cases[] = {
        {"a square closed on its first corner, then a room on from there",
         {},
         square,
         false,
         false,
         {{256, 768}, {-128, 384}}},
        {"a square closed on its first corner, then a room inside it from there, across a room",
         {{-96, 152}, {-96, 248}, {600, 248}, {600, 152}},
         {{0, 0}, {0, 400}, {400, 400}, {400, 0}, {0, 0}, {320, 0}, {320, 320}, {0, 320}},
         false,
         false,
         {{160, 64}, {360, 64}}},
        {"two clicks closed with a right click, Exit", {}, {{0, 512}, {512, 768}}, false, true, {}},
        {"two clicks ended with Esc, Exit", {}, {{0, 512}, {512, 768}}, true, true, {}},
        {"a polyline crossing itself", {}, crossing, false, false, {{64, 256}, {448, 256}}},
        {"a polyline crossing itself, ended with Esc", {}, crossing, true, false, {{448, 256}}},
        {"a polyline from a room into the void",
         {{0, 0}, {0, 512}, {512, 512}, {512, 0}},
         {{256, 256}, {768, 256}, {768, 640}},
         true,
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewLevelAt(128, 512, 0.25f);
        gEditorSettings.snapToGrid = 1;
        gGridSize = 8;
        if (!c.before.empty())
            Room(c.before);
        if (c.split)
            HeadlessAnswerWith("SplitOptions", [](HWND dlg) { HeadlessClickControl(dlg, IDCANCEL); });
        for (auto [x, y] : c.clicks)
            Click(x, y);
        if (c.esc)
            HeadlessKey(VK_ESCAPE);
        else
            HeadlessClick(window, 5, 5, HEADLESS_RIGHT);
        Leave();
        RunLineDraw();
        std::vector<Vertex> clicks;
        for (auto [x, y] : c.clicks)
            clicks.push_back({(int16_t)x, (int16_t)y});
        EXPECT_EQ(CheckClickedLinesKept(gLevel, clicks, !c.esc, 0), "");
        EXPECT_EQ(CheckReferences(), "");
        for (int32_t i = 0; i < gLevel.lineDefCount; i++)
            EXPECT_NE(gLevel.lineDefs[i].frontSide, LINE_SIDE_NONE) << "linedef " << i << " has no first side";
        std::vector<int32_t> rooms;
        for (auto [x, y] : c.rooms) {
            rooms.push_back(SectorAt(x, y));
            EXPECT_GE(rooms.back(), 0) << "the loop round (" << x << "," << y << ") is void";
        }
        if (rooms.size() == 2) {
            EXPECT_NE(rooms[0], rooms[1]);
        }
        if (!c.rooms.empty()) {
            EXPECT_EQ(CheckSectorsClosed(rooms), "");
        }
    }
}

// A room drawn round a tagged sector, with a spike from its wall through
// the sector and back: the sector is wholly enclosed and cut in two, and
// its larger piece keeps its number, tag and special; the smaller one is a
// copy without them.
TEST_F(DrawingRoomsTest, AWhollyEnclosedSectorKeepsItsNumberOnItsLargerPiece)
{
    Sketch k;
    const int lift = k.Sector(0, 128, 5, 9);
    k.Loop({k.V(0, 0), k.V(0, 256), k.V(256, 256), k.V(256, 0)}, lift);
    SketchAt(k, 128, 128);
    Room({{-128, -128}, {-128, 384}, {64, 384}, {64, -64}, {64, 384}, {384, 384}, {384, -128}});
    Leave();
    RunLineDraw();
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckRegionSectors(gLevel), "");
    const int32_t larger = SectorAt(160, 128), smaller = SectorAt(32, 128);
    ASSERT_TRUE(larger >= 0 && smaller >= 0);
    EXPECT_EQ(larger, lift);
    EXPECT_NE(smaller, lift);
    EXPECT_EQ(gLevel.sectors[smaller].tag, 0);
    EXPECT_EQ(gLevel.sectors[smaller].special, 0);
}

// A wall drawn and left on open ground (it faces a sector of its own), then
// a room drawn in a second run of the tool from its ends: whichever way the
// wall runs, however the room is ended, the room comes out as if drawn in
// one run: four one-sided, blocking, textured walls facing the room, and
// no sector outside.
TEST_F(DrawingRoomsTest, AWallDrawnBeforeItsRoomFacesTheRoom)
{
    const Points right = {{0, 0}, {512, 0}}, left = {{512, 0}, {0, 0}};
    const Points ell = {{0, 0}, {512, 0}, {512, 512}}, ellBack = {{512, 512}, {512, 0}, {0, 0}};
    const Points fromWallEnd = {{512, 0}, {512, 512}, {0, 512}, {0, 0}};
    const Points fromWallStart = {{0, 0}, {0, 512}, {512, 512}, {512, 0}, {0, 0}};
    const struct Case {
        const char* what;
        Points first, room;
        enum { RIGHT_CLICK, ESC } end;
    } cases[] = {
        {"wall left to right, room closed with a right click", right, fromWallEnd, Case::RIGHT_CLICK},
        {"wall right to left, room closed with a right click", left, fromWallEnd, Case::RIGHT_CLICK},
        {"wall left to right, room ended with Esc on the wall", right, fromWallEnd, Case::ESC},
        {"wall right to left, room ended with Esc on the wall", left, fromWallEnd, Case::ESC},
        {"an L, then the rest ended with Esc", ell, {{512, 512}, {0, 512}, {0, 0}}, Case::ESC},
        {"an L drawn back, then the rest ended with Esc", ellBack, {{0, 0}, {0, 512}, {512, 512}}, Case::ESC},
        {"wall left to right, room closed on its first corner over it", right, fromWallStart, Case::RIGHT_CLICK},
        {"wall right to left, room closed on its first corner over it", left, fromWallStart, Case::RIGHT_CLICK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewLevelAt(256, 256);
        gEditorSettings.snapToGrid = 1;
        gGridSize = 8;
        if (c.first.size() == 2)
            HeadlessAnswerWith("SplitOptions", [](HWND dlg) { HeadlessClickControl(dlg, IDCANCEL); });
        Polyline(c.first);
        Leave();
        RunLineDraw();
        for (auto [x, y] : c.room)
            Click(x, y);
        if (c.end == Case::ESC)
            HeadlessKey(VK_ESCAPE);
        else if (c.end == Case::RIGHT_CLICK)
            HeadlessClick(window, 5, 5, HEADLESS_RIGHT);
        Leave();
        RunLineDraw();
        EXPECT_EQ(CheckReferences(), "");
        EXPECT_EQ(CheckSectorsClosed(), "");
        const int32_t room = SectorAt(256, 256);
        ASSERT_GE(room, 0);
        EXPECT_EQ(gLevel.sectorCount, 1);
        EXPECT_EQ(SectorAt(-64, 256), -1);
        EXPECT_EQ(SectorAt(256, -64), -1);
        const Points corners = {{0, 0}, {512, 0}, {512, 512}, {0, 512}};
        for (size_t k = 0; k < corners.size(); k++) {
            auto [x1, y1] = corners[k];
            auto [x2, y2] = corners[(k + 1) % corners.size()];
            const int32_t wall = LineAt(x1, y1, x2, y2);
            ASSERT_GE(wall, 0) << "no wall (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
            const LineDef& l = gLevel.lineDefs[wall];
            EXPECT_EQ(SideSectorOf(l.frontSide), room) << "wall " << wall;
            EXPECT_EQ(l.backSide, LINE_SIDE_NONE) << "wall " << wall;
            EXPECT_EQ(l.flags & 0x0005, 0x0001) << "wall " << wall;
            if (l.frontSide != LINE_SIDE_NONE) {
                EXPECT_NE(gLevel.sideDefs[l.frontSide].middle[0], '-') << "wall " << wall;
            }
        }
        EXPECT_EQ(gLevel.lineDefCount, 4);
        if (&c == &cases[0])
            ExpectSavesAndPlays();
    }
}

// What is left of a closet after deletes (an L of its walls, facing it), or
// of a room whose top wall went and whose bottom wall is two lines: closed
// again by the line tool, either way round, it is the closet again: its
// sector with its secret, tag, heights, flats and light, its old walls as
// they were. With three walls left (a U) or the bottom wall one line, the
// same.
TEST_F(DrawingRoomsTest, ARoomsRemainsClosedAgainKeepItsSector)
{
    struct Case {
        const char* what;
        Points walls;  // the remaining walls in order, facing the room on their right
        bool closed;   // the walls go round to the first point again
        Points clicks;
        bool twoClicks;  // Split Options comes, answered "1. Exit"
    };
    const Case cases[] = {
        {"a closet's L, closed from its end",
         {{0, 0}, {0, 512}, {512, 512}},
         false,
         {{512, 512}, {512, 0}, {0, 0}},
         false},
        {"a closet's L, closed from its start",
         {{0, 0}, {0, 512}, {512, 512}},
         false,
         {{0, 0}, {512, 0}, {512, 512}},
         false},
        {"a closet's U", {{0, 0}, {0, 512}, {512, 512}, {512, 0}}, false, {{512, 0}, {0, 0}}, true},
        {"a room's bottom wall in two lines",
         {{1024, 256}, {1024, 0}, {512, 0}, {0, 0}, {0, 256}},
         false,
         {{0, 256}, {1024, 256}},
         true},
        {"a room's bottom wall in one line",
         {{1024, 256}, {1024, 0}, {0, 0}, {0, 256}},
         false,
         {{0, 256}, {1024, 256}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sketch k;
        const int room = k.Sector(32, 200, 5, 9);
        std::vector<int> vs;
        for (auto [x, y] : c.walls)
            vs.push_back(k.V((int16_t)x, (int16_t)y));
        for (size_t i = 0; i + 1 < vs.size(); i++)
            k.Line(vs[i], vs[i + 1], room);
        SketchAt(k, 512, 256);
        gEditorSettings.snapToGrid = 1;
        gGridSize = 8;
        Sector& s = gLevel.sectors[room];
        s.light = 200;
        memcpy(s.floorFlat, "FLAT14\0\0", 8);
        memcpy(s.ceilingFlat, "CEIL3_5\0", 8);
        const Sector was = s;
        const int32_t oldLines = gLevel.lineDefCount;
        if (c.twoClicks)
            HeadlessAnswerWith("SplitOptions", [](HWND dlg) { HeadlessClickControl(dlg, IDCANCEL); });
        Polyline(c.clicks);
        Leave();
        RunLineDraw();
        EXPECT_EQ(CheckReferences(), "");
        EXPECT_EQ(CheckSectorsClosed(), "");
        EXPECT_EQ(CheckRegionSectors(gLevel), "");
        EXPECT_EQ(gLevel.sectorCount, 1);
        EXPECT_EQ(SectorAt(100, 100), room);
        EXPECT_EQ(SectorContent(gLevel.sectors[room]), SectorContent(was));
        for (int32_t i = 0; i < oldLines; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            EXPECT_EQ(l.backSide, LINE_SIDE_NONE) << "linedef " << i;
            ASSERT_NE(l.frontSide, LINE_SIDE_NONE) << "linedef " << i;
            EXPECT_EQ(std::string(gLevel.sideDefs[l.frontSide].middle, 8), std::string("STARTAN3", 8))
                << "linedef " << i;
        }
    }
}

// A room drawn from outside against a wall of a room whose walls have a gap:
// the wall turns two-sided, the room keeping its sector on its side.
TEST_F(DrawingRoomsTest, ARoomAgainstARoomWithAGapSharesItsWall)
{
    Sketch k;
    const int room = k.Sector(32, 200, 5, 9);
    int a = k.V(0, 0), b = k.V(0, 512), c = k.V(512, 512), d = k.V(512, 0), e = k.V(384, 0);
    k.Line(a, b, room), k.Line(b, c, room), k.Line(c, d, room), k.Line(d, e, room);  // a gap from (0,0) to (384,0)
    SketchAt(k, 512, 256);
    gEditorSettings.snapToGrid = 1;
    gGridSize = 8;
    Room({{512, 512}, {1024, 512}, {1024, 0}, {512, 0}});
    Leave();
    RunLineDraw();
    EXPECT_EQ(CheckReferences(), "");
    const int32_t shared = LineAt(512, 512, 512, 0);
    ASSERT_GE(shared, 0);
    const LineDef& l = gLevel.lineDefs[shared];
    const int32_t east = SectorAt(768, 256);
    ASSERT_GE(east, 0);
    EXPECT_NE(east, room);
    EXPECT_EQ(SideSectorOf(l.frontSide), room);
    EXPECT_EQ(SideSectorOf(l.backSide), east);
    EXPECT_EQ(gLevel.sectors[room].tag, 5);
    EXPECT_EQ(gLevel.sectors[room].special, 9);
    EXPECT_EQ(CheckSectorsClosed({east}), "");
}

// A room drawn by other gestures than one run closed with a right click:
// ended with Esc where its last side would run along a wall, clicked back
// onto its first corner and ended with Esc, in two runs of the tool split
// at each corner where the first run closes nothing (the first ended with
// Esc, or with "1. Exit" after two clicks; the second from there round to
// the first corner, ended with Esc, or round every corner again and closed
// on its first with a right click), and wall by wall, each side two clicks
// ended with "1. Exit". Every gesture gives the level the one run gives:
// the same lines, each side facing the same closed room, the rooms alike in
// their fields. Beside a room, across a triangle's corner, along a box's
// wall, across freedoom2 MAP01's wall at x = 448, on open ground, across a
// line without sides at its corner (no wall, which no way back follows),
// against two rooms across an alcove of one as wide as the room, which
// parts it in two rooms, beside MAP01's border (the room one run gives has
// the defaults, not the border's fields), from a corner of a room with
// fields of its own, off a room's corner vertex, and round the one wall
// left of a closet (its sector, with its secret and tag).
TEST_F(DrawingRoomsTest, ARoomClosedInRunsIsTheRoomOfOneRun)
{
    struct Case {
        const char* what;
        std::function<void()> base;
        Points clicks;
        bool lastSideOnAWall;   // a right click would close it along a wall
        bool firstSideCrosses;  // two clicks cut at a crossing ask nothing
        std::pair<int, int> inside;
        bool wallByWall = false;     // no side crosses a line: each asks how to split
        const char* room = nullptr;  // what the room one run closes is, where told
    };
    static const char* const kDefaults = "floor 0 FLOOR4_8 ceiling 128 FLAT4 light 128 special 0 tag 0";
    auto newLevel = [this] {
        NewLevelAt(128, 256);
        gEditorSettings.snapToGrid = 1;
        gGridSize = 8;
    };
    // MAP01 at half scale round (x, y).
    auto map01 = [this](int x, int y) {
        return [this, x, y] {
            UseFreedoom2Level("MAP01");
            gMapScale = 0.5f;
            UpdateZoomClasses(gMapScale);
            gViewOriginX = x, gViewOriginY = y;
            gEditorSettings.snapToGrid = 1;
            gGridSize = 8;
        };
    };
    const Case cases[] = {
        {"beside a room",
         [&] {
             newLevel();
             Room({{0, 0}, {0, 256}, {512, 256}, {512, 0}});
             Leave();
             RunLineDraw();
         },
         {{0, 256}, {0, 768}, {512, 768}, {512, 256}},
         true,
         false,
         {256, 512}},
        {"across a triangle's corner",
         [&] {
             newLevel();
             gViewOriginX = 64, gViewOriginY = -350;
             ShapeTool(-64, -432, true, 3, 32);
         },
         {{-48, -448}, {176, -448}, {176, -256}, {-48, -256}},
         false,
         false,
         {64, -352}},
        {"along a box's wall",
         [&] {
             newLevel();
             ShapeTool(0, 0, false, 256, 256);
         },
         {{-256, -64}, {-256, 128}, {64, 128}, {64, -64}},
         false,
         false,
         {-192, 0}},
        {"across MAP01's wall",
         map01(416, 1152),
         {{512, 1024}, {320, 1024}, {320, 1280}, {512, 1280}},
         false,
         true,
         {384, 1152}},
        {"on open ground", newLevel, {{0, 0}, {0, 512}, {512, 512}, {512, 0}}, false, false, {256, 256}},
        {"across a line without sides at its corner",
         [&] {
             Sketch k;
             k.Line(k.V(0, 384), k.V(128, 512), -1);
             SketchAt(k, 128, 256);
             gEditorSettings.snapToGrid = 1;
             gGridSize = 8;
         },
         {{0, 0}, {0, 512}, {512, 512}, {512, 0}},
         false,
         false,
         {256, 256}},
        {"across an alcove that parts it, against two rooms",
         [&] {
             newLevel();
             Room({{256, 0}, {256, 512}, {512, 512}, {512, 0}});
             Room({{256, 192}, {0, 192}, {0, 320}, {256, 320}});
             Room({{0, -256}, {0, 0}, {256, 0}, {256, -256}});
             Leave();
             RunLineDraw();
         },
         {{0, 0}, {0, 512}, {256, 512}, {256, 0}},
         false,
         false,
         {128, 64}},
        {"beside MAP01's border",
         map01(384, 736),
         {{352, 800}, {592, 768}, {352, 544}, {176, 896}},
         false,
         true,
         {352, 720},
         false,
         kDefaults},
        {"from a corner of a room with fields of its own",
         [&] {
             newLevel();
             Room({{0, 0}, {0, 256}, {512, 256}, {512, 0}});
             Leave();
             RunLineDraw();
             Sector& a = gLevel.sectors[SectorAt(256, 128)];
             a.floorHeight = 24, a.ceilingHeight = 200, a.light = 176;
             memcpy(a.ceilingFlat, "CEIL3_5\0", 8);
         },
         {{512, 256}, {512, 512}, {640, 512}, {640, 256}},
         false,
         false,
         {576, 384},
         true,
         kDefaults},
        {"off a room's corner vertex",
         [&] {
             newLevel();
             Room({{0, 0}, {0, 256}, {512, 256}, {512, 0}});
             Room({{-640, -384}, {-640, -128}, {-256, -128}, {-256, -384}});
             Leave();
             RunLineDraw();
         },
         {{-256, -128}, {0, -488}, {-40, -144}},
         false,
         false,
         {-96, -248}},
        {"round the one wall left of a closet",
         [&] {
             Sketch k;
             const int closet = k.Sector(32, 200, 5, 9);
             k.Line(k.V(0, 0), k.V(0, 512), closet);
             SketchAt(k, 256, 256);
             gEditorSettings.snapToGrid = 1;
             gGridSize = 8;
             gLevel.sectors[closet].light = 200;
         },
         {{0, 512}, {512, 512}, {512, 0}, {0, 0}},
         true,
         false,
         {256, 256},
         true,
         "floor 32 FLOOR4_8 ceiling 200 CEIL3_5 light 200 special 9 tag 5"},
    };
    auto exitSplit = [] { HeadlessAnswerWith("SplitOptions", [](HWND dlg) { HeadlessClickControl(dlg, IDCANCEL); }); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.base();
        Room(c.clicks);
        Leave();
        RunLineDraw();
        ASSERT_GE(SectorAt(c.inside.first, c.inside.second), 0);
        EXPECT_EQ(CheckSectorsClosed({SectorAt(c.inside.first, c.inside.second)}), "");
        if (c.room) {
            EXPECT_EQ(SectorContent(gLevel.sectors[SectorAt(c.inside.first, c.inside.second)]), c.room);
        }
        ObjectSet oneRun{};
        CopyObjectSet(&oneRun, &gLevel);
        std::vector<std::pair<std::string, std::function<void()>>> gestures;
        if (c.lastSideOnAWall)
            gestures.push_back({"ended with Esc", [&] { Polyline(c.clicks); }});
        gestures.push_back({"clicked back onto its first corner, Esc", [&] {
                                Points back = c.clicks;
                                back.push_back(c.clicks[0]);
                                Polyline(back);
                            }});
        for (size_t k = 1; k + 1 < c.clicks.size(); k++) {
            gestures.push_back({"in two runs, the second round every corner, closed on its first", [&, k] {
                                    if (k == 1 && !c.firstSideCrosses)
                                        exitSplit();
                                    Polyline(Points(c.clicks.begin(), c.clicks.begin() + (long)k + 1));
                                    Points again(c.clicks.begin() + (long)k, c.clicks.end());
                                    again.insert(again.end(), c.clicks.begin(), c.clicks.begin() + (long)k + 1);
                                    Room(again);
                                }});
            gestures.push_back({"in two runs, the first of " + std::to_string(k + 1) + " clicks", [&, k] {
                                    if (k == 1 && !c.firstSideCrosses)
                                        exitSplit();
                                    Polyline(Points(c.clicks.begin(), c.clicks.begin() + (long)k + 1));
                                    Points rest(c.clicks.begin() + (long)k, c.clicks.end());
                                    rest.push_back(c.clicks[0]);
                                    Polyline(rest);
                                }});
        }
        if (c.wallByWall)
            gestures.push_back({"wall by wall", [&] {
                                    for (size_t k = 0; k + (c.lastSideOnAWall ? 1 : 0) < c.clicks.size(); k++) {
                                        exitSplit();
                                        Polyline({c.clicks[k], c.clicks[(k + 1) % c.clicks.size()]});
                                    }
                                }});
        for (const auto& [how, draw] : gestures) {
            SCOPED_TRACE(how);
            c.base();
            draw();
            Leave();
            RunLineDraw();
            EXPECT_EQ(CheckReferences(), "");
            EXPECT_EQ(CompareClosedRooms(oneRun, gLevel), "");
        }
        FreeObjectSet(&oneRun);
    }
}

// A line without sides (a fault real maps hold) is no wall: a polyline
// ended with Esc that crosses one twice closes nothing with it. On open
// ground the piece between the crossings is no room and the line's piece
// there stays without sides; in a tagged room it is the room still (its
// tag, special and heights). A loop the clicks close themselves, parted by
// such a line, is rooms all the same.
TEST_F(DrawingRoomsTest, ALineWithoutSidesClosesNothingWithADrawing)
{
    for (bool inRoom : {false, true}) {
        SCOPED_TRACE(inRoom ? "in a room" : "on open ground");
        Sketch k;
        if (inRoom)
            k.Loop({k.V(-128, -128), k.V(-128, 256), k.V(384, 256), k.V(384, -128)}, k.Sector(8, 120, 3, 9));
        k.Line(k.V(0, 0), k.V(256, 0), -1);
        SketchAt(k, 128, 64);
        gEditorSettings.snapToGrid = 1;
        gGridSize = 8;
        Polyline({{64, -64}, {128, 64}, {192, -64}});
        Leave();
        RunLineDraw();
        int withoutSides = 0;
        EXPECT_EQ(CheckReferences(&withoutSides), "");
        const int32_t at = SectorAt(128, 16);
        if (inRoom) {
            ASSERT_GE(at, 0);
            const Sector& s = gLevel.sectors[at];
            EXPECT_EQ(std::make_tuple(s.floorHeight, s.ceilingHeight, s.tag, s.special), std::make_tuple(8, 120, 3, 9));
            continue;
        }
        EXPECT_TRUE(at < 0 || CheckSectorsClosed({at}) != "") << "a room closed along the line without sides";
        const int32_t piece = LineAt(96, 0, 160, 0);
        ASSERT_GE(piece, 0);
        EXPECT_EQ(gLevel.lineDefs[piece].frontSide, LINE_SIDE_NONE);
        EXPECT_EQ(gLevel.lineDefs[piece].backSide, LINE_SIDE_NONE);
    }
    SCOPED_TRACE("a loop of the clicks");
    Sketch k;
    k.Line(k.V(96, -80), k.V(96, 128), -1);
    SketchAt(k, 128, 64);
    gEditorSettings.snapToGrid = 1;
    gGridSize = 8;
    Polyline({{64, -64}, {64, 64}, {192, 64}, {192, -64}, {0, 32}});
    Leave();
    RunLineDraw();
    int withoutSides = 0;
    EXPECT_EQ(CheckReferences(&withoutSides), "");
    for (auto [x, y] : Points{{80, 32}, {150, 20}}) {
        const int32_t room = SectorAt(x, y);
        ASSERT_GE(room, 0) << x << "," << y;
        EXPECT_EQ(CheckSectorsClosed({room}), "") << x << "," << y;
    }
}

// Room B drawn against room A's wall, which a notch bends down in its
// middle, from A's corner round to its other corner. Ended with Esc it
// closes along A's wall and takes the notch in (A's notch walls turn
// two-sided onto B); closed with a right click its last side walls the
// notch off, which stays void. So with an alcove in A larger than B.
TEST_F(DrawingRoomsTest, EscAgainstANotchedWallTakesTheNotchInARightClickWallsItOff)
{
    const struct {
        const char* what;
        int bottom, depth;  // A's bottom, the notch's bottom
    } walls[] = {{"a notch", 0, 224}, {"an alcove larger than B", -512, -448}};
    const Points roomB = {{0, 256}, {0, 512}, {256, 512}, {256, 256}};
    for (const auto& w : walls)
        for (bool esc : {true, false}) {
            SCOPED_TRACE(std::string(w.what) + (esc ? ", ended with Esc" : ", closed with a right click"));
            const Points roomA = {{0, w.bottom},  {0, 256},   {64, 256},  {64, w.depth},
                                  {192, w.depth}, {192, 256}, {256, 256}, {256, w.bottom}};
            NewLevelAt(128, 256);
            gEditorSettings.snapToGrid = 1;
            gGridSize = 8;
            Room(roomA);
            esc ? Polyline(roomB) : Room(roomB);
            Leave();
            RunLineDraw();
            EXPECT_EQ(CheckReferences(), "");
            EXPECT_EQ(CheckSectorsClosed(), "");
            const int32_t a = SectorAt(32, 128), b = SectorAt(128, 384), notch = SectorAt(128, w.depth + 16);
            ASSERT_TRUE(a >= 0 && b >= 0);
            EXPECT_NE(a, b);
            EXPECT_EQ(notch, esc ? b : -1);
            const int32_t notchWall = LineAt(64, w.depth, 192, w.depth);
            ASSERT_GE(notchWall, 0);
            EXPECT_EQ(gLevel.lineDefs[notchWall].backSide != LINE_SIDE_NONE, esc);
        }
}

// A box across the notched top wall of a room with a special: the piece
// of the room it takes in is a copy without the special, drawn in one run
// or as an L ended with Esc and the other L ended with Esc, whose way back
// passes over most of that piece.
TEST_F(DrawingRoomsTest, ABoxAcrossAWallInTwoRunsClosesThePieceAsOneRunDoes)
{
    Sketch k;
    const int room = k.Sector(16, 160, 0, 9);
    std::vector<int> corners;
    for (auto [x, y] : Points{{-32, 0}, {-32, 256}, {32, 256}, {32, 224}, {160, 224}, {160, 256}, {224, 256}, {224, 0}})
        corners.push_back(k.V((int16_t)x, (int16_t)y));
    k.Loop(corners, room);
    for (bool twoRuns : {false, true}) {
        SCOPED_TRACE(twoRuns ? "in two runs" : "in one run");
        SketchAt(k, 64, 256);
        gEditorSettings.snapToGrid = 1;
        gGridSize = 8;
        if (twoRuns) {
            Polyline({{-48, 240}, {-48, 272}, {160, 272}});
            Polyline({{160, 272}, {160, 240}, {-48, 240}});
        } else {
            Room({{-48, 240}, {-48, 272}, {160, 272}, {160, 240}});
        }
        Leave();
        RunLineDraw();
        EXPECT_EQ(CheckReferences(), "");
        EXPECT_EQ(CheckSectorsClosed(), "");
        const int32_t piece = SectorAt(0, 248), rest = SectorAt(0, 128), box = SectorAt(96, 264);
        ASSERT_TRUE(piece >= 0 && rest >= 0 && box >= 0);
        EXPECT_NE(piece, rest);
        EXPECT_EQ(gLevel.sectors[rest].special, 9);
        EXPECT_EQ(gLevel.sectors[piece].special, 0);
        EXPECT_EQ(SectorAt(-40, 256), box);
    }
}

// A square drawn as an L ended with Esc, its diagonal as two clicks and
// the other L ended with Esc: each run closes what it can with what the
// others left, and the square and its diagonal are two closed rooms, as
// drawn in one run.
TEST_F(DrawingRoomsTest, ASquareAndItsDiagonalInThreeRunsAreTwoRooms)
{
    NewLevelAt(256, 256);
    gEditorSettings.snapToGrid = 1;
    gGridSize = 8;
    Polyline({{0, 0}, {512, 0}, {512, 512}});
    HeadlessAnswerWith("SplitOptions", [](HWND dlg) { HeadlessClickControl(dlg, IDCANCEL); });
    Polyline({{0, 0}, {512, 512}});
    Polyline({{0, 0}, {0, 512}, {512, 512}});
    Leave();
    RunLineDraw();
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    EXPECT_EQ(CheckRegionSectors(gLevel), "");
    const int32_t lower = SectorAt(384, 128), upper = SectorAt(128, 384);
    ASSERT_TRUE(lower >= 0 && upper >= 0);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(gLevel.sectorCount, 2);
    EXPECT_EQ(gLevel.lineDefCount, 5);
}
