// lumprename.cpp - the lump directory editor's work file and lists.
#include "lumps/lumprename.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "common/controlproject.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/progress.h"
#include "platform/lebytes.h"
#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/savefile.h"
#include "core/lumps.h"
#include "core/wadread.h"
#include "pictures/lumpkinds.h"
#include "platform/window.h"

// Keeps the model of the lump directory editor and does its file work: reading a WAD directory
// into gRename, moving records between the old and the new list, and writing a new WAD in the new
// list's order. The lists hold copies of records, while gRename.dir holds the full directory; an
// entry number ties a list record to its place there. LoadRenameWorkFile comes first and fills the
// lists through FillRenameModel, the list edits follow, and SaveRenamedWad writes the result and
// loads it again. Code that adds or removes entries in gRename.dir must call IndexRenameDirectory
// before the next lookup.
RenameModel gRename;
RenameOptions gRenameOptions;

namespace {

// Directory-copy index by entry number, rebuilt after the copy changes.
std::unordered_map<int32_t, int32_t> gDirIndex;

}  // namespace

// Rebuilds the whole map, since an insertion or removal in gRename.dir shifts the index of the
// entries behind it. With the numbers 0, 1, -2, 2 in the copy, number -2 gets index 2 and number 2
// gets index 3.
void IndexRenameDirectory()
{
    gDirIndex.clear();
    for (int32_t i = 0; i < (int32_t)gRename.dir.size(); i++)
        gDirIndex[gRename.dir[i].entryNumber] = i;
}

namespace {

// Turns an entry as stored on disk into the editor's record. The name goes through Name8 because a
// name of eight characters leaves no room for a closing zero in the disk field.
WadEntry MakeRecord(const WadDiskEntry& d, int32_t number)
{
    WadEntry e{};
    e.offset = d.offset;
    e.size = d.size;
    SetLumpNameField(e.name, Name8(d.name).c_str());
    e.ownerSlot = -1;
    e.entryNumber = number;
    return e;
}

// Which kind filter an entry passes through.
int FilterOf(const WadEntry& e, int level)
{
    // A level gets filter 6 without a look at its bytes, because its marker stands for the whole
    // group.
    if (level)
        return 6;
    char extension[5];
    int32_t kind = 0;
    DetectLumpKind(gRename.stream, e.offset, e.size, extension, &kind, nullptr, nullptr, nullptr);
    switch (kind) {
    case LUMP_KIND_FLAT:
    case LUMP_KIND_SCREEN:
    case LUMP_KIND_SHORT_SCREEN:
    case LUMP_KIND_IMGZ: return 3;
    case LUMP_KIND_PIC:
    case LUMP_KIND_PNG: return 0;
    case LUMP_KIND_DOOMSOUND:
    case LUMP_KIND_WAVE: return 1;
    case LUMP_KIND_MUS:
    case LUMP_KIND_MIDI: return 2;
    // Kinds without a filter of their own end here and are split by size: an empty lump, such as a
    // marker, is 5 and the rest are 4.
    default: return e.size == 0 ? 5 : 4;
    }
}

// A progress window over total steps when shown is set (long lists only:
// a short one would only flicker).
struct RenameProgress {
    HWND owner;
    int32_t total;
    bool shown;
    RenameProgress(HWND owner_, const char* format, int32_t total_, bool show)
        : owner(owner_)
        , total(total_)
        , shown(show)
    {
        if (shown)
            ShowProgress(owner, FormatText(format, (int)total).c_str(), PROGRESS_OPEN, total);
    }
    void Step(int32_t i)
    {
        if (shown)
            StepProgress(owner, i, total);
    }
    // The window closes with the scope, so a return from the middle of a loop, as in
    // WriteRebuiltWad, does not leave it open.
    ~RenameProgress()
    {
        if (shown) {
            StepProgress(owner, 100, 100);
            ShowProgress(owner, "", PROGRESS_CLOSE, 0);
        }
    }
};

// Searches the new list as it stands, so a name inserted a moment ago in the same CopyToNewList
// call counts too.
int InNewList(const char* name)
{
    for (const WadEntry& e : gRename.newList)
        if (LumpNamesEqual(e.name, name))
            return 1;
    return 0;
}

// "Allow Dups" off and the name already in the new list: refused.
int IsDuplicateRenameName(HWND owner, const char* name)
{
    if (gRenameOptions.allowDups || !InNewList(name))
        return 0;
    MessageWindow(owner, MSGW_INFO_CENTERED, "Duplicate Name", "This name is a duplicate and is ignored", "", name,
                  (const char*)nullptr);
    return 1;
}

// Copies size bytes from source at offset to target; 1 when whole. The
// caller says why it failed (RebuildFailed), so the reads are quiet.
int CopyBytes(FILE* source, int32_t offset, int32_t size, FILE* target)
{
    // Works in pieces of at most 65536 bytes, so a large lump need not fit in memory: 150000 bytes
    // go in steps of 65536, 65536 and 18928. A size of 0 copies nothing and counts as success.
    std::vector<uint8_t> buffer(65536);
    for (int32_t done = 0; done < size;) {
        const int32_t n = std::min<int32_t>(size - done, (int32_t)buffer.size());
        if (!ReadLumpAt(source, offset + done, n, buffer.data(), LUMP_READ_QUIET) ||
            fwrite(buffer.data(), 1, (size_t)n, target) != (size_t)n)
            return 0;
        done += n;
    }
    return 1;
}

}  // namespace

// ---- the model ----

void CloseRenameWorkFile()
{
    // Can run twice: the stream is null after the first call, so it is not closed again.
    // gRename.path is kept, so mode 1 of FillRenameModel can still open the file by it.
    if (gRename.stream)
        fclose(gRename.stream);
    gRename.stream = nullptr;
    gRename.dir.clear();
    gRename.oldList.clear();
    gRename.newList.clear();
    gRename.startTotal = 0;
    gRename.changedBytes.clear();
    gDirIndex.clear();
}

// The file is opened and its directory checked with local variables, and the model takes them over
// once the check has passed. The previous work file is closed before that, so a failed load leaves
// an empty model that still has the former path.
int LoadRenameWorkFile(HWND owner, const char* path)
{
    CloseRenameWorkFile();
    FILE* stream = fopen(path, "rb");
    if (!stream) {
        ErrorBox(owner, "Could not open %s", path);
        return 0;
    }
    WadDirectory read;
    if (ReadWadDirectory(stream, &read) != WAD_DIR_OK) {
        fclose(stream);
        ErrorBox(owner, "%s\n\nis damaged: its directory or a lump lies outside the file.\nNothing was changed.", path);
        return 0;
    }
    const std::vector<WadDiskEntry>& entries = read.entries;
    gRename.path = path;
    gRename.stream = stream;
    // Inserted lumps are numbered -2, -3 and so on, which cannot collide with the file's entries,
    // numbered from 0.
    gRename.nextInserted = -2;
    for (size_t i = 0; i < entries.size(); i++)
        gRename.dir.push_back(MakeRecord(entries[i], (int32_t)i));
    if (gRename.dir.empty()) {
        // Offset 12 is the first byte after a WAD header, and size 0 means that no data is
        // expected there.
        WadDiskEntry dummy{12, 0, {'D', 'U', 'M', 'M', 'Y', 0, 0, 0}};
        gRename.dir.push_back(MakeRecord(dummy, gRename.nextInserted--));
    }
    IndexRenameDirectory();
    // Mode 2 lists the copy just read; mode 1 would call this function again without end.
    FillRenameModel(owner, 2);
    return 1;
}

// Walks the directory copy once and steps over a level's components, so that the marker alone is
// listed. New names already in the copy survive mode 2; the arrangement of the new list does not.
void FillRenameModel(HWND owner, int mode)
{
    if (mode == 1 && !gRename.path.empty()) {
        // A copy, so that the argument does not point into gRename.path, which the load assigns
        // to.
        std::string path = gRename.path;
        LoadRenameWorkFile(owner, path.c_str());
        return;
    }
    gRename.oldList.clear();
    gRename.newList.clear();
    gRename.sortState = 0;
    gRename.startTotal = 0;
    // With all filters on, a lump's kind does not matter. The test in the loop then skips
    // FilterOf, which would have to examine the lump to find it.
    bool allKinds = std::all_of(std::begin(gRenameOptions.filters), std::end(gRenameOptions.filters),
                                [](uint16_t f) { return f != 0; });
    int badNames = 0;
    int32_t total = (int32_t)gRename.dir.size();
    RenameProgress progress(owner, "Processing %d Entries", total, total > 500);
    for (int32_t i = 0; i < total; i++) {
        progress.Step(i);
        WadEntry& e = gRename.dir[i];
        // The cast keeps characters from 128 up from being negative and so passing for control
        // characters. An empty name is caught as well, since its first byte is 0. The replacement
        // goes into the directory copy, which is where a save takes its names from.
        if ((uint8_t)e.name[0] < 32) {
            char bad[16];
            snprintf(bad, sizeof bad, "bad%d", badNames++);
            SetLumpNameField(e.name, bad);
        }
        int count = 1;
        int level = LevelLumpCount(&e, i, total, &count) != 0;
        if (!level && IsLevelLumpName(e.name) > 0)
            MessageWindow(owner, MSGW_INFO_CENTERED, "Lump Name Reserverd", Name8(e.name).c_str(), "** Warning **", "",
                          "This is not a valid lump name by itself", (const char*)nullptr);
        // Counted before the filter is applied, so the total includes lumps that are not listed. A
        // level adds one, like its single record in the lists.
        gRename.startTotal++;
        bool listed = e.entryNumber >= 0 && (allKinds || gRenameOptions.filters[FilterOf(e, level)]);
        if (listed)
            gRename.oldList.push_back(e);
        // The loop adds one more: a level of 11 entries at index 5 is followed by index 16.
        if (level)
            i += count - 1;
    }
    if (badNames)
        MessageWindow(owner, MSGW_INFO_CENTERED, "Lump Names", "This file has invalid Lump names", "",
                      "The names were made into names BADxx", "", "If you save, these new names are used",
                      (const char*)nullptr);
}

// Goes by entry number, not by name, since names can repeat. The group is counted afresh in the
// directory copy at each call, so no stored size can go out of date.
int32_t FindRenameEntry(const WadEntry& record, int* group)
{
    *group = 1;
    int32_t total = (int32_t)gRename.dir.size();
    auto found = gDirIndex.find(record.entryNumber);
    // The range check catches an index left over from a longer copy. It cannot notice a stale
    // index that is still in range, hence the need to rebuild the map after a change.
    if (found == gDirIndex.end() || found->second >= total)
        return -1;
    int32_t i = found->second;
    int count = 1;
    if (LevelLumpCount(&gRename.dir[i], i, total, &count) != 0)
        *group = count;
    return i;
}

// With insertAfter set, three records put at 2 land at 2, 3 and 4, and the result is 4. Without it
// each goes in at 2, which reverses their order, and the result is 2.
int32_t CopyToNewList(HWND owner, const std::vector<int32_t>& rows, int32_t at)
{
    int32_t last = -1;
    // Brings a position outside the list to its nearest end, as insert needs a valid place.
    at = std::clamp(at, 0, (int32_t)gRename.newList.size());
    std::vector<WadEntry> picked;
    for (int32_t row : rows)
        if (row >= 0 && row < (int32_t)gRename.oldList.size())
            picked.push_back(gRename.oldList[row]);
    {
        // The block around this loop closes the first progress window before the second one opens.
        RenameProgress progress(owner, "Copying %d Entries", (int32_t)picked.size(), picked.size() > 500);
        int32_t done = 0;
        for (const WadEntry& e : picked) {
            progress.Step(done++);
            if (IsDuplicateRenameName(owner, Name8(e.name).c_str()))
                continue;
            at = std::min(at, (int32_t)gRename.newList.size());
            gRename.newList.insert(gRename.newList.begin() + at, e);
            last = at;
            if (gRenameOptions.insertAfter)
                at++;
        }
    }
    RenameProgress progress(owner, "Removing %d Entries", (int32_t)rows.size(), rows.size() > 500);
    int32_t done = 0;
    // Runs from the back because the rows ascend: erasing row 7 first leaves row 3 where it was.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        progress.Step(done++);
        if (*it >= 0 && *it < (int32_t)gRename.oldList.size())
            gRename.oldList.erase(gRename.oldList.begin() + *it);
    }
    return last;
}

// Finds the place by entry number: with 1, 4 and 7 in the old list, 5 goes in before 7, and 9 at
// the end. This relies on the old list being in ascending order, as FillRenameModel builds it from
// the file.
void RestoreToOldList(const std::vector<int32_t>& rows)
{
    for (int32_t row : rows) {
        if (row < 0 || row >= (int32_t)gRename.newList.size())
            continue;
        const WadEntry& e = gRename.newList[row];
        auto at = std::find_if(gRename.oldList.begin(), gRename.oldList.end(),
                               [&](const WadEntry& o) { return o.entryNumber > e.entryNumber; });
        gRename.oldList.insert(at, e);
    }
    // A second pass, so that the rows still fit the new list while the first one reads it. The
    // rows must ascend here too.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it >= 0 && *it < (int32_t)gRename.newList.size())
            gRename.newList.erase(gRename.newList.begin() + *it);
}

int RenameNewListEntry(HWND owner, int32_t row, const char* newName)
{
    if (row < 0 || row >= (int32_t)gRename.newList.size())
        return -1;
    WadEntry& record = gRename.newList[row];
    std::string old = Name8(record.name);
    // An empty name, or one that differs in case alone, gives -1 and not 0, which tells AskRename
    // to stop asking.
    if (!newName[0] || strcasecmp(old.c_str(), newName) == 0)
        return -1;
    int group = 1;
    int32_t at = FindRenameEntry(record, &group);
    int level = at >= 0 && group > 1;
    // A level's new name must be free in the new list even where duplicates are allowed.
    if ((!gRenameOptions.allowDups || level) && InNewList(newName)) {
        MessageWindow(owner, MSGW_INFO_CENTERED, "Lump Name in Use",
                      FormatText("New lump name %s is already in use!", newName).c_str(), (const char*)nullptr);
        return 0;
    }
    // The GL_ marker puts three characters in front of the level name, and a lump name holds
    // eight: MAP01 becomes GL_MAP01, which just fits.
    if (level && group >= 13 && strlen(newName) > 5) {
        MessageWindow(owner, MSGW_INFO_CENTERED, "GL Level",
                      FormatText("! %s is a GL enabled level !", old.c_str()).c_str(), "",
                      "maximum level name length is 5", (const char*)nullptr);
        return 0;
    }
    if (!level && IsLevelLumpName(newName) != 0) {
        MessageWindow(owner, MSGW_INFO_CENTERED, "Reserved Name", "This name is reserved for", "level components", "",
                      newName, (const char*)nullptr);
        return 0;
    }
    SetLumpNameField(record.name, newName);
    if (at >= 0) {
        // WriteRebuiltWad takes names from the directory copy, so a change to the list record
        // alone would not reach the new file.
        SetLumpNameField(gRename.dir[at].name, newName);
        if (level && group >= 13) {
            std::string glOld = "GL_" + old, glNew = "GL_" + std::string(newName);
            // The search stays inside this level's group, so a lump of the same name elsewhere
            // keeps its name.
            for (int32_t i = at; i < at + group && i < (int32_t)gRename.dir.size(); i++)
                if (LumpNamesEqual(gRename.dir[i].name, glOld.c_str()))
                    SetLumpNameField(gRename.dir[i].name, glNew.c_str());
        }
    }
    return 1;
}

// Puts the lump into both the new list and the directory copy, because a save looks list records
// up in the copy. Its offset and size are 0, so it takes a directory entry and no data.
int InsertNewLump(HWND owner, int32_t row, const char* name, int after)
{
    if (row < 0 || row >= (int32_t)gRename.newList.size() || !name[0])
        return 0;
    int group = 1;
    int32_t at = FindRenameEntry(gRename.newList[row], &group);
    if (at < 0)
        return 0;
    int level = group > 1;
    if (!level && IsLevelLumpName(name) != 0) {
        MessageWindow(owner, MSGW_INFO_CENTERED, "Reserved Name", "This name is reserved and can't be inserted", "",
                      name, (const char*)nullptr);
        return 0;
    }
    if (!gRenameOptions.allowDups && InNewList(name)) {
        MessageWindow(owner, MSGW_INFO_CENTERED, "Lump Name in Use", "New lump name", "", name, "", "is already used",
                      "", (const char*)nullptr);
        return 0;
    }
    WadEntry e{};
    SetLumpNameField(e.name, name);
    e.ownerSlot = -1;
    e.entryNumber = gRename.nextInserted--;
    gRename.newList.insert(gRename.newList.begin() + row + (after ? 1 : 0), e);
    // Steps over the neighbour's whole group: after a level of 11 entries at index 20 the lump
    // goes in at 31, not between the marker and its components.
    gRename.dir.insert(gRename.dir.begin() + at + (after ? group : 0), e);
    IndexRenameDirectory();
    return 1;
}

// Changes the new list alone; the directory copy keeps its order. A row out of range, or a target
// equal to the source, changes nothing and gives back source.
int32_t MoveNewListEntry(int32_t source, int32_t target, int after)
{
    int32_t n = (int32_t)gRename.newList.size();
    if (source < 0 || source >= n || target < 0 || target >= n || source == target)
        return source;
    WadEntry e = gRename.newList[source];
    gRename.newList.erase(gRename.newList.begin() + source);
    // Taking the source out moves the later rows up by one. In A B C D E, moving row 1 before row
    // 3 makes the target 2 and gives A C B D E; moving it after row 3 gives A C D B E.
    if (target > source)
        target--;
    int32_t at = target + (after ? 1 : 0);
    gRename.newList.insert(gRename.newList.begin() + at, e);
    return at;
}

// Switches between order by name and order by entry number. The latter is the order of the file,
// not the arrangement from before the first sort, which is lost. Records with equal names keep
// their relative order, as the sort is stable.
void SortNewList()
{
    if (gRename.newList.size() < 2)
        return;
    gRename.sortState = !gRename.sortState;
    if (gRename.sortState)
        std::stable_sort(gRename.newList.begin(), gRename.newList.end(),
                         [](const WadEntry& a, const WadEntry& b) { return strncasecmp(a.name, b.name, 8) < 0; });
    else
        std::stable_sort(gRename.newList.begin(), gRename.newList.end(),
                         [](const WadEntry& a, const WadEntry& b) { return a.entryNumber < b.entryNumber; });
}

namespace {

// A read of the work file or a write of the new file failed: which, the
// file and the system's reason (a write fails on the new file's stream).
int RebuildFailed(HWND owner, FILE* source, FILE* target, const char* targetName)
{
    // Read first, because the calls below may change errno.
    int error = errno;
    if (ferror(target)) {
        ErrorBox(owner, "Could not write %s\n\n%s\n\n%s", targetName, strerror(error), UnwrittenFileNote(targetName));
        return 0;
    }
    // Reaching the end of a file is not a system error, so errno would give no reason for it.
    const char* reason = ferror(source) || !feof(source) ? strerror(error) : "The file ends before these bytes";
    ErrorBox(owner, "Could not read %s\n\n%s\n\nNothing was written.", gRename.path.c_str(), reason);
    return 0;
}

}  // namespace

// Lays the file out as header, lump data, directory. Lumps of 100, 0 and 50 bytes get the offsets
// 12, 112 and 112, and the directory starts at 162. The first four bytes come from the source, so
// its WAD type is kept.
int WriteRebuiltWad(HWND owner, FILE* source, FILE* target, const char* targetName)
{
    auto failed = [&] { return RebuildFailed(owner, source, target, targetName); };
    uint8_t header[12] = {'P', 'W', 'A', 'D'};
    // Cleared so that a message does not quote an error from before this call.
    errno = 0;
    if (fseek(source, 0, SEEK_SET) != 0 || fread(header, 1, 4, source) != 4)
        return failed();
    // The entry count and the directory's place are not known yet. The header says 0 entries at 12
    // for now and gets its real values after the directory is written.
    PutLe32(header + 4, 0);
    PutLe32(header + 8, 12);
    if (fwrite(header, 1, 12, target) != 12)
        return failed();
    int64_t offset = 12;
    std::vector<WadDiskEntry> out;
    RenameProgress progress(owner, "Copying %d Entries", (int32_t)gRename.newList.size(), true);
    for (size_t k = 0; k < gRename.newList.size(); k++) {
        progress.Step((int32_t)k);
        const WadEntry& record = gRename.newList[k];
        int group = 1;
        // One list record can stand for a whole level; the inner loop writes the marker and the
        // components behind it in the copy.
        int32_t at = FindRenameEntry(record, &group);
        if (at < 0) {
            InfoBox(owner, "%d Lump %-8.8s missing when writing data?", (int)k, Name8(record.name).c_str());
            continue;
        }
        for (int32_t i = at; i < at + group; i++) {
            const WadEntry& e = gRename.dir[i];
            auto changed = gRename.changedBytes.find(e.entryNumber);
            // Changed bytes bring their own size, which may differ from the one in the work file.
            int32_t size = changed == gRename.changedBytes.end() ? e.size : (int32_t)changed->second.size();
            if (size < 0)
                continue;
            // offset has 64 bits, so the sum cannot wrap before it is compared with the largest
            // signed 32-bit value.
            if (offset + size > 0x7FFFFFFF) {
                ErrorBox(owner, "The new file would be larger than a WAD can be.");
                return 0;
            }
            if (changed != gRename.changedBytes.end()) {
                if (size > 0 && fwrite(changed->second.data(), 1, (size_t)size, target) != (size_t)size)
                    return failed();
            } else if (size > 0 && !CopyBytes(source, e.offset, size, target)) {
                return failed();
            }
            WadDiskEntry d{};
            d.offset = (int32_t)offset;
            d.size = size;
            memcpy(d.name, e.name, 8);
            // A level's numbered script lump is written under the name the
            // games look for.
            if (strncmp(d.name, "SCRIPT", 6) == 0)
                SetScriptsName(0, d.name);
            out.push_back(d);
            offset += size;
        }
    }
    if (!out.empty() && fwrite(out.data(), sizeof(WadDiskEntry), out.size(), target) != out.size())
        return failed();
    PutLe32(header + 4, (int32_t)out.size());
    PutLe32(header + 8, (int32_t)offset);
    // Moving back to the header writes out what the stream holds: a full
    // disk shows here.
    if (fseek(target, 4, SEEK_SET) != 0 || fwrite(header + 4, 1, 8, target) != 8 || fflush(target) != 0)
        return failed();
    return 1;
}

int RenameToBackup(HWND owner, const std::string& path, std::string* backup)
{
    *backup = ReplaceFileExtension(path.c_str(), ".BAK");
    // A file already named as its backup would be removed as the old backup.
    if (*backup == path) {
        ErrorBox(owner, ".BAK is an invalid extension for a target\n\n%s\n\nTry saving to another filename",
                 path.c_str());
        return 0;
    }
    // The older backup has to go first, as link refuses a name that already exists.
    remove(backup->c_str());
    // A second name for the old file: path itself is never missing.
    if (link(path.c_str(), backup->c_str()) == 0)
        return 1;
    // File systems without hard links (FAT) refuse them: there the backup
    // is a copy, which reports its own failure.
    if (errno == EPERM || errno == EMLINK || errno == EOPNOTSUPP)
        return CopyFileSafely(path.c_str(), backup->c_str());
    int code = ShowLastError();
    ErrorBox(owner,
             "Err %d: Could not rename file\n\n%s\n-to-\n%s\n\nFile is most likely in use.\nTry saving to "
             "another filename\n",
             code, path.c_str(), backup->c_str());
    return 0;
}

// Order matters here: the new file is written in full, then the backup is made, and the commit
// comes last. A failure in the first two steps abandons the temporary file.
int SaveRenamedWad(HWND owner, const char* target)
{
    if (!gRename.stream || gRename.newList.empty())
        return 0;
    std::string work = gRename.path;
    // Over the work file by another spelling (a symbolic link too), the new
    // file takes the work file's own name.
    bool same = SameFile(work.c_str(), target);
    std::string written = same ? work : std::string(target);
    SafeFile out;
    if (!BeginSafeFile(&out, written.c_str()))
        return 0;
    if (!WriteRebuiltWad(owner, gRename.stream, out.stream, target)) {
        AbandonSafeFile(&out);
        return 0;
    }
    // The file the closing message calls the original: the work file after a save elsewhere, its
    // backup after a save over it.
    std::string source = work;
    if (same && !RenameToBackup(owner, work, &source)) {
        AbandonSafeFile(&out);
        return 0;
    }
    if (!CommitSafeFile(&out))
        return 0;
    char tag[5] = "PWAD";
    // The open stream still reads the old file, even if its name now belongs to the new one.
    fseek(gRename.stream, 0, SEEK_SET);
    if (fread(tag, 1, 4, gRename.stream) != 4)
        memcpy(tag, "PWAD", 4);
    MessageWindow(owner, MSGW_INFO_CENTERED, "Save Status", "File has been rewritten", "", tag, written.c_str(), "",
                  "If you made a mistake, this is the original copy", "", source.c_str(), (const char*)nullptr);
    // Loading the written file numbers the entries anew and clears changedBytes, whose contents
    // are now in the file itself.
    LoadRenameWorkFile(owner, written.c_str());
    return 1;
}
