// shapedialogs.h - the dialogs that ask a prefab shape's values
// ("InputPrefabSpecs" for rectangles and polygons with their themes,
// "InputDoorSpecs" for doors, "InputStairSpecs" for stairs), with a
// preview of the outline, and the
// prefab commands that ask them and then run the shape tool.
#pragma once
#include <cstdint>

#include "platform/window.h"

// Each returns 1 on OK (the values written back) and 0 on Cancel; sector
// is the one under the pointer, shown in the dialog (-1 outside).
int AskPrefabSpecs(HWND window, int* polygon, int16_t* width, int16_t* length, int16_t* sides, int16_t* radius,
                   int16_t* theme, int16_t* depth, int16_t* angle, int32_t sector);
int AskDoorSpecs(HWND window, int16_t* width, int16_t* length, int16_t* angle, int32_t sector);
// "InputSlopedSpecs" on the slope and dome values (entries of shapeParams).
int AskSlopedSpecs(HWND window, int16_t* params);
// "InputStairSpecs" on the stair values (entries of shapeParams).
int AskStairSpecs(HWND window, int16_t* params, int32_t sector);
// Kind 1 .. 4: the prefab dialog, then the rectangle or polygon tool with
// the chosen theme; 7: the door dialog, then the rectangle tool making a
// door; 5, 6: the stair dialog, then the stair tool; 9, 10: the slope
// dialog, then the slope tool. Returns the kind.
int InsertPrefabShape(HWND window, int kind);
