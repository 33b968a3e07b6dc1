// transform.cpp - image transforms.
#include "pictures/transform.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "pictures/piclumps.h"

void TransformImage(HWND, uint8_t* pixels, int16_t mode, int16_t, int width, int height)
{
    if (mode != TRANSFORM_FLIP || !pixels)
        return;
    int h = std::abs(height);
    int32_t stride = DibStride(width);
    std::vector<uint8_t> row((size_t)stride);
    for (int y = 0; y < h / 2; y++) {
        uint8_t* a = pixels + (int64_t)y * stride;
        uint8_t* b = pixels + (int64_t)(h - 1 - y) * stride;
        std::memcpy(row.data(), a, (size_t)stride);
        std::memcpy(a, b, (size_t)stride);
        std::memcpy(b, row.data(), (size_t)stride);
    }
}
