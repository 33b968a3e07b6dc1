// msgdialog.cpp - the message window: a modal dialog ("VoskHelpPlain" for
// help, "VoskHelpCaption" for the other kinds) holding one "VoskHelp" child
// that paints the lines and takes the keys, with the kind's buttons below.
#include <cstdarg>
#include <vector>

#include "platform/dialog.h"
#include "platform/gdi.h"
#include "common/appstate.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/msgwindow.h"
#include "common/utils_window.h"

// Builds a modal message window and returns the user's answer. MessageWindow gathers its arguments
// into an array, and MessageWindowLines measures them into a MessageWindowParams block on its own
// stack, whose address the dialog keeps in DWLP_USER. The child reads that block through its
// parent to paint and to interpret keys, then posts keys and clicks back, so that only the dialog
// procedure ends the window. Layout and painting both take character widths from this one font,
// created on first use and kept, through the device context in gMeasureDc.
HFONT MessageWindowFont()
{
    static HFONT font;
    if (!font)
        font = CreateFont(14, 5, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, 0, 0,
                          VARIABLE_PITCH | FF_SWISS, "Arial");
    return font;
}

// MessageCharWidth has no room for a device context, so whoever measures must first set this one,
// with the message font selected into it.
static HDC gMeasureDc;
static int MeasureChar(unsigned char c)
{
    // Not terminated; the explicit length of 1 below makes that enough.
    char text[1] = {(char)c};
    SIZE size;
    if (!GetTextExtentPoint32(gMeasureDc, text, 1, &size))
        return 0;
    return size.cx;
}

// Null until WM_INITDIALOG has stored the block, so callers test it. The block lives on the stack
// of MessageWindowLines and is valid only while the modal dialog runs.
static MessageWindowParams* ParamsOf(HWND dlg) { return (MessageWindowParams*)GetWindowLongPtr(dlg, DWLP_USER); }

// --- painting ---

static void DrawSunkenBox(HDC dc, int left, int top, int right, int bottom, HBRUSH brush)
{
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ old = SelectObject(dc, shadow);
    // LineTo leaves out its end point, so each stroke starts by drawing the corner where the last
    // one stopped. The box's right and bottom edges lie at right - 1 and bottom - 1, inside the
    // filled rectangle.
    MoveToEx(dc, left, bottom - 1, nullptr);
    LineTo(dc, left, top);
    LineTo(dc, right - 1, top);
    SelectObject(dc, light);
    LineTo(dc, right - 1, bottom - 1);
    LineTo(dc, left, bottom - 1);
    // The pens must be out of the device context before they can be deleted.
    SelectObject(dc, old);
    DeleteObject(shadow);
    DeleteObject(light);
}

// Draws character by character because tab stops are worked out here, counted from x rather than
// from the start of the text.
static void DrawMessageLines(HDC dc, int x, int y, int centre, int width, const MessageLine* lines)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    gMeasureDc = dc;
    // The null text that ends the table stops the loop early; a table of more than 80 lines is cut
    // here, though its window was sized for all of them.
    for (int i = 0; i < MSGW_MAX_PAINTED && lines[i].text; ++i) {
        const char* text = lines[i].text;
        int lineY = y + 4 + 14 * i;
        // With width 200 and a line measuring 120, a centred line starts at x + 42.
        int cx = centre ? x + 2 + (width - MeasureMessageLine(text, MeasureChar)) / 2 : x + 4;
        int start = cx;
        for (const char* c = text; *c; ++c) {
            if (*c == '\t') {
                // A tab at offset 40 goes to 64, and one exactly at 64 goes on to 96, so a tab
                // moves at least one pixel.
                cx = x + ((cx - x) / 32 + 1) * 32;
                continue;
            }
            TextOut(dc, cx, lineY, c, 1);
            cx += MeasureChar((unsigned char)*c);
        }
        (void)start;
    }
}

static void PaintMessageWindow(HWND child, HDC dc)
{
    HWND dlg = GetParent(child);
    const MessageWindowParams* p = ParamsOf(dlg);
    RECT client;
    GetClientRect(child, &client);
    // The class has no background brush, so the whole client area must be filled here.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (!p)
        return;
    HGDIOBJ oldFont = SelectObject(dc, MessageWindowFont());
    HBRUSH tip = GetSysColorBrush(COLOR_INFOBK);
    if (p->kind == MSGW_HELP) {
        // Leaves a one-pixel frame of the button colour around the help text.
        RECT inner{1, 1, client.right - 1, client.bottom - 1};
        FillRect(dc, &inner, tip);
    } else {
        DrawSunkenBox(dc, 2, 2, client.right - 2, client.bottom - 2, GetSysColorBrush(COLOR_BTNFACE));
        if (!p->noPanel)
            DrawSunkenBox(dc, 6, 6, client.right - 6, client.bottom - 6, tip);
    }
    DrawMessageLines(dc, 8, 8, p->centerLines, client.right - 16, p->lines);
    SelectObject(dc, oldFont);
}

// --- the "VoskHelp" child ---

static void OnMessageWindowKey(HWND child, int vk)
{
    HWND dlg = GetParent(child);
    const MessageWindowParams* p = ParamsOf(dlg);
    if (!p)
        return;
    // Unknown keys are posted too, as -1, because a help window closes on any of them. Posting
    // lets this handler return before the dialog ends.
    PostMessage(dlg, WM_COMMAND, MSGW_KEY_COMMAND, MessageWindowKeyValue(p->kind, vk));
}

LRESULT VoskHelpProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintMessageWindow(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Without this the dialog manager would keep Enter and Esc for itself and the child would get
    // no WM_KEYDOWN for them.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN: OnMessageWindowKey(hwnd, (int)wParam); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // Clicks on the text count as clicks on the window.
        PostMessage(GetParent(hwnd), message, wParam, lParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// --- the dialog ---

static void CreateMessageButtons(HWND dlg, const MessageWindowParams* p, int clientW, int clientH)
{
    MessageButton buttons[3];
    int n = MessageWindowButtons(p->kind, clientW, buttons);
    for (int i = 0; i < n; ++i) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        // For a child window the menu argument carries the control id, which comes back in
        // WM_COMMAND.
        HWND b = CreateWindowEx(0, WC_BUTTON, buttons[i].label, style, buttons[i].x, clientH - 24, buttons[i].width, 18,
                                dlg, (HMENU)(uintptr_t)buttons[i].id, gInstance, nullptr);
        SendMessage(b, WM_SETFONT, (WPARAM)MessageWindowFont(), 0);
    }
}

static void PlaceMessageWindow(HWND dlg, MessageWindowParams* p)
{
    MoveWindow(dlg, p->x, p->y, p->width, p->height + 20, 0);
    if (p->centerOnPointer)
        CenterDialogOnCursor(dlg);
    RECT client;
    // Read after the window has its final size, since the child and the buttons are placed from
    // it. In a client area 130 high the child ends at 100 and the buttons span 106 to 124.
    GetClientRect(dlg, &client);
    // The child covers the text area; the buttons sit below it.
    int childBottom = p->kind == MSGW_HELP ? client.bottom : client.bottom - 30;
    HWND child = GetDlgItem(dlg, MSGW_CHILD_ID);
    if (child) {
        MoveWindow(child, 0, 0, client.right, childBottom, 1);
        // Keys go to the focused window, and only the child translates them by kind.
        SetFocus(child);
    }
    CreateMessageButtons(dlg, p, client.right, client.bottom);
    if (!p->caption.empty())
        SetWindowText(dlg, p->caption.c_str());
    else
        SetWindowText(dlg, p->title.c_str());  // no caption shows it; window lists find it
}

static void EndMessageWindow(HWND dlg, int result) { EndDialog(dlg, result); }

int RegisterMessageWindowClass(HINSTANCE instance)
{
    // Must stay alive until RegisterClass returns, as lpszClassName points into it.
    std::string name = LoadResString(1071);
    WNDCLASS wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = VoskHelpProc;
    wc.cbWndExtra = 30;
    wc.hInstance = instance;
    wc.hCursor = nullptr;
    wc.hbrBackground = nullptr;
    wc.lpszClassName = name.c_str();
    if (RegisterClass(&wc))
        return 1;
    ErrorBox(nullptr, "RegisterClass %d: Error %d\nCan't Start Voskmar", 50, (int)GetLastError());
    return 0;
}

intptr_t VoskHelpPlainDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        // Stored before placing anything, because moving the child can make it paint and painting
        // looks the block up.
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        PlaceMessageWindow(dlg, (MessageWindowParams*)lParam);
        // Returning 0 keeps the focus that PlaceMessageWindow gave the child; a nonzero value
        // would let the dialog manager choose a control.
        return 0;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        int result;
        // Results go by button position: first 1, second 0, third 2. They have to agree with the
        // result values listed in MessageWindowButtons.
        if (id == IDOK || id == MSGW_BUTTON1)
            EndMessageWindow(dlg, 1);
        else if (id == IDCANCEL || id == MSGW_BUTTON2)
            EndMessageWindow(dlg, 0);
        else if (id == MSGW_BUTTON3)
            EndMessageWindow(dlg, 2);
        else if (id == MSGW_KEY_COMMAND && ParamsOf(dlg) &&
                 MessageWindowKeyEnds(ParamsOf(dlg)->kind, (int)lParam, &result))
            EndMessageWindow(dlg, result);
        return 1;
    }
    // Clicks are turned into commands, so a left click ends with 1 and a right click with 0
    // whatever the kind.
    case WM_LBUTTONUP: PostMessage(dlg, WM_COMMAND, IDOK, 0); return 1;
    case WM_RBUTTONUP: PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); return 1;
    }
    return 0;
}

// The strings are not copied: the block holds the caller's pointers, so they must stay valid until
// the dialog closes.
int MessageWindowLines(HWND owner, uint16_t flags, const char* title, const char* const* lines, int count)
{
    // The program ends on a fatal error: nothing more is asked.
    if (gFatalErrorRunning)
        return 0;
    // Raises the cursor's display count for the life of the dialog; the ShowCursor(0) below takes
    // it back, so no return may be added between them.
    ShowCursor(1);
    MessageWindowParams p{};
    uint16_t kind = MessageWindowKind(flags);
    if (kind == MSGW_ERROR)
        PlayErrorSound();
    else if (kind != MSGW_HELP)
        PlayMessageSound(3);

    RECT ownerRect;
    // Without a usable owner the window is centred over the screen.
    if (!owner || !GetWindowRect(owner, &ownerRect))
        ownerRect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HDC dc = GetDC(owner);
    HGDIOBJ oldFont = SelectObject(dc, MessageWindowFont());
    // The font and this device context must both be set before PrepareMessageWindow, which
    // measures through MeasureChar.
    gMeasureDc = dc;
    PrepareMessageWindow(p, flags, title, lines, count, ownerRect,
                         GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU), MeasureChar);
    SelectObject(dc, oldFont);
    ReleaseDC(owner, dc);

    const char* tmpl = p.kind == MSGW_HELP ? "VoskHelpPlain" : "VoskHelpCaption";
    intptr_t result = DialogBoxParam(gInstance, tmpl, owner, VoskHelpPlainDlgProc, (LPARAM)&p);
    ShowCursor(0);
    // A negative result means the dialog could not be shown, and is reported like Cancel.
    return result < 0 ? 0 : (int)result;
}

int MessageWindow(HWND owner, uint16_t flags, const char* title, ...)
{
    std::vector<const char*> lines;
    va_list args;
    va_start(args, title);
    // Surplus arguments are still read up to the null, but not kept.
    while (const char* line = va_arg(args, const char*)) {
        if ((int)lines.size() < MSGW_MAX_LINES)
            lines.push_back(line);
    }
    va_end(args);
    return MessageWindowLines(owner, flags, title, lines.data(), (int)lines.size());
}
