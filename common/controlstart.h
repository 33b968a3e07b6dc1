// controlstart.h - the control-file steps of the program start, as the main
// window's creation runs them. Each step shows its own messages and asks its
// own questions; the caller only follows the answer.
//
// Order of use (HandleMainCreate):
//   InitControlRecords()                  once gProgramDir is set (controldefaults.h)
//   firstRun = LoadEditorSettingsAtStart()
//   ... first run: CreateDefaultControlFiles() and the first-run notes ...
//   if (!LoadProjectFilesAtStart(window, firstRun)) fail the creation
//   if (!LoadToolBarFilesAtStart(window)) fail the creation
#pragma once
#include "platform/wintypes.h"

// Presets the project file to gProgramDir + "DOOM2.PRJ" and reads VOSK.CHK
// when it is there and of its kind. When it cannot be read (missing, of
// another kind or an old version) the built-in settings stay, with the
// default text editor, and are written at once. Returns 1 when this start
// is a first run: VOSK.CHK was missing or not a settings file, or the
// project file it names is not there; else 0.
int LoadEditorSettingsAtStart();

// Gives the project file name the extension ".PRJ" (on its file-name part)
// and reads the project, its texture control file and the display file, in
// this order. For each: read gives 1, go on; missing, re-create all control
// files (CreateDefaultControlFiles) and read it again; an old version, ask
// whether to re-create them all (No ends the start); another kind ends the
// start. Then, on a first run or when the project has no PWAD directory,
// the PWAD, graphics and prefab directories are set in the program
// directory and the project file is written (only the prefab directory when
// that alone is empty). Results are kept in gPrjReadResult, gTcfReadResult
// and gDfgReadResult. Returns 1 to go on, 0 when the start must end.
int LoadProjectFilesAtStart(HWND owner, int firstRun);

// Reads the tool-bar files of the user bars 1 to 4. Only the general bar's
// file decides, as above (with the question for tool definition files);
// after a re-creation all four are read again. The result is kept in
// gTolReadResult. Returns 1 to go on, 0 when the start must end.
int LoadToolBarFilesAtStart(HWND owner);
