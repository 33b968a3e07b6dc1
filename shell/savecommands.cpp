// savecommands.cpp - the save family of commands, the quick backup and the
// test run command.
#include "shell/savecommands.h"

#include "checks/passes.h"
#include "checks/repairs.h"
#include "common/appstate.h"
#include "common/controltexture.h"
#include "common/msgdialog.h"
#include "core/gamedefs.h"
#include "core/levelsave.h"
#include "core/locate.h"
#include "core/lumpexport.h"
#include "core/objprim.h"
#include "core/projectwads.h"
#include "core/savegate.h"
#include "mapview/statusbar.h"
#include "mapview/toolbars.h"
#include "core/wad.h"
#include "mapview/mapdraw.h"
#include "mapview/view.h"
#include "shell/editstart.h"
#include "shell/gametest.h"
#include "shell/menus.h"
#include "shell/r3dtest.h"
#include "mapview/objecttip.h"
#include "mapview/editmode.h"

namespace {

// A player's radius: the game blocks the square of twice that side round
// it, whatever the direction of a wall, so a start whose square touches
// no line neither touches a wall nor sticks in one.
constexpr double kPlayerRadius = 16;

void RedrawLevel(HWND window)
{
    if (gEditorState != 1 || !gLevel.lineDefs)
        return;
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
    RefreshStatusBar();
}

// A saved level is read again from its file; the file goes to the top of
// the recent list.
void ReopenSavedLevel(HWND window)
{
    ReopenAfterSave(window);
    if (gCurrentFile.name && gCurrentFile.name[0] && !gCurrentFile.isMainIwad) {
        AddRecentPwad(gCurrentFile.name);
        BuildFileMenu();
    }
}

int SaveAndReopen(HWND window, uint16_t code)
{
    StoreViewOrigin();
    if (SaveByCode(window, code, nullptr, nullptr, 1) != 7) {
        // The level stays as it is, still marked changed.
        RedrawLevel(window);
        ShowStatusChanged();
        return 0;
    }
    ReopenSavedLevel(window);
    return 1;
}

int DeleteZeroLengthLinesBeforeSave(HWND owner, ObjectSet* level)
{
    return DeleteZeroLengthLines(owner, level, 0) != 0;
}

int CheckStartsAndExitsBeforeSave(HWND owner) { return CheckPlayerStartsAndExits(owner, 0) != 0; }

void RepairUnusedBeforeSave(HWND owner) { RepairUnusedObjects(owner, &gLevel); }

}  // namespace

void SaveLevelCommand(HWND window, int)
{
    uint16_t changes = gLevel.changes, geometry = gLevel.geometryChanges, nodesBuilt = gLevel.nodesBuilt;
    if (SaveAndReopen(window, SAVE_LEVEL))
        Follow3DBuildCacheAfterSave(changes, geometry, nodesBuilt);
}

void SaveLevelAsCommand(HWND window, int id)
{
    switch (id) {
    case 1003: SaveAndReopen(window, SAVE_LEVEL_AS); break;
    case 1041: SaveAndReopen(window, SAVE_BUILD_NODES); break;
    case 120: SaveAndReopen(window, SAVE_NEW_REJECT); break;
    case 128: SaveAndReopen(window, SAVE_BUILD_NODES_AS); break;
    }
}

void QuickBackupCommand(HWND window, int) { SaveLevelOrBackup(window, 0); }

void Run3DEditCommand(HWND window, int)
{
    POINT pointer{};
    GetCursorPos(&pointer);
    ScreenToClient(window, &pointer);
    ShowObjectTip((uint32_t)-1, -1);
    FreeGridBitmap();
    FreeSelectionLists();
    if (CheckPlayer1Start(window))
        Run3DEditTest(window, pointer.x, pointer.y);
    RedrawLevel(window);
}

void TestLevelCommand(HWND window, int)
{
    ShowObjectTip((uint32_t)-1, -1);
    FreeGridBitmap();
    FreeSelectionLists();
    // The tool windows follow the main window if it moved meanwhile.
    if (CheckPlayer1Start(window))
        RunGameTest(window);
    MoveToolWindowsWithMain(2);
    SetForegroundWindow(window);
    Sleep(200);
    RedrawLevel(window);
}

int CheckPlayer1Start(HWND owner)
{
    int starts = 0;
    for (int32_t i = 0; i < gLevel.thingCount; i++) {
        const ThingType* type = GetThingType(gLevel.things[i].type);
        starts += type && type->kind == KIND_PLAYER1;
    }
    if (starts)
        return starts;
    ComputeLevelBounds(&gLevel);
    int32_t x = (gLevel.maxX - gLevel.minX) / 2 + gLevel.minX;
    int32_t y = (gLevel.maxY - gLevel.minY) / 2 + gLevel.minY;
    // The middle of the bounds may be the void (beside a room, between two)
    // or on a line: the start goes where a player stands in a sector. A
    // start where none can stand (a lone wall, a narrow corridor) would stay
    // there when the room is drawn: none is offered.
    if (!FindRoomNear(x, y, kPlayerRadius, &x, &y)) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "No Player 1", "No Player 1 found!", "",
                      "No sector has room for a Player 1 Start yet:", "a player needs 32 x 32 clear of every line", "",
                      "(Required for Testing)", (const char*)nullptr);
        return 0;
    }
    if (MessageWindow(owner, 0x4001, "No Player 1", "No Player 1 found!", "", "Do you want Voskmar to",
                      "add a Player 1 Start", "in the center?", "", "(Required for Testing)",
                      (const char*)nullptr) == 0)
        return 0;
    uint16_t savedType = gTextureControl.defaultThing;
    gTextureControl.defaultThing = 1;
    int added = InsertObject(&gLevel, OBJ_THINGS, (uint32_t)-1, x, y);
    gTextureControl.defaultThing = savedType;
    return added;
}

void InstallSaveHooks()
{
    gSaveHooks.deleteZeroLengthLines = DeleteZeroLengthLinesBeforeSave;
    gSaveHooks.checkPlayer1Start = CheckPlayer1Start;
    gSaveHooks.checkPlayerStartsAndExits = CheckStartsAndExitsBeforeSave;
    gSaveHooks.repairUnusedObjects = RepairUnusedBeforeSave;
    gSaveHooks.askNewLevelName = AskNewLevelName;
}

void SaveBehaviorCommand(HWND window, int)
{
    StoreViewOrigin();
    if (ImportAcsObject(window) == 7)
        ReopenSavedLevel(window);
}
