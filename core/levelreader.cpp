// levelreader.cpp - reading one level into an object set.
#include "core/levelreader.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/coresettings.h"
#include "core/iwad.h"
#include "core/levelformat.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/nodelumps.h"
#include "core/wad.h"
#include "common/controlproject.h"
#include "common/controltexture.h"
#include "common/messages.h"
#include "common/msgdialog.h"

namespace {

// Reads one level from its WAD into an object set of its own and replaces the caller's level only
// when every step has succeeded. ReadLevel lets EnterLevelFile point gCurrentFile at the level's
// lumps and settle the format, then loads the lumps, repairs bad references after asking, converts
// between Doom and Hexen and records the state of the nodes. The steps share one LevelRead and
// depend on their order: vertexes need the linedefs, and the repairs need all the counts. On
// failure the new set is freed and gCurrentFile gets its former file back. ReenterLevelFile uses
// only the first step.
enum Conversion { CONVERT_NONE, CONVERT_HEXEN_TO_DOOM, CONVERT_DOOM_TO_HEXEN };

// What one read works on.
struct LevelRead {
    HWND owner;
    const char* levelName;
    // The layout of the file, MAP_FORMAT_DOOM or MAP_FORMAT_HEXEN. These are not the codes of
    // gMapFormat: Hexen is 2 here and 4 there.
    uint16_t format;
    Conversion conversion;
    // Belongs to the read until ReadLevel either hands it to the caller's level or frees it.
    ObjectSet set;
};

// At least minimum, else twice the count.
int32_t Capacity(int32_t count, int32_t minimum) { return count * 2 > minimum ? count * 2 : minimum; }

// A level lump that must be there; reports a missing one.
const WadEntry* NeedLump(LevelRead& r, const char* name)
{
    // Looks through gCurrentFile, so EnterLevelFile must have set its entries to this level's
    // group first; otherwise a lump of another level could be found.
    const WadEntry* e = FindLumpForward(&gCurrentFile, name, 0);
    if (!e)
        ErrorBox(r.owner, " Internal Damaged %s file %s not found", gCurrentFile.name ? gCurrentFile.name : "", name);
    return e;
}

// The room is twice the count but at least 200: 150 things get 300 places, 80 things get 200.
// Bytes after the last whole record are ignored by the division.
int ReadThings(LevelRead& r, const WadEntry* e)
{
    std::vector<uint8_t> bytes;
    if (!ReadEntryBytes(e, &bytes))
        return 0;
    int32_t count = e->size / ThingDiskSize(r.format);
    r.set.thingCapacity = Capacity(count, 200);
    r.set.things = (Thing*)MemAllocZeroed(r.set.thingCapacity * (int32_t)sizeof(Thing));
    ThingsFromDisk(bytes.data(), count, r.format, r.set.things);
    r.set.thingCount = count;
    return 1;
}

// The size of SIDEDEFS is passed in because CountLineDefs needs both lumps to tell the expanded
// layout from the plain one.
int ReadLineDefs(LevelRead& r, const WadEntry* e, int32_t sideBytes)
{
    std::vector<uint8_t> bytes;
    if (!ReadEntryBytes(e, &bytes))
        return 0;
    int expanded = 0;
    int32_t count = CountLineDefs(r.format, e->size, sideBytes, &expanded);
    r.set.lineDefCapacity = Capacity(count, 1000);
    r.set.lineDefs = (LineDef*)MemAlloc(r.set.lineDefCapacity * (int32_t)sizeof(LineDef));
    LineDefsFromDisk(bytes.data(), count, r.format, expanded, r.set.lineDefs);
    r.set.lineDefCount = count;
    return 1;
}

int ReadSideDefs(LevelRead& r, const WadEntry* e)
{
    std::vector<uint8_t> bytes;
    if (!ReadEntryBytes(e, &bytes))
        return 0;
    int32_t count = e->size / (int32_t)sizeof(SideDefDisk);
    r.set.sideDefCapacity = Capacity(count, 2000);
    r.set.sideDefs = SideDefsFromDisk((const SideDefDisk*)bytes.data(), count, r.set.sideDefCapacity);
    r.set.sideDefCount = count;
    return 1;
}

// Sectors need no conversion: the memory record has the size of the disk record, pinned by a
// static_assert in levelformat.h, so the lump is copied in one piece.
int ReadSectors(LevelRead& r, const WadEntry* e)
{
    std::vector<uint8_t> bytes;
    if (!ReadEntryBytes(e, &bytes))
        return 0;
    int32_t count = e->size / (int32_t)sizeof(SectorDisk);
    r.set.sectorCapacity = Capacity(count, 500);
    r.set.sectors = (Sector*)MemAlloc(r.set.sectorCapacity * (int32_t)sizeof(Sector));
    // An empty vector may give a null pointer, which memcpy must not get even for 0 bytes.
    if (count > 0)
        memcpy(r.set.sectors, bytes.data(), (size_t)count * sizeof(Sector));
    r.set.sectorCount = count;
    return 1;
}

// Invalid vertex numbers become 0 after one question; the vertexes that no
// linedef uses are dropped and the rest renumbered in file order.
int ReadVertexes(LevelRead& r, const WadEntry* e)
{
    // Vertex is used as the disk record too, so its size must stay that of a VERTEXES record.
    int32_t fileCount = e->size / (int32_t)sizeof(Vertex);
    int asked = 0;
    // Holds -1 for a vertex no linedef uses and 0 for a used one; the copying loop then replaces
    // each 0 by the vertex's new number.
    std::vector<int32_t> newIndex((size_t)fileCount, -1);
    for (int32_t i = 0; i < r.set.lineDefCount; i++) {
        LineDef& l = r.set.lineDefs[i];
        if ((l.startVertex >= (uint32_t)fileCount || l.endVertex >= (uint32_t)fileCount) && !asked) {
            asked = 1;
            if (ConfirmYesNo(r.owner,
                             "Vertex in Linedef %d not valid %d,%d\n\nIf you continue, ALL invalid vertexes are set to "
                             "0\n\nShould we Quit Now ?",
                             (int)i, (int)l.startVertex, (int)l.endVertex)) {
                ErrorBox(r.owner, "vertex in linedef %d not valid %d,%d\n", (int)i, (int)l.startVertex,
                         (int)l.endVertex);
                return 0;
            }
        }
        // The reset comes before the marking, so the index is in range and vertex 0 counts as
        // used. With no vertexes in the file the numbers stay 0 and ReferencesValid refuses the
        // level later.
        if (l.startVertex >= (uint32_t)fileCount)
            l.startVertex = 0;
        if (l.endVertex >= (uint32_t)fileCount)
            l.endVertex = 0;
        if (fileCount > 0) {
            newIndex[l.startVertex] = 0;
            newIndex[l.endVertex] = 0;
        }
    }
    std::vector<uint8_t> bytes;
    if (!ReadEntryBytes(e, &bytes))
        return 0;
    // Counted while 0 still means "used"; after the next loop the entries hold new numbers.
    int32_t marked = 0;
    for (int32_t v : newIndex)
        marked += v == 0;
    r.set.vertexCapacity = Capacity(fileCount, 2000);
    r.set.vertexes = (Vertex*)MemAlloc(r.set.vertexCapacity * (int32_t)sizeof(Vertex));
    int32_t kept = 0;
    // With four vertexes in the file of which 0, 2 and 3 are used, the entries 0, -1, 0, 0 become
    // 0, -1, 1, 2, and a linedef from 2 to 3 then runs from 1 to 2.
    for (int32_t i = 0; i < fileCount; i++) {
        if (newIndex[i] < 0)
            continue;
        memcpy(&r.set.vertexes[kept], bytes.data() + (size_t)i * sizeof(Vertex), sizeof(Vertex));
        newIndex[i] = kept++;
    }
    r.set.vertexCount = kept;
    // The linedefs must follow the new numbers at once, since the old ones now point at other
    // vertexes or past the end. Both ends of every linedef were marked above, so no -1 is read
    // here.
    for (int32_t i = 0; i < r.set.lineDefCount && fileCount > 0; i++) {
        LineDef& l = r.set.lineDefs[i];
        l.startVertex = (uint32_t)newIndex[l.startVertex];
        l.endVertex = (uint32_t)newIndex[l.endVertex];
    }
    return kept == marked;
}

// The first linedef that uses sidedef side, or -1.
int32_t FirstLineUsingSide(const ObjectSet& s, uint32_t side)
{
    for (int32_t i = 0; i < s.lineDefCount; i++)
        if (s.lineDefs[i].frontSide == side || s.lineDefs[i].backSide == side)
            return i;
    return -1;
}

// A sector with the project's defaults for new sectors.
Sector DefaultSector()
{
    // Special and tag stay 0 from the initialisation; the heights and flats come from the project.
    Sector s{};
    s.floorHeight = gTextureControl.floorHeight;
    s.ceilingHeight = gTextureControl.ceilingHeight;
    SetLumpNameField(s.floorFlat, gTextureControl.floorFlat);
    SetLumpNameField(s.ceilingFlat, gTextureControl.ceilingFlat);
    s.light = 128;
    return s;
}

// Gives every sidedef that refers to the invalid sector number `bad` a
// newly made sector.
void RecreateSector(ObjectSet& s, uint32_t bad)
{
    // Taken before the append, when the count is still the index that the new sector will get.
    uint32_t created = (uint32_t)s.sectorCount;
    Sector fresh = DefaultSector();
    AppendSector(&s, &fresh);
    // Sidedefs that shared a bad number go on sharing one sector: with 10 sectors, the references
    // 500, 500 and 700 become 10, 10 and 11.
    for (int32_t k = 0; k < s.sideDefCount; k++)
        if (s.sideDefs[k].sector == bad)
            s.sideDefs[k].sector = created;
}

// Invalid sector numbers are recreated once each, numbered upwards from
// the old sector count.
int RepairSectorReferences(LevelRead& r)
{
    ObjectSet& s = r.set;
    int asked = 0;
    for (int32_t i = 0; i < s.sideDefCount; i++) {
        uint32_t bad = s.sideDefs[i].sector;
        if (bad < (uint32_t)s.sectorCount)
            continue;
        int32_t line = FirstLineUsingSide(s, (uint32_t)i);
        // Left to the second loop, since the question below has to name a linedef.
        if (line < 0)
            continue;
        if (!asked) {
            asked = 1;
            // "Yes" means quit, so it ends the read; "No" goes on with the repair, and no further
            // question follows for other bad numbers.
            if (ConfirmYesNo(r.owner,
                             "LineDef %d, Sidedef %d has invalid Sector %d\n\nIf you continue ALL invalid sectors are "
                             "recreated starting with %d\n\nShould we Quit Now ?",
                             (int)line, (int)i, (int)bad, (int)s.sectorCount)) {
                ErrorBox(r.owner, "LineDef %d, Sidedef %d has invalid Sector %d", (int)line, (int)i, (int)bad);
                return 0;
            }
        }
        RecreateSector(s, bad);
    }
    // Sidedefs that no linedef uses are mended the same way, so that no
    // reference of the level is out of range.
    for (int32_t i = 0; i < s.sideDefCount; i++)
        if (s.sideDefs[i].sector >= (uint32_t)s.sectorCount)
            RecreateSector(s, s.sideDefs[i].sector);
    return 1;
}

// A linedef must have a front side but may lack a back side, so callers pass 0 for the front and 1
// for the back.
int SideInvalid(uint32_t side, int32_t count, int allowNone)
{
    if (side == LINE_SIDE_NONE)
        return !allowNone;
    return side >= (uint32_t)count;
}

// Missing front sides and out-of-range sides become 0 after one question.
int RepairSideReferences(LevelRead& r)
{
    ObjectSet& s = r.set;
    // Only the first bad linedef is looked for, to word the question; the loop after the answer
    // mends all of them.
    int32_t problem = -1;
    for (int32_t i = 0; i < s.lineDefCount && problem < 0; i++)
        if (SideInvalid(s.lineDefs[i].frontSide, s.sideDefCount, 0) ||
            SideInvalid(s.lineDefs[i].backSide, s.sideDefCount, 1))
            problem = i;
    if (problem < 0)
        return 1;
    const LineDef& l = s.lineDefs[problem];
    std::string question =
        l.frontSide == LINE_SIDE_NONE
            ? FormatText("LineDef %d missing side 1\n\nIf you continue all bad SideDefs are reset to 0\n\nShould we "
                         "Quit Now ?",
                         (int)problem)
            : FormatText("LineDef %d SideDef out of range %d,%d\n\nIf you continue all bad SideDefs are reset to 0\n\n"
                         "Should we Quit Now ?",
                         (int)problem, (int)l.frontSide, (int)l.backSide);
    if (ConfirmYesNo(r.owner, "%s", question.c_str())) {
        // The error box reuses the question up to its first blank line, for example "LineDef 12
        // missing side 1". A new wording has to keep that blank line after the first sentence.
        ErrorBox(r.owner, "%s", question.substr(0, question.find("\n\n")).c_str());
        return 0;
    }
    for (int32_t i = 0; i < s.lineDefCount; i++) {
        LineDef& line = s.lineDefs[i];
        if (SideInvalid(line.frontSide, s.sideDefCount, 0))
            line.frontSide = 0;
        if (SideInvalid(line.backSide, s.sideDefCount, 1))
            line.backSide = 0;
    }
    // Several linedefs may now share sidedef 0, so a texture change on one would show on the
    // others until they are unpacked.
    MessageWindow(r.owner, MSGW_INFO_CENTERED, "SideDefs bad", "Select Unpack SideDefs from File menu",
                  "to make each sidedef unique again", (const char*)nullptr);
    return 1;
}

// 1 when every reference of the set is in range.
int ReferencesValid(const ObjectSet& s)
{
    for (int32_t i = 0; i < s.lineDefCount; i++) {
        const LineDef& l = s.lineDefs[i];
        if (l.startVertex >= (uint32_t)s.vertexCount || l.endVertex >= (uint32_t)s.vertexCount ||
            SideInvalid(l.frontSide, s.sideDefCount, 0) || SideInvalid(l.backSide, s.sideDefCount, 1))
            return 0;
    }
    for (int32_t i = 0; i < s.sideDefCount; i++)
        if (s.sideDefs[i].sector >= (uint32_t)s.sectorCount)
            return 0;
    return 1;
}

// Adapts a level whose format differs from the game in force. The reset of specials and tags
// depends on the answer, but the thing flags change in every case.
void ConvertFormat(LevelRead& r)
{
    ObjectSet& s = r.set;
    // Both counters are raised before the question, because the level in memory differs from its
    // file whatever the user answers.
    BumpChangeCounter(&s.changes);
    BumpChangeCounter(&s.geometryChanges);
    // With this setting on, neither the question nor the reset takes place.
    if (!gEditorSettings.noIwadWarning) {
        const char* question =
            r.conversion == CONVERT_HEXEN_TO_DOOM
                ? "\tThis level came from another game.\n\nThis is a HEXEN format map type and you are editing DOOM or "
                  "HERETIC type levels\nThis is either a HEXEN level or more likely a ZDOOM level.\n\n\tZDOOM supports "
                  "both formats.\n\n\tZDOOM.PRJ is for DOOM format levels\n\tZDOOMHEXEN.PRJ is for HEXEN format "
                  "levels\n\tZDOOMHERETIC.PRJ is for HEXEN format levels\n\n\tZDOOMSTRIFE.PRJ is for HEXEN format "
                  "levels\n\nUse F5 Options and set IWAD message to bypass this message and not reset "
                  "anything\n\n\tReset Specials and Tags to 0?"
                : "\tThis level came from another game.\n\nThis is a DOOM/etc map type and you are editing HEXEN type "
                  "levels\n\nUse ZWADCONV to convert a DOOM, HERETIC or STRIFE level to ZDOOMHEXEN format\n\nUse F5 "
                  "Options and set IWAD message to bypass this message and not reset anything\n\n\tReset Specials "
                  "and Tags to 0?";
        if (ConfirmYesNo(r.owner, "%s", question)) {
            for (int32_t i = 0; i < s.lineDefCount; i++)
                s.lineDefs[i].special = s.lineDefs[i].tag = 0;
            for (int32_t i = 0; i < s.sectorCount; i++)
                s.sectors[i].special = s.sectors[i].tag = 0;
        }
    }
    for (int32_t i = 0; i < s.thingCount; i++) {
        // Sets bits 5 to 10, so a thing with flags 0x0007 gets 0x07E7. Without them a Hexen game
        // would leave the thing out.
        if (r.conversion == CONVERT_DOOM_TO_HEXEN)
            s.things[i].flags |= 0x07E0;  // every class and game mode
        else
            s.things[i].flags &= 0x000F;
    }
}

// A missing lump counts as size 0, so optional lumps need no test by the caller.
int32_t LumpSize(const char* name)
{
    const WadEntry* e = FindLumpForward(&gCurrentFile, name, 0);
    return e ? e->size : 0;
}

// The sizes of the level's node data: the numbers of the nodes its file
// holds, in whichever form (none when they do not fit the level), and the
// bytes of REJECT, BLOCKMAP and BEHAVIOR; a new level's node lumps are
// emptied. 1 when the file's nodes fit the level.
int RecordNodeData(LevelRead& r, int newLevel)
{
    ObjectSet& s = r.set;
    if (newLevel) {
        // A new level may take the name of an existing one; with sizes of 0 the old node data no
        // longer counts as belonging to it.
        static const char* const kNodeLumps[5] = {"SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"};
        for (const char* name : kNodeLumps) {
            WadEntry* e = FindLumpForward(&gCurrentFile, name, 0);
            if (e)
                e->size = 0;
        }
        s.segCount = s.subSectorCount = s.nodeCount = s.rejectBytes = s.blockmapBytes = 0;
        // A new level goes by the game in force, while a level read from a file goes by that
        // file's own format below.
        s.behaviorBytes = gMapFormat == GAME_HEXEN ? LumpSize("BEHAVIOR") : 0;
        return 1;
    }
    NodeCounts counts;
    int fit = LevelNodesFit(s, &counts);
    // Counts that do not fit the level are dropped, but the sizes of REJECT and BLOCKMAP are
    // recorded either way.
    s.segCount = fit ? (int32_t)counts.segs : 0;
    s.subSectorCount = fit ? (int32_t)counts.subsectors : 0;
    s.nodeCount = fit ? (int32_t)counts.nodes : 0;
    s.rejectBytes = LumpSize("REJECT");
    s.blockmapBytes = LumpSize("BLOCKMAP");
    s.behaviorBytes = r.format == MAP_FORMAT_HEXEN ? LumpSize("BEHAVIOR") : 0;
    return fit;
}

// A level whose file holds no nodes that fit it cannot be played: the
// node counter is raised, so the next save offers the build (unless the
// project leaves the nodes out on purpose, "-0- NODES", or the level has no
// lines to build them from). Decided here, on every read, whichever command
// read the level.
void MarkNodesDue(LevelRead& r)
{
    if (gProject.zeroNodes || r.set.lineDefCount == 0)
        return;
    // Only a counter still at 0 is raised, so a count left by the conversion is kept. The changes
    // counter is not touched: the questions in levelconfirm.cpp use it to tell real edits from
    // nodes that are merely due.
    if (r.set.geometryChanges == 0)
        r.set.geometryChanges = 1;
}

int ReadLevelLumps(LevelRead& r)
{
    // Each search runs only if the one before it succeeded, so the user sees one error box, for
    // the first missing lump.
    const WadEntry* things = NeedLump(r, "THINGS");
    const WadEntry* lines = things ? NeedLump(r, "LINEDEFS") : nullptr;
    const WadEntry* sides = lines ? NeedLump(r, "SIDEDEFS") : nullptr;
    const WadEntry* vertexes = sides ? NeedLump(r, "VERTEXES") : nullptr;
    const WadEntry* sectors = vertexes ? NeedLump(r, "SECTORS") : nullptr;
    if (!sectors)
        return 0;
    // The linedefs must be loaded before ReadVertexes, which marks the used vertexes from them and
    // renumbers their ends.
    if (!ReadThings(r, things) || !ReadSideDefs(r, sides) || !ReadLineDefs(r, lines, sides->size))
        return 0;
    if (!ReadVertexes(r, vertexes)) {
        return 0;
    }
    // The sector repair looks up linedefs by their sidedef numbers, so it runs before the side
    // repair changes those numbers to 0.
    return ReadSectors(r, sectors) && RepairSectorReferences(r) && RepairSideReferences(r);
}

// The counts stay 0 from the cleared LevelRead. The capacities repeat the minimums of the read
// functions, so a new level starts with the same room as a small one from a file.
void MakeEmptyLevel(LevelRead& r)
{
    ObjectSet& s = r.set;
    s.thingCapacity = 200;
    s.things = (Thing*)MemAllocZeroed(200 * (int32_t)sizeof(Thing));
    s.lineDefCapacity = 1000;
    s.lineDefs = (LineDef*)MemAlloc(1000 * (int32_t)sizeof(LineDef));
    s.sideDefCapacity = 2000;
    s.sideDefs = (SideDef*)MemAlloc(2000 * (int32_t)sizeof(SideDef));
    s.vertexCapacity = 2000;
    s.vertexes = (Vertex*)MemAlloc(2000 * (int32_t)sizeof(Vertex));
    s.sectorCapacity = 500;
    s.sectors = (Sector*)MemAlloc(500 * (int32_t)sizeof(Sector));
}

// Shared sidedefs: unpacked when the user asked for it, else a caution.
static void CheckPackedSideDefs(LevelRead& r)
{
    if (gEditorSettings.autoSideUnpack) {
        // The map is redrawn only when the hook reports that it unpacked something; with automatic
        // unpacking on, no caution is shown in either case.
        if (gCoreHooks.unpackSidedefs && gCoreHooks.unpackSidedefs(r.owner) && gCoreHooks.redrawMap)
            gCoreHooks.redrawMap();
        return;
    }
    // Expert mode is tested first, so the reference check is not even run there.
    if (CoreExpertMode() || !gCoreHooks.checkSidedefReferences || !gCoreHooks.checkSidedefReferences(r.owner))
        return;
    MessageWindow(r.owner, MSGW_INFO_CENTERED, "SideDefs Packed", "** Caution ** SideDefs are packed",
                  "Select Unpack Sidedefs from File menu", "to make each sidedef unique again",
                  "Sidedefs are automatically unpacked when you use 3DMode", "or if you turn on F5 Automatic Unpacking",
                  "", "(This msg is NOT displayed in Expert Mode)", (const char*)nullptr);
    if (gCoreHooks.redrawMap)
        gCoreHooks.redrawMap();
}

// Makes gCurrentFile the level's file, its entries the level's group.
int EnterLevelFile(LevelRead& r, int newLevel)
{
    // The marker is looked up in the master directory, and its ownerSlot tells which open WAD
    // holds the level.
    WadEntry* marker = FindLump(gMasterDir, r.levelName, 0);
    if (!marker) {
        ErrorBox(r.owner, " Internal Damaged %s file %s not found", gMasterDir->name ? gMasterDir->name : "",
                 r.levelName);
        return 0;
    }
    if (!FetchWadSlotFor(r.owner, &gCurrentFile, marker->ownerSlot, "The level was not opened."))
        return 0;
    int format = FindLevelInWadFile(gCurrentFile.stream, r.levelName, -1);
    // A new level may have no proper lumps yet, so for it format 0 is no error and the game in
    // force decides below.
    if (format == 0 && !newLevel) {
        ErrorBox(r.owner, "Level %s in file %s is damaged: its lumps do not begin THINGS, LINEDEFS, SIDEDEFS, VERTEXES",
                 r.levelName, gCurrentFile.name ? gCurrentFile.name : "");
        return 0;
    }
    if (format == 0)
        format = gMapFormat == GAME_HEXEN ? MAP_FORMAT_HEXEN : MAP_FORMAT_DOOM;
    gCurrentFile.mapFormat = (uint16_t)format;
    // Points into the master directory's own array, not at a copy, so it is only good while that
    // array stays where it is.
    gCurrentFile.entries = marker;
    gCurrentFile.entryCount = LevelGroupExtent(gMasterDir, (int32_t)(marker - gMasterDir->entries));
    r.format = (uint16_t)format;
    // The two codes are compared by meaning: a Hexen file (2) with a game code of 4 needs no
    // conversion, but with any other game code it is converted to Doom.
    r.conversion = format == MAP_FORMAT_HEXEN && gMapFormat != GAME_HEXEN  ? CONVERT_HEXEN_TO_DOOM
                   : format == MAP_FORMAT_DOOM && gMapFormat == GAME_HEXEN ? CONVERT_DOOM_TO_HEXEN
                                                                           : CONVERT_NONE;
    return 1;
}

}  // namespace

int ReadLevel(HWND owner, ObjectSet* level, const char* levelName, int newLevel)
{
    // Taken before CloseWads and EnterLevelFile change gCurrentFile, so that a failed read can put
    // the former file back.
    WadSlot saved = gCurrentFile;
    int savedEditorState = gEditorState;
    CloseWads('L', 0, 0);
    // Cleared, so the set is empty if EnterLevelFile fails and FreeObjectSet is called before any
    // lump was read.
    LevelRead r{};
    r.owner = owner;
    r.levelName = levelName;
    int ok = EnterLevelFile(r, newLevel);
    if (ok && newLevel)
        MakeEmptyLevel(r);
    else if (ok)
        ok = ReadLevelLumps(r);
    if (ok && !ReferencesValid(r.set)) {
        ErrorBox(owner, "Level %s has references out of range and cannot be edited", levelName);
        ok = 0;
    }
    if (!ok) {
        // Back to the level that was open: its file part as it was, with the
        // stream its slot has now (closing the PWADs may have closed it; a
        // lookup opens it again).
        FreeObjectSet(&r.set);
        // The level part is carried over from the present gCurrentFile, not from the saved copy,
        // so that only the file part goes back to its earlier state.
        ObjectSet kept = gCurrentFile.level;
        CopyWadSlotHeader(&gCurrentFile, &saved);
        gCurrentFile.level = kept;
        // Without a name there was no file to return to, and the limit keeps the slot number
        // within gWadSlots.
        if (saved.name && saved.slotNumber < WAD_SLOT_LIMIT) {
            gCurrentFile.stream = gWadSlots[saved.slotNumber].stream;
            gCurrentFile.state = gWadSlots[saved.slotNumber].state;
        }
        gEditorState = savedEditorState;
        return 0;
    }
    // Comes before MarkNodesDue, which then finds the node counter already raised and leaves it.
    if (r.conversion != CONVERT_NONE)
        ConvertFormat(r);
    if (!RecordNodeData(r, newLevel))
        MarkNodesDue(r);
    r.set.mapFormat = gCurrentFile.mapFormat;
    r.set.nodesBuilt = 0;
    ComputeObjectSetBounds(&r.set);
    // The old level is freed only here, after the last step that can fail. The assignment hands
    // over the arrays of r.set, so r.set must not be freed afterwards.
    FreeObjectSet(level);
    *level = r.set;
    // Runs after the new level is in place, because the hooks are given only the window and not
    // the set.
    CheckPackedSideDefs(r);
    return 1;
}

// Makes gCurrentFile describe the level's file again without reading any objects. The LevelRead is
// only a carrier for the name and window; its set stays empty, so there is nothing to free.
int ReenterLevelFile(HWND owner, const char* levelName)
{
    LevelRead r{};
    r.owner = owner;
    r.levelName = levelName;
    // The level in memory is whole whatever its lumps hold now.
    return EnterLevelFile(r, 1);
}
