// r3d_wad_test.cpp - "~R3D.WAD", the file the 3D edit test hands to the
// node builder, from a PWAD that holds more than the level: the lumps left
// out, the level under the engine's level name with its GL marker renamed
// in that file only, the empty BEHAVIOR of a Hexen-format level; the test's
// messages when nothing can be sent or the engine is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "core/iwad.h"
#include "core/levelreader.h"
#include "core/lumps.h"
#include "core/objects.h"
#include "core/projectwads.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "checks/nodebuild.h"
#include "shell/r3dtest.h"
#include "testsupport/filefaults.h"
#include "testsupport/playtest.h"
#include "testsupport/savefixture.h"
#include "testsupport/wadfixture.h"

namespace {

struct Lump {
    std::string name;
    int32_t size;
};

std::vector<Lump> Directory(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Lump> lumps;
    int32_t count = 0, offset = 0;
    if (b.size() < 12)
        return lumps;
    memcpy(&count, b.data() + 4, 4);
    memcpy(&offset, b.data() + 8, 4);
    for (int32_t i = 0; i < count && offset >= 12 && (int64_t)offset + 16 * (i + 1) <= (int64_t)b.size(); i++) {
        const char* e = b.data() + offset + 16 * i;
        int32_t size = 0;
        memcpy(&size, e + 4, 4);
        lumps.push_back({std::string(e + 8, strnlen(e + 8, 8)), size});
    }
    return lumps;
}

// The ten lumps after a level marker of freedoom2.wad.
std::vector<WadBuilder::Lump> Freedoom2LevelLumps(const char* level)
{
    std::ifstream in(kFreedoom2, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int32_t count = 0, offset = 0;
    memcpy(&count, b.data() + 4, 4);
    memcpy(&offset, b.data() + 8, 4);
    std::vector<WadBuilder::Lump> lumps;
    for (int32_t i = 0; i < count; i++) {
        const uint8_t* e = b.data() + offset + 16 * i;
        if (strncmp((const char*)e + 8, level, 8) != 0)
            continue;
        for (int32_t j = i + 1; j <= i + 10; j++) {
            const uint8_t* l = b.data() + offset + 16 * j;
            int32_t at = 0, size = 0;
            memcpy(&at, l, 4);
            memcpy(&size, l + 4, 4);
            lumps.push_back({std::string((const char*)l + 8, strnlen((const char*)l + 8, 8)),
                             std::vector<uint8_t>(b.begin() + at, b.begin() + at + size)});
        }
        break;
    }
    return lumps;
}

class R3DWadTest : public ::testing::Test {
protected:
    std::string dir, pwad;
    char iwadPath[260] = {};

    void SetUp() override
    {
        if (!std::filesystem::exists(kFreedoom2))
            GTEST_SKIP() << "freedoom2 is not installed";
        ResetEditorForTest();
        ASSERT_EQ(RegisterMessageWindowClass(nullptr), 1);
        dir = MakeTempDir();
        SetProgramDir(dir);
        // Special lumps, another level, the level under a name of its own
        // with GL lumps, lumps after it.
        WadBuilder wad;
        wad.Add("DEHACKED", {'P', 'a', 't', 'c', 'h'}).Add("MAP02");
        for (const WadBuilder::Lump& l : Freedoom2LevelLumps("MAP02"))
            wad.Add(l.name, l.bytes);
        wad.Add("SCRIPT01", {'x'}).Add("FOOBAR", {1, 2, 3}).Add("TEST1");
        for (const WadBuilder::Lump& l : Freedoom2LevelLumps("MAP01"))
            wad.Add(l.name, l.bytes);
        wad.Add("GL_TEST1").Add("GL_VERT", {'g', 'N', 'd', '5'}).Add("ANIMATED", {0xFF}).Add("AFTER", {7});
        pwad = wad.Write(dir + "test one.wad");
        snprintf(iwadPath, sizeof iwadPath, "%s", kFreedoom2);
        ASSERT_EQ(0, OpenWad(iwadPath, "IWAD", 0));
        char* listed = FindFreeProjectWadSlot();
        ASSERT_NE(nullptr, listed);
        snprintf(listed, 260, "%s", pwad.c_str());
        ASSERT_EQ(1, OpenWad(listed, "PWAD", 0));
        memcpy(gProject.levelName, "TEST1\0\0\0", 8);
    }
    void TearDown() override
    {
        CloseWads('A', 1, 0);
        ClearWadSlots();
    }
};

}  // namespace

// The lumps of "~R3D.WAD" by the settings: special lumps only with "Copy
// All Special Lumps", never another level; the level as MAP01; its GL
// marker GL_MAP01 in that file, never in the master directory;
// a Hexen-format level without BEHAVIOR gets the 16-byte empty one. The
// work file holds MAP01 with nodes that pass the validators.
TEST_F(R3DWadTest, TheBuilderInputHoldsTheLevelUnderTheEngineName)
{
    const std::vector<std::string> level = {"MAP01",    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                            "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};
    struct Case {
        const char* what;
        int copySpecial, format;
        std::vector<std::string> before, after;  // around the level's block
    };
    const Case cases[] = {
        {"Doom format", 0, 2, {"FOOBAR"}, {"GL_MAP01", "GL_VERT", "AFTER"}},
        {"special lumps copied",
         1,
         2,
         {"DEHACKED", "SCRIPT01", "FOOBAR"},
         {"GL_MAP01", "GL_VERT", "ANIMATED", "AFTER"}},
        {"Hexen format", 0, 4, {"FOOBAR"}, {"BEHAVIOR", "GL_MAP01", "GL_VERT", "AFTER"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gMapFormat = c.format;
        gEditorSettings.copySpecialLumps = (uint8_t)c.copySpecial;
        gEditorSettings.r3dGlbspNodes = 0;
        gEditorSettings.applyMissingTextures = gEditorSettings.checkInvalidTextures = 0;
        gEditorSettings.removeUnused = gEditorSettings.mergeDuplicateVertices3D = 0;
        g3DBuildCache = R3DBuildCache{};
        if (c.format == 4)
            HeadlessAnswer("This level came from another game", IDNO);
        ASSERT_EQ(1, ReadLevel(nullptr, &gLevel, "TEST1", 0));
        ASSERT_EQ(1, Write3DTestWad(nullptr, &gLevel));
        std::vector<std::string> expected = c.before;
        expected.insert(expected.end(), level.begin(), level.end());
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        std::vector<Lump> lumps = Directory(dir + "~R3D.WAD");
        std::vector<std::string> names;
        for (const Lump& l : lumps) {
            names.push_back(l.name);
            if (l.name == "BEHAVIOR") {
                EXPECT_EQ(16, l.size);
            }
        }
        EXPECT_EQ(expected, names);
        EXPECT_EQ(nullptr, FindLump(gMasterDir, "GL_MAP01", 0));
        if (c.format == 2) {
            EXPECT_EQ("", ValidateNodes(dir + "~R3Dwork.WAD", "MAP01"));
        }
    }
}

// "R3Dglbsp Nodes": the engine's own GL node builder, started in the
// engine's folder with its words, each path one of them.
TEST_F(R3DWadTest, TheEnginesGlBuilderGetsThePwadsAsWords)
{
    std::string engineDir = dir + "R3 Vosk/bin/";
    std::filesystem::create_directories(engineDir);
    std::string builder = engineDir + "R3Dglbsp.exe";
    std::ofstream(builder) << "#!/bin/sh\npwd > ../argv.txt\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; "
                              "done >> ../argv.txt\ncp \"$4\" \"$6\"\n";
    std::filesystem::permissions(builder, std::filesystem::perms::owner_all);
    g3DEngineDir = engineDir;
    gEditorSettings.r3dGlbspNodes = 1;
    ASSERT_EQ(1, ReadLevel(nullptr, &gLevel, "TEST1", 0));
    EXPECT_EQ(1, Write3DTestWad(nullptr, &gLevel));
    std::ifstream in(dir + "R3 Vosk/argv.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ((std::vector<std::string>{dir + "R3 Vosk/bin", builder, "-r3d", "16", "-normal", dir + "~R3D.WAD", "-o",
                                        dir + "~R3Dwork.WAD"}),
              lines);
    EXPECT_EQ(0, HeadlessCountLog("program", "VoskBSP"));
}

// Nothing to send: a level without linedefs, a damaged level file, a level
// of the IWAD. A missing engine: "Test Error", the prompt comes first next
// time, and the busy words the caller had set are as they were.
TEST_F(R3DWadTest, NothingMadeIwadLevelAndAMissingEngine)
{
    ASSERT_EQ(1, ReadLevel(nullptr, &gLevel, "TEST1", 0));
    ObjectSet empty{};
    AnswerMessageWindow("Nothing Made", 1);
    EXPECT_EQ(0, Write3DTestWad(nullptr, &empty));
    gEditorSettings.prompt3DOptions = 0;
    gEditorSettings.test3DWait = 1;
    snprintf(gEditorSettings.test3DProgram, sizeof gEditorSettings.test3DProgram, "%smissing/R3Vosk", dir.c_str());
    HeadlessAnswer("Failed to start", IDOK);
    AnswerMessageWindow("Test Error", 1);
    gLevelBusy = 1;
    gModalBusy = 0;
    EXPECT_EQ(-666, Run3DEditTest(nullptr, 0, 0));
    EXPECT_EQ(1, gLevelBusy);
    EXPECT_EQ(0, gModalBusy);
    EXPECT_EQ(1, gEditorSettings.prompt3DOptions);
    // The level's file damaged meanwhile: its directory lies past its end.
    std::ofstream(pwad, std::ios::binary) << std::string("PWAD\x05\0\0\0\xff\xff\0\0", 12);
    HeadlessAnswer("damaged", IDOK);
    g3DBuildCache = R3DBuildCache{};
    std::filesystem::remove(dir + "~R3D.WAD");
    EXPECT_EQ(0, Write3DTestWad(nullptr, &gLevel));
    EXPECT_FALSE(std::filesystem::exists(dir + "~R3D.WAD"));
    memcpy(gProject.levelName, "MAP03\0\0\0", 8);
    ASSERT_EQ(1, ReadLevel(nullptr, &gLevel, "MAP03", 0));
    AnswerMessageWindow("IWAD level", 1);
    EXPECT_EQ(0, Write3DTestWad(nullptr, &gLevel));
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// The work file damaged between two tests (cut short, or a lump's entry
// moved past its end): the update in place reads nothing of it, says so and
// builds the file again whole; nothing is left beside it, the level is as
// it was and the program goes on.
TEST_F(R3DWadTest, ADamagedWorkFileIsBuiltAgain)
{
    gEditorSettings.r3dGlbspNodes = 0;
    gEditorSettings.applyMissingTextures = gEditorSettings.checkInvalidTextures = 0;
    gEditorSettings.removeUnused = gEditorSettings.mergeDuplicateVertices3D = 0;
    ASSERT_EQ(1, ReadLevel(nullptr, &gLevel, "TEST1", 0));
    ASSERT_EQ(1, Write3DTestWad(nullptr, &gLevel));
    ASSERT_EQ(2, Write3DTestWad(nullptr, &gLevel)) << "an unchanged level is updated in place";
    const std::string work = dir + "~R3Dwork.WAD";
    ObjectSet kept{};
    CopyObjectSet(&kept, &gLevel);
    const std::function<void(std::vector<char>&)> damages[] = {
        [](std::vector<char>& f) { f.resize(f.size() / 2); },
        [](std::vector<char>& f) {
            int32_t directory = 0;
            memcpy(&directory, f.data() + 8, 4);
            f[(size_t)directory + 3] = 0x7f;  // the first lump's offset past the end
        },
    };
    for (const auto& damage : damages) {
        std::ifstream in(work, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        damage(bytes);
        std::ofstream(work, std::ios::binary | std::ios::trunc).write(bytes.data(), (std::streamsize)bytes.size());
        HeadlessAnswer("damaged?", IDOK);
        int result = -1;
        HeadlessOutcome outcome = HeadlessRun([&] { result = Write3DTestWad(nullptr, &gLevel); });
        EXPECT_EQ(HEADLESS_RETURNED, outcome.end);
        EXPECT_EQ(1, result);
        EXPECT_EQ(0, HeadlessUnusedAnswers());
        EXPECT_EQ("", ValidateNodes(work, "MAP01"));
        EXPECT_EQ(std::vector<std::string>{}, HiddenFilesIn(dir));
        ExpectSameLevel(kept, gLevel);
    }
    FreeObjectSet(&kept);
}

// "TestR3D": a box or radio writes its field when clicked; "&3D Edit" and
// "Play Only" read the fields and correct them; Cancel returns 0. The
// command is busy while the dialog is open and as before afterwards.
TEST_F(R3DWadTest, TheOptionsDialogCorrectsWhatItReads)
{
    EditorSettings& s = gEditorSettings;
    s.test3DNoMonsters = 0;
    s.test3DScreen = 0;
    gCommandBusy = 0;
    int busyInside = -1;
    struct Typed {
        int id;
        const char* text;
    };
    const Typed typed[] = {{3020, "900"},  {3021, "-5"}, {3022, "700"}, {3023, "100"}, {3024, "20"},
                           {3025, "5000"}, {3026, "9"},  {3027, "20"},  {3006, "   "}};
    HeadlessAnswerWith("3D Mode Texture Alignment", [&](HWND dlg) {
        busyInside = gCommandBusy;
        HeadlessClickControl(dlg, 3032);
        HeadlessClickControl(dlg, 3012);
        for (const Typed& t : typed)
            SetDlgItemText(dlg, t.id, t.text);
        HeadlessClickControl(dlg, 3007);
    });
    EXPECT_EQ(1, ShowTestR3DDialog(nullptr));
    EXPECT_EQ(1, busyInside);
    EXPECT_EQ(0, gCommandBusy);
    EXPECT_EQ(1, s.test3DNoMonsters);
    EXPECT_EQ(2, s.test3DScreen);
    EXPECT_EQ(1, g3DPlayOnly);
    // Xpos, Ypos, Width, Height, Memory, Speed, Skill, MaxFPS.
    const int16_t corrected[8] = {700, -1, 700, 480, 40, 1000, 5, 0};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(corrected[i], s.test3DNumbers[i]) << i;
    EXPECT_STREQ("", s.test3DOptions);
    HeadlessAnswerWith("3D Mode Texture Alignment", [](HWND dlg) { HeadlessClickControl(dlg, IDCANCEL); });
    EXPECT_EQ(0, ShowTestR3DDialog(nullptr));
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// Timings for shell/bench/r3dtest.sh (disabled in the normal run): the 3D
// test's preparation of freedoom2's MAP12 (writing "~R3D.WAD" and the GL
// node build into "~R3Dwork.WAD"), then the update in place after a change
// of one texture.
TEST_F(R3DWadTest, DISABLED_BenchMap12)
{
    WadBuilder wad;
    wad.Add("MAP12");
    for (const WadBuilder::Lump& l : Freedoom2LevelLumps("MAP12"))
        wad.Add(l.name, l.bytes);
    char* listed = FindFreeProjectWadSlot();
    ASSERT_NE(nullptr, listed);
    snprintf(listed, 260, "%s", wad.Write(dir + "map12.wad").c_str());
    ASSERT_EQ(2, OpenWad(listed, "PWAD", 0));
    memcpy(gProject.levelName, "MAP12\0\0\0", 8);
    ASSERT_EQ(1, ReadLevel(nullptr, &gLevel, "MAP12", 0));
    gEditorSettings.r3dGlbspNodes = 0;
    auto millis = [](const std::function<int()>& work, int* result) {
        auto start = std::chrono::steady_clock::now();
        *result = work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    int built = 0, updated = 0;
    double prepare = millis([] { return Write3DTestWad(nullptr, &gLevel); }, &built);
    memcpy(gLevel.sideDefs[0].upper, "STARTAN3", 8);
    gLevel.changes++;
    double update = millis([] { return Write3DTestWad(nullptr, &gLevel); }, &updated);
    printf("MAP12: %d linedefs, %d sidedefs, %d sectors, %d things\n", gLevel.lineDefCount, gLevel.sideDefCount,
           gLevel.sectorCount, gLevel.thingCount);
    printf("  preparation (write and GL build) %8.1f ms (budget 500), result %d\n", prepare, built);
    printf("  update in place                  %8.1f ms (budget 50), result %d\n", update, updated);
    EXPECT_EQ(1, built);
    EXPECT_EQ(2, updated);
}
