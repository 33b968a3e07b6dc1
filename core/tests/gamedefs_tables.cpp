// The built-in game tables: their shape, their rows and the type lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/messages.h"
#include "core/gamedefs.h"
#include "core/gamedefs_project.h"
#include "core/gametables.h"
#include "core/iwad.h"
#include "common/controlproject.h"

namespace {

// Checks the built-in thing, linedef and sector tables of games 1 to 5, first as raw rows and then
// through the lookups. A table is a run of rows closed by an end row, in which header rows, with
// the upper 16 bits of their number set, open the categories. The fixture clears the project and
// selects game 2 in format 2; the lookups then depend on that selection and on the project's
// flags. Tests change either of them midway to see the same number give another result.
class GameTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitGameTables();
        std::memset(&gProject, 0, sizeof gProject);
        gGameKind = 2;
        gMapFormat = 2;
        SelectGameTables(2, 0);
    }
    // The second argument of SelectGameTables is true for format 4 alone, so game and format can
    // be mixed: game 2 in format 4 keeps its own things but takes the Hexen linedefs. Flags in
    // gProject stay as the test set them.
    void UseGame(int game, int format)
    {
        gGameKind = game;
        gMapFormat = format;
        SelectGameTables(game, format == 4);
    }
};

// The end row is left out of the counts, so each count is also the index of that row: the things
// of game 4 fill rows 0 to 1103 and the end row is 1104.
struct TableCounts {
    int game, things, lineDefs, sectors;
};

TEST_F(GameTables, EveryTableHasItsRowCount)
{
    const TableCounts counts[] = {
        {1, 1478, 832, 326}, {2, 1478, 832, 326}, {3, 1437, 129, 285}, {4, 1104, 810, 316}, {5, 1401, 878, 318}};
    for (const TableCounts& c : counts) {
        SCOPED_TRACE(c.game);
        EXPECT_EQ(CountTypeRows(GetBuiltInThingTable(c.game)), c.things);
        EXPECT_EQ(CountTypeRows(GetBuiltInLineDefTable(c.game)), c.lineDefs);
        EXPECT_EQ(CountTypeRows(GetBuiltInSectorTable(c.game)), c.sectors);
        EXPECT_EQ(GetBuiltInThingTable(c.game)[c.things].kind, KIND_TABLE_END);
    }
}

// Walks a thing table and describes it as "header:types+free" per category.
std::string ThingShape(const ThingType* t)
{
    std::string out;
    int types = 0, free = 0;
    bool open = false;
    // Writes the counts of the category that ends and starts them afresh. Before the first header
    // nothing is open, so rows standing there are dropped and do not leak into the first category.
    auto close = [&] {
        if (open)
            out += FormatText(":%d+%d ", types, free);
        types = free = 0;
    };
    for (; t->number != TYPE_TABLE_END; t++) {
        if ((t->number & 0xFFFF0000u) == 0xFFFF0000u) {
            close();
            // Only the lower half of the header is shown, in hex: 0xFFFF8002 becomes "8002".
            char hex[16];
            std::snprintf(hex, sizeof hex, "%X", t->number & 0xFFFF);
            out += hex;
            open = true;
        } else if (t->number == 0 && t->description[0] == 'x') {
            // A free slot has the number 0 and a text that begins with x. Both are asked for, so a
            // row numbered 0 with another text counts as a type.
            free++;
        } else {
            types++;
        }
    }
    // The last category has no header after it to close it.
    close();
    return out;
}

TEST_F(GameTables, DoomThingCategoriesHoldTheirTypesAndFreeSlots)
{
    std::string shape = ThingShape(GetBuiltInThingTable(2));
    // The ten categories hold 351 slots, which makes 361 rows with their headers. The 23 + 8 empty
    // ones take 36 rows each, 1116 in all, and the closing header one: 361 + 1116 + 1 = 1478, the
    // row count of game 2.
    const std::string builtIn =
        "8002:6+30 8006:6+29 8008:14+21 8004:7+28 8005:9+26 8003:22+13 8009:13+22 800A:11+24 800B:19+16 "
        "800C:16+19 ";
    EXPECT_EQ(shape.substr(0, builtIn.size()), builtIn);
    // 23 spare categories of 35 slots, Decorate1-8, then the closing header.
    EXPECT_NE(shape.find("1:0+35 2:0+35"), std::string::npos);
    // Category numbers are in hex: 17 is the 23rd spare category, followed directly by 101, the
    // first of the Decorate ones.
    EXPECT_NE(shape.find("17:0+35 101:0+35"), std::string::npos);
    EXPECT_NE(shape.find("108:0+35 800F:0+0 "), std::string::npos);
    EXPECT_EQ(shape.substr(shape.size() - 9), "800F:0+0 ");
}

TEST_F(GameTables, TablesBeginAsLaidOut)
{
    for (int game = 1; game <= 5; game++) {
        SCOPED_TRACE(game);
        const LineDefType* l = GetBuiltInLineDefTable(game);
        // The unary plus makes a plain value of the field, so the macro takes no reference into
        // the row.
        EXPECT_EQ(+l[0].number, 0xFFFF8000u);
        EXPECT_EQ(+l[1].number, 0u);
        const SectorType* s = GetBuiltInSectorTable(game);
        EXPECT_EQ(+s[0].number, 0xFFFF8000u);
        EXPECT_STREQ(s[1].description, "Normal");
    }
    const ThingType* h = GetBuiltInThingTable(4);
    // The Hexen thing table has two rows before its first header, which stands at index 2. Code
    // that walks it cannot count on a header in row 0.
    EXPECT_EQ(+h[0].number, 0x8888u);
    EXPECT_STREQ(h[0].sprite, "KWZ1A1");
    EXPECT_EQ(h[0].kind, 0x8888u);
    EXPECT_STREQ(h[0].description, "special");
    EXPECT_EQ(+h[1].number, 0x8889u);
    EXPECT_STREQ(h[1].sprite, "KWZ1A2A8");
    EXPECT_EQ(+h[2].number, 0xFFFF8002u);
}

TEST_F(GameTables, HeaderKindsFollowTheirExceptions)
{
    // A header's kind may repeat its own number, as with 0xFFFF8002, or be replaced, and that can
    // depend on the game: 0xFFFF8016 has kind 3 in games 3 and 4 but keeps its number in game 5.
    struct Case {
        int game;
        uint32_t header, kind;
    } cases[] = {
        {2, 0xFFFF8003, KIND_ENEMY}, {2, 0xFFFF8002, 0xFFFF8002}, {3, 0xFFFF8016, 3},
        {4, 0xFFFF8016, 3},          {4, 0xFFFF8015, 0xFFFF800D}, {5, 0xFFFF8016, 0xFFFF8016},
        {2, 0xFFFF800F, 0xFFFF8000}, {2, 0xFFFF0001, KIND_SPARE}, {2, 0xFFFF0101, KIND_SPARE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const ThingType* t = GetBuiltInThingTable(c.game);
        // Stops at the end row too, so that a missing header fails the check below instead of
        // running off the table.
        while (t->number != c.header && t->number != TYPE_TABLE_END)
            t++;
        ASSERT_EQ(t->number, c.header);
        EXPECT_EQ(t->kind, c.kind);
    }
}

TEST_F(GameTables, ThingLookupsGiveTextsColoursSizesAndKinds)
{
    const ThingType* t = GetThingType(1);
    EXPECT_STREQ(t->description, "Player 1 Start");
    EXPECT_STREQ(t->sprite, "PLAYA1");
    EXPECT_EQ(t->kind, KIND_PLAYER1);
    EXPECT_EQ(t->radius, 16);
    EXPECT_EQ(t->height, 56);
    EXPECT_EQ(t->shape, SHAPE_CHAR);
    EXPECT_STREQ(t->label, "Play1");
    EXPECT_STREQ(GetThingType(5)->label, "KBlue");
    EXPECT_EQ(GetThingType(5)->kind, KIND_BLUEKEY);
    EXPECT_EQ(GetThingType(3001)->kind, KIND_ENEMY);
    EXPECT_STREQ(GetThingTypeDescription(3001), "Imp");
    // An unknown type gets the texts of a shared fallback row, not null, so callers can print the
    // result unchecked.
    EXPECT_STREQ(GetThingTypeDescription(12345), "<?unknown?>");
    EXPECT_EQ(GetThingColor(12345), 15);
    EXPECT_GE(GetThingColor(2001), 1);
    EXPECT_LE(GetThingColor(2001), 29);
    // The category is the number of the header that the type stands under; an unknown type has
    // none and gives 0.
    EXPECT_EQ(GetThingCategoryId(2001), 0xFFFF8004u);
    EXPECT_EQ(GetThingCategoryId(12345), 0u);
    EXPECT_EQ(GetThingType(12345), &gUnknownThingType);
    EXPECT_STREQ(gUnknownThingType.sprite, "Unknown");
    EXPECT_EQ(gUnknownThingType.radius, 14);

    Thing thing{};
    thing.type = 3001;
    EXPECT_EQ(GetThingRadius(&thing), 20);
    thing.type = 12345;
    // Not the 14 of the fallback row: the radius of a thing of unknown type is 16.
    EXPECT_EQ(GetThingRadius(&thing), 16);
    thing.type = 14;
    EXPECT_TRUE(IsTeleportThing(&thing));
    thing.type = 4;
    EXPECT_TRUE(IsPlayerStartThing(&thing));
    EXPECT_FALSE(IsTeleportThing(&thing));
}

TEST_F(GameTables, HexenThingKindsAndAngles)
{
    UseGame(4, 4);
    Thing thing{};
    // The same number is the Imp in game 2, so the answer depends on the selected game.
    thing.type = 3001;
    EXPECT_TRUE(IsPolyObjThing(&thing));
    EXPECT_FALSE(IsPolyAnchorThing(&thing));
    thing.type = 3000;
    EXPECT_TRUE(IsPolyAnchorThing(&thing));
    // The angle of an anchor is read as a plain number, not as a direction.
    thing.angle = 7;
    EXPECT_STREQ(GetThingAngleText(&thing), "7");
    thing.type = 9001;
    EXPECT_TRUE(IsMapSpotThing(&thing));
    thing.angle = 90;
    EXPECT_STREQ(GetThingAngleText(&thing), "N");
    // Directions lie 45 degrees apart, counted from east: 90 is N and 315 = 7 * 45 is SE. 100
    // falls between two of them and is shown as a number with a question mark.
    thing.angle = 100;
    EXPECT_STREQ(GetThingAngleText(&thing), "100?");
    thing.angle = 315;
    EXPECT_STREQ(GetThingAngleText(&thing), "SE");
}

TEST_F(GameTables, BridgeRadiusStaysWithItsThing)
{
    // The lookup hands out the table's own row, so what is changed here is seen by the lookups
    // that follow.
    ThingType* row = GetThingType(2035);
    row->kind = KIND_BRIDGE;
    row->radius = 10;
    Thing a{}, b{};
    a.type = b.type = 2035;
    a.args[0] = 100;
    // A first argument of 0 means no radius of its own, and b falls back to the 10 of the row. It
    // is asked after a, so a 100 left behind in the row would show.
    b.args[0] = 0;
    EXPECT_EQ(GetThingTypeOfThing(&a), row);
    EXPECT_EQ(GetThingRadius(&a), 100);
    EXPECT_EQ(row->radius, 10);  // the shared row keeps the type's radius
    EXPECT_EQ(GetThingRadius(&b), 10);
    row->radius = 0;
    // Called for its effect: a bridge row without a radius is given 32.
    GetThingTypeOfThing(&b);
    EXPECT_EQ(row->radius, 32);
}

struct GeneralizedCase {
    uint32_t special;
    const char* description;
    uint32_t lineProperty;
    uint16_t tagKind;
};

TEST_F(GameTables, BoomGeneralizedLineDefsAreDecoded)
{
    // The flag is what turns these numbers into types; with it off, as at the end of the test,
    // they are unknown.
    gProject.zdoomBoomTypes = 1;
    // The start of a range, such as 0x3800 for locked doors, has all fields at 0, and what is
    // added sets them. 0x3840 adds 0x40, which is key 1 in bits 6 to 8, so the text says Rk and
    // the property is KIND_REDKEY; 0x3900 has key 4, Rs, with no property.
    const GeneralizedCase cases[] = {
        {0x6000, "W1  Floor Slow no dn HnF noc ", 0, TAG_SECTOR},
        {0x7FFF, "DR  Floor Turb mon up 32 typ crush", 0, TAG_OPTION},
        {0x3C00, "W1  Door Slow o-c Nomonst 1", 0, TAG_SECTOR},
        {0x3840, "W1  Locked Slow o-c Rk 6k", KIND_REDKEY, TAG_SECTOR},
        {0x3800, "W1  Locked Slow o-c Any 6k", KIND_ANYKEY, TAG_SECTOR},
        {0x3880, "W1  Locked Slow o-c Bk 6k", KIND_BLUEKEY, TAG_SECTOR},
        {0x3900, "W1  Locked Slow o-c Rs 6k", 0, TAG_SECTOR},
        // Bit 9 makes skull and card alike: three keys.
        {0x3A40, "W1  Locked Slow o-c Rk 3k", KIND_REDKEY, TAG_SECTOR},
        {0x3B00, "W1  Locked Slow o-c Rs 3k", 0, TAG_SECTOR},
        {0x3000, "W1  Stair Slow Nomonst 4 dn ", 0, TAG_SECTOR},
        {0x3400, "W1  Lift Slow Nomonst 1 LnF", 0, TAG_SECTOR},
        {0x2F80, "W1  Crusher Slow Nomonst ", 0, TAG_SECTOR},
        {0x4000, "W1  Ceiling Slow no dn HnC noc ", 0, TAG_SECTOR},
    };
    for (const GeneralizedCase& c : cases) {
        SCOPED_TRACE(c.special);
        const LineDefType* row = GetLineDefType(c.special, 0);
        // One shared row is filled in for every decoded number, so its texts must be used before
        // the next such lookup overwrites them.
        EXPECT_EQ(row, &gGeneralizedLineDefType);
        EXPECT_STREQ(row->description, c.description);
        EXPECT_EQ(+row->number, c.special);
        EXPECT_EQ(+row->lineProperty, c.lineProperty);
        EXPECT_EQ(+row->tagKind, c.tagKind);
    }
    // The short text is the description cut to 16 characters.
    EXPECT_STREQ(GetLineDefTypeShortTextById(0x6000, 0), "W1  Floor Slow n");
    gProject.zdoomBoomTypes = 0;
    EXPECT_EQ(GetLineDefType(0x6000, 0), &gUnknownLineDefType);
    EXPECT_EQ(GetLineDefType(0x3C00, 0), &gUnknownLineDefType);
}

TEST_F(GameTables, ManualDoorsTakeTheOptionTagKind)
{
    LineDefType* row = GetLineDefType(26, 0);
    EXPECT_STREQ(row->description, "DR OpenBlue Wait/Close");
    EXPECT_EQ(+row->lineProperty, KIND_BLUEKEY);
    EXPECT_EQ(+row->tagKind, 0);
    gProject.zdoomBoomTypes = 1;
    // No table is selected again in between: the tag kind follows the flag as it stands at the
    // time of the lookup.
    EXPECT_EQ(+GetLineDefType(26, 0)->tagKind, TAG_OPTION);
    EXPECT_EQ(+GetLineDefType(97, 0)->lineProperty, KIND_TELEPORT);
}

TEST_F(GameTables, HexenLockedDoorRowsFollowTheLock)
{
    UseGame(4, 4);
    // Special 13 has a row for each lock, and the second argument picks it. Lock 0 still finds the
    // Steel Key row, while 99 matches none and gives the unknown row.
    EXPECT_STREQ(GetLineDefType(13, 5)->description, "Open EmeraldKey +Tag-Speed-Delay-Key");
    EXPECT_STREQ(GetLineDefType(13, 0)->description, "Open Steel Key +Tag-Speed-Delay-Key");
    EXPECT_EQ(GetLineDefType(13, 99), &gUnknownLineDefType);
    LineDef line{};
    line.special = 13;
    // For a whole line the lock is taken from this argument: 11 is the Castle Key.
    line.args[2] = 11;
    EXPECT_STREQ(GetLineDefTypeDescription(&line), "Open Castle Key +Tag-Speed-Delay-Key");
    EXPECT_TRUE(IsHexenDoorSpecial(13));
    EXPECT_TRUE(IsPolyObjLineType(2));
    EXPECT_TRUE(IsTidLineType(130));
    EXPECT_FALSE(IsTidLineType(80));
    EXPECT_EQ(+GetLineDefType(80, 0)->lineProperty, KIND_SCRIPT);
    UseGame(2, 2);
    EXPECT_FALSE(IsHexenDoorSpecial(13));
}

TEST_F(GameTables, SectorLookups)
{
    gProject.zdoomBoomTypes = 1;
    // 33 is 32 + 1 and has a text only while the Boom types are on; 32 + 5 is unknown even then.
    EXPECT_STREQ(GetSectorTypeDescription(33), "Random Light");
    EXPECT_STREQ(GetSectorTypeDescription(4), "-10/20% Health, Light Strobe every 0.5 second");
    EXPECT_STREQ(GetSectorTypeShortText(33), "Random Light");
    EXPECT_EQ(GetSectorType(32 + 5), &gUnknownSectorType);
    gProject.zdoomBoomTypes = 0;
    EXPECT_EQ(GetSectorType(33), &gUnknownSectorType);
    // The short text of the unknown row is padded with blanks to 16 characters.
    EXPECT_STREQ(GetSectorTypeShortText(33), "Unknown         ");
    Sector sector{};
    // 0x20 | 9 is binary 101001. Flags are counted from 1, so 0x20 is flag 6. The 9 sets the
    // lowest bit as well, yet flag 1 is not reported, as that bit belongs to the type.
    sector.special = 0x20 | 9;
    gProject.zdoomBoomTypes = 1;
    EXPECT_EQ(TestSectorFlag(&sector, 6), 1);
    EXPECT_EQ(TestSectorFlag(&sector, 1), 0);
    gProject.zdoomBoomTypes = 0;
    EXPECT_EQ(TestSectorFlag(&sector, 6), 0);
    gProject.zdoomHexenFormat = 1;
    UseGame(2, 4);
    EXPECT_STREQ(GetSectorTypeDescription(0x0100 | 201), "Scroll North Slow");
}

TEST_F(GameTables, LineDefFlagLetters)
{
    // 0x205 is 0x200 + 4 + 1, and the letters run from the highest bit to the lowest: R, 2, I.
    EXPECT_STREQ(GetLineDefFlagsText(0x205), "R-2-I-");
    EXPECT_STREQ(GetLineDefFlagsText(0), "");
    EXPECT_STREQ(GetLineDefFlagsText(0x3FF), "R-AVBSLU2MI-");  // the mask-0 row closes with a dash
    UseGame(4, 4);
    EXPECT_STREQ(GetLineDefFlagsText(0x400), "player uses line");
    // In Hexen, bits 10 to 12 hold one number instead of three flags. 0x400 is 1, the player's
    // use; 0x1C00 is 7, which has no text.
    EXPECT_STREQ(GetLineDefFlagsText(0x1C00), "");
}

TEST_F(GameTables, CategoryTablesFollowTheFormat)
{
    EXPECT_STREQ(GetThingCategories()[0].menuText, "&1   Player Start/Teleport");
    EXPECT_STREQ(GetLineDefCategories()[0].menuText, "&1   Normal (no menu)");
    UseGame(4, 4);
    EXPECT_STREQ(GetThingCategories()[0].menuText, "&1   Player Start/Special");
    EXPECT_EQ(+GetLineDefCategories()[1].id, 0xFFFF800Eu);
    gProject.zdoomHexenFormat = 1;
    UseGame(2, 4);
    const TypeCategory* cats = GetThingCategories();
    EXPECT_STREQ(cats[0].menuText, "&1   Player Start/Teleport");
    EXPECT_EQ(+cats[0].commandId, 803u);
    bool args = false;
    // The list ends at the entry with id 0. The category is searched for by its text, so its place
    // in the menu may change.
    for (int i = 0; cats[i].id; i++)
        args |= std::strcmp(cats[i].menuText, "&y   Thing Args") == 0;
    EXPECT_TRUE(args);
    EXPECT_EQ(GetThingType(3001)->kind, KIND_ENEMY);               // the game's own things
    EXPECT_STREQ(GetLineDefType(80, 0)->shortText, "Script Run");  // the Hexen linedefs
}

TEST_F(GameTables, ObjectTypeNames)
{
    EXPECT_STREQ(GetObjectTypeName(1), "Thing");
    EXPECT_STREQ(GetObjectTypeName(8), "Sector");
    EXPECT_STREQ(GetObjectTypeName(10), "Blockmap");
    // A number past the last name gives the fallback text.
    EXPECT_STREQ(GetObjectTypeName(11), "<?unknown?>");
}

}  // namespace
