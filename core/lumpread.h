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

// A listing or batch of many lumps holds one while it reads: each file is
// then measured once, at its first read, and a range of a later read is
// judged against that size (measured again when a range passes it: the
// file may have grown). A read still takes its bytes from the file as it
// is then and fails when the file no longer holds them all, so a file cut
// short during the batch is caught by the read itself; a read of only an
// entry's head, which cannot tell that, measures the file anew.
struct LumpReadBatch {
    LumpReadBatch();
    ~LumpReadBatch();
    LumpReadBatch(const LumpReadBatch&) = delete;
    LumpReadBatch& operator=(const LumpReadBatch&) = delete;
};

// Reads the size bytes at offset of stream into buffer, with one read of
// the file; size 0 reads nothing. 1 when every byte was read; 0 for a null
// stream (its fetch said why), and for a negative size or offset, bytes
// the file as it is now does not hold, or a failed read (reported unless
// quiet). The bytes come from the file, never from what the stream's
// buffer kept of an earlier read; the stream's position and buffer are
// left as they were.
int ReadLumpAt(FILE* stream, int32_t offset, int32_t size, void* buffer, LumpReadReport how = LUMP_READ_REPORTED);
// The same into out, which holds the size bytes after 1 and is empty
// after 0; no block is taken for bytes the file does not hold.
int ReadLumpInto(FILE* stream, int32_t offset, int32_t size, std::vector<uint8_t>* out,
                 LumpReadReport how = LUMP_READ_REPORTED);
// Copies the size bytes at offset of source (a lump's) to the current
// position of target, in chunks of at most 128000 bytes read as ReadLumpAt
// reads them; size 0 copies nothing. 1, or 0 after a reported failure: of
// a read ("readC") or of a write ("writeC").
int CopyLumpBytes(FILE* target, FILE* source, int32_t offset, int32_t size);
// 1 when the size bytes at offset lie in the file behind stream as it is
// now (neither is negative, nor do they pass its end); nothing is read or
// shown.
int LumpInFile(FILE* stream, int32_t offset, int32_t size);
// The open stream of the file that holds entry e (a file closed to save
// streams is opened again); null after a message: "The file holding lump
// %.8s is not open", or the first of a run of failures to open it again.
FILE* EntryFileStream(const WadEntry* e);
// The bytes of entry e, at most limit of them, from the file that holds
// it into out. 1; 0 with out empty after a reported failure: a file that
// cannot be opened again (said every time), an entry with a negative size
// or offset or that the file no longer holds whole (also when only its
// head is asked for), a negative limit, a failed read. An empty entry
// reads as no bytes without its file.
int ReadEntryBytes(const WadEntry* e, std::vector<uint8_t>* out, int32_t limit = INT32_MAX);
