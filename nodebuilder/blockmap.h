// VoskBSP BLOCKMAP: the map cut into 128-unit blocks, each listing the
// linedefs that touch it, so that the game finds nearby lines quickly.
//
// DESIGN NOTES
// - The grid's origin is the map bounds' minimum with the low 3 bits
//   cleared. The map bounds are those of the initial segs widened to every
//   linedef, since every linedef is filed (also lines that got no segs);
//   for a level whose lines all have segs this is the seg bounds.
// - Lines are filed in line order, so each block lists its lines in
//   ascending order; offsets and line numbers are cut to 16 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "nodebuilder/bsp.h"
#include "nodebuilder/level.h"
#include "nodebuilder/settings.h"

struct BspGrid {
    int32_t originX;
    int32_t originY;
    int32_t columns;
    int32_t rows;
};

struct BspBlockmap {
    std::vector<uint8_t> lump;  // the BLOCKMAP bytes; empty when building is off
    BspGrid grid{};
    bool oversized = false;  // above 65536 bytes: the run ends with -1
};

// The run's blockmap (defined in blockmap.cpp).
extern BspBlockmap gBlockmap;

// Origin and block counts for the map bounds `segBounds` (of the initial
// segs) widened to every linedef. Also the GL builder's root area.
BspGrid BlockmapGrid(const BspLevel& level, const BspBounds& segBounds);

// Builds the lump into `out` (cleared first) unless building is off.
// Returns the lump size in bytes (0 when off). Above 65536 bytes it writes
// the four "!! ..." lines and sets out->oversized. A line outside the grid
// is fatal ("block #%hd, map is too large? ").
int32_t BuildBlockmap(const BspLevel& level, const BspSettings& settings, const BspBounds& segBounds, BspBlockmap* out);
