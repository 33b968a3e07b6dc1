// lumpimport.cpp - the lump import's sources, its Save (the merge into the
// target and the rewrite) and the patch-name reports.
#include "lumps/lumpimport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "common/progress.h"
#include "common/utils.h"
#include "platform/lebytes.h"
#include "core/fileio.h"
#include "core/iwad.h"
#include "core/savefile.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "core/wadread.h"
#include "lumps/importtarget.h"
#include "lumps/lumprename.h"
#include "lumps/musmidi.h"
#include "lumps/soundplay.h"
#include "lumps/wadbuild.h"
#include "mapview/statusbar.h"
#include "pictures/lumpkinds.h"
#include "pictures/picfiles.h"
#include "pictures/picexport.h"
#include "pictures/texchecks.h"

// Builds a new target WAD from the open target's lumps and the lumps of listed source files.
// Sources are kept as rows in gImportSources; Save puts entries for them into gImportTargetList,
// which hold offsets and a row number but no data, and ImportWriter then reads the bytes from the
// source files or from gImportTarget.stream. So neither the rows nor the target stream may change
// between the merge and the end of the write. Texture and PNAMES lumps take another path: they are
// merged in memory and written from there. A target must be open before Save or the PNAMES check
// can work.
std::vector<ImportSourceRow> gImportSources;
// Index of the current row in gImportSources, -1 when the list is empty. New rows go in behind it
// and the delete and rename calls act on it, so code that changes the list has to move it as well.
int32_t gImportSourceRow = -1;
// Nonzero lets a source row stand beside a target lump of the same name. Zero makes the row
// replace it. A level whose name is already in the target is refused when this is set, and lumps
// that are merged are not asked about either way.
uint16_t gImportAllowDuplicates = 0;
uint16_t gImportSortTextures = 1;
uint16_t gImportPreview = 1;
// Four characters and a terminator. It heads a new empty target and the file Save writes;
// comparisons with an existing header look at the four characters alone.
char gImportHeaderType[5] = "PWAD";
// The kind that BMP and PCX files are converted to. Zero switches conversion off altogether:
// ImportWriter then copies the bytes of every source row as they are, sounds, music and texture
// lumps included.
int32_t gImportPictureKind = LUMP_KIND_PIC;
char gImportVerifyMainWad[260] = "";
ImportTargetState gImportTarget;

namespace {

// The level format of the group at index of names (count: its entries).
int GroupAt(const std::vector<SourceLump>& dir, int32_t index, int* count)
{
    *count = 1;
    // The count is set to 1 before the range test, so a caller that steps by it moves on even when
    // the index is outside the directory or the entry starts no level.
    const int32_t total = (int32_t)dir.size();
    if (index < 0 || index >= total)
        return 0;
    // Only the names are read: the window is cleared once, not for each
    // of a directory's tens of thousands of entries.
    static WadEntry window[20];
    // Near the end of the directory fewer than 20 names are left: with 100 entries and index 95, n
    // is 5. The static window still holds names of earlier calls behind those five, so n has to go
    // along as the limit.
    int32_t n = std::min<int32_t>(20, total - index);
    for (int32_t i = 0; i < n; i++)
        memcpy(window[i].name, dir[index + i].name, 8);
    return LevelLumpCount(window, 0, n, count);
}

// The directory of an open WAD with its names as the import lists them
// ("bad%d" for a name whose first byte is below 32 as a signed character).
// 1, or 0 when the directory or a lump does not lie inside the file: no
// preview or copy then reads outside it or takes a size it does not hold.
int ListSourceDirectory(const WadDirectory& read, std::vector<SourceLump>* dir)
{
    // Cleared before the fault test, so a refused directory leaves an empty list and not the
    // entries of the file read before.
    dir->clear();
    if (read.fault != WAD_DIR_OK)
        return 0;
    const std::vector<WadDiskEntry>& disk = read.entries;
    int bad = 0;
    dir->reserve(disk.size());
    for (const WadDiskEntry& d : disk) {
        SourceLump e{};
        e.offset = d.offset;
        e.size = d.size;
        // As a signed character a byte of 128 or more is negative, so this catches high bytes as
        // well as control characters and an empty name. The replacements count up within one
        // directory: bad0, bad1 and so on, which keeps such entries apart in the list.
        if ((signed char)d.name[0] < 32) {
            std::string bad8 = FormatText("bad%d", bad++).substr(0, 8);
            // The entry was zero-filled, so a short replacement such as bad0 is followed by zero
            // bytes and nothing of the unreadable name remains.
            memcpy(e.name, bad8.c_str(), bad8.size());
        } else {
            memcpy(e.name, d.name, 8);
            PadLumpName(e.name);
        }
        dir->push_back(e);
    }
    return 1;
}

// The same, read from an open WAD.
int ReadSourceDirectory(FILE* stream, std::vector<SourceLump>* dir)
{
    WadDirectory read;
    ReadWadDirectory(stream, &read);
    return ListSourceDirectory(read, dir);
}

// A wanted index of 0 or more picks that entry and name is not looked at, which is how a renamed
// row still finds its lump. With -1 the first entry of that name is taken. Each result pointer may
// be null, and nothing is stored through them when 0 is returned.
int FindInDirectory(const std::vector<SourceLump>& dir, SourceLump* entry, int* format, int* count, const char* name,
                    int32_t* found, int32_t wanted)
{
    int32_t at = -1;
    if (wanted >= 0) {
        at = wanted < (int32_t)dir.size() ? wanted : -1;
    } else {
        for (int32_t i = 0; i < (int32_t)dir.size() && at < 0; i++)
            if (LumpNamesEqual(dir[i].name, name))
                at = i;
    }
    if (at < 0)
        return 0;
    int n = 1;
    int f = GroupAt(dir, at, &n);
    if (entry)
        *entry = dir[at];
    if (format)
        *format = f;
    if (count)
        *count = n;
    if (found)
        *found = at;
    return 1;
}

// A level lump name that is not a "GL_" name (for a loose file: a level
// marker name too).
int IsReservedImportName(const char* name, int fromWad)
{
    // Eight bytes are copied whatever the name's length, so name must point to a field of at least
    // eight bytes. The ninth byte of padded ends a name that fills the field.
    char padded[9] = {};
    memcpy(padded, name, 8);
    if (LumpNameBegins(padded, "GL_"))
        return 0;
    // The sign matters: a positive answer is a lump inside a level, another nonzero answer a level
    // marker. Rows of a WAD may carry a marker's name because they bring the level's lumps along;
    // a loose file may not.
    int lump = IsLevelLumpName(padded);
    return fromWad ? lump > 0 : lump != 0;
}

// The name as lump names compare (at most 8 characters, letters
// upper-cased) in one number, which a set holds without allocating.
uint64_t NameKey(const char* name)
{
    // The bytes after a short name stay zero, so e1m1 and E1M1 give the same number whatever
    // followed the terminator in the field. The byte order of the machine shows in the number,
    // which does no harm while it is compared within one run and not stored.
    char key[8] = {};
    for (int i = 0; i < 8 && name[i]; i++)
        key[i] = (char)toupper((unsigned char)name[i]);
    uint64_t number = 0;
    memcpy(&number, key, 8);
    return number;
}

// A snapshot: rows added later are not in it, so a caller that adds several has to insert their
// names itself, as AddImportFile does.
std::unordered_set<uint64_t> ListedNames()
{
    std::unordered_set<uint64_t> names;
    names.reserve(gImportSources.size());
    for (const ImportSourceRow& r : gImportSources)
        names.insert(NameKey(r.name));
    return names;
}

// Name and type are cut to the row's fields by snprintf. For a loose file, index and offset are 0
// and size is the whole file; for a level, offset and size are those of its marker alone, and the
// other lumps are found again through index.
ImportSourceRow MakeSourceRow(const char* path, int32_t index, int32_t offset, int32_t size, const char* name,
                              const char* type)
{
    ImportSourceRow row{};
    row.path = path;
    snprintf(row.name, sizeof row.name, "%s", name);
    row.index = index;
    row.offset = offset;
    row.size = size;
    snprintf(row.type, sizeof row.type, "%s", type);
    return row;
}

// The merge log's line for a row about to join the rows whose names are
// listed: a reserved name, or a name already listed. The texture lumps of
// WADs are merged, so theirs are no duplicates.
void LogNewRowName(const ImportSourceRow& row, int fromWad, const std::unordered_set<uint64_t>& listed)
{
    // A reserved name is logged as such and not tested as a duplicate too, so a row gets one line
    // at most. Nothing is refused here; Save looks at the names again and stops there.
    if (IsReservedImportName(row.name, fromWad)) {
        WriteMergeLog(row.name, " ** Reserved Name (please rename) ", row.path.c_str(), "\n", (const char*)nullptr);
        return;
    }
    int32_t kind = 0;
    if ((fromWad && IsTextureOrPnamesName(row.name, "WAD", &kind)) || !listed.count(NameKey(row.name)))
        return;
    WriteMergeLog(row.name,
                  gImportAllowDuplicates ? " ** Duplicate Name (* warning *) "
                                         : " ** Duplicate Name (rename or allow duplicates) ",
                  row.path.c_str(), "\n", (const char*)nullptr);
}

// The rows go after the current row in one step; the last becomes current.
void InsertSourceRows(std::vector<ImportSourceRow>* rows)
{
    // Without rows the current row must stay where it is; the sum at the end would otherwise move
    // it.
    if (rows->empty())
        return;
    // With three rows and row 1 current, two new rows go in at 2 and row 3 becomes current. A
    // current row of -1 gives position 0, and one past the end is held at the end.
    const int32_t at = gImportSources.empty() ? 0 : std::clamp(gImportSourceRow + 1, 0, (int32_t)gImportSources.size());
    // Moving the elements empties their strings but leaves the caller's vector at its length, so
    // its size can still be used for the new current row.
    gImportSources.insert(gImportSources.begin() + at, std::make_move_iterator(rows->begin()),
                          std::make_move_iterator(rows->end()));
    gImportSourceRow = at + (int32_t)rows->size() - 1;
}

}  // namespace

// The setting is nonzero for the game's own music format. ImportWriter and the merge log compare
// the returned text with .MUS, and the sound one below with .SND, so the spelling must stay the
// same in all three places.
const char* ImportMusicExtension() { return gEditorSettings.exportKinds[1] ? ".MUS" : ".MID"; }
const char* ImportSoundExtension() { return gEditorSettings.exportKinds[2] ? ".SND" : ".WAV"; }

// Reads the directory afresh from the stream at every call. 0 covers a damaged directory, an empty
// one and a name or index that is not there. The stream stays open and belongs to the caller.
int FindLumpInSourceWad(FILE* stream, SourceLump* entry, int* format, int* count, const char* name, int32_t* found,
                        int32_t wanted)
{
    std::vector<SourceLump> dir;
    if (!ReadSourceDirectory(stream, &dir) || dir.empty())
        return 0;
    return FindInDirectory(dir, entry, format, count, name, found, wanted);
}

// ---- the source list ----

int AddImportRow(HWND, const char* path, int32_t index, int32_t offset, int32_t size, const char* name,
                 const char* type, int fromWad)
{
    // The listed names are gathered before the row goes in; afterwards the row would find its own
    // name and be logged as a duplicate. The row joins the list even when its name is logged.
    std::vector<ImportSourceRow> rows = {MakeSourceRow(path, index, offset, size, name, type)};
    LogNewRowName(rows[0], fromWad, ListedNames());
    InsertSourceRows(&rows);
    return 1;
}

// 1 means the file needs no more attention: its rows were added, it was already listed, or it is a
// WAD without entries. 0 means it could not be opened or measured, or that its directory is
// damaged. In that case no row has been added.
int AddImportFile(HWND owner, const char* path)
{
    // The same file under another spelling or link is still a duplicate;
    // the same spelling is one even when the listed file has gone.
    for (const ImportSourceRow& r : gImportSources)
        if (r.path == path || SameFile(r.path.c_str(), path)) {
            InfoBox(owner, "This File is a Duplicate\n\n%s\n\nand is ignored", path);
            WriteMergeLog("** Duplicate File ignored ** ", path, "\n\n", (const char*)nullptr);
            return 1;
        }
    FILE* stream = fopen(path, "rb");
    if (!stream)
        return 0;
    int32_t size = GetStreamSize(stream, 0);
    if (size < 0) {
        fclose(stream);
        return 0;
    }
    // What stands here after the detection becomes the row's type, and WriteLooseFile later
    // chooses the conversion by it: PCX and BMP, WAV, MID. Any other type is copied byte for byte.
    char extension[5] = "LMP";
    int32_t kind = 0;
    DetectLumpKind(stream, 0, size, extension, &kind, nullptr, nullptr, nullptr);
    WadDirectory read;
    ReadWadDirectory(stream, &read);
    // The directory is in memory by now, so the stream can go before the entries are listed and
    // the returns below need not close it.
    fclose(stream);
    // A file that says it is a WAD is taken whole or not at all: a damaged
    // one is never imported as a loose lump.
    if (!read.isWad) {
        char name[260] = "";
        GetPathNameUpper(path, name);
        // The buffer has room for a long file name, but a lump name has eight characters, so the
        // rest is cut off here.
        name[8] = 0;
        return AddImportRow(owner, path, 0, 0, size, name, extension, 0);
    }
    std::vector<SourceLump> dir;
    if (!ListSourceDirectory(read, &dir)) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Directory Error",
                      "The directory of this file does not fit in it", "", path, (const char*)nullptr);
        return 0;
    }
    if (dir.empty())
        return 1;
    ShowProgress(owner, FormatText("Processing %d entries", (int)dir.size()).c_str(), PROGRESS_OPEN,
                 (int32_t)dir.size());
    // The names are looked up in a set: a WAD of tens of thousands of lumps
    // is listed in time linear in their number.
    std::unordered_set<uint64_t> listed = ListedNames();
    std::vector<ImportSourceRow> rows;
    rows.reserve(dir.size());
    // Steps from group to group, not from entry to entry. If a level at entry 40 has a count of
    // 11, one row is made for it under the marker's name and the loop goes on at 51; its inner
    // lumps are neither listed nor checked as names.
    for (int32_t i = 0; i < (int32_t)dir.size();) {
        int count = 1;
        GroupAt(dir, i, &count);
        rows.push_back(MakeSourceRow(path, i, dir[i].offset, dir[i].size, dir[i].name, "WAD"));
        LogNewRowName(rows.back(), 1, listed);
        // Inserted after the row was logged, so that a row does not match itself, while a second
        // lump of the same name in this WAD is logged.
        listed.insert(NameKey(dir[i].name));
        i += count;
        // True when the last step reached or passed a multiple of 200. A level of 11 that takes i
        // from 195 to 206 leaves 6, which is below 11, so the bar moves although i was never
        // exactly 200.
        if (i % 200 < count)
            StepProgress(owner, i, (int32_t)dir.size());
    }
    InsertSourceRows(&rows);
    ShowProgress(owner, "", PROGRESS_CLOSE, 0);
    return 1;
}

// The row before the deleted one becomes current: after row 2 goes it is row 1. Deleting row 0
// keeps 0 while rows are left, and an emptied list gives -1.
void DeleteImportRow()
{
    if (gImportSourceRow < 0 || gImportSourceRow >= (int32_t)gImportSources.size())
        return;
    gImportSources.erase(gImportSources.begin() + gImportSourceRow);
    if (gImportSources.empty())
        gImportSourceRow = -1;
    else
        gImportSourceRow = std::max(gImportSourceRow - 1, 0);
}

// Answers 1 when the name was changed. The new name is cut to eight characters and upper-cased
// before it is tested, so the tests see exactly what would be stored. An empty name, or the name
// the row already has, is turned down without a message.
int RenameImportRow(HWND owner, const char* newName)
{
    if (gImportSourceRow < 0 || gImportSourceRow >= (int32_t)gImportSources.size())
        return 0;
    ImportSourceRow& row = gImportSources[gImportSourceRow];
    // Tested as a WAD row even for a loose file, so a level marker can be renamed while the lumps
    // that make up a level cannot.
    if (IsReservedImportName(row.name, 1)) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Reserved Name",
                      "This name is reserved for level components", "and can't be renamed", "", row.name,
                      (const char*)nullptr);
        return 0;
    }
    char name[9] = {};
    snprintf(name, sizeof name, "%s", newName);
    for (char* c = name; *c; c++)
        *c = (char)toupper((unsigned char)*c);
    if (!name[0] || LumpNamesEqual(name, row.name))
        return 0;
    if (IsReservedImportName(name, 1)) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Reserved Name",
                      "This name is reserved for level components", "", name, "", "Please choose another name.",
                      (const char*)nullptr);
        return 0;
    }
    // The row itself cannot match here, because an unchanged name has returned above. The list is
    // kept free of a second such name even when duplicates are allowed in the target.
    for (const ImportSourceRow& r : gImportSources)
        if (LumpNamesEqual(r.name, name)) {
            MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Duplicate Lump", "Lump name is a duplicate", "", name,
                          "", "Please choose another name", (const char*)nullptr);
            return 0;
        }
    // The array was zero-filled before the text went in, so the bytes stored after a short name
    // are zero too.
    memcpy(row.name, name, sizeof row.name);
    return 1;
}

void ClearImportSources()
{
    gImportSources.clear();
    gImportSourceRow = -1;
    gImportTarget.filesAdded = 0;
}

// ---- the target ----

void CloseImportTarget()
{
    // Works with no target open as well, which lets the open and reload paths call it at any point
    // of failure. The list goes together with the stream because its offsets have a meaning in
    // that file alone.
    if (gImportTarget.stream)
        fclose(gImportTarget.stream);
    gImportTarget.stream = nullptr;
    gImportTarget.path.clear();
    gImportTarget.changes = 0;
    gImportTargetList.clear();
}

// Needs the path of an earlier open. If the file has gone or its directory cannot be loaded, the
// target is closed completely, path included, so no list is left that does not belong to an open
// file.
int ReloadImportTarget(HWND owner, std::vector<std::string>* rows)
{
    if (gImportTarget.stream)
        fclose(gImportTarget.stream);
    gImportTarget.stream = fopen(gImportTarget.path.c_str(), "rb");
    if (!gImportTarget.stream || LoadTargetDirectory(owner, gImportTarget.stream, 0, rows) != 1) {
        CloseImportTarget();
        if (rows)
            rows->clear();
        return 0;
    }
    return 1;
}

// The old target is closed first, so a failure leaves none open and does not bring the former one
// back. On success gImportTarget owns the stream.
int OpenImportTarget(HWND owner, const char* path, std::vector<std::string>* rows)
{
    CloseImportTarget();
    if (rows)
        rows->clear();
    struct stat st;
    FILE* stream = nullptr;
    if (stat(path, &st) != 0) {
        // A new target: the empty WAD is written whole before it is used.
        std::string type(gImportHeaderType, 4);
        // Begin, header and commit must all succeed before the path is opened for reading. When
        // one of them fails and the temporary stream is still open, the file is abandoned and
        // stream stays null, which ends in the message below.
        SafeFile file;
        if (BeginSafeFile(&file, path) && WriteEmptyWadHeader(owner, type.c_str(), file.stream, path) &&
            CommitSafeFile(&file))
            stream = fopen(path, "rb");
        else if (file.stream)
            AbandonSafeFile(&file);
    } else {
        stream = fopen(path, "rb");
    }
    if (!stream) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "File Open Error", "File Error Opening", "", path, "",
                      "Make sure no one is using this file", (const char*)nullptr);
        return 0;
    }
    gImportTarget.stream = stream;
    gImportTarget.path = path;
    gImportTarget.changes = 0;
    if (LoadTargetDirectory(owner, stream, 1, rows) != 1) {
        CloseImportTarget();
        return 0;
    }
    return 1;
}

// ---- Save ----

namespace {

// The merge of one Save.
struct ImportMerge {
    // Both texture lumps of the target and of the sources are gathered in the one textures image,
    // with patch numbers that refer to pnames. The table in sourcePnames belongs to the source
    // file at hand and is needed while its numbers are translated.
    LumpImage pnames, textures, sourcePnames;
    bool havePnames = false, haveTexture1 = false, haveTexture2 = false;
    TextureMergeCounts counts;
    // Both count source rows, not lumps: a level that brings eleven entries adds 1.
    int32_t added = 0, duplicates = 0;
    // The target entries a source row replaced (its duplicates): written
    // in its place when the row's data cannot be written.
    std::map<int32_t, std::vector<ImportTargetEntry>> replaced;
};

// The source files, opened once while consecutive rows share a path.
struct OpenSource {
    // The stream belongs to this object: a pointer from Open is valid until Open is called with
    // another path or the object ends. The directory and isWad describe the file just after an
    // Open that succeeded, so they must not be used when it answered null.
    std::string path;
    FILE* stream = nullptr;
    std::vector<SourceLump> dir;
    bool isWad = false;
    ~OpenSource() { Close(); }
    void Close()
    {
        if (stream)
            fclose(stream);
        stream = nullptr;
        path.clear();
        dir.clear();
    }
    FILE* Open(const std::string& p)
    {
        if (stream && p == path)
            return stream;
        Close();
        stream = fopen(p.c_str(), "rb");
        if (!stream)
            return nullptr;
        // Stored after the file was opened, so a failed open is not taken for a hit by the test
        // above at the next call.
        path = p;
        // A false answer is no error here. Loose files come this way too, and their stream is
        // returned with an empty directory.
        isWad = ReadSourceDirectory(stream, &dir);
        return stream;
    }
};

// The file position is not moved. An error or a file beyond the 32-bit range gives -1, and since
// offset plus size is then larger than that, the callers' range tests refuse the lump.
int32_t FileSizeOf(FILE* stream)
{
    struct stat st;
    if (fstat(fileno(stream), &st) != 0 || st.st_size > INT32_MAX)
        return -1;
    return (int32_t)st.st_size;
}

// The whole lump in memory; empty when it does not lie inside the file.
bool ReadLump(FILE* stream, int32_t offset, int32_t size, LumpImage* out)
{
    out->clear();
    int32_t fileSize = FileSizeOf(stream);
    // The sum is made in 64 bits: an offset of 2147483000 and a size of 1000 would overflow 32
    // bits and could pass as a small number.
    if (size < 0 || offset < 0 || fileSize < 0 || (int64_t)offset + size > fileSize)
        return false;
    return ReadLumpInto(stream, offset, size, out);
}

// The lump begins with its four-byte count; one too short to hold it counts as having no textures.
void CountTextureLumps(const LumpImage& t, int32_t* count)
{
    *count = 0;
    if (t.size() >= 4)
        memcpy(count, t.data(), 4);
}

// Loads one of the target's own texture lumps into the merge.
void LoadTargetTextureLump(HWND owner, ImportMerge* m, int32_t kind, const ImportTargetEntry& e)
{
    // An unreadable lump is passed over silently. The contents are checked before the have flags
    // are looked at, so a damaged lump does not use up the place of a good one that follows it.
    LumpImage data;
    if (!ReadLump(gImportTarget.stream, (int32_t)e.offset, e.size, &data))
        return;
    int32_t count = 0;
    if (kind == LUMP_KIND_PNAMES) {
        if (!GetTextureLumpCount(owner, data.data(), (int32_t)data.size(), &count))
            return;
        if (m->havePnames) {
            MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Pnames", "Target has more than one PNAMES lump", "",
                          "Only the first one is used", (const char*)nullptr);
            return;
        }
        m->havePnames = true;
        MergePnamesTable(owner, &m->pnames, data);
        return;
    }
    bool first = kind == LUMP_KIND_TEXTURE1;
    if (!CheckTextureLump(owner, data.data(), (int32_t)data.size(), &count, first ? "TEXTURE1" : "TEXTURE2"))
        return;
    // A reference, so that setting it below marks the kind in the merge itself and a second lump
    // of that kind is reported and left out.
    bool& have = first ? m->haveTexture1 : m->haveTexture2;
    if (have) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, first ? "Texture1" : "Texture2",
                      first ? "Target has more than one TEXTURE1 lump" : "Target has more than one TEXTURE2 lump", "",
                      "Only the first one is used", (const char*)nullptr);
        return;
    }
    have = true;
    MergeTextureLump(owner, &m->textures, data, &m->counts);
}

void LoadTargetTextureLumps(HWND owner, ImportMerge* m)
{
    // PNAMES first, so the texture lumps are read against it.
    for (int pass = 0; pass < 2; pass++)
        for (const ImportTargetEntry& e : std::vector<ImportTargetEntry>(gImportTargetList)) {
            int32_t kind = 0;
            // Takes just the entries that come from the target file. Those put in from a source
            // row have offsets into another file and would be read from the wrong stream.
            if (e.sourceRow != -1 || e.fileEntry < 0 || !IsTextureOrPnamesName(e.name, "WAD", &kind))
                continue;
            // Pass 0 lets through PNAMES, pass 1 the texture lumps, wherever they stand in the
            // directory.
            if ((kind == LUMP_KIND_PNAMES) == (pass == 0))
                LoadTargetTextureLump(owner, m, kind, e);
        }
}

// A source WAD's lump by name, checked; empty after a message.
bool LoadSourceLump(HWND owner, OpenSource* src, const char* name, int32_t kind, LumpImage* out)
{
    // The caller must have opened src before. The lump is looked for by name from the start of the
    // directory, so the first of that name is read, and out holds bytes that may be used only when
    // the answer is true.
    SourceLump e{};
    if (!src->isWad || !FindInDirectory(src->dir, &e, nullptr, nullptr, name, nullptr, -1)) {
        ErrorBox(owner, "Couldn't find lump %.8s in source file!", name);
        return false;
    }
    if (!ReadLump(src->stream, e.offset, e.size, out)) {
        ErrorBox(owner, "Could not read %s!", src->path.c_str());
        return false;
    }
    int32_t count = 0;
    if (kind == LUMP_KIND_PNAMES)
        return GetTextureLumpCount(owner, out->data(), (int32_t)out->size(), &count) == 1;
    return CheckTextureLump(owner, out->data(), (int32_t)out->size(), &count,
                            kind == LUMP_KIND_TEXTURE1 ? "TEXTURE1" : "TEXTURE2") == 1;
}

void CouldNotAccess(HWND owner, const std::string& path)
{
    MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Source File", "Could not access", "", path.c_str(), "",
                  "Ignored as a new lump", (const char*)nullptr);
}

bool IsWadRow(const ImportSourceRow& r) { return strcmp(r.type, "WAD") == 0; }

// 0 for any other row, so callers use it as a yes or no too. A loose file called TEXTURE1 also
// gives 0: it is not merged but goes in as a plain lump.
int32_t TextureKindOf(const ImportSourceRow& r)
{
    int32_t kind = 0;
    return IsWadRow(r) && IsTextureOrPnamesName(r.name, "WAD", &kind) ? kind : 0;
}

// Reserved names, sources that are the target, duplicates. 1 to go on.
int CheckImportDuplicates(HWND owner, ImportMerge* m)
{
    // Bad names set cancelled and the walk goes on, so the user sees every such name in one try. A
    // source that is the target itself and the Cancel answer end the check at once. Nothing in the
    // target list is changed here.
    int cancelled = 0, ask = 1;
    ShowProgress(owner, FormatText("Import Checking %d for Duplicates", (int)gImportSources.size()).c_str(),
                 PROGRESS_OPEN, (int32_t)gImportSources.size());
    for (int32_t i = 0; i < (int32_t)gImportSources.size(); i++) {
        const ImportSourceRow& r = gImportSources[i];
        StepProgress(owner, i, (int32_t)gImportSources.size());
        if (SameFile(r.path.c_str(), gImportTarget.path.c_str())) {
            ShowProgress(owner, "", PROGRESS_CLOSE, 0);
            InfoBox(owner, "The Source File\n\n%s\n\nduplicates the Target File\n\nPlease select different names!",
                    r.path.c_str());
            return 0;
        }
        if (IsReservedImportName(r.name, IsWadRow(r))) {
            MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Reserved Name", "** WARNING **", "",
                          "This name is reserved for level contents and can't be used", "", r.name, "",
                          "Import cancelled", (const char*)nullptr);
            cancelled = 1;
            continue;
        }
        int format = 0;
        int32_t at = FindTargetEntry(r.name, TARGET_ROW_NONE, &format, nullptr);
        if (at < 0)
            continue;
        // Counted, since the target's entry has to make way for the merged lump, but not asked
        // about, because its contents live on in the merge.
        if (TextureKindOf(r)) {
            m->duplicates++;
            continue;
        }
        if (gImportAllowDuplicates) {
            if (format) {
                InfoBox(owner, "Level %s is a duplicate\nLevels can not be duplicates\n\nPlease RENAME!", r.name);
                cancelled = 1;
                continue;
            }
            m->duplicates++;
            WriteMergeLog(r.name, " ** Duplicate Name added ** ", r.path.c_str(), "\n", (const char*)nullptr);
            continue;
        }
        // Counted before the question is skipped: MergeSources deletes the replaced lumps when
        // this number is not zero, also for a user who no longer wants to be asked.
        m->duplicates++;
        if (!ask)
            continue;
        int answer =
            MessageWindow(owner, MSGW_YESCANCELNO | MSGW_CENTER_LINES, "Duplicate", "Lump Name", r.name,
                          "is already in use in Target File", "and will be replaced", "", "Reply Y to Continue",
                          "Reply N to no longer check for Duplicates", "Reply Cancel to STOP", (const char*)nullptr);
        if (answer == 0) {
            ShowProgress(owner, "", PROGRESS_CLOSE, 0);
            return 0;
        }
        // Stops the questions for the rows that follow. The duplicates are still replaced.
        if (answer == 2)
            ask = 0;
    }
    ShowProgress(owner, "", PROGRESS_CLOSE, 0);
    return !cancelled;
}

// Deletes the target's entries named name, kept as what row replaced.
void DeleteReplacedEntries(ImportMerge* m, int32_t row, const char* name)
{
    // Repeats until the name is gone, since a target may hold it more than once. A level goes as a
    // whole: its count covers the marker and the lumps behind it.
    for (;;) {
        int count = 1;
        int32_t at = FindTargetEntry(name, TARGET_ROW_NONE, nullptr, &count);
        if (at < 0)
            return;
        // The map gets an element for the row at this point and not before the search, so an
        // element means that something really was replaced; WritePicture relies on that. The
        // entries are copied before the erase destroys them.
        std::vector<ImportTargetEntry>& kept = m->replaced[row];
        kept.insert(kept.end(), gImportTargetList.begin() + at, gImportTargetList.begin() + at + count);
        gImportTargetList.erase(gImportTargetList.begin() + at, gImportTargetList.begin() + at + count);
    }
}

}  // namespace

namespace {

// As InsertSourceRowIntoTarget, with the source WAD's directory already
// read (null for a loose file or a WAD that could not be read).
int InsertSourceRow(HWND owner, int32_t* position, int32_t row, const std::vector<SourceLump>* dir)
{
    // Inserts the row behind the entry at *position, or behind its whole level when a level starts
    // there, and answers the number of entries, 0 on failure. *position then names the last entry
    // put in, so calls one after another keep the order of the rows.
    if (row < 0 || row >= (int32_t)gImportSources.size())
        return 0;
    const ImportSourceRow& r = gImportSources[row];
    int32_t at = *position;
    if (at >= 0 && at < (int32_t)gImportTargetList.size()) {
        int count = 1;
        TargetLevelCount(at, &count);
        at += count;
    } else {
        // A position of -1 gives 0, the front of the list. With ten entries a position of 12 gives
        // 13 and is held at 10, the end.
        at = std::max<int32_t>(0, std::min<int32_t>(at + 1, (int32_t)gImportTargetList.size()));
    }
    std::vector<ImportTargetEntry> group;
    if (!IsWadRow(r)) {
        // The entry stands for the whole file from offset 0 and refers to it by row number. No
        // file is opened now; the writer does that when the entry's turn comes.
        ImportTargetEntry e{0, r.size, {}, row, -1, TARGET_ROW_NONE};
        SetLumpNameField(e.name, r.name);
        group.push_back(e);
    } else {
        SourceLump lump{};
        int count = 1;
        // The search goes by the row's index, so a renamed row is found all the same. What is
        // wanted from it is the count, the length of the level that starts there.
        if (!dir || !FindInDirectory(*dir, &lump, nullptr, &count, r.name, nullptr, r.index)) {
            ErrorBox(owner, "Couldn't find lump %.8s in source file!", r.name);
            return 0;
        }
        for (int32_t i = r.index; i < r.index + count && i < (int32_t)dir->size(); i++) {
            const SourceLump& d = (*dir)[i];
            ImportTargetEntry e{(uint32_t)d.offset, d.size, {}, row, -1, TARGET_ROW_NONE};
            // The marker takes the row's name (it may have been renamed).
            SetLumpNameField(e.name, i == r.index ? r.name : d.name);
            group.push_back(e);
        }
    }
    gImportTargetList.insert(gImportTargetList.begin() + at, group.begin(), group.end());
    *position = at + (int32_t)group.size() - 1;
    return (int)group.size();
}

}  // namespace

// A source that is null or holds no readable WAD is no failure for a loose row, which needs no
// directory. A WAD row then ends with a message and 0, and the target list is unchanged.
int InsertSourceRowIntoTarget(HWND owner, int32_t* position, int32_t row, FILE* source)
{
    std::vector<SourceLump> dir;
    bool wad = source && ReadSourceDirectory(source, &dir);
    return InsertSourceRow(owner, position, row, wad ? &dir : nullptr);
}

namespace {

// 1 when the target's header type is the one asked for, or the user
// imports anyway.
int ConfirmHeaderType(HWND owner)
{
    // A header that cannot be read counts as PWAD. The fifth byte stays zero, so existing can be
    // printed as text in the question.
    char existing[5] = "";
    if (!WadSeek(gImportTarget.stream, 0) || !WadRead(gImportTarget.stream, existing, 4))
        memcpy(existing, "PWAD", 4);
    return memcmp(existing, gImportHeaderType, 4) == 0 ||
           ConfirmYesNo(owner,
                        "You request to create a %4.4s header\n\nThe existing file has a %4.4s header\n\nDo you still "
                        "want to Import?",
                        gImportHeaderType, existing);
}

// The new target file as it is written, entry by entry.
class ImportWriter {
public:
    // The merge is borrowed and must outlive the writer. Begin has to succeed before WriteEntries,
    // and Finish must follow in either case, because it puts the output in place or drops it. The
    // conversion settings are read once here, so one file is written under one set of rules.
    ImportWriter(HWND owner, ImportMerge* m)
        : owner_(owner)
        , m_(m)
    {
    }

    int Begin() { return BeginWadOutput(&out_, gImportTarget.path.c_str(), std::string(gImportHeaderType, 4).c_str()); }
    // Every entry of the target list; false when the output failed.
    bool WriteEntries();
    // Keeps the old file as the backup and puts the new one in its place;
    // 1 written.
    int Finish();

private:
    // Data already written at out_.position: its entry.
    void AddWritten(const char* name, int32_t size);
    void AddImage(const char* name, const LumpImage& image);
    // A source entry that could not be written: the target lumps it
    // replaced, if any, take its place.
    void KeepReplaced(int32_t row);
    void WriteEntry(const ImportTargetEntry& e);
    void WriteTargetLump(const ImportTargetEntry& e, const char* name);
    // A TEXTURE1, TEXTURE2 or PNAMES row: the merged lump once.
    void WriteTextureLump(const char* name, int32_t kind);
    void WriteWadLump(const ImportTargetEntry& e, const ImportSourceRow& r, FILE* in, const char* name);
    void WriteLooseFile(const ImportTargetEntry& e, const ImportSourceRow& r, FILE* in, const char* name);
    void WritePicture(const ImportTargetEntry& e, const ImportSourceRow& r, const char* name);
    // The MIDI bytes at offset converted to MUS; null or the error.
    const char* WriteMidiAsMus(FILE* in, int32_t offset, int32_t size, const char* name);

    HWND owner_;
    ImportMerge* m_;
    WadOutput out_;
    OpenSource src_;
    const bool raw_ = gImportPictureKind == 0;
    const bool toSnd_ = strcmp(ImportSoundExtension(), ".SND") == 0;
    const bool toMus_ = strcmp(ImportMusicExtension(), ".MUS") == 0;
    // Textures of both lumps end up in TEXTURE1, so an imported TEXTURE2 row is written as this
    // stand-alone dummy.
    const LumpImage dummy_ = MakeDummyTexture2();
    bool wrotePnames_ = false, wroteTexture1_ = false, wroteTexture2_ = false;
};

// The bytes must already lie at out_.position. With position 12 and size 100 the entry gets offset
// 12 and the next lump starts at 112. An empty lump gets offset 0, as it has no bytes to point to.
void ImportWriter::AddWritten(const char* name, int32_t size)
{
    WadDiskEntry d{};
    d.offset = size > 0 ? out_.position : 0;
    d.size = size;
    SetLumpNameField(d.name, name);
    out_.directory.push_back(d);
    out_.position += size;
    fseek(out_.file.stream, out_.position, SEEK_SET);
}

void ImportWriter::AddImage(const char* name, const LumpImage& image)
{
    // An empty image writes nothing but still gets its directory entry of size 0. After a failed
    // write no entry is added, so the directory does not name bytes that are not there.
    if (!WadSeek(out_.file.stream, out_.position) ||
        (!image.empty() && !WadWrite(out_.file.stream, image.data(), (int32_t)image.size()))) {
        out_.failed = 1;
        return;
    }
    AddWritten(name, (int32_t)image.size());
}

void ImportWriter::KeepReplaced(int32_t row)
{
    auto it = m_->replaced.find(row);
    if (it == m_->replaced.end())
        return;
    // The conversion that failed may already have written part of its output. Going back to the
    // end of the last good lump lets the kept lumps overwrite it.
    if (!WadSeek(out_.file.stream, out_.position)) {
        out_.failed = 1;
        return;
    }
    for (const ImportTargetEntry& old : it->second)
        CopyLumpToOutput(&out_, gImportTarget.stream, (int32_t)old.offset, old.size, old.name);
    // A level's entries share one row number, and more than one of them may fail. Once the old
    // lumps are written their record goes, so they are not written a second time.
    m_->replaced.erase(it);
}

bool ImportWriter::WriteEntries()
{
    const int32_t total = (int32_t)gImportTargetList.size();
    ShowProgress(owner_, FormatText("Copying %d Entries", (int)total).c_str(), PROGRESS_OPEN, total);
    for (int32_t i = 0; i < total && !out_.failed; i++) {
        // A converter that failed may have left the stream anywhere: every
        // entry starts at the end of the last one written.
        if (!WadSeek(out_.file.stream, out_.position)) {
            out_.failed = 1;
            break;
        }
        StepProgress(owner_, i, total);
        WriteEntry(gImportTargetList[i]);
    }
    // Done on success and failure alike, so no source file stays open while the target is being
    // replaced.
    src_.Close();
    ShowProgress(owner_, "", PROGRESS_CLOSE, 0);
    // The directory goes after the last entry written.
    if (!out_.failed && !WadSeek(out_.file.stream, out_.position))
        out_.failed = 1;
    return !out_.failed;
}

void ImportWriter::WriteEntry(const ImportTargetEntry& e)
{
    // The entry's name may fill all eight bytes without a terminator; this copy has a ninth byte
    // that ends it.
    char name[9] = {};
    memcpy(name, e.name, 8);
    // The games look for a level's script lump under one name.
    if (strncmp(name, "SCRIPT", 6) == 0)
        SetScriptsName(0, name);
    // An entry without a valid row number is one of the target's own lumps and is copied from the
    // old file.
    if (e.sourceRow < 0 || e.sourceRow >= (int32_t)gImportSources.size()) {
        WriteTargetLump(e, name);
        return;
    }
    const ImportSourceRow& r = gImportSources[e.sourceRow];
    FILE* in = src_.Open(r.path);
    // The source may have become shorter since it was listed. The message is shown, the replaced
    // target lumps are kept, and the save goes on with the next entry. One bad source does not
    // stop the import.
    if (!in || (e.size > 0 && (int64_t)e.offset + e.size > FileSizeOf(in))) {
        ErrorBox(owner_, "Could not read %s!", r.path.c_str());
        KeepReplaced(e.sourceRow);
    } else if (raw_) {
        CopyLumpToOutput(&out_, in, (int32_t)e.offset, e.size, name);
    } else if (IsWadRow(r)) {
        WriteWadLump(e, r, in, name);
    } else {
        WriteLooseFile(e, r, in, name);
    }
}

void ImportWriter::WriteTargetLump(const ImportTargetEntry& e, const char* name)
{
    // Stricter than for a source: if the target's own lump cannot be read, the whole output is
    // marked as failed. Going on would put a file in place that has lost a lump the user already
    // had.
    if (e.size > 0 && (int64_t)e.offset + e.size > FileSizeOf(gImportTarget.stream)) {
        ErrorBox(owner_, "Could not read %s!", gImportTarget.path.c_str());
        out_.failed = 1;
        return;
    }
    CopyLumpToOutput(&out_, gImportTarget.stream, (int32_t)e.offset, e.size, name);
}

void ImportWriter::WriteTextureLump(const char* name, int32_t kind)
{
    // The first row of a kind writes the merged lump and later rows of that kind add no entry, so
    // two imported WADs with a PNAMES still give one. When the merge holds nothing for the kind,
    // no entry is written.
    if (kind == LUMP_KIND_PNAMES && !wrotePnames_ && !m_->pnames.empty())
        AddImage(name, m_->pnames), wrotePnames_ = true;
    else if (kind == LUMP_KIND_TEXTURE1 && !wroteTexture1_ && !m_->textures.empty())
        AddImage(name, m_->textures), wroteTexture1_ = true;
    else if (kind == LUMP_KIND_TEXTURE2 && !wroteTexture2_)
        AddImage(name, dummy_), wroteTexture2_ = true;
}

const char* ImportWriter::WriteMidiAsMus(FILE* in, int32_t offset, int32_t size, const char* name)
{
    // The conversion runs in memory, so on an error the output has not been touched and the caller
    // can still copy the original bytes. A failed write of the result is not returned here but
    // shows in out_.failed.
    LumpImage midi, mus;
    const char* error = ReadLump(in, offset, size, &midi) ? ConvertMidiBytesToMus(owner_, midi, name, &mus)
                                                          : "Could not read the MIDI data";
    if (!error)
        AddImage(name, mus);
    return error;
}

void ImportWriter::WriteWadLump(const ImportTargetEntry& e, const ImportSourceRow& r, FILE* in, const char* name)
{
    int32_t kind = 0;
    // Decided by name before the size and the contents are looked at: these lumps come from the
    // merge, and the source bytes, whose patch numbers fit another PNAMES, must not be copied.
    if (IsTextureOrPnamesName(name, "WAD", &kind)) {
        WriteTextureLump(name, kind);
        return;
    }
    if (e.size == 0) {
        AddEmptyOutputEntry(&out_, name);
        return;
    }
    char extension[5] = "";
    DetectLumpKind(in, (int32_t)e.offset, e.size, extension, &kind, nullptr, nullptr, nullptr);
    if (kind == LUMP_KIND_WAVE && toSnd_) {
        // Passed in as the size of the source data and read back as the size of the converted
        // sound, which is what the directory entry needs.
        int32_t size = e.size;
        const char* error = WriteSoundAsDoomSound(0, out_.file.stream, out_.position, in, (int32_t)e.offset, &size);
        if (!error) {
            AddWritten(name, size);
            return;
        }
        InfoBox(owner_, "File=%s\nEntry=%s\n%s!\nData Copied ASIS", r.path.c_str(), name, error);
    } else if (kind == LUMP_KIND_MIDI && toMus_) {
        const char* error = WriteMidiAsMus(in, (int32_t)e.offset, e.size, name);
        if (!error)
            return;
        InfoBox(owner_, "File=%s\nEntry=%s\n%s!\nData Copied ASIS", r.path.c_str(), name, error);
    }
    // Also reached after a failed conversion, once the message was shown: a lump from a WAD is
    // then taken unchanged, while a loose file in the same case is left out.
    CopyLumpToOutput(&out_, in, (int32_t)e.offset, e.size, name);
}

void ImportWriter::WritePicture(const ImportTargetEntry& e, const ImportSourceRow& r, const char* name)
{
    // The first letter is enough, because WriteLooseFile calls this for the types PCX and BMP and
    // no other.
    const bool pcx = r.type[0] == 'P';
    int16_t w = 0, h = 0;
    // The file's colours are matched to the game's (the transparent colour
    // becoming the holes), as the picture-file texture tool does: a picture
    // drawn in another palette order keeps its colours.
    LumpImage lump;
    if (ConvertPictureFile(owner_, r.path.c_str(), pcx ? IMAGE_FILE_PCX : IMAGE_FILE_BMP, gImportPictureKind, 1, &lump,
                           &w, &h) &&
        !lump.empty()) {
        AddImage(name, lump);
    } else if (m_->replaced.count(e.sourceRow)) {
        // A picture that could not be converted gives its place back to the target lump it
        // replaced, so the import does not lose the old picture.
        KeepReplaced(e.sourceRow);
    } else if (pcx) {
        AddEmptyOutputEntry(&out_, name);
    }
}

void ImportWriter::WriteLooseFile(const ImportTargetEntry& e, const ImportSourceRow& r, FILE* in, const char* name)
{
    if (e.size == 0) {
        AddEmptyOutputEntry(&out_, name);
    } else if (strcmp(r.type, "PCX") == 0 || strcmp(r.type, "BMP") == 0) {
        WritePicture(e, r, name);
    } else if (strcmp(r.type, "WAV") == 0 && toSnd_) {
        int32_t size = e.size;
        const char* error = WriteSoundAsDoomSound(0, out_.file.stream, out_.position, in, 0, &size);
        if (!error) {
            AddWritten(name, size);
        } else {
            InfoBox(owner_, "File=%s\nEntry=%s\n%s!\nData not copied", r.path.c_str(), name, error);
            // A loose sound or music file that cannot be converted is not copied. What it replaced
            // in the target comes back; with nothing replaced, the name gets no entry.
            KeepReplaced(e.sourceRow);
        }
    } else if (strcmp(r.type, "MID") == 0 && toMus_) {
        const char* error = WriteMidiAsMus(in, 0, e.size, name);
        if (error) {
            InfoBox(owner_, "File=%s\nEntry=%s\n%s!\nData not copied", r.path.c_str(), name, error);
            KeepReplaced(e.sourceRow);
        }
    } else {
        // Also takes WAV and MID files when the settings leave those formats as they are.
        CopyLumpToOutput(&out_, in, 0, e.size, name);
    }
}

int ImportWriter::Finish()
{
    // The one place where failures gathered during the write take effect. Up to here the target
    // has not been touched, so dropping the output is enough.
    if (out_.failed) {
        AbandonWadOutput(&out_);
        ErrorBox(owner_, "Could not write\n\n%s\n\nThe file is left as it was", gImportTarget.path.c_str());
        return 0;
    }
    // The old file becomes the backup only now that the new one is whole;
    // the target keeps its name (a link, or a copy where links fail).
    std::string backup;
    if (!RenameToBackup(owner_, gImportTarget.path, &backup)) {
        AbandonWadOutput(&out_);
        return 0;
    }
    if (!FinishWadOutput(&out_)) {
        ErrorBox(owner_, "Could not write\n\n%s\n\nThe file is left as it was", gImportTarget.path.c_str());
        return 0;
    }
    return 1;
}

// Writes the new file beside the target (all of it), then keeps the old
// file as the backup and puts the new one in its place. 1 written.
int WriteImportTarget(HWND owner, ImportMerge* m)
{
    // Asked before an output file exists, so a refusal leaves nothing to remove.
    if (!ConfirmHeaderType(owner))
        return 0;
    DeleteMergedTexture(&m->textures, "AADUMMY1");
    ImportWriter writer(owner, m);
    if (!writer.Begin())
        return 0;
    // The answer can be ignored: Finish looks at the same failure flag and then abandons the
    // output.
    writer.WriteEntries();
    return writer.Finish();
}

}  // namespace

namespace {

// Where the sources go: the index of the selected target entry (-1 none),
// its name in *where. 0 when the user cancels.
int ConfirmTargetLocation(HWND owner, const char* selectedName, uint32_t selectedRow, std::string* where)
{
    // An empty name, or one no longer in the list, gives -1 and the sources go to the end. The
    // caller gets the name and not the index, because deleting duplicates shifts the indexes
    // before the place is used.
    int32_t selected =
        selectedName && selectedName[0] ? FindTargetEntry(selectedName, selectedRow, nullptr, nullptr) : -1;
    *where = selected >= 0 ? Name8(gImportTargetList[selected].name) : std::string();
    return MessageWindow(owner, MSGW_WARN | MSGW_CENTER_LINES, "Target Location",
                         selected >= 0 ? "Insert All files after" : "All files will be added to the end", "",
                         where->c_str(), "", "Press Cancel to quit", (const char*)nullptr);
}

// The target entry the sources go after, once the duplicates are gone:
// the end when where is empty. -2 after "Target %s not found?".
int32_t FindInsertPosition(HWND owner, const std::string& where, uint32_t selectedRow)
{
    // For ten entries this is 9, for an empty target -1, which InsertSourceRow turns into position
    // 0. That is why a missing name needs an answer of its own, -2.
    if (where.empty())
        return (int32_t)gImportTargetList.size() - 1;
    // When duplicates are allowed a name can occur several times, and the list row tells which one
    // was selected. Otherwise the name alone decides.
    for (int32_t i = 0; i < (int32_t)gImportTargetList.size(); i++)
        if (LumpNamesEqual(gImportTargetList[i].name, where.c_str()) &&
            (!gImportAllowDuplicates || gImportTargetList[i].listRow == selectedRow))
            return i;
    ErrorBox(owner, "Target %s not found?", where.c_str());
    return -2;
}

void WriteMergeLogSettings()
{
    const uint16_t* rgb = gDisplayConfig.transparentRgb;
    WriteMergeLog(
        "\n", FormatText("Processing %d Imported Lumps", (int)gImportSources.size()).c_str(), "\n",
        FormatText("Transparent Color index=%hd RGB=%hd,%hd,%hd GammaAdj=%hd", (short)gDisplayConfig.transparentIndex,
                   (short)rgb[0], (short)rgb[1], (short)rgb[2], (short)gDisplayConfig.paletteBrightness)
            .c_str(),
        "\n", strcmp(ImportSoundExtension(), ".SND") == 0 ? "WAV converted to DOOM format" : "WAV format left as is ",
        "\n", strcmp(ImportMusicExtension(), ".MUS") == 0 ? "MIDI converted to DOOM format" : "MIDI format left as is",
        "\n\n", (const char*)nullptr);
}

// The PNAMES of the source WADs, merged into the target's. The number of
// texture rows.
int32_t MergeSourcePnames(HWND owner, ImportMerge* m, OpenSource* src, int32_t* position)
{
    // Counts every texture and PNAMES row, also those that cannot be read; MergeSources compares
    // the number with the rows handled to find texture lumps without a PNAMES. This must run over
    // all sources before textures are merged, as patch numbers are translated into the finished
    // table.
    int32_t textureRows = 0;
    for (int32_t i = 0; i < (int32_t)gImportSources.size(); i++) {
        const ImportSourceRow& r = gImportSources[i];
        if (TextureKindOf(r))
            textureRows++;
        if (TextureKindOf(r) != LUMP_KIND_PNAMES)
            continue;
        LumpImage data;
        if (!src->Open(r.path)) {
            CouldNotAccess(owner, r.path);
            continue;
        }
        if (!LoadSourceLump(owner, src, r.name, LUMP_KIND_PNAMES, &data))
            continue;
        // Gives the lump its place in the target's directory. Its bytes come from the merged table
        // when the entry is written.
        m->added += InsertSourceRow(owner, position, i, src->isWad ? &src->dir : nullptr) > 0;
        MergePnamesTable(owner, &m->pnames, data);
    }
    return textureRows;
}

// The texture lumps of the file of the PNAMES row, the patch numbers
// translated. The number of rows handled.
int32_t MergeTexturesOfFile(HWND owner, ImportMerge* m, OpenSource* src, int32_t* position, const std::string& path)
{
    int32_t handled = 0;
    for (int32_t k = 0; k < (int32_t)gImportSources.size(); k++) {
        const ImportSourceRow& t = gImportSources[k];
        int32_t kind = TextureKindOf(t);
        if ((kind != LUMP_KIND_TEXTURE1 && kind != LUMP_KIND_TEXTURE2) || t.path != path)
            continue;
        // Counted before the lump is loaded, so a damaged one, which has had its own message, is
        // not reported again as lacking a PNAMES.
        handled++;
        LumpImage data;
        if (!LoadSourceLump(owner, src, t.name, kind, &data))
            continue;
        // Must come before the merge. If a texture uses patch 5 and the name at 5 in the source's
        // table stands at 312 in the merged one, the number becomes 312; left at 5 it would show
        // some other patch.
        m->counts.invalid += RemapTexturePatches(&data, m->sourcePnames, m->pnames);
        m->added += InsertSourceRow(owner, position, k, src->isWad ? &src->dir : nullptr) > 0;
        MergeTextureLump(owner, &m->textures, data, &m->counts);
    }
    return handled;
}

// The texture lumps of every source with a PNAMES. The number of rows
// handled (PNAMES and texture rows).
int32_t MergeSourceTextures(HWND owner, ImportMerge* m, OpenSource* src, int32_t* position)
{
    // Goes by the PNAMES rows, so the textures of a file without one are never reached. With
    // PNAMES, TEXTURE1 and TEXTURE2 from one file and a lone TEXTURE1 from another, 3 rows are
    // handled out of 4, and the difference brings up the message in MergeSources.
    int32_t handled = 0;
    for (int32_t i = 0; i < (int32_t)gImportSources.size(); i++) {
        const ImportSourceRow& p = gImportSources[i];
        if (TextureKindOf(p) != LUMP_KIND_PNAMES)
            continue;
        handled++;
        if (!src->Open(p.path)) {
            CouldNotAccess(owner, p.path);
            continue;
        }
        if (!LoadSourceLump(owner, src, p.name, LUMP_KIND_PNAMES, &m->sourcePnames))
            continue;
        handled += MergeTexturesOfFile(owner, m, src, position, p.path);
        // The table belongs to this file alone; the next file's patch numbers must not be read
        // against it.
        m->sourcePnames.clear();
    }
    return handled;
}

// Deletes the target's entries of row's name before the row goes in, and
// keeps *position on the entry it named.
void DeleteDuplicateOfRow(HWND owner, ImportMerge* m, int32_t row, int32_t* position)
{
    const ImportSourceRow& r = gImportSources[row];
    // Erasing entries shifts the indexes behind them, so the entry at the position is remembered
    // by name and looked up again afterwards.
    std::string resume = *position >= 0 && *position < (int32_t)gImportTargetList.size()
                             ? Name8(gImportTargetList[*position].name)
                             : std::string();
    // The entry at the position may be the very one deleted. It cannot be found again, so the
    // position steps back by one, though not below 0.
    bool atPosition = !resume.empty() && LumpNamesEqual(resume.c_str(), r.name);
    WriteMergeLog(r.name, "** Duplicate Name (deleted)\n", (const char*)nullptr);
    DeleteReplacedEntries(m, row, r.name);
    if (atPosition) {
        *position = std::max<int32_t>(*position - 1, 0);
    } else if (!resume.empty()) {
        int32_t again = FindTargetEntry(resume.c_str(), TARGET_ROW_NONE, nullptr, nullptr);
        if (again >= 0)
            *position = again;
        else
            ErrorBox(owner, "** ERROR ** Resume name %s not found\n\nAfter Deleting duplicate %s", resume.c_str(),
                     r.name);
    }
    *position = std::min<int32_t>(*position, (int32_t)gImportTargetList.size() - 1);
}

// Every row that is not a texture lump.
void InsertOtherRows(HWND owner, ImportMerge* m, OpenSource* src, int32_t* position)
{
    ShowProgress(owner, FormatText("Processing %d Imported Lumps", (int)gImportSources.size()).c_str(), PROGRESS_OPEN,
                 (int32_t)gImportSources.size());
    for (int32_t i = 0; i < (int32_t)gImportSources.size(); i++) {
        const ImportSourceRow& r = gImportSources[i];
        StepProgress(owner, i, (int32_t)gImportSources.size());
        if (TextureKindOf(r))
            continue;
        // Loose files are not opened here: their row already holds the size, and the writer reads
        // them later. A WAD is needed now for its directory.
        FILE* in = IsWadRow(r) ? src->Open(r.path) : nullptr;
        if (IsWadRow(r) && !in) {
            CouldNotAccess(owner, r.path);
            continue;
        }
        // The target's own duplicates are gone already, so a match here is a row put in earlier in
        // this save. Of two source rows with one name, the later takes the place of the earlier.
        if (!gImportAllowDuplicates && FindTargetEntry(r.name, TARGET_ROW_NONE, nullptr, nullptr) >= 0)
            DeleteDuplicateOfRow(owner, m, i, position);
        m->added += InsertSourceRow(owner, position, i, in && src->isWad ? &src->dir : nullptr) > 0;
    }
    ShowProgress(owner, "", PROGRESS_CLOSE, 0);
}

// The sources merged into the target's directory in memory. 0 when the
// user cancels or the merge cannot go on (the log is closed then; the
// caller puts the target's list back).
int MergeSources(HWND owner, ImportMerge* m, const char* selectedName, uint32_t selectedRow)
{
    std::string where;
    if (!ConfirmTargetLocation(owner, selectedName, selectedRow, &where)) {
        CloseMergeLog();
        return 0;
    }
    // Has to come before the deletion below. That removes the target's TEXTURE1 and PNAMES entries
    // when a source brings its own, and their contents then survive in the merge alone.
    LoadTargetTextureLumps(owner, m);
    ShowStatusToolText("Import checking duplicates");
    if (!CheckImportDuplicates(owner, m)) {
        CloseMergeLog();
        return 0;
    }
    if (!gImportAllowDuplicates && m->duplicates) {
        ShowStatusToolText("Import deleting Duplicates");
        for (int32_t i = 0; i < (int32_t)gImportSources.size(); i++)
            DeleteReplacedEntries(m, i, gImportSources[i].name);
    }
    // Looked up after the deletion, when the indexes are final. If the selected entry was itself a
    // replaced duplicate, its name is gone and the save stops here.
    int32_t position = FindInsertPosition(owner, where, selectedRow);
    if (position == -2) {
        CloseMergeLog();
        return 0;
    }
    WriteMergeLogSettings();
    OpenSource src;
    // The two steps depend on their order: the first finishes the merged name table, the second
    // translates patch numbers into it. Both move position on, so the remaining rows go in behind
    // the texture lumps.
    const int32_t textureRows = MergeSourcePnames(owner, m, &src, &position);
    const int32_t handled = MergeSourceTextures(owner, m, &src, &position);
    if (handled != textureRows)
        InfoBox(owner,
                "A TEXTURE file was found with no matching PNAMES\n\nA single PNAMES must exist for any "
                "TEXTURE1/TEXTURE2 lump %d,%d",
                (int)handled, (int)textureRows);
    InsertOtherRows(owner, m, &src, &position);
    if (gImportSortTextures && !m->textures.empty()) {
        ShowStatusToolText("Sorting Textures");
        SortTextureLump(owner, &m->textures);
    }
    return 1;
}

// The merge log's totals after the target was written; the target is
// opened again for the next edits.
void ReportImportWritten(const ImportMerge& m)
{
    ShowStatusToolText("Import Completed");
    // The open stream still belongs to the file as it was before the write, so the path is opened
    // again to reach the new one.
    if (gImportTarget.stream)
        fclose(gImportTarget.stream);
    gImportTarget.stream = fopen(gImportTarget.path.c_str(), "rb");
    WadDirectory dir;
    ReadWadDirectory(gImportTarget.stream, &dir);
    WriteMergeLog("Target File Name=", gImportTarget.path.c_str(), "\n",
                  FormatText("Target File Entries=%d", (int)dir.header.entryCount).c_str(), "\n",
                  FormatText("\nTotal Added= %d Duplicates= %d\n", (int)m.added, (int)m.duplicates).c_str(),
                  (const char*)nullptr);
    gImportTarget.changes = 0;
    gImportTarget.filesAdded = 0;
    if (m.textures.empty())
        return;
    ReportUnusedPnames(m.pnames, m.textures, nullptr);
    int32_t count = 0;
    CountTextureLumps(m.textures, &count);
    // A PNAMES lump is a four-byte count and eight bytes for each name, which gives the size
    // logged below: 350 names make 350 * 8 + 4 = 2804 bytes.
    int32_t pnames = (int32_t)PnamesNames(m.pnames).size();
    WriteMergeLog(FormatText("Total TEXURE1= %d size= %d\n\n      Add = %d\n      Dup = %d\n      Rep = "
                             "%d\n\nTotal PNAMES = %d size= %d\n\n",
                             (int)count, (int)m.textures.size(), (int)m.counts.added, 0, (int)m.counts.replaced,
                             (int)pnames, (int)(pnames * 8 + 4))
                      .c_str(),
                  (const char*)nullptr);
}

}  // namespace

// Answers 1 when the target was written. selectedName and selectedRow tell which target entry the
// sources go after; an empty name means the end.
int SaveImport(HWND owner, const char* selectedName, uint32_t selectedRow)
{
    if (gImportTarget.path.empty() || !gImportTarget.stream) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "No Target File", "Please Select a Target PWAD",
                      (const char*)nullptr);
        return 0;
    }
    ImportMerge m;
    // A save that stops or fails leaves the target's list as the file has
    // it, so that the next Save merges the sources afresh.
    const std::vector<ImportTargetEntry> before = gImportTargetList;
    // With no sources the merge stays empty and the list is written as it stands, which gives a
    // fresh copy of the target without gaps the old file may have had between lumps.
    if (gImportSources.empty()) {
        if (!MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "No Source Files",
                           "There are no Source Files selected", "", "Do you just want to rewrite the current",
                           "Target File?", (const char*)nullptr))
            return 0;
        OpenMergeLog(owner);
    } else {
        OpenMergeLog(owner);
        // MergeSources has closed the log when it answers 0, so this way out puts the list back
        // and does not show the log.
        if (!MergeSources(owner, &m, selectedName, selectedRow)) {
            gImportTargetList = before;
            return 0;
        }
    }
    ShowStatusToolText("Import writing file");
    int written = WriteImportTarget(owner, &m);
    if (written)
        ReportImportWritten(m);
    else
        gImportTargetList = before;
    ShowMergeLog(owner, "Merge/Import Log");
    return written;
}

// ---- the reports ----

namespace {

// Walks the raw lump: a count, a table of four-byte offsets, and at each offset a texture head
// followed by its patch records. Anything that would reach outside the lump is skipped, so a
// damaged lump can make a patch look unused but is not read past its end.
bool IsPatchUsedInTextureLump(int16_t patch, const LumpImage& textures)
{
    int32_t count = 0;
    CountTextureLumps(textures, &count);
    const int32_t size = (int32_t)textures.size();
    // The test asks for the whole table entry: entry 0 takes bytes 4 to 7, so the lump needs at
    // least 8. In 64 bits a huge count cannot make the sum overflow.
    for (int32_t i = 0; i < count && 4 + 4 * (int64_t)i + 4 <= size; i++) {
        int32_t offset = LeI32(&textures[4 + 4 * (size_t)i]);
        if (offset < 0 || (int64_t)offset + gTextureDefSize > size)
            continue;
        // gPatchCountWord counts 16-bit words, hence the factor 2. The test above has made sure
        // that the texture head lies inside the lump. A negative number of patches gives no turn
        // of the loop.
        int16_t patches = LeI16(&textures[(size_t)offset + 2 * gPatchCountWord]);
        for (int16_t k = 0; k < patches; k++) {
            // The patch number follows the record's two 16-bit origin values, hence the 4. With a
            // head of 22 bytes and records of 10, patch 2 of a texture at offset 100 has its
            // number at 100 + 22 + 20 + 4 = 146.
            int64_t at = (int64_t)offset + gTextureDefSize + (int64_t)k * gPatchDefSize + 4;
            if (at + 2 > size)
                break;
            if (LeI16(&textures[(size_t)at]) == patch)
                return true;
        }
    }
    return false;
}

}  // namespace

// Writes to the merge log, so the caller opens it first. The second lump may be null. 0 is the
// answer both when every name is used and when pnames is empty; in the latter case nothing is
// logged.
int32_t ReportUnusedPnames(const LumpImage& pnames, const LumpImage& first, const LumpImage* second)
{
    if (pnames.empty())
        return 0;
    std::vector<std::string> names = PnamesNames(pnames);
    WriteMergeLog(FormatText("== Checking %d PNAMES patch names used in Textures ==", (int)names.size()).c_str(),
                  "\n\n", (const char*)nullptr);
    int32_t unused = 0;
    for (int32_t i = 0; i < (int32_t)names.size(); i++) {
        if (IsPatchUsedInTextureLump((int16_t)i, first) || (second && IsPatchUsedInTextureLump((int16_t)i, *second)))
            continue;
        unused++;
        WriteMergeLog(FormatText("PNAMES index=%03hd Patchname= %8.8s not used", (short)i, names[i].c_str()).c_str(),
                      "\n", (const char*)nullptr);
    }
    if (unused)
        WriteMergeLog(FormatText("\nTotal Pnames not Used= %d", (int)unused).c_str(), "\n", (const char*)nullptr);
    else
        WriteMergeLog("All Pnames are Used", "\n", (const char*)nullptr);
    return unused;
}

// Counts the patch names for which neither the main WAD nor the target has a lump. 0 is also
// returned when the main WAD could not be read, so the number alone does not prove that nothing is
// missing.
int32_t CheckPnamesInWads(const char* mainWad, const char* targetPath, const LumpImage& pnames)
{
    if (pnames.empty())
        return 0;
    FILE* stream = fopen(mainWad, "rb");
    if (!stream) {
        WriteMergeLog("** Could not open IWAD ** ", mainWad, "\n", (const char*)nullptr);
        return 0;
    }
    std::vector<SourceLump> dir;
    char type[5] = "";
    bool ok = WadSeek(stream, 0) && WadRead(stream, type, 4) && ReadSourceDirectory(stream, &dir);
    fclose(stream);
    std::vector<std::string> names = PnamesNames(pnames);
    WriteMergeLog(FormatText("** Checking %d PNAMES to the following WADS **", (int)names.size()).c_str(), "\n\n",
                  FormatText("%7d entries in %4.4s %s", (int)dir.size(), type, mainWad).c_str(), "\n",
                  FormatText("%7d entries in PWAD %s", (int)gImportTargetList.size(), targetPath).c_str(), "\n\n",
                  (const char*)nullptr);
    // Placed after the heading was logged, so the log names both files and shows 0 entries for a
    // main WAD whose directory could not be read.
    if (!ok || dir.empty())
        return 0;
    std::unordered_set<uint64_t> present;
    for (const SourceLump& e : dir)
        present.insert(NameKey(e.name));
    // Taken from the list in memory and not from the file, so source rows already put into the
    // target count as present.
    for (const ImportTargetEntry& e : gImportTargetList)
        present.insert(NameKey(e.name));
    int32_t missing = 0;
    for (const std::string& n : names) {
        if (present.count(NameKey(n.c_str())))
            continue;
        missing++;
        WriteMergeLog(FormatText("Texture lump not found for Pname=%8.8s", n.c_str()).c_str(), "\n",
                      (const char*)nullptr);
    }
    if (missing)
        WriteMergeLog(FormatText("\nTotal Texture lumps not found=%d", (int)missing).c_str(), "\n",
                      (const char*)nullptr);
    else
        WriteMergeLog("All Texture lumps found", "\n", (const char*)nullptr);
    return missing;
}

int VerifyImportPnames(HWND owner, const char* mainWad)
{
    // A merge of its own, filled from the target's lumps and thrown away at the end: the check
    // changes neither the target nor its list. With no target open the list is empty and the first
    // message below answers.
    ImportMerge m;
    LoadTargetTextureLumps(owner, &m);
    if (m.pnames.empty()) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "No PNAMES lump in Target File",
                      "Please Select a Target PWAD", "with a PNAMES entry", (const char*)nullptr);
        return 0;
    }
    if (m.textures.empty()) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "No TEXTURE lump in Target File",
                      "Please Select a Target PWAD", "with TEXTURE1 or TEXTURE2 entries", (const char*)nullptr);
        return 0;
    }
    OpenMergeLog(owner);
    int32_t count = 0;
    CountTextureLumps(m.textures, &count);
    int32_t pnames = (int32_t)PnamesNames(m.pnames).size();
    WriteMergeLog("== Checking Patch names used in Textures ==", "\n\n",
                  FormatText("Total TEXURES= %d size= %d\nTotal PNAMES = %d size= %d\n", (int)count,
                             (int)m.textures.size(), (int)pnames, (int)(pnames * 8 + 4))
                      .c_str(),
                  (const char*)nullptr);
    ReportUnusedPnames(m.pnames, m.textures, nullptr);
    WriteMergeLog("\n", (const char*)nullptr);
    CheckPnamesInWads(mainWad, gImportTarget.path.c_str(), m.pnames);
    ShowMergeLog(owner, "Merge/Import Log");
    return 1;
}
