// linedraw_tool.cpp - the LineDraw tool driven by scripted clicks and keys
// on a blank level, on small drawn levels and on freedoom2 MAP01; every
// check reads the level records afterwards.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/gdires.h"
#include "mapview/viewstate.h"
#include "core/locate.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/linedraw.h"
#include "edittools/toolframe.h"
#include "edittools/names.h"
#include "edittools/splitops.h"
#include "testsupport/playtest.h"
#include "testsupport/toolsfixture.h"

namespace {

std::string Name(const char* field) { return std::string(field, strnlen(field, 8)); }

int32_t FrontSector(uint32_t L) { return (int32_t)gLevel.sideDefs[gLevel.lineDefs[L].frontSide].sector; }

// 1 when the front of linedef L faces the point (x, y).
bool FacesPoint(uint32_t L, double x, double y)
{
    const Vertex a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
    const Vertex b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0;
}

struct Corners {
    const char* name;
    std::vector<std::pair<int, int>> points;
};
const Corners kDirections[] = {
    {"clockwise", {{-64, -64}, {-64, 64}, {64, 64}, {64, -64}}},
    {"counter-clockwise", {{-64, -64}, {64, -64}, {64, 64}, {-64, 64}}},
};

}  // namespace

class LineDrawTest : public ToolTest {
protected:
    // The second right click that leaves the tool (its release goes to the
    // main window, which these tests do not run).
    void Leave() { HeadlessMouseDown(window, SX(190), SY(180), HEADLESS_RIGHT); }
    void LeaveByEsc() { HeadlessKeyDown(VK_ESCAPE); }

    // Four clicks around (cx, cy) in the given order, a right click to close
    // and one to leave.
    void DrawRoom(const Corners& c, int cx, int cy, bool shift = false)
    {
        for (auto [x, y] : c.points)
            Click(cx + x, cy + y);
        if (shift)
            HeadlessKeyDown(VK_SHIFT);
        Click(cx + 180, cy + 180, HEADLESS_RIGHT);
        if (shift)
            HeadlessKeyUp(VK_SHIFT);
        Leave();
    }
};

TEST_F(LineDrawTest, RoomOnOpenGroundIsOneSectorWhicheverWayItIsDrawn)
{
    for (const Corners& c : kDirections) {
        SCOPED_TRACE(c.name);
        UseBlankLevel();
        std::string before = LevelBytes();
        DrawRoom(c, 0, 0);
        RunLineDraw();
        ASSERT_EQ(gLevel.sectorCount, 1);
        ASSERT_EQ(gLevel.lineDefCount, 4);
        EXPECT_EQ(gLevel.vertexCount, 4);
        EXPECT_EQ(CheckReferences(), "");
        EXPECT_EQ(CheckSectorsClosed(), "");
        for (uint32_t L = 0; L < 4; L++) {
            const LineDef& l = gLevel.lineDefs[L];
            EXPECT_EQ(l.flags, 0x0001);
            EXPECT_EQ(l.backSide, LINE_SIDE_NONE);
            EXPECT_EQ(FrontSector(L), 0);
            EXPECT_TRUE(FacesPoint(L, 0, 0)) << "line " << L;
            const SideDef& s = gLevel.sideDefs[l.frontSide];
            EXPECT_EQ(Name(s.middle), Name(gTextureControl.normalTexture));
            EXPECT_EQ(Name(s.upper), "-");
            EXPECT_EQ(Name(s.lower), "-");
        }
        // One Undo takes the whole room back, Redo brings it again.
        std::string after = LevelBytes();
        ASSERT_EQ(Undo(), 1);
        EXPECT_EQ(LevelBytes(), before);
        ASSERT_EQ(Redo(), 1);
        EXPECT_EQ(LevelBytes(), after);
        ClearUndoStack();
        // The room saves with a player 1 start, builds and plays.
        if (&c == &kDirections[1])
            ExpectSavesAndPlays();
    }
}

// The line under the pointer is named with every digit of its number on a
// level of more than a thousand lines: the fields of two lines whose
// numbers differ only in their last digit differ.
TEST_F(LineDrawTest, OnLineFieldShowsEveryDigitOfTheLine)
{
    UseFreedoom2Level("MAP01");
    // The middle of line L, where no other line comes within 8 units.
    auto middle = [](int32_t L, double* x, double* y) {
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        *x = (a.x + b.x) * 0.5, *y = (a.y + b.y) * 0.5;
        for (int32_t k = 0; k < gLevel.lineDefCount; k++)
            if (k != L && LineDefTouchesBox(k, *x - 8, *y - 8, *x + 8, *y + 8))
                return false;
        return std::hypot(a.x - b.x, a.y - b.y) >= 96;
    };
    int32_t first = 1000;
    double x[2], y[2];
    while (first + 1 < gLevel.lineDefCount &&
           (first % 10 == 9 || !middle(first, &x[0], &y[0]) || !middle(first + 1, &x[1], &y[1]) ||
            std::abs(x[0] - x[1]) > 600 || std::abs(y[0] - y[1]) > 400))
        first++;
    ASSERT_LT(first + 1, gLevel.lineDefCount);
    gViewOriginX = (x[0] + x[1]) / 2, gViewOriginY = (y[0] + y[1]) / 2;
    std::vector<COLORREF> fields[2];
    for (int k = 0; k < 2; k++) {
        Move(x[k], y[k]);
        HeadlessStep([] {});  // the tool looks for input once more before it answers a move
        HeadlessStep([&, k] {
            HDC dc = GetDC(window);
            const int top = gMapTextOrigin.top + 3 * gTextLineHeight + 6;
            for (int row = top; row < top + gTextLineHeight + 4; row++)
                for (int col = gMapTextOrigin.left + 20; col < gMapTextOrigin.left + 20 + 30 * gTextCharWidth; col++)
                    fields[k].push_back(GetPixel(dc, col, row));
            ReleaseDC(window, dc);
        });
    }
    LeaveByEsc();
    RunLineDraw();
    ASSERT_FALSE(fields[0].empty());
    EXPECT_NE(fields[0], fields[1]) << "lines " << first << " and " << first + 1 << " show the same field";
}

// With no line under the pointer the fourth field reads "Crossing NO Line"
// whole: its ink is as wide as the text and keeps clear of the field's
// right edge.
TEST_F(LineDrawTest, CrossingNoLineFitsItsField)
{
    UseBlankLevel();
    Move(200, 200);
    HeadlessStep([] {});  // the tool looks for input once more before it answers a move
    int inside = 0, inkLeft = INT32_MAX, inkRight = -1, textWidth = 0;
    HeadlessStep([&] {
        HDC dc = GetDC(window);
        const int left = gMapTextOrigin.left + 20, top = gMapTextOrigin.top + 3 * gTextLineHeight + 6;
        const COLORREF fill = GetPixel(dc, left + 1, top + 1);
        int right = left + 1;
        while (GetPixel(dc, right + 1, top + 1) == fill)
            right++;
        inside = right;
        for (int y = top + 1; y < top + gTextLineHeight + 2; y++)
            for (int x = left + 1; x <= right; x++)
                if (GetPixel(dc, x, y) != fill) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        HFONT old = SelectMapFont(dc, 5);
        SIZE size{};
        GetTextExtentPoint32(dc, "Crossing NO Line", 16, &size);
        SelectObject(dc, old);
        textWidth = size.cx;
        ReleaseDC(window, dc);
    });
    LeaveByEsc();
    RunLineDraw();
    ASSERT_GE(inkRight, 0) << "the field shows a text";
    EXPECT_LT(inkRight, inside) << "the last letter runs into the field's edge";
    EXPECT_GE(inkRight - inkLeft + 1, textWidth - 4) << "the text is drawn whole";
}

TEST_F(LineDrawTest, InsertClosesOneSidedAndEscLeavesTheLastLineOut)
{
    UseBlankLevel();
    Click(-64, -64);
    Click(-64, 64);
    Click(64, 64);
    HeadlessKey(VK_INSERT);
    LeaveByEsc();
    RunLineDraw();
    ASSERT_EQ(gLevel.lineDefCount, 3);
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    for (uint32_t L = 0; L < 3; L++) {
        EXPECT_EQ(gLevel.lineDefs[L].flags, 0x0001);
        EXPECT_EQ(gLevel.lineDefs[L].backSide, LINE_SIDE_NONE);
        EXPECT_TRUE(FacesPoint(L, -20, 20));
    }

    UseBlankLevel();
    Click(-64, -64);
    Click(-64, 64);
    Click(64, 64);
    HeadlessKey(VK_ESCAPE);
    LeaveByEsc();
    RunLineDraw();
    EXPECT_EQ(gLevel.lineDefCount, 2);
    EXPECT_EQ(CheckReferences(), "");
}

// The first line of a new level, left alone ("1. Exit" of the split
// options): the level saves, its nodes build and it plays.
TEST_F(LineDrawTest, ALoneLineOnANewLevelSavesAndPlays)
{
    UseBlankLevel();
    Click(-256, 0);
    Click(256, 0);
    HeadlessAnswerWith("SplitOptions", [](HWND dlg) { HeadlessClickControl(dlg, IDCANCEL); });
    Click(180, 180, HEADLESS_RIGHT);
    LeaveByEsc();
    RunLineDraw();
    ASSERT_EQ(gLevel.lineDefCount, 1);
    ExpectSavesAndPlays();
}

// While drawing, the length of the rubber band stands beside the pointer;
// the label and the band are XOR marks: after Esc the map is as before. The
// vertex a click made shows at once as a square in the vertex colour.
TEST_F(LineDrawTest, LengthLabelFollowsThePointerAndLeavesNoTrace)
{
    UseBlankLevel();
    std::vector<COLORREF> before, during, after;
    auto read = [this](std::vector<COLORREF>* out) {
        HDC dc = GetDC(window);
        for (int y = SY(10) - 2; y < SY(10) + 14; y++)
            for (int x = SX(100) + 12; x < SX(100) + 40; x++)
                out->push_back(GetPixel(dc, x, y));
        ReleaseDC(window, dc);
    };
    COLORREF vertexBefore = 0, vertexDuring = 0;
    HeadlessStep([&] {
        read(&before);
        HDC dc = GetDC(window);
        vertexBefore = GetPixel(dc, SX(-64), SY(-64));
        ReleaseDC(window, dc);
    });
    Click(-64, -64);
    Move(100, 10);
    HeadlessStep([&] {
        read(&during);
        HDC dc = GetDC(window);
        vertexDuring = GetPixel(dc, SX(-64), SY(-64));
        ReleaseDC(window, dc);
    });
    HeadlessKey(VK_ESCAPE);
    HeadlessStep([&] { read(&after); });
    LeaveByEsc();
    RunLineDraw();
    ASSERT_EQ(before.size(), during.size());
    int changed = 0;
    for (size_t i = 0; i < before.size(); i++)
        changed += before[i] != during[i];
    EXPECT_GT(changed, 10) << "the label \"165\" is drawn beside the pointer";
    EXPECT_EQ(before, after);
    EXPECT_NE(vertexBefore, vertexDuring);
}

// The info panel follows the vertex under the pointer while drawing: the
// vertex just placed shows when the pointer comes back onto it, none when
// it leaves.
TEST_F(LineDrawTest, InfoPanelShowsTheVertexUnderThePointer)
{
    UseBlankLevel();
    gEditorSettings.infoBottom = 1;
    int32_t onVertex = -2, away = -2;
    // A step runs once the input before it is posted; the repeated move
    // (no motion, so no tool step) lets the one before it be handled first.
    Click(-64, -64);
    Move(100, 10);
    Move(-64, -64);
    Move(-64, -64);
    HeadlessStep([&] { onVertex = gLastInfoObject[2]; });
    Move(100, 10);
    Move(100, 10);
    HeadlessStep([&] { away = gLastInfoObject[2]; });
    HeadlessKey(VK_ESCAPE);
    LeaveByEsc();
    RunLineDraw();
    EXPECT_EQ(onVertex, 0);
    EXPECT_EQ(away, -1);
}

TEST_F(LineDrawTest, ClickOnAVertexReusesItAndOnALineSplitsIt)
{
    UseBlankLevel();
    DrawRoom(kDirections[0], 0, 0);
    RunLineDraw();
    ASSERT_EQ(gLevel.lineDefCount, 4);
    // From the corner (64, 64) to the middle of the left wall and back down
    // to the corner (64, -64): the left wall is cut in two.
    Click(64, 64);
    Click(-64, 0);
    Click(64, -64);
    Click(180, 180, HEADLESS_RIGHT);
    Leave();
    RunLineDraw();
    EXPECT_EQ(gLevel.vertexCount, 5);
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    int leftPieces = 0;
    for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
        const LineDef& l = gLevel.lineDefs[L];
        if (gLevel.vertexes[l.startVertex].x == -64 && gLevel.vertexes[l.endVertex].x == -64) {
            leftPieces++;
            EXPECT_EQ(Name(gLevel.sideDefs[l.frontSide].middle), Name(gTextureControl.normalTexture));
        }
    }
    EXPECT_EQ(leftPieces, 2);
    // The triangle drawn is a sector of its own; the two pieces of the room
    // it leaves outside stay the room's.
    EXPECT_EQ(gLevel.sectorCount, 2);
    EXPECT_EQ(GetSectorAtPoint(-60.37, 40.53, 0), 0);
    EXPECT_EQ(GetSectorAtPoint(-60.37, -40.53, 0), 0);
    EXPECT_EQ(GetSectorAtPoint(40.37, 0.53, 0), 1);
}

// A square room of sector 0 with walls of STARTAN3, 512 units wide.
static void LoadSquareRoom()
{
    Sketch k;
    int s = k.Sector(0, 128);
    k.Loop({k.V(-256, -256), k.V(-256, 256), k.V(256, 256), k.V(256, -256)}, s);
    LoadSketch(k);
}

TEST_F(LineDrawTest, WallToWallCutsTheSectorInTwo)
{
    // One line with "Split Sector", then a polyline ended with Esc.
    for (int polyline = 0; polyline < 2; polyline++) {
        SCOPED_TRACE(polyline ? "polyline and Esc" : "one line");
        UseBlankLevel();
        LoadSquareRoom();
        Click(-256, 0);
        if (polyline)
            Click(0, 64);
        Click(256, 0);
        if (polyline) {
            HeadlessKey(VK_ESCAPE);
        } else {
            // The options open under the pointer, not at the screen's corner.
            GetWindowRect(gMainWindow, &gMainWindowRect);
            HeadlessAnswerWith("SplitOptions", [](HWND dlg) {
                RECT r;
                POINT p;
                GetWindowRect(dlg, &r);
                GetCursorPos(&p);
                EXPECT_TRUE(PtInRect(&r, p)) << "at " << r.left << "," << r.top << ", pointer " << p.x << "," << p.y;
                EXPECT_GT(r.left + r.top, 0);
                HeadlessClickControl(dlg, IDC_SPLIT_SECTOR);
            });
            Click(180, 180, HEADLESS_RIGHT);
        }
        LeaveByEsc();
        RunLineDraw();
        EXPECT_EQ(gLevel.sectorCount, 2);
        EXPECT_EQ(CheckReferences(), "");
        EXPECT_EQ(CheckSectorsClosed(), "");
        // Both halves of the cut walls keep their texture.
        for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
            const LineDef& l = gLevel.lineDefs[L];
            if (l.backSide == LINE_SIDE_NONE) {
                EXPECT_EQ(Name(gLevel.sideDefs[l.frontSide].middle), "STARTAN3") << "line " << L;
            }
        }
        EXPECT_EQ(gLevel.lineDefCount, 7 + polyline);
        if (polyline)
            ExpectSavesAndPlays();
    }
}

TEST_F(LineDrawTest, ALineAcrossThreeLinesIsCutIntoFour)
{
    UseBlankLevel();
    // Four rooms side by side, the three inner walls two-sided.
    Sketch k;
    int s[4];
    for (int& x : s)
        x = k.Sector(0, 128);
    int top[5], bottom[5];
    for (int i = 0; i < 5; i++) {
        top[i] = k.V((int16_t)(-256 + 128 * i), 128);
        bottom[i] = k.V((int16_t)(-256 + 128 * i), -128);
    }
    for (int i = 0; i < 4; i++) {
        k.Line(bottom[i], top[i], i == 0 ? s[0] : s[i], i == 0 ? -1 : s[i - 1]);
        k.Line(top[i], top[i + 1], s[i]);
        k.Line(bottom[i + 1], bottom[i], s[i]);
    }
    k.Line(top[4], bottom[4], s[3]);
    LoadSketch(k);
    int32_t lines = gLevel.lineDefCount;
    Click(-200, 0);
    Click(200, 0);
    // Its pieces are a drawing, and no options open: no sector lies between
    // its ends to split, and a split would lay a line of its own over them.
    Click(180, 180, HEADLESS_RIGHT);
    LeaveByEsc();
    RunLineDraw();
    // Four pieces and each crossed wall in two, each piece with its sides.
    EXPECT_EQ(gLevel.lineDefCount, lines + 4 + 3);
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    for (int32_t L = lines; L < gLevel.lineDefCount; L++)
        EXPECT_NE(gLevel.lineDefs[L].frontSide, LINE_SIDE_NONE) << "line " << L;
}

// A point of MAP01 with open floor 96 units round it in every direction.
static bool FindOpenFloor(int* cx, int* cy, int32_t* sector)
{
    for (int y = -4096; y <= 4096; y += 32)
        for (int x = -4096; x <= 4096; x += 32) {
            int32_t s = GetSectorAtPoint(x, y, 0);
            if (s < 0)
                continue;
            bool clear = true;
            for (int32_t L = 0; L < gLevel.lineDefCount && clear; L++)
                clear = !LineDefTouchesBox(L, x - 96, y - 96, x + 96, y + 96);
            if (clear) {
                *cx = x, *cy = y, *sector = s;
                return true;
            }
        }
    return false;
}

TEST_F(LineDrawTest, RoomInsideAMap01SectorIsANewSectorInTheOld)
{
    for (int shift = 0; shift < 2; shift++)
        for (const Corners& c : kDirections) {
            SCOPED_TRACE(std::string(c.name) + (shift ? " with Shift" : ""));
            UseFreedoom2Level("MAP01");
            int cx, cy;
            int32_t old;
            ASSERT_TRUE(FindOpenFloor(&cx, &cy, &old));
            gViewOriginX = cx, gViewOriginY = cy;
            int32_t sectors = gLevel.sectorCount, lines = gLevel.lineDefCount;
            Sector outer = gLevel.sectors[old];
            DrawRoom(c, cx, cy, shift);
            RunLineDraw();
            EXPECT_EQ(CheckReferences(), "");
            EXPECT_EQ(CheckSectorsClosed(), "");
            ASSERT_EQ(gLevel.lineDefCount, lines + 4);
            ASSERT_EQ(gLevel.sectorCount, sectors + (shift ? 0 : 1));
            int32_t inside = shift ? old : sectors;
            const Sector& n = gLevel.sectors[inside];
            EXPECT_EQ(n.floorHeight, outer.floorHeight);
            EXPECT_EQ(n.ceilingHeight, outer.ceilingHeight);
            EXPECT_EQ(n.light, outer.light);
            EXPECT_EQ(Name(n.floorFlat), Name(outer.floorFlat));
            EXPECT_EQ(Name(n.ceilingFlat), Name(outer.ceilingFlat));
            if (!shift) {
                EXPECT_EQ(n.special, 0);
                EXPECT_EQ(n.tag, 0);
            }
            for (int32_t L = lines; L < lines + 4; L++) {
                const LineDef& l = gLevel.lineDefs[L];
                EXPECT_EQ(l.flags, 0x0004);
                ASSERT_NE(l.backSide, LINE_SIDE_NONE);
                EXPECT_EQ(FrontSector((uint32_t)L), inside);
                EXPECT_EQ((int32_t)gLevel.sideDefs[l.backSide].sector, old);
                EXPECT_TRUE(FacesPoint((uint32_t)L, cx, cy));
                for (uint32_t sd : {l.frontSide, l.backSide}) {
                    const SideDef& s = gLevel.sideDefs[sd];
                    EXPECT_EQ(Name(s.middle), "-");
                    EXPECT_EQ(Name(s.upper), "-");
                    EXPECT_EQ(Name(s.lower), "-");
                }
            }
            // The room inside the sector saves, builds and plays.
            if (!shift && &c == &kDirections[1])
                ExpectSavesAndPlays();
        }
}

namespace {

// The stair outline of the shape tools: three straight steps of 64 by 16
// give two points per rung, the first rung and step as the side and depth,
// the mean of the rungs as the centre; drawn twice in XOR it leaves the map
// as it was. A quarter turn moves the first point round the centre.
TEST_F(LineDrawTest, StairOutlinePointsAndXorDrawing)
{
    UseBlankLevel();
    gGridSize = 0;
    HDC dc = GetDC(window);
    std::vector<COLORREF> before;
    for (int x = SX(-20); x < SX(100); x += 3)
        before.push_back(GetPixel(dc, x, SY(8)));
    int32_t fx = 0, fy = 0, cx = 0, cy = 0;
    DrawStairShapeXor(dc, gLineDrawPen, gLineDrawPen, &fx, &fy, &cx, &cy, 0, 0, 3, 64, 16, 0, 0, 0, 0);
    const std::vector<int32_t> xs(gToolPointsX, gToolPointsX + 10), ys(gToolPointsY, gToolPointsY + 10);
    const int32_t count = gToolPointCount, side = gToolSideLength, depth = gToolSideDepth;
    DrawStairShapeXor(dc, gLineDrawPen, gLineDrawPen, &fx, &fy, &cx, &cy, 0, 0, 3, 64, 16, 0, 0, 0, 0);
    std::vector<COLORREF> after;
    for (int x = SX(-20); x < SX(100); x += 3)
        after.push_back(GetPixel(dc, x, SY(8)));
    int32_t tx = 0, ty = 0, tcx = 0, tcy = 0;
    DrawStairShape(dc, gLineDrawPen, gLineDrawPen, &tx, &ty, &tcx, &tcy, 0, 0, 3, 64, 16, 0, 0, 90, 0);
    ReleaseDC(window, dc);

    EXPECT_EQ(count, 10);
    EXPECT_EQ(xs, (std::vector<int32_t>{0, 64, 0, 64, 0, 64, 0, 64, 0, 64}));
    EXPECT_EQ(ys, (std::vector<int32_t>{0, 0, 16, 16, 32, 32, 48, 48, 64, 64}));
    EXPECT_EQ(side, 64);
    EXPECT_EQ(depth, 16);
    EXPECT_EQ(cx, 32);
    EXPECT_EQ(cy, 24);
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 0);
    EXPECT_EQ(before, after);
    // Turned by -90 degrees about (32, 24): (0, 0) goes to (8, 56) or
    // (56, -8) by the turn's sense; either way 40 units from the centre.
    EXPECT_EQ(std::hypot(tx - 32.0, ty - 24.0), std::hypot(32.0, 24.0));
    EXPECT_TRUE((tx == 8 && ty == 56) || (tx == 56 && ty == -8)) << tx << "," << ty;
}

}  // namespace

// The rectangle outline of the shape tools: corners from the left top
// clockwise and the first again, the corners' mean as the centre; drawn
// twice in XOR the map is unchanged; a quarter turn about the centre
// swaps the sides' lengths.
TEST_F(LineDrawTest, RectangleOutlineCornersAndXorDrawing)
{
    UseBlankLevel();
    HDC dc = GetDC(window);
    std::vector<COLORREF> before, after;
    for (int x = SX(-20); x < SX(140); x += 3)
        before.push_back(GetPixel(dc, x, SY(64)));
    int32_t cx = 0, cy = 0;
    DrawBoxShapeXor(dc, gLineDrawPen, gLineDrawPen, &cx, &cy, 128, 0, 0, 64, 0);
    const std::vector<int32_t> xs(gToolPointsX, gToolPointsX + 5), ys(gToolPointsY, gToolPointsY + 5);
    DrawBoxShapeXor(dc, gLineDrawPen, gLineDrawPen, nullptr, nullptr, 128, 0, 0, 64, 0);
    for (int x = SX(-20); x < SX(140); x += 3)
        after.push_back(GetPixel(dc, x, SY(64)));
    int32_t tx = 0, ty = 0;
    DrawBoxShapeXor(dc, gLineDrawPen, gLineDrawPen, &tx, &ty, 0, 0, 128, 64, 90);
    ReleaseDC(window, dc);

    EXPECT_EQ(xs, (std::vector<int32_t>{0, 128, 128, 0, 0}));
    EXPECT_EQ(ys, (std::vector<int32_t>{64, 64, 0, 0, 64}));
    EXPECT_EQ(cx, 64);
    EXPECT_EQ(cy, 32);
    EXPECT_EQ(before, after);
    EXPECT_EQ(tx, 64);
    EXPECT_EQ(ty, 32);
    int minX = 1 << 20, maxX = -(1 << 20), minY = 1 << 20, maxY = -(1 << 20);
    for (int i = 0; i < 4; i++) {
        minX = std::min(minX, gToolPointsX[i]), maxX = std::max(maxX, gToolPointsX[i]);
        minY = std::min(minY, gToolPointsY[i]), maxY = std::max(maxY, gToolPointsY[i]);
    }
    EXPECT_EQ(std::vector<int>({minX, maxX, minY, maxY}), std::vector<int>({32, 96, -32, 96}));
}
