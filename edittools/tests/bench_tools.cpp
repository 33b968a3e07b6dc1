// Timings of the interactive tools on freedoom2 MAP12 for
// edittools/bench/bench.sh; disabled, so the test suite never waits for them.
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "core/locate.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/dragtools.h"
#include "edittools/rotatetool.h"
#include "edittools/mergecheck.h"
#include "edittools/shapes.h"
#include "edittools/shapetools.h"
#include "edittools/toolframe.h"
#include "mapview/dragoutline.h"
#include "mapview/mapdraw.h"
#include "testsupport/toolsfixture.h"

namespace {

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// FNV-1a over the linedef, sidedef and vertex records: an operation must
// make the same changes however fast it is.
uint64_t RecordsSum()
{
    uint64_t sum = 14695981039346656037ull;
    auto add = [&](const void* data, size_t bytes) {
        for (size_t i = 0; i < bytes; i++)
            sum = (sum ^ ((const uint8_t*)data)[i]) * 1099511628211ull;
    };
    add(gLevel.lineDefs, sizeof(LineDef) * (size_t)gLevel.lineDefCount);
    add(gLevel.sideDefs, sizeof(SideDef) * (size_t)gLevel.sideDefCount);
    add(gLevel.vertexes, sizeof(Vertex) * (size_t)gLevel.vertexCount);
    return sum;
}

// The first 1,000 vertexes of the level, selected in vertex mode.
void SelectThousandVertexes()
{
    gEditMode = OBJ_VERTEXES;
    FreeIndexList(&gSelection);
    for (uint32_t v = 0; v < 1000; v++)
        PushIndex(&gSelection, v);
    gCurrentObject = 0;
}

}  // namespace

class ToolBench : public ToolTest { };

TEST_F(ToolBench, DISABLED_RoomInsideASector)
{
    UseFreedoom2Level("MAP12");
    // Open floor 96 units round a point of a sector.
    int cx = 0, cy = 0;
    bool found = false;
    for (int y = -8192; y <= 8192 && !found; y += 64)
        for (int x = -8192; x <= 8192 && !found; x += 64) {
            if (GetSectorAtPoint(x, y, 0) < 0)
                continue;
            bool clear = true;
            for (int32_t L = 0; L < gLevel.lineDefCount && clear; L++)
                clear = !LineDefTouchesBox(L, x - 96, y - 96, x + 96, y + 96);
            if (clear)
                cx = x, cy = y, found = true;
        }
    ASSERT_TRUE(found);
    gViewOriginX = cx, gViewOriginY = cy;
    for (auto [x, y] : {std::pair{-64, -64}, {-64, 64}, {64, 64}, {64, -64}})
        Click(cx + x, cy + y);
    Click(cx + 150, cy + 150, HEADLESS_RIGHT);
    HeadlessMouseDown(window, SX(cx + 160), SY(cy + 150), HEADLESS_RIGHT);
    auto start = std::chrono::steady_clock::now();
    RunLineDraw();
    printf("bench LineDraw room inside a sector, clicks to finished sectors: %.1f ms (%d linedefs; target "
           "50 ms from the right click)\n",
           Since(start), gLevel.lineDefCount);
}

TEST_F(ToolBench, DISABLED_DragAndRotateThousandVertexes)
{
    UseFreedoom2Level("MAP12");
    SelectThousandVertexes();
    const Vertex v0 = gLevel.vertexes[0];
    gViewOriginX = v0.x, gViewOriginY = v0.y;
    SetCursorClientPos(window, SX(v0.x), SY(v0.y));
    const int steps = 20;
    for (int i = 1; i <= steps; i++)
        Move(v0.x + i, v0.y + i);
    HeadlessMouseUp(window, SX(v0.x + steps), SY(v0.y + steps), HEADLESS_RIGHT);
    gEditorSettings.vertexMergeDrag = gEditorSettings.vertexSplitDrag = gEditorSettings.lineMergeDrag = 0;
    auto start = std::chrono::steady_clock::now();
    DragSelectedObjects(window, &gLevel);
    double drag = Since(start);
    printf("bench drag of 1000 vertexes: %.1f ms per step over %d steps (target 33 ms)\n", drag / steps, steps);

    gEditorSettings.vertexMergeDrag = gEditorSettings.vertexSplitDrag = gEditorSettings.lineMergeDrag = 1;
    IndexNode* list = nullptr;
    for (uint32_t v = 0; v < 1000; v++)
        PushIndex(&list, v);
    start = std::chrono::steady_clock::now();
    CheckVertexMergeAndSplit(window, &list, 0);
    double checks = Since(start);
    const uint64_t sum = RecordsSum();
    printf("bench checks after the drag of 1000 vertexes: %.1f ms (%d linedefs, %d vertexes after, records %016llx; "
           "target 100 ms)\n",
           checks, gLevel.lineDefCount, gLevel.vertexCount, (unsigned long long)sum);
    FreeIndexList(&list);

    SelectThousandVertexes();
    HeadlessType(std::string(steps, ',').c_str());
    HeadlessKey(VK_ESCAPE);
    start = std::chrono::steady_clock::now();
    RunRotateTool(window, OBJ_VERTEXES, &gSelection, 1);
    printf("bench rotate of 1000 vertexes: %.1f ms per step over %d steps (target 33 ms)\n", Since(start) / steps,
           steps);
    FreeIndexList(&gSelection);
}

namespace {

// gLevel with copies of itself beside it, columns x rows in all, the copy
// at column c and row r moved by (c * dx, r * dy).
void TileLevel(int columns, int rows, int dx, int dy)
{
    ObjectSet one{};
    CopyObjectSet(&one, &gLevel);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++) {
            if (r == 0 && c == 0)
                continue;
            const uint32_t v0 = (uint32_t)gLevel.vertexCount, s0 = (uint32_t)gLevel.sideDefCount,
                           k0 = (uint32_t)gLevel.sectorCount;
            for (int32_t i = 0; i < one.sectorCount; i++)
                AppendSector(&gLevel, &one.sectors[i]);
            for (int32_t i = 0; i < one.vertexCount; i++) {
                Vertex v{(int16_t)(one.vertexes[i].x + c * dx), (int16_t)(one.vertexes[i].y + r * dy)};
                AppendVertex(&gLevel, &v);
            }
            for (int32_t i = 0; i < one.sideDefCount; i++) {
                SideDef sd = one.sideDefs[i];
                sd.sector += k0;
                AppendSideDef(&gLevel, &sd);
            }
            for (int32_t i = 0; i < one.lineDefCount; i++) {
                LineDef l = one.lineDefs[i];
                l.startVertex += v0, l.endVertex += v0;
                if (l.frontSide != LINE_SIDE_NONE)
                    l.frontSide += s0;
                if (l.backSide != LINE_SIDE_NONE)
                    l.backSide += s0;
                AppendLineDef(&gLevel, &l);
            }
        }
    FreeObjectSet(&one);
    ComputeObjectSetBounds(&gLevel);
}

// The tool points of a rectangle, or of a polygon of n corners, round
// (cx, cy).
void RectangleToolPoints(int cx, int cy, int half)
{
    const int xs[4] = {cx - half, cx - half, cx + half, cx + half},
              ys[4] = {cy - half, cy + half, cy + half, cy - half};
    for (int i = 0; i < 4; i++)
        gToolPointsX[i] = xs[i], gToolPointsY[i] = ys[i];
}

void PolygonToolPoints(int cx, int cy, int n, int radius)
{
    for (int i = 0; i < n; i++) {
        gToolPointsX[i] = cx + (int)std::lround(radius * std::cos(2 * M_PI * i / n));
        gToolPointsY[i] = cy + (int)std::lround(radius * std::sin(2 * M_PI * i / n));
    }
}

}  // namespace

// Drawings that cut walls, closed by the rectangle and polygon tools (the
// LineDraw tool's finish does the same work), on freedoom2 MAP01, on MAP12
// (10,884 linedefs) and on MAP12 four times over (43,536 linedefs): each
// from its last click to finished sectors. The target is the same on every
// level: the drawing looks only at what lies by it.
TEST_F(ToolBench, DISABLED_DrawingsAcrossWalls)
{
    struct Level {
        const char* name;
        int tiles;
    };
    for (Level level : {Level{"MAP01", 1}, Level{"MAP12", 1}, Level{"MAP12", 2}}) {
        UseFreedoom2Level(level.name);
        ComputeObjectSetBounds(&gLevel);
        const int cx = (gLevel.minX + gLevel.maxX) / 2, cy = (gLevel.minY + gLevel.maxY) / 2;
        if (level.tiles > 1)
            TileLevel(level.tiles, level.tiles, gLevel.maxX - gLevel.minX + 256, gLevel.maxY - gLevel.minY + 256);
        ObjectSet original{};
        CopyObjectSet(&original, &gLevel);
        struct Drawing {
            const char* what;
            std::function<int()> build;
        };
        const Drawing drawings[] = {
            {"rectangle 1024 across walls",
             [&] { return RectangleToolPoints(cx, cy, 512), BuildRectangleShape(window, SHAPE_DIRECT, 0); }},
            {"rectangle 2048 across walls",
             [&] { return RectangleToolPoints(cx, cy, 1024), BuildRectangleShape(window, SHAPE_DIRECT, 0); }},
            {"32-sided polygon of radius 1024 across walls",
             [&] {
                 return PolygonToolPoints(cx, cy, 32, 1024), BuildPolygonShape(window, 32, cx, cy, SHAPE_DIRECT, 0);
             }},
        };
        for (const Drawing& d : drawings) {
            FreeObjectSet(&gLevel);
            CopyObjectSet(&gLevel, &original);
            const int32_t lines = gLevel.lineDefCount;
            auto start = std::chrono::steady_clock::now();
            int built = d.build();
            double ms = Since(start);
            printf("bench drawing a %s on %s%s (%d linedefs): %.1f ms, %d linedefs more (target 50 ms)\n", d.what,
                   level.name, level.tiles > 1 ? " four times over" : "", lines, ms, gLevel.lineDefCount - lines);
            EXPECT_EQ(built, 1) << d.what;
        }
        FreeObjectSet(&original);
    }
}

namespace {

// A point of the level on a 64-unit grid, as near its middle as there is
// one, with no line within half units of it: in a sector, or on open ground
// between the level's parts. The lines are sorted into squares
// of the map first, so that the look stays quick on the large level.
bool FindClearSpot(bool inSector, int half, int* x, int* y)
{
    ComputeObjectSetBounds(&gLevel);
    const int step = 64, x0 = gLevel.minX, y0 = gLevel.minY;
    const int columns = (gLevel.maxX - x0) / step + 1, rows = (gLevel.maxY - y0) / step + 1;
    std::vector<bool> taken((size_t)columns * rows, false);
    for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        for (int r = (std::min(a.y, b.y) - y0) / step; r <= (std::max(a.y, b.y) - y0) / step; r++)
            for (int c = (std::min(a.x, b.x) - x0) / step; c <= (std::max(a.x, b.x) - x0) / step; c++)
                taken[(size_t)r * columns + c] = true;
    }
    const int reach = half / step + 1, mx = columns / 2, my = rows / 2;
    double best = INFINITY;
    for (int r = reach; r < rows - reach; r++)
        for (int c = reach; c < columns - reach; c++) {
            bool clear = true;
            for (int rr = r - reach; rr <= r + reach && clear; rr++)
                for (int cc = c - reach; cc <= c + reach && clear; cc++)
                    clear = !taken[(size_t)rr * columns + cc];
            const double d = std::hypot(c - mx, r - my);
            if (!clear || d >= best || (GetSectorAtPoint(x0 + c * step, y0 + r * step, 0) >= 0) != inSector)
                continue;
            best = d, *x = x0 + c * step, *y = y0 + r * step;
        }
    return best < INFINITY;
}

}  // namespace

// The LineDraw (Ctrl+D), rectangle (Ctrl+R) and polygon (Ctrl+P) tools as
// their commands run them, from the last click (the right click that closes
// a LineDraw room, the click that places a shape) to the finished sectors,
// the selection after the tool, the undo snapshot and the map's redraws
// included, on freedoom2 MAP12 (10,884 linedefs) and on MAP12
// four times over (43,536 linedefs). The target is the same on both: a
// drawing looks only at what lies by it. The map's redraw alone is printed
// beside, for comparison.
TEST_F(ToolBench, DISABLED_ToolDrawingsFromTheLastClick)
{
    UseFreedoom2Level("MAP12");
    gEditorState = 1;  // the level open for editing: the map is painted
    int openX = 0, openY = 0, roomX = 0, roomY = 0;
    ASSERT_TRUE(FindClearSpot(false, 192, &openX, &openY));
    ASSERT_TRUE(FindClearSpot(true, 96, &roomX, &roomY));
    const int midX = (gLevel.minX + gLevel.maxX) / 2, midY = (gLevel.minY + gLevel.maxY) / 2;
    const int dx = gLevel.maxX - gLevel.minX + 256, dy = gLevel.maxY - gLevel.minY + 256;
    gEditorSettings.toolContinue = 0;
    std::chrono::steady_clock::time_point start, end;
    auto mark = [&](std::chrono::steady_clock::time_point* at) {
        HeadlessStep([at] { *at = std::chrono::steady_clock::now(); });
    };
    // A shape tool placed at (x, y) with two clicks, as ShapeToolCommand
    // runs it.
    auto shape = [&](bool rectangle, int x, int y, int16_t a, int16_t b) {
        int16_t depth = 0, angle = 0;
        gViewOriginX = x, gViewOriginY = y;
        SetCursorClientPos(window, SX(x), SY(y));
        Click(x, y);
        Move(x, y);
        mark(&start);
        HeadlessClick(window, SX(x), SY(y), HEADLESS_LEFT);
        gToolRunning = 1;
        SelectLinedefsAddedSince(window, &gLevel, 0);
        if (rectangle)
            RunRectangleTool(window, SHAPE_DIRECT, &a, &b, &depth, &angle);
        else
            RunPolygonTool(window, SHAPE_DIRECT, &a, &b, &depth, &angle);
        SelectLinedefsAddedSince(window, &gLevel, 2);
        gToolRunning = 0;
        RedrawMap(window, nullptr, &gMapRect, 1, 0);
        end = std::chrono::steady_clock::now();
    };
    // A LineDraw room of the corners round (x, y) at the map's scale, closed
    // with a right click; the click on its last corner is timed too.
    std::chrono::steady_clock::time_point cornerStart, cornerEnd;
    auto room = [&](int x, int y, int half, float scale) {
        gViewOriginX = x, gViewOriginY = y;
        gMapScale = scale;
        UpdateZoomClasses(gMapScale);
        const std::pair<int, int> corners[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (auto [cx, cy] : corners) {
            if (cx == 1 && cy == -1)
                mark(&cornerStart);
            Click(x + cx * half, y + cy * half);
        }
        mark(&cornerEnd);
        Move(x + half + 20 / scale, y + half + 20 / scale);
        mark(&start);
        HeadlessClick(window, SX(x + half + 20 / scale), SY(y + half + 20 / scale), HEADLESS_RIGHT);
        mark(&end);
        HeadlessMouseDown(window, SX(x + half + 30 / scale), SY(y + half + 20 / scale), HEADLESS_RIGHT);
        RunLineDraw();
        gMapScale = 1.0f;
        UpdateZoomClasses(gMapScale);
    };
    struct Drawing {
        const char* what;
        std::function<void()> run;
    };
    const Drawing drawings[] = {
        {"Ctrl+P 32-sided polygon of radius 128 on open ground", [&] { shape(false, openX, openY, 32, 128); }},
        {"Ctrl+P 32-sided polygon of radius 1024 across walls", [&] { shape(false, midX, midY, 32, 1024); }},
        {"Ctrl+R rectangle 1024 x 1024 across walls", [&] { shape(true, midX, midY, 1024, 1024); }},
        {"Ctrl+R room 256 x 256 on open ground", [&] { shape(true, openX, openY, 256, 256); }},
        {"Ctrl+R room 128 x 128 inside a sector", [&] { shape(true, roomX, roomY, 128, 128); }},
        {"Ctrl+D room 128 x 128 on open ground", [&] { room(openX, openY, 64, 1.0f); }},
        {"Ctrl+D room 128 x 128 inside a sector", [&] { room(roomX, roomY, 64, 1.0f); }},
        {"Ctrl+D room 1024 x 1024 across walls", [&] { room(midX, midY, 512, 0.25f); }},
    };
    ObjectSet map12{};
    CopyObjectSet(&map12, &gLevel);
    for (int tiles : {1, 2}) {
        FreeObjectSet(&gLevel);
        CopyObjectSet(&gLevel, &map12);
        if (tiles > 1)
            TileLevel(tiles, tiles, dx, dy);
        const char* level = tiles > 1 ? "MAP12 four times over" : "MAP12";
        ObjectSet original{};
        CopyObjectSet(&original, &gLevel);
        for (const Drawing& d : drawings) {
            FreeObjectSet(&gLevel);
            CopyObjectSet(&gLevel, &original);
            ClearUndoStack();
            const int32_t lines = gLevel.lineDefCount;
            cornerStart = cornerEnd = {};
            d.run();
            const double ms = std::chrono::duration<double, std::milli>(end - start).count();
            auto redrawStart = std::chrono::steady_clock::now();
            RedrawMap(window, nullptr, &gMapRect, 1, 0);
            char corner[64] = "";
            if (cornerEnd > cornerStart)
                snprintf(corner, sizeof corner, ", its last corner's click %.1f ms",
                         std::chrono::duration<double, std::milli>(cornerEnd - cornerStart).count());
            printf("bench %s on %s (%d linedefs): %.1f ms, %d linedefs more, records %016llx (redraw alone %.1f "
                   "ms%s; target 50 ms)\n",
                   d.what, level, lines, ms, gLevel.lineDefCount - lines, (unsigned long long)RecordsSum(),
                   Since(redrawStart), corner);
            EXPECT_GT(gLevel.lineDefCount, lines) << d.what;
        }
        FreeObjectSet(&original);
    }
    FreeObjectSet(&map12);
}

// A 1,024-unit square drawn with the LineDraw tool across freedoom2 MAP01's
// walls round its middle, closed with a right click and, apart, ended with
// Esc (its last side along no wall), timed from that last input to the
// finished sectors (the CPU time of the process), on MAP01 tiled four by
// two, eight by four and eight by eight (8,552, 34,208 and 68,416
// linedefs): a drawing looks only at what lies by it, so the times stay
// alike whatever the level's size.
TEST_F(ToolBench, DISABLED_EscAndRightClickOnLargeLevels)
{
    UseFreedoom2Level("MAP01");
    ComputeObjectSetBounds(&gLevel);
    const int midX = (gLevel.minX + gLevel.maxX) / 2 / 8 * 8, midY = (gLevel.minY + gLevel.maxY) / 2 / 8 * 8;
    const int dx = gLevel.maxX - gLevel.minX + 256, dy = gLevel.maxY - gLevel.minY + 256;
    ObjectSet map01{};
    CopyObjectSet(&map01, &gLevel);
    gEditorSettings.snapToGrid = 1;
    gGridSize = 8;
    std::clock_t start = 0, end = 0;
    auto mark = [](std::clock_t* at) { HeadlessStep([at] { *at = std::clock(); }); };
    for (auto [columns, rows] : {std::pair{4, 2}, {8, 4}, {8, 8}}) {
        FreeObjectSet(&gLevel);
        CopyObjectSet(&gLevel, &map01);
        TileLevel(columns, rows, dx, dy);
        ObjectSet tiled{};
        CopyObjectSet(&tiled, &gLevel);
        for (bool esc : {false, true}) {
            FreeObjectSet(&gLevel);
            CopyObjectSet(&gLevel, &tiled);
            ClearUndoStack();
            gViewOriginX = midX, gViewOriginY = midY;
            gMapScale = 0.25f;
            UpdateZoomClasses(gMapScale);
            const int32_t lines = gLevel.lineDefCount;
            for (auto [x, y] : {std::pair{-512, -512}, {-512, 512}, {512, 512}, {512, -512}})
                Click(midX + x, midY + y);
            Move(midX + 600, midY + 600);
            mark(&start);
            if (esc)
                HeadlessKey(VK_ESCAPE);
            else
                HeadlessClick(window, SX(midX + 600), SY(midY + 600), HEADLESS_RIGHT);
            mark(&end);
            HeadlessMouseDown(window, SX(midX + 620), SY(midY + 600), HEADLESS_RIGHT);
            RunLineDraw();
            gMapScale = 1.0f;
            UpdateZoomClasses(gMapScale);
            printf("bench Ctrl+D square 1024 across walls, %s, on MAP01 %d x %d (%d linedefs): %.1f ms of CPU, %d "
                   "linedefs more, records %016llx\n",
                   esc ? "ended with Esc" : "closed with a right click", columns, rows, lines,
                   1000.0 * (double)(end - start) / CLOCKS_PER_SEC, gLevel.lineDefCount - lines,
                   (unsigned long long)RecordsSum());
            EXPECT_GT(gLevel.lineDefCount, lines);
        }
        FreeObjectSet(&tiled);
    }
    FreeObjectSet(&map01);
}
