// wadbuild.cpp - times Make IWAD of the game file alone, Group of the game
// file loaded once more as a PWAD (every level and lump of it), and the
// lump import of the whole game file into a new target.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/controldefaults.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "core/wad.h"
#include "lumps/importtarget.h"
#include "lumps/lumpimport.h"
#include "lumps/wadbuild.h"
#include "lumps/wadgroup.h"
#include "platform/dialog.h"
#include "platform/headless.h"

template <typename F> static double Best(F run)
{
    double best = 1e9;
    for (int i = 0; i < 5; i++) {
        auto start = std::chrono::steady_clock::now();
        if (!run())
            return -1;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

int main(int argc, char** argv)
{
    static char path[260] = "/usr/share/games/doom/freedoom2.wad";
    if (argc > 1)
        std::snprintf(path, sizeof path, "%s", argv[1]);
    std::string out = argc > 2 ? argv[2] : "/tmp/voskwadbench";
    HeadlessReset();
    SetProgramDir("/tmp/");
    InitControlRecords();
    FillDoomDefaults();
    if (OpenWad(path, "IWAD", 0) != 0) {
        std::printf("%s could not be opened\n", path);
        return 1;
    }
    std::string iwad = out + "-iwad.wad", group = out + "-group.wad";
    double makeIwad = Best([&] { return WriteIwad(iwad.c_str()); });
    // The game file once more under another name (the same file is not
    // loaded twice).
    char* pwad = gProject.projectWads[1];
    std::snprintf(pwad, sizeof gProject.projectWads[1], "%s-pwad.wad", out.c_str());
    std::filesystem::copy_file(path, pwad, std::filesystem::copy_options::overwrite_existing);
    if (OpenPwad(pwad, 0, 0) < 1) {
        std::printf("%s could not be loaded as a PWAD\n", pwad);
        return 1;
    }
    double groupAll = Best([&] { return WriteGroupedPwad(group.c_str(), 1); });
    // The import: the game file's rows listed, merged into a new target
    // and written (the questions answered as a mapper would).
    std::string imported = out + "-import.wad";
    RegisterMessageWindowClass(GetProgramInstance());
    double importAll = Best([&] {
        ClearImportSources();
        unlink(imported.c_str());
        HeadlessAnswer("PWAD file", IDOK);
        if (!OpenImportTarget(nullptr, imported.c_str(), nullptr) || !AddImportFile(nullptr, path))
            return 0;
        HeadlessAnswerWith("Target Location", [](HWND dlg) { EndDialog(dlg, 1); });
        HeadlessAnswer("Merge/Import Log", IDOK);
        int saved = SaveImport(nullptr, "", TARGET_ROW_NONE);
        CloseImportTarget();
        return saved;
    });
    std::printf("Make IWAD of %s: %.3f s; Group of it loaded as a PWAD: %.3f s; import of it into a new target: "
                "%.3f s (best of 5)\n",
                path, makeIwad, groupAll, importAll);
    unlink(imported.c_str());
    unlink(iwad.c_str());
    unlink(group.c_str());
    CloseWads('A', 1, 0);
    unlink(pwad);
    return makeIwad < 0 || groupAll < 0 || importAll < 0;
}
