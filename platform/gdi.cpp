/*
 * Implements GDI-style device contexts and drawing objects on top of software pixel surfaces.
 * Handles are plain numbers from one counter that key two maps, one owning the objects and one
 * owning the contexts. A context names its selected objects by handle, and each object's
 * selectCount tells how many live or saved states name it, which is what lets DeleteObject refuse
 * an object still in use. To draw, a handle is looked up to a Dc, the Dc yields a surface and a
 * clip, and the selected pen or brush is turned into a pixel value plus a raster operation for
 * that surface. Stock objects must exist before a context can select its defaults, so the
 * functions that need them create them on demand.
 */
#include "platform/gdi.h"
#include "platform/print.h"
#include "platform/gdi_internal.h"
#include "platform/lebytes.h"

#include "platform/font.h"
#include "platform/raster.h"
#include "platform/backend.h"
#include "platform/window.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Sole owner of the objects. A pointer from GdiFindObject survives later insertions, because the
// map holds unique_ptrs, but it dies when DeleteObject erases the entry.
std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> gObjects;
// Owns the contexts in the same way; RemoveDc is where an entry leaves the map.
std::unordered_map<uintptr_t, std::unique_ptr<Dc>> gDcs;
// Handles count up and are never reused; small numbers stay free because
// (HBRUSH)(COLOR_x + 1) names a system colour.
uintptr_t gNextHandle = 0x1000;

// Indexed by the stock constants such as WHITE_BRUSH. A slot that GdiInitStockObjects does not
// fill stays null, and GetStockObject then returns null for it.
HGDIOBJ gStock[18] = {};
// Solid brushes that share their index with kSysColors.
HGDIOBJ gSysBrushes[25] = {};
// The 1 x 1 bitmap a new memory context starts with. Being stock, it may be selected into many
// contexts at once, which SelectObject forbids for other bitmaps.
HGDIOBJ gDefaultBitmap = nullptr;

// The classic desktop's system colours, as 0x00BBGGRR.
const COLORREF kSysColors[25] = {
    RGB(200, 200, 200), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225)};

// The 20 static colours of the default palette.
const PALETTEENTRY kDefaultPalette[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

}  // namespace

// Takes ownership and returns the map key dressed up as a pointer. The handle must not be
// dereferenced; it only means something to GdiFindObject.
static HGDIOBJ AddObject(std::unique_ptr<GdiObject> obj)
{
    uintptr_t id = gNextHandle++;
    gObjects[id] = std::move(obj);
    return reinterpret_cast<HGDIOBJ>(id);
}

// Null, deleted and made-up handles simply miss in the map and give null, so callers test the
// result instead of the handle.
GdiObject* GdiFindObject(HGDIOBJ h)
{
    auto it = gObjects.find(reinterpret_cast<uintptr_t>(h));
    return it == gObjects.end() ? nullptr : it->second.get();
}

// Treats an object of the wrong kind as missing, so a pen handle passed where a brush is wanted
// reads as null and its fields are not misread.
GdiObject* GdiFindObject(HGDIOBJ h, ObjectKind kind)
{
    GdiObject* o = GdiFindObject(h);
    return (o && o->kind == kind) ? o : nullptr;
}

static std::unique_ptr<GdiObject> NewObject(ObjectKind kind)
{
    auto o = std::make_unique<GdiObject>();
    o->kind = kind;
    return o;
}

static HGDIOBJ MakePen(int style, int width, COLORREF color, bool stock)
{
    auto o = NewObject(KIND_PEN);
    // Keeps only the line style in the low four bits; the cap, join and type flags of extended
    // pens are dropped.
    o->style = style & 0xF;
    // Zero and negative widths become 1, which GdiDrawPenLine takes as a thin pen that can be
    // dashed.
    o->width = std::max(width, 1);
    o->color = color;
    o->stock = stock;
    return AddObject(std::move(o));
}

static HGDIOBJ MakeBrush(int style, COLORREF color, bool stock)
{
    auto o = NewObject(KIND_BRUSH);
    o->style = style;
    o->color = color;
    o->stock = stock;
    return AddObject(std::move(o));
}

static HGDIOBJ MakeFont(const LOGFONT& lf, bool stock)
{
    auto o = NewObject(KIND_FONT);
    o->logFont = lf;
    // The caller's face name may fill the whole array, so the last byte is forced to zero before
    // GdiFaceOf passes the name on.
    o->logFont.lfFaceName[sizeof lf.lfFaceName - 1] = 0;
    o->stock = stock;
    return AddObject(std::move(o));
}

static LOGFONT StockLogFont(int height, int width, int weight, int pitch, const char* face)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = static_cast<BYTE>(pitch);
    // The structure starts zeroed and at most size - 1 bytes are copied, so the name keeps a
    // terminating zero.
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return lf;
}

void GdiInitStockObjects()
{
    // The white brush slot doubles as the "already built" flag. That makes repeated calls cheap
    // and lets any function that needs stock objects call this first.
    if (gStock[WHITE_BRUSH])
        return;
    gStock[WHITE_BRUSH] = MakeBrush(BS_SOLID, RGB(255, 255, 255), true);
    gStock[LTGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(192, 192, 192), true);
    gStock[GRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(128, 128, 128), true);
    gStock[DKGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(64, 64, 64), true);
    gStock[BLACK_BRUSH] = MakeBrush(BS_SOLID, RGB(0, 0, 0), true);
    gStock[NULL_BRUSH] = MakeBrush(BS_NULL, 0, true);
    gStock[WHITE_PEN] = MakePen(PS_SOLID, 1, RGB(255, 255, 255), true);
    gStock[BLACK_PEN] = MakePen(PS_SOLID, 1, RGB(0, 0, 0), true);
    // The PS_NULL style makes GdiPenOf return an ink that is not marked visible, so this pen draws
    // no outline.
    gStock[NULL_PEN] = MakePen(PS_NULL, 1, 0, true);
    // The system font of the classic desktop: bold, 16 pixels, 7 wide.
    gStock[SYSTEM_FONT] = MakeFont(StockLogFont(16, 7, FW_BOLD, VARIABLE_PITCH, "System"), true);
    // Both slots hold the same handle, so the two stock fonts are one object with one selectCount
    // and one realized face.
    gStock[DEVICE_DEFAULT_FONT] = gStock[SYSTEM_FONT];
    // A negative lfHeight asks for a character height, while the positive heights of the other
    // stock fonts mean the full cell height.
    gStock[DEFAULT_GUI_FONT] =
        MakeFont(StockLogFont(-kDialogFontEm, 0, FW_NORMAL, VARIABLE_PITCH, "MS Shell Dlg"), true);
    gStock[ANSI_VAR_FONT] = MakeFont(StockLogFont(13, 0, FW_NORMAL, VARIABLE_PITCH, "MS Sans Serif"), true);
    gStock[ANSI_FIXED_FONT] = MakeFont(StockLogFont(13, 8, FW_NORMAL, FIXED_PITCH, "Courier"), true);
    gStock[OEM_FIXED_FONT] = MakeFont(StockLogFont(12, 8, FW_NORMAL, FIXED_PITCH, "Terminal"), true);
    gStock[SYSTEM_FIXED_FONT] = MakeFont(StockLogFont(15, 8, FW_NORMAL, FIXED_PITCH, "Fixedsys"), true);
    auto pal = NewObject(KIND_PALETTE);
    // Copied into the object, so PaletteRgb can treat the default palette like one made by
    // CreatePalette; SetPaletteEntries refuses to change it because it is stock.
    pal->entries.assign(kDefaultPalette, kDefaultPalette + 20);
    pal->stock = true;
    gStock[DEFAULT_PALETTE] = AddObject(std::move(pal));
    for (int i = 0; i < 25; i++)
        gSysBrushes[i] = MakeBrush(BS_SOLID, kSysColors[i], true);
    auto bm = NewObject(KIND_BITMAP);
    bm->bitmap.width = bm->bitmap.height = 1;
    // One pixel of four bytes makes a whole row, so the storage below is four bytes as well.
    bm->bitmap.rowBytes = 4;
    bm->bitmap.storage.assign(4, 0);
    bm->stock = true;
    gDefaultBitmap = AddObject(std::move(bm));
}

// Returns null for an unknown or already removed context; the pointer is good until RemoveDc
// erases the entry.
Dc* GdiFindDc(HDC hdc)
{
    auto it = gDcs.find(reinterpret_cast<uintptr_t>(hdc));
    return it == gDcs.end() ? nullptr : it->second.get();
}

// Creates a context with the default selections and registers it. The defaults are written
// straight into the state instead of going through SelectObject, so the selection counts have to
// be raised by hand below.
static HDC AddDc(DcKind kind, HWND hwnd, Framebuffer* fb)
{
    GdiInitStockObjects();
    auto dc = std::make_unique<Dc>();
    dc->kind = kind;
    dc->hwnd = hwnd;
    dc->fb = fb;
    DcState& st = dc->state;
    st.pen = gStock[BLACK_PEN];
    st.brush = gStock[WHITE_BRUSH];
    st.font = gStock[SYSTEM_FONT];
    st.palette = static_cast<HPALETTE>(gStock[DEFAULT_PALETTE]);
    // Only memory contexts draw into a bitmap. The others keep a null handle here, which the
    // counting loop skips because the lookup finds nothing.
    st.bitmap = kind == DC_MEMORY ? gDefaultBitmap : nullptr;
    // These counts are given back by ReleaseState when the context goes away. Any new handle field
    // in DcState has to be added to this loop, to ReleaseState and to SaveDC together.
    for (HGDIOBJ h : {st.pen, st.brush, st.font, static_cast<HGDIOBJ>(st.palette), st.bitmap})
        if (GdiObject* o = GdiFindObject(h))
            o->selectCount++;
    uintptr_t id = gNextHandle++;
    gDcs[id] = std::move(dc);
    return reinterpret_cast<HDC>(id);
}

// Gives back the counts one state holds but leaves its handles in place. The caller must overwrite
// or discard the state afterwards, or the same counts would be dropped twice.
static void ReleaseState(const DcState& st)
{
    for (HGDIOBJ h : {st.pen, st.brush, st.font, static_cast<HGDIOBJ>(st.palette), st.bitmap})
        if (GdiObject* o = GdiFindObject(h))
            o->selectCount--;
}

static int RemoveDc(HDC hdc)
{
    auto it = gDcs.find(reinterpret_cast<uintptr_t>(hdc));
    if (it == gDcs.end())
        return 0;
    ReleaseState(it->second->state);
    // SaveDC took separate counts for each saved level, so those must go back too; otherwise the
    // objects would look selected for good and DeleteObject would keep refusing them.
    for (const DcState& st : it->second->saved)
        ReleaseState(st);
    gDcs.erase(it);
    return 1;
}

// ---- surfaces and colours -----------------------------------------------

RasterSurface GdiSurfaceOfBitmap(Bitmap& b)
{
    RasterSurface s;
    // Without pixels the default surface is returned, before any address is computed from the
    // storage.
    if (b.storage.empty())
        return s;
    s.width = b.width;
    s.height = b.height;
    s.bitsPerPixel = b.bitsPerPixel;
    // A bottom-up bitmap stores its lowest row first. The origin is set to the last stored row,
    // which is the top of the picture, and a negative stride walks down from there. With rowBytes
    // 8 and height 3, the origin is at byte 16, row 1 at byte 8 and row 2 at byte 0.
    if (b.bottomUp) {
        s.origin = b.storage.data() + b.rowBytes * (b.height - 1);
        s.stride = -b.rowBytes;
    } else {
        s.origin = b.storage.data();
        s.stride = b.rowBytes;
    }
    // The surface borrows the colour table and the pixels, so it must not be kept after the bitmap
    // is deleted.
    if (b.bitsPerPixel == 8) {
        s.colorTable = b.colorTable.data();
        s.colorCount = static_cast<int>(b.colorTable.size());
    }
    return s;
}

// Finds the pixels a context draws into at this moment. The surface is worked out anew on each
// call, because a window's framebuffer or the selected bitmap may have changed since the last one.
// A context without pixels gives a default surface.
RasterSurface GdiSurfaceOfDc(Dc* dc)
{
    switch (dc->kind) {
    case DC_WINDOW:
        if (dc->isFrame) {
            if (Framebuffer* fb = GetWindowFrameFramebuffer(dc->hwnd)) {
                PresentWindowFrame(dc->hwnd);
                return SurfaceOfFramebuffer(*fb);
            }
            break;
        }
        if (Framebuffer* fb = GetWindowFramebuffer(dc->hwnd)) {
            // Contexts from CreatePaintDC skip this request. Other window contexts make it on each
            // surface lookup, before the caller has drawn anything with the result.
            if (!dc->isPaint)
                PresentWindow(dc->hwnd, nullptr);
            return SurfaceOfFramebuffer(*fb);
        }
        break;
    case DC_FRAMEBUFFER:
        if (dc->fb)
            return SurfaceOfFramebuffer(*dc->fb);
        break;
    case DC_MEMORY:
        if (GdiObject* o = GdiFindObject(dc->state.bitmap, KIND_BITMAP))
            return GdiSurfaceOfBitmap(o->bitmap);
        break;
    // The screen context has no pixels of its own, so it ends at the default surface below.
    case DC_SCREEN: break;
    }
    return RasterSurface{};
}

RasterRect GdiClipOfDc(const Dc* dc)
{
    // Without a clip the rectangle spans the whole int range, so that only the edges of the
    // surface limit the drawing.
    if (!dc->state.hasClip)
        return {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    const RECT& r = dc->state.clip;
    return {r.left, r.top, r.right, r.bottom};
}

uint32_t PaletteRgb(const GdiObject* pal, unsigned index)
{
    // Picks the entry in three steps: the palette's own entry, then its entry 0 if the index is
    // too large, then the static colours if there is no usable palette. Index 300 in a 256-entry
    // palette gives entry 0; index 25 with no palette gives static colour 0, black.
    const PALETTEENTRY* e = nullptr;
    if (pal && index < pal->entries.size())
        e = &pal->entries[index];
    else if (pal && !pal->entries.empty())
        e = &pal->entries[0];
    else
        e = &kDefaultPalette[index < 20 ? index : 0];
    return (static_cast<uint32_t>(e->peRed) << 16) | (e->peGreen << 8) | e->peBlue;
}

// A COLORREF keeps red in the low byte while a framebuffer pixel keeps it in the high one, so red
// and blue trade places: RGB(255, 128, 0) is 0x000080FF and becomes 0x00FF8000.
uint32_t GdiRgbOfColorRef(COLORREF c)
{
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// The colour as 0x00RRGGBB, palette indexes through the context's palette.
uint32_t GdiResolveRgb(const Dc* dc, COLORREF c)
{
    // A high byte of 1 marks a PALETTEINDEX value whose low 16 bits are the index. Other values
    // are read as plain colour bytes. A null context is allowed and falls back to the static
    // colours.
    if ((c >> 24) == 0x01)
        return PaletteRgb(dc ? GdiFindObject(dc->state.palette, KIND_PALETTE) : nullptr, c & 0xFFFF);
    return GdiRgbOfColorRef(c);
}

// The colour as a pixel value of the surface.
uint32_t GdiPixelValue(const Dc* dc, const RasterSurface& s, COLORREF c)
{
    uint32_t rgb = GdiResolveRgb(dc, c);
    if (s.bitsPerPixel != 8)
        return rgb;
    // On an 8-bit surface the result is a colour table index, not a colour, so it is meaningful
    // only together with this surface's table.
    return static_cast<uint32_t>(NearestColorIndex(s.colorTable, s.colorCount, rgb));
}

// The inverse of GdiRgbOfColorRef, for turning a pixel colour back into a COLORREF.
COLORREF GdiColorRefOfRgb(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The raster operation and the value a ROP2 mode makes of a pen colour.
RasterOp GdiRop2Op(int rop2, const RasterSurface& s, uint32_t& value)
{
    // The bits a pixel may use. Inverting without this mask would set the unused top byte of a
    // 32-bit pixel, or push an 8-bit value beyond 255.
    const uint32_t all = s.bitsPerPixel == 8 ? 0xFF : 0xFFFFFF;
    switch (rop2) {
    case R2_BLACK:
        // On an 8-bit surface black is the index of the nearest table entry, which need not be
        // index 0.
        value = s.bitsPerPixel == 8 ? NearestColorIndex(s.colorTable, s.colorCount, 0) : 0;
        return RASTER_COPY;
    case R2_WHITE:
        value = s.bitsPerPixel == 8 ? NearestColorIndex(s.colorTable, s.colorCount, 0xFFFFFF) : 0xFFFFFF;
        return RASTER_COPY;
    case R2_NOTCOPYPEN: value = ~value & all; return RASTER_COPY;
    // XOR with the same value twice restores the pixel, so drawing the same line again removes it.
    case R2_XORPEN: return RASTER_XOR;
    // Inverting the pen first and then using plain XOR gives the inverted XOR. With 8-bit pixels,
    // destination 0x0F and pen 0x3C: the inverted pen is 0xC3, and 0x0F XOR 0xC3 is 0xCC, the
    // inverse of 0x33.
    case R2_NOTXORPEN: value = ~value & all; return RASTER_XOR;
    case R2_NOT: return RASTER_NOT;
    case R2_NOP: return RASTER_NOP;
    case R2_MASKPEN: return RASTER_AND;
    case R2_MERGEPEN: return RASTER_OR;
    // R2_COPYPEN and the modes without a case of their own draw the pen colour as it is.
    default: return RASTER_COPY;
    }
}


PenInk GdiPenOf(const Dc* dc, const RasterSurface& s)
{
    PenInk ink;
    const GdiObject* pen = GdiFindObject(dc->state.pen, KIND_PEN);
    // A missing pen and a null pen end the same way: the ink goes back with its defaults, without
    // being marked visible.
    if (!pen || pen->style == PS_NULL)
        return ink;
    ink.visible = true;
    ink.style = pen->style;
    ink.width = pen->width;
    ink.value = GdiPixelValue(dc, s, pen->color);
    // The colour must already be a pixel value at this point, since GdiRop2Op may replace or
    // invert ink.value in place.
    ink.op = GdiRop2Op(dc->state.rop2, s, ink.value);
    return ink;
}


const GdiObject* GdiBrushObject(HGDIOBJ brush)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    // The range cannot collide with real handles, which start at 0x1000. Value 6, for example, is
    // COLOR_WINDOW + 1 and leads to gSysBrushes[5], the white one.
    if (v >= 1 && v <= 25) {  // (HBRUSH)(COLOR_x + 1)
        GdiInitStockObjects();
        return GdiFindObject(gSysBrushes[v - 1], KIND_BRUSH);
    }
    return GdiFindObject(brush, KIND_BRUSH);
}

BrushInk GdiBrushOf(const Dc* dc, const RasterSurface& s, HGDIOBJ brush, bool useRop2)
{
    BrushInk ink;
    const GdiObject* b = GdiBrushObject(brush);
    if (!b || b->style == BS_NULL)
        return ink;
    ink.visible = true;
    // For hatched brushes the width field holds the pattern number put there by CreateHatchBrush;
    // -1 tells the caller that the brush is solid.
    ink.hatch = b->style == BS_HATCHED ? b->width : -1;
    ink.value = GdiPixelValue(dc, s, b->color);
    // With useRop2 false the brush is copied whatever ROP2 mode the context has, and ink.value
    // stays the plain brush colour.
    ink.op = useRop2 ? GdiRop2Op(dc->state.rop2, s, ink.value) : RASTER_COPY;
    return ink;
}

// Dash lengths of the cosmetic pen styles, in pixels.
static void DashPattern(int style, const int*& dashes, int& count)
{
    // Lengths alternate between drawn and gap, so {18, 6} draws 18 pixels and skips 6. The arrays
    // are static because the caller goes on using the pointer after this function returns.
    static const int dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6}, dashDotDot[] = {9, 3, 3, 3, 3, 3};
    dashes = nullptr;
    count = 0;
    switch (style) {
    case PS_DASH:
        dashes = dash;
        count = 2;
        break;
    case PS_DOT:
        dashes = dot;
        count = 2;
        break;
    case PS_DASHDOT:
        dashes = dashDot;
        count = 4;
        break;
    case PS_DASHDOTDOT:
        dashes = dashDotDot;
        count = 6;
        break;
    // Solid and unknown styles leave dashes null, which GdiDrawPenLine takes as an unbroken line.
    default: break;
    }
}

// Chooses between a wide, a plain and a dashed line. ink.visible is not looked at here, so testing
// it is up to the caller.
void GdiDrawPenLine(Dc* dc, RasterSurface& s, const PenInk& ink, int x0, int y0, int x1, int y1)
{
    RasterRect clip = GdiClipOfDc(dc);
    // Wide pens are drawn solid; the dash style only counts for pens one pixel wide.
    if (ink.width > 1) {
        RasterWideLine(s, clip, x0, y0, x1, y1, ink.width, ink.value, ink.op);
        return;
    }
    const int* dashes;
    int count;
    DashPattern(ink.style, dashes, count);
    if (!dashes) {
        RasterLine(s, clip, x0, y0, x1, y1, ink.value, ink.op);
        return;
    }
    // The gaps of a styled pen show the background colour in opaque mode.
    bool gaps = dc->state.bkMode == OPAQUE && ink.op != RASTER_NOP;
    uint32_t gapValue = GdiPixelValue(dc, s, dc->state.bkColor);
    // The gap colour goes through the same ROP2 mode as the pen, and GdiRop2Op may change gapValue
    // in place, so this must come before the call that draws. In transparent mode the gaps are
    // left alone.
    RasterOp gapOp = gaps ? GdiRop2Op(dc->state.rop2, s, gapValue) : RASTER_NOP;
    RasterStyledLine(s, clip, x0, y0, x1, y1, dashes, count, ink.value, ink.op, gaps, gapValue, gapOp);
}

// The band between outer and inner (inner may be empty), each pixel once.
void GdiFillFrame(RasterSurface& s, const RasterRect& clip, RasterRect outer, RasterRect inner, uint32_t value,
                  RasterOp op)
{
    if (outer.left >= outer.right || outer.top >= outer.bottom)
        return;
    // Clamping the inner rectangle to the outer one keeps the four strips below from reaching
    // outside the frame.
    inner.left = std::max(inner.left, outer.left);
    inner.top = std::max(inner.top, outer.top);
    inner.right = std::min(inner.right, outer.right);
    inner.bottom = std::min(inner.bottom, outer.bottom);
    // With no hole left, the whole outer rectangle is the band.
    if (inner.left >= inner.right || inner.top >= inner.bottom) {
        RasterFillRect(s, clip, outer, value, op);
        return;
    }
    // The top and bottom strips take the full width and the side strips only the rows between
    // them, so the corners are not filled twice, which under XOR would undo them. Outer 0,0,10,10
    // with inner 2,2,8,8 gives 20 + 20 + 12 + 12 = 64 pixels, which is 100 - 36.
    RasterFillRect(s, clip, {outer.left, outer.top, outer.right, inner.top}, value, op);
    RasterFillRect(s, clip, {outer.left, inner.bottom, outer.right, outer.bottom}, value, op);
    RasterFillRect(s, clip, {outer.left, inner.top, inner.left, inner.bottom}, value, op);
    RasterFillRect(s, clip, {inner.right, inner.top, outer.right, inner.bottom}, value, op);
}

// Tells whether a pixel lies on a hatch line. The 8 x 8 pattern is tied to the surface's
// coordinates and not to the filled shape, so neighbouring fills join without a seam.
static bool HatchCovers(int hatch, int x, int y)
{
    // The mask also wraps negative coordinates correctly: -1 & 7 is 7, the column just before 0.
    const int u = x & 7, v = y & 7;
    switch (hatch) {
    case HS_HORIZONTAL: return v == 7;
    case HS_VERTICAL: return u == 7;
    case HS_FDIAGONAL: return u == v;
    case HS_BDIAGONAL: return u == 7 - v;
    case HS_CROSS: return u == 7 || v == 7;
    default: return u == v || u == 7 - v;
    }
}

// Draws only the hatch lines in the band between outer and inner; the pixels between the lines are
// not touched. An empty inner rectangle leaves nothing out.
void GdiFillHatched(RasterSurface& s, const RasterRect& clip, RasterRect outer, RasterRect inner, uint32_t value,
                    int hatch)
{
    for (int y = outer.top; y < outer.bottom; ++y)
        for (int x = outer.left; x < outer.right; ++x) {
            const bool inside = x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom;
            if (!inside && HatchCovers(hatch, x, y))
                RasterFillRect(s, clip, {x, y, x + 1, y + 1}, value, RASTER_COPY);
        }
}

FontFace* GdiFaceOf(GdiObject* font)
{
    // The face is realized on first use and kept in the font object, so later text calls with the
    // same font skip the lookup. The font pointer must not be null.
    if (!font->face) {
        const LOGFONT& lf = font->logFont;
        FontSpec spec;
        spec.height = lf.lfHeight;
        // The sign of lfWidth is ignored, unlike that of lfHeight, which is passed on unchanged.
        spec.width = std::abs(lf.lfWidth);
        // Weight 0 means "don't care" in a LOGFONT and is taken as normal.
        spec.weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
        spec.italic = lf.lfItalic != 0;
        spec.underline = lf.lfUnderline != 0;
        spec.strikeOut = lf.lfStrikeOut != 0;
        spec.pitchAndFamily = lf.lfPitchAndFamily;
        // Copies as many bytes as spec.face holds, so that array must not be larger than
        // lfFaceName.
        std::memcpy(spec.face, lf.lfFaceName, sizeof spec.face);
        font->face = RealizeFont(spec);
    }
    return font->face;
}

FontFace* GdiFaceOfFont(HGDIOBJ font)
{
    GdiObject* o = GdiFindObject(font, KIND_FONT);
    return o ? GdiFaceOf(o) : nullptr;
}

FontFace* GdiFaceOfDc(Dc* dc)
{
    GdiObject* font = GdiFindObject(dc->state.font, KIND_FONT);
    // Falls back to the system font if the selected one cannot be found. That lookup succeeds
    // because DeleteObject does not remove stock objects.
    if (!font) {
        GdiInitStockObjects();
        font = GdiFindObject(gStock[SYSTEM_FONT], KIND_FONT);
    }
    return GdiFaceOf(font);
}

// ---- contexts ----------------------------------------------------------

HDC GetDC(HWND hwnd)
{
    // A null window means the screen, which gives a context without pixels; a handle that is not a
    // window gives no context at all.
    if (!hwnd)
        return AddDc(DC_SCREEN, nullptr, nullptr);
    if (!IsWindow(hwnd))
        return nullptr;
    return AddDc(DC_WINDOW, hwnd, nullptr);
}

HDC GetWindowDC(HWND hwnd)
{
    // A window without a frame of its own gets an ordinary client context instead.
    if (GetWindowFrameHeight(hwnd) <= 0)
        return GetDC(hwnd);
    HDC hdc = AddDc(DC_WINDOW, hwnd, nullptr);
    if (Dc* dc = GdiFindDc(hdc))
        dc->isFrame = true;
    return hdc;
}

// Makes a window context limited to the area being painted. IntersectClipRect can only shrink that
// area further, and isPaint stops the surface lookup from requesting a present.
HDC CreatePaintDC(HWND hwnd, const RECT& clip)
{
    HDC hdc = GetDC(hwnd);
    if (Dc* dc = GdiFindDc(hdc)) {
        dc->isPaint = true;
        dc->state.hasClip = true;
        dc->state.clip = clip;
    }
    return hdc;
}

// The context only borrows the framebuffer, so the caller must keep it alive until the context is
// removed.
HDC CreateFramebufferDC(Framebuffer* fb) { return fb ? AddDc(DC_FRAMEBUFFER, nullptr, fb) : nullptr; }

int ReleaseDC(HWND hwnd, HDC hdc)
{
    Dc* dc = GdiFindDc(hdc);
    // Memory contexts are refused here and have to go through DeleteDC. The window argument is not
    // compared with the context's own window.
    if (!dc || dc->kind == DC_MEMORY)
        return 0;
    return RemoveDc(hdc);
}

// The argument has no influence on the result. The new context holds the 1 x 1 default bitmap
// until the caller selects a larger one.
HDC CreateCompatibleDC(HDC hdc) { return AddDc(DC_MEMORY, nullptr, nullptr); }

int DeleteDC(HDC hdc)
{
    int removed = RemoveDc(hdc);
    // Runs even if the handle was not found above; the return value still comes from RemoveDc
    // alone.
    ForgetPageDC(hdc);
    return removed;
}

int SaveDC(HDC hdc)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return 0;
    const DcState& st = dc->state;
    // The saved copy holds its own counts, so an object cannot be deleted while a saved state
    // still names it, even after something else has been selected.
    for (HGDIOBJ h : {st.pen, st.brush, st.font, static_cast<HGDIOBJ>(st.palette), st.bitmap})
        if (GdiObject* o = GdiFindObject(h))
            o->selectCount++;
    dc->saved.push_back(st);
    // The new depth is the level number to give to RestoreDC; the first save returns 1.
    return static_cast<int>(dc->saved.size());
}

int RestoreDC(HDC hdc, int saved)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || dc->saved.empty())
        return 0;
    // Negative values count back from the newest save: with three levels, -1 means level 3 and -3
    // means level 1. Zero yields level 0, which the next check rejects.
    int level = saved < 0 ? static_cast<int>(dc->saved.size()) + saved + 1 : saved;
    if (level < 1 || level > static_cast<int>(dc->saved.size()))
        return 0;
    // Levels above the wanted one are thrown away and their counts returned. Restoring level 2 of
    // 3 drops level 3, makes level 2 live and leaves level 1 saved.
    while (static_cast<int>(dc->saved.size()) > level) {
        ReleaseState(dc->saved.back());
        dc->saved.pop_back();
    }
    // The live state's counts must be given back before it is overwritten. The saved state's
    // counts pass to the live state with the copy, so nothing is added here.
    ReleaseState(dc->state);
    dc->state = dc->saved.back();
    dc->saved.pop_back();
    return 1;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return 0;
    RECT r{left, top, right, bottom};
    // A context without a clip simply takes the new rectangle; otherwise the clip can only get
    // smaller.
    if (dc->state.hasClip) {
        RECT out;
        out.left = std::max(r.left, dc->state.clip.left);
        out.top = std::max(r.top, dc->state.clip.top);
        out.right = std::min(r.right, dc->state.clip.right);
        out.bottom = std::min(r.bottom, dc->state.clip.bottom);
        r = out;
    }
    dc->state.hasClip = true;
    // An empty result is stored too. Clip 0 to 10 cut with 20 to 30 gives left 20 and right 10,
    // and 0 is returned, the same value as for an unknown context.
    dc->state.clip = r;
    return (r.left < r.right && r.top < r.bottom) ? 1 : 0;
}

int GetClipBox(HDC hdc, RECT* rect)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !rect)
        return 0;
    RasterSurface s = GdiSurfaceOfDc(dc);
    // Combines the clip with the surface's bounds, so a context without a clip reports the surface
    // area. The rectangle is written even when it is empty.
    RasterRect c = ClipToSurface(s, GdiClipOfDc(dc));
    *rect = RECT{c.left, c.top, c.right, c.bottom};
    return (c.left < c.right && c.top < c.bottom) ? 1 : 0;
}

int GetDeviceCaps(HDC hdc, int index)
{
    int page = 0;
    // Page contexts get the first chance to answer; the values below serve the rest, including
    // handles not known here.
    if (PageDeviceCaps(hdc, index, &page))
        return page;
    Dc* dc = GdiFindDc(hdc);
    RasterSurface s = dc ? GdiSurfaceOfDc(dc) : RasterSurface{};
    switch (index) {
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    // A context without pixels, and an unknown handle, report 32 bits.
    case BITSPIXEL: return s.origin ? s.bitsPerPixel : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0;  // a true-colour device: no palette needed
    case LOGPIXELSX:
    // The resolution is a fixed 96 dots per inch, whatever the real display has.
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    default: return 0;
    }
}

// ---- objects -----------------------------------------------------------

HGDIOBJ GetStockObject(int which)
{
    GdiInitStockObjects();
    // The limit follows from the size of the array, so negative and too large numbers give null
    // without touching it.
    if (which < 0 || which >= static_cast<int>(sizeof gStock / sizeof gStock[0]))
        return nullptr;
    return gStock[which];
}

HPEN CreatePen(int style, int width, COLORREF color) { return static_cast<HPEN>(MakePen(style, width, color, false)); }

HBRUSH CreateSolidBrush(COLORREF color) { return static_cast<HBRUSH>(MakeBrush(BS_SOLID, color, false)); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    // The brush was added just now, so the lookup in the next statement cannot fail. A pattern
    // number outside the known range becomes the diagonal cross.
    HGDIOBJ brush = MakeBrush(BS_HATCHED, color, false);
    // The pattern rides in the width field, which brushes do not use.
    GdiFindObject(brush)->width = (hatch >= HS_HORIZONTAL && hatch <= HS_DIAGCROSS) ? hatch : HS_DIAGCROSS;
    return static_cast<HBRUSH>(brush);
}

HBRUSH GetSysColorBrush(int index)
{
    GdiInitStockObjects();
    if (index < 0 || index >= 25)
        return nullptr;
    // These brushes are shared and stock, so DeleteObject leaves them in place if a caller tries
    // to delete one.
    return static_cast<HBRUSH>(gSysBrushes[index]);
}

// Reads the constant table directly and needs no stock objects. An unknown index gives 0, which
// cannot be told apart from black.
COLORREF GetSysColor(int index) { return (index >= 0 && index < 25) ? kSysColors[index] : 0; }

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Comparing with zero before narrowing matters: a flag of 0x100 counts as set, while a plain
    // cast to BYTE would cut it to 0.
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // A null face leaves the name empty, since the structure starts zeroed.
    if (face)
        std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return CreateFontIndirect(&lf);
}

HFONT CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf)
        return nullptr;
    // The LOGFONT is copied into the object, so the caller's structure may go away afterwards.
    return static_cast<HFONT>(MakeFont(*lf, false));
}

HPALETTE CreatePalette(const LOGPALETTE* lp)
{
    // Between 1 and 256 entries are accepted, so an empty palette is not created here.
    if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > 256)
        return nullptr;
    auto o = NewObject(KIND_PALETTE);
    // The entries follow the structure's header in memory, so the caller must really supply
    // palNumEntries of them.
    o->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return static_cast<HPALETTE>(AddObject(std::move(o)));
}

static HBITMAP MakeBitmap32(int width, int height)
{
    // The limit keeps a row at 131072 bytes or less, so the products below stay manageable: the
    // largest bitmap takes 4 GiB.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768)
        return nullptr;
    auto o = NewObject(KIND_BITMAP);
    o->bitmap.width = width;
    o->bitmap.height = height;
    o->bitmap.rowBytes = static_cast<ptrdiff_t>(width) * 4;
    // Zeroed storage means a new bitmap starts out black.
    o->bitmap.storage.assign(static_cast<size_t>(o->bitmap.rowBytes) * height, 0);
    return static_cast<HBITMAP>(AddObject(std::move(o)));
}

// The context does not affect the format: the bitmap gets four bytes per pixel even if the context
// draws on an 8-bit section.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) { return MakeBitmap32(width, height); }

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    HBITMAP h = MakeBitmap32(width, height);
    GdiObject* o = GdiFindObject(h, KIND_BITMAP);
    if (!o || !bits)
        return h;
    // Other source depths are not converted; the caller still gets a bitmap, but a black one.
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return h;
    const int bytes = static_cast<int>(bitsPerPixel / 8);
    // CreateBitmap rows are padded to an even number of bytes: three 24-bit pixels take 9 bytes,
    // so rows lie 10 apart.
    const size_t rowBytes = (static_cast<size_t>(width) * bytes + 1) & ~static_cast<size_t>(1);
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    // The stored rows have no padding, so y * width + x reaches the right pixel. The source rows
    // are read from the top down.
    uint32_t* dst = reinterpret_cast<uint32_t*>(o->bitmap.storage.data());
    for (int y = 0; y < height; y++) {
        const uint8_t* row = src + rowBytes * y;
        for (int x = 0; x < width; x++) {
            const uint8_t* p = row + static_cast<size_t>(x) * bytes;
            // An 8-bit source is read as grey, so 0x80 becomes 0x808080. Deeper pixels are read as
            // three little-endian bytes, blue first, and the fourth byte of a 32-bit pixel is
            // ignored.
            dst[static_cast<size_t>(y) * width + x] = bytes == 1 ? (p[0] * 0x010101u) : LeU24(p);
        }
    }
    return h;
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, void* section, DWORD offset)
{
    // Cleared before the checks, so a caller finds null here after a failure.
    if (bits)
        *bits = nullptr;
    if (!bmi)
        return nullptr;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    // A negative height marks a top-down picture; the size uses the magnitude and bottomUp below
    // keeps the direction.
    int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if ((h.biBitCount != 8 && h.biBitCount != 32) || h.biCompression != BI_RGB || width <= 0 || height <= 0 ||
        width > 32768 || height > 32768)
        return nullptr;
    auto o = NewObject(KIND_BITMAP);
    Bitmap& b = o->bitmap;
    b.width = width;
    b.height = height;
    b.bitsPerPixel = h.biBitCount;
    b.isSection = true;
    b.bottomUp = h.biHeight > 0;
    // DIB rows are padded to four bytes: five 8-bit pixels are 40 bits, (40 + 31) / 32 is 2, so
    // the row takes 8 bytes.
    b.rowBytes = ((static_cast<ptrdiff_t>(width) * h.biBitCount + 31) / 32) * 4;
    b.storage.assign(static_cast<size_t>(b.rowBytes) * height, 0);
    if (b.bitsPerPixel == 8) {
        // A colour count of 0, or one above 256, means the full 256 entries, which the caller must
        // then supply.
        int used = (h.biClrUsed == 0 || h.biClrUsed > 256) ? 256 : static_cast<int>(h.biClrUsed);
        // The table has 256 entries even if fewer are given, so any byte in the pixels is a valid
        // index; the unused ones are black.
        b.colorTable.assign(256, 0);
        Dc* dc = GdiFindDc(hdc);
        for (int i = 0; i < used; i++) {
            if (usage == DIB_PAL_COLORS) {
                // With DIB_PAL_COLORS the colour area holds 16-bit palette indexes in place of
                // RGBQUADs. They are turned into colours right here, so later palette changes do
                // not reach this bitmap.
                WORD index = reinterpret_cast<const WORD*>(bmi->bmiColors)[i];
                b.colorTable[i] = GdiResolveRgb(dc, PALETTEINDEX(index));
            } else {
                const RGBQUAD& q = bmi->bmiColors[i];
                b.colorTable[i] = (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
            }
        }
    }
    if (bits)
        *bits = b.storage.data();
    return static_cast<HBITMAP>(AddObject(std::move(o)));
}

// Returns the 8-bit bitmap selected in a memory context, or null. Among the functions here that
// create bitmaps, only CreateDIBSection makes 8-bit ones with a colour table.
static Bitmap* SectionOfDc(HDC hdc)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || dc->kind != DC_MEMORY)
        return nullptr;
    GdiObject* o = GdiFindObject(dc->state.bitmap, KIND_BITMAP);
    return (o && o->bitmap.bitsPerPixel == 8) ? &o->bitmap : nullptr;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors)
{
    Bitmap* b = SectionOfDc(hdc);
    if (!b || !colors || start >= b->colorTable.size())
        return 0;
    // The check above guarantees start is below the size, so the subtraction cannot wrap. With 256
    // entries, start 250 and count 10, six are copied.
    UINT n = std::min<UINT>(count, static_cast<UINT>(b->colorTable.size()) - start);
    for (UINT i = 0; i < n; i++) {
        uint32_t c = b->colorTable[start + i];
        // RGBQUAD begins with blue, which is the low byte of the stored colour.
        colors[i] = RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
    }
    return n;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors)
{
    Bitmap* b = SectionOfDc(hdc);
    if (!b || !colors || start >= b->colorTable.size())
        return 0;
    UINT n = std::min<UINT>(count, static_cast<UINT>(b->colorTable.size()) - start);
    // The pixels hold indexes, so changing an entry recolours all pixels that use it without
    // touching the pixel data.
    for (UINT i = 0; i < n; i++)
        b->colorTable[start + i] = (colors[i].rgbRed << 16) | (colors[i].rgbGreen << 8) | colors[i].rgbBlue;
    return n;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj)
{
    Dc* dc = GdiFindDc(hdc);
    GdiObject* o = GdiFindObject(obj);
    if (!dc || !o)
        return nullptr;
    // The object's kind decides which field of the state is replaced, so the caller does not say
    // what it is selecting.
    HGDIOBJ* slot = nullptr;
    switch (o->kind) {
    case KIND_PEN: slot = &dc->state.pen; break;
    case KIND_BRUSH: slot = &dc->state.brush; break;
    case KIND_FONT: slot = &dc->state.font; break;
    case KIND_BITMAP:
        // Only memory contexts can take a bitmap; window and framebuffer contexts have their
        // pixels fixed.
        if (dc->kind != DC_MEMORY)
            return nullptr;
        // A bitmap is drawn by one memory context at a time.
        if (o->selectCount > 0 && dc->state.bitmap != obj && !o->stock)
            return nullptr;
        slot = &dc->state.bitmap;
        break;
    case KIND_PALETTE: return SelectPalette(hdc, static_cast<HPALETTE>(obj), 0);
    }
    HGDIOBJ previous = *slot;
    // Selecting the current object again must leave the counts alone, since the state still names
    // it just once.
    if (previous == obj)
        return previous;
    if (GdiObject* p = GdiFindObject(previous))
        p->selectCount--;
    o->selectCount++;
    *slot = obj;
    // The caller usually keeps this handle and selects it again before deleting its own object.
    return previous;
}

int DeleteObject(HGDIOBJ obj)
{
    GdiObject* o = GdiFindObject(obj);
    if (!o)
        return 0;
    // Deleting a stock object reports success but does nothing, because other contexts and the
    // stock table still rely on it.
    if (o->stock)
        return 1;
    // An object named by any live or saved state stays. Select something else, or delete the
    // context, before deleting it.
    if (o->selectCount > 0)
        return 0;
    gObjects.erase(reinterpret_cast<uintptr_t>(obj));
    return 1;
}

int GetObject(HGDIOBJ obj, int size, void* buffer)
{
    GdiObject* o = GdiFindObject(obj);
    if (!o)
        return 0;
    // Shared copy rule: a null buffer asks for the size needed, a short buffer gets only the first
    // bytes, and a size of zero or less copies nothing and returns 0.
    auto give = [&](const void* record, int recordSize) {
        if (!buffer)
            return recordSize;
        int n = std::min(size, recordSize);
        if (n <= 0)
            return 0;
        std::memcpy(buffer, record, static_cast<size_t>(n));
        return n;
    };
    switch (o->kind) {
    case KIND_PEN: {
        LOGPEN lp{static_cast<UINT>(o->style), POINT{o->width, 0}, o->color};
        return give(&lp, sizeof lp);
    }
    case KIND_BRUSH: {
        LOGBRUSH lb{static_cast<UINT>(o->style), o->color, 0};
        return give(&lb, sizeof lb);
    }
    case KIND_FONT: return give(&o->logFont, sizeof o->logFont);
    case KIND_BITMAP: {
        const Bitmap& b = o->bitmap;
        // The pixel address is handed out only for DIB sections; for other bitmaps bmBits is null.
        BITMAP bm{0,
                  b.width,
                  b.height,
                  static_cast<LONG>(b.rowBytes),
                  1,
                  static_cast<WORD>(b.bitsPerPixel),
                  b.isSection ? const_cast<uint8_t*>(b.storage.data()) : nullptr};
        return give(&bm, sizeof bm);
    }
    case KIND_PALETTE: {
        // For a palette just the number of entries is returned, as a WORD; the colours come from
        // GetPaletteEntries.
        WORD count = static_cast<WORD>(o->entries.size());
        return give(&count, sizeof count);
    }
    }
    return 0;
}

DWORD GetObjectType(HGDIOBJ obj)
{
    // Objects and contexts draw their handles from the same counter, so a handle can be found in
    // only one of the two maps.
    if (Dc* dc = GdiFindDc(static_cast<HDC>(obj)))
        return dc->kind == DC_MEMORY ? OBJ_MEMDC : OBJ_DC;
    GdiObject* o = GdiFindObject(obj);
    if (!o)
        return 0;
    switch (o->kind) {
    case KIND_PEN: return OBJ_PEN;
    case KIND_BRUSH: return OBJ_BRUSH;
    case KIND_FONT: return OBJ_FONT;
    case KIND_BITMAP: return OBJ_BITMAP;
    case KIND_PALETTE: return OBJ_PAL;
    }
    return 0;
}

// ---- palettes ----------------------------------------------------------

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, int forceBackground)
{
    Dc* dc = GdiFindDc(hdc);
    GdiObject* o = GdiFindObject(palette, KIND_PALETTE);
    if (!dc || !o)
        return nullptr;
    // Works like SelectObject for the palette slot, with the same counting. forceBackground has no
    // effect on the result.
    HPALETTE previous = dc->state.palette;
    if (previous == palette)
        return previous;
    if (GdiObject* p = GdiFindObject(previous))
        p->selectCount--;
    o->selectCount++;
    dc->state.palette = palette;
    return previous;
}

// Maps nothing, since colours are resolved when they are used; it only reports the size of the
// selected palette, or 0 for an unknown context.
UINT RealizePalette(HDC hdc)
{
    Dc* dc = GdiFindDc(hdc);
    GdiObject* o = dc ? GdiFindObject(dc->state.palette, KIND_PALETTE) : nullptr;
    return o ? static_cast<UINT>(o->entries.size()) : 0;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    GdiObject* o = GdiFindObject(palette, KIND_PALETTE);
    if (!o)
        return 0;
    // A null buffer asks for the number of entries, whatever start and count say.
    if (!entries)
        return static_cast<UINT>(o->entries.size());
    if (start >= o->entries.size())
        return 0;
    UINT n = std::min<UINT>(count, static_cast<UINT>(o->entries.size()) - start);
    std::copy_n(o->entries.begin() + start, n, entries);
    return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries)
{
    GdiObject* o = GdiFindObject(palette, KIND_PALETTE);
    // The stock palette is shared as the default of new contexts, so it cannot be changed.
    if (!o || o->stock || !entries || start >= o->entries.size())
        return 0;
    UINT n = std::min<UINT>(count, static_cast<UINT>(o->entries.size()) - start);
    // Colours given as PALETTEINDEX pick up the change the next time they are resolved; pixels
    // already drawn keep their values.
    std::copy_n(entries, n, o->entries.begin() + start);
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color)
{
    GdiObject* o = GdiFindObject(palette, KIND_PALETTE);
    if (!o || o->entries.empty())
        return CLR_INVALID;
    // NearestColorIndex wants colours as 0x00RRGGBB, so the entries are repacked into a temporary
    // table on each call.
    std::vector<uint32_t> table;
    for (const PALETTEENTRY& e : o->entries)
        table.push_back((e.peRed << 16) | (e.peGreen << 8) | e.peBlue);
    return static_cast<UINT>(NearestColorIndex(table.data(), static_cast<int>(table.size()), GdiRgbOfColorRef(color)));
}

// ---- state -------------------------------------------------------------

#define DC_SETTER(Name, Getter, Type, field, fail)                                                                     \
    Type Name(HDC hdc, Type value)                                                                                     \
    {                                                                                                                  \
        Dc* dc = GdiFindDc(hdc);                                                                                       \
        if (!dc)                                                                                                       \
            return fail;                                                                                               \
        Type previous = dc->state.field;                                                                               \
        dc->state.field = value;                                                                                       \
        return previous;                                                                                               \
    }                                                                                                                  \
    Type Getter(HDC hdc)                                                                                               \
    {                                                                                                                  \
        Dc* dc = GdiFindDc(hdc);                                                                                       \
        return dc ? dc->state.field : fail;                                                                            \
    }

// Each line below produces a setter and a getter for one state field. The setter returns the old
// value so that callers can put it back, and it stores the new one without checking it. The colour
// fields report an unknown context with CLR_INVALID, because 0 is a real colour there, namely
// black.
DC_SETTER(SetROP2, GetROP2, int, rop2, 0)
DC_SETTER(SetTextColor, GetTextColor, COLORREF, textColor, CLR_INVALID)
DC_SETTER(SetBkColor, GetBkColor, COLORREF, bkColor, CLR_INVALID)
DC_SETTER(SetBkMode, GetBkMode, int, bkMode, 0)
DC_SETTER(SetTextAlign, GetTextAlign, UINT, textAlign, 0)
#undef DC_SETTER

int SetStretchBltMode(HDC hdc, int mode)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return 0;
    // Follows the same contract as the generated setters: old value back, 0 for an unknown
    // context, no check of the mode.
    int previous = dc->state.stretchMode;
    dc->state.stretchMode = mode;
    return previous;
}

int SetPolyFillMode(HDC hdc, int mode)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return 0;
    // The mode belongs to the context's state, so SaveDC and RestoreDC carry it along with the
    // selections.
    int previous = dc->state.polyFillMode;
    dc->state.polyFillMode = mode;
    return previous;
}

// Has no context to ask, so palette indexes are looked up in the static colours: PALETTEINDEX(13)
// gives 0x00FF0000, red.
uint32_t ColorRefToPixel(COLORREF color) { return GdiResolveRgb(nullptr, color); }
