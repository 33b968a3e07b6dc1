// wadgroup.h - the loaded PWADs turned into one PWAD: Group takes every
// level and, on request, every other lump once in the version the editor
// uses; Ungroup takes either the non-level data or the levels, each from
// the file that wins in the master directory. The main game file is never
// copied.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// The last path chosen in the Ungroup save dialog.
extern char gSaveDialogPath[260];

// The commands. GroupPwads returns 2 when the user asked to reload the new
// file in place of the loaded ones (path receives it), else 0 or 1.
int GroupPwads(HWND owner, char* path, int pathSize);
void UngroupPwads(HWND owner);

// 1 when written, 0 when the file could not be written (the old file at
// path is untouched).
int WriteGroupedPwad(const char* path, int includeAll);
int WriteUngroupedPwad(const char* path, int nonLevelOnly);
