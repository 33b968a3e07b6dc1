// appstate.cpp - the program-wide state; see appstate.h for who writes it.
#include "common/appstate.h"

#include "common/messages.h"
#include "platform/gdi.h"

// Defines the program-wide variables and the two functions that return most of them to their
// starting values. Variables without an initialiser start as zero, null or empty. ResetAppState
// clears the window, menu and run state and then calls ResetMapAreaState, which can also be called
// alone for layout, modifier keys, busy flags and timers. Neither touches gInstance, the cursors,
// the pens and brushes or the button text colour. A start value other than zero stands both at its
// definition and in a reset function, so the two must be changed together.
HINSTANCE gInstance;
std::string gProgramTitle;
HWND gMainWindow;
HWND gStatusBar;
HMENU gMainMenu;
HACCEL gAccelerators;
HWND gModelessDialog;
HWND gPictureDialog;
char gBrowsedName[9], gBrowsedFlatName[9];
uint16_t gBrowsedThingType;
// -1 marks no open file, since 0 can be a valid handle.
int gLockFileHandle = -1;
std::string gHelpFile;
int gHelpFileMissingTold;
HMENU gPopupMenus[POPUP_MENU_COUNT];
int gEditorState;
int gNoFilesAtStartup;
std::string gCommandLineFile;
int gFirstRun;
int gSecondCopy;
int gMainWindowClosing;
int gShutdownDone;
HCURSOR gCursors[CURSOR_COUNT];
HPEN gBlackPen, gWhitePen, gRedPen, gYellowPen, gBluePen, gShadowPen, gHighlightPen;
HBRUSH gBlackBrush, gWhiteBrush, gInfoBackBrush, gPaletteYellowBrush;
HBRUSH gSysFaceBrush, gSysFaceBrush2, gSysFaceBrush3;
HBRUSH gInactiveCaptionBrush, gInactiveCaptionBrush2, gInactiveCaptionBrush3;
COLORREF gButtonTextColor;

RECT gMapRect;
RECT gMapScrollRect;
RECT gMapTextOrigin;
int gMapWidth, gMapHeight;
RECT gMapClipBounds;
int gViewCenterX, gViewCenterY;
RECT gMainWindowRect;
int gMainWindowState = -1;
int gFirstRestorePending = 1;
int gRelayoutToolBars;
int gShiftDown, gCtrlDown, gAltDown;
int gCommandBusy, gToolRunning, gModalBusy, gLevelBusy;
int gToolBarSending;
BusyWords gToolBarOuterBusy;
int gIdleMinutes;
int gAutosaveMinuteCount;
int gAutosaveChangeMark;
int gTimerActionRunning;
int gAutosaveCount;

void ResetAppState()
{
    gProgramTitle.clear();
    gMainWindow = gStatusBar = gModelessDialog = gPictureDialog = nullptr;
    // Ending the names at their first character is enough to empty them as C strings.
    gBrowsedName[0] = gBrowsedFlatName[0] = 0;
    gBrowsedThingType = 0;
    gMainMenu = nullptr;
    gAccelerators = nullptr;
    gLockFileHandle = -1;
    gHelpFile.clear();
    gHelpFileMissingTold = 0;
    for (HMENU& m : gPopupMenus)
        m = nullptr;
    gEditorState = gNoFilesAtStartup = gFirstRun = gSecondCopy = 0;
    gMainWindowClosing = gShutdownDone = 0;
    gCommandLineFile.clear();
    // This flag is not defined here, yet it is reset with the rest.
    gFatalErrorRunning = 0;
    ResetMapAreaState();
}

void ResetMapAreaState()
{
    gMapRect = gMapScrollRect = gMapTextOrigin = gMapClipBounds = gMainWindowRect = RECT{};
    gMapWidth = gMapHeight = gViewCenterX = gViewCenterY = 0;
    // Zero would mean a normal window, so unset needs its own value.
    gMainWindowState = -1;
    gFirstRestorePending = 1;
    gRelayoutToolBars = 0;
    gShiftDown = gCtrlDown = gAltDown = 0;
    gCommandBusy = gToolRunning = gModalBusy = gLevelBusy = 0;
    gToolBarSending = 0;
    gToolBarOuterBusy = BusyWords{0, 0, 0};
    gIdleMinutes = gAutosaveMinuteCount = gAutosaveChangeMark = 0;
    gTimerActionRunning = gAutosaveCount = 0;
}
