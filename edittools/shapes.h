// shapes.h - the closed shapes of the rectangle and polygon tools: rooms in
// the void, inner sectors, pillars and themed inner sectors (pools,
// pedestals, light boxes, windows, teleport pads) and door frames, built
// from the shape's points in the tool point list. The two interactive tools
// that size and place them are in edittools/shapetools.h.
//
// DESIGN NOTES
// - A shape inside a sector runs counter-clockwise with its first sidedefs
//   facing the enclosing sector; in the void it runs clockwise with its
//   first sidedefs facing its own new sector.
// - Shapes that would put a vertex past the 16-bit map, or two points on
//   one place, are refused with "Tool Error" before anything changes.
// - Lines that a themed ring encloses are given the ring's inner sector, so
//   every sidedef keeps a sector that exists and meets its neighbours.
// - A plain shape placed against, across or round lines of the level is
//   drawn as the LineDraw tool would draw its corners (edittools/
//   drawsectors.h): it takes the vertexes and walls it meets and cuts what
//   it crosses. A themed shape or a door across walls is refused ("Tool
//   Error").
#pragma once
#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/window.h"

// Themes of the rectangle and polygon prefabs; the tools take theme + 1 (0
// is the direct tool, 8 the door).
enum ShapeTheme : int {
    THEME_PLAIN_WALL = 0,
    THEME_SUNKEN_POOL = 1,
    THEME_PEDESTAL = 2,
    THEME_LIGHT_BOX = 3,
    THEME_WALL_WINDOW = 4,
    THEME_TELEPORT_EXIT = 5,
    THEME_TELEPORT_ENTRANCE = 6,
};
enum { SHAPE_DIRECT = 0, SHAPE_DOOR = 8 };

// The remembered shape values (entries of gEditorSettings.shapeParams).
enum ShapeParam : int {
    SHAPE_PREFAB_THEME = 26,
    SHAPE_PREFAB_DEPTH = 28,
    SHAPE_PREFAB_ANGLE = 29,
    SHAPE_RECT_WIDTH = 30,
    SHAPE_RECT_LENGTH = 31,
    SHAPE_POLY_SIDES = 32,
    SHAPE_POLY_RADIUS = 33,
    SHAPE_DOOR_WIDTH = 34,
    SHAPE_DOOR_LENGTH = 35,
    SHAPE_DOOR_ANGLE = 36,
};

// Around one tool command: mode 0 remembers the level's linedef count;
// mode 1 selects the linedefs made since, runs the merge and split checks
// on them (asking unless in expert mode) and, in linedef mode, leaves them
// selected with the last one current; the other modes keep the user's
// selection as it was. Mode 2 is mode 1 without the checks, for the plain
// rectangle and polygon, which join their lines to the level themselves.
// Then the level's bounds are computed again.
void SelectLinedefsAddedSince(HWND window, ObjectSet* set, int mode);
// 1 when no two of the first count tool points are equal (or count < 1);
// else "Tool Error" / "2 or more vertices occupy the same location!" and 0.
int CheckToolPointsDistinct(HWND window, int count);
// Turns the closed ring of new linedefs (from firstLine to the last) into a
// themed inner sector (theme 1 .. 6; other values only make the inner
// sector two-sided). The inner sector is the last sector of the level.
void ApplyShapeTheme(int16_t depth, int32_t firstLine, int theme);
// Settles which sides of a closed ring face the outer sector O and which
// the ring's sector S, and gives enclosed linedefs their sectors; mode 1
// (two-sided ring) or 2 (one-sided). near: the level's lines whose boxes
// meet the ring's, in ascending number (the enclosed ones are among them).
// The enclosed linedefs, for the caller to free.
IndexNode* AssignShapeSectors(HWND window, uint16_t mode, const IndexNode* lines, int32_t S, int32_t O,
                              const std::vector<uint32_t>& near);
// Builds the shape of the first n tool points (a polygon about (cx, cy);
// a rectangle: the four corners P0 .. P3) into gLevel with the theme
// argument (0 direct, 1 .. 7 the prefab themes, 8 a door) and depth; the
// undo snapshot is taken here. 1 built, 0 refused (nothing changed).
int BuildPolygonShape(HWND window, int n, int32_t cx, int32_t cy, int themeArg, int16_t depth);

// A dome or pit: the polygon's inner sector cut into wedges round a centre
// vertex, and into rings when it has more than one section. type 4 Dome
// Floor, 5 Pit Floor, 6 Dome Ceiling, 7 Dome C&F.
struct DomeSpecs {
    int16_t type, sections, height, light;
    uint16_t flatTop;
};
// The polygon of the first n tool points as a dome or pit inside the
// sector round it; refused ("Tool Error") in the void, where its sectors
// would have nothing to close them.
int BuildDomeShape(HWND window, int n, int32_t cx, int32_t cy, const DomeSpecs& dome);
int BuildRectangleShape(HWND window, int themeArg, int16_t depth);

// Heights are 16-bit in the level: a sum past the edge stays at it.
inline int16_t ClampShapeHeight(int32_t v) { return (int16_t)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
