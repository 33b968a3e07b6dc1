// queue.cpp - the program's message queue: posted and input messages, quit,
// paint and timer messages; get, peek, wait, post, translate and dispatch.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <set>
#include <thread>

#include "platform/headless.h"
#include "platform/wincore.h"

// Called when an input message leaves gInput, not when it arrives, so the key state matches the
// messages the program has seen.
void ApplyInputToKeyState(const MSG& msg);
POINT CurrentPointer();

namespace {

// Looked at before gInput, so a posted message overtakes input that was queued earlier.
std::deque<MSG> gPosted;
std::deque<MSG> gInput;
// Quit is a flag and not a queued message: it is delivered once neither queue has a match, and a
// second PostQuitMessage before that only replaces the code.
bool gQuit = false;
int gQuitCode = 0;
// Time and pointer position of the last message removed by GetMessage or PeekMessage; a peek
// without PM_REMOVE leaves them alone.
DWORD gLastTime = 0;
POINT gLastPos;

// A timer is identified by hwnd and id together; hwnd is null for one that belongs to no window.
// due is a GetTickCount value and may wrap.
struct Timer {
    HWND hwnd;
    uintptr_t id;
    UINT period;
    DWORD due;
    TIMERPROC proc;
};
std::vector<Timer> gTimers;
uintptr_t gNextTimerId = 0x7000;

// Waits that take no input (nested), and the controls' actions held meanwhile.
int gWaitsHoldingInput = 0;
// Filled by RunOrHoldInput and run in the same order by RunHeldInput.
std::vector<std::function<void()>> gHeldInput;

const PlatformBackend& Backend() { return *GetPlatformBackend(); }

// First and last both 0 mean no filter, as in the classic message calls.
bool InRange(UINT message, UINT first, UINT last)
{
    if (first == 0 && last == 0)
        return true;
    return message >= first && message <= last;
}

// Judges a range by one key and one mouse message: 0, 0 takes input, while WM_TIMER to WM_TIMER
// does not.
bool TakesInput(UINT first, UINT last)
{
    return InRange(WM_KEYDOWN, first, last) || InRange(WM_LBUTTONDOWN, first, last);
}

// Counts a wait that takes no input for as long as it lasts.
struct InputHold {
    bool on;
    // Counts instead of setting a flag, because a handler run inside one wait may start another.
    explicit InputHold(bool holds)
        : on(holds)
    {
        if (on)
            gWaitsHoldingInput++;
    }
    ~InputHold()
    {
        if (on)
            gWaitsHoldingInput--;
    }
    // A copy would count the same wait down twice.
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;
};

// Runs the actions held while no wait took input; true when there were any.
bool RunHeldInput()
{
    if (gWaitsHoldingInput || gHeldInput.empty())
        return false;
    // The list is emptied before anything runs: an action may start its own message loop, which
    // can add to gHeldInput or run it again.
    std::vector<std::function<void()>> actions;
    actions.swap(gHeldInput);
    for (auto& action : actions)
        action();
    return true;
}

// hwnd filter: null takes every message; a window takes its own and its
// children's messages.
bool ForWindow(HWND target, HWND filter)
{
    if (!filter)
        return true;
    return target == filter || IsChild(filter, target);
}

// Stamps time and pointer position at the moment of making: when posted for queued messages, when
// taken for paint, timer and quit messages.
MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    m.pt = CurrentPointer();
    return m;
}

// Takes the oldest match; messages that do not match keep their place and order.
bool TakeFrom(std::deque<MSG>& q, MSG* out, HWND filter, UINT first, UINT last, bool remove)
{
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!InRange(it->message, first, last) || !ForWindow(it->hwnd, filter))
            continue;
        *out = *it;
        if (remove)
            q.erase(it);
        return true;
    }
    return false;
}

// The signed difference stays right when the tick count wraps: with due 5 and now 0xFFFFFFFB it is
// -10, not yet due; at now 7 it is 2, due.
bool IsDue(const Timer& t, DWORD now) { return static_cast<int32_t>(now - t.due) >= 0; }

bool TakePaint(MSG* out, HWND filter)
{
    // Parents before children: creation order of the window tree.
    std::vector<HWND> order;
    // Pushed in reverse, here and for the children below, so that the stack hands windows out in
    // their creation order.
    std::vector<HWND> stack(TopLevelWindows().rbegin(), TopLevelWindows().rend());
    while (!stack.empty()) {
        HWND h = stack.back();
        stack.pop_back();
        WindowRec* w = FindWindowRec(h);
        // A hidden window is skipped together with everything inside it, as its children are never
        // pushed.
        if (!w || !w->visible)
            continue;
        order.push_back(h);
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
            stack.push_back(*it);
    }
    for (HWND h : order) {
        WindowRec* w = FindWindowRec(h);
        // The invalid mark is not cleared here, so the same window comes up again until its
        // painting clears it.
        if (w->invalid && !w->destroying && ForWindow(h, filter)) {
            *out = MakeMsg(h, WM_PAINT, 0, 0);
            return true;
        }
    }
    return false;
}

bool TakeTimer(MSG* out, HWND filter, bool remove)
{
    DWORD now = GetTickCount();
    for (Timer& t : gTimers) {
        if (!IsDue(t, now))
            continue;
        if (t.hwnd && !ForWindow(t.hwnd, filter))
            continue;
        // A timer without a window is only for waits without a window filter.
        if (!t.hwnd && filter)
            continue;
        *out = MakeMsg(t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
        out->time = now;
        // The next tick counts from now, so missed ones are not made up: a 100 ms timer due at
        // 1000 but taken at 1350 fires next at 1450, not three more times at once.
        if (remove)
            t.due = now + t.period;
        return true;
    }
    return false;
}

// The top-level window decides, since a modal dialog disables its whole owner. The window holding
// the capture still gets its input.
bool ToDisabledWindow(const MSG& msg)
{
    HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    return top && msg.hwnd != GetCapture() && !IsWindowEnabled(top);
}

// Takes the next message in the order of the design notes; true when found.
bool TakeMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove)
{
    // Sources are tried in a fixed order: posted, input, quit, paint, timers. Paint and timer
    // messages are made up on the spot and only when nothing else waits.
    if (TakeFrom(gPosted, msg, filter, first, last, remove))
        return true;
    while (TakeFrom(gInput, msg, filter, first, last, remove)) {
        if (!ToDisabledWindow(*msg)) {
            if (remove)
                ApplyInputToKeyState(*msg);
            return true;
        }
        // Queued before a modal dialog disabled its window (the dialog's
        // owner): a disabled window gets no input, but the keys' state
        // still follows the keyboard.
        if (!remove)
            TakeFrom(gInput, msg, filter, first, last, true);
        // The message has left gInput by now, even for a peek without removal, so the loop always
        // moves on to another one.
        ApplyInputToKeyState(*msg);
    }
    // Neither the window nor the message range is checked, so even a narrowly filtered wait can
    // see WM_QUIT.
    if (gQuit) {
        *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(gQuitCode), 0);
        if (remove)
            gQuit = false;
        return true;
    }
    if (InRange(WM_PAINT, first, last) && TakePaint(msg, filter))
        return true;
    if (InRange(WM_TIMER, first, last) && TakeTimer(msg, filter, remove))
        return true;
    return false;
}

void Remember(const MSG& msg)
{
    gLastTime = msg.time;
    gLastPos = msg.pt;
}

bool ValidFilter(HWND filter) { return !filter || IsWindow(filter); }

}  // namespace

// gWaitsHoldingInput is not reset, because each InputHold still alive counts itself down when it
// ends.
void ClearQueue()
{
    gPosted.clear();
    gInput.clear();
    gQuit = false;
    gQuitCode = 0;
    gTimers.clear();
    gNextTimerId = 0x7000;
    gHeldInput.clear();
    gLastTime = 0;
    gLastPos = POINT{};
}

void PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, unsigned ch)
{
    // Pointer moves coalesce: only the latest position of a run of moves waits.
    if (message == WM_MOUSEMOVE && !gInput.empty() && gInput.back().message == WM_MOUSEMOVE &&
        gInput.back().hwnd == hwnd) {
        // Only the last entry is compared, so a click between two moves keeps both moves and their
        // order. The replacement also carries the newer time.
        gInput.back() = MakeMsg(hwnd, message, wParam, lParam);
        return;
    }
    MSG m = MakeMsg(hwnd, message, wParam, lParam);
    // The character travels with the key message until TranslateMessage turns it into WM_CHAR or
    // WM_SYSCHAR.
    m.ch = ch;
    gInput.push_back(m);
}

// Matches this very window and not its children. Posted messages just vanish, while input is
// applied to the key state before it is erased.
void DropMessagesFor(HWND hwnd)
{
    auto gone = [hwnd](const MSG& m) { return m.hwnd == hwnd; };
    gPosted.erase(std::remove_if(gPosted.begin(), gPosted.end(), gone), gPosted.end());
    // A key let go while a dialog had the keyboard is let go for the
    // windows after it too, though the dialog ended before it took it.
    for (const MSG& m : gInput)
        if (gone(m))
            ApplyInputToKeyState(m);
    gInput.erase(std::remove_if(gInput.begin(), gInput.end(), gone), gInput.end());
}

void KillTimersFor(HWND hwnd)
{
    gTimers.erase(std::remove_if(gTimers.begin(), gTimers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                  gTimers.end());
}

int MsUntilNextTimer() { return MsUntilTimerFor(nullptr, 0, 0); }

// Returns -1 when no timer could end the wait and 0 when one is already due; a timer due at 1500
// seen at 1200 gives 300.
int MsUntilTimerFor(HWND filter, UINT first, UINT last)
{
    if (gTimers.empty() || !InRange(WM_TIMER, first, last))
        return -1;
    DWORD now = GetTickCount();
    int best = -1;
    for (const Timer& t : gTimers) {
        // Only a timer this wait could take decides how long it may sleep.
        if (t.hwnd ? !ForWindow(t.hwnd, filter) : filter != nullptr)
            continue;
        int left = IsDue(t, now) ? 0 : static_cast<int>(t.due - now);
        if (best < 0 || left < best)
            best = left;
    }
    return best;
}

// Returns 1 for a message, 0 for WM_QUIT and -1 for a bad argument or a filter window that has
// gone, so a loop testing only for non-zero would carry on after -1.
int GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last)
{
    if (!msg || !ValidFilter(hwnd))
        return -1;
    // Lasts for the whole call, so control actions arriving while only, say, timers are awaited
    // are kept for a later wait that takes input.
    InputHold hold(!TakesInput(first, last));
    for (;;) {
        if (!hold.on)
            RunHeldInput();
        if (TakeMessage(msg, hwnd, first, last, true)) {
            Remember(*msg);
            HeadlessPollFound();
            return msg->message == WM_QUIT ? 0 : 1;
        }
        int timeout = MsUntilTimerFor(hwnd, first, last);
        // A wait for a timer alone (a notice shown for a while) needs no
        // input: the virtual clock goes on to the timer, the script waits.
        if (HeadlessActive() && first == WM_TIMER && last == WM_TIMER && timeout >= 0) {
            // Moves the clock exactly to the timer, so the next round finds it due.
            HeadlessAdvanceClock(static_cast<DWORD>(timeout));
            continue;
        }
        if (Backend().pumpEvents && Backend().pumpEvents(0))
            continue;
        // Handling backend events may have destroyed the filter window, and a wait for it could
        // then go on without end.
        if (!ValidFilter(hwnd))
            return -1;
        // Worked out again, since time has passed and timers may have changed while events were
        // pumped.
        timeout = MsUntilTimerFor(hwnd, first, last);
        if (HeadlessActive()) {
            HeadlessWaitWithEmptyScript("GetMessage");
            continue;
        }
        if (Backend().pumpEvents)
            Backend().pumpEvents(timeout);
    }
}

int PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags)
{
    if (!msg || !ValidFilter(hwnd))
        return 0;
    bool remove = (flags & PM_REMOVE) != 0;
    if (!TakeMessage(msg, hwnd, first, last, remove)) {
        // One look at the backend without blocking, then a second try, so fresh input is found in
        // the same call.
        if (!Backend().pumpEvents || !Backend().pumpEvents(0) || !TakeMessage(msg, hwnd, first, last, remove)) {
            HeadlessPollEmpty();
            return 0;
        }
    }
    if (remove)
        Remember(*msg);
    HeadlessPollFound();
    return 1;
}

int WaitMessage()
{
    MSG m;
    for (;;) {
        RunHeldInput();
        // Looks without removing, so the message is still there for the GetMessage or PeekMessage
        // that follows.
        if (TakeMessage(&m, nullptr, 0, 0, false))
            return 1;
        if (Backend().pumpEvents && Backend().pumpEvents(0))
            return 1;
        if (HeadlessActive()) {
            HeadlessWaitWithEmptyScript("WaitMessage");
            continue;
        }
        if (Backend().pumpEvents)
            Backend().pumpEvents(MsUntilNextTimer());
    }
}

// For control actions that count as input: run at once, unless a wait that takes no input is under
// way.
void RunOrHoldInput(std::function<void()> action)
{
    if (gWaitsHoldingInput)
        gHeldInput.push_back(std::move(action));
    else
        action();
}

int PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A null hwnd is accepted; DispatchMessage drops such a message, so the loop itself has to
    // handle it.
    gPosted.push_back(MakeMsg(hwnd, message, wParam, lParam));
    return 1;
}

void PostQuitMessage(int exitCode)
{
    gQuit = true;
    gQuitCode = exitCode;
}

// The character is posted, and posted messages go first, so it is taken before the next key: key
// a, char a, key b, char b.
int TranslateMessage(const MSG* msg)
{
    if (!msg || !msg->ch)
        return 0;
    if (msg->message == WM_KEYDOWN)
        return PostMessage(msg->hwnd, WM_CHAR, msg->ch, msg->lParam);
    if (msg->message == WM_SYSKEYDOWN)
        return PostMessage(msg->hwnd, WM_SYSCHAR, msg->ch, msg->lParam);
    return 0;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    // A timer with a procedure carries it in lParam (see TakeTimer) and never reaches a window
    // procedure, so it works without a window too.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    // The window may have been destroyed between taking the message and dispatching it.
    WindowRec* w = FindWindowRec(msg->hwnd);
    if (!w)
        return 0;
    // Lets the window choose its cursor before it sees the mouse message; left out for the wheel
    // and while this window holds the capture.
    if (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST && msg->message != WM_MOUSEWHEEL &&
        GetCapture() != msg->hwnd) {
        SendMessage(msg->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg->hwnd), MAKELPARAM(HTCLIENT, msg->message));
        // The WM_SETCURSOR handler may have destroyed the window.
        if (!IsWindow(msg->hwnd))
            return 0;
    }
    LRESULT r = SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    return r;
}

DWORD GetMessageTime() { return gLastTime; }

// x is in the low 16 bits and y in the high 16 bits.
DWORD GetMessagePos() { return MAKELONG(static_cast<unsigned>(gLastPos.x), static_cast<unsigned>(gLastPos.y)); }

DWORD GetTickCount() { return Backend().tickCount ? Backend().tickCount() : 0; }

// The headless backend only moves its virtual clock, so no real time passes.
void Sleep(DWORD ms)
{
    if (Backend().name && std::strcmp(Backend().name, "headless") == 0)
        HeadlessAdvanceClock(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int GetInputState() { return gInput.empty() ? 0 : 1; }

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC proc)
{
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Shorter periods, 0 included, become 10 ms, so a timer cannot be due all the time and flood
    // the loop.
    elapseMs = std::max<UINT>(elapseMs, 10);
    // The caller's id is ignored without a window, so each such call makes a new timer; only the
    // returned id can stop it.
    if (!hwnd)
        id = gNextTimerId++;
    DWORD due = GetTickCount() + elapseMs;
    // The same window and id restart the existing timer with the new period and procedure instead
    // of adding a second one.
    for (Timer& t : gTimers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.period = elapseMs;
            t.due = due;
            t.proc = proc;
            return id ? id : 1;
        }
    }
    gTimers.push_back(Timer{hwnd, id, elapseMs, due, proc});
    // Id 0 is allowed for a window's timer but 0 means failure here, so 1 is returned; KillTimer
    // still needs the 0.
    return id ? id : 1;
}

int KillTimer(HWND hwnd, uintptr_t id)
{
    auto it =
        std::find_if(gTimers.begin(), gTimers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == gTimers.end())
        return 0;
    gTimers.erase(it);
    return 1;
}

// Posted, not sent, so the window closes from its own message loop and not in the middle of the
// backend's event handling.
void PlatformCloseRequested(HWND top)
{
    if (IsWindow(top))
        PostMessage(top, WM_CLOSE, 0, 0);
}

// A disabled window, such as the owner of a modal dialog, gets no menu commands.
void PlatformMenuCommand(HWND top, UINT id)
{
    if (IsWindow(top) && IsWindowEnabled(top))
        PostMessage(top, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void PaintInvalidWindows()
{
    // Ends the loop when a window comes up a second time, so one that stays invalid after WM_PAINT
    // cannot keep it going forever.
    std::set<HWND> painted;
    MSG m;
    while (TakePaint(&m, nullptr) && painted.insert(m.hwnd).second)
        DispatchMessage(&m);
}

void PlatformEndSession()
{
    // Works on a copy, because a handler may destroy windows and change the list; IsWindow then
    // skips those already gone. The answers are not used.
    std::vector<HWND> tops = TopLevelWindows();
    for (HWND h : tops)
        if (IsWindow(h))
            SendMessage(h, WM_QUERYENDSESSION, 0, 0);
}
