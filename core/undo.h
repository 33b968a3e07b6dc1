// undo.h - undo and redo of level changes.
//
// Every change of the level is preceded by PushUndo, which stores a whole
// copy of gLevel as the newest of up to 1000 snapshots. Undo and Redo copy
// nothing: they exchange the level's ObjectSet record (array pointers
// included) with a snapshot's, so undoing and redoing one step swaps the
// same two states back and forth at no cost.
//
// DESIGN NOTES
// - Places 0 .. gUndoTop hold the undo steps, oldest first; places above
//   gUndoTop up to gUndoHigh hold the redo steps. A place whose vertex
//   array is null is empty.
// - Every snapshot owns its arrays: no two places, and no place and the
//   level, share an array.
// - The stack never holds more than the depth ("Limit", 1 .. 1000): a push
//   drops the oldest snapshots down to the depth, also after the depth was
//   lowered below the snapshots held.
// - The BEHAVIOR size belongs to the level read and stays with the level
//   whatever step is taken (snapshots do not copy it).
#pragma once
#include <cstdint>
#include <vector>

#include "core/objects.h"

enum { UNDO_PLACES = 1000 };

extern ObjectSet gUndoStack[UNDO_PLACES];
extern int32_t gUndoTop;         // newest snapshot Undo takes, -1 when empty
extern int32_t gUndoHigh;        // highest place Redo may reach, -1 when empty
extern ObjectSet* gUndoCurrent;  // place last pushed, undone or redone; null before use

// Stores a snapshot of gLevel. Returns 0 without doing anything when undo
// is disabled and force is not 1, else 1.
int PushUndo(int force);
// Drops the newest snapshot (an operation that pushed one changed nothing).
// 0 when the stack was empty, else 1.
int DiscardUndo();
// Exchange the level with the newest snapshot (Undo) or the next redo step
// (Redo). 1 when a step was taken; 0 after the refusal sound.
int Undo();
int Redo();
// Frees every snapshot and empties the stack (level read or closed, shutdown).
void ClearUndoStack();

// The level and its undo steps taken out of the editor while the files are
// closed and opened again (which frees both), so that neither is lost. It
// owns their arrays: what it still holds when it ends is freed.
struct HeldLevel {
    ObjectSet level{};
    std::vector<ObjectSet> steps;  // the stack's places, oldest first
    int32_t top = -1, high = -1;
    int32_t current = -1;  // gUndoCurrent's place; -1 for none or the level
    HeldLevel() = default;
    HeldLevel(const HeldLevel&) = delete;
    HeldLevel& operator=(const HeldLevel&) = delete;
    ~HeldLevel();
};
// Moves gLevel and the undo stack into held (which must be empty), leaving
// both empty.
void HoldLevel(HeldLevel* held);
// Gives held's level and steps back to the editor, freeing what it has
// now; held is empty afterwards.
void ReturnHeldLevel(HeldLevel* held);
// Frees what held holds.
void FreeHeldLevel(HeldLevel* held);
