// wadbuild.h - new WAD files built from what is loaded: the IWAD of the
// whole master directory, PWADs of the flats, the sprites or the patches,
// and the game palette as a JASC text file.
//
// DESIGN NOTES
// - Every output goes to a temporary file beside the chosen path and is
//   renamed over it only when complete; the first read or write failure
//   stops the work, removes the temporary file and leaves the old file as
//   it was.
// - The master directory's placeholders (BEHAVIOR, GL_ and SCRIPTS entries
//   that no file supplied, and the free entry) are not lumps of any file:
//   they are never written, since empty GL_ or BEHAVIOR lumps change how
//   ports read a level.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/levelsave.h"
#include "core/wad.h"
#include "platform/wintypes.h"

// A WAD being written: the data goes out at once, the directory is kept
// until FinishWadOutput.
struct WadOutput {
    SafeFile file;
    std::vector<WadDiskEntry> directory;
    int32_t position = 12;
    int failed = 0;
};

// Creates the temporary file and writes the header (magic, 0, 12). 1, or 0
// after a message.
int BeginWadOutput(WadOutput* out, const char* path, const char* magic);
// Copies size bytes at offset of source as the lump name. 1, or 0 after a
// message (the output is then failed).
int CopyLumpToOutput(WadOutput* out, FILE* source, int32_t offset, int32_t size, const char* name);
// Copies a master-directory (or slot) entry's data from its owner's file.
int CopyEntryToOutput(WadOutput* out, const WadEntry* entry, const char* name);
// An empty directory entry at the current position.
void AddEmptyOutputEntry(WadOutput* out, const char* name);
// Writes the directory and the header's count and offset, then renames the
// file over its path. 1, or 0 (the path untouched) after a message.
int FinishWadOutput(WadOutput* out);
void AbandonWadOutput(WadOutput* out);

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
