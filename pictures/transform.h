// transform.h - changes to the pixels of an 8-bit image in place (rows from
// the top, padded to 4 bytes; a negative height counts as its absolute
// value): mirror, flip, rotation by an angle the user types, halving, and
// the gamma value prompt. The picture readers and writers use the flip to
// turn bottom-up files into top-down DIBs and back.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

enum : int16_t {
    TRANSFORM_MIRROR = 0,         // each row reversed
    TRANSFORM_FLIP = 1,           // rows reversed
    TRANSFORM_ROTATE = 2,         // by the angle asked for ("Angle in Deg.")
    TRANSFORM_HALVE = 4,          // a half-size image at the start of the buffer
    TRANSFORM_HALVE_CENTRED = 5,  // the half-size image centred in the full one
    TRANSFORM_GAMMA = 6,          // asks for the gamma value; the image stays
};

// The angle last typed (offered again; the map's rotate tool has an angle
// of its own) and the gamma value last typed.
extern int32_t gImageRotateAngle;
extern int32_t gGammaValue;

// Changes the pixels in place by mode; other modes change nothing. fill is
// written where halving leaves no picture. owner carries the questions and
// the rotation's progress window.
void TransformImage(HWND owner, uint8_t* pixels, int16_t mode, int16_t fill, int width, int height);
// Rotates the point about the origin by angle (radians).
void RotatePoint(double* x, double* y, double angle);
