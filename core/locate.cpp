// locate.cpp - finding objects, sectors and positions in map coordinates.
#include "core/locate.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/wad.h"
#include "common/controlsettings.h"

namespace {

// The vertex array stands for the whole level here: a null pointer means no level is open, and the
// lookups that test this return -1 or 0.
int LevelLoaded() { return gLevel.vertexes != nullptr; }

// Coordinates are widened to double so that products of differences neither overflow nor lose
// their fractions in the divisions below.
struct Ends {
    double x1, y1, x2, y2;
};

// The vertex numbers are used as indexes unchecked, so the linedef must belong to this set and
// refer to vertexes that exist in it.
Ends LineEnds(const ObjectSet* set, const LineDef& l)
{
    const Vertex& a = set->vertexes[l.startVertex];
    const Vertex& b = set->vertexes[l.endVertex];
    return {(double)a.x, (double)a.y, (double)b.x, (double)b.y};
}

// Things and vertexes: the point in the box nearest its centre.
template <typename Point>
int32_t NearestPoint(const Point* points, int32_t count, double x1, double y1, double x2, double y2)
{
    double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // A point whose squared distance from the centre is not below this start value, about 96,000
    // units away, is passed over.
    double best = 9234567890.0;
    int32_t found = -1;
    for (int32_t i = 0; i < count; i++) {
        double x = points[i].x, y = points[i].y;
        // The edges belong to the box, so a box shrunk to a single position still finds a point
        // lying exactly there.
        if (x < x1 || x > x2 || y < y1 || y > y2)
            continue;
        double dx = (cx - x) * (cx - x), dy = (cy - y) * (cy - y);
        // dx and dy are already squares, so 0.25 means half a unit on each axis. The first such
        // point ends the search, even if a later one is nearer still.
        if (dx <= 0.25 && dy <= 0.25)
            return i;
        // The strict comparison keeps the lowest-numbered of several points at the same distance.
        if (dx + dy < best) {
            best = dx + dy;
            found = i;
        }
    }
    return found;
}

// The side of a line that faces a point lying at lower x (the ray's start).
uint32_t FacingSide(const ObjectSet* set, int32_t line)
{
    const LineDef& l = set->lineDefs[line];
    Ends e = LineEnds(set, l);
    // A line running towards lower y has its right side at lower x: from (10,20) to (10,0) the
    // front side faces a point at x 0. Level lines are given the front side as well.
    return e.y2 <= e.y1 ? l.frontSide : l.backSide;
}

// Last resort for a point the ray cannot place: in modes 1 and 2, a vertical line running exactly
// through the point answers with its front side's sector. The first such line in number order
// wins; mode 0 gets -1.
int32_t FallbackSector(const ObjectSet* set, double cx, double cy, uint16_t sectorMode)
{
    if (sectorMode != 1 && sectorMode != 2)
        return -1;
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        const LineDef& l = set->lineDefs[i];
        if (l.frontSide == LINE_SIDE_NONE)
            continue;
        Ends e = LineEnds(set, l);
        if (e.x1 == cx && e.x2 == cx && cy >= std::fmin(e.y1, e.y2) && cy <= std::fmax(e.y1, e.y2))
            return SideSector(*set, l.frontSide);
    }
    return -1;
}

// Among the lines meeting the best line at an end, one nearer the point may
// face it better (the point lies level with a vertex).
int32_t NeighbourSector(const ObjectSet* set, int32_t best, double bestX, uint32_t side, int leftHit, double cx,
                        double cy, uint16_t sectorMode)
{
    // The caller's best line supplies the two vertexes that candidates must share, and it stays
    // the choice when no candidate rates better.
    const LineDef& first = set->lineDefs[best];
    int32_t chosen = best;
    // Once a sloped line has been taken, lines with an end left of the point no longer compete.
    int slopedTaken = 0;
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        const LineDef& c = set->lineDefs[i];
        if (c.frontSide == LINE_SIDE_NONE)
            continue;
        if (c.startVertex != first.startVertex && c.startVertex != first.endVertex &&
            c.endVertex != first.startVertex && c.endVertex != first.endVertex)
            continue;
        Ends e = LineEnds(set, c);
        // Level lines cannot be crossed by the level ray, and a line whose y range misses cy does
        // not reach it.
        if (e.y1 == e.y2 || cy < std::fmin(e.y1, e.y2) || cy > std::fmax(e.y1, e.y2))
            continue;
        int vertical = e.x1 == e.x2;
        // This x is a rating for comparison, not the true crossing. With bestX 100, a vertical
        // line at 100 rates 99 and a sloped one from 90 to 101 also rates 99, so both beat it; one
        // from 100 to 140 rates 138 and loses.
        double x;
        if (vertical)
            x = e.x1 - 1.0;
        else if (bestX < e.x1 || bestX < e.x2)
            x = std::fmax(e.x1, e.x2) - 2.0;
        else
            x = (e.x1 + e.x2) / 2;
        if (slopedTaken && (e.x1 < cx || e.x2 < cx))
            continue;
        uint32_t firstSide = e.y2 <= e.y1 ? first.frontSide : first.backSide;
        if (x >= cx && x < bestX && firstSide != LINE_SIDE_NONE) {
            chosen = i;
            bestX = x;
            if (!vertical)
                slopedTaken = 1;
        }
    }
    // The chosen line may lack the side that faces the point; the side the caller found on the
    // first line then stands in for it.
    uint32_t newSide = FacingSide(set, chosen);
    if (newSide == LINE_SIDE_NONE)
        newSide = side;
    if (!leftHit)
        return FallbackSector(set, cx, cy, sectorMode);
    return SideSector(*set, newSide);
}

}  // namespace

// Casts a ray from the point towards +x and takes the side of the nearest line that faces back.
// Whether some line also lies to the left is noted on the way, since a point with lines on one
// side only is taken to be outside the level. The modes differ in how they treat points level with
// a vertex or lying on a line.
int32_t GetSectorAtPoint(double cx, double cy, uint16_t sectorMode)
{
    const ObjectSet* set = &gLevel;
    // Crossings beyond this x are not accepted, so it bounds the coordinates the search can
    // handle.
    double bestX = 327670.0;
    int32_t best = -1;
    int leftHit = 0;
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        const LineDef& l = set->lineDefs[i];
        if (l.frontSide == LINE_SIDE_NONE)
            continue;
        Ends e = LineEnds(set, l);
        // Both ends count, so a ray at the height of a shared vertex meets both lines there. That
        // ambiguity is why the end cases after the loop exist.
        if (cy < std::fmin(e.y1, e.y2) || cy > std::fmax(e.y1, e.y2))
            continue;
        double x;
        if (e.y1 != e.y2) {
            // Interpolates the crossing along the line: from (0,0) to (100,50) with cy 20 it gives
            // 20 * 100 / 50 + 0 = 40.
            x = (cy - e.y1) * (e.x2 - e.x1) / (e.y2 - e.y1) + e.x1;
        } else {
            // A level line at the point's own height has no single crossing, so one end stands for
            // it, less one unit. For a line from x 50 to 80, a point at 10 gets 79, to its right;
            // a point at 60 gets 49, which counts as a hit on the left.
            x = cx < std::fmin(e.x1, e.x2) ? std::fmax(e.x1, e.x2) : std::fmin(e.x1, e.x2);
            if (e.x1 != e.x2)
                x -= 1.0;
        }
        // Equal crossings replace the earlier one, so the highest-numbered line wins a tie.
        if (x >= cx && x <= bestX) {
            bestX = x;
            best = i;
        }
        if (x < cx)
            leftHit = 1;
    }
    if (best < 0)
        return FallbackSector(set, cx, cy, sectorMode);
    uint32_t side = FacingSide(set, best);
    Ends e = LineEnds(set, set->lineDefs[best]);
    int endLevel = e.y1 == cy || e.y2 == cy;
    // In mode 0 a point exactly on an end of the best line belongs to no single sector and is
    // refused.
    if (sectorMode == 0 && endLevel && ((e.x1 == cx && e.y1 == cy) || (e.x2 == cx && e.y2 == cy)))
        return -1;
    if (sectorMode == 2 && endLevel) {
        if (side == LINE_SIDE_NONE)
            return -1;
        // Mode 2 trusts the facing side here even with nothing to the left, where the ordinary
        // path below would go to the fallback.
        if (!leftHit)
            return SideSector(*set, side);
        return NeighbourSector(set, best, bestX, side, leftHit, cx, cy, sectorMode);
    }
    if (side == LINE_SIDE_NONE)
        return NeighbourSector(set, best, bestX, side, leftHit, cx, cy, sectorMode);
    // A line to the right but none to the left means the point is outside, unless a vertical line
    // runs right through it.
    if (!leftHit)
        return FallbackSector(set, cx, cy, sectorMode);
    return SideSector(*set, side);
}

// The sector round (x, y) as the first linedef met by a ray from it along
// an axis shows it (direction 0 +x, 1 +y, 2 -x, 3 -y): the side facing the
// point; -1 when that side is missing or no line is met. The plane is
// turned so that the ray runs along +x; a turn keeps each line's right
// side on its right.
static int32_t SectorFacedAlong(double x, double y, int direction, const std::vector<uint32_t>* among)
{
    // Each case is a quarter or half turn about the origin. For direction 1, (0,5) becomes (5,0),
    // so what lay along +y now lies along +x and a single ray test serves all four directions.
    auto turn = [direction](double* px, double* py) {
        const double ox = *px, oy = *py;
        switch (direction) {
        case 1: *px = oy, *py = -ox; break;
        case 2: *px = -ox, *py = -oy; break;
        case 3: *px = -oy, *py = ox; break;
        }
    };
    turn(&x, &y);
    double nearest = INFINITY;
    int32_t sector = -1;
    // A negative count is raised to 0 first, because the cast to size_t would turn it into a huge
    // one.
    const size_t count = among ? among->size() : (size_t)std::max(gLevel.lineDefCount, 0);
    for (size_t k = 0; k < count; k++) {
        const LineDef& l = gLevel.lineDefs[among ? (*among)[k] : k];
        Ends e = LineEnds(&gLevel, l);
        turn(&e.x1, &e.y1);
        turn(&e.x2, &e.y2);
        // An end exactly on the ray counts as below it, so two lines continuing through a shared
        // vertex give one crossing, not two. Level lines drop out too, which keeps the divisor
        // below from being zero.
        if ((e.y1 > y) == (e.y2 > y))
            continue;
        double cx = e.x1 + (y - e.y1) * (e.x2 - e.x1) / (e.y2 - e.y1);
        // A line through the point itself does not count as met, and of two equal crossings the
        // first one stays.
        if (cx <= x || cx >= nearest)
            continue;
        nearest = cx;
        // Right of start -> end is the first side's.
        double cross = (e.x2 - e.x1) * (y - e.y1) - (e.y2 - e.y1) * (x - e.x1);
        // A negative cross product puts the point right of start to end. For a line from (10,0) to
        // (10,20) and the point (0,5) it is +200, so the back side is used. A nearer line
        // overwrites the result even when its facing side is missing.
        sector = SideSector(gLevel, cross < 0 ? l.frontSide : l.backSide);
    }
    return sector;
}

// A null list searches all linedefs of the level; otherwise its numbers are used as indexes
// unchecked and must be valid.
int32_t SectorRoundPoint(double x, double y, const std::vector<uint32_t>* among)
{
    return SectorFacedAlong(x, y, 0, among);
}

// The corners may come in any order. Things and vertexes must lie inside the box, but for linedefs
// and sectors only its centre matters, so the linedef returned may lie wholly outside the box.
int32_t GetObjectInMapBox(int16_t type, double x1, double y1, double x2, double y2, uint16_t sectorMode)
{
    if (!LevelLoaded())
        return -1;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    switch (type) {
    case OBJ_THINGS: return NearestPoint(gLevel.things, gLevel.thingCount, x1, y1, x2, y2);
    case OBJ_VERTEXES: return NearestPoint(gLevel.vertexes, gLevel.vertexCount, x1, y1, x2, y2);
    case OBJ_LINEDEFS: return GetNearestLineDef(&gLevel, cx, cy);
    case OBJ_SECTORS: return GetSectorAtPoint(cx, cy, sectorMode);
    }
    return -1;
}

// The nearest linedef as GetNearestLineDef finds it, with the square of its
// distance (infinite when there is none).
static int32_t NearestLineDef(const ObjectSet* set, double px, double py, double* distance2)
{
    double best = INFINITY;
    int32_t found = -1;
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        Ends e = LineEnds(set, set->lineDefs[i]);
        double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
        double length2 = dx * dx + dy * dy;
        // A line without length would make the division for t one by zero.
        if (length2 == 0)
            continue;
        // Past an end the nearest point of the line is that end, so a line
        // is never rated by where its extension would pass.
        double t = ((px - e.x1) * dx + (py - e.y1) * dy) / length2;
        // For a line from (0,0) to (10,0) and the point (15,0), t is 1.5 and becomes 1, giving a
        // squared distance of 25 to the end.
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        double fx = e.x1 + t * dx - px, fy = e.y1 + t * dy - py;
        double d = fx * fx + fy * fy;
        // Of lines equally near, such as two that share the nearest vertex, the last in number
        // order is returned.
        if (d <= best) {
            best = d;
            found = i;
        }
    }
    *distance2 = best;
    return found;
}

int32_t GetNearestLineDef(const ObjectSet* set, double px, double py)
{
    double distance2;
    return NearestLineDef(set, px, py, &distance2);
}

// 1 when the box of half side `half` round the map point touches no
// linedef and lies in a closed sector: the rays from it along both axes,
// both ways, meet sides of that one sector (a line standing alone on open
// ground faces a sector too, but only towards the rays that meet it).
// Half a unit off the whole units keeps the rays off the vertexes; with no
// line in the box they do not leave the point's sector there.
static int HasRoomAt(int32_t x, int32_t y, double half)
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        if (LineDefTouchesBox(i, x - half, y - half, x + half, y + half))
            return 0;
    const int32_t sector = SectorFacedAlong(x + 0.5, y + 0.5, 0, nullptr);
    for (int direction = 1; sector >= 0 && direction < 4; direction++)
        if (SectorFacedAlong(x + 0.5, y + 0.5, direction, nullptr) != sector)
            return 0;
    return sector >= 0;
}

// Gathers candidate spots, the wanted point first and then steps into the sectors beside each
// line, and tries them from nearest to farthest. The first with room is stored and 1 returned; on
// 0 the outputs are left untouched. Each trial scans all linedefs again, so the cost grows quickly
// with the level.
int FindRoomNear(int32_t x, int32_t y, double half, int32_t* roomX, int32_t* roomY)
{
    struct Spot {
        double distance2;
        int32_t x, y;
    };
    std::vector<Spot> spots{{0, x, y}};
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        Ends e = LineEnds(&gLevel, l);
        double length = std::hypot(e.x2 - e.x1, e.y2 - e.y1);
        if (length == 0)
            continue;
        // The first side lies right of start -> end.
        double nx = (e.y2 - e.y1) / length, ny = (e.x1 - e.x2) / length;
        double mx = (e.x1 + e.x2) / 2, my = (e.y1 + e.y2) / 2;
        // How far the box reaches across the line: its half side on a
        // level line, half its diagonal on a slanted one. Each side's
        // middle is stepped into its sector from far enough for a wide
        // room down to just past that reach (a unit more than the
        // rounding to whole units can take back) for a narrow one.
        const double reach = half * (std::fabs(nx) + std::fabs(ny));
        // With half 16, a level line has reach 16 and is tried at 32, 24 and 17 units from its
        // middle; a line at 45 degrees has reach of about 22.6.
        const double steps[] = {2 * reach, 1.5 * reach, reach + 1};
        for (int side = 0; side < 2; side++) {
            if ((side == 0 ? l.frontSide : l.backSide) == LINE_SIDE_NONE)
                continue;
            double toward = side == 0 ? 1 : -1;
            for (double step : steps) {
                int32_t sx = (int32_t)std::lround(mx + toward * step * nx);
                int32_t sy = (int32_t)std::lround(my + toward * step * ny);
                double dx = sx - x, dy = sy - y;
                spots.push_back({dx * dx + dy * dy, sx, sy});
            }
        }
    }
    // A stable sort keeps spots at equal distance in the order they were added, so the result does
    // not vary between runs.
    std::stable_sort(spots.begin(), spots.end(),
                     [](const Spot& a, const Spot& b) { return a.distance2 < b.distance2; });
    for (const Spot& s : spots)
        if (HasRoomAt(s.x, s.y, half)) {
            *roomX = s.x;
            *roomY = s.y;
            return 1;
        }
    return 0;
}

// For the five listed types n must lie within the current count. Any other type passes with any
// number but -1, as long as a level is loaded.
int IsValidObject(int16_t type, int32_t n)
{
    if (!LevelLoaded() || n == -1)
        return 0;
    int32_t count;
    switch (type) {
    case OBJ_THINGS: count = gLevel.thingCount; break;
    case OBJ_LINEDEFS: count = gLevel.lineDefCount; break;
    case OBJ_SIDEDEFS: count = gLevel.sideDefCount; break;
    case OBJ_VERTEXES: count = gLevel.vertexCount; break;
    case OBJ_SECTORS: count = gLevel.sectorCount; break;
    default: return 1;
    }
    return n >= 0 && n < count;
}

// An empty list gives -1, the same value as an unknown type, so a loop up to the result runs zero
// times in both cases.
int32_t GetMaxObjectNumber(int16_t type)
{
    switch (type) {
    case OBJ_THINGS: return gLevel.thingCount - 1;
    case OBJ_LINEDEFS: return gLevel.lineDefCount - 1;
    case OBJ_SIDEDEFS: return gLevel.sideDefCount - 1;
    case OBJ_VERTEXES: return gLevel.vertexCount - 1;
    case OBJ_SECTORS: return gLevel.sectorCount - 1;
    case 5: return gLevel.segCount - 1;
    case 6: return gLevel.subSectorCount - 1;
    }
    return -1;
}

static void BoxCentre(double* x, double* y)
{
    *x = (gLevel.minX + gLevel.maxX) / 2;
    *y = (gLevel.minY + gLevel.maxY) / 2;
}

int GetObjectPosition(int16_t type, int32_t n, double* x, double* y)
{
    if (!IsValidObject(type, n))
        return 0;
    switch (type) {
    case OBJ_THINGS:
        *x = gLevel.things[n].x;
        *y = gLevel.things[n].y;
        break;
    case OBJ_VERTEXES:
        *x = gLevel.vertexes[n].x;
        *y = gLevel.vertexes[n].y;
        break;
    case OBJ_LINEDEFS: {
        Ends e = LineEnds(&gLevel, gLevel.lineDefs[n]);
        *x = (e.x1 + e.x2) / 2;
        *y = (e.y1 + e.y2) / 2;
        break;
    }
    case OBJ_SIDEDEFS:
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            // The first linedef using the sidedef on either side decides, so a shared sidedef is
            // placed at its lowest-numbered line.
            if (l.frontSide == (uint32_t)n || l.backSide == (uint32_t)n) {
                Ends e = LineEnds(&gLevel, l);
                *x = (e.x1 + e.x2) / 2;
                *y = (e.y1 + e.y2) / 2;
                return 1;
            }
        }
        BoxCentre(x, y);
        break;
    case OBJ_SECTORS: {
        // Averages the ends of all lines touching the sector. In a closed outline each corner is
        // counted twice, which leaves the mean unchanged: a square from 0 to 64 sums x to 256 over
        // 8 points, giving 32. For a bent sector the result can fall outside it.
        double sx = 0, sy = 0;
        int32_t points = 0;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            // A line with this sector on both sides passes the test once, so its ends are not
            // weighted double.
            if (SideSector(gLevel, l.frontSide) != n && SideSector(gLevel, l.backSide) != n)
                continue;
            Ends e = LineEnds(&gLevel, l);
            sx += e.x1 + e.x2;
            sy += e.y1 + e.y2;
            points += 2;
        }
        if (points) {
            *x = sx / points;
            *y = sy / points;
        } else {
            BoxCentre(x, y);
        }
        break;
    }
    }
    return 1;
}

namespace {

// Both outputs are optional. Returning -1 lets the callers report the miss and leave in one
// statement.
int32_t NoLineMet(int32_t* hitLine, int32_t* hitSide)
{
    if (hitLine)
        *hitLine = -1;
    if (hitSide)
        *hitSide = -1;
    return -1;
}

}  // namespace

// Sorts the linedefs into strips across each axis so that a ray search looks at one strip instead
// of the whole list. The strips hold line numbers and positions relative to the lowest coordinate,
// so they must be built again after linedefs or vertexes change.
void BuildLineBands(const ObjectSet* set, LineBands* bands)
{
    for (int a = 0; a < 2; a++) {
        LineBands::Axis& axis = bands->axes[a];
        axis.lines.clear();
        if (set->lineDefCount <= 0)
            continue;
        // Axis 0 bands the y values (rays along x), axis 1 the x values.
        auto across = [&](const Vertex& v) { return a == 0 ? (double)v.y : (double)v.x; };
        double lo = 0, hi = 0;
        for (int32_t i = 0; i < set->lineDefCount; i++) {
            const LineDef& l = set->lineDefs[i];
            double b1 = across(set->vertexes[l.startVertex]), b2 = across(set->vertexes[l.endVertex]);
            lo = i == 0 ? std::min(b1, b2) : std::min({lo, b1, b2});
            hi = i == 0 ? std::max(b1, b2) : std::max({hi, b1, b2});
        }
        axis.base = lo;
        // The extra band holds the highest coordinate: if bands were 100 wide, a span of 250 would
        // need indexes 0 to 2, so 3 bands.
        axis.lines.resize((size_t)((hi - lo) / LineBands::kBandSize) + 1);
        for (int32_t i = 0; i < set->lineDefCount; i++) {
            const LineDef& l = set->lineDefs[i];
            double b1 = across(set->vertexes[l.startVertex]), b2 = across(set->vertexes[l.endVertex]);
            size_t first = (size_t)((std::min(b1, b2) - lo) / LineBands::kBandSize);
            size_t last = (size_t)((std::max(b1, b2) - lo) / LineBands::kBandSize);
            // A line goes into every band it spans, so looking in the ray's band alone misses
            // nothing. Adding in number order keeps each band ascending, on which equal results
            // with and without bands depend.
            for (size_t band = first; band <= last; band++)
                axis.lines[band].push_back(i);
        }
    }
}

// Starts at a point on line L, sends a ray along x or y, whichever runs more nearly across L, and
// returns the sector of the side facing it on the nearest other line. hitLine and hitSide, if
// given, receive that line and side.
int32_t FindSectorBesideLineDefIn(const ObjectSet* set, const LineBands* bands, int32_t L, uint16_t mode,
                                  double distance, uint16_t side, int32_t* hitLine, int32_t* hitSide)
{
    if (L == -1)
        return -1;
    Ends e = LineEnds(set, set->lineDefs[L]);
    double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
    double px, py;
    if (distance <= 0) {
        // Mode 0 starts at the middle, 1 at a quarter and any other at three quarters, so a caller
        // can retry where the first ray slips past. A positive distance instead counts units from
        // the start vertex.
        double f = mode == 0 ? 0.5 : mode == 1 ? 0.25 : 0.75;
        px = e.x1 + f * dx;
        py = e.y1 + f * dy;
    } else {
        double length = std::hypot(dx, dy);
        if (length == 0)
            return NoLineMet(hitLine, hitSide);
        px = e.x1 + distance * dx / length;
        py = e.y1 + distance * dy / length;
    }
    // Only the signs matter later. Side 1 sends the ray to the right of start to end, any other
    // value to the left: for a line running towards higher y, side 1 gives a ray along +x.
    double rx = side == 1 ? -dx : dx, ry = side == 1 ? dy : -dy;
    int horizontal = std::fabs(dx) <= std::fabs(dy);
    int positive = horizontal ? ry > 0 : rx > 0;
    double bestPos = positive ? 327670.0 : -327670.0;
    double bestMid = 0;
    int32_t hit = -1;
    // Only the lines whose span across the ray holds the ray's line can be
    // met; with bands, those are among the lines of the ray's band, taken
    // in the same ascending order as the whole list.
    const std::vector<int32_t>* candidates = nullptr;
    if (bands) {
        const LineBands::Axis& axis = bands->axes[horizontal ? 0 : 1];
        // floor makes a position just below the base band -1, which is then rejected; plain
        // truncation would put it in band 0.
        double band = std::floor(((horizontal ? py : px) - axis.base) / LineBands::kBandSize);
        if (!(band >= 0 && band < (double)axis.lines.size()))
            return NoLineMet(hitLine, hitSide);
        candidates = &axis.lines[(size_t)band];
    }
    const int32_t count = candidates ? (int32_t)candidates->size() : set->lineDefCount;
    for (int32_t n = 0; n < count; n++) {
        int32_t i = candidates ? (*candidates)[(size_t)n] : n;
        if (i == L)
            continue;
        Ends h = LineEnds(set, set->lineDefs[i]);
        // Work along the ray's axis: a = along, b = across.
        double a1 = horizontal ? h.x1 : h.y1, b1 = horizontal ? h.y1 : h.x1;
        double a2 = horizontal ? h.x2 : h.y2, b2 = horizontal ? h.y2 : h.x2;
        double pa = horizontal ? px : py, pb = horizontal ? py : px;
        // An end level with the ray counts for one direction only, so a shared vertex is not met
        // twice by a continuing outline. Lines parallel to the ray fail here as well, before the
        // division by b2 - b1.
        if ((pb < b1) == (pb < b2))
            continue;
        double at = (pb - b1) * (a2 - a1) / (b2 - b1) + a1;
        double mid = (a1 + a2) / 2;
        int beyond = positive ? at > pa : at < pa;
        if (!beyond)
            continue;
        int nearer = positive ? at < bestPos : at > bestPos;
        // Lines sharing a vertex on the ray meet it at the same place; the one whose middle lies
        // closer to the ray's start is preferred, as it is the one turned towards it.
        int tieBetter = at == bestPos && (positive ? mid < bestMid : mid > bestMid);
        if (nearer || tieBetter) {
            bestPos = at;
            bestMid = mid;
            hit = i;
        }
    }
    if (hit < 0)
        return NoLineMet(hitLine, hitSide);
    const LineDef& l = set->lineDefs[hit];
    Ends h = LineEnds(set, l);
    uint32_t facing;
    if (horizontal) {
        int up = h.y1 < h.y2;
        // The side turned back towards the ray's start: a ray along +x meets a line running
        // towards higher y on its left, the back side.
        facing = positive ? (up ? l.backSide : l.frontSide) : (up ? l.frontSide : l.backSide);
    } else {
        int right = h.x1 < h.x2;
        facing = positive ? (right ? l.frontSide : l.backSide) : (right ? l.backSide : l.frontSide);
    }
    if (hitLine)
        *hitLine = hit;
    // The line was met but has no usable side here. hitLine still names it, so a caller can tell
    // this from no line at all, where both outputs are -1.
    if (facing == LINE_SIDE_NONE || facing >= (uint32_t)set->sideDefCount) {
        if (hitSide)
            *hitSide = -1;
        return -1;
    }
    if (hitSide)
        *hitSide = (int32_t)facing;
    return (int32_t)set->sideDefs[facing].sector;
}

int32_t FindSectorBesideLineDef(const ObjectSet* set, int32_t L, uint16_t mode, double distance, uint16_t side,
                                int32_t* hitLine, int32_t* hitSide)
{
    return FindSectorBesideLineDefIn(set, nullptr, L, mode, distance, side, hitLine, hitSide);
}

// Tries the middle, then the quarter and three-quarter points, until one ray finds a sector. On
// failure the outputs describe the last try only.
int32_t FindSectorBesideLineDefAny(int32_t L, uint16_t side, int32_t* hitLine, int32_t* hitSide)
{
    int32_t sector = -1;
    for (uint16_t mode = 0; mode <= 2; mode++) {
        sector = FindSectorBesideLineDef(&gLevel, L, mode, 0, side, hitLine, hitSide);
        if (sector != -1)
            return sector;
    }
    return sector;
}

int32_t GetThingSector(int32_t n)
{
    double x, y;
    if (!GetObjectPosition(OBJ_THINGS, n, &x, &y))
        return -1;
    double tx = std::trunc(x), ty = std::trunc(y);
    // A box without size makes the thing's position the centre, and mode 1 lets a thing standing
    // exactly on a vertical line still find a sector.
    return GetObjectInMapBox(OBJ_SECTORS, tx, ty, tx, ty, 1);
}

// Tests against the loaded level and expects x1 <= x2 and y1 <= y2. Touching an edge counts, and
// an invalid line number gives 0.
int LineDefTouchesBox(int32_t L, double x1, double y1, double x2, double y2)
{
    if (L < 0 || L >= gLevel.lineDefCount)
        return 0;
    Ends e = LineEnds(&gLevel, gLevel.lineDefs[L]);
    auto inside = [&](double x, double y) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; };
    if (inside(e.x1, e.y1) || inside(e.x2, e.y2))
        return 1;
    // Crossing a horizontal edge y = ey within x1..x2.
    auto crossesY = [&](double ey) {
        // Strict comparisons keep the divisor from being zero. A line lying flat along this edge
        // fails here, but is caught by the test of its ends or by the crossing of the upright
        // edges.
        if ((e.y1 < ey && e.y2 > ey) || (e.y1 > ey && e.y2 < ey)) {
            double x = e.x1 + (ey - e.y1) * (e.x2 - e.x1) / (e.y2 - e.y1);
            return x >= x1 && x <= x2;
        }
        return false;
    };
    auto crossesX = [&](double ex) {
        if ((e.x1 < ex && e.x2 > ex) || (e.x1 > ex && e.x2 < ex)) {
            double y = e.y1 + (ex - e.x1) * (e.y2 - e.y1) / (e.x2 - e.x1);
            return y >= y1 && y <= y2;
        }
        return false;
    };
    return crossesY(y1) || crossesY(y2) || crossesX(x1) || crossesX(x2);
}

double GetLineDefLength(int32_t n)
{
    Ends e = LineEnds(&gLevel, gLevel.lineDefs[n]);
    return std::hypot(e.x2 - e.x1, e.y2 - e.y1);
}

// Gives the ceiling of the opening seen from this side. With own floor 0 and ceiling 128, a facing
// ceiling of 96 gives 96, but one of 0, as at a closed door, leaves 128. An invalid sidedef or
// sector gives 0.
int16_t GetSideDefCeilingHeight(int32_t s)
{
    if (s < 0 || s >= gLevel.sideDefCount)
        return 0;
    uint32_t other = LINE_SIDE_NONE;
    int found = 0;
    for (int32_t i = 0; i < gLevel.lineDefCount && !found; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (l.frontSide == (uint32_t)s) {
            other = l.backSide;
            found = 1;
        } else if (l.backSide == (uint32_t)s) {
            other = l.frontSide;
            found = 1;
        }
    }
    int32_t own = SideSector(gLevel, (uint32_t)s);
    if (own < 0 || own >= gLevel.sectorCount)
        return 0;
    const Sector* use = &gLevel.sectors[own];
    int32_t facing = SideSector(gLevel, other);
    if (facing >= 0 && facing < gLevel.sectorCount) {
        const Sector& f = gLevel.sectors[facing];
        if (f.ceilingHeight < use->ceilingHeight && f.ceilingHeight > use->floorHeight)
            use = &f;
    }
    return use->ceilingHeight;
}

int32_t SnapValue(int32_t v, int32_t grid)
{
    if (grid == 0)
        return v;
    int32_t half = grid / 2;
    // Integer division drops the fraction towards zero, so negative values need the half
    // subtracted for halves to round away from zero alike. On a grid of 8, 11 becomes 8, 12
    // becomes 16 and -12 becomes -16.
    return v >= 0 ? ((v + half) / grid) * grid : ((v - half) / grid) * grid;
}

void SnapToGrid(int32_t* x, int32_t* y)
{
    if (gGridSize == 0 || !gEditorSettings.snapToGrid)
        return;
    *x = SnapValue(*x, gGridSize);
    *y = SnapValue(*y, gGridSize);
}

// Tries each listed linedef as the start of a path in which each line begins at the vertex where
// the one before ends. When a path of n lines is found the list is rewritten and n returned;
// otherwise 0, with the list unchanged.
int32_t ChainLineDefs(IndexNode* list, int32_t n)
{
    for (IndexNode* start = list; start; start = start->next) {
        std::vector<uint32_t> chain{start->value};
        while ((int32_t)chain.size() < n) {
            const LineDef& cur = gLevel.lineDefs[chain.back()];
            uint32_t next = LINE_SIDE_NONE;
            for (IndexNode* c = list; c; c = c->next) {
                if (c->value != chain.back() && c->value < (uint32_t)gLevel.lineDefCount &&
                    gLevel.lineDefs[c->value].startVertex == cur.endVertex) {
                    // The first match is taken with no going back at a fork, so whether a path is
                    // found can depend on the order of the list.
                    next = c->value;
                    break;
                }
            }
            // Meeting a line already in the chain means the path has closed on itself too early;
            // stopping here also prevents an endless loop.
            if (next == LINE_SIDE_NONE || std::find(chain.begin(), chain.end(), next) != chain.end())
                break;
            chain.push_back(next);
        }
        if ((int32_t)chain.size() == n) {
            IndexNode* node = list;
            // The chain goes back in reverse, so a path 4, 7, 9 leaves the list as 9, 7, 4. Nodes
            // beyond the first n keep their values.
            for (size_t i = chain.size(); i-- > 0 && node; node = node->next)
                node->value = chain[i];
            return n;
        }
    }
    return 0;
}
