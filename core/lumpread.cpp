// lumpread.cpp - the one checked reader of a lump's bytes.
#include "core/lumpread.h"

#include <stdio_ext.h>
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

// The size each file read in the running batch had when it was last
// measured there (-1: it has none); none outside a batch. A table of one
// place for each open WAD, for the crash save reads through here too and
// takes no heap block; a file past them is measured at each read.
struct FileMeasure {
    FILE* stream;
    int64_t size;
};
int gBatchDepth = 0;
FileMeasure gMeasures[WAD_SLOT_LIMIT];
int gMeasureCount = 0;

// The size of the file behind stream as it is now; -1 when it has none to
// measure: only a regular file has one, anything else tells by a short
// read.
int64_t MeasureFile(FILE* stream)
{
    struct stat st;
    return fstat(fileno(stream), &st) == 0 && S_ISREG(st.st_mode) ? (int64_t)st.st_size : -1;
}

// The size of the file behind stream to judge a range ending at end by. A
// range that is read whole may take the batch's measure, for its read
// tells a file cut short since; any other is judged by the file as it is
// now, as is every range outside a batch.
int64_t SizeToJudgeBy(FILE* stream, int64_t end, bool readWhole)
{
    FileMeasure* known = nullptr;
    for (int i = 0; i < gMeasureCount; i++)
        if (gMeasures[i].stream == stream)
            known = &gMeasures[i];
    if (known && readWhole && (known->size < 0 || end <= known->size))
        return known->size;
    const int64_t size = MeasureFile(stream);
    if (known)
        known->size = size;
    else if (gBatchDepth > 0 && gMeasureCount < WAD_SLOT_LIMIT)
        gMeasures[gMeasureCount++] = {stream, size};
    return size;
}

// Why the size bytes at offset do not lie in the file behind stream; null
// when they do. readWhole: the read that follows reads every one of them.
const char* RangeFault(FILE* stream, int32_t offset, int32_t size, bool readWhole)
{
    if (size < 0)
        return "A read of a negative number of bytes";
    if (offset < 0)
        return "A place before the start of the file";
    const int64_t end = (int64_t)offset + size;
    const int64_t fileSize = SizeToJudgeBy(stream, end, readWhole);
    if (fileSize >= 0 && end > fileSize)
        return kFileEndsBefore;
    return nullptr;
}

// 1 when the range lies in the file; else 0, reported unless quiet (under
// the name of the operation). A range is judged before a block is taken
// for it, so a damaged size never asks for memory the file cannot fill.
int CheckRange(FILE* stream, int32_t offset, int32_t size, LumpReadReport how, const char* operation = "read",
               bool readWhole = true)
{
    const char* fault = RangeFault(stream, offset, size, readWhole);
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
    if (__fpending(stream) > 0 && fflush(stream) != 0)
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

// Reads a range already judged to lie in the file; 1, or 0 after a failed
// read (reported unless quiet, under the name of the operation).
int ReadJudged(FILE* stream, int32_t offset, int32_t size, void* buffer, LumpReadReport how, const char* operation)
{
    const char* fault = ReadFromFile(stream, offset, (size_t)size, buffer);
    if (fault && how == LUMP_READ_REPORTED)
        ReportIoErrorAt(operation, stream, offset, size, fault);
    return !fault;
}

// ReadJudged into out, which is empty after 0.
int ReadJudgedInto(FILE* stream, int32_t offset, int32_t size, std::vector<uint8_t>* out, LumpReadReport how)
{
    out->assign((size_t)size, 0);
    if (ReadJudged(stream, offset, size, out->data(), how, "read"))
        return 1;
    out->clear();
    return 0;
}

// ReadLumpAt under the name of the operation.
int ReadRange(FILE* stream, int32_t offset, int32_t size, void* buffer, LumpReadReport how, const char* operation)
{
    // A stream that could not be had was reported where it was fetched.
    if (!stream)
        return 0;
    if (size == 0)
        return 1;
    return CheckRange(stream, offset, size, how, operation) && ReadJudged(stream, offset, size, buffer, how, operation);
}

}  // namespace

LumpReadBatch::LumpReadBatch() { gBatchDepth++; }

LumpReadBatch::~LumpReadBatch()
{
    if (--gBatchDepth == 0)
        gMeasureCount = 0;
}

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
        if (!ReadJudged(source, offset + done, n, chunk.data(), LUMP_READ_REPORTED, "readC"))
            return 0;
        if (fwrite(chunk.data(), (size_t)n, 1, target) != 1) {
            ReportIoError("writeC", target, 0, n);
            return 0;
        }
    }
    return 1;
}

int LumpInFile(FILE* stream, int32_t offset, int32_t size)
{
    return stream && !RangeFault(stream, offset, size, false);
}

int ReadLumpInto(FILE* stream, int32_t offset, int32_t size, std::vector<uint8_t>* out, LumpReadReport how)
{
    out->clear();
    if (!stream || (size != 0 && !CheckRange(stream, offset, size, how)))
        return 0;
    return ReadJudgedInto(stream, offset, size, out, how);
}

FILE* EntryFileStream(const WadEntry* e) { return FetchEntryStream(e, false); }

int ReadEntryBytes(const WadEntry* e, std::vector<uint8_t>* out, int32_t limit)
{
    out->clear();
    if (e->size == 0)
        return 1;
    FILE* stream = FetchEntryStream(e, true);
    // The whole entry lies in the file as it is now, also when only its head
    // is read: bytes cut off or a damaged size are never taken for the lump.
    // A negative limit is refused as a negative size is.
    const int32_t head = std::min(e->size, limit);
    return stream &&
           CheckRange(stream, e->offset, head < 0 ? head : e->size, LUMP_READ_REPORTED, "read", head == e->size) &&
           ReadJudgedInto(stream, e->offset, head, out, LUMP_READ_REPORTED);
}
