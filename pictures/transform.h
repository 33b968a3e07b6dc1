// transform.h - changes to the pixels of an 8-bit image in place (rows from
// the top, padded to 4 bytes; a negative height counts as its absolute
// value). The picture readers and writers use the flip to turn bottom-up
// files into top-down DIBs and back.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

enum : int16_t { TRANSFORM_FLIP = 1 };

// Mode TRANSFORM_FLIP reverses the rows; other modes change nothing here.
void TransformImage(HWND owner, uint8_t* pixels, int16_t mode, int16_t fill, int width, int height);
