// program_hooks.cpp - the program fills every hook through which a lower
// layer reaches the subsystems above it; a slot may stay empty only while
// what fills it is not part of the program yet.
#include <map>
#include <string>
#include <vector>

#include "checks/repairs.h"
#include "common/controldefaults.h"
#include "common/dialoghooks.h"
#include "common/messages.h"
#include "common/openpreview.h"
#include "core/coresettings.h"
#include "core/levelsave.h"
#include "core/objhooks.h"
#include "lumps/lumphooks.h"
#include "mapview/infoclick.h"
#include "mapview/mapinput.h"
#include "objedit/objedithooks.h"
#include "pictures/browser.h"
#include "pictures/texeditor.h"
#include "shell/hooks.h"
#include "shell/tests/shell_fixture.h"
#include "shell/tests/waiting_work.h"

namespace {

struct Slot {
    std::string name;
    bool filled;
};

#define SLOT(record, field)                                                                                            \
    Slot { #record "." #field, record.field != nullptr }

// Every slot of every hook record. A slot added to a record must be listed
// here: the record sizes below count them.
std::vector<Slot> ProgramHookSlots()
{
    static_assert(sizeof(CoreHooks) == 18 * sizeof(void*));
    static_assert(sizeof(ObjectHooks) == 6 * sizeof(void*));
    static_assert(sizeof(DialogHooks) == 11 * sizeof(void*));
    static_assert(sizeof(CheckToolHooks) == 4 * sizeof(void*));
    static_assert(sizeof(SaveHooks) == 7 * sizeof(void*));
    static_assert(sizeof(InfoPanelHooks) == 10 * sizeof(void*));
    static_assert(sizeof(MapInputHooks) == 11 * sizeof(void*));
    static_assert(sizeof(ObjEditHooks) == 5 * sizeof(void*));
    static_assert(sizeof(OpenPreviewHooks) == 2 * sizeof(void*));
    static_assert(sizeof(BrowserHooks) == 3 * sizeof(void*));
    static_assert(sizeof(LumpHooks) == 6 * sizeof(void*));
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
        SLOT(gObjectHooks, pumpOnePaintMessage),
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
        SLOT(gInfoPanelHooks, changeSideDefTexture),
        SLOT(gInfoPanelHooks, editLineDefDialog),
        SLOT(gInfoPanelHooks, editLineDefField),
        SLOT(gInfoPanelHooks, editSideOffsets),
        SLOT(gInfoPanelHooks, chooseFlat),
        SLOT(gInfoPanelHooks, checkSectorHeights),
        SLOT(gInfoPanelHooks, editSector),
        SLOT(gInfoPanelHooks, editThing),
        SLOT(gInfoPanelHooks, browseFlats),
        SLOT(gInfoPanelHooks, editThingArgs),
        SLOT(gMapInputHooks, runSelectTool),
        SLOT(gMapInputHooks, panMapWhileButtonHeld),
        SLOT(gMapInputHooks, runDragMapMode),
        SLOT(gMapInputHooks, addObjectAtCursor),
        SLOT(gMapInputHooks, restartLineDrawTool),
        SLOT(gMapInputHooks, dragSelectedObjects),
        SLOT(gMapInputHooks, editCurrentObject),
        SLOT(gMapInputHooks, showPrefabMenu),
        SLOT(gMapInputHooks, setMiscMenuForMode),
        SLOT(gMapInputHooks, popupMenuActive),
        SLOT(gMapInputHooks, showHelpTopic),
        SLOT(gObjEditHooks, showHelpTopic),
        SLOT(gObjEditHooks, trackCategoryMenu),
        SLOT(gObjEditHooks, appendTypeMenuItem),
        SLOT(gObjEditHooks, popupMetrics),
        SLOT(gObjEditHooks, measureMenuItemHeight),
        SLOT(gOpenPreview, childTemplate),
        SLOT(gOpenPreview, hookProc),
        SLOT(gBrowserHooks, showHelpTopic),
        SLOT(gBrowserHooks, drawThingBitmap),
        SLOT(gBrowserHooks, showLevelThumbnail),
        SLOT(gLumpHooks, saveStatusFiles),
        SLOT(gLumpHooks, reopenAfterExternalRun),
        SLOT(gLumpHooks, showHelpTopic),
        SLOT(gLumpHooks, openPaletteEditor),
        SLOT(gTextureEditorHooks, reloadLevelFromFiles),
        SLOT(gTextureEditorHooks, chooseLump),
        SLOT(gLumpHooks, openGraphicsEditor),
        SLOT(gLumpHooks, chooseTransparentColor),
        Slot{"gFillDefaultToolBars", gFillDefaultToolBars != nullptr},
        Slot{"gFatalShutdownHook", gFatalShutdownHook != nullptr},
    };
}

// The slots that stay empty until what fills them is built.
const std::map<std::string, std::string> kAllowedEmpty = {
    {"gFillDefaultToolBars", "the tool bars"},
    {"gDialogHooks.openCalculator", "the calculator"},
};

using ProgramHooksTest = ShellTest;

TEST_F(ProgramHooksTest, TheProgramFillsEverySlotButThoseWaitingForUnbuiltWork)
{
    InstallProgramHooks();
    for (const Slot& slot : ProgramHookSlots()) {
        auto waiting = kAllowedEmpty.find(slot.name);
        if (waiting == kAllowedEmpty.end()) {
            EXPECT_TRUE(slot.filled) << slot.name << " is empty after the program's start";
            continue;
        }
        // What the slot waits for is work not built yet (the markers' test
        // checks that it is not).
        EXPECT_NE(nullptr, FindWaitingWork(waiting->second)) << slot.name << ": " << waiting->second;
        EXPECT_FALSE(slot.filled) << slot.name << " is filled: take it off the list (it waited for " << waiting->second
                                  << ")";
    }
}

}  // namespace
