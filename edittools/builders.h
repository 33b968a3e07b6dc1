// builders.h - turning plain geometry into working structures: a door from
// a sector or from four linedefs, a lift from a sector, stairs between two
// linedefs (the door from four linedefs and the stairs are declared in
// edittools/builders_lines.h). Doom-format levels get the Doom specials, Hexen-format levels
// (gMapFormat 4) the Hexen specials with speed and delay arguments.
//
// DESIGN NOTES
// - The Misc dispatcher takes the undo snapshot and redraws; the builders
//   only change the level. Every refusal happens before the first change.
// - Textures, flats, speeds and delays come from gTextureControl.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/wintypes.h"

// The stairs' number of steps (2..64) and step height (-24..24), kept
// between uses.
extern int32_t gStairStepCount;
extern int32_t gStairStepHeight;

// "Make DOOR from Sector": the two-sided lines of door become faces (special
// 1, or Hexen 12), its one-sided lines tracks; the door closes. Returns 1
// when built, 0 when refused.
int MakeDoorFromSector(HWND window, uint32_t door);
// "Make LIFT from Sector": raises the sector to its highest neighbour,
// tags it with the free tag and gives the faces special 62 (88 towards the
// top). Returns 1 when built, 0 when refused.
int MakeLiftFromSector(HWND window, uint32_t lift);

// A linedef (not the newest one) joining a and b either way, or -1; *outSector
// gets its front side's sector, or its back side's when that exists and
// differs from sector.
int32_t FindLineDefBetweenVertices(uint32_t a, uint32_t b, uint32_t sector, uint32_t* outSector);
// Walks from the ends of lineDef along linedefs whose sides have sector
// from, giving those sides sector to. 1 when it relabelled a side, else 0.
int RelabelSectorChain(uint32_t lineDef, uint32_t from, uint32_t to);
