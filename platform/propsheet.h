// propsheet.h - property sheets: a modal dialog of tabbed pages with OK,
// Cancel, Apply and Help.
//
// DESIGN NOTES
// - Each page is a dialog template with its own procedure, made inside the
//   sheet (as a WS_CHILD dialog) the first time its tab is shown and kept
//   until the sheet closes; pages never shown are never made.
// - The sheet speaks to a page by WM_NOTIFY with a PSHNOTIFY: PSN_SETACTIVE
//   when it is shown, PSN_KILLACTIVE when another tab is chosen, PSN_APPLY
//   on OK and Apply, PSN_RESET on Cancel (made pages only), PSN_HELP on
//   Help. A page answers through DWLP_MSGRESULT; PSN_APPLY answered with
//   PSNRET_INVALID keeps the sheet open on that page.
// - A page tells the sheet it changed with PSM_CHANGED (wParam: the page)
//   and takes that back with PSM_UNCHANGED; Apply is enabled while any page
//   is changed. After an apply every page is unchanged.
// - The tabs are push-like radio buttons above the pages, so both backends
//   show them with their ordinary controls.
#pragma once
#include <vector>

#include "platform/dialog.h"
#include "platform/filedialog.h"

struct PROPSHEETPAGE {
    const char* title = "";         // the tab's text
    const char* templateName = "";  // dialog template (resources.h)
    DLGPROC proc = nullptr;
    LPARAM lParam = 0;  // WM_INITDIALOG's lParam
};

struct PROPSHEETHEADER {
    HWND owner = nullptr;
    const char* caption = "";
    int startPage = 0;
    std::vector<PROPSHEETPAGE> pages;
};

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam = 0;  // PSN_APPLY: 1 when OK pressed
};

constexpr UINT PSN_SETACTIVE = 0u - 200u, PSN_KILLACTIVE = 0u - 201u, PSN_APPLY = 0u - 202u, PSN_RESET = 0u - 203u,
               PSN_HELP = 0u - 205u;
enum { PSNRET_NOERROR = 0, PSNRET_INVALID = 1 };
constexpr UINT PSM_SETCURSEL = WM_USER + 101, PSM_CHANGED = WM_USER + 104, PSM_UNCHANGED = WM_USER + 109,
               PSM_GETCURRENTPAGEHWND = WM_USER + 118, PSM_INDEXTOHWND = WM_USER + 130;
// Control ids of the sheet itself (the tabs are PROPSHEET_TAB_ID + index).
enum { ID_APPLY_NOW = 0x3021, PROPSHEET_TAB_ID = 0x3100 };

// Runs the sheet modally. Returns 1 when a page was applied (OK or Apply),
// 0 when nothing was applied, -1 when it cannot be made (no pages, a
// missing template).
intptr_t PropertySheet(const PROPSHEETHEADER* header);

// The sheet a page sits in.
HWND GetPropSheetOf(HWND page);
// Shows page `index` (making it when first shown); the page, or null.
HWND PropSheetSetCurSel(HWND sheet, int index);
// The page of `index`; null when it has not been made yet.
HWND PropSheetIndexToPage(HWND sheet, int index);
// The page shown now.
HWND PropSheetCurrentPage(HWND sheet);
