// objcmds.h - the data side of the editor's Delete, Cut, Clone, Normalize,
// flip and move commands and of the two joining deletions. They work on a
// selection list of the current edit mode (or on the current object when
// the selection is empty); the map view wraps them with its own refresh.
//
// DESIGN NOTES
// - Every routine that changes the level and is not marked "the caller
//   has taken the undo snapshot" calls PushUndo itself, before the change.
// - Questions and refusals use the editor's own texts; a question answered
//   No leaves the level unchanged.
// - A move that would put a vertex or thing past +-32767 is refused and
//   changes nothing.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/wintypes.h"

// Reference point of MoveObjectsTo (grid-snapped), set by a call without a list.
extern int32_t gMoveReference[2];

// Delete and Cut in edit mode `mode`: the selection, or `current` when the
// selection is empty. Variant 4 inverts "Vertex DEL Join LineDefs" once.
// Things are deleted at once; linedefs and sectors after "Delete" unless
// Expert Mode is on; vertexes join their two lines or go with their lines.
// Returns 1 when the level was changed, 0 when nothing happened (no current
// object, or the question answered No: no undo snapshot either).
int DeleteSelectedObjects(HWND window, uint16_t mode, IndexNode** selection, int32_t current, uint16_t variant);
// Merges the two sectors of each listed linedef, then deletes the linedefs
// (the list is freed). Refuses an empty list and lines without two sides
// bound to sectors, level unchanged. The caller has taken the undo snapshot.
void DeleteLineDefsJoinSectors(IndexNode** list);
// For each listed vertex: merges a line ending there with the line starting
// there, deletes the one line of an end vertex, or asks to delete all its
// lines; then removes the vertexes left unused. The caller has taken the
// undo snapshot. A null list only restores the unused-vertex switch.
void DeleteVertexJoinLineDefs(const IndexNode* list);
// Copies properties from the head object of list (null: gSelection) to
// the others: things their type, sectors flats, light and heights,
// linedefs a side's textures and sector (asking which side when list is
// null; a given list is then a list of sidedefs).
void CloneFirstSelected(HWND window, const IndexNode* list);
// Clears specials, tags, TIDs and arguments of the listed objects of mode
// (no undo snapshot). 1 when the mode has such fields, else 0.
int NormalizeObjectList(uint16_t mode, const IndexNode* list);
// Mode 0 swaps each listed linedef's vertexes, 1 its sides, 2 both; the
// change counters rise also for a null list.
void FlipLineDefs(ObjectSet* set, const IndexNode* list, uint16_t mode);
// Moves the listed things (kind 1) or vertexes (4, or 0xFFFF without grid
// rounding) so that the reference point goes to (x, y). Without a list,
// stores (x, y) as the reference. 1 when something moved (or kind 0); 0
// when the snapped point is the reference point, or when the move would
// put an object past +-32767 (nothing moved).
int MoveObjectsTo(uint16_t kind, const IndexNode* list, int32_t x, int32_t y, int32_t grid);
