// undo.cpp - the snapshot stack of undo and redo.
#include "core/undo.h"

#include <cstring>
#include <utility>

#include "core/objhooks.h"
#include "core/wad.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/utils_window.h"

ObjectSet gUndoStack[UNDO_PLACES];
int32_t gUndoTop = -1;
int32_t gUndoHigh = -1;
ObjectSet* gUndoCurrent = nullptr;

static void PlayRefusal() { PlayEventSound(gEditorSettings.toolBarBusySound); }

// The depth in force: the option kept within the places of the stack.
static int32_t UndoDepth()
{
    int32_t depth = gUndoDepth;
    if (depth < 1)
        depth = 1;
    if (depth > UNDO_PLACES)
        depth = UNDO_PLACES;
    return depth;
}

// Drops the `drop` oldest snapshots: later places move down, the places
// vacated at the top are left empty, and redo steps past the depth go too.
static void DropOldest(int32_t drop, int32_t depth)
{
    for (int32_t i = 0; i < drop; i++)
        FreeObjectSet(&gUndoStack[i]);
    memmove(&gUndoStack[0], &gUndoStack[drop], sizeof(ObjectSet) * (UNDO_PLACES - drop));
    memset(&gUndoStack[UNDO_PLACES - drop], 0, sizeof(ObjectSet) * drop);
    for (int32_t i = depth; i < UNDO_PLACES; i++)
        FreeObjectSet(&gUndoStack[i]);
    gUndoTop -= drop;
    gUndoHigh -= drop;
    if (gUndoHigh > depth - 1)
        gUndoHigh = depth - 1;
    if (gUndoHigh < gUndoTop)
        gUndoHigh = gUndoTop;
}

int PushUndo(int force)
{
    if (!gUndoEnabled && force != 1)
        return 0;
    int savedState = gEditorState;
    gEditorState = 0;
    int32_t depth = UndoDepth();
    gUndoTop++;
    if (gUndoTop >= depth)
        DropOldest(gUndoTop - depth + 1, depth);
    ObjectSet* place = &gUndoStack[gUndoTop];
    gUndoCurrent = place;
    if (gUndoHigh < gUndoTop)
        gUndoHigh = gUndoTop;
    FreeObjectSet(place);
    CopyObjectSet(place, &gLevel);
    gEditorState = savedState;
    return 1;
}

int DiscardUndo()
{
    if (gUndoTop < 0)
        return 0;
    FreeObjectSet(&gUndoStack[gUndoTop]);
    gUndoTop--;
    return 1;
}

// Exchanges every field of the level's record with the snapshot's.
static void SwapWithLevel(ObjectSet* place)
{
    int savedState = gEditorState;
    LevelRecordsChange change(&gLevel);
    gEditorState = 0;
    // A save runs on this thread from its start to its end, so none can be
    // half done while the level changes here.
    std::swap(gLevel, *place);
    // Snapshots do not copy the BEHAVIOR size; it belongs to the level read,
    // so it stays with the level whatever step is taken.
    std::swap(gLevel.behaviorBytes, place->behaviorBytes);
    gEditorState = savedState;
}

int Undo()
{
    if (!gUndoCurrent || gUndoTop < 0 || gUndoCurrent == &gLevel) {
        PlayRefusal();
        return 0;
    }
    ObjectSet* place = &gUndoStack[gUndoTop];
    gUndoCurrent = place;
    gUndoTop--;
    if (!place->vertexes) {
        PlayRefusal();
        return 0;
    }
    SwapWithLevel(place);
    place->nodesBuilt = 0;
    if (gObjectHooks.refreshFreeNumbers)
        gObjectHooks.refreshFreeNumbers();
    return 1;
}

int Redo()
{
    if (!gUndoEnabled || !gUndoCurrent || gUndoTop >= gUndoHigh) {
        PlayRefusal();
        return 0;
    }
    gUndoTop++;
    ObjectSet* place = &gUndoStack[gUndoTop];
    gUndoCurrent = place;
    if (!place->vertexes) {
        gUndoTop--;
        PlayRefusal();
        return 0;
    }
    SwapWithLevel(place);
    return 1;
}

void ClearUndoStack()
{
    for (ObjectSet& place : gUndoStack)
        FreeObjectSet(&place);
    memset(gUndoStack, 0, sizeof gUndoStack);
    gUndoCurrent = &gUndoStack[0];
    gUndoTop = gUndoHigh = -1;
}

void HoldLevel(HeldLevel* held)
{
    // The steps' list is the only block taken: before the level leaves
    // gLevel, so that a refusal finds it still there.
    held->steps.assign(gUndoStack, gUndoStack + UNDO_PLACES);
    held->level = gLevel;
    memset(&gLevel, 0, sizeof gLevel);
    held->top = gUndoTop;
    held->high = gUndoHigh;
    held->current = gUndoCurrent >= gUndoStack && gUndoCurrent < gUndoStack + UNDO_PLACES
                        ? (int32_t)(gUndoCurrent - gUndoStack)
                        : -1;
    // The arrays are the held record's now: the stack forgets them unfreed.
    memset(gUndoStack, 0, sizeof gUndoStack);
    gUndoCurrent = &gUndoStack[0];
    gUndoTop = gUndoHigh = -1;
}

void ReturnHeldLevel(HeldLevel* held)
{
    ClearUndoStack();
    FreeObjectSet(&gLevel);
    gLevel = held->level;
    memset(&held->level, 0, sizeof held->level);
    for (size_t i = 0; i < held->steps.size() && i < UNDO_PLACES; i++)
        gUndoStack[i] = held->steps[i];
    held->steps.clear();
    gUndoTop = held->top;
    gUndoHigh = held->high;
    gUndoCurrent = held->current >= 0 ? &gUndoStack[held->current] : &gLevel;
    held->top = held->high = held->current = -1;
}

HeldLevel::~HeldLevel() { FreeHeldLevel(this); }

void FreeHeldLevel(HeldLevel* held)
{
    FreeObjectSet(&held->level);
    for (ObjectSet& step : held->steps)
        FreeObjectSet(&step);
    held->steps.clear();
    held->top = held->high = held->current = -1;
}
