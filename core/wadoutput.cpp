// wadoutput.cpp - WAD files written lump by lump through a temporary file.
#include "core/wadoutput.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/messages.h"
#include "common/progress.h"
#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/savefile.h"
#include "core/wadread.h"

// Sets each field anew, so a WadOutput can be used again. The header written here is provisional:
// FinishWadOutput overwrites its count and offset once they are known.
int BeginWadOutput(WadOutput* out, const char* path, const char* magic)
{
    out->file.path = path;
    out->file.content = TEMP_WAD;  // the header goes first
    out->directory.clear();
    // The next lump's offset, just past the header. It is counted, not asked of the stream, so
    // everything written as lump data must be added to it.
    out->position = 12;
    out->failed = 0;
    out->emptyAtPosition = 0;
    if (!BeginSafeFile(&out->file, path))
        return 0;
    WadHeader header;
    memcpy(header.magic, magic, 4);
    header.entryCount = 0;
    header.dirOffset = 12;
    if (!WadWrite(out->file.stream, &header, sizeof header)) {
        AbandonWadOutput(out);
        return 0;
    }
    return 1;
}

static void AddOutputEntry(WadOutput* out, const char* name, int32_t size)
{
    WadDiskEntry d{};
    // With position 512 an empty lump gets offset 512 when emptyAtPosition is set, else 0. A lump
    // with bytes gets 512 either way.
    d.offset = size || out->emptyAtPosition ? out->position : 0;
    d.size = size;
    SetLumpNameField(d.name, name);
    out->directory.push_back(d);
}

void AddEmptyOutputEntry(WadOutput* out, const char* name) { AddOutputEntry(out, name, 0); }

// The entry of the size bytes just written; the position moves past them.
static void AddLumpEntry(WadOutput* out, const char* name, int32_t size)
{
    // A size below zero is entered as an empty lump and does not move the position.
    AddOutputEntry(out, name, size > 0 ? size : 0);
    if (size > 0)
        out->position += size;
}

int BeginPwadRewrite(WadOutput* out, const char* path, const char* magic, int exists)
{
    // The backup comes first, so a failed copy ends the rewrite before a temporary file exists.
    if (exists && !KeepBackupCopy(path))
        return 0;
    if (!BeginWadOutput(out, path, magic))
        return 0;
    // Must follow BeginWadOutput, which clears the flag.
    out->emptyAtPosition = 1;
    return 1;
}

// 1 when size more bytes keep the file below 2 GB; else a message and the
// output fails.
static int RoomFor(WadOutput* out, int32_t size)
{
    // Subtracting avoids the overflow that position + size could cause: at position 2147483000 a
    // lump of 647 bytes passes and one of 648 does not.
    if (size <= INT32_MAX - out->position)
        return 1;
    ErrorBox(CoreMainWindow(), "File %s\n\nwould grow past 2 GB", out->file.path.c_str());
    out->failed = 1;
    return 0;
}

int CopyLumpToOutput(WadOutput* out, FILE* source, int32_t offset, int32_t size, const char* name)
{
    // A failure sticks: later lumps are turned away at once, and FinishWadOutput then discards the
    // file.
    if (out->failed)
        return 0;
    if (size > 0) {
        if (!RoomFor(out, size))
            return 0;
        // A null source matters only when there are bytes to copy. The entry is added after the
        // copy succeeds, so the directory lists no lump whose bytes failed.
        if (!source || !CopyLumpBytes(out->file.stream, source, offset, size)) {
            out->failed = 1;
            return 0;
        }
    }
    AddLumpEntry(out, name, size);
    return 1;
}

int WriteLumpToOutput(WadOutput* out, const uint8_t* bytes, int32_t size, const char* name)
{
    if (out->failed)
        return 0;
    // An empty lump skips the write, so bytes may be null then, as an empty vector's data() can
    // be.
    if (size > 0) {
        if (!RoomFor(out, size))
            return 0;
        if (fwrite(bytes, 1, (size_t)size, out->file.stream) != (size_t)size) {
            // Taken before the calls below can change errno.
            const char* reason = strerror(errno);
            ErrorBox(CoreMainWindow(), "Could not write %s\n\n%s\n\n%s", out->file.path.c_str(), reason,
                     UnwrittenFileNote(&out->file));
            out->failed = 1;
            return 0;
        }
    }
    AddLumpEntry(out, name, size);
    return 1;
}

void AbandonWadOutput(WadOutput* out)
{
    AbandonSafeFile(&out->file);
    out->directory.clear();
}

int FinishWadOutput(WadOutput* out)
{
    if (out->failed) {
        AbandonWadOutput(out);
        return 0;
    }
    FILE* f = out->file.stream;
    int32_t count = (int32_t)out->directory.size();
    // The stream stands just after the last lump, so the directory lands at out->position. With no
    // entries there is nothing to write.
    int ok = count == 0 || WadWrite(f, out->directory.data(), count * (int32_t)sizeof(WadDiskEntry));
    // These two numbers replace bytes 4 to 11 of the header and leave the magic alone. One lump of
    // 100 bytes gives 1 and 112, and a file of 128 bytes.
    int32_t counts[2] = {count, out->position};
    ok = ok && WadSeek(f, 4) && WadWrite(f, counts, sizeof counts);
    if (!ok) {
        AbandonWadOutput(out);
        return 0;
    }
    return CommitSafeFile(&out->file);
}

int WriteOneLumpPwad(const char* path, const char* name, const std::vector<uint8_t>& bytes)
{
    WadOutput out;
    if (!BeginWadOutput(&out, path, "PWAD"))
        return 0;
    out.emptyAtPosition = 1;  // an empty lump's entry still points at 12
    // The result can be ignored: a failure is kept in out.failed, and FinishWadOutput then returns
    // 0.
    WriteLumpToOutput(&out, bytes.data(), (int32_t)bytes.size(), name);
    return FinishWadOutput(&out);
}

// Rows are appended to what the vector already holds, and a refusal partway leaves those added so
// far, so the caller must not use them after a 0.
int PwadRewriteRows(HWND owner, const char* path, const std::vector<uint8_t>& old,
                    const std::function<int(PwadLump*)>& choose, std::vector<PwadLump>* rows)
{
    WadDirectory dir;
    ReadWadDirectoryImage(old, &dir);
    if (!dir.DirectoryInside()) {
        ErrorBox(owner, "%s\nhas a damaged directory; nothing was written", path);
        return 0;
    }
    for (size_t i = 0; i < dir.entries.size(); ++i) {
        const WadDiskEntry& d = dir.entries[i];
        PwadLump e{};
        e.oldOffset = d.offset;
        e.size = d.size;
        memcpy(e.name, d.name, 8);
        // choose runs before the bounds test, so an entry with a bad range can still be left out
        // or given new data. A row with only make set is still tested.
        if (!choose(&e))
            continue;
        if (!e.data && !dir.EntryInside(i)) {
            ErrorBox(owner, "%s\nhas a damaged directory; nothing was written", path);
            return 0;
        }
        rows->push_back(e);
    }
    return 1;
}

int RewritePwad(HWND owner, const char* path, const char* magic, int exists, const std::vector<uint8_t>& old,
                const std::vector<PwadLump>& lumps)
{
    WadOutput out;
    if (!BeginPwadRewrite(&out, path, magic, exists))
        return 0;
    char progress[40];
    snprintf(progress, sizeof progress, "Copying %d Entries", (int)lumps.size());
    ShowProgress(owner, progress, PROGRESS_OPEN, (int32_t)lumps.size());
    // One buffer serves every made lump; its content is written out before the next maker refills
    // it.
    std::vector<uint8_t> made;
    struct Late {
        const std::vector<uint8_t>* data;
        int32_t position, size;
    };
    std::vector<Late> late;
    for (size_t i = 0; i < lumps.size() && !out.failed; ++i) {
        StepProgress(owner, (int32_t)i, (int32_t)lumps.size());
        const PwadLump& l = lumps[i];
        // make takes precedence over data, and data over the old bytes. A maker that returns 0
        // fails the output without a message here.
        if (l.make && !l.make(&made))
            out.failed = 1;
        else if (l.make)
            WriteLumpToOutput(&out, made.data(), (int32_t)made.size(), l.name);
        else if (l.data) {
            // The place and size are noted before the first write, which holds the room for the
            // final bytes.
            if (l.late)
                late.push_back({l.data, out.position, (int32_t)l.data->size()});
            WriteLumpToOutput(&out, l.data->data(), (int32_t)l.data->size(), l.name);
        } else
            WriteLumpToOutput(&out, old.data() + l.oldOffset, l.size, l.name);
    }
    // Runs after every maker, when the late data has its final content, and writes it over the
    // first version.
    for (size_t i = 0; i < late.size() && !out.failed; ++i) {
        const Late& l = late[i];
        // Only the bytes may change: the lumps after it are where they are.
        if ((int32_t)l.data->size() != l.size)
            ErrorBox(owner, "A lump of %s changed its size while written; the file was not changed", path);
        // The tests stop at the first failure, so a lump whose size changed is never written over
        // its neighbours.
        out.failed = (int32_t)l.data->size() != l.size || !WadSeek(out.file.stream, l.position) ||
                     (l.size > 0 && !WadWrite(out.file.stream, l.data->data(), l.size));
    }
    // The rewrites left the stream inside the lump data. FinishWadOutput writes the directory
    // where the stream stands, so without this seek it would overwrite lumps.
    if (!late.empty() && !out.failed)
        out.failed = !WadSeek(out.file.stream, out.position);
    // Reached after a failure too, so the progress always runs to its end before the file is
    // committed or dropped.
    StepProgress(owner, 100, 100);
    return FinishWadOutput(&out);
}
