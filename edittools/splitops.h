// splitops.h - cutting linedefs (at a vertex, at their midpoints, into
// equal steps) and cutting a sector in two along a new line between two
// vertexes.
//
// DESIGN NOTES
// - New objects are appended (InsertObject) as copies of the object they
//   come from; a split linedef's new half is always the last linedef.
// - SplitSectorBetweenVertices changes nothing before its last check has
//   passed: every refusal leaves the level as it was.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/wintypes.h"

// The choices of the "SplitOptions" dialog.
enum SplitChoice { SPLIT_EXIT = 1, SPLIT_TWO_SIDED_LINE = 2, SPLIT_SECTOR = 3 };
enum { IDC_SPLIT_LINE = 102, IDC_SPLIT_SECTOR = 103 };

// Splits linedef L at vertex V; returns the new half (from V to L's old end).
int32_t SplitLinedefAtVertex(uint32_t L, uint32_t V);
// Splits each listed linedef at a new vertex at its midpoint.
void SplitLineDefsAtMidpoints(const IndexNode* first);
// "Split Linedef and Sector": splits both linedefs at their midpoints and
// the sector between the new vertexes.
void SplitLineDefsAndSector(HWND window, uint32_t a, uint32_t b);
// Joins a and b with a line, splitting the sector around it when asked.
// -1 when the user chose exit, 0 when stopped or refused, 1 when done. An
// undo flag of 65535 takes its own undo snapshot.
int SplitSectorBetweenVertices(HWND window, uint32_t a, uint32_t b, uint16_t undoFlag);
// Cuts L into n equal pieces; the head of the piece list (the piece at L's
// old end first, L itself last), or null with "Steps are too small %d".
// The list belongs to this module and lives until the next call.
IndexNode* SplitLineDefIntoSteps(uint32_t L, int16_t n);
// The length of linedef L truncated toward zero.
int32_t GetLineDefLengthInt(uint32_t L);
// End minus start of linedef L: x for axis 1, else y.
int32_t GetLineDefDelta(uint32_t L, uint16_t axis);
