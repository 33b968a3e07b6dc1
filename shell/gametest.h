// gametest.h - "Test Level": the game or source port started on the saved
// level with the project's test settings ("TestOptions"), the editor's
// files closed meanwhile and opened again from disk afterwards.
//
// DESIGN NOTES
// - The game gets an argv, never one command string: each file name is one
//   argument whatever characters it holds; the warp, the options and the
//   user's "Test Options" are split into words by the shell's quoting rules
//   (platform/process.h), so nothing is cut short and nothing is expanded.
// - With "ResponseFile" on the options go into "Vosk.RSP" in the program
//   directory (the IWAD's folder is often read-only) and the game gets one
//   argument "@" + its path. A response file that cannot be written is
//   reported and the test does not start.
// - "Quote FileNames" and "Quote Response" quote names inside the response
//   file, where the game splits the words itself; in the argv a name is one
//   word already. Linux has no short names: "Short FileNames" passes the
//   names as they are.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// The warp argument of the last MakeWarpText ("1 1" for E1M1, "7" for
// MAP07, the name itself for another name).
extern char gWarpText[16];
// Writes gWarpText from a level name (8 characters at most). 1 for ExMy or
// MAPxx, 0 for another name.
int MakeWarpText(const char* levelName);

// What a test run starts: the argv (the program first) and, with the
// response file, its path and lines.
struct GameTestCommand {
    std::vector<std::string> argv;
    std::string responsePath;
    std::vector<std::string> responseLines;
};
// Builds the command from gProject's test settings. warpPiece is " -warp "
// + gWarpText; pwad is the level's file ("" when the level is in the main
// IWAD); others are the other open PWADs (used with "Load ALL Files");
// gameCode 6 leaves the option lines out of the response file.
void BuildGameTestCommand(const std::string& warpPiece, const std::string& pwad, const std::vector<std::string>& others,
                          int gameCode, GameTestCommand* command);
// Writes the response file of command; 1, or 0 after "Unable to create %s".
int WriteResponseFile(const GameTestCommand& command);

// Command 1021. The game's exit code (0 when not waited for), -666 when it
// could not be started, -1 when the user declined or cancelled.
int RunGameTest(HWND owner);

// The block "TestOptions" edits.
struct TestOptionsParams {
    char testParameters[200];
    char program[256];
    char customWarp[20];
    char workDir[128];
    std::string title;
    std::string warpPiece;
    std::string pwad;
};
intptr_t TestOptionsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
