// rotatetool.h - the rotate and scale tool and the thing turn.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/gdi.h"
#include "platform/wintypes.h"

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
