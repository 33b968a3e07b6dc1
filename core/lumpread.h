// lumpread.h - the one checked reader of a lump's bytes.
//
// Every routine that reads a lump's bytes out of a WAD file (the level
// reader and writer, the lump exports, the picture and sound readers, the
// previews, the import ...) reads them here. A lump whose bytes the file no
// longer holds (the file was cut short, or changed by another program
// after its directory was read) never reads as whole: the caller gets 0
// and no bytes, and the user is told which file failed, where and why
// (ReportIoError, core/fileio.h).
//
// A window's paint asks quietly (LUMP_READ_QUIET): a box shown from a
// paint would come back with every repaint, so a preview pane shows its
// empty or bad-picture face instead.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/wad.h"

enum LumpReadReport { LUMP_READ_REPORTED, LUMP_READ_QUIET };

// Reads the size bytes at offset of stream into buffer; size 0 reads
// nothing. 1 when every byte was read; 0 for a null stream or a negative
// size, and after a failed seek or a short read (reported unless quiet).
int ReadLumpAt(FILE* stream, int32_t offset, int32_t size, void* buffer, LumpReadReport how = LUMP_READ_REPORTED);
// The same into out, which holds the size bytes after 1 and is empty
// after 0.
int ReadLumpInto(FILE* stream, int32_t offset, int32_t size, std::vector<uint8_t>* out,
                 LumpReadReport how = LUMP_READ_REPORTED);
// The open stream of the file that holds entry e (a file closed to save
// streams is opened again); null after the message "The file holding lump
// %.8s is not open".
FILE* EntryFileStream(const WadEntry* e);
// The bytes of entry e, at most limit of them, from the file that holds
// it into out. 1; 0 with out empty after a reported failure. An empty entry
// reads as no bytes without its file.
int ReadEntryBytes(const WadEntry* e, std::vector<uint8_t>* out, int32_t limit = INT32_MAX);
