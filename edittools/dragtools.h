// dragtools.h - the two drags of the map: moving the selection (or the
// object under the pointer) with the right button held, and moving the view
// in the map drag mode; and the rotate and scale tool with the thing turn.
//
// DESIGN NOTES
// - The object drag and the rotate tool take one undo snapshot at their
//   start; Esc puts the level back from it byte for byte, however many
//   steps were shown.
// - Every step recomputes positions from where the objects started, so
//   rounding does not add up; a step that would carry anything past the
//   16-bit map is not taken (the motion stops at the edge).
// - The checks after a drag or a rotation merge vertexes closer than 0.2
//   map units at most, whatever the merge tolerance says.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/gdi.h"
#include "platform/window.h"

extern int16_t gRotateAngle;      // degrees, -359 .. 359
extern int16_t gRotateAngleStep;  // 1 or 4
extern double gRotateScaleStep;   // 0.01 or 0.04

// Right button held on the map: drags the selection (or what lies under the
// pointer) until the button is released; Esc cancels.
void DragSelectedObjects(HWND window, ObjectSet* level);
void ShowDragToolHelp(HWND window);
// The map drag: every movement pans, the buttons and the wheel zoom, until
// the middle button, both buttons or Esc.
void RunDragMapMode(HWND window);
void ShowDragMapHelp(HWND window);

// Rotates and scales the listed objects of mode (2 linedefs, 4 vertexes, 8
// sectors) about their centre; first 1 for the outer call. 1 accepted, 0
// cancelled or nothing to turn.
int RunRotateTool(HWND window, uint16_t mode, IndexNode** list, uint16_t first);
// One input step: 0 nothing changed, 1 changed, 2 accept, 3 cancel.
int RotateToolStep(HWND window, HDC dc, int key, UINT message, uint16_t* buttons, int32_t* lastX, int32_t* lastY,
                   uint16_t mode, int16_t* angle, double* scale);
void ShowRotateToolHelp(HWND window);
// Turns the selected things (or the current thing) by direction x 45 degrees.
void RotateSelectedThings(HWND window, int direction);
