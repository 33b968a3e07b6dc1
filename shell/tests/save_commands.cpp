// The save family in whole editor runs on freedoom2's MAP01: F2 writes the
// PWAD with nodes from VoskBSP and the editor reads it back; a failed node
// build loses nothing; Exit with Yes saves; the quick backup; Test Level
// starts the game with the level's warp and files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/controlproject.h"
#include "common/viewstate.h"
#include "core/levelsave.h"
#include "core/objects.h"
#include "core/wad.h"
#include "common/msgwindow.h"
#include "mapview/editmode.h"
#include "shell/tests/shell_fixture.h"

namespace {

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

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

// The structural validator's verdict on a level of a WAD file: "" when valid.
std::string ValidateLevel(const std::string& wad, const char* level)
{
    int status = 0;
    std::string out = RunAndRead("'" + std::string(VOSK_BINARY_DIR) + "/bin/VoskBSPCheck' '" + wad + "' " + level +
                                     " 2>&1",
                                 &status);
    return status == 0 ? "" : out;
}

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

template <typename T>
bool SameRecords(const std::vector<T>& a, const std::vector<T>& b)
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
    // A step that runs once the command has ended: while the node builder
    // or the game runs, the wait serves the script's steps too.
    static void StepAfterCommand(std::function<void()> step)
    {
        HeadlessStep([step] {
            if (gCommandBusy)
                StepAfterCommand(step);
            else
                step();
        });
    }
    // A mapper's change of geometry: linedef 7 deleted in linedef mode.
    static void DeleteLineDef7()
    {
        HeadlessType("l");
        HeadlessStep([] { gCurrentObject = 7; });
        HeadlessAnswerWith("Delete", [](HWND dlg) { HeadlessClickControl(dlg, MSGW_BUTTON1); });
        HeadlessKey(VK_DELETE);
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
    EXPECT_EQ("", ValidateLevel(pwad, "MAP01"));
    EXPECT_EQ(pwad, levelFile);
    EXPECT_EQ(0, changesAfter);
    EXPECT_EQ(lines, (int32_t)after.lineDefs.size());
    ExpectSameRecords(before, after);
    EXPECT_EQ(pwad, std::string(gRecentPwadList[0]));
}

}  // namespace
