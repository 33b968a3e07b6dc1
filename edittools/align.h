// align.h - tidying what exists: straightening a nearly axis-parallel
// linedef, aligning wall texture offsets vertically across linedefs and
// horizontally along a chain, and recomputing which sector each side of a
// set of linedefs faces (Auto Fix Sector, and the fit of pasted linedefs).
//
// DESIGN NOTES
// - The dispatcher takes the undo snapshot before every command here but
//   StraightenLinedef, which takes its own only when it changes something.
// - Every changed offset or sector reference raises `changes` by one.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/wintypes.h"

// Makes linedef L exactly vertical or horizontal when it is off by less
// than the grid (only its start vertex moves). 1 when it moved, else 0.
int StraightenLinedef(HWND window, uint32_t L);
// Aligns the y offsets of the listed linedefs' sides (1 or 2) to the first
// selected one's ceiling. The number of aligned sides with a middle
// texture, -1 when refused.
int AlignTexturesVertically(HWND window, IndexNode** list, int side);
// Aligns the x offsets along a chain of linedefs so that a texture runs
// on without a seam (variants 1 to 8: side 1 or 2, with or without the
// identical-texture check, with or without an initial offset). The number
// of sides with a texture, 2 when a texture was not found, -1 when refused
// or cancelled.
int AlignTexturesAlongChain(HWND window, IndexNode** list, int variant);
// The keys: Y aligns side 1 vertically, then side 2 when nothing was
// aligned; X aligns side 1 along the chain, then side 2 likewise.
void AlignTexturesByKey(HWND window, IndexNode** list, int key);

// Casts rays from each side of the listed linedefs and gives each side the
// sector found beyond it; every correction goes to the error log.
void AutoFixSectorRefs(HWND window, const IndexNode* list);
// Fits the sector references of pasted linedefs (from firstLine and
// firstSide to the ends of their arrays) to sector s (-1: none).
void FitPastedSectorRefs(ObjectSet* level, int32_t s, int32_t firstLine, int32_t firstSide);
