// The info bar on real data (freedoom2 MAP01) and on small drawn levels:
// the texts of the boxes, the "missing" rules, tag rows, argument names,
// the clickable boxes with and without a left tool bar, the flag cells of
// every layout, and the keys over the pictures.
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/memory.h"
#include "core/wad.h"
#include "testsupport/mapfixture.h"
#include "mapview/infobar.h"
#include "mapview/infokeys.h"
#include "platform/headless.h"

namespace {

// Fixture for the info bar tests. Paint sets the mode and the current object and refreshes the
// panel; the tests then read what it left in globals: gLastInfoObject for the object shown per
// mode, gInfoShownNames for the pictures' names, gInfoHot for the clickable boxes. SetUp fixes the
// text origin, the map format and the options, and tests that change these rely on it for a known
// start.
class InfoBar : public MapViewTest {
protected:
    void SetUp() override
    {
        MapViewTest::SetUp();
        // With the left edge at 0, the expected box positions are plain offsets;
        // ClickableBoxesMoveWithALeftToolBar shifts it.
        gMapTextOrigin = RECT{0, 0, 800, 600};
        gEditorSettings.infoBottom = 1;
        gMapFormat = 2;
        gProject.zdoomBoomTypes = 0;
        gProject.zdoomHexenFormat = 0;
    }
    void TearDown() override
    {
        FreeIndexList(&gSelection);
        FreeWorkList(&gWorkList);
        MapViewTest::TearDown();
    }
    void Paint(int mode, int32_t object)
    {
        // Both globals are set before the refresh, as the panel depends on the mode as well as on
        // the object number passed to it.
        gEditMode = (uint16_t)mode;
        gCurrentObject = object;
        RefreshInfoPanel(window, object);
    }
};

void Name8Into(char* field, const char* name)
{
    // Names fill up to 8 bytes, padded with zeros. One of 8 letters, such as STARTAN3, takes the
    // whole field and has no ending zero, so the field must not be read as a C string.
    memset(field, 0, 8);
    memcpy(field, name, strnlen(name, 8));
}

void SetSideTextures(SideDef& s, const char* upper, const char* middle, const char* lower)
{
    Name8Into(s.upper, upper);
    Name8Into(s.middle, middle);
    Name8Into(s.lower, lower);
}

TEST_F(InfoBar, Map01TextsOfLinesVertexesAndSectors)
{
    LoadFreedoom2("MAP01");
    int32_t length = 0;
    double angle = 0;
    LineDefLengthAngle(492, &length, &angle);
    // A reference to a packed field may be misaligned, and the EXPECT macros take their arguments
    // by reference.
    uint32_t special = gLevel.lineDefs[492].special;  // a packed field: read by value
    EXPECT_EQ(97u, special);
    EXPECT_EQ(64, length);
    EXPECT_NEAR(90.0, angle, 1e-6);
    std::string tag = LineDefTagRowText(492);
    // A find result of 0 means that the row starts with this text; what follows sector number 167
    // is left open.
    EXPECT_EQ(0u, tag.find("Tag :  3 (167 ")) << tag;
    for (int32_t L : {50, 118, 119, 122, 123}) {
        // The arguments are line, side (1 or 2) and texture: 0 upper, 1 middle, 2 lower. These
        // lines have no back side, so a middle texture is required.
        EXPECT_EQ(1, InfoTextureMissing(L, 1, 1)) << L;
        EXPECT_EQ(LINE_SIDE_NONE, gLevel.lineDefs[L].backSide) << L;
    }
    EXPECT_EQ(0, InfoTextureMissing(492, 1, 1));
    EXPECT_EQ("Coordinates -224,-256", VertexCoordinatesText(0));

    Paint(OBJ_SECTORS, 0);
    const Sector& s = gLevel.sectors[0];
    EXPECT_EQ(128, s.ceilingHeight - s.floorHeight);
    EXPECT_EQ(144, s.light);
    // Slot 6 holds the ceiling's name and slot 7 the floor's.
    EXPECT_STREQ("FLOOR5_2", gInfoShownNames[6]);
    EXPECT_STREQ("AQF001", gInfoShownNames[7]);
    // The slots of this array run things, lines, vertexes, sectors, so index 3 is the sector
    // panel.
    EXPECT_EQ(0, gLastInfoObject[3]);

    Paint(OBJ_LINEDEFS, 492);
    EXPECT_EQ(492, gLastInfoObject[1]);
    EXPECT_STRNE("", gInfoShownNames[1]);
    Snapshot("infobar_map01_line492");
}

TEST_F(InfoBar, BadObjectsShowTheNoneTextsAndNothingIsLookedUp)
{
    LoadMiniLevel(TwoMiniRooms());
    LoadPalette();
    gLevel.sideDefs[0].sector = 999;     // a side without a sector
    gLevel.lineDefs[2].startVertex = 4;  // a zero-length line
    gLevel.lineDefs[2].endVertex = 4;
    for (int mode : {1, 2, 4, 8}) {
        Paint(mode, 12345);
        // A number past the end is recorded as -1, as if no object were shown, instead of being
        // kept for later lookups.
        EXPECT_EQ(-1, gLastInfoObject[ModeSlot(mode)]) << mode;
        Paint(mode, -1);
    }
    // These two paints have no check of their own: they have to get through the damaged side and
    // the zero-length line without a crash.
    Paint(OBJ_LINEDEFS, 0);
    Paint(OBJ_LINEDEFS, 2);
    // The 9s make sure that the zeros expected below were written by the call and not left from
    // the start.
    int32_t length = 9;
    double angle = 9;
    LineDefLengthAngle(2, &length, &angle);
    EXPECT_EQ(0, length);
    EXPECT_EQ(0.0, angle);
    EXPECT_EQ(0, InfoTextureMissing(0, 1, 1));
    // The expression is -1 just when the number is 0: an unknown type yields an entry with number
    // 0, which callers can read without a null check.
    EXPECT_EQ(-1, GetThingType(0xFFFF)->number == 0 ? -1 : 0);
    gLevel.things[0].type = 0xFFFF;  // an unknown type
    Paint(OBJ_THINGS, 0);
    EXPECT_EQ(0, gLastInfoObject[0]);
}

TEST_F(InfoBar, MissingRulesOfTwoSidedLines)
{
    LoadMiniLevel(TwoMiniRooms());
    LoadPalette();
    SideDef& front = gLevel.sideDefs[gLevel.lineDefs[1].frontSide];
    SideDef& back = gLevel.sideDefs[gLevel.lineDefs[1].backSide];
    SetSideTextures(front, "-", "-", "-");
    SetSideTextures(back, "-", "-", "-");
    // Sector 0: 0..128; sector 1: 16..96. Front is sector 0.
    EXPECT_EQ(1, InfoTextureMissing(1, 1, 0));  // front ceiling higher
    EXPECT_EQ(1, InfoTextureMissing(1, 1, 2));  // back floor higher
    EXPECT_EQ(0, InfoTextureMissing(1, 1, 1));
    // Seen from side 2 the gaps vanish: the ceiling across is 128, above its own 96, and the floor
    // across is 0, below its own 16, so no wall piece needs a texture.
    EXPECT_EQ(0, InfoTextureMissing(1, 2, 0));
    EXPECT_EQ(0, InfoTextureMissing(1, 2, 1));
    EXPECT_EQ(0, InfoTextureMissing(1, 2, 2));
    // With sky on both ceilings the step between them is not drawn as a wall, so the upper texture
    // is no longer missing although the heights still differ.
    memcpy(gLevel.sectors[0].ceilingFlat, "F_SKY1\0\0", 8);
    memcpy(gLevel.sectors[1].ceilingFlat, "F_SKY1\0\0", 8);
    EXPECT_EQ(0, InfoTextureMissing(1, 1, 0));
    SetSideTextures(front, "STARTAN3", "-", "-");
    EXPECT_EQ(0, InfoTextureMissing(1, 1, 0));
}

TEST_F(InfoBar, TagRowsAndSectorTagLines)
{
    LoadMiniLevel(TwoMiniRooms());
    LoadPalette();
    struct Case {
        int format;
        uint32_t special;
        uint16_t tag;
        uint16_t sectorTag;
        int zdoomHexen;
        const char* row;
    } cases[] = {
        {2, 0, 0, 5, 0, "Tag 0 n/a"},         {2, 1, 5, 5, 0, "Tag :  5 (  0 "},  // a sector type's short text follows
        {2, 1, 6, 5, 0, "Tag : 6 (missing)"}, {4, 80, 5, 5, 1, "tagmiss"},  // ACS_Execute: a script number, no sector
        {4, 11, 5, 7, 1, "tagmiss"},          {4, 11, 5, 5, 1, "s  0"},
    };
    for (const Case& c : cases) {
        gMapFormat = c.format;
        gProject.zdoomHexenFormat = (uint8_t)c.zdoomHexen;
        // The game tables have to follow the format, since the meaning of a special, and so
        // whether its number names a sector, comes from them.
        SelectGameTables(c.format == 4 ? 4 : 2, c.format == 4);
        gLevel.lineDefs[0].special = c.special;
        gLevel.lineDefs[0].tag = c.tag;
        gLevel.sectors[0].tag = c.sectorTag;
        std::string row = LineDefTagRowText(0);
        // Special 80 expects an empty row, so the text in that case's row field is not compared.
        if (c.special == 80)
            EXPECT_EQ("", row) << c.special;
        else
            EXPECT_EQ(0u, row.find(c.row)) << row << " / " << c.row;
    }
    gMapFormat = 2;
    SelectGameTables(2, 0);
    gLevel.lineDefs[0].tag = 0;
    struct SectorCase {
        int format;
        uint16_t tag;
        const char* line;
    } lines[] = {
        {2, 666, "LineDef Tag 666 (lower@end)"},
        {2, 667, "LineDef Tag 667 (MAP07)"},
        {3, 667, "LineDef Tag 667 (missing)"},
        {2, 99, "LineDef Tag 99 (stairs?)"},
        {2, 0, "No LineDef Tag"},
        {4, 5, "LineDef Tag 5 (script?)"},
        {4, 0, "No LineDef Tag"},
    };
    // No line carries these tags, so the text depends on the number and the format alone: 667 has
    // a meaning of its own in format 2 but is missing in format 3, and format 4 suggests a script.
    for (const SectorCase& c : lines) {
        gMapFormat = c.format;
        gLevel.sectors[1].tag = c.tag;
        EXPECT_EQ(c.line, SectorTagLineText(1)) << c.tag;
    }
    gMapFormat = 2;
    gLevel.sectors[1].tag = 8;
    // Now one line matches, so the text names it, number 2, and the count comes back as 1.
    gLevel.lineDefs[2].tag = 8;
    int found = 0;
    EXPECT_EQ(0u, SectorTagLineText(1, &found).find("LineDef Tag 8 (2) "));
    EXPECT_EQ(1, found);
}

TEST_F(InfoBar, ArgumentNamesFromTypeDescriptions)
{
    SelectGameTables(4, 1);
    LineDefType* t = GetLineDefType(80, 0);
    uint32_t number = t->number;  // a packed field: read by value
    ASSERT_NE(0u, number);
    char saved[75];
    // The pointer leads into the type table itself, and the cases write over its text; the saved
    // copy is put back at the end, or later lookups would see the last case.
    memcpy(saved, t->description, sizeof saved);
    // Names start after the plus sign and are split at each hyphen. A sixth and later name is
    // dropped, a text without a plus gives none, and a name of 40 characters is cut to 33.
    struct Case {
        const char* description;
        const char* names[5];
    } cases[] = {
        {"Door+Tag-Speed-Delay-Lock", {"Tag", "Speed", "Delay", "Lock", ""}},
        {"x+A-B-C-D-E-F-G", {"A", "B", "C", "D", "E"}},
        {"No names", {"", "", "", "", ""}},
        {"+ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        snprintf(t->description, sizeof t->description, "%s", c.description);
        ParseLineArgNames(80, 0);
        for (int i = 0; i < 5; i++)
            EXPECT_STREQ(c.names[i], gArgNames[i]) << c.description << " " << i;
    }
    memcpy(t->description, saved, sizeof saved);
    EXPECT_EQ(-1, ParseThingArgNames(0xFFFE));
}

TEST_F(InfoBar, ClickableBoxesMoveWithALeftToolBar)
{
    LoadMiniLevel(TwoMiniRooms());
    LoadPalette();
    // L stands for the width of a tool bar at the left: first none, then 40 pixels.
    for (int L : {0, 40}) {
        gMapTextOrigin.left = L;
        Paint(OBJ_THINGS, 0);
        EXPECT_EQ(L + 263, gInfoHot.thingPicture.left);
        // In the thing and vertex modes the panel starts at 0 even beside a tool bar, while the
        // boxes inside move with it; in the line mode the panel's left edge moves too.
        EXPECT_EQ(0, gInfoHot.panel.left);
        EXPECT_EQ(L + 130, gInfoFlagCells.things.left);
        Paint(OBJ_VERTEXES, 0);
        EXPECT_EQ(0, gInfoHot.panel.left);
        EXPECT_EQ(L, gInfoHot.vertexBox.left);
        Paint(OBJ_LINEDEFS, 0);
        EXPECT_EQ(L, gInfoHot.panel.left);
        EXPECT_EQ(L + 21, gInfoFlagCells.lineDefs.left);
        EXPECT_EQ(L + 433 + 18, gInfoHot.side2Number.left);  // side 2 absent: the add button
        Paint(OBJ_SECTORS, 0);
        EXPECT_EQ(L + 266, gInfoHot.ceilingFlat.left);
        EXPECT_EQ(L + 28, gInfoHot.sectorFields.left);
    }
    // With the option off: things mode still records the picture and the panel.
    gMapTextOrigin.left = 0;
    gEditorSettings.infoBottom = 0;
    // Emptied so that the positions checked next must come from this paint and not from the loop
    // above.
    gInfoHot = InfoHot{};
    Paint(OBJ_THINGS, 0);
    EXPECT_EQ(263, gInfoHot.thingPicture.left);
    EXPECT_EQ(0, gLastInfoObject[0]);
    // A marker value: with the option off, painting vertex 1 must leave it alone, whereas the
    // thing paint above did record its object.
    gLastInfoObject[2] = 7;
    Paint(OBJ_VERTEXES, 1);
    EXPECT_EQ(7, gLastInfoObject[2]);
}

TEST_F(InfoBar, FlagCellLayoutsPerFormatAndOption)
{
    // The cases show what each option adds: in format 2 the Boom types raise things from 5 cells
    // to 7 and sectors from none to 7, and in format 4 the ZDoom option raises lines from 10 to
    // 12. Format 3 keeps 9 line cells even with the Boom types.
    struct Case {
        int format;
        int boom, zdoomHexen;
        int family;
        int cells, step;
    } cases[] = {
        {2, 0, 0, OBJ_THINGS, 5, 0},    {2, 1, 0, OBJ_THINGS, 7, 62},    {4, 0, 0, OBJ_THINGS, 11, 48},
        {4, 0, 1, OBJ_THINGS, 12, 48},  {2, 0, 0, OBJ_LINEDEFS, 9, 84},  {2, 1, 0, OBJ_LINEDEFS, 10, 84},
        {3, 1, 0, OBJ_LINEDEFS, 9, 84}, {4, 0, 0, OBJ_LINEDEFS, 10, 50}, {4, 0, 1, OBJ_LINEDEFS, 12, 50},
        {2, 0, 0, OBJ_SECTORS, 0, 0},   {2, 1, 0, OBJ_SECTORS, 7, 50},   {4, 0, 1, OBJ_SECTORS, 7, 50},
        {4, 0, 0, OBJ_SECTORS, 0, 0},
    };
    for (const Case& c : cases) {
        gMapFormat = c.format;
        gProject.zdoomBoomTypes = (uint8_t)c.boom;
        gProject.zdoomHexenFormat = (uint8_t)c.zdoomHexen;
        // Starts at -1 because 0 is a valid answer, which the function must write even for a
        // layout without cells.
        int step = -1;
        EXPECT_EQ(c.cells, (int)InfoFlagCellLayout(c.family, &step).size()) << c.format << c.family;
        EXPECT_EQ(c.step, step) << c.format << " " << c.family;
    }
}

TEST_F(InfoBar, KeysOverThePicturesCopyNames)
{
    LoadMiniLevel(TwoMiniRooms());
    LoadPalette();
    SideDef& back1 = gLevel.sideDefs[gLevel.lineDefs[1].backSide];
    SetSideTextures(back1, "UPPER", "MID", "LOW");
    PushIndex(&gSelection, 0);  // one-sided: skipped
    PushIndex(&gSelection, 1);
    Paint(OBJ_LINEDEFS, 1);
    // The boxes are known once Paint has run, so the pointer is placed after it. An offset of 95
    // pixels falls in the second of the side's three pictures.
    gMouseX = gInfoHot.side2Textures.left + 65 + 30;  // side 2 normal
    gMouseY = gInfoHot.side2Textures.top + 20;
    EXPECT_EQ(1, RouteKeyToTextureBox(window, 'U'));
    // The key names the source and the pointer the target: U copies the upper texture into the
    // picture pointed at, so the middle one becomes UPPER.
    EXPECT_EQ(0, strncmp(back1.middle, "UPPER", 8));
    gMouseY = 10;
    // Away from the pictures the function returns 0 to say that it did not use the key.
    EXPECT_EQ(0, RouteKeyToTextureBox(window, 'U'));
    FreeIndexList(&gSelection);

    memcpy(gLevel.sectors[0].floorFlat, "FLOORA\0\0", 8);
    memcpy(gLevel.sectors[1].ceilingFlat, "CEILB\0\0\0", 8);
    PushIndex(&gSelection, 1);
    // Pushing puts an entry at the head of the list, so sector 0, pushed last, is the one whose
    // flat is taken.
    PushIndex(&gSelection, 0);  // the first listed
    Paint(OBJ_SECTORS, 0);
    gMouseX = gInfoHot.ceilingFlat.left + 10;
    gMouseY = gInfoHot.ceilingFlat.top + 10;
    // F takes the floor flat of the first listed sector, FLOORA, and writes it to the ceiling of
    // each selected sector, as the pointer is over the ceiling picture.
    EXPECT_EQ(1, CopyFlatInSectorPanel(window, 'F'));
    EXPECT_EQ(0, strncmp(gLevel.sectors[0].ceilingFlat, "FLOORA", 8));
    EXPECT_EQ(0, strncmp(gLevel.sectors[1].ceilingFlat, "FLOORA", 8));
}

TEST_F(InfoBar, PicturesAreDrawnOnlyWhenTheirNamesChange)
{
    LoadMiniLevel(TwoMiniRooms());
    LoadPalette();
    LoadPalette();
    memcpy(gLevel.sectors[0].ceilingFlat, "CEIL1\0\0\0", 8);
    Paint(OBJ_SECTORS, 0);
    EXPECT_STREQ("CEIL1", gInfoShownNames[6]);
    // A mark in the ceiling picture survives a repaint of the same sector.
    const InfoHotBox& c = gInfoHot.ceilingFlat;
    int x = c.left + 4, y = c.top + 4;
    HDC dc = GetDC(window);
    // FillRect leaves out the right and bottom edges, so this marks 3 by 3 pixels around the
    // probed point.
    RECT mark{x - 1, y - 1, x + 2, y + 2};
    FillRect(dc, &mark, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ReleaseDC(window, dc);
    uint32_t marked = Pixel(x, y);
    // The name is unchanged, so the picture is not drawn again and the white mark stays.
    Paint(OBJ_SECTORS, 0);
    EXPECT_EQ(marked, Pixel(x, y));
    // A new name forces a fresh drawing, which covers the mark.
    memcpy(gLevel.sectors[0].ceilingFlat, "CEIL2\0\0\0", 8);
    Paint(OBJ_SECTORS, 0);
    EXPECT_NE(marked, Pixel(x, y));
    ForgetInfoPictures();
    EXPECT_STREQ("", gInfoShownNames[6]);
}

}  // namespace
