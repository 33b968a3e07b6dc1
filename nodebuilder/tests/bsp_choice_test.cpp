// The partition choice against a plain reading of the evaluators' rules:
// every candidate walked seg by seg, in list order, given up at the first
// running cost that reaches the best so far. Lists of both the short and
// the long kind (the long ones are walked over the bounds of runs of segs,
// with the candidates on one line together) on grids, where many segs lie
// on one line, touch each other or cross near their starts.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <random>

#include "nodebuilder/bsp.h"

namespace {

BspSeg Seg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t lineTag)
{
    BspSeg s{};
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    s.dx = x1 - x2;
    s.dy = y1 - y2;
    s.length = int32_t(std::sqrt(double(s.dx) * s.dx + double(s.dy) * s.dy));
    s.lineTag = lineTag;
    return s;
}

struct Walked {
    bool givenUp = false;
    int32_t cost = 0, right = 0, left = 0;
};

// One candidate, read straight from the rules (the crossing's distance
// along S with the division).
Walked WalkCandidate(const BspSegList& list, size_t ci, const BspSettings& set, int32_t bestCost)
{
    const BspSeg& c = list[ci];
    const int64_t base = int64_t(c.dx) * c.y1 - int64_t(c.dy) * c.x1;
    Walked w;
    int32_t k = 0, n = 0;
    for (size_t si = 0; si < list.size(); si++) {
        if (si == ci) {
            w.right++;
            continue;
        }
        const BspSeg& s = list[si];
        int64_t a = int64_t(s.y1) * c.dx - int64_t(s.x1) * c.dy - base;
        int64_t b = int64_t(s.y2) * c.dx - int64_t(s.x2) * c.dy - base;
        bool byDirection = false, split = false;
        if (a != 0 && b != 0 && (a < 0) != (b < 0)) {
            split = int64_t(s.length) * a / (a - b) >= 2;
            byDirection = !split;
        } else if (a == 0 && b == 0) {
            byDirection = true;
        } else if (a > 0 && b > 0) {
            w.right++;
        } else if (a < 0 && b < 0) {
            w.left++;
        }
        if (byDirection)
            (int64_t(s.dx) * c.dx + int64_t(s.dy) * c.dy < 0 ? w.left : w.right)++;
        int32_t splitCost = 0;
        if (split) {
            w.right++;
            w.left++;
            splitCost = set.splitFactor + (s.lineTag >= set.lineTagLimit ? set.splitPenalty : 0);
        }
        n++;
        if (set.nodeType == 1) {
            k += splitCost;
            w.cost = std::max(w.right, w.left) - 2 * n / 3 + k;
        } else if (set.nodeType == 2) {
            bool crossing = a != 0 && b != 0 && (a < 0) != (b < 0);
            k += 1 + splitCost + (crossing ? 0 : 1);
            w.cost = std::max(w.right, w.left) + k;
        } else {
            k += 2 * splitCost;
            w.cost = std::max(w.right, w.left) + k;
        }
        if (w.cost >= bestCost) {
            w.givenUp = true;
            return w;
        }
    }
    return w;
}

int32_t ReferenceChoice(const BspSegList& list, const BspSettings& set)
{
    int32_t best = -1, bestCost = INT32_MAX;
    for (size_t ci = 0; ci < list.size(); ci++) {
        Walked w = WalkCandidate(list, ci, set, bestCost);
        if (!w.givenUp && w.cost < bestCost && w.right >= 1 && w.left >= 1) {
            best = int32_t(ci);
            bestCost = w.cost;
        }
    }
    return best < 0 ? 0 : best;
}

// A list of `count` segs on a grid of `cell` units, `span` cells wide:
// walls along the grid lines (many on one line, both ways), some diagonals
// and some short segs that cross a grid line within two units of their
// start. The last seg lies on the first one's line, running its way.
BspSegList GridList(std::mt19937* rng, size_t count, int32_t cell, int32_t span)
{
    auto pick = [&](int32_t n) { return int32_t((*rng)() % uint32_t(n)); };
    BspSegList list;
    while (list.size() + 1 < count) {
        int32_t x = pick(span) * cell, y = pick(span) * cell, len = (1 + pick(3)) * cell;
        int32_t tag = pick(8) == 0 ? 950 : 0;
        switch (pick(8)) {
        case 0: list.push_back(Seg(x, y, x + len, y + len, tag)); break;
        case 1:
            // Across the line y = grid, one unit before it.
            list.push_back(Seg(x + 3, y - 1, x + 3 + pick(3), y + 2, tag));
            break;
        default: {
            bool horizontal = pick(2) == 0, forward = pick(2) == 0;
            int32_t x2 = horizontal ? x + len : x, y2 = horizontal ? y : y + len;
            list.push_back(forward ? Seg(x, y, x2, y2, tag) : Seg(x2, y2, x, y, tag));
        }
        }
    }
    const BspSeg& first = list.front();
    list.push_back(Seg(first.x2, first.y2, 2 * first.x2 - first.x1, 2 * first.y2 - first.y1, 0));
    return list;
}

// A list of `count` segs in random order: walls along a few grid lines cut
// into short pieces running either way (many candidates on one line), and
// the grid segs of GridList between them.
BspSegList WallsList(std::mt19937* rng, size_t count, int32_t cell, int32_t span)
{
    auto pick = [&](int32_t n) { return int32_t((*rng)() % uint32_t(n)); };
    BspSegList list = GridList(rng, std::max<size_t>(count / 2, 2), cell, span);
    while (list.size() < count) {
        int32_t at = pick(span) * cell, from = pick(span * cell), len = 1 + pick(cell);
        bool horizontal = pick(2) == 0, forward = pick(2) == 0;
        BspSeg s = horizontal ? Seg(from, at, from + len, at, 0) : Seg(at, from, at, from + len, 0);
        list.push_back(forward ? s : Seg(s.x2, s.y2, s.x1, s.y1, 0));
    }
    // The last wall piece first, the rest shuffled: its line is walked
    // against no best cost yet, so to the end, and every later candidate on
    // it is decided by what that walk found.
    std::shuffle(list.begin(), list.end() - 1, *rng);
    std::rotate(list.begin(), list.end() - 1, list.end());
    return list;
}

struct Setting {
    int nodeType;
    int32_t splitFactor, splitPenalty, lineTagLimit;
};

const Setting kSettings[] = {
    {1, 16, 1024, 32000}, {2, 16, 1024, 32000}, {3, 16, 1024, 32000},
    {1, 1, 64, 900},      {2, 100, 6400, 900},  {3, 8, 512, 900},
};

BspSettings SettingsOf(const Setting& s)
{
    BspSettings set;
    set.nodeType = s.nodeType;
    set.splitFactor = s.splitFactor;
    set.splitPenalty = s.splitPenalty;
    set.lineTagLimit = s.lineTagLimit;
    return set;
}

void ExpectReferenceChoice(const BspSegList& list, const char* kind, int round)
{
    for (const Setting& s : kSettings) {
        BspSettings set = SettingsOf(s);
        BspSegList copy = list;
        EXPECT_EQ(ChoosePartition(&copy, set), ReferenceChoice(list, set))
            << kind << " list of " << list.size() << " segs, round " << round << ", type " << s.nodeType
            << ", split factor " << s.splitFactor;
    }
}

}  // namespace

// Short lists, walked seg by seg: many of them, since a cost that may be
// skipped only matters where it just reaches the best.
TEST(BspChoice, ShortListsChooseAsTheRulesReadSegBySeg)
{
    std::mt19937 rng(20261216);
    for (int round = 0; round < 2000; round++)
        ExpectReferenceChoice(GridList(&rng, 3 + rng() % 40, 16, 4), "grid", round);
}

// Long lists, walked over the bounds of runs of segs, with the candidates
// on one line together.
TEST(BspChoice, LongListsChooseAsTheRulesReadSegBySeg)
{
    std::mt19937 rng(16);
    for (int round = 0; round < 6; round++)
        ExpectReferenceChoice(GridList(&rng, 256 + rng() % 400, 16 + 16 * (rng() % 3), 8 + rng() % 40), "grid", round);
    for (int round = 0; round < 50; round++)
        ExpectReferenceChoice(WallsList(&rng, 256 + rng() % 64, 16 + 16 * (rng() % 3), 6 + rng() % 10), "walls", round);
}

TEST(BspChoice, CostOfEachCandidateAsTheRulesReadIt)
{
    std::mt19937 rng(7);
    for (size_t count : {30, 400}) {
        BspSegList list = GridList(&rng, count, 32, 10);
        for (const Setting& s : kSettings) {
            BspSettings set = SettingsOf(s);
            for (size_t ci = 0; ci < list.size(); ci += 7) {
                Walked w = WalkCandidate(list, ci, set, INT32_MAX);
                int32_t right = -1, left = -1;
                BspSegList copy = list;
                EXPECT_EQ(PartitionCost(&copy, int32_t(ci), set, &right, &left), w.cost) << "candidate " << ci;
                EXPECT_EQ(right, w.right);
                EXPECT_EQ(left, w.left);
            }
        }
    }
}
