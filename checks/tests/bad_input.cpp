// bad_input.cpp - empty and one-line levels, references out of range or
// negative, and an expanded level of 70,000 linedefs: the chain, the
// repairs, the cleanups and the statistics run through without a crash and
// with their messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "checks/checker.h"
#include "checks/cleanup.h"
#include "checks/errorlist.h"
#include "checks/findings.h"
#include "checks/repairs.h"
#include "checks/statistics.h"
#include "checks_fixture.h"
#include "common/controlsettings.h"
#include "common/controlproject.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

class BadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetChecksForTest();
        if (!OpenFreedoom(2))
            GTEST_SKIP() << "freedoom is not installed";
    }
    void TearDown() override
    {
        CloseErrorList();
        FreeObjectSet(&gLevel);
        CloseAllWads();
    }
};

// Everything the checks subsystem does to a level, with every question
// answered No or OK.
void RunEverything()
{
    for (int i = 0; i < 10; i++)
        HeadlessAnswer("Verification Failed", 1);  // several patches: continue
    RunCheckerButton(IDC_CHECK_CHAIN_ALL);
    RunCheckerButton(IDC_CHECK_FIX_MISSING);
    RunCheckerButton(IDC_CHECK_FIX_NAMES);
    RunCheckerButton(IDC_CHECK_FIX_EXTRA);
    ComputeLevelStatistics(gLevel, 0);
    for (int i = 0; i < 40; i++) {
        HeadlessAnswer("out of range", IDOK);
        HeadlessAnswer("missing side 1", IDOK);
    }
    RepairUnusedObjects(nullptr, &gLevel);
    PackSideDefsOf(&gLevel);
    int32_t bad;
    UnpackSideDefsOf(&gLevel, &bad);
    int32_t dx, dy;
    CenterMapOffset(gLevel, &dx, &dy);
    FindZeroLengthLines(gLevel);
}

const AsciiLevel kRoom = {{"A B", "   ", "D C"}, {"AB 0 -", "BC 0 -", "CD 0 -", "DA 0 -"}, 1};

TEST_F(BadInput, EmptyAndOneLineLevels)
{
    InitObjectSet(&gLevel);
    RunEverything();
    LevelStatistics s = ComputeLevelStatistics(gLevel, 0);
    EXPECT_EQ(s.maxZ, -32000);
    EXPECT_EQ(s.minZ, 32000);

    BuildAsciiLevel({{"A B"}, {"AB 0 -"}, 1}, &gLevel);
    std::vector<std::string> lines = RunCheckerButton(IDC_CHECK_PASS2);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "S  00000 Sector 0 is not closed!") != lines.end());
    RunEverything();
}

// A line standing alone on open ground faces a sector of its own: the
// closed-sector steps name it as such a line, and only it: a sector of
// several lines is judged by where its sides leave off (an L is the remains
// of a room as well as a polyline), and a room whose one-sided walls face
// outwards closes round the void, no line of it alone.
TEST_F(BadInput, ALineOnOpenGroundIsNamedForWhatItIs)
{
    const struct {
        const char* what;
        AsciiLevel level;
        bool alone;
    } cases[] = {
        {"a lone line", {{"A B"}, {"AB 0 -"}, 1}, true},
        {"two lone lines facing each other", {{"A B", "   ", "D C"}, {"AB 0 -", "CD 1 -"}, 2}, true},
        {"an L: a lone polyline, or the remains of a room", {{"A B", "   ", "  C"}, {"AB 0 -", "BC 0 -"}, 1}, false},
        {"a room", kRoom, false},
        {"a room with a wall missing", {{"A B", "   ", "D C"}, {"AB 0 -", "BC 0 -", "CD 0 -"}, 1}, false},
        {"a room whose walls face outwards",
         {{"A B", "   ", "D C"}, {"BA 0 -", "AD 0 -", "DC 0 -", "CB 0 -"}, 1},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildAsciiLevel(c.level, &gLevel);
        std::vector<std::string> lines = RunCheckerButton(IDC_CHECK_PASS2);
        const bool named =
            std::find(lines.begin(), lines.end(), "L  00000 LineDef 0 stands alone on open ground") != lines.end();
        EXPECT_EQ(named, c.alone) << ::testing::PrintToString(lines);
        for (const std::string& line : lines) {
            if (!c.alone) {
                EXPECT_EQ(line.find("alone"), std::string::npos) << line;
            }
        }
    }
}

TEST_F(BadInput, ReferencesOutOfRangeOrNegative)
{
    const std::function<void()> damages[] = {
        [] { gLevel.lineDefs[0].startVertex = 0xFFFFFFFFu; },
        [] { gLevel.lineDefs[1].endVertex = 70000; },
        [] { gLevel.lineDefs[0].frontSide = 0x80000000u; },
        [] { gLevel.lineDefs[2].backSide = 4; },
        [] { gLevel.lineDefs[3].frontSide = LINE_SIDE_NONE; },
        [] { gLevel.sideDefs[1].sector = 0xFFFFFFFFu; },
        [] { gLevel.sideDefs[2].sector = 7; },
        [] { gLevel.sectorCount = 0; },
        [] { gLevel.sideDefCount = 0; },
        [] { gLevel.vertexCount = 0; },
    };
    int n = 0;
    for (const auto& damage : damages) {
        SCOPED_TRACE(n++);
        BuildAsciiLevel(kRoom, &gLevel);
        damage();
        RunEverything();
    }
    // The broken reference is reported as out of range with the crash line.
    BuildAsciiLevel(kRoom, &gLevel);
    gLevel.sideDefs[1].sector = 0xFFFFFFFFu;
    std::vector<std::string> lines = RunCheckerButton(IDC_CHECK_PASS2 + 1);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "L  00001 LineDef 1 Sector out of range") != lines.end());
}

// A reference set to 0 by the checker changes the level: its change
// counter is raised with its node counter (Change=YES, Node=YES), so the
// questions about unsaved work ask before the repair is lost.
TEST_F(BadInput, ReferenceRepairsAreChanges)
{
    const std::function<void()> damages[] = {
        [] { gLevel.lineDefs[1].endVertex = 70000; },
        [] { gLevel.lineDefs[2].frontSide = 70000; },
        [] { gLevel.sideDefs[2].sector = 7; },
    };
    int n = 0;
    for (const auto& damage : damages) {
        SCOPED_TRACE(n++);
        BuildAsciiLevel(kRoom, &gLevel);
        damage();
        gLevel.changes = gLevel.geometryChanges = 0;
        RunCheckerButton(IDC_CHECK_PASS2 + 1);
        EXPECT_NE(0, gLevel.changes);
        EXPECT_TRUE(gLevel.lineDefs[1].endVertex < 70000 && gLevel.lineDefs[2].frontSide < 70000 &&
                    gLevel.sideDefs[2].sector == 0);
    }
}

TEST_F(BadInput, ExpandedLevelOf70000LineDefs)
{
    // 17,500 separate square rooms of 16 units, each its own sector.
    InitObjectSet(&gLevel);
    for (int r = 0; r < 17500; r++) {
        int16_t x = (int16_t)((r % 140) * 32), y = (int16_t)((r / 140) * 32);
        // Clockwise, so each front side faces into its room.
        Vertex corners[4] = {
            {x, y}, {x, (int16_t)(y + 16)}, {(int16_t)(x + 16), (int16_t)(y + 16)}, {(int16_t)(x + 16), y}};
        Sector sec{};
        sec.ceilingHeight = 128;
        memcpy(sec.floorFlat, "FLOOR4_8", 8);
        memcpy(sec.ceilingFlat, "CEIL3_5", 7);
        AppendSector(&gLevel, &sec);
        for (int k = 0; k < 4; k++) {
            AppendVertex(&gLevel, &corners[k]);
            SideDef d{};
            d.upper[0] = d.lower[0] = '-';
            memcpy(d.middle, "STARTAN3", 8);
            d.sector = (uint32_t)r;
            AppendSideDef(&gLevel, &d);
        }
        for (int k = 0; k < 4; k++) {
            LineDef l{};
            l.startVertex = (uint32_t)(r * 4 + k);
            l.endVertex = (uint32_t)(r * 4 + (k + 1) % 4);
            l.frontSide = (uint32_t)(r * 4 + k);
            l.backSide = LINE_SIDE_NONE;
            l.flags = 1;
            AppendLineDef(&gLevel, &l);
        }
    }
    ASSERT_EQ(gLevel.lineDefCount, 70000);
    // The ray casts of the closed-sector steps 2 and 3 scan every linedef
    // for each side; at this size they take a minute and are timed by the
    // benchmark instead.
    gEditorSettings.checkSectorClosed2 = gEditorSettings.checkSectorClosed3 = 0;
    std::vector<std::string> lines = RunCheckerButton(IDC_CHECK_CHAIN_ALL);
    // Only the start and exit findings: the rooms themselves are sound.
    for (size_t i = 4; i < lines.size(); i++) {
        EXPECT_EQ(lines[i].substr(0, 3), "-- ") << lines[i];
    }
    // A sidedef number past 65535 prints and reads back in full.
    gLevel.lineDefs[69999].frontSide = 69998;
    lines = RunCheckerButton(IDC_CHECK_PASS2 + 1);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "L  69999 LineDef 69999 SideDef 69998 duplicate") != lines.end());
    PackResult r = PackSideDefsOf(&gLevel);
    EXPECT_EQ(r.newCount, 17500);  // the four equal sides of each room share one
}

}  // namespace

// Under ZDoom a colour code counts as a wall texture the game has; other
// kinds of name, and projects without ZDoom names, do not take it.
TEST(TextureNameLookup, AColourCodeIsAWallTextureOnlyUnderZDoom)
{
    const uint16_t zdoom = gZDoomActive, boomTypes = gProject.zdoomBoomTypes;
    const int32_t format = gMapFormat;
    gMapFormat = 2;
    struct Case {
        int kind;
        uint16_t active, project;
        const char* name;
        int32_t found;
    };
    for (const Case& c : {Case{2, 1, 1, "#FF0000", 1}, Case{2, 0, 1, "#FF0000", 0}, Case{1, 1, 1, "#FF0000", 0},
                          Case{2, 1, 0, "#FF0000", 0}, Case{2, 1, 1, "STARTAN3", 0}}) {
        gZDoomActive = c.active;
        gProject.zdoomBoomTypes = c.project;
        EXPECT_EQ(c.found, FindName8InList(c.kind, c.name, nullptr, 0)) << c.kind << c.active << c.project << c.name;
    }
    gZDoomActive = zdoom;
    gProject.zdoomBoomTypes = boomTypes;
    gMapFormat = format;
}
