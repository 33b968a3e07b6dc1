// clipboard.cpp - copy buffer, paste and the objects' clipboard image.
#include "core/clipboard.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/locate.h"
#include "core/objhooks.h"
#include "core/objprim.h"
#include "core/wad.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/dlgutils.h"
#include "common/messages.h"
#include "common/smalldialogs.h"
#include "platform/lebytes.h"
#include "platform/dialog.h"
#include "platform/clipboard.h"

// Copies parts of a level into separate object sets, appends such sets to a level, and carries
// them over the system clipboard as one flat block of bytes. CopySelection fills a set, which
// either stays in memory for PasteObjects or goes through BuildClipboardImage onto the clipboard.
// On the way back ReadClipboardImage checks the bytes and ReadClipboardObjects puts the result in
// the paste buffer. Unless a copy keeps the level's sector numbers, its references count from its
// own arrays, so a paste just adds the level's old counts to them.
static ObjectSet gCopyBufferSet;
static ObjectSet gPasteBufferSet;
ObjectSet* gCopyBuffer = &gCopyBufferSet;
ObjectSet* gPasteBuffer = &gPasteBufferSet;
UINT gClipboardFormat = 0;
int gClipboardHasOurData = 0;

void RegisterObjectClipboardFormat() { gClipboardFormat = RegisterClipboardFormat("VoskmarClipBoard"); }

namespace {

// Registers the format on first use, so callers do not depend on RegisterObjectClipboardFormat
// having run at program start.
UINT ClipboardFormat()
{
    if (!gClipboardFormat)
        RegisterObjectClipboardFormat();
    return gClipboardFormat;
}

// Copies the listed linedefs with their sidedefs, vertexes and (unless
// keepSectors) sectors into target, renumbering the copies' references.
void CopyLineDefs(ObjectSet* target, const ObjectSet* source, const std::vector<uint32_t>& lines, int keepSectors)
{
    std::map<uint32_t, uint32_t> sectorCopy;  // source sector -> copy
    std::vector<uint32_t> vertexOrder;        // source vertexes, first use first
    std::map<uint32_t, uint32_t> vertexCopy;
    int32_t firstSide = target->sideDefCount, firstLine = target->lineDefCount;
    for (uint32_t n : lines) {
        LineDef l = source->lineDefs[n];
        // The pointers lead into the local copy l, so writing the new sidedef numbers through them
        // leaves the source linedef as it was.
        uint32_t* sides[2] = {&l.frontSide, &l.backSide};
        for (uint32_t* side : sides) {
            if (*side == LINE_SIDE_NONE)
                continue;
            SideDef s = source->sideDefs[*side];
            // A sector shared by several sides is appended once, at its first use, and its new
            // index is the count before the append. With two sectors already in target, the next
            // new one becomes number 2.
            if (!keepSectors && !sectorCopy.count(s.sector)) {
                sectorCopy[s.sector] = (uint32_t)target->sectorCount;
                AppendSector(target, &source->sectors[s.sector]);
            }
            // The copied sidedef still holds the source's sector number here; the pass after the
            // loop translates it. A sidedef used by two linedefs is appended twice, so the copies
            // no longer share it.
            AppendSideDef(target, &s);
            *side = (uint32_t)(target->sideDefCount - 1);
        }
        for (uint32_t v : {l.startVertex, l.endVertex}) {
            if (!vertexCopy.count(v)) {
                // The 0 is a placeholder that marks the vertex as seen. Its real index is set when
                // the vertexes are appended below, before the linedefs are renumbered.
                vertexCopy[v] = 0;
                vertexOrder.push_back(v);
            }
        }
        AppendLineDef(target, &l);
    }
    // Starts at firstSide because sidedefs that were in target before this call already have their
    // final sector numbers. With keepSectors the source's numbers stay, and they mean something
    // only against a level that has those sectors.
    if (!keepSectors)
        for (int32_t i = firstSide; i < target->sideDefCount; i++)
            target->sideDefs[i].sector = sectorCopy[target->sideDefs[i].sector];
    // Vertexes are appended in order of first use. If the lines use 9-4 and 4-7, then in an empty
    // target 9, 4 and 7 become 0, 1 and 2, and the lines become 0-1 and 1-2.
    for (uint32_t v : vertexOrder) {
        vertexCopy[v] = (uint32_t)target->vertexCount;
        AppendVertex(target, &source->vertexes[v]);
    }
    for (int32_t i = firstLine; i < target->lineDefCount; i++) {
        target->lineDefs[i].startVertex = vertexCopy[target->lineDefs[i].startVertex];
        target->lineDefs[i].endVertex = vertexCopy[target->lineDefs[i].endVertex];
    }
}

// Flattens the linked list into a vector in list order; a null list gives an empty one.
std::vector<uint32_t> Values(const IndexNode* list)
{
    std::vector<uint32_t> v;
    for (; list; list = list->next)
        v.push_back(list->value);
    return v;
}

// Takes the linedefs with a listed sector on either side, then the things that go with those
// sectors. CopyLineDefs copies both sides of a line, so a line between listed sector 3 and
// unlisted sector 7 brings sector 7 along too.
void CopySectors(ObjectSet* target, ObjectSet* source, const IndexNode* list, int cut)
{
    std::vector<char> isListed((size_t)std::max(source->sectorCount, 0), 0);
    for (uint32_t s : Values(list))
        if (s < isListed.size())
            isListed[s] = 1;
    // Takes negative and out-of-range numbers as not listed, so the lookup results below can be
    // passed in without a test of their own.
    auto listed = [&](int32_t s) { return s >= 0 && (size_t)s < isListed.size() && isListed[(size_t)s]; };
    std::vector<uint32_t> lines;
    // Runs from the last linedef to the first, so the copy holds them in descending order of their
    // source index. A line with both sides listed is still added once.
    for (int32_t i = source->lineDefCount - 1; i >= 0; i--) {
        const LineDef& l = source->lineDefs[i];
        if (listed(SideSector(*source, l.frontSide)) || listed(SideSector(*source, l.backSide)))
            lines.push_back((uint32_t)i);
    }
    InitObjectSet(target);
    target->mapFormat = source->mapFormat;
    // Replaces the originTag that CopySelection stored, so a sector copy carries
    // ORIGIN_SECTOR_LINES whatever the caller passed.
    target->originTag = ORIGIN_SECTOR_LINES;
    CopyLineDefs(target, source, lines, 0);

    std::vector<int32_t> taken;
    // The setting that counts depends on the operation: moveSectorThings for a plain copy,
    // deleteSectorThings for a cut. With any other value of cut, everyThing is 0.
    int everyThing = (gEditorSettings.moveSectorThings && cut == 0) || (cut == 1 && gEditorSettings.deleteSectorThings);
    if (everyThing && gObjectHooks.showStatusToolText)
        gObjectHooks.showStatusToolText("Now Copying Things ");
    for (int32_t i = 0; i < source->thingCount; i++) {
        const Thing& t = source->things[i];
        // Without everyThing, just teleport things, and in Hexen format map spots as well, go
        // along when they stand in a listed sector.
        int take;
        if (everyThing)
            take = listed(GetObjectInMapBox(OBJ_SECTORS, t.x, t.y, t.x, t.y, 0));
        else
            take =
                (IsTeleportThing(&t) || (gMapFormat == GAME_HEXEN && IsMapSpotThing(&t))) && listed(GetThingSector(i));
        if (take) {
            AppendThing(target, &t);
            taken.push_back(i);
        }
    }
    // Deletes from the highest index down, so a removal does not shift the indexes still waiting.
    // With 2 and 5 taken, deleting 5 first leaves 2 valid. This covers whatever was taken, also
    // when deleteSectorThings is off.
    if (cut == 1)
        for (auto it = taken.rbegin(); it != taken.rend(); ++it)
            DeleteObject(source, OBJ_THINGS, *it);
}

// Whether a linedef's special acts on a sector tag.
int UsesSectorTag(const LineDef& l)
{
    // Outside Hexen format each linedef's tag is treated as a sector tag. In Hexen format the line
    // type decides, and a type that is not known counts as using one, so its tag takes part in the
    // renumbering.
    if (gMapFormat != GAME_HEXEN)
        return 1;
    LineDefType* type = GetLineDefType(l.special, l.args[2]);
    if (type == &gUnknownLineDefType)
        return 1;
    return (type->tagKind & (TAG_SECTOR | TAG_OPTION)) != 0;
}

// Grows an array to hold `extra` more records (exactly the new count); the
// capacity follows the block, so a growth refused for want of memory
// leaves it true.
template <typename T> void MakeRoom(T** array, int32_t* capacity, int32_t count, int32_t extra)
{
    if (count + extra > *capacity) {
        *array = (T*)MemRealloc(*array, (uint32_t)((count + extra) * (int32_t)sizeof(T)));
        *capacity = count + extra;
    }
}

int KeptSpecialTag(int16_t tag) { return tag == 666 || tag == 667 || tag == 999; }

}  // namespace

// Starts from a freshly initialised set, so target's earlier contents are not added to;
// InitObjectSet is not asked to free them here. keepSectors matters for linedefs only and cut for
// sectors only.
void CopySelection(ObjectSet* target, ObjectSet* source, uint16_t mode, const IndexNode* list, int cut, int keepSectors,
                   uint32_t originTag)
{
    InitObjectSet(target);
    target->mapFormat = source->mapFormat;
    target->originTag = originTag;
    if (mode == OBJ_THINGS) {
        for (uint32_t n : Values(list))
            AppendThing(target, &source->things[n]);
    } else if (mode == OBJ_LINEDEFS) {
        CopyLineDefs(target, source, Values(list), keepSectors);
    } else if (mode == OBJ_SECTORS) {
        CopySectors(target, source, list, cut);
    }
}

void PasteObjects(ObjectSet* target, const ObjectSet* source, int16_t heightDelta, uint16_t sectorMode,
                  uint16_t tagMode)
{
    // The earlier value is put back at the end instead of 0, so a paste made while the level was
    // already busy does not clear the caller's mark.
    int wasBusy = gLevelBusy;
    gLevelBusy = 1;
    // A save runs on this thread from its start to its end, so none can be
    // half done while the level changes here.
    if (sectorMode == SECTORS_KEEP_LEVELS && source->sideDefCount > 0) {
        int beyond = 0;
        // Keeping the level's sectors works only if each pasted sidedef names a sector the level
        // has. In a level with 10 sectors, a sidedef naming sector 10 is already beyond, since the
        // last one is 9.
        for (int32_t i = 0; i < source->sideDefCount; i++)
            if (source->sideDefs[i].sector >= (uint32_t)target->sectorCount)
                beyond = 1;
        if (beyond) {
            InfoBox(gMainWindow, "Sector values in Pasted object exceed current level sector values\n\n"
                                 "Reset to New Sectors");
            sectorMode = 0;
        } else {
            // No sectors are added in this mode, so the pasted lines keep their tags and go on
            // meeting the level's own sectors.
            tagMode = TAGS_KEEP;
        }
    }
    // Finds the highest tag in use, on sectors and on linedefs whose special acts on a sector tag.
    // Tags are compared as signed 16-bit values, so one above 32767 counts as negative and does
    // not raise maxTag.
    int16_t maxTag = 0;
    for (int32_t i = 0; i < target->sectorCount; i++)
        maxTag = std::max(maxTag, (int16_t)target->sectors[i].tag);
    for (int32_t i = 0; i < target->lineDefCount; i++) {
        const LineDef& l = target->lineDefs[i];
        if (l.special != 0 && UsesSectorTag(l))
            maxTag = std::max(maxTag, (int16_t)l.tag);
    }
    // These counts are the offsets for the pasted references, so they must be read before any
    // array grows. With 100 vertexes in the level, pasted vertex 2 becomes 102.
    int32_t oldVertexes = target->vertexCount, oldSides = target->sideDefCount, oldSectors = target->sectorCount;
    // From the first growth on, a refused block leaves the level half pasted.
    LevelRecordsChange change(target);

    MakeRoom(&target->things, &target->thingCapacity, target->thingCount, source->thingCount);
    for (int32_t i = 0; i < source->thingCount; i++)
        target->things[target->thingCount++] = source->things[i];

    MakeRoom(&target->lineDefs, &target->lineDefCapacity, target->lineDefCount, source->lineDefCount);
    for (int32_t i = 0; i < source->lineDefCount; i++) {
        LineDef l = source->lineDefs[i];
        l.startVertex += (uint32_t)oldVertexes;
        l.endVertex += (uint32_t)oldVertexes;
        // LINE_SIDE_NONE marks a missing side and must stay as it is; adding the offset would turn
        // it into an ordinary sidedef number.
        if (l.frontSide != LINE_SIDE_NONE)
            l.frontSide += (uint32_t)oldSides;
        if (l.backSide != LINE_SIDE_NONE)
            l.backSide += (uint32_t)oldSides;
        // Tags below 1, read as signed, are left alone. When renumbering, lines and ordinary
        // sectors shift by the same maxTag and so still match: with maxTag 12, tag 3 becomes 15 on
        // both.
        if (l.special != 0 && UsesSectorTag(l) && (int16_t)l.tag >= 1) {
            if (tagMode == TAGS_RENUMBER)
                l.tag = (uint16_t)(l.tag + maxTag);
            else if (tagMode == TAGS_RESET)
                l.tag = 0;
        }
        target->lineDefs[target->lineDefCount++] = l;
    }

    MakeRoom(&target->sideDefs, &target->sideDefCapacity, target->sideDefCount, source->sideDefCount);
    for (int32_t i = 0; i < source->sideDefCount; i++) {
        SideDef s = source->sideDefs[i];
        // New sectors go behind the level's own, so the numbers shift by the old sector count.
        // When the level's sectors are kept, the numbers already refer to them.
        if (sectorMode != SECTORS_KEEP_LEVELS)
            s.sector += (uint32_t)oldSectors;
        target->sideDefs[target->sideDefCount++] = s;
    }

    if (sectorMode != SECTORS_KEEP_LEVELS) {
        MakeRoom(&target->sectors, &target->sectorCapacity, target->sectorCount, source->sectorCount);
        for (int32_t i = 0; i < source->sectorCount; i++) {
            Sector s = source->sectors[i];
            // heightDelta moves floor and ceiling together, so the room's height stays the same.
            s.floorHeight = (int16_t)(s.floorHeight + heightDelta);
            s.ceilingHeight = (int16_t)(s.ceilingHeight + heightDelta);
            int16_t tag = (int16_t)s.tag;
            // Renumbered sectors keep meeting the lines pasted with them;
            // the tags with a meaning of their own stay.
            if (tag >= 1 && !KeptSpecialTag(tag)) {
                if (tagMode == TAGS_RENUMBER)
                    s.tag = (uint16_t)(s.tag + maxTag);
                else if (tagMode == TAGS_RESET)
                    s.tag = 0;
            }
            target->sectors[target->sectorCount++] = s;
        }
    }

    MakeRoom(&target->vertexes, &target->vertexCapacity, target->vertexCount, source->vertexCount);
    for (int32_t i = 0; i < source->vertexCount; i++)
        target->vertexes[target->vertexCount++] = source->vertexes[i];
    // The geometry counter moves only when vertexes were added; a paste of things alone leaves it,
    // though the level is still marked as changed.
    if (source->vertexCount > 0)
        BumpChangeCounter(&target->geometryChanges);
    target->changes = 1;
    gLevelBusy = wasBusy;
}

// ---- the clipboard image --------------------------------------------------------------

namespace {

// Ties an array to its place in the header and its record size in the image. Records are copied as
// raw memory, so recordSize has to equal the size of the matching struct, or writing and reading
// would disagree.
struct ImageArray {
    int headerAt;  // offset of its four header words
    int recordSize;
};
// Header order: things, linedefs, sidedefs, vertexes, sectors.
constexpr ImageArray kThingsAt{0, 28}, kLinesAt{16, 32}, kSidesAt{32, 32}, kVertexesAt{48, 4}, kSectorsAt{64, 26};

// Writes one array's header words and records; returns the next offset.
size_t PutArray(std::vector<uint8_t>& image, ImageArray a, const void* records, int32_t count, size_t at)
{
    uint32_t bytes = (uint32_t)count * (uint32_t)a.recordSize;
    PutLe32(&image[a.headerAt], bytes);
    // Capacity and count are both written as count, since the image has no spare room between
    // arrays.
    PutLe32(&image[a.headerAt + 4], (uint32_t)count);
    PutLe32(&image[a.headerAt + 8], (uint32_t)count);
    PutLe32(&image[a.headerAt + 12], (uint32_t)at);
    // An empty array is skipped because its records may be null and at may already be the end of
    // the image, where there is no element to address.
    if (bytes)
        memcpy(&image[at], records, bytes);
    return at + bytes;
}

// The count of one array of an image, checked against its byte size and
// the room left in the block; -1 when they disagree.
int64_t CheckedCount(const uint8_t* bytes, ImageArray a, size_t* at, size_t size)
{
    uint32_t byteSize = LeU32(bytes + a.headerAt);
    uint32_t count = LeU32(bytes + a.headerAt + 8);
    // The first test caps the count so that its byte size fits a signed 32-bit number, which
    // TakeRecords relies on for its allocation. The last cannot wrap, because at starts at the
    // header size and moves on only by sizes that fitted.
    if (count > 0x7FFFFFFFu / (uint32_t)a.recordSize || (uint64_t)count * a.recordSize != byteSize ||
        byteSize > size - *at)
        return -1;
    *at += byteSize;
    return count;
}

// Gives the caller a fresh block it must free, or null for no records, which matches a capacity of
// 0.
template <typename T> T* TakeRecords(const uint8_t* from, int64_t count)
{
    if (count == 0)
        return nullptr;
    T* records = (T*)MemAlloc((int32_t)(count * (int64_t)sizeof(T)));
    memcpy(records, from, (size_t)count * sizeof(T));
    return records;
}

// Checks that linedefs name existing vertexes and sidedefs, and sidedefs existing sectors, so
// later code can index with them. A missing side passes; a sidedef in an image without sectors
// does not.
int ReferencesInRange(const ObjectSet& s)
{
    for (int32_t i = 0; i < s.lineDefCount; i++) {
        const LineDef& l = s.lineDefs[i];
        if (l.startVertex >= (uint32_t)s.vertexCount || l.endVertex >= (uint32_t)s.vertexCount)
            return 0;
        if ((l.frontSide != LINE_SIDE_NONE && l.frontSide >= (uint32_t)s.sideDefCount) ||
            (l.backSide != LINE_SIDE_NONE && l.backSide >= (uint32_t)s.sideDefCount))
            return 0;
    }
    for (int32_t i = 0; i < s.sideDefCount; i++)
        if (s.sideDefs[i].sector >= (uint32_t)s.sectorCount)
            return 0;
    return 1;
}

}  // namespace

std::vector<uint8_t> BuildClipboardImage(const ObjectSet* set)
{
    // One line with one side, two vertexes and one sector take 132 + 2*4 + 32 + 32 + 26 = 230
    // bytes. The vertexes then start at 132, the line at 140, the side at 172 and the sector at
    // 204.
    size_t total = CLIPBOARD_HEADER_BYTES + (size_t)set->thingCount * 28 + (size_t)set->vertexCount * 4 +
                   (size_t)set->lineDefCount * 32 + (size_t)set->sideDefCount * 32 + (size_t)set->sectorCount * 26;
    std::vector<uint8_t> image(total, 0);
    size_t at = CLIPBOARD_HEADER_BYTES;
    // The calls must follow the record order that ReadClipboardImage walks, which differs from the
    // order of the header entries.
    at = PutArray(image, kThingsAt, set->things, set->thingCount, at);
    at = PutArray(image, kVertexesAt, set->vertexes, set->vertexCount, at);
    at = PutArray(image, kLinesAt, set->lineDefs, set->lineDefCount, at);
    at = PutArray(image, kSidesAt, set->sideDefs, set->sideDefCount, at);
    PutArray(image, kSectorsAt, set->sectors, set->sectorCount, at);
    PutLe16(&image[108], set->mapFormat);
    PutLe32(&image[116], (uint32_t)set->maxX);
    PutLe32(&image[120], (uint32_t)set->minX);
    PutLe32(&image[124], (uint32_t)set->maxY);
    PutLe32(&image[128], (uint32_t)set->minY);
    return image;
}

int ReadClipboardImage(const uint8_t* bytes, size_t size, ObjectSet* out)
{
    if (!bytes || size < CLIPBOARD_HEADER_BYTES)
        return 0;
    // The start of each array is worked out from the sizes before it; the offsets stored in the
    // header are not used. Once a check gives -1, the later ones are skipped and the image is
    // refused.
    size_t at = CLIPBOARD_HEADER_BYTES;
    size_t thingsAt = at;
    int64_t things = CheckedCount(bytes, kThingsAt, &at, size);
    size_t vertexesAt = at;
    int64_t vertexes = things < 0 ? -1 : CheckedCount(bytes, kVertexesAt, &at, size);
    size_t linesAt = at;
    int64_t lines = vertexes < 0 ? -1 : CheckedCount(bytes, kLinesAt, &at, size);
    size_t sidesAt = at;
    int64_t sides = lines < 0 ? -1 : CheckedCount(bytes, kSidesAt, &at, size);
    size_t sectorsAt = at;
    int64_t sectors = sides < 0 ? -1 : CheckedCount(bytes, kSectorsAt, &at, size);
    // Bytes left over after the last array also refuse the image, so the sizes must account for
    // the whole block.
    if (sectors < 0 || at != size)
        return 0;
    ObjectSet s{};
    s.thingCount = s.thingCapacity = (int32_t)things;
    s.vertexCount = s.vertexCapacity = (int32_t)vertexes;
    s.lineDefCount = s.lineDefCapacity = (int32_t)lines;
    s.sideDefCount = s.sideDefCapacity = (int32_t)sides;
    s.sectorCount = s.sectorCapacity = (int32_t)sectors;
    s.things = TakeRecords<Thing>(bytes + thingsAt, things);
    s.vertexes = TakeRecords<Vertex>(bytes + vertexesAt, vertexes);
    s.lineDefs = TakeRecords<LineDef>(bytes + linesAt, lines);
    s.sideDefs = TakeRecords<SideDef>(bytes + sidesAt, sides);
    s.sectors = TakeRecords<Sector>(bytes + sectorsAt, sectors);
    // References can be checked only once the records are in memory, so a refusal here has to free
    // them. out is written after this point, which keeps it untouched on failure.
    if (!ReferencesInRange(s)) {
        FreeObjectSet(&s);
        return 0;
    }
    s.mapFormat = LeU16(bytes + 108);
    s.maxX = (int32_t)LeU32(bytes + 116);
    s.minX = (int32_t)LeU32(bytes + 120);
    s.maxY = (int32_t)LeU32(bytes + 124);
    s.minY = (int32_t)LeU32(bytes + 128);
    *out = s;
    return 1;
}

// ---- the clipboard --------------------------------------------------------------------

int OpenClipboardChecked()
{
    if (OpenClipboard(gMainWindow))
        return 1;
    InfoBox(gMainWindow, "Clipboard BUSY?");
    return 0;
}

void CopyToClipboard(ObjectSet* source, uint16_t mode, const IndexNode* list)
{
    UINT format = ClipboardFormat();
    if (!OpenClipboardChecked())
        return;
    // Our own earlier data is dropped before the new copy is built; data of another program stays
    // until the new image is ready.
    if (ClipboardOwnedByUs())
        EmptyClipboard();
    ObjectSet copy{};
    CopySelection(&copy, source, mode, list, 0, 0, ORIGIN_CLIPBOARD);
    std::vector<uint8_t> image = BuildClipboardImage(&copy);
    FreeObjectSet(&copy);
    // EmptyClipboard must succeed before the data is set. A failure to close also counts as not
    // placed, so the flag below is set only after the whole sequence worked.
    int placed = EmptyClipboard() && SetClipboardData(format, image.data(), image.size());
    if (!CloseClipboard())
        placed = 0;
    if (!placed) {
        ErrorBox(gMainWindow, "Error putting data on windows Clipboard");
        return;
    }
    gClipboardHasOurData = 1;
}

int ReadClipboardObjects(int mode)
{
    UINT format = ClipboardFormat();
    if (!OpenClipboardChecked())
        return 0;
    // The bytes are copied out and the clipboard closed before they are examined, so it is not
    // held open while a message box waits for the user.
    std::vector<uint8_t> image;
    int there = GetClipboardData(format, &image) && image.size() >= CLIPBOARD_HEADER_BYTES;
    CloseClipboard();
    if (!there)
        return 0;
    // Other modes ask only whether a block of at least header size is there; its contents are not
    // checked.
    if (mode != 1)
        return 1;
    ObjectSet read{};
    // A sound image with neither vertexes nor things is refused as well. After a failed read the
    // set is still zeroed, so freeing it is the same step for both cases.
    if (!ReadClipboardImage(image.data(), image.size(), &read) || (read.vertexCount == 0 && read.thingCount == 0)) {
        FreeObjectSet(&read);
        InfoBox(gMainWindow, "can't lock lipboard data");
        return 0;
    }
    // The old paste buffer is given up only now, when a usable replacement has been read.
    FreeObjectSet(gPasteBuffer);
    CopyObjectSet(gPasteBuffer, &read);
    FreeObjectSet(&read);
    return 1;
}

void EmptyObjectClipboard()
{
    if (!OpenClipboard(gMainWindow)) {
        InfoBox(gMainWindow, "Clipboard BUSY?");
        // The flag is cleared even when the clipboard could not be opened and our data may still
        // be on it.
        gClipboardHasOurData = 0;
        return;
    }
    if (ClipboardOwnedByUs())
        EmptyClipboard();
    gClipboardHasOurData = 0;
    CloseClipboard();
}

size_t OwnObjectClipboardBytes()
{
    UINT format = ClipboardFormat();
    if (!OpenClipboard(gMainWindow))
        return 0;
    std::vector<uint8_t> image;
    // The size counts only while this program still owns the clipboard; after another program has
    // copied something the result is 0.
    size_t bytes = ClipboardOwnedByUs() && GetClipboardData(format, &image) ? image.size() : 0;
    CloseClipboard();
    return bytes;
}

// Any mode other than 1 selects the paste buffer, and a null buffer gives five zeros.
void ClipboardBufferCounts(int mode, int counts[5])
{
    const ObjectSet* set = mode == 1 ? gCopyBuffer : gPasteBuffer;
    counts[0] = set ? set->thingCount : 0;
    counts[1] = set ? set->vertexCount : 0;
    counts[2] = set ? set->lineDefCount : 0;
    counts[3] = set ? set->sideDefCount : 0;
    counts[4] = set ? set->sectorCount : 0;
}

static void ShowClipboardViewer(HWND owner, int mode)
{
    // mode reaches the dialog as its parameter: 1 for the copy buffer, 2 for the paste buffer, as
    // in ClipboardBufferCounts.
    DialogBoxParam(GetProgramInstance(), "Clipboard", owner, ClipboardDlgProc, (LPARAM)mode);
}

void ViewCopyBuffer(HWND owner)
{
    if (!gCopyBuffer || (gCopyBuffer->thingCount <= 0 && gCopyBuffer->vertexCount <= 0)) {
        ReportClipboardEmpty();
        return;
    }
    ShowClipboardViewer(owner, 1);
}

void ViewWindowsClipboard(HWND owner)
{
    // Reading with mode 1 fills the paste buffer that viewer mode 2 shows, so viewing the
    // clipboard replaces what was in that buffer.
    if (!ReadClipboardObjects(1)) {
        ReportWindowsClipboardEmpty();
        return;
    }
    ShowClipboardViewer(owner, 2);
}
