// The save family in whole editor runs on freedoom2's MAP01: F2 writes the
// PWAD with nodes from VoskBSP and the editor reads it back; a failed node
// build loses nothing; Exit with Yes saves; the quick backup; Test Level
// starts the game with the level's warp and files.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checks/savedialog.h"
#include "common/controlproject.h"
#include "common/messages.h"
#include "common/controltexture.h"
#include "mapview/viewstate.h"
#include "core/locate.h"
#include "core/objects.h"
#include "core/wad.h"
#include "common/msgwindow.h"
#include "mapview/editmode.h"
#include "shell/gametest.h"
#include "shell/tips.h"
#include "shell/tests/shell_fixture.h"
#include "testsupport/playtest.h"
#include "testsupport/wadfixture.h"

namespace {

std::vector<char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The level's records, for comparing the level before a save with the one
// read back from the file.
struct LevelRecords {
    std::vector<Thing> things;
    std::vector<LineDef> lineDefs;
    std::vector<SideDef> sideDefs;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
};

LevelRecords Records(const ObjectSet& set)
{
    LevelRecords r;
    r.things.assign(set.things, set.things + set.thingCount);
    r.lineDefs.assign(set.lineDefs, set.lineDefs + set.lineDefCount);
    r.sideDefs.assign(set.sideDefs, set.sideDefs + set.sideDefCount);
    r.vertexes.assign(set.vertexes, set.vertexes + set.vertexCount);
    r.sectors.assign(set.sectors, set.sectors + set.sectorCount);
    return r;
}

template <typename T> bool SameRecords(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void ExpectSameRecords(const LevelRecords& a, const LevelRecords& b)
{
    EXPECT_TRUE(SameRecords(a.things, b.things));
    EXPECT_TRUE(SameRecords(a.lineDefs, b.lineDefs));
    EXPECT_TRUE(SameRecords(a.sideDefs, b.sideDefs));
    EXPECT_TRUE(SameRecords(a.vertexes, b.vertexes));
    EXPECT_TRUE(SameRecords(a.sectors, b.sectors));
}


// The directory of a WAD file: its lump names and sizes, in order.
std::vector<std::pair<std::string, int32_t>> Directory(const std::string& path)
{
    std::vector<char> b = Bytes(path);
    std::vector<std::pair<std::string, int32_t>> lumps;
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

// The size of the first lump of that name after the level marker, or -1.
int32_t LevelLumpSize(const std::string& path, const char* level, const char* lump)
{
    auto lumps = Directory(path);
    for (size_t i = 0; i < lumps.size(); i++)
        if (lumps[i].first == level)
            for (size_t j = i + 1; j < lumps.size() && j <= i + 11; j++)
                if (lumps[j].first == lump)
                    return lumps[j].second;
    return -1;
}

void WriteScript(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class SaveCommandTest : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        if (!std::filesystem::exists(kFreedoom2))
            GTEST_SKIP() << "freedoom2 is not installed";
        FirstRunAndClose();
    }
    void Command(int id) { SendMessage(gMainWindow, WM_COMMAND, (WPARAM)id, 0); }
    // A mapper's change of geometry: linedef 7 deleted in linedef mode.
    static void DeleteLineDef7()
    {
        HeadlessType("l");
        HeadlessStep([] { gCurrentObject = 7; });
        HeadlessAnswerWith("Delete", [](HWND dlg) { HeadlessClickControl(dlg, MSGW_BUTTON1); });
        HeadlessKey(VK_DELETE);
    }
    // F2 into path, the "Save" dialog answered OK (a first save of MAP01
    // from the IWAD: no overwrite question).
    static void SaveWithF2(const std::string& path)
    {
        HeadlessAnswerFile("Save PWAD name", path.c_str());
        HeadlessAnswer("Save", IDOK);
        HeadlessKey(VK_F2);
    }
    // The editor started afresh, as after it was closed: its state reset,
    // the control files read again by the start.
    static void Restart()
    {
        ResetProgramState();
        HeadlessReset();
        HeadlessSetFailureHook(CommonTestFailure);
        InitControlRecords();
    }
    static void CloseDiscarding()
    {
        HeadlessStep([] {
            gLevel.changes = 0;
            gLevel.geometryChanges = 0;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    }
    // A new level (Shift+F3) with a room of 512 x 512 drawn and no thing,
    // saved into pwad with F2: "No Player 1" and "Not enough" answered No,
    // the "Save" dialog OK (the build ticked), the message that no nodes
    // were built OK. Then next runs as a step.
    static void SaveANewRoomWithoutNodes(const std::string& pwad, std::function<void()> next)
    {
        HeadlessAnswer("Edit a Level", IDOK);
        HeadlessKeyDown(VK_SHIFT);
        HeadlessKey(VK_F3);
        HeadlessKeyUp(VK_SHIFT);
        StepAfterCommand([pwad, next] {
            gMapScale = 0.5f;
            gViewOriginX = gViewOriginY = 0;
            gEditorSettings.toolContinue = 0;
            gEditorSettings.checkPlayerStarts = 1;
            RectangleAt(0, 0, 512, 512)();
            StepAfterCommand([pwad, next] {
                HeadlessAnswer("No Player 1", MSGW_BUTTON2);
                HeadlessAnswer("Not enough", MSGW_BUTTON2);
                HeadlessAnswerFile("Save PWAD name", pwad.c_str());
                HeadlessAnswer("Save", IDOK);
                HeadlessAnswer("no nodes were built", IDOK);
                HeadlessKey(VK_F2);
                StepAfterCommand(next);
            });
        });
    }
    // A player start put in the room (Ins in things mode) and F2 into pwad
    // ("Not enough" answered No, "Save" OK); segs gets the size of the
    // saved SEGS, and the editor closes.
    static void AddAStartAndSave(const std::string& pwad, int32_t* segs)
    {
        gMapScale = 0.5f;
        gViewOriginX = gViewOriginY = 0;
        gTextureControl.defaultThing = 1;
        POINT p = At(64, 64);
        HeadlessMouseMove(gMainWindow, p.x, p.y);
        HeadlessType("t");
        HeadlessKey(VK_INSERT);
        StepAfterCommand([pwad, segs] {
            HeadlessAnswer("Not enough", MSGW_BUTTON2);
            HeadlessAnswerFile("Save PWAD name", pwad.c_str());
            HeadlessAnswer("Save", IDOK);
            HeadlessKey(VK_F2);
            StepAfterCommand([pwad, segs] {
                *segs = LevelLumpSize(pwad, "MAP01", "SEGS");
                CloseDiscarding();
            });
        });
    }
};

// F2 after a change of geometry: the chosen PWAD holds the level with nodes
// that VoskBSP built, the editor reads it back from there unchanged, and
// the file is in the project and at the top of the recent list.
TEST_F(SaveCommandTest, F2WritesThePwadWithNewNodesAndReadsItBack)
{
    std::string pwad = dir + "MAP01.wad";
    LevelRecords before, after;
    int32_t lines = 0, changesAfter = -1;
    std::string levelFile;
    DeleteLineDef7();
    HeadlessStep([&] {
        lines = gLevel.lineDefCount;
        before = Records(gLevel);
    });
    HeadlessAnswerFile("Save PWAD name", pwad.c_str());
    HeadlessAnswer("Save", IDOK);
    HeadlessKey(VK_F2);
    StepAfterCommand([&] {
        after = Records(gLevel);
        changesAfter = gLevel.changes;
        levelFile = gCurrentFile.name ? gCurrentFile.name : "";
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    ASSERT_TRUE(std::filesystem::exists(pwad));
    EXPECT_EQ("", ValidateNodes(pwad, "MAP01"));
    EXPECT_EQ(pwad, levelFile);
    EXPECT_EQ(0, changesAfter);
    EXPECT_EQ(lines, (int32_t)after.lineDefs.size());
    ExpectSameRecords(before, after);
    EXPECT_EQ(pwad, std::string(gRecentPwadList[0]));
}


// The first run's project, never written whole before: F2 with nodes marks
// it written before VoskBSP runs, so the reopen after the save asks no
// second time for the IWAD the mapper confirmed at the start.
class FirstRunSaveTest : public SaveCommandTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        if (!std::filesystem::exists(kFreedoom2))
            GTEST_SKIP() << "freedoom2 is not installed";
    }
};

TEST_F(FirstRunSaveTest, F2WithNodesAsksNoSecondIwadQuestion)
{
    std::string pwad = dir + "MAP01.wad";
    std::string project;
    std::string levelFile;
    AnswerFirstRunQuestions();
    // The first run's tip of the day would take the keys.
    HeadlessStep([] { DestroyWindow(gTipsWindow); });
    DeleteLineDef7();
    SaveWithF2(pwad);
    StepAfterCommand([&] {
        project = FileText("DOOM2.PRJ");
        levelFile = gCurrentFile.name ? gCurrentFile.name : "";
        CloseDiscarding();
    });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(1, HeadlessCountLog(nullptr, "IWAD = ")) << "asked once, at the start";
    EXPECT_EQ(pwad, levelFile);
    EXPECT_EQ("", ValidateNodes(pwad, "MAP01"));
    ASSERT_GT(project.size(), 7861u);
    EXPECT_EQ(0x66, (uint8_t)project[7860]);
    EXPECT_EQ(0x66, (uint8_t)project[7861]);
}

// F2 with a node builder that fails: one that exits 10 (no recovery: the
// PWAD keeps the bytes of the last good save), one that crashes (recovery:
// the PWAD becomes the whole level without nodes). Either way the level
// stays marked changed with its edits and the editor runs on.
TEST_F(SaveCommandTest, AFailedNodeBuildThroughF2LosesNothing)
{
    std::string pwad = dir + "MAP01.wad";
    struct Case {
        const char* name;
        const char* parameters;
        int recover;
    };
    static const Case cases[] = {{"exits 10", "-c 'exit 10'", 0}, {"crashes", "-c 'kill -SEGV $$'", 1}};
    struct Seen {
        int32_t lines = -1;
        int changed = 0;
        bool running = false;
        std::vector<char> before, after, temp;
    } seen[2];
    std::function<void(int)> failingSave = [&](int i) {
        DeleteLineDef7();
        HeadlessStep([&, i] {
            seen[i].before = Bytes(pwad);
            snprintf(gProject.toolParameters[8], 128, "%s", cases[i].parameters);
        });
        HeadlessAnswerFile("Save PWAD name", pwad.c_str());
        HeadlessAnswer("Save", IDOK);
        HeadlessAnswer("Node Error", cases[i].recover ? MSGW_BUTTON1 : MSGW_BUTTON2);
        if (cases[i].recover)
            HeadlessAnswer("recovered", IDOK);
        else
            HeadlessAnswer("Are you sure", IDYES);
        HeadlessKey(VK_F2);
        StepAfterCommand([&, i] {
            seen[i].lines = gLevel.lineDefCount;
            seen[i].changed = gLevel.changes != 0 || gLevel.geometryChanges != 0;
            seen[i].running = IsWindow(gMainWindow) && gEditorState == 1;
            seen[i].after = Bytes(pwad);
            seen[i].temp = Bytes(dir + "~Vosk.WAD");
            if (i == 0)
                failingSave(1);
            else
                CloseDiscarding();
        });
    };
    DeleteLineDef7();
    SaveWithF2(pwad);
    StepAfterCommand([&] {
        gProject.customNodeBuilder = 1;
        snprintf(gProject.toolProgram[8], 128, "/bin/sh");
        snprintf(gProject.toolDirectory[8], sizeof gProject.toolDirectory[8], "%s", dir.c_str());
        failingSave(0);
    });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(seen[i].running);
        EXPECT_TRUE(seen[i].changed);
        ASSERT_FALSE(seen[i].before.empty());
        if (cases[i].recover)
            EXPECT_TRUE(seen[i].after == seen[i].temp) << "the whole level without nodes";
        else
            EXPECT_TRUE(seen[i].after == seen[i].before) << "the last good save";
    }
    // The edits stay in memory: one linedef fewer after each failed save.
    EXPECT_EQ(seen[1].lines, seen[0].lines - 1);
    EXPECT_EQ(0, LevelLumpSize(pwad, "MAP01", "NODES")) << "recovered without nodes";
}

// F2 with nodes into a folder where no file can be made: the builder's
// output cannot be created there, and the messages say why and that the
// level was not saved, the file never existed; the editor keeps the change.
TEST_F(SaveCommandTest, F2WithNodesIntoAFolderThatTakesNoFileSaysTheFileWasNotCreated)
{
    const std::string target = "/proc/NEW.wad";  // no file can be made in /proc, not even by root
    int changed = 0;
    DeleteLineDef7();
    HeadlessAnswerFile("Save PWAD name", target.c_str());
    HeadlessAnswer("Save", IDOK);
    HeadlessAnswer("Could not create", IDOK);
    HeadlessAnswer("was not saved", IDOK);
    HeadlessKey(VK_F2);
    StepAfterCommand([&] {
        changed = gLevel.geometryChanges != 0;
        CloseDiscarding();
    });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    std::vector<std::string> said;
    for (const HeadlessLogEntry& e : HeadlessLog())
        if (e.kind == "message")
            said.push_back(e.text);
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ("Could not create " + target + "\n\nNo such file or directory", said[said.size() - 2]);
    EXPECT_EQ("The level was not saved.\n\n" + target + " was not created.", said.back());
    EXPECT_TRUE(changed);
}

// Ending the session and Exit while the "Node Error" question of a failed
// build waits are refused with a message; the close box pressed while the
// builder runs waits for the save and then asks as usual. The program
// stays, the PWAD keeps the bytes of the last good save, and only the
// mapper's answers decide.
TEST_F(SaveCommandTest, ClosingDuringASaveIsRefused)
{
    std::string pwad = dir + "MAP01.wad";
    std::vector<char> before, after;
    int refusedEnd = -1;
    bool running = false;
    DeleteLineDef7();
    SaveWithF2(pwad);
    StepAfterCommand([&] {
        before = Bytes(pwad);
        gProject.customNodeBuilder = 1;
        snprintf(gProject.toolProgram[8], 128, "/bin/sh");
        snprintf(gProject.toolParameters[8], 128, "-c 'sleep 1; head -c 5000 /dev/urandom > \"$1\"; exit 10' sh $PWAD");
        snprintf(gProject.toolDirectory[8], sizeof gProject.toolDirectory[8], "%s", dir.c_str());
        DeleteLineDef7();
        HeadlessAnswerFile("Save PWAD name", pwad.c_str());
        // The close box is pressed as the build starts.
        HeadlessAnswerWith("Save", [](HWND dlg) {
            HeadlessClickControl(dlg, IDOK);
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
        HeadlessAnswerWith("Node Error", [&](HWND dlg) {
            refusedEnd = (int)SendMessage(gMainWindow, WM_QUERYENDSESSION, 0, 0);
            SendMessage(gMainWindow, WM_COMMAND, 1044, 0);  // Exit
            HeadlessClickControl(dlg, MSGW_BUTTON2);
        });
        HeadlessAnswer("is saving", IDOK);
        HeadlessAnswer("is saving", IDOK);
        HeadlessAnswer("Are you sure", IDYES);
        // The close box pressed during the build is served after the save,
        // with the usual question: Cancel.
        HeadlessAnswer("File has been modified", IDCANCEL);
        HeadlessKey(VK_F2);
        StepAfterCommand([&] {
            running = IsWindow(gMainWindow) && gEditorState == 1 && gLevel.geometryChanges != 0;
            after = Bytes(pwad);
            CloseDiscarding();
        });
    });
    HeadlessOutcome out = Run();
    EXPECT_EQ(HEADLESS_RETURNED, out.end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(0, refusedEnd);
    EXPECT_TRUE(running);
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(after == before) << "the last good save";
}

// Exit with Yes: a save that does not happen (the file chooser cancelled,
// then a node builder that exits 10) keeps the editor open with the
// changes and no file at the PWAD's path; the next Yes writes the PWAD with
// nodes and only then the editor closes. The file plays in dsda-doom.
TEST_F(SaveCommandTest, ExitWithYesClosesOnlyAfterAWrittenFile)
{
    std::string pwad = dir + "MAP01.wad";
    bool openAfterCancel = false, openAfterFailedBuild = false;
    int32_t lines = 0;
    auto stillOpen = [&] {
        return IsWindow(gMainWindow) && gEditorState == 1 && gLevel.geometryChanges != 0 &&
               !std::filesystem::exists(pwad);
    };
    DeleteLineDef7();
    HeadlessAnswer("File has been modified", IDYES);
    HeadlessAnswerFile("Save PWAD name", nullptr);
    HeadlessAnswer("was not saved", IDOK);
    HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
    StepAfterCommand([&] {
        openAfterCancel = stillOpen();
        gProject.customNodeBuilder = 1;
        snprintf(gProject.toolProgram[8], 128, "/bin/sh");
        snprintf(gProject.toolParameters[8], 128, "-c 'exit 10'");
        snprintf(gProject.toolDirectory[8], sizeof gProject.toolDirectory[8], "%s", dir.c_str());
        HeadlessAnswer("File has been modified", IDYES);
        HeadlessAnswerFile("Save PWAD name", pwad.c_str());
        HeadlessAnswer("Save", IDOK);
        HeadlessAnswer("Node Error", MSGW_BUTTON2);
        HeadlessAnswer("Are you sure", IDYES);
        HeadlessAnswer("was not saved", IDOK);
        HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
        StepAfterCommand([&] {
            openAfterFailedBuild = stillOpen();
            lines = gLevel.lineDefCount;
            HeadlessAnswer("File has been modified", IDYES);
            HeadlessAnswerFile("Save PWAD name", pwad.c_str());
            HeadlessAnswerWith("Save", [](HWND dlg) {
                HeadlessClickControl(dlg, 1115);  // "Use Custom NodeBuilder" off: VoskBSP
                HeadlessClickControl(dlg, IDOK);
            });
            HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
        });
    });
    HeadlessOutcome out = Run();
    EXPECT_EQ(HEADLESS_RETURNED, out.end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_TRUE(openAfterCancel);
    EXPECT_TRUE(openAfterFailedBuild);
    ASSERT_TRUE(std::filesystem::exists(pwad));
    EXPECT_EQ(lines * 14, LevelLumpSize(pwad, "MAP01", "LINEDEFS"));
    EXPECT_EQ("", ValidateNodes(pwad, "MAP01"));
    std::string played = PlayTimedemo(dir, pwad, "MAP01");
    EXPECT_TRUE(played.empty() || played == "missing") << played;
}

// Save As (F3) renames the level to MAP02 in a new PWAD with nodes; the
// editor goes on with MAP02 from that file.
TEST_F(SaveCommandTest, SaveAsWritesTheLevelUnderItsNewName)
{
    std::string pwad = dir + "MAP02.wad";
    std::string levelName, levelFile;
    int changes = -1;
    DeleteLineDef7();
    HeadlessAnswerWith("Rename a Level", [](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "MAP02");
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessAnswerFile("Save PWAD name", pwad.c_str());
    HeadlessAnswer("Save", IDOK);
    HeadlessStep([] { SendMessage(gMainWindow, WM_COMMAND, 1003, 0); });
    StepAfterCommand([&] {
        levelName = std::string(gProject.levelName, strnlen(gProject.levelName, 8));
        levelFile = gCurrentFile.name ? gCurrentFile.name : "";
        changes = gLevel.changes + gLevel.geometryChanges;
        CloseDiscarding();
    });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ("MAP02", levelName);
    EXPECT_EQ(pwad, levelFile);
    EXPECT_EQ(0, changes);
    EXPECT_EQ(-1, LevelLumpSize(pwad, "MAP01", "LINEDEFS"));
    EXPECT_EQ("", ValidateNodes(pwad, "MAP02"));
    std::string played = PlayTimedemo(dir, pwad, "MAP02");
    EXPECT_TRUE(played.empty() || played == "missing") << played;
}

// Quick Save Backup (1061) after a change of the saved level: "Save BKP
// file?" Yes writes MAP01.BKP beside the PWAD with the level as it is,
// without node data; the PWAD and the change mark are untouched.
TEST_F(SaveCommandTest, QuickSaveBackupWritesTheBkpBesideThePwad)
{
    std::string pwad = dir + "MAP01.wad";
    std::vector<char> saved, after;
    int32_t lines = 0;
    int changed = 0;
    std::string title;
    DeleteLineDef7();
    SaveWithF2(pwad);
    StepAfterCommand([&] {
        saved = Bytes(pwad);
        DeleteLineDef7();
        HeadlessAnswer("Save BKP file?", IDYES);
        HeadlessStep([] { SendMessage(gMainWindow, WM_COMMAND, 1061, 0); });
        StepAfterCommand([&] {
            lines = gLevel.lineDefCount;
            changed = gLevel.geometryChanges != 0;
            title = GetWindowTextString(gMainWindow);
            after = Bytes(pwad);
            CloseDiscarding();
        });
    });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    std::string bkp = dir + "MAP01.BKP";
    ASSERT_TRUE(std::filesystem::exists(bkp));
    EXPECT_EQ(lines * 14, LevelLumpSize(bkp, "MAP01", "LINEDEFS"));
    EXPECT_EQ(0, LevelLumpSize(bkp, "MAP01", "NODES"));
    EXPECT_TRUE(saved == after);
    EXPECT_TRUE(changed);
    EXPECT_EQ(title.substr(title.size() - 7), " (bkp1)") << title;
}

// A fatal end just after F2 wrote the level: the level matches its file,
// so nothing goes to CRASH.WAD, and the fatal message names the level and
// the file the save wrote.
TEST_F(SaveCommandTest, AFatalEndJustAfterASaveNamesTheFileSaved)
{
    std::string pwad = dir + "MAP01.wad";
    DeleteLineDef7();
    SaveWithF2(pwad);
    HeadlessAnswer("cannot go on", IDOK);
    StepAfterCommand([] { FatalError("cannot go on"); });
    HeadlessOutcome out = Run();
    EXPECT_EQ(HEADLESS_EXITED, out.end);
    EXPECT_EQ(4, out.exitCode);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    std::string shown;
    for (const HeadlessLogEntry& e : HeadlessLog())
        if (e.caption == "FATAL ERROR")
            shown = e.text;
    std::string saved = std::filesystem::canonical(pwad).string();
    EXPECT_EQ(0u, shown.find("cannot go on\n\nThe last save wrote MAP01 to " + saved + ".\n\n")) << shown;
    EXPECT_FALSE(std::filesystem::exists(dir + "CRASH.WAD"));
}

// F2 on MAP01 without the player 1 and 2 starts: "No Player 1" adds one in
// a sector by the middle of the level (the middle itself lies too near a
// wall), then "Not enough" (three player starts) answered
// No lets the save go on. The next F2's "Not enough" answered Yes runs the
// starts check, whose "Starting positions missing" Cancel stops the save:
// the file stays as it was and the level marked changed.
TEST_F(SaveCommandTest, PlayerStartQuestionsBeforeTheSave)
{
    std::string pwad = dir + "MAP01.wad";
    int starts1 = -1, starts2 = -1, changed = 0;
    int32_t midX = 0, midY = 0, x = 1, y = 1, sector = -1;
    std::vector<char> saved, after;
    HeadlessStep([] {
        // The player 1 and 2 starts leave the level (the last record moved
        // into each hole, as the deletion does).
        for (int32_t i = gLevel.thingCount - 1; i >= 0; i--)
            if (gLevel.things[i].type == 1 || gLevel.things[i].type == 2) {
                gLevel.things[i] = gLevel.things[gLevel.thingCount - 1];
                gLevel.thingCount--;
            }
        gLevel.changes++;
        gEditorSettings.checkPlayerStarts = 1;  // "Check Player Start" in the options
    });
    HeadlessAnswer("No Player 1", MSGW_BUTTON1);
    HeadlessAnswer("Not enough", MSGW_BUTTON2);
    // Things only: no node build, so no "Save" dialog.
    HeadlessAnswerFile("Save PWAD name", pwad.c_str());
    HeadlessKey(VK_F2);
    StepAfterCommand([&] {
        starts1 = starts2 = 0;
        ComputeObjectSetBounds(&gLevel);
        midX = (gLevel.maxX - gLevel.minX) / 2 + gLevel.minX;
        midY = (gLevel.maxY - gLevel.minY) / 2 + gLevel.minY;
        for (int32_t i = 0; i < gLevel.thingCount; i++) {
            starts1 += gLevel.things[i].type == 1;
            starts2 += gLevel.things[i].type == 2;
            if (gLevel.things[i].type == 1) {
                x = gLevel.things[i].x, y = gLevel.things[i].y;
                sector = GetThingSector(i);
            }
        }
        saved = Bytes(pwad);
        gLevel.things[0].angle = 180;
        gLevel.changes++;
        HeadlessAnswer("Not enough", MSGW_BUTTON1);
        // "Player 2 Starting positions missing." with Yes, Cancel and No.
        HeadlessAnswer("Warning", MSGW_BUTTON2);
        HeadlessKey(VK_F2);
        StepAfterCommand([&] {
            after = Bytes(pwad);
            changed = gLevel.changes != 0;
            CloseDiscarding();
        });
    });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(1, HeadlessCountLog("dialog", "No Player 1"));
    EXPECT_EQ(2, HeadlessCountLog("dialog", "Not enough"));
    EXPECT_EQ(1, starts1);
    EXPECT_EQ(0, starts2);
    EXPECT_GE(sector, 0);
    EXPECT_LT(std::hypot(x - midX, y - midY), 128) << x << ", " << y;
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(saved == after) << "the stopped save wrote nothing";
    EXPECT_TRUE(changed);
}

// A new level (Shift+F3) with a room drawn and no thing yet, saved with F2,
// "No Player 1" and "Not enough" answered No, "Rebuild the Nodes ?" ticked:
// no node builder takes a level without things, so the file has no nodes,
// the save's last message says so and why, and the level stays marked for
// a node build ("Node=YES"). With a player start added (Ins in things
// mode) the next F2 shows the "Save" dialog and builds the nodes.
TEST_F(SaveCommandTest, ALevelSavedBeforeItHasAThingGetsItsNodesOnTheNextSave)
{
    std::string pwad = dir + "NEWMAP.wad";
    int32_t segsFirst = -1, segsSecond = -1;
    std::string nodeStatus, said;
    int saveDialogs = -1;
    auto countSaveDialogs = [] {
        int n = 0;
        for (const HeadlessLogEntry& e : HeadlessLog())
            n += e.kind == "dialog" && e.caption == "Save";
        return n;
    };
    SaveANewRoomWithoutNodes(pwad, [&] {
        segsFirst = LevelLumpSize(pwad, "MAP01", "SEGS");
        nodeStatus = StatusPart(9);
        for (const HeadlessLogEntry& e : HeadlessLog())
            if (e.kind == "message" || e.kind == "dialog")
                said = e.caption + " | " + e.text;
        saveDialogs = countSaveDialogs();
        AddAStartAndSave(pwad, &segsSecond);
    });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(0, segsFirst) << "no node builder takes a level without things";
    EXPECT_EQ("Node=YES", nodeStatus);
    EXPECT_NE(std::string::npos, said.find("no things")) << said;
    EXPECT_GT(segsSecond, 0);
    EXPECT_EQ("", ValidateNodes(pwad, "MAP01"));
    EXPECT_EQ(1, saveDialogs);
    EXPECT_EQ(2, countSaveDialogs()) << "the second F2 offers the node build";
}

// A new room saved before it has a thing, then the editor closed and the
// file opened again, as a mapper comes back to it: F2 ("No Player 1" and
// "Not enough" answered No, the build ticked) writes no nodes; closing
// asks nothing, for the file holds the level and no save could build its
// nodes before it has a thing. Opened again, the level reads as needing
// its nodes ("Node=YES"): with a player start added, F2 shows the "Save"
// dialog and builds them, and the level plays.
TEST_F(SaveCommandTest, ALevelSavedWithoutNodesGetsThemWhenItsFileIsOpenedAgain)
{
    std::string pwad = dir + "NEWMAP.wad";
    int32_t segsFirst = -1, segsSecond = -1;
    std::string nodeStatus;
    SaveANewRoomWithoutNodes(pwad, [&] {
        segsFirst = LevelLumpSize(pwad, "MAP01", "SEGS");
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run().end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(0, HeadlessCountLog(nullptr, "node build now?"));
    EXPECT_EQ(0, segsFirst) << "no node builder takes a level without things";

    Restart();
    HeadlessStep([&] {
        nodeStatus = StatusPart(9);
        AddAStartAndSave(pwad, &segsSecond);
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run(pwad.c_str()).end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ("Node=YES", nodeStatus) << "read back from a file without nodes";
    EXPECT_GT(segsSecond, 0);
    EXPECT_EQ("", ValidateNodes(pwad, "MAP01"));
    std::string played = PlayTimedemo(dir, pwad, "MAP01");
    EXPECT_TRUE(played.empty() || played == "missing") << played;
}

// Closing a level without things whose nodes are due offers no save with a
// node build, which no save could make: not after the save that wrote the
// room without nodes, nor when the file is opened again ("Node=YES"). A
// level with things and its nodes due is asked (ClosingALevelWithOnlyIts-
// NodesDueSaysSo).
TEST_F(SaveCommandTest, AThinglessLevelWithItsNodesDueClosesWithoutAQuestion)
{
    std::string pwad = dir + "NEWMAP.wad";
    std::string nodeStatus;
    int things = -1;
    SaveANewRoomWithoutNodes(pwad, [&] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
    ASSERT_EQ(HEADLESS_RETURNED, Run().end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(0, HeadlessCountLog(nullptr, "node build now?"));

    Restart();
    HeadlessStep([&] {
        nodeStatus = StatusPart(9);
        things = gLevel.thingCount;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run(pwad.c_str()).end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ("Node=YES", nodeStatus);
    EXPECT_EQ(0, things);
    EXPECT_EQ(0, HeadlessCountLog(nullptr, "node build now?"));
}

// A PWAD whose room has a player start but empty SEGS, SSECTORS and NODES
// opens marked for a node build; File > Save Level without an edit shows the
// "Save" dialog with the build ticked, and the file gets nodes that play.
TEST_F(SaveCommandTest, APwadWithEmptyNodeLumpsGetsNodesOnItsFirstSave)
{
    std::string pwad = dir + "ROOM.wad";
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", MakeRoom());
    for (int lump : {5, 6, 7})  // SEGS, SSECTORS, NODES
        wad.lumps[(size_t)lump].bytes.clear();
    wad.Write(pwad);
    std::string nodeStatus;
    int rebuildTicked = -1;
    HeadlessStep([&] {
        nodeStatus = StatusPart(9);
        HeadlessAnswer("Not enough", MSGW_BUTTON2);
        HeadlessAnswerFile("Save PWAD name", pwad.c_str());
        HeadlessAnswer("OVERWRITE WARNING", IDYES);
        HeadlessAnswerWith("Save", [&](HWND dlg) {
            rebuildTicked = IsDlgButtonChecked(dlg, IDC_SAVE_REBUILD) == BST_CHECKED;
            HeadlessClickControl(dlg, IDOK);
        });
        Command(1002);
        StepAfterCommand([] { CloseDiscarding(); });
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run(pwad.c_str()).end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ("Node=YES", nodeStatus);
    EXPECT_EQ(1, rebuildTicked);
    EXPECT_GT(LevelLumpSize(pwad, "MAP01", "SEGS"), 0);
    EXPECT_EQ("", ValidateNodes(pwad, "MAP01"));
    std::string played = PlayTimedemo(dir, pwad, "MAP01");
    EXPECT_TRUE(played.empty() || played == "missing") << played;
}

// "Test Level" (Shift+F1) on the saved MAP01: a stub game records its argv:
// "-warp 1" and "-file" with the PWAD, then the same through "Vosk.RSP";
// then dsda-doom with "-timedemo" in the test options plays the level.
TEST_F(SaveCommandTest, TestLevelStartsTheGameOnTheSavedLevel)
{
    std::string pwad = dir + "MAP01.wad";
    std::string stub = dir + "stub game";
    WriteScript(stub,
                "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argv.txt\"\n");
    std::string wrapper = dir + "dsda";
    WriteScript(wrapper, "#!/bin/sh\nunset XDG_CONFIG_HOME XDG_DATA_HOME\nmkdir -p '" + dir + "home'\nHOME='" + dir +
                             "home' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec /usr/games/dsda-doom \"$@\" > '" +
                             dir + "dsda.txt' 2>&1\n");
    bool dsda = std::filesystem::exists("/usr/games/dsda-doom");
    std::vector<std::string> plain, viaFile, response;
    auto testLevel = [] {
        HeadlessAnswer("level - MAP01", IDOK);
        HeadlessKeyDown(VK_SHIFT);
        HeadlessKey(VK_F1);
        HeadlessKeyUp(VK_SHIFT);
    };
    DeleteLineDef7();
    SaveWithF2(pwad);
    StepAfterCommand([&] {
        ProjectSettings& p = gProject;
        snprintf(p.gameProgram, sizeof p.gameProgram, "%s", stub.c_str());
        p.gameDirectory[0] = 0;
        p.testWarp[0] = 0;
        p.testOptions[0] = 0;
        p.testSkill = p.testTurbo = 0;
        p.testDevparm = p.testNoMonsters = 0;
        p.testNoMusic = p.testFast = p.testDeathmatch = p.testAltDeath = p.testRespawn = p.testNoSound = p.testNoSfx =
            0;
        p.testLoadAllFiles = p.testResponseFile = 0;
        p.testQuoteFileNames = 1;
        p.testWait = 1;
        testLevel();
        StepAfterCommand([&] {
            plain = Lines(dir + "argv.txt");
            gProject.testResponseFile = 1;
            testLevel();
            StepAfterCommand([&] {
                viaFile = Lines(dir + "argv.txt");
                response = Lines(dir + "Vosk.RSP");
                gProject.testResponseFile = 0;
                snprintf(gProject.gameProgram, sizeof gProject.gameProgram, "%s", wrapper.c_str());
                WriteDemo(dir + "demo.lmp", "MAP01");
                snprintf(gProject.testOptions, sizeof gProject.testOptions,
                         "-iwad %s -timedemo '%sdemo.lmp' -nosound -nomusic", kFreedoom2, dir.c_str());
                if (dsda)
                    testLevel();
                StepAfterCommand([] { CloseDiscarding(); });
            });
        });
    });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ((std::vector<std::string>{stub, "-warp", "1", "-file", pwad}), plain);
    EXPECT_EQ((std::vector<std::string>{stub, "@" + dir + "Vosk.RSP"}), viaFile);
    ASSERT_GE(response.size(), 2u);
    EXPECT_EQ(" -warp 1", response[0]);
    EXPECT_EQ(" -file \"" + pwad + "\"", response[1]);
    if (!dsda)
        GTEST_SKIP() << "dsda-doom is not installed";
    int exitCode = -999;
    for (const HeadlessLogEntry& e : HeadlessLog())
        if (e.kind == "program" && e.text.find("-timedemo") != std::string::npos)
            exitCode = e.answer;
    EXPECT_EQ(0, exitCode);
    std::string output;
    for (const std::string& line : Lines(dir + "dsda.txt"))
        output += line + "\n";
    EXPECT_NE(output.find("Timed 35 gametics in "), std::string::npos) << output;
}

// The warp words for the level names and the command the options make:
// another name warps with "+map NAME" (the custom warp RunGameTest sets),
// each file name is one word, the other PWADs follow with "Load ALL Files".
TEST(GameTestCommand, WarpAndFilesAreWordsOfTheArgv)
{
    EXPECT_EQ(1, MakeWarpText("E1M1"));
    EXPECT_STREQ("1 1", gWarpText);
    EXPECT_EQ(1, MakeWarpText("MAP07"));
    EXPECT_STREQ("7", gWarpText);
    EXPECT_EQ(0, MakeWarpText("MYLEVEL"));
    EXPECT_STREQ("MYLEVEL", gWarpText);
    ProjectSettings& p = gProject;
    ProjectSettings kept = p;
    snprintf(p.gameProgram, sizeof p.gameProgram, "/usr/games/dsda-doom");
    snprintf(p.testWarp, sizeof p.testWarp, "+map MYLEVEL");
    snprintf(p.testOptions, sizeof p.testOptions, "-complevel 9 -record 'my demo'");
    p.testSkill = 4;
    p.testTurbo = 0;
    p.testDevparm = p.testNoMonsters = 0;
    p.testNoMusic = p.testFast = p.testDeathmatch = p.testAltDeath = p.testRespawn = p.testNoSfx = 0;
    p.testNoSound = 1;
    p.testLoadAllFiles = 1;
    p.testResponseFile = 0;
    GameTestCommand c;
    BuildGameTestCommand(" -warp MYLEVEL", "/w/my maps/a;b$c.wad", {"/w/other.wad"}, 2, &c);
    EXPECT_EQ(
        (std::vector<std::string>{"/usr/games/dsda-doom", "+map", "MYLEVEL", "-file", "/w/my maps/a;b$c.wad",
                                  "/w/other.wad", "-skill", "4", "-nosound", "-complevel", "9", "-record", "my demo"}),
        c.argv);
    p = kept;
}

}  // namespace
