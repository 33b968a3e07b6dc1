/*
 * Opens a PWAD, rebuilds its directory around one level and decodes that level's lumps into
 * BspLevel. ReadWadDirectory must run first: it fills gInput, and the loaders find their lumps in
 * gInput.dir through FindLevelLump and read them from the open file. LoadThings comes before
 * LoadLineDefs because it sets the format that decides the line record size, and LoadVertexes
 * needs the lines to tell which vertices are used. Linedefs are held twice, decoded in lines and
 * raw in lineBytes, so edits to vertex numbers or back sides are written to the raw records as
 * well.
 */
#include "nodebuilder/input.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "nodebuilder/log.h"
#include "nodebuilder/wadlevel.h"

BspInput gInput;

namespace {

// The 19 standard slots of a level's block, in output order.
enum { kSlotCount = 19, kFirstGlSlot = 12, kLastGlSlot = 17, kScriptsSlot = 18 };
// Indexed by slot number, so the order here must match the enum above and the literal slot ranges
// in SlotOfName and RebuildBlock.
const char* const kSlotNames[kSlotCount] = {
    "",         "THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",     "SSECTORS", "NODES",  "SECTORS", "REJECT",
    "BLOCKMAP", "BEHAVIOR", "GL_LEVEL", "GL_VERT",  "GL_SEGS",  "GL_SSECT", "GL_NODES", "GL_PVS", "SCRIPTS"};

// Directory names are fixed 8-byte fields that need not end in a zero, so the comparison is
// bounded to the three prefix characters.
bool IsGlName(const char name[8]) { return strncmp(name, "GL_", 3) == 0; }

// Leaves the file at its start, which ReadWadDirectory relies on: its header read follows without
// a seek of its own. A failed seek gives -1.
int64_t FileSizeOf(FILE* file)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    int64_t size = ftello(file);
    rewind(file);
    return size;
}

// Reads from the shared gInput.file and moves its position, so every caller gives an absolute
// offset. A short read is fatal, so on return the buffer is completely filled.
void ReadExactly(void* buffer, int64_t offset, int64_t size, const char* what)
{
    // An empty vector may hand over a null pointer, so a size of zero leaves before the buffer or
    // the file is touched.
    if (size <= 0)
        return;
    if (fseeko(gInput.file, offset, SEEK_SET) != 0)
        BspFatal("%s error seeking at %lld", gInput.path, (long long)offset);
    if (fread(buffer, 1, size_t(size), gInput.file) != size_t(size))
        BspFatal("Cannot read %s of %s", what, gInput.path);
}

// Every entry must lie inside the file; a damaged entry would otherwise make
// the loaders or the copy read past the end.
void CheckEntryExtent(const WadDiskEntry& e, int32_t index)
{
    char name[9];
    EntryName(e.name, name);
    if (e.size < 0)
        BspFatal("Lump %s (entry %d) of %s has a negative size %d", name, index, gInput.path, e.size);
    // The sum is taken in 64 bits because two valid 32-bit values can exceed the 32-bit range,
    // such as offset 2147483000 plus size 1000. Offsets of zero or below pass here; ReadLump stops
    // on them if the lump has bytes to read.
    if (e.offset > 0 && int64_t(e.offset) + e.size > gInput.fileSize)
        BspFatal("Lump %s (entry %d) of %s lies beyond the end of the file (offset %d size %d)", name, index,
                 gInput.path, e.offset, e.size);
}

int32_t FindMarker(const std::vector<WadDiskEntry>& kept, const char* levelWord)
{
    for (size_t i = 0; i < kept.size(); i++) {
        if (levelWord[0] == 0) {
            // The marker is the entry just before the first THINGS, so a THINGS at index 0 has no
            // marker and is passed over. With THINGS at index 5 the result is 4.
            if (i > 0 && EntryNameIs(kept[i].name, "THINGS", true))
                return int32_t(i - 1);
        } else if (EntryNameIs(kept[i].name, levelWord, true)) {
            return int32_t(i);
        }
    }
    return -1;
}

// Maps a directory name to its slot, or -1 for a name with no slot. The marker's slot 0 is never
// returned, so callers can test for a result above zero.
int SlotOfName(const char name[8], bool gl)
{
    static const int kPlain[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (int slot : kPlain)
        if (EntryNameIs(name, kSlotNames[slot], false))
            return slot;
    if (gl) {
        // The five fixed GL names must be tried before the prefix test below, which would
        // otherwise claim them all for the GL marker slot.
        for (int slot = 13; slot <= kLastGlSlot; slot++)
            if (EntryNameIs(name, kSlotNames[slot], false))
                return slot;
        // Any other name with the GL prefix counts as the GL marker, since that entry's name
        // varies with the level, as in GL_MAP01.
        if (IsGlName(name))
            return kFirstGlSlot;
    }
    if (strncmp(name, "SCRIPT", 6) == 0)
        return kScriptsSlot;
    return -1;
}

// The level's block replaced by its standard slots.
std::vector<WadDiskEntry> RebuildBlock(const std::vector<WadDiskEntry>& kept, int32_t marker, int32_t n, int format,
                                       bool gl)
{
    WadDiskEntry slots[kSlotCount];
    for (int s = 0; s < kSlotCount; s++) {
        bool glSlot = s >= kFirstGlSlot && s <= kLastGlSlot;
        // Offset -1 marks an absent slot. GL slots start at offset 0 instead, so in a GL build
        // they pass the filter at the end and get a place in the block even when the input had
        // none.
        slots[s] = WadDiskEntry{glSlot ? 0 : -1, 0, {}};
        SetEntryName(slots[s].name, kSlotNames[s]);
    }
    slots[0] = kept[marker];
    // The count includes the marker. Without GL the search stops after the 10 plain lumps, or 11
    // for Hexen with BEHAVIOR; with GL the whole block is searched, since the GL lumps come after
    // the plain ones.
    int32_t looked = gl ? n : std::min<int32_t>(n, format == kFormatHexen ? 12 : 11);
    for (int32_t k = 1; k < looked; k++) {
        int slot = SlotOfName(kept[marker + k].name, gl);
        // The entry's offset and size are taken over but the slot keeps its standard name. When
        // two entries map to the same slot, the later one wins.
        if (slot > 0) {
            char name[8];
            memcpy(name, slots[slot].name, 8);
            slots[slot] = kept[marker + k];
            memcpy(slots[slot].name, name, 8);
            // The GL marker is the exception to the standard names: it keeps the name it had in
            // the input.
            if (slot == kFirstGlSlot)
                memcpy(slots[slot].name, kept[marker + k].name, 8);
        }
    }
    std::vector<WadDiskEntry> block;
    // Without GL the block has a fixed length, 11 entries or 12 for Hexen, with absent slots kept
    // as placeholders. With GL the absent plain slots are dropped, so the length varies.
    if (!gl) {
        int last = format == kFormatHexen ? 11 : 10;
        for (int s = 0; s <= last; s++)
            block.push_back(slots[s]);
    } else {
        for (int s = 0; s <= kLastGlSlot; s++)
            if (slots[s].offset != -1)
                block.push_back(slots[s]);
    }
    return block;
}

// Keeps only the entries of levels; the current level's place follows it.
void KeepLevelsOnly()
{
    std::vector<WadDiskEntry> kept;
    int32_t newMarker = -1;
    int32_t count = int32_t(gInput.dir.size());
    for (int32_t i = 0; i < count;) {
        int32_t n = 0;
        // A count of zero means no level starts here, so only this one entry is skipped. Otherwise
        // the whole block is copied and stepped over, so its lumps are not tested as markers
        // themselves.
        if (LevelLumpCount(gInput.dir.data(), i, count, &n) == 0) {
            i++;
            continue;
        }
        if (i == gInput.levelIndex)
            newMarker = int32_t(kept.size());
        kept.insert(kept.end(), gInput.dir.begin() + i, gInput.dir.begin() + i + n);
        i += n;
    }
    // The length must be taken before levelIndex is overwritten, because both old indices refer to
    // the directory being replaced.
    int32_t blockLength = gInput.afterIndex - gInput.levelIndex;
    gInput.dir.swap(kept);
    gInput.levelIndex = newMarker;
    gInput.afterIndex = newMarker < 0 ? -1 : newMarker + blockLength;
}

// Reads a lump of the rebuilt directory whole; an absent one reads as empty.
std::vector<uint8_t> ReadLump(int32_t index)
{
    std::vector<uint8_t> bytes;
    // FindLevelLump returns 0 for a missing optional lump, and a level lump can never be at 0
    // because its marker comes before it.
    if (index <= 0)
        return bytes;
    const WadDiskEntry& e = gInput.dir[index];
    if (e.size <= 0 || e.offset == -1)
        return bytes;
    char name[9];
    EntryName(e.name, name);
    if (e.offset <= 0)
        BspFatal("Lump %s of %s has no valid offset (%d)", name, gInput.path, e.offset);
    bytes.resize(size_t(e.size));
    ReadExactly(bytes.data(), e.offset, e.size, name);
    return bytes;
}

// Gives the size without reading the lump, and 0 for a missing or absent one, matching what
// ReadLump would return for it.
int32_t LumpSize(int32_t index) { return index > 0 && gInput.dir[index].offset != -1 ? gInput.dir[index].size : 0; }

// Assembles the value byte by byte, low byte first, so it depends on neither the host's byte order
// nor the record's alignment. Bytes 0x34 0x12 give 0x1234.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// Keeps only the low 16 bits, so the caller must make sure the number fits.
void Put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(v >> (8 * i));
}

// In 16-bit records 65535 means no sidedef; it is widened to kNoSide so later code has one value
// to test. 65534 is still an ordinary number.
uint32_t SideFrom16(uint16_t value) { return value > 65534 ? kNoSide : value; }

// The record size alone selects the layout: 14 and 16 are the plain and Hexen forms, 22 and 24
// their expanded forms with 32-bit vertex and sidedef numbers. Sidedefs in the expanded forms are
// taken as they stand, without the 65535 conversion.
BspLineDef DecodeLine(const uint8_t* r, int recordSize)
{
    BspLineDef line{};
    switch (recordSize) {
    case 14:
        line = {Get16(r),
                Get16(r + 2),
                Get16(r + 4),
                Get16(r + 6),
                Get16(r + 8),
                SideFrom16(Get16(r + 10)),
                SideFrom16(Get16(r + 12))};
        break;
    case 16:
        // In Hexen records the special and the arguments are single bytes. Bytes 8 to 11 are not
        // decoded and survive only in lineBytes, which is one reason the raw records are kept.
        line = {Get16(r), Get16(r + 2), Get16(r + 4), r[6], r[7], SideFrom16(Get16(r + 12)), SideFrom16(Get16(r + 14))};
        break;
    case 22:
        line = {Get32(r), Get32(r + 4), Get16(r + 8), Get16(r + 10), Get16(r + 12), Get32(r + 14), Get32(r + 18)};
        break;
    default:  // 24
        line = {Get32(r), Get32(r + 4), Get16(r + 8), r[10], r[11], Get32(r + 16), Get32(r + 20)};
        break;
    }
    return line;
}

// Writes the vertex numbers of line i into its output record.
void StoreLineVertices(BspLevel& level, size_t i)
{
    // Only the vertex fields are overwritten, so the rest of the raw record stays as it was read.
    // The field width must follow the record form, or the neighbouring fields would be damaged.
    uint8_t* r = level.lineBytes.data() + i * size_t(level.lineRecordSize);
    if (IsExpandedLineForm(level)) {
        Put32(r, level.lines[i].start);
        Put32(r + 4, level.lines[i].end);
    } else {
        Put16(r, level.lines[i].start);
        Put16(r + 2, level.lines[i].end);
    }
}

}  // namespace

// Works in three stages: check the header and every directory entry, find the marker in the kept
// entries, then splice the rebuilt block in place of the original one. When it returns -1 the
// directory is empty but the file is still open until CloseInput or the next call.
int32_t ReadWadDirectory(const char* path, const char* levelWord, const BspSettings& settings)
{
    CloseInput();
    snprintf(gInput.path, sizeof gInput.path, "%s", path);
    gInput.file = fopen(path, "rb");
    if (!gInput.file)
        BspFatal("WAD file %s not found", path);
    gInput.fileSize = FileSizeOf(gInput.file);
    if (fread(&gInput.header, 1, sizeof gInput.header, gInput.file) != sizeof gInput.header ||
        memcmp(gInput.header.type, "PWAD", 4) != 0)
        BspFatal("File %s is not a PWAD", path);
    if (gInput.header.entryCount < 0)
        BspFatal("File %s has no entries?", path);
    // Each entry takes 16 bytes, and the product is formed in 64 bits: 200,000,000 entries would
    // need 3,200,000,000 bytes, more than a signed 32-bit value holds.
    int64_t dirEnd = int64_t(gInput.header.dirOffset) + int64_t(gInput.header.entryCount) * 16;
    if (gInput.header.dirOffset < 0 || dirEnd > gInput.fileSize)
        BspFatal("Directory of %s lies beyond the end of the file", path);

    std::vector<WadDiskEntry> kept;
    kept.reserve(size_t(gInput.header.entryCount) + 11);
    std::vector<WadDiskEntry> all(size_t(gInput.header.entryCount));
    ReadExactly(all.data(), gInput.header.dirOffset, int64_t(all.size()) * 16, "the directory");
    for (size_t i = 0; i < all.size(); i++) {
        // The check comes before the GL filter, so a damaged GL entry is fatal even in a run that
        // drops it.
        CheckEntryExtent(all[i], int32_t(i));
        // Without a GL build, old GL data is left out before the level is searched for, so it
        // reaches neither the level's block nor the rest of the directory.
        if (settings.glVersion == 0 && IsGlName(all[i].name))
            continue;
        kept.push_back(all[i]);
    }

    int32_t marker = FindMarker(kept, levelWord ? levelWord : "");
    gInput.dir.clear();
    gInput.levelIndex = gInput.afterIndex = -1;
    if (marker < 0)
        return -1;
    int32_t n = 0;
    int format = LevelLumpCount(kept.data(), marker, int32_t(kept.size()), &n);
    if (format == 0)
        return -1;
    if (!settings.quiet)
        BspMessage(3, "LevelCount  ... %5ld\n", long(n));
    gInput.format = format;
    gInput.blockCount = n;

    std::vector<WadDiskEntry> block = RebuildBlock(kept, marker, n, format, settings.glVersion != 0);
    gInput.dir.assign(kept.begin(), kept.begin() + marker);
    gInput.dir.insert(gInput.dir.end(), block.begin(), block.end());
    gInput.dir.insert(gInput.dir.end(), kept.begin() + marker + n, kept.end());
    gInput.levelIndex = marker;
    // Uses the rebuilt length, not n, because absent slots may have been added and surplus entries
    // dropped.
    gInput.afterIndex = marker + int32_t(block.size());
    if (settings.levelsOnly)
        KeepLevelsOnly();
    return gInput.levelIndex;
}

// Assigning a fresh BspInput also clears the directory and indices, so nothing from the previous
// input carries over. It can be called with no file open.
void CloseInput()
{
    if (gInput.file)
        fclose(gInput.file);
    gInput = BspInput{};
}

int32_t FindLevelLump(const char* name, bool required)
{
    // The range covers the marker and the 11 slots after it, THINGS to BEHAVIOR, cut off at the
    // end of the directory. Placeholders of absent slots are found by name too, and then read as
    // empty.
    int32_t end = std::min<int32_t>(gInput.levelIndex + 12, int32_t(gInput.dir.size()));
    for (int32_t i = gInput.levelIndex + 1; gInput.levelIndex >= 0 && i < end; i++)
        if (EntryNameIs(gInput.dir[i].name, name, true))
            return i;
    if (required)
        BspFatal("Cannot find %s", name);
    return 0;
}

void LoadThings(BspLevel& level)
{
    int32_t index = FindLevelLump("THINGS", true);
    if (LumpSize(index) < 1)
        BspFatal("THINGS size is 0?");
    level.format = gInput.format;
    // The index is valid here because the required search above is fatal when no level has been
    // found.
    EntryName(gInput.dir[gInput.levelIndex].name, level.name);
    level.things = ReadLump(index);
    // A trailing part of a record is not counted: 25 bytes in the 10-byte form give 2 things.
    level.thingCount = int32_t(level.things.size() / (level.format == kFormatHexen ? 20 : 10));
    BspMessage(3, "THINGS      ... %5ld\n", long(level.thingCount));
}

void LoadLineDefs(BspLevel& level)
{
    int32_t sideIndex = FindLevelLump("SIDEDEFS", true);
    int32_t lineIndex = FindLevelLump("LINEDEFS", true);
    int64_t sideCount = LumpSize(sideIndex) / 30;
    bool hexen = level.format == kFormatHexen;
    level.lineRecordSize = hexen ? 16 : 14;
    int64_t lineCount = LumpSize(lineIndex) / level.lineRecordSize;
    // The form is not stored in the file but inferred from the counts. For example, 70000 expanded
    // lines take 1,540,000 bytes, which at 14 bytes each would look like 110000 lines, over the
    // limit, so the count is taken again at 22 bytes.
    if (lineCount > 65534 || sideCount > 65534) {
        level.lineRecordSize = hexen ? 24 : 22;
        lineCount = LumpSize(lineIndex) / level.lineRecordSize;
    }
    level.lineBytes = ReadLump(lineIndex);
    // Drops a trailing partial record, so that lineBytes holds exactly one whole record for each
    // entry of lines.
    level.lineBytes.resize(size_t(lineCount) * size_t(level.lineRecordSize));
    level.lines.resize(size_t(lineCount));
    for (size_t i = 0; i < level.lines.size(); i++)
        level.lines[i] = DecodeLine(level.lineBytes.data() + i * level.lineRecordSize, level.lineRecordSize);
    BspMessage(3, "LINEDEFS    ... %5ld\n", long(lineCount));
}

void LoadSideDefs(BspLevel& level)
{
    std::vector<uint8_t> bytes = ReadLump(FindLevelLump("SIDEDEFS", true));
    level.sides.resize(bytes.size() / 30);
    // The bytes are copied straight over the structs, so BspSideDef must stay exactly 30 bytes
    // with no padding.
    if (!level.sides.empty())
        memcpy(level.sides.data(), bytes.data(), level.sides.size() * 30);
    BspMessage(3, "SIDEDEFS    ... %5d\n", int(level.sides.size()));
}

// Drops the vertices that no line uses and renumbers the lines to match. The lines must already be
// loaded, since with none every vertex would count as unused.
void LoadVertexes(BspLevel& level, const BspSettings& settings)
{
    std::vector<uint8_t> bytes = ReadLump(FindLevelLump("VERTEXES", true));
    int64_t count = int64_t(bytes.size() / 4);
    if (count < 1)
        BspFatal("No Vertexes found");
    BspMessage(3, "VERTEXES    ... %5d\n", int(count));
    std::vector<BspVertex> read(static_cast<size_t>(count));
    memcpy(read.data(), bytes.data(), size_t(count) * 4);

    for (size_t i = 0; i < level.lines.size(); i++) {
        const BspLineDef& line = level.lines[i];
        // Must come before the marking below, which uses these numbers as indices without a check.
        if (line.start >= uint64_t(count) || line.end >= uint64_t(count))
            BspFatal("vertex in linedef %d not valid %d,%d ? max=%d", int(i), int(line.start), int(line.end),
                     int(count));
    }
    std::vector<char> used(size_t(count), 0);
    for (const BspLineDef& line : level.lines)
        used[line.start] = used[line.end] = 1;
    std::vector<uint32_t> newNumber(size_t(count), 0);
    level.vertices.clear();
    level.vertices.reserve(size_t(count + count / 3 + 1));
    for (int64_t v = 0; v < count; v++) {
        if (!used[size_t(v)]) {
            BspTrace(3, "v=%d not used\n", int(v));
            continue;
        }
        // The new number is the count of used vertices before this one. With 4 vertices of which
        // number 1 is unused, 0, 2 and 3 become 0, 1 and 2.
        newNumber[size_t(v)] = uint32_t(level.vertices.size());
        level.vertices.push_back(read[size_t(v)]);
    }
    for (size_t i = 0; i < level.lines.size(); i++) {
        BspLineDef& line = level.lines[i];
        uint32_t* ends[2] = {&line.start, &line.end};
        for (uint32_t* end : ends) {
            if (newNumber[*end] == *end)
                continue;
            BspTrace(3, "ld=%d Vert %d changed to %d\n", int(i), int(*end), int(newNumber[*end]));
            *end = newNumber[*end];
        }
        StoreLineVertices(level, i);
    }
    // Counted before merging, which redirects lines but removes no vertices, so the count stays
    // equal to the size of the list.
    level.usedVertexCount = int32_t(level.vertices.size());
    if (settings.mergeVertices)
        MergeDuplicateVertices(level);
}

// Sorting by x and then y puts vertices at the same place next to each other. The stable sort
// keeps equal ones in number order, so lines move to the lowest number.
void MergeDuplicateVertices(BspLevel& level)
{
    std::vector<uint32_t> order(level.vertices.size());
    std::iota(order.begin(), order.end(), 0u);
    const std::vector<BspVertex>& v = level.vertices;
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return v[a].x != v[b].x ? v[a].x < v[b].x : v[a].y < v[b].y; });
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (size_t k = 1; k < order.size(); k++) {
        uint32_t a = order[k - 1], b = order[k];
        if (v[a].x == v[b].x && v[a].y == v[b].y)
            pairs.push_back({a, b});
    }
    if (pairs.empty())
        return;
    BspMessage(3, "%d vertex duplicates\n", int(pairs.size()));
    // Going backwards lets a run of duplicates collapse fully. If 2, 5 and 9 coincide, the pairs
    // are (2,5) and (5,9): 9 becomes 5 first, and then 5 becomes 2. Forwards, lines at 9 would
    // stop at 5.
    for (size_t p = pairs.size(); p-- > 0;) {
        uint32_t first = pairs[p].first, second = pairs[p].second;
        for (size_t i = 0; i < level.lines.size(); i++) {
            BspLineDef& line = level.lines[i];
            // A line already joining the two duplicates is left alone, since moving its end would
            // make it start and end at the same vertex number.
            if (line.start == second && line.end != first) {
                line.start = first;
                BspTrace(3, "1. line %d v1=%hd (%hd)\n", int(i), short(first), short(second));
            } else if (line.end == second && line.start != first) {
                line.end = first;
                BspTrace(3, "2. line %d v1=%hd (%hd)\n", int(i), short(first), short(second));
            }
        }
    }
}

namespace {

// Both lists are indexed by vertex number. The first counts only lines with a front and no back
// side, the second every line.
struct VertexLineCounts {
    std::vector<int32_t> oneSided;
    std::vector<int32_t> all;
};

VertexLineCounts CountLinesAtVertices(const BspLevel& level)
{
    VertexLineCounts c;
    c.oneSided.assign(level.vertices.size(), 0);
    c.all.assign(level.vertices.size(), 0);
    for (const BspLineDef& line : level.lines) {
        bool oneSided = line.front != kNoSide && line.back == kNoSide;
        for (uint32_t v : {line.start, line.end}) {
            c.all[v]++;
            if (oneSided)
                c.oneSided[v]++;
        }
    }
    return c;
}

bool HasLength(const BspLevel& level, const BspLineDef& line)
{
    const BspVertex& a = level.vertices[line.start];
    const BspVertex& b = level.vertices[line.end];
    return a.x != b.x || a.y != b.y;
}

// Passes unless the first other line of some length at `v` has two ends
// where exactly two one-sided lines meet.
bool NeighbourTestPasses(const BspLevel& level, const VertexLineCounts& c, uint32_t v, size_t self)
{
    for (size_t i = 0; i < level.lines.size(); i++) {
        const BspLineDef& other = level.lines[i];
        if (i == self || (other.start != v && other.end != v) || !HasLength(level, other))
            continue;
        // Only the first match in line order decides; later lines at the vertex are not looked at.
        return !(c.oneSided[other.start] == 2 && c.oneSided[other.end] == 2);
    }
    return true;
}

// A closed sector outline passes a vertex an even number of times, and a two-sided line belongs to
// two outlines, so an odd number of one-sided lines suggests a missing side. Either both ends have
// the same odd count of 3 or more, or one end has 3 and the other is a plain joint of two
// one-sided lines whose neighbour passes the test.
bool IsRepairCandidate(const BspLevel& level, const VertexLineCounts& c, size_t i)
{
    const BspLineDef& line = level.lines[i];
    int32_t oneA = c.oneSided[line.start], oneB = c.oneSided[line.end];
    if (oneA > 2 && oneA % 2 == 1 && oneB == oneA)
        return true;
    if (oneA == 3 && oneB == 2 && c.all[line.end] == 2 && NeighbourTestPasses(level, c, line.end, i))
        return true;
    return oneA == 2 && oneB == 3 && c.all[line.start] == 2 && NeighbourTestPasses(level, c, line.start, i);
}

// Sets the side and the two-sided flag, value 4, in both the decoded line and the raw record. The
// flag and side offsets depend on the record form and must agree with DecodeLine.
void SetBackSide(BspLevel& level, size_t i, uint32_t side)
{
    BspLineDef& line = level.lines[i];
    line.back = side;
    line.flags |= 4;
    uint8_t* r = level.lineBytes.data() + i * size_t(level.lineRecordSize);
    int flagsAt = IsExpandedLineForm(level) ? 8 : 4;
    uint16_t flags = Get16(r + flagsAt) | 4;
    Put16(r + flagsAt, flags);
    switch (level.lineRecordSize) {
    case 14: Put16(r + 12, side); break;
    case 16: Put16(r + 14, side); break;
    case 22: Put32(r + 18, side); break;
    default: Put32(r + 20, side); break;
    }
}

}  // namespace

int32_t ProbeSectorBeside(const BspLevel& level, uint32_t lineNumber, int side)
{
    const BspLineDef& line = level.lines[lineNumber];
    const BspVertex& a = level.vertices[line.start];
    const BspVertex& b = level.vertices[line.end];
    double mx = (a.x + b.x) / 2.0, my = (a.y + b.y) / 2.0;
    double dx = b.x - a.x, dy = b.y - a.y;
    // The ray runs along the axis the line is steeper against, so it leaves the line at a wide
    // angle. A line from (0,0) to (0,64) is probed along x: towards positive x for side 1, its
    // right, and towards negative x for side 2.
    bool alongX = std::abs(dx) <= std::abs(dy);
    // The right-hand normal of (dx, dy) is (dy, -dx).
    double direction = alongX ? (dy > 0 ? 1 : -1) : (dx > 0 ? -1 : 1);
    if (side != 1)
        direction = -direction;
    double bestDistance = 0, bestMiddle = 0;
    int32_t best = -1;
    for (size_t i = 0; i < level.lines.size(); i++) {
        if (i == lineNumber)
            continue;
        const BspLineDef& other = level.lines[i];
        const BspVertex& p = level.vertices[other.start];
        const BspVertex& q = level.vertices[other.end];
        // Cross coordinate (c) and ray coordinate (r) of both ends.
        double pc = alongX ? p.y : p.x, qc = alongX ? q.y : q.x;
        double pr = alongX ? p.x : p.y, qr = alongX ? q.x : q.y;
        double mc = alongX ? my : mx, mr = alongX ? mx : my;
        // An end exactly on the ray counts as not above it, so two lines passing through a shared
        // vertex there give one hit, not two. Lines parallel to the ray also drop out here, which
        // keeps the division below from dividing by zero.
        if ((pc > mc) == (qc > mc))
            continue;
        // Interpolates where the line crosses the ray. For ends (100,0) and (140,64) and a ray at
        // y 32, the hit is at x = 100 + 32 * 40 / 64 = 120.
        double hit = pr + (mc - pc) * (qr - pr) / (qc - pc);
        double distance = (hit - mr) * direction;
        if (distance <= 0 || std::abs(hit) > 32767)
            continue;
        double middle = std::hypot((p.x + q.x) / 2.0 - mx, (p.y + q.y) / 2.0 - my);
        // The nearest hit wins. At equal distance, as where two lines meet on the ray, the one
        // whose middle is closer to the probed line is taken, and after that the earlier one.
        if (best >= 0 && (distance > bestDistance || (distance == bestDistance && middle >= bestMiddle)))
            continue;
        best = int32_t(i);
        bestDistance = distance;
        bestMiddle = middle;
    }
    if (best < 0)
        return -1;
    const BspLineDef& hit = level.lines[size_t(best)];
    const BspVertex& p = level.vertices[hit.start];
    const BspVertex& q = level.vertices[hit.end];
    // M on the hit line's right-hand side faces its front sidedef.
    double cross = (q.x - p.x) * (my - p.y) - (q.y - p.y) * (mx - p.x);
    uint32_t sidedef = cross < 0 ? hit.front : hit.back;
    // The sidedef number is checked here because the loaders do not check it; CheckLevelReferences
    // does that as a separate step.
    if (sidedef == kNoSide || sidedef >= level.sides.size())
        return -1;
    return level.sides[sidedef].sector;
}

int32_t RepairMissingSides(BspLevel& level)
{
    // The counts are taken once and not updated as sides are added, so each line is judged by the
    // level as loaded. The probe does see the sides added to earlier lines.
    VertexLineCounts counts = CountLinesAtVertices(level);
    int32_t added = 0;
    for (size_t i = 0; i < level.lines.size(); i++) {
        const BspLineDef& line = level.lines[i];
        if (line.front == kNoSide || line.back != kNoSide || !IsRepairCandidate(level, counts, i))
            continue;
        int32_t sector = ProbeSectorBeside(level, uint32_t(i), 2);
        if (sector < 0)
            continue;
        uint32_t side = uint32_t(level.sides.size());
        BspMessage(3, "LINE %i Side2 missing - sector %hd added sd=%d set to 2-sided\n", int(i), short(sector),
                   int(side));
        BspSideDef added_side{};
        SetEntryName(added_side.upper, "-");
        SetEntryName(added_side.lower, "-");
        SetEntryName(added_side.middle, "-");
        added_side.sector = uint16_t(sector);
        level.sides.push_back(added_side);
        // The new number is one less than the size, so in the 16-bit forms it stays below 65535,
        // which would read back as no sidedef.
        if (level.sides.size() > 65534 && !IsExpandedLineForm(level))
            BspFatal("Maximum Sidedef count of 65534 exceeded. You have to fix this yourself\n");
        SetBackSide(level, i, side);
        added++;
    }
    return added;
}

// Estimates room for the build from the old node data plus a third, with a default for empty lumps
// and a lower limit. 9000 old segs give 12000, 1500 give the minimum of 4000, and none give 26666.
void PrepareNodeRoom(BspLevel& level)
{
    int64_t segs = LumpSize(FindLevelLump("SEGS", true)) / 12;
    int64_t subsectors = LumpSize(FindLevelLump("SSECTORS", true)) / 4;
    // The index is not needed; the call only makes a missing NODES entry fatal.
    FindLevelLump("NODES", true);
    if (segs == 0)
        segs = 20000;
    if (subsectors == 0)
        subsectors = 10000;
    level.segRoom = std::max<int64_t>(segs + segs / 3, 4000);
    level.subsectorRoom = std::max<int64_t>(subsectors + subsectors / 3, 10000);
}

void LoadSectors(BspLevel& level)
{
    std::vector<uint8_t> bytes = ReadLump(FindLevelLump("SECTORS", true));
    level.sectors.resize(bytes.size() / 26);
    if (!level.sectors.empty())
        memcpy(level.sectors.data(), bytes.data(), level.sectors.size() * 26);
    BspMessage(3, "Sectors     ... %5ld\n", long(level.sectors.size()));
}

void LoadReject(BspLevel& level, const BspSettings& settings)
{
    // Looked up before the setting is tested, so a missing entry is fatal even when an empty table
    // is wanted.
    int32_t index = FindLevelLump("REJECT", true);
    level.reject.clear();
    if (settings.emptyReject)
        return;
    // 64-bit: the square of a large sector count overflows 32 bits.
    uint64_t sectors = level.sectors.size();
    // One bit for each pair of sectors, rounded up to whole bytes: 3 sectors need 9 bits, so 2
    // bytes. A shorter input leaves the remaining bits zero, and a longer one is cut.
    level.reject.assign(size_t((sectors * sectors + 7) / 8), 0);
    std::vector<uint8_t> bytes = ReadLump(index);
    size_t copied = std::min(bytes.size(), level.reject.size());
    if (copied)
        memcpy(level.reject.data(), bytes.data(), copied);
}

// The lump is optional: when it is not found, index 0 makes ReadLump return an empty list.
void LoadBehavior(BspLevel& level) { level.behavior = ReadLump(FindLevelLump("BEHAVIOR", false)); }

// Needs the lines, sides and sectors loaded. It goes through the lines, so a sidedef that no line
// uses is not checked, and each number is tested before it serves as an index.
void CheckLevelReferences(const BspLevel& level)
{
    uint64_t sideCount = level.sides.size();
    for (size_t i = 0; i < level.lines.size(); i++) {
        const BspLineDef& line = level.lines[i];
        bool frontBad = line.front != kNoSide && line.front >= sideCount;
        bool backBad = line.back != kNoSide && line.back >= sideCount;
        if (frontBad || backBad)
            BspFatal("sidedef in linedef %d not valid %d,%d ? max=%d", int(i), int(line.front), int(line.back),
                     int(sideCount));
        for (uint32_t side : {line.front, line.back}) {
            if (side == kNoSide)
                continue;
            int sector = level.sides[side].sector;
            if (size_t(sector) >= level.sectors.size())
                BspFatal("sector in sidedef %d not valid %d ? max=%d", int(side), sector, int(level.sectors.size()));
        }
    }
}
