// appstate.h - the program-wide state that every layer reads: the main
// window and its handles, the run's flags, the editor state, the map
// area's layout and the busy flags. The shell owns it (program start and
// main window write it); lower layers only read it, or set the busy flags
// around work that must not be interrupted.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window.h"

extern HINSTANCE gInstance;
extern std::string gProgramTitle;  // string 1000: main window title and class
extern HWND gMainWindow;
extern HWND gStatusBar;       // control id 1331
extern HMENU gMainMenu;       // "MENU_VOSK"
extern HACCEL gAccelerators;  // "VOSKKEYS"
extern HWND gModelessDialog;  // the one modeless dialog of the loop
// The chooser or edit dialog that takes picks of the resource browser while
// it is open; the browser leaves the pick here and posts WM_COMMAND 1286.
extern HWND gPictureDialog;
extern char gBrowsedName[9];        // a wall texture
extern char gBrowsedFlatName[9];    // a flat
extern uint16_t gBrowsedThingType;  // a thing type
extern int gLockFileHandle;         // open VOSK.LOK, -1 when it failed
extern std::string gHelpFile;       // "VOSK.CHM"
extern int gHelpFileMissingTold;    // the user heard this run that it is missing

// The popup menus loaded at start; the sector Misc popup is lent to the
// menu bar at position 4 ("M&isc").
enum {
    POPUP_MISC_SECTOR,
    POPUP_MISC_THING,
    POPUP_MISC_LINE,
    POPUP_MISC_VERTEX,
    POPUP_PREFABTOOL,
    POPUP_USERTOOL,
    POPUP_SEARCH,
    POPUP_MENU_COUNT
};
extern HMENU gPopupMenus[POPUP_MENU_COUNT];

// The eleven cursors loaded at start.
enum {
    CUR_MOVE,
    CUR_ARROW,
    CUR_NO,
    CUR_SIZEHORZ,
    CUR_SIZEVERT,
    CUR_HELP,
    CUR_PATCH,
    CUR_SELECT,
    CUR_BULLSEYE,
    CUR_TOOLREADY,
    CUR_PAN,
    CURSOR_COUNT
};
extern HCURSOR gCursors[CURSOR_COUNT];

// Pens and brushes shared by the whole program (made after the main window).
typedef struct HPEN__* HPEN;
typedef DWORD COLORREF;
extern HPEN gBlackPen, gWhitePen, gRedPen, gYellowPen, gBluePen, gShadowPen, gHighlightPen;
extern HBRUSH gBlackBrush, gWhiteBrush, gInfoBackBrush, gPaletteYellowBrush;
extern HBRUSH gSysFaceBrush, gSysFaceBrush2, gSysFaceBrush3;
extern HBRUSH gInactiveCaptionBrush, gInactiveCaptionBrush2, gInactiveCaptionBrush3;
extern COLORREF gButtonTextColor;

// gEditorState: 0 no level open, 1 editing, 2 title show or About box,
// 3 a project is being loaded.
extern int gEditorState;
extern int gNoFilesAtStartup;         // "-N": open no file at start
extern std::string gCommandLineFile;  // the command line's file (or "-N...")
extern int gFirstRun;                 // the settings file was missing
extern int gSecondCopy;               // continued past "VoskActive"
extern int gMainWindowClosing;
extern int gShutdownDone;

enum { STATUS_BAR_ID = 1331 };
enum { RUN_STATE_ENDED = 0, RUN_STATE_RUNNING = 1, RUN_STATE_REFUSED = 166 };


// Map area in client coordinates: (0, 0) to the client width - 1 and the
// client height less the status bar - 1.
extern RECT gMapRect;
extern RECT gMapScrollRect;  // gMapRect less the scroll border and docked bars
extern RECT gMapTextOrigin;  // where messages are drawn on the map
extern int gMapWidth, gMapHeight;
extern RECT gMapClipBounds;  // drawing clip: the map size plus 1000 on every side
extern int gViewCenterX, gViewCenterY;
extern RECT gMainWindowRect;      // the main window's screen rectangle
extern int gMainWindowState;      // -1 unset, 0 normal, 1 minimised, 2 maximised
extern int gFirstRestorePending;  // the first restore centres a 60% window
extern int gRelayoutToolBars;     // recompute the default tool-window places

// Modifier keys as the main window saw them (1 down, 0 up).
extern int gShiftDown, gCtrlDown, gAltDown;

// Busy flags: a command runs; a drawing, paste or mirror tool runs; an
// external program or modal tool owns the input; the level is replaced.
extern int gCommandBusy, gToolRunning, gModalBusy, gLevelBusy;
// A tool-bar button sends its message with the busy words set (gToolBarSending
// 1); the command runs against the words the bar found (gToolBarOuterBusy),
// as one chosen from the menu would.
struct BusyWords {
    int command, level, modal;
};
extern int gToolBarSending;
extern BusyWords gToolBarOuterBusy;

// Timer state.
extern int gIdleMinutes;          // minutes without pointer movement
extern int gAutosaveMinuteCount;  // ticks since the last autosave
extern int gAutosaveChangeMark;   // level change count the autosave last saw
extern int gTimerActionRunning;
extern int gAutosaveCount;  // autosaves of the open level

// Put the state above back to a fresh start (tests; the shell's own resets
// call them). ResetMapAreaState covers the map area, modifiers, busy flags
// and timer counts only.
void ResetAppState();
void ResetMapAreaState();
