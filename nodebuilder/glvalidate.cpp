/*
 * Checks a finished set of GL nodes against the level they came from and reports each
 * inconsistency as text instead of repairing anything. Seg ends are first resolved to coordinates,
 * and the later geometric checks share those arrays, so an unresolvable vertex ends the run early.
 * Partner links, subsector loops and the node tree are then checked in turn. Last, the area summed
 * over the subsectors is compared with the area the linedefs enclose, which can reveal lost or
 * doubly covered floor that local checks miss.
 */
#include "nodebuilder/glvalidate.h"


#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

struct Point {
    double x, y;
};

// The error count keeps rising after the message list is full at 50, so the verdict and the total
// stay right on a badly broken level. Texts longer than 255 characters are cut.
void Fault(GlValidateReport* r, const char* format, ...)
{
    r->errors++;
    if (r->messages.size() >= 50)
        return;
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    r->messages.emplace_back(text);
}

// Resolves a seg's vertex reference, leaving `*p` untouched on failure. With `kGlVertexBit` set,
// the remaining bits index the GL vertices, whose 16.16 values are scaled down: 98304 becomes 1.5.
// Without it, the reference is a plain index into the level's vertices.
bool VertexOf(const BspLevel& level, const GlOutput& gl, uint32_t ref, Point* p)
{
    if (ref & kGlVertexBit) {
        uint32_t i = ref & ~kGlVertexBit;
        if (i >= gl.vertices.size())
            return false;
        *p = {gl.vertices[i].x / 65536.0, gl.vertices[i].y / 65536.0};
        return true;
    }
    if (ref >= level.vertices.size())
        return false;
    *p = {double(level.vertices[ref].x), double(level.vertices[ref].y)};
    return true;
}

bool Same(const Point& a, const Point& b) { return std::fabs(a.x - b.x) < 1e-3 && std::fabs(a.y - b.y) < 1e-3; }

// Positive when `b` lies left of the direction from `o` to `a`, negative when right, zero when on
// the line. Divided by the length of `o`-`a` it is a distance in map units.
double Cross(const Point& o, const Point& a, const Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Two segs of overlapping lines run the same stretch; the loop keeps one.
bool SameStretch(const Point& s1, const Point& e1, const Point& s2, const Point& e2)
{
    return Same(s1, s2) && Same(e1, e2);
}

// Where a partition runs within the on-line distance of a line's end
// without passing through it, the builder can leave a sliver: a gap
// shorter than the smallest miniseg, or a miniseg beside the line's end.
// Both stay well under one unit; a loop counts as closed up to that.
bool Meets(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y) < 1.0; }

void CheckSubsector(const GlOutput& gl, const std::vector<Point>& starts, const std::vector<Point>& ends, uint32_t n,
                    GlValidateReport* r)
{
    const GlSubsectorRecord& sub = gl.subsectors[n];
    // The sum is widened to 64 bits so that a huge `firstSeg` cannot wrap around and pass the
    // test.
    if (uint64_t(sub.firstSeg) + sub.segCount > gl.segs.size()) {
        Fault(r, "GL subsector %u runs past the seg list", n);
        return;
    }
    if (sub.segCount == 0) {
        Fault(r, "GL subsector %u has no segs", n);
        return;
    }
    std::vector<uint32_t> loop;
    double twiceArea = 0;
    for (uint32_t s = sub.firstSeg; s < sub.firstSeg + sub.segCount; s++) {
        if (Same(starts[s], ends[s]))
            Fault(r, "GL seg %u has zero length", s);
        // Summed before duplicates are skipped, because `LevelArea` also counts each of two
        // overlapping lines.
        twiceArea += starts[s].x * ends[s].y - ends[s].x * starts[s].y;
        if (!loop.empty() && SameStretch(starts[s], ends[s], starts[loop.back()], ends[loop.back()]))
            continue;
        loop.push_back(s);
    }
    // Clockwise loops give a negative shoelace sum, hence the sign change. A square from (0,0) via
    // (0,64), (64,64) and (64,0) sums to -8192, giving 4096.
    r->subsectorArea += -twiceArea / 2;
    if (loop.size() < 2) {
        Fault(r, "GL subsector %u has only %zu segs", n, loop.size());
        return;
    }
    for (size_t k = 0; k < loop.size(); k++) {
        uint32_t s = loop[k];
        // The modulo pairs the last seg with the first, so the closing corner is tested as well.
        uint32_t following = loop[(k + 1) % loop.size()];
        if (!Meets(ends[s], starts[following]))
            Fault(r, "GL subsector %u is not closed after seg %u", n, s);
        // Clockwise polygons turn right: the next end never lies to the left
        // of this seg's line.
        double length = std::hypot(ends[s].x - starts[s].x, ends[s].y - starts[s].y);
        if (Cross(starts[s], ends[s], ends[following]) / length > 0.01)
            Fault(r, "GL subsector %u is not convex at seg %u", n, s);
    }
}

void CheckNodes(const GlOutput& gl, GlValidateReport* r)
{
    if (gl.nodes.empty()) {
        if (gl.subsectors.size() != 1)
            Fault(r, "no GL nodes but %zu subsectors", gl.subsectors.size());
        return;
    }
    if (gl.subsectors.size() != gl.nodes.size() + 1)
        Fault(r, "%zu GL subsectors for %zu GL nodes", gl.subsectors.size(), gl.nodes.size());
    std::vector<int> nodeRefs(gl.nodes.size()), subRefs(gl.subsectors.size());
    for (size_t i = 0; i < gl.nodes.size(); i++) {
        for (uint32_t child : {gl.nodes[i].rightChild, gl.nodes[i].leftChild}) {
            if (child & kSubsectorBit) {
                uint32_t s = child & ~kSubsectorBit;
                if (s < subRefs.size())
                    subRefs[s]++;
                else
                    Fault(r, "GL node %zu names subsector %u", i, s);
            } else if (child < i) {
                nodeRefs[child]++;
            } else {
                Fault(r, "GL node %zu names node %u out of order", i, child);
            }
        }
    }
    // Stops short of the last node, since the root has no parent to name it.
    for (size_t i = 0; i + 1 < nodeRefs.size(); i++)
        if (nodeRefs[i] != 1)
            Fault(r, "GL node %zu referenced %d times", i, nodeRefs[i]);
    for (size_t i = 0; i < subRefs.size(); i++)
        if (subRefs[i] != 1)
            Fault(r, "GL subsector %zu referenced %d times", i, subRefs[i]);
}

}  // namespace

// Takes the front side as the right of each line. A line with both sides adds and subtracts the
// same edge, so only one-sided lines shape the result.
double LevelArea(const BspLevel& level)
{
    double twiceArea = 0;
    for (const BspLineDef& line : level.lines) {
        const BspVertex& a = level.vertices[line.start];
        const BspVertex& b = level.vertices[line.end];
        double edge = double(a.x) * b.y - double(b.x) * a.y;
        if (line.front != kNoSide)
            twiceArea += edge;
        if (line.back != kNoSide)
            twiceArea -= edge;
    }
    return -twiceArea / 2;
}

int ValidateGlNodes(const BspLevel& level, const GlOutput& gl, GlValidateReport* r)
{
    *r = GlValidateReport{};
    std::vector<Point> starts(gl.segs.size()), ends(gl.segs.size());
    for (size_t i = 0; i < gl.segs.size(); i++) {
        const GlSegRecord& s = gl.segs[i];
        // Stops here because the remaining checks would measure with coordinates that were never
        // filled in.
        if (!VertexOf(level, gl, s.start, &starts[i]) || !VertexOf(level, gl, s.end, &ends[i])) {
            Fault(r, "GL seg %zu names a vertex that does not exist", i);
            return 0;
        }
        if (s.linedef != 0xFFFFFFFFu && s.linedef >= level.lines.size())
            Fault(r, "GL seg %zu names linedef %u", i, s.linedef);
    }
    for (size_t i = 0; i < gl.segs.size(); i++) {
        uint32_t p = gl.segs[i].partner;
        if (p == 0xFFFFFFFFu) {
            if (gl.segs[i].linedef == 0xFFFFFFFFu)
                Fault(r, "miniseg %zu has no partner", i);
            continue;
        }
        // The range test must come first, as it guards the lookup of the partner's own link.
        if (p >= gl.segs.size() || gl.segs[p].partner != i) {
            Fault(r, "GL seg %zu and its partner %u do not name each other", i, p);
            continue;
        }
        // Partners run in opposite directions, so one's start is matched with the other's end.
        if (!Same(starts[i], ends[p]) || !Same(ends[i], starts[p]))
            Fault(r, "GL seg %zu and its partner %u do not share their stretch", i, p);
    }
    for (uint32_t n = 0; n < gl.subsectors.size(); n++)
        CheckSubsector(gl, starts, ends, n, r);
    CheckNodes(gl, r);
    r->levelArea = LevelArea(level);
    // The tolerance grows with the level, to absorb rounding of cut points: an area of 4,000,000
    // may differ by 5 square units.
    if (std::fabs(r->levelArea - r->subsectorArea) > 1.0 + 1e-6 * std::fabs(r->levelArea))
        Fault(r, "subsectors cover %.3f square units, the level %.3f", r->subsectorArea, r->levelArea);
    return r->errors == 0 ? 1 : 0;
}
