// savecommands.h - the commands that write the level (F2 and its family,
// the quick backup) or start the game on it (Test Level), and the shell's
// share of the checks before a save.
#pragma once
#include "platform/wintypes.h"

// 1002 F2: the save, then the files and the level opened again from disk.
void SaveLevelCommand(HWND window, int id);
// 1003 Save As, 1041 Build Node, 120 new reject, 128 Build Node As.
void SaveLevelAsCommand(HWND window, int id);
// 1061 Ctrl+F2: the ".BKP" backup beside the level's file.
void QuickBackupCommand(HWND window, int id);
// 1021 Shift+F1.
void TestLevelCommand(HWND window, int id);
// Command 499 (W): the 3D edit test at the pointer's place.
void Run3DEditCommand(HWND window, int id);

// Counts the player 1 starts; with none it offers one in the middle of the
// level, or at the place nearest the middle where a player has room in a
// sector, or says that no sector has room for one. The count, 1 after one
// was added, 0 when declined or without room.
int CheckPlayer1Start(HWND owner);
// Fills the level save's hooks of the level checks and the new name of
// Save As (the node builder's are filled with the program's other hooks).
void InstallSaveHooks();
// 1803 "Save Behavior": a compiled ACS object file as the level's BEHAVIOR.
void SaveBehaviorCommand(HWND window, int id);
