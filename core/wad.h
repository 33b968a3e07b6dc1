// wad.h - the table of open WAD files and the master lump directory.
//
// Each open file has a WadSlot in gWadSlots. The IWAD sits in slot 0, and
// slot 0's entry list is the master directory: the IWAD's directory with
// placeholder entries after every level, then the lumps and levels of the
// PWADs in the order they were opened. Lookups run backwards (core/lumps.h),
// so a PWAD lump appended later hides an earlier one; a PWAD level that the
// master directory already holds replaces that level's group in place.
//
// DESIGN NOTES
// - Every slot stores its own index in slotNumber.
// - A directory is taken only after its header, entry count, directory
//   position and every entry's offset and size were checked against the
//   file size; a file that fails any check is refused with a message and
//   its slot stays free.
// - gMasterDirUsed <= gMasterDirCapacity always; placeholders and merged
//   entries that would not fit are refused (and reported), never written
//   past the end.
// - Entry numbers are indexes into a slot's own list; RenumberMasterEntries
//   keeps entryNumber equal to the master index.
// - gCurrentFile is a copy of the current level's slot whose entries point
//   at the level's marker in the master directory and whose entryCount is
//   the level's group, so forward lookups on it stay inside the level.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/objects.h"
#include "platform/wintypes.h"

// The 12-byte header of a WAD file.
struct WadHeader {
    char magic[4];  // "IWAD" or "PWAD"
    int32_t entryCount;
    int32_t dirOffset;
};
static_assert(sizeof(WadHeader) == 12);

// One 16-byte directory record on disk.
struct WadDiskEntry {
    int32_t offset;
    int32_t size;
    char name[8];  // NUL-padded, not terminated at 8 characters
};
static_assert(sizeof(WadDiskEntry) == 16);

// One entry of a slot's list and of the master directory.
struct WadEntry {
    int32_t offset;  // lump offset in the owning file
    int32_t size;
    char name[8];
    void* cacheData;  // cached picture data, null when none
    uint32_t cacheBytes;
    uint16_t picWidth, picHeight, picInfo1, picInfo2;
    int16_t ownerSlot;    // slot of the file holding the lump (0 the IWAD)
    int32_t entryNumber;  // the entry's own index in the master directory
    uint16_t spare;
    uint16_t kind;  // content kind set by the picture code (2 picture)
    uint16_t mark;  // ENTRY_MARK_*
};

enum : uint16_t {
    ENTRY_MARK_SKIP = 1,  // FindLumpSkipFlagged passes over it
    ENTRY_MARK_PATCH = 3,
    ENTRY_MARK_SPRITE = 5,
    ENTRY_MARK_SCRIPTS = 6,  // a level SCRIPTS entry
};

enum : uint8_t {
    SLOT_FREE = 0,
    SLOT_OPEN = 'O',
    SLOT_CLOSED = 'C',  // path and directory kept, stream closed
};

struct WadSlot {
    // The file part, copied by CopyWadSlotHeader.
    char* name;  // the file's path; the caller's string, lives as long as the slot
    FILE* stream;
    uint16_t slotNumber;  // the slot's own index
    int16_t nameIndex;    // index of the path in the project's PWAD list
    uint16_t isMainIwad;  // 1 in slot 0
    uint8_t state;        // SLOT_FREE, SLOT_OPEN, SLOT_CLOSED
    uint16_t mapFormat;   // 1 Doom, 2 Hexen
    int32_t entryCount;   // entries in the list
    int32_t dirOffset;    // directory offset read from the header
    char tag[8];          // ".BAK", "DEL", a level name during a save; slot 0: first lump's name
    WadEntry* entries;
    // Used only in gCurrentFile: the level.
    ObjectSet level;
    // Used only in gWadSlots: why the closed file could not be opened again
    // (the system's error code, 0 once it opens) and whether the user has
    // been told since.
    int reopenError;
    uint8_t reopenTold;
};

constexpr int WAD_SLOT_TABLE_SIZE = 102;
constexpr int WAD_SLOT_LIMIT = 100;    // slots 0 to 99 are used
constexpr int LEVEL_LIST_LIMIT = 200;  // at most 199 levels are listed
constexpr char MASTER_FREE_ENTRY[8] = {'v', '_', 'o', ' ', ' ', 's', '_', 'k'};

struct LevelListEntry {
    char name[8];
    int16_t ownerSlot;
};

extern WadSlot gWadSlots[WAD_SLOT_TABLE_SIZE];
extern int32_t gWadSlotCount;           // 100
extern WadSlot gCurrentFile;            // slot copy of the current level's file
extern ObjectSet& gLevel;               // gCurrentFile.level
extern WadSlot* const gMasterDir;       // &gWadSlots[0]
extern int32_t gMasterDirUsed;          // entries in use, mirrored in slot 0's entryCount
extern int32_t gMasterDirCapacity;      // additional entries + 4 x the IWAD's count
extern int32_t gLevelPlaceholderCount;  // BEHAVIOR and SCRIPTS placeholders
extern int32_t gGlPlaceholderCount;     // GL placeholders
extern uint16_t gIwadHasBehavior;       // the IWAD's directory holds a BEHAVIOR
extern LevelListEntry gLevelList[LEVEL_LIST_LIMIT];
extern int16_t gLevelListCount;
extern int16_t gLevelLimit;  // 200

// Zeroes the table, sets each slot's number and slot 0's isMainIwad, and
// empties the level list (program start; tests call it in set-up).
void ClearWadSlots();
// The notice "File Limit" (the usable slots less one, and how to make room).
void ReportFileLimit();
// Opens path into a slot. type "IWAD", "PWAD" or null (not a WAD: no
// directory). warn enables the duplicate warnings of the merge. Returns the
// slot index (0 for the IWAD) or -1 after a message.
int OpenWad(char* path, const char* type, uint16_t warn);
// OpenWad(path, "PWAD", warn); with closeAfter 1 a good slot is closed
// (SLOT_CLOSED). Marks the project's view origin as unset. Returns the slot.
int OpenPwad(char* path, uint16_t closeAfter, uint16_t warn);
// Closes streams or frees slots: mode 'A'/'X' all files, 'L'/'O' PWADs.
void CloseWads(char mode, int freeSlots, int clearNames);
// Opens a closed slot's file again (the IWAD read-only, a PWAD for update or
// else read-only). 1 when the slot's stream is open or the slot is free; 0
// when the file cannot be opened (moved, deleted, its drive gone): the slot
// stays closed with the reason kept, and nothing is shown.
int ReopenWadSlot(int slot);
// What a message says of a slot whose file could not be opened again:
// "Could not read PATH", a blank line and the system's reason; oneLine
// gives "Could not read NAME: reason" (the file's name without its folder)
// for a narrow place.
std::string WadSlotFailure(int slot, int oneLine = 0);
// Copies slot's file part into target, opening a closed file again. A
// negative slot is taken as 0. 1 with the stream open; 0 when the file
// cannot be opened (target's stream null): the first of a run of such
// failures says which file and why, so a picture drawn again and again
// does not ask again and again; the work that needed the file stops.
int FetchWadSlot(WadSlot* target, int slot);
// FetchWadSlot for work the user asked for: every failure says which file,
// why and, when outcome is not null, that sentence ("The level was not
// opened.").
int FetchWadSlotFor(HWND owner, WadSlot* target, int slot, const char* outcome);
// Copies the file part (name through entries) of source into target.
void CopyWadSlotHeader(WadSlot* target, WadSlot* source);
// Appends the free entry "v_o  s_k" when missing and there is room.
void AddFreeEntryPlaceholder();
// entryNumber = index for every master entry.
void RenumberMasterEntries();
// Frees slots tagged "DEL" / ".BAK" (after a level save).
void ReleaseDeletedSlots();
void ReleaseBackupSlots();
// "File Limit of %hd Exceeded": no slot or list entry is free.
void ReportFileLimit();
// -1 when path is the main IWAD, slot + 1 when a slot holds it, 0 free; a
// file counts as held by its identity as well as by its spelling.
int IsFileInUse(char* path, int warn, int clearOnUse);
// Lists a level for the level chooser: an entry of the same name takes the
// owner; else appended while fewer than 199 are listed. Returns the list
// index or -1 when the list is full.
int AddLevelListEntry(const char* name, int16_t ownerSlot);
