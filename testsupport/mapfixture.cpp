// mapfixture.cpp - see mapfixture.h.
#include "testsupport/mapfixture.h"

#include <cstring>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlfile.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/levelreader.h"
#include "core/wad.h"
#include "mapview/mapdraw.h"
#include "mapview/mapview.h"
#include "mapview/palette.h"
#include "mapview/view.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "testsupport/wadfixture.h"

// Gives the map view's tests a main window on the headless platform and something to draw in it.
// SetUp resets the state, then creates the window and lays out its map area; the test loads the
// palette, takes a level from freedoom2.wad or a MiniLevel, and draws. Pixel reads the window's
// framebuffer, and its result can be compared with PaletteRgb or ColorNumberRgb, since all three
// return the same 0x00RRGGBB form. TearDown closes the WADs and frees gLevel.
static LRESULT TestMainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void LayoutTestMapArea(int width, int height)
{
    // Right and bottom are the last pixel inside, 799 and 599 for 800 x 600, while gMapTextOrigin
    // holds the full width and height.
    gMapRect = RECT{0, 0, width - 1, height - 1};
    gMapScrollRect = gMapRect;
    gMapTextOrigin = RECT{0, 0, width, height};
    gMapWidth = width;
    gMapHeight = height;
    gMapClipBounds = RECT{-1000, -1000, width + 1000, height + 1000};
    gViewCenterX = width / 2;
    // The caption and menu heights are counted in: where they add up to 40, a height of 600 gives
    // (600 + 40) / 2 = 320.
    gViewCenterY = (height + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU)) / 2;
}

void MapViewTest::SetUp()
{
    ResetEditorForTest();
    ResetMapViewState();
    ApplyFieldDefaults(kDisplayConfigTable, &gDisplayConfig);
    WNDCLASS wc{};
    wc.lpfnWndProc = TestMainProc;
    wc.lpszClassName = "MapViewTestMain";
    RegisterClass(&wc);
    HMENU menu = CreateMenu();
    AppendMenu(menu, MF_STRING, 1, "&File");
    // The status bar's height is added so that it does not come off the 600 rows meant for the
    // map.
    window = CreateWindowEx(0, "MapViewTestMain", "Voskmar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800,
                            600 + STATUSBAR_HEIGHT, nullptr, menu, nullptr, nullptr);
    gMainWindow = window;
    gStatusBar = CreateStatusWindow(WS_CHILD | WS_VISIBLE, "", window, STATUS_BAR_ID);
    gProgramTitle = "Voskmar";
    gEditorState = 1;
    gMainWindowState = 0;
    LayoutTestMapArea(800, 600);
    InitMapView();
    gVertexBitmap = LoadBitmap(nullptr, "VERTEX");
    snprintf(gMainIwadPath, sizeof gMainIwadPath, "%s", kFreedoom2);
}

void MapViewTest::TearDown()
{
    CloseWads('A', 1, 0);
    FreeObjectSet(&gLevel);
    // An answer left over means that a window the test expected never opened.
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

void MapViewTest::LoadPalette()
{
    // Static because the WAD slot keeps this pointer after the call.
    static char path[260];
    snprintf(path, sizeof path, "%s", kFreedoom2);
    ASSERT_EQ(OpenWad(path, "IWAD", 0), 0);
    CreateDisplayPensAndBrushes();
}

void MapViewTest::LoadFreedoom2(const char* levelName)
{
    LoadPalette();
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, levelName, 0), 1);
}

uint32_t MapViewTest::Pixel(int x, int y)
{
    Framebuffer* fb = GetWindowFramebuffer(window);
    // Rows lie one after another, fb->width pixels each; the mask drops the top byte, which is no
    // part of the colour.
    return fb->pixels[(size_t)y * fb->width + x] & 0xFFFFFF;
}

uint32_t MapViewTest::PaletteRgb(int index)
{
    // Three bytes per entry, red first: entry 2 is at bytes 6, 7 and 8.
    return (gGamePalette[index * 3] << 16) | (gGamePalette[index * 3 + 1] << 8) | gGamePalette[index * 3 + 2];
}

uint32_t MapViewTest::ColorNumberRgb(int n)
{
    const uint8_t* c = gDisplayConfig.colors[n];
    return (c[0] << 16) | (c[1] << 8) | c[2];
}

void MapViewTest::DrawPlainMap()
{
    // While this is set the marks of the current object and the selection are not painted, so they
    // cannot cover the pixels a test reads. It ends at 0 whatever it was before.
    gToolRunning = 1;
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
    gToolRunning = 0;
}

void MapViewTest::FitAndDraw()
{
    ZoomToFit();
    DrawPlainMap();
}

void MapViewTest::Snapshot(const std::string& name)
{
    std::string path = std::string(VOSK_BINARY_DIR) + "/mapview/" + name + ".png";
    SaveWindowFramePng(window, path.c_str());
}

void LoadMiniLevel(const MiniLevel& level)
{
    FreeObjectSet(&gLevel);
    InitObjectSet(&gLevel);
    for (const Vertex& v : level.vertexes)
        AppendVertex(&gLevel, &v);
    for (const MiniSector& s : level.sectors) {
        Sector rec{};
        rec.floorHeight = s.floor;
        rec.ceilingHeight = s.ceiling;
        rec.special = s.special;
        rec.tag = s.tag;
        // All 8 bytes of the field are copied, so the literal brings its own zero padding.
        memcpy(rec.floorFlat, "FLAT1\0\0\0", 8);
        AppendSector(&gLevel, &rec);
    }
    for (const MiniLine& m : level.lines) {
        LineDef l{};
        l.startVertex = (uint32_t)m.v1;
        l.endVertex = (uint32_t)m.v2;
        l.flags = m.flags;
        l.special = m.special;
        l.tag = m.tag;
        l.frontSide = l.backSide = LINE_SIDE_NONE;
        for (int which = 0; which < 2; which++) {
            int sector = which ? m.back : m.front;
            if (sector == -1)
                continue;
            SideDef side{};
            side.sector = (uint32_t)sector;
            AppendSideDef(&gLevel, &side);
            (which ? l.backSide : l.frontSide) = (uint32_t)(gLevel.sideDefCount - 1);
        }
        AppendLineDef(&gLevel, &l);
    }
    for (const Thing& t : level.things)
        AppendThing(&gLevel, &t);
    gLevel.mapFormat = 1;
}

MiniLevel TwoMiniRooms()
{
    MiniLevel m;
    m.vertexes = {{0, 0}, {0, 64}, {64, 64}, {64, 0}, {128, 64}, {128, 0}};
    // At the shared line the floor steps by 16 and the ceiling by 32; only the first sector has a
    // tag, 5.
    m.sectors = {{0, 128, 0, 5}, {16, 96, 0, 0}};
    // Only the walls at x = 0, 64 and 128 are drawn, with no lines along y = 0 or y = 64, so the
    // sectors are not closed.
    m.lines = {{0, 1, 0, -1}, {3, 2, 0, 1, 0x04}, {5, 4, 1, -1}};
    Thing t{};
    t.x = t.y = 32;
    t.angle = 90;
    t.type = 3004;
    t.flags = 7;
    m.things = {t};
    return m;
}
