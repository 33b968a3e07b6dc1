// shapes.cpp - building the closed shapes of the rectangle and polygon tools.
#include "edittools/shapes.h"
#include "edittools/names.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controltexture.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "core/coresettings.h"
#include "core/iwad.h"
#include "core/locate.h"
#include "core/objprim.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/builders_lines.h"
#include "edittools/drawsectors.h"
#include "edittools/mergecheck.h"
#include "edittools/nearlines.h"
#include "common/controlsettings.h"
#include "mapview/viewstate.h"
#include "edittools/splitops.h"
#include "edittools/toolframe.h"
#include "mapview/editmode.h"
#include "mapview/pick.h"
#include "mapview/view.h"

namespace {

constexpr uint32_t kNew = 0xFFFFFFFFu;

bool IsSkyFlat(const char* flat) { return strncasecmp(flat, "F_SKY1", 5) == 0; }

void ToolError(HWND window, const char* line1, const char* line2 = nullptr, const char* line3 = nullptr,
               const char* line4 = nullptr)
{
    MessageWindow(window, MSGW_INFO_CENTERED, "Tool Error", line1, line2, line3, line4, (const char*)nullptr);
}

// Gives a linedef's side (1 first, 2 second) sector, when that side exists.
void SetLineSideSector(int32_t L, int side, int32_t sector)
{
    uint32_t sd = side == 1 ? gLevel.lineDefs[L].frontSide : gLevel.lineDefs[L].backSide;
    if (sd != LINE_SIDE_NONE && sd < (uint32_t)gLevel.sideDefCount)
        gLevel.sideDefs[sd].sector = (uint32_t)sector;
}

// A new default sidedef; its number.
uint32_t AddSideDef(int32_t sector)
{
    InsertObject(&gLevel, OBJ_SIDEDEFS, kNew, 0, 0);
    uint32_t sd = (uint32_t)gLevel.sideDefCount - 1;
    gLevel.sideDefs[sd].sector = (uint32_t)sector;
    return sd;
}

// The part of the level by the first n tool points: the lines that a side
// of the shape can meet or hold, and those within the merge tolerance of a
// point.
Near NearToolPoints(int n)
{
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < n; i++) {
        minX = std::min(minX, (double)gToolPointsX[i]), maxX = std::max(maxX, (double)gToolPointsX[i]);
        minY = std::min(minY, (double)gToolPointsY[i]), maxY = std::max(maxY, (double)gToolPointsY[i]);
    }
    return Near(minX, minY, maxX, maxY, std::max(Near::kReach, gEditorSettings.vertexMergeTolerance + 1));
}

// 1 when the point lies on a linedef, as the vertex split after the tool
// judges it (within the merge tolerance).
bool OnLineDef(const Near& near, int32_t x, int32_t y)
{
    double t = gEditorSettings.vertexMergeTolerance;
    for (uint32_t L : near.lines)
        if (LineDefTouchesBox((int32_t)L, x - t, y - t, x + t, y + t))
            return true;
    return false;
}

// The lines that a ray towards +x from a point in the rows y1 .. y2, right
// of x, can meet, in ascending number.
std::vector<uint32_t> LinesAcrossRows(double x, double y1, double y2)
{
    std::vector<uint32_t> across;
    for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        if (std::min(a.y, b.y) <= y2 && std::max(a.y, b.y) > y1 && std::max(a.x, b.x) > x)
            across.push_back((uint32_t)L);
    }
    return across;
}

// The sector at the centre, else at the first point inside a sector. A
// point on a sector's wall lies on its edge, not in it: a shape drawn into
// the gap between two rooms, its corners on their walls, is a room of its
// own. Each point is looked at a fraction of a unit off the whole units, so
// that the look along its row meets no vertex.
int32_t EnclosingSector(const Near& near, int32_t cx, int32_t cy, int n)
{
    int32_t e = SectorRoundPoint(cx + 0.37, cy + 0.53);
    if (e >= 0 || n < 1)
        return e;
    // The points' looks meet only the lines across their rows.
    int32_t minX = gToolPointsX[0], minY = gToolPointsY[0], maxY = gToolPointsY[0];
    for (int i = 1; i < n; i++) {
        minX = std::min(minX, gToolPointsX[i]);
        minY = std::min(minY, gToolPointsY[i]), maxY = std::max(maxY, gToolPointsY[i]);
    }
    const std::vector<uint32_t> across = LinesAcrossRows(minX + 0.37, minY + 0.53, maxY + 0.53);
    for (int i = 0; i < n && e < 0; i++)
        if (!OnLineDef(near, gToolPointsX[i], gToolPointsY[i]))
            e = SectorRoundPoint(gToolPointsX[i] + 0.37, gToolPointsY[i] + 0.53, &across);
    return e;
}

// The points fit the 16-bit map; else "Tool Error" and 0.
int PointsInMap(HWND window, int n)
{
    for (int i = 0; i < n; i++)
        if (gToolPointsX[i] < -32768 || gToolPointsX[i] > 32767 || gToolPointsY[i] < -32768 ||
            gToolPointsY[i] > 32767) {
            ToolError(window, "The shape reaches past the edge of the map!", "",
                      "Make it smaller or move it further in.");
            return 0;
        }
    return 1;
}

void SelectNewObjects(int32_t firstLine, int32_t firstSector)
{
    if (gEditMode == OBJ_LINEDEFS) {
        FreeIndexList(&gSelection);
        for (int32_t i = firstLine; i < gLevel.lineDefCount; i++)
            PushIndex(&gSelection, (uint32_t)i);
    } else if (gEditMode == OBJ_SECTORS) {
        FreeIndexList(&gSelection);
        for (int32_t i = firstSector; i < gLevel.sectorCount; i++)
            PushIndex(&gSelection, (uint32_t)i);
    }
    ComputeLevelBounds(&gLevel);
}

// Door: the four corners (the last four vertexes P3, P2, P1, P0) become two
// faces and two edges for the door builder.
void BuildDoorFrame(HWND window, int32_t enclosing)
{
    const uint32_t v = (uint32_t)gLevel.vertexCount - 4;  // P3, P2, P1, P0
    const uint32_t ends[4][2] = {{v + 1, v}, {v + 1, v + 2}, {v + 3, v + 2}, {v + 3, v}};
    IndexNode* lines = nullptr;
    for (auto& e : ends) {
        InsertObject(&gLevel, OBJ_LINEDEFS, kNew, 0, 0);
        int32_t L = gLevel.lineDefCount - 1;
        uint32_t sd = AddSideDef(enclosing);
        gLevel.lineDefs[L].startVertex = e[0];
        gLevel.lineDefs[L].endVertex = e[1];
        gLevel.lineDefs[L].frontSide = sd;
        PushIndex(&lines, (uint32_t)L);
    }
    MakeDoorFromLineDefs(window, lines);
    FreeIndexList(&lines);
    ComputeLevelBounds(&gLevel);
}

// The segment of tool points i and i + 1 (the last closing to the first).
void RingSide(int n, int i, Vertex* a, Vertex* b)
{
    *a = {(int16_t)gToolPointsX[i], (int16_t)gToolPointsY[i]};
    *b = {(int16_t)gToolPointsX[(i + 1) % n], (int16_t)gToolPointsY[(i + 1) % n]};
}

// 1 when the ring of the first n tool points crosses a linedef of the
// level; with touching, also when a point lies on a vertex or a line or a
// side runs along one. Only a line whose box comes within half a unit of a
// side's box meets the side.
bool RingMeetsLines(const Near& near, int n, bool touching)
{
    for (uint32_t L : near.lines) {
        const Vertex& c = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& d = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        for (int i = 0; i < n; i++) {
            Vertex a, b;
            RingSide(n, i, &a, &b);
            if (std::max(a.x, b.x) + 1 < std::min(c.x, d.x) || std::min(a.x, b.x) - 1 > std::max(c.x, d.x) ||
                std::max(a.y, b.y) + 1 < std::min(c.y, d.y) || std::min(a.y, b.y) - 1 > std::max(c.y, d.y))
                continue;
            if (SegmentsMeet(a, b, c, d, touching))
                return true;
        }
    }
    return false;
}

// 1 when a linedef of the level lies inside the ring (one that meets the
// ring aside): its start lies in the ring's box, so it is a near one.
bool RingEnclosesLines(const Near& near, int n)
{
    for (uint32_t L : near.lines) {
        const Vertex& v = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        bool in = false;
        for (int i = 0, j = n - 1; i < n; j = i++)
            if ((gToolPointsY[i] > v.y) != (gToolPointsY[j] > v.y) &&
                v.x < gToolPointsX[i] + (double)(v.y - gToolPointsY[i]) * (gToolPointsX[j] - gToolPointsX[i]) /
                                            (gToolPointsY[j] - gToolPointsY[i]))
                in = !in;
        if (in)
            return true;
    }
    return false;
}

// Builds the closed ring of the first n tool points (counter-clockwise
// inside a sector, clockwise in the void) with its sectors. A plain shape
// that meets or encloses lines of the level is drawn as the LineDraw tool
// draws it, cutting what it crosses; a themed one (or a door) across walls
// is refused, since its rings would cross them.
int BuildClosedShape(HWND window, Near& near, int n, int32_t enclosing, int themeArg, int16_t depth, bool rectangle)
{
    if (!CheckToolPointsDistinct(window, n) || !PointsInMap(window, n))
        return 0;
    if (rectangle && (themeArg == 6 || themeArg == 7 || themeArg == SHAPE_DOOR) && enclosing < 0) {
        ToolError(window, "Teleports and Doors have to be made inside a sector.", "",
                  "Please restart and keep the object inside a sector", "when you create it.");
        return 0;
    }
    const int32_t firstLine = gLevel.lineDefCount, firstSector = gLevel.sectorCount;
    if (themeArg == SHAPE_DIRECT && (RingMeetsLines(near, n, true) || RingEnclosesLines(near, n))) {
        if (!DrawToolPointRing(window, n, near))
            return 0;
        SelectNewObjects(firstLine, firstSector);
        return 1;
    }
    // A themed shape or a door may stand against walls (a door reaches
    // from wall to wall: the check after the tool joins its corners).
    if (RingMeetsLines(near, n, false)) {
        ToolError(window, "The shape crosses lines of the level!", "", "Place it clear of the walls,",
                  "or make it without a theme.");
        return 0;
    }
    PushUndo(1);
    const uint32_t firstVertex = (uint32_t)gLevel.vertexCount;
    for (int i = 0; i < n; i++)
        InsertObject(&gLevel, OBJ_VERTEXES, kNew, gToolPointsX[i], gToolPointsY[i]);
    if (themeArg == SHAPE_DOOR) {
        BuildDoorFrame(window, enclosing);
        SelectNewObjects(firstLine, firstSector);
        return 1;
    }
    const bool outside = enclosing < 0;
    int32_t own = -1;
    if (outside) {
        InsertObject(&gLevel, OBJ_SECTORS, kNew, 0, 0);
        own = gLevel.sectorCount - 1;
    }
    IndexNode* lines = nullptr;
    for (int k = 0; k < n; k++) {
        InsertObject(&gLevel, OBJ_LINEDEFS, kNew, 0, 0);
        int32_t L = gLevel.lineDefCount - 1;
        uint32_t sd = AddSideDef(outside ? own : enclosing);
        uint32_t a = firstVertex + (uint32_t)k, b = firstVertex + (uint32_t)((k + 1) % n);
        gLevel.lineDefs[L].startVertex = outside ? b : a;
        gLevel.lineDefs[L].endVertex = outside ? a : b;
        gLevel.lineDefs[L].frontSide = sd;
        PushIndex(&lines, (uint32_t)L);
    }
    IndexNode* inner = nullptr;
    if (outside) {
        inner = AssignShapeSectors(window, 2, lines, -1, -1, near.lines);
    } else if (themeArg > 0) {
        int32_t ring = -1;
        if (themeArg > 1) {
            ApplyShapeTheme(depth, firstLine, themeArg - 1);
            // Lines the ring encloses go to its inner sector.
            ring = gLevel.sectorCount - 1;
        }
        inner = AssignShapeSectors(window, 1, lines, ring, enclosing, near.lines);
    } else {
        InsertObject(&gLevel, OBJ_SECTORS, (uint32_t)enclosing, 0, 0);
        int32_t inside = gLevel.sectorCount - 1;
        gLevel.sectors[inside].special = 0;
        gLevel.sectors[inside].tag = 0;
        for (int32_t L = firstLine; L < gLevel.lineDefCount; L++) {
            uint32_t sd = AddSideDef(inside);
            gLevel.lineDefs[L].backSide = sd;
            gLevel.lineDefs[L].flags = 4;
            SetLumpNameField(gLevel.sideDefs[sd].middle, "-");
            SetLumpNameField(gLevel.sideDefs[gLevel.lineDefs[L].frontSide].middle, "-");
        }
        inner = AssignShapeSectors(window, 1, lines, inside, enclosing, near.lines);
    }
    FreeIndexList(&inner);
    FreeIndexList(&lines);
    SelectNewObjects(firstLine, firstSector);
    return 1;
}

}  // namespace

int CheckToolPointsDistinct(HWND window, int count)
{
    for (int i = 0; i < count; i++)
        for (int j = i + 1; j < count; j++)
            if (gToolPointsX[i] == gToolPointsX[j] && gToolPointsY[i] == gToolPointsY[j]) {
                ToolError(window, "2 or more vertices occupy the same location!", "",
                          "You made the size too small or the grid is", "forcing them to the same coordinates!");
                return 0;
            }
    return 1;
}

void ApplyShapeTheme(int16_t depth, int32_t firstLine, int theme)
{
    const int32_t lastLine = gLevel.lineDefCount;
    InsertObject(&gLevel, OBJ_SECTORS, kNew, 0, 0);
    const int32_t inner = gLevel.sectorCount - 1;
    const bool hexen = gMapFormat == GAME_HEXEN;
    uint16_t flags = 20;
    if (theme == THEME_TELEPORT_EXIT) {
        for (int32_t L = firstLine; L < lastLine; L++) {
            gLevel.lineDefs[L].special = hexen ? 70 : 97;
            gLevel.lineDefs[L].tag = 0;
        }
        if (hexen)
            flags = 532;
    }
    if (theme == THEME_TELEPORT_ENTRANCE && lastLine > firstLine) {
        double sx = 0, sy = 0;
        for (int32_t L = firstLine; L < lastLine; L++) {
            sx += gLevel.vertexes[gLevel.lineDefs[L].startVertex].x;
            sy += gLevel.vertexes[gLevel.lineDefs[L].startVertex].y;
        }
        int32_t count = lastLine - firstLine;
        InsertObject(&gLevel, OBJ_THINGS, kNew, (int32_t)(sx / count), (int32_t)(sy / count));
        gLevel.things[gLevel.thingCount - 1].type = 14;
    }
    const TextureControl& tc = gTextureControl;
    bool warned = false;
    for (int32_t L = firstLine; L < lastLine; L++) {
        uint32_t own = AddSideDef(inner);
        gLevel.lineDefs[L].backSide = own;
        gLevel.lineDefs[L].flags = flags;
        uint32_t front = gLevel.lineDefs[L].frontSide;
        if (front == LINE_SIDE_NONE)
            continue;
        int32_t outer = LineSideSector(gLevel, L, 1);
        if (outer >= 0) {
            const Sector out = gLevel.sectors[outer];
            Sector& in = gLevel.sectors[inner];
            SideDef& fs = gLevel.sideDefs[front];
            SideDef& is = gLevel.sideDefs[own];
            const int32_t F = out.floorHeight, C = out.ceilingHeight, d = depth;
            auto ceilingOrSky = [&](const char* flat) {
                SetLumpNameField(in.ceilingFlat, IsSkyFlat(out.ceilingFlat) ? out.ceilingFlat : flat);
            };
            switch (theme) {
            case THEME_SUNKEN_POOL:
                in.floorHeight = ClampShapeHeight(F - d), in.ceilingHeight = (int16_t)C;
                SetLumpNameField(in.floorFlat, tc.poolBottom), memcpy(in.ceilingFlat, out.ceilingFlat, 8);
                SetLumpNameField(is.lower, tc.poolSide);
                break;
            case THEME_PEDESTAL:
                in.floorHeight = ClampShapeHeight(F + d), in.ceilingHeight = (int16_t)C;
                SetLumpNameField(in.floorFlat, tc.pedestalTop), memcpy(in.ceilingFlat, out.ceilingFlat, 8);
                SetLumpNameField(fs.lower, tc.pedestalSide);
                break;
            case THEME_LIGHT_BOX:
                in.floorHeight = ClampShapeHeight(F + d), in.ceilingHeight = ClampShapeHeight(C - d);
                SetLumpNameField(in.floorFlat, tc.lightTopBottom), SetLumpNameField(in.ceilingFlat, tc.lightTopBottom);
                SetLumpNameField(fs.lower, tc.pedestalSide), SetLumpNameField(fs.upper, tc.pedestalSide);
                break;
            case THEME_WALL_WINDOW:
                in.floorHeight = ClampShapeHeight(F + 24), in.ceilingHeight = ClampShapeHeight(F + 24 + std::max(d, 4));
                SetLumpNameField(in.floorFlat, tc.windowTopBottom),
                    SetLumpNameField(in.ceilingFlat, tc.windowTopBottom);
                SetLumpNameField(fs.lower, tc.pedestalSide), SetLumpNameField(fs.upper, tc.pedestalSide);
                break;
            case THEME_TELEPORT_EXIT:
            case THEME_TELEPORT_ENTRANCE: {
                bool exit = theme == THEME_TELEPORT_EXIT;
                in.floorHeight = ClampShapeHeight(F + d), in.ceilingHeight = (int16_t)C;
                SetLumpNameField(in.floorFlat, exit ? tc.teleExitFloor : tc.teleEntryFloor);
                ceilingOrSky(exit ? tc.teleExitCeiling : tc.teleEntryCeiling);
                SetLumpNameField(fs.lower, tc.teleportSide);
                break;
            }
            default: break;
            }
            in.light = out.light;
            if (in.floorHeight > in.ceilingHeight && !warned) {
                warned = true;
                ToolError(gMainWindow, "The floor is higher than the ceiling. Please fix!");
            }
        }
        SetLumpNameField(gLevel.sideDefs[own].middle, "-");
        SetLumpNameField(gLevel.sideDefs[front].middle, "-");
    }
}

// 1 when (x, y) lies inside the ring of lines (crossing count): a line of
// the box round the ring but outside it is not one the ring holds.
static bool InsideRing(const IndexNode* lines, double x, double y)
{
    bool in = false;
    for (const IndexNode* n = lines; n; n = n->next)
        in ^= CrossesRayFrom(gLevel.vertexes[gLevel.lineDefs[n->value].startVertex],
                             gLevel.vertexes[gLevel.lineDefs[n->value].endVertex], x, y);
    return in;
}

IndexNode* AssignShapeSectors(HWND window, uint16_t mode, const IndexNode* lines, int32_t S, int32_t O,
                              const std::vector<uint32_t>& near)
{
    if (!lines)
        return nullptr;
    S = (int16_t)S, O = (int16_t)O;  // only the low 16 bits count
    int32_t minX = 32766, minY = 32766, maxX = -32766, maxY = -32766;
    for (const IndexNode* n = lines; n; n = n->next) {
        const LineDef& l = gLevel.lineDefs[n->value];
        if (l.frontSide == LINE_SIDE_NONE) {
            ErrorBox(window, "line %d sideDef1 is missing?", (int)n->value);
            return nullptr;
        }
        if (mode == 1 && l.backSide == LINE_SIDE_NONE)
            mode = 2;
        const Vertex& v = gLevel.vertexes[l.startVertex];
        minX = std::min<int32_t>(minX, v.x), maxX = std::max<int32_t>(maxX, v.x);
        minY = std::min<int32_t>(minY, v.y), maxY = std::max<int32_t>(maxY, v.y);
    }
    IndexNode* inner = nullptr;
    for (uint32_t i : near) {
        const Vertex& v = gLevel.vertexes[gLevel.lineDefs[i].startVertex];
        if (v.x >= minX && v.x <= maxX && v.y >= minY && v.y <= maxY && !IndexListContains(lines, i) &&
            InsideRing(lines, v.x, v.y))
            PushIndex(&inner, i);
    }
    const int32_t first = (int32_t)lines->value;
    int32_t F;
    if (mode != 2) {
        F = S;
        if (!inner) {
            if (O == -1)
                return nullptr;
            if (FindSectorBesideLineDefAny(first, 1, nullptr, nullptr) == O) {
                for (const IndexNode* n = lines; n; n = n->next)
                    SetLineSideSector((int32_t)n->value, 1, O);
            } else if (FindSectorBesideLineDefAny(first, 2, nullptr, nullptr) == O) {
                for (const IndexNode* n = lines; n; n = n->next)
                    SetLineSideSector((int32_t)n->value, 2, O);
            }
            return nullptr;
        }
    } else {
        F = LineSideSector(gLevel, first, 1);
        if (!inner) {
            int32_t T = -2;
            for (const IndexNode* n = lines; n && T == -2; n = n->next) {
                int32_t met = -1;
                if (FindSectorBesideLineDefAny((int32_t)n->value, 1, &met, nullptr) >= 0 && met >= 0 &&
                    IndexListContains(lines, (uint32_t)met))
                    T = LineSideSector(gLevel, (int32_t)n->value, 1);
            }
            if (T == -2)
                T = O;
            if (T == -1)
                T = F;
            for (const IndexNode* n = lines; n; n = n->next) {
                SetLineSideSector((int32_t)n->value, 1, T);
                gLevel.lineDefs[n->value].backSide = LINE_SIDE_NONE;
            }
            return nullptr;
        }
    }
    // With enclosed lines: which side of the ring faces the outer sector.
    auto known = [&](int32_t met) {
        return met >= 0 && !IndexListContains(inner, (uint32_t)met) && !IndexListContains(lines, (uint32_t)met);
    };
    int side = 0;
    for (const IndexNode* n = lines; n && !side; n = n->next) {
        int32_t met = -1;
        if (FindSectorBesideLineDefAny((int32_t)n->value, 1, &met, nullptr) == O && known(met))
            side = 2;
        else if (FindSectorBesideLineDefAny((int32_t)n->value, 2, &met, nullptr) == O && known(met))
            side = 1;
    }
    int32_t T;
    if (O != -1 && side) {
        T = O;
    } else {
        T = O;
        int32_t H = -1;
        for (const IndexNode* n = inner; n; n = n->next) {
            int32_t L = (int32_t)n->value, met = -1, metSide = -1;
            bool metRing = false;
            if (FindSectorBesideLineDefAny(L, 1, &met, &metSide) == F && met >= 0 &&
                !IndexListContains(inner, (uint32_t)met) && IndexListContains(lines, (uint32_t)met) &&
                gLevel.lineDefs[L].frontSide != LINE_SIDE_NONE) {
                T = LineSideSector(gLevel, L, 1), H = metSide, metRing = true;
            } else if (FindSectorBesideLineDefAny(L, 2, &met, &metSide) == F && met >= 0 &&
                       !IndexListContains(inner, (uint32_t)met) && IndexListContains(lines, (uint32_t)met) &&
                       gLevel.lineDefs[L].backSide != LINE_SIDE_NONE) {
                T = LineSideSector(gLevel, L, 2), H = metSide, metRing = true;
            }
            if (metRing)
                break;
        }
        if (T == -1)
            T = F;
        if (H != -1)
            for (const IndexNode* n = lines; n; n = n->next) {
                const LineDef& l = gLevel.lineDefs[n->value];
                if (l.frontSide == (uint32_t)H) {
                    side = 1;
                    break;
                }
                if (l.backSide == (uint32_t)H) {
                    side = 2;
                    break;
                }
            }
    }
    for (const IndexNode* n = lines; n; n = n->next) {
        if (side == 2)
            SetLineSideSector((int32_t)n->value, 1, T);
        else if (side == 1)
            SetLineSideSector((int32_t)n->value, 2, T);
    }
    if (T >= 0 && F >= 0)
        for (const IndexNode* n = inner; n; n = n->next)
            for (int k = 1; k <= 2; k++)
                if (LineSideSector(gLevel, (int32_t)n->value, k) == T)
                    SetLineSideSector((int32_t)n->value, k, F);
    for (const IndexNode* n = inner; n; n = n->next) {
        int32_t L = (int32_t)n->value;
        if (FindSectorBesideLineDefAny(L, 1, nullptr, nullptr) == T && gLevel.lineDefs[L].frontSide != LINE_SIDE_NONE)
            SetLineSideSector(L, 1, T);
        else if (FindSectorBesideLineDefAny(L, 2, nullptr, nullptr) == T &&
                 gLevel.lineDefs[L].backSide != LINE_SIDE_NONE)
            SetLineSideSector(L, 2, T);
    }
    if (mode == 2)
        for (const IndexNode* n = lines; n; n = n->next)
            gLevel.lineDefs[n->value].backSide = LINE_SIDE_NONE;
    return inner;
}

int BuildPolygonShape(HWND window, int n, int32_t cx, int32_t cy, int themeArg, int16_t depth)
{
    Near near = NearToolPoints(n);
    return BuildClosedShape(window, near, n, EnclosingSector(near, cx, cy, n), themeArg, depth, false);
}

int BuildRectangleShape(HWND window, int themeArg, int16_t depth)
{
    int64_t sx = 0, sy = 0;
    for (int i = 0; i < 4; i++)
        sx += gToolPointsX[i], sy += gToolPointsY[i];
    Near near = NearToolPoints(4);
    int32_t enclosing = EnclosingSector(near, (int32_t)(sx / 4), (int32_t)(sy / 4), 4);
    // The corners P0 .. P3 become the points P3, P2, P1, P0: counter-clockwise.
    int32_t xs[4], ys[4];
    for (int i = 0; i < 4; i++)
        xs[i] = gToolPointsX[3 - i], ys[i] = gToolPointsY[3 - i];
    for (int i = 0; i < 4; i++)
        gToolPointsX[i] = xs[i], gToolPointsY[i] = ys[i];
    gToolPointsX[4] = xs[0], gToolPointsY[4] = ys[0];
    return BuildClosedShape(window, near, 4, enclosing, themeArg, depth, true);
}

// --- domes and pits ---------------------------------------------------------------

namespace {

void SetDomeTextures(int32_t L, int type)
{
    const char* side = gTextureControl.stairToolTextures[3];
    LineDef& l = gLevel.lineDefs[L];
    if ((type == 4 || type == 7) && l.frontSide != LINE_SIDE_NONE)
        SetLumpNameField(gLevel.sideDefs[l.frontSide].lower, side);
    if ((type == 6 || type == 7) && l.frontSide != LINE_SIDE_NONE)
        SetLumpNameField(gLevel.sideDefs[l.frontSide].upper, side);
    if (type == 5 && l.backSide != LINE_SIDE_NONE)
        SetLumpNameField(gLevel.sideDefs[l.backSide].lower, side);
}

// The heights (and flats and light) of one level of the dome.
void SetDomeHeights(Sector& sec, int type, int32_t h, int32_t floor0, int32_t ceiling0, int16_t light)
{
    const TextureControl& tc = gTextureControl;
    if (type == 4 || type == 7)
        sec.floorHeight = ClampShapeHeight(floor0 + h);
    if (type == 5)
        sec.floorHeight = ClampShapeHeight(floor0 - h);
    if (type == 6 || type == 7)
        sec.ceilingHeight = ClampShapeHeight(ceiling0 - h);
    if (type != 6)
        SetLumpNameField(sec.floorFlat, tc.stairToolTextures[1]);
    if (type >= 6)
        SetLumpNameField(sec.ceilingFlat, tc.stairToolTextures[0]);
    if (type == 7)
        sec.light = light;
}

struct RingSpecial {
    uint32_t special;
    uint16_t arg0;
    uint8_t arg1;
};

// One ring of a dome: the spokes (in turn round the centre) cut 1/r of the
// way in, a ring linedef and sector per wedge, heights by the ring's level.
// The inner pieces of the spokes, in the same order, go to out.
void AddDomeRing(int r, int S, const std::vector<int32_t>& spokes, RingSpecial sp, int32_t model, int32_t enclosing,
                 int32_t first, const DomeSpecs& dome, std::vector<int32_t>* out)
{
    out->clear();
    if (r < 1)
        return;
    for (int32_t L : spokes) {
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        if (std::abs(a.x - b.x) < 3 && std::abs(a.y - b.y) < 3)
            return;  // too small for another ring
    }
    const int32_t countAtStart = gLevel.sectorCount;
    std::vector<uint32_t> ring;
    for (int32_t L : spokes) {
        const LineDef l = gLevel.lineDefs[L];
        const Vertex a = gLevel.vertexes[l.startVertex], b = gLevel.vertexes[l.endVertex];
        InsertObject(&gLevel, OBJ_VERTEXES, kNew, a.x - (a.x - b.x) / r, a.y - (a.y - b.y) / r);
        uint32_t v = (uint32_t)gLevel.vertexCount - 1;
        ring.push_back(v);
        out->push_back(SplitLinedefAtVertex((uint32_t)L, v));
    }
    const size_t m = ring.size();
    for (size_t k = 0; k < m; k++) {
        // The wedge between spoke k and the next: the front of inner piece k.
        const int32_t piece = (*out)[k], nextPiece = (*out)[(k + 1) % m];
        const int32_t s = LineSideSector(gLevel, piece, 1);
        InsertObject(&gLevel, OBJ_SECTORS, (uint32_t)model, 0, 0);
        int32_t R = gLevel.sectorCount - 1;
        gLevel.sectors[R].special = 0, gLevel.sectors[R].tag = 0;
        InsertObject(&gLevel, OBJ_LINEDEFS, kNew, 0, 0);
        int32_t L = gLevel.lineDefCount - 1;
        uint32_t front = AddSideDef(s), back = AddSideDef(R);
        LineDef& line = gLevel.lineDefs[L];
        // Counter-clockwise round the centre: the front faces out, into the
        // part of the wedge that stays.
        line.startVertex = ring[k], line.endVertex = ring[(k + 1) % m], line.flags = 4;
        line.frontSide = front, line.backSide = back;
        line.special = sp.special, line.tag = sp.arg0, line.args[0] = sp.arg1;
        SetLumpNameField(gLevel.sideDefs[front].middle, "-"), SetLumpNameField(gLevel.sideDefs[back].middle, "-");
        SetDomeTextures(L, dome.type);
        SetLineSideSector(piece, 1, R);
        if (LineSideSector(gLevel, nextPiece, 2) == s)
            SetLineSideSector(nextPiece, 2, R);
    }
    const int32_t F0 = gLevel.sectors[enclosing].floorHeight, C0 = gLevel.sectors[enclosing].ceilingHeight;
    const int32_t H = dome.height;
    int32_t h1 = (int32_t)((double)(S - r + 1) / S * H);
    int32_t h2 = (r == 2 && S >= 2 && dome.flatTop) ? h1 : (int32_t)((double)(S - r + 2) / S * H);
    for (int32_t i = first; i < countAtStart; i++)
        SetDomeHeights(gLevel.sectors[i], dome.type, h1, F0, C0, dome.light);
    for (int32_t i = countAtStart; i < gLevel.sectorCount; i++)
        SetDomeHeights(gLevel.sectors[i], dome.type, h2, F0, C0, dome.light);
}

}  // namespace

int BuildDomeShape(HWND window, int n, int32_t cx, int32_t cy, const DomeSpecs& dome)
{
    if (!CheckToolPointsDistinct(window, n) || !PointsInMap(window, n))
        return 0;
    Near near = NearToolPoints(n);
    const int32_t enclosing = EnclosingSector(near, cx, cy, n);
    if (enclosing < 0) {
        ToolError(window, "Domes and Pits have to be made inside a sector.", "",
                  "Please restart and keep the object inside a sector", "when you create it.");
        return 0;
    }
    // The polygon as an inner sector, then its wedges round the centre.
    if (!BuildClosedShape(window, near, n, enclosing, SHAPE_DIRECT, 0, false))
        return 0;
    const int32_t firstLine = gLevel.lineDefCount - n;
    const uint32_t firstVertex = (uint32_t)gLevel.vertexCount - (uint32_t)n;
    const int32_t model = gLevel.sectorCount - 1, firstSector = model;
    InsertObject(&gLevel, OBJ_VERTEXES, kNew, cx, cy);
    const uint32_t centre = (uint32_t)gLevel.vertexCount - 1;
    const int32_t firstWedge = gLevel.sectorCount;
    const int32_t firstSpoke = gLevel.lineDefCount;
    for (int k = 0; k < n; k++) {
        InsertObject(&gLevel, OBJ_SECTORS, (uint32_t)model, 0, 0);
        gLevel.sectors[firstWedge + k].special = 0, gLevel.sectors[firstWedge + k].tag = 0;
    }
    for (int k = 0; k < n; k++) {
        InsertObject(&gLevel, OBJ_LINEDEFS, kNew, 0, 0);
        int32_t L = gLevel.lineDefCount - 1;
        uint32_t front = AddSideDef(firstWedge + k), back = AddSideDef(firstWedge + (k + n - 1) % n);
        LineDef& l = gLevel.lineDefs[L];
        l.startVertex = firstVertex + (uint32_t)k, l.endVertex = centre, l.flags = 4;
        l.frontSide = front, l.backSide = back;
        SetLumpNameField(gLevel.sideDefs[front].middle, "-"), SetLumpNameField(gLevel.sideDefs[back].middle, "-");
    }
    const bool hexen = gMapFormat == GAME_HEXEN;
    RingSpecial sp{0, 0, 0};
    for (int k = 0; k < n; k++) {
        int32_t L = firstLine + k;
        SetLineSideSector(L, 2, firstWedge + k);
        gLevel.lineDefs[L].flags = 4;
        SetDomeTextures(L, dome.type);
        LineDef& l = gLevel.lineDefs[L];
        if (hexen && gProject.zdoomHexenFormat) {
            l.special = 181;
            l.tag = dome.type != 6 ? 2 : 0;
            l.args[0] = dome.type >= 6 ? 2 : 0;
        } else if (gProject.zdoomBoomTypes) {
            l.special = dome.type == 6 ? 344 : dome.type == 7 ? 345 : 343;
        }
        sp = {l.special, l.tag, l.args[0]};
    }
    if (dome.sections < 2) {
        for (int32_t i = firstSector; i < gLevel.sectorCount; i++)
            SetDomeHeights(gLevel.sectors[i], dome.type, dome.height, gLevel.sectors[i].floorHeight,
                           gLevel.sectors[i].ceilingHeight, dome.light);
    } else {
        std::vector<int32_t> list;
        for (int k = 0; k < n; k++)
            list.push_back(firstSpoke + k);
        // Each ring sets the level of the sectors the ring before it made
        // (the wedges for the outermost) and of its own.
        int32_t previousLevel = firstWedge;
        for (int r = dome.sections; r >= 2 && !list.empty(); r--) {
            std::vector<int32_t> out;
            int32_t start = gLevel.sectorCount;
            AddDomeRing(r, dome.sections, list, sp, model, enclosing, previousLevel, dome, &out);
            previousLevel = start;
            list = out;
        }
    }
    ComputeLevelBounds(&gLevel);
    return 1;
}

namespace {
// The linedef count when the running tool command started.
int32_t sLinesBefore = 0;
}  // namespace

void SelectLinedefsAddedSince(HWND window, ObjectSet* set, int mode)
{
    if (mode == 0) {
        sLinesBefore = set->lineDefCount;
        return;
    }
    if (set->lineDefCount > sLinesBefore) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        const bool lineMode = gEditMode == OBJ_LINEDEFS;
        IndexNode* kept = nullptr;
        if (lineMode)
            FreeIndexList(&gSelection);
        else
            kept = gSelection, gSelection = nullptr;
        for (int32_t i = sLinesBefore; i < set->lineDefCount; i++)
            PushIndex(&gSelection, (uint32_t)i);
        if (mode == 1)
            CheckLineDefVertexes(window, &gSelection, gEditorSettings.expertMode ? 0 : 1);
        if (lineMode) {
            int32_t last = -1;
            for (const IndexNode* n = gSelection; n; n = n->next)
                last = std::max(last, (int32_t)n->value);
            gCurrentObject = last;
            gPrevCurrentObject = -1;
        } else {
            FreeIndexList(&gSelection);
            gSelection = kept;
        }
    }
    ComputeLevelBounds(set);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}
