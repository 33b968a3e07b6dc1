// mergecheck.h - tidying the geometry after a tool moved or made vertexes
// and linedefs: vertexes on the same spot are merged, a vertex on a linedef
// splits it, linedefs on top of each other become one, and a new linedef
// is cut where it crosses others.
//
// DESIGN NOTES
// - Three options switch the checks (vertexMergeDrag, vertexSplitDrag,
//   lineMergeDrag); each kind asks once before its first change and is then
//   quiet for the rest of the run.
// - Numbers held in the work lists are corrected after every deletion, so
//   a list never names the wrong object.
#pragma once
#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/wintypes.h"

// Runs the checks on the vertexes of the listed linedefs; afterwards drops
// list entries that are no longer linedef numbers. 1 when something was
// merged or split, else 0.
int CheckLineDefVertexes(HWND window, IndexNode** list, uint16_t ask);
// Vertex merge, vertex split and line merge on the listed vertexes. ask 0
// asks nothing. 1 when something changed or the user answered No, else 0.
int CheckVertexMergeAndSplit(HWND window, IndexNode** vertexes, uint16_t ask);
// Finds linedef pairs that join the same two vertexes (among the listed
// ones, or all) and merges them after asking (unless *quiet is set). The
// last partner found, or -1. log: count the pairs (error list) as well.
int32_t CheckSuperimposedLinedefs(HWND window, uint16_t* quiet, const IndexNode* list, int32_t total, uint16_t log);
// Merges B into A, keeping A with the sides that face the right sectors.
// 1 when merged, 0 when the user stopped at the "sector ref" warning.
int MergeSuperimposedLinedefs(uint32_t a, uint32_t b);
// Cuts L and every linedef it crosses at the crossings (the whole-unit
// points nearest them; two crossings close together whose points would
// land across each other's linedef share one); with among, only the
// linedefs listed there are looked at. The number of them.
int SplitAtIntersections(uint32_t L, const std::vector<uint32_t>* among = nullptr);
// The crossing of L's line with the line p1-p2 (rounded when asked); 0 when
// they share an end point or are parallel, else 1.
int IntersectLines(uint32_t L, Vertex p1, Vertex p2, Vertex* out, uint16_t rounding);

// Merges the listed vertexes into the first listed one (at least 2, else
// the "Select" refusal); a linedef joining two listed vertexes goes with
// them. The list is freed.
void MergeSelectedVertices(IndexNode** list);
