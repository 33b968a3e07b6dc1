// utils_window.cpp - window placement, control text, the stopwatch and the
// event sounds.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "common/controlsettings.h"
#include "common/appstate.h"
#include "common/dialoghooks.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/msgwindow.h"
#include "common/utils.h"
#include "common/utils_window.h"

// --- window placement ---

static void ScreenSize(int* w, int* h)
{
    *w = GetSystemMetrics(SM_CXSCREEN);
    *h = GetSystemMetrics(SM_CYSCREEN);
}

// Limits the window to the screen, not to the main window as the dialog functions below do, and
// keeps its size. The right and bottom edges are handled before the left and top ones, so a window
// larger than the screen ends at 0 with its top left corner visible.
int CenterWindowOnOwner(HWND window, HWND owner)
{
    RECT wr;
    GetWindowRect(window, &wr);
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    int sw, sh;
    ScreenSize(&sw, &sh);
    RECT o{0, 0, sw, sh};
    if (owner)
        GetWindowRect(owner, &o);
    int x = o.left + (o.right - o.left - w) / 2;
    int y = o.top + (o.bottom - o.top - h) / 2;
    if (x + w > sw)
        x = sw - w;
    if (y + h > sh)
        y = sh - h;
    if (x < 1)
        x = 0;
    if (y < 1)
        y = 0;
    return MoveWindow(window, x, y, w, h, 1);
}

// The left and top rules come last and win when the window is too large, which may then reach past
// the right or bottom edge. The 4 pixel inset applies only when a rule moves the window: an x
// equal to r.left stays.
void KeepInsideRect(const RECT& r, int* x, int* y, int w, int h)
{
    if (*x + w > r.right)
        *x = r.right - w;
    if (*y + h > r.bottom)
        *y = r.bottom - h;
    if (*x < r.left)
        *x = r.left + 4;
    if (*y < r.top)
        *y = r.top + 4;
}

// Size as the placement rules take it: one pixel more than the rectangle.
static void WindowSizePlusOne(HWND window, int* w, int* h)
{
    RECT r;
    GetWindowRect(window, &r);
    *w = r.right - r.left + 1;
    *h = r.bottom - r.top + 1;
}

void CenterWindowWithOffset(HWND window, int dx, int dy)
{
    int w, h, sw, sh;
    WindowSizePlusOne(window, &w, &h);
    ScreenSize(&sw, &sh);
    // Both halves are cut to whole numbers separately: a 200 pixel window counts as 201, so on a
    // 1000 pixel screen x is 500 - 100 = 400. A positive dy moves the window down.
    int x = sw / 2 - w / 2 + dx, y = sh / 2 - h / 2 + dy;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    // Runs after the screen limits, so the main window's rectangle has the last word; it must hold
    // current screen coordinates.
    KeepInsideRect(gMainWindowRect, &x, &y, w, h);
    // The size passed on includes the extra pixel, so a 200 x 100 window comes out as 201 x 101.
    MoveWindow(window, x, y, w, h, 0);
}

// Gives the same place as CenterWindowWithOffset with dx 0 and dy -raise, so a change to the rules
// of one belongs in the other too.
void CenterDialog(HWND window, int raise)
{
    int w, h, sw, sh;
    WindowSizePlusOne(window, &w, &h);
    ScreenSize(&sw, &sh);
    int x = sw / 2 - w / 2, y = sh / 2 - h / 2 - raise;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    KeepInsideRect(gMainWindowRect, &x, &y, w, h);
    MoveWindow(window, x, y, w, h, 0);
}

// Has no screen limits of its own; only the main window's rectangle holds the dialog back when the
// cursor is near an edge.
int CenterDialogOnCursor(HWND window)
{
    int w, h;
    WindowSizePlusOne(window, &w, &h);
    POINT p;
    GetCursorPos(&p);
    int x = p.x - w / 2, y = p.y - h / 2;
    KeepInsideRect(gMainWindowRect, &x, &y, w, h);
    return MoveWindow(window, x, y, w, h, 0);
}

void CenterCursorOnWindow(HWND window, int dx, int dy)
{
    RECT r;
    GetWindowRect(window, &r);
    SetCursorPos((r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2 + dy);
}

// --- control text ---

void GetWindowTextTrimmed(HWND window, char* buf, int n)
{
    GetWindowText(window, buf, n);
    TrimAndZeroFill(buf, n);
}

int GetDlgItemTextTrimmed(HWND dlg, int id, char* buf, int n)
{
    GetDlgItemText(dlg, id, buf, n);
    return TrimAndZeroFill(buf, n);
}

int GetListBoxText(HWND listBox, int index, char* buf, int n)
{
    // LB_GETTEXT carries no buffer size: n governs only this clearing, and buf must have room for
    // the longest entry and its NUL.
    memset(buf, 0, (size_t)n);
    return (int)SendMessage(listBox, LB_GETTEXT, (WPARAM)index, (LPARAM)buf);
}

int16_t GetDlgItemRelativeInt(HWND dlg, int id, int32_t* value)
{
    // Sixteen bytes hold the 15 characters that ParseRelativeInt looks at. As there, *value keeps
    // its old content when the field has no number, so callers can preset it.
    char text[16] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return ParseRelativeInt(text, value);
}

// --- stopwatch ---

static uint32_t gStopwatchStart, gStopwatchReading;

// One start time serves all callers, so a new start also resets a measurement someone else has
// running. Mode 2 leaves the start alone and can be read repeatedly.
uint32_t RunStopwatch(int mode)
{
    if (mode == 1) {
        gStopwatchStart = GetTickCount();
        return 0;
    }
    if (mode == 2) {
        gStopwatchReading = GetTickCount();
        // The unsigned difference stays right when the tick count wraps: a start of 0xFFFFFFF0 and
        // a reading of 0x10 give 32.
        return gStopwatchReading - gStopwatchStart;
    }
    return 0;
}

// --- sounds ---

const ResourceData* gWaveSounds[13];
// Result of the latest PlayWaveSound call, 0 also when the slot was empty or out of range.
int gLastSoundResult;

// Plays built-in sound n from memory (it stops a running one).
// Returns 1 when it plays; a sound output that fails is noted (the hook).
static int PlayWaveSound(int n)
{
    // The table has 13 slots so that sounds 1 to 12 index it directly; slot 0 is not played.
    if (n < 1 || n > 12 || !gWaveSounds[n]) {
        gLastSoundResult = 0;
        return 0;
    }
    // SND_ASYNC returns while the sound still plays, so the bytes must stay in memory until it
    // ends. SND_NODEFAULT leaves the fallback to the callers, which beep on a 0.
    gLastSoundResult = PlaySound(gWaveSounds[n]->bytes, gWaveSounds[n]->size, SND_ASYNC | SND_MEMORY | SND_NODEFAULT);
    // An empty slot has returned above, so the hook hears only of failures for which the sound
    // output gives an error text.
    if (!gLastSoundResult && SoundOutputError()[0] && gDialogHooks.soundOutputFailed)
        gDialogHooks.soundOutputFailed();
    return gLastSoundResult;
}

static void PlayGatedSound(int enabled, int16_t n)
{
    if (!enabled)
        return;
    // Without wave sounds the number does not matter, so even sound 0 beeps here; it is silent
    // only below.
    if (!gEditorSettings.waveSounds) {
        MessageBeep((UINT)-1);
        return;
    }
    if (n > 0 && !PlayWaveSound(n))
        MessageBeep((UINT)-1);
}

// Only the value 1 switches these on, whereas any nonzero soundErrors will do for message and
// error sounds.
void PlayEventSound(int16_t n) { PlayGatedSound(gEditorSettings.soundSelect == 1, n); }

void PlayMessageSound(int16_t n) { PlayGatedSound(gEditorSettings.soundErrors != 0, n); }

void PlayErrorSound()
{
    if (!gEditorSettings.soundErrors)
        return;
    // Sound 6 is tried only with wave sounds on; with them off, or when it does not play, the beep
    // follows, so an enabled error sound falls back to it.
    if (!gEditorSettings.waveSounds || !PlayWaveSound(6))
        MessageBeep(MB_OK);
}

// --- debugging ---

static int gTraceNumber;
// Widest trace so far, shared by all windows and positions.
static int gTraceWidth;

void DrawDebugTrace(HWND window, int x, int y, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The number goes up before the window is looked for, so a trace that finds no window leaves a
    // gap in the numbers shown.
    std::string text = std::to_string(++gTraceNumber) + " " + FormatTextV(format, args);
    va_end(args);
    HWND target = window ? window : gMainWindow;
    if (!target)
        return;
    HDC dc = GetDC(target);
    // The font must be selected before the text is measured, or the box would be sized for another
    // one. The old font goes back before the DC is released.
    HGDIOBJ oldFont = SelectObject(dc, MessageWindowFont());
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), (int)text.size(), &size);
    // The box takes the widest width so far, so a short trace drawn where a longer one stood
    // covers all of it.
    gTraceWidth = std::max(gTraceWidth, (int)size.cx);
    RECT box{x, y, x + gTraceWidth, y + size.cy};
    // Adds a one pixel border on each side: a text at x = 1 gets a box starting at 0.
    InflateRect(&box, 1, 1);
    FillRect(dc, &box, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, x, y, text.c_str(), (int)text.size());
    SelectObject(dc, oldFont);
    ReleaseDC(target, dc);
}
