// regions.h - the tests' own look at what a level's linedefs enclose: the
// regions they bound, traced apart from the editor's code, and the sector
// a point lies in, so that a drawing can be judged by its geometry.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/objects.h"

// One side of a linedef: side 0 faces right of start -> end (the first
// sidedef's side), side 1 the left.
struct RegionEdge {
    uint32_t line;
    int side;
};
// A region walked along its border with the region on the right: bounded
// regions are walked clockwise (area > 0); the outline round a group of
// lines seen from outside has area <= 0.
struct Region {
    std::vector<RegionEdge> edges;
    double area = 0;
};
std::vector<Region> TraceRegions(const ObjectSet& set);

// What is wrong with the sides facing the regions: a region whose sides
// name more than one sector (or some a sector and some none: void); a
// two-sided linedef with one sector on both sides that does not lie inside
// a region (its two sides in different regions); the outline round a group
// of lines that stands inside a region of other lines (a pillar in a room)
// with sides that do not name that region's sector. "" when nothing is;
// the counts of each through the pointers.
std::string CheckRegionSectors(const ObjectSet& set, int* mixed = nullptr, int* sameBothSides = nullptr,
                               int* islands = nullptr);

// The sector (x, y) lies in by a ray towards +x: the side of the first
// linedef met that faces the point; -1 when no line is met or that side
// does not exist (the void). y should not be a whole number, so that the
// ray meets no vertex.
int32_t SectorOfPoint(const ObjectSet& set, double x, double y);
