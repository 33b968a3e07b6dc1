// input.cpp - focus, activation, mouse capture, the key-state tables, the
// pointer and cursors, and the backend's input events turned into queued
// messages.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/wincore.h"

namespace {

HWND gFocus = nullptr;
HWND gActive = nullptr;
HWND gCapture = nullptr;
// Screen coordinates, as last reported by a mouse event or set by SetCursorPos.
POINT gPointer;
// Key states as taken from the queue (GetKeyState) and as last reported by
// the backend (GetAsyncKeyState): bit 0x80 down, bit 0x01 toggled.
BYTE gKeyState[256];
// Changed as soon as an event arrives, so it runs ahead of gKeyState while messages wait in the
// queue.
BYTE gAsyncState[256];
HCURSOR gCursor = nullptr;
int gCursorCount = 0;

// Double clicks: the last button press.
struct LastPress {
    // PlatformMouseEvent compares a new press with this one. It is emptied after a double click,
    // so a third quick press counts as a first one again.
    HWND hwnd = nullptr;
    UINT kind = 0;
    DWORD time = 0;
    POINT pt;
    bool valid = false;
} gLastPress;

// Cursor table: handles are indexes + 1.
struct CursorRec {
    // A record is identified by one of its fields: a standard cursor's number, a resource name or
    // a file's picture.
    int standard = 0;
    std::string name;
    std::shared_ptr<const CursorImage> picture;  // loaded from a file; null once destroyed
};
// Records are appended and never removed, since removing one would shift the handles of those
// after it. ClearInputState leaves the table alone, so loaded handles outlive a reset.
std::vector<CursorRec> gCursors;

// The pointer is not tested, so a backend must be selected before input functions use it. Its
// single entries may be null and are tested at each call.
const PlatformBackend& Backend() { return *GetPlatformBackend(); }

bool Down(const BYTE* table, int vk) { return (table[vk & 0xFF] & 0x80) != 0; }

// The modifier and button bits of a mouse message.
WPARAM MouseKeys()
{
    // Reads the table of the backend's events, not the queue's. PlatformMouseEvent updates it
    // first, so a left press carries MK_LBUTTON and its release does not.
    WPARAM k = 0;
    if (Down(gAsyncState, VK_LBUTTON))
        k |= MK_LBUTTON;
    if (Down(gAsyncState, VK_RBUTTON))
        k |= MK_RBUTTON;
    if (Down(gAsyncState, VK_MBUTTON))
        k |= MK_MBUTTON;
    if (Down(gAsyncState, VK_SHIFT))
        k |= MK_SHIFT;
    if (Down(gAsyncState, VK_CONTROL))
        k |= MK_CONTROL;
    return k;
}

void SetKey(BYTE* table, int vk, bool down)
{
    BYTE& s = table[vk & 0xFF];
    if (down) {
        // The toggle bit flips only when the key goes from up to down, so auto-repeat leaves it
        // alone. From 0x00, press, release, press, release gives 0x81, 0x01, 0x80, 0x00.
        if (!(s & 0x80))
            s ^= 0x01;
        s |= 0x80;
    } else {
        s &= static_cast<BYTE>(~0x80);
    }
}

// Left and right variants follow the generic modifier keys.
void SetKeyWithSides(BYTE* table, int vk, bool down)
{
    // The generic key marks its left variant too; the right variants change only when an event
    // names them.
    SetKey(table, vk, down);
    if (vk == VK_SHIFT)
        SetKey(table, VK_LSHIFT, down);
    if (vk == VK_CONTROL)
        SetKey(table, VK_LCONTROL, down);
    if (vk == VK_MENU)
        SetKey(table, VK_LMENU, down);
}

int ButtonVk(UINT kind)
{
    switch (kind) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return VK_MBUTTON;
    default: return 0;
    }
}

bool IsDownKind(UINT kind) { return kind == WM_LBUTTONDOWN || kind == WM_RBUTTONDOWN || kind == WM_MBUTTONDOWN; }

// A window takes input when it and its top-level window are enabled.
bool TakesInput(HWND hwnd)
{
    // Climbs the whole parent chain, so a disabled window at any level blocks input. A null or
    // unknown handle gives false.
    for (WindowRec* w = FindWindowRec(hwnd); w; w = FindWindowRec(w->parent)) {
        if (!w->enabled)
            return false;
        if (!w->parent)
            return true;
    }
    return false;
}

// The deepest visible, enabled child of top under the client point p;
// disabled children pass the pointer to their parent.
HWND TargetUnder(HWND top, POINT* p)
{
    HWND h = top;
    for (;;) {
        WindowRec* w = FindWindowRec(h);
        HWND found = nullptr;
        // The last child in the list is tested first, so it wins where siblings overlap.
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
            WindowRec* c = FindWindowRec(*it);
            if (c && c->visible && c->enabled && PtInRect(&c->place, *p)) {
                found = *it;
                break;
            }
        }
        if (!found)
            return h;
        WindowRec* c = FindWindowRec(found);
        // The point is turned into the child's coordinates in place: (15, 25) over a child at (10,
        // 20) becomes (5, 5). The caller gets the point relative to the window returned.
        p->x -= c->place.left;
        p->y -= c->place.top;
        h = found;
    }
}

}  // namespace

void ClearInputState()
{
    // State is dropped silently: no window gets a focus, activation or capture message, and the
    // backend is not called.
    gFocus = gActive = gCapture = nullptr;
    gPointer = POINT{};
    memset(gKeyState, 0, sizeof gKeyState);
    memset(gAsyncState, 0, sizeof gAsyncState);
    gCursor = nullptr;
    gCursorCount = 0;
    gLastPress = LastPress{};
}

// Applies a message taken from the queue to the key-state table.
void ApplyInputToKeyState(const MSG& msg)
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: SetKeyWithSides(gKeyState, static_cast<int>(msg.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: SetKeyWithSides(gKeyState, static_cast<int>(msg.wParam), false); break;
    default:
        // Double-click messages count as presses here; otherwise the second press of a double
        // click would be recorded as a release.
        if (int vk = ButtonVk(msg.message))
            SetKey(gKeyState, vk,
                   IsDownKind(msg.message) || msg.message == WM_LBUTTONDBLCLK || msg.message == WM_RBUTTONDBLCLK ||
                       msg.message == WM_MBUTTONDBLCLK);
        break;
    }
}

// ---- focus and activation -------------------------------------------------------------

HWND SetFocus(HWND hwnd)
{
    HWND old = gFocus;
    if (hwnd && !IsWindow(hwnd))
        return nullptr;
    if (hwnd == old)
        return old;
    if (hwnd) {
        // The window's top-level window is activated first. A WM_ACTIVATE handler may itself put
        // the focus on hwnd, and then nothing is left to do.
        HWND top = GetAncestor(hwnd, GA_ROOT);
        if (top != gActive)
            SetActiveWindow(top);
        if (gFocus == hwnd)
            return old;
    }
    // Read again, because activation may have taken the focus from the old window already and told
    // it so.
    old = gFocus;
    // Stored before any message goes out, so a WM_KILLFOCUS handler that calls GetFocus sees the
    // new window.
    gFocus = hwnd;
    if (old && IsWindow(old))
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus or destroyed hwnd; WM_SETFOCUS is sent
    // only if the change still stands.
    if (gFocus == hwnd && hwnd && IsWindow(hwnd)) {
        if (Backend().setFocus)
            Backend().setFocus(hwnd);
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    FocusMarksMoved(old, gFocus);
    return old;
}

HWND GetFocus() { return gFocus; }

HWND SetActiveWindow(HWND hwnd)
{
    HWND old = gActive;
    if (hwnd) {
        // Activation belongs to top-level windows, so a child stands for its root. Null is allowed
        // and leaves no window active.
        hwnd = GetAncestor(hwnd, GA_ROOT);
        if (!hwnd)
            return nullptr;
    }
    if (hwnd == old)
        return old;
    // Set before the messages, so a nested call for the same window returns at once.
    gActive = hwnd;
    if (old && IsWindow(old)) {
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
        // The old window's focus is taken away only if it still lies there and the WM_ACTIVATE
        // handler did not activate something else.
        if (gFocus && (gFocus == old || IsChild(old, gFocus)) && gActive == hwnd) {
            HWND f = gFocus;
            gFocus = nullptr;
            SendMessage(f, WM_KILLFOCUS, 0, 0);
            FocusMarksMoved(f, nullptr);
        }
    }
    // No focus is set here; that is left to whatever handles WM_ACTIVATE. The message is skipped
    // if a handler above has changed the active window.
    if (hwnd && gActive == hwnd) {
        SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
    }
    return old;
}

HWND GetActiveWindow() { return gActive; }

int SetForegroundWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return 0;
    // Activation changes the program's own state and sends the messages; the backend is then asked
    // to raise the top-level window on the desktop.
    SetActiveWindow(hwnd);
    if (Backend().foreground)
        Backend().foreground(GetAncestor(hwnd, GA_ROOT));
    return 1;
}

HWND GetForegroundWindow() { return gActive; }

int BringWindowToTop(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return 0;
    // The flags make SetWindowPos ignore the four zeros, so only the stacking order is asked to
    // change.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void ActivateForShow(HWND hwnd)
{
    // A disabled window, such as one behind a modal dialog, is shown without becoming active.
    if (IsWindowEnabled(hwnd))
        SetActiveWindow(hwnd);
}

// Picks the window to activate when top stops being usable: its owner when
// visible and enabled, else the last visible, enabled top-level window.
static HWND NextActive(HWND gone, HWND owner)
{
    // Preferring the owner brings the user back to the window a dialog was opened from.
    if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner))
        return owner;
    const std::vector<HWND>& tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        WindowRec* w = FindWindowRec(*it);
        // The window going away may still be in the list, so it is excluded by handle, as are
        // others already being destroyed.
        if (*it != gone && w && !w->destroying && w->visible && w->enabled)
            return *it;
    }
    return nullptr;
}

void ActivateAfterHide(HWND hwnd)
{
    // Hiding a window that is not active must not move the activation.
    if (gActive != hwnd)
        return;
    SetActiveWindow(NextActive(hwnd, GetOwner(hwnd)));
}

void ActivateAfterLoss(HWND gone, HWND owner)
{
    if (gActive && gActive != gone)
        return;
    // Cleared first, so that SetActiveWindow does not send WM_ACTIVATE to the window that is gone.
    gActive = nullptr;
    HWND next = NextActive(gone, owner);
    if (next)
        SetActiveWindow(next);
}

void ForgetInputWindow(HWND hwnd)
{
    // Clears the handles without sending messages. The last press goes too, so a later window with
    // the same handle value cannot complete its double click. The active window is left to
    // ActivateAfterLoss.
    if (gFocus == hwnd)
        gFocus = nullptr;
    if (gCapture == hwnd)
        gCapture = nullptr;
    if (gLastPress.hwnd == hwnd)
        gLastPress = LastPress{};
}

void PlatformWindowActivated(HWND top, int active)
{
    if (!IsWindow(top))
        return;
    // Only gaining activation is acted on; when the desktop reports a loss, gActive stays. The
    // comparison ignores reports of a window already active here.
    if (active && gActive != top)
        SetActiveWindow(top);
}

// ---- capture --------------------------------------------------------------------------

HWND SetCapture(HWND hwnd)
{
    HWND old = gCapture;
    if (!IsWindow(hwnd))
        return old;
    // The new window is stored before the old one is told, so GetCapture in its handler gives the
    // new one. Capturing again for the same window sends nothing.
    gCapture = hwnd;
    if (old && old != hwnd && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

int ReleaseCapture()
{
    HWND old = gCapture;
    // Cleared before the message, so a WM_CAPTURECHANGED handler that calls ReleaseCapture itself
    // does not recurse.
    gCapture = nullptr;
    if (old && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return 1;
}

HWND GetCapture() { return gCapture; }

// ---- keys ---------------------------------------------------------------------------------

short GetKeyState(int vk)
{
    BYTE s = gKeyState[vk & 0xFF];
    // The down bit is the sign bit of the short, so callers can test for a negative result. The
    // toggle bit stays in bit 0.
    return static_cast<short>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

// Reports only whether the key is down; the toggle bit is left out.
short GetAsyncKeyState(int vk) { return static_cast<short>((gAsyncState[vk & 0xFF] & 0x80) ? 0x8000 : 0); }

int GetKeyboardState(BYTE states[256])
{
    if (!states)
        return 0;
    memcpy(states, gKeyState, 256);
    return 1;
}

// ---- pointer and cursors ------------------------------------------------------------------

int GetCursorPos(POINT* p)
{
    if (!p)
        return 0;
    *p = gPointer;
    return 1;
}

int GetPointerNow(POINT* p)
{
    if (!p)
        return 0;
    int x = 0, y = 0;
    // Asks the backend for the live position and falls back to the last known one. The answer is
    // not stored in gPointer.
    if (Backend().queryPointer && Backend().queryPointer(&x, &y)) {
        *p = POINT{x, y};
        return 1;
    }
    return GetCursorPos(p);
}

int SetCursorPos(int x, int y)
{
    // Stored at once, so GetCursorPos agrees without waiting for the backend to report the move.
    gPointer = POINT{x, y};
    if (Backend().warpPointer)
        Backend().warpPointer(x, y);
    return 1;
}

// The pointer position a message carries (queue.cpp).
POINT CurrentPointer() { return gPointer; }

// Resources are loaded once, as Windows shares their handles: a second
// load of the same standard cursor or resource name gives the first record
// (bars made again and again would otherwise add records without end).
static HCURSOR SharedCursorRecord(const CursorRec& rec)
{
    // Standard cursors have no name and named resources have number 0, so comparing both fields
    // keeps the two kinds apart.
    for (size_t i = 0; i < gCursors.size(); i++)
        if (gCursors[i].standard == rec.standard && SameName(gCursors[i].name, rec.name))
            return reinterpret_cast<HCURSOR>(i + 1);
    gCursors.push_back(rec);
    return reinterpret_cast<HCURSOR>(gCursors.size());
}

HCURSOR LoadCursor(HINSTANCE, const char* name)
{
    if (!name)
        return nullptr;
    CursorRec rec;
    if (IS_INTRESOURCE(name)) {
        rec.standard = static_cast<int>(reinterpret_cast<uintptr_t>(name));
        // Integer names outside the range of the standard cursors are refused; resources are found
        // by string name only.
        if (rec.standard < 32512 || rec.standard > 32651)
            return nullptr;
    } else {
        // Checked before a record is made, so an unknown name gets null and not a handle without a
        // picture.
        if (!FindResourceData("CURSOR", name)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        rec.name = name;
    }
    return SharedCursorRecord(rec);
}

HICON LoadIcon(HINSTANCE instance, const char* name)
{
    if (!name)
        return nullptr;
    // Every integer icon id gives the standard arrow's handle.
    if (IS_INTRESOURCE(name))
        return LoadCursor(nullptr, IDC_ARROW);
    if (!FindResourceData("ICON", name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    CursorRec rec;
    rec.name = name;
    return SharedCursorRecord(rec);
}

HCURSOR AddCursorPicture(const CursorImage& image)
{
    CursorRec rec;
    // The image is copied and each call makes a new record, so the caller may drop its own copy
    // and frees the handle with DestroyIcon.
    rec.picture = std::make_shared<const CursorImage>(image);
    gCursors.push_back(rec);
    return reinterpret_cast<HCURSOR>(gCursors.size());
}

// Only pictures loaded from files are freed; shared ones stay.
int DestroyIcon(HICON icon)
{
    uintptr_t i = reinterpret_cast<uintptr_t>(icon);
    if (i == 0 || i > gCursors.size() || !gCursors[i - 1].picture)
        return 0;
    // Releases only the table's share: a CursorInfo filled earlier keeps its picture alive. The
    // empty record stays in place, and destroying it again returns 0.
    gCursors[i - 1].picture.reset();
    return 1;
}

int DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

int GetCursorInfoRecord(HCURSOR cursor, CursorInfo* info)
{
    uintptr_t i = reinterpret_cast<uintptr_t>(cursor);
    if (i == 0 || i > gCursors.size() || !info)
        return 0;
    info->standard = gCursors[i - 1].standard;
    info->name = gCursors[i - 1].name;
    info->picture = gCursors[i - 1].picture;
    // A record does not say which type its name was loaded as, so cursors are searched first and
    // then icons.
    info->data = info->name.empty() ? nullptr : FindResourceData("CURSOR", info->name.c_str());
    if (!info->data && !info->name.empty())
        info->data = FindResourceData("ICON", info->name.c_str());
    return 1;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = gCursor;
    // The backend is called only on a change, so setting the same cursor on each mouse move costs
    // nothing there.
    if (cursor != gCursor) {
        gCursor = cursor;
        if (Backend().setCursor)
            Backend().setCursor(cursor);
    }
    return old;
}

HCURSOR GetCursor() { return gCursor; }

int ShowCursor(int show)
{
    // The count may go below zero: hiding once from 0 returns -1, and it takes as many shows to
    // get back.
    gCursorCount += show ? 1 : -1;
    return gCursorCount;
}

int GetSystemMetrics(int index)
{
    // The size used when the backend has no screenSize entry.
    int w = 1280, h = 1024;
    if (Backend().screenSize)
        Backend().screenSize(&w, &h);
    switch (index) {
    case SM_CXSCREEN: return w;
    case SM_CYSCREEN: return h;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CYMENU: return 20;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    // A popup menu entry of both backends (13-point text with its leading).
    case SM_CYMENUSIZE: return 20;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

// ---- events from the backend --------------------------------------------------------------

static const DWORD kDoubleClickMs = 500;

void PlatformMouseEvent(HWND top, UINT kind, int x, int y, int wheel)
{
    WindowRec* t = FindWindowRec(top);
    if (!t)
        return;
    // Pointer and button state are updated before any test that may drop the event, so they stay
    // true even over a disabled window.
    gPointer = POINT{t->place.left + x, t->place.top + y};
    if (int vk = ButtonVk(kind))
        SetKey(gAsyncState, vk, IsDownKind(kind));
    HWND target;
    POINT p{x, y};
    if (gCapture && IsWindow(gCapture)) {
        target = gCapture;
        // The captured window gets the point relative to itself, so it may be negative or past its
        // edges.
        p = gPointer;
        ScreenToClient(target, &p);
    } else {
        if (!TakesInput(top))
            return;
        target = TargetUnder(top, &p);
    }
    // A window holding the capture gets its messages even when disabled.
    if (!TakesInput(target) && target != gCapture)
        return;
    UINT message = kind;
    if (IsDownKind(kind) && gActive != top && !gCapture)
        SetActiveWindow(top);
    // Activation sends messages whose handlers may have destroyed the target.
    if (!IsWindow(target))
        return;
    if (IsDownKind(kind)) {
        WindowRec* w = FindWindowRec(target);
        DWORD now = GetTickCount();
        // A second press 500 ms after the first still counts, one after 501 does not, and it may
        // lie up to 4 pixels away each way. The unsigned difference also holds when the tick count
        // wraps. A class without CS_DBLCLKS gets a second plain press.
        bool dbl = gLastPress.valid && gLastPress.hwnd == target && gLastPress.kind == kind &&
                   now - gLastPress.time <= kDoubleClickMs &&
                   std::abs(gLastPress.pt.x - gPointer.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                   std::abs(gLastPress.pt.y - gPointer.y) <= GetSystemMetrics(SM_CYDOUBLECLK) &&
                   (w->cls->wc.style & CS_DBLCLKS);
        if (dbl) {
            // For the left button, 0x201 becomes 0x203.
            message = kind + 2;  // *BUTTONDBLCLK follows *BUTTONUP
            gLastPress = LastPress{};
        } else {
            gLastPress = LastPress{target, kind, now, gPointer, true};
        }
    }
    if (kind == WM_MOUSEWHEEL) {
        // The wheel goes to the focus window, as the desktop does it.
        HWND f = gFocus && TakesInput(gFocus) ? gFocus : target;
        POINT sp = gPointer;
        // Unlike the other mouse messages, the wheel carries screen coordinates. Its distance is
        // signed in the high word: -1 notch is -120, stored as 0xFF88.
        PostInputMessage(f, WM_MOUSEWHEEL,
                         MAKEWPARAM(static_cast<unsigned>(MouseKeys()),
                                    static_cast<unsigned>(static_cast<int16_t>(wheel * WHEEL_DELTA))),
                         MAKELPARAM(static_cast<unsigned>(sp.x), static_cast<unsigned>(sp.y)), 0);
        return;
    }
    // Each coordinate keeps 16 bits, so -5 travels as 0xFFFB and must be read back as signed.
    PostInputMessage(target, message, MouseKeys(), MAKELPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)),
                     0);
}

void PlatformKeyEvent(HWND top, int down, int vk, unsigned ch)
{
    // Read before the table changes, since it tells a repeated press from a first one.
    bool wasDown = Down(gAsyncState, vk);
    SetKeyWithSides(gAsyncState, vk, down != 0);
    // The keys go to the window the desktop gives them to: one the user
    // brought forward there, over the program's own choice, takes them with
    // the control it had focused. A window behind a modal dialog does not.
    if (top && IsWindow(top) && IsWindowVisible(top) && TakesInput(top) &&
        (!gFocus || !IsWindow(gFocus) || GetAncestor(gFocus, GA_ROOT) != top))
        SetActiveWindow(top);
    // Read after the activation above, which may have moved the focus. Without a focus window the
    // keys go to the active window, then to top.
    HWND target = gFocus;
    if (!target || !IsWindow(target))
        target = gActive && IsWindow(gActive) ? gActive : top;
    if (!target || !TakesInput(target))
        return;
    bool alt = Down(gAsyncState, VK_MENU);
    // Ctrl with Alt counts as ordinary input, as AltGr needs on many keyboards. Alt is tested by
    // its code as well, because on its release the table already shows it up.
    bool sys = (alt && !Down(gAsyncState, VK_CONTROL)) || vk == VK_F10 || vk == VK_MENU;
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is a repeat count of 1; bit 29 means Alt is held, bit 30 that the key was down
    // before, bit 31 a release. Without Alt, a first press gives 1, a repeat 0x40000001 and a
    // release 0xC0000001.
    uint32_t lp = 1;
    if (alt)
        lp |= 1u << 29;
    if (wasDown)
        lp |= 1u << 30;
    if (!down)
        lp |= 1u << 31 | 1u << 30;
    // The character travels with the press only, so a release cannot type it again.
    PostInputMessage(target, message, static_cast<WPARAM>(vk), static_cast<LPARAM>(lp), down ? ch : 0);
}
