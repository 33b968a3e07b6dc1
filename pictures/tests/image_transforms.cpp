// Mirror, flip, rotation, halving and the gamma prompt on 8-bit images.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "testsupport/picturefixture.h"
#include "pictures/piclumps.h"
#include "pictures/transform.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Runs TransformImage on small 8-bit images held in vectors and compares the whole buffer
// afterwards, row padding included. Rotation and gamma ask for their number in the "Input1"
// dialog, so those tests queue an answer before the call. The accepted numbers live in globals
// that outlast a test, which is why SetUp puts them back each time. RotatePoint is tested
// directly, without the fixture.
class ImageTransforms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPicturesForTest();
        // The cancel test expects the dialog to offer exactly this angle, whatever an earlier
        // rotation stored.
        gImageRotateAngle = 45;
        gGammaValue = 0;
    }
};

// A w x h image of distinct-looking pixels, padding bytes marked 0xEE.
std::vector<uint8_t> Pattern(int w, int h)
{
    const int32_t stride = DibStride(w);
    // A width of 5 has a stride of 8, so each row ends in three 0xEE bytes; a transform that moves
    // or overwrites them fails the whole-buffer comparisons. Pixel (2, 1) holds 2 * 7 + 13 + 1 =
    // 28.
    std::vector<uint8_t> image((size_t)stride * h, 0xEE);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            image[(size_t)y * stride + x] = (uint8_t)(x * 7 + y * 13 + 1);
    return image;
}

uint8_t At(const std::vector<uint8_t>& image, int w, int x, int y) { return image[(size_t)y * DibStride(w) + x]; }

void AnswerNumber(const char* text)
{
    // The callback runs when the dialog opens and keeps only the pointer, so text must live until
    // then; string literals do.
    HeadlessAnswerWith("Input1", [text](HWND dlg) {
        HeadlessSetEditText(dlg, 70, text);
        HeadlessClickControl(dlg, IDOK);
    });
}

TEST_F(ImageTransforms, MirrorAndFlipTwiceGiveTheImageBack)
{
    struct Case {
        // The last case has a negative height: the buffer is sized from its absolute value, while
        // TransformImage gets the -4 itself.
        int w, h;
    } sizes[] = {{1, 1}, {5, 3}, {8, 7}, {13, -4}};
    for (const Case& c : sizes) {
        for (int16_t mode : {TRANSFORM_MIRROR, TRANSFORM_FLIP}) {
            std::vector<uint8_t> image = Pattern(c.w, std::abs(c.h)), first = image;
            TransformImage(nullptr, image.data(), mode, 0, c.w, c.h);
            if (c.w > 1 && mode == TRANSFORM_MIRROR) {
                // Applying a mode twice would also pass if it did nothing, so one corner is
                // checked after the first pass. For 5 x 3, pixel (0, 0) must now hold 4 * 7 + 1 =
                // 29.
                EXPECT_EQ(At(image, c.w, 0, 0), At(first, c.w, c.w - 1, 0));
            }
            if (std::abs(c.h) > 1 && mode == TRANSFORM_FLIP) {
                EXPECT_EQ(At(image, c.w, 0, 0), At(first, c.w, 0, std::abs(c.h) - 1));
            }
            TransformImage(nullptr, image.data(), mode, 0, c.w, c.h);
            EXPECT_EQ(image, first) << c.w << "x" << c.h << " mode " << mode;
        }
    }
}

TEST_F(ImageTransforms, OtherModesAndMissingPixelsChangeNothing)
{
    std::vector<uint8_t> image = Pattern(8, 8), first = image;
    for (int16_t mode : {3, 7, -1, 100})
        TransformImage(nullptr, image.data(), mode, 9, 8, 8);
    EXPECT_EQ(image, first);
    // Passes when the call returns without touching the null pixels.
    TransformImage(nullptr, nullptr, TRANSFORM_MIRROR, 0, 8, 8);
}

TEST_F(ImageTransforms, RotationBy90MovesTheCornerAndKeepsTheRest)
{
    std::vector<uint8_t> image(64 * 64, 0);
    image[0] = 200;                // top-left corner
    image[63 * 64 + 63] = 201;     // bottom-right corner
    for (int x = 20; x < 44; x++)  // a bar across the middle
        image[32 * 64 + x] = 100;
    AnswerNumber("90");
    TransformImage(nullptr, image.data(), TRANSFORM_ROTATE, 0, 64, 64);
    EXPECT_EQ(gImageRotateAngle, 90);
    // The corner's pixel lands near the top-right corner.
    bool nearTopRight = false;
    // A 3 x 3 window allows for rounding in the rotated position.
    for (int y = 0; y < 3; y++)
        for (int x = 61; x < 64; x++)
            nearTopRight |= image[y * 64 + x] == 200;
    EXPECT_TRUE(nearTopRight);
    // The bar stands upright now.
    int upright = 0;
    // The bar was 24 pixels long and may land in column 31 or 32, so either counts, and two of the
    // 24 rows may miss.
    for (int y = 20; y < 44; y++)
        upright += image[y * 64 + 32] == 100 || image[y * 64 + 31] == 100;
    EXPECT_GE(upright, 22);
    // A wide image turned upright covers only its middle: the columns
    // outside keep their old pixels (the destination is not cleared).
    std::vector<uint8_t> wide = Pattern(64, 32), first = wide;
    // Turned upright, the 32 rows become about 32 columns, 16 to 47 of 64. The loop below stops at
    // column 13 to stay clear of rounding at that edge.
    AnswerNumber("90");
    TransformImage(nullptr, wide.data(), TRANSFORM_ROTATE, 0, 64, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 14; x++)
            ASSERT_EQ(At(wide, 64, x, y), At(first, 64, x, y)) << x << "," << y;
    EXPECT_NE(wide, first);
}

TEST_F(ImageTransforms, RotationCancelledChangesNothingAndTheAngleIsOfferedAgain)
{
    std::vector<uint8_t> image = Pattern(16, 16), first = image;
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        char text[16] = {};
        GetDlgItemText(dlg, 70, text, sizeof text);
        EXPECT_STREQ(text, "45");  // the first offer
        HeadlessSetEditText(dlg, 70, "0");
        // Queued before the click, because the message opens while OK is being handled. The input
        // dialog stays open after it, so the cancel click still has something to close.
        HeadlessAnswer("", IDOK);  // the range message
        HeadlessClickControl(dlg, IDOK);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    TransformImage(nullptr, image.data(), TRANSFORM_ROTATE, 0, 16, 16);
    EXPECT_EQ(image, first);
    // Neither the refused 0 nor the cancel may reach the stored angle.
    EXPECT_EQ(gImageRotateAngle, 45);
}

TEST_F(ImageTransforms, HalvingWritesOnlyTheHalfPicture)
{
    struct Case {
        int w, h, mode;
    } cases[] = {
        {64, 64, TRANSFORM_HALVE_CENTRED},
        {17, 6, TRANSFORM_HALVE},  // half 8 is a multiple of 4: its own stride 8
        {9, 9, TRANSFORM_HALVE},
        {1, 8, TRANSFORM_HALVE},  // half width 0: nothing at all
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = Pattern(c.w, c.h), first = image;
        TransformImage(nullptr, image.data(), (int16_t)c.mode, 9, c.w, c.h);
        const int hw = c.w / 2, hh = c.h / 2;
        if (hw < 1) {
            EXPECT_EQ(image, first) << c.w;
            continue;
        }
        // Plain halving packs its rows at the half picture's own stride from the buffer's start;
        // the centred mode keeps the full stride and starts a quarter in. So 17 x 6 gives 8 x 3
        // pixels in the first 24 bytes, and 64 x 64 gives 32 x 32 from (16, 16).
        const int32_t stride = c.mode == TRANSFORM_HALVE ? DibStride(hw) : DibStride(c.w);
        const int ox = c.mode == TRANSFORM_HALVE ? 0 : c.w / 4, oy = c.mode == TRANSFORM_HALVE ? 0 : c.h / 4;
        // Everything outside the half picture must hold the fill value 9, the old padding bytes
        // too.
        std::vector<uint8_t> expected(image.size(), 9);
        for (int y = 0; y < hh; y++)
            for (int x = 0; x < hw; x++)
                expected[(size_t)(oy + y) * stride + ox + x] = At(first, c.w, 2 * x, 2 * y);
        EXPECT_EQ(image, expected) << c.w << "x" << c.h;
    }
}

TEST_F(ImageTransforms, GammaIsOnlyStored)
{
    std::vector<uint8_t> image = Pattern(8, 8), first = image;
    AnswerNumber("120");
    TransformImage(nullptr, image.data(), TRANSFORM_GAMMA, 0, 8, 8);
    EXPECT_EQ(gGammaValue, 120);
    EXPECT_EQ(image, first);
}

TEST(RotatePoint, QuarterTurnsAndTheOrigin)
{
    double x = 10, y = 0;
    // The point is turned in place about the origin, and a positive angle takes the x axis to the
    // y axis. The angle is in radians and pi is rounded, hence the tolerance.
    RotatePoint(&x, &y, 3.141592654 / 2);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 10, 1e-6);
    x = 0, y = 5;
    RotatePoint(&x, &y, 3.141592654);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, -5, 1e-6);
    x = 0, y = 0;
    RotatePoint(&x, &y, 1.0);
    // Zero times any sine or cosine is exactly zero, so no tolerance is needed here.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

}  // namespace
