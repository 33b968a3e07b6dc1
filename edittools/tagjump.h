// tagjump.h - Jump to Tags (Ctrl+J) from a linedef to the sectors of its
// tag and from a sector to the linedefs of its tag, stepping through
// further matches on repeated use; and the jump to a Hexen thing or line id.
//
// DESIGN NOTES
// - The chain state lives from one use to the next until Clear Selection
//   (ClearTagJumpState) or a use in another edit mode resets it.
// - TagJumpStep is the whole decision on the edit mode and current object
//   it is given; JumpToTags applies it to the map view.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

struct TagJumpState {
    uint16_t chainMode;  // 2 from a linedef, 8 from a sector, 0 none
    uint32_t position;   // the object found last
    uint16_t lineDefTag;
    uint16_t sectorTag;
};

extern TagJumpState gTagJump;

void ClearTagJumpState();

// One Ctrl+J: from the edit mode and current object (-1 none), finds the
// next object and, when found, sets *editMode and *current to it. Returns 1
// when it jumped, else 0 (nothing changed).
int TagJumpStep(uint16_t* editMode, int32_t* current);

// The number of things with TID id (thing mode) or of linedefs with special
// 121 or 215 whose line id is id (linedef mode); *first gets the first.
int32_t CountHexenIdMatches(uint16_t editMode, int32_t id, int32_t* first);
