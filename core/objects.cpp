// objects.cpp - level records and object sets.
#include "core/objects.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "core/wad.h"
#include "common/appstate.h"
#include "common/messages.h"

// Allocates, copies, grows and frees the five record arrays of an ObjectSet and looks up what its
// records say. A set begins with InitObjectSet or CopyObjectSet and ends with FreeObjectSet, which
// leaves it ready for either. In between, the Append routines grow the set they are given through
// AppendRecord, while ResizeObject works on gLevel alone through ResizeArray. Both paths hold a
// LevelRecordsChange, which sets gLevelRecordsChanging when the set is gLevel. Growth can move an
// array, so a pointer to a record may not outlast it.
int gLevelRecordsChanging;
ObjectSet* gLevelSetAside;

// The old value is kept so that changes nest: while an outer one lives the flag is 1, an inner one
// saves and restores that 1, and only the end of the outer one brings back 0. A set other than
// gLevel leaves the flag as it stands.
LevelRecordsChange::LevelRecordsChange(const ObjectSet* set)
    : was_(gLevelRecordsChanging)
{
    if (set == &gLevel)
        gLevelRecordsChanging = 1;
}

LevelRecordsChange::~LevelRecordsChange() { gLevelRecordsChanging = was_; }

// A fresh array of capacity records of recordSize bytes.
static void* NewArray(int32_t capacity, int32_t recordSize) { return MemAlloc(capacity * recordSize); }

// On entry each array pointer must be null or own a block, since a non-null one is taken as a
// usable array with its capacity.
void InitObjectSet(ObjectSet* set)
{
    set->thingCount = set->lineDefCount = set->sideDefCount = set->vertexCount = set->sectorCount = 0;
    set->originTag = 0;
    if (!set->things) {
        set->thingCapacity = INIT_THINGS;
        set->things = (Thing*)NewArray(INIT_THINGS, sizeof(Thing));
    }
    if (!set->lineDefs) {
        set->lineDefCapacity = INIT_LINEDEFS;
        set->lineDefs = (LineDef*)NewArray(INIT_LINEDEFS, sizeof(LineDef));
    }
    if (!set->sideDefs) {
        set->sideDefCapacity = INIT_SIDEDEFS;
        set->sideDefs = (SideDef*)NewArray(INIT_SIDEDEFS, sizeof(SideDef));
    }
    if (!set->vertexes) {
        set->vertexCapacity = INIT_VERTEXES;
        set->vertexes = (Vertex*)NewArray(INIT_VERTEXES, sizeof(Vertex));
    }
    if (!set->sectors) {
        set->sectorCapacity = INIT_SECTORS;
        set->sectors = (Sector*)NewArray(INIT_SECTORS, sizeof(Sector));
    }
    set->subSectorCount = set->segCount = set->nodeCount = set->blockmapBytes = set->rejectBytes = 0;
    set->changes = set->geometryChanges = 0;
    set->maxX = set->maxY = EMPTY_BOX_MAX;
    set->minX = set->minY = EMPTY_BOX_MIN;
}

void FreeObjectSet(ObjectSet* set)
{
    if (!set)
        return;
    MemFree(set->things);
    MemFree(set->lineDefs);
    MemFree(set->sideDefs);
    MemFree(set->vertexes);
    MemFree(set->sectors);
    // The pointers become null so that a later InitObjectSet allocates new arrays instead of
    // taking the freed ones for its own.
    set->things = nullptr;
    set->lineDefs = nullptr;
    set->sideDefs = nullptr;
    set->vertexes = nullptr;
    set->sectors = nullptr;
    set->thingCapacity = set->thingCount = 0;
    set->lineDefCapacity = set->lineDefCount = 0;
    set->sideDefCapacity = set->sideDefCount = 0;
    set->vertexCapacity = set->vertexCount = 0;
    set->sectorCapacity = set->sectorCount = 0;
    set->changes = set->geometryChanges = 0;
}

// An array of capacity records holding the first count records of source
// (null when the capacity is 0). Only the records in use are copied: the
// rest of an array carries nothing, and leaving it untouched keeps a
// snapshot of a large level cheap.
static void* CopyArray(const void* source, int32_t capacity, int32_t count, int32_t recordSize)
{
    if (capacity <= 0)
        return nullptr;
    void* copy = MemAlloc(capacity * recordSize);
    // The smaller of count and capacity keeps the copy inside the new block. For 37 things in an
    // array of 400, the block takes 400 * 28 = 11200 bytes and 37 * 28 = 1036 are copied.
    if (source && count > 0)
        memcpy(copy, source, (size_t)(count < capacity ? count : capacity) * recordSize);
    return copy;
}

void CopyObjectSet(ObjectSet* target, const ObjectSet* source)
{
    if (!target || !source)
        return;
    // The arrays are copied one by one because assigning the whole struct would share them, and
    // freeing both sets would then free each block twice.
    target->things = (Thing*)CopyArray(source->things, source->thingCapacity, source->thingCount, sizeof(Thing));
    target->lineDefs =
        (LineDef*)CopyArray(source->lineDefs, source->lineDefCapacity, source->lineDefCount, sizeof(LineDef));
    target->sideDefs =
        (SideDef*)CopyArray(source->sideDefs, source->sideDefCapacity, source->sideDefCount, sizeof(SideDef));
    target->vertexes =
        (Vertex*)CopyArray(source->vertexes, source->vertexCapacity, source->vertexCount, sizeof(Vertex));
    target->sectors = (Sector*)CopyArray(source->sectors, source->sectorCapacity, source->sectorCount, sizeof(Sector));
    target->thingCapacity = source->thingCapacity;
    target->thingCount = source->thingCount;
    target->lineDefCapacity = source->lineDefCapacity;
    target->lineDefCount = source->lineDefCount;
    target->sideDefCapacity = source->sideDefCapacity;
    target->sideDefCount = source->sideDefCount;
    target->vertexCapacity = source->vertexCapacity;
    target->vertexCount = source->vertexCount;
    target->sectorCapacity = source->sectorCapacity;
    target->sectorCount = source->sectorCount;
    target->subSectorCount = source->subSectorCount;
    target->segCount = source->segCount;
    target->nodeCount = source->nodeCount;
    target->blockmapBytes = source->blockmapBytes;
    target->rejectBytes = source->rejectBytes;
    target->changes = source->changes;
    target->geometryChanges = source->geometryChanges;
    target->mapFormat = source->mapFormat;
    target->nodesBuilt = source->nodesBuilt;
    target->maxX = source->maxX;
    target->minX = source->minX;
    target->maxY = source->maxY;
    target->minY = source->minY;
}

int NeedsExtendedFormat(int32_t lineDefCount, int32_t sideDefCount)
{
    // 65534 sidedefs have numbers up to 65533, which keeps clear of 0xFFFF, the 16-bit mark for no
    // side in Doom's linedefs.
    return lineDefCount > 65534 || sideDefCount > 65534;
}

// Grows or shrinks one array by one record; growth adds step records. The
// count and the capacity change only once the block holds them: a growth
// refused for want of memory ends the program with both still true, and
// the crash save reads only records that exist.
static void ResizeArray(void** array, int32_t* capacity, int32_t* count, int32_t delta, int32_t step,
                        int32_t recordSize)
{
    // The size of delta does not count: 5 adds one record, as 1 does. Shrinking drops the last
    // record and keeps the block, so the caller must first move out of that place whatever it
    // wants to keep.
    if (delta < 1) {
        if (*count > 0)
            (*count)--;
        return;
    }
    // 400 things in a capacity of 400 grow it to 900, or 25200 bytes at 28 each, and the next 499
    // additions need no new block.
    if (*count >= *capacity) {
        *array = MemRealloc(*array, (uint32_t)((*capacity + step) * recordSize));
        *capacity += step;
    }
    (*count)++;
}

void ResizeObject(int16_t type, int32_t delta)
{
    ObjectSet* set = &gLevel;
    // A growth refused here cuts the change that asked for it short.
    LevelRecordsChange change(set);
    switch (type) {
    case OBJ_THINGS:
        ResizeArray((void**)&set->things, &set->thingCapacity, &set->thingCount, delta, STEP_THINGS, sizeof(Thing));
        break;
    case OBJ_LINEDEFS:
        ResizeArray((void**)&set->lineDefs, &set->lineDefCapacity, &set->lineDefCount, delta, STEP_LINEDEFS,
                    sizeof(LineDef));
        break;
    case OBJ_SIDEDEFS:
        ResizeArray((void**)&set->sideDefs, &set->sideDefCapacity, &set->sideDefCount, delta, STEP_SIDEDEFS,
                    sizeof(SideDef));
        break;
    case OBJ_VERTEXES:
        ResizeArray((void**)&set->vertexes, &set->vertexCapacity, &set->vertexCount, delta, STEP_VERTEXES,
                    sizeof(Vertex));
        break;
    case OBJ_SECTORS:
        ResizeArray((void**)&set->sectors, &set->sectorCapacity, &set->sectorCount, delta, STEP_SECTORS,
                    sizeof(Sector));
        break;
    default: FatalError("ResizeObject wrong type %hd", type);
    }
}

// Appends one record; growth makes the capacity count + step. As in
// ResizeArray, the count and the capacity follow the block, and a growth of
// the level's arrays marks its records as changing.
static void AppendRecord(const ObjectSet* set, void** array, int32_t* capacity, int32_t* count, const void* record,
                         int32_t step, int32_t recordSize)
{
    if (!record)
        return;
    LevelRecordsChange change(set);
    if (*count >= *capacity) {
        // The new capacity is reckoned from count, not from the old capacity: 400 things at 400
        // give 801, so 400 places are free after this record.
        int32_t grown = *count + 1 + step;
        *array = MemRealloc(*array, (uint32_t)(grown * recordSize));
        *capacity = grown;
    }
    // record must not lie in this same array, because the growth above may have moved the block it
    // pointed into.
    memcpy((char*)*array + (size_t)*count * recordSize, record, recordSize);
    (*count)++;
}

void AppendThing(ObjectSet* set, const Thing* record)
{
    AppendRecord(set, (void**)&set->things, &set->thingCapacity, &set->thingCount, record, 400, sizeof(Thing));
}

// The bytes go in as they are, so vertex and side numbers must already be those of the target set.
void AppendLineDef(ObjectSet* set, const LineDef* record)
{
    AppendRecord(set, (void**)&set->lineDefs, &set->lineDefCapacity, &set->lineDefCount, record, 1000, sizeof(LineDef));
}

void AppendSideDef(ObjectSet* set, const SideDef* record)
{
    AppendRecord(set, (void**)&set->sideDefs, &set->sideDefCapacity, &set->sideDefCount, record, 1000, sizeof(SideDef));
}

void AppendVertex(ObjectSet* set, const Vertex* record)
{
    AppendRecord(set, (void**)&set->vertexes, &set->vertexCapacity, &set->vertexCount, record, 1000, sizeof(Vertex));
}

void AppendSector(ObjectSet* set, const Sector* record)
{
    AppendRecord(set, (void**)&set->sectors, &set->sectorCapacity, &set->sectorCount, record, 200, sizeof(Sector));
}

Vertex* GetVertexArray(ObjectSet* set) { return set->vertexes; }

SideDef* CopySideDefArray(const SideDef* source, int32_t count)
{
    SideDef* copy = (SideDef*)MemAlloc(count * (int32_t)sizeof(SideDef));
    if (copy && count > 0)
        memcpy(copy, source, (size_t)count * sizeof(SideDef));
    return copy;
}

void BumpChangeCounter(uint16_t* counter)
{
    if (*counter < 0xFFFF)
        (*counter)++;
}

// FlipLineDefs raises both counters, so a flip gives 0 here; geometryChanges at 1 with changes at
// 0 gives 1.
int OnlyNodesDue(const ObjectSet* set) { return set->changes == 0 && set->geometryChanges != 0; }

void ComputeObjectSetBounds(ObjectSet* set)
{
    // The box starts inside out, beyond any 16-bit coordinate, so the first vertex replaces all
    // four limits: a single one at (64, -32) gives 64 for both x limits and -32 for both y limits.
    // That is why the tests below are not joined by else.
    set->maxX = set->maxY = EMPTY_BOX_MAX;
    set->minX = set->minY = EMPTY_BOX_MIN;
    for (int32_t i = 0; i < set->vertexCount; i++) {
        const Vertex& v = set->vertexes[i];
        if (v.x > set->maxX)
            set->maxX = v.x;
        if (v.x < set->minX)
            set->minX = v.x;
        if (v.y > set->maxY)
            set->maxY = v.y;
        if (v.y < set->minY)
            set->minY = v.y;
    }
}

int32_t SideSector(const ObjectSet& set, uint32_t side)
{
    // LINE_SIDE_NONE needs no test of its own, being above any count an int32_t can hold. The max
    // keeps a negative count from turning into a huge unsigned number: -1 would become 4294967295
    // and let nearly every side through.
    if (side >= (uint32_t)std::max(set.sideDefCount, 0))
        return -1;
    uint32_t sector = set.sideDefs[side].sector;
    return sector < (uint32_t)std::max(set.sectorCount, 0) ? (int32_t)sector : -1;
}

int32_t LineSideSector(const ObjectSet& set, uint32_t line, int side)
{
    if (line >= (uint32_t)std::max(set.lineDefCount, 0))
        return -1;
    const LineDef& l = set.lineDefs[line];
    // Any side other than 1 reads the second side, and SideSector turns an absent one into -1.
    return SideSector(set, side == 1 ? l.frontSide : l.backSide);
}
