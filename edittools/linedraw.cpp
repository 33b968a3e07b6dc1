// linedraw.cpp - the LineDraw tool and the outline drawers.
#include "edittools/linedraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/gdidraw.h"
#include "mapview/mapprims.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "mapview/inputpoll.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/locate.h"
#include "core/wad.h"
#include "core/objprim.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "edittools/mergecheck.h"
#include "edittools/miscops.h"
#include "edittools/names.h"
#include "edittools/splitops.h"
#include "edittools/toolframe.h"
#include "edittools/drawsectors.h"
#include "mapview/dragoutline.h"
#include "mapview/editmode.h"
#include "mapview/highlight.h"
#include "mapview/infobar.h"
#include "mapview/mapdraw.h"
#include "mapview/pick.h"
#include "mapview/view.h"

// Draws a polyline on the map click by click and turns it into vertexes, linedefs and settled
// sides; the shape functions at the end draw polygons, boxes and stairs. RunLineDrawTool owns the
// message loop and calls LineDrawStep, which starts a drawing, handles clicks and the rubber band,
// or finishes. State lives in s and in the two lists here, which hold the vertexes and linedefs of
// the current drawing. Band and label are drawn by XOR, so they are removed by drawing them again
// unless gMapRedrawn says the map was repainted. The shape functions leave their corners in
// gToolPointsX and gToolPointsY in map units.
IndexNode* gDrawVertexList;
IndexNode* gDrawLineList;
int32_t gToolSideLength, gToolSideDepth, gToolPointCount;

namespace {

struct LineDrawState {
    uint16_t drawing = 0;
    // 65535 is neither 0 nor 1, so after a start the loop does not skip its first pass as idle,
    // and a button state of 1 counts as a new press.
    uint16_t previousButtons = 65535;
    // The two ends of the polyline, which Finish joins to close it; -1 while there is no point.
    int32_t firstVertex = -1, lastVertex = -1;
    int32_t hasPoint = 0, pointsPlaced = 0;
    int32_t pointSector = -1, firstSector = -1;
    int32_t vertexCountAtStart = 0;
    int undoTaken = 0;
    std::vector<Vertex> outline;  // the points placed, in order
    // The moving end of the band in map coordinates; its fixed end is gDrawPoint. bandShown tells
    // whether the band has been drawn, so that erasing does not draw it instead.
    int32_t bandEnd[2] = {0, 0};
    int bandShown = 0;
    // hover is the vertex under the pointer now, which Click uses; highlighted is the one whose
    // mark is on the map. They differ until Hover has moved the mark.
    int32_t hover = -1, highlighted = -1;
    // The length label beside the pointer, drawn by XOR: drawing the same
    // text at the same place again takes it away.
    char label[16] = "";
    int labelX = 0, labelY = 0;
};

LineDrawState s;

// White text on black copied with SRCINVERT: shown once, gone the second
// time. sizeClass 0 keeps the contexts' fonts, else the map text font.
void XorText(HDC dc, const char* text, int x, int y, int sizeClass)
{
    HDC memory = CreateCompatibleDC(dc);
    HFONT oldFont = sizeClass ? SelectMapFont(memory, sizeClass) : nullptr;
    SIZE measured{}, *size = &measured;
    GetTextExtentPoint32(sizeClass ? memory : dc, text, (int)strlen(text), size);
    // Made compatible with the target, not with the memory context, which starts out with a
    // one-pixel monochrome bitmap. The lower bound of 1 keeps an empty text from asking for a
    // bitmap of size 0.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max<int>(1, size->cx), std::max<int>(1, size->cy));
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    RECT all{0, 0, size->cx, size->cy};
    FillRect(memory, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(255, 255, 255));
    TextOut(memory, 0, 0, text, (int)strlen(text));
    // Black pixels leave the map as it is and white ones invert it, which is what makes a second
    // identical copy restore it.
    BitBlt(dc, x, y, size->cx, size->cy, memory, 0, 0, SRCINVERT);
    if (oldFont)
        SelectObject(memory, oldFont);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back in
    // first.
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void DrawLengthLabel(HDC dc)
{
    if (!s.label[0])
        return;
    XorText(dc, s.label, s.labelX, s.labelY, 2);
}

void HideLengthLabel(HDC dc)
{
    // After a repaint the label is already gone, and drawing it would put it back. Clearing the
    // text afterwards makes a second call do nothing.
    if (!gMapRedrawn)
        DrawLengthLabel(dc);
    s.label[0] = 0;
}

// A vertex the step made, as a filled square in the vertex colour.
void DrawNewVertex(HDC dc, int32_t v)
{
    const Vertex p = gLevel.vertexes[v];
    int size = gZoomSizeClass, x = MapToScreenX(p.x) - size / 2, y = MapToScreenY(p.y) - size / 2;
    RECT r{x, y, x + size, y + size};
    FillRect(dc, &r, gColorBrushes[RoleColor(ROLE_VERTEX) & 63]);
}

void SetToolCursor(const char* name) { SetCursor(LoadCursor(gInstance, name)); }

void DrawBand(HDC dc)
{
    if (!s.bandShown)
        return;
    // One routine both shows and removes the band, as the same line drawn twice in XOR mode
    // restores the pixels. It works from gDrawPoint and bandEnd as they stand at the call.
    int old = SetROP2(dc, R2_XORPEN);
    HGDIOBJ pen = SelectObject(dc, gLineDrawPen);
    DrawMarkedLine(dc, gDrawPoint[0], gDrawPoint[1], s.bandEnd[0], s.bandEnd[1], gEditorSettings.vertexArrows, 1);
    SelectObject(dc, pen);
    SetROP2(dc, old);
}

void EraseBand(HDC dc)
{
    HideLengthLabel(dc);
    if (s.bandShown && !gMapRedrawn)
        DrawBand(dc);
    // Cleared even when nothing was drawn, since after a repaint the band is gone anyway.
    s.bandShown = 0;
}

// The linedef joining a and b either way, -1 when none.
int32_t LineBetween(uint32_t a, uint32_t b)
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if ((l.startVertex == a && l.endVertex == b) || (l.startVertex == b && l.endVertex == a))
            return i;
    }
    return -1;
}

int32_t SectorAtPoint(int32_t x, int32_t y) { return GetObjectInBox(0, OBJ_SECTORS, x, y, x, y, 1); }

// The point of line L a click at p takes: where the band from the last
// point meets L, or (no band yet, or a band almost along L, which meets it
// far from the pointer) where a short cross through p meets it.
Vertex ClickPointOnLine(uint32_t L, Vertex p, double range)
{
    Vertex on = p;
    if (s.hasPoint && s.lastVertex >= 0 && IntersectLines(L, gLevel.vertexes[s.lastVertex], p, &on, 1) &&
        std::hypot((double)on.x - p.x, (double)on.y - p.y) <= range + 1)
        return on;
    // The attempt above may have moved the point to a crossing that was then rejected as too far
    // away, so it starts again from the click.
    on = p;
    const LineDef& l = gLevel.lineDefs[L];
    const Vertex a = gLevel.vertexes[l.startVertex], b = gLevel.vertexes[l.endVertex];
    Vertex c1 = p, c2 = p;
    // Picks a short cross that does not run along the line. For a line from (0, 0) to (10, 10) the
    // product is 100, so the cross goes from (x-1, y+1) to (x+1, y-1). For a falling line from (0,
    // 10) to (10, 0) it is -100, and the cross rises instead. Vertical and horizontal lines get a
    // cross along the other axis.
    if (a.x == b.x)
        c1.x = (int16_t)(p.x - 1), c2.x = (int16_t)(p.x + 1);
    else if (a.y == b.y)
        c1.y = (int16_t)(p.y - 1), c2.y = (int16_t)(p.y + 1);
    else if ((b.y - a.y) * (b.x - a.x) < 0)
        c1 = {(int16_t)(p.x - 1), (int16_t)(p.y - 1)}, c2 = {(int16_t)(p.x + 1), (int16_t)(p.y + 1)};
    else
        c1 = {(int16_t)(p.x - 1), (int16_t)(p.y + 1)}, c2 = {(int16_t)(p.x + 1), (int16_t)(p.y - 1)};
    IntersectLines(L, c1, c2, &on, 1);
    return on;
}

// A click on a linedef: the new vertex moves onto it and cuts it there.
void SplitLineUnderClick(HDC dc, uint32_t v)
{
    double range = std::max(gEditorSettings.drawingSelectRange, 0.5);
    int32_t L = GetObjectUnderPointer(OBJ_LINEDEFS, gEditorSettings.objectSelectRange);
    Vertex p = gLevel.vertexes[v];
    if (L < 0 || !LineDefTouchesBox(L, p.x - range, p.y - range, p.x + range, p.y + range))
        return;
    const LineDef& l = gLevel.lineDefs[L];
    if (l.startVertex == v || l.endVertex == v)
        return;
    const Vertex on = ClickPointOnLine((uint32_t)L, p, range);
    // A point at an end of the line, or past it, cuts nothing: the click
    // stays where it is.
    const Vertex a = gLevel.vertexes[l.startVertex], b = gLevel.vertexes[l.endVertex];
    if (std::hypot((double)on.x - a.x, (double)on.y - a.y) < 1 ||
        std::hypot((double)on.x - b.x, (double)on.y - b.y) < 1 || DistanceToSegment(on.x, on.y, a, b) > 0.5)
        return;
    DrawOneLineDef(dc, (uint32_t)L, -1);
    // Moved only after the tests above have passed, so a click that cuts nothing keeps its own
    // position.
    gLevel.vertexes[v] = on;
    // The front side's textures become the current ones for the rest of the tool's run; a slot
    // without a texture leaves the current name alone. RunLineDrawTool puts the user's three names
    // back at the end. strnlen is needed because a name of eight characters fills its field
    // without a terminator.
    if (l.frontSide != LINE_SIDE_NONE) {
        const SideDef& side = gLevel.sideDefs[l.frontSide];
        if (!IsNoTexture(side.upper))
            SetLumpNameField(gTextureControl.upperTexture, std::string(side.upper, strnlen(side.upper, 8)).c_str());
        if (!IsNoTexture(side.middle))
            SetLumpNameField(gTextureControl.normalTexture, std::string(side.middle, strnlen(side.middle, 8)).c_str());
        if (!IsNoTexture(side.lower))
            SetLumpNameField(gTextureControl.lowerTexture, std::string(side.lower, strnlen(side.lower, 8)).c_str());
    }
    // Comes last because l refers into gLevel.lineDefs, the array the cut changes.
    CutLineAt((uint32_t)L, v);
}

// The widest text of each row: a row's field is drawn as wide as that, so
// that every text of the row fits whole and a short one covers a long one.
const char* const kWidestFieldText[4] = {" L 99999   360", " Sector  99999 ", " NewLine 99999 ", " Crossing NO Line  "};

// One of the tool's four texts on the map (row 0 the band's length, 1 the
// point's sector, 2 the line just made, 3 the line under the pointer), in
// the map text's font of size class 5 whatever the map's painting left
// selected, in a field of at least 12 characters of it with the room of
// half a character after the row's widest text.
void ShowField(HDC dc, int row, const std::string& text)
{
    HFONT oldFont = SelectMapFont(dc, 5);
    // With a line height of 10 the rows start 2, 14, 26 and 36 units below the text origin.
    const int L = gTextLineHeight, rows[4] = {2, L + 4, 2 * L + 6, 3 * L + 6};
    SIZE widest{};
    GetTextExtentPoint32(dc, kWidestFieldText[row], (int)strlen(kWidestFieldText[row]), &widest);
    const int unit = std::max<int>(gTextCharWidth, 1);
    // Adds one character of room and rounds up to whole characters: a widest text of 100 with a
    // unit of 7 gives (100 + 7 + 6) / 7 = 16. The lower bound of 1 on unit prevents a division by
    // zero.
    const int chars = std::max(12, (int)(widest.cx + unit + unit - 1) / unit);
    DrawTextField(dc, gMapTextOrigin.left + 20, gMapTextOrigin.top + rows[row], chars, ROLE_MAP_TEXT, "%s",
                  text.c_str());
    SelectObject(dc, oldFont);
}

void ShowSectorText(HDC dc) { ShowField(dc, 1, FormatText(" Sector  %4hd ", (int16_t)s.pointSector)); }

void Click(HWND window, HDC dc)
{
    s.pointsPlaced++;
    // One snapshot covers the whole drawing. It is taken at the first click rather than in Start,
    // so starting the tool and leaving it again adds no undo step.
    if (!s.undoTaken) {
        PushUndo(0);
        s.undoTaken = 1;
    }
    // The vertex is looked for in three steps: the one under the pointer, then one lying exactly
    // on the snapped point, and last a new one. The middle step prevents two vertexes at the same
    // place when the hover range is too small to find the first.
    int32_t v = s.hover;
    if (v < 0) {
        // The grid point the click snaps to may hold a vertex already.
        int32_t x, y;
        CursorMapPoint(&x, &y);
        for (int32_t i = 0; i < gLevel.vertexCount && v < 0; i++)
            if (gLevel.vertexes[i].x == x && gLevel.vertexes[i].y == y)
                v = i;
    }
    if (v < 0) {
        v = AddVertexAtCursor();
        if (v < 0)
            return;
        // Must run before the vertex is drawn and its position read, since it may move the vertex
        // onto the line it cuts.
        SplitLineUnderClick(dc, (uint32_t)v);
        DrawNewVertex(dc, v);
    }
    const Vertex p = gLevel.vertexes[v];
    gDrawPoint[0] = p.x;
    gDrawPoint[1] = p.y;
    // After a segment the selection holds just its end vertex, so a repeated click on the last
    // point makes no line of zero length. The first vertex is no longer in it by then, so clicking
    // that one again is accepted and closes the outline; firstVertex and lastVertex are then equal
    // and Finish adds no closing line.
    if (!IndexListContains(gSelection, (uint32_t)v)) {
        int32_t previous = s.lastVertex;
        if (s.firstVertex < 0)
            s.firstVertex = v;
        s.lastVertex = v;
        s.outline.push_back(p);
        PushIndex(&gSelection, (uint32_t)v);
        if (!s.hasPoint) {
            s.hasPoint = 1;
            s.bandEnd[0] = p.x, s.bandEnd[1] = p.y;
            s.pointSector = s.firstSector = SectorAtPoint(p.x, p.y);
        } else {
            int32_t sector = SectorAtPoint(p.x, p.y);
            // Covers a drawing whose earlier points lay outside the sectors, and one that Start
            // began at a selected vertex without looking up its sector.
            if (s.firstSector == -1)
                s.firstSector = sector;
            if (sector >= 0)
                s.pointSector = sector;
            int32_t L = LineBetween((uint32_t)previous, (uint32_t)v);
            // An existing linedef between the two points is taken into the drawing instead of
            // being doubled. It gets no drawn mark and is not cut at crossings, which happens to
            // new lines alone.
            if (L >= 0) {
                ShowField(dc, 2, FormatText(" OldLine %4hu ", (uint16_t)L));
            } else {
                InsertObject(&gLevel, OBJ_LINEDEFS, (uint32_t)-1, 0, 0);
                // The insertion appends, so the new linedef is the last one. Its ends have to be
                // set before CutAtCrossings, which needs to know where the line runs.
                L = gLevel.lineDefCount - 1;
                MarkDrawnLine((uint32_t)L);
                gLevel.lineDefs[L].startVertex = (uint32_t)previous;
                gLevel.lineDefs[L].endVertex = (uint32_t)v;
                ShowField(dc, 2, FormatText(" NewLine %4d ", (int)L));
                if (gEditorSettings.autoDrawIntersections)
                    CutAtCrossings((uint32_t)L);
            }
            if (!IndexListContains(gDrawLineList, (uint32_t)L))
                PushIndex(&gDrawLineList, (uint32_t)L);
            FreeIndexList(&gSelection);
            PushIndex(&gSelection, (uint32_t)v);
            s.hasPoint = 1;
        }
        ShowSectorText(dc);
    }
    if (!IndexListContains(gDrawVertexList, (uint32_t)v))
        PushIndex(&gDrawVertexList, (uint32_t)v);
    (void)window;
}

void Band(HDC dc)
{
    if (!s.hasPoint)
        return;
    HideLengthLabel(dc);
    if (s.bandShown && !gMapRedrawn)
        DrawBand(dc);
    // The repaint has been dealt with once the old label and band were left alone above. From here
    // on both are on the map again and need erasing next time. Hover reads the flag too, so it has
    // to run before this in a pass.
    gMapRedrawn = 0;
    // Clamped in 64 bits before the narrowing, so that a pointer far outside the map stops at the
    // border instead of wrapping to the other side.
    int32_t x = (int16_t)ClampMapCoord((int64_t)ScreenToMapX(gMouseX));
    int32_t y = (int16_t)ClampMapCoord((int64_t)ScreenToMapY(gMouseY));
    SnapToGrid(&x, &y);
    s.bandEnd[0] = x, s.bandEnd[1] = y;
    s.bandShown = 1;
    DrawBand(dc);
    int32_t dx = x - gDrawPoint[0], dy = y - gDrawPoint[1];
    int length = (int)std::hypot((double)dx, (double)dy);
    // The constant is 1/pi, so this converts radians to degrees, from -180 to 180. From (0, 0) to
    // (30, 40) the field shows length 50 and angle 53. A band without length gets angle 0.
    double angle = dx == 0 && dy == 0 ? 0 : std::atan2((double)dy, (double)dx) * 180 * 0.31830988614222805;
    ShowField(dc, 0, FormatText(" L %4d   %3.0f", length, angle));
    snprintf(s.label, sizeof s.label, "%d", length);
    s.labelX = gMouseX + 12;
    s.labelY = gMouseY;
    DrawLengthLabel(dc);
}

void Finish(HWND window, HDC dc, int mode)
{
    if (s.hasPoint)
        EraseBand(dc);
    FreeIndexList(&gSelection);
    // Finishing with no point placed is how the tool ends: this clears the flag that keeps the
    // outer loop of RunLineDrawTool going. With points, the drawing is completed and the tool
    // stays.
    if (!gDrawVertexList) {
        s.drawing = 0;
    } else {
        int32_t L = -1;
        // Remembered to tell afterwards whether the closing line was added or an existing linedef
        // was found: just a new one is marked and cut at crossings.
        int32_t count = gLevel.lineDefCount;
        bool runChecks = true;
        bool closingKnown = IndexListContains(gDrawVertexList, (uint32_t)s.firstVertex) &&
                            IndexListContains(gDrawVertexList, (uint32_t)s.lastVertex);
        if (closingKnown && s.firstVertex != s.lastVertex) {
            if (s.pointsPlaced == 2) {
                // One line between the clicks can split a sector; a line cut
                // where it crossed others is a drawing of several lines.
                int r = LineBetween((uint32_t)s.firstVertex, (uint32_t)s.lastVertex) < 0
                            ? -1
                            : SplitSectorBetweenVertices(window, (uint32_t)s.firstVertex, (uint32_t)s.lastVertex, 0);
                // After the exit choice, or a refusal, the drawn line is still
                // there without sides: it gets them like any drawing.
                runChecks = r != 1;
            } else if (mode != DRAW_OPEN) {
                L = FindOrAddLineDef(window, (uint32_t)s.firstVertex, (uint32_t)s.lastVertex, 1);
                if (gLevel.lineDefCount != count)
                    MarkDrawnLine((uint32_t)L);
            }
        }
        if (L >= 0) {
            if (!IndexListContains(gDrawLineList, (uint32_t)L))
                PushIndex(&gDrawLineList, (uint32_t)L);
            if (gLevel.lineDefCount != count && gEditorSettings.autoDrawIntersections)
                CutAtCrossings((uint32_t)gLevel.lineDefCount - 1);
        }
        // Vertexes of the polyline that no line uses go again; the uses are
        // counted once, and again after a deletion renumbers the vertexes.
        if (!gEditorSettings.keepExtraVertexDrawing) {
            for (bool again = true; again;) {
                again = false;
                std::vector<bool> used((size_t)gLevel.vertexCount, false);
                for (int32_t i = 0; i < gLevel.lineDefCount; i++)
                    for (uint32_t end : {gLevel.lineDefs[i].startVertex, gLevel.lineDefs[i].endVertex})
                        if (end < used.size())
                            used[end] = true;
                for (const IndexNode* n = gDrawVertexList; n; n = n->next) {
                    uint32_t v = n->value;
                    // The range test must stand first, because used has one entry per existing
                    // vertex.
                    if ((int32_t)v >= gLevel.vertexCount || used[v])
                        continue;
                    // This is the level's overload, not the GDI function of the same name.
                    // Deleting vertex 5 from a list of 4, 5, 6 leaves 4 and the old 6, which is
                    // now numbered 5, so the loop below lowers the higher numbers. The break is
                    // needed since the node was removed and the use table no longer fits the
                    // numbering.
                    DeleteObject(&gLevel, OBJ_VERTEXES, (int32_t)v);
                    RemoveIndex(&gDrawVertexList, v);
                    for (IndexNode* m = gDrawVertexList; m; m = m->next)
                        if (m->value > v)
                            m->value--;
                    again = true;
                    break;
                }
            }
        }
        // The list is tested again because the deletion above may have emptied it.
        if (runChecks && gDrawVertexList) {
            if (s.firstSector >= 0)
                s.pointSector = s.firstSector;
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            // The outline is passed as coordinates, which stay valid although the vertexes may
            // have been renumbered above.
            SettleDrawing(window, (uint16_t)mode, s.outline, &gDrawVertexList, s.vertexCountAtStart);
            SetToolCursor("CURSOR_TOOLREADY");
        }
        RedrawMap(window, dc, &gMapRect, 1, 0);
    }
    FreeIndexList(&gDrawVertexList);
    FreeIndexList(&gSelection);
    FreeIndexList(&gDrawLineList);
    ClearDrawMarks();
    s.hasPoint = 0;
    s.bandShown = 0;
}

void Start()
{
    s.drawing = 1;
    s.previousButtons = 65535;
    s.pointSector = s.firstSector = -1;
    s.undoTaken = 0;
    s.vertexCountAtStart = gLevel.vertexCount;
    BeginDrawMarks();
    s.outline.clear();
    s.bandShown = 0;
    int selected = 0;
    for (const IndexNode* n = gSelection; n; n = n->next)
        selected++;
    if (selected > 1)
        FreeIndexList(&gSelection);
    // One selected vertex becomes the first point, so a drawing can go on from an existing corner;
    // it stays selected, which makes a click on it no new point. The list must hold vertex
    // numbers, which RunLineDrawTool ensures by clearing the selection of another mode. The count
    // was taken before the list was freed, so with several selected this test fails before it
    // reads the empty list.
    if (selected == 1 && (int32_t)gSelection->value < gLevel.vertexCount) {
        uint32_t v = gSelection->value;
        PushIndex(&gDrawVertexList, v);
        s.outline.push_back(gLevel.vertexes[v]);
        s.hasPoint = 1;
        s.firstVertex = (int32_t)v;
        gDrawPoint[0] = s.bandEnd[0] = gLevel.vertexes[v].x;
        gDrawPoint[1] = s.bandEnd[1] = gLevel.vertexes[v].y;
        s.pointsPlaced = 1;
    } else {
        FreeIndexList(&gSelection);
        s.hasPoint = 0;
        s.firstVertex = -1;
        s.pointsPlaced = 0;
    }
    s.lastVertex = s.firstVertex;
    FreeIndexList(&gDrawLineList);
}

// The vertex under the pointer, highlighted, and the line under it told.
void Hover(HWND window, HDC dc)
{
    s.hover = FindNearestVertex(gMouseX, gMouseY, gEditorSettings.drawingSelectRange);
    DrawInfoLine(window, gMouseX, gMouseY, s.hover, -1, 1);
    const bool redrawn = gMapRedrawn != 0;  // the loop forgot the old mark then
    if (s.hover != s.highlighted) {
        // Finish may have deleted vertexes since the mark was drawn, so the old number is checked
        // before it is used.
        if (s.highlighted >= 0 && s.highlighted < gLevel.vertexCount)
            HighlightObject(dc, OBJ_VERTEXES, s.highlighted, gCurrentPen, 1, 0);
        if (s.hover >= 0) {
            HighlightObject(dc, OBJ_VERTEXES, s.hover, gCurrentPen, 0, 0);
            PlayEventSound(gEditorSettings.click1Sound);
        }
        PaintInfoPanel(window, dc, s.hover);
        s.highlighted = s.hover;
    }
    // Over a vertex the line text is not updated. After a repaint the text is gone from the map as
    // well, so the function then goes on and draws it again.
    if (s.hover >= 0 && !redrawn) {
        SetToolCursor("CURSOR_SELECT");
        return;
    }
    int32_t x = (int32_t)ScreenToMapX(gMouseX), y = (int32_t)ScreenToMapY(gMouseY);
    SnapToGrid(&x, &y);
    double range = std::max(gEditorSettings.drawingSelectRange, 0.5);
    int32_t L = GetObjectUnderPointer(OBJ_LINEDEFS, gEditorSettings.objectSelectRange);
    // Uses the same line search and the same ranges as SplitLineUnderClick, but with the snapped
    // point where a click would put its vertex. The bullseye thus shows the line that a click
    // would consider for cutting.
    if (L >= 0 && LineDefTouchesBox(L, x - range, y - range, x + range, y + range)) {
        ShowField(dc, 3, FormatText(" On Line %4hu ", (uint16_t)L));
        SetToolCursor("CURSOR_BULLSEYE");
    } else {
        ShowField(dc, 3, " Crossing NO Line  ");
        SetToolCursor("CURSOR_TOOLREADY");
    }
}

}  // namespace

void LineDrawStep(HWND window, HDC dc, int mode)
{
    if (mode == 0) {
        Start();
        return;
    }
    // The right button finishes in every mode except the start. Coming from an ordinary step it
    // closes the outline, while the two key modes keep their own way of finishing.
    if (mode == DRAW_CLOSE_ONE_SIDED || mode == DRAW_OPEN || gMouseButtons == 2) {
        Finish(window, dc, mode == 1 ? DRAW_CLOSE : mode);
        s.previousButtons = gMouseButtons;
        return;
    }
    // Acts on the change to pressed, so holding the button while the loop runs on does not place
    // further points.
    if (gMouseButtons == 1 && s.previousButtons != 1)
        Click(window, dc);
    s.previousButtons = gMouseButtons;
    Band(dc);
}

static const char kLineDrawStatus[] = "LeftButton=Insert, RightButton=Close/Quit (F1=Help)";

static const char* const kLineDrawHelp[] = {"\tMouse Summary",
                                            "",
                                            "Left Button\t= Insert Vertex",
                                            "Right Button\t= Close Sector",
                                            "Right Button\t= Exit LineDraw (2nd time)",
                                            "\t(when not drawing)",
                                            "",
                                            "\tKey Summary",
                                            "",
                                            "Esc Key    \t= Don't draw last line, match sectors",
                                            "Esc Key    \t= Exit LineDraw (2nd time)",
                                            "Insert Key \t= Close and Draw 1-sided lines",
                                            "",
                                            "Home       \t= Center Map",
                                            "End        \t= Best Fit",
                                            "Cursor Keys\t= Move Map",
                                            "+ / -      \t= Zoom Map",
                                            nullptr};

void ShowLineDrawHelp(HWND window) { ShowToolHelp(window, "LineDraw Tool", kLineDrawHelp); }

void RunLineDrawTool(HWND window, ObjectSet* level)
{
    // SplitLineUnderClick overwrites these three names while the tool runs, so they are copied
    // here and restored on the way out.
    TextureSlot saved[3];
    memcpy(saved[0], gTextureControl.upperTexture, sizeof(TextureSlot));
    memcpy(saved[1], gTextureControl.normalTexture, sizeof(TextureSlot));
    memcpy(saved[2], gTextureControl.lowerTexture, sizeof(TextureSlot));
    s = LineDrawState{};
    HDC dc = GetDC(window);
    HPALETTE oldPalette = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    CenterToolCursor(0);
    CaptureMouseForTool(window, kLineDrawStatus);
    uint16_t savedMode = gEditMode;
    // The tool reads the selection as vertex numbers. A selection from another mode holds numbers
    // of other objects and has to go before the first Start.
    if (gEditMode != OBJ_VERTEXES) {
        gEditMode = OBJ_VERTEXES;
        FreeIndexList(&gSelection);
        ClearHighlightMarks();
        PaintMap(window, 0, dc, 1);
    }
    gCurrentObject = gPrevCurrentObject = -1;
    gMouseButtons = 0;
    MSG msg{};
    s.drawing = 1;
    // One pass per drawing; the inner loop handles its input. Finish empties the selection, so the
    // next Start has no first point, and a second Esc or right click then finds nothing drawn and
    // ends the tool.
    while (s.drawing) {
        ShowStatusToolText(kLineDrawStatus);
        SetToolCursor("CURSOR_TOOLREADY");
        LineDrawStep(window, dc, 0);
        int goOn = 1;
        // A position the pointer cannot have, so the first pass counts as a movement and draws the
        // hover state.
        int32_t lastX = -1000000, lastY = -1000000;
        CursorToClient(nullptr);
        for (;;) {
            int redraw = 0;
            AutoScrollAtEdge(window, dc, level, 0, 0);
            WaitMessage();
            int key = PollInput(window, &msg, 0, &gMouseX, &gMouseY, &gMouseButtons);
            if (IsEscapeCharMessage(msg.message, key)) {
                gMouseButtons = 2;
                LineDrawStep(window, dc, DRAW_OPEN);
                break;
            }
            if (IsF1KeyMessage(msg.message, key)) {
                ShowLineDrawHelp(window);
                if (!goOn)
                    break;
                continue;
            }
            if ((msg.message == WM_CHAR || msg.message == WM_KEYDOWN) && key) {
                if (msg.message == WM_CHAR && key == 13) {
                    // Enter plays a press of the left button for one step. Setting redraw forces
                    // the ordinary step further down, which records the released button; without
                    // it the next Enter would look like a button still held and place no point.
                    gMouseButtons = 1;
                    LineDrawStep(window, dc, 1);
                    gMouseButtons = 0;
                    redraw = 1;
                } else if (msg.message == WM_KEYDOWN && key == VK_INSERT) {
                    // The key-down test matters in this chain, because the code of VK_INSERT is
                    // that of a minus sign when it arrives as a character, and minus is a zoom
                    // key. Clearing goOn leaves the inner loop after one more pass, so a new
                    // drawing begins.
                    gMouseButtons = 2;
                    LineDrawStep(window, dc, DRAW_CLOSE_ONE_SIDED);
                    gMouseButtons = 0;
                    goOn = 0;
                } else if (HandleMapKey(window, msg.message, key, 1, 0)) {
                    redraw = 1;
                    // The view has changed, so band, label and highlight are no longer on the map.
                    // The flag stops the next erase from drawing them onto the fresh picture.
                    gMapRedrawn = 1;
                } else if (msg.message == WM_KEYDOWN && key == VK_END) {
                    ZoomToFit();
                    RedrawMap(window, dc, &gMapRect, 1, 0);
                    RefreshStatusBar();
                    redraw = gMapRedrawn = 1;
                } else if (msg.message == WM_KEYDOWN && key == VK_HOME) {
                    // The drawing may have moved the borders of the level, so they are computed
                    // before the centre is taken from them.
                    ComputeLevelBounds(level);
                    SetViewOrigin((level->maxX + level->minX) * 0.5, (level->maxY + level->minY) * 0.5 - 16 / gMapScale,
                                  1);
                    RedrawMap(window, dc, &gMapRect, 1, 0);
                    RefreshStatusBar();
                    redraw = gMapRedrawn = 1;
                }
            }
            bool moved = gMouseX != lastX || gMouseY != lastY;
            // Skips messages that change nothing. A pass with the button just released still goes
            // through, because previousButtons is not yet 0, and LineDrawStep must see the release
            // before it accepts another press.
            if (gMouseButtons == 0 && !redraw && !moved && s.previousButtons == 0 && goOn)
                continue;
            lastX = gMouseX, lastY = gMouseY;
            // The repaint removed the mark; Hover would otherwise try to take it off and leave a
            // stray one. This has to happen before Band clears the flag.
            if (gMapRedrawn)
                s.highlighted = -1;
            Hover(window, dc);
            LineDrawStep(window, dc, 1);
            if (gMouseButtons == 2 || !s.drawing)
                break;
            if (!goOn)
                break;
        }
        // Left at 2, the press that finished this drawing could also finish the next one, which
        // has no points yet, and so end the tool.
        gMouseButtons = 0;
    }
    FreeIndexList(&gDrawVertexList);
    FreeIndexList(&gDrawLineList);
    memcpy(gTextureControl.upperTexture, saved[0], sizeof(TextureSlot));
    memcpy(gTextureControl.normalTexture, saved[1], sizeof(TextureSlot));
    memcpy(gTextureControl.lowerTexture, saved[2], sizeof(TextureSlot));
    gEditMode = savedMode;
    if (gEditMode != OBJ_VERTEXES)
        gCurrentObject = -1;
    FreeIndexList(&gSelection);
    ClearHighlightMarks();
    RedrawMap(window, dc, &gMapRect, 1, 1);
    SelectPalette(dc, oldPalette, 0);
    ReleaseDC(window, dc);
    RefreshStatusBar();
    ReleaseToolCapture();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

// --- outline drawers ---

void DrawPolygonShape(HDC dc, HPEN pen, int32_t cx, int32_t cy, int16_t sides, int16_t radius, int16_t angle)
{
    // Stops one short of the array size, since the closing copy of the first point is stored at
    // index n.
    int n = std::max<int>(1, std::min<int>(sides, TOOL_POINTS - 1));
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < n; i++) {
        // 6.2832 approximates a full turn. Four sides with radius 64 around (0, 0) give (64, 0),
        // (0, 64), (-64, 0) and (0, -64), with a side length of 90 after truncation. The first
        // corner lies on the positive x axis until the rotation below.
        double a = i * 6.2832 / n;
        double x = radius * std::cos(a), y = radius * std::sin(a);
        if (angle)
            RotateScalePoint(&x, &y, (int16_t)-angle, 1.0);
        gToolPointsX[i] = RoundToInt(cx + x);
        gToolPointsY[i] = RoundToInt(cy + y);
    }
    // The remainder makes a shape of one point measure itself and give 0, instead of reading a
    // second point that was not set.
    gToolSideLength = (int32_t)std::hypot((double)gToolPointsX[0] - gToolPointsX[1 % n],
                                          (double)gToolPointsY[0] - gToolPointsY[1 % n]);
    // Snapping needs sides of at least half a grid step, as the corners of a smaller shape would
    // fall together. With a grid of 64, a side of 90 is snapped and one of 31 is left as it is.
    if (gGridSize && gEditorSettings.snapToGrid && gToolSideLength >= gGridSize / 2)
        for (int i = 0; i < n; i++)
            SnapToGrid(&gToolPointsX[i], &gToolPointsY[i]);
    gToolPointsX[n] = gToolPointsX[0];
    gToolPointsY[n] = gToolPointsY[0];
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < n; i++) {
        MoveToEx(dc, MapToScreenX(gToolPointsX[i]), MapToScreenY(gToolPointsY[i]), nullptr);
        LineTo(dc, MapToScreenX(gToolPointsX[i + 1]), MapToScreenY(gToolPointsY[i + 1]));
    }
    GdiFlush();
    // Measured again because snapping may have moved the corners; callers get the length as drawn.
    gToolSideLength = (int32_t)std::hypot((double)gToolPointsX[0] - gToolPointsX[1 % n],
                                          (double)gToolPointsY[0] - gToolPointsY[1 % n]);
    SelectObject(dc, old);
}

void DrawPolygonShapeXor(HDC dc, HPEN pen, int32_t cx, int32_t cy, int16_t sides, int16_t radius, int16_t angle)
{
    // A second call with the same arguments removes the outline, provided that the view, the grid
    // and the snap setting have not changed in between, since these decide where the points land.
    int old = SetROP2(dc, R2_XORPEN);
    DrawPolygonShape(dc, pen, cx, cy, sides, radius, angle);
    SetROP2(dc, old);
}

void DrawRectangleShape(HDC dc, HPEN penA, HPEN penB, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t angle)
{
    // The two corners may come in either order. The four points then run from (minX, maxY) to
    // (maxX, maxY), (maxX, minY) and (minX, minY), an order on which the choice of pens below
    // depends.
    const int32_t minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const int32_t minY = std::min(y1, y2), maxY = std::max(y1, y2);
    const int32_t xs[4] = {minX, maxX, maxX, minX}, ys[4] = {maxY, maxY, minY, minY};
    for (int i = 0; i < 4; i++) {
        gToolPointsX[i] = xs[i];
        gToolPointsY[i] = ys[i];
    }
    if (angle) {
        // The centre is kept as a fraction: a box from 0 to 5 turns around 2.5, and whole numbers
        // would shift it by half a unit.
        const double cx = (minX + maxX) / 2.0, cy = (minY + maxY) / 2.0;
        for (int i = 0; i < 4; i++) {
            double px = gToolPointsX[i] - cx, py = gToolPointsY[i] - cy;
            RotateScalePoint(&px, &py, (int16_t)-angle, 1.0);
            gToolPointsX[i] = RoundToInt(cx + px);
            gToolPointsY[i] = RoundToInt(cy + py);
        }
    }
    // Every rectangle tool (plain, themed, door) places these corners: a
    // box of at least half a grid step lands on the grid.
    const int32_t half = gGridSize / 2;
    if (gGridSize && gEditorSettings.snapToGrid && maxX - minX >= half && maxY - minY >= half)
        for (int i = 0; i < 4; i++)
            SnapToGrid(&gToolPointsX[i], &gToolPointsY[i]);
    gToolPointsX[4] = gToolPointsX[0];
    gToolPointsY[4] = gToolPointsY[0];
    SetBkMode(dc, TRANSPARENT);
    auto side = [&](HPEN pen, int a) {
        SelectObject(dc, pen);
        MoveToEx(dc, MapToScreenX(gToolPointsX[a]), MapToScreenY(gToolPointsY[a]), nullptr);
        LineTo(dc, MapToScreenX(gToolPointsX[a + 1]), MapToScreenY(gToolPointsY[a + 1]));
    };
    // This selection serves to obtain the pen to restore, since the side helper selects its own
    // pen before drawing. Side 3 ends at index 4, the closing copy of the first corner.
    HGDIOBJ old = SelectObject(dc, penA);
    // The length sides in pen A, the width sides (P0-P1, P2-P3) in pen B.
    side(penA, 1);
    side(penA, 3);
    side(penB, 0);
    side(penB, 2);
    GdiFlush();
    SelectObject(dc, old);
}

void DrawBoxShapeXor(HDC dc, HPEN penA, HPEN penB, int32_t* centreX, int32_t* centreY, int32_t x1, int32_t y1,
                     int32_t x2, int32_t y2, int16_t angle)
{
    int old = SetROP2(dc, R2_XORPEN);
    DrawRectangleShape(dc, penA, penB, x1, y1, x2, y2, angle);
    SetROP2(dc, old);
    int64_t sx = 0, sy = 0;
    // Averages the corners as they were left by rotation and snapping, so the centre fits the
    // drawn box and may differ from the middle of the arguments. Corners at x 0, 64, 64, 0 give
    // 32. The result is written only when both pointers are given.
    for (int i = 0; i < 4; i++) {
        sx += gToolPointsX[i];
        sy += gToolPointsY[i];
    }
    if (centreX && centreY) {
        *centreX = (int32_t)(sx / 4);
        *centreY = (int32_t)(sy / 4);
    }
}

void DrawStairShape(HDC dc, HPEN lastPen, HPEN pen, int32_t* firstX, int32_t* firstY, int32_t* centreX,
                    int32_t* centreY, int32_t x, int32_t y, int16_t steps, int16_t width, int16_t rise, int16_t radius,
                    int16_t radiusStep, int16_t angle, int16_t arc)
{
    // Two points per rung and one closing point must fit the tool points.
    const int n = std::max<int>(1, std::min<int>(steps, (TOOL_POINTS - 5) / 2));
    SetBkMode(dc, TRANSPARENT);
    double theta = 0, step = arc * 3.141592653589793 / 180 / n, cx = x, cy = y, r = radius;
    // Computes n + 2 rungs, one more than is drawn. Rung k has its inner point at index 2k and its
    // outer at 2k + 1. With arc 0, radius 0, radiusStep 0, width 128, rise 32 and 3 steps, the
    // rungs start at y offsets 0, 32, 64, 96 and 128. The last point is 2n + 3 and the closing one
    // 2n + 4, which the limit on n keeps inside the arrays.
    for (int k = 0; k <= n + 1; k++) {
        gToolPointsX[2 * k] = (int32_t)(cx + r * std::cos(theta));
        gToolPointsY[2 * k] = (int32_t)(cy + r * std::sin(theta));
        gToolPointsX[2 * k + 1] = (int32_t)(cx + (r + width) * std::cos(theta));
        gToolPointsY[2 * k + 1] = (int32_t)(cy + (r + width) * std::sin(theta));
        r += radiusStep;
        theta += step;
        cy += rise;
    }
    const int count = 2 * (n + 2);
    gToolPointCount = count;
    gToolPointsX[count] = gToolPointsX[0];
    gToolPointsY[count] = gToolPointsY[1];
    // The mean of the unrotated points is the pivot for the rotation, so it must be taken before
    // the first point changes.
    int32_t mx = 0, my = 0;
    AverageStairPoints(&mx, &my, count);
    if (angle) {
        for (int i = 0; i < count; i++) {
            double px = gToolPointsX[i] - mx, py = gToolPointsY[i] - my;
            RotateScalePoint(&px, &py, (int16_t)-angle, 1.0);
            gToolPointsX[i] = RoundToInt(mx + px);
            gToolPointsY[i] = RoundToInt(my + py);
        }
    }
    auto distance = [](int a, int b) {
        return (int32_t)std::hypot((double)gToolPointsX[a] - gToolPointsX[b],
                                   (double)gToolPointsY[a] - gToolPointsY[b]);
    };
    gToolSideLength = distance(0, 1);
    gToolSideDepth = distance(0, 2);
    // Both the rung width and the distance between the first two rungs must reach half a grid
    // step, or snapping could lay neighbouring rungs on top of each other. The loop covers the
    // rungs that are drawn, 0 to n.
    if (gGridSize && gEditorSettings.snapToGrid && gToolSideLength >= gGridSize / 2 && gToolSideDepth >= gGridSize / 2)
        for (int i = 0; i <= 2 * n + 1; i++)
            SnapToGrid(&gToolPointsX[i], &gToolPointsY[i]);
    gToolPointsX[count] = gToolPointsX[0];
    gToolPointsY[count] = gToolPointsY[1];
    auto line = [&](int a, int b) {
        MoveToEx(dc, MapToScreenX(gToolPointsX[a]), MapToScreenY(gToolPointsY[a]), nullptr);
        LineTo(dc, MapToScreenX(gToolPointsX[b]), MapToScreenY(gToolPointsY[b]));
    };
    HGDIOBJ old = SelectObject(dc, pen);
    line(0, 1);
    line(0, 2);
    line(1, 3);
    // Draws rungs 1 to n - 1 with the side pieces leading to the next rung; the first rung and its
    // pieces are done above. The last rung is left to lastPen, which sets the end of the stairs
    // apart. With one step this loop does nothing.
    for (int k = 1; k < n; k++) {
        line(2 * k, 2 * k + 1);
        line(2 * k, 2 * k + 2);
        line(2 * k + 1, 2 * k + 3);
    }
    SelectObject(dc, lastPen);
    line(2 * n, 2 * n + 1);
    GdiFlush();
    // Taken again after rotation and snapping, so the caller gets the centre of the final points
    // rather than the pivot used above.
    AverageStairPoints(centreX, centreY, count);
    if (firstX && firstY) {
        *firstX = gToolPointsX[0];
        *firstY = gToolPointsY[0];
    }
    gToolSideLength = distance(0, 1);
    SelectObject(dc, old);
}

void DrawStairShapeXor(HDC dc, HPEN lastPen, HPEN pen, int32_t* firstX, int32_t* firstY, int32_t* centreX,
                       int32_t* centreY, int32_t x, int32_t y, int16_t steps, int16_t width, int16_t rise,
                       int16_t radius, int16_t radiusStep, int16_t angle, int16_t arc)
{
    // Takes off a single turn: 370 becomes 10 and -370 becomes -10, while 360 stays as it is.
    // Angles beyond two turns would remain above 360.
    if (angle > 360)
        angle = (int16_t)(angle - 360);
    else if (angle < -360)
        angle = (int16_t)(angle + 360);
    int old = SetROP2(dc, R2_XORPEN);
    DrawStairShape(dc, lastPen, pen, firstX, firstY, centreX, centreY, x, y, steps, width, rise, radius, radiusStep,
                   angle, arc);
    SetROP2(dc, old);
}

void DrawSelectBox(HDC dc, const RECT* rect)
{
    // Works on a copy, so the caller's rectangle keeps the corner where the drag began even when
    // it is dragged up or to the left.
    RECT r = *rect;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    int old = SetROP2(dc, R2_XORPEN);
    HGDIOBJ oldPen = SelectObject(dc, gSelectBoxPen);
    if (r.left != r.right || r.top != r.bottom) {
        // LineTo leaves out its end point, so in one closed run each corner of a box is drawn
        // once. Corners drawn twice would cancel out in XOR mode.
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right, r.top);
        LineTo(dc, r.right, r.bottom);
        LineTo(dc, r.left, r.bottom);
        LineTo(dc, r.left, r.top);
    }
    // The label gives the size in map units, not pixels. The difference is taken without its sign
    // because the vertical axis may run the other way on the map.
    int w = std::abs((int)ScreenToMapX(r.right) - (int)ScreenToMapX(r.left));
    int h = std::abs((int)ScreenToMapY(r.bottom) - (int)ScreenToMapY(r.top));
    char text[32];
    snprintf(text, sizeof text, "%dx%d", w, h);
    SIZE size{};
    GetTextExtentPoint32(dc, text, (int)strlen(text), &size);
    // Centres the text in the box: from 100 to 200 with a text 40 wide it starts at (200 - 40 +
    // 100) / 2 = 130 and ends at 170.
    int x = (r.right - size.cx + r.left) / 2, y = (r.bottom - size.cy + r.top) / 2;
    XorText(dc, text, std::abs(x), std::abs(y), 0);
    SelectObject(dc, oldPen);
    SetROP2(dc, old);
}
