// Timings of the editing start and of the reopen after a save on every
// freedoom level, without drawing (run by shell/bench/bench.sh; not a
// timed test).
#include <chrono>
#include <cstdio>
#include <cstring>

#include "common/controlproject.h"
#include "core/iwad.h"
#include "core/projectwads.h"
#include "core/wad.h"
#include "shell/editstart.h"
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

}  // namespace
