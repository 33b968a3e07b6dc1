// lumprename.cpp - the lump directory editor.
#include "lumps/lumprename.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "common/controlproject.h"
#include "common/dlgutils.h"
#include "common/filedialogs.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/progress.h"
#include "common/utils.h"
#include "common/lebytes.h"
#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/levelsave.h"
#include "core/lumps.h"
#include "core/wadchoosers.h"
#include "lumps/levelpreview.h"
#include "lumps/lumpnames.h"
#include "lumps/preview.h"
#include "lumps/texturetools.h"
#include "pictures/texconvert.h"
#include "lumps/soundplay.h"
#include "pictures/picboxes.h"
#include "pictures/lumpkinds.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/window.h"

RenameModel gRename;
RenameOptions gRenameOptions;

namespace {

// Directory-copy index by entry number, rebuilt after the copy changes.
std::unordered_map<int32_t, int32_t> gDirIndex;

}  // namespace

void IndexRenameDirectory()
{
    gDirIndex.clear();
    for (int32_t i = 0; i < (int32_t)gRename.dir.size(); i++)
        gDirIndex[gRename.dir[i].entryNumber] = i;
}

namespace {

enum {
    ID_OLD = 1216,
    ID_NEW = 1217,
    ID_OLD_NAME = 1248,
    ID_NEW_NAME = 1249,
    ID_LEFT = 1168,
    ID_COPIED = 1169,
    ID_OLD_ACTIVE = 1170,
    ID_NEW_ACTIVE = 1171,
    ID_START = 1172,
    ID_STATUS = 1177,
    ID_PATH = 1178,
    ID_ARROW = 1179,
    ID_PREVIEW = 1280,
    ID_RENAME = 1024,
    ID_RESTORE = 1025,
    ID_INSERT = 1026,
    ID_SORT = 1027,
    ID_RESTORE_ALL = 1028,
    ID_MOVE = 1029,
    ID_SELECT_ALL = 1031,
    ID_COPY = 1032,
    ID_SHOW_TYPES = 1033,
    ID_UP = 1034,
    ID_DOWN = 1035,
    ID_SAVE = 108,
    ID_LEVEL_TEXTURES = 1043,
    ID_TEXTURE_REPORTS = 1044,
    ID_TEXTURE_DELETION = 1045,
    ID_TEXTURE_CONVERSION = 1046,
    ID_PREVIEW_BOX = 1056,
    ID_DUPS_BOX = 1057,
    ID_AFTER_BOX = 1058,
    ID_FILTER_FIRST = 1065,
    MSG_STATUS = 1537,
};

// The list the preview shows (0 old, 1 new) and its row.
int gPreviewList = 0;
int32_t gPreviewRow = 0;
int gTyping[2] = {0, 0};
// The data preview's text window (null when none).
HWND gRenameChild = nullptr;

std::string Name8(const char* name)
{
    char text[9] = {};
    memcpy(text, name, 8);
    return text;
}

WadEntry MakeRecord(const WadDiskEntry& d, int32_t number)
{
    WadEntry e{};
    e.offset = d.offset;
    e.size = d.size;
    SetLumpName(e.name, Name8(d.name).c_str());
    e.ownerSlot = -1;
    e.entryNumber = number;
    return e;
}

// Which kind filter an entry passes through.
int FilterOf(const WadEntry& e, int level)
{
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
    ~RenameProgress()
    {
        if (shown) {
            StepProgress(owner, 100, 100);
            ShowProgress(owner, "", PROGRESS_CLOSE, 0);
        }
    }
};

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

// Copies size bytes from source at offset to target; 1 when whole.
int CopyBytes(FILE* source, int32_t offset, int32_t size, FILE* target)
{
    if (fseek(source, offset, SEEK_SET) != 0)
        return 0;
    std::vector<uint8_t> buffer(65536);
    while (size > 0) {
        size_t n = std::min<size_t>((size_t)size, buffer.size());
        if (fread(buffer.data(), 1, n, source) != n || fwrite(buffer.data(), 1, n, target) != n)
            return 0;
        size -= (int32_t)n;
    }
    return 1;
}

}  // namespace

// ---- the model ----

void CloseRenameWorkFile()
{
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

int LoadRenameWorkFile(HWND owner, const char* path)
{
    CloseRenameWorkFile();
    FILE* stream = fopen(path, "rb");
    if (!stream) {
        ErrorBox(owner, "Could not open %s", path);
        return 0;
    }
    WadHeader header;
    std::vector<WadDiskEntry> entries;
    int64_t fileSize = GetStreamSize(stream, 1);
    bool ok = ReadDiskDirectory(stream, &header, entries);
    for (size_t i = 0; ok && i < entries.size(); i++)
        ok = entries[i].offset >= 0 && entries[i].size >= 0 && (int64_t)entries[i].offset + entries[i].size <= fileSize;
    if (!ok) {
        fclose(stream);
        ErrorBox(owner, "%s\n\nis damaged: its directory or a lump lies outside the file.\nNothing was changed.", path);
        return 0;
    }
    gRename.path = path;
    gRename.stream = stream;
    gRename.nextInserted = -2;
    for (size_t i = 0; i < entries.size(); i++)
        gRename.dir.push_back(MakeRecord(entries[i], (int32_t)i));
    if (gRename.dir.empty()) {
        WadDiskEntry dummy{12, 0, {'D', 'U', 'M', 'M', 'Y', 0, 0, 0}};
        gRename.dir.push_back(MakeRecord(dummy, gRename.nextInserted--));
    }
    IndexRenameDirectory();
    FillRenameModel(owner, 2);
    return 1;
}

void FillRenameModel(HWND owner, int mode)
{
    if (mode == 1 && !gRename.path.empty()) {
        std::string path = gRename.path;
        LoadRenameWorkFile(owner, path.c_str());
        return;
    }
    gRename.oldList.clear();
    gRename.newList.clear();
    gRename.sortState = 0;
    gRename.startTotal = 0;
    bool allKinds = std::all_of(std::begin(gRenameOptions.filters), std::end(gRenameOptions.filters),
                                [](uint16_t f) { return f != 0; });
    int badNames = 0;
    int32_t total = (int32_t)gRename.dir.size();
    RenameProgress progress(owner, "Processing %d Entries", total, total > 500);
    for (int32_t i = 0; i < total; i++) {
        progress.Step(i);
        WadEntry& e = gRename.dir[i];
        if ((uint8_t)e.name[0] < 32) {
            char bad[16];
            snprintf(bad, sizeof bad, "bad%d", badNames++);
            SetLumpName(e.name, bad);
        }
        int count = 1;
        int level = LevelLumpCount(&e, i, total, &count) != 0;
        if (!level && IsLevelLumpName(e.name) > 0)
            MessageWindow(owner, MSGW_INFO_CENTERED, "Lump Name Reserverd", Name8(e.name).c_str(), "** Warning **", "",
                          "This is not a valid lump name by itself", (const char*)nullptr);
        gRename.startTotal++;
        bool listed = e.entryNumber >= 0 && (allKinds || gRenameOptions.filters[FilterOf(e, level)]);
        if (listed)
            gRename.oldList.push_back(e);
        if (level)
            i += count - 1;
    }
    if (badNames)
        MessageWindow(owner, MSGW_INFO_CENTERED, "Lump Names", "This file has invalid Lump names", "",
                      "The names were made into names BADxx", "", "If you save, these new names are used",
                      (const char*)nullptr);
}

int32_t FindRenameEntry(const WadEntry& record, int* group)
{
    *group = 1;
    int32_t total = (int32_t)gRename.dir.size();
    auto found = gDirIndex.find(record.entryNumber);
    if (found == gDirIndex.end() || found->second >= total)
        return -1;
    int32_t i = found->second;
    int count = 1;
    if (LevelLumpCount(&gRename.dir[i], i, total, &count) != 0)
        *group = count;
    return i;
}

int32_t CopyToNewList(HWND owner, const std::vector<int32_t>& rows, int32_t at)
{
    int32_t last = -1;
    at = std::clamp(at, 0, (int32_t)gRename.newList.size());
    std::vector<WadEntry> picked;
    for (int32_t row : rows)
        if (row >= 0 && row < (int32_t)gRename.oldList.size())
            picked.push_back(gRename.oldList[row]);
    {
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
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        progress.Step(done++);
        if (*it >= 0 && *it < (int32_t)gRename.oldList.size())
            gRename.oldList.erase(gRename.oldList.begin() + *it);
    }
    return last;
}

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
    if (!newName[0] || strcasecmp(old.c_str(), newName) == 0)
        return -1;
    int group = 1;
    int32_t at = FindRenameEntry(record, &group);
    int level = at >= 0 && group > 1;
    if ((!gRenameOptions.allowDups || level) && InNewList(newName)) {
        MessageWindow(owner, MSGW_INFO_CENTERED, "Lump Name in Use",
                      FormatText("New lump name %s is already in use!", newName).c_str(), (const char*)nullptr);
        return 0;
    }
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
    SetLumpName(record.name, newName);
    if (at >= 0) {
        SetLumpName(gRename.dir[at].name, newName);
        if (level && group >= 13) {
            std::string glOld = "GL_" + old, glNew = "GL_" + std::string(newName);
            for (int32_t i = at; i < at + group && i < (int32_t)gRename.dir.size(); i++)
                if (LumpNamesEqual(gRename.dir[i].name, glOld.c_str()))
                    SetLumpName(gRename.dir[i].name, glNew.c_str());
        }
    }
    return 1;
}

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
    SetLumpName(e.name, name);
    e.ownerSlot = -1;
    e.entryNumber = gRename.nextInserted--;
    gRename.newList.insert(gRename.newList.begin() + row + (after ? 1 : 0), e);
    gRename.dir.insert(gRename.dir.begin() + at + (after ? group : 0), e);
    IndexRenameDirectory();
    return 1;
}

int32_t MoveNewListEntry(int32_t source, int32_t target, int after)
{
    int32_t n = (int32_t)gRename.newList.size();
    if (source < 0 || source >= n || target < 0 || target >= n || source == target)
        return source;
    WadEntry e = gRename.newList[source];
    gRename.newList.erase(gRename.newList.begin() + source);
    if (target > source)
        target--;
    int32_t at = target + (after ? 1 : 0);
    gRename.newList.insert(gRename.newList.begin() + at, e);
    return at;
}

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

int WriteRebuiltWad(HWND owner, FILE* source, FILE* target)
{
    uint8_t header[12] = {'P', 'W', 'A', 'D'};
    if (fseek(source, 0, SEEK_SET) != 0 || fread(header, 1, 4, source) != 4)
        return 0;
    PutLe32(header + 4, 0);
    PutLe32(header + 8, 12);
    if (fwrite(header, 1, 12, target) != 12)
        return 0;
    int64_t offset = 12;
    std::vector<WadDiskEntry> out;
    RenameProgress progress(owner, "Copying %d Entries", (int32_t)gRename.newList.size(), true);
    for (size_t k = 0; k < gRename.newList.size(); k++) {
        progress.Step((int32_t)k);
        const WadEntry& record = gRename.newList[k];
        int group = 1;
        int32_t at = FindRenameEntry(record, &group);
        if (at < 0) {
            InfoBox(owner, "%d Lump %-8.8s missing when writing data?", (int)k, Name8(record.name).c_str());
            continue;
        }
        for (int32_t i = at; i < at + group; i++) {
            const WadEntry& e = gRename.dir[i];
            auto changed = gRename.changedBytes.find(e.entryNumber);
            int32_t size = changed == gRename.changedBytes.end() ? e.size : (int32_t)changed->second.size();
            if (size < 0)
                continue;
            if (offset + size > 0x7FFFFFFF) {
                ErrorBox(owner, "The new file would be larger than a WAD can be.");
                return 0;
            }
            if (changed != gRename.changedBytes.end()) {
                if (size > 0 && fwrite(changed->second.data(), 1, (size_t)size, target) != (size_t)size)
                    return 0;
            } else if (size > 0 && !CopyBytes(source, e.offset, size, target)) {
                return 0;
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
        return 0;
    PutLe32(header + 4, (int32_t)out.size());
    PutLe32(header + 8, (int32_t)offset);
    return fseek(target, 4, SEEK_SET) == 0 && fwrite(header + 4, 1, 8, target) == 8 && fflush(target) == 0;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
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

int SaveRenamedWad(HWND owner, const char* target)
{
    if (!gRename.stream || gRename.newList.empty())
        return 0;
    std::string work = gRename.path;
    // Over the work file by another spelling (a symbolic link too), the new
    // file takes the work file's own name.
    bool same = SameFile(work, target);
    std::string written = same ? work : std::string(target);
    SafeFile out;
    if (!BeginSafeFile(&out, written.c_str()))
        return 0;
    if (!WriteRebuiltWad(owner, gRename.stream, out.stream)) {
        AbandonSafeFile(&out);
        ErrorBox(owner, "Could not write\n\n%s\n\nYour old file is %s", target, work.c_str());
        return 0;
    }
    std::string source = work;
    if (same && !RenameToBackup(owner, work, &source)) {
        AbandonSafeFile(&out);
        return 0;
    }
    if (!CommitSafeFile(&out))
        return 0;
    char tag[5] = "PWAD";
    fseek(gRename.stream, 0, SEEK_SET);
    if (fread(tag, 1, 4, gRename.stream) != 4)
        memcpy(tag, "PWAD", 4);
    MessageWindow(owner, MSGW_INFO_CENTERED, "Save Status", "File has been rewritten", "", tag, written.c_str(), "",
                  "If you made a mistake, this is the original copy", "", source.c_str(), (const char*)nullptr);
    LoadRenameWorkFile(owner, written.c_str());
    return 1;
}

// ---- the dialog ----

namespace {

HWND List(HWND dlg, int which) { return GetDlgItem(dlg, which ? ID_NEW : ID_OLD); }

std::vector<WadEntry>& Records(int which) { return which ? gRename.newList : gRename.oldList; }

void FillListBox(HWND dlg, int which)
{
    HWND list = List(dlg, which);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const WadEntry& e : Records(which))
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)Name8(e.name).c_str());
}

std::vector<int32_t> SelectedRows(HWND dlg, int which)
{
    HWND list = List(dlg, which);
    int n = (int)SendMessage(list, LB_GETSELCOUNT, 0, 0);
    std::vector<int> rows((size_t)std::max(n, 0));
    if (n > 0)
        n = (int)SendMessage(list, LB_GETSELITEMS, (WPARAM)n, (LPARAM)rows.data());
    rows.resize((size_t)std::max(n, 0));
    std::sort(rows.begin(), rows.end());
    return std::vector<int32_t>(rows.begin(), rows.end());
}

int32_t CaretRow(HWND dlg, int which)
{
    int32_t row = (int32_t)SendMessage(List(dlg, which), LB_GETCARETINDEX, 0, 0);
    int32_t n = (int32_t)Records(which).size();
    return n == 0 ? -1 : std::clamp(row, 0, n - 1);
}

void ShowRenameCounts(HWND dlg)
{
    SetDlgItemText(dlg, ID_LEFT, FormatText("%d left", (int)gRename.oldList.size()).c_str());
    SetDlgItemText(dlg, ID_COPIED, FormatText("%d copied", (int)gRename.newList.size()).c_str());
    for (int which = 0; which < 2; which++)
        SetDlgItemText(dlg, which ? ID_NEW_ACTIVE : ID_OLD_ACTIVE,
                       FormatText("%d active", (int)SelectedRows(dlg, which).size()).c_str());
    SetDlgItemText(dlg, ID_START, FormatText("%d\nstart", (int)gRename.startTotal).c_str());
    bool any = !gRename.newList.empty();
    for (int id : {ID_RENAME, ID_RESTORE, ID_INSERT, ID_MOVE, ID_RESTORE_ALL, ID_SAVE})
        EnableWindow(GetDlgItem(dlg, id), any);
    for (int id : {ID_SELECT_ALL, ID_COPY})
        EnableWindow(GetDlgItem(dlg, id), !gRename.oldList.empty());
}

void Select(HWND dlg, int which, int32_t row)
{
    HWND list = List(dlg, which);
    int32_t n = (int32_t)Records(which).size();
    if (n == 0) {
        SetDlgItemText(dlg, which ? ID_NEW_NAME : ID_OLD_NAME, "");
        return;
    }
    row = std::clamp(row, 0, n - 1);
    SendMessage(list, LB_SETSEL, 1, row);
    SendMessage(list, LB_SETCARETINDEX, (WPARAM)row, 0);
    SetDlgItemText(dlg, which ? ID_NEW_NAME : ID_OLD_NAME, Name8(Records(which)[row].name).c_str());
    gPreviewList = which;
    gPreviewRow = row;
    InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
}

void Refill(HWND dlg, int32_t oldRow, int32_t newRow)
{
    FillListBox(dlg, 0);
    FillListBox(dlg, 1);
    if (oldRow >= 0)
        Select(dlg, 0, oldRow);
    if (newRow >= 0)
        Select(dlg, 1, newRow);
    SetDlgItemText(dlg, ID_SORT, gRename.sortState ? "Sort Asis" : "Sort Alpha");
    ShowRenameCounts(dlg);
}

void CopySelected(HWND dlg, bool all)
{
    std::vector<int32_t> rows;
    if (all)
        for (int32_t i = 0; i < (int32_t)gRename.oldList.size(); i++)
            rows.push_back(i);
    else
        rows = SelectedRows(dlg, 0);
    if (rows.empty())
        return;
    int32_t at = gRename.newList.empty() ? 0 : CaretRow(dlg, 1) + (gRenameOptions.insertAfter ? 1 : 0);
    int32_t last = CopyToNewList(dlg, rows, at);
    Refill(dlg, rows.front(), last >= 0 ? last : (int32_t)gRename.newList.size() - 1);
}

void RestoreSelected(HWND dlg)
{
    std::vector<int32_t> rows = SelectedRows(dlg, 1);
    if (rows.empty())
        return;
    RestoreToOldList(rows);
    Refill(dlg, 0, rows.front());
}

void AskRename(HWND dlg)
{
    int32_t row = CaretRow(dlg, 1);
    if (row < 0) {
        MessageWindow(dlg, MSGW_INFO_CENTERED, "Lump Name not Found", "Please select a lump to Rename", "",
                      "Place our cursor on a name on the right side", "and left mouse click on the name",
                      (const char*)nullptr);
        return;
    }
    std::string old = Name8(gRename.newList[row].name);
    char name[9];
    snprintf(name, sizeof name, "%s", old.c_str());
    while (InputText(dlg, FormatText("Rename %s", old.c_str()).c_str(), 8, "New Lump Name", name, 1, 0)) {
        if (RenameNewListEntry(dlg, row, name) != 0)
            break;
    }
    Refill(dlg, -1, row);
}

void AskInsert(HWND dlg)
{
    int32_t row = CaretRow(dlg, 1);
    if (row < 0)
        return;
    char name[9] = "";
    uint16_t where = gRenameOptions.insertAfter;
    while (AskLumpInsertOption(dlg, "Insert", name, &where) && name[0]) {
        if (InsertNewLump(dlg, row, name, where)) {
            Refill(dlg, -1, row + (where ? 1 : 0));
            return;
        }
    }
}

void Move(HWND dlg, int32_t source, int32_t target, int after)
{
    const char* name = gRename.newList[target].name;
    if (IsLevelLumpName(name) > 0) {
        MessageWindow(dlg, MSGW_INFO_CENTERED, "Reserved Name", "Reserved name you can't move in front of", "",
                      Name8(name).c_str(), "", "Something is wrong with the Target File?", (const char*)nullptr);
        return;
    }
    Refill(dlg, -1, MoveNewListEntry(source, target, after));
}

void AskMove(HWND dlg)
{
    if (gRename.newList.empty()) {
        InfoBox(dlg, "No data selected yet");
        return;
    }
    int32_t source = CaretRow(dlg, 1);
    std::string sourceName = Name8(gRename.newList[source].name);
    char name[9] = "";
    uint16_t where = 0;
    if (!AskLumpMoveOption(dlg, FormatText("Move %s", sourceName.c_str()).c_str(), name, &where) || !name[0])
        return;
    int32_t target = -1;
    for (int32_t i = 0; i < (int32_t)gRename.newList.size() && target < 0; i++)
        if (LumpNamesEqual(gRename.newList[i].name, name))
            target = i;
    if (target < 0) {
        MessageWindow(dlg, MSGW_INFO_CENTERED, "Lump Name not Found", "Target Lump name not found", "", name,
                      (const char*)nullptr);
        return;
    }
    if (target == source) {
        MessageWindow(dlg, MSGW_INFO_CENTERED, "Duplicate Name", "Source and Target locations are the same", "", name,
                      (const char*)nullptr);
        return;
    }
    Move(dlg, source, target, where);
}

void Save(HWND dlg)
{
    if (gRename.newList.empty())
        return;
    if ((int32_t)gRename.newList.size() < gRename.startTotal &&
        !ConfirmYesNo(dlg,
                      "WARNING - All Lumps Not Selected\n\nThe number of entries selected %d\n\nIs less than the "
                      "number you started with %d\n\npress Cancel to stop",
                      (int)gRename.newList.size(), (int)gRename.startTotal))
        return;
    char path[256];
    snprintf(path, sizeof path, "%s", gRename.path.c_str());
    if (!SaveFileDialog(dlg, "WAD name", path, sizeof path - 1, 1712, 1, 1) || !path[0])
        return;
    if (SaveRenamedWad(dlg, path)) {
        SetDlgItemText(dlg, ID_PATH, gRename.path.c_str());
        Refill(dlg, 0, -1);
    }
}

void Typed(HWND dlg, int which)
{
    int32_t index = -1;
    char buffer[9] = "", out[8] = {};
    HWND edit = GetDlgItem(dlg, which ? ID_NEW_NAME : ID_OLD_NAME);
    if (gTyping[which] && SelectListBoxName(0, edit, List(dlg, which), nullptr, &index, buffer, out) != 0) {
        gPreviewList = which;
        gPreviewRow = index;
        InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
    }
}

void PaintRenamePreview(HWND window)
{
    // A sound or song of the selection plays by itself.
    AutoPlayScope autoPlay;
    DestroyWindowIfOpen(&gRenameChild);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, gDialogFillBrush);
    std::string status = "no file or dir?";
    const std::vector<WadEntry>& list = Records(gPreviewList);
    if (gRename.stream && gPreviewRow >= 0 && gPreviewRow < (int32_t)list.size()) {
        const WadEntry& e = list[gPreviewRow];
        int group = 1;
        int32_t at = FindRenameEntry(e, &group);
        char extension[5] = "LMP";
        int32_t kind = 0;
        if (group > 1) {
            kind = LUMP_KIND_LEVEL;
            snprintf(extension, sizeof extension, "%s", group > 12 ? "LGL" : "LVL");
        } else {
            DetectLumpKind(gRename.stream, e.offset, e.size, extension, &kind, nullptr, nullptr, nullptr);
        }
        status = FormatText("Entry %d %s %8s  Offset= %d Size= %d", (int)e.entryNumber, extension,
                            Name8(e.name).c_str(), (int)e.offset, (int)e.size);
        if (gRenameOptions.preview) {
            switch (kind) {
            case LUMP_KIND_LEVEL:
                DrawWadFileLevelPreview(window, dc, gRename.stream, Name8(e.name).c_str(),
                                        at >= 0 ? gRename.dir[at].entryNumber : -1);
                break;
            case LUMP_KIND_FLAT:
            case LUMP_KIND_SCREEN:
            case LUMP_KIND_SHORT_SCREEN:
                DrawRawFromFile(window, dc, 1, gRename.stream, nullptr, e.offset, e.size, 1, kind);
                break;
            case LUMP_KIND_PIC: DrawPatchFromFile(window, dc, 1, gRename.stream, nullptr, e.offset, e.size); break;
            case LUMP_KIND_IMGZ: DrawImgzFromFile(window, dc, 1, gRename.stream, nullptr, e.offset, e.size); break;
            case LUMP_KIND_PNG: DrawPngFromFile(window, dc, 1, gRename.stream, nullptr, e.offset, e.size); break;
            case LUMP_KIND_RAW_SIZED:
                DrawRawFromFile(window, dc, 1, gRename.stream, nullptr, e.offset, e.size, 1, kind);
                break;
            // Sounds and music start again at every repaint of the preview.
            case LUMP_KIND_DOOMSOUND:
                StopAllSounds();
                PlayDoomSoundLump(window, gRename.stream, e.offset, e.size, 1);
                break;
            case LUMP_KIND_WAVE:
                StopAllSounds();
                PlayWavLump(window, gRename.stream, nullptr, e.offset, e.size, 1);
                break;
            case LUMP_KIND_MUS:
            case LUMP_KIND_MIDI:
                ShowMusicIcon(window);
                StopAllSounds();
                if (kind == LUMP_KIND_MUS)
                    PlayMusLump(window, gRename.stream, e.offset, e.size);
                else
                    PlayMidiLump(window, gRename.stream, nullptr, e.offset, e.size);
                break;
            case LUMP_KIND_FLAC: ShowFlacIcon(window); break;
            case LUMP_KIND_FONT: ShowFontIcon(window); break;
            case LUMP_KIND_OGG: ShowOggIcon(window); break;
            default:
                if (e.size > 0)
                    ShowLumpAsText(window, dc, &gRenameChild, 0, 0, 0, gRename.path.c_str(), e.offset, e.size);
                break;
            }
        }
    }
    EndPaint(window, &ps);
    SendMessage(GetParent(window), WM_COMMAND, MSG_STATUS, (LPARAM)status.c_str());
}

void EnsureRenameClass()
{
    WNDCLASS existing;
    if (GetClassInfo(GetProgramInstance(), "LumpRenameClass", &existing))
        return;
    WNDCLASS wc;
    wc.lpfnWndProc = LumpRenameClassProc;
    wc.hInstance = GetProgramInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "LumpRenameClass";
    RegisterClass(&wc);
}

void InitRename(HWND dlg)
{
    CenterDialog(dlg, 0);
    gTyping[0] = gTyping[1] = 0;
    gPreviewList = 0;
    gPreviewRow = 0;
    CheckDlgButton(dlg, ID_PREVIEW_BOX, gRenameOptions.preview);
    CheckDlgButton(dlg, ID_DUPS_BOX, gRenameOptions.allowDups);
    CheckDlgButton(dlg, ID_AFTER_BOX, gRenameOptions.insertAfter);
    for (int i = 0; i < 7; i++)
        CheckDlgButton(dlg, ID_FILTER_FIRST + i, gRenameOptions.filters[i]);
    SetDlgItemText(dlg, ID_PATH, gRename.path.c_str());
    const char arrow[11] = {'\x96', '\x96', '\x96', '\x96', '\x96', '\x96', '\x96', '\x96', '\x96', '\x9B', 0};
    SetDlgItemText(dlg, ID_ARROW, arrow);
    Refill(dlg, 0, -1);
}

int Exit(HWND dlg)
{
    if (!gRename.newList.empty() &&
        !ConfirmYesNo(dlg, "You have made directory changes that were not saved.\n\nDo you still want to "
                           "Exit?\n\nTo save Reply N and then use the SAVE button"))
        return 0;
    StopAllSounds();
    DestroyWindowIfOpen(&gRenameChild);
    CloseRenameWorkFile();
    EndDialog(dlg, 0);
    return 1;
}

}  // namespace

LRESULT LumpRenameClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PaintRenamePreview(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

intptr_t LumpRenameDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: InitRename(dlg); return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_VKEYTOITEM: {
        HWND list = (HWND)lParam;
        int key = LOWORD(wParam);
        int command = 0;
        if (list == GetDlgItem(dlg, ID_OLD) && key == VK_DELETE)
            command = ID_COPY;
        else if (list == GetDlgItem(dlg, ID_NEW))
            command = key == VK_BACK        ? (GetKeyState(VK_SHIFT) < 0 ? ID_MOVE : ID_RENAME)
                      : key == VK_INSERT    ? ID_INSERT
                      : key == VK_DELETE    ? ID_RESTORE
                      : key == VK_OEM_PLUS  ? ID_DOWN
                      : key == VK_OEM_MINUS ? ID_UP
                                            : 0;
        if (command)
            PostMessage(dlg, WM_COMMAND, (WPARAM)command, 0);
        return -1;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case MSG_STATUS: SetDlgItemText(dlg, ID_STATUS, (const char*)lParam); return 1;
        case ID_OLD:
        case ID_NEW: {
            int which = id == ID_NEW;
            if (code == LBN_SELCHANGE) {
                gTyping[which] = 0;
                int32_t row = CaretRow(dlg, which);
                if (row >= 0) {
                    SetDlgItemText(dlg, which ? ID_NEW_NAME : ID_OLD_NAME, Name8(Records(which)[row].name).c_str());
                    gPreviewList = which;
                    gPreviewRow = row;
                    InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
                }
                ShowRenameCounts(dlg);
            } else if (code == LBN_DBLCLK) {
                PostMessage(dlg, WM_COMMAND, (WPARAM)(which ? ID_RESTORE : ID_COPY), 0);
            }
            return 1;
        }
        case ID_OLD_NAME:
        case ID_NEW_NAME: {
            int which = id == ID_NEW_NAME;
            if (code == EN_SETFOCUS)
                gTyping[which] = 1;
            else if (code == EN_KILLFOCUS)
                gTyping[which] = 0;
            else if (code == EN_CHANGE)
                Typed(dlg, which);
            return 1;
        }
        case ID_COPY: CopySelected(dlg, false); return 1;
        case ID_SELECT_ALL: CopySelected(dlg, true); return 1;
        case ID_RESTORE: RestoreSelected(dlg); return 1;
        case ID_RENAME: AskRename(dlg); return 1;
        case ID_INSERT: AskInsert(dlg); return 1;
        case ID_MOVE: AskMove(dlg); return 1;
        case ID_UP:
        case ID_DOWN: {
            int32_t row = CaretRow(dlg, 1);
            int32_t target = row + (id == ID_UP ? -1 : 1);
            if (row >= 0 && target >= 0 && target < (int32_t)gRename.newList.size())
                Move(dlg, row, target, id == ID_DOWN);
            return 1;
        }
        case ID_SORT:
            SortNewList();
            Refill(dlg, -1, 0);
            return 1;
        case ID_RESTORE_ALL:
            FillRenameModel(dlg, 1);
            Refill(dlg, 0, -1);
            return 1;
        case ID_SHOW_TYPES:
            FillRenameModel(dlg, 2);
            Refill(dlg, 0, -1);
            return 1;
        case ID_SAVE: Save(dlg); return 1;
        case ID_PREVIEW_BOX:
        case ID_DUPS_BOX:
        case ID_AFTER_BOX: {
            uint16_t* flag = id == ID_PREVIEW_BOX ? &gRenameOptions.preview
                             : id == ID_DUPS_BOX  ? &gRenameOptions.allowDups
                                                  : &gRenameOptions.insertAfter;
            *flag = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
            if (id == ID_PREVIEW_BOX)
                StopAllSounds();
            return 1;
        }
        case ID_LEVEL_TEXTURES: {
            char typed[16] = "";
            GetDlgItemText(dlg, ID_OLD_NAME, typed, sizeof typed);
            ReportRenameLevel(dlg, typed);
            return 1;
        }
        case ID_TEXTURE_REPORTS:
        case ID_TEXTURE_DELETION:
            DialogBoxParam(GetProgramInstance(), id == ID_TEXTURE_REPORTS ? "TextureReports" : "TextureDeletion", dlg,
                           id == ID_TEXTURE_REPORTS ? TextureReportsDlgProc : TextureDeletionDlgProc, (LPARAM)dlg);
            Refill(dlg, 0, -1);
            return 1;
        case ID_TEXTURE_CONVERSION: OpenTextureConversion(dlg, gRename.path.c_str()); return 1;
        case IDHELP: return 1;
        case IDOK:
        case IDCANCEL: Exit(dlg); return 1;
        }
        if (id >= ID_FILTER_FIRST && id < ID_FILTER_FIRST + 7) {
            gRenameOptions.filters[id - ID_FILTER_FIRST] = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
            return 1;
        }
        break;
    }
    }
    return 0;
}

void ShowLumpRename(HWND owner)
{
    static char path[260];
    if (!path[0] && !gRename.path.empty())
        snprintf(path, sizeof path, "%s", gRename.path.c_str());
    // Any PWAD may be the work file, with or without levels: the plain
    // chooser, the file checked when it is read.
    if (!OpenFileDialogHooked(owner, "Open Rename Lump PWAD", path, 259, 1712, gProject.pwadDir) || !path[0])
        return;
    if (!LoadRenameWorkFile(owner, path))
        return;
    RunLumpRenameDialog(owner);
}

void RunLumpRenameDialog(HWND owner)
{
    EnsureRenameClass();
    DialogBoxParam(GetProgramInstance(), "LumpRename", owner, LumpRenameDlgProc, 0);
    CloseRenameWorkFile();
}
