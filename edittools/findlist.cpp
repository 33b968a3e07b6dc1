// findlist.cpp - searching the level into find lists, and the replaces.
#include "edittools/findlist.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "core/lumps.h"
#include "checks/findlistwin.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "core/coresettings.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "edittools/freeids.h"
#include "edittools/names.h"

// Searches the level by one property, turns the matches into sorted text lines, and replaces thing
// types, flats and wall textures in place. CollectFindLines picks a collector by kind: flats,
// textures and arguments write finished lines, while the other kinds pass through CollectGrouped,
// whose keyed hits let one heading line be added per distinct key. BuildFindList puts the window
// around that search. The replace routines work directly on gLevel, and gSelection narrows them
// when gEditMode shows that it holds the right kind of object.
const char* FindListTitle(int kind, int32_t value)
{
    switch (kind) {
    case FIND_LINE_TAGS: return "Find LineDef Tags";
    case FIND_LINE_TYPE: return "Find LineDef Type";
    case FIND_LINE_ID: return "Find Line ID";
    case FIND_SECTOR_TYPE: return "Find Sector Type";
    case FIND_SECTOR_TAGS: return "Find Sector Tags";
    case FIND_SECTOR_LIGHTS: return "Find Sector Lights";
    case FIND_CEILING_HEIGHTS:
    case FIND_FLOOR_HEIGHTS: return "Find Sector Height";
    case FIND_THING_TYPE: return "Find Thing Type";
    case FIND_THING_TID:
    case FIND_POLY_ID: return "Find Thing TID";
    case FIND_FLATS: return value == 339 ? "Find Ceiling" : value == 340 ? "Find Floor" : "Find All Flats";
    case FIND_TEXTURES:
        return value == 325   ? "Find Upper Texture"
               : value == 326 ? "Find Normal Texture"
               : value == 327 ? "Find Lower Texture"
                              : "Find All Texture";
    case FIND_LINE_ARGS: return "Find HEXEN Args";
    case FIND_LINE_TID: return "Find Line TID";
    case FIND_SCRIPTS: return "Find Scripts";
    default: return "";
    }
}

// An 8-character name field as a terminated string.
// The tag-kind bits of a linedef's type.
static uint16_t TagKind(const LineDef& l) { return GetLineDefType(l.special, l.args[2])->tagKind; }

// Linedef tags name sectors (in Hexen format only by their type).
static int TagsSectors(const LineDef& l) { return !IsHexenFormat() || (TagKind(l) & (TAG_SECTOR | TAG_OPTION)); }

// One object found: its group value and its line.
struct FindHit {
    // Wide enough for both readings of a 16-bit field: a tag of 65535 is kept as -1, a linedef
    // type of 65535 stays 65535.
    int32_t key;
    std::string line;
};

static std::string LineOf(int32_t key, int32_t i)
{
    // The key is padded with zeros so that text order follows number order: 00012 sorts before
    // 00100, while a bare 100 would sort before 12. The kind word takes six columns here and in
    // SectorOf and ThingOf, which lines the object numbers up.
    return FormatText("%05d Line  %5d %.16s", key, i, GetLineDefTypeShortText(&gLevel.lineDefs[i]));
}

static std::string SectorOf(int32_t key, int32_t i)
{
    return FormatText("%05d Sector%5d %.16s", key, i, GetSectorTypeShortText(gLevel.sectors[i].special));
}

static std::string ThingOf(int32_t key, int32_t i)
{
    return FormatText("%05d Thing %5hd %.16s", key, (int16_t)i, GetThingTypeDescription(gLevel.things[i].type));
}

// Linedefs whose tag field counts for a tag kind bit (kinds 2, 16, 17).
static void CollectLineIds(uint16_t bit, int32_t value, std::vector<FindHit>* hits)
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        int32_t key = (int16_t)l.tag;
        // A key of 0 means no id, which leaves value 0 free to mean all ids. The value must be
        // narrowed to signed 16 bits by the caller, as the key is here. The bit test also accepts
        // types that carry further kind bits, whereas FindFreeLineId wants the line id kind alone.
        if (key != 0 && (value == 0 || key == value) && (TagKind(l) & bit))
            hits->push_back({key, LineOf(key, i)});
    }
}

// Sectors by a field (non-zero only when asked), in value's group or all.
template <typename Key> static void CollectSectors(Key key, bool nonZero, int32_t value, std::vector<FindHit>* hits)
{
    for (int32_t i = 0; i < gLevel.sectorCount; i++) {
        int32_t k = key(gLevel.sectors[i]);
        // nonZero drops untagged sectors from a tag search. Light and height searches leave it
        // off, because 0 is a real light level or height there and forms its own group. The
        // callers in this file pass value 0, so these searches list every value found.
        if ((!nonZero || k != 0) && (value == 0 || k == value))
            hits->push_back({k, SectorOf(k, i)});
    }
}

// The sectors and linedefs of a tag; the groups are the tags of linedefs
// (kind 0) or of sectors (kind 4).
static void CollectTags(int kind, std::vector<FindHit>* hits)
{
    std::vector<FindHit> lines, sectors;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        int32_t k = (int16_t)gLevel.lineDefs[i].tag;
        if (k != 0 && TagsSectors(gLevel.lineDefs[i]))
            lines.push_back({k, LineOf(k, i)});
    }
    CollectSectors([](const Sector& s) { return (int32_t)(int16_t)s.tag; }, true, 0, &sectors);
    // The kind decides which side supplies the groups, and both sides are then filtered by them.
    // With linedef tags 3 and 5 and sector tags 5 and 7, FIND_LINE_TAGS lists the lines of 3 and 5
    // and the sector of 5; FIND_SECTOR_TAGS lists the line of 5 and the sectors of 5 and 7.
    std::set<int32_t> groups;
    for (const FindHit& h : kind == FIND_LINE_TAGS ? lines : sectors)
        groups.insert(h.key);
    for (const std::vector<FindHit>* part : {&lines, &sectors})
        for (const FindHit& h : *part)
            if (groups.count(h.key))
                hits->push_back(h);
}

// The grouped kinds: every object with its key.
static void CollectGrouped(int kind, int32_t value, std::vector<FindHit>* hits)
{
    switch (kind) {
    case FIND_LINE_TAGS:
    case FIND_SECTOR_TAGS: CollectTags(kind, hits); break;
    case FIND_LINE_TYPE:
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            int32_t k = (uint16_t)gLevel.lineDefs[i].special;
            // Types compare as unsigned 16-bit numbers, unlike tags and ids, so the value gets the
            // same cast as the key.
            if (k != 0 && (value == 0 || k == (uint16_t)value))
                hits->push_back({k, LineOf(k, i)});
        }
        break;
    case FIND_LINE_ID: CollectLineIds(TAG_LINEID, (int16_t)value, hits); break;
    case FIND_LINE_TID: CollectLineIds(TAG_TID, (int16_t)value, hits); break;
    case FIND_SCRIPTS: CollectLineIds(TAG_SCRIPT, (int16_t)value, hits); break;
    case FIND_SECTOR_TYPE:
        for (int32_t i = 0; i < gLevel.sectorCount; i++) {
            int32_t k = gLevel.sectors[i].special;
            if (k != 0 && (value == 0 || k == (uint16_t)value))
                hits->push_back({k, FormatText("%05d Sector%5hd %.16s", k, (int16_t)i, GetSectorTypeShortText(k))});
        }
        break;
    case FIND_SECTOR_LIGHTS: CollectSectors([](const Sector& s) { return (int32_t)s.light; }, false, 0, hits); break;
    case FIND_CEILING_HEIGHTS:
        CollectSectors([](const Sector& s) { return (int32_t)s.ceilingHeight; }, false, 0, hits);
        break;
    case FIND_FLOOR_HEIGHTS:
        CollectSectors([](const Sector& s) { return (int32_t)s.floorHeight; }, false, 0, hits);
        break;
    case FIND_THING_TYPE:
        for (int32_t i = 0; i < gLevel.thingCount; i++) {
            int32_t k = gLevel.things[i].type;
            // Type 0 is not skipped here, unlike the type searches for linedefs and sectors.
            if (value == 0 || k == (uint16_t)value)
                hits->push_back({k, ThingOf(k, i)});
        }
        break;
    case FIND_THING_TID:
    case FIND_POLY_ID:
        for (int32_t i = 0; i < gLevel.thingCount; i++) {
            const Thing& t = gLevel.things[i];
            // The angle is a polyobject number just for these things. Without the test, the facing
            // of ordinary things would be listed as numbers.
            if (kind == FIND_POLY_ID && !IsPolyObjThing(&t))
                continue;
            int32_t k = (int16_t)(kind == FIND_POLY_ID ? t.angle : t.tid);
            if (k != 0 && (value == 0 || k == (int16_t)value))
                hits->push_back({k, ThingOf(k, i)});
        }
        break;
    }
}

static void CollectFlats(int32_t id, const char* name, std::vector<std::string>* lines)
{
    for (int32_t i = 0; i < gLevel.sectorCount; i++) {
        const Sector& s = gLevel.sectors[i];
        // Command 323 takes both surfaces, 339 ceilings and 340 floors. A sector matching on both
        // gives two lines, and since they start with the sector number, sorting puts them together
        // with "ceil" before "floor".
        if ((id == 323 || id == 339) && LumpNamesEqual(s.ceilingFlat, name))
            lines->push_back(FormatText("%05hu ceil  %5hd %.16s", (uint16_t)i, (int16_t)i, Name8(name).c_str()));
        if ((id == 323 || id == 340) && LumpNamesEqual(s.floorFlat, name))
            lines->push_back(FormatText("%05hu floor %5hd %.16s", (uint16_t)i, (int16_t)i, Name8(name).c_str()));
    }
}

static void CollectTextures(int32_t id, const char* name, std::vector<std::string>* lines)
{
    struct Position {
        int id;
        size_t offset;
        const char* format;
    };
    // The offsets let one loop compare three fields of a sidedef. They count on these fields being
    // character arrays inside SideDef, so a change of their type has to be followed here.
    const Position positions[] = {
        {325, offsetof(SideDef, upper), "%05d top   %5d %.8s"},
        {326, offsetof(SideDef, middle), "%05d middle%5d %.8s"},
        {327, offsetof(SideDef, lower), "%05d lower %5d %.8s"},
    };
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        for (const Position& p : positions) {
            if (id != 324 && id != p.id)
                continue;
            // The flag merges the two sides: a linedef with the texture on both front and back
            // gives one line per position, not two.
            bool found = false;
            for (uint32_t side : {l.frontSide, l.backSide})
                if (side != LINE_SIDE_NONE && LumpNamesEqual((const char*)&gLevel.sideDefs[side] + p.offset, name))
                    found = true;
            if (found)
                lines->push_back(FormatText(p.format, i, i, Name8(name).c_str()));
        }
    }
}

static void CollectArgs(const int32_t args[5], std::vector<std::string>* lines)
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        for (int k = 0; k < 5; k++) {
            // A 0 means that this argument was not asked for, so the search cannot look for an
            // argument that is 0.
            if (args[k] == 0)
                continue;
            // The first of the five arguments lives in the tag field, the other four in args[0] to
            // args[3]. Each is matched by itself, so one hit is enough: asking for 5 first and 7
            // third gives a linedef with both the lines "1=005" and "3=007".
            int32_t arg = k == 0 ? (int16_t)l.tag : l.args[k - 1];
            if (k == 0 ? arg != (int16_t)args[k] : arg != args[k])
                continue;
            lines->push_back(
                FormatText("%d=%03hu Line  %5d %.16s", k + 1, (uint16_t)arg, i, GetLineDefTypeShortText(&l)));
        }
    }
}

int CollectFindLines(int kind, int32_t value, const char* name, const int32_t args[5], std::vector<std::string>* lines)
{
    lines->clear();
    if (kind < 0 || kind >= FIND_KIND_COUNT || kind == 11 || kind == 15)
        return -2;
    if (kind == FIND_FLATS) {
        CollectFlats(value, name, lines);
    } else if (kind == FIND_TEXTURES) {
        CollectTextures(value, name, lines);
    } else if (kind == FIND_LINE_ARGS) {
        CollectArgs(args, lines);
    } else {
        std::vector<FindHit> hits;
        CollectGrouped(kind, value, &hits);
        std::set<int32_t> groups;
        for (FindHit& h : hits) {
            // insert reports true just the first time a key is seen, so each group gets one
            // heading wherever its hits stand in the vector. The sort below brings heading and
            // hits together.
            if (groups.insert(h.key).second)
                lines->push_back(FormatText("%05d -----", h.key));
            lines->push_back(std::move(h.line));
        }
    }
    for (std::string& line : *lines)
        if (line.size() > 63)
            line.resize(63);
    // A dash sorts before letters, which puts a heading above its group. Negative keys come before
    // the others and run by magnitude: -0005 stands before -0128.
    std::sort(lines->begin(), lines->end());
    return (int)lines->size();
}

std::string FindListHeader(int32_t value, int lines)
{
    return FormatText("%05hd -----      %d", (int16_t)value, lines);
}

int BuildFindList(HWND window, int32_t value, const char* name, const int32_t args[5], int kind)
{
    // Tested before the search, so a list that is already open costs no scan of the level.
    if (GetFindListWindow(kind))
        return -1;
    std::vector<std::string> lines;
    int n = CollectFindLines(kind, value, name, args, &lines);
    if (n == -2) {
        ErrorBox(window, "Invalid search type?");
        return 0;
    }
    if (n == 0)
        return 0;
    OpenFindListWindow(window, kind, FindListTitle(kind, value), FindListHeader(value, n).c_str(), lines);
    return n;
}

// --- replace -----------------------------------------------------------------------

int ReplaceThingTypes(uint16_t find, uint16_t with, int32_t percent)
{
    int32_t m = 0;
    for (int32_t i = 0; i < gLevel.thingCount; i++)
        m += gLevel.things[i].type == find;
    int32_t k = (m * percent) / 100;
    // Spreads the changes evenly over the matches. With 10 matches and 30 percent, k is 3 and step
    // is 3, so the 3rd, 6th and 9th match change. The tests for 0 keep the divisions defined.
    int32_t step = k == 0 || m / k == 0 ? 1 : m / k;
    // The selection holds numbers of the current mode's objects. In another mode the same numbers
    // would name linedefs or sectors, so it must be ignored then.
    bool selectedOnly = gEditMode == OBJ_THINGS && gSelection;
    int32_t countdown = step, changed = 0;
    for (int32_t i = 0; i < gLevel.thingCount; i++) {
        Thing& t = gLevel.things[i];
        if (t.type != find || (selectedOnly && !IndexListContains(gSelection, (uint32_t)i)))
            continue;
        if (--countdown == 0) {
            t.type = with;
            countdown = step;
            changed++;
        }
    }
    return changed;
}

int ReplaceFlats(int id, const char* find, const char* with)
{
    bool selectedOnly = gEditMode == OBJ_SECTORS && gSelection;
    int changed = 0;
    for (int32_t i = 0; i < gLevel.sectorCount; i++) {
        Sector& s = gLevel.sectors[i];
        if (selectedOnly && !IndexListContains(gSelection, (uint32_t)i))
            continue;
        // The comma ties the count to the if; as a separate statement without braces it would run
        // for each sector. Fields are counted, not sectors, so one sector can add 2.
        if ((id == 329 || id == 337) && LumpNamesEqual(s.ceilingFlat, find))
            SetLumpNameField(s.ceilingFlat, with), changed++;
        if ((id == 329 || id == 338) && LumpNamesEqual(s.floorFlat, find))
            SetLumpNameField(s.floorFlat, with), changed++;
    }
    return changed;
}

int ReplaceWallTextures(int id, const char* find, const char* with)
{
    // Starts with all sidedefs allowed when there is no linedef selection, else with none, and the
    // loop below then admits the sides of the selected linedefs. The texture fields belong to
    // sidedefs while the selection names linedefs, hence this detour.
    std::vector<bool> inSet(gLevel.sideDefCount, !(gEditMode == OBJ_LINEDEFS && gSelection));
    if (gEditMode == OBJ_LINEDEFS)
        for (const IndexNode* node = gSelection; node; node = node->next)
            for (uint32_t side : {gLevel.lineDefs[node->value].frontSide, gLevel.lineDefs[node->value].backSide})
                if (side != LINE_SIDE_NONE)
                    inSet[side] = true;
    int changed = 0;
    for (int32_t i = 0; i < gLevel.sideDefCount; i++) {
        if (!inSet[i])
            continue;
        SideDef& s = gLevel.sideDefs[i];
        if ((id == 330 || id == 331) && LumpNamesEqual(s.upper, find))
            SetLumpNameField(s.upper, with), changed++;
        if ((id == 330 || id == 333) && LumpNamesEqual(s.lower, find))
            SetLumpNameField(s.lower, with), changed++;
        if ((id == 330 || id == 332) && LumpNamesEqual(s.middle, find))
            SetLumpNameField(s.middle, with), changed++;
    }
    return changed;
}

int ChangeSideDefSectors(const IndexNode* first, uint32_t from, uint32_t to)
{
    int changed = 0;
    for (const IndexNode* node = first; node; node = node->next) {
        const LineDef& l = gLevel.lineDefs[node->value];
        // The list must hold linedef numbers, and the caller must pass an existing sector as the
        // new one, since neither is checked here. Both sides are tested separately, so one linedef
        // can add 2 to the result.
        for (uint32_t side : {l.frontSide, l.backSide})
            if (side != LINE_SIDE_NONE && gLevel.sideDefs[side].sector == from)
                gLevel.sideDefs[side].sector = to, changed++;
    }
    return changed;
}
