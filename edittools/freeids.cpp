// freeids.cpp - the free tag, line id, TID and polyobject number finders.
#include "edittools/freeids.h"

#include <algorithm>
#include <vector>

#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/wad.h"

// Holds the results of the four scans below, which collect the numbers in use from gLevel, sort
// them and look for the first gap. Tags have their own scan; line ids, TIDs and polyobject numbers
// share ScanKeys. Nothing updates the record when the level changes, so a finder must run again
// before its fields are read.
FreeIdStats gFreeIdStats;

int LineDefTagsSectors(const LineDef* l)
{
    if (gMapFormat != GAME_HEXEN)
        return 1;
    // Special 0 is answered before the type lookup: without a special, a Hexen linedef tags
    // nothing.
    if (l->special == 0)
        return 0;
    return (GetLineDefType(l->special, l->args[2])->tagKind & (TAG_SECTOR | TAG_OPTION)) != 0;
}

int16_t FindFreeTag()
{
    std::vector<int16_t> tags;
    for (int32_t i = 0; i < gLevel.sectorCount; i++)
        if ((int16_t)gLevel.sectors[i].tag > 0)
            tags.push_back((int16_t)gLevel.sectors[i].tag);
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        // In Hexen format just the low byte counts, so 0x0105 is taken as tag 5.
        int16_t tag = gMapFormat == GAME_HEXEN ? (int16_t)(l.tag & 0xFF) : (int16_t)l.tag;
        if (tag > 0 && LineDefTagsSectors(&l))
            tags.push_back(tag);
    }
    std::sort(tags.begin(), tags.end());
    int32_t free = 1, highest = 0;
    if (!tags.empty()) {
        highest = tags.back();
        free = highest + 1;
        // A sentinel one above the highest lets the loop compare each real tag with a successor.
        // Tags 2, 2, 3, 6 become 2, 2, 3, 6, 7; the step from 3 to 6 is the first gap, so 4 is
        // free.
        tags.push_back((int16_t)(highest + 1));
        for (size_t i = 0; i + 1 < tags.size(); i++)
            if (tags[i] != tags[i + 1] && tags[i] + 1 < tags[i + 1]) {
                free = tags[i] + 1;
                break;
            }
        // The sentinel goes before the count is stored. Duplicates do count, so the example gives
        // 4.
        tags.pop_back();
    }
    gFreeIdStats.freeTag = (int16_t)free;
    gFreeIdStats.highestTag = highest;
    gFreeIdStats.tagCount = (int16_t)tags.size();
    return (int16_t)free;
}

namespace {

struct ScanResult {
    int32_t free = 1, highest = 0, count = 0;
};

// Keys sorted in signed 16-bit order; see FindFreeLineId.
ScanResult ScanKeys(std::vector<int16_t> keys)
{
    std::sort(keys.begin(), keys.end());
    ScanResult r;
    for (size_t i = 0; i < keys.size(); i++) {
        int32_t k = keys[i];
        r.count++;
        r.highest = k;
        if (i == 0)
            r.free = k > 1 ? 1 : k + 1;
        // Moves the candidate along the run of keys. For 1, 2, 2, 5 it starts at 2, becomes 3 at
        // the first 2 and stays there, with highest 5 and count 4.
        if ((i == 0 || k != keys[i - 1]) && r.free == k)
            r.free = k + 1;
    }
    return r;
}

}  // namespace

int32_t FindFreeLineId()
{
    std::vector<int16_t> keys;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (l.tag != 0 && l.special != 0 && GetLineDefType(l.special, l.args[2])->tagKind == TAG_LINEID)
            keys.push_back((int16_t)l.tag);
    }
    ScanResult r = ScanKeys(keys);
    gFreeIdStats.freeLineId = r.free;
    gFreeIdStats.highestLineId = r.highest;
    gFreeIdStats.lineIdCount = r.count;
    return r.free;
}

int16_t FindFreeTid()
{
    std::vector<int16_t> keys;
    for (int32_t i = 0; i < gLevel.thingCount; i++)
        if (gLevel.things[i].tid != 0)
            keys.push_back((int16_t)gLevel.things[i].tid);
    ScanResult r = ScanKeys(keys);
    gFreeIdStats.freeTid = (int16_t)r.free;
    gFreeIdStats.highestTid = r.highest;
    gFreeIdStats.tidCount = (int16_t)r.count;
    return (int16_t)r.free;
}

int16_t FindFreePolyId()
{
    std::vector<int16_t> keys;
    for (int32_t i = 0; i < gLevel.thingCount; i++)
        if (gLevel.things[i].angle != 0 && IsPolyObjThing(&gLevel.things[i]))
            keys.push_back((int16_t)gLevel.things[i].angle);
    ScanResult r = ScanKeys(keys);
    gFreeIdStats.freePolyId = (int16_t)r.free;
    gFreeIdStats.highestPolyId = r.highest;
    gFreeIdStats.polyIdCount = (int16_t)r.count;
    return (int16_t)r.free;
}

void RefreshFreeNumbers()
{
    FindFreeTag();
    FindFreeLineId();
    FindFreeTid();
    FindFreePolyId();
}
