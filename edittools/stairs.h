// stairs.h - the stair tool: a flight of step sectors, straight or curved,
// placed at the pointer and built inside a sector or in the void.
//
// DESIGN NOTES
// - The outline is DrawStairShape's: rung k has its inner point 2k and its
//   outer point 2k+1 in the tool points; step i is the quad between rungs
//   i-1 and i.
// - Inside a sector the steps are two-sided cut-outs of it; in the void
//   the flight is a room of its own whose first riser and top rung are
//   walls, so every sector it makes is closed.
#pragma once
#include <cstdint>

#include "platform/window.h"

// The stair values, as the tool and the dialogs keep them.
struct StairSpecs {
    int16_t steps, stepHeight, width, depth;
    int16_t floorHeight, ceilingHeight;
    int16_t curveAngle, radius, swirl, initialAngle;
    int16_t light;
    uint16_t curved;
    // Arches, pipes and tunnels (1, 2, 3; 0 for stairs): the steps become
    // sections whose heights follow a circular profile.
    int16_t slopeType;
    int16_t tunnelSide;
};

// The remembered stair values (entries of gEditorSettings.shapeParams).
enum StairParam : int {
    STAIR_TYPE = 0,
    STAIR_STEPS = 1,
    STAIR_STEP_HEIGHT = 2,
    STAIR_STEP_WIDTH = 3,
    STAIR_STEP_DEPTH = 4,
    STAIR_FLOOR = 5,
    STAIR_CEILING = 6,
    STAIR_CURVE_ANGLE = 7,
    STAIR_RADIUS = 8,
    STAIR_SWIRL = 9,
    STAIR_LIGHT = 10,
    STAIR_INITIAL_ANGLE = 11,
    SLOPE_TYPE = 12,
    SLOPE_SECTIONS = 13,
    SLOPE_SEPARATION = 14,
    SLOPE_WIDTH = 15,
    SLOPE_TUNNEL_SIDE = 16,
    SLOPE_LIGHT = 17,
    SLOPE_INITIAL_ANGLE = 18,
    DOME_SECTIONS = 19,
    DOME_SIDES = 20,
    DOME_RADIUS = 21,
    DOME_HEIGHT = 22,
    DOME_LIGHT = 23,
    DOME_ANGLE = 24,
    DOME_FLAT_TOP = 25,
};

// Builds the stair whose 2 x (steps + 1) points are in the tool points
// (rungs 0 .. steps), centred on (cx, cy); the undo snapshot is taken
// here. 1 built, 0 refused with "Tool Error" (nothing changed).
int BuildStair(HWND window, const StairSpecs& specs, int32_t cx, int32_t cy);
// The stair tool: the direct tool (Ctrl+A) asks "Stair Type" first and
// takes the heights of the sector it starts in; the prefab run (after the
// stair dialog) keeps the dialog's; slopeType 1 .. 3 places arches, pipes
// or tunnels with the slope values instead. Stairs are placed and sized at
// the pointer until the user leaves.
void RunStairTool(HWND window, int16_t* params, int prefab = 0, int slopeType = 0);
void ShowStairToolHelp(HWND window);

// The slope tool on the slope values: arches, pipes and tunnels with the
// stair tool, domes and pits with the polygon tool.
void RunSlopeTool(HWND window, int16_t* params, int prefab = 0);
