// Timings of the interactive tools on freedoom2 MAP12 for
// edittools/bench/bench.sh; disabled, so the test suite never waits for them.
#include <chrono>
#include <cstdio>

#include "common/controlsettings.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "core/locate.h"
#include "core/wad.h"
#include "edittools/dragtools.h"
#include "edittools/rotatetool.h"
#include "edittools/mergecheck.h"
#include "mapview/dragoutline.h"
#include "testsupport/toolsfixture.h"

namespace {

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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
    // FNV-1a over the linedef, sidedef and vertex records: the checks must
    // make the same changes however fast they are.
    uint64_t sum = 14695981039346656037ull;
    auto add = [&](const void* data, size_t bytes) {
        for (size_t i = 0; i < bytes; i++)
            sum = (sum ^ ((const uint8_t*)data)[i]) * 1099511628211ull;
    };
    add(gLevel.lineDefs, sizeof(LineDef) * (size_t)gLevel.lineDefCount);
    add(gLevel.sideDefs, sizeof(SideDef) * (size_t)gLevel.sideDefCount);
    add(gLevel.vertexes, sizeof(Vertex) * (size_t)gLevel.vertexCount);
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
