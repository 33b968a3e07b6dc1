// menus.h - the menu bar's run-time parts (recent files, bookmarks, the
// Misc popup of the edit mode, prefab slots, user tools) and the popup
// menus shown at the pointer (Find, Misc, prefab shapes, the long type
// lists of the property editors). Chosen entries come back to the owner as
// WM_COMMAND.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Bar positions after the start.
enum { MENU_POS_FILE = 0, MENU_POS_SEARCH = 2, MENU_POS_MISC = 4, MENU_POS_PREFABS = 5, MENU_POS_USERTOOLS = 8 };
enum { RECENT_FIRST_ID = 6001, PREFAB_FIRST_ID = 4431, USERTOOL_FIRST_ID = 4461 };

// 1 while a popup of this file is tracked.
extern uint16_t gPopupMenuActive;
// The viewer mode word set by the Quake menu commands.
extern int gViewerMode;

// One record of a list-popup table: value 0 ends it, 65535 is a separator.
struct ListPopupEntry {
    uint32_t value;
    char text[86];
    uint32_t commandId;
};

struct PopupMetrics {
    int entryHeight, separatorHeight, edgeWidth, screenHeight, screenWidth;
};

// The label of recent file n (0-based): "&1 " .. "&9 ", then "&A ", "&B " ...
void RecentFileLabel(int n, char* out, int size);
void BuildFileMenu();
// Enables "Goto BookMark" n when bookmark n is set, in the current file's
// slot and for the current game.
void UpdateSearchMenu();
void SetMiscMenuForMode(int editMode);
void BuildPrefabMenu();
void BuildUserToolMenu();
void ShowFindMenu(HWND window);
void ShowMiscMenu(HWND window);
void ShowPrefabMenu(HWND window);
void TrackQuakeMenuMode1(HWND window);
void TrackQuakeMenuMode2(HWND window);
// Shows the table as a popup at (x, y), kept on the screen; with
// placePointer the pointer lands on entry pointAt. The chosen entry's
// command goes to owner.
void TrackListPopupMenu(HWND owner, int x, int y, int placePointer, const ListPopupEntry* table, int pointAt);
// Where TrackListPopupMenu puts a menu of the table at (x, y): the menu's
// top-left and the pointer's vertical place in it.
void PlaceListPopup(const ListPopupEntry* table, int pointAt, int* x, int* y, int* pointerY);
PopupMetrics GetPopupMenuMetrics();
void MeasureMenuItemHeight(HWND window, HMENU menu);
void AppendTypeMenuItem(HMENU menu, UINT id, const char* key, const char* name, uint32_t value);
// Forgets the measured entry height (tests).
void ResetMenuState();
