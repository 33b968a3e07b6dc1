// miscrun.cpp - the one entry point of the Misc operations (F8).
#include <string>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "core/coresettings.h"
#include "core/iwad.h"
#include "core/objcmds.h"
#include "core/undo.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "edittools/builders.h"
#include "edittools/builders_lines.h"
#include "edittools/rotatetool.h"
#include "edittools/freeids.h"
#include "edittools/mergecheck.h"
#include "edittools/miscops.h"
#include "edittools/miscrun.h"
#include "edittools/splitops.h"
#include "checks/repairs.h"
#include "mapview/viewstate.h"
#include "mapview/editmode.h"
#include "mapview/mapdraw.h"

// Turns a command into an operation on the selected objects and brings the display up to date
// afterwards. Operation numbers run from 1 to 11 and depend on the edit mode for their meaning, so
// 4 merges vertexes but splits linedefs. RunMiscOperation takes the undo snapshot, answers the
// statistics request without needing a selection, and otherwise hands the list to RunOperation,
// which picks the work by number and mode together. The code it gets back decides whether the
// current object is reset and a change counted before the map is redrawn.
int MiscOperationFromCommand(uint16_t editMode, int id)
{
    if (editMode == OBJ_SECTORS && id >= 501 && id <= 509)
        return id - 500;
    // Id 515 is left out, so linedefs have no operation 6; 516 gives 7, the sidedef swap.
    if (editMode == OBJ_LINEDEFS && ((id >= 510 && id <= 514) || (id >= 516 && id <= 520)))
        return id - 509;
    // These two ids lead to operations 3 and 4, the same ones that 512 and 513 reach.
    if (editMode == OBJ_LINEDEFS && (id == 550 || id == 551))
        return id - 547;
    if (editMode == OBJ_THINGS && id >= 525 && id <= 527)
        return id - 524;
    if (editMode == OBJ_VERTEXES && id >= 530 && id <= 534)
        return id - 529;
    return 0;
}

// "First Free Tag/PolyId/Tid": the free tag statistics.
static void ShowFreeIdStatistics(HWND window)
{
    FindFreeTag();
    // This is a reference and not a copy, so results stored by the Hexen searches below are seen
    // through it too.
    const FreeIdStats& s = gFreeIdStats;
    if (gMapFormat == GAME_HEXEN) {
        FindFreePolyId();
        FindFreeTid();
        FindFreeLineId();
        std::string tags =
            FormatText("Free Tag    %3hd \tHighest %3hd \tLag#  = %3hd", s.freeTag, (int16_t)s.highestTag, s.tagCount);
        std::string polys = FormatText("Free PolyId %3hd \tHighest %3hd \tCount = %3hd", s.freePolyId,
                                       (int16_t)s.highestPolyId, s.polyIdCount);
        std::string tids =
            FormatText("Free Tid    %3hd \tHighest %3hd \tCount = %3hd", s.freeTid, (int16_t)s.highestTid, s.tidCount);
        std::string lines = FormatText("Free LineId %3hd \tHighest %3hd \tLdcnt = %3hd", (int16_t)s.freeLineId,
                                       (int16_t)s.highestLineId, (int16_t)s.lineIdCount);
        // The lines are kept in named strings so that their c_str pointers stay valid during the
        // call; the null pointer ends the list of lines.
        MessageWindow(window, MSGW_INFO, "tag, poly, tid stats", tags.c_str(), polys.c_str(), tids.c_str(),
                      lines.c_str(), nullptr);
        return;
    }
    std::string free = FormatText("FreeTag\t%3hd", gFreeIdStats.freeTag);
    std::string highest = FormatText("Highest\t%3hd", (int16_t)gFreeIdStats.highestTag);
    std::string count = FormatText("Tag#\t%3hd", gFreeIdStats.tagCount);
    MessageWindow(window, MSGW_INFO, "tag stats", free.c_str(), highest.c_str(), count.c_str(), nullptr);
}

// Runs the operation; returns how to finish: 0 redraw, 1 reset, 2 reset
// and count a change.
static int RunOperation(HWND window, IndexNode** list, int op)
{
    const uint16_t mode = gEditMode;
    int32_t count = 0, first = -1, last = -1;
    // Besides testing the count, this fills first and last from the list. The cases below use them
    // only after an accepted check, when the list is not empty and they no longer hold -1.
    auto check = [&](int exact, int n) { return CheckSelectionCount(mode, exact, n, &count, *list, &first, &last); };
    // Number and mode are packed into one value, which stays unambiguous as long as the mode is
    // below 16.
    switch (op * 16 + mode) {
    case 1 * 16 + OBJ_THINGS:
    case 1 * 16 + OBJ_VERTEXES:
        // Things and vertexes need at least two here. Linedefs and sectors go straight to the
        // tool, because RunMiscOperation has already made sure of one.
        if (check(0, 2))
            RunRotateTool(window, mode, list, 1);
        return 0;
    case 1 * 16 + OBJ_LINEDEFS:
    case 1 * 16 + OBJ_SECTORS: RunRotateTool(window, mode, list, 1); return 0;
    case 3 * 16 + OBJ_VERTEXES:
        DeleteVertexJoinLineDefs(*list);
        FreeIndexList(list);
        return 0;
    case 3 * 16 + OBJ_LINEDEFS:
        if (check(0, 1)) {
            SplitLineDefsAtMidpoints(*list);
            FreeIndexList(&gSelection);
        }
        return 0;
    case 3 * 16 + OBJ_SECTORS:
        if (check(1, 1))
            MakeLiftFromSector(window, (uint32_t)first);
        return 0;
    // No count check is needed at this point, since Distribute itself refuses fewer than three
    // objects.
    case 3 * 16 + OBJ_THINGS: DistributeThingHeights(*list); return 0;
    case 4 * 16 + OBJ_VERTEXES:
        // The result is 1 even when the check refuses, so the current object is reset either way.
        if (check(0, 2))
            MergeSelectedVertices(list);
        return 1;
    case 4 * 16 + OBJ_LINEDEFS:
        if (check(1, 2)) {
            SplitLineDefsAndSector(window, (uint32_t)first, (uint32_t)last);
            FreeIndexList(list);
            FreeIndexList(&gSelection);
        }
        return 1;
    case 4 * 16 + OBJ_SECTORS:
        if (check(1, 1))
            MakeDoorFromSector(window, (uint32_t)first);
        return 0;
    case 5 * 16 + OBJ_VERTEXES:
        if (check(1, 2)) {
            SplitSectorBetweenVertices(window, (uint32_t)first, (uint32_t)last, 65535);
            FreeIndexList(list);
        }
        return 1;
    case 5 * 16 + OBJ_LINEDEFS:
        DeleteLineDefsJoinSectors(list);
        RepairUnusedObjects(window, &gLevel);
        return 1;
    case 5 * 16 + OBJ_SECTORS: DistributeFloorHeights(*list); return 0;
    case 6 * 16 + OBJ_SECTORS: DistributeCeilingHeights(*list); return 0;
    case 7 * 16 + OBJ_LINEDEFS: SwapLineDefSideDefs(*list); return 0;
    case 7 * 16 + OBJ_SECTORS: DistributeSectorLight(*list); return 0;
    case 8 * 16 + OBJ_LINEDEFS: FlipLineDefVertexes(*list); return 0;
    case 8 * 16 + OBJ_SECTORS:
        if (check(0, 2))
            MergeSelectedSectors(list);
        return 2;
    case 9 * 16 + OBJ_LINEDEFS: MakeDoorFromLineDefs(window, *list); return 0;
    case 9 * 16 + OBJ_SECTORS: RenumberSelectedSectors(list); return 2;
    }
    // Operations 10 and 11 are tested without the mode; MiscOperationFromCommand yields them only
    // for linedefs.
    if (op == 10) {
        MakeStairs(window, list);
        return 0;
    }
    if (op == 11) {
        RenumberSelectedLineDefs(list);
        return 2;
    }
    return 0;
}

int RunMiscOperation(HWND window, IndexNode** list, int op)
{
    // The snapshot has to come before the operation, which changes gLevel directly.
    if (op > 0)
        PushUndo(0);
    if (op == 2) {
        ShowFreeIdStatistics(window);
        return 0;
    }
    // This is only the common minimum of one object; stricter counts are checked for each
    // operation later.
    if (!CheckSelectionCount(gEditMode, 0, 1, nullptr, *list, nullptr, nullptr))
        return 0;
    if (op <= 0 || op > 11)
        return 0;
    int finish = RunOperation(window, list, op);
    // Results 1 and 2 belong to operations that can delete or renumber objects, so the current
    // object's number may be out of date. It has to be reset before the redraw below.
    if (finish >= 1)
        ResetCurrentObject(window, 1, 1, 1, 0);
    if (finish == 2)
        BumpChangeCounter(&gLevel.changes);
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
    ShowStatusChanged();
    return 0;
}
