// lumpkinds.h - what a block of bytes holds: the content kinds of lumps and
// files (pictures, flats, sounds, music, WAD files, levels) told apart by
// their signatures, headers and sizes, and their names and extensions.
//
// DESIGN NOTES
// - Classification reads at most the first 128 bytes of a lump and never
//   looks past its size; the first test that succeeds decides.
// - Codes 4 to 6 are never detected: they only name the picture targets of
//   an import, whose offsets the picture writer places by kind.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/lumpread.h"

enum LumpKind : int32_t {
    LUMP_KIND_LUMP = 0,
    LUMP_KIND_WAD = 1,
    LUMP_KIND_FLAT = 2,
    LUMP_KIND_PIC = 3,
    LUMP_KIND_PROJ = 4,
    LUMP_KIND_SPRITE = 5,
    LUMP_KIND_WEAPON = 6,
    LUMP_KIND_DOOMSOUND = 7,
    LUMP_KIND_WAVE = 8,
    LUMP_KIND_MUS = 9,
    LUMP_KIND_MIDI = 10,
    LUMP_KIND_PCX = 11,
    LUMP_KIND_BMP = 12,
    LUMP_KIND_PNAMES = 13,
    LUMP_KIND_TEXTURE1 = 14,
    LUMP_KIND_TEXTURE2 = 15,
    LUMP_KIND_TX = 16,
    LUMP_KIND_SCREEN = 17,
    LUMP_KIND_SHORT_SCREEN = 18,
    LUMP_KIND_RAW_SIZED = 19,
    LUMP_KIND_IMGZ = 20,
    LUMP_KIND_LEVEL = 21,
    LUMP_KIND_PNG = 22,
    LUMP_KIND_FLAC = 23,
    LUMP_KIND_FONT = 24,
    LUMP_KIND_OGG = 25,
    LUMP_KIND_JPEG = 26,
    LUMP_KIND_COUNT = 27,
};

// The first bytes of a lump, all that tell its kind.
constexpr int32_t kLumpProbeBytes = 128;

// The name lists show for each kind ("LUMP", "PWAD", "FLAT", ...).
extern const char* const gLumpKindNames[LUMP_KIND_COUNT];

// Classifies the size bytes at offset of stream. *kind is always written;
// extension (5 bytes), width, height and name may be null. Width and
// height are written only for the kinds that give a size. Bytes the file
// no longer holds are a plain lump ("LMP"), never classified by their size
// alone (the failed read reported unless quiet).
void DetectLumpKind(FILE* stream, int32_t offset, int32_t size, char* extension, int32_t* kind, uint16_t* width,
                    uint16_t* height, const char* name, LumpReadReport how = LUMP_READ_REPORTED);
// The same over bytes in memory: the lump's first size bytes, or its
// first kLumpProbeBytes when it is larger.
void DetectLumpKindBytes(const uint8_t* bytes, int32_t size, char* extension, int32_t* kind, uint16_t* width,
                         uint16_t* height, const char* name);
// Classifies a whole file; *size -1, kind 0 and "LMP" when it cannot be opened.
void DetectFileKind(const char* path, int32_t* size, char* extension, int32_t* kind);
uint32_t SwapBytes32(uint32_t value);
// Classifies a master directory entry (index < 0: by name, later files
// winning): level markers and the texture lumps by place and name, the
// rest by content. 1, or 0 when no entry was found (kind 0, "LUMP").
int GetLumpKind(const char* name, int32_t index, char* kindName, int32_t* kind);
