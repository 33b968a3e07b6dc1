// gamedefs_lumps.cpp - lump bytes and picture sizes for the game knowledge.
#include "core/gamedefs_lumps.h"

#include "core/coresettings.h"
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

int GetSpriteSizeByName(const char* name, int* width, int* height)
{
    *width = *height = 0;
    if (!gCoreHooks.spriteVisibleSize || !gCoreHooks.spriteVisibleSize(name, width, height)) {
        *width = *height = 0;
        return 0;
    }
    return 1;
}
