// ruler.h - the ruler: a circle (or square) with cross lines that follows
// the pointer over the map, drawn in exclusive-or so that drawing it twice
// at one point leaves the picture as it was.
#pragma once
#include "platform/gdi.h"
#include "platform/window.h"

extern int gRulerOn, gRulerHollow, gRulerSquare;
extern POINT gRulerLast;  // x -1: no ruler on the screen

void MoveRulerCircle(HWND window, int x, int y);
// The circle at the pointer on a map just painted into dc (the palette
// selected).
void PaintRulerCircle(HDC dc);
void DrawRulerCircle(HDC dc, int x, int y);
// Commands 496 (ruler on or off), 497 (solid or hollow), 498 (square or
// round).
void RulerCommand(HWND window, int id);

// Puts the ruler back to a fresh start (tests).
void ResetRulerState();
