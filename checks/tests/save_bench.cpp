// Save timings on freedoom2's MAP12, printed by checks/bench/save_bench.sh
// (disabled in the suite): the full save with VoskBSP's node build, start
// delay included, and the ".BKP" backup the autosave writes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "checks/nodebuild.h"
#include "core/coresettings.h"
#include "core/levelsave.h"
#include "core/savegate.h"
#include "core/wad.h"
#include "platform/headless.h"
#include "platform/msgbox.h"
#include "common/programdir.h"
#include "testsupport/savefixture.h"
#include "testsupport/wadfixture.h"

namespace {

// Times two writes of one edited level with the steady clock, which wall clock changes don't
// disturb. The test saves the level, reopens it with the saved PWAD, edits it again and times the
// backup. The budgets are only printed: a slow run still passes, while a nonzero result from
// either write ends the test.
double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The DISABLED_ prefix makes GoogleTest leave this out unless disabled tests are asked for.
TEST(SaveBench, DISABLED_Map12)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    ResetSaveTest();
    InstallNodeBuildHooks();
    OpenIwadLevel(kFreedoom2, "MAP12");
    gLevel.things[0].x += 16;
    // Both counters are set by hand because the thing is moved directly in the level data.
    gLevel.changes = gLevel.geometryChanges = 1;
    HeadlessAnswer("Save PWAD name", IDOK);
    HeadlessAnswer("Save", IDOK);
    // The clock starts after the answers are queued, so the setup is not timed.
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
    double save = Seconds(start);
    std::string saved = ProgramFilePath("MAP12.wad");
    ReopenWithPwad(kFreedoom2, saved, "MAP12");
    gLevel.things[0].x += 16;
    gLevel.changes = 1;
    HeadlessAnswer("Save BKP file?", IDYES);
    start = std::chrono::steady_clock::now();
    ASSERT_EQ(SaveLevelOrBackup(nullptr, 0), 0);
    double backup = Seconds(start);
    printf("MAP12: %d linedefs, %d sidedefs, %d sectors\n", (int)gLevel.lineDefCount, (int)gLevel.sideDefCount,
           (int)gLevel.sectorCount);
    printf("save with node build  %6.3f s   (budget 1 s, start delay included)\n", save);
    printf("autosave (.BKP)       %6.3f s   (budget 0.1 s)\n", backup);
    gSaveHooks = SaveHooks{};
    CloseWads('A', 1, 0);
}

}  // namespace
