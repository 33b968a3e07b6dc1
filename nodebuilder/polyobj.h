// VoskBSP polyobject spawn sectors (Hexen-format levels): the sector that
// holds a polyobject's spawn spot should not be cut up carelessly, so the
// segs around it are marked to cost the split penalty when split.
#pragma once

#include <cstdint>

#include "nodebuilder/bsp.h"
#include "nodebuilder/level.h"
#include "nodebuilder/settings.h"

// For every spawn spot thing (3001/3002, or 9301/9302 with the ZDoom
// types) writes "PolyThing#%d type=%hd sector %hd" (with a warning when no
// sector is found) and sets the line tag of every seg of `segs` whose front
// or back sector is the spot's sector to the line tag limit. Does nothing
// for Doom-format levels.
void FindPolyobjSectors(const BspLevel& level, const BspSettings& settings, BspSegList* segs);

// The sector that holds the point, found by the nearest line crossing to
// its right; -1 when none is found.
int32_t SectorAtPoint(const BspLevel& level, double px, double py);
