// lumpexports.h - the file work of the lump export dialog
// (lumpexportdlg.h): the master entries' streams, kinds and pixels, one
// picture-like lump written as a BMP or PCX file, the palette colours the
// pictures and flats use.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/wad.h"
#include "platform/wintypes.h"

// The open file that holds a master entry; null when none does.
FILE* EntryStream(const WadEntry& e);
// The kind of master entry i as the list shows it: a picture whose
// column table points outside the lump counts as a plain lump.
int32_t ListKindOf(int32_t i);
// The same from kind, the one GetLumpKind told for entry i.
int32_t ListKindFrom(int32_t i, int32_t kind);
// The kinds written as BMP or PCX pictures: flats, patches, screens, raw
// sized pictures and IMGZ.
bool IsPictureKind(int32_t kind);
// Writes one picture-like lump (master entry index) as a BMP or PCX file by
// its extension; path (260 bytes) is the file, or with ask the proposal
// the save dialog starts from. 1 written.
int LumpExport(HWND owner, const char* extension, const char* name, int32_t index, int32_t kind, uint16_t transparent,
               char* path, int ask);
// The pixels of a picture-like lump: width x height indexes, row after
// row, holes of a picture the transparent index. 1, 0 for another kind or
// a damaged picture, -1 when its bytes could not be read (reported).
int ReadLumpPixels(int32_t index, int32_t kind, uint16_t transparent, int* width, int* height,
                   std::vector<uint8_t>& pixels);
// Marks in used (256 entries) every palette index the pictures and flats
// of the master directory use; answers the count of unused ones.
int CountUnusedPaletteIndexes(uint8_t used[256]);
// 1 when name can be a file name; else "Not Valid Name" and 0.
int CheckExportFileName(HWND owner, const char* name);
