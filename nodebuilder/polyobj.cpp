/*
 * Finds the sector around each polyobject spawn spot and marks the segs that border it.
 * SectorAtPoint looks from the point towards larger x for the nearest line and takes the sector of
 * the sidedef facing the point. If that sidedef is missing, lines sharing a vertex with the
 * nearest one are tried, and a vertical line through the point is the final fallback. The vertex,
 * sidedef and sector numbers must already be valid, as they are used as indexes unchecked.
 */
#include "nodebuilder/polyobj.h"

#include <algorithm>

#include "nodebuilder/log.h"

namespace {

struct LineEnds {
    double x1, y1, x2, y2;
};

LineEnds EndsOf(const BspLevel& level, const BspLineDef& line)
{
    const BspVertex& a = level.vertices[line.start];
    const BspVertex& b = level.vertices[line.end];
    return LineEnds{double(a.x), double(a.y), double(b.x), double(b.y)};
}

bool Spans(const LineEnds& e, double py) { return std::min(e.y1, e.y2) <= py && py <= std::max(e.y1, e.y2); }

// Where the line meets the horizontal through the point.
double CrossingAbscissa(const LineEnds& e, double px, double py)
{
    // A horizontal line has no single crossing and would divide by zero below, so one of its ends
    // stands in. For x from 0 to 64 and px = 10 the result is 63, just ahead of lines meeting at
    // that end.
    if (e.y1 == e.y2) {
        double high = std::max(e.x1, e.x2);
        double c = high > px ? high : std::min(e.x1, e.x2);
        return e.x1 != e.x2 ? c - 1 : c;
    }
    // Linear interpolation: from (0,0) to (64,128), py = 32 gives 16.
    return e.x1 + (e.x2 - e.x1) * (py - e.y1) / (e.y2 - e.y1);
}

// The sidedef of the line that faces a point on its left along x.
uint32_t FacingSide(const LineEnds& e, const BspLineDef& line) { return e.y1 >= e.y2 ? line.front : line.back; }

int32_t SectorOfSide(const BspLevel& level, uint32_t side)
{
    return side == kNoSide ? -1 : int32_t(level.sides[side].sector);
}

bool SharesVertex(const BspLineDef& a, const BspLineDef& b)
{
    return a.start == b.start || a.start == b.end || a.end == b.start || a.end == b.end;
}

// The best line's facing side is missing: look among the downward lines at
// its ends for a nearer wall that faces the point. Returns the new best
// line or the old one.
int32_t SearchNeighbours(const BspLevel& level, int32_t best, double px, double py, double* limit)
{
    const BspLineDef& bestLine = level.lines[size_t(best)];
    int32_t found = best;
    bool nonVerticalTaken = false;
    for (size_t i = 0; i < level.lines.size(); i++) {
        const BspLineDef& line = level.lines[i];
        if (line.front == kNoSide || !SharesVertex(line, bestLine))
            continue;
        LineEnds e = EndsOf(level, line);
        if (!Spans(e, py) || e.y1 == e.y2 || !(e.y1 > e.y2))
            continue;
        double c;
        if (e.x1 == e.x2)
            c = e.x1 - 1;
        else if (e.x1 > *limit || e.x2 > *limit)
            c = std::max(e.x1, e.x2) - 2;
        else
            c = (e.x1 + e.x2) / 2;
        // Once a sloped line has been taken, lines reaching left of the point no longer compete.
        if (nonVerticalTaken && (e.x1 < px || e.x2 < px))
            continue;
        if (px <= c && c < *limit) {
            *limit = c;
            found = int32_t(i);
            if (e.x1 != e.x2)
                nonVerticalTaken = true;
        }
    }
    return found;
}

// Last resort: a vertical line right through the point.
int32_t VerticalLineSector(const BspLevel& level, double px, double py)
{
    for (const BspLineDef& line : level.lines) {
        if (line.front == kNoSide)
            continue;
        LineEnds e = EndsOf(level, line);
        // Exact comparison works for a point on whole coordinates, since the line ends come from
        // 16-bit integers. The first match wins.
        if (e.x1 == px && e.x2 == px && Spans(e, py))
            return SectorOfSide(level, line.front);
    }
    return -1;
}

bool IsSpawnSpot(uint16_t type, bool zdoomTypes)
{
    return zdoomTypes ? (type == 9301 || type == 9302) : (type == 3001 || type == 3002);
}

}  // namespace

int32_t SectorAtPoint(const BspLevel& level, double px, double py)
{
    // This is the largest vertex coordinate, so no line is ruled out by distance at the start.
    double limit = 32767.0;
    int32_t best = -1;
    bool crossedLeft = false;
    for (size_t i = 0; i < level.lines.size(); i++) {
        const BspLineDef& line = level.lines[i];
        if (line.front == kNoSide)
            continue;
        LineEnds e = EndsOf(level, line);
        if (!Spans(e, py))
            continue;
        double c = CrossingAbscissa(e, px, py);
        // On equal distance the later line wins, because the limit itself is accepted.
        if (px <= c && c <= limit) {
            best = int32_t(i);
            limit = c;
        } else if (c < px) {
            crossedLeft = true;
        }
    }
    if (best < 0)
        return VerticalLineSector(level, px, py);
    uint32_t side = FacingSide(EndsOf(level, level.lines[size_t(best)]), level.lines[size_t(best)]);
    if (side == kNoSide) {
        best = SearchNeighbours(level, best, px, py, &limit);
        // The side is worked out again because the search may have chosen another line; if it kept
        // the old one, the side is still missing.
        side = FacingSide(EndsOf(level, level.lines[size_t(best)]), level.lines[size_t(best)]);
        if (side == kNoSide)
            return VerticalLineSector(level, px, py);
    }
    // A point with no line on its left is not treated as enclosed, so the sector found on the
    // right is used only when both directions met a line.
    if (crossedLeft) {
        int32_t sector = SectorOfSide(level, side);
        if (sector != -1)
            return sector;
    }
    return VerticalLineSector(level, px, py);
}

void FindPolyobjSectors(const BspLevel& level, const BspSettings& settings, BspSegList* segs)
{
    // Spawn spots are read through the 20-byte Hexen view, which would misread 10-byte Doom
    // records.
    if (level.format != kFormatHexen)
        return;
    for (int32_t i = 0; i < level.thingCount; i++) {
        HexenThing t;
        if (!ThingAt(level, i, &t) || !IsSpawnSpot(t.type, settings.zdoomPolyTypes))
            continue;
        int32_t s = SectorAtPoint(level, t.x, t.y);
        BspMessage(3, "PolyThing#%d type=%hd sector %hd%s\n", i, short(t.type), short(s),
                   s == -1 ? "  WARNING could not determine sector" : "");
        // An unresolved spot is reported but marks nothing, so -1 is never compared with the
        // sector numbers of segs.
        if (s == -1)
            continue;
        for (BspSeg& seg : *segs) {
            // Either side is enough, so segs on the sector's border are marked whichever way they
            // face.
            if (seg.frontSector == s || seg.backSector == s)
                seg.lineTag = settings.lineTagLimit;
        }
    }
}
