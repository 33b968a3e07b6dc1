// mapdraw.cpp - the full map paint: grid, marks, frame, linedefs, vertexes.
#include "mapview/mapdraw.h"
#include "mapview/highlight.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/appstate.h"
#include "common/gdidraw.h"
#include "mapview/mapprims.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "common/messages.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "mapview/dragoutline.h"
#include "mapview/editmode.h"
#include "mapview/ruler.h"
#include "mapview/infobar.h"
#include "mapview/objecttip.h"
#include "mapview/things.h"

// Paints the map view and chooses the colour of each linedef. RedrawMap prepares the device
// context, palette, background and zoom classes, calls PaintMap, then adds the highlights and the
// info panel on top. PaintMap works from back to front: grid, 64-unit marks, frame, linedefs,
// vertexes and things, ruler. The order matters because PaintGrid overwrites the whole area.
// Linedef colours come from LineDefColor, which follows one set of rules for sectors mode and
// another for the other modes.
static int gGridWarningShown;

// --- colours ---

int MapBackgroundColor() { return RoleColor(gEditMode == 1 && gThingsBackground ? ROLE_BACK_THINGS : ROLE_BACK_LEVEL); }

// Must choose by the same test as MapBackgroundColor: PaintGrid fills with that colour's index,
// but falls back to this brush when its bitmap can't be made.
HBRUSH MapBackgroundBrush() { return gEditMode == 1 && gThingsBackground ? gThingBackBrush : gMapBackBrush; }

// The numbers are looked up per map format because Hexen numbers its specials differently: 39
// gives ROLE_TELEPORTS in the other formats but ROLE_TAGGED in Hexen.
int SpecialLineColor(uint16_t special)
{
    if (gMapFormat == GAME_HEXEN) {
        if ((special >= 80 && special <= 83) || special == 121 || special == 129)
            return RoleColor(ROLE_SCRIPTS);
        if (special == 70 || special == 71 || special == 74 || special == 75)
            return RoleColor(ROLE_TELEPORTS);
    } else if (gMapFormat == 2) {
        if (special == 39 || special == 97 || special == 125 || special == 126)
            return RoleColor(ROLE_TELEPORTS);
    } else if (special == 39 || special == 97) {
        return RoleColor(ROLE_TELEPORTS);
    }
    return RoleColor(ROLE_TAGGED);
}

void SelectSpecialLinePen(HDC dc, uint16_t special) { SelectObject(dc, gColorPens[SpecialLineColor(special)]); }

// The colour field of the special's type record, 0 when it has none.
static int TypeColor(uint32_t special, uint32_t arg)
{
    LineDefType* type = GetLineDefType(special, arg);
    // Only the low six bits count, so the result is 0 to 63, and 0 tells callers to choose a
    // colour by other means.
    return type ? type->colour & 63 : 0;
}

int32_t SelectLineDefTypePen(HDC dc, uint16_t special, uint16_t arg)
{
    // On 0 the pen in dc is left as it was, so the caller still has to select one.
    int c = TypeColor(special, arg);
    if (!c)
        return 0;
    SelectObject(dc, gColorPens[c]);
    return 1;
}

static int FlagColor(const LineDef& l, int thingLines)
{
    // The first matching flag wins: flags 0x21 give the one-sided colour, not the secret one. The
    // missing back side is tested after the flags, so a one-sided line with only 0x20 set still
    // shows as secret.
    if (l.flags & 0x01)
        return RoleColor(ROLE_ONE_SIDED);
    if (l.flags & 0x02)
        return RoleColor(ROLE_MONSTER_BLOCK);
    if (l.flags & 0x20)
        return RoleColor(ROLE_SECRET);
    if (l.flags & 0x40)
        return RoleColor(ROLE_SOUND_BLOCK);
    if (l.flags & 0x80)
        return RoleColor(ROLE_INVISIBLE);
    if (l.backSide == LINE_SIDE_NONE)
        return RoleColor(ROLE_ONE_SIDED);
    return RoleColor(thingLines ? ROLE_BACK_THING_LINES : ROLE_TWO_SIDED);
}

// The first column of the colouring: linedefs, things and vertexes modes.
static int LineColorFirstColumn(const LineDef& l, int mode, int hideInvisible, int strict)
{
    // -1 means the line is not drawn at all; DrawAllLineDefs skips it.
    if (hideInvisible && (l.flags & 0x80) && !gEditorSettings.showInvisibleLines)
        return -1;
    // Strict mode treats a special above 32767 as none, so such a line is coloured by its tag or
    // flags.
    int hasSpecial = strict ? (l.special >= 1 && l.special <= 32767) : l.special != 0;
    if (hasSpecial) {
        // A colour set in the type record wins over the tag rules below it.
        if (int c = TypeColor(l.special, l.args[3]))
            return c;
        return l.tag == 0 ? RoleColor(ROLE_NOT_NORMAL_LINE) : SpecialLineColor((uint16_t)l.special);
    }
    // A tag without a special has nothing to act on it, so it is shown as an error.
    if (l.tag != 0)
        return RoleColor(ROLE_BAD_TAG);
    return FlagColor(l, mode == 1 && gThingsBackground);
}

// The sector of a sidedef, or null when the side or its sector is missing.
static const Sector* SectorOfSide(uint32_t side)
{
    int32_t sector = SideSector(gLevel, side);
    return sector < 0 ? nullptr : &gLevel.sectors[sector];
}

static int LineColorSectorMode(const LineDef& l)
{
    const Sector* front = SectorOfSide(l.frontSide);
    if (l.frontSide == LINE_SIDE_NONE || !front)
        return RoleColor(ROLE_BAD_TAG);
    int c;
    // This is the final colour for a one-sided line, but only a fallback for a two-sided one.
    if (front->tag != 0)
        c = RoleColor(ROLE_TAGGED);
    else if (front->special != 0)
        c = RoleColor(ROLE_NOT_NORMAL_SECTOR);
    else
        c = FlagColor(l, 0);
    if (l.backSide != LINE_SIDE_NONE) {
        const Sector* back = SectorOfSide(l.backSide);
        if (!back)
            return RoleColor(ROLE_BAD_TAG);
        // The back sector's tag and special come before the height test, and all three override
        // the front's colour. A tagged front beside a plain back gives ROLE_SECTOR_HEIGHTS when
        // the floors differ, and ROLE_TAGGED when the heights match.
        if (back->tag != 0)
            return RoleColor(ROLE_TAGGED);
        if (back->special != 0)
            return RoleColor(ROLE_NOT_NORMAL_SECTOR);
        if (back->floorHeight != front->floorHeight || back->ceilingHeight != front->ceilingHeight)
            return RoleColor(ROLE_SECTOR_HEIGHTS);
    }
    return c;
}

int LineDefColor(uint32_t index, int mode, int strictSpecials)
{
    if (!gLevel.lineDefs || index >= (uint32_t)gLevel.lineDefCount)
        return -1;
    const LineDef& l = gLevel.lineDefs[index];
    if (mode == 8)
        return LineColorSectorMode(l);
    // Invisible lines are dropped only in mode 2 and only without strict specials; other modes
    // always give a colour for a valid index.
    return LineColorFirstColumn(l, mode, mode == 2 && !strictSpecials, strictSpecials);
}

// --- linedefs ---

// Screen ends of a linedef; 0 when it lies wholly outside the map area.
static int LineOnScreen(const LineDef& l, int* x1, int* y1, int* x2, int* y2)
{
    // Vertex numbers are checked first, so a linedef with a bad reference is left out instead of
    // reading past the array.
    if (l.startVertex >= (uint32_t)gLevel.vertexCount || l.endVertex >= (uint32_t)gLevel.vertexCount)
        return 0;
    const Vertex& a = gLevel.vertexes[l.startVertex];
    const Vertex& b = gLevel.vertexes[l.endVertex];
    *x1 = MapToScreenX(a.x), *y1 = MapToScreenY(a.y), *x2 = MapToScreenX(b.x), *y2 = MapToScreenY(b.y);
    // Rejects a line only when both ends lie beyond the same edge. One from (-50, 10) to (10, -50)
    // misses the view yet passes, and is left to the clipping.
    if ((*x1 < 0 && *x2 < 0) || (*x1 > gMapWidth && *x2 > gMapWidth) || (*y1 < 0 && *y2 < 0) ||
        (*y1 > gMapHeight && *y2 > gMapHeight))
        return 0;
    return 1;
}

static void DrawClipped(HDC dc, int x1, int y1, int x2, int y2)
{
    if (NeedsClipping(x1, y1, x2, y2))
        ClipLineToView(&x1, &y1, &x2, &y2);
    DrawLine(dc, x1, y1, x2, y2);
}

// Draws one on-screen segment as the mode draws it.
static void DrawLineSegment(HDC dc, int mode, int x1, int y1, int x2, int y2)
{
    // In vertexes mode a segment that needs clipping is drawn plain, because its clipped ends are
    // no longer the places of its vertexes.
    if (mode == 4) {
        if (NeedsClipping(x1, y1, x2, y2))
            DrawClipped(dc, x1, y1, x2, y2);
        else
            DrawMarkedLine(dc, x1, y1, x2, y2, gEditorSettings.vertexArrows, 0);
    } else if (gEditorSettings.alwaysShowVertex) {
        DrawMarkedLine(dc, x1, y1, x2, y2, gEditorSettings.vertexArrows, 0);
    } else {
        DrawClipped(dc, x1, y1, x2, y2);
    }
}

// All linedefs in the colouring of mode; selects pens only when the colour
// changes.
static void DrawAllLineDefs(HDC dc, int mode)
{
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    // No colour is -1, so the first line drawn always selects its own pen.
    int current = -1;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        int x1, y1, x2, y2;
        if (!LineOnScreen(gLevel.lineDefs[i], &x1, &y1, &x2, &y2))
            continue;
        int c = LineDefColor((uint32_t)i, mode, 0);
        if (c < 0)
            continue;
        if (c != current) {
            SelectObject(dc, gColorPens[c]);
            current = c;
        }
        DrawLineSegment(dc, mode, x1, y1, x2, y2);
    }
    SelectObject(dc, oldPen);
}

void DrawLineDefsLineDefMode(HDC dc) { DrawAllLineDefs(dc, 2); }

void DrawLineDefsSectorMode(HDC dc) { DrawAllLineDefs(dc, 8); }

// Without the things background this uses mode 2 throughout, which also hides invisible lines as
// linedefs mode does.
void DrawLineDefsThingMode(HDC dc) { DrawAllLineDefs(dc, gThingsBackground ? 1 : 2); }

void DrawLineDefsVertexMode(HDC dc) { DrawAllLineDefs(dc, 4); }

void DrawOneLineDef(HDC dc, uint32_t index, int16_t mode)
{
    if (!gLevel.lineDefs || index >= (uint32_t)gLevel.lineDefCount)
        return;
    int x1, y1, x2, y2;
    if (!LineOnScreen(gLevel.lineDefs[index], &x1, &y1, &x2, &y2))
        return;
    // Asks the colour functions directly, with hiding off, so an invisible line is drawn here even
    // where the full paint leaves it out.
    int c = mode == 8 ? LineColorSectorMode(gLevel.lineDefs[index])
                      : LineColorFirstColumn(gLevel.lineDefs[index], mode, 0, 0);
    HGDIOBJ oldPen = SelectObject(dc, gColorPens[c < 0 ? 0 : c]);
    // Copy mode makes the pen colour come out as it is, whatever raster operation the caller had
    // set; the old one is put back at the end.
    int oldRop = SetROP2(dc, R2_COPYPEN);
    if (mode == 4 || gEditorSettings.alwaysShowVertex)
        DrawMarkedLine(dc, x1, y1, x2, y2, gEditorSettings.vertexArrows, 0);
    else
        DrawClipped(dc, x1, y1, x2, y2);
    SetROP2(dc, oldRop);
    SelectObject(dc, oldPen);
}

// The fast form of the zoom and scroll loops: every linedef in white.
static void DrawPlainLineDefs(HDC dc)
{
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        int x1, y1, x2, y2;
        if (LineOnScreen(gLevel.lineDefs[i], &x1, &y1, &x2, &y2))
            DrawClipped(dc, x1, y1, x2, y2);
    }
    SelectObject(dc, oldPen);
}

// --- grid ---

void FreeGridBitmap()
{
    // The grid's section is made and deleted within each paint, so nothing
    // is left over between paints.
}

// Gives the grid's start below the bottom edge and the step to draw with. Integer division rounds
// toward zero, so Y first goes down one whole grid step: for a bottom of -100 and grid 64, -164 /
// 64 * 64 is -128, still at or below the edge.
void GridLayout(int gridSize, int* firstX, int* firstY, int* step)
{
    *firstX = (int)ScreenToMapX(-gridSize) / gridSize * gridSize;
    *firstY = ((int)ScreenToMapY(gMapHeight) - gridSize) / gridSize * gridSize;
    // The step grows until lines are at least 4 pixels apart, which keeps a distant view from
    // filling up: at scale 0.25 a grid of 8 would be 2 pixels, so the step becomes 16.
    int s = gridSize;
    while (s * (double)gMapScale < 4.0)
        s++;
    *step = s;
}

static void WarnGridMemory()
{
    if (gGridWarningShown)
        return;
    // Set before the box opens, so a paint that runs while it is shown doesn't open a second one.
    gGridWarningShown = 1;
    ErrorBox(gMainWindow,
             "1-Time grid size WARNING\n\nCouldn't create grid size = %d x %d\n\nYou are low on contigous "
             "Memory\n\nRecommend Saving and Exiting NOW!",
             gMapWidth, gMapHeight);
}

// Builds the background and grid as one 8-bit picture in memory and copies it over the whole view,
// so anything drawn earlier is lost.
void PaintGrid(HDC dc)
{
    int grid = gGridSize;
    if (grid <= 0 || gMapWidth <= 0 || gMapHeight <= 0)
        return;
    uint8_t gridIndex =
        gDisplayConfig
            .colorPaletteIndex[RoleColor(gEditMode == 1 && gThingsBackground ? ROLE_BACK_THING_LINES : ROLE_GRID)] &
        0xFF;
    uint8_t backIndex = gDisplayConfig.colorPaletteIndex[MapBackgroundColor()] & 0xFF;
    // The dot step must be at least 1, or the drawing loops below would never advance.
    int dot = gEditorSettings.gridDashed ? std::max<int>(1, gEditorSettings.gridDotStep) : 1;
    int firstX, firstY, step;
    GridLayout(grid, &firstX, &firstY, &step);

    int w = gMapWidth, h = gMapHeight;
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    BITMAPINFO* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    // The negative height makes the bitmap top-down, so screen row y starts at y * rowBytes.
    bmi->bmiHeader = BITMAPINFOHEADER{40, w, -h, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    // The buffer has room for 256 entries after the header; gPaletteQuads must not be larger.
    memcpy(bmi->bmiColors, gPaletteQuads, sizeof gPaletteQuads);
    void* bitsPtr = nullptr;
    HBITMAP section = CreateDIBSection(dc, bmi, DIB_RGB_COLORS, &bitsPtr, nullptr, 0);
    if (!section) {
        RECT r{0, 0, w + 1, h + 1};
        FillRect(dc, &r, MapBackgroundBrush());
        WarnGridMemory();
        return;
    }
    uint8_t* bits = static_cast<uint8_t*>(bitsPtr);
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 1021 takes 1024.
    int rowBytes = (w + 3) & ~3;
    memset(bits, backIndex, (size_t)rowBytes * h);
    std::vector<int> columns, rows;
    for (int64_t x = firstX;; x += step) {
        int sx = MapToScreenX((double)x);
        if (sx >= w)
            break;
        if (sx >= 0)
            columns.push_back(sx);
    }
    // Map y grows upward while screen y grows downward, so the rows climb from the bottom and the
    // loop ends once one reaches the top edge. Starting at h lets the first pass run.
    int prevY = h;
    for (int64_t y = firstY; prevY > 0; y += step) {
        int sy = MapToScreenY((double)y);
        prevY = sy;
        if (sy >= 0 && sy < h)
            rows.push_back(sy);
    }
    for (int sx : columns)
        for (int y = 0; y < h; y += dot)
            bits[(size_t)y * rowBytes + sx] = gridIndex;
    for (int sy : rows) {
        uint8_t* row = bits + (size_t)sy * rowBytes;
        for (int x = 0; x < w; x += dot)
            row[x] = gridIndex;
    }
    // Crossings are set back to the background last, which leaves a gap where two grid lines meet.
    for (int sy : rows)
        for (int sx : columns)
            bits[(size_t)sy * rowBytes + sx] = backIndex;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, section);
    BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    // The section has to be out of the context before DeleteObject, since GDI won't delete a
    // bitmap that is still selected.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(section);
}

// The 8 x 8 mark bitmap filled with a colour, selected into a memory
// context with the map palette.
struct MarkSource {
    // A bitmap can be selected into only one context at a time, so two MarkSource objects must not
    // be alive together; both use gVertexBitmap.
    HDC mem = nullptr;
    HGDIOBJ old = nullptr;
    HPALETTE oldPalette = nullptr;
    MarkSource(HDC dc, HBRUSH brush)
    {
        mem = CreateCompatibleDC(dc);
        old = SelectObject(mem, gVertexBitmap);
        oldPalette = SelectDisplayPalette(mem, gMapPalette, 1, 0);
        RECT r{0, 0, 8, 8};
        FillRect(mem, &r, brush);
    }
    ~MarkSource()
    {
        // The saved palette and bitmap go back before the context is deleted, which frees
        // gVertexBitmap for the next user.
        SelectDisplayPalette(mem, oldPalette, 0, 0);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
};

static void PaintGrid64Marks(HDC dc)
{
    if (!gVertexBitmap)
        return;
    int size = gEditorSettings.grid64MarkSize, half = size / 2;
    // Far out, the marks are halved but never vanish: size 5 becomes 2 with half 1, and size 1 is
    // held at 1.
    if (gMapScale <= 0.3f) {
        size /= 2;
        half /= 2;
        size = std::max(size, 1);
    }
    MarkSource source(dc, gColorBrushes[RoleColor(ROLE_GRID64)]);
    int firstX = (int)ScreenToMapX(-64) / 64 * 64;
    int firstY = ((int)ScreenToMapY(gMapHeight) - 64) / 64 * 64;
    for (int64_t x = firstX;; x += 64) {
        int sx = MapToScreenX((double)x);
        if (sx >= gMapWidth)
            break;
        if (sx < 0)
            continue;
        for (int64_t y = firstY;; y += 64) {
            // Rows climb the screen as y grows, so the first negative one ends the column, while
            // those below the bottom edge are only skipped.
            int sy = MapToScreenY((double)y);
            if (sy < 0)
                break;
            if (sy < gMapHeight)
                BitBlt(dc, sx - half, sy - half, size, size, source.mem, 0, 0, SRCCOPY);
        }
    }
}

void DrawVertexMarks(HDC dc)
{
    if (!gVertexBitmap || !gLevel.vertexes)
        return;
    // The size comes from UpdateZoomClasses, which RedrawMap calls before the paint.
    int size = gZoomSizeClass, half = size / 2;
    MarkSource source(dc, gColorBrushes[RoleColor(ROLE_VERTEX)]);
    for (int32_t i = 0; i < gLevel.vertexCount; i++) {
        int x = MapToScreenX(gLevel.vertexes[i].x) - half, y = MapToScreenY(gLevel.vertexes[i].y) - half;
        // The test is on the mark's top left corner, so a mark cut by the left or top edge is left
        // out whole: with size 4, a vertex at x = 1 starts at -1 and is skipped.
        if (x >= 0 && x <= gMapWidth && y >= 0 && y <= gMapHeight)
            BitBlt(dc, x, y, size, size, source.mem, 0, 0, SRCCOPY);
    }
}

// --- the paint ---

void PaintMap(HWND window, int16_t linesOnly, HDC dc, int16_t flags)
{
    if (gEditorState != 1 || !gLevel.lineDefs || gMainWindowState == 1)
        return;
    ClearDragLabels();
    int clear = flags & 0x7FFF, printing = (flags & PAINT_PRINTING) != 0;
    int oldRop = SetROP2(dc, R2_COPYPEN);
    if (clear)
        ClearLabelRedrawFlags();
    RECT area{-1, -1, gMapRect.right + 2, gMapRect.bottom + 2};
    // The short form for loops draws neither grid, frame, vertexes nor info line, and it is the
    // only path here that fills the background itself when asked to clear.
    if (linesOnly) {
        if (clear)
            FillRect(dc, &area, MapBackgroundBrush());
        DrawPlainLineDefs(dc);
        SetROP2(dc, oldRop);
        return;
    }
    // With the grid off nothing in this path paints the background, so the caller must have filled
    // it.
    if ((gEditorSettings.gridShow & 1) && gGridSize != 0)
        PaintGrid(dc);
    // Below scale 0.1 the marks would stand less than 6.4 pixels apart and are left out.
    if ((gEditorSettings.gridShow & 16) && gMapScale >= 0.1f)
        PaintGrid64Marks(dc);
    if (!printing) {
        HGDIOBJ old = SelectObject(dc, gColorPens[7]);
        DrawLine(dc, 0, 0, 0, gMapRect.bottom);
        DrawLine(dc, gMapRect.right, 0, gMapRect.right, gMapRect.bottom);
        SelectObject(dc, old);
    }
    if (gLevel.lineDefCount > 0) {
        int oldMode = SetBkMode(dc, OPAQUE);
        switch (gEditMode) {
        case 1: DrawLineDefsThingMode(dc); break;
        case 2: DrawLineDefsLineDefMode(dc); break;
        case 4: DrawLineDefsVertexMode(dc); break;
        default: DrawLineDefsSectorMode(dc); break;
        }
        DrawVertexesAndThings(window, dc, (uint16_t)printing);
        // GDI batches drawing calls; the flush gets the map out before the info line is drawn.
        GdiFlush();
        if (!printing && gMainWindow) {
            POINT p;
            CursorToClient(&p);
            DrawInfoLine(gMainWindow, p.x, p.y, -1, -1, 1);
        }
        if (gRulerOn && !printing)
            PaintRulerCircle(dc);
        SetBkMode(dc, oldMode);
    }
    SetROP2(dc, oldRop);
}

void RedrawMap(HWND window, HDC dc, const RECT* rect, int16_t clear, int16_t flags)
{
    ClearHighlightMarks();
    if (!gLevel.lineDefs)
        return;
    RECT r = rect ? *rect : gMapRect;
    InflateRect(&r, 1, 1);
    HWND main = gMainWindow ? gMainWindow : window;
    HDC own = nullptr;
    if (!dc)
        dc = own = GetDC(main);
    if (!dc)
        return;
    HPALETTE oldPalette = nullptr;
    // With any of the low 15 flag bits set the palette is left alone, so the caller's context must
    // already have the right one.
    int selected = (flags & 0x7FFF) == 0;
    if (selected)
        oldPalette = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    if (clear)
        FillRect(dc, &r, MapBackgroundBrush());
    // Has to come before PaintMap, whose marks take their size from the zoom classes.
    UpdateZoomClasses(gMapScale);
    // Clear is passed as 0 because the background was already handled above.
    PaintMap(main, 0, dc, 0);
    if (!gToolRunning) {
        // The selection is highlighted first, so the current object's highlight lies on top of it.
        if (gSelection)
            HighlightObjectList(dc, (uint16_t)gEditMode, gSelection, 0);
        if (CurrentObjectIndex() < 0 && ObjectCountOfMode(gEditMode) > 0)
            SelectFirstObject();
        // Tested again because a mode without objects still has no current one after the attempt
        // to pick the first.
        if (CurrentObjectIndex() >= 0) {
            HighlightObject(dc, (uint16_t)gEditMode, gCurrentObject, gCurrentPen, 0, 0);
            gPrevCurrentObject = gCurrentObject;
        }
    }
    ClearLabelRedrawFlags();
    PaintInfoPanel(main, dc, gCurrentObject);
    RefreshObjectTip();
    // Marks the whole window as painted, so a pending WM_PAINT doesn't repeat this work.
    ValidateRect(main, nullptr);
    if (selected)
        SelectDisplayPalette(dc, oldPalette, 0, 0);
    // Only a context obtained here is released, and after its palette is restored; one passed in
    // stays the caller's.
    if (own)
        ReleaseDC(main, own);
}
