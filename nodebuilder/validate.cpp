/*
 * Checks BSP data against the vertices and lines it was built from and gathers the faults in a
 * report; it also decodes raw lumps into the records that are checked. ValidateBsp runs the passes
 * in order: seg ranges, child references, a walk of the tree, then segs against lines. The walk
 * indexes nodes and subsectors without range checks, so it runs only after the reference pass has
 * found the tree walkable. The passes share a Checker, which holds the input and the report, and
 * they go on after a fault so that one run shows as many as possible. The decoders return 0 for a
 * lump that is not a whole number of records.
 */
#include "nodebuilder/validate.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// Limits the stored texts only; errors goes on counting, so the verdict still reflects faults that
// have no message.
constexpr size_t kMaxMessages = 50;

// Carried through all passes. It refers to the input and report without owning them, so both must
// outlive it.
struct Checker {
    const ValidateInput& in;
    ValidateReport* report;

    // The format attribute counts the hidden this as argument 1, hence 2 and 3. Messages longer
    // than 255 characters are cut.
    void Fault(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        report->errors++;
        if (report->messages.size() >= kMaxMessages)
            return;
        char text[256];
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof text, format, args);
        va_end(args);
        report->messages.emplace_back(text);
    }
    // Does not check the index; callers test VertexOk first, since seg and line records may hold
    // any number.
    const BspVertex& V(uint32_t v) const { return (*in.vertices)[v]; }
    bool VertexOk(uint32_t v) const { return v < in.vertices->size(); }
};

// Starts inside out, with min above max, so the first point added sets all four edges and Empty
// can tell that nothing was added.
struct Bounds {
    int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    bool Empty() const { return minX > maxX; }
    void Add(int32_t x, int32_t y)
    {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    void Add(const Bounds& b)
    {
        // Adding the inside-out corners of an empty box would stretch this one to the whole
        // int32_t range.
        if (b.Empty())
            return;
        Add(b.minX, b.minY);
        Add(b.maxX, b.maxY);
    }
};

// Edges count as inside, and empty contents fit any box, so a subtree without usable segs gives no
// box fault.
bool BoxContains(const BspBox& box, const Bounds& b)
{
    return b.Empty() || (box.left <= b.minX && b.maxX <= box.right && box.bottom <= b.minY && b.maxY <= box.top);
}

Bounds BoundsOfBox(const BspBox& box)
{
    Bounds b;
    b.Add(box.left, box.bottom);
    b.Add(box.right, box.top);
    return b;
}

// Checks the references; returns false when the tree cannot be walked.
bool CheckReferences(Checker* ck)
{
    const auto& nodes = *ck->in.nodes;
    const auto& subs = *ck->in.subsectors;
    if (nodes.empty()) {
        // Without nodes there is no partition to choose a side, so the level must be exactly one
        // subsector.
        if (subs.size() != 1)
            ck->Fault("no nodes but %zu subsectors", subs.size());
        return subs.size() == 1;
    }
    // Counts how often each node and subsector is named as a child; in a proper tree that is once
    // for all but the root.
    std::vector<int32_t> nodeRefs(nodes.size(), 0), subRefs(subs.size(), 0);
    bool walkable = true;
    for (size_t i = 0; i < nodes.size(); i++) {
        for (uint32_t child : {nodes[i].rightChild, nodes[i].leftChild}) {
            uint32_t number = child & ~kSubsectorBit;
            if (child & kSubsectorBit) {
                if (number < subs.size())
                    subRefs[number]++;
                else
                    ck->Fault("node %zu refers to subsector %u of %zu", i, number, subs.size()), walkable = false;
            } else {
                if (number < nodes.size())
                    nodeRefs[number]++;
                else
                    ck->Fault("node %zu refers to node %u of %zu", i, number, nodes.size()), walkable = false;
            }
        }
    }
    for (size_t i = 0; i < nodes.size(); i++) {
        // The root is the last node and has no parent. With 3 nodes the expected counts are 1, 1,
        // 0.
        int32_t expected = i + 1 == nodes.size() ? 0 : 1;
        if (nodeRefs[i] != expected) {
            ck->Fault("node %zu referenced %d times", i, nodeRefs[i]);
            walkable = false;
        }
    }
    // A wrong count here leaves walkable alone: the walk can pass a subsector twice or not at all
    // without leaving the arrays.
    for (size_t i = 0; i < subs.size(); i++)
        if (subRefs[i] != 1)
            ck->Fault("subsector %zu referenced %d times", i, subRefs[i]);
    return walkable;
}

// Counts the owners of each seg, which must come to exactly one; 0 shows a seg left out and 2 an
// overlap of subsectors.
void CheckSegRanges(Checker* ck)
{
    const auto& subs = *ck->in.subsectors;
    std::vector<int32_t> owners(ck->in.segs->size(), 0);
    for (size_t i = 0; i < subs.size(); i++) {
        // The game takes a subsector's sector from its first seg.
        if (subs[i].segCount == 0)
            ck->Fault("subsector %zu has no segs", i);
        // Summed in 64 bits, because a firstSeg near the 32-bit limit would otherwise wrap to a
        // small end and pass the test.
        uint64_t end = uint64_t(subs[i].firstSeg) + subs[i].segCount;
        if (end > owners.size()) {
            ck->Fault("subsector %zu segs %u..%llu past the seg list", i, subs[i].firstSeg, (unsigned long long)end);
            // None of a bad range is counted. With 10 segs, a subsector of 3 from seg 8 ends at
            // 11, so segs 8 and 9 are also reported as unowned unless another subsector holds
            // them.
            continue;
        }
        for (uint64_t s = subs[i].firstSeg; s < end; s++)
            owners[s]++;
    }
    for (size_t s = 0; s < owners.size(); s++)
        if (owners[s] != 1)
            ck->Fault("seg %zu in %d subsectors", s, owners[s]);
}

// Distance of (x, y) to the left of the node's partition (negative: right).
double LeftDistance(const ExpandedNode& n, int32_t x, int32_t y)
{
    // The cross product of direction and offset, divided by the length, gives map units. For a
    // partition from (0,0) with direction (256,0), the point (0,256) gives 65536 / 256 = 256, on
    // the left. A partition without length gives 0 for every point.
    double cross = double(n.dx) * (double(y) - n.y) - double(n.dy) * (double(x) - n.x);
    double len = std::sqrt(double(n.dx) * n.dx + double(n.dy) * n.dy);
    return len > 0 ? cross / len : 0;
}

// One decision on the way down from the root: the node passed and the side taken there.
struct PathStep {
    uint32_t node;
    bool right;
};

// Tests both ends of every seg against all partitions on the path, not just the nearest, since a
// seg may suit its parent node and still be on the wrong side of one higher up.
void CheckSubsectorSides(Checker* ck, uint32_t sub, const std::vector<PathStep>& path)
{
    const ExpandedSubsector& ss = (*ck->in.subsectors)[sub];
    // CheckSegRanges has already reported such a range; here it only must not be read.
    if (uint64_t(ss.firstSeg) + ss.segCount > ck->in.segs->size())
        return;
    for (uint32_t s = ss.firstSeg; s < ss.firstSeg + ss.segCount; s++) {
        const ExpandedSeg& seg = (*ck->in.segs)[s];
        if (!ck->VertexOk(seg.start) || !ck->VertexOk(seg.end))
            continue;
        for (const PathStep& step : path) {
            const ExpandedNode& n = (*ck->in.nodes)[step.node];
            for (uint32_t v : {seg.start, seg.end}) {
                double d = LeftDistance(n, ck->V(v).x, ck->V(v).y);
                // Turned so that positive means wrong: a point 3 units to the left gives 3 under a
                // right child and -3 under a left one. The worst value is recorded even when it is
                // within the tolerance.
                double wrong = step.right ? d : -d;
                ck->report->worstSideDistance = std::max(ck->report->worstSideDistance, wrong);
                if (wrong > ck->in.sideTolerance)
                    ck->Fault("seg %u of subsector %u lies %.1f units on the wrong side of node %u", s, sub, wrong,
                              step.node);
            }
        }
    }
}

// Covers the valid seg ends only. A range past the seg list gives empty bounds, which BoxContains
// accepts, so the same fault is not reported again as a box fault.
Bounds SubsectorBounds(Checker* ck, uint32_t sub)
{
    Bounds b;
    const ExpandedSubsector& ss = (*ck->in.subsectors)[sub];
    if (uint64_t(ss.firstSeg) + ss.segCount > ck->in.segs->size())
        return b;
    for (uint32_t s = ss.firstSeg; s < ss.firstSeg + ss.segCount; s++) {
        const ExpandedSeg& seg = (*ck->in.segs)[s];
        for (uint32_t v : {seg.start, seg.end})
            if (ck->VertexOk(v))
                b.Add(ck->V(v).x, ck->V(v).y);
    }
    return b;
}

// Walks the tree from the root: sides of every subsector's segs against
// the partitions above, boxes against the contents below.
void WalkTree(Checker* ck)
{
    const auto& nodes = *ck->in.nodes;
    // One node on the current way down. An explicit stack replaces recursion, so a very deep,
    // lopsided tree cannot exhaust the call stack.
    struct Frame {
        uint32_t node;
        int stage;  // 0: go right, 1: go left, 2: done
        Bounds right, left;
    };
    std::vector<Frame> stack;
    std::vector<PathStep> path;
    std::vector<bool> visited(nodes.size(), false);
    Bounds finished;  // bounds of the subtree just completed
    // The walk starts at the last node, the root, which CheckReferences has found to have no
    // parent.
    stack.push_back(Frame{uint32_t(nodes.size() - 1), 0, {}, {}});
    visited.back() = true;
    while (!stack.empty()) {
        Frame& f = stack.back();
        const ExpandedNode& n = nodes[f.node];
        if (f.stage < 2) {
            bool right = f.stage == 0;
            uint32_t child = right ? n.rightChild : n.leftChild;
            // The step must be on the path before the child is handled. For a subsector it is
            // removed at once; for a node it stays until that whole subtree is done.
            path.push_back(PathStep{f.node, right});
            if (child & kSubsectorBit) {
                uint32_t sub = child & ~kSubsectorBit;
                CheckSubsectorSides(ck, sub, path);
                (right ? f.right : f.left) = SubsectorBounds(ck, sub);
                path.pop_back();
                f.stage++;
            } else if (visited[child]) {
                ck->Fault("node %u reached twice", child);
                path.pop_back();
                f.stage++;
            } else {
                visited[child] = true;
                // push_back may move the stack's storage, so f must not be used after this. The
                // stage of this frame is advanced later, when the child finishes.
                stack.push_back(Frame{child, 0, {}, {}});
            }
            continue;
        }
        // Both subtrees are complete here, so f.right and f.left hold the bounds of all usable
        // segs below each side.
        if (!BoxContains(n.rightBox, f.right))
            ck->Fault("node %u right box misses its segs", f.node);
        if (!BoxContains(n.leftBox, f.left))
            ck->Fault("node %u left box misses its segs", f.node);
        for (int side = 0; side < 2; side++) {
            uint32_t child = side == 0 ? n.rightChild : n.leftChild;
            if (child & kSubsectorBit)
                continue;
            // A child's two boxes must also lie within this node's box for that side, even where
            // they are larger than the segs they hold.
            const ExpandedNode& c = nodes[child];
            const BspBox& box = side == 0 ? n.rightBox : n.leftBox;
            if (!BoxContains(box, BoundsOfBox(c.rightBox)) || !BoxContains(box, BoundsOfBox(c.leftBox)))
                ck->Fault("node %u %s box misses the boxes of node %u", f.node, side == 0 ? "right" : "left", child);
        }
        finished = f.right;
        finished.Add(f.left);
        stack.pop_back();
        if (!stack.empty()) {
            // Passes the bounds up and moves the parent to its next side; its stage still names
            // the side this subtree was on. The pop removes the step that the parent pushed.
            Frame& parent = stack.back();
            (parent.stage == 0 ? parent.right : parent.left) = finished;
            parent.stage++;
            path.pop_back();
        }
    }
    // Reference counts alone miss a detached loop: if nodes 0 and 1 name each other and root 2 has
    // only subsectors, the counts 1, 1, 0 look right, but the walk never meets 0 and 1.
    for (size_t i = 0; i < visited.size(); i++)
        if (!visited[i])
            ck->Fault("node %zu not reached from the root", i);
}

// Signed distance of a point from the line's direction (left positive)
// and its position along the line from the start.
void LineCoordinates(const BspVertex& a, const BspVertex& b, const BspVertex& p, double* across, double* along)
{
    // The points a and b must differ, or len is 0 and divides; CheckSegOnLine turns such lines
    // away first. With a = (0,0), b = (100,0) and p = (30,2), across is 2 and along is 30.
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    double len = std::sqrt(dx * dx + dy * dy);
    double px = double(p.x) - a.x, py = double(p.y) - a.y;
    *across = (dx * py - dy * px) / len;
    *along = (dx * px + dy * py) / len;
}

// The stretch of a line's side that one seg covers, kept so that CheckSideCovered can put the segs
// in order.
struct SidePiece {
    double from, to;  // along the line from the side's own start
    uint32_t seg;
};

// Seg s against its linedef: in range, on an existing side, on the line
// and along it, with the line's angle and its distance from the side's
// start. true with the stretch of the side it covers when it lies on a
// side of some length.
bool CheckSegOnLine(Checker* ck, uint32_t s, SidePiece* piece)
{
    const auto& lines = *ck->in.lines;
    const ExpandedSeg& seg = (*ck->in.segs)[s];
    if (seg.linedef >= lines.size() || seg.side > 1 || !ck->VertexOk(seg.start) || !ck->VertexOk(seg.end)) {
        ck->Fault("seg %u has line %u side %u vertices %u,%u out of range", s, seg.linedef, seg.side, seg.start,
                  seg.end);
        return false;
    }
    const BspLineDef& line = lines[seg.linedef];
    if ((seg.side == 0 ? line.front : line.back) == kNoSide) {
        ck->Fault("seg %u on side %u of line %u, which has no sidedef there", s, seg.side, seg.linedef);
        return false;
    }
    // Not reported here, because CheckSegsAgainstLines reports the line itself once, however many
    // segs it has.
    if (!ck->VertexOk(line.start) || !ck->VertexOk(line.end))
        return false;
    // The side's own start and end: the back side runs from the line's end.
    const BspVertex& a = ck->V(seg.side == 0 ? line.start : line.end);
    // Swapping the ends for the back side lets the tests below treat both sides alike: a correct
    // seg runs from a towards b.
    const BspVertex& b = ck->V(seg.side == 0 ? line.end : line.start);
    if (a.x == b.x && a.y == b.y) {
        ck->Fault("seg %u on zero-length line %u", s, seg.linedef);
        return false;
    }
    double across1, along1, across2, along2;
    LineCoordinates(a, b, ck->V(seg.start), &across1, &along1);
    LineCoordinates(a, b, ck->V(seg.end), &across2, &along2);
    double off = std::max(std::fabs(across1), std::fabs(across2));
    ck->report->worstLineDistance = std::max(ck->report->worstLineDistance, off);
    if (off > ck->in.lineTolerance)
        ck->Fault("seg %u lies off line %u by %.1f", s, seg.linedef, off);
    // Equality counts as a fault too, so a seg without length is reported here.
    if (along2 <= along1)
        ck->Fault("seg %u runs against side %u of line %u", s, seg.side, seg.linedef);

    int32_t expected = SegAngle(b.x - a.x, b.y - a.y);
    // On the back side of a line tagged 999, the sidedef's x offset is a turn in degrees added to
    // the angle: 90 adds 90 * 65536 / 360 = 16384, a quarter turn. Without a side list the plain
    // line angle is expected.
    if (seg.side == 1 && line.tag == 999 && ck->in.sides && line.back < ck->in.sides->size())
        expected = uint16_t(expected + int32_t((*ck->in.sides)[line.back].xOffset) * 65536 / 360);
    // The 16-bit cast measures the difference around the circle: angle 0 against an expected 65535
    // differs by 1, not 65535, and passes.
    int32_t angleDiff = std::abs(int32_t(int16_t(uint16_t(seg.angle - expected))));
    if (angleDiff > 1)
        ck->Fault("seg %u angle %u, line %u gives %d", s, seg.angle, seg.linedef, expected);

    double ox = double(ck->V(seg.start).x) - a.x, oy = double(ck->V(seg.start).y) - a.y;
    // Measured from the side's own start and cut to a whole number: a seg starting (30,41) away is
    // 50.8 units off, giving 50, and 49 to 51 pass. The comparison wraps at 16 bits, as the stored
    // offset does.
    int32_t offset = int32_t(std::sqrt(ox * ox + oy * oy));
    int32_t offsetDiff = std::abs(int32_t(int16_t(uint16_t(seg.offset - uint16_t(offset)))));
    if (offsetDiff > 1)
        ck->Fault("seg %u offset %u, distance from line %u start is %d", s, seg.offset, seg.linedef, offset);
    *piece = SidePiece{along1, along2, s};
    // Faults in distance, direction, angle or offset still give a piece, so they do not also make
    // the side look uncovered.
    return true;
}

// The segs of one side of line i (p, sorted here) cover it from end to end
// without gaps or overlaps.
void CheckSideCovered(Checker* ck, size_t i, int side, std::vector<SidePiece>& p)
{
    const BspLineDef& line = (*ck->in.lines)[i];
    std::sort(p.begin(), p.end(), [](const SidePiece& x, const SidePiece& y) { return x.from < y.from; });
    const BspVertex& a = ck->V(side == 0 ? line.start : line.end);
    const BspVertex& b = ck->V(side == 0 ? line.end : line.start);
    const auto& segs = *ck->in.segs;
    const BspVertex& first = ck->V(segs[p.front().seg].start);
    const BspVertex& last = ck->V(segs[p.back().seg].end);
    if (first.x != a.x || first.y != a.y || last.x != b.x || last.y != b.y)
        ck->Fault("side %d of line %zu is not covered to its ends", side, i);
    for (size_t k = 1; k < p.size(); k++) {
        // Joints are compared by coordinates, not by vertex number, so two vertices at the same
        // spot do join.
        const BspVertex& e = ck->V(segs[p[k - 1].seg].end);
        const BspVertex& s = ck->V(segs[p[k].seg].start);
        if (e.x != s.x || e.y != s.y) {
            ck->Fault("side %d of line %zu: segs %u and %u %s", side, i, p[k - 1].seg, p[k].seg,
                      p[k].from < p[k - 1].to ? "overlap" : "leave a gap");
        }
    }
}

void CheckSegsAgainstLines(Checker* ck)
{
    const auto& lines = *ck->in.lines;
    const auto& segs = *ck->in.segs;
    std::vector<std::vector<SidePiece>> pieces(lines.size() * 2);
    for (uint32_t s = 0; s < segs.size(); s++) {
        SidePiece piece;
        if (CheckSegOnLine(ck, s, &piece))
            pieces[size_t(segs[s].linedef) * 2 + segs[s].side].push_back(piece);
    }
    for (size_t i = 0; i < lines.size(); i++) {
        const BspLineDef& line = lines[i];
        if (!ck->VertexOk(line.start) || !ck->VertexOk(line.end)) {
            ck->Fault("line %zu has a vertex out of range", i);
            continue;
        }
        bool hasLength = ck->V(line.start).x != ck->V(line.end).x || ck->V(line.start).y != ck->V(line.end).y;
        // The exempt list may be shorter than the lines. It excuses only a side with no segs at
        // all; a side that has some must still be covered fully.
        bool exempt = i < ck->in.exemptLines.size() && ck->in.exemptLines[i];
        for (int side = 0; side < 2; side++) {
            std::vector<SidePiece>& p = pieces[i * 2 + size_t(side)];
            bool present = (side == 0 ? line.front : line.back) != kNoSide;
            if (!present || !hasLength)
                continue;  // segs there were reported above
            if (p.empty()) {
                if (!exempt)
                    ck->Fault("side %d of line %zu has no segs", side, i);
                continue;
            }
            CheckSideCovered(ck, i, side, p);
        }
    }
}

// Put together byte by byte, so neither the machine's byte order nor the alignment of p matters.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(U16(p)) | (uint32_t(U16(p + 2)) << 16); }

}  // namespace

int ValidateBsp(const ValidateInput& in, ValidateReport* report)
{
    *report = ValidateReport{};
    Checker ck{in, report};
    CheckSegRanges(&ck);
    // The references are checked even for a level without nodes, but then there is no root to walk
    // from.
    if (CheckReferences(&ck) && !in.nodes->empty())
        WalkTree(&ck);
    CheckSegsAgainstLines(&ck);
    return report->errors == 0 ? 1 : 0;
}

int ValidateBspTree(const BspLevel& level, const BspTree& tree, ValidateReport* report)
{
    // Holds pointers into level and tree, which therefore must stay unchanged during the call. No
    // line is exempted.
    ValidateInput in{&level.vertices, &level.lines, &level.sides, &tree.segs, &tree.subsectors,
                     &tree.nodes,     {},           2.0,          4.0};
    return ValidateBsp(in, report);
}

// Clears out first, so after a return of 0 it is empty. An empty lump decodes to no segs and
// returns 1.
int DecodeSegsLump(const std::vector<uint8_t>& bytes, bool expanded, std::vector<ExpandedSeg>* out)
{
    out->clear();
    size_t size = expanded ? 20 : 12;
    if (bytes.size() % size)
        return 0;
    for (size_t at = 0; at < bytes.size(); at += size) {
        const uint8_t* p = bytes.data() + at;
        if (expanded) {
            out->push_back(ExpandedSeg{U32(p), U32(p + 4), U32(p + 8), U32(p + 12), U16(p + 16), U16(p + 18)});
        } else {
            // The short form stores the angle before the line, the wide form after the side. The
            // side is sign-extended, so 0xFFFF becomes 0xFFFFFFFF and fails the range test in
            // CheckSegOnLine.
            out->push_back(ExpandedSeg{U16(p), U16(p + 2), U16(p + 6), uint32_t(int32_t(int16_t(U16(p + 8)))),
                                       U16(p + 4), U16(p + 10)});
        }
    }
    return 1;
}

int DecodeSubsectorsLump(const std::vector<uint8_t>& bytes, bool expanded, std::vector<ExpandedSubsector>* out)
{
    out->clear();
    size_t size = expanded ? 6 : 4;
    if (bytes.size() % size)
        return 0;
    for (size_t at = 0; at < bytes.size(); at += size) {
        const uint8_t* p = bytes.data() + at;
        // In both forms the seg count is 16 bits; only the number of the first seg widens to 32.
        out->push_back(ExpandedSubsector{U16(p), expanded ? U32(p + 2) : U16(p + 2)});
    }
    return 1;
}

int DecodeNodesLump(const std::vector<uint8_t>& bytes, std::vector<ExpandedNode>* out, bool* expanded)
{
    out->clear();
    *expanded = bytes.size() >= 8 && std::memcmp(bytes.data(), "xNd4\0\0\0\0", 8) == 0;
    // The wide form has 8 header bytes, then 32 per node; the short form has no header and 28 per
    // node, as its two child numbers take 2 bytes each instead of 4.
    size_t first = *expanded ? 8 : 0, size = *expanded ? 32 : 28;
    if ((bytes.size() - first) % size)
        return 0;
    for (size_t at = first; at < bytes.size(); at += size) {
        const uint8_t* p = bytes.data() + at;
        ExpandedNode n;
        int16_t* fields = &n.x;
        static_assert(offsetof(ExpandedNode, rightChild) == 24);
        // The first 24 bytes, partition and both boxes, are twelve 16-bit numbers in either form
        // and are copied in lump order. The assertion on rightChild guards the layout this relies
        // on.
        for (int k = 0; k < 12; k++) {
            int16_t v = int16_t(U16(p + 2 * k));
            std::memcpy(reinterpret_cast<uint8_t*>(fields) + 2 * k, &v, 2);
        }
        if (*expanded) {
            n.rightChild = U32(p + 24);
            n.leftChild = U32(p + 28);
        } else {
            // Moves the subsector flag from bit 15 to kSubsectorBit, so 0x8005 becomes subsector 5
            // and 0x0002 stays node 2, and the checks need only one test for both forms.
            auto widen = [](uint16_t c) { return (c & 0x8000) ? (uint32_t(c & 0x7FFF) | kSubsectorBit) : uint32_t(c); };
            n.rightChild = widen(U16(p + 24));
            n.leftChild = widen(U16(p + 26));
        }
        out->push_back(n);
    }
    return 1;
}

int DecodeVertexesLump(const std::vector<uint8_t>& bytes, std::vector<BspVertex>* out)
{
    out->clear();
    if (bytes.size() % 4)
        return 0;
    // Coordinates are signed: the bytes 9C FF (hex) give -100.
    for (size_t at = 0; at < bytes.size(); at += 4)
        out->push_back(BspVertex{int16_t(U16(bytes.data() + at)), int16_t(U16(bytes.data() + at + 2))});
    return 1;
}
