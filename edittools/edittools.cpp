// edittools.cpp - the subsystem's hooks into the core and the dialogs.
#include "edittools/edittools.h"

#include "common/dialoghooks.h"
#include "core/objhooks.h"
#include "edittools/freeids.h"
#include "edittools/miscops.h"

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

void InstallEditToolsHooks()
{
    gObjectHooks.mergeSelectedSectors = MergeSelectedSectors;
    gObjectHooks.refreshFreeNumbers = RefreshFreeNumbers;
    gDialogHooks.highestPolyId = HighestPolyId;
    gDialogHooks.highestThingTid = HighestThingTid;
    gDialogHooks.highestLineId = HighestLineId;
}
