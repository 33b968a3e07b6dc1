// lumpexport.h - single lumps out to files (a one-lump PWAD, WAV, MIDI, raw
// bytes) and files in as a lump of the level's PWAD.
//
// DESIGN NOTES
// - An export file's name is made from the lump name with every character
//   that could leave the chosen folder or upset the shell turned into '_'
//   (SafeExportName); a new file is written whole or not at all.
// - Appending is refused for ".WAD" (a WAD has one header and directory).
// - A replacement lump is saved through the level save (core/levelsave.h);
//   whatever happens, the master directory entry gets its data, size, owner
//   and name back afterwards.
#pragma once
#include <cstdint>
#include <string>

#include "platform/wintypes.h"

// The folder of the last export (ends with '/'); empty: the current one.
extern std::string gLastExportDir;

// The lump name as a file name: letters, digits, '-' and '_' kept, every
// other character '_'; never empty.
std::string SafeExportName(const char* lumpName);
// Exports lumpName (entryIndex >= 0: that master entry) as extension
// (".WAD", ".WAV", ".SND", ".MID", ".MUS", ".TXT", ".LMP", ".SCRIPT",
// ".MAPINFO" ...). path (optional, 260 bytes, in/out) replaces the default
// path (gLastExportDir + the name) and receives the final one. flags bit 0
// asks with the file dialog, bit 1 appends. 1 written, 0 not (cancelled,
// or after the message that says why).
int SaveLump(HWND owner, const char* lumpName, int32_t entryIndex, const char* extension, char* path, int flags);
// Writes the lump into path in the kind's form. 1 written, 0 not.
int WriteLumpToFile(HWND owner, int unused, const char* path, const char* lumpName, int32_t entryIndex,
                    const char* newName, const char* extension, int append);
// The file's contents in place of lumpName in the level's PWAD, after the
// checks (level in the IWAD, reserved names). The result of SaveFileAsLump.
int SaveFileAsLumpChecked(HWND owner, const char* fileName, const char* lumpName, int filterId, uint16_t saveCode,
                          int ask);
// 7 when the level's PWAD was rewritten with the lump, 0 otherwise.
int SaveFileAsLump(HWND owner, uint16_t code, const char* filePath, const char* lumpName);
// A Hexen-format level's BEHAVIOR replaced by a compiled ACS object file
// the user chooses (kept as the project's object file); 7 when the PWAD was
// rewritten, 0 otherwise.
int ImportAcsObject(HWND owner);
