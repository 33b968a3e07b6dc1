// regions.cpp - see regions.h.
#include "testsupport/regions.h"

#include <algorithm>
#include <cmath>
#include <map>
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

}  // namespace

std::vector<Region> TraceRegions(const ObjectSet& set)
{
    std::vector<std::vector<uint32_t>> at((size_t)set.vertexCount);
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (l.startVertex != l.endVertex) {
            at[l.startVertex].push_back((uint32_t)i);
            at[l.endVertex].push_back((uint32_t)i);
        }
    }
    std::vector<Region> regions;
    std::vector<char> walked((size_t)set.lineDefCount * 2, 0);
    for (int32_t i = 0; i < set.lineDefCount; i++)
        for (int side = 0; side < 2; side++) {
            const LineDef& first = set.lineDefs[i];
            if (first.startVertex == first.endVertex || walked[(size_t)i * 2 + side])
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

// The outlines round groups whose sides do not show the sector of the
// smallest region of another group that holds them (the void when none
// does).
static int CountWrongIslands(const ObjectSet& set, const std::vector<Region>& regions, std::string* first)
{
    std::vector<uint32_t> group = Groups(set);
    auto groupOf = [&](const Region& r) { return group[set.lineDefs[r.edges[0].line].startVertex]; };
    int wrong = 0;
    for (const Region& r : regions) {
        if (r.area > 0)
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
        int32_t expected = holder ? SectorOfSide(set, SideOf(set, holder->edges[0])) : -1;
        for (const RegionEdge& o : r.edges)
            if (SectorOfSide(set, SideOf(set, o)) != expected) {
                wrong++;
                if (first->empty())
                    *first = "the outline round linedef " + std::to_string(o.line) + " shows sector " +
                             std::to_string(SectorOfSide(set, SideOf(set, o))) + " in a region of sector " +
                             std::to_string(expected);
                break;
            }
    }
    return wrong;
}

std::string CheckRegionSectors(const ObjectSet& set, int* mixed, int* sameBothSides, int* islands)
{
    std::string first;
    int mixedCount = 0, sameCount = 0;
    std::vector<int32_t> regionOf((size_t)set.lineDefCount * 2, -1);
    std::vector<Region> regions = TraceRegions(set);
    for (size_t k = 0; k < regions.size(); k++) {
        std::set<int32_t> sectors;
        for (const RegionEdge& e : regions[k].edges) {
            regionOf[(size_t)e.line * 2 + e.side] = (int32_t)k;
            sectors.insert(SectorOfSide(set, SideOf(set, e)));
        }
        if (sectors.size() > 1) {
            mixedCount++;
            if (first.empty()) {
                first = "the region beside linedef " + std::to_string(regions[k].edges[0].line) + " side " +
                        std::to_string(regions[k].edges[0].side) + " has sectors";
                for (int32_t s : sectors)
                    first += " " + std::to_string(s);
                int32_t one = SectorOfSide(set, SideOf(set, regions[k].edges[0]));
                for (const RegionEdge& e : regions[k].edges)
                    if (SectorOfSide(set, SideOf(set, e)) != one) {
                        first += " (" + std::to_string(SectorOfSide(set, SideOf(set, e))) + " on linedef " +
                                 std::to_string(e.line) + " side " + std::to_string(e.side) + ")";
                        break;
                    }
            }
        }
    }
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (l.frontSide == LINE_SIDE_NONE || l.backSide == LINE_SIDE_NONE ||
            SectorOfSide(set, l.frontSide) != SectorOfSide(set, l.backSide) ||
            regionOf[(size_t)i * 2] == regionOf[(size_t)i * 2 + 1])
            continue;
        sameCount++;
        if (first.empty())
            first = "linedef " + std::to_string(i) + " has sector " + std::to_string(SectorOfSide(set, l.frontSide)) +
                    " on both sides between two regions";
    }
    int islandCount = CountWrongIslands(set, regions, &first);
    if (islands)
        *islands = islandCount;
    if (mixed)
        *mixed = mixedCount;
    if (sameBothSides)
        *sameBothSides = sameCount;
    return first;
}

int32_t SectorOfPoint(const ObjectSet& set, double x, double y)
{
    double nearest = INFINITY;
    int32_t sector = -1;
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
        // The point lies right of start -> end when the cross product is negative.
        double cross = ((double)b.x - a.x) * (y - a.y) - ((double)b.y - a.y) * (x - a.x);
        sector = SectorOfSide(set, cross < 0 ? l.frontSide : l.backSide);
    }
    return sector;
}
