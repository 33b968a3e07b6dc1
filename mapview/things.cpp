// things.cpp - things on the map and the thing filter.
#include "mapview/things.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/gdidraw.h"
#include "mapview/mapprims.h"
#include "common/gdires.h"
#include "common/utils.h"
#include "mapview/viewstate.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "mapview/mapdraw.h"
#include "pictures/picboxes.h"

// Switches by thing group. IsThingShown uses them to choose which things are drawn in full, and
// HexenLabel reads two of them again, so switching a group off there also removes its labels in
// modes where the filter itself is not applied.
ThingFilter gThingFilter;

// Indexed by ThingType::kind. Entry 0 is null because kind 0 has no bitmap; DrawThingBitmap
// accepts 1 to 46 only, so the table size and that range check must change together. Some kinds
// share a picture, for example 24 and 32 to 35.
static const char* const kKindBitmaps[47] = {nullptr,
                                             "BMPSOUND",
                                             "BMPOUNDSEQ",
                                             "BMPAMBIENT",
                                             "BMPMAPSPOT",
                                             "BMPMAPSPOTGRAV",
                                             "BMPPOLYOBJ",
                                             "BMPPOLYCRUSH",
                                             "BMPPOLYANCHOR",
                                             "BMPHATE",
                                             "BMPFOUNTAIN",
                                             "BMPSPARKS",
                                             "BMPBRIDGE",
                                             "BMPSLOPE",
                                             "BMPDECAL",
                                             "BMPCAMERAAIM",
                                             "BMPCAMERASECURE",
                                             "BMPCAMERAMOVING",
                                             "BMPPATROLPOINT",
                                             "BMPPATROLSPECIAL",
                                             "BMPPATHFOLLOW",
                                             "BMPWATER",
                                             "BMPPUSH",
                                             "BMPPULL",
                                             "BMPACTION",
                                             "BMPACTORMOVER",
                                             "BMPSKYBOXSILENCE",
                                             "BMPSKYBOXPICK",
                                             "BMPSKYBOXVIEW",
                                             "BMPACTORMOVER",
                                             "BMPINTERPOLPOINT",
                                             "BMPINTERPOLSPECIAL",
                                             "BMPACTION",
                                             "BMPACTION",
                                             "BMPACTION",
                                             "BMPACTION",
                                             "BMPSLOPEFLOORHERE",
                                             "BMPSLOPECEILHERE",
                                             "BMPSETFLOORSLOPE",
                                             "BMPSETCEILSLOPE",
                                             "BMPCOPYFLOORPLANE",
                                             "BMPCOPYCEILPLANE",
                                             "BMPSECRETTRIG",
                                             "BMP3DBOX",
                                             "BMPDECORATE",
                                             "BMP3DFLOOR",
                                             "BMPUNKNOWN"};

// Decides from the group switch first and the thing's flag bits second. The two map formats take
// separate paths: outside Hexen format one flag mask decides, while in Hexen format each mask that
// applies must match at least one bit.
int32_t IsThingShown(uint32_t categoryId, uint16_t flags, uint16_t type)
{
    const ThingFilter& f = gThingFilter;
    // Category ids are small negative numbers held unsigned, and the addition wraps them to a
    // small group number: 0xFFFF8002 (-32766) becomes 2.
    uint32_t n = categoryId + 32768u;
    if (!IsHexenFormat()) {
        uint16_t sw;
        switch (n) {
        case 2: sw = f.playerTeleMapspot; break;
        case 3: sw = f.enemies; break;
        case 4: sw = f.weapons; break;
        case 5: sw = f.ammunition; break;
        case 6: sw = f.keys; break;
        case 8: sw = f.artifacts; break;
        // Returns before the flag tests, so outside Hexen format these things show at any skill.
        // Group 7 has no case here and falls under allOther too.
        default: return f.allOther ? 1 : 0;
        }
        if (!sw)
            return 0;
        // Here the enemy mask, when set, replaces the skill mask. On the Hexen path below it is an
        // additional condition.
        if (n == 3 && gThingEnemyMask)
            return (flags & gThingEnemyMask) != 0;
        return (flags & gThingSkillMask) != 0;
    }
    // The predicates below take a whole Thing, but only the type is known here; the other fields
    // stay zero.
    Thing probe{};
    probe.type = type;
    uint16_t sw;
    switch (n) {
    // Group 2 mixes several sorts of thing, so the type picks the switch. A type that is none of
    // them has no switch and goes straight on to the flag tests.
    case 2:
        if (IsPolyObjThing(&probe))
            sw = f.polyObjects;
        else if (IsMapSpotThing(&probe) || IsPlayerStartThing(&probe))
            sw = f.playerTeleMapspot;
        else
            sw = 1;
        break;
    case 3: sw = f.enemies; break;
    case 4: sw = f.weapons; break;
    case 5: sw = f.ammunition; break;
    case 6: sw = f.keys; break;
    case 7: sw = f.puzzle; break;
    case 8: sw = f.artifacts; break;
    default: sw = f.allOther; break;
    }
    if (!sw)
        return 0;
    if (n == 3 && gThingEnemyMask && !(flags & gThingEnemyMask))
        return 0;
    if (!(flags & gThingSkillMask))
        return 0;
    // The class bits are not tested when the project is in zdoomHexenFormat.
    if (!gProject.zdoomHexenFormat && !(flags & gThingClassMask))
        return 0;
    // With deathMatch on, the game mode bits are ignored; with it off, a thing needs at least one
    // bit of gThingModeMask.
    if (!f.deathMatch && !(flags & gThingModeMask))
        return 0;
    return 1;
}

// Returns 0 when the kind has no bitmap, which tells DrawThingSprite to draw the sprite instead.
// The result is 1 for a valid kind even if the bitmap fails to load, so no sprite replaces it
// then.
int16_t DrawThingBitmap(HWND window, HDC dc, const ThingType* type, int x, int y, int halfSize, int backgroundColor)
{
    if (!type || type->kind < 1 || type->kind > 46)
        return 0;
    // A window is given only when the picture has it to itself: the whole client area is filled.
    // The map passes null, so what is already drawn around the thing stays.
    if (window) {
        HBRUSH brush = backgroundColor == RoleColor(ROLE_BACK_LEVEL)     ? gMapBackBrush
                       : backgroundColor == RoleColor(ROLE_BACK_THINGS)  ? gThingBackBrush
                       : backgroundColor == RoleColor(ROLE_GRAPHIC_FILL) ? gDialogFillBrush
                                                                         : gColorBrushes[backgroundColor & 63];
        RECT r;
        GetClientRect(window, &r);
        FillRect(dc, &r, brush);
    }
    HBITMAP bitmap = LoadBitmap(gInstance, kKindBitmaps[type->kind]);
    if (bitmap) {
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, bitmap);
        // Stretches the whole bitmap to a square centred on x, y: halfSize 8 gives 16 by 16 pixels
        // whatever the bitmap's own size.
        StretchBlt(dc, x - halfSize, y - halfSize, 2 * halfSize, 2 * halfSize, mem, 0, 0, info.bmWidth, info.bmHeight,
                   SRCCOPY);
        // The bitmap has to leave the memory DC first, since GDI does not delete a bitmap that is
        // still selected.
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bitmap);
    }
    return 1;
}

// The arrow of a thing's angle: a line from the back point and a triangle
// at the tip; L is 12 for the large arrow, 6 for the small one.
static void DrawAngleArrow(HDC dc, const Thing& t, int sx, int sy, int c, int large)
{
    // Degrees to radians by way of 16-bit angle units: 182 units to a degree, 65536 / 2 pi =
    // 10430.378 units to a radian. 90 degrees gives 16380 / 10430.378 = 1.5704, just short of pi /
    // 2.
    double a = t.angle * 182.0 / 10430.37835;
    int ex = MapToScreenX(std::trunc(t.x + 16 * std::cos(a)));
    int ey = MapToScreenY(std::trunc(t.y + 16 * std::sin(a)));
    double dx = sx - ex, dy = sy - ey;
    // Far zoomed out, the tip and the centre can fall on the same pixel; the minimum of 1 avoids
    // dividing by zero.
    double len = std::max(1.0, std::hypot(dx, dy));
    double L = large ? 12 : 6;
    // A step from the tip back towards the thing, L map units long in screen pixels: the large
    // arrow at scale 0.5 steps back 6 pixels.
    int ux = (int)(dx * L * gMapScale / len), uy = (int)(dy * L * gMapScale / len);
    HGDIOBJ oldPen = SelectObject(dc, gColorPens[RoleColor(ROLE_TWO_SIDED)]);
    if (large)
        DrawLine(dc, 2 * sx - ex, 2 * sy - ey, ex + ux, ey + uy);
    else
        DrawLine(dc, 2 * sx - ex, 2 * sy - ey, ex, ey);
    // The tip, then the point one step back, moved sideways both ways by the same step turned 90
    // degrees. The base is therefore twice as wide as the head is deep.
    POINT tri[3] = {{ex, ey}, {ex + ux - uy, ey + uy + ux}, {ex + ux + uy, ey + uy - ux}};
    HGDIOBJ oldBrush;
    if (large) {
        // The pen returned here is not kept, because oldPen already holds the caller's pen for the
        // restore at the end.
        SelectObject(dc, gColorPens[c]);
        oldBrush = SelectObject(dc, gColorBrushes[c]);
    } else {
        oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    }
    Polygon(dc, tri, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

static void DrawOutline(HDC dc, int shape, int sx, int sy, int rs)
{
    // A plus has no outline; the cross that DrawThing adds afterwards is the whole shape.
    if (shape == SHAPE_PLUS)
        return;
    if (shape == SHAPE_SQUARE)
        Rectangle(dc, sx - rs, sy - rs, sx + rs, sy + rs);
    else
        Ellipse(dc, sx - rs, sy - rs, sx + rs, sy + rs);
}

static void WriteText(HDC dc, int x, int y, const std::string& text)
{
    if (!text.empty())
        TextOut(dc, x, y, text.c_str(), (int)text.size());
}

// The Hexen label of a map spot, player start or polyobject ("" for none).
static std::string HexenLabel(const Thing& t)
{
    if (!IsHexenFormat() || !gEditorSettings.numberPolyMapTid)
        return "";
    char text[24];
    if (gThingFilter.playerTeleMapspot && IsMapSpotThing(&t)) {
        snprintf(text, sizeof text, " %hdt", (short)t.tid);
        return text;
    }
    // Unlike a map spot, which is labelled even with TID 0, a player start needs a TID of its own.
    if (gThingFilter.playerTeleMapspot && IsPlayerStartThing(&t) && t.tid != 0) {
        snprintf(text, sizeof text, " %hdt", (short)t.tid);
        return text;
    }
    // A polyobject's angle field holds its number rather than a direction, so it is printed here
    // and DrawThing suppresses the arrow.
    if (gThingFilter.polyObjects && IsPolyObjThing(&t)) {
        snprintf(text, sizeof text, " %hdp", (short)t.angle);
        return text;
    }
    return "";
}

// The thing's sprite in its square (an unknown type's picture for a type
// the game does not have).
static void DrawThingSprite(HDC dc, const ThingType* type, int sx, int sy, int rs)
{
    int back = MapBackgroundColor();
    // Compared by address: this one object stands for every unknown type.
    if (type == &gUnknownThingType) {
        // This call takes top before left, unlike DIBTrimmed below, which takes x before y.
        DrawImageInRect(nullptr, dc, 0x8000 | 4, "BMPUNKNOWN", 0, sy - rs, sx - rs, sy + rs, sx + rs);
        return;
    }
    if (!DrawThingBitmap(nullptr, dc, type, sx, sy, rs, back)) {
        // Small things keep their sprite inside half the square, so
        // neighbours stay apart.
        int half = type->height < 33 && rs > 3 ? rs / 2 : rs;
        // For example, rs 10 with height 16 draws within 5 pixels of the centre, while height 56
        // uses all 10.
        DIBTrimmed(nullptr, dc, sx - half, sy - half, sx + half, sy + half, type->sprite, back);
    }
}

// The thing as its shape (with outlines on) and its label: the Hexen
// label, or its TID when asked. Gives the colour the cross is drawn in
// (black for a printed thing without a Hexen label).
static int DrawThingShape(HDC dc, const Thing& t, int sx, int sy, int rs, int c, int shape,
                          const std::string& shapeText, int noArrow, int16_t printing)
{
    int style = gEditorSettings.thingDisplay;
    std::string label = HexenLabel(t);
    if (label.empty()) {
        if (printing)
            c = 0;
        if (gEditorSettings.numberPolyMapTid && t.tid != 0) {
            char text[24];
            snprintf(text, sizeof text, " %hdt", (short)t.tid);
            label = text;
        }
    }
    if (!label.empty()) {
        // A label takes the place of the angle arrow, which is drawn only for unlabelled things.
        if (style == 1) {
            DrawOutline(dc, shape, sx, sy, rs);
            WriteText(dc, sx, sy, shapeText + label);
        } else {
            WriteText(dc, sx, sy, label);
        }
    } else if (style == 1) {
        DrawOutline(dc, shape, sx, sy, rs);
        if (!noArrow)
            DrawAngleArrow(dc, t, sx, sy, c, 1);
        WriteText(dc, sx, sy, shapeText);
    }
    return c;
}

void DrawThing(HWND window, HDC dc, int32_t index, int16_t printing)
{
    if (index == -1)
        return;
    // Drops the top bit, so 0x80000005 draws thing 5.
    index &= 0x7FFFFFFF;
    if (!gLevel.things || index >= gLevel.thingCount)
        return;
    const Thing& t = gLevel.things[index];
    int sx = MapToScreenX(t.x), sy = MapToScreenY(t.y);
    // Only the centre is tested: a large thing whose centre is just outside the map area is not
    // drawn at all, even if its edge would reach in.
    if (sx < 0 || sx > gMapWidth || sy < 0 || sy > gMapHeight)
        return;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldText = SetTextColor(dc, printing ? RGB(0, 0, 0) : RGB(255, 255, 255));
    HGDIOBJ oldBrush =
        SelectObject(dc, gEditorSettings.displaySolidThings ? (HGDIOBJ)gMapBackBrush : GetStockObject(NULL_BRUSH));
    HGDIOBJ oldFont = SelectObject(dc, gFontLarge);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));

    const ThingType* type = GetThingTypeOfThing(&t);
    int c = type->colour & 63;
    int shape = type->shape;
    std::string shapeText;
    // Text shapes need a scale above 0.35 to be drawn; below that the thing shrinks to its cross.
    // The copy stops after 9 characters even without a terminator.
    if (shape == SHAPE_CHAR) {
        if (gMapScale > 0.35f)
            shapeText = std::string(type->label, strnlen(type->label, 9)) + " ";
        else
            shape = SHAPE_PLUS;
    }
    if (shape == SHAPE_DEFAULT)
        shape = gEditorSettings.displayRoundThings ? SHAPE_ROUND : SHAPE_SQUARE;
    // Radius 20 at scale 0.125 gives 2 pixels; the minimum of 1 keeps the square from vanishing.
    int rs = std::max(1, (int)(type->radius * gMapScale));
    SelectObject(dc, gColorPens[c]);
    int hexenPoly = IsHexenFormat() && IsPolyObjThing(&t);
    int noArrow = IsHexenFormat() && (hexenPoly || type->kind == KIND_BRIDGE);
    int style = gEditorSettings.thingDisplay;

    if (style == 2 || (gEditMode == 1 && gThingsBackground)) {
        DrawThingSprite(dc, type, sx, sy, rs);
        if (style == 2 && !noArrow)
            DrawAngleArrow(dc, t, sx, sy, c, 0);
    } else {
        c = DrawThingShape(dc, t, sx, sy, rs, c, shape, shapeText, noArrow, printing);
    }
    SelectObject(dc, gColorPens[c]);
    // Drawn last so that it lies over the sprite or outline, in the colour DrawThingShape may have
    // changed to black for printing.
    DrawMapCross(dc, t.x, t.y, type->kind == KIND_BRIDGE ? GetThingRadius(&t) : 65535);

    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
}

void DrawVertexesAndThings(HWND window, HDC dc, uint16_t printing)
{
    if (gEditMode == 4 || gEditorSettings.alwaysShowVertex)
        DrawVertexMarks(dc);
    if (!gLevel.lineDefs || !gLevel.things)
        return;
    // Used for the bare crosses below. DrawThing restores the pen it finds, so this one stays
    // selected through the loop.
    HGDIOBJ oldPen = SelectObject(dc, gColorPens[RoleColor(ROLE_TWO_SIDED)]);
    int full = gMapScale >= 0.1f;
    for (int32_t i = 0; i < gLevel.thingCount; i++) {
        const Thing& t = gLevel.things[i];
        int shown = full;
        // The filter applies only in things mode. In other modes each thing is drawn in full from
        // scale 0.1 up, and below that as a cross.
        if (full && gEditMode == 1) {
            // A thing without any flags would fail every mask test, so it is treated as having
            // them all.
            uint16_t flags = t.flags ? t.flags : 0xFFFF;
            shown = IsThingShown(GetThingCategoryId(t.type), flags, t.type);
        }
        // A thing the filter rejects still leaves a cross, so its position stays visible.
        if (shown)
            DrawThing(window, dc, i, (int16_t)printing);
        else
            DrawMapCross(dc, t.x, t.y, 65535);
    }
    SelectObject(dc, oldPen);
}
