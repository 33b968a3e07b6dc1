// wad.cpp - the table of open WAD files and reading a WAD's directory.
#include "core/wad.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/merge.h"
#include "core/savefile.h"
#include "core/undo.h"
#include "core/wadread.h"
#include "common/controlfile.h"
#include "common/messages.h"
#include "common/msgdialog.h"

// Tracks WAD files in slots that hold a stream, a name, a state and a list of directory entries.
// OpenWad chooses a slot, opens the file, checks its directory and fills the list; slot 0 belongs
// to the main IWAD and its list is the master directory, while the list of a PWAD goes on to
// MergePwadDirectory. CloseWads closes the streams and can keep the lists, so that FetchWadSlot
// can later reopen a file and hand out its header without reading the directory again.
WadSlot gWadSlots[WAD_SLOT_TABLE_SIZE];
// The places ChooseSlot searches, slot 0 included.
int32_t gWadSlotCount = WAD_SLOT_LIMIT;
WadSlot gCurrentFile;
// The level lives inside gCurrentFile, so assigning a whole WadSlot to gCurrentFile would
// overwrite the level's array pointers as well.
ObjectSet& gLevel = gCurrentFile.level;
WadSlot* const gMasterDir = &gWadSlots[0];
// Used is both the number of entries in slot 0's list and the index where the next one is
// appended; it must stay within the capacity.
int32_t gMasterDirUsed = 0;
int32_t gMasterDirCapacity = 0;
int32_t gLevelPlaceholderCount = 0;
int32_t gGlPlaceholderCount = 0;
uint16_t gIwadHasBehavior = 0;
LevelListEntry gLevelList[LEVEL_LIST_LIMIT];
int16_t gLevelListCount = 0;
int16_t gLevelLimit = LEVEL_LIST_LIMIT;

// Overwrites the slots without closing streams or freeing lists, so whatever they still own has to
// be released before the call.
void ClearWadSlots()
{
    for (int i = 0; i < WAD_SLOT_TABLE_SIZE; i++) {
        gWadSlots[i] = WadSlot{};
        gWadSlots[i].slotNumber = (uint16_t)i;
    }
    gWadSlots[0].isMainIwad = 1;
    gMasterDirUsed = gMasterDirCapacity = 0;
    gLevelPlaceholderCount = gGlPlaceholderCount = 0;
    gIwadHasBehavior = 0;
    memset(gLevelList, 0, sizeof gLevelList);
    gLevelListCount = 0;
}

// The mode in which a closed slot is opened again: the IWAD is only read.
static const char* ReopenMode(const WadSlot* slot) { return slot->isMainIwad || gReadOnlyMode ? "rb" : "r+b"; }

// Copies field by field and leaves the target's level alone, which matters when the target is
// gCurrentFile. Name, stream and entries are shared pointers afterwards: the slot still owns them,
// so the target must not free or close them.
void CopyWadSlotHeader(WadSlot* target, WadSlot* source)
{
    // The negative index is mended in the source slot too, not just in the copy.
    if (source->nameIndex < 0)
        source->nameIndex = 0;
    target->name = source->name;
    target->stream = source->stream;
    target->slotNumber = source->slotNumber;
    target->nameIndex = source->nameIndex;
    target->isMainIwad = source->isMainIwad;
    target->state = source->state;
    target->mapFormat = source->mapFormat;
    target->entryCount = source->entryCount;
    target->dirOffset = source->dirOffset;
    memcpy(target->tag, source->tag, sizeof target->tag);
    target->entries = source->entries;
}

// A number outside the table becomes slot 0, so the callers never index past gWadSlots.
static int SlotIndex(int slot) { return slot < 0 || slot >= WAD_SLOT_LIMIT ? 0 : slot; }

// Acts on a closed slot only; an open one returns 1 at once, and so does a free one, for which
// nothing is opened. On failure the slot stays closed with the reason in reopenError, so the next
// call tries again.
int ReopenWadSlot(int slot)
{
    WadSlot* s = &gWadSlots[SlotIndex(slot)];
    if (s->state != SLOT_CLOSED)
        return 1;
    const char* path = s->name && s->name[0] ? s->name : nullptr;
    // Cleared so that an old error is not taken for this one. Without a path fopen is not called,
    // errno stays 0 and ENOENT is recorded below.
    errno = 0;
    FILE* stream = path ? fopen(path, ReopenMode(s)) : nullptr;
    // A PWAD that could only be read when it was opened is read so again.
    if (!stream && path && (errno == EACCES || errno == EROFS || errno == EPERM))
        stream = fopen(path, "rb");
    if (!stream) {
        s->reopenError = errno ? errno : ENOENT;
        return 0;
    }
    s->stream = stream;
    s->state = SLOT_OPEN;
    s->reopenError = 0;
    // A file that came back may be lost again later, and FetchWadSlot should then tell the user
    // anew.
    s->reopenTold = 0;
    return 1;
}

// With oneLine set, the folder is cut from the path and the reason follows on the same line. A
// slot without a recorded error reads as a missing file.
std::string WadSlotFailure(int slot, int oneLine)
{
    const WadSlot* s = &gWadSlots[SlotIndex(slot)];
    const char* path = s->name && s->name[0] ? s->name : "a file that has left the project";
    if (oneLine && s->name && s->name[0])
        path += FileNamePartIndex(path);
    return FormatText("Could not read %s%s%s", path, oneLine ? ": " : "\n\n",
                      strerror(s->reopenError ? s->reopenError : ENOENT));
}

// The file part of slot into target, its file opened again when closed.
static int FetchSlot(WadSlot* target, int slot)
{
    // Reopening comes before the copy so that the target receives the new stream. The header is
    // copied even on failure, and slot must already be in range.
    int open = ReopenWadSlot(slot);
    CopyWadSlotHeader(target, &gWadSlots[slot]);
    return open;
}

// Returns 1 with the header in target, or 0 when the file could not be reopened. The box appears
// once per loss: reopenTold stays set until ReopenWadSlot succeeds.
int FetchWadSlot(WadSlot* target, int slot)
{
    slot = SlotIndex(slot);
    if (FetchSlot(target, slot))
        return 1;
    if (!gWadSlots[slot].reopenTold) {
        gWadSlots[slot].reopenTold = 1;
        ErrorBox(CoreMainWindow(),
                 "%s\n\nThe file was open before: it may have been moved or deleted, or its drive is gone. "
                 "What needed it was not done; the level you edit is kept.",
                 WadSlotFailure(slot).c_str());
    }
    return 0;
}

// Unlike FetchWadSlot this shows its box on every failure, and it sets reopenTold so that a later
// FetchWadSlot stays silent about the same loss. A null outcome adds no text.
int FetchWadSlotFor(HWND owner, WadSlot* target, int slot, const char* outcome)
{
    slot = SlotIndex(slot);
    if (FetchSlot(target, slot))
        return 1;
    gWadSlots[slot].reopenTold = 1;
    std::string text = WadSlotFailure(slot);
    if (outcome)
        text += std::string("\n\n") + outcome;
    ErrorBox(owner, "%s", text.c_str());
    return 0;
}

// Does nothing when there is no list, when the entry is already there or when the list is full, so
// it can be called repeatedly.
void AddFreeEntryPlaceholder()
{
    if (!gMasterDir->entries || FindLump(gMasterDir, MASTER_FREE_ENTRY, 0) || gMasterDirUsed >= gMasterDirCapacity)
        return;
    WadEntry* e = &gMasterDir->entries[gMasterDirUsed];
    *e = WadEntry{};
    memcpy(e->name, MASTER_FREE_ENTRY, 8);
    gMasterDirUsed++;
    gMasterDir->entryCount = gMasterDirUsed;
}

// Makes each entry's number equal its index, so it has to run again after entries are added or
// moved.
void RenumberMasterEntries()
{
    for (int32_t i = 0; i < gMasterDirUsed && gMasterDir->entries; i++)
        gMasterDir->entries[i].entryNumber = i;
}

// Empties a slot's file part, keeping its number and IWAD flag.
static void ResetSlot(WadSlot* s)
{
    uint16_t number = s->slotNumber;
    uint16_t isMainIwad = s->isMainIwad;
    MemFree(s->entries);
    // The level is carried across the reset because its array pointers would otherwise be lost.
    // The stream is not closed here; callers do that first.
    ObjectSet level = s->level;
    *s = WadSlot{};
    s->level = level;
    s->slotNumber = number;
    s->isMainIwad = isMainIwad;
}

// Starts at 1, so the IWAD's slot is never released. The entry list stays attached to the freed
// slot until OpenWad reuses the slot and frees it.
void ReleaseDeletedSlots()
{
    for (int i = 1; i < WAD_SLOT_LIMIT; i++) {
        WadSlot* s = &gWadSlots[i];
        if (strncmp(s->tag, "DEL", 3) != 0)
            continue;
        if (s->stream)
            fclose(s->stream);
        // OpenWad stores the caller's pointer as the name, so this empties the path in the
        // caller's own buffer.
        if (s->name)
            s->name[0] = 0;
        s->stream = nullptr;
        s->state = SLOT_FREE;
        memset(s->tag, 0, sizeof s->tag);
    }
}

// Goes further than ReleaseDeletedSlots: ResetSlot also frees the entry list and drops the name
// pointer.
void ReleaseBackupSlots()
{
    for (int i = 1; i < WAD_SLOT_LIMIT; i++) {
        WadSlot* s = &gWadSlots[i];
        if (s->state == SLOT_FREE || strncmp(s->tag, ".BAK", 4) != 0)
            continue;
        if (s->stream)
            fclose(s->stream);
        if (s->name)
            s->name[0] = 0;
        ResetSlot(s);
    }
}

// a names the file at b by spelling or, when b exists (bFile, looked up
// once by the caller), by identity (another spelling, a link or a relative
// path names it too). A file that does not exist yet is no open file, so a
// new file costs no look-up of the open ones.
static int SameOpenFile(const char* a, const char* b, const struct stat* bFile)
{
    if (strcasecmp(a, b) == 0)
        return 1;
    struct stat sa;
    // Equal device and inode numbers mean the same file, however the two paths are written.
    return bFile && stat(a, &sa) == 0 && sa.st_dev == bFile->st_dev && sa.st_ino == bFile->st_ino;
}

// Returns 0 when the path is not in use, -1 for the project's main IWAD and otherwise the slot
// plus 1, so that slot 0 gives 1 and not 0. The path is cleared for a match in the slots, but not
// on the -1 return.
int IsFileInUse(char* path, int warn, int clearOnUse)
{
    struct stat target;
    // Left null for a file that does not exist, and then only the spelling is compared.
    const struct stat* existing = FileMayExist(path) && stat(path, &target) == 0 ? &target : nullptr;
    const char* iwad = gProject.mainIwadPath;
    if (iwad[0] && SameOpenFile(iwad, path, existing)) {
        if (warn)
            ErrorBox(CoreMainWindow(), "File %hd\n\n%s\n\nis in use by Voskmar\nCan't write over file", (short)0, iwad);
        return -1;
    }
    for (int i = 0; i < WAD_SLOT_LIMIT; i++) {
        WadSlot* s = &gWadSlots[i];
        if (s->state == SLOT_FREE || !s->name || !SameOpenFile(s->name, path, existing))
            continue;
        if (warn)
            ErrorBox(CoreMainWindow(), "File %hd\n\n%s\n\nis in use by Voskmar\nCan't write over file", (short)i,
                     s->name);
        if (clearOnUse)
            path[0] = 0;
        return i + 1;
    }
    return 0;
}

// A name already listed keeps its index and just changes owner, so a level has one entry however
// many files contain it. Returns -1 when a new name finds no room.
int AddLevelListEntry(const char* name, int16_t ownerSlot)
{
    for (int i = 0; i < gLevelListCount; i++) {
        if (LumpNamesEqual(gLevelList[i].name, name)) {
            gLevelList[i].ownerSlot = ownerSlot;
            return i;
        }
    }
    // The last place is never filled: a limit of 100 allows 99 entries.
    if (gLevelListCount >= gLevelLimit - 1)
        return -1;
    SetLumpNameField(gLevelList[gLevelListCount].name, name);
    gLevelList[gLevelListCount].ownerSlot = ownerSlot;
    return gLevelListCount++;
}

// Chooses the slot for path: the slot already holding it, else the first
// free one (the IWAD always goes to slot 0). -1 when the table is full.
static int ChooseSlot(const char* path, int isIwad)
{
    // Closed slots match as well, so a file that was closed gets its old slot back, together with
    // its list.
    for (int i = 0; i < gWadSlotCount; i++)
        if (gWadSlots[i].state != SLOT_FREE && gWadSlots[i].name && strcasecmp(gWadSlots[i].name, path) == 0)
            return i;
    if (isIwad)
        return 0;
    for (int i = 1; i < gWadSlotCount; i++)
        if (gWadSlots[i].state == SLOT_FREE)
            return i;
    return -1;
}

// The number shown leaves out slot 0, which is kept for the IWAD.
void ReportFileLimit()
{
    std::string line = FormatText("File Limit of %hd Exceeded", (short)(gWadSlotCount - 1));
    MessageWindow(CoreMainWindow(), MSGW_INFO_CENTERED, "File Limit", line.c_str(),
                  "Please use Close/Reset File command", "to make room for more files!", (const char*)nullptr);
}

// The file's size as the messages show it.
static int FileSizeText(const WadDirectory& dir) { return (int)std::min<int64_t>(dir.fileSize, INT32_MAX); }

// Reads the directory of an opened WAD and checks it against the file size.
// Returns 1 with the records, or 0 after telling the user what is wrong.
static int ReadCheckedDirectory(WadSlot* s, std::vector<WadDiskEntry>& disk)
{
    HWND owner = CoreMainWindow();
    WadDirectory dir;
    switch (ReadWadDirectory(s->stream, &dir)) {
    case WAD_DIR_OK: break;
    case WAD_DIR_UNREADABLE: ReportIoError("read", s->stream, 0, (int32_t)sizeof(WadHeader)); return 0;
    case WAD_DIR_SHORT: ErrorBox(owner, "File %s\n\nsize %d is too small", s->name, (int)dir.fileSize); return 0;
    case WAD_DIR_BAD_OFFSET:
        ErrorBox(owner, "File %s\n\nDir offset=%d is invalid", s->name, (int)dir.header.dirOffset);
        return 0;
    case WAD_DIR_BAD_COUNT:
        ErrorBox(owner, "File %s\n\nsize %d\n\nEntry count=%d is invalid", s->name, FileSizeText(dir),
                 (int)dir.header.entryCount);
        return 0;
    case WAD_DIR_BAD_ENTRY: {
        // Name8 is used for the message because a name of eight characters has no NUL in the
        // directory.
        const WadDiskEntry& d = dir.entries[(size_t)dir.badEntry];
        ErrorBox(owner, "File %s size=%d\n\nLump %s\nInvalid: offset=%d size=%d\nIgnored - launch again", s->name,
                 FileSizeText(dir), Name8(d.name).c_str(), (int)d.offset, (int)d.size);
        return 0;
    }
    }
    // The slot takes these values only after every check has passed; a refused directory leaves
    // them as they were.
    s->entryCount = dir.header.entryCount;
    s->dirOffset = dir.header.dirOffset;
    disk = std::move(dir.entries);
    return 1;
}

// Copies all eight name bytes without adding a NUL, so readers of the name must stop at eight.
// Fields not set here keep their defaults.
static void FillEntry(WadEntry* e, const WadDiskEntry& d, int slot)
{
    *e = WadEntry{};
    e->offset = d.offset;
    e->size = d.size;
    memcpy(e->name, d.name, 8);
    e->ownerSlot = (int16_t)slot;
}

// Appends a placeholder (offset, size and owner 0) when there is room.
static int AppendPlaceholder(WadEntry* list, int32_t* used, int32_t capacity, const char* name)
{
    if (*used >= capacity)
        return -1;
    WadEntry* e = &list[*used];
    *e = WadEntry{};
    SetLumpNameField(e->name, name);
    return (*used)++;
}

// Builds slot 0's list: the IWAD's entries with the placeholders that
// reserve each level's place for BEHAVIOR, GL and SCRIPTS lumps of PWADs.
static int32_t BuildMasterList(WadEntry* list, int32_t capacity, const std::vector<WadDiskEntry>& disk)
{
    // Example with glNodes off: the records BLOCKMAP, BEHAVIOR become BLOCKMAP, BEHAVIOR, SCRIPTS.
    // BLOCKMAP appends both placeholders, then the BEHAVIOR record fills its reserved place
    // instead of being appended, which leaves one level placeholder counted.
    int32_t used = 0;
    int hexenSeen = 0;
    int32_t pendingBehavior = -1;
    const int32_t count = (int32_t)disk.size();
    for (int32_t j = 0; j < count; j++) {
        const WadDiskEntry& d = disk[j];
        // Placeholders never take the room of the IWAD's own entries.
        const int32_t room = capacity - (count - j - 1);
        int isBehavior = LumpNamesEqual(d.name, "BEHAVIOR");
        if (isBehavior)
            gIwadHasBehavior = 1;
        if (isBehavior && pendingBehavior >= 0) {
            list[pendingBehavior].offset = d.offset;
            list[pendingBehavior].size = d.size;
            list[pendingBehavior].ownerSlot = 0;
            pendingBehavior = -1;
            if (gLevelPlaceholderCount > 0)
                gLevelPlaceholderCount--;
            continue;
        }
        FillEntry(&list[used++], d, 0);
        if (!LumpNamesEqual(d.name, "BLOCKMAP"))
            continue;
        // A place the previous level left unfilled must not receive this level's BEHAVIOR.
        pendingBehavior = -1;
        // Once set this stays set, so every later BLOCKMAP gets the Hexen places, even one with no
        // BEHAVIOR behind it.
        if (j < count - 1 && LumpNamesEqual(disk[j + 1].name, "BEHAVIOR"))
            hexenSeen = 1;
        int hexen = gProject.zdoomHexenFormat || hexenSeen;
        if (hexen) {
            pendingBehavior = AppendPlaceholder(list, &used, room, "BEHAVIOR");
            // Adds 1 if a place was reserved and 0 if the list had no room.
            gLevelPlaceholderCount += pendingBehavior >= 0;
        }
        if (gProject.glNodes) {
            static const char* const kGl[6] = {"GL_LEVEL", "GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES", "GL_PVS"};
            for (const char* name : kGl)
                gGlPlaceholderCount += AppendPlaceholder(list, &used, room, name) >= 0;
        }
        if (hexen)
            gLevelPlaceholderCount += AppendPlaceholder(list, &used, room, "SCRIPTS") >= 0;
    }
    return used;
}

// Marks SCRIPTS entries and names the GL place of each level.
static void MarkEntries(WadEntry* list, int32_t count)
{
    const WadEntry* marker = nullptr;
    for (int32_t i = 0; i < count; i++) {
        WadEntry* e = &list[i];
        e->mark = 0;
        int groupCount;
        // Remembers the latest level marker, so a GL_LEVEL entry takes its name from the level
        // before it.
        if (LevelLumpCount(e, i, count, &groupCount) != 0)
            marker = e;
        if (strncmp(e->name, "SCRIPTS", 8) == 0)
            e->mark = ENTRY_MARK_SCRIPTS;
        if (strncmp(e->name, "GL_LEVEL", 8) == 0 && marker) {
            // Replaces the five letters after "GL_": under MAP01 the entry becomes GL_MAP01, which
            // fills all eight bytes, and under E1M1 it becomes GL_E1M1 with a NUL left at the end.
            memset(e->name + 3, 0, 5);
            memcpy(e->name + 3, marker->name, strnlen(marker->name, 5));
        }
    }
}

// Gives the slot up after a refused open: a newly chosen slot stays free.
static int RefuseOpen(WadSlot* s)
{
    if (s->stream)
        fclose(s->stream);
    s->stream = nullptr;
    s->state = SLOT_FREE;
    // Only the pointer is dropped; the caller's path text stays as it was.
    s->name = nullptr;
    s->nameIndex = 0;
    return -1;
}

// Returns the slot, which is 0 for a newly placed IWAD, or -1 when the file was refused. The slot
// keeps the path pointer itself, so the buffer must outlive the slot's use of it.
int OpenWad(char* path, const char* type, uint16_t warn)
{
    if (gCoreHooks.destroyListWindows)
        gCoreHooks.destroyListWindows();
    gLevelPlaceholderCount = gGlPlaceholderCount = 0;
    gIwadHasBehavior = 0;
    if (gCoreHooks.freeLumpCache)
        gCoreHooks.freeLumpCache(-1);

    int isIwad = type && strcmp(type, "IWAD") == 0;
    // For types other than IWAD this is an underscore and the last three characters: "PWAD" gives
    // "_WAD". It stays empty for a null type or one shorter than three characters.
    char expected[5] = "";
    if (isIwad)
        strcpy(expected, "IWAD");
    else if (type && strlen(type) >= 3)
        snprintf(expected, sizeof expected, "_%s", type + strlen(type) - 3);
    int check = CheckWadName(path, expected, isIwad ? 0 : 1, 0, nullptr);
    if (check < 1)
        return -1;
    int fileIsIwad = check == 2;

    int slot = ChooseSlot(path, isIwad);
    if (slot < 0) {
        ReportFileLimit();
        return -1;
    }
    WadSlot* s = &gWadSlots[slot];
    if (isIwad && s->state != SLOT_FREE && s->name && strcasecmp(s->name, path) != 0) {
        // Another main file: its master directory gives way to the new one.
        if (s->stream)
            fclose(s->stream);
        ResetSlot(s);
        gMasterDirUsed = gMasterDirCapacity = 0;
    }
    // An open file is not read again; its list and merged entries stand.
    if (s->state == SLOT_OPEN)
        return slot;
    if (!isIwad) {
        int index = CoreProjectWadIndex(path);
        if (index < 0)
            ErrorBox(CoreMainWindow(), "File %s mismatch?", path);
        s->nameIndex = (int16_t)(index < 0 ? 0 : index);
    }
    FILE* stream = OpenFileChecked(path, isIwad ? "rb" : "r+b", OPEN_NOT_FATAL);
    if (!stream) {
        s->nameIndex = 0;
        return -1;
    }
    // Must be noted before the state changes. A closed slot still has its name and list, so it
    // only needs the stream and must not be merged a second time.
    int wasClosed = s->state == SLOT_CLOSED;
    s->stream = stream;
    s->state = SLOT_OPEN;
    if (wasClosed)
        return slot;
    s->name = path;
    s->slotNumber = (uint16_t)slot;
    if (slot != 0)
        RemoveSaveLeftovers(path);  // what a killed save of it left beside it
    // Without an expected kind the file is just held open: no directory is read and no list is
    // made.
    if (slot != 0 && !expected[0])
        return slot;

    std::vector<WadDiskEntry> disk;
    if (!ReadCheckedDirectory(s, disk))
        return RefuseOpen(s);
    memset(s->tag, 0, sizeof s->tag);
    int32_t count = (int32_t)disk.size();
    // Slot 0 gets room for the placeholders and for further entries; a PWAD with 12 records gets
    // 112 places.
    int32_t capacity = slot == 0 ? gEditorSettings.additionalLumpEntries + 4 * count : count + 100;
    // A slot freed by ReleaseDeletedSlots can still carry its former list.
    MemFree(s->entries);
    s->entries = (WadEntry*)MemAllocZeroed((capacity > 0 ? capacity : 1) * (int32_t)sizeof(WadEntry));

    if (slot == 0) {
        gMasterDirCapacity = capacity;
        gMasterDirUsed = BuildMasterList(s->entries, capacity, disk);
        s->entryCount = gMasterDirUsed;
        MarkEntries(s->entries, gMasterDirUsed);
        // The tag is the first entry's name, or eight zero bytes for an empty directory: seven
        // written out plus the literal's own terminator.
        memcpy(s->tag, count > 0 ? s->entries[0].name : "\0\0\0\0\0\0\0", 8);
        s->mapFormat = gIwadHasBehavior ? 2 : 1;
        // Added before the renumbering so that the free entry gets its number too; it also brings
        // entryCount up to date.
        AddFreeEntryPlaceholder();
        RenumberMasterEntries();
        return 0;
    }
    for (int32_t i = 0; i < count; i++)
        FillEntry(&s->entries[i], disk[i], slot);
    s->entryCount = count;
    MarkEntries(s->entries, count);
    // Runs last because the slot's entries have to be complete and marked before they are merged.
    MergePwadDirectory(slot, warn, fileIsIwad);
    return slot;
}

// With closeAfter equal to 1 only the stream goes: the entries remain and the closed slot can be
// reopened by FetchWadSlot. The view origin is reset even when the open failed.
int OpenPwad(char* path, uint16_t closeAfter, uint16_t warn)
{
    int slot = OpenWad(path, "PWAD", warn);
    if (slot >= 1 && closeAfter == 1) {
        WadSlot* s = &gWadSlots[slot];
        if (s->stream)
            fclose(s->stream);
        s->stream = nullptr;
        s->state = SLOT_CLOSED;
    }
    gProject.viewOrigin[0] = gProject.viewOrigin[1] = -32666.0;
    return slot;
}

// Modes 'A' and 'X' cover every slot and drop the level; 'L' spares slot 0; any other mode also
// spares the current file's slot. With freeSlots the lists go too, otherwise the slots are left
// closed and can be reopened.
void CloseWads(char mode, int freeSlots, int clearNames)
{
    if (gCoreHooks.destroyListWindows)
        gCoreHooks.destroyListWindows();
    if (gCoreHooks.freeLumpCache)
        gCoreHooks.freeLumpCache(-1);
    int all = mode == 'A' || mode == 'X';
    int closable = all || mode == 'L';
    if (all) {
        gEditorState = 0;
        if (gCoreHooks.freePictures)
            gCoreHooks.freePictures();
        if (gCoreHooks.removeFileColormaps)
            gCoreHooks.removeFileColormaps(65535);
        ClearUndoStack();
        FreeObjectSet(&gLevel);
    }
    for (int i = all ? 0 : 1; i < WAD_SLOT_LIMIT; i++) {
        WadSlot* s = &gWadSlots[i];
        if (gCurrentFile.state != SLOT_FREE && i == gCurrentFile.slotNumber) {
            if (!closable)
                continue;
            gEditorState = 0;
            // This is a copy of the slot's stream, which is closed just below, so it is cleared
            // here without a second fclose.
            gCurrentFile.stream = nullptr;
        }
        if (s->state == SLOT_FREE)
            continue;
        if (s->stream)
            fclose(s->stream);
        s->stream = nullptr;
        s->state = SLOT_CLOSED;
        if (!freeSlots)
            continue;
        MemFree(s->entries);
        s->entries = nullptr;
        s->entryCount = 0;
        memset(s->tag, 0, sizeof s->tag);
        s->state = SLOT_FREE;
        s->mapFormat = 0;
        if (gCoreHooks.removeFileColormaps)
            gCoreHooks.removeFileColormaps(s->slotNumber);
        // Freeing any slot drops the level and its undo steps, even if they came from another
        // file. A caller that needs them takes them out with HoldLevel first.
        ClearUndoStack();
        FreeObjectSet(&gLevel);
        if (i == 0) {
            // Both counts go with the list, since the functions that append to or walk the master
            // directory rely on them.
            gMasterDirUsed = gMasterDirCapacity = 0;
            gCurrentFile.entries = nullptr;  // it pointed into the master directory
            gCurrentFile.entryCount = 0;
        } else if (clearNames) {
            // Empties the text in the caller's buffer before the pointer is dropped. The IWAD's
            // name is never cleared here.
            if (s->name)
                s->name[0] = 0;
            s->name = nullptr;
            s->nameIndex = 0;
        }
        // CopyWadSlotHeader shares the list pointer, so the current file would otherwise keep
        // pointing at freed entries.
        if (i == gCurrentFile.slotNumber) {
            gCurrentFile.entries = nullptr;
            gCurrentFile.entryCount = 0;
            gCurrentFile.state = SLOT_FREE;
        }
    }
}
