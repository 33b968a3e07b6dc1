// toolframe.cpp - see toolframe.h.
#include "edittools/toolframe.h"

#include <cmath>
#include <cstdio>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "common/msgdialog.h"
#include "mapview/viewstate.h"
#include "core/locate.h"
#include "core/wad.h"
#include "core/objects.h"
#include "core/objprim.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "edittools/dragtools.h"
#include "mapview/dragoutline.h"
#include "mapview/mapdraw.h"
#include "mapview/pick.h"
#include "mapview/view.h"

// Gives the interactive map tools their common parts: turning the pointer into map points and
// nearby objects, reading the messages of a sizing or placing step, panning, and cleaning up. A
// tool's loop polls input and passes each message to ReadSizingMessage or HandleShapeToolMessage,
// which also look at the shared gMouseButtons; the latter calls EndShapeTool itself when the tool
// is to stop. Outlines travel between drawing and building code through the tool point arrays.
// gMapInnerRect is only as fresh as the last UpdateMapInnerRect, so that call comes before the
// rectangle is used.
uint16_t gMapRedrawn;
uint16_t gDragPhase;
uint16_t gTempSelection;
int32_t gDrawPoint[2];
// Parallel arrays: one index names one point in both.
int32_t gToolPointsX[TOOL_POINTS], gToolPointsY[TOOL_POINTS];
RECT gMapInnerRect;

int32_t RoundToInt(double v) { return (int32_t)(v < 0 ? v - 0.5 : v + 0.5); }

// Takes 64 bits so that a caller's sum can be held at the limit before it is narrowed.
int32_t ClampMapCoord(int64_t v)
{
    if (v > MAP_COORD_LIMIT)
        return MAP_COORD_LIMIT;
    if (v < -MAP_COORD_LIMIT)
        return -MAP_COORD_LIMIT;
    return (int32_t)v;
}

int IsEscapeCharMessage(UINT message, int key) { return message == WM_CHAR && key == 27; }

// F1 produces no WM_CHAR, so unlike Esc it has to be caught as a key press.
int IsF1KeyMessage(UINT message, int key) { return message == WM_KEYDOWN && key == VK_F1; }

void UpdateMapInnerRect()
{
    int b = gEditorSettings.scrollMapBorder;
    gMapInnerRect = RECT{gMapRect.left + b, gMapRect.top + b, gMapRect.right - b, gMapRect.bottom - b};
}

// The nearest of count points (read by at) to the pointer's map point.
template <typename At> static int32_t FindNearestPoint(int32_t sx, int32_t sy, double range, int32_t count, At at)
{
    // A zero range switches the search off; without this an exact hit would still be found.
    if (range == 0.0)
        return -1;
    double mx = std::trunc(ScreenToMapX(sx)), my = std::trunc(ScreenToMapY(sy));
    // A negative range works like its positive value. The limits form a square, so with range 20 a
    // point 20 off on both axes still counts, at a distance of about 28.
    double lo = -range, hi = range;
    if (lo > hi)
        std::swap(lo, hi);
    double best = 9999999.0;
    int32_t found = -1;
    for (int32_t i = 0; i < count; i++) {
        double x, y;
        at(i, &x, &y);
        if (x < mx + lo || x > mx + hi || y < my + lo || y > my + hi)
            continue;
        double dx = mx - x, dy = my - y;
        // The pointer's map point was cut to whole units and map objects lie on whole units, so
        // within half a unit means the same point, and nothing later can be nearer.
        if (dx * dx <= 0.25 && dy * dy <= 0.25)
            return i;
        double d = std::sqrt(dx * dx + dy * dy);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

int32_t FindNearestVertex(int32_t sx, int32_t sy, double range)
{
    if (!gLevel.vertexes)
        return -1;
    return FindNearestPoint(sx, sy, range, gLevel.vertexCount, [](int32_t i, double* x, double* y) {
        *x = gLevel.vertexes[i].x;
        *y = gLevel.vertexes[i].y;
    });
}

int32_t FindNearestThing(int32_t sx, int32_t sy, double range)
{
    if (!gLevel.things)
        return -1;
    return FindNearestPoint(sx, sy, range, gLevel.thingCount, [](int32_t i, double* x, double* y) {
        *x = gLevel.things[i].x;
        *y = gLevel.things[i].y;
    });
}

int32_t FindLinedefNearCursor()
{
    // Box sizes run from 20 to 180 and the first hit ends the search, so a line close by wins over
    // one that only a wider box reaches.
    for (int k = 1; k <= 9; k++) {
        int32_t n = GetObjectUnderPointer(OBJ_LINEDEFS, (int16_t)(20 * k));
        if (n != -1)
            return n;
    }
    return -1;
}

int32_t FindSectorNearCursor()
{
    // Goes much further out than the linedef search, up to 1980, before giving up.
    for (int k = 1; k <= 99; k++) {
        int32_t n = GetObjectUnderPointer(OBJ_SECTORS, (int16_t)(20 * k));
        if (n != -1)
            return n;
    }
    return -1;
}

// Needs vertex numbers in gDragMoveList and sector numbers in gSelection.
void CollectThingsInSelectedSectors(IndexNode** list)
{
    if (!gDragMoveList)
        return;
    // The bounds start inside out. If no listed vertex is valid they stay that way, and every
    // thing then fails the test below.
    int32_t x1 = 32767, y1 = 32767, x2 = -32768, y2 = -32768;
    for (const IndexNode* n = gDragMoveList; n; n = n->next) {
        if ((int32_t)n->value >= gLevel.vertexCount)
            continue;
        const Vertex& v = gLevel.vertexes[n->value];
        x1 = std::min<int32_t>(x1, v.x), x2 = std::max<int32_t>(x2, v.x);
        y1 = std::min<int32_t>(y1, v.y), y2 = std::max<int32_t>(y2, v.y);
    }
    for (int32_t t = 0; t < gLevel.thingCount; t++) {
        const Thing& th = gLevel.things[t];
        // The cheap bounds test comes first, so the sector lookup runs only for things that could
        // have moved.
        if (th.x < x1 || th.x > x2 || th.y < y1 || th.y > y2)
            continue;
        // The bounds may also cover sectors that are not selected, so the sector at the thing's
        // own point decides.
        int32_t s = GetObjectInMapBox(OBJ_SECTORS, th.x, th.y, th.x, th.y, 1);
        if (s >= 0 && IndexListContains(gSelection, (uint32_t)s))
            PushIndex(list, (uint32_t)t);
    }
}

void CursorMapPoint(int32_t* x, int32_t* y)
{
    CursorToClient(nullptr);
    *x = (int32_t)ScreenToMapX(gMouseX), *y = (int32_t)ScreenToMapY(gMouseY);
    // Snapping can carry a point past the map edge, so the clamp comes after it. At the edge the
    // result may therefore lie off the grid.
    SnapToGrid(x, y);
    *x = ClampMapCoord(*x);
    *y = ClampMapCoord(*y);
}

int32_t AddVertexAtCursor()
{
    int32_t x, y;
    CursorMapPoint(&x, &y);
    // Stored before the insertion, so gDrawPoint has changed even when -1 is returned.
    gDrawPoint[0] = x;
    gDrawPoint[1] = y;
    if (!InsertObject(&gLevel, OBJ_VERTEXES, (uint32_t)-1, x, y))
        return -1;
    return gLevel.vertexCount - 1;
}

// n must not exceed TOOL_POINTS; zero or less gives the point (0, 0) instead of a division by
// zero.
void AverageToolPoints(int32_t* x, int32_t* y, int n)
{
    int64_t sx = 0, sy = 0;
    for (int i = 0; i < n; i++)
        sx += gToolPointsX[i], sy += gToolPointsY[i];
    *x = n > 0 ? (int32_t)(sx / n) : 0;
    *y = n > 0 ? (int32_t)(sy / n) : 0;
}

void AverageFirstFourToolPoints(int32_t* x, int32_t* y) { AverageToolPoints(x, y, 4); }

// Leaves the last two points out of the mean: n = 18 averages points 0 to 15. With n of 2 or less
// nothing would remain, so a message is shown and the first point stands in.
void AverageStairPoints(int32_t* x, int32_t* y, int n)
{
    if (n - 2 < 1) {
        MessageWindow(gMainWindow, MSGW_INFO, "", "Error no Stair points", nullptr);
        *x = gToolPointsX[0];
        *y = gToolPointsY[0];
        return;
    }
    AverageToolPoints(x, y, n - 2);
}

int CenterToolCursor(int mode)
{
    // Only the pointer is read: the input waiting stays for the tool.
    CursorToClient(nullptr);
    int x = gMouseX, y = gMouseY;
    if (mode) {
        x = (int)(gViewCenterX - 100);
        y = (int)(gViewCenterY - 100);
    } else {
        UpdateMapInnerRect();
        const RECT& r = gMapInnerRect;
        // The top and left limits are tested first, so they win when the rectangle is under 200
        // pixels across.
        if (y < r.top + 100)
            y = r.top + 100;
        else if (y > r.bottom - 100)
            y = r.bottom - 100;
        if (x < r.left + 100)
            x = r.left + 100;
        else if (x > r.right - 100)
            x = r.right - 100;
    }
    if (x == gMouseX && y == gMouseY)
        return 0;
    SetCursorClientPos(gMainWindow, x, y);
    // Reads the pointer again so that gMouseX and gMouseY match its new place before the tool goes
    // on.
    CursorToClient(nullptr);
    return 1;
}

void DrawPrefabHint(HDC dc, int placing)
{
    static const char* const kLines[2][3] = {
        {" Left  Click to Start Prefab ", " Right Click to Exit         ", " +/- ZOOM, F1=Help "},
        {" Move Mouse                  ", " Left Click to place Prefab  ", " +/- ZOOM <> Rotate, F1=Help "}};
    for (int i = 0; i < 3; i++)
        DrawTextField(dc, gMapTextOrigin.left + 10, gMapTextOrigin.top + 1 + 15 * i, 30, ROLE_MAP_TEXT, "%s",
                      kLines[placing ? 1 : 0][i]);
}

void ReleaseToolCapture()
{
    if (gMouseCaptured)
        ReleaseMouse();
}

// Waits until no mouse button is held.
static void WaitToolButtonsUp()
{
    MSG msg;
    // The button that ended the tool should not reach whatever runs next as a new press. The count
    // bounds the wait in case the release is never seen, and the state is cleared afterwards
    // either way.
    for (int i = 0; i < 10000 && gMouseButtons; i++)
        PollInput(nullptr, &msg, 0, nullptr, nullptr, &gMouseButtons);
    gMouseButtons = 0;
}

void EndShapeTool(HWND window, HDC dc, int16_t savedSnap, int32_t savedGrid, HPALETTE savedPalette, HPEN pen,
                  HFONT font)
{
    gEditorSettings.snapToGrid = savedSnap;
    gGridSize = (int16_t)savedGrid;
    FreeWorkList(&gWorkList);
    // The saved palette, font and pen must go back into the DC before it is released. A null DC
    // skips all of this, while the settings above and the capture below are still restored.
    if (dc) {
        if (savedPalette)
            SelectPalette(dc, savedPalette, 0);
        if (font)
            SelectObject(dc, font);
        if (pen)
            SelectObject(dc, pen);
        ReleaseDC(window, dc);
    }
    RefreshStatusBar();
    WaitToolButtonsUp();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    ReleaseToolCapture();
}

// The order of the tests matters: Esc and F1 are looked at before the buttons, so they keep their
// meaning while a button is held. The left button is read as a state, so any other message that
// arrives while it is down also answers SIZING_PLACE.
SizingStep ReadSizingMessage(HWND window, UINT message, int key, void (*help)(HWND))
{
    if (IsEscapeCharMessage(message, key))
        return SIZING_ESCAPE;
    if (IsF1KeyMessage(message, key)) {
        if (gMouseButtons & 2)
            ShowDragToolHelp(window);
        else if (help)
            help(window);
        return SIZING_HELPED;
    }
    if ((message == WM_CHAR && key == 13) || (gMouseButtons & 1))
        return SIZING_PLACE;
    return SIZING_GO_ON;
}

// The counters are stepped by one, not set, so the caller can collect several keys before applying
// and resetting them. When this returns 1, EndShapeTool has already run and released dc, so the
// caller must neither use it nor end the tool again.
int HandleShapeToolMessage(HWND window, HDC dc, int16_t savedSnap, int32_t savedGrid, HPALETTE savedPalette, HPEN pen,
                           HFONT font, UINT message, int key, int* turn, int* pageCount, int* homeCount, int* rCount,
                           int* redraw, void (*help)(HWND))
{
    *redraw = 0;
    if (IsEscapeCharMessage(message, key)) {
        EndShapeTool(window, dc, savedSnap, savedGrid, savedPalette, pen, font);
        return 1;
    }
    if (IsF1KeyMessage(message, key)) {
        if (help)
            help(window);
        return 0;
    }
    if (gMouseButtons & 2) {
        EndShapeTool(window, dc, savedSnap, savedGrid, savedPalette, pen, font);
        return 1;
    }
    if (message == WM_KEYDOWN) {
        if (key == VK_PRIOR || key == VK_NEXT)
            *pageCount += key == VK_PRIOR ? -1 : 1;
        else if (key == VK_END || key == VK_HOME)
            *homeCount += key == VK_END ? -1 : 1;
        else if (key >= VK_LEFT && key <= VK_DOWN) {
            HandleMapKey(window, WM_KEYDOWN, key, 1, 0);
            *redraw = 1;
        } else {
            // Any other key may run a map command, so the map is repainted here and the caller
            // told to draw its figure anew.
            HandleMapKey(window, WM_KEYDOWN, key, 1, 0);
            RedrawMap(window, nullptr, &gMapRect, 1, 0);
            *redraw = 1;
        }
        return 0;
    }
    if (message == WM_MOUSEMOVE) {
        *redraw = AutoScrollAtEdge(window, dc, &gLevel, 0, 0);
        DrawInfoLine(window, gMouseX, gMouseY, -1, -1, 1);
        return 0;
    }
    if (message == WM_CHAR) {
        // On a US keyboard '=' and '_' share their keys with '+' and '-', so zooming works with or
        // without Shift.
        if (key == '+' || key == '-' || key == '=' || key == '_') {
            HandleMapKey(window, WM_CHAR, key, 1, 0);
            *redraw = 1;
        } else if (key == ',' || key == '<')
            *turn -= 1;
        else if (key == '.' || key == '>')
            *turn += 1;
        else if (key == 'R')
            *rCount += gShiftDown ? -1 : 1;
        else {
            HandleMapKey(window, WM_CHAR, key, 1, 0);
            RedrawMap(window, nullptr, &gMapRect, 1, 0);
            *redraw = 1;
        }
    }
    return 0;
}

// The map painted into an off-screen picture and copied in one piece.
static void PaintPanFrame(HWND window, HDC dc, HDC memory, const RECT& client)
{
    if (gEditorSettings.showDetailedZoom) {
        // The bitmap still holds the previous frame, so it is cleared before the detailed map is
        // painted.
        FillRect(memory, &client, MapBackgroundBrush());
        PaintMap(window, 0, memory, 0);
    } else {
        PaintMap(window, 1, memory, 1);
    }
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
}

void PanMapWhileButtonHeld(HWND window, uint16_t buttons)
{
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    // Made to match the window DC: a new memory DC holds a monochrome bitmap, and matching that
    // would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    CaptureMouse(window);
    UpdateMapInnerRect();
    PaintPanFrame(window, dc, memory, client);
    MSG msg;
    // Only the pointer is read: waiting input stays for the loop.
    CursorToClient(nullptr);
    int32_t px = gMouseX, py = gMouseY;
    // Starts from the button the caller saw, so the loop is entered before the first poll.
    gMouseButtons = buttons;
    for (int guard = 0; gMouseButtons && guard < 1000000; guard++) {
        // Sleeps until a message arrives, so holding the button still costs no processor time.
        WaitMessage();
        int32_t x, y;
        PollInput(window, &msg, 0, &x, &y, &gMouseButtons);
        if (!gMouseButtons)
            break;
        if (x != px || y != py) {
            // The view moves against the pointer, so the map follows it. Dragging 30 pixels right
            // at scale 0.5 lowers the origin by 60 units. The y sign is reversed because map y
            // grows upward and screen y downward.
            gViewOriginX += (px - x) / gMapScale;
            gViewOriginY -= (py - y) / gMapScale;
            px = x, py = y;
            const RECT& r = gMapInnerRect;
            // At the border the pointer is set back 48 pixels inside, so a drag can go on without
            // end: with the right edge at 800, x = 800 becomes 752.
            int cx = x <= r.left ? r.left + 48 : x >= r.right ? r.right - 48 : x;
            int cy = y <= r.top ? r.top + 48 : y >= r.bottom ? r.bottom - 48 : y;
            if (cx != x || cy != y) {
                SetCursorClientPos(window, cx, cy);
                // The new position becomes the reference, otherwise the jump would be taken for a
                // drag and pull the map back.
                px = cx, py = cy;
            }
        } else if (msg.message) {
            int zoomed = 1;
            // Exact values are compared, so with both buttons down neither zoom runs. A zoom that
            // returns 0 ends the panning even though the button is still held.
            if (gMouseButtons == 1) {
                zoomed = ZoomAtCursor(1, 0);
            } else if (gMouseButtons == 2)
                zoomed = ZoomAtCursor(-1, 0);
            if (!zoomed)
                break;
        }
        DWORD start = GetTickCount();
        PaintPanFrame(window, dc, memory, client);
        ShowStatusScale(gMapScale);
        DWORD spent = GetTickCount() - start;
        // Keeps frames at least mapZoomDelay milliseconds apart: with a delay of 30 and 12 spent
        // painting, it sleeps 18.
        if ((int)spent < gEditorSettings.mapZoomDelay)
            Sleep((DWORD)gEditorSettings.mapZoomDelay - spent);
        // Drops the input that piled up during painting, so the pan does not lag behind the hand.
        DrainInputMessages();
    }
    // Key releases may have been among the dropped messages, so the modifier state is read afresh.
    ReadModifierKeys();
    RedrawMap(window, dc, &gMapRect, 1, 1);
    ShowStatusScale(gMapScale);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    ReleaseToolCapture();
}

void ShowToolHelp(HWND window, const char* title, const char* const* lines)
{
    int n = 0;
    while (lines[n])
        n++;
    MessageWindowLines(window, MSGW_HELP, title, lines, n);
}

void CancelToolUndo()
{
    if (!Undo())
        return;
    // Undo has lowered gUndoTop, so the entry just above it is the state Redo would return to. It
    // is freed, and gUndoHigh comes down so that nothing points at it any more.
    FreeObjectSet(&gUndoStack[gUndoTop + 1]);
    gUndoHigh = gUndoTop;
}

void AnswerPostedCommands()
{
    MSG msg;
    // Only WM_COMMAND is taken out; mouse and key messages stay queued for the tool's own polling.
    // The window test matters because a null handle would make PeekMessage take messages for any
    // window of the thread.
    while (gMainWindow && PeekMessage(&msg, gMainWindow, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        DispatchMessage(&msg);
}
