// Highlights on the map window: a thing's XOR box drawn once and erased
// once, a hover and un-hover leaving the map's pixels as they were (PNG
// compare), one mark for a thing both selected and current, vertex squares
// by scale, tag links of lines and sectors, and TID links in a small
// Hexen-format level.
#include <cstdio>
#include <string>

#include "common/appstate.h"
#include "common/gdires.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "testsupport/mapfixture.h"
#include "mapview/highlight.h"
#include "mapview/mapdraw.h"
#include "mapview/pick.h"
#include "platform/framebuffer.h"
#include "platform/headless.h"
#include "platform/snapshot.h"

namespace {

// Pixels that differ between two pictures of one size (-1: other sizes).
int Differences(const Framebuffer& a, const Framebuffer& b)
{
    // -1 fails both kinds of check the tests make, equal to 0 and greater than 0, so a change of
    // size cannot pass unnoticed.
    if (a.width != b.width || a.height != b.height)
        return -1;
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); i++) {
        n += a.pixels[i] != b.pixels[i];
    }
    return n;
}

// Fixture for comparing pictures of the map window. A test draws a level, saves a clean picture,
// calls HighlightObject through OnMap and compares the result with the clean picture or with
// single pixels. In those calls the last argument but one is 0 to draw a mark and 1 to take it
// away, and the pen tells which kind of mark is meant.
class Highlights : public MapViewTest {
protected:
    void SetUp() override
    {
        MapViewTest::SetUp();
        // The marks are kept in global lists, and a thing listed there is taken as already drawn;
        // a leftover entry would make the first highlight of a test draw nothing.
        ClearHighlightMarks();
        gEditorSettings.tagLine = 0;
    }
    void TearDown() override
    {
        ClearHighlightMarks();
        // The tests push onto this global list, and a failed assertion may leave a test before its
        // own clean-up.
        FreeIndexList(&gSelection);
        MapViewTest::TearDown();
    }
    // The main window's picture, saved as a PNG file and read back.
    Framebuffer Picture(const char* name)
    {
        // Tests run side by side in their own processes: each test its own files.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string path = std::string(::testing::TempDir()) + "highlight_" + test + "_" + name + ".png";
        EXPECT_EQ(SaveWindowPng(window, path.c_str()), 1);
        Framebuffer fb;
        EXPECT_EQ(LoadFramebufferPng(path.c_str(), &fb), 1);
        return fb;
    }
    // Runs draw on the map window's context.
    template <typename F> void OnMap(F draw)
    {
        HDC dc = GetDC(window);
        // The map's palette has to be selected while drawing, so that the pens give the colours of
        // a normal map paint; the old one goes back before the context is released.
        HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
        draw(dc);
        SelectPalette(dc, old, 0);
        ReleaseDC(window, dc);
    }
    // The screen middle of linedef n.
    int MidX(int32_t n)
    {
        const LineDef& l = gLevel.lineDefs[n];
        // The average of the two end points after conversion to pixels, so it lies on the drawn
        // line to within a pixel of rounding.
        return (MapToScreenX(gLevel.vertexes[l.startVertex].x) + MapToScreenX(gLevel.vertexes[l.endVertex].x)) / 2;
    }
    int MidY(int32_t n)
    {
        const LineDef& l = gLevel.lineDefs[n];
        return (MapToScreenY(gLevel.vertexes[l.startVertex].y) + MapToScreenY(gLevel.vertexes[l.endVertex].y)) / 2;
    }
};

TEST_F(Highlights, ThingBoxIsDrawnOnceAndErasedOnce)
{
    LoadFreedoom2("MAP01");
    gEditMode = OBJ_THINGS;
    FitAndDraw();
    Framebuffer clean = Picture("clean");
    const Thing& t = gLevel.things[5];
    int x = MapToScreenX(t.x), y = MapToScreenY(t.y);
    (void)x;
    (void)y;
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_THINGS, 5, gCurrentPen, 0, 0); });
    Framebuffer once = Picture("once");
    EXPECT_GT(Differences(once, clean), 0);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_THINGS, 5, gCurrentPen, 0, 0); });
    // In exclusive-or a second box would remove the first, so an unchanged picture shows that the
    // list of marks held the second call back.
    EXPECT_EQ(Differences(Picture("twice"), once), 0);  // the second highlight draws nothing
    EXPECT_TRUE(IndexListContains(gThingCurrentMarks, 5));
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_THINGS, 5, gCurrentPen, 1, 0); });
    EXPECT_EQ(Differences(Picture("erased"), clean), 0);
    // Without the check of the list, this second erase would draw the box again.
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_THINGS, 5, gCurrentPen, 1, 0); });
    EXPECT_EQ(Differences(Picture("erased2"), clean), 0);  // erasing again draws nothing
    // Taking off the last mark leaves the list null, not merely without thing 5.
    EXPECT_EQ(gThingCurrentMarks, nullptr);
}

TEST_F(Highlights, SelectedAndCurrentThingShowsOneMark)
{
    LoadFreedoom2("MAP01");
    gEditMode = OBJ_THINGS;
    FitAndDraw();
    Framebuffer clean = Picture("clean");
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_THINGS, 7, gSelectedPen, 0, 0); });
    Framebuffer selected = Picture("selected");
    // The current pen must replace the selection mark, not add to it: the thing moves from one
    // list to the other, and two boxes could not both be gone after the single erase at the end.
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_THINGS, 7, gCurrentPen, 0, 0); });
    EXPECT_FALSE(IndexListContains(gThingSelectMarks, 7));
    EXPECT_TRUE(IndexListContains(gThingCurrentMarks, 7));
    // Now the mark goes back the other way, and the picture must equal the one taken when the
    // thing was merely selected.
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_THINGS, 7, gSelectedPen, 0, 0); });
    EXPECT_EQ(Differences(Picture("selected-again"), selected), 0);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_THINGS, 7, gSelectedPen, 1, 0); });
    EXPECT_EQ(Differences(Picture("clean-again"), clean), 0);
}

TEST_F(Highlights, VertexSquareIsHalfAsLargeZoomedOut)
{
    LoadFreedoom2("MAP01");
    gEditMode = OBJ_VERTEXES;
    FitAndDraw();
    // The small square belongs to scales below 1. If the fitted view were larger, the two probes
    // below would test nothing, so the test stops here.
    ASSERT_LT(gMapScale, 1.0f);
    Framebuffer clean = Picture("clean");
    const Vertex& v = gLevel.vertexes[3];
    int x = MapToScreenX(v.x), y = MapToScreenY(v.y);
    // The probes sit 3 pixels below the vertex's own row, 5 and 10 pixels to the right: the first
    // on the side of the small square, the second where a square twice as large would have its
    // side.
    uint32_t at5 = Pixel(x + 5, y + 3), at10 = Pixel(x + 10, y + 3);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_VERTEXES, 3, gCurrentPen, 0, 0); });
    EXPECT_NE(Pixel(x + 5, y + 3), at5);  // the square's side, 5 pixels out
    EXPECT_EQ(Pixel(x + 10, y + 3), at10);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_VERTEXES, 3, gCurrentPen, 1, 0); });
    EXPECT_EQ(Differences(Picture("erased"), clean), 0);
    // Another pen draws no square at all.
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_VERTEXES, 3, gTagLinkPen, 0, 0); });
    EXPECT_EQ(Differences(Picture("other-pen"), clean), 0);
}

//   v3 +------+ v2 +------+ v5     sector 0 (tag 7) and sector 1; line 6
//      |  0   |    |  1   |        (special 2, tag 7) lies in sector 1.
//   v0 +------+ v1 +------+ v4
MiniLevel TaggedRooms()
{
    MiniLevel m;
    m.vertexes = {{0, 0}, {256, 0}, {256, 256}, {0, 256}, {768, 0}, {768, 256}, {384, 64}, {384, 192}};
    m.sectors = {MiniSector{0, 128, 0, 7}, MiniSector{}};
    m.lines = {{0, 3, 0, -1}, {3, 2, 0, -1}, {2, 1, 0, -1},  {1, 0, 0, -1},
               {1, 4, 1, -1}, {4, 5, 1, -1}, {5, 2, -1, -1}, {6, 7, 1, 1}};
    // Replaces the list's entry for this line, which names no sector on either side, with one that
    // faces sector 1.
    m.lines[6] = MiniLine{5, 2, 1, -1};
    // This is the line with the special and the tag. It stands free inside the right room, from
    // (384, 64) to (384, 192), with sector 1 on both sides, so its middle is away from the walls.
    m.lines[7] = MiniLine{6, 7, 1, 1, 0x04, 2, 7};  // W1 door, tag 7
    return m;
}

TEST_F(Highlights, TaggedLineLightsItsSectorsAndUnhoverRestoresThePixels)
{
    LoadPalette();
    LoadMiniLevel(TaggedRooms());
    gEditMode = OBJ_LINEDEFS;
    FitAndDraw();
    Framebuffer clean = Picture("clean");
    // Sector 0's west wall lights in the tag link pen.
    int wx = MidX(0), wy = MidY(0);
    uint32_t wall = Pixel(wx, wy);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_LINEDEFS, 7, gCurrentPen, 0, 0); });
    EXPECT_NE(Pixel(wx, wy), wall);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_LINEDEFS, 7, gCurrentPen, 1, 0); });
    // The whole picture is compared, so the linked walls must be restored as well as the hovered
    // line.
    EXPECT_EQ(Differences(Picture("unhovered"), clean), 0);

    // The same hover on a selected line lights nothing else.
    PushIndex(&gSelection, 7);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_LINEDEFS, 7, gCurrentPen, 0, 0); });
    EXPECT_EQ(Pixel(wx, wy), wall);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_LINEDEFS, 7, gCurrentPen, 1, 0); });
    FreeIndexList(&gSelection);
}

TEST_F(Highlights, TaggedSectorLightsItsLinesOnlyWithoutASelection)
{
    LoadPalette();
    LoadMiniLevel(TaggedRooms());
    gEditMode = OBJ_SECTORS;
    FitAndDraw();
    Framebuffer clean = Picture("clean");
    int lx = MidX(7), ly = MidY(7);
    uint32_t line = Pixel(lx, ly);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_SECTORS, 0, gCurrentPen, 0, 0); });
    EXPECT_NE(Pixel(lx, ly), line);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_SECTORS, 0, gCurrentPen, 1, 0); });
    EXPECT_EQ(Differences(Picture("unhovered"), clean), 0);
    // The selection holds sector 1, not the hovered sector 0, and that is enough to keep the
    // linked line dark.
    PushIndex(&gSelection, 1);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_SECTORS, 0, gCurrentPen, 0, 0); });
    EXPECT_EQ(Pixel(lx, ly), line);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_SECTORS, 0, gCurrentPen, 1, 0); });
    EXPECT_EQ(Differences(Picture("unhovered2"), clean), 0);
}

TEST_F(Highlights, HexenThingLightsLinesOfItsTid)
{
    LoadPalette();
    gGameKind = 4;
    gMapFormat = 4;
    // The tables and the format are switched before the level is loaded, so that special 130 and
    // the thing's TID are read as Hexen data.
    SelectGameTables(4, 1);
    MiniLevel m = TaggedRooms();
    m.sectors[0].tag = 0;
    m.lines[7] = MiniLine{6, 7, 1, 1, 0x04, 130, 5};  // Thing Activate, TID 5
    Thing t{};
    t.x = 128;
    t.y = 128;
    t.type = 1;
    t.tid = 5;
    m.things = {t};
    LoadMiniLevel(m);
    gLevel.mapFormat = 2;
    gEditMode = OBJ_THINGS;
    FitAndDraw();
    Framebuffer clean = Picture("clean");
    int mx = MidX(7), my = MidY(7);
    uint32_t middle = Pixel(mx, my);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_THINGS, 0, gCurrentPen, 0, 0); });
    // An exact colour is asked for here, not just a changed pixel, so a link drawn in another pen
    // fails.
    EXPECT_EQ(Pixel(mx, my), ColorNumberRgb(5));  // the TID link pen
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_THINGS, 0, gCurrentPen, 1, 0); });
    EXPECT_EQ(Differences(Picture("unlit"), clean), 0);
    // A line of another TID stays as it was.
    gLevel.lineDefs[7].tag = 6;
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_THINGS, 0, gCurrentPen, 0, 0); });
    EXPECT_EQ(Pixel(mx, my), middle);
    OnMap([](HDC dc) { HighlightObject(dc, OBJ_THINGS, 0, gCurrentPen, 1, 0); });
    EXPECT_EQ(Differences(Picture("unlit2"), clean), 0);
}

TEST_F(Highlights, PointerPicksTheNearestLineAndCentringMakesItPickable)
{
    LoadFreedoom2("MAP01");
    gEditMode = OBJ_LINEDEFS;
    FitAndDraw();
    for (int32_t n : {0, 100, 500}) {
        CenterViewOnObject(OBJ_LINEDEFS, n, 1);
        // Centring also puts the pointer at the centre, so the pick needs no mouse position set by
        // hand. The three numbers sample lines from different places in the list.
        EXPECT_EQ(GetObjectUnderPointer(OBJ_LINEDEFS, gEditorSettings.objectSelectRange), n);
    }
    CenterViewOnObject(OBJ_THINGS, 10, 0);
    // A thing is centred without the moving and zooming that lines get, so a neighbour or a
    // rounded pixel is allowed for with twice the range.
    EXPECT_EQ(GetObjectUnderPointer(OBJ_THINGS, 2 * gEditorSettings.objectSelectRange), 10);
}

TEST_F(Highlights, FullRedrawMarksTheSelectionAndTheCurrentObjectOnceEach)
{
    LoadFreedoom2("MAP01");
    gEditMode = OBJ_THINGS;
    FitAndDraw();
    Framebuffer clean = Picture("plain");
    PushIndex(&gSelection, 3);
    PushIndex(&gSelection, 5);
    gCurrentObject = 5;
    // The second pass starts with the lists the first one filled. A full redraw wipes the marks
    // from the picture, so it must rebuild both lists and again give thing 5 the current mark
    // alone.
    for (int pass = 0; pass < 2; pass++) {
        RedrawMap(window, nullptr, &gMapRect, 1, 0);
        EXPECT_TRUE(IndexListContains(gThingSelectMarks, 3));
        EXPECT_TRUE(IndexListContains(gThingCurrentMarks, 5));
        EXPECT_FALSE(IndexListContains(gThingSelectMarks, 5)) << "a selected current thing shows one mark";
        EXPECT_EQ(gPrevCurrentObject, 5);
    }
    EXPECT_GT(Differences(Picture("marked"), clean), 0);
    FreeIndexList(&gSelection);
}

}  // namespace
