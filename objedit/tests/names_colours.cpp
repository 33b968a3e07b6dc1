// Colour texture names and the list-box lookup by a typed name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/controlproject.h"
#include "core/iwad.h"
#include "objedit/texnames.h"
#include "objedit_fixture.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Checks two ways a texture name is read: as a colour, and as a typed entry looked up in a list
// box. Each test starts from a reset editor with zdoomBoomTypes at 1. The colour tests pass names
// through the check and then read the value from the same buffer, while the list test builds a
// small dialog and compares the result, the row and the name handed back.
class Names : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetObjEditForTest();
        gProject.zdoomBoomTypes = 1;
    }
};

TEST_F(Names, ColourNamesAndTheirNormalForms)
{
    struct Case {
        const char* name;
        int colour;
        const char* normal;
        uint32_t value;
    };
    // The check can rewrite the name in place. "$12B5" grows to the seven digits 012B005, and the
    // value takes the first six of them, 0x012B00.
    const Case cases[] = {
        {"#FF8000", 1, "#FF8000", 0xFF8000},
        {"#FF80ZZ", 0, "#FF80ZZ", 0},
        {"#FF8000Z", 1, "#FF8000Z", 0xFF8000},  // the eighth character is not read
        {"C0C0C0", 1, "C0C0C0", 0xC0C0C0},
        {"C0C0", 0, "C0C0", 0},
        {"STARTAN3", 0, "STARTAN3", 0},
        {"#F", 0, "#F", 0},
        {"$A12", 1, "$A00012", 0xA00012},
        {"$12B5", 1, "$012B005", 0x012B00},
        {"$1234", 0, "$1234", 0},  // its normal form "$1234A000" would not fit
        {"$12345", 0, "$12345", 0},
        {"$XY", 1, "$XY", 0},  // three characters: taken as they stand
        {"$A1G", 0, "$A1G", 0},
    };
    for (const Case& c : cases) {
        // Nine zeroed bytes with at most eight copied keep the name terminated, even for
        // "#FF8000Z".
        char name[9] = {};
        strncpy(name, c.name, 8);
        EXPECT_EQ(CheckColourTextureName(name, 1), c.colour) << c.name;
        EXPECT_STREQ(name, c.normal) << c.name;
        EXPECT_EQ(ColourTextureValue(name), c.value) << c.name;
    }
}

TEST_F(Names, ColourNamesOnlyWithTheZDoomOptionOfTheFormat)
{
    char name[9] = "#FF8000";
    gProject.zdoomBoomTypes = 0;
    EXPECT_EQ(CheckColourTextureName(name, 0), 0);
    // In format 4 zdoomBoomTypes no longer admits the name; zdoomHexenFormat decides.
    gMapFormat = 4;
    gProject.zdoomBoomTypes = 1;
    EXPECT_EQ(CheckColourTextureName(name, 0), 0);
    gProject.zdoomHexenFormat = 1;
    EXPECT_EQ(CheckColourTextureName(name, 0), 1);
}

TEST_F(Names, ListLookupExactThenPrefix)
{
    DialogTemplate t;
    t.cx = 200, t.cy = 200;
    DialogItem edit, list;
    edit.className = WC_EDIT, edit.id = 10, edit.cx = 100, edit.cy = 20;
    list.className = WC_LISTBOX, list.id = 11, list.y = 30, list.cx = 100, list.cy = 150;
    t.items = {edit, list};
    HWND dlg = CreateDialogIndirectParam(
        nullptr, &t, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> intptr_t { return 0; }, 0);
    ASSERT_NE(dlg, nullptr);
    HWND e = GetDlgItem(dlg, 10), l = GetDlgItem(dlg, 11);
    for (const char* n : {"-", "STARTAN1", "STARTAN3", "STARG1", "SUPPORT2"})
        SendMessage(l, LB_ADDSTRING, 0, (LPARAM)n);
    struct Case {
        const char* typed;
        int prefixOnly, result, selection;
        const char* name;
    };
    // An exact match ignores case and gives 1. A prefix gives -1 and hands back the full name of
    // the first fitting row. With prefixOnly the row is selected, but the result is 0 and the name
    // stays as it was.
    const Case cases[] = {
        {"startan3", 0, 1, 2, "startan3"},
        {"STAR", 0, -1, 1, "STARTAN1"},
        {"STARG", 1, 0, 3, "before"},
        {"ZZZ", 0, 0, -7, "before"},
    };
    for (const Case& c : cases) {
        SetWindowText(e, c.typed);
        // "before" and the row -7 are markers: finding them afterwards shows that the lookup left
        // its outputs alone.
        char typed[9] = {}, current[9] = "before";
        int selection = -7;
        EXPECT_EQ(ListBoxSelectByName(c.prefixOnly, e, l, nullptr, &selection, typed, current), c.result) << c.typed;
        EXPECT_EQ(selection, c.selection) << c.typed;
        EXPECT_STREQ(current, c.name) << c.typed;
        if (c.selection >= 0) {
            EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), c.selection) << c.typed;
        }
    }
    DestroyWindow(dlg);
}

}  // namespace
