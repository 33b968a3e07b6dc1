// rotatetool.cpp - the rotate and scale tool and the thing turn.
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/levelformat.h"
#include "core/objprim.h"
#include "core/wad.h"
#include "core/iwad.h"
#include "core/coresettings.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "edittools/dragtools.h"
#include "edittools/rotatetool.h"
#include "edittools/mergecheck.h"
#include "edittools/miscops.h"
#include "edittools/toolframe.h"
#include "mapview/dragoutline.h"
#include "mapview/editmode.h"
#include "mapview/highlight.h"
#include "mapview/mapdraw.h"
#include "mapview/things.h"
#include "mapview/view.h"

// Turns and scales vertexes under the pointer, and turns things in 45 degree steps. RunRotateTool
// pushes an undo step, gathers the vertexes of the listed objects with their start positions and
// mean point, and hands them to TurnWithPointer. That loop takes one change of angle or scale at a
// time from RotateToolStep and has PlaceTurned compute every position anew from the start
// positions, so rounding does not build up. On accept FinishTurn merges vertexes and moves the
// things. gRotateAngle carries the angle from the loop to FinishTurn.
int16_t gRotateAngle;
// Degrees per key press, 1 or 4; the space bar switches it together with gRotateScaleStep.
int16_t gRotateAngleStep = 1;
double gRotateScaleStep = 0.01;

static const char* const kRotateHelp[] = {"\t\tMouse Summary",
                                          "",
                                          "Left Button\t\t= Finish Rotate Mode",
                                          "Move Mouse \t= Change Rotation",
                                          "Right Button\t\t= Drag Map",
                                          "            \t\tRelease to stop dragging",
                                          "",
                                          "\t\tKey Summary",
                                          "",
                                          "ESC   \t\t\t= Exit Rotate Mode",
                                          "Space Bar\t\t= Toggle Angle/Size Increment",
                                          "> / <  \t\t\t= Rotate Object",
                                          "R / Shift+R \t\t= Resize Object",
                                          "",
                                          "+ / -     \t\t= Zoom Map",
                                          nullptr};

void ShowRotateToolHelp(HWND window) { ShowToolHelp(window, "Rotate Tool", kRotateHelp); }

// With key 0 it polls for one input itself; otherwise it works on the given key and message and
// takes the pointer from gMouseX and gMouseY. Placing the vertexes is left to the caller.
int RotateToolStep(HWND window, HDC dc, int key, UINT message, uint16_t* buttons, int32_t* lastX, int32_t* lastY,
                   uint16_t mode, int16_t* angle, double* scale)
{
    int32_t x = gMouseX, y = gMouseY;
    if (!key) {
        MSG msg{};
        key = PollInput(window, &msg, 0, &x, &y, buttons);
        message = msg.message;
    }
    if (IsEscapeCharMessage(message, key))
        return 3;
    int changed = 0;
    // Only the direction of a move counts, not its length. Going from (100, 100) to (103, 100)
    // gives 0 + -3, which is below 1, so the angle drops by 1; a move straight left or up raises
    // it by 1.
    if (x != *lastX || y != *lastY) {
        changed = 1;
        if ((*lastY - y) + (*lastX - x) < 1)
            *angle -= 1;
        else
            *angle += 1;
        *lastX = x, *lastY = y;
    }
    if (key && (message == WM_CHAR || message == WM_KEYDOWN)) {
        changed = 1;
        if (message == WM_CHAR && key == 13) {
            *buttons = 1;
            return 2;
        }
        if (message == WM_CHAR && key == ' ') {
            bool small = gRotateAngleStep == 1;
            gRotateAngleStep = small ? 4 : 1;
            gRotateScaleStep = small ? 0.04 : 0.01;
        } else if (message == WM_CHAR && (key == ',' || key == '<')) {
            *angle += gRotateAngleStep;
        } else if (message == WM_CHAR && (key == '.' || key == '>')) {
            *angle -= gRotateAngleStep;
        } else if (message == WM_CHAR && key == 'R') {
            *scale += gShiftDown ? -gRotateScaleStep : gRotateScaleStep;
        } else if (IsF1KeyMessage(message, key)) {
            ShowRotateToolHelp(window);
        } else {
            HandleMapKey(window, message, key, 1, mode != 1);
        }
    }
    if (*scale < 0)
        *scale = 0;
    // A step is at most 4 degrees, so a single correction keeps the angle within -359 to 359: 358
    // + 4 = 362 becomes 2.
    if (changed) {
        if (*angle >= 360)
            *angle -= 360;
        if (*angle < -359)
            *angle += 360;
        DrawTextField(dc, gMapTextOrigin.left + 10, gMapTextOrigin.top + 1, 23, ROLE_MAP_TEXT,
                      "   Angle: %3hd\xB0,  Scale: %3hd%%  ", (int16_t) - *angle, (int16_t)(*scale * 100));
    }
    if (*buttons & 2)
        return 1;
    return changed;
}

namespace {

// The vertexes of the listed objects of mode, each once.
std::vector<uint32_t> VertexesOf(uint16_t mode, const IndexNode* list)
{
    // One flag per vertex keeps a corner shared by several linedefs from being listed twice, which
    // would also give it double weight in the centre.
    std::vector<char> seen((size_t)gLevel.vertexCount, 0);
    std::vector<uint32_t> out;
    auto add = [&](uint32_t v) {
        if (v < (uint32_t)gLevel.vertexCount && !seen[v]) {
            seen[v] = 1;
            out.push_back(v);
        }
    };
    if (mode == OBJ_VERTEXES) {
        for (const IndexNode* n = list; n; n = n->next)
            add(n->value);
    } else if (mode == OBJ_LINEDEFS) {
        for (const IndexNode* n = list; n; n = n->next)
            if (n->value < (uint32_t)gLevel.lineDefCount)
                add(gLevel.lineDefs[n->value].startVertex), add(gLevel.lineDefs[n->value].endVertex);
    } else if (mode == OBJ_SECTORS) {
        // Each linedef is checked for a side in a listed sector. One such side is enough, and side
        // numbers outside the array are passed over.
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            for (uint32_t sd : {l.frontSide, l.backSide})
                if (sd < (uint32_t)gLevel.sideDefCount && IndexListContains(list, gLevel.sideDefs[sd].sector)) {
                    add(l.startVertex), add(l.endVertex);
                    break;
                }
        }
    }
    return out;
}

// start[i] is where vertex number vertexes[i] stood before the turn; PlaceTurned relies on both
// lists having the same order and length.
struct Turned {
    std::vector<uint32_t> vertexes;
    std::vector<Vertex> start;
    double cx = 0, cy = 0;
};

// Places every vertex at its start position turned and scaled about the
// centre; nothing moves when a vertex would leave the map. 1 when placed.
int PlaceTurned(const Turned& t, int16_t angle, double scale)
{
    // Results are collected here first, so a vertex out of range at the end of the list leaves the
    // level as it was, not half turned.
    std::vector<Vertex> placed(t.start.size());
    for (size_t i = 0; i < t.start.size(); i++) {
        double dx = t.start[i].x - t.cx, dy = t.start[i].y - t.cy;
        RotateScalePoint(&dx, &dy, angle, scale);
        double x = t.cx + dx, y = t.cy + dy;
        // Rounds to the nearest grid line. With a grid of 8, 13 gives 17 / 8, cut to 2, so 16; -13
        // gives -16. The half step follows the sign because trunc cuts towards zero.
        if (gEditorSettings.snapToGrid && gGridSize) {
            double g = gGridSize, h = g / 2;
            x = std::trunc((x < 0 ? x - h : x + h) / g) * g;
            y = std::trunc((y < 0 ? y - h : y + h) / g) * g;
        }
        int32_t rx = RoundToInt(x), ry = RoundToInt(y);
        if (std::abs(rx) > MAP_COORD_LIMIT || std::abs(ry) > MAP_COORD_LIMIT)
            return 0;
        placed[i] = {(int16_t)rx, (int16_t)ry};
    }
    for (size_t i = 0; i < placed.size(); i++)
        gLevel.vertexes[t.vertexes[i]] = placed[i];
    return 1;
}

// The selection the tool turns, outlined; things of the selected sectors
// go with them when asked. false when nothing is selected.
bool OutlineRotateSelection(HWND window, HDC dc, uint16_t mode, IndexNode** list, IndexNode** things)
{
    gRotateAngle = 0;
    ShowStatusToolText("Selecting Rotate Data - wait");
    // The outline drops a selection that lacks the current object; the
    // operation works on the selection wherever the pointer is.
    int32_t current = gCurrentObject;
    if (*list && !IndexListContains(*list, (uint32_t)current))
        gCurrentObject = (int32_t)(*list)->value;
    BeginDragOutline(dc, list, &gTempSelection, 0);
    gCurrentObject = current;
    if (!*list)
        return false;
    if (mode == OBJ_VERTEXES || gEditorSettings.alwaysShowVertex)
        AutoScrollAtEdge(window, dc, &gLevel, 1, 1);
    if (mode == OBJ_SECTORS && gEditorSettings.dragSectorThings) {
        ShowStatusToolText("Selecting Things for Rotate - Wait");
        CollectThingsInSelectedSectors(things);
    }
    return true;
}

// The vertexes to turn, where they start and their centre.
Turned MakeTurned(uint16_t mode, const IndexNode* list)
{
    Turned t;
    t.vertexes = VertexesOf(mode, list);
    for (uint32_t v : t.vertexes) {
        t.start.push_back(gLevel.vertexes[v]);
        // Sums here, means below: the centre is the average of the vertexes, not the middle of
        // their bounds. x values 0, 10, 20 and 90 give 30, not 45.
        t.cx += gLevel.vertexes[v].x;
        t.cy += gLevel.vertexes[v].y;
    }
    if (!t.vertexes.empty()) {
        t.cx /= (double)t.vertexes.size();
        t.cy /= (double)t.vertexes.size();
    }
    return t;
}

// The pointer goes to the centre of the turn, where its moves count from.
void PointerToCentre(HWND window, const Turned& t, int32_t* lastX, int32_t* lastY)
{
    // Map y grows upwards and screen y downwards, hence the swapped subtraction. At scale 2, with
    // view origin 60 and view centre 320, x 100 lands on (100 - 60) * 2 + 320 = 400.
    int sx = (int)((std::trunc(t.cx) - gViewOriginX) * gMapScale + gViewCenterX);
    int sy = (int)((gViewOriginY - std::trunc(t.cy)) * gMapScale + gViewCenterY);
    SetCursorClientPos(window, sx, sy);
    // The last position is read back after the jump, so that RotateToolStep does not take the jump
    // itself for a move.
    CursorToClient(nullptr);
    *lastX = gMouseX, *lastY = gMouseY;
}

// The right button pans the map about the held pointer.
void PanWithRightButton(HWND window, HDC dc, const Turned& t, int32_t* lastX, int32_t* lastY)
{
    MSG m{};
    int32_t x, y;
    PollInput(window, &m, 0, &x, &y, &gMouseButtons);
    if (x != *lastX || y != *lastY) {
        // 10 pixels to the right at scale 2 take 5 map units from the origin, so the map follows
        // the pointer.
        gViewOriginX -= (x - *lastX) / gMapScale;
        gViewOriginY += (y - *lastY) / gMapScale;
        ClearHighlightMarks();
        RedrawMap(window, dc, &gMapRect, 1, 0);
        PointerToCentre(window, t, lastX, lastY);
    }
}

// Turns and scales the vertexes as the pointer and keys say until the left
// button or Enter accepts (1) or Esc leaves (0).
int TurnWithPointer(HWND window, HDC dc, IndexNode* const* list, const Turned& t, double* scale)
{
    CaptureMouseForTool(window, "Rotate Tool <> = Rotate, F1=Help");
    gMouseButtons = 0;
    int32_t lastX, lastY;
    PointerToCentre(window, t, &lastX, &lastY);
    while (gMouseButtons != 1) {
        WaitMessage();
        AnswerPostedCommands();
        // Kept for a step that PlaceTurned refuses; otherwise the angle would run on while the
        // vertexes stand still.
        int16_t before = gRotateAngle;
        double scaleBefore = *scale;
        if (gMouseButtons & 2) {
            PanWithRightButton(window, dc, t, &lastX, &lastY);
            continue;
        }
        int r = RotateToolStep(window, dc, 0, 0, &gMouseButtons, &lastX, &lastY, OBJ_VERTEXES, &gRotateAngle, scale);
        if (r == 3)
            break;
        if (r == 2) {
            gMouseButtons = 1;
            break;
        }
        if (r == 0 || (gMouseButtons & 2))
            continue;
        // The outline is drawn with phase 1 at the old places and with phase 2 at the new ones, so
        // PlaceTurned has to stay between the two calls.
        gDragPhase = 1;
        DrawDragOutline(dc, *list, 3);
        if (!PlaceTurned(t, gRotateAngle, *scale)) {
            gRotateAngle = before;
            *scale = scaleBefore;
        }
        gDragPhase = 2;
        DrawDragOutline(dc, *list, 3);
        gDragPhase = 0;
        // Going back to the centre after each step leaves the pointer room for any number of steps
        // in one direction.
        PointerToCentre(window, t, &lastX, &lastY);
    }
    int accepted = gMouseButtons == 1;
    ReleaseToolCapture();
    return accepted;
}

// An accepted turn: vertexes that now meet merge (with a tight tolerance)
// and the things turn with the vertexes.
void FinishTurn(HWND window, const Turned& t, const IndexNode* things, double scale)
{
    BumpChangeCounter(&gLevel.geometryChanges);
    IndexNode* vertexes = nullptr;
    for (uint32_t v : t.vertexes)
        PushIndex(&vertexes, v);
    // The global setting is capped at 0.2 for this one call and must be put back after it; a
    // smaller value such as 0.1 stays as it is.
    double tolerance = gEditorSettings.vertexMergeTolerance;
    gEditorSettings.vertexMergeTolerance = std::min(tolerance, 0.2);
    CheckVertexMergeAndSplit(window, &vertexes, 1);
    gEditorSettings.vertexMergeTolerance = tolerance;
    FreeIndexList(&vertexes);
    // Things stood still during the turn, so they go once from their own place by the final angle
    // and scale. A position off the map is clamped here, not refused, and their facing stays.
    for (const IndexNode* n = things; n; n = n->next) {
        Thing& th = gLevel.things[n->value];
        double dx = th.x - t.cx, dy = th.y - t.cy;
        RotateScalePoint(&dx, &dy, gRotateAngle, scale);
        th.x = ClampMapCoord(RoundToInt(t.cx + dx));
        th.y = ClampMapCoord(RoundToInt(t.cy + dy));
    }
}

}  // namespace

// With first 0 the selection step is skipped: list must already be filled, no things are taken
// along, and the list and drag lists are not freed here.
int RunRotateTool(HWND window, uint16_t mode, IndexNode** list, uint16_t first)
{
    if (!*list && !(first && gCurrentObject >= 0))
        return 0;
    // The undo step comes before the outline work, so leaving with nothing selected has to drop it
    // again with DiscardUndo.
    PushUndo(1);
    BumpChangeCounter(&gLevel.changes);
    HDC dc = GetDC(window);
    HPALETTE oldPalette = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    IndexNode* things = nullptr;
    if (first && !OutlineRotateSelection(window, dc, mode, list, &things)) {
        SelectPalette(dc, oldPalette, 0);
        ReleaseDC(window, dc);
        DiscardUndo();
        return 0;
    }
    Turned t = MakeTurned(mode, *list);
    double scale = 1.0;
    int accepted = t.vertexes.empty() ? 0 : TurnWithPointer(window, dc, list, t, &scale);
    if (accepted)
        FinishTurn(window, t, things, scale);
    else
        CancelToolUndo();
    if (first) {
        if (gTempSelection) {
            gTempSelection = 0;
            FreeIndexList(list);
        }
        FreeDragLists();
    }
    FreeIndexList(&things);
    RefreshStatusBar();
    SelectPalette(dc, oldPalette, 0);
    ReleaseDC(window, dc);
    return accepted;
}

// displaySolidThings is forced to 1 while the things are drawn and restored at the end, whether or
// not anything was selected.
void RotateSelectedThings(HWND window, int direction)
{
    HDC dc = GetDC(window);
    int16_t solid = gEditorSettings.displaySolidThings;
    gEditorSettings.displaySolidThings = 1;
    BeginDragOutline(dc, &gSelection, &gTempSelection, 0);
    if (gSelection) {
        // The turn is a change of its own: one undo step before it.
        PushUndo(0);
        // With an XOR pen a second drawing at the same place cancels the first, which is why each
        // thing is drawn both before and after its turn.
        int old = gEditorSettings.thingDisplay == 2 ? SetROP2(dc, R2_XORPEN) : GetROP2(dc);
        for (const IndexNode* n = gSelection; n; n = n->next) {
            if (n->value >= (uint32_t)gLevel.thingCount)
                continue;
            Thing& t = gLevel.things[n->value];
            if (gMapFormat == GAME_HEXEN && ThingAngleIsNumber(&t))
                continue;
            DrawThing(window, dc, (int32_t)n->value, 0);
            // 315 + 45 = 360 becomes 0 and 0 - 45 becomes 315. These are fixed values, not a wrap:
            // 350 + 45 gives 0, not 35.
            int angle = t.angle + direction * 45;
            t.angle = (uint16_t)(angle >= 360 ? 0 : angle < 0 ? 315 : angle);
            DrawThing(window, dc, (int32_t)n->value, 0);
            BumpChangeCounter(&gLevel.changes);
        }
        SetROP2(dc, old);
        EndDragOutline(window, dc, &gSelection, &gTempSelection);
    }
    if (gTempSelection) {
        gTempSelection = 0;
        FreeIndexList(&gSelection);
    }
    FreeDragLists();
    gEditorSettings.displaySolidThings = solid;
    ReleaseDC(window, dc);
    ShowStatusChanged();
}
