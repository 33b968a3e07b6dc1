// Find lists, replaces and the sector-reference change; tag jumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "common/controlsettings.h"
#include "core/wad.h"
#include "checks/findlistwin.h"
#include "checks/listwindows.h"
#include "edittools/findlist.h"
#include "edittools/tagjump.h"
#include "testsupport/levelfixture.h"
#include "platform/headless.h"
#include "platform/msgbox.h"

namespace {

// Checks the search, replace and tag jump functions by calling them directly on gLevel and
// comparing counts, text rows and changed records. Apart from the invalid-kind test, a test first
// loads a Freedoom map or a small sketch and only then edits records by hand. CollectFindLines
// puts its rows in the fixture's lines, while BuildFindList answers with a count and leaves a list
// open. The level, selection, edit mode and jump state are globals, so the fixture resets tool
// state before a test and frees the selection after it.
class FindLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Jump state outlives a call, so a chain left by an earlier test could steer the first
        // step of the next.
        ResetEditToolsForTest();
        ClearTagJumpState();
    }
    void TearDown() override
    {
        FreeIndexList(&gSelection);
        // A scripted answer still queued here means the message box it was meant for never opened.
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    std::vector<std::string> lines;
};

// Counts header rows, the ones holding dashes. Collected totals include these, so 36 rows in 7
// groups are 29 objects.
int CountGroups(const std::vector<std::string>& lines)
{
    return (int)std::count_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.find("-----") != std::string::npos; });
}

TEST_F(FindLists, Map01SectorTagsAre36LinesIn7Groups)
{
    LoadFreedoom2Level("MAP01");
    EXPECT_EQ(CollectFindLines(FIND_SECTOR_TAGS, 0, nullptr, nullptr, &lines), 36);
    EXPECT_EQ(CountGroups(lines), 7);
    EXPECT_EQ(lines[0].substr(0, 11), "00001 -----");
    EXPECT_EQ(BuildFindList(nullptr, 0, nullptr, nullptr, FIND_SECTOR_TAGS), 36);
    // While that list is open a second search of its kind does nothing.
    EXPECT_EQ(BuildFindList(nullptr, 0, nullptr, nullptr, FIND_SECTOR_TAGS), -1);
    DestroyListWindows();
    EXPECT_EQ(GetFindListWindow(FIND_SECTOR_TAGS), nullptr);
    EXPECT_EQ(FindListHeader(0, 36), "00000 -----      36");
}

//   +------+------+------+      sectors 0 and 2 tagged 5; linedefs 0, 1
//   |  s0  |  s1  |  s2  |      and 2 tagged 5 (specials that tag sectors)
//   +------+------+------+
TEST_F(FindLists, SectorTagGroupListsLinesBeforeSectors)
{
    Sketch k;
    int s0 = k.Sector(0, 128, 5), s1 = k.Sector(0, 128), s2 = k.Sector(0, 128, 5);
    int a = k.V(0, 0), b = k.V(64, 0), c = k.V(128, 0), d = k.V(192, 0);
    k.Line(b, a, s0), k.Line(c, b, s1), k.Line(d, c, s2);
    LoadSketch(k);
    // Tags and specials go straight into the loaded records, so this has to follow LoadSketch.
    for (int i = 0; i < 3; i++)
        gLevel.lineDefs[i].tag = 5, gLevel.lineDefs[i].special = 23;
    // One header, three linedefs and two sectors make 6; sector 1 gets no row.
    ASSERT_EQ(CollectFindLines(FIND_SECTOR_TAGS, 0, nullptr, nullptr, &lines), 6);
    EXPECT_EQ(lines[0], "00005 -----");
    EXPECT_EQ(lines[1].substr(0, 17), "00005 Line      0");
    EXPECT_EQ(lines[3].substr(0, 17), "00005 Line      2");
    EXPECT_EQ(lines[4].substr(0, 17), "00005 Sector    0");
    EXPECT_EQ(lines[5].substr(0, 17), "00005 Sector    2");
}

TEST_F(FindLists, LineDefTypesGroupedAndComparedUnsigned)
{
    LoadFreedoom2Level("MAP01");
    int special = 0;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        special += gLevel.lineDefs[i].special != 0;
    int n = CollectFindLines(FIND_LINE_TYPE, 0, nullptr, nullptr, &lines);
    // Rows less headers must equal the linedefs with a nonzero special, so special 0 gets no
    // group.
    EXPECT_EQ(n - CountGroups(lines), special);
    gLevel.lineDefs[7].special = 33000;
    ASSERT_EQ(CollectFindLines(FIND_LINE_TYPE, (int16_t)33000, nullptr, nullptr, &lines), 2);
    EXPECT_EQ(lines[0], "33000 -----");
    EXPECT_EQ(lines[1].substr(0, 17), "33000 Line      7");
    EXPECT_EQ(CollectFindLines(FIND_LINE_TYPE, 33001, nullptr, nullptr, &lines), 0);
    // No match gives 0, unlike the -1 for a list of that kind that is already open.
    EXPECT_EQ(BuildFindList(nullptr, 33001, nullptr, nullptr, FIND_LINE_TYPE), 0);
}

TEST_F(FindLists, InvalidKindIsReported)
{
    // The answer is queued before the call that raises the message; TearDown then proves it was
    // used.
    HeadlessAnswer("Invalid search type?", IDOK);
    EXPECT_EQ(BuildFindList(nullptr, 0, nullptr, nullptr, 11), 0);
}

TEST_F(FindLists, TexturesFlatsAndArguments)
{
    LoadFreedoom2Level("MAP01");
    // Every linedef with the texture on either side gives one line.
    std::string texture(gLevel.sideDefs[gLevel.lineDefs[0].frontSide].middle, 8);
    int expected = 0;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        // The two sides are joined with "or", so a linedef with the texture on both adds 1, not 2.
        // The back is read only after the LINE_SIDE_NONE test, since that value is no sidedef
        // index.
        bool hit =
            strncasecmp(gLevel.sideDefs[l.frontSide].middle, texture.c_str(), 8) == 0 ||
            (l.backSide != LINE_SIDE_NONE && strncasecmp(gLevel.sideDefs[l.backSide].middle, texture.c_str(), 8) == 0);
        expected += hit;
    }
    // The expected count has no header added: these rows are not grouped.
    EXPECT_EQ(CollectFindLines(FIND_TEXTURES, 326, texture.c_str(), nullptr, &lines), expected);
    EXPECT_NE(lines[0].find("middle"), std::string::npos);
    EXPECT_GT(CollectFindLines(FIND_FLATS, 323, "F_SKY1", nullptr, &lines), 0);
    EXPECT_NE(lines[0].find("ceil  "), std::string::npos);

    gLevel.lineDefs[3].args[1] = 7;  // argument 2 of the line
    const int32_t args[5] = {0, 0, 7, 0, 0};
    // A single row shows that the four zero entries of the query are not searched for; otherwise
    // lines with zero arguments would match too.
    ASSERT_EQ(CollectFindLines(FIND_LINE_ARGS, 0, nullptr, args, &lines), 1);
    EXPECT_EQ(lines[0].substr(0, 17), "3=007 Line      3");
}

TEST_F(FindLists, ReplaceThingEveryStepthMatch)
{
    Sketch k;
    k.Sector(0, 128);
    LoadSketch(k);
    for (int i = 0; i < 12; i++) {
        Thing t{};
        t.type = i < 10 ? 3001 : 9;
        AppendThing(&gLevel, &t);
    }
    // Ten things match and 30 percent changes three of them, at an even step of 3 rather than at
    // random. Things 10 and 11 have type 9 and do not count as matches.
    EXPECT_EQ(ReplaceThingTypes(3001, 3002, 30), 3);
    std::vector<int> changed;
    // All of the first ten things match, so i + 1 is the match number.
    for (int i = 0; i < 10; i++)
        if (gLevel.things[i].type == 3002)
            changed.push_back(i + 1);
    EXPECT_EQ(changed, (std::vector<int>{3, 6, 9}));
    // Three things are already 3002, which leaves seven of type 3001.
    EXPECT_EQ(ReplaceThingTypes(3001, 3004, 0), 7);  // 0 percent: every match
    EXPECT_EQ(gLevel.things[10].type, 9);
}

TEST_F(FindLists, ReplaceWallTexturesOnlyOnSelectedLinesInLinedefMode)
{
    LoadFreedoom2Level("MAP01");
    const LineDef l0 = gLevel.lineDefs[0];
    // The name is copied before the replace overwrites it. A name of eight characters has no
    // terminator, hence strnlen.
    std::string texture(gLevel.sideDefs[l0.frontSide].middle, strnlen(gLevel.sideDefs[l0.frontSide].middle, 8));
    gEditMode = OBJ_LINEDEFS;
    PushIndex(&gSelection, 0);
    EXPECT_EQ(ReplaceWallTextures(330, texture.c_str(), "ZZWALL"), 1);
    // Comparing eight characters takes in the terminator after "ZZWALL", so a leftover tail of a
    // longer old name would fail.
    EXPECT_EQ(strncmp(gLevel.sideDefs[l0.frontSide].middle, "ZZWALL", 8), 0);
    gEditMode = OBJ_SECTORS;  // sector mode: every sidedef
    EXPECT_GT(ReplaceWallTextures(332, texture.c_str(), "ZZWALL"), 1);
    // Replacing a flat by itself leaves the level as it was, so both calls count the same matches
    // in whichever order they run.
    EXPECT_EQ(ReplaceFlats(329, "F_SKY1", "F_SKY1"), ReplaceFlats(337, "F_SKY1", "F_SKY1"));
}

TEST_F(FindLists, ChangeSideDefSectorsOfSelectedLines)
{
    LoadFreedoom2Level("MAP01");
    // Read before the change, because only references to this sector are to be replaced.
    uint32_t from = gLevel.sideDefs[gLevel.lineDefs[5].frontSide].sector;
    IndexNode* list = MakeList({5});
    EXPECT_EQ(ChangeSideDefSectors(list, from, 3), 1);
    EXPECT_EQ(gLevel.sideDefs[gLevel.lineDefs[5].frontSide].sector, 3u);
    // This list belongs to the test; TearDown frees only gSelection.
    FreeIndexList(&list);
}

// --- tag jumps ---------------------------------------------------------------------

// 12 sectors (3 and 9 tagged 5) and 60 linedefs (4, 20 and 45 tagged 7;
// linedef 0 tagged 5; sector 1 tagged 7).
void LoadTagLevel()
{
    // All 60 linedefs share one vertex pair: the jumps are tested on tags alone, so the shape does
    // not matter.
    Sketch k;
    for (int i = 0; i < 12; i++)
        k.Sector(0, 128, i == 3 || i == 9 ? 5 : i == 1 ? 7 : 0);
    int a = k.V(0, 0), b = k.V(0, 64);
    for (int i = 0; i < 60; i++)
        k.Line(a, b, 0);
    LoadSketch(k);
    gLevel.lineDefs[0].tag = 5;
    for (int i : {4, 20, 45})
        gLevel.lineDefs[i].tag = 7;
}

TEST_F(FindLists, TagJumpFromALinedefStepsThroughItsSectors)
{
    LoadTagLevel();
    uint16_t mode = OBJ_LINEDEFS;
    int32_t current = 0;
    std::vector<int32_t> reached;
    // Each step rewrites mode and current. The second starts on sector 3 and stays there, the
    // third goes on to 9 instead of back to a linedef, and the fourth stays on 9, the last match.
    for (int i = 0; i < 4; i++) {
        TagJumpStep(&mode, &current);
        reached.push_back(current);
    }
    EXPECT_EQ(reached, (std::vector<int32_t>{3, 3, 9, 9}));
    EXPECT_EQ(mode, OBJ_SECTORS);
}

TEST_F(FindLists, TagJumpFromASectorReachesTheLastLinedef)
{
    LoadTagLevel();
    uint16_t mode = OBJ_SECTORS;
    int32_t current = 1;
    std::vector<int32_t> reached;
    for (int i = 0; i < 4; i++) {
        TagJumpStep(&mode, &current);
        reached.push_back(current);
    }
    // The first target comes up twice here as well, so the third linedef, 45, takes four steps.
    EXPECT_EQ(reached, (std::vector<int32_t>{4, 4, 20, 45}));
}

TEST_F(FindLists, TagJumpWithTagZeroOrInAnotherModeDoesNothing)
{
    LoadTagLevel();
    uint16_t mode = OBJ_LINEDEFS;
    int32_t current = 1;  // tag 0
    // Nine sectors have tag 0, so treating 0 as an ordinary tag would jump to one of them.
    EXPECT_EQ(TagJumpStep(&mode, &current), 0);
    EXPECT_EQ(mode, OBJ_LINEDEFS);
    EXPECT_EQ(current, 1);
    mode = OBJ_THINGS;
    EXPECT_EQ(TagJumpStep(&mode, &current), 0);
    // A refused step must not start a chain either.
    EXPECT_EQ(gTagJump.chainMode, 0);
}

TEST_F(FindLists, HexenIdMatchesCountTheFirst)
{
    Sketch k;
    k.Sector(0, 128);
    LoadSketch(k, true);
    for (int i = 0; i < 4; i++) {
        Thing t{};
        t.tid = i == 1 || i == 3 ? 3 : 0;
        AppendThing(&gLevel, &t);
    }
    int32_t first = -1;
    // The things have ids 0, 3, 0, 3: two matches, the first at index 1.
    EXPECT_EQ(CountHexenIdMatches(OBJ_THINGS, 3, &first), 2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(CountHexenIdMatches(OBJ_SECTORS, 3, &first), 0);
}

}  // namespace
