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
#include <set>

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

struct Outline {
    const std::vector<Vertex>& points;
    bool closed;
    double reach;
    bool Near(const Vertex& a, const Vertex& b) const
    {
        size_t n = points.size();
        for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); i++)
            if (SegmentDistance(a, b, points[i], points[(i + 1) % n]) <= reach)
                return true;
        return n == 1 && PointToSegment(points[0].x, points[0].y, a, b) <= reach;
    }
};

std::string SideContent(const ObjectSet& set, uint32_t side)
{
    if (side == LINE_SIDE_NONE)
        return "none";
    const SideDef& s = set.sideDefs[side];
    char text[80];
    snprintf(text, sizeof text, "%d,%d %.8s %.8s %.8s sector %u", s.xOffset, s.yOffset, s.upper, s.middle, s.lower,
             s.sector);
    return text;
}

std::string LineContent(const ObjectSet& set, int32_t i)
{
    const LineDef& l = set.lineDefs[i];
    const Vertex& a = set.vertexes[l.startVertex];
    const Vertex& b = set.vertexes[l.endVertex];
    char text[120];
    snprintf(text, sizeof text, "(%d,%d)-(%d,%d) flags %u special %u tag %u args %u,%u,%u,%u [", a.x, a.y, b.x, b.y,
             l.flags, l.special, l.tag, l.args[0], l.args[1], l.args[2], l.args[3]);
    return text + SideContent(set, l.frontSide) + "] [" + SideContent(set, l.backSide) + "]";
}

// The regions of a level (stacked lines walked as one), to tell what a
// side faces.
struct Faces {
    const ObjectSet& set;
    Stacks stacks;
    std::vector<Region> regions;
    std::map<std::pair<uint32_t, int>, size_t> of;  // (line, side) of the first lines

    explicit Faces(const ObjectSet& s)
        : set(s)
        , stacks(s)
        , regions(TraceRegions(s))
    {
        for (size_t k = 0; k < regions.size(); k++)
            for (const RegionEdge& e : regions[k].edges)
                of[{e.line, e.side}] = k;
    }
    // The segments of region k, each from its lower end, in order.
    std::string Segments(size_t k) const
    {
        std::vector<std::string> segments;
        for (const RegionEdge& e : regions[k].edges) {
            const LineDef& l = set.lineDefs[e.line];
            std::pair<int, int> p{set.vertexes[l.startVertex].x, set.vertexes[l.startVertex].y};
            std::pair<int, int> q{set.vertexes[l.endVertex].x, set.vertexes[l.endVertex].y};
            if (q < p)
                std::swap(p, q);
            segments.push_back(std::to_string(p.first) + "," + std::to_string(p.second) + "," +
                               std::to_string(q.first) + "," + std::to_string(q.second));
        }
        std::sort(segments.begin(), segments.end());
        std::string all;
        for (const std::string& segment : segments)
            all += segment + ";";
        return all;
    }
    // What side `side` of line i faces: the closed region it bounds, or for
    // the outline round a group of lines the smallest closed region that
    // holds the group ("open" when none does).
    std::string Facing(uint32_t i, int side) const
    {
        const uint32_t first = stacks.first[i];
        const LineDef& l = set.lineDefs[i];
        const LineDef& f = set.lineDefs[first];
        if (f.startVertex != l.startVertex)
            side = 1 - side;
        auto at = of.find({first, side});
        if (at == of.end())
            return "none";
        if (regions[at->second].area > 0.25)
            return Segments(at->second) + ShownBy(at->second, first);
        const Vertex& a = set.vertexes[f.startVertex];
        const Vertex& b = set.vertexes[f.endVertex];
        double length = std::hypot((double)b.x - a.x, (double)b.y - a.y);
        double off = side ? -0.01 : 0.01;  // right of the line for side 0
        double x = a.x + 0.5137 * (b.x - a.x) + off * (b.y - a.y) / length;
        double y = a.y + 0.5137 * (b.y - a.y) - off * (b.x - a.x) / length;
        const Region* holder = nullptr;
        size_t held = 0;
        for (size_t k = 0; k < regions.size(); k++)
            if (k != at->second && regions[k].area > 0.25 && (!holder || regions[k].area < holder->area) &&
                InsideRegion(set, regions[k], x, y))
                holder = &regions[k], held = k;
        return holder ? "in " + Segments(held) + ShownBy(held, first) : "open";
    }
    // The sector most sides of region k show, but those of line `besides`
    // (a region of the void that became a sector changed too).
    std::string ShownBy(size_t k, uint32_t besides) const
    {
        std::map<int32_t, int> votes;
        for (const RegionEdge& edge : regions[k].edges)
            if (edge.line != besides)
                stacks.Sides(set, edge, [&](const RegionEdge& e) { votes[SectorOfSide(set, SideOf(set, e))]++; });
        int32_t most = -1;
        for (auto& [sector, n] : votes)
            if (most < 0 || n > votes[most])
                most = sector;
        return " showing " + std::to_string(most);
    }
};

// 1 when line i of set[k] (or the line between the same ends in the other
// set) faces another region on either side in before than in after: the
// drawing reached it there, so the line may change.
bool RegionBesideChanged(const Faces* faces[2], int k, uint32_t i)
{
    const ObjectSet& set = faces[k]->set;
    const ObjectSet& other = faces[1 - k]->set;
    const Vertex& a = set.vertexes[set.lineDefs[i].startVertex];
    const Vertex& b = set.vertexes[set.lineDefs[i].endVertex];
    for (int32_t j = 0; j < other.lineDefCount; j++) {
        const Vertex& p = other.vertexes[other.lineDefs[j].startVertex];
        const Vertex& q = other.vertexes[other.lineDefs[j].endVertex];
        bool same = p.x == a.x && p.y == a.y && q.x == b.x && q.y == b.y;
        bool turned = p.x == b.x && p.y == b.y && q.x == a.x && q.y == a.y;
        if (!same && !turned)
            continue;
        for (int side = 0; side < 2; side++)
            if (faces[k]->Facing(i, side) != faces[1 - k]->Facing((uint32_t)j, same ? side : 1 - side))
                return true;
        return false;
    }
    return false;
}

// 1 when line i of after lies along a line of before that came within reach
// of the outline: a piece of a line the drawing cut, which a cut may bend
// onto a vertex along it.
bool PieceOfAReachedLine(const ObjectSet& after, uint32_t i, const ObjectSet& before, const Outline& near)
{
    const Vertex& a = after.vertexes[after.lineDefs[i].startVertex];
    const Vertex& b = after.vertexes[after.lineDefs[i].endVertex];
    for (int32_t k = 0; k < before.lineDefCount; k++) {
        const Vertex& p = before.vertexes[before.lineDefs[k].startVertex];
        const Vertex& q = before.vertexes[before.lineDefs[k].endVertex];
        if (PointToSegment(a.x, a.y, p, q) < 1 && PointToSegment(b.x, b.y, p, q) < 1 && near.Near(p, q))
            return true;
    }
    return false;
}

// The linedefs of set between the ends of line i of other, for a message.
std::string LinesAt(const ObjectSet& set, const ObjectSet& other, int32_t i, const char* when)
{
    const Vertex& a = other.vertexes[other.lineDefs[i].startVertex];
    const Vertex& b = other.vertexes[other.lineDefs[i].endVertex];
    std::string found;
    for (int32_t k = 0; k < set.lineDefCount; k++) {
        const Vertex& p = set.vertexes[set.lineDefs[k].startVertex];
        const Vertex& q = set.vertexes[set.lineDefs[k].endVertex];
        auto at = [](const Vertex& u, const Vertex& v) { return u.x == v.x && u.y == v.y; };
        if ((at(p, a) && at(q, b)) || (at(p, b) && at(q, a)))
            found += std::string("; ") + when + " " + LineContent(set, k);
    }
    return found;
}

}  // namespace

std::string CheckAwayAsItWas(const ObjectSet& before, const ObjectSet& after, const std::vector<Vertex>& outline,
                             bool closed, double reach)
{
    if (before.thingCount != after.thingCount ||
        memcmp(before.things, after.things, sizeof(Thing) * (size_t)before.thingCount) != 0)
        return "the things changed";
    for (int32_t i = 0; i < before.sectorCount; i++)
        if (i >= after.sectorCount || memcmp(&before.sectors[i], &after.sectors[i], sizeof(Sector)) != 0)
            return "sector " + std::to_string(i) + " changed";
    const Outline near{outline, closed, reach};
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
    // Linedefs away from the outline, by content; those left over on either
    // side are changes, allowed only where the region beside them changed.
    std::multimap<std::string, int32_t> lines[2];
    const ObjectSet* sets[2] = {&before, &after};
    for (int k = 0; k < 2; k++)
        for (int32_t i = 0; i < sets[k]->lineDefCount; i++) {
            const LineDef& l = sets[k]->lineDefs[i];
            if (!near.Near(sets[k]->vertexes[l.startVertex], sets[k]->vertexes[l.endVertex]))
                lines[k].emplace(LineContent(*sets[k], i), i);
        }
    std::unique_ptr<Faces> facesBefore, facesAfter;
    for (int k = 0; k < 2; k++)
        for (auto it = lines[k].begin(); it != lines[k].end();) {
            auto match = lines[1 - k].find(it->first);
            if (match != lines[1 - k].end()) {
                lines[1 - k].erase(match);
                it = lines[k].erase(it);
                continue;
            }
            if (!facesBefore) {
                facesBefore = std::make_unique<Faces>(before);
                facesAfter = std::make_unique<Faces>(after);
            }
            const Faces* faces[2] = {facesBefore.get(), facesAfter.get()};
            if (!RegionBesideChanged(faces, k, (uint32_t)it->second) &&
                !(k == 1 && PieceOfAReachedLine(after, (uint32_t)it->second, before, near)))
                return "linedef " + std::to_string(it->second) + " " + it->first + (k == 0 ? " is gone" : " is new") +
                       ", away from the drawing" +
                       LinesAt(*sets[1 - k], *sets[k], it->second, k == 0 ? "now" : "before");
            ++it;
        }
    return "";
}
