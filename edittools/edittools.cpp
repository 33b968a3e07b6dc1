// edittools.cpp - the subsystem's hooks into the core.
#include "edittools/edittools.h"

#include "core/objhooks.h"
#include "edittools/miscops.h"

void InstallEditToolsHooks() { gObjectHooks.mergeSelectedSectors = MergeSelectedSectors; }
