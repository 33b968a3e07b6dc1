// lumpread.cpp - the one checked reader of a lump's bytes.
#include "core/lumpread.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/messages.h"
#include "core/coresettings.h"
#include "core/fileio.h"

namespace {

const char kFileEndsBefore[] = "The file ends before these bytes";

// Why the size bytes at offset do not lie in the file behind stream as it
// is now; null when they do. Only a regular file has a size to measure:
// anything else tells by a short read.
const char* RangeFault(FILE* stream, int32_t offset, int32_t size)
{
    if (size < 0)
        return "A read of a negative number of bytes";
    if (offset < 0)
        return "A place before the start of the file";
    struct stat st;
    if (fstat(fileno(stream), &st) == 0 && S_ISREG(st.st_mode) && (int64_t)offset + size > (int64_t)st.st_size)
        return kFileEndsBefore;
    return nullptr;
}

// 1 when the range lies in the file; else 0, reported unless quiet (under
// the name of the operation). A range is judged before a block is taken
// for it, so a damaged size never asks for memory the file cannot fill.
int CheckRange(FILE* stream, int32_t offset, int32_t size, LumpReadReport how, const char* operation = "read")
{
    const char* fault = RangeFault(stream, offset, size);
    if (fault && how == LUMP_READ_REPORTED)
        ReportIoErrorAt(operation, stream, offset, size, fault);
    return !fault;
}

// Reads through the file's descriptor, not the stream's buffer: what that
// holds from an earlier read may be stale, for another program may have
// cut the file short or rewritten it since. What the stream still has to
// write goes to the file first. Null, or why the read failed.
const char* ReadFromFile(FILE* stream, int64_t offset, size_t size, void* buffer)
{
    if (fflush(stream) != 0)
        return strerror(errno);
    char* at = (char*)buffer;
    while (size > 0) {
        ssize_t got = pread(fileno(stream), at, size, (off_t)offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return strerror(errno);
        if (got == 0)
            return kFileEndsBefore;
        at += got, offset += got, size -= (size_t)got;
    }
    return nullptr;
}

// The stream of the file holding e; null after a message saying why. A
// file that cannot be opened again is told every time with everyTime set,
// else only the first of a run of failures (FetchWadSlot).
FILE* FetchEntryStream(const WadEntry* e, bool everyTime)
{
    WadSlot slot{};
    if (e->ownerSlot >= 0 && e->ownerSlot < WAD_SLOT_LIMIT &&
        !(everyTime ? FetchWadSlotFor(CoreMainWindow(), &slot, e->ownerSlot, nullptr)
                    : FetchWadSlot(&slot, e->ownerSlot)))
        return nullptr;
    if (!slot.stream)
        ErrorBox(CoreMainWindow(), "The file holding lump %.8s is not open", e->name);
    return slot.stream;
}

// ReadLumpAt under the name of the operation.
int ReadRange(FILE* stream, int32_t offset, int32_t size, void* buffer, LumpReadReport how, const char* operation)
{
    // A stream that could not be had was reported where it was fetched.
    if (!stream)
        return 0;
    if (size == 0)
        return 1;
    if (!CheckRange(stream, offset, size, how, operation))
        return 0;
    const char* fault = ReadFromFile(stream, offset, (size_t)size, buffer);
    if (!fault) {
        // The stream stands after the lump, as a read leaves it.
        fseek(stream, (long)offset + size, SEEK_SET);
        return 1;
    }
    if (how == LUMP_READ_REPORTED)
        ReportIoErrorAt(operation, stream, offset, size, fault);
    return 0;
}

}  // namespace

int ReadLumpAt(FILE* stream, int32_t offset, int32_t size, void* buffer, LumpReadReport how)
{
    return ReadRange(stream, offset, size, buffer, how, "read");
}

int CopyLumpBytes(FILE* target, FILE* source, int32_t offset, int32_t size)
{
    if (size == 0)
        return 1;
    if (!source || !CheckRange(source, offset, size, LUMP_READ_REPORTED, "readC"))
        return 0;
    std::vector<uint8_t> chunk((size_t)std::min(size, 128000));
    for (int32_t done = 0; done < size; done += (int32_t)chunk.size()) {
        int32_t n = std::min((int32_t)chunk.size(), size - done);
        if (!ReadRange(source, offset + done, n, chunk.data(), LUMP_READ_REPORTED, "readC"))
            return 0;
        if (fwrite(chunk.data(), (size_t)n, 1, target) != 1) {
            ReportIoError("writeC", target, 0, n);
            return 0;
        }
    }
    return 1;
}

int LumpInFile(FILE* stream, int32_t offset, int32_t size) { return stream && !RangeFault(stream, offset, size); }

int ReadLumpInto(FILE* stream, int32_t offset, int32_t size, std::vector<uint8_t>* out, LumpReadReport how)
{
    out->clear();
    if (!stream || (size != 0 && !CheckRange(stream, offset, size, how)))
        return 0;
    out->assign((size_t)size, 0);
    if (ReadLumpAt(stream, offset, size, out->data(), how))
        return 1;
    out->clear();
    return 0;
}

FILE* EntryFileStream(const WadEntry* e) { return FetchEntryStream(e, false); }

int ReadEntryBytes(const WadEntry* e, std::vector<uint8_t>* out, int32_t limit)
{
    out->clear();
    if (e->size == 0)
        return 1;
    // The whole entry lies in the file as it is now, also when only its head
    // is read: bytes cut off or a damaged size are never taken for the lump.
    FILE* stream = FetchEntryStream(e, true);
    return stream && CheckRange(stream, e->offset, e->size, LUMP_READ_REPORTED) &&
           ReadLumpInto(stream, e->offset, std::min(e->size, limit), out);
}
