// Clicks on the info bar's flag cells on small drawn levels: a linedef flag
// set and cleared on every selected line, Hexen's repeat keeping the
// activation bits, Boom's damage choices, a Doom thing flag, and a click in
// the vertex box changing nothing.
#include <cstring>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/memory.h"
#include "core/wad.h"
#include "mapview/editmode.h"
#include "mapview/infobar.h"
#include "mapview/viewstate.h"
#include "shell/infoclick.h"
#include "shell/winmain.h"
#include "testsupport/mapfixture.h"

namespace {

class InfoClicks : public MapViewTest {
protected:
    void SetUp() override
    {
        // The shell's state too: the tests before may have run the program.
        ResetProgramState();
        MapViewTest::SetUp();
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
        gEditMode = (uint16_t)mode;
        gCurrentObject = object;
        RefreshInfoPanel(window, object);
    }
    // A click in the middle of the k-th cell of a family's column.
    void ClickCell(int family, int column, int k)
    {
        int step = 0;
        InfoFlagCellLayout(family, &step);
        const RECT& first = family == OBJ_THINGS     ? gInfoFlagCells.things
                            : family == OBJ_LINEDEFS ? gInfoFlagCells.lineDefs
                                                     : gInfoFlagCells.sectors;
        RECT r = InfoFlagCellRect(first, column, k, step);
        HandleInfoPanelClick(window, (r.left + r.right) / 2, (r.top + r.bottom) / 2, 0);
    }
};

TEST_F(InfoClicks, LineDefFlagCellSetsTheFlagOnEverySelectedLine)
{
    LoadMiniLevel(TwoMiniRooms());
    LoadPalette();
    gLevel.lineDefs[0].flags = 0x01;
    gLevel.lineDefs[1].flags = 0x24;  // already secret
    gLevel.lineDefs[2].flags = 0x01;
    for (uint32_t L : {2u, 1u, 0u})
        PushIndex(&gSelection, L);  // line 0 first: secret clear
    Paint(OBJ_LINEDEFS, 0);
    uint16_t changes = gLevel.changes;
    ClickCell(OBJ_LINEDEFS, 0, 4);  // "secret"
    for (int L = 0; L < 3; L++)
        EXPECT_EQ(0x20, gLevel.lineDefs[L].flags & 0x20) << L;
    EXPECT_EQ(0x04, gLevel.lineDefs[1].flags & 0x04);
    EXPECT_NE(changes, gLevel.changes);
    ClickCell(OBJ_LINEDEFS, 0, 4);
    for (int L = 0; L < 3; L++)
        EXPECT_EQ(0, gLevel.lineDefs[L].flags & 0x20) << L;
    EXPECT_EQ(0x01, gLevel.lineDefs[0].flags);
}

TEST_F(InfoClicks, HexenRepeatKeepsTheActivationBits)
{
    LoadMiniLevel(TwoMiniRooms());
    LoadPalette();
    gMapFormat = 4;
    SelectGameTables(4, 1);
    gLevel.lineDefs[0].flags = 0x0401;  // player use, impassable
    Paint(OBJ_LINEDEFS, 0);
    ClickCell(OBJ_LINEDEFS, 1, 4);  // "Repeat"
    EXPECT_EQ(0x0601, gLevel.lineDefs[0].flags);
    ClickCell(OBJ_LINEDEFS, 1, 4);
    EXPECT_EQ(0x0401, gLevel.lineDefs[0].flags);
    gProject.zdoomHexenFormat = 1;  // ZDoom-Hexen: "BlockAll" ends the second column
    Paint(OBJ_LINEDEFS, 0);
    ClickCell(OBJ_LINEDEFS, 1, 5);
    EXPECT_EQ(0x8401, gLevel.lineDefs[0].flags);
    Paint(OBJ_THINGS, 0);  // "Friend"
    ClickCell(OBJ_THINGS, 1, 1);
    EXPECT_EQ(7 | 8192, gLevel.things[0].flags);
}

TEST_F(InfoClicks, BoomSectorDamageIsOneChoiceAndOtherTypesAreRefused)
{
    LoadMiniLevel(TwoMiniRooms());
    LoadPalette();
    gProject.zdoomBoomTypes = 1;
    gLevel.sectors[0].special = 0x40;  // Dmg10
    Paint(OBJ_SECTORS, 0);
    ClickCell(OBJ_SECTORS, 0, 3);  // Dmg20
    EXPECT_EQ(0x60, gLevel.sectors[0].special);
    ClickCell(OBJ_SECTORS, 0, 0);  // NoDmg
    EXPECT_EQ(0, gLevel.sectors[0].special);
    ClickCell(OBJ_SECTORS, 1, 1);  // Icy
    EXPECT_EQ(0x100, gLevel.sectors[0].special);
    gLevel.sectors[0].special = 9;
    ClickCell(OBJ_SECTORS, 1, 0);  // the warning window tells "This is not a BOOM Sector type"
    EXPECT_EQ(9, gLevel.sectors[0].special);
}

TEST_F(InfoClicks, DoomThingFlagAndClicksInTheVertexBox)
{
    LoadMiniLevel(TwoMiniRooms());
    LoadPalette();
    Paint(OBJ_THINGS, 0);
    ClickCell(OBJ_THINGS, 0, 3);  // "Deaf"
    EXPECT_EQ(7 | 8, gLevel.things[0].flags);
    Paint(OBJ_VERTEXES, 0);
    uint16_t changes = gLevel.changes;
    HandleInfoPanelClick(window, 50, 580, 0);
    EXPECT_EQ(changes, gLevel.changes);
}

}  // namespace
