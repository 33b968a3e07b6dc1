// texeditor_bench.cpp - times the texture editor's work on a game file:
// opening (the edit tables read and checked), "Verify &Text" (every check
// into the merge log), one texture added and deleted again, and the save
// of the tables into a new PWAD.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/lumps.h"
#include "core/wad.h"
#include "pictures/texdefs.h"
#include "pictures/texsave.h"
#include "pictures/texchecks.h"
#include "platform/headless.h"
#include "common/controldefaults.h"
#include "common/programdir.h"
#include "common/msglog.h"

namespace {

// Uses the steady clock, so a change of the system time during a run cannot distort a result.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv)
{
    // A first argument replaces this default path and is cut to 259 characters by the size of the
    // buffer.
    static char path[260] = "/usr/share/games/doom/freedoom2.wad";
    if (argc > 1)
        std::snprintf(path, sizeof path, "%s", argv[1]);
    HeadlessReset();
    SetProgramDir("/tmp/");
    InitControlRecords();
    FillDoomDefaults();
    InstallPictureHooks();
    // Zero means the file is open. Any other answer ends the run with exit code 1 before a time is
    // taken.
    if (OpenWad(path, "IWAD", 0) != 0)
        return 1;

    // The clock starts after OpenWad, so the "open" figure covers LoadEditTables alone.
    auto start = std::chrono::steady_clock::now();
    if (!LoadEditTables(nullptr))
        return 1;
    double open = Seconds(start);

    start = std::chrono::steady_clock::now();
    // The verify time includes opening and closing the merge log as well as the checks between
    // them.
    OpenMergeLog(nullptr);
    CheckPnamesGraphics(nullptr, gEditPnames.image, gEditPnames.size);
    CheckTextureCoverage(nullptr, gEditTexture1.image, gEditTexture1.size, gEditTexture1.count, gEditPnames.image,
                         gEditPnames.count);
    CheckTextureCoverage(nullptr, gEditTexture2.image, gEditTexture2.size, gEditTexture2.count, gEditPnames.image,
                         gEditPnames.count);
    CheckDuplicateTextures(nullptr, gEditTexture1.image, gEditTexture1.size, gEditTexture1.count, gEditTexture2.image,
                           gEditTexture2.size, gEditTexture2.count);
    CheckDuplicatePnames(nullptr, gEditPnames.image, gEditPnames.size);
    CloseMergeLog();
    double verify = Seconds(start);

    // The new texture is a copy of entry 0 under another name, so it brings a real patch list
    // along.
    TextureWorkRecord work{};
    ReadTextureEntry(&gEditTexture1, 0, &gEditPnames, TEXTURE_WORK_SLOTS, &work);
    SetLumpNameField(work.name, "BENCHTEX");
    // Started after the entry is read and renamed, so only the table edits are timed.
    start = std::chrono::steady_clock::now();
    InsertTextureEntry(nullptr, &gEditTexture1, gEditTexture1.count / 2, &work, &gEditPnames);
    RemoveTextureEntry(&gEditTexture1, gEditTexture1.count / 2);
    double edit = Seconds(start);

    // The process id in the name keeps two runs at the same time from writing the same file.
    std::string target = "/tmp/voskbench-textures-" + std::to_string(getpid()) + ".wad";
    int32_t copied = 0;
    start = std::chrono::steady_clock::now();
    int saved = WriteEditTablesToWad(nullptr, target.c_str(), &copied);
    // Taken before unlink, so deleting the file does not count as saving.
    double save = Seconds(start);
    unlink(target.c_str());

    std::printf("textures %d + %d, names %d\n", gEditTexture1.count, gEditTexture2.count, gEditPnames.count);
    // The edit time is kept in seconds and printed in milliseconds. The budgets are only printed:
    // the exit code here depends on the save alone.
    std::printf("open %.3f s (budget 0.25), verify %.3f s (0.25), add and delete %.2f ms (2), save %.3f s (0.1)%s\n",
                open, verify, edit * 1000, save, saved ? "" : " FAILED");
    return saved ? 0 : 1;
}
