// gfximageops.h - the graphics editor's whole-image operations: recolouring
// by palette index, random colours, blur and fuzz, the cyclic move, and the
// mirror, flip, rotation and halving of the image transforms.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// The whole-image operations of the keys: 0 c becomes n; 1 c becomes a
// random index; 2 all +1; 3 all -1; 4 c +1; 5 c -1; 6 fuzz and 7 blur (a
// diagonal copy from up to value pixels away, c neither copied nor changed).
void RecolorImage(uint8_t* pixels, int c, int n, int operation, int32_t width, int32_t height, int32_t value);
// Moves the content left by dx and up by dy, wrapping around (any dx, dy).
void ShiftImageCyclic(uint8_t* pixels, int32_t width, int32_t height, int32_t dx, int32_t dy);
// The image operation of a key (B C J Z X Y ; [ ] , . \\); 1 when the key
// is one of them. The caller redraws.
int ApplyImageOperationKey(HWND owner, int key, int shift);
extern int32_t gGfxFuzzValue;
// Seeds rand from the clock before the first random operation of the run.
void SeedRandomOnce();
