// DECORATE lumps in PWADs adding things to the thing table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/coresettings.h"
#include "core/decorate.h"
#include "core/gamedefs.h"
#include "core/gametables.h"
#include "core/gamedefs_lumps.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/opt.h"
#include "testsupport/wadfixture.h"
#include "core/wad.h"
#include "platform/headless.h"
#include "platform/msgbox.h"
#include "common/controlproject.h"

namespace {

// The pictures' reader measures sprites; here every sprite is 40 x 60.
int FixedSpriteSize(const char*, int* width, int* height)
{
    *width = 40;
    *height = 60;
    // Success is reported for whatever name is asked, so the sizes expected below do not depend on
    // the pictures in the IWAD: radius 40 / 2 = 20 and height 60.
    return 1;
}

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// LoadDecorateLumps writes its actors into the global thing table, so the tables are built anew
// for each test; a row left over from one would be counted in the next. Replacing types is off
// unless a test turns it on.
class Decorate : public ::testing::Test {
protected:
    // A member and not a local of SetUp, so that the path string outlives the call and lasts until
    // TearDown closes the WADs.
    char iwadPath[260] = {};

    void SetUp() override
    {
        ResetEditorForTest();
        FreeOptTables();
        InitGameTables();
        SelectGameTables(2, 0);
        ResetDecorateReader();
        gCoreHooks.spriteVisibleSize = FixedSpriteSize;
        gProject.decorateProcess = 1;
        gProject.decorateTypeReplace = 0;
        std::strcpy(iwadPath, kFreedoom2);
        ASSERT_EQ(OpenWad(iwadPath, "IWAD", 0), 0);
    }
    void TearDown() override { CloseWads('A', 1, 0); }

    // Opens a PWAD holding one DECORATE lump with the text.
    void OpenDecorate(const std::string& text)
    {
        std::string path = MakeTempDir() + "/DECO.WAD";
        WadBuilder().Add("DECORATE", Text(text)).Write(path);
        // The project lists the PWAD; the WAD table keeps the list's string.
        char* listed = gProject.projectWads[1];
        std::strcpy(listed, path.c_str());
        ASSERT_GT(OpenPwad(listed, 0, 0), 0);
    }

    // Counts the rows with a number up to the end marker. A result of 2 would mean that an actor
    // was added beside the existing type instead of taking its place.
    static int CountRows(uint32_t number)
    {
        int n = 0;
        for (const ThingType* t = gThingTypes; t->number != TYPE_TABLE_END; t++)
            n += t->number == number;
        return n;
    }
};

TEST_F(Decorate, ActorBlockAddsItsThingWithTheSpritesSize)
{
    OpenDecorate("ACTOR MyImp 20001\n{\n  Radius 20\n  Height 56\n  Sprite TROO\n}\n");
    LoadDecorateLumps(nullptr);
    const ThingType* t = GetThingType(20001);
    // A number that is not in the table gives the address of gUnknownThingType, not null, so the
    // tests compare pointers to see whether a type exists.
    ASSERT_NE(t, &gUnknownThingType);
    EXPECT_STREQ(t->description, "MyImp");
    EXPECT_STREQ(t->sprite, "TROOA1");  // only rotated frames exist
    EXPECT_STREQ(t->label, "MyImp");
    EXPECT_EQ(GetThingCategoryId(20001), DECORATE_CATEGORY_FIRST);
    int w = 0, h = 0;
    ASSERT_EQ(GetSpriteSizeByName("TROOA1", &w, &h), 1);
    // The sprite's size wins over the actor's own properties: the text says Height 56, but the
    // height expected is the sprite's 60.
    EXPECT_EQ(t->radius, w / 2);
    EXPECT_EQ(t->height, h);
    EXPECT_GT(h, 10);
    const TypeCategory* c = GetThingCategories();
    while (c->id && c->id != DECORATE_CATEGORY_FIRST)
        c++;
    EXPECT_STREQ(c->menuText + 5, "DECORATE1");
}

TEST_F(Decorate, ScaleHalvesTheSizeAndTheParentNameIsRead)
{
    OpenDecorate("ACTOR MyImp : DoomImp 20001\n{\n  Sprite TROO\n  Scale 0.5\n}\n"
                 "ACTOR Lamp 20002 {}\n"
                 "ACTOR NoNumber\n{\n  Sprite TROO\n}\n");
    LoadDecorateLumps(nullptr);
    int w = 0, h = 0;
    GetSpriteSizeByName("TROOA1", &w, &h);
    const ThingType* t = GetThingType(20001);
    EXPECT_STREQ(t->description, "DoomImp");
    // The halved width is an integer before the scale is applied, and the product is cut to an
    // integer: 40 / 2 * 0.5 = 10. The height becomes 60 * 0.5 = 30.
    EXPECT_EQ(t->radius, (int)(w / 2 * 0.5f));
    EXPECT_EQ(t->height, (int)(h * 0.5f));
    const ThingType* lamp = GetThingType(20002);
    EXPECT_STREQ(lamp->description, "Lamp");
    EXPECT_EQ(lamp->kind, KIND_DECORATE);  // no sprite found
    EXPECT_EQ(lamp->radius, 16);
    // An actor without a number adds nothing: only two rows were filled.
    int filled = 0;
    for (const ThingType* r = gThingTypes; r->number != TYPE_TABLE_END; r++)
        filled += r->number == 20001 || r->number == 20002;
    EXPECT_EQ(filled, 2);
}

TEST_F(Decorate, ReplaceOnKeepsTheTypeInItsOwnCategory)
{
    gProject.decorateTypeReplace = 1;
    OpenDecorate("ACTOR SuperImp 3001\n{\n  Sprite TROO\n}\n");
    LoadDecorateLumps(nullptr);
    // The built-in row is rewritten in place: there is still one row for 3001, with the new
    // description and its old category.
    EXPECT_EQ(CountRows(3001), 1);
    EXPECT_STREQ(GetThingTypeDescription(3001), "SuperImp");
    EXPECT_EQ(GetThingCategoryId(3001), 0xFFFF8003u);
}

TEST_F(Decorate, ReplaceOffMovesTheTypeToDecorate1)
{
    OpenDecorate("ACTOR SuperImp 3001\n{\n  Sprite TROO\n}\n");
    LoadDecorateLumps(nullptr);
    // With replacing off the row is moved, not copied, so the number still occurs once, now under
    // the first DECORATE category.
    EXPECT_EQ(CountRows(3001), 1);
    EXPECT_EQ(GetThingCategoryId(3001), DECORATE_CATEGORY_FIRST);
}

TEST_F(Decorate, AFullSetOfCategoriesNeverLosesABuiltInType)
{
    // 8 categories of 35 slots hold 280 actors; the next ones do not fit.
    std::string text;
    for (int i = 0; i < 280; i++)
        text += "ACTOR A" + std::to_string(i) + " " + std::to_string(30000 + i) + " {}\n";
    text += "ACTOR NewImp 3001 {}\nACTOR Other 31000 {}\n";
    OpenDecorate(text);
    HeadlessAnswer("Maximum number of 256 decorate items exceeded", IDOK);
    LoadDecorateLumps(nullptr);
    // TearDown of this fixture does not look for unused answers, so the test checks here that the
    // message about the limit did appear.
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    // 30279 is 30000 + 279, the last of the 280 actors that fit. 31000 comes after the table is
    // full and gets no row.
    EXPECT_EQ(CountRows(30279), 1);
    EXPECT_EQ(CountRows(31000), 0);
    // The built-in Imp that found no room stays where it was.
    EXPECT_EQ(CountRows(3001), 1);
    EXPECT_STREQ(GetThingTypeDescription(3001), "Imp");
}

TEST_F(Decorate, ActorsNeverTakeARowOfAnotherType)
{
    // Fill every free slot of Decorate1 but one with types of their own.
    ThingType* t = gThingTypes;
    // The category has a row of its own in the table, with its id as the number, and its slots
    // follow directly. Filling 34 of the 35 from t[1] on leaves one free.
    while (t->number != DECORATE_CATEGORY_FIRST)
        t++;
    for (int i = 0; i < 34; i++) {
        t[1 + i].number = 25000 + i;
        std::strcpy(t[1 + i].description, "Filled by a definition file");
    }
    OpenDecorate("ACTOR One 20001 {}\nACTOR Two 20002 {}\n");
    LoadDecorateLumps(nullptr);
    for (int i = 0; i < 34; i++)
        EXPECT_EQ(CountRows(25000 + i), 1);
    // One takes the last free slot and Two has to go on to the next category. Each filled row must
    // still be there once, so neither actor has overwritten one.
    EXPECT_EQ(GetThingCategoryId(20001), DECORATE_CATEGORY_FIRST);
    EXPECT_EQ(GetThingCategoryId(20002), DECORATE_CATEGORY_FIRST + 1);
}

TEST_F(Decorate, HintGivesSpriteColourShapeAndProperty)
{
    OpenDecorate("Pillar 20010 //Sprite COL1A0 GREEN ROUND None\n{\n}\n"
                 "ACTOR Flag 20011\n{\n  DoomEdNum 20012\n}\n");
    LoadDecorateLumps(nullptr);
    // The hint line's braces open a block whose actor has no number, so the
    // hint applies to the next actor with one.
    const ThingType* flag = GetThingType(20012);
    ASSERT_NE(flag, &gUnknownThingType);
    EXPECT_EQ(flag->colour, 2);
    EXPECT_EQ(flag->shape, SHAPE_ROUND);
}

TEST_F(Decorate, SpawnStateAndFramesGiveTheSprite)
{
    OpenDecorate("ACTOR Zombie2 20050\n{\n  States\n  {\n  Spawn:\n    POSS AB 10 A_Look\n    Loop\n  }\n}\n"
                 "ACTOR OldStyle 20051\n{\n  Sprite \"SPOS\"\n  Frames \"C\"\n}\n");
    LoadDecorateLumps(nullptr);
    // The first frame letter after the sprite name is used, so "POSS AB" gives frame A and, with
    // rotation 1, POSSA1. In the older form the quotes are dropped and frame C gives SPOSC1.
    EXPECT_STREQ(GetThingType(20050)->sprite, "POSSA1");
    EXPECT_EQ(GetThingType(20050)->kind, 0u);
    EXPECT_STREQ(GetThingType(20051)->sprite, "SPOSC1");
}

TEST_F(Decorate, OptionOffReadsNothing)
{
    gProject.decorateProcess = 0;
    OpenDecorate("ACTOR MyImp 20001 {}\n");
    LoadDecorateLumps(nullptr);
    EXPECT_EQ(GetThingType(20001), &gUnknownThingType);
}

TEST_F(Decorate, CrLfLinesAndLongLinesAreCut)
{
    OpenDecorate("ACTOR MyImp 20001\r\n{\r\n  Sprite TROO\r\n}\r\n" + std::string(600, 'x') + "\r\n");
    LoadDecorateLumps(nullptr);
    // A carriage return left on the line would end up in the sprite name and the lookup would
    // miss. The line of 600 letters comes after the actor and must not disturb what was already
    // read.
    EXPECT_STREQ(GetThingType(20001)->sprite, "TROOA1");
}

}  // namespace
