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

// A triangle room (three one-sided lines) with node lumps made by hand:
// its three segs in one subsector and no node; with `emptySubsector` a
// node above it whose right side is a subsector without segs. With `gl`
// the same again as GL nodes, the empty subsector there with
// `emptyGlSubsector`.
std::vector<TestLump> TriangleWithHandMadeNodes(bool emptySubsector, bool gl, bool emptyGlSubsector)
{
    TestMap map;
    AddRoom(&map, {{0, 0}, {256, 0}, {0, 256}});
    std::vector<TestLump> lumps = LevelLumps(map, "MAP01");
    // Clockwise from (256,0): lines 0, 2 and 1, each drawn that way.
    const int loop[3] = {0, 2, 1};
    std::vector<uint8_t> segs, glSegs;
    for (int line : loop) {
        const TestLine& l = map.lines[size_t(line)];
        auto [x1, y1] = map.vertices[size_t(l.v1)];
        auto [x2, y2] = map.vertices[size_t(l.v2)];
        for (uint32_t v :
             {uint32_t(l.v1), uint32_t(l.v2), uint32_t(SegAngle(x2 - x1, y2 - y1)), uint32_t(line), 0u, 0u})
            Put16(&segs, v);
        for (uint32_t v : {uint32_t(l.v1), uint32_t(l.v2), uint32_t(line), 0u, 0xFFFFFFFFu})
            Put32(&glSegs, v);
    }
    // Both sides' boxes hold the whole room; the room lies left of the
    // bottom wall's line, run to the right.
    auto node = [](std::vector<uint8_t>* out, int childBytes, uint32_t subsectorBit) {
        for (int v : {0, 0, 256, 0, 256, 0, 0, 256, 256, 0, 0, 256})
            Put16(out, uint32_t(v));
        (childBytes == 2 ? Put16 : Put32)(out, subsectorBit | 1);
        (childBytes == 2 ? Put16 : Put32)(out, subsectorBit | 0);
    };
    std::vector<uint8_t> subsectors = {3, 0, 0, 0}, nodes;
    if (emptySubsector) {
        subsectors.insert(subsectors.end(), {0, 0, 3, 0});
        node(&nodes, 2, 0x8000);
    }
    for (TestLump& lump : lumps) {
        if (lump.name == "SEGS")
            lump.data = segs;
        else if (lump.name == "SSECTORS")
            lump.data = subsectors;
        else if (lump.name == "NODES")
            lump.data = nodes;
    }
    if (!gl)
        return lumps;
    std::vector<uint8_t> glSubsectors = {3, 0, 0, 0, 0, 0, 0, 0}, glNodes;
    if (emptyGlSubsector) {
        Put32(&glSubsectors, 0);
        Put32(&glSubsectors, 3);
        node(&glNodes, 4, kSubsectorBit);
    }
    lumps.push_back({"GL_MAP01", {}});
    lumps.push_back({"GL_VERT", {'g', 'N', 'd', '6'}});
    lumps.push_back({"GL_SEGS", glSegs});
    lumps.push_back({"GL_SSECT", glSubsectors});
    lumps.push_back({"GL_NODES", glNodes});
    return lumps;
}

}  // namespace

TEST(ValidateFaults, CheckProgramReportsASubsectorWithoutSegs)
{
    struct Case {
        const char* what;
        bool emptySubsector, gl, emptyGlSubsector;
        int status;
        const char* expected;  // a part of its output
    } cases[] = {
        {"one subsector, no node", false, false, false, 0, "valid\n"},
        {"a node over a subsector without segs", true, false, false, 1, "subsector 1 has no segs\n"},
        {"GL nodes of one subsector", false, true, false, 0, "valid\n"},
        {"a GL node over a GL subsector without segs", false, true, true, 1, "GL subsector 1 has no segs\n"},
    };
    for (const Case& c : cases) {
        TestDir dir;
        WriteBytes(dir.File("in.wad"), MakeWad(TriangleWithHandMadeNodes(c.emptySubsector, c.gl, c.emptyGlSubsector)));
        std::string output;
        EXPECT_EQ(RunProgram(VoskBspCheckPath(), dir.path.string(), {"in.wad", "MAP01"}, &output), c.status)
            << c.what << ":\n"
            << output;
        EXPECT_NE(output.find(c.expected), std::string::npos) << c.what << ":\n" << output;
    }
}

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
