// freeids.cpp - the free tag finder.
#include "edittools/freeids.h"

#include <algorithm>
#include <vector>

#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/wad.h"

FreeIdStats gFreeIdStats;

int LineDefTagsSectors(const LineDef* l)
{
    if (gMapFormat != 4)
        return 1;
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
        int16_t tag = gMapFormat == 4 ? (int16_t)(l.tag & 0xFF) : (int16_t)l.tag;
        if (tag > 0 && LineDefTagsSectors(&l))
            tags.push_back(tag);
    }
    std::sort(tags.begin(), tags.end());
    int32_t free = 1, highest = 0;
    if (!tags.empty()) {
        highest = tags.back();
        free = highest + 1;
        tags.push_back((int16_t)(highest + 1));
        for (size_t i = 0; i + 1 < tags.size(); i++)
            if (tags[i] != tags[i + 1] && tags[i] + 1 < tags[i + 1]) {
                free = tags[i] + 1;
                break;
            }
        tags.pop_back();
    }
    gFreeIdStats.freeTag = (int16_t)free;
    gFreeIdStats.highestTag = highest;
    gFreeIdStats.tagCount = (int16_t)tags.size();
    return (int16_t)free;
}
