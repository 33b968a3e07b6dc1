// dlgutils.cpp - posting OK or Cancel, pointer and window placement, the
// completion notice, the help panels and the fixed notices.
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/dialog.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/smalldialogs.h"
#include "common/utils_window.h"
#include "common/msgdialog.h"

// Gives dialog procedures their shared small work: posting commands, placing windows and the
// pointer, showing brief notices and moving numbers between text controls and settings. Commands
// are posted, so the calling handler returns before the dialog acts on them. The readers fetch
// trimmed text and bring it into range before narrowing it to the field's type; the show functions
// write the text back. The hook table and the level-choice handle are shared globals that other
// code fills in.
DialogHooks gDialogHooks;
HWND gLevelChoiceDialog = nullptr;

void PostOk(HWND dlg) { PostMessage(dlg, WM_COMMAND, IDOK, 0); }

void PostCancel(HWND dlg) { PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); }

void PostOkIfLeftClickOk(HWND dlg)
{
    if (gEditorSettings.leftClickOk)
        PostOk(dlg);
}

void PostPreviewOk()
{
    if (gLevelChoiceDialog)
        PostOk(gLevelChoiceDialog);
}

void PostPreviewClick()
{
    if (gLevelChoiceDialog)
        PostMessage(gLevelChoiceDialog, WM_COMMAND, 54, 0);
}

void PostPreviewCancel()
{
    if (gLevelChoiceDialog)
        PostCancel(gLevelChoiceDialog);
}

void MoveWindowInsideMain(HWND window, int x, int y)
{
    RECT r;
    GetWindowRect(window, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    // Negative positions become 0 before the fit, so -5 and 0 end at the same place whatever the
    // main window's rectangle is.
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    KeepInsideRect(gMainWindowRect, &x, &y, w, h);
    MoveWindow(window, x, y, w, h, 0);
}

void PutCursorBelowWindow(HWND window, int n)
{
    RECT r;
    GetWindowRect(window, &r);
    // Half the width is added to the left edge: left 100 and right 300 give x = 200.
    SetCursorPos((r.right - r.left) / 2 + r.left, r.bottom + n);
}

void PutCursorAtWindowTop(HWND window, int n)
{
    RECT r;
    GetWindowRect(window, &r);
    SetCursorPos((r.right - r.left) / 2 + r.left, r.top + n);
}

int GetControlInnerRect(HWND dlg, int id, RECT* rect)
{
    HWND control = GetDlgItem(dlg, id);
    // Client coordinates start at 0,0, so a 100 x 20 control yields 2,2 to 98,18. Without the
    // control, rect is left untouched.
    if (!control || !GetClientRect(control, rect))
        return 0;
    InflateRect(rect, -2, -2);
    return 1;
}

void ShowCompletionMessage(HWND owner, const char* format, ...)
{
    // The window gets a pointer to this local buffer, which stays valid because the window is
    // destroyed before the function returns.
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    HWND window =
        CreateDialogParam(GetProgramInstance(), "Completion", owner, CompletionDlgProc, reinterpret_cast<LPARAM>(text));
    if (!window)
        return;
    ShowWindow(window, SW_SHOW);
    // Paint now: the loop below fetches timer messages only, so a pending paint message would not
    // be handled during the wait.
    UpdateWindow(window);
    // The caller waits the second out; only the notice's own timer ends it.
    SetTimer(window, 1, 1000, nullptr);
    MSG msg;
    // Messages are taken but not dispatched. The loop ends on timer 1, when the window is gone, or
    // when GetMessage returns 0 or -1.
    while (IsWindow(window) && GetMessage(&msg, window, WM_TIMER, WM_TIMER) > 0)
        if (msg.wParam == 1)
            break;
    DestroyWindow(window);
}

void ReportClipboardEmpty()
{
    MessageWindow(gMainWindow, 0x8001, "Empty Clipboard", "Nothing in regular ClipBoard to View!", "",
                  "See ClipBoard Help topic", (const char*)nullptr);
}

void ReportWindowsClipboardEmpty()
{
    MessageWindow(gMainWindow, 0x8001, "Empty Clipboard", "Nothing in Windows ClipBoard to View!", "",
                  "See ClipBoard Help topic", (const char*)nullptr);
}

// The help panels move without repaint, keeping their size.
static void MovePanel(HWND dlg, int right)
{
    RECT r;
    GetWindowRect(dlg, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    // With the main window's right edge at 800 and a panel 200 wide, x is 600.
    int x = right ? gMainWindowRect.right - w : gMainWindowRect.left;
    MoveWindow(dlg, x, gMainWindowRect.top, w, h, 0);
}

static intptr_t HelpPanelProc(HWND dlg, UINT message, int right)
{
    // Every message to a help panel, not just input, resets the idle count.
    gIdleMinutes = 0;
    if (message == WM_INITDIALOG) {
        MovePanel(dlg, right);
        return 1;
    }
    return message == WM_DESTROY ? 1 : 0;
}

intptr_t Instruction3DEditDlgProc(HWND dlg, UINT message, WPARAM, LPARAM) { return HelpPanelProc(dlg, message, 0); }

intptr_t Instruction3DViewDlgProc(HWND dlg, UINT message, WPARAM, LPARAM) { return HelpPanelProc(dlg, message, 0); }

intptr_t InstructionPRJDlgProc(HWND dlg, UINT message, WPARAM, LPARAM) { return HelpPanelProc(dlg, message, 1); }

// --- number fields of the options pages ---

long long ClampNumberText(const char* text, long long low, long long high)
{
    // strtoll stops at the first character that is no digit and saturates
    // at its own limits, so a long row of digits clamps instead of wrapping.
    long long v = std::strtoll(text, nullptr, 10);
    return v < low ? low : v > high ? high : v;
}

static long long ReadClamped(HWND dlg, int id, int maxChars, long long low, long long high)
{
    // maxChars may be at most 15, leaving room for the terminator; the callers pass 10 or 12.
    char text[16] = {};
    GetDlgItemTextTrimmed(dlg, id, text, maxChars + 1);
    return ClampNumberText(text, low, high);
}

// Clamping happens before the cast: "70000" with high 32767 stores 32767, not a wrapped value.
// Both limits must fit the field.
void ReadClampedShort(HWND dlg, int id, int16_t* field, int low, int high)
{
    *field = static_cast<int16_t>(ReadClamped(dlg, id, 10, low, high));
}

// Ten digits can pass 32 bits, as 9999999999 does, so the range is applied while the value is
// still 64 bits wide.
void ReadClampedLong(HWND dlg, int id, int32_t* field, int32_t low, int32_t high)
{
    *field = static_cast<int32_t>(ReadClamped(dlg, id, 10, low, high));
}

void ReadClampedWord(HWND dlg, int id, uint16_t* field, int low, int high)
{
    *field = static_cast<uint16_t>(ReadClamped(dlg, id, 10, low, high));
}

// low and high are in typed units, before scaling: "1500" within 0..2000 stores 1.5.
void ReadScaleField(HWND dlg, int id, float* field, int low, int high)
{
    *field = static_cast<float>(ReadClamped(dlg, id, 12, low, high)) * 0.001f;
}

void ReadRealInRange(HWND dlg, int id, double* field, double low, double high)
{
    char text[16] = {};
    GetDlgItemTextTrimmed(dlg, id, text, 13);
    // atof reads text without a number as 0, which is stored if 0 lies in the range.
    double v = std::atof(text);
    if (v >= low && v <= high)
        *field = v;
}

void ShowShortField(HWND dlg, int id, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetDlgItemText(dlg, id, text);
}

// One decimal is shown, so 1.26 appears as 1.3 and reading the control back stores 1.3.
void ShowRealField(HWND dlg, int id, double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.1f", value);
    SetDlgItemText(dlg, id, text);
}

void ShowScaleField(HWND dlg, int id, float value)
{
    // A float 0.7 is held slightly low; times 1000 it would cut to 699, while rounding gives 700.
    ShowShortField(dlg, id, static_cast<int>(std::lround(static_cast<double>(value) * 1000.0)));
}
