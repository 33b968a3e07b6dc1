// texmerge.cpp - the PNAMES and TEXTUREx merge of the lump import.
#include "lumps/texmerge.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "common/messages.h"
#include "common/msglog.h"
#include "platform/lebytes.h"
#include "core/iwad.h"
#include "core/lumps.h"

// Merges imported PNAMES and TEXTUREx lumps into the working tables, and also sorts, deletes from
// and creates texture tables. Texture edits share one path: TextureRecords cuts the lump into
// self-contained records, the list is changed, and BuildTextureLump lays it out again with fresh
// offsets. Textures refer to patches by position in PNAMES, so the names must be merged first.
// RemapTexturePatches then has to renumber the imported textures before MergeTextureLump mixes
// them with records that already use the merged numbering.
static int32_t Word32(const LumpImage& t, size_t at) { return at + 4 <= t.size() ? LeI32(&t[at]) : 0; }

// The stored count is capped by the whole 8-byte names that fit, so callers can index up to it
// without leaving the lump. A 20-byte lump claiming 5 names yields (20 - 4) / 8 = 2.
static int32_t PnamesCount(const LumpImage& pnames)
{
    if (pnames.size() < 4)
        return 0;
    int32_t count = Word32(pnames, 0);
    int32_t room = (int32_t)((pnames.size() - 4) / 8);
    return count < 0 ? 0 : std::min(count, room);
}

// A name's position in the result is its patch number, so the order must be kept.
std::vector<std::string> PnamesNames(const LumpImage& pnames)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < PnamesCount(pnames); i++)
        names.push_back(Name8((const char*)&pnames[4 + (size_t)i * 8]));
    return names;
}

static int32_t FindName(const std::vector<std::string>& names, const std::string& name)
{
    for (size_t i = 0; i < names.size(); i++)
        if (strncasecmp(names[i].c_str(), name.c_str(), 8) == 0 && names[i].size() == name.size())
            return (int32_t)i;
    return -1;
}

// Names are only appended, so patch numbers already used by textures of the working table stay
// valid.
void MergePnamesTable(HWND owner, LumpImage* table, const LumpImage& data)
{
    if (table->empty()) {
        *table = data;
        int32_t count = Word32(data, 0);
        int64_t should = (int64_t)count * 8 + 4;
        // A wrong size is only reported; the lump has been taken over unchanged by then.
        if ((int64_t)data.size() != should) {
            std::string text =
                FormatText("PNAMES size error\n\ndata size=%d, should be %lld", (int)data.size(), (long long)should);
            InfoBox(owner, "%s", text.c_str());
            WriteMergeLog(text.c_str(), "\n", (const char*)nullptr);
        }
        return;
    }
    std::vector<std::string> known = PnamesNames(*table);
    int32_t count = (int32_t)known.size();
    // Cuts off bytes after the last counted name, since new entries must follow it directly to get
    // the right patch number.
    table->resize(4 + (size_t)count * 8);
    for (const std::string& name : PnamesNames(data)) {
        if (FindName(known, name) >= 0)
            continue;
        uint8_t entry[8] = {};
        memcpy(entry, name.data(), name.size());
        table->insert(table->end(), entry, entry + 8);
        count++;
    }
    memcpy(table->data(), &count, 4);
}

// The records of a TEXTUREx image that lie wholly inside it: each its
// header and patch list.
std::vector<LumpImage> TextureRecords(const LumpImage& t)
{
    std::vector<LumpImage> records;
    if (t.size() < 4)
        return records;
    int32_t count = Word32(t, 0);
    // The whole offset directory must fit, otherwise the lump yields no records at all.
    if (count < 0 || (int64_t)count * 4 + 4 > (int64_t)t.size())
        return records;
    for (int32_t i = 0; i < count; i++) {
        int64_t offset = Word32(t, 4 + (size_t)i * 4);
        // Offsets count from the start of the lump. A bad one is skipped, so later records move up
        // and a position here can differ from the one in the lump.
        if (offset < 4 || offset + gTextureDefSize > (int64_t)t.size())
            continue;
        int16_t patches = LeI16(&t[(size_t)offset + (size_t)gPatchCountWord * 2]);
        int64_t size = gTextureDefSize + (int64_t)(patches < 0 ? 0 : patches) * gPatchDefSize;
        if (offset + size > (int64_t)t.size())
            continue;
        records.emplace_back(t.begin() + offset, t.begin() + offset + size);
    }
    return records;
}

// Offsets follow from the size reached so far: with two records the first starts at 4 + 2 * 4 =
// 12, and if it takes 32 bytes the second starts at 44.
LumpImage BuildTextureLump(const std::vector<LumpImage>& records)
{
    int32_t count = (int32_t)records.size();
    LumpImage t(4 + (size_t)count * 4);
    memcpy(t.data(), &count, 4);
    for (int32_t i = 0; i < count; i++) {
        int32_t offset = (int32_t)t.size();
        memcpy(&t[4 + (size_t)i * 4], &offset, 4);
        t.insert(t.end(), records[i].begin(), records[i].end());
    }
    return t;
}

std::vector<std::string> TextureNames(const LumpImage& table)
{
    std::vector<std::string> names;
    for (const LumpImage& r : TextureRecords(table))
        names.push_back(Name8((const char*)r.data()));
    return names;
}

// An empty table takes the data whole, leaving the counts untouched and nothing filtered.
// Otherwise names decide, ignoring case, and a name repeated within the data replaces its earlier
// copy and counts as replaced.
void MergeTextureLump(HWND owner, LumpImage* table, const LumpImage& data, TextureMergeCounts* counts)
{
    if (table->empty()) {
        *table = data;
        return;
    }
    std::vector<LumpImage> records = TextureRecords(*table);
    for (const LumpImage& r : TextureRecords(data)) {
        std::string name = Name8((const char*)r.data());
        // The placeholder that MakeDummyTexture2 builds is not carried over into a table that
        // already has content.
        if (strncasecmp(name.c_str(), "AADUMMY1", 8) == 0)
            continue;
        auto same = std::find_if(records.begin(), records.end(), [&](const LumpImage& t) {
            return strncasecmp((const char*)t.data(), (const char*)r.data(), 8) == 0;
        });
        if (same != records.end()) {
            // A record of equal size keeps its position; one of another size moves to the end,
            // which shifts the records after it down by one.
            if (same->size() == r.size()) {
                *same = r;
            } else {
                records.erase(same);
                records.push_back(r);
            }
            counts->replaced++;
        } else {
            records.push_back(r);
            counts->added++;
            WriteMergeLog("added ", name.c_str(), "\n", (const char*)nullptr);
        }
    }
    *table = BuildTextureLump(records);
}

// Translates by name: if patch 3 of the source is called WALL and WALL is entry 120 of the merged
// table, the patch becomes 120. On failure it returns 1 and leaves the number as it was.
int RemapPatchIndex(int16_t* patch, const LumpImage& sourcePnames, const LumpImage& mergedPnames)
{
    int32_t sourceCount = PnamesCount(sourcePnames);
    if (*patch < 0 || *patch >= sourceCount || mergedPnames.empty())
        return 1;
    std::string name = Name8((const char*)&sourcePnames[4 + (size_t)*patch * 8]);
    int32_t found = FindName(PnamesNames(mergedPnames), name);
    // The patch field is a signed 16-bit number, so a higher position cannot be stored.
    if (found < 0 || found > INT16_MAX)
        return 1;
    *patch = (int16_t)found;
    return 0;
}

// Run this once per import, because a second pass would read merged numbers as source numbers. The
// result counts textures with at least one failed patch, not the patches.
int32_t RemapTexturePatches(LumpImage* textures, const LumpImage& sourcePnames, const LumpImage& mergedPnames)
{
    std::vector<LumpImage> records = TextureRecords(*textures);
    int32_t invalid = 0;
    for (LumpImage& r : records) {
        int16_t count = LeI16(&r[(size_t)gPatchCountWord * 2]);
        int failures = 0;
        for (int16_t j = 0; j < count; j++) {
            // The patch number lies 4 bytes into each patch entry.
            size_t at = (size_t)gTextureDefSize + (size_t)j * gPatchDefSize + 4;
            int16_t patch = LeI16(&r[at]);
            failures += RemapPatchIndex(&patch, sourcePnames, mergedPnames);
            PutLe16(&r[at], (uint16_t)patch);
        }
        if (failures) {
            invalid++;
            WriteMergeLog(FormatText("Texture %8.8s patchcount=%d invalid patch count=%d", (const char*)r.data(),
                                     (int)count, failures)
                              .c_str(),
                          "\n", (const char*)nullptr);
        }
    }
    *textures = BuildTextureLump(records);
    return invalid;
}

int DeleteMergedTexture(LumpImage* table, const char* name)
{
    std::vector<LumpImage> records = TextureRecords(*table);
    auto it = std::find_if(records.begin(), records.end(),
                           [&](const LumpImage& t) { return strncasecmp((const char*)t.data(), name, 8) == 0; });
    // Without a match the table keeps its exact bytes, as no rebuild takes place.
    if (it == records.end())
        return 0;
    records.erase(it);
    *table = BuildTextureLump(records);
    return 1;
}

void SortTextureLump(HWND owner, LumpImage* table)
{
    std::vector<LumpImage> records = TextureRecords(*table);
    if (records.empty())
        return;
    // The first record stays in front because Doom treats texture number 0 as no texture. The
    // empty check above also keeps begin() + 1 valid.
    std::stable_sort(records.begin() + 1, records.end(), [](const LumpImage& a, const LumpImage& b) {
        return strncasecmp((const char*)a.data(), (const char*)b.data(), 8) < 0;
    });
    int32_t oldSize = (int32_t)table->size();
    *table = BuildTextureLump(records);
    // The rebuild drops bytes that no record covers as well as records that failed the bounds
    // checks, so the size can change although sorting only reorders.
    if ((int32_t)table->size() != oldSize)
        InfoBox(
            owner,
            "    *** After TEXTUREx sort **TEXTURE Lump size Change\nTEXTURE Lump size was=%d and size now=%d\nMost "
            "likely TEXTUREx lumps imported had empty space not used",
            (int)oldSize, (int)table->size());
}

LumpImage MakeDummyTexture2()
{
    LumpImage record((size_t)gTextureDefSize + (size_t)gPatchDefSize, 0);
    memcpy(record.data(), "AADUMMY1", 8);
    // Serves both as the patch count and as the patch number, which is zero-based and so means the
    // second PNAMES entry. Apart from the name, the rest of the record stays zero.
    int16_t one = 1;
    memcpy(&record[(size_t)gPatchCountWord * 2], &one, 2);
    memcpy(&record[(size_t)gTextureDefSize + 4], &one, 2);
    return BuildTextureLump({record});
}
