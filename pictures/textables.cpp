// textables.cpp - the operations on TEXTUREx and PNAMES lump images.
#include "pictures/textables.h"

#include <cstring>

#include "core/fileio.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "pictures/piclumps.h"
#include "pictures/texchecks.h"
#include "common/messages.h"
#include "platform/lebytes.h"

// Keeps TEXTURE1, TEXTURE2 and PNAMES as raw lump images and edits them in their on-disk form.
// Textures refer to patch names by index, so inserting or removing a name must also shift the
// references in both texture tables. A TextureWorkRecord is the unpacked form of one texture:
// ReadTextureEntry fills it with patch names, and InsertTextureEntry turns those names back into
// indexes. Loading has to come first, because its checks are what let the other functions walk
// offsets and counts without testing them again. Insertions and texture removals replace the
// image, so pointers into it, such as entry names, do not outlast them.
EditLumpImage gEditTexture1{}, gEditTexture2{}, gEditPnames{};
TextureWorkRecord gTextureWork{{}, 0, 0, 0, 128, 128, {}};
int32_t gTextureEditChanges = 0;

namespace {


// The caller must keep i and j in range; neither is checked here. The patch records follow
// directly behind the entry's fixed part, and both sizes are variables because the layout can
// differ between games.
uint8_t* PatchEntryAt(const EditLumpImage* t, int32_t i, int32_t j)
{
    return t->image + TextureEntryOffset(t, i) + gTextureDefSize + j * gPatchDefSize;
}

// Adds delta to every patch reference of t at or above `from`.
void ShiftPatchIndexes(EditLumpImage* t, int32_t from, int delta)
{
    if (!t || !t->image)
        return;
    for (int32_t i = 0; i < t->count; i++)
        for (int32_t j = 0; j < TextureEntryPatchCount(t, i); j++) {
            // The patch index follows the two 16-bit offsets x and y, hence 4 bytes into the
            // record.
            uint8_t* p = PatchEntryAt(t, i, j) + 4;
            int16_t index = LeI16(p);
            // With from 1 and delta 1, references 1 and 2 become 2 and 3 while 0 stays. A negative
            // index is below any from used here and is left alone.
            if (index >= from)
                PutLe16(p, index + delta);
        }
}

}  // namespace

// The offset table starts behind the 4-byte count, so the offset of entry 2 is stored at byte 12.
// Offsets count from the start of the lump.
int32_t TextureEntryOffset(const EditLumpImage* t, int32_t i) { return LeI32(t->image + 4 + 4 * i); }

int32_t TextureEntrySize(const EditLumpImage* t, int32_t i)
{
    // The size is the distance to the next entry, or to the end of the lump for the last one, so
    // it includes unused bytes between them. This needs entries stored in index order; otherwise
    // the result could be negative.
    int32_t end = i + 1 < t->count ? TextureEntryOffset(t, i + 1) : t->size;
    return end - TextureEntryOffset(t, i);
}

const char* TextureEntryName(const EditLumpImage* t, int32_t i)
{
    return (const char*)t->image + TextureEntryOffset(t, i);
}

int16_t TextureEntryPatchCount(const EditLumpImage* t, int32_t i)
{
    // gPatchCountWord counts 16-bit words from the start of the entry, hence the doubling.
    return LeI16(t->image + TextureEntryOffset(t, i) + gPatchCountWord * 2);
}

void GetTextureEntryPatch(const EditLumpImage* t, int32_t i, int32_t j, int16_t* x, int16_t* y, int16_t* patch)
{
    const uint8_t* p = PatchEntryAt(t, i, j);
    *x = LeI16(p);
    *y = LeI16(p + 2);
    *patch = LeI16(p + 4);
}

// Name 2 starts at byte 4 + 16 = 20. An 8-character name has no terminator, so the result must be
// handled as an 8-byte field and not as a C string.
const char* EditPnameAt(const EditLumpImage* pnames, int32_t i) { return (const char*)pnames->image + 4 + 8 * i; }

int32_t FindPnameInTable(const EditLumpImage* pnames, const char* name)
{
    if (!pnames || !pnames->image || !name || !name[0])
        return -1;
    // The first match wins, so a second entry with the same name cannot be reached by name.
    for (int32_t i = 0; i < pnames->count; i++)
        if (LumpNamesEqual(EditPnameAt(pnames, i), name))
            return i;
    return -1;
}

int32_t FindTextureInTable(const EditLumpImage* t, const char* name)
{
    if (!t || !t->image || !name || !name[0])
        return -1;
    for (int32_t i = 0; i < t->count; i++)
        if (LumpNamesEqual(TextureEntryName(t, i), name))
            return i;
    return -1;
}

void FreeEditLumpImage(EditLumpImage* t)
{
    MemFree(t->image);
    *t = EditLumpImage{};
}

int FindBadPatchIndex(const EditLumpImage* t, int32_t pnamesCount, const char** texture, int16_t* index)
{
    if (!t || !t->image)
        return 0;
    for (int32_t i = 0; i < t->count; i++)
        for (int32_t j = 0; j < TextureEntryPatchCount(t, i); j++) {
            int16_t x, y, p;
            GetTextureEntryPatch(t, i, j, &x, &y, &p);
            // Valid indexes run from 0 to pnamesCount - 1: with 10 names, 10 is already bad. The
            // name handed out points into the image and is not a copy.
            if (p < 0 || p >= pnamesCount) {
                *texture = TextureEntryName(t, i);
                *index = p;
                return 1;
            }
        }
    return 0;
}

int32_t InsertEditPname(EditLumpImage* pnames, EditLumpImage* tex1, EditLumpImage* tex2, int32_t after,
                        const char* name)
{
    int32_t c = pnames->count;
    const char* bad;
    int16_t badIndex;
    // An after of -1 inserts in front of the first name. All refusals come before the first
    // change, so they leave the three tables untouched.
    if (after < -1 || after >= c || FindBadPatchIndex(tex1, c, &bad, &badIndex) ||
        FindBadPatchIndex(tex2, c, &bad, &badIndex))
        return -1;
    int32_t at = after + 1;
    uint8_t* image = (uint8_t*)MemAllocZeroed(4 + 8 * (c + 1));
    PutLe32(image, c + 1);
    if (pnames->image) {
        // With 3 names and after 0, at is 1: one name (8 bytes) stays in front, and the other two
        // (16 bytes) move from byte 12 to byte 20, leaving a gap for the new one.
        std::memcpy(image + 4, pnames->image + 4, 8 * at);
        std::memcpy(image + 4 + 8 * (at + 1), pnames->image + 4 + 8 * at, 8 * (c - at));
    }
    // The name is copied before the old image is freed, since it may point into that image.
    SetLumpNameField((char*)image + 4 + 8 * at, name);
    MemFree(pnames->image);
    pnames->image = image;
    pnames->count = c + 1;
    pnames->size = 4 + 8 * (c + 1);
    // Every name from at onward moved up by one, so references to them must follow, or textures
    // would show the neighbouring patch.
    ShiftPatchIndexes(tex1, at, 1);
    ShiftPatchIndexes(tex2, at, 1);
    return at;
}

int32_t CountPnameUses(const EditLumpImage* tex1, const EditLumpImage* tex2, int32_t i, const char** firstUser)
{
    int32_t uses = 0;
    *firstUser = nullptr;
    for (const EditLumpImage* t : {tex1, tex2}) {
        if (!t || !t->image)
            continue;
        for (int32_t k = 0; k < t->count; k++)
            for (int32_t j = 0; j < TextureEntryPatchCount(t, k); j++) {
                int16_t x, y, p;
                GetTextureEntryPatch(t, k, j, &x, &y, &p);
                // References are counted, not textures: a texture that uses the patch twice adds
                // 2. The post-increment makes the test true just for the first hit, so firstUser
                // stays at that texture.
                if (p == i && uses++ == 0)
                    *firstUser = TextureEntryName(t, k);
            }
    }
    return uses;
}

int RemoveEditPname(EditLumpImage* pnames, EditLumpImage* tex1, EditLumpImage* tex2, int32_t i)
{
    if (!pnames->image || i < 0 || i >= pnames->count)
        return 0;
    // Source and destination overlap, so memmove is needed. With 4 names and i 1, the 16 bytes at
    // 20 move down to 12. The buffer keeps its old capacity; only count and size shrink.
    std::memmove(pnames->image + 4 + 8 * i, pnames->image + 4 + 8 * (i + 1), 8 * (pnames->count - i - 1));
    pnames->count--;
    pnames->size -= 8;
    PutLe32(pnames->image, pnames->count);
    // References to the name itself are the caller's to refuse; those above
    // it move down with the names.
    ShiftPatchIndexes(tex1, i + 1, -1);
    ShiftPatchIndexes(tex2, i + 1, -1);
    return 1;
}

// Slots without a name, or with one that PNAMES lacks, do not count. InsertTextureEntry sizes the
// new entry by this number and skips slots by the same test, so the two must stay in agreement.
int32_t CountUsableSlots(const TextureWorkRecord* work, const EditLumpImage* pnames)
{
    int32_t n = 0;
    for (const TexturePatchSlot& s : work->slots)
        if (s.name[0] && FindPnameInTable(pnames, s.name) >= 0)
            n++;
    return n;
}

// Returns 1 when the entry was inserted, 0 when no slot is usable or after is out of range, and -1
// when the table's first offset is wrong. The new image is built completely beside the old one,
// which is freed only at the end.
int InsertTextureEntry(HWND owner, EditLumpImage* t, int32_t after, const TextureWorkRecord* work,
                       const EditLumpImage* pnames)
{
    int32_t used = CountUsableSlots(work, pnames);
    if (used < 1)
        return 0;
    // A missing table starts as just a count of zero, so a first texture can be added with after
    // -1.
    if (!t->image) {
        t->image = (uint8_t*)MemAllocZeroed(4);
        t->size = 4;
        t->count = 0;
    }
    int32_t n = t->count, z = t->size;
    if (after < -1 || after >= n)
        return 0;
    // The entries travel with the space behind them, so only a first entry
    // that does not start right after the offset table makes the rebuilt
    // table disagree with the entry sizes.
    if (n > 0 && TextureEntryOffset(t, 0) != 4 + 4 * n) {
        ConfirmYesNo(owner, "entry %d offset %d wrong,should be %d\n\n%d Continue check?", 0,
                     TextureEntryOffset(t, 0) + 4, 4 + 4 * (n + 1), n + 1);
        return -1;
    }
    int32_t s = used * gPatchDefSize + gTextureDefSize;
    uint8_t* image = (uint8_t*)MemAllocZeroed(z + 4 + s);
    PutLe32(image, n + 1);
    // Each offset grows by 4 for the extra offset slot. Take two 32-byte entries at 12 and 44,
    // size 76, a new entry of 32 bytes and after 0: the new one lands at 44 + 4 = 48, entry 0
    // moves to 16, entry 1 to 44 + 4 + 32 = 80, and the size becomes 112.
    int32_t newAt = (after + 1 < n ? TextureEntryOffset(t, after + 1) : z) + 4;
    for (int32_t i = 0; i < n; i++) {
        int32_t from = TextureEntryOffset(t, i);
        int32_t to = from + 4 + (i > after ? s : 0);
        int32_t slot = i > after ? i + 1 : i;
        PutLe32(image + 4 + 4 * slot, to);
        std::memcpy(image + to, t->image + from, TextureEntrySize(t, i));
    }
    PutLe32(image + 4 + 4 * (after + 1), newAt);
    uint8_t* e = image + newAt;
    std::memcpy(e, work->name, 8);
    PutLe16(e + 8, work->flags);
    e[10] = (uint8_t)work->scaleX;
    e[11] = (uint8_t)work->scaleY;
    PutLe16(e + 12, work->width);
    PutLe16(e + 14, work->height);
    // The number of usable slots is stored, not the number of filled ones, so the count matches
    // the records written below.
    PutLe16(e + gPatchCountWord * 2, used);
    uint8_t* p = e + gTextureDefSize;
    for (const TexturePatchSlot& slot : work->slots) {
        int32_t index = slot.name[0] ? FindPnameInTable(pnames, slot.name) : -1;
        if (index < 0)
            continue;
        // Records are packed without gaps: p advances only for usable slots, so a skipped slot in
        // the middle does not leave an empty patch.
        PutLe16(p, slot.x);
        PutLe16(p + 2, slot.y);
        PutLe16(p + 4, index);
        p += gPatchDefSize;  // the Doom layout's step and colormap stay 0
    }
    MemFree(t->image);
    t->image = image;
    t->count = n + 1;
    t->size = z + 4 + s;
    return 1;
}

int RemoveTextureEntry(EditLumpImage* t, int32_t k)
{
    if (!t->image || k < 0 || k >= t->count)
        return 0;
    int32_t n = t->count, gone = TextureEntrySize(t, k);
    // The lump loses the entry and its 4-byte offset slot.
    int32_t newSize = t->size - 4 - gone;
    uint8_t* image = (uint8_t*)MemAllocZeroed(newSize > 0 ? newSize : 1);
    PutLe32(image, n - 1);
    for (int32_t i = 0; i < n; i++) {
        if (i == k)
            continue;
        int32_t from = TextureEntryOffset(t, i);
        // The reverse of the insertion: with 32-byte entries at 12 and 44, removing entry 0 moves
        // entry 1 to 44 - 4 - 32 = 8, right behind the count and the one remaining offset.
        int32_t to = from - 4 - (i > k ? gone : 0);
        PutLe32(image + 4 + 4 * (i > k ? i - 1 : i), to);
        std::memcpy(image + to, t->image + from, TextureEntrySize(t, i));
    }
    MemFree(t->image);
    t->image = image;
    // Removing the last remaining entry leaves an image with a count of 0, not a null image, so
    // the table still counts as loaded and is written on a save.
    t->count = n - 1;
    t->size = newSize;
    return 1;
}

void ReadTextureEntry(const EditLumpImage* t, int32_t k, const EditLumpImage* pnames, int maxPatches,
                      TextureWorkRecord* work)
{
    const uint8_t* e = t->image + TextureEntryOffset(t, k);
    // Slots of the previous texture are cleared first; otherwise a texture with fewer patches
    // would keep leftovers from it.
    std::memset(work->slots, 0, sizeof work->slots);
    std::memcpy(work->name, e, 8);
    // LeI16 returns a signed value; the cast restores the upper range, so 0x8000 becomes 32768 and
    // not -32768. Width and height are treated the same way.
    work->flags = (uint16_t)LeI16(e + 8);
    work->scaleX = e[10];
    work->scaleY = e[11];
    work->width = (uint16_t)LeI16(e + 12);
    work->height = (uint16_t)LeI16(e + 14);
    int32_t patches = TextureEntryPatchCount(t, k);
    if (maxPatches > TEXTURE_WORK_SLOTS)
        maxPatches = TEXTURE_WORK_SLOTS;
    // Patches beyond the limit are dropped from the record, so inserting it again writes a shorter
    // texture.
    for (int32_t j = 0; j < patches && j < maxPatches; j++) {
        int16_t x, y, p;
        GetTextureEntryPatch(t, k, j, &x, &y, &p);
        TexturePatchSlot& s = work->slots[j];
        if (pnames && pnames->image && p >= 0 && p < pnames->count)
            std::memcpy(s.name, EditPnameAt(pnames, p), 8);
        else
            SetLumpNameField(s.name, "badindex");
        s.x = x;
        s.y = y;
    }
}

// Returns 1 when loaded, 0 without a message when the lump does not exist, and -1 on failure. The
// old image is freed first, so any result other than 1 leaves the table empty. The separate 0 lets
// the caller decide whether a missing lump is an error.
int ReadEditLumpImage(HWND owner, const char* name, EditLumpImage* t)
{
    FreeEditLumpImage(t);
    WadEntry* e = FindLump(gMasterDir, name, 0);
    if (!e)
        return 0;
    WadSlot file{};
    if (!FetchWadSlotFor(owner, &file, e->ownerSlot, nullptr))
        return -1;
    // The end of the lump is compared as a 64-bit sum below, because an offset and a size of
    // 2000000000 each would overflow 32 bits.
    int32_t fileSize = GetStreamSize(file.stream, 1);
    // A directory entry that claims bytes the file does not hold is refused
    // before anything is allocated for it.
    if (e->size < 4 || e->offset < 0 || fileSize < 0 || (int64_t)e->offset + e->size > fileSize) {
        ErrorBox(owner, "%s lies outside its file or is too short (offset %d, size %d)", name, e->offset, e->size);
        return -1;
    }
    t->image = ReadLumpBytes(e, 0);
    if (!t->image)
        return -1;
    t->size = e->size;
    // The count is taken from the lump unchecked; CheckTextureLump or CheckPnamesLump has to pass
    // before entries are walked.
    t->count = LeI32(t->image);
    return 1;
}

void FreeEditTables()
{
    FreeEditLumpImage(&gEditTexture1);
    FreeEditLumpImage(&gEditTexture2);
    FreeEditLumpImage(&gEditPnames);
}

// Loads all three tables or none. TEXTURE1 and PNAMES are required, while a missing TEXTURE2 is
// accepted and stays an empty table. Once a step has failed, ok keeps the later lumps from being
// read, and control still reaches the cleanup at the end.
int LoadTextureTables(HWND owner, EditLumpImage* texture1, EditLumpImage* texture2, EditLumpImage* pnames)
{
    FreeEditLumpImage(texture1);
    FreeEditLumpImage(texture2);
    FreeEditLumpImage(pnames);
    int read1 = ReadEditLumpImage(owner, "TEXTURE1", texture1);
    if (read1 == 0)
        ErrorBox(owner, "TEXTURE1 not found: there are no textures to edit");
    if (read1 == 1 && texture1->size < 28)
        ErrorBox(owner, "TEXTURE1 is too short (%d bytes)", texture1->size);
    int ok = read1 == 1 && CheckTextureLump(owner, texture1->image, texture1->size, nullptr, "TEXTURE1");
    // Only -1 is a failure here; 0 means that there is no TEXTURE2, and the image tests below then
    // skip its checks.
    if (ok && ReadEditLumpImage(owner, "TEXTURE2", texture2) == -1)
        ok = 0;
    if (ok && texture2->image && texture2->size < 28) {
        ErrorBox(owner, "TEXTURE2 is too short (%d bytes)", texture2->size);
        ok = 0;
    }
    if (ok && texture2->image)
        ok = CheckTextureLump(owner, texture2->image, texture2->size, nullptr, "TEXTURE2");
    if (ok) {
        int read = ReadEditLumpImage(owner, "PNAMES", pnames);
        if (read == 0)
            ErrorBox(owner, "PNAMES not found: there are no patch names to edit");
        ok = read == 1 && CheckPnamesLump(owner, pnames->image, pnames->size, "PNAMES");
    }
    // A count below 1 leaves an empty table, as CheckTextureLump lets it by.
    for (EditLumpImage* t : {texture1, texture2})
        if (t->count < 0)
            t->count = 0;
    if (!ok) {
        // Tables that loaded properly are dropped too, since textures without matching patch names
        // could not be edited.
        FreeEditLumpImage(texture1);
        FreeEditLumpImage(texture2);
        FreeEditLumpImage(pnames);
    }
    return ok;
}

int LoadEditTables(HWND owner)
{
    // The counter is reset even when loading fails, because the previous tables and their unsaved
    // edits are freed in either case.
    gTextureEditChanges = 0;
    return LoadTextureTables(owner, &gEditTexture1, &gEditTexture2, &gEditPnames);
}
