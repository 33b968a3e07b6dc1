// scrollbar.cpp - the vertical scroll bar control, kept in the core and
// drawn by its own procedure, so that both backends show the same control.
#include <algorithm>

#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/wincore.h"

namespace {

// The arrow boxes are square; the thumb is as tall as they are.
int Box(const RECT& r) { return std::max<int>(1, std::min<int>(r.right - r.left, (r.bottom - r.top) / 3)); }
int TrackTop(const RECT& r) { return r.top + Box(r); }
int TrackSpan(const RECT& r) { return std::max<int>(0, r.bottom - r.top - 3 * Box(r)); }

int ThumbTop(const WindowRec* w, const RECT& r)
{
    const long long span = std::max(1, w->sbMax - w->sbMin);
    return TrackTop(r) + (int)((long long)(w->sbPos - w->sbMin) * TrackSpan(r) / span);
}

// The position whose thumb top is at y, rounded to the nearest.
int PositionAt(const WindowRec* w, const RECT& r, int y)
{
    const int span = TrackSpan(r);
    if (span <= 0)
        return w->sbPos;
    const int along = std::clamp(y - TrackTop(r), 0, span);
    const long long range = (long long)w->sbMax - w->sbMin;
    return w->sbMin + (int)((along * range * 2 + span) / (2LL * span));
}

void Arrow(HDC dc, const RECT& box, bool up)
{
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = box;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int h = std::max<int>(1, (box.right - box.left) / 4);
    for (int i = 0; i < h; i++) {
        RECT row{cx - i, up ? cy - h / 2 + i : cy + h / 2 - i, cx + i + 1, 0};
        row.bottom = row.top + 1;
        FillRect(dc, &row, GetSysColorBrush(COLOR_BTNTEXT));
    }
}

void Paint(HWND hwnd, WindowRec* w)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_SCROLLBAR));
    const int box = Box(r);
    Arrow(dc, RECT{r.left, r.top, r.right, r.top + box}, true);
    Arrow(dc, RECT{r.left, r.bottom - box, r.right, r.bottom}, false);
    if (w->enabled && w->sbMax > w->sbMin) {
        const int top = ThumbTop(w, r);
        RECT thumb{r.left, top, r.right, top + box};
        FillRect(dc, &thumb, GetSysColorBrush(w->sbGrab >= 0 ? COLOR_BTNSHADOW : COLOR_BTNFACE));
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    }
    EndPaint(hwnd, &ps);
}

void Tell(HWND hwnd, WindowRec* w, int code)
{
    SendMessage(w->parent, WM_VSCROLL, MAKEWPARAM(code, static_cast<unsigned>(w->sbPos) & 0xFFFF),
                reinterpret_cast<LPARAM>(hwnd));
}

}  // namespace

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    RECT r;
    GetClientRect(hwnd, &r);
    switch (message) {
    case WM_PAINT: Paint(hwnd, w); return 0;
    case WM_LBUTTONDOWN: {
        if (!w->enabled || w->sbMax <= w->sbMin)
            return 0;
        const int y = GET_Y_LPARAM(lParam), box = Box(r), top = ThumbTop(w, r);
        if (y < r.top + box)
            Tell(hwnd, w, SB_LINEUP);
        else if (y >= r.bottom - box)
            Tell(hwnd, w, SB_LINEDOWN);
        else if (y < top)
            Tell(hwnd, w, SB_PAGEUP);
        else if (y >= top + box)
            Tell(hwnd, w, SB_PAGEDOWN);
        else {
            w->sbGrab = y - top;
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, 0);
            return 0;
        }
        Tell(hwnd, w, SB_ENDSCROLL);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (w->sbGrab >= 0) {
            int pos = PositionAt(w, r, GET_Y_LPARAM(lParam) - w->sbGrab);
            if (pos != w->sbPos) {
                w->sbPos = pos;
                InvalidateRect(hwnd, nullptr, 0);
                Tell(hwnd, w, SB_THUMBTRACK);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (w->sbGrab >= 0) {
            w->sbGrab = -1;
            ReleaseCapture();
            InvalidateRect(hwnd, nullptr, 0);
            Tell(hwnd, w, SB_THUMBPOSITION);
            Tell(hwnd, w, SB_ENDSCROLL);
        }
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

int SetScrollRange(HWND hwnd, int bar, int min, int max, int redraw)
{
    WindowRec* w = bar == SB_CTL ? FindWindowRec(hwnd) : nullptr;
    if (!w)
        return 0;
    w->sbMin = min;
    w->sbMax = std::max(min, max);
    w->sbPos = std::clamp(w->sbPos, w->sbMin, w->sbMax);
    if (redraw)
        InvalidateRect(hwnd, nullptr, 0);
    return 1;
}

int SetScrollPos(HWND hwnd, int bar, int pos, int redraw)
{
    WindowRec* w = bar == SB_CTL ? FindWindowRec(hwnd) : nullptr;
    if (!w)
        return 0;
    int before = w->sbPos;
    // The user's drag wins over the program's position until the release.
    if (w->sbGrab < 0)
        w->sbPos = std::clamp(pos, w->sbMin, w->sbMax);
    if (redraw && before != w->sbPos)
        InvalidateRect(hwnd, nullptr, 0);
    return before;
}

int GetScrollPos(HWND hwnd, int bar)
{
    WindowRec* w = bar == SB_CTL ? FindWindowRec(hwnd) : nullptr;
    return w ? w->sbPos : 0;
}

int GetScrollRange(HWND hwnd, int bar, int* min, int* max)
{
    WindowRec* w = bar == SB_CTL ? FindWindowRec(hwnd) : nullptr;
    if (!w)
        return 0;
    if (min)
        *min = w->sbMin;
    if (max)
        *max = w->sbMax;
    return 1;
}
