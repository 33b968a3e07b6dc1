// drawregions.cpp - the sides and sectors of a drawing's lines, found by
// tracing the regions the lines bound.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <tuple>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "core/objprim.h"
#include "core/wad.h"
#include "edittools/drawsectors.h"
#include "edittools/linedraw.h"
#include "edittools/nearlines.h"
#include "mapview/inputpoll.h"

namespace {

// One side of a linedef: side 0 is the front (right of start -> end).
struct Edge {
    uint32_t line;
    int side;
    bool operator<(const Edge& o) const { return line != o.line ? line < o.line : side < o.side; }
    bool operator==(const Edge& o) const { return line == o.line && side == o.side; }
};

struct Face {
    std::vector<Edge> edges;
    double area = 0;  // > 0 for a bounded region
    bool bounded = false;
};

bool IsDrawn(uint32_t line) { return (gLevel.lineDefs[line].drawMark & DRAW_MARK_DRAWN) != 0; }

uint32_t& SideRef(uint32_t line, int side)
{
    LineDef& l = gLevel.lineDefs[line];
    return side ? l.backSide : l.frontSide;
}

// 1 for a line without sides: no wall, whatever lies round it.
bool Sideless(uint32_t line)
{
    const LineDef& l = gLevel.lineDefs[line];
    return l.frontSide == LINE_SIDE_NONE && l.backSide == LINE_SIDE_NONE;
}

// A side taken off a line standing alone on open ground while the drawing
// settles.
struct OwnSide {
    uint32_t line;
    int side;
    uint32_t sideDef;
};

// The vertexes an edge is walked from and to, with its region on the right.
void EdgeEnds(const Edge& e, uint32_t* from, uint32_t* to)
{
    const LineDef& l = gLevel.lineDefs[e.line];
    *from = e.side ? l.endVertex : l.startVertex;
    *to = e.side ? l.startVertex : l.endVertex;
}

double Angle(uint32_t from, uint32_t to)
{
    const Vertex& a = gLevel.vertexes[from];
    const Vertex& b = gLevel.vertexes[to];
    return std::atan2((double)b.y - a.y, (double)b.x - a.x);
}

// The level's linedefs by vertex. Lines stacked between the same two
// vertexes (mappers stack lines so that one crossing sets off two actions)
// are walked as the first of them, and what a region gives that one's
// side it gives the others' too (GiveEdge).
struct Adjacency {
    std::vector<uint32_t> from;   // by vertex: where its lines begin in `lines`
    std::vector<uint32_t> lines;  // the lines of each vertex in turn
    std::vector<uint32_t> first;  // by line: the first line of its stack (itself when alone)

    Adjacency()
    {
        from.assign((size_t)gLevel.vertexCount + 1, 0);
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            if (l.startVertex != l.endVertex)
                from[l.startVertex + 1]++, from[l.endVertex + 1]++;
        }
        for (size_t v = 1; v < from.size(); v++)
            from[v] += from[v - 1];
        lines.resize(from.back());
        std::vector<uint32_t> next(from.begin(), from.end() - 1);
        first.resize((size_t)gLevel.lineDefCount);
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            first[(size_t)i] = (uint32_t)i;
            if (l.startVertex == l.endVertex)
                continue;
            for (uint32_t k = from[l.startVertex]; k < next[l.startVertex] && first[(size_t)i] == (uint32_t)i; k++)
                if (OtherEnd(lines[k], l.startVertex) == l.endVertex)
                    first[(size_t)i] = first[lines[k]];
            lines[next[l.startVertex]++] = (uint32_t)i;
            lines[next[l.endVertex]++] = (uint32_t)i;
        }
    }
    static uint32_t OtherEnd(uint32_t line, uint32_t v)
    {
        const LineDef& l = gLevel.lineDefs[line];
        return l.startVertex == v ? l.endVertex : l.startVertex;
    }
    bool Walked(uint32_t line) const { return first[line] == line; }
    // The side of each line stacked on e's line that faces e's region.
    std::vector<Edge> StackedOn(const Edge& e) const
    {
        std::vector<Edge> stacked;
        const LineDef& l = gLevel.lineDefs[e.line];
        if (l.startVertex == l.endVertex)
            return stacked;
        for (uint32_t k = from[l.startVertex]; k < from[l.startVertex + 1]; k++) {
            uint32_t m = lines[k];
            if (m != e.line && first[m] == e.line)
                stacked.push_back({m, gLevel.lineDefs[m].startVertex == l.startVertex ? e.side : 1 - e.side});
        }
        return stacked;
    }
};

// The region on the right of edge e: at each vertex the walk turns into the
// first line counter-clockwise from the one it came along, so it hugs the
// region. Bounded regions are walked clockwise (negative shoelace sum).
Face TraceFace(const Adjacency& adj, Edge e)
{
    Face face;
    const size_t limit = (size_t)gLevel.lineDefCount * 2 + 4;
    Edge cur = e;
    double sum = 0;
    for (size_t step = 0; step < limit; step++) {
        face.edges.push_back(cur);
        uint32_t from, to;
        EdgeEnds(cur, &from, &to);
        const Vertex& a = gLevel.vertexes[from];
        const Vertex& b = gLevel.vertexes[to];
        sum += (double)a.x * b.y - (double)b.x * a.y;
        double back = Angle(to, from);
        const double twoPi = 2 * M_PI;
        double best = 10;
        Edge next = {cur.line, 1 - cur.side};
        for (uint32_t k = adj.from[to]; k < adj.from[to + 1]; k++) {
            uint32_t m = adj.lines[k];
            if (m == cur.line || !adj.Walked(m))
                continue;
            const LineDef& l = gLevel.lineDefs[m];
            double turn = std::fmod(Angle(to, Adjacency::OtherEnd(m, to)) - back + 2 * twoPi, twoPi);
            if (turn <= 1e-12)
                turn = twoPi;
            if (turn < best) {
                best = turn;
                next = {m, l.startVertex == to ? 0 : 1};
            }
        }
        cur = next;
        if (cur == e) {
            face.area = -sum / 2;
            face.bounded = face.area > 0.25;  // whole-unit corners: a multiple of 0.5
            return face;
        }
    }
    face.edges.clear();  // no way back: a broken level, left alone
    return face;
}

// 1 when (x, y) lies inside the outline of a face (crossing count).
bool InsideFace(const Face& f, double x, double y)
{
    bool in = false;
    for (const Edge& e : f.edges) {
        uint32_t from, to;
        EdgeEnds(e, &from, &to);
        in ^= CrossesRayFrom(gLevel.vertexes[from], gLevel.vertexes[to], x, y);
    }
    return in;
}

struct Box {
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    void Add(const Vertex& v)
    {
        minX = std::min(minX, (double)v.x), maxX = std::max(maxX, (double)v.x);
        minY = std::min(minY, (double)v.y), maxY = std::max(maxY, (double)v.y);
    }
    bool Holds(double x, double y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
};

Box BoxOf(const Face& f)
{
    Box box;
    for (const Edge& e : f.edges) {
        box.Add(gLevel.vertexes[gLevel.lineDefs[e.line].startVertex]);
        box.Add(gLevel.vertexes[gLevel.lineDefs[e.line].endVertex]);
    }
    return box;
}

// The loops the clicks close: the outline parted wherever it comes back to
// a point it passed (a shape closed on its first corner and drawn on from
// there is two loops), each closed back to where it began.
std::vector<std::vector<Vertex>> OutlineLoops(const std::vector<Vertex>& outline)
{
    std::vector<std::vector<Vertex>> loops;
    std::vector<Vertex> open;
    for (const Vertex& v : outline) {
        auto back = std::find_if(open.begin(), open.end(), [&](const Vertex& o) { return o.x == v.x && o.y == v.y; });
        if (back != open.end()) {
            loops.emplace_back(back, open.end());
            open.erase(back + 1, open.end());
        } else {
            open.push_back(v);
        }
    }
    loops.push_back(std::move(open));
    loops.erase(std::remove_if(loops.begin(), loops.end(), [](const std::vector<Vertex>& l) { return l.size() < 3; }),
                loops.end());
    return loops;
}

// How often a loop winds round (x, y): 0 outside it. A loop drawn either
// way round winds round what it holds, and so does one that a crossing of
// its own sides closes.
int WindingAround(const std::vector<Vertex>& loop, double x, double y)
{
    int winding = 0;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const Vertex &a = loop[j], &b = loop[i];
        const double left = ((double)b.x - a.x) * (y - a.y) - (x - a.x) * ((double)b.y - a.y);
        if (a.y <= y && b.y > y && left > 0)
            winding++;
        else if (b.y <= y && a.y > y && left < 0)
            winding--;
    }
    return winding;
}

// 1 when one of the loops holds (x, y).
bool InsideALoop(const std::vector<std::vector<Vertex>>& loops, double x, double y)
{
    for (const std::vector<Vertex>& loop : loops)
        if (WindingAround(loop, x, y) != 0)
            return true;
    return false;
}

// Where a region lies against the drawn outline: its sides along the
// outline (new lines, and old ones the outline runs over) each tell on
// which side of the outline it lies, and whether a loop of the clicks
// holds that side there: every loop holds what lies in it, whichever way
// round it was drawn. Lines cut at crossings lie within a
// unit of the outline, not on it. Told by the drawn sides alone
// (drawnOnly), a sliver between the outline and an old line a unit from it
// lies where the drawn line says, whatever the old line's side says.
struct OutlineSides {
    int inside = 0, outside = 0;
    bool Along() const { return inside + outside > 0; }
    bool Inside() const { return inside > outside; }
};

// 1 when the loops hold the point a hair's breadth off outline side i, by
// the middle of the line from a to b that runs along it (`along` its
// direction's product with the side's), on hand `right` of the line.
bool HandInside(const std::vector<Vertex>& outline, const std::vector<std::vector<Vertex>>& loops, size_t i,
                const Vertex& a, const Vertex& b, double along, bool right)
{
    const Vertex& p = outline[i];
    const Vertex& q = outline[(i + 1) % outline.size()];
    const double dx = (double)q.x - p.x, dy = (double)q.y - p.y, length = std::hypot(dx, dy);
    const double t = std::clamp(((a.x + b.x) * 0.5 - p.x) * dx / (length * length) +
                                    ((a.y + b.y) * 0.5 - p.y) * dy / (length * length),
                                0.0, 1.0);
    const double hand = ((right == (along > 0)) ? 1e-3 : -1e-3) / length;
    return InsideALoop(loops, p.x + t * dx + dy * hand, p.y + t * dy - dx * hand);
}

OutlineSides SidesOnOutline(const Face& f, const std::vector<Vertex>& outline,
                            const std::vector<std::vector<Vertex>>& loops, bool drawnOnly = false)
{
    OutlineSides sides;
    if (loops.empty())
        return sides;
    for (const Edge& e : f.edges) {
        if (drawnOnly && !IsDrawn(e.line))
            continue;
        const LineDef& l = gLevel.lineDefs[e.line];
        const Vertex& a = gLevel.vertexes[l.startVertex];
        const Vertex& b = gLevel.vertexes[l.endVertex];
        // The outline's side the line lies along: the nearest, as a short
        // piece at a corner lies within a unit of both sides there. In the
        // tip of a narrow angle the line runs along both sides, the one
        // towards the tip and the other back from it, within a unit: where
        // their hands disagree, which the line shows the region is not told.
        double nearest = INFINITY, along = 0;
        size_t side = 0;
        int hands[2] = {0, 0};  // of the sides it runs along either way: held, not held
        const double lineLength = std::hypot((double)b.x - a.x, (double)b.y - a.y);
        for (size_t i = 0; i < outline.size(); i++) {
            const Vertex& p = outline[i];
            const Vertex& q = outline[(i + 1) % outline.size()];
            // An end more than a unit off the side's box is more than a unit
            // off the side.
            auto off = [&](const Vertex& v) {
                return v.x < std::min(p.x, q.x) - 1 || v.x > std::max(p.x, q.x) + 1 || v.y < std::min(p.y, q.y) - 1 ||
                       v.y > std::max(p.y, q.y) + 1;
            };
            if (off(a) || off(b))
                continue;
            const double da = DistanceToSegment(a.x, a.y, p, q), db = DistanceToSegment(b.x, b.y, p, q);
            const double dot = ((double)b.x - a.x) * (q.x - p.x) + ((double)b.y - a.y) * (q.y - p.y);
            // A line runs along a side within a unit of it and within an
            // eighth of a turn of its course (a stub across it does not).
            if (da > 1 || db > 1 ||
                std::fabs(dot) < M_SQRT1_2 * lineLength * std::hypot((double)q.x - p.x, (double)q.y - p.y))
                continue;
            hands[HandInside(outline, loops, i, a, b, dot, e.side == 0) ? 0 : 1]++;
            if (da + db < nearest)
                nearest = da + db, along = dot, side = i;
        }
        if (along == 0 || (hands[0] && hands[1]))
            continue;
        (HandInside(outline, loops, side, a, b, along, e.side == 0) ? sides.inside : sides.outside)++;
    }
    return sides;
}

// A region beside a drawn line, and what the drawing makes of it.
struct Region : Face {
    int32_t was = -1;         // the sector it lay in before the drawing (-1 the void)
    bool opened = false;      // a drawn side of it has the void behind: it lay open to it
    bool allNew = true;       // none of its sides is an old wall
    bool cut = false;         // a drawn line, or one the drawing cut, is one of its sides
    OutlineSides against;     // where it lies against the drawn outline
    OutlineSides drawnSides;  // the same, told by its drawn sides alone
    bool touched = false;     // the drawing runs along it
    int32_t sector = -1;      // the sector it becomes
};

// The drawn lines (one of each stack) and the regions on either side of
// them.
struct Drawing {
    std::vector<uint32_t> lines;
    Adjacency adj;
    std::vector<Region> regions;
    std::map<Edge, size_t> regionOf;
};

// The region on the right of edge e, traced once: its number, SIZE_MAX
// when the level is broken there.
size_t AddRegion(Drawing& d, Edge e)
{
    auto known = d.regionOf.find(e);
    if (known != d.regionOf.end())
        return known->second;
    Region r;
    static_cast<Face&>(r) = TraceFace(d.adj, e);
    if (r.edges.empty())
        return SIZE_MAX;
    for (const Edge& edge : r.edges)
        d.regionOf.emplace(edge, d.regions.size());
    d.regions.push_back(std::move(r));
    return d.regions.size() - 1;
}

Drawing TraceDrawing()
{
    Drawing d;
    for (const IndexNode* n = gSelection; n; n = n->next) {
        if ((int32_t)n->value >= gLevel.lineDefCount)
            continue;
        uint32_t L = d.adj.first[n->value];
        if (std::find(d.lines.begin(), d.lines.end(), L) == d.lines.end())
            d.lines.push_back(L);
    }
    for (uint32_t L : d.lines)
        for (int side = 0; side < 2; side++)
            AddRegion(d, {L, side});
    return d;
}

// The sector round (ox, oy) before the drawing, as a ray towards (dx, dy)
// tells: it meets old walls only (the drawn lines were not there, and a
// line without sides is no wall), and the side of the first one met that
// faces the ray's start tells. -1 for the void.
int32_t SectorAlongRay(double ox, double oy, double dx, double dy)
{
    double nearest = INFINITY;
    int32_t sector = -1;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        if (IsDrawn((uint32_t)i) || Sideless((uint32_t)i))
            continue;
        const LineDef& m = gLevel.lineDefs[i];
        const Vertex& p = gLevel.vertexes[m.startVertex];
        const Vertex& q = gLevel.vertexes[m.endVertex];
        double ex = (double)q.x - p.x, ey = (double)q.y - p.y;
        double den = dx * ey - dy * ex;
        if (den == 0)
            continue;
        double t = ((p.x - ox) * ey - (p.y - oy) * ex) / den;
        double u = ((p.x - ox) * dy - (p.y - oy) * dx) / den;
        if (t <= 1e-9 || t >= nearest || u < 0 || u > 1)
            continue;
        nearest = t;
        double cross = ex * (oy - p.y) - ey * (ox - p.x);
        sector = SideSector(gLevel, SideRef((uint32_t)i, cross < 0 ? 0 : 1));
    }
    return sector;
}

// The sector the region round a point of drawn line L lay in before the
// drawing (SectorAlongRay from the line). Both sides of a drawn line lay in
// one region, so either way does.
int32_t SectorBeforeDrawing(uint32_t L, int side)
{
    const LineDef& l = gLevel.lineDefs[L];
    const Vertex& a = gLevel.vertexes[l.startVertex];
    const Vertex& b = gLevel.vertexes[l.endVertex];
    // A point a little off the middle, so that the ray meets no vertex.
    const double f = 0.5137;
    double dx = (double)b.y - a.y, dy = -((double)b.x - a.x);  // right of a -> b
    if (side)
        dx = -dx, dy = -dy;
    return SectorAlongRay(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), dx, dy);
}

// The sector round a group of lines walked from outside (a face that is
// not bounded) before the drawing: what a ray from past its rightmost
// point meets, where no line of the group lies. -1 for open ground.
int32_t SectorRoundGroup(const Face& f)
{
    const Vertex* right = nullptr;
    for (const Edge& e : f.edges)
        for (uint32_t v : {gLevel.lineDefs[e.line].startVertex, gLevel.lineDefs[e.line].endVertex})
            if (!right || gLevel.vertexes[v].x > right->x)
                right = &gLevel.vertexes[v];
    return right ? SectorAlongRay(right->x + 0.5, right->y + 0.37, 1, 0) : -1;
}

// The sector most votes name (-1 for none).
int32_t Most(const std::map<int32_t, double>& votes)
{
    int32_t sector = -1;
    double most = 0;
    for (auto& [s, n] : votes)
        if (n > most)
            most = n, sector = s;
    return sector;
}

// The outline as its sides are judged by: points closer than three units
// to the one before are one point. A click that closed the drawing beside
// its first point leaves a side too short to tell a hand of, which turns
// back at the first point: on either hand of it lies the outside.
std::vector<Vertex> JudgedOutline(const std::vector<Vertex>& outline)
{
    auto apart = [](const Vertex& a, const Vertex& b) { return std::hypot(a.x - b.x, a.y - b.y) >= 3; };
    std::vector<Vertex> points;
    for (const Vertex& v : outline)
        if (points.empty() || apart(points.back(), v))
            points.push_back(v);
    while (points.size() > 1 && !apart(points.back(), points.front()))
        points.pop_back();
    return points;
}

// The region on the other hand of side e: SIZE_MAX when it
// was not traced (no drawn line bounds it).
size_t RegionBehind(const Drawing& d, const Edge& e)
{
    auto behind = d.regionOf.find({e.line, 1 - e.side});
    return behind == d.regionOf.end() ? SIZE_MAX : behind->second;
}

// Where each region lies against the drawn outline, and whether the
// drawing runs along it (touched).
void PlaceRegions(Drawing& d, const std::vector<Vertex>& outline)
{
    const std::vector<std::vector<Vertex>> loops = OutlineLoops(outline);
    for (Region& r : d.regions) {
        r.against = SidesOnOutline(r, outline, loops);
        r.drawnSides = SidesOnOutline(r, outline, loops, true);
        r.cut = false;
        for (const Edge& e : r.edges)
            r.cut = r.cut || (gLevel.lineDefs[e.line].drawMark & DRAW_MARK_FLAGS);
        r.touched = r.cut || r.against.Along();
    }
}

// By sector: 1 when its sides close, each vertex left by as many of them
// as reach it (each walked with the sector on its right; lines stacked
// between the same vertexes count once). With `only`, those sectors alone
// are looked at (the others count as closing).
std::vector<bool> SectorsThatClose(const std::set<int32_t>* only = nullptr)
{
    std::set<std::tuple<int32_t, uint32_t, uint32_t>> walks;  // (sector, from, to)
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        for (int side = 0; side < 2; side++) {
            const int32_t s = SideSector(gLevel, SideRef((uint32_t)i, side));
            if (s < 0 || s >= gLevel.sectorCount || (only && !only->count(s)))
                continue;
            const LineDef& l = gLevel.lineDefs[i];
            walks.insert({s, side ? l.endVertex : l.startVertex, side ? l.startVertex : l.endVertex});
        }
    std::vector<std::map<uint32_t, int>> balance((size_t)std::max(gLevel.sectorCount, 0));
    for (const auto& [s, from, to] : walks) {
        balance[(size_t)s][from]++;
        balance[(size_t)s][to]--;
    }
    std::vector<bool> close(balance.size(), true);
    for (size_t s = 0; s < balance.size(); s++)
        for (const auto& [v, n] : balance[s])
            close[s] = close[s] && n == 0;
    return close;
}

// 1 for a line an earlier drawing left open: no closed room shows on
// either hand (a line drawn on open ground faces a sector of its own that
// does not close, one without sides shows none, the remains of a room show
// its open sector), or the same sector on both (one drawn in a sector).
bool LeftOpen(uint32_t L, const std::vector<bool>& close)
{
    const int32_t a = SideSector(gLevel, SideRef(L, 0)), b = SideSector(gLevel, SideRef(L, 1));
    auto open = [&](int32_t s) { return s < 0 || (size_t)s >= close.size() || !close[(size_t)s]; };
    return a == b || (open(a) && open(b));
}

// The regions beside old lines that the outline runs over and an earlier
// drawing left open (a shape clicked round again over the lines of an
// earlier run of the tool, or closed along them with Esc) are the
// drawing's too, as they would be beside those lines drawn in one run.
void TraceAlongEarlierLines(Drawing& d, const Near& near, const std::vector<Vertex>& loop)
{
    std::vector<uint32_t> along;
    std::set<int32_t> sectors;
    // A way back may leave the part of the level by the drawing.
    const bool inReach =
        std::all_of(loop.begin(), loop.end(), [&](const Vertex& v) { return near.Holds((double)v.x, (double)v.y); });
    const size_t count = inReach ? near.lines.size() : (size_t)gLevel.lineDefCount;
    auto within = [](const Vertex& v, const Vertex& p, const Vertex& q) {
        return v.x >= std::min(p.x, q.x) - 1 && v.x <= std::max(p.x, q.x) + 1 && v.y >= std::min(p.y, q.y) - 1 &&
               v.y <= std::max(p.y, q.y) + 1;
    };
    for (size_t k = 0; k < count; k++) {
        const uint32_t L = inReach ? near.lines[k] : (uint32_t)k;
        const LineDef& l = gLevel.lineDefs[L];
        const Vertex &a = gLevel.vertexes[l.startVertex], &b = gLevel.vertexes[l.endVertex];
        if (IsDrawn(L) || Sideless(L))
            continue;
        for (size_t i = 0; i < loop.size(); i++) {
            const Vertex &p = loop[i], &q = loop[(i + 1) % loop.size()];
            if (within(a, p, q) && within(b, p, q) && DistanceToSegment(a.x, a.y, p, q) <= 1 &&
                DistanceToSegment(b.x, b.y, p, q) <= 1) {
                along.push_back(L);
                for (int side = 0; side < 2; side++)
                    sectors.insert(SideSector(gLevel, SideRef(L, side)));
                break;
            }
        }
    }
    if (along.empty())
        return;
    const std::vector<bool> close = SectorsThatClose(&sectors);
    for (uint32_t L : along)
        for (int side = 0; side < 2 && LeftOpen(L, close); side++)
            AddRegion(d, {d.adj.first[L], side});
}

// 1 when another linedef crosses linedef L without a vertex.
bool CrossesALine(uint32_t L)
{
    const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
    const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
    for (int32_t m = 0; m < gLevel.lineDefCount; m++) {
        const Vertex& c = gLevel.vertexes[gLevel.lineDefs[m].startVertex];
        const Vertex& d = gLevel.vertexes[gLevel.lineDefs[m].endVertex];
        if (std::max(c.x, d.x) >= std::min(a.x, b.x) && std::min(c.x, d.x) <= std::max(a.x, b.x) &&
            std::max(c.y, d.y) >= std::min(a.y, b.y) && std::min(c.y, d.y) <= std::max(a.y, b.y) &&
            SegmentsMeet(a, b, c, d, false))
            return true;
    }
    return false;
}

// The shortest run of lines from vertex `from` to vertex `to` along the
// lines usable(L, v) says may be walked from their vertex v (vertexes on
// one spot are one point): the vertexes it passes after `from`, up to
// `to`, and the lines; both empty when none leads there.
struct Run {
    std::vector<uint32_t> vertexes, lines;
};
Run ShortestRun(const Drawing& d, uint32_t from, uint32_t to, const std::function<bool(uint32_t, uint32_t)>& usable)
{
    std::map<uint32_t, double> distance{{from, 0}};
    std::map<uint32_t, std::pair<uint32_t, int64_t>> came;  // the vertex each was reached from, and the line
    std::priority_queue<std::pair<double, uint32_t>, std::vector<std::pair<double, uint32_t>>, std::greater<>> next;
    auto reach = [&](uint32_t w, uint32_t v, double through, int64_t L) {
        auto known = distance.find(w);
        if (known == distance.end() || through < known->second) {
            distance[w] = through;
            came[w] = {v, L};
            next.push({through, w});
        }
    };
    std::map<std::pair<int, int>, std::vector<uint32_t>> spots;
    for (int32_t v = 0; v < gLevel.vertexCount; v++)
        spots[{gLevel.vertexes[v].x, gLevel.vertexes[v].y}].push_back((uint32_t)v);
    next.push({0, from});
    while (!next.empty()) {
        const auto [at, v] = next.top();
        next.pop();
        if (at > distance[v])
            continue;
        if (v == to)
            break;
        for (uint32_t u : spots[{gLevel.vertexes[v].x, gLevel.vertexes[v].y}])
            reach(u, v, at, -1);
        for (uint32_t k = d.adj.from[v]; k < d.adj.from[v + 1]; k++) {
            const uint32_t L = d.adj.lines[k];
            if (!usable(L, v))
                continue;
            const uint32_t w = Adjacency::OtherEnd(L, v);
            const Vertex &a = gLevel.vertexes[v], &b = gLevel.vertexes[w];
            reach(w, v, at + std::hypot((double)b.x - a.x, (double)b.y - a.y), L);
        }
    }
    Run run;
    if (!came.count(to))
        return run;
    for (uint32_t v = to; v != from; v = came[v].first) {
        run.vertexes.push_back(v);
        if (came[v].second >= 0)
            run.lines.push_back((uint32_t)came[v].second);
    }
    std::reverse(run.vertexes.begin(), run.vertexes.end());
    return run;
}

// The twice signed area of a polygon: below 0 when it goes round clockwise.
double TwiceArea(const std::vector<Vertex>& polygon)
{
    double area = 0;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        area += (double)polygon[j].x * polygon[i].y - (double)polygon[i].x * polygon[j].y;
    return area;
}

// 1 when old line L lies between two lines an earlier drawing left open
// that run straight on from its ends: the earlier run of the tool ran over
// L (the mouth of an alcove its line went across), so the way back may too.
bool BetweenOpenLines(const Drawing& d, uint32_t L, const std::vector<bool>& close)
{
    const LineDef& l = gLevel.lineDefs[L];
    const Vertex &a = gLevel.vertexes[l.startVertex], &b = gLevel.vertexes[l.endVertex];
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y, length = std::hypot(dx, dy);
    auto continued = [&](uint32_t v) {
        const Vertex& p = gLevel.vertexes[v];
        for (uint32_t k = d.adj.from[v]; k < d.adj.from[v + 1]; k++) {
            const uint32_t M = d.adj.lines[k];
            const Vertex& q = gLevel.vertexes[Adjacency::OtherEnd(M, v)];
            const double ex = (double)q.x - p.x, ey = (double)q.y - p.y;
            const double away = (ex * dx + ey * dy) * (v == l.startVertex ? -1 : 1);
            if (M != L && !IsDrawn(M) && !Sideless(M) && LeftOpen(M, close) && away > 0 &&
                std::fabs(ex * dy - ey * dx) <= length)
                return true;
        }
        return false;
    };
    return length > 0 && continued(l.startVertex) && continued(l.endVertex);
}

// The way back of a polyline ended with Esc, whose last side is left
// undrawn: the shortest run from its last point to its first along lines
// an earlier drawing left open (the lines of an earlier run of the tool,
// the remains of a room) and the walls between them that such a line ran
// over (a line without sides is no wall: the way back does not follow
// one), walls along its last side, and walls within the
// box of its clicks that turn their backs to what the polyline encloses
// (the hand its clicks go round, closed by its last side), as the points
// it passes between them. With one, the polyline closes along it as a
// right click would close it; without (*joined 0) it encloses nothing: a
// polyline from wall to wall round a room is no room left open. A way that
// meets the clicked sides but at its ends, goes round the other way (the
// walls' backs outwards) or runs along a line another crosses without a
// vertex (a fault of the level, by which no region can be told) is none.
std::vector<Vertex> WayBack(const Drawing& d, const std::vector<Vertex>& clicks, const std::vector<bool>& close,
                            bool* joined)
{
    const Vertex &first = clicks.front(), &last = clicks.back();
    *joined = first.x == last.x && first.y == last.y;
    if (*joined)
        return {};
    const double area = TwiceArea(clicks);
    const int inner = area < 0 ? 0 : 1;  // the side of a line walked along the way that faces in: 0 right
    Box clicked;
    for (const Vertex& v : clicks)
        clicked.Add(v);
    auto usable = [&](uint32_t L, uint32_t from) {
        const LineDef& l = gLevel.lineDefs[L];
        const Vertex& a = gLevel.vertexes[l.startVertex];
        const Vertex& b = gLevel.vertexes[l.endVertex];
        const int in = l.startVertex == from ? inner : 1 - inner;  // the line's side facing in
        return !IsDrawn(L) && !Sideless(L) &&
               (LeftOpen(L, close) || BetweenOpenLines(d, L, close) ||
                (DistanceToSegment(a.x, a.y, last, first) <= 1 && DistanceToSegment(b.x, b.y, last, first) <= 1) ||
                (SideRef(L, in) == LINE_SIDE_NONE && SideRef(L, 1 - in) != LINE_SIDE_NONE && clicked.Holds(a.x, a.y) &&
                 clicked.Holds(b.x, b.y)));
    };
    // The vertexes at the two points, found among those of the drawn lines.
    uint32_t from = UINT32_MAX, to = UINT32_MAX;
    for (uint32_t L : d.lines)
        for (uint32_t v : {gLevel.lineDefs[L].startVertex, gLevel.lineDefs[L].endVertex}) {
            const Vertex& p = gLevel.vertexes[v];
            if (p.x == last.x && p.y == last.y)
                from = std::min(from, v);
            if (p.x == first.x && p.y == first.y)
                to = std::min(to, v);
        }
    if (from == UINT32_MAX || to == UINT32_MAX)
        return {};
    const Run run = ShortestRun(d, from, to, usable);
    if (run.vertexes.empty())
        return {};
    std::vector<Vertex> way;
    for (size_t k = 0; k + 1 < run.vertexes.size(); k++) {
        const Vertex& p = gLevel.vertexes[run.vertexes[k]];
        if ((p.x != last.x || p.y != last.y) && (way.empty() || way.back().x != p.x || way.back().y != p.y))
            way.push_back(p);
    }
    std::vector<Vertex> back = {last}, loop = clicks;
    back.insert(back.end(), way.begin(), way.end());
    back.push_back(first);
    loop.insert(loop.end(), way.begin(), way.end());
    *joined = (TwiceArea(loop) < 0) == (area < 0);
    for (size_t k = 0; k + 1 < clicks.size(); k++) {
        for (size_t i = 0; i + 1 < back.size(); i++)
            *joined = *joined && !SegmentsMeet(back[i], back[i + 1], clicks[k], clicks[k + 1], false);
        for (const Vertex& v : way)
            *joined = *joined && DistanceToSegment(v.x, v.y, clicks[k], clicks[k + 1]) >= 0.5;
    }
    for (uint32_t L : run.lines)
        *joined = *joined && !CrossesALine(L);
    return way;
}

// 1 for a region the drawing closes: bounded, and the drawing runs along it.
bool ClosedByDrawing(const Region& r) { return r.bounded && r.touched; }

// 1 when a region lay on open ground before the drawing: an old wall
// shows it the void (a pocket of the void among walls, or round a group of
// lines, not a room its walls close round), or round a group of lines
// whose walls show it none, nothing lies round the group.
bool OpenGround(const Face& f)
{
    for (const Edge& e : f.edges)
        if (!IsDrawn(e.line) && !Sideless(e.line) && SideRef(e.line, e.side) == LINE_SIDE_NONE)
            return true;
    return !f.bounded && SectorRoundGroup(f) < 0;
}

// The sides a drawing sets aside: a wall (one side, the void on its other
// hand) that becomes a wall of a room the drawing closes, its side facing
// away from the room onto open ground, shows the sector of lines standing
// alone there when every side of that sector facing the same region is
// such a wall of a room the drawing closes (a wall drawn before its room,
// the lines of an earlier run of the tool): that sector is taken for the
// void, as if the lines had been drawn with the room. A sector that shows
// on another side facing that region (the rest of a room whose wall has a
// gap) keeps its sides, and so do a side facing the room (the room keeps
// what its old walls show it) and one facing a room. Only the regions by
// the drawing are looked at.
std::vector<OwnSide> SetLooseSidesAside(const Drawing& d)
{
    std::vector<OwnSide> aside;
    std::set<Edge> judged;
    std::vector<Face> traced;         // faces outside the regions, each traced once
    std::map<Edge, size_t> tracedAt;  // by each of their edges
    for (size_t j = 0; j < d.regions.size(); j++) {
        if (!ClosedByDrawing(d.regions[j]))
            continue;
        for (const Edge& e : d.regions[j].edges) {
            const Edge away{e.line, 1 - e.side};
            if (IsDrawn(e.line) || SideRef(e.line, e.side) != LINE_SIDE_NONE ||
                SideRef(away.line, away.side) == LINE_SIDE_NONE || judged.count(away))
                continue;
            const int32_t sector = SideSector(gLevel, SideRef(away.line, away.side));
            const size_t at = RegionBehind(d, e);
            if (sector < 0 || at == j)
                continue;
            if (at == SIZE_MAX && !tracedAt.count(away)) {
                traced.push_back(TraceFace(d.adj, away));
                for (const Edge& f : traced.back().edges)
                    tracedAt[f] = traced.size() - 1;
            }
            const Face& facing = at == SIZE_MAX ? traced[tracedAt.at(away)] : static_cast<const Face&>(d.regions[at]);
            if (!OpenGround(facing))
                continue;
            std::vector<Edge> sides;
            bool loose = true;
            for (const Edge& f : facing.edges) {
                if (IsDrawn(f.line) || SideSector(gLevel, SideRef(f.line, f.side)) != sector)
                    continue;
                judged.insert(f);
                sides.push_back(f);
                const size_t room = RegionBehind(d, f);
                loose = loose && SideRef(f.line, 1 - f.side) == LINE_SIDE_NONE && room != SIZE_MAX && room != at &&
                        ClosedByDrawing(d.regions[room]);
            }
            if (!loose)
                continue;
            for (const Edge& f : sides) {
                aside.push_back({f.line, f.side, SideRef(f.line, f.side)});
                SideRef(f.line, f.side) = LINE_SIDE_NONE;
            }
        }
    }
    return aside;
}

// What each region was. A bounded one: the sector its old walls show it
// (most of their length, should they disagree: a stack that disagrees, or
// pieces of two lines close together that the cuts' rounding turned past
// each other), where a wall showing a sector outweighs those showing the
// void: its sides facing the region give it their sector, whatever the
// rest of that sector looks like (the remains of a room, the lines of an
// earlier run of the tool). Round a group of lines (not bounded) a wall
// showing the void tells open ground. Of drawn lines alone: what a ray
// from one of them meets. An old line without sides is no wall: the void
// lies on both its hands, as round a drawn one. A bounded region that a
// drawn side parts from the void lay open to it (opened).
void JudgeWhatRegionsWere(Drawing& d)
{
    for (Region& r : d.regions) {
        std::map<int32_t, double> votes;
        for (const Edge& e : r.edges)
            if (!IsDrawn(e.line) && !Sideless(e.line)) {
                r.allNew = false;
                const LineDef& l = gLevel.lineDefs[e.line];
                const Vertex &a = gLevel.vertexes[l.startVertex], &b = gLevel.vertexes[l.endVertex];
                votes[SideSector(gLevel, SideRef(e.line, e.side))] += std::hypot(b.x - a.x, b.y - a.y);
            }
        const bool showsVoid = votes.count(-1) != 0;
        if (r.bounded && showsVoid && votes.size() > 1)
            votes.erase(-1);
        r.was = !r.bounded && showsVoid ? -1 : Most(votes);
        if (r.allNew)
            r.was = SectorBeforeDrawing(r.edges[0].line, r.edges[0].side);
    }
    for (Region& r : d.regions)
        for (const Edge& e : r.edges) {
            const size_t behind = RegionBehind(d, e);
            r.opened = r.opened || (r.bounded && IsDrawn(e.line) && behind != SIZE_MAX && d.regions[behind].was < 0);
        }
}

// A new sector as a copy of source (the defaults for -1); without
// keepAction its special and tag are 0.
int32_t NewSectorFrom(int32_t source, bool keepAction = false)
{
    InsertObject(&gLevel, OBJ_SECTORS, source < 0 ? (uint32_t)-1 : (uint32_t)source, 0, 0);
    Sector& s = gLevel.sectors[gLevel.sectorCount - 1];
    if (!keepAction) {
        s.special = 0;
        s.tag = 0;
    }
    return gLevel.sectorCount - 1;
}

// 1 when a line the drawing made bounds the region: the drawing divided
// the region's old sector there (both sides of a drawn line lay in one
// region before). A region only met at a vertex, or along an old wall, is
// not divided.
bool Divided(const Region& r)
{
    for (const Edge& e : r.edges)
        if (IsDrawn(e.line))
            return true;
    return false;
}

// 1 when the drawing's cuts closed region i off from another region of its
// sector: a line it cut, showing that sector on both sides, lies between
// them (a line that ended on another without a vertex, joined there by a
// cut). The region is then a piece of the sector the drawing divided.
bool ClosedOffByCut(const Drawing& d, size_t i)
{
    const Region& r = d.regions[i];
    for (const Edge& e : r.edges) {
        if (IsDrawn(e.line) || !(gLevel.lineDefs[e.line].drawMark & DRAW_MARK_CUT) ||
            SideSector(gLevel, SideRef(e.line, 0)) != r.was || SideSector(gLevel, SideRef(e.line, 1)) != r.was)
            continue;
        auto other = d.regionOf.find({e.line, 1 - e.side});
        if (other != d.regionOf.end() && other->second != i)
            return true;
    }
    return false;
}

// 1 when drawn lines alone close region i: a line without sides is no
// wall, so the regions beyond such lines count with it, and drawn lines
// must close those too. A region that a line without sides closes off
// together with drawn lines lies open through it.
bool ClosedByClicks(const Drawing& d, size_t i)
{
    std::vector<size_t> todo = {i};
    std::set<size_t> seen = {i};
    while (!todo.empty()) {
        const Region& r = d.regions[todo.back()];
        todo.pop_back();
        if (!r.bounded)
            return false;
        for (const Edge& e : r.edges) {
            if (IsDrawn(e.line))
                continue;
            const size_t beyond = RegionBehind(d, e);
            if (!Sideless(e.line) || beyond == SIZE_MAX)
                return false;
            if (seen.insert(beyond).second)
                todo.push_back(beyond);
        }
    }
    return true;
}

// A sector that does not close, kept by several rooms the drawing closes
// without dividing them (the lines of an earlier run of the tool, clicked
// round again across a closet that parts the rooms): each is a room of its
// own, as it is where those lines are drawn with it. The largest keeps the
// sector, the others get copies with its tag and special.
void PartOpenSectorAmongRooms(Drawing& d)
{
    std::map<int32_t, std::vector<size_t>> rooms;
    for (size_t i = 0; i < d.regions.size(); i++) {
        const Region& r = d.regions[i];
        if (ClosedByDrawing(r) && !r.cut && r.was >= 0 && r.sector == r.was && r.against.Inside())
            rooms[r.was].push_back(i);
    }
    std::set<int32_t> shared;
    for (const auto& [sector, list] : rooms)
        if (list.size() > 1)
            shared.insert(sector);
    if (shared.empty())
        return;
    const std::vector<bool> close = SectorsThatClose(&shared);
    for (int32_t sector : shared) {
        if (close[(size_t)sector])
            continue;
        const std::vector<size_t>& list = rooms[sector];
        const size_t keeper = *std::max_element(
            list.begin(), list.end(), [&](size_t a, size_t b) { return d.regions[a].area < d.regions[b].area; });
        for (size_t i : list)
            if (i != keeper)
                d.regions[i].sector = NewSectorFrom(sector, true);
    }
}

// What each region becomes. A region of a sector that no drawn line bounds,
// nor one the drawing cut (beside an old line that only shares a vertex
// with it, or one whose old walls the drawing ran along), keeps its
// sector: a sector of several parts is not a sector cut in pieces (but an
// open one: PartOpenSectorAmongRooms). A
// bounded region drawn on open ground inside a loop of the outline, or
// bounded by drawn lines alone (a loop the clicks closed: ClosedByClicks;
// one that a line without sides helps close keeps what it was), is a new sector
// (one whose old walls the drawing went round too), one drawn
// inside a sector a copy of it (or, joining, that sector). A sector the
// drawing divides (or whose piece its cuts closed off: ClosedOffByCut)
// keeps its number, and with it its tag and special,
// wherever the drawing does not enclose it: the pieces a closed drawing
// encloses get copies without them (splitting), and a sector wholly
// enclosed keeps its number on its largest piece. An open drawing encloses
// nothing: the largest piece keeps the number and the others (splitting)
// get copies that keep the tag and special, so that a lift or door cut in
// two still moves as one. The outside keeps what it was.
void ChooseSectors(Drawing& d, bool join, bool split, bool closed)
{
    // The region round a group of lines inside the sector (walked from
    // outside, unbounded) is the sector round them, larger than any piece.
    auto larger = [&](const Region& a, const Region& b) { return b.bounded && (!a.bounded || a.area > b.area); };
    std::map<int32_t, size_t> largest;
    auto vote = [&](std::map<int32_t, size_t>& best, size_t i) {
        auto it = best.find(d.regions[i].was);
        if (it == best.end() || larger(d.regions[i], d.regions[it->second]))
            best[d.regions[i].was] = i;
    };
    std::vector<size_t> enclosed;  // divided pieces a closed drawing encloses
    for (size_t i = 0; i < d.regions.size(); i++) {
        const Region& r = d.regions[i];
        if (r.cut && !(r.allNew && r.bounded) && r.was >= 0)
            vote(largest, i);
    }
    for (size_t i = 0; i < d.regions.size(); i++) {
        Region& r = d.regions[i];
        if (!r.touched || !r.bounded || (r.allNew && !r.against.Inside() && !ClosedByClicks(d, i)))
            r.sector = r.was;
        else if (r.was < 0)
            r.sector = r.allNew || r.against.Inside() ? NewSectorFrom(-1) : -1;
        else if (!r.cut)
            r.sector = r.was;
        else if (r.allNew)
            r.sector = join ? r.was : NewSectorFrom(r.was, !closed);
        else if (!split || !(Divided(r) || ClosedOffByCut(d, i)))
            r.sector = r.was;
        else if (closed && r.drawnSides.Inside())
            enclosed.push_back(i);
        else if (!closed && largest[r.was] != i)
            r.sector = NewSectorFrom(r.was, true);
        else
            r.sector = r.was;
    }
    if (split)
        PartOpenSectorAmongRooms(d);
    // A sector no piece keeps was wholly enclosed: its largest piece keeps it.
    std::set<int32_t> kept;
    for (const Region& r : d.regions)
        if (r.was >= 0 && r.sector == r.was)
            kept.insert(r.was);
    std::map<int32_t, size_t> keeper;
    for (size_t i : enclosed)
        if (!kept.count(d.regions[i].was))
            vote(keeper, i);
    for (size_t i : enclosed) {
        Region& r = d.regions[i];
        auto it = keeper.find(r.was);
        r.sector = it != keeper.end() && it->second == i ? r.was : NewSectorFrom(r.was);
    }
    // A line between two pieces of a sector that the drawing divides and
    // encloses neither of (its outline run out and back along a side, or
    // through its first corner; a line in the sector that it closed a piece
    // off with) still divides them: the smaller is a copy with the tag and
    // special, as an open drawing divides.
    for (const auto& [edge, i] : d.regionOf) {
        const size_t j = RegionBehind(d, edge);
        if (!split || edge.side || j == SIZE_MAX || j == i || !(d.regions[i].cut || d.regions[j].cut))
            continue;
        Region &a = d.regions[i], &b = d.regions[j];
        if (a.was >= 0 && a.sector == a.was && b.sector == a.was && b.was == a.was)
            (larger(a, b) ? b : a).sector = NewSectorFrom(a.was, true);
    }
}

// 1 when the drawing closes region r off from the void it lay open to,
// or encloses it, whatever sector it keeps: the walls round it and the
// groups of lines in it that faced the void face its sector now.
bool ClosedOff(const Region& r) { return r.sector >= 0 && (r.opened || r.against.Inside()) && ClosedByDrawing(r); }

// 1 when region r becomes another sector, or the drawing closes it off.
bool Resettled(const Region& r) { return r.sector != r.was || ClosedOff(r); }

void GiveSide(uint32_t line, int side, int32_t sector)
{
    if (SideRef(line, side) == LINE_SIDE_NONE) {
        InsertObject(&gLevel, OBJ_SIDEDEFS, (uint32_t)-1, 0, 0);
        SideRef(line, side) = (uint32_t)gLevel.sideDefCount - 1;
    }
    gLevel.sideDefs[SideRef(line, side)].sector = (uint32_t)sector;
}

// Side e, facing a region of sector was that becomes sector, shows it, as
// do the sides of the lines stacked on e's line that face the region: a
// drawn line's sides, and those that showed was (the void: a wall that
// faced it gets a second side, noted in changed). A side that showed
// another sector (a fault of the level) stays as it is, but on a piece of
// a line the drawing cut: crossings close together, rounded to whole
// units, can turn such a piece to face another region than it faced.
// With fillVoid (a region the drawing closes off from the void it lay open
// to, or encloses) a wall that faced the void gets a second side too.
void GiveEdge(const Drawing& d, const Edge& e, int32_t was, int32_t sector, std::vector<uint32_t>* changed,
              bool fillVoid = false)
{
    std::vector<Edge> all = d.adj.StackedOn(e);
    all.push_back(e);
    for (const Edge& s : all) {
        const uint32_t side = SideRef(s.line, s.side);
        if (!IsDrawn(s.line) && !(gLevel.lineDefs[s.line].drawMark & DRAW_MARK_CUT) &&
            SideSector(gLevel, side) != was && !(fillVoid && side == LINE_SIDE_NONE))
            continue;
        if (!IsDrawn(s.line) && SideRef(s.line, s.side) == LINE_SIDE_NONE)
            changed->push_back(s.line);
        GiveSide(s.line, s.side, sector);
    }
}

// The old lines no region of the drawing runs along (one of each stack)
// whose middles lie in the box of a closed region that becomes another
// sector: those that may stand in one. Those of a box within reach of the
// drawing are near ones.
std::vector<uint32_t> UntouchedLines(const Drawing& d, const Near& near)
{
    Box box;
    for (const Region& r : d.regions)
        if (r.touched && r.bounded && r.sector >= 0 && Resettled(r)) {
            const Box own = BoxOf(r);
            box.Add({(int16_t)own.minX, (int16_t)own.minY});
            box.Add({(int16_t)own.maxX, (int16_t)own.maxY});
        }
    std::vector<uint32_t> lines;
    if (box.minX > box.maxX)
        return lines;
    const bool inReach = near.Holds(box.minX, box.minY) && near.Holds(box.maxX, box.maxY);
    const size_t count = inReach ? near.lines.size() : (size_t)gLevel.lineDefCount;
    for (size_t k = 0; k < count; k++) {
        const uint32_t L = inReach ? near.lines[k] : (uint32_t)k;
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        if (box.Holds((a.x + b.x) * 0.5, (a.y + b.y) * 0.5) && d.adj.Walked(L) && !IsDrawn(L) &&
            !d.regionOf.count({L, 0}) && !d.regionOf.count({L, 1}))
            lines.push_back(L);
    }
    return lines;
}

// The outlines, walked from outside, of the groups of old lines that stand
// in region r without touching the drawing (a pillar, a room the drawing
// goes round), from the untouched lines. A group inside another group's outline stands in that
// group, not in r: a closet in the hole of a ring-shaped sector stays in
// the hole.
std::vector<Face> IslandsIn(const Drawing& d, const Region& r, const std::vector<uint32_t>& untouched)
{
    const Box box = BoxOf(r);
    std::vector<Face> outlines;
    std::set<Edge> walked;
    for (uint32_t L : untouched) {
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        double x = (a.x + b.x) * 0.5 + 0.0137, y = (a.y + b.y) * 0.5 + 0.0173;
        if (!box.Holds(x, y) || !InsideFace(r, x, y))
            continue;
        for (int side = 0; side < 2; side++) {
            if (walked.count({L, side}))
                continue;
            Face outline = TraceFace(d.adj, {L, side});
            for (const Edge& o : outline.edges)
                walked.insert(o);
            if (!outline.edges.empty() && !outline.bounded)
                outlines.push_back(std::move(outline));
        }
    }
    // Nested when most middles of its lines lie in the other outline: a
    // group whose corner touches another's (two vertexes on one spot) lies
    // beside it, not in it.
    auto nestedIn = [](const Face& inner, const Face& outer) {
        size_t in = 0;
        for (const Edge& e : inner.edges) {
            const Vertex& a = gLevel.vertexes[gLevel.lineDefs[e.line].startVertex];
            const Vertex& b = gLevel.vertexes[gLevel.lineDefs[e.line].endVertex];
            in += InsideFace(outer, (a.x + b.x) * 0.5 + 0.0137, (a.y + b.y) * 0.5 + 0.0173);
        }
        return 2 * in > inner.edges.size();
    };
    std::vector<Face> standing;
    for (size_t i = 0; i < outlines.size(); i++) {
        bool nested = false;
        for (size_t j = 0; j < outlines.size() && !nested; j++)
            nested = j != i && nestedIn(outlines[i], outlines[j]);
        if (!nested)
            standing.push_back(outlines[i]);
    }
    return standing;
}

// Every side facing a region shows its sector: drawn lines get sides and
// old walls turn to the piece they now bound (a wall that faced the void
// gets a second side); an old side that showed another sector than the
// region was (a stack that disagrees) stays as it is, and so does a region
// the drawing only meets at a vertex, which keeps its sector. Groups of
// lines standing in a region that became another sector, or that the
// drawing closed off, turn the sides they show it (those of its old
// sector, or the void) to its sector. Old walls that got a second side are
// listed.
std::vector<uint32_t> GiveRegionsTheirSectors(const Drawing& d, const Near& near)
{
    std::vector<uint32_t> changed;
    const std::vector<uint32_t> untouched = UntouchedLines(d, near);
    for (const Region& r : d.regions) {
        if (r.sector < 0)
            continue;
        for (const Edge& e : r.edges)
            GiveEdge(d, e, r.was, r.sector, &changed, ClosedOff(r));
        if (!r.bounded || !Resettled(r))
            continue;
        for (const Face& island : IslandsIn(d, r, untouched))
            for (const Edge& e : island.edges)
                GiveEdge(d, e, r.was, r.sector, &changed, ClosedOff(r));
    }
    return changed;
}

// A drawn line with nothing on either side (a polyline on open ground, a
// piece of one between two walls with the void on both hands, a spur the
// outline drew out and back) stays as the user drew it: its first side
// faces a new sector for the drawing, a copy of outer, as an open
// polyline's lines on open ground do.
void SideLooseLines(const Drawing& d, int32_t outer)
{
    int32_t loose = -1;
    for (uint32_t L : d.lines) {
        const LineDef& l = gLevel.lineDefs[L];
        if (!IsDrawn(L) || l.frontSide != LINE_SIDE_NONE || l.backSide != LINE_SIDE_NONE)
            continue;
        if (loose < 0)
            loose = NewSectorFrom(outer);
        GiveSide(L, 0, loose);
    }
}

// A drawn line's first side faces the drawn region: a line with its only
// side, or the region that is new, on the back is turned round; lines of a
// drawing closed one-sided keep their first side only. An old line without
// sides that got one only on its back (changed) is turned round too.
void TurnToDrawnRegions(Drawing& d, const std::vector<uint32_t>& changed, uint16_t mode)
{
    for (uint32_t L : changed) {
        LineDef& l = gLevel.lineDefs[L];
        if (l.frontSide == LINE_SIDE_NONE && l.backSide != LINE_SIDE_NONE) {
            std::swap(l.startVertex, l.endVertex);
            std::swap(l.frontSide, l.backSide);
        }
    }
    for (uint32_t L : d.lines) {
        if (!IsDrawn(L))
            continue;
        LineDef& l = gLevel.lineDefs[L];
        bool turn = l.frontSide == LINE_SIDE_NONE && l.backSide != LINE_SIDE_NONE;
        if (!turn && l.backSide != LINE_SIDE_NONE && d.regionOf.count({L, 0}) && d.regionOf.count({L, 1})) {
            const Region& front = d.regions[d.regionOf[{L, 0}]];
            const Region& back = d.regions[d.regionOf[{L, 1}]];
            turn = back.bounded && back.allNew && !(front.bounded && front.allNew);
        }
        if (turn) {
            std::swap(l.startVertex, l.endVertex);
            std::swap(l.frontSide, l.backSide);
        }
        if (mode == DRAW_CLOSE_ONE_SIDED && l.frontSide != LINE_SIDE_NONE)
            l.backSide = LINE_SIDE_NONE;
    }
}

// Drawn lines and old ones that changed between one and two sides get
// their wall textures and flags, the others keep theirs; gSelection is left
// holding the drawing's lines.
void FitTexturesAndSelect(const Drawing& d, const std::vector<uint32_t>& changed)
{
    FreeIndexList(&gSelection);
    for (uint32_t L : d.lines)
        if (IsDrawn(L))
            PushIndex(&gSelection, L);
    for (uint32_t L : changed)
        if (!IndexListContains(gSelection, L))
            PushIndex(&gSelection, L);
    SetDrawnLineTextures(gSelection);
    FreeIndexList(&gSelection);
    for (uint32_t L : d.lines)
        PushIndex(&gSelection, L);
}

// 1 when no linedef uses sidedef side.
bool SideDefUnused(uint32_t side)
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        if (gLevel.lineDefs[i].frontSide == side || gLevel.lineDefs[i].backSide == side)
            return false;
    return true;
}

// The lines standing alone that the drawing left alone (still without
// sides) get their sides back; the others are walls of what the drawing
// made now, and their old sides, and a sector no side shows any more, go.
void SettleOwnSides(const std::vector<OwnSide>& aside)
{
    std::vector<uint32_t> gone;
    std::set<int32_t> sectors;
    std::vector<bool> standsAlone;
    for (const OwnSide& o : aside)
        standsAlone.push_back(Sideless(o.line));
    for (size_t k = 0; k < aside.size(); k++) {
        const OwnSide& o = aside[k];
        sectors.insert(SideSector(gLevel, o.sideDef));
        if (standsAlone[k])
            SideRef(o.line, o.side) = o.sideDef;
        else
            gone.push_back(o.sideDef);
    }
    std::sort(gone.rbegin(), gone.rend());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    for (uint32_t side : gone)
        if (SideDefUnused(side))
            DeleteObject(&gLevel, OBJ_SIDEDEFS, (int32_t)side);
    for (auto s = sectors.rbegin(); s != sectors.rend(); ++s) {
        bool shown = false;
        for (int32_t j = 0; j < gLevel.sideDefCount && !shown; j++)
            shown = gLevel.sideDefs[j].sector == (uint32_t)*s;
        if (*s >= 0 && !shown)
            DeleteObject(&gLevel, OBJ_SECTORS, *s);
    }
}

}  // namespace

void BuildSectorsFromDrawnLines(HWND, uint16_t mode, int32_t outer, const std::vector<Vertex>& outline,
                                const Near& near)
{
    if (!gSelection)
        return;
    bool join = gEditorSettings.sectorJoinDrawing != 0;
    bool split = gEditorSettings.newIntersectionSectors != 0;
    if (gShiftDown)
        join = !join, split = !split;
    // The drawing encloses something only where its outline has three
    // points a hand can tell apart: two clicks closed with a right click,
    // or a shape clicked round a few units, cut as an open drawing does.
    Drawing d = TraceDrawing();
    // A polyline ended with Esc leaves its last side undrawn: where old
    // lines lead back from its end to its start it closes along them;
    // else it encloses nothing.
    std::vector<Vertex> loop = outline;
    bool joined = mode != DRAW_OPEN;
    if (!joined && JudgedOutline(outline).size() >= 3) {
        const std::vector<bool> close = SectorsThatClose();
        const std::vector<Vertex> way = WayBack(d, outline, close, &joined);
        loop.insert(loop.end(), way.begin(), way.end());
    }
    const std::vector<Vertex> judged = JudgedOutline(loop);
    const bool closed = joined && judged.size() >= 3;
    if (closed)
        TraceAlongEarlierLines(d, near, judged);
    PlaceRegions(d, closed ? judged : std::vector<Vertex>{});
    const std::vector<OwnSide> aside = SetLooseSidesAside(d);
    JudgeWhatRegionsWere(d);
    ChooseSectors(d, join, split, closed);
    std::vector<uint32_t> changed = GiveRegionsTheirSectors(d, near);
    SideLooseLines(d, outer);
    TurnToDrawnRegions(d, changed, mode);
    FitTexturesAndSelect(d, changed);
    SettleOwnSides(aside);
    BumpChangeCounter(&gLevel.geometryChanges);
    BumpChangeCounter(&gLevel.changes);
}
