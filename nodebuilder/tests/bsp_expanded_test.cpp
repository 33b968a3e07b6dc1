// Levels beyond the Doom node format: more than 32767 subsectors and more
// than 65535 segs, built in memory and through the program.
#include <gtest/gtest.h>

#include "bsp_fixture.h"

namespace {

// 1..n-1 with the middle first, then the middles of the halves and so on,
// then the two edges 0 and n: each band of rows met while building finds a
// line near its middle among its first segs, which keeps the evaluator's
// walks short.
std::vector<int> MiddleFirst(int n)
{
    std::vector<int> order;
    std::vector<std::pair<int, int>> ranges = {{1, n - 1}};
    for (size_t k = 0; k < ranges.size(); k++) {
        auto [lo, hi] = ranges[k];
        if (lo > hi)
            continue;
        int mid = (lo + hi) / 2;
        order.push_back(mid);
        ranges.push_back({lo, mid - 1});
        ranges.push_back({mid + 1, hi});
    }
    order.push_back(0);
    order.push_back(n);
    return order;
}

// A grid of n x n square cells of 64 units in 256 sectors (SIDEDEFS hold
// sector numbers in 16 signed bits). Neighbouring cells face each other
// across their two-sided edge, so each cell becomes at least one subsector
// of four segs whatever its sector.
TestMap SectorGrid(int n)
{
    TestMap map;
    const int cell = 64, origin = -(n * cell) / 2;
    auto vertex = [&](int i, int j) { return j * (n + 1) + i; };
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++)
            map.vertices.push_back({origin + i * cell, origin + j * cell});
    map.sectors = 256;
    auto sector = [&](int i, int j) { return (j % 16) * 16 + i % 16; };
    auto side = [&](int s) {
        map.sides.push_back(s);
        return int(map.sides.size()) - 1;
    };
    const std::vector<int> order = MiddleFirst(n);
    // Horizontal edges: drawn westward, the front faces the cell above.
    for (int j : order) {
        for (int i = 0; i < n; i++) {
            if (j == n)
                map.lines.push_back({vertex(i, j), vertex(i + 1, j), side(sector(i, j - 1)), -1});
            else if (j == 0)
                map.lines.push_back({vertex(i + 1, j), vertex(i, j), side(sector(i, j)), -1});
            else
                map.lines.push_back({vertex(i + 1, j), vertex(i, j), side(sector(i, j)), side(sector(i, j - 1))});
        }
    }
    // Vertical edges: drawn northward, the front faces the cell to the east.
    for (int i : order) {
        for (int j = 0; j < n; j++) {
            if (i == n)
                map.lines.push_back({vertex(i, j + 1), vertex(i, j), side(sector(i - 1, j)), -1});
            else if (i == 0)
                map.lines.push_back({vertex(i, j), vertex(i, j + 1), side(sector(i, j)), -1});
            else
                map.lines.push_back({vertex(i, j), vertex(i, j + 1), side(sector(i, j)), side(sector(i - 1, j))});
        }
    }
    map.things.push_back({origin + cell / 2, origin + cell / 2, 0, 1, 7});
    return map;
}

}  // namespace

TEST(BspExpanded, GridBeyondTheDoomLimitsBuildsValidNodes)
{
    // 182 x 182 cells: 33124 subsectors at least, 66612 lines, 132496 segs.
    BspLevel level = LevelFromTestMap(SectorGrid(182));
    BspTree tree;
    ASSERT_EQ(BuildAndValidate(&level, BspSettings{}, &tree), "");
    EXPECT_GT(tree.subsectors.size(), 32767u);
    EXPECT_GT(tree.segs.size(), 65535u);
    EXPECT_EQ(tree.subsectors.size(), tree.nodes.size() + 1);
    EXPECT_EQ(CheckNodeReferences(tree, false), 0);
    // Narrowed to 16 bits the references no longer add up.
    testing::internal::CaptureStdout();
    EXPECT_GT(CheckNodeReferences(tree, true), 0);
    testing::internal::GetCapturedStdout();
}

TEST(BspExpanded, ProgramWritesNodesThatDecodeAndValidate)
{
    struct Case {
        int cells;
        bool expanded;
        int exitStatus;  // -1 reads back as 255
    } cases[] = {{20, false, 0}, {182, true, 255}};
    for (const Case& c : cases) {
        TestMap map = SectorGrid(c.cells);
        map.expandedLines = c.expanded;  // 132k sidedefs need 32-bit numbers
        TestDir dir;
        WriteBytes(dir.File("in.wad"), MakeWad(LevelLumps(map, "MAP01")));
        std::string console;
        int status =
            RunVoskBsp(dir.path.string(), {"in.wad", "out.wad", "MAP01", "1NNNN16", "N", "LNNNNNNN"}, &console);
        ASSERT_EQ(status, c.exitStatus) << console;
        std::vector<TestLump> out = ReadWad(dir.File("out.wad"));
        const TestLump* segsLump = FindLump(out, "SEGS");
        const TestLump* subsLump = FindLump(out, "SSECTORS");
        const TestLump* nodesLump = FindLump(out, "NODES");
        const TestLump* vertexLump = FindLump(out, "VERTEXES");
        ASSERT_TRUE(segsLump && subsLump && nodesLump && vertexLump);

        BspLevel level = LevelFromTestMap(map);
        std::vector<ExpandedSeg> segs;
        std::vector<ExpandedSubsector> subsectors;
        std::vector<ExpandedNode> nodes;
        bool expanded = false;
        ASSERT_EQ(DecodeNodesLump(nodesLump->data, &nodes, &expanded), 1);
        EXPECT_EQ(expanded, c.expanded);
        ASSERT_EQ(DecodeSegsLump(segsLump->data, expanded, &segs), 1);
        ASSERT_EQ(DecodeSubsectorsLump(subsLump->data, expanded, &subsectors), 1);
        ASSERT_EQ(DecodeVertexesLump(vertexLump->data, &level.vertices), 1);
        EXPECT_EQ(subsectors.size() > 32767, c.expanded);

        ValidateInput in{&level.vertices, &level.lines, &level.sides, &segs, &subsectors, &nodes, {}, 2.0, 4.0};
        ValidateReport report;
        EXPECT_EQ(ValidateBsp(in, &report), 1) << (report.messages.empty() ? "" : report.messages[0]);
    }
}
