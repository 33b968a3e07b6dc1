// level_fixture.cpp - drawn levels, freedoom levels and identity stamps.
#include "level_fixture.h"

#include <cstdio>
#include <cstring>

#include "core/levelreader.h"
#include "core/wad.h"
#include "testsupport/wadfixture.h"

// Fills gLevel for other tests, either from a short list of vertexes and lines or from a freedoom2
// level, and then lets them follow objects through a renumbering. A test stamps after the level is
// complete, changes it, and reads the ids back at the new indexes. ReferencesInRange checks that
// the links between the arrays still hold.
void DrawLevel(const std::vector<Vertex>& vertexes, const std::vector<DrawnLine>& lines, int32_t sectors)
{
    InitObjectSet(&gLevel);
    gLevel.mapFormat = 1;
    for (const Vertex& v : vertexes)
        AppendVertex(&gLevel, &v);
    for (int32_t i = 0; i < sectors; i++) {
        Sector s{};
        s.ceilingHeight = 128;
        // Eight characters fill the field with no terminator; the seven of the ceiling name leave
        // the zero that Sector s{} put there.
        memcpy(s.floorFlat, "FLOOR4_8", 8);
        memcpy(s.ceilingFlat, "CEIL3_5", 7);
        s.light = 160;
        AppendSector(&gLevel, &s);
    }
    for (const DrawnLine& d : lines) {
        LineDef l{};
        l.startVertex = d.start;
        l.endVertex = d.end;
        // Doom's line flags: 4 is two-sided, 1 blocks movement.
        l.flags = d.back >= 0 ? 4 : 1;
        l.frontSide = l.backSide = LINE_SIDE_NONE;
        int32_t sides[2] = {d.front, d.back};
        for (int k = 0; k < 2; k++) {
            if (sides[k] < 0)
                continue;
            SideDef s{};
            memcpy(s.middle, "STARTAN3", 8);
            s.upper[0] = s.lower[0] = '-';
            s.sector = (uint32_t)sides[k];
            // Append first, then take count - 1: that is the index of the sidedef just added.
            AppendSideDef(&gLevel, &s);
            (k == 0 ? l.frontSide : l.backSide) = (uint32_t)(gLevel.sideDefCount - 1);
        }
        AppendLineDef(&gLevel, &l);
    }
    ComputeObjectSetBounds(&gLevel);
}

bool ReadFreedoom2Level(const char* level)
{
    static char path[260];
    snprintf(path, sizeof path, "%s", kFreedoom2);
    // Probed first, so that a missing file returns false without reaching OpenWad.
    if (FILE* f = fopen(path, "rb"))
        fclose(f);
    else
        return false;
    if (OpenWad(path, "IWAD", 0) != 0)
        return false;
    return ReadLevel(nullptr, &gLevel, level, 0) == 1;
}

void StampIdentities()
{
    for (int32_t i = 0; i < gLevel.vertexCount; i++) {
        // The index is split so that the signed x never goes negative: 40000 is stored as x 7232
        // and y 1, and VertexId gives 1 << 15 | 7232 = 40000. Sidedefs use the same split.
        gLevel.vertexes[i].x = (int16_t)(i & 0x7FFF);
        gLevel.vertexes[i].y = (int16_t)(i >> 15);
    }
    for (int32_t i = 0; i < gLevel.sideDefCount; i++) {
        gLevel.sideDefs[i].xOffset = (int16_t)(i & 0x7FFF);
        gLevel.sideDefs[i].yOffset = (int16_t)(i >> 15);
    }
    for (int32_t i = 0; i < gLevel.sectorCount; i++)
        gLevel.sectors[i].tag = (uint16_t)i;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        gLevel.lineDefs[i].drawMark = (uint32_t)i;
}

int32_t VertexId(uint32_t n) { return gLevel.vertexes[n].x | gLevel.vertexes[n].y << 15; }

int32_t SideId(uint32_t n) { return gLevel.sideDefs[n].xOffset | gLevel.sideDefs[n].yOffset << 15; }

int32_t SectorId(uint32_t n) { return gLevel.sectors[n].tag; }

int32_t LineId(uint32_t n)
{
    int32_t id;
    // Copies the four bytes unchanged, which returns the unsigned stamp as the signed index.
    memcpy(&id, &gLevel.lineDefs[n].drawMark, 4);
    return id;
}

bool ReferencesInRange(std::string* fault)
{
    char text[120];
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        // Counts are compared as unsigned, so in an empty array no index passes. LINE_SIDE_NONE is
        // allowed for sides but not for vertexes, nor for a sidedef's sector below. The first bad
        // reference ends the check and is the one reported.
        bool ok = l.startVertex < (uint32_t)gLevel.vertexCount && l.endVertex < (uint32_t)gLevel.vertexCount &&
                  (l.frontSide == LINE_SIDE_NONE || l.frontSide < (uint32_t)gLevel.sideDefCount) &&
                  (l.backSide == LINE_SIDE_NONE || l.backSide < (uint32_t)gLevel.sideDefCount);
        if (!ok) {
            snprintf(text, sizeof text, "linedef %d refers past an array", i);
            *fault = text;
            return false;
        }
    }
    for (int32_t i = 0; i < gLevel.sideDefCount; i++) {
        if (gLevel.sideDefs[i].sector >= (uint32_t)gLevel.sectorCount) {
            snprintf(text, sizeof text, "sidedef %d refers past the sectors", i);
            *fault = text;
            return false;
        }
    }
    return true;
}
