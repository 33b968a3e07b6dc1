// wadoutput.h - WAD files written lump by lump: new WADs built from what is
// loaded, and PWADs rewritten with some of their lumps replaced.
//
// DESIGN NOTES
// - The output goes to a temporary file beside the chosen path and is
//   renamed over it only when complete; the first read or write failure
//   stops the work, removes the temporary file and leaves the old file as
//   it was.
// - The data goes out at once; only the directory is kept in memory until
//   FinishWadOutput, so a WAD of a thousand lumps is written at the pace of
//   the disk.
// - A rewrite first keeps the existing file as the ".BAK" beside it (the
//   file name's extension replaced).
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/savefile.h"
#include "core/wad.h"
#include "platform/wintypes.h"

// A WAD being written.
struct WadOutput {
    SafeFile file;
    std::vector<WadDiskEntry> directory;
    int32_t position = 12;
    int failed = 0;
    // An empty lump's entry points at the current position (as a rewritten
    // PWAD's entries do), not at 0.
    int emptyAtPosition = 0;
};

// Creates the temporary file and writes the header (magic, 0, 12). 1, or 0
// after a message.
int BeginWadOutput(WadOutput* out, const char* path, const char* magic);
// The same for a rewrite of the PWAD at path: when the file exists, it is
// copied to its ".BAK" first; empty lumps' entries point at the position.
// 1, or 0 after a message (path untouched).
int BeginPwadRewrite(WadOutput* out, const char* path, const char* magic, int exists);
// Copies size bytes at offset of source as the lump name. 1, or 0 after a
// message (the output is then failed).
int CopyLumpToOutput(WadOutput* out, FILE* source, int32_t offset, int32_t size, const char* name);
// Writes size bytes as the lump name. 1, or 0 after a message (the output
// is then failed).
int WriteLumpToOutput(WadOutput* out, const uint8_t* bytes, int32_t size, const char* name);
// An empty directory entry at the current position.
void AddEmptyOutputEntry(WadOutput* out, const char* name);
// Writes the directory and the header's count and offset, then renames the
// file over its path. 1, or 0 (the path untouched) after a message.
int FinishWadOutput(WadOutput* out);
void AbandonWadOutput(WadOutput* out);
// A new PWAD at path holding the one lump name (its bytes at 12, the
// directory after them). 1, or 0 after a message (path untouched).
int WriteOneLumpPwad(const char* path, const char* name, const std::vector<uint8_t>& bytes);

// One lump of a rewritten PWAD: new bytes, bytes made as it is written, or
// size bytes at oldOffset of the old file's bytes.
struct PwadLump {
    char name[8];
    const std::vector<uint8_t>* data;  // the new lump, or null to copy
    int32_t oldOffset, size;
    // When set, makes the new lump as it is written, into a buffer the
    // rewrite keeps from lump to lump (so a thousand made lumps are never
    // all in memory): 1, or 0 to stop the rewrite (path untouched).
    std::function<int(std::vector<uint8_t>*)> make = nullptr;
    // data is written again, at its place, once every other lump is: the
    // makers may change its bytes, not its size.
    bool late = false;
};
// The rows of a rewrite of the PWAD at path, whose bytes are old: each
// directory entry in order is handed to choose, which may set the row's
// new bytes and returns 0 to leave the entry out. An entry kept with its
// own bytes must lie inside the file. 1, or 0 after a message about a
// damaged directory.
int PwadRewriteRows(HWND owner, const char* path, const std::vector<uint8_t>& old,
                    const std::function<int(PwadLump*)>& choose, std::vector<PwadLump>* rows);
// Rewrites the PWAD at path (see BeginPwadRewrite) as magic and lumps in
// order, old holding the existing file's bytes; the progress "Copying %d
// Entries" steps per lump. 1, or 0 after a message, or when a maker
// stopped it (path untouched).
int RewritePwad(HWND owner, const char* path, const char* magic, int exists, const std::vector<uint8_t>& old,
                const std::vector<PwadLump>& lumps);
