// Timings of paste mode, prefab files and the shape tools on freedoom2 MAP12 for
// edittools/bench/bench.sh; disabled, so the test suite never waits for them.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "core/clipboard.h"
#include "core/wad.h"
#include "common/gdires.h"
#include "edittools/linedraw.h"
#include "edittools/paste.h"
#include "edittools/prefab.h"
#include "edittools/shapes.h"
#include "edittools/stairs.h"
#include "testsupport/toolsfixture.h"

namespace {

// Times pasting a whole level, a prefab file's round trip and the building of large shapes, and
// prints each time beside its target. CopyWholeLevel fills gCopyBuffer, which the paste and prefab
// tests then use. Input for PasteMode is queued before the call, since it runs until a key ends
// it. Stairs and domes are drawn before they are built, because the builders take their outline
// from the shared tool points.
double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Every sector of the level (with its lines and things) in the copy buffer.
void CopyWholeLevel()
{
    IndexNode* all = nullptr;
    for (int32_t i = gLevel.sectorCount - 1; i >= 0; i--)
        PushIndex(&all, (uint32_t)i);
    CopySelection(gCopyBuffer, &gLevel, OBJ_SECTORS, all, 0, 0, 203);
    FreeIndexList(&all);
}

}  // namespace

class PasteBench : public ToolTest { };

TEST_F(PasteBench, DISABLED_WholeLevelOutlineAndDrop)
{
    UseFreedoom2Level("MAP12");
    CopyWholeLevel();
    const int steps = 20;
    SetCursorClientPos(window, 400, 300);
    for (int i = 1; i <= steps; i++)
        HeadlessMouseMove(window, 400 + i, 300 + i);
    // Queued after the 20 moves, so the mode ends only once they are handled. Dividing by steps
    // spreads the cost of entering and leaving over them.
    HeadlessKey(VK_ESCAPE);
    auto start = std::chrono::steady_clock::now();
    PasteMode(&gLevel, 0, 0, 0);
    printf("bench paste outline step, whole MAP12 (%d linedefs): %.1f ms (target 33 ms)\n", gCopyBuffer->lineDefCount,
           Since(start) / steps);
    for (uint16_t mode : {0, 3}) {
        // The drop adds a whole level to gLevel. This copy lets the second sector mode start from
        // the same level as the first instead of a doubled one.
        ObjectSet keep{};
        CopyObjectSet(&keep, &gLevel);
        HeadlessKey(VK_RETURN);
        start = std::chrono::steady_clock::now();
        PasteMode(&gLevel, 0, mode, 0);
        printf("bench dropping the whole level, sector mode %d: %.0f ms (target %d ms)\n", mode, Since(start),
               mode == 3 ? 2000 : 500);
        // The enlarged level is released before the saved one is copied back over it.
        FreeObjectSet(&gLevel);
        CopyObjectSet(&gLevel, &keep);
        FreeObjectSet(&keep);
    }
}

TEST_F(PasteBench, DISABLED_WholeLevelPrefab)
{
    UseFreedoom2Level("MAP12");
    CopyWholeLevel();
    // The process id keeps runs at the same time from sharing a file.
    std::string path = "/tmp/vosk-bench-prefab-" + std::to_string(getpid()) + ".wad";
    ObjectSet back{};
    auto start = std::chrono::steady_clock::now();
    // The read is tried only after a successful write; if the write fails, back stays zeroed and
    // the line shows 0 linedefs.
    int ok = WritePrefabFile(nullptr, gCopyBuffer, path.c_str()) && ReadPrefabFile(nullptr, &back, path.c_str());
    printf("bench whole MAP12 prefab saved and opened: %.0f ms (%s, %d linedefs; target 200 ms)\n", Since(start),
           ok ? "read back" : "FAILED", back.lineDefCount);
    FreeObjectSet(&back);
    unlink(path.c_str());
}

TEST_F(PasteBench, DISABLED_ToolOutlineAndTwoHundredSteps)
{
    UseFreedoom2Level("MAP12");
    // One outline step of the polygon tool: erase and draw, with the map
    // behind it, over MAP12.
    HDC dc = GetDC(window);
    const int steps = 200;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; i++) {
        // Drawing the same outline twice with XOR restores the pixels, so each pair leaves the map
        // as it was before the centre moves on by one.
        DrawPolygonShapeXor(dc, gLineDrawPen, i, i, 64, 512, 0);
        DrawPolygonShapeXor(dc, gLineDrawPen, i, i, 64, 512, 0);
    }
    printf("bench tool outline step (64-sided polygon) on MAP12: %.2f ms (target 16 ms)\n", Since(start) / steps);
    ReleaseDC(window, dc);
    // A 200-step stair in the void, with its checks.
    StairSpecs s{};
    // The flight rises 200 x 8 = 1600 units in all, well below the ceiling at 4000, and is 200 x
    // 16 = 3200 units long.
    s.steps = 200, s.stepHeight = 8, s.width = 64, s.depth = 16, s.floorHeight = 0, s.ceilingHeight = 4000;
    s.light = 128;
    int32_t cx = 0, cy = 0;
    dc = GetDC(window);
    // Must come before BuildStair: it leaves the 2 x (200 + 1) = 402 rung points in the tool
    // points and sets cx and cy, the centre BuildStair is given.
    DrawStairShape(dc, gLineDrawPen, gLineDrawPen, nullptr, nullptr, &cx, &cy, 20000, -30000, s.steps, s.width, s.depth,
                   0, 0, 0, 0);
    ReleaseDC(window, dc);
    start = std::chrono::steady_clock::now();
    int ok = BuildStair(window, s, cx, cy);
    printf("bench a 200-step stair built with its checks: %.0f ms (%s; target 500 ms)\n", Since(start),
           ok ? "built" : "REFUSED");
    // A 64-sided dome of 8 rings in a large room of its own.
    Sketch k;
    int room = k.Sector(0, 512);
    // The corners run clockwise, so the right-hand side of each wall, its front, faces into the
    // room. The room reaches 2048 units from the middle, twice the dome's radius of 1024.
    k.Loop({k.V(-2048, -2048), k.V(-2048, 2048), k.V(2048, 2048), k.V(2048, -2048)}, room);
    LoadSketch(k);
    dc = GetDC(window);
    // The 64 sides and the centre (0, 0) must agree with those passed to BuildDomeShape below,
    // which builds on these points.
    DrawPolygonShape(dc, gLineDrawPen, 0, 0, 64, 1024, 0);
    ReleaseDC(window, dc);
    DomeSpecs dome{4, 8, 128, 200, 1};
    start = std::chrono::steady_clock::now();
    ok = BuildDomeShape(window, 64, 0, 0, dome);
    printf("bench a 64-sided dome of 8 rings: %.0f ms (%s, %d sectors; target 500 ms)\n", Since(start),
           ok ? "built" : "REFUSED", gLevel.sectorCount);
}
