// Running the node builders: the VoskBSP words and the custom template,
// freedoom2's MAP01 saved with its nodes built (checked by the structural
// validator, played by dsda-doom), and every way a builder can fail
// leaving the PWAD whole, the recovery files in place and the level
// marked changed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "checks/nodebuild.h"
#include "common/msgdialog.h"
#include "common/msgwindow.h"
#include "common/progress.h"
#include "core/coresettings.h"
#include "core/levelsave.h"
#include "core/savegate.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "common/programdir.h"
#include "testsupport/savefixture.h"
#include "testsupport/wadfixture.h"
#include "testsupport/playtest.h"

namespace {

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A main window with the keyboard focus, for keys pressed while waiting.
HWND MakeMainWindow()
{
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "NodeBuildTestMain";
    RegisterClass(&wc);
    HWND main = CreateWindow("NodeBuildTestMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                             nullptr, nullptr, nullptr);
    SetFocus(main);
    return main;
}

class NodeBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSaveTest();
        gEditorSettings.nodeType = 1;
        gEditorSettings.splitFactor = 16;
        gEditorSettings.splitMode = 0;
        gEditorSettings.showNodeBuild = 0;
        gEditorSettings.seeNodeResults = 0;
        gEditorSettings.ignoreTwoSided = gEditorSettings.specialSectorTags = gEditorSettings.specialLineTags = 0;
        gEditorSettings.mergeDuplicateVertices = gEditorSettings.fixGlNodes = 0;
        gEditorSettings.forceExtendedNodes = 0;
        gProject.zdoomHexenFormat = gProject.glNodesV3 = gProject.suppressExtendedMessages = 0;
        gProject.customNodeBuilder = 0;
        InstallNodeBuildHooks();
    }
    void TearDown() override
    {
        CloseWads('A', 1, 0);
        FreeObjectSet(&kept);
        gSaveHooks = SaveHooks{};
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    ObjectSet kept{};
    std::string& dir = gSaveTestDir;
};

TEST_F(NodeBuild, VoskBspWords)
{
    gNodeBuilderInput = "~Vosk.WAD";
    gNodeBuilderOutput = "/maps/my maps/$x;*.wad";
    gNodeBuilderLevel = "MAP01";
    std::vector<std::string> args = NodeBuilderArgs();
    args.erase(args.begin());
    EXPECT_EQ(args, (std::vector<std::string>{"~Vosk.WAD", "/maps/my maps/$x;*.wad", "MAP01", "1NNNN16", "N",
                                              "LX2XXXxN", "xxxx", "1"}));
    struct Case {
        int splitFactor, glNodes, v3, splitMode;
        const char *option, *flags, *autosplit;
    } cases[] = {
        {5, 0, 1, 1, "1NNNN5", "LX2XXXxN", "A"},
        {100, 1, 0, 2, "1NNNN100", "LX26XXxN", "V"},
        {16, 1, 1, 3, "1NNNN16", "LX23XXxN", "H"},
    };
    for (const Case& c : cases) {
        gEditorSettings.splitFactor = (int16_t)c.splitFactor;
        gEditorSettings.splitMode = (uint16_t)c.splitMode;
        gProject.glNodes = (uint8_t)c.glNodes;
        gProject.glNodesV3 = (uint8_t)c.v3;
        EXPECT_EQ(NodeOptionWord(), c.option);
        EXPECT_EQ(NodeFlagsWord(), c.flags);
        EXPECT_EQ(NodeAutosplitWord(), c.autosplit);
    }
    gEditorSettings.forceExtendedNodes = 1;
    gProject.suppressExtendedMessages = 1;
    EXPECT_EQ(NodeExtraWord(), "xxEY");
}

TEST_F(NodeBuild, CustomTemplatesAreSplitThenExpanded)
{
    memcpy(gProject.levelName, "MAP07", 5);
    std::vector<Placeholder> table = CustomNodeBuilderPlaceholders("~Vosk.WAD", "/w/my maps/MY.WAD");
    struct Case {
        const char *text, *expanded;
    } cases[] = {
        {"$PWADDIR", "/w/my maps/"},    {"#PWADDIR", "/w/my maps/"}, {"%pwaddir", "/w/my maps/"},
        {"$PWAD", "/w/my maps/MY.WAD"}, {"%level", "MAP07"},         {"-o$pwad.x", "-o/w/my maps/MY.WAD.x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandPlaceholders(c.text, table), c.expanded) << c.text;
    }
    EXPECT_EQ(ExpandPlaceholders("~vosk.wad", table), gProgramDir + "~Vosk.WAD");
    snprintf(gProject.toolProgram[8], 128, "/opt/zdbsp");
    snprintf(gProject.toolParameters[8], 128, "-rz ~vosk.wad %%level -o $pwad ");
    EXPECT_EQ(CustomNodeBuilderArgs("~Vosk.WAD", "/w/my maps/a;b$c.wad"),
              (std::vector<std::string>{"/opt/zdbsp", "-rz", gProgramDir + "~Vosk.WAD", "MAP07", "-o",
                                        "/w/my maps/a;b$c.wad"}));
}

// freedoom2's MAP01 changed as a mapper would, saved through F2's gate with
// the "Save" dialog's OK: VoskBSP builds its nodes, the level reads back as
// it was in memory, the validator passes the nodes and dsda-doom plays it.
TEST_F(NodeBuild, Freedoom2Map01SavedWithNewNodes)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    OpenIwadLevel(kFreedoom2, "MAP01");
    ChangeMap01(&gLevel);
    CopyObjectSet(&kept, &gLevel);
    HeadlessAnswer("Save PWAD name", IDOK);
    HeadlessAnswer("Save", IDOK);
    ASSERT_EQ(SaveByCode(nullptr, SAVE_LEVEL, nullptr, nullptr, 1), 7);
    EXPECT_EQ(gLevel.changes, 0);
    EXPECT_EQ(gLevel.geometryChanges, 0);
    std::string saved = ProgramFilePath("MAP01.wad");
    EXPECT_TRUE(std::filesystem::exists(ProgramFilePath("~Vosk.WAD")));
    EXPECT_EQ(ValidateNodes(saved, "MAP01"), "");
    std::string played = PlayTimedemo(dir, saved, "MAP01");
    EXPECT_TRUE(played == "" || played == "missing") << played;
    ReopenWithPwad(kFreedoom2, saved, "MAP01");
    ExpectSameLevel(kept, gLevel);
}

// A texture-only change of MAP01 saved without a node build: the copied
// node lumps keep the 1008 vertexes they address (845 of them used by
// linedefs), the nodes stay valid and dsda-doom plays the level.
TEST_F(NodeBuild, TextureOnlyChangeSavedWithoutANodeBuildPlays)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    OpenIwadLevel(kFreedoom2, "MAP01");
    EXPECT_EQ(gLevel.vertexCount, 845);
    memcpy(gLevel.sideDefs[0].middle, "BROWN1\0\0", 8);
    memcpy(gLevel.sectors[0].floorFlat, "FLAT5_4\0", 8);
    std::string pwad = ExpectSavesAndPlays(0);
    EXPECT_EQ(LumpBytes(pwad, "VERTEXES").size(), 1008u * 4);
    EXPECT_EQ(LumpBytes(pwad, "SEGS").size(), 22056u);
    EXPECT_EQ(LumpBytes(pwad, "NODES").size(), 15456u);
    EXPECT_EQ(std::string((const char*)LumpBytes(pwad, "SIDEDEFS").data() + 20, 6), "BROWN1");
}

// Saving again into the level's own PWAD, with a node build: the old file
// is the ".BAK" byte for byte.
TEST_F(NodeBuild, OwnPwadWithNodeBuildKeepsTheBak)
{
    std::string pwad = WriteRoomPwad(dir + "ROOM.WAD", {"MAP01", "MAP02"}, true);
    std::vector<uint8_t> before = ReadFileBytes(pwad);
    gEditorSettings.groupSave = 1;
    OpenRoomLevel(pwad, "MAP02");
    MakePolygonLevel(&gLevel, 40, 12);
    CopyObjectSet(&kept, &gLevel);
    HeadlessAnswer("Save PWAD name", IDOK);
    HeadlessAnswer("OVERWRITE", IDYES);
    HeadlessAnswer("Save", IDOK);
    ASSERT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
    EXPECT_EQ(ReadFileBytes(dir + "ROOM.BAK"), before);
    EXPECT_EQ(DirectoryNames(pwad)[0], "MAPINFO");
    EXPECT_EQ(ValidateNodes(pwad, "MAP02"), "");
    ReopenWithPwad(gRoomIwad, pwad, "MAP02");
    ExpectSameLevel(kept, gLevel);
}

// A hidden build that works: "Saving %s" while the builder's input is
// written, the one-second notice "Successful Nodes Built !", then with "See
// Results" the question "View VoskBSP Log?", whose Yes shows the log.
TEST_F(NodeBuild, ABuiltLevelIsReportedAndItsLogOffered)
{
    RegisterMessageWindowClass(GetProgramInstance());
    gMainWindow = MakeMainWindow();
    std::string pwad = WriteRoomPwad(dir + "ROOM.WAD", {"MAP01"});
    OpenRoomLevel(pwad, "MAP01");
    MakePolygonLevel(&gLevel, 40, 12);
    gEditorSettings.seeNodeResults = 1;
    // The progress window pumps the script while the file is written.
    std::string progressText;
    int looks = 0;
    std::function<void()> readProgress = [&] {
        if (gProgressWindow)
            progressText = GetWindowTextString(GetDlgItem(gProgressWindow, PROGRESS_TEXT_ID));
        else if (++looks < 1000)
            HeadlessStep(readProgress);
    };
    HeadlessAnswer("Not enough", MSGW_BUTTON2);  // deathmatch starts: save all the same
    HeadlessAnswer("Save PWAD name", IDOK);
    HeadlessAnswer("OVERWRITE", IDYES);
    HeadlessAnswerWith("Save", [&](HWND dlg) {
        HeadlessClickControl(dlg, IDOK);
        HeadlessStep(readProgress);
    });
    HeadlessAnswer("View Log", MSGW_BUTTON1);
    std::string logShown;
    HeadlessAnswerWith("ListFile", [&](HWND dlg) {
        logShown = GetWindowTextString(dlg);
        EndDialog(dlg, 1);
    });
    const DWORD start = GetTickCount();
    ASSERT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
    EXPECT_GE(GetTickCount() - start, 1000u) << "the completion notice";
    EXPECT_EQ(progressText, "Saving " + ProgramFilePath("~Vosk.WAD")) << "the file the builder reads";
    EXPECT_EQ(gProgressWindow, nullptr);
    EXPECT_EQ(logShown, "VoskBSP Log");
    EXPECT_EQ(ValidateNodes(pwad, "MAP01"), "");
}

// The names in the folder of the PWAD that a build left beside it.
std::vector<std::string> HiddenLeftovers(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(".ROOM", 0) == 0)
            names.push_back(e.path().filename().string());
    return names;
}

// A node builder that fails in any way, or that ends well but writes no
// whole level: the PWAD keeps its old bytes, the ".BAK" and "~Vosk.WAD"
// stay for recovery, nothing is left beside the PWAD, nothing the builder
// started writes later, and the level stays changed. The builders get the
// output ($1 of the scripts) and the input ($2).
TEST_F(NodeBuild, AFailedBuildKeepsTheOldFileAndTheChanges)
{
    struct Case {
        const char* name;
        const char* script;
        bool escape;
        bool badOutput;  // ends with 0: the output is refused
    } cases[] = {
        {"exits 10", "exit 10", false, false},
        {"exits -1", "exit 255", false, false},
        {"crashes", "kill -SEGV $$", false, false},
        {"is killed", "kill -KILL $$", false, false},
        {"hangs (Esc)", "sleep 60", true, false},
        {"writes garbage, then crashes", "head -c 5000 /dev/urandom > \"$1\"; kill -KILL $$", false, false},
        {"writes the level, then exits 10", "cp \"$2\" \"$1\"; exit 10", false, false},
        {"writes garbage, exits 0", "head -c 5000 /dev/urandom > \"$1\"", false, true},
        {"writes nothing, exits 0", "exit 0", false, true},
        {"cuts its output, exits 0", "head -c 300 \"$2\" > \"$1\"", false, true},
        {"writes another level, exits 0", "sed s/MAP01/MAP07/ \"$2\" > \"$1\"", false, true},
        {"hangs with a child writing late (Esc)",
         "(trap '' TERM; sleep 1; head -c 5000 /dev/urandom > \"$1\"; echo late > \"$1.late\") & wait", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSaveTest();
        InstallNodeBuildHooks();
        gMainWindow = MakeMainWindow();
        std::string pwad = WriteRoomPwad(dir + "ROOM.WAD", {"MAP01"});
        std::vector<uint8_t> before = ReadFileBytes(pwad);
        OpenRoomLevel(pwad, "MAP01");
        gLevel.things[0].x = 100;
        gLevel.changes = gLevel.geometryChanges = 1;
        gProject.customNodeBuilder = 1;
        snprintf(gProject.toolProgram[8], 128, "/bin/sh");
        snprintf(gProject.toolParameters[8], 128, "-c '%s' sh $PWAD ~vosk.wad", c.script);
        // Esc is pressed in the main window once the builder runs.
        HeadlessAnswer("Save PWAD name", IDOK);
        HeadlessAnswer("OVERWRITE", IDYES);
        // The save's progress window takes the keys pressed while the file
        // is written; Esc goes to the builder's wait once it has closed.
        std::function<void()> escapeAfterWrite = [&] {
            if (gProgressWindow)
                HeadlessStep(escapeAfterWrite);
            else
                HeadlessKey(VK_ESCAPE);
        };
        HeadlessAnswerWith("Save", [&](HWND dlg) {
            HeadlessClickControl(dlg, IDOK);
            if (c.escape)
                HeadlessStep(escapeAfterWrite);
        });
        if (c.badOutput)
            HeadlessAnswer("cannot replace", IDOK);
        AnswerMessageWindow("Node Error", 0);  // no copy back
        HeadlessAnswer("Are you sure", IDYES);
        EXPECT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), -1);
        EXPECT_EQ(ReadFileBytes(pwad), before);
        EXPECT_EQ(ReadFileBytes(dir + "ROOM.BAK"), before);
        EXPECT_TRUE(std::filesystem::exists(ProgramFilePath("~Vosk.WAD")));
        EXPECT_NE(gLevel.changes, 0);
        EXPECT_NE(gLevel.geometryChanges, 0);
        EXPECT_EQ(HiddenLeftovers(dir), std::vector<std::string>{});
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        DestroyWindow(gMainWindow);
        gMainWindow = nullptr;
        HeadlessReset();
    }
    usleep(1500 * 1000);
    EXPECT_EQ(HiddenLeftovers(dir), std::vector<std::string>{}) << "a child of the builder wrote late";
}

// A builder that writes the level and ends with 0 while a child it started
// goes on: the checked output replaces the PWAD, the child is ended with
// the builder and writes nothing. With Yes to "Node Error" after a failed
// build the level without nodes replaces the PWAD (through a temporary
// file), and nothing else is left beside it.
TEST_F(NodeBuild, OnlyACheckedOutputOrTheMappersYesReplacesThePwad)
{
    struct Case {
        const char* name;
        const char* script;
        bool recover;
    } cases[] = {
        {"ends with a child writing late", "cp \"$2\" \"$1\"; (sleep 1; head -c 5000 /dev/urandom > \"$1\") & exit 0",
         false},
        {"crashes, recovered", "head -c 5000 /dev/urandom > \"$1\"; kill -KILL $$", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSaveTest();
        InstallNodeBuildHooks();
        RegisterMessageWindowClass(GetProgramInstance());
        std::string pwad = WriteRoomPwad(dir + "ROOM.WAD", {"MAP01"});
        OpenRoomLevel(pwad, "MAP01");
        gLevel.things[0].x = 100;
        gLevel.changes = gLevel.geometryChanges = 1;
        gProject.customNodeBuilder = 1;
        snprintf(gProject.toolProgram[8], 128, "/bin/sh");
        snprintf(gProject.toolParameters[8], 128, "-c '%s' sh $PWAD ~vosk.wad", c.script);
        HeadlessAnswer("Not enough", MSGW_BUTTON2);  // deathmatch starts: save all the same
        HeadlessAnswer("Save PWAD name", IDOK);
        HeadlessAnswer("OVERWRITE", IDYES);
        HeadlessAnswer("Save", IDOK);
        if (c.recover) {
            HeadlessAnswer("Node Error", MSGW_BUTTON1);
            HeadlessAnswer("recovered", IDOK);
        }
        EXPECT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), c.recover ? -1 : 0);
        usleep(1500 * 1000);
        EXPECT_EQ(ReadFileBytes(pwad), ReadFileBytes(ProgramFilePath("~Vosk.WAD")));
        EXPECT_EQ(HiddenLeftovers(dir), std::vector<std::string>{});
        EXPECT_EQ(gLevel.geometryChanges != 0, c.recover);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        HeadlessReset();
    }
}

// A disk that fills up (a file-size limit here) while the level is
// written, while the old file is copied to its ".BAK" and while the
// builder writes: the PWAD and the ".BAK" stay whole, the system's reason
// is shown, nothing is left beside the PWAD.
TEST_F(NodeBuild, AFullDiskLosesNothing)
{
    struct Case {
        const char* name;
        int32_t oldEdges, newEdges;  // the polygon in the PWAD, in memory
        bool build;
        const char* shown;  // the window that shows the error
    } cases[] = {
        {"the level write", 8, 4000, false, "I/O error"},
        {"the .BAK copy", 4000, 8, false, "Could not copy"},
        {"the level write before a build", 8, 4000, true, "I/O error"},
        {"the build", 8, 8, true, "Node Error"},
    };
    struct sigaction ignore {
    }, saved{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &saved);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSaveTest();
        InstallNodeBuildHooks();
        RegisterMessageWindowClass(GetProgramInstance());
        std::string pwad = WriteRoomPwad(dir + "ROOM.WAD", {"MAP01"});
        OpenRoomLevel(pwad, "MAP01");
        MakePolygonLevel(&gLevel, c.oldEdges, 0);
        gSaveHooks.runNodeBuilder = nullptr;
        HeadlessAnswer("Not enough", MSGW_BUTTON2);  // deathmatch starts: save all the same
        HeadlessAnswer("Save PWAD name", IDOK);
        HeadlessAnswer("OVERWRITE", IDYES);
        HeadlessAnswer("Save", IDOK);
        HeadlessAnswer("no nodes were built", IDOK);
        ASSERT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
        InstallNodeBuildHooks();
        std::vector<uint8_t> before = ReadFileBytes(pwad);
        std::vector<uint8_t> oldBak = {'o', 'l', 'd'};
        std::ofstream(dir + "ROOM.BAK", std::ios::binary).write("old", 3);
        MakePolygonLevel(&gLevel, c.newEdges, 0);
        gLevel.changes = gLevel.geometryChanges = 1;
        if (!c.build)
            gSaveHooks.runNodeBuilder = nullptr;
        gProject.customNodeBuilder = 1;
        snprintf(gProject.toolProgram[8], 128, "/bin/sh");
        snprintf(gProject.toolParameters[8], 128, "-c 'head -c 40000 /dev/zero > \"$1\"' sh $PWAD");
        // The project file, written first, does not fit either (it is kept
        // whole); its box comes before the "Save" dialog.
        HeadlessAnswer("PRJ Status file open error", IDOK);
        HeadlessAnswer("Not enough", MSGW_BUTTON2);
        HeadlessAnswer("Save PWAD name", IDOK);
        HeadlessAnswer("Save", IDOK);
        rlimit savedLimit{}, limit{20000, RLIM_INFINITY};
        getrlimit(RLIMIT_FSIZE, &savedLimit);
        limit.rlim_max = savedLimit.rlim_max;
        setrlimit(RLIMIT_FSIZE, &limit);
        HeadlessAnswer(c.shown, c.build && c.newEdges == c.oldEdges ? MSGW_BUTTON2 : MSGW_BUTTON1);
        if (c.build && c.newEdges == c.oldEdges)
            HeadlessAnswer("Are you sure", IDYES);
        else
            HeadlessAnswer("The level was not saved", IDOK);
        int result = SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr);
        setrlimit(RLIMIT_FSIZE, &savedLimit);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(ReadFileBytes(pwad), before);
        std::vector<uint8_t> bak = ReadFileBytes(dir + "ROOM.BAK");
        EXPECT_TRUE(bak == oldBak || bak == before);
        EXPECT_EQ(HiddenLeftovers(dir), std::vector<std::string>{});
        EXPECT_NE(gLevel.changes, 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        // The copy's error box names the system's reason (the "I/O error"
        // window draws its lines, which the log does not hold).
        if (strcmp(c.shown, "Could not copy") == 0) {
            EXPECT_EQ(HeadlessCountLog("message", "File too large"), 1);
        }
        HeadlessReset();
    }
    sigaction(SIGXFSZ, &saved, nullptr);
}

TEST_F(NodeBuild, ABuilderThatCannotStartIsReported)
{
    std::string pwad = WriteRoomPwad(dir + "ROOM.WAD", {"MAP01"});
    std::vector<uint8_t> before = ReadFileBytes(pwad);
    OpenRoomLevel(pwad, "MAP01");
    gLevel.changes = gLevel.geometryChanges = 1;
    snprintf(gProject.toolProgram[8], 128, "%s", "/no/such/builder");
    snprintf(gProject.toolParameters[8], 128, "~vosk.wad -o $pwad");
    // "Use Custom NodeBuilder" with a missing program is refused in the
    // dialog; ticked past it (set directly), the start fails.
    gProject.customNodeBuilder = 1;
    HeadlessAnswer("Save PWAD name", IDOK);
    HeadlessAnswer("OVERWRITE", IDYES);
    HeadlessAnswerWith("Save", [](HWND dlg) {
        AnswerMessageWindow("NodeBuilder Error", 1);
        HeadlessClickControl(dlg, IDOK);
        EXPECT_TRUE(IsWindow(dlg));
        HeadlessClickControl(dlg, 1115);  // "Use Custom NodeBuilder" off
        HeadlessClickControl(dlg, IDOK);
    });
    ASSERT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
    EXPECT_EQ(ValidateNodes(pwad, "MAP01"), "");
    gLevel.changes = gLevel.geometryChanges = 1;
    before = ReadFileBytes(pwad);
    std::vector<std::string> argv = {"/no/such/builder"};
    HeadlessAnswer("/no/such/builder", IDOK);
    AnswerMessageWindow("Test Error", 1);
    EXPECT_EQ(RunCustomNodeBuilder("~Vosk.WAD", pwad.c_str()), RUN_NOT_STARTED);
    EXPECT_EQ(ReadFileBytes(pwad), before);
}

}  // namespace
