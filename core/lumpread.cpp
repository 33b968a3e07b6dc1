// lumpread.cpp - the one checked reader of a lump's bytes.
#include "core/lumpread.h"

#include <algorithm>

#include "common/messages.h"
#include "core/coresettings.h"
#include "core/fileio.h"

int ReadLumpAt(FILE* stream, int32_t offset, int32_t size, void* buffer, LumpReadReport how)
{
    if (!stream || size < 0)
        return 0;
    if (size == 0)
        return 1;
    if (how == LUMP_READ_QUIET)
        return offset >= 0 && fseek(stream, offset, SEEK_SET) == 0 && fread(buffer, (size_t)size, 1, stream) == 1;
    return WadSeek(stream, offset) && WadRead(stream, buffer, size);
}

int ReadLumpInto(FILE* stream, int32_t offset, int32_t size, std::vector<uint8_t>* out, LumpReadReport how)
{
    out->assign((size_t)std::max(size, 0), 0);
    if (ReadLumpAt(stream, offset, size, out->data(), how))
        return 1;
    out->clear();
    return 0;
}

FILE* EntryFileStream(const WadEntry* e)
{
    WadSlot slot{};
    if (e->ownerSlot < 0 || e->ownerSlot >= WAD_SLOT_LIMIT) {
        ErrorBox(CoreMainWindow(), "The file holding lump %.8s is not open", e->name);
        return nullptr;
    }
    // A file that cannot be opened again is reported by the fetch.
    return FetchWadSlot(&slot, e->ownerSlot) ? slot.stream : nullptr;
}

int ReadEntryBytes(const WadEntry* e, std::vector<uint8_t>* out, int32_t limit)
{
    const int32_t size = std::min(std::max(e->size, 0), std::max(limit, 0));
    out->clear();
    if (size == 0)
        return 1;
    FILE* stream = EntryFileStream(e);
    return stream && ReadLumpInto(stream, e->offset, size, out);
}
