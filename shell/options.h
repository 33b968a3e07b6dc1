// options.h - the options sheet "Voskmar Options" (F5): its pages edit the
// editor settings and the project and take effect when the sheet applies.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// The number the Sound page's test button plays; kept for the session only.
extern int16_t gSoundTestNumber;

// Runs the sheet modally over owner; returns when it closes (the map is
// redrawn when a page applied).
void OpenOptionsSheet(HWND owner);

intptr_t Prop_Opt_ProjDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t Prop_Opt_MapDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t Prop_Opt_ZoomDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t Prop_Opt_NodeDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t Prop_Opt_TxtrDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t Prop_Opt_CheckDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t Prop_Opt_SoundDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t Prop_Opt_3DModeDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The Texture page's backup of the texture control record and the
// project's texture file: taken when the sheet opens, after every apply and
// when the Project page changes the texture group; put back on Cancel
// (all but the default thing, which the thing editor chose).
void SaveTextureControlCopy();
void RestoreTextureControl();
// The page's controls into gTextureControl (names at most 8 characters,
// numbers clamped).
void ReadTexturePage(HWND page);
// The Texture page fills its controls again at its next notification.
void MarkTexturePageForRefresh();

// Lets the user pick another main game file for the project. The file is
// checked to be an IWAD before anything is closed; a changed level is
// offered for saving first; when the new file cannot be set up, the old
// one, its files and the level come back. 1 when the new IWAD is in force.
int SetMainIwadFromOptions(HWND page);

// Opens the download page named by "R3Dwork.xrf" with the desktop's opener.
void Open3DModeHelpFile(HWND owner);

// The tab titles in page order (tests walk them).
int OptionsPageCount();
const char* OptionsPageTitle(int index);
