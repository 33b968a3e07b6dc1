// highlight.cpp - current, selected and linked objects marked on the map.
#include "mapview/highlight.h"

#include <algorithm>
#include <vector>

#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdidraw.h"
#include "mapview/mapprims.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "mapview/mapdraw.h"

// Draws marks over the finished map and takes them off again. HighlightObject checks the object
// number, saves the drawing state and passes the work to the routine for things, lines, vertexes
// or sectors. Boxes and squares go through exclusive-or drawing, with lists recording what is on
// the screen; lines and outlines are painted over and later restored from the map's own drawing.
// Linked objects are marked by calling HighlightObject again with noLinks 1, so links go one step
// deep and the recursion ends. The tag line is kept apart, with its end points stored for erasing.
IndexNode* gThingSelectMarks = nullptr;
IndexNode* gThingCurrentMarks = nullptr;
IndexNode* gVertexSelectMarks = nullptr;
IndexNode* gVertexCurrentMarks = nullptr;
int32_t gTagLineShown = -1;
int32_t gTagLineSegment[4];

namespace {

struct ScreenLine {
    int x1, y1, x2, y2;
};

// Checks nothing itself; its callers have already held n against lineDefCount.
ScreenLine LineOnScreen(int32_t n)
{
    const LineDef& l = gLevel.lineDefs[n];
    const Vertex& a = gLevel.vertexes[l.startVertex];
    const Vertex& b = gLevel.vertexes[l.endVertex];
    return {MapToScreenX(a.x), MapToScreenY(a.y), MapToScreenX(b.x), MapToScreenY(b.y)};
}

// A line wholly left, right, above or below the map area is not drawn.
bool OffScreen(const ScreenLine& s)
{
    // A line passing a corner outside can still count as visible: from (-30, 10) to (10, -30) no
    // test holds for both ends, though it misses the map. Clipping deals with such lines.
    return (s.x1 < 0 && s.x2 < 0) || (s.x1 > gMapWidth && s.x2 > gMapWidth) || (s.y1 < 0 && s.y2 < 0) ||
           (s.y1 > gMapHeight && s.y2 > gMapHeight);
}

void DrawScreenLine(HDC dc, const ScreenLine& s)
{
    // Clipping moves the end points, so it works on a copy; HighlightObjectList draws the same
    // line twice from one ScreenLine.
    ScreenLine c = s;
    if (NeedsClipping(c.x1, c.y1, c.x2, c.y2))
        ClipLineToView(&c.x1, &c.y1, &c.x2, &c.y2);
    DrawLine(dc, c.x1, c.y1, c.x2, c.y2);
}

// The colouring a line is restored in: the edit mode's own, so that an
// un-hover in sector mode leaves the map as it was drawn.
int16_t RestoreMode() { return gEditMode == OBJ_SECTORS ? 8 : 2; }

// Draws the lines again in the map's colouring, with every line that shares
// a vertex with them, in number order as the full paint drew them: where
// lines meet, the later one's pixels lie on top, also after a restore.
void RestoreLines(HDC dc, const std::vector<int32_t>& lines, int16_t mode)
{
    std::vector<char> atVertex((size_t)gLevel.vertexCount, 0);
    for (int32_t n : lines) {
        const LineDef& l = gLevel.lineDefs[n];
        atVertex[l.startVertex] = atVertex[l.endVertex] = 1;
    }
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (atVertex[l.startVertex] || atVertex[l.endVertex])
            DrawOneLineDef(dc, (uint32_t)i, mode);
    }
}

bool LineTouchesSector(const LineDef& l, int32_t sector)
{
    return SideSector(gLevel, l.frontSide) == sector || SideSector(gLevel, l.backSide) == sector;
}

// Acts on sectors by their tag (SectorTag or OptionTag among its kinds).
bool ActsOnSectorTags(const LineDef& l)
{
    return (GetLineDefType(l.special, l.args[2])->tagKind & (TAG_SECTOR | TAG_OPTION)) != 0;
}

// The box (things) or square (vertexes) drawn with the XOR operation.
void DrawThingBox(HDC dc, int32_t n, HPEN pen)
{
    const Thing& t = gLevel.things[n];
    // The box stands two map units outside the thing on each side: radius 20 gives a box 44 units
    // wide.
    int r = GetThingRadius(&t) + 2;
    HGDIOBJ old = SelectObject(dc, pen);
    DrawMapRect(dc, t.x - r, t.y - r, t.x + r, t.y + r);
    SelectObject(dc, old);
}

void DrawVertexSquare(HDC dc, int32_t n, HPEN pen)
{
    const Vertex& v = gLevel.vertexes[n];
    // The size is in screen pixels, 10 across below scale 1 and 20 from there on. A square must be
    // erased at the scale it was drawn at, or the two drawings do not cancel.
    int h = gMapScale < 1.0f ? 5 : 10;
    int x = MapToScreenX(v.x), y = MapToScreenY(v.y);
    HGDIOBJ old = SelectObject(dc, pen);
    DrawRectOutline(dc, x - h, y - h, x + h, y + h);
    SelectObject(dc, old);
}

// Keeps the XOR marks of one kind of object: drawn once, erased once.
void MarkXor(HDC dc, int32_t n, HPEN pen, uint16_t mode, IndexNode** selectMarks, IndexNode** currentMarks,
             void (*draw)(HDC, int32_t, HPEN), bool otherPensDraw)
{
    // A number stands in at most one of the two lists, and only while its box is on the screen in
    // that list's pen.
    uint32_t v = (uint32_t)n;
    // Exclusive-or cancels only when the same pen is used again, so the pen comes from the list
    // that held the mark, not from the caller's pen.
    auto erase = [&](IndexNode** marks, HPEN markPen) {
        RemoveWorkIndex(marks, v);
        draw(dc, n, markPen);
    };
    if (mode == 1) {
        // An object in neither list has no recorded box, and drawing one here would put it on the
        // screen instead of removing it.
        if (IndexListContains(*selectMarks, v))
            erase(selectMarks, gSelectedPen);
        else if (IndexListContains(*currentMarks, v))
            erase(currentMarks, gCurrentPen);
        else if (otherPensDraw && pen != gCurrentPen && pen != gSelectedPen)
            draw(dc, n, pen);
        return;
    }
    if (pen == gSelectedPen || pen == gCurrentPen) {
        bool selected = pen == gSelectedPen;
        IndexNode** own = selected ? selectMarks : currentMarks;
        IndexNode** other = selected ? currentMarks : selectMarks;
        // When the hovered thing 5 is selected, its box in gCurrentPen is removed first and then
        // one in gSelectedPen is drawn and recorded.
        if (IndexListContains(*other, v))
            erase(other, selected ? gCurrentPen : gSelectedPen);
        // A repeated request is ignored, because a second exclusive-or drawing would wipe the box.
        if (!IndexListContains(*own, v)) {
            PushWorkIndex(own, v);
            draw(dc, n, pen);
        }
    } else if (otherPensDraw) {
        draw(dc, n, pen);
    }
}

void HighlightThingLinks(HDC dc, const Thing& t, uint16_t mode)
{
    if (gMapFormat != GAME_HEXEN)
        return;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (l.special == 0)
            continue;
        // Without the test for 0, a thing that has no TID would match each TID line whose tag is
        // 0.
        if (t.tid != 0 && IsTidLineType(l.special) && l.tag == t.tid)
            HighlightObject(dc, OBJ_LINEDEFS, i, gTidLinkPen, mode, 1);
        // For polyobject things the angle field holds the polyobject number, which is what the
        // line's tag is compared with.
        if (IsPolyObjThing(&t) && IsPolyObjLineType(l.special) && l.tag == t.angle)
            HighlightObject(dc, OBJ_LINEDEFS, i, gPolyLinkPen, mode, 1);
    }
}

void HighlightThing(HDC dc, int32_t n, HPEN pen, uint16_t mode, uint16_t noLinks)
{
    gTagLineShown = -1;
    SetROP2(dc, R2_XORPEN);
    // A box drawn as a link is not recorded, and drawing and removing it are the same stroke, so
    // mode plays no part.
    if (noLinks) {
        DrawThingBox(dc, n, pen);
        return;
    }
    MarkXor(dc, n, pen, mode, &gThingSelectMarks, &gThingCurrentMarks, DrawThingBox, true);
    HighlightThingLinks(dc, gLevel.things[n], mode);
}

void HighlightVertex(HDC dc, int32_t n, HPEN pen, uint16_t mode)
{
    gTagLineShown = -1;
    SetROP2(dc, R2_XORPEN);
    // The last argument makes pens other than the selected and current ones draw nothing for
    // vertexes.
    MarkXor(dc, n, pen, mode, &gVertexSelectMarks, &gVertexCurrentMarks, DrawVertexSquare, false);
}

void EraseTagLine(HDC dc)
{
    if (gTagLineShown < 0)
        return;
    // Uses the stored end points, since the pointer may have moved after the line was drawn.
    HGDIOBJ old = SelectObject(dc, gMapBackPen);
    DrawMarkedLine(dc, gTagLineSegment[0], gTagLineSegment[1], gTagLineSegment[2], gTagLineSegment[3], 0, 0);
    SelectObject(dc, old);
    gTagLineShown = -1;
}

void LineLinks(HDC dc, int32_t n, uint16_t mode)
{
    const LineDef& l = gLevel.lineDefs[n];
    // A line without a special still shows the sectors with its tag; one with a special does so
    // only if that special acts on sector tags.
    int kind = l.special == 0 || ActsOnSectorTags(l);
    if (gMapFormat == GAME_HEXEN && l.special != 0) {
        bool tid = IsTidLineType(l.special), poly = IsPolyObjLineType(l.special);
        for (int32_t i = 0; i < gLevel.thingCount && (tid || poly); i++) {
            const Thing& t = gLevel.things[i];
            if (tid && t.tid == l.tag)
                HighlightObject(dc, OBJ_THINGS, i, gTidLinkPen, mode, 1);
            if (poly && IsPolyObjThing(&t) && t.angle == l.tag)
                HighlightObject(dc, OBJ_THINGS, i, gPolyLinkPen, mode, 1);
        }
    }
    if (!kind)
        return;
    bool first = true;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& o = gLevel.lineDefs[i];
        int32_t s1 = SideSector(gLevel, o.frontSide), s2 = SideSector(gLevel, o.backSide);
        // The caller has made sure that l.tag is not 0, otherwise the outlines of all untagged
        // sectors would be marked.
        bool tagged = (s1 >= 0 && s1 < gLevel.sectorCount && gLevel.sectors[s1].tag == l.tag) ||
                      (s2 >= 0 && s2 < gLevel.sectorCount && gLevel.sectors[s2].tag == l.tag);
        if (!tagged)
            continue;
        // The tag line joins the first line of the tagged outline to the
        // pointer while the hover lasts.
        if (first) {
            if (mode == 0)
                DrawTagLine(dc, i);
            else
                EraseTagLine(dc);
            first = false;
        }
        ScreenLine s = LineOnScreen(i);
        if (OffScreen(s))
            continue;
        bool selected = IndexListContains(gSelection, (uint32_t)i);
        // A selected line keeps gSelectedPen even when the hover ends; the others go back to their
        // map colours.
        if (mode == 0 || selected) {
            HGDIOBJ old = SelectObject(dc, selected ? gSelectedPen : gTagLinkPen);
            DrawScreenLine(dc, s);
            SelectObject(dc, old);
        } else {
            DrawOneLineDef(dc, (uint32_t)i, RestoreMode());
        }
    }
}

void HighlightLine(HDC dc, uint16_t type, int32_t n, HPEN pen, uint16_t mode, uint16_t noLinks)
{
    SetROP2(dc, R2_COPYPEN);
    ScreenLine s = LineOnScreen(n);
    // A tag link line is let through even when off screen, because the line from its middle to the
    // pointer may still cross the map.
    if (type != HIGHLIGHT_TAG_LINK_LINE && OffScreen(s))
        return;
    auto erase = [&]() {
        SelectObject(dc, gMapBackPen);
        DrawMarkedLine(dc, s.x1, s.y1, s.x2, s.y2, 1, 0);
    };
    if (mode == 1) {
        // Wiping comes first; done after RestoreLines it would leave a gap where the map line
        // belongs.
        erase();
        if (type == HIGHLIGHT_TAG_LINK_LINE)
            EraseTagLine(dc);
        RestoreLines(dc, {n}, RestoreMode());
    } else {
        if (pen != gCurrentPen) {
            erase();
            // The wipe leaves gMapBackPen selected, so the pen has to be put back. gCurrentPen
            // skips this and is still selected from HighlightObject.
            SelectObject(dc, pen);
        }
        DrawMarkedLine(dc, s.x1, s.y1, s.x2, s.y2, pen == gCurrentPen, 0);
        if (type == HIGHLIGHT_TAG_LINK_LINE)
            DrawTagLine(dc, n);
    }
    if (gLevel.lineDefs[n].tag != 0 && !noLinks && !IndexListContains(gSelection, (uint32_t)n))
        LineLinks(dc, n, mode);
}

void HighlightSector(HDC dc, int32_t n, HPEN pen, uint16_t mode, uint16_t noLinks)
{
    SetROP2(dc, R2_COPYPEN);
    std::vector<int32_t> outline;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        if (!LineTouchesSector(gLevel.lineDefs[i], n))
            continue;
        ScreenLine s = LineOnScreen(i);
        if (OffScreen(s))
            continue;
        // Collected for one RestoreLines call at the end, so the whole outline is redrawn in
        // number order and lines at shared corners overlap as in the full paint.
        outline.push_back(i);
        if (mode == 0) {
            SelectObject(dc, pen);
            DrawScreenLine(dc, s);
        }
    }
    if (mode == 1)
        RestoreLines(dc, outline, 8);
    uint16_t tag = gLevel.sectors[n].tag;
    // Any selection at all suppresses the links, not just one that contains this sector.
    if (noLinks || tag == 0 || gSelection)
        return;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        // The sector's own lines are left out, or the link pen would paint over the outline just
        // drawn.
        if (l.tag != tag || LineTouchesSector(l, n))
            continue;
        // In Hexen-format levels the tag field can also hold a TID or a polyobject number, so an
        // equal number counts only when the special acts on sector tags.
        if (gMapFormat == GAME_HEXEN && (l.special == 0 || !ActsOnSectorTags(l)))
            continue;
        HighlightObject(dc, HIGHLIGHT_TAG_LINK_LINE, i, gTagLinkPen, mode, 1);
    }
}

}  // namespace

void HighlightObject(HDC dc, uint16_t type, int32_t n, HPEN pen, uint16_t mode, uint16_t noLinks)
{
    // Callers may pass -1 for no object.
    if (n < 0 || !gLevel.vertexes)
        return;
    HGDIOBJ oldPen = SelectObject(dc, pen);
    int oldBkMode = SetBkMode(dc, OPAQUE);
    // Saving the state also protects the nested calls: a Hexen line that marks its things in
    // exclusive-or gets the copy operation back before it draws the tagged outlines.
    int oldRop = GetROP2(dc);
    switch (type) {
    case OBJ_THINGS:
        if (n < gLevel.thingCount)
            HighlightThing(dc, n, pen, mode, noLinks);
        break;
    case OBJ_LINEDEFS:
    case HIGHLIGHT_TAG_LINK_LINE:
    case HIGHLIGHT_LINK_LINE:
        if (n < gLevel.lineDefCount)
            HighlightLine(dc, type, n, pen, mode, noLinks);
        break;
    case OBJ_VERTEXES:
        if (n < gLevel.vertexCount)
            HighlightVertex(dc, n, pen, mode);
        break;
    case OBJ_SECTORS:
        if (n < gLevel.sectorCount)
            HighlightSector(dc, n, pen, mode, noLinks);
        break;
    }
    SelectObject(dc, oldPen);
    SetBkMode(dc, oldBkMode);
    SetROP2(dc, oldRop);
}

void HighlightObjectList(HDC dc, uint16_t type, const IndexNode* list, uint16_t mode)
{
    HGDIOBJ oldPen = SelectObject(dc, gSelectedPen);
    int oldRop = SetROP2(dc, R2_COPYPEN);
    int oldBkMode = SetBkMode(dc, OPAQUE);
    if (type == OBJ_SECTORS) {
        // Going through the lines on the outside draws a line shared by two listed sectors only
        // once.
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            bool listed = false;
            for (const IndexNode* n = list; n && !listed; n = n->next)
                listed = LineTouchesSector(l, (int32_t)n->value);
            if (!listed)
                continue;
            if (mode == 1) {
                DrawOneLineDef(dc, (uint32_t)i, 8);
            } else {
                ScreenLine s = LineOnScreen(i);
                SelectObject(dc, gMapBackPen);
                DrawScreenLine(dc, s);
                SelectObject(dc, gSelectedPen);
                DrawScreenLine(dc, s);
            }
        }
    } else if (type == OBJ_LINEDEFS) {
        for (const IndexNode* n = list; n; n = n->next) {
            // Numbers past the last linedef are skipped, since LineOnScreen would read beyond the
            // array.
            if (n->value >= (uint32_t)gLevel.lineDefCount)
                continue;
            ScreenLine s = LineOnScreen((int32_t)n->value);
            if (OffScreen(s))
                continue;
            SelectObject(dc, gMapBackPen);
            DrawMarkedLine(dc, s.x1, s.y1, s.x2, s.y2, 1, 0);
            if (mode == 1) {
                DrawOneLineDef(dc, n->value, RestoreMode());
            } else {
                SelectObject(dc, gSelectedPen);
                DrawMarkedLine(dc, s.x1, s.y1, s.x2, s.y2, 0, 0);
            }
        }
    } else {
        // Things and vertexes go one by one through HighlightObject, which checks the range and
        // keeps the mark lists, so a box already shown is not drawn over.
        for (const IndexNode* n = list; n; n = n->next)
            HighlightObject(dc, type, (int32_t)n->value, gSelectedPen, mode, 0);
    }
    SelectObject(dc, oldPen);
    SetROP2(dc, oldRop);
    SetBkMode(dc, oldBkMode);
}

void DrawTagLine(HDC dc, int32_t L)
{
    if (!gEditorSettings.tagLine || L < 0 || L >= gLevel.lineDefCount)
        return;
    ScreenLine s = LineOnScreen(L);
    // The middle is taken in screen coordinates: ends at (10, 20) and (50, 80) give (30, 50).
    int mx = (s.x1 + s.x2) / 2, my = (s.y1 + s.y2) / 2;
    // Must come before the segment is overwritten, because erasing reads the old end points. It
    // also keeps the screen to one tag line at a time.
    EraseTagLine(dc);
    HGDIOBJ old = SelectObject(dc, gColorPens[RoleColor(ROLE_TAGGED)]);
    DrawMarkedLine(dc, mx, my, gMouseX, gMouseY, 0, 0);
    SelectObject(dc, old);
    gTagLineShown = L;
    gTagLineSegment[0] = mx;
    gTagLineSegment[1] = my;
    gTagLineSegment[2] = gMouseX;
    gTagLineSegment[3] = gMouseY;
}

// Only the records go; nothing is drawn. If a box were still on the screen, the next request to
// mark that object would draw it a second time and so erase it.
void ClearHighlightMarks()
{
    FreeWorkList(&gThingSelectMarks);
    FreeWorkList(&gThingCurrentMarks);
    FreeWorkList(&gVertexSelectMarks);
    FreeWorkList(&gVertexCurrentMarks);
    gTagLineShown = -1;
}
