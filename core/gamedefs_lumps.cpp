// gamedefs_lumps.cpp - lump bytes and picture sizes for the game knowledge.
#include "core/gamedefs_lumps.h"

#include "core/fileio.h"
#include "core/lumps.h"

int ReadMasterLump(const WadEntry* entry, std::vector<uint8_t>* out)
{
    out->clear();
    if (!entry || entry->size <= 0)
        return 1;
    WadSlot slot{};
    FetchWadSlot(&slot, entry->ownerSlot);
    if (!slot.stream)
        return 0;
    out->resize((size_t)entry->size);
    if (!WadSeek(slot.stream, entry->offset) || !WadRead(slot.stream, out->data(), entry->size)) {
        out->clear();
        return 0;
    }
    return 1;
}

namespace {

uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return (uint16_t)(b[at] | b[at + 1] << 8); }

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

}  // namespace

int MeasurePictureVisibleSize(const std::vector<uint8_t>& b, int* width, int* height)
{
    *width = *height = 0;
    if (b.size() < 8)
        return 0;
    int w = U16(b, 0), h = U16(b, 2);
    if (w < 1 || w > 4096 || h < 1 || h > 4096 || b.size() < 8 + (size_t)w * 4)
        return 0;
    int firstCol = -1, lastCol = -1, topRow = h, bottomRow = -1;
    for (int x = 0; x < w; x++) {
        size_t at = U32(b, 8 + (size_t)x * 4);
        // Posts: top delta, length, a pad byte, the pixels, a pad byte; 255 ends.
        for (int posts = 0; at < b.size() && b[at] != 0xFF && posts < 256; posts++) {
            if (at + 2 > b.size())
                return 0;
            int top = b[at], len = b[at + 1];
            if (at + 4 + (size_t)len > b.size())
                return 0;
            if (len > 0) {
                if (firstCol < 0)
                    firstCol = x;
                lastCol = x;
                if (top < topRow)
                    topRow = top;
                if (top + len - 1 > bottomRow)
                    bottomRow = top + len - 1;
            }
            at += 4 + (size_t)len;
        }
        if (at >= b.size())
            return 0;
    }
    if (firstCol < 0)
        return 1;
    *width = lastCol - firstCol + 1;
    *height = bottomRow - topRow + 1;
    return 1;
}

int GetSpriteSizeByName(const char* name, int* width, int* height)
{
    *width = *height = 0;
    WadEntry* e = FindLump(gMasterDir, name, 0);
    std::vector<uint8_t> bytes;
    if (!e || !ReadMasterLump(e, &bytes))
        return 0;
    return MeasurePictureVisibleSize(bytes, width, height);
}
