// PWADs merged into the master directory: replaced and new levels,
// namespaces, duplicates, damaged levels and the list of WAD problems.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/coresettings.h"
#include "core/levelreader.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "testsupport/wadfixture.h"

namespace {

// Each test builds small WADs with WadBuilder, opens one as the main file in slot 0 and the others
// as PWADs from slot 1, then checks the shared globals: gMasterDir, gMasterDirUsed, gLevelList and
// the error log. SetUp resets these globals, so a test changes a setting after it and before
// opening the file that the setting affects.
class WadMerge : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorForTest();
        // With both settings at 0 a level takes eleven entries in the master directory, its marker
        // and ten lumps. Tests that index past map01[10] depend on this.
        gProject.glNodes = 0;
        gProject.zdoomHexenFormat = 0;
        gEditorSettings.expertMode = 0;
        gEditorSettings.allowDuplicates = 0;
        gEditorSettings.duplicateLumpMsg = 1;
        dir = MakeTempDir();
    }
    void TearDown() override
    {
        // The close comes before the check on answers, so a message shown while closing can still
        // take its queued answer. An answer left over means that an expected message never
        // appeared.
        CloseWads('A', 1, 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    // A small IWAD: MAP01 and MAP02 rooms, PLAYPAL, a flat namespace.
    void OpenSmallIwad(bool shortMap01 = false)
    {
        // The file has 26 entries: PLAYPAL, two levels of eleven, and three for the flats. The
        // overflow test works out its capacity from this number.
        WadBuilder wad;
        wad.magic = "IWAD";
        wad.Add("PLAYPAL", std::vector<uint8_t>(768, 1));
        RoomLevel room = MakeRoom();
        AddDoomLevel(wad, "MAP01", room);
        // The last lump has to go before MAP02 is added, while it is still MAP01's own. The group
        // then has ten entries and MAP02's marker moves up to map01[10].
        if (shortMap01)
            wad.lumps.pop_back();  // MAP01 without its BLOCKMAP
        AddDoomLevel(wad, "MAP02", room);
        wad.Add("F_START").Add("FLOOR4_8", std::vector<uint8_t>(4096, 3)).Add("F_END");
        // The path is copied into a fixture member because the string returned by Write is gone at
        // the end of this statement, while the open slot may still need its name.
        snprintf(iwadPath, sizeof iwadPath, "%s", wad.Write(dir + "small.wad").c_str());
        ASSERT_EQ(OpenWad(iwadPath, "IWAD", 0), 0);
        // OpenWad does not list the levels itself: the Freedoom test below counts 36 listed
        // levels, all from the PWAD. Adding them here puts MAP01 at gLevelList[0] and MAP02 at
        // [1], so a new level lands at [2].
        AddLevelListEntry("MAP01", 0);
        AddLevelListEntry("MAP02", 0);
    }
    // Writes the PWAD and opens it through its entry in the project's list, the buffer OpenPwad is
    // given everywhere in these tests. The result is the slot number, here index + 1 because slot
    // 0 holds the main file.
    int OpenProjectPwad(int index, const WadBuilder& wad, const std::string& name, uint16_t warn = 1)
    {
        snprintf(gProject.projectWads[index], 260, "%s", wad.Write(dir + name).c_str());
        return OpenPwad(gProject.projectWads[index], 0, warn);
    }
    std::string Name(const WadEntry& e) { return Name8(e.name); }
    std::string dir;
    char iwadPath[260];
};

// A lump that is not part of a level does not overwrite the main file's entry of the same name.
// Both PWADs add their PLAYPAL, and the lookup prefers the later one.
TEST_F(WadMerge, PwadLumpsAreAppendedAndTheLastOpenedWins)
{
    OpenSmallIwad();
    WadBuilder a, b;
    a.Add("PLAYPAL", std::vector<uint8_t>(768, 2));
    b.Add("PLAYPAL", std::vector<uint8_t>(768, 3));
    int32_t used = gMasterDirUsed;
    ASSERT_EQ(OpenProjectPwad(0, a, "a.wad"), 1);
    ASSERT_EQ(OpenProjectPwad(1, b, "b.wad"), 2);
    EXPECT_EQ(gMasterDirUsed, used + 2);
    WadEntry* playpal = FindLump(gMasterDir, "PLAYPAL", 0);
    ASSERT_NE(playpal, nullptr);
    EXPECT_EQ(playpal->ownerSlot, 2);
    // An entry's number is its index in the master directory, and appended entries must keep to
    // that as well.
    EXPECT_EQ(playpal->entryNumber, (int32_t)(playpal - gMasterDir->entries));
    EXPECT_EQ(ErrorLogText(), "");  // no problems, no log
}

// A level the main file already has is merged in place: its eleven entries are pointed at the
// PWAD, so neither the directory nor the level list grows.
TEST_F(WadMerge, AReplacedLevelPointsIntoThePwadWithoutNewEntries)
{
    OpenSmallIwad();
    WadBuilder pwad;
    RoomLevel room = MakeRoom();
    // The second thing makes the PWAD's level differ from the main file's. At 10 bytes a thing in
    // the Doom layout, THINGS is 20 bytes instead of 10.
    room.things.push_back({64, 64, 0, 3004, 7});
    AddDoomLevel(pwad, "MAP01", room);
    int32_t used = gMasterDirUsed;
    ASSERT_EQ(OpenProjectPwad(0, pwad, "map01.wad"), 1);
    EXPECT_EQ(gMasterDirUsed, used);
    WadEntry* map01 = FindLump(gMasterDir, "MAP01", 0);
    ASSERT_NE(map01, nullptr);
    // The marker and all ten lumps must change owner together. A group with mixed owners would
    // have part of the level read from the wrong file.
    for (int k = 0; k < 11; k++)
        EXPECT_EQ(map01[k].ownerSlot, 1) << Name(map01[k]);
    EXPECT_EQ(map01[1].size, 20);  // the PWAD's two things
    // The entry just past the group shows that the replacement stopped in time.
    EXPECT_EQ(Name(map01[11]), "MAP02");
    EXPECT_EQ(map01[11].ownerSlot, 0);
    EXPECT_EQ(gLevelListCount, 2);
    EXPECT_EQ(gLevelList[0].ownerSlot, 1);
    EXPECT_EQ(gWadSlots[1].mapFormat, 1);
    // Reading through the master directory proves that the new entries lead to the PWAD's data,
    // and it leaves gCurrentFile on the slot that owns the level.
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    EXPECT_EQ(gLevel.thingCount, 2);
    EXPECT_EQ(gLevel.things[1].type, 3004);
    EXPECT_EQ(gCurrentFile.slotNumber, 1);
}

// The main file's MAP01 has ten entries and the PWAD's has eleven. Copying all eleven would put
// BLOCKMAP over the MAP02 marker, so the lump without a place has to be dropped and logged.
TEST_F(WadMerge, ReplacingAShortGroupLeavesTheNextLevelAlone)
{
    HeadlessAnswer("List of WAD problems", IDOK);  // the log is shown in "ListFile"
    OpenSmallIwad(true);
    WadBuilder pwad;
    AddDoomLevel(pwad, "MAP01", MakeRoom());
    ASSERT_EQ(OpenProjectPwad(0, pwad, "map01.wad"), 1);
    WadEntry* map01 = FindLump(gMasterDir, "MAP01", 0);
    ASSERT_NE(map01, nullptr);
    // The short group covers indexes 0 to 9, so MAP02 stays at 10 and its THINGS at 11, both still
    // owned by slot 0.
    EXPECT_EQ(Name(map01[10]), "MAP02");
    EXPECT_EQ(map01[10].ownerSlot, 0);
    EXPECT_EQ(Name(map01[11]), "THINGS");
    EXPECT_EQ(map01[11].ownerSlot, 0);
    // The PWAD's BLOCKMAP had no place in the main file's group: reported.
    EXPECT_NE(ErrorLogText().find("BLOCKMAP ** no place in level MAP01"), std::string::npos) << ErrorLogText();
}

// A level missing from the main file is appended as a whole group, and it is added to the level
// list under the PWAD's slot.
TEST_F(WadMerge, ANewLevelIsAppendedAndListed)
{
    OpenSmallIwad();
    WadBuilder pwad;
    AddDoomLevel(pwad, "MAP05", MakeRoom());
    int32_t used = gMasterDirUsed;
    ASSERT_EQ(OpenProjectPwad(0, pwad, "map05.wad"), 1);
    EXPECT_EQ(gMasterDirUsed, used + 11);
    WadEntry* map05 = FindLump(gMasterDir, "MAP05", 0);
    ASSERT_NE(map05, nullptr);
    int count = 0;
    // LevelLumpCount is given the entry, its index and the end of the used directory. It returns 1
    // for this Doom level, and the count of 11 includes the marker.
    EXPECT_EQ(LevelLumpCount(map05, (int32_t)(map05 - gMasterDir->entries), gMasterDirUsed, &count), 1);
    EXPECT_EQ(count, 11);
    EXPECT_EQ(map05[10].ownerSlot, 1);
    ASSERT_EQ(gLevelListCount, 3);
    EXPECT_EQ(strncmp(gLevelList[2].name, "MAP05", 8), 0);
    EXPECT_EQ(gLevelList[2].ownerSlot, 1);
    // The free entry must still be found after lumps have been appended.
    EXPECT_NE(FindLump(gMasterDir, MASTER_FREE_ENTRY, 0), nullptr);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP05", 0), 1);
    EXPECT_EQ(gLevel.lineDefCount, 4);
    // The current file is narrowed to the level's own eleven entries, so lookups through it stay
    // inside the level.
    EXPECT_EQ(gCurrentFile.entryCount, 11);
}

// Single-letter namespace markers in a PWAD are renamed to the doubled form, F_START to FF_START
// for example, while the lumps between them keep their names.
TEST_F(WadMerge, NamespacedFlatsAndSpritesAreNormalised)
{
    OpenSmallIwad();
    WadBuilder pwad;
    pwad.Add("F_START").Add("MYFLAT", std::vector<uint8_t>(4096, 4)).Add("F_END");
    pwad.Add("S_START").Add("TROOA1", std::vector<uint8_t>(64, 5)).Add("S_END");
    pwad.Add("P_START").Add("WALL1", std::vector<uint8_t>(64, 5)).Add("P_END");
    int32_t used = gMasterDirUsed;
    ASSERT_EQ(OpenProjectPwad(0, pwad, "ns.wad"), 1);
    const char* expected[] = {"FF_START", "MYFLAT",   "FF_END", "SS_START", "TROOA1",
                              "SS_END",   "PP_START", "WALL1",  "PP_END"};
    // Three groups of marker, lump and marker make nine entries. The new names must appear both in
    // the slot's own directory and in the master directory, where the PWAD's entries start at the
    // old used count and keep the file's order.
    for (int k = 0; k < 9; k++) {
        EXPECT_EQ(Name(gWadSlots[1].entries[k]), expected[k]);
        EXPECT_EQ(Name(gMasterDir->entries[used + k]), expected[k]);
        EXPECT_EQ(gMasterDir->entries[used + k].ownerSlot, 1);
    }
    EXPECT_EQ(FindLump(gMasterDir, "FF_END", 0)->ownerSlot, 1);
    EXPECT_EQ(ErrorLogText(), "");
}

// One pair of markers in reverse order raises two separate messages, and Expert Mode silences just
// the first.
TEST_F(WadMerge, MarkersInTheWrongOrderAreCautioned)
{
    OpenSmallIwad();
    WadBuilder pwad;
    pwad.Add("F_END").Add("MYFLAT", std::vector<uint8_t>(4096, 4)).Add("F_START");
    AnswerMessageWindow("Flat loading", 1);  // F_END before F_START
    AnswerMessageWindow("Flat loading", 1);  // not matched at the end
    ASSERT_EQ(OpenProjectPwad(0, pwad, "order.wad"), 1);
    // Checking here as well as in TearDown keeps an answer left over from the first half from
    // being used up by the second.
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    // In Expert Mode the caution is left out, the unmatched pair is not.
    CloseWads('A', 1, 0);
    gEditorSettings.expertMode = 1;
    // The main file is opened again because closing everything has emptied the master directory.
    OpenSmallIwad();
    AnswerMessageWindow("Flat loading", 1);
    ASSERT_EQ(OpenProjectPwad(0, pwad, "order.wad"), 1);
}

// With allowDuplicates at 0, the second of two equal names within one PWAD is left out. So is a
// level lump name that stands outside a level, and both are written to the log.
TEST_F(WadMerge, ProblemsGoToTheListOfWadProblems)
{
    HeadlessAnswer("List of WAD problems", IDOK);  // the log is shown in "ListFile"
    OpenSmallIwad();
    WadBuilder pwad;
    // The two sizes, 10 and 12, tell which DEMO1 was kept.
    pwad.Add("DEMO1", std::vector<uint8_t>(10, 1));
    pwad.Add("DEMO1", std::vector<uint8_t>(12, 1));
    pwad.Add("THINGS", std::vector<uint8_t>(10, 1));
    int32_t used = gMasterDirUsed;
    ASSERT_EQ(OpenProjectPwad(0, pwad, "problems.wad"), 1);
    EXPECT_EQ(gMasterDirUsed, used + 1);  // the first DEMO1 only
    WadEntry* demo = FindLump(gMasterDir, "DEMO1", 0);
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->size, 10);
    std::string log = ErrorLogText();
    // The log counts entries from 0, so the second DEMO1 is entry 1 and the stray THINGS is entry
    // 2.
    EXPECT_NE(log.find("** Duplicate ** entry1    DEMO1 in PWAD"), std::string::npos) << log;
    EXPECT_NE(log.find("- ignored (use F7 Lump tool to fix) **"), std::string::npos);
    EXPECT_NE(log.find("WARNING entry 2 ignored: reserved name THINGS found outside of level name area"),
              std::string::npos)
        << log;
    // The lookup still reaches a THINGS of the main file, which shows that the stray one was not
    // merged.
    EXPECT_EQ(FindLump(gMasterDir, "THINGS", 0)->ownerSlot, 0);
}

// A damaged level must not take the rest of the PWAD with it. MAP07 is refused in its own message,
// and MAP08 after it is merged as usual.
TEST_F(WadMerge, DamagedLevelsAreRefusedOrWarned)
{
    OpenSmallIwad();
    WadBuilder pwad;
    RoomLevel room = MakeRoom();
    pwad.Add("MAP07");
    pwad.AddRecords("THINGS", room.things);
    pwad.AddRecords("LINEDEFS", room.lines);
    pwad.AddRecords("SIDEDEFS", room.sides);  // four entries: refused whole
    AddDoomLevel(pwad, "MAP08", room);
    // The count of 4 in the message includes the marker: MAP07, THINGS, LINEDEFS and SIDEDEFS.
    HeadlessAnswer("Level MAP07 [DOOMformat] is damaged - has only 4 entries", IDOK);
    int32_t used = gMasterDirUsed;
    ASSERT_EQ(OpenProjectPwad(0, pwad, "damaged.wad"), 1);
    EXPECT_EQ(FindLump(gMasterDir, "MAP07", 0), nullptr);
    EXPECT_NE(FindLump(gMasterDir, "MAP08", 0), nullptr);
    // The growth of eleven is MAP08 alone, so none of MAP07's four entries got in.
    EXPECT_EQ(gMasterDirUsed, used + 11);
}

// An ExMy level over a main file with MAPxx levels gets a line in the log, but the PWAD still
// opens and receives its slot.
TEST_F(WadMerge, ALevelForAnotherGameIsLogged)
{
    HeadlessAnswer("List of WAD problems", IDOK);  // the log is shown in "ListFile"
    OpenSmallIwad();
    WadBuilder pwad;
    AddDoomLevel(pwad, "E1M1", MakeRoom());
    ASSERT_EQ(OpenProjectPwad(0, pwad, "e1m1.wad"), 1);
    EXPECT_NE(ErrorLogText().find("Level Name ** E1M1 ** is not for this Game"), std::string::npos);
}

// When the directory is full, further lumps are logged and ignored, and the PWAD still opens. The
// used count must not pass the capacity set when the main file was opened.
TEST_F(WadMerge, TheMasterDirectoryNeverOverflows)
{
    HeadlessAnswer("List of WAD problems", IDOK);  // the log is shown in "ListFile"
    // This must be set before the main file is opened, because the capacity is four times its
    // entry count plus this number, here 4 x 26 + 0 = 104.
    gEditorSettings.additionalLumpEntries = 0;
    OpenSmallIwad();
    const int32_t capacity = gMasterDirCapacity;  // 4 x 26 entries
    WadBuilder pwad;
    // These 120 lumps are more than the whole capacity of 104, so the directory is already full
    // when the level after them is reached.
    for (int i = 0; i < 120; i++)
        pwad.Add("LUMP" + std::to_string(i), std::vector<uint8_t>(2, 1));
    AddDoomLevel(pwad, "MAP09", MakeRoom());
    HeadlessAnswer("Increase the Additional Lump Entries by", IDOK);
    ASSERT_EQ(OpenProjectPwad(0, pwad, "big.wad"), 1);
    EXPECT_LE(gMasterDirUsed, capacity);
    EXPECT_EQ(gMasterDir->entryCount, gMasterDirUsed);
    // A level without room is left out from its marker on, so no lookup can find a partly merged
    // group.
    EXPECT_EQ(FindLump(gMasterDir, "MAP09", 0), nullptr);
    std::string log = ErrorLogText();
    EXPECT_NE(log.find("** Max new Lumps Exceeded - ignored **"), std::string::npos);
    EXPECT_NE(log.find("MAP09 ** Max new Lumps Exceeded"), std::string::npos);
}

// The header of the opened file decides this: with the IWAD magic its PLAYPAL is passed over and
// slot 0 keeps the palette, while MAP03 is appended with its eleven entries.
TEST_F(WadMerge, AnIwadOpenedAsPwadBringsOnlyItsLevels)
{
    OpenSmallIwad();
    WadBuilder other;
    other.magic = "IWAD";
    other.Add("PLAYPAL", std::vector<uint8_t>(768, 9));
    AddDoomLevel(other, "MAP03", MakeRoom());
    int32_t used = gMasterDirUsed;
    ASSERT_EQ(OpenProjectPwad(0, other, "other.wad"), 1);
    EXPECT_EQ(FindLump(gMasterDir, "PLAYPAL", 0)->ownerSlot, 0);
    EXPECT_NE(FindLump(gMasterDir, "MAP03", 0), nullptr);
    EXPECT_EQ(gMasterDirUsed, used + 11);
}

}  // namespace

namespace {

TEST_F(WadMerge, Freedoom1OpenedAsAPwadOverFreedoom2)
{
    HeadlessAnswer("List of WAD problems", IDOK);  // the log is shown in "ListFile"
    // An IWAD opened as a PWAD contributes its levels only; they are new to
    // Doom II's master directory and not for this game.
    snprintf(iwadPath, sizeof iwadPath, "%s", kFreedoom2);
    ASSERT_EQ(OpenWad(iwadPath, "IWAD", 0), 0);
    int32_t used = gMasterDirUsed;
    snprintf(gProject.projectWads[0], 260, "%s", kFreedoom1);
    ASSERT_EQ(OpenPwad(gProject.projectWads[0], 0, 1), 1);
    // 36 levels of eleven entries make 396 new ones. Any other lump taken from the file would
    // raise the count.
    EXPECT_EQ(gMasterDirUsed, used + 36 * 11);
    // The main file's 32 levels are not in this list, because this test does not add them by hand
    // as OpenSmallIwad does.
    EXPECT_EQ(gLevelListCount, 36);
    EXPECT_EQ(gLevelList[35].ownerSlot, 1);
    EXPECT_EQ(FindLump(gMasterDir, "PLAYPAL", 0)->ownerSlot, 0);
    std::string log = ErrorLogText();
    EXPECT_NE(log.find("Level Name ** E4M9 ** is not for this Game"), std::string::npos);
    EXPECT_EQ(gOtherFormatLevelCount, 0);  // the same Doom format
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "E1M1", 0), 1);
    EXPECT_EQ(gCurrentFile.slotNumber, 1);
    // These counts belong to the Freedoom 1 file the test data points to, and another release of
    // it may need new numbers.
    EXPECT_EQ(gLevel.thingCount, 238);
    EXPECT_EQ(gLevel.lineDefCount, 812);
    EXPECT_EQ(gLevel.sideDefCount, 1254);
    EXPECT_EQ(gLevel.sectorCount, 133);
    EXPECT_EQ(gLevel.vertexCount, 695);
}

}  // namespace

namespace {

// Builds a PWAD with MAP01 followed by its GL marker and four GL lumps. GL_PVS is left out on
// purpose, and the sizes 8, 10, 4 and 28 differ so that a test can tell which lump filled which
// place.
WadBuilder Map01WithGlLumps()
{
    WadBuilder pwad;
    AddDoomLevel(pwad, "MAP01", MakeRoom());
    pwad.Add("GL_MAP01").Add("GL_VERT", std::vector<uint8_t>(8, 1)).Add("GL_SEGS", std::vector<uint8_t>(10, 1));
    pwad.Add("GL_SSECT", std::vector<uint8_t>(4, 1)).Add("GL_NODES", std::vector<uint8_t>(28, 1));
    return pwad;
}

// With glNodes on, opening the main file reserves six empty entries after each level's BLOCKMAP.
// The PWAD's GL lumps fill these places by name instead of being appended.
TEST_F(WadMerge, GlLumpsFillTheirPlacesOnlyWithGlNodes)
{
    gProject.glNodes = 1;
    OpenSmallIwad();
    int32_t used = gMasterDirUsed;
    ASSERT_EQ(OpenProjectPwad(0, Map01WithGlLumps(), "gl.wad"), 1);
    EXPECT_EQ(gMasterDirUsed, used);
    WadEntry* map01 = FindLump(gMasterDir, "MAP01", 0);
    ASSERT_NE(map01, nullptr);
    // The GL places run from index 11 to 16, which moves MAP02 from 11 to 17.
    EXPECT_EQ(Name(map01[11]), "GL_MAP01");
    EXPECT_EQ(Name(map01[12]), "GL_VERT");
    EXPECT_EQ(map01[12].size, 8);
    EXPECT_EQ(map01[12].ownerSlot, 1);
    EXPECT_EQ(map01[15].size, 28);
    EXPECT_EQ(Name(map01[16]), "GL_PVS");
    EXPECT_EQ(map01[16].size, 0);  // the PWAD has none
    EXPECT_EQ(Name(map01[17]), "MAP02");
    EXPECT_EQ(map01[17].ownerSlot, 0);

    // The places are made when the main file is opened, so the setting takes effect only after a
    // close and a new open. Without places the GL lumps are dropped, and MAP02 is back at 11.
    CloseWads('A', 1, 0);
    gProject.glNodes = 0;
    OpenSmallIwad();
    used = gMasterDirUsed;
    ASSERT_EQ(OpenProjectPwad(0, Map01WithGlLumps(), "gl.wad"), 1);
    EXPECT_EQ(gMasterDirUsed, used);
    EXPECT_EQ(FindLump(gMasterDir, "GL_VERT", 0), nullptr);
    EXPECT_EQ(Name(FindLump(gMasterDir, "MAP01", 0)[11]), "MAP02");
}

}  // namespace

namespace {

// BEHAVIOR and SCRIPTS belong to the level they follow. For a level of the main file they fill its
// reserved places, and for a new level they are appended with its group.
TEST_F(WadMerge, ALevelsScriptsGoToThatLevel)
{
    HeadlessAnswer("List of WAD problems", IDOK);  // the log is shown in "ListFile"
    gProject.zdoomHexenFormat = 1;
    gMapFormat = 4;
    OpenSmallIwad();
    WadBuilder pwad;
    AddDoomLevel(pwad, "MAP02", MakeRoom());
    // MAP02 in the Hexen layouts: things of 20 bytes, linedefs of 16.
    std::vector<HexenThingDisk> things = {{0, 128, 128, 0, 90, 1, 7, 0, {0, 0, 0, 0, 0}}};
    // MAP02 is the first level added, so lumps[0] is its marker, lumps[1] its THINGS and lumps[2]
    // its LINEDEFS. The Doom records are replaced here by one Hexen thing of 20 bytes.
    pwad.lumps[1].bytes.assign((const uint8_t*)things.data(), (const uint8_t*)things.data() + 20);
    std::vector<LineDef> lines(4, LineDef{});
    for (int k = 0; k < 4; k++) {
        lines[k].startVertex = (uint32_t)k;
        lines[k].endVertex = (uint32_t)((k + 1) % 4);
        lines[k].frontSide = (uint32_t)k;
        lines[k].backSide = LINE_SIDE_NONE;
    }
    // The buffer gets its full 64 bytes first, because LineDefsToDisk writes through a plain
    // pointer and cannot make it grow.
    pwad.lumps[2].bytes.assign(4 * 16, 0);
    LineDefsToDisk(lines.data(), 4, MAP_FORMAT_HEXEN, 0, pwad.lumps[2].bytes.data());
    pwad.Add("BEHAVIOR", std::vector<uint8_t>(12, 1));
    pwad.Add("SCRIPTS", std::vector<uint8_t>(30, 2));
    AddDoomLevel(pwad, "MAP05", MakeRoom());
    pwad.Add("BEHAVIOR", std::vector<uint8_t>(12, 1));
    // The 40 bytes here against 30 for MAP02 show whether each SCRIPTS reached its own level.
    pwad.Add("SCRIPTS", std::vector<uint8_t>(40, 3));
    ASSERT_EQ(OpenProjectPwad(0, pwad, "scripts.wad"), 1);
    WadEntry* map01 = FindLump(gMasterDir, "MAP01", 0);
    WadEntry* map02 = FindLump(gMasterDir, "MAP02", 0);
    ASSERT_NE(map01, nullptr);
    ASSERT_NE(map02, nullptr);
    // The main file's levels: marker, ten lumps, BEHAVIOR and SCRIPTS places.
    EXPECT_EQ(Name(map01[12]), "SCRIPTS");
    // The PWAD has nothing for MAP01, so its places stay empty and still belong to slot 0.
    EXPECT_EQ(map01[12].size, 0);
    EXPECT_EQ(map01[12].ownerSlot, 0);
    EXPECT_EQ(Name(map02[11]), "BEHAVIOR");
    EXPECT_EQ(map02[11].size, 12);
    EXPECT_EQ(map02[12].size, 30);
    EXPECT_EQ(map02[12].ownerSlot, 1);
    // A new level's SCRIPTS follows its group.
    WadEntry* map05 = FindLump(gMasterDir, "MAP05", 0);
    ASSERT_NE(map05, nullptr);
    EXPECT_EQ(Name(map05[11]), "BEHAVIOR");
    EXPECT_EQ(Name(map05[12]), "SCRIPTS");
    EXPECT_EQ(map05[12].size, 40);
    EXPECT_EQ(map05[12].mark, ENTRY_MARK_SCRIPTS);
    EXPECT_EQ(gWadSlots[1].mapFormat, 2);
    // The level's lookups reach its SCRIPTS but not the next level.
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP02", 0), 1);
    EXPECT_EQ(gLevel.behaviorBytes, 12);
    // The thirteen entries are the marker, ten lumps, BEHAVIOR and SCRIPTS. A smaller range would
    // hide SCRIPTS from the level's own lookups.
    EXPECT_EQ(gCurrentFile.entryCount, 13);
    ASSERT_NE(FindLumpForward(&gCurrentFile, "SCRIPTS", 0), nullptr);
    EXPECT_EQ(FindLumpForward(&gCurrentFile, "SCRIPTS", 0)->size, 30);
}

}  // namespace
