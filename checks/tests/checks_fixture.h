// checks_fixture.h - set-up of the checker tests: the headless platform,
// the settings, the game tables, a freedoom level or an ASCII-drawn one.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objects.h"

constexpr const char* kFreedoom1 = "/usr/share/games/doom/freedoom1.wad";
constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// Headless platform, program directory in a fresh temp dir, default
// settings, Doom II tables, no WAD open, an empty level.
void ResetChecksForTest();
// Opens the freedoom IWAD (1 or 2) with its game's tables and name lists.
// 0 when it is not installed.
int OpenFreedoom(int which);
// Reads a level of the open IWAD into gLevel; 1 on success.
int ReadFreedoomLevel(const char* name);
// The level names of the open IWAD, in directory order.
std::vector<std::string> FreedoomLevelNames();
void CloseAllWads();

// Answers the next count message windows: questions with No, the texture
// passes' "Verification Failed" with Continue, information with OK.
void AnswerQuestionsNo(int count);

// Opens the checker headless, clicks button id (list mode as set), reads
// the error list, and closes the checker. Questions are answered No.
std::vector<std::string> RunCheckerButton(int id);
// The checker's progress bar when the button's work ended: position, top of its range.
extern int gCheckerProgressAtEnd[2];

// A level drawn in ASCII: each letter is a vertex at (column * 64, -row *
// 64); each line "AB 1 -" in `lines` joins A to B with side 1 in sector 1
// and no side 2 ("AB 1 2": side 2 in sector 2). Sectors 0 .. n get floor 0,
// ceiling 128, flats FLOOR4_8 / CEIL3_5; sides get STARTAN3 as middle
// texture when one-sided.
struct AsciiLevel {
    std::vector<std::string> picture;
    std::vector<std::string> lines;
    int sectorCount = 1;
};
void BuildAsciiLevel(const AsciiLevel& level, ObjectSet* set);
