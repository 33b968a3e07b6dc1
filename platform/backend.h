// backend.h - what a backend (headless, fltk) gives the core, and what the
// core gives a backend.
//
// DESIGN NOTES
// - The backend is one record of function pointers, chosen once at start
//   (SetPlatformBackend) before any window exists; the core never knows which
//   one runs. An entry left null means "nothing to do" for that backend.
// - The core owns all state (windows, controls, menus, the queue). A backend
//   creates a peer for each window the core reports (a real top-level window,
//   a custom-drawn widget showing the framebuffer, or a real widget mirroring
//   a control) and reads the state it shows through the query functions
//   below. It never calls window procedures itself: it feeds what the user
//   does through the Platform*Event functions, which queue messages.
// - Coordinates: top-level windows in screen coordinates of their client
//   area; children relative to their parent's client area.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/font.h"
#include "platform/resources.h"

// What kind of peer a window needs.
enum WindowKind {
    WINDOW_KIND_TOPLEVEL = 0,  // a top-level window (main window, dialog, tool window)
    WINDOW_KIND_CUSTOM,        // a child drawn by its procedure: show its framebuffer
    WINDOW_KIND_PUSHBUTTON,
    WINDOW_KIND_CHECKBOX,  // also 3-state boxes
    WINDOW_KIND_RADIOBUTTON,
    WINDOW_KIND_GROUPBOX,
    WINDOW_KIND_STATIC,
    WINDOW_KIND_EDIT,
    WINDOW_KIND_STATUSBAR,
    WINDOW_KIND_LISTBOX,
    WINDOW_KIND_PROGRESS,
};

struct PlatformBackend {
    const char* name;  // "headless", "fltk"

    // Windows. create is called once the window's state is complete (its
    // rectangle, text, style, parent); returns 1, or 0 to fail the creation.
    int (*createWindow)(HWND hwnd);
    void (*destroyWindow)(HWND hwnd);
    void (*showWindow)(HWND hwnd, int visible);
    void (*moveWindow)(HWND hwnd, const RECT& rect);
    void (*setTitle)(HWND hwnd, const char* text);
    // A control's state changed (text, check, enabled, selection, parts):
    // read it again through the queries below.
    void (*updateControl)(HWND hwnd);
    void (*setFocus)(HWND hwnd);
    void (*maximize)(HWND hwnd);  // shows a top-level window maximised
    // A top-level window brought to the front with the desktop's keyboard
    // (SetForegroundWindow); null where the window system needs nothing.
    void (*foreground)(HWND hwnd);

    // The framebuffer of hwnd changed inside rect (window coordinates): show it.
    void (*present)(HWND hwnd, const RECT& rect);

    // The menu bar of a top-level window was set or changed (null: none).
    void (*setMenuBar)(HWND hwnd, HMENU menu);
    // Shows a popup menu at screen x, y and waits; returns the command id
    // chosen, 0 for none.
    int (*trackPopupMenu)(HMENU menu, int x, int y, HWND owner);
    // The screen rectangle of entry position of a popup menu shown now; 1, or 0.
    int (*popupItemRect)(HMENU menu, int position, RECT* rect);

    // Takes the pending desktop events and feeds them to the core. With
    // timeoutMs 0 it only checks; > 0 waits at most that long for one event;
    // -1 waits until one arrives. Returns 1 when something was fed.
    int (*pumpEvents)(int timeoutMs);
    // Milliseconds since start.
    DWORD (*tickCount)();

    void (*warpPointer)(int x, int y);  // screen coordinates
    // Where the desktop's pointer is now, over the program or not: 1, or 0
    // when unknown.
    int (*queryPointer)(int* x, int* y);
    void (*setCursor)(HCURSOR cursor);
    void (*screenSize)(int* width, int* height);
    void (*beep)(UINT type);

    int (*setClipboardText)(const char* text);   // 1 on success
    int (*getClipboardText)(std::string* text);  // 1 when text was there
    // The first window that another program (StartProgram's number) shows
    // goes to screen point (x, y), widened by `widen` pixels, once it is up.
    void (*placeProgramWindow)(long program, int x, int y, int widen);

    // A modal dialog (message boxes included) is up and shown: the headless
    // backend answers it from the script here. Null on the desktop.
    void (*question)(HWND dlg);
    // The program ends (PlatformExit or the last window closed).
    void (*quit)(int code);
    // The frame strip of a top-level window changed (GetWindowFrameFramebuffer).
    void (*presentFrame)(HWND hwnd);
    // The height of a top-level window's menu bar above its client area
    // (0: SM_CYMENU, the menu row of the frame strip).
    int menuBarHeight;
};

// Chooses the backend; call before creating any window. The record must
// outlive the program. Without a call the headless backend runs.
void SetPlatformBackend(const PlatformBackend* backend);
const PlatformBackend* GetPlatformBackend();
// The headless backend's record (headless.cpp).
const PlatformBackend* HeadlessBackend();

// ---- queries for backends --------------------------------------------------------
WindowKind GetWindowKind(HWND hwnd);
// Rectangle as in the design notes (top-level: screen; child: parent client).
int GetWindowPlace(HWND hwnd, RECT* rect);
DWORD GetWindowStyle(HWND hwnd);
std::string GetWindowTextString(HWND hwnd);
UINT GetButtonCheck(HWND hwnd);  // BST_*
int IsDefaultButton(HWND hwnd);
// Status bar parts: right edges (-1: to the end) and their texts.
int GetStatusBarParts(HWND hwnd, std::vector<int>* rightEdges, std::vector<std::string>* texts);
HCURSOR GetWindowCursor(HWND hwnd);  // the class cursor (null: none)
// List box items and which are selected (single-selection boxes: the
// current one); returns the item count, -1 when hwnd is not a list box.
int GetListBoxItems(HWND hwnd, std::vector<std::string>* items, std::vector<int>* selected);
// The column positions of a list box with LBS_USETABSTOPS (pixels; empty:
// every LISTBOX_DEFAULT_TAB pixels); -1 when hwnd is not a list box.
int GetListBoxTabStops(HWND hwnd, std::vector<int>* stops);
// The text colour a static's parent chose for it (WM_CTLCOLORSTATIC) when
// it was last painted; black before.
DWORD GetStaticTextColour(HWND hwnd);  // a COLORREF, 0x00BBGGRR
// The solid colour a static's parent filled it with (a brush answered to
// WM_CTLCOLORSTATIC other than the dialog colour) when it was last painted;
// 0xFFFFFFFF when it shows the dialog's own background.
DWORD GetStaticBackColour(HWND hwnd);  // a COLORREF, 0x00BBGGRR
// The metrics of the font a control was given (WM_SETFONT); 0 when it has
// none and draws in the dialog font.
int GetControlFontMetrics(HWND hwnd, FontMetrics* metrics);
// The template a dialog was made from ("" for other windows).
std::string GetDialogTemplateName(HWND hwnd);
// An edit's selection: start the anchor, end where the caret is (byte
// offsets of its text); 0 when hwnd is not an edit.
int GetEditSelection(HWND hwnd, int* start, int* end);
// A progress bar's range and position; 0 when hwnd is not one.
int GetProgressBarState(HWND hwnd, int* low, int* high, int* pos);

// Standard cursors are the IDC_* numbers; resource cursors have image data.
struct CursorImage;
struct CursorInfo {
    int standard = 0;  // 32512 (IDC_ARROW) ...; 0 for a resource cursor
    std::string name;  // resource name
    const ResourceData* data = nullptr;
    std::shared_ptr<const CursorImage> picture;  // loaded from a file
};
int GetCursorInfoRecord(HCURSOR cursor, CursorInfo* info);
// The picture of a resource cursor (a PNG file; pixels 0xAARRGGBB, row by
// row) and its hot spot; 1, or 0 for a standard cursor or bad data.
struct CursorImage {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    std::vector<uint32_t> argb;
};
int GetCursorImage(HCURSOR cursor, CursorImage* image);
// A PNG picture as 0xAARRGGBB pixels; 1, or 0 on bad data or a side longer
// than maxSide.
int DecodePngImage(const uint8_t* data, size_t size, int maxSide, CursorImage* image);
// The picture of an .ico or .cur file's bytes (its entry nearest
// width x height, scaled to it; 0 keeps the entry's size); 1, or 0 when the
// bytes are no such file.
int DecodeIconFile(const uint8_t* data, size_t size, int width, int height, CursorImage* image);
// An icon or cursor handle for a picture (LoadImage of a file).
HCURSOR AddCursorPicture(const CursorImage& image);

// Where a popup menu width x height asked for at (x, y) lies: moved as
// little as it must to lie wholly inside area (the screen, or its work
// area); one larger than area keeps to its top left corner.
POINT PlacePopupInside(const RECT& area, int x, int y, int width, int height);

// The menu row of a top-level window, width wide, holds the menu bar's
// titles side by side from kMenuTitlesIndent, each its text's width
// (titleWidths) with kMenuTitleMargin on either side, and beside them, on
// the rest of the row, the frame strip's menu row (the info line drawn
// through GetWindowDC). The column where the strip starts showing: right
// of the last title, so that no title loses a letter to the strip; width
// (nothing of the strip) when the titles fill the row.
constexpr int kMenuTitlesIndent = 6;
constexpr int kMenuTitleMargin = 8;
int MenuRowStripLeft(int width, const std::vector<int>& titleWidths);

// ---- events from backends ----------------------------------------------------------
// Pointer events for the top-level window top, in its client coordinates.
// kind: WM_MOUSEMOVE, WM_LBUTTONDOWN/UP, WM_RBUTTONDOWN/UP, WM_MBUTTONDOWN/UP,
// WM_MOUSEWHEEL (wheel: +1 away from the user, -1 towards). The core finds the
// window under the point (or the capture window), makes double clicks for
// CS_DBLCLKS classes and keeps the button states.
void PlatformMouseEvent(HWND top, UINT kind, int x, int y, int wheel);
// A key went down (down 1) or up (0) in top. vk is the virtual key; ch the
// character the key typed (0: none), which TranslateMessage turns into WM_CHAR.
void PlatformKeyEvent(HWND top, int down, int vk, unsigned ch);
// The user clicked a control's widget (a button, check box, radio button):
// the core updates auto check states and sends BN_CLICKED to the parent.
void PlatformControlClicked(HWND control);
// The user selected list box item index (-1: none) or double-clicked it:
// the core keeps the selection and sends LBN_SELCHANGE / LBN_DBLCLK.
void PlatformListSelected(HWND list, int index, int doubleClick);
// The same for a click with Shift or Ctrl held down (an extended list
// selects a range or adds an item).
void PlatformListClicked(HWND list, int index, int doubleClick, int shift, int control);
// The user changed an edit's text: the core keeps it and sends EN_CHANGE.
void PlatformEditChanged(HWND edit, const char* text);
// The desktop put the keyboard into an edit: by a click (clicked 1: the
// caret stays where it fell) or on its own, which counts as the dialog
// keyboard's move and selects the whole text.
void PlatformEditFocused(HWND edit, int clicked);
// The user moved or resized a top-level window (rect: client, screen coordinates).
void PlatformWindowMoved(HWND top, const RECT& rect);
// The user asked to close a top-level window: queues WM_CLOSE.
void PlatformCloseRequested(HWND top);
// A top-level window gained (1) or lost (0) the desktop focus.
void PlatformWindowActivated(HWND top, int active);
// The desktop needs part of a window redrawn (exposure): presents again.
void PlatformExposed(HWND hwnd, const RECT& rect);
// A menu item of top's menu bar was chosen: queues WM_COMMAND(id, 0).
void PlatformMenuCommand(HWND top, UINT id);
// The user highlighted the entry at position of menu in a popup that owner
// tracks: sends WM_MENUSELECT to owner, then paints the windows it made
// invalid (the popup's own loop takes no messages meanwhile).
void PlatformMenuHighlight(HWND owner, HMENU menu, int position);
// The desktop session ends: sends WM_QUERYENDSESSION to the top-level windows.
void PlatformEndSession();

// The drawing layer calls this after drawing into a window's framebuffer
// outside of a paint (GetDC ... ReleaseDC); rect null: the whole window.
void PresentWindow(HWND hwnd, const RECT* rect);
// The same for the frame strip, after drawing through GetWindowDC.
void PresentWindowFrame(HWND hwnd);
