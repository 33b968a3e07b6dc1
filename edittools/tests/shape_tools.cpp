// shape_tools.cpp - the rectangle and polygon tools driven by scripted
// input: the shape follows the pointer, a click starts the sizing, the
// next click builds it; every check reads the level records afterwards.
#include <algorithm>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "mapview/inputpoll.h"
#include "core/wad.h"
#include "mapview/viewstate.h"
#include "platform/gdi.h"
#include "edittools/shapes.h"
#include "edittools/shapetools.h"
#include "testsupport/toolsfixture.h"

class ShapeToolTest : public ToolTest {
protected:
    void PointerAt(double x, double y) { SetCursorClientPos(window, SX(x), SY(y)); }
};

TEST_F(ShapeToolTest, APolygonSizedByThePointerAndItsValuesKept)
{
    UseBlankLevel();
    gEditorSettings.toolContinue = 0;
    int16_t sides = 6, radius = 64, depth = 0, angle = 0;
    PointerAt(0, 0);
    Move(10, 10);
    Click(10, 10);          // start sizing about (10, 10)
    Move(50, 10);           // the radius grows by the pointer's 40 units
    HeadlessKey(VK_PRIOR);  // one side more
    Click(50, 10);
    gToolRunning = 1;
    RunPolygonTool(window, SHAPE_DIRECT, &sides, &radius, &depth, &angle);
    gToolRunning = 0;
    EXPECT_EQ(sides, 7);
    EXPECT_EQ(radius, 104);
    ASSERT_EQ(gLevel.lineDefCount, 7);
    EXPECT_EQ(gLevel.sectorCount, 1);
    // The first point lies on the x axis from the centre.
    EXPECT_EQ(gLevel.vertexes[0].x, 10 + 104);
    EXPECT_EQ(gLevel.vertexes[0].y, 10);
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
}

TEST_F(ShapeToolTest, ARectangleWithToolContinueAndEscBeforeTheSecond)
{
    UseBlankLevel();
    gEditorSettings.toolContinue = 1;
    int16_t width = 128, length = 64, depth = 0, angle = 0;
    PointerAt(0, 0);
    Click(0, 0);
    Move(32, 0);  // the right edge follows the pointer
    Click(32, 0);
    // The next rectangle starts beside the first; Esc ends the tool there.
    HeadlessKey(VK_ESCAPE);
    gToolRunning = 1;
    RunRectangleTool(window, SHAPE_DIRECT, &width, &length, &depth, &angle);
    gToolRunning = 0;
    ASSERT_EQ(gLevel.lineDefCount, 4);
    int minX = 1 << 20, maxX = -(1 << 20), minY = 1 << 20, maxY = -(1 << 20);
    for (int32_t i = 0; i < gLevel.vertexCount; i++) {
        minX = std::min<int>(minX, gLevel.vertexes[i].x), maxX = std::max<int>(maxX, gLevel.vertexes[i].x);
        minY = std::min<int>(minY, gLevel.vertexes[i].y), maxY = std::max<int>(maxY, gLevel.vertexes[i].y);
    }
    EXPECT_EQ(minX, -64);
    EXPECT_EQ(maxX, 96);
    EXPECT_EQ(minY, -32);
    EXPECT_EQ(maxY, 32);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(length, 64);
    EXPECT_EQ(CheckSectorsClosed(), "");
}

TEST_F(ShapeToolTest, EscBeforePlacingChangesNothing)
{
    UseBlankLevel();
    Sketch k;
    int s = k.Sector(0, 128);
    k.Loop({k.V(-256, -256), k.V(-256, 256), k.V(256, 256), k.V(256, -256)}, s);
    LoadSketch(k);
    std::string before = LevelBytes();
    int16_t width = 64, length = 64, depth = 24, angle = 0;
    PointerAt(0, 0);
    Click(0, 0);
    Move(20, 20);
    HeadlessKey(VK_ESCAPE);
    RunRectangleTool(window, THEME_SUNKEN_POOL + 1, &width, &length, &depth, &angle);
    EXPECT_TRUE(LevelBytes() == before);
    // A sunken pool placed inside the room.
    gEditorSettings.toolContinue = 0;
    PointerAt(0, 0);
    Click(0, 0);
    Click(0, 0);
    RunRectangleTool(window, THEME_SUNKEN_POOL + 1, &width, &length, &depth, &angle);
    ASSERT_EQ(gLevel.sectorCount, 2);
    EXPECT_EQ(gLevel.sectors[1].floorHeight, -24);
    EXPECT_EQ(CheckSectorsClosed(), "");
}

TEST_F(ShapeToolTest, F1WhileTheRightButtonDragsShowsTheDragSummary)
{
    UseBlankLevel();
    gEditorSettings.toolContinue = 0;
    int16_t sides = 6, radius = 64, depth = 0, angle = 0;
    PointerAt(0, 0);
    Click(0, 0);  // sizing
    HeadlessMouseDown(window, SX(0), SY(0), HEADLESS_RIGHT);
    HeadlessAnswer("Drag Tool", IDOK);
    HeadlessKey(VK_F1);  // the drag's summary
    HeadlessMouseUp(window, SX(0), SY(0), HEADLESS_RIGHT);
    HeadlessAnswer("POLYGON Tool", IDOK);
    HeadlessKey(VK_F1);  // the tool's own help again
    HeadlessKey(VK_ESCAPE);
    RunPolygonTool(window, SHAPE_DIRECT, &sides, &radius, &depth, &angle);
    EXPECT_EQ(HeadlessCountLog("dialog", "Drag Tool"), 1);
    EXPECT_EQ(HeadlessCountLog("dialog", "POLYGON Tool"), 1);
    EXPECT_EQ(gLevel.lineDefCount, 0);
}

// A rectangle whose corner lands on a loose linedef's vertex inside a room:
// the tool takes that vertex as the LineDraw tool would, without a question
// (expert or not), and the new linedefs are selected (linedef mode), or the
// user's selection kept (other modes).
TEST_F(ShapeToolTest, TheLinesAToolMadeAreSelectedAndMergedWithTheLevel)
{
    struct Case {
        uint16_t mode;
        int16_t expert;
    };
    for (Case c : {Case{OBJ_LINEDEFS, 1}, Case{OBJ_THINGS, 0}}) {
        SCOPED_TRACE(c.mode);
        UseBlankLevel();
        Sketch k;
        int s = k.Sector(0, 128);
        k.Loop({k.V(-256, -256), k.V(-256, 256), k.V(256, 256), k.V(256, -256)}, s);
        k.Line(k.V(32, 32), k.V(100, 100), s, s);  // a dangling two-sided line
        LoadSketch(k);
        gEditMode = c.mode;
        gEditorSettings.expertMode = c.expert;
        gEditorSettings.toolContinue = 0;
        FreeIndexList(&gSelection);
        PushIndex(&gSelection, 0);
        int16_t width = 64, length = 64, depth = 0, angle = 0;
        PointerAt(0, 0);
        Click(0, 0);
        Click(0, 0);
        SelectLinedefsAddedSince(window, &gLevel, 0);
        RunRectangleTool(window, SHAPE_DIRECT, &width, &length, &depth, &angle);
        SelectLinedefsAddedSince(window, &gLevel, 2);  // as Ctrl+R runs it
        EXPECT_EQ(gLevel.lineDefCount, 9);
        EXPECT_EQ(gLevel.vertexCount, 9);  // 4 + 2 + 4, one corner merged
        EXPECT_EQ(HeadlessCountLog("dialog", "Vertices"), 0);
        std::vector<uint32_t> selected;
        for (const IndexNode* n = gSelection; n; n = n->next)
            selected.push_back(n->value);
        std::sort(selected.begin(), selected.end());
        if (c.mode == OBJ_LINEDEFS) {
            EXPECT_EQ(selected, (std::vector<uint32_t>{5, 6, 7, 8}));
            EXPECT_EQ(gCurrentObject, 8);
        } else {
            EXPECT_EQ(selected, std::vector<uint32_t>{0});
        }
        EXPECT_EQ(CheckReferences(), "");
        // The loose line now starts at the rectangle's corner.
        const LineDef& loose = gLevel.lineDefs[4];
        EXPECT_EQ(gLevel.vertexes[loose.startVertex].x, 32);
        EXPECT_EQ(gLevel.vertexes[loose.startVertex].y, 32);
        int atCorner = 0;
        for (int32_t v = 0; v < gLevel.vertexCount; v++)
            atCorner += gLevel.vertexes[v].x == 32 && gLevel.vertexes[v].y == 32;
        EXPECT_EQ(atCorner, 1);
        FreeIndexList(&gSelection);
    }
}

// The pixels of the size label's place beside the pointer, inside the
// polygon of radius 64 round the pointer (its outline is not in it).
static std::vector<COLORREF> LabelArea(HWND window)
{
    HDC dc = GetDC(window);
    std::vector<COLORREF> pixels;
    for (int y = gMouseY; y < gMouseY + 12; y++)
        for (int x = gMouseX + 12; x < gMouseX + 48; x++)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return pixels;
}

TEST_F(ShapeToolTest, TheSizeLabelShowsBesideThePointerAndGoesAgain)
{
    UseBlankLevel();
    PointerAt(0, 0);
    PollCursorMoved();
    std::vector<COLORREF> before = LabelArea(window);
    HDC dc = GetDC(window);
    DrawShapeSizeLabel(dc, 64, 128, 2);
    EXPECT_NE(LabelArea(window), before);
    DrawShapeSizeLabel(dc, 0, 0, 1);  // drawn again by XOR: gone
    EXPECT_EQ(LabelArea(window), before);
    DrawShapeSizeLabel(dc, 0, 0, 1);  // nothing shown: nothing drawn
    EXPECT_EQ(LabelArea(window), before);
    ReleaseDC(window, dc);

    // In the polygon tool the label follows the sizing and leaves with it.
    gEditorSettings.toolContinue = 0;
    int16_t sides = 6, radius = 64, depth = 0, angle = 0;
    std::vector<COLORREF> shown;
    Click(0, 0);
    HeadlessAnswerWith("POLYGON Tool", [&](HWND) {
        shown = LabelArea(window);
        Snapshot("shape_size_label");
        HeadlessKey(VK_RETURN);
    });
    HeadlessKey(VK_F1);
    HeadlessKey(VK_ESCAPE);
    RunPolygonTool(window, SHAPE_DIRECT, &sides, &radius, &depth, &angle);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown, before);
    EXPECT_EQ(LabelArea(window), before);
}

// The corners a rectangle tool placed: the last four vertexes, as
// {left, bottom, right, top}.
static std::vector<int> NewBox(int32_t firstVertex)
{
    std::vector<int> box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (int32_t i = firstVertex; i < gLevel.vertexCount; i++) {
        box[0] = std::min<int>(box[0], gLevel.vertexes[i].x), box[1] = std::min<int>(box[1], gLevel.vertexes[i].y);
        box[2] = std::max<int>(box[2], gLevel.vertexes[i].x), box[3] = std::max<int>(box[3], gLevel.vertexes[i].y);
    }
    return box;
}

// Grid 8 with snap on and the pointer off the grid: the plain rectangle,
// a themed one and the door all put their corners on the grid.
TEST_F(ShapeToolTest, EveryRectangleToolPutsItsCornersOnTheGrid)
{
    struct Case {
        const char* tool;
        int themeArg;
        int16_t width, length;
        std::vector<int> box;  // left, bottom, right, top
    };
    const Case cases[] = {
        {"Ctrl+R", SHAPE_DIRECT, 128, 128, {192, 712, 320, 840}},
        {"Sunken Pool", THEME_SUNKEN_POOL + 1, 128, 128, {192, 712, 320, 840}},
        {"door", SHAPE_DOOR, 16, 128, {248, 712, 264, 840}},
        // Narrower than half the grid: left as it is.
        {"Ctrl+R, 2 wide", SHAPE_DIRECT, 2, 128, {254, 708, 256, 836}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        UseBlankLevel();
        Sketch k;
        int s = k.Sector(0, 128);
        k.Loop({k.V(0, 512), k.V(0, 1024), k.V(512, 1024), k.V(512, 512)}, s);
        LoadSketch(k);
        gViewOriginX = 256, gViewOriginY = 768;
        gEditorSettings.snapToGrid = 1, gGridSize = 8;
        gEditorSettings.toolContinue = 0;
        int16_t width = c.width, length = c.length, depth = 24, angle = 0;
        PointerAt(255, 772);
        Click(255, 772);
        Click(255, 772);
        RunRectangleTool(window, c.themeArg, &width, &length, &depth, &angle);
        EXPECT_EQ(NewBox(4), c.box);
        EXPECT_EQ(CheckReferences(), "");
        // A door's tracks face its own sector: standing free it leaves the
        // room open round it (the corridor below shows it in place).
        if (c.themeArg != SHAPE_DOOR) {
            EXPECT_EQ(CheckSectorsClosed(), "");
        }
        EXPECT_EQ(width, c.box[2] - c.box[0]);
        EXPECT_EQ(length, c.box[3] - c.box[1]);
    }
}

// A door as long as the corridor is wide, placed with the pointer off the
// grid: its faces run from wall to wall, which are split at its corners, so
// that the closed door shuts the corridor.
TEST_F(ShapeToolTest, ADoorAcrossACorridorReachesBothWalls)
{
    UseBlankLevel();
    Sketch k;
    int s = k.Sector(0, 128);
    k.Loop({k.V(-256, 0), k.V(-256, 128), k.V(256, 128), k.V(256, 0)}, s);
    LoadSketch(k);
    gEditorSettings.snapToGrid = 1, gGridSize = 8;
    gEditorSettings.toolContinue = 0;
    gEditorSettings.expertMode = 1;
    int16_t width = 16, length = 128, depth = 0, angle = 0;
    PointerAt(29, 62);
    Click(29, 62);
    Click(29, 62);
    SelectLinedefsAddedSince(window, &gLevel, 0);
    RunRectangleTool(window, SHAPE_DOOR, &width, &length, &depth, &angle);
    SelectLinedefsAddedSince(window, &gLevel, 1);
    EXPECT_EQ(NewBox(4), (std::vector<int>{24, 0, 40, 128}));
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    // Each wall now ends at the door's corners: no wall passes by the door.
    for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        const bool wall = a.y == b.y && (a.y == 0 || a.y == 128);
        EXPECT_FALSE(wall && std::min(a.x, b.x) < 24 && std::max(a.x, b.x) > 40) << "wall " << L << " passes the door";
    }
}
