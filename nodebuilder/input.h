// VoskBSP input: the input PWAD's directory, the level's place in it and
// the loaders that fill `BspLevel`.
//
// DESIGN NOTES
// - `gInput.dir` is the rebuilt directory: entries before the level, the
//   level's block in standard slot order (absent slots with offset -1 and
//   size 0), then the entries after the block. The output writer walks it.
// - Every kept entry's extent lies inside the input file (checked when the
//   directory is read); the loaders never read past the file.
// - Every failure here is fatal (exit code 10) through `BspFatal`.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "nodebuilder/level.h"
#include "nodebuilder/settings.h"

struct BspInput {
    FILE* file = nullptr;
    char path[4096] = {};
    WadHeader header = {};
    int64_t fileSize = 0;
    std::vector<WadDiskEntry> dir;  // the rebuilt directory
    int32_t levelIndex = -1;        // the level marker in `dir`
    int32_t afterIndex = -1;        // the entry just after the level's block
    int format = kFormatNone;       // of the level found
    int32_t blockCount = 0;         // entries of the block as read, marker included
};

extern BspInput gInput;

// Opens the input, reads and rebuilds its directory and finds the level
// (empty level word: the level whose THINGS comes first). Returns the level
// marker index in the rebuilt directory, or -1 when the level is not found
// or is not a level. Fatal when the file is missing or is not a PWAD.
int32_t ReadWadDirectory(const char* path, const char* levelWord, const BspSettings& settings);
// Closes the input file.
void CloseInput();

// Index in `gInput.dir` of the lump with that name among the 12 entries
// from the level marker on (case ignored); when not found, fatal "Cannot find
// %s" if required, else 0.
int32_t FindLevelLump(const char* name, bool required);

// The loaders, in the order of a run; each fills `level` from the input.
void LoadThings(BspLevel& level);
void LoadLineDefs(BspLevel& level);
void LoadSideDefs(BspLevel& level);
void LoadVertexes(BspLevel& level, const BspSettings& settings);
void MergeDuplicateVertices(BspLevel& level);
// Before a GL build: gives a second sidedef to one-sided lines that look
// like the missing half of a two-sided line (judged by how many one-sided
// lines meet at their ends) when a sector can be found behind them.
// Returns the number of sidedefs added.
int32_t RepairMissingSides(BspLevel& level);
// The sector on one side of a line (side 1 the front, any other the back),
// found by an axis-parallel ray from the line's middle; -1 when none.
int32_t ProbeSectorBeside(const BspLevel& level, uint32_t line, int side);
void PrepareNodeRoom(BspLevel& level);
void LoadSectors(BspLevel& level);
void LoadReject(BspLevel& level, const BspSettings& settings);
void LoadBehavior(BspLevel& level);
// Checks every sidedef number of the lines and every sector number of the
// sidedefs; fatal on the first one out of range.
void CheckLevelReferences(const BspLevel& level);
