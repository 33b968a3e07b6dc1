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
#include "common/msgdialog.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/coresettings.h"
#include "core/iwad.h"
#include "core/objprim.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/linedraw.h"
#include "edittools/names.h"
#include "edittools/placeloop.h"
#include "edittools/shapes.h"
#include "edittools/shapetools.h"
#include "edittools/toolframe.h"
#include "mapview/dragoutline.h"
#include "mapview/editmode.h"
#include "mapview/mapdraw.h"
#include "mapview/pick.h"
#include "mapview/view.h"
#include "platform/dialog.h"

namespace {

// Builds a stair, or a vaulted run of sloped sections, as new map geometry and drives the
// interactive tool that places it. RunStairTool fills a StairTool from the remembered values and
// hands it to the place-and-size loop, whose callbacks move, resize, draw and build it. Draw
// leaves the centre in cx and cy, and Build passes that on to BuildStair, which reads the outline
// from gToolPointsX and gToolPointsY. BuildStair checks the outline, takes an undo snapshot, then
// appends vertexes, sectors and linedefs step by step. Because new objects go at the end of their
// arrays, counts taken beforehand identify the stair's own parts later.
constexpr uint32_t kNew = 0xFFFFFFFFu;

// Returns an index rather than a reference, so the result can be stored in a linedef and still be
// used after further insertions.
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
    // Only a back of 0 or more gets a second sidedef. Callers pass -1 for a one-sided wall.
    if (back >= 0)
        gLevel.lineDefs[L].backSide = AddSide(back);
    gLevel.lineDefs[L].flags = flags;
    return L;
}

// k is 1 for the front; any other value means the back. The chosen side must exist, so ask for
// side 2 only on lines made with a back sector.
SideDef& Side(int32_t L, int k)
{
    return gLevel.sideDefs[k == 1 ? gLevel.lineDefs[L].frontSide : gLevel.lineDefs[L].backSide];
}

}  // namespace

namespace {

struct Midpoint {
    int32_t x, y;
};

// Integer division drops the half unit toward zero: ends at 0 and 65 give 32, ends at 0 and -65
// give -32.
Midpoint LineMid(int32_t L)
{
    const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
    const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

float Distance(int32_t cx, int32_t cy, Midpoint m) { return std::hypot((float)(m.x - cx), (float)(m.y - cy)); }

// Swapping the ends alone would turn the line round and put each sidedef on the wrong sector.
// Swapping the sides as well keeps every sector where it was and only changes which one counts as
// the front.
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
    // work.back() is the first riser, at the outer end of the run, so d0 serves as the radius of
    // the circle. The riser before it in the list is one section nearer the centre, which makes
    // step the spacing between rungs.
    const float d0 = Distance(cx, cy, LineMid(work.back()));
    const float d1 = work.size() > 1 ? Distance(cx, cy, LineMid(work[work.size() - 2])) : d0;
    const float step = d0 - d1;
    const bool hexen = gMapFormat == GAME_HEXEN;
    int k = 0, c = 1;
    for (size_t e = 0; e < N; e++) {
        const int32_t L = work[e];
        const bool fixedEnd = e == 0 || e == N - 1;  // the top rung and the first riser
        // k climbs toward the centre and falls again after it. With 4 sections whose rung middles
        // lie 32, 16, 0, 16 and 32 from the centre, k runs 1, 2, 3, 2, 1, so both halves get the
        // same correction x.
        k += c == 1 ? 1 : -1;
        double x = k > 0 ? step * k / (double)N : 0;
        float r = Distance(cx, cy, LineMid(L));
        // Height of the circle above this rung, less x. In the same example the rung at 16 has
        // sqrt(1024 - 256) = 27.7 and x = 16 * 2 / 5 = 6.4, giving 21. The test keeps a rung at or
        // beyond the radius at 0 instead of taking the root of a negative number.
        double h = d0 * d0 - r * r > 0 ? RoundToInt(std::sqrt(d0 * d0 - r * r) - x) : 0;
        // The rung exactly on the centre sets no height. It only switches c, and from here on
        // lines are flipped so that their front is again the section on the far side from the
        // centre.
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
        // The front sector is now the section between this rung and the next one toward the
        // centre. It takes the height found at its outer rung, so with 4 sections the heights are
        // 0, 21, 21, 0.
        uint32_t sd = gLevel.lineDefs[L].frontSide;
        if (sd == LINE_SIDE_NONE)
            continue;
        Sector& sec = gLevel.sectors[gLevel.sideDefs[sd].sector];
        // Type 2 curves both floor and ceiling around a level d0 above the base; the other types
        // keep a flat floor and curve only the ceiling.
        if (specs.slopeType == 2) {
            sec.ceilingHeight = ClampShapeHeight((int32_t)(base + h + d0));
            sec.floorHeight = ClampShapeHeight((int32_t)(base - h + d0));
        } else {
            sec.ceilingHeight = ClampShapeHeight((int32_t)(base + h));
            sec.floorHeight = base;
        }
    }
    // Turns the two end lines so that the surrounding sector is in front and the end section
    // behind. The type 3 pass below looks for end sections at the back of a line and depends on
    // this.
    if (!walls) {
        FlipLine(work.front());
        FlipLine(work.back());
    }
    // The stair's sectors are the last ones in the level, so firstSector to last covers exactly
    // its sections.
    const int32_t last = gLevel.sectorCount - 1;
    gLevel.sectors[firstSector].light = 0;
    gLevel.sectors[last].light = 0;
    int32_t lowest = 32767;
    for (int32_t i = firstSector; i <= last; i++)
        lowest = std::min<int32_t>(lowest, gLevel.sectors[i].floorHeight);
    // Shifts floor and ceiling together, which keeps each opening's height. For type 2 with base 0
    // and d0 32, a middle section at 11 to 53 moves to 0 to 42 and an end section at 32 moves to
    // 21.
    for (int32_t i = firstSector; i <= last; i++) {
        Sector& sec = gLevel.sectors[i];
        sec.floorHeight = ClampShapeHeight(sec.floorHeight + base - lowest);
        sec.ceilingHeight = ClampShapeHeight(sec.ceilingHeight + base - lowest);
        // Added after the shift, so the tunnel's side height raises the ceilings only and leaves
        // the floors on the base.
        if (specs.slopeType == 3)
            sec.ceilingHeight = ClampShapeHeight(sec.ceilingHeight + specs.tunnelSide);
    }
    if (specs.slopeType == 3)
        for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
            LineDef& l = gLevel.lineDefs[L];
            if (l.backSide == LINE_SIDE_NONE || l.frontSide == LINE_SIDE_NONE)
                continue;
            uint32_t back = gLevel.sideDefs[l.backSide].sector;
            // Matches every two-sided line with an end section at its back: the line to the
            // neighbouring section and, inside a sector, the end line and the rails too. One-sided
            // lines were skipped above.
            if (back == (uint32_t)firstSector || back == (uint32_t)last) {
                l.flags |= 1;
                SetLumpNameField(gLevel.sideDefs[l.frontSide].middle, gTextureControl.stairToolTextures[3]);
            }
        }
}

// 1 when every point of the stair's outline lies inside the map, else 0
// after a message.
int StairInsideMap(HWND window, int points)
{
    // The limits are those of a signed 16-bit map coordinate. Checking the whole outline before
    // building means a refusal comes before anything has been inserted.
    for (int i = 0; i < points; i++)
        if (gToolPointsX[i] < -32768 || gToolPointsX[i] > 32767 || gToolPointsY[i] < -32768 ||
            gToolPointsY[i] > 32767) {
            MessageWindow(window, MSGW_INFO_CENTERED, "Tool Error", "The stair reaches past the edge of the map!", "",
                          "Make it smaller or move it further in.", (const char*)nullptr);
            return 0;
        }
    return 1;
}

// What the steps of one stair share while it is built: rung k has its
// inner vertex v0 + 2k and its outer vertex v0 + 2k + 1.
struct StairBuild {
    // Held by reference, so the specs must outlive the build.
    const StairSpecs& specs;
    bool slope;
    int32_t s;  // the sector the stair stands in, -1 in the void
    uint32_t v0;
    int16_t floorHeight, ceilingHeight;
    // Ceiling, floor, step and side: the stair's, or the sloped shapes'.
    const char *ceilingFlat, *floorFlat, *stepTexture, *sideTexture;

    // Valid only once rung k's two vertexes have been inserted, in the order inner, outer. With v0
    // = 100, rung 3 is 106 and 107.
    uint32_t Inner(int k) const { return v0 + (uint32_t)(2 * k); }
    uint32_t Outer(int k) const { return v0 + (uint32_t)(2 * k + 1); }
};

StairBuild PlanStair(const StairSpecs& specs, int32_t cx, int32_t cy)
{
    // Must run before the stair's first vertex is inserted, since v0 is simply the vertex count at
    // this moment.
    const TextureControl& tc = gTextureControl;
    const bool slope = specs.slopeType >= 1 && specs.slopeType <= 3;
    StairBuild b{specs,
                 slope,
                 GetObjectInBox(0, OBJ_SECTORS, cx, cy, cx, cy, 0),
                 (uint32_t)gLevel.vertexCount,
                 specs.floorHeight,
                 specs.ceilingHeight,
                 slope ? tc.stairToolTextures[0] : tc.stairCeiling,
                 slope ? tc.stairToolTextures[1] : tc.stairFloor,
                 slope ? tc.stairToolTextures[2] : tc.stairStep,
                 slope ? tc.stairToolTextures[3] : tc.stairSide};
    // Sloped shapes ignore the heights in the specs and take those of the sector they stand in, or
    // the texture control's defaults in the void.
    if (slope) {
        b.floorHeight = b.s >= 0 ? gLevel.sectors[b.s].floorHeight : tc.floorHeight;
        b.ceilingHeight = b.s >= 0 ? gLevel.sectors[b.s].ceilingHeight : tc.ceilingHeight;
    }
    return b;
}

// Step i's sector; its number.
int32_t AddStepSector(const StairBuild& b, int i)
{
    InsertObject(&gLevel, OBJ_SECTORS, kNew, 0, 0);
    const int32_t step = gLevel.sectorCount - 1;
    Sector& sec = gLevel.sectors[step];
    // i starts at 1, so the first step already stands one step height above the floor: 8, 16, 24
    // for a floor at 0 and steps of 8. For sloped shapes ApplySlopeProfile sets the heights again
    // afterwards.
    sec.floorHeight = ClampShapeHeight(b.floorHeight + i * b.specs.stepHeight);
    sec.ceilingHeight = b.ceilingHeight;
    SetLumpNameField(sec.floorFlat, b.floorFlat);
    // A plain stair inside a sector keeps that sector's ceiling flat, so the ceiling runs on
    // unbroken above the steps. The field is a fixed 8 bytes, hence the plain copy.
    if (b.s >= 0 && !b.slope)
        memcpy(sec.ceilingFlat, gLevel.sectors[b.s].ceilingFlat, 8);
    else
        SetLumpNameField(sec.ceilingFlat, b.ceilingFlat);
    if (b.s >= 0 || b.slope)
        sec.light = b.specs.light;
    return step;
}

// Step i inside the sector: two-sided cut-outs of it, the rails outside in
// the sector. Its riser.
int32_t AddStepInSector(const StairBuild& b, int i, int32_t step, int32_t previous)
{
    const uint16_t railFlags = b.slope ? 28 : 4;
    // The three lines run from Inner(i) by Inner(i-1) and Outer(i-1) to Outer(i), all with the
    // step behind them. The fourth edge is the next step's riser, or the top rung, which has this
    // step in front.
    int32_t rail = AddLine(b.Inner(i), b.Inner(i - 1), b.s, step, railFlags);
    int32_t riser = AddLine(b.Inner(i - 1), b.Outer(i - 1), previous, step, 4);
    int32_t rail2 = AddLine(b.Outer(i - 1), b.Outer(i), b.s, step, railFlags);
    for (int32_t L : {rail, riser, rail2}) {
        SetLumpNameField(Side(L, 1).upper, b.slope ? b.sideTexture : "-"), SetLumpNameField(Side(L, 1).middle, "-");
        SetLumpNameField(Side(L, 1).lower, b.sideTexture);
        SetLumpNameField(Side(L, 2).middle, "-");
        if (b.slope)
            SetLumpNameField(Side(L, 2).upper, b.sideTexture), SetLumpNameField(Side(L, 2).lower, b.sideTexture);
    }
    // Has to follow the loop, which gave the riser the side texture like the rails.
    SetLumpNameField(Side(riser, 1).lower, b.stepTexture);
    return riser;
}

// Step i in the void: one-sided rails; the first riser is the flight's
// front wall. Its riser.
int32_t AddStepInVoid(const StairBuild& b, int i, int32_t step, int32_t previous)
{
    // Both rails run opposite to those built inside a sector, because their single side must face
    // the step.
    AddLine(b.Inner(i - 1), b.Inner(i), step, -1, 1);
    int32_t riser;
    if (i == 1) {
        // Reversed against the later risers so that step 1 lies in front. previous is -1 here and
        // is not used.
        riser = AddLine(b.Outer(0), b.Inner(0), step, -1, 1);
        SetLumpNameField(Side(riser, 1).middle, b.stepTexture);
    } else {
        riser = AddLine(b.Inner(i - 1), b.Outer(i - 1), previous, step, 4);
        SetLumpNameField(Side(riser, 1).middle, "-"), SetLumpNameField(Side(riser, 1).lower, b.stepTexture);
        SetLumpNameField(Side(riser, 2).middle, "-");
        if (b.slope)
            SetLumpNameField(Side(riser, 2).upper, b.sideTexture),
                SetLumpNameField(Side(riser, 2).lower, b.sideTexture);
    }
    AddLine(b.Outer(i), b.Outer(i - 1), step, -1, 1);
    return riser;
}

// The top rung after the last step: into the sector, or in the void the
// flight's back wall. Its linedef.
int32_t AddTopRung(const StairBuild& b, int n, int32_t previous)
{
    int32_t top;
    if (b.s >= 0) {
        // Here the last step is in front and the room behind, so the room sees the drop through
        // side 2, which takes the general wall textures instead of the stair's.
        top = AddLine(b.Inner(n), b.Outer(n), previous, b.s, 4);
        SetLumpNameField(Side(top, 1).upper, "-"), SetLumpNameField(Side(top, 1).middle, "-");
        SetLumpNameField(Side(top, 1).lower, b.stepTexture);
        SetLumpNameField(Side(top, 2).upper, gTextureControl.upperTexture), SetLumpNameField(Side(top, 2).middle, "-");
        SetLumpNameField(Side(top, 2).lower, gTextureControl.lowerTexture);
    } else {
        top = AddLine(b.Inner(n), b.Outer(n), previous, -1, 1);
        SetLumpNameField(Side(top, 1).middle, b.stepTexture);
    }
    return top;
}

// The new linedefs or sectors become the selection in their modes.
void SelectBuiltStair(int32_t firstLine, int32_t firstSector)
{
    // Modes other than linedefs and sectors keep their selection.
    if (gEditMode == OBJ_LINEDEFS) {
        FreeIndexList(&gSelection);
        for (int32_t i = firstLine; i < gLevel.lineDefCount; i++)
            PushIndex(&gSelection, (uint32_t)i);
    } else if (gEditMode == OBJ_SECTORS) {
        FreeIndexList(&gSelection);
        for (int32_t i = firstSector; i < gLevel.sectorCount; i++)
            PushIndex(&gSelection, (uint32_t)i);
    }
}

}  // namespace

// Expects the outline in gToolPointsX and gToolPointsY, with points 2k and 2k + 1 as rung k's
// inner and outer ends: n steps need 2n + 2 points, so 3 steps need 8. Returns 0 if a check
// refuses the stair, else 1.
int BuildStair(HWND window, const StairSpecs& specs, int32_t cx, int32_t cy)
{
    const int n = specs.steps;
    const int points = 2 * n + 2;
    if (n < 1 || !CheckToolPointsDistinct(window, points) || !StairInsideMap(window, points))
        return 0;
    // Comes after the checks, so a refused stair takes no undo snapshot, and before the first
    // insertion, so the snapshot holds the level without the stair.
    PushUndo(1);
    const StairBuild b = PlanStair(specs, cx, cy);
    const int32_t firstLine = gLevel.lineDefCount, firstSector = gLevel.sectorCount;
    // Rung 0. Each pass of the loop adds the next rung before its lines are made, which keeps the
    // numbering that Inner and Outer compute.
    InsertObject(&gLevel, OBJ_VERTEXES, kNew, gToolPointsX[0], gToolPointsY[0]);
    InsertObject(&gLevel, OBJ_VERTEXES, kNew, gToolPointsX[1], gToolPointsY[1]);
    std::vector<int32_t> risers;
    // The first riser borders the surrounding sector; each later one borders the step before it.
    int32_t previous = b.s;
    for (int i = 1; i <= n; i++) {
        InsertObject(&gLevel, OBJ_VERTEXES, kNew, gToolPointsX[2 * i], gToolPointsY[2 * i]);
        InsertObject(&gLevel, OBJ_VERTEXES, kNew, gToolPointsX[2 * i + 1], gToolPointsY[2 * i + 1]);
        const int32_t step = AddStepSector(b, i);
        risers.push_back(b.s >= 0 ? AddStepInSector(b, i, step, previous) : AddStepInVoid(b, i, step, previous));
        previous = step;
    }
    const int32_t top = AddTopRung(b, n, previous);
    if (b.slope) {
        // ApplySlopeProfile needs the rungs in order from the top down to the first riser, so the
        // risers are added in reverse.
        std::vector<int32_t> work{top};
        work.insert(work.end(), risers.rbegin(), risers.rend());
        ApplySlopeProfile(specs, work, b.s < 0, firstSector, b.floorHeight, cx, cy);
    }
    SelectBuiltStair(firstLine, firstSector);
    ComputeLevelBounds(&gLevel);
    return 1;
}

// --- the tool ---

namespace {

// Nothing ties this text to the key handlers; change it together with SizeByChar and
// SizeByKeyDown.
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

// Kept between the dialog's messages: stored when it opens and used to put the pointer back when
// it closes.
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
        // Cancel is reported as 1026, so the caller sees one exit value however the dialog was
        // left.
        EndDialog(dlg, id == IDCANCEL ? 1026 : id);
        RestoreCursorIfEnabled(sStairTypePointer.x, sStairTypePointer.y);
        return 1;
    }
    return 0;
}

// Folds a single turn only: 365 becomes 5 and -370 becomes -10, while 360 and -360 stay. That is
// enough for small key steps on an angle already in range.
int16_t NormalAngle(int v) { return (int16_t)(v > 360 ? v - 360 : v < -360 ? v + 360 : v); }

// Steps higher than the room: fewer steps, then lower ones.
void KeepUnderCeiling(StairSpecs& s)
{
    // In a room 128 high, 10 steps of 16 drop to 8. In one 20 high, 3 steps of 16 drop to 2, then
    // the height falls to 10. The last condition ends the loop at 2 steps of height 0, even when
    // the ceiling is below the floor.
    while (s.stepHeight * s.steps > s.ceilingHeight - s.floorHeight && (s.steps > 2 || s.stepHeight > 0)) {
        if (s.steps > 2)
            s.steps--;
        else
            s.stepHeight--;
        ShowStatusToolText("#Sector height reached , # of steps adjusted");
        PlayErrorSound();
    }
}

// specs holds the live values and p the remembered array, which must be set before ReadSpecs. Keys
// change specs only; p is updated in Build.
class StairTool : public PlacedShape {
public:
    StairSpecs specs{};
    int16_t* p = nullptr;  // the remembered values, written back after each stair
    bool prefab = false, slope = false;
    int32_t x = 0, y = 0;  // start point
    // Filled in by Draw and read by Build, so a draw has to come before a build.
    int32_t cx = 0, cy = 0;

    StairTool() { followsScrolledPointer = true; }
    void ReadSpecs(int slopeType);
    void Offset(int d) override { x += d, y += d; }
    void Start(bool first) override;
    void Draw() override;
    void Turn(int turn, int, int, int) override { specs.initialAngle = NormalAngle(specs.initialAngle + turn); }
    void MoveBy(int32_t dx, int32_t dy) override { x += dx, y += dy; }
    // Dragging while sizing only moves the stair; its sizes change by key.
    void SizeByPointer(int32_t dx, int32_t dy) override { MoveBy(dx, dy); }
    void SizeByKey(UINT message, int key) override;
    std::string StatusText() const override;
    int Build() override;

private:
    void SizeByChar(int key);
    void SizeByKeyDown(int key);
};

// The stair's values from the remembered ones (or the arch's, pipe's or
// tunnel's for slope types 1 to 3).
void StairTool::ReadSpecs(int slopeType)
{
    StairSpecs& s = specs;
    s.steps = (int16_t)std::clamp<int>(p[STAIR_STEPS], 2, 200);
    s.stepHeight = p[STAIR_STEP_HEIGHT], s.width = p[STAIR_STEP_WIDTH], s.depth = p[STAIR_STEP_DEPTH];
    // A missing depth would put neighbouring rungs on top of each other.
    if (s.depth < 1)
        s.depth = 16;
    s.floorHeight = p[STAIR_FLOOR], s.ceilingHeight = p[STAIR_CEILING];
    s.curveAngle = p[STAIR_CURVE_ANGLE], s.radius = p[STAIR_RADIUS], s.swirl = p[STAIR_SWIRL];
    s.initialAngle = NormalAngle(p[STAIR_INITIAL_ANGLE]);
    s.light = p[STAIR_LIGHT];
    s.curved = p[STAIR_TYPE];
    if (slope) {
        // Sections are an even number, at least 4, on a straight run.
        s.slopeType = (int16_t)slopeType;
        s.steps = (int16_t)std::clamp<int>(p[SLOPE_SECTIONS], 4, 200);
        // Rounds odd counts up, 5 to 6. The upper clamp is even, so 199 becomes 200 and never
        // more. An even count gives the run a middle rung, where ApplySlopeProfile turns from one
        // half to the other.
        s.steps = (int16_t)(s.steps + s.steps % 2);
        s.width = p[SLOPE_WIDTH], s.depth = p[SLOPE_SEPARATION];
        s.light = p[SLOPE_LIGHT], s.initialAngle = NormalAngle(p[SLOPE_INITIAL_ANGLE]);
        s.tunnelSide = p[SLOPE_TUNNEL_SIDE];
        s.curved = 0;
    }
}

// The stair at the pointer (or where the last one left it), as high as the
// sector it starts in.
void StairTool::Start(bool first)
{
    // Later starts keep x and y, so the next stair begins where the last one was left.
    if (first)
        x = (int32_t)ScreenToMapX(gMouseX), y = (int32_t)ScreenToMapY(gMouseY);
    int32_t e = GetObjectInBox(0, OBJ_SECTORS, x, y, x, y, 0);
    // A prefab keeps the heights from its remembered values.
    if (e >= 0 && !prefab)
        specs.floorHeight = gLevel.sectors[e].floorHeight, specs.ceilingHeight = gLevel.sectors[e].ceilingHeight;
    if (!slope)
        KeepUnderCeiling(specs);
}

void StairTool::Draw()
{
    const StairSpecs& s = specs;
    // With an XOR pen, drawing the same shape twice erases it, so specs and position must not
    // change between the two draws.
    int old = SetROP2(dc, R2_XORPEN);
    // A straight stair passes zeros for the curve values, while specs keeps them unchanged.
    DrawStairShape(dc, gSelectedPen, gLineDrawPen, nullptr, nullptr, &cx, &cy, x, y, s.steps, s.width, s.depth,
                   s.curved ? s.radius : 0, s.curved ? s.swirl : 0, s.initialAngle, s.curved ? s.curveAngle : 0);
    SetROP2(dc, old);
}

void StairTool::SizeByKey(UINT message, int key)
{
    if (message == WM_CHAR)
        SizeByChar(key);
    else
        SizeByKeyDown(key);
}

void StairTool::SizeByChar(int key)
{
    StairSpecs& s = specs;
    if (key == '.' || key == '>')
        s.initialAngle = NormalAngle(s.initialAngle + 1);
    else if (key == ',' || key == '<')
        s.initialAngle = NormalAngle(s.initialAngle - 1);
    else if ((key == 9 || key == 8) && s.curved)
        s.curveAngle = NormalAngle(s.curveAngle + (key == 9 ? angleStep : -angleStep));
    else if (key == 'R' && s.curved)
        s.radius = (int16_t)std::max(0, s.radius + (gShiftDown ? -sizeStep : sizeStep));
}

void StairTool::SizeByKeyDown(int key)
{
    StairSpecs& s = specs;
    // Each key has its own bound. Step height stops at 24, the highest step a Doom player can
    // climb.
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
        s.steps = (int16_t)std::clamp(s.steps + (key == VK_UP ? 1 : -1) * (slope ? 2 : 1), slope ? 4 : 2, 200);
    // Rechecked after every key: in a room 128 high, raising 8 steps from 16 to 17 makes 136, so
    // one step is dropped.
    if (!slope)
        KeepUnderCeiling(s);
}

std::string StairTool::StatusText() const
{
    const StairSpecs& s = specs;
    char text[200];
    // The space after each \xb0 also ends the hex escape, which would otherwise take in a
    // following hex digit.
    snprintf(text, sizeof text, "#%hd A%hd\xb0 W=%hd R%hd H=%hd r+%hd D=%hd %hd\xb0 Total H=%d", s.steps,
             s.curved ? s.curveAngle : (int16_t)0, s.width, s.radius, s.stepHeight, s.swirl, s.depth, s.initialAngle,
             s.stepHeight * s.steps);
    return text;
}

// Builds the stair and writes its values back.
int StairTool::Build()
{
    const StairSpecs& s = specs;
    int built = BuildStair(window, s, cx, cy);
    // The values are remembered whether or not the stair was built. Floor, ceiling and light are
    // not written back.
    if (slope) {
        p[SLOPE_SECTIONS] = s.steps, p[SLOPE_WIDTH] = s.width, p[SLOPE_SEPARATION] = s.depth;
        p[SLOPE_INITIAL_ANGLE] = s.initialAngle;
    } else {
        p[STAIR_STEPS] = s.steps, p[STAIR_STEP_WIDTH] = s.width, p[STAIR_STEP_DEPTH] = s.depth;
        p[STAIR_INITIAL_ANGLE] = s.initialAngle;
    }
    p[STAIR_STEP_HEIGHT] = s.stepHeight;
    // A straight stair leaves the remembered curve values alone.
    if (s.curved)
        p[STAIR_CURVE_ANGLE] = s.curveAngle, p[STAIR_RADIUS] = s.radius, p[STAIR_SWIRL] = s.swirl;
    return built;
}

}  // namespace

void ShowStairToolHelp(HWND window) { ShowToolHelp(window, "Stair Tool", kStairHelp); }

void RunStairTool(HWND window, int16_t* p, int prefab, int slopeType)
{
    const bool slope = slopeType >= 1 && slopeType <= 3;
    // Prefabs and sloped shapes already know their type, so only a plain stair asks. Any answer
    // but 1024 or 1025 leaves before p is touched.
    if (!prefab && !slope) {
        int type = (int)DialogBox(gInstance, "StairType", window, StairTypeDlgProc);
        if (type != 1024 && type != 1025)
            return;
        // Must be stored before ReadSpecs, which takes curved from this slot.
        p[STAIR_TYPE] = type == 1025;
    }
    StairTool r;
    r.p = p, r.prefab = prefab != 0, r.slope = slope;
    r.help = ShowStairToolHelp;
    r.ReadSpecs(slopeType);
    RunPlaceAndSizeLoop(window, r);
}

void RunSlopeTool(HWND window, int16_t* p, int prefab)
{
    const int type = p[SLOPE_TYPE];
    // Types 1 to 3 are straight runs built by the stair tool, 4 to 7 go to the polygon tool, and
    // other values do nothing.
    if (type >= 1 && type <= 3) {
        RunStairTool(window, p, prefab, type);
    } else if (type >= 4 && type <= 7) {
        DomeSpecs dome{(int16_t)type, p[DOME_SECTIONS], p[DOME_HEIGHT], p[DOME_LIGHT], (uint16_t)p[DOME_FLAT_TOP]};
        int16_t depth = 0;
        RunPolygonTool(window, SHAPE_DIRECT, &p[DOME_SIDES], &p[DOME_RADIUS], &depth, &p[DOME_ANGLE], &dome);
    }
}
