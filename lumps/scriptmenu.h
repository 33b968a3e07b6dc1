// scriptmenu.h - the two tool menus: the lump tools (dialog "LumpManage",
// F7) and the script tools (dialog "HexenDevelopment", F6) with their
// command dispatchers, the outside text and graphics editors they start,
// and the cross-reference help files (.xrf) with their help list.
//
// DESIGN NOTES
// - Tools of the lump menu whose parts are not in the program yet keep
//   their buttons and ids; their rows say where they will run.
// - Outside editors get the file as one argument of their own (the
//   setting's words are the program and its arguments); nothing goes
//   through a shell. Links of the help files open with the desktop's
//   opener.
// - Auto-generated file names longer than the project's 127-character
//   fields are refused with a message; the configured name then stays.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// The open command help list (null when none) and its last place (left
// -100 or below: not placed yet in this run).
extern HWND gCmdHelpListWindow;
extern int32_t gCmdHelpListPos[2];

void DoLumpManageCommand(HWND owner, int16_t id);
void DoScriptCommand(HWND owner, int16_t id);
intptr_t LumpManageDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t HexenDevelopmentDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t CmdHelpListDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);

// The link target of line 1 of the .xrf file of the program directory into
// out (at least 256 bytes); 1, or 0 (after a message when the file is
// missing or holds no link).
int ReadXrfLink(HWND owner, const char* xrfName, char* out);
// The link target of an .xrf first line; 1 with out set (256 bytes).
int ParseXrfLinkLine(const char* line, char* out);
// The modeless help list of the .xrf file, owned by the main window.
void ShowCmdHelpList(const char* xrfName);
// Opens the ACS online help of the keyword of a help line.
void OpenAcsKeywordHelp(HWND owner, const char* line);
// The script lump's name (buffer of 9, preset "SCRIPTS"); 1 on OK.
int AskScriptLumpName(HWND owner, char* name);
// With "Auto Generate All File Names" on: configured (128 bytes) becomes
// dir + fileName + suffix unless its name already is that (without regard
// to case). 1 changed, 0 unchanged, -1 refused as too long.
int ApplyAutoScriptName(HWND owner, char* configured, const char* dir, const char* fileName, const char* suffix);
// The text editor of the settings on path (128 bytes; with prompt the
// chooser titled title lets the user confirm or change it first); waits
// when asked. 1 when started, 0 when cancelled or not started.
int RunTextEditorOnFile(HWND owner, const char* title, char* path, uint32_t filterId, int prompt, int preview,
                        int wait);
// The graphics editor of the settings on path, waited for; 1 when started.
int RunGraphicsEditor(HWND owner, const char* path);
