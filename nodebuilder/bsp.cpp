#include "nodebuilder/bsp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "nodebuilder/log.h"

BspTree gBspTree;

namespace {

// State of one build: the level that receives split vertices, the settings
// and the output.
struct BuildState {
    BspLevel* level;
    const BspSettings* settings;
    BspTree* tree;
    char autoSplit;  // resolved at the first node: 'A', 'V', 'H' or 0
    bool firstNode;
};

int32_t FacedSector(const BspSeg& s) { return s.side == 0 ? s.frontSector : s.backSector; }
int32_t FacedSectorTag(const BspSeg& s) { return s.side == 0 ? s.frontSectorTag : s.backSectorTag; }

int32_t TruncatedLength(int32_t dx, int32_t dy) { return int32_t(std::sqrt(double(dx) * dx + double(dy) * dy)); }

bool IsBlankName(const char* name) { return name[0] == '-'; }

// A two-sided line inside one sector with no textures and no tag: with the
// skip option it gets no segs, since nothing of it is ever drawn.
bool IsBlankInnerLine(const BspLevel& level, const BspLineDef& line)
{
    if (line.front == kNoSide || line.back == kNoSide || line.tag != 0)
        return false;
    const BspSideDef& f = level.sides[line.front];
    const BspSideDef& b = level.sides[line.back];
    return IsBlankName(f.upper) && IsBlankName(f.lower) && IsBlankName(f.middle) && IsBlankName(b.upper) &&
           IsBlankName(b.lower) && IsBlankName(b.middle) && f.sector == b.sector;
}

BspSeg MakeSeg(const BspLevel& level, uint32_t lineNumber, int side)
{
    const BspLineDef& line = level.lines[lineNumber];
    BspSeg s{};
    s.start = side == 0 ? line.start : line.end;
    s.end = side == 0 ? line.end : line.start;
    s.linedef = lineNumber;
    s.side = int16_t(side);
    s.offset = 0;
    s.x1 = level.vertices[s.start].x;
    s.y1 = level.vertices[s.start].y;
    s.x2 = level.vertices[s.end].x;
    s.y2 = level.vertices[s.end].y;
    s.dx = s.x1 - s.x2;
    s.dy = s.y1 - s.y2;
    s.length = TruncatedLength(s.dx, s.dy);
    s.angle = SegAngle(s.x2 - s.x1, s.y2 - s.y1);
    s.frontSide = line.front;
    s.backSide = line.back;
    s.frontSector = -1;
    s.backSector = -1;
    s.frontSectorTag = 0;
    s.backSectorTag = 0;
    if (line.front != kNoSide) {
        s.frontSector = level.sides[line.front].sector;
        s.frontSectorTag = level.sectors[size_t(s.frontSector)].tag;
    }
    if (line.back != kNoSide) {
        s.backSector = level.sides[line.back].sector;
        s.backSectorTag = level.sectors[size_t(s.backSector)].tag;
    }
    s.lineTag = int16_t(line.tag);
    return s;
}

BspPartition PartitionFromSeg(const BspSeg& s)
{
    return BspPartition{s.x1, s.y1, s.x2, s.y2, s.x1 - s.x2, s.y1 - s.y2};
}

void RefreshSeg(BspSeg* s)
{
    s->dx = s->x1 - s->x2;
    s->dy = s->y1 - s->y2;
}

int32_t AppendVertex(BspLevel* level, int32_t x, int32_t y)
{
    level->vertices.push_back(BspVertex{int16_t(x), int16_t(y)});
    return int32_t(level->vertices.size() - 1);
}

// Splits `seg` at the crossing point; `seg` keeps the first half, the
// returned copy is the second half.
BspSeg SplitSeg(BuildState* st, BspSeg* seg, const BspPartition& p)
{
    int32_t ix, iy;
    IntersectPartition(*seg, p, &ix, &iy);
    uint32_t v = uint32_t(AppendVertex(st->level, ix, iy));
    BspSeg second = *seg;
    second.start = v;
    second.x1 = ix;
    second.y1 = iy;
    seg->end = v;
    seg->x2 = ix;
    seg->y2 = iy;
    RefreshSeg(seg);
    RefreshSeg(&second);
    const BspLineDef& line = st->level->lines[seg->linedef];
    const BspVertex& lv = st->level->vertices[seg->side == 0 ? line.start : line.end];
    double ox = double(lv.x) - ix, oy = double(lv.y) - iy;
    if (lv.x == ix && lv.y == iy)
        BspFatal("split %d,%d\n", 0, 0);
    second.offset = uint32_t(std::sqrt(ox * ox + oy * oy));
    return second;
}

// Walks the list once and deals every seg to the right or left list;
// `partitionIndex` (or -1) is the seg that defines the partition, which
// goes right. Returns the index of its copy in `right`, or -1.
int32_t SplitList(BuildState* st, BspSegList* list, int32_t partitionIndex, const BspPartition& p, BspSegList* right,
                  BspSegList* left)
{
    int32_t copyIndex = -1;
    right->reserve(list->size() / 2 + 8);
    left->reserve(list->size() / 2 + 8);
    for (size_t i = 0; i < list->size(); i++) {
        BspSeg& s = (*list)[i];
        if (int32_t(i) == partitionIndex) {
            copyIndex = int32_t(right->size());
            right->push_back(s);
            continue;
        }
        int code = ClassifySeg(s, p);
        if (code == 0x4200 || code == 0x2400) {
            BspSeg second = SplitSeg(st, &s, p);
            if (code == 0x4200) {
                right->push_back(s);
                left->push_back(second);
            } else {
                left->push_back(s);
                right->push_back(second);
            }
        } else if (code == 0x1100) {
            int64_t same = int64_t(s.x1 - s.x2) * (p.x1 - p.x2) + int64_t(s.y1 - s.y2) * (p.y1 - p.y2);
            (same >= 0 ? right : left)->push_back(s);
        } else if (code & 0x2200) {
            left->push_back(s);
        } else {
            right->push_back(s);
        }
    }
    return copyIndex;
}

// When every seg went right, the partition seg alone makes the left side.
void MovePartitionSegLeft(BspSegList* right, BspSegList* left, int32_t indexInRight)
{
    left->push_back((*right)[size_t(indexInRight)]);
    right->erase(right->begin() + indexInRight);
}

void PickPartition(BuildState* st, BspSegList* list, BspPartition* p, BspSegList* right, BspSegList* left)
{
    if (list->empty())
        BspFatal("No valid Nodeline ?");
    int32_t c = ChoosePartition(list, *st->settings);
    *p = PartitionFromSeg((*list)[size_t(c)]);
    int32_t copy = SplitList(st, list, c, *p, right, left);
    if (left->empty())
        MovePartitionSegLeft(right, left, copy);
    BspSegList().swap(*list);
}

// Counts the segs whose start lies below `line` across the split direction.
void CountAroundLine(const BspSegList& list, bool vertical, int32_t line, int32_t* below, int32_t* above)
{
    *below = 0;
    *above = 0;
    for (const BspSeg& s : list) {
        int32_t v = vertical ? s.x1 : s.y1;
        if (v < line)
            (*below)++;
        else
            (*above)++;
    }
}

// Moves the line until about as many seg starts lie on either side.
int32_t BalanceLine(const BspSegList& list, bool vertical, int32_t line, int32_t step, int32_t lo, int32_t hi)
{
    float previous = 100000.0f;
    for (int move = 0; move < 99; move++) {
        int32_t below, above;
        CountAroundLine(list, vertical, line, &below, &above);
        if (below == 0)
            break;
        float ratio = float(above) / float(below);
        if (ratio >= 0.98f && ratio <= 1.02f)
            break;
        int32_t delta = above > below ? step : -step;
        if (step > 8)
            step /= 2;
        else if (ratio > previous)
            break;
        previous = ratio;
        line = std::clamp(line + delta, lo, hi);
    }
    return line;
}

// The long axis-parallel seg nearest to the line, or -1.
int32_t NearestParallelSeg(const BspSegList& list, bool vertical, int32_t line, const BspBounds& b)
{
    int32_t best = -1, bestDistance = 32767;
    for (size_t i = 0; i < list.size(); i++) {
        const BspSeg& s = list[i];
        bool parallel = vertical ? s.dx == 0 : s.dy == 0;
        int32_t along = vertical ? std::abs(s.dy) : std::abs(s.dx);
        if (!parallel || along <= 32)
            continue;
        int32_t d = std::abs((vertical ? s.x1 : s.y1) - line);
        if (d < bestDistance) {
            bestDistance = d;
            best = int32_t(i);
        }
    }
    if (best < 0 || bestDistance > 1000)
        return -1;
    const BspSeg& s = list[size_t(best)];
    bool inside = vertical ? (b.minY < s.y1 && s.y1 < b.maxY && b.minY < s.y2 && s.y2 < b.maxY)
                           : (b.minX < s.x1 && s.x1 < b.maxX && b.minX < s.x2 && s.x2 < b.maxX);
    return inside ? best : -1;
}

// The first partition of a large level: an axis-parallel line through the
// middle of the map, balanced by seg count and snapped to a long wall near
// it. Returns 0 when the line leaves one side empty (nothing was split
// then), so the caller falls back to the evaluator.
int AutoSplitRoot(BuildState* st, BspSegList* list, BspPartition* p, BspSegList* right, BspSegList* left)
{
    char mode = st->autoSplit;
    if (!st->settings->quiet)
        BspMessage(3, "Autosplit=%d\n", mode == 'A' ? 1 : mode == 'V' ? 2 : 3);
    BspBounds b = SegListBounds(*list);
    int32_t w = b.maxX - b.minX, h = b.maxY - b.minY;
    bool vertical = (w / 2 > h / 2 || mode == 'V') && mode != 'H';
    int32_t line, step;
    if (vertical) {
        line = b.minX + w / 2;
        step = (w / 2) / 2;
    } else {
        line = b.minY + h / 2;
        step = (h / 2) / 2;
    }
    if (step <= 100)
        step = 100;
    line = vertical ? BalanceLine(*list, true, line, step, b.minX, b.maxX)
                    : BalanceLine(*list, false, line, step, b.minY, b.maxY);
    int32_t chosen = NearestParallelSeg(*list, vertical, line, b);
    if (chosen >= 0) {
        const BspSeg& s = (*list)[size_t(chosen)];
        // Along the seg, pointing from its end to its start.
        *p = BspPartition{s.x1, s.y1, 2 * s.x1 - s.x2, 2 * s.y1 - s.y2, s.x2 - s.x1, s.y2 - s.y1};
    } else {
        // The node stores the direction in 16 bits: a map taller (wider) than
        // 32767 units would wrap the length to a negative number and turn the
        // partition round, so the length is held at 32767 (only the direction
        // of an axis-parallel line matters).
        int32_t along = std::min(vertical ? h : w, 32767);
        if (vertical)
            *p = BspPartition{line, b.maxY, line, b.maxY + along, 0, -along};
        else
            *p = BspPartition{b.maxX, line, b.maxX + along, line, -along, 0};
    }
    int32_t copy = SplitList(st, list, chosen, *p, right, left);
    if (chosen >= 0 && left->empty()) {
        MovePartitionSegLeft(right, left, copy);
    } else if (chosen < 0 && (left->empty() || right->empty())) {
        right->clear();
        left->clear();
        return 0;
    }
    BspSegList().swap(*list);
    return 1;
}

BspBox BoxOf(const BspBounds& b) { return BspBox{int16_t(b.maxY), int16_t(b.minY), int16_t(b.minX), int16_t(b.maxX)}; }

uint32_t CreateSubsector(BspTree* tree, const BspSegList& list)
{
    uint32_t first = uint32_t(tree->segs.size());
    for (const BspSeg& s : list) {
        tree->segs.push_back(
            ExpandedSeg{s.start, s.end, s.linedef, uint32_t(int32_t(s.side)), s.angle, uint16_t(s.offset)});
    }
    tree->subsectors.push_back(ExpandedSubsector{uint16_t(list.size()), first});
    return uint32_t(tree->subsectors.size() - 1);
}

// A list still to be made into a subsector or a node, and where the result
// goes: the child fields of a node already in the tree.
struct PendingChild {
    BspSegList list;
    int32_t parent;
    bool left;
};

// Makes the node of `list` (consumed): its partition, its bounds, and its
// two sides, pushed so that the left one is handled first. The children are
// filled in when the pending lists are handled.
int32_t CreateNode(BuildState* st, BspSegList* list, std::vector<PendingChild>* pending)
{
    BspTree* tree = st->tree;
    int32_t index = int32_t(tree->tree.size());
    tree->tree.push_back(BspNode{});
    tree->nodeCount++;
    BspSegList right, left;
    BspPartition p;
    bool done = false;
    if (st->firstNode) {
        st->firstNode = false;
        if (st->autoSplit == '?')
            st->autoSplit = int64_t(st->level->lines.size()) >= st->settings->autoSplitThreshold ? 'A' : 0;
        tree->autoSplitUsed = st->autoSplit;
        if (st->autoSplit)
            done = AutoSplitRoot(st, list, &p, &right, &left) == 1;
    }
    if (!done)
        PickPartition(st, list, &p, &right, &left);

    BspNode& node = tree->tree[size_t(index)];
    node.x = p.x1;
    node.y = p.y1;
    node.dx = p.x2 - p.x1;
    node.dy = p.y2 - p.y1;
    node.leftBounds = SegListBounds(left);
    node.rightBounds = SegListBounds(right);
    pending->push_back(PendingChild{std::move(right), index, false});
    pending->push_back(PendingChild{std::move(left), index, true});
    return index;
}

// The whole tree, depth first with the left side before the right, from a
// work stack of pending sides: a level whose partitions peel off one seg at
// a time makes a tree as deep as it has segs, which no call stack holds.
void CreateTree(BuildState* st, BspSegList* initial)
{
    std::vector<PendingChild> pending;
    CreateNode(st, initial, &pending);
    while (!pending.empty()) {
        PendingChild side = std::move(pending.back());
        pending.pop_back();
        uint32_t child = 0;
        int32_t childNode = -1;
        // One child of a node: a subsector when the list is convex, else a
        // node.
        if (IsConvex(side.list, *st->settings)) {
            child = CreateSubsector(st->tree, side.list) | kSubsectorBit;
            BspSegList().swap(side.list);
        } else {
            childNode = CreateNode(st, &side.list, &pending);
        }
        BspNode& parent = st->tree->tree[size_t(side.parent)];
        (side.left ? parent.leftChild : parent.rightChild) = child;
        (side.left ? parent.leftNode : parent.rightNode) = childNode;
    }
}

// Numbers the nodes in post-order (right subtree, left subtree, node) and
// writes them in that order; the root gets the last number.
void FlattenNodes(BspTree* tree)
{
    tree->nodes.clear();
    if (tree->tree.empty())
        return;
    tree->nodes.reserve(tree->tree.size());
    struct Frame {
        int32_t node;
        int stage;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{0, 0});
    while (!stack.empty()) {
        Frame& f = stack.back();
        BspNode& n = tree->tree[size_t(f.node)];
        if (f.stage == 0) {
            f.stage = 1;
            if (n.rightNode >= 0)
                stack.push_back(Frame{n.rightNode, 0});
        } else if (f.stage == 1) {
            f.stage = 2;
            if (n.leftNode >= 0)
                stack.push_back(Frame{n.leftNode, 0});
        } else {
            if (n.rightNode >= 0)
                n.rightChild = uint32_t(tree->tree[size_t(n.rightNode)].number);
            if (n.leftNode >= 0)
                n.leftChild = uint32_t(tree->tree[size_t(n.leftNode)].number);
            n.number = int32_t(tree->nodes.size());
            tree->nodes.push_back(ExpandedNode{int16_t(n.x), int16_t(n.y), int16_t(n.dx), int16_t(n.dy),
                                               BoxOf(n.rightBounds), BoxOf(n.leftBounds), n.rightChild, n.leftChild});
            stack.pop_back();
        }
    }
}

// What the evaluators read of a seg, packed for the quadratic walk.
struct EvalSeg {
    int32_t x1, y1, x2, y2;
    int32_t dx, dy, length, lineTag;
};

// A crossing is a split when it lies at least two units along S from its
// start: trunc(length * a / (a - b)) >= 2, which with a and b of opposite
// signs is length * |a| >= 2 * (|a| + |b|), without the division.
inline bool CrossingIsSplit(int64_t a, int64_t b, int32_t length)
{
    int64_t absA = a < 0 ? -a : a, absB = b < 0 ? -b : b;
    return int64_t(length) * absA >= 2 * (absA + absB);
}

// Counts of a stretch of the walk. `plain` counts the segs that are
// neither a split nor a crossing counted by direction (the second unit of
// cost of node type 2).
struct Tally {
    int32_t right = 0, left = 0, walked = 0, splits = 0, taggedSplits = 0, plain = 0;
};

// Tallies the segs first..last-1 against candidate c, the candidate itself
// included (as a seg on its own line running its own way it counts right
// and plain, exactly as the candidate's own count; callers take it out of
// `walked` and `plain`).
void TallyStretch(const std::vector<EvalSeg>& list, const EvalSeg& c, size_t first, size_t last, int32_t tagLimit,
                  Tally* t)
{
    const int64_t cdx = c.dx, cdy = c.dy;
    const int64_t base = cdx * c.y1 - cdy * c.x1;
    int32_t right = 0, left = 0, splits = 0, tagged = 0, plain = 0;
    for (size_t si = first; si < last; si++) {
        const EvalSeg& s = list[si];
        int64_t a = s.y1 * cdx - s.x1 * cdy - base;
        int64_t b = s.y2 * cdx - s.x2 * cdy - base;
        // Most segs lie wholly on one side: test that first.
        if (a > 0 && b > 0) {
            right++;
            plain++;
        } else if (a < 0 && b < 0) {
            left++;
            plain++;
        } else if (a == 0 && b == 0) {
            plain++;
            if (int64_t(s.dx) * cdx + int64_t(s.dy) * cdy < 0)
                left++;
            else
                right++;
        } else if (a == 0 || b == 0) {
            plain++;  // touches the line with one end: on neither side
        } else if (CrossingIsSplit(a, b, s.length)) {
            right++;
            left++;
            splits++;
            if (s.lineTag >= tagLimit)
                tagged++;
        } else if (int64_t(s.dx) * cdx + int64_t(s.dy) * cdy < 0) {
            left++;
        } else {
            right++;
        }
    }
    t->right += right;
    t->left += left;
    t->walked += int32_t(last - first);
    t->splits += splits;
    t->taggedSplits += tagged;
    t->plain += plain;
}

// The running cost after the segs tallied so far; `candidateLast` when the
// last seg tallied was the candidate itself, whose own count came after
// the last cost was taken.
template <int Type> int32_t RunningCost(const Tally& t, bool candidateSeen, bool candidateLast, const BspSettings& s)
{
    int32_t right = t.right - (candidateLast ? 1 : 0);
    int32_t walked = t.walked - (candidateSeen ? 1 : 0);
    int32_t plain = t.plain - (candidateSeen ? 1 : 0);
    int32_t k;
    if (Type == 3)
        k = t.splits * 2 * s.splitFactor + t.taggedSplits * 2 * s.splitPenalty;
    else
        k = t.splits * s.splitFactor + t.taggedSplits * s.splitPenalty;
    if (Type == 1)
        return std::max(right, t.left) - (2 * walked) / 3 + k;
    if (Type == 2)
        return std::max(right, t.left) + walked + plain + k;
    return std::max(right, t.left) + k;
}

// Node type 1's walk of one candidate against a cost to beat: the counts
// and the running cost after the last walked seg (0 before any).
struct Type1Walk {
    const int64_t cdx, cdy, base;
    const BspSettings& settings;
    const int32_t bestCost;
    int32_t r = 0, l = 0, k = 0, walked = 0, cost = 0;

    Type1Walk(const EvalSeg& c, const BspSettings& s, int32_t best)
        : cdx(c.dx)
        , cdy(c.dy)
        , base(int64_t(c.dx) * c.y1 - int64_t(c.dy) * c.x1)
        , settings(s)
        , bestCost(best)
    {
    }

    // Walks the segs first..last-1; false as soon as the running cost
    // reaches the cost to beat.
    bool Walk(const std::vector<EvalSeg>& list, size_t first, size_t last)
    {
        for (size_t si = first; si < last; si++) {
            const EvalSeg& s = list[si];
            int64_t a = s.y1 * cdx - s.x1 * cdy - base;
            int64_t b = s.y2 * cdx - s.x2 * cdy - base;
            // Most segs lie wholly on one side: tested first.
            if (a > 0 && b > 0) {
                r++;
            } else if (a < 0 && b < 0) {
                l++;
            } else if (a != 0 && b != 0) {
                if (CrossingIsSplit(a, b, s.length)) {
                    l++;
                    r++;
                    k += settings.splitFactor;
                    if (s.lineTag >= settings.lineTagLimit)
                        k += settings.splitPenalty;
                } else {
                    // Crosses within two units of its start: not worth a
                    // split, so it goes by its direction.
                    CountByDirection(s);
                }
            } else if (a == 0 && b == 0) {
                CountByDirection(s);
            }
            // One end on the line and the other off it: on neither side.
            walked++;
            cost = std::max(r, l) - (2 * walked) / 3 + k;
            if (cost >= bestCost)
                return false;
        }
        return true;
    }

    void CountByDirection(const EvalSeg& s)
    {
        if (int64_t(s.dx) * cdx + int64_t(s.dy) * cdy < 0)
            l++;
        else
            r++;
    }
};

// The walk of one candidate: counts the segs right and left of it and its
// running cost, and gives up as soon as the cost reaches `bestCost`.
// Returns the last running cost, or bestCost when the candidate was
// abandoned. With nothing to beat yet the walk runs whole; node types 2
// and 3 have a running cost that never falls, so their walk may check it
// after each stretch instead of each seg.
template <int Type>
int32_t CandidateCost(const std::vector<EvalSeg>& list, size_t ci, const BspSettings& settings, int32_t bestCost,
                      int32_t* rightCount, int32_t* leftCount)
{
    const size_t n = list.size();
    const EvalSeg& c = list[ci];
    Tally t;
    if (bestCost == INT32_MAX || Type != 1) {
        const size_t stretch = bestCost == INT32_MAX ? n : 64;
        int32_t cost = 0;
        for (size_t first = 0; first < n; first += stretch) {
            size_t last = std::min(n, first + stretch);
            TallyStretch(list, c, first, last, settings.lineTagLimit, &t);
            bool seen = ci < last;
            if (!(seen && t.walked == 1))
                cost = RunningCost<Type>(t, seen, ci == last - 1, settings);
            if (cost >= bestCost) {
                *rightCount = t.right;
                *leftCount = t.left;
                return bestCost;
            }
        }
        *rightCount = t.right;
        *leftCount = t.left;
        return cost;
    }
    // Node type 1 against a cost to beat: seg by seg, since its running cost
    // may fall and rise again. The segs before the candidate and those after
    // it are walked apart, so that no step asks whether it is the candidate.
    Type1Walk w(c, settings, bestCost);
    bool whole = w.Walk(list, 0, ci);
    if (whole) {
        // The candidate counts right without a step of its own.
        w.r++;
        whole = w.Walk(list, ci + 1, n);
    }
    *rightCount = w.r;
    *leftCount = w.l;
    return whole ? w.cost : bestCost;
}

// The evaluators keep the cheapest candidate that has segs on both sides
// (the earlier one on ties); none qualifying gives the first seg.
template <int Type> int32_t ChoosePartitionType(const std::vector<EvalSeg>& list, const BspSettings& settings)
{
    int32_t best = -1;
    int32_t bestCost = INT32_MAX;
    for (size_t ci = 0; ci < list.size(); ci++) {
        int32_t r, l;
        int32_t cost = CandidateCost<Type>(list, ci, settings, bestCost, &r, &l);
        if (cost < bestCost && r >= 1 && l >= 1) {
            best = int32_t(ci);
            bestCost = cost;
        }
    }
    return best < 0 ? 0 : best;
}

std::vector<EvalSeg> PackForEvaluation(BspSegList* list)
{
    std::vector<EvalSeg> packed;
    packed.reserve(list->size());
    for (BspSeg& s : *list) {
        RefreshSeg(&s);
        s.length = TruncatedLength(s.dx, s.dy);
        packed.push_back(EvalSeg{s.x1, s.y1, s.x2, s.y2, s.dx, s.dy, s.length, s.lineTag});
    }
    return packed;
}

}  // namespace

uint16_t SegAngle(int32_t dx, int32_t dy)
{
    int32_t a = int32_t(std::atan2(double(dy), double(dx)) * 32768.0 / M_PI);
    if (a < 0)
        a += 65536;
    return uint16_t(a);
}

void CreateInitialSegs(const BspLevel& level, const BspSettings& settings, BspSegList* out)
{
    out->clear();
    out->reserve(level.lines.size() * 2);
    for (size_t i = 0; i < level.lines.size(); i++) {
        const BspLineDef& line = level.lines[i];
        const BspVertex& a = level.vertices[line.start];
        const BspVertex& b = level.vertices[line.end];
        if (a.x == b.x && a.y == b.y) {
            BspMessage(3, "linedef %d length is zero!\n", int(i));
            continue;
        }
        if (settings.skipBlankTwoSided && IsBlankInnerLine(level, line))
            continue;
        if (line.front != kNoSide)
            out->push_back(MakeSeg(level, uint32_t(i), 0));
        if (line.back != kNoSide) {
            BspSeg s = MakeSeg(level, uint32_t(i), 1);
            // Tag 999 turns the back wall by its x offset in degrees.
            if (line.tag == 999)
                s.angle = uint16_t(s.angle + int32_t(level.sides[line.back].xOffset) * 65536 / 360);
            out->push_back(s);
        }
    }
}

BspBounds SegListBounds(const BspSegList& list)
{
    if (list.empty())
        return BspBounds{0, 0, 0, 0};
    BspBounds b{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    for (const BspSeg& s : list) {
        b.minX = std::min({b.minX, s.x1, s.x2});
        b.maxX = std::max({b.maxX, s.x1, s.x2});
        b.minY = std::min({b.minY, s.y1, s.y2});
        b.maxY = std::max({b.maxY, s.y1, s.y2});
    }
    return b;
}

void IntersectPartition(const BspSeg& seg, const BspPartition& p, int32_t* ix, int32_t* iy)
{
    double pvx = double(p.x2) - p.x1, pvy = double(p.y2) - p.y1;
    double bvx = double(seg.x2) - seg.x1, bvy = double(seg.y2) - seg.y1;
    if ((pvx == 0 && pvy == 0) || (bvx == 0 && bvy == 0))
        BspFatal("Error Intersection = 0 %d,%d %d,%d?", int(pvx), int(pvy), int(bvx), int(bvy));
    double len = std::sqrt(bvx * bvx + bvy * bvy);
    double ux = bvx / len, uy = bvy / len;
    double d = ux * pvy - uy * pvx;
    if (d == 0) {
        *ix = seg.x1;
        *iy = seg.y1;
        return;
    }
    double t = ((double(seg.y1) - p.y1) * pvx + (double(p.x1) - seg.x1) * pvy) / d;
    *ix = int32_t(std::round(seg.x1 + t * ux));
    *iy = int32_t(std::round(seg.y1 + t * uy));
}

int ClassifySeg(const BspSeg& seg, const BspPartition& p)
{
    int64_t s1 = int64_t(p.x1 - seg.x1) * p.dy - int64_t(p.y1 - seg.y1) * p.dx;
    int64_t s2 = int64_t(p.x1 - seg.x2) * p.dy - int64_t(p.y1 - seg.y2) * p.dx;
    if (s1 != 0 && s2 != 0 && ((s1 < 0) != (s2 < 0))) {
        int32_t ix, iy;
        IntersectPartition(seg, p, &ix, &iy);
        if (seg.x1 == ix && seg.y1 == iy)
            s1 = 0;
        if (seg.x2 == ix && seg.y2 == iy)
            s2 = 0;
    }
    int code = s1 < 0 ? 0x2000 : s1 == 0 ? 0x1000 : 0x4000;
    code += s2 < 0 ? 0x200 : s2 == 0 ? 0x100 : 0x400;
    return code;
}

bool IsConvex(const BspSegList& list, const BspSettings& settings)
{
    if (list.empty())
        return true;
    const int32_t sector = FacedSector(list[0]);
    if (FacedSectorTag(list[0]) < settings.sectorTagLimit) {
        for (size_t i = 1; i < list.size(); i++) {
            if (FacedSector(list[i]) != sector && FacedSectorTag(list[i]) < settings.sectorTagLimit)
                return false;
        }
    }
    for (size_t i = 0; i < list.size(); i++) {
        const BspSeg& a = list[i];
        BspPartition p{a.x1, a.y1, a.x1 - a.dx, a.y1 - a.dy, a.dx, a.dy};
        for (size_t j = 0; j < list.size(); j++) {
            if (j == i)
                continue;
            if (ClassifySeg(list[j], p) & 0x2200)
                return false;
        }
    }
    return true;
}

int32_t ChoosePartition(BspSegList* list, const BspSettings& settings)
{
    std::vector<EvalSeg> packed = PackForEvaluation(list);
    if (settings.nodeType == 1)
        return ChoosePartitionType<1>(packed, settings);
    if (settings.nodeType == 2)
        return ChoosePartitionType<2>(packed, settings);
    return ChoosePartitionType<3>(packed, settings);
}

int32_t PartitionCost(BspSegList* list, int32_t candidate, const BspSettings& settings, int32_t* right, int32_t* left)
{
    std::vector<EvalSeg> packed = PackForEvaluation(list);
    size_t c = size_t(candidate);
    if (settings.nodeType == 1)
        return CandidateCost<1>(packed, c, settings, INT32_MAX, right, left);
    if (settings.nodeType == 2)
        return CandidateCost<2>(packed, c, settings, INT32_MAX, right, left);
    return CandidateCost<3>(packed, c, settings, INT32_MAX, right, left);
}

int32_t BuildBspTree(BspLevel& level, const BspSettings& settings, BspSegList* initial, BspTree* tree)
{
    *tree = BspTree{};
    tree->segs.reserve(size_t(std::max<int64_t>(level.segRoom, 0)));
    tree->subsectors.reserve(size_t(std::max<int64_t>(level.subsectorRoom, 0)));
    BuildState st{&level, &settings, tree, settings.autoSplit, true};
    if (level.sectors.size() < 2)
        st.autoSplit = 0;
    if (st.autoSplit != 'A' && st.autoSplit != 'V' && st.autoSplit != 'H' && st.autoSplit != '?')
        st.autoSplit = 0;
    CreateTree(&st, initial);
    FlattenNodes(tree);
    return tree->nodeCount;
}

int32_t CheckNodeReferences(const BspTree& tree, bool doomForm)
{
    const int32_t count = int32_t(tree.nodes.size());
    std::vector<int32_t> nodeRefs(size_t(count), 0), subRefs(size_t(count), 0);
    auto count1 = [&](uint32_t child) {
        bool isSub;
        uint32_t number;
        if (doomForm) {
            uint16_t c = (child & kSubsectorBit) ? uint16_t((child & 0xFFFF) | 0x8000) : uint16_t(child);
            isSub = (c & 0x8000) != 0;
            number = c & 0x7FFF;
        } else {
            isSub = (child & kSubsectorBit) != 0;
            number = child & ~kSubsectorBit;
        }
        if (number < uint32_t(count))
            (isSub ? subRefs : nodeRefs)[number]++;
    };
    for (const ExpandedNode& n : tree.nodes) {
        count1(n.rightChild);
        count1(n.leftChild);
    }
    int32_t errors = 0;
    for (int32_t i = 0; i + 1 < count; i++) {
        if (nodeRefs[size_t(i)] != 1 || subRefs[size_t(i)] != 1) {
            BspMessage(3, "node %5d error Node=%2d  SubSec=%2d\n", i, nodeRefs[size_t(i)], subRefs[size_t(i)]);
            errors++;
        }
    }
    return errors;
}
