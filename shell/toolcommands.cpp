// toolcommands.cpp - see toolcommands.h.
#include "shell/toolcommands.h"

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/utils.h"
#include "core/objects.h"
#include "core/statusbar.h"
#include "core/wad.h"
#include "edittools/arctool.h"
#include "edittools/linedraw.h"
#include "edittools/selecttools.h"
#include "mapview/editmode.h"
#include "mapview/view.h"

static int Editing()
{
    return gEditorState == 1 && gLevel.lineDefs;
}

void LineDrawCommand(HWND window, int)
{
    if (!Editing())
        return;
    gToolRunning = 1;
    PlayEventSound(gEditorSettings.click1Sound);
    RunLineDrawTool(window, &gLevel);
    ComputeLevelBounds(&gLevel);
    gToolRunning = 0;
}

void RestartLineDrawCommand(HWND window, int)
{
    if (!Editing())
        return;
    InvalidateRect(window, nullptr, 0);
    UpdateWindow(window);
    SetFocus(window);
    SendMessage(window, WM_COMMAND, 407, 0);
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
    // Shift+C arcs a linedef in linedef mode only.
    if (id != 521 && gEditMode != OBJ_LINEDEFS)
        return;
    RunArcTool(&gSelection);
}
