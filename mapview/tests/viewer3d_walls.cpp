// The 3D viewer: projection figures of a fixed camera, the wall rules on a
// small level, the zoom-step limits, the hidden-line order, the colours of
// both drawings, and Esc before the pick giving back the map.
#include <cmath>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "core/memory.h"
#include "core/wad.h"
#include "testsupport/mapfixture.h"
#include "mapview/mapdraw.h"
#include "mapview/viewer3d.h"
#include "platform/framebuffer.h"
#include "platform/headless.h"
#include "platform/snapshot.h"

namespace {

class Viewer3D : public MapViewTest {
protected:
    void TearDown() override
    {
        FreeIndexList(&gSelection);
        gViewer3DSolid = 0;
        MapViewTest::TearDown();
    }
    Framebuffer Picture(const char* name)
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string path = std::string(::testing::TempDir()) + "viewer3d_" + test + "_" + name + ".png";
        EXPECT_EQ(SaveWindowPng(window, path.c_str()), 1);
        Framebuffer fb;
        EXPECT_EQ(LoadFramebufferPng(path.c_str(), &fb), 1);
        return fb;
    }
};

void SetMiddles(int32_t side, const char* middle)
{
    char* field = gLevel.sideDefs[side].middle;
    memset(field, 0, 8);
    memcpy(field, middle, strnlen(middle, 8));
}

// Line 0 one-sided; line 1 two-sided between sectors 0 (0..128) and 1
// (heights per case); line 2 one-sided with a "-" middle.
MiniLevel Rooms(int16_t floor1, int16_t ceiling1)
{
    MiniLevel m;
    m.vertexes = {{0, 0}, {0, 64}, {64, 64}, {64, 0}, {128, 64}, {128, 0}};
    m.sectors = {{0, 128}, {floor1, ceiling1}};
    m.lines = {{0, 1, 0, -1}, {3, 2, 0, 1, 0x04}, {5, 4, 1, -1}};
    return m;
}

TEST_F(Viewer3D, ProjectionOfAFixedCamera)
{
    View3D v;
    v.yaw = 0;
    v.pitch = 0;
    SetViewerZoom(v, 0);  // d = K
    EXPECT_DOUBLE_EQ(-kViewer3DK, v.B);
    EXPECT_DOUBLE_EQ(-kViewer3DK, v.D);
    EXPECT_DOUBLE_EQ(-1.0, v.H);
    POINT p{};
    ASSERT_EQ(1, Project3DPoint(v, 0, 100, 0, &p));
    EXPECT_EQ((int)std::trunc(-99.5 + gViewCenterX), p.x);
    EXPECT_EQ((int)std::trunc(0.5 + gViewCenterY), p.y);
    ASSERT_EQ(1, Project3DPoint(v, 50, 0, 50000, &p));  // halfway to the eye: twice as large
    EXPECT_EQ((int)std::trunc(-99.5 + gViewCenterY), p.y);
    EXPECT_EQ(0, Project3DPoint(v, 0, 0, kViewer3DK, &p));      // at the eye
    EXPECT_EQ(0, Project3DPoint(v, 0, 0, 2 * kViewer3DK, &p));  // behind it
    // Straight down: cos(pitch) 0 moves nothing sideways by infinity.
    v.pitch = -M_PI / 2;
    SetViewerZoom(v, 0);
    Move3DEye(v, 10, 10);
    EXPECT_TRUE(std::isfinite(v.lookX) && std::isfinite(v.lookY));
}

TEST_F(Viewer3D, ZoomStepsStayWithinTheirLimits)
{
    View3D v;
    SetViewerZoom(v, 5000);
    EXPECT_EQ(1000, v.steps);
    SetViewerZoom(v, -9999);
    EXPECT_EQ(-2000, v.steps);
    EXPECT_TRUE(std::isfinite(v.d) && v.d > 0);
    EXPECT_EQ(0, ViewerStepsForScale(0.7));
    EXPECT_EQ(1000, ViewerStepsForScale(16));  // above about 8.5
    EXPECT_EQ(-2000, ViewerStepsForScale(0.0001));
    EXPECT_EQ(0, ViewerStepsForScale(0));
}

TEST_F(Viewer3D, WallRules)
{
    struct Case {
        int16_t floor1, ceiling1;
        const char* frontMiddle;
        const char* backMiddle;
        int walls;
    } cases[] = {
        {0, 128, "-", "-", 2},      // equal heights, "-" middles: the two one-sided walls only
        {0, 128, "MID", "-", 3},    // the front middle
        {0, 128, "MID", "MID", 4},  // both middles
        {16, 128, "-", "-", 3},     // a step
        {16, 96, "-", "-", 4},      // a step and an upper wall
    };
    for (const Case& c : cases) {
        LoadMiniLevel(Rooms(c.floor1, c.ceiling1));
        for (int s = 0; s < gLevel.sideDefCount; s++)
            SetMiddles(s, "WALL");
        SetMiddles((int32_t)gLevel.lineDefs[1].frontSide, c.frontMiddle);
        SetMiddles((int32_t)gLevel.lineDefs[1].backSide, c.backMiddle);
        EXPECT_EQ(c.walls, (int)Build3DWallList().size()) << c.floor1 << " " << c.ceiling1;
    }
    LoadMiniLevel(Rooms(16, 96));
    for (int s = 0; s < gLevel.sideDefCount; s++)
        SetMiddles(s, "WALL");
    SetMiddles((int32_t)gLevel.lineDefs[2].frontSide, "-");
    std::vector<Wall3D> walls = Build3DWallList();
    ASSERT_EQ(5u, walls.size());
    EXPECT_EQ(16, walls[3].height1);  // the step: F to f
    EXPECT_EQ(0, walls[3].height2);
    EXPECT_EQ(96, walls[4].height1);  // the upper wall: c to C
    EXPECT_EQ(128, walls[4].height2);
    // Two selected linedefs give only their walls.
    gEditMode = OBJ_LINEDEFS;
    PushIndex(&gSelection, 0);
    EXPECT_EQ(1u, Build3DWallList().size());
}

TEST_F(Viewer3D, HiddenLineOrderPutsTheNearWallFirstAndColours)
{
    LoadPalette();
    // Two parallel walls across the view, the far one first in the level.
    MiniLevel m;
    m.vertexes = {{-64, 400}, {64, 400}, {-64, 200}, {64, 200}};
    m.sectors = {{0, 128}};
    m.lines = {{0, 1, 0, -1}, {2, 3, 0, -1}};
    LoadMiniLevel(m);
    for (int s = 0; s < gLevel.sideDefCount; s++)
        SetMiddles(s, "WALL");
    View3D v;
    v.yaw = -M_PI / 2;
    v.pitch = -M_PI / 2 + 0.3;
    v.hidden = 1;
    gViewer3DSolid = 1;
    SetViewerZoom(v, 0);
    std::vector<Wall3D> walls = Build3DWallList();
    HDC dc = GetDC(window);
    RECT r = gMapRect;
    Render3DView(dc, r, v, walls, 1);
    ReleaseDC(window, dc);
    double d0 = std::hypot(0 - v.eyeX, 400 - v.eyeY), d1 = std::hypot(0 - v.eyeX, 200 - v.eyeY);
    int nearWall = d1 < d0 ? 1 : 0;
    int first = walls[0].previous == 2 ? 0 : 1;  // the head is index 2
    EXPECT_EQ(nearWall, first);
    Framebuffer solid = Picture("solid");
    int filled = 0, background = 0;
    for (uint32_t px : solid.pixels) {
        filled += (px & 0xFFFFFF) == ColorNumberRgb(23) || (px & 0xFFFFFF) == ColorNumberRgb(9);
        background += (px & 0xFFFFFF) == ColorNumberRgb(16);
    }
    EXPECT_GT(filled, 100);
    EXPECT_GT(background, 100000);
    gViewer3DSolid = 0;
    dc = GetDC(window);
    Render3DView(dc, r, v, walls, 1);
    ReleaseDC(window, dc);
    Framebuffer wire = Picture("wire");
    int outline = 0;
    for (uint32_t px : wire.pixels)
        outline += (px & 0xFFFFFF) == ColorNumberRgb(0);
    EXPECT_GT(outline, 50);
}

TEST_F(Viewer3D, EscBeforeThePickGivesBackTheMap)
{
    LoadFreedoom2("MAP01");
    gEditMode = OBJ_LINEDEFS;
    FitAndDraw();
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
    Framebuffer before = Picture("before");
    // While the view point is picked, its help panel is shown.
    HeadlessStep([] {
        HWND help = FindWindow(nullptr, "Voskmar 3D Viewer Help");
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(IsWindowVisible(help));
    });
    HeadlessKey(VK_ESCAPE);
    Run3DWireframeViewer(window);
    Framebuffer after = Picture("after");
    // The map area (the frame's caption may change with the focus).
    int top = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
    int differ = 0;
    for (int y = top; y < top + 600 && y < before.height && y < after.height; y++)
        for (int x = 0; x < before.width; x++)
            differ += before.pixels[y * before.width + x] != after.pixels[y * after.width + x];
    EXPECT_EQ(0, differ);
}

TEST_F(Viewer3D, KeysZoomToTheLimitAndEscLeaves)
{
    LoadFreedoom2("MAP01");
    gEditMode = OBJ_LINEDEFS;
    FitAndDraw();
    SetCursorClientPos(window, 400, 300);
    HeadlessMouseDown(window, 400, 300, HEADLESS_LEFT);
    HeadlessMouseUp(window, 400, 300, HEADLESS_LEFT);
    for (int i = 0; i < 40; i++)
        HeadlessKey(VK_ADD);
    HeadlessKey('S');
    HeadlessStep([this] { Snapshot("viewer3d_map01_solid"); });
    HeadlessKey(VK_ESCAPE);
    Run3DWireframeViewer(window);
    EXPECT_EQ(1, gViewer3DSolid);
}

}  // namespace
