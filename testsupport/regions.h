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

// Where a place lies against a drawn outline: outside it, inside a closed
// one, or by it (within a hand's reach of where it was clicked), a closed
// one or one left open.
enum Enclosure { OUTSIDE_DRAWING, INSIDE_DRAWING, BY_THE_OUTLINE, BY_AN_OPEN_DRAWING };

// 1 when (x, y) lies inside one of the loops a closed outline's clicks
// close: the points parted wherever they come back to a point they passed
// (a shape closed on its first corner and drawn on is two loops), each
// loop by crossing count.
bool EnclosedByOutline(const std::vector<Vertex>& outline, double x, double y);

// The regions of after that a drawing with these clicks (in order; ended
// with Esc, the last back to the first is no line) closes, each as its
// outline: the regions on the hands of the lines along the clicked sides
// that a loop of the clicks holds (the clicks parted where they come back
// to a point they passed, each loop closed back to where it began, by a
// crossing count), bounded and held on no hand they are not. Clicks that
// go round the outside hold the other hands; a line the loops tell
// nothing of (two clicks), not along a line of before, holds a bounded
// region on one hand when the other is the outside of its group.
std::vector<std::vector<Vertex>> RegionsClosedBy(const ObjectSet& before, const ObjectSet& after,
                                                 const std::vector<Vertex>& clicks);

// "" when sector now of after may show where sector was of before showed
// (-1 for the void), else what is wrong. Outside a drawing a place shows
// what it showed: the void stays void, and a sector shows one alike in
// content (heights, flats, light, special and tag), whatever its number. A
// closed drawing may give what it encloses a new sector: the void one new
// to the level, a sector a copy of itself without its special and tag (or
// it keeps its own). By a closed outline either holds; by an open one a
// sector stays alike and the void may become a new sector.
std::string CheckSectorShown(const ObjectSet& before, int32_t was, const ObjectSet& after, int32_t now,
                             Enclosure where);

// What changed in after against before by an outline (the points in order,
// closed or not): "" when nothing that must stay did, else the first
// change. The things, the old sectors' records (by number) and the
// vertexes farther than reach from the outline's segments stay as they
// were. So do the linedefs farther than reach, compared by what they are:
// ends, flags, action, each side's offsets and textures, and what each side
// shows, by the content of its sector, not its number. A linedef of after
// that lies along one of before (all of it, or a piece of one that came
// within reach, which a cut may have bent by a unit), near the outline or
// not, keeps its action and flags (but those a gained or lost side sets)
// and each side shows what CheckSectorShown allows where the side lies; a
// linedef away from the outline that is no such piece is a change. The
// lines the drawing made (near it, along no old line) show on each side,
// as CheckSectorShown allows, what lay two units off their middles before,
// where no other line, old or new, or fault is as near. Left to the other
// checks are lines along the outline as the drawing makes them, and those
// along a line of before for which inFault says 1 (a fault the level
// brought, told by its ends' places).
std::string CheckAwayAsItWas(const ObjectSet& before, const ObjectSet& after, const std::vector<Vertex>& outline,
                             bool closed, double reach,
                             const std::function<bool(const Vertex&, const Vertex&)>& inFault = {});

// "" when every segment between consecutive clicks (and from the last back
// to the first when closed) is still covered by linedefs of set: the line
// the tool drew, the pieces it was cut into, or an old line it gave way to,
// each within a unit and a half of the segment. A click may have taken a
// vertex or a point of a line up to reach away from where it was aimed;
// else the first segment that lost a stretch, and how much.
std::string CheckClickedLinesKept(const ObjectSet& set, const std::vector<Vertex>& clicks, bool closed, double reach);

// "" when the two levels hold the same linedefs (by the places of their
// ends, either way round) and each hand of each faces, in both, a closed
// room (a sector whose sides close) or in both none, the hands that face
// one room in the one level facing one room in the other, whatever the
// rooms' numbers, and the rooms paired so alike in their fields (heights,
// flats, light, special, tag); the sides of the linedefs for which
// textures says 1 (by their ends) show the same textures too. Else the
// first difference.
std::string CompareClosedRooms(const ObjectSet& one, const ObjectSet& other,
                               const std::function<bool(const Vertex&, const Vertex&)>& textures = {});
// The closed rooms of set: the sectors whose sides close.
int CountClosedRooms(const ObjectSet& set);
