// trackbar.cpp - the horizontal trackbar (a slider), kept in the core and
// drawn by its own procedure, so that both backends show the same control.
#include <algorithm>

#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/wincore.h"

namespace {

// Maps a position between tbMin and tbMax to a pixel along the channel and back, paints the
// control from it, and turns drags and arrow keys into WM_HSCROLL messages for the parent. The
// state lives in the window's record, so painting and input share one tbPos. User input goes
// through MoveTo, which clamps, repaints on a change and reports; TBM_SETPOS and TBM_SETRANGE move
// the thumb without telling the parent.
constexpr int kThumbHalf = 5;  // the thumb is 11 pixels wide

// The channel runs between the thumb's half widths at each end.
int ChannelLeft() { return kThumbHalf + 1; }
// At least one pixel right of ChannelLeft, so that PositionAt has a width to divide by even in a
// tiny window. A client width of 100 gives a channel from 6 to 94.
int ChannelRight(const RECT& r) { return std::max<int>(ChannelLeft() + 1, r.right - kThumbHalf - 1); }

int ThumbX(const WindowRec* w, const RECT& r)
{
    // With tbMin equal to tbMax the span would be zero; 1 avoids the division and leaves the thumb
    // at the left end.
    const int span = std::max(1, w->tbMax - w->tbMin);
    return ChannelLeft() + (int)((long long)(w->tbPos - w->tbMin) * (ChannelRight(r) - ChannelLeft()) / span);
}

int PositionAt(const WindowRec* w, const RECT& r, int x)
{
    const int width = ChannelRight(r) - ChannelLeft();
    const int along = std::clamp(x - ChannelLeft(), 0, width);
    // With a width of 88, a range of 0 to 100 and 44 pixels along, this is (8800 + 88) / 176, so
    // 50.
    const long long span = w->tbMax - w->tbMin;
    // Rounded to the nearest position.
    return w->tbMin + (int)((along * span * 2 + width) / (2LL * width));
}

void Paint(HWND hwnd, WindowRec* w)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    const int mid = (r.top + r.bottom) / 2;
    RECT channel{ChannelLeft(), mid - 2, ChannelRight(r), mid + 2};
    DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
    const int x = ThumbX(w, r);
    RECT thumb{x - kThumbHalf, r.top + 2, x + kThumbHalf + 1, r.bottom - 2};
    FillRect(dc, &thumb, GetSysColorBrush(w->tbDragging ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    EndPaint(hwnd, &ps);
}

void Tell(HWND hwnd, WindowRec* w, int code)
{
    SendMessage(w->parent, WM_HSCROLL, MAKEWPARAM(code, static_cast<unsigned>(w->tbPos) & 0xFFFF),
                reinterpret_cast<LPARAM>(hwnd));
}

void MoveTo(HWND hwnd, WindowRec* w, int pos, int code)
{
    pos = std::clamp(pos, w->tbMin, w->tbMax);
    if (pos != w->tbPos) {
        w->tbPos = pos;
        InvalidateRect(hwnd, nullptr, 0);
    }
    // Sent even when the position did not change, so the parent hears of each drag message.
    Tell(hwnd, w, code);
}

}  // namespace

LRESULT TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    RECT r;
    GetClientRect(hwnd, &r);
    switch (message) {
    case TBM_SETRANGE:
        // Both ends arrive as signed 16-bit halves. An upper end below the lower one is raised to
        // it, since std::clamp needs ordered bounds.
        w->tbMin = static_cast<int16_t>(LOWORD(lParam));
        w->tbMax = std::max<int>(w->tbMin, static_cast<int16_t>(HIWORD(lParam)));
        w->tbPos = std::clamp(w->tbPos, w->tbMin, w->tbMax);
        if (wParam)
            InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case TBM_SETPOS:
        w->tbPos = std::clamp(static_cast<int>(lParam), w->tbMin, w->tbMax);
        if (wParam)
            InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case TBM_GETPOS: return w->tbPos;
    case TBM_GETRANGEMIN: return w->tbMin;
    case TBM_GETRANGEMAX: return w->tbMax;
    case WM_PAINT: Paint(hwnd, w); return 0;
    case WM_LBUTTONDOWN:
        if (!w->enabled)
            return 0;
        SetFocus(hwnd);
        SetCapture(hwnd);
        w->tbDragging = true;
        MoveTo(hwnd, w, PositionAt(w, r, GET_X_LPARAM(lParam)), TB_THUMBTRACK);
        return 0;
    case WM_MOUSEMOVE:
        if (w->tbDragging)
            MoveTo(hwnd, w, PositionAt(w, r, GET_X_LPARAM(lParam)), TB_THUMBTRACK);
        return 0;
    case WM_LBUTTONUP:
        if (w->tbDragging) {
            // Cleared before the repaint and TB_ENDTRACK, so the thumb is drawn released.
            w->tbDragging = false;
            ReleaseCapture();
            InvalidateRect(hwnd, nullptr, 0);
            Tell(hwnd, w, TB_ENDTRACK);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_RIGHT) {
            MoveTo(hwnd, w, w->tbPos + (wParam == VK_LEFT ? -1 : 1), wParam == VK_LEFT ? TB_LINEUP : TB_LINEDOWN);
            Tell(hwnd, w, TB_ENDTRACK);
        }
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
