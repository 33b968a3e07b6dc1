// iwad.h - the main game file: opening it in slot 0, identifying the game
// from its lumps and choosing the tables, level format and texture layout
// that follow from the game.
//
// DESIGN NOTES
// - gGameKind is written only when an identification test matches; an
//   unidentified IWAD keeps the previous value and the Doom tables.
// - gMapFormat is the game code in force for level formats and type
//   tables: 4 means the Hexen format (a BEHAVIOR lump in the IWAD or the
//   project's "ZDOOM - HEXEN format").
// - The search for a missing IWAD looks in the usual Linux places for game
//   data (IwadSearchDirectories), not on drive letters.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

enum : int32_t { GAME_DOOM = 1, GAME_DOOM2 = 2, GAME_HERETIC = 3, GAME_HEXEN = 4, GAME_STRIFE = 5 };

extern int32_t gGameKind;        // 1 Doom .. 5 Strife; 0 until identified
extern int32_t gMapFormat;       // game code in force; 4 Hexen format
extern uint16_t gZDoomActive;    // ZDoom extensions apply to the project
extern int32_t gTextureDefSize;  // 22 Doom layout, 18 Strife layout
extern int32_t gPatchDefSize;    // 10 Doom, 6 Strife
extern int32_t gPatchCountWord;  // 10 Doom, 8 Strife
extern int32_t gOtherFormatLevelCount;
extern int32_t gTitleShowFlag;        // read by the idle title show; 1 after set-up
extern uint16_t gIwadBehaviorNotice;  // 1 until the "does not have BEHAVIOR" notice was due

// 1 when the game in force keeps its levels in the Hexen format.
inline int IsHexenFormat() { return gMapFormat == GAME_HEXEN; }

// Identifies the game from the master directory and sets gGameKind, the
// tables, the texture layout and gMapFormat; lists the IWAD's levels and
// shows the notices. Returns 1 when a game was recognised, 0 when the
// "Unable to identify" box was shown.
int IdentifyIwadGame(HWND owner);
// Makes sure the project's IWAD is open in slot 0 (asking, searching or
// letting the user choose it), then identifies the game. 1 when open and
// identified, 0 when the user gave up.
int SetUpMainIwad(HWND owner, uint16_t confirm);
// The folders searched for a missing IWAD, in order: /usr/share/games/doom,
// /usr/local/share/games/doom, ~/.local/share/games/doom, the program
// directory.
std::vector<std::string> IwadSearchDirectories();
// Searches the folders (and the folders below them) for a file with the
// name and extension of path, compared without regard to case; writes the
// found path into path (at most 127 characters) and returns 1, else 0.
int AutoSearchIwad(int showWindow, char* path);
// Depth-first search below root + directory; the found full path or null.
const char* SearchDirectoryTree(int showWindow, const char* root, const char* directory, const char* name,
                                const char* extension);
// part1 + part2 + the first file matching name + extension (case-insensitive,
// '*' and '?' allowed) that is not a directory; static buffer or null.
const char* FindFileInDirectory(const char* part1, const char* part2, const char* name, const char* extension);

// LoadGameDisplayFilesFor with the game in force (gMapFormat, gGameKind).
void LoadGameDisplayFiles(HWND interactive);
