// level_fixture.h - small levels drawn in the tests and freedoom's levels
// read into gLevel, with identity stamps that let a test follow every
// object through a deletion.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/objects.h"

// A line of a drawn level: its vertexes and the sectors of its right and
// left side (-1: none). Every side gets a sidedef of its own.
struct DrawnLine {
    uint32_t start, end;
    int32_t front, back;
};

// Makes gLevel the drawn level: vertexes as given, sectors 0..sectors-1
// (floor 0, ceiling 128, tag 0), the lines with their sidedefs in order
// (a line's right sidedef before its left one).
void DrawLevel(const std::vector<Vertex>& vertexes, const std::vector<DrawnLine>& lines, int32_t sectors);

// Opens freedoom2.wad as the IWAD and reads level into gLevel; false when
// the file is missing.
bool ReadFreedoom2Level(const char* level);

// Identity stamps: each object is given a mark of its own in a field that
// deletion never reads (vertex coordinates, sidedef offsets, sector tags,
// linedef spare bytes), so a test can tell which object is which after
// the arrays were renumbered.
void StampIdentities();
int32_t VertexId(uint32_t n);
int32_t SideId(uint32_t n);
int32_t SectorId(uint32_t n);
int32_t LineId(uint32_t n);

// Every reference of gLevel in range (or LINE_SIDE_NONE for sides).
bool ReferencesInRange(std::string* fault);
