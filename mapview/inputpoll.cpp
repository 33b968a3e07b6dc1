// inputpoll.cpp - modifier words, pointer reads and input taken by loops.
#include "mapview/inputpoll.h"

#include <cctype>

#include "common/appstate.h"
#include "common/keypoll.h"
#include "common/controlsettings.h"
#include "platform/resources.h"
#include "common/messages.h"
#include "common/utils_window.h"
#include "mapview/statusbar.h"

// Keeps the pointer position, the button word and the capture flag that input loops share, and
// takes keyboard and mouse messages straight from the queue. PollInput is the single step of such
// a loop: it reads the pointer, takes one message, passes it through HandleLoopMessage and updates
// the caller's button word. The wait and drain functions run the same steps until their own end
// condition holds. A capture must be paired with ReleaseMouse, which also ends the status text
// begun with it.
int32_t gMouseX, gMouseY;
POINT gCursorScreenPos;
int32_t gMouseCaptured;

void ResetInputPollState()
{
    gMouseX = gMouseY = 0;
    gCursorScreenPos = POINT{};
    gMouseButtons = 0;
    gMouseCaptured = 0;
}

// The button word after a mouse message; doubleLeft is what a left double
// click adds.
static uint16_t UpdateButtons(uint16_t buttons, UINT message, uint16_t doubleLeft)
{
    // Bit 1 is the left button and bit 2 the right; the middle button counts as both, so its press
    // gives 3 and its release 0. With doubleLeft 5 a double click also sets bit 4, and the next
    // release of either button masks it off: 5 & 2 is 0.
    switch (message) {
    case WM_LBUTTONDOWN: return buttons | 1;
    case WM_RBUTTONDOWN: return buttons | 2;
    case WM_MBUTTONDOWN: return 3;
    case WM_MBUTTONUP: return 0;
    case WM_LBUTTONUP: return buttons & 2;
    case WM_RBUTTONUP: return buttons & 1;
    case WM_LBUTTONDBLCLK: return buttons | doubleLeft;
    case WM_RBUTTONDBLCLK: return buttons | 2;
    }
    return buttons;
}

void TrackMouseButtons(MSG* msg)
{
    if (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) {
        if (msg->message != WM_LBUTTONDBLCLK && msg->message != WM_RBUTTONDBLCLK)
            gMouseButtons = UpdateButtons(gMouseButtons, msg->message, 0);
        return;
    }
    TrackModifierKeys(msg);
}

int HandleLoopMessage(MSG* msg, HWND window, UINT first, UINT last, uint16_t translate, uint16_t dispatchPaint)
{
    // A message used up by an accelerator also returns 0, so 1 means only that a paint message was
    // dispatched.
    if (gAccelerators && gMainWindow && TranslateAccelerator(gMainWindow, gAccelerators, msg))
        return 0;
    // TranslateMessage posts the character to the queue, and it is taken at once in place of the
    // key press. A key without a character, such as an arrow, stays WM_KEYDOWN.
    if (translate && TranslateMessage(msg)) {
        MSG ch;
        if (PeekMessage(&ch, window, WM_CHAR, WM_CHAR, PM_REMOVE))
            *msg = ch;
    }
    if (dispatchPaint && (msg->message == WM_PAINT || msg->message == WM_NCPAINT)) {
        DispatchMessage(msg);
        return 1;
    }
    TrackMouseButtons(msg);
    return 0;
}

void CursorToClient(POINT* p)
{
    POINT pt{};
    GetCursorPos(&pt);
    gCursorScreenPos = pt;
    if (gMainWindow)
        ScreenToClient(gMainWindow, &pt);
    gMouseX = pt.x;
    gMouseY = pt.y;
    if (p)
        *p = pt;
}

void SetCursorClientPos(HWND window, int x, int y)
{
    POINT pt{x, y};
    ClientToScreen(window, &pt);
    SetCursorPos(pt.x, pt.y);
    gMouseX = x;
    gMouseY = y;
}

int PollInput(HWND unused, MSG* msg, uint16_t noTranslate, int32_t* x, int32_t* y, uint16_t* buttons)
{
    // The position comes from the system and not from the message, so it is current even when the
    // message waited in the queue.
    CursorToClient(nullptr);
    msg->message = 0;
    int key = 0;
    if (!PeekMessage(msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) {
        msg->message = 0;
        ReadModifierKeys();
    } else {
        if (!noTranslate)
            HandleLoopMessage(msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, 1, 0);
        // The A key gives 'A' with or without Shift once translated; an arrow key gives its
        // virtual key.
        if (msg->message == WM_CHAR)
            key = toupper((int)(msg->wParam & 0xFF));
        else if (msg->message == WM_KEYDOWN)
            key = (int)msg->wParam;
        if (msg->message >= 0x100 && msg->message <= 0x103)
            TrackModifierKeys(msg);
        else if (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
            TakeMouseModifiers(msg->wParam);
        // HandleLoopMessage may already have applied this message to gMouseButtons. Applying it
        // again is harmless when buttons points there, since each update gives the same word
        // twice; this pass adds the double-click bit.
        if (buttons && msg->message > WM_MOUSEMOVE && msg->message <= WM_MOUSELAST)
            *buttons = UpdateButtons(*buttons, msg->message, 5);
    }
    if (x)
        *x = gMouseX;
    if (y)
        *y = gMouseY;
    return key;
}

void DrainInputMessages()
{
    RunStopwatch(1);
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) {
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            gMouseButtons = UpdateButtons(gMouseButtons, msg.message, 0);
        else
            TrackMouseButtons(&msg);
        // The time limit ends the loop even if messages keep arriving as fast as they are taken.
        if (RunStopwatch(2) > 5000)
            break;
    }
}

// The capture with the waiting tool's text, null for a capture of a moment.
static int TakeCapture(HWND window, const char* toolText)
{
    if (gMouseCaptured) {
        InfoBox(window, "mouse already captured!");
        return 0;
    }
    SetCapture(window);
    gMouseCaptured = 1;
    BeginToolStatus(toolText);
    return 1;
}

int CaptureMouse(HWND window) { return TakeCapture(window, nullptr); }

int CaptureMouseForTool(HWND window, const char* statusText) { return TakeCapture(window, statusText); }

int ReleaseMouse()
{
    if (!gMouseCaptured) {
        InfoBox(gMainWindow, "mouse release with no capture");
        return 0;
    }
    ReleaseCapture();
    gMouseCaptured = 0;
    EndToolStatus();
    return 1;
}

// What the user did just now: not the release of a key, nor the repeats of
// a key held since before, nor a pointer move that leaves the pointer where
// the program last saw or put it.
static bool IsNewUserInput(const MSG& msg)
{
    switch (msg.message) {
    case 0:
    case WM_TIMER:
    case WM_KEYUP:
    case WM_SYSKEYUP: return false;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    // Bit 30 of lParam is set when the key was already down before this message, which marks a
    // repeat.
    case WM_SYSCHAR: return (msg.lParam & (1 << 30)) == 0;
    // Windows can send a move without any motion of the pointer. msg.pt is in screen coordinates,
    // hence the compare with gCursorScreenPos and not gMouseX.
    case WM_MOUSEMOVE: return msg.pt.x != gCursorScreenPos.x || msg.pt.y != gCursorScreenPos.y;
    }
    return true;
}

int UserInputWaiting()
{
    MSG msg;
    // Messages are removed as they are tested, including the one that ends the search, so the
    // caller can't read it again.
    while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) {
        TrackModifierKeys(&msg);
        if (IsNewUserInput(msg))
            return 1;
    }
    return 0;
}

void WaitButtonsUp()
{
    MSG msg;
    PollInput(nullptr, &msg, 0, nullptr, nullptr, &gMouseButtons);
    while (gMouseButtons != 0) {
        if (!PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) {
            // Sleeps until something arrives instead of spinning on an empty queue.
            WaitMessage();
            CursorToClient(nullptr);
            continue;
        }
        HandleLoopMessage(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, 1, 0);
        if (msg.message == WM_MBUTTONUP) {
            gMouseButtons = 0;
            break;
        }
        if (msg.message > WM_MOUSEMOVE && msg.message <= WM_MOUSELAST)
            gMouseButtons = UpdateButtons(gMouseButtons, msg.message, 5);
        else
            TrackModifierKeys(&msg);
    }
}

void WaitButtonEvent()
{
    // The flag is tested only after the inner loop has emptied the queue, so the button word
    // includes what came after the deciding event. Right and middle presses only update the word;
    // those buttons end the wait on their release.
    for (int ended = 0; !ended;) {
        WaitMessage();
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) {
            switch (msg.message) {
            case WM_LBUTTONDOWN:
                gMouseButtons |= 1;
                ended = 1;
                break;
            case WM_LBUTTONUP:
                gMouseButtons &= 2;
                ended = 1;
                break;
            case WM_RBUTTONUP:
                gMouseButtons &= 1;
                ended = 1;
                break;
            case WM_MBUTTONUP:
                gMouseButtons = 0;
                ended = 1;
                break;
            case WM_RBUTTONDOWN: gMouseButtons |= 2; break;
            case WM_MBUTTONDOWN: gMouseButtons = 3; break;
            default: TrackModifierKeys(&msg); break;
            }
        }
    }
}

int PollCursorMoved()
{
    int32_t oldX = gMouseX, oldY = gMouseY;
    CursorToClient(nullptr);
    return gMouseX != oldX || gMouseY != oldY;
}

void RestoreCursorIfEnabled(int x, int y)
{
    if (gEditorSettings.restoreCursor)
        SetCursorPos(x, y);
}

LRESULT IgnoreNcLButton(HWND, UINT, WPARAM, LPARAM) { return 0; }
