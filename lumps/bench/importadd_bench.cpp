// importadd_bench.cpp - times the lump import dialog's "&Add" of a PWAD
// (what follows the file dialog): its lumps listed as source rows and the
// dialog's four source lists filled. Built for the headless backend and, as
// lumps_importadd_bench_fltk, for the desktop (run under Xvfb), where the
// time runs until the lists and the progress window have reached the
// screen.
//   lumps_importadd_bench PWAD
#include <chrono>
#include <ctime>
#include <cstdio>
#include <string>

#include "common/controldefaults.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/programdir.h"
#include "lumps/importdlg.h"
#include "lumps/lumphooks.h"
#include "lumps/lumpimport.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"
#ifdef VOSK_BENCH_FLTK
#include "platform/fltk/fltk_backend.h"
#endif

namespace {

std::string gChosen;  // the path as the file dialog gives it: NUL, NUL
double gSeconds = -1, gCpuSeconds = -1;
size_t gRows = 0, gListed = 0;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
// The processor time the program has taken: on a loaded machine the clock
// also counts the waits for a processor.
double CpuNow() { return (double)std::clock() / CLOCKS_PER_SEC; }

// The pending messages handled: what the user sees is on the screen.
void Settle(HWND dlg)
{
    UpdateWindow(dlg);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

// The Add timed on the open dialog, which is closed afterwards.
void TimeAdd(HWND dlg)
{
    Settle(dlg);
    const double start = Now(), cpuStart = CpuNow();
    AddChosenFiles(dlg, gChosen.c_str());
    Settle(dlg);
    gSeconds = Now() - start;
    gCpuSeconds = CpuNow() - cpuStart;
    gRows = gImportSources.size();
    gListed = (size_t)SendDlgItemMessage(dlg, 1217, LB_GETCOUNT, 0, 0);
    // Nothing added is left to ask about at Exit.
    ClearImportSources();
    PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

#ifdef VOSK_BENCH_FLTK
void TimeAddOnDialog(HWND, UINT, uintptr_t id, DWORD)
{
    KillTimer(nullptr, id);
    TimeAdd(GetActiveWindow());
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PWAD\n", argv[0]);
        return 2;
    }
    gChosen = std::string(argv[1]) + '\0' + '\0';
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
    CreateFonts();
    CreateColorPensAndBrushes();
    InstallLumpHooks();
#ifdef VOSK_BENCH_FLTK
    SetTimer(nullptr, 0, 10, TimeAddOnDialog);
#else
    HeadlessAnswerWith("Merge/Import Multiple Files", [](HWND dlg) { TimeAdd(dlg); });
#endif
    RunLumpImportDialog(nullptr);
    if (gSeconds < 0 || gRows == 0 || gListed != gRows) {
        std::fprintf(stderr, "%s: %zu rows, %zu listed\n", argv[1], gRows, gListed);
        return 1;
    }
    std::printf("Add of %s (%zu rows listed; %.3f s of processor time): %.3f s\n", argv[1], gRows, gCpuSeconds,
                gSeconds);
    return 0;
}
