// drawing_rooms.cpp - rooms drawn as mappers draw them: one after another
// in one run of the tool, against, inside and across what the last one
// made; each check reads the level records afterwards.
#include <cstring>
#include <utility>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "core/locate.h"
#include "core/wad.h"
#include "edittools/linedraw.h"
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
    void NewLevelAt(double cx, double cy, float scale = 0.5f)
    {
        UseBlankLevel();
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

TEST_F(DrawingRoomsTest, Debug)
{
    NewLevelAt(0, 0, 1.0f);
    auto run = [&](const Points& p) {
        Room(p);
        Leave();
        RunLineDraw();
    };
    run({{224, 160}, {224, 272}, {272, 272}, {272, 160}});
    run({{-176, 240}, {-176, 80}, {-32, 80}, {-32, 240}});
    run({{224, 160}, {224, 272}, {32, 272}, {32, 160}});
    run({{368, 48}, {176, 48}, {176, 240}, {368, 240}});
    run({{272, 160}, {240, 160}, {240, 80}, {272, 80}});
    run({{96, 144}, {288, 32}, {288, 256}});
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        const Vertex a = gLevel.vertexes[l.startVertex], b = gLevel.vertexes[l.endVertex];
        printf("%d (%d,%d)-(%d,%d) f=%d b=%d flags=%d\n", i, a.x, a.y, b.x, b.y, SideSectorOf(l.frontSide),
               SideSectorOf(l.backSide), l.flags);
    }
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
}
