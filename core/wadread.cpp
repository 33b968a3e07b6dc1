// wadread.cpp - the one checked reader of a WAD file's header and directory.
#include "core/wadread.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The size of the stream's file, or -1.
int64_t StreamFileSize(FILE* stream)
{
    struct stat st { };
    if (fstat(fileno(stream), &st) == 0 && S_ISREG(st.st_mode))
        return (int64_t)st.st_size;
    // Not a regular file: measure by seeking to the end.
    long old = ftell(stream);
    if (old < 0 || fseek(stream, 0, SEEK_END) != 0)
        return -1;
    long size = ftell(stream);
    fseek(stream, old, SEEK_SET);
    return size;
}

bool ReadAt(FILE* stream, int64_t offset, void* buffer, size_t bytes)
{
    return fseek(stream, (long)offset, SEEK_SET) == 0 && (bytes == 0 || fread(buffer, bytes, 1, stream) == 1);
}

// The bytes after the first NUL zeroed.
void CleanName(char name[8])
{
    size_t length = strnlen(name, 8);
    memset(name + length, 0, 8 - length);
}

bool EntryFits(const WadDiskEntry& e, const WadDirectory& dir)
{
    const int64_t offset = e.offset, size = e.size, end = offset + size;
    if (offset < 0 || size < 0 || end > dir.fileSize)
        return false;
    if (size == 0)
        return true;
    const int64_t dirStart = dir.header.dirOffset, dirEnd = dirStart + 16 * (int64_t)dir.header.entryCount;
    return offset >= (int64_t)sizeof(WadHeader) && (end <= dirStart || offset >= dirEnd);
}

// The header's checks, once the file's size and header are known.
WadDirFault CheckHeader(WadDirectory* dir)
{
    // A file cut inside its header still shows what it claims to be.
    dir->isWad = dir->fileSize >= 4 && IsWadMagic(dir->header.magic);
    if (dir->fileSize < (int64_t)sizeof(WadHeader))
        return WAD_DIR_SHORT;
    const int64_t offset = dir->header.dirOffset, count = dir->header.entryCount;
    if (offset < (int64_t)sizeof(WadHeader) || offset > dir->fileSize)
        return WAD_DIR_BAD_OFFSET;
    if (count < 0 || count * 16 > dir->fileSize - offset)
        return WAD_DIR_BAD_COUNT;
    return WAD_DIR_OK;
}

// The entries' checks, once they are read.
WadDirFault CheckEntries(WadDirectory* dir)
{
    for (size_t i = 0; i < dir->entries.size(); i++) {
        CleanName(dir->entries[i].name);
        if (dir->badEntry < 0 && !EntryFits(dir->entries[i], *dir))
            dir->badEntry = (int32_t)i;
    }
    return dir->badEntry < 0 ? WAD_DIR_OK : WAD_DIR_BAD_ENTRY;
}

WadDirFault Check(FILE* stream, WadDirectory* dir)
{
    if (!stream)
        return WAD_DIR_UNREADABLE;
    // What the stream holds of the file from an earlier read may be stale:
    // another program may have rewritten the file since.
    fflush(stream);
    dir->fileSize = StreamFileSize(stream);
    if (dir->fileSize < 0)
        return WAD_DIR_UNREADABLE;
    const size_t headerBytes = (size_t)std::min<int64_t>(dir->fileSize, sizeof dir->header);
    if (!ReadAt(stream, 0, &dir->header, headerBytes))
        return WAD_DIR_UNREADABLE;
    if (WadDirFault fault = CheckHeader(dir))
        return fault;
    // Allocated only now: the file holds count * 16 bytes at the offset.
    dir->entries.resize((size_t)dir->header.entryCount);
    if (!ReadAt(stream, dir->header.dirOffset, dir->entries.data(), dir->entries.size() * 16)) {
        dir->entries.clear();
        return WAD_DIR_UNREADABLE;
    }
    return CheckEntries(dir);
}

}  // namespace

WadDirFault ReadWadDirectory(FILE* stream, WadDirectory* dir)
{
    *dir = WadDirectory{};
    long saved = stream ? ftell(stream) : -1;
    dir->fault = Check(stream, dir);
    if (saved >= 0)
        fseek(stream, saved, SEEK_SET);
    return dir->fault;
}

bool WadDirectory::EntryInside(size_t i) const { return i < entries.size() && EntryFits(entries[i], *this); }

WadDirFault ReadWadDirectoryFile(const char* path, WadDirectory* dir)
{
    FILE* stream = fopen(path, "rb");
    if (!stream) {
        *dir = WadDirectory{};
        dir->fault = WAD_DIR_UNREADABLE;
        return dir->fault;
    }
    ReadWadDirectory(stream, dir);
    fclose(stream);
    return dir->fault;
}

int IsWadMagic(const char magic[4]) { return memcmp(magic, "PWAD", 4) == 0 || memcmp(magic, "IWAD", 4) == 0; }

WadDirFault ReadWadDirectoryImage(const std::vector<uint8_t>& image, WadDirectory* dir)
{
    *dir = WadDirectory{};
    dir->fileSize = (int64_t)image.size();
    if (!image.empty())
        memcpy(&dir->header, image.data(), std::min(image.size(), sizeof dir->header));
    dir->fault = CheckHeader(dir);
    if (dir->fault != WAD_DIR_OK)
        return dir->fault;
    dir->entries.resize((size_t)dir->header.entryCount);
    if (!dir->entries.empty())
        memcpy(dir->entries.data(), image.data() + dir->header.dirOffset, dir->entries.size() * 16);
    dir->fault = CheckEntries(dir);
    return dir->fault;
}
