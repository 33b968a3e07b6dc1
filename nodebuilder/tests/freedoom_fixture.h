// The freedoom levels built by the VoskBSP program: each level copied into
// a one-level PWAD of its own folder and built there, several at a time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "io_testwad.h"
#include "nodebuilder/bsp.h"
#include "nodebuilder/level.h"

struct BuiltLevel {
    std::string name;    // E1M1, MAP01...
    std::string folder;  // where in.wad, out.wad and VOSKBSP.LOG are
    int exitCode = -1;
    std::string console;
};

// Builds every level of `iwad` with the given words (after the level
// word) under `dir`, running up to `parallel` programs at once.
std::vector<BuiltLevel> BuildIwadLevelsWithProgram(const std::string& iwad, const TestDir& dir,
                                                   const std::vector<std::string>& words, int parallel = 8);

// Runs `job(i)` for i in 0..count-1 on up to `parallel` threads.
void RunInParallel(size_t count, int parallel, const std::function<void(size_t)>& job);

// Decodes a written level (Doom or Hexen records, Doom or expanded node
// lumps) and validates its node data; returns the faults, "" when valid.
std::string ValidateOutputLevel(const std::vector<TestLump>& wad, const std::string& level, bool hexen = false);
