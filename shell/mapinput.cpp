// mapinput.cpp - the map window's mouse handlers.
#include "shell/mapinput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/locate.h"
#include "core/memory.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "mapview/editmode.h"
#include "mapview/highlight.h"
#include "mapview/infobar.h"
#include "mapview/mapdraw.h"
#include "mapview/objecttip.h"
#include "mapview/pick.h"
#include "mapview/ruler.h"
#include "mapview/toolbars.h"
#include "mapview/view.h"
#include "edittools/dragtools.h"
#include "edittools/selecttools.h"
#include "edittools/toolframe.h"
#include "objedit/objedit.h"
#include "shell/infoclick.h"
#include "shell/levelcmds.h"
#include "shell/menus.h"
#include "shell/toolcommands.h"

// Set while HandleMouseMove shows the move cursor outside the scroll rectangle. The first move
// back inside sees it and restores the arrow; EndScrolling clears it too.
int gEdgeScrollCursorShown;
// Set while the pointer is over the info panel, so that the first move off it can drop the hover
// picture and redraw the panel once.
int gPanelHover;
// What AutoEdit found on the present move, -1 for nothing: slot 0 vertex, 1 thing, 2 sector, 3
// linedef.
int32_t gAutoPicks[4] = {-1, -1, -1, -1};
// gAutoPicks as it stood when the last tip was shown, in the same slot order.
static int32_t gLastTipPick[4] = {-1, -1, -1, -1};
// Starts far outside the window, so the first real move never counts as a repeat.
static POINT gAutoEditLastMouse{-100000, -100000};

void ResetMapInputState()
{
    gEdgeScrollCursorShown = 0;
    gPanelHover = 0;
    std::fill(gAutoPicks, gAutoPicks + 4, -1);
    std::fill(gLastTipPick, gLastTipPick + 4, -1);
    gAutoEditLastMouse = POINT{-100000, -100000};
    ResetInfoClickState();
}

// The mouse handlers do no map work unless this holds: linedefs are loaded, the editor is in its
// editing state and there is a palette to draw with.
static int Editing() { return gLevel.lineDefs && gEditorState == 1 && gMapPalette; }

// All four sides are exclusive, matching the <= and >= tests in ScrollTowards. With a left edge of
// 20, x = 20 is already in the scrolling band and x = 21 is not.
static int InsideScrollRect(int x, int y)
{
    const RECT& r = gMapScrollRect;
    return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

// With the info bar switched off this is 0 whatever rectangle is still stored, so the map below
// gets the clicks.
static int InPanel(int x, int y)
{
    const InfoHotBox& p = gInfoHot.panel;
    return gEditorSettings.infoBottom && p.left <= x && x < p.right && p.top < y && y < p.bottom;
}

static void ReadScreenPointer() { GetCursorPos(&gCursorScreenPos); }

// Windows puts the class cursor back on mouse moves, so SetCursor alone would not last. A null
// window changes only the cursor showing now.
static void SetArrowCursor(HWND window)
{
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    if (window)
        SetClassLongPtr(window, GCLP_HCURSOR, (intptr_t)arrow);
    SetCursor(arrow);
}

static void SetMoveCursor(HWND window)
{
    HCURSOR move = LoadCursor(gInstance, "CURSOR_MOVE");
    // Without the resource the present cursor stays; storing null as the class cursor would leave
    // the window without one.
    if (!move)
        return;
    SetClassLongPtr(window, GCLP_HCURSOR, (intptr_t)move);
    SetCursor(move);
}

// --- click classification ---

static int FarFrom(const POINT& p, const MSG& m)
{
    // The coordinates are signed: with the mouse captured, a pointer left of the window gives
    // 0xFFFB, which must read as -5 and not as 65531.
    POINT q{(short)LOWORD(m.lParam), (short)HIWORD(m.lParam)};
    // p is a screen position, while mouse messages carry client coordinates, so both are brought
    // to the screen before they are compared.
    if (m.hwnd)
        ClientToScreen(m.hwnd, &q);
    // A shake of up to 4 pixels on either axis still counts as standing still; 5 is a move.
    return std::abs(q.x - p.x) > 4 || std::abs(q.y - p.y) > 4;
}

namespace {

// What one classifier watches: its button's release, press and double
// click, the other button's press; whether holding the button still keeps
// the deadline ahead; how long to sleep while nothing comes.
struct ClickWatch {
    UINT up, down, doubleClick, otherDown;
    int renewWhileHeld;
    DWORD pause;
};

// The short modal look at the messages after a press, started at the
// pointer's screen position p: 1 click, 0 drag (or held past the double
// click time), 2 a second press, -1 the other button.
int WatchClick(const ClickWatch& w, POINT p)
{
    DWORD speed = gEditorSettings.doubleClickSpeed;
    // A double click time of 0 leaves no time to watch, so every press is taken as a drag.
    if (speed == 0)
        return 0;
    DWORD deadline = GetTickCount() + speed;
    int released = 0;
    // The signed difference survives the wrap of the tick count: with the deadline at 0x10 and the
    // clock at 0xFFFFFFF0 it is 32, still time left. Comparing the two values directly would end
    // the watch at once.
    while ((int32_t)(deadline - GetTickCount()) > 0) {
        MSG m;
        // Keyboard and mouse messages are taken out and not dispatched, so the window procedure
        // does not see this click a second time. Paint and timer messages stay queued.
        if (!PeekMessage(&m, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) {
            Sleep(w.pause);
            // While the button is down the deadline moves along, so the double click time only
            // starts to run out after the release.
            if (w.renewWhileHeld && !released)
                deadline = GetTickCount() + speed;
            continue;
        }
        // The release does not end the watch, as a second press may follow. A single click is
        // therefore reported when the time is up or the pointer moves away.
        if (m.message == w.up) {
            released = 1;
        } else if (m.message == w.down || m.message == w.doubleClick) {
            return 2;
        } else if (m.message == w.otherDown) {
            return -1;
        } else if (m.message == WM_MOUSEMOVE) {
            // A move after the release settles it as a click without waiting for the deadline; a
            // move before it is a drag.
            if (FarFrom(p, m))
                return released ? 1 : 0;
        } else {
            TrackModifierKeys(&m);
            if (w.renewWhileHeld && !released)
                deadline = GetTickCount() + speed;
        }
    }
    return released ? 1 : 0;
}

}  // namespace

// Shift answers 0 at once, without reading messages, because the caller turns a drag with Shift
// into panning the map.
int ClassifyLeftClick(HWND)
{
    if (gShiftDown)
        return 0;
    POINT p;
    GetCursorPos(&p);
    // Holding the left button still never times out.
    return WatchClick({WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, 1, 1}, p);
}

// Shift means panning (0) and Ctrl the prefab menu (2), both without a wait. The other presses are
// measured from gCursorScreenPos, which the caller must have read just before.
int ClassifyRightClick(HWND)
{
    if (gShiftDown)
        return 0;
    if (gCtrlDown)
        return 2;
    // A right press held still for the double click time is a drag.
    return WatchClick({WM_RBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_LBUTTONDOWN, 0, 5}, gCursorScreenPos);
}

// Blocks until a button is released and tells which: 0 middle, 1 left, 2 right. Only messages for
// this window are read, so the caller must hold the mouse capture; a release over another window
// would otherwise not end the loop.
int WaitMiddleButtonUp(HWND window)
{
    for (;;) {
        MSG m;
        if (!PeekMessage(&m, window, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        switch (m.message) {
        case WM_RBUTTONUP: return 2;
        case WM_LBUTTONUP: return 1;
        case WM_MBUTTONUP: return 0;
        case WM_MOUSEMOVE: GetCursorPos(&gCursorScreenPos); break;
        case WM_KEYDOWN:
        case WM_KEYUP: TrackModifierKeys(&m); break;
        default: ReadModifierKeys(); break;
        }
    }
}

// --- selection ---

static HPALETTE SelectMap(HDC dc) { return SelectDisplayPalette(dc, gMapPalette, 1, 0); }

// Takes the current object out of the selection if it is there, else adds it. Without Ctrl or the
// additive setting, adding first empties the list, so the new object is the only one selected.
void ToggleCurrentInSelection(HWND window)
{
    if (CurrentObjectIndex() < 0) {
        PlayErrorSound();
        return;
    }
    HDC dc = GetDC(window);
    HPALETTE old = SelectMap(dc);
    uint16_t mode = (uint16_t)gEditMode;
    if (!IndexListContains(gSelection, (uint32_t)gCurrentObject)) {
        if (!gEditorSettings.additiveSelect && !gCtrlDown) {
            // The marks are changed while the list still exists; once it is freed, nothing tells
            // which objects carried them.
            for (IndexNode* n = gSelection; n; n = n->next)
                HighlightObject(dc, mode, (int32_t)n->value, gCurrentPen, 1, 0);
            FreeIndexList(&gSelection);
        }
        PushIndex(&gSelection, (uint32_t)gCurrentObject);
        HighlightObject(dc, mode, gCurrentObject, gSelectedPen, 0, 0);
    } else {
        RemoveIndex(&gSelection, (uint32_t)gCurrentObject);
        HighlightObject(dc, mode, gCurrentObject, gSelectedPen, 1, 0);
    }
    SelectDisplayPalette(dc, old, 0, 0);
    ReleaseDC(window, dc);
    // Silent when the toggle removed the last selected object.
    if (gSelection)
        PlayEventSound(gEditorSettings.click2Sound);
}

// --- the left button ---

static void DrawClearSelectionNote(HWND window)
{
    HDC dc = GetDC(window);
    HPALETTE old = SelectMap(dc);
    HGDIOBJ oldPen = SelectObject(dc, gWhitePen);
    HGDIOBJ oldFont = SelectObject(dc, gSmallFont);
    DrawTextField(dc, gMapTextOrigin.left + 4, gMapTextOrigin.top + 4, 20, RoleColor(ROLE_MAP_TEXT_COLOR),
                  "** Clear selection to DRAW **");
    // The old font and pen go back before the DC is released, so that gSmallFont and gWhitePen are
    // not left selected in it.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    SelectDisplayPalette(dc, old, 0, 0);
    ReleaseDC(window, dc);
}

// The info panel is tested first, then the scrolling band, and only then is the press classified:
// 1 selects, 0 starts the selection tool or a pan, -1 drags the map. A second press, or a double
// click message, falls through to the drawing commands at the end.
LRESULT HandleLeftButtonDown(HWND window, int isDoubleClick, int x, int y, WPARAM keys)
{
    if (!Editing())
        return 0;
    ReadModifierKeys();
    ReadScreenPointer();
    if (InPanel(x, y)) {
        if (gCurrentObject == -1)
            return 0;
        // With a selection, its head becomes the current object before the click is handled, so
        // the panel shows and edits the same object.
        if (gSelection && (int32_t)gSelection->value != gCurrentObject) {
            RefreshInfoPanel(window, (int32_t)gSelection->value);
            gCurrentObject = (int32_t)gSelection->value;
        }
        HandleInfoPanelClick(window, x, y, keys);
        return 0;
    }
    if (!InsideScrollRect(x, y)) {
        ScrollMapWhileButtonHeld(window, x, y);
        return 0;
    }
    if (!isDoubleClick) {
        // Captured so that a release outside the window is still seen by the classifier.
        CaptureMouse(window);
        int r = ClassifyLeftClick(window);
        ReleaseMouse();
        if (r == 1) {
            // Picking under the pointer is forced on for this one call, so a click finds its
            // object even when the user's setting is off. The setting must be put back before
            // anything else reads it.
            uint16_t saved = gEditorSettings.selectOnClick;
            gEditorSettings.selectOnClick = 1;
            HandleMouseMove(window, x, y, keys);
            gEditorSettings.selectOnClick = saved;
            ToggleCurrentInSelection(window);
            return 0;
        }
        if (r == 0) {
            // A drag with Ctrl held does nothing.
            if (gCtrlDown)
                return 0;
            if (gShiftDown) {
                PanMapWhileButtonHeld(window, 1);
            } else {
                // While this is set the main window's timer starts neither an autosave nor the
                // screen saver, which could otherwise break into the tool.
                gToolRunning = 1;
                RunSelectTool(window, x, y);
                gToolRunning = 0;
            }
            return 0;
        }
        if (r == -1) {
            RunDragMapMode(window);
            return 0;
        }
    }
    if (gShiftDown)
        return 0;
    // Drawing starts only with at most two index nodes; from 3 on the note asks for the selection
    // to be cleared first.
    if (gIndexNodeCount <= 2) {
        if (gEditMode == OBJ_THINGS)
            AddCommand(window, 206);  // a thing at the pointer
        else
            RestartToolCommand(window, 424);  // LineDraw
        return 0;
    }
    DrawClearSelectionNote(window);
    return 0;
}

// --- the middle and right buttons ---

LRESULT HandleMiddleButtonDown(HWND window)
{
    ReadModifierKeys();
    ReadScreenPointer();
    if (!Editing())
        return 0;
    CaptureMouse(window);
    int r = WaitMiddleButtonUp(window);
    ReleaseMouse();
    // Only the middle button's own release starts the map drag; if another button's release ended
    // the wait, nothing happens.
    if (r == 0) {
        ShowObjectTip((uint32_t)-1, -1);
        RunDragMapMode(window);
    }
    return 0;
}

// Result 0 drags the objects, or pans with Shift; 1 edits the current object; 2 opens the prefab
// menu; -1, the left button pressed meanwhile, does nothing. A double click skips the classifier
// and goes to the menu.
LRESULT HandleRightButtonDown(HWND window, int isDoubleClick, int, int, WPARAM)
{
    if (!Editing())
        return 0;
    ReadModifierKeys();
    // Must come before ClassifyRightClick, which measures the pointer's movement from this
    // position.
    ReadScreenPointer();
    int r = 2;
    if (!isDoubleClick) {
        CaptureMouse(window);
        r = ClassifyRightClick(window);
        ReleaseMouse();
    }
    if (gPopupMenuActive)
        return 0;
    if (r == 0) {
        if (!gShiftDown)
            DragSelectedObjects(window, &gLevel);
        else
            PanMapWhileButtonHeld(window, 2);
    } else if (r == 1) {
        EditCurrentObjectKey(window);
    } else if (r == 2) {
        WaitButtonEvent();
        ShowPrefabMenu(window);
    }
    return 0;
}

void EditCurrentObjectKey(HWND window) { EditCurrentObject(window); }

// --- the pointer moves ---

// Shows the tip of the first AutoEdit pick that changed since the last tip.
static void FollowAutoPicksWithTip()
{
    static const int order[4] = {1, 3, 2, 0};  // thing, linedef, sector, vertex
    // Indexed by the slot and not by the place in order: the second one tried is slot 3, a
    // linedef.
    static const int16_t types[4] = {OBJ_VERTEXES, OBJ_THINGS, OBJ_SECTORS, OBJ_LINEDEFS};
    for (int i : order) {
        if (gAutoPicks[i] != -1 && gAutoPicks[i] != gLastTipPick[i]) {
            ShowObjectTip((uint32_t)gAutoPicks[i], types[i]);
            // All four picks are noted, not just the one shown. If thing 5 and linedef 12 are both
            // new, the thing gets the tip and linedef 12 gets none until the picks change again.
            std::copy(gAutoPicks, gAutoPicks + 4, gLastTipPick);
            return;
        }
    }
}

static void MoveHighlightToCurrent(HWND window, int32_t previous)
{
    HDC dc = GetDC(window);
    HPALETTE old = SelectMap(dc);
    uint16_t mode = (uint16_t)gEditMode;
    // previous may come from before a deletion, so it is checked against the present count. If it
    // is still selected it goes back to the selected pen, otherwise its mark is changed with the
    // current pen.
    if (previous >= 0 && previous < ObjectCountOfMode(mode) && previous != gCurrentObject) {
        int selected = IndexListContains(gSelection, (uint32_t)previous);
        HighlightObject(dc, mode, previous, selected ? gSelectedPen : gCurrentPen, selected ? 0 : 1, 0);
    }
    // Neighbouring sectors share linedefs, so changing one sector's mark can touch a selected
    // neighbour's lines; the whole selection is marked again.
    if (mode == OBJ_SECTORS && gSelection)
        HighlightObjectList(dc, mode, gSelection, 0);
    HighlightObject(dc, mode, gCurrentObject, gCurrentPen, 0, 0);
    SelectDisplayPalette(dc, old, 0, 0);
    ReleaseDC(window, dc);
}

// Makes a hover pick current: moved to the head of the selection when it
// is selected, highlighted, shown in the info bar and the tip.
static void MakeHoverCurrent(HWND window, int32_t pick)
{
    // Read before gCurrentObject is overwritten, since the old object's highlight still has to be
    // changed.
    int32_t previous = gPrevCurrentObject >= 0 ? gPrevCurrentObject : gCurrentObject;
    gCurrentObject = pick;
    // The head of the selection is the object a click on the info panel works on. Hovering over 9
    // in the selection 7, 4, 9 gives 9, 7, 4.
    if (IndexListContains(gSelection, (uint32_t)pick) && (int32_t)gSelection->value != pick) {
        RemoveIndex(&gSelection, (uint32_t)pick);
        PushIndex(&gSelection, (uint32_t)pick);
    }
    MoveHighlightToCurrent(window, previous);
    RefreshInfoPanel(window, gCurrentObject);
    ShowObjectTip((uint32_t)gCurrentObject, (int16_t)gEditMode);
    PlayEventSound(gEditorSettings.click1Sound);
    gPrevCurrentObject = gCurrentObject;
}

// AutoEdit: the object kind under the pointer becomes the mode. 1 when the
// move was handled here.
static int AutoEditPick(HWND window, int x, int y)
{
    const EditorSettings& s = gEditorSettings;
    // The selection holds indexes of the present mode's objects; a change of mode would make them
    // name objects of another kind.
    if (!s.autoEditMode || gShiftDown || gSelection)
        return 0;
    // Windows also sends moves without a change of position. They are not picked again, as a
    // second look could switch between linedefs and sectors under a resting pointer.
    if (gAutoEditLastMouse.x == x && gAutoEditLastMouse.y == y)
        return 0;
    gAutoEditLastMouse = POINT{x, y};
    uint16_t oldMode = gEditMode;
    int32_t oldCurrent = gCurrentObject;
    int32_t pick;
    // Vertexes come before things and things before linedefs, each with its own range. A sector is
    // reached only by way of a linedef.
    if ((pick = GetObjectUnderPointer(OBJ_VERTEXES, (int16_t)s.vertexSelectRange)) >= 0) {
        gAutoPicks[0] = pick;
        gEditMode = OBJ_VERTEXES;
    } else if ((pick = GetObjectUnderPointer(OBJ_THINGS, (int16_t)s.thingSelectRange)) >= 0) {
        gAutoPicks[1] = pick;
        gEditMode = OBJ_THINGS;
    } else if ((pick = GetObjectUnderPointer(OBJ_LINEDEFS, s.objectSelectRange)) >= 0) {
        gAutoPicks[3] = pick;
        // With linedef 12 current in linedef mode, coming near linedef 15 switches to the sector
        // there. From any other mode a linedef in range switches to linedef mode, and the linedef
        // that is already current changes nothing.
        if (gEditMode == OBJ_LINEDEFS && pick != gCurrentObject) {
            int32_t sector = GetObjectUnderPointer(OBJ_SECTORS, s.objectSelectRange);
            if (sector < 0)  // the pointer on the line itself: the sector on its right
                sector = FindSectorBesideLineDefAny(pick, 1, nullptr, nullptr);
            gAutoPicks[2] = sector;
            if (sector >= 0) {
                gEditMode = OBJ_SECTORS;
                pick = sector;
            } else {
                // No sector was found: the test below then leaves the mode and the current object
                // as they were.
                pick = -1;
            }
        } else if (gEditMode != OBJ_LINEDEFS) {
            gEditMode = OBJ_LINEDEFS;
        }
    }
    if (pick < 0 || (gEditMode == oldMode && pick == oldCurrent))
        return 0;
    gCurrentObject = pick;
    if (gEditMode != oldMode) {
        gPrevEditMode = oldMode;
        // The old index counts objects of the old mode and must not be used as one of the new
        // mode.
        gPrevCurrentObject = -1;
        ClearHighlightMarks();
        SetMiscMenuForMode(gEditMode);
        if (CurrentObjectIndex() < 0 && ObjectCountOfMode(gEditMode) > 0)
            SelectFirstObject();
        FollowAutoPicksWithTip();
        RedrawMap(window, nullptr, &gMapRect, 1, 0);
        ShowStatusMode(gEditMode);
        PlayEventSound(s.click1Sound);
        DrawInfoLine(window, x, y, gAutoPicks[0], gAutoPicks[1], 1);
        // Tells HandleMouseMove to stop, so the same move does not make a second pick with its own
        // highlight and sound.
        return 1;
    }
    MoveHighlightToCurrent(window, oldCurrent);
    RefreshInfoPanel(window, gCurrentObject);
    gPrevCurrentObject = gCurrentObject;
    return 1;
}

// The info line for the pointer at (x, y) with the vertex and thing it
// names there. With a selection only the look-ups of what lies under the
// pointer are skipped: the position and the counts still follow.
static void DrawInfoLineWithPicks(HWND window, int x, int y)
{
    const EditorSettings& s = gEditorSettings;
    int32_t vertex = -1, thing = -1;
    if (!gSelection) {
        // The kind being edited is not looked up. In linedef and sector mode a vertex under the
        // pointer comes first, and a thing is sought only when there is none.
        if (gEditMode != OBJ_VERTEXES)
            vertex = GetObjectUnderPointer(OBJ_VERTEXES, (int16_t)s.vertexSelectRange);
        if (gEditMode == OBJ_VERTEXES || (vertex < 0 && (gEditMode == OBJ_LINEDEFS || gEditMode == OBJ_SECTORS)))
            thing = GetObjectUnderPointer(OBJ_THINGS, (int16_t)s.thingSelectRange);
    }
    DrawInfoLine(window, x, y, vertex, thing, 1);
}

// For keys, commands and clicks, after which the objects may have changed without a mouse move;
// the position is therefore asked from the system.
void RedrawInfoLineAtPointer(HWND window)
{
    if (!Editing())
        return;
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    DrawInfoLineWithPicks(window, p.x, p.y);
}

// The order decides who gets the move: the scrolling band, the info panel, AutoEdit, then the
// plain hover pick. The first three can end it early, and the tip, the ruler and the focus are
// reached only when none of them did.
LRESULT HandleMouseMove(HWND window, int x, int y, WPARAM keys)
{
    gMouseX = x;
    gMouseY = y;
    ReadModifierKeys();
    if (!Editing()) {
        SetArrowCursor(nullptr);
        return 0;
    }
    ResetToolBarButtons(0);
    // Holding Shift lets the pointer cross the band without scrolling.
    if (!InsideScrollRect(x, y) && !gShiftDown) {
        gEdgeScrollCursorShown = 1;
        SetMoveCursor(window);
        // With this setting on, hovering in the band scrolls; with it off the map moves there only
        // while the left button is held, through HandleLeftButtonDown.
        if (gEditorSettings.clickMovesMapOff)
            EdgeScrollMap(window);
        return 0;
    }
    if (gEdgeScrollCursorShown) {
        gEdgeScrollCursorShown = 0;
        SetArrowCursor(window);
    }
    if (InPanel(x, y)) {
        gPanelHover = 1;
        TrackInfoPanelHover(window, x, y, keys);
        return 0;
    }
    // Cleared before AutoEdit runs, so that the tip below sees only what this move found.
    std::fill(gAutoPicks, gAutoPicks + 4, -1);
    if (AutoEditPick(window, x, y))
        return 0;
    const EditorSettings& s = gEditorSettings;
    DrawInfoLineWithPicks(window, x, y);
    if (gPanelHover) {
        gPanelHover = 0;
        gInfoHoverPicture = gInfoHoverType = 0;
        RefreshInfoPanel(window, gCurrentObject);
    }
    gHoverObject = -1;
    if (s.selectOnClick && !gShiftDown) {
        int16_t range = s.objectSelectRange;
        // Things are picked from twice the distance: a range of 10 becomes 20.
        if (gEditMode == OBJ_THINGS)
            range = (int16_t)(range * 2);
        gHoverObject = GetObjectUnderPointer((int16_t)gEditMode, range);
        // Resting on the current object changes nothing, so it is not drawn again and its sound is
        // not repeated.
        if (gHoverObject != -1 && gHoverObject != gCurrentObject)
            MakeHoverCurrent(window, gHoverObject);
    }
    FollowAutoPicksWithTip();
    if (gRulerOn)
        MoveRulerCircle(window, gMouseX, gMouseY);
    // Keys go to the window with the focus; taking it back from a tool window makes the map keys
    // work again.
    if (GetFocus() != gMainWindow && gMainWindow)
        SetFocus(gMainWindow);
    return 0;
}

LRESULT HandleNcMouseMove()
{
    ResetToolBarButtons(0);
    return 0;
}

void ToggleInfoBar(HWND window)
{
    gEditorSettings.infoBottom = !gEditorSettings.infoBottom;
    PlayEventSound(gEditorSettings.click1Sound);
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
}

// --- scrolling at the border ---

// One scroll step towards the pointer into dc; 1 when the view moved.
static int ScrollTowards(HDC dc, const RECT* work, POINT p, int buttonOrder)
{
    const RECT& r = gMapScrollRect;
    // The sides are tested before top and bottom, so in a corner the map scrolls sideways.
    if (p.x <= r.left)
        return ScrollMapLeft(dc, work);
    if (p.x >= r.right)
        return ScrollMapRight(dc, work);
    // The two orders differ only for a pointer between top and bottom: up with buttonOrder, down
    // without. Only the held button gets there, as EdgeScrollMap stops once the pointer is inside.
    if (buttonOrder)
        return p.y >= r.bottom ? ScrollMapDown(dc, work) : ScrollMapUp(dc, work);
    return p.y <= r.top ? ScrollMapUp(dc, work) : ScrollMapDown(dc, work);
}

static void SleepRestOfScrollDelay()
{
    uint32_t spent = RunStopwatch(2);
    int delay = gEditorSettings.mapScrollDelay;
    // The time the step took counts towards the delay: of 40, a step of 15 leaves 25 to sleep.
    // After a step of 50 there is no sleep, since the negative rest would become a huge DWORD.
    if ((int)spent < delay)
        Sleep((DWORD)(delay - (int)spent));
}

static void EndScrolling(HWND window)
{
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
    SetArrowCursor(window);
    gEdgeScrollCursorShown = 0;
}

// Keeps control in its own loop until the pointer leaves the band, so HandleMouseMove does not
// return while the map scrolls.
void EdgeScrollMap(HWND window)
{
    ReadModifierKeys();
    if (!gMapPalette)
        return;
    RECT work = gMapRect;
    InflateRect(&work, 1, 1);
    int border = gEditorSettings.scrollMapBorder;
    {
        // The inner block ends the canvas before EndScrolling redraws the window.
        MapCanvas canvas(window);
        for (;;) {
            MSG m;
            if (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE) && m.message != WM_MOUSEMOVE)
                TrackModifierKeys(&m);
            POINT p;
            CursorToClient(&p);
            const RECT& r = gMapScrollRect;
            // Ends inside the map and also beyond the band: with a left edge of 20 and a border of
            // 20, x from 0 to 20 goes on scrolling and -1 stops.
            if (InsideScrollRect(p.x, p.y) || p.x < r.left - border || p.x > r.right + border || p.y < r.top - border ||
                p.y > r.bottom + border)
                break;
            RunStopwatch(1);
            if (ScrollTowards(canvas.dc, &work, p, 0)) {
                canvas.CopyToWindow();
                SleepRestOfScrollDelay();
            } else {
                // The map cannot go further that way; the pause keeps the loop from using the
                // whole processor while the pointer stays.
                Sleep(50);
            }
        }
    }
    EndScrolling(window);
    CursorToClient(nullptr);
}

void ScrollMapWhileButtonHeld(HWND window, int, int)
{
    if (!gMapPalette)
        return;
    // The release of the left button is the only way out of the loop, so it must arrive even when
    // the pointer has left the window.
    CaptureMouse(window);
    SetMoveCursor(window);
    RECT work = gMapRect;
    InflateRect(&work, 1, 1);
    {
        MapCanvas canvas(window);
        for (;;) {
            MSG m;
            int got = PeekMessage(&m, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE);
            if (got && m.message == WM_LBUTTONUP)
                break;
            if (got)
                TrackModifierKeys(&m);
            POINT p;
            CursorToClient(&p);
            RunStopwatch(1);
            if (ScrollTowards(canvas.dc, &work, p, 1)) {
                canvas.CopyToWindow();
                SleepRestOfScrollDelay();
            } else {
                MSG paint;
                // This loop takes only keyboard and mouse messages, so waiting paints are handled
                // here, when the map stands still.
                if (PeekMessage(&paint, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
                    DispatchMessage(&paint);
                else
                    Sleep(50);
            }
        }
    }
    EndScrolling(window);
    ReleaseMouse();
    CursorToClient(nullptr);
}
