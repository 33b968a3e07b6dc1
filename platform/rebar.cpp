// rebar.cpp - the docking strip: a child window along an edge of its parent
// that holds bands, each with a child window placed at the band's start;
// drawn by its own procedure (button face with an etched edge), so that
// both backends show the same strip.
#include <algorithm>

#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/wincore.h"

namespace {

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = r;
    const bool vertical = (GetWindowLong(hwnd, GWL_STYLE) & CCS_VERT) != 0;
    DrawEdge(dc, &edge, EDGE_ETCHED, vertical ? BF_RIGHT : BF_BOTTOM);
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT ReBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case RB_INSERTBAND: {
        const REBARBANDINFO* band = reinterpret_cast<const REBARBANDINFO*>(lParam);
        if (!band || band->cbSize < sizeof(REBARBANDINFO) || !(band->fMask & RBBIM_CHILD) || !IsWindow(band->hwndChild))
            return 0;
        // Bands follow each other along the strip, each at its child's size.
        const bool vertical = (GetWindowLong(hwnd, GWL_STYLE) & CCS_VERT) != 0;
        int along = 2;
        for (HWND child : w->rbBands) {
            RECT c;
            if (IsWindow(child) && GetWindowRect(child, &c))
                along += (vertical ? c.bottom - c.top : c.right - c.left) + 4;
        }
        if (GetParent(band->hwndChild) != hwnd)
            SetParent(band->hwndChild, hwnd);
        RECT c;
        GetWindowRect(band->hwndChild, &c);
        MoveWindow(band->hwndChild, vertical ? 1 : along, vertical ? along : 1, c.right - c.left, c.bottom - c.top, 1);
        w->rbBands.push_back(band->hwndChild);
        return 1;
    }
    case RB_DELETEBAND: {
        if (wParam >= w->rbBands.size())
            return 0;
        w->rbBands.erase(w->rbBands.begin() + static_cast<ptrdiff_t>(wParam));
        return 1;
    }
    case RB_GETBANDCOUNT: return static_cast<LRESULT>(w->rbBands.size());
    case WM_PAINT: Paint(hwnd); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
