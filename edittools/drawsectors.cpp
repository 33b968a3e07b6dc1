// drawsectors.cpp - sides and sectors for the lines of a drawing, found by
// tracing the regions the lines bound.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "mapview/inputpoll.h"
#include "core/locate.h"
#include "core/wad.h"
#include "core/objprim.h"
#include "edittools/linedraw.h"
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
            face.bounded = face.area > 0.5;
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

// The sector a ray from the region's border meets first on an old line:
// looking out of a closed region (outward) or into an open one; the
// fallback when every ray meets new lines, -1 for open ground.
int32_t SectorAround(const Face& f, const std::vector<bool>& isNew, bool outward, int32_t fallback)
{
    for (const Edge& e : f.edges) {
        int32_t hitLine = -1, hitSide = -1;
        int look = outward ? 1 - e.side : e.side;  // 0 right, 1 left of the line
        int32_t s = FindSectorBesideLineDefAny((int32_t)e.line, (uint16_t)(look + 1), &hitLine, &hitSide);
        if (hitLine >= 0 && !isNew[(size_t)hitLine])
            return s;
    }
    return fallback;
}

}  // namespace

void BuildSectorsFromDrawnLines(HWND, uint16_t mode, int32_t outer, int32_t, int32_t, int32_t, int32_t, int32_t,
                                const IndexNode*)
{
    if (!gSelection)
        return;
    int join = gEditorSettings.sectorJoinDrawing ? 1 : 0;
    int split = gEditorSettings.newIntersectionSectors ? 1 : 0;
    if (gShiftDown) {
        join = !join;
        split = !split;
    }
    // New lines are those without a first side yet.
    std::vector<uint32_t> drawn;
    std::vector<bool> isNew((size_t)gLevel.lineDefCount, false);
    for (const IndexNode* n = gSelection; n; n = n->next) {
        if ((int32_t)n->value >= gLevel.lineDefCount || std::find(drawn.begin(), drawn.end(), n->value) != drawn.end())
            continue;
        drawn.push_back(n->value);
        const LineDef& l = gLevel.lineDefs[n->value];
        isNew[n->value] = l.frontSide == LINE_SIDE_NONE && l.backSide == LINE_SIDE_NONE;
    }

    // Every region on either side of a drawn line, once.
    Adjacency adj;
    std::vector<Face> faces;
    std::map<Edge, size_t> faceOf;
    for (uint32_t L : drawn)
        for (int side = 0; side < 2; side++) {
            Edge e{L, side};
            if (faceOf.count(e))
                continue;
            Face f = TraceFace(adj, e);
            if (f.edges.empty())
                continue;
            for (const Edge& fe : f.edges)
                faceOf.emplace(fe, faces.size());
            faces.push_back(std::move(f));
        }

    // The sector each region was part of: the sector of its old walls, or
    // the one around it.
    std::vector<int32_t> oldSector(faces.size(), -1);
    std::vector<bool> allNew(faces.size(), true);
    for (size_t i = 0; i < faces.size(); i++) {
        std::map<int32_t, int> votes;
        for (const Edge& e : faces[i].edges) {
            if (isNew[e.line])
                continue;
            allNew[i] = false;
            int32_t s = SideSector(gLevel, SideRef(e.line, e.side));
            if (s >= 0)
                votes[s]++;
        }
        int most = 0;
        for (auto& [s, n] : votes)
            if (n > most)
                most = n, oldSector[i] = s;
        if (allNew[i] || (oldSector[i] < 0 && !faces[i].bounded))
            oldSector[i] = SectorAround(faces[i], isNew, faces[i].bounded, faces[i].bounded ? outer : -1);
    }

    // The pieces of one old sector: the largest keeps its number.
    std::map<int32_t, size_t> keeper;
    for (size_t i = 0; i < faces.size(); i++)
        if (faces[i].bounded && !allNew[i] && oldSector[i] >= 0) {
            auto it = keeper.find(oldSector[i]);
            if (it == keeper.end() || faces[i].area > faces[it->second].area)
                keeper[oldSector[i]] = i;
        }

    std::vector<int32_t> target(faces.size(), -1);
    for (size_t i = 0; i < faces.size(); i++) {
        const Face& f = faces[i];
        if (!f.bounded)
            target[i] = oldSector[i];
        else if (allNew[i])
            target[i] = join && oldSector[i] >= 0 ? oldSector[i] : NewSectorFrom(oldSector[i]);
        else if (oldSector[i] < 0)
            target[i] = NewSectorFrom(-1);
        else
            target[i] = !split || keeper[oldSector[i]] == i ? oldSector[i] : NewSectorFrom(oldSector[i]);
    }

    // Old walls of a cut-off piece turn to its new sector; new lines get a
    // side for each region that has a sector.
    for (size_t i = 0; i < faces.size(); i++) {
        if (target[i] < 0)
            continue;
        for (const Edge& e : faces[i].edges) {
            if (isNew[e.line])
                GiveSide(e.line, e.side, target[i]);
            else if (SideSector(gLevel, SideRef(e.line, e.side)) == oldSector[i] && oldSector[i] != target[i])
                gLevel.sideDefs[SideRef(e.line, e.side)].sector = (uint32_t)target[i];
            else if (SideRef(e.line, e.side) == LINE_SIDE_NONE && faces[i].bounded)
                GiveSide(e.line, e.side, target[i]);
        }
    }

    // A new line with nothing on either side (an open polyline on open
    // ground) still needs a first side: a new sector for the drawing.
    int32_t loose = -1;
    for (uint32_t L : drawn) {
        const LineDef& l = gLevel.lineDefs[L];
        if (isNew[L] && l.frontSide == LINE_SIDE_NONE && l.backSide == LINE_SIDE_NONE) {
            if (loose < 0)
                loose = NewSectorFrom(outer);
            GiveSide(L, 0, loose);
        }
    }

    // A new line's first side faces the drawn region: a line with its only
    // side, or the region that is new, on the back is turned round.
    for (uint32_t L : drawn) {
        if (!isNew[L])
            continue;
        LineDef& l = gLevel.lineDefs[L];
        bool turn = l.frontSide == LINE_SIDE_NONE && l.backSide != LINE_SIDE_NONE;
        if (!turn && l.backSide != LINE_SIDE_NONE && faceOf.count({L, 0}) && faceOf.count({L, 1})) {
            size_t front = faceOf[{L, 0}], back = faceOf[{L, 1}];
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

    FreeIndexList(&gSelection);
    for (uint32_t L : drawn)
        PushIndex(&gSelection, L);
    SetDrawnLineTextures(gSelection);
    BumpChangeCounter(&gLevel.geometryChanges);
    BumpChangeCounter(&gLevel.changes);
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
