// winmain.h - the editor's entry and exit: the program-wide handles, the
// flags of the run, the command line, the window classes, the main window's
// creation and the one-time shutdown.
//
// DESIGN NOTES
// - One thread. Everything here is static and lives for the whole run;
//   ResetProgramState puts it back for tests that start the editor again.
// - ShutdownEditor runs once (gShutdownDone): WM_DESTROY, WM_QUERYENDSESSION
//   and FatalError can each reach it.
// - The run state in VOSK.CHK tells the next start how this run ended:
//   1 while running, 0 after a normal end, 166 when a second copy was
//   refused; a second copy that went on writes no settings at the end, so
//   the first copy's files win.
#pragma once
#include <string>

#include "common/appstate.h"
#include "common/lockfile.h"
#include "platform/window.h"

// The whole program: shared state, command line, window classes, settings,
// main window, accelerators, message loop. Returns the exit code (the last
// message's wParam; 0 when start-up failed).
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int show);


// Reads the command line: longer than one character, it is kept in
// gCommandLineFile; "-N" (any case) sets gNoFilesAtStartup; a text in
// double quotes loses them; any other text is the file name as it is.
void ParseCommandLine(const char* commandLine);

// Registers every window class whose procedure the program has. Returns 1,
// or 0 at the first failure ("RegisterClass %d: Error %d" box).
int RegisterWindowClasses(HINSTANCE instance);
int RegisterWindowClass(int number, const WNDCLASS* wc);

// The main window's place from the saved rectangle (left -100: none) and
// the screen size: *rect, *showMode (SW_SHOWMAXIMIZED or SW_SHOWNORMAL) and
// whether the place was changed.
int ComputeMainWindowPlace(const int saved[4], int screenW, int screenH, RECT* rect, int* showMode);

// Asks "VoskActive" when another copy runs (refusal: run state 166, 0),
// then creates and shows the main window. Returns 1 when it exists.
int CreateMainWindow(HINSTANCE instance, int show);
intptr_t VoskActiveDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);

// WM_CREATE of the main window: status bar, menus, program directory,
// timer, bitmap, sounds, cursors, control files, lock file; posts the first
// command. Returns 1, or 0 to make the creation fail.
int HandleMainCreate(HWND hwnd, const CREATESTRUCT* cs);

// Runs the message loop until WM_QUIT; returns its wParam.
int RunMessageLoop();

// The one-time end of the run (stores settings, frees everything).
void ShutdownEditor(HWND hwnd);
// The end after a fatal error (the level was kept before its message): the
// settings note the broken run and the editor shuts down.
void FatalShutdown();

// Stores the view origin and writes VOSK.CHK and the project file; every
// external run and lump tool calls it first.
void SaveStatusFiles();

// Sets the class cursor of the window's class and shows it.
void SetClassCursor(HWND hwnd, HCURSOR cursor);


// Opens a help topic of the help file in the program directory (its page
// in the desktop's viewer), or closes the help the program opened when topic
// is null. A missing help file is reported once a run.
void ShowHelpTopic(const char* topic);
// The address of a topic: the help file, "::/", the topic with every blank
// made '_', and ".HTM".
std::string HelpTopicAddress(const char* topic);

// Puts the state of this file, and what else a run leaves behind (the map
// view's globals, the music's notes), back to a fresh start (tests).
void ResetProgramState();
