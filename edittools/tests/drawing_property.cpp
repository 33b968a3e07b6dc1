// drawing_property.cpp - shapes drawn one after another as mappers draw
// them, chosen at random (fixed seeds, so that a failure repeats): rooms on
// open ground, against a wall from outside and from inside, corner on
// corner, inside a sector, across walls, over a vertex, corridors from wall
// to wall and lines that cut a sector (two clicks too, their options
// answered Exit), often across sectors with a tag or a special, lines from
// a room out into the void, and walls drawn first with the room drawn from
// their ends in a second polyline;
// with the line tool in one run and in separate runs, the rectangle and
// polygon tools, pasted rooms, and themed shapes and doors placed across
// walls; on a new level, on freedoom2 MAP01, freedoom1 E3M6 and a level of
// what real maps hold (stacked linedefs, lines without sides, vertexes on
// one spot, lines crossing, a vertex on a line, nested rooms, a pillar, a
// closet in the hole of a ring, a secret, lifts, a door). After every
// shape the level must be whole: references in range, every region with
// one sector on all its sides (or none), no wall with one sector on both
// sides between two regions, nothing new for the checker's "sectors closed"
// pass, no message, open ground left open, what the shape encloses on open
// ground a sector of its own, and every side away from the shape, or of a
// piece of a line it cut, showing what it showed, by content: outside a
// closed shape and anywhere by an open one a sector alike with its tag and
// special, inside a closed one perhaps a copy without them. A themed shape
// or a door across walls is refused with its message and leaves the level
// as it was.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "checks/findings.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "core/locate.h"
#include "core/objcmds.h"
#include "core/objprim.h"
#include "core/undo.h"
#include "core/wad.h"
#include "core/clipboard.h"
#include "edittools/drawsectors.h"
#include "edittools/linedraw.h"
#include "edittools/paste.h"
#include "edittools/shapes.h"
#include "edittools/shapetools.h"
#include "edittools/splitops.h"
#include "edittools/toolframe.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "platform/headless.h"
#include "testsupport/playtest.h"
#include "testsupport/regions.h"
#include "testsupport/toolsfixture.h"

namespace {

// A small generator of our own: the same numbers on every machine.
struct Random {
    uint64_t state;
    explicit Random(uint64_t seed)
        : state(seed * 0x9E3779B97F4A7C15ull + 1)
    {
    }
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return (uint32_t)(state >> 16);
    }
    int Range(int lo, int hi) { return lo + (int)(Next() % (uint32_t)(hi - lo + 1)); }
    bool Chance(int percent) { return Range(1, 100) <= percent; }
};

// The generator of sequence `index` of the search from `seed` on a base:
// the three packed apart and mixed (the finaliser of splitmix64, which
// loses nothing), so that every seed draws sequences of its own, not those
// of the seed beside it moved along by one.
uint64_t SequenceSeed(uint32_t seed, int base, uint32_t index)
{
    uint64_t z = (uint64_t)seed << 32 | (uint64_t)base << 28 | (index & 0x0FFFFFFFu);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct Point {
    int x, y;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

enum ShapeKind {
    LINE_CLOSED,
    LINE_ON_FIRST,
    LINE_OPEN,
    RECTANGLE_TOOL,
    POLYGON_TOOL,
    PASTE,
    THEMED_RECTANGLE,
    DOOR,
    LINE_TWO_CLICKS,
    LINE_DRAWN_ON,
    LINE_WALL_FIRST,
    LINE_REMAINS
};
const char* const kKindNames[] = {"closed by a right click",
                                  "closed on its first vertex",
                                  "ended with Esc",
                                  "rectangle tool",
                                  "polygon tool",
                                  "room pasted",
                                  "themed rectangle",
                                  "door",
                                  "two clicks",
                                  "closed on its first vertex and drawn on",
                                  "walls first, then the room from their ends",
                                  "the remains of a room closed again"};

struct Shape {
    ShapeKind kind = LINE_CLOSED;
    std::vector<Point> points;  // the clicks; for the tools the outline they build
    std::vector<Point> nudges;  // how far the pointer lay off each click, in pixels (kept sequences)
    bool escape = false;        // two clicks, or a room drawn from walls, ended with Esc, not a right click
    // Walls first: the first `wall` points drawn (the other way round when
    // wallReversed) and ended with Esc, then the room from the last of them
    // round to the first.
    int wall = 0;
    bool wallReversed = false;
    int corner = 0;        // the remains of a room: where its first wall deleted begins
    const char* how = "";  // the generator's case
    int sides = 0, radius = 0, width = 0, length = 0;
    int theme = 0;  // the tool's theme argument of a themed rectangle
    Point centre{0, 0};

    bool Closed() const { return kind != LINE_OPEN && kind != LINE_TWO_CLICKS; }
    // How often the line tool asks how to split: once for each polyline of
    // two clicks.
    int SplitQuestions() const
    {
        if (kind == LINE_REMAINS)
            return escape ? wall == 1 : wall;
        return kind == LINE_TWO_CLICKS || (kind == LINE_WALL_FIRST && wall == 2);
    }
    // The tools refuse these across walls.
    bool Refused() const { return kind == THEMED_RECTANGLE || kind == DOOR; }
    std::string Describe() const
    {
        std::string s = std::string(kKindNames[kind]) + " (" + how + "):";
        if (kind == POLYGON_TOOL)
            s += " " + std::to_string(sides) + " sides of radius " + std::to_string(radius) + " round";
        if (kind == THEMED_RECTANGLE)
            s += " theme " + std::to_string(theme);
        if (kind == LINE_TWO_CLICKS)
            s += escape ? " Esc, Exit" : " Exit";
        if (kind == LINE_WALL_FIRST)
            s += " the first " + std::to_string(wall) + (wallReversed ? " drawn back," : ",") +
                 (escape ? " Esc on the first" : " right click");
        if (kind == LINE_REMAINS)
            s += " " + std::to_string(wall) + (wall == 1 ? " wall" : " walls") + " from corner " +
                 std::to_string(corner + 1) + " deleted" + (wallReversed ? ", the next in two lines," : ",") +
                 (escape ? " closed again in one run" : " closed again wall by wall");
        if (kind == POLYGON_TOOL || kind == RECTANGLE_TOOL || Refused())
            s += " (" + std::to_string(centre.x) + "," + std::to_string(centre.y) + ")";
        for (const Point& p : points)
            s += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
        if (kind == RECTANGLE_TOOL || Refused())
            s += " " + std::to_string(width) + " x " + std::to_string(length);
        if (!nudges.empty()) {
            s += " nudged";
            for (const Point& n : nudges)
                s += " {" + std::to_string(n.x) + "," + std::to_string(n.y) + "}";
        }
        return s;
    }
};

// The rectangle tool's shape round centre: its outline from the lower left
// corner.
Shape RectangleTool(Point centre, int width, int length, const char* how = "found")
{
    Shape s;
    s.kind = RECTANGLE_TOOL, s.centre = centre, s.width = width, s.length = length, s.how = how;
    int l = centre.x - width / 2, r = centre.x + width / 2, b = centre.y - length / 2, t = centre.y + length / 2;
    s.points = {{l, b}, {l, t}, {r, t}, {r, b}};
    return s;
}

// The grid of the drawing and the part of the map the shapes go in, round
// the view's centre.
constexpr int kGrid = 16;
constexpr int kHalfWidth = 368, kHalfHeight = 272;
// How far a hand puts the pointer off a click, in pixels each way: map
// units at the view's scale of 1.
constexpr int kHandOffset = 3;

int SnapDown(int v) { return (int)std::floor((double)v / kGrid) * kGrid; }

// 1 when (x, y) lies inside the polygon, of points or of vertexes
// (crossing count).
template <typename P> bool Inside(const std::vector<P>& poly, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const P &a = poly[i], &b = poly[j];
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ((double)b.x - a.x) / ((double)b.y - a.y))
            in = !in;
    }
    return in;
}

// 1 when the segment p-q runs along linedefs of set all the way: each
// line within a unit of the segment's course covers the stretch it runs
// beside, and no stretch longer than a unit and a half is left.
bool AlongLinesOf(const ObjectSet& set, const Vertex& p, const Vertex& q)
{
    const double dx = (double)q.x - p.x, dy = (double)q.y - p.y, length = std::hypot(dx, dy);
    if (length == 0)
        return true;
    std::vector<std::pair<double, double>> covered;
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const Vertex& a = set.vertexes[set.lineDefs[i].startVertex];
        const Vertex& b = set.vertexes[set.lineDefs[i].endVertex];
        auto off = [&](const Vertex& v) { return std::fabs((v.x - p.x) * dy - (v.y - p.y) * dx) / length; };
        auto at = [&](const Vertex& v) { return ((v.x - p.x) * dx + (v.y - p.y) * dy) / length; };
        const double from = std::max(std::min(at(a), at(b)), 0.0), to = std::min(std::max(at(a), at(b)), length);
        if (off(a) <= 1 && off(b) <= 1 && from < to)
            covered.push_back({from, to});
    }
    std::sort(covered.begin(), covered.end());
    double reached = 0;
    for (const auto& [from, to] : covered) {
        if (from - reached > 1.5)
            return false;
        reached = std::max(reached, to);
    }
    return reached >= length - 1.5;
}

// The linedefs of set along the segment from p to q (both ends within a
// unit of it), by their ends' places.
std::multiset<std::pair<std::pair<int, int>, std::pair<int, int>>> LinesAlongSegment(const ObjectSet& set,
                                                                                     const Vertex& p, const Vertex& q)
{
    std::multiset<std::pair<std::pair<int, int>, std::pair<int, int>>> lines;
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const Vertex& a = set.vertexes[set.lineDefs[i].startVertex];
        const Vertex& b = set.vertexes[set.lineDefs[i].endVertex];
        if (::DistanceToSegment(a.x, a.y, p, q) <= 1 && ::DistanceToSegment(b.x, b.y, p, q) <= 1)
            lines.insert(std::minmax(std::make_pair((int)a.x, (int)a.y), std::make_pair((int)b.x, (int)b.y)));
    }
    return lines;
}

double DistanceToSegment(double px, double py, Point a, Point b)
{
    double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
    double t = len > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len, 0.0, 1.0) : 0;
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// The clicked outline, closed when the shape is.
double DistanceToOutline(const Shape& s, double x, double y)
{
    double d = INFINITY;
    size_t n = s.points.size();
    for (size_t i = 0; i + 1 < n + (s.Closed() ? 1 : 0); i++)
        d = std::min(d, DistanceToSegment(x, y, s.points[i], s.points[(i + 1) % n]));
    return d;
}

// Open ground: a ray in each of the four directions meets no linedef.
bool OnOpenGround(double x, double y)
{
    bool hit[4] = {};
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[i].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[i].endVertex];
        if ((a.y > y) != (b.y > y)) {
            double cx = a.x + (y - a.y) * (b.x - a.x) / ((double)b.y - a.y);
            hit[cx > x ? 0 : 1] = true;
        }
        if ((a.x > x) != (b.x > x)) {
            double cy = a.y + (x - a.x) * (b.y - a.y) / ((double)b.x - a.x);
            hit[cy > y ? 2 : 3] = true;
        }
    }
    return !hit[0] && !hit[1] && !hit[2] && !hit[3];
}

// 1 when a linedef passes within 2 units of the point.
bool NearALine(double x, double y)
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[i].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[i].endVertex];
        if (x < std::min(a.x, b.x) - 2 || x > std::max(a.x, b.x) + 2 || y < std::min(a.y, b.y) - 2 ||
            y > std::max(a.y, b.y) + 2)
            continue;
        if (DistanceToSegment(x, y, {a.x, a.y}, {b.x, b.y}) < 2)
            return true;
    }
    return false;
}

// Boxes round the faults a level brought (LevelFaults).
struct Places {
    struct Box {
        int x1, y1, x2, y2;
    };
    std::vector<Box> boxes;
    size_t shapeless = 0;       // the first boxes hold stacks that disagree and lines that cross
    std::set<int32_t> sectors;  // the sectors round those
    // The sectors of the lines round the shapeless faults now: a drawing
    // there makes new ones.
    Places Now() const
    {
        Places now = *this;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++)
            for (size_t k = 0; k < shapeless; k++)
                if (In(gLevel.lineDefs[i].startVertex, boxes[k]) || In(gLevel.lineDefs[i].endVertex, boxes[k]))
                    for (uint32_t side : {gLevel.lineDefs[i].frontSide, gLevel.lineDefs[i].backSide})
                        if (side != LINE_SIDE_NONE)
                            now.sectors.insert((int32_t)gLevel.sideDefs[side].sector);
        return now;
    }
    static bool In(uint32_t v, const Box& b)
    {
        const Vertex& p = gLevel.vertexes[v];
        return p.x >= b.x1 && p.x <= b.x2 && p.y >= b.y1 && p.y <= b.y2;
    }
    void Add(const Vertex& a, const Vertex& b, int margin)
    {
        boxes.push_back({std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin, std::max(a.x, b.x) + margin,
                         std::max(a.y, b.y) + margin});
    }
    bool Hold(uint32_t v) const { return v < (uint32_t)gLevel.vertexCount && HoldPoint(gLevel.vertexes[v]); }
    bool HoldPoint(const Vertex& p) const
    {
        for (const Box& b : boxes)
            if (p.x >= b.x1 && p.x <= b.x2 && p.y >= b.y1 && p.y <= b.y2)
                return true;
        return false;
    }
    // 1 when the outline's box comes within 16 units of a stack that
    // disagrees with itself or of lines that cross; the box then counts as
    // one of them, since what the shape made there has no shape of its own
    // either.
    bool Reached(const std::vector<Vertex>& outline)
    {
        Box box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const Vertex& v : outline)
            box = {std::min(box.x1, v.x - 16), std::min(box.y1, v.y - 16), std::max(box.x2, v.x + 16),
                   std::max(box.y2, v.y + 16)};
        for (size_t k = 0; k < shapeless; k++)
            if (boxes[k].x1 <= box.x2 && boxes[k].x2 >= box.x1 && boxes[k].y1 <= box.y2 && boxes[k].y2 >= box.y1) {
                boxes.insert(boxes.begin() + (long)shapeless++, box);
                return true;
            }
        return false;
    }
    // 1 when the finding is about one of the sectors.
    bool Name(const CheckFinding& f) const
    {
        int a = -1, b = -1;
        for (const CheckLine& line : f.lines)
            if (sscanf(line.text.c_str(), "Sectors %d and %d", &a, &b) >= 1 ||
                sscanf(line.text.c_str(), "Sector %d", &a) == 1)
                if (sectors.count(a) || sectors.count(b))
                    return true;
        return false;
    }
    bool HoldLine(uint32_t L) const
    {
        return L < (uint32_t)gLevel.lineDefCount &&
               (Hold(gLevel.lineDefs[L].startVertex) || Hold(gLevel.lineDefs[L].endVertex));
    }
};

// The level at a moment, kept whole.
struct LevelCopy {
    ObjectSet set{};
    LevelCopy() { CopyObjectSet(&set, &gLevel); }
    ~LevelCopy() { FreeObjectSet(&set); }
    LevelCopy(const LevelCopy&) = delete;
    LevelCopy& operator=(const LevelCopy&) = delete;
};

// 1 when gLevel holds the records of copy, no more and no fewer.
bool SameRecords(const ObjectSet& copy)
{
    auto same = [](const void* a, const void* b, int32_t n, int32_t m, size_t size) {
        return n == m && memcmp(a, b, size * (size_t)n) == 0;
    };
    return same(copy.things, gLevel.things, copy.thingCount, gLevel.thingCount, sizeof(Thing)) &&
           same(copy.lineDefs, gLevel.lineDefs, copy.lineDefCount, gLevel.lineDefCount, sizeof(LineDef)) &&
           same(copy.sideDefs, gLevel.sideDefs, copy.sideDefCount, gLevel.sideDefCount, sizeof(SideDef)) &&
           same(copy.vertexes, gLevel.vertexes, copy.vertexCount, gLevel.vertexCount, sizeof(Vertex)) &&
           same(copy.sectors, gLevel.sectors, copy.sectorCount, gLevel.sectorCount, sizeof(Sector));
}

// The levels the shapes are drawn on.
enum Base { NEW_LEVEL, MAP01, E3M6, ODDITIES, NOTCHES };
const char* const kBaseNames[] = {"a new level", "MAP01", "E3M6", "a level of odd things", "a level of notched walls"};

// What real maps hold, round (0, 0): a ring-shaped sector whose void hole
// holds a one-sided closet; three rooms one inside the other; a room with
// a one-sided pillar; a room cut in two by a two-sided linedef with a
// second one stacked on it the other way round, with its own action; two
// lines crossing without a vertex and a vertex on a line in it; a line
// without sides; two rooms meeting at a corner with a vertex each there.
// Most carry what a drawing across them must leave on every piece: the
// ring is a secret, the outer room and the room with the pillar hurt, the
// middle room and the right one are lifts (the stacked line lowers the
// right one), the room at the corner is a door.
Sketch OdditiesSketch()
{
    Sketch k;
    auto box = [&](int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clockwise) {
        std::vector<int> vs = {k.V(x1, y1), k.V(x1, y2), k.V(x2, y2), k.V(x2, y1)};
        if (!clockwise)
            std::reverse(vs.begin(), vs.end());
        return vs;
    };
    int ring = k.Sector(0, 128, 0, 9), closet = k.Sector(0, 64);
    k.Loop(box(-352, -256, -96, 0, true), ring);
    k.Loop(box(-288, -192, -160, -64, false), ring);
    k.Loop(box(-240, -144, -208, -112, true), closet);
    int outer = k.Sector(0, 160, 0, 7), middle = k.Sector(16, 144, 3), inner = k.Sector(32, 128);
    std::vector<int> a = box(48, -256, 352, 0, true), b = box(96, -208, 304, -48, true),
                     c = box(160, -160, 240, -96, true);
    k.Loop(a, outer);
    for (size_t i = 0; i < 4; i++) {
        k.Line(b[i], b[(i + 1) % 4], middle, outer);
        k.Line(c[i], c[(i + 1) % 4], inner, middle);
    }
    int room = k.Sector(0, 128, 4, 16);
    k.Loop(box(-352, 48, -96, 256, true), room);
    k.Loop(box(-256, 112, -192, 176, false), room);  // the pillar's walls face the room
    int left = k.Sector(0, 128), right = k.Sector(8, 120, 7);
    int p = k.V(48, 48), q = k.V(48, 256), r = k.V(192, 256), t = k.V(352, 256), u = k.V(352, 48), w = k.V(192, 48);
    k.Line(p, q, left), k.Line(q, r, left), k.Line(r, t, right), k.Line(t, u, right), k.Line(u, w, right);
    k.Line(w, p, left);
    k.Line(w, r, right, left);
    k.Line(r, w, left, right);  // stacked, its action set in UseBase
    k.Line(k.V(224, 80), k.V(320, 144), right, right);
    k.Line(k.V(224, 144), k.V(320, 80), right, right);
    int on = k.V(112, 128);  // on the line below, which goes on past it
    k.Line(k.V(112, 80), k.V(112, 176), left, left);
    k.Line(on, k.V(160, 128), left, left);
    k.Line(k.V(-48, -224), k.V(0, -176), -1);
    int corner = k.Sector(0, 96), beside = k.Sector(0, 0, 9);
    k.Loop(box(-64, -32, -16, 16, true), corner);
    k.Loop(box(-16, 16, 32, 64, true), beside);
    return k;
}

// Rooms whose walls are not one straight line, round (0, 0): a room with a
// notch in its top wall, one with an alcove in its east wall, a lift (a
// tag) with a dent in its top wall, and a room whose west wall zigzags;
// each with fields of its own.
Sketch NotchesSketch()
{
    Sketch k;
    auto loop = [&](std::vector<std::pair<int16_t, int16_t>> corners, int sector) {
        std::vector<int> vs;
        for (auto [x, y] : corners)
            vs.push_back(k.V(x, y));
        k.Loop(vs, sector);
    };
    loop({{-32, 0}, {-32, 256}, {32, 256}, {32, 224}, {160, 224}, {160, 256}, {224, 256}, {224, 0}},
         k.Sector(16, 160, 0, 9));
    loop({{-352, -64}, {-352, 192}, {-128, 192}, {-128, 96}, {-64, 96}, {-64, 32}, {-128, 32}, {-128, -64}},
         k.Sector(8, 144, 3));
    loop({{-32, -256}, {-32, -80}, {96, -80}, {96, -112}, {128, -112}, {128, -80}, {224, -80}, {224, -256}},
         k.Sector(-32, 96, 7));
    loop({{256, -224}, {272, -160}, {256, -96}, {272, -32}, {256, 32}, {256, 224}, {352, 224}, {352, -224}},
         k.Sector(0, 200, 0, 16));
    // An alcove deep into its room, larger than a room drawn against it.
    loop({{-352, -352}, {-352, -96}, {-288, -96}, {-288, -320}, {-224, -320}, {-224, -96}, {-96, -96}, {-96, -352}},
         k.Sector(24, 128, 5, 0));
    return k;
}

// What the level looked like before a shape: enough to judge it after.
struct Before {
    std::shared_ptr<LevelCopy> level;
    int32_t sectors = 0;
    int withoutSides = 0, mixed = 0, same = 0, islands = 0;
    std::vector<std::pair<Vertex, Vertex>> sameLines;  // the walls of one sector between two regions
    size_t open = 0, messages = 0, toolFailures = 0;
    struct Sample {
        double x, y;
        int32_t sector;
        bool openGround;
        bool byFault;  // its ray meets a fault of the level first: its sector is a guess
    };
    std::vector<Sample> samples;
};

}  // namespace

class DrawingPropertyTest : public ToolTest {
protected:
    Point centre{0, 0};
    std::string trail;  // the shapes of the running sequence, for a failure
    int failures = 0;
    std::shared_ptr<LevelCopy> judged;  // the level before the shape being judged
    Places faults;                      // where the faults of the level lie (LevelFaults)
    // The last shape left lines facing a sector of their own, not closed: a
    // ray that meets one tells no region, and the sequence ends there.
    bool leftLoose = false;
    // The last shape judged reached a fault the level brought: the checks
    // judge it by what must stay as it was away from the fault alone.
    bool reachedFault = false;

    std::function<bool(uint32_t)> InFault() const
    {
        return [this](uint32_t line) { return faults.HoldLine(line); };
    }

    void SetUp() override
    {
        ToolTest::SetUp();
        // The grid of the first run's settings: the pointer lands off it.
        gEditorSettings.snapToGrid = 1;
        gGridSize = kGrid;
    }

    void UseBase(Base base)
    {
        switch (base) {
        case NEW_LEVEL: UseBlankLevel(); break;
        case MAP01: UseFreedoom2Level("MAP01"); break;
        case E3M6: UseFreedoomLevel(kFreedoom1, "E3M6"); break;
        case NOTCHES: UseSketch(NotchesSketch()); break;
        case ODDITIES:
            UseSketch(OdditiesSketch());
            for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
                LineDef& l = gLevel.lineDefs[i];
                if (gLevel.vertexes[l.startVertex].x == 192 && gLevel.vertexes[l.startVertex].y == 256 &&
                    gLevel.vertexes[l.endVertex].y == 48)
                    l.special = 88, l.tag = 7;
            }
            break;
        }
        faults = LevelFaults();
        leftLoose = false;
    }

    // A base seen round a point.
    void UseLevelAt(Base base, Point at)
    {
        UseBase(base);
        centre = at;
        gEditorSettings.snapToGrid = 1;
        gGridSize = kGrid;
        gViewOriginX = centre.x, gViewOriginY = centre.y;
    }

    void UseLevel(Base base, Random& rng)
    {
        UseBase(base);
        if (base == MAP01 || base == E3M6) {
            // A place of the level: the middle of a linedef, so that the
            // shapes meet its walls.
            std::vector<int32_t> tagged = rng.Chance(30) ? LinesOfTaggedSectors() : std::vector<int32_t>();
            const LineDef& l = tagged.empty() ? gLevel.lineDefs[rng.Range(0, gLevel.lineDefCount - 1)]
                                              : gLevel.lineDefs[tagged[(size_t)rng.Range(0, (int)tagged.size() - 1)]];
            const Vertex& a = gLevel.vertexes[l.startVertex];
            centre = {SnapDown(a.x), SnapDown(a.y)};
        } else {
            centre = {0, 0};
        }
        gEditorSettings.snapToGrid = 1;
        gGridSize = kGrid;
        gViewOriginX = centre.x, gViewOriginY = centre.y;
    }

    Point RandomPoint(Random& rng)
    {
        return {centre.x + rng.Range(-kHalfWidth / kGrid, kHalfWidth / kGrid) * kGrid,
                centre.y + rng.Range(-kHalfHeight / kGrid, kHalfHeight / kGrid) * kGrid};
    }
    bool InView(Point p) const
    {
        return std::abs(p.x - centre.x) <= kHalfWidth && std::abs(p.y - centre.y) <= kHalfHeight;
    }

    // The linedefs with an end in view.
    std::vector<int32_t> LinesInView() const
    {
        std::vector<int32_t> lines;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const Vertex& a = gLevel.vertexes[gLevel.lineDefs[i].startVertex];
            const Vertex& b = gLevel.vertexes[gLevel.lineDefs[i].endVertex];
            if (InView({a.x, a.y}) || InView({b.x, b.y}))
                lines.push_back(i);
        }
        return lines;
    }

    static bool Tagged(int32_t sector)
    {
        return sector >= 0 && (gLevel.sectors[sector].tag != 0 || gLevel.sectors[sector].special != 0);
    }
    static int32_t SideSectorOf(uint32_t side)
    {
        return side == LINE_SIDE_NONE ? -1 : (int32_t)gLevel.sideDefs[side].sector;
    }

    // The linedefs with a sector with a tag or a special on a side.
    static std::vector<int32_t> LinesOfTaggedSectors()
    {
        std::vector<int32_t> lines;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++)
            if (Tagged(SideSectorOf(gLevel.lineDefs[i].frontSide)) || Tagged(SideSectorOf(gLevel.lineDefs[i].backSide)))
                lines.push_back(i);
        return lines;
    }

    // A sector with a tag or a special wholly in view, at least three steps
    // of the grid wide and high, with its lines and its box on the grid
    // (inwards); false when the view holds none.
    bool TaggedSectorInView(Random& rng, std::vector<int32_t>* lines, Places::Box* box) const
    {
        std::map<int32_t, Places::Box> boxes;
        std::map<int32_t, std::vector<int32_t>> linesOf;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++)
            for (uint32_t side : {gLevel.lineDefs[i].frontSide, gLevel.lineDefs[i].backSide}) {
                int32_t sector = SideSectorOf(side);
                if (!Tagged(sector))
                    continue;
                Places::Box& b =
                    boxes.emplace(sector, Places::Box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}).first->second;
                for (uint32_t v : {gLevel.lineDefs[i].startVertex, gLevel.lineDefs[i].endVertex})
                    b = {std::min(b.x1, (int)gLevel.vertexes[v].x), std::min(b.y1, (int)gLevel.vertexes[v].y),
                         std::max(b.x2, (int)gLevel.vertexes[v].x), std::max(b.y2, (int)gLevel.vertexes[v].y)};
                linesOf[sector].push_back(i);
            }
        std::vector<int32_t> fit;
        for (auto& [sector, b] : boxes) {
            b = {SnapDown(b.x1 + kGrid - 1), SnapDown(b.y1 + kGrid - 1), SnapDown(b.x2), SnapDown(b.y2)};
            if (b.x2 - b.x1 >= 3 * kGrid && b.y2 - b.y1 >= 3 * kGrid && InView({b.x1, b.y1}) && InView({b.x2, b.y2}))
                fit.push_back(sector);
        }
        if (fit.empty())
            return false;
        int32_t sector = fit[(size_t)rng.Range(0, (int)fit.size() - 1)];
        *lines = linesOf[sector];
        *box = boxes[sector];
        return true;
    }

    // A box over most of a sector with a tag or a special, a step of the
    // grid in from its walls on three sides and out past them on the
    // fourth: the piece inside is the larger one, the pieces outside keep
    // what the sector is. Else a line across it from wall to wall; false
    // when the view holds no such sector.
    bool AcrossATaggedSector(Random& rng, Shape* s)
    {
        std::vector<int32_t> lines;
        Places::Box b;
        if (!TaggedSectorInView(rng, &lines, &b))
            return false;
        if (rng.Chance(60)) {
            int in[4] = {kGrid, kGrid, kGrid, kGrid}, out = rng.Range(1, 4) * kGrid;
            in[rng.Range(0, 3)] = -out;
            int l = b.x1 + in[0], r = b.x2 - in[1], bottom = b.y1 + in[2], top = b.y2 - in[3];
            s->points = {{l, bottom}, {l, top}, {r, top}, {r, bottom}};
            s->how = "over a tagged sector";
            return std::all_of(s->points.begin(), s->points.end(), [&](Point z) { return InView(z); });
        }
        // Through a point inside: a line of two clicks between vertexes
        // asks how to split.
        Point p, q;
        for (int tries = 0; tries < 10; tries++) {
            Point m{rng.Range(b.x1 / kGrid + 1, b.x2 / kGrid - 1) * kGrid,
                    rng.Range(b.y1 / kGrid + 1, b.y2 / kGrid - 1) * kGrid};
            if (PointOnOneOf(rng, lines, &p) && PointOnOneOf(rng, lines, &q) && !(p == q) && !(p == m) && !(q == m) &&
                InSectors(p, m) && InSectors(m, q)) {
                s->kind = LINE_OPEN;
                s->points = {p, m, q};
                s->how = "across a tagged sector";
                return true;
            }
        }
        return false;
    }

    // A linedef end or a point on a linedef in view, on the grid when the
    // line runs along it; false when the view holds none.
    bool PointOnWall(Random& rng, Point* p) { return PointOnOneOf(rng, LinesInView(), p); }

    // The same on one of the lines given.
    bool PointOnOneOf(Random& rng, const std::vector<int32_t>& lines, Point* p) const
    {
        for (int tries = 0; tries < 40 && !lines.empty(); tries++) {
            int32_t L = lines[(size_t)rng.Range(0, (int)lines.size() - 1)];
            const Vertex a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
            const Vertex b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
            Point q = rng.Chance(40) ? Point{a.x, a.y} : Point{b.x, b.y};
            if (a.x == b.x || a.y == b.y) {
                int lo = a.x == b.x ? std::min(a.y, b.y) : std::min(a.x, b.x);
                int hi = a.x == b.x ? std::max(a.y, b.y) : std::max(a.x, b.x);
                int first = (lo + kGrid - 1) / kGrid, last = hi / kGrid;
                if (lo < 0)
                    first = -((-lo) / kGrid), last = hi >= 0 ? hi / kGrid : -((-hi + kGrid - 1) / kGrid);
                if (first <= last && rng.Chance(70)) {
                    int v = rng.Range(first, last) * kGrid;
                    q = a.x == b.x ? Point{a.x, v} : Point{v, a.y};
                }
            }
            // A point off the grid is not where a click lands (snapping).
            if (InView(q) && q.x % kGrid == 0 && q.y % kGrid == 0) {
                *p = q;
                return true;
            }
        }
        return false;
    }

    // Every point of the segment p-q (but its ends) lies in a sector: the
    // middle of each piece between the lines it crosses is tested.
    bool InSectors(Point p, Point q) const
    {
        std::vector<double> cuts = {0, 1};
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const Vertex& a = gLevel.vertexes[gLevel.lineDefs[i].startVertex];
            const Vertex& b = gLevel.vertexes[gLevel.lineDefs[i].endVertex];
            double dx = q.x - p.x, dy = q.y - p.y, ex = b.x - a.x, ey = b.y - a.y;
            double den = dx * ey - dy * ex;
            if (den == 0)
                continue;
            double t = ((a.x - p.x) * ey - (a.y - p.y) * ex) / den, u = ((a.x - p.x) * dy - (a.y - p.y) * dx) / den;
            if (t > 0 && t < 1 && u >= 0 && u <= 1)
                cuts.push_back(t);
        }
        std::sort(cuts.begin(), cuts.end());
        for (size_t i = 1; i < cuts.size(); i++) {
            double t = (cuts[i - 1] + cuts[i]) / 2;
            if (SectorOfPoint(gLevel, p.x + t * (q.x - p.x) + 0.0137, p.y + t * (q.y - p.y) + 0.0173) < 0)
                return false;
        }
        return true;
    }

    // A room against a wall: a linedef along the grid with a box on one
    // side of (part of) it.
    bool WallRoom(Random& rng, Shape* s)
    {
        std::vector<int32_t> lines = LinesInView();
        for (int tries = 0; tries < 40 && !lines.empty(); tries++) {
            const LineDef& l = gLevel.lineDefs[lines[(size_t)rng.Range(0, (int)lines.size() - 1)]];
            Vertex a = gLevel.vertexes[l.startVertex], b = gLevel.vertexes[l.endVertex];
            if ((a.x != b.x && a.y != b.y) || a.x % kGrid || a.y % kGrid || b.x % kGrid || b.y % kGrid)
                continue;
            int depth = rng.Range(1, 12) * kGrid * (rng.Chance(50) ? 1 : -1);
            Point p{a.x, a.y}, q{b.x, b.y};
            if (rng.Chance(40)) {  // part of the wall
                int len = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / kGrid;
                if (len >= 2) {
                    int i = rng.Range(0, len - 1), j = rng.Range(i + 1, len);
                    int sx = (b.x > a.x) - (b.x < a.x), sy = (b.y > a.y) - (b.y < a.y);
                    p = {a.x + sx * i * kGrid, a.y + sy * i * kGrid};
                    q = {a.x + sx * j * kGrid, a.y + sy * j * kGrid};
                }
            }
            Point r = a.x == b.x ? Point{q.x + depth, q.y} : Point{q.x, q.y + depth};
            Point t = a.x == b.x ? Point{p.x + depth, p.y} : Point{p.x, p.y + depth};
            s->points = {p, q, r, t};
            if (std::all_of(s->points.begin(), s->points.end(), [&](Point z) { return InView(z); })) {
                s->how = "against a wall";
                return true;
            }
        }
        return false;
    }

    Shape RandomBox(Random& rng)
    {
        Shape s;
        Point a = RandomPoint(rng);
        int w = rng.Range(2, 16) * kGrid, h = rng.Range(2, 12) * kGrid;
        Point b{std::min(a.x + w, centre.x + kHalfWidth / kGrid * kGrid),
                std::min(a.y + h, centre.y + kHalfHeight / kGrid * kGrid)};
        if (b.x - a.x < 2 * kGrid)
            a.x = b.x - 2 * kGrid;
        if (b.y - a.y < 2 * kGrid)
            a.y = b.y - 2 * kGrid;
        s.points = {a, {a.x, b.y}, b, {b.x, a.y}};
        s.how = "box";
        return s;
    }

    Shape RandomPolygon(Random& rng)
    {
        Shape s;
        Point c = RandomPoint(rng);
        int n = rng.Range(3, 6), r = rng.Range(3, 10) * kGrid;
        double turn = rng.Range(0, 359) * M_PI / 180;
        for (int i = 0; i < n; i++) {
            double a = turn + 2 * M_PI * i / n;
            Point p{(int)std::lround((c.x + r * std::cos(a)) / kGrid) * kGrid,
                    (int)std::lround((c.y + r * std::sin(a)) / kGrid) * kGrid};
            if (InView(p) && std::find(s.points.begin(), s.points.end(), p) == s.points.end())
                s.points.push_back(p);
        }
        s.how = "polygon";
        return s;
    }

    // A box or polygon closed on its first corner, then from there a box
    // drawn on round that corner, closed with a right click: two loops, as
    // users of other editors close a shape and go on.
    Shape DrawnOn(Random& rng)
    {
        Shape s = rng.Chance(50) ? RandomBox(rng) : RandomPolygon(rng);
        if (s.points.size() < 3)
            return s;
        const Point a = s.points[0];
        const int dx = rng.Range(2, 12) * kGrid * (rng.Chance(50) ? 1 : -1);
        const int dy = rng.Range(2, 10) * kGrid * (rng.Chance(50) ? 1 : -1);
        s.points.insert(s.points.end(), {a, {a.x, a.y + dy}, {a.x + dx, a.y + dy}, {a.x + dx, a.y}});
        s.kind = LINE_DRAWN_ON;
        s.how = "two rooms";
        return s;
    }

    // Two clicks across open ground, closed with a right click or ended
    // with Esc, the split's options answered Exit.
    Shape TwoClicksOnOpenGround(Random& rng)
    {
        Shape s;
        s.kind = LINE_TWO_CLICKS;
        s.escape = rng.Chance(50);
        s.points = {RandomPoint(rng), RandomPoint(rng)};
        s.how = "on open ground";
        const Point& a = s.points[0];
        const Point& b = s.points[1];
        if (a == b || !Clear(s) || SectorOfPoint(gLevel, (a.x + b.x) * 0.5 + 0.37, (a.y + b.y) * 0.5 + 0.53) >= 0)
            s.points.pop_back();  // not drawable
        return s;
    }

    // A polyline of three clicks from a point in a sector (or on a wall)
    // out into the void, ended with Esc (two clicks would ask how to
    // split); false when no try found one.
    bool IntoTheVoid(Random& rng, Shape* s)
    {
        auto sectorAt = [](Point p) { return SectorOfPoint(gLevel, p.x + 0.37, p.y + 0.53); };
        for (int tries = 0; tries < 20; tries++) {
            Point p = RandomPoint(rng), q = RandomPoint(rng);
            if ((rng.Chance(30) && !PointOnWall(rng, &p)) || sectorAt(p) < 0 || sectorAt(q) >= 0)
                continue;
            s->kind = LINE_OPEN;
            s->points = {p, RandomPoint(rng), q};
            s->how = "into the void";
            return true;
        }
        return false;
    }

    // A closed shape drawn as walls first: a wall (or an L of two) clicked
    // either way and ended with Esc, then the room from the wall's end
    // round to its start, ended there with Esc, or with a right click that
    // closes it along a straight wall. A straight wall is two clicks, whose
    // split options are answered Exit: it crosses no line, so that the
    // question comes. The shape stays as it was when neither fits.
    static void WallsFirst(Random& rng, Shape* s)
    {
        Shape straight;
        straight.points = {s->points[0], s->points[1]};
        const int wall = !Clear(straight) || (s->points.size() >= 4 && rng.Chance(40)) ? 3 : 2;
        if ((size_t)wall >= s->points.size() || LinesMet({s->points.begin(), s->points.begin() + wall}) > 1)
            return;  // walls that meet old lines twice may close a room with them
        s->kind = LINE_WALL_FIRST;
        s->wall = wall;
        s->wallReversed = rng.Chance(50);
        s->escape = wall == 3 || rng.Chance(50);
    }

    // The remains of a room: a box on open ground or against a wall, closed,
    // its sector given a tag, a special, heights and light, one to three of
    // its walls from a corner deleted (the wall after them cut in two lines,
    // when wallReversed), then closed again from the gap's ends in one run
    // ended with Esc, or wall by wall, each two clicks answered "1. Exit".
    Shape RoomsRemains(Random& rng)
    {
        Shape s;
        if (!(rng.Chance(50) && WallRoom(rng, &s))) {
            s = RandomBox(rng);
            s.how = "on open ground";
        } else {
            s.how = "against a wall";
        }
        s.kind = LINE_REMAINS;
        s.wall = rng.Range(1, 3);
        s.corner = rng.Range(0, 3);
        s.wallReversed = rng.Chance(50);
        s.escape = rng.Chance(60);
        return s;
    }

    // A polyline from one end of a wall round over open ground to its other
    // end, ended with Esc: the room it closes against the wall.
    bool RoundFromAWallsEnd(Random& rng, Shape* s)
    {
        const std::vector<int32_t> lines = LinesInView();
        for (int tries = 0; tries < 20 && !lines.empty(); tries++) {
            const LineDef& l = gLevel.lineDefs[lines[(size_t)rng.Range(0, (int)lines.size() - 1)]];
            const Vertex a = gLevel.vertexes[l.startVertex], b = gLevel.vertexes[l.endVertex];
            const Point p{a.x, a.y}, q{b.x, b.y};
            if (!InView(p) || !InView(q) || p.x % kGrid || p.y % kGrid || q.x % kGrid || q.y % kGrid || p == q)
                continue;
            s->points = {p};
            for (int k = rng.Range(1, 2); k > 0; k--)
                s->points.push_back(RandomPoint(rng));
            s->points.push_back(q);
            s->kind = LINE_OPEN;
            s->how = "from a wall's end round to its other";
            return true;
        }
        return false;
    }

    // The next shape for the line tool, chosen from the level as it is.
    Shape NextLineShape(Random& rng)
    {
        Shape s;
        if (rng.Chance(5))
            return RoomsRemains(rng);
        if (rng.Chance(5) && RoundFromAWallsEnd(rng, &s))
            return s;
        if (rng.Chance(15) && AcrossATaggedSector(rng, &s))
            return s;
        if (rng.Chance(12))
            return rng.Chance(60) ? DrawnOn(rng) : TwoClicksOnOpenGround(rng);
        if (rng.Chance(6) && IntoTheVoid(rng, &s))
            return s;
        int pick = rng.Range(0, 99);
        if (pick < 25 && WallRoom(rng, &s)) {
        } else if (pick < 45) {
            s = RandomBox(rng);
        } else if (pick < 60) {
            s = RandomPolygon(rng);
        } else if (pick < 75) {
            // A box with a corner on a corner of what is there.
            s = RandomBox(rng);
            Point p;
            if (PointOnWall(rng, &p)) {
                int dx = s.points[2].x - s.points[0].x, dy = s.points[2].y - s.points[0].y;
                if (rng.Chance(50))
                    dx = -dx;
                if (rng.Chance(50))
                    dy = -dy;
                s.points = {p, {p.x, p.y + dy}, {p.x + dx, p.y + dy}, {p.x + dx, p.y}};
                s.how = "corner on a wall";
            }
        } else {
            // A line across sectors from wall to wall, ended with Esc.
            Point p, q;
            bool found = false;
            for (int tries = 0; tries < 20 && !found; tries++) {
                if (!PointOnWall(rng, &p) || !PointOnWall(rng, &q) || p == q)
                    continue;
                s.points = {p};
                for (int k = rng.Range(1, 2); k > 0; k--)
                    s.points.push_back(RandomPoint(rng));
                s.points.push_back(q);
                found = true;
                for (size_t i = 1; i < s.points.size() && found; i++)
                    found = !(s.points[i] == s.points[i - 1]) && InSectors(s.points[i - 1], s.points[i]);
            }
            if (found) {
                s.kind = LINE_OPEN;
                s.how = "wall to wall";
            } else {
                s = RandomBox(rng);
            }
        }
        if (s.kind != LINE_OPEN && s.points.size() >= 3 && rng.Chance(30))
            s.kind = LINE_ON_FIRST;
        if (rng.Chance(50) && s.points.size() > 2) {
            std::reverse(s.points.begin(), s.points.end());
        }
        if (s.kind != LINE_OPEN && s.points.size() > 1 && rng.Chance(50))
            std::rotate(s.points.begin(), s.points.begin() + rng.Range(0, (int)s.points.size() - 1), s.points.end());
        if (s.kind != LINE_OPEN && s.points.size() >= 3 && rng.Chance(12))
            WallsFirst(rng, &s);
        return s;
    }

    // The rectangle or polygon tool's shape round a point of the view, or
    // a room pasted there.
    Shape NextToolShape(Random& rng)
    {
        Shape s;
        if (rng.Chance(15) && AcrossATaggedSector(rng, &s)) {
            if (s.kind == LINE_OPEN) {
                // Two clicks from wall to wall, the options answered "Exit":
                // the line gets sides as any drawing's. ("Split Sector"
                // walks the sector's walls, and asks where the walk fails.)
                s.kind = LINE_TWO_CLICKS;
                s.points = {s.points.front(), s.points.back()};
                if (InSectors(s.points[0], s.points[1]) && Clear(s))
                    return s;
            } else {
                // The rectangle tool's sides are even steps of the grid.
                Point low = s.points[0], high = s.points[2];
                int width = (high.x - low.x) / (2 * kGrid) * 2 * kGrid,
                    length = (high.y - low.y) / (2 * kGrid) * 2 * kGrid;
                if (width > 0 && length > 0)
                    return RectangleTool({low.x + width / 2, low.y + length / 2}, width, length, s.how);
            }
        }
        s = Shape();
        Point c = RandomPoint(rng);
        if (rng.Chance(25)) {
            s = RandomBox(rng);
            s.kind = PASTE;
            s.how = "on open ground";
            return s;
        }
        if (rng.Chance(60)) {
            s.kind = RECTANGLE_TOOL;
            s.width = rng.Range(1, 8) * 2 * kGrid, s.length = rng.Range(1, 6) * 2 * kGrid;
            Point p;
            if (rng.Chance(40) && PointOnWall(rng, &p))  // a side along a wall
                c = rng.Chance(50) ? Point{p.x + s.width / 2 * (rng.Chance(50) ? 1 : -1), p.y}
                                   : Point{p.x, p.y + s.length / 2 * (rng.Chance(50) ? 1 : -1)};
            s.centre = c;
            int l = c.x - s.width / 2, r = c.x + s.width / 2, b = c.y - s.length / 2, t = c.y + s.length / 2;
            s.points = {{l, b}, {l, t}, {r, t}, {r, b}};
            s.how = "at a point";
            if (rng.Chance(15)) {  // with a theme (prefab) or as a door: refused across walls
                s.kind = rng.Chance(30) ? DOOR : THEMED_RECTANGLE;
                s.theme = rng.Range(THEME_PLAIN_WALL, THEME_WALL_WINDOW) + 1;  // teleport pads are 64 square
                s.how = "across walls";
            }
        } else {
            s.kind = POLYGON_TOOL;
            s.sides = rng.Range(3, 8), s.radius = rng.Range(2, 8) * kGrid;
            s.centre = c;
            s.how = "at a point";
        }
        return s;
    }

    // 1 when a side of the closed shape crosses a linedef.
    static bool CrossesWalls(const Shape& s)
    {
        for (size_t i = 0; i < s.points.size(); i++) {
            Vertex a{(int16_t)s.points[i].x, (int16_t)s.points[i].y};
            Vertex b{(int16_t)s.points[(i + 1) % s.points.size()].x, (int16_t)s.points[(i + 1) % s.points.size()].y};
            for (int32_t L = 0; L < gLevel.lineDefCount; L++)
                if (SegmentsMeet(a, b, gLevel.vertexes[gLevel.lineDefs[L].startVertex],
                                 gLevel.vertexes[gLevel.lineDefs[L].endVertex], false))
                    return true;
        }
        return false;
    }

    // How many linedefs the polyline through the points crosses or touches.
    static int LinesMet(const std::vector<Point>& points)
    {
        int met = 0;
        for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
            const Vertex& c = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
            const Vertex& d = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
            for (size_t i = 0; i + 1 < points.size(); i++) {
                const Vertex a{(int16_t)points[i].x, (int16_t)points[i].y};
                const Vertex b{(int16_t)points[i + 1].x, (int16_t)points[i + 1].y};
                if (SegmentsMeet(a, b, c, d, true)) {
                    met++;
                    break;
                }
            }
        }
        return met;
    }

    // 1 when the two clicks' line meets no linedef but at its ends, and each
    // click lands where it is aimed: a line from wall to wall of one
    // sector, as two clicks draw one.
    static bool Clear(const Shape& s)
    {
        const Vertex a{(int16_t)s.points[0].x, (int16_t)s.points[0].y};
        const Vertex b{(int16_t)s.points[1].x, (int16_t)s.points[1].y};
        if (CrossesWalls(s))
            return false;
        for (int32_t v = 0; v < gLevel.vertexCount; v++) {
            const Vertex& p = gLevel.vertexes[v];
            if (!(p.x == a.x && p.y == a.y) && !(p.x == b.x && p.y == b.y) && ::DistanceToSegment(p.x, p.y, a, b) < 1)
                return false;
        }
        return LandsWhereAimed(s.points[0]) && LandsWhereAimed(s.points[1]);
    }

    // 1 when a click at p lands on p wherever the hand puts the pointer
    // (HandClick): the tool takes the vertex within the drawing range of
    // the pointer, and moves a click onto the line nearest the pointer when
    // that line passes within the range of the point. No vertex but one at
    // p lies within the pointer's reach, and no line but those through p
    // within the range of p.
    static bool LandsWhereAimed(Point p)
    {
        const double reach = kHandOffset + gEditorSettings.drawingSelectRange;
        for (int32_t v = 0; v < gLevel.vertexCount; v++) {
            const Vertex& w = gLevel.vertexes[v];
            if (!(w.x == p.x && w.y == p.y) && std::abs(w.x - p.x) <= reach && std::abs(w.y - p.y) <= reach)
                return false;
        }
        const double range = std::max(gEditorSettings.drawingSelectRange, 0.5);
        for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
            const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
            const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
            if (::DistanceToSegment(p.x, p.y, a, b) > 0 &&
                LineDefTouchesBox(L, p.x - range, p.y - range, p.x + range, p.y + range))
                return false;
        }
        return true;
    }

    bool Drawable(const Shape& s) const
    {
        if (s.kind == PASTE) {
            // A paste is dropped as it is: a room of the void goes on open
            // ground, where it meets and holds no line.
            if (SectorOfPoint(gLevel, s.points[0].x + 0.37, s.points[0].y + 0.53) >= 0)
                return false;
            for (int32_t v = 0; v < gLevel.vertexCount; v++)
                if (Inside(s.points, gLevel.vertexes[v].x, gLevel.vertexes[v].y))
                    return false;  // laid over a room, not beside it
            for (size_t i = 0; i < s.points.size(); i++) {
                Vertex a{(int16_t)s.points[i].x, (int16_t)s.points[i].y};
                Vertex b{(int16_t)s.points[(i + 1) % 4].x, (int16_t)s.points[(i + 1) % 4].y};
                if (!InView(s.points[i]))
                    return false;
                for (int32_t L = 0; L < gLevel.lineDefCount; L++)
                    if (SegmentsMeet(a, b, gLevel.vertexes[gLevel.lineDefs[L].startVertex],
                                     gLevel.vertexes[gLevel.lineDefs[L].endVertex], true))
                        return false;
            }
            return true;
        }
        if (s.kind == LINE_REMAINS) {
            // The room whose remains are closed again lies on open ground,
            // against walls perhaps, over none.
            const double mx = (s.points[0].x + s.points[2].x) * 0.5, my = (s.points[0].y + s.points[2].y) * 0.5;
            if (!std::all_of(s.points.begin(), s.points.end(), [&](Point p) { return InView(p); }) ||
                SectorOfPoint(gLevel, mx + 0.37, my + 0.53) >= 0 || CrossesWalls(s))
                return false;
            const int x1 = std::min(s.points[0].x, s.points[2].x), x2 = std::max(s.points[0].x, s.points[2].x);
            const int y1 = std::min(s.points[0].y, s.points[2].y), y2 = std::max(s.points[0].y, s.points[2].y);
            for (int32_t v = 0; v < gLevel.vertexCount; v++) {
                const Vertex& p = gLevel.vertexes[v];
                if (p.x > x1 && p.x < x2 && p.y > y1 && p.y < y2)
                    return false;
            }
            return true;
        }
        if (s.Refused() && !CrossesWalls(s))
            return false;  // clear of the walls it is built, as the shape tests build it
        if (s.kind == RECTANGLE_TOOL || s.kind == POLYGON_TOOL || s.Refused())
            return InView({s.centre.x - s.width / 2 - 2 * s.radius, s.centre.y - s.length / 2 - 2 * s.radius}) &&
                   InView({s.centre.x + s.width / 2 + 2 * s.radius, s.centre.y + s.length / 2 + 2 * s.radius});
        if (s.points.size() < (s.Closed() ? 3u : 2u))
            return false;
        for (const Point& p : s.points)
            if (!InView(p))
                return false;
        for (size_t i = 1; i < s.points.size(); i++)
            if (s.points[i] == s.points[i - 1])
                return false;
        if (!s.Closed())
            return true;
        // A closed shape with some area, in each of its loops.
        auto area = [](const std::vector<Point>& loop) {
            double sum = 0;
            for (size_t i = 0; i < loop.size(); i++) {
                const Point &a = loop[i], &b = loop[(i + 1) % loop.size()];
                sum += (double)a.x * b.y - (double)b.x * a.y;
            }
            return std::abs(sum);
        };
        if (s.kind != LINE_DRAWN_ON)
            return area(s.points) >= 2.0 * kGrid * kGrid;
        const auto again = std::find(s.points.begin() + 1, s.points.end(), s.points[0]);
        return again != s.points.end() && area({s.points.begin(), again}) >= 2.0 * kGrid * kGrid &&
               area({again, s.points.end()}) >= 2.0 * kGrid * kGrid;
    }

    // A click at a map point with the pointer a little off it, as a hand
    // puts it (within the snapping): by rng, else by nudge. The pointer's
    // offsets are kept in nudged, so that a sequence can be kept as its
    // clicks.
    std::vector<Point> nudged;
    void HandClick(Random* rng, Point p, Point nudge = {0, 0})
    {
        if (rng)
            nudge.x = rng->Range(-kHandOffset, kHandOffset), nudge.y = rng->Range(-kHandOffset, kHandOffset);
        nudged.push_back(nudge);
        int x = SX(p.x) + nudge.x, y = SY(p.y) + nudge.y;
        HeadlessMouseMove(window, x, y);
        HeadlessClick(window, x, y, HEADLESS_LEFT);
    }

    // The clicks of a line-tool shape and its finish.
    void ScriptLineShape(Random* rng, const Shape& s)
    {
        nudged.clear();
        auto click = [&](Point p) {
            const size_t k = nudged.size();
            HandClick(rng, p, k < s.nudges.size() ? s.nudges[k] : Point{0, 0});
        };
        if (s.kind == LINE_WALL_FIRST) {
            std::vector<Point> wall(s.points.begin(), s.points.begin() + s.wall);
            if (s.wallReversed)
                std::reverse(wall.begin(), wall.end());
            for (const Point& p : wall)
                click(p);
            if (s.wall == 2)
                HeadlessAnswer("Split Options", IDCANCEL);
            HeadlessKey(VK_ESCAPE);
            for (size_t i = (size_t)s.wall - 1; i < s.points.size(); i++)
                click(s.points[i]);
            click(s.points[0]);
        } else {
            for (const Point& p : s.points)
                click(p);
        }
        if (s.kind == LINE_ON_FIRST)
            click(s.points[0]);
        if (getenv("VOSK_DRAWING_VERBOSE")) {
            fprintf(stderr, "  nudged");
            for (const Point& n : nudged)
                fprintf(stderr, " {%d,%d}", n.x, n.y);
            fprintf(stderr, "\n");
        }
        if (s.kind == LINE_TWO_CLICKS)
            HeadlessAnswer("Split Options", IDCANCEL);
        if (s.kind == LINE_OPEN || ((s.kind == LINE_TWO_CLICKS || s.kind == LINE_WALL_FIRST) && s.escape))
            HeadlessKey(VK_ESCAPE);
        else
            HeadlessClick(window, 5, 5, HEADLESS_RIGHT);  // away from the shape's points
    }

    // Where the faults the level brought lie, whose findings may change when
    // a drawing reaches them: stacks of linedefs whose lines disagree about
    // the sectors on their sides (freedoom1 E3M6 has one) and linedefs that
    // cross without a vertex, with the sectors round them, and linedefs
    // without sides.
    static Places LevelFaults()
    {
        std::map<std::pair<uint32_t, uint32_t>, std::vector<int32_t>> byEnds;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            byEnds[{std::min(l.startVertex, l.endVertex), std::max(l.startVertex, l.endVertex)}].push_back(i);
        }
        auto sector = [](uint32_t side) { return side == LINE_SIDE_NONE ? -1 : (int32_t)gLevel.sideDefs[side].sector; };
        auto sectorsOf = [&](Places* places, int32_t line) {
            for (uint32_t side : {gLevel.lineDefs[line].frontSide, gLevel.lineDefs[line].backSide})
                places->sectors.insert(sector(side));
        };
        Places places;
        for (auto& [ends, lines] : byEnds)
            for (int32_t i : lines) {
                const LineDef& a = gLevel.lineDefs[lines[0]];
                const LineDef& b = gLevel.lineDefs[i];
                bool same = a.startVertex == b.startVertex;
                if (sector(a.frontSide) != sector(same ? b.frontSide : b.backSide) ||
                    sector(a.backSide) != sector(same ? b.backSide : b.frontSide)) {
                    places.Add(gLevel.vertexes[ends.first], gLevel.vertexes[ends.second], 0);
                    sectorsOf(&places, lines[0]);
                    sectorsOf(&places, i);
                }
            }
        // Linedefs that cross without a vertex: the regions round them have
        // no shape of their own.
        for (int32_t i = 0; i < gLevel.lineDefCount; i++)
            for (int32_t k = i + 1; k < gLevel.lineDefCount; k++) {
                const Vertex& a = gLevel.vertexes[gLevel.lineDefs[i].startVertex];
                const Vertex& b = gLevel.vertexes[gLevel.lineDefs[i].endVertex];
                const Vertex& c = gLevel.vertexes[gLevel.lineDefs[k].startVertex];
                const Vertex& d = gLevel.vertexes[gLevel.lineDefs[k].endVertex];
                if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
                    std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y) ||
                    !SegmentsMeet(a, b, c, d, false))
                    continue;
                places.Add({std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y})},
                           {std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y})}, 0);
                sectorsOf(&places, i);
                sectorsOf(&places, k);
            }
        places.shapeless = places.boxes.size();
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            if (l.frontSide == LINE_SIDE_NONE && l.backSide == LINE_SIDE_NONE)
                places.Add(gLevel.vertexes[l.startVertex], gLevel.vertexes[l.endVertex], 0);
        }
        return places;
    }

    // The walls of one new sector between two regions that are not pieces
    // of such walls before: a drawing that cuts one leaves pieces of it.
    // Pieces of an old sector that a closed drawing does not enclose all
    // keep it, whatever lies between them (a line inside the sector, a
    // spike of an outline drawn back over itself); a sector an open drawing
    // (or two clicks) cuts in two is two sectors.
    static int NewWallsOfOneSector(const std::vector<uint32_t>& lines, const Before& b, bool closed)
    {
        int made = 0;
        for (uint32_t L : lines) {
            if (closed && LineSideSector(gLevel, L, 1) < b.sectors)
                continue;
            const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
            const Vertex& c = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
            bool piece = false;
            for (const auto& [p, q] : b.sameLines)
                piece = piece || (DrawnDistance(a, p, q) < 1 && DrawnDistance(c, p, q) < 1);
            made += !piece;
        }
        return made;
    }

    // 1 when every linedef without sides lies along one that had none
    // before: a piece of it, cut by the drawing.
    static bool SidelessLinesWereThere(const ObjectSet& before)
    {
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            if (l.frontSide != LINE_SIDE_NONE || l.backSide != LINE_SIDE_NONE)
                continue;
            const Vertex& a = gLevel.vertexes[l.startVertex];
            const Vertex& b = gLevel.vertexes[l.endVertex];
            bool along = false;
            for (int32_t k = 0; k < before.lineDefCount && !along; k++) {
                const LineDef& o = before.lineDefs[k];
                const Vertex& p = before.vertexes[o.startVertex];
                const Vertex& q = before.vertexes[o.endVertex];
                along = o.frontSide == LINE_SIDE_NONE && o.backSide == LINE_SIDE_NONE && DrawnDistance(a, p, q) < 1 &&
                        DrawnDistance(b, p, q) < 1;
            }
            if (!along)
                return false;
        }
        return true;
    }

    static double DrawnDistance(const Vertex& v, const Vertex& a, const Vertex& b)
    {
        return ::DistanceToSegment(v.x, v.y, a, b);
    }

    // What the level checker's "sectors closed" pass (its three steps) and
    // its sidedef checks find, but at the places given.
    static size_t CheckerFindings(const Places& faults, std::string* texts = nullptr)
    {
        std::vector<uint32_t> unused;
        size_t n = 0;
        for (const Findings& found :
             {FindOpenSectors(gLevel), FindWrongSectorsBeside(gLevel), FindMissingSecondSides(gLevel),
              FindSideDefReferenceErrors(gLevel, 1, &unused), FindSectorReferenceErrors(gLevel, &unused)})
            for (const CheckFinding& f : found) {
                if ((f.kind == OBJ_VERTEXES && faults.Hold(f.number)) ||
                    (f.kind == OBJ_LINEDEFS && faults.HoldLine(f.number)) || faults.Name(f))
                    continue;
                n++;
                if (texts && !f.lines.empty())
                    *texts += "\n    " + f.lines[0].text + " (" + std::to_string(f.kind) + " " +
                              std::to_string(f.number) + (f.lines.size() > 1 ? ": " + f.lines[1].text : std::string()) +
                              ")";
            }
        return n;
    }

    // 1 when the lines close a loop: one of them joins two vertexes the
    // lines before it already join.
    static bool CloseALoop(const std::vector<uint32_t>& lines)
    {
        std::map<uint32_t, uint32_t> up;
        auto root = [&](uint32_t v) {
            for (auto at = up.find(v); at != up.end(); at = up.find(v))
                v = at->second;
            return v;
        };
        for (uint32_t L : lines) {
            const uint32_t a = root(gLevel.lineDefs[L].startVertex), b = root(gLevel.lineDefs[L].endVertex);
            if (a == b)
                return true;
            up[a] = b;
        }
        return false;
    }

    // The lines a drawing left with the void on both hands (a piece of a
    // line between two walls, a spur out and back): they stay, their first
    // side facing a new sector of their own that no other line shows, and
    // close no loop (a room on open ground is shown by fronts alone too,
    // round it). The sectors and the lines; a fault when such a sector is
    // shown by anything but lines along the drawn outline (or two walls of a
    // sliver brought onto one course) with nothing behind them.
    struct Loose {
        std::set<int32_t> sectors;
        std::vector<uint32_t> lines;
        std::string fault;
    };
    static Loose LooseLines(const Before& b, const std::vector<Vertex>& outline, bool closed)
    {
        Loose loose;
        std::map<int32_t, bool> onlyFronts;  // by new sector: shown only by fronts with nothing behind them
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            for (uint32_t side : {l.frontSide, l.backSide}) {
                const int32_t sector = SideSectorOf(side);
                if (sector >= b.sectors)
                    onlyFronts.emplace(sector, true).first->second &=
                        side == l.frontSide && l.backSide == LINE_SIDE_NONE;
            }
        }
        std::map<int32_t, std::vector<uint32_t>> linesOf;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const auto only = onlyFronts.find(SideSectorOf(gLevel.lineDefs[i].frontSide));
            if (only != onlyFronts.end() && only->second)
                linesOf[only->first].push_back((uint32_t)i);
        }
        for (auto& [sector, lines] : linesOf)
            if (!CloseALoop(lines))
                loose.sectors.insert(sector);
        for (int32_t i = 0; i < gLevel.lineDefCount && loose.fault.empty(); i++) {
            const LineDef& l = gLevel.lineDefs[i];
            if (!loose.sectors.count(SideSectorOf(l.frontSide)))
                continue;
            loose.lines.push_back((uint32_t)i);
            const std::vector<Vertex> line = {gLevel.vertexes[l.startVertex], gLevel.vertexes[l.endVertex]};
            bool along = false;
            for (size_t k = 0; k + 1 < outline.size() + (closed ? 1 : 0) && !along; k++) {
                const Vertex &p = outline[k], &q = outline[(k + 1) % outline.size()];
                along = DrawnDistance(line[0], p, q) <= 12 && DrawnDistance(line[1], p, q) <= 12;
            }
            // Two walls of a sliver that the cuts brought onto one course
            // with the void on both hands are one line standing alone.
            int walls = 0;
            for (int32_t k = 0; k < b.level->set.lineDefCount && !along; k++) {
                const LineDef& o = b.level->set.lineDefs[k];
                const Vertex &p = b.level->set.vertexes[o.startVertex], &q = b.level->set.vertexes[o.endVertex];
                walls += DrawnDistance(line[0], p, q) < 1.5 && DrawnDistance(line[1], p, q) < 1.5;
                along = walls >= 2;
            }
            if (!along)
                loose.fault = "linedef " + std::to_string(i) + " faces a sector of its own away from the drawing";
        }
        return loose;
    }

    Before Look(const Shape* shape)
    {
        Before b;
        b.level = std::make_shared<LevelCopy>();
        CheckReferences(&b.withoutSides);
        b.sectors = gLevel.sectorCount;
        std::vector<uint32_t> same;
        CheckRegionSectors(gLevel, &b.mixed, &b.same, &b.islands, InFault(), &same);
        for (uint32_t L : same)
            b.sameLines.push_back(
                {gLevel.vertexes[gLevel.lineDefs[L].startVertex], gLevel.vertexes[gLevel.lineDefs[L].endVertex]});
        b.open = CheckerFindings(faults);
        b.messages = HeadlessLog().size();
        b.toolFailures = HeadlessFailures().size();
        (void)shape;
        for (int y = -kHalfHeight + 8; y < kHalfHeight; y += 2 * kGrid)
            for (int x = -kHalfWidth + 8; x < kHalfWidth; x += 2 * kGrid) {
                double px = centre.x + x + 0.37, py = centre.y + y + 0.53;
                int32_t met = -1;
                int32_t sector = SectorOfPoint(gLevel, px, py, &met);
                bool byFault = met >= 0 && faults.HoldLine((uint32_t)met);
                b.samples.push_back({px, py, sector, sector < 0 && OnOpenGround(px, py), byFault});
            }
        return b;
    }

    // The shape goes into the trail (and out at once with VOSK_DRAWING_VERBOSE).
    void Note(const Shape& s)
    {
        trail += "\n    " + s.Describe();
        if (getenv("VOSK_DRAWING_VERBOSE"))
            fprintf(stderr, "%s\n", s.Describe().c_str());
    }

    // The linedefs of a level, for VOSK_DRAWING_VERBOSE.
    static void PrintLines(const ObjectSet& set, const char* when)
    {
        for (int32_t i = 0; i < set.lineDefCount; i++) {
            const LineDef& l = set.lineDefs[i];
            const Vertex a = set.vertexes[l.startVertex], b = set.vertexes[l.endVertex];
            auto sector = [&](uint32_t sd) { return sd == LINE_SIDE_NONE ? -1 : (int)set.sideDefs[sd].sector; };
            fprintf(stderr, "%s line %d (%d,%d)-(%d,%d) sectors %d %d flags %d\n", when, i, a.x, a.y, b.x, b.y,
                    sector(l.frontSide), sector(l.backSide), l.flags);
        }
    }

    void Fail(const std::string& what)
    {
        failures++;
        if (getenv("VOSK_DRAWING_VERBOSE")) {
            if (judged)
                PrintLines(judged->set, "before");
            PrintLines(gLevel, "after");
        }
        ADD_FAILURE() << what << "\n  shapes so far:" << trail;
    }

    // The level after shape s, judged against what it was before.
    // A themed shape or a door across walls: its message, and the level as
    // it was.
    void JudgeRefusal(const Before& b)
    {
        const auto& log = HeadlessLog();
        size_t shown = 0;
        for (size_t i = b.messages; i < log.size(); i++)
            if (log[i].kind != "sound" && log[i].kind != "beep") {
                if (log[i].caption.find("Tool Error") == std::string::npos)
                    return Fail("a " + log[i].kind + " \"" + log[i].caption + "\": " + log[i].text);
                shown++;
            }
        if (shown != 1)
            return Fail("the shape across walls was not refused with one message" +
                        std::string(SameRecords(b.level->set) ? "" : " (the level changed)"));
        if (!SameRecords(b.level->set))
            return Fail("the refused shape changed the level");
    }

    // The outline the shape was drawn along: the polygon tool's from its
    // points, the others' from the shape.
    std::vector<Vertex> DrawnOutline(const Shape& s) const
    {
        std::vector<Vertex> outline;
        if (s.kind == POLYGON_TOOL)
            for (int i = 0; i < s.sides; i++)
                outline.push_back({(int16_t)gToolPointsX[i], (int16_t)gToolPointsY[i]});
        for (const Point& p : s.points)
            outline.push_back({(int16_t)p.x, (int16_t)p.y});
        return outline;
    }

    // The vertexes a line shape's clicks landed on, drawn on the level
    // before: of the ends of the lines the drawing made (along no line of
    // before) within a hand's reach of the pointer (the point nudged, at
    // the view's scale of 1), the nearest to the point; else the point. A
    // drawing may begin a unit or two off a vertex the point was on, and
    // make vertexes where it crosses lines by a click.
    std::vector<Vertex> LandedOutline(const Shape& s, const ObjectSet& before) const
    {
        auto made = [&](int32_t i) {
            const Vertex& a = gLevel.vertexes[gLevel.lineDefs[i].startVertex];
            const Vertex& b = gLevel.vertexes[gLevel.lineDefs[i].endVertex];
            for (int32_t k = 0; k < before.lineDefCount; k++) {
                const Vertex& c = before.vertexes[before.lineDefs[k].startVertex];
                const Vertex& e = before.vertexes[before.lineDefs[k].endVertex];
                if (::DistanceToSegment(a.x, a.y, c, e) <= 1 && ::DistanceToSegment(b.x, b.y, c, e) <= 1)
                    return false;
            }
            return true;
        };
        std::vector<Vertex> ends;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++)
            if (made(i))
                ends.push_back(gLevel.vertexes[gLevel.lineDefs[i].startVertex]),
                    ends.push_back(gLevel.vertexes[gLevel.lineDefs[i].endVertex]);
        std::vector<Vertex> outline = DrawnOutline(s);
        for (size_t i = 0; i < outline.size() && i < nudged.size(); i++) {
            const Vertex aimed = outline[i];
            const double x = aimed.x + nudged[i].x, y = aimed.y - nudged[i].y;
            double nearest = INFINITY;
            for (const Vertex& v : ends) {
                const double off = std::hypot(v.x - aimed.x, v.y - aimed.y);
                if (std::hypot(v.x - x, v.y - y) < 4.5 && off < nearest)
                    nearest = off, outline[i] = v;
            }
        }
        return outline;
    }

    // 1 when every answer the shape scripted was taken: a question it expected
    // that never came, left over, would answer a later shape's question
    // instead, and show only at the end of the search, far from its cause.
    bool AnswersTaken()
    {
        if (HeadlessUnusedAnswers() == 0)
            return true;
        Fail(std::to_string(HeadlessUnusedAnswers()) +
             " scripted answer(s) left over: a question the shape expected was not asked");
        return false;
    }

    void Judge(const Shape& s, const Before& b)
    {
        judged = b.level;
        if (HeadlessFailures().size() > b.toolFailures)
            return Fail("the tool stopped");
        if (!AnswersTaken())
            return;
        if (s.Refused())
            return JudgeRefusal(b);
        int withoutSides = 0;
        std::string refs = CheckReferences(&withoutSides);
        if (!refs.empty())
            return Fail(refs);
        if (withoutSides > b.withoutSides && !SidelessLinesWereThere(b.level->set))
            return Fail("a linedef without sides");
        // Every line of the clicks is there, whole or in pieces.
        const std::vector<Vertex> outline = DrawnOutline(s);
        if (s.kind != PASTE) {
            std::string kept = CheckClickedLinesKept(gLevel, outline, s.Closed(), 12);
            if (!kept.empty())
                return Fail(kept);
        }
        const Loose loose = LooseLines(b, outline, s.Closed());
        if (!loose.fault.empty())
            return Fail(loose.fault);
        auto isLoose = [&](uint32_t L) {
            return std::find(loose.lines.begin(), loose.lines.end(), L) != loose.lines.end();
        };
        leftLoose = !loose.lines.empty();
        Places excused = faults;
        for (uint32_t L : loose.lines)
            excused.Add(gLevel.vertexes[gLevel.lineDefs[L].startVertex], gLevel.vertexes[gLevel.lineDefs[L].endVertex],
                        0);
        excused.sectors.insert(loose.sectors.begin(), loose.sectors.end());
        // Regions round lines that cross without a vertex, or round a stack
        // that disagrees with itself, have no shape of their own: a shape that
        // reaches one is judged by what must stay as it was away from it.
        const bool reached = faults.Reached(outline);
        reachedFault = reached;
        if (!reached) {
            int mixed = 0, same = 0, islands = 0;
            std::vector<uint32_t> sameLines;
            std::string regions = CheckRegionSectors(
                gLevel, &mixed, &same, &islands, [&](uint32_t L) { return faults.HoldLine(L) || isLoose(L); },
                &sameLines);
            if (mixed > b.mixed || NewWallsOfOneSector(sameLines, b, s.Closed()) > 0 || islands > b.islands)
                return Fail(regions + " (regions of several sectors " + std::to_string(b.mixed) + " -> " +
                            std::to_string(mixed) + ", walls of one sector between regions " + std::to_string(b.same) +
                            " -> " + std::to_string(same) + ", groups showing another sector " +
                            std::to_string(b.islands) + " -> " + std::to_string(islands) + ")");
            std::string findings;
            if (CheckerFindings(excused.Now(), &findings) > b.open)
                return Fail("the checker finds a sector not closed or a sidedef wrong:" + findings);
        }
        // Two clicks ask how to split, and nothing more.
        const auto& log = HeadlessLog();
        int asked = s.SplitQuestions();
        for (size_t i = b.messages; i < log.size(); i++)
            if (log[i].kind != "sound" && log[i].kind != "beep" && !(log[i].text == "SplitOptions" && asked-- > 0))
                return Fail("a " + log[i].kind + " \"" + log[i].caption + "\": " + log[i].text);
        // Everything a hand's reach (the snapping) away from the shape is as
        // it was.
        const std::vector<Vertex> landed = s.Closed() ? outline : LandedOutline(s, b.level->set);
        std::string away =
            CheckAwayAsItWas(b.level->set, gLevel, landed, s.Closed(), 12, [this](const Vertex& a, const Vertex& c) {
                return faults.HoldPoint(a) || faults.HoldPoint(c);
            });
        if (!away.empty())
            return Fail(away);
        if (reached)
            return;  // it reached a fault: the checks above judge it
        // The points of the view show what they showed, by content, but
        // where the shape encloses them: the pasted room, open ground a
        // sector of its own, a piece of a sector a copy of it.
        Shape drawn = s;
        drawn.points.clear();
        for (const Vertex& v : outline)
            drawn.points.push_back({v.x, v.y});
        // A polyline ended with Esc encloses the regions it closes.
        const std::vector<std::vector<Vertex>> closedRegions =
            s.Closed() ? std::vector<std::vector<Vertex>>{} : RegionsClosedBy(b.level->set, gLevel, landed);
        auto enclosed = [&](double x, double y) {
            if (s.Closed())
                return EnclosedByOutline(outline, x, y);
            return std::any_of(closedRegions.begin(), closedRegions.end(),
                               [&](const std::vector<Vertex>& region) { return Inside(region, x, y); });
        };
        for (const Before::Sample& p : b.samples) {
            // Points by a line may change sides where a crossing was rounded.
            if (DistanceToOutline(drawn, p.x, p.y) < 12 || NearALine(p.x, p.y))
                continue;
            if (p.byFault)
                continue;
            int32_t met = -1;
            int32_t now = SectorOfPoint(gLevel, p.x, p.y, &met);
            if (met >= 0 && isLoose((uint32_t)met))
                continue;  // a ray that meets a loose line first tells nothing
            const bool inside = enclosed(p.x, p.y);
            std::string where = " at (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
            if (s.kind == PASTE && inside) {
                if (now < 0)
                    return Fail("the pasted room is void" + where);
                continue;
            }
            std::string shown =
                CheckSectorShown(b.level->set, p.sector, gLevel, now, inside ? INSIDE_DRAWING : OUTSIDE_DRAWING);
            if (!shown.empty())
                return Fail("the point" + where + " " + shown);
            if (p.sector < 0 && inside && p.openGround && now < b.sectors)
                return Fail("what the shape encloses is " +
                            (now < 0 ? std::string("void") : "old sector " + std::to_string(now)) + where);
        }
    }

    // The search on a base: VOSK_DRAWING_SEQUENCES sequences (say 2000 for
    // a longer search) of seed VOSK_DRAWING_SEED (1), else `normal`, which
    // the normal run takes in seconds; VOSK_DRAWING_SEQUENCE=n draws only
    // sequence n of the seed. Each sequence has its own generator
    // (SequenceSeed), so a failure names its sequence and seed.
    void Search(Base base, int normal, int shapes)
    {
        const char* count = getenv("VOSK_DRAWING_SEQUENCES");
        const char* seedText = getenv("VOSK_DRAWING_SEED");
        const char* one = getenv("VOSK_DRAWING_SEQUENCE");
        const uint32_t seed = seedText ? (uint32_t)strtoul(seedText, nullptr, 10) : 1;
        const uint32_t first = one ? (uint32_t)strtoul(one, nullptr, 10) : 0;
        const uint32_t n = one ? 1 : count ? (uint32_t)strtoul(count, nullptr, 10) : (uint32_t)normal;
        for (uint32_t i = first; i < first + n && failures == 0; i++)
            RunSequence(SequenceSeed(seed, base, i), base, shapes,
                        "sequence " + std::to_string(i) + " of seed " + std::to_string(seed) +
                            " (alone: VOSK_DRAWING_SEED=" + std::to_string(seed) +
                            " VOSK_DRAWING_SEQUENCE=" + std::to_string(i) + ")");
    }

    // One sequence from the generator's seed (named so in a failure):
    // shapes drawn in one run of the line tool, or each in a run of its own
    // (line, rectangle or polygon tool).
    void RunSequence(uint64_t seed, Base base, int shapes, const std::string& name = "")
    {
        const std::string called = name.empty() ? "seed " + std::to_string(seed) : name;
        SCOPED_TRACE(called);
        Random rng(seed);
        UseLevel(base, rng);
        bool oneRun = rng.Chance(50);
        trail = "\n  " + called + " on " + kBaseNames[base] + " round (" + std::to_string(centre.x) + "," +
                std::to_string(centre.y) + ")" + (oneRun ? ", one run of the line tool" : ", separate runs");
        if (getenv("VOSK_DRAWING_VERBOSE"))
            fprintf(stderr, "%s\n", trail.c_str() + 1);
        int before = failures;
        if (oneRun) {
            // Each shape is chosen when the one before it is done.
            int left = shapes;
            DrawInOneRun(&rng, [&](Shape* next) {
                if (leftLoose)
                    return false;
                do {
                    *next = NextLineShape(rng);
                } while (!Drawable(*next) || next->kind == LINE_REMAINS);
                return left-- > 0;
            });
            return;
        }
        for (int k = 0; k < shapes && failures == before && !leftLoose; k++) {
            Shape s;
            bool tool = rng.Chance(35);
            do {
                s = tool ? NextToolShape(rng) : NextLineShape(rng);
            } while (!Drawable(s));
            DrawAndJudge(&rng, s);
        }
    }

    // Shapes drawn one after another in one run of the line tool, each judged
    // when the next is chosen: the script grows from a step at its end.
    // next gives the next shape, false when there is none.
    void DrawInOneRun(Random* rng, const std::function<bool(Shape*)>& next)
    {
        const int before = failures;
        Shape current;
        Before look;
        bool drawn = false;
        int waits = 0;
        std::function<void()> step = [&]() {
            // Long work inside the tool looks at the input now and then
            // (Esc ends it), which takes this step too early: it waits. A
            // question the tool asks takes it too, for ever: the question
            // is left to the script's end.
            if (gDrawVertexList && ++waits < 1000000) {
                HeadlessStep(step);
                return;
            }
            if (gDrawVertexList)
                return Fail("the tool asked a question, or never ended the drawing");
            waits = 0;
            if (drawn)
                Judge(current, look);
            if (!next(&current) || failures > before) {
                HeadlessMouseDown(window, 5, 5, HEADLESS_RIGHT);  // leaves the tool
                return;
            }
            drawn = true;
            Note(current);
            look = Look(&current);
            ScriptLineShape(rng, current);
            HeadlessStep(step);
        };
        HeadlessStep(step);
        RunTool([] { RunLineDraw(); });
    }

    // One shape in a run of its own tool, judged.
    void DrawAndJudge(Random* rng, const Shape& s)
    {
        Note(s);
        Before look = Look(&s);
        if (s.kind == PASTE) {
            RunTool([&] { RunPasteShape(s); });
        } else if (s.kind == RECTANGLE_TOOL || s.kind == POLYGON_TOOL || s.Refused()) {
            if (s.Refused())
                HeadlessAnswer("Tool Error", IDOK);
            RunTool([&] { RunShapeTool(s); });
        } else if (s.kind == LINE_REMAINS) {
            std::pair<double, double> at;
            const Sector room = DrawRoomsRemains(s, &at);
            Judge(s, look);
            const int32_t now = SectorOfPoint(gLevel, at.first, at.second);
            if (now < 0 || memcmp(&gLevel.sectors[now], &room, sizeof room) != 0 || !CheckSectorsClosed({now}).empty())
                Fail("the room closed again from its remains is not its sector as it was, closed");
            return;
        } else {
            ScriptLineShape(rng, s);
            HeadlessMouseDown(window, 5, 5, HEADLESS_RIGHT);
            RunTool([] { RunLineDraw(); });
        }
        const int before = failures;
        Judge(s, look);
        if (failures == before && (s.kind == LINE_CLOSED || s.kind == LINE_ON_FIRST))
            JudgeInRuns(Random(rng ? rng->state : s.points.size()), s, look);
    }

    // The room of shape s (LINE_REMAINS) drawn and closed, its sector given
    // what a mapper gives a secret closet, its walls from the shape's
    // corner deleted as the Delete key deletes them (the wall after them cut
    // in two lines at its middle when the shape says), then closed again
    // from the gap's ends: the sector as it was before the deletes. *at: a
    // point of the room, on what was open ground where it can (its middle,
    // else by a corner: a pillar it closed round may stand in the middle,
    // the room may take in a piece of a sector beside it).
    Sector DrawRoomsRemains(const Shape& s, std::pair<double, double>* at)
    {
        const double mx = (s.points[0].x + s.points[2].x) * 0.5, my = (s.points[0].y + s.points[2].y) * 0.5;
        std::vector<std::pair<double, double>> points = {{mx + 0.37, my + 0.53}};
        for (size_t k = 0; k < 4; k++) {
            const double dx = mx - s.points[k].x, dy = my - s.points[k].y, length = std::hypot(dx, dy);
            points.push_back({s.points[k].x + dx / length * 4 + 0.37, s.points[k].y + dy / length * 4 + 0.53});
        }
        std::vector<bool> open;
        for (const auto& [x, y] : points)
            open.push_back(SectorOfPoint(gLevel, x, y) < 0);
        for (const Point& p : s.points)
            HandClick(nullptr, p);
        HeadlessClick(window, 5, 5, HEADLESS_RIGHT);
        HeadlessMouseDown(window, 5, 5, HEADLESS_RIGHT);
        RunTool([] { RunLineDraw(); });
        int32_t sector = -1;
        for (int pass = 0; pass < 2 && sector < 0; pass++)
            for (size_t k = 0; k < points.size() && sector < 0; k++)
                if ((open[k] || pass) && SectorOfPoint(gLevel, points[k].first, points[k].second) >= 0)
                    *at = points[k], sector = SectorOfPoint(gLevel, at->first, at->second);
        if (sector < 0)
            return Sector{};
        Sector& room = gLevel.sectors[sector];
        room.floorHeight = 24, room.ceilingHeight = 200, room.light = 176, room.special = 9, room.tag = 5;
        const Sector kept = room;
        auto corner = [&](int k) { return s.points[(size_t)(s.corner + k) % 4]; };
        auto lineAt = [](Point a, Point b) {
            for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
                const Vertex p = gLevel.vertexes[gLevel.lineDefs[i].startVertex];
                const Vertex q = gLevel.vertexes[gLevel.lineDefs[i].endVertex];
                if ((p.x == a.x && p.y == a.y && q.x == b.x && q.y == b.y) ||
                    (p.x == b.x && p.y == b.y && q.x == a.x && q.y == a.y))
                    return i;
            }
            return -1;
        };
        IndexNode* gone = nullptr;
        for (int k = 0; k < s.wall; k++) {
            const int32_t L = lineAt(corner(k), corner(k + 1));
            if (L >= 0)
                PushIndex(&gone, (uint32_t)L);
        }
        const uint16_t expert = gEditorSettings.expertMode;
        gEditorSettings.expertMode = 1;  // deleted without the question
        DeleteSelectedObjects(window, OBJ_LINEDEFS, &gone, -1, 0);
        gEditorSettings.expertMode = expert;
        FreeIndexList(&gone);
        if (s.wallReversed) {
            const Point a = corner(s.wall), b = corner(s.wall + 1);
            const int32_t L = lineAt(a, b);
            if (L >= 0 && InsertObject(&gLevel, OBJ_VERTEXES, (uint32_t)-1, (a.x + b.x) / 2, (a.y + b.y) / 2))
                SplitLinedefAtVertex((uint32_t)L, (uint32_t)gLevel.vertexCount - 1);
        }
        auto run = [&](int from, int to) {
            for (int k = from; k <= to; k++)
                HandClick(nullptr, corner(k));
            if (to - from == 1)
                HeadlessAnswer("Split Options", IDCANCEL);
            HeadlessKey(VK_ESCAPE);
            HeadlessMouseDown(window, 5, 5, HEADLESS_RIGHT);
            RunTool([] { RunLineDraw(); });
        };
        if (s.escape)
            run(0, s.wall);
        else
            for (int k = 0; k < s.wall; k++)
                run(k, k + 1);
        return kept;
    }

    // The clicks of closed shape s, which one run of the line tool just drew
    // on the level of b (the pointer off them by `nudged`), drawn again on
    // that level in 2 to 4 runs split at random clicks. Each run but the
    // last ends at random with Esc, a right click or a click back on its
    // first point (two clicks: "1. Exit" of the split's options); the last
    // goes from its split round to the first click and ends there with Esc,
    // or closes on its first corner (the earlier runs' clicks again) with a
    // right click, or, after earlier runs of one line, with a right click
    // or a click back along it. Where no earlier run closes a room by
    // itself, nor only runs along old lines, the level is the one of one
    // run: the same lines, each side facing the same closed room, the rooms
    // alike in their fields, and, where no click cut a line (whose textures
    // the tool takes on for its next lines), the sides' textures. The same
    // clicks ended with Esc, where the closing side runs along old lines,
    // give the level of one run too. The level of the one run goes on.
    void JudgeInRuns(Random rng, const Shape& s, const Before& b)
    {
        const size_t n = s.points.size();
        if (n < 3 || reachedFault)
            return;
        const std::vector<Point> nudges = nudged;
        LevelCopy oneRun;
        auto restore = [](const ObjectSet& set) {
            FreeObjectSet(&gLevel);
            CopyObjectSet(&gLevel, &set);
        };
        auto vertex = [](Point p) { return Vertex{(int16_t)p.x, (int16_t)p.y}; };
        auto alongOldLines = [&](Point p, Point q) { return AlongLinesOf(b.level->set, vertex(p), vertex(q)); };
        bool cutsALine = false;  // a click landed on a line of before, between its ends
        for (const Point& p : s.points)
            for (int32_t L = 0; L < b.level->set.lineDefCount; L++) {
                const Vertex& a = b.level->set.vertexes[b.level->set.lineDefs[L].startVertex];
                const Vertex& c = b.level->set.vertexes[b.level->set.lineDefs[L].endVertex];
                cutsALine = cutsALine || (::DistanceToSegment(p.x, p.y, a, c) < 1.5 &&
                                          std::hypot(p.x - a.x, p.y - a.y) > 1 && std::hypot(p.x - c.x, p.y - c.y) > 1);
            }
        const auto textures = [&](const Vertex&, const Vertex&) { return !cutsALine; };
        auto compare = [&](const std::string& how) {
            const std::string differ = CompareClosedRooms(oneRun.set, gLevel, textures);
            if (!differ.empty()) {
                if (getenv("VOSK_DRAWING_VERBOSE"))
                    PrintLines(oneRun.set, "one");
                Fail(how + ": not the level of one run: " + differ);
            }
            restore(oneRun.set);
        };
        // The clicks scripted so far run as the tool, ended with Esc or a
        // right click: 0 where a question they expected never came.
        auto run = [&](bool escape) {
            if (escape)
                HeadlessKey(VK_ESCAPE);
            else
                HeadlessClick(window, 5, 5, HEADLESS_RIGHT);
            HeadlessMouseDown(window, 5, 5, HEADLESS_RIGHT);
            RunTool([] { RunLineDraw(); });
            return AnswersTaken();
        };
        // The same clicks ended with Esc where the closing side runs along
        // old lines: but where the right click's closing line, between two
        // walls less than a unit apart, ends off both, it stays a line of its
        // own, which Esc does not draw.
        if (s.kind == LINE_CLOSED && alongOldLines(s.points[n - 1], s.points[0])) {
            const std::vector<Vertex> ends = LandedOutline(s, b.level->set);
            restore(b.level->set);
            for (size_t i = 0; i < n; i++)
                HandClick(nullptr, s.points[i], i < nudges.size() ? nudges[i] : Point{0, 0});
            run(true);
            if (LinesAlongSegment(oneRun.set, ends[n - 1], ends[0]) == LinesAlongSegment(gLevel, ends[n - 1], ends[0]))
                compare("ended with Esc, its closing side along old lines");
            restore(oneRun.set);
            if (failures)
                return;
        }
        // The runs: the clicks each begins at.
        std::vector<size_t> splits = {0};
        const int runs = rng.Range(2, std::min(4, (int)n));
        while ((int)splits.size() < runs) {
            const size_t k = (size_t)rng.Range(1, (int)n - 1);
            if (std::find(splits.begin(), splits.end(), k) == splits.end())
                splits.push_back(k);
        }
        std::sort(splits.begin(), splits.end());
        // Where each click landed: a vertex on the point it aimed at, else
        // the nearest vertex its run made (a click beside a sliver's walls
        // lands on the one nearer the pointer, a unit off where it aimed),
        // else the nearest within 4 units.
        std::vector<Point> landed(s.points.begin(), s.points.end());
        auto land = [&](size_t i, int32_t madeFrom) {
            auto nearest = [&](int32_t from, double within) {
                for (int32_t v = from; v < gLevel.vertexCount; v++) {
                    const Vertex& p = gLevel.vertexes[v];
                    const double off = std::hypot(p.x - s.points[i].x, p.y - s.points[i].y);
                    if (off < within)
                        within = off, landed[i] = {p.x, p.y};
                }
                return within;
            };
            if (nearest(0, 0.5) >= 0.5 && nearest(madeFrom, 4) >= 4)
                nearest(0, 4);
        };
        auto click = [&](size_t i) { HandClick(nullptr, s.points[i], i < nudges.size() ? nudges[i] : Point{0, 0}); };
        auto clickBack = [&](size_t i) { HandClick(nullptr, landed[i], Point{0, 0}); };
        // Two clicks that cut nothing ask how to split; that the drawing
        // takes "1. Exit" of.
        auto twoClicks = [&](Point p, Point q) {
            Shape straight;
            straight.points = {p, q};
            if (!Clear(straight))
                return false;
            HeadlessAnswer("Split Options", IDCANCEL);
            return true;
        };
        static const char* const kEarlyEndings[] = {"Esc", "a right click", "a click back on its first point"};
        std::string how = "drawn in " + std::to_string(runs) + " runs:";
        restore(b.level->set);
        bool onlyAlongOldLines = true;
        for (size_t j = 0; j + 1 < splits.size(); j++) {
            const size_t from = splits[j], to = splits[j + 1];
            const int before = CountClosedRooms(gLevel), vertexes = gLevel.vertexCount;
            const int ending = to - from == 1 ? rng.Range(0, 1) : rng.Range(0, 2);
            how += " to click " + std::to_string(to + 1) + " ended with " + kEarlyEndings[ending] + ",";
            if (to - from == 1 && !twoClicks(from ? landed[from] : s.points[from], s.points[to]))
                return restore(oneRun.set);
            from ? clickBack(from) : click(from);
            for (size_t i = from + 1; i <= to; i++) {
                click(i);
                onlyAlongOldLines = onlyAlongOldLines && alongOldLines(s.points[i - 1], s.points[i]);
            }
            if (ending == 2)
                clickBack(from);
            if (!run(ending == 0))
                return restore(oneRun.set);
            for (size_t i = from; i <= to; i++)
                land(i, vertexes);
            if (CountClosedRooms(gLevel) > before)
                return restore(oneRun.set);  // it closed a room by itself
        }
        if (onlyAlongOldLines)
            return restore(oneRun.set);
        // The last run, from its split round to the first click.
        const size_t k = splits.back();
        const int ending = rng.Range(0, k == 1 ? 3 : 1);
        static const char* const kEndings[] = {"Esc on the first click", "closed on its first corner",
                                               "a right click along the first run", "a click back along the first run"};
        how += std::string(" the last ") + kEndings[ending];
        if (n - k == 1 && ending == 0 && !twoClicks(landed[k], landed[0]))
            return restore(oneRun.set);
        clickBack(k);
        for (size_t i = k + 1; i < n; i++)
            click(i);
        // The one run's click that closed the shape on its first corner,
        // the pointer where it was.
        if (s.kind == LINE_ON_FIRST && nudges.size() > n)
            HandClick(nullptr, s.points[0], nudges[n]);
        else
            clickBack(0);
        if (ending == 1)
            for (size_t i = 1; i <= k; i++)
                clickBack(i);
        if (ending == 3)
            clickBack(k);
        if (!run(ending == 0))
            return restore(oneRun.set);
        compare(how);
    }

    // A tool that waits for input the script does not hold (a question
    // nobody answers) stops there instead of waiting for ever.
    void RunTool(const std::function<void()>& tool)
    {
        if (HeadlessRun(tool).end != HEADLESS_RETURNED)
            Fail("the tool waited for input that never came");
    }

    // Ctrl+V of a copied room (its own sector, 128 high) with "All New
    // Sectors", as the command runs it; Enter drops it with its lower left
    // corner at the pointer.
    void RunPasteShape(const Shape& s)
    {
        Point low = s.points[0], high = s.points[2];
        CopyRoomToBuffer((int16_t)(high.x - low.x), (int16_t)(high.y - low.y), 128);
        SetCursorClientPos(window, SX(low.x), SY(low.y));
        HeadlessKey(VK_RETURN);
        PushUndo(1);
        gToolRunning = 1;
        PasteMode(&gLevel, 0, 0, TAGS_RENUMBER);
        gToolRunning = 0;
    }

    // Ctrl+R or Ctrl+P as the command runs them: the shape's size set, two
    // clicks at its centre place it there.
    void RunShapeTool(const Shape& s)
    {
        gEditorSettings.toolContinue = 0;
        int16_t* p = gEditorSettings.shapeParams;
        SetCursorClientPos(window, SX(s.centre.x), SY(s.centre.y));
        Click(s.centre.x, s.centre.y);
        Click(s.centre.x, s.centre.y);
        gToolRunning = 1;
        SelectLinedefsAddedSince(window, &gLevel, 0);
        int16_t depth = s.Refused() ? 8 : 0, angle = 0;
        if (s.kind != POLYGON_TOOL) {
            const int theme = s.kind == DOOR ? SHAPE_DOOR : s.kind == THEMED_RECTANGLE ? s.theme : SHAPE_DIRECT;
            p[SHAPE_RECT_WIDTH] = (int16_t)s.width, p[SHAPE_RECT_LENGTH] = (int16_t)s.length;
            RunRectangleTool(window, theme, &p[SHAPE_RECT_WIDTH], &p[SHAPE_RECT_LENGTH], &depth, &angle);
        } else {
            p[SHAPE_POLY_SIDES] = (int16_t)s.sides, p[SHAPE_POLY_RADIUS] = (int16_t)s.radius;
            RunPolygonTool(window, SHAPE_DIRECT, &p[SHAPE_POLY_SIDES], &p[SHAPE_POLY_RADIUS], &depth, &angle);
        }
        SelectLinedefsAddedSince(window, &gLevel, 2);
        gToolRunning = 0;
    }
};

// The judge reads what a side shows by its sector's content: a room away
// from the drawing moved to a copy of its sector without the tag and the
// special has changed, one moved to a copy alike has not; inside a closed
// drawing the copy without them is what the drawing makes.
TEST_F(DrawingPropertyTest, JudgeReadsSectorsByContent)
{
    Sketch k;
    int lift = k.Sector(0, 128, 5, 9);
    k.Loop({k.V(0, 0), k.V(0, 128), k.V(128, 128), k.V(128, 0)}, lift);
    UseSketch(k);
    const LevelCopy before;
    const std::vector<Vertex> away = {{512, 512}, {512, 640}, {640, 640}, {640, 512}};
    const std::vector<Vertex> round = {{-64, -64}, {-64, 192}, {192, 192}, {192, -64}};
    const struct {
        const char* what;
        uint16_t tag, special;
        const std::vector<Vertex>& outline;
        bool changed;
    } cases[] = {
        {"a copy without its tag and special, away from the drawing", 0, 0, away, true},
        {"a copy alike, away from the drawing", 5, 9, away, false},
        {"a copy without its tag and special, inside the drawing", 0, 0, round, false},
        {"a copy with another tag, inside the drawing", 6, 9, round, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseSketch(k);
        InsertObject(&gLevel, OBJ_SECTORS, 0, 0, 0);
        gLevel.sectors[1].tag = c.tag, gLevel.sectors[1].special = c.special;
        for (int32_t i = 0; i < gLevel.sideDefCount; i++)
            gLevel.sideDefs[i].sector = 1;
        EXPECT_EQ(!CheckAwayAsItWas(before.set, gLevel, c.outline, true, 12).empty(), c.changed)
            << CheckAwayAsItWas(before.set, gLevel, c.outline, true, 12);
    }
}

TEST_F(DrawingPropertyTest, ShapesOnANewLevel) { Search(NEW_LEVEL, 300, 8); }

TEST_F(DrawingPropertyTest, ShapesOnMap01) { Search(MAP01, 100, 6); }

TEST_F(DrawingPropertyTest, ShapesOnE3M6) { Search(E3M6, 60, 6); }

TEST_F(DrawingPropertyTest, ShapesAmongOddThings) { Search(ODDITIES, 150, 8); }

TEST_F(DrawingPropertyTest, ShapesAgainstNotchedWalls) { Search(NOTCHES, 100, 8); }

namespace {

Shape Polyline(ShapeKind kind, std::vector<Point> points, std::vector<Point> nudges = {})
{
    Shape s;
    s.kind = kind, s.points = std::move(points), s.nudges = std::move(nudges), s.how = "found";
    return s;
}

// Walls first: the first `wall` points (drawn back when reversed) ended
// with Esc, then the room from their ends (ended with Esc on the first when
// escape, else a right click).
Shape WallsThenRoom(std::vector<Point> points, int wall, bool reversed, bool escape, std::vector<Point> nudges = {})
{
    Shape s = Polyline(LINE_WALL_FIRST, std::move(points), std::move(nudges));
    s.wall = wall, s.wallReversed = reversed, s.escape = escape;
    return s;
}

Shape PolygonTool(Point centre, int sides, int radius)
{
    Shape s;
    s.kind = POLYGON_TOOL, s.centre = centre, s.sides = sides, s.radius = radius, s.how = "found";
    return s;
}

// Two clicks, the options answered "Exit".
Shape TwoClicks(Point a, Point b) { return Polyline(LINE_TWO_CLICKS, {a, b}); }

// A rectangle with a theme, or a door, placed across walls: refused.
Shape ThemedRectangle(Point centre, int width, int length, int theme)
{
    Shape s = RectangleTool(centre, width, length);
    s.kind = THEMED_RECTANGLE, s.theme = theme;
    return s;
}

Shape Door(Point centre, int width, int length)
{
    Shape s = RectangleTool(centre, width, length);
    s.kind = DOOR;
    return s;
}

// A room pasted on open ground, its corners from the lower left one.
Shape PastedRoom(std::vector<Point> corners)
{
    Shape s = Polyline(PASTE, std::move(corners));
    s.how = "on open ground";
    return s;
}

struct FoundCase {
    const char* fault;
    Base base;
    Point centre;
    std::vector<Shape> shapes;
    bool oneRun = false;  // the shapes drawn in one run of the line tool
};

}  // namespace

// Two clicks are drawn only where each lands as aimed, so that the line
// between them is one and the split options come: the tool takes a vertex
// within the drawing range of the pointer, and a click goes onto the line
// nearest the pointer when that line passes within the range of the point,
// and the hand puts the pointer up to kHandOffset pixels off.
TEST_F(DrawingPropertyTest, TwoClicksOnlyWhereEachLandsAsAimed)
{
    Sketch k;
    int room = k.Sector(0, 128);
    k.Loop({k.V(-128, -128), k.V(-128, 128), k.V(128, 128), k.V(128, -128)}, room);
    // Two walls in the room meeting at (0, 2): one down through the grid
    // point (0, 0), one slanting off to the lower left, within a unit and a
    // half of it; and a wall whose end is 2 and 3 units off (64, -128).
    int meet = k.V(0, 2);
    k.Line(k.V(0, -32), meet, room, room);
    k.Line(meet, k.V(-8, -7), room, room);
    k.Line(k.V(66, -125), k.V(80, -100), room, room);
    const struct {
        const char* what;
        Point to;
        bool lands;
    } cases[] = {
        {"a point on a wall with another wall within the drawing range", {0, 0}, false},
        {"a point on a wall with a vertex within the pointer's reach", {64, -128}, false},
        {"a point on a wall clear of others", {0, -16}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseSketch(k);
        faults = LevelFaults();
        centre = {0, 0};
        gViewOriginX = 0, gViewOriginY = 0;
        Shape s = Polyline(LINE_TWO_CLICKS, {{64, 48}, c.to}, {{0, 0}, {-kHandOffset, -kHandOffset}});
        EXPECT_EQ(Clear(s), c.lands);
        // Where it lands as aimed, the hand farthest off still draws one line
        // and the options come.
        if (c.lands)
            DrawAndJudge(nullptr, s);
    }
}

// A line across the two walls of a sliver where they lie a fifth of a
// unit apart along it: the crossings, rounded to whole units, must not
// land across each other's wall, or the walls' pieces cross far from the
// line (and are cut there).
TEST_F(DrawingPropertyTest, CrossingsOfASliverKeepItsWallsApart)
{
    Sketch k;
    int above = k.Sector(0, 128), sliver = k.Sector(0, 128, 0, 9), below = k.Sector(8, 120);
    int tip = k.V(1069, -96), top = k.V(992, -120), bottom = k.V(992, -121);
    int a = k.V(992, -64), b = k.V(1136, -64), c = k.V(1136, -160), d = k.V(992, -160);
    k.Line(top, tip, sliver, above);
    k.Line(tip, bottom, sliver, below);
    k.Line(bottom, top, sliver);
    k.Line(top, a, above), k.Line(a, b, above), k.Line(b, tip, above);
    k.Line(tip, c, below), k.Line(c, d, below), k.Line(d, bottom, below);
    UseSketch(k);
    faults = LevelFaults();
    centre = {1040, -96};
    gViewOriginX = centre.x, gViewOriginY = centre.y;
    DrawAndJudge(nullptr, Polyline(LINE_OPEN, {{1152, 32}, {1040, -128}, {864, -64}}));
}

// The sequences the search above found wrong once, kept as they were
// drawn, each shape in a run of its own.
TEST_F(DrawingPropertyTest, SequencesFoundOnce)
{
    const FoundCase cases[] = {
        {"lines crossing at a slant were not cut",
         NEW_LEVEL,
         {0, 0},
         {Polyline(LINE_CLOSED, {{-336, -48}, {-336, 128}, {-112, 128}, {-112, -48}}),
          Polyline(LINE_OPEN, {{-112, -48}, {-176, 112}, {-272, -48}}),
          Polyline(LINE_OPEN, {{-112, 128}, {-224, 0}, {-320, 128}})}},
        {"a pocket of the void that a room closes off beside it became a sector",
         NEW_LEVEL,
         {0, 0},
         {Polyline(LINE_CLOSED, {{-48, 64}, {-48, 256}, {-192, 256}, {-192, 64}}),
          Polyline(LINE_CLOSED, {{-128, -48}, {-160, 16}, {-128, 64}, {-64, 80}, {-32, 16}, {-64, -32}}),
          Polyline(LINE_CLOSED, {{-160, -64}, {-240, -64}, {-240, 64}, {-160, 64}})}},
        {"a side along part of a wall left two walls on top of each other",
         NEW_LEVEL,
         {0, 0},
         {Polyline(LINE_CLOSED, {{-272, -192}, {-272, -240}, {-336, -240}, {-336, -192}}),
          Polyline(LINE_CLOSED, {{-336, -224}, {-336, -256}, {-304, -256}, {-304, -224}})}},
        {"a room in a room, sharing a wall with a room inside that one, kept the outer sector",
         NEW_LEVEL,
         {0, 0},
         {Polyline(LINE_CLOSED, {{-256, -208}, {-256, -32}, {-112, -32}, {-112, -208}}),
          Polyline(LINE_ON_FIRST, {{-160, -128}, {-208, -128}, {-208, -160}, {-160, -160}}),
          Polyline(LINE_CLOSED, {{-240, -64}, {-208, -64}, {-208, -160}, {-240, -160}})}},
        {"crossings close together rounded onto one point and left lines of no length",
         NEW_LEVEL,
         {0, 0},
         {Polyline(LINE_CLOSED, {{-176, 128}, {-176, 256}, {-64, 256}, {-64, 128}}),
          Polyline(LINE_OPEN, {{-64, 240}, {-80, 128}, {-112, 256}}),
          Polyline(LINE_ON_FIRST, {{176, 128}, {-80, 128}, {-80, 224}, {176, 224}}),
          Polyline(LINE_CLOSED, {{-96, 144}, {-96, 224}, {-320, 224}, {-320, 144}}),
          Polyline(LINE_OPEN, {{-80, 224}, {-64, 144}, {-96, 192}}),
          Polyline(LINE_OPEN, {{32, 224}, {-144, 160}, {-80, 224}})}},
        {"a new piece between two old vertexes was left without sides",
         NEW_LEVEL,
         {0, 0},
         {Polyline(LINE_CLOSED, {{368, 128}, {368, -32}, {176, -32}, {176, 128}}),
          Polyline(LINE_CLOSED, {{368, -80}, {368, 16}, {192, 16}, {192, -80}}),
          Polyline(LINE_OPEN, {{176, 16}, {208, 112}, {256, 16}}),
          Polyline(LINE_CLOSED, {{-80, 272}, {-144, 256}, {-160, 192}, {-112, 144}, {-48, 160}, {-32, 224}}),
          Polyline(LINE_OPEN, {{368, 16}, {320, 16}, {176, -32}}),
          Polyline(LINE_CLOSED, {{16, 16}, {16, 112}, {208, 112}, {208, 16}})}},
        {"a cut near a vertex bent a line past it, crossing without a vertex",
         NEW_LEVEL,
         {0, 0},
         {Polyline(LINE_ON_FIRST, {{-128, -128}, {-128, 0}, {-256, 64}, {-352, 0}, {-352, -128}, {-224, -192}}),
          Polyline(LINE_OPEN, {{-128, -112}, {-288, -160}, {-160, 0}, {-352, 0}}),
          Polyline(LINE_ON_FIRST, {{-224, 256}, {-272, 256}, {-272, 80}, {-224, 80}}),
          Polyline(LINE_OPEN, {{-352, -48}, {-240, -80}, {-160, 0}}),
          Polyline(LINE_CLOSED, {{-208, -48}, {-272, 16}, {-352, -32}, {-352, -112}, {-256, -144}}),
          Polyline(LINE_ON_FIRST, {{-128, 0}, {-128, -112}, {-48, -112}, {-48, 0}}),
          Polyline(LINE_CLOSED, {{96, 112}, {-48, 112}, {-112, 240}, {176, 240}}),
          Polyline(LINE_CLOSED, {{-160, 48}, {-336, 32}, {-368, -128}, {-224, -224}, {-96, -112}})}},
        {"a sliver between two drawn lines, judged outside, faced nothing",
         NEW_LEVEL,
         {0, 0},
         {Polyline(LINE_ON_FIRST, {{-176, 96}, {-128, 16}, {-192, -64}, {-272, -32}, {-272, 64}}),
          Polyline(LINE_CLOSED, {{128, 112}, {-16, 144}, {-96, 16}, {0, -96}, {144, -32}}),
          Polyline(LINE_CLOSED, {{304, 272}, {144, 224}, {96, 80}, {208, -48}, {368, 0}}),
          Polyline(LINE_CLOSED, {{-160, -272}, {-80, -208}, {-112, -112}, {-192, -80}, {-272, -144}, {-240, -240}}),
          Polyline(LINE_CLOSED, {{-272, 144}, {-272, 256}, {-16, 256}, {-16, 144}}),
          Polyline(LINE_ON_FIRST, {{368, -80}, {288, -80}, {288, -16}, {368, -16}}),
          Polyline(LINE_CLOSED, {{176, 32}, {176, 192}, {-80, 192}, {-80, 32}})}},
        {"a region that vertexes merged on the way joined kept two sectors",
         MAP01,
         {64, -1104},
         {Polyline(LINE_CLOSED, {{-48, -1008}, {-48, -1104}, {176, -1104}, {176, -1008}}),
          Polyline(LINE_OPEN, {{-224, -1120}, {192, -1216}, {-48, -1008}}),
          Polyline(LINE_OPEN, {{-176, -1152}, {96, -1088}, {64, -1104}})}},
        {"a click on a vertex beside a sliver of MAP01 cut the sliver's wall",
         MAP01,
         {64, -1632},
         {Polyline(LINE_OPEN, {{336, -1792}, {320, -1536}, {-176, -1728}})}},
        {"a rectangle across a sliver of MAP01 left its walls on top of each other",
         MAP01,
         {240, -1632},
         {RectangleTool({240, -1760}, 224, 96)}},
        {"a rectangle through a vertex of a sliver of MAP01 left the sliver's wall over two others",
         MAP01,
         {400, -1632},
         {RectangleTool({400, -1792}, 128, 64)}},
        {"two lines meeting by a drawn line cut it twice at their vertex, a line of no length",
         MAP01,
         {656, 880},
         {Polyline(LINE_OPEN, {{672, 928}, {992, 816}, {864, 736}}), RectangleTool({320, 848}, 96, 32),
          Polyline(LINE_OPEN, {{864, 736}, {976, 720}, {752, 992}}),
          Polyline(LINE_OPEN, {{864, 768}, {640, 1024}, {880, 848}})}},
        {"a polygon level with a vertex of MAP01 took the sector beside it",
         MAP01,
         {448, -640},
         {PolygonTool({448, -640}, 4, 32)}},
        {"an open line crossing itself in a lift gave the loop it closed a copy without the lift's tag",
         ODDITIES,
         {0, 0},
         {Polyline(LINE_OPEN, {{352, 176}, {208, 240}, {208, 176}, {352, 240}})}},
        {"two clicks answered Exit, across a lift, left both pieces the lift: closed by a right click, their two "
         "points were taken as an outline that encloses nothing",
         ODDITIES,
         {0, 0},
         {TwoClicks({352, 208}, {288, 256})}},
        // The sequences below were found by the search and are kept as their
        // clicks, with the pointer as far off each as the hand put it.
        {"cuts rounded onto one course two walls of a sliver, and the wall kept there lost its flag that blocks: "
         "its sides were given anew as a drawn line's",
         MAP01,
         {96, -704},
         {Polyline(LINE_OPEN, {{80, -464}, {368, -976}, {128, -704}}, {{-1, -3}, {2, -1}, {2, 3}}),
          Polyline(LINE_CLOSED, {{304, -608}, {304, -704}, {224, -752}, {144, -704}, {144, -608}, {224, -560}},
                   {{1, -3}, {-1, 1}, {0, 1}, {-3, -2}, {-3, -3}, {2, 2}}),
          Polyline(LINE_OPEN, {{144, -704}, {192, -496}, {128, -576}}, {{-2, -1}, {0, 2}, {1, 3}}),
          Polyline(LINE_OPEN, {{400, -464}, {288, -640}, {128, -464}}, {{-1, 1}, {0, 2}, {1, 1}}),
          Polyline(LINE_ON_FIRST, {{208, -704}, {208, -672}, {144, -672}, {144, -704}},
                   {{3, 3}, {-1, -2}, {1, -3}, {-3, -3}, {1, -2}}),
          Polyline(LINE_OPEN, {{304, -608}, {96, -896}, {272, -480}, {144, -672}},
                   {{1, -2}, {-3, 0}, {-1, 3}, {2, 2}})},
         true},
        {"the same",
         MAP01,
         {976, 1008},
         {Polyline(LINE_OPEN, {{848, 1152}, {928, 1264}, {672, 768}}, {{0, -3}, {-2, -1}, {-2, 0}}),
          Polyline(LINE_CLOSED, {{848, 768}, {640, 768}, {640, 832}, {848, 832}}, {{0, 2}, {3, 2}, {-1, 0}, {3, -2}}),
          Polyline(LINE_OPEN, {{1312, 768}, {1200, 1216}, {800, 1232}, {848, 784}}, {{1, 3}, {2, -2}, {1, 0}, {0, 3}})},
         true},
        {"cuts rounded onto one course the two walls of a sliver, and the piece of a room the wall kept there bounds "
         "got a copy of the sector past the sliver: its walls were the drawing's, so a ray found its sector",
         E3M6,
         {-2592, 992},
         {Polyline(LINE_OPEN, {{-2592, 960}, {-2224, 832}, {-2496, 928}}, {{-1, -1}, {0, 1}, {2, 2}}),
          Polyline(LINE_CLOSED, {{-2960, 752}, {-2960, 1040}, {-2800, 1040}, {-2800, 752}},
                   {{-2, 2}, {-2, -1}, {1, -1}, {3, -2}}),
          Polyline(LINE_CLOSED, {{-2784, 880}, {-2784, 960}, {-2560, 960}, {-2560, 880}},
                   {{0, 1}, {0, 2}, {-3, 1}, {1, -3}})}},
        {"an open line ended on a line inside a sector, closing a region off with it, and both regions kept the "
         "sector: a wall of one sector between them",
         ODDITIES,
         {0, 0},
         {Polyline(LINE_CLOSED, {{0, 0}, {0, 48}, {16, 48}, {16, 0}}, {{-2, 3}, {-2, 0}, {-2, -3}, {3, -1}}),
          Polyline(LINE_TWO_CLICKS, {{-160, -64}, {-160, -96}}, {{1, 1}, {2, 3}}), RectangleTool({64, 192}, 192, 96),
          RectangleTool({48, 208}, 256, 128),
          Polyline(LINE_CLOSED, {{160, 192}, {160, 16}, {-16, 16}, {-16, 192}}, {{0, -3}, {2, -2}, {0, -3}, {-2, -3}}),
          Polyline(LINE_OPEN, {{112, 16}, {0, 80}, {64, 64}, {128, 128}}, {{1, 3}, {-1, -1}, {-1, 1}, {0, 2}})}},
        {"a room beside a polygon, met by it only with a piece of a unit at a corner, was taken as enclosed and lost "
         "its special: a click beside the first point made the judged outline turn back on itself",
         E3M6,
         {-608, 1760},
         {Polyline(LINE_CLOSED, {{-928, 1776}, {-928, 1808}, {-752, 1808}, {-752, 1776}},
                   {{1, -3}, {1, 1}, {0, 0}, {1, 2}}),
          Polyline(LINE_OPEN, {{-736, 1760}, {-320, 1680}, {-608, 1696}, {-256, 1760}},
                   {{-3, -3}, {2, -1}, {-1, 1}, {3, -3}}),
          Polyline(LINE_TWO_CLICKS, {{-864, 1776}, {-736, 1760}}, {{1, 3}, {-3, 3}}),
          Polyline(LINE_ON_FIRST, {{-848, 1776}, {-816, 1728}, {-848, 1664}, {-912, 1680}, {-944, 1728}, {-912, 1792}},
                   {{1, 3}, {0, 1}, {-3, -1}, {2, -1}, {3, 2}, {0, 1}, {1, 1}})}},
        {"a polyline from a corner of a void pillar, closed on the pillar's wall beside it, gave the part of the "
         "pillar outside the room a sector: its walls turned two-sided",
         MAP01,
         {1008, 720},
         {Polyline(LINE_CLOSED, {{1264, 768}, {1264, 944}, {1312, 944}, {1312, 768}}, {{0, 0}, {1, 3}, {3, 0}, {0, 1}}),
          PolygonTool({1200, 672}, 8, 80),
          Polyline(LINE_OPEN, {{1200, 752}, {640, 976}, {1152, 784}, {992, 880}},
                   {{-3, 2}, {3, -2}, {2, -3}, {-2, -2}}),
          RectangleTool({1120, 576}, 64, 192),
          Polyline(LINE_CLOSED, {{1024, 672}, {1024, 688}, {1136, 688}, {1136, 672}},
                   {{3, -3}, {0, -3}, {2, 2}, {-2, -1}}),
          Polyline(LINE_ON_FIRST, {{1200, 896}, {1136, 752}, {976, 736}, {880, 864}},
                   {{-3, -3}, {2, -2}, {-3, 2}, {2, -1}, {0, -2}})}},
        {"three lines crossing within two units by a vertex rounded into a triangle of lines of a unit: pieces of "
         "two old lines turned past each other crossed, and a region showed two sectors",
         MAP01,
         {1856, -352},
         {Polyline(LINE_OPEN, {{1856, -384}, {1664, -432}, {2048, -464}}, {{2, 2}, {-1, -2}, {1, -2}}),
          Polyline(LINE_ON_FIRST, {{1856, -336}, {2048, -336}, {2048, -400}, {1856, -400}},
                   {{3, 3}, {1, 2}, {3, -3}, {3, 3}, {2, -3}}),
          Polyline(LINE_OPEN, {{1856, -384}, {2000, -320}, {1856, -304}}, {{0, 1}, {2, 2}, {-3, 0}}),
          Polyline(LINE_OPEN, {{2064, -496}, {1856, -96}, {2048, -432}}, {{3, -2}, {0, 3}, {-3, 2}}),
          Polyline(LINE_OPEN, {{2048, -464}, {2032, -528}, {1856, -224}}, {{-1, 1}, {1, 1}, {2, -1}}),
          Polyline(LINE_OPEN, {{1696, -384}, {2080, -496}, {2000, -432}, {1984, -336}},
                   {{2, -1}, {3, 1}, {0, 3}, {3, -1}})},
         true},
        {"a room drawn round two groups of lines whose corners touch on one spot (two vertexes there) took one "
         "for standing in the other: its walls kept showing the void",
         ODDITIES,
         {0, 0},
         {Polyline(LINE_CLOSED, {{32, -240}, {32, -16}, {336, -16}, {336, -240}},
                   {{-2, 2}, {-2, -2}, {2, -2}, {1, -2}}),
          Polyline(LINE_CLOSED, {{112, -208}, {208, -208}, {208, -64}, {112, -64}},
                   {{-3, 1}, {-1, -1}, {3, -3}, {1, -1}}),
          Polyline(LINE_CLOSED, {{-192, 240}, {-192, 272}, {-160, 272}, {-160, 240}},
                   {{-1, -3}, {0, -2}, {-3, -3}, {-2, -1}}),
          Polyline(LINE_CLOSED, {{0, 0}, {-80, -48}, {-64, 48}}, {{0, 1}, {-1, 2}, {1, 2}}),
          Polyline(
              LINE_DRAWN_ON,
              {{-32, -112}, {128, 48}, {-32, 208}, {-192, 48}, {-32, -112}, {-32, -240}, {-144, -240}, {-144, -112}},
              {{1, 0}, {0, -2}, {0, -2}, {1, -3}, {3, 2}, {-3, 2}, {-1, -1}, {0, 0}})},
         true},
        // The sequences below were found by the search from its seeds and are
        // kept as the clicks those seeds drew.
        {"a pocket of the void beside a room, closed off with a drawn line on either side, became a sector",
         MAP01,
         {1296, 848},
         {Polyline(LINE_CLOSED, {{1424, 624}, {1136, 688}, {1248, 800}, {1376, 752}},
                   {{-3, 1}, {0, 3}, {2, -1}, {0, -2}}),
          Polyline(LINE_CLOSED, {{1088, 736}, {1168, 736}, {1168, 880}, {1088, 880}},
                   {{-2, -1}, {-2, 2}, {-1, 1}, {-1, -2}}),
          Polyline(LINE_CLOSED, {{1216, 752}, {1376, 752}, {1376, 704}, {1216, 704}},
                   {{1, -3}, {-3, -3}, {2, 3}, {-2, -2}}),
          Polyline(LINE_CLOSED, {{1248, 848}, {1184, 784}, {1232, 704}, {1312, 704}, {1344, 800}},
                   {{3, 2}, {2, -1}, {3, -1}, {-1, 2}, {-3, 1}}),
          Polyline(LINE_OPEN, {{1328, 656}, {1504, 656}, {1488, 1008}, {1344, 688}},
                   {{-1, -2}, {0, 0}, {-1, 3}, {-3, 2}}),
          Polyline(LINE_ON_FIRST, {{976, 896}, {976, 1024}, {1024, 1024}, {1024, 896}},
                   {{0, 2}, {-3, 3}, {0, 3}, {2, -1}, {1, -2}})},
         true},
        {"a click on a wall almost along the band took a point of the wall 64 units away",
         MAP01,
         {80, -1728},
         {Polyline(LINE_CLOSED, {{-80, -1856}, {-80, -1776}, {0, -1776}, {0, -1856}},
                   {{0, 1}, {3, 1}, {1, -1}, {0, 3}}),
          RectangleTool({-48, -1696}, 64, 160),
          Polyline(LINE_CLOSED, {{-16, -1632}, {-16, -1664}, {144, -1664}, {144, -1632}},
                   {{2, -2}, {3, -2}, {0, 1}, {-1, 2}}),
          Polyline(LINE_OPEN, {{160, -1792}, {224, -1520}, {0, -1456}, {-16, -1616}},
                   {{-3, -1}, {2, -2}, {-1, 2}, {-2, -1}}),
          RectangleTool({-176, -1872}, 128, 192),
          Polyline(LINE_ON_FIRST, {{128, -1792}, {320, -1792}, {320, -1760}, {128, -1760}},
                   {{2, -3}, {-3, 3}, {2, 1}, {-1, 2}, {2, 0}})}},
        {"a line bent by a cut off its own end left the end beside it, uncut",
         NEW_LEVEL,
         {0, 0},
         {Polyline(LINE_CLOSED, {{112, -112}, {288, -112}, {320, 48}, {192, 144}, {48, 32}},
                   {{-3, 2}, {0, -3}, {-1, 3}, {-2, -2}, {3, -2}}),
          Polyline(LINE_CLOSED, {{-256, -96}, {-64, -96}, {-64, -224}, {-256, -224}},
                   {{-3, 1}, {2, -1}, {1, -2}, {1, 1}}),
          Polyline(LINE_ON_FIRST, {{240, -160}, {304, 48}, {80, 16}}, {{1, -2}, {0, -3}, {1, 2}, {3, 1}}),
          PolygonTool({288, -192}, 3, 32),
          Polyline(LINE_OPEN, {{256, -112}, {304, -16}, {288, -112}}, {{-1, 3}, {0, -2}, {0, -1}}),
          Polyline(LINE_CLOSED, {{336, -16}, {336, -192}, {368, -192}, {368, -16}}, {{-1, -2}, {3, 2}, {2, 2}, {0, 0}}),
          Polyline(LINE_CLOSED, {{144, 192}, {144, 224}, {-96, 224}, {-96, 192}}, {{0, -3}, {-2, 1}, {1, -3}, {0, -3}}),
          Polyline(LINE_ON_FIRST, {{336, -256}, {336, -144}, {368, -144}, {368, -256}},
                   {{-2, -3}, {-1, -1}, {-1, 3}, {0, 1}, {-2, -1}})}},
        {"a piece of a polyline rounded into the void between two walls was given a sector",
         MAP01,
         {160, 272},
         {Polyline(LINE_ON_FIRST, {{160, 368}, {192, 368}, {192, 272}, {160, 272}},
                   {{-3, 3}, {0, -1}, {-3, -1}, {-3, -2}, {-3, 1}}),
          Polyline(LINE_ON_FIRST, {{256, 0}, {256, 32}, {240, 32}, {240, 0}},
                   {{-3, 1}, {-1, 1}, {2, -2}, {-3, 3}, {-1, 3}}),
          Polyline(LINE_ON_FIRST, {{288, 128}, {288, 192}, {448, 192}, {448, 128}},
                   {{-1, 2}, {3, 0}, {3, -1}, {-3, -3}, {-2, 0}}),
          Polyline(LINE_ON_FIRST, {{432, 304}, {496, 304}, {496, 160}, {432, 160}},
                   {{3, -1}, {3, 2}, {2, -2}, {-1, -1}, {-1, 0}}),
          Polyline(LINE_CLOSED, {{416, 176}, {368, 80}, {480, 80}}, {{-2, 1}, {1, 2}, {-1, -3}}),
          Polyline(LINE_OPEN, {{240, 0}, {272, 64}, {480, 256}}, {{-1, -3}, {-2, 3}, {0, 2}})},
         true},
        {"a click beside the end of a wall cut the wall past its end",
         MAP01,
         {1056, 368},
         {Polyline(LINE_CLOSED, {{1104, 160}, {896, 160}, {896, 288}, {1104, 288}}, {{3, -3}, {0, 2}, {-1, 0}, {3, 1}}),
          Polyline(LINE_OPEN, {{896, 224}, {992, 288}, {1120, 368}, {1248, 128}}, {{0, 0}, {2, -2}, {-3, 2}, {2, -2}}),
          Polyline(LINE_OPEN, {{1040, 160}, {1120, 400}, {992, 288}}, {{2, 3}, {0, -1}, {2, 1}}),
          Polyline(LINE_OPEN, {{880, 288}, {992, 96}, {800, 304}}, {{2, -1}, {2, -3}, {1, 3}}),
          Polyline(LINE_ON_FIRST, {{736, 288}, {736, 304}, {800, 304}, {800, 288}},
                   {{-3, -2}, {1, 3}, {-3, -1}, {-2, -3}, {2, -3}}),
          Polyline(LINE_OPEN, {{816, 288}, {1200, 176}, {1104, 384}}, {{-3, -2}, {-2, -1}, {-3, 3}})},
         true},
        {"an island in a piece of a cut sector kept the old sector: the piece's box held only its lines' starts",
         E3M6,
         {224, 1008},
         {Polyline(LINE_OPEN, {{192, 1040}, {64, 960}, {160, 1120}}, {{-3, -2}, {-1, -2}, {-1, -3}}),
          RectangleTool({160, 1040}, 256, 160), PastedRoom({{448, 912}, {448, 944}, {592, 944}, {592, 912}}),
          Polyline(LINE_CLOSED, {{224, 1104}, {224, 1264}, {272, 1264}, {272, 1104}},
                   {{2, -1}, {-1, -1}, {2, 1}, {-3, 0}}),
          Polyline(LINE_CLOSED, {{176, 1040}, {176, 1056}, {-16, 1056}, {-16, 1040}},
                   {{2, 0}, {1, 1}, {2, -2}, {2, -3}}),
          Polyline(LINE_CLOSED, {{416, 1152}, {416, 1264}, {448, 1264}, {448, 1152}},
                   {{-3, 3}, {-1, 1}, {-1, -1}, {-2, 1}})}},
        {"a line without sides given a side only on its back had no first side",
         ODDITIES,
         {0, 0},
         {Polyline(LINE_CLOSED, {{32, 240}, {32, 272}, {64, 272}, {64, 240}}, {{0, 2}, {2, -1}, {2, -1}, {2, 1}}),
          PolygonTool({-192, 96}, 3, 64),
          Polyline(LINE_CLOSED, {{-32, 240}, {-32, 272}, {-256, 272}, {-256, 240}},
                   {{-2, 1}, {-1, 2}, {2, -2}, {3, 0}}),
          RectangleTool({-144, 144}, 160, 128), ThemedRectangle({-224, -16}, 224, 128, 5),
          PolygonTool({-32, -176}, 8, 32),
          Polyline(LINE_CLOSED, {{-80, 96}, {-80, 176}, {-112, 176}, {-112, 96}}, {{-1, -3}, {-2, 0}, {1, 3}, {-3, 1}}),
          RectangleTool({-112, 0}, 64, 128)}},
        {"a piece of a room cut off by a wall the drawing crossed was not a piece of the cut room",
         ODDITIES,
         {0, 0},
         {Polyline(LINE_CLOSED, {{288, 48}, {288, 224}, {160, 224}, {160, 48}}, {{3, -2}, {1, -1}, {3, 3}, {1, -1}}),
          Door({-128, -96}, 96, 160), PolygonTool({112, 112}, 6, 48), RectangleTool({-96, 96}, 192, 96),
          ThemedRectangle({112, 80}, 256, 96, 4), RectangleTool({80, 96}, 64, 32), RectangleTool({192, 144}, 256, 96),
          RectangleTool({192, -128}, 96, 32)}},
        {"a vertex clicked on a stacked linedef cut only one of the stack",
         ODDITIES,
         {0, 0},
         {Polyline(LINE_CLOSED, {{-288, 192}, {-208, 176}, {-224, 256}}, {{3, 0}, {-3, 3}, {-1, 1}}),
          RectangleTool({80, -112}, 160, 64),
          Polyline(LINE_ON_FIRST, {{192, 240}, {192, 272}, {144, 272}, {144, 240}},
                   {{3, 1}, {2, 1}, {-2, -2}, {2, 2}, {-1, -1}}),
          Polyline(LINE_ON_FIRST, {{-240, -240}, {-240, -48}, {-208, -48}, {-208, -240}},
                   {{2, 3}, {-3, 1}, {3, 3}, {-3, -1}, {3, 1}}),
          Polyline(LINE_CLOSED, {{160, -144}, {160, -80}, {96, -80}, {96, -144}}, {{0, -3}, {2, 3}, {0, -2}, {3, -3}}),
          Polyline(LINE_OPEN, {{192, 144}, {192, 208}, {144, 256}}, {{-2, 3}, {-2, -3}, {0, -2}}),
          Polyline(LINE_CLOSED, {{208, 224}, {208, 272}, {112, 272}, {112, 224}}, {{3, 1}, {2, 1}, {0, -2}, {-3, 2}}),
          Polyline(LINE_OPEN, {{192, 48}, {96, 112}, {208, 272}}, {{1, 1}, {3, 2}, {1, -3}})}},
        {"a room drawn round lines inside a sector kept the sector round it",
         ODDITIES,
         {0, 0},
         {RectangleTool({-112, -176}, 160, 128), RectangleTool({128, 160}, 64, 160),
          ThemedRectangle({-192, 112}, 128, 96, 2),
          Polyline(LINE_CLOSED, {{-192, 160}, {-192, 224}, {-160, 224}, {-160, 160}},
                   {{3, 0}, {-1, 2}, {3, -1}, {3, 3}}),
          PolygonTool({112, 112}, 5, 48), RectangleTool({272, 144}, 160, 128),
          Polyline(LINE_CLOSED, {{240, 256}, {240, 208}, {192, 208}, {192, 256}}, {{2, 0}, {2, 3}, {3, -3}, {3, -1}}),
          Polyline(LINE_CLOSED, {{240, 16}, {240, 112}, {304, 112}, {304, 16}},
                   {{-2, -3}, {-3, -3}, {-2, 3}, {1, 1}})}},
        {"a piece of a cut line between two old vertexes was not looked at again: the sliver fell into the void",
         MAP01,
         {-32, -1776},
         {Polyline(LINE_ON_FIRST, {{16, -1728}, {16, -1776}, {-32, -1776}, {-32, -1728}},
                   {{2, 2}, {-3, -3}, {1, -1}, {-3, -2}, {-3, 1}}),
          Polyline(LINE_ON_FIRST, {{16, -1904}, {-32, -1904}, {-32, -1792}, {16, -1792}},
                   {{-3, 0}, {0, 1}, {0, 0}, {3, -1}, {-2, 0}}),
          Polyline(LINE_OPEN, {{32, -1792}, {0, -1728}, {0, -1760}}, {{0, 0}, {2, 3}, {-1, -3}}),
          Polyline(LINE_CLOSED, {{32, -1856}, {32, -1792}, {192, -1792}, {192, -1856}},
                   {{-3, 3}, {3, -2}, {-3, 1}, {3, -3}}),
          Polyline(LINE_CLOSED, {{-48, -1584}, {-240, -1584}, {-240, -1728}, {-48, -1728}},
                   {{3, -1}, {3, 2}, {-3, -2}, {0, 3}}),
          Polyline(LINE_ON_FIRST, {{32, -1616}, {32, -1504}, {-112, -1504}, {-112, -1616}},
                   {{0, 2}, {-1, -2}, {-3, -3}, {3, -1}, {3, 0}})},
         true},
        {"a vertex that lay by a line before the drawing, in the drawing's box, left a soup of short lines",
         MAP01,
         {1264, 1072},
         {Polyline(LINE_OPEN, {{1280, 832}, {1504, 944}, {1024, 896}}, {{-3, -3}, {-1, 2}, {-3, -3}}),
          Polyline(LINE_CLOSED, {{1344, 1312}, {1280, 1312}, {1280, 1152}, {1344, 1152}},
                   {{-2, -1}, {3, -2}, {3, 3}, {-3, 3}}),
          Polyline(LINE_OPEN, {{1024, 896}, {1152, 1120}, {1088, 992}, {1344, 1152}},
                   {{-1, 2}, {-2, 1}, {0, -1}, {3, 1}}),
          Polyline(LINE_CLOSED, {{1344, 1152}, {1280, 1152}, {1280, 1200}, {1344, 1200}},
                   {{0, -2}, {-1, 3}, {3, 0}, {2, -2}}),
          Polyline(LINE_OPEN, {{1536, 1120}, {928, 1072}, {1344, 1152}}, {{-3, 3}, {-1, 3}, {-3, 1}}),
          Polyline(LINE_ON_FIRST, {{1488, 1072}, {1488, 1184}, {1312, 1184}, {1312, 1072}},
                   {{2, 0}, {1, 2}, {3, -2}, {1, -2}, {-1, 1}})},
         true},
        {"a crossing that a cut's rounding made, after the tool had cut the ones it drew, was left: one region held "
         "two sectors",
         E3M6,
         {-2368, 768},
         {Polyline(LINE_OPEN, {{-2176, 928}, {-2304, 656}, {-2432, 528}, {-2304, 736}},
                   {{2, 2}, {-1, -2}, {-2, 1}, {3, 2}}),
          Polyline(LINE_OPEN, {{-2688, 992}, {-2464, 960}, {-2144, 896}, {-2304, 736}},
                   {{2, 3}, {-3, 3}, {2, -3}, {-2, 2}}),
          RectangleTool({-2720, 976}, 32, 128),
          Polyline(LINE_CLOSED, {{-2592, 688}, {-2352, 688}, {-2352, 848}, {-2592, 848}},
                   {{-1, -1}, {-1, 0}, {-2, -3}, {-1, 0}}),
          Polyline(LINE_CLOSED, {{-2720, 928}, {-2720, 848}, {-2656, 848}, {-2656, 928}},
                   {{-3, 1}, {-1, 0}, {-2, -2}, {-3, -2}}),
          RectangleTool({-2656, 688}, 128, 160)}},
        {"the same on MAP01",
         MAP01,
         {1728, -800},
         {Polyline(LINE_CLOSED, {{1728, -704}, {1712, -704}, {1712, -768}, {1728, -768}},
                   {{0, 1}, {-2, -2}, {-1, -1}, {3, -3}}),
          Polyline(LINE_ON_FIRST, {{1840, -960}, {1840, -816}, {1584, -816}, {1584, -960}},
                   {{-2, 1}, {2, 2}, {1, 2}, {2, -3}, {-1, -3}}),
          Polyline(LINE_OPEN, {{1952, -992}, {1440, -640}, {1632, -688}}, {{-3, 3}, {0, 0}, {2, 1}}),
          Polyline(LINE_ON_FIRST, {{1984, -896}, {2032, -896}, {2032, -864}, {1984, -864}},
                   {{3, 0}, {-1, 1}, {-1, -2}, {0, 3}, {-2, 3}}),
          Polyline(LINE_OPEN, {{1728, -960}, {1648, -816}, {1712, -816}}, {{1, 0}, {-3, 0}, {3, 1}}),
          Polyline(LINE_OPEN, {{1744, -768}, {1680, -1008}, {1792, -656}, {2080, -704}},
                   {{-1, 1}, {2, 0}, {3, -1}, {3, -3}})},
         true},
        {"a wall the drawing crossed was not taken as cut: the piece it closed off kept the sector's number on both "
         "sides of a line",
         ODDITIES,
         {0, 0},
         {Polyline(LINE_ON_FIRST, {{160, -16}, {160, 128}, {128, 128}, {128, -16}},
                   {{-2, -1}, {-1, 1}, {-1, 1}, {3, 0}, {-1, 2}}),
          Polyline(LINE_CLOSED, {{-256, -64}, {-224, 16}, {-144, 0}, {-128, -80}, {-208, -112}},
                   {{-1, -1}, {3, -1}, {1, 2}, {1, -2}, {1, 1}}),
          Polyline(LINE_ON_FIRST, {{-16, 192}, {-16, 208}, {48, 208}, {48, 192}},
                   {{-3, -2}, {-1, 0}, {0, 3}, {0, -1}, {-3, -3}}),
          Polyline(LINE_CLOSED, {{304, -16}, {304, 48}, {272, 48}, {272, -16}}, {{3, -1}, {1, 3}, {-1, -2}, {-3, -2}}),
          Polyline(LINE_CLOSED, {{160, 32}, {160, 16}, {16, 16}, {16, 32}}, {{3, 0}, {-2, -3}, {3, -3}, {0, 3}}),
          Polyline(LINE_ON_FIRST, {{64, 176}, {64, 256}, {128, 256}, {128, 176}},
                   {{-3, -1}, {2, -3}, {-2, -1}, {-2, -2}, {2, -3}}),
          Polyline(LINE_CLOSED, {{-128, 0}, {-128, 128}, {128, 128}, {128, 0}}, {{-3, 3}, {2, 0}, {-3, 3}, {3, 0}}),
          Polyline(LINE_ON_FIRST, {{368, 16}, {368, -16}, {336, -16}, {336, 16}},
                   {{-3, 1}, {-1, -3}, {-3, -3}, {-3, 3}, {3, 1}})}},
        {"the same on E3M6, where the piece held two sectors",
         E3M6,
         {672, 2816},
         {Polyline(LINE_OPEN, {{592, 2832}, {560, 2640}, {480, 2784}}, {{2, -3}, {0, -1}, {1, 2}}),
          RectangleTool({944, 2960}, 192, 160),
          Polyline(LINE_OPEN, {{592, 2832}, {672, 2704}, {464, 3040}}, {{3, -3}, {1, -2}, {-2, -3}}),
          Polyline(LINE_ON_FIRST, {{432, 2688}, {432, 2848}, {304, 2848}, {304, 2688}},
                   {{3, 0}, {-2, -2}, {-1, 2}, {-3, -2}, {2, 2}}),
          Polyline(LINE_OPEN, {{448, 2880}, {608, 2848}, {592, 2832}}, {{0, 2}, {1, -1}, {-1, 2}}),
          ThemedRectangle({624, 2832}, 64, 160, 4)}},
        {"a line drawn a third of a unit past the tip of a sliver crossed both its walls there: the crossings, rounded "
         "past each other, turned the tip inside out",
         E3M6,
         {1600, 1376},
         {Polyline(LINE_CLOSED, {{1632, 1184}, {1600, 1184}, {1600, 1296}, {1632, 1296}},
                   {{-1, -1}, {-1, -2}, {-3, -2}, {3, 2}}),
          Polyline(LINE_OPEN, {{1408, 1376}, {1600, 1632}, {1584, 1632}, {1488, 1408}},
                   {{-1, -1}, {0, 2}, {1, -1}, {2, 0}}),
          Polyline(LINE_OPEN, {{1600, 1296}, {1344, 1232}, {1360, 1440}, {1632, 1632}},
                   {{2, -2}, {0, 0}, {-1, 0}, {-3, -2}}),
          Polyline(LINE_CLOSED, {{1776, 1216}, {1648, 1216}, {1648, 1248}, {1776, 1248}},
                   {{3, -2}, {-3, -1}, {0, 3}, {3, 2}}),
          Polyline(LINE_CLOSED, {{1856, 1184}, {1728, 1184}, {1728, 1376}, {1856, 1376}},
                   {{2, 2}, {1, 2}, {1, 3}, {-3, 3}}),
          Polyline(LINE_CLOSED, {{1632, 1216}, {1632, 1232}, {1760, 1232}, {1760, 1216}},
                   {{-3, -3}, {-2, 3}, {-2, 2}, {-3, -1}})},
         true},
        {"a wall a room's corner was clicked on was not taken as cut: the piece the room closed off kept the sector's "
         "number on both sides of a line",
         ODDITIES,
         {0, 0},
         {Polyline(LINE_ON_FIRST, {{-272, -16}, {-272, -64}, {-208, -64}, {-208, -16}},
                   {{-3, 3}, {-1, 1}, {0, 1}, {-2, 2}, {1, 3}}),
          Polyline(LINE_CLOSED, {{-16, 16}, {-16, -16}, {-48, -16}, {-48, 16}}, {{-2, 1}, {-1, -1}, {1, -3}, {2, 2}}),
          Polyline(LINE_CLOSED, {{-208, -144}, {-208, -112}, {-64, -112}, {-64, -144}},
                   {{2, -2}, {-3, 3}, {-2, 0}, {0, 1}}),
          Polyline(LINE_ON_FIRST, {{-208, -112}, {-160, -112}, {-160, -176}, {-208, -176}},
                   {{3, -1}, {2, -3}, {2, 0}, {-3, 0}, {-2, 0}}),
          Polyline(LINE_ON_FIRST, {{-144, -32}, {-32, 224}, {128, 0}}, {{3, 1}, {0, -2}, {-3, -3}, {-3, -1}}),
          Polyline(LINE_OPEN, {{32, 16}, {176, -176}, {352, 0}}, {{2, 0}, {-1, 1}, {-1, 2}}),
          Polyline(LINE_CLOSED, {{-16, 0}, {-16, 128}, {-96, 128}, {-96, 0}}, {{-1, 3}, {-3, 1}, {-3, 2}, {-1, -3}}),
          Polyline(LINE_OPEN, {{-224, -64}, {96, 128}, {32, 64}}, {{-3, -3}, {0, -2}, {-3, 1}})},
         true},
        {"the judge took the sector of the region round a pillar from its first side, one of a stack that disagrees: "
         "the pillar seemed to show another sector",
         E3M6,
         {-2112, 960},
         {Polyline(LINE_CLOSED, {{-1872, 816}, {-1856, 816}, {-1856, 704}, {-1872, 704}},
                   {{-3, -3}, {-3, 2}, {3, -2}, {-2, 3}}),
          Polyline(LINE_OPEN, {{-2048, 896}, {-1984, 928}, {-2400, 736}}, {{-3, 1}, {2, -2}, {3, 1}}),
          Polyline(LINE_ON_FIRST, {{-1776, 1136}, {-1744, 1232}, {-1808, 1200}}, {{2, 1}, {1, -2}, {1, -2}, {2, 3}}),
          Polyline(LINE_OPEN, {{-2240, 800}, {-2256, 976}, {-2112, 1184}}, {{2, -1}, {-2, -1}, {-3, -2}}),
          RectangleTool({-1936, 880}, 160, 128),
          Polyline(LINE_CLOSED, {{-2192, 880}, {-2192, 1024}, {-2032, 1024}, {-2032, 880}},
                   {{-1, 0}, {2, 3}, {-3, 3}, {0, -2}})}},
        {"an open line crossing itself closed a loop that lost its sector's tag",
         E3M6,
         {-896, 1120},
         {Polyline(LINE_CLOSED, {{-1104, 1024}, {-1104, 1088}, {-1152, 1088}, {-1152, 1024}},
                   {{-3, 0}, {2, 0}, {-1, 3}, {0, 2}}),
          Polyline(LINE_ON_FIRST, {{-1056, 896}, {-928, 896}, {-928, 928}, {-1056, 928}},
                   {{2, -3}, {2, -1}, {1, 2}, {-2, 2}, {1, 2}}),
          RectangleTool({-784, 1104}, 192, 192),
          Polyline(LINE_OPEN, {{-720, 1120}, {-832, 1344}, {-704, 1280}, {-864, 1120}},
                   {{-2, -1}, {-3, -3}, {2, 2}, {0, 3}}),
          PolygonTool({-784, 960}, 5, 48),
          Polyline(LINE_OPEN, {{-960, 1024}, {-1200, 960}, {-976, 1184}, {-832, 1184}},
                   {{2, -3}, {1, 0}, {3, 1}, {-3, 3}})}},
        {"cuts rounded onto one course a wall of a sliver and the sliver's wall on the void, and the drawing gave the "
         "void side a room: the joined wall's sides, and the flags they set, are new",
         MAP01,
         {576, 64},
         {Polyline(LINE_ON_FIRST, {{672, -96}, {672, 32}, {864, 32}, {864, -96}},
                   {{-3, 1}, {3, 3}, {2, -2}, {3, 3}, {0, 2}}),
          Polyline(LINE_CLOSED, {{256, -16}, {224, 272}, {352, 208}, {368, 64}}, {{-1, -1}, {1, -3}, {0, -3}, {0, -3}}),
          Polyline(LINE_CLOSED, {{512, -96}, {320, -96}, {320, -64}, {512, -64}}, {{-2, -2}, {0, -3}, {0, 2}, {3, 3}}),
          Polyline(LINE_ON_FIRST, {{416, 272}, {416, 288}, {224, 288}, {224, 272}},
                   {{0, 3}, {-1, 1}, {0, 3}, {-2, 2}, {0, 3}}),
          Polyline(LINE_CLOSED, {{512, 96}, {512, 192}, {720, 192}, {720, 96}}, {{2, -2}, {-3, 2}, {3, 0}, {1, -2}}),
          Polyline(LINE_CLOSED, {{256, 80}, {352, 16}, {304, -96}}, {{-3, 0}, {1, 1}, {0, -3}})},
         true},
        {"a room drawn from an L whose lines stand partly on open ground beyond MAP01's outer wall gave the void "
         "beyond that wall a sector on one wall only",
         MAP01,
         {960, -832},
         {WallsThenRoom({{816, -784}, {944, -944}, {1104, -816}, {976, -656}}, 3, true, true,
                        {{1, -3}, {-3, 1}, {2, 1}, {-3, -2}, {-2, -2}, {-3, 0}})},
         true},
        {"a line crossing the two walls of a sliver a fifth of a unit apart rounded the crossings to points across "
         "each other's wall: the walls' pieces crossed, and were cut 20 units from the drawing",
         MAP01,
         {960, -64},
         {Door({1264, -144}, 64, 64),
          Polyline(LINE_OPEN, {{608, -240}, {1120, -80}, {624, -240}}, {{-3, 1}, {0, -1}, {0, -2}}),
          RectangleTool({912, 32}, 256, 192), PolygonTool({1168, -80}, 3, 80),
          Polyline(LINE_CLOSED, {{896, 0}, {896, 128}, {1040, 128}, {1040, 0}}, {{0, -2}, {-2, -1}, {-1, 1}, {2, 3}}),
          Polyline(LINE_OPEN, {{960, 128}, {1152, 32}, {1040, -128}, {864, -64}},
                   {{-2, 0}, {3, -2}, {-2, -1}, {-2, 1}})}},
    };
    const char* only = getenv("VOSK_DRAWING_FOUND");  // a case alone, by a piece of its text
    for (const FoundCase& c : cases) {
        if (only && !strstr(c.fault, only))
            continue;
        SCOPED_TRACE(c.fault);
        UseLevelAt(c.base, c.centre);
        trail = std::string("\n  ") + c.fault;
        if (c.oneRun) {
            size_t next = 0;
            DrawInOneRun(nullptr, [&](Shape* shape) {
                if (next == c.shapes.size())
                    return false;
                *shape = c.shapes[next++];
                return true;
            });
            continue;
        }
        for (const Shape& shape : c.shapes)
            DrawAndJudge(nullptr, shape);
    }
}
