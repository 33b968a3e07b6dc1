// hooks.cpp - the hook records filled at the program start.
#include "shell/hooks.h"

#include "checks/listwindows.h"
#include "checks/nodebuild.h"
#include "checks/repairs.h"
#include "common/dialoghooks.h"
#include "common/progress.h"
#include "core/clipboard.h"
#include "core/coresettings.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/locate.h"
#include "core/objhooks.h"
#include "core/statusbar.h"
#include "edittools/edittools.h"
#include "lumps/lumphooks.h"
#include "objedit/walltex.h"
#include "shell/editstart.h"
#include "shell/texteditor.h"
#include "shell/winmain.h"

static int CurrentMapFormat() { return gMapFormat; }
static int MaxObjectNumber(int type) { return GetMaxObjectNumber((int16_t)type); }
static void PumpOnePaint() { PumpOnePaintMessage(); }
static void OpenInTextEditor(HWND owner, const char* path) { RunTextEditor(owner, path); }

void InstallProgramHooks()
{
    gDialogHooks.mapFormat = CurrentMapFormat;
    gDialogHooks.maxObjectNumber = MaxObjectNumber;
    gDialogHooks.objectTypeName = GetObjectTypeName;
    gDialogHooks.clipboardCounts = ClipboardBufferCounts;
    gDialogHooks.runTextEditor = OpenInTextEditor;
    // The free-number figures, the calculator, the thing editor on a
    // scratch thing and the generalized linedef dialog are handed to the
    // dialogs here as their parts arrive.

    gObjectHooks.showStatusChanged = ShowStatusChanged;
    gObjectHooks.showStatusToolText = ShowStatusToolText;
    gObjectHooks.pumpOnePaintMessage = PumpOnePaint;
    InstallEditToolsHooks();
    InstallNodeBuildHooks();
    gCheckToolHooks.pickWallTexture = PickWallTexture;

    gCoreHooks.destroyListWindows = DestroyListWindows;
    InstallLumpHooks();
    gLumpHooks.saveStatusFiles = SaveStatusFiles;
    gLumpHooks.reopenAfterExternalRun = ReopenAfterExternalRun;
    gLumpHooks.showHelpTopic = ShowHelpTopic;
    ClearListWindows();
    RegisterObjectClipboardFormat();
}
