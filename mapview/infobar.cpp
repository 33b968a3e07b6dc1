// infobar.cpp - painting the info bar of each edit mode.
#include "mapview/infobar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "core/lumps.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/gametables.h"
#include "core/iwad.h"
#include "core/locate.h"
#include "core/objects.h"
#include "mapview/things.h"
#include "pictures/picboxes.h"

// Draws the panel that describes the selected thing, linedef, vertex or sector, and records where
// its clickable parts lie. RefreshInfoPanel obtains a context and palette, then PaintInfoPanel
// checks the object number, turns a bad one into -1 and hands over to the painter of the edit
// mode. The painters share global state: hot boxes and first flag cells for click handling,
// argument names parsed from type descriptions, and picture names that let unchanged textures be
// skipped. Anything that wipes the panel's pixels must therefore also empty those picture names,
// or the pictures stay blank.
InfoHot gInfoHot;
InfoFlagCells gInfoFlagCells;
char gInfoShownNames[8][12];
char gArgNames[5][48];

// Zeroed hot boxes contain no point, so nothing can be hit until the next paint fills them in
// again. gLastInfoObject is not touched here.
void ResetInfoBarState()
{
    gInfoHot = InfoHot{};
    gInfoFlagCells = InfoFlagCells{};
    ForgetInfoPictures();
    memset(gArgNames, 0, sizeof gArgNames);
}

void ForgetInfoPictures() { memset(gInfoShownNames, 0, sizeof gInfoShownNames); }

// Both edges are excluded: a box with left 10 and right 12 is hit at x = 11 alone, and a point on
// the border shared by two touching boxes belongs to neither.
int InfoBoxContains(const InfoHotBox& b, int x, int y)
{
    return b.left < x && x < b.right && b.top < y && y < b.bottom;
}

int BoomTypes() { return gMapFormat < 3 && gProject.zdoomBoomTypes; }

// The project option counts only together with the Hexen map format, so a setting left on in a
// project of another format has no effect here.
static int ZdoomHexen() { return IsHexenFormat() && gProject.zdoomHexenFormat; }

int GeneralizedSectorLayout() { return ZdoomHexen() || BoomTypes(); }

// The linedef array pointer serves as the sign that a level is in memory; the painters read the
// level arrays without testing their pointers.
static int LevelLoaded() { return gLevel.lineDefs != nullptr; }

// --- flag cells ---

std::vector<InfoFlagCell> InfoFlagCellLayout(int family, int* step)
{
    std::vector<InfoFlagCell> cells;
    auto add = [&](int entry, uint16_t mask, uint32_t label, int column) {
        cells.push_back(InfoFlagCell{entry, mask, label, column});
    };
    *step = 0;
    if (family == OBJ_THINGS) {
        if (IsHexenFormat()) {
            *step = 48;
            for (int i = 0; i < 5; i++)
                add(i, (uint16_t)(1 << i), 1503 + i, 0);
            // The two Hexen variants differ in more than labels: ZDoom swaps bits 5 to 7 for bits
            // 11 to 14, which gives six rows in both columns, while plain Hexen has five rows on
            // the left and six on the right. Bits 8 to 10 follow in either case.
            if (gProject.zdoomHexenFormat) {
                add(11, 2048, 1517, 0);
                add(12, 4096, 1518, 1);
                add(13, 8192, 1519, 1);
                add(14, 16384, 1520, 1);
            } else {
                for (int i = 5; i < 8; i++)
                    add(i, (uint16_t)(1 << i), 1510 + (i - 5), 1);
            }
            for (int i = 8; i < 11; i++)
                add(i, (uint16_t)(1 << i), 1513 + (i - 8), 1);
        } else if (BoomTypes()) {
            *step = 62;
            for (int i = 0; i < 4; i++)
                add(i, (uint16_t)(1 << i), 1523 + i, 0);
            for (int i = 4; i < 7; i++)
                add(i, (uint16_t)(1 << i), 1523 + i, 1);
        } else {
            for (int i = 0; i < 5; i++)
                add(i, (uint16_t)(1 << i), 1523 + i, 0);
        }
    } else if (family == OBJ_LINEDEFS) {
        // These are bit numbers in display order, not cell positions. The label tables are indexed
        // by bit, so the left column in Hexen reads bits 0, 2, 6, 1, 5 and gets labels 1420, 1421,
        // 1422, 1423, 1424. Reordering one of these lists moves a mask together with its label.
        static const int firstColumn[5] = {0, 2, 6, 1, 5};
        static const int secondColumn[4] = {3, 4, 7, 8};
        if (IsHexenFormat()) {
            *step = 50;
            static const uint32_t labels[9] = {1420, 1423, 1421, 1425, 1426, 1424, 1422, 1427, 1428};
            for (int e : firstColumn)
                add(e, (uint16_t)(1 << e), labels[e], 0);
            if (gProject.zdoomHexenFormat)
                add(18, 0x2000, 1460, 0);
            for (int e : secondColumn)
                add(e, (uint16_t)(1 << e), labels[e], 1);
            add(9, 0x200, 1441, 1);
            if (gProject.zdoomHexenFormat)
                add(19, 0x8000, 1461, 1);
        } else {
            *step = 84;
            static const uint32_t labels[10] = {1450, 1453, 1451, 1455, 1456, 1454, 1452, 1457, 1458, 1459};
            for (int e : firstColumn)
                add(e, (uint16_t)(1 << e), labels[e], 0);
            for (int e : secondColumn)
                add(e, (uint16_t)(1 << e), labels[e], 1);
            if (BoomTypes())
                add(9, 0x200, 1459, 1);
        }
    } else if (family == OBJ_SECTORS && GeneralizedSectorLayout()) {
        *step = 50;
        // The left column holds the four values of a two-bit number, not four flags: 0, 0x20,
        // 0x40, 0x60 with Boom types, or 0, 0x100, 0x200, 0x300 with ZDoom Hexen. The right column
        // holds real single bits counted up from flag, such as 0x80, 0x100, 0x200 with Boom types.
        uint16_t unit = ZdoomHexen() ? 0x100 : 0x20;
        uint16_t flag = ZdoomHexen() ? 0x400 : 0x80;
        for (int i = 0; i < 4; i++)
            add(i, (uint16_t)(unit * i), 1540 + i, 0);
        for (int i = 0; i < 3; i++)
            add(4 + i, (uint16_t)(flag << i), 1544 + i, 1);
    }
    return cells;
}

// Rows are 15 pixels apart while the first rectangles set by the painters are 14 high, which
// leaves a one-pixel gap. With first.top 44, the third cell of a column (k = 2) has its top at 74.
RECT InfoFlagCellRect(const RECT& first, int column, int k, int step)
{
    RECT r = first;
    OffsetRect(&r, column * step, k * 15);
    return r;
}

// Walks the cells of a family: f(cell, rectangle).
template <class F> static void ForEachFlagCell(int family, const RECT& first, F f)
{
    int step = 0;
    std::vector<InfoFlagCell> cells = InfoFlagCellLayout(family, &step);
    // Each column counts its own rows, so cells of both columns may be mixed in the table. The
    // column indexes this array directly and must be 0 or 1.
    int row[2] = {0, 0};
    for (const InfoFlagCell& c : cells)
        f(c, InfoFlagCellRect(first, c.column, row[c.column]++, step));
}

void DrawThingFlagCells(HDC dc, uint16_t flags)
{
    ForEachFlagCell(OBJ_THINGS, gInfoFlagCells.things, [&](const InfoFlagCell& c, const RECT& r) {
        DrawFlagCell(dc, (flags & c.mask) != 0, c.label, &r);
    });
}

void DrawLineDefFlagCells(HDC dc, uint16_t flags)
{
    ForEachFlagCell(OBJ_LINEDEFS, gInfoFlagCells.lineDefs, [&](const InfoFlagCell& c, const RECT& r) {
        DrawFlagCell(dc, (flags & c.mask) != 0, c.label, &r);
    });
}

void DrawSectorFlagCells(HDC dc, uint16_t special)
{
    // This mask must cover exactly the two-bit field from which InfoFlagCellLayout builds the left
    // column; change both together.
    uint16_t damage = ZdoomHexen() ? 0x300 : 0x60;
    ForEachFlagCell(OBJ_SECTORS, gInfoFlagCells.sectors, [&](const InfoFlagCell& c, const RECT& r) {
        // The left column works like radio buttons, so the whole field is compared. With Boom
        // types and special 0x60, just the 0x60 cell is lit; a plain bit test would also light
        // 0x20 and 0x40, and could never light the cell whose mask is 0.
        int set = c.column == 0 ? (special & damage) == c.mask : (special & c.mask) != 0;
        DrawFlagCell(dc, set, c.label, &r);
    });
}

// --- argument names ---

static void ParseArgNames(const char* description)
{
    memset(gArgNames, 0, sizeof gArgNames);
    const char* plus = strrchr(description, '+');
    if (!plus)
        return;
    int index = 0, count = 0;
    for (const char* p = plus + 1; *p && index < 5; p++) {
        if (*p == '-') {
            index++;
            count = 0;
        } else if (++count < 34) {
            gArgNames[index][count - 1] = *p;
        }
    }
}

// lockArgument is the fourth argument of the special. Things pass args[3], but linedefs pass
// args[2], because a linedef keeps its first argument in the tag field.
void ParseLineArgNames(uint16_t special, uint16_t lockArgument)
{
    ParseArgNames(GetLineDefType(special, lockArgument)->description);
}

// Fills gArgNames and returns the index of the last named argument, which is the number of '-'
// after the last '+', capped at 5. Three names such as "+A-B-C" return 2, and a single name
// returns 0. An unknown type or a description without '+' returns -1.
int ParseThingArgNames(uint16_t type)
{
    const ThingType* record = GetThingType(type);
    const char* description = record->description;
    ParseArgNames(description);
    if (record->number == 0 || !strrchr(description, '+'))
        return -1;
    int index = 0;
    for (const char* p = strrchr(description, '+') + 1; *p && index < 5; p++)
        if (*p == '-')
            index++;
    return index;
}

// --- texts ---

// Names are at most 8 characters: they always fit their 12-byte slot.
static void RememberName(char* slot, const std::string& name)
{
    memset(slot, 0, 12);
    memcpy(slot, name.data(), std::min<size_t>(name.size(), 11));
}

static const SideDef* SideOf(const LineDef& line, int side)
{
    uint32_t s = side == 1 ? line.frontSide : line.backSide;
    // The index is unsigned 32-bit, so it is widened before the comparison with the count; a huge
    // value from a damaged map then stays large and is rejected instead of turning negative.
    if (s == LINE_SIDE_NONE || (int64_t)s >= gLevel.sideDefCount)
        return nullptr;
    return &gLevel.sideDefs[s];
}

// The sector on one side of linedef L, or null when that side or its
// sector is missing.
static const Sector* LineSector(int32_t L, int side)
{
    int32_t s = LineSideSector(gLevel, (uint32_t)L, side);
    return s < 0 ? nullptr : &gLevel.sectors[s];
}

// Both results are zeroed first, so a bad linedef or a vertex number out of range gives 0 and 0. A
// line running 10 right and 10 down gives length 14, from 14.14, and angle -45. Two equal end
// points give angle 0.
void LineDefLengthAngle(int32_t L, int32_t* length, double* angle)
{
    *length = 0;
    *angle = 0;
    if (!IsValidObject(OBJ_LINEDEFS, L))
        return;
    const LineDef& line = gLevel.lineDefs[L];
    if ((int64_t)line.startVertex >= gLevel.vertexCount || (int64_t)line.endVertex >= gLevel.vertexCount)
        return;
    const Vertex& a = gLevel.vertexes[line.startVertex];
    const Vertex& b = gLevel.vertexes[line.endVertex];
    double dx = b.x - a.x, dy = b.y - a.y;
    *length = (int32_t)std::hypot(dx, dy);
    *angle = dx == 0 && dy == 0 ? 0 : std::atan2(dy, dx) * 180 / 3.141592654;
}

// Compares five characters, so any flat name that begins with "F_SKY" counts as sky.
static int SkyCeiling(const Sector* s) { return strncmp(s->ceilingFlat, "F_SKY", 5) == 0; }

int InfoTextureMissing(int32_t L, int side, int slot)
{
    if (!IsValidObject(OBJ_LINEDEFS, L))
        return 0;
    const LineDef& line = gLevel.lineDefs[L];
    const SideDef* sd = SideOf(line, side);
    if (!sd)
        return 0;
    const char* name = slot == 0 ? sd->upper : slot == 1 ? sd->middle : sd->lower;
    if (Name8(name) != "-")
        return 0;
    // Both sectors are fetched by linedef side, so a null s2 means either no second side or a
    // second side whose sector does not exist.
    const Sector* s1 = LineSector(L, 1);
    const Sector* s2 = LineSector(L, 2);
    // A middle texture is demanded just on side 1 of a line with no usable sector behind it; on a
    // two-sided line an empty middle is normal.
    if (slot == 1)
        return side == 1 && s1 && !s2;
    if (!s1 || !s2)
        return 0;
    // Upper and lower are judged from the side being asked about. With ceilings 128 and 96, side 1
    // needs an upper and side 2 does not; with floors 0 and 24, side 1 needs a lower. The upper is
    // excused when both ceilings are sky.
    const Sector* mine = side == 1 ? s1 : s2;
    const Sector* other = side == 1 ? s2 : s1;
    if (slot == 0)
        return mine->ceilingHeight > other->ceilingHeight && !(SkyCeiling(s1) && SkyCeiling(s2));
    return other->floorHeight > mine->floorHeight;
}

// Tag kind of a linedef's tag row: 0 none, 2 a linedef, 1 (or any other) a sector.
static int LineDefTagKind(const LineDef& line)
{
    if (line.tag == 0)
        return 0;
    // The third stored argument goes along with the special, as in the call to ParseLineArgNames,
    // so that lock-dependent types resolve to the same record.
    const LineDefType* record = GetLineDefType(line.special, line.args[2]);
    uint16_t k = record->tagKind;
    if (k == TAG_DUMMY || k == TAG_LINEID || k == TAG_TID || k == TAG_SCRIPT || k == TAG_POLYID)
        return 0;
    // Outside Hexen format, and for unknown specials, the tag is taken to mean a sector. Known
    // Hexen types use their own tag kind without its top bit, which can be 0; the test before the
    // TAG_LINE case keeps that 0 from becoming 2.
    int kind = 1;
    if (IsHexenFormat() && record->number != 0)
        kind = k & 0x7FFF;
    if (kind != 0 && k == TAG_LINE)
        kind = 2;
    return kind;
}

// When several sectors share a tag, the one with the lowest number is returned, so the tag row
// names a single example and not the whole group.
static int32_t FirstSectorWithTag(uint16_t tag)
{
    for (int32_t s = 0; s < gLevel.sectorCount; s++)
        if (gLevel.sectors[s].tag == tag)
            return s;
    return -1;
}

std::string LineDefTagRowText(int32_t L)
{
    if (!IsValidObject(OBJ_LINEDEFS, L))
        return "";
    const LineDef& line = gLevel.lineDefs[L];
    int kind = LineDefTagKind(line);
    // The tag is shown signed: a stored 65535 prints as -1.
    int tag = (int16_t)line.tag;
    if (IsHexenFormat()) {
        // An empty text tells PaintLineDefBox to draw no tag row at all in Hexen format, while the
        // other formats print "n/a" for a tag without a meaning.
        if (kind == 0 || kind == 2)
            return kind == 0 ? "" : (gProject.zdoomHexenFormat ? "tagmiss" : FormatText("Tag%4d (missing)", tag));
        int32_t s = FirstSectorWithTag(line.tag);
        if (gProject.zdoomHexenFormat)
            return s < 0 ? "tagmiss" : FormatText("s%3d", s);
        if (s < 0)
            return FormatText("Tag%4d (missing)", tag);
        return FormatText("Tag%4d %3d=%-.14s", tag, s, GetSectorTypeShortText(gLevel.sectors[s].special));
    }
    if (kind == 0)
        return FormatText("Tag %d n/a", tag);
    if (kind == 2) {
        // The linedef itself carries the tag too, so it has to be skipped or it could be reported
        // as its own target.
        for (int32_t i = 0; i < gLevel.lineDefCount; i++)
            if (i != L && gLevel.lineDefs[i].tag == line.tag)
                return FormatText("Tag :%3d (%3d %s)", tag, i, GetLineDefTypeShortText(&gLevel.lineDefs[i]));
        return FormatText("Tag : %d (missing)", tag);
    }
    int32_t s = FirstSectorWithTag(line.tag);
    if (s < 0)
        return FormatText("Tag : %d (missing)", tag);
    return FormatText("Tag :%3d (%3d %-.16s)", tag, s, GetSectorTypeShortText(gLevel.sectors[s].special));
}

std::string SectorTagLineText(int32_t s, int* found_out)
{
    if (found_out)
        *found_out = 0;
    if (!IsValidObject(OBJ_SECTORS, s))
        return "";
    int16_t tag = (int16_t)gLevel.sectors[s].tag;
    int32_t found = -1, firstWithTag = -1;
    // Tag 0 means untagged, so the scan is skipped for it; otherwise the first untagged linedef
    // would be named. The scan stops at the first linedef whose type really uses its tag for an
    // object.
    for (int32_t i = 0; tag != 0 && i < gLevel.lineDefCount && found < 0; i++) {
        const LineDef& line = gLevel.lineDefs[i];
        if ((int16_t)line.tag != tag)
            continue;
        if (firstWithTag < 0)
            firstWithTag = i;
        int kind = 1;
        if (IsHexenFormat()) {
            const LineDefType* record = GetLineDefType(line.special, line.args[2]);
            uint16_t k = record->tagKind;
            // In Hexen format the tag field is the first argument of the special and may hold a
            // line id, thing id, script or polyobject number. Such a linedef has an equal number
            // by coincidence and must not be reported as acting on this sector.
            if (record->number != 0)
                kind = (k == TAG_LINEID || k == TAG_TID || k == TAG_SCRIPT || k == TAG_POLYID) ? 0 : k & 0x7FFF;
        }
        if (kind != 0)
            found = i;
    }
    if (found < 0 && !IsHexenFormat())
        found = firstWithTag;
    if (found >= 0 && found_out)
        *found_out = 1;
    if (found >= 0)
        return FormatText("LineDef Tag %d (%d) %s", tag, found, GetLineDefTypeShortText(&gLevel.lineDefs[found]));
    // From here on no linedef was found. Hexen returns first because a script may use the tag, and
    // the special tag numbers below are tested just for the other formats.
    if (IsHexenFormat())
        return tag == 0 ? "No LineDef Tag" : FormatText("LineDef Tag %d (script?)", tag);
    if (tag == 99 || tag == 999)
        return FormatText("LineDef Tag %d (stairs?)", tag);
    if (tag == 666)
        return FormatText("LineDef Tag %d (lower@end)", tag);
    if (tag == 667 && gMapFormat < 3)
        return FormatText("LineDef Tag %d (MAP07)", tag);
    if (tag == 0)
        return "No LineDef Tag";
    return FormatText("LineDef Tag %d (missing)", tag);
}

std::string VertexCoordinatesText(int32_t v)
{
    if (!IsValidObject(OBJ_VERTEXES, v))
        return "";
    return FormatText("Coordinates %d,%d", gLevel.vertexes[v].x, gLevel.vertexes[v].y);
}

// --- the boxes ---

static HBRUSH BoxBrush() { return gColorBrushes[RoleColor(ROLE_INFOBOX)]; }

static int MapTextColor() { return RoleColor(ROLE_MAP_TEXT_COLOR); }

// The picture and panel boxes are recorded even when the bar is switched off, before the early
// return. object must be -1 or a valid thing number, as it indexes the array unchecked.
static void PaintThingBox(HDC dc, int32_t object, int L, int B)
{
    SelectMapFont(dc, 4);
    gLastInfoObject[0] = object;
    int T = B - 110;
    gInfoHot.thingPicture = InfoHotBox{L + 263, L + 360, T, B};
    gInfoHot.panel = InfoHotBox{0, L + 360, T, B};
    if (!gEditorSettings.infoBottom)
        return;
    DrawBevelBox(dc, L, T, L + 262, B, BoxBrush());
    if (object == -1) {
        DrawTextField(dc, L + 8, T + 48, 32, 29, "No Thing selected");
        return;
    }
    const Thing& t = gLevel.things[object];
    const ThingType* record = GetThingTypeOfThing(&t);
    const char* sprite = record->number != 0 ? record->sprite : "Unknown";
    int x = (int16_t)t.x, y = (int16_t)t.y;
    int sector = GetThingSector(object);
    if (IsHexenFormat()) {
        ParseThingArgNames(t.type);
        // Tid and PolyId have rows of their own in this box, so a first argument of that name is
        // blanked. This has to follow the parsing, which refills the names.
        if (strncasecmp(gArgNames[0], "Tid", 3) == 0 || strncasecmp(gArgNames[0], "Pol", 3) == 0)
            gArgNames[0][0] = 0;
        const char* angleFormat = IsPolyObjThing(&t) ? "PolyId  %3s" : "Angle   %3s";
        DrawTextField(dc, L + 2, T + 2, 32, MapTextColor(), "T%-4d %-40.40s", object, GetThingTypeDescription(t.type));
        SelectMapFont(dc, 3);
        gInfoHot.thingType = InfoHotBox{L + 5, L + 90, T + 28, T + 87};
        auto row = [&](int k) { return T - 4 + k * 14; };
        if (gEditorSettings.decimalTypes)
            DrawTextLine(dc, L + 5, row(2), "Type  %5d", (int16_t)t.type);
        else
            DrawTextLine(dc, L + 5, row(2), "Type  %04X", t.type);
        DrawTextLine(dc, L + 5, row(3), "Tid    %4d", (int16_t)t.tid);
        DrawTextLine(dc, L + 5, row(4), angleFormat, GetThingAngleText(&t));
        DrawTextLine(dc, L + 5, row(5), "Height%5d", t.z);
        DrawTextLine(dc, L + 5, row(6), "Sector%5d", sector);
        // The last row is shared: a thing with a special shows that special in place of its
        // coordinates and flags.
        if (t.special == 0)
            DrawTextLine(dc, L + 5, row(7), "Coord %5d,%-5d Flags:%04x", x, y, t.flags);
        else
            DrawTextLine(dc, L + 5, row(7), "Spec%4d %-22.22s", t.special,
                         GetLineDefType(t.special, t.args[3])->description);
        // The names parsed from the thing type are replaced by those of its special, because the
        // five values printed below are then the special's arguments.
        if (t.special != 0)
            ParseLineArgNames(t.special, t.args[3]);
        gInfoHot.thingArgs = InfoHotBox{L + 70, L + 170, T + 22, T + 92};
        for (int i = 1; i <= 5; i++) {
            int ry = T + 5 + 14 * i;
            DrawTextField(dc, L + 70, ry, 0, 15, "%6.6s", gArgNames[i - 1]);
            DrawTextField(dc, L + 120, ry, 0, 16, "%4d", t.args[i - 1]);
        }
        SelectMapFont(dc, 3);
        gInfoFlagCells.things = RECT{L + 162, T + 18, L + 210, T + 32};
    } else {
        DrawTextField(dc, L + 2, T + 2, 32, MapTextColor(), "T%-4d %-40.40s", object, GetThingTypeDescription(t.type));
        gInfoHot.thingType = InfoHotBox{L + 5, L + 93, T + 31, T + 83};
        // Rows 2 to 5 start at T + 31 and end at T + 83, which is exactly the height of the
        // thingType hot box. Change the row formula and the box together.
        auto row = [&](int k) { return T + 5 + k * 13; };
        if (gEditorSettings.decimalTypes)
            DrawTextLine(dc, L + 5, row(2), "Type  %5u", t.type);
        else
            DrawTextLine(dc, L + 5, row(2), "Type  %04X", t.type);
        DrawTextLine(dc, L + 5, row(3), "Angle   %3s", GetThingAngleText(&t));
        DrawTextLine(dc, L + 5, row(4), "Coord %5d,%-5d", x, y);
        DrawTextLine(dc, L + 5, row(5), "Sector%5d", sector);
        SelectMapFont(dc, 3);
        // The Boom rectangle is 62 wide to match the column step of 62 for two columns. The plain
        // layout has a single column and can use wider cells.
        gInfoFlagCells.things =
            BoomTypes() ? RECT{L + 130, T + 36, L + 192, T + 50} : RECT{L + 130, T + 22, L + 228, T + 36};
    }
    // The first cell must be set before this call, since the cells are placed from
    // gInfoFlagCells.things.
    DrawThingFlagCells(dc, t.flags);
    SelectMapFont(dc, 2);
    const InfoHotBox& p = gInfoHot.thingPicture;
    DrawBevelBox(dc, p.left, p.top, p.right, p.bottom, BoxBrush());
    int back = RoleColor(ROLE_BACK_LEVEL);
    // The sprite name is used as a fallback when DrawThingBitmap reports that it drew nothing.
    if (!DrawThingBitmap(nullptr, dc, record, p.left + (p.right - p.left) / 2, p.top + (p.bottom - p.top) / 2, 32,
                         back))
        DrawPictureByName(gMainWindow, dc, p.left + 1, p.top + 1, p.right - 1, p.bottom - 2, sprite, 0, back, BOX_FIT);
}

static void PaintVertexBox(HDC dc, int32_t object, int L, int B)
{
    // Unlike the thing, linedef and sector painters, this one leaves the hot boxes and the last
    // object number as they were when the bar is off.
    if (!gEditorSettings.infoBottom)
        return;
    SelectMapFont(dc, 4);
    gLastInfoObject[2] = object;
    gInfoHot.vertexBox = InfoHotBox{L, L + 220, B - 60, B};
    gInfoHot.panel = InfoHotBox{0, L + 220, B - 60, B};
    DrawBevelBox(dc, L, B - 60, L + 220, B, BoxBrush());
    if (object == -1) {
        DrawTextField(dc, L + 28, B - 48, 0, 29, "No Vertex selected");
        return;
    }
    DrawTextField(dc, L + 5, B - 55, 0, MapTextColor(), "Vertex %d", object);
    DrawTextLine(dc, L + 9, B - 28, "%s", VertexCoordinatesText(object).c_str());
}

static void DrawSideTextures(HDC dc, const LineDef* line, int L, int T)
{
    static const char* captions[3] = {"upper", "normal", "lower"};
    for (int side = 1; side <= 2; side++) {
        const SideDef* sd = line ? SideOf(*line, side) : nullptr;
        for (int slot = 0; slot < 3; slot++) {
            std::string name = "-";
            if (sd)
                name = Name8(slot == 0 ? sd->upper : slot == 1 ? sd->middle : sd->lower);
            char* shown = gInfoShownNames[(side - 1) * 3 + slot];
            // The thumbnail is drawn just when the name differs from the one last drawn in this
            // place, which assumes the old pixels are still there. Positions run 0 to 5 across
            // both sides: side 2 lower is 5 and lands at L + 570. A missing side counts as "-".
            if (name != shown) {
                int x = L + 220 + ((side - 1) * 3 + slot) * 70;
                DrawTextureThumbnail(gMainWindow, dc, x, T, 65, name.c_str(), captions[slot]);
            }
            RememberName(shown, name);
        }
    }
}

static void PaintSideBox(HDC dc, int32_t L_line, int side, int L, int B)
{
    int S = side == 1 ? L + 223 : L + 433;
    int left = side == 1 ? L + 220 : L + 430;
    int Y = B - 57;
    DrawBevelBox(dc, left, B - 61, left + 209, B, BoxBrush());
    const LineDef* line = L_line >= 0 ? &gLevel.lineDefs[L_line] : nullptr;
    const SideDef* sd = line ? SideOf(*line, side) : nullptr;
    InfoHotBox& number = side == 1 ? gInfoHot.side1Number : gInfoHot.side2Number;
    InfoHotBox& sector = side == 1 ? gInfoHot.side1Sector : gInfoHot.side2Sector;
    InfoHotBox& offsets = side == 1 ? gInfoHot.side1Offsets : gInfoHot.side2Offsets;
    // No linedef, no sidedef or a sidedef number out of range all end here. The number box then
    // covers the button, and the sector and offset boxes are zeroed so that clicks cannot reach
    // fields that are not drawn.
    if (!sd) {
        number = InfoHotBox{S + 18, S + 196, Y + 20, Y + 44};
        sector = offsets = InfoHotBox{};
        SelectMapFont(dc, 4);
        RECT r{S + 20, Y + 18, S + 190, Y + 42};
        DrawLabelButton(dc, 0, side == 1 ? 1439 : 1438, &r);
        return;
    }
    number = InfoHotBox{S, S + 194, Y + 19, Y + 32};
    sector = InfoHotBox{S, S + 62, Y + 34, Y + 47};
    offsets = InfoHotBox{S + 67, S + 195, Y + 34, Y + 47};
    SelectMapFont(dc, 4);
    const char* names[3] = {sd->upper, sd->middle, sd->lower};
    for (int slot = 0; slot < 3; slot++) {
        std::string name = Name8(names[slot]);
        int x = S + 69 * slot;
        if (InfoTextureMissing(L_line, side, slot)) {
            DrawColorText(dc, x, Y, 1, "missing");
        } else {
            DrawColorText(dc, x, Y, RoleColor(ROLE_INFOBOX_EDGE_TOP), name == "-" ? "       -" : name.c_str());
        }
    }
    SelectMapFont(dc, 3);
    uint32_t sdNumber = side == 1 ? line->frontSide : line->backSide;
    int secNumber = LineSideSector(gLevel, (uint32_t)L_line, side);
    DrawTextLine(dc, S, Y + 18, "sd%d", side);
    DrawTextField(dc, S + 24, Y + 18, 0, 15, "%4d", (int)sdNumber);
    DrawTextLine(dc, S, Y + 34, "sec");
    DrawTextField(dc, S + 24, Y + 34, 0, 15, "%4d", secNumber);
    // A sidedef may point to a sector that does not exist; its heights are then left out, while
    // the negative sector number is still printed above.
    if (const Sector* s = LineSector(L_line, side)) {
        DrawTextField(dc, S + 67, Y + 18, 0, 29, "high%4d (%4d)", s->ceilingHeight - s->floorHeight, s->ceilingHeight);
        DrawTextField(dc, S + 67, Y + 34, 0, 29, "x%-3dy%-3d (%4d)", sd->xOffset, sd->yOffset, s->floorHeight);
    }
}

static void PaintLineDefBox(HDC dc, int32_t object, int L, int B)
{
    int T = B - 131;
    gInfoHot.panel = InfoHotBox{L, L + 639, T, B};
    gLastInfoObject[1] = object;
    const LineDef* line = object >= 0 ? &gLevel.lineDefs[object] : nullptr;
    if (line && gEditorSettings.infoBottom)
        DrawSideTextures(dc, line, L, T);
    SelectMapFont(dc, 4);
    if (!gEditorSettings.infoBottom)
        return;
    DrawBevelBox(dc, L, T, L + 219, B, BoxBrush());
    gInfoHot.lineType =
        IsHexenFormat() ? InfoHotBox{L + 5, L + 100, T + 31, T + 43} : InfoHotBox{L + 5, L + 77, T + 31, T + 44};
    if (!line) {
        DrawTextField(dc, L + 21, T + 27, 0, 29, "No LineDef selected");
    } else {
        int32_t length;
        double angle;
        LineDefLengthAngle(object, &length, &angle);
        DrawTextField(dc, L + 1, T + 2, 27, MapTextColor(), "L%-4d %-34.34s", object, GetLineDefTypeDescription(line));
        uint16_t special = (uint16_t)line->special;
        if (!IsHexenFormat()) {
            DrawTextLine(dc, L + 5, T + 19, "Flags:%04x   Length=%-5d   %3.0f\xB0", line->flags, length, angle);
            if (gEditorSettings.decimalTypes)
                DrawTextLine(dc, L + 5, T + 30, "Type :%3u", special);
            else
                DrawTextLine(dc, L + 5, T + 30, "Type :%04X", special);
            ParseLineArgNames(special, line->args[2]);
            SelectMapFont(dc, 3);
            gInfoFlagCells.lineDefs = RECT{L + 21, T + 44, L + 99, T + 58};
            DrawLineDefFlagCells(dc, line->flags);
            SelectMapFont(dc, 5);
            gInfoHot.lineTag = InfoHotBox{L + 29, L + 197, T + 115, T + 127};
            DrawTextLine(dc, L + 29, T + 117, "%s", LineDefTagRowText(object).c_str());
        } else {
            DrawTextLine(dc, L + 5, T + 18, "Flags:%04x %s", line->flags, GetLineDefFlagsText(line->flags));
            if (gEditorSettings.decimalTypes)
                DrawTextLine(dc, L + 5, T + 27, "Type :%3u", special);
            else
                DrawTextLine(dc, L + 5, T + 27, "Type :%04X", special);
            ParseLineArgNames(special, line->args[2]);
            // gArgNames[1] belongs to args[0], because the first argument of a linedef is kept in
            // its tag.
            if (strncasecmp(gArgNames[1], "Type", 4) == 0) {
                // The argument is a spawn number: look it up in the spawn table.
                ThingType* saved = gThingTypes;
                // The thing descriptions are looked up through the global gThingTypes, so the
                // table is swapped for the duration of one text. It must be restored before
                // anything else asks for a thing type; do not add an early return in between.
                int kind = !gProject.zdoomHexenFormat ? 4 : gGameKind == 3 ? 3 : gGameKind == 5 ? 5 : 1;
                gThingTypes = GetBuiltInThingTable(kind);
                SelectMapFont(dc, 2);
                DrawTextField(dc, L + 79, T + 28, 17, 10, "%-25.25s", GetThingTypeDescription(line->args[0]));
                gThingTypes = saved;
            }
            SelectMapFont(dc, 3);
            gInfoHot.lineArgs = InfoHotBox{L + 5, L + 90, T + 50, T + 120};
            for (int i = 0; i < 5; i++) {
                int y = T + (3 + i) * 14;
                // The five arguments are the tag followed by args[0] to args[3], so value i comes
                // from args[i - 1] once the tag has been shown.
                int value = i == 0 ? line->tag : line->args[i - 1];
                DrawTextField(dc, L + 5, y, 8, 15, "%-9.9s", gArgNames[i]);
                DrawTextField(dc, L + 66, y, 6, 16, "%5d", value);
            }
            gInfoFlagCells.lineDefs = RECT{L + 115, T + 42, L + 163, T + 56};
            DrawLineDefFlagCells(dc, line->flags);
            SelectMapFont(dc, 5);
            DrawTextLine(dc, L + 5, T + 117, "L=%-5d %3.0f\xB0", length, angle);
            gInfoHot.lineTag = InfoHotBox{L + 80, L + 205, T + 117, T + 130};
            std::string tagRow = LineDefTagRowText(object);
            if (!tagRow.empty())
                DrawTextLine(dc, gProject.zdoomHexenFormat ? L + 72 : L + 80, T + 117, "%s", tagRow.c_str());
            SelectMapFont(dc, 2);
        }
    }
    gInfoHot.side1Textures = InfoHotBox{L + 220, L + 429, T, T + 69};
    gInfoHot.side2Textures = InfoHotBox{L + 430, L + 639, T, T + 69};
    PaintSideBox(dc, line ? object : -1, 1, L, B);
    PaintSideBox(dc, line ? object : -1, 2, L, B);
}

static void PaintSectorBox(HDC dc, int32_t object, int L, int B)
{
    gTextCharWidth = 8;
    int T = B - 114;
    gLastInfoObject[3] = object;
    gInfoHot.ceilingFlat = InfoHotBox{L + 266, L + 338, T, B};
    gInfoHot.floorFlat = InfoHotBox{L + 339, L + 411, T, B};
    gInfoHot.panel = InfoHotBox{L, L + 411, T, B};
    if (!gEditorSettings.infoBottom)
        return;
    DrawBevelBox(dc, L, T, L + 265, B, BoxBrush());
    if (object == -1) {
        DrawTextField(dc, L + 5, T + 51, 32, 29, "No Sector selected");
        return;
    }
    const Sector& s = gLevel.sectors[object];
    SelectMapFont(dc, 4);
    DrawTextField(dc, L + 5, T + 3, 32, MapTextColor(), "S%-4d %-40.40s", object, GetSectorTypeDescription(s.special));
    gInfoHot.sectorType = InfoHotBox{L + 5, L + 200, T + 17, T + 30};
    if (gEditorSettings.decimalTypes)
        DrawTextLine(dc, L + 5, T + 21, "Type %3u     Height %-5d", s.special, s.ceilingHeight - s.floorHeight);
    else
        DrawTextLine(dc, L + 5, T + 21, "Type %04X     Height %-5d", s.special, s.ceilingHeight - s.floorHeight);
    SelectMapFont(dc, 5);
    int generalized = GeneralizedSectorLayout();
    // The generalized layout moves the fields to the left and narrows the values to make room for
    // the flag cells, which start at L + 162.
    int labelX = generalized ? L + 5 : L + 28, valueX = generalized ? L + 87 : L + 140;
    static const char* labels[5] = {" Ceiling Height  ", " Floor   Height  ", " Ceiling Texture ", " Floor   Texture ",
                                    " Light   Level   "};
    std::string ceiling = Name8(s.ceilingFlat), floor = Name8(s.floorFlat);
    for (int r = 1; r <= 5; r++) {
        // The five rows start at T + 33 and end at T + 98, the same span as the sectorFields hot
        // box, which the tag row then continues.
        int y = T + 20 + r * 13;
        DrawTextField(dc, labelX, y, 0, 15, "%s", labels[r - 1]);
        std::string value;
        switch (r) {
        case 1: value = FormatText("  %8d  ", s.ceilingHeight); break;
        case 2: value = FormatText("  %8d  ", s.floorHeight); break;
        case 3: value = FormatText("  %8s  ", ceiling.c_str()); break;
        case 4: value = FormatText("  %8s  ", floor.c_str()); break;
        default: value = FormatText("  %8d  ", s.light); break;
        }
        DrawTextField(dc, valueX, y, generalized ? 9 : 0, 29, "%s", value.c_str());
    }
    if (generalized) {
        gInfoHot.sectorFields = InfoHotBox{L + 5, L + 157, T + 33, T + 98};
        gInfoHot.sectorTag = InfoHotBox{L + 5, L + 157, T + 98, T + 111};
        SelectMapFont(dc, 3);
        gInfoFlagCells.sectors = RECT{L + 162, T + 34, L + 210, T + 48};
        DrawSectorFlagCells(dc, s.special);
    } else {
        gInfoHot.sectorFields = InfoHotBox{L + 28, L + 267, T + 33, T + 98};
        gInfoHot.sectorTag = InfoHotBox{L + 5, L + 267, T + 98, T + 111};
    }
    SelectMapFont(dc, 5);
    int found = 0;
    std::string tagLine = SectorTagLineText(object, &found);
    if (found)
        DrawTextLine(dc, L + 32, T + 99, "%s", tagLine.c_str());
    else
        DrawTextLine(dc, L + 37, T + 100, "%s", tagLine.c_str());
    // The ceiling and floor flats use places 6 and 7, after the six wall textures. The bevel box
    // is redrawn along with the picture, so an unchanged flat keeps both frame and picture from an
    // earlier paint.
    if (ceiling != gInfoShownNames[6]) {
        const InfoHotBox& c = gInfoHot.ceilingFlat;
        DrawBevelBox(dc, c.left, c.top, c.right, c.bottom, BoxBrush());
        DrawTextureOrFlatPreview(gMainWindow, dc, L + 270, T + 28, L + 334, B - 8, ceiling.c_str(), nullptr, nullptr,
                                 0);
    }
    if (floor != gInfoShownNames[7]) {
        const InfoHotBox& f = gInfoHot.floorFlat;
        DrawBevelBox(dc, f.left, f.top, f.right, f.bottom, BoxBrush());
        DrawTextureOrFlatPreview(gMainWindow, dc, L + 343, T + 28, L + 408, B - 8, floor.c_str(), nullptr, nullptr, 0);
    }
    // The names are stored after the comparisons above; storing them earlier would make each flat
    // look unchanged and it would not be drawn.
    RememberName(gInfoShownNames[6], ceiling);
    RememberName(gInfoShownNames[7], floor);
}

void PaintInfoPanel(HWND, HDC dc, int32_t object)
{
    if (!LevelLoaded() || !dc)
        return;
    // This is the check the painters depend on: past this point object is -1 or a valid index for
    // the current edit mode. The number is not kept valid by the callers, for example after a
    // change of mode.
    if (!IsValidObject((int16_t)gEditMode, object))
        object = -1;
    // The previous font, pen, brush and text colour are put back at the end, so the caller's
    // context is left as it was. The painters change the font several times, but the first saved
    // one is enough to undo that.
    HGDIOBJ oldFont = SelectObject(dc, gSmallFont);
    HGDIOBJ oldPen = SelectObject(dc, gWhitePen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(GRAY_BRUSH));
    COLORREF oldColor = SetTextColor(dc, ColorRgb(0));
    int L = gMapTextOrigin.left, B = gMapTextOrigin.bottom;
    switch (gEditMode) {
    case OBJ_THINGS: PaintThingBox(dc, object, L, B); break;
    case OBJ_LINEDEFS: PaintLineDefBox(dc, object, L, B); break;
    case OBJ_VERTEXES: PaintVertexBox(dc, object, L, B); break;
    case OBJ_SECTORS: PaintSectorBox(dc, object, L, B); break;
    }
    SetTextColor(dc, oldColor);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
}

void RefreshInfoPanel(HWND window, int32_t object)
{
    // The main window is preferred because the panel's coordinates belong to it; the window passed
    // in serves just when there is no main window yet.
    HWND main = gMainWindow ? gMainWindow : window;
    if (!main || !LevelLoaded())
        return;
    HDC dc = GetDC(main);
    if (!dc)
        return;
    // The palette goes in before the painting so that colours and pictures map correctly on
    // palette displays, and the old one is selected again before the context is released.
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    PaintInfoPanel(main, dc, object);
    SelectDisplayPalette(dc, old, 0, 0);
    ReleaseDC(main, dc);
}
