// wadread.h - the one checked reader of a WAD file's header and directory.
//
// Every routine that lists the lumps of a WAD file (the master directory,
// the lump import, the previews, the directory editor, the texture and
// palette tools ...) reads them through ReadWadDirectory: the directory
// comes back only when the header, the directory and every entry lie
// inside the file, so no caller seeks or allocates past what the file holds.
//
// DESIGN NOTES
// - The file's size is measured first; sizes, offsets and counts are
//   reckoned in 64 bits, and the directory's records are allocated only
//   after count * 16 bytes were found to fit between the directory's offset
//   and the end of the file.
// - The directory starts at or after the 12-byte header and ends inside
//   the file.
// - An entry's bytes lie inside the file (offset and size not negative,
//   offset + size not past the end); a non-empty entry's bytes are clear of
//   the header and of the directory. An empty entry (a marker) may point
//   anywhere in the file, the header included.
// - Names come back clean: the bytes after the first NUL of a name are
//   zeroed. Control bytes and other junk before it are kept; callers that
//   list names decide how to show them.
// - The magic is not judged: isWad tells whether it reads IWAD or PWAD,
//   also in a file cut short inside its header.
// - The first failing check decides the fault; the caller chooses the
//   message (or none). The stream's position is kept; its buffer is not:
//   the directory is read as the file holds it now, also through a stream
//   open since before another program rewrote the file.
// - A directory with entries outside the file comes back whole
//   (WAD_DIR_BAD_ENTRY): a caller that refuses such a file refuses it, one
//   that lists what it can passes over each entry EntryInside refuses and
//   never reads or allocates for it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/wad.h"

enum WadDirFault : int {
    WAD_DIR_OK = 0,
    WAD_DIR_UNREADABLE,  // no stream, or it cannot be measured, sought or read
    WAD_DIR_SHORT,       // shorter than the header
    WAD_DIR_BAD_OFFSET,  // the directory starts inside the header or past the end
    WAD_DIR_BAD_COUNT,   // a negative count, or more entries than fit before the end
    WAD_DIR_BAD_ENTRY,   // an entry outside the file or over the header or directory
};

struct WadDirectory {
    WadHeader header{};
    int64_t fileSize = 0;
    bool isWad = false;                 // the magic reads "IWAD" or "PWAD"
    std::vector<WadDiskEntry> entries;  // every record read (also with WAD_DIR_BAD_ENTRY)
    int32_t badEntry = -1;              // the first entry that failed, or -1
    WadDirFault fault = WAD_DIR_OK;

    // The header and the directory are sound: WAD_DIR_OK, or
    // WAD_DIR_BAD_ENTRY with every record read. Callers that list what they
    // can pass over the entries EntryInside refuses.
    bool DirectoryInside() const { return fault == WAD_DIR_OK || fault == WAD_DIR_BAD_ENTRY; }
    // Entry i lies inside the file, clear of the header and the directory.
    bool EntryInside(size_t i) const;
};

// Reads and checks the header and directory of an open stream into dir
// (emptied first; entries stay empty unless DirectoryInside()).
// Returns dir->fault.
WadDirFault ReadWadDirectory(FILE* stream, WadDirectory* dir);
// The same for the file at path, opened "rb" and closed again;
// WAD_DIR_UNREADABLE when it cannot be opened.
WadDirFault ReadWadDirectoryFile(const char* path, WadDirectory* dir);
// The same for a whole file already in memory.
WadDirFault ReadWadDirectoryImage(const std::vector<uint8_t>& image, WadDirectory* dir);
// 1 when the four bytes read "IWAD" or "PWAD".
int IsWadMagic(const char magic[4]);
