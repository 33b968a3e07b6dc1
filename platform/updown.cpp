// updown.cpp - the up-down control (two arrow buttons beside a number
// field), kept in the core and drawn by its own procedure, so that both
// backends show the same control. A click on the upper half raises the
// position by one, on the lower half lowers it, within the range; the
// parent hears of it as WM_VSCROLL (SB_THUMBPOSITION, position) and then
// SB_ENDSCROLL, with the control in lParam.
#include <algorithm>

#include "platform/gdi.h"
#include "platform/wincore.h"

namespace {

void DrawArrow(HDC dc, const RECT& r, bool up, bool pushed)
{
    FillRect(dc, &r, GetSysColorBrush(pushed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    int h = std::max(1, std::min((r.right - r.left) / 4, (r.bottom - r.top) / 3));
    POINT p[3] = {{cx - h, up ? cy + h / 2 : cy - h / 2},
                  {cx + h, up ? cy + h / 2 : cy - h / 2},
                  {cx, up ? cy - h / 2 - 1 : cy + h / 2 + 1}};
    Polygon(dc, p, 3);
    SelectObject(dc, oldBrush);
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    SelectObject(dc, shadow);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.right - 1, r.top - 1);
    SelectObject(dc, oldPen);
    DeleteObject(shadow);
}

void Paint(HWND hwnd, WindowRec* w)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    int mid = (r.top + r.bottom) / 2;
    DrawArrow(dc, RECT{r.left, r.top, r.right, mid}, true, w->udPushed == 1);
    DrawArrow(dc, RECT{r.left, mid, r.right, r.bottom}, false, w->udPushed == -1);
    EndPaint(hwnd, &ps);
}

void Step(HWND hwnd, WindowRec* w, int delta)
{
    int low = std::min(w->udMin, w->udMax), high = std::max(w->udMin, w->udMax);
    // The upper arrow moves toward the range's second number.
    int dir = w->udMax >= w->udMin ? delta : -delta;
    w->udPos = std::clamp(w->udPos + dir, low, high);
    HWND parent = w->parent;
    SendMessage(parent, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(w->udPos) & 0xFFFF),
                reinterpret_cast<LPARAM>(hwnd));
    if (IsWindow(hwnd))
        SendMessage(parent, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(hwnd));
}

}  // namespace

LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case UDM_SETRANGE:
        w->udMin = static_cast<int16_t>(HIWORD(lParam));
        w->udMax = static_cast<int16_t>(LOWORD(lParam));
        w->udPos = std::clamp(w->udPos, std::min(w->udMin, w->udMax), std::max(w->udMin, w->udMax));
        return 0;
    case UDM_SETRANGE32:
        w->udMin = static_cast<int>(wParam);
        w->udMax = static_cast<int>(lParam);
        w->udPos = std::clamp(w->udPos, std::min(w->udMin, w->udMax), std::max(w->udMin, w->udMax));
        return 0;
    case UDM_GETRANGE32:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = w->udMin;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = w->udMax;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        int old = w->udPos;
        int pos = message == UDM_SETPOS ? static_cast<int16_t>(LOWORD(lParam)) : static_cast<int>(lParam);
        w->udPos = std::clamp(pos, std::min(w->udMin, w->udMax), std::max(w->udMin, w->udMax));
        return old;
    }
    case UDM_GETPOS: return LOWORD(w->udPos);
    case UDM_GETPOS32: return w->udPos;
    case WM_PAINT: Paint(hwnd, w); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!w->enabled)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        int delta = GET_Y_LPARAM(lParam) < (r.top + r.bottom) / 2 ? 1 : -1;
        w->udPushed = delta;
        InvalidateRect(hwnd, nullptr, 0);
        Step(hwnd, w, delta);
        return 0;
    }
    case WM_LBUTTONUP:
        if (w->udPushed) {
            w->udPushed = 0;
            InvalidateRect(hwnd, nullptr, 0);
        }
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
