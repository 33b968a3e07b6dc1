/*
 * Draws points, spans, lines, ellipses, polygons and coverage masks straight into a surface's
 * memory, and reads pixels back. The drawing functions keep no state between calls: the surface
 * and the clip come in each time, and ClipToSurface reduces them to one rectangle. Shapes are then
 * worked out row by row or step by step in 64-bit or floating-point numbers and cut to that
 * rectangle before they are narrowed to int. Runs are written by SpanClipped and single pixels by
 * Put, while RasterBlendMask does its own writing. Put checks no bounds, so the clipping must come
 * before it.
 */
#include "platform/raster.h"

#include "platform/framebuffer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

// The surface borrows the framebuffer's storage: origin points into fb.pixels, so it holds only
// while that storage stays alive and in place. Rows follow each other without padding, four bytes
// per pixel. An empty framebuffer gives a null origin and zero size, which ClipToSurface turns
// into an empty rectangle.
RasterSurface SurfaceOfFramebuffer(Framebuffer& fb)
{
    RasterSurface s;
    s.origin = fb.pixels.empty() ? nullptr : reinterpret_cast<uint8_t*>(fb.pixels.data());
    s.stride = static_cast<ptrdiff_t>(fb.width) * 4;
    s.width = fb.pixels.empty() ? 0 : fb.width;
    s.height = fb.pixels.empty() ? 0 : fb.height;
    s.bitsPerPixel = 32;
    return s;
}

RasterRect ClipToSurface(const RasterSurface& s, const RasterRect& clip)
{
    RasterRect r;
    r.left = std::max(clip.left, 0);
    r.top = std::max(clip.top, 0);
    // A surface without memory counts as zero pixels wide and high, so the drawing functions need
    // no null test of their own.
    r.right = std::min(clip.right, s.origin ? s.width : 0);
    r.bottom = std::min(clip.bottom, s.origin ? s.height : 0);
    // Keeps left <= right and top <= bottom even when the clip misses the surface. With a clip of
    // 500..600 on a surface 320 wide, right comes out as 320 and is raised to 500, an empty range.
    // RasterWideLine relies on this when it sizes its arrays by bottom - top.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

static bool Inside(const RasterRect& c, int x, int y)
{
    return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

// The mask limits the result to the bits the format uses: 0xFF for an index, 0xFFFFFF for a
// colour. On 32-bit surfaces each operation but RASTER_NOP therefore clears the top byte, also
// RASTER_NOT, which would otherwise set it.
static uint32_t Apply(uint32_t dest, uint32_t value, RasterOp op, uint32_t mask)
{
    switch (op) {
    case RASTER_COPY: return value & mask;
    case RASTER_XOR: return (dest ^ value) & mask;
    case RASTER_NOT: return ~dest & mask;
    case RASTER_AND: return dest & value & mask;
    case RASTER_OR: return (dest | value) & mask;
    case RASTER_NOP: break;
    }
    return dest;
}

// Writes one pixel known to lie inside the surface.
static void Put(RasterSurface& s, int x, int y, uint32_t value, RasterOp op)
{
    uint8_t* row = s.origin + s.stride * y;
    if (s.bitsPerPixel == 8) {
        row[x] = static_cast<uint8_t>(Apply(row[x], value, op, 0xFF));
    } else {
        uint32_t* p = reinterpret_cast<uint32_t*>(row) + x;
        *p = Apply(*p, value, op, 0xFFFFFF);
    }
}

uint32_t RasterGetPixel(const RasterSurface& s, int x, int y)
{
    // These bounds must be tested before the row address is formed, as callers may ask for any
    // coordinates. The 0 returned outside cannot be told from a stored 0.
    if (!s.origin || x < 0 || y < 0 || x >= s.width || y >= s.height)
        return 0;
    const uint8_t* row = s.origin + s.stride * y;
    if (s.bitsPerPixel == 8)
        return row[x];
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

uint32_t RasterGetRgb(const RasterSurface& s, int x, int y)
{
    uint32_t v = RasterGetPixel(s, x, y);
    if (s.bitsPerPixel != 8)
        return v;
    // An index past the end of the table, or a surface with no table, reads as black instead of
    // reaching beyond colorCount entries.
    return (s.colorTable && static_cast<int>(v) < s.colorCount) ? s.colorTable[v] & 0xFFFFFF : 0;
}

void RasterPixel(RasterSurface& s, const RasterRect& clip, int x, int y, uint32_t value, RasterOp op)
{
    RasterRect c = ClipToSurface(s, clip);
    if (Inside(c, x, y))
        Put(s, x, y, value, op);
}

// The span clipped against an already clipped rectangle.
static void SpanClipped(RasterSurface& s, const RasterRect& c, int y, int x0, int x1, uint32_t value, RasterOp op)
{
    // Rectangle c must come from ClipToSurface, since the row address below is formed with no
    // other check. For a surface with null origin c is empty, so the function returns before it
    // touches the pointer.
    if (y < c.top || y >= c.bottom)
        return;
    x0 = std::max(x0, c.left);
    x1 = std::min(x1, c.right);
    if (x0 >= x1 || op == RASTER_NOP)
        return;
    uint8_t* row = s.origin + s.stride * y;
    if (s.bitsPerPixel == 8) {
        // Plain copies fill the run directly. The other operations depend on what is already there
        // and go pixel by pixel through Put below.
        if (op == RASTER_COPY) {
            std::fill(row + x0, row + x1, static_cast<uint8_t>(value));
            return;
        }
    } else if (op == RASTER_COPY) {
        uint32_t* p = reinterpret_cast<uint32_t*>(row);
        std::fill(p + x0, p + x1, value & 0xFFFFFF);
        return;
    }
    for (int x = x0; x < x1; x++)
        Put(s, x, y, value, op);
}

void RasterSpan(RasterSurface& s, const RasterRect& clip, int y, int x0, int x1, uint32_t value, RasterOp op)
{
    SpanClipped(s, ClipToSurface(s, clip), y, x0, x1, value, op);
}

void RasterFillRect(RasterSurface& s, const RasterRect& clip, const RasterRect& r, uint32_t value, RasterOp op)
{
    RasterRect c = ClipToSurface(s, clip);
    int top = std::max(r.top, c.top);
    int bottom = std::min(r.bottom, c.bottom);
    // Only the rows are cut here; SpanClipped cuts r.left and r.right for each row and drops the
    // row when nothing is left.
    for (int y = top; y < bottom; y++)
        SpanClipped(s, c, y, r.left, r.right, value, op);
}

// The geometry of a one-pixel line: the major axis and the rounding of the
// minor coordinate, kept as 64-bit numbers so that any int endpoints work.
struct LineWalk {
    int64_t x0, y0;
    int64_t dmajor, dminor;    // both >= 0
    int majorStep, minorStep;  // +1 or -1
    bool xMajor;
};

static LineWalk MakeLineWalk(int x0, int y0, int x1, int y1)
{
    LineWalk w;
    w.x0 = x0;
    w.y0 = y0;
    // Widened before subtracting, because the distance between two ints can need 33 bits.
    int64_t dx = static_cast<int64_t>(x1) - x0;
    int64_t dy = static_cast<int64_t>(y1) - y0;
    // A tie goes to x, so an exact diagonal walks along x. The major distance is then never
    // smaller than the minor one, and one step along the major axis moves the minor coordinate by
    // at most one pixel.
    w.xMajor = std::llabs(dx) >= std::llabs(dy);
    int64_t major = w.xMajor ? dx : dy;
    int64_t minor = w.xMajor ? dy : dx;
    w.dmajor = std::llabs(major);
    w.dminor = std::llabs(minor);
    w.majorStep = major < 0 ? -1 : 1;
    w.minorStep = minor < 0 ? -1 : 1;
    return w;
}

// The point after i steps along the major axis.
static void LinePoint(const LineWalk& w, int64_t i, int64_t& x, int64_t& y)
{
    // Computes i * dminor / dmajor rounded to nearest, with halves moving away from the start.
    // From (0, 0) to (4, 2), step 1 gives (2*1*2 + 4) / 8 = 1, and steps 0 to 3 give y = 0, 1, 1,
    // 2. Each point comes from i alone, so a walk may begin at any step and still hit the same
    // pixels as the whole line. The zero test covers a line of no length.
    int64_t m = w.dmajor ? (2 * i * w.dminor + w.dmajor) / (2 * w.dmajor) : 0;
    if (w.xMajor) {
        x = w.x0 + w.majorStep * i;
        y = w.y0 + w.minorStep * m;
    } else {
        y = w.y0 + w.majorStep * i;
        x = w.x0 + w.minorStep * m;
    }
}

// The steps i in [first, last] (within 0..limit) whose major coordinate lies
// in [lo, hi), widened by margin on both sides.
static bool StepRange(const LineWalk& w, int64_t limit, int64_t lo, int64_t hi, int64_t margin, int64_t& first,
                      int64_t& last)
{
    int64_t start = w.xMajor ? w.x0 : w.y0;
    lo -= margin;
    hi += margin;
    int64_t a, b;  // steps where coordinate == lo and == hi - 1
    // Walking backwards swaps the two ends: the high edge is met first. With start 10, step -1 and
    // the range [0, 8), a is 10 - 7 = 3 and b is 10 - 0 = 10, so steps 3 to 10 cover coordinates 7
    // down to 0.
    if (w.majorStep > 0) {
        a = lo - start;
        b = hi - 1 - start;
    } else {
        a = start - (hi - 1);
        b = start - lo;
    }
    first = std::max<int64_t>(a, 0);
    last = std::min<int64_t>(b, limit);
    // False means that no step falls in the range, and first and last must then not be used.
    return first <= last;
}

void RasterLine(RasterSurface& s, const RasterRect& clip, int x0, int y0, int x1, int y1, uint32_t value, RasterOp op)
{
    // With no dash pattern DashOn is true for each step, so the gap arguments passed here are
    // never used.
    RasterStyledLine(s, clip, x0, y0, x1, y1, nullptr, 0, value, op, false, 0, RASTER_NOP);
}

// Whether step i falls in a drawn run of the dash pattern.
static bool DashOn(const int* dashes, int count, int total, int64_t i)
{
    if (!dashes || count <= 0 || total <= 0)
        return true;
    // The pattern repeats every total steps. With dashes {3, 1}, step 6 has position 2 and lies in
    // the drawn run, while step 7 has position 3 and lies in the left-out one.
    int64_t pos = i % total;
    for (int k = 0; k < count; k++) {
        if (pos < dashes[k])
            return (k % 2) == 0;
        pos -= dashes[k];
    }
    return true;
}

void RasterStyledLine(RasterSurface& s, const RasterRect& clip, int x0, int y0, int x1, int y1, const int* dashes,
                      int dashCount, uint32_t value, RasterOp op, bool drawGaps, uint32_t gapValue, RasterOp gapOp)
{
    int total = 0;
    for (int k = 0; dashes && k < dashCount; k++)
        total += std::max(dashes[k], 0);
    RasterRect c = ClipToSurface(s, clip);
    if (c.left >= c.right || c.top >= c.bottom)
        return;
    LineWalk w = MakeLineWalk(x0, y0, x1, y1);
    if (w.dmajor == 0)
        return;  // a line of no length sets no pixel
    int64_t first, last;
    // The limit dmajor - 1 leaves out the end point, so joined lines do not draw their shared
    // point twice, which would undo it under RASTER_XOR. Limiting the steps to the clip also keeps
    // the loop short for lines that reach far outside.
    bool any = w.xMajor ? StepRange(w, w.dmajor - 1, c.left, c.right, 0, first, last)
                        : StepRange(w, w.dmajor - 1, c.top, c.bottom, 0, first, last);
    if (!any)
        return;
    for (int64_t i = first; i <= last; i++) {
        int64_t x, y;
        LinePoint(w, i, x, y);
        // StepRange has limited the major coordinate only, so the minor one still has to be tested
        // at each step.
        if (x < c.left || x >= c.right || y < c.top || y >= c.bottom)
            continue;
        // Takes i counted from the true start of the line, not from first, so clipping does not
        // shift the dashes.
        if (DashOn(dashes, dashCount, total, i))
            Put(s, static_cast<int>(x), static_cast<int>(y), value, op);
        else if (drawGaps)
            Put(s, static_cast<int>(x), static_cast<int>(y), gapValue, gapOp);
    }
}

// Offsets of a round pen tip of the given width, as spans per row.
struct PenTip {
    int lo, hi;                    // offsets lo..hi on both axes
    std::vector<int> left, right;  // per row offset (index oy - lo): x span
};

static PenTip MakePenTip(int width)
{
    PenTip t;
    // An even width cannot be centred on a pixel, so the extra one goes to the left and top: width
    // 4 covers -2..1, width 3 covers -1..1.
    t.lo = -(width / 2);
    t.hi = t.lo + width - 1;
    const int64_t centre2 = t.lo + t.hi;  // twice the centre
    const int64_t r2 = static_cast<int64_t>(width) * width;
    for (int oy = t.lo; oy <= t.hi; oy++) {
        int l = INT_MAX, r = INT_MIN;
        for (int ox = t.lo; ox <= t.hi; ox++) {
            int64_t ex = 2 * ox - centre2, ey = 2 * oy - centre2;
            // Compares doubled distances, so the half-pixel centre of an even width stays a whole
            // number. For width 4 a corner has 9 + 9 = 18 > 16 and is left out, while its
            // neighbour has 9 + 1 = 10 and stays. Each row keeps at least one pixel, so the
            // INT_MAX and INT_MIN start values never end up in the lists.
            if (ex * ex + ey * ey <= r2) {
                l = std::min(l, ox);
                r = std::max(r, ox);
            }
        }
        t.left.push_back(l);
        t.right.push_back(r);
    }
    return t;
}

void RasterWideLine(RasterSurface& s, const RasterRect& clip, int x0, int y0, int x1, int y1, int width, uint32_t value,
                    RasterOp op)
{
    RasterRect c = ClipToSurface(s, clip);
    if (c.left >= c.right || c.top >= c.bottom)
        return;
    if (width <= 1) {
        RasterLine(s, clip, x0, y0, x1, y1, value, op);
        return;
    }
    PenTip tip = MakePenTip(width);
    LineWalk w = MakeLineWalk(x0, y0, x1, y1);
    int64_t first, last;
    // Goes up to step dmajor, so the end point gets its round cap too, and a line of no length
    // still draws one pen tip. The margin of width lets centres just outside the clip count, as
    // their tips can reach into it.
    bool any = w.xMajor ? StepRange(w, w.dmajor, c.left, c.right, width, first, last)
                        : StepRange(w, w.dmajor, c.top, c.bottom, width, first, last);
    if (!any)
        return;
    // The stroke is convex, so each row of it is one span: gather the
    // extent per clipped row and write every pixel once.
    const int rows = c.bottom - c.top;
    // Start values with min above max mark a row that no tip has reached; the loop at the end
    // skips such rows, and that test also keeps maxX + 1 from overflowing.
    std::vector<int64_t> minX(rows, INT64_MAX), maxX(rows, INT64_MIN);
    for (int64_t i = first; i <= last; i++) {
        int64_t px, py;
        LinePoint(w, i, px, py);
        for (int oy = tip.lo; oy <= tip.hi; oy++) {
            int64_t y = py + oy;
            if (y < c.top || y >= c.bottom)
                continue;
            int row = static_cast<int>(y - c.top);
            minX[row] = std::min(minX[row], px + tip.left[oy - tip.lo]);
            maxX[row] = std::max(maxX[row], px + tip.right[oy - tip.lo]);
        }
    }
    for (int row = 0; row < rows; row++) {
        if (minX[row] > maxX[row])
            continue;
        int64_t l = std::max<int64_t>(minX[row], c.left);
        // The stored maximum is the last pixel covered, so one is added for the half-open span.
        int64_t r = std::min<int64_t>(maxX[row] + 1, c.right);
        if (l < r)
            SpanClipped(s, c, c.top + row, static_cast<int>(l), static_cast<int>(r), value, op);
    }
}

// Row y of the ellipse in box r: the pixels whose centres lie inside, as
// [left, right) in x; empty when left >= right.
static void EllipseRow(const RasterRect& r, int64_t y, int64_t& left, int64_t& right)
{
    const int64_t W = static_cast<int64_t>(r.right) - r.left;
    const int64_t H = static_cast<int64_t>(r.bottom) - r.top;
    left = right = 0;
    if (W <= 0 || H <= 0 || y < r.top || y >= r.bottom)
        return;
    // Doubled coordinates: a pixel centre 2x + 1, the box centre left + right.
    const int64_t Y = 2 * y + 1 - (static_cast<int64_t>(r.top) + r.bottom);
    // Inside when X^2 H^2 + Y^2 W^2 <= W^2 H^2, so X^2 <= W^2 (H^2 - Y^2) / H^2.
    const long double limit = static_cast<long double>(W) * W * (H * H - Y * Y) / (H * H);
    if (limit < 0)
        return;
    // Only a first estimate, since the floating-point root may land just off a whole number; the
    // two loops below move it to the largest X that passes the test.
    int64_t xmax = static_cast<int64_t>(std::floor(std::sqrt(limit)));
    // Correct the square root so the test is exact in integers.
    auto inside = [&](int64_t X) {
        return static_cast<long double>(X) * X * H * H + static_cast<long double>(Y) * Y * W * W <=
               static_cast<long double>(W) * W * H * H;
    };
    while (xmax > 0 && !inside(xmax))
        xmax--;
    while (inside(xmax + 1))
        xmax++;
    // X = 2x + 1 - (left + right) must lie in [-xmax, xmax].
    const int64_t sum = static_cast<int64_t>(r.left) + r.right;
    int64_t lo = -xmax + sum - 1;  // 2x >= lo
    int64_t hi = xmax + sum - 1;   // 2x <= hi
    // Rounds lo / 2 up and, below, hi / 2 down, also for negative values, where plain division
    // would round towards zero. In the 4 by 4 box row 0 has xmax 2, so lo = 1 and hi = 5, giving
    // left 1, last pixel 2 and the span [1, 3). When no centre fits, left equals right.
    left = (lo >= 0) ? (lo + 1) / 2 : -((-lo) / 2);
    int64_t lastX = (hi >= 0) ? hi / 2 : -((-hi + 1) / 2);
    right = lastX + 1;
}

void RasterEllipse(RasterSurface& s, const RasterRect& clip, const RasterRect& r, bool hasOutline,
                   uint32_t outlineValue, RasterOp outlineOp, bool hasFill, uint32_t fillValue, RasterOp fillOp)
{
    RasterRect c = ClipToSurface(s, clip);
    int top = std::max(r.top, c.top);
    int bottom = std::min(r.bottom, c.bottom);
    for (int y = top; y < bottom; y++) {
        int64_t l, rr, la, ra, lb, rb;
        EllipseRow(r, y, l, rr);
        if (l >= rr)
            continue;
        EllipseRow(r, static_cast<int64_t>(y) - 1, la, ra);
        EllipseRow(r, static_cast<int64_t>(y) + 1, lb, rb);
        // A pixel is on the outline when it ends its row or lacks a
        // neighbour above or below; rows are single spans, so the inner
        // span is the overlap with both neighbours less the row's ends.
        int64_t innerL = std::max({l + 1, la, lb});
        int64_t innerR = std::min({rr - 1, ra, rb});
        if (la >= ra || lb >= rb)
            innerL = innerR = l;  // a row at the top or bottom is all outline
        int64_t x0 = std::max<int64_t>(l, c.left), x1 = std::min<int64_t>(rr, c.right);
        for (int64_t x = x0; x < x1; x++) {
            bool inner = x >= innerL && x < innerR;
            // Each pixel takes either the outline or the fill, never both, so the two may use
            // different operations without mixing. A part that is switched off leaves its pixels
            // as they were.
            if (inner ? hasFill : hasOutline)
                Put(s, static_cast<int>(x), y, inner ? fillValue : outlineValue, inner ? fillOp : outlineOp);
        }
    }
}

void RasterEllipseRing(RasterSurface& s, const RasterRect& clip, const RasterRect& outer, const RasterRect& inner,
                       uint32_t outlineValue, RasterOp outlineOp, bool hasFill, uint32_t fillValue, RasterOp fillOp)
{
    RasterRect c = ClipToSurface(s, clip);
    int top = std::max(outer.top, c.top);
    int bottom = std::min(outer.bottom, c.bottom);
    // Cuts in 64 bits first, so that the narrowing to int cannot change the values.
    auto span = [&](int y, int64_t x0, int64_t x1, uint32_t value, RasterOp op) {
        x0 = std::max<int64_t>(x0, c.left);
        x1 = std::min<int64_t>(x1, c.right);
        if (x0 < x1)
            SpanClipped(s, c, y, static_cast<int>(x0), static_cast<int>(x1), value, op);
    };
    for (int y = top; y < bottom; y++) {
        int64_t ol, orr, il, ir;
        EllipseRow(outer, y, ol, orr);
        if (ol >= orr)
            continue;
        EllipseRow(inner, y, il, ir);
        // Rows above and below the hole are outline from end to end.
        if (il >= ir) {
            span(y, ol, orr, outlineValue, outlineOp);
            continue;
        }
        // The outline is drawn as the pieces left and right of the hole. The inner row is cut only
        // to the clip and not to the outer row, so inner has to lie within outer for the drawing
        // to stay inside the outer ellipse.
        span(y, ol, il, outlineValue, outlineOp);
        span(y, ir, orr, outlineValue, outlineOp);
        if (hasFill)
            span(y, il, ir, fillValue, fillOp);
    }
}

void RasterFillPolygon(RasterSurface& s, const RasterRect& clip, const RasterPoint* pts, int count, bool windingRule,
                       uint32_t value, RasterOp op)
{
    RasterRect c = ClipToSurface(s, clip);
    if (count < 3 || c.left >= c.right || c.top >= c.bottom)
        return;
    int64_t minY = INT64_MAX, maxY = INT64_MIN;
    for (int i = 0; i < count; i++) {
        minY = std::min<int64_t>(minY, pts[i].y);
        maxY = std::max<int64_t>(maxY, pts[i].y);
    }
    int top = static_cast<int>(std::max<int64_t>(minY, c.top));
    // The row maxY itself is left out, since its centre lies half a pixel below the lowest vertex.
    int bottom = static_cast<int>(std::min<int64_t>(maxY, c.bottom));
    // A place where an edge meets the centre line of the current row, with dir +1 for an edge
    // going down and -1 for one going up.
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> xs;
    for (int y = top; y < bottom; y++) {
        const double yc = y + 0.5;
        xs.clear();
        for (int i = 0; i < count; i++) {
            const RasterPoint& a = pts[i];
            // The modulo joins the last point to the first, so the caller need not repeat the
            // first point.
            const RasterPoint& b = pts[(i + 1) % count];
            // A level edge never crosses a row's centre line, and it would make the division below
            // divide by zero.
            if (a.y == b.y)
                continue;
            bool down = a.y < b.y;
            double ya = down ? a.y : b.y, yb = down ? b.y : a.y;
            if (yc < ya || yc >= yb)
                continue;
            // The edge is always measured from its upper end, whichever way it runs. Two polygons
            // that share an edge in opposite directions thus compute the same crossing.
            double xa = down ? a.x : b.x, xb = down ? b.x : a.x;
            xs.push_back({xa + (xb - xa) * (yc - ya) / (yb - ya), down ? 1 : -1});
        }
        std::sort(xs.begin(), xs.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        int wind = 0;
        for (size_t k = 0; k + 1 < xs.size(); k++) {
            wind += xs[k].dir;
            // Crossing k opens the stretch up to crossing k + 1. Even-odd fills every second
            // stretch, starting with the first; the winding rule fills while the summed directions
            // are not zero, so overlapping loops of the same direction stay filled.
            bool in = windingRule ? wind != 0 : (k % 2) == 0;
            if (!in)
                continue;
            // Pixels whose centres x + 0.5 lie in [xs[k], xs[k+1]).
            double from = std::ceil(xs[k].x - 0.5), to = std::ceil(xs[k + 1].x - 0.5);
            from = std::max(from, static_cast<double>(c.left));
            to = std::min(to, static_cast<double>(c.right));
            if (from < to)
                SpanClipped(s, c, y, static_cast<int>(from), static_cast<int>(to), value, op);
        }
    }
}

int NearestColorIndex(const uint32_t* table, int count, uint32_t rgb)
{
    int best = 0;
    int64_t bestDist = INT64_MAX;
    for (int i = 0; i < count; i++) {
        int dr = static_cast<int>((table[i] >> 16) & 0xFF) - static_cast<int>((rgb >> 16) & 0xFF);
        int dg = static_cast<int>((table[i] >> 8) & 0xFF) - static_cast<int>((rgb >> 8) & 0xFF);
        int db = static_cast<int>(table[i] & 0xFF) - static_cast<int>(rgb & 0xFF);
        int64_t d = static_cast<int64_t>(dr) * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equally near entries. Distance is the
        // plain sum of squared channel differences, and the top byte of each value is ignored.
        if (d < bestDist) {
            bestDist = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

void RasterBlendMask(RasterSurface& s, const RasterRect& clip, int x, int y, const uint8_t* mask, int maskWidth,
                     int maskHeight, int maskPitch, uint32_t rgb, uint32_t value8)
{
    RasterRect c = ClipToSurface(s, clip);
    for (int my = 0; my < maskHeight; my++) {
        int64_t py = static_cast<int64_t>(y) + my;
        if (py < c.top || py >= c.bottom)
            continue;
        // Steps by maskPitch bytes, which may exceed maskWidth when mask rows are padded. Rows and
        // columns outside the clip are skipped without moving the rest of the mask.
        const uint8_t* m = mask + static_cast<ptrdiff_t>(my) * maskPitch;
        for (int mx = 0; mx < maskWidth; mx++) {
            int64_t px = static_cast<int64_t>(x) + mx;
            unsigned a = m[mx];
            if (a == 0 || px < c.left || px >= c.right)
                continue;
            uint8_t* row = s.origin + s.stride * py;
            if (s.bitsPerPixel == 8) {
                // An index cannot be blended, so coverage becomes a yes or no at 128.
                if (a >= 128)
                    row[px] = static_cast<uint8_t>(value8);
                continue;
            }
            uint32_t* p = reinterpret_cast<uint32_t*>(row) + px;
            if (a == 255) {
                *p = rgb & 0xFFFFFF;
                continue;
            }
            uint32_t d = *p, out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                unsigned dc = (d >> shift) & 0xFF, sc = (rgb >> shift) & 0xFF;
                // Weighted mean of source and destination, where 127 makes the division round to
                // nearest. Full white over black at a = 128 gives (255*128 + 127) / 255 = 128. The
                // result never exceeds 255, so no channel spills into the next one.
                unsigned v = (sc * a + dc * (255 - a) + 127) / 255;
                out |= v << shift;
            }
            *p = out;
        }
    }
}
