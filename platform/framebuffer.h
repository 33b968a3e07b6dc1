// framebuffer.h - the retained picture of one window.
//
// Every window owns one; all drawing goes into it with exact integer rules,
// and a backend only shows it (the FLTK backend) or saves it (PNG snapshots
// in the headless backend).
#pragma once
#include <cstdint>
#include <vector>

// One pixel is 0x00RRGGBB.
struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // width * height, row by row from the top
};

// Resizes the picture, keeping the overlapping part; new pixels are black.
void ResizeFramebuffer(Framebuffer& fb, int width, int height);
