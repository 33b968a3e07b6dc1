// drawsectors.cpp - what a drawing makes of the level: its lines joined to
// the lines they meet, and their sides and sectors.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "mapview/inputpoll.h"
#include "core/locate.h"
#include "core/wad.h"
#include "core/objprim.h"
#include "core/undo.h"
#include "edittools/linedraw.h"
#include "edittools/mergecheck.h"
#include "edittools/splitops.h"
#include "edittools/toolframe.h"
#include "edittools/drawsectors.h"
#include "edittools/names.h"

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

uint32_t& SideRef(uint32_t line, int side)
{
    LineDef& l = gLevel.lineDefs[line];
    return side ? l.backSide : l.frontSide;
}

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

// The level's linedefs by vertex.
struct Adjacency {
    std::vector<std::vector<uint32_t>> lines;
    Adjacency()
    {
        lines.resize((size_t)gLevel.vertexCount);
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            if (l.startVertex == l.endVertex)
                continue;
            lines[l.startVertex].push_back((uint32_t)i);
            lines[l.endVertex].push_back((uint32_t)i);
        }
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
        for (uint32_t m : adj.lines[to]) {
            if (m == cur.line)
                continue;
            const LineDef& l = gLevel.lineDefs[m];
            uint32_t other = l.startVertex == to ? l.endVertex : l.startVertex;
            double turn = std::fmod(Angle(to, other) - back + 2 * twoPi, twoPi);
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

const char* DefaultName(int position)
{
    const TextureSlot* slots[3] = {&gTextureControl.upperTexture, &gTextureControl.normalTexture,
                                   &gTextureControl.lowerTexture};
    return *slots[position];
}

// A new sector as a copy of source (the defaults for -1), special and tag 0.
int32_t NewSectorFrom(int32_t source)
{
    InsertObject(&gLevel, OBJ_SECTORS, source < 0 ? (uint32_t)-1 : (uint32_t)source, 0, 0);
    Sector& s = gLevel.sectors[gLevel.sectorCount - 1];
    s.special = 0;
    s.tag = 0;
    return gLevel.sectorCount - 1;
}

void GiveSide(uint32_t line, int side, int32_t sector)
{
    if (SideRef(line, side) == LINE_SIDE_NONE) {
        InsertObject(&gLevel, OBJ_SIDEDEFS, (uint32_t)-1, 0, 0);
        SideRef(line, side) = (uint32_t)gLevel.sideDefCount - 1;
    }
    gLevel.sideDefs[SideRef(line, side)].sector = (uint32_t)sector;
}

// What the drawing found: which lines are new (no sides yet) and the
// regions beside the drawn lines.
struct Drawing {
    std::vector<uint32_t> drawn;
    std::vector<bool> isNew;
    Adjacency adj;
    std::vector<Face> faces;
    std::map<Edge, size_t> faceOf;
};

// The sector the region round a point of new line L lay in before the
// drawing: a ray from the line meets old lines only (the new ones were not
// there), and the side of the first one met that faces the ray's start
// tells. -1 for the void. Both sides of a new line lay in one region, so
// either way does.
int32_t SectorBeforeDrawing(const Drawing& d, uint32_t L, int side)
{
    const LineDef& l = gLevel.lineDefs[L];
    const Vertex& a = gLevel.vertexes[l.startVertex];
    const Vertex& b = gLevel.vertexes[l.endVertex];
    // A point a little off the middle, so that the ray meets no vertex.
    const double f = 0.5137;
    double ox = a.x + f * (b.x - a.x), oy = a.y + f * (b.y - a.y);
    double dx = (double)b.y - a.y, dy = -((double)b.x - a.x);  // right of a -> b
    if (side)
        dx = -dx, dy = -dy;
    double nearest = INFINITY;
    int32_t sector = -1;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        if ((uint32_t)i == L || d.isNew[(size_t)i])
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

// The sector region f lay in before the drawing: what its old walls show
// it (most of them, should the level disagree with itself), else what a
// ray from one of its new lines meets.
int32_t SectorOfRegion(const Drawing& d, const Face& f, bool* hasOldWalls)
{
    std::map<int32_t, int> votes;
    *hasOldWalls = false;
    for (const Edge& e : f.edges) {
        if (d.isNew[e.line])
            continue;
        *hasOldWalls = true;
        votes[SideSector(gLevel, SideRef(e.line, e.side))]++;
    }
    int32_t sector = -1;
    int most = 0;
    for (auto& [s, n] : votes)
        if (n > most)
            most = n, sector = s;
    if (most)
        return sector;
    for (const Edge& e : f.edges)
        if (d.isNew[e.line])
            return SectorBeforeDrawing(d, e.line, e.side);
    return -1;
}

// 1 when (x, y) lies inside the region's outline (crossing count).
bool InsideFace(const Face& f, double x, double y)
{
    bool in = false;
    for (const Edge& e : f.edges) {
        uint32_t from, to;
        EdgeEnds(e, &from, &to);
        const Vertex& a = gLevel.vertexes[from];
        const Vertex& b = gLevel.vertexes[to];
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ((double)b.x - a.x) / ((double)b.y - a.y))
            in = !in;
    }
    return in;
}

// Where a region lies against the drawn outline: its sides along the
// outline (new lines, and old ones the outline runs over) each tell on
// which side of the outline it lies; the outline's turn (clockwise or not)
// tells which side is inside. Lines cut at crossings lie within a unit of
// the outline, not on it.
struct OutlineSides {
    int inside = 0, outside = 0;
    bool Along() const { return inside + outside > 0; }
    bool Inside() const { return inside > outside; }
};

OutlineSides SidesOnOutline(const Face& f, const std::vector<Vertex>& outline)
{
    OutlineSides sides;
    if (outline.size() < 3)
        return sides;
    double area = 0;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
        area += (double)outline[j].x * outline[i].y - (double)outline[i].x * outline[j].y;
    if (area == 0)
        return sides;
    for (const Edge& e : f.edges) {
        const LineDef& l = gLevel.lineDefs[e.line];
        const Vertex& a = gLevel.vertexes[l.startVertex];
        const Vertex& b = gLevel.vertexes[l.endVertex];
        for (size_t i = 0; i < outline.size(); i++) {
            const Vertex& p = outline[i];
            const Vertex& q = outline[(i + 1) % outline.size()];
            if (DistanceToSegment(a.x, a.y, p, q) > 1 || DistanceToSegment(b.x, b.y, p, q) > 1)
                continue;
            double along = ((double)b.x - a.x) * (q.x - p.x) + ((double)b.y - a.y) * (q.y - p.y);
            if (along == 0)
                continue;
            // Right of the outline's way with a counter-clockwise turn
            // (positive area) is outside.
            bool right = (e.side == 0) == (along > 0);
            (right == (area > 0) ? sides.outside : sides.inside)++;
            break;
        }
    }
    return sides;
}

// Groups of old lines that the drawing encloses without touching them (a
// pillar, a room inside the room drawn round it): the sides they show the
// region round them, which lay in sector `was`, now show `now`; a side
// that was void gets one.
void ResectorIslands(Drawing& d, const Face& f, int32_t was, int32_t now, std::vector<uint32_t>* changed)
{
    std::set<Edge> walked;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (d.isNew[(size_t)i] || d.faceOf.count({(uint32_t)i, 0}) || d.faceOf.count({(uint32_t)i, 1}))
            continue;
        const Vertex& a = gLevel.vertexes[l.startVertex];
        const Vertex& b = gLevel.vertexes[l.endVertex];
        if (!InsideFace(f, (a.x + b.x) * 0.5 + 0.0137, (a.y + b.y) * 0.5 + 0.0173))
            continue;
        for (int side = 0; side < 2; side++) {
            Edge e{(uint32_t)i, side};
            if (walked.count(e))
                continue;
            // The outline round a group is walked counter-clockwise: its
            // sides face the region round the group.
            Face outline = TraceFace(d.adj, e);
            for (const Edge& o : outline.edges)
                walked.insert(o);
            if (outline.edges.empty() || outline.bounded)
                continue;
            for (const Edge& o : outline.edges) {
                if (SideSector(gLevel, SideRef(o.line, o.side)) != was)
                    continue;
                if (SideRef(o.line, o.side) == LINE_SIDE_NONE)
                    changed->push_back(o.line);  // now two-sided
                GiveSide(o.line, o.side, now);
            }
        }
    }
}

}  // namespace

void BuildSectorsFromDrawnLines(HWND, uint16_t mode, int32_t outer, const std::vector<Vertex>& outline)
{
    if (!gSelection)
        return;
    int join = gEditorSettings.sectorJoinDrawing ? 1 : 0;
    int split = gEditorSettings.newIntersectionSectors ? 1 : 0;
    if (gShiftDown) {
        join = !join;
        split = !split;
    }
    // New lines are those without a side yet.
    Drawing d;
    d.isNew.assign((size_t)gLevel.lineDefCount, false);
    for (const IndexNode* n = gSelection; n; n = n->next) {
        if ((int32_t)n->value >= gLevel.lineDefCount ||
            std::find(d.drawn.begin(), d.drawn.end(), n->value) != d.drawn.end())
            continue;
        d.drawn.push_back(n->value);
        const LineDef& l = gLevel.lineDefs[n->value];
        d.isNew[n->value] = l.frontSide == LINE_SIDE_NONE && l.backSide == LINE_SIDE_NONE;
    }

    // Every region on either side of a drawn line, once.
    for (uint32_t L : d.drawn)
        for (int side = 0; side < 2; side++) {
            Edge e{L, side};
            if (d.faceOf.count(e))
                continue;
            Face f = TraceFace(d.adj, e);
            if (f.edges.empty())
                continue;
            for (const Edge& fe : f.edges)
                d.faceOf.emplace(fe, d.faces.size());
            d.faces.push_back(std::move(f));
        }

    // The sector each region was part of.
    const std::vector<Face>& faces = d.faces;
    std::vector<int32_t> oldSector(faces.size(), -1);
    std::vector<bool> allNew(faces.size(), true);
    for (size_t i = 0; i < faces.size(); i++) {
        bool oldWalls;
        oldSector[i] = SectorOfRegion(d, faces[i], &oldWalls);
        allNew[i] = !oldWalls;
    }

    // A region the drawing did not touch (beside an old line that only
    // shares a vertex with it) keeps its sector: a sector of several parts
    // is not a sector cut in pieces. Its sides still all show that sector
    // (vertexes merged on the way can join two regions into one).
    std::vector<OutlineSides> against(faces.size());
    std::vector<bool> touched(faces.size(), false);
    for (size_t i = 0; i < faces.size(); i++) {
        against[i] = SidesOnOutline(faces[i], outline);
        touched[i] = against[i].Along();
        for (const Edge& e : faces[i].edges)
            touched[i] = touched[i] || d.isNew[e.line];
    }

    // The pieces of one old sector: the largest keeps its number. The
    // region round a group of lines inside the sector (walked from outside,
    // unbounded) is the sector round them, larger than any piece.
    std::map<int32_t, size_t> keeper;
    auto larger = [&](size_t i, size_t j) {
        return faces[j].bounded && (!faces[i].bounded || faces[i].area > faces[j].area);
    };
    for (size_t i = 0; i < faces.size(); i++)
        if (touched[i] && !allNew[i] && oldSector[i] >= 0) {
            auto it = keeper.find(oldSector[i]);
            if (it == keeper.end() || larger(i, it->second))
                keeper[oldSector[i]] = i;
        }

    // A bounded region drawn on open ground is a new sector; one drawn
    // inside a sector is a copy of it (or, joining, that sector); the
    // outside keeps what it was.
    std::vector<int32_t> target(faces.size(), -1);
    for (size_t i = 0; i < faces.size(); i++) {
        const Face& f = faces[i];
        if (!touched[i] || !f.bounded)
            target[i] = oldSector[i];
        else if (oldSector[i] < 0)
            target[i] = against[i].Inside() ? NewSectorFrom(-1) : -1;
        else if (allNew[i])
            target[i] = join ? oldSector[i] : NewSectorFrom(oldSector[i]);
        else
            target[i] = !split || keeper[oldSector[i]] == i ? oldSector[i] : NewSectorFrom(oldSector[i]);
    }
    // A closed drawing has open ground on one side of its lines at most:
    // a sliver that rounding left between two of its lines, judged
    // outside, is a sector of its own rather than a wall facing nothing.
    if (!outline.empty())
        for (uint32_t L : d.drawn) {
            if (!d.isNew[L] || !d.faceOf.count({L, 0}) || !d.faceOf.count({L, 1}))
                continue;
            size_t a = d.faceOf[{L, 0}], b = d.faceOf[{L, 1}];
            if (target[a] < 0 && target[b] < 0 && (faces[a].bounded || faces[b].bounded)) {
                size_t sliver = faces[a].bounded && (!faces[b].bounded || faces[a].area < faces[b].area) ? a : b;
                target[sliver] = NewSectorFrom(-1);
            }
        }

    // Every side facing a region shows its sector: new lines get sides and
    // old walls turn to the piece they now bound (a wall that faced the
    // void gets a second side).
    std::vector<uint32_t> changed;
    for (size_t i = 0; i < faces.size(); i++) {
        if (target[i] < 0)
            continue;
        for (const Edge& e : faces[i].edges) {
            if (!d.isNew[e.line] && SideRef(e.line, e.side) == LINE_SIDE_NONE)
                changed.push_back(e.line);
            GiveSide(e.line, e.side, target[i]);
        }
        if (faces[i].bounded && target[i] != oldSector[i] && target[i] >= 0)
            ResectorIslands(d, faces[i], oldSector[i], target[i], &changed);
    }

    // A new line with nothing on either side: in a closed drawing a spur
    // the closing left on open ground (the last click took a vertex beside
    // the first), which goes; on an open polyline drawn on open ground the
    // line still needs a first side: a new sector for the drawing.
    int32_t loose = -1;
    std::vector<uint32_t> spurs;
    for (uint32_t L : d.drawn) {
        const LineDef& l = gLevel.lineDefs[L];
        if (!d.isNew[L] || l.frontSide != LINE_SIDE_NONE || l.backSide != LINE_SIDE_NONE)
            continue;
        if (!outline.empty()) {
            spurs.push_back(L);
            continue;
        }
        if (loose < 0)
            loose = NewSectorFrom(outer);
        GiveSide(L, 0, loose);
    }

    // A new line's first side faces the drawn region: a line with its only
    // side, or the region that is new, on the back is turned round.
    for (uint32_t L : d.drawn) {
        if (!d.isNew[L])
            continue;
        LineDef& l = gLevel.lineDefs[L];
        bool turn = l.frontSide == LINE_SIDE_NONE && l.backSide != LINE_SIDE_NONE;
        if (!turn && l.backSide != LINE_SIDE_NONE && d.faceOf.count({L, 0}) && d.faceOf.count({L, 1})) {
            size_t front = d.faceOf[{L, 0}], back = d.faceOf[{L, 1}];
            bool frontDrawn = faces[front].bounded && allNew[front];
            bool backDrawn = faces[back].bounded && allNew[back];
            turn = backDrawn && !frontDrawn;
        }
        if (turn) {
            std::swap(l.startVertex, l.endVertex);
            std::swap(l.frontSide, l.backSide);
        }
        if (mode == DRAW_CLOSE_ONE_SIDED && l.frontSide != LINE_SIDE_NONE)
            l.backSide = LINE_SIDE_NONE;
    }

    // New lines and old ones that changed between one and two sides get
    // their wall textures and flags; the others keep theirs.
    FreeIndexList(&gSelection);
    for (uint32_t L : d.drawn)
        if (d.isNew[L])
            PushIndex(&gSelection, L);
    for (uint32_t L : changed)
        if (!IndexListContains(gSelection, L))
            PushIndex(&gSelection, L);
    SetDrawnLineTextures(gSelection);
    FreeIndexList(&gSelection);
    std::sort(spurs.begin(), spurs.end());
    for (uint32_t L : d.drawn) {
        if (std::binary_search(spurs.begin(), spurs.end(), L))
            continue;
        // Deleting the spurs moves the numbers above them down.
        PushIndex(&gSelection, L - (uint32_t)(std::lower_bound(spurs.begin(), spurs.end(), L) - spurs.begin()));
    }
    for (auto L = spurs.rbegin(); L != spurs.rend(); ++L)
        DeleteObject(&gLevel, OBJ_LINEDEFS, (int32_t)*L);
    BumpChangeCounter(&gLevel.geometryChanges);
    BumpChangeCounter(&gLevel.changes);
}

namespace {

// Two linedefs between the same two vertexes become one. A new linedef
// (no sides yet) gives way to the other: the drawing takes the one that was
// there. Two old ones (crossings close together rounded onto the same
// points) keep the first, without sides: its regions give it new ones.
void MergeLinesOnSameVertexes()
{
    std::map<std::pair<uint32_t, uint32_t>, int32_t> first;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        std::pair<uint32_t, uint32_t> key{std::min(l.startVertex, l.endVertex), std::max(l.startVertex, l.endVertex)};
        auto [at, added] = first.emplace(key, i);
        if (added)
            continue;
        LineDef& kept = gLevel.lineDefs[at->second];
        bool isNew = l.frontSide == LINE_SIDE_NONE && l.backSide == LINE_SIDE_NONE;
        if (!isNew && kept.frontSide == LINE_SIDE_NONE && kept.backSide == LINE_SIDE_NONE) {
            std::swap(kept, gLevel.lineDefs[i]);
        } else if (!isNew) {
            kept.frontSide = kept.backSide = LINE_SIDE_NONE;
        }
        int32_t keep = gDeleteUnusedVertices;
        gDeleteUnusedVertices = 0;
        DeleteObject(&gLevel, OBJ_LINEDEFS, i);
        gDeleteUnusedVertices = keep;
        // Numbers above the deleted line moved down: start again.
        first.clear();
        i = -1;
    }
}

// Each listed vertex on the spot of another vertex merges into it (a line
// between the two goes); the list follows the renumbering.
void MergeVertexesOnOneSpot(IndexNode** vertexes)
{
    for (bool merged = true; merged;) {
        merged = false;
        std::map<std::pair<int16_t, int16_t>, uint32_t> at;
        for (int32_t v = 0; v < gLevel.vertexCount; v++)
            at.emplace(std::make_pair(gLevel.vertexes[v].x, gLevel.vertexes[v].y), (uint32_t)v);
        for (const IndexNode* n = *vertexes; n && !merged; n = n->next) {
            uint32_t v = n->value;
            if ((int32_t)v >= gLevel.vertexCount)
                continue;
            uint32_t w = at[{gLevel.vertexes[v].x, gLevel.vertexes[v].y}];
            if (w == v)
                continue;
            IndexNode* pair = nullptr;
            PushIndex(&pair, v);
            PushIndex(&pair, w);  // the first listed stays
            MergeSelectedVertices(&pair);
            FreeIndexList(&pair);
            RemoveIndex(vertexes, v);
            for (IndexNode* m = *vertexes; m; m = m->next)
                if (m->value > v)
                    m->value--;
            uint32_t kept = w > v ? w - 1 : w;
            if (!IndexListContains(*vertexes, kept))
                PushIndex(vertexes, kept);
            merged = true;
        }
    }
}

bool IsNewLine(int32_t i)
{
    const LineDef& l = gLevel.lineDefs[i];
    return l.frontSide == LINE_SIDE_NONE && l.backSide == LINE_SIDE_NONE;
}

// 1 when vertex v lies within half a unit of line L, between its ends.
bool VertexOnLine(uint32_t v, int32_t L)
{
    const LineDef& l = gLevel.lineDefs[L];
    if (l.startVertex == v || l.endVertex == v)
        return false;
    const Vertex& p = gLevel.vertexes[v];
    const Vertex& a = gLevel.vertexes[l.startVertex];
    const Vertex& b = gLevel.vertexes[l.endVertex];
    if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y))
        return false;
    return DistanceToSegment(p.x, p.y, a, b) < 0.5;
}

// The drawing's new lines end up meeting the others only at vertexes: a
// vertex within half a unit of a new line, or of a line at one of the
// drawing's vertexes (the listed ones and those made since firstNew), cuts
// it there; a new vertex within half a unit of an old line cuts that one;
// lines that still cross are cut at the crossing. An old vertex stays off
// an old line away from the drawing, however near: the level was drawn so.
// Cutting bends a line a little towards the whole-unit point, which can
// make a crossing or a near miss the first look did not see: the look
// repeats until nothing changes. 1 when something was cut.
int CutWhereLinesMeet(const IndexNode* vertexes, int32_t firstNew)
{
    int cut = 0;
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<bool> used((size_t)gLevel.vertexCount, false), ours((size_t)gLevel.vertexCount, false);
        for (int32_t i = 0; i < gLevel.lineDefCount; i++)
            used[gLevel.lineDefs[i].startVertex] = used[gLevel.lineDefs[i].endVertex] = true;
        for (const IndexNode* n = vertexes; n; n = n->next)
            if ((int32_t)n->value < gLevel.vertexCount)
                ours[n->value] = true;
        for (int32_t v = std::max(firstNew, 0); v < gLevel.vertexCount; v++)
            ours[(size_t)v] = true;
        for (int32_t i = 0; i < gLevel.lineDefCount && !changed; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            const bool isNew = IsNewLine(i);
            if (!isNew && !ours[l.startVertex] && !ours[l.endVertex])
                continue;
            for (int32_t v = 0; v < gLevel.vertexCount && !changed; v++)
                if (used[(size_t)v] && VertexOnLine((uint32_t)v, i)) {
                    SplitLinedefAtVertex((uint32_t)i, (uint32_t)v);
                    changed = true;
                }
            if (!isNew)
                continue;
            for (int32_t m = 0; m < gLevel.lineDefCount && !changed; m++)
                for (uint32_t end : {gLevel.lineDefs[i].startVertex, gLevel.lineDefs[i].endVertex})
                    if (m != i && !changed && ((int32_t)end >= firstNew || IsNewLine(m)) && VertexOnLine(end, m)) {
                        SplitLinedefAtVertex((uint32_t)m, end);
                        changed = true;
                    }
            if (!changed)
                changed = SplitAtIntersections((uint32_t)i) > 0;
        }
        cut |= changed;
    }
    return cut;
}

// The vertex at (x, y), else a new one there that cuts the linedef it lies
// on; -1 when the point is off the map.
int32_t RingVertex(int32_t x, int32_t y)
{
    for (int32_t v = 0; v < gLevel.vertexCount; v++)
        if (gLevel.vertexes[v].x == x && gLevel.vertexes[v].y == y)
            return v;
    if (!InsertObject(&gLevel, OBJ_VERTEXES, (uint32_t)-1, x, y))
        return -1;
    int32_t v = gLevel.vertexCount - 1;
    for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
        const LineDef& l = gLevel.lineDefs[L];
        if (l.startVertex != (uint32_t)v && l.endVertex != (uint32_t)v &&
            LineDefTouchesBox(L, x - 0.2, y - 0.2, x + 0.2, y + 0.2)) {
            SplitLinedefAtVertex((uint32_t)L, (uint32_t)v);
            break;
        }
    }
    return v;
}

}  // namespace

void SettleDrawing(HWND window, uint16_t mode, int32_t outer, const std::vector<Vertex>& outline, IndexNode** vertexes,
                   int32_t vertexCountAtStart)
{
    // The vertexes the drawing made at crossings count as its own: crossings
    // close together can round to one point. Merging two vertexes on one
    // spot can bring a line within reach of another vertex: merging and
    // cutting go on until neither changes more.
    do {
        for (int32_t v = vertexCountAtStart; v < gLevel.vertexCount; v++)
            if (!IndexListContains(*vertexes, (uint32_t)v))
                PushIndex(vertexes, (uint32_t)v);
        MergeVertexesOnOneSpot(vertexes);
    } while (CutWhereLinesMeet(*vertexes, vertexCountAtStart));
    MergeLinesOnSameVertexes();
    std::vector<bool> ours((size_t)gLevel.vertexCount, false);
    for (const IndexNode* n = *vertexes; n; n = n->next)
        if ((int32_t)n->value < gLevel.vertexCount)
            ours[n->value] = true;
    // The drawn lines: every new one (a piece cut between two old vertexes
    // too) and the lines at the drawing's vertexes.
    FreeIndexList(&gSelection);
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (ours[l.startVertex] || ours[l.endVertex] || (l.frontSide == LINE_SIDE_NONE && l.backSide == LINE_SIDE_NONE))
            PushIndex(&gSelection, (uint32_t)i);
    }
    BuildSectorsFromDrawnLines(window, mode, outer, outline);
}

int DrawToolPointRing(HWND window, int n)
{
    // The drawing works in gSelection: the user's selection waits aside.
    IndexNode* selection = gSelection;
    gSelection = nullptr;
    PushUndo(1);
    const int32_t vertexesBefore = gLevel.vertexCount;
    std::vector<int32_t> ring;
    std::vector<Vertex> outline;
    for (int i = 0; i < n; i++) {
        outline.push_back({(int16_t)gToolPointsX[i], (int16_t)gToolPointsY[i]});
        int32_t v = RingVertex(gToolPointsX[i], gToolPointsY[i]);
        if (v < 0) {
            gSelection = selection;
            return 0;
        }
        ring.push_back(v);
    }
    IndexNode* vertexes = nullptr;
    for (int i = 0; i < n; i++) {
        uint32_t a = (uint32_t)ring[(size_t)i], b = (uint32_t)ring[(size_t)(i + 1) % ring.size()];
        if (!IndexListContains(vertexes, a))
            PushIndex(&vertexes, a);
        int32_t lines = gLevel.lineDefCount;
        FindOrAddLineDef(window, b, a, 0);
        if (gLevel.lineDefCount != lines)
            SplitAtIntersections((uint32_t)gLevel.lineDefCount - 1);
    }
    SettleDrawing(window, DRAW_CLOSE, -1, outline, &vertexes, vertexesBefore);
    FreeIndexList(&vertexes);
    FreeIndexList(&gSelection);
    gSelection = selection;
    return 1;
}

double DistanceToSegment(double x, double y, const Vertex& a, const Vertex& b)
{
    double dx = (double)b.x - a.x, dy = (double)b.y - a.y, len = dx * dx + dy * dy;
    double t = len > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len, 0.0, 1.0) : 0;
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

bool SegmentsMeet(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, bool touching)
{
    auto side = [](const Vertex& p, const Vertex& q, const Vertex& r) {
        return ((int64_t)q.x - p.x) * ((int64_t)r.y - p.y) - ((int64_t)q.y - p.y) * ((int64_t)r.x - p.x);
    };
    int64_t s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
    if (((s1 < 0 && s2 > 0) || (s1 > 0 && s2 < 0)) && ((s3 < 0 && s4 > 0) || (s3 > 0 && s4 < 0)))
        return true;
    return touching && (DistanceToSegment(c.x, c.y, a, b) < 0.5 || DistanceToSegment(d.x, d.y, a, b) < 0.5 ||
                        DistanceToSegment(a.x, a.y, c, d) < 0.5 || DistanceToSegment(b.x, b.y, c, d) < 0.5);
}

static int IsSky(const char* flat) { return strncasecmp(flat, "F_SKY1", 5) == 0; }

void SetDrawnLineTextures(const IndexNode* lines)
{
    for (const IndexNode* n = lines; n; n = n->next) {
        if ((int32_t)n->value >= gLevel.lineDefCount)
            continue;
        LineDef& l = gLevel.lineDefs[n->value];
        if (l.frontSide == LINE_SIDE_NONE)
            continue;
        char names[2][3][9] = {};
        for (int side = 0; side < 2; side++) {
            uint32_t sd = side ? l.backSide : l.frontSide;
            if (sd == LINE_SIDE_NONE)
                continue;
            SideDef& s = gLevel.sideDefs[sd];
            const char* fields[3] = {s.upper, s.middle, s.lower};
            for (int p = 0; p < 3; p++) {
                memcpy(names[side][p], IsNoTexture(fields[p]) ? DefaultName(p) : fields[p], 8);
                SetLumpNameField((char*)fields[p], "-");
            }
        }
        SideDef& front = gLevel.sideDefs[l.frontSide];
        if (l.backSide == LINE_SIDE_NONE) {
            l.flags = (uint16_t)((l.flags & ~0x0004) | 0x0001);
            SetLumpNameField(front.middle, names[0][1]);
            continue;
        }
        l.flags = (uint16_t)((l.flags & ~0x0001) | 0x0004);
        SideDef& back = gLevel.sideDefs[l.backSide];
        if (front.sector >= (uint32_t)gLevel.sectorCount || back.sector >= (uint32_t)gLevel.sectorCount)
            continue;
        const Sector& s1 = gLevel.sectors[front.sector];
        const Sector& s2 = gLevel.sectors[back.sector];
        bool skies = IsSky(s1.ceilingFlat) && IsSky(s2.ceilingFlat);
        if (!skies && s1.ceilingHeight > s2.ceilingHeight)
            SetLumpNameField(front.upper, names[0][0]);
        if (s1.floorHeight < s2.floorHeight)
            SetLumpNameField(front.lower, names[0][2]);
        if (!skies && s2.ceilingHeight > s1.ceilingHeight)
            SetLumpNameField(back.upper, names[1][0]);
        if (s2.floorHeight < s1.floorHeight)
            SetLumpNameField(back.lower, names[1][2]);
    }
}
