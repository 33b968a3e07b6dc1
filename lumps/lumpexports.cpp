// lumpexports.cpp - the lump export's file work: the bytes and pixels of
// master entries, picture files written from them, the palette colours the
// pictures use.
#include "lumps/lumpexports.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/controldisplay.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "platform/lebytes.h"
#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "pictures/lumpkinds.h"
#include "pictures/picboxes.h"
#include "pictures/picfiles.h"
#include "pictures/piclumps.h"
#include "pictures/textables.h"
#include "pictures/texchecks.h"

namespace {

// The bytes of a master entry (at most limit); empty when unreadable
// (reported).
std::vector<uint8_t> ReadEntry(const WadEntry& e, int32_t limit = INT32_MAX)
{
    std::vector<uint8_t> bytes;
    ReadEntryBytes(&e, &bytes, limit);
    return bytes;
}

// The side of a flat stored in size bytes: the square sizes of 128 to
// 2048, else 64.
int FlatSide(int32_t size)
{
    // The root is truncated, so a lump slightly over a square still gets that side: 16400 bytes
    // give 128, while 8192 bytes give 90, match nothing and fall back to 64. Clamping a negative
    // size to 0 keeps the square root defined.
    int side = (int)std::sqrt((double)std::max(size, 0));
    for (int s : {128, 256, 512, 1024, 2048})
        if (side == s)
            return s;
    return 64;
}

// Only sets marks and clears none, so calls for one lump after another add up in the same table.
void MarkUsed(uint8_t used[256], const std::vector<uint8_t>& bytes)
{
    for (uint8_t b : bytes)
        used[b] = 1;
}

}  // namespace

FILE* EntryStream(const WadEntry& e)
{
    WadSlot slot{};
    FetchWadSlot(&slot, e.ownerSlot);
    return slot.stream;
}

// The kind of master entry i as the list shows it: a picture whose
// column table points outside the lump counts as a plain lump.
int32_t ListKindOf(int32_t i)
{
    int32_t kind = 0;
    // GetLumpKind only proposes a kind here; ListKindFrom makes the final choice, and callers that
    // already have a kind can go there directly.
    GetLumpKind(nullptr, i, nullptr, &kind);
    return ListKindFrom(i, kind);
}

int32_t ListKindFrom(int32_t i, int32_t kind)
{
    // Only pictures need their bytes read for the check, so other kinds return without file
    // access. The index is not range-checked, so i must be a valid master entry.
    if (kind != LUMP_KIND_PIC)
        return kind;
    std::vector<uint8_t> bytes = ReadEntry(gMasterDir->entries[i]);
    return CheckColumnOffsets(bytes.data(), (int32_t)bytes.size()) ? kind : (int32_t)LUMP_KIND_LUMP;
}

// These are the same six kinds that ReadLumpPixels has a case for; a kind added to one belongs in
// the other too.
bool IsPictureKind(int32_t kind)
{
    return kind == LUMP_KIND_FLAT || kind == LUMP_KIND_PIC || kind == LUMP_KIND_SCREEN ||
           kind == LUMP_KIND_SHORT_SCREEN || kind == LUMP_KIND_RAW_SIZED || kind == LUMP_KIND_IMGZ;
}

int CheckExportFileName(HWND owner, const char* name)
{
    // Lump names may hold characters that act as wildcards or path separators in a file name:
    // "VILE\1" is turned down here.
    if (!strpbrk(name, "*?\\/"))
        return 1;
    MessageWindow(owner, MSGW_ERROR | MSGW_CENTER_LINES, "Not Valid Name", name, "",
                  "Contains invalid characters for a file name", "", "Export manually with a valid name",
                  (const char*)nullptr);
    return 0;
}

// Answers 1 with the pixels, 0 when the format does not fit, and -1 when nothing could be read,
// which has already been reported. The pixels are palette indexes, width * height of them, with no
// padding between rows.
int ReadLumpPixels(int32_t index, int32_t kind, uint16_t transparent, int* width, int* height,
                   std::vector<uint8_t>& pixels)
{
    if (index < 0 || index >= gMasterDir->entryCount)
        return 0;
    const WadEntry& e = gMasterDir->entries[index];
    int w = 0, h = 0;
    std::vector<uint8_t> raw;
    switch (kind) {
    case LUMP_KIND_PIC: {
        std::vector<uint8_t> bytes = ReadEntry(e);
        if (bytes.empty())
            return -1;
        if (bytes.size() < 8)
            return 0;
        w = LeI16(&bytes[0]);
        h = LeI16(&bytes[2]);
        if (w < 1 || h < 1)
            return 0;
        // The decoder writes DIB rows, which are padded to a multiple of four bytes: a picture 5
        // wide takes 8 bytes per row. The loop below drops that padding.
        std::vector<uint8_t> bits((size_t)DibStride(w) * h);
        if (!DecodePatchToDib(nullptr, w, h, bytes.data(), (int32_t)bytes.size(), (int32_t)bits.size(), bits.data(), 1,
                              transparent))
            return 0;
        pixels.resize((size_t)w * h);
        for (int y = 0; y < h; y++)
            memcpy(&pixels[(size_t)y * w], &bits[(size_t)y * DibStride(w)], (size_t)w);
        *width = w, *height = h;
        return 1;
    }
    case LUMP_KIND_FLAT: w = h = FlatSide(e.size); break;
    case LUMP_KIND_SCREEN: w = 320, h = 200; break;
    case LUMP_KIND_SHORT_SCREEN: w = 320, h = 158; break;
    case LUMP_KIND_RAW_SIZED: {
        // The 8-byte header is read alone first, so the dimensions are checked against the lump
        // size before the whole lump is loaded.
        std::vector<uint8_t> head = ReadEntry(e, 8);
        if (head.empty())
            return -1;
        if (head.size() < 8)
            return 0;
        w = LeI32(&head[0]);
        h = LeI32(&head[4]);
        // The product is taken in 64 bits because 65536 x 65536 would not fit in 32 and could pass
        // the check.
        if (w < 1 || h < 1 || (int64_t)w * h > e.size - 8)
            return 0;
        std::vector<uint8_t> bytes = ReadEntry(e);
        if (bytes.empty())
            return -1;
        pixels.assign(bytes.begin() + 8, bytes.begin() + 8 + (size_t)w * h);
        *width = w, *height = h;
        return 1;
    }
    case LUMP_KIND_IMGZ: {
        if (e.size < 25)
            return 0;
        int16_t iw = 0, ih = 0;
        uint8_t compression = 0;
        const std::vector<uint8_t> bytes = ReadEntry(e);
        uint8_t* decoded = DecodeImgzBytes(bytes.data(), (int32_t)bytes.size(), &iw, &ih, &compression);
        if (!decoded)
            return 0;
        // Negative dimensions are clamped to 0, so the copy is then empty. The decoded block is
        // ours to release with MemFree once copied.
        pixels.assign(decoded, decoded + (size_t)std::max<int>(iw, 0) * std::max<int>(ih, 0));
        MemFree(decoded);
        *width = iw, *height = ih;
        return iw > 0 && ih > 0;
    }
    default: return 0;
    }
    // Flats and the two screen kinds arrive here with w and h set. The limit of w * h drops
    // surplus bytes: a flat of 4160 bytes has side 64 and gives its first 4096.
    raw = ReadEntry(e, w * h);
    if (raw.empty())
        return -1;
    // Zero-filling first means a lump shorter than its picture ends in colour index 0.
    pixels.assign((size_t)w * h, 0);
    std::copy(raw.begin(), raw.end(), pixels.begin());
    *width = w, *height = h;
    return 1;
}

int LumpExport(HWND owner, const char* extension, const char* name, int32_t index, int32_t kind, uint16_t transparent,
               char* path, int ask)
{
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    const int read = ReadLumpPixels(index, kind, transparent, &width, &height, pixels);
    if (read < 0)
        return 0;  // the read error is reported
    if (!read) {
        if (kind == LUMP_KIND_IMGZ)
            ErrorBox(owner, "Not enough Memory to read or invalid size %s!", name);
        else
            ErrorBox(owner, "Could not process Graphic %s\n\nProbably invalid format!", name);
        return 0;
    }
    // The writers take padded rows, so the packed pixels are spread out again to the DIB stride.
    int32_t stride = DibStride(width);
    std::vector<uint8_t> bits((size_t)stride * height, 0);
    for (int y = 0; y < height; y++)
        memcpy(&bits[(size_t)y * stride], &pixels[(size_t)y * width], (size_t)width);
    // The game's colours: the picture's own indexes keep their colour; the
    // transparent index shows the configured transparent colour.
    RGBQUAD colours[256];
    // The palette holds red, green, blue triplets, while RGBQUAD starts with blue: colour 1 takes
    // bytes 5, 4 and 3.
    for (int i = 0; i < 256; i++)
        colours[i] = RGBQUAD{gWorkPalette[3 * i + 2], gWorkPalette[3 * i + 1], gWorkPalette[3 * i], 0};
    // The extension is compared without regard to case, and anything other than .PCX is written as
    // BMP.
    if (strcasecmp(extension, ".PCX") == 0)
        return SavePcxFile(owner, name, width, height, bits.data(), gWorkPalette, path, ask);
    // SaveBmpFile answers 0 on success, so the result is turned round to make nonzero mean saved.
    return SaveBmpFile(owner, name, width, height, nullptr, bits.data(), colours, path, ask) == 0;
}

int CountUnusedPaletteIndexes(uint8_t used[256])
{
    memset(used, 0, 256);
    int32_t n = gMasterDir->entryCount;
    for (int32_t i = 0; i < n; i++) {
        const WadEntry& e = gMasterDir->entries[i];
        int group = 1;
        // A level's lumps are skipped as a group. The loop adds one itself, so a group of 11 at
        // entry 20 moves i to 30 and the next pass looks at 31.
        if (LevelLumpCount(&e, i, n, &group) > 0) {
            i += std::max(group, 1) - 1;
            continue;
        }
        if (e.size <= 0 || memcmp(e.name, MASTER_FREE_ENTRY, 8) == 0)
            continue;
        // ListKindOf has already turned pictures with bad column tables into plain lumps, so those
        // never reach MarkPatchPaletteUse.
        int32_t kind = ListKindOf(i);
        int32_t bytes = 0;
        switch (kind) {
        case LUMP_KIND_PIC: {
            // The marks go through the global gPaletteUse: loaded with those gathered so far and
            // copied back afterwards, so its former contents are lost.
            memcpy(gPaletteUse, used, 256);
            int32_t column, columnOffset;
            MarkPatchPaletteUse(EntryStream(e), e.offset, e.size, &column, &columnOffset);
            memcpy(used, gPaletteUse, 256);
            continue;
        }
        case LUMP_KIND_FLAT: bytes = FlatSide(e.size) * FlatSide(e.size); break;
        // 64000 is 320 x 200 and 50560 below is 320 x 158, the sizes ReadLumpPixels uses for these
        // kinds.
        case LUMP_KIND_SCREEN: bytes = 64000; break;
        case LUMP_KIND_SHORT_SCREEN: bytes = 50560; break;
        default: continue;
        }
        // Only the lump's own bytes: a short flat does not count the
        // zeros it lacks.
        MarkUsed(used, ReadEntry(e, bytes));
    }
    int unused = 0;
    for (int i = 0; i < 256; i++)
        unused += used[i] ? 0 : 1;
    return unused;
}
