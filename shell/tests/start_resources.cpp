// The resources the start loads: menus, the shortcut table and templates.
#include "platform/backend.h"
#include "platform/resources.h"
#include "shell/mainwindow.h"
#include "shell_fixture.h"

using ResourceTest = ShellTest;

// The buffer starts empty, so an item without text gives "". The ampersand that marks the shortcut
// letter stays in the text.
static std::string MenuText(HMENU menu, int position)
{
    char buf[128] = "";
    GetMenuString(menu, (UINT)position, buf, sizeof buf, MF_BYPOSITION);
    return buf;
}

TEST_F(ResourceTest, MainMenuBarHoldsTheTopLevelMenusInOrder)
{
    HMENU bar = LoadMenu(nullptr, "MENU_VOSK");
    ASSERT_NE(nullptr, bar);
    const char* expected[] = {"&File",  "&Edit",    "&Search",    "&Modes", "Prefa&bs",
                              "&Check", "&Options", "&UserTools", "&Help"};
    // The count is asserted first, so that a missing or added menu stops the test before the texts
    // are compared by position.
    ASSERT_EQ(9, GetMenuItemCount(bar));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i], MenuText(bar, i));
    // The recent-file popup is the File menu's fourth item.
    EXPECT_NE(nullptr, GetSubMenu(GetSubMenu(bar, 0), 3));
    // Exit is looked up as the last item, count minus one, so the check does not depend on how
    // many items the File menu has.
    EXPECT_EQ(CMD_EXIT, (int)GetMenuItemID(GetSubMenu(bar, 0), GetMenuItemCount(GetSubMenu(bar, 0)) - 1));
    DestroyMenu(bar);
}

TEST_F(ResourceTest, PopupMenusNamedInTheStringTableLoad)
{
    // Each string holds a menu's name. The loaded menu is only a holder: the popup to show is its
    // item 0, so that must exist too.
    for (UINT id : {1004u, 1005u, 1006u, 1007u, 1010u, 1011u, 1012u}) {
        const char* name = LoadResString(id);
        HMENU menu = LoadMenu(nullptr, name);
        EXPECT_NE(nullptr, menu) << name;
        if (menu) {
            EXPECT_NE(nullptr, GetSubMenu(menu, 0)) << name;
            DestroyMenu(menu);
        }
    }
    // The bookmark jump popup is item 8 of the Search menu.
    HMENU search = LoadMenu(nullptr, "MENU_SEARCH");
    ASSERT_NE(nullptr, search);
    // Positions count from 0, and the first GetSubMenu steps through the holder into the popup
    // itself.
    HMENU jumps = GetSubMenu(GetSubMenu(search, 0), 8);
    ASSERT_NE(nullptr, jumps);
    EXPECT_EQ(7020u, GetMenuItemID(jumps, 0));
    DestroyMenu(search);
}

TEST_F(ResourceTest, ShortcutsReachTheirCommands)
{
    HACCEL keys = LoadAccelerators(nullptr, "VOSKKEYS");
    ASSERT_NE(nullptr, keys);
    ACCEL entries[400];
    int n = CopyAcceleratorTable(keys, entries, 400);
    // Flags and key must both match exactly, so Ctrl+V would not be found as Ctrl+Shift+V. A
    // missing shortcut gives -1, which equals none of the expected commands.
    auto command = [&](BYTE virt, WORD key) {
        for (int i = 0; i < n; ++i)
            if (entries[i].fVirt == virt && entries[i].key == key)
                return (int)entries[i].cmd;
        return -1;
    };
    EXPECT_EQ(1044, command(FVIRTKEY | FALT, VK_F4));
    EXPECT_EQ(1002, command(FVIRTKEY, VK_F2));
    EXPECT_EQ(201, command(FVIRTKEY | FCONTROL, 'Z'));
    EXPECT_EQ(9207, command(FVIRTKEY | FCONTROL | FSHIFT, 'V'));
    EXPECT_EQ(7025, command(FVIRTKEY | FCONTROL | FSHIFT, '5'));
    // Without FVIRTKEY the key is a character code, so these match the typed character whatever
    // keys produce it.
    EXPECT_EQ(440, command(0, '*'));
    EXPECT_EQ(456, command(0, '^'));
    EXPECT_EQ(459, command(0, '"'));
    EXPECT_EQ(460, command(0, '\\'));
    // No key and modifiers are given twice.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            EXPECT_FALSE(entries[i].fVirt == entries[j].fVirt && entries[i].key == entries[j].key)
                << entries[i].cmd << " and " << entries[j].cmd;
    DestroyAcceleratorTable(keys);
}

TEST_F(ResourceTest, DialogTemplatesOfTheStart)
{
    const DialogTemplate* active = FindDialogTemplate("VoskActive");
    ASSERT_NE(nullptr, active);
    // The flags gather over all items, so the order of the controls in the template does not
    // matter.
    bool ok = false, cancel = false, caution = false;
    for (const DialogItem& item : active->items) {
        ok |= item.id == IDOK && item.text == "&OK Continue";
        cancel |= item.id == IDCANCEL;
        caution |= item.text == "Caution - Voskmar is already active!";
    }
    EXPECT_TRUE(ok && cancel && caution);
    for (const char* name : {"VoskHelpPlain", "VoskHelpCaption"}) {
        const DialogTemplate* t = FindDialogTemplate(name);
        ASSERT_NE(nullptr, t) << name;
        // Asserted, since the next line reads item 0.
        ASSERT_EQ(1u, t->items.size()) << name;
        EXPECT_EQ("VoskHelp", t->items[0].className);
    }
}

TEST_F(ResourceTest, CursorsOfTheStartLoad)
{
    for (const char* name :
         {"CURSOR_MOVE", "CURSOR_ARROW", "CURSOR_NO", "CURSOR_SIZEHORZ", "CURSOR_SIZEVERT", "CURSOR_HELP",
          "CURSOR_PATCH", "CURSOR_SELECT", "CURSOR_BULLSEYE", "CURSOR_TOOLREADY", "CURSOR_PAN", "CURSOR_CLRPICK"}) {
        HCURSOR cursor = LoadCursor(nullptr, name);
        EXPECT_NE(nullptr, cursor) << name;
        CursorInfo info;
        // A handle alone is not enough: the cursor's record must be found and carry image data.
        EXPECT_EQ(1, GetCursorInfoRecord(cursor, &info)) << name;
        EXPECT_NE(nullptr, info.data) << name;
    }
}
