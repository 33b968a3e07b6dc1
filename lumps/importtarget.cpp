// importtarget.cpp - the import target's directory in memory.
#include "lumps/importtarget.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/messages.h"
#include "common/msgdialog.h"
#include "core/fileio.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "core/wadread.h"
#include "lumps/wadbuild.h"

// Keeps an import target's directory as a list in memory and edits it there; apart from
// WriteEmptyWadHeader, nothing here writes a file. LoadTargetDirectory fills the shared
// gImportTargetList, and the find, insert, delete, move and rename functions then work on it. They
// pick an entry by name and shown row through FindTargetEntry, whose group count from
// TargetLevelCount makes a level's lumps travel with their marker. Indexes go stale after an
// insert or erase, while the row numbers stay as they were until RenumberTargetRows runs.
std::vector<ImportTargetEntry> gImportTargetList;

// The count is at least set to 1 before the range check, so a bad index returns 0 with a count of
// 1 and loops that advance by it still move on.
int TargetLevelCount(int32_t index, int* count)
{
    *count = 1;
    const int32_t total = (int32_t)gImportTargetList.size();
    if (index < 0 || index >= total)
        return 0;
    // The level reader works on directory entries: a window of the group's
    // largest size is enough.
    WadEntry window[20] = {};
    // Near the end of the list the window is shorter: with 100 entries and index 95, 5 names are
    // copied.
    int32_t n = std::min<int32_t>(20, total - index);
    for (int32_t i = 0; i < n; i++)
        memcpy(window[i].name, gImportTargetList[index + i].name, 8);
    return LevelLumpCount(window, 0, n, count);
}

static int IsLevelLump(const char name[8])
{
    std::string s = Name8(name);
    int lump = IsLevelLumpName(s.c_str());
    // GL_ names are left out, so a lone GL_ marker does not raise the reserved name warning in
    // LoadTargetDirectory.
    return lump > 0 && !LumpNameBegins(s.c_str(), "GL_");
}

// Walks group by group. With PLAYPAL at 0, a level of 11 entries at 1 and DEMO1 at 12, the rows
// are 0, then 1 for entries 1 to 11, then 2.
void RenumberTargetRows()
{
    uint32_t row = 0;
    for (int32_t i = 0; i < (int32_t)gImportTargetList.size();) {
        int count = 1;
        TargetLevelCount(i, &count);
        for (int32_t k = i; k < i + count; k++)
            gImportTargetList[k].listRow = row;
        row++;
        i += count;
    }
}

int LoadTargetDirectory(HWND owner, FILE* stream, int notify, std::vector<std::string>* rows)
{
    // Both lists are emptied before reading, so a refused file leaves no entries of the previous
    // target behind.
    gImportTargetList.clear();
    if (rows)
        rows->clear();
    // Every entry must lie inside the file: the preview and Save read them.
    WadDirectory read;
    if (ReadWadDirectory(stream, &read) != WAD_DIR_OK) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Directory Error",
                      "The directory of this file does not fit in it", "", "The file is left as it is",
                      (const char*)nullptr);
        return -1;
    }
    const std::vector<WadDiskEntry>& disk = read.entries;
    const int32_t count = (int32_t)disk.size();
    int bad = 0, textures = 0;
    for (int32_t i = 0; i < count; i++) {
        ImportTargetEntry e{};
        e.offset = (uint32_t)disk[i].offset;
        e.size = disk[i].size;
        e.sourceRow = -1;
        e.fileEntry = i;
        e.listRow = TARGET_ROW_NONE;
        // The signed comparison catches control characters, an empty name and bytes from 0x80 up,
        // which are negative as signed char. The first such entry becomes bad0, the next bad1.
        if ((signed char)disk[i].name[0] < 32) {
            SetLumpNameField(e.name, FormatText("bad%d", bad++).c_str());
        } else {
            // The name up to its first NUL, zero-padded.
            char name[9] = {};
            memcpy(name, disk[i].name, 8);
            SetLumpNameField(e.name, name);
        }
        gImportTargetList.push_back(e);
    }
    // A second pass is needed because a group can be recognised only when the entries after its
    // marker are in the list. One name is pushed per group, in the same steps as
    // RenumberTargetRows, so rows[n] is the name of list row n.
    for (int32_t i = 0; i < count;) {
        ImportTargetEntry& e = gImportTargetList[i];
        int groupCount = 1;
        TargetLevelCount(i, &groupCount);
        // Level lumps inside a group are jumped over with their marker, so a level lump name that
        // leads a group of 1 stands outside a level.
        if (groupCount == 1 && IsLevelLump(e.name))
            MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Lump Name Reserverd", Name8(e.name).c_str(),
                          "** Warning **", "", "This is not a valid lump name by itself", (const char*)nullptr);
        textures += LumpNamesEqual(e.name, "TEXTURE1") || LumpNamesEqual(e.name, "TEXTURE2") ||
                    LumpNamesEqual(e.name, "PNAMES");
        if (rows)
            rows->push_back(Name8(e.name));
        i += groupCount;
    }
    RenumberTargetRows();
    if (bad)
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Lump Names", "This file has invalid Lump names", "",
                      "The names were made into names BADxx", (const char*)nullptr);
    if (notify && textures)
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "TEXTUREx/PNAMES", "This file has TEXTUREx and PNAMES", "",
                      "If want to just replace these lumps, please delete them using the Target controls", "",
                      "The default action merges & combines all TEXTUREx and PNAMES", (const char*)nullptr);
    return 1;
}

int32_t FindTargetEntry(const char* name, uint32_t row, int* format, int* count)
{
    for (int32_t i = 0; i < (int32_t)gImportTargetList.size(); i++) {
        const ImportTargetEntry& e = gImportTargetList[i];
        // Names can repeat, so the row tells duplicates apart. With TARGET_ROW_NONE the row is
        // ignored and the first match in list order wins.
        if (!LumpNamesEqual(e.name, name) || (row != TARGET_ROW_NONE && e.listRow != row))
            continue;
        int n = 1;
        int f = TargetLevelCount(i, &n);
        if (format)
            *format = f;
        if (count)
            *count = n;
        return i;
    }
    return -1;
}

int DeleteTargetEntries(const char* name, uint32_t row)
{
    int deleted = 0;
    for (;;) {
        int count = 1;
        int32_t i = FindTargetEntry(name, row, nullptr, &count);
        if (i < 0)
            break;
        // The search starts again from the top after each erase, as the erase shifts the later
        // indexes. Rows are not renumbered here, so the remaining entries can still be found by
        // their old rows.
        gImportTargetList.erase(gImportTargetList.begin() + i, gImportTargetList.begin() + i + count);
        deleted += count;
        if (row != TARGET_ROW_NONE)
            break;
    }
    return deleted;
}

int32_t InsertEmptyTargetEntry(const char* selectedName, uint32_t selectedRow, const char* newName, int after)
{
    int count = 1;
    int32_t i = FindTargetEntry(selectedName, selectedRow, nullptr, &count);
    if (i < 0)
        return -1;
    ImportTargetEntry e{};
    SetLumpNameField(e.name, newName);
    e.sourceRow = -1;
    e.fileEntry = -1;
    e.listRow = TARGET_ROW_NONE;
    // Inserting after a level at index 5 with 11 entries gives 16, past its last lump, so the new
    // entry does not split the group.
    int32_t at = after ? i + count : i;
    gImportTargetList.insert(gImportTargetList.begin() + at, e);
    RenumberTargetRows();
    return at;
}

int MoveTargetEntry(HWND owner, const char* targetName, uint32_t targetRow, const char* movingName, uint32_t movingRow,
                    int after)
{
    int movingCount = 1;
    int32_t from = FindTargetEntry(movingName, movingRow, nullptr, &movingCount);
    if (from < 0) {
        ErrorBox(owner, "move=%s index=%d not found", movingName, (int)movingRow);
        return 0;
    }
    std::vector<ImportTargetEntry> group(gImportTargetList.begin() + from,
                                         gImportTargetList.begin() + from + movingCount);
    // The group is lifted out before the target is looked up, so the target index already fits the
    // shortened list. Moving A after C in A, B, C leaves B, C, finds C at 1 and inserts at 2. The
    // old row numbers still hold for the lookup, as renumbering waits until the end.
    gImportTargetList.erase(gImportTargetList.begin() + from, gImportTargetList.begin() + from + movingCount);
    int targetCount = 1;
    int32_t to = FindTargetEntry(targetName, targetRow, nullptr, &targetCount);
    if (to < 0) {
        // The target was not found, which also happens when it lies inside the moved group. The
        // group goes back to its old index, so the list is unchanged.
        gImportTargetList.insert(gImportTargetList.begin() + from, group.begin(), group.end());
        ErrorBox(owner, "target=%s index=%d not found", targetName, (int)targetRow);
        return 0;
    }
    int32_t at = after ? to + targetCount : to;
    gImportTargetList.insert(gImportTargetList.begin() + at, group.begin(), group.end());
    RenumberTargetRows();
    return 1;
}

int RenameTargetEntry(HWND owner, const char* oldName, uint32_t row, const char* newName)
{
    int count = 1;
    int32_t i = FindTargetEntry(oldName, row, nullptr, &count);
    if (i < 0) {
        InfoBox(owner, "Could not find %s to rename to %s", oldName, newName);
        return 0;
    }
    SetLumpNameField(gImportTargetList[i].name, newName);
    // A level with GL nodes: its GL_ entry takes the new name too.
    if (count > 12) {
        // GL_ takes three of the eight characters of a lump name, so five are left for the level:
        // MAP01 gives GL_MAP01.
        std::string oldGl = "GL_" + std::string(oldName).substr(0, 5);
        std::string newGl = "GL_" + std::string(newName).substr(0, 5);
        int32_t gl = FindTargetEntry(oldGl.c_str(), TARGET_ROW_NONE, nullptr, nullptr);
        if (gl >= 0)
            SetLumpNameField(gImportTargetList[gl].name, newGl.c_str());
    }
    return 1;
}

int WriteEmptyWadHeader(HWND owner, const char* type, FILE* stream, const char* path)
{
    WadHeader header;
    memcpy(header.magic, type, 4);
    header.entryCount = 0;
    // The directory offset points just past the 12-byte header, where an empty directory starts.
    // The type must have at least four characters, as four are copied without looking for a NUL.
    header.dirOffset = 12;
    if (!WadSeek(stream, 0) || !WadWrite(stream, &header, sizeof header))
        return 0;
    InfoBox(owner, "%.4s file %s created", type, path);
    return 1;
}
