// menus.cpp - the menu bar's run-time parts and the popup menus.
#include "shell/menus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "core/fileio.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "platform/resources.h"
#include "shell/dispatch.h"
#include "edittools/toolframe.h"
#include "mapview/inputpoll.h"

// Rebuilds popups of the menu bar and shows popups near the pointer. The bar builders share one
// path: take a fresh popup out of the resources, trim, fill or gray its entries, and swap it into
// a fixed bar position, so each can be called again whenever the data behind it changes. The Find,
// Misc, prefab and list popups save the pointer's place, track the menu and then put the pointer
// back. List popups are placed from a calculated height, which rests on an entry height that is
// configured, measured from a real menu or taken from the system.
uint16_t gPopupMenuActive;
int gViewerMode;
// 0 means nothing has been measured or configured yet; GetPopupMenuMetrics then falls back to the
// system's menu size.
static int gMeasuredEntryHeight;
// Cleared by the first call of MeasureMenuItemHeight, whether or not that call gets a usable
// height.
static int gMeasurePending = 1;

void ResetMenuState()
{
    gPopupMenuActive = 0;
    gViewerMode = 0;
    gMeasuredEntryHeight = 0;
    gMeasurePending = 1;
}

// The first popup of a menu resource, taken out of it (the caller owns it).
static HMENU LoadFirstPopup(const char* name)
{
    HMENU loaded = LoadMenu(gInstance, name);
    if (!loaded)
        return nullptr;
    HMENU popup = GetSubMenu(loaded, 0);
    // RemoveMenu detaches the popup without destroying it. DestroyMenu also destroys attached
    // submenus, so without this step the returned handle would be dead.
    if (popup)
        RemoveMenu(loaded, 0, MF_BYPOSITION);
    DestroyMenu(loaded);
    return popup;
}

// Puts popup at position of the menu bar in place of what was there.
static void ReplaceBarPopup(int position, HMENU popup, const char* title)
{
    // This function takes over the popup in every case: with no bar to hold it, it is destroyed
    // here, so callers need no cleanup.
    if (!gMainMenu || !popup) {
        if (popup)
            DestroyMenu(popup);
        return;
    }
    // DeleteMenu also destroys the old popup, so no handle to it may be kept across a rebuild.
    // Inserting at the same position keeps the other bar positions valid.
    DeleteMenu(gMainMenu, (UINT)position, MF_BYPOSITION);
    InsertMenu(gMainMenu, (UINT)position, MF_BYPOSITION | MF_POPUP, (uintptr_t)popup, title);
    if (gMainWindow)
        DrawMenuBar(gMainWindow);
}

static void DeleteIds(HMENU menu, UINT first, UINT last)
{
    // Both ends are included. DeleteMenu merely fails for an id the menu does not hold, so the
    // range may be wider than what the resource contains.
    for (UINT id = first; id <= last; id++)
        DeleteMenu(menu, id, MF_BYCOMMAND);
}

// "&1" .. "&9", then "&A", "&B" ... for entry n (0-based), with a trailing pad.
static std::string NumberedLabel(int n, const char* pad)
{
    if (n < 9)
        return FormatText("&%-hd%s", (short)(n + 1), pad);
    // n = 9 gives "A", the first letter after the nine digits, and n = 34 gives "Z".
    char letter[2] = {(char)('A' + n - 9), 0};
    return FormatText("&%-.1s%s", letter, pad);
}

void RecentFileLabel(int n, char* out, int size) { snprintf(out, (size_t)size, "%s", NumberedLabel(n, " ").c_str()); }

void BuildFileMenu()
{
    HMENU file = LoadFirstPopup(LoadResString(1013));
    if (!file)
        return;
    // The recent files sit in a submenu, at position 3 of the File popup; the entries the resource
    // has in this id range make way for the real list.
    if (HMENU recent = GetSubMenu(file, 3)) {
        DeleteIds(recent, RECENT_FIRST_ID, RECENT_FIRST_ID + gRecentPwadCapacity - 1);
        int shown = 0;
        for (int i = 0; i < gRecentPwadCapacity; i++) {
            if (!gRecentPwadList[i][0])
                continue;
            // Numbered as shown; the id names the list slot, which the
            // dispatcher opens (an empty slot between two files would
            // otherwise open the wrong one).
            std::string label = NumberedLabel(shown, " ") + gRecentPwadList[i];
            // With only slots 0 and 2 filled, the labels are "&1" and "&2" while the ids are 6001
            // and 6003.
            AppendMenu(recent, MF_STRING, (uintptr_t)(RECENT_FIRST_ID + i), label.c_str());
            ++shown;
        }
    }
    ReplaceBarPopup(MENU_POS_FILE, file, "&File");
}

void UpdateSearchMenu()
{
    HMENU search = LoadFirstPopup(LoadResString(1012));
    if (!search)
        return;
    if (HMENU go = GetSubMenu(search, 8)) {
        for (int n = 0; n < BOOKMARK_COUNT; n++) {
            const Bookmark& b = gBookmarks[n];
            int usable = b.editMode != 0 && b.slot == gCurrentFile.slotNumber && b.gameKind == gGameKind;
            // BookmarkCommand subtracts the same 7020 to get the bookmark back, so the two must
            // change together.
            EnableMenuItem(go, (UINT)(7020 + n), MF_BYCOMMAND | (usable ? MF_ENABLED : MF_GRAYED));
        }
    }
    ReplaceBarPopup(MENU_POS_SEARCH, search, "&Search");
}

void SetMiscMenuForMode(int editMode)
{
    // Any mode other than 1, 2 and 4 gets the popup of 1004.
    UINT nameId = editMode == 1 ? 1005 : editMode == 2 ? 1007 : editMode == 4 ? 1006 : 1004;
    ReplaceBarPopup(MENU_POS_MISC, LoadFirstPopup(LoadResString(nameId)), "M&isc");
}

void BuildPrefabMenu()
{
    HMENU prefabs = LoadFirstPopup(LoadResString(1011));
    if (!prefabs)
        return;
    DeleteIds(prefabs, PREFAB_FIRST_ID, PREFAB_FIRST_ID + gPrefabSlotCapacity - 1);
    for (int i = 0; i < gPrefabSlotCapacity; i++) {
        std::string label = NumberedLabel(i, "   ");
        UINT flags = MF_STRING;
        if (gPrefabSlots[i][0]) {
            char name[260];
            GetPathNameUpper(gPrefabSlots[i], name);
            label += name;
            if (i < 9)
                label += FormatText("\tCtrl+%hd", (short)(i + 1));
        } else {
            // Unused slots stay in the menu, grayed, so that an entry's number and id always match
            // its slot: slot 9 empty reads "A   .. Unused 10".
            label += FormatText(".. Unused %hd", (short)(i + 1));
            flags |= MF_GRAYED;
        }
        AppendMenu(prefabs, flags, (uintptr_t)(PREFAB_FIRST_ID + i), label.c_str());
    }
    ReplaceBarPopup(MENU_POS_PREFABS, prefabs, "Prefa&bs");
}

void BuildUserToolMenu()
{
    HMENU tools = LoadFirstPopup(LoadResString(1010));
    if (!tools)
        return;
    DeleteIds(tools, USERTOOL_FIRST_ID, USERTOOL_FIRST_ID + 7);
    // n counts from 1, so the ids run from 4461 (USERTOOL_FIRST_ID) to 4468, and tool n is stored
    // at toolName[n - 1].
    for (int n = 1; n <= 8; n++) {
        const char* name = gProject.toolName[n - 1];
        if (name[0])
            AppendMenu(tools, MF_STRING, (uintptr_t)(4460 + n), FormatText("&%-hd   %s", (short)n, name).c_str());
        else
            AppendMenu(tools, MF_STRING | MF_GRAYED, (uintptr_t)(4460 + n),
                       FormatText("&%-hd   .. Unused %hd", (short)n, (short)n).c_str());
    }
    ReplaceBarPopup(MENU_POS_USERTOOLS, tools, "&UserTools");
}

// --- popups at the pointer ---

static void TrackAtPointer(HWND window, HMENU popup, int x, int y)
{
    // TrackPopupMenu returns only after the menu has closed, so callers may destroy the menu and
    // move the pointer back right after this call.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, window, nullptr);
}

// The screen point 10 pixels right of and below the map pointer, the
// pointer first kept 100 pixels inside the map.
static POINT PopupPlace(HWND window)
{
    CenterToolCursor(0);
    POINT p{gMouseX, gMouseY};
    ClientToScreen(window, &p);
    return POINT{p.x + 10, p.y + 10};
}

void ShowFindMenu(HWND window)
{
    POINT saved;
    // Read before PopupPlace, which may move the pointer, so that the user gets back the place the
    // pointer really had.
    GetCursorPos(&saved);
    POINT at = PopupPlace(window);
    gPopupMenuActive = 1;
    HMENU loaded = LoadMenu(gInstance, LoadResString(1008));
    if (HMENU popup = loaded ? GetSubMenu(loaded, 0) : nullptr) {
        SetCursorPos(at.x, at.y);
        TrackAtPointer(window, popup, at.x, at.y);
    }
    if (loaded)
        DestroyMenu(loaded);
    SetCursorPos(saved.x, saved.y);
    gPopupMenuActive = 0;
}

void ShowMiscMenu(HWND window)
{
    POINT saved;
    GetCursorPos(&saved);
    POINT at = PopupPlace(window);
    gPopupMenuActive = 1;
    // This popup belongs to the menu bar and is the one SetMiscMenuForMode put there last; unlike
    // the loaded popups it must not be destroyed here.
    if (HMENU popup = gMainMenu ? GetSubMenu(gMainMenu, MENU_POS_MISC) : nullptr) {
        SetCursorPos(at.x, at.y);
        TrackAtPointer(window, popup, at.x, at.y);
    }
    SetCursorPos(saved.x, saved.y);
    gPopupMenuActive = 0;
}

void ShowPrefabMenu(HWND window)
{
    POINT saved;
    GetCursorPos(&saved);
    HMENU loaded = LoadMenu(gInstance, LoadResString(1009));
    if (HMENU popup = loaded ? GetSubMenu(loaded, 0) : nullptr) {
        SetCursorPos(saved.x, saved.y + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
        // The menu opens 30 pixels left of and 70 above the saved point, so it appears around the
        // pointer rather than beside it.
        TrackAtPointer(window, popup, saved.x - 30, saved.y - 70);
    }
    if (loaded)
        DestroyMenu(loaded);
    SetCursorPos(saved.x, saved.y);
}

// The resources hold no "MENU_QUAKE", so these only set the viewer mode.
static void TrackQuakeMenu(HWND window, int mode)
{
    gViewerMode = mode;
    HMENU loaded = LoadMenu(gInstance, "MENU_QUAKE");
    if (HMENU popup = loaded ? GetSubMenu(loaded, 0) : nullptr)
        TrackAtPointer(window, popup, 0, 0);
    if (loaded)
        DestroyMenu(loaded);
}

void TrackQuakeMenuMode1(HWND window) { TrackQuakeMenu(window, 1); }
void TrackQuakeMenuMode2(HWND window) { TrackQuakeMenu(window, 2); }

// --- list popups ---

PopupMetrics GetPopupMenuMetrics()
{
    PopupMetrics m{};
    int size = gMeasuredEntryHeight;
    // A configured height wins over the measured one and replaces it, so it stays in use even if
    // the setting later drops to 0.
    if (gEditorSettings.popupEntryHeight >= 1) {
        size = gEditorSettings.popupEntryHeight;
        gMeasuredEntryHeight = size;
    }
    if (size >= 1)
        m.entryHeight = size + gEditorSettings.popupEntryAdjust;
    else
        m.entryHeight = GetSystemMetrics(SM_CYMENUSIZE) + gEditorSettings.popupEntryAdjust - 1;
    m.separatorHeight = gEditorSettings.popupSeparatorAdjust + 10;
    m.edgeWidth = GetSystemMetrics(SM_CXEDGE);
    m.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    m.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    return m;
}

// An "x" as the sixth character of the text keeps an entry out of the menu. PlaceListPopup and
// TrackListPopupMenu must both apply this test, or the calculated height would not match the menu
// shown.
static int SkippedEntry(const ListPopupEntry& e) { return e.value != 65535 && e.text[5] == 'x'; }

void PlaceListPopup(const ListPopupEntry* table, int pointAt, int* x, int* y, int* pointerY)
{
    PopupMetrics m = GetPopupMenuMetrics();
    *pointerY = m.edgeWidth + m.entryHeight / 2;
    int height = 0, number = 0;
    for (const ListPopupEntry* e = table; e && e->value != 0; e++) {
        if (e->value == 65535) {
            height += m.separatorHeight;
            continue;
        }
        if (SkippedEntry(*e))
            continue;
        // pointAt counts shown entries only, not separators or skipped ones. With entries 20 high,
        // separators 10 and an edge of 2, entry 2 behind two entries and a separator gets 2 + 50 +
        // 10 = 62. If no entry matches, the pointer stays on the first.
        if (number == pointAt)
            *pointerY = m.edgeWidth + height + m.entryHeight / 2;
        height += m.entryHeight;
        ++number;
    }
    // A menu 300 high at y = 500 on a screen of 600 moves up to 300; one taller than the screen
    // starts at 0. The pointer's place is relative to the menu's top, so it needs no change.
    if (*y + height >= m.screenHeight)
        *y = std::max(0, m.screenHeight - height);
    *x = std::max(0, std::min(*x, m.screenWidth - 100));
}

void TrackListPopupMenu(HWND owner, int x, int y, int placePointer, const ListPopupEntry* table, int pointAt)
{
    POINT saved;
    GetCursorPos(&saved);
    gPopupMenuActive = 1;
    int pointerY = 0;
    PlaceListPopup(table, pointAt, &x, &y, &pointerY);
    HMENU popup = CreatePopupMenu();
    for (const ListPopupEntry* e = table; e && e->value != 0; e++) {
        if (e->value == 65535) {
            AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        if (SkippedEntry(*e))
            continue;
        // One byte more than the table's text field, which may be filled to its end without a
        // terminator.
        char text[87];
        memcpy(text, e->text, 86);
        text[86] = 0;
        size_t len = strlen(text);
        while (len > 0 && text[len - 1] == ' ')
            text[--len] = 0;
        AppendMenu(popup, MF_STRING, e->commandId, text);
    }
    // Uses the x and y that PlaceListPopup has already corrected, so the pointer follows a menu
    // that was moved to fit the screen.
    if (placePointer)
        SetCursorPos(x + 12, y + pointerY);
    TrackAtPointer(owner, popup, x, y);
    DestroyMenu(popup);
    gPopupMenuActive = 0;
    SetCursorPos(saved.x, saved.y);
}

void MeasureMenuItemHeight(HWND window, HMENU menu)
{
    if (!gMeasurePending)
        return;
    gMeasurePending = 0;
    RECT r;
    if (!GetMenuItemRect(window, menu, 0, &r))
        return;
    int h = r.bottom - r.top;
    // Only heights from 5 to 49 pixels are taken as plausible; otherwise the earlier values stay.
    if (h < 5 || h > 49)
        return;
    gMeasuredEntryHeight = h;
    // A height the user has configured is left alone. Otherwise the measured one becomes the
    // setting, with the adjustment zeroed so that it is used as it is.
    if (gEditorSettings.popupEntryHeight < 1) {
        gEditorSettings.popupEntryHeight = (uint16_t)h;
        gEditorSettings.popupEntryAdjust = 0;
    }
}

void AppendTypeMenuItem(HMENU menu, UINT id, const char* key, const char* name, uint32_t value)
{
    if (value == 65535) {
        AppendMenu(menu, MF_SEPARATOR, id, nullptr);
        return;
    }
    // Type 3001 ends in "[ 3001 ]" in decimal and "[0BB9]" in hex. Only the first character of key
    // is used, as the entry's shortcut.
    std::string text = gEditorSettings.decimalTypes
                           ? FormatText("&%-.1s   %-24s\t[ %-2hu ]", key, name, (unsigned short)value)
                           : FormatText("&%-.1s   %-24s\t[%04X]", key, name, (unsigned)value);
    AppendMenu(menu, MF_STRING, id, text.c_str());
}
