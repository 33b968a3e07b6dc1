// Timings of the editing start and of the reopen after a save on every
// freedoom level, without drawing, and of MAP12 started as the program
// starts it (run by shell/bench/bench.sh; not a timed test).
#include <chrono>
#include <cstdio>
#include <cstring>

#include "common/controlproject.h"
#include "core/iwad.h"
#include "core/levelsave.h"
#include "core/savegate.h"
#include "core/projectwads.h"
#include "core/wad.h"
#include "shell/hooks.h"
#include "shell/editstart.h"
#include "platform/headless.h"
#include "shell/winmain.h"
#include "shell_fixture.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class EditStartBench : public ShellTest {
protected:
    void OpenGame(const char* iwad, const char* project)
    {
        CreateDefaultControlFiles();
        snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%s%s", dir.c_str(), project);
        ASSERT_EQ(1, ReadPrjFile(nullptr));
        snprintf(gProject.mainIwadPath, sizeof gProject.mainIwadPath, "%s", iwad);
        gProject.midTrailer = 0x6666;
        memset(gProjectWadList, 0, sizeof gProjectWadList);
        ClearWadSlots();
        ASSERT_EQ(1, SetUpMainIwad(nullptr, 0));
    }

    void TimeEveryLevel(const char* iwad, const char* project)
    {
        OpenGame(iwad, project);
        std::vector<std::string> names;
        for (int i = 0; i < gLevelListCount; i++)
            names.push_back(std::string(gLevelList[i].name, strnlen(gLevelList[i].name, 8)));
        double worstStart = 0, worstReopen = 0;
        for (const std::string& name : names) {
            memset(gProject.levelName, 0, 8);
            memcpy(gProject.levelName, name.c_str(), name.size());
            gSkipLevelChoice = 1;
            auto t0 = std::chrono::steady_clock::now();
            ASSERT_EQ(1, StartEditing(nullptr, 0, 0)) << name;
            double start = Seconds(t0);
            int lines = gLevel.lineDefCount;
            t0 = std::chrono::steady_clock::now();
            ReopenAfterExternalRun(nullptr);
            double reopen = Seconds(t0);
            ASSERT_EQ(lines, gLevel.lineDefCount) << name;
            printf("%-6s %6d linedefs  start %.3f s  reopen %.3f s\n", name.c_str(), lines, start, reopen);
            worstStart = std::max(worstStart, start);
            worstReopen = std::max(worstReopen, reopen);
        }
        printf("%s: slowest start %.3f s, slowest reopen %.3f s\n", project, worstStart, worstReopen);
        CloseWads('X', 1, 1);
    }
};

TEST_F(EditStartBench, DISABLED_EveryFreedoomLevel)
{
    TimeEveryLevel("/usr/share/games/doom/freedoom2.wad", "DOOM2.PRJ");
    TimeEveryLevel("/usr/share/games/doom/freedoom1.wad", "DOOM1.PRJ");
}

// MAP12 the way a mapper opens it: the program's hooks in place (texture
// tables and caches, tools, node builds), the project listing a PWAD that
// holds the level, merged over the IWAD at the start; then a save (nodes
// built by VoskBSP) and the reopen that follows it.
TEST_F(EditStartBench, DISABLED_Map12FromAProjectPwad)
{
    InstallProgramHooks();
    OpenGame("/usr/share/games/doom/freedoom2.wad", "DOOM2.PRJ");
    memcpy(gProject.levelName, "MAP12\0\0\0", 8);
    gSkipLevelChoice = 1;
    ASSERT_EQ(1, StartEditing(nullptr, 0, 0));
    std::string pwad = dir + "map12.wad";
    ASSERT_EQ(1, WriteLevelWithoutNodes(pwad.c_str(), &gLevel, 0));
    CloseWads('X', 1, 1);
    ClearLevelList();

    snprintf(gProjectWadList[0], sizeof gProjectWadList[0], "%s", pwad.c_str());
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(1, SetUpMainIwad(nullptr, 0));
    OpenProjectWads(1);
    CloseOrphanWadSlots();
    CompactProjectWadList();
    gSkipLevelChoice = 1;
    ASSERT_EQ(1, StartEditing(nullptr, 0, 0));
    double start = Seconds(t0);
    int lines = gLevel.lineDefCount;
    bool fromPwad = gCurrentFile.name && pwad == gCurrentFile.name;

    HeadlessAnswer("Save PWAD name", IDOK);
    HeadlessAnswer("Voskmar Confirm", IDYES);
    ASSERT_EQ(7, SaveByCode(nullptr, SAVE_LEVEL, nullptr, nullptr, 0));
    t0 = std::chrono::steady_clock::now();
    ReopenAfterExternalRun(nullptr);
    double reopen = Seconds(t0);
    ASSERT_EQ(lines, gLevel.lineDefCount);
    printf("MAP12 from a project PWAD%s, hooks installed: %d linedefs  start %.3f s  reopen after a save %.3f s "
           "(target 0.25 s each)\n",
           fromPwad ? "" : " (NOT read from the PWAD)", lines, start, reopen);
    CloseWads('X', 1, 1);
}

}  // namespace
