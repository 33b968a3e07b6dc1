// editorreset.cpp - the one reset of the editor's state for tests.
#include "testsupport/editorreset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/openpreview.h"
#include "common/programdir.h"
#include "common/utils_window.h"
#include "core/clipboard.h"
#include "core/coresettings.h"
#include "core/filechoosers.h"
#include "core/gamedefs.h"
#include "core/gametables.h"
#include "core/iwad.h"
#include "core/memory.h"
#include "core/levelformat.h"
#include "core/levelsave.h"
#include "core/namelists.h"
#include "core/objhooks.h"
#include "core/undo.h"
#include "core/wad.h"
#include "platform/headless.h"
#include "testsupport/wadfixture.h"

// A failure names what was shown before it.
static void ReportHeadlessFailure(const char* text)
{
    std::string shown;
    for (const HeadlessLogEntry& e : HeadlessLog())
        shown += "\n  " + e.kind + ": " + e.caption + " | " + e.text;
    ADD_FAILURE() << "headless: " << text << shown;
}

void ResetEditorForTest()
{
    gRefuseHeapRequestForTest = 0;
    FreeNameLists();
    CloseWads('A', 1, 0);
    ClearWadSlots();
    FreeObjectSet(&gLevel);
    gLevelRecordsChanging = 0;
    gLevelSetAside = nullptr;
    gLastSave = LastSave{};
    gCurrentFile = WadSlot{};
    gCoreHooks = CoreHooks{};
    gObjectHooks = ObjectHooks{};
    FreeIndexList(&gSelection);
    ClearUndoStack();
    // The copy and paste buffers live for the run: Ctrl+C in one test is
    // not this one's.
    FreeObjectSet(gCopyBuffer);
    FreeObjectSet(gPasteBuffer);
    gClipboardHasOurData = 0;
    HeadlessSetFailureHook(ReportHeadlessFailure);
    HeadlessReset();
    ResetAppState();
    // The choosers and their preview start as in a fresh program: no
    // earlier test's file or kind is taken for this one's.
    ForgetViewerFiles();
    ResetOpenPreviewState();
    // The sounds point into the resources of a whole run that loaded them.
    memset(gWaveSounds, 0, sizeof gWaveSounds);
    SetProgramDir(MakeTempDir());
    gProgramTitle = "Voskmar test";
    SetDefaultEditorSettings(&gEditorSettings);
    SetDefaultProjectSettings(&gProject);
    SetGameTextureControl(&gTextureControl, TCF_DOOM2);
    InitGameTables();
    gGameKind = 2;
    gMapFormat = 2;
    SelectGameTables(2, 0);
    gLevelLumpCount = 11;
    gOtherFormatLevelCount = 0;
    InitObjectSet(&gLevel);
    gLevel.mapFormat = MAP_FORMAT_DOOM;
}
