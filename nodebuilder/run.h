// VoskBSP run: one level from the input PWAD through the node builders to
// the output PWAD, in straight-line order.
#pragma once

#include <cstdint>

#include "nodebuilder/bsp.h"
#include "nodebuilder/level.h"
#include "nodebuilder/output.h"
#include "nodebuilder/settings.h"

// The whole program: returns the exit code (0, -1, 10 or 99; a fatal error
// ends the process with 10 without returning).
int RunVoskBsp(int argc, char** argv);

// True when the node data must be written in the expanded form: forced,
// above 32767 subsectors, 65535 segs or more, or vertex numbers that do not
// fit the 16-bit seg fields.
bool NeedsExpandedNodes(const BspTree& tree, const BspLevel& level, const BspSettings& settings);

// The SEGS, SSECTORS and NODES lumps of the tree in the Doom or the
// expanded form.
void EncodeNodeLumps(const BspTree& tree, bool expanded, BspOutputLumps* out);
// The tree's nodes with children narrowed to the Doom form's 16 bits.
void NarrowNodes(const BspTree& tree, BspTree* narrowed);
