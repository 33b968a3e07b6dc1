// progressbar.cpp - the progress bar control kept in the core: its range
// and position, which the desktop backend shows as a bar.
#include <algorithm>

#include "platform/wincore.h"

LRESULT ProgressBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case PBM_SETRANGE: {
        // The classic message: two 16-bit halves, so a total above 65535
        // arrives cut (callers with larger totals use PBM_SETRANGE32).
        LRESULT old = MAKELPARAM(w->pbMin, w->pbMax);
        w->pbMin = LOWORD(lParam);
        w->pbMax = HIWORD(lParam);
        ControlChanged(hwnd);
        return old;
    }
    case PBM_SETRANGE32: {
        LRESULT old = MAKELPARAM(w->pbMin, w->pbMax);
        w->pbMin = static_cast<int>(wParam);
        w->pbMax = static_cast<int>(lParam);
        ControlChanged(hwnd);
        return old;
    }
    case PBM_SETPOS:
    case PBM_DELTAPOS: {
        int old = w->pbPos;
        int pos = message == PBM_SETPOS ? static_cast<int>(wParam) : old + static_cast<int>(wParam);
        w->pbPos = std::clamp(pos, std::min(w->pbMin, w->pbMax), std::max(w->pbMin, w->pbMax));
        ControlChanged(hwnd);
        return old;
    }
    case PBM_GETRANGE: return wParam ? w->pbMin : w->pbMax;
    case PBM_GETPOS: return w->pbPos;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

int GetProgressBarState(HWND hwnd, int* low, int* high, int* pos)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || w->cls->kind != WINDOW_KIND_PROGRESS)
        return 0;
    if (low)
        *low = w->pbMin;
    if (high)
        *high = w->pbMax;
    if (pos)
        *pos = w->pbPos;
    return 1;
}
