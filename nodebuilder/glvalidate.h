// Structural validator of GL node data: checks what a hardware renderer
// relies on. Used by the tests on built levels.
//
// Checks:
// - every vertex reference names a VERTEXES record or a GL_VERT record;
// - every GL subsector is a closed loop of segs (each seg starts where the
//   one before it ends), convex (it turns one way only, clockwise), and has
//   no seg of zero length;
// - partner segs are symmetric: each is the other's partner and runs the
//   other's stretch with the ends reversed;
// - there is one subsector more than there are nodes, and every node and
//   subsector below the root is referenced once;
// - the subsectors' areas add up to the level's area (the area inside its
//   sectors' boundaries).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nodebuilder/gl.h"
#include "nodebuilder/level.h"

struct GlValidateReport {
    int32_t errors = 0;
    std::vector<std::string> messages;  // the first 50 faults
    double levelArea = 0;
    double subsectorArea = 0;
};

// Returns 1 when the GL data passes every check, else 0 (faults in
// `report`).
int ValidateGlNodes(const BspLevel& level, const GlOutput& gl, GlValidateReport* report);

// The area enclosed by the level's sidedefs' boundaries, in square units.
double LevelArea(const BspLevel& level);
