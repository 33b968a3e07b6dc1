// program_hooks.cpp - the program fills every hook through which a lower
// layer reaches the subsystems above it; a slot may stay empty only while
// what fills it is not part of the program yet.
#include <exception>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "checks/repairs.h"
#include "common/controldefaults.h"
#include "common/dialoghooks.h"
#include "common/messages.h"
#include "common/openpreview.h"
#include "core/coresettings.h"
#include "core/levelsave.h"
#include "core/memory.h"
#include "core/objhooks.h"
#include "gfxedit/gfxeditor.h"
#include "lumps/lumphooks.h"
#include "mapview/mapview.h"
#include "objedit/objedithooks.h"
#include "pictures/browser.h"
#include "pictures/texeditor.h"
#include "platform/window.h"
#include "shell/hooks.h"
#include "shell/tests/shell_fixture.h"
#include "shell/tests/waiting_work.h"

namespace {

// Checks after startup that the function pointers through which lower layers call upward are set.
// The test installs the program's hooks, then ProgramHookSlots reads the global hook records and
// handlers into a list of Slot values. Each one is looked up by name in kAllowedEmpty: a slot that
// is not listed there must be filled, while a listed one must still be empty and its waiting work
// must still be found. The list is a snapshot, so the hooks have to be installed before it is
// built.
struct Slot {
    // Also the key looked up in kAllowedEmpty, so an entry there must spell it exactly, record
    // variable first, as in "gLumpHooks.saveStatusFiles".
    std::string name;
    // For most slots this means not null; for the display-lost hook, the new handler and the
    // terminate handler it means that one particular function is installed.
    bool filled;
};

// The # operator turns both arguments into text and the adjacent literals join, so
// SLOT(gCoreHooks, redrawMap) is named "gCoreHooks.redrawMap". Name and check come from the same
// tokens and cannot drift apart when a field is renamed.
#define SLOT(record, field)                                                                                            \
    Slot { #record "." #field, record.field != nullptr }

// Every slot of every hook record. A slot added to a record must be listed
// here: the record sizes below count them.
std::vector<Slot> ProgramHookSlots()
{
    // Counts members by size, which works while each is as wide as a pointer: with 8-byte pointers
    // 19 members take 152 bytes, and a twentieth makes it 160 and stops the build. The number says
    // nothing about the rows below, so raise it and add the SLOT row together.
    static_assert(sizeof(CoreHooks) == 19 * sizeof(void*));
    static_assert(sizeof(ObjectHooks) == 5 * sizeof(void*));
    static_assert(sizeof(DialogHooks) == 13 * sizeof(void*));
    static_assert(sizeof(CheckToolHooks) == 4 * sizeof(void*));
    static_assert(sizeof(SaveHooks) == 7 * sizeof(void*));
    static_assert(sizeof(MapViewHooks) == 2 * sizeof(void*));
    static_assert(sizeof(ObjEditHooks) == 4 * sizeof(void*));
    static_assert(sizeof(OpenPreviewHooks) == 2 * sizeof(void*));
    static_assert(sizeof(BrowserHooks) == 2 * sizeof(void*));
    static_assert(sizeof(LumpHooks) == 1 * sizeof(void*));
    static_assert(sizeof(GfxEditorHooks) == 1 * sizeof(void*));
    // The last three rows compare with the program's own functions instead of null, because the
    // runtime may have a default terminate handler in place, and a null check would accept that
    // too.
    return {
        SLOT(gCoreHooks, destroyListWindows),
        SLOT(gCoreHooks, freeLumpCache),
        SLOT(gCoreHooks, freePictures),
        SLOT(gCoreHooks, removeFileColormaps),
        SLOT(gCoreHooks, pictureLumpMerged),
        SLOT(gCoreHooks, textureLumpMerged),
        SLOT(gCoreHooks, checkSidedefReferences),
        SLOT(gCoreHooks, unpackSidedefs),
        SLOT(gCoreHooks, redrawMap),
        SLOT(gCoreHooks, rebuildDisplayColours),
        SLOT(gCoreHooks, refreshStatusBar),
        SLOT(gCoreHooks, reopenAfterExternalRun),
        SLOT(gCoreHooks, spriteVisibleSize),
        SLOT(gCoreHooks, loadTextureTables),
        SLOT(gCoreHooks, resolvePnames),
        SLOT(gCoreHooks, walkTextureDefinitions),
        SLOT(gCoreHooks, walkPnames),
        SLOT(gCoreHooks, musToMidi),
        SLOT(gCoreHooks, midiToMus),
        SLOT(gObjectHooks, showStatusChanged),
        SLOT(gObjectHooks, showStatusToolText),
        SLOT(gObjectHooks, refreshFreeNumbers),
        SLOT(gObjectHooks, mergeSelectedSectors),
        SLOT(gObjectHooks, drawNewLineDef),
        SLOT(gDialogHooks, mapFormat),
        SLOT(gDialogHooks, maxObjectNumber),
        SLOT(gDialogHooks, objectTypeName),
        SLOT(gDialogHooks, highestPolyId),
        SLOT(gDialogHooks, highestThingTid),
        SLOT(gDialogHooks, highestLineId),
        SLOT(gDialogHooks, openCalculator),
        SLOT(gDialogHooks, browseThingType),
        SLOT(gDialogHooks, boomLineDefDialog),
        SLOT(gDialogHooks, clipboardCounts),
        SLOT(gDialogHooks, runTextEditor),
        SLOT(gDialogHooks, showHelpTopic),
        SLOT(gDialogHooks, soundOutputFailed),
        SLOT(gCheckToolHooks, mergeVertices),
        SLOT(gCheckToolHooks, splitLineAtVertex),
        SLOT(gCheckToolHooks, checkSuperimposed),
        SLOT(gCheckToolHooks, pickWallTexture),
        SLOT(gSaveHooks, showSaveDialog),
        SLOT(gSaveHooks, runNodeBuilder),
        SLOT(gSaveHooks, repairUnusedObjects),
        SLOT(gSaveHooks, deleteZeroLengthLines),
        SLOT(gSaveHooks, checkPlayer1Start),
        SLOT(gSaveHooks, checkPlayerStartsAndExits),
        SLOT(gSaveHooks, askNewLevelName),
        SLOT(gMapViewHooks, setMiscMenuForMode),
        SLOT(gMapViewHooks, restartLineDrawTool),
        SLOT(gObjEditHooks, trackCategoryMenu),
        SLOT(gObjEditHooks, appendTypeMenuItem),
        SLOT(gObjEditHooks, popupMetrics),
        SLOT(gObjEditHooks, measureMenuItemHeight),
        SLOT(gOpenPreview, childTemplate),
        SLOT(gOpenPreview, hookProc),
        SLOT(gBrowserHooks, drawThingBitmap),
        SLOT(gBrowserHooks, showLevelThumbnail),
        SLOT(gLumpHooks, saveStatusFiles),
        SLOT(gGfxEditorHooks, exportGraphics),
        SLOT(gTextureEditorHooks, reloadLevelFromFiles),
        SLOT(gTextureEditorHooks, chooseLump),
        Slot{"gFatalCrashSaveHook", gFatalCrashSaveHook != nullptr},
        Slot{"gFatalShutdownHook", gFatalShutdownHook != nullptr},
        Slot{"gDisplayLostHook", gDisplayLostHook == EndOnLostDisplay},
        Slot{"std::set_new_handler", std::get_new_handler() == ReportRefusedNew},
        Slot{"std::set_terminate", std::get_terminate() == EndOnUncaughtException},
    };
}

// The slots that stay empty until what fills them is built.
const std::map<std::string, std::string> kAllowedEmpty = {};

using ProgramHooksTest = ShellTest;

TEST_F(ProgramHooksTest, TheProgramFillsEverySlotButThoseWaitingForUnbuiltWork)
{
    // Must come before the loop: ProgramHookSlots reads each pointer once, and a hook set later
    // would still be reported as empty.
    InstallProgramHooks();
    for (const Slot& slot : ProgramHookSlots()) {
        auto waiting = kAllowedEmpty.find(slot.name);
        if (waiting == kAllowedEmpty.end()) {
            // EXPECT rather than ASSERT lets the loop go on, so one run names every empty slot.
            EXPECT_TRUE(slot.filled) << slot.name << " is empty after the program's start";
            continue;
        }
        // What the slot waits for is work not built yet (the markers' test
        // checks that it is not).
        EXPECT_NE(nullptr, FindWaitingWork(waiting->second)) << slot.name << ": " << waiting->second;
        // A listed slot that gets filled fails here until its entry is removed; a stale entry
        // would otherwise excuse the slot if it became empty again.
        EXPECT_FALSE(slot.filled) << slot.name << " is filled: take it off the list (it waited for " << waiting->second
                                  << ")";
    }
}

}  // namespace
