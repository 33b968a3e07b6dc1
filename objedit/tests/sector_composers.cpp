// sector_composers.cpp - the BOOM and ZDoom sector type dialogs.
#include "objedit_fixture.h"

#include "common/controlproject.h"
#include "objedit/boomsector.h"
#include "platform/dialog.h"
#include "platform/headless.h"

class SectorComposerTest : public ObjEditTest { };

TEST_F(SectorComposerTest, BoomDialogShowsAndRebuildsTheGeneralizedType)
{
    gProject.zdoomBoomTypes = 1;
    struct Case {
        uint16_t value;
        int lightRadio;  // shown
        int click;       // control clicked before OK, 0 none
        uint16_t expected;
    } cases[] = {
        {0x00A8, 304, 0, 0x00A8},    // Pulsating, damage 5, secret: comes back unchanged
        {0x0405, 307, 0, 0x0005},    // light 5 no radio shows: kept; bit 10 drops
        {0x0405, 307, 307, 0x0011},  // Flicker picked by the user
        {0x0009, 307, 0, 0x0009},    // a vanilla secret sector stays secret
        {0x0009, 307, 301, 0x0001},  // Random picked
        {0x0300, 300, 322, 0x0100},  // Wind cleared, ice kept
        {0x0000, 300, 313, 0x0060},  // damage 20
    };
    for (const Case& c : cases) {
        int shown = 0;
        HeadlessAnswerWith("EditSectorBOOM", [&](HWND dlg) {
            for (int id = 300; id <= 307; id++)
                if (IsDlgButtonChecked(dlg, id))
                    shown = id;
            if (c.click)
                HeadlessClickControl(dlg, c.click);
            HeadlessClickControl(dlg, IDOK);
        });
        uint16_t v = c.value;
        EXPECT_EQ(1, EditSectorBoomType(nullptr, "Sector Type", &v, 10, 10));
        EXPECT_EQ(c.lightRadio, shown) << std::hex << c.value;
        EXPECT_EQ(c.expected, v) << std::hex << c.value;
    }
    // Cancel leaves the value; with BOOM types off nothing is shown.
    uint16_t v = 0x00A8;
    HeadlessAnswer("EditSectorBOOM", IDCANCEL);
    EXPECT_EQ(0, EditSectorBoomType(nullptr, "Sector Type", &v, 10, 10));
    EXPECT_EQ(0x00A8, v);
    gProject.zdoomBoomTypes = 0;
    EXPECT_EQ(0, EditSectorBoomType(nullptr, "Sector Type", &v, 10, 10));
    EXPECT_EQ(8, HeadlessCountLog("dialog", "BOOM Sectors"));  // not shown while off
}

TEST_F(SectorComposerTest, ZDoomDialogChangesOnlyTheFlagBits)
{
    gProject.zdoomHexenFormat = 1;
    uint16_t v = 0x0B07;
    bool ticked = false;
    HeadlessAnswerWith("EditSectorZDOOM", [&](HWND dlg) {
        ticked = IsDlgButtonChecked(dlg, 321) && IsDlgButtonChecked(dlg, 313) && !IsDlgButtonChecked(dlg, 320);
        HeadlessClickControl(dlg, 321);
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(1, EditSectorZDoomFlags(nullptr, "Sector Flag", &v, 0, 0));
    EXPECT_TRUE(ticked);
    EXPECT_EQ(0x0307, v);
    HeadlessAnswerWith("EditSectorZDOOM", [&](HWND dlg) {
        HeadlessClickControl(dlg, 320);
        HeadlessClickControl(dlg, 310);
        HeadlessClickControl(dlg, IDOK);
    });
    v = 0xE3FF;
    EXPECT_EQ(1, EditSectorZDoomFlags(nullptr, "Sector Flag", &v, 0, 0));
    EXPECT_EQ(0xE4FF, v);
    gProject.zdoomHexenFormat = 0;
    EXPECT_EQ(0, EditSectorZDoomFlags(nullptr, "Sector Flag", &v, 0, 0));
}
