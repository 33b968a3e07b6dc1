// r3d_edit_test.cpp - W, the 3D edit test, on freedoom2's MAP01 with a
// stub engine that records its argv and writes the change list: the PWAD
// the engine gets, its nodes, the engine's words for the settings, and the
// change list applied as one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/msgwindow.h"
#include "common/programdir.h"
#include "core/undo.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "mapview/viewstate.h"
#include "shell/gametest.h"
#include "shell/r3dtest.h"
#include "shell/tests/shell_fixture.h"
#include "testsupport/levelfixture.h"
#include "testsupport/playtest.h"

namespace {

// Gives one string per line, without the newline. A file that cannot be opened gives an empty
// vector, so callers check the size before they index into it.
std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Name and size of each lump of a WAD file, in directory order.
std::vector<std::pair<std::string, int32_t>> Directory(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::pair<std::string, int32_t>> lumps;
    int32_t count = 0, offset = 0;
    // A WAD header takes 12 bytes: a four-byte tag, the lump count at offset 4 and the directory's
    // offset at 8. A shorter file, or one that could not be opened, gives an empty list.
    if (b.size() < 12)
        return lumps;
    memcpy(&count, b.data() + 4, 4);
    memcpy(&offset, b.data() + 8, 4);
    // An entry is read only if all its 16 bytes lie inside the file, so a wrong count ends the
    // loop early. With the directory at 12, the first entry needs a file of at least 28 bytes. An
    // offset below 12 would point into the header. The sum is made in 64 bits so that a huge
    // offset cannot overflow it.
    for (int32_t i = 0; i < count && offset >= 12 && (int64_t)offset + 16 * (i + 1) <= (int64_t)b.size(); i++) {
        const char* e = b.data() + offset + 16 * i;
        int32_t size = 0;
        memcpy(&size, e + 4, 4);
        lumps.push_back({std::string(e + 8, strnlen(e + 8, 8)), size});
    }
    return lumps;
}

// Opens the text as a stream in memory, so the change-list reader runs on gLevel without a file on
// disk. Returns the reader's count of changes. Mode "r" never writes to the buffer, which is why
// the const may be cast away.
int32_t ApplyText(const char* text)
{
    FILE* f = fmemopen((void*)text, strlen(text), "r");
    int32_t changes = Apply3DChangeList(f, &gLevel);
    fclose(f);
    return changes;
}

// A name of full length, such as STARTAN3, fills its 8 bytes and has no terminating zero, so it
// cannot be read as a plain C string.
std::string Name(const char name[8]) { return std::string(name, strnlen(name, 8)); }

}  // namespace

// The change-list lines on MAP01 (each case on a fresh copy): what each
// line sets, and the lines that are skipped (out of range, cut short) or
// ignored (another first word).
TEST(ChangeList, EachLineSetsItsFieldsOrIsSkipped)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP() << "freedoom2 is not installed";
    ResetEditToolsForTest();
    LoadFreedoom2Level("MAP01");
    const int32_t things = gLevel.thingCount;
    // Looks for the first linedef without a back side. The case that addresses "side 1" needs one,
    // as that side does not exist there and the line must be skipped. The loop has no bound of its
    // own and relies on MAP01 having such a line.
    int32_t oneSided = 0;
    while (gLevel.lineDefs[oneSided].backSide != LINE_SIDE_NONE)
        oneSided++;
    // A copy, not a reference: the level is loaded anew for each case. Its values build the lines
    // that repeat what thing 0 already holds.
    const Thing thing0 = gLevel.things[0];
    const std::string unchanged = LevelBytes();
    // The index one past the last thing. It is the one index outside the present things that a
    // THING line may use, and it appends a new one.
    const std::string N = std::to_string(things);
    struct Case {
        std::string text;
        int32_t changes;  // -1: some
        // Called only for cases with changes at -1. Cases that expect 0 leave it null and compare
        // the whole level instead.
        std::function<void()> check;
    };
    const Case cases[] = {
        {"LINE 12 side 0 x 16 y 0 STARTAN3 - BROWN1 Upeg x\n", -1,
         [] {
             const LineDef& l = gLevel.lineDefs[12];
             const SideDef& s = gLevel.sideDefs[l.frontSide];
             EXPECT_EQ(16, s.xOffset);
             EXPECT_EQ(0, s.yOffset);
             EXPECT_EQ("STARTAN3", Name(s.upper));
             EXPECT_EQ("-", Name(s.middle));
             EXPECT_EQ("BROWN1", Name(s.lower));
             // The mask 24 covers both unpegged bits, 8 for "Upeg" and 16 for "Lpeg". The line has
             // "x" in the second place, so 8 must be set and 16 clear.
             EXPECT_EQ(8, l.flags & 24);
         }},
        {"LINE " + std::to_string(oneSided) + " side 1 x 16 y 0 STARTAN3 - BROWN1 Upeg Lpeg\n", 0, nullptr},
        {"FLAT_FLOOR 3 FLOOR4_8 128 0 160\nFLAT 3 CEIL1_1 0 0 0\n", -1,
         [] {
             const Sector& s = gLevel.sectors[3];
             EXPECT_EQ("FLOOR4_8", Name(s.floorFlat));
             // The three numbers after the flat name are ceiling height, floor height and light,
             // in this order, also on a FLAT_FLOOR line: 128, 0, 160.
             EXPECT_EQ(128, s.ceilingHeight);
             EXPECT_EQ(0, s.floorHeight);
             EXPECT_EQ(160, s.light);
             // The second line begins with plain FLAT, so neither its name nor its zeros may reach
             // the sector. Had it been applied, the 128 and 160 checked above would be 0.
             EXPECT_NE("CEIL1_1", Name(s.ceilingFlat));
         }},
        {"THING " + N + " type 3004 x 64 y -64 angle 90\n", -1,
         [things] {
             // Stops this check if nothing was appended, because the index used next would then
             // lie past the last thing.
             ASSERT_EQ(things + 1, gLevel.thingCount);
             const Thing& t = gLevel.things[things];
             EXPECT_EQ(3004, t.type);
             EXPECT_EQ(64, t.x);
             EXPECT_EQ(-64, t.y);
             EXPECT_EQ(90, t.angle);
         }},
        // Past the count, cut short, "args" without "z": nothing at all.
        {"THING " + std::to_string(things + 10) + " type 3004 x 64 y -64 angle 90\n", 0, nullptr},
        {"LINE 12 side 0 x 16 y 0 STARTAN3 - BROWN1 Upeg\nFLAT_CEIL 3 CEIL1_1 128\nTHING 0 type 3004 x 1 y 2 "
         "angle\nTHING 0 type 3004 x 1 y 2 angle 90 z\nTHING 0 type 1 x 1 y 2 angle 90 z 0 args 1 2\n",
         0, nullptr},
        {"THING 0 type " + std::to_string(thing0.type) + " x " + std::to_string(thing0.x) + " y " +
             std::to_string(thing0.y) + " angle " + std::to_string(thing0.angle) + " args 1 2 3 4 5\n",
         0, nullptr},
        // "del" on a line that changes nothing else deletes the thing; with
        // other values it is an update and the thing stays.
        {"THING 0 type " + std::to_string(thing0.type) + " x " + std::to_string(thing0.x) + " y " +
             std::to_string(thing0.y) + " angle " + std::to_string(thing0.angle) + " DEL\n",
         -1, [things] { EXPECT_EQ(things - 1, gLevel.thingCount); }},
        {"THING 0 type 3004 x 0 y 0 angle 0 del\n", -1,
         [things] {
             EXPECT_EQ(things, gLevel.thingCount);
             EXPECT_EQ(3004, gLevel.things[0].type);
         }},
        // Huge and garbage numbers: clamped to the field, or 0.
        {"FLAT_CEIL 3 CEIL1_1 99999999999 -99999999999 abc\n", -1,
         [] {
             const Sector& s = gLevel.sectors[3];
             // Heights are signed 16-bit fields, so 99999999999 ends at 32767 and -99999999999 at
             // -32768, where a plain cast would keep only the low bits. The word "abc" has no
             // digits and reads as 0.
             EXPECT_EQ(32767, s.ceilingHeight);
             EXPECT_EQ(-32768, s.floorHeight);
             EXPECT_EQ(0, s.light);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LoadFreedoom2Level("MAP01");
        int32_t changes = ApplyText(c.text.c_str());
        if (c.changes >= 0) {
            EXPECT_EQ(c.changes, changes);
            // Compares the whole level, which also catches a line that is reported as no change
            // but has still written a field.
            EXPECT_EQ(unchanged, LevelBytes());
        } else {
            // The exact count is left open; the case's own check then looks at the fields.
            EXPECT_GT(changes, 0);
            c.check();
        }
    }
}

// The engine's settings with every option at its plainest.
static void PlainEngineSettings()
{
    // Sets back every setting that the table of cases below changes, so no case carries over into
    // the next. A new case that changes another setting needs it reset here too.
    EditorSettings& s = gEditorSettings;
    snprintf(s.test3DProgram, sizeof s.test3DProgram, "/opt/R3 Vosk/bin/R3Vosk");
    s.test3DOptions[0] = 0;
    s.autoPosition = 1;
    s.edit3DMode = 0;
    s.allSkills = s.invisibleThings = 0;
    // These options are plain at 1, because the engine has words for switching them off:
    // lightsActive at 0 adds "-nolights", clipToFloor at 0 adds "-eclipf". The same holds for
    // anyNamespaceNames and the group of graphics options set below.
    s.lightsActive = s.clipToFloor = s.clipToCeiling = 1;
    gProject.anyNamespaceNames = 1;
    s.autoSpeed = 0;
    s.hiResFlats = s.hiResTx = s.hiResTexture = s.analyze = s.caching = 1;
    s.test3DLoadAllFiles = 0;
    // The slots are x and y position, width, height, memory, speed, skill and frame limit. Here 64
    // becomes "-maxzone 64M" and 3 becomes "-skill 3", while speed 0 and frame limit 0 add no
    // words.
    int16_t numbers[8] = {-1, -1, 800, 600, 64, 0, 3, 0};
    memcpy(s.test3DNumbers, numbers, sizeof numbers);
    // Selects how the window is described: 4 gives "-winsize 800 600", 1 takes the main window's
    // rectangle, and 2 takes position and size from the numbers.
    s.test3DScreen = 4;
    s.useSpecials = s.test3DNoObjects = s.test3DNoMonsters = s.test3DNoMd2 = 0;
    s.disableWKey = s.noConsole = s.noSprites = s.noEscape = s.noInfight = 0;
    g3DPlayOnly = 0;
}

static void StartEngineCommandTest()
{
    ResetEditToolsForTest();
    SetProgramDir("/tmp/vosk dir/");
    // Kind 2 gives MAPxx level names and "-typedoom2". TEST1 is not such a name, so the engine is
    // told MAP01, which becomes "-warp 1".
    gGameKind = 2;
    memcpy(gProject.levelName, "TEST1\0\0\0", 8);
    snprintf(gMainIwadPath, 128, "/games/doom 2/freedoom2.wad");
    PlainEngineSettings();
}

// The argv as one command text.
static size_t CommandLength(const std::vector<std::string>& argv)
{
    // Counts each word with one blank after it, then drops the last blank: "-warp" and "1" give 6
    // + 2 - 1 = 7. The argv must hold at least one word, since the unsigned result would wrap for
    // an empty one.
    size_t n = 0;
    for (const std::string& w : argv)
        n += w.size() + 1;
    return n - 1;
}

// The engine's words over a table of settings: the full argv of one
// setting, then what each change of it adds or takes away. Paths with
// blanks stay one word each.
TEST(EngineCommand, ArgvHoldsThePiecesOfTheSettings)
{
    StartEngineCommandTest();
    EditorSettings& s = gEditorSettings;
    auto base = [] { PlainEngineSettings(); };
    R3DEngineStart start;
    start.mapX = 320;
    start.mapY = -64;
    // Left, top, right and bottom. The automatic window case gets its words from here: 810 - 10 -
    // 1 = 799 for the width, 620 - 20 - 1 = 599 for the height, at position 10, 20.
    start.mainRect = {10, 20, 810, 620};
    // Set for all cases but absent from the plain argv, because test3DLoadAllFiles is 0 there. The
    // blank, "$" and ";" in the name would split or change it if the words went through a shell.
    start.otherFiles = {"/wads/tex $1;x.wad"};
    EXPECT_EQ((std::vector<std::string>{"/opt/R3 Vosk/bin/R3Vosk",
                                        "-warp",
                                        "1",
                                        "-cmd",
                                        "warc 320 -64",
                                        "-edit",
                                        "-opt",
                                        "/tmp/vosk dir/CurrentOpt.OPT",
                                        "-help",
                                        "/tmp/vosk dir/VOSK.HLP",
                                        "-esub0",
                                        "-iwad",
                                        "/games/doom 2/freedoom2.wad",
                                        "-file",
                                        "/tmp/vosk dir/~R3Dwork.WAD",
                                        "-maxzone",
                                        "64M",
                                        "-skill",
                                        "3",
                                        "-winsize",
                                        "800",
                                        "600",
                                        "-typedoom2",
                                        "xxxxx"}),
              Build3DEngineArgs(start));
    struct Case {
        const char* what;
        std::function<void()> set;
        // The words must stand next to each other in this order, so a case also proves that
        // nothing comes between them. Ending a run with a word such as "-iwad" shows where the
        // pieces before it stop.
        std::vector<std::string> present;  // one run of words in the argv
        const char* absent;
    };
    const Case cases[] = {
        {"play only", [] { g3DPlayOnly = 1; }, {"-warp", "1", "-cmd", "warc 320 -64", "-iwad"}, "-edit"},
        {"no auto position", [&s] { s.autoPosition = 0; }, {"-warp", "1", "-edit"}, "-cmd"},
        {"partial fill, all skills, invisible things",
         [&s] { s.edit3DMode = 1, s.allSkills = s.invisibleThings = 1; },
         {"-esub1", "-eskill", "-evis"},
         "-esub0"},
        {"play fill, lights, clipping, stock names off",
         [&s] {
             s.edit3DMode = 2, s.lightsActive = s.clipToFloor = s.clipToCeiling = 0, gProject.anyNamespaceNames = 0;
         },
         {"-nolights", "-estock", "-eclipf", "-eclipc", "-iwad"},
         "-esub0"},
        {"auto speed", [&s] { s.autoSpeed = 1, s.test3DNumbers[5] = 200; }, {"-espeed", "200"}, "-turbo"},
        {"turbo", [&s] { s.test3DNumbers[5] = 200; }, {"-skill", "3", "-turbo", "200"}, "-espeed"},
        {"graphics off",
         [&s] { s.hiResFlats = s.hiResTx = s.hiResTexture = s.analyze = s.caching = 0; },
         {"-eflat", "-etx", "-etexture", "-eaof", "-ecof", "-iwad"},
         nullptr},
        {"load all files",
         [&s] { s.test3DLoadAllFiles = 1; },
         {"-file", "/tmp/vosk dir/~R3Dwork.WAD", "/wads/tex $1;x.wad", "-maxzone"},
         nullptr},
        {"automatic window",
         [&s] { s.test3DScreen = 1; },
         {"-window", "-width", "799", "-height", "599", "-xpos", "10", "-ypos", "20", "-typedoom2"},
         "-winsize"},
        {"custom window",
         [&s] { s.test3DScreen = 2, s.test3DNumbers[0] = 5; },
         {"-window", "-width", "800", "-height", "600", "-xpos", "5", "-typedoom2"},
         "-ypos"},
        {"switches",
         [&s] {
             s.useSpecials = s.test3DNoObjects = s.test3DNoMonsters = s.test3DNoMd2 = s.disableWKey = s.noConsole =
                 s.noSprites = s.noEscape = s.noInfight = 1,
             s.test3DNumbers[7] = 60;
         },
         {"-typedoom2", "-especial", "-noobjects", "-nomonsters", "-nomd2", "-nowkey", "-console", "-nosprites",
          "-noescape", "-noinfight", "-maxfps", "60", "xxxxx"},
         nullptr},
        {"further parameters",
         [&s] { snprintf(s.test3DOptions, sizeof s.test3DOptions, "-geom 'a b' $HOME;ls"); },
         {"xxxxx", "-geom", "a b", "$HOME;ls"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        base();
        c.set();
        std::vector<std::string> argv = Build3DEngineArgs(start);
        // std::search returns the end of argv when the run does not occur as a whole.
        EXPECT_NE(std::search(argv.begin(), argv.end(), c.present.begin(), c.present.end()), argv.end());
        if (c.absent) {
            EXPECT_EQ(std::find(argv.begin(), argv.end(), c.absent), argv.end());
        }
    }
    g3DPlayOnly = 0;
    EXPECT_EQ("MAP01", Make3DLevelName("TEST1"));
    EXPECT_EQ("MAP07", Make3DLevelName("MAP07"));
    // With kind 1 the names have the form ExMy. MAP07 does not fit and falls back to E1M1, while
    // E2M3 is kept as it is.
    gGameKind = 1;
    EXPECT_EQ("E1M1", Make3DLevelName("MAP07"));
    EXPECT_EQ("E2M3", Make3DLevelName("E2M3"));
}

// The engine's command holds at most 2046 characters: a piece that would
// take it past them is left out after the message, and the pieces after it
// that still fit go in. The open PWADs come after "-file" and the work
// WAD, "xxxxx" last.
TEST(EngineCommand, APieceThatOverrunsTheCommandIsLeftOut)
{
    StartEngineCommandTest();
    // Lets the extra path into the command. The baseline below is still built without one, as
    // otherFiles is empty at that point.
    gEditorSettings.test3DLoadAllFiles = 1;
    R3DEngineStart start;
    start.mainRect = {10, 20, 810, 620};
    const std::vector<std::string> plain = Build3DEngineArgs(start);
    const size_t total = CommandLength(plain);
    const auto file = std::find(plain.begin(), plain.end(), "-file");
    ASSERT_NE(file, plain.end());
    // The length up to and including the work WAD: "-file" and its path are two words, so the
    // range ends at file + 2. The extra path follows directly after.
    const size_t before = CommandLength(std::vector<std::string>(plain.begin(), file + 2));
    // Keeps the unsigned subtractions below from wrapping and leaves each path far longer than the
    // 10 characters of its fixed parts.
    ASSERT_LT(total, 1500u);
    // A path of length L adds L + 1 characters, counting its blank. With L = 2045 - total the
    // command is exactly 2046 long. One more makes 2047, so the last word no longer fits although
    // the path did. With L = 2046 - before the command would already be 2047 long at the end of
    // the path, so the path is dropped and the shorter rest still goes in.
    struct Case {
        const char* what;
        size_t pathLength;
        bool pathIn, lastIn;
    } cases[] = {
        {"the line ends at the limit", 2045 - total, true, true},
        {"one more: the last piece is left out", 2046 - total, true, false},
        {"the path itself does not fit", 2046 - before, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // "/wads/" and ".wad" take 6 + 4 characters, so the whole path is exactly pathLength long.
        const std::string big = "/wads/" + std::string(c.pathLength - 10, 'x') + ".wad";
        start.otherFiles = {big};
        const bool refused = !c.pathIn || !c.lastIn;
        // An answer is queued only where the message is expected. The check for unused answers
        // then fails if the message did not come.
        if (refused)
            HeadlessAnswer("Command Buffer Size exceeded!", IDOK);
        // The log keeps the messages of earlier cases, so only the difference to this count
        // belongs to the present one.
        const int shown = HeadlessCountLog("message", "Command Buffer Size exceeded!");
        std::vector<std::string> argv = Build3DEngineArgs(start);
        EXPECT_EQ(refused ? 1 : 0, HeadlessCountLog("message", "Command Buffer Size exceeded!") - shown);
        EXPECT_EQ(0, HeadlessUnusedAnswers());
        EXPECT_EQ(c.pathIn, std::find(argv.begin(), argv.end(), big) != argv.end());
        EXPECT_EQ(c.lastIn, argv.back() == "xxxxx");
        EXPECT_LE(CommandLength(argv), 2046u);
        if (c.pathIn && c.lastIn) {
            EXPECT_EQ(2046u, CommandLength(argv));
        }
        if (!c.pathIn) {
            // Leaving the path out must not take "-file", the work WAD or a later word with it.
            EXPECT_EQ(plain, argv);
        }
    }
}

namespace {

// Runs the whole editor with a shell script in the engine's place. A test stores a list with
// NextChangeList, presses W, and then reads the script's argv.txt and the changed level.
class R3DEditRunTest : public EditorRunTest {
protected:
    std::string engineDir, stub;

    void SetUp() override
    {
        EditorRunTest::SetUp();
        if (!std::filesystem::exists(kFreedoom2))
            GTEST_SKIP() << "freedoom2 is not installed";
        FirstRunAndClose();
        // A folder with a blank: the paths reach the stub as one word each.
        engineDir = dir + "R3 Vosk/bin/";
        std::filesystem::create_directories(engineDir);
        stub = engineDir + "R3Vosk";
        // The script writes its own path and each argument on a line of its own, so Lines gives
        // back one entry per word. It moves next.out instead of copying it, so each list is
        // delivered once; a run without a new one leaves the earlier edit.out untouched.
        std::ofstream(stub) << "#!/bin/sh\n"
                               "here=$(dirname \"$0\")\n"
                               "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"$here/argv.txt\"\n"
                               "if [ -f \"$here/next.out\" ]; then mv \"$here/next.out\" \"$here/../edit.out\"; fi\n";
        // A file made by ofstream has no execute permission, and the editor must be able to start
        // this one as a program.
        std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
    }
    // Must come before the W that is to receive the list. The temporary stream is closed at the
    // end of the statement, so the file is complete by then.
    void NextChangeList(const std::string& text) { std::ofstream(engineDir + "next.out") << text; }
    // SendMessage returns after the window has handled the command, so the level can be read on
    // the next line.
    static void Command(int id) { SendMessage(gMainWindow, WM_COMMAND, (WPARAM)id, 0); }
};

}  // namespace

// W on MAP01 saved into a PWAD: the engine gets "~R3Dwork.WAD", whose nodes
// pass the validator and which dsda-doom plays; the change list comes back
// as one undo step that Undo takes back whole. A second W after that (a
// change of textures only) updates the file in place without a node build;
// an engine that writes no change list changes nothing, also when an old
// list lies there; a list that changes nothing leaves no undo step.
TEST_F(R3DEditRunTest, WSendsTheLevelToTheEngineAndAppliesItsChangesAsOneStep)
{
    std::string pwad = dir + "MAP01.wad";
    std::string before, edited, undone, afterSecond;
    int32_t things = 0, sides = 0, lines = 0, vertexes = 0, sectors = 0;
    // The start values make a step that never ran show up as a failure: -2 + 1 is not -2, and -1 +
    // 1 is not -1.
    int undoTop = -2, undoTopAfter = -2, buildsBefore = -1, buildsFirst = -1, buildsSecond = -1;
    bool oldListThere = false;
    int undoTopAfterThird = -2;
    std::string afterThird;
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, int32_t>> r3d;
    HeadlessAnswerFile("Save PWAD name", pwad.c_str());
    HeadlessKey(VK_F2);
    // Each step queues the next key and nests the step that follows it, which fixes the order of
    // the three W runs. The steps only collect values into the test's locals, which live until Run
    // returns; the checks come after it.
    StepAfterCommand([&] {
        EditorSettings& s = gEditorSettings;
        snprintf(s.test3DProgram, sizeof s.test3DProgram, "%s", stub.c_str());
        s.prompt3DOptions = 0;
        s.test3DWait = 1;
        s.applyMissingTextures = s.checkInvalidTextures = s.removeUnused = s.mergeDuplicateVertices3D = 0;
        // Chooses VoskBSP over the engine's own node builder, so that its entries in the program
        // log count the node builds.
        s.r3dGlbspNodes = 0;
        before = LevelBytes();
        undoTop = gUndoTop;
        buildsBefore = HeadlessCountLog("program", "VoskBSP");
        // One line each for a side, a sector and a thing, so that the single undo step has to
        // cover three kinds of objects.
        NextChangeList("LINE 12 side 0 x 16 y 0 STARTAN3 - BROWN1 Upeg x\nFLAT_FLOOR 3 FLOOR4_8 128 0 160\n"
                       "THING 0 type 3004 x 1056 y -3616 angle 90\n");
        HeadlessKey('W');
        StepAfterCommand([&] {
            edited = LevelBytes();
            undoTopAfter = gUndoTop;
            things = gLevel.thingCount;
            lines = gLevel.lineDefCount;
            sides = gLevel.sideDefCount;
            vertexes = gLevel.vertexCount;
            sectors = gLevel.sectorCount;
            argv = Lines(engineDir + "argv.txt");
            r3d = Directory(dir + "~R3D.WAD");
            // The later runs write to the same work file, so the result of the full build is kept
            // aside for the checks at the end.
            std::filesystem::copy_file(dir + "~R3Dwork.WAD", dir + "first-work.wad");
            buildsFirst = HeadlessCountLog("program", "VoskBSP");
            Command(201);
            undone = LevelBytes();
            // The old list stays where it was: the engine writes none now.
            oldListThere = std::filesystem::exists(dir + "R3 Vosk/edit.out");
            // The script has no next.out left to deliver, so this run ends in an error message
            // that needs an answer.
            HeadlessAnswer("Error", IDOK);
            HeadlessKey('W');
            StepAfterCommand([&] {
                afterSecond = LevelBytes();
                buildsSecond = HeadlessCountLog("program", "VoskBSP");
                // A list whose lines change nothing leaves no undo step.
                undoTop = gUndoTop;
                const LineDef& l = gLevel.lineDefs[12];
                const SideDef& d = gLevel.sideDefs[l.frontSide];
                auto name = [](const char n[8]) { return std::string(n, strnlen(n, 8)); };
                // Writes the line from the side's present values, with flags 8 and 16 turned back
                // into their words, so every field is set to what it already holds. The FLAT line
                // does carry other values, but its first word makes it ignored.
                NextChangeList("LINE 12 side 0 x " + std::to_string(d.xOffset) + " y " + std::to_string(d.yOffset) +
                               " " + name(d.upper) + " " + name(d.middle) + " " + name(d.lower) +
                               (l.flags & 8 ? " Upeg" : " x") + (l.flags & 16 ? " Lpeg" : " x") +
                               "\nFLAT 3 FLOOR4_8 128 0 160\n");
                HeadlessKey('W');
                StepAfterCommand([&] {
                    undoTopAfterThird = gUndoTop;
                    afterThird = LevelBytes();
                    // Clears the change counters before closing, so the level no longer counts as
                    // changed when WM_CLOSE arrives.
                    gLevel.changes = gLevel.geometryChanges = 0;
                    PostMessage(gMainWindow, WM_CLOSE, 0, 0);
                });
            });
        });
    });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    // The engine's words: the paths one word each.
    ASSERT_GE(argv.size(), 12u);
    EXPECT_EQ(stub, argv[0]);
    // The level is MAP01, hence the number 1. The size check before this keeps the iterators
    // inside argv.
    EXPECT_EQ((std::vector<std::string>{"-warp", "1"}), std::vector<std::string>(argv.begin() + 1, argv.begin() + 3));
    std::string work = dir + "~R3Dwork.WAD";
    for (const std::vector<std::string>& piece :
         {std::vector<std::string>{"-file", work}, {"-iwad", kFreedoom2}, {"-opt", dir + "CurrentOpt.OPT"}})
        EXPECT_NE(std::search(argv.begin(), argv.end(), piece.begin(), piece.end()), argv.end()) << piece[0];
    // "~R3D.WAD": the level from memory, the file's node lumps, REJECT and
    // BLOCKMAP empty.
    std::vector<std::pair<std::string, int32_t>> expected = {{"MAP01", 0},
                                                             {"THINGS", 10 * things},
                                                             {"LINEDEFS", 14 * lines},
                                                             {"SIDEDEFS", 30 * sides},
                                                             {"VERTEXES", 4 * vertexes},
                                                             {"SEGS", -1},
                                                             {"SSECTORS", -1},
                                                             {"NODES", -1},
                                                             {"SECTORS", 26 * sectors},
                                                             {"REJECT", 0},
                                                             {"BLOCKMAP", 0}};
    std::string listed;
    for (const auto& lump : r3d)
        listed += lump.first + " " + std::to_string(lump.second) + "\n";
    ASSERT_EQ(expected.size(), r3d.size()) << listed;
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(expected[i].first, r3d[i].first);
        // The three node lumps carry -1 because their size depends on the builder. The others are
        // record size times count, such as 10 bytes for each thing. The counts were taken after
        // the change list was applied, but the list only edits existing objects, so they match the
        // level that was sent.
        if (expected[i].second >= 0) {
            EXPECT_EQ(expected[i].second, r3d[i].second) << r3d[i].first;
        }
    }
    std::string firstWork = dir + "first-work.wad";
    // The first file comes from the full node build, the second has also been through the updates
    // of the later runs; both must hold valid nodes.
    EXPECT_EQ("", ValidateNodes(firstWork, "MAP01"));
    EXPECT_EQ("", ValidateNodes(work, "MAP01"));
    std::string played = PlayTimedemo(PlayTestFolder(), firstWork, "MAP01");
    // "missing" means there is no player to run, which does not fail the test. Otherwise an empty
    // string stands for a clean run.
    if (played != "missing") {
        EXPECT_EQ("", played);
    }
    // One undo step, taken back whole.
    EXPECT_NE(before, edited);
    EXPECT_EQ(undoTop + 1, undoTopAfter);
    EXPECT_EQ(before, undone);
    // The second run: no node build, and no change from the old list.
    EXPECT_TRUE(oldListThere);
    // The first W makes exactly one node build, and the second must leave the count where it was.
    EXPECT_EQ(buildsBefore + 1, buildsFirst);
    EXPECT_EQ(buildsFirst, buildsSecond);
    // The earlier edit.out was still there during the second run. Had it been read again, the
    // level would differ from its state after Undo.
    EXPECT_EQ(undone, afterSecond);
    EXPECT_EQ(undoTop, undoTopAfterThird);
    EXPECT_EQ(afterSecond, afterThird);
    std::vector<std::string> types = Lines(dir + "CurrentOpt.OPT");
    ASSERT_FALSE(types.empty());
    EXPECT_EQ("[THINGS]", types[0]);
}
