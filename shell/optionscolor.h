// optionscolor.h - the options sheet's Color page: which of the 64
// colour numbers each display role uses, the colours themselves, the
// brightness and the picture-matching settings; and its 8 x 8 grid of the
// colour numbers, "ColorPickClass".
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

intptr_t Prop_Opt_ColorDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// 1 when colour number may serve the Color page's selected role: numbers
// 56-63 for a palette-only role, 0-55 for the others; with warn a refusal
// is explained in a box naming the number.
int ColorRoleAllows(HWND page, int16_t number, uint16_t warn);
// The Color page's grid of the 64 colour numbers; registered before the
// sheet opens.
LRESULT ColorPickClassProc(HWND grid, UINT message, WPARAM wParam, LPARAM lParam);
void RegisterColorPickClass();
