// dragtools.h - the two drags of the map: moving the selection (or the
// object under the pointer) with the right button held, and moving the view
// in the map drag mode. The rotate and scale tool with the thing turn is in
// edittools/rotatetool.h.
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
