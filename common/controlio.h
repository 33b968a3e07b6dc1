// controlio.h - reading and writing each kind of control file, the names
// of the files in force, and the loader of the game's display file.
//
// Every reader answers as ReadControlFile (controlfile.h): 1 read, 0 the
// file cannot be opened, -1 not a file of the kind, -2 an old version; the
// live record changes only on 1. Every writer answers 1, or 0 after the
// "Save %s Status file open error?" box (the previous file is kept).
// `interactive` is the owner window when the user has just chosen the file,
// null at start-up; it selects the wording of the failure boxes.
#pragma once
#include <string>

#include "platform/wintypes.h"

// File-name part of the project path without its extension (window
// captions); set by ReadPrjFile.
extern std::string gProjectName;
// The display file of the game in force ("DOOM2.DFG" until a game is set).
extern std::string gDisplayFileName;
// The game's name shown by other parts ("DOOM", "BOOM", "HERETIC" ...).
extern std::string gGameName;
// Lumps of one level: 11, or 12 with BEHAVIOR in the Hexen format.
extern int gLevelLumpCount;

// Results of the start-up reads, for the start-up commands.
extern int gPrjReadResult;
extern int gTcfReadResult;
extern int gDfgReadResult;
extern int gTolReadResult;

int ReadChkFile(HWND interactive);             // "VOSK.CHK"
int ReadPrjFile(HWND interactive);             // gEditorSettings.projectFile
int ReadTcfFile(HWND interactive);             // gProject.textureControlFile
int ReadCfgFile(HWND interactive);             // gDisplayFileName
int ReadTolFile(HWND interactive, int index);  // gEditorSettings.toolBarFiles[index]

int SaveChkFile();
int SavePrjFile();
int SaveTcfFile();
int SaveCfgFile();
int SaveTolFile(int index);

// SaveChkFile, then gProject.midTrailer = 0x6666, then SavePrjFile.
// Returns 1.
int SaveChkAndPrj();

// Chooses gDisplayFileName, gGameName and gLevelLumpCount from the game in
// force (mapFormat: the game code in force; gameKind: the game of the IWAD)
// and the project's port switches, then reads the texture control file and
// the display file.
void LoadGameDisplayFilesFor(HWND interactive, int mapFormat, int gameKind);
