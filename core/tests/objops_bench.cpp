// Timings of the object operations on freedoom2's MAP12 for the benchmark
// script core/bench/objops_bench.sh (disabled as a test: figures, not
// assertions).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "core/clipboard.h"
#include "core/coresettings.h"
#include "core/locate.h"
#include "core/objhooks.h"
#include "core/objprim.h"
#include "core/undo.h"
#include "core/wad.h"
#include "level_fixture.h"
#include "testsupport/wadfixture.h"

namespace {

// Times picking, undo, copy, paste, clipboard reading and deletion on one large level and prints
// the figures beside some targets. The steps share gLevel and the global undo stack, so their
// order matters: the paste changes the level, which is therefore read again before the deletion is
// timed. Timings are wall-clock milliseconds from a steady clock, mostly averaged over many calls
// for the short operations. Without the level's WAD the test is skipped.
double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Resident memory of the process in KB.
long ResidentKb()
{
    long pages = 0, resident = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        // The first field is read only to reach the second, the resident page count. Unless both
        // are parsed the result is 0.
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    // Pages become KB through the page size; with 4096-byte pages, 500 pages give 2000 KB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Sizes the arrays by capacity rather than count, so the spare room in each snapshot is included.
int64_t SnapshotBytes(const ObjectSet& s)
{
    return (int64_t)s.thingCapacity * sizeof(Thing) + (int64_t)s.lineDefCapacity * sizeof(LineDef) +
           (int64_t)s.sideDefCapacity * sizeof(SideDef) + (int64_t)s.vertexCapacity * sizeof(Vertex) +
           (int64_t)s.sectorCapacity * sizeof(Sector);
}

TEST(ObjopsBench, DISABLED_Map12)
{
    ResetEditorForTest();
    gObjectHooks = ObjectHooks{};
    ClearUndoStack();
    gUndoEnabled = 1;
    // The depth equals the 500 snapshots pushed for the memory figure, which is divided by 500.
    gUndoDepth = 500;
    if (!ReadFreedoom2Level("MAP12"))
        GTEST_SKIP() << "freedoom2.wad is not installed";
    printf("MAP12: %d things, %d linedefs, %d sidedefs, %d vertexes, %d sectors\n", gLevel.thingCount,
           gLevel.lineDefCount, gLevel.sideDefCount, gLevel.vertexCount, gLevel.sectorCount);

    // The hover pick: a 20-unit box around points spread over the map.
    const int picks = 2000;
    const char* names[] = {"things", "linedefs", "vertexes", "sectors"};
    const int16_t types[] = {OBJ_THINGS, OBJ_LINEDEFS, OBJ_VERTEXES, OBJ_SECTORS};
    for (int k = 0; k < 4; k++) {
        auto start = std::chrono::steady_clock::now();
        int found = 0;
        for (int i = 0; i < picks; i++) {
            // 37 and 91 share no factor with 2000, so each axis takes every one of its 2000 steps
            // once, in scattered order. For i = 100 the point lies at 1700/2000 of the width and
            // 1100/2000 of the height.
            double x = gLevel.minX + (gLevel.maxX - gLevel.minX) * ((i * 37) % picks) / (double)picks;
            double y = gLevel.minY + (gLevel.maxY - gLevel.minY) * ((i * 91) % picks) / (double)picks;
            found += GetObjectInMapBox(types[k], x - 10, y - 10, x + 10, y + 10, 0) >= 0;
        }
        printf("pick %-8s %8.4f ms per pick (%d of %d found; target 1 ms)\n", names[k], Ms(start) / picks, found,
               picks);
    }

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; i++)
        PushUndo(0);
    printf("PushUndo            %8.3f ms (target 10 ms)\n", Ms(start) / 100);
    // One undo for each of the 100 pushes above.
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; i++)
        Undo();
    printf("Undo                %8.4f ms\n", Ms(start) / 100);
    // The stack is emptied before the baseline is read, so the difference covers the 500 new
    // snapshots.
    ClearUndoStack();
    long before = ResidentKb();
    for (int i = 0; i < 500; i++)
        PushUndo(0);
    // This can be well below the allocated sum, because the system counts only pages that are
    // actually held in memory.
    long resident = ResidentKb() - before;
    int64_t bytes = 0;
    for (const ObjectSet& s : gUndoStack)
        bytes += SnapshotBytes(s);
    printf("500 undo steps      %8.1f MB allocated (%.1f KB per step), %.1f MB resident\n", bytes / 1048576.0,
           bytes / 500 / 1024.0, resident / 1024.0);
    ClearUndoStack();

    ObjectSet copy{};
    IndexNode* all = nullptr;
    // Listing every sector makes the copy cover the whole level.
    for (int32_t i = 0; i < gLevel.sectorCount; i++)
        PushIndex(&all, (uint32_t)i);
    start = std::chrono::steady_clock::now();
    CopySelection(&copy, &gLevel, OBJ_SECTORS, all, 0, 0, 205);
    printf("copy whole level    %8.2f ms (%d linedefs, %d sectors)\n", Ms(start), copy.lineDefCount, copy.sectorCount);
    start = std::chrono::steady_clock::now();
    PasteObjects(&gLevel, &copy, 0, 0, 0);
    printf("paste whole level   %8.2f ms\n", Ms(start));
    std::vector<uint8_t> image = BuildClipboardImage(&copy);
    // The clock starts after the image is built, so only reading it back is measured.
    start = std::chrono::steady_clock::now();
    ObjectSet back{};
    ReadClipboardImage(image.data(), image.size(), &back);
    printf("clipboard image     %8.2f ms to read %zu bytes\n", Ms(start), image.size());
    FreeObjectSet(&back);
    FreeObjectSet(&copy);
    FreeIndexList(&all);

    // The paste added a second set of objects to gLevel; reloading makes the deletion run on the
    // level as stored in the WAD.
    CloseWads('A', 1, 0);
    ASSERT_TRUE(ReadFreedoom2Level("MAP12"));
    for (int32_t i = 0; i < gLevel.sectorCount; i++)
        PushIndex(&all, (uint32_t)i);
    start = std::chrono::steady_clock::now();
    DeleteObjectList(&gLevel, OBJ_SECTORS, &all);
    printf("delete all sectors  %8.1f ms (target 1000 ms); %d linedefs left\n", Ms(start), gLevel.lineDefCount);
    CloseWads('A', 1, 0);
}

}  // namespace
