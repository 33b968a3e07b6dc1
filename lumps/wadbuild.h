// wadbuild.h - new WAD files built from what is loaded: the IWAD of the
// whole master directory, PWADs of the flats, the sprites or the patches,
// and the game palette as a JASC text file.
//
// DESIGN NOTES
// - Every output goes through a WadOutput (core/wadoutput.h): whole or not
//   at all, the old file left as it was on any failure.
// - The master directory's placeholders (BEHAVIOR, GL_ and SCRIPTS entries
//   that no file supplied, and the free entry) are not lumps of any file:
//   they are never written, since empty GL_ or BEHAVIOR lumps change how
//   ports read a level.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/wad.h"
#include "core/wadoutput.h"
#include "platform/wintypes.h"

// Copies a master-directory (or slot) entry's data from its owner's file.
int CopyEntryToOutput(WadOutput* out, const WadEntry* entry, const char* name);

// The stream of slot's file, reopened "rb" when the slot is closed; null
// after a message.
FILE* SlotStream(int slot);
// 1 for a master-directory entry that stands for no lump of any file.
int IsMasterPlaceholder(const WadEntry* entry);
// 1 when the name begins with prefix, ignoring case.
int LumpNameBegins(const char name[8], const char* prefix);

int WriteIwad(const char* path);
int WriteFlatPwad(const char* path, int useFF);
int WriteSpritePwad(const char* path, int useSS);
int WriteTexturePwad(const char* path, int includeTextureLumps);
// The JASC palette text of the main file's first PLAYPAL palette.
int WritePaletteFile(const char* path);

// The commands.
void MakeIwad(HWND owner);
void MakeFlatPwad(HWND owner);
void MakeSpritePwad(HWND owner);
void MakeTexturePwad(HWND owner);
void ExportPalette(HWND owner);
