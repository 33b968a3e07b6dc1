// playtest.cpp - save, build, validate and play a level of the tests.
#include "testsupport/playtest.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "checks/nodebuild.h"
#include "common/controlproject.h"
#include "core/levelsave.h"
#include "core/objects.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

constexpr const char* kDsdaDoom = "/usr/games/dsda-doom";
constexpr const char* kDoom2Iwad = "/usr/share/games/doom/freedoom2.wad";
constexpr const char* kDoomIwad = "/usr/share/games/doom/freedoom1.wad";
constexpr int kDemoTics = 35;

std::string Quote(const std::string& s)
{
    std::string quoted = "'";
    for (char c : s)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command; its output (stdout and stderr) and exit status.
std::string RunAndRead(const std::string& command, int* status)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string output;
    char buffer[4096];
    size_t n;
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    *status = pipe ? pclose(pipe) : -1;
    return output;
}

std::string Tail(const std::string& s) { return s.substr(s.size() > 1500 ? s.size() - 1500 : 0); }

// Episode and map of a level name: MAPxx is episode 1, map xx.
bool EpisodeAndMap(const std::string& name, int* episode, int* map)
{
    if (name.size() >= 4 && name.compare(0, 3, "MAP") == 0) {
        *episode = 1;
        *map = atoi(name.c_str() + 3);
        return *map >= 1;
    }
    if (name.size() == 4 && name[0] == 'E' && name[2] == 'M') {
        *episode = name[1] - '0';
        *map = name[3] - '0';
        return true;
    }
    return false;
}

// The level's player 1 start, added in the middle of the bounds when
// missing (a blank level drawn by a test has none).
void EnsurePlayer1Start(ObjectSet* level)
{
    for (int32_t i = 0; i < level->thingCount; i++)
        if (level->things[i].type == 1)
            return;
    ComputeObjectSetBounds(level);
    Thing t{};
    t.x = (level->minX + level->maxX) / 2;
    t.y = (level->minY + level->maxY) / 2;
    t.angle = 90;
    t.type = 1;
    t.flags = 7;
    AppendThing(level, &t);
}

// The folders made by PlayTestFolder, removed when the test program ends
// (left in place when VOSK_KEEP_PLAYTEST is set, for a look at them).
std::vector<std::string>& MadeFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

void RemoveMadeFolders()
{
    if (getenv("VOSK_KEEP_PLAYTEST"))
        return;
    std::error_code ec;
    for (const std::string& folder : MadeFolders())
        std::filesystem::remove_all(folder, ec);
}

}  // namespace

std::string PlayTestFolder()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "playtest";
    for (char& c : name)
        if (!isalnum((unsigned char)c) && c != '.' && c != '_')
            c = '_';
    std::string pattern = "/tmp/vosk-play-" + name + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data()))
        return "/tmp/";
    if (MadeFolders().empty())
        atexit(RemoveMadeFolders);
    MadeFolders().push_back(buffer.data());
    return std::string(buffer.data()) + "/";
}

std::string ValidateNodes(const std::string& wad, const char* level)
{
    int status = 0;
    std::string out = RunAndRead(
        Quote(std::string(VOSK_BINARY_DIR) + "/bin/VoskBSPCheck") + " " + Quote(wad) + " " + Quote(level), &status);
    return status == 0 ? "" : out;
}

void WriteDemo(const std::string& path, const char* level)
{
    int episode = 1, map = 1;
    EpisodeAndMap(level, &episode, &map);
    std::vector<uint8_t> demo = {109, 2, uint8_t(episode), uint8_t(map), 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int t = 0; t < kDemoTics; t++)
        demo.insert(demo.end(), {uint8_t(t < 20 ? 25 : 0), 0, 0, 0});
    demo.push_back(0x80);
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(demo.data(), 1, demo.size(), f);
    fclose(f);
}

std::string PlayTimedemo(const std::string& folder, const std::string& pwad, const char* level)
{
    if (!std::filesystem::exists(kDsdaDoom))
        return "missing";
    int episode = 0, map = 0;
    if (!EpisodeAndMap(level, &episode, &map))
        return std::string("no demo for level ") + level;
    WriteDemo(folder + "demo.lmp", level);
    std::string home = folder + "home";
    std::filesystem::create_directories(home);
    // The port keeps its configuration under HOME (and the XDG folders
    // when set): both point into the test's folder.
    std::string command = "cd " + Quote(folder) + " && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME=" + Quote(home) +
                          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " + kDsdaDoom + " -iwad " +
                          Quote(episode == 1 && level[0] == 'M' ? kDoom2Iwad : kDoomIwad) + " -file " + Quote(pwad) +
                          " -timedemo demo.lmp -nosound -nomusic";
    int status = 0;
    std::string out = RunAndRead(command, &status);
    // dsda-doom ends a timedemo with "Timed %d gametics in %d realtics".
    std::string expected = "Timed " + std::to_string(kDemoTics) + " gametics in ";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && out.find(expected) != std::string::npos)
        return "";
    return "dsda-doom status " + std::to_string(status) + ":\n" + Tail(out);
}

std::string ExpectSavesAndPlays(int flags)
{
    std::string folder = PlayTestFolder();
    char levelName[9] = {};
    memcpy(levelName, gProject.levelName, 8);
    if (!levelName[0])
        strcpy(levelName, "MAP01");
    SCOPED_TRACE(std::string("saved and played as ") + levelName);

    // Everything the save touches besides the file comes back afterwards.
    ObjectSet kept{};
    CopyObjectSet(&kept, &gLevel);
    SaveHooks keptHooks = gSaveHooks;
    std::vector<char> keptWads((char*)gProjectWadList, (char*)gProjectWadList + sizeof gProjectWadList);
    char keptName[8];
    memcpy(keptName, gProject.levelName, 8);

    memcpy(gProject.levelName, levelName, 8);
    EnsurePlayer1Start(&gLevel);
    int build = flags & PLAYTEST_BUILD_NODES;
    gLevel.changes = 1;
    if (build)
        gLevel.geometryChanges = 1;
    gSaveHooks = SaveHooks{};
    InstallNodeBuildHooks();
    if (build)
        HeadlessAnswer("Save", IDOK);
    char target[260];
    snprintf(target, sizeof target, "%s%s.wad", folder.c_str(), levelName);
    int saved = SaveLevel(nullptr, &gLevel, target, "", build ? SAVE_BUILD_NODES : SAVE_LEVEL, nullptr);

    gSaveHooks = keptHooks;
    memcpy(gProject.levelName, keptName, 8);
    memcpy((char*)gProjectWadList, keptWads.data(), keptWads.size());
    FreeObjectSet(&gLevel);
    CopyObjectSet(&gLevel, &kept);
    FreeObjectSet(&kept);

    EXPECT_EQ(saved, 0) << "the save failed";
    if (saved != 0)
        return target;
    // Node lumps copied from the level's file are another builder's work,
    // which the validator does not judge (its seg angles are rounded
    // differently); the port still has to play them.
    if (build) {
        EXPECT_EQ(ValidateNodes(target, levelName), "");
    }
    std::string played = PlayTimedemo(folder, target, levelName);
    if (played == "missing")
        [] { GTEST_SKIP() << "dsda-doom is not installed"; }();
    else
        EXPECT_EQ(played, "");
    return target;
}
