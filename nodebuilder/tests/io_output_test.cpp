// The node lumps in their written forms: Doom records narrowed from the
// builder's expanded ones, and the expanded records with their header.
#include <gtest/gtest.h>

#include "io_testwad.h"
#include "nodebuilder/run.h"

namespace {

// One seg, one subsector and one node. The vertex, linedef and first-seg numbers 70000, 65540 and
// 70001 don't fit 16 bits, so a test can tell whether their upper bits were dropped or kept.
BspTree SmallTree()
{
    BspTree tree;
    tree.segs = {{70000, 2, 65540, 1, 0x4000, 300}};
    tree.subsectors = {{3, 70001}};
    ExpandedNode node{};
    node.x = -5;
    node.y = 6;
    node.dx = 100;
    node.dy = -100;
    node.rightBox = {10, -10, -20, 20};
    node.leftBox = {1, 2, 3, 4};
    node.rightChild = 5 | kSubsectorBit;
    node.leftChild = 7;
    tree.nodes = {node};
    tree.nodeCount = 1;
    return tree;
}

TEST(IoOutput, DoomFormNarrowsEveryField)
{
    BspOutputLumps lumps;
    EncodeNodeLumps(SmallTree(), false, &lumps);
    ASSERT_EQ(lumps.segs.size(), 12u);
    // 70000 is 65536 + 4464, so 4464 is left.
    EXPECT_EQ(Le16(lumps.segs, 0), 70000u & 0xFFFF);
    EXPECT_EQ(Le16(lumps.segs, 2), 2u);
    EXPECT_EQ(Le16(lumps.segs, 4), 0x4000u);  // angle
    EXPECT_EQ(Le16(lumps.segs, 6), 4u);       // linedef 65540, low 16 bits
    EXPECT_EQ(Le16s(lumps.segs, 8), 1);       // side
    EXPECT_EQ(Le16(lumps.segs, 10), 300u);    // offset
    ASSERT_EQ(lumps.ssectors.size(), 4u);
    EXPECT_EQ(Le16(lumps.ssectors, 0), 3u);
    EXPECT_EQ(Le16(lumps.ssectors, 2), 70001u & 0xFFFF);
    ASSERT_EQ(lumps.nodes.size(), 28u);
    EXPECT_EQ(Le16s(lumps.nodes, 0), -5);
    EXPECT_EQ(Le16s(lumps.nodes, 6), -100);
    EXPECT_EQ(Le16s(lumps.nodes, 8), 10);
    EXPECT_EQ(Le16s(lumps.nodes, 14), 20);
    EXPECT_EQ(Le16s(lumps.nodes, 22), 4);
    // The subsector flag moves from bit 31 of the expanded child to bit 15 here, while the number
    // 5 stays in the low bits.
    EXPECT_EQ(Le16(lumps.nodes, 24), 0x8005u);  // subsector 5
    EXPECT_EQ(Le16(lumps.nodes, 26), 7u);       // node 7
}

TEST(IoOutput, ExpandedFormKeepsTheRecordsAndAddsTheHeader)
{
    BspOutputLumps lumps;
    EncodeNodeLumps(SmallTree(), true, &lumps);
    ASSERT_EQ(lumps.segs.size(), 20u);
    EXPECT_EQ(Le32(lumps.segs, 0), 70000u);
    EXPECT_EQ(Le32(lumps.segs, 8), 65540u);
    EXPECT_EQ(Le32(lumps.segs, 12), 1u);
    EXPECT_EQ(Le16(lumps.segs, 16), 0x4000u);
    EXPECT_EQ(Le16(lumps.segs, 18), 300u);
    ASSERT_EQ(lumps.ssectors.size(), 6u);
    EXPECT_EQ(Le16(lumps.ssectors, 0), 3u);
    EXPECT_EQ(Le32(lumps.ssectors, 2), 70001u);
    // The 8-byte header comes before the 32-byte node, hence the 8 in the offsets below.
    ASSERT_EQ(lumps.nodes.size(), 8u + 32);
    // The length is given because the header's zero bytes would end a plain C string early.
    EXPECT_EQ(std::string(lumps.nodes.begin(), lumps.nodes.begin() + 8), std::string("xNd4\0\0\0\0", 8));
    EXPECT_EQ(Le32(lumps.nodes, 8 + 24), 0x80000005u);
    EXPECT_EQ(Le32(lumps.nodes, 8 + 28), 7u);
}

// Raises one count at a time past its limit and resets it before the next, so each result has a
// single cause.
TEST(IoOutput, ExpandedFormWhenTheCountsOrVertexNumbersNeedIt)
{
    BspTree tree;
    BspLevel level;
    BspSettings settings;
    level.vertices.resize(65536);
    // With 65536 vertices the highest number is 65535, which still fits 16 bits.
    EXPECT_FALSE(NeedsExpandedNodes(tree, level, settings));
    level.vertices.resize(65537);  // vertex number 65536 does not fit a Doom seg
    EXPECT_TRUE(NeedsExpandedNodes(tree, level, settings));
    level.vertices.resize(10);
    // Both counts sit exactly on their limits, so the next element of either kind tips the result.
    tree.subsectors.resize(32767);
    tree.segs.resize(65534);
    EXPECT_FALSE(NeedsExpandedNodes(tree, level, settings));
    tree.subsectors.resize(32768);
    EXPECT_TRUE(NeedsExpandedNodes(tree, level, settings));
    tree.subsectors.resize(10);
    tree.segs.resize(65535);
    EXPECT_TRUE(NeedsExpandedNodes(tree, level, settings));
    tree.segs.resize(10);
    // The counts are small again, so the setting alone decides.
    settings.forceExpanded = true;
    EXPECT_TRUE(NeedsExpandedNodes(tree, level, settings));
}

}  // namespace
