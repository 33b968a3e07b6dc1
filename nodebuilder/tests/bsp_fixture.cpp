/*
 * Builds BspLevel objects for the tests, either from a TestMap in memory or from a level in an
 * IWAD, and runs the node builder over them. A TestMap is converted field by field without
 * touching the disk. An IWAD level is first cut out into a small WAD in the test's directory and
 * then read back through the builder's own loaders. Either kind of level can then go through the
 * build and the validator, whose messages come back as text.
 */
#include "bsp_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "nodebuilder/input.h"
#include "nodebuilder/polyobj.h"

BspLevel LevelFromTestMap(const TestMap& map)
{
    BspLevel level;
    level.format = map.hexen ? kFormatHexen : kFormatDoom;
    std::strcpy(level.name, "MAP01");
    for (auto v : map.vertices)
        level.vertices.push_back(BspVertex{int16_t(v.first), int16_t(v.second)});
    level.usedVertexCount = int32_t(level.vertices.size());
    for (const TestLine& l : map.lines) {
        BspLineDef d{};
        d.start = uint32_t(l.v1);
        d.end = uint32_t(l.v2);
        // A line with a back side gets bit 4, the two-sided flag, so a test need not set it: flags
        // 1 with back 7 gives 5.
        d.flags = uint16_t(l.flags | (l.back >= 0 ? 4 : 0));
        d.special = uint16_t(l.special);
        d.tag = uint16_t(l.tag);
        d.front = l.front < 0 ? kNoSide : uint32_t(l.front);
        d.back = l.back < 0 ? kNoSide : uint32_t(l.back);
        level.lines.push_back(d);
    }
    for (int sector : map.sides) {
        BspSideDef s{};
        // The struct starts zeroed, so one copied byte leaves a terminated "-". The eight
        // characters of STARTAN3 are copied without a terminator.
        std::memcpy(s.upper, "-", 1);
        std::memcpy(s.lower, "-", 1);
        std::memcpy(s.middle, "STARTAN3", 8);
        s.sector = int16_t(sector);
        level.sides.push_back(s);
    }
    for (int i = 0; i < map.sectors; i++) {
        BspSector s{};
        s.ceilingHeight = 128;
        // Sectors beyond the end of sectorTags get tag 0, so a test may list only the first few.
        s.tag = int16_t(size_t(i) < map.sectorTags.size() ? map.sectorTags[size_t(i)] : 0);
        level.sectors.push_back(s);
    }
    // Things are kept as raw records in the map format's layout, so thingCount has to be counted
    // separately. Each entry must hold at least five values.
    for (const std::vector<int>& t : map.things) {
        if (map.hexen) {
            HexenThing h{};
            h.x = int16_t(t[0]);
            h.y = int16_t(t[1]);
            h.angle = uint16_t(t[2]);
            h.type = uint16_t(t[3]);
            h.flags = uint16_t(t[4]);
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&h);
            level.things.insert(level.things.end(), p, p + sizeof h);
        } else {
            DoomThing d{int16_t(t[0]), int16_t(t[1]), uint16_t(t[2]), uint16_t(t[3]), uint16_t(t[4])};
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&d);
            level.things.insert(level.things.end(), p, p + sizeof d);
        }
        level.thingCount++;
    }
    return level;
}

void BuildLevel(BspLevel* level, const BspSettings& settings, BspTree* tree)
{
    BspSegList segs;
    CreateInitialSegs(*level, settings, &segs);
    // Works on the initial segs, so it has to come between their creation and the tree build.
    if (level->format == kFormatHexen)
        FindPolyobjSectors(*level, settings, &segs);
    BuildBspTree(*level, settings, &segs, tree);
}

// Returns one validator message per line; an empty string means the validator reported nothing.
std::string BuildAndValidate(BspLevel* level, const BspSettings& settings, BspTree* tree)
{
    BuildLevel(level, settings, tree);
    ValidateReport report;
    ValidateBspTree(*level, *tree, &report);
    std::string text;
    for (const std::string& m : report.messages)
        text += m + "\n";
    return text;
}

static bool IsLevelName(const std::string& n)
{
    // The digits aren't checked: E1M1 and MAP01 match, but so would MAPXY.
    return (n.size() == 4 && n[0] == 'E' && n[2] == 'M') || (n.size() == 5 && n.compare(0, 3, "MAP") == 0);
}

std::vector<std::string> IwadLevels(const std::string& iwad)
{
    std::vector<std::string> names;
    for (const TestLump& l : ReadWad(iwad))
        if (IsLevelName(l.name))
            names.push_back(l.name);
    return names;
}

int LoadIwadLevel(const std::string& iwad, const std::string& name, const TestDir& dir, BspLevel* level)
{
    // Freedoom's IWADs are large: read each once per test program.
    static std::string cachedPath;
    static std::vector<TestLump> all;
    // Only the latest IWAD is held, so switching to another path replaces it.
    if (cachedPath != iwad) {
        all = ReadWad(iwad);
        cachedPath = iwad;
    }
    std::string path = dir.File(name + ".wad");
    // Returns 0 if the level can't be extracted, with the caller's level still untouched; a
    // failure after ClearLevel leaves it cleared.
    if (ExtractLevelWad(all, name, path) != 1)
        return 0;
    BspSettings settings;
    ClearLevel(*level);
    if (ReadWadDirectory(path.c_str(), name.c_str(), settings) < 0)
        return 0;
    LoadThings(*level);
    LoadLineDefs(*level);
    LoadSideDefs(*level);
    LoadVertexes(*level, settings);
    PrepareNodeRoom(*level);
    LoadSectors(*level);
    CheckLevelReferences(*level);
    CloseInput();
    std::snprintf(level->name, sizeof level->name, "%s", name.c_str());
    return 1;
}
