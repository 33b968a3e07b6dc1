// dragtools.cpp - the object drag and the map drag.
#include "edittools/dragtools.h"

#include <cmath>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "core/objcmds.h"
#include "core/wad.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "edittools/mergecheck.h"
#include "edittools/toolframe.h"
#include "mapview/dragoutline.h"
#include "mapview/editmode.h"
#include "mapview/highlight.h"
#include "mapview/mapdraw.h"
#include "mapview/objecttip.h"
#include "mapview/view.h"

static const char* const kDragHelp[] = {"\tMouse Summary",
                                        "",
                                        "Move Mouse\t= Drag Objects",
                                        "Right Button\t= Release to Exit Drag Mode",
                                        "",
                                        "\tKey Summary",
                                        "",
                                        "Esc        \t= Exit Drag Mode",
                                        "+ / -      \t= Zoom Map",
                                        nullptr};

void ShowDragToolHelp(HWND window) { ShowToolHelp(window, "Drag Tool", kDragHelp); }

namespace {

// The edit mode and current object as they were before the pointer picked anything, for restoring
// at the end, plus the things that travel with dragged sectors. The list belongs to the run and is
// freed when the drag ends.
struct DragRun {
    uint16_t mode;
    int32_t current;
    IndexNode* things = nullptr;
};

// The common end of a drag, finished or cancelled: it gives back the palette, DC and mouse capture
// that DragSelectedObjects took. The palette must be put back while the DC is still held.
void EndDragObjects(HWND window, HDC dc, HPALETTE oldPalette, DragRun* run, int redraw)
{
    FreeIndexList(&run->things);
    SelectPalette(dc, oldPalette, 0);
    ReleaseDC(window, dc);
    gToolRunning = 0;
    RefreshStatusBar();
    // A selection made just for this drag does not outlive it.
    if (gTempSelection) {
        gTempSelection = 0;
        FreeIndexList(&gSelection);
    }
    gCurrentObject = run->current;
    if (gEditMode != run->mode || redraw) {
        // Without automatic mode changes the user returns to the mode the drag began in. The
        // selection goes too, because its indexes refer to objects of the other type.
        if (!gEditorSettings.autoEditMode && gEditMode != run->mode) {
            FreeIndexList(&gSelection);
            gEditMode = run->mode;
        }
        ClearHighlightMarks();
        RedrawMap(window, nullptr, &gMapRect, 1, 0);
        RefreshStatusBar();
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    ReleaseToolCapture();
}

// Nothing selected: the vertex or thing under the pointer becomes current
// (the edit mode follows it).
void PickUnderPointer(HDC dc)
{
    int32_t v = FindNearestVertex(gMouseX, gMouseY, gEditorSettings.vertexSelectRange);
    int32_t t = FindNearestThing(gMouseX, gMouseY, gEditorSettings.thingSelectRange);
    uint16_t mode = gEditMode;
    // The type being edited wins when both are in range: things first in thing mode, vertexes
    // first in every other mode. With neither in range, the current object and mode stay as they
    // are.
    if (mode == OBJ_THINGS) {
        if (t >= 0)
            gCurrentObject = t;
        else if (v >= 0)
            gCurrentObject = v, gEditMode = OBJ_VERTEXES;
    } else {
        if (v >= 0) {
            // Marked here just in vertex mode, since any other mode changes below and the whole
            // map is redrawn.
            if (mode == OBJ_VERTEXES)
                HighlightObject(dc, OBJ_VERTEXES, v, gSelectedPen, 1, 0);
            gCurrentObject = v, gEditMode = OBJ_VERTEXES;
        } else if (t >= 0)
            gCurrentObject = t, gEditMode = OBJ_THINGS;
    }
    if (gEditMode != mode) {
        ClearHighlightMarks();
        RedrawMap(gMainWindow, nullptr, &gMapRect, 1, 0);
    }
}

// Asked again for every move because PickUnderPointer can change the mode. Linedefs and sectors
// share the last value.
uint16_t MoveType() { return gEditMode == OBJ_THINGS ? 1 : gEditMode == OBJ_VERTEXES ? 4 : 0xFFFF; }

// The linedefs with a side in one of the listed sectors.
IndexNode* LinesOfSectors(const IndexNode* sectors)
{
    IndexNode* lines = nullptr;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        for (uint32_t sd : {l.frontSide, l.backSide})
            if (sd != LINE_SIDE_NONE && sd < (uint32_t)gLevel.sideDefCount &&
                IndexListContains(sectors, gLevel.sideDefs[sd].sector)) {
                PushIndex(&lines, (uint32_t)i);
                // A line with both sides in listed sectors is listed once.
                break;
            }
    }
    return lines;
}

// Esc: the objects go back where they were and the selection stays.
void CancelDrag(HWND window, HDC dc, HPALETTE oldPalette, DragRun* run, int moved)
{
    CancelToolUndo();
    FreeIndexList(&run->things);
    // The mode is put back before EndDragObjects compares it, so that call finds no change and
    // skips its own redraw.
    gEditMode = run->mode;
    gCurrentObject = run->current;
    // If the map has changed on screen, the lists are dropped and the view is reset; otherwise
    // ending the outline is enough.
    if (moved) {
        FreeDragLists();
        ResetCurrentObject(window, 1, 0, 1, 1);
    } else {
        EndDragOutline(window, dc, &gSelection, &gTempSelection);
    }
    EndDragObjects(window, dc, oldPalette, run, 0);
}

// Moves the outline and the objects with the pointer while the right
// button is held; last gets the map point of the last accepted move.
// 1 when the objects moved, 0 when not, -1 after Esc (the drag ended).
int DragWithPointer(HWND window, HDC dc, ObjectSet* level, HPALETTE oldPalette, DragRun* run, int32_t last[2])
{
    // The drag starts with the right button down, so the loop begins from that state until
    // PollInput reports a newer one.
    gMouseButtons = 2;
    int moved = 0;
    int32_t px = gMouseX, py = gMouseY;
    MSG msg{};
    for (;;) {
        WaitMessage();
        int32_t x, y;
        int key = PollInput(window, &msg, 0, &x, &y, &gMouseButtons);
        if (IsEscapeCharMessage(msg.message, key)) {
            CancelDrag(window, dc, oldPalette, run, moved);
            return -1;
        }
        if (msg.message != WM_CHAR && msg.message != WM_KEYDOWN) {
            AutoScrollAtEdge(window, dc, level, 1, 0);
        } else if (IsF1KeyMessage(msg.message, key)) {
            ShowDragToolHelp(window);
            // The button may have been released while the help was open, so it is tested here as
            // well.
            if (!(gMouseButtons & 2))
                break;
            continue;
        } else if (key && HandleMapKey(window, msg.message, key, 0, 1)) {
            CursorToClient(nullptr);
            x = gMouseX, y = gMouseY;
            // A handled key can zoom or scroll the map under a still pointer. An impossible old
            // position makes the test below see movement, so the objects are placed again at the
            // new map point.
            px = py = -1000000;
        }
        if (x == px && y == py) {
            if (!(gMouseButtons & 2))
                break;
            continue;
        }
        DrawInfoLine(window, x, y, -1, -1, 1);
        px = x, py = y;
        int32_t p[2] = {(int32_t)ScreenToMapX(x), (int32_t)ScreenToMapY(y)};
        // The outline moves first, and the objects follow if that move is accepted. Both outline
        // drawings, phase 1 before the objects move and phase 2 after, belong together, and the
        // phase must return to 0.
        if (MoveObjectsTo(0, gSelection, p[0], p[1], gGridSize)) {
            gDragPhase = 1;
            DrawDragOutline(dc, gSelection, 3);
            if (MoveObjectsTo(MoveType(), gDragMoveList, p[0], p[1], gGridSize)) {
                // A call without a list sets the point from which the next move is measured, as
                // before the loop.
                MoveObjectsTo(MoveType(), nullptr, p[0], p[1], gGridSize);
                // Kept for MergeAfterDrag, which moves the sectors' things over the same distance.
                last[0] = p[0], last[1] = p[1];
                moved = 1;
            }
            gDragPhase = 2;
            DrawDragOutline(dc, gSelection, 3);
            gDragPhase = 0;
        }
        // Tested after the move, so the position where the button was released still counts.
        if (!(gMouseButtons & 2))
            break;
    }
    return moved;
}

// After a move, vertexes that now meet merge (with a tight tolerance) and
// the things of dragged sectors follow the whole pointer movement,
// unsnapped. 1 when the map needs a redraw.
int MergeAfterDrag(HWND window, uint16_t mode, IndexNode** work, const DragRun& run, const int32_t start[2],
                   const int32_t last[2])
{
    int redraw = 0;
    double tolerance = gEditorSettings.vertexMergeTolerance;
    // Lowers the shared setting for the checks below: 5 becomes 0.2, while 0.1 stays. It is
    // restored at the end, so no path may return in between.
    gEditorSettings.vertexMergeTolerance = std::min(tolerance, 0.2);
    if (mode == OBJ_LINEDEFS) {
        redraw |= CheckLineDefVertexes(window, work, 1) != 0;
    } else if (mode == OBJ_VERTEXES) {
        redraw |= CheckVertexMergeAndSplit(window, work, 0) != 0;
    } else if (mode == OBJ_SECTORS) {
        IndexNode* lines = LinesOfSectors(*work);
        redraw |= CheckLineDefVertexes(window, &lines, 1) != 0;
        FreeIndexList(&lines);
        if (gEditorSettings.dragSectorThings && run.things) {
            // The first call sets the starting point and the second moves the things from there:
            // with start (100,100) and last (164,100) they shift by 64 in x. Grid 0 turns snapping
            // off.
            MoveObjectsTo(1, nullptr, start[0], start[1], 0);
            MoveObjectsTo(1, run.things, last[0], last[1], 0);
            redraw = 1;
        }
    }
    gEditorSettings.vertexMergeTolerance = tolerance;
    return redraw;
}

}  // namespace

// Takes the undo snapshot, settles what is dragged, runs the pointer loop and then merges. From
// the GetDC on, every way out must pass through EndDragObjects once, either directly or through
// CancelDrag.
void DragSelectedObjects(HWND window, ObjectSet* level)
{
    if (!gSelection && gCurrentObject == -1)
        return;
    HDC dc = GetDC(window);
    HPALETTE oldPalette = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    // Taken before anything moves, because Esc restores the level from it.
    PushUndo(1);
    // Filled before PickUnderPointer, which can change both values.
    DragRun run{gEditMode, gCurrentObject};
    CursorToClient(nullptr);
    ShowObjectTip((uint32_t)-1, -1);
    if (!gSelection)
        PickUnderPointer(dc);
    int32_t start[2] = {(int32_t)ScreenToMapX(gMouseX), (int32_t)ScreenToMapY(gMouseY)};
    int32_t last[2] = {start[0], start[1]};
    // Sets the point from which the first move is measured; it uses the mode left by the pick.
    MoveObjectsTo(MoveType(), nullptr, start[0], start[1], gGridSize);
    CaptureMouseForTool(window, "Selecting Objects to Drag - Wait");
    BeginDragOutline(dc, &gSelection, &gTempSelection, 2);
    if (gEditMode == OBJ_VERTEXES || gEditorSettings.alwaysShowVertex)
        AutoScrollAtEdge(window, dc, level, 1, 1);
    if (!gSelection) {
        EndDragObjects(window, dc, oldPalette, &run, 0);
        return;
    }
    // Collected before the sectors move, while their outlines still surround the things standing
    // in them.
    if (gEditMode == OBJ_SECTORS && gEditorSettings.dragSectorThings) {
        ShowStatusToolText("Selecting Things to Drag - Wait");
        CollectThingsInSelectedSectors(&run.things);
    }
    ShowStatusToolText("When done, Press C to Clear Selected Objects, F1=Help");
    int moved = DragWithPointer(window, dc, level, oldPalette, &run, last);
    // CancelDrag has already released everything, so nothing is left to do here.
    if (moved < 0)
        return;
    ShowStatusToolText("Moving Objects, Please Wait");
    uint16_t mode = gEditMode;
    int32_t current = gCurrentObject;
    IndexNode* work = nullptr;
    // The merge checks work on a copy, because ending the outline gets the selection by address
    // and the checks may change the list they are given. A drag without a selection uses the
    // current object.
    for (const IndexNode* n = gSelection; n; n = n->next)
        PushIndex(&work, n->value);
    if (!work && current >= 0)
        PushIndex(&work, (uint32_t)current);
    EndDragOutline(window, dc, &gSelection, &gTempSelection);
    // Moved things always need a redraw, and so does a drag that moved nothing. Other types need
    // one if the merge reports a change.
    int redraw = mode == OBJ_THINGS;
    if (moved)
        redraw |= MergeAfterDrag(window, mode, &work, run, start, last);
    else
        redraw = 1;
    FreeIndexList(&work);
    FreeDragLists();
    EndDragObjects(window, dc, oldPalette, &run, redraw);
}

// --- the map drag ---

static const char* const kDragMapHelp[] = {"\tMouse Summary",
                                           "",
                                           "Left Button\t= Start Drag (+Right button and release)",
                                           "Mid  Button\t= Start Drag (press again to stop)",
                                           "           \t= if Middle button, Left & Right = ZOOM",
                                           "           \t= Wheel rotate = ZOOM",
                                           "Move Mouse\t= Drag Map",
                                           "",
                                           "\tKey Summary",
                                           "",
                                           "Esc Key    \t= Exit Drag Mode (or press Middle or both Buttons)",
                                           "+ / -      \t= Zoom Map",
                                           nullptr};

void ShowDragMapHelp(HWND window) { ShowToolHelp(window, "Drag Tool", kDragMapHelp); }

static void PaintDragFrame(HWND window, HDC dc, HDC memory, const RECT& client)
{
    if (gEditorSettings.showDetailedScroll) {
        FillRect(memory, &client, MapBackgroundBrush());
        PaintMap(window, 0, memory, 0);
    } else {
        PaintMap(window, 1, memory, 1);
    }
    // The frame is composed off screen and copied in one step, which avoids flicker. The flush
    // sends the batched GDI calls out before the loop waits for the next message.
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    GdiFlush();
}

// Pans by pointer movement until Esc or both buttons. After each change the pointer goes back to
// the view centre, so a drag is never stopped by the window edge. The memory bitmap has the client
// size measured at the start.
void RunDragMapMode(HWND window)
{
    int16_t savedCentre = gEditorSettings.centerMode;
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    HPALETTE oldPalette = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    HDC memory = CreateCompatibleDC(dc);
    // Made from the window's DC, since a new memory DC holds a monochrome bitmap and would give
    // another one.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    CaptureMouse(window);
    ComputeLevelBounds(&gLevel);
    CursorToClient(nullptr);
    CenterViewOnPoint(gMouseX, gMouseY, 1);
    MSG msg{};
    // Only the pointer is read: waiting input stays for the loop.
    CursorToClient(nullptr);
    int32_t px = gMouseX, py = gMouseY;
    PaintDragFrame(window, dc, memory, client);
    DrawInfoLine(window, gMouseX, gMouseY, -1, -1, 1);
    uint16_t buttons = 0;
    // Off while the loop runs; the saved value comes back after the last redraw.
    gEditorSettings.centerMode = 0;
    for (int guard = 0; guard < 10000000; guard++) {
        WaitMessage();
        int32_t x, y;
        int key = PollInput(window, &msg, 0, &x, &y, &buttons);
        int zoomed = 0;
        // The high word is unsigned, so the cast is needed for the direction: a delta of -120
        // arrives as 65416 and would otherwise zoom the wrong way.
        if (msg.message == WM_MOUSEWHEEL)
            zoomed = ZoomAtCursor((int16_t)HIWORD(msg.wParam) < 1 ? -1 : 1, 0);
        // Both buttons together must be tested before the single buttons, which zoom on each pass
        // while held.
        if (buttons == 3) {
            buttons = 0;
            break;
        }
        if (buttons == 1)
            zoomed |= ZoomAtCursor(1, 0);
        else if (buttons == 2)
            zoomed |= ZoomAtCursor(-1, 0);
        int32_t dx = x - px, dy = y - py;
        if (dx || dy || zoomed) {
            if (!zoomed) {
                int32_t mx = (int32_t)(dx / gMapScale), my = (int32_t)(dy / gMapScale);
                // A small movement at a large scale would truncate to nothing: 1 pixel at scale 2
                // is half a unit. It counts as one whole unit, so slow drags still move the map.
                if (dx && std::abs(mx) < 1)
                    mx = dx > 0 ? 1 : -1;
                if (dy && std::abs(my) < 1)
                    my = dy > 0 ? 1 : -1;
                gViewOriginX += mx;
                // Screen y grows downwards and map y upwards, hence the opposite sign.
                gViewOriginY -= my;
            }
            SetCursorClientPos(window, (int)gViewCenterX, (int)gViewCenterY);
            // The old position must follow the pointer to the centre, or the message caused by
            // moving it would count as another drag.
            px = (int32_t)gViewCenterX, py = (int32_t)gViewCenterY;
            PaintDragFrame(window, dc, memory, client);
            DrawInfoLine(window, px, py, -1, -1, 1);
            if (zoomed)
                ShowStatusScale(gMapScale);
        }
        if (IsEscapeCharMessage(msg.message, key))
            break;
        if (IsF1KeyMessage(msg.message, key))
            ShowDragMapHelp(window);
        else if (key && (msg.message == WM_CHAR || msg.message == WM_KEYDOWN))
            HandleMapKey(window, WM_CHAR, key, 1, 0);
    }
    // Input still queued from the drag should not reach the editor as commands.
    DrainInputMessages();
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ClearHighlightMarks();
    RedrawMap(window, dc, &gMapRect, 1, 1);
    SelectPalette(dc, oldPalette, 0);
    ReleaseDC(window, dc);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    gEditorSettings.centerMode = savedCentre;
    ReleaseToolCapture();
}
