// drawregions.cpp - the sides and sectors of a drawing's lines, read from
// the faces of the level the drawing leaves.
//
// How a face gets its sector:
// - The faces on either hand of the drawn lines are traced (a line without
//   sides is no wall: faces run across it). A bounded face is a room; the
//   face round the drawing's group of lines is the sector that group
//   stands in, or the void.
// - The clicks give each drawn line its closing hand: the hand they go
//   round, closed by the closing line (ended with Esc, by the straight way
//   back to the first click). Where no closing hand holds a bounded face,
//   the clicks went round the outside, and the other hands close. A line
//   the clicks give no hand (two clicks) closes the bounded face on one
//   hand when the face round the drawing is on the other. The drawing
//   closes a face on the closing hand of a drawn line and on the other
//   hand of none.
// - A face that an old wall turns its back to lay on open ground. Closed,
//   it is a room: the sector its old sides show (a room's remains, the
//   lines of an earlier drawing), else a new sector with the defaults.
//   Left open, it stays void, and so does a void hole the drawing walls
//   none of (a pillar whose wall the outline runs along).
// - Any other face is a piece of the sector its old sides show (most of
//   their length), or, drawn round by new lines alone, of what lay round
//   them. A sector the drawing divides keeps its number, tag and special
//   on the largest piece it does not close; the other pieces get copies,
//   without the tag and special where the drawing closes them, with them
//   where it only cuts. Ended with Esc, a drawing closes a piece only
//   where the piece's way back runs along the closing side or along lines
//   of an earlier drawing with the piece's sector on both hands, and the
//   pieces beyond the old walls round such a one (a room across several
//   sectors): a line drawn across a lift from wall to wall cuts it.
// - Every side facing a face shows its sector. A side facing the void goes
//   to the other hand of its line when a room is there; a drawn line with
//   the void on both hands faces the sector that old sides facing that
//   void show, else a new sector with the defaults. The level's faces
//   decide, not the runs that drew them: the same clicks in any runs give
//   the level of one run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>
#include <unordered_map>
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
    bool operator==(const Edge& o) const { return line == o.line && side == o.side; }
    uint64_t Key() const { return (uint64_t)line * 2 + (uint64_t)side; }
};

bool IsDrawn(uint32_t line) { return (gLevel.lineDefs[line].drawMark & DRAW_MARK_DRAWN) != 0; }
bool IsCut(uint32_t line) { return (gLevel.lineDefs[line].drawMark & DRAW_MARK_CUT) != 0; }

uint32_t& SideRef(uint32_t line, int side)
{
    LineDef& l = gLevel.lineDefs[line];
    return side ? l.backSide : l.frontSide;
}

int32_t SectorOn(const Edge& e) { return SideSector(gLevel, SideRef(e.line, e.side)); }

bool Sideless(uint32_t line)
{
    const LineDef& l = gLevel.lineDefs[line];
    return l.frontSide == LINE_SIDE_NONE && l.backSide == LINE_SIDE_NONE;
}

double Length(uint32_t line)
{
    const Vertex& a = gLevel.vertexes[gLevel.lineDefs[line].startVertex];
    const Vertex& b = gLevel.vertexes[gLevel.lineDefs[line].endVertex];
    return std::hypot((double)b.x - a.x, (double)b.y - a.y);
}

// The vertexes an edge is walked from and to, with its face on the right.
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

// The walls of the level by vertex: the drawn lines and the old ones with
// a side (a line without sides is no wall). Lines stacked between the same
// two vertexes (mappers stack lines so that one crossing sets off two
// actions) are walked as the first of them, and what a face gives that
// one's side it gives the others' too.
struct Adjacency {
    std::vector<uint32_t> from;   // by vertex: where its lines begin in `lines`
    std::vector<uint32_t> lines;  // the lines of each vertex in turn
    std::vector<uint32_t> first;  // by line: the first line of its stack (itself when alone)

    static bool Wall(int32_t i)
    {
        const LineDef& l = gLevel.lineDefs[i];
        return l.startVertex != l.endVertex && (IsDrawn((uint32_t)i) || !Sideless((uint32_t)i));
    }
    Adjacency()
    {
        from.assign((size_t)gLevel.vertexCount + 1, 0);
        for (int32_t i = 0; i < gLevel.lineDefCount; i++)
            if (Wall(i))
                from[gLevel.lineDefs[i].startVertex + 1]++, from[gLevel.lineDefs[i].endVertex + 1]++;
        for (size_t v = 1; v < from.size(); v++)
            from[v] += from[v - 1];
        lines.resize(from.back());
        std::vector<uint32_t> next(from.begin(), from.end() - 1);
        first.resize((size_t)gLevel.lineDefCount);
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            first[(size_t)i] = (uint32_t)i;
            if (!Wall(i))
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
    bool Walked(uint32_t line) const { return first[line] == line && Wall((int32_t)line); }
    // e and the side of each line stacked on e's line that faces e's face.
    std::vector<Edge> Stack(const Edge& e) const
    {
        std::vector<Edge> stack = {e};
        const LineDef& l = gLevel.lineDefs[e.line];
        for (uint32_t k = from[l.startVertex]; k < from[l.startVertex + 1]; k++) {
            uint32_t m = lines[k];
            if (m != e.line && first[m] == e.line)
                stack.push_back({m, gLevel.lineDefs[m].startVertex == l.startVertex ? e.side : 1 - e.side});
        }
        return stack;
    }
};

// What a drawing makes of a face beside it.
struct Face {
    std::vector<Edge> edges;
    double area = 0;  // > 0 for a bounded face
    bool bounded = false;
    int in = 0, out = 0;     // drawn lines with the face on their closing hand, on their other hand
    bool openGround = true;  // an old wall turns its back to it, or nothing lay round it
    int32_t was = -1;        // the sector it is a piece of (not on open ground)
    int32_t shown = -1;      // the sector most of its old sides show
    bool closed = false;     // the drawing closes it
    int32_t sector = -1;     // what it becomes (-1 the void)
};

// 1 when old lines a and b met at vertex v before the drawing: both ended
// there, or both are pieces of the line the drawing cut there.
bool MetBefore(uint32_t a, uint32_t b, uint32_t v)
{
    const bool aEnded = EndedThereBefore(a, gLevel.vertexes[v]), bEnded = EndedThereBefore(b, gLevel.vertexes[v]);
    if (aEnded || bEnded)
        return aEnded && bEnded;
    return gLevel.lineDefs[a].drawMark / DRAW_MARK_ORIGIN == gLevel.lineDefs[b].drawMark / DRAW_MARK_ORIGIN;
}

// The face on the right of edge e: at each vertex the walk turns into the
// first wall counter-clockwise from the one it came along, so it hugs the
// face. Bounded faces are walked clockwise (negative shoelace sum); no
// edges when the walk finds no way back (a broken level, left alone). The
// face as it was before the drawing (before) leaves the drawn lines out
// and turns only into lines that met the one it came along there before
// (MetBefore).
Face TraceFace(const Adjacency& adj, Edge e, bool before = false)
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
        const double back = Angle(to, from), twoPi = 2 * M_PI;
        double best = 10;
        Edge next = {cur.line, 1 - cur.side};
        for (uint32_t k = adj.from[to]; k < adj.from[to + 1]; k++) {
            uint32_t m = adj.lines[k];
            if (m == cur.line || !adj.Walked(m) || (before && (IsDrawn(m) || !MetBefore(cur.line, m, to))))
                continue;
            double turn = std::fmod(Angle(to, Adjacency::OtherEnd(m, to)) - back + 2 * twoPi, twoPi);
            if (turn <= 1e-12)
                turn = twoPi;
            if (turn < best) {
                best = turn;
                next = {m, gLevel.lineDefs[m].startVertex == to ? 0 : 1};
            }
        }
        cur = next;
        if (cur == e) {
            face.area = -sum / 2;
            face.bounded = face.area > 0.25;  // whole-unit corners: a multiple of 0.5
            return face;
        }
    }
    face.edges.clear();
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

// The drawing's lines (one of each stack: the drawn ones and the old ones
// its clicks ran along), their closing hands, and the faces on either hand
// of them and of the old lines the drawing cut.
struct Drawing {
    std::vector<Vertex> outline;                     // the clicks, closed back to the first
    bool closingLine = true;                         // it drew its closing side (not ended with Esc)
    std::vector<std::vector<Vertex>> loops;          // the loops the clicks close
    std::vector<uint32_t> lines;                     // drawn, or old ones the clicks ran along
    std::vector<int> held;                           // by line: the hands its clicks close (HeldHands)
    std::set<uint32_t> inside;                       // old lines with one sector on both hands it finished into walls
    std::unordered_map<uint64_t, size_t> oldFaceOf;  // by edge: the face it bounded before the drawing
    Adjacency adj;
    std::vector<Face> faces;
    std::unordered_map<uint64_t, size_t> faceOf;  // by edge

    // The face on hand `side` of line L (or of the first of its stack):
    // SIZE_MAX when not traced.
    size_t Beside(uint32_t L, int side) const
    {
        const uint32_t F = adj.first[L];
        if (gLevel.lineDefs[F].startVertex != gLevel.lineDefs[L].startVertex)
            side = 1 - side;
        auto at = faceOf.find(Edge{F, side}.Key());
        return at == faceOf.end() ? SIZE_MAX : at->second;
    }
    bool Ours(uint32_t L) const { return std::find(lines.begin(), lines.end(), adj.first[L]) != lines.end(); }
    // 1 when both hands of e's line bounded one face before the drawing (a
    // line that ended in the face).
    bool OneFaceBefore(const Edge& e)
    {
        auto faceOf = [&](const Edge& edge) {
            auto known = oldFaceOf.find(edge.Key());
            if (known != oldFaceOf.end())
                return known->second;
            const size_t id = oldFaceOf.size() + 1;
            for (const Edge& o : TraceFace(adj, edge, true).edges)
                oldFaceOf.emplace(o.Key(), id);
            return oldFaceOf.emplace(edge.Key(), id).first->second;
        };
        return faceOf(e) == faceOf({e.line, 1 - e.side});
    }
    // The face on the right of edge e, traced once.
    size_t Trace(Edge e)
    {
        auto known = faceOf.find(e.Key());
        if (known != faceOf.end())
            return known->second;
        Face f = TraceFace(adj, e);
        if (f.edges.empty())
            return SIZE_MAX;
        for (const Edge& edge : f.edges)
            faceOf.emplace(edge.Key(), faces.size());
        faces.push_back(std::move(f));
        return faces.size() - 1;
    }
};

// --- the closing hands ------------------------------------------------------

// The outline as its sides are judged by: points closer than three units
// to the one before are one point. A click that closed the drawing beside
// its first point leaves a side too short to tell a hand of.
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

// The loops the clicks close, each closed back to where it began: the
// outline parted wherever it comes back to a point it passed (a shape
// closed on its first corner and drawn on from there is two loops).
std::vector<std::vector<Vertex>> OutlineLoops(const std::vector<Vertex>& outline)
{
    std::vector<std::vector<Vertex>> loops;
    std::vector<Vertex> open;
    for (const Vertex& v : JudgedOutline(outline)) {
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

// How many of the loops wind round (x, y): a loop drawn either way round
// holds what it winds round, and so does one a crossing of its own sides
// closes.
int LoopsRound(const std::vector<std::vector<Vertex>>& loops, double x, double y)
{
    int holding = 0;
    for (const std::vector<Vertex>& loop : loops) {
        int winding = 0;
        for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
            const Vertex &a = loop[j], &b = loop[i];
            const double left = ((double)b.x - a.x) * (y - a.y) - (x - a.x) * ((double)b.y - a.y);
            if (a.y <= y && b.y > y && left > 0)
                winding++;
            else if (b.y <= y && a.y > y && left < 0)
                winding--;
        }
        holding += winding != 0;
    }
    return holding;
}

// The side of the outline (closed back to its first point) that line L
// runs along: the nearest one it
// runs within a unit of, at most an eighth of a turn off its course
// (crossings are rounded to whole units). false when none; *along: the
// product of their courses, by its sign the same way or back.
bool SideAlong(uint32_t L, const std::vector<Vertex>& outline, Vertex* p, Vertex* q, double* along)
{
    const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
    const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
    const double length = Length(L);
    double nearest = INFINITY;
    *along = 0;
    for (size_t i = 0; i < outline.size(); i++) {
        const Vertex &s = outline[i], &t = outline[(i + 1) % outline.size()];
        const double da = DistanceToSegment(a.x, a.y, s, t), db = DistanceToSegment(b.x, b.y, s, t);
        const double dot = ((double)b.x - a.x) * (t.x - s.x) + ((double)b.y - a.y) * (t.y - s.y);
        if (da > 1 || db > 1 || dot == 0 || std::fabs(dot) < M_SQRT1_2 * length * std::hypot(t.x - s.x, t.y - s.y) ||
            da + db >= nearest)
            continue;
        nearest = da + db, *along = dot, *p = s, *q = t;
    }
    return *along != 0;
}

// The hands of line L that the loops hold, told half a unit off the side
// of the outline it runs along, by the line's middle (a loop narrower than
// that, clicks landed on one course, holds nothing): HELD_FRONT,
// HELD_BACK, both (a spike the outline drew out and back inside itself, a
// loop inside another), or -1 when neither, or when the line runs along
// no side.
enum { HELD_FRONT = 1, HELD_BACK = 2 };
int HeldHands(uint32_t L, const std::vector<Vertex>& outline, const std::vector<std::vector<Vertex>>& loops)
{
    Vertex p{}, q{};
    double along;
    if (!SideAlong(L, outline, &p, &q, &along))
        return -1;
    const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
    const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
    const double dx = (double)q.x - p.x, dy = (double)q.y - p.y, side = std::hypot(dx, dy);
    const double u =
        std::clamp((((a.x + b.x) * 0.5 - p.x) * dx + ((a.y + b.y) * 0.5 - p.y) * dy) / (side * side), 0.0, 1.0);
    const double mx = p.x + u * dx, my = p.y + u * dy, nx = dy / side * 0.5, ny = -dx / side * 0.5;
    const bool right = LoopsRound(loops, mx + nx, my + ny) > 0, left = LoopsRound(loops, mx - nx, my - ny) > 0;
    if (!right && !left)
        return -1;
    if (right && left)
        return HELD_FRONT | HELD_BACK;
    return right == (along > 0) ? HELD_FRONT : HELD_BACK;
}

// 1 for an old line with one sector on both hands: a line inside it.
bool InsideASector(uint32_t L) { return SectorOn({L, 0}) >= 0 && SectorOn({L, 0}) == SectorOn({L, 1}); }

// The drawing's lines and the faces beside them: those on either hand of
// the drawn lines, of the old ones the clicks ran along (a side of the
// outline, or the way back of one ended with Esc, along an old line), of
// the old ones the drawing cut, and beyond the lines it finished into walls
// between two pieces of a sector.
Drawing TraceDrawing(const std::vector<Vertex>& outline, const Near& near)
{
    Drawing d;
    d.outline = JudgedOutline(outline);
    d.loops = OutlineLoops(outline);
    auto take = [&](uint32_t line, bool ours) {
        if (!d.adj.Walked(d.adj.first[line]))
            return;
        const uint32_t L = d.adj.first[line];
        if (ours && std::find(d.lines.begin(), d.lines.end(), L) == d.lines.end())
            d.lines.push_back(L);
        if (ours || IsCut(L))
            for (int side = 0; side < 2; side++)
                d.Trace({L, side});
    };
    Vertex p, q;
    double along;
    for (const IndexNode* n = gSelection; n; n = n->next)
        if ((int32_t)n->value < gLevel.lineDefCount)
            take(n->value, IsDrawn(n->value) || SideAlong(n->value, d.outline, &p, &q, &along));
    // The old lines along the closing side, which a drawing ended with Esc
    // does not draw: anywhere along it, not only at its vertexes, where they
    // wall a face beside the drawing (not an island the side passes).
    if (d.outline.size() >= 2) {
        const std::vector<Vertex> closing = {d.outline.back(), d.outline.front()};
        Box box;
        box.Add(closing[0]), box.Add(closing[1]);
        for (uint32_t L : near.lines) {
            const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
            const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
            if (a.x >= box.minX - 1 && a.x <= box.maxX + 1 && a.y >= box.minY - 1 && a.y <= box.maxY + 1 &&
                b.x >= box.minX - 1 && b.x <= box.maxX + 1 && b.y >= box.minY - 1 && b.y <= box.maxY + 1 &&
                !IsDrawn(L) && SideAlong(L, closing, &p, &q, &along) &&
                (d.Beside(L, 0) != SIZE_MAX || d.Beside(L, 1) != SIZE_MAX))
                take(L, true);
        }
    }
    // A line with one sector on both hands that ended in a face before the
    // drawing and parts two now (the drawing finished it into a wall between
    // two pieces: an earlier drawing's line), and the face beyond it.
    for (size_t i = 0; i < d.faces.size(); i++)
        for (size_t k = 0; k < d.faces[i].edges.size(); k++) {
            const Edge e = d.faces[i].edges[k];
            auto beyond = d.faceOf.find(Edge{e.line, 1 - e.side}.Key());
            if (IsDrawn(e.line) || !InsideASector(e.line) || d.inside.count(e.line) ||
                (beyond != d.faceOf.end() && beyond->second == i))
                continue;
            if (!d.OneFaceBefore(e))
                continue;
            d.inside.insert(e.line);
            d.Trace({e.line, 1 - e.side});
        }
    return d;
}

// --- what each face lay in --------------------------------------------------

// The side facing (ox, oy) of the first wall a ray from there towards
// (dx, dy) meets (the drawn lines were not there): what lay round the
// point before the drawing; line UINT32_MAX when none (the void). The near
// lines are asked first: a wall met within their box is the first.
Edge WallAlongRay(double ox, double oy, double dx, double dy, const Near& near)
{
    double nearest = INFINITY;
    Edge met{UINT32_MAX, 0};
    auto meet = [&](uint32_t i) {
        if (IsDrawn(i) || Sideless(i))
            return;
        const LineDef& m = gLevel.lineDefs[i];
        const Vertex& p = gLevel.vertexes[m.startVertex];
        const Vertex& q = gLevel.vertexes[m.endVertex];
        const double ex = (double)q.x - p.x, ey = (double)q.y - p.y, den = dx * ey - dy * ex;
        if (den == 0)
            return;
        const double t = ((p.x - ox) * ey - (p.y - oy) * ex) / den, u = ((p.x - ox) * dy - (p.y - oy) * dx) / den;
        if (t <= 1e-9 || t >= nearest || u < 0 || u > 1)
            return;
        nearest = t;
        met = {i, ex * (oy - p.y) - ey * (ox - p.x) < 0 ? 0 : 1};
    };
    for (uint32_t i : near.lines)
        meet(i);
    if (nearest < INFINITY && near.Holds(ox + nearest * dx, oy + nearest * dy))
        return met;
    nearest = INFINITY, met = {UINT32_MAX, 0};
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        meet((uint32_t)i);
    return met;
}

// 1 when sector closes at vertex v: as many of its sides leave v as reach
// it (each walked with the sector on its right, lines stacked between the
// same vertexes once). Where an old line lost its sides to be given new
// ones (MergeLinesOnSameVertexes) it cannot be told: taken as closed.
bool ClosesAt(const Adjacency& adj, int32_t sector, uint32_t v)
{
    int balance = 0;
    for (uint32_t k = adj.from[v]; k < adj.from[v + 1]; k++)
        for (int side = 0; side < 2; side++) {
            const uint32_t L = adj.lines[k];
            if (IsDrawn(L) && gLevel.lineDefs[L].drawMark >= DRAW_MARK_ORIGIN)
                return true;  // an old line the cuts brought onto another's vertexes: its sides are to come
            if (SectorOn({L, side}) != sector)
                continue;
            // A line stacked on another before it at v that shows the sector
            // the same way is the same walk.
            bool again = false;
            for (uint32_t j = adj.from[v]; j < k && !again; j++)
                again =
                    adj.first[adj.lines[j]] == adj.first[L] &&
                    SectorOn({adj.lines[j], gLevel.lineDefs[adj.lines[j]].startVertex == gLevel.lineDefs[L].startVertex
                                                ? side
                                                : 1 - side}) == sector;
            if (!again)
                balance += ((gLevel.lineDefs[L].startVertex == v) == (side == 0)) ? 1 : -1;
        }
    return balance == 0;
}

// What the old sides of a face show: the sector most of their length
// shows, and whether the face lay in it. It did not where an old wall
// shows the face no side (a wall's back, a stack none of whose lines has a
// side there), nor where that sector does not close along the face (a
// room's remains, the lines of an earlier drawing on open ground): the
// face lay on open ground.
struct Shown {
    bool old = false;  // the face has old lines
    int32_t sector = -1;
    bool layIn = false;
};
Shown ShownBy(const Adjacency& adj, const Face& f)
{
    Shown shown;
    std::vector<std::pair<int32_t, double>> votes;
    bool back = false;
    for (const Edge& e : f.edges) {
        if (IsDrawn(e.line))
            continue;
        shown.old = true;
        bool sided = false;
        for (const Edge& s : adj.Stack(e)) {
            const int32_t sector = SectorOn(s);
            if (sector < 0)
                continue;
            sided = true;
            auto at = std::find_if(votes.begin(), votes.end(), [&](const auto& v) { return v.first == sector; });
            (at == votes.end() ? votes.emplace_back(sector, 0.0) : *at).second += Length(s.line);
        }
        back = back || !sided;
    }
    double most = 0;
    for (const auto& [sector, length] : votes)
        if (length > most)
            most = length, shown.sector = sector;
    shown.layIn = !back && shown.sector >= 0;
    // The sector closes along the face where the face's border leaves its
    // sides: a line of an earlier drawing on open ground ends there.
    const size_t n = f.edges.size();
    for (size_t i = 0; i < n && shown.layIn; i++) {
        const Edge &e = f.edges[i], &next = f.edges[(i + 1) % n];
        const bool here = !IsDrawn(e.line) && SectorOn(e) == shown.sector;
        const bool there = !IsDrawn(next.line) && SectorOn(next) == shown.sector;
        uint32_t from, to;
        EdgeEnds(e, &from, &to);
        if (here != there)
            shown.layIn = ClosesAt(adj, shown.sector, to);
    }
    return shown;
}

// From the faces in todo across their edges to the faces beside them:
// take(from, edge, to) marks face `to` and returns 1 when it spreads on
// from there (once per face: it returns 0 for a face already marked).
template <typename Take> void SpreadOverFaces(Drawing& d, std::vector<size_t> todo, Take take)
{
    while (!todo.empty()) {
        const size_t i = todo.back();
        todo.pop_back();
        for (const Edge& e : d.faces[i].edges) {
            const size_t j = d.Beside(e.line, 1 - e.side);
            if (j != SIZE_MAX && take(i, e, j))
                todo.push_back(j);
        }
    }
}

// Where each face lay before the drawing: a face with old lines in what
// they show; the face round a group of drawn lines standing alone in what
// the face of the first wall past its rightmost point shows; a face of
// drawn lines alone in what the face beyond them lay in (the drawn lines
// were one region's before).
void JudgeFaces(Drawing& d, const Near& near)
{
    std::vector<bool> judged(d.faces.size(), false);
    std::vector<size_t> todo;
    for (size_t i = 0; i < d.faces.size(); i++) {
        Face& f = d.faces[i];
        const Shown shown = ShownBy(d.adj, f);
        f.shown = shown.sector;
        if (shown.old) {
            f.was = shown.layIn ? shown.sector : -1;
        } else if (!f.bounded) {
            const Vertex* right = nullptr;
            for (const Edge& e : f.edges)
                for (uint32_t v : {gLevel.lineDefs[e.line].startVertex, gLevel.lineDefs[e.line].endVertex})
                    if (!right || gLevel.vertexes[v].x > right->x)
                        right = &gLevel.vertexes[v];
            const Edge wall = WallAlongRay(right->x + 0.5, right->y + 0.37, 1, 0, near);
            const Shown round = wall.line == UINT32_MAX ? Shown{} : ShownBy(d.adj, TraceFace(d.adj, wall));
            f.was = round.layIn ? round.sector : -1;
        } else {
            continue;
        }
        judged[i] = true;
        todo.push_back(i);
    }
    SpreadOverFaces(d, std::move(todo), [&](size_t i, const Edge& e, size_t j) {
        if (!IsDrawn(e.line) || judged[j])
            return false;
        d.faces[j].was = d.faces[i].was;
        judged[j] = true;
        return true;
    });
    for (Face& f : d.faces)
        f.openGround = f.was < 0;
}

// 1 when every old line of piece f has its sector on both hands (a line an
// earlier drawing left inside it) or none is there: the drawing meets no
// wall of its sector there.
bool InsideOnly(const Face& f)
{
    for (const Edge& e : f.edges)
        if (!IsDrawn(e.line) && (SectorOn(e) != f.was || SectorOn({e.line, 1 - e.side}) != f.was))
            return false;
    return true;
}

// The old lines of face f on its way back from the last click to the
// first: of the two stretches of its border between the clicks' places,
// the one with fewer drawn lines. All its old lines where it does not pass
// both (a drawing that crosses walls to its ends; *passes 0).
std::vector<Edge> WayBack(const Face& f, const Vertex& last, const Vertex& first, bool* passes)
{
    const size_t n = f.edges.size();
    auto from = [&](size_t i, const Vertex& p) {
        uint32_t v, w;
        EdgeEnds(f.edges[i], &v, &w);
        return gLevel.vertexes[v].x == p.x && gLevel.vertexes[v].y == p.y;
    };
    size_t i = n, j = n;
    for (size_t k = 0; k < n; k++) {
        i = i == n && from(k, last) ? k : i;
        j = j == n && from(k, first) ? k : j;
    }
    std::vector<Edge> stretch[2];
    for (size_t k = 0; k < n; k++) {
        const size_t e = (i + k) % n;
        const bool onward = i == n || j == n || (j - i + n) % n > k;  // from the last click to the first
        if (!IsDrawn(f.edges[e].line))
            stretch[onward ? 0 : 1].push_back(f.edges[e]);
    }
    *passes = i < n && j < n;
    if (!*passes)
        return stretch[0];
    auto drawn = [&](size_t start, size_t end) {
        size_t count = 0;
        for (size_t k = start; k != end; k = (k + 1) % n)
            count += IsDrawn(f.edges[k].line);
        return count;
    };
    return drawn(i, j) <= drawn(j, i) ? stretch[0] : stretch[1];
}

// 1 when a drawing ended with Esc closes piece f on its closing hand: its
// way back runs along a line an earlier drawing left inside its sector, or
// along the old lines the clicks ran along (the closing side along a
// wall). Else the drawing only cuts the sector there (a line across a lift
// from wall to wall).
bool WayBackCloses(const Drawing& d, const Face& f, const Vertex& last, const Vertex& first)
{
    bool passes;
    const std::vector<Edge> back = WayBack(f, last, first, &passes);
    for (const Edge& e : back)
        if (SectorOn(e) == f.was && SectorOn({e.line, 1 - e.side}) == f.was)
            return true;
    return !back.empty() && std::all_of(back.begin(), back.end(), [&](const Edge& e) { return d.Ours(e.line); });
}

// 1 for a line an earlier drawing left unfinished: with one sector on both
// hands (drawn inside it), or one side only, whose sector does not close
// there (drawn on open ground).
bool Unfinished(const Adjacency& adj, uint32_t L)
{
    const int32_t front = SectorOn({L, 0}), back = SectorOn({L, 1});
    if (front >= 0 && front == back)
        return true;
    const LineDef& l = gLevel.lineDefs[L];
    return (front >= 0) != (back >= 0) &&
           (!ClosesAt(adj, std::max(front, back), l.startVertex) || !ClosesAt(adj, std::max(front, back), l.endVertex));
}

// The length of the walls of face f: its old lines but the unfinished ones.
double WallLength(const Adjacency& adj, const Face& f)
{
    double length = 0;
    for (const Edge& e : f.edges)
        if (!IsDrawn(e.line) && !Unfinished(adj, e.line))
            length += Length(e.line);
    return length;
}

// --- the faces the drawing closes ---------------------------------------------

// 1 when face f has a line an earlier drawing left unfinished.
bool FinishesEarlierLines(const Drawing& d, const Face& f)
{
    return std::any_of(f.edges.begin(), f.edges.end(),
                       [&](const Edge& e) { return !IsDrawn(e.line) && Unfinished(d.adj, e.line); });
}

// The hand that line L, which the clicks give none (two clicks), closes
// between its faces front and back: a bounded one with the face round the
// drawing's group of lines on the other hand (the line drawn, or an old
// wall the clicks ran along where it finishes lines an earlier drawing
// left unfinished; between two bounded faces, the void on the open hand
// of such a wall); else, where such lines part the two, the one with
// fewer walls (the room those lines began); -1 for neither (a line across
// a sector from wall to wall cuts it).
int HandOfAClosingLine(const Drawing& d, uint32_t L, size_t front, size_t back)
{
    const Face &f = d.faces[front], &b = d.faces[back];
    if (f.bounded != b.bounded)
        return IsDrawn(L) || FinishesEarlierLines(d, f.bounded ? f : b) ? (f.bounded ? HELD_FRONT : HELD_BACK) : -1;
    const bool frontOpen = SectorOn({L, 0}) < 0, backOpen = SectorOn({L, 1}) < 0;
    if (!IsDrawn(L) && frontOpen != backOpen && FinishesEarlierLines(d, frontOpen ? f : b))
        return frontOpen ? HELD_FRONT : HELD_BACK;
    bool parted = false;
    for (const Edge& e : f.edges)
        parted = parted || (!IsDrawn(e.line) && d.Beside(e.line, 1 - e.side) == back && Unfinished(d.adj, e.line));
    const double walls = WallLength(d.adj, f), others = WallLength(d.adj, b);
    if (!parted || walls == others)
        return -1;
    return walls < others ? HELD_FRONT : HELD_BACK;
}

// The hands of each of the drawing's lines that its clicks close, and how
// many lines hold each face on a closed hand and on an open one.
void SetClosingHands(Drawing& d)
{
    d.held.assign(d.lines.size(), -1);
    bool inBounded = false, outBounded = false;
    for (size_t k = 0; k < d.lines.size(); k++) {
        const size_t f0 = d.Beside(d.lines[k], 0), f1 = d.Beside(d.lines[k], 1);
        if (d.loops.empty() || f0 == SIZE_MAX || f1 == SIZE_MAX)
            continue;
        d.held[k] = HeldHands(d.lines[k], d.outline, d.loops);
        if (d.held[k] == HELD_FRONT || d.held[k] == HELD_BACK) {
            inBounded = inBounded || d.faces[d.held[k] == HELD_BACK ? f1 : f0].bounded;
            outBounded = outBounded || d.faces[d.held[k] == HELD_BACK ? f0 : f1].bounded;
        }
    }
    // The clicks went round the outside (the last part of a room, drawn
    // round a corner it turns in at).
    if (!inBounded && outBounded)
        for (int& h : d.held)
            h = h == HELD_FRONT ? HELD_BACK : h == HELD_BACK ? HELD_FRONT : h;
    // Clicks that give no line a hand (two clicks, or clicks on one course).
    const bool handless = std::all_of(d.held.begin(), d.held.end(), [](int h) { return h < 0; });
    for (size_t k = 0; k < d.lines.size(); k++) {
        const size_t f0 = d.Beside(d.lines[k], 0), f1 = d.Beside(d.lines[k], 1);
        if (f0 == SIZE_MAX || f1 == SIZE_MAX)
            continue;
        if (d.held[k] < 0 && handless && f0 != f1)
            d.held[k] = HandOfAClosingLine(d, d.lines[k], f0, f1);
        if (d.held[k] < 0)
            continue;
        (d.held[k] & HELD_FRONT ? d.faces[f0].in : d.faces[f0].out)++;
        (d.held[k] & HELD_BACK ? d.faces[f1].in : d.faces[f1].out)++;
    }
    // A sliver the cuts' rounding left by a corner of the outline, which
    // lines hold on both hands: the loops tell by a point inside it.
    for (Face& f : d.faces) {
        if (!f.bounded || f.area >= 4 || !f.in || !f.out)
            continue;
        double x = 0, y = 0;
        for (const Edge& e : f.edges) {
            uint32_t from, to;
            EdgeEnds(e, &from, &to);
            x += gLevel.vertexes[from].x, y += gLevel.vertexes[from].y;
        }
        (LoopsRound(d.loops, x / (double)f.edges.size(), y / (double)f.edges.size()) ? f.out : f.in) = 0;
    }
}

// --- the sectors ------------------------------------------------------------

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

// 1 when face a is larger than face b: the face round the drawing's group
// of lines is the rest of its sector, larger than any piece.
bool Larger(const Face& a, const Face& b) { return !a.bounded || (b.bounded && a.area > b.area); }

// 1 when the drawing walls face f on open ground: it drew a line of it,
// finishes a line an earlier drawing left unfinished there, or its clicks
// ran along most of its walls. A void hole whose walls the clicks only
// touch (a pillar by a side of the outline) stays a hole.
bool WalledByTheDrawing(const Drawing& d, const Face& f)
{
    if (FinishesEarlierLines(d, f))
        return true;
    double ours = 0, all = 0;
    for (const Edge& e : f.edges) {
        if (IsDrawn(e.line))
            return true;
        ours += d.Ours(e.line) ? Length(e.line) : 0;
        all += Length(e.line);
    }
    return ours > all / 2;
}

// Faces on open ground: a closed one is a room of the sector its old sides
// show (a second room showing the same gets a copy), else of a new sector
// with the defaults; an open one stays void.
void ChooseRooms(Drawing& d)
{
    std::set<int32_t> taken;
    std::vector<size_t> order(d.faces.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return Larger(d.faces[a], d.faces[b]); });
    for (size_t i : order) {
        Face& f = d.faces[i];
        if (!f.openGround)
            continue;
        f.closed = f.bounded && f.in && !f.out && WalledByTheDrawing(d, f);
        if (!f.closed)
            f.sector = -1;
        else if (f.shown < 0)
            f.sector = NewSectorFrom(-1);
        else
            f.sector = taken.insert(f.shown).second ? f.shown : NewSectorFrom(f.shown, true);
    }
}

// Groups of faces, joined across the lines the drawing drew, cut or met.
struct Groups {
    std::vector<size_t> up;
    explicit Groups(size_t n)
        : up(n)
    {
        std::iota(up.begin(), up.end(), 0);
    }
    size_t Root(size_t i)
    {
        while (up[i] != i)
            i = up[i] = up[up[i]];
        return i;
    }
    // Joins the two faces of each line the drawing drew, cut or met with
    // one sector on both hands, for which joined says 1.
    template <typename F> void Join(const Drawing& d, F joined)
    {
        for (const auto& [key, i] : d.faceOf) {
            const uint32_t L = (uint32_t)(key / 2);
            const size_t j = d.Beside(L, 1 - (int)(key % 2));
            if ((IsDrawn(L) || IsCut(L) || d.inside.count(L)) && j != SIZE_MAX && joined(d.faces[i], d.faces[j]))
                up[Root(i)] = Root(j);
        }
    }
    // By group: the face that Larger (and better) finds first.
    template <typename F> std::map<size_t, size_t> Best(const Drawing& d, F better)
    {
        std::map<size_t, size_t> best;
        for (size_t i = 0; i < d.faces.size(); i++) {
            auto [at, added] = best.emplace(Root(i), i);
            if (!added && better(d.faces[i], d.faces[at->second]))
                at->second = i;
        }
        return best;
    }
};

// 1 when old walls cover the closing side from the last click to the
// first, a unit and a half at most left out: ended with Esc, the drawing
// closes as a right click does.
bool ClosingSideAlongOldLines(const Near& near, const Vertex& last, const Vertex& first)
{
    const double dx = (double)first.x - last.x, dy = (double)first.y - last.y, length = std::hypot(dx, dy);
    std::vector<std::pair<double, double>> covered;
    for (uint32_t L : near.lines) {
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        if (IsDrawn(L) || Sideless(L) || length == 0 || DistanceToSegment(a.x, a.y, last, first) > 1 ||
            DistanceToSegment(b.x, b.y, last, first) > 1)
            continue;
        const double ta = ((a.x - last.x) * dx + (a.y - last.y) * dy) / length;
        const double tb = ((b.x - last.x) * dx + (b.y - last.y) * dy) / length;
        covered.push_back({std::min(ta, tb), std::max(ta, tb)});
    }
    std::sort(covered.begin(), covered.end());
    double reached = 0;
    for (const auto& [from, to] : covered) {
        if (from - reached > 1.5)
            return false;
        reached = std::max(reached, to);
    }
    return length > 0 && reached >= length - 1.5;
}

// The pieces of the sectors the drawing divides: the faces of one sector
// that lines the drawing drew or cut part from each other. The pieces the
// drawing does not close keep the sector, but where a drawn line parts two
// of them (an open drawing, a closed one drawn out and back) the smaller
// gets a copy with its tag and special, so that a lift cut in two still
// moves as one. A closed piece gets a copy without them; where the drawing
// closes every piece, the largest keeps the sector. A piece the drawing
// meets no wall of in (InsideOnly) is the sector itself when joining;
// with splitting off, the pieces by walls keep the sector.
void ChoosePieces(Drawing& d, bool join, bool split, const std::vector<Vertex>& outline, const Near& near)
{
    const Vertex last = outline.empty() ? Vertex{} : outline.back();
    const Vertex first = outline.empty() ? Vertex{} : outline.front();
    // Ended with Esc, the drawing closes the pieces on its closing hand where
    // its closing side runs along old lines or where it closes a room on open
    // ground; a piece whose way back closes it, and the pieces on its closing
    // hand beyond the old lines round that one (a room across the walls of
    // several sectors); else it only cuts. A piece on the closing hand closes
    // whatever lies past the closing side.
    bool closes = d.closingLine || ClosingSideAlongOldLines(near, last, first);
    for (const Face& f : d.faces)
        closes = closes || (f.openGround && f.closed);
    std::vector<size_t> todo;
    for (size_t i = 0; i < d.faces.size(); i++) {
        Face& f = d.faces[i];
        if (!f.openGround && f.in && !f.out && (closes || WayBackCloses(d, f, last, first))) {
            f.closed = true;
            todo.push_back(i);
        }
    }
    SpreadOverFaces(d, std::move(todo), [&](size_t, const Edge& e, size_t j) {
        Face& g = d.faces[j];
        if (IsDrawn(e.line) || g.openGround || !g.in || g.out || g.closed)
            return false;
        g.closed = true;
        return true;
    });
    auto pieces = [](const Face& a, const Face& b) { return !a.openGround && !b.openGround && a.was == b.was; };
    Groups all(d.faces.size()), open(d.faces.size());
    all.Join(d, pieces);
    open.Join(d, [&](const Face& a, const Face& b) { return pieces(a, b) && !a.closed && !b.closed; });
    const std::map<size_t, size_t> keeper = all.Best(
        d, [](const Face& f, const Face& k) { return k.closed > f.closed || (k.closed == f.closed && Larger(f, k)); });
    const std::map<size_t, size_t> largest = open.Best(d, Larger);
    for (size_t i = 0; i < d.faces.size(); i++) {
        Face& f = d.faces[i];
        if (f.openGround)
            continue;
        const bool keeps = f.closed ? keeper.at(all.Root(i)) == i : largest.at(open.Root(i)) == i;
        f.sector = keeps || (InsideOnly(f) ? join : !split) ? f.was : NewSectorFrom(f.was, !f.closed);
    }
}

// --- the sides --------------------------------------------------------------

// What settling the sides changed: the old lines that changed between one
// and two sides (or had their side moved), and the sectors that lost a
// side.
struct Settled {
    std::vector<uint32_t> changed;
    std::set<int32_t> sectorsLeft;
};

void GiveSide(uint32_t line, int side, int32_t sector)
{
    if (SideRef(line, side) == LINE_SIDE_NONE) {
        InsertObject(&gLevel, OBJ_SIDEDEFS, (uint32_t)-1, 0, 0);
        SideRef(line, side) = (uint32_t)gLevel.sideDefCount - 1;
    }
    gLevel.sideDefs[SideRef(line, side)].sector = (uint32_t)sector;
}

// Sides facing the void that go to the other hand of their lines, where a
// room now lies: a side that would show that room's sector into the void,
// and the sides of a sector every side of which facing that void is the
// only side of a wall of a room the drawing closes (lines drawn before
// their room). The side moves with its textures and shows the room. A
// sector that shows elsewhere on that void (a room with a gap in its
// walls) keeps its sides.
void MoveSidesOffTheVoid(const Drawing& d, Settled* settled)
{
    for (const Face& f : d.faces) {
        if (f.sector >= 0)
            continue;
        std::map<int32_t, bool> onlyRoomWalls;
        std::vector<std::pair<Edge, int32_t>> walls;  // the sides facing f of walls of rooms, and the rooms
        for (const Edge& e : f.edges)
            for (const Edge& s : d.adj.Stack(e)) {
                if (IsDrawn(s.line) || SideRef(s.line, s.side) == LINE_SIDE_NONE)
                    continue;
                const size_t other = d.Beside(s.line, 1 - s.side);
                const bool wall =
                    SideRef(s.line, 1 - s.side) == LINE_SIDE_NONE && other != SIZE_MAX && d.faces[other].sector >= 0;
                onlyRoomWalls.emplace(SectorOn(s), true).first->second &= wall;
                if (wall)
                    walls.push_back({s, d.faces[other].sector});
            }
        for (const auto& [s, room] : walls) {
            if (!onlyRoomWalls[SectorOn(s)] && SectorOn(s) != room)
                continue;
            settled->sectorsLeft.insert(SectorOn(s));
            SideRef(s.line, 1 - s.side) = SideRef(s.line, s.side);
            SideRef(s.line, s.side) = LINE_SIDE_NONE;
            gLevel.sideDefs[SideRef(s.line, 1 - s.side)].sector = (uint32_t)room;
            settled->changed.push_back(s.line);
        }
    }
}

// Side s, facing face f, shows f's sector: a drawn line's or a cut one's
// side always, an old side that showed what f lay in (on open ground, the
// sector f's old sides show), and, where the drawing closes f, a wall whose
// back faced it (it gets a second side). A side that showed another sector
// (a stack that disagrees with itself, a line of a group standing there)
// stays as it is.
void GiveEdge(const Edge& s, const Face& f, Settled* settled)
{
    const uint32_t side = SideRef(s.line, s.side);
    const bool ours = IsDrawn(s.line) || IsCut(s.line);
    if (!ours && side == LINE_SIDE_NONE && !f.closed)
        return;
    if (!ours && side != LINE_SIDE_NONE && SideSector(gLevel, side) != (f.openGround ? f.shown : f.was))
        return;
    if (!IsDrawn(s.line) && side == LINE_SIDE_NONE)
        settled->changed.push_back(s.line);
    else if (side != LINE_SIDE_NONE && SectorOn(s) != f.sector)
        settled->sectorsLeft.insert(SectorOn(s));
    GiveSide(s.line, s.side, f.sector);
}

// The old lines no face of the drawing runs along (one of each stack, and
// those without sides) whose middles lie in the box of a bounded face that
// changes: those that may stand in one. Those of a box within reach of the
// drawing are near ones.
std::vector<uint32_t> UntouchedLines(const Drawing& d, const std::vector<size_t>& changing, const Near& near)
{
    Box box;
    for (size_t i : changing) {
        const Box own = BoxOf(d.faces[i]);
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
        if (box.Holds((a.x + b.x) * 0.5, (a.y + b.y) * 0.5) &&
            (d.adj.Walked(L) || (Sideless(L) && gLevel.lineDefs[L].startVertex != gLevel.lineDefs[L].endVertex)) &&
            !IsDrawn(L) && !d.faceOf.count(Edge{L, 0}.Key()) && !d.faceOf.count(Edge{L, 1}.Key()))
            lines.push_back(L);
    }
    return lines;
}

// The outlines, walked from outside, of the groups of old lines that stand
// in face f without touching the drawing (a pillar, a room the drawing
// goes round), from the untouched lines. A group inside another group's
// outline stands in that group, not in f: a closet in the hole of a
// ring-shaped sector stays in the hole.
std::vector<Face> IslandsIn(const Drawing& d, const Face& f, const std::vector<uint32_t>& untouched)
{
    const Box box = BoxOf(f);
    std::vector<Face> outlines;
    std::set<uint64_t> walked;
    for (uint32_t L : untouched) {
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        const double x = (a.x + b.x) * 0.5 + 0.0137, y = (a.y + b.y) * 0.5 + 0.0173;
        if (!d.adj.Walked(L) || !box.Holds(x, y) || !InsideFace(f, x, y))
            continue;
        for (int side = 0; side < 2; side++) {
            if (walked.count(Edge{L, side}.Key()))
                continue;
            Face outline = TraceFace(d.adj, {L, side});
            for (const Edge& o : outline.edges)
                walked.insert(o.Key());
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

// 1 when the middle of line L lies in face f, not in one of the islands
// standing there.
bool MiddleIn(uint32_t L, const Face& f, const std::vector<Face>& islands)
{
    const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
    const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
    const double x = (a.x + b.x) * 0.5 + 0.0137, y = (a.y + b.y) * 0.5 + 0.0173;
    return InsideFace(f, x, y) &&
           std::none_of(islands.begin(), islands.end(), [&](const Face& island) { return InsideFace(island, x, y); });
}

// Every side facing a face shows its sector; so do the sides that the
// groups of lines standing in a face that changes (a copy, a face the
// drawing closes) show it. A line without sides in a face the drawing
// closes gets its sector on both hands.
void GiveFacesTheirSectors(const Drawing& d, const Near& near, Settled* settled)
{
    std::vector<size_t> changing;
    for (size_t i = 0; i < d.faces.size(); i++) {
        const Face& f = d.faces[i];
        if (f.sector < 0)
            continue;
        for (const Edge& e : f.edges)
            for (const Edge& s : d.adj.Stack(e))
                GiveEdge(s, f, settled);
        if (f.bounded && (f.sector != f.was || f.openGround || f.closed))
            changing.push_back(i);
    }
    if (changing.empty())
        return;
    const std::vector<uint32_t> untouched = UntouchedLines(d, changing, near);
    for (size_t i : changing) {
        const Face& f = d.faces[i];
        const std::vector<Face> islands = IslandsIn(d, f, untouched);
        for (const Face& island : islands)
            for (const Edge& e : island.edges)
                for (const Edge& s : d.adj.Stack(e))
                    GiveEdge(s, f, settled);
        for (uint32_t L : untouched)
            if (f.closed && Sideless(L) && MiddleIn(L, f, islands)) {
                GiveSide(L, 0, f.sector);
                GiveSide(L, 1, f.sector);
                settled->changed.push_back(L);
            }
    }
}

// Lines with the void on both hands: a drawn one faces, with its first
// side, the sector old sides facing that void show (where a room took it,
// a copy of it, which the old lines still facing the void take too), else
// a new sector of the drawing's with the defaults, as an open drawing's
// lines on open ground do.
void SideLooseLines(const Drawing& d, Settled* settled)
{
    std::set<int32_t> rooms;
    for (const Face& f : d.faces)
        if (f.sector >= 0)
            rooms.insert(f.sector);
    std::map<int32_t, int32_t> copies;
    int32_t fresh = -1;
    auto looseSector = [&](int32_t shown) {
        if (shown < 0)
            return fresh >= 0 ? fresh : (fresh = NewSectorFrom(-1));
        if (!rooms.count(shown))
            return shown;
        auto at = copies.find(shown);
        return at != copies.end() ? at->second : (copies[shown] = NewSectorFrom(shown, true));
    };
    for (const Face& f : d.faces) {
        if (f.sector >= 0)
            continue;
        for (const Edge& e : f.edges) {
            const size_t other = d.Beside(e.line, 1 - e.side);
            if (other == SIZE_MAX || d.faces[other].sector >= 0)
                continue;
            if (IsDrawn(e.line)) {
                if (Sideless(e.line))
                    GiveSide(e.line, 0, looseSector(f.shown));
                continue;
            }
            for (const Edge& s : d.adj.Stack(e))
                if (rooms.count(SectorOn(s))) {
                    settled->sectorsLeft.insert(SectorOn(s));
                    gLevel.sideDefs[SideRef(s.line, s.side)].sector = (uint32_t)looseSector(SectorOn(s));
                }
        }
    }
}

// A drawn line's first side faces the face the drawing closes: a line with
// its only side on the back is turned round, and so is one with a closed
// face on its back only; lines of a drawing closed one-sided keep their
// first side only. An old line that has a side only on its back now is
// turned round too.
void TurnToClosedFaces(const Drawing& d, const Settled& settled, uint16_t mode)
{
    auto turn = [](uint32_t L) {
        LineDef& l = gLevel.lineDefs[L];
        std::swap(l.startVertex, l.endVertex);
        std::swap(l.frontSide, l.backSide);
    };
    for (uint32_t L : settled.changed) {
        const LineDef& l = gLevel.lineDefs[L];
        if (l.frontSide == LINE_SIDE_NONE && l.backSide != LINE_SIDE_NONE)
            turn(L);
    }
    for (uint32_t L : d.lines) {
        if (!IsDrawn(L))
            continue;
        const LineDef& l = gLevel.lineDefs[L];
        const size_t front = d.Beside(L, 0), back = d.Beside(L, 1);
        const bool backOnly = front != SIZE_MAX && back != SIZE_MAX && d.faces[back].closed && !d.faces[front].closed;
        if ((l.frontSide == LINE_SIDE_NONE && l.backSide != LINE_SIDE_NONE) ||
            (backOnly && l.backSide != LINE_SIDE_NONE))
            turn(L);
        if (mode == DRAW_CLOSE_ONE_SIDED && gLevel.lineDefs[L].frontSide != LINE_SIDE_NONE)
            gLevel.lineDefs[L].backSide = LINE_SIDE_NONE;
    }
}

// Drawn lines and old ones that changed between one and two sides get
// their wall textures and flags, the others keep theirs; gSelection is left
// holding the drawing's lines.
void FitTexturesAndSelect(const Drawing& d, const Settled& settled)
{
    FreeIndexList(&gSelection);
    for (uint32_t L : d.lines)
        if (IsDrawn(L))
            PushIndex(&gSelection, L);
    for (uint32_t L : settled.changed)
        if (!IndexListContains(gSelection, L))
            PushIndex(&gSelection, L);
    SetDrawnLineTextures(gSelection);
    FreeIndexList(&gSelection);
    for (uint32_t L : d.lines)
        PushIndex(&gSelection, L);
}

// The sectors that lost a side and that no side shows any more go.
void DropWhatNothingShows(const Settled& settled)
{
    if (settled.sectorsLeft.empty())
        return;
    std::vector<char> shown((size_t)std::max(gLevel.sectorCount, 0), 0);
    for (int32_t j = 0; j < gLevel.sideDefCount; j++)
        if (gLevel.sideDefs[j].sector < shown.size())
            shown[gLevel.sideDefs[j].sector] = 1;
    for (auto s = settled.sectorsLeft.rbegin(); s != settled.sectorsLeft.rend(); ++s)
        if (*s >= 0 && *s < gLevel.sectorCount && !shown[(size_t)*s])
            DeleteObject(&gLevel, OBJ_SECTORS, *s);
}

}  // namespace

void BuildSectorsFromDrawnLines(HWND, uint16_t mode, const std::vector<Vertex>& outline, const Near& near)
{
    if (!gSelection)
        return;
    bool join = gEditorSettings.sectorJoinDrawing != 0;
    bool split = gEditorSettings.newIntersectionSectors != 0;
    if (gShiftDown)
        join = !join, split = !split;
    Drawing d = TraceDrawing(outline, near);
    d.closingLine = mode != DRAW_OPEN;
    JudgeFaces(d, near);
    SetClosingHands(d);
    ChooseRooms(d);
    ChoosePieces(d, join, split, JudgedOutline(outline), near);
    Settled settled;
    MoveSidesOffTheVoid(d, &settled);
    GiveFacesTheirSectors(d, near, &settled);
    SideLooseLines(d, &settled);
    TurnToClosedFaces(d, settled, mode);
    FitTexturesAndSelect(d, settled);
    DropWhatNothingShows(settled);
    BumpChangeCounter(&gLevel.geometryChanges);
    BumpChangeCounter(&gLevel.changes);
}
