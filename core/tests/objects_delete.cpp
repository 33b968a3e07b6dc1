// Deleting objects: a table of deletions on freedoom2's MAP01 and MAP12
// checked against a model of what must go, object by object; small drawn
// levels for the cases of one sidedef on both sides, lists naming objects
// that a cascade removes, and insertion.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "core/coresettings.h"
#include "core/objhooks.h"
#include "core/objprim.h"
#include "core/wad.h"
#include "common/controltexture.h"
#include "level_fixture.h"
#include "testsupport/wadfixture.h"

namespace {

// What every line refers to, by identity.
struct LineRefs {
    int32_t start, end, front, back;  // ids, -1 for no side
};
struct Snapshot {
    std::map<int32_t, LineRefs> lines;      // by line id
    std::map<int32_t, int32_t> sideSector;  // side id -> sector id
    std::set<int32_t> vertexes, sectors;
};

Snapshot Take()
{
    Snapshot s;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        s.lines[LineId(i)] = {VertexId(l.startVertex), VertexId(l.endVertex),
                              l.frontSide == LINE_SIDE_NONE ? -1 : SideId(l.frontSide),
                              l.backSide == LINE_SIDE_NONE ? -1 : SideId(l.backSide)};
    }
    for (int32_t i = 0; i < gLevel.sideDefCount; i++)
        s.sideSector[SideId(i)] = SectorId(gLevel.sideDefs[i].sector);
    for (int32_t i = 0; i < gLevel.vertexCount; i++)
        s.vertexes.insert(VertexId(i));
    for (int32_t i = 0; i < gLevel.sectorCount; i++)
        s.sectors.insert(SectorId(i));
    return s;
}

// The model: which objects a deletion must remove, and how surviving lines
// that lose a side look afterwards.
Snapshot Expect(const Snapshot& before, uint16_t type, const std::set<int32_t>& named)
{
    Snapshot after = before;
    std::set<int32_t> goneLines, goneSides;
    if (type == OBJ_VERTEXES) {
        for (auto& [id, l] : before.lines)
            if (named.count(l.start) || named.count(l.end))
                goneLines.insert(id);
    } else if (type == OBJ_LINEDEFS) {
        goneLines = named;
    } else if (type == OBJ_SECTORS) {
        for (auto& [side, sector] : before.sideSector)
            if (named.count(sector))
                goneSides.insert(side);
        for (int32_t s : named)
            after.sectors.erase(s);
        for (auto& [id, l] : after.lines) {
            if (goneSides.count(l.front))
                l.front = -1;
            if (goneSides.count(l.back))
                l.back = -1;
            if (l.front == -1 && l.back == -1) {
                goneLines.insert(id);
            } else if (l.front == -1) {
                l.front = l.back;
                l.back = -1;
                std::swap(l.start, l.end);
            }
        }
    }
    for (int32_t id : goneLines)
        after.lines.erase(id);
    // Sidedefs nothing uses any more, and vertexes left without a line.
    std::set<int32_t> usedSides, usedVertexes;
    for (auto& [id, l] : after.lines) {
        usedSides.insert(l.front);
        usedSides.insert(l.back);
        usedVertexes.insert(l.start);
        usedVertexes.insert(l.end);
    }
    for (auto& [id, l] : before.lines) {
        if (!goneLines.count(id))
            continue;
        for (int32_t s : {l.front, l.back})
            if (s >= 0 && !usedSides.count(s))
                goneSides.insert(s);
        for (int32_t v : {l.start, l.end})
            if (!usedVertexes.count(v))
                after.vertexes.erase(v);
    }
    if (type == OBJ_VERTEXES)
        for (int32_t v : named)
            after.vertexes.erase(v);
    for (int32_t s : goneSides)
        after.sideSector.erase(s);
    return after;
}

void ExpectSame(const Snapshot& want, const Snapshot& got)
{
    EXPECT_EQ(want.vertexes, got.vertexes);
    EXPECT_EQ(want.sectors, got.sectors);
    EXPECT_EQ(want.sideSector, got.sideSector);
    ASSERT_EQ(want.lines.size(), got.lines.size());
    for (auto& [id, w] : want.lines) {
        auto it = got.lines.find(id);
        ASSERT_NE(it, got.lines.end()) << "line " << id << " is gone";
        const LineRefs& g = it->second;
        EXPECT_TRUE(w.start == g.start && w.end == g.end && w.front == g.front && w.back == g.back)
            << "line " << id << " refers to other objects";
    }
}

class DeleteObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorForTest();
        gObjectHooks = ObjectHooks{};
        gDeleteUnusedVertices = 1;
    }
    void TearDown() override { CloseWads('A', 1, 0); }

public:
    // Deletes the named objects (numbers of the stamped level) as one list
    // and compares the result with the model.
    void CheckDeletion(uint16_t type, const std::vector<uint32_t>& numbers)
    {
        StampIdentities();
        std::set<int32_t> named;
        for (uint32_t n : numbers)
            named.insert(type == OBJ_VERTEXES ? VertexId(n) : type == OBJ_LINEDEFS ? LineId(n) : SectorId(n));
        Snapshot want = Expect(Take(), type, named);
        IndexNode* list = nullptr;
        for (uint32_t n : numbers)
            PushIndex(&list, n);
        DeleteObjectList(&gLevel, type, &list);
        EXPECT_EQ(list, nullptr);
        std::string fault;
        ASSERT_TRUE(ReferencesInRange(&fault)) << fault;
        ExpectSame(want, Take());
    }
};

// The numbers of a line's ends, a vertex on three lines, a two-sided line,
// a sector beside two-sided lines.
int32_t VertexWithLines(int count)
{
    std::map<uint32_t, int> lines;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        lines[gLevel.lineDefs[i].startVertex]++;
        lines[gLevel.lineDefs[i].endVertex]++;
    }
    for (auto& [v, n] : lines)
        if (n == count)
            return (int32_t)v;
    return -1;
}

int32_t TwoSidedLine(int skip)
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        if (gLevel.lineDefs[i].backSide != LINE_SIDE_NONE && skip-- == 0)
            return i;
    return -1;
}

TEST_F(DeleteObjects, TableOnFreedoomLevels)
{
    struct Case {
        const char* what;
        std::function<void(DeleteObjects*)> run;
    };
    const Case cases[] = {
        {"a vertex on three lines",
         [](DeleteObjects* t) {
             int32_t v = VertexWithLines(3);
             ASSERT_GE(v, 0);
             t->CheckDeletion(OBJ_VERTEXES, {(uint32_t)v});
         }},
        {"a linedef whose sidedef another line shares",
         [](DeleteObjects* t) {
             int32_t a = TwoSidedLine(0), b = TwoSidedLine(5);
             gLevel.lineDefs[b].frontSide = gLevel.lineDefs[a].frontSide;
             t->CheckDeletion(OBJ_LINEDEFS, {(uint32_t)a});
         }},
        {"a linedef whose two sides are one sidedef",
         [](DeleteObjects* t) {
             int32_t a = TwoSidedLine(3);
             gLevel.lineDefs[a].backSide = gLevel.lineDefs[a].frontSide;
             t->CheckDeletion(OBJ_LINEDEFS, {(uint32_t)a});
         }},
        {"a sector beside two-sided lines",
         [](DeleteObjects* t) {
             int32_t a = TwoSidedLine(7);
             t->CheckDeletion(OBJ_SECTORS, {gLevel.sideDefs[gLevel.lineDefs[a].backSide].sector});
         }},
        {"both vertexes of one line",
         [](DeleteObjects* t) {
             const LineDef& l = gLevel.lineDefs[10];
             t->CheckDeletion(OBJ_VERTEXES, {l.startVertex, l.endVertex});
         }},
        {"every sector at once",
         [](DeleteObjects* t) {
             std::vector<uint32_t> all;
             for (int32_t i = 0; i < gLevel.sectorCount; i++)
                 all.push_back((uint32_t)i);
             t->CheckDeletion(OBJ_SECTORS, all);
             EXPECT_EQ(gLevel.sectorCount, 0);
             EXPECT_EQ(gLevel.lineDefCount, 0);
             EXPECT_EQ(gLevel.sideDefCount, 0);
             EXPECT_EQ(gLevel.vertexCount, 0);
         }},
    };
    for (const char* level : {"MAP01", "MAP12"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(level) + ": " + c.what);
            ResetEditorForTest();
            if (!ReadFreedoom2Level(level))
                GTEST_SKIP() << "freedoom2.wad is not installed";
            c.run(this);
            CloseWads('A', 1, 0);
        }
    }
}

//  v3 +-----+ v2      line 0 (v0 -> v1) has sidedef 0 on both sides;
//     |     |         sidedef 1 comes after it and must survive.
//  v0 +-----+ v1
TEST_F(DeleteObjects, OneSidedefOnBothSidesIsDeletedOnce)
{
    DrawLevel({{0, 0}, {64, 0}, {64, 64}, {0, 64}}, {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}}, 1);
    gLevel.lineDefs[0].backSide = 0;
    StampIdentities();
    int32_t second = SideId(1);
    DeleteObject(&gLevel, OBJ_LINEDEFS, 0);
    ASSERT_EQ(gLevel.sideDefCount, 3);
    EXPECT_EQ(SideId(0), second);
    EXPECT_EQ(gLevel.lineDefs[0].frontSide, 0u);
}

//  v0 +----+ v1 +----+ v2      things 0..11 stand in a row; the list
//                                [5, 9, 7] deletes the things first
//                                numbered 5, 9 and 7.
TEST_F(DeleteObjects, ListNamesObjectsByTheirFirstNumbers)
{
    DrawLevel({{0, 0}, {64, 0}, {128, 0}}, {{0, 1, -1, -1}, {1, 2, -1, -1}}, 0);
    for (int32_t i = 0; i < 12; i++) {
        Thing t{};
        t.x = i;
        AppendThing(&gLevel, &t);
    }
    IndexNode* list = nullptr;
    for (uint32_t v : {7u, 9u, 5u, 9u})  // a duplicate is deleted once
        PushIndex(&list, v);
    DeleteObjectList(&gLevel, OBJ_THINGS, &list);
    std::vector<int32_t> left;
    for (int32_t i = 0; i < gLevel.thingCount; i++)
        left.push_back(gLevel.things[i].x);
    EXPECT_EQ(left, (std::vector<int32_t>{0, 1, 2, 3, 4, 6, 8, 10, 11}));
    EXPECT_EQ(gIndexNodeCount, 0);
}

//  v3 +-----+ v2    deleting v0 and v1 as one list removes the two
//     |  0  |       vertexes with lines 0, 1 and 3; v2 and v3 stay
//  v0 +-----+ v1    joined by line 2, and nothing else goes.
TEST_F(DeleteObjects, BothEndsOfALineDeleteOnlyWhatTheyCarry)
{
    DrawLevel({{0, 0}, {64, 0}, {64, 64}, {0, 64}, {200, 200}, {264, 200}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}, {4, 5, 0, -1}}, 1);
    IndexNode* list = nullptr;
    PushIndex(&list, 0);
    PushIndex(&list, 1);
    DeleteObjectList(&gLevel, OBJ_VERTEXES, &list);
    ASSERT_EQ(gLevel.vertexCount, 4);
    ASSERT_EQ(gLevel.lineDefCount, 2);
    EXPECT_EQ(gLevel.vertexes[gLevel.lineDefs[1].startVertex].x, 200);
    EXPECT_EQ(gLevel.vertexes[gLevel.lineDefs[1].endVertex].x, 264);
    EXPECT_EQ(gLevel.vertexes[gLevel.lineDefs[0].startVertex].y, 64);
}

//  v3 +-----+-----+ v4    line 1 runs v2 -> v1 with sector 1 on its right
//     |  0  |  1  |       and sector 0 on its left. Deleting sector 1 takes
//  v0 +-----+-----+ v5    sector 1's other lines and leaves line 1 one-sided:
//           v1    v2      its left sidedef becomes the right one, the line
//                         turns round, impassable and no longer two-sided.
TEST_F(DeleteObjects, SectorDeletionTurnsSharedLinesOneSided)
{
    DrawLevel({{0, 0}, {64, 0}, {64, 64}, {0, 64}, {128, 64}, {128, 0}},
              {{0, 1, 0, -1}, {2, 1, 1, 0}, {2, 3, 0, -1}, {3, 0, 0, -1}, {1, 5, 1, -1}, {5, 4, 1, -1}, {4, 2, 1, -1}},
              2);
    DeleteObject(&gLevel, OBJ_SECTORS, 1);
    ASSERT_EQ(gLevel.sectorCount, 1);
    ASSERT_EQ(gLevel.lineDefCount, 4);
    ASSERT_EQ(gLevel.vertexCount, 4);
    const LineDef& shared = gLevel.lineDefs[1];
    EXPECT_EQ(shared.backSide, LINE_SIDE_NONE);
    EXPECT_EQ(gLevel.sideDefs[shared.frontSide].sector, 0u);
    EXPECT_EQ(shared.flags, 1);
    EXPECT_EQ(gLevel.vertexes[shared.startVertex].y, 0);
    EXPECT_EQ(gLevel.vertexes[shared.endVertex].y, 64);
    std::string fault;
    EXPECT_TRUE(ReferencesInRange(&fault)) << fault;
}

TEST_F(DeleteObjects, InsertFillsDefaultsAndRefusesCoordinatesPastTheMap)
{
    DrawLevel({{0, 0}, {64, 0}, {64, 64}}, {}, 1);
    ASSERT_EQ(InsertObject(&gLevel, OBJ_LINEDEFS, 0xFFFFFFFFu, 0, 0), 1);
    const LineDef& l = gLevel.lineDefs[0];
    EXPECT_EQ(l.startVertex, 0u);
    EXPECT_EQ(l.endVertex, 2u);
    EXPECT_EQ(l.flags, 1);
    EXPECT_EQ(l.frontSide, LINE_SIDE_NONE);
    EXPECT_EQ(l.backSide, LINE_SIDE_NONE);

    ASSERT_EQ(InsertObject(&gLevel, OBJ_VERTEXES, 0xFFFFFFFFu, -500, 900), 1);
    EXPECT_EQ(gLevel.minX, -500);
    EXPECT_EQ(gLevel.maxY, 900);

    ObjectSet before = gLevel;
    uint16_t changes = gLevel.changes;
    EXPECT_EQ(InsertObject(&gLevel, OBJ_VERTEXES, 0xFFFFFFFFu, 40000, 0), 0);
    EXPECT_EQ(InsertObject(&gLevel, OBJ_THINGS, 0xFFFFFFFFu, 0, -32768), 0);
    EXPECT_EQ(gLevel.vertexCount, before.vertexCount);
    EXPECT_EQ(gLevel.thingCount, before.thingCount);
    EXPECT_EQ(gLevel.changes, changes);

    ASSERT_EQ(InsertObject(&gLevel, OBJ_THINGS, 0xFFFFFFFFu, 32, 32), 1);
    EXPECT_EQ(gLevel.things[0].type, gTextureControl.defaultThing);
    EXPECT_EQ(gLevel.things[0].flags, 7);
    ASSERT_EQ(InsertObject(&gLevel, OBJ_SIDEDEFS, 0xFFFFFFFFu, 0, 0), 1);
    EXPECT_EQ(std::string(gLevel.sideDefs[0].upper, 8), std::string("-\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(gLevel.sideDefs[0].sector, 0u);

    EXPECT_EQ(FindOrAddLineDef(nullptr, 3, 3, 0), 0);
    EXPECT_EQ(gLevel.lineDefCount, 1);
    EXPECT_EQ(FindOrAddLineDef(nullptr, 1, 0, 0), 1);  // none joins them yet: a new line 0 -> 1
    EXPECT_EQ(gLevel.lineDefs[1].startVertex, 0u);
    EXPECT_EQ(FindOrAddLineDef(nullptr, 0, 1, 0), 1);
}

TEST_F(DeleteObjects, LastAndOnlyObjectsOnlyShrinkTheCount)
{
    DrawLevel({{0, 0}}, {}, 0);
    Thing t{};
    AppendThing(&gLevel, &t);
    DeleteObject(&gLevel, OBJ_THINGS, 0);
    EXPECT_EQ(gLevel.thingCount, 0);
    DeleteObject(&gLevel, OBJ_VERTEXES, 0);
    EXPECT_EQ(gLevel.vertexCount, 0);
    DeleteObject(&gLevel, OBJ_VERTEXES, -1);
    DeleteObject(&gLevel, OBJ_VERTEXES, 5);  // a stale number deletes nothing
    EXPECT_EQ(gLevel.geometryChanges, 1);
}

}  // namespace
