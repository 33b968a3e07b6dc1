// dialog.cpp - the dialog manager: dialogs from templates, modal loops,
// the dialog keyboard, and the GetDlgItem family.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/headless.h"
#include "platform/resources.h"
#include "platform/wincore.h"

namespace {

const PlatformBackend& Backend() { return *GetPlatformBackend(); }

// The character a control's text marks with '&' (0: none; "&&" is a plain '&').
int Mnemonic(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); i++) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            i++;
            continue;
        }
        return std::tolower(static_cast<unsigned char>(text[i + 1]));
    }
    return 0;
}

// A control takes the focus when its own visible flag is set (the dialog
// itself may still be hidden) and it is enabled.
bool Usable(HWND hwnd) { return (GetWindowStyle(hwnd) & WS_VISIBLE) && IsWindowEnabled(hwnd); }

// Gives ctl the focus as the dialog keyboard does: an edit gets its whole
// text selected.
void FocusControl(HWND ctl)
{
    if (!ctl)
        return;
    SetFocus(ctl);
    if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(ctl, EM_SETSEL, 0, -1);
}

HWND FirstTabItem(HWND dlg) { return GetNextDlgTabItem(dlg, nullptr, 0); }

// Paints hwnd and every window inside it that waits for a paint.
void UpdateWindowTree(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return;
    UpdateWindow(hwnd);
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        UpdateWindowTree(c);
}

}  // namespace

void PlatformEditFocused(HWND edit, int clicked)
{
    if (!IsWindow(edit) || GetFocus() == edit)
        return;
    if (clicked)
        SetFocus(edit);
    else
        FocusControl(edit);
}

int DialogDefaultId(HWND dlg)
{
    WindowRec* d = FindWindowRec(dlg);
    if (!d)
        return 0;
    if (d->defId)
        return d->defId;
    for (HWND c : d->children) {
        WindowRec* w = FindWindowRec(c);
        if (w && w->cls->kind == WINDOW_KIND_PUSHBUTTON && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return w->id;
    }
    return IDOK;
}

LRESULT DefDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* d = FindWindowRec(dlg);
    if (!d)
        return 0;
    switch (message) {
    case WM_CLOSE:
        // Closing a dialog is its Cancel.
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
        return 0;
    case WM_HELP: {
        // F1 in a dialog whose procedure leaves it: the dialog's Help button.
        HWND help = GetDlgItem(dlg, IDHELP);
        if (help && IsWindowVisible(help) && IsWindowEnabled(help))
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED), reinterpret_cast<LPARAM>(help));
        return 1;
    }
    case DM_GETDEFID: return MAKELONG(static_cast<unsigned>(DialogDefaultId(dlg)), DC_HASDEFID);
    case DM_SETDEFID:
        d->defId = static_cast<int>(wParam);
        for (HWND c : d->children)
            if (GetWindowKind(c) == WINDOW_KIND_PUSHBUTTON && Backend().updateControl)
                Backend().updateControl(c);
        return 1;
    case WM_NEXTDLGCTL:
        if (lParam)
            FocusControl(reinterpret_cast<HWND>(wParam));
        else
            FocusControl(GetNextDlgTabItem(dlg, GetFocus(), wParam != 0));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && IsChild(dlg, f))
                d->savedFocus = f;
        } else {
            HWND f = d->savedFocus && IsWindow(d->savedFocus) ? d->savedFocus : FirstTabItem(dlg);
            if (f)
                SetFocus(f);
            else if (!GetFocus() || !IsChild(dlg, GetFocus()))
                SetFocus(dlg);
        }
        return 0;
    case WM_SETFOCUS: {
        HWND f = d->savedFocus && IsWindow(d->savedFocus) ? d->savedFocus : FirstTabItem(dlg);
        if (f)
            FocusControl(f);
        return 0;
    }
    default: return DefWindowProc(dlg, message, wParam, lParam);
    }
}

// The window procedure of the dialog class: the dialog procedure first,
// the dialog manager for what it leaves.
LRESULT DialogClassProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* d = FindWindowRec(dlg);
    if (!d)
        return 0;
    DLGPROC proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dlg, DWLP_DLGPROC));
    if (proc) {
        SetWindowLongPtr(dlg, DWLP_MSGRESULT, 0);
        intptr_t handled = proc(dlg, message, wParam, lParam);
        if (!IsWindow(dlg))
            return handled;
        // These answers are the procedure's own value; the others come
        // through DWLP_MSGRESULT.
        bool direct = message == WM_INITDIALOG || message == WM_VKEYTOITEM || message == 0x002F || message == 0x0037 ||
                      message == 0x0039 || (message >= 0x0132 && message <= 0x0138);
        // A procedure that leaves a list's key (FALSE) lets the list do its
        // own work with it.
        if (message == WM_VKEYTOITEM && handled == 0)
            return -1;
        if (direct)
            return handled;
        if (handled)
            return GetWindowLongPtr(dlg, DWLP_MSGRESULT);
    }
    if (message == WM_INITDIALOG)
        return 1;
    return DefDlgProc(dlg, message, wParam, lParam);
}

// ---- creation -------------------------------------------------------------------------------

// Makes the controls of t inside dlg; false when one cannot be made.
static bool MakeDialogItems(const DialogTemplate* t, HWND dlg)
{
    for (const DialogItem& item : t->items) {
        DWORD s = item.style | WS_CHILD | WS_VISIBLE;
        HWND c =
            CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(), s, item.x, item.y, item.cx, item.cy,
                           dlg, reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), nullptr, nullptr);
        if (!c)
            return false;
    }
    return true;
}

// A template with WS_CHILD makes a dialog inside parent at the template's
// place (a page of a property sheet); it is never modal and owns no focus
// memory of its own beyond its controls.
static HWND MakeChildDialog(const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM param)
{
    if (!parent)
        return nullptr;
    HWND dlg = CreateWindowEx(0, WC_DIALOG, t->caption.c_str(), t->style & ~WS_VISIBLE, t->x, t->y, t->cx, t->cy,
                              parent, nullptr, nullptr, nullptr);
    if (!dlg)
        return nullptr;
    WindowRec* d = FindWindowRec(dlg);
    d->isDialog = true;
    d->templateName = t->name;
    SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<intptr_t>(proc));
    if (!MakeDialogItems(t, dlg)) {
        DestroyWindow(dlg);
        return nullptr;
    }
    SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstTabItem(dlg)), param);
    return IsWindow(dlg) ? dlg : nullptr;
}

static HWND MakeDialog(const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param, bool modal)
{
    if (!t)
        return nullptr;
    if (t->style & WS_CHILD)
        return MakeChildDialog(t, owner, proc, param);
    HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    int x = t->x, y = t->y;
    RECT base{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (ownerTop)
        GetWindowRect(ownerTop, &base);
    if (t->style & DS_CENTER) {
        x = base.left + ((base.right - base.left) - t->cx) / 2;
        y = base.top + ((base.bottom - base.top) - t->cy) / 2;
    } else {
        x += base.left;
        y += base.top;
    }
    DWORD style = (t->style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    HWND dlg = CreateWindowEx(WS_EX_DLGMODALFRAME, WC_DIALOG, t->caption.c_str(), style, x, y, t->cx, t->cy, ownerTop,
                              nullptr, nullptr, nullptr);
    if (!dlg)
        return nullptr;
    WindowRec* d = FindWindowRec(dlg);
    d->isDialog = true;
    d->modal = modal;
    d->templateName = t->name;
    // A dialog without a caption is listed on the desktop by its template.
    if (t->caption.empty() && GetPlatformBackend()->setTitle)
        GetPlatformBackend()->setTitle(dlg, "");
    SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<intptr_t>(proc));
    if (!MakeDialogItems(t, dlg)) {
        DestroyWindow(dlg);
        return nullptr;
    }
    HWND first = FirstTabItem(dlg);
    intptr_t setFocus = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dlg))
        return nullptr;
    d = FindWindowRec(dlg);
    if (setFocus && first && IsWindow(first))
        d->savedFocus = first;
    else if (GetFocus() && IsChild(dlg, GetFocus()))
        d->savedFocus = GetFocus();
    return dlg;
}

// Runs the modal loop of dlg; returns EndDialog's value (0 when the loop
// ended otherwise).
static intptr_t RunModal(HWND dlg, HWND owner)
{
    HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    bool disabledOwner = false;
    if (ownerTop && IsWindowEnabled(ownerTop)) {
        EnableWindow(ownerTop, 0);
        disabledOwner = true;
    }
    WindowRec* d = FindWindowRec(dlg);
    if (d && !d->ended) {
        // The desktop's keyboard comes to the dialog, too: a modeless window
        // that had it gives it up until the user brings it forward again.
        ShowWindow(dlg, SW_SHOW);
        SetForegroundWindow(dlg);
        d = FindWindowRec(dlg);
        if (d && d->savedFocus && IsWindow(d->savedFocus))
            FocusControl(d->savedFocus);
    }
    d = FindWindowRec(dlg);
    if (d && !d->ended && Backend().question)
        Backend().question(dlg);
    MSG msg;
    for (;;) {
        d = FindWindowRec(dlg);
        if (!d || d->ended)
            break;
        int r = GetMessage(&msg, nullptr, 0, 0);
        if (r == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (r < 0)
            break;
        // A modeless dialog opened over this one keeps its own keys (Esc, Tab).
        HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        WindowRec* t = top && top != dlg ? FindWindowRec(top) : nullptr;
        HWND keys = t && t->isDialog && !t->modal ? top : dlg;
        if (!IsDialogMessage(keys, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    d = FindWindowRec(dlg);
    intptr_t result = d && d->ended ? d->result : 0;
    if (disabledOwner && IsWindow(ownerTop))
        EnableWindow(ownerTop, 1);
    if (IsWindow(dlg))
        DestroyWindow(dlg);
    // The keys go back to the owner, or, while another modal dialog keeps
    // the owner disabled, to the window that took over (that dialog).
    HWND next = ownerTop && IsWindow(ownerTop) && IsWindowVisible(ownerTop) && IsWindowEnabled(ownerTop)
                    ? ownerTop
                    : GetActiveWindow();
    if (next)
        SetForegroundWindow(next);
    return result;
}

// The texts a question shows, for the headless log.
static std::string DialogTexts(HWND dlg)
{
    std::string all;
    WindowRec* d = FindWindowRec(dlg);
    if (!d)
        return all;
    for (HWND c : d->children) {
        WindowKind k = GetWindowKind(c);
        if (k == WINDOW_KIND_STATIC && (GetWindowStyle(c) & 0x1F) == SS_ICON)
            continue;
        if (k == WINDOW_KIND_STATIC || k == WINDOW_KIND_GROUPBOX) {
            if (!all.empty())
                all += "\n";
            all += GetWindowTextString(c);
        }
    }
    return all;
}

intptr_t DialogBoxIndirectParam(HINSTANCE, const DialogTemplate* tmpl, HWND owner, DLGPROC proc, LPARAM param)
{
    if (!tmpl)
        return -1;
    HWND dlg = MakeDialog(tmpl, owner, proc, param, true);
    if (!dlg)
        return -1;
    std::string caption = GetWindowTextString(dlg);
    std::string texts = DialogTexts(dlg);
    intptr_t result = RunModal(dlg, owner);
    if (HeadlessActive() && tmpl->name != "#MessageBox")
        HeadlessRecord("dialog", caption.c_str(), (tmpl->name + (texts.empty() ? "" : "\n" + texts)).c_str(),
                       static_cast<int>(result));
    return result;
}

intptr_t DialogBoxParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    const DialogTemplate* t = FindDialogTemplate(templateName);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return DialogBoxIndirectParam(instance, t, owner, proc, param);
}

intptr_t DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc)
{
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}

HWND CreateDialogIndirectParam(HINSTANCE, const DialogTemplate* tmpl, HWND owner, DLGPROC proc, LPARAM param)
{
    HWND dlg = MakeDialog(tmpl, owner, proc, param, false);
    if (dlg && (tmpl->style & WS_VISIBLE)) {
        ShowWindow(dlg, SW_SHOW);
        WindowRec* d = FindWindowRec(dlg);
        if (d && d->savedFocus && IsWindow(d->savedFocus))
            FocusControl(d->savedFocus);
        // Shown whole at once: a panel opened beside a loop that takes only
        // input (the pick of a view point) gets no paint message later.
        UpdateWindowTree(dlg);
    }
    return dlg;
}

HWND CreateDialogParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    const DialogTemplate* t = FindDialogTemplate(templateName);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return CreateDialogIndirectParam(instance, t, owner, proc, param);
}

HWND CreateDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc)
{
    return CreateDialogParam(instance, templateName, owner, proc, 0);
}

int EndDialog(HWND dlg, intptr_t result)
{
    WindowRec* d = FindWindowRec(dlg);
    if (!d || !d->isDialog)
        return 0;
    d->ended = true;
    d->result = result;
    if (!d->modal)
        ShowWindow(dlg, SW_HIDE);
    else
        PostMessage(dlg, WM_NULL, 0, 0);  // wakes a modal loop that waits for input
    return 1;
}

// ---- the dialog keyboard ---------------------------------------------------------------

// The controls of dlg in tab order; a shown dialog inside it (a property
// sheet's page) gives its own controls in its place.
static void AppendTabCandidates(HWND dlg, std::vector<HWND>* out)
{
    WindowRec* d = FindWindowRec(dlg);
    if (!d)
        return;
    for (HWND c : d->children) {
        WindowRec* w = FindWindowRec(c);
        if (w && w->isDialog && (GetWindowStyle(c) & WS_CHILD)) {
            if (GetWindowStyle(c) & WS_VISIBLE)
                AppendTabCandidates(c, out);
            continue;
        }
        out->push_back(c);
    }
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, int prev)
{
    std::vector<HWND> list;
    AppendTabCandidates(dlg, &list);
    if (list.empty())
        return nullptr;
    int n = static_cast<int>(list.size());
    int start = prev ? 0 : n - 1;
    for (int i = 0; ctl && i < n; i++)
        if (list[static_cast<size_t>(i)] == ctl || IsChild(list[static_cast<size_t>(i)], ctl)) {
            start = i;
            break;
        }
    for (int step = 1; step <= n; step++) {
        int i = prev ? (start - step + n * 2) % n : (start + step) % n;
        HWND c = list[static_cast<size_t>(i)];
        if ((GetWindowStyle(c) & WS_TABSTOP) && Usable(c))
            return c;
    }
    return nullptr;
}

// Clicks (or focuses) the control whose text marks ch; true when one did.
static bool HandleMnemonic(HWND dlg, int ch)
{
    WindowRec* d = FindWindowRec(dlg);
    ch = std::tolower(ch);
    const std::vector<HWND> list = d->children;
    for (size_t i = 0; i < list.size(); i++) {
        HWND c = list[i];
        if (!Usable(c) || (GetWindowStyle(c) & SS_NOPREFIX && GetWindowKind(c) == WINDOW_KIND_STATIC))
            continue;
        if (Mnemonic(GetWindowTextString(c)) != ch)
            continue;
        WindowKind k = GetWindowKind(c);
        if (k == WINDOW_KIND_STATIC || k == WINDOW_KIND_GROUPBOX) {
            // A label passes the key to the next control that takes the focus.
            HWND next = GetNextDlgTabItem(dlg, c, 0);
            if (next)
                FocusControl(next);
            return true;
        }
        if (k == WINDOW_KIND_PUSHBUTTON || k == WINDOW_KIND_CHECKBOX || k == WINDOW_KIND_RADIOBUTTON) {
            FocusControl(c);
            ClickButton(c);
            return true;
        }
        FocusControl(c);
        return true;
    }
    return false;
}

static void SendCommand(HWND dlg, int id)
{
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

int IsDialogMessage(HWND dlg, MSG* msg)
{
    if (!msg || !IsWindow(dlg))
        return 0;
    if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd))
        return 0;
    HWND focus = GetFocus();
    LRESULT code = 0;
    // Only keys ask the focus what it wants: a window that polls the
    // keyboard when asked sees each key message once.
    const bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
    if (key && focus && IsWindow(focus) && (focus == dlg || IsChild(dlg, focus)))
        code = SendMessage(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    switch (msg->message) {
    case WM_KEYDOWN: {
        int vk = static_cast<int>(msg->wParam);
        if (code & DLGC_WANTALLKEYS && vk != VK_ESCAPE)
            break;
        if (vk == VK_TAB && !(code & DLGC_WANTTAB)) {
            bool back = GetKeyState(VK_SHIFT) < 0;
            FocusControl(GetNextDlgTabItem(dlg, focus, back));
            return 1;
        }
        if (vk == VK_RETURN) {
            if (focus && IsChild(dlg, focus) && GetWindowKind(focus) == WINDOW_KIND_PUSHBUTTON &&
                IsWindowEnabled(focus)) {
                ClickButton(focus);
                return 1;
            }
            int id = LOWORD(static_cast<uintptr_t>(SendMessage(dlg, DM_GETDEFID, 0, 0)));
            HWND def = GetDlgItem(dlg, id);
            if (!def || IsWindowEnabled(def))
                SendCommand(dlg, id);
            return 1;
        }
        if (vk == VK_ESCAPE) {
            SendCommand(dlg, IDCANCEL);
            return 1;
        }
        if (vk == VK_F1) {
            SendMessage(dlg, WM_HELP, 0, 0);
            return 1;
        }
        break;
    }
    case WM_SYSCHAR:
        if (HandleMnemonic(dlg, static_cast<int>(msg->wParam)))
            return 1;
        break;
    case WM_CHAR:
        if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && msg->wParam > ' ' &&
            HandleMnemonic(dlg, static_cast<int>(msg->wParam)))
            return 1;
        break;
    default: break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return 1;
}

// ---- controls by id --------------------------------------------------------------------------

HWND GetDlgItem(HWND dlg, int id)
{
    WindowRec* d = FindWindowRec(dlg);
    if (!d)
        return nullptr;
    for (HWND c : d->children) {
        WindowRec* w = FindWindowRec(c);
        if (w && w->id == id)
            return c;
    }
    return nullptr;
}

int GetDlgItemText(HWND dlg, int id, char* buf, int size)
{
    if (!buf || size <= 0)
        return 0;
    buf[0] = 0;
    HWND c = GetDlgItem(dlg, id);
    return c ? GetWindowText(c, buf, size) : 0;
}

int SetDlgItemText(HWND dlg, int id, const char* text)
{
    HWND c = GetDlgItem(dlg, id);
    return c ? SetWindowText(c, text) : 0;
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, int isSigned)
{
    if (ok)
        *ok = 0;
    HWND c = GetDlgItem(dlg, id);
    if (!c)
        return 0;
    std::string t = GetWindowTextString(c);
    size_t a = t.find_first_not_of(" \t");
    size_t b = t.find_last_not_of(" \t");
    if (a == std::string::npos)
        return 0;
    t = t.substr(a, b - a + 1);
    if (!isSigned && !t.empty() && t[0] == '-')
        return 0;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    if (errno || !end || *end || end == t.c_str())
        return 0;
    if (isSigned ? (v < INT_MIN || v > INT_MAX) : (v < 0 || v > static_cast<long long>(UINT_MAX)))
        return 0;
    if (ok)
        *ok = 1;
    return static_cast<UINT>(v);
}

int SetDlgItemInt(HWND dlg, int id, UINT value, int isSigned)
{
    char buf[32];
    if (isSigned)
        snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
    else
        snprintf(buf, sizeof buf, "%u", value);
    return SetDlgItemText(dlg, id, buf);
}

int CheckDlgButton(HWND dlg, int id, UINT check)
{
    HWND c = GetDlgItem(dlg, id);
    if (!c)
        return 0;
    SendMessage(c, BM_SETCHECK, check, 0);
    return 1;
}

UINT IsDlgButtonChecked(HWND dlg, int id)
{
    HWND c = GetDlgItem(dlg, id);
    return c ? static_cast<UINT>(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

int CheckRadioButton(HWND dlg, int first, int last, int check)
{
    if (!IsWindow(dlg))
        return 0;
    for (int id = first; id <= last; id++) {
        HWND c = GetDlgItem(dlg, id);
        if (c)
            SendMessage(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return 1;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND c = GetDlgItem(dlg, id);
    return c ? SendMessage(c, message, wParam, lParam) : 0;
}

std::string GetDialogTemplateName(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    return w && w->isDialog ? w->templateName : std::string();
}
