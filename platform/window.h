// window.h - the window and message core: window classes and procedures,
// the one message queue of the program, timers, paint, focus, capture, the
// key-state table, the pointer and cursors.
//
// DESIGN NOTES
// - One thread, one queue. GetMessage/PeekMessage take, in this order:
//   posted messages (PostMessage, in order), input messages (keys and mouse
//   from the backend or the headless script, in order), WM_QUIT (after
//   PostQuitMessage), WM_PAINT for a window with an invalid region, and last
//   WM_TIMER for a due timer. So paint and timer messages are generated only
//   when nothing else waits.
// - A timer is coalesced: while its WM_TIMER has not been taken it is not
//   generated again; when taken, the timer next falls due one period later.
// - SendMessage calls the window procedure directly and returns its result;
//   it never queues.
// - Handles are numbers looked up in the core's tables; a destroyed window's
//   handle stays invalid (IsWindow 0), and messages posted to it are dropped.
// - Coordinates: a top-level window's rectangle is its client area in
//   screen coordinates (the frame, menu bar and title bar are the desktop's
//   business); a child's rectangle is relative to its parent's client area.
// - Input goes to the window under the pointer (or the capture window); keys
//   go to the focus window, else the active top-level window. A disabled
//   window, or one inside a disabled top-level window, receives no input.
// - Every window owns a retained Framebuffer of its client size
//   (GetWindowFramebuffer); the drawing layer (gdi.h) draws into it.
// - Numbers of messages, styles, keys and notifications are those the
//   editor's code and stored files use; the definitions are our own.
#pragma once
#include <cstdint>

#include "platform/framebuffer.h"
#include "platform/wintypes.h"

typedef struct HDC__* HDC;        // a drawing context (gdi.h)
typedef struct HBRUSH__* HBRUSH;  // a brush (gdi.h)

#define MAKEINTRESOURCE(i) (reinterpret_cast<const char*>(static_cast<uintptr_t>(i)))
#define IS_INTRESOURCE(p) ((reinterpret_cast<uintptr_t>(p) >> 16) == 0)

// ---- messages ----------------------------------------------------------
constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
               WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
               WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E, WM_PAINT = 0x000F,
               WM_CLOSE = 0x0010, WM_QUERYENDSESSION = 0x0011, WM_QUIT = 0x0012, WM_ERASEBKGND = 0x0014,
               WM_SHOWWINDOW = 0x0018, WM_ACTIVATEAPP = 0x001C, WM_CANCELMODE = 0x001F, WM_SETCURSOR = 0x0020,
               WM_MOUSEACTIVATE = 0x0021, WM_GETMINMAXINFO = 0x0024, WM_DRAWITEM = 0x002B, WM_VKEYTOITEM = 0x002E,
               WM_SETFONT = 0x0030, WM_GETFONT = 0x0031, WM_WINDOWPOSCHANGED = 0x0047, WM_NOTIFY = 0x004E,
               WM_HELP = 0x0053, WM_CONTEXTMENU = 0x007B, WM_DISPLAYCHANGE = 0x007E, WM_NCCREATE = 0x0081,
               WM_NCDESTROY = 0x0082, WM_NCPAINT = 0x0085, WM_GETDLGCODE = 0x0087, WM_NCMOUSEMOVE = 0x00A0,
               WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2, WM_NCLBUTTONDBLCLK = 0x00A3, WM_KEYFIRST = 0x0100,
               WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105,
               WM_SYSCHAR = 0x0106, WM_KEYLAST = 0x0109, WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111,
               WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113, WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115,
               WM_INITMENU = 0x0116, WM_INITMENUPOPUP = 0x0117, WM_MENUSELECT = 0x011F, WM_ENTERIDLE = 0x0121,
               WM_CTLCOLORSTATIC = 0x0138,  // a static asks its parent for its text colour (wParam its DC)
    WM_MOUSEFIRST = 0x0200, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
               WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
               WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A,
               WM_MOUSELAST = 0x020A, WM_CAPTURECHANGED = 0x0215, WM_QUERYNEWPALETTE = 0x030F,
               WM_PALETTECHANGED = 0x0311, WM_USER = 0x0400;

// WM_ACTIVATE wParam low word.
enum { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
// WM_SIZE wParam.
enum { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
// Mouse message wParam: buttons and modifier keys held.
enum { MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10 };
// WM_MOUSEWHEEL: the high word of wParam is the signed delta, one notch 120.
enum { WHEEL_DELTA = 120 };
// WM_SETCURSOR: lParam low word for the client area.
enum { HTCLIENT = 1 };
// WM_COMMAND high word of wParam for accelerator commands (menus send 0).
enum { CMD_FROM_MENU = 0, CMD_FROM_ACCELERATOR = 1 };

// Scroll codes (WM_HSCROLL / WM_VSCROLL low word of wParam).
enum {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_LEFT = 6,
    SB_BOTTOM = 7,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};

// ---- virtual keys -------------------------------------------------------
// Letters and digits are their upper-case ASCII codes ('A', '0').
enum : int {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_CANCEL = 0x03,
    VK_MBUTTON = 0x04,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SELECT = 0x29,
    VK_PRINT = 0x2A,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60,
    VK_NUMPAD1,
    VK_NUMPAD2,
    VK_NUMPAD3,
    VK_NUMPAD4,
    VK_NUMPAD5,
    VK_NUMPAD6,
    VK_NUMPAD7,
    VK_NUMPAD8,
    VK_NUMPAD9,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F2,
    VK_F3,
    VK_F4,
    VK_F5,
    VK_F6,
    VK_F7,
    VK_F8,
    VK_F9,
    VK_F10,
    VK_F11,
    VK_F12,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,
    VK_OEM_3 = 0xC0,
    VK_OEM_4 = 0xDB,
    VK_OEM_5 = 0xDC,
    VK_OEM_6 = 0xDD,
    VK_OEM_7 = 0xDE,
};

// ---- styles -------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_MINIMIZE = 0x20000000,
                WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000, WS_CLIPSIBLINGS = 0x04000000,
                WS_CLIPCHILDREN = 0x02000000, WS_MAXIMIZE = 0x01000000, WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000,
                WS_DLGFRAME = 0x00400000, WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000,
                WS_THICKFRAME = 0x00040000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, WS_MINIMIZEBOX = 0x00020000,
                WS_MAXIMIZEBOX = 0x00010000, WS_OVERLAPPEDWINDOW = 0x00CF0000, WS_POPUPWINDOW = 0x80880000;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x0001, WS_EX_TOPMOST = 0x0008, WS_EX_TOOLWINDOW = 0x0080,
                WS_EX_WINDOWEDGE = 0x0100, WS_EX_CLIENTEDGE = 0x0200;
// Class styles. CS_DBLCLKS makes two clicks within the double-click time
// and distance arrive as a *BUTTONDBLCLK message.
constexpr UINT CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008;

// CreateWindow position or size that lets the core choose.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ShowWindow commands.
enum {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_NORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_MAXIMIZE = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
    SW_SHOWDEFAULT = 10,
};

// SetWindowPos flags and insert-after values.
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
               SWP_NOACTIVATE = 0x0010, SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080;
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))

// Window longs: non-negative indexes are byte offsets into the class's
// window extra bytes; these negative ones name fields of the window.
enum {
    GWLP_WNDPROC = -4,
    GWLP_HINSTANCE = -6,
    GWLP_HWNDPARENT = -8,
    GWLP_ID = -12,
    GWL_ID = -12,
    GWL_STYLE = -16,
    GWL_EXSTYLE = -20,
    GWLP_USERDATA = -21,
    GWL_USERDATA = -21,
};
// Class longs.
enum { GCLP_HCURSOR = -12, GCLP_HBRBACKGROUND = -10 };

// PeekMessage flags.
constexpr UINT PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001;

// GetSystemMetrics indexes.
enum {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CYMENU = 15,
    SM_CXFRAME = 32,  // the sizing border of a resizable window
    SM_CYFRAME = 33,
    SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
    SM_CYMENUSIZE = 55
};

// Standard cursors for LoadCursor(nullptr, IDC_...).
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)

// ---- records ------------------------------------------------------------
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;   // GetTickCount when the message was queued
    POINT pt;         // pointer position (screen) when it was queued
    unsigned ch = 0;  // WM_KEYDOWN only: the character the key typed, for TranslateMessage
};

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;  // window extra bytes (GetWindowLong with index >= 0)
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;           // null: the window sets its own cursor
    HBRUSH hbrBackground = nullptr;      // null: hollow, BeginPaint erases nothing
    const char* lpszMenuName = nullptr;  // menu resource of top-level windows
    const char* lpszClassName = nullptr;
};
typedef WNDCLASS WNDCLASSEX;

// WM_CREATE / WM_NCCREATE lParam points to this.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0, cx = 0, y = 0, x = 0;
    DWORD style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

// WM_GETMINMAXINFO lParam points to this; sent before a top-level window is
// sized so its procedure can limit the size.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// BeginPaint fills this: the update rectangle, and the drawing context that
// the drawing layer made for it (clipped to rcPaint).
struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = 0;
    RECT rcPaint;
};

// Timer procedure: called by DispatchMessage for a WM_TIMER whose timer has one.
typedef void (*TIMERPROC)(HWND hwnd, UINT message, uintptr_t id, DWORD time);

// ---- classes and windows -------------------------------------------------
// The program's instance handle (one per run; any value passes as instance).
HINSTANCE GetProgramInstance();

// Registers a window class by name; returns 1, or 0 when the name is taken
// or the record is incomplete (GetLastError tells which).
int RegisterClass(const WNDCLASS* wc);
int RegisterClassEx(const WNDCLASSEX* wc);
int UnregisterClass(const char* className, HINSTANCE instance);
// Copies the record of a registered class; 1, or 0 when unknown.
int GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* out);

// Creates a window: sends WM_GETMINMAXINFO (top-level), WM_NCCREATE and
// WM_CREATE (a procedure returning -1 there fails the creation), then
// WM_SIZE and WM_MOVE; WS_VISIBLE shows it. menu is the child id for WS_CHILD
// windows, else a menu bar (null: the class menu). Returns null on failure.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Destroys the window, its owned windows and its children: WM_DESTROY to
// the window and then its children, WM_NCDESTROY last; releases capture and
// focus held inside it, kills its timers, drops its queued messages.
// Returns 1, or 0 for an invalid handle.
int DestroyWindow(HWND hwnd);
int IsWindow(HWND hwnd);

// Finds a top-level window of this program by class and/or title (null
// matches any). When none is found and a class name was given, a window of
// that class in another running copy of the program (the same user) is
// looked for; the answer is then OTHER_PROCESS_WINDOW, which compares
// unequal to null but accepts no messages.
// How: while a top-level window of a registered class lives, the program
// holds an exclusive lock on a per-user file named after the class in
// $XDG_RUNTIME_DIR/voskmar (else /tmp/voskmar-<uid>); another copy finds
// the lock taken. The lock ends with the process, so a crash leaves none.
HWND FindWindow(const char* className, const char* title);
#define OTHER_PROCESS_WINDOW (reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF0001u)))

int ShowWindow(HWND hwnd, int cmd);  // returns 1 when it was visible before
int IsWindowVisible(HWND hwnd);      // visible and every ancestor visible
int IsIconic(HWND hwnd);
int IsZoomed(HWND hwnd);
int MoveWindow(HWND hwnd, int x, int y, int width, int height, int repaint);
int SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
int GetClientRect(HWND hwnd, RECT* rect);  // 0, 0, width, height
int GetWindowRect(HWND hwnd, RECT* rect);  // in screen coordinates
int ClientToScreen(HWND hwnd, POINT* p);
int ScreenToClient(HWND hwnd, POINT* p);
// Maps n points from one window's client coordinates to another's (null:
// the screen); returns 1.
int MapWindowPoints(HWND from, HWND to, POINT* points, int n);
HWND WindowFromPoint(POINT screen);  // deepest visible window there, or null
HWND ChildWindowFromPoint(HWND parent, POINT client);

int SetWindowText(HWND hwnd, const char* text);  // sends WM_SETTEXT
// Copies at most size-1 characters and a terminating zero; returns the length copied.
int GetWindowText(HWND hwnd, char* buf, int size);
int GetWindowTextLength(HWND hwnd);
int GetClassName(HWND hwnd, char* buf, int size);

// Returns nonzero when the window was disabled before. Disabling sends
// WM_ENABLE(0), moves the focus out of the window, and stops its input.
int EnableWindow(HWND hwnd, int enable);
int IsWindowEnabled(HWND hwnd);

HWND GetParent(HWND hwnd);                // the parent of a child, else the owner
HWND GetOwner(HWND hwnd);                 // the owner of a top-level window, or null
HWND GetAncestor(HWND hwnd, UINT flags);  // GA_PARENT, GA_ROOT (the top-level window holding hwnd)
constexpr UINT GA_PARENT = 1, GA_ROOT = 2;
int IsChild(HWND parent, HWND hwnd);
HWND SetParent(HWND hwnd, HWND parent);
// GW_CHILD: first child (creation order); GW_HWNDNEXT/PREV: the next or
// previous sibling; GW_HWNDFIRST/LAST: first or last sibling; GW_OWNER.
// Returns null when there is none.
HWND GetWindow(HWND hwnd, UINT cmd);
constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5;
int GetDlgCtrlID(HWND hwnd);
HWND GetDesktopWindow();

// Window longs (see GWL_* / GWLP_*); an index outside the extra bytes
// returns 0. SetWindowLong returns the previous value.
int32_t GetWindowLong(HWND hwnd, int index);
int32_t SetWindowLong(HWND hwnd, int index, int32_t value);
intptr_t GetWindowLongPtr(HWND hwnd, int index);
intptr_t SetWindowLongPtr(HWND hwnd, int index, intptr_t value);
intptr_t GetClassLongPtr(HWND hwnd, int index);
intptr_t SetClassLongPtr(HWND hwnd, int index, intptr_t value);

// The default handling: WM_CLOSE destroys, WM_PAINT validates (through
// BeginPaint/EndPaint), WM_SETTEXT/WM_GETTEXT keep the text, WM_SETCURSOR
// shows the class cursor; everything else returns 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window's retained picture, sized to its client area; null for an
// invalid handle. Stays valid until the window is resized or destroyed.
Framebuffer* GetWindowFramebuffer(HWND hwnd);
// The frame strip of a top-level window with a caption: the title bar
// (SM_CYCAPTION rows) and, with a menu bar, the menu row (SM_CYMENU rows),
// as wide as the client area, directly above it. GetWindowDC draws into it
// with (0, 0) at the title bar's top-left. Fresh rows are the caption and
// menu colours. Null (and height 0) for child windows and windows without
// a caption.
Framebuffer* GetWindowFrameFramebuffer(HWND hwnd);
int GetWindowFrameHeight(HWND hwnd);
// Gives rect of the frame strip (strip coordinates) its fresh colours back,
// as the desktop repaints the title bar and the menu row.
void EraseWindowFrameRect(HWND hwnd, const RECT& rect);

// ---- painting -------------------------------------------------------------
// Adds rect (null: the whole client area) to the window's invalid region;
// a WM_PAINT follows when the queue is otherwise empty. Returns 1.
int InvalidateRect(HWND hwnd, const RECT* rect, int erase);
int ValidateRect(HWND hwnd, const RECT* rect);
// Copies the bounding box of the invalid region; returns 1 when not empty.
int GetUpdateRect(HWND hwnd, RECT* rect, int erase);
// Sends WM_PAINT at once when the window has an invalid region.
int UpdateWindow(HWND hwnd);
// Takes the invalid region as ps->rcPaint, validates it, erases it with the
// class brush when one is set, and returns a drawing context clipped to it
// (made by the drawing layer: CreatePaintDC in gdi.h).
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
// Releases the context and shows the painted rectangle (PresentWindow).
int EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// ---- the queue ------------------------------------------------------------
// Takes the next message for hwnd (and its children; null: any window or
// none) within [first, last] (0, 0: every message), waiting for one.
// Returns 1, 0 when the message is WM_QUIT, -1 for an invalid hwnd.
int GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
// As GetMessage without waiting: returns 1 when a message was found
// (removed with PM_REMOVE, left in place with PM_NOREMOVE), else 0.
int PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);
// Waits until any message can be taken; returns 1.
int WaitMessage();
// Queues a message (hwnd null: a message for the program); returns 1, or 0
// for an invalid window.
int PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure now; 0 for an invalid window.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Makes GetMessage return 0 with this exit code once the queue holds no
// posted or input messages.
void PostQuitMessage(int exitCode);
// For a WM_KEYDOWN that typed a character, posts WM_CHAR (WM_SYSCHAR with
// Alt) with it; returns 1 when it posted one.
int TranslateMessage(const MSG* msg);
// Calls the procedure of msg->hwnd (or the timer procedure); returns its result.
LRESULT DispatchMessage(const MSG* msg);
// The time and pointer position of the last message taken.
DWORD GetMessageTime();
DWORD GetMessagePos();  // MAKELONG(x, y), screen coordinates
// Milliseconds since start: the real clock, or the virtual clock when headless.
DWORD GetTickCount();
// Waits ms milliseconds (headless: moves the virtual clock).
void Sleep(DWORD ms);
// Returns 1 when a key or mouse message is waiting in the queue.
int GetInputState();

// ---- timers ---------------------------------------------------------------
// Starts or restarts timer id of hwnd (hwnd null: a new id is returned).
// Returns the id (nonzero), or 0 when it could not be set.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC proc);
int KillTimer(HWND hwnd, uintptr_t id);  // 1, or 0 when no such timer

// ---- focus, activation, capture -------------------------------------------
// Moves the keyboard focus: WM_KILLFOCUS to the old, WM_SETFOCUS to the
// new window (null: no focus). Returns the previous focus window.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);  // a top-level window; WM_ACTIVATE both ways
HWND GetActiveWindow();
int SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
int BringWindowToTop(HWND hwnd);
// Sends all mouse input to hwnd until released; returns the previous holder.
HWND SetCapture(HWND hwnd);
int ReleaseCapture();  // sends WM_CAPTURECHANGED to the holder
HWND GetCapture();

// ---- keys and pointer -----------------------------------------------------
// The key-state table as input was taken from the queue: the high bit
// (negative result) while down, bit 0 toggled by each press.
short GetKeyState(int vk);
// The state now (as the backend last reported it): high bit while down.
short GetAsyncKeyState(int vk);
int GetKeyboardState(BYTE states[256]);

int GetCursorPos(POINT* p);      // screen coordinates
int SetCursorPos(int x, int y);  // moves the pointer (the backend warps it)
// Where the pointer is now, also over a place that reports no moves to the
// program (its menu bar, another program); the headless backend answers
// GetCursorPos's place.
int GetPointerNow(POINT* p);
// Loads a standard cursor (instance null, IDC_*) or a cursor resource by name.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HCURSOR SetCursor(HCURSOR cursor);  // returns the previous cursor
HCURSOR GetCursor();
int ShowCursor(int show);  // returns the new display count
HICON LoadIcon(HINSTANCE instance, const char* name);
// Frees an icon or cursor that LoadImage read from a file; 0 for others.
int DestroyIcon(HICON icon);
int DestroyCursor(HCURSOR cursor);

int GetSystemMetrics(int index);

// ---- errors ---------------------------------------------------------------
// The last error code a core call set (nonzero numbers as ERROR_*).
enum {
    ERROR_SUCCESS = 0,
    ERROR_INVALID_WINDOW_HANDLE = 1400,
    ERROR_CLASS_ALREADY_EXISTS = 1410,
    ERROR_CLASS_DOES_NOT_EXIST = 1411,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_RESOURCE_NAME_NOT_FOUND = 1814,
    ERROR_NOT_ENOUGH_MEMORY = 8
};
DWORD GetLastError();
void SetLastError(DWORD code);

// ---- program exit -----------------------------------------------------------
// Ends the program with code. On the desktop this exits the process; under
// the headless test harness (headless.h) it is recorded and unwinds to
// HeadlessRun instead. Does not return.
[[noreturn]] void PlatformExit(int code);
// What the program does when the desktop's display is lost (the X server
// went away, or the X library could not get the memory to reach it): keep
// its work and end without touching a window or taking a heap block. Set
// by the program; the desktop backend calls it from the X library's I/O
// error handler. Null leaves the X library's own end.
extern void (*gDisplayLostHook)();
