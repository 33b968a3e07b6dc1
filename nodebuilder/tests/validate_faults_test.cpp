// The structural validator finds each kind of fault in node data that a
// game would trip over; each case breaks one thing in a valid build.
#include <gtest/gtest.h>

#include <functional>

#include "bsp_fixture.h"

namespace {

// A room with a square column of sector 1 in it: a few nodes, splits and
// two-sided lines.
TestMap RoomWithColumn()
{
    TestMap map;
    AddRoom(&map, {{0, 0}, {301, 0}, {301, 300}, {0, 300}});
    map.vertices.insert(map.vertices.end(), {{100, 100}, {201, 100}, {201, 200}, {100, 200}});
    map.sectors = 2;
    for (int i = 0; i < 4; i++) {
        map.sides.push_back(0);
        map.sides.push_back(1);
        map.lines.push_back({4 + i, 4 + (i + 1) % 4, int(map.sides.size()) - 2, int(map.sides.size()) - 1});
    }
    return map;
}

std::string Faults(const BspLevel& level, const BspTree& tree)
{
    ValidateReport report;
    ValidateBspTree(level, tree, &report);
    std::string text;
    for (const std::string& m : report.messages)
        text += m + "\n";
    return text;
}

}  // namespace

TEST(ValidateFaults, EachBrokenPartIsFound)
{
    BspLevel level = LevelFromTestMap(RoomWithColumn());
    BspTree good;
    ASSERT_EQ(BuildAndValidate(&level, BspSettings{}, &good), "");
    ASSERT_GE(good.nodes.size(), 3u);
    const size_t root = good.nodes.size() - 1;

    struct Case {
        const char* what;
        std::function<void(BspLevel*, BspTree*)> breakIt;
        const char* expected;  // a part of one fault line
    } cases[] = {
        {"a subsector referenced twice", [&](BspLevel*, BspTree* t) { t->nodes[0].leftChild = t->nodes[0].rightChild; },
         "referenced 2 times"},
        {"a child node number out of range", [&](BspLevel*, BspTree* t) { t->nodes[root].rightChild = 999; },
         "refers to node 999"},
        {"a seg on the wrong side of a partition",
         [&](BspLevel* l, BspTree* t) {
             // Move the column's first corner far across the room.
             (void)t;
             l->vertices[4] = BspVertex{290, 290};
         },
         "on the wrong side"},
        {"a box that misses its segs", [&](BspLevel*, BspTree* t) { t->nodes[root].rightBox.top -= 10; }, "box misses"},
        {"a wrong seg angle", [&](BspLevel*, BspTree* t) { t->segs[2].angle += 300; }, "angle"},
        {"a wrong seg offset", [&](BspLevel*, BspTree* t) { t->segs[2].offset += 7; }, "offset"},
        {"a seg left out of every subsector", [&](BspLevel*, BspTree* t) { t->subsectors.back().segCount--; },
         "in 0 subsectors"},
        {"a side left without segs", [&](BspLevel* l, BspTree*) { l->lines.push_back(l->lines[4]); }, "has no segs"},
        {"a seg on a side without a sidedef", [&](BspLevel* l, BspTree*) { l->lines[0].front = kNoSide; },
         "has no sidedef there"},
        {"a gap between the segs of a side",
         [&](BspLevel*, BspTree* t) {
             // Shorten the first seg of a split wall by pointing its end at a
             // vertex of its own line.
             for (ExpandedSeg& s : t->segs)
                 if (s.start >= 8 || s.end >= 8) {
                     s.end = s.start;
                     break;
                 }
         },
         "leave a gap"},
    };
    for (const Case& c : cases) {
        BspLevel l = level;
        BspTree t = good;
        c.breakIt(&l, &t);
        std::string faults = Faults(l, t);
        EXPECT_NE(faults.find(c.expected), std::string::npos) << c.what << ":\n" << faults;
    }
}

TEST(ValidateFaults, LumpsDecodeInBothForms)
{
    // Doom-form lumps decode to the same records as the expanded ones.
    std::vector<uint8_t> segs = {1, 0, 2, 0, 0, 0x40, 3, 0, 1, 0, 5, 0};
    std::vector<ExpandedSeg> out;
    ASSERT_EQ(DecodeSegsLump(segs, false, &out), 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].start, 1u);
    EXPECT_EQ(out[0].end, 2u);
    EXPECT_EQ(out[0].angle, 0x4000);
    EXPECT_EQ(out[0].linedef, 3u);
    EXPECT_EQ(out[0].side, 1u);
    EXPECT_EQ(out[0].offset, 5);
    EXPECT_EQ(DecodeSegsLump(std::vector<uint8_t>(13), false, &out), 0);

    std::vector<uint8_t> nodes(28, 0);
    nodes[24] = 0x05;
    nodes[25] = 0x80;  // right child: subsector 5
    nodes[26] = 0x02;  // left child: node 2
    std::vector<ExpandedNode> decoded;
    bool expanded = true;
    ASSERT_EQ(DecodeNodesLump(nodes, &decoded, &expanded), 1);
    EXPECT_FALSE(expanded);
    EXPECT_EQ(decoded[0].rightChild, 5u | kSubsectorBit);
    EXPECT_EQ(decoded[0].leftChild, 2u);

    std::vector<uint8_t> xnodes(8 + 32, 0);
    memcpy(xnodes.data(), "xNd4", 4);
    xnodes[8 + 24] = 5;
    xnodes[8 + 27] = 0x80;
    ASSERT_EQ(DecodeNodesLump(xnodes, &decoded, &expanded), 1);
    EXPECT_TRUE(expanded);
    EXPECT_EQ(decoded[0].rightChild, 5u | kSubsectorBit);

    std::vector<uint8_t> subs = {3, 0, 1, 0, 0, 0};
    std::vector<ExpandedSubsector> ss;
    ASSERT_EQ(DecodeSubsectorsLump(subs, true, &ss), 1);
    EXPECT_EQ(ss[0].segCount, 3);
    EXPECT_EQ(uint32_t{ss[0].firstSeg}, 1u);  // a copy: the record is packed
}
