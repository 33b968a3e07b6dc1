// Pixels of the map: linedef colours per mode over a drawn fixture and
// freedoom2's MAP01, the grid, vertex marks, things and the drag outline.
#include <cstdlib>
#include <set>

#include "common/appstate.h"
#include "common/gdires.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/memory.h"
#include "core/wad.h"
#include "testsupport/mapfixture.h"
#include "mapview/dragoutline.h"
#include "mapview/mapdraw.h"
#include "mapview/view.h"
#include "platform/headless.h"

namespace {

class MapPixels : public MapViewTest {
protected:
    void SetUp() override
    {
        MapViewTest::SetUp();
        LoadFreedoom2("MAP01");
        gEditorSettings.alwaysShowVertex = 0;
        gEditorSettings.gridShow = 0;
        gEditorSettings.showInvisibleLines = 0;
    }
    // Scale 1 with map (256, -256) at the view centre: map x 0..512 is
    // screen x 144..656 and line i (at map y -64 i) is screen row 64 + 64 i.
    void ShowFixture()
    {
        gMapScale = 1.0f;
        gViewOriginX = 256;
        gViewOriginY = -256;
        DrawPlainMap();
    }
    uint32_t Role(int role) { return ColorNumberRgb(RoleColor(role)); }
    uint32_t Background()
    {
        PALETTEENTRY e{};
        GetPaletteEntries(gMapPalette, gDisplayConfig.colorPaletteIndex[MapBackgroundColor()], 1, &e);
        return (e.peRed << 16) | (e.peGreen << 8) | e.peBlue;
    }
};

// Line i runs from (0, -64 i) to (512, -64 i).
//   sector 0: plain, floor 0    sector 1: tag 5    sector 2: floor 32
//   sector 3: special 9
MiniLevel ColourFixture()
{
    MiniLevel m;
    m.sectors = {{0, 128, 0, 0}, {0, 128, 0, 5}, {32, 128, 0, 0}, {0, 128, 9, 0}};
    struct Row {
        int front, back;
        uint16_t flags;
        uint32_t special;
        uint16_t tag;
    } rows[] = {
        {0, -1, 0x01, 0, 0},   // 0 one-sided
        {0, 0, 0x04, 0, 0},    // 1 two-sided
        {0, 0, 0x04, 97, 3},   // 2 teleport special with a tag
        {0, -1, 0x01, 0, 7},   // 3 tag without special
        {0, 0, 0x24, 0, 0},    // 4 secret
        {1, 0, 0x04, 0, 0},    // 5 front sector tagged
        {0, 2, 0x04, 0, 0},    // 6 heights differ
        {99, -1, 0x01, 0, 0},  // 7 front sector missing
        {0, 0, 0x84, 0, 0},    // 8 not on the automap
    };
    int i = 0;
    for (const Row& r : rows) {
        m.vertexes.push_back(Vertex{0, (int16_t)(-64 * i)});
        m.vertexes.push_back(Vertex{512, (int16_t)(-64 * i)});
        MiniLine l{2 * i, 2 * i + 1, r.front, r.back, r.flags, r.special, r.tag};
        m.lines.push_back(l);
        i++;
    }
    return m;
}

TEST_F(MapPixels, LineColoursPerModeTable)
{
    gEditorSettings.infoBottom = 0;  // the lowest line lies where the info bar stands
    LoadMiniLevel(ColourFixture());
    // The sector number 99 of line 7 names no sector: the reader would have
    // repaired it; a damaged level in memory must still draw.
    gLevel.sideDefs[gLevel.lineDefs[7].frontSide].sector = 99;
    enum { HIDDEN = -1 };
    struct Case {
        int line, mode, role;
    } cases[] = {
        {0, 2, ROLE_ONE_SIDED}, {1, 2, ROLE_TWO_SIDED}, {2, 2, ROLE_TELEPORTS},      {3, 2, ROLE_BAD_TAG},
        {4, 2, ROLE_SECRET},    {8, 2, HIDDEN},         {8, 4, ROLE_INVISIBLE},      {0, 8, ROLE_ONE_SIDED},
        {1, 8, ROLE_TWO_SIDED}, {5, 8, ROLE_TAGGED},    {6, 8, ROLE_SECTOR_HEIGHTS}, {7, 8, ROLE_BAD_TAG},
        {2, 8, ROLE_TWO_SIDED}, {3, 8, ROLE_ONE_SIDED}, {4, 1, ROLE_SECRET},
    };
    for (const Case& c : cases) {
        gEditMode = (uint16_t)c.mode;
        ShowFixture();
        uint32_t want = c.role == HIDDEN ? Background() : Role(c.role);
        EXPECT_EQ(Pixel(300, 64 + 64 * c.line), want) << "line " << c.line << " mode " << c.mode;
    }
    Snapshot("line_colours_sectors");
}

TEST_F(MapPixels, Map01TeleportsAndTagWithoutSpecial)
{
    std::vector<int> teleports;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        if (gLevel.lineDefs[i].special == 97)
            teleports.push_back(i);
    ASSERT_EQ(teleports.size(), 7u);
    ASSERT_EQ(uint32_t(gLevel.lineDefs[776].special), 0u);  // packed field: read by value
    ASSERT_NE(int(gLevel.lineDefs[776].tag), 0);
    for (int mode : {1, 2, 4}) {
        for (int i : teleports) {
            // Linedefs mode hides lines kept off the automap.
            int hidden = mode == 2 && (gLevel.lineDefs[i].flags & 0x80);
            EXPECT_EQ(LineDefColor((uint32_t)i, mode, 0), hidden ? -1 : RoleColor(ROLE_TELEPORTS)) << i;
        }
        EXPECT_EQ(LineDefColor(776, mode, 0), RoleColor(ROLE_BAD_TAG));
    }
    // On the screen: line 776 close up, its middle in "Bad Tag".
    gEditMode = 2;
    const LineDef& l = gLevel.lineDefs[776];
    const Vertex& a = gLevel.vertexes[l.startVertex];
    const Vertex& b = gLevel.vertexes[l.endVertex];
    gMapScale = 2.0f;
    gViewOriginX = (a.x + b.x) / 2.0;
    gViewOriginY = (a.y + b.y) / 2.0;
    gEditorSettings.thingDisplay = 0;
    DrawPlainMap();
    int sx = (MapToScreenX(a.x) + MapToScreenX(b.x)) / 2, sy = (MapToScreenY(a.y) + MapToScreenY(b.y)) / 2;
    std::set<uint32_t> near;
    for (int dx = -1; dx <= 1; dx++)
        for (int dy = -1; dy <= 1; dy++)
            near.insert(Pixel(sx + dx, sy + dy));
    EXPECT_TRUE(near.count(Role(ROLE_BAD_TAG)));
    FitAndDraw();
    Snapshot("map01_linedefs");
}

TEST_F(MapPixels, GridAtScaleOneEighthAndGridEight)
{
    gEditMode = 2;
    gEditorSettings.gridShow = 1;
    gEditorSettings.gridDashed = 0;
    gGridSize = 8;
    gMapScale = 0.125f;
    gViewOriginX = 1000;
    gViewOriginY = 1000;
    int firstX, firstY, step;
    GridLayout(8, &firstX, &firstY, &step);
    EXPECT_EQ(step, 32);
    EXPECT_EQ(firstX % 8, 0);
    EXPECT_NE(firstX % 32, 0);  // multiples of 8, not of 32
    FreeObjectSet(&gLevel);
    LoadMiniLevel({{{30000, 30000}, {30064, 30000}}, {{0, 1, -1, -1}}, {}, {}});
    DrawPlainMap();
    uint32_t grid = (gPaletteQuads[gDisplayConfig.colorPaletteIndex[RoleColor(ROLE_GRID)]].rgbRed << 16) |
                    (gPaletteQuads[gDisplayConfig.colorPaletteIndex[RoleColor(ROLE_GRID)]].rgbGreen << 8) |
                    gPaletteQuads[gDisplayConfig.colorPaletteIndex[RoleColor(ROLE_GRID)]].rgbBlue;
    // Find two vertical grid lines in a row between horizontal lines.
    // A row between horizontal grid lines shows only the vertical ones.
    int row = -1;
    for (int y = 10; y < 100 && row < 0; y++) {
        int n = 0;
        for (int x = 200; x < 208; x++)
            n += Pixel(x, y) == grid;
        if (n == 2)
            row = y;
    }
    ASSERT_GE(row, 0);
    std::vector<int> columns;
    for (int x = 100; x < 140; x++)
        if (Pixel(x, row) == grid)
            columns.push_back(x);
    ASSERT_GE(columns.size(), 5u);
    for (size_t i = 1; i < columns.size(); i++)
        EXPECT_EQ(columns[i] - columns[i - 1], 4);
    // Crossings show the background.
    int crossing = -1;
    for (int y = row; y < row + 8 && crossing < 0; y++)
        if (Pixel(columns[0] + 1, y) == grid)
            crossing = y;
    ASSERT_GE(crossing, 0);
    EXPECT_EQ(Pixel(columns[0], crossing), Background());
    Snapshot("grid_0125_8");
}

TEST_F(MapPixels, VertexMarksGrowWithTheZoomClass)
{
    LoadMiniLevel({{{0, 0}, {0, 400}}, {{0, 1, -1, -1}}, {}, {}});
    gEditMode = 4;
    for (float scale : {0.1f, 0.2f, 0.4f, 0.8f, 1.5f, 3.0f}) {
        gMapScale = scale;
        gViewOriginX = gViewOriginY = 0;
        DrawPlainMap();
        int size = gZoomSizeClass, half = size / 2;
        int x = MapToScreenX(0) - half, y = MapToScreenY(0) - half;
        uint32_t vertex = Role(ROLE_VERTEX);
        for (int d = 0; d < size; d++)
            EXPECT_EQ(Pixel(x + d, y + size - 1), vertex) << scale;
        EXPECT_NE(Pixel(x + size, y + size - 1), vertex) << scale;
        EXPECT_NE(Pixel(x - 1, y + size - 1), vertex) << scale;
    }
}

TEST_F(MapPixels, ThingsCrossesBelowOneTenthOutlinesAndArrowsInStyleOne)
{
    Thing t{};
    t.x = 0, t.y = 0, t.type = 3004, t.angle = 0, t.flags = 7;
    LoadMiniLevel({{{-400, -300}, {-400, -200}}, {{0, 1, -1, -1}}, {}, {t}});
    gEditMode = 2;
    gEditorSettings.thingDisplay = 1;
    gEditorSettings.displaySolidThings = 1;
    uint32_t c = ColorNumberRgb(GetThingType(3004)->colour & 63);
    int radius = GetThingType(3004)->radius;

    gMapScale = 1.0f;
    gViewOriginX = gViewOriginY = 0;
    DrawPlainMap();
    int sx = MapToScreenX(0), sy = MapToScreenY(0);
    EXPECT_EQ(Pixel(sx - radius, sy), c);                 // the outline
    EXPECT_EQ(Pixel(sx + 10, sy), c);                     // the arrow's head
    EXPECT_EQ(Pixel(sx - 12, sy), Role(ROLE_TWO_SIDED));  // the arrow's shaft
    EXPECT_EQ(Pixel(sx, sy + 5), c);                      // the cross
    Snapshot("thing_style1");

    gMapScale = 0.09f;
    DrawPlainMap();
    sx = MapToScreenX(0), sy = MapToScreenY(0);
    int outline = (int)(radius * 0.09f);
    EXPECT_NE(Pixel(sx - outline, sy - outline), c);
    EXPECT_NE(Pixel(sx + 3, sy), c);
}

// Picture style: a trooper (56 high) fills its square with its sprite, a
// stimpack (16 high) keeps to half of its square; nothing is drawn beyond.
// A type the game does not know shows the red "unknown" tile.
TEST_F(MapPixels, ThingSpritesInPictureStyle)
{
    Thing trooper{}, stim{}, unknown{};
    trooper.x = -100, trooper.type = 3004, trooper.flags = 7;
    stim.x = 100, stim.type = 2011, stim.flags = 7;
    unknown.x = 170, unknown.type = 12345, unknown.flags = 7;
    LoadMiniLevel({{{-400, -300}, {-400, -200}}, {{0, 1, -1, -1}}, {}, {trooper, stim, unknown}});
    gEditMode = 2;
    gEditorSettings.thingDisplay = 2;
    gMapScale = 2.0f;
    gViewOriginX = gViewOriginY = 0;
    DrawPlainMap();
    Snapshot("thing_sprites");
    const uint32_t back = Background();
    // Pixels other than the background inside and just outside a box
    // (the small angle arrow runs along the middle rows; skip them).
    auto count = [&](int cx, int cy, int half) {
        int inside = 0, outside = 0;
        for (int y = cy - half - 6; y <= cy + half + 6; y++)
            for (int x = cx - half - 6; x <= cx + half + 6; x++) {
                if (std::abs(y - cy) <= 14)
                    continue;
                int in = std::abs(x - cx) <= half && std::abs(y - cy) <= half;
                if (Pixel(x, y) != back)
                    (in ? inside : outside)++;
            }
        return std::pair<int, int>(inside, outside);
    };
    auto big = count(MapToScreenX(-100), MapToScreenY(0), 40);
    auto small = count(MapToScreenX(100), MapToScreenY(0), 20);
    EXPECT_GT(big.first, 200);
    EXPECT_EQ(0, big.second);
    EXPECT_GT(small.first, 50);
    EXPECT_EQ(0, small.second);
    int red = 0;
    for (int y = -8; y <= 8; y++)
        for (int x = -8; x <= 8; x++) {
            uint32_t c = Pixel(MapToScreenX(170) + x, MapToScreenY(0) + y);
            int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
            red += r > g + 40 && r > b + 40;
        }
    EXPECT_GT(red, 40);
}

TEST_F(MapPixels, DragOutlineWithLabelsTwiceLeavesTheMapAsItWas)
{
    LoadMiniLevel(ColourFixture());
    gEditMode = 2;
    ShowFixture();
    Framebuffer before = *GetWindowFramebuffer(window);
    IndexNode* selection = nullptr;
    PushIndex(&selection, 1);
    PushIndex(&selection, 4);
    HDC dc = GetDC(window);
    gDragLabelPhase = 2;
    DrawDragOutline(dc, selection, 3);
    EXPECT_NE(GetWindowFramebuffer(window)->pixels, before.pixels);
    EXPECT_EQ(gDragLabelCache[0].lineDef >= 0, true);
    gDragLabelPhase = 1;
    DrawDragOutline(dc, selection, 3);
    gDragLabelPhase = 0;
    EXPECT_EQ(GetWindowFramebuffer(window)->pixels, before.pixels);
    EXPECT_EQ(gDragLabelCache[0].lineDef, -1);
    // What moves: both vertexes of each line, with their starting places.
    int n = 0;
    for (IndexNode* m = gDragMoveList; m; m = m->next)
        n++;
    EXPECT_EQ(n, 4);
    EXPECT_EQ(gDragStartCoords.size(), 8u);
    ReleaseDC(window, dc);
    FreeDragLists();
    FreeIndexList(&selection);
}

TEST_F(MapPixels, DragLabelsStopAtTheLimit)
{
    LoadMiniLevel(ColourFixture());
    gEditMode = 2;
    ShowFixture();
    gEditorSettings.showDragLengthLimit = 3;
    IndexNode* selection = nullptr;
    for (uint32_t i = 0; i < 6; i++)
        PushIndex(&selection, i);
    HDC dc = GetDC(window);
    gDragLabelPhase = 2;
    DrawDragOutline(dc, selection, 3);
    EXPECT_GE(gDragLabelCache[2].lineDef, 0);
    EXPECT_EQ(gDragLabelCache[3].lineDef, -1);
    EXPECT_EQ(gDragLabelCache[0].length, 512);
    gDragLabelPhase = 1;
    DrawDragOutline(dc, selection, 3);
    gDragLabelPhase = 0;
    // A limit read from a damaged file stays within the 200 records.
    gEditorSettings.showDragLengthLimit = 30000;
    EXPECT_EQ(DragLabelLimit(), 200);
    gEditorSettings.showDragLengthLimit = -5;
    EXPECT_EQ(DragLabelLimit(), 3);
    ReleaseDC(window, dc);
    FreeDragLists();
    FreeIndexList(&selection);
}

}  // namespace

// The scroll and zoom loops paint into the map's off-screen canvas and
// copy it whole: after a held arrow key the map area shows every pixel as a
// full paint of the new view does, none left from before.
TEST_F(MapPixels, AHeldArrowKeyShowsTheMapWholeThroughTheCanvas)
{
    gEditMode = 2;
    FitAndDraw();
    gEditorSettings.cursorKeysMoveMap = 1;
    gEditorSettings.showDetailedScroll = 1;
    gEditorSettings.mapScrollDelay = 0;
    const double x = gViewOriginX;
    // Black first, so that any pixel the copy leaves out shows.
    HDC dc = GetDC(window);
    RECT all{0, 0, gMapWidth, gMapHeight};
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    HeadlessKeyDown(VK_LEFT);
    MSG m;
    PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);  // the key goes down
    HeadlessWait(10);
    HeadlessKeyUp(VK_LEFT);
    EXPECT_EQ(1, ScrollWhileArrowHeld(window, VK_LEFT));
    EXPECT_LT(gViewOriginX, x);
    const std::vector<uint32_t> shown = GetWindowFramebuffer(window)->pixels;
    // A full paint of the new view to compare with.
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    RECT map{0, 0, gMapWidth + 1, gMapHeight + 1};
    FillRect(dc, &map, MapBackgroundBrush());
    PaintMap(window, 0, dc, 0);
    SelectDisplayPalette(dc, old, 0, 0);
    ReleaseDC(window, dc);
    // The copy covers the map area (the full paint one row more).
    const Framebuffer* fb = GetWindowFramebuffer(window);
    int differing = 0;
    for (int py = 0; py < gMapHeight; py++)
        for (int px = 0; px < gMapWidth; px++)
            differing += shown[(size_t)(py * fb->width + px)] != fb->pixels[(size_t)(py * fb->width + px)];
    EXPECT_EQ(0, differing);
}
