// thumbnails.cpp - level thumbnails of every freedoom level read from its
// file, the scale rules, and levels whose lumps lie or run short.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "common/controldisplay.h"
#include "common/gdires.h"
#include "core/lumps.h"
#include "testsupport/wadfixture.h"
#include "core/wad.h"
#include "lumps/tests/lumps_fixture.h"
#include "lumps/thumbnail.h"
#include "testsupport/doomformat.h"
#include "platform/framebuffer.h"
#include "platform/gdi.h"

namespace {

// Joins the bytes low byte first and keeps the sign, so FF FF reads as -1. Map coordinates need
// that; vertex numbers are cast back to unsigned by the caller.
int16_t Le16(const uint8_t* p) { return (int16_t)(p[0] | p[1] << 8); }

// The colour a pen draws, read back from a scratch line.
uint32_t PenPixel(HPEN pen)
{
    Framebuffer fb;
    ResizeFramebuffer(fb, 8, 8);
    HDC dc = CreateFramebufferDC(&fb);
    SelectObject(dc, pen);
    // The line crosses the whole 8-pixel row 4, so the pixel read at column 2 lies well inside it,
    // away from the ends.
    MoveToEx(dc, 0, 4, nullptr);
    LineTo(dc, 8, 4);
    DeleteDC(dc);
    return fb.pixels[4 * 8 + 2];
}

// Looks at the 3 by 3 block around the point, so a difference of one pixel in rounding between
// Project() and the drawing code does not count as a missing line.
bool NearColour(const Framebuffer& fb, int x, int y, uint32_t colour)
{
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            int px = x + dx, py = y + dy;
            // The bounds are tested before the pixel is read, because a point on the edge has
            // neighbours outside the framebuffer.
            if (px >= 0 && py >= 0 && px < fb.width && py < fb.height &&
                fb.pixels[(size_t)py * fb.width + px] == colour)
                return true;
        }
    return false;
}

// The screen point of a map point by the thumbnail's rule.
struct Projection {
    // (lx, ly) is the map's centre and (cx, cy) the screen point it lands on.
    double scale;
    int cx, cy, lx, ly;
    int X(int x) const { return cx + (int)((x - lx) * scale); }
    // Map y grows upwards and screen y downwards, hence ly - y here against x - lx above.
    int Y(int y) const { return cy + (int)((ly - y) * scale); }
};

Projection Project(const std::vector<std::pair<int, int>>& v, int w, int h)
{
    // The limits start inverted, far outside the 16-bit coordinates, so the first vertex replaces
    // all four.
    int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
    for (auto [x, y] : v) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // A map with no width gets one by doubling: x = 64 becomes the range 64 to 128. At x = 0 the
    // range stays 0 and at a negative x it turns negative, which the max(..., 1) below catches
    // before the division.
    if (minX == maxX)
        maxX *= 2;
    if (minY == maxY)
        maxY *= 2;
    // Four pixels of each side are kept as margin: 512 map units across 256 pixels give 252 / 512,
    // about 0.49.
    double sx = (w - 4) / (double)std::max(maxX - minX, 1), sy = (h - 4) / (double)std::max(maxY - minY, 1);
    // The smaller scale is taken so that both directions fit, and 0.002 is the floor for very
    // large maps.
    return Projection{std::max(std::min(sx, sy), 0.002), w / 2, h / 2, (minX + maxX) / 2, (minY + maxY) / 2};
}

// Checks every level of the game file; answers how many were drawn.
int CheckLevelsOf(const char* wad)
{
    ResetLumpsForTest(wad);
    uint32_t line = PenPixel(gColorPens[gDisplayConfig.roleColors[RoleSlot(124)]]);
    std::vector<doomformat::Lump> lumps = doomformat::ReadWadLumps(wad);
    int drawn = 0;
    // The loop reads up to lumps[i + 4], so it stops while four lumps still follow the marker.
    for (size_t i = 0; i + 4 < lumps.size(); i++) {
        if (lumps[i + 1].name != "THINGS")
            continue;
        // In a Doom level LINEDEFS is the second lump after the marker and VERTEXES the fourth.
        // Only THINGS is checked by name; the others are taken by position.
        const std::vector<uint8_t>& lines = lumps[i + 2].bytes;
        const std::vector<uint8_t>& verts = lumps[i + 4].bytes;
        std::vector<std::pair<int, int>> v;
        for (size_t k = 0; k + 4 <= verts.size(); k += 4)
            v.push_back({Le16(&verts[k]), Le16(&verts[k + 2])});
        Framebuffer fb;
        ResizeFramebuffer(fb, 256, 280);
        HDC dc = CreateFramebufferDC(&fb);
        EXPECT_STREQ(ShowWadFileLevelThumbnail(dc, 0, 0, 256, 256, lumps[i].name.c_str(), 0), wad) << lumps[i].name;
        DeleteDC(dc);
        // The statistics line keeps its strip at the bottom.
        Projection p = Project(v, 256, 256 - kThumbnailCaptionStrip);
        int missing = 0;
        // A Doom linedef is 14 bytes and begins with its start and end vertex numbers. An
        // incomplete record at the end is ignored.
        for (size_t k = 0; k + 14 <= lines.size(); k += 14) {
            // Through uint16_t, vertex numbers above 32767 stay positive instead of becoming huge
            // when widened to size_t.
            size_t a = (uint16_t)Le16(&lines[k]), b = (uint16_t)Le16(&lines[k + 2]);
            for (size_t end : {a, b})
                if (!NearColour(fb, p.X(v[end].first), p.Y(v[end].second), line)) {
                    missing++;
                    // Setting the variable only prints the ends that were not found; the count is
                    // the same either way.
                    if (getenv("VOSK_DEBUG_THUMBS"))
                        printf("%s line %zu end %zu (%d,%d) -> (%d,%d)\n", lumps[i].name.c_str(), k / 14, end,
                               v[end].first, v[end].second, p.X(v[end].first), p.Y(v[end].second));
                }
        }
        EXPECT_EQ(missing, 0) << lumps[i].name;
        drawn++;
    }
    // The caller compares this number, since a file in which no level was found would otherwise
    // pass without a single check.
    return drawn;
}

}  // namespace

TEST(LevelThumbnails, EveryFreedoomLevelFromItsFile)
{
    EXPECT_EQ(CheckLevelsOf(kFreedoom1), 36);
    EXPECT_EQ(CheckLevelsOf(kFreedoom2), 32);
    // MAP01's counts, as its statistics line shows them.
    WadEntry* marker = FindLump(gMasterDir, "MAP01", 0);
    ASSERT_TRUE(marker);
    WadSlot slot;
    FetchWadSlot(&slot, marker->ownerSlot);
    ObjectSet set;
    ASSERT_TRUE(ReadThumbnailLevel(slot.stream, marker,
                                   LevelGroupExtent(gMasterDir, (int32_t)(marker - gMasterDir->entries)), &set));
    EXPECT_EQ(set.lineDefCount, 1069);
    EXPECT_EQ(set.sideDefCount, 1666);
    EXPECT_EQ(set.vertexCount, 1008);
    // The level read above belongs to the caller and is released here, after the last use of its
    // counts.
    FreeThumbnailLevel(&set);
}

TEST(LevelThumbnails, ScaleRulesAndBadVertexes)
{
    ResetLumpsForTest();
    uint32_t line = PenPixel(gColorPens[8]);
    // A case with lineDrawn = 0 also has an upper limit on line pixels, checked below.
    struct Case {
        const char* what;
        std::vector<Vertex> vertexes;
        std::vector<std::pair<uint32_t, uint32_t>> lines;
        int lineDrawn;  // pixels of the line colour expected (at least)
    };
    // The straight lines take the zero-width and zero-height paths: x = 64 doubles to a real
    // range, x = 0 stays at 0, and y = -50 doubles to -100, below the minimum.
    const Case cases[] = {
        {"vertical line at x = 64", {{64, 0}, {64, 100}}, {{0, 1}}, 50},
        {"vertical line at x = 0", {{0, 0}, {0, 100}}, {{0, 1}}, 50},
        {"horizontal line at y = -50", {{0, -50}, {100, -50}}, {{0, 1}}, 50},
        {"a single point", {{-20, -20}}, {{0, 0}}, 0},
        {"vertex past the end left out", {{0, 0}, {100, 100}}, {{0, 5}}, 0},
    };
    for (const Case& c : cases) {
        ObjectSet set{};
        // The set holds plain pointers into v and l, so both vectors have to outlive the drawing
        // call and must not be resized after this.
        std::vector<Vertex> v = c.vertexes;
        std::vector<LineDef> l(c.lines.size());
        for (size_t i = 0; i < l.size(); i++)
            l[i].startVertex = c.lines[i].first, l[i].endVertex = c.lines[i].second;
        set.vertexes = v.data();
        set.vertexCount = (int32_t)v.size();
        set.lineDefs = l.data();
        set.lineDefCount = (int32_t)l.size();
        set.mapFormat = 1;
        Framebuffer fb;
        ResizeFramebuffer(fb, 128, 140);
        HDC dc = CreateFramebufferDC(&fb);
        DrawLevelThumbnail(dc, 0, 0, 128, 128, &set, "MAP01", 15, 8, 0, 0);
        DeleteDC(dc);
        int count = 0;
        for (uint32_t px : fb.pixels)
            count += px == line;
        EXPECT_GE(count, c.lineDrawn) << c.what;
        // Zero expected still allows two pixels, room for a line that starts and ends at the same
        // point to leave a dot.
        if (!c.lineDrawn) {
            EXPECT_LE(count, 2) << c.what;
        }
    }
}

// A square room fills the thumbnail's height: with the statistics line
// its lines stay above the line's strip, which shows the counts; with the
// name below the rectangle they use the whole height.
TEST(LevelThumbnails, LinesKeepOffTheStatisticsLine)
{
    ResetLumpsForTest();
    // Lines in a colour of their own, apart from the black text.
    const int16_t lineColor = 4;
    uint32_t line = PenPixel(gColorPens[lineColor]);
    // The top byte is masked off so that just the colour is compared; a black line could not be
    // told from the text when the pixels are sorted below.
    ASSERT_NE(line & 0xFFFFFF, 0u);
    std::vector<Vertex> v = {{0, 0}, {512, 0}, {512, 512}, {0, 512}};
    std::vector<LineDef> l(4);
    // The modulo closes the square: the fourth line runs from vertex 3 back to vertex 0.
    for (int i = 0; i < 4; i++)
        l[i].startVertex = (uint32_t)i, l[i].endVertex = (uint32_t)((i + 1) % 4);
    ObjectSet set{};
    set.vertexes = v.data();
    set.vertexCount = 4;
    set.lineDefs = l.data();
    set.lineDefCount = 4;
    set.sideDefCount = 4;
    set.mapFormat = 1;
    // strip is the first row of the statistics line, so the room may reach row strip - 1 at most.
    const int size = 128, strip = size - kThumbnailCaptionStrip;
    struct Case {
        int16_t nameFlag;
        int lowestLine;  // the lowest row the room's bottom line may take
    };
    for (Case c : {Case{0, strip - 1}, Case{1, size - 1}}) {
        Framebuffer fb;
        ResizeFramebuffer(fb, size, size + 30);
        HDC dc = CreateFramebufferDC(&fb);
        DrawLevelThumbnail(dc, 0, 0, size, size, &set, "MAP01", 15, lineColor, c.nameFlag, 0);
        DeleteDC(dc);
        int lowest = -1, textInStrip = 0;
        // The centre of the room is crossed by no line, so its pixel gives the background colour.
        uint32_t back = fb.pixels[(size_t)(size / 2) * size + size / 2];
        // The framebuffer is size pixels wide, which makes y * size + x a valid index. The 30
        // extra rows are not scanned, so a name written there does not count as text in the strip.
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                uint32_t px = fb.pixels[(size_t)y * size + x];
                if (px == line)
                    lowest = y;
                else if (y >= strip && px != back)
                    textInStrip++;
            }
        EXPECT_LE(lowest, c.lowestLine) << "name flag " << c.nameFlag;
        // The lower bound catches a room drawn too small: its bottom line has to come within four
        // rows of the limit.
        EXPECT_GE(lowest, c.lowestLine - 4) << "name flag " << c.nameFlag;
        if (!c.nameFlag) {
            EXPECT_GT(textInStrip, 20) << "the statistics line is written in its strip";
        }
    }
}

TEST(LevelThumbnails, ReadersKeepToTheLevelsGroup)
{
    ResetLumpsForTest(kFreedoom2);
    // MAP01 without LINEDEFS, followed by a whole MAP02: nothing drawn, and
    // none of MAP02's lumps taken for MAP01's.
    RoomLevel room = MakeRoom();
    WadBuilder wad;
    // The first group is just the marker and two lumps, entries 0 to 2, so MAP02 starts at entry
    // 3.
    wad.Add("MAP01").AddRecords("THINGS", room.things).AddRecords("VERTEXES", room.vertexes);
    AddDoomLevel(wad, "MAP02", room);
    std::string path = TempFile("two.wad", wad.Image());
    std::vector<uint8_t> image = wad.Image();
    FILE* f = fopen(path.c_str(), "rb");
    std::vector<WadEntry> entries(wad.lumps.size());
    // The directory is rebuilt by hand: the first lump follows the 12-byte WAD header and the rest
    // lie back to back, in the order they were added.
    int32_t offset = 12;
    for (size_t i = 0; i < wad.lumps.size(); i++) {
        entries[i].offset = offset;
        entries[i].size = (int32_t)wad.lumps[i].bytes.size();
        memcpy(entries[i].name, wad.lumps[i].name.c_str(), std::min<size_t>(8, wad.lumps[i].name.size()));
        offset += entries[i].size;
    }
    ObjectSet set;
    // The extent of 3 ends the group before MAP02. A reader that searched on would find MAP02's
    // LINEDEFS and answer 1.
    EXPECT_EQ(ReadThumbnailLevel(f, &entries[0], 3, &set), 0);
    // MAP02's extent of 11 is its marker and ten lumps.
    EXPECT_EQ(ReadThumbnailLevel(f, &entries[3], 11, &set), 1);
    EXPECT_EQ(set.lineDefCount, (int32_t)room.lines.size());
    EXPECT_EQ(set.mapFormat, 1);
    FreeThumbnailLevel(&set);
    fclose(f);
}

// The browser's level cells name the file that holds the level in the
// strip under the drawing: its name, not the start of its folder's path.
TEST(LevelThumbnails, TheNameStripShowsTheFileName)
{
    ResetLumpsForTest(kFreedoom2);
    // The strip of a drawing captioned with text.
    auto strip = [](const char* text) {
        Vertex v[2] = {{0, 0}, {64, 64}};
        LineDef l{};
        l.endVertex = 1;
        ObjectSet set{};
        set.vertexes = v, set.vertexCount = 2, set.lineDefs = &l, set.lineDefCount = 1, set.mapFormat = 1;
        Framebuffer fb;
        ResizeFramebuffer(fb, 128, 150);
        HDC dc = CreateFramebufferDC(&fb);
        DrawLevelThumbnail(dc, 0, 0, 128, 128, &set, text, 15, 8, 1, 0);
        DeleteDC(dc);
        // Rows 129 to 149 lie below the 128-row drawing. Because the level itself is cut away,
        // this one-line map can stand in for MAP01 when captions are compared.
        return std::vector<uint32_t>(fb.pixels.begin() + 129 * 128, fb.pixels.end());
    };
    Framebuffer fb;
    ResizeFramebuffer(fb, 128, 150);
    HDC dc = CreateFramebufferDC(&fb);
    EXPECT_STREQ(ShowWadFileLevelThumbnail(dc, 0, 0, 128, 128, "MAP01", 1), kFreedoom2);
    DeleteDC(dc);
    std::vector<uint32_t> shown(fb.pixels.begin() + 129 * 128, fb.pixels.end());
    EXPECT_TRUE(shown == strip("freedoom2.wad"));
    // Guards the check above: if the strip stayed blank or ignored its text, both comparisons
    // would match.
    EXPECT_FALSE(shown == strip(kFreedoom2));
}
