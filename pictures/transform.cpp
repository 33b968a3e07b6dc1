// transform.cpp - image transforms.
#include "pictures/transform.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/inputdialogs.h"
#include "common/progress.h"
#include "pictures/piclumps.h"

int32_t gImageRotateAngle = 45;
int32_t gGammaValue = 0;

namespace {

// Works forwards: it walks the source copy, turns each sample about the image centre and writes it
// to the pixel it lands on. Both buffers must share one size and stride.
void Rotate(HWND owner, uint8_t* pixels, const std::vector<uint8_t>& source, int width, int h, int32_t stride)
{
    int32_t degrees = gImageRotateAngle;
    // Any answer but 1 leaves the picture and the remembered angle as they were.
    if (InputNumber(owner, "Angle in Deg.", 1, 359, &degrees) != 1 || degrees == 0)
        return;
    gImageRotateAngle = degrees;
    const double angle = degrees * 3.141592654 * (1.0 / 180);
    // Half steps both ways make four samples a pixel, so a 10 x 6 picture takes 240. Whole steps
    // at a slant would leave more target pixels unhit.
    const int32_t total = 4 * width * h;
    ShowProgress(owner, "Please Wait - Rotating Image", PROGRESS_OPEN, total);
    int32_t step = 0;
    int lastX = -1, lastY = -1;
    for (double sx = 0; sx < width; sx += 0.5) {
        for (double sy = 0; sy < h; sy += 0.5) {
            double dx = sx - width / 2.0, dy = sy - h / 2.0;
            RotatePoint(&dx, &dy, angle);
            double X, Y;
            if (degrees <= 90 || (degrees >= 181 && degrees <= 270)) {
                Y = dy + 0.5;
                X = dy > 0 ? dx + 0.5 : dx - 0.5;
            } else if (degrees <= 180) {
                X = dx - 0.5;
                Y = dx > 0 ? dy - 0.5 : dy + 0.5;
            } else {
                X = dx;
                Y = dy;
            }
            // Truncation goes towards zero: -0.4 becomes column 0 and passes the bounds test, -1.2
            // becomes -1 and is dropped.
            const int tx = (int)std::trunc(X + width / 2.0), ty = (int)std::trunc(Y + h / 2.0);
            // Neighbouring samples often land on the same pixel; the first of such a run is kept.
            // The starting pair of -1 matches no valid pixel.
            if ((tx != lastX || ty != lastY) && tx >= 0 && tx < width && ty >= 0 && ty < h)
                pixels[(int64_t)ty * stride + tx] = source[(size_t)((int64_t)(int)sy * stride + (int)sx)];
            lastX = tx;
            lastY = ty;
            StepProgress(owner, ++step, total);
        }
    }
    StepProgress(owner, 100, 100);
}

// Every second pixel of every second row into the half-size image at
// (ox, oy) with the given stride; only the w/2 x h/2 picture is written.
void Halve(uint8_t* pixels, const std::vector<uint8_t>& source, int width, int h, int32_t stride, int32_t halfStride,
           int ox, int oy)
{
    // An odd last column or row is dropped: width 5 gives 2, read from columns 0 and 2.
    const int hw = width / 2, hh = h / 2;
    for (int y = 0; y < hh; y++)
        for (int x = 0; x < hw; x++)
            pixels[(int64_t)(oy + y) * halfStride + ox + x] = source[(size_t)((int64_t)(2 * y) * stride + 2 * x)];
}

}  // namespace

// With rows counted from the top, a positive angle turns clockwise: (1, 0) by a quarter turn
// becomes (0, 1), one row lower.
void RotatePoint(double* x, double* y, double angle)
{
    if (*x == 0 && *y == 0)
        return;
    const double r = std::hypot(*x, *y);
    double a;
    if (*x == 0)
        a = *y > 0 ? M_PI / 2 : -M_PI / 2;
    else
        a = std::atan2(*y, *x);
    *x = r * std::cos(a + angle);
    *y = r * std::sin(a + angle);
}

void TransformImage(HWND owner, uint8_t* pixels, int16_t mode, int16_t fill, int width, int height)
{
    if (!pixels || width < 1)
        return;
    if (mode == TRANSFORM_GAMMA) {
        int32_t value = gGammaValue;
        if (InputNumber(owner, "Gamma Value", 1, 254, &value) == 1)
            gGammaValue = value;
        return;
    }
    if (mode != TRANSFORM_MIRROR && mode != TRANSFORM_FLIP && mode != TRANSFORM_ROTATE && mode != TRANSFORM_HALVE &&
        mode != TRANSFORM_HALVE_CENTRED)
        return;
    const int h = std::abs(height);
    const int32_t stride = DibStride(width);
    const size_t size = (size_t)stride * h;
    if (h < 1)
        return;
    // The modes below read from this copy, because they overwrite pixels they would still have to
    // read.
    std::vector<uint8_t> source(pixels, pixels + size);
    switch (mode) {
    case TRANSFORM_MIRROR:
        for (int y = 0; y < h; y++)
            for (int x = 0; x < width; x++)
                pixels[(int64_t)y * stride + (width - 1 - x)] = source[(size_t)((int64_t)y * stride + x)];
        break;
    case TRANSFORM_FLIP:
        for (int y = 0; y < h; y++)
            std::memcpy(pixels + (int64_t)(h - 1 - y) * stride, source.data() + (int64_t)y * stride, (size_t)stride);
        break;
    case TRANSFORM_ROTATE: Rotate(owner, pixels, source, width, h, stride); break;
    case TRANSFORM_HALVE:
        // Tested before the fill, so a picture too small to halve stays unchanged.
        if (width / 2 < 1 || h / 2 < 1)
            return;
        std::memset(pixels, (uint8_t)fill, size);
        // The result is packed at its own narrower stride: width 6 has rows of 8 bytes, its half
        // of 3 has rows of 4.
        Halve(pixels, source, width, h, stride, DibStride(width / 2), 0, 0);
        break;
    case TRANSFORM_HALVE_CENTRED:
        std::memset(pixels, (uint8_t)fill, size);
        // Width 8 puts the 4 columns at 2 to 5.
        Halve(pixels, source, width, h, stride, stride, width / 4, h / 4);
        break;
    }
}
