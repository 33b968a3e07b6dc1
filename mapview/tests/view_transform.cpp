// The view transform on real data and on drawn levels: fit, zoom classes,
// zoom steps, the map keys and the settings that keep the scale sound.
#include <cmath>

#include "common/appstate.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "testsupport/mapfixture.h"
#include "mapview/editmode.h"
#include "mapview/view.h"

namespace {

class ViewTransform : public MapViewTest { };

TEST_F(ViewTransform, Freedoom2Map01FitsAt015896)
{
    LoadFreedoom2("MAP01");
    ZoomToFit();
    EXPECT_NEAR(gMapScale, 0.15896, 0.000005);
    EXPECT_NEAR(gViewOriginX, 924.0, 0.005);
    EXPECT_NEAR(gViewOriginY, -166.65, 0.005);
    EXPECT_EQ(gZoomSizeClass, 2);
    EXPECT_EQ(gZoomLevel, -2);
    // The view centre shows the origin; the inverse transform undoes it.
    EXPECT_EQ(MapToScreenX(gViewOriginX), 400);
    EXPECT_NEAR(ScreenToMapX(MapToScreenX(1000.0)), 1000.0, 1 / gMapScale);
}

TEST_F(ViewTransform, FitOfEmptyAndDegenerateLevels)
{
    LoadMiniLevel({});
    ZoomToFit();
    EXPECT_FLOAT_EQ(gMapScale, 0.5f);
    EXPECT_DOUBLE_EQ(gViewOriginX, 0.0);
    EXPECT_DOUBLE_EQ(gViewOriginY, -32.0);

    // All vertexes on one x: sx stays 1.0, so the scale is at most 1.0.
    LoadMiniLevel({{{0, 0}, {0, 64}, {0, 128}}, {{0, 1, 0, -1}, {1, 2, 0, -1}}, {{}}, {}});
    ZoomToFit();
    EXPECT_FLOAT_EQ(gMapScale, 1.0f);

    // Objects at the ends of the 16-bit range fit without overflow.
    LoadMiniLevel({{{-32768, -32768}, {32767, 32767}}, {{0, 1, 0, -1}}, {{}}, {}});
    ZoomToFit();
    EXPECT_FLOAT_EQ(gMapScale, 0.01f);  // 550 / 65535 raised to the minimum
}

TEST_F(ViewTransform, ZoomClassesAtTheirBounds)
{
    struct Case {
        float scale;
        int sizeClass, level;
    } cases[] = {{8.0f, 6, 4},    {4.0f, 6, 3},    {2.0f, 5, 2},   {1.0f, 4, 1},  {0.5f, 3, 0},   {0.25f, 2, -1},
                 {0.125f, 1, -2}, {0.066f, 1, -3}, {0.06f, 1, -4}, {2.01f, 6, 2}, {0.126f, 2, -2}};
    for (const Case& c : cases) {
        UpdateZoomClasses(c.scale);
        EXPECT_EQ(gZoomSizeClass, c.sizeClass) << c.scale;
        EXPECT_EQ(gZoomLevel, c.level) << c.scale;
    }
}

TEST_F(ViewTransform, ZoomStepsKeepThePointUnderThePointer)
{
    LoadFreedoom2("MAP01");
    ZoomToFit();
    gEditorSettings.centerMode = 0;
    gMouseX = 123, gMouseY = 456;
    double mx = ScreenToMapX(123), my = ScreenToMapY(456);
    ASSERT_EQ(ZoomAtCursor(1, 1), 1);
    EXPECT_NEAR(ScreenToMapX(123), mx, 1e-6);
    EXPECT_NEAR(ScreenToMapY(456), my, 1e-6);
    ASSERT_EQ(ZoomAtCursor(-1, 1), 1);
    // Zoom out keeps it only within one map unit (the first shift is whole).
    EXPECT_NEAR(ScreenToMapX(123), mx, 1.0);
    EXPECT_NEAR(ScreenToMapY(456), my, 1.0);

    // At the maximum "+" is refused; with Center=Cursor one step may pass it.
    gMapScale = gEditorSettings.zoomKeyMax;
    EXPECT_EQ(ZoomAtCursor(1, 1), 0);
    gEditorSettings.centerMode = 1;
    gMapScale = 99.0f;
    EXPECT_EQ(ZoomAtCursor(1, 1), 1);
    EXPECT_NEAR(gMapScale, 108.9, 0.001);
    EXPECT_EQ(ZoomAtCursor(1, 1), 0);
    gMapScale = gEditorSettings.zoomKeyMin;
    EXPECT_EQ(ZoomAtCursor(-1, 1), 0);
}

TEST_F(ViewTransform, BadZoomSettingsAndScaleGoBackToDefaults)
{
    gEditorSettings.zoomInFactor = 0.0f;
    gEditorSettings.zoomOutFactor = NAN;
    gEditorSettings.zoomKeyMin = -1.0f;
    gEditorSettings.numberKeyZoom[3] = 0.0f;
    gEditorSettings.gridUpper = 0;
    gEditorSettings.showDragLengthLimit = 1000;
    gMapScale = 0.0f;
    EXPECT_EQ(SanitizeViewSettings(), 7);
    EXPECT_FLOAT_EQ(gEditorSettings.zoomInFactor, 1.1f);
    EXPECT_FLOAT_EQ(gEditorSettings.zoomOutFactor, 0.9f);
    EXPECT_FLOAT_EQ(gEditorSettings.zoomKeyMin, 0.025f);
    EXPECT_FLOAT_EQ(gEditorSettings.numberKeyZoom[3], 0.333f);
    EXPECT_EQ(gEditorSettings.gridUpper, 512);
    EXPECT_EQ(gEditorSettings.showDragLengthLimit, 50);
    EXPECT_FLOAT_EQ(gMapScale, 0.125f);
    gMapScale = -3.0f;
    EXPECT_EQ(SanitizeViewSettings(), 1);
    EXPECT_EQ(SanitizeViewSettings(), 0);
}

// The character keys of the map view, one row each: the key, what it sets.
TEST_F(ViewTransform, MapKeysTable)
{
    LoadFreedoom2("MAP01");
    ZoomToFit();
    auto key = [&](int ch) { return HandleMapKey(window, WM_CHAR, ch, 1, 0); };

    gEditorSettings.centerMode = 0;
    EXPECT_EQ(key('3'), 1);
    EXPECT_FLOAT_EQ(gMapScale, gEditorSettings.numberKeyZoom[3]);

    gZoomZState = 0;
    EXPECT_EQ(key('z'), 1);
    EXPECT_FLOAT_EQ(gMapScale, 8.0f);
    EXPECT_EQ(key('Z'), 1);
    EXPECT_FLOAT_EQ(gMapScale, 0.125f);

    gEditorSettings.snapToGrid = 1;
    EXPECT_EQ(key('/'), 0);
    EXPECT_EQ(gEditorSettings.snapToGrid, 0);

    gEditorSettings.gridShow = 16;
    key('H');  // the grid-64 bit set: both off
    EXPECT_EQ(gEditorSettings.gridShow, 0);
    key('h');
    EXPECT_EQ(gEditorSettings.gridShow, 1);

    gGridSize = 8;
    key('G');
    EXPECT_EQ(gGridSize, 4);
    gShiftDown = 0;
    gGridSize = 1;
    key('g');
    EXPECT_EQ(gGridSize, 0);  // at "Lower Grid": off
    key('G');
    EXPECT_EQ(gGridSize, 512);  // off: "Upper Grid"

    gEditorSettings.mapScrollUnit = 50;
    key(']');
    EXPECT_EQ(gEditorSettings.mapScrollUnit, 50);
    key('[');
    EXPECT_EQ(gEditorSettings.mapScrollUnit, 49);
    gEditorSettings.mapScrollUnit = 1;
    key('{');
    EXPECT_EQ(gEditorSettings.mapScrollUnit, 1);

    // Shift+Z before any zoom to a rectangle does nothing.
    float before = gMapScale;
    EXPECT_EQ(HandleMapKey(window, WM_CHAR, CMD_ZOOM_Z, 1, 0), 1);  // command 421 is "Z"
    EXPECT_NE(gMapScale, before);
}

TEST_F(ViewTransform, DigitKeyWithCenterCursorPutsThePointerOnTheCentre)
{
    LoadFreedoom2("MAP01");
    ZoomToFit();
    gEditorSettings.centerMode = 1;
    SetCursorClientPos(window, 100, 200);
    double mx = ScreenToMapX(100), my = ScreenToMapY(200);
    HandleMapKey(window, WM_CHAR, '1', 1, 0);
    POINT p;
    CursorToClient(&p);
    EXPECT_EQ(p.x, gViewCenterX);
    EXPECT_EQ(p.y, gViewCenterY);
    EXPECT_NEAR(gViewOriginX, mx, 1e-6);
    EXPECT_NEAR(gViewOriginY, my, 1e-6);
    EXPECT_FLOAT_EQ(gMapScale, 1.0f);
}

TEST_F(ViewTransform, ScrollStepsStopAtTheLevelsEdge)
{
    LoadFreedoom2("MAP01");
    ZoomToFit();
    HDC dc = GetDC(window);
    double x0 = gViewOriginX;
    ASSERT_EQ(ScrollMapRight(dc, &gMapRect), 1);
    EXPECT_DOUBLE_EQ(gViewOriginX - x0, std::trunc(2.0 * 5 / gMapScale));
    int steps = 0;
    while (ScrollMapUp(dc, &gMapRect) && steps < 10000)
        steps++;
    EXPECT_LT(steps, 10000);
    EXPECT_GE((int)ScreenToMapY(gMapScrollRect.bottom - 48), gLevel.maxY);
    ReleaseDC(window, dc);
}

}  // namespace
