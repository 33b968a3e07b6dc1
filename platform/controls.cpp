// controls.cpp - the standard controls kept in the core: buttons (push,
// check, radio, group box), statics, single- and multi-line edits, and the
// status bar.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/gdi.h"
#include "platform/wincore.h"

// Implements the window procedures of the button, static, edit and status bar controls on the
// shared WindowRec, which holds each control's style, text, check state, selection and parts. A
// message changes the record, ControlChanged then lets the backend show it if it has an
// updateControl hook, and NotifyParent reports to the parent through WM_COMMAND. Input from a
// backend's own widgets comes in through PlatformControlClicked and PlatformEditChanged, which
// hand it to RunOrHoldInput. A notification runs the parent's code at once and that code may
// destroy the control, so several paths check the handle again before going on.
void ControlChanged(HWND hwnd)
{
    if (GetPlatformBackend()->updateControl)
        GetPlatformBackend()->updateControl(hwnd);
}

// Shows again every push button inside hwnd (the default look may move).
static void PushButtonsChanged(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return;
    // Walks a copy, so a change to the record's own list during the backend calls cannot upset the
    // loop.
    const std::vector<HWND> children = w->children;
    for (HWND c : children) {
        if (GetWindowKind(c) == WINDOW_KIND_PUSHBUTTON)
            ControlChanged(c);
        PushButtonsChanged(c);
    }
}

// IsDefaultButton depends on the focus, so a focus move can change the look of buttons that
// neither gained nor lost it. For both windows this refreshes the control itself and every push
// button under its top-level window; null, destroyed and non-child windows are skipped.
void FocusMarksMoved(HWND from, HWND to)
{
    if (!GetPlatformBackend()->updateControl)
        return;
    for (HWND h : {from, to}) {
        if (!h || !IsWindow(h) || !(GetWindowStyle(h) & WS_CHILD))
            continue;
        ControlChanged(h);
        PushButtonsChanged(GetAncestor(h, GA_ROOT));
    }
}

namespace {

void Changed(HWND hwnd) { ControlChanged(hwnd); }

DWORD ButtonType(const WindowRec* w) { return w->style & BS_TYPEMASK; }

// Owner-drawn buttons count as push buttons here, so they too can be the default button of a
// window.
bool IsPush(const WindowRec* w)
{
    DWORD t = ButtonType(w);
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_OWNERDRAW;
}

bool IsRadio(const WindowRec* w)
{
    DWORD t = ButtonType(w);
    return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

// Unchecks the other automatic radio buttons of button's group: the
// siblings between the WS_GROUP marks around it.
void UncheckGroup(HWND button)
{
    WindowRec* w = FindWindowRec(button);
    WindowRec* p = FindWindowRec(w->parent);
    if (!p)
        return;
    const std::vector<HWND>& list = p->children;
    auto at = std::find(list.begin(), list.end(), button);
    if (at == list.end())
        return;
    size_t i = static_cast<size_t>(at - list.begin());
    size_t first = i;
    // Goes back to the sibling that opens the group, or to the first child when none has WS_GROUP.
    // With marks on children 0 and 2 of five, a click on 3 covers 2 to 4 and a click on 1 covers 0
    // and 1.
    while (first > 0 && !(FindWindowRec(list[first])->style & WS_GROUP))
        first--;
    for (size_t k = first; k < list.size(); k++) {
        WindowRec* c = FindWindowRec(list[k]);
        // The first entry may carry the mark that opens this group; only a later mark ends it.
        if (k > first && (c->style & WS_GROUP))
            break;
        // Only automatic radio buttons that are set are touched, so check boxes and push buttons
        // in the same group keep their state and unchanged buttons are not shown again.
        if (list[k] != button && c->cls->kind == WINDOW_KIND_PUSHBUTTON && ButtonType(c) == BS_AUTORADIOBUTTON &&
            c->check != BST_UNCHECKED) {
            c->check = BST_UNCHECKED;
            Changed(list[k]);
        }
    }
}

}  // namespace

void NotifyParent(HWND control, int code)
{
    WindowRec* w = FindWindowRec(control);
    if (!w || !w->parent)
        return;
    // The control's id goes in the low word, the notification code in the high word and the handle
    // in lParam. The parent's handler has finished by the time this returns.
    SendMessage(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(w->id), static_cast<unsigned>(code)),
                reinterpret_cast<LPARAM>(control));
}

// The one path for mouse, space key, BM_CLICK and backend clicks. The check state is changed
// before BN_CLICKED goes out, so a parent that asks for it in its handler gets the new value.
// Disabled buttons and group boxes send nothing.
void ClickButton(HWND button)
{
    WindowRec* w = FindWindowRec(button);
    if (!w || !w->enabled || w->cls->kind != WINDOW_KIND_PUSHBUTTON)
        return;
    switch (ButtonType(w)) {
    case BS_AUTOCHECKBOX:
        w->check = w->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        Changed(button);
        break;
    case BS_AUTO3STATE:
        // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
        w->check = (w->check + 1) % 3;
        Changed(button);
        break;
    case BS_AUTORADIOBUTTON:
        w->check = BST_CHECKED;
        Changed(button);
        UncheckGroup(button);
        break;
    case BS_GROUPBOX: return;
    // Push buttons and the non-automatic check and radio types only notify; changing the check is
    // left to the parent.
    default: break;
    }
    NotifyParent(button, BN_CLICKED);
}

// An owner-drawn button is painted by its parent through WM_DRAWITEM.
static void PaintOwnerDrawn(HWND hwnd, WindowRec* w)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_BUTTON;
    d.CtlID = static_cast<UINT>(w->id);
    d.itemAction = ODA_DRAWENTIRE;
    d.itemState =
        (w->pushed ? ODS_SELECTED : 0) | (w->enabled ? 0 : ODS_DISABLED) | (GetFocus() == hwnd ? ODS_FOCUS : 0);
    d.hwndItem = hwnd;
    d.hDC = dc;
    GetClientRect(hwnd, &d.rcItem);
    // The parent gets the address of a local structure, valid only until its handler returns.
    if (w->parent)
        SendMessage(w->parent, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
    EndPaint(hwnd, &ps);
}

// A group box: an etched frame whose top line runs through the middle of
// its text, which starts 8 pixels in on the dialog's colour; '&' marks
// the mnemonic and "&&" shows one '&', as in every control's text.
static void PaintGroupBox(HWND hwnd, WindowRec* w)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &r, face);
    HGDIOBJ oldFont =
        SelectObject(dc, w->font ? static_cast<HGDIOBJ>(w->font) : GetStockObject(static_cast<int>(DEFAULT_GUI_FONT)));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The frame starts at half the text height: with a 16-pixel font its top line is at y 8,
    // behind the middle of the text.
    RECT frame{0, tm.tmHeight / 2, r.right, r.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!w->text.empty()) {
        RECT text{8, 0, r.right - 8, tm.tmHeight};
        // DT_CALCRECT only measures: it shrinks the rectangle to the text and draws nothing. A
        // 60-pixel caption gives 8 to 68, and the patch below clears 6 to 70, so the frame line
        // breaks around it.
        DrawText(dc, w->text.c_str(), -1, &text, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        RECT back{text.left - 2, text.top, std::min(text.right + 2, static_cast<int>(r.right)), text.bottom};
        FillRect(dc, &back, face);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(w->enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawText(dc, w->text.c_str(), -1, &text, DT_LEFT | DT_SINGLELINE);
    }
    // The earlier font goes back before the device context is given up.
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// Group boxes and owner-drawn buttons paint themselves and show their
// changes; true when the message was their painting.
static bool PaintedOrShown(HWND hwnd, WindowRec* w, UINT message)
{
    // For messages other than WM_PAINT this only asks for a repaint and returns false, so
    // ButtonProc still handles them.
    if (ButtonType(w) == BS_GROUPBOX) {
        if (message == WM_PAINT) {
            PaintGroupBox(hwnd, w);
            return true;
        }
        if (message == WM_SETTEXT || message == WM_ENABLE || message == WM_SETFONT)
            InvalidateRect(hwnd, nullptr, 0);
    }
    if (ButtonType(w) == BS_OWNERDRAW) {
        if (message == WM_PAINT) {
            PaintOwnerDrawn(hwnd, w);
            return true;
        }
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == BM_SETSTATE || message == WM_SETTEXT ||
            message == WM_ENABLE)
            InvalidateRect(hwnd, nullptr, 0);
    }
    return false;
}

static LRESULT ButtonDialogCode(const WindowRec* w)
{
    if (ButtonType(w) == BS_GROUPBOX)
        return DLGC_STATIC;
    if (IsRadio(w))
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    // Tells the dialog code which buttons are push buttons and which of them carries the default
    // style; check boxes answer with plain DLGC_BUTTON.
    if (IsPush(w))
        return DLGC_BUTTON | (ButtonType(w) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    return DLGC_BUTTON;
}

// A button released over itself after it was pressed is clicked.
static void ButtonReleased(HWND hwnd, WindowRec* w, LPARAM lParam)
{
    // The pressed state is remembered, then cleared, and the capture released before the click,
    // because the click runs the parent's handler, which may open another window or destroy this
    // one.
    bool wasPushed = w->pushed;
    w->pushed = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    RECT r;
    GetClientRect(hwnd, &r);
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The point is in client coordinates; letting go outside the button cancels the click.
    if (wasPushed && PtInRect(&r, p))
        ClickButton(hwnd);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    if (PaintedOrShown(hwnd, w, message))
        return 0;
    switch (message) {
    case WM_GETDLGCODE: return ButtonDialogCode(w);
    case BM_GETCHECK: return w->check;
    case BM_SETCHECK:
        // A value above BST_INDETERMINATE counts as checked, so 5 becomes 1. Setting the check
        // this way neither notifies the parent nor unchecks the rest of a radio group.
        w->check = static_cast<UINT>(wParam) > BST_INDETERMINATE ? BST_CHECKED : static_cast<UINT>(wParam);
        Changed(hwnd);
        return 0;
    // The check value fills the low two bits, pushed adds 4 and focus adds 8: a checked button
    // with the focus gives 9.
    case BM_GETSTATE: return w->check | (w->pushed ? 0x4 : 0) | (GetFocus() == hwnd ? 0x8 : 0);
    case BM_SETSTATE:
        w->pushed = wParam != 0;
        Changed(hwnd);
        return 0;
    case BM_SETSTYLE:
        // Only the type bits are replaced, so the window styles and flags such as BS_NOTIFY
        // survive.
        w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        Changed(hwnd);
        return 0;
    case BM_CLICK: ClickButton(hwnd); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        w->pushed = true;
        // With the capture, the button also gets a release that happens outside it and can clear
        // its pressed state.
        SetCapture(hwnd);
        if (IsPush(w) || ButtonType(w) != BS_GROUPBOX)
            SetFocus(hwnd);
        return 0;
    case WM_LBUTTONUP: ButtonReleased(hwnd, w, lParam); return 0;
    case WM_CHAR:
        if (wParam == ' ') {
            ClickButton(hwnd);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
        if (w->style & BS_NOTIFY)
            NotifyParent(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (IsWindow(hwnd) && (w->style & BS_NOTIFY))
            NotifyParent(hwnd, BN_KILLFOCUS);
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// A text static paints its text into its framebuffer in the colour its
// parent picks through WM_CTLCOLORSTATIC (black on the dialog colour when
// the parent leaves the message alone). A desktop backend that shows the
// static as a widget of its own reads the colour (GetStaticTextColour).
static void PaintStatic(HWND hwnd, WindowRec* w)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const DWORD type = w->style & 0x1F;
    // Other static types draw nothing here, but still go through BeginPaint and EndPaint.
    if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
        RECT r;
        GetClientRect(hwnd, &r);
        // Defaults come first; the parent may then change the colours in this device context while
        // answering WM_CTLCOLORSTATIC.
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetBkMode(dc, OPAQUE);
        HBRUSH brush = nullptr;
        if (w->parent)
            brush = reinterpret_cast<HBRUSH>(SendMessage(w->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(hwnd)));
        // Nothing lies below a static's own picture: a transparent answer
        // shows the dialog colour too.
        if (!brush || brush == reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)))
            brush = GetSysColorBrush(COLOR_BTNFACE);
        FillRect(dc, &r, brush);
        // A desktop backend showing the static as its own widget fills it
        // with the same colour (the dialog colour is its plain look).
        DWORD back = 0xFFFFFFFFu;
        LOGBRUSH lb{};
        // The value stays 0xFFFFFFFF for the dialog colour and for any brush that is not solid,
        // telling the backend there is no special background.
        if (brush != GetSysColorBrush(COLOR_BTNFACE) && GetObject(brush, sizeof lb, &lb) == sizeof lb &&
            lb.lbStyle == BS_SOLID)
            back = GetNearestColor(dc, lb.lbColor);
        // The backend is told only when the colour differs from the last painting, so ordinary
        // repaints do not call it.
        if (back != w->staticBack) {
            w->staticBack = back;
            Changed(hwnd);
        }
        UINT format = DT_WORDBREAK |
                      (type == SS_CENTER  ? DT_CENTER
                       : type == SS_RIGHT ? DT_RIGHT
                                          : DT_LEFT) |
                      ((w->style & SS_NOPREFIX) ? (UINT)DT_NOPREFIX : 0u);
        SetBkMode(dc, TRANSPARENT);
        // The font it was given (WM_SETFONT), else the dialog font: the
        // text is drawn in the font its owner measured it with.
        HGDIOBJ oldFont = SelectObject(dc, w->font ? static_cast<HGDIOBJ>(w->font)
                                                   : GetStockObject(static_cast<int>(DEFAULT_GUI_FONT)));
        DrawText(dc, w->text.c_str(), -1, &r, format);
        SelectObject(dc, oldFont);
        // Picks up whatever text colour the parent left in the device context, for
        // GetStaticTextColour.
        COLORREF colour = GetTextColor(dc);
        if (colour != w->staticColour) {
            w->staticColour = colour;
            Changed(hwnd);
        }
    }
    EndPaint(hwnd, &ps);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_PAINT: PaintStatic(hwnd, w); return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, 1);
        return r;
    }
    case WM_LBUTTONUP:
        // Only statics with SS_NOTIFY report clicks, and they do so on release alone.
        if (w->style & SS_NOTIFY)
            NotifyParent(hwnd, STN_CLICKED);
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// ---- edits --------------------------------------------------------------------------------

namespace {

// Brings both ends into 0..text size, since the text may have become shorter since they were set.
// It does not sort them: selStart may lie after selEnd, so callers take the smaller and the
// larger.
void ClampSelection(WindowRec* w)
{
    int n = static_cast<int>(w->text.size());
    w->selStart = std::clamp(w->selStart, 0, n);
    w->selEnd = std::clamp(w->selEnd, 0, n);
}

// Replaces the selection by text, as typing or pasting does; respects the
// limit and the case styles. Returns true when the text changed.
bool ReplaceSelection(WindowRec* w, std::string text)
{
    ClampSelection(w);
    if (w->style & ES_UPPERCASE)
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (w->style & ES_LOWERCASE)
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int a = std::min(w->selStart, w->selEnd), b = std::max(w->selStart, w->selEnd);
    if (w->textLimit > 0) {
        // Room counts the selected characters as free: with a limit of 10, 8 characters and 3
        // selected, 5 fit, so a paste of 7 is cut to 5 and EN_MAXTEXT is sent. Text already over
        // the limit gives a negative room, treated as 0.
        int room = w->textLimit - (static_cast<int>(w->text.size()) - (b - a));
        if (room < static_cast<int>(text.size())) {
            text.resize(static_cast<size_t>(std::max(room, 0)));
            NotifyParent(w->handle, EN_MAXTEXT);
            w = FindWindowRec(w->handle);
            if (!w)
                return false;
        }
    }
    // Nothing to insert and nothing selected is no change, so callers send no EN_CHANGE.
    if (text.empty() && a == b)
        return false;
    w->text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), text);
    // The caret ends up behind the inserted text with nothing selected.
    w->selStart = w->selEnd = a + static_cast<int>(text.size());
    return true;
}

void EditChanged(HWND hwnd)
{
    Changed(hwnd);
    NotifyParent(hwnd, EN_UPDATE);
    // The parent's EN_UPDATE handler may have destroyed the edit.
    if (IsWindow(hwnd))
        NotifyParent(hwnd, EN_CHANGE);
}

LRESULT GetEditSelection(WindowRec* w, WPARAM wParam, LPARAM lParam)
{
    ClampSelection(w);
    int a = std::min(w->selStart, w->selEnd), b = std::max(w->selStart, w->selEnd);
    if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
    if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
    // The packed result has 16 bits for each end; positions above 65535 come back whole only
    // through the two pointers.
    return MAKELONG(static_cast<unsigned>(a), static_cast<unsigned>(b));
}

// From a to b (b -1: the end); a -1 removes the selection.
void SetEditSelection(HWND hwnd, WindowRec* w, WPARAM wParam, LPARAM lParam)
{
    int n = static_cast<int>(w->text.size());
    int a = static_cast<int>(static_cast<intptr_t>(wParam));
    int b = static_cast<int>(lParam);
    // 0 and -1 select everything; a start of -1 puts the caret at the end of the text.
    if (a < 0) {
        w->selStart = w->selEnd = n;
    } else {
        w->selStart = a;
        w->selEnd = b < 0 ? n : b;
    }
    ClampSelection(w);
    Changed(hwnd);
}

// A typed character: Backspace, Enter in a multiline edit, or a printable
// character (digits only in a number edit).
void EditTyped(HWND hwnd, WindowRec* w, unsigned ch)
{
    if (w->style & ES_READONLY)
        return;
    bool changed = false;
    if (ch == 8) {
        ClampSelection(w);
        // Without a selection, Backspace first selects the character before the caret: in "abc"
        // with the caret at 2 it removes the "b". At position 0 nothing is selected and nothing
        // changes.
        if (w->selStart == w->selEnd && w->selStart > 0)
            w->selStart--;
        changed = ReplaceSelection(w, "");
    } else if (ch == '\r' && (w->style & ES_MULTILINE)) {
        // Enter adds two characters, which both count towards the text limit.
        changed = ReplaceSelection(w, "\r\n");
    } else if (ch >= 32 && ch != 127) {
        if ((w->style & ES_NUMBER) && !std::isdigit(static_cast<int>(ch)))
            return;
        changed = ReplaceSelection(w, std::string(1, static_cast<char>(ch)));
    }
    if (changed)
        EditChanged(hwnd);
}

// The caret keys and Delete.
void EditKeyDown(HWND hwnd, WindowRec* w, int key)
{
    ClampSelection(w);
    int n = static_cast<int>(w->text.size());
    switch (key) {
    case VK_LEFT:
        // With a selection, an arrow key only drops it at the near edge: 2 to 5 becomes 2 on Left
        // and 5 on Right. Without one, the caret moves by one and stops at the ends.
        w->selStart = w->selEnd = std::max(std::min(w->selStart, w->selEnd) - (w->selStart == w->selEnd ? 1 : 0), 0);
        break;
    case VK_RIGHT:
        w->selStart = w->selEnd = std::min(std::max(w->selStart, w->selEnd) + (w->selStart == w->selEnd ? 1 : 0), n);
        break;
    case VK_HOME: w->selStart = w->selEnd = 0; break;
    case VK_END: w->selStart = w->selEnd = n; break;
    case VK_DELETE:
        if (w->style & ES_READONLY)
            return;
        // Like Backspace, but takes the character after the caret; at the end of the text nothing
        // happens.
        if (w->selStart == w->selEnd && w->selEnd < n)
            w->selEnd++;
        if (ReplaceSelection(w, ""))
            EditChanged(hwnd);
        // EditChanged has already shown any change, so the common refresh below is skipped.
        return;
    default: return;
    }
    Changed(hwnd);
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    bool multi = (w->style & ES_MULTILINE) != 0;
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Only a multiline edit with ES_WANTRETURN asks for all keys, so that Enter reaches it as
        // a new line.
        if (multi && (w->style & ES_WANTRETURN))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETTEXT: {
        std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The text it already holds (a field shown again while the user
        // types into it) leaves the caret and the selection where they are.
        if (text != w->text) {
            w->text = std::move(text);
            w->selStart = w->selEnd = 0;
            Changed(hwnd);
        }
        // A single-line edit reports EN_CHANGE even when the text is the same, so a parent that
        // sets text from its own EN_CHANGE handler needs a guard against re-entry. Multiline edits
        // stay silent.
        if (!multi)
            NotifyParent(hwnd, EN_CHANGE);
        return 1;
    }
    case EM_GETSEL: return GetEditSelection(w, wParam, lParam);
    case EM_SETSEL: SetEditSelection(hwnd, w, wParam, lParam); return 1;
    case EM_REPLACESEL:
        if (ReplaceSelection(w, lParam ? reinterpret_cast<const char*>(lParam) : ""))
            EditChanged(hwnd);
        return 0;
    // The limit acts only in ReplaceSelection; text already there or set through WM_SETTEXT is not
    // cut. 0 means no limit.
    case EM_LIMITTEXT: w->textLimit = static_cast<int>(wParam); return 0;
    case EM_GETLIMITTEXT: return w->textLimit > 0 ? w->textLimit : 0x7FFFFFFE;
    case EM_SETREADONLY:
        if (wParam)
            w->style |= ES_READONLY;
        else
            w->style &= ~ES_READONLY;
        Changed(hwnd);
        return 1;
    // Counts line feeds, so "\r\n" is one break, and an empty text has one line.
    case EM_GETLINECOUNT: return 1 + static_cast<LRESULT>(std::count(w->text.begin(), w->text.end(), '\n'));
    case WM_CHAR: EditTyped(hwnd, w, static_cast<unsigned>(wParam)); return 0;
    case WM_KEYDOWN: EditKeyDown(hwnd, w, static_cast<int>(wParam)); return 0;
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_SETFOCUS: NotifyParent(hwnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS:
        if (IsWindow(hwnd))
            NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void PlatformControlClicked(HWND control)
{
    // Only the handle is captured; ClickButton looks it up when it runs and does nothing if the
    // control is gone by then.
    RunOrHoldInput([control] { ClickButton(control); });
}

namespace {

// Takes over text the user typed into a backend's own widget. It does not call ControlChanged,
// since the widget already shows the text, and text equal to the stored one is dropped without
// notifying. The caret goes to the end.
void EditChanged(HWND edit, const std::string& t)
{
    WindowRec* w = FindWindowRec(edit);
    if (!w || w->cls->kind != WINDOW_KIND_EDIT)
        return;
    if (t == w->text)
        return;
    w->text = t;
    w->selStart = w->selEnd = static_cast<int>(t.size());
    NotifyParent(edit, EN_UPDATE);
    if (IsWindow(edit))
        NotifyParent(edit, EN_CHANGE);
}

}  // namespace

void PlatformEditChanged(HWND edit, const char* text)
{
    // The text is copied into the closure, so the caller's buffer need not outlive this call; null
    // counts as empty.
    RunOrHoldInput([edit, t = std::string(text ? text : "")] { EditChanged(edit, t); });
}

UINT GetButtonCheck(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    return w ? w->check : 0;
}

int IsDefaultButton(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || w->cls->kind != WINDOW_KIND_PUSHBUTTON || !IsPush(w))
        return 0;
    // Enter clicks the push button that has the focus: while one has it,
    // that one is the default of its window.
    HWND focus = GetFocus();
    if (focus && GetWindowKind(focus) == WINDOW_KIND_PUSHBUTTON &&
        GetAncestor(focus, GA_ROOT) == GetAncestor(hwnd, GA_ROOT))
        return focus == hwnd;
    // With no button focused in this window, a dialog's current default id decides; outside a
    // dialog it is the button's own style.
    WindowRec* p = FindWindowRec(w->parent);
    if (p && p->isDialog)
        return DialogDefaultId(w->parent) == w->id;
    return ButtonType(w) == BS_DEFPUSHBUTTON;
}

// ---- status bar -------------------------------------------------------------------------

void PlaceStatusBar(HWND bar)
{
    WindowRec* w = FindWindowRec(bar);
    if (!w || !w->parent)
        return;
    RECT pr;
    GetClientRect(w->parent, &pr);
    RECT want{0, pr.bottom - STATUSBAR_HEIGHT, pr.right, pr.bottom};
    // MoveWindow can bring WM_SIZE, which calls this function again; leaving a bar that is already
    // in place alone ends that loop.
    if (!EqualRect(&want, &w->place))
        MoveWindow(bar, want.left, want.top, want.right - want.left, want.bottom - want.top, 1);
}

LRESULT StatusBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_CREATE:
        // A new bar has one part, whose right edge of -1 means it reaches the end of the bar.
        w->sbRights.assign(1, -1);
        w->sbTexts.assign(1, w->text);
        return 0;
    case WM_SIZE:
        if (w->parent)
            PlaceStatusBar(hwnd);
        return 0;
    case SB_SETPARTS: {
        int n = std::clamp(static_cast<int>(wParam), 0, 256);
        const int* rights = reinterpret_cast<const int*>(lParam);
        if (n == 0 || !rights)
            return 0;
        w->sbRights.assign(rights, rights + n);
        // Parts that remain keep their texts and new ones start empty.
        w->sbTexts.resize(static_cast<size_t>(n));
        w->sbTypes.resize(static_cast<size_t>(n));
        Changed(hwnd);
        return 1;
    }
    case SB_GETPARTS: {
        int n = static_cast<int>(w->sbRights.size());
        int* out = reinterpret_cast<int*>(lParam);
        // Copies at most wParam edges, but the full count is returned, so a null pointer can be
        // used to ask for the number alone.
        for (int i = 0; out && i < std::min(n, static_cast<int>(wParam)); i++)
            out[i] = w->sbRights[static_cast<size_t>(i)];
        return n;
    }
    case SB_SETTEXT: {
        // The low byte is the part number; the drawing type sits in higher bits of the same
        // parameter.
        size_t part = wParam & 0xFF;
        if (part == 0xFF) {  // the simple-mode text
            w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            Changed(hwnd);
            return 1;
        }
        if (part >= w->sbTexts.size())
            return 0;
        w->sbTexts[part] = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The type list may still be shorter than the text list, as after WM_CREATE, so it is
        // grown before it is indexed.
        w->sbTypes.resize(w->sbTexts.size());
        w->sbTypes[part] = static_cast<UINT>(wParam & SBT_POPOUT);
        Changed(hwnd);
        return 1;
    }
    case SB_GETTEXT:
    case SB_GETTEXTLENGTH: {
        size_t part = wParam & 0xFF;
        if (part >= w->sbTexts.size())
            return 0;
        const std::string& t = w->sbTexts[part];
        if (message == SB_GETTEXT && lParam) {
            memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
        }
        // The length goes in the low word and the part's type in the high word.
        if (message == SB_GETTEXTLENGTH && part < w->sbTypes.size())
            return static_cast<LRESULT>(MAKELONG(t.size(), w->sbTypes[part]));
        return static_cast<LRESULT>(t.size());
    }
    case SB_SIMPLE:
        // Only the mode changes; the parts and their texts are kept for when it is turned off
        // again.
        w->sbSimple = wParam != 0;
        Changed(hwnd);
        return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

int GetStatusBarParts(HWND hwnd, std::vector<int>* rightEdges, std::vector<std::string>* texts)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || w->cls->kind != WINDOW_KIND_STATUSBAR)
        return 0;
    // In simple mode the bar is reported as a single part holding the window text, whatever parts
    // are stored.
    if (w->sbSimple) {
        if (rightEdges)
            rightEdges->assign(1, -1);
        if (texts)
            texts->assign(1, w->text);
        return 1;
    }
    if (rightEdges)
        *rightEdges = w->sbRights;
    if (texts)
        *texts = w->sbTexts;
    return static_cast<int>(w->sbRights.size());
}

HWND CreateStatusWindow(DWORD style, const char* text, HWND parent, UINT id)
{
    RECT pr{};
    GetClientRect(parent, &pr);
    // For a child window the menu argument carries the control id.
    HWND bar =
        CreateWindowEx(0, STATUSCLASSNAME, text, style | WS_CHILD, 0, pr.bottom - STATUSBAR_HEIGHT, pr.right,
                       STATUSBAR_HEIGHT, parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    return bar;
}

DWORD GetStaticTextColour(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    return w ? w->staticColour : 0;
}

DWORD GetStaticBackColour(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    // A window that no longer exists gives the same value as a static without a special
    // background.
    return w ? w->staticBack : 0xFFFFFFFFu;
}

int GetEditSelection(HWND hwnd, int* start, int* end)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || w->cls->kind != WINDOW_KIND_EDIT)
        return 0;
    // Unlike the EM_GETSEL answer, the two ends are returned unsorted, so start may be greater
    // than end.
    ClampSelection(w);
    if (start)
        *start = w->selStart;
    if (end)
        *end = w->selEnd;
    return 1;
}
