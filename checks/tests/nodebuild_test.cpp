// Running the node builders: the VoskBSP words and the custom template,
// freedoom2's MAP01 saved with its nodes built (checked by the structural
// validator, played by dsda-doom), and every way a builder can fail
// leaving the PWAD whole, the recovery files in place and the level
// marked changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "checks/nodebuild.h"
#include "core/coresettings.h"
#include "core/levelsave.h"
#include "core/savegate.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "common/programdir.h"
#include "core/tests/save_fixture.h"
#include "core/tests/wad_fixture.h"

namespace {

std::string RunAndRead(const std::string& command, int* status)
{
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    size_t n;
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    *status = pipe ? pclose(pipe) : -1;
    return output;
}

std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}

// The structural validator's verdict on a level of a WAD file.
std::string ValidateLevel(const std::string& wad, const char* level)
{
    int status = 0;
    std::string out = RunAndRead(Quote(std::string(VOSK_BINARY_DIR) + "/bin/VoskBSPCheck") + " " + Quote(wad) + " " +
                                     level + " 2>&1",
                                 &status);
    return status == 0 ? "" : out;
}

// A vanilla demo on MAP01: walk, turn, fire; "" when dsda-doom played it
// to its end as a timedemo.
std::string PlayInDsda(const std::string& folder, const std::string& pwad)
{
    const char* dsda = "/usr/games/dsda-doom";
    if (!std::filesystem::exists(dsda))
        return "";
    std::vector<uint8_t> demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int t = 0; t < 70; t++) {
        bool walking = t % 35 < 20;
        demo.insert(demo.end(), {uint8_t(walking ? 25 : 0), uint8_t(walking ? 0 : 10), uint8_t(walking ? 0 : 6),
                                 uint8_t(t % 35 == 30 ? 1 : 0)});
    }
    demo.push_back(0x80);
    FILE* f = fopen((folder + "demo.lmp").c_str(), "wb");
    fwrite(demo.data(), 1, demo.size(), f);
    fclose(f);
    std::string command = "cd " + Quote(folder) + " && HOME=" + Quote(folder) +
                          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " + dsda + " -iwad " +
                          Quote(kFreedoom2) + " -file " + Quote(pwad) +
                          " -timedemo demo.lmp -nosound -nomusic 2>&1";
    int status = 0;
    std::string out = RunAndRead(command, &status);
    return out.find("imed 70 gametics in ") != std::string::npos ? "" : out.substr(out.size() > 1500 ? out.size() - 1500 : 0);
}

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
        {"$PWADDIR", "/w/my maps/"}, {"#PWADDIR", "/w/my maps/"}, {"%pwaddir", "/w/my maps/"},
        {"$PWAD", "/w/my maps/MY.WAD"}, {"%level", "MAP07"},   {"-o$pwad.x", "-o/w/my maps/MY.WAD.x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPlaceholders(c.text, table), c.expanded) << c.text;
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
    EXPECT_EQ(ValidateLevel(saved, "MAP01"), "");
    EXPECT_EQ(PlayInDsda(dir, saved), "");
    ReopenWithPwad(kFreedoom2, saved, "MAP01");
    ExpectSameLevel(kept, gLevel);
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
    EXPECT_EQ(ValidateLevel(pwad, "MAP02"), "");
    ReopenWithPwad(gRoomIwad, pwad, "MAP02");
    ExpectSameLevel(kept, gLevel);
}

// A node builder that fails in any way: the PWAD keeps its old bytes, the
// ".BAK" and "~Vosk.WAD" stay for recovery, the level stays changed.
TEST_F(NodeBuild, AFailedBuildKeepsTheOldFileAndTheChanges)
{
    struct Case {
        const char* name;
        const char* program;
        const char* parameters;
        bool escape;
    } cases[] = {
        {"exits 10", "/bin/sh", "-c 'exit 10'", false},
        {"exits -1", "/bin/sh", "-c 'exit 255'", false},
        {"crashes", "/bin/sh", "-c 'kill -SEGV $$'", false},
        {"is killed", "/bin/sh", "-c 'kill -KILL $$'", false},
        {"hangs (Esc)", "/bin/sleep", "60", true},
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
        snprintf(gProject.toolProgram[8], 128, "%s", c.program);
        snprintf(gProject.toolParameters[8], 128, "%s", c.parameters);
        // Esc is pressed in the main window once the builder runs.
        HeadlessAnswer("Save PWAD name", IDOK);
        HeadlessAnswer("OVERWRITE", IDYES);
        HeadlessAnswerWith("Save", [&](HWND dlg) {
            HeadlessClickControl(dlg, IDOK);
            if (c.escape)
                HeadlessKey(VK_ESCAPE);
        });
        AnswerMessageWindow("Node Error", 0);  // no copy back
        HeadlessAnswer("Are you sure", IDYES);
        EXPECT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), -1);
        EXPECT_EQ(ReadFileBytes(pwad), before);
        EXPECT_EQ(ReadFileBytes(dir + "ROOM.BAK"), before);
        EXPECT_TRUE(std::filesystem::exists(ProgramFilePath("~Vosk.WAD")));
        EXPECT_NE(gLevel.changes, 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        DestroyWindow(gMainWindow);
        gMainWindow = nullptr;
        HeadlessReset();
    }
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
    EXPECT_EQ(ValidateLevel(pwad, "MAP01"), "");
    gLevel.changes = gLevel.geometryChanges = 1;
    before = ReadFileBytes(pwad);
    std::vector<std::string> argv = {"/no/such/builder"};
    HeadlessAnswer("/no/such/builder", IDOK);
    AnswerMessageWindow("Test Error", 1);
    EXPECT_EQ(RunCustomNodeBuilder("~Vosk.WAD", pwad.c_str()), RUN_NOT_STARTED);
    EXPECT_EQ(ReadFileBytes(pwad), before);
}

}  // namespace
