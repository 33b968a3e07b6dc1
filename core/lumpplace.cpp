// lumpplace.cpp - where a lump lies now, before bytes are written in its
// place.
#include "core/lumpplace.h"

#include <vector>

#include "common/messages.h"
#include "core/lumps.h"

int32_t LumpOffsetForWrite(HWND owner, const WadDirectory& dir, const char* path, const char* name, int32_t oldOffset,
                           int32_t size)
{
    if (!dir.isWad || !dir.DirectoryInside()) {
        ErrorBox(owner, "%s\n\ncan no longer be read as a WAD file.\nNothing was written.", path);
        return -1;
    }
    std::vector<const WadDiskEntry*> named;
    const WadDiskEntry* found = nullptr;
    for (size_t i = 0; i < dir.entries.size(); i++) {
        const WadDiskEntry& e = dir.entries[i];
        if (!LumpNamesEqual(e.name, name) || !dir.EntryInside(i))
            continue;
        named.push_back(&e);
        if (e.offset == oldOffset)
            found = &e;
    }
    if (!found && named.size() == 1)
        found = named[0];
    if (!found) {
        if (named.empty())
            ErrorBox(owner,
                     "%.8s is no longer in\n\n%s\n\nThe file was changed after it was read.\nNothing was written.",
                     name, path);
        else
            ErrorBox(owner, "%.8s has moved in\n\n%s\n\nwhich now holds %d lumps of that name.\nNothing was written.",
                     name, path, (int)named.size());
        return -1;
    }
    if (found->size != size) {
        ErrorBox(owner,
                 "%.8s in\n\n%s\n\nnow holds %d bytes, not %d.\nThe file was changed after it was read.\n"
                 "Nothing was written.",
                 name, path, (int)found->size, (int)size);
        return -1;
    }
    return found->offset;
}
