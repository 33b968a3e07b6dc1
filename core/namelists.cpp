// namelists.cpp - the wall-texture and flat name lists and the namespaces.
#include "core/namelists.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/coresettings.h"
#include "core/gamedefs_project.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/wad.h"

// Builds the names that may go on walls and the names that may go on floors from the master
// directory, the project settings and the texture tables reached through gCoreHooks.
// FindNamespaceRanges locates the marker pairs; BuildTextureNameList sizes its list from them,
// stamps kind and mark on the lumps between them and gathers names source by source, the first to
// bring a name keeping it. BuildFlatNameList then reads those marks and copies from the finished
// wall list, so it has to run second. Both work on a local NameList and hand its blocks to the
// globals, which stay valid until the next build or FreeNameLists.
NamespaceRange gNamespaceRanges[NS_COUNT];
TextureNameEntry* gTextureNameEntries = nullptr;
TextureNameEntry** gTextureNames = nullptr;
int32_t gTextureNameCount = 0;
TextureNameEntry** gPwadTextureNames = nullptr;
int32_t gPwadTextureNameCount = 0;
TextureNameEntry* gFlatNameEntries = nullptr;
TextureNameEntry** gFlatNames = nullptr;
int32_t gFlatNameCount = 0;
TextureNameEntry** gPwadFlatNames = nullptr;
int32_t gPwadFlatNameCount = 0;
TextureNameEntry* gNameIndex = nullptr;
int32_t gNameIndexCount = 0;

namespace {

// --- the texture tables, read by the pictures ---

struct TextureTableCounts {
    int32_t definitions = 0;
    int32_t pnames = 0;
};

// Without the hook both counts stay 0, so the lists are sized for no definitions and no PNAMES
// names.
TextureTableCounts LoadTextureTableCounts()
{
    TextureTableCounts counts;
    if (gCoreHooks.loadTextureTables)
        gCoreHooks.loadTextureTables(&counts.definitions, &counts.pnames);
    return counts;
}

// One PNAMES record with the lump its name was found as.
struct PnameLump {
    char name[9];
    uint16_t fileIndex;
    int32_t entryNumber;
};

// Callback for walkPnames. It adds one record per call and skips nothing, so a record's position
// in the vector is its position in the walk; AppendDefinition indexes the vector by patch number
// and depends on that.
void KeepPname(void* context, const char* name, uint16_t file, int32_t entry)
{
    // Zeroing the record leaves name[8] as the terminator, since the copy takes exactly 8 bytes.
    PnameLump p{};
    std::memcpy(p.name, name, 8);
    p.fileIndex = file;
    p.entryNumber = entry;
    static_cast<std::vector<PnameLump>*>(context)->push_back(p);
}

// Finds (and marks) the lump of every PNAMES name.
std::vector<PnameLump> ResolvePnames()
{
    std::vector<PnameLump> pnames;
    if (gCoreHooks.resolvePnames)
        gCoreHooks.resolvePnames();
    if (gCoreHooks.walkPnames)
        gCoreHooks.walkPnames(KeepPname, &pnames);
    return pnames;
}

// --- namespaces ---

struct NamespaceMarkers {
    NamespaceId id;
    const char* start;
    const char* end;
};

// FindNamespaceRanges stores by id, so the order of rows is free, but an id without a row would
// keep an empty range.
const NamespaceMarkers kNamespaces[] = {
    {NS_TX, "TX_START", "TX_END"}, {NS_HI, "HI_START", "HI_END"}, {NS_S, "S_START", "S_END"},
    {NS_SS, "SS_START", "SS_END"}, {NS_F, "F_START", "F_END"},    {NS_FF, "FF_START", "FF_END"},
    {NS_P, "P_START", "P_END"},    {NS_PP, "PP_START", "PP_END"},
};

// The pointer difference is meaningful only for an entry inside gMasterDir->entries; null becomes
// -1, the "missing" value of NamespaceRange.
int32_t IndexOf(const WadEntry* e) { return e ? (int32_t)(e - gMasterDir->entries) : -1; }

// The entries strictly between the markers of a namespace.
struct Span {
    int32_t first, count;
};

Span SpanOf(NamespaceId id)
{
    const NamespaceRange& r = gNamespaceRanges[id];
    if (r.count <= 0)
        return {0, 0};
    // For the sprite pairs r.start is already past the marker, for the others it is the marker
    // itself. With a start marker at 100 and an end marker at 105, S_ stores 101 and F_ stores
    // 100, and both give first 101, count 4.
    int32_t first = (id == NS_S || id == NS_SS) ? r.start : r.start + 1;
    return {first, r.count};
}

// The namespaces that PWADs bring (the merge renames their markers to
// FF_, SS_ and PP_) may come once per PWAD: every pair counts, not only the
// last, so that the flats of each opened PWAD are flats.
std::vector<Span> PwadPairs(NamespaceId id)
{
    // Scans the whole directory forward. FF_START at 10 and FF_END at 14 give the span {11, 3}. An
    // id other than NS_FF and NS_SS is treated as NS_PP, so SpansOf passes just those three.
    std::vector<Span> spans;
    const char* start = id == NS_FF ? "FF_START" : id == NS_SS ? "SS_START" : "PP_START";
    const char* end = id == NS_FF ? "FF_END" : id == NS_SS ? "SS_END" : "PP_END";
    int32_t open = -1;
    for (int32_t i = 0; i < gMasterDirUsed; i++) {
        const WadEntry* e = &gMasterDir->entries[i];
        if (LumpNamesEqual(e->name, start)) {
            // A second start marker before an end replaces the first, so the span begins at the
            // nearest start; an end with no open start is ignored.
            open = i;
        } else if (open >= 0 && LumpNamesEqual(e->name, end)) {
            // Adjacent markers enclose nothing and yield no span.
            if (i > open + 1)
                spans.push_back({open + 1, i - open - 1});
            open = -1;
        }
    }
    return spans;
}

std::vector<Span> SpansOf(NamespaceId id)
{
    if (id == NS_FF || id == NS_SS || id == NS_PP)
        return PwadPairs(id);
    Span s = SpanOf(id);
    return s.count > 0 ? std::vector<Span>{s} : std::vector<Span>{};
}

int32_t TotalCount(NamespaceId id)
{
    int32_t n = 0;
    for (Span s : SpansOf(id))
        n += s.count;
    return n;
}

// The size test is strict: minSize 3 takes lumps of 4 bytes or more, 12 takes lumps of 13 or more.
// Smaller lumps keep the kind and mark they had.
void MarkSpan(NamespaceId id, int32_t minSize, uint16_t kind, uint16_t mark)
{
    for (Span s : SpansOf(id)) {
        for (int32_t i = s.first; i < s.first + s.count; i++) {
            WadEntry* e = &gMasterDir->entries[i];
            if (e->size > minSize) {
                e->kind = kind;
                e->mark = mark;
            }
        }
    }
}

// --- list building ---

struct NameList {
    // The list under construction. Both pointer arrays point into entries, which is allocated once
    // at full capacity and not moved, so the pointers stay good while the list grows. There is no
    // destructor: the blocks live on in the globals.
    TextureNameEntry* entries = nullptr;
    TextureNameEntry** names = nullptr;
    TextureNameEntry** pwadNames = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    int32_t pwadCount = 0;
    std::unordered_set<std::string> seen;
};

// The form in which names are compared for uniqueness: at most 8 characters, upper case.
// "floor4_8" and "FLOOR4_8" share one key, while the entry itself keeps the spelling it came with.
std::string Key(const char* name)
{
    std::string k;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (int i = 0; i < 8 && name[i]; i++)
        k += (char)std::toupper((unsigned char)name[i]);
    return k;
}

void StartList(NameList* list, int32_t capacity)
{
    // Keeps the allocations from being of zero size when nothing was counted.
    if (capacity < 1)
        capacity = 1;
    list->capacity = capacity;
    list->entries = (TextureNameEntry*)MemAllocZeroed(capacity * (int32_t)sizeof(TextureNameEntry));
    list->names = (TextureNameEntry**)MemAllocZeroed(capacity * (int32_t)sizeof(TextureNameEntry*));
    list->pwadNames = (TextureNameEntry**)MemAllocZeroed(capacity * (int32_t)sizeof(TextureNameEntry*));
}

// Appends a name unless listed already (or the list is full); returns the
// new entry or null.
TextureNameEntry* Append(NameList* list, const char* name, uint16_t entryNumber, uint16_t fileIndex, uint16_t kind,
                         uint16_t source)
{
    // Capacity is tested first, so a name that finds no room is not recorded as seen.
    if (list->count >= list->capacity || !list->seen.insert(Key(name)).second)
        return nullptr;
    TextureNameEntry* e = &list->entries[list->count];
    // The zero fill matters beyond tidiness: NameLess compares all 8 bytes, so the bytes after a
    // short name must be equal for equal names.
    std::memset(e->name, 0, sizeof e->name);
    std::memcpy(e->name, name, strnlen(name, 8));
    e->entryNumber = entryNumber;
    e->fileIndex = fileIndex;
    e->pictureKind = kind;
    e->source = source;
    list->names[list->count++] = e;
    return e;
}

// Accepts the null that Append returns for a duplicate, so a rejected name does not reach the PWAD
// list either.
void AppendToPwadList(NameList* list, TextureNameEntry* e)
{
    if (e && list->pwadCount < list->capacity)
        list->pwadNames[list->pwadCount++] = e;
}

// Lists a directory entry under its own index and owner. An ownerSlot of 0 or below is stored as
// file 0, which keeps the name out of the PWAD list.
TextureNameEntry* AppendEntry(NameList* list, int32_t index, uint16_t kind, uint16_t source)
{
    const WadEntry* w = &gMasterDir->entries[index];
    TextureNameEntry* e =
        Append(list, w->name, (uint16_t)index, (uint16_t)(w->ownerSlot > 0 ? w->ownerSlot : 0), kind, source);
    if (e && e->fileIndex != 0)
        AppendToPwadList(list, e);
    return e;
}

void AppendSpan(NameList* list, NamespaceId id, int32_t minSize, uint16_t kind, uint16_t source)
{
    for (Span s : SpansOf(id))
        for (int32_t i = s.first; i < s.first + s.count; i++)
            if (gMasterDir->entries[i].size > minSize)
                AppendEntry(list, i, kind, source);
}

// Compares raw bytes, so case counts here, unlike in Key: lower-case letters sort after upper-case
// ones. The zero padding puts "WALL" before "WALL1".
bool NameLess(const TextureNameEntry* a, const TextureNameEntry* b) { return std::memcmp(a->name, b->name, 8) < 0; }

void SortList(TextureNameEntry** names, int32_t count)
{
    if (count > 0)
        std::stable_sort(names, names + count, NameLess);
}

// Room for the lumps of a namespace in every pair of it.
int32_t Count(NamespaceId id) { return std::max(gNamespaceRanges[id].count, TotalCount(id)); }

void FreeList(TextureNameEntry** entries, TextureNameEntry*** names, TextureNameEntry*** pwad, int32_t* count,
              int32_t* pwadCount)
{
    // The two pointer arrays own nothing; releasing the three blocks releases the whole list.
    MemFree(*entries);
    MemFree(*names);
    MemFree(*pwad);
    *entries = nullptr;
    *names = *pwad = nullptr;
    *count = *pwadCount = 0;
}

void FreeTextureList()
{
    FreeList(&gTextureNameEntries, &gTextureNames, &gPwadTextureNames, &gTextureNameCount, &gPwadTextureNameCount);
    MemFree(gNameIndex);
    gNameIndex = nullptr;
    gNameIndexCount = 0;
}

void FreeFlatList() { FreeList(&gFlatNameEntries, &gFlatNames, &gPwadFlatNames, &gFlatNameCount, &gPwadFlatNameCount); }

// Needs current ranges, so it runs after FindNamespaceRanges, and it expects FreeTextureList to
// have released the previous index.
void BuildNameIndex()
{
    Span tx = SpanOf(NS_TX), hi = SpanOf(NS_HI);
    int32_t total = tx.count + hi.count;
    gNameIndex = (TextureNameEntry*)MemAllocZeroed((total > 0 ? total : 1) * (int32_t)sizeof(TextureNameEntry));
    int32_t n = 0;
    for (Span s : {tx, hi})
        for (int32_t i = s.first; i < s.first + s.count; i++) {
            const WadEntry* w = &gMasterDir->entries[i];
            TextureNameEntry* e = &gNameIndex[n++];
            std::memcpy(e->name, w->name, 8);
            e->entryNumber = (uint16_t)i;
            e->fileIndex = (uint16_t)(w->ownerSlot > 0 ? w->ownerSlot : 0);
            e->pictureKind = NAME_KIND_PICTURE;
            e->source = NAME_SOURCE_TX;
        }
    // Marks where the HI_ part begins, not the length of the array. With 3 TX_ lumps and 2 HI_
    // lumps, records 0 to 2 are TX_, 3 and 4 are HI_, and this is 3.
    gNameIndexCount = tx.count;
}

// What AppendDefinition needs, passed through the hook's void pointer.
struct DefinitionWalk {
    NameList* list;
    const std::vector<PnameLump>* pnames;
};

// Callback for walkTextureDefinitions. A name already listed is dropped whole, so a TX_ lump
// listed earlier, or an earlier definition, keeps its file and kind.
void AppendDefinition(void* context, const char* name8, const int16_t* patches, int32_t patchCount)
{
    const DefinitionWalk* walk = static_cast<const DefinitionWalk*>(context);
    char name[9] = {};
    std::memcpy(name, name8, 8);
    TextureNameEntry* e = Append(walk->list, name, 0, 0, NAME_KIND_TEXTURE, NAME_SOURCE_TEXTUREX);
    if (!e || std::strcmp(name, "-") == 0)
        return;
    // A texture whose patch comes from a PWAD belongs to that PWAD.
    const std::vector<PnameLump>& pnames = *walk->pnames;
    for (int32_t i = 0; i < patchCount; i++) {
        int patch = patches[i];
        // Patch numbers outside the PNAMES records are passed over, as are patches of file 0. The
        // first patch from a PWAD decides the owner: patches from files 0, 2 and 3 give the
        // texture to file 2.
        if (patch < 0 || (size_t)patch >= pnames.size() || pnames[(size_t)patch].fileIndex == 0)
            continue;
        e->fileIndex = pnames[(size_t)patch].fileIndex;
        AppendToPwadList(walk->list, e);
        break;
    }
}

// The TEXTURE1 names, then the TEXTURE2 names.
void AppendTextureDefinitions(NameList* list, const std::vector<PnameLump>& pnames)
{
    DefinitionWalk walk{list, &pnames};
    if (gCoreHooks.walkTextureDefinitions)
        gCoreHooks.walkTextureDefinitions(AppendDefinition, &walk);
}

// gMasterDir is dereferenced at once, so it must point at a directory even when that directory is
// empty.
bool MasterReady() { return gMasterDir->entries && gMasterDirUsed > 0; }

}  // namespace

void FindNamespaceRanges()
{
    // Resetting before the early return leaves empty ranges, not those of an earlier directory,
    // when nothing is loaded.
    for (NamespaceRange& r : gNamespaceRanges)
        r = NamespaceRange{-1, -1, 0};
    if (!MasterReady())
        return;
    for (const NamespaceMarkers& m : kNamespaces) {
        int32_t start = IndexOf(FindLump(gMasterDir, m.start, 0));
        int32_t end = IndexOf(FindLump(gMasterDir, m.end, 0));
        NamespaceRange& r = gNamespaceRanges[m.id];
        r.start = start;
        r.end = end;
        // Entries strictly between the markers: none when a marker is
        // missing or the end does not follow the start.
        if (start >= 0 && end > start + 1 && end <= gMasterDirUsed)
            r.count = end - start - 1;
        // Must follow the count, which is worked out from the marker's own index. SpanOf relies on
        // this shift.
        if ((m.id == NS_S || m.id == NS_SS) && start >= 0)
            r.start = start + 1;
    }
}

void BuildTextureNameList()
{
    // The old list goes first, so a return for an empty directory leaves null pointers and zero
    // counts.
    FreeTextureList();
    if (!MasterReady())
        return;
    TextureTableCounts tables = LoadTextureTableCounts();
    FindNamespaceRanges();
    BuildNameIndex();

    const bool any = ProjectAnyNamespaceNames() != 0;
    int32_t colormaps = ProjectColormapNameCount();
    // An upper bound: each source counts in full, as if no name repeated, with one more for "-".
    // The sum is 64-bit so that large counts cannot overflow it.
    int64_t room = (int64_t)tables.definitions + 1 + Count(NS_TX) + Count(NS_SS) + Count(NS_S) + Count(NS_PP) +
                   Count(NS_P) + Count(NS_FF) + Count(NS_F) + (int64_t)tables.pnames + (colormaps > 0 ? colormaps : 1);
    NameList list;
    // The cap keeps StartList's byte count within int32_t: 0x7FFFFFF entries of 16 bytes are
    // 0x7FFFFFF0 bytes.
    StartList(&list, (int32_t)std::min<int64_t>(room, 0x7FFFFFF));
    Append(&list, "-", 0, 0, NAME_KIND_TEXTURE, NAME_SOURCE_TEXTUREX);

    MarkSpan(NS_S, 12, NAME_KIND_PICTURE, ENTRY_MARK_SPRITE);
    MarkSpan(NS_SS, 12, NAME_KIND_PICTURE, ENTRY_MARK_SPRITE);
    MarkSpan(NS_P, 12, NAME_KIND_PICTURE, ENTRY_MARK_PATCH);
    MarkSpan(NS_PP, 12, NAME_KIND_PICTURE, ENTRY_MARK_PATCH);
    MarkSpan(NS_TX, 12, NAME_KIND_PICTURE, NAME_SOURCE_TX);
    // BuildFlatNameList later finds its flats by this kind and mark, not by the ranges.
    MarkSpan(NS_F, 3, NAME_KIND_FLAT, NAME_SOURCE_FLAT);
    MarkSpan(NS_FF, 3, NAME_KIND_FLAT, NAME_SOURCE_FLAT);
    // Has to come before the definitions are walked, since they look up their patches' files here.
    std::vector<PnameLump> pnames = ResolvePnames();

    // The order of the sources from here on is their precedence: with all namespaces enabled, a
    // TX_ lump beats a texture definition of the same name, and a definition beats a flat, patch
    // or sprite.
    if (any)
        AppendSpan(&list, NS_TX, 12, NAME_KIND_PICTURE, NAME_SOURCE_TX);
    AppendTextureDefinitions(&list, pnames);
    for (int32_t i = 0; i < colormaps; i++) {
        char name[9] = {};
        std::memcpy(name, ProjectColormapName(i), 8);
        // Blank colormap names are skipped; the others are listed with kind and source 0, so none
        // of copyWallEntries' sources matches them.
        if (name[0])
            Append(&list, name, 0, 0, 0, 0);
    }
    AppendSpan(&list, NS_FF, 3, NAME_KIND_FLAT, NAME_SOURCE_FLAT);
    if (any) {
        AppendSpan(&list, NS_F, 3, NAME_KIND_FLAT, NAME_SOURCE_FLAT);
        for (const PnameLump& p : pnames) {
            TextureNameEntry* e =
                Append(&list, p.name, (uint16_t)p.entryNumber, p.fileIndex, NAME_KIND_PICTURE, NAME_SOURCE_PATCH);
            if (e && e->fileIndex != 0)
                AppendToPwadList(&list, e);
        }
        AppendSpan(&list, NS_SS, 12, NAME_KIND_PICTURE, NAME_SOURCE_SPRITE);
        AppendSpan(&list, NS_S, 12, NAME_KIND_PICTURE, NAME_SOURCE_SPRITE);
    }

    // Sorting moves the pointers alone; the entries stay in the order they were added.
    if (ProjectLineTexSort()) {
        SortList(list.names, list.count);
        SortList(list.pwadNames, list.pwadCount);
    }
    // From here the globals own the blocks, and FreeTextureList releases them.
    gTextureNameEntries = list.entries;
    gTextureNames = list.names;
    gTextureNameCount = list.count;
    gPwadTextureNames = list.pwadNames;
    gPwadTextureNameCount = list.pwadCount;
}

void BuildFlatNameList()
{
    FreeFlatList();
    if (!MasterReady())
        return;
    TextureTableCounts tables = LoadTextureTableCounts();
    const bool any = ProjectAnyNamespaceNames() != 0;
    int64_t room = (int64_t)tables.pnames + 1 + Count(NS_PP) + Count(NS_P) + Count(NS_SS) + Count(NS_S) + Count(NS_FF) +
                   Count(NS_F) + Count(NS_TX);
    // The wall list's texture definitions are copied only in this mode, so room for them is added
    // only here.
    if (any)
        room += (int64_t)tables.definitions + 1;
    NameList list;
    StartList(&list, (int32_t)std::min<int64_t>(room, 0x7FFFFFF));

    // Copies the wall names of one source into entries of the flat list's own, so either list can
    // be freed without the other. "-" is left out, as it means no texture.
    auto copyWallEntries = [&](uint16_t source) {
        for (int32_t i = 0; i < gTextureNameCount; i++) {
            const TextureNameEntry* w = gTextureNames[i];
            if (w->source != source || std::memcmp(w->name, "-\0", 2) == 0)
                continue;
            char name[9] = {};
            std::memcpy(name, w->name, 8);
            TextureNameEntry* e = Append(&list, name, w->entryNumber, w->fileIndex, w->pictureKind, w->source);
            if (e && e->fileIndex != 0)
                AppendToPwadList(&list, e);
        }
    };
    if (any)
        copyWallEntries(NAME_SOURCE_TX);
    // Runs backward so that the last lump of a name wins: if entries 500 and 900 are both
    // FLOOR4_8, 900 is listed and 500 is then a duplicate.
    for (int32_t i = gMasterDirUsed - 1; i >= 0; i--) {
        const WadEntry* w = &gMasterDir->entries[i];
        if (w->mark != NAME_SOURCE_FLAT || w->kind != NAME_KIND_FLAT)
            continue;
        char name[9] = {};
        std::memcpy(name, w->name, 8);
        TextureNameEntry* e = Append(&list, name, (uint16_t)i, (uint16_t)(w->ownerSlot > 0 ? w->ownerSlot : 0),
                                     NAME_KIND_FLAT, NAME_SOURCE_FLAT);
        // Sky flats go on the PWAD list whatever file they come from, so F_SKY1 from file 0 is
        // there too.
        if (e && (e->fileIndex != 0 || std::strncmp(name, "F_SKY", 5) == 0))
            AppendToPwadList(&list, e);
    }
    // These come after the flats, so a flat keeps its name against a texture, patch or sprite; the
    // TX_ names copied above the loop take precedence over flats.
    if (any) {
        copyWallEntries(NAME_SOURCE_TEXTUREX);
        copyWallEntries(NAME_SOURCE_PATCH);
        copyWallEntries(NAME_SOURCE_SPRITE);
    }
    if (ProjectSectorFlatSort()) {
        SortList(list.names, list.count);
        SortList(list.pwadNames, list.pwadCount);
    }
    gFlatNameEntries = list.entries;
    gFlatNames = list.names;
    gFlatNameCount = list.count;
    gPwadFlatNames = list.pwadNames;
    gPwadFlatNameCount = list.pwadCount;
}

void FreeNameLists()
{
    FreeTextureList();
    FreeFlatList();
}

int IsFlatName(const char* name)
{
    // Answered before the list is consulted, so sky names count as flats even when no list has
    // been built.
    if (strncasecmp(name, "F_SKY", 5) == 0)
        return 1;
    // A linear search, because the list is sorted only when the project asks for it.
    for (int32_t i = 0; i < gFlatNameCount; i++)
        if (LumpNamesEqual(gFlatNames[i]->name, name))
            return 1;
    return 0;
}
