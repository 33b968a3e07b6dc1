// hooks.cpp - the hook records filled at the program start, all in one
// place, so that a test can install them as the program does.
#include "shell/hooks.h"

#include <exception>
#include <new>

#include "checks/cleanup.h"
#include "checks/listwindows.h"
#include "checks/nodebuild.h"
#include "checks/passes.h"
#include "checks/repairs.h"
#include "common/dialoghooks.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/progress.h"
#include "core/clipboard.h"
#include "core/coresettings.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/locate.h"
#include "core/memory.h"
#include "core/objhooks.h"
#include "core/savegate.h"
#include "mapview/statusbar.h"
#include "edittools/edittools.h"
#include "gfxedit/pickers.h"
#include "lumps/lumphooks.h"
#include "mapview/mapdraw.h"
#include "mapview/mapprims.h"
#include "mapview/palette.h"
#include "objedit/boomtypes.h"
#include "objedit/thingedit.h"
#include "objedit/walltex.h"
#include "pictures/texdefs.h"
#include "pictures/texeditor.h"
#include "shell/calculator.h"
#include "shell/editorhooks.h"
#include "shell/editstart.h"
#include "shell/mainwindow.h"
#include "shell/savecommands.h"
#include "shell/texteditor.h"
#include "shell/winmain.h"

// Connects lower modules to functions of the shell and the dialogs by filling global records of
// function pointers, so that those modules can call upward without including the shell.
// InstallProgramHooks does it all in one pass: first the handlers for fatal ends, then the dialog,
// object, core, lump and texture records, partly through the modules' own Install functions. The
// small static functions adapt a signature or supply an argument the hook's caller does not have.
static int CurrentMapFormat() { return gMapFormat; }
static void OpenCalculatorOver(HWND dlg, int) { OpenCalculator(dlg); }
static void OpenInTextEditor(HWND owner, const char* path) { RunTextEditor(owner, path); }

// The hook passes a window and no level, so the check is tied to the level being edited, gLevel.
static int LevelSidedefsShared(HWND owner) { return CheckSidedefReferences(owner, &gLevel); }
// Turns the result into yes or no: 1 for a positive result, 0 for zero or a negative one.
static int UnpackReadLevel(HWND owner) { return UnpackSidedefs(owner, 0) > 0; }
static void RedrawMainMap()
{
    // The hook can be called before the main window or its palette exists; nothing is drawn then.
    if (gMainWindow && gMapPalette)
        RedrawMap(gMainWindow, nullptr, &gMapRect, 1, 0);
}

void InstallProgramHooks()
{
    // A block the heap refuses to the C++ library, and an exception that
    // nothing catches, end as FatalError does: the level kept first, no
    // abort.
    std::set_new_handler(ReportRefusedNew);
    // A terminate handler must not return, and a new handler that returns is called again until
    // the memory is found, so both functions have to keep to those rules.
    std::set_terminate(EndOnUncaughtException);
    gFatalCrashSaveHook = KeepLevelAfterFatalError;
    gFatalShutdownHook = FatalShutdown;
    gDisplayLostHook = EndOnLostDisplay;
    InstallPictureHooks();

    // Each pointer is read at the time of the call, so these have to be set before a dialog uses
    // them.
    gDialogHooks.mapFormat = CurrentMapFormat;
    gDialogHooks.clipboardCounts = ClipboardBufferCounts;
    gDialogHooks.runTextEditor = OpenInTextEditor;
    gDialogHooks.openCalculator = OpenCalculatorOver;
    gDialogHooks.showHelpTopic = ShowHelpTopic;
    gObjectHooks.showStatusChanged = ShowStatusChanged;
    gObjectHooks.showStatusToolText = ShowStatusToolText;
    InstallEditToolsHooks();
    InstallNodeBuildHooks();
    InstallBoomTypeDialogs();
    InstallThingTypeBrowser();
    InstallObjEditHooks();
    InstallSaveHooks();
    FillMapViewHooks();
    gCheckToolHooks.pickWallTexture = PickWallTexture;

    gCoreHooks.destroyListWindows = DestroyListWindows;
    gObjectHooks.drawNewLineDef = DrawNewLineDef;
    gCoreHooks.refreshStatusBar = RefreshStatusBar;
    gCoreHooks.checkSidedefReferences = LevelSidedefsShared;
    gCoreHooks.unpackSidedefs = UnpackReadLevel;
    gCoreHooks.redrawMap = RedrawMainMap;
    gCoreHooks.rebuildDisplayColours = CreateDisplayPensAndBrushes;
    InstallLumpHooks();
    gLumpHooks.saveStatusFiles = SaveStatusFiles;
    gCoreHooks.reopenAfterExternalRun = ReopenAfterExternalRun;
    gTextureEditorHooks.reloadLevelFromFiles = ReloadLevelFromFiles;
    ClearListWindows();
    RegisterObjectClipboardFormat();
}
