// Identifying the game from the main IWAD, and finding a missing IWAD.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/gamedefs.h"
#include "core/gametables.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "testsupport/wadfixture.h"
#include "core/wad.h"
#include "platform/headless.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/programdir.h"
#include "common/appstate.h"
#include "common/msgdialog.h"

namespace {

// Feeds built or installed IWADs to the identification, search and set-up calls and checks the
// globals they leave: game kind, map format, type tables, texture record sizes and level list. The
// fixture gives each test the same starting values and closes the wads afterwards. Boxes and
// dialogs are answered in advance, so an answer must be queued before the call that raises its
// window; 0 unused answers then shows that the window did come up.
std::vector<uint8_t> Bytes(size_t n) { return std::vector<uint8_t>(n, 0); }

std::string NoSlash(std::string dir)
{
    // The size test keeps a lone "/" intact, while "/tmp/a//" becomes "/tmp/a". Callers append a
    // subpath and compare the result as text, so a doubled slash would fail them.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

// A level group small enough for hundreds of levels.
void AddTinyLevel(WadBuilder& wad, const std::string& name)
{
    // The five lumps are empty: 250 such levels cost 1250 directory entries and no lump data.
    wad.Add(name).Add("THINGS").Add("LINEDEFS").Add("SIDEDEFS").Add("VERTEXES");
}

class Iwad : public ::testing::Test {
protected:
    char path[260] = {};

    void SetUp() override
    {
        ResetEditorForTest();
        gProgramTitle = "Voskmar test";
        // After a fatal failure in SetUp gtest skips the test body, so no test runs without its
        // message window class.
        ASSERT_EQ(RegisterMessageWindowClass(nullptr), 1);
        InitGameTables();
        gGameKind = 0;
        gMapFormat = 0;
        // 1 means the BEHAVIOR notice is still to come; showing it drops the flag to 0.
        gIwadBehaviorNotice = 1;
        gProject.zdoomHexenFormat = 0;
        gProject.zdoomBoomTypes = 0;
        gEditorSettings.noIwadWarning = 0;
    }
    void TearDown() override { CloseWads('A', 1, 0); }

    void Open(const char* file)
    {
        std::strcpy(path, file);
        // A failed ASSERT returns from Open alone; the calling test goes on and fails at its own
        // checks.
        ASSERT_EQ(OpenWad(path, "IWAD", 0), 0);
    }
    // The wad is taken by value, so turning it into an IWAD leaves the caller's builder as it was.
    std::string Write(WadBuilder wad, const char* name = "GAME.WAD")
    {
        wad.magic = "IWAD";
        return wad.Write(MakeTempDir() + "/" + name);
    }
    void OpenBuilt(const WadBuilder& wad) { Open(Write(wad).c_str()); }
};

TEST_F(Iwad, FreedoomIsDoomAndDoomII)
{
    Open(kFreedoom1);
    EXPECT_EQ(IdentifyIwadGame(nullptr), 1);
    EXPECT_EQ(gGameKind, 1);
    EXPECT_EQ(gMapFormat, 1);
    EXPECT_EQ(gThingTypes, GetBuiltInThingTable(1));
    // Four episodes of nine maps, E1M1 to E4M9.
    EXPECT_EQ(gLevelListCount, 36);
    EXPECT_EQ(std::string(gLevelList[0].name, 4), "E1M1");
    CloseWads('A', 1, 0);
    ClearWadSlots();

    Open(kFreedoom2);
    EXPECT_EQ(IdentifyIwadGame(nullptr), 1);
    EXPECT_EQ(gGameKind, 2);
    EXPECT_EQ(gMapFormat, 2);
    EXPECT_EQ(gTextureDefSize, 22);
    EXPECT_EQ(gLevelListCount, 32);
    // Compares addresses, not contents: the current file must look at the master directory's own
    // entry array.
    EXPECT_EQ(gCurrentFile.entries, gMasterDir->entries);
}

struct GameCase {
    const char* what;
    std::vector<const char*> sprites;
    const char* lastLevel;
    bool behavior;
    int game, format;
};

TEST_F(Iwad, SyntheticIwadsOfEveryGame)
{
    // SARGA1 stands in both Doom rows, so there the level name alone (E4M9 or MAP32) separates
    // kind 1 from kind 2. MAGEA1 is likewise shared by Heretic and Hexen, which differ in level
    // name and BEHAVIOR.
    const GameCase cases[] = {
        {"Doom", {"SARGA1"}, "E4M9", false, 1, 1},
        {"Doom II", {"SARGA1"}, "MAP32", false, 2, 2},
        {"Heretic even with MAGEA1", {"MAGEA1"}, "E3M9", false, 3, 3},
        {"Hexen", {"MAGEA1"}, "MAP01", true, 4, 4},
        {"Strife", {"PEASA1"}, "MAP01", false, 5, 5},
    };
    for (const GameCase& c : cases) {
        SCOPED_TRACE(c.what);
        CloseWads('A', 1, 0);
        ClearWadSlots();
        WadBuilder wad;
        // The sprites are 40 zero bytes, so the lump name must be enough to identify the game.
        for (const char* s : c.sprites)
            wad.Add(s, Bytes(40));
        AddDoomLevel(wad, c.lastLevel, MakeRoom());
        // Added straight after the level's lumps, so that it counts as part of that level.
        if (c.behavior)
            wad.Add("BEHAVIOR", Bytes(16));
        OpenBuilt(wad);
        EXPECT_EQ(IdentifyIwadGame(nullptr), 1);
        EXPECT_EQ(gGameKind, c.game);
        EXPECT_EQ(gMapFormat, c.format);
        EXPECT_EQ(gThingTypes, GetBuiltInThingTable(c.game));
        EXPECT_EQ(gLineDefTypes, GetBuiltInLineDefTable(c.game));
    }
}

TEST_F(Iwad, StrifeTextureLayoutFollowsThePnamesSize)
{
    // The two sizes lie on either side of the limit: 5140 still means Doom's texture layout, 5141
    // the shorter Strife one.
    for (int size : {5140, 5141}) {
        SCOPED_TRACE(size);
        CloseWads('A', 1, 0);
        ClearWadSlots();
        WadBuilder wad;
        wad.Add("PEASA1", Bytes(40)).Add("PNAMES", Bytes((size_t)size));
        AddDoomLevel(wad, "MAP01", MakeRoom());
        OpenBuilt(wad);
        IdentifyIwadGame(nullptr);
        EXPECT_EQ(gGameKind, 5);
        EXPECT_EQ(gTextureDefSize, size == 5141 ? 18 : 22);
        EXPECT_EQ(gPatchDefSize, size == 5141 ? 6 : 10);
        // The patch count is the last 16-bit word of the texture header, which ties it to the size
        // above: word 8 ends at byte 18, word 10 at byte 22.
        EXPECT_EQ(gPatchCountWord, size == 5141 ? 8 : 10);
    }
}

TEST_F(Iwad, UnknownGameKeepsTheKindAndTheDoomTables)
{
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", MakeRoom());
    OpenBuilt(wad);
    gGameKind = 0;
    HeadlessAnswer("Unable to identify IWAD type", IDOK);
    EXPECT_EQ(IdentifyIwadGame(nullptr), 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(gGameKind, 0);
    // The tables fall back to Doom's although the kind stays 0, so code that looks up thing types
    // still has a table.
    EXPECT_EQ(gThingTypes, GetBuiltInThingTable(1));
}

TEST_F(Iwad, ZDoomHexenFormatUsesHexenLinesWithTheGamesThings)
{
    gProject.zdoomHexenFormat = 1;
    Open(kFreedoom2);
    HeadlessAnswer("does not have BEHAVIOR", IDOK);
    IdentifyIwadGame(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(gGameKind, 2);
    EXPECT_EQ(gMapFormat, 4);
    EXPECT_EQ(gThingTypes, GetBuiltInThingTable(2));
    // Things follow the game (2), while lines and sectors follow the map format (4).
    EXPECT_EQ(gLineDefTypes, GetBuiltInLineDefTable(4));
    EXPECT_EQ(gSectorTypes, GetBuiltInSectorTable(4));
    EXPECT_EQ(gZDoomActive, 1);
    // The notice comes once per run.
    IdentifyIwadGame(nullptr);
    // No second answer was queued for the repeated call, since the flag is already down by then.
    EXPECT_EQ(gIwadBehaviorNotice, 0);
}

TEST_F(Iwad, TooManyLevelsAreCutAt199WithOneMessage)
{
    WadBuilder wad;
    // Makes the game known; a wad without a known sprite raises the "Unable to identify" box as
    // well.
    wad.Add("SARGA1", Bytes(40));
    for (int i = 0; i < 250; i++) {
        char name[9];
        std::snprintf(name, sizeof name, "LV%03d", i);
        AddTinyLevel(wad, name);
    }
    OpenBuilt(wad);
    HeadlessAnswer("IWAD has too many levels.", IDOK);
    IdentifyIwadGame(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(gLevelListCount, 199);
}

TEST_F(Iwad, SearchPlacesAreTheLinuxGameFolders)
{
    SetProgramDir("/tmp/vosk-programdir/");
    std::vector<std::string> dirs = IwadSearchDirectories();
    // Fatal, because the indexing below needs these entries; more directories may stand between
    // the second and the last.
    ASSERT_GE(dirs.size(), 3u);
    EXPECT_EQ(dirs[0], "/usr/share/games/doom");
    EXPECT_EQ(dirs[1], "/usr/local/share/games/doom");
    EXPECT_EQ(dirs.back(), "/tmp/vosk-programdir/");
}

TEST_F(Iwad, AutoSearchFindsTheNameWithoutRegardToCase)
{
    // The folder part does not exist here: the search goes by the file name and overwrites the
    // buffer with the path it found, hence the full 260 characters.
    char wanted[260] = "C:\\DOOM2\\FREEDOOM2.WAD";
    ASSERT_EQ(AutoSearchIwad(0, wanted), 1);
    EXPECT_STREQ(wanted, kFreedoom2);

    std::string dir = NoSlash(MakeTempDir());
    // Two folders down, to show that the search descends below the program directory.
    std::filesystem::create_directories(dir + "/deep/er");
    WadBuilder wad;
    wad.Add("SARGA1", Bytes(4));
    wad.Write(dir + "/deep/er/mygame.wad");
    SetProgramDir(dir);
    char mine[260] = "/nowhere/MYGAME.WAD";
    ASSERT_EQ(AutoSearchIwad(0, mine), 1);
    EXPECT_EQ(std::string(mine), dir + "/deep/er/mygame.wad");
    char none[260] = "/nowhere/NOSUCHGAME.WAD";
    EXPECT_EQ(AutoSearchIwad(0, none), 0);
}

TEST_F(Iwad, SetUpFindsAMissingIwadAndIdentifiesIt)
{
    std::string dir = NoSlash(MakeTempDir());
    WadBuilder wad;
    wad.magic = "IWAD";
    wad.Add("SARGA1", Bytes(40));
    AddDoomLevel(wad, "MAP01", MakeRoom());
    wad.Write(dir + "/ownmap.wad");
    SetProgramDir(dir);
    std::strcpy(gProject.mainIwadPath, "/nowhere/OWNMAP.WAD");
    gProject.midTrailer = 0x6666;
    // Return accepts the offered search; Escape, in the tests below, declines it and leads to the
    // file chooser.
    HeadlessAnswerWith(" Error - find IWAD", [](HWND) { HeadlessKey(VK_RETURN); });
    HeadlessAnswerWith(" Info - found IWAD", [](HWND) { HeadlessKey(VK_RETURN); });
    EXPECT_EQ(SetUpMainIwad(nullptr, 0), 1);
    EXPECT_EQ(std::string(gProject.mainIwadPath), dir + "/ownmap.wad");
    EXPECT_EQ(gWadSlots[0].state, SLOT_OPEN);
    EXPECT_EQ(gGameKind, 2);
}

TEST_F(Iwad, SetUpAsksToConfirmABuiltInProjectsIwad)
{
    std::strcpy(gProject.mainIwadPath, kFreedoom1);
    // With this value set-up asks for confirmation although the path is good; the tests that set
    // 0x6666 queue no such question.
    gProject.midTrailer = 0x6565;
    HeadlessAnswer("Is this the IWAD to use for this project?", IDYES);
    EXPECT_EQ(SetUpMainIwad(nullptr, 0), 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(gGameKind, 1);
}

TEST_F(Iwad, SetUpGivenUpShowsTheGamesAndFails)
{
    std::strcpy(gProject.mainIwadPath, "/nowhere/NOSUCHGAME.WAD");
    gProject.midTrailer = 0x6666;
    HeadlessAnswerWith(" Error - find IWAD", [](HWND) { HeadlessKey(VK_ESCAPE); });
    HeadlessAnswerFile("Game IWAD file", "");
    // The games list comes up only once the search and the chooser have both brought no IWAD, and
    // set-up then returns 0.
    HeadlessAnswerWith(" Info - Games", [](HWND) { HeadlessKey(VK_RETURN); });
    EXPECT_EQ(SetUpMainIwad(nullptr, 0), 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST_F(Iwad, SetUpLetsTheUserChooseTheIwad)
{
    std::strcpy(gProject.mainIwadPath, "/nowhere/NOSUCHGAME.WAD");
    gProject.midTrailer = 0x6666;
    HeadlessAnswerWith(" Error - find IWAD", [](HWND) { HeadlessKey(VK_ESCAPE); });
    HeadlessAnswerFile("Game IWAD file", kFreedoom1);
    EXPECT_EQ(SetUpMainIwad(nullptr, 0), 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_STREQ(gProject.mainIwadPath, kFreedoom1);
    EXPECT_EQ(gGameKind, 1);
}

}  // namespace
