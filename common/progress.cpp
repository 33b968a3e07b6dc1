// progress.cpp - the progress window and the paint pumps.
#include "common/progress.h"

#include <string>

#include "common/appstate.h"
#include "common/utils_window.h"
#include "platform/dialog.h"
#include "platform/window.h"

// Shows a modeless progress window and keeps windows painted during long work. ShowProgress opens
// and closes it, and StepProgress moves the bar and reports Esc. The two pumps serve work without
// a progress window. All of them throw away waiting key and mouse messages before dispatching a
// paint, so input given meanwhile does not reach its window.
HWND gProgressWindow;
int32_t gProgressThreshold = -1;
// Set before CreateDialog, which runs WM_INITDIALOG, where it is read, before returning.
static std::string gProgressText;

intptr_t ProgressDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(dlg, 0);
        SetDlgItemText(dlg, PROGRESS_TEXT_ID, gProgressText.c_str());
        return 1;
    default: return 0;
    }
}

static void CloseProgressWindow()
{
    // The window may already be gone, for instance destroyed along with its owner.
    if (gProgressWindow && IsWindow(gProgressWindow))
        DestroyWindow(gProgressWindow);
    gProgressWindow = nullptr;
}

void ShowProgress(HWND owner, const char* text, int mode, int32_t total)
{
    // Below any percentage from 0 up, so the first step updates the bar.
    gProgressThreshold = -1;
    if (mode == PROGRESS_OPEN) {
        CloseProgressWindow();
        gProgressText = text ? text : "";
        gProgressWindow = CreateDialog(nullptr, "Progress", owner, ProgressDlgProc);
        if (gProgressWindow)
            SendDlgItemMessage(gProgressWindow, PROGRESS_BAR_ID, PBM_SETRANGE32, 0, total > 0 ? total : 1);
    } else if (mode == PROGRESS_CLOSE) {
        CloseProgressWindow();
    }
}

static int IsPaint(const MSG& msg) { return msg.message == WM_PAINT || msg.message == WM_NCPAINT; }

// Takes every pending key and mouse message off the queue; 1 when one of
// them was an Esc key-down. Mouse buttons are followed by the key-state
// table as each message is taken.
static int SwallowInput()
{
    int escape = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
            escape = 1;
    while (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) { }
    return escape;
}

// Dispatches one pending paint message; 1 when there was one.
static int DispatchOnePaint()
{
    MSG msg;
    if (!PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        return 0;
    if (IsPaint(msg))
        DispatchMessage(&msg);
    return 1;
}

int StepProgress(HWND owner, int32_t position, int32_t total)
{
    if (!gProgressWindow)
        return 0;
    if (total == 0)
        total = 1;
    // Multiplied in 64 bits, since position * 100 overflows 32 bits above 21474836.
    int32_t percent = (int32_t)((int64_t)position * 100 / total);
    int escape = 0;
    // After an update at 10 percent the next comes at 16. An Esc pressed between updates stays
    // queued until then.
    if (percent > gProgressThreshold) {
        escape = SwallowInput();
        DispatchOnePaint();
        SendDlgItemMessage(gProgressWindow, PROGRESS_BAR_ID, PBM_SETPOS, (WPARAM)position, 0);
        gProgressThreshold = percent + 5;
    }
    // Only a step of 100 out of 100 closes the window; with other totals the caller must use
    // PROGRESS_CLOSE.
    if (position == 100 && total == 100)
        CloseProgressWindow();
    return escape;
}

int PumpOnePaintMessage()
{
    SwallowInput();
    return DispatchOnePaint();
}

int PumpPaintMessages(uint32_t budgetMs)
{
    DWORD start = GetTickCount();
    int count = 0;
    for (;;) {
        SwallowInput();
        if (!DispatchOnePaint())
            break;
        ++count;
        // Tested after a paint, so one pending paint is handled even with a budget of 0. The
        // unsigned difference stays right when the tick count wraps.
        if (GetTickCount() - start > budgetMs)
            break;
    }
    return count;
}
