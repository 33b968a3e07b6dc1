// lumps.cpp - finding lumps by name and recognising level names.
#include "core/lumps.h"

#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/namelists.h"
#include "core/wadread.h"
#include "common/messages.h"

// Finds WAD entries by name, in the loaded lists of the slots or in a directory read afresh from a
// file, and tells which names and runs of entries make up a level. A slot search that takes a
// fatal flag ends in Found, which reopens a closed owner file or raises the fatal error. The file
// searches read through ReadWadDirectory and return disk entries. IsLevelLumpName gives the level
// lumps their numbers, and both FindLevelInWadFile and LevelLumpCount use these to see where a
// level's run of lumps ends.
std::string Name8(const char field[8]) { return std::string(field, strnlen(field, 8)); }

// Exact, case-sensitive comparison over at most 8 characters.
static int NameIs(const char* name, const char* text) { return strncmp(name, text, 8) == 0; }

// Compares as many characters as the prefix has, so a prefix must not be longer than the 8 bytes
// of a name field.
static int NameBegins(const char* name, const char* prefix) { return strncmp(name, prefix, strlen(prefix)) == 0; }

// A slot closed to free the stream is reopened before its lump is read.
static void EnsureOwnerOpen(WadSlot* searched, const WadEntry* entry)
{
    // An entry whose owner is outside the slot table has no file to reopen, and indexing gWadSlots
    // with it would read outside the array.
    if (entry->ownerSlot < 0 || entry->ownerSlot >= WAD_SLOT_LIMIT)
        return;
    WadSlot* owner = &gWadSlots[entry->ownerSlot];
    if (owner->state != SLOT_CLOSED)
        return;
    // A file that cannot be opened now stays closed: the read that needs it
    // says why.
    if (!ReopenWadSlot(entry->ownerSlot))
        return;
    if (searched) {
        // The searched slot may be another one than the owner. It takes over the reopened stream
        // only if it was closed too and both share the same name pointer; the text of the names is
        // not compared.
        if (searched != owner && searched->state == SLOT_CLOSED && searched->name == owner->name)
            searched->stream = owner->stream;
        searched->state = SLOT_OPEN;
    }
}

// Common end of the slot searches: a hit has its owner file reopened before the caller sees it.
// With fatal 0 a miss is silent and the caller must test for null.
static WadEntry* Found(WadSlot* slot, WadEntry* entry, const char* name, int fatal)
{
    if (entry) {
        EnsureOwnerOpen(slot, entry);
        return entry;
    }
    if (fatal)
        FatalError(" Internal Damaged %s file %s not found", slot && slot->name ? slot->name : "", name);
    return nullptr;
}

// Runs from the end, so of several entries with one name the last in the list wins. A skipMark of
// 0 turns the filter off; otherwise entries carrying that mark are passed over and an earlier
// duplicate can be found.
static WadEntry* SearchBackwards(WadSlot* slot, const char* name, uint16_t skipMark)
{
    if (!slot || !slot->entries)
        return nullptr;
    for (int32_t i = slot->entryCount - 1; i >= 0; i--) {
        WadEntry* e = &slot->entries[i];
        if (LumpNamesEqual(e->name, name) && (skipMark == 0 || e->mark != skipMark))
            return e;
    }
    return nullptr;
}

WadEntry* FindLump(WadSlot* slot, const char* name, int fatal)
{
    return Found(slot, SearchBackwards(slot, name, 0), name, fatal);
}

// The level format and group count of entry e of slot.
static void CountGroupAt(WadSlot* slot, WadEntry* e, int* format, int* count)
{
    int n = 1;
    // The index comes from pointer subtraction, so e must point into slot->entries and not at a
    // copy.
    int f = LevelLumpCount(e, (int32_t)(e - slot->entries), slot->entryCount, &n);
    if (format)
        *format = f;
    if (count)
        *count = n;
}

WadEntry* FindLumpWithLevelCount(WadSlot* slot, const char* name, int fatal, int* format, int* count)
{
    WadEntry* e = FindLump(slot, name, fatal);
    // count is filled only when format is asked for as well. After a miss neither is touched.
    if (e && format)
        CountGroupAt(slot, e, format, count);
    return e;
}

WadEntry* FindLumpSkipFlagged(WadSlot* slot, const char* name, int fatal)
{
    return Found(slot, SearchBackwards(slot, name, ENTRY_MARK_SKIP), name, fatal);
}

WadEntry* LookupNameIndex(WadSlot* slot, const char* name)
{
    if (!slot || !slot->entries || !gNameIndex)
        return nullptr;
    for (int32_t i = 0; i < gNameIndexCount; i++) {
        if (!LumpNamesEqual(gNameIndex[i].name, name))
            continue;
        int32_t index = gNameIndex[i].entryNumber;
        // An entry number past the end of this slot's list counts as a miss, which lets
        // FindLumpUsingNameIndex fall back to the full search.
        return index < slot->entryCount ? &slot->entries[index] : nullptr;
    }
    return nullptr;
}

WadEntry* FindLumpUsingNameIndex(WadSlot* slot, const char* name, int fatal)
{
    WadEntry* e = LookupNameIndex(slot, name);
    return Found(slot, e ? e : SearchBackwards(slot, name, 0), name, fatal);
}

// Takes the first entry of the name, where FindLump takes the last; with duplicates the two give
// different entries.
WadEntry* FindLumpForward(WadSlot* slot, const char* name, int fatal)
{
    WadEntry* hit = slot && slot->entries ? FindEntryInArray(slot->entries, slot->entryCount, name) : nullptr;
    return Found(slot, hit, name, fatal);
}

// Walks back from the end for an entry of the wanted kind and mark, 0 meaning either is not asked
// for. Entries of the name that fail the test but belong to a slot above 0 are kept as fallback,
// the one nearest the start of the list replacing the others. The fallback is returned when
// nothing fits.
WadEntry* FindLumpOfKind(WadSlot* slot, const char* name, uint16_t mark, uint16_t kind)
{
    if (!slot || !slot->entries)
        return nullptr;
    WadEntry* fallback = nullptr;
    for (int32_t i = slot->entryCount - 1; i >= 0; i--) {
        WadEntry* e = &slot->entries[i];
        if (!LumpNamesEqual(e->name, name))
            continue;
        if (kind != 0 && e->kind != kind) {
            if (e->ownerSlot > 0)
                fallback = e;
            continue;
        }
        // An entry of slot 0 does not win over a same-named one from a higher slot, even if only
        // the former has the right kind. With one of slot 2 passed over for its kind and then a
        // fitting one of slot 0 reached, slot 2's is returned and given the wanted mark.
        if (kind != 0 && e->ownerSlot <= 0 && fallback) {
            if (mark != 0)
                fallback->mark = mark;
            return Found(slot, fallback, name, 0);
        }
        if (mark == 0 || e->mark == mark)
            return Found(slot, e, name, 0);
        if (e->ownerSlot > 0)
            fallback = e;
    }
    return Found(slot, fallback, name, 0);
}

WadEntry* GetLumpAtIndex(WadSlot* slot, const char* name, int32_t index, int fatal, int* format, int* count)
{
    WadEntry* e = nullptr;
    // The name is checked along with the range, so an index that has gone stale because the list
    // changed gives a miss instead of some other lump.
    if (slot && slot->entries && index >= 0 && index < slot->entryCount &&
        LumpNamesEqual(slot->entries[index].name, name))
        e = &slot->entries[index];
    e = Found(slot, e, name, fatal);
    if (e && format)
        CountGroupAt(slot, e, format, count);
    return e;
}

WadEntry* FindEntryInArray(WadEntry* entries, int32_t count, const char* name)
{
    if (!entries || count < 1)
        return nullptr;
    for (int32_t i = 0; i < count; i++)
        if (LumpNamesEqual(entries[i].name, name))
            return &entries[i];
    return nullptr;
}

int ReadDirectoryNames(FILE* stream, WadHeader* header, std::vector<WadDiskEntry>& entries)
{
    WadDirectory dir;
    ReadWadDirectory(stream, &dir);
    *header = dir.header;
    entries.clear();
    // The header is already filled in here, so a caller can have a header and still get 0 with no
    // entries.
    if (!dir.DirectoryInside())
        return 0;
    entries = std::move(dir.entries);
    return 1;
}

WadDiskEntry* FindLumpInMainFile(const char* name, int fatal)
{
    // The result lives in this one static, so the next successful call overwrites it; a caller
    // that needs it longer must copy it.
    static WadDiskEntry found;
    WadDirectory dir;
    ReadWadDirectory(gWadSlots[0].stream, &dir);
    // Its bytes are read: only an entry inside the file is found.
    for (size_t i = 0; dir.DirectoryInside() && i < dir.entries.size(); i++) {
        if (LumpNamesEqual(dir.entries[i].name, name) && dir.EntryInside(i)) {
            found = dir.entries[i];
            return &found;
        }
    }
    if (fatal)
        FatalError(" Reading Damaged %s file %s not found", gWadSlots[0].name ? gWadSlots[0].name : "", name);
    return nullptr;
}

// Sets *status to -2 when the file cannot be opened, -1 when its directory is damaged or it is no
// PWAD, 0 when the name is not there and 1 when it is found. The entry returned is a static that
// the next hit overwrites.
WadDiskEntry* FindLumpInPwadFile(const char* path, const char* name, int* status)
{
    static WadDiskEntry found;
    FILE* stream = fopen(path, "rb");
    if (!stream) {
        *status = -2;
        return nullptr;
    }
    WadHeader header;
    std::vector<WadDiskEntry> entries;
    WadDiskEntry* result = nullptr;
    *status = -1;
    if (ReadDirectoryNames(stream, &header, entries) && memcmp(header.magic, "PWAD", 4) == 0) {
        *status = 0;
        for (const WadDiskEntry& e : entries) {
            if (LumpNamesEqual(e.name, name)) {
                found = e;
                result = &found;
                *status = 1;
                break;
            }
        }
    }
    fclose(stream);
    return result;
}

// Returns 0 when no level is found, 2 when its lumps include BEHAVIOR and 1 otherwise. A negative
// index searches for the first entry named levelName; an index of 0 or more is taken as the marker
// without comparing the name.
int FindLevelInWadFile(FILE* stream, const char* levelName, int32_t index)
{
    WadHeader header;
    std::vector<WadDiskEntry> entries;
    if (!ReadDirectoryNames(stream, &header, entries))
        return 0;
    int32_t count = (int32_t)entries.size();
    int32_t marker = -1;
    if (index < 0) {
        for (int32_t i = 0; i < count && marker < 0; i++)
            if (LumpNamesEqual(entries[i].name, levelName))
                marker = i;
    } else if (index < count) {
        marker = index;
    }
    if (marker < 0)
        return 0;
    static const char* const kFirst[4] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES"};
    // The first four lumps must follow the marker in exactly this order, and a directory that ends
    // before the fourth is no level.
    for (int32_t k = 0; k < 4; k++)
        if (marker + 1 + k >= count || !LumpNamesEqual(entries[marker + 1 + k].name, kFirst[k]))
            return 0;
    for (int32_t i = marker + 5; i < count; i++) {
        int lump = IsLevelLumpName(entries[i].name);
        // A second THINGS belongs to another level, so a BEHAVIOR after it must not make this one
        // format 2.
        if (lump <= 0 || lump == LUMP_THINGS)
            break;
        if (lump == LUMP_BEHAVIOR)
            return 2;
    }
    return 1;
}

int IsLevelLumpName(const char* name)
{
    static const char* const kTable[19] = {
        "E",        "MAP",     "THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
        "SSECTORS", "NODES",   "SECTORS",  "REJECT",   "BLOCKMAP", "BEHAVIOR", "GL_",
        "GL_VERT",  "GL_SEGS", "GL_SSECT", "GL_NODES", "GL_PVS",
    };
    size_t length = strnlen(name, 8);
    for (int p = 0; p < 19; p++) {
        const char* text = kTable[p];
        int prefix = p == 0 || p == 1 || p == 13;
        // Rows 0, 1 and 13 are compared as beginnings only, the rest as whole names.
        if (prefix ? strncasecmp(name, text, strlen(text)) != 0 : !LumpNamesEqual(name, text))
            continue;
        // No other row begins with E, so a name such as EXITPIC can be answered with 0 at once.
        // The same holds for MAP below.
        if (p == 0)
            return length == 4 && name[2] == 'M' && isdigit((unsigned char)name[1]) && isdigit((unsigned char)name[3])
                       ? LUMP_LEVEL_MARKER
                       : 0;
        if (p == 1)
            return length == 5 && isdigit((unsigned char)name[3]) && isdigit((unsigned char)name[4]) ? LUMP_LEVEL_MARKER
                                                                                                     : 0;
        // The row number less 1 is the lump's number: THINGS in row 2 gives 1, BEHAVIOR in row 12
        // gives 11.
        return p == 13 ? LUMP_GL : p - 1;
    }
    return 0;
}

// Accepts capitals only. E2M7 gives episode 2, map 7 and returns 1; MAP15 gives episode 1, map 15
// and returns 2. For other names it returns 0 and leaves both outputs as they were.
int ParseLevelName(const char* name, int* episode, int* map)
{
    size_t length = strnlen(name, 8);
    if (length == 4 && name[0] == 'E' && name[2] == 'M' && isdigit((unsigned char)name[1]) &&
        isdigit((unsigned char)name[3])) {
        if (episode)
            *episode = name[1] - '0';
        if (map)
            *map = name[3] - '0';
        return 1;
    }
    if (length == 5 && strncmp(name, "MAP", 3) == 0 && isdigit((unsigned char)name[3]) &&
        isdigit((unsigned char)name[4])) {
        if (episode)
            *episode = 1;
        if (map)
            *map = (name[3] - '0') * 10 + (name[4] - '0');
        return 2;
    }
    return 0;
}

int IsOrdinaryLumpName(const char* name)
{
    if (IsLevelLumpName(name) != 0)
        return 0;
    int32_t kind;
    return !IsTextureOrPnamesName(name, "WAD", &kind);
}

int IsTextureOrPnamesName(const char* name, const char* sourceType, int32_t* kind)
{
    *kind = 0;
    // The three names are special only in a source of type "WAD"; for another type, or null, the
    // answer is 0 with *kind 0.
    if (!sourceType || strcmp(sourceType, "WAD") != 0)
        return 0;
    static const struct {
        const char* name;
        int32_t kind;
    } kNames[3] = {{"TEXTURE1", 14}, {"TEXTURE2", 15}, {"PNAMES", 13}};
    for (const auto& n : kNames)
        if (LumpNamesEqual(name, n.name)) {
            *kind = n.kind;
            return 1;
        }
    return 0;
}

// Copies seven letters and the closing zero, which fill an 8-byte name field exactly; name must
// have room for all 8.
void SetScriptsName(int, char* name) { memcpy(name, "SCRIPTS", 8); }

// Returns 0 for no level, else format 1, or 2 once BEHAVIOR is met. *count includes the marker, so
// it is 1 even for no level. The marker must lie in an array with its followers behind it, for
// they are read through marker[1 + i].
int LevelLumpCount(const WadEntry* marker, int32_t markerIndex, int32_t totalCount, int* count)
{
    int32_t span = totalCount - markerIndex - 1;
    *count = 1;
    if (span < 2 || !NameIs(marker[1].name, "THINGS"))
        return 0;
    // Bounds the walk, so a group is at most 19 entries with its marker.
    if (span > 18)
        span = 18;
    int format = 1;
    int thingsSeen = 0;
    for (int32_t i = 0; i < span; i++) {
        const char* name = marker[1 + i].name;
        // An entry just ahead of a THINGS is the next level's marker, whatever its name. With ten
        // lumps after MAP01, i = 10 is that marker and the walk stops with a count of 11.
        if (i > 9 && i < span - 1 && NameIs(marker[2 + i].name, "THINGS"))
            break;
        if (NameIs(name, "BEHAVIOR")) {
            format = 2;
        } else if (NameIs(name, "THINGS")) {
            if (thingsSeen)
                break;
            thingsSeen = 1;
        } else if (NameBegins(name, "GL_")) {
            // GL lumps belong to the level
        } else if (format == 2 && strncmp(name, "SCRIPT", 6) == 0) {
            // A script lump is counted only when a GL_ lump follows it, since stopping there would
            // cut the GL lumps off from their level.
            if (i >= span - 1 || !NameBegins(marker[2 + i].name, "GL_"))
                break;
        } else {
            int lump = IsLevelLumpName(name);
            if (lump < 1 || lump > 12)
                break;
        }
        (*count)++;
    }
    return format;
}

// Entries from the marker to the end of its group, at least 1. markerIndex must be valid, as it is
// not checked here.
int32_t LevelGroupExtent(const WadSlot* slot, int32_t markerIndex)
{
    const WadEntry* list = slot->entries;
    int count = 1;
    if (LevelLumpCount(&list[markerIndex], markerIndex, slot->entryCount, &count) == 0)
        count = 1;
    int32_t end = markerIndex + count;
    // LevelLumpCount stops before a script lump at the end of the group, so one marked as such is
    // added here. A marker at 40 with 11 lumps gives end 52; if entry 52 has the mark, the extent
    // is 13.
    if (end < slot->entryCount && list[end].mark == ENTRY_MARK_SCRIPTS)
        end++;
    return end - markerIndex;
}
