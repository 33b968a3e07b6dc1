// scrollbar.cpp - the scroll bar control of scrollbar.h.
#include "platform/scrollbar.h"

#include <algorithm>
#include <unordered_map>

#include "platform/gdi.h"
#include "platform/wincore.h"

namespace {

// Keeps one record per scroll bar window, keyed by its handle, and uses it to draw the bar and to
// turn mouse input into scroll codes for the parent. Painting, hit testing and dragging share one
// layout calculation, so what is drawn and what is clicked agree. Mouse input changes only the
// drag state; range, page and position change through SetScrollInfo, which the parent calls in
// answer to a message.
struct BarState {
    int min = 0, max = 0, page = 0, pos = 0;
    int track = 0;     // the dragged thumb's position
    int dragging = 0;  // 1 while the thumb is held
    int grab = 0;      // pointer offset into the thumb when it was taken
    int pressed = 0;   // 1 while a button is down on the bar
};
std::unordered_map<HWND, BarState> gBars;

bool Vertical(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

// The last page ends at max, so 0 to 99 with page 25 gives 75. The result is never below min,
// which SetScrollInfo's clamp needs when a new range is smaller than the kept page.
int LargestPos(const BarState& s) { return std::max(s.min, s.page > 0 ? s.max - s.page + 1 : s.max); }

// Along the bar: the arrows' length, the trough's start and length, the
// thumb's start and length (pixels from the bar's start).
struct Layout {
    int length, arrow, trough0, trough, thumb0, thumb;
};

// Example: a bar 200 long and 16 thick has 16 pixel arrows and a 168 pixel trough. With range 0 to
// 99 and page 25 the thumb is 168 * 25 / 100 = 42 long, and at position 25 it starts at 16 + 126 *
// 25 / 75 = 58.
Layout LayoutOf(HWND hwnd, const BarState& s, int pos)
{
    RECT r;
    GetClientRect(hwnd, &r);
    const bool v = Vertical(hwnd);
    Layout l{};
    l.length = v ? r.bottom : r.right;
    const int thickness = v ? r.right : r.bottom;
    l.arrow = std::min(thickness, l.length / 2);
    l.trough0 = l.arrow;
    l.trough = std::max(0, l.length - 2 * l.arrow);
    const int span = s.max - s.min + 1;
    l.thumb = s.page > 0 && span > 0 ? (int)((long long)l.trough * s.page / span) : thickness;
    // The thumb stays at least 8 pixels long, but that bound shrinks with the trough, since clamp
    // needs its lower bound no larger than its upper one.
    l.thumb = std::clamp(l.thumb, std::min(8, l.trough), l.trough);
    const int travel = LargestPos(s) - s.min;
    l.thumb0 = l.trough0 + (travel > 0 ? (int)((long long)(l.trough - l.thumb) * (pos - s.min) / travel) : 0);
    return l;
}

void Paint(HWND hwnd, const BarState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    const bool v = Vertical(hwnd);
    FillRect(dc, &r, GetSysColorBrush(COLOR_SCROLLBAR));
    const Layout l = LayoutOf(hwnd, s, s.dragging ? s.track : s.pos);
    auto along = [&](int from, int length) {
        return v ? RECT{r.left, from, r.right, from + length} : RECT{from, r.top, from + length, r.bottom};
    };
    const bool enabled = IsWindowEnabled(hwnd) && LargestPos(s) > s.min;
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    HPEN arrowPen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ oldPen = SelectObject(dc, arrowPen);
    for (int end = 0; end < 2; end++) {
        RECT a = along(end ? l.length - l.arrow : 0, l.arrow);
        FillRect(dc, &a, face);
        DrawEdge(dc, &a, EDGE_RAISED, BF_RECT);
        // A small triangle of lines pointing away from the trough.
        const int cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
        for (int i = 0; i < 4; i++) {
            const int tip = end ? 2 - i : i - 2;  // the point toward the bar's end
            if (v) {
                MoveToEx(dc, cx - i, cy + tip, nullptr);
                LineTo(dc, cx + i + 1, cy + tip);
            } else {
                MoveToEx(dc, cx + tip, cy - i, nullptr);
                LineTo(dc, cx + tip, cy + i + 1);
            }
        }
    }
    SelectObject(dc, oldPen);
    DeleteObject(arrowPen);
    if (enabled && l.trough > 0) {
        RECT t = along(l.thumb0, l.thumb);
        FillRect(dc, &t, face);
        DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
    }
    EndPaint(hwnd, &ps);
}

// Only the low 16 bits of pos fit in the message, so 70000 arrives as 4464; during a drag the
// parent can read the full value from nTrackPos.
void Tell(HWND hwnd, int code, int pos)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessage(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
                    MAKEWPARAM(code, static_cast<unsigned>(pos) & 0xFFFF), reinterpret_cast<LPARAM>(hwnd));
}

// The position whose thumb starts at pixel start along the bar.
int PositionAt(HWND hwnd, const BarState& s, int start)
{
    const Layout l = LayoutOf(hwnd, s, s.min);
    const int room = l.trough - l.thumb;
    const int travel = LargestPos(s) - s.min;
    if (room <= 0 || travel <= 0)
        return s.min;
    const int along = std::clamp(start - l.trough0, 0, room);
    // Rounds to the nearest position because LayoutOf rounds down. In the example there, position
    // 1 is drawn 1 pixel into the trough; 1 * 75 / 126 would give back 0, while (150 + 126) / 252
    // gives 1.
    return s.min + (int)(((long long)along * travel * 2 + room) / (2LL * room));
}

}  // namespace

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A new record is all zeros, so a bar cannot scroll until it gets a range. The reference stays
    // valid when the parent sets up other bars from inside Tell, because unordered_map does not
    // move its elements.
    BarState& s = gBars[hwnd];
    const int at = Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
    switch (message) {
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_LBUTTONDOWN: {
        if (!IsWindowEnabled(hwnd) || LargestPos(s) <= s.min)
            return 0;
        SetCapture(hwnd);
        s.pressed = 1;
        const Layout l = LayoutOf(hwnd, s, s.pos);
        if (at < l.arrow) {
            Tell(hwnd, SB_LINEUP, 0);
        } else if (at >= l.length - l.arrow) {
            Tell(hwnd, SB_LINEDOWN, 0);
        } else if (at < l.thumb0) {
            Tell(hwnd, SB_PAGEUP, 0);
        } else if (at >= l.thumb0 + l.thumb) {
            Tell(hwnd, SB_PAGEDOWN, 0);
        } else {
            s.dragging = 1;
            // Keeps the thumb from jumping to the pointer: a press at 70 on a thumb starting at 58
            // stores 12, so a move to 80 asks PositionAt about 68.
            s.grab = at - l.thumb0;
            s.track = s.pos;
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.dragging) {
            const int track = PositionAt(hwnd, s, at - s.grab);
            if (track != s.track) {
                // Stored before Tell so that a parent calling GetScrollInfo from its handler gets
                // the new nTrackPos.
                s.track = track;
                InvalidateRect(hwnd, nullptr, 0);
                Tell(hwnd, SB_THUMBTRACK, track);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        // A release whose press was not accepted, as on a disabled bar, sends no SB_ENDSCROLL.
        if (!s.pressed)
            return 0;
        s.pressed = 0;
        ReleaseCapture();
        if (s.dragging) {
            s.dragging = 0;
            InvalidateRect(hwnd, nullptr, 0);
            Tell(hwnd, SB_THUMBPOSITION, s.track);
        }
        Tell(hwnd, SB_ENDSCROLL, 0);
        return 0;
    case WM_DESTROY: gBars.erase(hwnd); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, int redraw)
{
    if (bar != SB_CTL || !info || !IsWindow(hwnd))
        return 0;
    BarState& s = gBars[hwnd];
    if (info->fMask & SIF_RANGE) {
        s.min = info->nMin;
        s.max = std::max(info->nMin, info->nMax);
    }
    // Comes after the range because the new span limits it: page 20 on 0 to 9 is kept as 10, which
    // leaves nowhere to scroll.
    if (info->fMask & SIF_PAGE)
        s.page = (int)std::min<UINT>(info->nPage, (UINT)(s.max - s.min + 1));
    if (info->fMask & SIF_POS)
        s.pos = info->nPos;
    // Done whatever the mask says, since a new range or page alone can put the old position out of
    // bounds.
    s.pos = std::clamp(s.pos, s.min, LargestPos(s));
    if (redraw)
        InvalidateRect(hwnd, nullptr, 0);
    return s.pos;
}

int GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    if (bar != SB_CTL || !info || !IsWindow(hwnd))
        return 0;
    const BarState& s = gBars[hwnd];
    if (info->fMask & SIF_RANGE)
        info->nMin = s.min, info->nMax = s.max;
    if (info->fMask & SIF_PAGE)
        info->nPage = (UINT)s.page;
    if (info->fMask & SIF_POS)
        info->nPos = s.pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = s.dragging ? s.track : s.pos;
    return 1;
}

int SetScrollPos(HWND hwnd, int bar, int pos, int redraw)
{
    const int before = GetScrollPos(hwnd, bar);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return before;
}

int GetScrollPos(HWND hwnd, int bar)
{
    SCROLLINFO si;
    si.fMask = SIF_POS;
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

int SetScrollRange(HWND hwnd, int bar, int min, int max, int redraw)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = min;
    si.nMax = max;
    return SetScrollInfo(hwnd, bar, &si, redraw) >= 0;
}

int GetScrollRange(HWND hwnd, int bar, int* min, int* max)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    // On failure *min and *max keep their values.
    if (!GetScrollInfo(hwnd, bar, &si))
        return 0;
    *min = si.nMin;
    *max = si.nMax;
    return 1;
}
