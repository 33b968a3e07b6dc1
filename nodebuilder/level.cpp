/*
 * Owns the run's single level and reads individual THINGS records out of its raw bytes.
 */
#include "nodebuilder/level.h"

#include <cstring>

BspLevel gLevel;

void ClearLevel(BspLevel& level) { level = BspLevel{}; }

bool IsExpandedLineForm(const BspLevel& level) { return level.lineRecordSize == 22 || level.lineRecordSize == 24; }

template <typename Thing> static int ReadThing(const BspLevel& level, int32_t i, Thing* out)
{
    // Widening to size_t before adding one keeps a large index from overflowing. With 25 Doom
    // bytes, i = 2 needs 30 and fails.
    if (i < 0 || (size_t(i) + 1) * sizeof(Thing) > level.things.size())
        return 0;
    std::memcpy(out, level.things.data() + size_t(i) * sizeof(Thing), sizeof(Thing));
    return 1;
}

int ThingAt(const BspLevel& level, int32_t i, DoomThing* out) { return ReadThing(level, i, out); }
int ThingAt(const BspLevel& level, int32_t i, HexenThing* out) { return ReadThing(level, i, out); }
