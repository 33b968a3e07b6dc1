// texusage.h - the reports of the wall textures and flats that the levels
// of a PWAD (the lump directory editor's work file) use, written into the
// error log "VoskErrorLog".
//
// DESIGN NOTES
// - The work file is read from its path; its directory and every lump
//   read must lie inside the file (a message names the file otherwise).
// - Names are collected without "-" names, sorted ignoring case over 8
//   characters, and listed once each.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// "Number Lists": names as numbered entries of the log (else one per line).
extern uint16_t gNumberLists;

// All levels together; 1 when a report was shown, 0 after a message.
int ReportAllLevelsTextureUse(HWND owner, const char* workPath, int numbered);
// Level by level; level empty (or the character 1) for all levels, else
// only the level of that marker name.
int ReportLevelTextureUse(HWND owner, const char* workPath, const char* level, int numbered);
// The list run of the unused analysis: the flats, textures and patch names
// of the work file that no level uses and the reference IWAD does not
// hold, written into the error log (nothing is removed from the file).
// 1 when it ran to the end; 0 without levels or after a message. The
// numbers of unused flats, textures and patch names are given out.
int ListUnusedTextures(HWND owner, const char* referencePath, const char* workPath, int32_t* flats = nullptr,
                       int32_t* textures = nullptr, int32_t* patches = nullptr);
