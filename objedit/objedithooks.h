// objedithooks.h - what the property editors take from the shell above
// them: the popup menus of type lists. The shell fills
// the record at start; a null hook does nothing (a popup then chooses
// nothing), so the editors run alone in tests.
#pragma once
#include <cstdint>

#include "core/gamedefs.h"
#include "platform/wintypes.h"

struct PopupMenuMetrics {
    int entryHeight, separatorHeight, edgeWidth, screenHeight, screenWidth;
};

struct ObjEditHooks {
    // Shows the category table (ended by id 0) as a popup at (x, y), the
    // pointer on visible entry pointAt; the choice comes back as WM_COMMAND.
    void (*trackCategoryMenu)(HWND owner, int x, int y, const TypeCategory* table, int pointAt);
    // Appends one type entry ("&key   name [number]") to a popup menu.
    void (*appendTypeMenuItem)(HMENU menu, UINT id, const char* key, const char* name, uint32_t value);
    PopupMenuMetrics (*popupMetrics)();
    // Measures the popup entry height once (on WM_MENUSELECT).
    void (*measureMenuItemHeight)(HWND window, HMENU menu);
};

extern ObjEditHooks gObjEditHooks;
