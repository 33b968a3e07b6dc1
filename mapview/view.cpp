// view.cpp - fit, centre, zoom, the map keys and the scroll steps.
#include "mapview/view.h"
#include "mapview/infokeys.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/appstate.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "mapview/inputpoll.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/locate.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "mapview/dragoutline.h"
#include "mapview/editmode.h"
#include "mapview/mapdraw.h"
#include "mapview/objecttip.h"

// Rewrites the four bounds of the set from its vertexes. ZoomToFit and CenterMapOnLevel call it
// first, so they work from the vertexes as they stand now.
void ComputeLevelBounds(ObjectSet* set)
{
    // The start values are inside out, so the first vertex replaces both ends of each range.
    int32_t minX = 327670, maxX = -327670, minY = 327670, maxY = -327670;
    for (int32_t i = 0; i < set->vertexCount; i++) {
        const Vertex& v = set->vertexes[i];
        minX = std::min<int32_t>(minX, v.x);
        maxX = std::max<int32_t>(maxX, v.x);
        minY = std::min<int32_t>(minY, v.y);
        maxY = std::max<int32_t>(maxY, v.y);
    }
    // With no vertexes the inside-out start values would remain, so the set gets a box of 200 by
    // 232 units about the origin.
    if (set->vertexCount <= 0) {
        minX = -100, maxX = 100, minY = -116, maxY = 116;
    }
    set->minX = minX, set->maxX = maxX, set->minY = minY, set->maxY = maxY;
}

static void PointerToViewCentre()
{
    if (gMainWindow)
        SetCursorClientPos(gMainWindow, gViewCenterX, gViewCenterY);
}

// Takes the smaller of the two axis scales, so that the whole level fits. With a map area of 1010
// by 850 pixels and a level of 4000 by 1600 units, the axes give 1000/4000 = 0.25 and 800/1600 =
// 0.5, and the scale becomes 0.25.
void ZoomToFit()
{
    ComputeLevelBounds(&gLevel);
    double scale = 1.0;
    if (gLevel.vertexCount <= 0) {
        scale = 0.5;
    } else {
        // A level without extent along an axis would divide by zero, so that axis counts as scale
        // 1.
        double sx = gLevel.maxX != gLevel.minX ? (gMapWidth - 10.0) / (gLevel.maxX - gLevel.minX) : 1.0;
        double sy = gLevel.maxY != gLevel.minY ? (gMapHeight - 50.0) / (gLevel.maxY - gLevel.minY) : 1.0;
        scale = std::clamp(std::min(sx, sy), 0.01, 16.0);
    }
    gMapScale = (float)scale;
    gViewOriginX = (gLevel.minX + gLevel.maxX) / 2.0;
    // Map y grows upwards, so lowering the origin lifts the level on the screen. 16 / scale is 16
    // pixels in map units, 64 units at scale 0.25.
    gViewOriginY = (gLevel.minY + gLevel.maxY) / 2.0 - 16.0 / scale;
    PointerToViewCentre();
    UpdateZoomClasses(gMapScale);
}

// Takes map coordinates and leaves the scale alone. With movePointer the mouse pointer jumps to
// the middle of the view, onto the point just centred.
void SetViewOrigin(double x, double y, uint16_t movePointer)
{
    gViewOriginX = x;
    gViewOriginY = y;
    if (movePointer)
        PointerToViewCentre();
}

// Takes a client pixel, not a map point, and converts its distance from the centre at the present
// scale. At scale 0.5, a pixel 100 to the right of and 40 above the centre moves the origin by
// +200 and +80. The y difference is reversed because pixels count downwards.
void CenterViewOnPoint(int32_t sx, int32_t sy, uint16_t movePointer)
{
    gViewOriginX += (sx - gViewCenterX) / (double)gMapScale;
    gViewOriginY += (gViewCenterY - sy) / (double)gMapScale;
    if (movePointer) {
        PointerToViewCentre();
        CursorToClient(nullptr);
    }
}

// Unlike ZoomToFit this keeps the scale; the 16 pixel lift is therefore worked out from gMapScale.
void CenterMapOnLevel()
{
    ComputeLevelBounds(&gLevel);
    SetViewOrigin((gLevel.minX + gLevel.maxX) / 2.0, (gLevel.minY + gLevel.maxY) / 2.0 - 16.0 / gMapScale, 1);
}

// One zoom step. Returns 0 with the view untouched once the scale has reached its limit, else 1.
int32_t ZoomAtCursor(int32_t direction, int16_t centreAllowed)
{
    const EditorSettings& s = gEditorSettings;
    double mx = gMouseX, my = gMouseY, cx = gViewCenterX, cy = gViewCenterY;
    if (direction >= 1) {
        if (!(s.zoomKeyMax > gMapScale))
            return 0;
        // The centring converts pixels at the old scale, so it must come before the
        // multiplication.
        if (s.centerMode == 1 && centreAllowed) {
            CenterViewOnPoint(gMouseX, gMouseY, 1);
            gMapScale *= s.zoomInFactor;
        } else {
            // Moves the origin to the map point under the pointer, changes the scale, then moves
            // back by the same pixels at the new scale, so that the point stays under the pointer.
            // With the pointer 100 pixels right of the centre, scale 1 and factor 1.25, the origin
            // goes +100, then -80; the point lies 80 units from the new origin, where it was
            // before.
            gViewOriginX += (mx - cx) / gMapScale;
            gViewOriginY += (cy - my) / gMapScale;
            // Limited before the move back, so that the move uses the scale really reached.
            gMapScale = std::min(gMapScale * s.zoomInFactor, s.zoomKeyMax);
            gViewOriginX -= (mx - cx) / gMapScale;
            gViewOriginY -= (cy - my) / gMapScale;
        }
    } else {
        if (!(s.zoomKeyMin < gMapScale))
            return 0;
        gViewOriginX += std::trunc((mx - cx) / gMapScale);
        gViewOriginY += std::trunc((cy - my) / gMapScale);
        gMapScale = std::max(gMapScale * s.zoomOutFactor, s.zoomKeyMin);
        gViewOriginX -= (mx - cx) / gMapScale;
        gViewOriginY -= (cy - my) / gMapScale;
    }
    UpdateZoomClasses(gMapScale);
    return 1;
}

// --- the repeated zoom of a held "+" or "-" ---

MapCanvas::MapCanvas(HWND window)
    : owner_(window)
{
    windowDc_ = GetDC(window);
    dc = CreateCompatibleDC(windowDc_);
    // The bitmap is made for the window's context, because a new memory context holds a monochrome
    // bitmap and would give another one.
    bitmap_ = CreateCompatibleBitmap(windowDc_, std::max(1, gMapWidth), std::max(1, gMapHeight));
    // The old bitmap and palette are kept because the destructor must select them back before it
    // deletes anything.
    oldBitmap_ = SelectObject(dc, bitmap_);
    oldPalette_ = SelectDisplayPalette(dc, gMapPalette, 1, 0);
}

void MapCanvas::CopyToWindow()
{
    BitBlt(windowDc_, 0, 0, gMapWidth, gMapHeight, dc, 0, 0, SRCCOPY);
    // GDI may hold drawing calls back in a batch; the flush puts the frame out before the caller
    // sleeps.
    GdiFlush();
}

MapCanvas::~MapCanvas()
{
    // Undoes the constructor in reverse: a bitmap cannot be deleted while it is selected into a
    // context, and the window's context goes back with the window it came from.
    SelectDisplayPalette(dc, oldPalette_, 0, 0);
    SelectObject(dc, oldBitmap_);
    DeleteObject(bitmap_);
    DeleteDC(dc);
    ReleaseDC(owner_, windowDc_);
}

// Paints the map into the off-screen context: in full with "detailed", else
// only the linedefs.
static void PaintOffscreen(MapCanvas& off, int detailed)
{
    if (detailed) {
        RECT r{0, 0, gMapWidth + 1, gMapHeight + 1};
        FillRect(off.dc, &r, MapBackgroundBrush());
        PaintMap(gMainWindow, 0, off.dc, 0);
    } else {
        PaintMap(gMainWindow, 1, off.dc, 1);
    }
}

static void WaitRestOf(uint32_t elapsed, int delay)
{
    // Paces the frames: with a delay of 30 ms and 12 ms spent on painting it sleeps 18. The test
    // for a positive delay comes first, since a negative one would turn into a huge unsigned
    // number.
    if (delay > 0 && elapsed < (uint32_t)delay)
        Sleep(delay - elapsed);
}

// Zooms until the watched key is up or the limit is reached. The key is tested after the step, so
// a short tap, or a call with no key held, still zooms once.
static void RepeatZoom(HWND window, int zoomIn, int16_t centreAllowed)
{
    ShowObjectTip((uint32_t)-1, -1);
    // Plus and minus exist on the main keyboard and on the number pad. The main key is watched if
    // it is down now, else the number pad's.
    int watched = zoomIn ? ((GetAsyncKeyState(VK_OEM_PLUS) & 0x8000) ? VK_OEM_PLUS : VK_ADD)
                         : ((GetAsyncKeyState(VK_OEM_MINUS) & 0x8000) ? VK_OEM_MINUS : VK_SUBTRACT);
    const EditorSettings& s = gEditorSettings;
    {
        // One canvas serves all the steps; the block ends its life, and releases its contexts,
        // before the final status update.
        MapCanvas off(window);
        for (;;) {
            if (zoomIn ? s.zoomKeyMax <= gMapScale : s.zoomKeyMin >= gMapScale)
                break;
            if (ZoomAtCursor(zoomIn ? 1 : -1, centreAllowed)) {
                // With "Center=Object" the view follows the current object,
                // the pointer staying where it is.
                double x, y;
                // The position is asked for only when there is a current object, and x and y are
                // used only when that call succeeds.
                if (zoomIn && s.centerMode == 2 && centreAllowed && CurrentObjectIndex() >= 0 &&
                    GetObjectPosition((int16_t)gEditMode, gCurrentObject, &x, &y))
                    SetViewOrigin(x, y, 0);
                RunStopwatch(1);
                PaintOffscreen(off, s.showDetailedZoom);
                off.CopyToWindow();
                ShowStatusScale(gMapScale);
                WaitRestOf(RunStopwatch(2), s.mapZoomDelay);
            }
            DrainInputMessages();
            // Reads the key as it is at this moment, not as of the message being handled; the high
            // bit means down.
            if (!(GetAsyncKeyState(watched) & 0x8000))
                break;
        }
    }
    ShowStatusScale(gMapScale);
}

// --- the keys ---

int AskGridSize(HWND window)
{
    int32_t size = gGridSize;
    // Any answer but 1 leaves the grid size as it was. The upper limit of 4096 keeps the cast to
    // 16 bits exact.
    if (InputNumber(window, "New Grid Size", 0, 4096, &size) != 1)
        return 0;
    gGridSize = (int16_t)size;
    if (size == 0)
        FreeGridBitmap();
    ShowStatusGrid(gGridSize);
    return 1;
}

// Steps through the sizes by doubling (Shift) or halving, with 0, no grid, as a stop between the
// ends. With limits 8 and 64, Shift gives 8, 16, 32, 64, 0, 8 and the plain key 64, 32, 16, 8, 0,
// 64.
static void ToggleGridSize(int shift)
{
    const EditorSettings& s = gEditorSettings;
    if (shift) {
        if (gGridSize == 0)
            gGridSize = s.gridLower;
        else if (gGridSize >= s.gridUpper)
            gGridSize = 0;
        else
            gGridSize = (int16_t)std::min(gGridSize * 2, 4096);
    } else {
        if (gGridSize == 0)
            gGridSize = s.gridUpper;
        else if (gGridSize <= s.gridLower)
            gGridSize = 0;
        else
            gGridSize /= 2;
    }
    ShowStatusGrid(gGridSize);
    PlayEventSound(gEditorSettings.click1Sound);
}

// The modes are the single bits 1, 2, 4 and 8, which index the tables directly. Forward runs 1, 4,
// 2, 8, 1 and backward the same ring in reverse.
static int NextMode(int mode, int backwards)
{
    static const int kForward[9] = {0, 4, 8, 0, 2, 0, 0, 0, 1};   // things->vertexes->linedefs->sectors
    static const int kBackward[9] = {0, 8, 4, 0, 1, 0, 0, 0, 2};  // things->sectors->linedefs->vertexes
    // The range is tested before the table is read; a zero entry marks a value that is no mode,
    // and both cases fall back to mode 1.
    if (mode < 1 || mode > 8 || !kForward[mode])
        return 1;
    return backwards ? kBackward[mode] : kForward[mode];
}

// The code a command id or character stands for.
static int KeyOfCode(UINT message, int code)
{
    // The negative tab is a key of its own for the backward step, which HandleCharKey treats like
    // Shift+Tab.
    switch (code) {
    case CMD_MODE_NEXT: return '\t';
    case CMD_MODE_LAST: return -'\t';
    case CMD_ZOOM_Z: return 'Z';
    case CMD_SCROLL_SLOWER: return '[';
    case CMD_SCROLL_FASTER: return ']';
    }
    // Only typed characters are folded to upper case, and the mask keeps toupper's argument in its
    // valid range. Other codes pass unchanged.
    return message == WM_CHAR ? toupper(code & 0xFF) : code;
}

// Ctrl+G turns the grid off, Shift+Ctrl+G asks for its size; 1 when the
// shown grid changed.
static int GridOffOrAsk(HWND window, int shift)
{
    const EditorSettings& s = gEditorSettings;
    if (shift)
        return AskGridSize(window) && gGridSize != 0 && (s.gridShow & 1) != 0;
    gGridSize = 0;
    ShowStatusGrid(gGridSize);
    // Bit 0 of gridShow decides whether the change calls for a repaint.
    return (s.gridShow & 1) != 0;
}

// Z switches between its upper and lower zoom about the pointer; Shift+Z
// goes back to the view before the last zoom (and that zoom becomes
// the one to go back to). 0 when there is no view to go back to.
static int ZoomKeyZ(int shift, int16_t centreAllowed)
{
    const EditorSettings& s = gEditorSettings;
    ShowObjectTip((uint32_t)-1, -1);
    if (shift) {
        // Element 0 is the scale, followed by the origin's x and y; a scale of 0.01 or less means
        // that no view is stored.
        if (!(gViewBeforeZoom[0] > 0.01))
            return 0;
        // Copied first because gViewBeforeZoom is overwritten below. The two stored views change
        // places, so a second Shift+Z returns to where the first one started: with scales 0.5
        // before and 2 after, the presses give 0.5, then 2.
        double before[3] = {gViewBeforeZoom[0], gViewBeforeZoom[1], gViewBeforeZoom[2]};
        gMapScale = (float)before[0];
        gViewOriginX = before[1];
        gViewOriginY = before[2];
        std::copy(gViewAfterZoom, gViewAfterZoom + 3, gViewBeforeZoom);
        gViewAfterZoom[0] = gMapScale, gViewAfterZoom[1] = gViewOriginX, gViewAfterZoom[2] = gViewOriginY;
    } else {
        // Centres while the old scale still holds, as the pointer's offset is measured in it.
        if (centreAllowed)
            CenterViewOnPoint(gMouseX, gMouseY, 1);
        gZoomZState = !gZoomZState;
        gMapScale = gZoomZState ? s.zoomZUpper : s.zoomZLower;
    }
    ShowStatusScale(gMapScale);
    return 1;
}

// The digit keys zoom to their scales, centred on the pointer when the
// centring follows the cursor.
static void ZoomToNumberKey(int digit)
{
    const EditorSettings& s = gEditorSettings;
    ShowObjectTip((uint32_t)-1, -1);
    if (s.centerMode == 1)
        CenterViewOnPoint(gMouseX, gMouseY, 1);
    // The digit must be 0 to 9; HandleCharKey checks that before calling.
    gMapScale = s.numberKeyZoom[digit];
}

// Returns 1 when the view changed; *redraw says whether the map must be
// painted again.
static int HandleCharKey(HWND window, int key, int16_t centreAllowed, int* redraw)
{
    EditorSettings& s = gEditorSettings;
    int shift = gShiftDown != 0;
    switch (key) {
    case 7:  // Ctrl+G
        *redraw = GridOffOrAsk(window, shift);
        return 0;
    case '\t':
    case -'\t':
        // The old mode is saved before NextMode's result replaces it.
        gPrevEditMode = gEditMode;
        gEditMode = (uint16_t)NextMode(gEditMode, shift || key < 0);
        SwitchEditMode(window);
        return 0;
    case '+':
    case '=':
        RepeatZoom(window, 1, centreAllowed);
        *redraw = 1;
        return 1;
    case '-':
    case '_':
        // The texture box is offered the minus first. If it takes the key there is no zoom, yet
        // the result still makes HandleMapKey repaint.
        if (RouteKeyToTextureBox(window, '-')) {
            *redraw = 1;
            return 1;
        }
        RepeatZoom(window, 0, centreAllowed);
        *redraw = 1;
        return 1;
    case '/':
        s.snapToGrid = !s.snapToGrid;
        ShowStatusSnap();
        PlayEventSound(s.click1Sound);
        return 0;
    case '@': gShowMapCoordinates = !gShowMapCoordinates; return 0;
    case 'D':
        s.gridDashed = !s.gridDashed;
        *redraw = (s.gridShow & 1) != 0;
        return 0;
    case 'G':
        ToggleGridSize(shift);
        *redraw = (s.gridShow & 17) != 0;
        return 0;
    case 'H':
        // Cycles through 0, 1, 2, 3 and back to 0; the grid bitmap is dropped at each change.
        s.gridShow = (uint16_t)(s.gridShow + 1);
        if (s.gridShow > 3)
            s.gridShow = 0;
        FreeGridBitmap();
        *redraw = 1;
        return 0;
    case 'I':
        s.infoBottom = !s.infoBottom;
        ResetCurrentObject(window, 1, 0, 0, 0);
        *redraw = 1;
        return 0;
    case 'Z':
        if (!ZoomKeyZ(shift, centreAllowed))
            return 0;
        *redraw = 1;
        return 1;
    case '[':
    case '{':
        // The scroll unit stays within 1 to 50; at either end the key only clicks.
        if (s.mapScrollUnit > 1)
            ShowStatusSpeed(--s.mapScrollUnit);
        PlayEventSound(s.click1Sound);
        return 0;
    case ']':
    case '}':
        if (s.mapScrollUnit < 50)
            ShowStatusSpeed(++s.mapScrollUnit);
        PlayEventSound(s.click1Sound);
        return 0;
    }
    if (key >= '0' && key <= '9') {
        ZoomToNumberKey(key - '0');
        *redraw = 1;
        return 1;
    }
    return 0;
}

uint16_t HandleMapKey(HWND window, UINT message, int code, int16_t centreAllowed, int16_t dragMode)
{
    CursorToClient(nullptr);
    // Must run before the key is handled, because HandleCharKey takes Shift from gShiftDown.
    ReadModifierKeys();
    int viewChanged = 0, redraw = 0;
    if (message == WM_KEYDOWN) {
        // The four arrow codes are consecutive: left, up, right, down. Other key-down messages
        // change nothing here.
        if (code >= VK_LEFT && code <= VK_DOWN && ScrollWhileArrowHeld(window, code))
            viewChanged = 1;
    } else {
        viewChanged = HandleCharKey(window, KeyOfCode(message, code), centreAllowed, &redraw);
    }
    if (viewChanged) {
        // Z and the digit keys set the scale without updating the zoom classes, so this must
        // happen before the repaint below.
        UpdateZoomClasses(gMapScale);
        ClearLabelRedrawFlags();
        redraw = 1;
    }
    if (redraw) {
        if (dragMode && gMapPalette) {
            // A running drag repaints with its outline.
            HDC dc = GetDC(window);
            // The palette is put back before the context is released.
            HPALETTE oldPalette = SelectDisplayPalette(dc, gMapPalette, 1, 0);
            AutoScrollAtEdge(window, dc, &gLevel, dragMode, 1);
            SelectDisplayPalette(dc, oldPalette, 0, 0);
            ReleaseDC(window, dc);
        } else {
            RedrawMap(window, nullptr, &gMapRect, 1, 0);
        }
        ShowStatusScale(gMapScale);
    }
    // The modifier flags hold for this one key only.
    gShiftDown = gCtrlDown = gAltDown = 0;
    return (uint16_t)(viewChanged || redraw);
}

// --- scrolling ---

// The common part of the four steps: moves the origin by (dx, dy) steps
// when allowed, paints into dc and the info line.
static int ScrollStep(HDC dc, int allowed, int dx, int dy)
{
    if (gEditorState != 1 || !gLevel.lineDefs || !allowed)
        return 0;
    // Two pixels per scroll unit, turned into whole map units: unit 10 at scale 0.25 gives 80.
    // Close up the division can fall below 1, as with unit 4 at scale 16 (0.5), and the minimum of
    // 1 keeps the map moving.
    double step = std::max(1.0, std::trunc(2.0 * gEditorSettings.mapScrollUnit / gMapScale));
    ShowObjectTip((uint32_t)-1, -1);
    gViewOriginX += dx * step;
    gViewOriginY += dy * step;
    if (!gEditorSettings.showDetailedScroll) {
        PaintMap(gMainWindow, 1, dc, 1);
    } else {
        RECT r{0, 0, gMapWidth + 1, gMapHeight + 1};
        FillRect(dc, &r, MapBackgroundBrush());
        PaintMap(gMainWindow, 0, dc, 0);
    }
    // The pointer stays still while the map moves under it, so the info line needs its position
    // again.
    POINT p;
    CursorToClient(&p);
    DrawInfoLine(gMainWindow, p.x, p.y, -1, -1, 1);
    return 1;
}

int ScrollMapUp(HDC dc, const RECT* rect)
{
    return ScrollStep(dc, (int32_t)ScreenToMapY(gMapScrollRect.bottom - 48) < gLevel.maxY, 0, 1);
}

int ScrollMapDown(HDC dc, const RECT* rect)
{
    return ScrollStep(dc, gLevel.minY < (int32_t)ScreenToMapY(gMapScrollRect.top + 48), 0, -1);
}

int ScrollMapLeft(HDC dc, const RECT* rect)
{
    return ScrollStep(dc, gLevel.minX < (int32_t)ScreenToMapX(gMapScrollRect.right - 48), -1, 0);
}

int ScrollMapRight(HDC dc, const RECT* rect)
{
    return ScrollStep(dc, (int32_t)ScreenToMapX(gMapScrollRect.left + 48) < gLevel.maxX, 1, 0);
}

// Scrolls step by step until the arrow key is up, and tells whether at least one step moved the
// map. The key is tested last, so a short tap still scrolls once.
int ScrollWhileArrowHeld(HWND window, int vk)
{
    if (!gEditorSettings.cursorKeysMoveMap)
        return 0;
    int moved = 0;
    {
        MapCanvas off(window);
        for (;;) {
            RunStopwatch(1);
            int step = vk == VK_LEFT    ? ScrollMapLeft(off.dc, &gMapRect)
                       : vk == VK_UP    ? ScrollMapUp(off.dc, &gMapRect)
                       : vk == VK_RIGHT ? ScrollMapRight(off.dc, &gMapRect)
                                        : ScrollMapDown(off.dc, &gMapRect);
            // A refused step, at the level's limit, copies nothing and does not wait; the loop
            // then runs on until the key is released.
            if (step) {
                moved = 1;
                off.CopyToWindow();
                WaitRestOf(RunStopwatch(2), gEditorSettings.mapScrollDelay);
            }
            DrainInputMessages();
            if (!(GetAsyncKeyState(vk) & 0x8000))
                break;
        }
    }
    return moved;
}
