// repairs.h - repairs that other commands run on a level: zero-length
// linedefs, broken references and unused objects, duplicate vertexes, and
// vertexes or linedefs that lie on top of each other.
//
// DESIGN NOTES
// - A reference outside 0..count-1 (a missing side's -1 aside) is broken.
//   It is set to 0 only when the level has an object 0 of that kind;
//   otherwise it is reported and left.
// - Every repair that changes the level raises its change counter, so the
//   change is not lost at exit.
#pragma once
#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/window.h"

// What the repairs borrow from the editing tools, filled at the program's
// start; a null hook leaves that repair out.
struct CheckToolHooks {
    // The listed vertexes merged into the first; the list is freed.
    void (*mergeVertices)(IndexNode** list);
    // Linedef line cut at vertex; the new half's number.
    int32_t (*splitLineAtVertex)(uint32_t line, uint32_t vertex);
    // Linedef pairs over the same two vertexes merged (list null: all).
    int32_t (*checkSuperimposed)(HWND window, uint16_t* quiet, const IndexNode* list, int32_t total, uint16_t log);
    // The wall texture chooser: name (8 characters and a terminator) in
    // and out; 1 when a texture was chosen.
    int (*pickWallTexture)(HWND owner, char* name, const char* title);
};
extern CheckToolHooks gCheckToolHooks;

// Mode 0 (the level save): asks about the first zero-length linedef; 0
// when the user stops (Yes: quit the save). Mode 1 deletes them. 1 = go on.
uint32_t DeleteZeroLengthLines(HWND owner, ObjectSet* set, uint16_t mode);
// Mends broken references, deletes unused vertexes, sidedefs and sectors.
// Returns the number deleted; 0 without vertexes; -1 after Esc.
int32_t RepairUnusedObjects(HWND owner, ObjectSet* set);
// Merges vertexes at one position (with questions from the checker: Yes
// merges, No passes over the pair). 1 when the user asked to see a vertex.
uint16_t CheckVertexDuplicates(HWND owner, ObjectSet* set, uint16_t withQuestions);
// Vertexes lying on a linedef that does not end there: each asks to split
// the linedef at the vertex. -1, or the vertex the user asked to see.
int32_t CheckVertexOnLinedef(HWND owner);
// Moves vertexes lying on one spot 2 units apart (command 554). 1 when moved.
uint32_t CheckVertexOverlap(HWND owner, ObjectSet* set);
// Gives linedefs over the same two vertexes vertexes of their own (555).
uint32_t CheckLinedefOverlap(HWND owner, ObjectSet* set);

// Linedefs whose ends coincide (same vertex or same position), in order.
std::vector<uint32_t> FindZeroLengthLines(const ObjectSet& set);
