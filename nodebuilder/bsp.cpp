#include "nodebuilder/bsp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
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
    seg->length = TruncatedLength(seg->dx, seg->dy);
    second.length = TruncatedLength(second.dx, second.dy);
    const BspLineDef& line = st->level->lines[seg->linedef];
    const BspVertex& lv = st->level->vertices[seg->side == 0 ? line.start : line.end];
    double ox = double(lv.x) - ix, oy = double(lv.y) - iy;
    if (lv.x == ix && lv.y == iy)
        BspFatal("split %d,%d\n", 0, 0);
    second.offset = uint32_t(std::sqrt(ox * ox + oy * oy));
    return second;
}

// Where a seg goes against the partition.
enum SegWay : uint8_t { kRight, kLeft, kSplitRightFirst, kSplitLeftFirst };

SegWay WayOf(const BspSeg& s, const BspPartition& p)
{
    int code = ClassifySeg(s, p);
    if (code == 0x4200)
        return kSplitRightFirst;
    if (code == 0x2400)
        return kSplitLeftFirst;
    if (code == 0x1100) {
        int64_t same = int64_t(s.x1 - s.x2) * (p.x1 - p.x2) + int64_t(s.y1 - s.y2) * (p.y1 - p.y2);
        return same >= 0 ? kRight : kLeft;
    }
    return (code & 0x2200) ? kLeft : kRight;
}

// Deals every seg of the list to the right or left list, in list order;
// `partitionIndex` (or -1) is the seg that defines the partition, which
// goes right. The ways are taken first so that each side is allocated
// once. Returns the index of the partition seg's copy in `right`, or -1.
int32_t SplitList(BuildState* st, BspSegList* list, int32_t partitionIndex, const BspPartition& p, BspSegList* right,
                  BspSegList* left)
{
    std::vector<SegWay> ways(list->size());
    size_t rights = 0, lefts = 0;
    for (size_t i = 0; i < list->size(); i++) {
        ways[i] = int32_t(i) == partitionIndex ? kRight : WayOf((*list)[i], p);
        rights += ways[i] != kLeft;
        lefts += ways[i] != kRight;
    }
    right->reserve(rights);
    left->reserve(lefts);
    int32_t copyIndex = -1;
    for (size_t i = 0; i < list->size(); i++) {
        BspSeg& s = (*list)[i];
        if (int32_t(i) == partitionIndex)
            copyIndex = int32_t(right->size());
        if (ways[i] == kRight) {
            right->push_back(s);
        } else if (ways[i] == kLeft) {
            left->push_back(s);
        } else {
            BspSeg second = SplitSeg(st, &s, p);
            (ways[i] == kSplitRightFirst ? right : left)->push_back(s);
            (ways[i] == kSplitRightFirst ? left : right)->push_back(second);
        }
    }
    return copyIndex;
}

// When every seg went right, the partition seg alone makes the left side;
// the right side keeps the others (a list split here has two segs at least).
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
    // A level of one seg has no partition that leaves a seg on either side:
    // a node would get a subsector without segs, which the game cannot give
    // a sector. The seg alone is the level's subsector and the tree has no
    // node (the game then finds that subsector at every point).
    if (initial->size() == 1) {
        CreateSubsector(st->tree, *initial);
        BspSegList().swap(*initial);
        return;
    }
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

// From this many segs on, a list is walked over the bounds of runs of its
// segs, and the candidates on one line are walked together; on a shorter
// list both cost more than they save.
constexpr size_t kLongList = 256;
// Segs per leaf of a long list's bounds.
constexpr size_t kLeafSegs = 8;

// The evaluators' view of a list: its segs packed in list order and, for
// a long list, the bounds of runs of them as a complete binary tree in
// heap order (node 1 covers the whole list, node i's halves are nodes 2i
// and 2i+1, a leaf covers kLeafSegs segs). A walk counts a run that lies
// wholly on one side of the candidate at once instead of seg by seg. A
// short list is one leaf without bounds.
struct EvalList {
    std::vector<EvalSeg> segs;
    std::vector<BspBounds> bounds;
    size_t leaves = 1;  // a power of two
    size_t leafSegs = 1;
};

// A crossing is a split when it lies at least two units along S from its
// start: trunc(length * a / (a - b)) >= 2, which with a and b of opposite
// signs is length * |a| >= 2 * (|a| + |b|), without the division.
inline bool CrossingIsSplit(int64_t a, int64_t b, int32_t length)
{
    int64_t absA = a < 0 ? -a : a, absB = b < 0 ? -b : b;
    return int64_t(length) * absA >= 2 * (absA + absB);
}

// What the walk found for one candidate: the highest running cost it met
// (INT32_MAX when that reached the cost to beat of the walk), the last
// running cost (0 before any) and its counts of segs right and left.
struct CandidateResult {
    int32_t highest = INT32_MIN;
    int32_t last = 0;
    int32_t right = 0, left = 0;
};

// The counts of a walk so far. `plain` counts the segs that are neither a
// split nor a crossing counted by direction (the second unit of cost of
// node type 2).
struct Tally {
    int32_t right = 0, left = 0, splitCost = 0, walked = 0, plain = 0;
};

// One walk over the list, in list order, against the line that candidates
// (`members`, ascending) lie on, all running its way. Every other seg lies
// alike against each of them; they differ only in the segs they walk, as
// a candidate's own seg counts right without a step of its own. So one
// walk keeps the running costs of all of them: for the members passed
// (their own seg behind) and for the members ahead. The walk gives up when
// every member has met a running cost that reaches the cost to beat.
template <int Type, bool Lone> struct LineWalk {
    const EvalList& list;
    const BspSettings& settings;
    const int32_t bestCost;
    const uint32_t* members;
    const size_t count;
    const int64_t cdx, cdy, base;
    Tally tally;
    int32_t passed = 0;  // members whose own seg is behind
    size_t nextMember;   // the seg of member `passed`, or past the list
    // The running cost of the members ahead before the last member's seg.
    int32_t aheadBeforeMember = 0;
    // A lone member's walk ends at its first running cost that reaches the
    // cost to beat, and needs no other: `lull` segs (no split among them)
    // may pass before one could, and pass without taking it.
    int32_t lull = 0;
    // With several members, every running cost is taken: the highest met
    // between two members' segs decide them later. Interval i follows i
    // members; `passedHigh` for the members before it, `aheadHigh` for
    // those after. The current interval's are kept apart.
    std::vector<int32_t>* passedHigh;
    std::vector<int32_t>* aheadHigh;
    int32_t highPassed = INT32_MIN, highAhead = INT32_MIN;
    // Members below deadBelow and from deadFrom on have met a running cost
    // that reaches the cost to beat.
    int32_t deadBelow = 0, deadFrom;

    LineWalk(const EvalList& l, const uint32_t* m, size_t n, const BspSettings& s, int32_t best,
             std::vector<int32_t>* scratch)
        : list(l)
        , settings(s)
        , bestCost(best)
        , members(m)
        , count(n)
        , cdx(l.segs[m[0]].dx)
        , cdy(l.segs[m[0]].dy)
        , base(int64_t(l.segs[m[0]].dx) * l.segs[m[0]].y1 - int64_t(l.segs[m[0]].dy) * l.segs[m[0]].x1)
        , nextMember(m[0])
        , passedHigh(&scratch[0])
        , aheadHigh(&scratch[1])
        , deadFrom(int32_t(n))
    {
        if (!Lone) {
            passedHigh->resize(n + 1);
            aheadHigh->resize(n + 1);
        }
    }

    // The running cost after `less` fewer segs walked than the tally: a
    // member passed did not walk its own seg, which counted as plain.
    static int32_t RunningCost(const Tally& t, int32_t less)
    {
        int32_t most = std::max(t.right, t.left);
        if (Type == 1)
            return most - (2 * (t.walked - less)) / 3 + t.splitCost;
        if (Type == 2)
            return most + t.walked - less + t.plain - less + t.splitCost;
        return most + t.splitCost;
    }

    // The segs that may pass after a running cost of `cost` before one
    // could reach the cost to beat. Over m segs without a split, node type
    // 1's running cost rises by at most m - trunc(2m / 3) (the count by one
    // per seg, the third by at least trunc(2m / 3)); type 2's by at most 3
    // per seg (the count, the segs walked and the plain ones), type 3's by
    // at most 1.
    int32_t LullAfter(int32_t cost) const
    {
        int64_t room = int64_t(bestCost) - 1 - cost;
        int64_t segs = Type == 1 ? 3 * room : Type == 2 ? room / 3 : room;
        return int32_t(std::min<int64_t>(segs, INT32_MAX));
    }

    // Takes the running costs after `segs` segs that are no member's, the
    // last of them just walked; false when every member has reached the
    // cost to beat.
    bool Settle(int32_t segs = 1)
    {
        if (Lone) {
            if (lull >= segs) {
                lull -= segs;
                return true;
            }
            int32_t cost = RunningCost(tally, passed);
            lull = LullAfter(cost);
            return cost < bestCost;
        }
        if (passed > 0)
            SettlePassed();
        if (passed < int32_t(count))
            SettleAhead();
        return deadBelow < deadFrom;
    }

    void SettlePassed()
    {
        int32_t cost = RunningCost(tally, 1);
        highPassed = std::max(highPassed, cost);
        if (cost >= bestCost)
            deadBelow = passed;
    }

    void SettleAhead()
    {
        int32_t cost = RunningCost(tally, 0);
        highAhead = std::max(highAhead, cost);
        if (cost >= bestCost)
            deadFrom = std::min(deadFrom, passed);
    }

    // After the next member's own seg: a step for the members before it
    // and after it, none for itself.
    bool PassMember()
    {
        if (Lone) {
            passed = 1;
            nextMember = SIZE_MAX;
            lull = 0;  // its own count may raise the running cost
            return true;
        }
        if (passed > 0)
            SettlePassed();
        (*passedHigh)[size_t(passed)] = highPassed;
        (*aheadHigh)[size_t(passed)] = highAhead;
        highPassed = highAhead = INT32_MIN;
        passed++;
        nextMember = size_t(passed) < count ? members[passed] : SIZE_MAX;
        if (size_t(passed) < count)
            SettleAhead();
        return deadBelow < deadFrom;
    }

    // Only node type 2 counts the plain segs.
    static void CountPlain(Tally& t, int32_t n = 1)
    {
        if (Type == 2)
            t.plain += n;
    }

    void CountByDirection(Tally& t, const EvalSeg& s) const
    {
        if (int64_t(s.dx) * cdx + int64_t(s.dy) * cdy < 0)
            t.left++;
        else
            t.right++;
    }

    // Counts one seg (a member's own seg lies on the line, running its way,
    // and so counts right); true when it is a split. The innermost step of
    // the build: always inlined.
    [[gnu::always_inline]] bool Count(Tally& t, const EvalSeg& s) const
    {
        int64_t a = s.y1 * cdx - s.x1 * cdy - base;
        int64_t b = s.y2 * cdx - s.x2 * cdy - base;
        t.walked++;
        // Most segs lie wholly on one side: counted without a branch on
        // which one.
        const bool right = (a > 0) & (b > 0), left = (a < 0) & (b < 0);
        if (right | left) {
            t.right += right;
            t.left += left;
            CountPlain(t);
            return false;
        }
        return CountTouching(t, s, a, b);
    }

    // A seg with an end on the line or crossing it (a and b its ends' side
    // values); true when it is a split.
    bool CountTouching(Tally& t, const EvalSeg& s, int64_t a, int64_t b) const
    {
        if (a == 0 && b == 0) {
            CountPlain(t);
            CountByDirection(t, s);
        } else if (a == 0 || b == 0) {
            CountPlain(t);  // touches the line with one end: on neither side
        } else if (CrossingIsSplit(a, b, s.length)) {
            t.right++;
            t.left++;
            int32_t k = settings.splitFactor + (s.lineTag >= settings.lineTagLimit ? settings.splitPenalty : 0);
            t.splitCost += Type == 3 ? 2 * k : k;
            return true;
        } else {
            // Crosses within two units of its start: not worth a split, so
            // it goes by its direction.
            CountByDirection(t, s);
        }
        return false;
    }

    // A lone member's segs first..stop-1 (its own not among them), with
    // the counts in registers; false when it was given up.
    bool StepLone(size_t first, size_t stop)
    {
        Tally t = tally;
        int32_t quiet = lull;
        bool alive = true;
        for (size_t si = first; si < stop; si++) {
            if (Count(t, list.segs[si]))
                quiet = 0;  // a split may raise the running cost by more
            if (quiet > 0) {
                quiet--;
                continue;
            }
            int32_t cost = RunningCost(t, passed);
            if (cost >= bestCost) {
                alive = false;
                break;
            }
            quiet = LullAfter(cost);
        }
        tally = t;
        lull = quiet;
        return alive;
    }

    // Counts `n` segs (at least one, no member among them) that lie wholly
    // on one side. Over such a run the running cost is highest after its
    // first or its last seg: max(R, L) - trunc(2n / 3) is the larger of a
    // count that grows by one per seg less a third that grows by at most
    // one, and a count that stays less the growing third; the other node
    // types' running costs never fall.
    bool CountRun(int32_t* side, int32_t n)
    {
        (*side)++;
        tally.walked++;
        CountPlain(tally);
        if (!Settle())
            return false;
        if (n == 1)
            return true;
        *side += n - 1;
        tally.walked += n - 1;
        CountPlain(tally, n - 1);
        return Settle(n - 1);
    }

    // Walks the segs of tree node `node`, which covers `span` places from
    // `first` on; false when every member was given up.
    bool Walk(size_t node, size_t first, size_t span)
    {
        const size_t n = list.segs.size();
        if (first >= n)
            return true;
        const size_t last = std::min(n, first + span);
        if (list.leaves > 1) {
            // The side function is linear: over the box its least and
            // greatest values lie at corners. A member's seg lies on the
            // line, so no box that holds one is wholly on one side.
            const BspBounds& b = list.bounds[node];
            int64_t lo = (cdx >= 0 ? b.minY * cdx : b.maxY * cdx) - (cdy >= 0 ? b.maxX * cdy : b.minX * cdy) - base;
            int64_t hi = (cdx >= 0 ? b.maxY * cdx : b.minY * cdx) - (cdy >= 0 ? b.minX * cdy : b.maxX * cdy) - base;
            if (lo > 0)
                return CountRun(&tally.right, int32_t(last - first));
            if (hi < 0)
                return CountRun(&tally.left, int32_t(last - first));
        }
        if (node < list.leaves)
            return Walk(2 * node, first, span / 2) && Walk(2 * node + 1, first + span / 2, span / 2);
        for (size_t si = first; si < last; si++) {
            // The segs up to the next member's, then that one.
            const size_t stop = std::min(last, nextMember);
            if (Lone) {
                if (!StepLone(si, stop))
                    return false;
                si = stop;
            } else {
                for (; si < stop; si++) {
                    Count(tally, list.segs[si]);
                    if (!Settle())
                        return false;
                }
            }
            if (si == last)
                break;
            aheadBeforeMember = RunningCost(tally, 0);
            Count(tally, list.segs[si]);
            if (!PassMember())
                return false;
        }
        return true;
    }

    // The walk, and each member's result into `out` (indexed by seg).
    void Run(std::vector<CandidateResult>* out)
    {
        bool whole = Walk(1, 0, list.leaves * list.leafSegs);
        // The last running cost: a member whose own seg ends the list took
        // it before.
        auto lastCost = [&](size_t k) {
            return members[k] + 1 == list.segs.size() ? aheadBeforeMember : RunningCost(tally, 1);
        };
        if (Lone) {
            (*out)[members[0]] = CandidateResult{whole ? INT32_MIN : INT32_MAX, lastCost(0), tally.right, tally.left};
            return;
        }
        if (!whole) {
            for (size_t k = 0; k < count; k++)
                (*out)[members[k]].highest = INT32_MAX;
            return;
        }
        (*passedHigh)[size_t(passed)] = highPassed;
        (*aheadHigh)[size_t(passed)] = highAhead;
        // Member k met the intervals after it as a member passed and those
        // up to it as a member ahead.
        int32_t high = INT32_MIN;
        for (size_t k = count; k-- > 0;) {
            high = std::max(high, (*passedHigh)[k + 1]);
            (*out)[members[k]].highest = high;
        }
        high = INT32_MIN;
        for (size_t k = 0; k < count; k++) {
            high = std::max(high, (*aheadHigh)[k]);
            CandidateResult& r = (*out)[members[k]];
            r.highest = std::max(r.highest, high);
            r.last = lastCost(k);
            r.right = tally.right;
            r.left = tally.left;
        }
    }
};

// The segs of a list grouped by the line they lie on and the way they run
// along it: (dx, dy) over their greatest common divisor, and the line's
// offset from the origin across that direction.
struct LineGroups {
    std::vector<uint32_t> members;  // seg numbers by line, ascending within one
    std::vector<uint32_t> start;    // each line's first place in `members`, and the end
    std::vector<uint32_t> lineOf;   // each seg's line
};

LineGroups GroupByLine(const EvalList& list)
{
    struct Line {
        int32_t u, v;
        int64_t offset;
        bool operator==(const Line& o) const { return u == o.u && v == o.v && offset == o.offset; }
    };
    const size_t n = list.segs.size();
    size_t slots = 16;
    while (slots < 2 * n)
        slots *= 2;
    // Open addressing: each slot holds a line number or kEmpty.
    constexpr uint32_t kEmpty = UINT32_MAX;
    std::vector<uint32_t> table(slots, kEmpty);
    std::vector<Line> lines;
    std::vector<uint32_t> sizes;
    LineGroups groups;
    groups.lineOf.resize(n);
    for (size_t i = 0; i < n; i++) {
        const EvalSeg& s = list.segs[i];
        int32_t g = s.dx == 0 ? std::abs(s.dy) : s.dy == 0 ? std::abs(s.dx) : std::gcd(s.dx, s.dy);
        // A seg without a length is a line of its own.
        Line line =
            g ? Line{s.dx / g, s.dy / g, int64_t(s.dy / g) * s.x1 - int64_t(s.dx / g) * s.y1} : Line{0, 0, int64_t(i)};
        uint64_t h = uint64_t(line.u) * 0x9E3779B97F4A7C15ull ^ uint64_t(line.v) * 0xC2B2AE3D27D4EB4Full ^
                     uint64_t(line.offset) * 0x165667B19E3779F9ull;
        size_t at = size_t(h ^ (h >> 31)) & (slots - 1);
        while (table[at] != kEmpty && !(lines[table[at]] == line))
            at = (at + 1) & (slots - 1);
        if (table[at] == kEmpty) {
            table[at] = uint32_t(lines.size());
            lines.push_back(line);
            sizes.push_back(0);
        }
        groups.lineOf[i] = table[at];
        sizes[table[at]]++;
    }
    groups.start.resize(sizes.size() + 1);
    groups.start[0] = 0;
    for (size_t line = 0; line < sizes.size(); line++)
        groups.start[line + 1] = groups.start[line] + sizes[line];
    // The members of each line in list order.
    groups.members.resize(n);
    std::vector<uint32_t> next(groups.start.begin(), groups.start.end() - 1);
    for (size_t i = 0; i < n; i++)
        groups.members[next[groups.lineOf[i]]++] = uint32_t(i);
    return groups;
}

// The evaluators keep the cheapest candidate that has segs on both sides
// (the earlier one on ties); none qualifying gives the first seg. A
// candidate is given up when its running cost reaches the best cost so
// far. On a long list the candidates on one line are walked together when
// the first of them comes up; the best cost only falls, so what the walk
// found then still decides each of them when its turn comes.
template <int Type> int32_t ChoosePartitionType(const EvalList& list, const BspSettings& settings)
{
    const bool grouped = list.segs.size() >= kLongList;
    const LineGroups groups = grouped ? GroupByLine(list) : LineGroups{};
    std::vector<CandidateResult> results(list.segs.size());
    std::vector<char> walked(grouped ? groups.start.size() - 1 : 0, 0);
    std::vector<int32_t> scratch[2];
    int32_t best = -1;
    int32_t bestCost = INT32_MAX;
    for (size_t ci = 0; ci < list.segs.size(); ci++) {
        if (!grouped) {
            uint32_t member = uint32_t(ci);
            LineWalk<Type, true>(list, &member, 1, settings, bestCost, scratch).Run(&results);
        } else if (uint32_t line = groups.lineOf[ci]; !walked[line]) {
            walked[line] = 1;
            uint32_t first = groups.start[line], count = groups.start[line + 1] - first;
            if (count == 1)
                LineWalk<Type, true>(list, &groups.members[first], 1, settings, bestCost, scratch).Run(&results);
            else
                LineWalk<Type, false>(list, &groups.members[first], count, settings, bestCost, scratch).Run(&results);
        }
        const CandidateResult& r = results[ci];
        if (r.highest < bestCost && r.last < bestCost && r.right >= 1 && r.left >= 1) {
            best = int32_t(ci);
            bestCost = r.last;
        }
    }
    return best < 0 ? 0 : best;
}

// The cost of one candidate over the whole list, with its counts.
template <int Type>
int32_t CandidateCost(const EvalList& list, size_t ci, const BspSettings& settings, int32_t* right, int32_t* left)
{
    std::vector<CandidateResult> results(list.segs.size());
    std::vector<int32_t> scratch[2];
    uint32_t member = uint32_t(ci);
    LineWalk<Type, true>(list, &member, 1, settings, INT32_MAX, scratch).Run(&results);
    *right = results[ci].right;
    *left = results[ci].left;
    return results[ci].last;
}

void ExtendBounds(BspBounds* b, const BspBounds& by)
{
    b->minX = std::min(b->minX, by.minX);
    b->maxX = std::max(b->maxX, by.maxX);
    b->minY = std::min(b->minY, by.minY);
    b->maxY = std::max(b->maxY, by.maxY);
}

EvalList PackForEvaluation(BspSegList* list)
{
    EvalList e;
    e.segs.reserve(list->size());
    for (BspSeg& s : *list) {
        RefreshSeg(&s);
        e.segs.push_back(EvalSeg{s.x1, s.y1, s.x2, s.y2, s.dx, s.dy, s.length, s.lineTag});
    }
    if (e.segs.size() < kLongList) {
        // One leaf, whose box would hold the candidate: never on one side.
        e.leafSegs = std::max<size_t>(e.segs.size(), 1);
        return e;
    }
    e.leafSegs = kLeafSegs;
    while (e.leaves * e.leafSegs < e.segs.size())
        e.leaves *= 2;
    e.bounds.assign(2 * e.leaves, BspBounds{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN});
    for (size_t i = 0; i < e.segs.size(); i++) {
        const EvalSeg& s = e.segs[i];
        ExtendBounds(&e.bounds[e.leaves + i / e.leafSegs],
                     BspBounds{std::min(s.x1, s.x2), std::max(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.y1, s.y2)});
    }
    for (size_t node = e.leaves - 1; node >= 1; node--) {
        e.bounds[node] = e.bounds[2 * node];
        ExtendBounds(&e.bounds[node], e.bounds[2 * node + 1]);
    }
    return e;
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
    EvalList packed = PackForEvaluation(list);
    if (settings.nodeType == 1)
        return ChoosePartitionType<1>(packed, settings);
    if (settings.nodeType == 2)
        return ChoosePartitionType<2>(packed, settings);
    return ChoosePartitionType<3>(packed, settings);
}

int32_t PartitionCost(BspSegList* list, int32_t candidate, const BspSettings& settings, int32_t* right, int32_t* left)
{
    EvalList packed = PackForEvaluation(list);
    size_t c = size_t(candidate);
    if (settings.nodeType == 1)
        return CandidateCost<1>(packed, c, settings, right, left);
    if (settings.nodeType == 2)
        return CandidateCost<2>(packed, c, settings, right, left);
    return CandidateCost<3>(packed, c, settings, right, left);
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
