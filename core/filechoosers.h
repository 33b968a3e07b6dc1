// filechoosers.h - the small choosers of one file each: a program to run,
// the ACS compiler, the game definition file, a file for a lump, and the
// picture, MIDI and sound files the viewer commands open.
//
// A chooser copies the caller's path into its own work path, so a
// cancelled dialog leaves the caller's path as it was. Paths handed in and
// out hold 128 bytes (the project's path fields).
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// A program to run: the open dialog in the folder of path, listing the
// folder's programs first (OpenProgramDialog); 1 with path replaced, else 0.
int ChooseProgramPath(HWND owner, const char* title, char* path);
// ChooseProgramPath on the project's ACS compiler ("ACC Script Compiler").
int ChooseAccCompiler(HWND owner);
// The project's game definition file (".OPT").
int ChooseGameTypesFile(HWND owner);
// Without ask 1 at once; otherwise the open dialog (the previewing one
// with preview set) in the project's PWAD folder: 1 with path replaced,
// 0 on Cancel.
int ChooseFilePath(HWND owner, const char* title, char* path, uint32_t filterId, int ask, int preview);
// The viewer commands' choosers: the chosen path, or null when cancelled.
// Each opens on the file it took last.
const char* ChooseImageFile(HWND owner);
const char* ChooseMidiFile(HWND owner);
const char* ChooseSoundFile(HWND owner);
// The viewer choosers forget their last files and open as at start (in the
// project's folders).
void ForgetViewerFiles();
