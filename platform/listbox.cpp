// listbox.cpp - the list box control kept in the core: items with their
// data, the current item or the multiple selection, the top index, and the
// notifications the user's clicks and keys send.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "platform/wincore.h"

namespace {

void Changed(HWND hwnd) { ControlChanged(hwnd); }

bool Multiple(const WindowRec* w) { return (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

int Count(const WindowRec* w) { return static_cast<int>(w->lbItems.size()); }

bool Valid(const WindowRec* w, int i) { return i >= 0 && i < Count(w); }

int Insert(WindowRec* w, int at, const char* text)
{
    std::string t = text ? text : "";
    if (at < 0 || at > Count(w))
        at = Count(w);
    w->lbItems.insert(w->lbItems.begin() + at, t);
    w->lbData.insert(w->lbData.begin() + at, 0);
    w->lbSelected.insert(w->lbSelected.begin() + at, 0);
    if (w->lbCurrent >= at)
        w->lbCurrent++;
    return at;
}

// Sorted boxes insert before the first item that sorts after the text.
int SortedPlace(const WindowRec* w, const char* text)
{
    for (int i = 0; i < Count(w); i++)
        if (strcasecmp(w->lbItems[static_cast<size_t>(i)].c_str(), text ? text : "") > 0)
            return i;
    return Count(w);
}

// Searches from after start, wrapping; exact or by prefix, without case.
int Find(const WindowRec* w, int start, const char* text, bool exact)
{
    int n = Count(w);
    if (n == 0 || !text)
        return LB_ERR;
    size_t len = strlen(text);
    if (start < -1 || start >= n)
        start = -1;
    for (int k = 1; k <= n; k++) {
        int i = (start + k) % n;
        const std::string& item = w->lbItems[static_cast<size_t>(i)];
        if (exact ? strcasecmp(item.c_str(), text) == 0 : strncasecmp(item.c_str(), text, len) == 0)
            return i;
    }
    return LB_ERR;
}

void Notify(HWND hwnd, int code)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (w && (w->style & LBS_NOTIFY))
        NotifyParent(hwnd, code);
}

// Makes index the current item as a click does; true when it changed.
// shift and control: the keys held down with a click of an extended list.
bool Choose(WindowRec* w, int index, bool shift = false, bool control = false)
{
    if (!Valid(w, index))
        return false;
    if (Multiple(w)) {
        if (w->style & LBS_MULTIPLESEL) {
            w->lbSelected[static_cast<size_t>(index)] ^= 1;
        } else if ((w->style & LBS_EXTENDEDSEL) && control && !shift) {
            // Ctrl+click adds or removes one item.
            w->lbSelected[static_cast<size_t>(index)] ^= 1;
            w->lbAnchor = index;
        } else if ((w->style & LBS_EXTENDEDSEL) && shift && Valid(w, w->lbAnchor)) {
            // Shift+click selects the range from the anchor (Ctrl keeps the rest).
            if (!control)
                std::fill(w->lbSelected.begin(), w->lbSelected.end(), 0);
            for (int i = std::min(w->lbAnchor, index); i <= std::max(w->lbAnchor, index); i++)
                w->lbSelected[static_cast<size_t>(i)] = 1;
        } else {
            std::fill(w->lbSelected.begin(), w->lbSelected.end(), 0);
            w->lbSelected[static_cast<size_t>(index)] = 1;
            w->lbAnchor = index;
        }
        w->lbCurrent = index;
        return true;
    }
    if (w->lbCurrent == index)
        return false;
    w->lbCurrent = index;
    return true;
}

// Scrolls the top index just enough for item index to show.
void KeepInView(WindowRec* w, int index)
{
    int rows = std::max(1, (w->place.bottom - w->place.top) / LISTBOX_ITEM_HEIGHT);
    if (index < w->lbTop)
        w->lbTop = index;
    else if (index >= w->lbTop + rows)
        w->lbTop = index - rows + 1;
}

// A click on item index (-1: below the items) with the keys held down.
void SelectClicked(HWND list, int index, int doubleClick, bool shift, bool control);

}  // namespace

namespace {

// The text of an item whose index the caller has checked.
const std::string& ItemText(const WindowRec* w, int index) { return w->lbItems[static_cast<size_t>(index)]; }

// Adding, inserting, deleting and clearing the items.
LRESULT EditItems(HWND hwnd, WindowRec* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
    case LB_ADDSTRING: {
        int at = (w->style & LBS_SORT) ? SortedPlace(w, text) : Count(w);
        at = Insert(w, at, text);
        Changed(hwnd);
        return at;
    }
    case LB_INSERTSTRING:
        if (index > Count(w))
            return LB_ERR;
        index = Insert(w, index, text);
        Changed(hwnd);
        return index;
    case LB_DELETESTRING:
        if (!Valid(w, index))
            return LB_ERR;
        w->lbItems.erase(w->lbItems.begin() + index);
        w->lbData.erase(w->lbData.begin() + index);
        w->lbSelected.erase(w->lbSelected.begin() + index);
        if (w->lbCurrent == index)
            w->lbCurrent = -1;
        else if (w->lbCurrent > index)
            w->lbCurrent--;
        Changed(hwnd);
        return Count(w);
    case LB_RESETCONTENT:
        w->lbItems.clear();
        w->lbData.clear();
        w->lbSelected.clear();
        w->lbCurrent = -1;
        w->lbTop = 0;
        Changed(hwnd);
        return 0;
    case LB_INITSTORAGE: w->lbItems.reserve(w->lbItems.size() + wParam); return Count(w) + static_cast<LRESULT>(wParam);
    default: return LB_ERR;
    }
}

// The items' text and data, and searches by text.
LRESULT TextAndData(WindowRec* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
    case LB_GETCOUNT: return Count(w);
    case LB_GETTEXT:
        if (!Valid(w, index))
            return LB_ERR;
        if (lParam)
            memcpy(reinterpret_cast<char*>(lParam), ItemText(w, index).c_str(), ItemText(w, index).size() + 1);
        return static_cast<LRESULT>(ItemText(w, index).size());
    case LB_GETTEXTLEN:
        return Valid(w, index) ? static_cast<LRESULT>(ItemText(w, index).size()) : static_cast<LRESULT>(LB_ERR);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: return Find(w, index, text, message == LB_FINDSTRINGEXACT);
    case LB_GETITEMDATA: return Valid(w, index) ? w->lbData[static_cast<size_t>(index)] : static_cast<LRESULT>(LB_ERR);
    case LB_SETITEMDATA:
        if (!Valid(w, index))
            return LB_ERR;
        w->lbData[static_cast<size_t>(index)] = lParam;
        return 0;
    default: return LB_ERR;
    }
}

// The current item of a single-selection list, the selected items of a
// multiple-selection one, and the caret.
LRESULT SelectionMessage(HWND hwnd, WindowRec* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
    case LB_SETCURSEL:
        if (Multiple(w))
            return LB_ERR;
        w->lbCurrent = Valid(w, index) ? index : -1;
        Changed(hwnd);
        return Valid(w, index) ? index : static_cast<LRESULT>(LB_ERR);
    case LB_GETCURSEL:
        if (Multiple(w))
            return w->lbCurrent;
        return w->lbCurrent >= 0 ? w->lbCurrent : static_cast<LRESULT>(LB_ERR);
    case LB_SETSEL: {
        if (!Multiple(w))
            return LB_ERR;
        int i = static_cast<int>(lParam);
        if (i == -1)
            std::fill(w->lbSelected.begin(), w->lbSelected.end(), wParam ? 1 : 0);
        else if (Valid(w, i))
            w->lbSelected[static_cast<size_t>(i)] = wParam ? 1 : 0;
        else
            return LB_ERR;
        Changed(hwnd);
        return 0;
    }
    case LB_GETSEL:
        if (!Valid(w, index))
            return LB_ERR;
        return Multiple(w) ? w->lbSelected[static_cast<size_t>(index)] : (w->lbCurrent == index ? 1 : 0);
    case LB_GETSELCOUNT:
        if (!Multiple(w))
            return LB_ERR;
        return static_cast<LRESULT>(std::count(w->lbSelected.begin(), w->lbSelected.end(), 1));
    case LB_GETSELITEMS: {
        if (!Multiple(w))
            return LB_ERR;
        int* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        for (int i = 0; i < Count(w) && n < index; i++)
            if (w->lbSelected[static_cast<size_t>(i)] && out)
                out[n++] = i;
        return n;
    }
    case LB_SELECTSTRING: {
        int found = Find(w, index, text, false);
        if (found != LB_ERR && !Multiple(w)) {
            w->lbCurrent = found;
            Changed(hwnd);
        }
        return found;
    }
    case LB_GETCARETINDEX: return w->lbCurrent;
    case LB_SETCARETINDEX:
        if (!Valid(w, index))
            return LB_ERR;
        if (Multiple(w)) {
            // The caret is scrolled into view, as a name found by typing.
            w->lbCurrent = index;
            KeepInView(w, index);
            Changed(hwnd);
        }
        return 0;
    default: return LB_ERR;
    }
}

// What part of the items shows: the top item, the tab stops and the width
// the horizontal scroll bar covers.
LRESULT LayoutMessage(HWND hwnd, WindowRec* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
    case LB_GETTOPINDEX: return w->lbTop;
    case LB_SETTOPINDEX:
        if (!Valid(w, index) && index != 0)
            return LB_ERR;
        w->lbTop = index;
        Changed(hwnd);
        return 0;
    case LB_SETTABSTOPS: {
        const int* stops = reinterpret_cast<const int*>(lParam);
        if (index < 0 || (index > 0 && !stops))
            return 0;
        w->lbTabStops.assign(stops, stops + index);
        Changed(hwnd);
        return 1;
    }
    case LB_SETHORIZONTALEXTENT:
        w->lbExtent = std::max(index, 0);
        Changed(hwnd);
        return 0;
    case LB_GETHORIZONTALEXTENT: return w->lbExtent;
    default: return LB_ERR;
    }
}

// A click or double click picks the item under the pointer.
LRESULT MouseDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    SetFocus(hwnd);
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    int i = w->lbTop + GET_Y_LPARAM(lParam) / LISTBOX_ITEM_HEIGHT;
    SelectClicked(hwnd, Valid(w, i) ? i : -1, message == WM_LBUTTONDBLCLK, (wParam & MK_SHIFT) != 0,
                  (wParam & MK_CONTROL) != 0);
    return 0;
}

// A list that wants the keyboard asks its owner first: -2 the key is
// handled, -1 the list does its own work, 0 or more that item becomes
// current (a dialog that leaves the key answers -1). True when the owner
// took the key or the list is gone.
bool OwnerTookKey(HWND hwnd, WPARAM key)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!(w->style & LBS_WANTKEYBOARDINPUT))
        return false;
    HWND owner = GetParent(hwnd);
    LRESULT answer =
        owner ? SendMessage(owner, WM_VKEYTOITEM, MAKEWPARAM(key, std::max(w->lbCurrent, 0)), (LPARAM)hwnd) : -1;
    w = FindWindowRec(hwnd);
    if (!w || answer == -2)
        return true;
    if (answer >= 0) {
        PlatformListSelected(hwnd, (int)answer, 0);
        return true;
    }
    return false;
}

// The arrow, page and end keys move the current item.
LRESULT KeyDown(HWND hwnd, WPARAM key)
{
    if (OwnerTookKey(hwnd, key))
        return 0;
    WindowRec* w = FindWindowRec(hwnd);
    int n = Count(w);
    if (n == 0)
        return 0;
    int page = std::max(1, (w->place.bottom - w->place.top) / LISTBOX_ITEM_HEIGHT);
    int cur = std::max(w->lbCurrent, 0);
    int next;
    switch (static_cast<int>(key)) {
    case VK_UP: next = w->lbCurrent < 0 ? 0 : cur - 1; break;
    case VK_DOWN: next = w->lbCurrent < 0 ? 0 : cur + 1; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = n - 1; break;
    case VK_PRIOR: next = cur - page; break;
    case VK_NEXT: next = cur + page; break;
    default: return 0;
    }
    next = std::clamp(next, 0, n - 1);
    PlatformListSelected(hwnd, next, 0);
    return 0;
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_INITSTORAGE: return EditItems(hwnd, w, message, wParam, lParam);
    case LB_GETCOUNT:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_GETITEMDATA:
    case LB_SETITEMDATA: return TextAndData(w, message, wParam, lParam);
    case LB_SETCURSEL:
    case LB_GETCURSEL:
    case LB_SETSEL:
    case LB_GETSEL:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS:
    case LB_SELECTSTRING:
    case LB_GETCARETINDEX:
    case LB_SETCARETINDEX: return SelectionMessage(hwnd, w, message, wParam, lParam);
    case LB_GETTOPINDEX:
    case LB_SETTOPINDEX:
    case LB_SETTABSTOPS:
    case LB_SETHORIZONTALEXTENT:
    case LB_GETHORIZONTALEXTENT: return LayoutMessage(hwnd, w, message, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return MouseDown(hwnd, message, wParam, lParam);
    case WM_KEYDOWN: return KeyDown(hwnd, wParam);
    case WM_SETFOCUS: Notify(hwnd, LBN_SETFOCUS); return 0;
    case WM_KILLFOCUS:
        if (IsWindow(hwnd))
            Notify(hwnd, LBN_KILLFOCUS);
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

namespace {

void SelectClicked(HWND list, int index, int doubleClick, bool shift, bool control)
{
    WindowRec* w = FindWindowRec(list);
    if (!w || w->cls->kind != WINDOW_KIND_LISTBOX || !w->enabled)
        return;
    bool changed;
    if (index < 0) {
        changed = !Multiple(w) && w->lbCurrent >= 0;
        if (changed)
            w->lbCurrent = -1;
    } else {
        changed = Choose(w, index, shift, control);
    }
    if (index >= 0)
        KeepInView(w, index);
    if (changed) {
        Changed(list);
        Notify(list, LBN_SELCHANGE);
    }
    if (doubleClick && index >= 0 && IsWindow(list))
        Notify(list, LBN_DBLCLK);
}

}  // namespace

void PlatformListSelected(HWND list, int index, int doubleClick)
{
    PlatformListClicked(list, index, doubleClick, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
}

void PlatformListClicked(HWND list, int index, int doubleClick, int shift, int control)
{
    RunOrHoldInput([=] { SelectClicked(list, index, doubleClick, shift != 0, control != 0); });
}

int AddListBoxStrings(HWND list, const std::vector<std::string>& lines)
{
    WindowRec* w = FindWindowRec(list);
    if (!w || w->cls->kind != WINDOW_KIND_LISTBOX)
        return LB_ERR;
    const size_t old = w->lbItems.size(), total = old + lines.size();
    w->lbItems.reserve(total);
    w->lbItems.insert(w->lbItems.end(), lines.begin(), lines.end());
    w->lbData.resize(total, 0);
    w->lbSelected.resize(total, 0);
    if ((w->style & LBS_SORT) && !lines.empty()) {
        // Each new line after the items of equal text, as LB_ADDSTRING puts
        // it: a stable sort of the sorted items and the new lines in order.
        std::vector<size_t> order(total);
        for (size_t i = 0; i < total; i++)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [w](size_t a, size_t b) {
            return strcasecmp(w->lbItems[a].c_str(), w->lbItems[b].c_str()) < 0;
        });
        std::vector<std::string> items(total);
        std::vector<intptr_t> data(total);
        std::vector<char> selected(total);
        std::vector<int> placeOf(total);
        for (size_t i = 0; i < total; i++) {
            items[i] = std::move(w->lbItems[order[i]]);
            data[i] = w->lbData[order[i]];
            selected[i] = w->lbSelected[order[i]];
            placeOf[order[i]] = static_cast<int>(i);
        }
        w->lbItems = std::move(items);
        w->lbData = std::move(data);
        w->lbSelected = std::move(selected);
        if (Valid(w, w->lbCurrent))
            w->lbCurrent = placeOf[static_cast<size_t>(w->lbCurrent)];
        if (Valid(w, w->lbAnchor))
            w->lbAnchor = placeOf[static_cast<size_t>(w->lbAnchor)];
    }
    Changed(list);
    return Count(w);
}

int GetListBoxItems(HWND hwnd, std::vector<std::string>* items, std::vector<int>* selected)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || w->cls->kind != WINDOW_KIND_LISTBOX)
        return -1;
    if (items)
        *items = w->lbItems;
    if (selected) {
        selected->clear();
        if (Multiple(w)) {
            for (int i = 0; i < Count(w); i++)
                if (w->lbSelected[static_cast<size_t>(i)])
                    selected->push_back(i);
        } else if (w->lbCurrent >= 0) {
            selected->push_back(w->lbCurrent);
        }
    }
    return Count(w);
}

int GetListBoxTabStops(HWND hwnd, std::vector<int>* stops)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || w->cls->kind != WINDOW_KIND_LISTBOX)
        return -1;
    if (stops)
        *stops = w->lbTabStops;
    return static_cast<int>(w->lbTabStops.size());
}
