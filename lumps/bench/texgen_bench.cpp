// texgen_bench.cpp - times the picture-file texture generator making
// textures of every BMP in a folder (freedoom2's patches as deutex
// extracts them) into a new PWAD over freedoom2.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "common/controldefaults.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "core/wad.h"
#include "lumps/preview.h"
#include "lumps/texgen.h"
#include "lumps/texgendlg.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::printf("usage: lumps_texgenbench FOLDER-OF-BMPS OUT.WAD [GAME.WAD]\n");
        return 2;
    }
    static char game[260] = "/usr/share/games/doom/freedoom2.wad";
    if (argc > 3)
        std::snprintf(game, sizeof game, "%s", argv[3]);
    HeadlessReset();
    SetProgramDir("/tmp/");
    InitControlRecords();
    FillDoomDefaults();
    RegisterMessageWindowClass(GetProgramInstance());
    WNDCLASS wc{};
    wc.lpfnWndProc = PreviewClassProc;
    wc.lpszClassName = "PreviewClass";
    RegisterClass(&wc);
    if (OpenWad(game, "IWAD", 0) != 0) {
        std::printf("%s could not be opened\n", game);
        return 1;
    }
    std::vector<std::string> paths, names;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().extension() == ".bmp")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    for (const std::string& p : paths)
        names.push_back(PatchNameFromPath(p.c_str()));
    TextureWorkLumps work;
    if (!LoadWorkTextureLumps(nullptr, &work))
        return 1;
    unlink(argv[2]);
    // The target dialog lists the output's folder.
    std::snprintf(gProject.pwadDir, sizeof gProject.pwadDir, "%s/",
                  std::filesystem::path(argv[2]).parent_path().string().c_str());
    char target[260] = {};
    HeadlessAnswerFile("Target PWAD", argv[2]);
    HeadlessAnswer("Create File?", 1);
    HeadlessAnswer("Saved Successfully", IDOK);
    // The processor time too: on a busy machine it moves less than the
    // time on the clock.
    auto cpu = [](bool system) {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        const timeval& t = system ? u.ru_stime : u.ru_utime;
        return t.tv_sec + t.tv_usec / 1e6;
    };
    auto faults = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (long)u.ru_minflt;
    };
    const auto start = std::chrono::steady_clock::now();
    const double userStart = cpu(false), systemStart = cpu(true);
    const long faultsStart = faults();
    const int ok = WriteBmpTextureRows(nullptr, work, paths, names, names, 1, 1, target);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("BMP tool: %zu pictures into textures: %.3f s (user %.3f s, system %.3f s, %ld page faults)%s\n",
                paths.size(), seconds, cpu(false) - userStart, cpu(true) - systemStart, faults() - faultsStart,
                ok ? "" : " (failed)");
    CloseWads('A', 1, 0);
    return ok ? 0 : 1;
}
