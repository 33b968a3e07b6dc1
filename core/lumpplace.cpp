// lumpplace.cpp - where a lump lies now, before bytes are written in its
// place.
#include "core/lumpplace.h"

#include <vector>

#include "common/messages.h"
#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/lumps.h"

// Matches a lump remembered from an earlier read against a directory read afresh and yields the
// offset it has now. LumpOffsetNow decides and shows one message on refusal, while
// LumpOffsetForWrite only supplies that message's last line. ReadLumpWhereItIsNow opens the file,
// reads the directory, asks LumpOffsetNow and takes the bytes from the same stream, so the offset
// and the bytes come from one open file.
int32_t LumpOffsetForWrite(HWND owner, const WadDirectory& dir, const char* path, const char* name, int32_t oldOffset,
                           int32_t size)
{
    return LumpOffsetNow(owner, dir, path, name, oldOffset, size, "Nothing was written.");
}

int32_t LumpOffsetNow(HWND owner, const WadDirectory& dir, const char* path, const char* name, int32_t oldOffset,
                      int32_t size, const char* outcome)
{
    if (!dir.isWad || !dir.DirectoryInside()) {
        ErrorBox(owner, "%s\n\ncan no longer be read as a WAD file.\n%s", path, outcome);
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
    // A lump that moved is accepted only when its name is unique. Read at 5000 and now alone at
    // 7000, it gives 7000; with entries at 7000 and 9000, nothing tells which one was read, so the
    // answer is -1.
    if (!found && named.size() == 1)
        found = named[0];
    if (!found) {
        if (named.empty())
            ErrorBox(owner, "%.8s is no longer in\n\n%s\n\nThe file was changed after it was read.\n%s", name, path,
                     outcome);
        else
            ErrorBox(owner, "%.8s has moved in\n\n%s\n\nwhich now holds %d lumps of that name.\n%s", name, path,
                     (int)named.size(), outcome);
        return -1;
    }
    if (found->size != size) {
        ErrorBox(owner, "%.8s in\n\n%s\n\nnow holds %d bytes, not %d.\nThe file was changed after it was read.\n%s",
                 name, path, (int)found->size, (int)size, outcome);
        return -1;
    }
    return found->offset;
}

int ReadLumpWhereItIsNow(HWND owner, const char* path, const char* name, int32_t oldOffset, int32_t size,
                         const char* outcome, std::vector<uint8_t>* out, int32_t* offsetNow)
{
    out->clear();
    // A file that cannot be opened is diagnosed by the open.
    FILE* f = OpenFileChecked(path, "rb", OPEN_NOT_FATAL);
    if (!f)
        return 0;
    WadDirectory dir;
    ReadWadDirectory(f, &dir);
    const int32_t at = LumpOffsetNow(owner, dir, path, name, oldOffset, size, outcome);
    // The test of at comes first, so the -1 of a refusal does not reach the read. On failure
    // *offsetNow keeps the caller's value.
    const int ok = at >= 0 && ReadLumpInto(f, at, size, out);
    fclose(f);
    if (ok)
        *offsetNow = at;
    return ok;
}
