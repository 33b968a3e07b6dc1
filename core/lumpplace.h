// lumpplace.h - where a lump lies now, before bytes are written in its
// place.
//
// The editors that write a lump in place (the graphics editor's "Save",
// its new offsets and its colour conversion, the sprite offset editor's
// Apply) remember where the lump lay when they read it. Another program
// may have rewritten the file since. Before writing, the caller reads the
// file's directory again (core/wadread.h) and asks here where the lump is
// now: its bytes go there, or nowhere, never over another lump. A lump
// read to be written back (a colour conversion, a picture opened for
// painting or "Change Size", a PWAD's palette tables) is read from there
// too.
#pragma once
#include <cstdint>
#include <vector>

#include "core/wadread.h"
#include "platform/wintypes.h"

// The offset now of lump `name`, which was read at oldOffset holding size
// bytes, in dir (the directory of the file at path, read just now): of the
// entries of that name lying inside the file, the one at oldOffset, else
// the only one. -1 after a message naming the lump and the file, when the
// directory is damaged, no entry or several of that name remain, or the
// lump now holds another number of bytes: then nothing may be written.
int32_t LumpOffsetForWrite(HWND owner, const WadDirectory& dir, const char* path, const char* name, int32_t oldOffset,
                           int32_t size);
// The same, the message ending with outcome instead of "Nothing was
// written.".
int32_t LumpOffsetNow(HWND owner, const WadDirectory& dir, const char* path, const char* name, int32_t oldOffset,
                      int32_t size, const char* outcome);
// The bytes of lump `name` of the file at path, read at oldOffset holding
// size bytes, from where the file's directory, read again, puts it now: 1
// with them in out and their offset in *offsetNow; 0 with out empty after a
// message (the file unreadable, or the lump gone or of another size, the
// message ending with outcome).
int ReadLumpWhereItIsNow(HWND owner, const char* path, const char* name, int32_t oldOffset, int32_t size,
                         const char* outcome, std::vector<uint8_t>* out, int32_t* offsetNow);
