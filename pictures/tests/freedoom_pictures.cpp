// Every picture and texture of the freedoom game files, decoded and composed
// by the editor and by the tests' own reader of the public formats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/wad.h"
#include "testsupport/doomformat.h"
#include "testsupport/picturefixture.h"
#include "pictures/lumpkinds.h"
#include "pictures/piclumps.h"
#include "platform/headless.h"

namespace {

// Runs the same checks on each game file and holds the totals that file must give. The tests' own
// reader supplies the lumps, and the editor's detector decides which of them are pictures. One
// test compares the editor's decoded pixels with the reader's image, another sends each picture
// through decode, encode and decode again. Both also check the number of pictures handled, so a
// detector that starts skipping lumps fails them. A separate test decodes with lump names and
// records which names raise the transparent-index dialog.
struct GameCounts {
    const char* path;
    int pictures, flats;
};

class FreedoomPictures : public ::testing::TestWithParam<GameCounts> {
protected:
    void SetUp() override
    {
        ResetPicturesForTest();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(OpenGameFile(GetParam().path));
    }
    void TearDown() override { CloseWads('A', 1, 0); }
};

// The editor's decode of a picture lump into a DIB of its own size.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& lump, int w, int h, const char* name = nullptr)
{
    // Rows are padded, so pixel x, y sits at y * DibStride(w) + x, not at y * w + x.
    std::vector<uint8_t> bits((size_t)DibStride(w) * h);
    EXPECT_EQ(
        DecodePatchToDib(name, w, h, lump.data(), (int32_t)lump.size(), (int32_t)bits.size(), bits.data(), 1, 251), 1);
    return bits;
}

TEST_P(FreedoomPictures, KindsCountedAndEveryPictureDecodesAsThePublicFormatSays)
{
    std::vector<doomformat::Lump> lumps = doomformat::ReadWadLumps(GetParam().path);
    int pictures = 0, flats = 0, mismatches = 0;
    for (const doomformat::Lump& l : lumps) {
        int32_t kind = -1;
        uint16_t w = 0, h = 0;
        char ext[5];
        DetectLumpKindBytes(l.bytes.data(), (int32_t)l.bytes.size(), ext, &kind, &w, &h, l.name.c_str());
        flats += kind == LUMP_KIND_FLAT;
        if (kind != LUMP_KIND_PIC)
            continue;
        pictures++;
        doomformat::Image ref;
        ASSERT_TRUE(doomformat::ReadPicture(l.bytes, &ref)) << l.name;
        // The loop below walks the editor's width, so a different width must stop the test before
        // ref.At is asked for a column.
        ASSERT_EQ(ref.width, w);
        std::vector<uint8_t> bits = Decode(l.bytes, w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // The reader gives a negative value where no post covers the pixel; the editor
                // leaves 251 there, the fill index Decode passes.
                int expected = ref.At(x, y) < 0 ? 251 : ref.At(x, y);
                mismatches += bits[(size_t)y * DibStride(w) + x] != expected;
            }
    }
    EXPECT_EQ(pictures, GetParam().pictures);
    EXPECT_EQ(flats, GetParam().flats);
    EXPECT_EQ(mismatches, 0);
}

TEST_P(FreedoomPictures, DecodeEncodeDecodeKeepsPixelsOffsetsAndSize)
{
    int checked = 0;
    for (const doomformat::Lump& l : doomformat::ReadWadLumps(GetParam().path)) {
        int32_t kind = -1;
        DetectLumpKindBytes(l.bytes.data(), (int32_t)l.bytes.size(), nullptr, &kind, nullptr, nullptr, nullptr);
        if (kind != LUMP_KIND_PIC)
            continue;
        int w = LeI16(l.bytes.data()), h = LeI16(l.bytes.data() + 2);
        std::vector<uint8_t> bits = Decode(l.bytes, w, h);
        PostNode* columns = nullptr;
        ASSERT_EQ(convertRawY(nullptr, bits.data(), &columns, (int16_t)w, h), 1);
        int32_t size = ComputePatchSize(w, columns);
        // The spare 16 bytes keep a slight overrun inside the buffer, so it shows as a wrong
        // returned size; the resize below then cuts them off before the header check.
        std::vector<uint8_t> encoded((size_t)size + 16);
        EXPECT_EQ(EncodePatchBytes(l.bytes.data(), w, columns, encoded.data()), size) << l.name;
        FreeEncodedPicture(columns, w);
        encoded.resize((size_t)size);
        ASSERT_EQ(CheckPictureHeader(encoded.data(), size), PICTURE_VALID) << l.name;
        // Only the first 8 bytes, width, height and both offsets, are compared with the original
        // lump. The rest is judged by its decoded pixels.
        EXPECT_EQ(std::memcmp(encoded.data(), l.bytes.data(), 8), 0) << l.name;
        EXPECT_EQ(Decode(encoded, w, h), bits) << l.name;
        checked++;
    }
    EXPECT_EQ(checked, GetParam().pictures);
}

INSTANTIATE_TEST_SUITE_P(Games, FreedoomPictures,
                         ::testing::Values(GameCounts{kFreedoom1, 2253, 233}, GameCounts{kFreedoom2, 2783, 233}));

TEST(FreedoomTransparent, OnlyVileu0OfFreedoom2UsesTheTransparentIndex)
{
    ResetPicturesForTest();
    std::vector<std::string> warned;
    HeadlessAnswer("Transparent used", IDOK);
    for (const doomformat::Lump& l : doomformat::ReadWadLumps(kFreedoom2)) {
        int32_t kind = -1;
        DetectLumpKindBytes(l.bytes.data(), (int32_t)l.bytes.size(), nullptr, &kind, nullptr, nullptr, nullptr);
        if (kind != LUMP_KIND_PIC)
            continue;
        // The log only grows, so the count before and after the decode ties a dialog to this lump.
        int before = HeadlessCountLog("dialog", "Transparent used");
        int w = LeI16(l.bytes.data()), h = LeI16(l.bytes.data() + 2);
        Decode(l.bytes, w, h, l.name.c_str());
        if (HeadlessCountLog("dialog", "Transparent used") > before) {
            warned.push_back(l.name);
            // The dialog used up the queued answer, so another is needed for the next one.
            HeadlessAnswer("Transparent used", IDOK);
        }
    }
    EXPECT_EQ(warned, std::vector<std::string>{"VILEU0"});
}

}  // namespace
