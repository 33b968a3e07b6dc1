// openpreview_bench.cpp - times the open dialog's pane: a selection change
// to a game file (its directory listed, levels one line each), to a
// one-level PWAD (listed and its level drawn in the pane) and, when given,
// to a PWAD of many lumps (listed). Built for the headless backend and, as
// lumps_openpreview_bench_fltk, for the desktop (run under Xvfb), where
// each selection includes showing the list on the screen.
//   lumps_openpreview_bench FOLDER GAMEFILE-NAME PWAD-NAME [BIG-PWAD-NAME]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

#include "common/controldefaults.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/openpreview.h"
#include "common/programdir.h"
#include "core/coresettings.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "lumps/lumphooks.h"
#include "lumps/openhook.h"
#include "lumps/preview.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/window.h"
#ifdef VOSK_BENCH_FLTK
#include "platform/fltk/fltk_backend.h"
#endif

namespace {

// The command the bench posts to the open dialog once it is shown.
constexpr int kRunBench = 0x7F00;

const char* gGame = nullptr;
const char* gPwad = nullptr;
const char* gBig = nullptr;
double gListGame = -1, gListAndDraw = -1, gListBig = -1;
bool gListed = true;

// What the program does before the user sees the result: the pending
// messages handled (on the desktop the list and the pane reach the screen).
void Settle(HWND pane)
{
    UpdateWindow(pane);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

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

void TimeSelections(HWND dlg)
{
    HWND pane = GetDlgItem(dlg, 52);
    auto choose = [&](const char* name) {
        gListed = gListed && Select(dlg, name);
        Settle(pane);
    };
    gListGame = Best([&] { choose(gPwad); }, [&] { choose(gGame); });
    gListAndDraw = Best([&] { choose(gGame); }, [&] { choose(gPwad); });
    if (gBig)
        gListBig = Best([&] { choose(gPwad); }, [&] { choose(gBig); });
}

// The pane's own hook, with the timing run once the dialog is shown.
intptr_t BenchHook(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kRunBench) {
        TimeSelections(dlg);
        PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 1;
    }
    intptr_t result = CommonDialogOpenDlgProc(dlg, message, wParam, lParam);
    if (message == WM_INITDIALOG)
        PostMessage(dlg, WM_COMMAND, kRunBench, 0);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FOLDER GAMEFILE-NAME PWAD-NAME [BIG-PWAD-NAME]\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/')
        folder += '/';
    gGame = argv[2];
    gPwad = argv[3];
    gBig = argc > 4 ? argv[4] : nullptr;
#ifdef VOSK_BENCH_FLTK
    if (!FltkOpenDisplay())
        return 1;
    SetPlatformBackend(FltkBackend());
#else
    HeadlessReset();
#endif
    SetProgramDir("/tmp/");
    InitControlRecords();
    FillDoomDefaults();
    static char iwad[260];
    std::snprintf(iwad, sizeof iwad, "%s%s", folder.c_str(), gGame);
    if (OpenWad(iwad, "IWAD", 0) != 0)
        return 1;
    CreateFonts();
    CreateColorPensAndBrushes();
    InstallLumpHooks();
    gOpenPreview.hookProc = BenchHook;
    WNDCLASS wc{};
    wc.lpfnWndProc = PreviewClassProc;
    wc.lpszClassName = "PreviewClass";
    RegisterClass(&wc);
#ifndef VOSK_BENCH_FLTK
    // The headless dialog runs its messages once the script has answered.
    HeadlessAnswerWith("Open PWAD", [](HWND) {});
#endif
    char path[260] = "";
    OpenInputFileDialog(nullptr, "Open PWAD", path, sizeof path, 1712, folder.c_str());
    if (!gListed || gListGame < 0) {
        std::fprintf(stderr, "%s, %s or %s is not listed in %s\n", gGame, gPwad, gBig ? gBig : "", folder.c_str());
        return 1;
    }
    std::printf("selection of %s (listed): %.1f ms (budget 20 ms)\n", gGame, gListGame * 1000);
    std::printf("selection of %s (listed, its level drawn): %.1f ms (budget 100 ms)\n", gPwad, gListAndDraw * 1000);
    if (gBig)
        std::printf("selection of %s (listed): %.1f ms (budget 1000 ms)\n", gBig, gListBig * 1000);
    CloseWads('A', 1, 0);
    return gListGame < 0.020 && gListAndDraw < 0.100 && (!gBig || gListBig < 1.0) ? 0 : 1;
}
