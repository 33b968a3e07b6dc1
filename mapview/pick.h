// pick.h - which object lies under the pointer or in a box of the map
// window, and bringing an object into view so that the pointer picks it.
// The searches in map coordinates are core/locate.h; these add the view
// transform and the pointer.
#pragma once
#include <cstdint>

// The object of type (1, 2, 4, 8) in or nearest the centre of the box;
// screen non-zero: the corners are map-window pixels, else map points. -1
// when none.
int32_t GetObjectInBox(uint16_t screen, int16_t type, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       uint16_t sectorMode);
// GetObjectInBox on the pixel box around the pointer of half-size
// max(trunc(radius * scale), radius), sectorMode 0.
int32_t GetObjectUnderPointer(int16_t type, int16_t radius);
// Centres the view on object n (pointer at the centre) and, for lines,
// vertexes and sectors, moves or zooms in (zoomIn) until the pointer picks it.
void CenterViewOnObject(int16_t type, int32_t n, uint16_t zoomIn);
