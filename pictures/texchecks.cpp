// texchecks.cpp - the checks of TEXTUREx and PNAMES images, written into
// the merge log.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "core/iwad.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/wad.h"
#include "pictures/piclumps.h"
#include "pictures/textables.h"
#include "pictures/texchecks.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/progress.h"

// Finds damage, duplicates, missing patches, holes and unused names in the texture tables and
// patch name lists of Doom WADs. The layout checks answer whether a table can be worked on, while
// the others write their findings and a closing summary to the merge log. A texture's patch record
// leads to a PNAMES index, the index to a name, and the name to a lump found through gMasterDir,
// whose picture is read from its owner's stream. These 256 flags are shared state:
// CheckPnamesGraphics clears them, MarkPatchPaletteUse sets one for each pixel value it meets, and
// CheckPnamesGraphics then lists those still 0.
uint8_t gPaletteUse[256];

namespace {

// Going over this limit only earns a log line; CheckTextureCoverage still measures the texture.
constexpr int32_t MAX_EDIT_PATCHES = 80;
// A coverage map larger than this is not attempted (the texture is
// reported as one that cannot be checked).
constexpr int64_t MAX_COVERAGE_CELLS = 64 * 1024 * 1024;

// Adds no line break of its own, so callers put one in the format or write it separately. Names in
// the images may fill all 8 bytes with no terminator, so formats that take them directly need a
// precision such as %.8s.
void Log(const char* format, ...) VOSK_PRINTF(1, 2);
void Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    WriteMergeLog(text.c_str(), nullptr);
}

// The names a PNAMES image holds, never more than its bytes carry.
int32_t PnamesCountOf(const uint8_t* image, int32_t size)
{
    // 12 bytes is the smallest image with a name in it: a 4-byte count and one 8-byte name.
    if (!image || size < 12)
        return 0;
    int32_t count = LeI32(image);
    // A count of 10 in a 28-byte image gives 3, as (28 - 4) / 8 names fit. Zero and negative
    // counts give 0.
    return count < 1 ? 0 : std::min(count, (size - 4) / 8);
}

// Compares at most 8 bytes and ignores case, so names without a terminator can be sorted and
// spellings that differ only in case end up side by side.
bool LessName(const char* a, const char* b) { return strncasecmp(a, b, 8) < 0; }

// Logs the equal neighbours of the sorted names; their number.
int32_t LogDuplicates(std::vector<const char*>& names, const char* line)
{
    // Sorting brings equal names together, so comparing each name with the one before it is
    // enough. The caller's vector is left in sorted order, no longer in index order.
    std::sort(names.begin(), names.end(), LessName);
    int32_t found = 0;
    for (size_t i = 1; i < names.size(); i++)
        if (LumpNamesEqual(names[i - 1], names[i])) {
            // The line format must take exactly one string. A name present three times is logged
            // twice and adds 2 to the result.
            Log(line, names[i]);
            WriteMergeLog("\n", nullptr);
            found++;
        }
    return found;
}

// The names of the entries of a TEXTUREx image that lie inside it.
void CollectTextureNames(const uint8_t* image, int32_t size, int32_t count, std::vector<const char*>* names)
{
    // The offset table is bounded by division, so a huge count cannot overflow: 28 bytes leave
    // room for at most 6 offsets.
    if (!image || count < 1 || size < 4 || count > (size - 4) / 4)
        return;
    for (int32_t i = 0; i < count; i++) {
        int32_t at = LeI32(image + 4 + 4 * i);
        // The sum is made in 64 bits because an offset near the top of the int32_t range would
        // overflow. An entry whose 8 name bytes do not fit is left out. The stored pointers refer
        // into the image, which must outlive the vector.
        if (at >= 0 && (int64_t)at + 8 <= size)
            names->push_back((const char*)image + at);
    }
}

// The size of a patch picture: a PNG's IHDR size, else the Doom header's.
bool ReadPatchSize(const WadEntry* e, int32_t* width, int32_t* height)
{
    uint8_t head[24] = {};
    // 24 bytes reach exactly to the end of a PNG's height: 8 of signature, 4 of chunk length, 4 of
    // chunk type, then 4 each of width and height. A Doom picture needs just the first 4, so
    // shorter lumps are still accepted down to that size.
    int32_t want = std::min<int32_t>(e->size, 24);
    if (want < 4)
        return false;
    WadSlot slot{};
    FetchWadSlot(&slot, e->ownerSlot);
    if (!ReadLumpAt(slot.stream, e->offset, want, head))
        return false;
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (want >= 8 && std::memcmp(head, png, 8) == 0) {
        // Once the signature matches, a short or odd PNG fails here and does not fall through to
        // be read as a Doom header.
        if (want < 24 || std::memcmp(head + 12, "IHDR", 4) != 0)
            return false;
        auto be = [](const uint8_t* p) {
            return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
        };
        *width = (int32_t)std::min<uint32_t>(be(head + 16), 32767);
        *height = (int32_t)std::min<uint32_t>(be(head + 20), 32767);
        return true;
    }
    *width = LeI16(head);
    *height = LeI16(head + 2);
    return true;
}

WadEntry* FindCoveragePatch(const char* name)
{
    // The search among entries marked as patches is a fallback, used only when the first search
    // finds nothing.
    WadEntry* e = FindLumpSkipFlagged(gMasterDir, name, 0);
    return e ? e : FindLumpOfKind(gMasterDir, name, ENTRY_MARK_PATCH, 2);
}

}  // namespace

// Returns 1 for any image of 12 bytes or more, even when its count is zero or negative; count then
// stays 0. The number is not compared with the size, which is left to FindTextureLayoutFault.
int GetTextureLumpCount(HWND, const uint8_t* image, int32_t size, int32_t* count)
{
    *count = 0;
    if (!image || size < 12)
        return 0;
    int32_t n = LeI32(image);
    if (n >= 1)
        *count = n;
    return 1;
}

// Walks the entries in table order and stops at the first fault. The entry and offset outputs are
// written only for result 2, so callers must set them beforehand if they read them in other cases.
int FindTextureLayoutFault(const uint8_t* image, int32_t size, int32_t* entry, int32_t* offset)
{
    if (!image || size < 4)
        return 1;
    int32_t n = LeI32(image);
    if (n < 0 || n > (size - 4) / 4)
        return 1;
    // Every entry, header and patch list, must lie inside the lump and
    // after the one before it: the editing routines copy entries by the
    // distance between offsets.
    int64_t previousEnd = 4 + 4 * (int64_t)n;
    for (int32_t i = 0; i < n; i++) {
        int32_t at = LeI32(image + 4 + 4 * i);
        // The patch count is read only after the fixed part of the entry is known to be inside the
        // lump; -1 stands for a bad position. A negative count in the data is caught by the same
        // test below.
        int32_t patches =
            at >= previousEnd && (int64_t)at + gTextureDefSize <= size ? LeI16(image + at + gPatchCountWord * 2) : -1;
        int64_t end = (int64_t)at + gTextureDefSize + (int64_t)patches * gPatchDefSize;
        if (patches < 0 || end > size) {
            *entry = i;
            *offset = at;
            return 2;
        }
        // The next entry must start here or later; gaps pass. With 22-byte definitions and 10-byte
        // patch records, an entry at 12 with 2 patches ends at 12 + 22 + 20 = 54, so a following
        // offset of 50 is a fault and 60 is not.
        previousEnd = end;
    }
    return 0;
}

// The count output may be null. It is set to 0 first and gets the real number only when the whole
// check passes. A null image or a table without textures returns 1 with count 0, while an image
// under 28 bytes is refused without a message.
int CheckTextureLump(HWND owner, const uint8_t* image, int32_t size, int32_t* count, const char* lumpName)
{
    if (count)
        *count = 0;
    if (!image)
        return 1;
    if (size < 28)
        return 0;
    int32_t n = LeI32(image);
    if (n < 1)
        return 1;
    int32_t entry = 0, faultAt = 0;
    // This must come before the loop below, which reads entries at their offsets without testing
    // them again.
    int fault = FindTextureLayoutFault(image, size, &entry, &faultAt);
    if (fault == 1) {
        ErrorBox(owner, "%s count %d needs more than the lump's %d bytes", lumpName, n, size);
        return 0;
    }
    if (fault == 2) {
        ErrorBox(owner, "%s entry %d at offset %d lies outside the lump or overlaps the entry before it", lumpName,
                 entry, faultAt);
        return 0;
    }
    int64_t expected = 4 + 4 * (int64_t)n;
    for (int32_t i = 0; i < n; i++) {
        int32_t at = LeI32(image + 4 + 4 * i);
        // An entry runs up to the next offset, or to the end of the lump for the last one.
        // Overlaps have already been refused, so a difference from the computed size means extra
        // bytes after the entry, and the user decides whether to go on.
        int32_t next = i + 1 < n ? LeI32(image + 8 + 4 * i) : size;
        int32_t computed = LeI16(image + at + gPatchCountWord * 2) * gPatchDefSize + gTextureDefSize;
        expected += computed;
        if (next - at != computed &&
            !ConfirmYesNo(owner,
                          "TEXTUREx size discrepancy\n\nEntry=%d Texture %8.8s actual size=%d, should be=%d\n\nEither "
                          "this lump is damaged OR just has a hole OR\n\nyou are combining STRIFE and DOOM TEXTUREx "
                          "lumps (the differ in format)\n\n\tReply Y to continue, N to cancel)",
                          i, (const char*)image + at, next - at, computed))
            return 0;
    }
    // The total also shows a gap between the offset table and the first entry, which the
    // comparison of each entry with its successor cannot see.
    if (size != expected)
        InfoBox(owner, "TEXTURE size is %d but should be %d\nMost likely TEXTUREx has empty space not used", size,
                (int32_t)expected);
    if (count)
        *count = n;
    return 1;
}

int CheckPnamesLump(HWND owner, const uint8_t* image, int32_t size, const char* lumpName)
{
    // A null or too short image becomes count -1, so the test below refuses it with the same
    // message. A count of 0 passes.
    int32_t count = image && size >= 4 ? LeI32(image) : -1;
    if (count < 0 || count > (size - 4) / 8) {
        ErrorBox(owner, "%s count %d needs more than the lump's %d bytes", lumpName, count, size);
        return 0;
    }
    return 1;
}

// Returns the number of repeats, not of distinct repeated names. Without any names nothing is
// logged.
int32_t CheckDuplicatePnames(HWND, const uint8_t* image, int32_t size)
{
    int32_t count = PnamesCountOf(image, size);
    if (count < 1)
        return 0;
    Log("== Checking %d PNAMES for duplicates ==", count);
    WriteMergeLog("\n\n", nullptr);
    std::vector<const char*> names;
    for (int32_t i = 0; i < count; i++)
        names.push_back((const char*)image + 4 + 8 * i);
    int32_t found = LogDuplicates(names, "duplicate PNAME %-8.8s");
    if (found)
        Log("\n*** %d duplicate PNAMES names found ***", found);
    else
        WriteMergeLog("There are no duplicate PNAMES names", nullptr);
    WriteMergeLog("\n", nullptr);
    return found;
}

int32_t CheckDuplicateTextures(HWND, const uint8_t* texture1, int32_t size1, int32_t count1, const uint8_t* texture2,
                               int32_t size2, int32_t count2)
{
    if (std::max(count1, 0) + std::max(count2, 0) < 1)
        return 0;
    std::vector<const char*> names;
    // Both tables go into one list, so a name found once in each counts as a duplicate. The number
    // logged is that of the names collected, which can be lower than the two counts added.
    CollectTextureNames(texture1, size1, count1, &names);
    CollectTextureNames(texture2, size2, count2, &names);
    Log("== Checking %d Textures for duplicates ==", (int32_t)names.size());
    WriteMergeLog("\n\n", nullptr);
    int32_t found = LogDuplicates(names, "duplicate TEXTURE %-8.8s");
    if (found)
        Log("\n*** %d duplicate TEXTURE names found ***", found);
    else
        WriteMergeLog("There are no duplicate TEXTURE names", nullptr);
    WriteMergeLog("\n", nullptr);
    return found;
}

// Returns 1 when every column ends properly. On failure the outputs name the column and its
// offset, or stay 0 when the picture was refused before its columns were walked. Flags set before
// a fault was met stay set.
int MarkPatchPaletteUse(FILE* stream, int32_t offset, int32_t size, int32_t* column, int32_t* columnOffset)
{
    *column = *columnOffset = 0;
    if (!stream || size < 12 || offset < 0)
        return 0;
    // A directory that claims more than the file holds is not read.
    int32_t fileSize = GetStreamSize(stream, 1);
    // A negative file size skips this test and leaves the decision to the read itself.
    if (fileSize >= 0 && (int64_t)offset + size > fileSize)
        return 0;
    std::vector<uint8_t> bytes;
    // The order matters: the header check needs the bytes, and the column offsets are checked only
    // once the header is valid. The walk below tests just the upper bound, so it relies on these
    // checks for where columns start.
    if (!ReadLumpInto(stream, offset, size, &bytes) || CheckPictureHeader(bytes.data(), size) != PICTURE_VALID ||
        !CheckColumnOffsets(bytes.data(), size))
        return 0;
    const uint8_t* b = bytes.data();
    int32_t width = LeI16(b);
    for (int32_t x = 0; x < width; x++) {
        int32_t at = LeI32(b + 8 + 4 * x);
        int64_t pos = at;
        for (;;) {
            if (pos >= size)
                break;
            // 255 in place of a row marks the end of the column; pos becomes -1 to tell this exit
            // from the ones that run out of data.
            if (b[pos] == 255) {
                pos = -1;
                break;
            }
            int32_t length = pos + 1 < size ? b[pos + 1] : 0;
            // A post is a row byte, a length byte, a padding byte, the pixels and another padding
            // byte. At least one byte must follow it, for the next post or the end mark, hence >=
            // and not >.
            if (pos + 1 >= size || pos + 4 + length >= size)
                break;
            for (int32_t k = 0; k < length; k++)
                gPaletteUse[b[pos + 3 + k]] = 1;
            // A post at 20 with length 5 has its pixels at 23 to 27, its last padding byte at 28
            // and its successor at 29.
            pos += 4 + length;
        }
        if (pos != -1) {
            *column = x;
            *columnOffset = at;
            return 0;
        }
    }
    return 1;
}

// Returns only the number of names with no lump. Unreadable files and format errors are logged but
// not counted.
int32_t CheckPnamesGraphics(HWND, const uint8_t* image, int32_t size)
{
    // Cleared once per run and not per patch, since the list at the end is about all the graphics
    // together.
    std::memset(gPaletteUse, 0, sizeof gPaletteUse);
    int32_t count = PnamesCountOf(image, size);
    Log("** Checking %d PNAMES to the all WADS loaded **", count);
    WriteMergeLog("\n\n", nullptr);
    int32_t missing = 0;
    int previousFile = -1;
    WadSlot file{};
    for (int32_t i = 0; i < count; i++) {
        const char* name = (const char*)image + 4 + 8 * i;
        WadEntry* e = FindLumpForward(gMasterDir, name, 0);
        if (!e) {
            Log("Pname=%8.8s Graphic lump for texture not found", name);
            WriteMergeLog("\n", nullptr);
            missing++;
            continue;
        }
        // The slot is fetched again only when the owner changes, so runs of patches from one file
        // share a fetch. The starting value -1 makes the first patch found fetch its slot.
        if (e->ownerSlot != previousFile) {
            FetchWadSlot(&file, e->ownerSlot);
            previousFile = e->ownerSlot;
        }
        if (!file.stream) {
            Log("Pname=%-8.8s Graphic lump's file cannot be read", name);
            WriteMergeLog("\n", nullptr);
            continue;
        }
        int32_t column, columnOffset;
        if (!MarkPatchPaletteUse(file.stream, e->offset, e->size, &column, &columnOffset)) {
            Log("Pname=%-8.8s Graphic format error, x=%d, offset=%d", name, column, columnOffset);
            WriteMergeLog("\n", nullptr);
        }
    }
    int32_t unused = 0;
    for (uint8_t used : gPaletteUse)
        unused += used ? 0 : 1;
    if (unused) {
        WriteMergeLog("\n** Use EXPORT tool to check ALL graphics **", "\n", nullptr);
        Log("\nTotal Palette Pixels not used by any TEXTURE graphic = %d", unused);
        WriteMergeLog("\n", nullptr);
        int onLine = 0;
        for (int k = 0; k < 256; k++) {
            if (gPaletteUse[k])
                continue;
            Log("%03hd,", (short)k);
            // Breaks the list after 16 values; the test after the loop ends a last line that is
            // not full.
            if (++onLine == 16) {
                WriteMergeLog("\n", nullptr);
                onLine = 0;
            }
        }
        if (onLine)
            WriteMergeLog("\n", "\n", nullptr);
    }
    if (missing)
        Log("\nTotal Texture lumps not found=%d", missing);
    else
        WriteMergeLog("All Texture lumps found", nullptr);
    WriteMergeLog("\n", nullptr);
    return missing;
}

namespace {

// Each patch picture's size, read once per run: width -2 not read, -1
// missing.
struct PatchSizes {
    // Both vectors are indexed by PNAMES number and hold count elements, so an index must be
    // tested against count before use.
    std::vector<int32_t> widths, heights;
    int32_t count;
};

// Marks in map (width x height, null for a texture of no valid size) the
// cells patch record p (number j) of texture name covers; a missing patch
// is logged.
void CoverPatch(const uint8_t* p, int32_t j, const char* name, int16_t width, int16_t height, uint8_t* map,
                const uint8_t* pnames, PatchSizes& sizes)
{
    int32_t x = LeI16(p), y = LeI16(p + 2), index = LeI16(p + 4);
    // Checked first because index selects both the cached size and the name bytes.
    if (index < 0 || index >= sizes.count)
        return;
    const char* pname = (const char*)pnames + 4 + 8 * index;
    // The lump is looked up and read at the first use of a name; later textures take the cached
    // size.
    if (sizes.widths[index] == -2) {
        WadEntry* lump = FindCoveragePatch(pname);
        int32_t w = -1, h = 0;
        // A lump that exists but cannot be measured gets width 0, so it covers nothing and is not
        // reported as missing.
        if (lump && !ReadPatchSize(lump, &w, &h))
            w = 0;
        sizes.widths[index] = w;
        sizes.heights[index] = h;
    }
    if (sizes.widths[index] == -1) {
        // Logged for each patch record that uses the name, so one missing lump can appear under
        // many textures.
        Log("%-8.8s %hdx%hd patch%hd pname %-8.8s not found", name, width, height, (short)j, pname);
        WriteMergeLog("\n", nullptr);
        return;
    }
    // Comes after the lookup, so missing patches are reported even for a texture whose own size is
    // invalid.
    if (!map)
        return;
    // Right and bottom are one past the last cell. In a texture 64 wide, a patch 32 wide at x = -8
    // has right 24 and covers columns 0 to 23.
    int32_t right = x + sizes.widths[index], bottom = y + sizes.heights[index];
    if (x >= width || y >= height || right < 0 || bottom < 0)
        return;
    int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    int32_t x1 = std::min<int32_t>(right, width), y1 = std::min<int32_t>(bottom, height);
    // The whole rectangle counts as covered; transparent gaps inside the picture are not looked
    // at.
    for (int32_t row = y0; row < y1; row++)
        std::memset(map + (int64_t)row * width + x0, 1, (size_t)std::max(0, x1 - x0));
}

}  // namespace

int32_t CheckTextureCoverage(HWND owner, const uint8_t* texture, int32_t size, int32_t count, const uint8_t* pnames,
                             int32_t pnamesCount)
{
    // The size of the PNAMES image is not passed in, so the caller must make sure that pnames
    // holds pnamesCount names.
    if (!texture || count < 1 || pnamesCount < 1 || size < 4 || count > (size - 4) / 4)
        return 0;
    std::string title = FormatText("== Checking %d Textures ==", count);
    WriteMergeLog(title.c_str(), "\n\n", nullptr);
    ShowProgress(owner, title.c_str(), PROGRESS_OPEN, count);
    PatchSizes sizes{std::vector<int32_t>((size_t)pnamesCount, -2), std::vector<int32_t>((size_t)pnamesCount, 0),
                     pnamesCount};
    int32_t notCovered = 0;
    for (int32_t i = 0; i < count; i++) {
        StepProgress(owner, i, count);
        int32_t at = LeI32(texture + 4 + 4 * i);
        // Entries whose fixed part is not inside the lump are skipped without a log line and do
        // not count as uncovered.
        if (at < 0 || (int64_t)at + gTextureDefSize > size)
            continue;
        const uint8_t* e = texture + at;
        const char* name = (const char*)e;
        int16_t width = LeI16(e + 12), height = LeI16(e + 14);
        int16_t patches = LeI16(e + gPatchCountWord * 2);
        // The whole patch records that fit between the definition and the end of the lump. It
        // bounds the loop below when the stored patch count claims more.
        int32_t fit = (int32_t)std::max<int64_t>(0, (size - (int64_t)at - gTextureDefSize) / gPatchDefSize);
        if (patches > MAX_EDIT_PATCHES) {
            Log("%-8.8s %hdx%hd (%hd patches) exceeds maximum of %d Voskmar can edit", name, width, height, patches,
                MAX_EDIT_PATCHES);
            WriteMergeLog("\n", nullptr);
        }
        // Each side on its own: two negative sides make a positive area.
        bool valid = width >= 1 && height >= 1;
        if (!valid) {
            Log("%-8.8s Texture invalid size: X=%hd Y=%hd", name, width, height);
            WriteMergeLog("\n", nullptr);
        }
        // An invalid size gets a one-cell map that is never marked, so the search below finds a
        // hole at 0 and the texture counts as not covered.
        int64_t cells = valid ? (int64_t)width * height : 1;
        // The trailing parentheses zero the map; without them old memory could pass for covered
        // cells.
        uint8_t* map = cells <= MAX_COVERAGE_CELLS ? new (std::nothrow) uint8_t[(size_t)cells]() : nullptr;
        if (!map) {
            InfoBox(owner, "unable to allocate %d bytes for texture %8.8s", (int32_t)cells, name);
            // Leaving early ends the run for the remaining textures too, so the progress display
            // has to be closed here as well.
            ShowProgress(owner, "", PROGRESS_CLOSE, 0);
            return notCovered;
        }
        if (patches < 1) {
            Log("%-8.8s Texture has no patches", name);
            WriteMergeLog("\n", nullptr);
        }
        for (int32_t j = 0; j < patches && j < fit; j++)
            CoverPatch(e + gTextureDefSize + j * gPatchDefSize, j, name, width, height, valid ? map : nullptr, pnames,
                       sizes);
        // The first uncovered cell, counted row by row: in a texture 64 wide, 130 means row 2,
        // column 2, both from 0.
        const uint8_t* hole = std::find(map, map + cells, 0);
        if (hole != map + cells) {
            Log("%-8.8s %hdx%hd (%hd patches) not completely covered at %d", name, width, height, patches,
                (int32_t)(hole - map));
            WriteMergeLog("\n", nullptr);
            notCovered++;
        }
        delete[] map;
    }
    ShowProgress(owner, "", PROGRESS_CLOSE, 0);
    if (notCovered)
        Log("\n*** %d Textures not completely covered by patches ***", notCovered);
    else
        WriteMergeLog("All Textures are completely filled with patches", nullptr);
    WriteMergeLog("\n", nullptr);
    return notCovered;
}

// Textures are matched by index p; name serves only for the test against gEditPnames and for the
// heading, so the two should belong together.
int ListTexturesUsingPatch(HWND, const char* name, int32_t p)
{
    if (FindPnameInTable(&gEditPnames, name) < 0)
        return 0;
    Log("List of TEXTURES using patch name %s", Name8(name).c_str());
    WriteMergeLog("\n\n", nullptr);
    int32_t uses = 0;
    const EditLumpImage* tables[2] = {&gEditTexture1, &gEditTexture2};
    for (int lump = 0; lump < 2; lump++) {
        const EditLumpImage* t = tables[lump];
        if (!t->image)
            continue;
        for (int32_t i = 0; i < t->count; i++)
            for (int32_t j = 0; j < TextureEntryPatchCount(t, i); j++) {
                int16_t x, y, index;
                GetTextureEntryPatch(t, i, j, &x, &y, &index);
                std::string texture = Name8(TextureEntryName(t, i));
                // An index outside gEditPnames is logged for any texture met on the way, whatever
                // p is, and does not count as a use.
                if (index < 0 || index >= gEditPnames.count) {
                    Log("TEXTURE%d %s Invalid patch name index = %hd\n", lump + 1, texture.c_str(), index);
                } else if (index == p) {
                    Log("TEXTURE %s\n", texture.c_str());
                    // Counts patch records, so a texture that uses the patch twice is listed twice
                    // and adds 2.
                    uses++;
                }
            }
    }
    if (uses)
        Log("\nPatch is used %d Times\n", uses);
    else
        WriteMergeLog("\nPatch is not used anywhere\n\n", nullptr);
    return 1;
}

// Stops at the first match. A null table or one without an image gives 0, so callers need not test
// for an absent second table.
int IsPatchUsedInTextureLump(int32_t patch, const EditLumpImage* t)
{
    if (!t || !t->image)
        return 0;
    for (int32_t i = 0; i < t->count; i++)
        for (int32_t j = 0; j < TextureEntryPatchCount(t, i); j++) {
            int16_t x, y, p;
            GetTextureEntryPatch(t, i, j, &x, &y, &p);
            if (p == patch)
                return 1;
        }
    return 0;
}

int32_t ReportUnusedPnames(const EditLumpImage* pnames, const EditLumpImage* tex1, const EditLumpImage* tex2)
{
    if (!pnames || !pnames->image)
        return 0;
    Log("== Checking %d PNAMES patch names used in Textures ==", pnames->count);
    WriteMergeLog("\n\n", nullptr);
    // One pass over the textures instead of one per name.
    std::vector<uint8_t> used((size_t)std::max(pnames->count, 1), 0);
    for (const EditLumpImage* t : {tex1, tex2}) {
        if (!t || !t->image)
            continue;
        for (int32_t i = 0; i < t->count; i++)
            for (int32_t j = 0; j < TextureEntryPatchCount(t, i); j++) {
                int16_t x, y, p;
                GetTextureEntryPatch(t, i, j, &x, &y, &p);
                // The index comes from the lump data and may be negative or too large; the test
                // keeps the write inside the vector.
                if (p >= 0 && p < pnames->count)
                    used[(size_t)p] = 1;
            }
    }
    int32_t unused = 0;
    // A name is unused only if neither table marked it, so this runs after both have been read.
    for (int32_t i = 0; i < pnames->count; i++)
        if (!used[(size_t)i]) {
            Log("PNAMES index=%03hd Patchname= %8.8s not used", (short)i, EditPnameAt(pnames, i));
            WriteMergeLog("\n", nullptr);
            unused++;
        }
    if (unused)
        Log("\nTotal Pnames not Used= %d", unused);
    else
        WriteMergeLog("All Pnames are Used", nullptr);
    WriteMergeLog("\n", nullptr);
    return unused;
}
