// The wall texture lists of freedoom2, their size captions, the Hexen type
// choice from a sub-menu, and a texture cell of the info panel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "mapview/viewstate.h"
#include "core/iwad.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/namelists.h"
#include "core/undo.h"
#include "core/wad.h"
#include "objedit/linedata.h"
#include "objedit/objedit.h"
#include "objedit/walltex.h"
#include "objedit_fixture.h"
#include "pictures/texdefs.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Tests the wall texture lists, their size captions, the Hexen type choice and the texture dialog,
// partly on freedoom2 data and partly on a small sketch. The texture tests open the WAD and build
// the name list before they use a control. The dialog made by List() is kept in dlg, where a test
// finds the caption and TearDown finds the window to destroy. Dialog answers are queued ahead of
// the call that opens the dialog, and TearDown fails a test that leaves one unused.
class NamesTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetObjEditForTest();
        ASSERT_EQ(RegisterObjEditClasses(nullptr), 1);
    }
    void TearDown() override
    {
        if (dlg)
            DestroyWindow(dlg);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    // Makes a dialog with a list box (11) and a caption (12) and returns the list box. Call it
    // once per test at most, since dlg holds a single handle for TearDown.
    HWND List()
    {
        DialogTemplate t;
        t.cx = t.cy = 200;
        DialogItem list;
        list.className = WC_LISTBOX, list.id = 11, list.cx = 100, list.cy = 150;
        DialogItem caption;
        caption.className = WC_STATIC, caption.id = 12, caption.y = 160, caption.cx = 200, caption.cy = 20;
        t.items = {list, caption};
        dlg = CreateDialogIndirectParam(
            nullptr, &t, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> intptr_t { return 0; }, 0);
        return GetDlgItem(dlg, 11);
    }
    HWND dlg = nullptr;
};

// Takes the count from the first four bytes of TEXTURE1, which makes it independent of the name
// list under test. A lump that is absent, unreadable or shorter than four bytes gives -1.
int CountTexture1Names()
{
    WadEntry* e = FindLump(gMasterDir, "TEXTURE1", 0);
    std::vector<uint8_t> bytes;
    if (!e || !ReadEntryBytes(e, &bytes) || bytes.size() < 4)
        return -1;
    int32_t n;
    memcpy(&n, bytes.data(), 4);
    return n;
}

TEST_F(NamesTypes, ListsHoldTheTexture1NamesOrOnlyThePwadsNames)
{
    OpenFreedoom2();
    BuildTextureNameList();
    HWND list = List();
    int index = 0;
    FillTextureList(list, nullptr, &index, "STARTAN3", 0);
    int names = CountTexture1Names();
    ASSERT_EQ(names, 903);
    // One row more than the lump has names: "-" stands at the top, so 903 names make 904 rows.
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), names + 1);
    char first[16] = {};
    SendMessage(list, LB_GETTEXT, 0, (LPARAM)first);
    EXPECT_STREQ(first, "-");
    char selected[16] = {};
    SendMessage(list, LB_GETTEXT, (WPARAM)SendMessage(list, LB_GETCURSEL, 0, 0), (LPARAM)selected);
    EXPECT_STREQ(selected, "STARTAN3");
    // The second fill has to empty the list first, or the rows of the first one would still be
    // counted.
    gProject.lineTexExternalOnly = 1;
    FillTextureList(list, nullptr, &index, "STARTAN3", 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), gPwadTextureNameCount) << "no PWAD: no names";
}

TEST_F(NamesTypes, SizeCaptionsFollowTexture1)
{
    OpenFreedoom2();
    BuildTextureNameList();
    List();
    HWND caption = GetDlgItem(dlg, 12);
    for (const char* name : {"STARTAN3", "BROWN1", "SUPPORT2"}) {
        TextureInfo t{};
        ASSERT_TRUE(FindTexture(nullptr, &t, name)) << name;
        ShowTextureSizeCaption(caption, name);
        char text[64];
        GetWindowText(caption, text, sizeof text);
        // A texture of 64 by 128 with one patch reads "64 x 128   1 patch"; the plural starts at
        // two patches.
        std::string expected = std::to_string(t.width) + " x " + std::to_string(t.height) + "   " +
                               (t.patchCount > 1 ? std::to_string(t.patchCount) + " patches" : "1 patch");
        EXPECT_EQ(text, expected) << name;
    }
    ShowTextureSizeCaption(caption, "-");
    char text[64];
    GetWindowText(caption, text, sizeof text);
    EXPECT_STREQ(text, "none");
}

TEST_F(NamesTypes, HexenSubMenuDefaultsFillOnlyZeroArgumentsAndTheFlagsOfPlainLines)
{
    Sketch k;
    k.Sector(0, 128);
    int a = k.V(0, 0), b = k.V(64, 0);
    k.Line(a, b, 0);
    k.Line(a, b, 0);
    LoadSketch(k, true);
    TypeMenuEntry e[60];
    const char* t[60];
    int n = CollectTypeMenu(0xFFFF800E, e, t, 60);
    ASSERT_GT(n, 1);
    ASSERT_EQ(e[1].type, 11u);       // Door Open/Stay: Tag, Speed 16
    gLevel.lineDefs[0].args[0] = 0;  // speed 0 takes the default
    gLevel.lineDefs[0].args[1] = 9;  // a non-zero argument stays
    gLevel.lineDefs[0].flags = 0x0001;
    gLevel.lineDefs[1].flags = 0x0201;  // bit 9 set: no default flags
    IndexNode* work = MakeList({1, 0});
    EXPECT_GT(ApplyTypeChoice(work, e[1]), 0);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(+gLevel.lineDefs[i].special, 11u);
        EXPECT_EQ(gLevel.lineDefs[i].args[0], 16) << i;
        EXPECT_EQ(gLevel.lineDefs[i].args[1], 9) << i;
    }
    EXPECT_EQ(gLevel.lineDefs[0].flags, 0x0001 | (e[1].flagsHigh << 8));
    EXPECT_EQ(gLevel.lineDefs[1].flags, 0x0201);
    // The work list still belongs to the test after the choice has been applied.
    FreeIndexList(&work);
}

TEST_F(NamesTypes, TextureCellTakesOneUndoStepAndMissingChangesNothing)
{
    LoadFreedoom2Level("MAP01");
    OpenFreedoom2();
    BuildTextureNameList();
    MarkLevelOpen();
    gEditMode = 2;
    gCurrentObject = 50;  // one-sided: its normal texture is required
    uint32_t side = gLevel.lineDefs[50].frontSide;
    std::string before = LevelBytes();
    // The answer must be queued first, because the call below returns only after its dialog has
    // closed.
    HeadlessAnswerWith("New NORMAL Texture", [](HWND c) {
        HeadlessSetEditText(c, 167, "BROWN1");
        HeadlessClickControl(c, IDOK);
    });
    ChangeSideDefTexture(nullptr, 0, CELL_NORMAL);
    // Compares six characters, as a name field is eight bytes and need not end in a zero.
    EXPECT_EQ(std::string(gLevel.sideDefs[side].middle, 6), "BROWN1");
    ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(LevelBytes(), before);
    // A "-" where a texture is required is offered as "missing". OK on that unchanged text must
    // not store it as a name.
    memcpy(gLevel.sideDefs[side].middle, "-\0\0\0\0\0\0\0", 8);
    std::string shown;
    HeadlessAnswerWith("New NORMAL Texture", [&shown](HWND c) {
        char text[16];
        GetDlgItemText(c, 167, text, sizeof text);
        shown = text;
        HeadlessClickControl(c, IDOK);
    });
    // Taken after the "-" was written by hand, so the comparison covers the dialog alone.
    std::string dashed = LevelBytes();
    ChangeSideDefTexture(nullptr, 0, CELL_NORMAL);
    EXPECT_EQ(shown, "missing");
    EXPECT_EQ(LevelBytes(), dashed);
}

}  // namespace
