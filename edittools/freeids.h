// freeids.h - the free tag of the current level: the lowest sector tag not
// in use above the ones in use, the highest and how many objects use one.
// (The finders of thing ids, polyobject numbers and line ids share the
// record and come with the property editors.)
#pragma once
#include <cstdint>

struct FreeIdStats {
    int16_t freeTag;
    int32_t freeLineId;
    int16_t freeTid;
    int16_t freePolyId;
    int32_t highestPolyId;
    int32_t highestTid;
    int32_t highestTag;
    int32_t highestLineId;
    int16_t tidCount;
    int16_t polyIdCount;
    int16_t tagCount;
    int32_t lineIdCount;
};

extern FreeIdStats gFreeIdStats;

// 1 when the linedef's tag field names sectors: any non-zero tag in Doom
// format; in Hexen format only a special whose type tags sectors.
struct LineDef;
int LineDefTagsSectors(const LineDef* lineDef);

// Tags of gLevel (sectors and tagging linedefs, signed 16-bit, above 0):
// 1 when none is used, else the first gap above the smallest, or the
// highest + 1. Fills freeTag, highestTag and tagCount; returns the free tag.
int16_t FindFreeTag();
