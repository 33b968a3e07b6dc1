// stair_tool.cpp - stairs built from their outline and placed by the
// stair tool with scripted input; every check reads the level records.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "testsupport/playtest.h"
#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/linedraw.h"
#include "edittools/stairs.h"
#include "edittools/toolframe.h"
#include "testsupport/toolsfixture.h"

namespace {

// Checks the stair builder and the interactive stair tool against the level arrays. The direct
// tests turn a StairSpecs into points with Outline, which draws the shape and leaves its corners
// in gToolPointsX/Y, and hand the centre it returns to BuildStair, so Outline runs again before
// each build. The tool tests work the other way round: answers, clicks and keys are queued first,
// and RunStairTool then uses them up in its own loop. There gEditorSettings.shapeParams carries
// the sizes into the tool and the final step or section count back out.
StairSpecs Straight(int16_t steps = 8)
{
    StairSpecs s{};
    s.steps = steps, s.stepHeight = 16, s.width = 64, s.depth = 32;
    s.floorHeight = 0, s.ceilingHeight = 1024, s.light = 128;
    return s;
}

// The outline of the stair from (x, y) into the tool points; its centre.
std::pair<int32_t, int32_t> Outline(const StairSpecs& s, int32_t x, int32_t y)
{
    int32_t cx = 0, cy = 0;
    HDC dc = GetDC(gMainWindow);
    // Called for its side effect on the tool points as much as for the centre. The curve values go
    // in as 0 for a straight stair, so leftovers in those fields cannot bend it.
    DrawStairShape(dc, gColorPens[1], gColorPens[2], nullptr, nullptr, &cx, &cy, x, y, s.steps, s.width, s.depth,
                   s.curved ? s.radius : 0, s.curved ? s.swirl : 0, s.initialAngle, s.curved ? s.curveAngle : 0);
    ReleaseDC(gMainWindow, dc);
    return {cx, cy};
}

}  // namespace

class StairTest : public ToolTest { };

TEST_F(StairTest, EightStraightStepsInTheVoidAndInABox)
{
    for (bool box : {false, true}) {
        UseBlankLevel();
        if (box) {
            Sketch k;
            int s = k.Sector(0, 512);
            // The room spans 512 by 768 units and accounts for vertexes 0 to 3, linedefs 0 to 3
            // and sector 0; the index offsets further down rely on that.
            k.Loop({k.V(-256, -256), k.V(-256, 512), k.V(256, 512), k.V(256, -256)}, s);
            LoadSketch(k);
        }
        const int32_t sectors0 = gLevel.sectorCount;
        StairSpecs s = Straight();
        auto [cx, cy] = Outline(s, 0, 0);
        ASSERT_EQ(BuildStair(window, s, cx, cy), 1) << box;
        // Rungs at y = 0, 32 .. 256 from x = 0 to 64.
        std::set<std::pair<int, int>> points;
        // Starts past the room's four corners, so that only points the stair added can satisfy the
        // rung checks.
        for (int32_t v = box ? 4 : 0; v < gLevel.vertexCount; v++)
            points.insert({gLevel.vertexes[v].x, gLevel.vertexes[v].y});
        // Eight steps are bounded by nine rungs, hence the inclusive end.
        for (int k = 0; k <= 8; k++) {
            EXPECT_TRUE(points.count({0, 32 * k})) << k;
            EXPECT_TRUE(points.count({64, 32 * k})) << k;
        }
        ASSERT_EQ(gLevel.sectorCount, sectors0 + 8);
        for (int i = 1; i <= 8; i++) {
            // The first step already stands one step height above the base: step 1 is at 16, step
            // 8 at 128.
            EXPECT_EQ(gLevel.sectors[sectors0 + i - 1].floorHeight, 16 * i) << i;
        }
        EXPECT_EQ(CheckReferences(), "") << box;
        EXPECT_EQ(CheckSectorsClosed(), "") << box;
        if (box) {
            // One Undo has to take back one whole stair and nothing more. The second stair covers
            // x -200 to -136, clear of the first at 0 to 64, and the level must return byte for
            // byte to the state with the first stair in it.
            std::string built = LevelBytes();
            auto [x2, y2] = Outline(s, -200, -200);
            ASSERT_EQ(BuildStair(window, s, x2, y2), 1);
            ASSERT_EQ(Undo(), 1);
            EXPECT_TRUE(LevelBytes() == built);
        }
        ExpectSavesAndPlays();
    }
}

TEST_F(StairTest, ACurvedStairTurnsByTheAngleOverItsSteps)
{
    UseBlankLevel();
    StairSpecs s = Straight();
    // Half a turn over eight steps gives 180 / 8 = 22.5 degrees for each rung.
    s.curved = 1, s.curveAngle = 180, s.radius = 64, s.swirl = 0, s.depth = 0;
    Outline(s, 0, 0);
    // Rung k lies at k x 22.5 degrees about the start.
    for (int k = 0; k <= 8; k++) {
        // Each rung owns two successive points, 2k and 2k + 1; the second one is measured here.
        // Rung 8, for example, is read from point 17.
        double a = std::atan2((double)gToolPointsY[2 * k + 1], (double)gToolPointsX[2 * k + 1]) * 180 / M_PI;
        // atan2 answers within -180 to 180, so the last rung may come out near -180 and is turned
        // round to 180. The limit is -1 rather than 0 so that a slight rounding below zero on rung
        // 0 is not turned into 360.
        if (a < -1)
            a += 360;
        // The points are whole numbers, so the angle can only be near the exact value; one degree
        // allows for that rounding.
        EXPECT_NEAR(a, 22.5 * k, 1.0) << k;
    }
}

TEST_F(StairTest, TheToolAsksTheTypeAndPlacesAStairWhereClicked)
{
    UseBlankLevel();
    gEditorSettings.toolContinue = 0;
    int16_t* p = gEditorSettings.shapeParams;
    p[STAIR_STEPS] = 4, p[STAIR_STEP_HEIGHT] = 8, p[STAIR_STEP_WIDTH] = 64, p[STAIR_STEP_DEPTH] = 32;
    p[STAIR_FLOOR] = 0, p[STAIR_CEILING] = 256;
    // The answers and input are queued before the tool starts, because RunStairTool does not
    // return until its loop has ended.
    HeadlessAnswer("StairType", 1024);
    SetCursorClientPos(window, SX(0), SY(0));
    Click(0, 0);
    // Pressed between the click that starts the stair and the one that places it, so it acts on
    // the sizing step: 4 steps become 5.
    HeadlessKey(VK_UP);  // one step more
    Click(0, 0);
    gToolRunning = 1;
    RunStairTool(window, p);
    gToolRunning = 0;
    // The changed count has to reach the settings array as well as the level.
    EXPECT_EQ(p[STAIR_STEPS], 5);
    EXPECT_EQ(gLevel.sectorCount, 5);
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    // The same with Exit changes nothing.
    std::string before = LevelBytes();
    HeadlessAnswer("StairType", 1026);
    RunStairTool(window, p);
    EXPECT_TRUE(LevelBytes() == before);
}

TEST_F(StairTest, AnArchOfFortySectionsAndItsSlopeSpecials)
{
    // The same arch is built without and with the Boom types; the geometry checks hold for both,
    // while line specials may appear only in the second round.
    for (int boom : {0, 1}) {
        UseBlankLevel();
        Sketch k;
        int room = k.Sector(0, 256);
        k.Loop({k.V(-256, -256), k.V(-256, 512), k.V(256, 512), k.V(256, -256)}, room);
        LoadSketch(k);
        gProject.zdoomBoomTypes = (uint8_t)boom;
        // Forty sections of depth 4 make a run of 160 units, which with width 128 placed from x =
        // -64 fits the room.
        StairSpecs s = Straight(40);
        s.slopeType = 1, s.width = 128, s.depth = 4, s.light = 128;
        auto [cx, cy] = Outline(s, -64, 0);
        ASSERT_EQ(BuildStair(window, s, cx, cy), 1);
        ASSERT_EQ(gLevel.sectorCount, 41);
        int lowest = 99999, highestCeiling = -99999, specials = 0;
        // Sector 0 is the room, so the forty sections are sectors 1 to 40.
        for (int32_t i = 1; i < 41; i++) {
            lowest = std::min<int>(lowest, gLevel.sectors[i].floorHeight);
            highestCeiling = std::max<int>(highestCeiling, gLevel.sectors[i].ceilingHeight);
        }
        // The first four linedefs are the walls of the room and are left out of the count.
        for (int32_t L = 4; L < gLevel.lineDefCount; L++)
            specials += gLevel.lineDefs[L].special != 0;
        EXPECT_EQ(lowest, 0) << "the lowest floor is the base";
        // The ceilings rise towards the middle on a half circle of radius d0.
        EXPECT_GT(highestCeiling, 60);
        EXPECT_LT(highestCeiling, 100);
        // The two end sections must be at light 0 although the specs ask for 128.
        EXPECT_EQ(gLevel.sectors[1].light, 0);
        EXPECT_EQ(gLevel.sectors[40].light, 0);
        if (boom) {
            EXPECT_GT(specials, 30);
            // The line is found by counting back from the end, so this check depends on the order
            // in which BuildStair adds its linedefs.
            EXPECT_EQ((uint32_t)gLevel.lineDefs[gLevel.lineDefCount - 3].special, 341u);  // the last riser
        } else {
            EXPECT_EQ(specials, 0);
        }
        EXPECT_EQ(CheckReferences(), "");
        EXPECT_EQ(CheckSectorsClosed(), "");
    }
    // The project flag is global state and is put back for the tests that follow.
    gProject.zdoomBoomTypes = 0;
}

TEST_F(StairTest, TheSlopeToolMakesTheSectionsEvenAndAtLeastFour)
{
    // 5 is odd and goes up to 6; 3 goes up to 4, which is also the smallest count.
    const struct {
        int16_t asked, built;
    } cases[] = {{5, 6}, {3, 4}};
    for (const auto& c : cases) {
        UseBlankLevel();
        Sketch k;
        int room = k.Sector(0, 256);
        k.Loop({k.V(-256, -256), k.V(-256, 512), k.V(256, 512), k.V(256, -256)}, room);
        LoadSketch(k);
        gEditorSettings.toolContinue = 0;
        int16_t* p = gEditorSettings.shapeParams;
        p[SLOPE_SECTIONS] = c.asked, p[SLOPE_SEPARATION] = 16, p[SLOPE_WIDTH] = 64, p[SLOPE_LIGHT] = 128;
        SetCursorClientPos(window, SX(0), SY(0));
        Click(0, 0);
        Click(0, 0);
        // The last argument asks for the slope form, which reads the SLOPE_ entries of the array;
        // no StairType answer is queued for it.
        RunStairTool(window, p, 0, 1);
        EXPECT_EQ(gLevel.sectorCount, 1 + c.built) << c.asked;
        EXPECT_EQ(p[SLOPE_SECTIONS], c.built);
        EXPECT_EQ(CheckSectorsClosed(), "");
    }
}

TEST_F(StairTest, F1WhileTheRightButtonDragsShowsTheDragSummary)
{
    UseBlankLevel();
    int16_t* p = gEditorSettings.shapeParams;
    p[STAIR_STEPS] = 4, p[STAIR_STEP_HEIGHT] = 8, p[STAIR_STEP_WIDTH] = 64, p[STAIR_STEP_DEPTH] = 32;
    p[STAIR_FLOOR] = 0, p[STAIR_CEILING] = 256;
    HeadlessAnswer("StairType", 1024);
    SetCursorClientPos(window, SX(0), SY(0));
    Click(0, 0);
    // The right button stays down across the first F1 and is up again before the second, so the
    // same key has to lead to two different help windows.
    HeadlessMouseDown(window, SX(0), SY(0), HEADLESS_RIGHT);
    HeadlessAnswer("Drag Tool", IDOK);
    HeadlessKey(VK_F1);
    HeadlessMouseUp(window, SX(0), SY(0), HEADLESS_RIGHT);
    HeadlessAnswer("Stair Tool", IDOK);
    HeadlessKey(VK_F1);
    HeadlessKey(VK_ESCAPE);
    RunStairTool(window, p);
    EXPECT_EQ(HeadlessCountLog("dialog", "Drag Tool"), 1);
    EXPECT_EQ(HeadlessCountLog("dialog", "Stair Tool"), 1);
    // Esc ends the tool before a placing click, so no line may have been added.
    EXPECT_EQ(gLevel.lineDefCount, 0);
}
