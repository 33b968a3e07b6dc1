// Levels of a line or a few, as a mapper leaves them after the first
// clicks of a new level: VoskBSP builds them, classic and GL, and every
// subsector it writes holds a seg, and every seg lies in a subsector.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "freedoom_fixture.h"
#include "io_testwad.h"
#include "nodebuilder/validate.h"

namespace {

// A line of a tiny level: its ends and the sectors of its front and back
// sidedefs (-1: no sidedef).
struct LooseLine {
    // The line runs from a to b, so swapping the two turns it around and puts its front on the
    // other side.
    std::pair<int, int> a, b;
    int front, back;
};

// Turns the loose lines into a TestMap. Lines that name the same point share one vertex, while a
// point where two lines merely cross gets none. Sector numbers in the lines must stay below
// sectors, as nothing here checks them.
TestMap LooseLines(const std::vector<LooseLine>& lines, int sectors)
{
    TestMap map;
    map.sectors = sectors;
    std::map<std::pair<int, int>, int> numbers;
    auto vertex = [&](std::pair<int, int> at) {
        // The number offered is the size before the push, so it is the index the new vertex gets;
        // for a known point emplace changes nothing and the old number comes back. Lines
        // (0,0)-(256,0) and (256,0)-(512,0) become 0-1 and 1-2.
        auto [it, added] = numbers.emplace(at, int(map.vertices.size()));
        if (added)
            map.vertices.push_back(at);
        return it->second;
    };
    auto side = [&](int sector) {
        if (sector < 0)
            return -1;
        // Each call adds a sidedef of its own, even for a sector already used: a line with sector
        // 0 on both sides gets sidedefs 0 and 1.
        map.sides.push_back(sector);
        return int(map.sides.size()) - 1;
    };
    for (const LooseLine& l : lines) {
        int front = side(l.front);
        map.lines.push_back({vertex(l.a), vertex(l.b), front, side(l.back)});
    }
    map.things.push_back({16, 16, 0, 1, 7});
    return map;
}

// The segs from first up to, but not including, first + count. Both lump formats are reduced to
// this, so one check serves them.
struct SegRange {
    uint32_t count, first;
};

// "" when every subsector holds a seg and the subsectors together hold
// each of the `segs` segs once, else the faults.
std::string RangeFaults(const char* what, const std::vector<SegRange>& subsectors, size_t segs)
{
    std::string faults;
    // How many subsectors claim each seg: 0 means it was lost, 2 or more that ranges overlap.
    // Ranges {2, 0} and {1, 2} over three segs give 1, 1, 1 and no fault.
    std::vector<int> owners(segs, 0);
    for (size_t i = 0; i < subsectors.size(); i++) {
        if (subsectors[i].count == 0)
            faults += std::string(what) + " subsector " + std::to_string(i) + " has no segs\n";
        for (uint32_t s = subsectors[i].first; s < subsectors[i].first + subsectors[i].count; s++)
            if (s < segs)
                owners[s]++;
    }
    for (size_t s = 0; s < segs; s++)
        if (owners[s] != 1)
            faults +=
                std::string(what) + " seg " + std::to_string(s) + " in " + std::to_string(owners[s]) + " subsectors\n";
    return faults;
}

std::string ClassicRangeFaults(const std::vector<TestLump>& out)
{
    std::vector<ExpandedSeg> segs;
    std::vector<ExpandedSubsector> subsectors;
    // A lump that does not decode gives a non-empty text, so the caller's comparison with "" fails
    // just as it does for a range fault.
    if (!DecodeSegsLump(FindLump(out, "SEGS")->data, false, &segs) ||
        !DecodeSubsectorsLump(FindLump(out, "SSECTORS")->data, false, &subsectors))
        return "odd SEGS or SSECTORS";
    std::vector<SegRange> ranges;
    for (const ExpandedSubsector& s : subsectors)
        ranges.push_back({s.segCount, s.firstSeg});
    return RangeFaults("classic", ranges, segs.size());
}

// GL_SSECT holds 8-byte records (count, first seg), GL_SEGS 20-byte ones.
std::string GlRangeFaults(const std::vector<TestLump>& out)
{
    const TestLump* ssect = FindLump(out, "GL_SSECT");
    const TestLump* segs = FindLump(out, "GL_SEGS");
    if (!ssect || !segs)
        return "no GL lumps";
    std::vector<SegRange> ranges;
    // Testing at + 8 keeps both reads inside the lump and yields no ranges for an empty one; 16
    // bytes give two.
    for (size_t at = 0; at + 8 <= ssect->data.size(); at += 8)
        ranges.push_back({Le32(ssect->data, at), Le32(ssect->data, at + 4)});
    return RangeFaults("GL", ranges, segs->data.size() / 20);
}

struct TinyLevel {
    const char* what;
    std::vector<LooseLine> lines;
    int sectors;
    // Two classic nodes at least: a GL build has a guide. With fewer the
    // GL build is refused.
    bool glBuilds;
};

// In the rows with glBuilds false all lines lie on one straight line; the others have lines on at
// least two. The back to back pair has two sectors and is still expected to be refused, so the
// sector count does not decide it.
const TinyLevel kTinyLevels[] = {
    {"one line drawn left to right", {{{768, 1280}, {1280, 1280}, 0, -1}}, 1, false},
    {"one line drawn right to left", {{{1280, 1280}, {768, 1280}, 0, -1}}, 1, false},
    {"one line drawn upwards", {{{0, 0}, {0, 512}, 0, -1}}, 1, false},
    {"one line drawn down and left", {{{512, 512}, {0, 0}, 0, -1}}, 1, false},
    {"one two-sided line", {{{0, 0}, {512, 0}, 0, 0}}, 1, false},
    {"two collinear lines one way", {{{0, 0}, {256, 0}, 0, -1}, {{256, 0}, {512, 0}, 0, -1}}, 1, false},
    {"two collinear lines head to head", {{{0, 0}, {256, 0}, 0, -1}, {{512, 0}, {256, 0}, 0, -1}}, 1, false},
    {"two collinear lines apart", {{{0, 0}, {256, 0}, 0, -1}, {{512, 0}, {768, 0}, 0, -1}}, 1, false},
    {"a line pair back to back", {{{0, 0}, {256, 0}, 0, -1}, {{256, 0}, {0, 0}, 1, -1}}, 2, false},
    {"two collinear two-sided lines", {{{0, 0}, {256, 0}, 0, 0}, {{256, 0}, {512, 0}, 0, 0}}, 1, false},
    {"three parallel lines",
     {{{0, 0}, {512, 0}, 0, -1}, {{0, 256}, {512, 256}, 1, -1}, {{0, 512}, {512, 512}, 2, -1}},
     3,
     true},
    {"two crossing two-sided lines", {{{0, 0}, {512, 512}, 0, 0}, {{0, 512}, {512, 0}, 1, 1}}, 2, true},
    {"a line ending on another", {{{0, 0}, {512, 0}, 0, -1}, {{256, 0}, {256, 256}, 1, 2}}, 3, true},
};

}  // namespace

TEST(ProgramTinyLevels, EverySubsectorHoldsASegClassicAndGl)
{
    const std::vector<std::string> classic = {"1NNNN16", "N", "LNXNNNNN", "1"};
    const std::vector<std::string> gl = {"1NNNN16", "N", "LNX6NNNN", "xxxY"};
    for (const TinyLevel& level : kTinyLevels) {
        SCOPED_TRACE(level.what);
        // A new folder for each level, so no out.wad of the level before can be mistaken for this
        // one's.
        TestDir dir;
        WriteBytes(dir.File("in.wad"), MakeWad(LevelLumps(LooseLines(level.lines, level.sectors), "MAP01")));
        std::vector<std::string> args = {"in.wad", "out.wad", "MAP01"};
        std::string console;

        std::vector<std::string> words = args;
        words.insert(words.end(), classic.begin(), classic.end());
        // The output is read next, so a failed build ends the whole test here, leaving the
        // remaining levels unrun.
        ASSERT_EQ(RunVoskBsp(dir.path.string(), words, &console), 0) << console;
        std::vector<TestLump> out = ReadWad(dir.File("out.wad"));
        EXPECT_EQ(ClassicRangeFaults(out), "");
        EXPECT_EQ(ValidateOutputLevel(out, "MAP01"), "");

        // Starts again from the file and level names, dropping the classic words.
        words = args;
        words.insert(words.end(), gl.begin(), gl.end());
        int code = RunVoskBsp(dir.path.string(), words, &console);
        if (!level.glBuilds) {
            EXPECT_EQ(code, 10) << console;
            EXPECT_NE(console.find("You must have at least 2 sectors for GL nodes"), std::string::npos) << console;
            // A refused run leaves out.wad as the classic run wrote it, so there is no GL output
            // to check.
            continue;
        }
        ASSERT_EQ(code, 0) << console;
        out = ReadWad(dir.File("out.wad"));
        // The GL build writes the classic lumps too, and they must keep the same rule.
        EXPECT_EQ(ClassicRangeFaults(out), "");
        EXPECT_EQ(GlRangeFaults(out), "");
    }
}

TEST(ProgramTinyLevels, ALevelOfOneLineIsOneSubsectorWithoutNodes)
{
    TestDir dir;
    WriteBytes(dir.File("in.wad"), MakeWad(LevelLumps(OneLineMap(), "MAP01")));
    std::string console;
    ASSERT_EQ(RunVoskBsp(dir.path.string(), {"in.wad", "out.wad", "MAP01", "1NNNN16", "N", "LNXNNNNN", "1"}, &console),
              0)
        << console;
    std::vector<TestLump> out = ReadWad(dir.File("out.wad"));
    // One classic seg record is 12 bytes, so the one-sided line gave a single seg.
    EXPECT_EQ(FindLump(out, "SEGS")->data.size(), 12u);
    // Two little-endian 16-bit fields: a count of 1, then first seg 0.
    EXPECT_EQ(FindLump(out, "SSECTORS")->data, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_TRUE(FindLump(out, "NODES")->data.empty());
    // The spaces before the 0 and the line end after it keep a count such as 10 from matching.
    EXPECT_NE(ReadText(dir.File("VOSKBSP.LOG")).find("nodes       ...     0\n"), std::string::npos);
}
