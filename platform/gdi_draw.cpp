// Lines, shapes, pixels and blits of the drawing layer.
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/lebytes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Carries out line, shape, pixel and blit calls on the picture behind a device context. A call
// typically looks up its context, takes that context's surface and clip, turns the pen or brush
// into an ink and hands the pixels to the raster helpers. The blits meet in BlitCore, which
// decodes the raster code, works out the clipped rectangles, and then either copies whole rows or
// gathers values in a buffer before writing them. A caller's DIB is first wrapped as a surface so
// that it can take the same path. Lines share the context's current position, which MoveToEx sets
// and LineTo reads and advances.
RECT Normalized(int left, int top, int right, int bottom)
{
    // Edges may come in either order: x 10 with width -4 arrives as 10 and 6 and leaves as 6 and
    // 10.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return RECT{left, top, right, bottom};
}

// The picture a blit reads: a surface, or none for pattern-only operations.
struct BlitSource {
    const RasterSurface* surface = nullptr;
    int left = 0, top = 0, width = 0, height = 0;  // may be negative: mirrored
};

// A decoded raster code: where the value comes from and how it combines with the destination. The
// defaults describe SRCCOPY, so a case in BlitOpOf states only how it differs.
struct BlitOp {
    bool needsSource = true;
    RasterOp op = RASTER_COPY;
    bool invertSource = false;
    bool usePattern = false;  // the value is the brush's
    bool black = false, white = false;
};

bool BlitOpOf(DWORD rop, BlitOp& b)
{
    // Start from the defaults, so that nothing of an earlier code stays in b.
    b = BlitOp{};
    switch (rop) {
    case SRCCOPY: break;
    case SRCINVERT: b.op = RASTER_XOR; break;
    case SRCAND: b.op = RASTER_AND; break;
    case SRCPAINT: b.op = RASTER_OR; break;
    case NOTSRCCOPY: b.invertSource = true; break;
    // The destination is its own input here, so neither source nor brush is needed; the value
    // passed along stays 0.
    case DSTINVERT:
        b.needsSource = false;
        b.op = RASTER_NOT;
        break;
    case PATCOPY:
        b.needsSource = false;
        b.usePattern = true;
        break;
    case PATINVERT:
        b.needsSource = false;
        b.usePattern = true;
        b.op = RASTER_XOR;
        break;
    case BLACKNESS:
        b.needsSource = false;
        b.black = true;
        break;
    case WHITENESS:
        b.needsSource = false;
        b.white = true;
        break;
    // A code not listed is refused, and BlitCore then returns 0 without drawing.
    default: return false;
    }
    return true;
}

bool SameColorTables(const RasterSurface& a, const RasterSurface& b)
{
    // The counts are compared first, so std::equal cannot run past the end of the shorter table.
    // Order matters too: equal tables mean that an index names the same colour in both pictures.
    return a.colorCount == b.colorCount && std::equal(a.colorTable, a.colorTable + a.colorCount, b.colorTable);
}

// Where a blit reads and writes: the destination rectangle d (dw x dh)
// clipped to x0..x1 x y0..y1 (cw x ch), the source rectangle (sw x sh at
// sLeft, sTop), mirrored where the two sizes' signs differ.
struct BlitPlace {
    RasterSurface ds;
    RasterRect clip;
    RECT d;
    int dw, dh;
    // Already normalized: sLeft and sTop are the smaller edges and sw and sh are positive,
    // whatever signs the caller used.
    int sLeft, sTop, sw, sh;
    bool mirrorX, mirrorY;
    // x1 and y1 are the first column and row outside. BlitCore returns early on an empty result,
    // so the helpers can count on cw and ch being at least 1.
    int x0, x1, y0, y1, cw, ch;
};

// A copy at the same size, unmirrored, of a source that holds the whole
// clipped rectangle; its first source pixel in sx0, sy0.
bool IsPlainCopy(const BlitPlace& p, const BlitOp& b, const RasterSurface& ss, int* sx0, int* sy0)
{
    // The source's depth is not tested here; BlitCore picks the row copier by it afterwards.
    if (p.mirrorX || p.mirrorY || p.dw != p.sw || p.dh != p.sh || b.op != RASTER_COPY || b.invertSource ||
        p.ds.bitsPerPixel != 32)
        return false;
    *sx0 = p.sLeft + (p.x0 - p.d.left);
    *sy0 = p.sTop + (p.y0 - p.d.top);
    // A source that does not cover the whole rectangle must take the general path, which leaves
    // the uncovered destination pixels untouched.
    return *sx0 >= 0 && *sy0 >= 0 && *sx0 + p.cw <= ss.width && *sy0 + p.ch <= ss.height;
}

// A plain 32-bit copy at the same size: whole rows, in the order that
// keeps an overlapping copy within one picture right.
void CopyRows32(const BlitPlace& p, const RasterSurface& ss, int sx0, int sy0)
{
    // Within one picture, moving rows down must start at the last row. Copying rows 0..9 to 2..11
    // from the top would overwrite row 2 with row 0 before row 2 had been read.
    const bool upwards = ss.origin == p.ds.origin && p.y0 > sy0;
    for (int k = 0; k < p.ch; k++) {
        const int r = upwards ? p.ch - 1 - k : k;
        // The stride is in bytes and may be negative, as for a bottom-up DIB, so the row is found
        // in bytes before the pointer becomes one to pixels.
        const uint32_t* from = reinterpret_cast<const uint32_t*>(ss.origin + ss.stride * (sy0 + r)) + sx0;
        uint32_t* to = reinterpret_cast<uint32_t*>(p.ds.origin + p.ds.stride * (p.y0 + r)) + p.x0;
        // A copy that only shifts sideways overlaps within the row itself, which memmove allows
        // and memcpy does not.
        std::memmove(to, from, static_cast<size_t>(p.cw) * 4);
        for (int i = 0; i < p.cw; i++)
            to[i] &= 0xFFFFFF;  // a section's spare byte is not a colour
    }
}

// An 8-bit picture copied at its size onto a screen: each row through the
// colour table, looked up once.
void CopyRows8To32(const BlitPlace& p, const RasterSurface& ss, int sx0, int sy0)
{
    // All 256 entries are filled, so any source byte is a valid index; those beyond the colour
    // table, or without one, come out as 0.
    uint32_t table[256];
    for (int i = 0; i < 256; i++)
        table[i] = ss.colorTable && i < ss.colorCount ? ss.colorTable[i] & 0xFFFFFF : 0;
    for (int k = 0; k < p.ch; k++) {
        const uint8_t* from = ss.origin + ss.stride * (sy0 + k) + sx0;
        uint32_t* to = reinterpret_cast<uint32_t*>(p.ds.origin + p.ds.stride * (p.y0 + k)) + p.x0;
        for (int i = 0; i < p.cw; i++)
            to[i] = table[from[i]];
    }
}

// Reads the source's pixel values for every clipped destination pixel by
// nearest pixel (present 0 where the source has none); false when some
// pixel has none.
bool ReadSourceValues(const BlitPlace& p, const BlitOp& b, const RasterSurface& ss, std::vector<uint32_t>& values,
                      std::vector<uint8_t>& present)
{
    // The bits a destination pixel uses, which keep an inverted value within its range.
    const uint32_t all = p.ds.bitsPerPixel == 8 ? 0xFF : 0xFFFFFF;
    // With equal tables the indexes can be copied as they are. Going through colours could pick a
    // different index where a table holds the same colour twice.
    const bool rawIndexes = p.ds.bitsPerPixel == 8 && ss.bitsPerPixel == 8 && SameColorTables(p.ds, ss);
    const bool direct = ss.bitsPerPixel == 32 && p.ds.bitsPerPixel == 32;
    bool allPresent = true;
    // Source columns and rows by nearest pixel, worked out once.
    std::vector<int> srcX(static_cast<size_t>(p.cw));
    for (int px = p.x0; px < p.x1; px++) {
        int64_t i = px - p.d.left;
        // Maps the centre of a destination pixel to a source pixel. Two columns stretched to four
        // give 0, 0, 1, 1; four shrunk to two give 1 and 3. Since i runs from 0 to dw - 1 at most,
        // si stays within 0..sw-1. The products are taken in 64 bits because they can outgrow an
        // int.
        int64_t si = (2 * i + 1) * p.sw / (2 * static_cast<int64_t>(p.dw));
        // Mirroring counts from the far edge: with three columns, 0, 1, 2 become 2, 1, 0.
        srcX[px - p.x0] = static_cast<int>(p.sLeft + (p.mirrorX ? p.sw - 1 - si : si));
    }
    for (int py = p.y0; py < p.y1; py++) {
        int64_t j = py - p.d.top;
        // The same mapping as for the columns, needed just once for each row.
        int64_t sj = (2 * j + 1) * p.sh / (2 * static_cast<int64_t>(p.dh));
        const int syy = static_cast<int>(p.sTop + (p.mirrorY ? p.sh - 1 - sj : sj));
        uint32_t* out = &values[static_cast<size_t>(py - p.y0) * p.cw];
        uint8_t* has = &present[static_cast<size_t>(py - p.y0) * p.cw];
        if (syy < 0 || syy >= ss.height) {
            std::fill(has, has + p.cw, 0);  // nothing to copy from outside the source
            allPresent = false;
            continue;
        }
        const uint8_t* row = ss.origin + ss.stride * syy;
        for (int k = 0; k < p.cw; k++) {
            const int sxx = srcX[k];
            // The source rectangle may reach beyond its picture. Such a pixel is marked absent, so
            // that WriteValues leaves the destination alone there.
            if (sxx < 0 || sxx >= ss.width) {
                has[k] = 0;
                allPresent = false;
                continue;
            }
            uint32_t v;
            if (direct) {
                v = reinterpret_cast<const uint32_t*>(row)[sxx] & 0xFFFFFF;
            } else if (rawIndexes) {
                v = RasterGetPixel(ss, sxx, syy);
            } else {
                // Different formats meet in RGB; an 8-bit destination then takes the nearest entry
                // of its own table.
                uint32_t rgb = RasterGetRgb(ss, sxx, syy);
                v = p.ds.bitsPerPixel == 8 ? NearestColorIndex(p.ds.colorTable, p.ds.colorCount, rgb) : rgb;
            }
            // Inverts the pixel value, not the colour behind an index: index 0x0F becomes 0xF0,
            // while 0xFF8000 on a 32-bit surface becomes 0x007FFF.
            out[k] = b.invertSource ? (~v & all) : v;
        }
    }
    return allPresent;
}

// Writes the values with the operation where present is set.
void WriteValues(BlitPlace& p, const BlitOp& b, const std::vector<uint32_t>& values,
                 const std::vector<uint8_t>& present, bool allPresent)
{
    for (int py = p.y0; py < p.y1; py++) {
        const uint32_t* in = &values[static_cast<size_t>(py - p.y0) * p.cw];
        const uint8_t* has = &present[static_cast<size_t>(py - p.y0) * p.cw];
        // The rectangle is already clipped and no pixel is missing, so a plain copy can write the
        // row without testing each pixel.
        if (allPresent && b.op == RASTER_COPY && p.ds.bitsPerPixel == 32) {
            std::copy_n(in, p.cw, reinterpret_cast<uint32_t*>(p.ds.origin + p.ds.stride * py) + p.x0);
            continue;
        }
        // Absent pixels are skipped rather than written as 0, which would paint black or change
        // the destination under the other operations.
        for (int k = 0; k < p.cw; k++)
            if (has[k])
                RasterPixel(p.ds, p.clip, p.x0 + k, py, in[k], b.op);
    }
}

// The value of a pattern or a black or white fill; false when the brush
// draws nothing.
bool FixedValueOf(Dc* dc, const RasterSurface& ds, const BlitOp& b, uint32_t* value)
{
    *value = 0;
    if (b.usePattern) {
        // The brush is asked for without the context's ROP2 mode, because the blit's own operation
        // decides how the value is combined.
        BrushInk ink = GdiBrushOf(dc, ds, dc->state.brush, false);
        if (!ink.visible)
            return false;
        *value = ink.value;
    } else if (b.black || b.white) {
        *value = GdiPixelValue(dc, ds, b.black ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
    return true;
}

// Copies, scales or combines src onto the destination rectangle
// (x, y, width, height; negative sizes mirror). The source is read in full
// before anything is written, so a context may blit onto itself.
int BlitCore(Dc* dc, int x, int y, int width, int height, const BlitSource& src, DWORD rop)
{
    BlitOp b;
    if (!BlitOpOf(rop, b))
        return 0;
    // A return of 0 means the request cannot be carried out. The later exits, for empty sizes, an
    // invisible brush or a rectangle clipped away, count as success and return 1.
    if (b.needsSource && !src.surface)
        return 0;
    BlitPlace p;
    p.ds = GdiSurfaceOfDc(dc);
    // Limits the clip to the picture as well, since the row copiers address memory with no further
    // bounds checks.
    p.clip = ClipToSurface(p.ds, GdiClipOfDc(dc));
    // Only differing signs mirror: -5 onto -5 is a straight copy, while 5 onto -5 is flipped. This
    // has to use the caller's sizes, as d no longer holds their signs.
    p.mirrorX = b.needsSource && ((width < 0) != (src.width < 0));
    p.mirrorY = b.needsSource && ((height < 0) != (src.height < 0));
    p.d = Normalized(x, y, x + width, y + height);
    p.dw = p.d.right - p.d.left, p.dh = p.d.bottom - p.d.top;
    // Leaving here also protects the mapping in ReadSourceValues, which divides by dw and dh.
    if (p.dw == 0 || p.dh == 0)
        return 1;
    // A negative size extends to the left or upwards: left 10 with width -4 becomes sLeft 6 and sw
    // 4.
    p.sLeft = std::min(src.left, src.left + src.width);
    p.sTop = std::min(src.top, src.top + src.height);
    p.sw = std::abs(src.width), p.sh = std::abs(src.height);
    if (b.needsSource && (p.sw == 0 || p.sh == 0))
        return 1;
    uint32_t fixedValue;
    if (!FixedValueOf(dc, p.ds, b, &fixedValue))
        return 1;
    // Only the written area is clipped. d keeps its full size, so that scaling and the source
    // offset are still measured from the unclipped corner.
    p.x0 = std::max(p.d.left, p.clip.left), p.x1 = std::min(p.d.right, p.clip.right);
    p.y0 = std::max(p.d.top, p.clip.top), p.y1 = std::min(p.d.bottom, p.clip.bottom);
    if (p.x0 >= p.x1 || p.y0 >= p.y1)
        return 1;
    p.cw = p.x1 - p.x0, p.ch = p.y1 - p.y0;
    int sx0, sy0;
    // The row copiers skip the buffer; CopyRows32 handles overlap through its row order instead.
    if (b.needsSource && IsPlainCopy(p, b, *src.surface, &sx0, &sy0)) {
        if (src.surface->bitsPerPixel == 32) {
            CopyRows32(p, *src.surface, sx0, sy0);
            return 1;
        }
        if (src.surface->bitsPerPixel == 8) {
            CopyRows8To32(p, *src.surface, sx0, sy0);
            return 1;
        }
    }
    // One entry for each clipped pixel, prefilled with the fixed value and marked present.
    // Operations without a source can therefore go straight to WriteValues.
    std::vector<uint32_t> values(static_cast<size_t>(p.cw) * p.ch, fixedValue);
    std::vector<uint8_t> present(values.size(), 1);
    bool allPresent = !b.needsSource || ReadSourceValues(p, b, *src.surface, values, present);
    WriteValues(p, b, values, present, allPresent);
    return 1;
}

// A caller's DIB as a surface; 24-bit rows are widened into keep.
bool SurfaceOfDib(Dc* dc, const void* bits, const BITMAPINFO* bmi, UINT usage, RasterSurface& s,
                  std::vector<uint8_t>& keep, std::vector<uint32_t>& table)
{
    if (!bits || !bmi)
        return false;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    const int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const int bpp = h.biBitCount;
    if (width <= 0 || height <= 0 || h.biCompression != BI_RGB || (bpp != 8 && bpp != 24 && bpp != 32))
        return false;
    // DIB rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which round up to 16
    // bytes.
    const ptrdiff_t rowBytes = ((static_cast<ptrdiff_t>(width) * bpp + 31) / 32) * 4;
    const uint8_t* base = static_cast<const uint8_t*>(bits);
    auto rowOf = [&](int r) {  // r counted from the top of the picture
        // A positive height stores the bottom row first, so with three rows the top one is the
        // third in memory.
        return base + rowBytes * (h.biHeight > 0 ? height - 1 - r : r);
    };
    // The surface owns nothing. It points into keep, table or the caller's bits, which must all
    // outlive it.
    s = RasterSurface{};
    s.width = width;
    s.height = height;
    // After widening, a DIB surface is either 8 or 32 bits deep, the two depths that BlitCore has
    // row copiers for.
    if (bpp == 24) {
        keep.assign(static_cast<size_t>(width) * height * 4, 0);
        for (int r = 0; r < height; r++) {
            const uint8_t* row = rowOf(r);
            uint32_t* out = reinterpret_cast<uint32_t*>(keep.data()) + static_cast<size_t>(r) * width;
            for (int x = 0; x < width; x++)
                out[x] = LeU24(row + 3 * x);
        }
        s.origin = keep.data();
        s.stride = static_cast<ptrdiff_t>(width) * 4;
        s.bitsPerPixel = 32;
        return true;
    }
    // Constness is dropped only to fit the surface type; the blit uses this surface as a source
    // and does not write to it.
    s.origin = const_cast<uint8_t*>(rowOf(0));
    // A bottom-up picture starts at its last stored row and steps backwards through memory, so
    // users of the surface can count rows from the top.
    s.stride = h.biHeight > 0 ? -rowBytes : rowBytes;
    s.bitsPerPixel = bpp;
    if (bpp == 8) {
        // A count of 0 stands for the full table, and larger counts are held to 256.
        int used = (h.biClrUsed == 0 || h.biClrUsed > 256) ? 256 : static_cast<int>(h.biClrUsed);
        // The table has 256 entries even when fewer are used, so any pixel byte finds one; the
        // rest stay 0.
        table.assign(256, 0);
        for (int i = 0; i < used; i++) {
            if (usage == DIB_PAL_COLORS) {
                // With DIB_PAL_COLORS the table area holds 16-bit palette indexes instead of
                // colours, so it is read as WORDs and resolved through the context's palette.
                WORD index = reinterpret_cast<const WORD*>(bmi->bmiColors)[i];
                table[i] = GdiResolveRgb(dc, PALETTEINDEX(index));
            } else {
                const RGBQUAD& q = bmi->bmiColors[i];
                table[i] = (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
            }
        }
        s.colorTable = table.data();
        s.colorCount = 256;
    }
    return true;
}

}  // namespace

// ---- lines and shapes ----------------------------------------------------

int MoveToEx(HDC hdc, int x, int y, POINT* previous)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return 0;
    // The old position is handed out before it is replaced.
    if (previous)
        *previous = dc->state.current;
    dc->state.current = POINT{x, y};
    return 1;
}

int GetCurrentPositionEx(HDC hdc, POINT* p)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !p)
        return 0;
    *p = dc->state.current;
    return 1;
}

int LineTo(HDC hdc, int x, int y)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return 0;
    RasterSurface s = GdiSurfaceOfDc(dc);
    PenInk ink = GdiPenOf(dc, s);
    if (ink.visible && s.origin)
        GdiDrawPenLine(dc, s, ink, dc->state.current.x, dc->state.current.y, x, y);
    // The position moves even when the pen is invisible or there is no picture, so the next LineTo
    // starts at the right point.
    dc->state.current = POINT{x, y};
    return 1;
}

// Draws between the given points only; the context's current position is neither used nor moved.
int Polyline(HDC hdc, const POINT* points, int count)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !points || count < 2)
        return 0;
    RasterSurface s = GdiSurfaceOfDc(dc);
    PenInk ink = GdiPenOf(dc, s);
    if (!ink.visible || !s.origin)
        return 1;
    for (int i = 0; i + 1 < count; i++)
        GdiDrawPenLine(dc, s, ink, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    return 1;
}

// Splits the box into an outline and an interior that do not overlap, so an operation such as XOR
// applies once to each pixel. Wide pens, one-pixel solid pens and styled pens each draw their
// outline differently.
int Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return 0;
    RasterSurface s = GdiSurfaceOfDc(dc);
    if (!s.origin)
        return 1;
    RasterRect clip = GdiClipOfDc(dc);
    RECT r = Normalized(left, top, right, bottom);
    PenInk pen = GdiPenOf(dc, s);
    BrushInk brush = GdiBrushOf(dc, s, dc->state.brush, true);
    const GdiObject* penObject = GdiFindObject(dc->state.pen, KIND_PEN);
    const bool insideFrame = penObject && penObject->style == PS_INSIDEFRAME;
    RasterRect inner{r.left, r.top, r.right - 1, r.bottom - 1};  // no pen: one pixel smaller
    if (pen.visible && pen.width > 1) {
        // A wide frame is centred on the one-pixel outline, or drawn inside
        // the box with PS_INSIDEFRAME.
        int lo = insideFrame ? 0 : -(pen.width / 2);
        // Width 3 gives lo -1 and hi 1, so a box of 0..10 has an outer edge of -1..11 and an inner
        // one of 2..8. The left band is then pixels -1, 0 and 1, centred on the outline at 0. An
        // even width puts its extra pixel to the left and above.
        int hi = lo + pen.width - 1;
        RasterRect outer{r.left + lo, r.top + lo, r.right + hi, r.bottom + hi};
        if (insideFrame)
            outer = {r.left, r.top, r.right, r.bottom};
        inner = {outer.left + pen.width, outer.top + pen.width, outer.right - pen.width, outer.bottom - pen.width};
        // A frame wider than half the box leaves no interior, and the brush is then skipped.
        if (brush.visible && inner.left < inner.right && inner.top < inner.bottom)
            RasterFillRect(s, clip, inner, brush.value, brush.op);
        GdiFillFrame(s, clip, outer, inner, pen.value, pen.op);
        return 1;
    }
    // A one-pixel outline takes one pixel from each side of the interior, also when the pen is
    // styled.
    if (pen.visible)
        inner = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (brush.visible && inner.left < inner.right && inner.top < inner.bottom)
        RasterFillRect(s, clip, inner, brush.value, brush.op);
    // An empty box has no outline; without this test the last point would lie before the first.
    if (!pen.visible || r.right - r.left < 1 || r.bottom - r.top < 1)
        return 1;
    if (pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME) {
        GdiFillFrame(s, clip, {r.left, r.top, r.right, r.bottom}, inner, pen.value, pen.op);
        return 1;
    }
    // A styled outline runs round the box, each side leaving out its last
    // point so that each corner is drawn once.
    const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    GdiDrawPenLine(dc, s, pen, l, t, rr, t);
    GdiDrawPenLine(dc, s, pen, rr, t, rr, b);
    GdiDrawPenLine(dc, s, pen, rr, b, l, b);
    GdiDrawPenLine(dc, s, pen, l, b, l, t);
    return 1;
}

int Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return 0;
    RasterSurface s = GdiSurfaceOfDc(dc);
    if (!s.origin)
        return 1;
    RECT r = Normalized(left, top, right, bottom);
    PenInk pen = GdiPenOf(dc, s);
    BrushInk brush = GdiBrushOf(dc, s, dc->state.brush, true);
    RasterRect box{r.left, r.top, r.right, r.bottom};
    if (!pen.visible) {
        // Without a pen the brush fills the ellipse of the box one pixel smaller.
        box.right--;
        box.bottom--;
        // The brush stands in for the outline too, so the edge pixels are filled like the
        // interior.
        RasterEllipse(s, GdiClipOfDc(dc), box, brush.visible, brush.value, brush.op, brush.visible, brush.value,
                      brush.op);
        return 1;
    }
    if (pen.width > 1) {
        // A wide outline is centred on the one-pixel one, as on rectangles.
        const int lo = -(pen.width / 2), hi = lo + pen.width - 1;
        // The same lo and hi as in Rectangle: width 3 moves the outer box out by one pixel on each
        // side, and the inner box lies three pixels inside that.
        RasterRect outer{box.left + lo, box.top + lo, box.right + hi, box.bottom + hi};
        RasterRect inner{outer.left + pen.width, outer.top + pen.width, outer.right - pen.width,
                         outer.bottom - pen.width};
        RasterEllipseRing(s, GdiClipOfDc(dc), outer, inner, pen.value, pen.op, brush.visible, brush.value, brush.op);
        return 1;
    }
    RasterEllipse(s, GdiClipOfDc(dc), box, true, pen.value, pen.op, brush.visible, brush.value, brush.op);
    return 1;
}

int Polygon(HDC hdc, const POINT* points, int count)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !points || count < 2)
        return 0;
    RasterSurface s = GdiSurfaceOfDc(dc);
    if (!s.origin)
        return 1;
    BrushInk brush = GdiBrushOf(dc, s, dc->state.brush, true);
    // The fill comes before the outline, so that the pen's pixels end up on top along the edges.
    if (brush.visible) {
        std::vector<RasterPoint> pts(static_cast<size_t>(count));
        for (int i = 0; i < count; i++)
            pts[i] = RasterPoint{points[i].x, points[i].y};
        RasterFillPolygon(s, GdiClipOfDc(dc), pts.data(), count, dc->state.polyFillMode == WINDING, brush.value,
                          brush.op);
    }
    PenInk pen = GdiPenOf(dc, s);
    if (pen.visible)
        for (int i = 0; i < count; i++) {
            const POINT& a = points[i];
            // The remainder closes the shape: three points give the edges 0-1, 1-2 and 2-0.
            const POINT& b = points[(i + 1) % count];
            GdiDrawPenLine(dc, s, pen, a.x, a.y, b.x, b.y);
        }
    return 1;
}

// Uses the brush passed in, not the selected one, and ignores the context's ROP2 mode. The
// rectangle is taken as given, without swapping reversed edges.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !rect || !GdiBrushObject(brush))
        return 0;
    RasterSurface s = GdiSurfaceOfDc(dc);
    BrushInk ink = GdiBrushOf(dc, s, brush, false);
    // The empty inner rectangle makes the hatch cover the whole area rather than a band.
    if (ink.visible && s.origin && ink.hatch >= 0)
        GdiFillHatched(s, GdiClipOfDc(dc), {rect->left, rect->top, rect->right, rect->bottom}, {0, 0, 0, 0}, ink.value,
                       ink.hatch);
    else if (ink.visible && s.origin)
        RasterFillRect(s, GdiClipOfDc(dc), {rect->left, rect->top, rect->right, rect->bottom}, ink.value, RASTER_COPY);
    return 1;
}

// Draws a border one pixel wide, as the band between the rectangle and the same rectangle drawn in
// by one on each side. The brush supplies the colour and the selected pen plays no part.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !rect || !GdiBrushObject(brush))
        return 0;
    RasterSurface s = GdiSurfaceOfDc(dc);
    BrushInk ink = GdiBrushOf(dc, s, brush, false);
    if (ink.visible && s.origin && ink.hatch >= 0)
        GdiFillHatched(s, GdiClipOfDc(dc), {rect->left, rect->top, rect->right, rect->bottom},
                       {rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1}, ink.value, ink.hatch);
    else if (ink.visible && s.origin)
        GdiFillFrame(s, GdiClipOfDc(dc), {rect->left, rect->top, rect->right, rect->bottom},
                     {rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1}, ink.value, RASTER_COPY);
    return 1;
}

int InvertRect(HDC hdc, const RECT* rect)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !rect)
        return 0;
    RasterSurface s = GdiSurfaceOfDc(dc);
    // The value is 0 because inverting needs no colour.
    if (s.origin)
        RasterFillRect(s, GdiClipOfDc(dc), {rect->left, rect->top, rect->right, rect->bottom}, 0, RASTER_NOT);
    return 1;
}

// Draws with XOR, so a second call with the same rectangle removes the frame again. Visiting a
// pixel twice within one call would cancel it, which the loops take care to avoid.
int DrawFocusRect(HDC hdc, const RECT* rect)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !rect)
        return 0;
    RasterSurface s = GdiSurfaceOfDc(dc);
    if (!s.origin)
        return 1;
    RasterRect clip = GdiClipOfDc(dc);
    const uint32_t white = GdiPixelValue(dc, s, RGB(255, 255, 255));
    // The right and bottom edges are exclusive, so the last pixels lie one before them.
    const int l = rect->left, t = rect->top, r = rect->right - 1, b = rect->bottom - 1;
    if (l > r || t > b)
        return 1;
    // Every other pixel of the frame, each visited once, inverted.
    auto dot = [&](int x, int y) {
        // The pattern follows the surface's coordinates, not the rectangle's corner: (10, 5) is
        // skipped and (11, 5) is inverted wherever the rectangle begins.
        if (((x + y) & 1) == 0)
            RasterPixel(s, clip, x, y, white, RASTER_XOR);
    };
    for (int x = l; x <= r; x++) {
        dot(x, t);
        // In a frame one row high, the top and bottom are the same pixels and must be inverted
        // once only.
        if (b != t)
            dot(x, b);
    }
    // Leaves out the first and last rows, whose corners the loop above has already visited.
    for (int y = t + 1; y < b; y++) {
        dot(l, y);
        if (r != l)
            dot(r, y);
    }
    return 1;
}

int ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return 0;
    RasterSurface s = GdiSurfaceOfDc(dc);
    RasterRect c = ClipToSurface(s, GdiClipOfDc(dc));
    // A start outside the clip fails here, before fillable would read a pixel there.
    if (x < c.left || x >= c.right || y < c.top || y >= c.bottom)
        return 0;
    BrushInk brush = GdiBrushOf(dc, s, dc->state.brush, true);
    const uint32_t key = GdiPixelValue(dc, s, color);
    // A pixel belongs to the area by its colour before anything is filled;
    // the mask keeps each pixel filled once.
    const int w = c.right - c.left, h = c.bottom - c.top;
    std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
    auto fillable = [&](int px, int py) {
        uint32_t v = RasterGetPixel(s, px, py);
        // FLOODFILLSURFACE spreads over pixels of the given colour; any other type spreads until
        // it meets that colour.
        return type == FLOODFILLSURFACE ? v == key : v != key;
    };
    if (!fillable(x, y))
        return 0;
    // An explicit stack instead of recursion, so a large area does not exhaust the call stack.
    std::vector<RasterPoint> stack{{x, y}};
    std::vector<RasterPoint> area;
    while (!stack.empty()) {
        RasterPoint p = stack.back();
        stack.pop_back();
        // Neighbours are pushed unchecked, so the bounds must be tested here before the mask is
        // indexed.
        if (p.x < c.left || p.x >= c.right || p.y < c.top || p.y >= c.bottom)
            continue;
        // The mask starts at the clip's corner: with left 10, top 5 and w 20, pixel (12, 6) is
        // entry 22.
        uint8_t& mark = seen[static_cast<size_t>(p.y - c.top) * w + (p.x - c.left)];
        // A pixel can be pushed by several neighbours; the mark lets only the first visit count.
        if (mark || !fillable(p.x, p.y))
            continue;
        mark = 1;
        area.push_back(p);
        stack.push_back({p.x + 1, p.y});
        stack.push_back({p.x - 1, p.y});
        stack.push_back({p.x, p.y + 1});
        stack.push_back({p.x, p.y - 1});
    }
    // Painting waits until the area is complete, because fillable reads the live surface and would
    // otherwise see the new colours.
    if (brush.visible)
        for (const RasterPoint& p : area)
            RasterPixel(s, c, p.x, p.y, brush.value, brush.op);
    return 1;
}

// Draws up to two nested rings and an optional middle. Each ring shrinks r, so the order is fixed:
// outer, inner, then the middle in what remains.
int DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !rect)
        return 0;
    RasterSurface s = GdiSurfaceOfDc(dc);
    RasterRect clip = GdiClipOfDc(dc);
    // A working copy; the caller's rectangle changes only with BF_ADJUST.
    RECT r = *rect;
    // One ring: its top-left and bottom-right colours.
    auto ring = [&](COLORREF topLeft, COLORREF bottomRight) {
        if (r.right - r.left < 1 || r.bottom - r.top < 1)
            return;
        const uint32_t tl = GdiPixelValue(dc, s, topLeft), br = GdiPixelValue(dc, s, bottomRight);
        if (flags & BF_TOP)
            RasterFillRect(s, clip, {r.left, r.top, r.right, r.top + 1}, tl, RASTER_COPY);
        if (flags & BF_LEFT)
            RasterFillRect(s, clip, {r.left, r.top, r.left + 1, r.bottom}, tl, RASTER_COPY);
        // Bottom and right come after top and left, so they take the shared corners at the bottom
        // left and top right.
        if (flags & BF_BOTTOM)
            RasterFillRect(s, clip, {r.left, r.bottom - 1, r.right, r.bottom}, br, RASTER_COPY);
        if (flags & BF_RIGHT)
            RasterFillRect(s, clip, {r.right - 1, r.top, r.right, r.bottom}, br, RASTER_COPY);
        // Shrink only once all the sides are drawn, and only on sides that were asked for. With
        // all four sides, two rings turn 0, 0, 10, 10 into 2, 2, 8, 8.
        if (flags & BF_TOP)
            r.top++;
        if (flags & BF_LEFT)
            r.left++;
        if (flags & BF_BOTTOM)
            r.bottom--;
        if (flags & BF_RIGHT)
            r.right--;
    };
    const bool flat = (flags & (BF_FLAT | BF_MONO)) != 0;
    if (s.origin) {
        if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
            // Flat edges use one colour all round; otherwise the raised bit wins if both raised
            // and sunken are set.
            if (flat)
                ring(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
            else if (edge & BDR_RAISEDOUTER)
                ring(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
            else
                ring(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
            if (flat)
                ring(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
            else if (edge & BDR_RAISEDINNER)
                ring(GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
            else
                ring(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
        }
        if ((flags & BF_MIDDLE) && r.left < r.right && r.top < r.bottom)
            RasterFillRect(s, clip, {r.left, r.top, r.right, r.bottom},
                           GdiPixelValue(dc, s, GetSysColor(COLOR_BTNFACE)), RASTER_COPY);
    }
    if (flags & BF_ADJUST)
        *rect = r;
    return 1;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return CLR_INVALID;
    RasterSurface s = GdiSurfaceOfDc(dc);
    RasterRect c = ClipToSurface(s, GdiClipOfDc(dc));
    if (x < c.left || x >= c.right || y < c.top || y >= c.bottom)
        return CLR_INVALID;
    RasterPixel(s, c, x, y, GdiPixelValue(dc, s, color), RASTER_COPY);
    // Reads the pixel back, since an 8-bit surface may hold only a near match of the colour asked
    // for.
    return GdiColorRefOfRgb(RasterGetRgb(s, x, y));
}

int SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return CLR_INVALID;
    RasterSurface s = GdiSurfaceOfDc(dc);
    // Reading is bounded by the picture alone; unlike SetPixel, it does not look at the clip.
    if (!s.origin || x < 0 || y < 0 || x >= s.width || y >= s.height)
        return CLR_INVALID;
    return GdiColorRefOfRgb(RasterGetRgb(s, x, y));
}

// ---- blits -------------------------------------------------------------

int BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop)
{
    // Both rectangles get the same width and height, signs included, so this never scales or
    // mirrors.
    return StretchBlt(dst, x, y, width, height, src, sx, sy, width, height, rop);
}

int StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
               DWORD rop)
{
    Dc* dc = GdiFindDc(dst);
    if (!dc)
        return 0;
    BlitSource source;
    // Declared out here because source.surface points to it until BlitCore has returned.
    RasterSurface ss;
    // An unknown source handle is not an error yet: pattern operations work without one, and
    // BlitCore refuses the others.
    if (Dc* sdc = GdiFindDc(src)) {
        ss = GdiSurfaceOfDc(sdc);
        if (ss.origin)
            source.surface = &ss;
    }
    source.left = sx;
    source.top = sy;
    source.width = swidth;
    source.height = sheight;
    return BlitCore(dc, x, y, width, height, source, rop);
}

int PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return 0;
    // With an empty source, a code that needs one returns 0.
    return BlitCore(dc, x, y, width, height, BlitSource{}, rop);
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
                  const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return 0;
    RasterSurface ss;
    // These own the memory that ss may point into, so they have to live until the blit is done.
    std::vector<uint8_t> keep;
    std::vector<uint32_t> table;
    if (!SurfaceOfDib(dc, bits, bmi, usage, ss, keep, table))
        return 0;
    // The source rectangle counts rows from the bottom of a bottom-up DIB.
    int top = sy;
    // Converts to rows from the top: in a DIB 100 rows high, sy 10 with sheight 30 gives top 60,
    // that is rows 60..89.
    if (bmi->bmiHeader.biHeight > 0)
        top = ss.height - sy - sheight;
    BlitSource source{&ss, sx, top, swidth, sheight};
    if (!BlitCore(dc, x, y, width, height, source, rop))
        return 0;
    // The result is the height of the source rectangle, even if clipping left little or nothing to
    // draw.
    return std::abs(sheight);
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startRow, UINT rows, void* bits, BITMAPINFO* bmi, UINT usage)
{
    GdiObject* o = GdiFindObject(bitmap, KIND_BITMAP);
    if (!o || !bmi)
        return 0;
    Bitmap& bm = o->bitmap;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    // A depth of 0 asks for the bitmap's own depth, which is also written back for the caller.
    if (h.biBitCount == 0)
        h.biBitCount = static_cast<WORD>(bm.bitsPerPixel);
    const int bpp = h.biBitCount;
    // Pixels as indexes of the context's palette (any bitmap), or an 8-bit
    // section's own indexes.
    std::vector<uint32_t> palette;
    if (bpp == 8 && usage == DIB_PAL_COLORS) {
        Dc* dc = GdiFindDc(hdc);
        GdiObject* pal = dc ? GdiFindObject(dc->state.palette, KIND_PALETTE) : nullptr;
        if (!pal)
            return 0;
        for (const PALETTEENTRY& e : pal->entries)
            palette.push_back((e.peRed << 16) | (e.peGreen << 8) | e.peBlue);
    }
    // An 8-bit result needs either a palette to match colours against or a bitmap that already
    // stores indexes.
    if ((bpp != 8 && bpp != 24 && bpp != 32) || (bpp == 8 && palette.empty() && bm.bitsPerPixel != 8))
        return 0;
    const ptrdiff_t rowBytes = ((static_cast<ptrdiff_t>(bm.width) * bpp + 31) / 32) * 4;
    // The sign of the caller's height chooses the row order and must be read before biHeight is
    // overwritten below.
    const bool topDown = h.biHeight < 0;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = bm.width;
    h.biHeight = topDown ? -bm.height : bm.height;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(rowBytes * bm.height);
    if (bpp == 8) {
        // The caller must have left room after the header for as many colours as the bitmap's
        // table holds.
        h.biClrUsed = static_cast<DWORD>(bm.colorTable.size());
        for (size_t i = 0; i < bm.colorTable.size(); i++) {
            uint32_t c = bm.colorTable[i];
            // An RGBQUAD begins with blue, the low byte: 0x112233 is stored as 0x33, 0x22, 0x11.
            bmi->bmiColors[i] = RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
        }
    }
    // Without a buffer the call is a query: the header is filled in and the height returned.
    if (!bits)
        return bm.height;
    RasterSurface s = GdiSurfaceOfBitmap(bm);
    uint8_t* out = static_cast<uint8_t*>(bits);
    int copied = 0;
    for (UINT k = 0; k < rows; k++) {
        // Row k of the caller's buffer, counted as the buffer is laid out.
        int64_t line = static_cast<int64_t>(startRow) + k;
        if (line >= bm.height)
            break;
        int y = topDown ? static_cast<int>(line) : bm.height - 1 - static_cast<int>(line);
        // The buffer begins with the first row requested, so the offset uses k and not line.
        uint8_t* row = out + rowBytes * k;
        for (int x = 0; x < bm.width; x++) {
            if (bpp == 8 && !palette.empty()) {
                row[x] = static_cast<uint8_t>(
                    NearestColorIndex(palette.data(), static_cast<int>(palette.size()), RasterGetRgb(s, x, y)));
                continue;
            }
            if (bpp == 8) {
                row[x] = static_cast<uint8_t>(RasterGetPixel(s, x, y));
                continue;
            }
            uint32_t rgb = RasterGetRgb(s, x, y);
            uint8_t* p = row + static_cast<ptrdiff_t>(x) * (bpp / 8);
            // DIB pixels are stored blue, green, red, the reverse of how 0x00RRGGBB reads.
            p[0] = static_cast<uint8_t>(rgb);
            p[1] = static_cast<uint8_t>(rgb >> 8);
            p[2] = static_cast<uint8_t>(rgb >> 16);
            if (bpp == 32)
                p[3] = 0;
        }
        copied++;
    }
    // Less than rows when the bitmap ends first, and 0 when startRow lies beyond it.
    return copied;
}
