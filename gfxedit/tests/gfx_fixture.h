// gfx_fixture.h - set-up of the graphics editor's tests: the picture set-up,
// the palette grid classes registered, freedoom opened as the main IWAD.
#pragma once
#include <string>

#include "testsupport/wadfixture.h"


// ResetPicturesForTest, the grid window classes, path opened as the main
// IWAD when given, and the display palette made from it.
void ResetGfxForTest(const char* iwad = nullptr);
