// objcommands.cpp - Delete, Cut and Normalize on the map view.
#include "mapview/objcommands.h"

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "mapview/viewstate.h"
#include "core/objcmds.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "mapview/editmode.h"
#include "mapview/mapdraw.h"
#include "mapview/view.h"

// Runs the data-side commands on the selection or, without one, the current object, then updates
// the view only as far as the result requires. A deletion resets the current object, as its index
// may no longer fit.
void DeleteSelection(HWND window, uint16_t variant)
{
    if (gCurrentObject == -1)
        return;
    if (DeleteSelectedObjects(window, gEditMode, &gSelection, gCurrentObject, variant)) {
        ResetCurrentObject(window, 1, 1, 1, 1);
        if (gEditMode != OBJ_VERTEXES)
            RefreshStatusBar();
    }
    ComputeLevelBounds(&gLevel);
}

void NormalizeObjects(HWND window)
{
    if (!gSelection && gCurrentObject == -1)
        return;
    // gWorkList is either a one-entry list built and freed here, or borrowed from gSelection and
    // merely unhooked afterwards; freeing it then would destroy the selection.
    int own = gSelection == nullptr;
    if (own)
        PushIndex(&gWorkList, (uint32_t)gCurrentObject);
    else
        gWorkList = gSelection;
    int changed = NormalizeObjectList(gEditMode, gWorkList);
    // Must be looked up before the list is released below.
    int currentAmong = gCurrentObject != -1 && IndexListContains(gWorkList, (uint32_t)gCurrentObject);
    if (own)
        FreeIndexList(&gWorkList);
    else
        gWorkList = nullptr;
    if (changed && currentAmong)
        RedrawMap(window, nullptr, &gMapRect, 1, 0);
}
