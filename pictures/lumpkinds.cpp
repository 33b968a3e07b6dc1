// lumpkinds.cpp - telling lump contents apart.
#include "pictures/lumpkinds.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/lebytes.h"
#include "core/fileio.h"
#include "core/lumps.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "pictures/piclumps.h"

// Sorts a block of bytes into a content kind by running signature, header and size tests in a
// fixed order. The public functions differ in where the bytes come from: memory, an open stream, a
// path or a directory entry. Content goes into a zero-padded probe for Classify, and Report copies
// the answer to the caller's outputs. Kind numbers index this table, so its order must match the
// LumpKind values; 17 and 18 share FLATBIG.
const char* const gLumpKindNames[LUMP_KIND_COUNT] = {
    "LUMP",    "PWAD",    "FLAT", "PIC",   "PROJ",   "SPRITE",   "WEAPON",   "DOOMSOUND", "WAVE",
    "DOOMMUS", "MIDI",    "PCX",  "BMP",   "PNAMES", "TEXTURE1", "TEXTURE2", "TX",        "FLATBIG",
    "FLATBIG", "FLATLEG", "IMGZ", "LEVEL", "PNG",    "fLaC",     "FON",      "OggS",      "JPG",
};

namespace {

bool Is(const uint8_t* b, const char* text) { return std::memcmp(b, text, std::strlen(text)) == 0; }
bool IsNoCase(const uint8_t* b, const char* text) { return strncasecmp((const char*)b, text, std::strlen(text)) == 0; }

// A width or height of -1 means the kind gives no size, and Report then leaves the caller's
// variable as it was.
struct Kind {
    int32_t kind;
    const char* ext;
    int width = -1, height = -1;
};

// The order of the tests matters. Signatures and checked headers come before the size tests, so a
// picture lump that happens to be 4096 bytes long is still a picture and not a flat.
Kind Classify(const uint8_t* b, int32_t size, const char* name)
{
    if (size <= 0)
        return {LUMP_KIND_LUMP, "LMP"};
    if (size >= 12 && (Is(b, "PWAD") || Is(b, "IWAD")) && LeI32(b + 8) <= size)
        return {LUMP_KIND_WAD, "WAD"};
    if (size > 45 && IsNoCase(b, "RIFF") && IsNoCase(b + 8, "WAVEfmt "))
        return {LUMP_KIND_WAVE, "WAV"};
    if (size > 45 && (Is(b, "MThd") || (Is(b, "RIFF") && Is(b + 8, "RMIDdata"))))
        return {LUMP_KIND_MIDI, "MID"};
    if (size > 19 && Is(b, "MUS\x1a") && LeU16(b + 8) != 0 && LeI16(b + 8) < 16 && LeI16(b + 4) + LeI16(b + 6) <= size)
        return {LUMP_KIND_MUS, "MUS"};
    // The size must exceed 896 bytes, the 128-byte PCX header plus the 768-byte palette at the
    // end.
    if (size > 896 && b[0] == 10 && b[1] == 5 && b[2] == 1 && b[3] == 8 && LeI16(b + 4) >= 0 && LeI16(b + 6) >= 0 &&
        LeI16(b + 8) >= 0 && LeI16(b + 10) >= 0)
        return {LUMP_KIND_PCX, "PCX"};
    if (size > 9 && LeU16(b) == 3 && LeU16(b + 2) >= 2000 && LeU16(b + 2) <= 45000 && LeI32(b + 4) >= 1 &&
        LeI32(b + 4) <= size)
        return {LUMP_KIND_DOOMSOUND, "SND"};
    if (size > 54 && Is(b, "BM") && LeU32(b + 2) <= (uint32_t)size && LeU32(b + 14) == 40 && LeU32(b + 30) == 0)
        return {LUMP_KIND_BMP, "BMP"};
    if (size > 12 && CheckPictureHeader(b, size) == PICTURE_VALID)
        return {LUMP_KIND_PIC, "PIC", LeU16(b), LeU16(b + 2)};
    if (size > 24 && Is(b, "IMGZ"))
        return {LUMP_KIND_IMGZ, "IMG"};
    // PNG stores its sizes high byte first: 00 00 01 40 reads as 0x40010000, and the swap gives
    // 0x140, so 320.
    if (size >= 30 && Is(b, "\x89PNG\r\n\x1a\n") && Is(b + 12, "IHDR"))
        return {LUMP_KIND_PNG, "PNG", (uint16_t)SwapBytes32(LeU32(b + 16)), (uint16_t)SwapBytes32(LeU32(b + 20))};
    if (size >= 12 && Is(b, "fLaC"))
        return {LUMP_KIND_FLAC, "fLaC"};
    if (size >= 12 && Is(b, "FON"))
        return {LUMP_KIND_FONT, "FONT"};
    if (size >= 12 && Is(b, "OggS") && b[4] == 0)
        return {LUMP_KIND_OGG, "OggS"};
    if (size >= 10 &&
        ((Is(b, "\xff\xd8\xff\xe1") && Is(b + 6, "Exif")) || (Is(b, "\xff\xd8\xff\xe0") && Is(b + 6, "JFIF"))))
        return {LUMP_KIND_JPEG, "JPG"};
    // These are 64 columns by 64, 65 and 128 rows, and all three are reported as 64 by 64.
    if (size == 4096 || size == 4160 || size == 8192)
        return {LUMP_KIND_FLAT, "FLT", 64, 64};
    if (size == 64000)
        return {LUMP_KIND_SCREEN, "FLT", 320, 200};
    if (size == 50560)
        return {LUMP_KIND_SHORT_SCREEN, "FLT", 320, 158};
    // Square flats with sides of 128, 256, 512, 1024 and 2048; the root of 65536, for instance,
    // gives 256.
    if (size == 16384 || size == 65536 || size == 262144 || size == 1048576 || size == 4194304) {
        int side = (int)std::lround(std::sqrt((double)size));
        return {LUMP_KIND_FLAT, "FLT", side, side};
    }
    // Two 32-bit sizes followed by the pixels: 100 by 50 matches only when the lump is 5008 bytes
    // long.
    if (size > 8) {
        int32_t w = LeI32(b), h = LeI32(b + 4);
        if (w >= 1 && w <= 2048 && h >= 1 && h <= 2048 && (int64_t)w * h + 8 == size)
            return {LUMP_KIND_RAW_SIZED, "FLT", w, h};
    }
    if (name && IsFlatName(name))
        return {LUMP_KIND_FLAT, "FLT", 64, 64};
    return {LUMP_KIND_LUMP, "LMP"};
}

void Report(const Kind& k, char* extension, int32_t* kind, uint16_t* width, uint16_t* height)
{
    *kind = k.kind;
    // The longest extensions have four letters, such as FONT, which with the final zero fill the
    // caller's five bytes.
    if (extension)
        std::strcpy(extension, k.ext);
    if (k.width >= 0 && width)
        *width = (uint16_t)k.width;
    if (k.height >= 0 && height)
        *height = (uint16_t)k.height;
}

}  // namespace

uint32_t SwapBytes32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24); }

void DetectLumpKindBytes(const uint8_t* bytes, int32_t size, char* extension, int32_t* kind, uint16_t* width,
                         uint16_t* height, const char* name)
{
    // The tests read fixed positions up to byte 33; a short lump is padded
    // with zeros that no test of its size looks at.
    uint8_t probe[kLumpProbeBytes] = {};
    // Only the copy is cut to the probe length; Classify still gets the full size, on which the
    // flat tests depend.
    if (size > 0)
        std::memcpy(probe, bytes, (size_t)std::min(size, kLumpProbeBytes));
    Report(Classify(probe, size, name), extension, kind, width, height);
}

void DetectLumpKind(FILE* stream, int32_t offset, int32_t size, char* extension, int32_t* kind, uint16_t* width,
                    uint16_t* height, const char* name, LumpReadReport how)
{
    uint8_t probe[kLumpProbeBytes] = {};
    // An empty lump counts as read, so the stream is not touched for it.
    const bool read = size <= 0 || ReadLumpAt(stream, offset, std::min(size, kLumpProbeBytes), probe, how);
    Report(read ? Classify(probe, size, name) : Kind{LUMP_KIND_LUMP, "LMP"}, extension, kind, width, height);
}

void DetectFileKind(const char* path, int32_t* size, char* extension, int32_t* kind)
{
    *kind = 0;
    if (extension)
        std::strcpy(extension, "LMP");
    *size = -1;
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return;
    *size = GetStreamSize(f, 0);
    DetectLumpKind(f, 0, *size, extension, kind, nullptr, nullptr, nullptr);
    std::fclose(f);
}

// kindName needs room for ten bytes, since DOOMSOUND has nine letters. A non-negative index is
// used without a range check, so the caller must pass an entry of the master directory.
int GetLumpKind(const char* name, int32_t index, char* kindName, int32_t* kind)
{
    *kind = 0;
    WadEntry* e = nullptr;
    int format = 0, count = 1;
    if (index >= 0) {
        e = &gMasterDir->entries[index];
        format = LevelLumpCount(e, index, gMasterDirUsed, &count);
    } else {
        e = FindLumpWithLevelCount(gMasterDir, name, 0, &format, &count);
    }
    if (!e) {
        if (kindName)
            std::strcpy(kindName, "LUMP");
        return 0;
    }
    if (format) {
        *kind = LUMP_KIND_LEVEL;
        if (kindName)
            std::strcpy(kindName, count > 12 ? "LEVGL" : "LEVEL");
        return 1;
    }
    if (LumpNamesEqual(e->name, "PNAMES"))
        *kind = LUMP_KIND_PNAMES;
    else if (LumpNamesEqual(e->name, "TEXTURE1"))
        *kind = LUMP_KIND_TEXTURE1;
    else if (LumpNamesEqual(e->name, "TEXTURE2"))
        *kind = LUMP_KIND_TEXTURE2;
    // Content is read only when neither the level test nor the three names settled the kind.
    if (*kind == 0) {
        WadSlot slot{};
        FetchWadSlot(&slot, e->ownerSlot);
        DetectLumpKind(slot.stream, e->offset, e->size, nullptr, kind, nullptr, nullptr, Name8(e->name).c_str());
    }
    if (kindName)
        std::strcpy(kindName, gLumpKindNames[*kind]);
    return 1;
}
