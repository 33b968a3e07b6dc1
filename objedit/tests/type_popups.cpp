// The type popups while they are up: the thing dialog's preview follows the
// entry under the pointer, and the linedef type sub-menu opens on the
// screen with the pointer on the current type's entry. Also the pictures
// the thing preview and a texture pane draw over what they drew before.
#include "objedit_fixture.h"

#include <cstring>

#include "common/controlsettings.h"
#include "common/gdires.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "objedit/linedit.h"
#include "objedit/linedata.h"
#include "objedit/objedit.h"
#include "objedit/objedithooks.h"
#include "objedit/thingedit.h"
#include "objedit/walltex.h"
#include "pictures/picboxes.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace {

// The menu the dialog last heard of (WM_MENUSELECT).
HMENU gHovered = nullptr;
void NoteHovered(HWND, HMENU menu) { gHovered = menu; }

// The game's colours for the map palette while a test draws sprites.
struct GamePalette {
    HPALETTE saved = gMapPalette;
    GamePalette()
    {
        std::vector<uint8_t> bytes;
        WadEntry* e = FindLump(gMasterDir, "PLAYPAL", 0);
        if (e && ReadEntryBytes(e, &bytes) && bytes.size() >= 768)
            memcpy(gGamePalette, bytes.data(), 768);
        gMapPalette = nullptr;
        BuildLogicalPalette(&gMapPalette, gGamePalette, gWorkPalette, 0, 0, 0, 0, 0);
    }
    ~GamePalette()
    {
        DeleteObject(gMapPalette);
        gMapPalette = saved;
    }
};

std::vector<uint32_t> PreviewPixels(HWND dlg)
{
    HWND preview = GetDlgItem(dlg, 1199);
    UpdateWindow(preview);
    return GetWindowFramebuffer(preview)->pixels;
}

class TypePopupTest : public ObjEditTest {
protected:
    void SetUp() override
    {
        ObjEditTest::SetUp();
        ASSERT_EQ(RegisterObjEditClasses(nullptr), 1);
        ResetThingDialogState();
        InstallTestMenuHooks();
        gObjEditHooks.measureMenuItemHeight = NoteHovered;
        gHovered = nullptr;
    }
};

TEST_F(TypePopupTest, ThePreviewShowsTheHoveredTypeAndTheLevelWaitsForAChoice)
{
    OpenMap01(OBJ_THINGS, {3});
    uint16_t type = gLevel.things[3].type;
    ASSERT_NE(type, 9);
    GamePalette colours;
    LevelCopy before = CopyLevel();
    std::vector<uint32_t> shown, hovered, afterwards, chosen;
    uint16_t typeWhileUp = 0;
    HWND thingDlg = nullptr;
    HeadlessChooseMenu(606);  // "&6   Enemies"
    HeadlessHoverMenu(2002, [&] {
        hovered = PreviewPixels(thingDlg);
        typeWhileUp = gLevel.things[3].type;
    });
    HeadlessChooseMenu(0);  // dismissed
    AnswerDialog(
        "ThingEdit",
        [&](HWND dlg) {
            thingDlg = dlg;
            shown = PreviewPixels(dlg);
            HeadlessClickControl(dlg, 179);
            HeadlessStep([&, dlg] { afterwards = PreviewPixels(dlg); });
        },
        IDOK);
    EditDialogParams params{};
    ASSERT_EQ(1, EditThingDialog(nullptr, &params));
    EXPECT_EQ(type, typeWhileUp);
    EXPECT_TRUE(LevelDiff(before).empty());
    EXPECT_NE(shown, hovered) << "the hovered Sarge is drawn";
    EXPECT_EQ(shown, afterwards) << "the thing's own type once the popup is gone";
    // The same entry chosen shows what the hover showed.
    HeadlessChooseMenu(606);
    HeadlessChooseMenu(2002);
    AnswerDialog(
        "ThingEdit",
        [&](HWND dlg) {
            HeadlessClickControl(dlg, 179);
            HeadlessStep([&, dlg] { chosen = PreviewPixels(dlg); });
        },
        IDOK);
    ASSERT_EQ(1, EditThingDialog(nullptr, &params));
    EXPECT_EQ(9, gLevel.things[3].type);
    EXPECT_EQ(hovered, chosen);
}

// A type without a picture shows the large "BAD" one; the next type's
// sprite is drawn on a cleared preview, as it is after a good picture.
TEST_F(TypePopupTest, ThePreviewAfterTheBadPictureKeepsNothingOfIt)
{
    OpenMap01(OBJ_THINGS, {3});
    GamePalette colours;
    auto hoverSarge = [&](uint16_t ownType) {
        gLevel.things[3].type = ownType;
        std::vector<uint32_t> own, hovered;
        HWND thingDlg = nullptr;
        HeadlessChooseMenu(606);  // "&6   Enemies"
        HeadlessHoverMenu(2002, [&] { hovered = PreviewPixels(thingDlg); });
        HeadlessChooseMenu(0);
        AnswerDialog(
            "ThingEdit",
            [&](HWND dlg) {
                thingDlg = dlg;
                own = PreviewPixels(dlg);
                HeadlessClickControl(dlg, 179);
            },
            IDCANCEL);
        EditDialogParams params{};
        EditThingDialog(nullptr, &params);
        return std::make_pair(own, hovered);
    };
    auto good = hoverSarge(2011);  // a stimpack
    auto bad = hoverSarge(7777);   // no such type: the "BAD" picture
    EXPECT_NE(good.first, bad.first);
    int differ = 0, firstAt = -1;
    for (size_t i = 0; i < good.second.size() && i < bad.second.size(); i++)
        if (good.second[i] != bad.second[i]) {
            differ++;
            if (firstAt < 0)
                firstAt = (int)i;
        }
    EXPECT_EQ(differ, 0) << "pixels of the last picture stay round the Sarge, the first at " << firstAt;
}

// Where type sits in the linedef type menus: the category command, its
// sub-menu position (for Hexen's 13 the entry of the lock), the sub-menu's
// length and its separators (all, and above the entry).
struct SubMenuEntry {
    UINT command = 0;
    int position = -1, count = 0;
    int separators = 0, separatorsAbove = 0;
};
SubMenuEntry FindSubMenuEntry(uint32_t type, int lock)
{
    SubMenuEntry found;
    for (TypeCategory* c = GetLineDefCategories(); c && (c->id || c->commandId); c++) {
        if (c->id < CATEGORY_HEADER_BASE || c->id == CATEGORY_SEPARATOR)
            continue;
        TypeMenuEntry entries[TYPE_MENU_MAX];
        const char* texts[TYPE_MENU_MAX];
        int n = CollectTypeMenu(c->id, entries, texts, TYPE_MENU_MAX);
        for (int i = 0; i < n; i++)
            if (entries[i].type == type && (lock < 0 || entries[i].args[3] == lock)) {
                found.command = c->commandId;
                found.position = i;
                found.count = n;
                for (int j = 0; j < n; j++) {
                    found.separators += entries[j].type == 65535;
                    found.separatorsAbove += j < i && entries[j].type == 65535;
                }
                return found;
            }
    }
    return found;
}

// Opens the linedef dialog on gCurrentObject, its type menu and the
// sub-menu of the entry; while the sub-menu is up, reads the pointer and
// the rectangles of the entry and the last one. With a screen height
// given, the screen has that height while the dialog is open and the
// dialog's top is at 300.
struct SubMenuView {
    RECT dialog{}, entry{}, last{};
    POINT pointer{};
};
SubMenuView OpenSubMenu(const SubMenuEntry& e, int screenHeight)
{
    SubMenuView v;
    HWND dlg = nullptr;
    HeadlessChooseMenu(e.command);
    HeadlessHoverMenu(2001, [&] {
        GetCursorPos(&v.pointer);
        ASSERT_NE(gHovered, nullptr);
        GetMenuItemRect(dlg, gHovered, (UINT)e.position, &v.entry);
        GetMenuItemRect(dlg, gHovered, (UINT)(GetMenuItemCount(gHovered) - 1), &v.last);
    });
    HeadlessChooseMenu(0);
    AnswerDialog(
        "EditLineDef2",
        [&](HWND d) {
            dlg = d;
            if (screenHeight) {
                HeadlessSetScreenSize(1280, screenHeight);
                RECT r;
                GetWindowRect(d, &r);
                MoveWindow(d, r.left, 300, r.right - r.left, r.bottom - r.top, 0);
            }
            GetWindowRect(d, &v.dialog);
            HeadlessClickControl(d, 1044);
        },
        IDOK);
    EditDialogParams params{};
    EXPECT_EQ(1, RunLineDefDialog(nullptr, &params));
    HeadlessSetScreenSize(1280, 1024);
    return v;
}

TEST_F(TypePopupTest, TheLineDefSubMenuMovesUpAndPointsAtTheCurrentType)
{
    OpenMap01(OBJ_LINEDEFS, {});
    // A MAP01 linedef whose type is not first in its category and has no
    // separator above it (the headless popup draws a separator as a line,
    // the metrics give it 10 pixels).
    SubMenuEntry e;
    for (int32_t i = 0; i < gLevel.lineDefCount && e.position < 1; i++) {
        uint32_t special = gLevel.lineDefs[i].special;
        SubMenuEntry found = special ? FindSubMenuEntry(special, -1) : SubMenuEntry{};
        if (found.separatorsAbove || found.position < 1)
            continue;
        e = found;
        gCurrentObject = i;
    }
    ASSERT_GE(e.position, 1);
    LevelCopy before = CopyLevel();
    int edge = GetSystemMetrics(SM_CYEDGE);
    int height = 20 * (e.count - e.separators) + 10 * e.separators + 2 * edge;
    SubMenuView v = OpenSubMenu(e, 0);
    EXPECT_EQ(v.entry.left, v.dialog.left + 4);
    EXPECT_EQ(v.entry.top, v.dialog.top + 4 + edge + 20 * e.position);
    EXPECT_EQ(v.pointer.x, v.entry.left + 30);
    EXPECT_GE(v.pointer.y, v.entry.top);
    EXPECT_LT(v.pointer.y, v.entry.bottom);
    // A screen that ends 30 pixels above the popup's bottom: it moves up.
    int screen = 300 + 4 + height - 30;
    v = OpenSubMenu(e, screen);
    EXPECT_EQ(v.last.bottom + 10 * e.separators + edge, screen);
    EXPECT_EQ(v.entry.top, screen - height + edge + 20 * e.position);
    EXPECT_EQ(v.pointer.x, v.entry.left + 30);
    EXPECT_GE(v.pointer.y, v.entry.top);
    EXPECT_LT(v.pointer.y, v.entry.bottom);
    EXPECT_TRUE(LevelDiff(before).empty());
}

// The category menu opens at the dialog's top left + (4, 4) with the
// pointer on the category that lists the current type.
TEST_F(TypePopupTest, TheLineDefTypeMenuPointsAtTheCurrentCategory)
{
    OpenMap01(OBJ_LINEDEFS, {});
    SubMenuEntry e;
    for (int32_t i = 0; i < gLevel.lineDefCount && !e.command; i++) {
        uint32_t special = gLevel.lineDefs[i].special;
        if (!special)
            continue;
        e = FindSubMenuEntry(special, -1);
        gCurrentObject = i;
    }
    ASSERT_NE(e.command, 0u);
    LevelCopy before = CopyLevel();
    RECT dialog{}, entry{};
    POINT pointer{};
    HWND dlg = nullptr;
    HeadlessHoverMenu(e.command, [&] {
        GetCursorPos(&pointer);
        ASSERT_NE(gHovered, nullptr);
        for (int i = 0; i < GetMenuItemCount(gHovered); i++)
            if (GetMenuItemID(gHovered, i) == e.command)
                GetMenuItemRect(dlg, gHovered, (UINT)i, &entry);
    });
    HeadlessChooseMenu(0);
    AnswerDialog(
        "EditLineDef2",
        [&](HWND d) {
            dlg = d;
            GetWindowRect(d, &dialog);
            HeadlessClickControl(d, 1044);
        },
        IDOK);
    EditDialogParams params{};
    EXPECT_EQ(1, RunLineDefDialog(nullptr, &params));
    EXPECT_EQ(entry.left, dialog.left + 4);
    EXPECT_EQ(pointer.x, entry.left + 30);
    EXPECT_GE(pointer.y, entry.top);
    EXPECT_LT(pointer.y, entry.bottom);
    EXPECT_TRUE(LevelDiff(before).empty());
}

//  a +----+ b     One Hexen room; its first linedef is a door locked by
//     \  /        the silver key (special 13, argument 3 = 7), listed
//      c          once per lock in "Doors/Key".
TEST_F(TypePopupTest, AHexenLockedDoorPointsAtTheEntryOfItsLock)
{
    OpenFreedoom2();
    BuildTextureNameList();
    Sketch k;
    k.Sector(0, 128);
    int a = k.V(0, 0), b = k.V(64, 0), c = k.V(32, -64);
    k.Loop({a, b, c}, 0);
    LoadSketch(k, true);
    MarkLevelOpen();
    gEditMode = OBJ_LINEDEFS;
    gCurrentObject = 0;
    gLevel.lineDefs[0].special = 13;
    gLevel.lineDefs[0].args[2] = 7;
    SubMenuEntry first = FindSubMenuEntry(13, -1), silver = FindSubMenuEntry(13, 7);
    ASSERT_EQ(0, silver.separatorsAbove);
    ASSERT_GT(silver.position, first.position);
    SubMenuView v = OpenSubMenu(silver, 0);
    EXPECT_EQ(v.pointer.x, v.entry.left + 30);
    EXPECT_GE(v.pointer.y, v.entry.top);
    EXPECT_LT(v.pointer.y, v.entry.bottom);
}

}  // namespace

namespace {

// A texture pane shows a name DrawWallTexture drew as a picture (a flat
// named on a wall) as it is: the "not found" box is not drawn over it.
TEST_F(TypePopupTest, ATexturePaneShowsAPictureNameWithoutTheNotFoundBox)
{
    OpenMap01(OBJ_LINEDEFS, {0});
    GamePalette colours;
    HWND pane = CreateWindow("NormalTxtClass", "", WS_POPUP, 0, 0, 128, 128, nullptr, nullptr, nullptr, nullptr);
    HWND bare = CreateWindow("NormalTxtClass", "", WS_POPUP, 0, 0, 128, 128, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(pane, nullptr);
    HDC dc = GetDC(pane);
    PaintTexturePane(pane, dc, "FLOOR4_8");
    ReleaseDC(pane, dc);
    // What the wall drawing alone leaves in the same pane.
    dc = GetDC(bare);
    RECT r{0, 0, 128, 128};
    const int back = gDisplayConfig.roleColors[RoleSlot(74)];
    FillRect(dc, &r, gColorBrushes[back & 63]);
    int32_t entry = 0, kind = 0;
    LookUpTextureName("FLOOR4_8", &entry, &kind);
    EXPECT_EQ(DrawWallTexture(bare, dc, 0, 0, 127, 127, 0, 0, "FLOOR4_8", kind, entry, "+", back), BOX_NOT_FOUND);
    ReleaseDC(bare, dc);
    EXPECT_EQ(GetWindowFramebuffer(pane)->pixels, GetWindowFramebuffer(bare)->pixels);
    DestroyWindow(pane);
    DestroyWindow(bare);
}

}  // namespace
