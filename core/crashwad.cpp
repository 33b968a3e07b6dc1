// crashwad.cpp - the level written on the way out of a fatal error.
#include "core/crashwad.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/iwad.h"
#include "core/levelformat.h"
#include "core/levelsave.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "common/controlproject.h"

namespace {

// The records on their way to the disk: a static buffer, for there may be
// no heap block to take.
uint8_t gChunk[64 * 1024];

// A WAD written front to back on a file descriptor: the lumps from offset
// 12 with their entries in a fixed directory, then the directory and the
// header.
struct CrashWad {
    int fd = -1;
    int32_t pos = 12;  // where the next lump goes
    WadDiskEntry dir[12] = {};
    int entries = 0;
    int ok = 1;
};

void PutBytes(CrashWad& w, const void* data, size_t size)
{
    const char* p = (const char*)data;
    while (w.ok && size > 0) {
        ssize_t put = write(w.fd, p, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            w.ok = 0;
            return;
        }
        p += put;
        size -= (size_t)put;
    }
}

// The entry of the lump written from start up to the current position.
void AddEntry(CrashWad& w, const char* name, int32_t start)
{
    WadDiskEntry& e = w.dir[w.entries++];
    e.offset = start;
    e.size = w.pos - start;
    memcpy(e.name, name, strnlen(name, 8));
}

void PutLump(CrashWad& w, const char* name, const void* data, int32_t size)
{
    int32_t start = w.pos;
    PutBytes(w, data, (size_t)std::max(size, 0));
    w.pos += std::max(size, 0);
    AddEntry(w, name, start);
}

// A lump of count records of recordSize bytes on the disk, made a buffer
// at a time by convert(first, n, out).
template <typename Convert>
void PutRecords(CrashWad& w, const char* name, int32_t count, int32_t recordSize, Convert convert)
{
    int32_t start = w.pos;
    int32_t perChunk = (int32_t)sizeof gChunk / recordSize;
    for (int32_t first = 0; w.ok && first < count; first += perChunk) {
        int32_t n = std::min(perChunk, count - first);
        convert(first, n, gChunk);
        PutBytes(w, gChunk, (size_t)n * recordSize);
        w.pos += n * recordSize;
    }
    AddEntry(w, name, start);
}

// The open stream of the file holding the level's BEHAVIOR lump with that
// lump whole in it, or null.
FILE* BehaviorFile(const WadEntry** found)
{
    for (int32_t i = 1; gCurrentFile.entries && i < std::min(gCurrentFile.entryCount, 12); i++) {
        const WadEntry* e = &gCurrentFile.entries[i];
        if (!LumpNamesEqual(e->name, "BEHAVIOR") || e->ownerSlot < 0 || e->ownerSlot >= WAD_SLOT_LIMIT)
            continue;
        FILE* stream = gWadSlots[e->ownerSlot].stream;
        char magic[3];
        if (!stream || e->size <= 0 || !LumpInFile(stream, e->offset, e->size) ||
            !ReadLumpAt(stream, e->offset, 3, magic, LUMP_READ_QUIET) || memcmp(magic, "ACS", 3) != 0)
            return nullptr;
        *found = e;
        return stream;
    }
    return nullptr;
}

// Hexen's BEHAVIOR as the level's file holds it, else the empty one.
void PutBehavior(CrashWad& w)
{
    const WadEntry* e = nullptr;
    FILE* stream = BehaviorFile(&e);
    if (!stream) {
        PutLump(w, "BEHAVIOR", EMPTY_BEHAVIOR, sizeof EMPTY_BEHAVIOR);
        return;
    }
    int32_t start = w.pos;
    for (int32_t done = 0; w.ok && done < e->size; done += (int32_t)sizeof gChunk) {
        int32_t n = std::min((int32_t)sizeof gChunk, e->size - done);
        w.ok = ReadLumpAt(stream, e->offset + done, n, gChunk, LUMP_READ_QUIET);
        PutBytes(w, gChunk, (size_t)n);
        w.pos += n;
    }
    AddEntry(w, "BEHAVIOR", start);
}

void PutLevel(CrashWad& w, const ObjectSet* level)
{
    uint16_t format = gMapFormat == GAME_HEXEN ? MAP_FORMAT_HEXEN : MAP_FORMAT_DOOM;
    int extended = NeedsExtendedFormat(level->lineDefCount, level->sideDefCount);
    char name[9];
    snprintf(name, sizeof name, "%.8s", gProject.levelName);
    PutLump(w, name, nullptr, 0);
    PutRecords(w, "THINGS", level->thingCount, ThingDiskSize(format),
               [&](int32_t first, int32_t n, uint8_t* out) { ThingsToDisk(level->things + first, n, format, out); });
    PutRecords(w, "LINEDEFS", level->lineDefCount, LineDefDiskSize(format, extended),
               [&](int32_t first, int32_t n, uint8_t* out) {
                   LineDefsToDisk(level->lineDefs + first, n, format, extended, out);
               });
    PutRecords(w, "SIDEDEFS", level->sideDefCount, (int32_t)sizeof(SideDefDisk),
               [&](int32_t first, int32_t n, uint8_t* out) {
                   SideDefsToDiskRecords(level->sideDefs + first, n, (SideDefDisk*)out);
               });
    PutLump(w, "VERTEXES", level->vertexes, level->vertexCount * (int32_t)sizeof(Vertex));
    for (const char* empty : {"SEGS", "SSECTORS", "NODES"})
        PutLump(w, empty, nullptr, 0);
    PutLump(w, "SECTORS", level->sectors, level->sectorCount * (int32_t)sizeof(Sector));
    PutLump(w, "REJECT", nullptr, 0);
    PutLump(w, "BLOCKMAP", nullptr, 0);
    if (gMapFormat == GAME_HEXEN)
        PutBehavior(w);
}

// The whole file on fd: header, lumps, directory, synced.
int WriteWad(int fd, const ObjectSet* level)
{
    CrashWad w;
    w.fd = fd;
    const char provisional[12] = {'P', 'W', 'A', 'D'};
    PutBytes(w, provisional, sizeof provisional);
    PutLevel(w, level);
    int32_t header[2] = {w.entries, w.pos};
    PutBytes(w, w.dir, sizeof(WadDiskEntry) * (size_t)w.entries);
    return w.ok && pwrite(fd, header, sizeof header, 4) == (ssize_t)sizeof header && fsync(fd) == 0;
}

// path with the extension of its file name replaced by ".BAK", and the
// hidden temporary name beside it; 0 when a name does not fit.
int NamesBeside(const char* path, char (&backup)[PATH_MAX], char (&temp)[PATH_MAX])
{
    const char* slash = strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const char* dot = strrchr(name, '.');
    int stem = (int)(dot && dot != name ? dot - path : (long)strlen(path));
    int folder = (int)(name - path);
    return snprintf(backup, sizeof backup, "%.*s.BAK", stem, path) < (int)sizeof backup &&
           snprintf(temp, sizeof temp, "%.*s.%s.XXXXXX", folder, path, name) < (int)sizeof temp;
}

void SyncFolderOf(const char* path)
{
    char folder[PATH_MAX];
    const char* slash = strrchr(path, '/');
    snprintf(folder, sizeof folder, "%.*s", slash ? (int)(slash - path) + 1 : 1, slash ? path : ".");
    int fd = open(folder, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

int WriteCrashWad(const char* path, const ObjectSet* level)
{
    char backup[PATH_MAX], temp[PATH_MAX];
    if (!NamesBeside(path, backup, temp))
        return 0;
    int fd = mkstemp(temp);
    if (fd < 0)
        return 0;
    // Locked while written, so that the removal of a killed run's leftovers
    // passes it by.
    flock(fd, LOCK_EX);
    int ok = WriteWad(fd, level);
    // An earlier file goes to the ".BAK" only once the new one is whole;
    // both renames stay within the folder.
    ok = ok && (access(path, F_OK) != 0 || rename(path, backup) == 0) && rename(temp, path) == 0;
    if (!ok)
        unlink(temp);
    close(fd);
    if (ok)
        SyncFolderOf(path);
    return ok;
}
