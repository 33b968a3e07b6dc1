// tools_fixture.cpp - see tools_fixture.h.
#include "testsupport/toolsfixture.h"

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlfile.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "core/iwad.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/edittools.h"
#include "edittools/linedraw.h"
#include "edittools/toolframe.h"
#include "mapview/mapdraw.h"
#include "mapview/mapview.h"
#include "mapview/palette.h"
#include "mapview/view.h"
#include "platform/dialog.h"
#include "platform/snapshot.h"

// Gives every interactive tool test a main window with an 800 by 600 map area, and clears the
// editor's global state afterwards. SetUp prepares the window and the globals that describe the
// map area; a test then calls one of the Use methods, which loads a level, centres the view and
// draws the map once. Scripted moves and clicks take map points and turn them into client pixels
// through the current view.
static LRESULT ToolTestMainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void ToolTest::SetUp()
{
    ResetEditToolsForTest();
    InstallEditToolsHooks();
    ClearUndoStack();
    ResetMapViewState();
    ResetInputPollState();
    ApplyFieldDefaults(kDisplayConfigTable, &gDisplayConfig);
    WNDCLASS wc{};
    wc.lpfnWndProc = ToolTestMainProc;
    wc.lpszClassName = "ToolTestMain";
    RegisterClass(&wc);
    // The window is taller than the map by the height of the status bar, which leaves the map its
    // full 600 rows.
    window = CreateWindowEx(0, "ToolTestMain", "Voskmar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800,
                            600 + STATUSBAR_HEIGHT, nullptr, nullptr, nullptr, nullptr);
    gMainWindow = window;
    gStatusBar = CreateStatusWindow(WS_CHILD | WS_VISIBLE, "", window, STATUS_BAR_ID);
    gEditorState = 1;
    // Right and bottom name the last pixel inside, so 0 to 799 spans the 800 columns of gMapWidth.
    gMapRect = RECT{0, 0, 799, 599};
    gMapScrollRect = gMapRect;
    gMapWidth = 800;
    gMapHeight = 600;
    gMapClipBounds = RECT{-1000, -1000, 1800, 1600};
    InitMapView();
    gEditorSettings.snapToGrid = 0;
    gEditorSettings.scrollMapBorder = 0;
    gGridSize = 8;
}

void ToolTest::TearDown()
{
    // A tool ends on a press; the release may stay in the script.
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    if (gMouseCaptured)
        ReleaseMouse();
    CloseWads('A', 1, 0);
    FreeIndexList(&gSelection);
    ClearUndoStack();
    FreeObjectSet(&gLevel);
}

static void CentreView()
{
    // Half of 800 by 600 is (400, 300), so at scale 1 map point (0, 0) lands on that pixel and map
    // x 100 on column 500.
    gViewCenterX = 400;
    gViewCenterY = 300;
    gViewOriginX = 0;
    gViewOriginY = 0;
    gMapScale = 1.0f;
    UpdateZoomClasses(gMapScale);
    // The pointer rests in the middle of the map, away from the scrolling edge.
    SetCursorClientPos(gMainWindow, 400, 300);
}

void ToolTest::UseBlankLevel() { UseSketch(Sketch{}); }

void ToolTest::UseFreedoomLevel(const char* wad, const char* name)
{
    LoadFreedoomLevel(wad, name);
    // Opened whatever WAD the level came from, because the pens made next take their colours from
    // freedoom2's palette.
    OpenFreedoom2();
    CreateDisplayPensAndBrushes();
    gEditMode = OBJ_VERTEXES;
    CentreView();
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
}

void ToolTest::UseFreedoom2Level(const char* name) { UseFreedoomLevel(kFreedoom2, name); }

void ToolTest::UseSketch(const Sketch& sketch)
{
    OpenFreedoom2();
    CreateDisplayPensAndBrushes();
    LoadSketch(sketch);
    gEditMode = OBJ_VERTEXES;
    CentreView();
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
}

int ToolTest::SX(double x) const { return MapToScreenX(x); }

int ToolTest::SY(double y) const { return MapToScreenY(y); }

void ToolTest::Move(double x, double y) { HeadlessMouseMove(window, SX(x), SY(y)); }

void ToolTest::Click(double x, double y, HeadlessButton button)
{
    // The move goes first, so that the pointer is already at the point when the button goes down.
    Move(x, y);
    HeadlessClick(window, SX(x), SY(y), button);
}

void ToolTest::Snapshot(const std::string& name)
{
    std::string path = std::string(VOSK_BINARY_DIR) + "/edittools/" + name + ".png";
    SaveWindowPng(window, path.c_str());
}

void RunLineDraw()
{
    gToolRunning = 1;
    RunLineDrawTool(gMainWindow, &gLevel);
    // Lines just drawn may reach past the old bounds, so these are worked out again once the tool
    // has returned.
    ComputeLevelBounds(&gLevel);
    gToolRunning = 0;
}
