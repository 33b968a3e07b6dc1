// arctool.cpp - see arctool.h.
#include "edittools/arctool.h"

#include <cmath>
#include <cstdio>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "mapview/inputpoll.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/objprim.h"
#include "core/wad.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "edittools/mergecheck.h"
#include "edittools/miscops.h"
#include "edittools/splitops.h"
#include "edittools/toolframe.h"
#include "mapview/dragoutline.h"
#include "mapview/editmode.h"
#include "mapview/highlight.h"
#include "mapview/mapdraw.h"
#include "mapview/view.h"
#include "platform/dialog.h"

// Bends one selected linedef into an arc, first through a dialog and then in a mouse loop.
// RunArcTool checks the selection, asks for the numbers, takes the undo snapshot and enters
// RunArcLoop, which has SplitLineIntoEqualParts cut the line and calls PlaceArcVertexes again
// whenever centre, offset or direction changes. The snapshot has to come before the loop because
// the level itself is edited while the mouse moves, and a cancel goes back to it. The globals
// below carry the dialog's values into the loop, which writes offset and direction back when it
// ends.
int32_t gArcPoints = 8;
int32_t gArcOffset = 0;
int32_t gArcFlip = 0;

// The numbers have to match the controls of the "InputArcSpecs" dialog resource.
enum {
    IDC_ARC_FLIP = 1056,
    IDC_ARC_POINTS = 1248,
    IDC_ARC_OFFSET = 1250,
    IDC_ARC_POINTS_SPIN = 650,
    IDC_ARC_OFFSET_SPIN = 652
};

namespace {

// The limits are only read by the dialog; points, offset and flip go in as starting values and are
// overwritten by a valid OK.
struct ArcSpecs {
    int32_t minPoints, maxPoints, points, minOffset, maxOffset, offset, flip;
};
// Points at the local record of AskArcSpecs while the modal dialog runs and is null otherwise, so
// only one such dialog can be open at a time.
ArcSpecs* sSpecs;

intptr_t InputArcSpecsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        CenterDialogOnCursor(dlg);
        CheckDlgButton(dlg, IDC_ARC_FLIP, sSpecs->flip ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemInt(dlg, IDC_ARC_POINTS, (UINT)sSpecs->points, 1);
        SetDlgItemInt(dlg, IDC_ARC_OFFSET, (UINT)sSpecs->offset, 1);
        // The range goes in before the position because an up-down control clamps a position to
        // its current range. In the other order a stored value beyond the default range would be
        // lost, and the next arrow click would copy the clamped one into the field.
        SendDlgItemMessage(dlg, IDC_ARC_POINTS_SPIN, UDM_SETRANGE32, (WPARAM)sSpecs->minPoints, sSpecs->maxPoints);
        SendDlgItemMessage(dlg, IDC_ARC_POINTS_SPIN, UDM_SETPOS32, 0, sSpecs->points);
        SendDlgItemMessage(dlg, IDC_ARC_OFFSET_SPIN, UDM_SETRANGE32, (WPARAM)sSpecs->minOffset, sSpecs->maxOffset);
        SendDlgItemMessage(dlg, IDC_ARC_OFFSET_SPIN, UDM_SETPOS32, 0, sSpecs->offset);
        return 1;
    }
    if (message == WM_VSCROLL) {
        // An arrow moved: both numbers follow their controls.
        SetDlgItemInt(dlg, IDC_ARC_POINTS, (UINT)SendDlgItemMessage(dlg, IDC_ARC_POINTS_SPIN, UDM_GETPOS32, 0, 0), 1);
        SetDlgItemInt(dlg, IDC_ARC_OFFSET, (UINT)SendDlgItemMessage(dlg, IDC_ARC_OFFSET_SPIN, UDM_GETPOS32, 0, 0), 1);
        return 1;
    }
    if (message == WM_RBUTTONUP) {
        PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    int id = LOWORD(wParam);
    if (HIWORD(wParam) == EN_CHANGE && (id == IDC_ARC_POINTS || id == IDC_ARC_OFFSET)) {
        // A number typed moves its arrows' position.
        SendDlgItemMessage(dlg, id == IDC_ARC_POINTS ? IDC_ARC_POINTS_SPIN : IDC_ARC_OFFSET_SPIN, UDM_SETPOS32, 0,
                           (LPARAM)GetDlgItemNumber(dlg, id));
        return 1;
    }
    if (id == IDCANCEL) {
        EndDialog(dlg, 0);
        return 1;
    }
    if (id != IDOK)
        return 0;
    // A field whose text begins with the letter A opens the calculator for that field, and the
    // dialog stays open. The points field is looked at first, so with a letter in both only that
    // one is served by this OK.
    for (int field : {IDC_ARC_POINTS, IDC_ARC_OFFSET}) {
        char text[16] = "";
        GetDlgItemText(dlg, field, text, sizeof text);
        if (text[0] == 'A' || text[0] == 'a') {
            OpenCalculatorForField(dlg, field);
            return 1;
        }
    }
    // The numbers stay 64-bit until they have passed the limits, so the casts below cannot turn a
    // huge entry into one that seems valid. Both limits are inclusive, and a refused entry leaves
    // the dialog open.
    int64_t points = GetDlgItemNumber(dlg, IDC_ARC_POINTS);
    int64_t offset = GetDlgItemNumber(dlg, IDC_ARC_OFFSET);
    if (points < sSpecs->minPoints || points > sSpecs->maxPoints || offset < sSpecs->minOffset ||
        offset > sSpecs->maxOffset) {
        char line1[48], line2[48];
        snprintf(line1, sizeof line1, "# 1 Between  %d and %d", (int)sSpecs->minPoints, (int)sSpecs->maxPoints);
        snprintf(line2, sizeof line2, "# 2 Between  %d and %d", (int)sSpecs->minOffset, (int)sSpecs->maxOffset);
        MessageWindow(dlg, MSGW_HELP, "Number Size Error", "You have entered an invalid number",
                      "Please re-enter as follows :", line1, line2, nullptr);
        return 1;
    }
    sSpecs->points = (int32_t)points;
    sSpecs->offset = (int32_t)offset;
    sSpecs->flip = IsDlgButtonChecked(dlg, IDC_ARC_FLIP) == BST_CHECKED;
    EndDialog(dlg, 1);
    return 1;
}

}  // namespace

int AskArcSpecs(HWND window, int32_t minPoints, int32_t maxPoints, int32_t* points, int32_t minOffset,
                int32_t maxOffset, int32_t* offset, int32_t* flip)
{
    // The dialog works on this copy, so the caller's variables keep their values unless OK
    // succeeds.
    ArcSpecs specs{minPoints, maxPoints, *points, minOffset, maxOffset, *offset, *flip};
    sSpecs = &specs;
    // Only a valid OK ends the dialog with 1. Cancel gives 0 and a dialog that could not be
    // created gives -1, and both count as a refusal.
    int ok = (int)DialogBox(gInstance, "InputArcSpecs", window, InputArcSpecsDlgProc) == 1;
    sSpecs = nullptr;
    if (ok) {
        *points = specs.points;
        *offset = specs.offset;
        *flip = specs.flip;
    }
    return ok;
}

int SplitLineIntoEqualParts(uint32_t L, int32_t n, IndexNode** list)
{
    int32_t len = GetLineDefLengthInt(L);
    double seg = (double)len / n;
    if (seg < 2.0) {
        ErrorBox(gMainWindow, "Segments are too small %d", (int)seg);
        return 0;
    }
    int32_t dx = GetLineDefDelta(L, 1), dy = GetLineDefDelta(L, 2);
    // A copy, not a reference: the loop adds vertexes to the array and L moves on to other
    // linedefs.
    const Vertex start = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
    for (int32_t k = 1; k < n; k++) {
        // Each cut is measured from the original start, so rounding does not add up. With dx 100,
        // length 100 and 8 parts the piece is 12.5, and the casts put the first cuts at 12, 25 and
        // 37.
        double t = k * seg;
        InsertObject(&gLevel, OBJ_VERTEXES, (uint32_t)-1, start.x + (int32_t)(dx * t / len),
                     start.y + (int32_t)(dy * t / len));
        // The new vertex was appended, so it is the last one. L then becomes the linedef returned
        // by the split, which is the one the next cut, further along, has to fall on.
        uint32_t v = (uint32_t)gLevel.vertexCount - 1;
        L = (uint32_t)SplitLinedefAtVertex(L, v);
        PushIndex(list, v);
    }
    return 1;
}

// Spreads the listed vertexes evenly by angle between B and A, whose own positions are not
// touched. The list must run from B's end to A's, as SplitLineIntoEqualParts leaves it; in reverse
// order the linedefs would cross. The radius is B's distance from the centre less the offset, so
// with offset 0 the circle passes through B, and through A only if the centre is equally far from
// both.
int PlaceArcVertexes(uint32_t A, uint32_t B, double chordX, double chordY, double firstX, double firstY, double cx,
                     double cy, double* r, int32_t offset, const IndexNode* list)
{
    int n = 0;
    for (const IndexNode* p = list; p; p = p->next)
        n++;
    double phi = chordX == 0 && chordY == 0 ? 0 : std::atan2(chordY, chordX);
    const Vertex a = gLevel.vertexes[A], b = gLevel.vertexes[B];
    *r = std::hypot(b.x - cx, b.y - cy) - offset;
    double t0 = b.x == cx && b.y == cy ? 0 : std::atan2(b.y - cy, b.x - cx);
    double t1 = a.x == cx && a.y == cy ? 0 : std::atan2(a.y - cy, a.x - cx);
    double sweep = t1 - t0;
    const double twoPi = 6.283185308;
    // The sign of phi picks the direction, and negating the chord reverses it. A horizontal chord
    // needs its own test: (100, 0) has phi 0 and counts as clockwise, while its negation (-100,
    // -0.0) has phi of minus pi and does not.
    bool clockwise = firstY == 0 ? (firstX < 0 ? phi > 0 : phi >= 0) : phi > 0;
    // The sweep is brought to the sign of the chosen direction by a full turn. With B at angle 0
    // and A at a quarter turn, clockwise makes 1.57 into -4.71, the long way round, and the other
    // direction keeps 1.57.
    if (clockwise) {
        if (sweep > 0)
            sweep -= twoPi;
    } else if (sweep < 0) {
        sweep = twoPi - std::fabs(sweep);
    }
    // Dividing by n + 1 leaves a gap at both ends: 7 vertexes over a half turn stand 22.5 degrees
    // apart, the first one step after B and the last one step before A.
    double step = sweep / (n + 1), theta = t0 + step;
    for (const IndexNode* p = list; p; p = p->next) {
        Vertex& v = gLevel.vertexes[p->value];
        // Clamping comes before the narrowing cast, since a large radius can reach beyond 16 bits
        // and would otherwise wrap to the far side of the map.
        v.x = (int16_t)ClampMapCoord(RoundToInt(cx + *r * std::cos(theta)));
        v.y = (int16_t)ClampMapCoord(RoundToInt(cy + *r * std::sin(theta)));
        theta += step;
    }
    return n + 1;
}

// ShowToolHelp gets no count, so the nullptr has to stay last. The keys are handled in RunArcLoop,
// and a change there needs a change here.
static const char* const kCircleHelp[] = {"\t\tMouse Summary",
                                          "",
                                          "Left Button\t\t= Exit - Place Circle",
                                          "Move Mouse\t\t= Change Circle Dimensions",
                                          "Right Button\t\t= Exit - Cancel changes",
                                          "",
                                          "\t\tKey Summary",
                                          "",
                                          "ESC Key      \t\t= Exit CIRCLE Mode",
                                          "PageUp/PageDown\t= Change Offset",
                                          "Space Bar    \t\t= Toggle Size Increment 1,8,16",
                                          "Tab          \t\t= Toggle Arc Direction",
                                          "BackSpace  \t\t= Toggle Arc Direction",
                                          "",
                                          "+ / -        \t\t= Zoom Map",
                                          "Cursors      \t\t= Move Map",
                                          nullptr};

void ShowCircleToolHelp(HWND window) { ShowToolHelp(window, "CIRCLE Tool", kCircleHelp); }

// Edits the real vertexes on every change, so the caller must hold an undo snapshot before calling
// and cancel it when this returns 0. The edit mode and current object are borrowed for the
// vertexes and put back at the end.
int RunArcLoop(HWND window, uint32_t L, int32_t points, uint32_t A, uint32_t B, double chordX, double chordY, double mx,
               double my, int32_t offset, int32_t flip)
{
    gDragPhase = 0;
    gMouseButtons = 0;
    IndexNode* list = nullptr;
    // This comes before the device context, palette and mouse capture are taken, so a line too
    // short to cut can return without any cleanup.
    if (!SplitLineIntoEqualParts(L, points, &list) || !list)
        return 0;
    HDC dc = GetDC(window);
    HPALETTE oldPalette = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    CaptureMouseForTool(window, "Arc Tool - F1=Help");
    gTempSelection = 0;
    uint16_t mode = gEditMode;
    int32_t current = gCurrentObject;
    gEditMode = OBJ_VERTEXES;
    double cx = mx, cy = my, r = 0;
    const double firstX = chordX, firstY = chordY;
    // The first placement has the centre on the chord's midpoint, which gives a half circle. It
    // also fills r before the radius is first shown.
    PlaceArcVertexes(A, B, chordX, chordY, firstX, firstY, cx, cy, &r, offset, list);
    FreeIndexList(&gSelection);
    for (const IndexNode* p = list; p; p = p->next)
        PushIndex(&gSelection, p->value);
    for (const IndexNode* p = list; p; p = p->next)
        gCurrentObject = (int32_t)p->value;
    ClearHighlightMarks();
    RedrawMap(window, dc, &gMapRect, 1, 0);
    BeginDragOutline(dc, &gSelection, &gTempSelection, 0);
    uint16_t buttons = 0;
    int increment = 8;
    bool changed = true;
    CursorToClient(nullptr);
    int32_t px = gMouseX, py = gMouseY;
    int accepted = 0;
    for (;;) {
        if (changed) {
            DrawTextField(dc, gMapTextOrigin.left + 10, gMapTextOrigin.top + 1, 26, ROLE_MAP_TEXT,
                          " Radius=%.0f  Offset=%hd increment=%hd ", r, (int16_t)offset, (int16_t)increment);
            // The outline is drawn once at the old positions and once at the new ones, so
            // PlaceArcVertexes has to stay between the two calls and the phases in this order.
            gDragPhase = 1;
            DrawDragOutline(dc, gSelection, 3);
            PlaceArcVertexes(A, B, chordX, chordY, firstX, firstY, cx, cy, &r, offset, list);
            gDragPhase = 2;
            DrawDragOutline(dc, gSelection, 3);
            gDragPhase = 0;
            DrawTextField(dc, gMapTextOrigin.left + 10, gMapTextOrigin.top + 16, 26, ROLE_MAP_TEXT,
                          " Xoffset=%.0f  Yoffset=%.0f Points=%hd ", cx - mx, cy - my, (int16_t)points);
            // The cursor is put back on the arc's centre, and its position becomes the new base
            // for measuring movement. Without the fresh px and py this jump would itself count as
            // a mouse move.
            SetCursorClientPos(window, MapToScreenX(cx), MapToScreenY(cy));
            CursorToClient(nullptr);
            px = gMouseX, py = gMouseY;
            changed = false;
        }
        WaitMessage();
        MSG msg{};
        int32_t x, y;
        int key = PollInput(window, &msg, 0, &x, &y, &buttons);
        if (IsEscapeCharMessage(msg.message, key) || (buttons & 2))
            break;
        if (IsF1KeyMessage(msg.message, key)) {
            ShowCircleToolHelp(window);
        } else if (msg.message == WM_KEYDOWN) {
            if (key == VK_PRIOR)
                offset += increment, changed = true;
            else if (key == VK_NEXT)
                offset -= increment, changed = true;
            else if (key >= VK_LEFT && key <= VK_DOWN) {
                HandleMapKey(window, WM_KEYDOWN, key, 1, 0);
                AutoScrollAtEdge(window, dc, &gLevel, 2, 1);
                changed = true;
            }
        } else if (msg.message == WM_CHAR) {
            if (key == 8 || key == 9) {
                flip = !flip;
                // Turning the direction also mirrors the centre through the chord's midpoint, so
                // the same bulge appears on the other side. With mx 100 and cx 130 the centre goes
                // to 70.
                chordX = -chordX, chordY = -chordY;
                cx = 2 * mx - cx, cy = 2 * my - cy;
                changed = true;
            } else if (key == 13) {
                // Enter poses as the left button and so leaves through the same accepting branch
                // below.
                buttons = 1;
            } else if (key == ' ') {
                increment = increment == 1 ? 8 : increment == 8 ? 16 : 1;
                changed = true;
            } else if (key) {
                HandleMapKey(window, WM_CHAR, key, 0, 2);
                changed = true;
            }
        } else if (msg.message == WM_MOUSEMOVE) {
            DrawInfoLine(window, x, y, -1, -1, 1);
            AutoScrollAtEdge(window, dc, &gLevel, 2, 0);
        }
        if (buttons == 1) {
            accepted = 1;
            break;
        }
        // The centre follows the mouse by its movement, not its position. Window y grows downwards
        // and map y upwards, hence the minus: 3 right and 5 down adds 3 to cx and takes 5 from cy.
        if (x != px || y != py) {
            cx += x - px;
            cy -= y - py;
            changed = true;
        }
    }
    EndDragOutline(window, dc, &gSelection, &gTempSelection);
    // The merge check needs the moved vertexes in gSelection, so it runs before the lists are
    // freed.
    if (accepted)
        CheckVertexMergeAndSplit(window, &gSelection, 0);
    // Offset and direction are kept for the next use even after a cancel.
    gArcOffset = offset;
    gArcFlip = flip;
    gEditMode = mode;
    gCurrentObject = current;
    FreeIndexList(&list);
    FreeIndexList(&gSelection);
    EndShapeTool(window, dc, gEditorSettings.snapToGrid, gGridSize, oldPalette, nullptr, nullptr);
    return accepted;
}

// Up to the OK of the dialog nothing is changed but the work list, so a wrong selection or a
// Cancel leaves selection, level and undo as they were.
int RunArcTool(IndexNode** selection)
{
    // The check gets a copy, so the current object can stand in for an empty selection without
    // being added to the caller's list.
    IndexNode* work = nullptr;
    for (const IndexNode* n = *selection; n; n = n->next)
        PushIndex(&work, n->value);
    if (!work && gCurrentObject >= 0)
        PushIndex(&work, (uint32_t)gCurrentObject);
    int32_t count = 0, firstValue = -1;
    int ok = CheckSelectionCount(gEditMode, 1, 1, &count, work, &firstValue, nullptr);
    FreeIndexList(&work);
    if (!ok || firstValue < 0 || firstValue >= gLevel.lineDefCount)
        return 0;
    uint32_t L = (uint32_t)firstValue;
    uint32_t A = gLevel.lineDefs[L].startVertex, B = gLevel.lineDefs[L].endVertex;
    const Vertex a = gLevel.vertexes[A], b = gLevel.vertexes[B];
    // The midpoint stays a double: ends at 0 and 15 give 7.5, and rounding it would make the two
    // halves of the arc unequal.
    double mx = (a.x + b.x) * 0.5, my = (a.y + b.y) * 0.5;
    if (!AskArcSpecs(gMainWindow, 2, 400, &gArcPoints, 0, 8000, &gArcOffset, &gArcFlip))
        return 0;
    double chordX = (double)b.x - a.x, chordY = (double)b.y - a.y;
    if (gArcFlip)
        chordX = -chordX, chordY = -chordY;
    FreeIndexList(selection);
    PushUndo(0);
    // The loop begins with the cursor on the midpoint, so a midpoint outside the window has the
    // view moved to it instead.
    int sx = MapToScreenX(mx), sy = MapToScreenY(my);
    if (sx >= 0 && sx <= gMapWidth && sy >= 0 && sy <= gMapHeight)
        SetCursorClientPos(gMainWindow, sx, sy);
    else
        SetViewOrigin(mx, my, 1);
    int accepted = RunArcLoop(gMainWindow, L, gArcPoints, A, B, chordX, chordY, mx, my, gArcOffset, gArcFlip);
    if (accepted) {
        BumpChangeCounter(&gLevel.geometryChanges);
        BumpChangeCounter(&gLevel.changes);
    } else {
        // Also reached when the line was too short to cut: the snapshot was already taken and has
        // to go again.
        CancelToolUndo();
    }
    ComputeLevelBounds(&gLevel);
    ResetCurrentObject(gMainWindow, 1, 1, 1, 1);
    FreeDragLists();
    return accepted;
}
