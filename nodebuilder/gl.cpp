/*
 * Builds the GL form of the node tree: the level's lines become segs in double coordinates, which
 * are divided again along the classic tree's partitions where these are usable. Segs are filed in
 * a tree of blocks that keeps counts per area, so rating a candidate can take a whole block at
 * once. BuildGlNodes sets the order: vertices, wall tips, guide nodes, initial segs, tree, output.
 * Each division sorts one block tree into two new ones, then fills the open gaps on the partition
 * with pairs of minisegs. Segs are numbered last, because a later cut can still add a partner's
 * piece to a finished subsector.
 */
#include "nodebuilder/gl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>

#include "nodebuilder/log.h"

GlOutput gGlOutput;

namespace {

constexpr int32_t kNone = -1;

// One wall leaving a vertex in the direction of `angle`.
struct VertexTip {
    // Degrees as DirectionDegrees gives them, pointing away from the vertex. Left and right are
    // meant looking outward along this direction.
    double angle;
    int32_t left;  // sector on its left, kNone when none
    int32_t right;
};

struct GlVertex {
    uint32_t index;  // VERTEXES number, or creation number | kGlVertexBit
    double x, y;
    std::vector<VertexTip> tips;  // ascending angle
};

struct Superblock;

// A directed wall piece or miniseg with its sector on the right. The objects are owned by
// GlBuild::segs and linked into one list at a time through `next`.
struct GlSeg {
    GlVertex* start;
    GlVertex* end;
    int32_t line;    // kNone for a miniseg
    int32_t sector;  // kNone when the sidedef's sector is not valid
    int32_t side;    // 0 front, 1 back
    // The seg on the other side, running between the same two vertices in the opposite direction,
    // or null. CutGlSeg keeps the pair matched by cutting both at one shared vertex.
    GlSeg* partner;
    int32_t index;       // -1 until numbered
    Superblock* block;   // the block that files it, or null
    GlSeg* next;         // in its block's or subsector's list
    // Pieces of one line share this number, which lets the side tests treat them as exactly on
    // each other's line, whatever rounding their cut points carry.
    int32_t sourceLine;  // the line it derives from (a miniseg: the partition's)
    // Cached by SetSegGeometry from the two vertices, so it has to be called again whenever
    // `start` or `end` changes. pPara and pPerp are the constant terms of the distances along and
    // across the seg.
    double psx, psy, pex, pey, pdx, pdy, length, angle, pPara, pPerp;
};

// A rectangle of the map with the segs that lie in it. The counts cover the whole subtree, so
// filing or removing a seg must also update the ancestors.
struct Superblock {
    int32_t x1, y1, x2, y2;
    Superblock* parent;
    Superblock* sub[2];
    int32_t realNum;  // segs filed here and below
    int32_t miniNum;
    GlSeg* segs;  // segs that fit in neither half
};

// A vertex on the partition line, with the sectors that lie along the
// partition before and after it (kNone where a wall closes the way).
struct Crossing {
    GlVertex* vertex;
    // Distance from the partition's start in map units, negative behind it. The crossings are kept
    // ascending by it.
    double along;
    int32_t before;
    int32_t after;
};

struct GlSubsector {
    GlSeg* segs;
    int32_t index;
    double midX, midY;
};

// The classic node's partition in doubles, with dx and dy as end minus start. A null child means
// that the classic tree has a subsector there, so no guide is left for that side.
struct GuideNode {
    double x, y, dx, dy;
    const GuideNode* right;
    const GuideNode* left;
};

struct Box {
    int32_t minX, minY, maxX, maxY;
};

struct GlNode;
// At most one of the two pointers is set once the side is built; ChildValue tests `node` first.
struct Child {
    GlNode* node = nullptr;
    GlSubsector* subsector = nullptr;
};

struct GlNode {
    int32_t x, y, dx, dy;
    // Set from the unrounded length; the node record then carries half of dx and dy, while x and y
    // stay as they are.
    bool tooLong;
    Box rightBox, leftBox;
    Child right, left;
    // Stays -1 until NumberNodes runs, so child references can be written only after that.
    int32_t number;
};

// The partition's geometry, copied so that cuts cannot change it.
struct Partition {
    int32_t sourceLine;
    double psx, psy, pdx, pdy, length, angle, pPara, pPerp;
};

// Running totals for one candidate. A seg that is split adds to the cost but to neither side's
// count, which matters for the one-sided test in RateGlPartition.
struct Rating {
    int64_t cost = 0;
    int32_t splits = 0, iffy = 0, nearMiss = 0;
    int32_t realLeft = 0, realRight = 0, miniLeft = 0, miniRight = 0;
};

// Everything of one GL build; deques keep the objects' addresses stable.
struct GlBuild {
    const BspSettings* settings = nullptr;
    std::deque<GlVertex> vertices;
    // New vertices in creation order; the position here is the number stored in the vertex, and
    // EmitGlLumps writes the records in the same order.
    std::vector<GlVertex*> created;
    std::deque<GlSeg> segs;
    std::deque<GlSubsector> subsectors;
    std::deque<GlNode> nodes;
    std::deque<Superblock> blocks;
    // Blocks given back for reuse. They stay owned by `blocks`, and NewBlock overwrites their old
    // contents.
    std::vector<Superblock*> freeBlocks;
    // Becomes -1 when a sidedef has no valid sector. The build still runs to its end, and
    // BuildGlNodes returns this value.
    int result = 0;
};

// Signed distance from the partition's line, positive on the right. For a partition from (0,0) to
// (0,10), the point (5,0) gives (5*10 - 0*0 + 0) / 10 = 5. The length must not be zero.
double PerpDistance(const Partition& p, double x, double y) { return (x * p.pdy - y * p.pdx + p.pPerp) / p.length; }

double PerpDistance(const GlSeg& s, double x, double y) { return (x * s.pdy - y * s.pdx + s.pPerp) / s.length; }

void SetSegGeometry(GlSeg* s)
{
    s->psx = s->start->x;
    s->psy = s->start->y;
    s->pex = s->end->x;
    s->pey = s->end->y;
    s->pdx = s->pex - s->psx;
    s->pdy = s->pey - s->psy;
    s->length = std::hypot(s->pdx, s->pdy);
    s->angle = DirectionDegrees(s->pdx, s->pdy);
    s->pPara = -s->pdx * s->psx - s->pdy * s->psy;
    s->pPerp = s->pdx * s->psy - s->pdy * s->psx;
}

Partition PartitionOf(const GlSeg& s)
{
    return {s.sourceLine, s.psx, s.psy, s.pdx, s.pdy, s.length, s.angle, s.pPara, s.pPerp};
}

// Tips within the angle tolerance keep their insertion order.
void AddTip(GlVertex* v, double angle, int32_t left, int32_t right)
{
    // The tip goes behind the last one whose angle is no more than the tolerance above the new
    // angle. With tips at 0 and 90, a new tip at 45 lands between them; OpenSectorAt depends on
    // this ascending order.
    auto at = v->tips.begin();
    for (auto it = v->tips.begin(); it != v->tips.end(); ++it)
        if (it->angle <= angle + kGlAngleEpsilon)
            at = it + 1;
    v->tips.insert(at, VertexTip{angle, left, right});
}

GlVertex* NewVertex(GlBuild* b, double x, double y)
{
    // The number is taken before the vertex joins `created`, so the first new vertex gets 0 with
    // kGlVertexBit set. The bit keeps it apart from the level's own vertex numbers.
    uint32_t number = uint32_t(b->created.size()) | kGlVertexBit;
    b->vertices.push_back(GlVertex{number, x, y, {}});
    b->created.push_back(&b->vertices.back());
    return &b->vertices.back();
}

// Copies the geometry, the sector and the partner link of `from`, but starts unnumbered and in no
// list. The caller has to mend the partner link if the copy needs another one.
GlSeg* NewSeg(GlBuild* b, const GlSeg& from)
{
    b->segs.push_back(from);
    GlSeg* s = &b->segs.back();
    s->index = -1;
    s->block = nullptr;
    s->next = nullptr;
    return s;
}

Superblock* NewBlock(GlBuild* b, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Superblock* parent)
{
    Superblock* block;
    if (!b->freeBlocks.empty()) {
        block = b->freeBlocks.back();
        b->freeBlocks.pop_back();
    } else {
        b->blocks.emplace_back();
        block = &b->blocks.back();
    }
    *block = Superblock{x1, y1, x2, y2, parent, {nullptr, nullptr}, 0, 0, nullptr};
    return block;
}

void FreeBlockTree(GlBuild* b, Superblock* block)
{
    // Child pointers are followed here, so a caller that has already freed a half must clear its
    // `sub` entry first. Otherwise the same block would enter the pool twice and later be handed
    // out for two uses.
    for (Superblock* half : block->sub)
        if (half)
            FreeBlockTree(b, half);
    b->freeBlocks.push_back(block);
}

// Adds `delta` to the given block and all its ancestors. It undoes the counting of FileSegInBlock,
// which counts on the way down instead.
void CountInBlocks(Superblock* block, const GlSeg& s, int32_t delta)
{
    for (; block; block = block->parent) {
        if (s.line != kNone)
            block->realNum += delta;
        else
            block->miniNum += delta;
    }
}

// Walks down from `block`, counting the seg in every block passed, to the
// smallest block that holds both of its ends.
void FileSegInBlock(GlBuild* b, Superblock* block, GlSeg* s)
{
    for (;;) {
        // Counting at the top of the loop covers the final block too, so each block on the path
        // counts the seg exactly once.
        if (s->line != kNone)
            block->realNum++;
        else
            block->miniNum++;
        int32_t w = block->x2 - block->x1;
        int32_t h = block->y2 - block->y1;
        if (w <= kGlBlockSize && h <= kGlBlockSize)
            break;
        // The longer side is halved, x on a tie. A block 1024 wide and 512 high from (0,0) is cut
        // at x = 512, provided it is still above kGlBlockSize.
        bool acrossX = w >= h;
        int32_t mid = acrossX ? (block->x1 + block->x2) / 2 : (block->y1 + block->y2) / 2;
        bool startHigh = (acrossX ? s->psx : s->psy) >= mid;
        bool endHigh = (acrossX ? s->pex : s->pey) >= mid;
        // A seg with its ends in different halves stays in this block. An end exactly on the
        // middle counts as high, so a seg that touches the middle from below stays here as well.
        if (startHigh != endHigh)
            break;
        int half = startHigh ? 1 : 0;
        // Halves are created on first use, so a null half simply means that no seg was filed
        // there.
        if (!block->sub[half]) {
            if (acrossX)
                block->sub[half] = half ? NewBlock(b, mid, block->y1, block->x2, block->y2, block)
                                        : NewBlock(b, block->x1, block->y1, mid, block->y2, block);
            else
                block->sub[half] = half ? NewBlock(b, block->x1, mid, block->x2, block->y2, block)
                                        : NewBlock(b, block->x1, block->y1, block->x2, mid, block);
        }
        block = block->sub[half];
    }
    // New segs go to the front, so a block lists its segs in reverse order of filing. The walks,
    // and with them the ties between candidates, follow that order.
    s->next = block->segs;
    block->segs = s;
    s->block = block;
}

// Puts `copy` right after `s` in whatever list `s` is in; a filed seg's
// block counts the copy too.
void FollowInList(GlSeg* s, GlSeg* copy)
{
    // A null block is fine here: the seg may already sit in a finished subsector, whose list is
    // linked through the same `next` but has no counts to update.
    copy->next = s->next;
    s->next = copy;
    copy->block = s->block;
    if (s->block)
        CountInBlocks(s->block, *copy, +1);
}

// Cuts `s` (and its partner) at (x, y); returns the new seg from the cut
// point to the old end. The new vertex gets the two tips of the walls.
GlSeg* CutGlSeg(GlBuild* b, GlSeg* s, double x, double y)
{
    GlVertex* v = NewVertex(b, x, y);
    int32_t partnerSector = s->partner ? s->partner->sector : kNone;
    // Looking back towards the old start, the right side of `s` is on the left, hence the swapped
    // sectors. Both tips are added before the geometry changes, and without a partner the far side
    // is kNone.
    AddTip(v, DirectionDegrees(-s->pdx, -s->pdy), s->sector, partnerSector);
    AddTip(v, DirectionDegrees(s->pdx, s->pdy), partnerSector, s->sector);

    // The copy is taken while `s` still has its old end, so it keeps that end and only its start
    // moves to the cut.
    GlSeg* copy = NewSeg(b, *s);
    copy->start = v;
    s->end = v;
    SetSegGeometry(s);
    SetSegGeometry(copy);
    // DivideSeg takes `s` out of its block before cutting, so there the copy is not filed here and
    // DivideSeg files both pieces itself.
    if (s->block)
        FollowInList(s, copy);

    // The partner runs the other way, so its pieces swap roles: the copy keeps the partner's old
    // start and pairs with the near piece `s`, through the link `s` already...
    if (GlSeg* p = s->partner) {
        GlSeg* pCopy = NewSeg(b, *p);
        pCopy->end = v;
        p->start = v;
        SetSegGeometry(p);
        SetSegGeometry(pCopy);
        copy->partner = pCopy;
        pCopy->partner = copy;
        FollowInList(p, pCopy);
    }
    return copy;
}

// --- Partition rating ----------------------------------------------------

// -1 left, +1 right, 0 both: which side of `p` the block (widened by six
// units) lies on.
int BlockSide(const Partition& p, const Superblock& block)
{
    // A seg inside a block that is taken whole lies at least this margin off the line, beyond the
    // near-miss distance. Counting such a block at once therefore skips no cost.
    const double margin = kGlIffyLength * 1.5;
    double x1 = block.x1 - margin, y1 = block.y1 - margin;
    double x2 = block.x2 + margin, y2 = block.y2 + margin;
    auto compare = [](double a, double b) { return a > b ? 1 : a < b ? -1 : 0; };
    auto sideOf = [&](double d) { return d > kGlEpsilon ? 1 : d < -kGlEpsilon ? -1 : 0; };
    int s1, s2;
    // For a vertical partition larger x is on the right when it runs up, so the signs flip when it
    // runs down. The horizontal case works the same way with smaller y on the right.
    if (p.pdx == 0) {
        s1 = compare(x1, p.psx);
        s2 = compare(x2, p.psx);
        if (p.pdy < 0)
            s1 = -s1, s2 = -s2;
    } else if (p.pdy == 0) {
        s1 = compare(p.psy, y1);
        s2 = compare(p.psy, y2);
        if (p.pdx < 0)
            s1 = -s1, s2 = -s2;
    } else if (p.pdx * p.pdy > 0) {
        // For a rising line the top left and bottom right corners are the extreme ones, for a
        // falling line the other two. If both are on one side, so is the whole box.
        s1 = sideOf(PerpDistance(p, x1, y2));
        s2 = sideOf(PerpDistance(p, x2, y1));
    } else {
        s1 = sideOf(PerpDistance(p, x1, y1));
        s2 = sideOf(PerpDistance(p, x2, y2));
    }
    if (s1 != s2)
        return 0;
    return s1 >= 0 ? 1 : -1;
}

int64_t NearMissCost(double q)
{
    // The cost falls to zero at kGlIffyLength and grows with the inverse square below it: at half
    // that length r is 2, which costs three splits. The square drops the sign, so left distances
    // may be passed as they are, but q must not be zero.
    double r = kGlIffyLength / q;
    return int64_t((r * r - 1) * kGlSplitCost);
}

void CountSide(Rating* r, const GlSeg& s, bool left)
{
    bool real = s.line != kNone;
    if (left)
        (real ? r->realLeft : r->miniLeft)++;
    else
        (real ? r->realRight : r->miniRight)++;
}

// Rates the segs of one block tree; false when the cost passed the limit.
bool RateBlock(const Partition& p, const Superblock* block, int64_t limit, Rating* r)
{
    int side = BlockSide(p, *block);
    // A block clear of the line adds its subtree counts without visiting any seg. These counts
    // have to be exact for the rating to be right.
    if (side != 0) {
        if (side > 0) {
            r->realRight += block->realNum;
            r->miniRight += block->miniNum;
        } else {
            r->realLeft += block->realNum;
            r->miniLeft += block->miniNum;
        }
        return true;
    }
    const double e = kGlEpsilon, w = kGlIffyLength;
    for (const GlSeg* s = block->segs; s; s = s->next) {
        // Tested before each seg of the list, so the last seg may still push the cost past the
        // limit and yield true. The comparison of full ratings in ChooseGlPartition settles that
        // case.
        if (r->cost > limit)
            return false;
        // Segs from the partition's own line keep distance 0 for both ends, so rounded cut points
        // cannot turn them into a split or a near miss.
        double a = 0, b = 0;
        if (s->sourceLine != p.sourceLine) {
            a = PerpDistance(p, s->psx, s->psy);
            b = PerpDistance(p, s->pex, s->pey);
        }
        // A seg on the line goes right when it runs with the partition and left when it runs
        // against it, the same choice DivideSeg makes.
        if (std::fabs(a) <= e && std::fabs(b) <= e) {
            CountSide(r, *s, s->pdx * p.pdx + s->pdy * p.pdy < 0);
        } else if (a > -e && b > -e) {
            CountSide(r, *s, false);
            // No cost when both ends are well clear, or when one touches the line and the other is
            // well clear. Otherwise the nearest end off the line sets the cost: a = 2, b = 10 uses
            // 2, and a = 0, b = 2 also uses 2.
            if (!((a >= w && b >= w) || (a <= e && b >= w) || (b <= e && a >= w))) {
                r->nearMiss++;
                r->cost += NearMissCost((a <= e || b <= e) ? std::max(a, b) : std::min(a, b));
            }
        } else if (a < e && b < e) {
            CountSide(r, *s, true);
            if (!((a <= -w && b <= -w) || (a >= -e && b <= -w) || (b >= -e && a <= -w))) {
                r->nearMiss++;
                r->cost += NearMissCost((a >= -e || b >= -e) ? std::min(a, b) : std::max(a, b));
            }
        } else {
            // The ends are on opposite sides. A cut close to either end would leave a very short
            // piece, so that costs extra on top of the split.
            r->splits++;
            r->cost += kGlSplitCost;
            if (std::fabs(a) < w || std::fabs(b) < w) {
                r->iffy++;
                r->cost += NearMissCost(std::min(std::fabs(a), std::fabs(b)));
            }
        }
    }
    for (const Superblock* half : block->sub)
        if (half && !RateBlock(p, half, limit, r))
            return false;
    return true;
}

// The rating of partition seg `s` over the block tree, or -1 when it is
// unusable (over the limit, or all real segs on one side).
int64_t RateGlPartition(const GlSeg& s, const Superblock* block, int64_t limit)
{
    Partition p = PartitionOf(s);
    Rating r;
    if (!RateBlock(p, block, limit, &r))
        return -1;
    // The candidate itself counts as right, so it needs at least one real seg wholly on the left.
    // When no candidate passes this, as with a convex outline, the block becomes a subsector.
    if (r.realLeft == 0 || r.realRight == 0)
        return -1;
    // An imbalance of real segs weighs twice that of minisegs. With 6 real left, 4 right, 1
    // miniseg left and 3 right, this adds 200 + 100, and a sloping partition adds 25 more.
    int64_t rating =
        r.cost + 100 * int64_t(std::abs(r.realLeft - r.realRight)) + 50 * int64_t(std::abs(r.miniLeft - r.miniRight));
    if (p.pdx != 0 && p.pdy != 0)
        rating += 25;
    return rating;
}

// Visits the segs of a block tree: own list first, then half 0 and half 1.
// Stops when `visit` returns true; returns that seg.
template <typename Visit> GlSeg* WalkBlockTree(Superblock* block, Visit visit)
{
    for (GlSeg* s = block->segs; s; s = s->next)
        if (visit(s))
            return s;
    for (Superblock* half : block->sub)
        if (half)
            if (GlSeg* found = WalkBlockTree(half, visit))
                return found;
    return nullptr;
}

// Tries the guide's partition first, then every real seg. Sets *guided
// when the guide's line was taken and *against when the seg runs against
// the guide's direction.
GlSeg* ChooseGlPartition(Superblock* block, const GuideNode* guide, bool* guided, bool* against)
{
    *guided = false;
    *against = false;
    const int64_t noLimit = std::numeric_limits<int64_t>::max();
    if (guide) {
        // Takes the first real seg whose line passes through both ends of the guide's partition.
        // Only this seg is tried for the guide.
        GlSeg* onGuide = WalkBlockTree(block, [&](GlSeg* s) {
            return s->line != kNone && std::fabs(PerpDistance(*s, guide->x, guide->y)) <= kGlEpsilon &&
                   std::fabs(PerpDistance(*s, guide->x + guide->dx, guide->y + guide->dy)) <= kGlEpsilon;
        });
        // Without a limit, -1 can only mean that one side has no real segs. The choice then falls
        // to the full search, and as `guided` stays false the two sides get no guide either.
        if (onGuide && RateGlPartition(*onGuide, block, noLimit) != -1) {
            *guided = true;
            *against = guide->dx * onGuide->pdx + guide->dy * onGuide->pdy < 0;
            return onGuide;
        }
    }
    GlSeg* best = nullptr;
    int64_t bestRating = noLimit;
    WalkBlockTree(block, [&](GlSeg* s) {
        if (s->line == kNone)
            return false;
        // The best rating so far is the limit. The cost alone never exceeds the full rating, so a
        // candidate given up early could not have won.
        int64_t rating = RateGlPartition(*s, block, bestRating);
        // Strictly less, so on equal ratings the seg met first in the walk stays.
        if (rating != -1 && (!best || rating < bestRating)) {
            best = s;
            bestRating = rating;
        }
        return false;
    });
    return best;
}

// --- Dividing the segs ---------------------------------------------------

// The sector that lies from `v` in the direction `angle`, kNone when a wall
// runs there or no sector is there.
int32_t OpenSectorAt(const GlVertex& v, double angle)
{
    if (v.tips.empty()) {
        BspError("Vertex %d no reference?", int32_t(v.index));
        return kNone;
    }
    // A wall along the direction closes the way, so no miniseg can be laid on top of it.
    for (const VertexTip& tip : v.tips)
        if (std::fabs(tip.angle - angle) <= kGlAngleEpsilon)
            return kNone;
    // The first tip with a larger angle bounds the direction from the left, so its right sector is
    // the one sought. With tips at 0 and 90, the direction 45 gives the right sector of the 90
    // tip.
    for (const VertexTip& tip : v.tips)
        if (tip.angle > angle + kGlAngleEpsilon)
            return tip.right;
    // Beyond the last tip the open wedge runs on to the first one, and the last tip's left sector
    // fills it.
    return v.tips.back().left;
}

// The work of one division. `p` is a copy, since the chosen seg is itself sorted here; `left` and
// `right` are fresh block trees that receive the pieces.
struct Divider {
    GlBuild* build;
    Partition p;
    Superblock* left;
    Superblock* right;
    std::vector<Crossing> crossings;

    void NoteCrossing(GlVertex* v)
    {
        // Neighbouring walls, and partners cut together, share vertices, so one vertex can be
        // reported several times. A duplicate would put an extra entry at the same place between
        // two neighbours.
        for (const Crossing& c : crossings)
            if (c.vertex == v)
                return;
        double along = (v->x * p.pdx + v->y * p.pdy + p.pPara) / p.length;
        int32_t before = OpenSectorAt(*v, DirectionDegrees(-p.pdx, -p.pdy));
        int32_t after = OpenSectorAt(*v, p.angle);
        auto at = std::find_if(crossings.begin(), crossings.end(), [&](const Crossing& c) { return c.along > along; });
        crossings.insert(at, Crossing{v, along, before, after});
    }

    // Uses the same distances and tolerances as RateBlock, so the outcome matches the rating. The
    // seg must already be out of its old block, because filing reuses its `next` and `block`.
    void DivideSeg(GlSeg* s)
    {
        const double e = kGlEpsilon;
        double a = 0, b = 0;
        if (s->sourceLine != p.sourceLine) {
            a = PerpDistance(p, s->psx, s->psy);
            b = PerpDistance(p, s->pex, s->pey);
        }
        if (std::fabs(a) <= e && std::fabs(b) <= e) {
            NoteCrossing(s->start);
            NoteCrossing(s->end);
            bool sameWay = s->pdx * p.pdx + s->pdy * p.pdy >= 0;
            FileSegInBlock(build, sameWay ? right : left, s);
            return;
        }
        if (a > -e && b > -e) {
            // An end touching the line is a crossing even though nothing is cut, since a gap may
            // start or end there. Both ends touching was handled above.
            if (a < e)
                NoteCrossing(s->start);
            else if (b < e)
                NoteCrossing(s->end);
            FileSegInBlock(build, right, s);
            return;
        }
        if (a < e && b < e) {
            if (a > -e)
                NoteCrossing(s->start);
            else if (b > -e)
                NoteCrossing(s->end);
            FileSegInBlock(build, left, s);
            return;
        }
        double x, y;
        // When partition and seg are axis-aligned at right angles, both coordinates are copied
        // instead of computed, so the crossing is exact.
        if (p.pdy == 0 && s->pdx == 0) {
            x = s->psx;
            y = p.psy;
        } else if (p.pdx == 0 && s->pdy == 0) {
            x = p.psx;
            y = s->psy;
        } else {
            // The signs of a and b differ, so the divisor is not zero. With a = 30 and b = -10, t
            // is 0.75, and a seg from x = 0 to x = 40 is cut at x = 30.
            double t = a / (a - b);
            x = s->pdx == 0 ? s->psx : s->psx + t * s->pdx;
            y = s->pdy == 0 ? s->psy : s->psy + t * s->pdy;
        }
        GlSeg* rest = CutGlSeg(build, s, x, y);
        NoteCrossing(s->end);
        // `s` now ends at the cut and keeps the side of its old start; `rest` has the other side.
        if (a >= 0) {
            FileSegInBlock(build, right, s);
            FileSegInBlock(build, left, rest);
        } else {
            FileSegInBlock(build, left, s);
            FileSegInBlock(build, right, rest);
        }
    }

    // Empties the block tree into the two sides.
    void SortSegsBySide(Superblock* block)
    {
        // The head is read afresh each time, because cutting a seg can insert its partner's new
        // piece into a list still to be emptied.
        while (GlSeg* s = block->segs) {
            block->segs = s->next;
            CountInBlocks(block, *s, -1);
            // Cleared before DivideSeg, so that a cut does not file the copy in the block being
            // emptied.
            s->block = nullptr;
            s->next = nullptr;
            DivideSeg(s);
        }
        for (int h = 0; h < 2; h++) {
            Superblock* half = block->sub[h];
            if (!half)
                continue;
            SortSegsBySide(half);
            if (half->realNum + half->miniNum > 0)
                BspError("Segs2: %d not empty?", h);
            // Cleared before the half is returned, so that freeing this block later does not free
            // the half again.
            block->sub[h] = nullptr;
            FreeBlockTree(build, half);
        }
    }

    // Minisegs between neighbouring crossings with open ways facing each
    // other, one seg for each side.
    void CloseGapsAlongPartition()
    {
        for (size_t i = 0; i + 1 < crossings.size(); i++) {
            const Crossing& c = crossings[i];
            const Crossing& n = crossings[i + 1];
            // Gaps shorter than this get no minisegs, which also covers different vertices at
            // practically the same place.
            if (n.along - c.along < kGlMinMinisegLength)
                continue;
            // Both ends must be open towards each other. With crossings at 0, 64 and 128 and a
            // wall from 64 to 128, only the gap from 0 to 64 is filled.
            if (c.after == kNone || n.before == kNone)
                continue;
            GlSeg proto{};
            proto.line = kNone;
            // Taking the partition's line number makes later side tests treat the miniseg as
            // exactly on that line.
            proto.sourceLine = p.sourceLine;
            GlSeg* forward = NewSeg(build, proto);
            forward->start = c.vertex;
            forward->end = n.vertex;
            forward->sector = c.after;
            GlSeg* backward = NewSeg(build, proto);
            backward->start = n.vertex;
            backward->end = c.vertex;
            backward->sector = n.before;
            forward->partner = backward;
            backward->partner = forward;
            // The geometry has to be set before filing, since FileSegInBlock reads the cached
            // ends.
            SetSegGeometry(forward);
            SetSegGeometry(backward);
            FileSegInBlock(build, right, forward);
            FileSegInBlock(build, left, backward);
        }
        crossings.clear();
    }
};

// --- Tree ------------------------------------------------------------------

void BoxOfBlockTree(Superblock* block, Box* box)
{
    WalkBlockTree(block, [&](GlSeg* s) {
        // Rounds outward, so fractional cut points stay inside the integer box: a minimum of -3.5
        // becomes -4 and a maximum of 10.2 becomes 11.
        box->minX = std::min<int32_t>(box->minX, int32_t(std::floor(std::min(s->psx, s->pex))));
        box->minY = std::min<int32_t>(box->minY, int32_t(std::floor(std::min(s->psy, s->pey))));
        box->maxX = std::max<int32_t>(box->maxX, int32_t(std::ceil(std::max(s->psx, s->pex))));
        box->maxY = std::max<int32_t>(box->maxY, int32_t(std::ceil(std::max(s->psy, s->pey))));
        return false;
    });
}

GlSubsector* MakeGlSubsector(GlBuild* b, Superblock* block)
{
    b->subsectors.push_back(GlSubsector{nullptr, int32_t(b->subsectors.size()), 0, 0});
    GlSubsector* sub = &b->subsectors.back();
    double sumX = 0, sumY = 0;
    int32_t count = 0;
    // The segs are collected first, because relinking `next` during the walk would lead it into
    // the subsector's list.
    std::vector<GlSeg*> taken;
    WalkBlockTree(block, [&](GlSeg* s) {
        taken.push_back(s);
        return false;
    });
    for (GlSeg* s : taken) {
        s->block = nullptr;
        s->next = sub->segs;
        sub->segs = s;
        sumX += s->psx + s->pex;
        sumY += s->psy + s->pey;
        count++;
    }
    // The centre is the mean of all seg ends. For a closed square from (0,0) to (64,64) it is
    // (32,32). ClockwiseOrder measures its angles from here.
    if (count > 0) {
        sub->midX = sumX / (2.0 * count);
        sub->midY = sumY / (2.0 * count);
    }
    FreeBlockTree(b, block);
    return sub;
}

// A block still to be made into a subsector or a node, and the child field
// that takes the result.
struct PendingGlSide {
    Superblock* block;
    const GuideNode* guide;
    Child* slot;
};

// The node or subsector of one block; a node's two sides are pushed so that
// the left one is handled first.
Child BuildGlNode(GlBuild* b, Superblock* block, const GuideNode* guide, std::vector<PendingGlSide>* pending)
{
    bool guided, against;
    GlSeg* chosen = ChooseGlPartition(block, guide, &guided, &against);
    if (!chosen)
        return Child{nullptr, MakeGlSubsector(b, block)};

    Divider d{b, PartitionOf(*chosen), nullptr, nullptr, {}};
    // Both sides start with the parent's rectangle and no halves, so filing rebuilds a block tree
    // for each.
    d.left = NewBlock(b, block->x1, block->y1, block->x2, block->y2, nullptr);
    d.right = NewBlock(b, block->x1, block->y1, block->x2, block->y2, nullptr);
    d.SortSegsBySide(block);
    FreeBlockTree(b, block);
    // Checked before the minisegs are made, because these would give both sides a seg and hide an
    // empty one.
    if (d.right->realNum + d.right->miniNum == 0)
        BspError("seglist with no RIGHT side?");
    if (d.left->realNum + d.left->miniNum == 0)
        BspError("seglist with no LEFT side?");
    d.CloseGapsAlongPartition();

    b->nodes.emplace_back();
    GlNode* node = &b->nodes.back();
    node->x = int32_t(d.p.psx);
    node->y = int32_t(d.p.psy);
    node->dx = int32_t(d.p.pdx);
    node->dy = int32_t(d.p.pdy);
    node->tooLong = d.p.length >= kGlLongPartition;
    // Starts inverted, so the first seg of a side sets all four limits.
    node->rightBox = node->leftBox = Box{32767, 32767, -32768, -32768};
    BoxOfBlockTree(d.right, &node->rightBox);
    BoxOfBlockTree(d.left, &node->leftBox);
    node->number = -1;

    const GuideNode* leftGuide = nullptr;
    const GuideNode* rightGuide = nullptr;
    if (guided) {
        // A seg running against the guide has the guide's left on its right, so the children are
        // swapped to keep each guide with its own area.
        leftGuide = against ? guide->right : guide->left;
        rightGuide = against ? guide->left : guide->right;
    }
    // `slot` may point into the node because the deque never moves its elements. The right side is
    // pushed first, so the left one is popped first.
    pending->push_back(PendingGlSide{d.right, rightGuide, &node->right});
    pending->push_back(PendingGlSide{d.left, leftGuide, &node->left});
    return Child{node, nullptr};
}

// The whole tree, depth first with the left side before the right, from a
// work stack: the tree is as deep as the classic one it follows, which a
// damaged level can make as deep as it has segs.
Child BuildGlTree(GlBuild* b, Superblock* root, const GuideNode* guide)
{
    Child top;
    std::vector<PendingGlSide> pending{PendingGlSide{root, guide, &top}};
    while (!pending.empty()) {
        // Copied out before the pop, and needed by value because BuildGlNode pushes onto the same
        // vector, which may move its storage.
        PendingGlSide side = pending.back();
        pending.pop_back();
        *side.slot = BuildGlNode(b, side.block, side.guide, &pending);
    }
    return top;
}

// --- Load ------------------------------------------------------------------

std::vector<GuideNode> LoadGuideNodes(const BspTree& classic)
{
    // Sized in full before any address is taken, so a child pointer can refer to an entry that is
    // filled later in the loop. The vector must outlive the tree build.
    std::vector<GuideNode> guides(classic.tree.size());
    for (size_t i = 0; i < classic.tree.size(); i++) {
        const BspNode& n = classic.tree[i];
        guides[i] = GuideNode{double(n.x),
                              double(n.y),
                              double(n.dx),
                              double(n.dy),
                              n.rightNode >= 0 ? &guides[size_t(n.rightNode)] : nullptr,
                              n.leftNode >= 0 ? &guides[size_t(n.leftNode)] : nullptr};
    }
    return guides;
}

int32_t SectorOfSide(const BspLevel& level, uint32_t side)
{
    if (side == kNoSide || side >= level.sides.size())
        return kNone;
    int32_t sector = level.sides[side].sector;
    return sector >= 0 && size_t(sector) < level.sectors.size() ? sector : kNone;
}

void TipsFromLines(const BspLevel& level, std::deque<GlVertex>& vertices)
{
    for (const BspLineDef& line : level.lines) {
        GlVertex& s = vertices[line.start];
        GlVertex& e = vertices[line.end];
        int32_t front = SectorOfSide(level, line.front);
        int32_t back = SectorOfSide(level, line.back);
        // A line has its front on the right, so at its start the back is on the left. Seen from
        // its end the direction is reversed, and the two sectors change places.
        AddTip(&s, DirectionDegrees(e.x - s.x, e.y - s.y), back, front);
        AddTip(&e, DirectionDegrees(s.x - e.x, s.y - e.y), front, back);
    }
}

Superblock* MakeInitialGlSegs(GlBuild* b, const BspLevel& level, const BspGrid& grid)
{
    BspMessage(3, "Creating Segs...\n");
    // The root is a whole number of 128-unit cells in each direction, rounded up by GlRootBlocks,
    // which keeps the repeated halving on whole units.
    Superblock* root = NewBlock(b, grid.originX, grid.originY, grid.originX + 128 * GlRootBlocks(grid.columns),
                                grid.originY + 128 * GlRootBlocks(grid.rows), nullptr);
    for (size_t i = 0; i < level.lines.size(); i++) {
        const BspLineDef& line = level.lines[i];
        GlVertex* start = &b->vertices[line.start];
        GlVertex* end = &b->vertices[line.end];
        // Lines without length have no direction to divide by, so they yield no segs. Their tips
        // were already added by TipsFromLines.
        if (std::fabs(start->x - end->x) < 0.01 && std::fabs(start->y - end->y) < 0.01)
            continue;
        GlSeg* made[2] = {nullptr, nullptr};
        for (int side = 0; side < 2; side++) {
            uint32_t sidedef = side == 0 ? line.front : line.back;
            if (sidedef == kNoSide)
                continue;
            GlSeg proto{};
            // The back seg runs from the line's end to its start, which puts its own sector on its
            // right as for the front seg.
            proto.start = side == 0 ? start : end;
            proto.end = side == 0 ? end : start;
            proto.line = int32_t(i);
            proto.sourceLine = int32_t(i);
            proto.side = side;
            proto.sector = SectorOfSide(level, sidedef);
            GlSeg* s = NewSeg(b, proto);
            SetSegGeometry(s);
            if (s->sector == kNone) {
                BspWarning("Invalid sidedef on linedef #%d?\n", int32_t(i));
                b->result = -1;
            }
            if (s->length == 0)
                BspError("Seg %p 0 length.", static_cast<void*>(s));
            made[side] = s;
        }
        if (made[0] && made[1]) {
            made[0]->partner = made[1];
            made[1]->partner = made[0];
        }
        for (GlSeg* s : made)
            if (s)
                FileSegInBlock(b, root, s);
    }
    return root;
}

// --- Output ----------------------------------------------------------------

// Orders a subsector's segs clockwise around its centre: by the angle of
// their start, descending; angles within the tolerance keep their order.
std::vector<GlSeg*> ClockwiseOrder(const GlSubsector& sub)
{
    std::vector<GlSeg*> segs;
    for (GlSeg* s = sub.segs; s; s = s->next)
        segs.push_back(s);
    std::vector<double> angle(segs.size());
    for (size_t i = 0; i < segs.size(); i++)
        angle[i] = DirectionDegrees(segs[i]->psx - sub.midX, segs[i]->psy - sub.midY);
    size_t i = 0;
    while (i + 1 < segs.size()) {
        // Swaps a pair that is out of order and steps back to compare the moved seg with the one
        // before it. Angles 10, 90, 45 become 90, 10, 45 and then 90, 45, 10. Equal angles are
        // never swapped, so the loop ends.
        if (angle[i] + kGlAngleEpsilon < angle[i + 1]) {
            std::swap(segs[i], segs[i + 1]);
            std::swap(angle[i], angle[i + 1]);
            if (i > 0)
                i--;
        } else {
            i++;
        }
    }
    return segs;
}

// Nodes must be numbered before this is called, while a subsector has its number from creation.
// The top bit tells the two kinds apart.
uint32_t ChildValue(const Child& c)
{
    if (c.node)
        return uint32_t(c.node->number);
    return uint32_t(c.subsector->index) | kSubsectorBit;
}

// Numbers the nodes in post-order (right subtree, left subtree, node), from
// a work stack since the tree may be as deep as it has nodes.
void NumberNodes(GlNode* root, int32_t* next, std::vector<GlNode*>* order)
{
    struct Frame {
        GlNode* node;
        int stage;
    };
    std::vector<Frame> stack{Frame{root, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        GlNode* node = f.node;
        if (f.stage == 0) {
            // The stage is advanced before the push, because the push may move the stack and leave
            // `f` dangling.
            f.stage = 1;
            if (node->right.node)
                stack.push_back(Frame{node->right.node, 0});
        } else if (f.stage == 1) {
            f.stage = 2;
            if (node->left.node)
                stack.push_back(Frame{node->left.node, 0});
        } else {
            // Reached after both subtrees are done, so children have lower numbers than their
            // parent and the root comes last in `order`.
            node->number = (*next)++;
            order->push_back(node);
            stack.pop_back();
        }
    }
}

BspBox StoredBox(const Box& b) { return BspBox{int16_t(b.maxY), int16_t(b.minY), int16_t(b.minX), int16_t(b.maxX)}; }

void EmitGlLumps(GlBuild* b, const Child& root, GlOutput* out)
{
    const bool quiet = b->settings->quiet;
    std::vector<GlSeg*> ordered;
    for (GlSubsector& sub : b->subsectors) {
        std::vector<GlSeg*> segs = ClockwiseOrder(sub);
        bool hasReal = false;
        uint32_t first = uint32_t(ordered.size());
        for (GlSeg* s : segs) {
            // Numbers run on through the subsectors, so each one's segs are contiguous and `first`
            // with the count describes them. All numbers must exist before the records are
            // written, since a partner may be in a later subsector.
            s->index = int32_t(ordered.size());
            ordered.push_back(s);
            hasReal |= s->line != kNone;
        }
        if (!hasReal)
            BspError("Ssec %d ~(%1.1f,%1.1f) has no seg?\n", sub.index, sub.midX, sub.midY);
        out->subsectors.push_back(GlSubsectorRecord{uint16_t(segs.size()), first});
    }

    // Coordinates are written as 16.16 fixed point: 1.5 becomes 98304. Only new vertices are
    // listed, as the level's own are referenced by their plain numbers.
    for (const GlVertex* v : b->created)
        out->vertices.push_back(GlVertexRecord{int32_t(v->x * 65536.0), int32_t(v->y * 65536.0)});
    if (!quiet)
        BspMessage(3, "GLverts     ... %5d\n", int32_t(out->vertices.size()));
    if (out->vertices.size() != b->created.size())
        BspError("GLVertices (%d != %d)", int32_t(out->vertices.size()), int32_t(b->created.size()));

    // A seg still at -1 is in no subsector's list, which means it was lost while dividing.
    for (GlSeg& s : b->segs)
        if (s.index < 0)
            BspError("Seg %p ssec error!", static_cast<void*>(&s));
    for (const GlSeg* s : ordered) {
        bool mini = s->line == kNone;
        out->segs.push_back(GlSegRecord{
            s->start->index, s->end->index, mini ? 0xFFFFFFFFu : uint32_t(s->line), mini ? 0u : uint32_t(s->side),
            s->partner && s->partner->index >= 0 ? uint32_t(s->partner->index) : 0xFFFFFFFFu});
        if (mini)
            out->minisegCount++;
    }
    if (!quiet)
        BspMessage(3, "GLsegs      ... %5d\n", int32_t(out->segs.size()));
    if (out->segs.size() != ordered.size())
        BspError("GLSegs verify (%d != %d)", int32_t(out->segs.size()), int32_t(ordered.size()));
    if (!quiet)
        BspMessage(3, "GLsubsec    ... %5d\n", int32_t(out->subsectors.size()));

    // The whole level became one subsector, so there is no node to write.
    if (!root.node)
        return;
    std::vector<GlNode*> order;
    int32_t next = 0;
    NumberNodes(root.node, &next, &order);
    for (const GlNode* n : order) {
        GlNodeRecord r{};
        r.x = int16_t(n->x);
        r.y = int16_t(n->y);
        // Halving lets a long partition fit 16 bits while keeping its direction: a dx of 40000 is
        // written as 20000.
        r.dx = int16_t(n->tooLong ? n->dx / 2 : n->dx);
        r.dy = int16_t(n->tooLong ? n->dy / 2 : n->dy);
        r.rightBox = StoredBox(n->rightBox);
        r.leftBox = StoredBox(n->leftBox);
        r.rightChild = ChildValue(n->right);
        r.leftChild = ChildValue(n->left);
        out->nodes.push_back(r);
    }
    if (!quiet)
        BspMessage(3, "GLnodes     ... %5d\n", int32_t(out->nodes.size()));
    if (out->nodes.size() != b->nodes.size())
        BspError("GL_NODES verify failed (%d != %d)", int32_t(out->nodes.size()), int32_t(b->nodes.size()));
}

// Copies the records as they lie in memory, so their struct layout and the machine's byte order
// become the lump's format.
template <typename T> void AppendBytes(std::vector<uint8_t>* bytes, const T* records, size_t count)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(records);
    bytes->insert(bytes->end(), p, p + count * sizeof(T));
}

}  // namespace

double DirectionDegrees(double dx, double dy)
{
    // A vertical direction returns an exact value without going through atan2. A zero vector falls
    // into this branch too and gives 270.
    if (dx == 0)
        return dy > 0 ? 90.0 : 270.0;
    double angle = std::atan2(dy, dx) * 180.0 / M_PI;
    // Brings atan2's negative half into range: the direction (1,-1) gives -45 and returns 315.
    return angle < 0 ? angle + 360.0 : angle;
}

// Rounds up to a power of two: 3 becomes 4 and 5 becomes 8. Values below 3 come back unchanged.
int32_t GlRootBlocks(int32_t n)
{
    if (n < 3)
        return n;
    int32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

int BuildGlNodes(const BspLevel& level, const BspTree& classic, const BspGrid& grid, const BspSettings& settings,
                 GlOutput* out)
{
    FreeGlLevel(out);
    // This also guarantees that guides[0], the root of the classic tree, exists below.
    if (classic.tree.size() < 2)
        BspFatal("You must have at least 2 sectors for GL nodes");
    GlBuild b;
    b.settings = &settings;
    // Loaded in level order before anything else, because the lines refer to vertices by position
    // in this deque. New ones are appended behind them.
    for (size_t i = 0; i < level.vertices.size(); i++)
        b.vertices.push_back(GlVertex{uint32_t(i), double(level.vertices[i].x), double(level.vertices[i].y), {}});
    TipsFromLines(level, b.vertices);
    std::vector<GuideNode> guides = LoadGuideNodes(classic);
    Superblock* root = MakeInitialGlSegs(&b, level, grid);
    Child top = BuildGlTree(&b, root, &guides[0]);
    EmitGlLumps(&b, top, out);
    return b.result;
}

void FreeGlLevel(GlOutput* out) { *out = GlOutput{}; }

void EncodeGlLumps(const GlOutput& out, GlLumps* lumps)
{
    *lumps = GlLumps{};
    static const char kMagic[4] = {'g', 'N', 'd', '6'};
    lumps->vert.assign(kMagic, kMagic + 4);
    AppendBytes(&lumps->vert, out.vertices.data(), out.vertices.size());
    AppendBytes(&lumps->segs, out.segs.data(), out.segs.size());
    for (const GlSubsectorRecord& s : out.subsectors) {
        // The count is 16 bits in the record but 32 in this lump, so each subsector takes 8 bytes
        // here.
        const uint32_t wide[2] = {s.segCount, s.firstSeg};
        AppendBytes(&lumps->ssect, wide, 2);
    }
    AppendBytes(&lumps->nodes, out.nodes.data(), out.nodes.size());
}

void GlMarkerName(const char* levelName, char name[8])
{
    // Names shorter than the field are padded with zeros, while a five-letter one fills it without
    // a terminator: "MAP01" gives "GL_MAP01", so the result is not always a C string.
    memset(name, 0, 8);
    memcpy(name, "GL_", 3);
    for (int i = 0; i < 5 && levelName[i]; i++)
        name[3 + i] = levelName[i];
}

std::vector<uint8_t> GlMarkerText(const char markerField[8], const char* stamp)
{
    // "LVL=", the 8-byte marker field, " DATE=" and the stamp in 23 bytes.
    std::vector<uint8_t> text(4 + 8 + 6 + 23, 0);
    memcpy(text.data(), "LVL=", 4);
    memcpy(text.data() + 4, markerField, 8);
    memcpy(text.data() + 12, " DATE=", 6);
    // A longer stamp is cut to 23 bytes and a shorter one leaves zeros behind it, so the text is
    // always 41 bytes.
    memcpy(text.data() + 18, stamp, std::min<size_t>(strlen(stamp), 23));
    return text;
}
