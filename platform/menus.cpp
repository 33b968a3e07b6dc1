// menus.cpp - menu bars and popup menus, and accelerator tables.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/resources.h"
#include "platform/wincore.h"

namespace {

struct MenuItem {
    UINT flags = 0;  // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_POPUP, MF_SEPARATOR...
    UINT id = 0;
    HMENU popup = nullptr;
    std::string text;
};

struct MenuRec {
    bool isPopup = false;
    std::vector<MenuItem> items;
};

std::map<uintptr_t, MenuRec> gMenus;
uintptr_t gNextMenu = 0x100;

// The popup menus being tracked (a dialog's menu may open over another's).
std::vector<HMENU> gTrackedPopups;

std::map<uintptr_t, std::vector<ACCEL>> gAccels;
uintptr_t gNextAccel = 0x100;

const PlatformBackend& Backend() { return *GetPlatformBackend(); }

MenuRec* Menu(HMENU h)
{
    auto it = gMenus.find(reinterpret_cast<uintptr_t>(h));
    return it == gMenus.end() ? nullptr : &it->second;
}

// Finds an item by position or (searching submenus) by command id.
struct Found {
    MenuRec* menu = nullptr;
    size_t index = 0;
};

Found FindItem(HMENU h, UINT item, UINT flags)
{
    MenuRec* m = Menu(h);
    if (!m)
        return {};
    if (flags & MF_BYPOSITION) {
        if (item < m->items.size())
            return {m, item};
        return {};
    }
    for (size_t i = 0; i < m->items.size(); i++) {
        MenuItem& it = m->items[i];
        if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == item)
            return {m, i};
    }
    for (size_t i = 0; i < m->items.size(); i++) {
        if (m->items[i].flags & MF_POPUP) {
            Found f = FindItem(m->items[i].popup, item, flags);
            if (f.menu)
                return f;
        }
    }
    return {};
}

MenuItem MakeItem(UINT flags, uintptr_t idOrPopup, const char* text)
{
    MenuItem it;
    it.flags = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR | MF_MENUBARBREAK |
                        MF_MENUBREAK | MF_OWNERDRAW | MF_DEFAULT);
    if (flags & MF_POPUP)
        it.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        it.id = static_cast<UINT>(idOrPopup);
    if (!(flags & MF_SEPARATOR) && text)
        it.text = text;
    return it;
}

}  // namespace

void ClearMenus()
{
    gMenus.clear();
    gAccels.clear();
    gNextMenu = 0x100;
    gNextAccel = 0x100;
    gTrackedPopups.clear();
}

static HMENU NewMenu(bool popup)
{
    HMENU h = reinterpret_cast<HMENU>(gNextMenu++);
    gMenus[reinterpret_cast<uintptr_t>(h)].isPopup = popup;
    return h;
}

HMENU CreateMenu() { return NewMenu(false); }

HMENU CreatePopupMenu() { return NewMenu(true); }

int DestroyMenu(HMENU menu)
{
    MenuRec* m = Menu(menu);
    if (!m)
        return 0;
    std::vector<HMENU> subs;
    for (MenuItem& it : m->items)
        if (it.flags & MF_POPUP)
            subs.push_back(it.popup);
    gMenus.erase(reinterpret_cast<uintptr_t>(menu));
    for (HMENU s : subs)
        DestroyMenu(s);
    return 1;
}

int IsMenu(HMENU menu) { return Menu(menu) != nullptr; }

int AppendMenu(HMENU menu, UINT flags, uintptr_t idOrPopup, const char* text)
{
    MenuRec* m = Menu(menu);
    if (!m)
        return 0;
    if ((flags & MF_POPUP) && !Menu(reinterpret_cast<HMENU>(idOrPopup)))
        return 0;
    m->items.push_back(MakeItem(flags, idOrPopup, text));
    return 1;
}

int InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, const char* text)
{
    MenuRec* m = Menu(menu);
    if (!m)
        return 0;
    if ((flags & MF_POPUP) && !Menu(reinterpret_cast<HMENU>(idOrPopup)))
        return 0;
    MenuItem item = MakeItem(flags, idOrPopup, text);
    if ((flags & MF_BYPOSITION) && (position == static_cast<UINT>(-1) || position >= m->items.size())) {
        m->items.push_back(item);
        return 1;
    }
    Found f = FindItem(menu, position, flags);
    if (!f.menu)
        return 0;
    f.menu->items.insert(f.menu->items.begin() + static_cast<long>(f.index), item);
    return 1;
}

int ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, const char* text)
{
    Found f = FindItem(menu, position, flags);
    if (!f.menu)
        return 0;
    f.menu->items[f.index] = MakeItem(flags, idOrPopup, text);
    return 1;
}

static int TakeOut(HMENU menu, UINT position, UINT flags, bool destroy)
{
    Found f = FindItem(menu, position, flags);
    if (!f.menu)
        return 0;
    MenuItem it = f.menu->items[f.index];
    f.menu->items.erase(f.menu->items.begin() + static_cast<long>(f.index));
    if (destroy && (it.flags & MF_POPUP))
        DestroyMenu(it.popup);
    return 1;
}

int DeleteMenu(HMENU menu, UINT position, UINT flags) { return TakeOut(menu, position, flags, true); }

int RemoveMenu(HMENU menu, UINT position, UINT flags) { return TakeOut(menu, position, flags, false); }

int CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    Found f = FindItem(menu, item, flags);
    if (!f.menu)
        return -1;
    MenuItem& it = f.menu->items[f.index];
    int old = static_cast<int>(it.flags & MF_CHECKED);
    it.flags = (it.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

int EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    Found f = FindItem(menu, item, flags);
    if (!f.menu)
        return -1;
    MenuItem& it = f.menu->items[f.index];
    int old = static_cast<int>(it.flags & (MF_GRAYED | MF_DISABLED));
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    Found f = FindItem(menu, item, flags);
    if (!f.menu)
        return static_cast<UINT>(-1);
    const MenuItem& it = f.menu->items[f.index];
    if (it.flags & MF_POPUP) {
        MenuRec* sub = Menu(it.popup);
        UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
        return (count << 8) | (it.flags & 0xFF) | MF_POPUP;
    }
    return it.flags;
}

int GetMenuItemCount(HMENU menu)
{
    MenuRec* m = Menu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    MenuRec* m = Menu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& it = m->items[static_cast<size_t>(position)];
    if (it.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    return it.flags & MF_SEPARATOR ? 0 : it.id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    MenuRec* m = Menu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    const MenuItem& it = m->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) ? it.popup : nullptr;
}

int GetMenuString(HMENU menu, UINT item, char* buf, int size, UINT flags)
{
    Found f = FindItem(menu, item, flags);
    if (!f.menu)
        return 0;
    const std::string& t = f.menu->items[f.index].text;
    if (!buf || size <= 0)
        return static_cast<int>(t.size());
    int n = std::min(static_cast<int>(t.size()), size - 1);
    memcpy(buf, t.data(), static_cast<size_t>(n));
    buf[n] = 0;
    return n;
}

HMENU GetMenu(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    return w && !w->parent ? w->menu : nullptr;
}

int SetMenu(HWND hwnd, HMENU menu)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || w->parent || (menu && !IsMenu(menu)))
        return 0;
    w->menu = menu;
    if (Backend().setMenuBar)
        Backend().setMenuBar(hwnd, menu);
    return 1;
}

int DrawMenuBar(HWND hwnd)
{
    WindowRec* w = FindWindowRec(hwnd);
    if (!w || w->parent)
        return 0;
    if (Backend().setMenuBar)
        Backend().setMenuBar(hwnd, w->menu);
    return 1;
}

static bool Shown(HMENU menu)
{
    for (HMENU root : gTrackedPopups) {
        if (root == menu)
            return true;
        for (int i = 0, n = GetMenuItemCount(root); i < n; i++)
            if (GetSubMenu(root, i) == menu)
                return true;
    }
    return false;
}

int GetMenuItemRect(HWND, HMENU menu, UINT position, RECT* rect)
{
    if (!rect || !Shown(menu) || position >= static_cast<UINT>(GetMenuItemCount(menu)) || !Backend().popupItemRect)
        return 0;
    return Backend().popupItemRect(menu, static_cast<int>(position), rect);
}

void PlatformMenuHighlight(HWND owner, HMENU menu, int position)
{
    UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!owner || !IsWindow(owner) || state == static_cast<UINT>(-1))
        return;
    // A submenu entry is named by its position, any other by its command.
    UINT item = (state & MF_POPUP) ? static_cast<UINT>(position) : GetMenuItemID(menu, position);
    UINT flags = ((state & MF_POPUP) ? (state & 0xFF) | MF_POPUP : state) | MF_HILITE | MF_MOUSESELECT;
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(menu));
    PaintInvalidWindows();
}

POINT PlacePopupInside(const RECT& area, int x, int y, int width, int height)
{
    return POINT{std::max(area.left, std::min(x, area.right - width)),
                 std::max(area.top, std::min(y, area.bottom - height))};
}

int MenuRowStripLeft(int width, const std::vector<int>& titleWidths)
{
    int right = kMenuTitlesIndent;
    for (int titleWidth : titleWidths)
        right += titleWidth + 2 * kMenuTitleMargin;
    return std::min(right, width);
}

int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    if (!IsMenu(menu))
        return 0;
    bool tellOwner = owner && IsWindow(owner);
    if (tellOwner)
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    // The menu's loop takes no paint messages of the program's windows:
    // what is due (a dialog that opened with its menu) is painted first,
    // or it would show under the menu as it was before it was painted.
    PaintInvalidWindows();
    gTrackedPopups.push_back(menu);
    int id = Backend().trackPopupMenu ? Backend().trackPopupMenu(menu, x, y, owner) : 0;
    gTrackedPopups.pop_back();
    if (tellOwner && IsWindow(owner))
        SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (id) {
        // A grayed or missing item cannot be chosen.
        UINT state = GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND);
        if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)))
            id = 0;
    }
    if (flags & TPM_RETURNCMD)
        return id;
    if (id && owner && IsWindow(owner))
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), 0), 0);
    return id ? 1 : 0;
}

// ---- accelerators ---------------------------------------------------------------------

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count)
{
    if (count < 0 || (count > 0 && !entries))
        return nullptr;
    HACCEL h = reinterpret_cast<HACCEL>(gNextAccel++);
    gAccels[reinterpret_cast<uintptr_t>(h)].assign(entries, entries + count);
    return h;
}

int DestroyAcceleratorTable(HACCEL table) { return gAccels.erase(reinterpret_cast<uintptr_t>(table)) ? 1 : 0; }

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int size)
{
    auto it = gAccels.find(reinterpret_cast<uintptr_t>(table));
    if (it == gAccels.end())
        return 0;
    int n = static_cast<int>(it->second.size());
    if (entries)
        for (int i = 0; i < std::min(n, size); i++)
            entries[i] = it->second[static_cast<size_t>(i)];
    return n;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg)
{
    auto found = gAccels.find(reinterpret_cast<uintptr_t>(table));
    if (found == gAccels.end() || !msg || !IsWindow(hwnd))
        return 0;
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool charMsg = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !charMsg)
        return 0;
    BYTE mods = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        mods |= FSHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        mods |= FCONTROL;
    if (GetKeyState(VK_MENU) < 0)
        mods |= FALT;
    for (const ACCEL& a : found->second) {
        bool virt = (a.fVirt & FVIRTKEY) != 0;
        if (virt) {
            if (!keyDown || a.key != static_cast<WORD>(msg->wParam))
                continue;
            if ((a.fVirt & (FSHIFT | FCONTROL | FALT)) != mods)
                continue;
        } else {
            if (!charMsg || a.key != static_cast<WORD>(msg->wParam))
                continue;
            if ((a.fVirt & FALT) != (mods & FALT))
                continue;
        }
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, CMD_FROM_ACCELERATOR), 0);
        return 1;
    }
    return 0;
}
