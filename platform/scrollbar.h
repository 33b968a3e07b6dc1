// scrollbar.h - the scroll bar control (class WC_SCROLLBAR): a horizontal
// (SBS_HORZ) or vertical (SBS_VERT) bar with an arrow at each end, a
// trough and a thumb sized by the page, kept in the core and drawn by its
// own procedure so that both backends show the same control.
//
// DESIGN NOTES
// - As the desktop's scroll bars do, the control only tells its parent
//   what the user asked (WM_HSCROLL or WM_VSCROLL with the scroll code in
//   the low word of wParam and the control in lParam): an arrow SB_LINEUP
//   or SB_LINEDOWN, the trough before or after the thumb SB_PAGEUP or
//   SB_PAGEDOWN, a dragged thumb SB_THUMBTRACK at each move and
//   SB_THUMBPOSITION at the release (the position in the high word and in
//   nTrackPos), and SB_ENDSCROLL when the button comes up. The parent moves
//   the thumb itself with SetScrollInfo or SetScrollPos.
// - The largest position is nMax - nPage + 1 (nMax with no page).
#pragma once
#include "platform/window.h"

#define WC_SCROLLBAR "ScrollBar"
constexpr DWORD SBS_HORZ = 0x0000, SBS_VERT = 0x0001;
enum { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2 };
enum : UINT { SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_TRACKPOS = 0x10, SIF_ALL = 0x17 };

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0, nMax = 0;
    UINT nPage = 0;
    int nPos = 0, nTrackPos = 0;
};

// The bar's range, page and position (only bar SB_CTL, on the control
// itself). SetScrollInfo returns the new position.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, int redraw);
int GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, int redraw);  // the previous position
int GetScrollPos(HWND hwnd, int bar);
// The range alone (nMin, nMax), as SetScrollInfo with SIF_RANGE keeps it.
int SetScrollRange(HWND hwnd, int bar, int min, int max, int redraw);
int GetScrollRange(HWND hwnd, int bar, int* min, int* max);
