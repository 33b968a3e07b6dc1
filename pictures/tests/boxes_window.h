// boxes_window.h - a test window that draws the picture boxes of freedoom2
// (a wrapped wall texture, thumbnails, a flat, a picture, a special box and
// the bad-picture placeholder), for the headless and the desktop tests.
#pragma once
#include "platform/gdi.h"
#include "platform/window.h"

constexpr int kBoxesWidth = 640, kBoxesHeight = 360;

// Draws every box into the context (the window's client area or a framebuffer).
void PaintPictureBoxes(HWND window, HDC dc);
// Registers the class "PictureBoxesTest" whose WM_PAINT draws the boxes.
void RegisterBoxesWindowClass();
