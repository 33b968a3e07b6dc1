// headless.h - the test side of the platform: the headless backend, the
// input script, the virtual clock, scripted answers to questions, the log of
// what was shown, and a harness that catches the program's exit.
//
// DESIGN NOTES
// - HeadlessReset selects the headless backend and forgets everything:
//   windows, classes, the queue, timers, focus, capture, key states, menus,
//   the script, the answers, the log, the clock (0) and resource additions.
//   Call it in every test's set-up.
// - Input is a script of steps; the core takes one step each time it looks
//   for desktop events (a PeekMessage or GetMessage that finds nothing
//   queued). A wait for input (GetMessage, WaitMessage) with nothing queued,
//   no due timer and an empty script is a test failure, not a hang.
// - Time only moves when the script or the test moves it.
// - A question (a modal dialog or message box, a popup menu) is answered
//   when it is shown by the first unused answer whose match text occurs in
//   its caption, its texts or its template name. Without an answer it runs on
//   the scripted input; when the script is empty as well it is a failure
//   with the question's text, and the dialog gets IDCANCEL as from Esc (one
//   that stays up after that, like a Yes/No box, ends with 0).
// - Failures go to the failure hook, which the test program installs (for
//   GoogleTest: ADD_FAILURE). The platform does not link a test framework.
// - The harness: code run through HeadlessRun that calls PlatformExit (or
//   reaches a wait that cannot end) stops there, and HeadlessRun returns how
//   it ended. Only this harness unwinds the stack (by an exception internal
//   to the platform); outside it PlatformExit ends the process.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"

// Selects the headless backend and clears all platform state (see notes).
void HeadlessReset();

// ---- failures -------------------------------------------------------------------
typedef void (*HeadlessFailureHook)(const char* text);
// Installs the hook that reports a failure to the test framework (null:
// print to stderr). Kept across HeadlessReset.
void HeadlessSetFailureHook(HeadlessFailureHook hook);
// The failures reported since the last reset.
const std::vector<std::string>& HeadlessFailures();

// ---- the input script (window coordinates are the window's client area) ----------
enum HeadlessButton { HEADLESS_LEFT = 0, HEADLESS_RIGHT = 1, HEADLESS_MIDDLE = 2 };
void HeadlessMouseMove(HWND hwnd, int x, int y);
void HeadlessMouseDown(HWND hwnd, int x, int y, HeadlessButton button);
void HeadlessMouseUp(HWND hwnd, int x, int y, HeadlessButton button);
// Down and up at the same place.
void HeadlessClick(HWND hwnd, int x, int y, HeadlessButton button);
void HeadlessWheel(HWND hwnd, int x, int y, int notches);
// Keys go to the focus window. ch 0 means the character the key types by
// itself (letters by the Shift state, digits, Enter '\r', Esc, Tab,
// Backspace, Space), so plain HeadlessKey(VK_RETURN) types '\r'.
void HeadlessKeyDown(int vk, unsigned ch = 0);
void HeadlessKeyUp(int vk);
void HeadlessKey(int vk);             // down and up
void HeadlessType(const char* text);  // each character as its key down and up
// A step that moves the virtual clock by ms.
void HeadlessWait(DWORD ms);
// A step that runs code of the test (for example clicking a control).
void HeadlessStep(std::function<void()> step);
// Steps not yet taken.
int HeadlessScriptLength();

// Moves the virtual clock now.
void HeadlessAdvanceClock(DWORD ms);
void HeadlessSetScreenSize(int width, int height);  // default 1280 x 1024

// ---- answers ---------------------------------------------------------------------------
// The next question matching `match` ("" matches any) is answered by
// clicking the control `answer`: for a message box the button IDYES, IDNO,
// IDOK, IDCANCEL...; for a dialog any control id (IDOK, or a button of its own).
void HeadlessAnswer(const char* match, int answer);
// The next matching dialog is answered by running act with it (set texts,
// check boxes, HeadlessClickControl, EndDialog...).
void HeadlessAnswerWith(const char* match, std::function<void(HWND dlg)> act);
// The next matching file dialog (by its title) chooses path; null or ""
// cancels it. A relative path is taken in the dialog's folder.
void HeadlessAnswerFile(const char* match, const char* path);
// The next popup menu (TrackPopupMenu) chooses command id (0: dismissed);
// its owner gets WM_MENUSELECT for the entry first. Headless popups are 200
// pixels wide, their entries SM_CYMENUSIZE high below an SM_CYEDGE border
// (GetMenuItemRect); a separator is a line between entries. A popup lies
// wholly on the screen, moved there from where it was asked for.
void HeadlessChooseMenu(UINT id);
// While the next popup menu is tracked, the pointer moves over its entry
// with command id (WM_MENUSELECT to the owner) and then check runs (may be
// empty); the popup still takes its choice from HeadlessChooseMenu.
void HeadlessHoverMenu(UINT id, std::function<void()> check = nullptr);
// Answers and menu choices not used yet.
int HeadlessUnusedAnswers();

// Acts like the user on a control of dlg: a click on a button or check box,
// new text in an edit. Return 1, or 0 when there is no such control.
int HeadlessClickControl(HWND dlg, int id);
int HeadlessSetEditText(HWND dlg, int id, const char* text);

// ---- the log -------------------------------------------------------------------------
struct HeadlessLogEntry {
    std::string kind;     // "message" (message box), "dialog", "menu", "beep",
                          // "sound", "program", "exit", or a service's own kind
    std::string caption;  // the title, sound or program name
    std::string text;     // message text, or the command line
    int answer = 0;       // the answer given, or the exit code
};
const std::vector<HeadlessLogEntry>& HeadlessLog();
// Services record what they would have done (a sound played, a program started).
void HeadlessRecord(const char* kind, const char* caption, const char* text, int answer);
// Entries of one kind whose caption or text contains match; returns their number.
int HeadlessCountLog(const char* kind, const char* match);

// ---- the harness ----------------------------------------------------------------------
enum HeadlessEnd {
    HEADLESS_RETURNED = 0,  // body returned
    HEADLESS_EXITED = 1,    // PlatformExit(code) was called
    HEADLESS_STOPPED = 2,   // a wait could not end (already reported as a failure)
};
struct HeadlessOutcome {
    HeadlessEnd end = HEADLESS_RETURNED;
    int exitCode = 0;
};
// Runs body; see the design notes.
HeadlessOutcome HeadlessRun(const std::function<void()>& body);

// ---- other copies of the program ---------------------------------------------------------
// Headless runs take no per-user window locks (tests run side by side), so
// FindWindow sees no other copy unless the test says one runs.
void HeadlessPretendOtherCopy(const char* className, int running);
