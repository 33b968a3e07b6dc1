// cleanup.h - commands that rework the whole level: pack and unpack
// sidedefs, pack sectors, centre the map on the origin, renumber tags.
//
// DESIGN NOTES
// - Packing lets linedef sides that look the same share one sidedef;
//   unpacking gives every side its own again (the editing commands expect
//   that). Sides of specials that scroll or are keyed to their sidedef are
//   never shared.
// - Whatever changes the level raises its change counter, also when a
//   command is stopped half-way, so the change is never lost at exit.
#pragma once
#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/window.h"

// Menu commands.
enum : int {
    CMD_PACK_SIDEDEFS = 130,
    CMD_PACK_SECTORS = 131,
    CMD_UNPACK_SIDEDEFS = 132,
    CMD_CENTER_MAP = 133,
    CMD_RENUMBER_TAGS = 147
};

// What PackSideDefsOf did.
struct PackResult {
    int32_t packed;  // linedef sides renumbered onto a survivor
    int32_t oldCount;
    int32_t newCount;
    int32_t merged;  // sidedefs merged into another
};
// The pack on a level record, without questions or messages.
PackResult PackSideDefsOf(ObjectSet* set);
// The unpack on a level record: every linedef side its own sidedef. The
// created count; -1 with *badLine set at a broken reference.
int32_t UnpackSideDefsOf(ObjectSet* set, int32_t* badLine);
// How far CenterMap moves the level: half the extent, to a multiple of 64.
void CenterMapOffset(const ObjectSet& set, int32_t* dx, int32_t* dy);

// One of the five menu commands above, as the main window runs it.
void RunCleanupCommand(HWND owner, int command);

void PackSidedefs(HWND owner, uint16_t ask);
int32_t UnpackSidedefs(HWND owner, uint16_t ask);
void PackSectors(HWND owner);
void CollectStairSectors();
void ProtectPolyObjectSectors();
void CenterMap(HWND owner);
void RenumberTags(HWND owner);

extern IndexNode* gProtectedSectors;
extern int32_t gStairLineCount;
