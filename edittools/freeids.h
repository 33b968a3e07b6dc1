// freeids.h - the free numbers of the current level: the lowest sector tag,
// line id, thing id (TID) and polyobject number not in use, the highest in
// use and how many objects use one. The edit dialogs show them beside the
// last number the user typed of each kind.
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

// The common scan of line ids, TIDs and polyobject numbers (signed 16-bit
// keys): 1 when the smallest key in use is above 1, else the first number
// after the run of consecutive keys that starts at the smallest.
// Line ids: linedefs with a non-zero first argument whose special's tag
// kind is exactly the line id. Fills freeLineId, highestLineId, lineIdCount.
int32_t FindFreeLineId();
// Things with a non-zero TID. Fills freeTid, highestTid, tidCount.
int16_t FindFreeTid();
// Polyobject things with a non-zero number (kept in the angle field).
// Fills freePolyId, highestPolyId, polyIdCount.
int16_t FindFreePolyId();
// All four finders (after a level is read, after undo and redo).
void RefreshFreeNumbers();
