// mapview.cpp - start and reset of the map view's state.
#include "mapview/mapview.h"

#include "common/gdidraw.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "common/utils.h"
#include "mapview/viewstate.h"
#include "core/iwad.h"
#include "mapview/statusbar.h"
#include "mapview/dragoutline.h"
#include "mapview/infobar.h"
#include "mapview/ruler.h"
#include "mapview/objecttip.h"
#include "mapview/things.h"

// Puts the map view's globals into a known state, at window creation (fonts and thing filter) or
// for a fresh start. The reset calls the reset function of each module that keeps private state
// and clears the shared variables directly.
MapViewHooks gMapViewHooks;

void InitMapView()
{
    CreateFonts();
    gThingFilter = ThingFilter{};
    ThingFilterSwitches& s = gThingFilterSwitches;
    s.skillEasy = s.skillMedium = s.skillHard = s.deathMatch = 1;
    s.fighter = s.cleric = s.mage = s.singlePlayer = s.cooperative = 1;
    s.deafOnly = s.dormantOnly = 0;
    BuildThingFlagMasksFor(4);
    BuildThingFlagMasksFor(gMapFormat);
}

void ResetMapViewState()
{
    ForgetGdiResources();
    ResetViewState();
    ResetInputPollState();
    ResetDrawPositions();
    ResetInfoLineState();
    // Only the handle is dropped here; a tip window still open would not be destroyed, as it is by
    // ShowObjectTip with index -1.
    gObjectTip = nullptr;
    FreeDragLists();
    for (DragLengthLabel& l : gDragLabelCache)
        l = DragLengthLabel{};
    gDragLabelPhase = 0;
    gEdgeScrolled = 0;
    ResetInfoBarState();
    ResetRulerState();
}
