// stairs.cpp - building stairs and the interactive stair tool.
#include "edittools/stairs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "common/messages.h"
#include "common/utils.h"
#include "mapview/viewstate.h"
#include "core/coresettings.h"
#include "core/iwad.h"
#include "core/objprim.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/linedraw.h"
#include "edittools/names.h"
#include "edittools/shapes.h"
#include "edittools/toolframe.h"
#include "mapview/dragoutline.h"
#include "mapview/editmode.h"
#include "mapview/mapdraw.h"
#include "mapview/pick.h"
#include "mapview/view.h"
#include "platform/dialog.h"

namespace {

constexpr uint32_t kNew = 0xFFFFFFFFu;

uint32_t AddSide(int32_t sector)
{
    InsertObject(&gLevel, OBJ_SIDEDEFS, kNew, 0, 0);
    uint32_t sd = (uint32_t)gLevel.sideDefCount - 1;
    gLevel.sideDefs[sd].sector = (uint32_t)sector;
    return sd;
}

// A new linedef from a to b with a first sidedef in front (and a second in
// back when back >= -1 is not -2); its number.
int32_t AddLine(uint32_t a, uint32_t b, int32_t front, int32_t back, uint16_t flags)
{
    InsertObject(&gLevel, OBJ_LINEDEFS, kNew, 0, 0);
    int32_t L = gLevel.lineDefCount - 1;
    uint32_t f = AddSide(front);
    gLevel.lineDefs[L].startVertex = a;
    gLevel.lineDefs[L].endVertex = b;
    gLevel.lineDefs[L].frontSide = f;
    if (back >= 0)
        gLevel.lineDefs[L].backSide = AddSide(back);
    gLevel.lineDefs[L].flags = flags;
    return L;
}

SideDef& Side(int32_t L, int k)
{
    return gLevel.sideDefs[k == 1 ? gLevel.lineDefs[L].frontSide : gLevel.lineDefs[L].backSide];
}

}  // namespace

namespace {

struct Midpoint {
    int32_t x, y;
};

Midpoint LineMid(int32_t L)
{
    const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
    const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

float Distance(int32_t cx, int32_t cy, Midpoint m) { return std::hypot((float)(m.x - cx), (float)(m.y - cy)); }

void FlipLine(int32_t L)
{
    LineDef& l = gLevel.lineDefs[L];
    std::swap(l.startVertex, l.endVertex);
    std::swap(l.frontSide, l.backSide);
}

// The circular profile of an arch, pipe or tunnel over its rungs (top rung
// first, then the risers from the highest step down), then the sections
// moved so that the lowest floor is the base.
void ApplySlopeProfile(const StairSpecs& specs, const std::vector<int32_t>& work, bool walls, int32_t firstSector,
                       int16_t base, int32_t cx, int32_t cy)
{
    const size_t N = work.size();
    const float d0 = Distance(cx, cy, LineMid(work.back()));
    const float d1 = work.size() > 1 ? Distance(cx, cy, LineMid(work[work.size() - 2])) : d0;
    const float step = d0 - d1;
    const bool hexen = gMapFormat == 4;
    int k = 0, c = 1;
    for (size_t e = 0; e < N; e++) {
        const int32_t L = work[e];
        const bool fixedEnd = e == 0 || e == N - 1;  // the top rung and the first riser
        k += c == 1 ? 1 : -1;
        double x = k > 0 ? step * k / (double)N : 0;
        float r = Distance(cx, cy, LineMid(L));
        double h = d0 * d0 - r * r > 0 ? RoundToInt(std::sqrt(d0 * d0 - r * r) - x) : 0;
        if (r == 0) {
            c = 0;
            continue;
        }
        if (!fixedEnd) {
            LineDef& l = gLevel.lineDefs[L];
            if (hexen && gProject.zdoomHexenFormat) {
                l.special = 181;
                l.tag = specs.slopeType == 2 ? 1 : 0;
                l.args[0] = 1;
            } else if (gProject.zdoomBoomTypes) {
                l.special = specs.slopeType == 2 ? 342 : 341;
            }
        }
        // A wall of a flight in the void keeps its one side on the section.
        if (c == 0 && !(walls && fixedEnd))
            FlipLine(L);
        uint32_t sd = gLevel.lineDefs[L].frontSide;
        if (sd == LINE_SIDE_NONE)
            continue;
        Sector& sec = gLevel.sectors[gLevel.sideDefs[sd].sector];
        if (specs.slopeType == 2) {
            sec.ceilingHeight = ClampShapeHeight((int32_t)(base + h + d0));
            sec.floorHeight = ClampShapeHeight((int32_t)(base - h + d0));
        } else {
            sec.ceilingHeight = ClampShapeHeight((int32_t)(base + h));
            sec.floorHeight = base;
        }
    }
    if (!walls) {
        FlipLine(work.front());
        FlipLine(work.back());
    }
    const int32_t last = gLevel.sectorCount - 1;
    gLevel.sectors[firstSector].light = 0;
    gLevel.sectors[last].light = 0;
    int32_t lowest = 32767;
    for (int32_t i = firstSector; i <= last; i++)
        lowest = std::min<int32_t>(lowest, gLevel.sectors[i].floorHeight);
    for (int32_t i = firstSector; i <= last; i++) {
        Sector& sec = gLevel.sectors[i];
        sec.floorHeight = ClampShapeHeight(sec.floorHeight + base - lowest);
        sec.ceilingHeight = ClampShapeHeight(sec.ceilingHeight + base - lowest);
        if (specs.slopeType == 3)
            sec.ceilingHeight = ClampShapeHeight(sec.ceilingHeight + specs.tunnelSide);
    }
    if (specs.slopeType == 3)
        for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
            LineDef& l = gLevel.lineDefs[L];
            if (l.backSide == LINE_SIDE_NONE || l.frontSide == LINE_SIDE_NONE)
                continue;
            uint32_t back = gLevel.sideDefs[l.backSide].sector;
            if (back == (uint32_t)firstSector || back == (uint32_t)last) {
                l.flags |= 1;
                SetName8(gLevel.sideDefs[l.frontSide].middle, gTextureControl.stairToolTextures[3]);
            }
        }
}

}  // namespace

int BuildStair(HWND window, const StairSpecs& specs, int32_t cx, int32_t cy)
{
    const int n = specs.steps;
    const int points = 2 * n + 2;
    if (n < 1 || !CheckToolPointsDistinct(window, points))
        return 0;
    for (int i = 0; i < points; i++)
        if (gToolPointsX[i] < -32768 || gToolPointsX[i] > 32767 || gToolPointsY[i] < -32768 ||
            gToolPointsY[i] > 32767) {
            MessageWindow(window, MSGW_INFO_CENTERED, "Tool Error", "The stair reaches past the edge of the map!", "",
                          "Make it smaller or move it further in.", (const char*)nullptr);
            return 0;
        }
    PushUndo(1);
    const TextureControl& tc = gTextureControl;
    const bool slope = specs.slopeType >= 1 && specs.slopeType <= 3;
    // Ceiling, floor, step and side: the stair's, or the sloped shapes'.
    const char* ceilingFlat = slope ? tc.stairToolTextures[0] : tc.stairCeiling;
    const char* floorFlat = slope ? tc.stairToolTextures[1] : tc.stairFloor;
    const char* stepTexture = slope ? tc.stairToolTextures[2] : tc.stairStep;
    const char* sideTexture = slope ? tc.stairToolTextures[3] : tc.stairSide;
    const int32_t s = GetObjectInBox(0, OBJ_SECTORS, cx, cy, cx, cy, 0);
    int16_t floorHeight = specs.floorHeight, ceilingHeight = specs.ceilingHeight;
    if (slope) {
        floorHeight = s >= 0 ? gLevel.sectors[s].floorHeight : tc.floorHeight;
        ceilingHeight = s >= 0 ? gLevel.sectors[s].ceilingHeight : tc.ceilingHeight;
    }
    const int32_t firstLine = gLevel.lineDefCount, firstSector = gLevel.sectorCount;
    const uint32_t v0 = (uint32_t)gLevel.vertexCount;
    auto inner = [&](int k) { return v0 + (uint32_t)(2 * k); };
    auto outer = [&](int k) { return v0 + (uint32_t)(2 * k + 1); };
    InsertObject(&gLevel, OBJ_VERTEXES, kNew, gToolPointsX[0], gToolPointsY[0]);
    InsertObject(&gLevel, OBJ_VERTEXES, kNew, gToolPointsX[1], gToolPointsY[1]);
    std::vector<int32_t> risers;
    int32_t previous = s;
    for (int i = 1; i <= n; i++) {
        InsertObject(&gLevel, OBJ_VERTEXES, kNew, gToolPointsX[2 * i], gToolPointsY[2 * i]);
        InsertObject(&gLevel, OBJ_VERTEXES, kNew, gToolPointsX[2 * i + 1], gToolPointsY[2 * i + 1]);
        InsertObject(&gLevel, OBJ_SECTORS, kNew, 0, 0);
        const int32_t step = gLevel.sectorCount - 1;
        Sector& sec = gLevel.sectors[step];
        sec.floorHeight = ClampShapeHeight(floorHeight + i * specs.stepHeight);
        sec.ceilingHeight = ceilingHeight;
        SetName8(sec.floorFlat, floorFlat);
        if (s >= 0 && !slope)
            memcpy(sec.ceilingFlat, gLevel.sectors[s].ceilingFlat, 8);
        else
            SetName8(sec.ceilingFlat, ceilingFlat);
        if (s >= 0 || slope)
            sec.light = specs.light;
        if (s >= 0) {
            // Two-sided cut-outs of the sector: rails outside in s.
            const uint16_t railFlags = slope ? 28 : 4;
            int32_t rail = AddLine(inner(i), inner(i - 1), s, step, railFlags);
            int32_t riser = AddLine(inner(i - 1), outer(i - 1), previous, step, 4);
            int32_t rail2 = AddLine(outer(i - 1), outer(i), s, step, railFlags);
            for (int32_t L : {rail, riser, rail2}) {
                SetName8(Side(L, 1).upper, slope ? sideTexture : "-"), SetName8(Side(L, 1).middle, "-");
                SetName8(Side(L, 1).lower, sideTexture);
                SetName8(Side(L, 2).middle, "-");
                if (slope)
                    SetName8(Side(L, 2).upper, sideTexture), SetName8(Side(L, 2).lower, sideTexture);
            }
            SetName8(Side(riser, 1).lower, stepTexture);
            risers.push_back(riser);
        } else {
            AddLine(inner(i - 1), inner(i), step, -1, 1);
            if (i == 1) {
                // In the void the first riser is the flight's front wall.
                int32_t wall = AddLine(outer(0), inner(0), step, -1, 1);
                SetName8(Side(wall, 1).middle, stepTexture);
                risers.push_back(wall);
            } else {
                int32_t riser = AddLine(inner(i - 1), outer(i - 1), previous, step, 4);
                SetName8(Side(riser, 1).middle, "-"), SetName8(Side(riser, 1).lower, stepTexture);
                SetName8(Side(riser, 2).middle, "-");
                if (slope)
                    SetName8(Side(riser, 2).upper, sideTexture), SetName8(Side(riser, 2).lower, sideTexture);
                risers.push_back(riser);
            }
            AddLine(outer(i), outer(i - 1), step, -1, 1);
        }
        previous = step;
    }
    int32_t top;
    if (s >= 0) {
        top = AddLine(inner(n), outer(n), previous, s, 4);
        SetName8(Side(top, 1).upper, "-"), SetName8(Side(top, 1).middle, "-");
        SetName8(Side(top, 1).lower, stepTexture);
        SetName8(Side(top, 2).upper, tc.upperTexture), SetName8(Side(top, 2).middle, "-");
        SetName8(Side(top, 2).lower, tc.lowerTexture);
    } else {
        // The top rung closes the flight as its back wall.
        top = AddLine(inner(n), outer(n), previous, -1, 1);
        SetName8(Side(top, 1).middle, stepTexture);
    }
    if (slope) {
        std::vector<int32_t> work{top};
        work.insert(work.end(), risers.rbegin(), risers.rend());
        ApplySlopeProfile(specs, work, s < 0, firstSector, floorHeight, cx, cy);
    }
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
    return 1;
}

// --- the tool ---

namespace {

const char* const kStairHelp[] = {"\tMouse Summary",
                                  "",
                                  "Move Mouse\t= Move Stair",
                                  "Left Button\t= Start, then Place Stair",
                                  "Right Button\t= Exit (Drag when sizing)",
                                  "",
                                  "\tKey Summary",
                                  "",
                                  "Up / Down\t= Number of Steps",
                                  "PgUp / PgDn\t= Step Width",
                                  "Ins / Del\t= Step Depth",
                                  "Home / End\t= Step Height",
                                  "Left / Right\t= Swirl (curved)",
                                  "Tab / BkSp\t= Curve Angle (curved)",
                                  "R / Shift+R\t= Curve Radius (curved)",
                                  "< / >      \t= Rotate",
                                  "Space      \t= Step 8 / 1",
                                  "Esc        \t= Exit Tool",
                                  "Dotted Line is stair Top",
                                  nullptr};

POINT sStairTypePointer;

intptr_t StairTypeDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        GetCursorPos(&sStairTypePointer);
        CenterDialogOnCursor(dlg);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    int id = LOWORD(wParam);
    if (id == 1024 || id == 1025 || id == 1026 || id == IDCANCEL) {
        EndDialog(dlg, id == IDCANCEL ? 1026 : id);
        RestoreCursorIfEnabled(sStairTypePointer.x, sStairTypePointer.y);
        return 1;
    }
    return 0;
}

struct StairRun {
    StairSpecs specs;
    int32_t x = 0, y = 0;  // start point
    int32_t cx = 0, cy = 0;
    int sizeStep = 8, angleStep = 1;
    bool shown = false;
};

void DrawStair(HDC dc, StairRun& r)
{
    const StairSpecs& s = r.specs;
    int old = SetROP2(dc, R2_XORPEN);
    DrawStairShape(dc, gSelectedPen, gLineDrawPen, nullptr, nullptr, &r.cx, &r.cy, r.x, r.y, s.steps, s.width, s.depth,
                   s.curved ? s.radius : 0, s.curved ? s.swirl : 0, s.initialAngle, s.curved ? s.curveAngle : 0);
    SetROP2(dc, old);
}

void ShowStair(HDC dc, StairRun& r)
{
    if (!r.shown)
        DrawStair(dc, r);
    r.shown = true;
}

void HideStair(HDC dc, StairRun& r)
{
    if (r.shown && !gMapRedrawn)
        DrawStair(dc, r);
    gMapRedrawn = 0;
    r.shown = false;
}

int16_t Turn(int v) { return (int16_t)(v > 360 ? v - 360 : v < -360 ? v + 360 : v); }

// Steps higher than the room: fewer steps, then lower ones.
void KeepUnderCeiling(StairSpecs& s)
{
    while (s.stepHeight * s.steps > s.ceilingHeight - s.floorHeight && (s.steps > 2 || s.stepHeight > 0)) {
        if (s.steps > 2)
            s.steps--;
        else
            s.stepHeight--;
        ShowStatusToolText("#Sector height reached , # of steps adjusted");
        PlayErrorSound();
    }
}

void StairStatus(const StairRun& r)
{
    const StairSpecs& s = r.specs;
    char text[200];
    snprintf(text, sizeof text, "#%hd A%hd\xb0 W=%hd R%hd H=%hd r+%hd D=%hd %hd\xb0 Total H=%d", s.steps,
             s.curved ? s.curveAngle : (int16_t)0, s.width, s.radius, s.stepHeight, s.swirl, s.depth, s.initialAngle,
             s.stepHeight * s.steps);
    ShowStatusToolText(text);
}

}  // namespace

void ShowStairToolHelp(HWND window) { ShowToolHelp(window, "Stair Tool", kStairHelp); }

void RunStairTool(HWND window, int16_t* p, int prefab, int slopeType)
{
    const bool slope = slopeType >= 1 && slopeType <= 3;
    if (!prefab && !slope) {
        int type = (int)DialogBox(gInstance, "StairType", window, StairTypeDlgProc);
        if (type != 1024 && type != 1025)
            return;
        p[STAIR_TYPE] = type == 1025;
    }
    StairRun r;
    StairSpecs& s = r.specs;
    s.steps = (int16_t)std::clamp<int>(p[STAIR_STEPS], 2, 200);
    s.stepHeight = p[STAIR_STEP_HEIGHT], s.width = p[STAIR_STEP_WIDTH], s.depth = p[STAIR_STEP_DEPTH];
    if (s.depth < 1)
        s.depth = 16;
    s.floorHeight = p[STAIR_FLOOR], s.ceilingHeight = p[STAIR_CEILING];
    s.curveAngle = p[STAIR_CURVE_ANGLE], s.radius = p[STAIR_RADIUS], s.swirl = p[STAIR_SWIRL];
    s.initialAngle = Turn(p[STAIR_INITIAL_ANGLE]);
    s.light = p[STAIR_LIGHT];
    s.curved = p[STAIR_TYPE];
    if (slope) {
        // Sections are an even number, at least 4, on a straight run.
        s.slopeType = (int16_t)slopeType;
        s.steps = (int16_t)std::clamp<int>(p[SLOPE_SECTIONS], 4, 200);
        s.steps = (int16_t)(s.steps + s.steps % 2);
        s.width = p[SLOPE_WIDTH], s.depth = p[SLOPE_SEPARATION];
        s.light = p[SLOPE_LIGHT], s.initialAngle = Turn(p[SLOPE_INITIAL_ANGLE]);
        s.tunnelSide = p[SLOPE_TUNNEL_SIDE];
        s.curved = 0;
    }
    HDC dc = GetDC(window);
    HPALETTE oldPalette = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    CaptureMouse(window);
    auto end = [&] {
        HideStair(dc, r);
        EndShapeTool(window, dc, gEditorSettings.snapToGrid, gGridSize, oldPalette, nullptr, nullptr);
    };
    CenterToolCursor(0);
    for (bool first = true;; first = false) {
        gMouseButtons = 0;
        PollCursorMoved();
        if (first) {
            r.x = (int32_t)ScreenToMapX(gMouseX), r.y = (int32_t)ScreenToMapY(gMouseY);
        } else {
            int d = gEditorSettings.snapToGrid && gGridSize ? std::max(2 * gGridSize, 24) : 24;
            r.x += d, r.y += d;
        }
        int32_t e = GetObjectInBox(0, OBJ_SECTORS, r.x, r.y, r.x, r.y, 0);
        if (e >= 0 && !prefab)
            s.floorHeight = gLevel.sectors[e].floorHeight, s.ceilingHeight = gLevel.sectors[e].ceilingHeight;
        if (!slope)
            KeepUnderCeiling(s);
        ShowStair(dc, r);
        DrawPrefabHint(dc, 0);
        int32_t lastX = (int32_t)ScreenToMapX(gMouseX), lastY = (int32_t)ScreenToMapY(gMouseY);
        MSG msg{};
        // Placing: the stair follows the pointer until the first left click.
        for (;;) {
            WaitMessage();
            int32_t x, y;
            int key = PollInput(window, &msg, 0, &x, &y, &gMouseButtons);
            int turn = 0, page = 0, home = 0, rc = 0, redraw = 0;
            if (msg.message != WM_MOUSEMOVE)
                HideStair(dc, r);
            if (HandleShapeToolMessage(window, dc, gEditorSettings.snapToGrid, gGridSize, oldPalette, nullptr, nullptr,
                                       msg.message, key, &turn, &page, &home, &rc, &redraw, ShowStairToolHelp))
                return;
            if (msg.message == WM_MOUSEMOVE)
                HideStair(dc, r);
            if (redraw)
                gMapRedrawn = 0;
            s.initialAngle = Turn(s.initialAngle + turn);
            int32_t mx = (int32_t)ScreenToMapX(gMouseX), my = (int32_t)ScreenToMapY(gMouseY);
            r.x += mx - lastX, r.y += my - lastY;
            lastX = mx, lastY = my;
            ShowStair(dc, r);
            DrawPrefabHint(dc, 0);
            if (gMouseButtons & 1)
                break;
        }
        WaitButtonsUp();
        gMouseButtons = 0;
        DrawPrefabHint(dc, 1);
        StairStatus(r);
        // Sizing: keys change the stair, the pointer moves it; the next left
        // click (or Enter) places it.
        for (;;) {
            WaitMessage();
            int32_t x, y;
            int key = PollInput(window, &msg, 0, &x, &y, &gMouseButtons);
            const SizingStep step = ReadSizingMessage(window, msg.message, key, ShowStairToolHelp);
            if (step == SIZING_ESCAPE) {
                end();
                return;
            }
            if (step == SIZING_HELPED)
                continue;
            if (step == SIZING_PLACE)
                break;
            HideStair(dc, r);
            int32_t mx = (int32_t)ScreenToMapX(gMouseX), my = (int32_t)ScreenToMapY(gMouseY);
            if (msg.message == WM_MOUSEMOVE) {
                r.x += mx - lastX, r.y += my - lastY;
                if (AutoScrollAtEdge(window, dc, &gLevel, 0, 0))
                    gMapRedrawn = 0;
            } else if (msg.message == WM_CHAR) {
                if (key == ' ') {
                    r.sizeStep = r.sizeStep == 8 ? 1 : 8;
                    r.angleStep = r.angleStep == 1 ? 6 : 1;
                } else if (key == '.' || key == '>') {
                    s.initialAngle = Turn(s.initialAngle + 1);
                } else if (key == ',' || key == '<') {
                    s.initialAngle = Turn(s.initialAngle - 1);
                } else if ((key == 9 || key == 8) && s.curved) {
                    s.curveAngle = Turn(s.curveAngle + (key == 9 ? r.angleStep : -r.angleStep));
                } else if (key == 'R' && s.curved) {
                    s.radius = (int16_t)std::max(0, s.radius + (gShiftDown ? -r.sizeStep : r.sizeStep));
                } else if (key == 'C') {
                    RedrawMap(window, nullptr, &gMapRect, 1, 0);
                    gMapRedrawn = 0;
                }
            } else if (msg.message == WM_KEYDOWN) {
                if (key == VK_PRIOR || key == VK_NEXT)
                    s.width = (int16_t)std::max(32, s.width + (key == VK_PRIOR ? 1 : -1));
                else if (key == VK_INSERT || key == VK_DELETE)
                    s.depth = (int16_t)std::max(0, s.depth + (key == VK_INSERT ? 1 : -1));
                else if (key == VK_HOME)
                    s.stepHeight = (int16_t)std::min(24, s.stepHeight + 1);
                else if (key == VK_END)
                    s.stepHeight = (int16_t)std::max(0, s.stepHeight - 1);
                else if (key == VK_RIGHT || key == VK_LEFT)
                    s.swirl = (int16_t)std::max(0, s.swirl + (key == VK_RIGHT ? 1 : -1));
                else if (key == VK_UP || key == VK_DOWN)
                    s.steps =
                        (int16_t)std::clamp(s.steps + (key == VK_UP ? 1 : -1) * (slope ? 2 : 1), slope ? 4 : 2, 200);
                if (!slope)
                    KeepUnderCeiling(s);
            }
            lastX = mx, lastY = my;
            ShowStair(dc, r);
            DrawPrefabHint(dc, 1);
            StairStatus(r);
        }
        HideStair(dc, r);
        WaitButtonsUp();
        gMouseButtons = 0;
        DrawStair(dc, r);
        DrawStair(dc, r);
        int built = BuildStair(window, s, r.cx, r.cy);
        if (slope) {
            p[SLOPE_SECTIONS] = s.steps, p[SLOPE_WIDTH] = s.width, p[SLOPE_SEPARATION] = s.depth;
            p[SLOPE_INITIAL_ANGLE] = s.initialAngle;
        } else {
            p[STAIR_STEPS] = s.steps, p[STAIR_STEP_WIDTH] = s.width, p[STAIR_STEP_DEPTH] = s.depth;
            p[STAIR_INITIAL_ANGLE] = s.initialAngle;
        }
        p[STAIR_STEP_HEIGHT] = s.stepHeight;
        if (s.curved)
            p[STAIR_CURVE_ANGLE] = s.curveAngle, p[STAIR_RADIUS] = s.radius, p[STAIR_SWIRL] = s.swirl;
        RedrawMap(window, nullptr, &gMapRect, 1, 0);
        gMapRedrawn = 0;
        if (!built || !gEditorSettings.toolContinue) {
            end();
            return;
        }
    }
}

void RunSlopeTool(HWND window, int16_t* p, int prefab)
{
    const int type = p[SLOPE_TYPE];
    if (type >= 1 && type <= 3) {
        RunStairTool(window, p, prefab, type);
    } else if (type >= 4 && type <= 7) {
        DomeSpecs dome{(int16_t)type, p[DOME_SECTIONS], p[DOME_HEIGHT], p[DOME_LIGHT], (uint16_t)p[DOME_FLAT_TOP]};
        int16_t depth = 0;
        RunPolygonTool(window, SHAPE_DIRECT, &p[DOME_SIDES], &p[DOME_RADIUS], &depth, &p[DOME_ANGLE], &dome);
    }
}
