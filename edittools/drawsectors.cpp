// drawsectors.cpp - a drawing joined to the lines it meets: vertexes on one
// spot merged, lines cut where they meet, a drawn line over another given
// way; then its regions get their sectors (drawregions.cpp). Only the part
// of the level by the drawing is looked at or changed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <strings.h>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/utils.h"
#include "core/locate.h"
#include "core/objprim.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/drawsectors.h"
#include "edittools/linedraw.h"
#include "edittools/mergecheck.h"
#include "edittools/nearlines.h"
#include "edittools/names.h"
#include "edittools/splitops.h"
#include "edittools/toolframe.h"

namespace {

bool IsDrawn(uint32_t line) { return (gLevel.lineDefs[line].drawMark & DRAW_MARK_DRAWN) != 0; }

const char* DefaultName(int position)
{
    const TextureSlot* slots[3] = {&gTextureControl.upperTexture, &gTextureControl.normalTexture,
                                   &gTextureControl.lowerTexture};
    return *slots[position];
}

// The drawing's own vertexes: those listed and those made since firstNew
// (the crossings it cut). Numbers made after the look count as its own.
class OwnVertexes {
public:
    OwnVertexes(const IndexNode* listed, int32_t firstNew)
        : firstNew(firstNew)
        , listed((size_t)gLevel.vertexCount, false)
    {
        for (const IndexNode* n = listed; n; n = n->next)
            if ((int32_t)n->value < gLevel.vertexCount)
                this->listed[n->value] = true;
    }
    bool Has(uint32_t v) const { return (int32_t)v >= firstNew || v >= listed.size() || listed[v]; }

private:
    int32_t firstNew;
    std::vector<bool> listed;
};

// The part of the level a drawing can reach: the lines whose boxes meet the
// box of its own vertexes and drawn lines, a few units round, with the
// lines it cut.
Near NearDrawing(const IndexNode* listed, int32_t firstNew)
{
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    auto add = [&](const Vertex& v) {
        minX = std::min(minX, (double)v.x), maxX = std::max(maxX, (double)v.x);
        minY = std::min(minY, (double)v.y), maxY = std::max(maxY, (double)v.y);
    };
    for (const IndexNode* n = listed; n; n = n->next)
        if ((int32_t)n->value < gLevel.vertexCount)
            add(gLevel.vertexes[n->value]);
    for (int32_t v = std::max(firstNew, 0); v < gLevel.vertexCount; v++)
        add(gLevel.vertexes[v]);
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        if (IsDrawn((uint32_t)i)) {
            add(gLevel.vertexes[gLevel.lineDefs[i].startVertex]);
            add(gLevel.vertexes[gLevel.lineDefs[i].endVertex]);
        }
    return Near(minX, minY, maxX, maxY);
}

// Each end of a drawn line, each vertex the drawing clicked, and each end
// of an old line along the closing side (which a drawing ended with Esc
// takes as its own) on the spot of another vertex merges into the first
// vertex there (a line between the two goes): a drawn line through two
// vertexes on one spot, or a click on them, joins them. The list and
// firstNew (the first vertex the drawing made) follow the renumbering.
// Vertexes on one spot that the drawing did not reach stay as they are.
void MergeVertexesOnOneSpot(Near& near, const std::vector<Vertex>& outline, IndexNode** vertexes, int32_t* firstNew)
{
    auto alongClosingSide = [&](uint32_t L) {
        if (outline.size() < 2)
            return false;
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        return DistanceToSegment(a.x, a.y, outline.back(), outline.front()) <= 1 &&
               DistanceToSegment(b.x, b.y, outline.back(), outline.front()) <= 1;
    };
    auto firstThere = [&](uint32_t v) {
        const Vertex p = gLevel.vertexes[v];
        uint32_t w = v;
        near.vertexes.InBox(p.x, p.y, p.x, p.y, [&](uint32_t u) {
            if (u < w && gLevel.vertexes[u].x == p.x && gLevel.vertexes[u].y == p.y)
                w = u;
        });
        return w;
    };
    for (;;) {
        int64_t v = -1;
        auto look = [&](uint32_t end) {
            const Vertex p = gLevel.vertexes[end];
            near.vertexes.InBox(p.x, p.y, p.x, p.y, [&](uint32_t u) {
                if (v < 0 && gLevel.vertexes[u].x == p.x && gLevel.vertexes[u].y == p.y && firstThere(u) != u)
                    v = u;
            });
        };
        for (size_t k = 0; k < near.lines.size() && v < 0; k++)
            if (IsDrawn(near.lines[k]) || alongClosingSide(near.lines[k]))
                for (uint32_t end :
                     {gLevel.lineDefs[near.lines[k]].startVertex, gLevel.lineDefs[near.lines[k]].endVertex})
                    look(end);
        for (const IndexNode* n = *vertexes; n && v < 0; n = n->next)
            if ((int32_t)n->value < gLevel.vertexCount)
                look(n->value);
        if (v < 0)
            return;
        const uint32_t w = firstThere((uint32_t)v);
        const bool listed = IndexListContains(*vertexes, (uint32_t)v);
        IndexNode* pair = nullptr;
        PushIndex(&pair, (uint32_t)v);
        PushIndex(&pair, w);  // the first listed stays
        MergeSelectedVertices(&pair);
        FreeIndexList(&pair);
        RemoveIndex(vertexes, (uint32_t)v);
        for (IndexNode* m = *vertexes; m; m = m->next)
            if (m->value > (uint32_t)v)
                m->value--;
        if (v < *firstNew)
            --*firstNew;
        if (listed && !IndexListContains(*vertexes, w))
            PushIndex(vertexes, w);
        near.Find();
    }
}

// 1 when vertex v lies on line L, between its ends: within half a unit.
bool VertexOnLine(uint32_t v, uint32_t L)
{
    const LineDef& l = gLevel.lineDefs[L];
    if (l.startVertex == v || l.endVertex == v)
        return false;
    const Vertex& p = gLevel.vertexes[v];
    const Vertex& a = gLevel.vertexes[l.startVertex];
    const Vertex& b = gLevel.vertexes[l.endVertex];
    if (p.x < std::min(a.x, b.x) - 1 || p.x > std::max(a.x, b.x) + 1 || p.y < std::min(a.y, b.y) - 1 ||
        p.y > std::max(a.y, b.y) + 1)
        return false;
    if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y))
        return false;
    return DistanceToSegment(p.x, p.y, a, b) < 0.5;
}

// 1 when vertex v lies on line L's course between its ends, not only by it.
bool ExactlyOn(uint32_t v, uint32_t L)
{
    const Vertex& p = gLevel.vertexes[v];
    return VertexOnLine(v, L) && DistanceToSegment(p.x, p.y, gLevel.vertexes[gLevel.lineDefs[L].startVertex],
                                                   gLevel.vertexes[gLevel.lineDefs[L].endVertex]) == 0;
}

// Where each line of the level ran when the drawing began, by its number
// then (LineDef::drawMark / DRAW_MARK_ORIGIN - 1).
std::vector<std::pair<Vertex, Vertex>> sCourses;

// 1 when old line L lies on vertex v only because a cut of the drawing
// rounded it there: v lies exactly on it and did not on its course before.
// A vertex that lay on a line before the drawing stays so: the level was
// drawn so.
bool RoundedOnto(uint32_t v, uint32_t L)
{
    const uint32_t origin = gLevel.lineDefs[L].drawMark / DRAW_MARK_ORIGIN;
    if (!origin || origin > sCourses.size() || !ExactlyOn(v, L))
        return false;
    const Vertex& p = gLevel.vertexes[v];
    const auto& [a, b] = sCourses[origin - 1];
    return DistanceToSegment(p.x, p.y, a, b) > 0;
}

// 1 when old line L is a piece of a line the drawing cut with an end off
// the line's course: a cut rounded to a whole unit bent it. Pieces that
// lie on their courses cross only where the courses did.
bool BentByRounding(uint32_t L)
{
    const LineDef& l = gLevel.lineDefs[L];
    const uint32_t origin = l.drawMark / DRAW_MARK_ORIGIN;
    if (!(l.drawMark & DRAW_MARK_CUT) || !origin || origin > sCourses.size())
        return false;
    const auto& [a, b] = sCourses[origin - 1];
    for (uint32_t end : {l.startVertex, l.endVertex})
        if (DistanceToSegment(gLevel.vertexes[end].x, gLevel.vertexes[end].y, a, b) > 0)
            return true;
    return false;
}

// Of the old lines beside old line L that the drawing cut, those that did
// not cross L before the drawing: the cuts, rounded to whole units, can
// turn the pieces of two lines close together to cross (lines that crossed
// before, a fault the level brought, stay as they were). None unless L was
// cut.
std::vector<uint32_t> CrossedByRounding(uint32_t L, const std::vector<uint32_t>& beside)
{
    std::vector<uint32_t> crossed;
    const uint32_t origin = gLevel.lineDefs[L].drawMark / DRAW_MARK_ORIGIN;
    if (!(gLevel.lineDefs[L].drawMark & DRAW_MARK_CUT) || !origin || origin > sCourses.size())
        return crossed;
    const auto& [a, b] = sCourses[origin - 1];
    for (uint32_t m : beside) {
        const uint32_t other = gLevel.lineDefs[m].drawMark / DRAW_MARK_ORIGIN;
        if (m == L || IsDrawn(m) || !(gLevel.lineDefs[m].drawMark & DRAW_MARK_CUT) || !other || other > sCourses.size())
            continue;
        const auto& [c, d] = sCourses[other - 1];
        if (!SegmentsMeet(a, b, c, d, false))
            crossed.push_back(m);
    }
    return crossed;
}

// The pieces of the old lines the drawing cut, among the near lines: the
// only lines whose pieces the cuts' rounding can turn to cross. They are
// found when first asked for, and again after a cut (Forget).
class CutPieces {
public:
    explicit CutPieces(const Near& near)
        : near(near)
    {
    }
    void Forget() { known = false; }
    // The pieces whose boxes come within a unit of line L's.
    std::vector<uint32_t> By(uint32_t L)
    {
        if (!known) {
            pieces.clear();
            for (uint32_t m : near.lines)
                if (!IsDrawn(m) && (gLevel.lineDefs[m].drawMark & DRAW_MARK_CUT))
                    pieces.push_back(m);
            known = true;
        }
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        std::vector<uint32_t> by;
        for (uint32_t m : pieces) {
            const Vertex& c = gLevel.vertexes[gLevel.lineDefs[m].startVertex];
            const Vertex& d = gLevel.vertexes[gLevel.lineDefs[m].endVertex];
            if (std::max(c.x, d.x) >= std::min(a.x, b.x) - 1 && std::min(c.x, d.x) <= std::max(a.x, b.x) + 1 &&
                std::max(c.y, d.y) >= std::min(a.y, b.y) - 1 && std::min(c.y, d.y) <= std::max(a.y, b.y) + 1)
                by.push_back(m);
        }
        return by;
    }

private:
    const Near& near;
    std::vector<uint32_t> pieces;
    bool known = false;
};

// The vertexes of the drawing: those listed, those it made (firstNew and
// above) and the ends of its drawn lines.
std::vector<uint32_t> DrawingVertexes(const Near& near, const IndexNode* listed, int32_t firstNew)
{
    std::vector<bool> taken((size_t)gLevel.vertexCount, false);
    std::vector<uint32_t> all;
    auto take = [&](uint32_t v) {
        if (v < taken.size() && !taken[v])
            taken[v] = true, all.push_back(v);
    };
    for (const IndexNode* n = listed; n; n = n->next)
        take(n->value);
    for (int32_t v = std::max(firstNew, 0); v < gLevel.vertexCount; v++)
        take((uint32_t)v);
    for (uint32_t L : near.lines)
        if (IsDrawn(L))
            take(gLevel.lineDefs[L].startVertex), take(gLevel.lineDefs[L].endVertex);
    return all;
}

// The drawing's lines end up meeting the others only at vertexes: a vertex
// within half a unit of a drawn line cuts it there; a vertex the drawing
// made within half a unit of an old line cuts that one, as does an old one
// it took that lies on the line's course (not only by it: a click on a
// vertex beside a sliver leaves the sliver whole); lines that still cross
// are cut at the crossing (unless the mapper turned the cutting of
// crossings off): a drawn line and those it crosses, and two old lines the
// drawing cut whose pieces cross where their courses did not
// (CrossedByRounding: a piece a rounded cut bent, against the pieces
// within a unit of it). A vertex in the drawing's box within half a unit
// of an old line at one of its vertexes, or cut by it, cuts the line; past
// the box an old vertex cuts an old line only where a cut of the drawing
// rounded the line onto it (RoundedOnto). 1 when something was cut: a cut
// bends a line a little towards the whole-unit point, which can make a
// crossing or a near miss this look did not see, and the caller looks
// again.
int CutWhereLinesMeet(Near& near, const IndexNode* vertexes, int32_t firstNew)
{
    int changed = 0;
    CutPieces pieces(near);
    auto cut = [&](uint32_t line, uint32_t v) {
        CutLineAt(line, v);
        near.TakeNew();
        pieces.Forget();
        changed = 1;
    };
    const OwnVertexes own(vertexes, firstNew);
    // Vertexes no line uses (made and left) cut nothing; those made by the
    // cuts of this look are used. The uses are counted when a vertex first
    // could cut: the cuts of this look before it only made new vertexes and
    // cut lines at vertexes in use, so the count is the one of its start.
    std::vector<bool> used;
    auto isUsed = [&](uint32_t v) {
        if (used.empty()) {
            used.assign((size_t)gLevel.vertexCount, false);
            for (int32_t i = 0; i < gLevel.lineDefCount; i++)
                used[gLevel.lineDefs[i].startVertex] = used[gLevel.lineDefs[i].endVertex] = true;
        }
        return v >= used.size() || used[v];
    };
    for (size_t k = 0; k < near.lines.size(); k++) {
        const uint32_t i = near.lines[k];
        const bool drawn = IsDrawn(i);
        if (!drawn && !(gLevel.lineDefs[i].drawMark & DRAW_MARK_CUT) && !own.Has(gLevel.lineDefs[i].startVertex) &&
            !own.Has(gLevel.lineDefs[i].endVertex))
            continue;
        // A cut shortens the line: the vertexes by it are found first.
        std::vector<uint32_t> by;
        near.ByLine(i, [&](uint32_t v) { by.push_back(v); });
        for (uint32_t v : by)
            if ((drawn || near.Holds(v) ? VertexOnLine(v, i) : RoundedOnto(v, i)) && isUsed(v))
                cut(i, v);
        if (!gEditorSettings.autoDrawIntersections || (!drawn && !BentByRounding(i)))
            continue;
        const std::vector<uint32_t> beside = drawn ? near.LinesBy(i) : CrossedByRounding(i, pieces.By(i));
        if (!beside.empty() && CutAtCrossings(i, &beside) > 0) {
            near.TakeNew();
            pieces.Forget();
            changed = 1;
        }
    }
    // The drawing's vertexes (and its drawn lines' ends) cut the lines they
    // lie on.
    for (uint32_t v : DrawingVertexes(near, vertexes, firstNew)) {
        const Vertex p = gLevel.vertexes[v];
        for (uint32_t m : near.LinesIn(p.x - 1, p.y - 1, p.x + 1, p.y + 1))
            if ((int32_t)v >= firstNew || IsDrawn(m) ? VertexOnLine(v, m) : ExactlyOn(v, m))
                cut(m, v);
    }
    return changed;
}

// A one-sided wall shows a texture in its middle: a side that was one of
// two gets its upper or lower one, else the default.
void FillOneSidedMiddle(LineDef& l)
{
    if (l.backSide != LINE_SIDE_NONE || l.frontSide >= (uint32_t)gLevel.sideDefCount)
        return;
    SideDef& s = gLevel.sideDefs[l.frontSide];
    if (!IsNoTexture(s.middle))
        return;
    const char* name = !IsNoTexture(s.lower) ? s.lower : !IsNoTexture(s.upper) ? s.upper : DefaultName(1);
    char middle[9] = {};
    memcpy(middle, name, 8);
    SetLumpNameField(s.middle, middle);
    SetLumpNameField(s.upper, "-");
    SetLumpNameField(s.lower, "-");
}

// The hand of line x on which old line y ran before the drawing, by their
// courses across x's middle: 1 right (front), -1 left, 0 when the courses
// meet there or one is unknown.
int HandOfCourse(uint32_t x, uint32_t y)
{
    const uint32_t ox = gLevel.lineDefs[x].drawMark / DRAW_MARK_ORIGIN;
    const uint32_t oy = gLevel.lineDefs[y].drawMark / DRAW_MARK_ORIGIN;
    if (!ox || !oy || ox > sCourses.size() || oy > sCourses.size())
        return 0;
    const Vertex& a = gLevel.vertexes[gLevel.lineDefs[x].startVertex];
    const Vertex& b = gLevel.vertexes[gLevel.lineDefs[x].endVertex];
    const double mx = (a.x + b.x) * 0.5, my = (a.y + b.y) * 0.5;
    // Where each course crosses the line through the middle, square to x.
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    auto across = [&](const std::pair<Vertex, Vertex>& course, double* at) {
        const double cx = (double)course.second.x - course.first.x, cy = (double)course.second.y - course.first.y;
        const double along = cx * dx + cy * dy;
        if (along == 0)
            return false;
        const double t = ((mx - course.first.x) * dx + (my - course.first.y) * dy) / along;
        *at = (course.first.x + t * cx - mx) * dy - (course.first.y + t * cy - my) * dx;
        return true;
    };
    double atX, atY;
    if (!across(sCourses[ox - 1], &atX) || !across(sCourses[oy - 1], &atY) || atX == atY)
        return 0;
    return atY > atX ? 1 : -1;
}

// Two walls of a sliver that the cuts brought onto one course (x and y,
// between the same vertexes) become x: each keeps its side away from the
// sliver (the sector shown between them), so the rooms on either hand keep
// their walls; the wall with an action, else the one that blocks, gives its
// flags and action. y then holds the sides that faced the sliver, which go
// with it, and x counts as a line the drawing cut: it may part two pieces
// of one sector now. 0 when no one sector lies between them.
bool JoinSliverWalls(uint32_t x, uint32_t y)
{
    LineDef& lx = gLevel.lineDefs[x];
    LineDef& ly = gLevel.lineDefs[y];
    auto sector = [](uint32_t side) {
        return side < (uint32_t)gLevel.sideDefCount ? (int64_t)gLevel.sideDefs[side].sector : -1;
    };
    // y's sides as seen along x: front on the right, back on the left.
    const bool turned = lx.startVertex != ly.startVertex;
    const uint32_t yRight = turned ? ly.backSide : ly.frontSide, yLeft = turned ? ly.frontSide : ly.backSide;
    const bool onRight = sector(lx.frontSide) >= 0 && sector(lx.frontSide) == sector(yLeft);
    const bool onLeft = sector(lx.backSide) >= 0 && sector(lx.backSide) == sector(yRight);
    const int hand = HandOfCourse(x, y);
    uint32_t right, left, inner[2];
    if (onRight && (hand > 0 || (hand == 0 && !onLeft)))
        right = yRight, left = lx.backSide, inner[0] = lx.frontSide, inner[1] = yLeft;
    else if (onLeft && (hand < 0 || (hand == 0 && !onRight)))
        right = lx.frontSide, left = yLeft, inner[0] = lx.backSide, inner[1] = yRight;
    else
        return false;
    if (right == LINE_SIDE_NONE && left == LINE_SIDE_NONE)
        return false;
    auto rank = [](const LineDef& l) { return (l.special != 0 || l.tag != 0) * 2 + (l.flags & 0x0001); };
    const LineDef action = rank(ly) > rank(lx) ? ly : lx;
    if (right == LINE_SIDE_NONE) {
        std::swap(lx.startVertex, lx.endVertex);
        std::swap(right, left);
    }
    lx.flags = action.flags, lx.special = action.special, lx.tag = action.tag;
    memcpy(lx.args, action.args, sizeof lx.args);
    lx.frontSide = right, lx.backSide = left;
    lx.flags = left == LINE_SIDE_NONE ? (uint16_t)((lx.flags | 0x0001) & ~0x0004) : (uint16_t)(lx.flags | 0x0004);
    FillOneSidedMiddle(lx);
    ly.frontSide = inner[0], ly.backSide = inner[1];
    lx.drawMark |= DRAW_MARK_CUT;  // the drawing changed it: it parts what the sliver parted
    return true;
}

// Linedefs between the same two vertexes, one of them the drawing's (drawn,
// cut, or at one of its vertexes), become one. A drawn line gives way to
// one that was there (the drawing takes it); of drawn ones the first
// stays. Old ones stacked before the drawing (uncut, between vertexes it
// did not make: firstNew and above) stay so, as mappers stack lines so
// that one crossing sets off two actions, and so do those that show the
// same sectors on the same sides (a stack the drawing cut). Two walls of a
// sliver that the cuts brought onto the same points become one
// (JoinSliverWalls); other old ones brought so keep the first, without
// sides and counted as drawn: its regions give it new ones.
void MergeLinesOnSameVertexes(Near& near, const IndexNode* vertexes, int32_t firstNew)
{
    const OwnVertexes own(vertexes, firstNew);
    auto ends = [](uint32_t i) {
        const LineDef& l = gLevel.lineDefs[i];
        return std::make_pair(std::min(l.startVertex, l.endVertex), std::max(l.startVertex, l.endVertex));
    };
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> byEnds;
    for (uint32_t i : near.lines) {
        const LineDef& l = gLevel.lineDefs[i];
        if (l.startVertex != l.endVertex &&
            ((l.drawMark & DRAW_MARK_FLAGS) || own.Has(l.startVertex) || own.Has(l.endVertex)))
            byEnds[ends(i)];
    }
    // The others between the same vertexes: near ones, as lines between the
    // same two vertexes have the same box, unless a cut line's far piece ends
    // away from the drawing, out of reach.
    bool inReach = true;
    for (auto& [key, lines] : byEnds)
        inReach = inReach && near.Reaches(gLevel.vertexes[key.first], gLevel.vertexes[key.second]);
    std::vector<bool> atKey((size_t)gLevel.vertexCount, false);
    for (auto& [key, lines] : byEnds)
        atKey[key.first] = true;
    const size_t count = inReach ? near.lines.size() : (size_t)gLevel.lineDefCount;
    for (size_t k = 0; k < count; k++) {
        const uint32_t i = inReach ? near.lines[k] : (uint32_t)k;
        const LineDef& l = gLevel.lineDefs[i];
        if (!atKey[l.startVertex] && !atKey[l.endVertex])
            continue;
        auto at = byEnds.find(ends(i));
        if (at != byEnds.end())
            at->second.push_back(i);
    }
    std::vector<uint32_t> gone;
    for (auto& [ends, lines] : byEnds) {
        if (lines.size() < 2)
            continue;
        std::vector<uint32_t> old;
        for (uint32_t i : lines)
            (IsDrawn(i) ? gone : old).push_back(i);
        if (old.empty()) {
            gone.erase(std::find(gone.begin(), gone.end(), lines[0]));  // the first drawn one stays
            continue;
        }
        bool stackedBefore = (int32_t)ends.first < firstNew && (int32_t)ends.second < firstNew;
        bool alike = true;
        for (uint32_t i : old) {
            alike = alike && StackedAlike(old[0], i);
            stackedBefore = stackedBefore && !(gLevel.lineDefs[i].drawMark & DRAW_MARK_CUT);
        }
        if (stackedBefore || alike)
            continue;
        if (old.size() == 2 && JoinSliverWalls(old[0], old[1])) {
            gone.push_back(old[1]);
            continue;
        }
        LineDef& kept = gLevel.lineDefs[old[0]];
        kept.frontSide = kept.backSide = LINE_SIDE_NONE;
        kept.drawMark |= DRAW_MARK_DRAWN;
        gone.insert(gone.end(), old.begin() + 1, old.end());
    }
    if (gone.empty())
        return;
    std::sort(gone.rbegin(), gone.rend());
    int32_t keep = gDeleteUnusedVertices;
    gDeleteUnusedVertices = 0;
    for (uint32_t i : gone)
        DeleteObject(&gLevel, OBJ_LINEDEFS, (int32_t)i);
    gDeleteUnusedVertices = keep;
    near.Find(false);
}

// The first vertex at (x, y), else a new one there that cuts the first
// linedef it lies on; -1 when the point is off the map. near holds the
// point in its box.
int32_t RingVertex(Near& near, int32_t x, int32_t y)
{
    int32_t v = -1;
    near.vertexes.InBox(x, y, x, y, [&](uint32_t u) {
        if (gLevel.vertexes[u].x == x && gLevel.vertexes[u].y == y && (v < 0 || (int32_t)u < v))
            v = (int32_t)u;
    });
    if (v >= 0)
        return v;
    if (!InsertObject(&gLevel, OBJ_VERTEXES, (uint32_t)-1, x, y))
        return -1;
    v = gLevel.vertexCount - 1;
    int32_t on = -1;
    for (uint32_t L : near.LinesIn(x - 1, y - 1, x + 1, y + 1)) {
        const LineDef& l = gLevel.lineDefs[L];
        const Vertex& a = gLevel.vertexes[l.startVertex];
        const Vertex& b = gLevel.vertexes[l.endVertex];
        if (std::max(a.x, b.x) < x - 1 || std::min(a.x, b.x) > x + 1 || std::max(a.y, b.y) < y - 1 ||
            std::min(a.y, b.y) > y + 1 || (on >= 0 && (int32_t)L > on))
            continue;
        if (l.startVertex != (uint32_t)v && l.endVertex != (uint32_t)v &&
            LineDefTouchesBox((int32_t)L, x - 0.2, y - 0.2, x + 0.2, y + 0.2))
            on = (int32_t)L;
    }
    if (on >= 0) {
        CutLineAt((uint32_t)on, (uint32_t)v);
        near.TakeNew();
    }
    return v;
}

}  // namespace

void BeginDrawMarks()
{
    sCourses.resize((size_t)gLevel.lineDefCount);
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        LineDef& l = gLevel.lineDefs[i];
        l.drawMark = (uint32_t)(i + 1) * DRAW_MARK_ORIGIN;
        sCourses[(size_t)i] = {gLevel.vertexes[l.startVertex], gLevel.vertexes[l.endVertex]};
    }
}

void MarkDrawnLine(uint32_t line) { gLevel.lineDefs[line].drawMark = DRAW_MARK_DRAWN; }

int32_t CutLineAt(uint32_t line, uint32_t v)
{
    gLevel.lineDefs[line].drawMark |= DRAW_MARK_CUT;
    return SplitLinedefAtVertex(line, v);
}

int CutAtCrossings(uint32_t L, const std::vector<uint32_t>* among)
{
    const int32_t count = gLevel.lineDefCount;
    // Only a line whose box meets L's can cross it: without a list, the
    // level's such lines, in the order a look at every line meets them.
    std::vector<uint32_t> boxed;
    if (!among) {
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        for (int32_t m = 0; m < count; m++) {
            const Vertex& c = gLevel.vertexes[gLevel.lineDefs[m].startVertex];
            const Vertex& d = gLevel.vertexes[gLevel.lineDefs[m].endVertex];
            if (std::max(c.x, d.x) >= std::min(a.x, b.x) && std::min(c.x, d.x) <= std::max(a.x, b.x) &&
                std::max(c.y, d.y) >= std::min(a.y, b.y) && std::min(c.y, d.y) <= std::max(a.y, b.y))
                boxed.push_back((uint32_t)m);
        }
        among = &boxed;
    }
    std::vector<std::pair<uint32_t, uint32_t>> ends;  // of the lines that may be crossed
    for (uint32_t m : *among)
        ends.push_back({m, gLevel.lineDefs[m].endVertex});
    const int crossings = SplitAtIntersections(L, among);
    if (!crossings)
        return 0;
    // A cut keeps a line's start: the lines whose ends moved were cut, and
    // the pieces made are theirs (or the drawn line's).
    for (auto [m, end] : ends)
        if (m != L && gLevel.lineDefs[m].endVertex != end && !IsDrawn(m))
            gLevel.lineDefs[m].drawMark |= DRAW_MARK_CUT;
    for (int32_t n = count; n < gLevel.lineDefCount; n++)
        if (!IsDrawn((uint32_t)n))
            gLevel.lineDefs[n].drawMark |= DRAW_MARK_CUT;
    return crossings;
}

bool StackedAlike(uint32_t a, uint32_t b)
{
    int32_t af = LineSideSector(gLevel, a, 0), ab = LineSideSector(gLevel, a, 1);
    int32_t bf = LineSideSector(gLevel, b, 0), bb = LineSideSector(gLevel, b, 1);
    if (gLevel.lineDefs[a].startVertex == gLevel.lineDefs[b].startVertex)
        return af == bf && ab == bb;
    return af == bb && ab == bf;
}

bool EndedThereBefore(uint32_t line, const Vertex& at)
{
    const uint32_t origin = gLevel.lineDefs[line].drawMark / DRAW_MARK_ORIGIN;
    if (!origin || origin > sCourses.size())
        return true;
    const auto& [a, b] = sCourses[origin - 1];
    return (a.x == at.x && a.y == at.y) || (b.x == at.x && b.y == at.y);
}

void ClearDrawMarks()
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        gLevel.lineDefs[i].drawMark = 0;
    sCourses.clear();
}

void SettleDrawing(HWND window, uint16_t mode, const std::vector<Vertex>& outline, IndexNode** vertexes,
                   int32_t vertexCountAtStart)
{
    int32_t firstNew = vertexCountAtStart;
    Near near = NearDrawing(*vertexes, firstNew);
    // The vertexes the drawing made at crossings count as its own: crossings
    // close together can round to one point. Merging two vertexes on one
    // spot can bring a line within reach of another vertex: merging and
    // cutting go on until neither changes more.
    do {
        for (int32_t v = firstNew; v < gLevel.vertexCount; v++)
            if (!IndexListContains(*vertexes, (uint32_t)v))
                PushIndex(vertexes, (uint32_t)v);
        MergeVertexesOnOneSpot(near, outline, vertexes, &firstNew);
    } while (CutWhereLinesMeet(near, *vertexes, firstNew));
    MergeLinesOnSameVertexes(near, *vertexes, firstNew);
    // The lines the regions are traced from: the drawn ones, those it cut
    // and those at the drawing's vertexes.
    const OwnVertexes own(*vertexes, firstNew);
    FreeIndexList(&gSelection);
    for (uint32_t i : near.lines) {
        const LineDef& l = gLevel.lineDefs[i];
        if ((l.drawMark & DRAW_MARK_FLAGS) || own.Has(l.startVertex) || own.Has(l.endVertex))
            PushIndex(&gSelection, i);
    }
    BuildSectorsFromDrawnLines(window, mode, outline, near);
    ClearDrawMarks();
}

int DrawToolPointRing(HWND window, int n, Near& near)
{
    // The drawing works in gSelection: the user's selection waits aside.
    IndexNode* selection = gSelection;
    gSelection = nullptr;
    PushUndo(1);
    BeginDrawMarks();
    const int32_t vertexesBefore = gLevel.vertexCount;
    std::vector<int32_t> ring;
    std::vector<Vertex> outline;
    for (int i = 0; i < n; i++) {
        outline.push_back({(int16_t)gToolPointsX[i], (int16_t)gToolPointsY[i]});
        int32_t v = RingVertex(near, gToolPointsX[i], gToolPointsY[i]);
        if (v < 0) {
            gSelection = selection;
            return 0;
        }
        ring.push_back(v);
    }
    IndexNode* vertexes = nullptr;
    for (int32_t v : ring)
        PushIndex(&vertexes, (uint32_t)v);
    Near crossed = NearDrawing(vertexes, gLevel.vertexCount);  // the lines the ring's sides can cross
    FreeIndexList(&vertexes);
    for (int i = 0; i < n; i++) {
        uint32_t a = (uint32_t)ring[(size_t)i], b = (uint32_t)ring[(size_t)(i + 1) % ring.size()];
        if (!IndexListContains(vertexes, a))
            PushIndex(&vertexes, a);
        int32_t lines = gLevel.lineDefCount;
        int32_t L = FindOrAddLineDef(window, b, a, 0, &crossed.lines);
        if (gLevel.lineDefCount != lines) {
            MarkDrawnLine((uint32_t)L);
            const std::vector<uint32_t> beside = crossed.LinesBy((uint32_t)L);
            CutAtCrossings((uint32_t)L, &beside);
            crossed.TakeNew();
        }
    }
    SettleDrawing(window, DRAW_CLOSE, outline, &vertexes, vertexesBefore);
    FreeIndexList(&vertexes);
    FreeIndexList(&gSelection);
    gSelection = selection;
    return 1;
}

bool CrossesRayFrom(const Vertex& a, const Vertex& b, double x, double y)
{
    return (a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ((double)b.x - a.x) / ((double)b.y - a.y);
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
