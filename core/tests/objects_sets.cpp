// Object sets: initial capacities, growth steps, copies, change counters.
#include <gtest/gtest.h>

#include "core/objects.h"
#include "core/wad.h"

// Checks how an ObjectSet allocates, grows, copies and frees its record arrays, and how lookups
// treat records that are absent. Apart from the resize test, a test that needs a set uses a local
// one: zeroed, passed to InitObjectSet, filled and freed at the end. ResizeObject takes no set and
// works on the global gLevel, so that test frees gLevel before and after itself. Several tests
// write a count directly, which puts an array at its limit without hundreds of appends.
TEST(ObjectSets, InitKeepsExistingArraysAndOnlyResetsCounts)
{
    // The zeroing matters: InitObjectSet keeps arrays that are already there, so a stray pointer
    // would pass for one.
    ObjectSet set{};
    set.mapFormat = 2;
    set.behaviorBytes = 77;
    InitObjectSet(&set);
    EXPECT_EQ(set.thingCapacity, 400);
    EXPECT_EQ(set.lineDefCapacity, 800);
    EXPECT_EQ(set.sideDefCapacity, 1200);
    EXPECT_EQ(set.vertexCapacity, 1600);
    EXPECT_EQ(set.sectorCapacity, 200);
    // Empty bounds are inverted, the maximum far below the minimum, so the first vertex compared
    // replaces both.
    EXPECT_EQ(set.maxX, -327670);
    EXPECT_EQ(set.minY, 327670);
    EXPECT_EQ(set.mapFormat, 2);
    EXPECT_EQ(set.behaviorBytes, 77);

    // The saved pointer shows whether the second call keeps the array; the counts planted below
    // must fall back to 0.
    Thing* things = set.things;
    set.thingCount = 5;
    set.changes = 3;
    set.segCount = 9;
    InitObjectSet(&set);
    EXPECT_EQ(set.things, things);
    EXPECT_EQ(set.thingCount, 0);
    EXPECT_EQ(set.changes, 0);
    EXPECT_EQ(set.segCount, 0);
    FreeObjectSet(&set);
    EXPECT_EQ(set.things, nullptr);
    EXPECT_EQ(set.thingCapacity, 0);
    FreeObjectSet(nullptr);
}

TEST(ObjectSets, ResizeObjectGrowsByTypeStepAndNeverBelowZero)
{
    // Init alone would keep arrays grown by an earlier user of gLevel, and the starting capacities
    // assumed below would not hold.
    FreeObjectSet(&gLevel);
    InitObjectSet(&gLevel);
    ResizeObject(OBJ_VERTEXES, -1);
    EXPECT_EQ(gLevel.vertexCount, 0);
    // The array is now full, so one more record forces growth by the type's step: 400 + 500 = 900.
    gLevel.thingCount = 400;
    ResizeObject(OBJ_THINGS, 1);
    EXPECT_EQ(gLevel.thingCount, 401);
    EXPECT_EQ(gLevel.thingCapacity, 900);
    gLevel.things[400].x = 5;  // the grown array is usable
    // Expected values are old capacity plus step, so sidedefs go from 1200 to 9200. The pointers
    // are read after each resize and so see the new capacity.
    struct {
        int16_t type;
        int32_t* capacity;
        int32_t grown;
    } table[] = {
        {OBJ_LINEDEFS, &gLevel.lineDefCapacity, 800 + 4000},
        {OBJ_SIDEDEFS, &gLevel.sideDefCapacity, 1200 + 8000},
        {OBJ_VERTEXES, &gLevel.vertexCapacity, 1600 + 8000},
        {OBJ_SECTORS, &gLevel.sectorCapacity, 200 + 1000},
    };
    gLevel.lineDefCount = 800;
    gLevel.sideDefCount = 1200;
    gLevel.vertexCount = 1600;
    gLevel.sectorCount = 200;
    for (auto& row : table) {
        ResizeObject(row.type, 1);
        EXPECT_EQ(*row.capacity, row.grown) << row.type;
    }
    FreeObjectSet(&gLevel);
}

TEST(ObjectSets, AppendersGrowToCountPlusStep)
{
    ObjectSet set{};
    InitObjectSet(&set);
    set.sectorCount = 200;
    Sector s{};
    s.tag = 12;
    AppendSector(&set, &s);
    EXPECT_EQ(set.sectorCount, 201);
    // Appenders count from the new record count, unlike ResizeObject: 201 + 200 = 401 here, and
    // 401 + 400 = 801 for things below.
    EXPECT_EQ(set.sectorCapacity, 401);
    EXPECT_EQ(set.sectors[200].tag, 12);
    AppendSector(&set, nullptr);
    EXPECT_EQ(set.sectorCount, 201);
    set.thingCount = 400;
    Thing t{};
    AppendThing(&set, &t);
    EXPECT_EQ(set.thingCapacity, 801);
    FreeObjectSet(&set);
}

TEST(ObjectSets, CopyGivesFreshArraysOfTheSourceCapacity)
{
    ObjectSet source{};
    InitObjectSet(&source);
    LineDef line{};
    line.tag = 7;
    for (int i = 0; i < 3; i++)
        AppendLineDef(&source, &line);
    source.originTag = 203;
    source.nodesBuilt = 1;
    source.changes = 4;
    ObjectSet copy{};
    CopyObjectSet(&copy, &source);
    EXPECT_NE(copy.lineDefs, source.lineDefs);
    // 800 with only three records in use shows that the capacity is taken over, not trimmed to the
    // count.
    EXPECT_EQ(copy.lineDefCapacity, 800);
    EXPECT_EQ(copy.lineDefCount, 3);
    EXPECT_EQ(copy.lineDefs[2].tag, 7);
    // The origin tag is not carried over, while the node flag and the change counter are.
    EXPECT_EQ(copy.originTag, 0u);
    EXPECT_EQ(copy.nodesBuilt, 1);
    EXPECT_EQ(copy.changes, 4);
    FreeObjectSet(&copy);
    FreeObjectSet(&source);
}

TEST(ObjectSets, ExtendedFormatAndSaturatingChangeCounter)
{
    // Either argument alone decides, and the switch comes at 65535; 65534 still fits the normal
    // format.
    EXPECT_EQ(NeedsExtendedFormat(65534, 65534), 0);
    EXPECT_EQ(NeedsExtendedFormat(65535, 0), 1);
    EXPECT_EQ(NeedsExtendedFormat(0, 65535), 1);
    // After 65536 edits the level must still count as changed.
    uint16_t counter = 0;
    // A wrapping 16-bit counter would end at 70000 - 65536 = 4464, and would have read 0,
    // unchanged, on the way.
    for (int i = 0; i < 70000; i++)
        BumpChangeCounter(&counter);
    EXPECT_EQ(counter, 0xFFFF);
}

TEST(ObjectSets, BoundsOfTheVertexes)
{
    ObjectSet set{};
    InitObjectSet(&set);
    ComputeObjectSetBounds(&set);
    EXPECT_EQ(set.maxX, -327670);
    // No single vertex gives all four extremes, so the scan has to visit all three.
    for (Vertex v : {Vertex{-10, 5}, Vertex{30, -40}, Vertex{0, 90}})
        AppendVertex(&set, &v);
    ComputeObjectSetBounds(&set);
    EXPECT_EQ(set.minX, -10);
    EXPECT_EQ(set.maxX, 30);
    EXPECT_EQ(set.minY, -40);
    EXPECT_EQ(set.maxY, 90);
    FreeObjectSet(&set);
}

// Records past a count stay in the array (its capacity is larger); a side or
// sector number that points there is as absent as one past the capacity.
TEST(ObjectSets, SideSectorIsMinusOneForEveryAbsentSideOrSector)
{
    ObjectSet set{};
    InitObjectSet(&set);
    for (int i = 0; i < 2; i++) {
        Sector sector{};
        AppendSector(&set, &sector);
    }
    for (uint32_t s : {1u, 7u, 0u}) {  // the last one lies past the count
        SideDef side{};
        side.sector = s;
        AppendSideDef(&set, &side);
    }
    // Side 2 now lies past the count but still holds the valid sector 0, so a check against
    // capacity alone would return 0.
    set.sideDefCount = 2;
    LineDef line{};
    line.frontSide = 0;
    line.backSide = 2;
    AppendLineDef(&set, &line);
    struct {
        uint32_t side;
        int32_t sector;
    } sides[] = {{0, 1}, {1, -1}, {2, -1}, {5000, -1}, {LINE_SIDE_NONE, -1}};
    for (const auto& c : sides)
        EXPECT_EQ(SideSector(set, c.side), c.sector) << c.side;
    struct {
        uint32_t line;
        int side;
        int32_t sector;
    } lines[] = {{0, 1, 1}, {0, 2, -1}, {1, 1, -1}, {LINE_SIDE_NONE, 2, -1}};
    for (const auto& c : lines)
        EXPECT_EQ(LineSideSector(set, c.line, c.side), c.sector) << c.line << " side " << c.side;
    FreeObjectSet(&set);
}
