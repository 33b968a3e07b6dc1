// export_bench.cpp - times "&AUTO conversion" of every lump the export
// dialog lists for a game file (default filters) into one folder: pictures
// and flats as BMP, sounds as WAV, music as MIDI, the rest raw. Built for
// the headless backend (the batch alone) and, as lumps_exportbench_fltk,
// for the desktop (run under Xvfb): there the export dialog is open, "Select
// ALL" is clicked and the batch runs with the dialog as its owner, its
// progress window and status line on the screen, until the final state is
// drawn.
//   lumps_exportbench GAME.WAD FOLDER
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/controldefaults.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/programdir.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "lumps/lumpexportdlg.h"
#include "lumps/lumphooks.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"
#ifdef VOSK_BENCH_FLTK
#include "platform/fltk/fltk_backend.h"
#endif

namespace {

std::string gFolder;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

#ifdef VOSK_BENCH_FLTK
double gSeconds = -1;
size_t gCount = 0;
// The export dialog's "Select ALL" button.
constexpr int kSelectAll = 107;

// The pending messages handled: what the user sees is on the screen.
void Settle(HWND dlg)
{
    UpdateWindow(dlg);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

// A lump name that cannot be a file name is refused with a box; the bench
// answers it at once, as a user pressing Enter would.
void AnswerRefusals(HWND dlg)
{
    if (GetWindowTextString(dlg).find("Not Valid Name") != std::string::npos)
        EndDialog(dlg, 1);
}

// Runs once the dialog is up: the click on "Select ALL" and the batch, then
// the dialog closed.
void RunBatchOnDialog(HWND, UINT, uintptr_t id, DWORD)
{
    KillTimer(nullptr, id);
    HWND dlg = GetActiveWindow();
    Settle(dlg);
    const double start = Now();
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(kSelectAll, BN_CLICKED), (LPARAM)GetDlgItem(dlg, kSelectAll));
    ExportBatchToFolder(dlg, EXPORT_AUTO, gFolder);
    Settle(dlg);
    gSeconds = Now() - start;
    gCount = gExportSelection.size();
    PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    static char path[260] = "/usr/share/games/doom/freedoom2.wad";
    if (argc < 3)
        return 2;
    std::snprintf(path, sizeof path, "%s", argv[1]);
    gFolder = std::string(argv[2]) + "/";
#ifdef VOSK_BENCH_FLTK
    if (!FltkOpenDisplay())
        return 1;
    static PlatformBackend desktop = *FltkBackend();
    desktop.question = AnswerRefusals;
    SetPlatformBackend(&desktop);
#else
    HeadlessReset();
#endif
    SetProgramDir("/tmp/");
    InitControlRecords();
    FillDoomDefaults();
    if (OpenWad(path, "IWAD", 0) != 0)
        return 1;
    WadEntry* playpal = FindLump(gMasterDir, "PLAYPAL", 0);
    FILE* in = fopen(path, "rb");
    if (!playpal || !in || fseek(in, playpal->offset, SEEK_SET) != 0 || fread(gGamePalette, 1, 768, in) != 768)
        return 1;
    fclose(in);
    std::memcpy(gWorkPalette, gGamePalette, 768);
    CreateFonts();
    CreateColorPensAndBrushes();
#ifdef VOSK_BENCH_FLTK
    InstallLumpHooks();
    SetTimer(nullptr, 0, 10, RunBatchOnDialog);
    char name[9] = "";
    ShowLumpExport(nullptr, name, 0);
    if (gSeconds < 0)
        return 1;
    std::printf("AUTO conversion of %zu lumps of %s on the desktop (Select ALL, the batch, drawn): %.3f s\n", gCount,
                path, gSeconds);
    CloseWads('A', 1, 0);
    return 0;
#else
    FillExportLumpList(nullptr, 0, 0, 1);
    gExportSelection = gExportList;
    for (int i = 0; i < 16; i++)
        HeadlessAnswer("Not Valid Name", 1);
    const double start = Now();
    ExportBatchToFolder(nullptr, EXPORT_AUTO, gFolder);
    const double seconds = Now() - start;
    if (getenv("BENCH_LOG"))
        std::printf("unused answers %d\n", HeadlessUnusedAnswers());
    std::printf("AUTO conversion of %zu lumps of %s: %.3f s\n", gExportSelection.size(), path, seconds);
    for (const HeadlessLogEntry& e : HeadlessLog())
        if (getenv("BENCH_LOG"))
            std::printf("%s: %s\n", e.kind.c_str(), e.caption.c_str());
    for (const std::string& failure : HeadlessFailures())
        std::printf("%s\n", failure.c_str());
    CloseWads('A', 1, 0);
    return HeadlessFailures().empty() ? 0 : 1;
#endif
}
