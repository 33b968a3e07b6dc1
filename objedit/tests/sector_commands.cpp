// sector_commands.cpp - the sector keys on MAP01 selections: height steps,
// new heights, light steps, percent light and the default textures.
#include "objedit_fixture.h"

#include "common/controltexture.h"
#include "mapview/viewstate.h"
#include "core/lumps.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/names.h"
#include "objedit/sectorcmds.h"
#include "platform/dialog.h"
#include "platform/headless.h"

// Sends the command numbers of the sector keys to SectorCommand and checks which fields of the
// level change. Each test opens MAP01 with a selection, sets known heights or light where it needs
// them, queues the dialog answers and then sends the command. Results are compared with a copy of
// the level taken beforehand. Where a command is refused or cancelled, the level must stay the
// same, and in several cases gUndoTop must too, which shows that no undo step was left behind.
class SectorCommandTest : public ObjEditTest { };

// Writes straight into gLevel without an undo step, so values meant as a starting point must be
// set before the level is copied.
static void SetSector(uint32_t i, int16_t floor, int16_t ceiling, int16_t light)
{
    gLevel.sectors[i].floorHeight = floor;
    gLevel.sectors[i].ceilingHeight = ceiling;
    gLevel.sectors[i].light = light;
}

TEST_F(SectorCommandTest, HeightKeysStepEverySelectedSectorAndStopAt16Bits)
{
    OpenMap01(OBJ_SECTORS, {4, 7, 9});
    SetSector(4, 0, 128, 160);
    // Within one step of both limits: -32760 - 8 is exactly -32768, while 32765 + 8 = 32773 has to
    // be held at 32767.
    SetSector(7, -32760, 32765, 160);
    SetSector(9, 16, 200, 160);
    LevelCopy before = CopyLevel();
    std::string bytes = LevelBytes();
    SectorCommand(nullptr, 482);  // Shift+PgUp: ceilings up one step
    SectorCommand(nullptr, 485);  // Shift+End: floors down one step
    // LevelDiff lists the floor before the ceiling within a sector, although the ceilings were
    // moved first.
    EXPECT_EQ(
        (std::vector<std::string>{"sector 4 floor 0>-8", "sector 4 ceiling 128>136", "sector 7 floor -32760>-32768",
                                  "sector 7 ceiling 32765>32767", "sector 9 floor 16>8", "sector 9 ceiling 200>208"}),
        LevelDiff(before));
    SectorCommand(nullptr, 485);  // the floor at -32768 stays there
    EXPECT_EQ(-32768, gLevel.sectors[7].floorHeight);
    // Sector 4 has room for both steps down: 0, -8, -16.
    EXPECT_EQ(0, gLevel.sectors[4].floorHeight + 16);
    // Three keys, three undo steps back to the level as it was.
    ASSERT_EQ(1, Undo());
    ASSERT_EQ(1, Undo());
    ASSERT_EQ(1, Undo());
    EXPECT_EQ(bytes, LevelBytes());
    // Redo repeats the oldest of the three steps first, which raises the ceiling from 128 to 136.
    ASSERT_EQ(1, Redo());
    EXPECT_EQ(136, gLevel.sectors[4].ceilingHeight);
}

TEST_F(SectorCommandTest, NewHeightsAskAndWarnWhenTheFloorRisesAboveTheCeiling)
{
    OpenMap01(OBJ_SECTORS, {4, 7});
    LevelCopy before = CopyLevel();
    // The inner lambda runs later and copies only the pointers, so pass string literals or other
    // text that lives as long.
    auto answer = [](const char* ceiling, const char* floor) {
        HeadlessAnswerWith("Ceiling/Floor Height", [=](HWND dlg) {
            HeadlessSetEditText(dlg, 72, ceiling);
            HeadlessSetEditText(dlg, 73, floor);
            HeadlessClickControl(dlg, IDOK);
        });
    };
    // Yes ignores the values: nothing changes, the undo step is dropped.
    answer("64", "96");
    // The second answer belongs to the warning that follows the height dialog, since a floor of 96
    // lies above a ceiling of 64.
    AnswerMessage("Floor > ceiling", true, nullptr);
    int top = gUndoTop;
    SectorCommand(nullptr, 476);
    EXPECT_TRUE(LevelDiff(before).empty());
    EXPECT_EQ(top, gUndoTop);
    // No accepts them.
    answer("64", "96");
    AnswerMessage("Floor > ceiling", false, nullptr);
    SectorCommand(nullptr, 476);
    EXPECT_EQ(64, gLevel.sectors[7].ceilingHeight);
    EXPECT_EQ(96, gLevel.sectors[4].floorHeight);
    // Shift+F asks for the floor only.
    HeadlessAnswerWith("New Floor Height", [](HWND dlg) {
        HeadlessSetEditText(dlg, 70, "-24");
        HeadlessClickControl(dlg, IDOK);
    });
    SectorCommand(nullptr, 475);
    EXPECT_EQ(-24, gLevel.sectors[4].floorHeight);
    EXPECT_EQ(64, gLevel.sectors[4].ceilingHeight);
    // A cancelled input changes nothing.
    HeadlessAnswer("New Floor Height", IDCANCEL);
    // A fresh copy is needed because the accepted heights already differ from the first one. It
    // also serves the ceiling check below, as the cancelled command must not alter anything.
    LevelCopy mid = CopyLevel();
    SectorCommand(nullptr, 475);
    EXPECT_TRUE(LevelDiff(mid).empty());
    // Shift+C asks for the ceiling only.
    HeadlessAnswerWith("New Ceiling Height", [](HWND dlg) {
        HeadlessSetEditText(dlg, 70, "200");
        HeadlessClickControl(dlg, IDOK);
    });
    SectorCommand(nullptr, 474);
    EXPECT_EQ((std::vector<std::string>{"sector 4 ceiling 64>200", "sector 7 ceiling 64>200"}), LevelDiff(mid));
}

TEST_F(SectorCommandTest, LightStepsAskAtTheBoundaryUnlessForced)
{
    OpenMap01(OBJ_SECTORS, {4, 7});
    gTextureControl.lightStep = 8;
    SetSector(4, 0, 128, 250);
    SetSector(7, 0, 128, 100);
    LevelCopy before = CopyLevel();
    // Ctrl+PgUp asks; No leaves both sectors and drops the undo step.
    std::string lines;
    // Only sector 4 would pass the limit (250 + 8 = 258), yet No also keeps sector 7 from going to
    // 108.
    AnswerMessage("Light level boundary", false, &lines);
    int top = gUndoTop;
    SectorCommand(nullptr, 488);
    EXPECT_TRUE(LevelDiff(before).empty());
    EXPECT_EQ(top, gUndoTop);
    EXPECT_EQ("Light level limit will be reached at|Sector 4  Current Light level=250 (max)||"
              "Light Increment=8 Set in F5/Texture||Ctrl+Home or Ctrl+End commands have no limits||"
              "Y=change, N=no change||Continue ?|",
              lines);
    // Yes clamps at 255.
    AnswerMessage("Light level boundary", true, nullptr);
    SectorCommand(nullptr, 488);
    EXPECT_EQ((std::vector<std::string>{"sector 4 light 250>255", "sector 7 light 100>108"}), LevelDiff(before));
    // Ctrl+Home (forced) does not ask.
    SetSector(4, 0, 128, 250);
    SectorCommand(nullptr, 490);
    EXPECT_EQ(255, gLevel.sectors[4].light);
    // Sector 7 still had 108 from the command before, so one more step gives 116.
    EXPECT_EQ(116, gLevel.sectors[7].light);
    // Ctrl+End on 4 stays at 0 without a question.
    SetSector(7, 0, 128, 4);
    SectorCommand(nullptr, 491);
    // 4 - 8 would be -4, which is held at 0.
    EXPECT_EQ(0, gLevel.sectors[7].light);
}

TEST_F(SectorCommandTest, PercentLightScalesTheSelectionWithinItsLimits)
{
    OpenMap01(OBJ_SECTORS, {4, 7, 9});
    SetSector(4, 0, 128, 100);
    SetSector(7, 0, 128, 240);
    SetSector(9, 0, 128, 30);
    LevelCopy before = CopyLevel();
    // The dialog title contains the number of selected sectors, so this helper fits a selection of
    // three only.
    auto answer = [](const char* start, const char* percent) {
        HeadlessAnswerWith("Change 3 Sectors", [=](HWND dlg) {
            HeadlessSetEditText(dlg, 1248, start);
            HeadlessSetEditText(dlg, 1252, percent);
            HeadlessClickControl(dlg, IDOK);
        });
    };
    answer("0", "10");
    HeadlessAnswer("3 sectors changed", IDOK);
    SectorCommand(nullptr, 492);
    // Ten percent of each level is added: 100 + 10 = 110, 240 + 24 = 264 held at 255, and 30 + 3 =
    // 33.
    EXPECT_EQ((std::vector<std::string>{"sector 4 light 100>110", "sector 7 light 240>255", "sector 9 light 30>33"}),
              LevelDiff(before));
    // The values are remembered; a start of 50 leaves light 33 alone.
    EXPECT_EQ(10, gLightScaleValues[4]);
    answer("50", "-10");
    HeadlessAnswer("2 sectors changed", IDOK);
    SectorCommand(nullptr, 492);
    // Ten percent less turns 110 into 99 and 255 into 229.5, stored as 229. Sector 9 lies below
    // the start of 50, hence the message about two sectors.
    EXPECT_EQ(99, gLevel.sectors[4].light);
    EXPECT_EQ(229, gLevel.sectors[7].light);
    EXPECT_EQ(33, gLevel.sectors[9].light);
    // Cancel changes nothing and takes no undo step.
    int top = gUndoTop;
    HeadlessAnswer("Change 3 Sectors", IDCANCEL);
    SectorCommand(nullptr, 492);
    EXPECT_EQ(top, gUndoTop);
}

TEST_F(SectorCommandTest, DefaultTexturesGoOnFlatsOrOnTheChosenSides)
{
    OpenMap01(OBJ_SECTORS, {4, 7});
    LevelCopy before = CopyLevel();
    SectorCommand(nullptr, 547);  // Shift+O: ceilings only
    // Each entry must begin with "sector ", so no sidedef or linedef was touched.
    for (const std::string& d : LevelDiff(before))
        EXPECT_EQ(0u, d.find("sector ")) << d;
    EXPECT_TRUE(LumpNamesEqual(gLevel.sectors[4].ceilingFlat, gTextureControl.dupCeiling));
    EXPECT_TRUE(LumpNamesEqual(gLevel.sectors[7].ceilingFlat, gTextureControl.dupCeiling));
    // The check on the entries would let a floor flat pass, as it too is a sector entry, so the
    // floor is compared here.
    EXPECT_EQ(0, memcmp(before.sectors[4].floorFlat, gLevel.sectors[4].floorFlat, 8));
    SectorCommand(nullptr, 549);  // O: both
    EXPECT_TRUE(LumpNamesEqual(gLevel.sectors[7].floorFlat, gTextureControl.dupFloor));

    // Linedefs mode: the first side of a two-sided line; "-" stays.
    int32_t line = -1;
    // Stops at the first line that has a back side; line stays -1 if there is none.
    for (int32_t i = 0; i < gLevel.lineDefCount && line < 0; i++)
        if (gLevel.lineDefs[i].backSide != LINE_SIDE_NONE)
            line = i;
    ASSERT_GE(line, 0);
    // The same command now works on linedefs, so the selection must hold a linedef index and
    // gEditMode must change with it.
    FreeIndexList(&gSelection);
    PushIndex(&gSelection, (uint32_t)line);
    gEditMode = OBJ_LINEDEFS;
    LevelCopy lines = CopyLevel();
    // A copy, because the old names are needed after the command; now refers to the live sidedef.
    const SideDef front = gLevel.sideDefs[gLevel.lineDefs[line].frontSide];
    SectorCommand(nullptr, 547);
    const SideDef& now = gLevel.sideDefs[gLevel.lineDefs[line].frontSide];
    for (auto [was, is, def] : {std::tuple{front.upper, now.upper, gTextureControl.dupUpper},
                                std::tuple{front.lower, now.lower, gTextureControl.dupLower},
                                std::tuple{front.middle, now.middle, gTextureControl.dupNormal}}) {
        // A name may fill all eight bytes without a zero, so the comparison is limited to eight.
        if (strncmp(was, "-", 8) == 0)
            EXPECT_EQ(0, strncmp(is, "-", 8));
        else
            EXPECT_TRUE(LumpNamesEqual(is, def));
    }
    // Cuts an entry at its second space from the end: "sidedef 12 upper NAME" leaves "sidedef 12".
    // Changes to another sidedef fail, and so does an "other" entry, which is cut down to
    // "sidedef".
    for (const std::string& d : LevelDiff(lines))
        EXPECT_EQ("sidedef " + std::to_string(gLevel.lineDefs[line].frontSide),
                  d.substr(0, d.rfind(' ', d.rfind(' ') - 1)))
            << d;
}
