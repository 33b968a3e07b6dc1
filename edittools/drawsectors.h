// drawsectors.h - what a drawing makes of the level: its lines joined to
// the lines they meet, and their sides and sectors, found by tracing the
// regions the lines bound.
//
// DESIGN NOTES
// - A drawing changes only what it draws: the lines it made carry a mark
//   (LineDef::drawMark) while it is settled, and only lines and vertexes
//   within a few units of it are merged, cut or given sides. Whatever the
//   level holds elsewhere (stacked lines, lines without sides, vertexes on
//   one spot, lines crossing) stays as it is.
// - The level the drawing leaves decides, not the runs of the tool that
//   drew it: the faces on either hand of the drawn lines are traced, and
//   each gets one sector (drawregions.cpp says how, in one place). A face
//   the drawing closes on open ground is a room (the sector its old sides
//   show, else a new one with the defaults); a sector the drawing divides
//   keeps its number, tag and special where the drawing does not close it.
//   The same clicks in any runs, ended any way, give the level of one run.
// - The clicks tell which hand a drawing closes: the hand they go round,
//   closed by the closing line or, ended with Esc, by the way back from
//   the last click to the first. An open drawing's lines on open ground
//   face the sector old sides facing the same void show, else one of
//   their own with the defaults, so that closing them later gives the
//   room of one run.
// - Lines the drawing encloses without touching (a pillar, a room drawn
//   round) turn the sides they show the new face to its sector; a group
//   inside another group (a closet in a hole) stays as it is.
#pragma once
#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/wintypes.h"

class Near;

// The marks of a drawing in progress on the lines (LineDef::drawMark): the
// lines it made (DRAW_MARK_DRAWN), old ones it cut (DRAW_MARK_CUT), and on
// every old line (its pieces too) the number it had when the drawing began,
// + 1, in units of DRAW_MARK_ORIGIN. BeginDrawMarks marks the level's lines
// with their numbers and keeps where they ran; MarkDrawnLine marks a line
// the drawing made; ClearDrawMarks takes every mark away.
enum { DRAW_MARK_DRAWN = 1, DRAW_MARK_CUT = 2, DRAW_MARK_FLAGS = 3, DRAW_MARK_ORIGIN = 4 };
void BeginDrawMarks();
void MarkDrawnLine(uint32_t line);
// Cuts line at vertex v (SplitLinedefAtVertex) and marks both pieces cut by
// the drawing; the new piece's number.
int32_t CutLineAt(uint32_t line, uint32_t v);
void ClearDrawMarks();
// 1 when old line `line` (or the line it is a piece of) had an end at `at`
// when the drawing began: where the drawing cut it, it did not.
bool EndedThereBefore(uint32_t line, const Vertex& at);
// Cuts drawn line L and the lines it crosses (among those listed, or all)
// at the crossings, as SplitAtIntersections does, and marks the old ones
// and their pieces cut. The number of crossings.
int CutAtCrossings(uint32_t L, const std::vector<uint32_t>* among = nullptr);
// 1 when lines a and b, stacked between the same two vertexes, show the
// same sectors on the same sides.
bool StackedAlike(uint32_t a, uint32_t b);
// Gives sides and sectors to the lines of gSelection: the drawn ones
// (marked, no sides yet) and old ones the drawing reused or cut. mode: how
// the drawing was finished (the DRAW_ values; one-sided lines for
// DRAW_CLOSE_ONE_SIDED); outline: the clicked points in order; near: the
// part of the level the drawing reaches (edittools/nearlines.h).
// gSelection is left holding the drawn lines.
void BuildSectorsFromDrawnLines(HWND window, uint16_t mode, const std::vector<Vertex>& outline, const Near& near);
// Finishes a drawing: its vertexes (the list, with every vertex made since
// vertexCountAtStart added) merge with vertexes on the same spot and cut
// the linedefs they lie on, a drawn linedef over another between the same
// two vertexes gives way to it, and the linedefs drawn or with an end at
// one of its vertexes get their sides and sectors (BuildSectorsFromDrawnLines
// with mode and outline). gSelection is left holding the drawn linedefs,
// and the marks are gone.
void SettleDrawing(HWND window, uint16_t mode, const std::vector<Vertex>& outline, IndexNode** vertexes,
                   int32_t vertexCountAtStart);
// The closed ring of the first n tool points drawn as the LineDraw tool
// draws it clicked point by point and closed with a right click: a point on
// a vertex takes it, a point on a linedef cuts it, a side along a linedef
// takes it, a side across linedefs cuts them. near: the part of the level
// round the points (edittools/nearlines.h). 1 when drawn.
int DrawToolPointRing(HWND window, int n, Near& near);
// 1 when segment a-b crosses the ray from (x, y) towards +x: one step of
// a crossing count (a point inside an outline is crossed an odd number of
// times).
bool CrossesRayFrom(const Vertex& a, const Vertex& b, double x, double y);
// The distance from (x, y) to the segment a-b.
double DistanceToSegment(double x, double y, const Vertex& a, const Vertex& b);
// 1 when segments a-b and c-d cross; with touching, also when an end of
// one comes within half a unit of the other.
bool SegmentsMeet(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, bool touching);
// Wall textures of drawn lines: one-sided lines keep their middle (the
// default for "-"); two-sided ones show uppers and lowers only where the
// heights differ (no upper between two sky ceilings), middles "-".
void SetDrawnLineTextures(const IndexNode* lines);
