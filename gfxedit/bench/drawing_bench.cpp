// bench.cpp - times the graphics editor's drawing window: TITLEPIC redrawn
// at every magnification from 1 to 32 in a 1600 x 1000 drawing window, a
// 2048 x 2048 flat redrawn at 32, and a 5,000-pixel stroke at 8; prints the
// slowest redraw, the stroke's time and the peak memory above idle.
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <vector>

#include "common/controldefaults.h"
#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/programdir.h"
#include "core/wad.h"
#include "gfxedit/gfxdoc.h"
#include "pictures/piclumps.h"
#include "platform/headless.h"
#include "platform/window.h"
#ifdef VOSK_BENCH_FLTK
#include "platform/fltk/fltk_backend.h"
#endif

// Times MagDib and PlotImageLine in a fixed drawing window, first on the TITLEPIC lump and then on
// a generated flat. main creates the window and points the drawing globals at it; after that,
// opening a picture, setting magnification and scroll, and calling Redraw is enough to draw. It
// runs headless, or on a real display when VOSK_BENCH_FLTK is defined. Memory is reported as the
// growth of the process's peak, so buffers that were freed again still count.
static long PeakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

static double Ms(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

static LRESULT Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

// One redraw as the mapper sees it: the picture built and copied, and on
// the desktop the pending messages handled so that it reaches the screen.
static void Redraw(HWND window, int m)
{
    // No real image has this rectangle, so MagDib sees a changed position and fills the margins
    // too; each redraw then costs the full amount.
    gGfxImageRect = {-1, -1, -1, -1};
    MagDib(window, m, 251);
#ifdef VOSK_BENCH_FLTK
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    UpdateWindow(window);
#endif
}

int main(int argc, char** argv)
{
    static char path[260] = "/usr/share/games/doom/freedoom2.wad";
    if (argc > 1)
        std::snprintf(path, sizeof path, "%s", argv[1]);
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
    if (OpenWad(path, "IWAD", 0) != 0)
        return 1;
    CreateFonts();
    CreateColorPensAndBrushes();
    gDisplayConfig.transparentIndex = 251;
    WNDCLASS wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "GfxBench";
    RegisterClass(&wc);
    HWND window = CreateWindow("GfxBench", "", WS_VISIBLE, 0, 0, 1600, 1000, nullptr, nullptr, nullptr, nullptr);
    gGfxDrawingWindow = window;
    // MagDib takes the client size from this global and not from the window, so it must be set
    // before the first redraw.
    GetClientRect(window, &gGfxDrawingClient);
    // Read after the window and WAD are ready, which keeps their memory out of the reported
    // growth.
    const long idle = PeakKb();

    WadEntry* title = nullptr;
    // The loop does not stop at a match, so the last TITLEPIC in the directory is used.
    for (int32_t i = 0; i < gMasterDirUsed; i++)
        if (std::strncmp(gMasterDir->entries[i].name, "TITLEPIC", 8) == 0)
            title = &gMasterDir->entries[i];
    uint8_t* bytes = title ? ReadLumpBytes(title, 0) : nullptr;
    if (!bytes || !OpenGfxImage("TITLEPIC", bytes, title->size, 3))
        return 1;
    double worst = 0;
    int worstM = 0;
    for (int m = 1; m <= 32; m++) {
        gGfxMagnification = m;
        gGfxScrollX = gGfxScrollY = 0;
        auto start = std::chrono::steady_clock::now();
        Redraw(window, m);
        double t = Ms(start);
        if (t > worst)
            worst = t, worstM = m;
    }
    std::printf("TITLEPIC redraw, 1600 x 1000, m 1-32: slowest %.2f ms (m %d)\n", worst, worstM);

    std::vector<uint8_t> flat(2048 * 2048);
    // The index rises by 7 per row of 2048 bytes and wraps at 256.
    for (size_t i = 0; i < flat.size(); i++)
        flat[i] = (uint8_t)(i * 7 / 2048);
    OpenGfxImage("BIGFLAT", flat.data(), (int32_t)flat.size(), GFX_FLAT);
    gGfxMagnification = 32;
    gGfxScrollX = gGfxScrollY = 0;
    auto start = std::chrono::steady_clock::now();
    Redraw(window, 32);
    std::printf("2048 x 2048 flat redraw at 32: %.2f ms\n", Ms(start));

    gGfxMagnification = 8;
    // Brings gGfxImageRect and the scroll to magnification 8, since the stroke places its squares
    // by them.
    MagDib(window, 8, 251);
    gDisplayConfig.drawColorIndex = 4;
    start = std::chrono::steady_clock::now();
    // The stroke covers 25 rows of 200 steps. Each call plots both its end points, (x, y) and (x +
    // 1, y).
    for (int i = 0; i < 5000; i++)
        PlotImageLine(i % 200, i / 200, i % 200 + 1, i / 200);
    std::printf("5,000-pixel stroke at 8: %.3f s\n", Ms(start) / 1000);
    std::printf("peak memory above idle: %.1f MB\n", (PeakKb() - idle) / 1024.0);
    return 0;
}
