// objprim.h - the two verbs every level change stands on: inserting one
// object and deleting one object with everything that depends on it.
//
// DESIGN NOTES
// - Numbering stays dense: deleting object n moves every later object of
//   its type down one place and lowers every reference above n.
// - No broken reference survives a deletion: a deleted vertex takes its
//   linedefs, a deleted linedef the sidedefs nothing else uses (and, while
//   gDeleteUnusedVertices is set, the vertexes it leaves unused), a deleted
//   sidedef leaves LINE_SIDE_NONE behind, a deleted sector takes the
//   sidedefs facing it and turns one-sided, or deletes, the lines that
//   lose a side.
// - Lists of objects to delete are followed by identity: whatever a
//   cascade removes or renumbers, exactly the objects the list named are
//   deleted, each once.
// - The verbs record no undo step and draw nothing (their callers do); they
//   raise the level's change counters. They work on gLevel, whose arrays
//   grow and shrink through ResizeObject.
// - Object coordinates stay within the 16-bit map: an insert that would
//   place a vertex or thing beyond +-32767 is refused, level unchanged.
#pragma once
#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/wintypes.h"

constexpr int32_t MAP_COORD_LIMIT = 32767;  // farthest a vertex or thing may lie

// While set (the default), deleting a linedef also deletes the vertexes it
// leaves unused. DeleteVertexJoinLineDefs clears it while it runs.
extern int32_t gDeleteUnusedVertices;

// Appends one object of type to set: a copy of object `source` of the same
// type, or the project's defaults when source is -1; x and y place things
// and vertexes. The new object is number count - 1. Returns 1; 0 when x or
// y lies beyond MAP_COORD_LIMIT for a thing or vertex (nothing changed). A
// type other than 1, 2, 3, 4, 8 adds nothing: the "Click 1" sound, and the
// change counters have been raised already.
int InsertObject(ObjectSet* set, uint16_t type, uint32_t source, int32_t x, int32_t y);
// Deletes object n of type with its cascade. -1, or a number not below the
// count, does nothing at all.
void DeleteObject(ObjectSet* set, uint16_t type, int32_t n);
// Deletes exactly the objects the list names (duplicates once), then frees
// the list and nulls its head.
void DeleteObjectList(ObjectSet* set, uint16_t type, IndexNode** list);
// Deletes the listed vertexes that no linedef uses. The caller frees the list.
void DeleteUnusedVertices(ObjectSet* set, const IndexNode* list);
// The linedef joining vertexes a and b either way (the first of those
// listed in among, in ascending number, when given); when there is none, a
// new linedef from b to a, drawn at once in window. 0 when a equals b.
int32_t FindOrAddLineDef(HWND window, uint32_t a, uint32_t b, int arrow, const std::vector<uint32_t>* among = nullptr);
// Widens gLevel's bounding box to hold vertex n.
void ExtendLevelBounds(int32_t n);
// DeleteObjectList under the wait cursor of the main window.
void DeleteObjectsWithWaitCursor(int ignored, ObjectSet* set, uint16_t type, IndexNode** list);
