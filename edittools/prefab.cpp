// prefab.cpp - prefab PWADs and the prefab slots.
#include "edittools/prefab.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "common/utils.h"
#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/msgwindow.h"
#include "platform/lebytes.h"
#include "core/clipboard.h"
#include "core/fileio.h"
#include "core/iwad.h"
#include "core/levelformat.h"
#include "core/projectwads.h"
#include "core/savefile.h"
#include "core/savegate.h"
#include "core/wadchoosers.h"
#include "core/wadoutput.h"
#include "core/wadread.h"

// Saves an object set as a one-level PWAD, loads the first level of a WAD into an object set, and
// ties file names to the prefab slots. Saving goes from SavePrefabPwad through WritePrefabFile,
// which writes the lumps PrefabLumps builds. Loading goes through OpenPrefabPwad to
// ReadPrefabFile, which checks all the numbers it relies on before it touches the set.
// ChangePrefabSlot either loads a filled slot into the copy buffer or assigns a file to a slot. It
// shares gPrefabOpenName with OpenPrefabPwad, so the name must be set before a call that does not
// ask.
char gPrefabOpenName[260];
static char sPrefabSaveName[256];

namespace {

constexpr uint32_t kWadFilter = 1712;

void Append(std::vector<uint8_t>& out, const void* bytes, size_t size)
{
    const uint8_t* p = (const uint8_t*)bytes;
    out.insert(out.end(), p, p + size);
}

// The 8-character, case-blind name compare of directory entries.
bool SameEntryName(const WadDiskEntry& entry, const char* name) { return strncasecmp(entry.name, name, 8) == 0; }

// Level markers are not in the list, so the marker of a following level ends the run of lumps that
// ReadPrefabFile collects.
bool IsPrefabLevelLump(const WadDiskEntry& entry)
{
    static const char* const kNames[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",     "SSECTORS",
                                         "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP", "BEHAVIOR", "SCRIPTS"};
    for (const char* n : kNames)
        if (SameEntryName(entry, n))
            return true;
    return false;
}

}  // namespace

namespace {

struct PrefabLump {
    const char* name;
    std::vector<uint8_t> bytes;
};

// The prefab's lumps in file order: the PREFAB marker, the set's level
// lumps and empty node, reject and blockmap lumps (BEHAVIOR too in Hexen
// format, formats 1 Doom, 2 Hexen).
std::vector<PrefabLump> PrefabLumps(const ObjectSet* set, uint16_t format)
{
    // The code below fills these lumps by position (1 things, 2 linedefs, 3 sidedefs, 4 vertexes,
    // 8 sectors), so a change of order here must be made there too. The others stay empty.
    std::vector<PrefabLump> lumps = {{"PREFAB", {}},   {"THINGS", {}}, {"LINEDEFS", {}}, {"SIDEDEFS", {}},
                                     {"VERTEXES", {}}, {"SEGS", {}},   {"SSECTORS", {}}, {"NODES", {}},
                                     {"SECTORS", {}},  {"REJECT", {}}, {"BLOCKMAP", {}}};
    if (format == MAP_FORMAT_HEXEN)
        lumps.push_back({"BEHAVIOR", {}});
    // References into the vector are taken only after BEHAVIOR is added, since push_back may move
    // the elements and leave earlier references dangling.
    std::vector<uint8_t>& things = lumps[1].bytes;
    things.resize((size_t)set->thingCount * ThingDiskSize(format));
    ThingsToDisk(set->things, set->thingCount, format, things.data());
    std::vector<uint8_t>& lines = lumps[2].bytes;
    lines.resize((size_t)set->lineDefCount * LineDefDiskSize(format, 0));
    LineDefsToDisk(set->lineDefs, set->lineDefCount, format, 0, lines.data());
    if (set->sideDefCount > 0) {
        // The converted array is ours to free once its bytes are copied into the lump.
        SideDefDisk* sides = SideDefsToDisk(set->sideDefs, set->sideDefCount);
        Append(lumps[3].bytes, sides, (size_t)set->sideDefCount * 30);
        MemFree(sides);
    }
    for (int32_t i = 0; i < set->vertexCount; i++) {
        // The cast keeps the two's complement bits: -64 is stored as 65472, and LeI16 in
        // ReadPrefabFile turns it back into -64.
        AppendLe16(lumps[4].bytes, (uint16_t)set->vertexes[i].x);
        AppendLe16(lumps[4].bytes, (uint16_t)set->vertexes[i].y);
    }
    // Sectors are copied as they lie in memory, so Sector must keep the 26-byte layout of the
    // file; ReadPrefabFile copies them back the same way.
    Append(lumps[8].bytes, set->sectors, (size_t)set->sectorCount * 26);
    return lumps;
}

}  // namespace

int WritePrefabFile(HWND owner, const ObjectSet* set, const char* path)
{
    // Vertex, sidedef and sector numbers are 16 bits in the file; 65535
    // means no sidedef.
    if (set->vertexCount > 65535 || set->sideDefCount > 65535 || set->sectorCount > 65535) {
        // With 65535 sidedefs the highest number is 65534, which leaves 65535 free for "no
        // sidedef". Things and linedefs have no such limit here, as no record written refers to
        // them by number.
        ErrorBox(owner,
                 "The copy is too large for a prefab\n\nVertexes =\t%d\nSideDefs =\t%d\nSectors  =\t%d\n\n"
                 "A prefab holds at most 65535 of each.",
                 set->vertexCount, set->sideDefCount, set->sectorCount);
        return 0;
    }
    // The old value is put back at the end rather than 0, so a caller that had already marked the
    // level busy finds it still marked.
    int wasBusy = gLevelBusy;
    gLevelBusy = 1;
    WaitForSaveToFinish();
    WadOutput out;
    int ok = BeginWadOutput(&out, path, "PWAD");
    if (ok) {
        // An empty entry names where the next data starts.
        out.emptyAtPosition = 1;
        // The record format follows gMapFormat, not the mapFormat stored in the set.
        for (const PrefabLump& l : PrefabLumps(set, gMapFormat == GAME_HEXEN ? MAP_FORMAT_HEXEN : MAP_FORMAT_DOOM))
            WriteLumpToOutput(&out, l.bytes.data(), (int32_t)l.bytes.size(), l.name);
        ok = FinishWadOutput(&out);
    }
    gLevelBusy = wasBusy;
    // The write's own message names the file and the system's reason; this
    // one says whose save it was and what became of the file.
    if (!ok)
        ErrorBox(owner, "The prefab was not saved.\n\n%s\n\n%s", path, UnwrittenFileNote(path));
    return ok;
}

void SavePrefabPwad(HWND owner, const ObjectSet* set)
{
    // Only the first save starts from the project's prefab folder; later ones offer the name used
    // last.
    if (!sPrefabSaveName[0])
        snprintf(sPrefabSaveName, sizeof sPrefabSaveName, "%s", gProject.prefabDir);
    if (!SaveFileDialog(owner, "Prefab PWAD", sPrefabSaveName, sizeof sPrefabSaveName, kWadFilter, 1, 0))
        return;
    WritePrefabFile(owner, set, sPrefabSaveName);
}

namespace {

// The text promises that nothing was read, so this may be called only before ReadPrefabFile starts
// to fill the set.
void ReportDamaged(HWND owner, const char* path, const char* why)
{
    ErrorBox(owner, "%s\n\nIs a damaged PWAD: %s.\n\nNothing was read.", path, why);
}

// data points into the file image held by ReadPrefabFile and is valid only as long as that vector
// lives. A lump that is not found keeps size 0, which gives a count of 0 records.
struct Lump {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    bool found = false;
};

}  // namespace

int ReadPrefabFile(HWND owner, ObjectSet* set, const char* path)
{
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, &file))
        return 0;
    // The size is tested first so that the compares have four bytes to read.
    if (file.size() < 4 || (memcmp(file.data(), "PWAD", 4) != 0 && memcmp(file.data(), "IWAD", 4) != 0)) {
        MessageWindow(owner, 0x8001, "Not PWAD", path, "", "Is not a PWAD or IWAD!", (const char*)nullptr);
        return 0;
    }
    WadDirectory dir;
    ReadWadDirectoryImage(file, &dir);
    if (dir.fault == WAD_DIR_SHORT) {
        ReportDamaged(owner, path, "its header is cut short");
        return 0;
    }
    if (!dir.DirectoryInside()) {
        ReportDamaged(owner, path, "its directory lies outside the file");
        return 0;
    }
    // The lumps of the first level: the run of level lumps that follows the
    // first of them (a later level's lumps are not mixed in).
    const std::vector<WadDiskEntry>& entries = dir.entries;
    const size_t count = entries.size();
    size_t first = 0;
    // Without any level lump this stops at count, the loop below does nothing, and the test for
    // missing entries reports the file.
    while (first < count && !IsPrefabLevelLump(entries[first]))
        first++;
    Lump things, lines, sides, vertexes, sectors, behavior;
    struct {
        const char* name;
        Lump* lump;
    } wanted[] = {{"THINGS", &things},     {"LINEDEFS", &lines},  {"SIDEDEFS", &sides},
                  {"VERTEXES", &vertexes}, {"SECTORS", &sectors}, {"BEHAVIOR", &behavior}};
    // The first lump of a name wins. Only the wanted lumps are tested for lying inside the file,
    // so a bad SEGS or NODES entry does not stop the load.
    for (size_t i = first; i < count && IsPrefabLevelLump(entries[i]); i++)
        for (auto& w : wanted)
            if (!w.lump->found && SameEntryName(entries[i], w.name)) {
                if (!dir.EntryInside(i)) {
                    ReportDamaged(owner, path, (std::string(w.name) + " lies outside the file").c_str());
                    return 0;
                }
                w.lump->found = true;
                w.lump->data = file.data() + entries[i].offset;
                w.lump->size = (uint32_t)entries[i].size;
            }
    if (!lines.found || !sides.found || !vertexes.found || !sectors.found) {
        ErrorBox(owner, "Some Level entries  missing");
        return 0;
    }
    // BEHAVIOR alone decides the format, and with it the record sizes of things and linedefs, so
    // it must be known before the counts are worked out.
    const uint16_t format = behavior.found ? MAP_FORMAT_HEXEN : MAP_FORMAT_DOOM;
    int32_t thingCount = (int32_t)(things.size / ThingDiskSize(format));
    int32_t lineCount = (int32_t)(lines.size / LineDefDiskSize(format, 0));
    // The divisions drop an incomplete last record: 62 bytes of sidedefs give 2, and the last 2
    // bytes are ignored.
    int32_t vertexCount = (int32_t)(vertexes.size / 4);
    int32_t sectorCount = (int32_t)(sectors.size / 26);
    int32_t sideCount = (int32_t)(sides.size / 30);
    if (vertexCount < 1 || lineCount < 1 || sectorCount < 1 || sideCount < 1) {
        ErrorBox(owner, "Some entries have no DATA\n\nVertexes =\t%d\nLineDefs =\t%d\nSectors  =\t%d\nSideDefs =\t%d",
                 vertexCount, lineCount, sectorCount, sideCount);
        return 0;
    }
    std::vector<LineDef> lineDefs((size_t)lineCount);
    LineDefsFromDisk(lines.data, lineCount, format, 0, lineDefs.data());
    // Both this check and the sector check below run before the set is changed, so a bad reference
    // leaves the caller's objects as they were.
    for (const LineDef& l : lineDefs)
        for (uint32_t sd : {l.frontSide, l.backSide})
            if (sd != LINE_SIDE_NONE && sd >= (uint32_t)sideCount) {
                ReportDamaged(owner, path, "a linedef names a sidedef that is not there");
                return 0;
            }
    std::vector<SideDefDisk> sideDisk((size_t)sideCount);
    memcpy(sideDisk.data(), sides.data, (size_t)sideCount * 30);
    for (const SideDefDisk& s : sideDisk)
        if (s.sector >= (uint32_t)sectorCount) {
            ReportDamaged(owner, path, "a sidedef names a sector that is not there");
            return 0;
        }
    // Keep only the vertexes the linedefs use, in file order; an end that
    // names no vertex becomes vertex 0.
    std::vector<int32_t> newNumber((size_t)vertexCount, -1);
    // In newNumber, -1 means unused and 0 only marks a vertex as used; the loop that appends the
    // vertexes puts the real new number there.
    for (LineDef& l : lineDefs)
        for (uint32_t* v : {&l.startVertex, &l.endVertex}) {
            if (*v >= (uint32_t)vertexCount)
                *v = 0;
            newNumber[*v] = 0;
        }
    // No return of 0 follows from here on. The set has to start out empty, because the numbers
    // given below count from 0.
    InitObjectSet(set);
    set->mapFormat = format;
    std::vector<Thing> thingRecords((size_t)thingCount);
    if (thingCount > 0)
        ThingsFromDisk(things.data, thingCount, format, thingRecords.data());
    for (Thing& t : thingRecords) {
        // A Doom thing in a Hexen level gets the flags a new Hexen thing has.
        if (format == MAP_FORMAT_DOOM && gMapFormat == GAME_HEXEN)
            t.flags = 2023;
        AppendThing(set, &t);
    }
    int32_t kept = 0;
    // With four vertexes of which the linedefs use 1 and 3, newNumber ends as -1, 0, -1, 1, and a
    // linedef from 1 to 3 becomes one from 0 to 1.
    for (int32_t i = 0; i < vertexCount; i++) {
        if (newNumber[i] < 0)
            continue;
        newNumber[i] = kept++;
        Vertex v;
        v.x = LeI16(vertexes.data + (size_t)i * 4);
        v.y = LeI16(vertexes.data + (size_t)i * 4 + 2);
        AppendVertex(set, &v);
    }
    for (int32_t i = 0; i < sectorCount; i++) {
        Sector s;
        memcpy(&s, sectors.data + (size_t)i * 26, 26);
        AppendSector(set, &s);
    }
    SideDef* sideDefs = SideDefsFromDisk(sideDisk.data(), sideCount, sideCount);
    for (int32_t i = 0; i < sideCount; i++)
        AppendSideDef(set, &sideDefs[i]);
    MemFree(sideDefs);
    // Linedefs come last because they need the finished vertex numbers. Their sidedef numbers stay
    // valid unchanged, since every sidedef is appended in file order, and the same holds for the
    // sectors the sidedefs name.
    for (LineDef& l : lineDefs) {
        l.startVertex = (uint32_t)newNumber[l.startVertex];
        l.endVertex = (uint32_t)newNumber[l.endVertex];
        AppendLineDef(set, &l);
    }
    return 1;
}

// With ask 0 the file already named in gPrefabOpenName is read; otherwise the dialog fills that
// name first, and cancelling it leaves the set alone.
int OpenPrefabPwad(HWND owner, ObjectSet* set, int ask)
{
    if (ask && !OpenInputFileDialog(owner, "Open Prefab PWAD", gPrefabOpenName, sizeof gPrefabOpenName, kWadFilter,
                                    gProject.prefabDir))
        return 0;
    return ReadPrefabFile(owner, set, gPrefabOpenName);
}

// Returns 1 only when a prefab was loaded into the copy buffer. Clearing the slots, assigning a
// file and cancelling all return 0, so 0 does not mean failure.
int ChangePrefabSlot(HWND owner, int command)
{
    int slot;
    if (command == 4499) {
        ClearPrefabSlots();
        return 0;
    }
    if (command == 4430) {
        // The user counts slots from 1, the array from 0. This way in skips the test for a filled
        // slot, so it can replace the file of a slot already in use.
        int32_t n = 1;
        if (!InputNumber(owner, "Prefab# to Change", 1, gPrefabSlotCapacity, &n))
            return 0;
        slot = n - 1;
    } else {
        // Command 4433 is slot 2. A filled slot is loaded at once; an empty one goes on to the
        // file dialog below.
        slot = command - 4431;
        if (slot >= 0 && slot < gPrefabSlotCapacity && gPrefabSlots[slot][0]) {
            snprintf(gPrefabOpenName, sizeof gPrefabOpenName, "%s", gPrefabSlots[slot]);
            return OpenPrefabPwad(owner, gCopyBuffer, 0);
        }
    }
    if (slot < 0 || slot >= gPrefabSlotCapacity)
        return 0;
    snprintf(gPrefabOpenName, sizeof gPrefabOpenName, "%s", gPrefabSlots[slot]);
    if (!OpenInputFileDialog(owner, "New Prefab PWAD", gPrefabOpenName, sizeof gPrefabOpenName, kWadFilter,
                             gProject.prefabDir))
        return 0;
    // A file stays in one slot only: choosing one that another slot holds empties that slot.
    // Choosing the slot's own file again must not clear it, hence the second test.
    int other = FindPrefabSlot(gPrefabOpenName);
    if (other >= 0 && other != slot)
        gPrefabSlots[other][0] = 0;
    snprintf(gPrefabSlots[slot], sizeof gPrefabSlots[slot], "%s", gPrefabOpenName);
    return 0;
}
