// toolcommands.cpp - see toolcommands.h.
#include "shell/toolcommands.h"

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/utils_window.h"
#include "core/objects.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "edittools/arctool.h"
#include "edittools/linedraw.h"
#include "edittools/selecttools.h"
#include "objedit/shapedialogs.h"
#include "edittools/shapes.h"
#include "edittools/shapetools.h"
#include "edittools/stairs.h"
#include "mapview/inputpoll.h"
#include "mapview/mapdraw.h"
#include "mapview/editmode.h"
#include "mapview/view.h"
#include "objedit/sectorcmds.h"

// Tells whether a level is open for editing, the test that each command here makes before acting.
// The drawing commands raise gToolRunning, run their tool to its end and clear the flag before any
// redraw. The shape, stair and slope commands also call SelectLinedefsAddedSince on both sides of
// the run. Restarting goes through WM_COMMAND instead, so it ends up in the tool's ordinary
// handler.
static int Editing() { return gEditorState == 1 && gLevel.lineDefs; }

void LineDrawCommand(HWND window, int)
{
    if (!Editing())
        return;
    gToolRunning = 1;
    PlayEventSound(gEditorSettings.click1Sound);
    RunLineDrawTool(window, &gLevel);
    // The new lines may reach beyond the old bounds, so these are computed again once drawing has
    // ended.
    ComputeLevelBounds(&gLevel);
    gToolRunning = 0;
}

void ShapeToolCommand(HWND window, int id)
{
    if (!Editing())
        return;
    PlayEventSound(gEditorSettings.click1Sound);
    gToolRunning = 1;
    SelectLinedefsAddedSince(window, &gLevel, 0);
    // The sizes are passed by address into the settings, so a value that a tool changes is still
    // there for the next run.
    int16_t* p = gEditorSettings.shapeParams;
    if (id == 405)
        RunRectangleTool(window, SHAPE_DIRECT, &p[SHAPE_RECT_WIDTH], &p[SHAPE_RECT_LENGTH], &p[SHAPE_PREFAB_DEPTH],
                         &p[SHAPE_PREFAB_ANGLE]);
    else
        RunPolygonTool(window, SHAPE_DIRECT, &p[SHAPE_POLY_SIDES], &p[SHAPE_POLY_RADIUS], &p[SHAPE_PREFAB_DEPTH],
                       &p[SHAPE_PREFAB_ANGLE]);
    SelectLinedefsAddedSince(window, &gLevel, 2);
    gToolRunning = 0;
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
}

void StairToolCommand(HWND window, int)
{
    if (!Editing())
        return;
    PlayEventSound(gEditorSettings.click1Sound);
    gToolRunning = 1;
    SelectLinedefsAddedSince(window, &gLevel, 0);
    RunStairTool(window, gEditorSettings.shapeParams);
    SelectLinedefsAddedSince(window, &gLevel, 1);
    gToolRunning = 0;
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
}

void SlopeToolCommand(HWND window, int)
{
    if (!Editing())
        return;
    PlayEventSound(gEditorSettings.click1Sound);
    gToolRunning = 1;
    SelectLinedefsAddedSince(window, &gLevel, 0);
    RunSlopeTool(window, gEditorSettings.shapeParams);
    SelectLinedefsAddedSince(window, &gLevel, 1);
    gToolRunning = 0;
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
}

void PrefabShapeCommand(HWND window, int id)
{
    if (!Editing())
        return;
    // The menu entries (odd ids) and the tool-bar buttons (even ids).
    CursorToClient(nullptr);
    if (id % 2)
        SendMessage(window, WM_PAINT, 0, 0);
    // Both ids of a pair give the same odd shape number: 770 and 771 give 1, 772 and 773 give 3.
    InsertPrefabShape(window, id % 2 ? id - 770 : id - 769);
}

void RestartToolCommand(HWND window, int id)
{
    if (!Editing())
        return;
    // The restart entries and the tools they run: rectangle, polygon,
    // LineDraw, stairs, slopes.
    int tool = id == 422 ? 405 : id == 423 ? 406 : id == 425 ? 408 : id == 430 ? 431 : 407;
    InvalidateRect(window, nullptr, 0);
    // Forces the repaint now, since an invalidated window would otherwise wait for the message
    // loop while the tool is already running.
    UpdateWindow(window);
    SetFocus(window);
    // SendMessage returns only when the handler has finished, so the steps below run after the
    // tool, not during it.
    SendMessage(window, WM_COMMAND, (WPARAM)tool, 0);
    if (tool == 407)
        FreeSelectionLists();
    SetFocus(window);
}

void SameTagCommand(HWND window, int)
{
    if (Editing())
        RunSameTagMode(window);
}

void ArcCommand(HWND window, int id)
{
    if (!Editing())
        return;
    // Shift+C arcs a linedef in linedef mode; in sectors mode it asks for
    // new ceiling heights.
    if (id == 474 && gEditMode == OBJ_SECTORS) {
        SectorCommand(window, 474);
        return;
    }
    // Command 521 works in any mode; the others need linedef mode.
    if (id != 521 && gEditMode != OBJ_LINEDEFS)
        return;
    RunArcTool(&gSelection);
}
