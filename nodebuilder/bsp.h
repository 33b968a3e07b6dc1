// VoskBSP classic node builder: turns the level's linedefs into segs and
// builds the binary space partition (nodes, subsectors, the seg list) that
// SEGS, SSECTORS and NODES carry.
//
// DESIGN NOTES
// - Integer map units throughout. Side tests and the evaluators' products
//   run in 64 bits, so large maps do not wrap; wherever 32 bits would not
//   have wrapped the result is the same. Crossing points are computed in
//   doubles and rounded half away from zero; every split appends a new
//   vertex to level.vertices.
// - A seg list keeps its order: the evaluators and the splitter walk it
//   front to back, and ties go to the earlier seg, so list order is part
//   of the result. Every list given to `CreateNode` is consumed.
// - The evaluators give the result of walking every candidate seg by seg
//   and giving it up at its first running cost that reaches the best so
//   far, with less work: a run of segs whose bounds lie on one side of a
//   candidate counts at once, a lone candidate's costs are taken only
//   where one could reach the best, and the candidates on one line (every
//   other seg lies alike against them) share one walk.
// - A partition record holds its start, its end and dx, dy = start minus
//   end (the node written out carries end minus start).
// - Autosplit's first node: when its computed line (no wall to snap to)
//   leaves one side empty, nothing was split and the node takes its
//   partition from the evaluator like every other node.
// - The output arrays hold the expanded record forms; the writer narrows
//   them to the Doom forms when the limits allow.
// - The run order is: `CreateInitialSegs`, `SegListBounds` (the map
//   bounds), for Hexen levels `FindPolyobjSectors` (polyobj.h), then
//   `BuildBspTree`, then the blockmap (blockmap.h), then
//   `CheckNodeReferences` on the form that is written.
#pragma once

#include <cstdint>
#include <vector>

#include "nodebuilder/level.h"
#include "nodebuilder/settings.h"

// One seg during the build.
struct BspSeg {
    uint32_t start;  // vertex numbers
    uint32_t end;
    uint32_t linedef;
    uint16_t angle;   // 65536 a full turn
    int16_t side;     // 0 front, 1 back
    uint32_t offset;  // from the line's start as seen from this side
    int32_t x1, y1, x2, y2;
    int32_t dx, dy;      // start minus end
    int32_t length;      // truncated length, kept current by the splits
    uint32_t frontSide;  // sidedefs of the line (kNoSide = none)
    uint32_t backSide;
    int32_t frontSector;  // -1 when the sidedef is none
    int32_t backSector;
    int32_t frontSectorTag;  // 0 when the sidedef is none
    int32_t backSectorTag;
    int32_t lineTag;  // sign-extended; polyobject marking may raise it
};
using BspSegList = std::vector<BspSeg>;

// The partition in use: start, end, and dx, dy = start minus end.
struct BspPartition {
    int32_t x1, y1, x2, y2;
    int32_t dx, dy;
};

struct BspBounds {
    int32_t minX, maxX, minY, maxY;
};

// Node box as stored: {max y, min y, min x, max x}.
struct BspBox {
    int16_t top, bottom, left, right;
};

// Output records (the expanded lump forms).
struct ExpandedSeg {
    uint32_t start;
    uint32_t end;
    uint32_t linedef;
    uint32_t side;
    uint16_t angle;
    uint16_t offset;
};
static_assert(sizeof(ExpandedSeg) == 20);

#pragma pack(push, 1)
struct ExpandedSubsector {
    uint16_t segCount;
    uint32_t firstSeg;
};
#pragma pack(pop)
static_assert(sizeof(ExpandedSubsector) == 6);

struct ExpandedNode {
    int16_t x, y, dx, dy;  // partition start and end minus start
    BspBox rightBox;
    BspBox leftBox;
    uint32_t rightChild;  // node number, or subsector number | kSubsectorBit
    uint32_t leftChild;
};
static_assert(sizeof(ExpandedNode) == 32);

constexpr uint32_t kSubsectorBit = 0x80000000u;

// A node of the built tree, kept after the numbering (the GL builder
// follows it). Children: `rightNode`/`leftNode` index `BspTree::tree`, or
// -1 when the child is the subsector in `rightChild`/`leftChild`.
struct BspNode {
    int32_t x, y, dx, dy;  // dx, dy = end minus start
    BspBounds rightBounds;
    BspBounds leftBounds;
    uint32_t rightChild;
    uint32_t leftChild;
    int32_t rightNode;
    int32_t leftNode;
    int32_t number;  // post-order number, filled by FlattenNodes
};

// Everything the classic build produces.
struct BspTree {
    std::vector<ExpandedSeg> segs;
    std::vector<ExpandedSubsector> subsectors;
    std::vector<ExpandedNode> nodes;  // in number order; the root is last
    std::vector<BspNode> tree;        // in creation order; tree[0] is the root
    int32_t nodeCount = 0;
    char autoSplitUsed = 0;  // 'A', 'V', 'H' or 0
};

// The run's tree (defined in bsp.cpp).
extern BspTree gBspTree;

// Segs of the whole level in line order (front seg before back seg).
// Writes "linedef %d length is zero!\n" for zero-length lines.
void CreateInitialSegs(const BspLevel& level, const BspSettings& settings, BspSegList* out);

// Bounds over both ends of every seg; all zero for an empty list.
BspBounds SegListBounds(const BspSegList& list);

// Builds the node tree from the initial segs (consumed), fills `tree`
// (cleared first; segs, subsectors, numbered nodes) and appends the split
// vertices to level.vertices. Applies the autosplit rules: '?' turns into
// 'A' from the threshold of linedefs on, and a level with fewer than two
// sectors gets none. A level of one seg gets that seg's subsector and no
// node. Returns the node count. Fatal errors end the run.
int32_t BuildBspTree(BspLevel& level, const BspSettings& settings, BspSegList* initial, BspTree* tree);

// --- Building blocks, exposed for tests and the GL builder ---

// Side code of `seg` against `p`: 0x4000/0x1000/0x2000 for the start
// right/on/left, plus 0x400/0x100/0x200 for the end. A crossing whose
// rounded crossing point equals an end counts that end as on the line.
int ClassifySeg(const BspSeg& seg, const BspPartition& p);

// Rounded crossing point of seg's line with the partition's line; the
// seg's start when they are parallel. Zero vectors are fatal.
void IntersectPartition(const BspSeg& seg, const BspPartition& p, int32_t* ix, int32_t* iy);

// True when the list may become one subsector.
bool IsConvex(const BspSegList& list, const BspSettings& settings);

// The index of the partition seg chosen by the evaluator of the node type
// (1, 2, anything else 3). Refreshes dx and dy of every seg and reads the
// length as kept.
int32_t ChoosePartition(BspSegList* list, const BspSettings& settings);

// The evaluator's cost of one candidate over the whole list (never
// abandoned), with the counts of segs it puts right and left.
int32_t PartitionCost(BspSegList* list, int32_t candidate, const BspSettings& settings, int32_t* right, int32_t* left);

// Angle of the direction (dx, dy) in units of 65536 a full turn.
uint16_t SegAngle(int32_t dx, int32_t dy);

// Checks the references of the node records in the form written: in the
// Doom form (doomForm true) children are narrowed to 16 bits with bit 15
// marking a subsector. Every node number and every subsector number below
// the node count must be referenced exactly once; each index from 0 to
// node count - 2 that breaks this is written as
// "node %5d error Node=%2d  SubSec=%2d\n". Returns the number of such
// lines: above 0 means the tree is inconsistent and the run ends with -1.
int32_t CheckNodeReferences(const BspTree& tree, bool doomForm);
