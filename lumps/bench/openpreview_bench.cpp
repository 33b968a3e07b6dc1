// openpreview_bench.cpp - times the open dialog's pane: a selection change
// to a game file (its directory listed, levels one line each) and to a
// one-level PWAD (listed and its level drawn in the pane).
//   lumps_openpreview_bench FOLDER GAMEFILE-NAME PWAD-NAME
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

#include "common/controldefaults.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/programdir.h"
#include "core/coresettings.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "lumps/lumphooks.h"
#include "lumps/preview.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace {

// Selects the file's line in the dialog's list; false when not listed.
bool Select(HWND dlg, const char* name)
{
    HWND list = GetDlgItem(dlg, FILEDLG_LIST);
    int n = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        char text[260] = "";
        SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        if (std::strcmp(text, name) == 0) {
            PlatformListSelected(list, i, 0);
            return true;
        }
    }
    return false;
}

double Best(const std::function<void()>& prepare, const std::function<void()>& timed)
{
    double best = 1e9;
    for (int run = 0; run < 7; run++) {
        prepare();
        auto start = std::chrono::steady_clock::now();
        timed();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FOLDER GAMEFILE-NAME PWAD-NAME\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/')
        folder += '/';
    const char* game = argv[2];
    const char* pwad = argv[3];
    HeadlessReset();
    SetProgramDir("/tmp/");
    InitControlRecords();
    FillDoomDefaults();
    static char iwad[260];
    std::snprintf(iwad, sizeof iwad, "%s%s", folder.c_str(), game);
    if (OpenWad(iwad, "IWAD", 0) != 0)
        return 1;
    CreateFonts();
    CreateColorPensAndBrushes();
    InstallLumpHooks();
    WNDCLASS wc{};
    wc.lpfnWndProc = PreviewClassProc;
    wc.lpszClassName = "PreviewClass";
    RegisterClass(&wc);
    double listGame = -1, listAndDraw = -1;
    bool listed = true;
    HeadlessAnswerWith("Open PWAD", [&](HWND dlg) {
        HWND pane = GetDlgItem(dlg, 52);
        listGame = Best([&] { listed = listed && Select(dlg, pwad); }, [&] { listed = listed && Select(dlg, game); });
        listAndDraw = Best([&] { listed = listed && Select(dlg, game); },
                           [&] {
                               listed = listed && Select(dlg, pwad);
                               UpdateWindow(pane);
                           });
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char path[260] = "";
    OpenInputFileDialog(nullptr, "Open PWAD", path, sizeof path, 1712, folder.c_str());
    if (!listed) {
        std::fprintf(stderr, "%s or %s is not listed in %s\n", game, pwad, folder.c_str());
        return 1;
    }
    std::printf("selection of %s (listed): %.1f ms (budget 20 ms)\n", game, listGame * 1000);
    std::printf("selection of %s (listed, its level drawn): %.1f ms (budget 100 ms)\n", pwad, listAndDraw * 1000);
    CloseWads('A', 1, 0);
    return listGame < 0.020 && listAndDraw < 0.100 ? 0 : 1;
}
