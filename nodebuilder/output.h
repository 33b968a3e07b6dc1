// VoskBSP output: the output PWAD and the node-data lumps in their written
// form.
//
// DESIGN NOTES
// - The output is written under a temporary name in the target's directory
//   and renamed over the target only after the whole file, header update
//   included, was written and closed. A fatal error on the way (or any exit
//   before the rename) removes the temporary file, so an existing output is
//   never left half written. So do SIGINT, SIGTERM and SIGHUP (the file
//   goes, then the signal ends the run); past a file-size limit the write
//   fails (SIGXFSZ is ignored) and is handled like any failed write, with
//   the system's reason in the log.
// - Lumps outside the level are copied from the input in blocks; the
//   level's lumps are written from memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "nodebuilder/level.h"
#include "nodebuilder/settings.h"

// The built node data, already in its written form. With `gl` set the GL
// lumps follow the level's lumps: the GL level marker (`glMarker`, with
// `glMarkerData` as its bytes), GL_VERT, GL_SEGS, GL_SSECT, GL_NODES and an
// empty GL_PVS.
struct BspOutputLumps {
    std::vector<uint8_t> segs;
    std::vector<uint8_t> ssectors;
    std::vector<uint8_t> nodes;
    std::vector<uint8_t> blockmap;
    bool gl = false;
    char glMarker[8] = {};
    std::vector<uint8_t> glMarkerData;
    std::vector<uint8_t> glVert;
    std::vector<uint8_t> glSegs;
    std::vector<uint8_t> glSsect;
    std::vector<uint8_t> glNodes;
};

// Creates the temporary output file beside `outPath`; fatal "Could not open
// output PWAD file %s" when that fails.
void OpenOutputWad(const char* outPath);
// Writes the output PWAD from the rebuilt input directory (`gInput`), the
// level and the node lumps into the file of `OpenOutputWad`, then renames
// it over the target. Fatal on any read, write or seek failure.
void WriteOutputWad(const BspLevel& level, const BspOutputLumps& lumps);

// Copies size bytes from the input's position to the output's position in
// blocks of at most 1,310,715 bytes; nothing for a size of 0 or less.
void CopyLumpData(FILE* out, FILE* in, int64_t size);

// True when the two paths name the same existing file (same device and
// inode), whatever their spelling.
bool IsSameFile(const char* a, const char* b);
