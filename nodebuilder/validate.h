// Structural validator of built node data: checks that a tree the game
// walks is whole and consistent with the level's lines. Used by the tests
// on built levels and on the output PWADs.
//
// Checks:
// - every node except the root (the last one) and every subsector is
//   referenced exactly once, all are reached from the root, every
//   subsector holds a seg, and the subsectors' seg ranges cover the seg
//   list exactly once;
// - each subsector's segs lie on the right side of every partition above
//   them (within `sideTolerance` map units, since split points are
//   rounded to whole units);
// - each node's boxes contain every seg end below them and the boxes of
//   child nodes;
// - each seg lies on its linedef (within `lineTolerance`: a line split
//   again and again drifts by the rounding of each split point), runs the way of
//   its side, and carries the line's angle (within 1 unit; tag 999 back
//   segs turned by the back sidedef's x offset) and its distance from the
//   line's start on that side as its offset (within 1 unit, low 16 bits);
// - every side of every line that has a sidedef and a length is covered
//   once by a chain of segs from one end to the other, and no seg lies on
//   a side without a sidedef; lines listed in `exemptLines` may have none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nodebuilder/bsp.h"
#include "nodebuilder/level.h"

struct ValidateInput {
    const std::vector<BspVertex>* vertices;  // incl. the split vertices
    const std::vector<BspLineDef>* lines;
    const std::vector<BspSideDef>* sides;  // may be null: no tag-999 turns
    const std::vector<ExpandedSeg>* segs;
    const std::vector<ExpandedSubsector>* subsectors;
    const std::vector<ExpandedNode>* nodes;
    std::vector<bool> exemptLines;  // lines that may lack segs
    double sideTolerance = 2.0;
    double lineTolerance = 4.0;
};

struct ValidateReport {
    int32_t errors = 0;
    std::vector<std::string> messages;  // the first 50 faults
    double worstSideDistance = 0;       // farthest seg end past a partition
    double worstLineDistance = 0;       // farthest seg end off its line
};

// Returns 1 when the node data passes every check, else 0 (faults in
// `report`).
int ValidateBsp(const ValidateInput& in, ValidateReport* report);

// The same for a built tree and its level.
int ValidateBspTree(const BspLevel& level, const BspTree& tree, ValidateReport* report);

// Decode node-data lumps as written (Doom or expanded form, told apart by
// the "xNd4" NODES header, or by `expanded` for SEGS and SSECTORS) into
// the expanded records. Return 1, or 0 when a size is not a whole number
// of records.
int DecodeSegsLump(const std::vector<uint8_t>& bytes, bool expanded, std::vector<ExpandedSeg>* out);
int DecodeSubsectorsLump(const std::vector<uint8_t>& bytes, bool expanded, std::vector<ExpandedSubsector>* out);
int DecodeNodesLump(const std::vector<uint8_t>& bytes, std::vector<ExpandedNode>* out, bool* expanded);
int DecodeVertexesLump(const std::vector<uint8_t>& bytes, std::vector<BspVertex>* out);
