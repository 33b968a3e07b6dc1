// bench.cpp - times level thumbnails read from the game file: every level
// of the file drawn 256 x 256 the way the level choosers and the levels
// browser draw them (the lumps read from the file each time).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/controldefaults.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/programdir.h"
#include "core/coresettings.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/wad.h"
#include "lumps/thumbnail.h"
#include "platform/framebuffer.h"
#include "platform/gdi.h"
#include "platform/headless.h"

int main(int argc, char** argv)
{
    static char path[260] = "/usr/share/games/doom/freedoom2.wad";
    if (argc > 1)
        std::snprintf(path, sizeof path, "%s", argv[1]);
    HeadlessReset();
    SetProgramDir("/tmp/");
    InitControlRecords();
    FillDoomDefaults();
    // The program folder, control records and defaults are set up before the file is opened. If
    // opening fails, the exit code is 1, the same as for a missed budget.
    if (OpenWad(path, "IWAD", 0) != 0)
        return 1;
    CreateFonts();
    CreateColorPensAndBrushes();
    std::vector<std::string> levels;
    for (int32_t i = 0; i < gMasterDir->entryCount; i++) {
        int count = 0;
        // A count above 0 marks the entry as the start of a level; only its name is kept, and the
        // drawing call looks the level up by it.
        if (LevelLumpCount(&gMasterDir->entries[i], i, gMasterDir->entryCount, &count) > 0)
            levels.push_back(Name8(gMasterDir->entries[i].name));
    }
    Framebuffer fb;
    ResizeFramebuffer(fb, 256, 280);
    HDC dc = CreateFramebufferDC(&fb);
    double best = 1e9;
    // Each run draws the whole list, and the fastest one counts, which keeps passing load on the
    // machine out of the figure.
    for (int run = 0; run < 5; run++) {
        auto start = std::chrono::steady_clock::now();
        for (const std::string& level : levels)
            ShowWadFileLevelThumbnail(dc, 0, 0, 256, 256, level.c_str(), 0);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%zu level thumbnails 256 x 256 from %s: %.3f s (best of 5; budget 0.25 s)\n", levels.size(), path,
                best);
    DeleteDC(dc);
    CloseWads('A', 1, 0);
    // The budget covers all levels together, so a file with more levels has less time for each.
    return best < 0.25 ? 0 : 1;
}
