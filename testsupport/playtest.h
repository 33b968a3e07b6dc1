// playtest.h - the check every level the tests edit passes in the end: it
// saves through the level save into a PWAD, VoskBSP builds its nodes
// through the node-builder run, the structural validator passes them and
// dsda-doom plays a short timedemo of it to its end.
//
// Shared by the save, the edit tools' and the shell's test programs (their
// CMakeLists add playtest.cpp); it links only the editor's libraries and
// GoogleTest.
#pragma once
#include <string>

// What ExpectSavesAndPlays does.
enum : int {
    PLAYTEST_BUILD_NODES = 1,  // save with a node build (else the writer alone)
};

// Saves gLevel under gProject.levelName (MAP01 when unset) into a fresh
// PWAD named after the running test, through SaveLevel with the "Save"
// dialog answered OK and, with PLAYTEST_BUILD_NODES, VoskBSP; a level
// without a player 1 start gets one in the middle of its bounds. Then the
// validator checks the nodes VoskBSP built and dsda-doom (SDL dummy drivers, a home of
// its own) plays a 35-tic demo of the level as a timedemo. Each failure is
// a test failure; without dsda-doom the test is marked skipped after the
// other checks. gLevel, its change counters, the save hooks and the
// project's PWAD list are as they were. Returns the PWAD's path.
std::string ExpectSavesAndPlays(int flags = PLAYTEST_BUILD_NODES);

// The structural validator's verdict on level of the WAD file: "" when
// its nodes pass, else the validator's report.
std::string ValidateNodes(const std::string& wad, const char* level);

// Plays a 35-tic demo of level (MAPxx in freedoom2, ExMy in freedoom1)
// with pwad loaded, as a timedemo in dsda-doom, in folder (a home of its
// own beneath it). "" when dsda-doom exited with 0 after reporting the
// whole demo, "missing" without dsda-doom, else what went wrong.
std::string PlayTimedemo(const std::string& folder, const std::string& pwad, const char* level);

// A vanilla (version 1.9) demo of one player on skill 3 on level: walk
// forward for 20 tics, then stand; the 0x80 end marker.
void WriteDemo(const std::string& path, const char* level);

// A fresh folder named after the running test (ends in '/'), removed when
// the test program ends unless VOSK_KEEP_PLAYTEST is set.
std::string PlayTestFolder();
