// level_preview.cpp - levels drawn from the directory of a WAD file on
// disk: every freedoom level, the lump order rules, and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/lumps.h"
#include "lumps/levelpreview.h"
#include "lumps/tests/lumps_fixture.h"
#include "platform/framebuffer.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "testsupport/wadfixture.h"

namespace {

// Draws level previews into a small window and judges them by the returned result and by the
// colours left in the framebuffer. Each draw starts from a window filled with this sentinel
// colour, so a pixel still holding it was not painted. One test walks the markers of both freedoom
// files; the other feeds small WAD images, sound and damaged, through the same Draw helper. The
// check holds as long as the preview does not itself paint in this colour.
constexpr uint32_t kSentinel = 0x563412;  // RGB(0x56, 0x34, 0x12)

class LevelPreview : public ::testing::Test {
protected:
    HWND window = nullptr;
    void SetUp() override
    {
        ResetLumpsForTest();
        // Draw fills a rectangle of this same 240 x 180; change both together, or pixels outside
        // the fill would upset the colour checks.
        window = CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 240, 180, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(window); }

    // Fills the window with the sentinel colour, draws, answers the result;
    // colours receives the set of colours afterwards.
    int32_t Draw(FILE* stream, const char* name, int32_t index, std::set<uint32_t>* colours = nullptr)
    {
        HDC dc = GetDC(window);
        RECT r = {0, 0, 240, 180};
        HBRUSH brush = CreateSolidBrush(RGB(0x56, 0x34, 0x12));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        int32_t result = DrawWadFileLevelPreview(window, dc, stream, name, index);
        ReleaseDC(window, dc);
        if (colours) {
            colours->clear();
            // The mask drops the top byte. The framebuffer has red highest, 0x563412, while the
            // COLORREF given to the brush has red lowest, 0x123456.
            for (uint32_t px : GetWindowFramebuffer(window)->pixels)
                colours->insert(px & 0xFFFFFF);
        }
        return result;
    }
    int32_t DrawImage(const std::vector<uint8_t>& image, const char* name, int32_t index,
                      std::set<uint32_t>* colours = nullptr)
    {
        // The image becomes a stream for one draw and is closed here, so cases share no file
        // position.
        FILE* f = StreamOf(image);
        int32_t result = Draw(f, name, index, colours);
        fclose(f);
        return result;
    }
};

std::vector<uint8_t> Bytes(size_t n) { return std::vector<uint8_t>(n, 0); }

}  // namespace

TEST_F(LevelPreview, EveryFreedoomLevelFromItsFile)
{
    for (const char* path : {kFreedoom1, kFreedoom2}) {
        FILE* f = fopen(path, "rb");
        ASSERT_NE(f, nullptr) << path;
        WadHeader header;
        std::vector<WadDiskEntry> entries;
        ASSERT_EQ(ReadDirectoryNames(f, &header, entries), 1);
        int levels = 0;
        for (int32_t i = 0; i < (int32_t)entries.size(); i++) {
            if (IsLevelLumpName(entries[i].name) != LUMP_LEVEL_MARKER)
                continue;
            // Counted so that a directory in which no marker is recognised fails below instead of
            // passing with nothing drawn.
            levels++;
            std::set<uint32_t> colours;
            ASSERT_EQ(Draw(f, "", i, &colours), 1) << path << " entry " << i;
            EXPECT_EQ(colours.count(kSentinel), 0u) << "the thumbnail fills its area";
            EXPECT_GE(colours.size(), 2u) << "lines on a background";
        }
        // Four episodes of nine maps make 36; MAP01 to MAP32 make 32.
        EXPECT_EQ(levels, path == kFreedoom1 ? 36 : 32);
        // Index -1 selects the lookup by name. The first file names its levels ExMy, so MAP07 is
        // missing there and the answer is 0.
        char name[9] = "map07";
        EXPECT_EQ(Draw(f, name, -1), path == kFreedoom2 ? 1 : 0) << "by name, any case";
        fclose(f);
    }
}

TEST_F(LevelPreview, LumpOrderAndDamage)
{
    WadBuilder good;
    AddDoomLevel(good, "MAP01", MakeRoom());
    WadBuilder hexen;
    // Hexen's things take 20 bytes and its linedefs 16, against Doom's 10 and 14, so this is one
    // thing, two lines, two sidedefs and four vertexes.
    hexen.Add("MAP02").Add("THINGS", Bytes(20)).Add("LINEDEFS", Bytes(32)).Add("SIDEDEFS", Bytes(60));
    hexen.Add("VERTEXES", Bytes(16)).Add("BEHAVIOR", Bytes(8));
    WadBuilder nearEnd;  // the marker is the fourth entry from the end
    nearEnd.Add("MAP01").Add("THINGS", Bytes(10)).Add("LINEDEFS", Bytes(14)).Add("SIDEDEFS", Bytes(30));
    // The sizes are whole Doom records, which leaves the order as the reason for the refusal.
    WadBuilder swapped;
    swapped.Add("MAP01").Add("THINGS", Bytes(10)).Add("SIDEDEFS", Bytes(30)).Add("LINEDEFS", Bytes(14));
    swapped.Add("VERTEXES", Bytes(8));
    WadBuilder noLines;
    noLines.Add("MAP01").Add("THINGS", Bytes(10)).Add("LINEDEFS").Add("SIDEDEFS", Bytes(30)).Add("VERTEXES", Bytes(8));
    // A linedef naming vertex 500 and 65535 in a level of 2 vertexes.
    WadBuilder farVertex;
    // Little-endian: F4 01 is 0x01F4 = 500 and FF FF is 65535. The last pair, also FF FF, means no
    // second sidedef.
    std::vector<uint8_t> line = {0xF4, 0x01, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    farVertex.Add("MAP01").Add("THINGS", Bytes(10)).Add("LINEDEFS", line).Add("SIDEDEFS", Bytes(30));
    farVertex.Add("VERTEXES", {0, 0, 0, 0, 64, 0, 64, 0});

    std::vector<uint8_t> outside = good.Image();
    // LINEDEFS (entry 2) made to run past the end of the file.
    uint32_t dirOffset;
    memcpy(&dirOffset, &outside[8], 4);
    // Still positive as an int32, but adding a lump offset of 256 or more passes the 32-bit signed
    // range.
    int32_t huge = 0x7FFFFF00;
    // A directory entry is 16 bytes with its size at byte 4, so entry 2's size lies at 2 * 16 + 4
    // = 36.
    memcpy(&outside[dirOffset + 2 * 16 + 4], &huge, 4);
    std::vector<uint8_t> badCount = good.Image();
    // Times 16 bytes an entry this is 0x400000000, which cut to 32 bits is 0.
    int32_t count = 0x40000000;
    memcpy(&badCount[4], &count, 4);
    std::vector<uint8_t> truncated = good.Image();
    // One byte short of the 12-byte header.
    truncated.resize(11);

    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        const char* name;
        int32_t index;
        int32_t result;
        // Whether a failure paints a message over the area. The empty LINEDEFS row is the one that
        // answers 0 and paints nothing.
        bool invalidShown;
    } cases[] = {
        {"good level by name", good.Image(), "MAP01", -1, 1, false},
        {"good level by index", good.Image(), "caption", 0, 1, false},
        {"Hexen level", hexen.Image(), "MAP02", -1, 1, false},
        {"marker fourth from the end", nearEnd.Image(), "MAP01", -1, 0, true},
        {"SIDEDEFS before LINEDEFS", swapped.Image(), "MAP01", -1, 0, true},
        {"no entry of that name", good.Image(), "MAP09", -1, 0, true},
        {"index past the directory", good.Image(), "MAP01", 40, 0, true},
        {"empty LINEDEFS", noLines.Image(), "MAP01", -1, 0, false},
        {"vertex numbers past the count", farVertex.Image(), "MAP01", -1, 1, false},
        {"lump outside the file", outside, "MAP01", -1, 0, true},
        {"entry count past the file", badCount, "MAP01", -1, 0, true},
        {"file shorter than a header", truncated, "MAP01", -1, 0, true},
    };
    for (const Case& c : cases) {
        std::set<uint32_t> colours;
        EXPECT_EQ(DrawImage(c.image, c.name, c.index, &colours), c.result) << c.what;
        bool untouched = colours.size() == 1 && colours.count(kSentinel);
        if (c.result == 1 || c.invalidShown) {
            EXPECT_FALSE(untouched) << c.what;
        } else {
            EXPECT_TRUE(untouched) << c.what << ": the area is left alone";
        }
        if (c.invalidShown) {
            // A fill alone would give one colour; the second comes from the message drawn on it.
            EXPECT_GE(colours.size(), 2u) << c.what << ": the message on the fill " << std::hex << *colours.begin();
        }
    }
}
