// msgbox.cpp - message boxes as dialogs built in code, and the beep.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/headless.h"
#include "platform/msgbox.h"
#include "platform/wincore.h"

namespace {

struct BoxButton {
    int id;
    const char* text;
};

std::vector<BoxButton> ButtonsFor(unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

const char* IconMark(unsigned flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP: return "X";
    case MB_ICONQUESTION: return "?";
    case MB_ICONEXCLAMATION: return "!";
    case MB_ICONINFORMATION: return "i";
    default: return nullptr;
    }
}

const int kMargin = 16;
const int kMinTextWidth = 120, kMaxTextWidth = 720;
const int kButtonWidth = 80;
const int kButtonHeight = 24;
const int kButtonGap = 10;
const int kIconWidth = 40;
const int kTextId = 0xFFFF;

int TextWidth(FontFace* font, const std::string& text)
{
    return FontTextWidth(font, text.data(), static_cast<int>(text.size()));
}

// The rows a line takes in a text box width pixels wide that breaks lines
// between words, as the box's static does.
int WrappedRows(FontFace* font, const std::string& line, int width)
{
    int rows = 1, x = 0;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos)
            end = line.size();
        const int word = TextWidth(font, line.substr(at, end - at));
        const int space = x > 0 ? FontCharWidth(font, ' ') : 0;
        if (x > 0 && x + space + word > width) {
            rows++;
            x = word;
        } else {
            x += space + word;
        }
        at = end + 1;
    }
    return rows;
}

}  // namespace

// The icon mark, the text, and the row of buttons centred under it.
DialogTemplate BuildMessageBoxTemplate(const std::string& text, const std::string& caption, unsigned flags)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    // Measured in the dialog font the text is drawn in; a line too long
    // for the widest box wraps, and its rows are counted.
    FontFace* font = DialogFontFace();
    int longest = 0;
    for (const std::string& l : lines)
        longest = std::max(longest, TextWidth(font, l));
    std::vector<BoxButton> buttons = ButtonsFor(flags);
    const char* mark = IconMark(flags);
    int icon = mark ? kIconWidth : 0;
    int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    // A pixel to spare on each side for rounding between the measure and
    // the desktop's own drawing.
    int textWidth = std::clamp(longest + 2, kMinTextWidth, kMaxTextWidth);
    int width = std::max(textWidth + icon, buttonsWidth) + 2 * kMargin;
    int rows = 0;
    for (const std::string& l : lines)
        rows += WrappedRows(font, l, width - 2 * kMargin - icon - 2);
    const int lineHeight = FontGetMetrics(font).height + 3;
    int textHeight = std::clamp(rows, 1, 40) * lineHeight;
    int height = kMargin + textHeight + kMargin + kButtonHeight + kMargin;

    DialogTemplate t;
    t.name = "#MessageBox";
    t.caption = caption;
    t.style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = width;
    t.cy = height;
    if (mark) {
        DialogItem ic;
        ic.className = WC_STATIC;
        ic.text = mark;
        ic.id = IDC_STATIC;
        ic.style = SS_ICON | SS_NOPREFIX;
        ic.x = kMargin;
        ic.y = kMargin;
        ic.cx = kIconWidth - 8;
        ic.cy = kIconWidth - 8;
        t.items.push_back(ic);
    }
    DialogItem label;
    label.className = WC_STATIC;
    label.text = text;
    label.id = kTextId;
    label.style = SS_LEFT | SS_NOPREFIX;
    label.x = kMargin + icon;
    label.y = kMargin;
    label.cx = width - 2 * kMargin - icon;
    label.cy = textHeight;
    t.items.push_back(label);
    int defIndex = static_cast<int>((flags & MB_DEFMASK) >> 8);
    if (defIndex >= static_cast<int>(buttons.size()))
        defIndex = 0;
    int x = (width - buttonsWidth) / 2;
    for (size_t i = 0; i < buttons.size(); i++) {
        DialogItem b;
        b.className = WC_BUTTON;
        b.text = buttons[i].text;
        b.id = buttons[i].id;
        b.style =
            (static_cast<int>(i) == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
        b.x = x;
        b.y = height - kMargin - kButtonHeight;
        b.cx = kButtonWidth;
        b.cy = kButtonHeight;
        t.items.push_back(b);
        x += kButtonWidth + kButtonGap;
    }
    return t;
}

namespace {

intptr_t MessageBoxProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // The default button takes the focus, so Enter and Space answer with it.
        int id = LOWORD(static_cast<uintptr_t>(SendMessage(dlg, DM_GETDEFID, 0, 0)));
        HWND def = GetDlgItem(dlg, id);
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        if (def) {
            SetFocus(def);
            return 0;
        }
        return 1;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (HIWORD(wParam) != BN_CLICKED)
            return 0;
        if (GetDlgItem(dlg, id)) {
            EndDialog(dlg, id);
            return 1;
        }
        // Esc or closing: a box with only OK answers OK; a box without a
        // Cancel button otherwise stays until a button is chosen.
        if (id == IDCANCEL && (static_cast<unsigned>(GetWindowLongPtr(dlg, DWLP_USER)) & MB_TYPEMASK) == MB_OK) {
            EndDialog(dlg, IDOK);
            return 1;
        }
        return 1;
    }
    default: return 0;
    }
}

}  // namespace

int MessageBox(HWND owner, const char* text, const char* caption, unsigned flags)
{
    std::string t = text ? text : "";
    std::string c = caption ? caption : "Error";
    if (owner && !IsWindow(owner))
        owner = nullptr;
    DialogTemplate box = BuildMessageBoxTemplate(t, c, flags);
    // Without an owner, a task-modal box holds every window of the program.
    std::vector<HWND> held;
    if (!owner && (flags & (MB_TASKMODAL | MB_SYSTEMMODAL))) {
        for (HWND h : TopLevelWindows())
            if (IsWindowEnabled(h))
                held.push_back(h);
        for (HWND h : held)
            EnableWindow(h, 0);
    }
    intptr_t r = DialogBoxIndirectParam(GetProgramInstance(), &box, owner, MessageBoxProc, static_cast<LPARAM>(flags));
    for (HWND h : held)
        if (IsWindow(h))
            EnableWindow(h, 1);
    int answer = r < 0 ? 0 : static_cast<int>(r);
    if (HeadlessActive())
        HeadlessRecord("message", c.c_str(), t.c_str(), answer);
    return answer;
}

int MessageBeep(UINT type)
{
    if (HeadlessActive())
        HeadlessRecord("beep", "", "", static_cast<int>(type));
    if (GetPlatformBackend()->beep)
        GetPlatformBackend()->beep(type);
    return 1;
}
