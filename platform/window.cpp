// window.cpp - window classes, the window table, creation and destruction,
// places, texts, window longs, visibility, enabled state and painting.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/headless.h"
#include "platform/resources.h"
#include "platform/scrollbar.h"
#include "platform/wincore.h"

namespace {

// Keeps the tables of live windows and registered classes and carries a window from creation
// through its messages to removal. CreateWindowEx enters a record, sizes it, asks the backend for
// a peer and then sends the creation messages; DestroyWindow takes all this down again. Calls that
// change a place, text or enabled state update the record, use the backend's hook if there is one,
// and call the window's procedure through SendMessage. A procedure may destroy its own window,
// which is why handles are looked up again after messages go out. Painting is deferred:
// InvalidateRect grows a bounding box, which BeginPaint takes and EndPaint presents.
std::map<uintptr_t, std::unique_ptr<WindowRec>> gWindows;
// Doubles as the stacking order with the last entry on top: WindowFromPoint walks it backwards,
// and SetWindowPos raises a window by moving it to the end.
std::vector<HWND> gTopLevels;
// Held by pointer so that a ClassRec keeps its address when the vector grows; WindowRec::cls
// points straight at it.
std::vector<std::unique_ptr<ClassRec>> gClasses;
// Handles start above the special values (HWND_BOTTOM is 1) and are never
// reused within a run, so a stale handle stays invalid.
uintptr_t gNextHandle = 0x100;
DWORD gLastError = 0;
// Counts the top-level windows placed by CW_USEDEFAULT, to stagger the next one.
int gCascade = 0;

// A backend must be installed before the first call. Its function members are optional, so callers
// test them for null before use.
const PlatformBackend& Backend() { return *GetPlatformBackend(); }

std::string Lower(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// An owned window without WS_CHILD, such as a dialog over its main window, counts as top-level
// too.
bool IsTopLevel(const WindowRec* w) { return !(w->style & WS_CHILD); }

void SetFramebufferSize(WindowRec* w)
{
    ResizeFramebuffer(w->fb, w->place.right - w->place.left, w->place.bottom - w->place.top);
}

// Lets the window's procedure change the limits through WM_GETMINMAXINFO, then clamps the size to
// them. By default a width of 0 becomes 1 and four screen widths are the most. An upper limit
// below the lower one is raised to it, as std::clamp needs ordered bounds. The procedure may
// destroy the window meanwhile, so callers must look the record up again.
void ApplyMinMax(WindowRec* w, int* width, int* height)
{
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    MINMAXINFO mm;
    mm.ptMaxSize = POINT{sw, sh};
    mm.ptMaxPosition = POINT{0, 0};
    mm.ptMinTrackSize = POINT{1, 1};
    mm.ptMaxTrackSize = POINT{sw * 4, sh * 4};
    SendMessage(w->handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    *width = std::clamp(*width, mm.ptMinTrackSize.x, std::max(mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x));
    *height = std::clamp(*height, mm.ptMinTrackSize.y, std::max(mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y));
}

// Collects hwnd's children, depth first, parents before children.
void CollectTree(HWND hwnd, std::vector<HWND>* out)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return;
    // Entered before its children, so that walking the list backwards meets children before their
    // parents; DestroyWindow uses both directions.
    out->push_back(hwnd);
    for (HWND c : w->children)
        CollectTree(c, out);
}

}  // namespace

// ---- tables ----------------------------------------------------------------------

WindowRec* FindWindowRec(HWND hwnd)
{
    // Null and stale handles may be passed: they are not in the map and give null.
    auto it = gWindows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == gWindows.end() ? nullptr : it->second.get();
}

const std::vector<HWND>& TopLevelWindows() { return gTopLevels; }

bool SameName(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

static bool gBuiltInsDone = false;

// The built-in classes exist from the first look at the class table on.
static void EnsureBuiltIns()
{
    if (!gBuiltInsDone) {
        // Set before registering, because AddClass calls FindClassRec, which comes back here; set
        // afterwards, the two would call each other without end.
        gBuiltInsDone = true;
        RegisterBuiltInClasses();
    }
}

ClassRec* FindClassRec(const char* name)
{
    EnsureBuiltIns();
    if (!name)
        return nullptr;
    for (auto& c : gClasses)
        if (SameName(c->name, name))
            return c.get();
    return nullptr;
}

void ClearWindows()
{
    // The peers are closed while the records still exist. The windows are then cleared before the
    // classes their records point to.
    for (auto& [h, w] : gWindows) {
        if (w->peerCreated && Backend().destroyWindow)
            Backend().destroyWindow(w->handle);
    }
    gWindows.clear();
    gTopLevels.clear();
    gClasses.clear();
    // The built-in classes were cleared with the rest, so the next FindClassRec must register them
    // again. gNextHandle is not reset, which keeps handles from before the reset invalid.
    gBuiltInsDone = false;
    gCascade = 0;
    gLastError = 0;
    ClearClassLocks();
}

HINSTANCE GetProgramInstance()
{
    // Its address serves as a non-null handle that stays the same for the whole run; the value is
    // not used.
    static int instance;
    return reinterpret_cast<HINSTANCE>(&instance);
}

DWORD GetLastError() { return gLastError; }

void SetLastError(DWORD code) { gLastError = code; }

// ---- classes ------------------------------------------------------------------------

static int AddClass(const WNDCLASS* wc, WindowKind kind, bool builtIn)
{
    // Extra bytes from 0 to 4096 are accepted; 4097 fails like a missing name or procedure.
    if (!wc || !wc->lpszClassName || !wc->lpszClassName[0] || !wc->lpfnWndProc || wc->cbWndExtra < 0 ||
        wc->cbWndExtra > 4096) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The lookup registers the built-in classes first, so a program cannot take a name such as
    // WC_BUTTON, in whatever case, even with its very first registration.
    if (FindClassRec(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_unique<ClassRec>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    // A menu given by number is kept as text, so resource 101 becomes "#101".
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName))
        c->menuName = wc->lpszMenuName;
    else if (wc->lpszMenuName)
        c->menuName = std::string("#").append(std::to_string(reinterpret_cast<uintptr_t>(wc->lpszMenuName)));
    // The caller's strings may not outlive the call, so the copied WNDCLASS is pointed at the
    // record's own. The record stays at its heap address when the unique_ptr moves into gClasses,
    // and so do these pointers.
    c->wc.lpszClassName = c->name.c_str();
    c->wc.lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
    c->kind = kind;
    c->builtIn = builtIn;
    gClasses.push_back(std::move(c));
    return 1;
}

int RegisterClass(const WNDCLASS* wc) { return AddClass(wc, WINDOW_KIND_CUSTOM, false); }

int RegisterClassEx(const WNDCLASSEX* wc) { return RegisterClass(wc); }

int UnregisterClass(const char* className, HINSTANCE)
{
    for (auto it = gClasses.begin(); it != gClasses.end(); ++it) {
        if (!SameName((*it)->name, className ? className : ""))
            continue;
        // A class in use stays, because its windows hold a plain pointer to it. The last error is
        // not set in this case.
        for (auto& [h, w] : gWindows)
            if (w->cls == it->get())
                return 0;
        gClasses.erase(it);
        return 1;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return 0;
}

int GetClassInfo(HINSTANCE, const char* className, WNDCLASS* out)
{
    ClassRec* c = FindClassRec(className);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return 0;
    }
    // A null out makes the call a test for existence. The copied name pointers lead into the class
    // record, so they hold no longer than the class stays registered.
    if (out)
        *out = c->wc;
    return 1;
}

// Built-in classes; their procedures are in controls.cpp and dialog.cpp.
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StatusBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ProgressBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ReBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT DialogClassProc(HWND, UINT, WPARAM, LPARAM);

void RegisterBuiltInClasses()
{
    struct BuiltIn {
        const char* name;
        WNDPROC proc;
        WindowKind kind;
        // Bytes reserved in every window of the class, reached through SetWindowLongPtr at indices
        // from 0 up.
        int extra;
    };
    const BuiltIn table[] = {
        {WC_DIALOG, DialogClassProc, WINDOW_KIND_TOPLEVEL, DLGWINDOWEXTRA},
        {WC_BUTTON, ButtonProc, WINDOW_KIND_PUSHBUTTON, 0},
        {WC_STATIC, StaticProc, WINDOW_KIND_STATIC, 0},
        {WC_EDIT, EditProc, WINDOW_KIND_EDIT, 0},
        {STATUSCLASSNAME, StatusBarProc, WINDOW_KIND_STATUSBAR, 0},
        {WC_LISTBOX, ListBoxProc, WINDOW_KIND_LISTBOX, 0},
        {PROGRESS_CLASS, ProgressBarProc, WINDOW_KIND_PROGRESS, 0},
        {UPDOWN_CLASS, UpDownProc, WINDOW_KIND_CUSTOM, 0},
        {TRACKBAR_CLASS, TrackbarProc, WINDOW_KIND_CUSTOM, 0},
        {REBARCLASSNAME, ReBarProc, WINDOW_KIND_CUSTOM, 0},
        {WC_SCROLLBAR, ScrollBarProc, WINDOW_KIND_CUSTOM, 0},
    };
    for (const BuiltIn& b : table) {
        WNDCLASS wc;
        wc.lpfnWndProc = b.proc;
        wc.lpszClassName = b.name;
        wc.cbWndExtra = b.extra;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // Dialogs are painted in the button face colour, as the desktop's
        // are, and are told of double clicks (a dialog without controls
        // takes them itself).
        if (b.kind == WINDOW_KIND_TOPLEVEL) {
            // A system colour index plus one may stand in for a brush; the added one keeps colour
            // 0 apart from a null brush, which means no background.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
            wc.style = CS_DBLCLKS;
        }
        AddClass(&wc, b.kind, true);
    }
}

// ---- creation and destruction -------------------------------------------------------

static void FailCreation(HWND hwnd) { DestroyWindow(hwnd); }

// The rows of a top-level window's menu bar above its client area, which
// its window rectangle includes, so that places measured from the window's
// top (a list window below the menus) are the same with and without one.
static int MenuRowHeight(const WindowRec* w)
{
    if (!w->menu || !IsTopLevel(w))
        return 0;
    // The backend's own height wins when it gives one; otherwise the system metric is used.
    return Backend().menuBarHeight > 0 ? Backend().menuBarHeight : GetSystemMetrics(SM_CYMENU);
}

// The class of a new window when it and the parent exist and a handle is
// free; else null with the error set.
static ClassRec* CheckCreation(const char* className, DWORD style, HWND parent)
{
    ClassRec* cls = FindClassRec(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    if (parent && !FindWindowRec(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A child needs a parent. For other styles the parent may be null, and if given it leads to
    // the owner.
    if ((style & WS_CHILD) && !parent) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Handles are not reused, so a run that reaches this ceiling fails here instead of wrapping
    // round to values already given out.
    if (gNextHandle >= 0xFFFF0000u) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return cls;
}

// The record of a new window, its place with the defaults filled in,
// entered among the windows (hidden until shown).
static HWND EnterWindowRec(ClassRec* cls, DWORD exStyle, const char* title, DWORD style, int x, int y, int* width,
                           int* height, HWND parent, HMENU menu)
{
    bool child = (style & WS_CHILD) != 0;
    auto rec = std::make_unique<WindowRec>();
    WindowRec* w = rec.get();
    w->handle = reinterpret_cast<HWND>(gNextHandle++);
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    // Visibility is kept in w->visible alone; GetWindowLongPtr puts the WS_VISIBLE bit back when
    // the style is read.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->text = title ? title : "";
    w->enabled = !(style & WS_DISABLED);
    w->extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
    if (child) {
        w->parent = parent;
        // For a child the menu argument carries the control's id, as in Windows.
        w->id = static_cast<int>(reinterpret_cast<intptr_t>(menu));
    } else if (parent) {
        // The owner is the root window: a dialog created with a button as its parent is owned by
        // the window that holds the button.
        w->owner = GetAncestor(parent, GA_ROOT);
    }
    // The x value alone asks for the default, and a given y is then ignored. Top-level windows
    // step by 24 pixels and start over after eight: the first lies at 40, the third at 88, the
    // ninth at 40 again.
    if (x == CW_USEDEFAULT) {
        x = child ? 0 : 40 + 24 * (gCascade % 8);
        y = child ? 0 : 40 + 24 * (gCascade % 8);
        if (!child)
            gCascade++;
    }
    // The width alone asks for the default, which replaces a given height as well. Both go back
    // through the pointers, because PlaceTopLevel still needs them.
    if (*width == CW_USEDEFAULT) {
        *width = child ? 100 : 640;
        *height = child ? 100 : 480;
    }
    w->place = RECT{x, y, x + std::max(*width, 0), y + std::max(*height, 0)};
    HWND hwnd = w->handle;
    // The record has to be in the map before the first message, since SendMessage finds the
    // window's procedure there.
    gWindows[reinterpret_cast<uintptr_t>(hwnd)] = std::move(rec);
    if (child)
        FindWindowRec(parent)->children.push_back(hwnd);
    else
        gTopLevels.push_back(hwnd);
    return hwnd;
}

// A top-level window's menu and its size within its limits; the menu bar
// takes the rectangle's top rows, as in MoveWindow, so that GetWindowRect
// gives it back. Null when the window went away meanwhile.
static WindowRec* PlaceTopLevel(HWND hwnd, int width, int height, HMENU menu, HINSTANCE instance)
{
    WindowRec* w = FindWindowRec(hwnd);
    // A menu passed by the caller takes precedence over the one named by the class.
    if (menu)
        w->menu = menu;
    else if (w->cls->wc.lpszMenuName)
        w->menu = LoadMenu(instance, w->cls->wc.lpszMenuName);
    int cw = width, ch = height;
    ApplyMinMax(w, &cw, &ch);
    // WM_GETMINMAXINFO has just run the window's procedure, so the old pointer may be stale.
    w = FindWindowRec(hwnd);
    if (!w)
        return nullptr;
    w->place.right = w->place.left + cw;
    w->place.bottom = w->place.top + ch;
    // A height of 480 at top 40 with a menu row of 20 gives a client area from 60 to 520, 460 rows
    // high. The row is cut to the height, so the client area cannot turn negative.
    w->place.top += std::min(MenuRowHeight(w), std::max(ch, 0));
    return w;
}

// The backend's window for the record; false (the record removed) when it
// cannot make one.
static bool CreatePeer(HWND hwnd, bool child, HWND parent)
{
    // A backend without this hook needs no window of its own, which counts as success.
    if (!Backend().createWindow || Backend().createWindow(hwnd))
        return true;
    // The record is taken out directly and not through DestroyWindow: the procedure has had no
    // WM_NCCREATE yet, so it gets no WM_DESTROY either.
    gWindows.erase(reinterpret_cast<uintptr_t>(hwnd));
    if (child) {
        auto& ch = FindWindowRec(parent)->children;
        ch.erase(std::remove(ch.begin(), ch.end(), hwnd), ch.end());
    } else {
        gTopLevels.erase(std::remove(gTopLevels.begin(), gTopLevels.end(), hwnd), gTopLevels.end());
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
}

// WM_NCCREATE, WM_CREATE, then the first WM_SIZE and WM_MOVE; false when
// the window refused or went away.
static bool SendCreationMessages(HWND hwnd, CREATESTRUCT* cs)
{
    // The two messages refuse in different ways: WM_NCCREATE by returning 0, WM_CREATE by
    // returning -1.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(cs))) {
        FailCreation(hwnd);
        // Set after the teardown, so that nothing run by DestroyWindow can replace the code the
        // caller sees.
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!IsWindow(hwnd) || SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(cs)) == -1) {
        if (IsWindow(hwnd))
            FailCreation(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!IsWindow(hwnd))
        return false;
    WindowRec* w = FindWindowRec(hwnd);
    // Sent although nothing has changed yet, so that a procedure can lay out its children in
    // WM_SIZE alone.
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(w->place.right - w->place.left, w->place.bottom - w->place.top));
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->place.left, w->place.top));
    return IsWindow(hwnd);
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    ClassRec* cls = CheckCreation(className, style, parent);
    if (!cls)
        return nullptr;
    bool child = (style & WS_CHILD) != 0;
    HWND hwnd = EnterWindowRec(cls, exStyle, title, style, x, y, &width, &height, parent, menu);
    // The size limits and the menu apply to top-level windows; a child keeps the place it was
    // given.
    WindowRec* w = child ? FindWindowRec(hwnd) : PlaceTopLevel(hwnd, width, height, menu, instance);
    if (!w)
        return nullptr;
    // The framebuffer and the peer come before the creation messages, so both exist when the
    // procedure handles WM_CREATE.
    SetFramebufferSize(w);
    if (!CreatePeer(hwnd, child, parent))
        return nullptr;
    // DestroyWindow and ClearWindows close a peer only when this flag is set.
    w->peerCreated = true;
    if (w->menu && Backend().setMenuBar)
        Backend().setMenuBar(hwnd, w->menu);

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    // The procedure is told the client area as it came out after limits and menu row, not the
    // figures the caller passed.
    cs.x = w->place.left;
    cs.y = w->place.top;
    cs.cx = w->place.right - w->place.left;
    cs.cy = w->place.bottom - w->place.top;
    cs.style = style;
    cs.lpszName = title;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    if (!SendCreationMessages(hwnd, &cs))
        return nullptr;
    // Taken once creation has succeeded, and just for a program's own top-level classes;
    // DestroyWindow applies the same test before it drops the lock.
    if (!child && !cls->builtIn)
        TakeClassLock(cls->name);
    // The record was entered hidden, so ShowWindow sees a real change: it sends WM_SHOWWINDOW and
    // marks the window for painting.
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOW);
    return hwnd;
}

HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu, instance, param);
}

namespace {

void ReleaseWindowState(HWND hwnd)
{
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // Timers and queued messages would otherwise outlive the window they name.
    KillTimersFor(hwnd);
    DropMessagesFor(hwnd);
}

}  // namespace

// Focus and activation bookkeeping when windows go away (input.cpp).
void ForgetInputWindow(HWND hwnd);
void ActivateAfterLoss(HWND gone, HWND owner);

// Works in stages: owned windows, WM_DESTROY from the parent down, WM_NCDESTROY from the children
// up, then input state, peers and menu, and the records last. The records stay until then so that
// procedures can still read their text, extra bytes and parent during both messages.
int DestroyWindow(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A procedure that calls DestroyWindow again while handling WM_DESTROY ends here instead of
    // starting a second teardown.
    if (w->destroying)
        return 1;
    bool top = IsTopLevel(w);
    HWND owner = w->owner;
    // Noted now, because the teardown and its messages can change the active window before the
    // end, where the answer is needed.
    bool wasActive = GetActiveWindow() == hwnd;
    // Owned windows go first.
    if (top) {
        // Gathered first, since destroying an owned window erases it from gTopLevels and would
        // upset a loop over that list.
        std::vector<HWND> owned;
        for (HWND t : gTopLevels)
            if (FindWindowRec(t) && FindWindowRec(t)->owner == hwnd)
                owned.push_back(t);
        for (HWND t : owned)
            DestroyWindow(t);
        // The procedures of the owned windows have run and may have destroyed this window as well.
        w = FindWindowRec(hwnd);
        if (!w || w->destroying)
            return 1;
    }
    std::vector<HWND> tree;
    CollectTree(hwnd, &tree);
    // Marked before any message, so that FindWindow skips the window and nested DestroyWindow
    // calls on a member of the tree return at once.
    for (HWND h : tree)
        FindWindowRec(h)->destroying = true;
    if (w->visible && Backend().showWindow)
        Backend().showWindow(hwnd, 0);
    w->visible = false;
    for (HWND h : tree) {
        if (FindWindowRec(h))
            SendMessage(h, WM_DESTROY, 0, 0);
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        if (FindWindowRec(*it))
            SendMessage(*it, WM_NCDESTROY, 0, 0);
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        WindowRec* r = FindWindowRec(*it);
        if (!r)
            continue;
        ReleaseWindowState(*it);
        ForgetInputWindow(*it);
        if (r->peerCreated && Backend().destroyWindow)
            Backend().destroyWindow(*it);
        // A top-level window's menu goes with it, so it must not be shared with a window that
        // lives on.
        if (r->menu && IsTopLevel(r))
            DestroyMenu(r->menu);
    }
    w = FindWindowRec(hwnd);
    // Just the root of the tree is unlinked from its parent; the lists further down vanish with
    // their records.
    if (w && w->parent) {
        WindowRec* p = FindWindowRec(w->parent);
        if (p)
            p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
    }
    if (top) {
        gTopLevels.erase(std::remove(gTopLevels.begin(), gTopLevels.end(), hwnd), gTopLevels.end());
        if (w && !w->cls->builtIn)
            DropClassLock(w->cls->name);
    }
    for (HWND h : tree)
        gWindows.erase(reinterpret_cast<uintptr_t>(h));
    // Done after the records are gone, so that the window that left cannot be picked as the next
    // active one.
    if (top && wasActive)
        ActivateAfterLoss(hwnd, owner);
    return 1;
}

int IsWindow(HWND hwnd) { return FindWindowRec(hwnd) != nullptr; }

// Searches from the oldest entry up; a null class name or title matches any window.
HWND FindWindow(const char* className, const char* title)
{
    for (HWND h : gTopLevels) {
        WindowRec* w = FindWindowRec(h);
        if (!w || w->destroying)
            continue;
        if (className && !SameName(w->cls->name, className))
            continue;
        if (title && w->text != title)
            continue;
        return h;
    }
    // Another running copy of the program may hold the class lock. The title plays no part in that
    // answer.
    if (className && OtherCopyHoldsClass(className))
        return OTHER_PROCESS_WINDOW;
    return nullptr;
}

// ---- visibility and places ------------------------------------------------------------

void ActivateForShow(HWND hwnd);
void ActivateAfterHide(HWND hwnd);

// Takes the new client area. Callers clear tellBackend when the backend should not be asked to
// move the window, as when the change came from it.
static void MoveTo(WindowRec* w, RECT place, bool tellBackend, bool repaint)
{
    // Copied first, since w may be gone once WM_SIZE has run; after that the code uses the handle.
    HWND hwnd = w->handle;
    bool moved = place.left != w->place.left || place.top != w->place.top;
    bool sized = place.right - place.left != w->place.right - w->place.left ||
                 place.bottom - place.top != w->place.bottom - w->place.top;
    w->place = place;
    // Resized before WM_SIZE goes out, so a procedure that draws in answer finds a buffer of the
    // new size.
    if (sized)
        SetFramebufferSize(w);
    if (tellBackend && (moved || sized) && Backend().moveWindow)
        Backend().moveWindow(hwnd, place);
    if (sized) {
        WPARAM kind = w->showState == SW_SHOWMAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(place.right - place.left, place.bottom - place.top));
    }
    if (moved && IsWindow(hwnd))
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(place.left, place.top));
    // A plain move keeps the contents and is not painted again unless the caller asks for it.
    if ((sized || repaint) && IsWindow(hwnd))
        InvalidateRect(hwnd, nullptr, 1);
}

int ShowWindow(HWND hwnd, int cmd)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    // The result tells whether the window was visible before the call, not whether the call
    // worked.
    int wasVisible = w->visible ? 1 : 0;
    bool top = IsTopLevel(w);
    if (cmd == SW_HIDE) {
        if (!w->visible)
            return 0;
        SendMessage(hwnd, WM_SHOWWINDOW, 0, 0);
        w = FindWindowRec(hwnd);
        if (!w)
            return wasVisible;
        w->visible = false;
        if (Backend().showWindow)
            Backend().showWindow(hwnd, 0);
        // A hidden top-level window hands activation on. For a child, focus on it or anywhere
        // below it goes to its parent, so that keys do not land in a hidden control.
        if (top)
            ActivateAfterHide(hwnd);
        else if (GetFocus() && (GetFocus() == hwnd || IsChild(hwnd, GetFocus())))
            SetFocus(w->parent);
        return wasVisible;
    }
    if (!w->visible) {
        SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
        w = FindWindowRec(hwnd);
        if (!w)
            return wasVisible;
        w->visible = true;
        if (Backend().showWindow)
            Backend().showWindow(hwnd, 1);
        InvalidateRect(hwnd, nullptr, 1);
        // Each window has its own invalid region, so invalidating the parent does not reach its
        // children.
        for (HWND c : w->children)
            if (FindWindowRec(c) && FindWindowRec(c)->visible)
                InvalidateRect(c, nullptr, 1);
    }
    if (top) {
        if (cmd == SW_SHOWMAXIMIZED) {
            // Saved just on entering the state; maximising twice would otherwise overwrite the
            // place to return to with the maximised one.
            if (w->showState != SW_SHOWMAXIMIZED)
                w->normalPlace = w->place;
            // Set before MoveTo, which reads it to choose between SIZE_MAXIMIZED and
            // SIZE_RESTORED.
            w->showState = SW_SHOWMAXIMIZED;
            if (Backend().maximize) {
                Backend().maximize(hwnd);
            } else {
                RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
                MoveTo(w, screen, false, false);
            }
        } else if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
            w->showState = SW_SHOWMINIMIZED;
        } else if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL || cmd == SW_SHOWDEFAULT) {
            bool wasMaximised = w->showState == SW_SHOWMAXIMIZED;
            w->showState = SW_SHOWNORMAL;
            // A maximised window goes back to where it was (WM_SIZE says
            // SIZE_RESTORED).
            if (cmd == SW_RESTORE && wasMaximised && w->normalPlace.right > w->normalPlace.left)
                MoveTo(w, w->normalPlace, true, true);
        }
        // MoveTo may have run the procedure, hence the IsWindow test. The commands listed change
        // the window without activating it.
        if (IsWindow(hwnd) && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
            cmd != SW_MINIMIZE)
            ActivateForShow(hwnd);
    }
    return wasVisible;
}

// A window counts as visible when it and all its ancestors are; one hidden parent gives 0 for
// everything inside it.
int IsWindowVisible(HWND hwnd)
{
    for (WindowRec* w = FindWindowRec(hwnd); w; w = FindWindowRec(w->parent)) {
        if (!w->visible)
            return 0;
        if (!w->parent)
            return 1;
    }
    return 0;
}

int IsIconic(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    return w && w->showState == SW_SHOWMINIMIZED;
}

int IsZoomed(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    return w && w->showState == SW_SHOWMAXIMIZED;
}

int MoveWindow(HWND hwnd, int x, int y, int width, int height, int repaint)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (IsTopLevel(w)) {
        ApplyMinMax(w, &width, &height);
        w = FindWindowRec(hwnd);
        if (!w)
            return 0;
        // An explicit move ends the maximised state, so that MoveTo reports SIZE_RESTORED.
        if (w->showState == SW_SHOWMAXIMIZED)
            w->showState = SW_SHOWNORMAL;
    }
    // The rectangle is the window's: the menu bar takes its top rows.
    const int menu = std::min(MenuRowHeight(w), height);
    // A move to y 100 with height 300 and a menu row of 20 gives a client area from 120 to 400.
    MoveTo(w, RECT{x, y + menu, x + width, y + height}, true, repaint != 0);
    return 1;
}

int SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    // With any insertAfter but these two the window goes to the top of the list; with these two
    // the order stays as it is.
    if (!(flags & SWP_NOZORDER) && IsTopLevel(w) && insertAfter != HWND_BOTTOM && insertAfter != HWND_NOTOPMOST) {
        gTopLevels.erase(std::remove(gTopLevels.begin(), gTopLevels.end(), hwnd), gTopLevels.end());
        gTopLevels.push_back(hwnd);
    }
    // MoveWindow takes the window's rectangle, while place holds the client area. The menu row is
    // therefore taken off the top here and added to the height below, or the window would creep
    // down or shrink with each call.
    if (flags & SWP_NOMOVE) {
        x = w->place.left;
        y = w->place.top - MenuRowHeight(w);
    }
    if (flags & SWP_NOSIZE) {
        cx = w->place.right - w->place.left;
        cy = w->place.bottom - w->place.top + MenuRowHeight(w);
    }
    if (!(flags & (SWP_NOMOVE)) || !(flags & SWP_NOSIZE))
        MoveWindow(hwnd, x, y, cx, cy, !(flags & SWP_NOREDRAW));
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    return 1;
}

int GetClientRect(HWND hwnd, RECT* rect)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || !rect)
        return 0;
    *rect = RECT{0, 0, w->place.right - w->place.left, w->place.bottom - w->place.top};
    return 1;
}

// The screen position of the client area's origin.
static POINT ScreenOrigin(const WindowRec* w)
{
    // A child's place is relative to its parent's client area, so the offsets add up along the
    // chain: a child at (10, 30) in a window at (100, 120) starts at (110, 150).
    POINT p{w->place.left, w->place.top};
    for (const WindowRec* p2 = FindWindowRec(w->parent); p2; p2 = FindWindowRec(p2->parent)) {
        p.x += p2->place.left;
        p.y += p2->place.top;
    }
    return p;
}

int GetWindowRect(HWND hwnd, RECT* rect)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || !rect)
        return 0;
    // The menu row is added back on top, the reverse of MoveWindow, so a rectangle read here can
    // be passed there. The title bar is not counted.
    POINT o = ScreenOrigin(w);
    *rect =
        RECT{o.x, o.y - MenuRowHeight(w), o.x + w->place.right - w->place.left, o.y + w->place.bottom - w->place.top};
    return 1;
}

// Gives the stored client area as it is: screen coordinates for a top-level window, the parent's
// for a child.
int GetWindowPlace(HWND hwnd, RECT* rect)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || !rect)
        return 0;
    *rect = w->place;
    return 1;
}

int ClientToScreen(HWND hwnd, POINT* p)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || !p)
        return 0;
    POINT o = ScreenOrigin(w);
    p->x += o.x;
    p->y += o.y;
    return 1;
}

int ScreenToClient(HWND hwnd, POINT* p)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || !p)
        return 0;
    POINT o = ScreenOrigin(w);
    p->x -= o.x;
    p->y -= o.y;
    return 1;
}

// Converts by way of the screen; a null handle on either side stands for the screen itself.
// Success gives 1 and not the distance moved.
int MapWindowPoints(HWND from, HWND to, POINT* points, int n)
{
    if ((from && !IsWindow(from)) || (to && !IsWindow(to)))
        return 0;
    for (int i = 0; i < n; i++) {
        if (from)
            ClientToScreen(from, &points[i]);
        if (to)
            ScreenToClient(to, &points[i]);
    }
    return 1;
}

HWND ChildWindowFromPoint(HWND parent, POINT client)
{
    WindowRec* w = FindWindowRec(parent);
    if (!w)
        return nullptr;
    // Later children lie over earlier ones, so the search runs from the newest. Disabled children
    // are found as well.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        WindowRec* c = FindWindowRec(*it);
        if (c && c->visible && PtInRect(&c->place, client))
            return *it;
    }
    return parent;
}

HWND WindowFromPoint(POINT screen)
{
    for (auto it = gTopLevels.rbegin(); it != gTopLevels.rend(); ++it) {
        WindowRec* w = FindWindowRec(*it);
        if (!w || !w->visible || !PtInRect(&w->place, screen))
            continue;
        HWND h = *it;
        // The point is moved into the client coordinates of each child on the way down. With a
        // window at (100, 100) and a child at (10, 20), screen point (115, 125) becomes (15, 25)
        // and then (5, 5).
        POINT p{screen.x - w->place.left, screen.y - w->place.top};
        for (;;) {
            HWND c = ChildWindowFromPoint(h, p);
            // ChildWindowFromPoint gives back the window it was asked about when no child is hit,
            // which ends the descent.
            if (c == h)
                return h;
            WindowRec* cr = FindWindowRec(c);
            p.x -= cr->place.left;
            p.y -= cr->place.top;
            h = c;
        }
    }
    return nullptr;
}

// ---- text --------------------------------------------------------------------------------

int SetWindowText(HWND hwnd, const char* text)
{
    if (!IsWindow(hwnd))
        return 0;
    // Sent as a message so that a control's own procedure can react to its new text; null is
    // passed on as an empty string.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int GetWindowText(HWND hwnd, char* buf, int size)
{
    if (!buf || size <= 0)
        return 0;
    // Terminated before the window is looked up, so the caller has a valid string even when the
    // handle is stale.
    buf[0] = 0;
    if (!IsWindow(hwnd))
        return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Reads the record directly, so a procedure that answers WM_GETTEXT in its own way is not asked.
std::string GetWindowTextString(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    return w ? w->text : std::string();
}

int GetClassName(HWND hwnd, char* buf, int size)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || !buf || size <= 0)
        return 0;
    // A longer name is cut to leave room for the final zero: "Button" with size 4 gives "But" and
    // returns 3.
    int n = static_cast<int>(std::min<size_t>(w->cls->name.size(), static_cast<size_t>(size - 1)));
    memcpy(buf, w->cls->name.data(), static_cast<size_t>(n));
    buf[n] = 0;
    return n;
}

// ---- enabled state ---------------------------------------------------------------------

int EnableWindow(HWND hwnd, int enable)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    // As with ShowWindow, the result describes the state before the call: 1 when the window was
    // disabled.
    int wasDisabled = w->enabled ? 0 : 1;
    if ((enable != 0) == w->enabled)
        return wasDisabled;
    w->enabled = enable != 0;
    if (w->enabled)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // A disabled window must not go on taking keys or mouse moves, whether it holds the focus or
    // capture itself or one of its descendants does.
    if (!w->enabled) {
        HWND focus = GetFocus();
        if (focus && (focus == hwnd || IsChild(hwnd, focus)))
            SetFocus(nullptr);
        if (GetCapture() && (GetCapture() == hwnd || IsChild(hwnd, GetCapture())))
            ReleaseCapture();
        // Giving up the focus or capture can run procedures, so the window may be gone by now.
        if (!IsWindow(hwnd))
            return wasDisabled;
    }
    if (Backend().updateControl)
        Backend().updateControl(hwnd);
    SendMessage(hwnd, WM_ENABLE, enable != 0, 0);
    return wasDisabled;
}

int IsWindowEnabled(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    return w && w->enabled;
}

// ---- relations ------------------------------------------------------------------------

HWND GetParent(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return nullptr;
    // For a top-level window the owner is given in place of a parent.
    return w->parent ? w->parent : w->owner;
}

HWND GetOwner(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    return w ? w->owner : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return nullptr;
    if (flags == GA_PARENT)
        return w->parent;
    // Any flag other than GA_PARENT gives the root, which for a top-level window is the window
    // itself.
    while (w->parent && FindWindowRec(w->parent))
        w = FindWindowRec(w->parent);
    return w->handle;
}

// Follows the whole chain, so a grandchild counts; a window is not a child of itself.
int IsChild(HWND parent, HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    while (w && w->parent) {
        if (w->parent == parent)
            return 1;
        w = FindWindowRec(w->parent);
    }
    return 0;
}

HWND SetParent(HWND hwnd, HWND parent)
{
    WindowRec* w = FindWindowRec(hwnd);
    WindowRec* p = FindWindowRec(parent);
    // Only a window that already has a parent can be moved. Putting it below itself is refused,
    // since that would close the parent chain into a ring and walks such as ScreenOrigin would not
    // end.
    if (!w || !w->parent || !p || parent == hwnd || IsChild(hwnd, parent))
        return nullptr;
    HWND old = w->parent;
    WindowRec* op = FindWindowRec(old);
    if (op)
        op->children.erase(std::remove(op->children.begin(), op->children.end(), hwnd), op->children.end());
    // The place is left as it was, so the same numbers now count from the new parent's corner.
    w->parent = parent;
    p->children.push_back(hwnd);
    // The peer is closed and made again under the new parent, and its shown state has to be set
    // once more.
    if (Backend().destroyWindow && Backend().createWindow && w->peerCreated) {
        Backend().destroyWindow(hwnd);
        Backend().createWindow(hwnd);
        if (w->visible && Backend().showWindow)
            Backend().showWindow(hwnd, 1);
    }
    return old;
}

HWND GetWindow(HWND hwnd, UINT cmd)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return nullptr;
    if (cmd == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (cmd == GW_OWNER)
        return w->owner;
    // Siblings are the parent's children in list order, or all top-level windows. Since the last
    // top-level window is on top, GW_HWNDNEXT moves upwards there.
    const std::vector<HWND>* list = &gTopLevels;
    if (w->parent) {
        WindowRec* p = FindWindowRec(w->parent);
        if (!p)
            return nullptr;
        list = &p->children;
    }
    if (list->empty())
        return nullptr;
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

int GetDlgCtrlID(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    return w ? w->id : 0;
}

// Null agrees with MapWindowPoints, where a null window means the screen.
HWND GetDesktopWindow() { return nullptr; }

// ---- window longs ------------------------------------------------------------------------

intptr_t GetWindowLongPtr(HWND hwnd, int index)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<intptr_t>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<intptr_t>(GetProgramInstance());
    case GWLP_HWNDPARENT: return reinterpret_cast<intptr_t>(GetParent(hwnd));
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<intptr_t>(w->style | (w->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE: return w->exStyle;
    case GWLP_USERDATA: return w->userData;
    default: break;
    }
    // The whole value has to lie inside the extra bytes: with 8-byte pointers, index 8 needs at
    // least 16 of them.
    if (index < 0 || static_cast<size_t>(index) + sizeof(intptr_t) > w->extra.size())
        return 0;
    intptr_t v;
    // Copied byte by byte because the index need not be aligned.
    memcpy(&v, &w->extra[static_cast<size_t>(index)], sizeof v);
    return v;
}

intptr_t SetWindowLongPtr(HWND hwnd, int index, intptr_t value)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    intptr_t old = GetWindowLongPtr(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
    case GWLP_ID: w->id = static_cast<int>(value); return old;
    case GWL_STYLE:
        // Setting WS_VISIBLE here shows nothing; visibility changes through ShowWindow alone.
        w->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
        if (Backend().updateControl)
            Backend().updateControl(hwnd);
        return old;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); return old;
    case GWLP_USERDATA: w->userData = value; return old;
    default: break;
    }
    // Negative indices without a case above, such as GWLP_HWNDPARENT, can be read but not set, and
    // end here with 0.
    if (index < 0 || static_cast<size_t>(index) + sizeof(intptr_t) > w->extra.size())
        return 0;
    memcpy(&w->extra[static_cast<size_t>(index)], &value, sizeof value);
    return old;
}

int32_t GetWindowLong(HWND hwnd, int index)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    if (index < 0)
        return static_cast<int32_t>(GetWindowLongPtr(hwnd, index));
    // Four bytes are enough here, so a class with 4 extra bytes can use index 0 through this call
    // but not through the pointer-sized one on a 64-bit system.
    if (static_cast<size_t>(index) + 4 > w->extra.size())
        return 0;
    int32_t v;
    memcpy(&v, &w->extra[static_cast<size_t>(index)], 4);
    return v;
}

int32_t SetWindowLong(HWND hwnd, int index, int32_t value)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    if (index < 0)
        return static_cast<int32_t>(SetWindowLongPtr(hwnd, index, value));
    if (static_cast<size_t>(index) + 4 > w->extra.size())
        return 0;
    int32_t old;
    memcpy(&old, &w->extra[static_cast<size_t>(index)], 4);
    memcpy(&w->extra[static_cast<size_t>(index)], &value, 4);
    return old;
}

intptr_t GetClassLongPtr(HWND hwnd, int index)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    if (index == GCLP_HCURSOR)
        return reinterpret_cast<intptr_t>(w->cls->wc.hCursor);
    if (index == GCLP_HBRBACKGROUND)
        return reinterpret_cast<intptr_t>(w->cls->wc.hbrBackground);
    return 0;
}

intptr_t SetClassLongPtr(HWND hwnd, int index, intptr_t value)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    intptr_t old = GetClassLongPtr(hwnd, index);
    // The class record is shared, so the change reaches every window of the class, present and
    // future.
    if (index == GCLP_HCURSOR)
        w->cls->wc.hCursor = reinterpret_cast<HCURSOR>(value);
    else if (index == GCLP_HBRBACKGROUND)
        w->cls->wc.hbrBackground = reinterpret_cast<HBRUSH>(value);
    return old;
}

HCURSOR GetWindowCursor(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    return w ? w->cls->wc.hCursor : nullptr;
}

WindowKind GetWindowKind(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return WINDOW_KIND_CUSTOM;
    if (IsTopLevel(w))
        return WINDOW_KIND_TOPLEVEL;
    if (w->cls->kind == WINDOW_KIND_PUSHBUTTON) {
        // Push buttons, check boxes, radio buttons and group boxes are one class; the type bits of
        // the style tell them apart.
        switch (w->style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return WINDOW_KIND_CHECKBOX;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return WINDOW_KIND_RADIOBUTTON;
        case BS_GROUPBOX: return WINDOW_KIND_GROUPBOX;
        case BS_OWNERDRAW: return WINDOW_KIND_CUSTOM;
        default: return WINDOW_KIND_PUSHBUTTON;
        }
    }
    // A child made from the dialog class is no top-level window, so it is treated as a custom one.
    if (w->cls->kind == WINDOW_KIND_TOPLEVEL)
        return WINDOW_KIND_CUSTOM;
    return w->cls->kind;
}

DWORD GetWindowStyle(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

// ---- procedures ----------------------------------------------------------------------------

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return 0;
    return proc(hwnd, message, wParam, lParam);
}

static LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer)
{
    char* buf = reinterpret_cast<char*>(buffer);
    if (!buf || size == 0)
        return 0;
    // Leaves room for the final zero, which the result does not count: "Hello world" with size 6
    // gives "Hello" and 5.
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    memcpy(buf, text.data(), n);
    buf[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    switch (message) {
    // Must not be 0, which SendCreationMessages takes as a refusal.
    case WM_NCCREATE: return 1;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn beyond the background, but the pair clears the invalid region; without
        // it the window would stay due for painting.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (!w->parent && Backend().setTitle)
            Backend().setTitle(hwnd, w->text.c_str());
        else if (w->parent && Backend().updateControl)
            Backend().updateControl(hwnd);
        return 1;
    case WM_GETTEXT: return CopyText(w->text, wParam, lParam);
    case WM_SETFONT:
        w->font = reinterpret_cast<void*>(wParam);
        if (w->parent && Backend().updateControl)
            Backend().updateControl(hwnd);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, 1);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETCURSOR:
        // The parent is asked first and a nonzero answer settles the matter. Its procedure may
        // have destroyed this window, so the code below looks the record up again.
        if (w->parent && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam))
            return 1;
        if (LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT && FindWindowRec(hwnd) &&
            FindWindowRec(hwnd)->cls->wc.hCursor) {
            SetCursor(FindWindowRec(hwnd)->cls->wc.hCursor);
            return 1;
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !w->parent) {
            HWND focus = GetFocus();
            // Focus already on a control inside the window is kept; otherwise activation would
            // pull it away.
            if (!focus || (focus != hwnd && !IsChild(hwnd, focus)))
                SetFocus(hwnd);
        }
        return 0;
    case WM_MOUSEACTIVATE: return 1;
    case WM_QUERYENDSESSION: return 1;
    case WM_GETDLGCODE: return 0;
    default: return 0;
    }
}

// Calls the procedure directly on the caller's stack, past the queue, and returns its answer. A
// dead window gives 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || !w->proc)
        return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

Framebuffer* GetWindowFramebuffer(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    return w ? &w->fb : nullptr;
}

int GetWindowFrameHeight(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    // WS_CAPTION is made of two bits, so both must be present; a window with a plain border has
    // just one.
    if (!w || !IsTopLevel(w) || (w->style & WS_CAPTION) != WS_CAPTION)
        return 0;
    return GetSystemMetrics(SM_CYCAPTION) + (w->menu ? GetSystemMetrics(SM_CYMENU) : 0);
}

// A strip of a new size starts in the caption colour over the menu colour.
Framebuffer* GetWindowFrameFramebuffer(HWND hwnd)
{
    int height = GetWindowFrameHeight(hwnd);
    if (height <= 0)
        return nullptr;
    WindowRec* w = FindWindowRec(hwnd);
    int width = w->place.right - w->place.left;
    Framebuffer& fb = w->frameFb;
    // Filled just when the size changes, so what the program drew in the strip lasts between
    // calls.
    if (fb.width != width || fb.height != height) {
        ResizeFramebuffer(fb, width, height);
        int caption = GetSystemMetrics(SM_CYCAPTION);
        uint32_t captionPixel = ColorRefToPixel(GetSysColor(COLOR_ACTIVECAPTION));
        uint32_t menuPixel = ColorRefToPixel(GetSysColor(COLOR_MENU));
        for (int y = 0; y < height; y++)
            std::fill_n(fb.pixels.begin() + static_cast<ptrdiff_t>(y) * width, width,
                        y < caption ? captionPixel : menuPixel);
    }
    return &fb;
}

// Puts back the base colours in a part of the strip, clipped to its bounds. Rows above the caption
// height get the caption colour, the rest the menu colour.
void EraseWindowFrameRect(HWND hwnd, const RECT& rect)
{
    Framebuffer* fb = GetWindowFrameFramebuffer(hwnd);
    if (!fb)
        return;
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const uint32_t captionPixel = ColorRefToPixel(GetSysColor(COLOR_ACTIVECAPTION));
    const uint32_t menuPixel = ColorRefToPixel(GetSysColor(COLOR_MENU));
    const int left = std::max(0, static_cast<int>(rect.left)),
              right = std::min(fb->width, static_cast<int>(rect.right));
    for (int y = std::max(0, static_cast<int>(rect.top)); y < std::min(fb->height, static_cast<int>(rect.bottom)); y++)
        if (left < right)
            std::fill_n(fb->pixels.begin() + static_cast<ptrdiff_t>(y) * fb->width + left, right - left,
                        y < caption ? captionPixel : menuPixel);
}

void PresentWindowFrame(HWND hwnd)
{
    if (Backend().presentFrame && FindWindowRec(hwnd))
        Backend().presentFrame(hwnd);
}

// ---- painting ------------------------------------------------------------------------------

int InvalidateRect(HWND hwnd, const RECT* rect, int erase)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    RECT client{0, 0, w->place.right - w->place.left, w->place.bottom - w->place.top};
    RECT r = client;
    if (rect && !IntersectRect(&r, rect, &client))
        return 1;
    // An empty part leaves the window as it was, so a window without area is not marked for
    // painting.
    if (IsRectEmpty(&r))
        return 1;
    // The box covers everything between two parts: (0, 0, 10, 10) and (50, 50, 60, 60) become (0,
    // 0, 60, 60).
    if (w->invalid)
        UnionRect(&w->invalidRect, &w->invalidRect, &r);
    else
        w->invalidRect = r;
    w->invalid = true;
    // Once asked for, erasing stays due until the next BeginPaint or full validation, even if
    // later calls do not want it.
    w->erase = w->erase || erase;
    return 1;
}

int ValidateRect(HWND hwnd, const RECT* rect)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    if (!w->invalid)
        return 1;
    // The invalid region is kept as a box: validating a part that covers
    // the box clears it; a smaller part leaves the box to be painted again.
    RECT inter;
    if (!rect || (IntersectRect(&inter, rect, &w->invalidRect) && EqualRect(&inter, &w->invalidRect))) {
        w->invalid = false;
        w->erase = false;
        w->invalidRect = RECT{};
    }
    return 1;
}

int GetUpdateRect(HWND hwnd, RECT* rect, int)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    if (rect)
        *rect = w->invalid ? w->invalidRect : RECT{};
    return w->invalid ? 1 : 0;
}

int UpdateWindow(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    // Paints at once, ahead of anything queued, but not while the window or an ancestor is hidden;
    // the region then stays invalid.
    if (w->invalid && IsWindowVisible(hwnd))
        SendMessage(hwnd, WM_PAINT, 0, 0);
    return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || !ps)
        return nullptr;
    ps->rcPaint = w->invalid ? w->invalidRect : RECT{};
    ps->fErase = w->erase ? 1 : 0;
    // Cleared before any drawing, so an InvalidateRect made while painting marks a new region for
    // the next WM_PAINT instead of being lost.
    w->invalid = false;
    w->erase = false;
    w->invalidRect = RECT{};
    ps->hdc = CreatePaintDC(hwnd, ps->rcPaint);
    if (ps->hdc && ps->fErase && w->cls->wc.hbrBackground && !IsRectEmpty(&ps->rcPaint))
        FillRect(ps->hdc, &ps->rcPaint, w->cls->wc.hbrBackground);
    return ps->hdc;
}

int EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    if (!ps)
        return 0;
    if (ps->hdc)
        ReleaseDC(hwnd, ps->hdc);
    // The handler may have destroyed the window. An empty rectangle, as after BeginPaint on a
    // valid window, presents nothing.
    if (IsWindow(hwnd) && !IsRectEmpty(&ps->rcPaint))
        PresentWindow(hwnd, &ps->rcPaint);
    return 1;
}

void PresentWindow(HWND hwnd, const RECT* rect)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || !Backend().present)
        return;
    RECT client{0, 0, w->place.right - w->place.left, w->place.bottom - w->place.top};
    RECT r = client;
    if (rect && !IntersectRect(&r, rect, &client))
        return;
    Backend().present(hwnd, r);
}

// The framebuffer still holds the picture, so an uncovered part is shown again without a WM_PAINT.
void PlatformExposed(HWND hwnd, const RECT& rect) { PresentWindow(hwnd, &rect); }

void PlatformWindowMoved(HWND top, const RECT& rect)
{
    WindowRec* w = FindWindowRec(top);
    if (!w)
        return;
    // The move came from the backend, so it is not told of it again; the procedure still gets
    // WM_SIZE and WM_MOVE.
    MoveTo(w, rect, false, false);
}

int GetControlFontMetrics(HWND hwnd, FontMetrics* metrics)
{
    WindowRec* w = FindWindowRec(hwnd);
    // A window without a font from WM_SETFONT gives 0, and the caller has to fall back on its own
    // choice.
    FontFace* face = w && w->font ? GdiFaceOfFont(static_cast<HGDIOBJ>(w->font)) : nullptr;
    if (!face)
        return 0;
    if (metrics)
        *metrics = FontGetMetrics(face);
    return 1;
}
