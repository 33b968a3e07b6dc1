// mainwindow.cpp - the main window procedure, its handlers, the timer and
// the layout of the map area.
#include "shell/titleshow.h"
#include "shell/mainwindow.h"

#include "platform/dialog.h"
#include "platform/gdi.h"
#include "core/savegate.h"
#include "core/wad.h"
#include "core/levelconfirm.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "shell/dispatch.h"
#include "shell/winmain.h"
#include "common/gdires.h"
#include "lumps/thumbnail.h"
#include "mapview/statusbar.h"
#include "mapview/mapdraw.h"
#include "mapview/mapview.h"
#include "shell/mapinput.h"
#include "shell/menus.h"
#include "mapview/view.h"
#include "objedit/objedit.h"
#include "objedit/flatchooser.h"
#include "objedit/offsets.h"
#include "objedit/sectorcmds.h"
#include "objedit/thingargs.h"
#include "objedit/worklist.h"
#include "core/undo.h"
#include "shell/levelcmds.h"
#include "mapview/viewstate.h"
#include "objedit/sectoredit.h"
#include "objedit/thingedit.h"
#include "edittools/rotatetool.h"
#include "edittools/miscrun.h"
#include "mapview/editmode.h"
#include "mapview/infobar.h"
#include "edittools/selecttools.h"
#include "edittools/toolframe.h"
#include "shell/toolcommands.h"
#include "mapview/things.h"
#include "mapview/toolbars.h"
#include "pictures/browser.h"


static POINT gTimerPointer;

void ResetMainWindowState()
{
    ResetMapAreaState();
    gTimerPointer = POINT{};
}

static int CaptionMenuHeight() { return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU); }

static int StatusBarHeight()
{
    RECT r;
    if (!gStatusBar || !GetWindowRect(gStatusBar, &r))
        return 0;
    return r.bottom - r.top;
}

int LayoutMainWindow(int mode)
{
    RECT client;
    GetClientRect(gMainWindow, &client);
    GetWindowRect(gMainWindow, &gMainWindowRect);
    gEditorSettings.mainWindowRect[0] = gMainWindowRect.left;
    gEditorSettings.mainWindowRect[1] = gMainWindowRect.top;
    gEditorSettings.mainWindowRect[2] = gMainWindowRect.right;
    gEditorSettings.mainWindowRect[3] = gMainWindowRect.bottom;

    int clientW = client.right - client.left;
    int clientH = client.bottom - client.top;
    gMapRect = RECT{0, 0, clientW - 1, clientH - StatusBarHeight() - 1};

    // The band of "Scroll Map Border" pixels inside the map scrolls the
    // map.
    // Docked tool bars narrow it further.
    gMapScrollRect = gMapRect;
    int border = gEditorSettings.scrollMapBorder;
    if (border > 0 && 2 * border < gMapRect.right && 2 * border < gMapRect.bottom)
        InflateRect(&gMapScrollRect, -border, -border);
    if (DockedLeftWidth() > 0)
        gMapScrollRect.left = std::max<int>(gMapScrollRect.left, DockedLeftWidth() + 2);
    if (DockedTopHeight() > 0)
        gMapScrollRect.top = std::max<int>(gMapScrollRect.top, DockedTopHeight() + 2);
    if (mode < 0 || (mode == 0 && gRelayoutToolBars))
        PlaceToolWindows(1);
    // Messages on the map start clear of the docked strips.
    const int left = DockedLeftWidth() > 0 ? DockedLeftWidth() + 4 : 0;
    gMapTextOrigin = RECT{left, DockedTopHeight(), gMapRect.right + 1, gMapRect.bottom + 1};

    gRelayoutToolBars = 0;
    gMapWidth = gMapRect.right - gMapRect.left + 1;
    gMapHeight = gMapRect.bottom - gMapRect.top + 1;
    gMapClipBounds = RECT{-1000, -1000, gMapWidth + 1000, gMapHeight + 1000};
    gViewCenterX = gMapWidth / 2;
    gViewCenterY = (gMapHeight + CaptionMenuHeight()) / 2;
    return gMapHeight + 1001;
}

// The first restore of a window that started maximised gives a window of
// 60% of the screen, centred; later restores keep what the system keeps.
static void RestoreFromMaximised(HWND hwnd)
{
    gMainWindowState = 0;
    if (!gFirstRestorePending)
        return;
    gFirstRestorePending = 0;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int w = (int)(sw * 0.6), h = (int)(sh * 0.6);
    MoveWindow(hwnd, (sw - w) / 2, (sh - h) / 2, w, h, 1);
}

void HandleMainSize(HWND hwnd, int sizeType, int width, int height)
{
    if (gMainWindowState == 2 && sizeType == SIZE_RESTORED)
        RestoreFromMaximised(hwnd);
    if (sizeType == SIZE_MINIMIZED) {
        gMainWindowState = 1;
    } else {
        if (gStatusBar)
            SendMessage(gStatusBar, WM_SIZE, (WPARAM)sizeType, MAKELPARAM(width, height));
        MoveToolWindowsWithMain(1);
        InvalidateRect(hwnd, nullptr, 1);
    }
    LayoutMainWindow(3);
    if (sizeType == SIZE_MAXIMIZED && gMainWindowState != 2) {
        gMainWindowState = 2;
        CreateDockingAreas();
        LayoutMainWindow(0);
        PlaceToolWindows(0);
    }
}

void HandleMainGetMinMaxInfo(HWND hwnd, MINMAXINFO* info)
{
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    info->ptMaxSize = POINT{sw, sh};
    info->ptMaxTrackSize = POINT{sw, sh};
    info->ptMaxPosition = POINT{0, 0};
    info->ptMinTrackSize = POINT{sw / 2, sh / 2};
}

// A level is loaded once the level reader has filled its vertexes.
static int LevelLoaded() { return gLevel.vertexes != nullptr; }

// Closing: black; before a game's palette was read: white; no level open:
// black; editing: the map; the loading state: white.
void HandleMainPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (gMainWindowClosing || !gMapPalette || gEditorState == 0) {
        int stock = gMainWindowClosing ? BLACK_BRUSH : !gMapPalette ? WHITE_BRUSH : BLACK_BRUSH;
        FillRect(dc, &ps.rcPaint, (HBRUSH)GetStockObject(stock));
        EndPaint(hwnd, &ps);
        return;
    }
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    if (gEditorState == 1 && LevelLoaded()) {
        LayoutMainWindow(20);
        RedrawMap(hwnd, dc, &gMapRect, 1, 0);
    } else if (gEditorState == 2) {
        // The show keeps its scene while it owns the window.
        PaintTitleShow(hwnd, 1, 0, 1);
    } else {
        FillRect(dc, &ps.rcPaint, (HBRUSH)GetStockObject(gEditorState == 3 ? WHITE_BRUSH : BLACK_BRUSH));
    }
    SelectDisplayPalette(dc, old, 0, 0);
    EndPaint(hwnd, &ps);
}

// The map palette realised for the window; 1 when there is one.
static int HandleMainQueryNewPalette(HWND hwnd)
{
    if (!gMapPalette)
        return 0;
    HDC dc = GetDC(hwnd);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    UpdateWindow(hwnd);
    SelectDisplayPalette(dc, old, 0, 0);
    ReleaseDC(hwnd, dc);
    return 1;
}

static void HandleMainPaletteChanged(HWND hwnd, HWND changing)
{
    if (changing == hwnd || !gMapPalette)
        return;
    HDC dc = GetDC(hwnd);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 1);
    SelectDisplayPalette(dc, old, 0, 0);
    ReleaseDC(hwnd, dc);
}

static int EditingLevel() { return gEditorState == 1 && LevelLoaded(); }

// "<" and "," turn things left, ">" and "." right; in the other modes
// either key starts Rotate and Scale on the selection or the current
// object. Other characters are map keys; the info line follows.
static void HandleMainChar(HWND hwnd, int ch)
{
    if (!EditingLevel())
        return;
    if (ch == '<' || ch == ',' || ch == '>' || ch == '.') {
        if (gEditMode == OBJ_THINGS) {
            RotateSelectedThings(hwnd, ch == '<' || ch == ',' ? 1 : -1);
            RefreshInfoPanel(hwnd, gCurrentObject);
        } else if (gSelection) {
            RunMiscOperation(hwnd, &gSelection, 1);
        } else if (CurrentObjectIndex() >= 0) {
            IndexNode* current = nullptr;
            PushIndex(&current, (uint32_t)gCurrentObject);
            RunMiscOperation(hwnd, &current, 1);
            FreeIndexList(&current);
        }
    } else {
        HandleMapKey(hwnd, WM_CHAR, ch, 1, 0);
    }
    RedrawInfoLineAtPointer(hwnd);
}

// The wheel zooms (Ctrl+wheel changes the mode), or the reverse with
// "Mouse Wheel Mode Change".
static void HandleMainWheel(HWND hwnd, int delta, int keys)
{
    if (!EditingLevel())
        return;
    int modeChange = gEditorSettings.mouseWheelModeChange != 0;
    if (keys & MK_CONTROL)
        modeChange = !modeChange;
    if (modeChange)
        HandleMapKey(hwnd, WM_CHAR, delta > 0 ? CMD_MODE_NEXT : CMD_MODE_LAST, 1, 0);
    else
        HandleMapKey(hwnd, WM_CHAR, delta > 0 ? '+' : '-', 1, 0);
}

// A save, an external program or a tool owns the level, or its records are
// in the middle of a change (a fatal box of a refused growth may be up):
// no timer action.
static int TimerActionsBlocked()
{
    return gModalBusy || gLevelBusy || gLevelRecordsChanging || gSaveInProgress || gToolRunning;
}

// Counts idle minutes while the pointer rests; on reaching the setting the
// title show runs when the editor is in front. Returns 1 when the tick ends
// here.
static int TickScreenSaver(HWND hwnd)
{
    if (gEditorSettings.screenSaverMinutes <= 0 || TimerActionsBlocked())
        return 0;
    POINT p;
    GetCursorPos(&p);
    if (p.x != gTimerPointer.x || p.y != gTimerPointer.y) {
        gIdleMinutes = 0;
        gTimerPointer = p;
        return 0;
    }
    if (!IsIconic(hwnd))
        ++gIdleMinutes;
    if (gIdleMinutes < gEditorSettings.screenSaverMinutes)
        return 0;
    if (GetForegroundWindow() == hwnd) {
        gTimerActionRunning = 1;
        PaintTitleShow(hwnd, 0, 1, 1);
        gTimerActionRunning = 0;
        InvalidateRect(hwnd, nullptr, 0);
    }
    gIdleMinutes = 0;
    return 1;
}

// Backs the level up when the interval has passed and the level changed
// since the last look, for a project PWAD with a directory.
static void TickAutosave(HWND hwnd)
{
    int interval = gEditorSettings.autosaveMinutes;
    if (interval <= 0 || gAutosaveMinuteCount <= interval)
        return;
    if (gLevel.changes == gAutosaveChangeMark)
        return;
    if (gCurrentFile.nameIndex < 0 || gCurrentFile.isMainIwad || !gCurrentFile.entries)
        return;
    if (gLockFileHandle < 0 || TimerActionsBlocked())
        return;
    gAutosaveChangeMark = gLevel.changes;
    if (gAutosaveChangeMark > 0) {
        gTimerActionRunning = 1;
        SaveLevelOrBackup(hwnd, 0);
        gTimerActionRunning = 0;
        gAutosaveMinuteCount = 0;
    } else {
        gAutosaveCount = 0;
    }
}

void HandleMainTimer(HWND hwnd, uintptr_t id)
{
    ++gAutosaveMinuteCount;
    if (gCommandBusy || gTimerActionRunning || id != MAIN_TIMER_ID || !gStatusBar || gEditorState != 1 ||
        !LevelLoaded())
        return;
    if (TickScreenSaver(hwnd))
        return;
    TickAutosave(hwnd);
}

void ResetWindowPlacesOnNewScreen(int screenW, int screenH)
{
    int savedW = gEditorSettings.screenSize[0], savedH = gEditorSettings.screenSize[1];
    if (savedW <= 0 || savedH <= 0 || (savedW == screenW && savedH == screenH))
        return;
    FreeGridBitmap();
    if (gMainWindow)
        GetWindowRect(gMainWindow, &gMainWindowRect);
    for (auto& place : gEditorSettings.toolWindowRects)
        place[0] = -100;
    gEditorSettings.topDocking = 0;
    gEditorSettings.leftDocking = 0;
}

// Saves the level before the end; 1 when it was saved. A failed save keeps
// the program open, so the changes are not lost.
static int SaveBeforeEnd(HWND hwnd)
{
    gLevelBusy = 1;
    gModalBusy = 1;
    int saved = SaveLevelOrBackup(hwnd, 1) == 0;
    gLevelBusy = 0;
    gModalBusy = 0;
    if (!saved)
        ErrorBox(hwnd, "The level was not saved.\n\nVoskmar stays open so that your changes are not lost.");
    return saved;
}

// While a save or a node build runs, the level's file is between its old
// and its new bytes and questions about it may still come: the program
// ends only after the save, so nothing is written without the answers.
static int RefusedWhileSaving(HWND hwnd)
{
    if (!gSaveInProgress)
        return 0;
    ErrorBox(hwnd, "Voskmar is saving the level.\n\nClose Voskmar when the save has ended.");
    return 1;
}

int ExitEditorCommand(HWND hwnd)
{
    if (RefusedWhileSaving(hwnd))
        return 0;
    int answer = AskSaveChanges(hwnd);
    if (answer == IDCANCEL)
        return 0;
    if (answer == IDYES && !SaveBeforeEnd(hwnd))
        return 0;
    DestroyWindow(hwnd);
    return 1;
}

void HandleMainDestroy(HWND hwnd)
{
    gMainWindowClosing = 1;
    ShutdownEditor(hwnd);
    PostQuitMessage(0);
}

int HandleMainQueryEnd(HWND hwnd)
{
    if (RefusedWhileSaving(hwnd))
        return 0;
    int answer = AskSaveChanges(hwnd);
    if (answer == IDCANCEL)
        return 0;
    if (answer == IDYES) {
        if (!SaveBeforeEnd(hwnd))
            return 0;
    } else if (answer != 1 && answer != IDNO) {
        return 0;
    }
    gMainWindowClosing = 1;
    ShutdownEditor(hwnd);
    PostQuitMessage(0);
    return 1;
}

static LRESULT HandleMainActivateApp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (wParam && gEditorState != 0 && !gModalBusy) {
        LayoutMainWindow(4);
        InvalidateRect(hwnd, nullptr, 1);
        UpdateWindow(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

static void HandleMainCommand(HWND hwnd, int id, HWND control, int code)
{
    DispatchCommand(hwnd, id, control, code);
    RedrawInfoLineAtPointer(hwnd);
}

static void HandleMainKeyUp(int vk)
{
    if (vk == VK_SHIFT)
        gShiftDown = 0;
    else if (vk == VK_CONTROL)
        gCtrlDown = 0;
    else if (vk == VK_MENU)
        gAltDown = 0;
}

static void HandleMapKeyDown(HWND hwnd, int vk)
{
    if (gEditorState != 1 || !LevelLoaded() || vk < VK_RETURN || vk > VK_DOWN)
        return;
    if (vk == VK_RETURN)
        EditCurrentObject(hwnd);
    else if (vk >= VK_LEFT && vk <= VK_DOWN)
        HandleMapKey(hwnd, WM_KEYDOWN, vk, 1, 0);
    else if (vk == VK_SHIFT)
        gShiftDown = 1;
    else if (vk == VK_CONTROL)
        gCtrlDown = 1;
    else if (vk == VK_MENU)
        gAltDown = 1;
}

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return HandleMainCreate(hwnd, (CREATESTRUCT*)lParam) ? 0 : -1;
    case WM_DESTROY: HandleMainDestroy(hwnd); return 0;
    case WM_MOVE: {
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        if (x > -sw && x < sw && y > -sh && y < sh) {
            MoveToolWindowsWithMain(2);
            InvalidateRect(hwnd, nullptr, 1);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_SIZE: HandleMainSize(hwnd, (int)wParam, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_PAINT: HandleMainPaint(hwnd); return 0;
    case WM_CLOSE: SendMessage(hwnd, WM_COMMAND, CMD_EXIT, 0); return 0;
    case WM_QUERYENDSESSION: return HandleMainQueryEnd(hwnd);
    case WM_ACTIVATEAPP: return HandleMainActivateApp(hwnd, message, wParam, lParam);
    case WM_GETMINMAXINFO: HandleMainGetMinMaxInfo(hwnd, (MINMAXINFO*)lParam); return 0;
    case WM_DISPLAYCHANGE: GetWindowRect(hwnd, &gMainWindowRect); return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
        HandleMapKeyDown(hwnd, (int)wParam);
        RedrawInfoLineAtPointer(hwnd);
        return 0;
    case WM_KEYUP: HandleMainKeyUp((int)wParam); return 0;
    case WM_COMMAND: HandleMainCommand(hwnd, LOWORD(wParam), (HWND)lParam, HIWORD(wParam)); return 0;
    case WM_TIMER: HandleMainTimer(hwnd, wParam); return 0;
    case WM_CHAR: HandleMainChar(hwnd, (int)(signed char)wParam); return 0;
    case WM_MOUSEWHEEL: HandleMainWheel(hwnd, (short)HIWORD(wParam), LOWORD(wParam)); return 0;
    case WM_QUERYNEWPALETTE: return HandleMainQueryNewPalette(hwnd);
    case WM_PALETTECHANGED: HandleMainPaletteChanged(hwnd, (HWND)wParam); return 0;
    // A click may change the selection or the objects under the pointer:
    // the info line follows at once.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        HandleLeftButtonDown(hwnd, message == WM_LBUTTONDBLCLK, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam);
        RedrawInfoLineAtPointer(hwnd);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        HandleRightButtonDown(hwnd, message == WM_RBUTTONDBLCLK, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam);
        RedrawInfoLineAtPointer(hwnd);
        return 0;
    case WM_MBUTTONDOWN: return HandleMiddleButtonDown(hwnd);
    case WM_MOUSEMOVE: return HandleMouseMove(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam);
    case WM_NCMOUSEMOVE: HandleNcMouseMove(); return DefWindowProc(hwnd, message, wParam, lParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

static void RestartLineDrawTool(HWND window) { RestartToolCommand(window, 424); }

void FillMapViewHooks()
{
    gMapViewHooks.setMiscMenuForMode = SetMiscMenuForMode;
    gMapViewHooks.restartLineDrawTool = RestartLineDrawTool;
    gBrowserHooks.drawThingBitmap = DrawThingBitmap;
    gBrowserHooks.showLevelThumbnail = ShowWadFileLevelThumbnail;
}
