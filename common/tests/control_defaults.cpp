// The default control files of the 22 games and ports: what each holds,
// the freedoom main files, and that only missing or outdated files are
// written.
#include <strings.h>

#include <cstring>

#include "common/controldisplay.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/controltoolbar.h"
#include "common/tests/control_fixture.h"

namespace {

// Checks what CreateDefaultControlFiles puts on disk and what it leaves in force, mostly by
// reading files back and comparing them with tables of expected values. Tests that need earlier
// files or settings prepare them before that call, since it decides by what it finds which files
// to write. The last test goes on to LoadGameDisplayFilesFor, which picks one of the written
// display files for a game. The project member is scratch space that each ReadProject overwrites.
class ControlDefaultsTest : public ControlFileTest {
protected:
    // gtest builds a new fixture object for each test, so this is allocated once per test and
    // freed in TearDown.
    ProjectSettings* project = new ProjectSettings;

    void TearDown() override
    {
        delete project;
        ControlFileTest::TearDown();
    }

    // Reads a written project into *project.
    void ReadProject(const std::string& name)
    {
        // A fatal assertion can only stand in a function returning void, and it leaves just this
        // helper, not the test that called it; the name in the message tells which file failed.
        ASSERT_EQ(ReadControlFile(nullptr, "PRJ", name.c_str(), project, 44526, 4483, nullptr), 1) << name;
    }
};

}  // namespace

TEST_F(ControlDefaultsTest, FirstRunWritesEveryGame)
{
    CreateDefaultControlFiles();
    for (const char* base : kDefaultProjectNames) {
        std::string b = base;
        EXPECT_EQ(CheckControlFile(kPrjKind, (b + ".PRJ").c_str(), nullptr), 1) << b;
        EXPECT_EQ(CheckControlFile(kTcfKind, (b + ".TCF").c_str(), nullptr), 1) << b;
        // Display files end in .DFG on disk although their kind is called CFG; the pair recurs in
        // the tests below.
        EXPECT_EQ(CheckControlFile(kCfgKind, (b + ".DFG").c_str(), nullptr), 1) << b;
    }
    for (const char* tol : {"ToolGeneral.TOL", "ToolPrefabs.TOL", "ToolTutorial.TOL", "ToolBarControl.TOL"})
        EXPECT_EQ(CheckControlFile(kTolKind, tol, nullptr), 1) << tol;
    // ToolTop.TOL is not among the defaults, so the check has to find nothing there.
    EXPECT_EQ(CheckControlFile(kTolKind, "ToolTop.TOL", nullptr), 0);
    // 66 game files and 4 tool-bar files, nothing else.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files += e.is_regular_file();
    // 22 base names with 3 files each give 66, and the 4 tool bars make 70; one stray regular file
    // in the directory would make it 71.
    EXPECT_EQ(files, 70);
    // The Doom II set is in force afterwards.
    EXPECT_STREQ(gProject.optFile, "DOOM2.OPT");
    EXPECT_EQ(gTextureControl.defaultThing, 3004);
    EXPECT_EQ(gDisplayConfig.transparentIndex, 251);
    EXPECT_STREQ(gEditorSettings.toolBarFiles[4], "ToolBarControl.TOL");
}

TEST_F(ControlDefaultsTest, ProjectsCarryTheirGamesValues)
{
    CreateDefaultControlFiles();
    // Projects may share files: PLUTONIA and TNT name the DOOM2 option and texture files, and
    // JHERETIC has its own texture file but uses HERETIC.OPT.
    struct Case {
        const char* base;
        const char* iwad;
        const char* program;
        const char* opt;
        const char* tcf;
        const char* testOptions;
        const char* builder;
        const char* gameDirectory;
        int boom, hexenFormat, gl, zeroReject;
    } cases[] = {
        {"DOOM2", "/usr/share/games/doom/freedoom2.wad", "DOOM2.EXE", "DOOM2.OPT", "DOOM2.TCF", ":", "zennode", "", 0,
         0, 0, 0},
        {"PLUTONIA", "PLUTONIA.WAD", "DOOM2.EXE", "DOOM2.OPT", "DOOM2.TCF", ":", "zennode", "", 0, 0, 0, 0},
        {"TNT", "TNT.WAD", "DOOM2.EXE", "DOOM2.OPT", "DOOM2.TCF", ":", "zennode", "", 0, 0, 0, 0},
        {"RISEN3D", "/usr/share/games/doom/freedoom2.wad", "C:/RISEN3D/BIN/RISEN3D.EXE", "RISEN3D.OPT", "RISEN3D.TCF",
         "", "Glbsp", "C:/RISEN3D/BIN", 1, 0, 1, 1},
        {"R3VOSK", "/usr/share/games/doom/freedoom2.wad", "C:/R3VOSK/BIN/R3VOSK.EXE", "R3VOSK.OPT", "R3VOSK.TCF", "",
         "Glbsp", "C:/R3VOSK/BIN", 1, 0, 1, 1},
        {"BOOM", "/usr/share/games/doom/freedoom2.wad", "BOOM.EXE", "BOOM.OPT", "BOOM.TCF", ":", "zennode", "", 1, 0, 0,
         0},
        {"LEGACY", "/usr/share/games/doom/freedoom2.wad", "LEGACY.EXE", "LEGACY.OPT", "LEGACY.TCF", ":-mb 30 -opengl",
         "zennode", "", 1, 0, 0, 0},
        {"GZDOOMHEXEN", "/usr/share/games/doom/freedoom2.wad", "GZDOOM.EXE", "GZDOOMHEXEN.OPT", "GZDOOMHEXEN.TCF", ":",
         "zennode", "", 0, 1, 1, 1},
        {"DOOM1", "/usr/share/games/doom/freedoom1.wad", "DOOM.EXE", "DOOM1.OPT", "DOOM1.TCF", ":", "zennode", "", 0, 0,
         0, 0},
        {"JHERETIC", "HERETIC.WAD", "JHERETIC.EXE", "HERETIC.OPT", "JHERETIC.TCF", ":-maxzone 50M -game JHERETIC.DLL",
         "zennode", "", 0, 0, 1, 0},
        {"JHEXEN", "HEXEN.WAD", "JHEXEN.EXE", "HEXEN.OPT", "JHEXEN.TCF", ":-maxzone 50M -game JHEXEN.dll", "Glbsp", "",
         0, 0, 1, 0},
        {"ZDOOMSTRIFE", "STRIFE1.WAD", "ZDOOM.EXE", "ZDOOMSTRIFE.OPT", "ZDOOMSTRIFE.TCF", ":", "zennode", "", 0, 1, 0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        ReadProject(std::string(c.base) + ".PRJ");
        EXPECT_STREQ(project->mainIwadPath, c.iwad);
        EXPECT_STREQ(project->gameProgram, c.program);
        EXPECT_STREQ(project->optFile, c.opt);
        // The texture control file is stored with the program directory in front, unlike the
        // option file above, which is a bare name.
        EXPECT_EQ(project->textureControlFile, dir + c.tcf);
        EXPECT_STREQ(project->testOptions, c.testOptions);
        // Compares only as many characters as the table gives, 7 for "zennode" and 5 for "Glbsp",
        // so whatever follows the builder's name in the field does not matter. Case does count.
        EXPECT_EQ(strncmp(project->toolProgram[8], c.builder, strlen(c.builder)), 0);
        EXPECT_STREQ(project->gameDirectory, c.gameDirectory);
        EXPECT_EQ(project->zdoomBoomTypes, c.boom);
        EXPECT_EQ(project->zdoomHexenFormat, c.hexenFormat);
        EXPECT_EQ(project->glNodes, c.gl);
        EXPECT_EQ(project->zeroReject, c.zeroReject);
        // Slot 8 is the node builder's, the same one whose program was checked above; it runs in
        // the program directory.
        EXPECT_EQ(project->toolDirectory[8], dir);
        EXPECT_STREQ(project->toolName[0], "NotePad");
        EXPECT_EQ(project->midTrailer, 0x6565);  // the user confirms the main file first
    }
}

TEST_F(ControlDefaultsTest, GameFilesOfTextureAndDisplay)
{
    CreateDefaultControlFiles();
    TextureControl t;
    DisplayConfig d;
    // Rows list the values that tell games apart; door holds the texture, the track and the
    // ceiling, in the order they are checked.
    struct Case {
        const char* base;
        uint16_t thing;
        const char* door[3];
        uint16_t transparent;
        uint16_t palette0to2[3];
        uint16_t palette60;
    } cases[] = {
        {"DOOM2", 3004, {"BIGDOOR2", "DOORTRAK", "FLAT20"}, 251, {0, 203, 122}, 108},
        // Doom's door is the same as Doom II's.
        {"DOOM1", 3004, {"BIGDOOR2", "DOORTRAK", "FLAT20"}, 251, {0, 203, 122}, 108},
        {"HERETIC", 68, {"DOORWOOD", "WOODWL", "FLAT504"}, 172, {0, 195, 215}, 10},
        {"HEXEN", 10030, {"D_WD07", "D_ENDBR", "F_073"}, 236, {0, 156, 197}, 12},
        {"ZDOOMSTRIFE", 51, {"DORWS04", "DORTRK01", "F_PIPING"}, 151, {0, 251, 103}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        std::string b = c.base;
        // Stops the test when a file cannot be read, so t and d never carry the previous game's
        // values into the checks.
        ASSERT_EQ(ReadControlFile(nullptr, "TCF", (b + ".TCF").c_str(), &t, 368, 4480, nullptr), 1);
        ASSERT_EQ(ReadControlFile(nullptr, "CFG", (b + ".DFG").c_str(), &d, 486, 4483, nullptr), 1);
        EXPECT_EQ(t.defaultThing, c.thing);
        EXPECT_STREQ(t.doorTexture, c.door[0]);
        EXPECT_STREQ(t.doorTrack, c.door[1]);
        EXPECT_STREQ(t.doorCeiling, c.door[2]);
        EXPECT_EQ(d.transparentIndex, c.transparent);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(d.colorPaletteIndex[i], c.palette0to2[i]);
        // Entry 60 differs from game to game, 108 for Doom and 10 for Heretic, while entries 30
        // and 63 below must be equal in every row.
        EXPECT_EQ(d.colorPaletteIndex[60], c.palette60);
        EXPECT_EQ(d.colorPaletteIndex[30], 0);  // entries 30-55 are the same in every game
        EXPECT_EQ(d.colorPaletteIndex[63], 98);
    }
    // t still holds the last row's file, ZDOOMSTRIFE.TCF, so DOOM1.TCF has to be read again for
    // these fields.
    ASSERT_EQ(ReadControlFile(nullptr, "TCF", "DOOM1.TCF", &t, 368, 4480, nullptr), 1);
    EXPECT_STREQ(t.dupLower, "MARBLE3");
    EXPECT_STREQ(t.teleEntryCeiling, "TLITE6_5");
    ASSERT_EQ(ReadControlFile(nullptr, "TCF", "STRIFE.TCF", &t, 368, 4480, nullptr), 1);
    EXPECT_EQ(t.reserved296, 1);
    EXPECT_STREQ(t.dupCeiling, "F_BASHXL");
    EXPECT_STREQ(t.stairToolTextures[3], "IRON05");
}

TEST_F(ControlDefaultsTest, FreedoomMainFilesAreRealIwads)
{
    CreateDefaultControlFiles();
    for (const char* base : {"DOOM1", "DOOM2"}) {
        ReadProject(std::string(base) + ".PRJ");
        FILE* f = fopen(project->mainIwadPath, "rb");
        // A skip returns from the test, so when the first file is missing the second is not tried.
        if (!f)
            GTEST_SKIP() << "freedoom is not installed: " << project->mainIwadPath;
        // Zeroed because the check of the read does not stop the test: after a short read the
        // comparison below still works on known bytes and fails.
        char magic[4] = {0, 0, 0, 0};
        EXPECT_EQ(fread(magic, 1, 4, f), 4u);
        fclose(f);
        EXPECT_EQ(memcmp(magic, "IWAD", 4), 0) << project->mainIwadPath;
    }
}

TEST_F(ControlDefaultsTest, OnlyMissingOrOutdatedFilesAreWritten)
{
    // A user's own Doom II project, a file of another kind under a default
    // name, an old display file, and a user tool bar.
    snprintf(gProject.gameProgram, sizeof gProject.gameProgram, "dsda-doom");
    // Saved under a lower-case name on purpose: the defaults must recognise it as DOOM2.PRJ even
    // where the file system tells the two apart.
    ASSERT_EQ(SaveControlFile("PRJ", "doom2.prj", &gProject, 44526, nullptr), 1);
    // The bytes are kept so that the file can be proved untouched, not merely still valid.
    std::vector<uint8_t> mine = FileBytes("doom2.prj");
    // Starts with PWAD, so it is no texture control file, yet it has contents that must not be
    // overwritten.
    std::vector<uint8_t> wad = {'P', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0};
    WriteBytes("HERETIC.TCF", wad);
    std::vector<uint8_t> old = ImageOf(kCfgKind, &gDisplayConfig);
    old[4] = 0x10;  // another version
    WriteBytes("BOOM.DFG", old);
    WriteBytes("EDGE.TCF", {});  // an empty file holds nothing to keep
    ToolBarFile bar;
    SetEmptyToolBarFile(&bar);
    // The named button makes this a valid tool bar that differs from the default one, so a rewrite
    // would show in the bytes.
    snprintf(bar.buttons[0].name, sizeof bar.buttons[0].name, "My Button");
    ASSERT_EQ(SaveControlFile("TOL", "ToolPrefabs.TOL", &bar, 6734, nullptr), 1);
    std::vector<uint8_t> myBar = FileBytes("ToolPrefabs.TOL");
    // Sets the records in memory up afresh once the files are saved, so that the program name
    // checked at the end has to come from doom2.prj.
    InitControlRecords();

    CreateDefaultControlFiles();

    EXPECT_EQ(FileBytes("doom2.prj"), mine);
    // Asks for the upper-case name and must be led to the user's lower-case file.
    EXPECT_EQ(CheckControlFile(kPrjKind, "DOOM2.PRJ", nullptr), 1);
    // Where case matters, DOOM2.PRJ must not exist at all. Where it does not, both names open one
    // file, exists() is true, and equivalent() keeps that from counting as a failure.
    EXPECT_FALSE(std::filesystem::exists(PathOf("DOOM2.PRJ")) &&
                 !std::filesystem::equivalent(PathOf("DOOM2.PRJ"), PathOf("doom2.prj")));
    EXPECT_EQ(FileBytes("HERETIC.TCF"), wad);
    // The outdated display file was replaced by a current one, and so was the empty texture file
    // checked next.
    EXPECT_EQ(CheckControlFile(kCfgKind, "BOOM.DFG", nullptr), 1);
    EXPECT_EQ(CheckControlFile(kTcfKind, "EDGE.TCF", nullptr), 1);
    EXPECT_EQ(FileBytes("ToolPrefabs.TOL"), myBar);
    // The file of another kind is kept, but the error log has to name it.
    EXPECT_NE(ErrorLogText().find("HERETIC.TCF"), std::string::npos);
    // The user's Doom II project is the one in force.
    EXPECT_STREQ(gProject.gameProgram, "dsda-doom");
}

TEST_F(ControlDefaultsTest, ColormapTableIsTidiedBeforeWriting)
{
    // Entry 3 is complete, with a name and a kind, and is the one that has to survive.
    snprintf(gProject.colormapNames[3].name, 8, "FOGMAP");
    gProject.colormapNames[3].kind = COLORMAP_ENTERED;
    gProject.colormapNames[4].kind = 2;  // an entry without a name
    gProject.colormapNames[4].colour = 0x123456;
    // Deliberately wrong: only entry 3 is usable, so the count has to be worked out again and come
    // to 1.
    gProject.colormapCount = 9;
    CreateDefaultControlFiles();
    // Any project but Doom II's would do: the table comes from the settings in memory and has to
    // reach the other games' files too.
    ReadProject("HEXEN.PRJ");
    EXPECT_EQ(project->colormapCount, 1);
    EXPECT_EQ(project->colormapNames[3].kind, COLORMAP_ENTERED);
    EXPECT_EQ(project->colormapNames[4].kind, COLORMAP_FREE);
    // Freeing the entry must clear its colour as well, or 0x123456 would stay behind in the file.
    EXPECT_EQ(project->colormapNames[4].colour, 0u);
}

TEST_F(ControlDefaultsTest, DisplayFileFollowsTheGameInForce)
{
    CreateDefaultControlFiles();
    struct Case {
        // Format and kind are separate inputs: format 4 gives HEXEN.DFG with kind 4, but with the
        // Hexen flag set it gives ZDOOMHEXEN.DFG for kind 2 and ZDOOMHERETIC.DFG for kind 3. The
        // Boom flag alone turns 2, 2 from DOOM2.DFG into BOOM.DFG.
        int mapFormat, gameKind, boomTypes, hexenFormat;
        const char* file;
        const char* game;
        // 12 in the three rows with map format 4 and 11 in the others.
        int lumps;
        uint16_t transparent;  // read from the file chosen
    } cases[] = {
        {2, 2, 0, 0, "DOOM2.DFG", "DOOM", 11, 251},       {1, 1, 0, 0, "DOOM1.DFG", "DOOM", 11, 251},
        {2, 2, 1, 0, "BOOM.DFG", "BOOM", 11, 251},        {3, 3, 0, 0, "HERETIC.DFG", "HERETIC", 11, 172},
        {5, 5, 0, 0, "STRIFE.DFG", "STRIFE", 11, 151},    {4, 4, 0, 0, "HEXEN.DFG", "HEXEN", 12, 236},
        {4, 2, 0, 1, "ZDOOMHEXEN.DFG", "ZDOOM", 12, 251}, {4, 3, 0, 1, "ZDOOMHERETIC.DFG", "ZDOOM", 12, 172},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The loader is handed only format and kind, so the two flags have to be in gProject
        // before the call.
        gProject.zdoomBoomTypes = (uint8_t)c.boomTypes;
        gProject.zdoomHexenFormat = (uint8_t)c.hexenFormat;
        // Cleared before each load because the first three rows all expect 251; without this, a
        // load that did nothing would pass on the value of the row before.
        gDisplayConfig.transparentIndex = 0;
        LoadGameDisplayFilesFor(nullptr, c.mapFormat, c.gameKind);
        EXPECT_EQ(gDisplayFileName, c.file);
        EXPECT_EQ(gGameName, c.game);
        EXPECT_EQ(gLevelLumpCount, c.lumps);
        EXPECT_EQ(gDisplayConfig.transparentIndex, c.transparent);
    }
}
