// headless.cpp - the headless backend: scripted input, the virtual clock,
// scripted answers, the log, the harness around PlatformExit, and the
// choice of backend.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>

#include "platform/headless.h"
#include "platform/help.h"
#include "platform/midi.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/wincore.h"

namespace {

enum StepKind { STEP_MOVE, STEP_DOWN, STEP_UP, STEP_WHEEL, STEP_KEYDOWN, STEP_KEYUP, STEP_WAIT, STEP_CALL };

// The kind decides which fields count; STEP_WHEEL carries its notches in button.
struct Step {
    StepKind kind = STEP_CALL;
    HWND hwnd = nullptr;
    int x = 0, y = 0;
    int button = 0;
    int vk = 0;
    unsigned ch = 0;
    bool chGiven = false;
    DWORD ms = 0;
    std::function<void()> call;
};

// When act is set it runs in place of id. An empty match fits any question.
struct Answer {
    std::string match;
    int id = 0;
    std::function<void(HWND)> act;
};

// Thrown by Stop and caught in HeadlessRun. It has no base class, so a handler for std::exception
// in the running program lets it pass, while a catch (...) there would swallow it.
struct Unwind {
    HeadlessEnd end;
    int code;
};

std::deque<Step> gScript;
DWORD gClock = 0;
int gScreenW = 1280, gScreenH = 1024;
std::vector<Answer> gAnswers;
// A scripted popup step: a hover (with the test's check) or the choice.
struct MenuStep {
    UINT id = 0;
    bool hover = false;
    std::function<void()> check;
};
std::deque<MenuStep> gMenuChoices;
// Where the popup being tracked was put, on the screen (its entries are
// rows of SM_CYMENUSIZE between SM_CYEDGE borders; a separator is a line,
// no row).
POINT gPopupAt{};
const int kPopupWidth = 200;
std::vector<HeadlessLogEntry> gLog;
std::vector<std::string> gFailures;
HeadlessFailureHook gHook = nullptr;
// How many HeadlessRun calls are on the stack. Stop may be called just while this is above 0, as
// otherwise nothing here catches the Unwind.
int gRunDepth = 0;
int gEmptyWaits = 0;
long gEmptyPolls = 0;
std::set<std::string> gOtherCopies;
std::string gClipboard;
const PlatformBackend* gBackend = nullptr;

const long kMaxEmptyPolls = 200000;
const int kMaxEmptyWaits = 1000;

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Notes the failure and returns; whether to stop is left to the caller. stderr is used just while
// no hook is set.
void Fail(const std::string& text)
{
    gFailures.push_back(text);
    if (gHook)
        gHook(text.c_str());
    else
        fprintf(stderr, "headless failure: %s\n", text.c_str());
}

[[noreturn]] void Stop(HeadlessEnd end, int code) { throw Unwind{end, code}; }

UINT DownKind(int button)
{
    return button == HEADLESS_RIGHT ? WM_RBUTTONDOWN : button == HEADLESS_MIDDLE ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
}

// The character a key types by itself under the current modifier state.
unsigned DefaultChar(int vk)
{
    // A negative state means the key is down now, so this has to run when the step is played, not
    // when it is queued. Ctrl with 'C' gives 'C' - 'A' + 1 = 3; keys not listed give 0.
    bool shift = GetAsyncKeyState(VK_SHIFT) < 0;
    bool ctrl = GetAsyncKeyState(VK_CONTROL) < 0;
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl)
            return static_cast<unsigned>(vk - 'A' + 1);
        return static_cast<unsigned>(shift ? vk : std::tolower(vk));
    }
    if (vk >= '0' && vk <= '9')
        return ctrl ? 0 : static_cast<unsigned>(vk);
    switch (vk) {
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 27;
    case VK_TAB: return '\t';
    case VK_BACK: return 8;
    case VK_SPACE: return ' ';
    default: return 0;
    }
}

HWND KeyTarget()
{
    HWND a = GetActiveWindow();
    if (a)
        return a;
    const std::vector<HWND>& tops = TopLevelWindows();
    return tops.empty() ? nullptr : tops.back();
}

void MouseStep(const Step& s)
{
    if (!IsWindow(s.hwnd)) {
        Fail("scripted pointer input for a window that no longer exists");
        return;
    }
    HWND top = GetAncestor(s.hwnd, GA_ROOT);
    POINT p{s.x, s.y};
    // PlatformMouseEvent gets client coordinates of the top-level window, so the point goes by way
    // of the screen. For a child whose client area starts at (10, 20) in its top window, (5, 5)
    // becomes (15, 25).
    ClientToScreen(s.hwnd, &p);
    ScreenToClient(top, &p);
    int x = p.x, y = p.y;
    switch (s.kind) {
    case STEP_MOVE: PlatformMouseEvent(top, WM_MOUSEMOVE, x, y, 0); break;
    case STEP_DOWN: PlatformMouseEvent(top, DownKind(s.button), x, y, 0); break;
    // In the Win32 numbering a button's up message directly follows its down message, so + 1 turns
    // one into the other.
    case STEP_UP: PlatformMouseEvent(top, DownKind(s.button) + 1, x, y, 0); break;
    case STEP_WHEEL: PlatformMouseEvent(top, WM_MOUSEWHEEL, x, y, s.button); break;
    default: break;
    }
}

void RunStep(Step s)
{
    switch (s.kind) {
    case STEP_MOVE:
    case STEP_DOWN:
    case STEP_UP:
    case STEP_WHEEL: MouseStep(s); break;
    case STEP_KEYDOWN: PlatformKeyEvent(KeyTarget(), 1, s.vk, s.chGiven ? s.ch : DefaultChar(s.vk)); break;
    case STEP_KEYUP: PlatformKeyEvent(KeyTarget(), 0, s.vk, 0); break;
    case STEP_WAIT: gClock += s.ms; break;
    case STEP_CALL:
        if (s.call)
            s.call();
        break;
    }
}

// ---- the backend record ---------------------------------------------------------------

int HeadlessPump(int)
{
    if (gScript.empty())
        return 0;
    // The step leaves the queue before it runs: its callback may queue further steps, reset the
    // script or pump again, and must not meet itself at the front.
    Step s = std::move(gScript.front());
    gScript.pop_front();
    gEmptyPolls = 0;
    gEmptyWaits = 0;
    RunStep(std::move(s));
    return 1;
}

DWORD HeadlessTicks() { return gClock; }

void HeadlessScreen(int* w, int* h)
{
    *w = gScreenW;
    *h = gScreenH;
}

int HeadlessSetClipboard(const char* text)
{
    gClipboard = text ? text : "";
    return 1;
}

int HeadlessGetClipboard(std::string* text)
{
    if (text)
        *text = gClipboard;
    return gClipboard.empty() ? 0 : 1;
}

// The texts a question shows: caption, template name, statics and buttons.
std::vector<std::string> QuestionTexts(HWND dlg)
{
    // Describe relies on this order: [0] the caption, [1] the template name, then texts of the
    // children. Without a window record the list holds the caption alone.
    std::vector<std::string> texts;
    texts.push_back(GetWindowTextString(dlg));
    WindowRec* d = FindWindowRec(dlg);
    if (!d)
        return texts;
    texts.push_back(d->templateName);
    for (HWND c : d->children) {
        WindowKind k = GetWindowKind(c);
        // The low five style bits of a static hold its type as a number, so they are compared as a
        // whole and not as flags.
        bool icon = k == WINDOW_KIND_STATIC && (GetWindowStyle(c) & 0x1F) == SS_ICON;
        if ((k == WINDOW_KIND_STATIC && !icon) || k == WINDOW_KIND_GROUPBOX)
            texts.push_back(GetWindowTextString(c));
    }
    return texts;
}

std::string Describe(HWND dlg)
{
    std::vector<std::string> t = QuestionTexts(dlg);
    std::string s = "\"" + t[0] + "\"";
    for (size_t i = 2; i < t.size(); i++)
        if (!t[i].empty())
            s += " \"" + t[i] + "\"";
    if (t.size() > 1 && !t[1].empty() && t[1][0] != '#')
        s += " (dialog " + t[1] + ")";
    return s;
}

void AnswerWithId(HWND dlg, int id)
{
    HWND c = GetDlgItem(dlg, id);
    // A control that can be clicked goes through ClickButton. For a missing id, a static or an
    // edit the command goes straight to the dialog, which lets IDCANCEL answer a dialog that has
    // no such button.
    if (c && GetWindowKind(c) != WINDOW_KIND_STATIC && GetWindowKind(c) != WINDOW_KIND_EDIT) {
        if (!IsWindowEnabled(c)) {
            Fail("the scripted answer " + std::to_string(id) + " is a disabled control in " + Describe(dlg));
            return;
        }
        ClickButton(c);
        return;
    }
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED), reinterpret_cast<LPARAM>(c));
}

void HeadlessQuestion(HWND dlg)
{
    std::vector<std::string> texts = QuestionTexts(dlg);
    // The first answer that fits, in the order they were added, is taken, so a catch-all added
    // early hides the specific ones behind it. Matching is a case-sensitive search within any of
    // the texts.
    for (size_t i = 0; i < gAnswers.size(); i++) {
        const Answer& a = gAnswers[i];
        bool match = a.match.empty();
        for (const std::string& t : texts)
            if (!a.match.empty() && t.find(a.match) != std::string::npos)
                match = true;
        if (!match)
            continue;
        // Copied and erased before use, since act may open another question or add answers: the
        // vector could move under a, and an inner question could take the same answer again.
        Answer taken = a;
        gAnswers.erase(gAnswers.begin() + static_cast<long>(i));
        if (taken.act)
            taken.act(dlg);
        else
            AnswerWithId(dlg, taken.id);
        return;
    }
    if (!gScript.empty())
        return;  // the scripted input answers it
    Fail("a question had no scripted answer: " + Describe(dlg));
    // Leave it as the user's Esc would, and end it for sure.
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
    // Looked up afresh, because the message may have ended or destroyed the dialog. EndDialog is
    // for a dialog that did not react to IDCANCEL.
    WindowRec* d = FindWindowRec(dlg);
    if (d && !d->ended)
        EndDialog(dlg, 0);
}

// The menu (menu or one of its submenus) and position of command id; false
// when no entry has it.
bool FindMenuEntry(HMENU menu, UINT id, HMENU* holder, int* position)
{
    // Goes depth first. An entry with a submenu is searched but not matched itself, and separators
    // are passed over. holder and position are written just on success.
    for (int i = 0, n = GetMenuItemCount(menu); i < n; i++) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            if (FindMenuEntry(sub, id, holder, position))
                return true;
        } else if (GetMenuItemID(menu, i) == id &&
                   !(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)) {
            *holder = menu;
            *position = i;
            return true;
        }
    }
    return false;
}

// A missing entry is a recorded failure and no more: HeadlessTrackPopup still returns the scripted
// id.
void Highlight(HMENU menu, UINT id, HWND owner, const std::string& items)
{
    HMENU holder = nullptr;
    int position = 0;
    if (!FindMenuEntry(menu, id, &holder, &position)) {
        Fail("a scripted popup entry " + std::to_string(id) + " is not in the menu: " + items);
        return;
    }
    PlatformMenuHighlight(owner, holder, position);
}

// The rows of a headless popup's entries (a separator is no row).
int PopupRows(HMENU menu, int entries)
{
    int rows = 0;
    for (int i = 0; i < entries; i++)
        if (!(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR))
            rows++;
    return rows;
}

int HeadlessTrackPopup(HMENU menu, int x, int y, HWND owner)
{
    int edge = GetSystemMetrics(SM_CYEDGE);
    int height = PopupRows(menu, GetMenuItemCount(menu)) * GetSystemMetrics(SM_CYMENUSIZE) + 2 * edge;
    // Set before any step is played, because a hover's check may ask HeadlessPopupItemRect where a
    // row lies.
    gPopupAt = PlacePopupInside(RECT{0, 0, gScreenW, gScreenH}, x, y, kPopupWidth, height);
    std::string items;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n && i < 8; i++) {
        char buf[128];
        GetMenuString(menu, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
        items += std::string(i ? ", " : "") + "\"" + buf + "\"";
    }
    // Plays the hovers queued ahead of the next choice. Each is taken off the queue before its
    // check runs, so a check may queue more.
    while (!gMenuChoices.empty() && gMenuChoices.front().hover) {
        MenuStep hover = gMenuChoices.front();
        gMenuChoices.pop_front();
        Highlight(menu, hover.id, owner, items);
        if (hover.check)
            hover.check();
    }
    if (gMenuChoices.empty()) {
        Fail("a popup menu had no scripted choice: " + items);
        HeadlessRecord("menu", items.c_str(), "", 0);
        return 0;
    }
    UINT id = gMenuChoices.front().id;
    gMenuChoices.pop_front();
    // Id 0 scripts a popup closed without a choice, so nothing is highlighted.
    if (id)
        Highlight(menu, id, owner, items);
    HeadlessRecord("menu", items.c_str(), "", static_cast<int>(id));
    return static_cast<int>(id);
}

int HeadlessPopupItemRect(HMENU menu, int position, RECT* rect)
{
    int height = GetSystemMetrics(SM_CYMENUSIZE);
    rect->left = gPopupAt.x;
    rect->right = gPopupAt.x + kPopupWidth;
    // PopupRows counts the rows above position. With the popup at y 100, an edge of 2 and rows of
    // 18, the entry after one item and a separator has its top at 100 + 2 + 18 = 120.
    rect->top = gPopupAt.y + GetSystemMetrics(SM_CYEDGE) + PopupRows(menu, position) * height;
    rect->bottom = rect->top + height;
    return 1;
}

// HeadlessActive compares addresses, so a copy of this record set as the backend would not count
// as headless.
const PlatformBackend kHeadless = [] {
    PlatformBackend b{};
    b.name = "headless";
    b.pumpEvents = HeadlessPump;
    b.tickCount = HeadlessTicks;
    b.screenSize = HeadlessScreen;
    b.setClipboardText = HeadlessSetClipboard;
    b.getClipboardText = HeadlessGetClipboard;
    b.trackPopupMenu = HeadlessTrackPopup;
    b.popupItemRect = HeadlessPopupItemRect;
    b.question = HeadlessQuestion;
    return b;
}();

}  // namespace

// ---- backend choice ---------------------------------------------------------------------

void SetPlatformBackend(const PlatformBackend* backend) { gBackend = backend; }

const PlatformBackend* GetPlatformBackend() { return gBackend ? gBackend : &kHeadless; }

const PlatformBackend* HeadlessBackend() { return &kHeadless; }

bool HeadlessActive() { return GetPlatformBackend() == &kHeadless; }

// Inside HeadlessRun this unwinds to it at once. Outside, a quit message is posted to end the
// waiting loop, and a program that goes on waiting is aborted at the 1001st wait in a row.
void HeadlessWaitWithEmptyScript(const char* what)
{
    Fail(std::string("waited for input (") + what + ") with an empty script");
    if (gRunDepth > 0)
        Stop(HEADLESS_STOPPED, 0);
    if (++gEmptyWaits > kMaxEmptyWaits) {
        fprintf(stderr, "headless: the program keeps waiting for input with an empty script\n");
        std::abort();
    }
    // Without the harness, end the loops that wait.
    PostQuitMessage(0);
}

void HeadlessPollEmpty()
{
    if (!HeadlessActive() || !gScript.empty())
        return;
    // The 200000th empty poll in a row is the first to count as a hang, so a loop that polls now
    // and then while it works is not stopped.
    if (++gEmptyPolls < kMaxEmptyPolls)
        return;
    // Cleared before Stop throws, so the next HeadlessRun starts counting afresh.
    gEmptyPolls = 0;
    Fail("a loop kept polling for input with an empty script");
    if (gRunDepth > 0)
        Stop(HEADLESS_STOPPED, 0);
    fprintf(stderr, "headless: a loop keeps polling for input with an empty script\n");
    std::abort();
}

void HeadlessPollFound()
{
    gEmptyPolls = 0;
    gEmptyWaits = 0;
}

void (*gDisplayLostHook)();

void PlatformExit(int code)
{
    // Under HeadlessRun the exit becomes an exception, so destructors run and the test goes on.
    // The log entry has to come first, as neither Stop nor std::exit returns.
    if (HeadlessActive()) {
        HeadlessRecord("exit", "", "", code);
        if (gRunDepth > 0)
            Stop(HEADLESS_EXITED, code);
        Fail("the program ended (exit code " + std::to_string(code) + ") outside HeadlessRun");
        std::exit(code);
    }
    // quit is optional, and std::exit follows in case it returns.
    if (GetPlatformBackend()->quit)
        GetPlatformBackend()->quit(code);
    std::exit(code);
}

// ---- the test API -------------------------------------------------------------------------

void HeadlessReset()
{
    // The failure hook outlives a reset, and so does gRunDepth, which the guards in HeadlessRun
    // have to keep balanced when a body calls this.
    SetPlatformBackend(&kHeadless);
    ClearWindows();
    ClearQueue();
    ClearMenus();
    ClearInputState();
    ResetResources();
    gScript.clear();
    gClock = 0;
    gScreenW = 1280;
    gScreenH = 1024;
    gAnswers.clear();
    gMenuChoices.clear();
    gLog.clear();
    gFailures.clear();
    gEmptyWaits = 0;
    gEmptyPolls = 0;
    gOtherCopies.clear();
    gClipboard.clear();
    ResetClipboardStore();
    ClearPlayedSounds();
    ClearPlayedSongs();
    ResetHelpPages();
    HeadlessSetMidiOutput(1);
    HeadlessSetSoundOutput(1);
}

void HeadlessSetFailureHook(HeadlessFailureHook hook) { gHook = hook; }

const std::vector<std::string>& HeadlessFailures() { return gFailures; }

static void AddMouse(StepKind kind, HWND hwnd, int x, int y, int button)
{
    Step s;
    s.kind = kind;
    s.hwnd = hwnd;
    s.x = x;
    s.y = y;
    s.button = button;
    gScript.push_back(std::move(s));
}

void HeadlessMouseMove(HWND hwnd, int x, int y) { AddMouse(STEP_MOVE, hwnd, x, y, 0); }

void HeadlessMouseDown(HWND hwnd, int x, int y, HeadlessButton button) { AddMouse(STEP_DOWN, hwnd, x, y, button); }

void HeadlessMouseUp(HWND hwnd, int x, int y, HeadlessButton button) { AddMouse(STEP_UP, hwnd, x, y, button); }

void HeadlessClick(HWND hwnd, int x, int y, HeadlessButton button)
{
    HeadlessMouseDown(hwnd, x, y, button);
    HeadlessMouseUp(hwnd, x, y, button);
}

void HeadlessWheel(HWND hwnd, int x, int y, int notches) { AddMouse(STEP_WHEEL, hwnd, x, y, notches); }

void HeadlessKeyDown(int vk, unsigned ch)
{
    Step s;
    s.kind = STEP_KEYDOWN;
    s.vk = vk;
    s.ch = ch;
    // A ch of 0 leaves the character to DefaultChar, under the modifiers held when the step runs.
    s.chGiven = ch != 0;
    gScript.push_back(std::move(s));
}

void HeadlessKeyUp(int vk)
{
    Step s;
    s.kind = STEP_KEYUP;
    s.vk = vk;
    gScript.push_back(std::move(s));
}

void HeadlessKey(int vk)
{
    HeadlessKeyDown(vk);
    HeadlessKeyUp(vk);
}

// The key that types c on a US keyboard (0xFF for a key we do not name).
static int KeyForChar(char c)
{
    // Codes from 128 up are negative where char is signed, and the cctype calls need the unsigned
    // value. Virtual keys of letters and digits equal the capital's or digit's own code, so 'a'
    // gives 65.
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u))
        return std::toupper(u);
    if (std::isdigit(u))
        return u;
    switch (c) {
    case ' ': return VK_SPACE;
    case '\r':
    case '\n': return VK_RETURN;
    case '\t': return VK_TAB;
    case '\b': return VK_BACK;
    case 27: return VK_ESCAPE;
    case '-': return VK_OEM_MINUS;
    case '=':
    case '+': return VK_OEM_PLUS;
    case ',': return VK_OEM_COMMA;
    case '.': return VK_OEM_PERIOD;
    case ';': return VK_OEM_1;
    case '/': return VK_OEM_2;
    default: return 0xFF;
    }
}

void HeadlessType(const char* text)
{
    for (const char* p = text; p && *p; p++) {
        int vk = KeyForChar(*p);
        // Enter types '\r', as in DefaultChar. The character is given outright, so a capital
        // arrives without a scripted Shift; "Hi" queues four steps, a down and an up for each
        // letter.
        unsigned ch = *p == '\n' ? '\r' : static_cast<unsigned char>(*p);
        HeadlessKeyDown(vk, ch);
        HeadlessKeyUp(vk);
    }
}

// The clock moves when the script gets to this step; HeadlessAdvanceClock moves it at once.
void HeadlessWait(DWORD ms)
{
    Step s;
    s.kind = STEP_WAIT;
    s.ms = ms;
    gScript.push_back(std::move(s));
}

void HeadlessStep(std::function<void()> step)
{
    Step s;
    s.kind = STEP_CALL;
    s.call = std::move(step);
    gScript.push_back(std::move(s));
}

int HeadlessScriptLength() { return static_cast<int>(gScript.size()); }

void HeadlessAdvanceClock(DWORD ms) { gClock += ms; }

void HeadlessSetScreenSize(int width, int height)
{
    gScreenW = std::max(width, 1);
    gScreenH = std::max(height, 1);
}

void HeadlessAnswer(const char* match, int answer)
{
    Answer a;
    a.match = match ? match : "";
    a.id = answer;
    gAnswers.push_back(std::move(a));
}

void HeadlessAnswerWith(const char* match, std::function<void(HWND dlg)> act)
{
    Answer a;
    a.match = match ? match : "";
    a.act = std::move(act);
    gAnswers.push_back(std::move(a));
}

void HeadlessAnswerFile(const char* match, const char* path)
{
    std::string chosen = path ? path : "";
    // The lambda owns a copy of the path, since it runs later, when the caller's buffer may be
    // gone. An empty path cancels the dialog.
    HeadlessAnswerWith(match, [chosen](HWND dlg) {
        if (chosen.empty()) {
            AnswerWithId(dlg, IDCANCEL);
            return;
        }
        HeadlessSetEditText(dlg, 1152, chosen.c_str());
        AnswerWithId(dlg, IDOK);
    });
}

void HeadlessChooseMenu(UINT id) { gMenuChoices.push_back(MenuStep{id, false, nullptr}); }

void HeadlessHoverMenu(UINT id, std::function<void()> check)
{
    gMenuChoices.push_back(MenuStep{id, true, std::move(check)});
}

// Zero once each scripted answer and popup step has been used.
int HeadlessUnusedAnswers() { return static_cast<int>(gAnswers.size() + gMenuChoices.size()); }

int HeadlessClickControl(HWND dlg, int id)
{
    HWND c = GetDlgItem(dlg, id);
    if (!c)
        return 0;
    // An edit takes the focus in place of a click, and does so ahead of the test for a disabled
    // control.
    if (GetWindowKind(c) == WINDOW_KIND_EDIT) {
        SetFocus(c);
        return 1;
    }
    if (!IsWindowEnabled(c))
        return 0;
    PlatformControlClicked(c);
    return 1;
}

int HeadlessSetEditText(HWND dlg, int id, const char* text)
{
    HWND c = GetDlgItem(dlg, id);
    if (!c || GetWindowKind(c) != WINDOW_KIND_EDIT)
        return 0;
    PlatformEditChanged(c, text);
    return 1;
}

const std::vector<HeadlessLogEntry>& HeadlessLog() { return gLog; }

void HeadlessRecord(const char* kind, const char* caption, const char* text, int answer)
{
    HeadlessLogEntry e;
    e.kind = kind ? kind : "";
    e.caption = caption ? caption : "";
    e.text = text ? text : "";
    e.answer = answer;
    gLog.push_back(std::move(e));
}

int HeadlessCountLog(const char* kind, const char* match)
{
    std::string m = match ? match : "";
    int n = 0;
    for (const HeadlessLogEntry& e : gLog) {
        // kind must be equal, while match need just occur in the caption or the text; null for
        // either leaves that test out. A "menu" record has its entries in the caption.
        if (kind && e.kind != kind)
            continue;
        if (m.empty() || e.caption.find(m) != std::string::npos || e.text.find(m) != std::string::npos)
            n++;
    }
    return n;
}

HeadlessOutcome HeadlessRun(const std::function<void()>& body)
{
    HeadlessOutcome out;
    struct Depth {
        // A guard object, so the depth falls again when body is left by an Unwind or by any other
        // exception.
        Depth() { gRunDepth++; }
        ~Depth() { gRunDepth--; }
    } depth;
    try {
        body();
    } catch (const Unwind& u) {
        out.end = u.end;
        out.exitCode = u.code;
    }
    return out;
}

void HeadlessPretendOtherCopy(const char* className, int running)
{
    if (!className)
        return;
    // Names are stored and looked up in lower case, so "Main" and "MAIN" are one class.
    if (running)
        gOtherCopies.insert(Lower(className));
    else
        gOtherCopies.erase(Lower(className));
}

bool HeadlessOtherCopy(const std::string& className) { return gOtherCopies.count(Lower(className)) != 0; }
