// levelcmds.cpp - the commands that reach the editing tools.
#include "shell/levelcmds.h"

#include <cmath>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "mapview/inputpoll.h"
#include "common/msgwindow.h"
#include "common/msgdialog.h"
#include "mapview/viewstate.h"
#include "checks/cleanup.h"
#include "checks/repairs.h"
#include "core/coresettings.h"
#include "core/objcmds.h"
#include "core/iwad.h"
#include "core/locate.h"
#include "core/memory.h"
#include "core/objprim.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/align.h"
#include "shell/findchange.h"
#include "edittools/miscrun.h"
#include "edittools/addobject.h"
#include "edittools/tagjump.h"
#include "mapview/editmode.h"
#include "mapview/mapdraw.h"
#include "mapview/pick.h"
#include "platform/window.h"
#include "shell/objectcommands.h"

// Carries out menu and key commands on the level by handing them to the editing tools. A command
// first leaves if the edit mode does not suit it, then settles its objects through WorkList,
// SelectCurrentWhenEmpty or the current object, calls the tool and brings the display up to date.
// Where a command pushes an undo step itself, it does so before the tool makes its first change.
// Jumps to a found object go through ShowFound, which may also switch the edit mode.
static void Redraw(HWND window) { RedrawMap(window, nullptr, &gMapRect, 1, 0); }

// The selection, or else a one-entry list of the current object, for the
// length of one command.
struct WorkList {
    // Stays null when the selection is used, so the destructor frees only the list made here and
    // never the selection.
    IndexNode* own = nullptr;
    // The address of a list head, so that a tool can change the list itself. It may point at the
    // member above, so a copy of this struct would still refer to the original.
    IndexNode** list = &gSelection;
    WorkList()
    {
        if (!gSelection && CurrentObjectIndex() >= 0) {
            PushIndex(&own, (uint32_t)gCurrentObject);
            list = &own;
        }
    }
    ~WorkList() { FreeIndexList(&own); }
    bool Empty() const { return *list == nullptr; }
};

// The current object becomes the selection when nothing is selected (the
// Misc operations work on gSelection).
static void SelectCurrentWhenEmpty()
{
    // Unlike the list in WorkList, this entry is not freed here and stays in the selection after
    // the command.
    if (!gSelection && CurrentObjectIndex() >= 0)
        PushIndex(&gSelection, (uint32_t)gCurrentObject);
}

// Makes object n of mode current, the view centred on it; a new mode
// brings its Misc menu and status bar.
static void ShowFound(HWND window, uint16_t mode, int32_t n)
{
    // Must be compared before gEditMode is overwritten. On a mode change the selection goes, since
    // its numbers count objects of the old kind.
    const int changed = mode != gEditMode;
    if (changed)
        FreeSelectionLists();
    gEditMode = mode;
    gCurrentObject = gPrevCurrentObject = n;
    CenterViewOnObject((int16_t)mode, n, 0);
    Redraw(window);
    if (changed)
        ShowEditModeChange();
}

// --- find and jumps ---

void FindChangeCommand(HWND window, int id)
{
    FindChange(window, id);
    RefreshStatusBar();
}

void FindAgainCommand(HWND window, int)
{
    // The flat key handler gets F first; the search runs only when it does not take the key.
    if (TakeFlatKey(window, 'F'))
        return;
    FindChange(window, 0);
    RefreshStatusBar();
}

void JumpToTagsCommand(HWND window, int)
{
    if (gEditMode != OBJ_LINEDEFS && gEditMode != OBJ_SECTORS)
        return;
    // The step changes copies, so gEditMode still holds the old mode when ShowFound checks whether
    // it has changed.
    uint16_t mode = gEditMode;
    int32_t current = CurrentObjectIndex();
    if (TagJumpStep(&mode, &current))
        ShowFound(window, mode, current);
}

void JumpHexenCommand(HWND window, int)
{
    if ((gEditMode != OBJ_THINGS && gEditMode != OBJ_LINEDEFS) || gMapFormat != GAME_HEXEN)
        return;
    int32_t id = InputThingOrLineId(window, gEditMode == OBJ_THINGS ? 1 : 2);
    if (id < 0)
        return;
    int32_t first = -1;
    int32_t n = CountHexenIdMatches(gEditMode, id, &first);
    // The jump comes before any message, so the first match is already in view behind it. One
    // match gives no message, none gives "Id Not Found", and three give a line such as "Id 7 has 3
    // matches".
    if (n > 0)
        ShowFound(window, gEditMode, first);
    if (n == 0) {
        MessageWindow(gMainWindow, MSGW_INFO_CENTERED, "Object", "Id Not Found", (const char*)nullptr);
    } else if (n >= 2) {
        char line[64];
        snprintf(line, sizeof line, "Id %d has %d matches", id, n);
        MessageWindow(gMainWindow, MSGW_INFO_CENTERED, "Object Match", line, "Only the First match is shown", "",
                      "Use Find ( F4 Function Key )", "To locate them one at a time", "",
                      "Press OK instead of Cancel to", "Continue the Search", (const char*)nullptr);
        Redraw(window);
    }
}

// --- Add ---

// Things mode: a thing at the grid point under the pointer, a copy of the
// current thing (or the project's defaults), made current.
static void AddThingAtPointer(HWND window)
{
    POINT p;
    CursorToClient(&p);
    // Cuts the fraction towards zero, so -12.7 becomes -12, because the snapping works on whole
    // map units.
    int32_t x = (int32_t)std::trunc(ScreenToMapX(p.x));
    int32_t y = (int32_t)std::trunc(ScreenToMapY(p.y));
    SnapToGrid(&x, &y);
    PushUndo(0);
    int32_t source = CurrentObjectIndex();
    if (!InsertObject(&gLevel, OBJ_THINGS, source >= 0 ? (uint32_t)source : (uint32_t)-1, x, y)) {
        // Nothing was added, so the step just pushed would undo nothing and is taken back.
        DiscardUndo();
        return;
    }
    // Relies on the new thing being the last one in the level's array.
    gCurrentObject = gPrevCurrentObject = gLevel.thingCount - 1;
    Redraw(window);
}

void AddCommand(HWND window, int)
{
    // Does nothing while a dialog is busy or when there is no linedef array to add to.
    if (gModalBusy || !gLevel.lineDefs)
        return;
    if (gEditMode == OBJ_THINGS) {
        AddThingAtPointer(window);
    } else {
        uint16_t mode = gEditMode;
        // The high bit tells whether Shift is down now; the low bit only tracks its toggle state.
        int shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        int32_t current = AddObjectInMode(window, mode, CurrentObjectIndex(), shift, &gSelection);
        // In vertex mode the returned index is not used, and the current object is reset instead.
        if (mode == OBJ_VERTEXES) {
            ResetCurrentObject(window, 1, 1, 1, 1);
        } else {
            gCurrentObject = gPrevCurrentObject = current;
            Redraw(window);
        }
    }
    ShowStatusChanged();
}

// --- Misc operations and the linedef commands ---

void MiscOperationCommand(HWND window, int id)
{
    // A result of 0 or less means the command has no operation in this mode; leaving now keeps the
    // selection unchanged.
    int op = MiscOperationFromCommand(gEditMode, id);
    if (op <= 0)
        return;
    SelectCurrentWhenEmpty();
    RunMiscOperation(window, &gSelection, op);
}

void FlipCommand(HWND window, int id)
{
    if (gEditMode != OBJ_LINEDEFS)
        return;
    WorkList work;
    if (work.Empty())
        return;
    PushUndo(0);
    // Command 462 passes 0, 463 passes 1 and any other passes 2.
    FlipLineDefs(&gLevel, *work.list, (uint16_t)(id == 462 ? 0 : id == 463 ? 1 : 2));
    Redraw(window);
    ShowStatusChanged();
}

void OverlapCheckCommand(HWND window, int id)
{
    if (id == 554)
        CheckVertexOverlap(window, &gLevel);
    else
        CheckLinedefOverlap(window, &gLevel);
    Redraw(window);
    ShowStatusChanged();
}

void CleanupCommand(HWND window, int id)
{
    RunCleanupCommand(window, id);
    Redraw(window);
    RefreshStatusBar();
    ShowStatusChanged();
}

void StraightenCommand(HWND window, int)
{
    if (gEditMode != OBJ_LINEDEFS || CurrentObjectIndex() < 0)
        return;
    if (StraightenLinedef(window, (uint32_t)gCurrentObject)) {
        Redraw(window);
        ShowStatusChanged();
    }
}

void AlignCommand(HWND window, int id)
{
    // These four are sent back to the window as other command numbers and do no work here; since
    // they are posted, the new command runs after this one has returned.
    switch (id) {
    case 478: PostMessage(window, WM_COMMAND, 537, 0); return;
    case 479: PostMessage(window, WM_COMMAND, 535, 0); return;
    case 600: PostMessage(window, WM_COMMAND, 541, 0); return;
    case 601: PostMessage(window, WM_COMMAND, 536, 0); return;
    }
    if (gEditMode != OBJ_LINEDEFS)
        return;
    WorkList work;
    if (work.Empty())
        return;
    PushUndo(0);
    // The command number carries the variant: 535 and 536 become 1 and 2 for the vertical
    // alignment, while 537 becomes 1 and 541 becomes 5 along the chain.
    if (id == 480 || id == 481)
        AlignTexturesByKey(window, work.list, id == 480 ? 'X' : 'Y');
    else if (id == 535 || id == 536)
        AlignTexturesVertically(window, work.list, id - 534);
    else
        AlignTexturesAlongChain(window, work.list, id - 536);
    Redraw(window);
    ShowStatusChanged();
}

// The linedefs with a side facing sector s.
static IndexNode* LinesFacingSector(int32_t s)
{
    IndexNode* lines = nullptr;
    auto faces = [s](uint32_t side) { return SideSector(gLevel, side) == s; };
    for (int32_t i = gLevel.lineDefCount - 1; i >= 0; i--)
        if (faces(gLevel.lineDefs[i].frontSide) || faces(gLevel.lineDefs[i].backSide))
            PushIndex(&lines, (uint32_t)i);
    return lines;
}

void AutoFixSectorRefsCommand(HWND window, int)
{
    if (gEditMode == OBJ_LINEDEFS) {
        WorkList work;
        if (work.Empty())
            return;
        PushUndo(0);
        AutoFixSectorRefs(window, *work.list);
    } else if (gEditMode == OBJ_SECTORS) {
        // Two or more selected sectors are refused before any undo step is pushed.
        if (gSelection && gSelection->next) {
            MessageWindow(gMainWindow, MSGW_INFO_CENTERED, "Only 1", "Please Select Only 1 Sector", "at a time!",
                          (const char*)nullptr);
            return;
        }
        int32_t s = gSelection ? (int32_t)gSelection->value : CurrentObjectIndex();
        if (s < 0)
            return;
        // This list is made for the one call and must be freed here; the selection is neither used
        // for it nor changed.
        IndexNode* lines = LinesFacingSector(s);
        PushUndo(0);
        AutoFixSectorRefs(window, lines);
        FreeIndexList(&lines);
    } else {
        return;
    }
    Redraw(window);
    ShowStatusChanged();
}
