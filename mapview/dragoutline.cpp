// dragoutline.cpp - the exclusive-or outline of a drag, its length labels,
// the lists of what moves, and the scrolling at the map's edge.
#include "mapview/dragoutline.h"
#include "mapview/infobar.h"

#include "mapview/highlight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/appstate.h"
#include "common/gdidraw.h"
#include "mapview/mapprims.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/wad.h"
#include "mapview/editmode.h"
#include "mapview/mapdraw.h"
#include "mapview/view.h"

// Shows what a drag moves directly on the map, chiefly with exclusive-or pens, where drawing the
// same line twice restores the screen. BeginDragOutline settles the selection and shows the first
// outline, and EndDragOutline takes it off and puts the lines back in map colours. DrawDragOutline
// builds gDragOutlineList on first use and hands it to DrawMovingObjects, whose phase picks pen
// and raster mode. The lists stay fixed until FreeDragLists, since erasing has to hit the very
// lines that were drawn. AutoScrollAtEdge scrolls while the pointer is at the border, then redraws
// the outline or the highlights.
IndexNode* gDragOutlineList;
// The linedefs that border the selected sectors, filled in sectors mode. They are pushed from the
// highest number down, so the list reads in rising order.
IndexNode* gDragSectorLines;
// Thing numbers in things mode, vertex numbers in the other modes.
IndexNode* gDragMoveList;
// Pairs of x and y in the order of gDragMoveList: the node at position k, counted from 0, has its
// start at 2k and 2k + 1.
std::vector<int32_t> gDragStartCoords;
// Tells DrawMovingObjects what to do with the labels: 1 erases them, 2 adds them, 0 leaves them
// alone. The functions here set it just before a draw and put it back to 0 afterwards.
int16_t gDragLabelPhase;
uint16_t gEdgeScrolled;
// Used entries are packed from the front, and the first lineDef of -1 ends them. The size has to
// match the upper bound in DragLabelLimit.
DragLengthLabel gDragLabelCache[200];

// A setting of 0 gives 3 and one of 500 gives 200, so loops up to this limit stay inside
// gDragLabelCache.
int DragLabelLimit() { return std::clamp<int>(gEditorSettings.showDragLengthLimit, 3, 200); }

// Drops the labels without touching the screen, whereas EraseLabels takes their pixels off first.
void ClearDragLabels()
{
    int limit = DragLabelLimit();
    for (int i = 0; i < limit && gDragLabelCache[i].lineDef != -1; i++) {
        DeleteObjectAndClear(&gDragLabelCache[i].bitmap);
        gDragLabelCache[i].lineDef = -1;
    }
}

// Has to run when a drag ends: the move and outline lists are built only while they are null, so
// the next drag would otherwise reuse the old objects.
void FreeDragLists()
{
    gDragStartCoords.clear();
    FreeIndexList(&gDragMoveList);
    FreeIndexList(&gDragSectorLines);
    FreeIndexList(&gDragOutlineList);
}

// --- what moves ---

static int LineOfSelectedSector(const LineDef& l, const std::vector<char>& sectors)
{
    // A negative number means the side has no sector and must not be used as an index. One marked
    // side is enough, so a line between two sectors counts when either is selected.
    int32_t f = SideSector(gLevel, l.frontSide), b = SideSector(gLevel, l.backSide);
    return (f >= 0 && sectors[f]) || (b >= 0 && sectors[b]);
}

static std::vector<char> Marks(const IndexNode* list, int32_t count)
{
    std::vector<char> marks((size_t)std::max(count, 0));
    for (const IndexNode* n = list; n; n = n->next)
        if (n->value < (uint32_t)count)
            marks[n->value] = 1;
    return marks;
}

// A vertex shared by several lines enters the move list once. done holds one mark per vertex, so
// its size also turns away numbers outside the level.
static void PushVertexOnce(std::vector<char>& done, uint32_t v)
{
    if (v < done.size() && !done[v]) {
        done[v] = 1;
        PushIndex(&gDragMoveList, v);
    }
}

void BuildDragMoveLists(IndexNode* selection)
{
    // DrawDragOutline calls this at every draw. Returning early keeps the coordinates recorded
    // when the drag began instead of replacing them with moved ones.
    if (gDragMoveList)
        return;
    gDragStartCoords.clear();
    int mode = gEditMode;
    if (mode == 1) {
        for (IndexNode* n = selection; n; n = n->next)
            if (n->value < (uint32_t)gLevel.thingCount)
                PushIndex(&gDragMoveList, n->value);
    } else {
        std::vector<char> done((size_t)std::max(gLevel.vertexCount, 0));
        if (mode == 2) {
            for (IndexNode* n = selection; n; n = n->next)
                if (n->value < (uint32_t)gLevel.lineDefCount) {
                    PushVertexOnce(done, gLevel.lineDefs[n->value].startVertex);
                    PushVertexOnce(done, gLevel.lineDefs[n->value].endVertex);
                }
        } else if (mode == 4) {
            // In selection order: the list is newest first, so push from the end.
            std::vector<uint32_t> order;
            for (IndexNode* n = selection; n; n = n->next)
                order.push_back(n->value);
            // A selection of 7, 3, 9 is pushed as 9, 3, 7, which leaves the move list reading 7,
            // 3, 9 again.
            for (auto it = order.rbegin(); it != order.rend(); ++it)
                PushVertexOnce(done, *it);
        } else if (mode == 8) {
            std::vector<char> sectors = Marks(selection, gLevel.sectorCount);
            for (int32_t i = 0; i < gLevel.lineDefCount; i++)
                if (LineOfSelectedSector(gLevel.lineDefs[i], sectors)) {
                    PushVertexOnce(done, gLevel.lineDefs[i].startVertex);
                    PushVertexOnce(done, gLevel.lineDefs[i].endVertex);
                }
        }
    }
    // Runs over the finished list, not during the pushes: new nodes go in front, so pairs recorded
    // while pushing would stand in reverse order.
    for (IndexNode* n = gDragMoveList; n; n = n->next) {
        if (mode == 1) {
            gDragStartCoords.push_back(gLevel.things[n->value].x);
            gDragStartCoords.push_back(gLevel.things[n->value].y);
        } else {
            gDragStartCoords.push_back(gLevel.vertexes[n->value].x);
            gDragStartCoords.push_back(gLevel.vertexes[n->value].y);
        }
    }
}

static int SameEnds(const LineDef& a, const LineDef& b)
{
    // Compares positions, not vertex numbers, so two lines on separate vertexes at the same spots
    // match, in either direction.
    const Vertex* v = gLevel.vertexes;
    auto eq = [&](uint32_t i, uint32_t j) { return v[i].x == v[j].x && v[i].y == v[j].y; };
    return (eq(a.startVertex, b.startVertex) && eq(a.endVertex, b.endVertex)) ||
           (eq(a.startVertex, b.endVertex) && eq(a.endVertex, b.startVertex));
}

// Keeps the first of the lines that lie exactly on each other, because a second exclusive-or
// drawing would wipe out the first. Each pair is compared, so 1000 lines cost up to 499500
// comparisons. The list must hold valid linedef numbers, as they are used as indexes unchecked.
void FindDragOverlaps(IndexNode** list)
{
    if (!gEditorSettings.dragOverlapCheck)
        return;
    std::vector<uint32_t> lines;
    for (IndexNode* n = *list; n; n = n->next)
        lines.push_back(n->value);
    std::vector<char> marked(lines.size());
    for (size_t a = 0; a < lines.size(); a++)
        for (size_t b = a + 1; b < lines.size(); b++)
            if (!marked[b] && SameEnds(gLevel.lineDefs[lines[a]], gLevel.lineDefs[lines[b]]))
                marked[b] = 1;
    // Removal waits until the comparisons are over, and lines is a copy, so taking nodes out of
    // the list does not disturb either loop.
    for (size_t i = 0; i < lines.size(); i++)
        if (marked[i])
            RemoveIndex(list, lines[i]);
}

// The outline's lines for linedefs, vertexes and sectors modes.
static void BuildOutlineList(IndexNode* selection, int mode)
{
    int32_t count = gLevel.lineDefCount;
    std::vector<char> inList((size_t)count);
    std::vector<char> moving((size_t)std::max(gLevel.vertexCount, 0));
    auto add = [&](int32_t i) {
        if (!inList[i]) {
            inList[i] = 1;
            PushIndex(&gDragOutlineList, (uint32_t)i);
        }
    };
    auto touchesMoving = [&](const LineDef& l) {
        return (l.startVertex < moving.size() && moving[l.startVertex]) ||
               (l.endVertex < moving.size() && moving[l.endVertex]);
    };
    // Here the selected vertexes are themselves what moves, so each line with an end on one of
    // them belongs to the outline.
    if (mode == 4) {
        moving = Marks(selection, gLevel.vertexCount);
        for (int32_t i = 0; i < count; i++)
            if (touchesMoving(gLevel.lineDefs[i]))
                add(i);
        return;
    }
    std::vector<char> base;
    if (mode == 2) {
        base = Marks(selection, count);
    } else {
        std::vector<char> sectors = Marks(selection, gLevel.sectorCount);
        base.assign((size_t)count, 0);
        for (int32_t i = count - 1; i >= 0; i--)
            if (LineOfSelectedSector(gLevel.lineDefs[i], sectors)) {
                base[i] = 1;
                PushIndex(&gDragSectorLines, (uint32_t)i);
            }
    }
    // First pass: the selected lines go in and their ends are marked as moving. It must be
    // complete before the next pass, which relies on the marks of all selected lines.
    for (int32_t i = 0; i < count; i++)
        if (base[i]) {
            add(i);
            const LineDef& l = gLevel.lineDefs[i];
            if (l.startVertex < moving.size())
                moving[l.startVertex] = 1;
            if (l.endVertex < moving.size())
                moving[l.endVertex] = 1;
        }
    for (int32_t i = 0; i < count; i++)
        if (!base[i] && touchesMoving(gLevel.lineDefs[i]))
            add(i);
}

// --- drawing ---

static void DrawThingBoxes(HDC dc, IndexNode* selection)
{
    HGDIOBJ old = SelectObject(dc, gColorPens[RoleColor(ROLE_DRAGGING)]);
    for (IndexNode* n = selection; n; n = n->next) {
        if (n->value >= (uint32_t)gLevel.thingCount)
            continue;
        const Thing& t = gLevel.things[n->value];
        // The box reaches two map units past the radius: a thing of radius 20 at x 100 spans 78 to
        // 122.
        int64_t r = GetThingRadius(&t) + 2;
        DrawRectOutline(dc, MapToScreenX((double)t.x - r), MapToScreenY((double)t.y + r), MapToScreenX((double)t.x + r),
                        MapToScreenY((double)t.y - r));
        DrawMapCross(dc, t.x, t.y, 65535);
    }
    SelectObject(dc, old);
}

void DrawDragOutline(HDC dc, IndexNode* selection, uint16_t phase)
{
    if (!gLevel.lineDefs)
        return;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    int oldRop = SetROP2(dc, R2_XORPEN);
    int mode = gEditMode;
    if (mode == 1) {
        DrawThingBoxes(dc, selection);
    } else if (mode == 2 || mode == 4 || mode == 8) {
        // Overlaps are looked for once, when the list is built, and not again as the lines move.
        // The same list therefore serves for drawing and for erasing.
        if (!gDragOutlineList) {
            BuildOutlineList(selection, mode);
            FindDragOverlaps(&gDragOutlineList);
        }
        DrawMovingObjects(dc, gDragOutlineList, (int16_t)phase, (int16_t)mode);
    }
    BuildDragMoveLists(selection);
    SetROP2(dc, oldRop);
    SelectObject(dc, oldPen);
    // GDI may batch drawing calls; flushing puts the outline on the screen before the pointer
    // moves on.
    GdiFlush();
}

// Renders the label's text into its bitmap: white on black.
static void RenderLabel(HDC dc, DragLengthLabel& label)
{
    char text[16];
    snprintf(text, sizeof text, "%d", (int)label.length);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ oldBitmap = SelectObject(mem, label.bitmap);
    HPALETTE oldPalette = SelectDisplayPalette(mem, gMapPalette, 1, 0);
    RECT r{0, 0, label.width, label.height};
    // Black pixels leave the map unchanged in the exclusive-or copy and white ones invert it, so
    // the background must be filled before the text is drawn.
    FillRect(mem, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldFont = SelectMapFont(mem, 2);
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(255, 255, 255));
    TextOut(mem, 0, 0, text, (int)strlen(text));
    if (oldFont)
        SelectObject(mem, oldFont);
    SelectDisplayPalette(mem, oldPalette, 0, 0);
    // The bitmap has to leave this device context, or it could not be selected into the one
    // BlitLabel creates.
    SelectObject(mem, oldBitmap);
    DeleteDC(mem);
}

// Shows a label, and takes it off when called again. That works only while its bitmap, position
// and size are the same as at the first call.
static void BlitLabel(HDC dc, const DragLengthLabel& label)
{
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, label.bitmap);
    BitBlt(dc, label.x, label.y, label.width, label.height, mem, 0, 0, SRCINVERT);
    SelectObject(mem, old);
    DeleteDC(mem);
}

static void EraseLabels(HDC dc)
{
    int limit = DragLabelLimit();
    for (int i = 0; i < limit && gDragLabelCache[i].lineDef != -1; i++) {
        // The stored position is used, not the line's present one, so a label is found where it
        // was drawn even after its vertexes moved. The bitmap is needed for this and is deleted
        // after.
        BlitLabel(dc, gDragLabelCache[i]);
        DeleteObjectAndClear(&gDragLabelCache[i].bitmap);
        gDragLabelCache[i].lineDef = -1;
    }
}

static void AddLabels(HDC dc, IndexNode* list)
{
    int limit = DragLabelLimit();
    HGDIOBJ oldFont = SelectMapFont(dc, 2);
    for (IndexNode* n = list; n; n = n->next) {
        int slot = 0;
        while (slot < limit && gDragLabelCache[slot].lineDef != -1)
            slot++;
        // Once the limit is reached, the remaining lines of the list go without a label.
        if (slot >= limit)
            break;
        const LineDef& l = gLevel.lineDefs[n->value];
        const Vertex& a = gLevel.vertexes[l.startVertex];
        const Vertex& b = gLevel.vertexes[l.endVertex];
        double dx = b.x - a.x, dy = b.y - a.y;
        DragLengthLabel& label = gDragLabelCache[slot];
        label.lineDef = (int32_t)n->value;
        // The squares are taken as doubles, since a difference of 60000 squared would not fit in
        // 32 bits. The fraction is cut off: 100 by 50 gives 111.8 and shows 111.
        label.length = (int32_t)std::sqrt(dx * dx + dy * dy);
        label.x = (MapToScreenX(a.x) + MapToScreenX(b.x)) / 2 + 2;
        label.y = (MapToScreenY(a.y) + MapToScreenY(b.y)) / 2 + 2;
        char text[16];
        snprintf(text, sizeof text, "%d", (int)label.length);
        SIZE size{};
        GetTextExtentPoint32(dc, text, (int)strlen(text), &size);
        // Measured with the same font that RenderLabel uses, and at least 1 pixel each way so that
        // the bitmap has a valid size.
        label.width = std::max<int>(1, size.cx);
        label.height = std::max<int>(1, size.cy);
        label.bitmap = CreateCompatibleBitmap(dc, label.width, label.height);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    // Goes over the whole cache, not just the new entries. The cache should therefore be empty on
    // entry, as a label already on the screen would be inverted away.
    for (int i = 0; i < limit && gDragLabelCache[i].lineDef != -1; i++) {
        RenderLabel(dc, gDragLabelCache[i]);
        BlitLabel(dc, gDragLabelCache[i]);
    }
}

static void DrawVertexMarkXor(HDC dc, HDC source, uint32_t v)
{
    int size = gZoomSizeClass, half = size / 2;
    int x = MapToScreenX(gLevel.vertexes[v].x) - half, y = MapToScreenY(gLevel.vertexes[v].y) - half;
    // Tests the top left corner of the mark, so a mark that sticks out past the left or top edge
    // is left out whole.
    if (x >= 0 && x <= gMapWidth && y >= 0 && y <= gMapHeight)
        BitBlt(dc, x, y, size, size, source, 0, 0, SRCINVERT);
}

// Phase 2 uses the linedef colours, 3 the dragging pen and 5 the map background in copy mode,
// which covers the lines; other phases use white. Pen and raster mode are put back at the end.
// List entries with a linedef or vertex number outside the level are skipped.
void DrawMovingObjects(HDC dc, IndexNode* list, int16_t phase, int16_t mode)
{
    if (!gLevel.lineDefs)
        return;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    // Old labels go before the lines are drawn. BitBlt brings its own raster operation, so the
    // mode set by SetROP2 below does not matter to them.
    if (gDragLabelPhase == 1)
        EraseLabels(dc);
    int oldRop = SetROP2(dc, phase == 5 ? R2_COPYPEN : R2_XORPEN);
    if (phase == 3)
        SelectObject(dc, gColorPens[RoleColor(ROLE_DRAGGING)]);
    else if (phase == 5)
        SelectObject(dc, gMapBackPen);
    int marked = mode == 4 || gEditorSettings.alwaysShowVertex;
    HDC markSource = nullptr;
    HGDIOBJ markOld = nullptr;
    std::vector<char> vertexDone;
    if (marked && phase == 2 && gVertexBitmap) {
        markSource = CreateCompatibleDC(dc);
        markOld = SelectObject(markSource, gVertexBitmap);
        RECT r{0, 0, 8, 8};
        FillRect(markSource, &r, gColorBrushes[RoleColor(ROLE_VERTEX)]);
        // Lines share vertexes, and a mark drawn twice with exclusive-or would vanish, so each
        // vertex is ticked off once drawn.
        vertexDone.assign((size_t)std::max(gLevel.vertexCount, 0), 0);
    }
    for (IndexNode* n = list; n; n = n->next) {
        if (n->value >= (uint32_t)gLevel.lineDefCount)
            continue;
        const LineDef& l = gLevel.lineDefs[n->value];
        if (l.startVertex >= (uint32_t)gLevel.vertexCount || l.endVertex >= (uint32_t)gLevel.vertexCount)
            continue;
        int x1 = MapToScreenX(gLevel.vertexes[l.startVertex].x), y1 = MapToScreenY(gLevel.vertexes[l.startVertex].y);
        int x2 = MapToScreenX(gLevel.vertexes[l.endVertex].x), y2 = MapToScreenY(gLevel.vertexes[l.endVertex].y);
        // Skips a line only if both ends lie beyond the same edge. One that runs from left of the
        // view to right of it may cross the map and is kept.
        if ((x1 < 0 && x2 < 0) || (x1 > gMapWidth && x2 > gMapWidth) || (y1 < 0 && y2 < 0) ||
            (y1 > gMapHeight && y2 > gMapHeight))
            continue;
        if (phase == 2) {
            int c = LineDefColor(n->value, mode == 8 ? 8 : (mode == 1 && gThingsBackground ? 1 : 4), 1);
            // A negative colour falls back to pen 0 instead of indexing before the array.
            SelectObject(dc, gColorPens[c < 0 ? 0 : c]);
        }
        if (!marked) {
            if (phase == 5) {
                DrawMarkedLine(dc, x1, y1, x2, y2, 1, 0);
            } else {
                // Clipping changes the local copies of the ends, not the level's vertexes.
                if (NeedsClipping(x1, y1, x2, y2))
                    ClipLineToView(&x1, &y1, &x2, &y2);
                DrawLine(dc, x1, y1, x2, y2);
            }
            continue;
        }
        DrawMarkedLine(dc, x1, y1, x2, y2, phase == 5 ? 1 : gEditorSettings.vertexArrows, 0);
        if (markSource)
            for (uint32_t v : {l.startVertex, l.endVertex})
                if (!vertexDone[v]) {
                    vertexDone[v] = 1;
                    DrawVertexMarkXor(dc, markSource, v);
                }
    }
    if (markSource) {
        SelectObject(markSource, markOld);
        DeleteDC(markSource);
    }
    // New labels come after the lines, at the midpoints of the lines' present positions.
    if (gDragLabelPhase == 2)
        AddLabels(dc, list);
    SetROP2(dc, oldRop);
    SelectObject(dc, oldPen);
}

// --- start and end of a drag ---

void BeginDragOutline(HDC dc, IndexNode** selection, uint16_t* temporary, uint16_t labelPhase)
{
    int32_t current = CurrentObjectIndex();
    // A drag that starts on an object outside the selection, or on none at all, drops the old
    // selection. Starting on a selected object keeps the whole selection and moves it together.
    if (*selection && (current < 0 || !IndexListContains(*selection, (uint32_t)current))) {
        HighlightObjectList(dc, (uint16_t)gEditMode, *selection, 1);
        FreeIndexList(selection);
    }
    if (current >= 0) {
        HighlightObject(dc, (uint16_t)gEditMode, current, gCurrentPen, 1, 0);
        if (!*selection) {
            // The object under the pointer stands in as the selection for this drag, and
            // *temporary tells EndDragOutline to free it again.
            PushIndex(selection, (uint32_t)current);
            *temporary = 1;
        }
    }
    if (!*selection)
        return;
    // The start coordinates have to be taken here, while the objects are still where they were.
    BuildDragMoveLists(*selection);
    gDragLabelPhase = 0;
    // Phase 5 paints the lines in the background colour, then phase 3 puts the outline over them.
    // The label phase is set between the two so that labels are not drawn twice.
    DrawDragOutline(dc, *selection, 5);
    gDragLabelPhase = (int16_t)labelPhase;
    DrawDragOutline(dc, *selection, 3);
    gDragLabelPhase = 0;
}

void EndDragOutline(HWND window, HDC dc, IndexNode** selection, uint16_t* temporary)
{
    if (*selection) {
        gDragLabelPhase = 1;
        // A second phase 3 drawing takes the outline off, provided the coordinates are still those
        // it was last drawn with. Label phase 1 removes the labels in the same call.
        DrawDragOutline(dc, *selection, 3);
        gDragLabelPhase = 0;
        DrawDragOutline(dc, *selection, 2);
        if (CurrentObjectIndex() >= 0)
            HighlightObject(dc, (uint16_t)gEditMode, gCurrentObject, gCurrentPen, 0, 0);
        // A selection made for this drag ends with it, while one the user made stays and gets its
        // highlight back.
        if (*temporary) {
            FreeIndexList(selection);
            *temporary = 0;
        } else {
            HighlightObjectList(dc, (uint16_t)gEditMode, *selection, 0);
        }
        if (gEditMode != 1)
            ResetCurrentObject(window, 1, 0, 0, 0);
        RefreshInfoPanel(window, gCurrentObject);
    }
    // Outside the test, so the lists are freed even if the selection is empty by now.
    FreeDragLists();
}

// --- scrolling at the edge ---

uint16_t AutoScrollAtEdge(HWND window, HDC dc, ObjectSet* set, int16_t dragMode, int16_t forceRedraw)
{
    if (!set || !set->lineDefs)
        return 0;
    RECT work = gMapRect;
    InflateRect(&work, 1, 1);
    gEdgeScrolled = 0;
    POINT p;
    CursorToClient(&p);
    const RECT& band = gMapScrollRect;
    auto inside = [&](const POINT& q) {
        // The comparisons are strict, so a pointer exactly on the border of the band already
        // scrolls.
        return band.left < q.x && q.x < band.right && band.top < q.y && q.y < band.bottom;
    };
    if (!inside(p)) {
        // Scrolling draws into a bitmap in memory that is then copied over in one piece, so the
        // steps of each redraw are not seen.
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max(1, gMapWidth), std::max(1, gMapHeight));
        HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
        HPALETTE oldPalette = SelectDisplayPalette(mem, gMapPalette, 1, 0);
        for (;;) {
            // A key or a button pressed stops the scrolling and waits for
            // the caller: a click acts where the pointer is, on the map as
            // the mapper saw it when pressing.
            MSG msg;
            // Waiting mouse moves are thrown away first: the next PeekMessage covers them as well,
            // and one left in the queue would end the scrolling at once.
            while (PeekMessage(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) { }
            if (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_NOREMOVE))
                break;
            CursorToClient(&p);
            if (inside(p))
                break;
            RunStopwatch(1);
            // The sides are tested before top and bottom, so in a corner the map scrolls sideways
            // only.
            int moved = p.x <= band.left    ? ScrollMapLeft(mem, &work)
                        : p.x >= band.right ? ScrollMapRight(mem, &work)
                        : p.y <= band.top   ? ScrollMapUp(mem, &work)
                                            : ScrollMapDown(mem, &work);
            // At the end of the scroll range nothing is copied, but the loop goes on until the
            // pointer comes back inside or input arrives.
            if (moved) {
                BitBlt(dc, 0, 0, gMapWidth, gMapHeight, mem, 0, 0, SRCCOPY);
                gEdgeScrolled = 1;
            }
            uint32_t elapsed = gEdgeScrolled ? RunStopwatch(2) : 0;
            // Only the rest of the delay is slept: 50 with 20 already spent leaves 30. Both values
            // are unsigned, so without the test a slow redraw would make the difference wrap to a
            // huge wait.
            if ((uint32_t)gEditorSettings.mapScrollDelay > elapsed)
                Sleep(gEditorSettings.mapScrollDelay - elapsed);
        }
        SelectDisplayPalette(mem, oldPalette, 0, 0);
        SelectObject(mem, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(mem);
    }
    if (gEdgeScrolled || forceRedraw) {
        // Without detailed scrolling the full map is painted once, here, and not at each step.
        // This has to come before the outline or highlights, which it would cover.
        if (!gEditorSettings.showDetailedScroll) {
            FillRect(dc, &work, MapBackgroundBrush());
            PaintMap(gMainWindow, 0, dc, 0);
        }
        if (dragMode) {
            DrawDragOutline(dc, gSelection, 2);
            DrawDragOutline(dc, gSelection, 5);
            // Length labels belong to drag mode 1; other drag modes get the outline alone.
            gDragLabelPhase = dragMode == 1 ? 2 : 0;
            DrawDragOutline(dc, gSelection, 3);
            gDragLabelPhase = 0;
        } else {
            // Outside a drag, the repainted map needs its selection and current object highlighted
            // again.
            if (gSelection)
                HighlightObjectList(dc, (uint16_t)gEditMode, gSelection, 0);
            if (CurrentObjectIndex() >= 0)
                HighlightObject(dc, (uint16_t)gEditMode, gCurrentObject, gCurrentPen, 0, 0);
            gPrevCurrentObject = gCurrentObject;
        }
        RefreshInfoPanel(window, gCurrentObject);
        GdiFlush();
    }
    return gEdgeScrolled;
}
