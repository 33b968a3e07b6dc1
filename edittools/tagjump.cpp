// tagjump.cpp - following tags between linedefs and sectors.
#include "edittools/tagjump.h"

#include "core/objects.h"
#include "core/wad.h"

// Follows a tag from a linedef to sectors or from a sector to linedefs, and counts objects that
// carry a Hexen id. TagJumpStep compares the edit mode with the chain mode in gTagJump: opposite
// kinds mean a chain is running, which StepPosition and then Jump carry on; otherwise a new chain
// starts from the current object. Jump reports a match through the caller's pointers and also
// records it in the shared position.
TagJumpState gTagJump;

void ClearTagJumpState() { gTagJump = TagJumpState{}; }

static uint16_t TagOf(uint16_t kind, int32_t i)
{
    // No range check here: i must already be a valid index of its table.
    return kind == OBJ_SECTORS ? gLevel.sectors[i].tag : gLevel.lineDefs[i].tag;
}

// The first linedef or sector from start on (no wrap) with the tag.
static int Jump(uint16_t kind, uint32_t start, uint16_t tag, uint16_t* editMode, int32_t* current)
{
    int32_t count = kind == OBJ_SECTORS ? gLevel.sectorCount : gLevel.lineDefCount;
    for (int32_t i = (int32_t)start; i < count; i++)
        if (TagOf(kind, i) == tag) {
            *editMode = kind;
            *current = i;
            gTagJump.position = (uint32_t)i;
            return 1;
        }
    return 0;
}

// A repeat in the mode the chain reached: a new tag on the object restarts
// at 0, otherwise the search steps past the last match.
static void StepPosition(uint16_t* remembered, int32_t current, uint16_t kind)
{
    int32_t count = kind == OBJ_SECTORS ? gLevel.sectorCount : gLevel.lineDefCount;
    // An index outside the table counts as tag 0, which takes the stepping branch instead of the
    // restart.
    uint16_t tag = current >= 0 && current < count ? TagOf(kind, current) : 0;
    if (tag != 0 && tag != *remembered) {
        *remembered = tag;
        gTagJump.position = 0;
    } else if (++gTagJump.position >= (uint32_t)count) {
        // With 5 sectors and position 4 the increment gives 5, so the search begins at 0 again.
        gTagJump.position = 0;
    }
}

int TagJumpStep(uint16_t* editMode, int32_t* current)
{
    if (gTagJump.chainMode == OBJ_LINEDEFS && *editMode == OBJ_SECTORS) {
        StepPosition(&gTagJump.sectorTag, *current, OBJ_SECTORS);
        // The tag looked for is the one the chain began with, not the one StepPosition has just
        // remembered.
        return Jump(OBJ_SECTORS, gTagJump.position, gTagJump.lineDefTag, editMode, current);
    }
    if (gTagJump.chainMode == OBJ_SECTORS && *editMode == OBJ_LINEDEFS) {
        StepPosition(&gTagJump.lineDefTag, *current, OBJ_LINEDEFS);
        return Jump(OBJ_LINEDEFS, gTagJump.position, gTagJump.sectorTag, editMode, current);
    }
    if (*editMode != OBJ_LINEDEFS && *editMode != OBJ_SECTORS) {
        gTagJump.position = 0;
        gTagJump.chainMode = 0;
        return 0;
    }
    if (*current < 0)
        return 0;
    gTagJump.position = 0;
    gTagJump.chainMode = 0;
    uint16_t mode = *editMode;
    uint16_t tag = TagOf(mode, *current);
    (mode == OBJ_LINEDEFS ? gTagJump.lineDefTag : gTagJump.sectorTag) = tag;
    // Tag 0 would match every untagged object, so no chain starts from it.
    if (tag == 0)
        return 0;
    gTagJump.chainMode = mode;
    // When nothing matches, the edit mode still equals chainMode, so the next use starts a new
    // chain.
    return Jump(mode == OBJ_LINEDEFS ? OBJ_SECTORS : OBJ_LINEDEFS, 0, tag, editMode, current);
}

int32_t CountHexenIdMatches(uint16_t editMode, int32_t id, int32_t* first)
{
    int32_t n = 0;
    *first = -1;
    if (editMode == OBJ_THINGS) {
        for (int32_t i = 0; i < gLevel.thingCount; i++)
            if (gLevel.things[i].tid == (uint16_t)id && n++ == 0)
                *first = i;
    } else if (editMode == OBJ_LINEDEFS) {
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            // The n++ is reached only when special and id both match, so it counts matches and
            // singles out the first. The id is cut to 16 bits: 65537 finds 1.
            if ((l.special == 121 || l.special == 215) && l.tag == (uint16_t)id && n++ == 0)
                *first = i;
        }
    }
    return n;
}
