// bench.cpp - times the palette editor on a game file: one step of the R
// trackbar over all 256 colours (the adjustment, the display palette and
// the grid drawn again) and "Create 32 ColorMaps" with gamma -100 %.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/appstate.h"
#include "common/controldefaults.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/programdir.h"
#include "core/wad.h"
#include "gfxedit/palstate.h"
#include "gfxedit/paleditor.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"

// Runs the palette editor headless: main opens a WAD, registers the editor's window class, opens
// the dialog and drives it with the messages and clicks a user would cause. Each sample is taken
// with Milliseconds, and Median reduces the samples to the figure that is printed and held against
// the budget. The control defaults, WAD, fonts and brushes are set up before the editor opens. The
// exit code is 0 within budget, 1 when setup fails and 2 when either median is over 50 ms.
static double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

static double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Takes the upper middle element: 120 samples give index 60, 9 give index 4. The vector must
    // hold at least one sample.
    return v[v.size() / 2];
}

int main(int argc, char** argv)
{
    static char path[260] = "/usr/share/games/doom/freedoom2.wad";
    if (argc > 1)
        std::snprintf(path, sizeof path, "%s", argv[1]);
    HeadlessReset();
    SetProgramDir("/tmp/");
    InitControlRecords();
    FillDoomDefaults();
    if (OpenWad(path, "IWAD", 0) != 0)
        return 1;
    CreateFonts();
    CreateColorPensAndBrushes();
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = EditPalClassProc;
    wc.lpszClassName = "EditPalClass";
    RegisterClass(&wc);
    OpenPaletteEditor(nullptr);
    if (!gPaletteEditDialog)
        return 1;
    HWND dlg = gPaletteEditDialog;
    HeadlessClickControl(dlg, 1066);  // all colours
    HWND bar = GetDlgItem(dlg, 655);
    std::vector<double> steps;
    for (int pos = -60; pos < 60; ++pos) {
        auto start = std::chrono::steady_clock::now();
        SendMessage(bar, TBM_SETPOS, 1, pos);
        // The position travels as 16 bits in the high word, so -60 is sent as 0xFFC4.
        SendMessage(dlg, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, (unsigned)pos & 0xFFFF), (LPARAM)bar);
        // Forces the pending grid repaint inside the timed span.
        UpdateWindow(gPaletteGrid);
        steps.push_back(Milliseconds(start));
    }
    // Copied before the first Create, so that the comparison below has the earlier maps to set
    // against the new ones.
    const std::vector<uint8_t> shipped = gColormapData;
    std::vector<double> creates;
    for (int run = 0; run < 9; ++run) {
        HeadlessSetEditText(dlg, 1256, "-100");
        auto start = std::chrono::steady_clock::now();
        HeadlessClickControl(dlg, 1033);
        creates.push_back(Milliseconds(start));
    }
    const double step = Median(steps), create = Median(creates);
    int agree = 0, map18 = 0;
    for (int i = 0; i < 32 * 256; ++i)
        if (gColormapData[i] == shipped[i]) {
            ++agree;
            // Map 18 is entries 4608 to 4863.
            map18 += i / 256 == 18;
        }
    std::printf("maps 0-31 made with gamma -100 %% agree with the file's in %d of 8192 entries (map 18: %d)\n", agree,
                map18);
    std::printf("trackbar step over 256 colours: %.2f ms (median of %zu, budget 50 ms)\n", step, steps.size());
    std::printf("Create 32 ColorMaps, gamma -100 %%: %.2f ms (median of %zu, budget 50 ms)\n", create, creates.size());
    HeadlessClickControl(dlg, IDCANCEL);
    return step <= 50 && create <= 50 ? 0 : 2;
}
