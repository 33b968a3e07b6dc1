// things.h - things on the map: each by its type record (colour, radius,
// shape, label) and the thing display style (plain, outlines with angle
// arrows, pictures), the thing filter of things mode, and crosses below
// scale 0.1.
#pragma once
#include <cstdint>

#include "core/gamedefs.h"
#include "platform/gdi.h"
#include "platform/window.h"

// The vertex marks, then every thing of the level.
void DrawVertexesAndThings(HWND window, HDC dc, uint16_t printing);
// One thing (bit 31 of index ignored; -1 draws nothing).
void DrawThing(HWND window, HDC dc, int32_t index, int16_t printing);
// 1 when a thing of the category passes the thing filter.
int32_t IsThingShown(uint32_t categoryId, uint16_t flags, uint16_t type);
// The bitmap of the type's kind in the square of half-size around (x, y);
// 0 for kinds outside 1..46.
int16_t DrawThingBitmap(HWND window, HDC dc, const ThingType* type, int x, int y, int halfSize, int backgroundColor);

// The switches of the thing filter dialog.
struct ThingFilter {
    uint16_t playerTeleMapspot = 1, enemies = 1, weapons = 1, ammunition = 1, keys = 1, artifacts = 1, puzzle = 1,
             polyObjects = 1, allOther = 1, deathMatch = 1;
};
extern ThingFilter gThingFilter;
