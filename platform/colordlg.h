// colordlg.h - the colour dialog: one RGB colour chosen by its red, green
// and blue values or from 16 custom colours, with a preview.
//
// DESIGN NOTES
// - Built from the standard controls (three edit boxes, 16 owner-drawn
//   swatches, a preview), so both backends show it with their own widgets
//   and the headless backend answers it like any dialog ("Color").
// - A click on a custom colour takes it; the custom colours themselves are
//   only read (the dialog never changes them).
#pragma once
#include "platform/gdi.h"

struct CHOOSECOLOR {
    HWND hwndOwner = nullptr;
    COLORREF rgbResult = 0;                  // in with CC_RGBINIT, out on OK
    const COLORREF* lpCustColors = nullptr;  // 16 colours, or null
    DWORD Flags = 0;
};
constexpr DWORD CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2;
// The dialog's controls: the red, green and blue boxes, the preview and
// the first of the 16 swatches.
enum {
    IDC_COLOR_RED = 706,
    IDC_COLOR_GREEN = 707,
    IDC_COLOR_BLUE = 708,
    IDC_COLOR_PREVIEW = 709,
    IDC_COLOR_CUSTOM = 720
};

// Runs the dialog modally; 1 on OK with rgbResult set, 0 on Cancel.
int ChooseColor(CHOOSECOLOR* cc);
