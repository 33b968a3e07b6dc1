// regions.cpp - see regions.h.
#include "testsupport/regions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <tuple>

namespace {

uint32_t SideOf(const ObjectSet& set, const RegionEdge& e)
{
    const LineDef& l = set.lineDefs[e.line];
    return e.side ? l.backSide : l.frontSide;
}

int32_t SectorOfSide(const ObjectSet& set, uint32_t side)
{
    return side == LINE_SIDE_NONE ? -1 : (int32_t)set.sideDefs[side].sector;
}

double Direction(const ObjectSet& set, uint32_t from, uint32_t to)
{
    const Vertex& a = set.vertexes[from];
    const Vertex& b = set.vertexes[to];
    return std::atan2((double)b.y - a.y, (double)b.x - a.x);
}

// Linedefs stacked between the same two vertexes: the regions are walked
// along the first of them, and the others' sides facing a region belong to
// it as the first's do.
struct Stacks {
    std::vector<uint32_t> first;                       // by line: the first of its stack
    std::map<uint32_t, std::vector<uint32_t>> others;  // by first line: the lines stacked on it

    explicit Stacks(const ObjectSet& set)
        : first((size_t)set.lineDefCount)
    {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> byEnds;
        for (int32_t i = 0; i < set.lineDefCount; i++) {
            const LineDef& l = set.lineDefs[i];
            auto key = std::make_pair(std::min(l.startVertex, l.endVertex), std::max(l.startVertex, l.endVertex));
            first[(size_t)i] = byEnds.emplace(key, (uint32_t)i).first->second;
            if (first[(size_t)i] != (uint32_t)i)
                others[first[(size_t)i]].push_back((uint32_t)i);
        }
    }
    // Calls f with the side of e's line and of each line stacked on it that
    // faces e's region.
    template <typename F> void Sides(const ObjectSet& set, const RegionEdge& e, F f) const
    {
        f(e);
        auto at = others.find(e.line);
        if (at == others.end())
            return;
        for (uint32_t m : at->second)
            f(RegionEdge{m, set.lineDefs[m].startVertex == set.lineDefs[e.line].startVertex ? e.side : 1 - e.side});
    }
};

}  // namespace

std::vector<Region> TraceRegions(const ObjectSet& set)
{
    const Stacks stacks(set);
    std::vector<std::vector<uint32_t>> at((size_t)set.vertexCount);
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (l.startVertex != l.endVertex && stacks.first[(size_t)i] == (uint32_t)i) {
            at[l.startVertex].push_back((uint32_t)i);
            at[l.endVertex].push_back((uint32_t)i);
        }
    }
    std::vector<Region> regions;
    std::vector<char> walked((size_t)set.lineDefCount * 2, 0);
    for (int32_t i = 0; i < set.lineDefCount; i++)
        for (int side = 0; side < 2; side++) {
            const LineDef& first = set.lineDefs[i];
            if (first.startVertex == first.endVertex || stacks.first[(size_t)i] != (uint32_t)i ||
                walked[(size_t)i * 2 + side])
                continue;
            Region r;
            RegionEdge e{(uint32_t)i, side};
            double sum = 0;
            while (!walked[(size_t)e.line * 2 + e.side]) {
                walked[(size_t)e.line * 2 + e.side] = 1;
                r.edges.push_back(e);
                const LineDef& l = set.lineDefs[e.line];
                uint32_t from = e.side ? l.endVertex : l.startVertex, to = e.side ? l.startVertex : l.endVertex;
                const Vertex& a = set.vertexes[from];
                const Vertex& b = set.vertexes[to];
                sum += (double)a.x * b.y - (double)b.x * a.y;
                // Keep the region on the right: the next line is the first
                // one counter-clockwise from the way back.
                double back = Direction(set, to, from), best = 10;
                RegionEdge next{e.line, 1 - e.side};
                for (uint32_t m : at[to]) {
                    if (m == e.line)
                        continue;
                    const LineDef& n = set.lineDefs[m];
                    uint32_t other = n.startVertex == to ? n.endVertex : n.startVertex;
                    double turn = std::fmod(Direction(set, to, other) - back + 4 * M_PI, 2 * M_PI);
                    if (turn <= 1e-12)
                        turn = 2 * M_PI;
                    if (turn < best)
                        best = turn, next = {m, n.startVertex == to ? 0 : 1};
                }
                e = next;
            }
            r.area = -sum / 2;
            regions.push_back(std::move(r));
        }
    return regions;
}

// The groups of linedefs joined at their ends: a number per vertex.
static std::vector<uint32_t> Groups(const ObjectSet& set)
{
    std::vector<uint32_t> up((size_t)set.vertexCount);
    for (size_t v = 0; v < up.size(); v++)
        up[v] = (uint32_t)v;
    auto root = [&](uint32_t v) {
        while (up[v] != v)
            v = up[v] = up[up[v]];
        return v;
    };
    for (int32_t i = 0; i < set.lineDefCount; i++)
        up[root(set.lineDefs[i].startVertex)] = root(set.lineDefs[i].endVertex);
    for (size_t v = 0; v < up.size(); v++)
        up[v] = root((uint32_t)v);
    return up;
}

static bool InsideRegion(const ObjectSet& set, const Region& r, double x, double y)
{
    bool in = false;
    for (const RegionEdge& e : r.edges) {
        const LineDef& l = set.lineDefs[e.line];
        const Vertex& a = set.vertexes[e.side ? l.endVertex : l.startVertex];
        const Vertex& b = set.vertexes[e.side ? l.startVertex : l.endVertex];
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ((double)b.x - a.x) / ((double)b.y - a.y))
            in = !in;
    }
    return in;
}

// The sector most sides of region r show. The sides of lines ignore names
// (a fault the level brought: a stack whose lines disagree) are left out
// while others are there, so that the region's own sector wins whichever
// side its walk began with.
static int32_t SectorShownBy(const ObjectSet& set, const Stacks& stacks, const Region& r,
                             const std::function<bool(uint32_t)>& ignore)
{
    std::map<int32_t, int> votes, faulty;
    for (const RegionEdge& edge : r.edges)
        stacks.Sides(set, edge, [&](const RegionEdge& e) {
            (ignore && ignore(e.line) ? faulty : votes)[SectorOfSide(set, SideOf(set, e))]++;
        });
    if (votes.empty())
        votes = faulty;
    int32_t most = -1;
    int count = 0;
    for (const auto& [sector, n] : votes)
        if (n > count)
            most = sector, count = n;
    return most;
}

// The outlines round groups whose sides do not show the sector of the
// smallest region of another group that holds them (the void when none
// does).
static int CountWrongIslands(const ObjectSet& set, const Stacks& stacks, const std::vector<Region>& regions,
                             const std::function<bool(const Region&)>& ignored,
                             const std::function<bool(uint32_t)>& ignore, std::string* first)
{
    std::vector<uint32_t> group = Groups(set);
    auto groupOf = [&](const Region& r) { return group[set.lineDefs[r.edges[0].line].startVertex]; };
    int wrong = 0;
    for (const Region& r : regions) {
        if (r.area > 0 || ignored(r))
            continue;
        const RegionEdge& e = r.edges[0];
        const LineDef& l = set.lineDefs[e.line];
        const Vertex& a = set.vertexes[l.startVertex];
        const Vertex& b = set.vertexes[l.endVertex];
        double x = a.x + 0.5137 * (b.x - a.x), y = a.y + 0.5137 * (b.y - a.y);
        const Region* holder = nullptr;
        for (const Region& h : regions)
            if (h.area > 0 && groupOf(h) != groupOf(r) && (!holder || h.area < holder->area) &&
                InsideRegion(set, h, x, y))
                holder = &h;
        int32_t expected = holder ? SectorShownBy(set, stacks, *holder, ignore) : -1;
        bool found = false;
        for (const RegionEdge& edge : r.edges)
            stacks.Sides(set, edge, [&](const RegionEdge& o) {
                if (found || SectorOfSide(set, SideOf(set, o)) == expected)
                    return;
                found = true;
                if (first->empty())
                    *first = "the outline round linedef " + std::to_string(o.line) + " shows sector " +
                             std::to_string(SectorOfSide(set, SideOf(set, o))) + " in a region of sector " +
                             std::to_string(expected);
            });
        wrong += found;
    }
    return wrong;
}

std::string CheckRegionSectors(const ObjectSet& set, int* mixed, int* sameBothSides, int* islands,
                               const std::function<bool(uint32_t)>& ignore, std::vector<uint32_t>* sameLines)
{
    auto ignored = [&](const Region& r) {
        if (!ignore)
            return false;
        for (const RegionEdge& e : r.edges)
            if (ignore(e.line))
                return true;
        return false;
    };
    std::string first;
    int mixedCount = 0, sameCount = 0;
    std::vector<int32_t> regionOf((size_t)set.lineDefCount * 2, -1);
    const Stacks stacks(set);
    std::vector<Region> regions = TraceRegions(set);
    for (size_t k = 0; k < regions.size(); k++) {
        std::set<int32_t> sectors;
        for (const RegionEdge& edge : regions[k].edges)
            stacks.Sides(set, edge, [&](const RegionEdge& e) {
                regionOf[(size_t)e.line * 2 + e.side] = (int32_t)k;
                sectors.insert(SectorOfSide(set, SideOf(set, e)));
            });
        if (sectors.size() > 1 && !ignored(regions[k])) {
            mixedCount++;
            if (first.empty()) {
                first = "the region beside linedef " + std::to_string(regions[k].edges[0].line) + " side " +
                        std::to_string(regions[k].edges[0].side) + " has sectors";
                for (int32_t s : sectors)
                    first += " " + std::to_string(s);
                int32_t one = SectorOfSide(set, SideOf(set, regions[k].edges[0]));
                bool told = false;
                for (const RegionEdge& edge : regions[k].edges)
                    stacks.Sides(set, edge, [&](const RegionEdge& e) {
                        if (told || SectorOfSide(set, SideOf(set, e)) == one)
                            return;
                        told = true;
                        first += " (" + std::to_string(SectorOfSide(set, SideOf(set, e))) + " on linedef " +
                                 std::to_string(e.line) + " side " + std::to_string(e.side) + ")";
                    });
            }
        }
    }
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (l.frontSide == LINE_SIDE_NONE || l.backSide == LINE_SIDE_NONE ||
            SectorOfSide(set, l.frontSide) != SectorOfSide(set, l.backSide) ||
            regionOf[(size_t)i * 2] == regionOf[(size_t)i * 2 + 1] || (ignore && ignore((uint32_t)i)))
            continue;
        sameCount++;
        if (sameLines)
            sameLines->push_back((uint32_t)i);
        if (first.empty())
            first = "linedef " + std::to_string(i) + " has sector " + std::to_string(SectorOfSide(set, l.frontSide)) +
                    " on both sides between two regions";
    }
    int islandCount = CountWrongIslands(set, stacks, regions, ignored, ignore, &first);
    if (islands)
        *islands = islandCount;
    if (mixed)
        *mixed = mixedCount;
    if (sameBothSides)
        *sameBothSides = sameCount;
    return first;
}

int32_t SectorOfPoint(const ObjectSet& set, double x, double y, int32_t* met)
{
    double nearest = INFINITY;
    int32_t sector = -1;
    if (met)
        *met = -1;
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        const Vertex& a = set.vertexes[l.startVertex];
        const Vertex& b = set.vertexes[l.endVertex];
        if ((a.y > y) == (b.y > y))
            continue;
        double cx = a.x + (y - a.y) * (b.x - a.x) / ((double)b.y - a.y);
        if (cx <= x || cx >= nearest)
            continue;
        nearest = cx;
        if (met)
            *met = i;
        // The point lies right of start -> end when the cross product is negative.
        double cross = ((double)b.x - a.x) * (y - a.y) - ((double)b.y - a.y) * (x - a.x);
        sector = SectorOfSide(set, cross < 0 ? l.frontSide : l.backSide);
    }
    return sector;
}

// --- what stays as it was ----------------------------------------------------------

namespace {

double PointToSegment(double x, double y, const Vertex& a, const Vertex& b)
{
    double dx = (double)b.x - a.x, dy = (double)b.y - a.y, len = dx * dx + dy * dy;
    double t = len > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len, 0.0, 1.0) : 0;
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

bool SegmentsCross(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d)
{
    auto side = [](const Vertex& p, const Vertex& q, const Vertex& r) {
        double s = ((double)q.x - p.x) * ((double)r.y - p.y) - ((double)q.y - p.y) * ((double)r.x - p.x);
        return (s > 0) - (s < 0);
    };
    return side(a, b, c) * side(a, b, d) <= 0 && side(c, d, a) * side(c, d, b) <= 0;
}

// The distance between segments a-b and c-d.
double SegmentDistance(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d)
{
    if (SegmentsCross(a, b, c, d))
        return 0;
    return std::min({PointToSegment(a.x, a.y, c, d), PointToSegment(b.x, b.y, c, d), PointToSegment(c.x, c.y, a, b),
                     PointToSegment(d.x, d.y, a, b)});
}

bool SamePlace(const Vertex& a, const Vertex& b) { return a.x == b.x && a.y == b.y; }

// The drawn outline, within reach of which lines may change, and the
// regions an open one closes (RegionsClosedBy), inside which and by whose
// borders they may too.
struct Outline {
    const std::vector<Vertex>& points;
    bool closed;
    double reach;
    std::vector<std::vector<Vertex>> regions;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;  // grown by reach

    Outline(const std::vector<Vertex>& p, bool c, double r, std::vector<std::vector<Vertex>> closedRegions = {})
        : points(p)
        , closed(c)
        , reach(r)
        , regions(std::move(closedRegions))
    {
        for (const Vertex& v : points)
            Grow(v);
        for (const std::vector<Vertex>& region : regions)
            for (const Vertex& v : region)
                Grow(v);
    }
    void Grow(const Vertex& v)
    {
        minX = std::min(minX, v.x - reach), maxX = std::max(maxX, v.x + reach);
        minY = std::min(minY, v.y - reach), maxY = std::max(maxY, v.y + reach);
    }
    size_t Segments() const { return points.size() < 2 ? 0 : closed ? points.size() : points.size() - 1; }
    // Calls f with each segment of the outline and of the regions' borders.
    template <typename F> bool AnySegment(F f) const
    {
        for (size_t i = 0; i < Segments(); i++)
            if (f(points[i], points[(i + 1) % points.size()]))
                return true;
        for (const std::vector<Vertex>& region : regions)
            for (size_t i = 0; i < region.size(); i++)
                if (f(region[i], region[(i + 1) % region.size()]))
                    return true;
        return false;
    }
    bool Near(const Vertex& a, const Vertex& b) const
    {
        if (std::max(a.x, b.x) < minX || std::min(a.x, b.x) > maxX || std::max(a.y, b.y) < minY ||
            std::min(a.y, b.y) > maxY)
            return false;
        if (AnySegment([&](const Vertex& p, const Vertex& q) { return SegmentDistance(a, b, p, q) <= reach; }))
            return true;
        return points.size() == 1 && PointToSegment(points[0].x, points[0].y, a, b) <= reach;
    }
    // 1 when both a and b lie within reach of one of the segments.
    bool Along(const Vertex& a, const Vertex& b) const
    {
        return AnySegment([&](const Vertex& p, const Vertex& q) {
            return PointToSegment(a.x, a.y, p, q) <= reach && PointToSegment(b.x, b.y, p, q) <= reach;
        });
    }
    // Where (x, y) lies against the outline: within reach of it (a click may
    // take a vertex a little off the point clicked), inside a closed one
    // (EnclosedByOutline) or a region an open one closes, else outside.
    Enclosure Where(double x, double y) const
    {
        if (AnySegment([&](const Vertex& p, const Vertex& q) { return PointToSegment(x, y, p, q) <= reach; }))
            return BY_THE_OUTLINE;
        if (closed && EnclosedByOutline(points, x, y))
            return INSIDE_DRAWING;
        for (const std::vector<Vertex>& region : regions) {
            bool in = false;
            for (size_t i = 0, j = region.size() - 1; i < region.size(); j = i++) {
                const Vertex &a = region[i], &b = region[j];
                if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ((double)b.x - a.x) / ((double)b.y - a.y))
                    in = !in;
            }
            if (in)
                return INSIDE_DRAWING;
        }
        return OUTSIDE_DRAWING;
    }
    // The same, told apart by an open outline that closes nothing.
    Enclosure Against(double x, double y) const
    {
        const Enclosure where = Where(x, y);
        return where == BY_THE_OUTLINE && !closed && regions.empty() ? BY_AN_OPEN_DRAWING : where;
    }
};

}  // namespace

namespace {
int32_t SectorOfSideOrVoid(const ObjectSet& set, uint32_t side);
std::vector<bool> ClosedSectors(const ObjectSet& set);
}  // namespace

namespace {

// The clicks as the drawing reads them: a click within three units of the
// one before, or of the first at the end, adds no point.
std::vector<Vertex> ClickedPoints(const std::vector<Vertex>& clicks)
{
    std::vector<Vertex> points;
    for (const Vertex& v : clicks)
        if (points.empty() || std::hypot(v.x - points.back().x, v.y - points.back().y) >= 3)
            points.push_back(v);
    while (points.size() > 1 && std::hypot(points.back().x - points[0].x, points.back().y - points[0].y) < 3)
        points.pop_back();
    return points;
}

// The loops the clicks close: parted where they come back to a point they
// passed, each closed back to where it began.
std::vector<std::vector<Vertex>> ClickedLoops(const std::vector<Vertex>& points)
{
    std::vector<std::vector<Vertex>> loops;
    std::vector<Vertex> open;
    for (const Vertex& v : points) {
        auto back = std::find_if(open.begin(), open.end(), [&](const Vertex& o) { return SamePlace(o, v); });
        if (back == open.end()) {
            open.push_back(v);
            continue;
        }
        loops.emplace_back(back, open.end());
        open.erase(back + 1, open.end());
    }
    loops.push_back(open);
    return loops;
}

// 1 when a loop holds (x, y): crossed an odd number of times by a ray.
bool HeldByLoops(const std::vector<std::vector<Vertex>>& loops, double x, double y)
{
    for (const std::vector<Vertex>& loop : loops) {
        bool in = false;
        for (size_t i = 0, j = loop.size() - 1; loop.size() >= 3 && i < loop.size(); j = i++) {
            const Vertex &a = loop[i], &b = loop[j];
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ((double)b.x - a.x) / ((double)b.y - a.y))
                in = !in;
        }
        if (in)
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::vector<Vertex>> RegionsClosedBy(const ObjectSet& before, const ObjectSet& after,
                                                 const std::vector<Vertex>& clicks)
{
    const std::vector<Vertex> points = ClickedPoints(clicks);
    const std::vector<std::vector<Vertex>> loops = ClickedLoops(points);
    const std::vector<Region> regions = TraceRegions(after);
    std::map<std::pair<uint32_t, int>, size_t> regionOf;
    for (size_t r = 0; r < regions.size(); r++)
        for (const RegionEdge& e : regions[r].edges)
            regionOf[{e.line, e.side}] = r;
    // Each line along a clicked side: the regions on its two hands, and
    // whether the loops hold each (-1: they tell neither).
    struct Hands {
        size_t region[2];
        int held;  // bit 0 the right hand, bit 1 the left; -1 untold
        bool made;
        size_t side;      // the clicked side it runs along
        double from, to;  // the stretch of that side it runs by, in units from its start
    };
    std::vector<Hands> lines;
    for (int32_t i = 0; i < after.lineDefCount; i++) {
        const LineDef& l = after.lineDefs[i];
        const Vertex &a = after.vertexes[l.startVertex], &b = after.vertexes[l.endVertex];
        auto right = regionOf.find({(uint32_t)i, 0}), left = regionOf.find({(uint32_t)i, 1});
        if (SamePlace(a, b) || right == regionOf.end() || left == regionOf.end())
            continue;
        // The clicked side it runs along (within a unit, at most an eighth of
        // a turn off its course), and a point a hair's breadth off that side
        // on each hand of the line, by the line's middle.
        size_t best = points.size();
        double nearest = INFINITY;
        for (size_t k = 0; k < points.size(); k++) {
            const Vertex &p = points[k], &q = points[(k + 1) % points.size()];
            const double off = PointToSegment(a.x, a.y, p, q) + PointToSegment(b.x, b.y, p, q);
            const double cosine = (((double)b.x - a.x) * (q.x - p.x) + ((double)b.y - a.y) * (q.y - p.y)) /
                                  (std::hypot(b.x - a.x, b.y - a.y) * std::hypot(q.x - p.x, q.y - p.y));
            if (PointToSegment(a.x, a.y, p, q) <= 1 && PointToSegment(b.x, b.y, p, q) <= 1 &&
                std::fabs(cosine) >= 0.7 && off < nearest)
                nearest = off, best = k;
        }
        if (best == points.size())
            continue;
        const Vertex &p = points[best], &q = points[(best + 1) % points.size()];
        const double dx = (double)q.x - p.x, dy = (double)q.y - p.y, length = std::hypot(dx, dy);
        const double t =
            std::clamp((((a.x + b.x) * 0.5 - p.x) * dx + ((a.y + b.y) * 0.5 - p.y) * dy) / (length * length), 0.0, 1.0);
        const double same = ((double)b.x - a.x) * dx + ((double)b.y - a.y) * dy > 0 ? 1 : -1;
        const double nx = same * dy / length * 0.01, ny = -same * dx / length * 0.01;  // right of the line
        const double mx = p.x + t * dx, my = p.y + t * dy;
        const int held = HeldByLoops(loops, mx + nx, my + ny) | HeldByLoops(loops, mx - nx, my - ny) << 1;
        bool made = true;  // not along a line that was there
        for (int32_t k = 0; k < before.lineDefCount && made; k++) {
            const Vertex& c = before.vertexes[before.lineDefs[k].startVertex];
            const Vertex& e = before.vertexes[before.lineDefs[k].endVertex];
            made = !(PointToSegment(a.x, a.y, c, e) <= 1 && PointToSegment(b.x, b.y, c, e) <= 1);
        }
        const double ta = ((a.x - p.x) * dx + (a.y - p.y) * dy) / length;
        const double tb = ((b.x - p.x) * dx + (b.y - p.y) * dy) / length;
        lines.push_back(
            {{right->second, left->second}, held ? held : -1, made, best, std::min(ta, tb), std::max(ta, tb)});
    }
    // A line of before beside a line the drawing made along the same stretch
    // of a side (a sliver between them, less than a unit wide) is not that
    // side: the made line is.
    std::vector<Hands> sides;
    for (const Hands& h : lines)
        if (h.made || std::none_of(lines.begin(), lines.end(), [&](const Hands& m) {
                return m.made && m.side == h.side && std::min(h.to, m.to) - std::max(h.from, m.from) > 1;
            }))
            sides.push_back(h);
    lines = std::move(sides);
    auto bounded = [&](size_t r) { return regions[r].area > 0.25; };
    // Clicks that go round the outside (the last part of a room, round a
    // corner it turns in at) hold the other hands.
    bool heldBounded = false, otherBounded = false;
    for (const Hands& h : lines)
        if (h.held == 1 || h.held == 2) {
            heldBounded = heldBounded || bounded(h.region[h.held - 1]);
            otherBounded = otherBounded || bounded(h.region[2 - h.held]);
        }
    // The line of before that a line of after lies along; -1 for none.
    auto alongBefore = [&](uint32_t i) {
        const Vertex &a = after.vertexes[after.lineDefs[i].startVertex],
                     &b = after.vertexes[after.lineDefs[i].endVertex];
        for (int32_t k = 0; k < before.lineDefCount; k++) {
            const Vertex& c = before.vertexes[before.lineDefs[k].startVertex];
            const Vertex& e = before.vertexes[before.lineDefs[k].endVertex];
            if (PointToSegment(a.x, a.y, c, e) <= 1 && PointToSegment(b.x, b.y, c, e) <= 1)
                return k;
        }
        return -1;
    };
    // A line an earlier drawing left unfinished: one sector on both hands,
    // or a side only, of a sector that does not close.
    const std::vector<bool> closes = ClosedSectors(before);
    auto unfinished = [&](int32_t k) {
        const int32_t front = SectorOfSideOrVoid(before, before.lineDefs[k].frontSide);
        const int32_t back = SectorOfSideOrVoid(before, before.lineDefs[k].backSide);
        if (front >= 0 && front == back)
            return true;
        const int32_t one = std::max(front, back);
        return (front < 0) != (back < 0) && (size_t)one < closes.size() && !closes[(size_t)one];
    };
    // The length of a region's old walls, but the unfinished ones; and
    // whether an unfinished one parts two regions.
    auto walls = [&](size_t r) {
        double length = 0;
        for (const RegionEdge& e : regions[r].edges) {
            const int32_t k = alongBefore(e.line);
            const LineDef& l = after.lineDefs[e.line];
            if (k >= 0 && !unfinished(k))
                length += std::hypot((double)after.vertexes[l.endVertex].x - after.vertexes[l.startVertex].x,
                                     (double)after.vertexes[l.endVertex].y - after.vertexes[l.startVertex].y);
        }
        return length;
    };
    auto parted = [&](size_t r, size_t other) {
        for (const RegionEdge& e : regions[r].edges) {
            auto beyond = regionOf.find({e.line, 1 - e.side});
            const int32_t k = alongBefore(e.line);
            if (beyond != regionOf.end() && beyond->second == other && k >= 0 && unfinished(k))
                return true;
        }
        return false;
    };
    const bool untold = std::all_of(lines.begin(), lines.end(), [](const Hands& h) { return h.held < 0; });
    for (Hands& h : lines) {
        if (!heldBounded && otherBounded && (h.held == 1 || h.held == 2))
            h.held = 3 - h.held;
        // Where the clicks tell no line's hands (two clicks), a line drawn
        // holds a bounded region on one hand when the other is the outside
        // of its group; else, where lines an earlier drawing left
        // unfinished part the two, the one with fewer walls.
        const size_t r0 = h.region[0], r1 = h.region[1];
        if (!untold || r0 == r1)
            continue;
        if (bounded(r0) != bounded(r1)) {
            if (h.made)
                h.held = bounded(r0) ? 1 : 2;
        } else if (parted(r0, r1) && walls(r0) != walls(r1)) {
            h.held = walls(r0) < walls(r1) ? 1 : 2;
        }
    }
    std::map<size_t, std::pair<bool, bool>> seen;  // by region: held on a hand, not held on a hand
    for (const Hands& h : lines)
        for (int hand = 0; hand < 2 && h.held > 0; hand++)
            (h.held >> hand & 1 ? seen[h.region[hand]].first : seen[h.region[hand]].second) = true;
    std::vector<std::vector<Vertex>> closed;
    for (const auto& [r, held] : seen) {
        if (!held.first || held.second || !bounded(r))
            continue;
        std::vector<Vertex> outline;
        for (const RegionEdge& e : regions[r].edges) {
            const LineDef& l = after.lineDefs[e.line];
            outline.push_back(after.vertexes[e.side ? l.endVertex : l.startVertex]);
        }
        closed.push_back(outline);
    }
    return closed;
}

bool EnclosedByOutline(const std::vector<Vertex>& outline, double x, double y)
{
    return HeldByLoops(ClickedLoops(outline), x, y);
}

namespace {

// What a side shows, for a message: its sector's number and content, or
// the void.
std::string ShownContent(const ObjectSet& set, int32_t sector)
{
    if (sector < 0)
        return "the void";
    if (sector >= set.sectorCount)
        return "sector " + std::to_string(sector) + ", out of range";
    const Sector& s = set.sectors[sector];
    char text[120];
    snprintf(text, sizeof text, "sector %d: floor %d %.8s ceiling %d %.8s light %d special %u tag %u", sector,
             s.floorHeight, s.floorFlat, s.ceilingHeight, s.ceilingFlat, s.light, s.special, s.tag);
    return text;
}

// 1 when sector s of set and sector t of other are alike in content (both
// the void, or the same heights, flats, light, special and tag); with
// withoutAction, t is alike to s's copy without its special and tag.
bool AlikeSectors(const ObjectSet& set, int32_t s, const ObjectSet& other, int32_t t, bool withoutAction = false)
{
    if (s < 0 || t < 0 || s >= set.sectorCount || t >= other.sectorCount)
        return s < 0 && t < 0;
    Sector copy = set.sectors[s];
    if (withoutAction)
        copy.special = copy.tag = 0;
    return memcmp(&copy, &other.sectors[t], sizeof(Sector)) == 0;
}

int32_t SectorOfSideOrVoid(const ObjectSet& set, uint32_t side)
{
    return side == LINE_SIDE_NONE || side >= (uint32_t)set.sideDefCount ? -1 : (int32_t)set.sideDefs[side].sector;
}

std::string SideContent(const ObjectSet& set, uint32_t side)
{
    if (side == LINE_SIDE_NONE)
        return "none";
    const SideDef& s = set.sideDefs[side];
    char text[64];
    snprintf(text, sizeof text, "%d,%d %.8s %.8s %.8s ", s.xOffset, s.yOffset, s.upper, s.middle, s.lower);
    return text + ShownContent(set, (int32_t)s.sector);
}

// A linedef, for a message.
std::string LineContent(const ObjectSet& set, int32_t i)
{
    const LineDef& l = set.lineDefs[i];
    const Vertex& a = set.vertexes[l.startVertex];
    const Vertex& b = set.vertexes[l.endVertex];
    char text[120];
    snprintf(text, sizeof text, "linedef %d (%d,%d)-(%d,%d) flags %u special %u tag %u args %u,%u,%u,%u [", i, a.x, a.y,
             b.x, b.y, l.flags, l.special, l.tag, l.args[0], l.args[1], l.args[2], l.args[3]);
    return text + SideContent(set, l.frontSide) + "] [" + SideContent(set, l.backSide) + "]";
}

int SideCount(const LineDef& l) { return (l.frontSide != LINE_SIDE_NONE) + (l.backSide != LINE_SIDE_NONE); }

// The flags a line's sides set: a line that gains or loses a side gets
// them anew.
constexpr uint16_t kSidesFlags = 0x0001 | 0x0004;

// 1 when side s of set and side t of other have the same offsets and
// textures and show sectors alike in content (or both are missing).
bool AlikeSides(const ObjectSet& set, uint32_t s, const ObjectSet& other, uint32_t t)
{
    if (s == LINE_SIDE_NONE || t == LINE_SIDE_NONE)
        return s == t;
    const SideDef& a = set.sideDefs[s];
    const SideDef& b = other.sideDefs[t];
    return a.xOffset == b.xOffset && a.yOffset == b.yOffset && memcmp(a.upper, b.upper, 8) == 0 &&
           memcmp(a.middle, b.middle, 8) == 0 && memcmp(a.lower, b.lower, 8) == 0 &&
           AlikeSectors(set, (int32_t)a.sector, other, (int32_t)b.sector);
}

// 1 when line b of before and line a of after are alike: the same ends the
// same way, flags, action, and sides alike.
bool AlikeLines(const ObjectSet& before, int32_t b, const ObjectSet& after, int32_t a)
{
    const LineDef& lb = before.lineDefs[b];
    const LineDef& la = after.lineDefs[a];
    return SamePlace(before.vertexes[lb.startVertex], after.vertexes[la.startVertex]) &&
           SamePlace(before.vertexes[lb.endVertex], after.vertexes[la.endVertex]) && lb.flags == la.flags &&
           lb.special == la.special && lb.tag == la.tag && memcmp(lb.args, la.args, sizeof la.args) == 0 &&
           AlikeSides(before, lb.frontSide, after, la.frontSide) && AlikeSides(before, lb.backSide, after, la.backSide);
}

// 1 when line la got sides of another number than one of the lines of
// before it lies along had: lines the cuts brought onto one course are one
// line whose sides, and the flags they set, are given anew.
bool SidesAnew(const ObjectSet& before, const std::vector<int32_t>& along, const LineDef& la)
{
    return std::any_of(along.begin(), along.end(),
                       [&](int32_t b) { return SideCount(before.lineDefs[b]) != SideCount(la); });
}

// What changed in the action or flags from line b of before to line a of
// after, which lies along it (all of it, or a piece a cut made): "" when
// they stayed, but the flags a line's sides set where it gained or lost a
// side (sidesAnew: where its sides were given anew).
std::string ActionChange(const LineDef& lb, const LineDef& la, bool sidesAnew = false)
{
    if (la.special != lb.special || la.tag != lb.tag || memcmp(la.args, lb.args, sizeof la.args) != 0)
        return "its action changed";
    const bool sidesChanged = sidesAnew || SideCount(la) != SideCount(lb);
    if ((la.flags ^ lb.flags) & (sidesChanged ? (uint16_t)~kSidesFlags : (uint16_t)0xFFFF))
        return "its flags changed";
    return "";
}

// What changed on side `side` of line a of after from the side of line b of
// before that faces the same way: "" when it shows what CheckSectorShown
// allows where it lies, and (with textures: the whole line away from the
// outline, its sides as they were) keeps its textures and offsets.
std::string SideChange(const ObjectSet& before, int32_t b, const ObjectSet& after, int32_t a, int side,
                       const Outline& outline, bool textures)
{
    const LineDef& lb = before.lineDefs[b];
    const LineDef& la = after.lineDefs[a];
    const Vertex& p = after.vertexes[la.startVertex];
    const Vertex& q = after.vertexes[la.endVertex];
    const Vertex& u = before.vertexes[lb.startVertex];
    const Vertex& w = before.vertexes[lb.endVertex];
    double dx = (double)q.x - p.x, dy = (double)q.y - p.y, length = std::hypot(dx, dy);
    const bool turned = dx * ((double)w.x - u.x) + dy * ((double)w.y - u.y) < 0;
    const uint32_t now = side ? la.backSide : la.frontSide;
    const uint32_t then = (side != 0) != turned ? lb.backSide : lb.frontSide;
    // Half a unit off its middle, on the side: right of start -> end for the
    // front.
    const double off = (side ? -0.5 : 0.5) / std::max(length, 1.0);
    const Enclosure where = outline.Against((p.x + q.x) * 0.5 + off * dy, (p.y + q.y) * 0.5 - off * dx);
    std::string shown =
        CheckSectorShown(before, SectorOfSideOrVoid(before, then), after, SectorOfSideOrVoid(after, now), where);
    const char* name = side ? "its back" : "its front";
    if (!shown.empty())
        return name + (" " + shown);
    const bool whole = SamePlace(p, turned ? w : u) && SamePlace(q, turned ? u : w);
    if (!textures || !whole || SideCount(la) != SideCount(lb) || now == LINE_SIDE_NONE || outline.Near(p, q))
        return "";
    const SideDef& sa = after.sideDefs[now];
    const SideDef& sb = before.sideDefs[then];
    if (sa.xOffset != sb.xOffset || sa.yOffset != sb.yOffset || memcmp(sa.upper, sb.upper, 8) != 0 ||
        memcmp(sa.middle, sb.middle, 8) != 0 || memcmp(sa.lower, sb.lower, 8) != 0)
        return name + std::string("'s textures or offsets changed");
    return "";
}

// What changed from the lines of before that line a of after lies along
// (stacked, or brought onto one course by the cuts): "" when one of them
// has its action and flags, and each side shows what the side of one of
// them allows; the textures of a line alone where it was stay too (lines
// brought together are one line with new sides). The line of before it is (the first with its action not
// taken yet) goes into *which.
std::string LineChange(const ObjectSet& before, const std::vector<int32_t>& along, const ObjectSet& after, int32_t a,
                       const Outline& outline, const std::vector<bool>& taken, int32_t* which)
{
    *which = -1;
    const bool anew = SidesAnew(before, along, after.lineDefs[a]);
    for (int32_t b : along)
        if (ActionChange(before.lineDefs[b], after.lineDefs[a], anew).empty() && (*which < 0 || taken[(size_t)*which]))
            *which = b;
    auto from = [&](int32_t b) { return " (before: " + LineContent(before, b) + ")"; };
    if (*which < 0)
        return ActionChange(before.lineDefs[along[0]], after.lineDefs[a], anew) + from(along[0]);
    for (int side = 0; side < 2; side++) {
        std::string first;
        for (int32_t b : along) {
            std::string change = SideChange(before, b, after, a, side, outline, along.size() == 1);
            if (change.empty()) {
                first.clear();
                break;
            }
            if (first.empty())
                first = change + from(b);
        }
        if (!first.empty())
            return first;
    }
    return "";
}

// What changed on the sides of line a of after, one the drawing made: ""
// when each shows, as CheckSectorShown allows, what lay two units off its
// middle before. A side with another line, old or new, as near as that
// (or, by inFault, a fault) is left alone, and so is a line too short to
// have a middle.
std::string DrawnSideChange(const ObjectSet& before, const ObjectSet& after, int32_t a, const Outline& outline,
                            const std::function<bool(const Vertex&, const Vertex&)>& inFault)
{
    const LineDef& l = after.lineDefs[a];
    const Vertex& p = after.vertexes[l.startVertex];
    const Vertex& q = after.vertexes[l.endVertex];
    const double dx = (double)q.x - p.x, dy = (double)q.y - p.y, length = std::hypot(dx, dy);
    if (length < 8)
        return "";
    for (int side = 0; side < 2; side++) {
        const double off = (side ? -2.0 : 2.0) / length;
        const double x = (p.x + q.x) * 0.5 + off * dy + 0.0137, y = (p.y + q.y) * 0.5 - off * dx + 0.0173;
        // No other line as near: the point lies in the region the side
        // faces, and lay in one region before.
        bool clear = true;
        for (int32_t k = 0; k < before.lineDefCount && clear; k++)
            clear = PointToSegment(x, y, before.vertexes[before.lineDefs[k].startVertex],
                                   before.vertexes[before.lineDefs[k].endVertex]) > 2.5;
        for (int32_t k = 0; k < after.lineDefCount && clear; k++)
            clear = k == a || PointToSegment(x, y, after.vertexes[after.lineDefs[k].startVertex],
                                             after.vertexes[after.lineDefs[k].endVertex]) > 2.5;
        int32_t met = -1;
        const int32_t was = SectorOfPoint(before, x, y, &met);
        if (!clear || (met >= 0 && inFault &&
                       inFault(before.vertexes[before.lineDefs[met].startVertex],
                               before.vertexes[before.lineDefs[met].endVertex])))
            continue;
        std::string shown = CheckSectorShown(
            before, was, after, SectorOfSideOrVoid(after, side ? l.backSide : l.frontSide), outline.Against(x, y));
        if (!shown.empty())
            return (side ? "its back " : "its front ") + shown;
    }
    return "";
}

// The lines of a level by their ends' places, either way round.
using LinesByEnds = std::multimap<std::pair<std::pair<int, int>, std::pair<int, int>>, int32_t>;

LinesByEnds::key_type EndsOf(const ObjectSet& set, int32_t i)
{
    const Vertex& a = set.vertexes[set.lineDefs[i].startVertex];
    const Vertex& b = set.vertexes[set.lineDefs[i].endVertex];
    return std::minmax(std::make_pair((int)a.x, (int)a.y), std::make_pair((int)b.x, (int)b.y));
}

// The lines of before that line a of after lies along: between the same
// ends first, then, among those that came within reach of the outline
// (reached), within a unit and a half of it (a piece of it, which a cut
// may have bent onto a vertex, or a line that a cut brought onto the same
// course).
// piece: none has the same ends.
std::vector<int32_t> LinesAlong(const ObjectSet& after, int32_t a, const ObjectSet& before, const LinesByEnds& byEnds,
                                const std::vector<int32_t>& reached, bool* piece)
{
    std::vector<int32_t> along;
    auto range = byEnds.equal_range(EndsOf(after, a));
    for (auto it = range.first; it != range.second; ++it)
        along.push_back(it->second);
    *piece = along.empty();
    const Vertex& p = after.vertexes[after.lineDefs[a].startVertex];
    const Vertex& q = after.vertexes[after.lineDefs[a].endVertex];
    for (int32_t k : reached) {
        const Vertex& u = before.vertexes[before.lineDefs[k].startVertex];
        const Vertex& w = before.vertexes[before.lineDefs[k].endVertex];
        if (std::find(along.begin(), along.end(), k) == along.end() && PointToSegment(p.x, p.y, u, w) < 1.5 &&
            PointToSegment(q.x, q.y, u, w) < 1.5)
            along.push_back(k);
    }
    return along;
}

// The linedefs of set between the ends of line i of other, for a message.
std::string LinesAt(const ObjectSet& set, const LinesByEnds& byEnds, const ObjectSet& other, int32_t i,
                    const char* when)
{
    std::string found;
    auto range = byEnds.equal_range(EndsOf(other, i));
    for (auto it = range.first; it != range.second; ++it)
        found += std::string("; ") + when + " " + LineContent(set, it->second);
    return found;
}

}  // namespace

std::string CheckSectorShown(const ObjectSet& before, int32_t was, const ObjectSet& after, int32_t now, Enclosure where)
{
    if (now >= after.sectorCount)
        return "shows " + ShownContent(after, now);
    if (where != INSIDE_DRAWING && AlikeSectors(before, was, after, now))
        return "";
    if (where != OUTSIDE_DRAWING && was < 0 && (now < 0 || now >= before.sectorCount))
        return "";
    if ((where == INSIDE_DRAWING || where == BY_THE_OUTLINE) && was >= 0 &&
        (AlikeSectors(before, was, after, now) || AlikeSectors(before, was, after, now, true)))
        return "";
    static const char* const kWhere[] = {"outside the drawing", "inside the drawing", "by the drawing",
                                         "by the open drawing"};
    return "showed " + ShownContent(before, was) + " and shows " + ShownContent(after, now) + ", " + kWhere[where];
}

std::string CheckAwayAsItWas(const ObjectSet& before, const ObjectSet& after, const std::vector<Vertex>& outline,
                             bool closed, double reach,
                             const std::function<bool(const Vertex&, const Vertex&)>& inFault)
{
    if (before.thingCount != after.thingCount ||
        memcmp(before.things, after.things, sizeof(Thing) * (size_t)before.thingCount) != 0)
        return "the things changed";
    for (int32_t i = 0; i < before.sectorCount; i++)
        if (i >= after.sectorCount || memcmp(&before.sectors[i], &after.sectors[i], sizeof(Sector)) != 0)
            return "sector " + std::to_string(i) + " changed";
    // A polyline ended with Esc encloses the regions it closes.
    const Outline near(outline, closed, reach,
                       closed ? std::vector<std::vector<Vertex>>{} : RegionsClosedBy(before, after, outline));
    std::multiset<std::pair<int, int>> vertexesBefore, vertexesAfter;
    for (const auto* set : {&before, &after})
        for (int32_t v = 0; v < set->vertexCount; v++) {
            const Vertex& p = set->vertexes[v];
            if (!near.Near(p, p))
                (set == &before ? vertexesBefore : vertexesAfter).insert({p.x, p.y});
        }
    if (vertexesBefore != vertexesAfter) {
        for (const auto& p : vertexesBefore)
            if (vertexesAfter.count(p) != vertexesBefore.count(p))
                return "the vertexes at (" + std::to_string(p.first) + "," + std::to_string(p.second) + ") changed";
        for (const auto& p : vertexesAfter)
            if (vertexesAfter.count(p) != vertexesBefore.count(p))
                return "a vertex at (" + std::to_string(p.first) + "," + std::to_string(p.second) + ") appeared";
    }
    // Each linedef of after that lies along lines of before (all of one, or
    // a piece of one the drawing reached, near the outline or not) is one
    // of them alike, or is judged against them; the others are the
    // drawing's own lines when near it, else new. Every linedef of before
    // away from the outline is one of after.
    LinesByEnds byEnds, byEndsAfter;
    std::vector<int32_t> reached;
    std::vector<bool> isFar((size_t)before.lineDefCount), kept((size_t)before.lineDefCount, false);
    for (int32_t i = 0; i < before.lineDefCount; i++) {
        const LineDef& l = before.lineDefs[i];
        byEnds.emplace(EndsOf(before, i), i);
        isFar[(size_t)i] = !near.Near(before.vertexes[l.startVertex], before.vertexes[l.endVertex]);
        if (!isFar[(size_t)i])
            reached.push_back(i);
    }
    for (int32_t i = 0; i < after.lineDefCount; i++) {
        const LineDef& l = after.lineDefs[i];
        byEndsAfter.emplace(EndsOf(after, i), i);
        const bool isNear = near.Near(after.vertexes[l.startVertex], after.vertexes[l.endVertex]);
        bool piece = false;
        std::vector<int32_t> along =
            LinesAlong(after, i, before, byEnds, isNear ? reached : std::vector<int32_t>(), &piece);
        auto alike = std::find_if(along.begin(), along.end(),
                                  [&](int32_t b) { return !kept[(size_t)b] && AlikeLines(before, b, after, i); });
        if (alike != along.end()) {
            kept[(size_t)*alike] = true;
            continue;
        }
        // Away from the outline too a line may be a piece of a line the
        // drawing reached (cut far off, where a cut bent it onto a vertex),
        // or lie where such a piece was brought.
        if (!isNear)
            along = LinesAlong(after, i, before, byEnds, reached, &piece);
        if (along.empty()) {
            if (!isNear)
                return LineContent(after, i) + " is new, away from the drawing" +
                       LinesAt(before, byEnds, after, i, "before");
            std::string drawn = DrawnSideChange(before, after, i, near, inFault);
            if (!drawn.empty())
                return LineContent(after, i) + ", drawn: " + drawn;
            continue;
        }
        // A line in a fault the level brought is left to what changed by it,
        // and so is one where the cuts brought two walls of a sliver onto
        // one course (lines of before between other ends, a unit apart):
        // the sliver went, the line shows what the drawing made of it.
        const bool sliver = std::any_of(along.begin(), along.end(),
                                        [&](int32_t b) { return EndsOf(before, b) != EndsOf(before, along[0]); });
        if (sliver || (inFault && std::any_of(along.begin(), along.end(), [&](int32_t b) {
                           return inFault(before.vertexes[before.lineDefs[b].startVertex],
                                          before.vertexes[before.lineDefs[b].endVertex]);
                       }))) {
            for (int32_t b : along)
                kept[(size_t)b] = true;
            continue;
        }
        // Of lines stacked there, those with its action first, for the
        // message.
        const bool anew = SidesAnew(before, along, l);
        std::stable_partition(along.begin(), along.end(),
                              [&](int32_t b) { return ActionChange(before.lineDefs[b], l, anew).empty(); });
        int32_t which = -1;
        std::string change = LineChange(before, along, after, i, near, kept, &which);
        if (change.empty()) {
            kept[(size_t)which] = true;
            continue;
        }
        // A line as the drawing makes them, along the outline and within a
        // unit of an old line there, is the drawing's own: the old one gave
        // way, or runs beside it.
        if (isNear && l.special == 0 && l.tag == 0 && (l.flags & ~kSidesFlags) == 0 &&
            near.Along(after.vertexes[l.startVertex], after.vertexes[l.endVertex]))
            continue;
        return LineContent(after, i) + (piece ? ", a piece of a line the drawing cut" : "") + ": " + change;
    }
    for (int32_t b = 0; b < before.lineDefCount; b++)
        if (isFar[(size_t)b] && !kept[(size_t)b])
            return LineContent(before, b) + " is gone, away from the drawing" +
                   LinesAt(after, byEndsAfter, before, b, "now");
    return "";
}

// --- what the user clicked ---------------------------------------------------------

namespace {

// The longest stretch of segment a-b that no linedef of set within a unit
// and a half of it covers, in units.
double LongestUncovered(const ObjectSet& set, const Vertex& a, const Vertex& b)
{
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y, length = std::hypot(dx, dy);
    std::vector<std::pair<double, double>> covered;
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const Vertex& p = set.vertexes[set.lineDefs[i].startVertex];
        const Vertex& q = set.vertexes[set.lineDefs[i].endVertex];
        if (PointToSegment(p.x, p.y, a, b) > 1.5 || PointToSegment(q.x, q.y, a, b) > 1.5)
            continue;
        double tp = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length, tq = ((q.x - a.x) * dx + (q.y - a.y) * dy) / length;
        covered.push_back({std::min(tp, tq), std::max(tp, tq)});
    }
    std::sort(covered.begin(), covered.end());
    double reached = 0, longest = 0;
    for (const auto& [from, to] : covered) {
        longest = std::max(longest, from - reached);
        reached = std::max(reached, to);
    }
    return std::max(longest, length - reached);
}

// The places a click aimed at p may have taken: p, and the vertexes of set
// within reach of it.
std::vector<Vertex> TakenPlaces(const ObjectSet& set, const Vertex& p, double reach)
{
    std::vector<Vertex> places = {p};
    for (int32_t v = 0; v < set.vertexCount; v++)
        if (std::hypot((double)set.vertexes[v].x - p.x, (double)set.vertexes[v].y - p.y) <= reach &&
            !SamePlace(set.vertexes[v], p))
            places.push_back(set.vertexes[v]);
    return places;
}

}  // namespace

std::string CheckClickedLinesKept(const ObjectSet& set, const std::vector<Vertex>& clicks, bool closed, double reach)
{
    const size_t n = clicks.size();
    for (size_t i = 0; i + 1 < n + (closed && n > 2 ? 1 : 0); i++) {
        const Vertex& a = clicks[i];
        const Vertex& b = clicks[(i + 1) % n];
        if (SamePlace(a, b))
            continue;
        double best = INFINITY;
        for (const Vertex& from : TakenPlaces(set, a, reach))
            for (const Vertex& to : TakenPlaces(set, b, reach))
                if (!SamePlace(from, to))
                    best = std::min(best, LongestUncovered(set, from, to));
        if (best > 1.5) {
            char text[160];
            snprintf(text, sizeof text, "the clicked line (%d,%d)-(%d,%d) lost %.0f units", a.x, a.y, b.x, b.y, best);
            return text;
        }
    }
    return "";
}

namespace {

// By sector of set: 1 when its sides close (each vertex left by as many of
// them as reach it, each walked with the sector on its right; lines stacked
// between the same vertexes count once).
std::vector<bool> ClosedSectors(const ObjectSet& set)
{
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> walks;  // (sector, from, to)
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        for (int side = 0; side < 2; side++) {
            const int32_t s = SectorOfSideOrVoid(set, side ? l.backSide : l.frontSide);
            if (s >= 0)
                walks.insert({(uint32_t)s, side ? l.endVertex : l.startVertex, side ? l.startVertex : l.endVertex});
        }
    }
    std::map<std::pair<uint32_t, uint32_t>, int> balance;  // (sector, vertex)
    for (const auto& [s, from, to] : walks) {
        balance[{s, from}]++;
        balance[{s, to}]--;
    }
    std::vector<bool> closed((size_t)std::max(set.sectorCount, 0), true);
    for (const auto& [at, n] : balance)
        if (n != 0 && at.first < closed.size())
            closed[at.first] = false;
    return closed;
}

// Each linedef's place, its ends in order, and on each hand of it walked
// from the first end to the second the closed room it faces (-1: none) and
// its side, by place.
struct HandsOfLine {
    int32_t rooms[2];
    uint32_t sides[2];
};
using RoomsByPlace = std::multimap<std::pair<std::pair<int, int>, std::pair<int, int>>, HandsOfLine>;

RoomsByPlace RoomsOfLines(const ObjectSet& set)
{
    const std::vector<bool> closed = ClosedSectors(set);
    auto room = [&](uint32_t side) {
        const int32_t s = SectorOfSideOrVoid(set, side);
        return s >= 0 && (size_t)s < closed.size() && closed[(size_t)s] ? s : -1;
    };
    RoomsByPlace rooms;
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        const Vertex& a = set.vertexes[l.startVertex];
        const Vertex& b = set.vertexes[l.endVertex];
        std::pair<int, int> p{a.x, a.y}, q{b.x, b.y};
        HandsOfLine hands{{room(l.frontSide), room(l.backSide)}, {l.frontSide, l.backSide}};
        if (q < p) {
            std::swap(p, q);
            std::swap(hands.rooms[0], hands.rooms[1]);
            std::swap(hands.sides[0], hands.sides[1]);
        }
        rooms.emplace(std::make_pair(p, q), hands);
    }
    return rooms;
}

// A sector's fields, for a message.
std::string SectorFields(const Sector& s)
{
    char text[160];
    snprintf(text, sizeof text, "floor %d %.8s ceiling %d %.8s light %d special %d tag %d", s.floorHeight, s.floorFlat,
             s.ceilingHeight, s.ceilingFlat, s.light, s.special, s.tag);
    return text;
}

// A side's three texture names, for a comparison and a message.
std::string SideTextures(const ObjectSet& set, uint32_t side)
{
    if (side == LINE_SIDE_NONE || side >= (uint32_t)set.sideDefCount)
        return "none";
    const SideDef& d = set.sideDefs[side];
    char text[40];
    snprintf(text, sizeof text, "%.8s %.8s %.8s", d.upper, d.middle, d.lower);
    return text;
}

}  // namespace

int CountClosedRooms(const ObjectSet& set)
{
    std::vector<bool> shown((size_t)std::max(set.sectorCount, 0), false);
    for (int32_t i = 0; i < set.sideDefCount; i++)
        if (set.sideDefs[i].sector < shown.size())
            shown[set.sideDefs[i].sector] = true;
    const std::vector<bool> closed = ClosedSectors(set);
    int count = 0;
    for (size_t s = 0; s < shown.size(); s++)
        count += shown[s] && closed[s];
    return count;
}

std::string CompareClosedRooms(const ObjectSet& one, const ObjectSet& other,
                               const std::function<bool(const Vertex&, const Vertex&)>& textures)
{
    const RoomsByPlace a = RoomsOfLines(one), b = RoomsOfLines(other);
    auto place = [](const RoomsByPlace::key_type& k) {
        return "(" + std::to_string(k.first.first) + "," + std::to_string(k.first.second) + ")-(" +
               std::to_string(k.second.first) + "," + std::to_string(k.second.second) + ")";
    };
    for (const RoomsByPlace* set : {&a, &b})
        for (auto it = set->begin(); it != set->end(); it = set->upper_bound(it->first))
            if (a.count(it->first) != b.count(it->first))
                return "the linedefs at " + place(it->first) + ": " + std::to_string(a.count(it->first)) + " and " +
                       std::to_string(b.count(it->first));
    // The rooms of the one level and the other, paired by the sides facing them.
    std::map<int32_t, int32_t> toOther, toOne;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        for (int hand = 0; hand < 2; hand++) {
            const int32_t ra = ia->second.rooms[hand], rb = ib->second.rooms[hand];
            const std::string which =
                std::string(hand ? "the left" : "the right") + " of the linedef at " + place(ia->first) + " ";
            if ((ra < 0) != (rb < 0))
                return which + "faces " +
                       (ra < 0 ? "no closed room in the first level" : "no closed room in the second level");
            const Vertex p{(int16_t)ia->first.first.first, (int16_t)ia->first.first.second};
            const Vertex q{(int16_t)ia->first.second.first, (int16_t)ia->first.second.second};
            const std::string ta = SideTextures(one, ia->second.sides[hand]),
                              tb = SideTextures(other, ib->second.sides[hand]);
            if (textures && textures(p, q) && ta != tb)
                return which + "shows " + ta + " in the first level and " + tb + " in the second";
            if (ra < 0)
                continue;
            auto [fa, newA] = toOther.emplace(ra, rb);
            auto [fb, newB] = toOne.emplace(rb, ra);
            if (fa->second != rb || fb->second != ra)
                return which + "faces rooms that other sides of the two levels do not face together (sectors " +
                       std::to_string(ra) + " and " + std::to_string(rb) + ")";
            const std::string fa2 = SectorFields(one.sectors[ra]), fb2 = SectorFields(other.sectors[rb]);
            if (newA && fa2 != fb2)
                return which + "faces a room of " + fa2 + " in the first level and of " + fb2 + " in the second";
        }
    return "";
}
