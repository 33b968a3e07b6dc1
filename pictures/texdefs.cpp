// texdefs.cpp - TEXTUREx and PNAMES in memory, the picture cache and the
// colormap name table.
#include "pictures/texdefs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/namelists.h"
#include "pictures/lumpkinds.h"
#include "pictures/piclumps.h"
#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "common/msgdialog.h"

// Holds the texture definitions, the patch names they index, a cache of pictures by name and the
// colormap names. LoadTextureTables fills the first two on demand, and a loaded flag per table
// keeps a damaged lump from being read and reported again until that table is freed. TEXTUREx
// lumps stay in memory and are read through checked offsets, while PNAMES is copied into records
// that ResolvePnameLumps later ties to directory entries. In cache records a size of 0 means the
// lump must be looked up again. When a PWAD merges a lump, the hooks drop what became stale, and
// the next request rebuilds it.
PictureRecord* gPnames = nullptr;
int32_t gPnamesCount = 0;
int gPnamesLoaded = 0;
TextureLumpTable gTexture1{}, gTexture2{};
PictureRecord* gPictureCache = nullptr;
int32_t gPictureCacheCount = 0;
int64_t gPictureCacheBytes = 0;

namespace {

// Reads a lump whole; null (and *size 0) when it is empty or the read failed.
uint8_t* ReadWhole(const WadEntry* e, int32_t* size)
{
    *size = 0;
    // An empty lump and a failed read look the same to the caller: null data and size 0.
    if (e->size <= 0)
        return nullptr;
    uint8_t* data = ReadLumpBytes(e, 0);
    if (data)
        *size = e->size;
    return data;
}

// 1 when the record at `at` and its patch list lie inside the lump.
bool RecordFits(const uint8_t* data, int32_t size, int32_t at)
{
    // The fixed part has to fit before the patch count inside it may be read. Sums are made in 64
    // bits, so an offset near the int32 limit cannot wrap round and pass.
    if (at < 0 || (int64_t)at + gTextureDefSize > size)
        return false;
    int16_t patches = LeI16(data + at + gPatchCountWord * 2);
    // With a 22-byte header and 10-byte patches, a record at 100 with 3 patches needs a lump of at
    // least 100+22+30 = 152 bytes.
    return patches >= 0 && (int64_t)at + gTextureDefSize + (int64_t)patches * gPatchDefSize <= size;
}

void LoadTextureLump(const char* name, TextureLumpTable* t)
{
    // Set before anything can fail, so each early return below leaves a table that counts as read,
    // holds no records and gives its message once.
    t->loaded = 1;
    WadEntry* e = FindLump(gMasterDir, name, 0);
    if (!e) {
        if (LumpNamesEqual(name, "TEXTURE1"))
            ErrorBox(gMainWindow, " Internal Damaged %s file %s not found", gMasterDir->name ? gMasterDir->name : "",
                     name);
        return;
    }
    // The slot's file part is kept in the table because FindTexture hands it out with each match.
    if (!FetchWadSlot(&t->source, e->ownerSlot))
        return;
    t->file = (uint16_t)(e->ownerSlot > 0 ? e->ownerSlot : 0);
    if (e->size <= 12) {
        ErrorBox(gMainWindow, "%s size is=%d ?", name, e->size);
        return;
    }
    // Stays allocated as long as the table does; records holds offsets into it, and
    // TextureInfo.record points into it.
    t->data = ReadWhole(e, &t->size);
    if (!t->data)
        return;
    t->count = LeI32(t->data);
    if (t->count < 1) {
        ErrorBox(gMainWindow, "%s count %d is <= 0 ?", name, t->count);
        t->count = 0;
        return;
    }
    // The offset table must fit; the count is checked by division so that
    // a huge count cannot overflow.
    if (t->count > (t->size - 4) / 4) {
        ErrorBox(gMainWindow, "%s count is corrupt:?\nLumpsize=%d count=%d", name, t->size, t->count);
        t->count = 0;
        return;
    }
    // Sized for the full count, but only the first recordCount places are filled. Loops must run
    // to recordCount, since count also includes the skipped records.
    t->records = (int32_t*)MemAlloc(t->count * (int32_t)sizeof(int32_t));
    int32_t skipped = 0;
    for (int32_t i = 0; i < t->count; i++) {
        int32_t at = LeI32(t->data + 4 + 4 * i);
        if (RecordFits(t->data, t->size, at))
            t->records[t->recordCount++] = at;
        else
            skipped++;
    }
    if (skipped)
        ErrorBox(gMainWindow, "%s: %d of %d texture records do not fit in the lump and were skipped", name, skipped,
                 t->count);
}

// Resetting the whole struct clears loaded too, so the next LoadTextureTables reads the lump
// again. Pointers into the old data, such as TextureInfo.record, are dead after this.
void FreeTextureLump(TextureLumpTable* t)
{
    MemFree(t->data);
    MemFree(t->records);
    *t = TextureLumpTable{};
}

bool NameIs(const char a[8], const char* b) { return LumpNamesEqual(a, b) != 0; }

// Finds a picture lump the way patches are found: unflagged entries
// first, then a patch of the picture kind, then any entry.
WadEntry* FindPatchLump(const char* name, uint16_t mark)
{
    WadEntry* e = FindLumpSkipFlagged(gMasterDir, name, 0);
    if (!e)
        e = FindLumpOfKind(gMasterDir, name, mark, PIC_KIND_FLAT);
    if (!e)
        e = FindLump(gMasterDir, name, 0);
    return e;
}

void DropData(PictureRecord* r)
{
    MemFree(r->data);
    r->data = nullptr;
}

// Refills a cache record from the lump of its name; false when missing.
bool RefillRecord(PictureRecord* r, const char* name)
{
    // Cleared before the search, so a failure leaves the record unresolved and GetCachedPicture
    // tries again at the next request.
    r->file = 0;
    r->size = 0;
    DropData(r);
    WadEntry* e = FindPatchLump(name, ENTRY_MARK_SPRITE);
    if (!e)
        return false;
    WadSlot slot{};
    FetchWadSlot(&slot, e->ownerSlot);
    // The boxes' paint fills the cache: a lump the file no longer holds is
    // missing quietly (the box shows its bad face), never a picture of
    // zeros.
    std::vector<uint8_t> head;
    // Only the first bytes are read here, enough for the header and for telling the kind; a
    // negative size is taken as 0.
    if (!ReadLumpInto(slot.stream, e->offset, std::min<int32_t>(std::max(e->size, 0), kLumpProbeBytes), &head,
                      LUMP_READ_QUIET))
        return false;
    std::memset(r->header, 0, sizeof r->header);
    // A lump shorter than the 12-byte header leaves the rest of it zero.
    if (!head.empty())
        std::memcpy(r->header, head.data(), std::min(head.size(), sizeof r->header));
    SetLumpNameField(r->name, name);
    r->file = (uint16_t)(e->ownerSlot > 0 ? e->ownerSlot : 0);
    r->offset = e->offset;
    r->size = e->size;
    r->entry = (int32_t)(e - gMasterDir->entries);
    // A lump at or above the limit keeps its header, kind and location but has null data, so a
    // resolved record does not imply loaded bytes.
    if (e->size < gTextureSizeLimit)
        r->data = ReadLumpBytes(e, 0);
    DetectLumpKindBytes(head.data(), e->size, nullptr, &r->kind, nullptr, nullptr, name);
    return true;
}

// The table lives in gProject and not in this module, so the routines below edit the project's
// data directly.
ColormapNameEntry* Colormaps() { return gProject.colormapNames; }

}  // namespace

// Checks the lump, then copies its names into a new gPnames. The records hold names only; file,
// offset, size and entry stay 0 until ResolvePnameLumps or UpdatePnameLocation fills them.
void LoadPnames()
{
    if (gPnamesLoaded)
        return;
    gPnamesLoaded = 1;
    WadEntry* e = FindLump(gMasterDir, "PNAMES", 0);
    if (!e) {
        ErrorBox(gMainWindow, " Internal Damaged %s file %s not found", gMasterDir->name ? gMasterDir->name : "",
                 "PNAMES");
        return;
    }
    if (e->size <= 8) {
        ErrorBox(gMainWindow, "PNAMES entry size is=%d ?", e->size);
        return;
    }
    int32_t size = 0;
    uint8_t* data = ReadWhole(e, &size);
    if (!data)
        return;
    // The lump is a 4-byte count followed by 8-byte names, so 84 bytes hold at most 10.
    int32_t count = LeI32(data);
    // Division, not 8 x count, so that a huge count cannot overflow. Files
    // stay open: closing them here would pull the directory from under the
    // caller that asked for a texture.
    if (count <= 0)
        ErrorBox(gMainWindow, "PNAMES count %d is <= 0 ?", count);
    else if (count > (size - 4) / 8)
        ErrorBox(gMainWindow, "PNAMES count is corrupt:?\nLumpsize=%d count=%d", size, count);
    else {
        // The order of the lump is kept, because texture records refer to patches by their index
        // in this array.
        gPnames = (PictureRecord*)MemAllocZeroed(count * (int32_t)sizeof(PictureRecord));
        gPnamesCount = count;
        for (int32_t i = 0; i < count; i++)
            std::memcpy(gPnames[i].name, data + 4 + 8 * i, 8);
    }
    // The names were copied out, so unlike a TEXTUREx lump the raw bytes are not needed any
    // longer.
    MemFree(data);
}

void LoadTextureTables()
{
    // Either lump may have been dropped alone, when a PWAD brought a new one.
    if (!gTexture1.loaded || !gTexture2.loaded)
        LoadTextureLumps();
    if (!gPnamesLoaded)
        LoadPnames();
}

void LoadTextureLumps()
{
    if (!gTexture1.loaded)
        LoadTextureLump("TEXTURE1", &gTexture1);
    if (!gTexture2.loaded) {
        if (FindLump(gMasterDir, "TEXTURE2", 0))
            LoadTextureLump("TEXTURE2", &gTexture2);
        else
            gTexture2.loaded = 1;  // none: nothing to read until a PWAD brings one
    }
    // Runs each time this routine does, even when both tables were loaded; names already in the
    // table are passed over, so repeating it adds no duplicates.
    CollectColormapNames();
}

// Reads three little-endian 16-bit values at the start of the patch entry. With a 22-byte header
// and 10-byte entries, patch 2 begins at 22+20 = 42. The index is not checked here; RecordFits has
// covered only those below the record's own patch count.
PatchRef TexturePatch(const uint8_t* record, int i)
{
    const uint8_t* p = record + gTextureDefSize + i * gPatchDefSize;
    return PatchRef{LeI16(p), LeI16(p + 2), LeI16(p + 4)};
}

// Loads the tables if needed, then compares the name with each record in lump order. The scan is
// linear, so repeated lookups are better kept by the caller than made anew.
int FindTexture(WadSlot* file, TextureInfo* info, const char* name)
{
    if (!name || name[0] == '-')
        return 0;
    LoadTextureTables();
    // A hit here ends the search with 0 before any texture definition is compared.
    if (LookupNameIndex(gMasterDir, name))
        return 0;
    for (TextureLumpTable* t : {&gTexture1, &gTexture2}) {
        for (int32_t i = 0; i < t->recordCount; i++) {
            const uint8_t* r = t->data + t->records[i];
            if (!NameIs((const char*)r, name))
                continue;
            if (file)
                CopyWadSlotHeader(file, &t->source);
            if (info) {
                // Borrowed from the table: it is valid until FreeTextureLump releases the lump.
                info->record = r;
                info->flags = (uint16_t)LeI16(r + 8);
                // A scale of 8 means normal size. Reading 0 as 8 also keeps the divisions below
                // from dividing by zero.
                info->scaleX = r[10] ? r[10] : 8;
                info->scaleY = r[11] ? r[11] : 8;
                info->width = LeI16(r + 12);
                info->height = LeI16(r + 14);
                info->patchCount = LeI16(r + gPatchCountWord * 2);
                // A width of 128 at scale 16 gives 128*8/16 = 64, at scale 8 it stays 128. The
                // product is made in int, so it does not overflow 16 bits before the division.
                info->scaledWidth = (int16_t)(info->width * 8 / info->scaleX);
                info->scaledHeight = (int16_t)(info->height * 8 / info->scaleY);
            }
            return 1;
        }
    }
    return 0;
}

// Walks the directory from its end, so of several lumps with the name the one with the highest
// index wins. Entries marked as skipped or as sprites and entries of the flat kind are passed over
// in this walk and left to the fallback.
WadEntry* FindPatchLump(const char* name)
{
    if (!gMasterDir || !gMasterDir->entries)
        return nullptr;
    for (int32_t i = gMasterDir->entryCount - 1; i >= 0; i--) {
        WadEntry* e = &gMasterDir->entries[i];
        if (!LumpNamesEqual(e->name, name))
            continue;
        if (e->mark == ENTRY_MARK_SKIP || e->mark == ENTRY_MARK_SPRITE || e->kind == NAME_KIND_FLAT)
            continue;
        return e;
    }
    // Textures may borrow a sprite frame as a patch (the teleport fog).
    return FindLumpSkipFlagged(gMasterDir, name, 0);
}

// Looks every name up afresh and refreshes its record. Picture data is kept only when entry,
// offset and size are all unchanged, so calling this again after a merge drops just what moved.
void ResolvePnameLumps()
{
    for (int32_t i = 0; i < gPnamesCount; i++) {
        PictureRecord* r = &gPnames[i];
        WadEntry* e = FindPatchLump(Name8(r->name).c_str());
        int32_t entry = e ? (int32_t)(e - gMasterDir->entries) : 0;
        // Data read from another lump of the name is stale now.
        if (!e || entry != r->entry || e->offset != r->offset || e->size != r->size)
            DropData(r);
        // A missing patch keeps its place with zeros, since removing it would shift the indexes
        // that texture records use.
        if (!e) {
            r->file = 0;
            r->offset = r->size = r->entry = 0;
            continue;
        }
        // This changes the shared directory, not just the record. A sprite found by the fallback
        // is marked as a patch from here on, so the next backward walk accepts it directly.
        e->kind = NAME_KIND_PICTURE;
        e->mark = ENTRY_MARK_PATCH;
        r->file = (uint16_t)(e->ownerSlot > 0 ? e->ownerSlot : 0);
        r->offset = e->offset;
        r->size = e->size;
        r->entry = entry;
    }
}

// Hands each record that fits to visit, together with the PNAMES indexes of its patches. It loads
// nothing itself, so with unread tables visit is not called.
void WalkTextureDefinitions(void (*visit)(void* context, const char* name, const int16_t* patches, int32_t patchCount),
                            void* context)
{
    // Reused for each record, so the array given to visit holds good only during that call. The
    // name points into the lump and has no terminator when it is 8 characters long.
    std::vector<int16_t> patches;
    for (const TextureLumpTable* t : {&gTexture1, &gTexture2}) {
        for (int32_t i = 0; i < t->recordCount; i++) {
            // Checked again: the layout may have changed since the lump was read.
            if (!RecordFits(t->data, t->size, t->records[i]))
                continue;
            const uint8_t* r = t->data + t->records[i];
            int16_t count = LeI16(r + gPatchCountWord * 2);
            patches.clear();
            for (int k = 0; k < count; k++)
                patches.push_back(TexturePatch(r, k).patch);
            visit(context, (const char*)r, patches.data(), count);
        }
    }
}

// Returns the first match. It does not load the table, so before LoadPnames the answer is null.
PictureRecord* FindPname(const char* name)
{
    for (int32_t i = 0; i < gPnamesCount; i++)
        if (NameIs(gPnames[i].name, name))
            return &gPnames[i];
    return nullptr;
}

// Looks for the name among the records in use, refills a stale one in place, and otherwise tries
// to add a new one at the end.
PictureRecord* GetCachedPicture(const char* name)
{
    // Allocated once at full capacity, so pointers to records do not move as the cache grows.
    if (!gPictureCache)
        gPictureCache = (PictureRecord*)MemAllocZeroed(gPictureCacheCapacity * (int32_t)sizeof(PictureRecord));
    for (int32_t i = 0; i < gPictureCacheCount; i++) {
        PictureRecord* r = &gPictureCache[i];
        if (!NameIs(r->name, name))
            continue;
        // An empty lump also has size 0, so its record is refilled at each request.
        if (r->size != 0)
            return r;
        return RefillRecord(r, name) ? r : nullptr;
    }
    if (gPictureCacheCount >= gPictureCacheCapacity)
        return nullptr;
    // Prepared beyond the counted records and counted only after success; a name that is not found
    // leaves no record, and the next new name uses the same place.
    PictureRecord* r = &gPictureCache[gPictureCacheCount];
    *r = PictureRecord{};
    if (!RefillRecord(r, name))
        return nullptr;
    gPictureCacheCount++;
    return r;
}

// Frees the decoded pictures held by directory entries and returns the number of bytes released.
// The argument has no effect: entries of all files are emptied. The records of gPictureCache are a
// separate store and stay.
int64_t FreeLumpCache(int)
{
    int64_t freed = 0;
    for (int32_t i = 0; gMasterDir->entries && i < gMasterDirUsed; i++) {
        WadEntry* e = &gMasterDir->entries[i];
        if (!e->cacheData)
            continue;
        freed += e->cacheBytes;
        MemFree(e->cacheData);
        e->cacheData = nullptr;
        e->cacheBytes = 0;
        // The picture's size and details go with its pixels, so no entry describes data it does
        // not hold.
        e->picWidth = e->picHeight = e->picInfo1 = e->picInfo2 = 0;
    }
    gPictureCacheBytes = 0;
    return freed;
}

// With freeTable 0 only the picture data goes, while names and locations remain. Otherwise the
// table goes too, and clearing gPnamesLoaded lets the next LoadTextureTables build it again.
void FreePnamesPictures(int16_t freeTable)
{
    for (int32_t i = 0; i < gPnamesCount; i++)
        DropData(&gPnames[i]);
    if (freeTable) {
        MemFree(gPnames);
        gPnames = nullptr;
        gPnamesCount = 0;
        gPnamesLoaded = 0;
    }
}

// A negative file frees the table wherever it came from; with 3, say, it is freed only if the lump
// was read from slot 3.
void FreeTexture1Lump(int16_t file)
{
    if (file < 0 || gTexture1.file == (uint16_t)file)
        FreeTextureLump(&gTexture1);
}

void FreeTexture2Lump(int16_t file)
{
    if (file < 0 || gTexture2.file == (uint16_t)file)
        FreeTextureLump(&gTexture2);
}

// Empties the cache in both cases, since the count returns to 0; freeTable decides only whether
// the array itself is released. Without it the array is used again by the next GetCachedPicture.
void FreePictureCache(int16_t freeTable)
{
    for (int32_t i = 0; gPictureCache && i < gPictureCacheCount; i++) {
        DropData(&gPictureCache[i]);
        gPictureCache[i].size = 0;
    }
    gPictureCacheCount = 0;
    if (freeTable) {
        MemFree(gPictureCache);
        gPictureCache = nullptr;
    }
}

// The -1 arguments take the texture tables whatever file they came from, and the 1s release the
// arrays as well, so the next use starts from nothing.
void FreeTexturePictures()
{
    FreeTexture1Lump(-1);
    FreeTexture2Lump(-1);
    FreePnamesPictures(1);
    FreePictureCache(1);
}

// Points the record of this name at the entry's present location. The data goes first because it
// was read from the former one.
void UpdatePnameLocation(const WadEntry* entry)
{
    PictureRecord* r = FindPname(Name8(entry->name).c_str());
    if (!r)
        return;
    DropData(r);
    r->offset = entry->offset;
    r->size = entry->size;
    r->file = (uint16_t)(entry->ownerSlot > 0 ? entry->ownerSlot : 0);
    r->entry = entry->entryNumber;
}

// Size 0 makes GetCachedPicture look the name up again at the next request. One match is enough,
// as the cache adds a name only when no record has it.
void InvalidateCachedPicture(const WadEntry* entry)
{
    for (int32_t i = 0; gPictureCache && i < gPictureCacheCount; i++) {
        PictureRecord* r = &gPictureCache[i];
        if (!NameIs(r->name, entry->name))
            continue;
        DropData(r);
        r->size = 0;
        r->file = (uint16_t)(entry->ownerSlot > 0 ? entry->ownerSlot : 0);
        return;
    }
}

// --- colormap names ---

void CollectColormapNames()
{
    WadEntry* end = FindLump(gMasterDir, "C_END", 0);
    WadEntry* start = FindLump(gMasterDir, "C_START", 0);
    if (!end || !start)
        return;
    const uint16_t info = MSGW_INFO_CENTERED;
    // The loop below walks the entries between the two markers, which is one list of colormaps
    // only when both come from the same file.
    if (end->ownerSlot != start->ownerSlot) {
        MessageWindow(gMainWindow, info, "COLORMAP errors", "C_START and C_END not in same file?", nullptr);
        return;
    }
    // Both markers are left out, and when C_END comes before C_START the loop does not run.
    for (WadEntry* e = start + 1; e < end; e++) {
        bool known = false;
        for (int32_t i = 0; i < gColormapNameCount && !known; i++)
            known = std::memcmp(Colormaps()[i].name, e->name, 8) == 0;
        if (known)
            continue;
        // Names added before the table filled up stay in it; the rest of the range is dropped
        // after one message.
        if (gColormapNameCount >= kColormapNameCapacity) {
            MessageWindow(gMainWindow, info, "COLORMAP errors", "Too Many New COLORMAP entries",
                          "in PWAD starting with", Name8(e->name).c_str(), nullptr);
            return;
        }
        ColormapNameEntry& c = Colormaps()[gColormapNameCount++];
        // For names collected from a file, kind is the slot of that file, and RemoveFileColormaps
        // uses it to find them again.
        c.kind = (uint16_t)(start[1].ownerSlot > 0 ? start[1].ownerSlot : 0);
        c.colour = 0;
        std::memcpy(c.name, e->name, 8);
    }
}

// Frees the names that came from one file, or from every file when given 65535. Names of the kinds
// COLORMAP_ENTERED and COLORMAP_KEPT survive both. The closing compaction can shift the survivors,
// so an index from FindColormapName does not hold across this call.
void RemoveFileColormaps(int file)
{
    for (int32_t i = 0; i < gColormapNameCount; i++) {
        ColormapNameEntry& c = Colormaps()[i];
        if (c.kind == COLORMAP_ENTERED || c.kind == COLORMAP_KEPT)
            continue;
        if (file == 65535 || c.kind == file) {
            c.kind = COLORMAP_FREE;
            c.colour = 0;
            std::memset(c.name, 0, sizeof c.name);
        }
    }
    CompactColormapTable();
}

// Moves the used entries to the front in their old order and frees the tail. With kinds 2, FREE, 3
// the result is 2, 3, FREE and a count of 2.
void CompactColormapTable()
{
    int32_t kept = 0;
    // Limits the loops to the table even if the stored count is out of range.
    int32_t used = std::clamp<int32_t>(gColormapNameCount, 0, kColormapNameCapacity);
    for (int32_t i = 0; i < used; i++)
        if (Colormaps()[i].kind != COLORMAP_FREE)
            Colormaps()[kept++] = Colormaps()[i];
    for (int32_t i = kept; i < used; i++)
        Colormaps()[i] = ColormapNameEntry{COLORMAP_FREE, 0, {}};
    gColormapNameCount = kept;
}

int FindColormapName(const char* name, char* indexText, uint32_t* colour, uint16_t* file)
{
    for (int32_t i = 0; i < gColormapNameCount && i < kColormapNameCapacity; i++) {
        const ColormapNameEntry& c = Colormaps()[i];
        if (!LumpNamesEqual(c.name, name))
            continue;
        if (indexText)
            std::sprintf(indexText, "%d", i);
        if (colour)
            *colour = c.colour;
        // This is the entry's kind: a file slot for collected names, but it may also be
        // COLORMAP_ENTERED or COLORMAP_KEPT.
        if (file)
            *file = c.kind;
        return i;
    }
    return -1;
}

// --- hooks ---

namespace {

void HookFreeLumpCache(int slot) { FreeLumpCache(slot); }

// The merge names the lump before its entry is written, so the records of
// that name are only marked unresolved: the next drawing finds the new lump.
void HookPictureLumpMerged(const char* name, WadEntry*)
{
    if (PictureRecord* r = FindPname(name)) {
        DropData(r);
        r->size = 0;
    }
    WadEntry stale{};
    std::memcpy(stale.name, name, strnlen(name, 8));
    InvalidateCachedPicture(&stale);
}

// Only drops the table that the new lump replaces; the next LoadTextureTables reads it from the
// directory, when the merged entry is in place.
void HookTextureLumpMerged(const char* name)
{
    if (LumpNamesEqual(name, "PNAMES"))
        FreePnamesPictures(1);
    else if (LumpNamesEqual(name, "TEXTURE1"))
        FreeTexture1Lump(-1);
    else if (LumpNamesEqual(name, "TEXTURE2"))
        FreeTexture2Lump(-1);
}

void HookLoadTextureTables(int32_t* definitions, int32_t* pnames)
{
    LoadTextureTables();
    *definitions = gTexture1.recordCount + gTexture2.recordCount;
    *pnames = gPnamesCount;
}

// File and entry are those of the last ResolvePnameLumps or UpdatePnameLocation, and 0 for names
// not resolved.
void HookWalkPnames(void (*visit)(void* context, const char* name, uint16_t file, int32_t entry), void* context)
{
    for (int32_t i = 0; i < gPnamesCount; i++)
        visit(context, gPnames[i].name, gPnames[i].file, gPnames[i].entry);
}

int HookSpriteVisibleSize(const char* name, int* width, int* height)
{
    // GetSpriteVisibleSize fills 16-bit values while the hook gives out ints, hence the locals; on
    // failure both outs are set to 0.
    int16_t w = 0, h = 0;
    int ok = GetSpriteVisibleSize(name, &w, &h);
    *width = ok ? w : 0;
    *height = ok ? h : 0;
    return ok;
}

}  // namespace

// Points the core's hooks at the routines of this module. Where a signature does not match, as
// with the byte count FreeLumpCache returns, a small Hook function stands between.
void InstallPictureHooks()
{
    gCoreHooks.freeLumpCache = HookFreeLumpCache;
    gCoreHooks.freePictures = FreeTexturePictures;
    gCoreHooks.removeFileColormaps = RemoveFileColormaps;
    gCoreHooks.pictureLumpMerged = HookPictureLumpMerged;
    gCoreHooks.textureLumpMerged = HookTextureLumpMerged;
    gCoreHooks.spriteVisibleSize = HookSpriteVisibleSize;
    gCoreHooks.loadTextureTables = HookLoadTextureTables;
    gCoreHooks.resolvePnames = ResolvePnameLumps;
    gCoreHooks.walkTextureDefinitions = WalkTextureDefinitions;
    gCoreHooks.walkPnames = HookWalkPnames;
}
