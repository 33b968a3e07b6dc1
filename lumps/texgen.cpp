// texgen.cpp - the texture generators' working tables, names, candidates,
// conversions and target writer.
#include "lumps/texgen.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>

#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/messages.h"
#include "common/progress.h"
#include "platform/lebytes.h"
#include "core/fileio.h"
#include "core/iwad.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/projectwads.h"
#include "core/wadchoosers.h"
#include "core/wadoutput.h"
#include "pictures/lumpkinds.h"
#include "pictures/picfiles.h"
#include "pictures/picexport.h"
#include "pictures/piclumps.h"
#include "pictures/textables.h"

namespace {

// Copies the bytes, so the edit image can be freed afterwards. An absent lump gives an empty
// image.
LumpImage ImageOf(const EditLumpImage& t) { return t.image ? LumpImage(t.image, t.image + t.size) : LumpImage(); }

bool Contains(const std::vector<std::string>& names, const char* name)
{
    for (const std::string& n : names)
        if (LumpNamesEqual(n.c_str(), name))
            return true;
    return false;
}

// The name as lookups compare it: at most 8 characters, upper-cased.
std::string Key(const char* name)
{
    // The bound of eight lets this take a raw name field without a terminator, such as the start
    // of a texture record. "brick_long" and "BRICK_LO" give the same key. The cast to unsigned
    // char is needed because toupper is undefined for negative values.
    std::string k(name, strnlen(name, 8));
    for (char& c : k)
        c = (char)toupper((unsigned char)c);
    return k;
}

std::unordered_set<std::string> KeysOf(const std::vector<std::string>& names)
{
    std::unordered_set<std::string> keys;
    for (const std::string& n : names)
        keys.insert(Key(n.c_str()));
    return keys;
}

// The entry's first n bytes (fewer when the lump is shorter).
bool ReadEntryHead(const WadEntry& e, uint8_t* out, int32_t n)
{
    // For a lump shorter than n only its own size is asked for, and the rest of out is not filled.
    // A caller has to check the size before it uses all n bytes.
    WadSlot slot{};
    FetchWadSlot(&slot, e.ownerSlot);
    return ReadLumpAt(slot.stream, e.offset, std::min(n, e.size), out);
}

// Compares eight characters without regard to case. Names that are equal by this rule keep the
// order of the directory walk, as the callers use a stable sort.
bool SortsBefore(const std::string& a, const std::string& b) { return strncasecmp(a.c_str(), b.c_str(), 8) < 0; }

// Walks the master directory from its end, calling take for each entry
// that may be a candidate.
template <class Take> void WalkCandidates(int externalOnly, Take take)
{
    // Going from the end brings the entries added last first, which is the order of an unsorted
    // list. An entry whose name starts with a byte below 32 is skipped; the cast keeps bytes from
    // 128 up from counting as negative. With externalOnly, entries of slot 0 are left out. The
    // name passed to take lives only for that call, so take has to copy it.
    for (int32_t i = gMasterDirUsed - 1; i >= 0; --i) {
        const WadEntry& e = gMasterDir->entries[i];
        if ((uint8_t)e.name[0] < 32 || (externalOnly && e.ownerSlot == 0))
            continue;
        const std::string name = Name8(e.name);
        if (IsLevelLumpName(name.c_str()))
            continue;
        take(e, name.c_str());
    }
}

}  // namespace

int LoadWorkTextureLumps(HWND owner, TextureWorkLumps* work)
{
    EditLumpImage t1{}, t2{}, pn{};
    if (!LoadTextureTables(owner, &t1, &t2, &pn))
        return 0;
    *work = TextureWorkLumps{};
    work->texture1 = ImageOf(t1);
    work->texture2 = ImageOf(t2);
    work->hasTexture2 = t2.image != nullptr;
    work->pnames = ImageOf(pn);
    // The counts are taken before the images are freed, and checked only after, so the error
    // return has nothing left to free. On that return work is already filled, whereas a failed
    // load leaves it untouched.
    const int32_t textures = t1.count, names = pn.count;
    FreeEditLumpImage(&t1);
    FreeEditLumpImage(&t2);
    FreeEditLumpImage(&pn);
    if (textures < 1 || names < 1) {
        ErrorBox(owner, "TEXTURE1 and PNAMES must hold at least one entry each");
        return 0;
    }
    return 1;
}

// Gives the zero-based position in PNAMES, the number a texture's patch entry stores, or -1. The
// first of repeated names wins. The list is parsed again on each call, so code with many names to
// look up should build a map, as AddWorkTextures does.
int32_t FindWorkPname(const TextureWorkLumps& work, const char* name)
{
    const std::vector<std::string> names = PnamesNames(work.pnames);
    for (size_t i = 0; i < names.size(); ++i)
        if (LumpNamesEqual(names[i].c_str(), name))
            return (int32_t)i;
    return -1;
}

// TEXTURE1 is searched first, so a name defined in both tables reports 1. The lump pointer may be
// null when only the yes or no matters.
int FindWorkTexture(const TextureWorkLumps& work, const char* name, int* lump)
{
    if (Contains(TextureNames(work.texture1), name)) {
        if (lump)
            *lump = 1;
        return 1;
    }
    if (work.hasTexture2 && Contains(TextureNames(work.texture2), name)) {
        if (lump)
            *lump = 2;
        return 1;
    }
    if (lump)
        *lump = 0;
    return 0;
}

std::string PatchNameFromPath(const char* path)
{
    char upper[260];
    GetPathNameUpper(path, upper);
    std::string name = upper;
    const size_t dot = name.find_last_of('.');
    // The extension goes first, then the cut to eight, then the trailing spaces, since the cut can
    // expose one: "MY WALL A.BMP" becomes "MY WALL A", then "MY WALL " and at last "MY WALL". A
    // name that is only an extension ends up empty.
    if (dot != std::string::npos)
        name.erase(dot);
    name = name.substr(0, 8);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

std::string MakePrefixedName(const char* flatName, char prefix)
{
    std::string name(flatName, strnlen(flatName, 8));
    // A short name has room for the prefix: FLOOR1 with Z gives ZFLOOR1. In a full one the prefix
    // takes the first character's place, and that character is kept behind the \xB1 mark: FLOOR7_1
    // gives ZLOOR7_1, the mark and F, ten characters. Full names that differ only in their first
    // character thus share one patch name.
    if (name.size() < 8)
        return std::string(1, prefix) + name;
    std::string prefixed(1, prefix);
    prefixed += name.substr(1);
    prefixed += '\xB1';
    prefixed += name[0];
    return prefixed;
}

std::string RestoreFlatName(const std::string& row)
{
    // Undoes MakePrefixedName: with the mark at index 8, the character at 9 goes back in front of
    // characters 1 to 7, so ZLOOR7_1, mark, F is FLOOR7_1 again. Without it just the prefix is
    // dropped. The row must not be empty, as substr(1) would throw.
    if (row.size() >= 10 && row[8] == '\xB1')
        return row.substr(9, 1) + row.substr(1, 7);
    return row.substr(1, 8);
}

// Cuts off the mark and the kept character that MakePrefixedName adds to full-length names;
// shorter rows come back whole.
std::string RowLumpName(const std::string& row) { return row.substr(0, std::min<size_t>(row.size(), 8)); }

std::vector<std::string> BuildFlatCandidates(const TextureWorkLumps& work, char prefix, int externalOnly, int sort,
                                             CandidateCounts* counts)
{
    std::vector<std::string> out;
    CandidateCounts c;
    const std::unordered_set<std::string> pnames = KeysOf(PnamesNames(work.pnames));
    WalkCandidates(externalOnly, [&](const WadEntry& e, const char* name) {
        // 4,096 bytes is a flat of 64 by 64. The size test comes first because it costs nothing,
        // while the kind can only be told by reading the lump.
        if (e.size != 4096)
            return;
        uint8_t* bytes = ReadLumpBytes(&e, 0);
        int32_t kind = 0;
        if (bytes)
            DetectLumpKindBytes(bytes, e.size, nullptr, &kind, nullptr, nullptr, name);
        MemFree(bytes);
        // A 4,096-byte patch (freedoom's WALL70_2) is a picture, not a flat.
        if (kind != LUMP_KIND_FLAT)
            return;
        // Excluded flats count as qualifying too, so the list's length is qualifying minus
        // excluded: 10 and 3 leave 7 rows. A flat is excluded when the patch name it would get is
        // already in PNAMES or is already the name of a loaded lump.
        ++c.qualifying;
        const std::string patch = RowLumpName(MakePrefixedName(name, prefix));
        if (pnames.count(Key(patch.c_str())) || FindLumpSkipFlagged(gMasterDir, patch.c_str(), 0)) {
            ++c.excluded;
            return;
        }
        out.push_back(name);
    });
    if (sort)
        std::stable_sort(out.begin(), out.end(), SortsBefore);
    if (counts)
        *counts = c;
    return out;
}

std::vector<std::string> BuildGraphicCandidates(const TextureWorkLumps& work, int externalOnly, int sort,
                                                CandidateCounts* counts)
{
    std::vector<std::string> out;
    CandidateCounts c;
    const std::unordered_set<std::string> pnames = KeysOf(PnamesNames(work.pnames));
    WalkCandidates(externalOnly, [&](const WadEntry& e, const char* name) {
        uint8_t head[12];
        // The size test has to stand first: it makes sure that the 12 bytes of head are really
        // filled before the header check looks at them. Only the head is read, because lumps of
        // nearly any size get this far.
        if (e.size < 13 || !ReadEntryHead(e, head, 12) || CheckPictureHeader(head, e.size) != PICTURE_VALID)
            return;
        ++c.qualifying;
        // Unlike a flat, a picture keeps its own name as a patch, so finding that name in the
        // master directory means nothing here; only PNAMES is asked.
        if (pnames.count(Key(name))) {
            ++c.excluded;
            return;
        }
        out.push_back(name);
    });
    if (sort)
        std::stable_sort(out.begin(), out.end(), SortsBefore);
    if (counts)
        *counts = c;
    return out;
}

int32_t AddWorkPnames(TextureWorkLumps* work, const std::vector<std::string>& names)
{
    int32_t added = 0;
    std::unordered_set<std::string> known = KeysOf(PnamesNames(work->pnames));
    for (const std::string& name : names) {
        // The insert both tests and records the name, so one already in PNAMES and one given twice
        // in names are skipped the same way.
        if (name.empty() || !known.insert(Key(name.c_str())).second)
            continue;
        char padded[8];
        SetLumpNameField(padded, name.c_str());
        // New names go at the end, because textures refer to patches by position and the old
        // numbers must stay valid. With 100 names present, the new one becomes number 100 and the
        // count 101. The count is raised after the insert, which may move the buffer.
        work->pnames.insert(work->pnames.end(), padded, padded + 8);
        PutLe32(work->pnames.data(), LeI32(work->pnames.data()) + 1);
        ++added;
    }
    return added;
}

int AddWorkTextures(HWND owner, TextureWorkLumps* work, const std::vector<NewTexture>& textures, int replaceOld,
                    int sort)
{
    if (textures.empty())
        return 0;
    // Stays empty unless replaceOld is set. The filter below then keeps all records, and new
    // definitions are added even where a name is already defined.
    std::unordered_set<std::string> replaced;
    if (replaceOld)
        for (const NewTexture& t : textures)
            replaced.insert(Key(t.name.c_str()));
    // Definitions of the new names go, in one pass over each lump.
    auto without = [&](const LumpImage& table, size_t* all) {
        std::vector<LumpImage> records = TextureRecords(table), kept;
        *all = records.size();
        for (LumpImage& r : records)
            if (!replaced.count(Key((const char*)r.data())))
                kept.push_back(std::move(r));
        return kept;
    };
    size_t all = 0;
    // TEXTURE2 is rebuilt only when a record was really taken out, so otherwise its bytes stay as
    // they were. New definitions go to TEXTURE1 alone, even if the old one stood in TEXTURE2.
    if (!replaced.empty() && work->hasTexture2 && !work->texture2.empty()) {
        const std::vector<LumpImage> kept = without(work->texture2, &all);
        if (kept.size() != all)
            work->texture2 = BuildTextureLump(kept);
    }
    std::vector<LumpImage> records = without(work->texture1, &all);
    const std::vector<std::string> pnameList = PnamesNames(work->pnames);
    std::unordered_map<std::string, int32_t> pnameIndex;
    // Filled from the end so that the lowest position is written last: a name at 3 and 9 maps to
    // 3, the same answer FindWorkPname gives.
    for (size_t i = pnameList.size(); i-- > 0;)
        pnameIndex[Key(pnameList[i].c_str())] = (int32_t)i;
    const bool strife = gTextureDefSize == 18;
    for (const NewTexture& t : textures) {
        const auto found = pnameIndex.find(Key(t.patch.c_str()));
        int32_t patch = found == pnameIndex.end() ? -1 : found->second;
        // The patches' names are expected in PNAMES by now, so AddWorkPnames has to run before
        // this. A name not found is reported, and the texture is still built with patch 0.
        if (patch < 0) {
            InfoBox(owner, "patch %s not found as patch\n\nShould Not occur", t.patch.c_str());
            patch = 0;
        }
        // The record starts with the 8-byte name. A Doom record has 22 bytes and 10 for each
        // origin, a Strife one 18 and 6, so a texture with two origins takes 42 or 30 bytes. The
        // same patch is placed at each origin.
        LumpImage r(8, 0);
        SetLumpNameField((char*)r.data(), t.name.c_str());
        AppendLe32(r, 0);  // masked (Doom), or unused (Strife)
        AppendLe16(r, t.width);
        AppendLe16(r, t.height);
        if (!strife)
            AppendLe32(r, 0);  // column directory
        AppendLe16(r, (int)t.origins.size());
        for (const auto& [x, y] : t.origins) {
            AppendLe16(r, x);
            AppendLe16(r, y);
            AppendLe16(r, patch);
            if (!strife) {
                AppendLe16(r, 0);  // step direction
                AppendLe16(r, 0);  // colormap
            }
        }
        records.push_back(std::move(r));
    }
    work->texture1 = BuildTextureLump(records);
    if (sort)
        SortTextureLump(owner, &work->texture1);
    return 1;
}

TexturePlaces FindTexturePlaces(const TextureWorkLumps& work)
{
    TexturePlaces places;
    const LumpImage& t = work.texture1;
    const int32_t count = t.size() >= 4 ? LeI32(t.data()) : 0;
    // The offset of record i takes bytes 4 + 4i to 7 + 4i, so the loop ends where the table does,
    // even if the count claims more. A record is taken only if its first 16 bytes, through the
    // height, lie inside the lump. Of repeated names emplace keeps the first.
    for (int32_t i = 0; i < count && 8 + 4 * (size_t)i <= t.size(); i++) {
        const int32_t place = LeI32(t.data() + 4 + 4 * (size_t)i);
        if (place >= 4 && (size_t)place + 16 <= t.size())
            places.emplace(Key((const char*)t.data() + place), place);
    }
    return places;
}

void SetWorkTextureSize(TextureWorkLumps* work, const TexturePlaces& places, const char* name, int16_t width,
                        int16_t height)
{
    // The places are byte offsets into texture1 as it was when FindTexturePlaces read it. Writing
    // a size moves nothing, so one map serves many calls, but after AddWorkTextures has rebuilt
    // the lump it has to be made anew. An unknown name changes nothing.
    const auto place = places.find(Key(name));
    if (place == places.end())
        return;
    // Both layouts keep the size after the name and a 32-bit word.
    PutLe16(work->texture1.data() + place->second + 12, (uint16_t)width);
    PutLe16(work->texture1.data() + place->second + 14, (uint16_t)height);
}

std::vector<uint8_t> FlatToPatch(const uint8_t* flat, int32_t size, int scale)
{
    int32_t w = 0, h = 0;
    FlatSizeFromLumpSize(&w, &h, size);
    // The product is formed in 64 bits so it cannot overflow, and it must fit the lump, since the
    // copy below reads w * h bytes. The empty vector returned here is the sign of failure.
    if (!flat || w < 1 || h < 1 || (int64_t)w * h > size)
        return {};
    // Only flats 64 wide are enlarged; others keep their size whatever scale was asked for.
    if (w != 64)
        scale = 1;
    const int tw = w * scale, th = h * scale;
    const int32_t stride = DibStride(tw);
    std::vector<uint8_t> bits((size_t)stride * th, 0);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            bits[(size_t)y * stride + x] = flat[(size_t)(y / scale) * w + x / scale];
    PostNode* columns = nullptr;
    if (!convertRawY(nullptr, bits.data(), &columns, (int16_t)tw, th))
        return {};
    // Width and height fill the first four bytes; the other four, the picture's left and top
    // offsets, stay 0. The columns are needed for both the size and the encoding, so they are
    // freed only after the two.
    uint8_t head[8] = {};
    PutLe16(head, (uint32_t)tw);
    PutLe16(head + 2, (uint32_t)th);
    std::vector<uint8_t> out((size_t)ComputePatchSize(tw, columns));
    EncodePatchBytes(head, tw, columns, out.data());
    FreeEncodedPicture(columns, tw);
    return out;
}

int PictureFileToPatch(HWND owner, const char* path, std::vector<uint8_t>* patch, int16_t* width, int16_t* height)
{
    *width = *height = 0;
    patch->clear();
    // The file is read once: its kind comes from its bytes, which the
    // conversion then takes.
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes))
        return 0;
    int32_t kind = 0;
    DetectLumpKindBytes(bytes.data(), (int32_t)bytes.size(), nullptr, &kind, nullptr, nullptr, nullptr);
    // The extension plays no part: a PCX file named .BMP is still converted as PCX. Other kinds
    // give 0, which ends in a return of 0 with patch empty and both sizes 0.
    const int fileKind = kind == LUMP_KIND_PCX ? IMAGE_FILE_PCX : kind == LUMP_KIND_BMP ? IMAGE_FILE_BMP : 0;
    // The file's colours are matched to the game's, as "Import Graphics"
    // does: a picture drawn in another palette order keeps its colours.
    return fileKind && ConvertPictureBytes(owner, bytes, fileKind, LUMP_KIND_PIC, 1, patch, width, height);
}

int WriteTextureTarget(HWND owner, const char* path, int exists, const TextureTargetPlan& plan,
                       TextureTargetCounts* counts)
{
    const TextureWorkLumps& work = *plan.work;
    TextureTargetCounts c;
    std::vector<uint8_t> old;
    std::vector<PwadLump> entries;
    char magic[4] = {'P', 'W', 'A', 'D'};
    std::vector<bool> patchPlaced(plan.patches.size(), false);
    std::unordered_map<std::string, int> newPatches;
    // Filled from the end, so of two new patches with the same name the first in the plan is the
    // one found.
    for (size_t i = plan.patches.size(); i-- > 0;)
        newPatches[Key(plan.patches[i].name.c_str())] = (int)i;
    auto newPatchOf = [&](const char* name) -> int {
        const auto found = newPatches.find(Key(name));
        return found == newPatches.end() ? -1 : found->second;
    };
    if (exists) {
        if (!ReadWholeFile(path, &old) || old.size() < 12) {
            ErrorBox(owner, "Could not read\n%s", path);
            return 0;
        }
        // The type is taken over from the old file, so a target that is an IWAD keeps that type; a
        // new one is a PWAD.
        memcpy(magic, old.data(), 4);
        // Decides on one old row: 0 drops it, 1 keeps it, with new bytes where data was set. The
        // pointers lead into the plan and its work tables, so both must stay unchanged until
        // RewritePwad has returned.
        auto choose = [&](PwadLump* e) {
            const std::string nameText = Name8(e->name);
            const char* name = nameText.c_str();
            const int patch = newPatchOf(name);
            if (LumpNamesEqual(name, "TEXTURE1")) {
                e->data = &work.texture1;
                e->late = true;
            } else if (LumpNamesEqual(name, "TEXTURE2") && work.hasTexture2)
                e->data = &work.texture2;
            else if (LumpNamesEqual(name, "PNAMES"))
                e->data = &work.pnames;
            else if (patch >= 0 && plan.oldPatchRule != OLD_PATCH_KEEP) {
                // With OLD_PATCH_DROP all old rows of the name go, and the new patch is appended
                // later. Otherwise the first row takes the new bytes and further ones are dropped:
                // two rows of one name count as 2 replaced and leave 1. Under OLD_PATCH_KEEP this
                // branch is not reached, so the old row stays and the new patch is still appended.
                ++c.replaced;
                if (plan.oldPatchRule == OLD_PATCH_DROP || patchPlaced[patch])
                    return 0;
                e->data = &plan.patches[patch].bytes;
                e->make = plan.patches[patch].make;
                patchPlaced[patch] = true;
            }
            return 1;
        };
        if (!PwadRewriteRows(owner, path, old, choose, &entries))
            return 0;
    }
    // Holds the names that survived the rewrite; append adds to it, so the checks with has below
    // see the rows added in the meantime too.
    std::unordered_set<std::string> inDirectory;
    for (const PwadLump& e : entries)
        inDirectory.insert(Key(e.name));
    auto has = [&](const char* name) { return inDirectory.count(Key(name)) > 0; };
    auto append = [&](const char* name, const std::vector<uint8_t>* data) {
        PwadLump e{};
        SetLumpNameField(e.name, name);
        e.data = data;
        entries.push_back(e);
        inDirectory.insert(Key(e.name));
    };
    if (!has("TEXTURE1")) {
        append("TEXTURE1", &work.texture1);
        entries.back().late = true;
    }
    if (work.hasTexture2 && !has("TEXTURE2"))
        append("TEXTURE2", &work.texture2);
    if (!has("PNAMES"))
        append("PNAMES", &work.pnames);

    // The patches the textures need that live in other PWADs travel with
    // them, so the target plays on the main IWAD alone.
    std::vector<std::vector<uint8_t>> foreign;
    std::vector<std::string> foreignNames;
    std::unordered_set<std::string> skipped = KeysOf(plan.ownNames);
    for (const std::string& name : PnamesNames(work.pnames)) {
        // The set starts with the plan's own names and takes in each name as it is met, so a
        // repeated PNAMES entry is copied once. Names that come with the new patches or are
        // already in the target need no copy either.
        if (!skipped.insert(Key(name.c_str())).second || newPatchOf(name.c_str()) >= 0 || has(name.c_str()))
            continue;
        WadEntry* e = FindLumpSkipFlagged(gMasterDir, name.c_str(), 0);
        // Slot 0 is the main IWAD, whose patches the player has anyway; only those from higher
        // slots are copied.
        if (!e || e->ownerSlot <= 0)
            continue;
        const char* owner_path = gWadSlots[e->ownerSlot].name;
        if (!owner_path || strcasecmp(owner_path, path) == 0)
            continue;
        uint8_t* bytes = ReadLumpBytes(e, 0);
        if (!bytes)
            continue;
        foreign.emplace_back(bytes, bytes + e->size);
        foreignNames.push_back(name);
        MemFree(bytes);
    }
    // The rows are appended in a second loop because they hold pointers to the elements of
    // foreign. While that vector grows, its elements may move, and a pointer taken earlier would
    // dangle.
    for (size_t i = 0; i < foreign.size(); ++i)
        append(foreignNames[i].c_str(), &foreign[i]);
    c.foreign = (int32_t)foreign.size();
    // Adds the patches that took over no old row: for a new file that is the whole plan.
    for (size_t i = 0; i < plan.patches.size(); ++i)
        if (!patchPlaced[i]) {
            append(plan.patches[i].name.c_str(), &plan.patches[i].bytes);
            entries.back().make = plan.patches[i].make;
        }

    // The old file stays as the ".BAK" beside it before it is replaced.
    if (!RewritePwad(owner, path, magic, exists, old, entries))
        return 0;
    if (counts)
        *counts = c;
    return 1;
}

int ChooseTextureTarget(HWND owner, const char* title, char* target)
{
    // An empty target is preset with the current file, unless that is the main IWAD. The buffer
    // must hold 260 characters: the dialog is given 259, which leaves one for the terminator.
    if (!target[0] && gCurrentFile.name && !gCurrentFile.isMainIwad && gCurrentFile.slotNumber != 0)
        snprintf(target, 260, "%s", gCurrentFile.name);
    if (!OpenTargetWadDialog(owner, title, target, 259, 1712, gProject.pwadDir))
        return -1;
    const int checked = CheckWadName(target, "PWAD", 0, 0, nullptr);
    // A negative result and 2 both become -1, the same as a cancelled dialog, so the caller has
    // one value to test for. Other results are passed on.
    return checked < 0 || checked == 2 ? -1 : checked;
}

int WriteTextureTargetFile(HWND owner, const char* target, int exists, const TextureTargetPlan& plan,
                           TextureTargetCounts* counts)
{
    // The target is closed before the rewrite, so that no open slot is left with a directory that
    // describes the old file's offsets.
    if (FindOpenWadByName(target) > 0)
        CloseWadByName(owner, target, 0, 0);
    if (!WriteTextureTarget(owner, target, exists, plan, counts))
        return 0;
    // An entry of the same path is reopened in place, so a target that was
    // open comes back with its new directory.
    AddWadToProject(target, 0);
    CloseWads('A', 0, 0);
    return 1;
}
