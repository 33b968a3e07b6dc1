// raster.h - exact integer drawing on a picture in memory.
//
// DESIGN NOTES
// - A RasterSurface is a view of rows of pixels: a window's 32-bit
//   framebuffer, a 32-bit bitmap or an 8-bit DIB section (indices into its
//   colour table). The raster never owns the pixels.
// - Every pixel value passed in is already in the surface's format:
//   0x00RRGGBB for 32-bit surfaces, a colour-table index for 8-bit ones.
// - Every primitive writes only inside the clip rectangle intersected with
//   the surface; coordinates may be far outside both (lines of a zoomed map).
// - Every primitive touches each pixel once, so an exclusive-or primitive
//   drawn twice restores the picture exactly.
// - Rectangles are half-open: left and top included, right and bottom not.
#pragma once
#include <cstddef>
#include <cstdint>

struct Framebuffer;

struct RasterSurface {
    uint8_t* origin = nullptr;  // first byte of the top row
    ptrdiff_t stride = 0;       // bytes from one row to the row below
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;                 // 32 or 8
    const uint32_t* colorTable = nullptr;  // 8-bit: 0x00RRGGBB per index
    int colorCount = 0;
};

struct RasterRect {
    int left, top, right, bottom;
};

// The raster operations of pens and blits on one pixel.
enum RasterOp {
    RASTER_COPY,  // dest = value
    RASTER_XOR,   // dest = dest ^ value
    RASTER_NOT,   // dest = ~dest
    RASTER_NOP,   // dest unchanged
    RASTER_AND,   // dest = dest & value
    RASTER_OR,    // dest = dest | value
};

// A surface over a framebuffer's pixels.
RasterSurface SurfaceOfFramebuffer(Framebuffer& fb);

// The clip intersected with the surface's bounds (may come out empty).
RasterRect ClipToSurface(const RasterSurface& s, const RasterRect& clip);

// The pixel value at (x, y) in the surface's format; 0 outside the surface.
uint32_t RasterGetPixel(const RasterSurface& s, int x, int y);
// The colour of pixel (x, y) as 0x00RRGGBB (8-bit surfaces through their
// colour table); 0 outside the surface.
uint32_t RasterGetRgb(const RasterSurface& s, int x, int y);

void RasterPixel(RasterSurface& s, const RasterRect& clip, int x, int y, uint32_t value, RasterOp op);
// Pixels x0 <= x < x1 of row y.
void RasterSpan(RasterSurface& s, const RasterRect& clip, int y, int x0, int x1, uint32_t value, RasterOp op);
void RasterFillRect(RasterSurface& s, const RasterRect& clip, const RasterRect& r, uint32_t value, RasterOp op);

// A one-pixel line from (x0, y0) towards (x1, y1), the last point left out:
// along the major axis every step sets one pixel, the minor coordinate is
// rounded to nearest with halves going forward.
void RasterLine(RasterSurface& s, const RasterRect& clip, int x0, int y0, int x1, int y1, uint32_t value, RasterOp op);
// A one-pixel line as RasterLine in a dash pattern: dashes holds the
// lengths of the drawn and left-out runs in turn, counted in steps from the
// start. Left-out runs get gapValue when drawGaps.
void RasterStyledLine(RasterSurface& s, const RasterRect& clip, int x0, int y0, int x1, int y1, const int* dashes,
                      int dashCount, uint32_t value, RasterOp op, bool drawGaps, uint32_t gapValue, RasterOp gapOp);
// A line of the given width (> 1) with round ends, both ends included.
void RasterWideLine(RasterSurface& s, const RasterRect& clip, int x0, int y0, int x1, int y1, int width, uint32_t value,
                    RasterOp op);

// The ellipse inscribed in the half-open box r: pixels whose centres lie
// inside it. The outline (pixels of the shape next to a pixel outside it)
// gets outlineValue when hasOutline, the rest fillValue when hasFill.
void RasterEllipse(RasterSurface& s, const RasterRect& clip, const RasterRect& r, bool hasOutline,
                   uint32_t outlineValue, RasterOp outlineOp, bool hasFill, uint32_t fillValue, RasterOp fillOp);

// A wide outline: the pixels of the ellipse in outer that are not in the
// ellipse in inner get outlineValue; those of inner get fillValue when
// hasFill.
void RasterEllipseRing(RasterSurface& s, const RasterRect& clip, const RasterRect& outer, const RasterRect& inner,
                       uint32_t outlineValue, RasterOp outlineOp, bool hasFill, uint32_t fillValue, RasterOp fillOp);

struct RasterPoint {
    int x, y;
};
// Fills the polygon's pixels whose centres lie inside it, by the even-odd
// rule (windingRule false) or the non-zero winding rule.
void RasterFillPolygon(RasterSurface& s, const RasterRect& clip, const RasterPoint* pts, int count, bool windingRule,
                       uint32_t value, RasterOp op);

// Blends a coverage mask (0..255 per pixel, row by row) in the given colour
// onto a 32-bit surface with its top left at (x, y); 8-bit surfaces get the
// value where coverage is at least half.
void RasterBlendMask(RasterSurface& s, const RasterRect& clip, int x, int y, const uint8_t* mask, int maskWidth,
                     int maskHeight, int maskPitch, uint32_t rgb, uint32_t value8);

// The colour-table index nearest to rgb (0 when the table is empty).
int NearestColorIndex(const uint32_t* table, int count, uint32_t rgb);
