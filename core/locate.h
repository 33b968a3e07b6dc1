// locate.h - the geometric questions asked of the current level in map
// coordinates: which object lies at a point or in a box, which sector holds
// a point or lies beside a linedef, where an object is, how long a line is,
// whether a number names an object, and chains of linedefs.
//
// DESIGN NOTES
// - Coordinates are map units, y growing upwards; conversions from double
//   to integer truncate towards zero. The pointer and the view transform
//   are the map view's (mapview/pick.h builds on these).
// - Every search is a linear scan; nothing is stored between calls, but
//   for the line bands a caller builds and keeps while the geometry stands.
// - "No level" means gLevel holds no arrays: the searches answer -1 (or 0).
#pragma once
#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/objects.h"

// The object of type (1, 2, 4, 8) in or nearest the centre of the box of
// map points; -1 when none, without a level, or for other types. Things
// and vertexes must lie in the box (an exact centre hit wins at once, equal
// distances keep the lower number); linedefs are the nearest anywhere;
// sectors hold the centre, sectorMode (0, 1, 2) choosing how points on
// lines and vertexes are judged.
int32_t GetObjectInMapBox(int16_t type, double x1, double y1, double x2, double y2, uint16_t sectorMode);
// The sector holding (x, y) by a ray towards +x; -1 when outside the map.
int32_t GetSectorAtPoint(double x, double y, uint16_t sectorMode);
// The sector round (x, y) as the first linedef met by a ray towards +x
// shows it: the side facing the point; -1 when that side is missing (the
// void) or no line is met. A y off the whole units keeps the ray off the
// vertexes, where the lines beside one would have to be guessed between.
// among: the lines the ray may meet, in ascending number (null: every line).
int32_t SectorRoundPoint(double x, double y, const std::vector<uint32_t>* among = nullptr);
// The linedef nearest (px, py), measured to the segment with its ends;
// among equal distances the highest number. Zero-length lines are skipped;
// -1 when there is none.
int32_t GetNearestLineDef(const ObjectSet* set, double px, double py);
// A place near (x, y) in gLevel where a box of half side `half` (a
// player's: its radius, as the game measures it along the axes) stands in
// a closed sector touching no linedef: the point itself when it has that
// room, else the nearest such point among the middles of the linedefs'
// sides stepped into their sectors. 1 with the place, 0 when none is found.
int FindRoomNear(int32_t x, int32_t y, double half, int32_t* roomX, int32_t* roomY);
// Position of an object (a linedef's midpoint, a sector's mean line end).
// 1, or 0 when IsValidObject fails.
int GetObjectPosition(int16_t type, int32_t n, double* x, double* y);
// The sector on side (1 right, 2 left) of linedef L, found by a ray from a
// point of the line (mode 0 its middle, 1 a quarter from its start, 2 a
// quarter from its end; distance > 0: that far from the start). hitLine and
// hitSide (may be null) receive the line and sidedef met; -1 when none.
int32_t FindSectorBesideLineDef(const ObjectSet* set, int32_t L, uint16_t mode, double distance, uint16_t side,
                                int32_t* hitLine, int32_t* hitSide);
// The linedefs of a level sorted into bands across each axis, for many rays
// cast over a geometry that does not change in between (Auto Fix Sector):
// a ray along x meets only lines of the y band it runs in, in ascending
// number as in the whole list, so the answers are the same.
struct LineBands {
    static constexpr double kBandSize = 64;
    struct Axis {
        double base = 0;                          // the lowest value across the axis
        std::vector<std::vector<int32_t>> lines;  // each band's linedefs, ascending
    };
    Axis axes[2];  // 0: by y (rays along x), 1: by x (rays along y)
};
void BuildLineBands(const ObjectSet* set, LineBands* bands);
// FindSectorBesideLineDef over the bands of the same set (null: every line).
int32_t FindSectorBesideLineDefIn(const ObjectSet* set, const LineBands* bands, int32_t L, uint16_t mode,
                                  double distance, uint16_t side, int32_t* hitLine, int32_t* hitSide);
// Modes 0, 1, 2 in turn on gLevel: the first sector found, else mode 2's answer.
int32_t FindSectorBesideLineDefAny(int32_t L, uint16_t side, int32_t* hitLine, int32_t* hitSide);
// The sector holding thing n (its point truncated, sectorMode 1).
int32_t GetThingSector(int32_t n);
// 1 when linedef L touches the box (edges included; x1 <= x2, y1 <= y2).
int LineDefTouchesBox(int32_t L, double x1, double y1, double x2, double y2);
// 0 without a level or for n -1; for types 1, 2, 3, 4, 8 whether n is
// below the count; 1 for other types.
int IsValidObject(int16_t type, int32_t n);
// count - 1 of a type (5 segs, 6 subsectors from the node figures); -1 else.
int32_t GetMaxObjectNumber(int16_t type);
double GetLineDefLength(int32_t n);
// The ceiling the sidedef's wall reaches: its sector's, or the facing
// sector's when that one's ceiling lies between them. 0 when not found.
int16_t GetSideDefCeilingHeight(int32_t s);
// Snaps to the nearest grid line (halves away from zero) when snapping is
// on and the grid is not 0.
void SnapToGrid(int32_t* x, int32_t* y);
// Snaps one value to grid (halves away from zero); grid 0 keeps it.
int32_t SnapValue(int32_t v, int32_t grid);
// Looks for a chain of n linedefs of the list, each starting where the one
// before it ends. n when found (the list then holds the chain from its last
// line back to its first, from the head), else 0.
int32_t ChainLineDefs(IndexNode* list, int32_t n);
