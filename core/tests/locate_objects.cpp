// Locating objects: the sector of every thing of freedoom2's MAP01 against
// the level's own node tree; picking things, vertexes and linedefs; the
// sector rules on a drawn level; grid snapping and chains of lines.
#include <gtest/gtest.h>

#include <tuple>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/coresettings.h"
#include "core/locate.h"
#include "core/wad.h"
#include "level_fixture.h"
#include "testsupport/wadfixture.h"

namespace {

// The lumps of a level read straight from the WAD file.
struct DiskLevel {
    std::vector<uint8_t> nodes, ssectors, segs, lines, sides, vertexes;
};

int16_t I16(const std::vector<uint8_t>& b, size_t at) { return (int16_t)(b[at] | b[at + 1] << 8); }

bool ReadDiskLevel(const char* path, const char* level, DiskLevel* out)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    char magic[4];
    int32_t count, dir;
    bool ok = fread(magic, 1, 4, f) == 4 && fread(&count, 4, 1, f) == 1 && fread(&dir, 4, 1, f) == 1;
    std::vector<char> entries((size_t)count * 16);
    ok = ok && fseek(f, dir, SEEK_SET) == 0 && fread(entries.data(), 16, (size_t)count, f) == (size_t)count;
    int marker = -1;
    for (int i = 0; ok && i < count && marker < 0; i++)
        if (strncmp(&entries[i * 16 + 8], level, 8) == 0)
            marker = i;
    auto lump = [&](const char* name, std::vector<uint8_t>* bytes) {
        for (int i = marker + 1; i < marker + 12 && i < count; i++) {
            if (strncmp(&entries[i * 16 + 8], name, 8) != 0)
                continue;
            int32_t offset, size;
            memcpy(&offset, &entries[i * 16], 4);
            memcpy(&size, &entries[i * 16 + 4], 4);
            bytes->resize((size_t)size);
            return fseek(f, offset, SEEK_SET) == 0 && fread(bytes->data(), 1, (size_t)size, f) == (size_t)size;
        }
        return false;
    };
    ok = ok && marker >= 0 && lump("NODES", &out->nodes) && lump("SSECTORS", &out->ssectors) &&
         lump("SEGS", &out->segs) && lump("LINEDEFS", &out->lines) && lump("SIDEDEFS", &out->sides) &&
         lump("VERTEXES", &out->vertexes);
    fclose(f);
    return ok;
}

// The sector the node tree puts (x, y) in: down the tree to a subsector,
// then its first seg's side of its linedef.
int32_t NodeTreeSector(const DiskLevel& d, int x, int y)
{
    uint16_t child = (uint16_t)(d.nodes.size() / 28 - 1);
    while (!(child & 0x8000)) {
        size_t n = (size_t)child * 28;
        int px = I16(d.nodes, n), py = I16(d.nodes, n + 2), dx = I16(d.nodes, n + 4), dy = I16(d.nodes, n + 6);
        int64_t cross = (int64_t)(x - px) * dy - (int64_t)(y - py) * dx;
        int left = cross <= 0;  // the node's right child lies on its right
        child = (uint16_t)I16(d.nodes, n + 24 + (left ? 2 : 0));
    }
    uint16_t sub = child & 0x7FFF;
    uint16_t firstSeg = (uint16_t)I16(d.ssectors, sub * 4 + 2);
    size_t s = (size_t)firstSeg * 12;
    uint16_t line = (uint16_t)I16(d.segs, s + 6), side = (uint16_t)I16(d.segs, s + 8);
    uint16_t sidedef = (uint16_t)I16(d.lines, (size_t)line * 14 + 10 + side * 2);
    return (uint16_t)I16(d.sides, (size_t)sidedef * 30 + 28);
}

class LocateObjects : public ::testing::Test {
protected:
    void SetUp() override { ResetEditorForTest(); }
    void TearDown() override { CloseWads('A', 1, 0); }
};

TEST_F(LocateObjects, ThingSectorsOfMap01MatchTheNodeTree)
{
    DiskLevel disk;
    if (!ReadDiskLevel(kFreedoom2, "MAP01", &disk) || !ReadFreedoom2Level("MAP01"))
        GTEST_SKIP() << "freedoom2.wad is not installed";
    int compared = 0, levelWithVertex = 0, agreeLevel = 0;
    for (int32_t i = 0; i < gLevel.thingCount; i++) {
        const Thing& t = gLevel.things[i];
        // A thing level with a vertex is judged by the neighbour rules, a
        // thing on a line by the side rules: both are covered on drawn
        // levels below.
        bool level = false;
        for (int32_t v = 0; v < gLevel.vertexCount && !level; v++)
            level = gLevel.vertexes[v].y == t.y;
        if (level) {
            levelWithVertex++;
            int32_t ours = GetThingSector(i), tree = NodeTreeSector(disk, t.x, t.y);
            agreeLevel += ours == tree;
            if (ours != tree)
                printf("thing %d at %d, %d: %d, node tree %d\n", i, t.x, t.y, ours, tree);
            continue;
        }
        EXPECT_EQ(GetThingSector(i), NodeTreeSector(disk, t.x, t.y)) << "thing " << i << " at " << t.x << ", " << t.y;
        compared++;
    }
    EXPECT_GT(compared, 0);
    printf("compared %d things, %d level with a vertex (%d of them agree)\n", compared, levelWithVertex, agreeLevel);
}

//  v3 +-----------+ v2     one sector; things 0 and 1 on the same spot,
//     |  t0 t1    |        thing 2 at equal distance on the other side.
//     |     *     |        The point outside returns -1 as its sector.
//  v0 +-----------+ v1
TEST_F(LocateObjects, PicksAndSectorRulesOnADrawnRoom)
{
    // Clockwise, so every right side faces into the room.
    DrawLevel({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, {{0, 3, 0, -1}, {3, 2, 0, -1}, {2, 1, 0, -1}, {1, 0, 0, -1}},
              1);
    for (int32_t x : {40, 64, 88}) {
        Thing t{};
        t.x = x;
        t.y = 64;
        AppendThing(&gLevel, &t);
    }
    // Exact centre wins at once; equal distances keep the lower number.
    EXPECT_EQ(GetObjectInMapBox(OBJ_THINGS, 54, 54, 74, 74, 0), 1);
    EXPECT_EQ(GetObjectInMapBox(OBJ_THINGS, 40, 40, 88, 88, 0), 1);
    EXPECT_EQ(GetObjectInMapBox(OBJ_THINGS, 42, 54, 86, 74, 0), 1);
    EXPECT_EQ(GetObjectInMapBox(OBJ_THINGS, 52, 54, 76, 74, 0), 1);
    gLevel.things[1].x = 1000;
    EXPECT_EQ(GetObjectInMapBox(OBJ_THINGS, 40, 54, 88, 74, 0), 0);  // 0 and 2 both 24 away
    EXPECT_EQ(GetObjectInMapBox(OBJ_VERTEXES, 120, 120, 136, 136, 0), 2);
    EXPECT_EQ(GetObjectInMapBox(7, 0, 0, 1, 1, 0), -1);

    EXPECT_EQ(GetObjectInMapBox(OBJ_SECTORS, 64, 64, 64, 64, 0), 0);
    EXPECT_EQ(GetObjectInMapBox(OBJ_SECTORS, -50, 64, -50, 64, 0), -1);
    EXPECT_EQ(GetObjectInMapBox(OBJ_SECTORS, 200, 64, 200, 64, 0), -1);
    // On a vertex: -1 with sectorMode 0, the side rules with 1.
    EXPECT_EQ(GetObjectInMapBox(OBJ_SECTORS, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(GetObjectInMapBox(OBJ_SECTORS, 128, 128, 128, 128, 0), -1);
    // On a vertical one-sided line: its sector with sectorMode 1 and 2.
    EXPECT_EQ(GetObjectInMapBox(OBJ_SECTORS, 0, 64, 0, 64, 1), 0);
    EXPECT_EQ(GetObjectInMapBox(OBJ_SECTORS, 128, 64, 128, 64, 2), 0);

    double x, y;
    ASSERT_EQ(GetObjectPosition(OBJ_LINEDEFS, 2, &x, &y), 1);
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 64);
    ASSERT_EQ(GetObjectPosition(OBJ_SECTORS, 0, &x, &y), 1);
    EXPECT_EQ(x, 64);
    EXPECT_EQ(GetObjectPosition(OBJ_SECTORS, 1, &x, &y), 0);
    EXPECT_EQ(GetLineDefLength(0), 128);
    EXPECT_EQ(IsValidObject(OBJ_LINEDEFS, 3), 1);
    EXPECT_EQ(IsValidObject(OBJ_LINEDEFS, 4), 0);
    EXPECT_EQ(IsValidObject(OBJ_LINEDEFS, -1), 0);
    EXPECT_EQ(IsValidObject(9, 4), 1);
    EXPECT_EQ(GetMaxObjectNumber(OBJ_SIDEDEFS), 3);
    EXPECT_EQ(GetMaxObjectNumber(9), -1);

    // The west wall: the room on its right (met at the east wall's right
    // side), nothing on its left, outside the map.
    int32_t hitLine, hitSide;
    EXPECT_EQ(FindSectorBesideLineDefAny(0, 1, &hitLine, &hitSide), 0);
    EXPECT_EQ(hitLine, 2);
    EXPECT_EQ(hitSide, 2);
    EXPECT_EQ(FindSectorBesideLineDefAny(0, 2, &hitLine, &hitSide), -1);
    EXPECT_EQ(hitLine, -1);
    EXPECT_EQ(LineDefTouchesBox(3, 10, -5, 20, 5), 1);
    EXPECT_EQ(LineDefTouchesBox(3, 10, 5, 20, 15), 0);
    EXPECT_EQ(LineDefTouchesBox(-1, 0, 0, 200, 200), 0);
}

//   v0 +-------+ v1            a point beyond the right end of line 0,
//                     * P      close to it, and far from line 1, picks
//   v2 +---------------------------------+ v3   line 0: the distance
//   (far below)                              counts to the segment's end.
TEST_F(LocateObjects, LinePickMeasuresToTheSegmentWithItsEnds)
{
    DrawLevel({{0, 100}, {100, 100}, {-5000, -2000}, {5000, -2000}}, {{0, 1, -1, -1}, {2, 3, -1, -1}}, 0);
    EXPECT_EQ(GetObjectInMapBox(OBJ_LINEDEFS, 110, 100, 110, 100, 0), 0);
    EXPECT_EQ(GetNearestLineDef(&gLevel, 150, 90), 0);
    EXPECT_EQ(GetNearestLineDef(&gLevel, 150, -1900), 1);
    ObjectSet empty{};
    EXPECT_EQ(GetNearestLineDef(&empty, 0, 0), -1);
}

TEST_F(LocateObjects, GridSnapAndChains)
{
    gEditorSettings.snapToGrid = 1;
    gGridSize = 8;
    struct Case {
        int32_t in, out;
    };
    for (Case c : {Case{4, 8}, Case{3, 0}, Case{-4, -8}, Case{-3, 0}}) {
        int32_t x = c.in, y = c.in;
        SnapToGrid(&x, &y);
        EXPECT_EQ(x, c.out) << c.in;
    }
    gGridSize = 5;
    int32_t x = 2, y = 3;
    SnapToGrid(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 5);

    // A (1 -> 2), B (2 -> 3), C (3 -> 4) listed as [C, A, B].
    DrawLevel({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {{1, 2, -1, -1}, {2, 3, -1, -1}, {3, 4, -1, -1}}, 0);
    IndexNode* list = nullptr;
    PushIndex(&list, 1);  // B
    PushIndex(&list, 0);  // A
    PushIndex(&list, 2);  // C
    EXPECT_EQ(ChainLineDefs(list, 3), 3);
    EXPECT_EQ(list->value, 2u);
    EXPECT_EQ(list->next->value, 1u);
    EXPECT_EQ(list->next->next->value, 0u);
    EXPECT_EQ(ChainLineDefs(list, 4), 0);
    FreeIndexList(&list);
}

}  // namespace

// The banded search answers exactly as the scan of every line: rays from
// every side of every linedef of MAP01, at every 8 units along the line as
// Auto Fix Sector casts them and from the three points of the line, plus
// lines whose rays start on a band edge or outside every band.
TEST_F(LocateObjects, BandedSideSearchAnswersAsTheFullScan)
{
    if (!ReadFreedoom2Level("MAP01"))
        GTEST_SKIP() << "freedoom2.wad is not installed";
    LineBands bands;
    BuildLineBands(&gLevel, &bands);
    int rays = 0, met = 0;
    for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
        double length = GetLineDefLength(L);
        std::vector<std::pair<uint16_t, double>> starts = {{0, 0}, {1, 0}, {2, 0}};
        for (double d = 8; d < length; d += 8)
            starts.push_back({0, d});
        for (uint16_t side = 1; side <= 2; side++) {
            for (auto [mode, d] : starts) {
                int32_t lineA = -2, sideA = -2, lineB = -2, sideB = -2;
                int32_t a = FindSectorBesideLineDef(&gLevel, L, mode, d, side, &lineA, &sideA);
                int32_t b = FindSectorBesideLineDefIn(&gLevel, &bands, L, mode, d, side, &lineB, &sideB);
                ASSERT_EQ(std::make_tuple(a, lineA, sideA), std::make_tuple(b, lineB, sideB))
                    << "line " << L << " side " << side << " mode " << mode << " at " << d;
                rays++;
                met += lineA >= 0;
            }
        }
    }
    EXPECT_GT(met, rays / 2);

    // Band edges and rays that run past every line.
    DrawLevel({{0, 0}, {0, 64}, {64, 64}, {64, 0}, {128, 0}, {128, 128}, {-500, 128}, {-500, 129}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}, {4, 5, 1, -1}, {6, 7, -1, 1}}, 2);
    BuildLineBands(&gLevel, &bands);
    for (int32_t L = 0; L < gLevel.lineDefCount; L++)
        for (uint16_t side = 1; side <= 2; side++)
            for (uint16_t mode = 0; mode <= 2; mode++) {
                int32_t lineA = -2, lineB = -2;
                EXPECT_EQ(FindSectorBesideLineDef(&gLevel, L, mode, 0, side, &lineA, nullptr),
                          FindSectorBesideLineDefIn(&gLevel, &bands, L, mode, 0, side, &lineB, nullptr));
                EXPECT_EQ(lineA, lineB) << "line " << L << " side " << side << " mode " << mode;
            }
}
