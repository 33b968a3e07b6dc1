// gdi_icon.cpp - icons drawn into a context.
#include <vector>

#include "platform/backend.h"
#include "platform/gdi.h"

// Scales an icon's image to the requested size, or its own where none is given, and sets its
// pixels through SetPixelV, leaving out those with alpha below 128.
int DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT)
{
    CursorImage image;
    if (!GetCursorImage(icon, &image) || image.width < 1 || image.height < 1)
        return 0;
    const int w = width > 0 ? width : image.width, h = height > 0 ? height : image.height;
    for (int dy = 0; dy < h; dy++) {
        // Samples at pixel centres: two source rows drawn over four give 0, 0, 1, 1.
        const int sy = (int)((2 * (int64_t)dy + 1) * image.height / (2 * (int64_t)h));
        for (int dx = 0; dx < w; dx++) {
            const int sx = (int)((2 * (int64_t)dx + 1) * image.width / (2 * (int64_t)w));
            const uint32_t p = image.argb[(size_t)sy * image.width + sx];
            if ((p >> 24) >= 128)
                SetPixelV(hdc, x + dx, y + dy, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
    }
    return 1;
}
