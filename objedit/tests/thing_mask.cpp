// thing_mask.cpp - the thing filter dialog on MAP01 and on a Hexen fixture.
#include "objedit_fixture.h"

#include <algorithm>
#include <iterator>

#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/utils.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "mapview/things.h"
#include "objedit/thingmask.h"
#include "platform/dialog.h"
#include "platform/headless.h"

// The filter and its switches are globals, so each test starts from known values. The flag masks
// are derived from the switches and have to be rebuilt after these are set.
class ThingMaskTest : public ObjEditTest {
protected:
    void SetUp() override
    {
        ObjEditTest::SetUp();
        gThingFilter = ThingFilter{};
        ThingFilterSwitches& s = gThingFilterSwitches;
        s = ThingFilterSwitches{};
        s.skillEasy = s.skillMedium = s.skillHard = s.deathMatch = 1;
        s.fighter = s.cleric = s.mage = s.singlePlayer = s.cooperative = 1;
        BuildThingFlagMasksFor(gMapFormat);
    }
    // The things of the level the filter shows.
    static std::vector<int> Shown()
    {
        std::vector<int> shown;
        for (int i = 0; i < gLevel.thingCount; i++) {
            const Thing& t = gLevel.things[i];
            if (IsThingShown(GetThingCategoryId(t.type), t.flags, t.type))
                shown.push_back(i);
        }
        return shown;
    }
    // Clicking flips a box, so ids names the switches to change from their present state, not the
    // ones to end up on. The answer must be queued before command 209 opens the dialog.
    static void Toggle(std::vector<int> ids)
    {
        HeadlessAnswerWith("Thing Filter Mask", [ids](HWND dlg) {
            for (int id : ids)
                HeadlessClickControl(dlg, id);
            HeadlessClickControl(dlg, IDOK);
        });
        ThingMaskCommand(nullptr, 209);
    }
};

TEST_F(ThingMaskTest, EnemiesOffHidesExactlyTheEnemiesOfMap01)
{
    OpenMap01(OBJ_THINGS, {});
    std::vector<int> all = Shown();
    ASSERT_EQ(gLevel.thingCount, (int)all.size());
    std::vector<int> enemies;
    // Adding 32768 as an unsigned number wraps around, so the test matches the category id -32765.
    // The indexes are collected in ascending order, as set_difference needs.
    for (int i = 0; i < gLevel.thingCount; i++)
        if (GetThingCategoryId(gLevel.things[i].type) + 32768u == 3)
            enemies.push_back(i);
    ASSERT_GT(enemies.size(), 5u);
    Toggle({83});
    std::vector<int> expected;
    std::set_difference(all.begin(), all.end(), enemies.begin(), enemies.end(), std::back_inserter(expected));
    EXPECT_EQ(expected, Shown());
    EXPECT_EQ(0, gThingFilter.enemies);
    // Cancel keeps the switches as they are.
    HeadlessAnswerWith("Thing Filter Mask", [](HWND dlg) {
        HeadlessClickControl(dlg, 83);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    ThingMaskCommand(nullptr, 209);
    EXPECT_EQ(0, gThingFilter.enemies);
}

TEST_F(ThingMaskTest, MasksFollowTheFormat)
{
    OpenMap01(OBJ_THINGS, {});
    // Doom format: the Hexen boxes are disabled and Death Match is bit 16.
    bool disabled = false;
    HeadlessAnswerWith("Thing Filter Mask", [&](HWND dlg) {
        disabled = !IsWindowEnabled(GetDlgItem(dlg, 93)) && !IsWindowEnabled(GetDlgItem(dlg, 80)) &&
                   !IsWindowEnabled(GetDlgItem(dlg, 1056)) && IsDlgButtonChecked(dlg, 96);
        HeadlessClickControl(dlg, 96);
        HeadlessClickControl(dlg, IDOK);
    });
    ThingMaskCommand(nullptr, 209);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(7, gThingSkillMask);
    // A thing whose only flag is 16 is hidden once Death Match is off, even though the three skill
    // bits are still in the mask.
    EXPECT_EQ(0, IsThingShown(GetThingCategoryId(2001), 16, 2001));

    // Hexen format: deaf only, dormant only, classes and modes.
    gMapFormat = 4;
    SelectGameTables(4, 1);
    // Two of these clicks switch on the enemy bits 8 and 16, the other two switch off class bit 64
    // and one of the modes. With Death Match off since the Doom part above, 256 is the only mode
    // bit left.
    Toggle({93, 92, 90, 94});  // Death Match stays off
    EXPECT_EQ(7, gThingSkillMask);
    EXPECT_EQ(8 + 16, gThingEnemyMask);
    EXPECT_EQ(32 + 128, gThingClassMask);
    EXPECT_EQ(256, gThingModeMask);
    // ZDoom: the class boxes are disabled and read as on.
    gProject.zdoomHexenFormat = 1;
    bool classesOff = false;
    HeadlessAnswerWith("Thing Filter Mask", [&](HWND dlg) {
        classesOff = !IsWindowEnabled(GetDlgItem(dlg, 91)) && !IsWindowEnabled(GetDlgItem(dlg, 82));
        HeadlessClickControl(dlg, IDOK);
    });
    ThingMaskCommand(nullptr, 209);
    EXPECT_TRUE(classesOff);
    // Bit 64 is back although its switch was turned off above, because the mask takes disabled
    // class boxes as on.
    EXPECT_EQ(32 + 64 + 128, gThingClassMask);
    // The Deaf switch stays for a Doom level opened later.
    gMapFormat = 2;
    gProject.zdoomHexenFormat = 0;
    HeadlessAnswer("Thing Filter Mask", IDOK);
    ThingMaskCommand(nullptr, 209);
    // Bit 16 drops out of the enemy mask, since in the Doom format it stands for Death Match,
    // while the 8 set in the Hexen part remains.
    EXPECT_EQ(8, gThingEnemyMask);
}
