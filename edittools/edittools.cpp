// edittools.cpp - the subsystem's hooks into the core and the dialogs.
#include "edittools/edittools.h"

#include "common/dialoghooks.h"
#include "core/gamedefs.h"
#include "core/locate.h"
#include "core/objhooks.h"
#include "edittools/freeids.h"
#include "edittools/mergecheck.h"
#include "edittools/miscops.h"
#include "edittools/splitops.h"
#include "checks/repairs.h"

// Fills the hook tables of the core, the dialogs and the checks with this subsystem's routines, so
// those layers reach the tools through pointers. The three highest-number getters rescan the level
// on each call: they run a finder for the total it leaves in gFreeIdStats and drop the free number
// it returns.
static int HighestPolyId()
{
    FindFreePolyId();
    return gFreeIdStats.highestPolyId;
}

static int HighestThingTid()
{
    FindFreeTid();
    return gFreeIdStats.highestTid;
}

static int HighestLineId()
{
    FindFreeLineId();
    return gFreeIdStats.highestLineId;
}

// Adapter for the hook's int parameter: the core takes a 16-bit type, hence the narrowing.
static int MaxObjectNumber(int type) { return GetMaxObjectNumber((int16_t)type); }

void InstallEditToolsHooks()
{
    gDialogHooks.maxObjectNumber = MaxObjectNumber;
    gDialogHooks.objectTypeName = GetObjectTypeName;
    gObjectHooks.mergeSelectedSectors = MergeSelectedSectors;
    gObjectHooks.refreshFreeNumbers = RefreshFreeNumbers;
    gDialogHooks.highestPolyId = HighestPolyId;
    gDialogHooks.highestThingTid = HighestThingTid;
    gDialogHooks.highestLineId = HighestLineId;
    gCheckToolHooks.mergeVertices = MergeSelectedVertices;
    gCheckToolHooks.splitLineAtVertex = SplitLinedefAtVertex;
    gCheckToolHooks.checkSuperimposed = CheckSuperimposedLinedefs;
}
