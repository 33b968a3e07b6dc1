// editorhooks.cpp - fills the property editors' hook record.
#include "shell/editorhooks.h"

#include <cstring>
#include <vector>

#include "objedit/objedithooks.h"
#include "shell/menus.h"
#include "shell/winmain.h"

// Lends the shell's popup menus to the property editors: installing stores function pointers in
// gObjEditHooks, and two local adapters convert between the editors' types and the shell's.
static void TrackCategoryMenu(HWND owner, int x, int y, const TypeCategory* table, int pointAt)
{
    std::vector<ListPopupEntry> entries;
    for (const TypeCategory* c = table; c->id != 0; c++) {
        ListPopupEntry e{};
        e.value = c->id;
        memcpy(e.text, c->menuText, sizeof e.text);
        e.commandId = c->commandId;
        entries.push_back(e);
    }
    // The loop stops at the row with id 0 without copying it, so a zeroed entry closes the list;
    // an empty table gives just this one.
    entries.push_back(ListPopupEntry{});
    TrackListPopupMenu(owner, x, y, 1, entries.data(), pointAt);
}

static PopupMenuMetrics PopupMetricsHook()
{
    PopupMetrics m = GetPopupMenuMetrics();
    // Filled by position: the order must follow PopupMenuMetrics, with screen height before width.
    return {m.entryHeight, m.separatorHeight, m.edgeWidth, m.screenHeight, m.screenWidth};
}

void InstallObjEditHooks()
{
    gObjEditHooks.trackCategoryMenu = TrackCategoryMenu;
    gObjEditHooks.appendTypeMenuItem = AppendTypeMenuItem;
    gObjEditHooks.popupMetrics = PopupMetricsHook;
    gObjEditHooks.measureMenuItemHeight = MeasureMenuItemHeight;
}
