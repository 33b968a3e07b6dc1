// miscops.h - the Misc operations (F8) on the selection (run through
// edittools/miscrun.h) and the small routines they share with the other
// tools: the selection-count check, sector merges (the vertex merge is in
// edittools/mergecheck.h), distributing heights and light, renumbering,
// swapping and flipping linedefs, mirroring a copied set, tracking what a
// paste added and rotating a point.
//
// DESIGN NOTES
// - Selection lists run newest first: the "first listed" object is the
//   head (selected last), the "last listed" the tail (selected first).
// - Every routine here works on gLevel (or the set it is given) and keeps
//   every reference in range: a routine that renumbers objects renumbers
//   the references to them in the same pass.
// - Routines that change the level raise its change counters; the undo
//   snapshot is the caller's (RunMiscOperation takes it first).
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/wintypes.h"

// Counts the list and reports its first and last values (left alone for an
// empty list; count 0). exact: the count must equal n, else at least n. On
// refusal shows "Select exactly %d %ss" / "Select at least %d %ss" in the
// "Select" window. Returns 1 accepted, 0 refused. Outputs may be null.
int CheckSelectionCount(uint16_t type, int exact, int n, int32_t* count, const IndexNode* first, int32_t* firstValue,
                        int32_t* lastValue);

// Spread a field evenly from the first listed object to the last (at least
// 3 objects, else the "Select" refusal); raise `changes`.
void DistributeFloorHeights(const IndexNode* first);
void DistributeCeilingHeights(const IndexNode* first);
void DistributeSectorLight(const IndexNode* first);
void DistributeThingHeights(const IndexNode* first);

// The first listed sector takes over every sidedef of the other listed
// sectors (which stay, unreferenced). The target leaves the list.
void MergeSelectedSectors(IndexNode** list);

// The selected objects become numbers 0, 1, 2 ... in the order they were
// selected, the others keep their order behind them; sidedefs follow the
// sectors. The list is freed.
void RenumberSelectedSectors(IndexNode** list);
void RenumberSelectedLineDefs(IndexNode** list);

// "Swap Linedef Sidedefs": exchanges the sides of each listed linedef; a
// one-sided linedef is left as it is (it must keep its first side).
// Returns the number of linedefs swapped.
int SwapLineDefSideDefs(const IndexNode* first);
// "Flip Linedef Vertex ONLY": exchanges start and end of each listed linedef.
void FlipLineDefVertexes(const IndexNode* first);

// Mirrors the set's vertexes and things (at least one flag set); the copy
// stays inside the 16-bit vertex range. 1, or 0 for a null set.
int MirrorObjectSet(ObjectSet* set, int flipVertically, int flipHorizontally);

// A new selection-family list with the values in reverse order.
IndexNode* CopyIndexListReversed(const IndexNode* first);

// Mode 1 remembers the set's counts; any other mode selects (by gEditMode)
// the things, linedefs or sectors added since.
void TrackNewObjects(const ObjectSet* set, int mode);

// Rotates (whole degrees) and scales a point given relative to the centre.
void RotateScalePoint(double* x, double* y, int16_t angle, double scale);
