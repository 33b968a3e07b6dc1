// dialog.h - dialog templates, the dialog manager and the standard controls
// (push buttons, check boxes, radio buttons, group boxes, statics, edits and
// the status bar).
//
// DESIGN NOTES
// - A control is a child window of a built-in class ("Button", "Static",
//   "Edit", "msctls_statusbar32"); its state (text, check state, enabled,
//   visible, rectangle, selection) lives in the core, so dialog procedures
//   work the same on every backend. The desktop backend mirrors each control
//   in a real widget; the headless backend only keeps the state.
// - A dialog is a top-level window of the class "#32770" made from a
//   DialogTemplate; its procedure (DLGPROC) returns nonzero for a message it
//   handled and 0 to leave it to the dialog manager (DefDlgProc).
// - A modal dialog (DialogBox*) runs its own message loop until EndDialog;
//   it disables only its owner's top-level window (none when there is no
//   owner) and enables it again when it ends, then activates it.
// - The headless backend answers a modal dialog from the test's script as
//   soon as it is shown (headless.h); without an answer and without scripted
//   input, the test fails with the dialog's caption and texts.
// - Coordinates in templates are pixels of the dialog's client area.
// - Keyboard (IsDialogMessage): Tab / Shift+Tab move between the enabled,
//   visible WS_TABSTOP controls; Enter clicks the focused push button, else
//   the default button (DM_GETDEFID: BS_DEFPUSHBUTTON, else IDOK); Esc sends
//   WM_COMMAND IDCANCEL; Space clicks the focused button or check box; an
//   Alt+letter (a letter alone when the focus is not an edit) clicks the
//   control whose text marks that letter with '&' (a static passes it to the
//   next control); F1 sends the dialog WM_HELP (lParam 0), which the dialog
//   manager turns into a click on the dialog's Help button (IDHELP) when
//   the procedure leaves it.
#pragma once
#include <string>
#include <vector>

#include "platform/window.h"

// Dialog results and standard control ids.
enum { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7, IDCLOSE = 8, IDHELP = 9 };
// A control id meaning "no id" (statics that are never addressed).
enum { IDC_STATIC = -1 };

typedef intptr_t (*DLGPROC)(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);

// Built-in class names.
#define WC_DIALOG "#32770"
#define WC_BUTTON "Button"
#define WC_STATIC "Static"
#define WC_EDIT "Edit"
#define STATUSCLASSNAME "msctls_statusbar32"
#define WC_LISTBOX "ListBox"

// ---- templates -------------------------------------------------------------
struct DialogItem {
    std::string className;  // built-in or registered class
    std::string text;
    int id = IDC_STATIC;
    DWORD style = 0;  // WS_* | BS_* / SS_* / ES_*; WS_CHILD and WS_VISIBLE are implied
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    std::string name;  // resource name, e.g. "VoskActive"
    std::string caption;
    DWORD style = 0;                   // WS_* / DS_*
    int x = 0, y = 0, cx = 0, cy = 0;  // client size; x, y relative to the owner (DS_CENTER centres)
    std::vector<DialogItem> items;     // creation and tab order
};
constexpr DWORD DS_MODALFRAME = 0x80, DS_CENTER = 0x0800, DS_SETFOREGROUND = 0x200;

// ---- dialogs -----------------------------------------------------------------
// Runs the template named templateName (resources.h) as a modal dialog;
// WM_INITDIALOG gets param in lParam. Returns EndDialog's value, or -1 when
// the template is missing or the dialog cannot be created.
intptr_t DialogBoxParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);
intptr_t DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc);
intptr_t DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc, LPARAM param);
// Creates a modeless dialog, shown when its template has WS_VISIBLE; the
// message loop passes its messages through IsDialogMessage. Null on failure.
HWND CreateDialogParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc);
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc, LPARAM param);
// Ends a modal dialog with result once its procedure returns (the dialog is
// destroyed by DialogBox*); a modeless dialog is only hidden. Returns 1.
int EndDialog(HWND dlg, intptr_t result);
// Handles msg when it is keyboard input for dlg or its controls (the keys of
// the design notes) and dispatches it; returns 1 when it took the message.
int IsDialogMessage(HWND dlg, MSG* msg);
// The dialog manager's handling of what a dialog procedure left.
LRESULT DefDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog window longs.
enum { DWLP_MSGRESULT = 0, DWLP_DLGPROC = 8, DWLP_USER = 16, DLGWINDOWEXTRA = 48 };
// Dialog manager messages.
constexpr UINT DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1, WM_NEXTDLGCTL = 0x0028;
enum { DC_HASDEFID = 0x534B };
// WM_GETDLGCODE answers of controls.
enum {
    DLGC_WANTARROWS = 0x01,
    DLGC_WANTTAB = 0x02,
    DLGC_WANTALLKEYS = 0x04,
    DLGC_WANTMESSAGE = 0x04,
    DLGC_HASSETSEL = 0x08,
    DLGC_DEFPUSHBUTTON = 0x10,
    DLGC_UNDEFPUSHBUTTON = 0x20,
    DLGC_RADIOBUTTON = 0x40,
    DLGC_WANTCHARS = 0x80,
    DLGC_STATIC = 0x100,
    DLGC_BUTTON = 0x2000
};

HWND GetDlgItem(HWND dlg, int id);                          // null when there is no such control
int GetDlgItemText(HWND dlg, int id, char* buf, int size);  // length copied
int SetDlgItemText(HWND dlg, int id, const char* text);
// Reads the control's text as a decimal number (signed when isSigned);
// *ok (may be null) is 1 when the whole text was a number in range.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, int isSigned);
int SetDlgItemInt(HWND dlg, int id, UINT value, int isSigned);
int CheckDlgButton(HWND dlg, int id, UINT check);  // BST_*
UINT IsDlgButtonChecked(HWND dlg, int id);
// Checks last-first radio id `check` and unchecks the others in [first, last].
int CheckRadioButton(HWND dlg, int first, int last, int check);
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT message, WPARAM wParam, LPARAM lParam);
// The next (previous when prev) enabled, visible WS_TABSTOP control after ctl, wrapping.
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, int prev);

// ---- buttons ---------------------------------------------------------------------
constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
                BS_RADIOBUTTON = 0x4, BS_3STATE = 0x5, BS_AUTO3STATE = 0x6, BS_GROUPBOX = 0x7, BS_AUTORADIOBUTTON = 0x9,
                BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF, BS_LEFTTEXT = 0x20,
                BS_PUSHLIKE = 0x1000,  // a check or radio button drawn as a push button
    BS_NOTIFY = 0x4000;
constexpr UINT BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2;
constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3,
               BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5;
// Notifications arrive as WM_COMMAND: MAKEWPARAM(id, code), lParam = control;
// BN_SETFOCUS, BN_KILLFOCUS and BN_DBLCLK only from BS_NOTIFY buttons.
enum { BN_CLICKED = 0, BN_DBLCLK = 5, BN_SETFOCUS = 6, BN_KILLFOCUS = 7 };

// ---- statics ---------------------------------------------------------------------
constexpr DWORD SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_ICON = 0x3, SS_BLACKRECT = 0x4, SS_GRAYRECT = 0x5,
                SS_WHITERECT = 0x6, SS_BLACKFRAME = 0x7, SS_NOPREFIX = 0x80, SS_NOTIFY = 0x100, SS_SUNKEN = 0x1000;
enum { STN_CLICKED = 0 };

// ---- edits -------------------------------------------------------------------------
constexpr DWORD ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4, ES_UPPERCASE = 0x8,
                ES_LOWERCASE = 0x10, ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
                ES_NOHIDESEL = 0x100, ES_READONLY = 0x800, ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000;
constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETLINECOUNT = 0x00BA, EM_REPLACESEL = 0x00C2,
               EM_LIMITTEXT = 0x00C5, EM_SETLIMITTEXT = 0x00C5, EM_SETREADONLY = 0x00CF, EM_GETLIMITTEXT = 0x00D5;
enum { EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400, EN_MAXTEXT = 0x0501 };

// ---- list boxes (single, LBS_MULTIPLESEL and LBS_EXTENDEDSEL; items of
// LISTBOX_ITEM_HEIGHT pixels) and combo boxes (message numbers only) --------------------
constexpr UINT LB_ADDSTRING = 0x0180, LB_INSERTSTRING = 0x0181, LB_DELETESTRING = 0x0182, LB_RESETCONTENT = 0x0184,
               LB_SETSEL = 0x0185, LB_SETCURSEL = 0x0186, LB_GETSEL = 0x0187, LB_GETCURSEL = 0x0188,
               LB_GETTEXT = 0x0189, LB_GETTEXTLEN = 0x018A, LB_GETCOUNT = 0x018B, LB_SELECTSTRING = 0x018C,
               LB_GETTOPINDEX = 0x018E, LB_FINDSTRING = 0x018F, LB_GETSELCOUNT = 0x0190, LB_GETSELITEMS = 0x0191,
               LB_SETTOPINDEX = 0x0197, LB_GETITEMDATA = 0x0199, LB_SETITEMDATA = 0x019A, LB_SETCARETINDEX = 0x019E,
               LB_GETCARETINDEX = 0x019F, LB_FINDSTRINGEXACT = 0x01A2, LB_INITSTORAGE = 0x01A8, LB_SETTABSTOPS = 0x0192,
               LB_GETHORIZONTALEXTENT = 0x0193, LB_SETHORIZONTALEXTENT = 0x0194;
enum { LB_OKAY = 0, LB_ERR = -1, LB_ERRSPACE = -2, LISTBOX_ITEM_HEIGHT = 16 };
enum { LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5 };
constexpr DWORD LBS_NOTIFY = 0x1, LBS_SORT = 0x2, LBS_MULTIPLESEL = 0x8, LBS_USETABSTOPS = 0x80,
                LBS_WANTKEYBOARDINPUT = 0x400, LBS_EXTENDEDSEL = 0x800;
// LBS_USETABSTOPS: a tab in an item starts the next column. LB_SETTABSTOPS
// takes wParam stops from the array at lParam (int, pixels from the left
// edge); 0 stops: every LISTBOX_DEFAULT_TAB pixels.
enum { LISTBOX_DEFAULT_TAB = 64 };
// LB_SETHORIZONTALEXTENT: the width in pixels the items may take; a box
// with WS_HSCROLL scrolls sideways over it when it is wider than the box.
// Adds the lines to a list box in one step, as LB_ADDSTRING would one by
// one (an LBS_SORT box places each by its text), so that the desktop shows
// the list once: thousands of lines in time linear in their number. The
// item count afterwards, or LB_ERR when list is no list box.
int AddListBoxStrings(HWND list, const std::vector<std::string>& lines);
constexpr UINT CB_GETEDITSEL = 0x0140, CB_LIMITTEXT = 0x0141, CB_SETEDITSEL = 0x0142, CB_ADDSTRING = 0x0143,
               CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146, CB_GETCURSEL = 0x0147, CB_GETLBTEXT = 0x0148,
               CB_GETLBTEXTLEN = 0x0149, CB_INSERTSTRING = 0x014A, CB_RESETCONTENT = 0x014B, CB_FINDSTRING = 0x014C,
               CB_SELECTSTRING = 0x014D, CB_SETCURSEL = 0x014E, CB_SHOWDROPDOWN = 0x014F, CB_GETITEMDATA = 0x0150,
               CB_SETITEMDATA = 0x0151, CB_FINDSTRINGEXACT = 0x0158;
enum { CB_ERR = -1 };
enum {
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_SETFOCUS = 3,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
    CBN_DROPDOWN = 7,
    CBN_SELENDOK = 9
};

// ---- progress bar (class PROGRESS_CLASS) -----------------------------------------------
// The range is low..high; PBM_SETRANGE carries both in 16-bit halves of
// lParam, PBM_SETRANGE32 takes them whole (wParam low, lParam high).
#define PROGRESS_CLASS "msctls_progress32"
constexpr UINT PBM_SETRANGE = WM_USER + 1, PBM_SETPOS = WM_USER + 2, PBM_DELTAPOS = WM_USER + 3,
               PBM_SETRANGE32 = WM_USER + 6, PBM_GETRANGE = WM_USER + 7, PBM_GETPOS = WM_USER + 8;

// ---- up-down control (class UPDOWN_CLASS) ---------------------------------------------
// Two arrows drawn by the control itself. The range is min..max (the upper
// arrow moves toward max); a click moves the position by one and tells the
// parent WM_VSCROLL with MAKEWPARAM(SB_THUMBPOSITION, position), then
// SB_ENDSCROLL, lParam the control. UDM_SETRANGE carries max in the low and
// min in the high 16 bits.
#define UPDOWN_CLASS "msctls_updown32"
constexpr UINT UDM_SETRANGE = WM_USER + 101, UDM_SETPOS = WM_USER + 103, UDM_GETPOS = WM_USER + 104,
               UDM_SETRANGE32 = WM_USER + 111, UDM_GETRANGE32 = WM_USER + 112, UDM_SETPOS32 = WM_USER + 113,
               UDM_GETPOS32 = WM_USER + 114;

// ---- trackbar (class TRACKBAR_CLASS) ---------------------------------------------------
// A horizontal slider drawn by the control itself. Dragging the thumb (or
// a click on the channel, which moves the thumb there) tells the parent
// WM_HSCROLL with MAKEWPARAM(TB_THUMBTRACK, position) at each move and
// TB_ENDTRACK when the button comes up; Left/Right keys move by one
// (TB_LINEUP/TB_LINEDOWN, then TB_ENDTRACK). TBM_SETRANGE carries min in
// the low and max in the high 16 bits (signed); TBM_SETPOS takes lParam.
#define TRACKBAR_CLASS "msctls_trackbar32"
constexpr UINT TBM_GETPOS = WM_USER, TBM_GETRANGEMIN = WM_USER + 1, TBM_GETRANGEMAX = WM_USER + 2,
               TBM_SETPOS = WM_USER + 5, TBM_SETRANGE = WM_USER + 6;
enum : int { TB_LINEUP = 0, TB_LINEDOWN = 1, TB_THUMBPOSITION = 4, TB_THUMBTRACK = 5, TB_ENDTRACK = 8 };

// ---- docking strip (class REBARCLASSNAME) -------------------------------------------
// A child window along an edge of its parent (CCS_VERT: the left edge) that
// holds bands one after the other; RB_INSERTBAND (lParam a REBARBANDINFO
// with RBBIM_CHILD) makes the band's window a child of the strip, placed at
// the band's start; 1, or 0 without a valid child. The caller sizes the
// strip.
#define REBARCLASSNAME "ReBarWindow32"
constexpr DWORD CCS_VERT = 0x0080;
constexpr UINT RB_INSERTBAND = WM_USER + 1, RB_DELETEBAND = WM_USER + 2, RB_GETBANDCOUNT = WM_USER + 12;
enum : UINT { RBBIM_STYLE = 0x1, RBBIM_CHILD = 0x10, RBBIM_CHILDSIZE = 0x20, RBBIM_SIZE = 0x40 };
struct REBARBANDINFO {
    UINT cbSize = sizeof(REBARBANDINFO);
    UINT fMask = 0;
    UINT fStyle = 0;
    HWND hwndChild = nullptr;
    UINT cxMinChild = 0, cyMinChild = 0;
    UINT cx = 0;
};

// ---- owner-drawn buttons (BS_OWNERDRAW) ----------------------------------------------------
// The button sends WM_DRAWITEM to its parent whenever it is painted, with
// wParam its id and lParam a DRAWITEMSTRUCT whose DC draws on the button.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    uintptr_t itemData;
};
enum { ODT_BUTTON = 4 };
enum { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum { ODS_SELECTED = 0x1, ODS_DISABLED = 0x4, ODS_FOCUS = 0x10 };

// ---- status bar ----------------------------------------------------------------------
// A child of a top-level window that keeps itself along the parent's bottom
// edge (on WM_SIZE sent to it) with a height of STATUSBAR_HEIGHT.
constexpr UINT SB_SETTEXT = WM_USER + 1, SB_GETTEXT = WM_USER + 2, SB_GETTEXTLENGTH = WM_USER + 3,
               SB_SETPARTS = WM_USER + 4, SB_GETPARTS = WM_USER + 6, SB_SIMPLE = WM_USER + 9;
constexpr DWORD SBARS_SIZEGRIP = 0x0100;
// SB_SETTEXT: OR'ed with the part number for a raised part; SB_GETTEXTLENGTH
// answers MAKELONG(length, this type).
constexpr UINT SBT_POPOUT = 0x0200;
enum { STATUSBAR_HEIGHT = 22 };
// Creates a status bar child of parent with the given text in part 0.
HWND CreateStatusWindow(DWORD style, const char* text, HWND parent, UINT id);
