// gfxdoc.cpp - the graphics editor's document, its magnified view and the
// pixel routines of the tools.
#include "gfxedit/gfxdoc.h"
#include "platform/scrollbar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/controldisplay.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "core/memory.h"
#include "pictures/picdisplay.h"
#include "pictures/piclumps.h"

// Keeps one open picture as an array of palette indices beside the bytes of its lump, and draws it
// magnified. OpenGfxImage fills gGfxDoc; strokes go through SetStrokePixel, which records undo,
// paints the square and patches the lump byte where it can. transPixels and wholeImageChanged mark
// a picture lump that can no longer be patched in place. MagDib settles the scroll, draws the
// visible part and stores gGfxImageRect, by which single squares are painted and pointer positions
// are turned into pixels, so it has to run after a change of magnification or scroll.
GfxDocument gGfxDoc;
int32_t gGfxMagnification = 1;
// Scroll positions count magnified screen pixels, not image pixels: at magnification 8, a scroll
// of 16 hides two image columns.
int32_t gGfxScrollX, gGfxScrollY;
int32_t gGfxScrollRangeX, gGfxScrollRangeY;
RECT gGfxDrawingClient;
// Where MagDib last drew the image, with right and bottom inclusive. Setting all four to -1 makes
// the next MagDib fill the margins again.
RECT gGfxImageRect;
int32_t gGfxLineMode = 1;
double gGfxCircleRadius = 32.0;
POINT gGfxPointerPixel;
HWND gGfxDrawingWindow;
HWND gGfxScrollBars[2];
char gGfxStatusText[300];

// Masked to a byte so that it compares equal to a stored pixel.
int TransparentIndex() { return gDisplayConfig.transparentIndex & 0xFF; }
static int DrawColor() { return gDisplayConfig.drawColorIndex & 0xFF; }

static int OpenDoomPicture(const uint8_t* bytes, int32_t size, GfxDocument* d)
{
    PictureColumns pic;
    // The column offsets are checked before any column is walked, because the walk follows them
    // into the lump.
    if (!OpenPictureColumns(bytes, size, &pic) || pic.height < 1 || !CheckColumnOffsets(bytes, size))
        return 0;
    d->width = pic.width;
    d->height = pic.height;
    d->left = (int16_t)pic.left;
    d->top = (int16_t)pic.top;
    // Starts fully transparent; the walk writes only the rows that posts cover, so the gaps
    // between posts stay transparent.
    d->pixels.assign((size_t)d->width * d->height, (uint8_t)TransparentIndex());
    int whole = 1;
    // A column that fails makes the result 0, and OpenGfxImage then refuses the whole picture.
    // Rows outside the picture are dropped rather than treated as a failure.
    for (int x = 0; x < d->width; x++)
        whole &= WalkPictureColumn(pic, x, [&](int row, const uint8_t* p, int length) {
            for (int i = 0; i < length; i++)
                if (row + i >= 0 && row + i < d->height)
                    d->pixels[(size_t)(row + i) * d->width + x] = p[i];
        });
    return whole;
}

int OpenGfxImage(const char* name, const uint8_t* bytes, int32_t size, int32_t kind)
{
    if (!bytes || size < 1)
        return 0;
    // Everything is built in a local document and moved into gGfxDoc at the end, so a failed open
    // leaves the current picture as it was.
    GfxDocument d;
    if (kind == 3) {
        if (!OpenDoomPicture(bytes, size, &d))
            return 0;
        d.imageKind = GFX_DOOM_PICTURE;
    } else if (kind == GFX_IMGZ) {
        int16_t w = 0, h = 0;
        uint8_t compression = 0;
        uint8_t* raw = DecodeImgzBytes(bytes, size, &w, &h, &compression);
        if (!raw)
            return 0;
        d.width = w;
        d.height = h;
        d.pixels.assign(raw, raw + (size_t)w * h);
        // The decoded buffer belongs to this function and is released once its pixels are copied.
        MemFree(raw);
        d.imageKind = GFX_IMGZ;
    } else if (kind == GFX_FLAT || kind == GFX_RAW_320x200 || kind == GFX_RAW_320x158) {
        int32_t w = 320, h = kind == GFX_RAW_320x158 ? 158 : 200;
        if (kind == GFX_FLAT)
            FlatSizeFromLumpSize(&w, &h, size);
        d.width = w;
        d.height = h;
        // Only the bytes the lump has: a short lump leaves the rest transparent.
        d.pixels.assign((size_t)w * h, (uint8_t)TransparentIndex());
        std::memcpy(d.pixels.data(), bytes, std::min<size_t>(d.pixels.size(), (size_t)size));
        d.imageKind = kind;
    } else {
        return 0;
    }
    if (d.width < 1 || d.height < 1)
        return 0;
    d.lumpData.assign(bytes, bytes + size);
    d.lumpBackup = d.lumpData;
    // These first backups let RestoreImageSnapshot return to the picture as opened when no
    // snapshot was taken.
    d.imageBackup = d.pixels;
    d.undo.resize(kGfxUndoCapacity);
    d.imageOpen = 1;
    // At most 8 characters are read, because a lump name of full length need not end in a zero.
    std::snprintf(d.lumpName, sizeof d.lumpName, "%.8s", name ? name : "");
    gGfxDoc = std::move(d);
    return 1;
}

void CloseEditedImage()
{
    gGfxScrollX = gGfxScrollY = gGfxScrollRangeX = gGfxScrollRangeY = 0;
    // Only the size and pixels carry over. The lump bytes and undo records go with the old
    // document, so FindLumpPixel finds nothing to patch until the next open.
    GfxDocument empty;
    empty.width = gGfxDoc.width;  // the image stays shown until replaced
    empty.height = gGfxDoc.height;
    empty.pixels = std::move(gGfxDoc.pixels);
    gGfxDoc = std::move(empty);
}

uint8_t* GetImagePixel(int32_t x, int32_t y)
{
    // This is the bounds check that the pixel tools rely on: they may pass points outside the
    // image and must test for null. Pixels lie row by row, so in a 320 wide image (5, 2) is index
    // 645. The pointer holds only until the pixel array is replaced.
    if (x < 0 || y < 0 || x >= gGfxDoc.width || y >= gGfxDoc.height || gGfxDoc.pixels.empty())
        return nullptr;
    return &gGfxDoc.pixels[(size_t)y * gGfxDoc.width + x];
}

// Finds the lump byte behind a pixel so that an edit can go straight into the lump. It returns
// null when there is no such byte: for IMGZ, whose pixels came from a decoder, for a pixel beyond
// the end of a short raw lump, and for a picture pixel that no post covers.
uint8_t* FindLumpPixel(int32_t x, int32_t y)
{
    GfxDocument& d = gGfxDoc;
    if (!GetImagePixel(x, y) || d.lumpData.empty())
        return nullptr;
    const int32_t size = (int32_t)d.lumpData.size();
    if (d.imageKind == GFX_IMGZ)
        return nullptr;
    if (d.imageKind != GFX_DOOM_PICTURE) {
        int64_t at = (int64_t)d.width * y + x;
        return at < size ? &d.lumpData[(size_t)at] : nullptr;
    }
    // After such a change the posts no longer describe the pixels, so patching single bytes would
    // mix two states.
    if (d.transPixels || d.wholeImageChanged)
        return nullptr;
    PictureColumns pic;
    if (!OpenPictureColumns(d.lumpData.data(), size, &pic) || x >= pic.width)
        return nullptr;
    const uint8_t* found = nullptr;
    WalkPictureColumn(pic, x, [&](int row, const uint8_t* p, int length) {
        if (!found && y >= row && y < row + length)
            found = p + (y - row);
    });
    // The walk yields read-only pointers into lumpData; the offset from its start gives the same
    // byte as a writable one.
    return found ? &d.lumpData[(size_t)(found - d.lumpData.data())] : nullptr;
}

void PushPixelUndo(int32_t x, int32_t y, uint8_t previous)
{
    GfxDocument& d = gGfxDoc;
    // The records are allocated on opening; without the full buffer nothing is recorded.
    if (d.undo.size() < (size_t)kGfxUndoCapacity)
        return;
    // When full, the oldest kGfxUndoDrop records are dropped in one move, so the shift is not
    // repeated for every further pixel.
    if (d.undoCount >= kGfxUndoCapacity) {
        std::memmove(d.undo.data(), d.undo.data() + kGfxUndoDrop,
                     sizeof(PixelUndoRecord) * (kGfxUndoCapacity - kGfxUndoDrop));
        d.undoCount = kGfxUndoCapacity - kGfxUndoDrop;
    }
    d.undo[(size_t)d.undoCount++] = {x, y, previous};
}

// Paints the m x m screen square of image pixel (x, y) in index.
static void PaintPixelSquare(int32_t x, int32_t y, int index)
{
    if (!gGfxDrawingWindow)
        return;
    const int64_t m = gGfxMagnification;
    RECT r;
    // Image to screen: at magnification 8, with scroll 16 and the image's left at 100, pixel 10
    // starts at 80 - 16 + 100 = 164.
    r.left = (LONG)(m * x - gGfxScrollX + gGfxImageRect.left);
    r.top = (LONG)(m * y - gGfxScrollY + gGfxImageRect.top);
    r.right = (LONG)(r.left + m);
    r.bottom = (LONG)(r.top + m);
    // Pixels scrolled out of view are not painted over the frame.
    r.left = std::max(r.left, gGfxImageRect.left);
    r.top = std::max(r.top, gGfxImageRect.top);
    // The image rectangle is inclusive while r excludes its right and bottom, hence the + 1.
    r.right = std::min(r.right, gGfxImageRect.right + 1);
    r.bottom = std::min(r.bottom, gGfxImageRect.bottom + 1);
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    HDC dc = GetDC(gGfxDrawingWindow);
    // PALETTEINDEX refers to the palette selected in the DC, so gMapPalette has to be selected
    // before the pixels are set.
    HPALETTE old = SelectPalette(dc, gMapPalette, 0);
    RealizePalette(dc);
    for (LONG sy = r.top; sy < r.bottom; sy++)
        for (LONG sx = r.left; sx < r.right; sx++)
            SetPixelV(dc, sx, sy, PALETTEINDEX((unsigned)index));
    SelectPalette(dc, old, 0);
    ReleaseDC(gGfxDrawingWindow, dc);
}

int UndoPixel()
{
    GfxDocument& d = gGfxDoc;
    if (d.undoCount < 1 || !d.imageOpen || d.undo.empty())
        return 0;
    // The record now lies just past the count, but its contents stay intact until the next push,
    // so the reference can be used below.
    const PixelUndoRecord& r = d.undo[(size_t)--d.undoCount];
    if (uint8_t* p = GetImagePixel(r.x, r.y))
        *p = r.index;
    PaintPixelSquare(r.x, r.y, r.index);
    // Undoing a pixel does not clear these marks. Once one is set, the lump bytes are left alone,
    // even if the stroke that set it is taken back.
    if (!d.transPixels && !d.wholeImageChanged)
        if (uint8_t* b = FindLumpPixel(r.x, r.y))
            *b = r.index;
    return 1;
}

void PlotLinePixel(int32_t x, int32_t y) { SetStrokePixel(x, y, DrawColor(), 1); }

void SetStrokePixel(int32_t x, int32_t y, int index, int paint)
{
    GfxDocument& d = gGfxDoc;
    uint8_t* p = GetImagePixel(x, y);
    if (!p)
        return;
    const uint8_t colour = (uint8_t)index;
    d.clean = 0;
    // Must come before the pixel is overwritten, since it saves the old index.
    PushPixelUndo(x, y, *p);
    if (paint)
        PaintPixelSquare(x, y, colour);
    *p = colour;
    if (d.imageKind != GFX_DOOM_PICTURE) {
        if (uint8_t* b = FindLumpPixel(x, y))
            *b = colour;
    } else if (!d.transPixels && !d.wholeImageChanged) {
        // A picture lump stores only its opaque runs. A transparent colour, or a pixel in a gap,
        // has no byte to change, so transPixels is set and later strokes leave the lump alone.
        uint8_t* b = FindLumpPixel(x, y);
        if (colour == TransparentIndex() || !b)
            d.transPixels = 1;
        else
            *b = colour;
    }
}

void PlotImageLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // Handles single points as well: equal ends plot one pixel. With vertical lines also dealt
    // with below, the slope never divides by zero.
    if (y0 == y1) {
        for (int32_t x = std::min(x0, x1); x <= std::max(x0, x1); x++)
            PlotLinePixel(x, y0);
        return;
    }
    if (x0 == x1) {
        for (int32_t y = std::min(y0, y1); y <= std::max(y0, y1); y++)
            PlotLinePixel(x0, y);
        return;
    }
    // The line is stepped along its longer axis, which leaves no gaps: one pixel per column for
    // slopes between -1 and 1, one per row otherwise. Both ends are included.
    const double s = (double)(y1 - y0) / (x1 - x0);
    const double b = y0 - x0 * s;
    if (s > -1 && s < 1) {
        // From (0, 0) to (4, 2) the slope is 0.5 and the rows come out as 0, 0, 1, 1, 2.
        for (int32_t x = std::min(x0, x1); x <= std::max(x0, x1); x++)
            PlotLinePixel(x, (int32_t)std::trunc(b + std::trunc(s * x)));
    } else {
        // From (0, 0) to (2, 4) the slope is 2 and the columns come out as 0, 0, 1, 1, 2.
        for (int32_t y = std::min(y0, y1); y <= std::max(y0, y1); y++)
            PlotLinePixel((int32_t)std::trunc((y - b) / s), y);
    }
}

int FillImageArea(int32_t x, int32_t y)
{
    GfxDocument& d = gGfxDoc;
    uint8_t* start = GetImagePixel(x, y);
    const uint8_t colour = (uint8_t)DrawColor();
    // Filling with the colour already there has to stop here: the loop knows a finished pixel by
    // its changed colour, so it would never end.
    if (!start || *start == colour)
        return 0;
    const uint8_t old = *start;
    std::vector<POINT> stack{{x, y}};
    int changed = 0;
    // An explicit stack keeps large areas from exhausting the call stack. A pixel may be pushed
    // several times; later visits fail the colour test, and neighbours outside the image come back
    // as null. Only the four direct neighbours are followed, so the fill does not slip through
    // diagonal gaps.
    while (!stack.empty()) {
        POINT p = stack.back();
        stack.pop_back();
        uint8_t* q = GetImagePixel(p.x, p.y);
        if (!q || *q != old)
            continue;
        *q = colour;
        changed++;
        stack.push_back({p.x + 1, p.y});
        stack.push_back({p.x - 1, p.y});
        stack.push_back({p.x, p.y + 1});
        stack.push_back({p.x, p.y - 1});
    }
    // A fill records no single pixels. Earlier records are dropped, since undoing them would put
    // old pixels back into the filled area; only RestoreImageSnapshot can take a fill back.
    d.undoCount = 0;
    d.wholeImageChanged = 1;
    d.clean = 0;
    if (colour == TransparentIndex())
        d.transPixels++;
    return changed > 0;
}

void DrawCircleInImage(uint8_t* pixels, int32_t width, int32_t height, double cx, double cy, double r, int colour,
                       int filled)
{
    if (r <= 0 || !pixels)
        return;
    auto set = [&](int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[(size_t)y * width + x] = (uint8_t)colour;
    };
    // The angle takes 629 steps around the circle. At the default radius of 32 neighbouring points
    // are 0.32 pixel apart, so the outline is closed.
    for (double a = 0; a < 6.283185308; a += 0.01) {
        if (!filled) {
            set((int32_t)std::trunc(std::cos(a) * r + cx), (int32_t)std::trunc(std::sin(a) * r + cy));
            continue;
        }
        // A filled circle is drawn as spokes from the centre in half-pixel steps, stopping short
        // of r. Many points hit the same pixel, which is harmless because each writes the same
        // colour.
        for (double k = 0; k < r; k += 0.5)
            set((int32_t)(std::trunc(std::cos(a) * k) + cx), (int32_t)(std::trunc(std::sin(a) * k) + cy));
    }
}

int CopyImageSnapshot()
{
    GfxDocument& d = gGfxDoc;
    if (!d.imageOpen)
        return 0;
    // Pixels and lump bytes are saved as a pair, so that a restore brings back two that belong
    // together.
    d.imageBackup = d.pixels;
    d.lumpBackup = d.lumpData;
    std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "%s", "Image Copied to Undo Buffer - Control-Z to RESTORE");
    d.snapshotTaken = 1;
    return 1;
}

int RestoreImageSnapshot()
{
    GfxDocument& d = gGfxDoc;
    // A backup of another size would not match the document's width and height, so it is refused.
    if (!d.imageOpen || d.imageBackup.size() != d.pixels.size())
        return 0;
    d.pixels = d.imageBackup;
    d.lumpData = d.lumpBackup;
    d.undoCount = 0;
    // Without a snapshot the backups date from opening, so the picture is unchanged again and its
    // marks can be cleared. A snapshot may already contain edits, so then the marks stay.
    if (!d.snapshotTaken) {
        d.wholeImageChanged = 0;
        d.transPixels = 0;
        d.clean = 1;
    }
    if (gGfxDrawingWindow)
        InvalidateRect(gGfxDrawingWindow, nullptr, 0);
    return 1;
}

static int32_t RangeFor(int64_t excess, int32_t m)
{
    if (excess < 1)
        return 0;
    // Rounds up to a multiple of m, so that the last position starts on a whole pixel and still
    // reaches the image's edge: an excess of 100 at magnification 8 gives 104.
    return (int32_t)(((excess - 1 + m) / m) * m);
}

void ComputeScrollRanges(int32_t m)
{
    const int64_t cw = gGfxDrawingClient.right - gGfxDrawingClient.left;
    const int64_t ch = gGfxDrawingClient.bottom - gGfxDrawingClient.top;
    const int64_t ex = (int64_t)m * gGfxDoc.width - cw, ey = (int64_t)m * gGfxDoc.height - ch;
    gGfxScrollRangeX = RangeFor(ex, m);
    gGfxScrollRangeY = RangeFor(ey, m);
    if (ex < 1)
        gGfxScrollX = 0;
    if (ey < 1)
        gGfxScrollY = 0;
    // A change of magnification or client size can leave the old position beyond the new range, so
    // it is pulled back here before anything is drawn.
    gGfxScrollX = std::clamp(gGfxScrollX, 0, gGfxScrollRangeX);
    gGfxScrollY = std::clamp(gGfxScrollY, 0, gGfxScrollRangeY);
}

void ShowScrollPositions()
{
    const int32_t ranges[2] = {gGfxScrollRangeX, gGfxScrollRangeY}, positions[2] = {gGfxScrollX, gGfxScrollY};
    for (int bar = 0; bar < 2; bar++) {
        if (!gGfxScrollBars[bar])
            continue;
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_POS;
        si.nMin = 0;
        si.nMax = std::max(0, ranges[bar]);
        si.nPos = positions[bar];
        SetScrollInfo(gGfxScrollBars[bar], SB_CTL, &si, 1);
        EnableWindow(gGfxScrollBars[bar], ranges[bar] > 0);
    }
}

int MagDib(HWND window, int32_t m, int b)
{
    GfxDocument& d = gGfxDoc;
    if (d.width < 1 || d.height < 1 || d.pixels.empty() || m < 1)
        return 0;
    // Has to come first: the sizes below are computed from the scroll position it clamps.
    ComputeScrollRanges(m);
    ShowScrollPositions();
    const RECT& c = gGfxDrawingClient;
    const int64_t cw = c.right - c.left, ch = c.bottom - c.top;
    const int64_t MW = (int64_t)m * d.width, MH = (int64_t)m * d.height;
    // Centres the image: 320 pixels at magnification 4 are 1280 wide and start at 160 in a 1600
    // wide client. An image larger than the client gives a negative start, which becomes 0, and
    // the scroll chooses the part shown.
    const int64_t x0 = c.right / 2 - MW / 2 + c.left, y0 = c.bottom / 2 - MH / 2 + c.top;
    const int64_t dx = std::max<int64_t>(0, x0), dy = std::max<int64_t>(0, y0);
    // What remains of the image after the scroll, limited to the client. At the end of a range
    // that was rounded up, this is up to m - 1 less than the client, and the strip left over is
    // filled as a margin.
    const int32_t w = (int32_t)std::min(MW - gGfxScrollX, cw - dx);
    const int32_t h = (int32_t)std::min(MH - gGfxScrollY, ch - dy);
    if (w < 1 || h < 1)
        return 0;
    uint8_t* bits = nullptr;
    // The bitmap covers only the visible part, so its memory is bounded by the client area and not
    // by the magnification.
    HBITMAP dib = CreatePictureDib(w, h, &bits);
    if (!dib || !bits) {
        if (dib)
            DeleteObject(dib);
        OutOfMemoryBox(window, "MagDib1");
        return -1;
    }
    const int32_t stride = DibStride(w);
    // Each visible row is built once and copied while its source row lasts.
    int32_t lastRow = -1;
    for (int32_t row = 0; row < h; row++) {
        const int32_t iy = (int32_t)((gGfxScrollY + row) / m);
        uint8_t* out = bits + (size_t)row * stride;
        if (iy == lastRow) {
            // The row above always exists here: lastRow starts at -1, so the first row is never
            // taken for a repeat.
            std::memcpy(out, out - stride, (size_t)w);
            continue;
        }
        lastRow = iy;
        const uint8_t* src = &d.pixels[(size_t)iy * d.width];
        int32_t col = 0, ix = gGfxScrollX / m;
        // With magnification 8 and scroll 20, drawing starts in pixel 2 and its first run is 4
        // wide instead of 8.
        int32_t run = m - gGfxScrollX % m;  // the first pixel may be cut by the scroll
        while (col < w) {
            const int32_t n = std::min(run, w - col);
            std::memset(out + col, src[ix++], (size_t)n);
            col += n;
            run = m;
        }
    }
    HDC dc = GetDC(window);
    HPALETTE old = SelectPalette(dc, gMapPalette, 0);
    RealizePalette(dc);
    const RECT target{(LONG)dx, (LONG)dy, (LONG)(dx + w), (LONG)(dy + h)};
    // Clear what the image no longer covers (size or position changed): the
    // margins around it, which the image's own copy does not paint.
    if (gGfxImageRect.right - gGfxImageRect.left != w - 1 || gGfxImageRect.bottom - gGfxImageRect.top != h - 1 ||
        gGfxImageRect.left != dx || gGfxImageRect.top != dy) {
        HBRUSH back = gColorBrushes[std::clamp<int>(gDisplayConfig.roleColors[ROLE_PREVIEW_BACK], 0, 63)];
        // The top and bottom strips take the full width and the side strips only the height
        // between them, so no area is filled twice and the image itself is not wiped before the
        // copy.
        const RECT margins[4] = {{c.left, c.top, c.right, target.top},
                                 {c.left, target.bottom, c.right, c.bottom},
                                 {c.left, target.top, target.left, target.bottom},
                                 {target.right, target.top, c.right, target.bottom}};
        for (const RECT& r : margins)
            if (r.right > r.left && r.bottom > r.top)
                FillRect(dc, &r, back);
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ was = SelectObject(mem, dib);
    BitBlt(dc, target.left, target.top, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, was);
    DeleteDC(mem);
    SelectPalette(dc, old, 0);
    ReleaseDC(window, dc);
    DeleteObject(dib);
    (void)b;
    gGfxImageRect = {target.left, target.top, target.right - 1, target.bottom - 1};
    // The client area is now up to date, so a pending paint request would only draw it again.
    ValidateRect(window, nullptr);
    return 1;
}

int32_t ScrollDrawingWindow(HWND window, int bar, int code, int32_t position)
{
    const int32_t m = gGfxMagnification;
    const int64_t size = bar ? gGfxDoc.height : gGfxDoc.width;
    const int64_t client =
        bar ? gGfxDrawingClient.bottom - gGfxDrawingClient.top : gGfxDrawingClient.right - gGfxDrawingClient.left;
    const int64_t excess = m * size - client;
    if (excess < 0)
        return 0;
    // A line step is a quarter of the hidden length and a page step all of it, so one page reaches
    // the end from anywhere.
    const int32_t step = std::max<int32_t>(1, (int32_t)(excess / 4));
    int32_t& pos = bar ? gGfxScrollY : gGfxScrollX;
    const int32_t range = bar ? gGfxScrollRangeY : gGfxScrollRangeX;
    int64_t delta;
    switch (code) {
    case SB_LINEUP: delta = -step; break;
    case SB_LINEDOWN: delta = step; break;
    case SB_PAGEUP: delta = -excess; break;
    case SB_PAGEDOWN: delta = excess; break;
    case SB_THUMBPOSITION: delta = (int64_t)position - pos; break;
    case kGfxScrollByDelta: delta = position; break;
    default: return 0;
    }
    // With magnification 8, a client 20 short and position 16, a line down adds 5; 21 is rounded
    // up to 24, which is also the end of the range.
    int64_t next = pos + delta;
    // Positions stay on whole magnified pixels (rounded up; the floor division
    // keeps that true for negative sums as well).
    next = next >= 0 ? (next + m - 1) / m * m : -((-next) / m * m);
    next = std::clamp<int64_t>(next, 0, range);
    // The caller gets the distance really moved, after rounding and clamping, in screen pixels.
    // Without movement nothing is redrawn.
    const int32_t moved = (int32_t)(next - pos);
    if (moved == 0)
        return 0;
    pos = (int32_t)next;
    if (window)
        MagDib(window, m, TransparentIndex());
    return moved;
}

void ZoomAtPointer(int in)
{
    const int32_t m = std::clamp(gGfxMagnification + (in ? 1 : -1), 1, kGfxMaxMagnification);
    if (m != gGfxMagnification) {
        gGfxMagnification = m;
        const int64_t cw = gGfxDrawingClient.right - gGfxDrawingClient.left;
        const int64_t ch = gGfxDrawingClient.bottom - gGfxDrawingClient.top;
        if ((int64_t)m * gGfxDoc.width > cw || (int64_t)m * gGfxDoc.height > ch) {
            // Scrolls by half the pointer pixel's magnified distance: pixel 100 at magnification 8
            // lies at 800, the scroll becomes 400, and the pixel appears 400 into the view.
            // ComputeScrollRanges then clamps this. The result need not be a multiple of m, which
            // is why MagDib copes with a cut first pixel.
            gGfxScrollX = (int32_t)((int64_t)m * gGfxPointerPixel.x / 2);
            gGfxScrollY = (int32_t)((int64_t)m * gGfxPointerPixel.y / 2);
        }
        ComputeScrollRanges(m);
    }
    if (gGfxDrawingWindow && gGfxDoc.width > 0) {
        // Drawn in full even when the magnification was already at its limit.
        gGfxImageRect = {-1, -1, -1, -1};
        MagDib(gGfxDrawingWindow, gGfxMagnification, TransparentIndex());
    }
}

int SnapToImageGrid(int32_t* x, int32_t* y, int32_t tx, int32_t ty)
{
    const RECT& r = gGfxImageRect;
    const int32_t m = gGfxMagnification;
    // tx and ty widen the accepted area to the left and top only; to the right and below, points
    // up to m - 1 past the last image pixel are taken and then set to that edge.
    if (*x < r.left - tx || *x > r.right - 1 + m || *y < r.top - ty || *y > r.bottom - 1 + m)
        return 0;
    // Points left of or above the image (a graphic being placed) snap down
    // too, so that each grid cell is m pixels wide there as well.
    auto snap = [m](int32_t v, int32_t origin) {
        const int32_t d = v - origin;
        // With origin 100 and magnification 8, 117 snaps to 116 and 97 to 92. Plain division would
        // round 97 up to 100.
        return origin + (d >= 0 ? d / m : -((-d + m - 1) / m)) * m;
    };
    *x = *x < r.right ? snap(*x, r.left) : r.right;
    *y = *y < r.bottom ? snap(*y, r.top) : r.bottom;
    return 1;
}

POINT ImagePixelAtPoint(int32_t px, int32_t py)
{
    // The inverse of PaintPixelSquare's mapping: with scroll 16, left 100 and magnification 8, the
    // points 164 to 171 all give pixel 10. Nothing is clamped, so the result may lie outside the
    // image.
    const int32_t m = gGfxMagnification;
    return POINT{(gGfxScrollX - gGfxImageRect.left + px) / m, (gGfxScrollY - gGfxImageRect.top + py) / m};
}
