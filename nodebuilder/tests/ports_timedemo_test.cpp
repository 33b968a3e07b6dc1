// The levels VoskBSP writes, played in real source ports: every freedoom
// level is built, then a short demo recorded for that level is played as a
// timedemo in chocolate-doom and dsda-doom (SDL dummy video and audio). A
// port that rejects the node data, or crashes walking it while rendering,
// never reaches the "timed ... gametics" report that ends a timedemo.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "bsp_fixture.h"
#include "freedoom_fixture.h"

namespace {

constexpr const char* kChocolate = "/usr/games/chocolate-doom";
constexpr const char* kDsda = "/usr/games/dsda-doom";
constexpr int kDemoTics = 70;

// A vanilla (version 1.9) demo of one player on skill 3: walk forward,
// stop and turn, fire, again and again. Ends with the 0x80 marker.
std::vector<uint8_t> MakeDemo(int episode, int map)
{
    std::vector<uint8_t> demo = {109, 2, uint8_t(episode), uint8_t(map), 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int t = 0; t < kDemoTics; t++) {
        bool walking = t % 35 < 20;
        demo.push_back(uint8_t(int8_t(walking ? 25 : 0)));  // forward move
        demo.push_back(uint8_t(int8_t(walking ? 0 : 10)));  // side move
        demo.push_back(walking ? 0 : 6);                    // turn (high byte of the angle)
        demo.push_back(t % 35 == 30 ? 1 : 0);               // fire
    }
    demo.push_back(0x80);
    return demo;
}

void EpisodeAndMap(const std::string& name, int* episode, int* map)
{
    if (name.rfind("MAP", 0) == 0) {
        *episode = 1;
        *map = std::stoi(name.substr(3));
    } else {
        *episode = name[1] - '0';
        *map = name[3] - '0';
    }
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Plays the demo; returns "" when the port reported the whole timedemo.
std::string PlayTimedemo(const char* port, const std::string& iwad, const BuiltLevel& b, const std::string& home)
{
    std::string command = "cd " + Quote(b.folder) + " && HOME=" + Quote(home) +
                          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + port + " -iwad " + Quote(iwad) +
                          " -file out.wad -timedemo demo.lmp -nosound -nomusic 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "cannot start " + std::string(port);
    std::string output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int status = pclose(pipe);
    // chocolate-doom reports "timed %d gametics in %d realtics" through its
    // error exit (status 255, as vanilla did); dsda-doom writes "Timed %d
    // gametics in %d realtics = %f frames per second" and exits with 0.
    std::string expected = "imed " + std::to_string(kDemoTics) + " gametics in ";
    bool crashed = !WIFEXITED(status);
    if (!crashed && output.find(expected) != std::string::npos)
        return "";
    return std::string(port) + " on " + b.name + (crashed ? " crashed" : " failed") + " (status " +
           std::to_string(status) + "):\n" + output.substr(output.size() > 1500 ? output.size() - 1500 : 0);
}

void PlayAllLevels(const char* iwad)
{
    if (!std::filesystem::exists(iwad))
        GTEST_SKIP() << iwad << " is not installed";
    if (!std::filesystem::exists(kChocolate) || !std::filesystem::exists(kDsda))
        GTEST_SKIP() << "chocolate-doom or dsda-doom is not installed";
    TestDir dir;
    std::vector<BuiltLevel> levels = BuildIwadLevelsWithProgram(iwad, dir, {"1NNNN16", "N", "LNXNNNNN", "1"});
    ASSERT_GE(levels.size(), 30u);
    for (const BuiltLevel& b : levels) {
        ASSERT_EQ(b.exitCode, 0) << b.name << "\n" << b.console;
        int episode = 0, map = 0;
        EpisodeAndMap(b.name, &episode, &map);
        WriteBytes(b.folder + "/demo.lmp", MakeDemo(episode, map));
    }
    // Each run spends most of its time waiting for frames, not computing, so
    // many run at once. Each port run gets a home of its own for its config.
    std::mutex lock;
    std::vector<std::string> faults;
    const char* ports[2] = {kChocolate, kDsda};
    RunInParallel(levels.size() * 2, 24, [&](size_t i) {
        const BuiltLevel& b = levels[i / 2];
        std::string home = b.folder + "/home" + std::to_string(i % 2);
        std::filesystem::create_directories(home);
        std::string fault = PlayTimedemo(ports[i % 2], iwad, b, home);
        if (!fault.empty()) {
            std::lock_guard<std::mutex> guard(lock);
            faults.push_back(fault);
        }
    });
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

}  // namespace

TEST(PortsTimedemo, OneLineLevelPlaysInChocolateDoomAndDsdaDoom)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP() << kFreedoom2 << " is not installed";
    if (!std::filesystem::exists(kChocolate) || !std::filesystem::exists(kDsda))
        GTEST_SKIP() << "chocolate-doom or dsda-doom is not installed";
    TestDir dir;
    BuiltLevel b;
    b.name = "MAP01";
    b.folder = dir.path.string();
    WriteBytes(dir.File("in.wad"), MakeWad(LevelLumps(OneLineMap(), b.name)));
    b.exitCode = RunVoskBsp(b.folder, {"in.wad", "out.wad", b.name, "1NNNN16", "N", "LNXNNNNN", "1"}, &b.console);
    ASSERT_EQ(b.exitCode, 0) << b.console;
    WriteBytes(dir.File("demo.lmp"), MakeDemo(1, 1));
    for (const char* port : {kChocolate, kDsda}) {
        std::string home = dir.File(std::filesystem::path(port).filename().string());
        std::filesystem::create_directories(home);
        EXPECT_EQ(PlayTimedemo(port, kFreedoom2, b, home), "");
    }
}

TEST(PortsTimedemo, Freedoom1LevelsPlayInChocolateDoomAndDsdaDoom) { PlayAllLevels(kFreedoom1); }

TEST(PortsTimedemo, Freedoom2LevelsPlayInChocolateDoomAndDsdaDoom) { PlayAllLevels(kFreedoom2); }
