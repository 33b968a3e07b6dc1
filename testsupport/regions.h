// regions.h - the tests' own look at what a level's linedefs enclose: the
// regions they bound, traced apart from the editor's code, and the sector
// a point lies in, so that a drawing can be judged by its geometry.
#pragma once
#include <cstdint>
#include <functional>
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
// the counts of each through the pointers (and the linedefs of one sector
// between two regions through sameLines). Regions and linedefs with a
// linedef for which ignore says 1 (a fault the level brought) are left out.
std::string CheckRegionSectors(const ObjectSet& set, int* mixed = nullptr, int* sameBothSides = nullptr,
                               int* islands = nullptr, const std::function<bool(uint32_t)>& ignore = {},
                               std::vector<uint32_t>* sameLines = nullptr);

// The sector (x, y) lies in by a ray towards +x: the side of the first
// linedef met that faces the point; -1 when no line is met or that side
// does not exist (the void). y should not be a whole number, so that the
// ray meets no vertex. met: the linedef met (-1 for none).
int32_t SectorOfPoint(const ObjectSet& set, double x, double y, int32_t* met = nullptr);

// What changed in after against before away from an outline (the points in
// order, closed or not): everything farther than reach from its segments
// must be as it was. Linedefs are compared by what they are (their ends,
// flags and action, each side's offsets, textures and sector number), not
// by number; vertexes by place; the old sectors by number; the things as
// they were. A linedef may change where the region beside it changed (the
// region it bounds is another one after, or shows another sector), or
// where it is a piece of a line that came within reach: the drawing
// reached it there. "" when nothing else changed, else the
// first change.
std::string CheckAwayAsItWas(const ObjectSet& before, const ObjectSet& after, const std::vector<Vertex>& outline,
                             bool closed, double reach);
