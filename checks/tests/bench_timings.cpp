// bench_timings.cpp - timings for checks/bench/bench.sh (disabled in the
// normal run): each pass, the chain "&B" and the cleanups on freedoom2's
// MAP12 and freedoom1's E1M5.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "checks/checker.h"
#include "checks/cleanup.h"
#include "checks/findings.h"
#include "checks/statistics.h"
#include "checks_fixture.h"
#include "common/controlsettings.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Measures how long the checker passes, the cleanups and the statistics take on two real levels
// and prints a line for each. TimeLevel opens a wad, loads a level into gLevel and hands every
// step to Millis, which runs it once against a steady clock. The steps share gLevel, so each
// cleanup starts from what the one before it left.
double Millis(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A wad that is not installed is reported and skipped, not counted as a failure.
void TimeLevel(int wad, const char* level)
{
    ResetChecksForTest();
    if (!OpenFreedoom(wad)) {
        printf("freedoom%d not installed\n", wad);
        return;
    }
    // ASSERT_EQ needs a function returning void and leaves only this one, so the caller still goes
    // on to its next level.
    ASSERT_EQ(ReadFreedoomLevel(level), 1);
    printf("%s: %d linedefs, %d sidedefs, %d sectors, %d things\n", level, gLevel.lineDefCount, gLevel.sideDefCount,
           gLevel.sectorCount, gLevel.thingCount);
    const std::pair<const char*, int> passes[] = {
        {"pass 2 sectors closed", IDC_CHECK_PASS2},       {"pass 3 xref/dups", IDC_CHECK_PASS2 + 1},
        {"pass 4 missing textures", IDC_CHECK_PASS2 + 2}, {"pass 5 names", IDC_CHECK_PASS2 + 3},
        {"pass 6 things", IDC_CHECK_PASS2 + 4},           {"pass 7 linedef tags", IDC_CHECK_PASS2 + 5},
        {"pass 8 sector tags", IDC_CHECK_PASS8},          {"chain &B", IDC_CHECK_CHAIN_ALL},
    };
    // The passes come first, before the cleanups alter the level's objects.
    for (auto& p : passes)
        printf("  %-26s %8.1f ms\n", p.first, Millis([&] { RunCheckerButton(p.second); }));
    ObjectSet copy{};
    CopyObjectSet(&copy, &gLevel);
    PackResult packed{};
    printf("  %-26s %8.1f ms\n", "pack sidedefs", Millis([&] { packed = PackSideDefsOf(&gLevel); }));
    // Printed by a separate call because the order in which one call's arguments are evaluated is
    // not fixed.
    printf("  %-26s %8d\n", "  sides renumbered", packed.packed);
    int32_t bad, made = 0;
    printf("  %-26s %8.1f ms\n", "unpack sidedefs", Millis([&] { made = UnpackSideDefsOf(&gLevel, &bad); }));
    printf("  %-26s %8d\n", "  sidedefs made", made);
    // Answers are queued before the timed call, so its question is met without waiting for a user.
    HeadlessAnswer("center map", IDYES);
    printf("  %-26s %8.1f ms\n", "center map", Millis([&] { CenterMap(nullptr); }));
    HeadlessAnswer("renumber all TAGS", IDYES);
    HeadlessAnswer("Renumber", 1);
    printf("  %-26s %8.1f ms\n", "renumber tags", Millis([&] { RenumberTags(nullptr); }));
    HeadlessAnswer("pack all the Sectors", IDYES);
    HeadlessAnswer("Packed", 1);
    printf("  %-26s %8.1f ms\n", "pack sectors", Millis([&] { PackSectors(nullptr); }));
    printf("  %-26s %8.1f ms\n", "statistics figures",
           Millis([&] { ComputeLevelStatistics(gLevel, ProjectMapInfoBytes()); }));
    FreeObjectSet(&copy);
    CloseAllWads();
}

// The DISABLED_ prefix makes GoogleTest pass this over unless disabled tests are asked for.
TEST(ChecksBench, DISABLED_Map12AndE1M5)
{
    TimeLevel(2, "MAP12");
    TimeLevel(1, "E1M5");
}

}  // namespace
