// gfximageops.cpp - the graphics editor's whole-image operations: recolouring
// by palette index, random colours, blur and fuzz, the cyclic move, and the
// mirror, flip, rotation and halving of the image transforms.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "common/inputdialogs.h"
#include "common/utils_window.h"
#include "gfxedit/gfxdoc.h"
#include "gfxedit/gfximageops.h"
#include "pictures/piclumps.h"
#include "pictures/transform.h"
#include "platform/window.h"

// Recolours, shifts and transforms a whole indexed image in memory. A key reaches
// ApplyImageOperationKey, which picks the colour index under the pointer where the operation needs
// one, then either runs RecolorImage on the document's pixels or passes them through
// TransformDocument to the picture transforms. Pixels are single bytes in rows packed to the image
// width, without padding. The value below is the last distance entered for blur or fuzz, and the
// next prompt starts from it.
int32_t gGfxFuzzValue = 2;

void SeedRandomOnce()
{
    static int seeded;
    if (!seeded)
        std::srand((unsigned)std::time(nullptr));
    seeded = 1;
}

void RecolorImage(uint8_t* pixels, int c, int n, int operation, int32_t width, int32_t height, int32_t value)
{
    if (!pixels || width < 1 || height < 1)
        return;
    const int factor = operation == 6 ? 3 : 1;
    // The direction flips after each pixel handled, so copies come in turn from the lower right
    // and the upper left. With value 4 the remainder is 0 to 3: blur reaches at most 3 pixels
    // along the diagonal, while fuzz, with factor 3, takes 0, 3, 6 or 9.
    int sign = 1;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            uint8_t& p = pixels[(size_t)y * width + x];
            switch (operation) {
            case 0: p = p == c ? (uint8_t)n : p; break;
            case 1: p = p == c ? (uint8_t)std::rand() : p; break;
            // The byte wraps around, so index 255 becomes 0.
            case 2: p = (uint8_t)(p + 1); break;
            case 3: p = (uint8_t)(p - 1); break;
            case 4: p = p == c ? (uint8_t)(p + 1) : p; break;
            case 5: p = p == c ? (uint8_t)(p - 1) : p; break;
            case 6:
            case 7: {
                // A value below 1 must stop here, because the remainder below would divide by
                // zero.
                if (p == c || value < 1)
                    break;
                const int32_t d = (std::rand() % value) * sign * factor;
                sign = -sign;
                const int32_t sx = x + d, sy = y + d;
                if (sx >= 0 && sy >= 0 && sx < width && sy < height) {
                    // The image is changed in place, so a source above or to the left may itself
                    // hold a copied value by now.
                    const uint8_t q = pixels[(size_t)sy * width + sx];
                    if (q != c)
                        p = q;
                }
                break;
            }
            default: return;
            }
        }
}

void ShiftImageCyclic(uint8_t* pixels, int32_t width, int32_t height, int32_t dx, int32_t dy)
{
    if (!pixels || width < 1 || height < 1)
        return;
    // A true modulo: any distance, however far negative, wraps into the image.
    dx = ((dx % width) + width) % width;
    // With height 128 a dy of -1 becomes 127: each row takes the one above it, row 0 takes the
    // last, and the content moves down by one.
    dy = ((dy % height) + height) % height;
    std::vector<uint8_t> copy(pixels, pixels + (size_t)width * height);
    if (dx >= 1)
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++)
                pixels[(size_t)y * width + x] = copy[(size_t)y * width + (x + dx) % width];
    if (dy >= 1) {
        // Copied afresh because the horizontal pass has moved the pixels; the first copy would
        // bring the old columns back.
        copy.assign(pixels, pixels + (size_t)width * height);
        for (int32_t y = 0; y < height; y++)
            std::memcpy(pixels + (size_t)y * width, &copy[(size_t)((y + dy) % height) * width], (size_t)width);
    }
}

// The transforms work on rows padded to 4 bytes.
static void TransformDocument(HWND owner, int16_t mode)
{
    // The rows go out padded, are transformed in place and come back, so the document keeps its
    // width and height whatever the mode.
    GfxDocument& d = gGfxDoc;
    const int32_t stride = DibStride(d.width);
    std::vector<uint8_t> rows((size_t)stride * d.height);
    for (int32_t y = 0; y < d.height; y++)
        std::memcpy(&rows[(size_t)y * stride], &d.pixels[(size_t)y * d.width], (size_t)d.width);
    TransformImage(owner, rows.data(), mode, (int16_t)(gDisplayConfig.transparentIndex & 0xFF), d.width, d.height);
    for (int32_t y = 0; y < d.height; y++)
        std::memcpy(&d.pixels[(size_t)y * d.width], &rows[(size_t)y * stride], (size_t)d.width);
}

int ApplyImageOperationKey(HWND owner, int key, int shift)
{
    GfxDocument& d = gGfxDoc;
    const int t = gDisplayConfig.transparentIndex & 0xFF;
    const uint8_t* under = GetImagePixel(gGfxPointerPixel.x, gGfxPointerPixel.y);
    const int needsPointer = key == 'C' || key == 'J' || key == VK_OEM_1 || key == VK_OEM_4 || key == VK_OEM_6;
    // These keys take their colour from the image. Off the image they only sound twice, yet return
    // 1 so that the key counts as handled.
    if (needsPointer && !under) {
        PlayEventSound(gEditorSettings.swish1Sound);
        Sleep(100);
        PlayEventSound(gEditorSettings.swish1Sound);
        return 1;
    }
    const int picked = under ? *under : 0;
    uint8_t* px = d.pixels.data();
    SeedRandomOnce();
    switch (key) {
    case 'B':
    case 'Z': {
        int32_t v = gGfxFuzzValue;
        if (InputNumber(owner, key == 'B' ? "Blur Value" : "Fuzz Value", 1, std::max(1, d.height), &v)) {
            gGfxFuzzValue = v;
            RecolorImage(px, t, 0, key == 'B' ? 7 : 6, d.width, d.height, v);
        }
        break;
    }
    case 'C': RecolorImage(px, picked, gDisplayConfig.drawColorIndex & 0xFF, 0, d.width, d.height, 0); break;
    case 'J': RecolorImage(px, picked, 0, 1, d.width, d.height, 0); break;
    case VK_OEM_1: RecolorImage(px, 0, 0, shift ? 2 : 3, d.width, d.height, 0); break;
    case VK_OEM_4: RecolorImage(px, picked, 0, 4, d.width, d.height, 0); break;
    case VK_OEM_6: RecolorImage(px, picked, 0, 5, d.width, d.height, 0); break;
    case 'X': TransformDocument(owner, TRANSFORM_MIRROR); break;
    case 'Y': TransformDocument(owner, TRANSFORM_FLIP); break;
    case VK_OEM_COMMA:
    case VK_OEM_PERIOD: TransformDocument(owner, TRANSFORM_ROTATE); break;
    case VK_OEM_5: TransformDocument(owner, TRANSFORM_HALVE_CENTRED); break;
    default: return 0;
    }
    // Undo records hold single pixels and cannot bring back a whole-image change, so the list is
    // emptied.
    d.undoCount = 0;
    d.wholeImageChanged = 1;
    d.clean = 0;
    return 1;
}
