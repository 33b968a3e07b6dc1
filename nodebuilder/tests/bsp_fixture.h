// Test helpers of the classic builder tests: levels drawn in the test put
// straight into `BspLevel`, freedoom levels loaded through the program's own
// loaders, and one call that builds a level the way a run does.
#pragma once

#include <string>
#include <vector>

#include "io_testwad.h"
#include "nodebuilder/bsp.h"
#include "nodebuilder/level.h"
#include "nodebuilder/settings.h"
#include "nodebuilder/validate.h"

// The drawn map as the loaders would leave it: every vertex kept (the maps
// drawn here use all of them), sidedefs with "-" upper and lower and
// "STARTAN3" middle textures, sectors tagged by map.sectorTags.
BspLevel LevelFromTestMap(const TestMap& map);

// Creates the segs, marks polyobject sectors (Hexen) and builds the tree.
void BuildLevel(BspLevel* level, const BspSettings& settings, BspTree* tree);

// Builds and validates; returns the validator's faults joined by lines.
std::string BuildAndValidate(BspLevel* level, const BspSettings& settings, BspTree* tree);

// The levels of an IWAD ("E1M1"... or "MAP01"...) in directory order.
std::vector<std::string> IwadLevels(const std::string& iwad);
// Loads one level of an IWAD through the program's loaders (the level is
// copied into a one-level PWAD under `dir` first). Returns 1, 0 on failure.
int LoadIwadLevel(const std::string& iwad, const std::string& name, const TestDir& dir, BspLevel* level);

constexpr const char* kFreedoom1 = "/usr/share/games/doom/freedoom1.wad";
constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
