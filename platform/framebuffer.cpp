/*
 * Resizes a window's retained picture by copying the shared top-left rectangle row by row into a
 * fresh zeroed buffer, which then replaces the old one; negative sizes count as zero.
 */
#include "platform/framebuffer.h"

#include <algorithm>

void ResizeFramebuffer(Framebuffer& fb, int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    const int rows = std::min(height, fb.height);
    const int cols = std::min(width, fb.width);
    for (int y = 0; y < rows; y++)
        std::copy_n(&fb.pixels[static_cast<size_t>(y) * fb.width], cols, &pixels[static_cast<size_t>(y) * width]);
    fb.width = width;
    fb.height = height;
    fb.pixels = std::move(pixels);
}
