// keypoll.cpp - the modifier words and the Esc check of long work.
#include "common/keypoll.h"

#include "common/appstate.h"

// Keeps the Shift, Ctrl and Alt words at 0x8000 or 0, from the key state, a mouse message or key
// messages, and takes input straight from the message queue so that long work can notice Esc or
// wait for an answer.
uint16_t gMouseButtons;

static int KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) ? 0x8000 : 0; }

void ReadModifierKeys()
{
    gShiftDown = KeyDown(VK_SHIFT);
    gAltDown = KeyDown(VK_MENU);
    gCtrlDown = KeyDown(VK_CONTROL);
}

void TakeMouseModifiers(WPARAM keys)
{
    // Alt keeps its word, for the MK_ bits carry none for it.
    gShiftDown = (keys & MK_SHIFT) ? 0x8000 : 0;
    gCtrlDown = (keys & MK_CONTROL) ? 0x8000 : 0;
}

static int* ModifierWord(WPARAM vk)
{
    switch (vk) {
    case VK_SHIFT: return &gShiftDown;
    case VK_CONTROL: return &gCtrlDown;
    case VK_MENU: return &gAltDown;
    }
    return nullptr;
}

void TrackModifierKeys(MSG* msg)
{
    if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) {
        if (int* word = ModifierWord(msg->wParam)) {
            *word = msg->message == WM_KEYDOWN ? 0x8000 : 0;
            // The caller then sees message 0, so a modifier no longer counts as a key press.
            msg->message = 0;
        }
        return;
    }
    ReadModifierKeys();
}

int EscapePressed()
{
    MSG msg;
    // Takes at most one message per call: an Esc behind two other key messages is found on the
    // third.
    if (!PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        return 0;
    TrackModifierKeys(&msg);
    return msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE;
}

int WaitKeyOrButtonUp(HWND, int16_t* result)
{
    // 0 means no answer yet, so a key press with code 0 is passed over.
    int answer = 0;
    while (!answer) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam != 0) {
            answer = (int)msg.wParam;
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) {
            answer = msg.message == WM_LBUTTONUP ? 1 : 2;
            gMouseButtons = 0;
        }
    }
    if (result)
        *result = (int16_t)answer;
    return answer;
}
