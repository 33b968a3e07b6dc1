// texusage.h - the reports of the wall textures and flats that the levels
// of a PWAD (the lump directory editor's work file) use, the names the PWAD
// defines, and the analysis that lists or deletes the flats, textures and
// patch names no level uses, written into the error log "VoskErrorLog".
//
// DESIGN NOTES
// - The routines work on a directory held in memory (TextureWorkDir): the
//   lump directory editor fills one from its directory copy, the wrappers
//   taking a path read the file. Every lump read must lie inside its file
//   (a message names the file otherwise).
// - Level names are collected without "-" names, sorted ignoring case over
//   8 characters, and listed once each.
// - The unused analysis removes what it finds from the directory it is
//   given (entries and TEXTURE1, TEXTURE2 and PNAMES images); a list run
//   gives it a copy that is thrown away.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/wintypes.h"

// "Number Lists": names as numbered entries of the log (else one per line).
extern uint16_t gNumberLists;

// One directory entry of a work file: name, size, the entry number the
// caller knows it by, and its bytes (all of them, or at least those of the
// level records and of TEXTURE1, TEXTURE2 and PNAMES).
struct TextureWorkLump {
    char name[9];
    int32_t size;
    int32_t entry;
    std::vector<uint8_t> bytes;
};
using TextureWorkDir = std::vector<TextureWorkLump>;

// The lumps whose bytes the texture tools read.
bool IsTextureToolLump(const char* name);
// Reads a whole WAD file into dir (entry numbers = positions); 0 after a
// message when its directory or a lump lies outside it.
int ReadTextureWorkFile(HWND owner, const char* path, TextureWorkDir* dir);

// All levels together; 1 when a report was shown, 0 after a message.
int ReportAllLevelsTextureUse(HWND owner, const char* workPath, const TextureWorkDir& dir, int numbered);
int ReportAllLevelsTextureUse(HWND owner, const char* workPath, int numbered);
// Level by level; level empty (or the character 1) for all levels, else
// only the level of that marker name.
int ReportLevelTextureUse(HWND owner, const char* workPath, const TextureWorkDir& dir, const char* level, int numbered);
int ReportLevelTextureUse(HWND owner, const char* workPath, const char* level, int numbered);
// The flat, texture and patch names the work file defines; 1 when shown.
int ReportPwadTextureNames(HWND owner, const char* workPath, const TextureWorkDir& dir, int numbered);

struct UnusedTextureCounts {
    int32_t flats = 0, textures = 0, patches = 0;
};
// The unused analysis against the reference IWAD: flats, textures and
// patch names of dir that no level uses and the reference does not hold
// are removed from dir (remove set: "deleted", else "extra"); with prompt
// set each is asked first. 1 when it ran to the end; 0 without levels,
// after a cancel or after a message (the reference cannot be read).
int ProcessUnusedTextures(HWND owner, const char* referencePath, const char* workPath, TextureWorkDir* dir, int remove,
                          int prompt, UnusedTextureCounts* counts = nullptr);
// The list run on a file: nothing is removed from it.
int ListUnusedTextures(HWND owner, const char* referencePath, const char* workPath, int32_t* flats = nullptr,
                       int32_t* textures = nullptr, int32_t* patches = nullptr);
