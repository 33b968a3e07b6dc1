// wincore.h - the window core's own records, shared by its files
// (window.cpp, queue.cpp, controls.cpp, dialog.cpp, menus.cpp, headless.cpp);
// nothing outside platform/ includes it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/framebuffer.h"
#include "platform/window.h"

struct ClassRec {
    std::string name;
    WNDCLASS wc;  // lpszClassName / lpszMenuName point into the strings below
    std::string menuName;
    WindowKind kind = WINDOW_KIND_CUSTOM;  // built-in classes make controls
    bool builtIn = false;
};

struct WindowRec {
    HWND handle = nullptr;
    ClassRec* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;  // WS_CHILD windows
    HWND owner = nullptr;   // top-level windows
    int id = 0;
    HMENU menu = nullptr;  // menu bar of a top-level window
    std::string text;
    RECT place;  // top-level: screen client area; child: parent client coords
    bool visible = false;
    bool enabled = true;
    int showState = SW_SHOWNORMAL;  // SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED
    RECT normalPlace{};             // the place before maximising, taken back by SW_RESTORE
    bool destroying = false;
    bool peerCreated = false;
    Framebuffer fb;
    Framebuffer frameFb;  // the title bar and menu row strip (GetWindowDC)
    std::vector<unsigned char> extra;
    intptr_t userData = 0;
    bool invalid = false;  // the invalid region, kept as its bounding box
    bool erase = false;
    RECT invalidRect;
    std::vector<HWND> children;  // creation order

    // Control models.
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    int selStart = 0, selEnd = 0;
    int textLimit = 0;          // 0: no limit
    std::vector<int> sbRights;  // status bar part right edges
    std::vector<std::string> sbTexts;
    std::vector<UINT> sbTypes;  // SBT_POPOUT per part
    bool sbSimple = false;
    std::vector<std::string> lbItems;  // list box items, their data and selection
    std::vector<intptr_t> lbData;
    std::vector<char> lbSelected;
    int lbCurrent = -1;
    int lbAnchor = -1;  // where a Shift+click range of an extended list starts
    int lbTop = 0;
    std::vector<int> lbTabStops;            // LB_SETTABSTOPS, pixels from the left edge
    int lbExtent = 0;                       // LB_SETHORIZONTALEXTENT, pixels
    int pbMin = 0, pbMax = 100, pbPos = 0;  // progress bar range and position
    int udMin = 100, udMax = 0, udPos = 0;  // up-down range and position
    int udPushed = 0;                       // up-down arrow held: 1 upper, -1 lower
    int tbMin = 0, tbMax = 100, tbPos = 0;  // trackbar range and position
    bool tbDragging = false;                // trackbar thumb held
    std::vector<HWND> rbBands;              // docking strip: the bands' windows
    DWORD staticColour = 0;                 // a static's text colour (COLORREF), as its parent last chose
    DWORD staticBack = 0xFFFFFFFFu;         // a static's own fill colour its parent chose; all ones: none
    void* font = nullptr;                   // WM_SETFONT's font (an HFONT); null: the dialog font

    // Dialogs.
    bool isDialog = false;
    DLGPROC dlgProc = nullptr;
    std::string templateName;
    bool modal = false;
    bool ended = false;
    intptr_t result = 0;
    HWND savedFocus = nullptr;
    int defId = 0;  // DM_SETDEFID; 0: the BS_DEFPUSHBUTTON or IDOK
};

// The record of a live window, or null.
WindowRec* FindWindowRec(HWND hwnd);
// Top-level windows in creation order (the last one is on top).
const std::vector<HWND>& TopLevelWindows();
ClassRec* FindClassRec(const char* name);
// Registers the built-in control and dialog classes (window.cpp calls it on reset).
void RegisterBuiltInClasses();
void ClearWindows();  // destroys every window and class without messages
void ClearQueue();    // drops messages, timers, quit, key states
void ClearMenus();
void ClearInputState();  // focus, capture, active window, pointer

// Queue helpers for the core.
// A control's action reported by the desktop (a button, list or edit of a
// widget toolkit acts at once) while the program waits for its own
// messages only (a notice's timer): held until a wait that takes input
// again, as queued clicks and keys wait; run at once otherwise.
void RunOrHoldInput(std::function<void()> action);
void PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, unsigned ch);
void DropMessagesFor(HWND hwnd);
void KillTimersFor(HWND hwnd);
int MsUntilNextTimer();  // -1: no timer
// Sends WM_PAINT to each window whose region is invalid now, parents first,
// each once, without taking desktop events.
void PaintInvalidWindows();
// The same for the timers a GetMessage with these filters could take.
int MsUntilTimerFor(HWND filter, UINT first, UINT last);
// Sends WM_COMMAND(id, code) from a control to its parent.
void NotifyParent(HWND control, int code);
// Tells the backend that a control's model changed, so its widget follows.
void ControlChanged(HWND control);
// The focus went from one control to another (either may be null): the
// controls that show the focus or the default look are shown again.
void FocusMarksMoved(HWND from, HWND to);
// Clicks a button control like the user (auto check states, BN_CLICKED).
void ClickButton(HWND button);
// The message-box log and question hook helpers (headless.cpp).
bool HeadlessActive();
void HeadlessWaitWithEmptyScript(const char* what);
void HeadlessPollEmpty();
void HeadlessPollFound();
// Window locks for FindWindow (windowlock.cpp).
void TakeClassLock(const std::string& className);
void DropClassLock(const std::string& className);
bool OtherCopyHoldsClass(const std::string& className);
void ClearClassLocks();
// The per-user folder of locks and the clipboard file; "" when it cannot be made safely.
std::string PerUserRuntimeDir();
// Forgets the clipboard's data and test settings (HeadlessReset).
void ResetClipboardStore();
// The status bar places itself along the parent's bottom edge.
void PlaceStatusBar(HWND bar);
// Dialog bookkeeping used by the queue and controls.
int DialogDefaultId(HWND dlg);
// Case-insensitive comparison of names.
bool SameName(const std::string& a, const std::string& b);
