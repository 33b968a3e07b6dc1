// Reading levels: freedoom's MAP01, the Doom, Hexen and expanded formats,
// repairs of bad references and levels refused without losing the open one.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/controlproject.h"
#include "core/coresettings.h"
#include "core/levelreader.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/lebytes.h"
#include "common/controltexture.h"
#include "testsupport/wadfixture.h"

namespace {

// Writes small wads, opens them and runs ReadLevel, then checks gLevel, gCurrentFile and the two
// change counters. The room from MakeRoom is the common base: a test damages one part of it,
// queues the answers to the questions this raises and looks at what was repaired or refused.
// LevelRefused first opens a good MAP01 and checks that a failed read leaves it in place. The
// later cases vary the node lumps and check whether geometryChanges marks the level for a node
// build.
class LevelRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset goes first, so that the settings below are what the test starts with.
        ResetEditorForTest();
        gProject.glNodes = 0;
        gProject.zdoomHexenFormat = 0;
        gEditorSettings.expertMode = 0;
        gEditorSettings.autoSideUnpack = 0;
        gEditorSettings.noIwadWarning = 0;
        dir = MakeTempDir();
    }
    void TearDown() override
    {
        CloseWads('A', 1, 0);
        // Checked here for each test of the class: a queued question that was never asked is a
        // failure, even if the level read well.
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    // Opens the wad as the IWAD (the fixtures hold only what a test needs).
    void OpenAsIwad(WadBuilder wad)
    {
        // The builder is a copy, so a test can change its own and open it again.
        wad.magic = "IWAD";
        snprintf(iwadPath, sizeof iwadPath, "%s", wad.Write(dir + "fixture.wad").c_str());
        ASSERT_EQ(OpenWad(iwadPath, "IWAD", 0), 0);
    }
    std::string dir;
    char iwadPath[260];
};

TEST_F(LevelRead, Freedoom2Map01)
{
    snprintf(iwadPath, sizeof iwadPath, "%s", kFreedoom2);
    ASSERT_EQ(OpenWad(iwadPath, "IWAD", 0), 0);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    EXPECT_EQ(gLevel.thingCount, 162);
    EXPECT_EQ(gLevel.lineDefCount, 1069);
    EXPECT_EQ(gLevel.sideDefCount, 1666);
    EXPECT_EQ(gLevel.sectorCount, 198);
    EXPECT_EQ(gLevel.vertexCount, 845);  // of 1008 VERTEXES records, the ones linedefs use
    // Lump size over record size: 12 bytes a seg gives 1838, 4 a subsector gives 553 and 28 a node
    // gives 552, one node fewer than subsectors as in any binary tree.
    EXPECT_EQ(gLevel.segCount, 22056 / 12);
    EXPECT_EQ(gLevel.subSectorCount, 2212 / 4);
    EXPECT_EQ(gLevel.nodeCount, 15456 / 28);
    // One bit for each pair of sectors: 198 * 198 = 39204 bits, rounded up to 4901 bytes.
    EXPECT_EQ(gLevel.rejectBytes, 4901);
    EXPECT_EQ(gLevel.blockmapBytes, 5482);
    EXPECT_EQ(gLevel.behaviorBytes, 0);
    EXPECT_EQ(gLevel.mapFormat, 1);
    EXPECT_EQ(gLevel.changes, 0);
    // This counter is nonzero when the nodes are due to be built, changes when the level itself
    // was altered.
    EXPECT_EQ(gLevel.geometryChanges, 0) << "its nodes fit";
    // Twice the thing count, which leaves room to add things.
    EXPECT_GE(gLevel.thingCapacity, 324);
    // The level marker and its ten lumps.
    EXPECT_EQ(gCurrentFile.entryCount, 11);
    EXPECT_EQ(strncmp(gCurrentFile.entries[0].name, "MAP01", 8), 0);
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        // ASSERT stops at the first bad line rather than reporting up to 1069 of them.
        ASSERT_LT(+l.startVertex, (uint32_t)gLevel.vertexCount);
        ASSERT_LT(+l.endVertex, (uint32_t)gLevel.vertexCount);
        ASSERT_LT(+l.frontSide, (uint32_t)gLevel.sideDefCount);
        ASSERT_TRUE(+l.backSide == LINE_SIDE_NONE || +l.backSide < (uint32_t)gLevel.sideDefCount);
    }
    EXPECT_LT(gLevel.minX, gLevel.maxX);
}

//   v3 +-----+ v2     vertexes 0-3 used; 4 and 5 unused and dropped;
//      |  T  |        the fixture puts an unused vertex first so the
//   v0 +-----+ v1     kept ones are renumbered
TEST_F(LevelRead, UnusedVertexesAreDroppedAndTheRestRenumbered)
{
    RoomLevel room = MakeRoom();
    room.vertexes.insert(room.vertexes.begin(), Vertex{777, 777});
    // The inserted vertex pushes the used ones from 0-3 to 1-4, so the lines have to move with
    // them.
    for (DoomLineDefDisk& l : room.lines) {
        l.startVertex++;
        l.endVertex++;
    }
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", room);
    OpenAsIwad(wad);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    ASSERT_EQ(gLevel.vertexCount, 4);
    EXPECT_EQ(gLevel.vertexes[0].x, 0);
    EXPECT_EQ(gLevel.vertexes[1].x, 256);
    EXPECT_EQ(+gLevel.lineDefs[0].startVertex, 0u);
    EXPECT_EQ(+gLevel.lineDefs[3].startVertex, 3u);
    // Had the dropped vertex at 777 counted, the bounds would reach it.
    EXPECT_EQ(gLevel.maxX, 256);
    EXPECT_EQ(gLevel.minY, 0);
}

// One room in the Doom, Hexen and expanded layouts reads the same.
struct FormatCase {
    const char* name;
    bool hexen;
    bool expanded;
};

class LevelFormatsRead : public LevelRead, public ::testing::WithParamInterface<FormatCase> { };

// Builds the room lump by lump in the chosen layout. The linedefs go through LineDefsToDisk, the
// writer that the byte tests check, so one set of in-memory lines serves all four cases.
WadBuilder RoomInFormat(const FormatCase& c)
{
    RoomLevel room = MakeRoom();
    WadBuilder wad;
    wad.Add("MAP01");
    if (c.hexen) {
        // Same place and type as the Doom thing (128, 128, type 1), plus a tid, a height, a
        // special and args that only a Hexen record can hold.
        std::vector<HexenThingDisk> things = {{9, 128, 128, 16, 90, 1, 0x0707, 80, {1, 2, 3, 4, 5}}};
        wad.AddRecords("THINGS", things);
    } else {
        wad.AddRecords("THINGS", room.things);
    }
    std::vector<LineDef> lines;
    for (const DoomLineDefDisk& d : room.lines) {
        LineDef l{};
        l.startVertex = d.startVertex;
        l.endVertex = d.endVertex;
        l.flags = d.flags;
        l.frontSide = d.frontSide;
        l.backSide = LINE_SIDE_NONE;
        lines.push_back(l);
    }
    lines[1].special = 80;
    lines[1].tag = 6;
    lines[1].args[0] = 7;
    uint16_t format = c.hexen ? MAP_FORMAT_HEXEN : MAP_FORMAT_DOOM;
    // LineDefsToDisk writes into a buffer the caller has sized.
    std::vector<uint8_t> lineBytes(lines.size() * LineDefDiskSize(format, c.expanded));
    LineDefsToDisk(lines.data(), (int32_t)lines.size(), format, c.expanded, lineBytes.data());
    wad.Add("LINEDEFS", lineBytes);
    std::vector<SideDefDisk> sides = room.sides;
    // The sidedef count is what tells the reader that the linedefs are expanded. Judged by its own
    // size, the Doom lump of 4 * 22 = 88 bytes would pass for six 14-byte records.
    if (c.expanded)
        sides.resize(65535, MakeSide(0));  // more than the 16-bit numbers reach
    wad.AddRecords("SIDEDEFS", sides);
    wad.AddRecords("VERTEXES", room.vertexes);
    wad.Add("SEGS").Add("SSECTORS").Add("NODES");
    wad.AddRecords("SECTORS", room.sectors);
    wad.Add("REJECT").Add("BLOCKMAP");
    // The twelfth lump of the group, which Doom levels do not have.
    if (c.hexen)
        wad.Add("BEHAVIOR", std::vector<uint8_t>(24, 0));
    return wad;
}

TEST_P(LevelFormatsRead, TheRoomReadsTheSame)
{
    const FormatCase& c = GetParam();
    // The project's format matches the level's here, so no conversion question comes up and
    // changes stays 0. The two are numbered differently: 4 and 2 for the project are 2 and 1 in
    // gLevel.mapFormat.
    gMapFormat = c.hexen ? 4 : 2;
    OpenAsIwad(RoomInFormat(c));
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    EXPECT_EQ(gLevel.mapFormat, c.hexen ? 2 : 1);
    EXPECT_EQ(gLevel.changes, 0);
    ASSERT_EQ(gLevel.thingCount, 1);
    EXPECT_EQ(gLevel.things[0].x, 128);
    EXPECT_EQ(gLevel.things[0].type, 1);
    ASSERT_EQ(gLevel.lineDefCount, 4);
    EXPECT_EQ(+gLevel.lineDefs[1].special, 80u);
    EXPECT_EQ(+gLevel.lineDefs[1].tag, 6);
    EXPECT_EQ(+gLevel.lineDefs[1].backSide, LINE_SIDE_NONE);
    EXPECT_EQ(+gLevel.lineDefs[3].frontSide, 3u);
    // The 65531 extra sidedefs belong to no line but are kept, unlike unused vertexes.
    EXPECT_EQ(gLevel.sideDefCount, c.expanded ? 65535 : 4);
    EXPECT_EQ(gLevel.vertexCount, 4);
    EXPECT_EQ(gLevel.sectorCount, 1);
    EXPECT_EQ(gLevel.sectors[0].light, 160);
    if (c.hexen) {
        EXPECT_EQ(gLevel.things[0].tid, 9);
        EXPECT_EQ(gLevel.things[0].z, 16);
        EXPECT_EQ(gLevel.things[0].args[4], 5);
        EXPECT_EQ(gLevel.lineDefs[1].args[0], 7);
        EXPECT_EQ(gLevel.behaviorBytes, 24);
    } else {
        // The 7 set by RoomInFormat was never written to a Doom record.
        EXPECT_EQ(gLevel.lineDefs[1].args[0], 0);
        EXPECT_EQ(gLevel.behaviorBytes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, LevelFormatsRead,
                         ::testing::Values(FormatCase{"Doom", false, false}, FormatCase{"Hexen", true, false},
                                           FormatCase{"DoomExpanded", false, true},
                                           FormatCase{"HexenExpanded", true, true}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST_F(LevelRead, BadVertexesAreSetToZeroAfterOneQuestion)
{
    RoomLevel room = MakeRoom();
    // Two lines are damaged, yet one answer is queued: after the first No the reader repairs the
    // rest without asking again.
    room.lines[1].endVertex = 500;
    room.lines[2].startVertex = 600;
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", room);
    OpenAsIwad(wad);
    // The numbers are the line's start and end vertex, 1 and 500, not a figure in the thousands.
    // No means do not quit.
    HeadlessAnswer("Vertex in Linedef 1 not valid 1,500", IDNO);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    EXPECT_EQ(+gLevel.lineDefs[1].endVertex, 0u);
    EXPECT_EQ(+gLevel.lineDefs[2].startVertex, 0u);
    EXPECT_EQ(gLevel.vertexCount, 3);  // v2 was used only by the repaired ends
}

TEST_F(LevelRead, InvalidSectorsAreRecreatedOncePerNumber)
{
    RoomLevel room = MakeRoom();
    // Sector 40 is named twice and must be created once, while 41 and 0xFFFF get a sector each.
    // With the room's own sector 0 that makes four: 40 becomes 1, 41 becomes 2 and 0xFFFF becomes
    // 3.
    room.sides[1].sector = 40;
    room.sides[2].sector = 40;
    room.sides[3].sector = 41;
    room.sides.push_back(MakeSide(0xFFFF));  // used by no linedef
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", room);
    OpenAsIwad(wad);
    HeadlessAnswer("LineDef 1, Sidedef 1 has invalid Sector 40", IDNO);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    ASSERT_EQ(gLevel.sectorCount, 4);
    EXPECT_EQ(gLevel.sideDefs[1].sector, 1u);
    EXPECT_EQ(gLevel.sideDefs[2].sector, 1u);
    EXPECT_EQ(gLevel.sideDefs[3].sector, 2u);
    // Sidedefs that no line uses are repaired as well.
    EXPECT_EQ(gLevel.sideDefs[4].sector, 3u);
    // A created sector takes its heights from the current texture settings.
    EXPECT_EQ(gLevel.sectors[1].ceilingHeight, gTextureControl.ceilingHeight);
}

TEST_F(LevelRead, BadSidesAreResetAfterOneQuestion)
{
    RoomLevel room = MakeRoom();
    // 0xFFFF in the front side means no side at all, whereas the 9 below is a number past the
    // room's four sidedefs. Both end up as sidedef 0.
    room.lines[0].frontSide = 0xFFFF;
    room.lines[2].backSide = 9;
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", room);
    OpenAsIwad(wad);
    HeadlessAnswer("LineDef 0 missing side 1", IDNO);
    AnswerMessageWindow("SideDefs bad", 1);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    EXPECT_EQ(+gLevel.lineDefs[0].frontSide, 0u);
    EXPECT_EQ(+gLevel.lineDefs[2].backSide, 0u);
    // A missing back side is normal and must not be repaired.
    EXPECT_EQ(+gLevel.lineDefs[1].backSide, LINE_SIDE_NONE);
}

// A refused level leaves the open level and its file as they were.
class LevelRefused : public LevelRead {
protected:
    void OpenWithGoodMap01(const WadBuilder& tail)
    {
        WadBuilder wad;
        AddDoomLevel(wad, "MAP01", MakeRoom());
        // The tail's lumps follow MAP01's, so the level under test lies in the same file as the
        // open one.
        wad.lumps.insert(wad.lumps.end(), tail.lumps.begin(), tail.lumps.end());
        OpenAsIwad(wad);
        ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
        // The address is kept, not the contents: it shows whether gLevel still has the array it
        // had before the refused read.
        things = gLevel.things;
    }
    void ExpectMap01Kept()
    {
        EXPECT_EQ(gLevel.things, things);
        EXPECT_EQ(gLevel.lineDefCount, 4);
        EXPECT_EQ(strncmp(gCurrentFile.entries[0].name, "MAP01", 8), 0);
        // Had the refused level's directory replaced the current file, its name or entry count
        // would differ here.
        EXPECT_EQ(gCurrentFile.entryCount, 11);
    }
    Thing* things = nullptr;
};

// Yes at each of the reader's "Should we Quit Now ?" questions refuses the
// level, after one message of what is wrong.
TEST_F(LevelRefused, QuittingAtEachQuestion)
{
    // For each fault the damage to the room, a part of the question it raises and a part of the
    // message that follows a Yes. The question texts run on into the words about continuing, which
    // the message lacks.
    struct Case {
        const char* what;
        void (*damage)(RoomLevel*);
        const char* question;
        const char* told;
    } cases[] = {
        {"vertex", [](RoomLevel* r) { r->lines[0].startVertex = 300; }, "Vertex in Linedef 0 not valid 300,1",
         "vertex in linedef 0 not valid 300,1"},
        {"sector", [](RoomLevel* r) { r->sides[1].sector = 40; }, "Sector 40\n\nIf you continue",
         "LineDef 1, Sidedef 1 has invalid Sector 40"},
        {"missing side", [](RoomLevel* r) { r->lines[0].frontSide = 0xFFFF; }, "missing side 1\n\nIf you",
         "LineDef 0 missing side 1"},
        {"side out of range", [](RoomLevel* r) { r->lines[2].backSide = 9; }, "out of range 2,9\n\nIf you",
         "LineDef 2 SideDef out of range 2,9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoomLevel room = MakeRoom();
        c.damage(&room);
        WadBuilder tail;
        AddDoomLevel(tail, "MAP02", room);
        // Opens MAP01 afresh in each round, so a round does not lean on what the one before left
        // behind.
        OpenWithGoodMap01(tail);
        HeadlessAnswer(c.question, IDYES);
        HeadlessAnswer(c.told, IDOK);
        EXPECT_EQ(ReadLevel(nullptr, &gLevel, "MAP02", 0), 0);
        ExpectMap01Kept();
        // TearDown checks this too, but here a failure carries the name of the case.
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        CloseWads('A', 1, 0);
    }
}

TEST_F(LevelRefused, AMissingLumpIsNotTakenFromTheNextLevel)
{
    // MAP02 lacks SECTORS; MAP03 after it has one.
    WadBuilder tail;
    AddDoomLevel(tail, "MAP02", MakeRoom());
    // Lump 8 counted from the marker is SECTORS. It has to go before MAP03 is appended, which then
    // offers the nearest SECTORS for a search that runs too far.
    tail.lumps.erase(tail.lumps.begin() + 8);
    AddDoomLevel(tail, "MAP03", MakeRoom());
    OpenWithGoodMap01(tail);
    HeadlessAnswer("file SECTORS not found", IDOK);
    EXPECT_EQ(ReadLevel(nullptr, &gLevel, "MAP02", 0), 0);
    ExpectMap01Kept();
    // A level name that is not in the file is refused the same way.
    HeadlessAnswer("file MAP09 not found", IDOK);
    EXPECT_EQ(ReadLevel(nullptr, &gLevel, "MAP09", 0), 0);
    ExpectMap01Kept();
}

TEST_F(LevelRefused, ReferencesThatCannotBeRepaired)
{
    // No sidedefs at all: resetting sides to 0 cannot make them valid.
    RoomLevel room = MakeRoom();
    room.sides.clear();
    WadBuilder tail;
    AddDoomLevel(tail, "MAP02", room);
    OpenWithGoodMap01(tail);
    // Front side 0 is already out of range when there are no sidedefs; the -1 is the absent back
    // side.
    HeadlessAnswer("LineDef 0 SideDef out of range 0,-1", IDNO);
    AnswerMessageWindow("SideDefs bad", 1);
    // After the reset to sidedef 0 the references are checked once more, and that check refuses
    // the level.
    HeadlessAnswer("Level MAP02 has references out of range", IDOK);
    EXPECT_EQ(ReadLevel(nullptr, &gLevel, "MAP02", 0), 0);
    ExpectMap01Kept();
}

TEST_F(LevelRefused, TruncatedLumpsAreCaughtWhenTheFileOpens)
{
    // A level lump that claims more bytes than the file has.
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", MakeRoom());
    wad.magic = "IWAD";
    std::vector<uint8_t> image = wad.Image();
    int32_t dirOffset;
    // Bytes 8 to 11 of a wad header hold the offset of the directory.
    memcpy(&dirOffset, &image[8], 4);
    int32_t huge = 1 << 20;
    // Directory entries are 16 bytes with the size at byte 4, and LINEDEFS is entry 2, so this
    // writes at dirOffset + 36. The claimed size of 1048576 runs far past the end of the file.
    memcpy(&image[dirOffset + 16 * 2 + 4], &huge, 4);  // LINEDEFS
    std::string path = dir + "cut.wad";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(image.data(), 1, image.size(), f);
    // Closed before OpenWad, so that the buffered bytes are in the file when it is read.
    fclose(f);
    snprintf(iwadPath, sizeof iwadPath, "%s", path.c_str());
    HeadlessAnswer("Lump LINEDEFS\nInvalid:", IDOK);
    EXPECT_EQ(OpenWad(iwadPath, "IWAD", 0), -1);
}

TEST_F(LevelRead, AHexenLevelInADoomProjectIsAdapted)
{
    FormatCase hexen{"Hexen", true, false};
    // The project is in a Doom format while the level brings a BEHAVIOR lump.
    gMapFormat = 2;
    // Turns off the question about the format, so no answer is queued.
    gEditorSettings.noIwadWarning = 1;
    OpenAsIwad(RoomInFormat(hexen));
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    EXPECT_EQ(+gLevel.lineDefs[1].special, 80u);  // kept without the question
    // 0x0707 loses 0x0700, Hexen's bits for single player, cooperative and deathmatch, and keeps
    // the low bits.
    EXPECT_EQ(gLevel.things[0].flags, 0x0007);
    // The adapted level no longer matches its lumps, so it counts as changed from the start.
    EXPECT_EQ(gLevel.changes, 1);
    EXPECT_EQ(gLevel.geometryChanges, 1);
}

TEST_F(LevelRead, ADoomLevelInAHexenProjectAsksToResetSpecials)
{
    FormatCase doom{"Doom", false, false};
    gMapFormat = 4;
    OpenAsIwad(RoomInFormat(doom));
    // Yes clears specials and tags, as the numbers mean other things in Hexen.
    HeadlessAnswer("This is a DOOM/etc map type", IDYES);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    EXPECT_EQ(+gLevel.lineDefs[1].special, 0u);
    EXPECT_EQ(+gLevel.lineDefs[1].tag, 0);
    // The added 0x07E0 sets Hexen's three class bits and three game mode bits; without them the
    // thing would appear for no class and in no mode.
    EXPECT_EQ(gLevel.things[0].flags, 7 | 0x07E0);
}

TEST_F(LevelRead, PackedSidedefsAreCautioned)
{
    RoomLevel room = MakeRoom();
    // Leaves sidedef 3 without a line, besides sharing sidedef 0.
    room.lines[3].frontSide = 0;  // shares sidedef 0 with linedef 0
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", room);
    OpenAsIwad(wad);
    // The check itself belongs to the checker; here it answers "shared".
    gCoreHooks.checkSidedefReferences = [](HWND) { return 1; };
    AnswerMessageWindow("SideDefs Packed", 1);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    // The hook is a global, so it is taken out again for the tests that follow.
    gCoreHooks.checkSidedefReferences = nullptr;
}

TEST_F(LevelRead, ANewLevelIsEmptyAndItsNodeLumpsAreZeroed)
{
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", MakeRoom());
    OpenAsIwad(wad);
    // The last argument asks for a new level: the marker is looked up, but the room's objects in
    // the file are not taken over.
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 1), 1);
    EXPECT_EQ(gLevel.thingCount, 0);
    EXPECT_EQ(gLevel.lineDefCount, 0);
    // Arrays are allocated although the counts are 0, so that lines can be drawn at once.
    EXPECT_GE(gLevel.lineDefCapacity, 1000);
    EXPECT_EQ(gLevel.segCount, 0);
    // The sizes are cleared in the current file's directory, so no old node data goes with the
    // empty level.
    EXPECT_EQ(FindLumpForward(&gCurrentFile, "SEGS", 0)->size, 0);
    EXPECT_EQ(FindLumpForward(&gCurrentFile, "BLOCKMAP", 0)->size, 0);
}

// The node lumps of the room: segs (start, end, linedef, side), subsectors
// (seg count, first seg) and nodes (right and left child, kSub marking a
// subsector), in the Doom layout or the expanded one behind "xNd4".
constexpr uint32_t kSub = 0x80000000u;
constexpr uint32_t kNone = 0xFFFFFFFFu;  // a GL seg without a partner
struct NodeLumpsCase {
    const char* what;
    std::vector<std::array<uint32_t, 4>> segs;
    std::vector<std::array<uint32_t, 2>> subsectors;
    std::vector<std::array<uint32_t, 2>> nodes;
    bool expanded;
    // The expected result: true when the reader should mark the level for a node build.
    bool due;
};

// One seg for each wall, from vertex i to the next along linedef i, on its front side.
const std::vector<std::array<uint32_t, 4>> kRoomSegs = {{0, 1, 0, 0}, {1, 2, 1, 0}, {2, 3, 2, 0}, {3, 0, 3, 0}};
// Segs 0 and 1 in the first subsector, 2 and 3 in the second.
const std::vector<std::array<uint32_t, 2>> kTwoSubsectors = {{2, 0}, {2, 2}};
const std::vector<std::array<uint32_t, 2>> kOneNode = {{kSub | 0, kSub | 1}};

// The room's SEGS, SSECTORS and NODES (lumps 5 to 7 of its group) as the case has them.
void PutNodeLumps(WadBuilder& wad, const NodeLumpsCase& c)
{
    // Vertex, line and first-seg numbers are 2 bytes wide in the Doom layout and 4 in the expanded
    // one.
    const int width = c.expanded ? 4 : 2;
    // Grows the lump and writes the value into the new tail, low byte first.
    auto put = [&](std::vector<uint8_t>& out, uint32_t value, int bytes) {
        out.resize(out.size() + (size_t)bytes);
        PutLeBytes(out.data() + out.size() - (size_t)bytes, value, bytes);
    };
    std::vector<uint8_t> segs, subsectors, nodes;
    for (const auto& s : c.segs) {
        put(segs, s[0], width);
        put(segs, s[1], width);
        // A Doom seg has the angle between its end vertex and its linedef, which makes six 2-byte
        // fields, 12 bytes in all.
        if (!c.expanded)
            put(segs, 0, 2);  // angle
        put(segs, s[2], width);
        put(segs, s[3], width);
        put(segs, 0, c.expanded ? 4 : 2);  // angle, offset
    }
    for (const auto& s : c.subsectors) {
        // The seg count stays at 2 bytes in both layouts: a subsector is 4 bytes, or 6 when
        // expanded.
        put(subsectors, s[0], 2);
        put(subsectors, s[1], width);
    }
    if (c.expanded)
        nodes.assign({'x', 'N', 'd', '4', 0, 0, 0, 0});
    for (const auto& n : c.nodes) {
        // With the two children behind them these 24 bytes make a 28-byte Doom node or a 32-byte
        // expanded one.
        nodes.resize(nodes.size() + 24);  // partition and boxes
        // A Doom child has its subsector mark in bit 15, so kSub | 1 is written as 0x8001. A child
        // that is a node, or one in the expanded layout, goes out unchanged.
        for (uint32_t child : n)
            put(nodes, c.expanded || !(child & kSub) ? child : (child & 0x7FFF) | 0x8000, width);
    }
    // The indexes count from the first lump of the wad, so the level group has to be the first
    // thing in it.
    wad.lumps[5].bytes = segs;
    wad.lumps[6].bytes = subsectors;
    wad.lumps[7].bytes = nodes;
}

// gtest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const NodeLumpsCase& c, std::ostream* os) { *os << c.what; }

class NodesDueRead : public LevelRead, public ::testing::WithParamInterface<NodeLumpsCase> { };

// Nodes the game cannot walk (missing, or numbers outside the level) leave
// the level marked for a node build; nodes that fit do not.
TEST_P(NodesDueRead, TheNodeCounterSaysWhetherTheNodesFit)
{
    const NodeLumpsCase& c = GetParam();
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", MakeRoom());
    PutNodeLumps(wad, c);
    OpenAsIwad(wad);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    EXPECT_EQ(gLevel.geometryChanges != 0, c.due);
    // Nodes that are due do not make the level count as edited.
    EXPECT_EQ(gLevel.changes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodesDueRead,
    ::testing::Values(
        NodeLumpsCase{"LoneSubsectorWithoutNodes", kRoomSegs, {{4, 0}}, {}, false, false},
        NodeLumpsCase{"TwoSubsectorsUnderANode", kRoomSegs, kTwoSubsectors, kOneNode, false, false},
        // Vertexes 4 and 5 are in the file but no linedef uses them, as a
        // node builder's split vertexes.
        NodeLumpsCase{"SplitVertex",
                      {{0, 5, 0, 0}, {5, 1, 0, 0}, {1, 2, 1, 0}, {2, 3, 2, 0}, {3, 0, 3, 0}},
                      {{5, 0}},
                      {},
                      false,
                      false},
        NodeLumpsCase{"Expanded", kRoomSegs, kTwoSubsectors, kOneNode, true, false},
        NodeLumpsCase{"NoSegs", {}, {{4, 0}}, {}, false, true},
        NodeLumpsCase{"NoSubsectors", kRoomSegs, {}, {}, false, true},
        NodeLumpsCase{"NoNodesOverTwoSubsectors", kRoomSegs, kTwoSubsectors, {}, false, true},
        NodeLumpsCase{"SubsectorsWithoutSegs", kRoomSegs, {{0, 0}, {0, 0}}, {{0, 0}}, false, true},
        NodeLumpsCase{
            "SegVertexOutside", {{0, 6, 0, 0}, {1, 2, 1, 0}, {2, 3, 2, 0}, {3, 0, 3, 0}}, {{4, 0}}, {}, false, true},
        NodeLumpsCase{
            "SegLineOutside", {{0, 1, 4, 0}, {1, 2, 1, 0}, {2, 3, 2, 0}, {3, 0, 3, 0}}, {{4, 0}}, {}, false, true},
        NodeLumpsCase{"SegOnAMissingBackSide",
                      {{1, 0, 0, 1}, {1, 2, 1, 0}, {2, 3, 2, 0}, {3, 0, 3, 0}},
                      {{4, 0}},
                      {},
                      false,
                      true},
        NodeLumpsCase{"SubsectorPastTheSegs", kRoomSegs, {{4, 1}}, {}, false, true},
        NodeLumpsCase{"NodeChildSubsectorOutside", kRoomSegs, kTwoSubsectors, {{kSub | 0, kSub | 2}}, false, true},
        NodeLumpsCase{"NodeChildNodeOutside", kRoomSegs, kTwoSubsectors, {{kSub | 0, 1}}, false, true},
        NodeLumpsCase{"ExpandedSegVertexOutside",
                      {{0, 70000, 0, 0}, {1, 2, 1, 0}, {2, 3, 2, 0}, {3, 0, 3, 0}},
                      kTwoSubsectors,
                      kOneNode,
                      true,
                      true}),
    [](const ::testing::TestParamInfo<NodeLumpsCase>& info) { return info.param.what; });

// A case of ZDoom's nodes of the room (ZdoomNodesLump).
struct ZdoomCase {
    const char* what;
    // Fields a case does not name keep the defaults of ZdoomRoomNodes, so each bad case spells out
    // just its fault.
    ZdoomRoomNodes nodes;
    bool due;
};

void PrintTo(const ZdoomCase& c, std::ostream* os) { *os << c.what; }

class ZdoomNodesRead : public LevelRead, public ::testing::WithParamInterface<ZdoomCase> { };

// Nodes another builder wrote in ZDoom's form (NODES, or SSECTORS for GL
// nodes, SEGS empty) are nodes the level has, and the statistics count
// them; cut short, damaged (a compressed tree whose checksum is wrong too,
// however whole its stream) or numbering outside the level, they are due.
TEST_P(ZdoomNodesRead, TheNodeCounterSaysWhetherTheNodesFit)
{
    const ZdoomCase& c = GetParam();
    // The second and third letters tell GL nodes (XGLN, ZGL2) from plain ones (XNOD, ZNOD), and
    // with that which lump they go in.
    bool gl = std::string(c.nodes.signature).substr(1, 2) == "GL";
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", MakeRoom());
    // Emptied, so that the level has no nodes besides the ones put in below.
    for (int lump : {5, 6, 7})  // SEGS, SSECTORS, NODES
        wad.lumps[(size_t)lump].bytes.clear();
    wad.lumps[gl ? 6 : 7].bytes = ZdoomNodesLump(c.nodes);
    OpenAsIwad(wad);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    EXPECT_EQ(gLevel.geometryChanges != 0, c.due);
    EXPECT_EQ(gLevel.changes, 0);
    if (!c.due) {
        // Linedef 0 is split at vertex 6, which the node lump adds: segs 0-6 and 6-1, then one for
        // each of the other three walls.
        EXPECT_EQ(gLevel.segCount, 5);
        EXPECT_EQ(gLevel.subSectorCount, 2);
        EXPECT_EQ(gLevel.nodeCount, 1);
    }
}

// Put where a GL seg has its linedef: the seg runs along no line. It has the same bits as kNone,
// which marks a missing partner in another field.
constexpr uint32_t kMiniseg = 0xFFFFFFFFu;

// X signatures are plain, Z ones compressed. The file has 6 vertexes, so an original count of 7 is
// too many, and without the added vertex a seg that uses 6 points outside. Subsector seg counts
// must add up to the 5 segs, which 2 + 2 does not, and 5 + 0 leaves one subsector empty. GL segs
// are given as start, partner, line and side, so the bad partner is 5 where segs run from 0 to 4.
// A seg without a line is refused in XNOD, as only GL nodes have minisegs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZdoomNodesRead,
    ::testing::Values(
        ZdoomCase{"XNOD", {.signature = "XNOD"}, false}, ZdoomCase{"ZNOD", {.signature = "ZNOD"}, false},
        ZdoomCase{"XGLN", {.signature = "XGLN"}, false}, ZdoomCase{"ZGLN", {.signature = "ZGLN"}, false},
        ZdoomCase{"XGL2", {.signature = "XGL2"}, false}, ZdoomCase{"ZGL2", {.signature = "ZGL2"}, false},
        ZdoomCase{"XGL3", {.signature = "XGL3"}, false}, ZdoomCase{"ZGL3", {.signature = "ZGL3"}, false},
        ZdoomCase{"XnodCutShort", {.signature = "XNOD", .cut = 1}, true},
        ZdoomCase{"ZnodCutShort", {.signature = "ZNOD", .cut = 6}, true},
        ZdoomCase{"Xgl3CutShort", {.signature = "XGL3", .cut = 1}, true},
        ZdoomCase{"ZglnCutShort", {.signature = "ZGLN", .cut = 1}, true},
        ZdoomCase{"ZnodWrongChecksum", {.signature = "ZNOD", .wrongChecksum = true}, true},
        ZdoomCase{"ZglnWrongChecksum", {.signature = "ZGLN", .wrongChecksum = true}, true},
        ZdoomCase{"Zgl2WrongChecksum", {.signature = "ZGL2", .wrongChecksum = true}, true},
        ZdoomCase{"Zgl3WrongChecksum", {.signature = "ZGL3", .wrongChecksum = true}, true},
        ZdoomCase{"MoreVertexesThanTheFileHas", {.signature = "XNOD", .orgVerts = 7}, true},
        ZdoomCase{"SegVertexPastTheSplitOnes", {.signature = "ZNOD", .newVerts = 0}, true},
        ZdoomCase{"SegCountsNotTheSegs", {.signature = "XNOD", .subsectorSegs = {2, 2}}, true},
        ZdoomCase{"SubsectorWithoutSegs", {.signature = "ZNOD", .subsectorSegs = {5, 0}}, true},
        ZdoomCase{"SegLineOutside",
                  {.signature = "ZNOD", .segs = {{0, 6, 0, 0}, {6, 1, 4, 0}, {1, 2, 1, 0}, {2, 3, 2, 0}, {3, 0, 3, 0}}},
                  true},
        ZdoomCase{"SegOnAMissingBackSide",
                  {.signature = "XNOD", .segs = {{0, 6, 0, 0}, {6, 1, 0, 1}, {1, 2, 1, 0}, {2, 3, 2, 0}, {3, 0, 3, 0}}},
                  true},
        ZdoomCase{
            "MinisegOutsideGlNodes",
            {.signature = "XNOD", .segs = {{0, 6, 0, 0}, {6, 1, 0, 0}, {1, 2, 1, 0}, {2, 3, 2, 0}, {3, 0, 0xFFFF, 0}}},
            true},
        ZdoomCase{
            "GlPartnerOutside",
            {.signature = "ZGL2",
             .segs = {{0, kNone, 0, 0}, {6, 5, 0, 0}, {1, kNone, 1, 0}, {2, kNone, 2, 0}, {3, kNone, kMiniseg, 0}}},
            true},
        ZdoomCase{"NodeChildOutside", {.signature = "XGLN", .nodes = {{kSub | 0, kSub | 2}}}, true},
        ZdoomCase{"NoNodesOverTwoSubsectors", {.signature = "ZNOD", .nodes = {}}, true}),
    [](const ::testing::TestParamInfo<ZdoomCase>& info) { return info.param.what; });

// zdbsp with -g and -X writes both ZDoom forms, XNOD in NODES and XGLN in
// SSECTORS: the level has nodes when both fit, and not when either is
// damaged or a lump holds a signature of neither form.
TEST_F(LevelRead, ZdoomNodesAndGlNodesTogetherMustBothFit)
{
    // In the two middle pairs one lump is whole and the other cut short, once each way round: a
    // good lump does not make up for a damaged one.
    struct Pair {
        std::vector<uint8_t> nodes, subsectors;
        bool due;
    } pairs[] = {
        {ZdoomNodesLump({.signature = "XNOD"}), ZdoomNodesLump({.signature = "XGLN"}), false},
        {ZdoomNodesLump({.signature = "ZNOD"}), ZdoomNodesLump({.signature = "ZGLN", .cut = 1}), true},
        {ZdoomNodesLump({.signature = "XNOD", .cut = 1}), ZdoomNodesLump({.signature = "XGLN"}), true},
        {ZdoomNodesLump({.signature = "XNOE"}), {}, true},
    };
    for (const Pair& p : pairs) {
        // Traces the position in the table, since the pairs have no names.
        SCOPED_TRACE(&p - pairs);
        WadBuilder wad;
        AddDoomLevel(wad, "MAP01", MakeRoom());
        wad.lumps[5].bytes.clear();
        wad.lumps[6].bytes = p.subsectors;
        wad.lumps[7].bytes = p.nodes;
        OpenAsIwad(wad);
        ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
        EXPECT_EQ(gLevel.geometryChanges != 0, p.due);
        // The next round opens its own IWAD, so this one has to be closed first.
        CloseWads('A', 1, 0);
    }
}

// A project that leaves the nodes out ("-0- NODES") is not asked for them;
// a new level and a level without lines have nothing to build them from.
TEST_F(LevelRead, NodesLeftOutOnPurposeOrWithoutLinesAreNotDue)
{
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", MakeRoom());
    // All three node lumps are empty here; the due flag is not used by PutNodeLumps.
    PutNodeLumps(wad, NodeLumpsCase{"NoSegs", {}, {}, {}, false, true});
    OpenAsIwad(wad);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    EXPECT_NE(gLevel.geometryChanges, 0);
    // The same file is read again with the setting as the one difference, so it alone turns the
    // result from due to not due.
    gProject.zeroNodes = 1;
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    EXPECT_EQ(gLevel.geometryChanges, 0);
    gProject.zeroNodes = 0;
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 1), 1);
    EXPECT_EQ(gLevel.geometryChanges, 0);
    CloseWads('A', 1, 0);
    // The builder was copied when it was opened, so it can be changed and written again without
    // its lines.
    wad.lumps[2].bytes.clear();  // LINEDEFS
    OpenAsIwad(wad);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    EXPECT_EQ(gLevel.lineDefCount, 0);
    EXPECT_EQ(gLevel.geometryChanges, 0);
}

}  // namespace

namespace {

TEST_F(LevelRefused, ThePwadLevelOpenBeforeStaysReadable)
{
    gEditorSettings.additionalLumpEntries = 100;
    WadBuilder iwad;
    // The IWAD has no levels, so MAP01 and MAP02 can come only from the PWAD.
    iwad.Add("PLAYPAL", std::vector<uint8_t>(768, 0));
    OpenAsIwad(iwad);
    WadBuilder pwad;
    AddDoomLevel(pwad, "MAP01", MakeRoom());
    AddDoomLevel(pwad, "MAP02", MakeRoom());
    // MAP01 takes lumps 0 to 10, so MAP02's marker is 11 and its VERTEXES is 15.
    pwad.lumps.erase(pwad.lumps.begin() + 11 + 4);  // MAP02 without VERTEXES
    snprintf(gProject.projectWads[0], 260, "%s", pwad.Write(dir + "two.wad").c_str());
    HeadlessAnswer("Level MAP02 [DOOMformat] is damaged - has only 10 entries", IDOK);
    // The damaged MAP02 is reported, but the file still opens and its other level can be used.
    ASSERT_EQ(OpenPwad(gProject.projectWads[0], 0, 0), 1);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    // Set by hand to look like an editor with a level open; the refused read must not change it.
    gEditorState = 1;
    HeadlessAnswer("Level MAP02 in file", IDOK);
    EXPECT_EQ(ReadLevel(nullptr, &gLevel, "MAP02", 0), 0);
    EXPECT_EQ(gEditorState, 1);
    // Slot 0 holds the IWAD and slot 1 the PWAD, so the current file still reads from the PWAD.
    EXPECT_EQ(gCurrentFile.stream, gWadSlots[1].stream);
    // The open level's lumps can still be read from its file.
    WadEntry* things = FindLumpForward(&gCurrentFile, "THINGS", 0);
    ASSERT_NE(things, nullptr);
    // An entry's offset counts within the file that owns it, so the stream has to come from its
    // owner slot.
    FILE* stream = gWadSlots[things->ownerSlot].stream;
    ASSERT_NE(stream, nullptr);
    DoomThingDisk thing;
    ASSERT_EQ(fseek(stream, things->offset, SEEK_SET), 0);
    ASSERT_EQ(fread(&thing, sizeof thing, 1, stream), 1u);
    // The room's thing is of type 1, so the bytes at that offset are still those of MAP01's
    // THINGS.
    EXPECT_EQ(thing.type, 1);
    EXPECT_EQ(gCurrentFile.stream, gWadSlots[1].stream);
}

}  // namespace
