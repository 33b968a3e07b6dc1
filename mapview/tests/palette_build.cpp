// The display palettes: the logical palette build byte for byte, PLAYPAL
// and COLORMAP from freedoom2 and from PWADs, damaged PWAD lumps passed over.
#include <cstring>

#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "core/fileio.h"
#include "core/wad.h"
#include "testsupport/mapfixture.h"
#include "mapview/palette.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "testsupport/wadfixture.h"

namespace {

class PaletteBuild : public MapViewTest {
protected:
    // A ramp palette: entry i is (i, 255 - i, i / 2).
    void Ramp(uint8_t rgb[768])
    {
        for (int i = 0; i < 256; i++) {
            rgb[i * 3] = (uint8_t)i;
            rgb[i * 3 + 1] = (uint8_t)(255 - i);
            rgb[i * 3 + 2] = (uint8_t)(i / 2);
        }
    }
    PALETTEENTRY Entry(HPALETTE p, int i)
    {
        PALETTEENTRY e{};
        GetPaletteEntries(p, (UINT)i, 1, &e);
        return e;
    }
    std::vector<uint8_t> FreedoomPlaypal()
    {
        FILE* f = fopen(kFreedoom2, "rb");
        WadHeader h;
        EXPECT_EQ(fread(&h, sizeof h, 1, f), 1u);
        std::vector<WadDiskEntry> dir((size_t)h.entryCount);
        fseek(f, h.dirOffset, SEEK_SET);
        EXPECT_EQ(fread(dir.data(), sizeof(WadDiskEntry), dir.size(), f), dir.size());
        std::vector<uint8_t> bytes;
        for (const WadDiskEntry& e : dir)
            if (strncmp(e.name, "PLAYPAL", 8) == 0) {
                bytes.resize((size_t)e.size);
                fseek(f, e.offset, SEEK_SET);
                EXPECT_EQ(fread(bytes.data(), 1, bytes.size(), f), bytes.size());
            }
        fclose(f);
        return bytes;
    }
    HPALETTE palette = nullptr;
    uint8_t in[768], out[768];
};

TEST_F(PaletteBuild, ReservedColourExplicitBlackAndBrightness)
{
    Ramp(in);
    BuildLogicalPalette(&palette, in, out, 50, 251, 0, 255, 255);
    PALETTEENTRY e251 = Entry(palette, 251), e0 = Entry(palette, 0), e100 = Entry(palette, 100);
    EXPECT_EQ(e251.peRed, 0);
    EXPECT_EQ(e251.peGreen, 255);
    EXPECT_EQ(e251.peBlue, 255);
    EXPECT_EQ(e0.peFlags, PC_EXPLICIT);
    EXPECT_EQ(e0.peRed + e0.peGreen + e0.peBlue, 0);
    EXPECT_EQ(gPaletteQuads[0].rgbRed + gPaletteQuads[0].rgbGreen + gPaletteQuads[0].rgbBlue, 0);
    // Half brighter, capped at 255; rgbOut keeps the colours without it.
    EXPECT_EQ(e100.peRed, 150);
    EXPECT_EQ(e100.peGreen, 232);  // 155 * 1.5 = 232.5, truncated
    EXPECT_EQ(e100.peBlue, 75);
    EXPECT_EQ(Entry(palette, 200).peRed, 255);
    EXPECT_EQ(e100.peFlags, PC_NOCOLLAPSE);
    EXPECT_EQ(gPaletteQuads[100].rgbRed, 150);
    EXPECT_EQ(out[100 * 3], 100);
    EXPECT_EQ(out[251 * 3 + 1], 255);

    // A reserved index of 0 applies no brightness and reserves nothing.
    BuildLogicalPalette(&palette, in, out, 50, 0, 0, 255, 255);
    EXPECT_EQ(Entry(palette, 100).peRed, 100);
    EXPECT_EQ(Entry(palette, 0).peFlags, PC_NOCOLLAPSE);
    EXPECT_EQ(Entry(palette, 251).peRed, 251);

    // An index past the palette reserves nothing either (and writes nowhere).
    BuildLogicalPalette(&palette, in, out, 50, 300, 1, 2, 3);
    EXPECT_EQ(Entry(palette, 255).peRed, 255);
    EXPECT_EQ(memcmp(out, in, 768), 0);

    // A negative index gives a grey ramp without brightness.
    BuildLogicalPalette(&palette, in, out, 80, -1, 0, 0, 0);
    EXPECT_EQ(Entry(palette, 77).peRed, 77);
    EXPECT_EQ(Entry(palette, 77).peGreen, 77);
    EXPECT_EQ(out[77 * 3 + 2], 77);
    DeleteObject(palette);
}

TEST_F(PaletteBuild, Freedoom2PlaypalWithPaletteNumber)
{
    std::vector<uint8_t> playpal = FreedoomPlaypal();
    ASSERT_EQ(playpal.size(), 768u * 14);
    LoadFreedoom2("MAP01");
    EXPECT_EQ(memcmp(gGamePalette, playpal.data(), 768), 0);
    LoadDisplayPalette(window, 2);
    EXPECT_EQ(memcmp(gGamePalette, playpal.data() + 768 * 2, 768), 0);
    // A palette the lump does not hold: palette 0.
    LoadDisplayPalette(window, 40);
    EXPECT_EQ(memcmp(gGamePalette, playpal.data(), 768), 0);
    // The work palette carries the reserved colour (251: 255, 0, 255).
    EXPECT_EQ(gWorkPalette[251 * 3], 255);
    EXPECT_EQ(gWorkPalette[251 * 3 + 1], 0);
    // After the build the colour table holds the map palette's colours,
    // even when the picture brightness differs.
    gDisplayConfig.displayBrightness = 0;
    gDisplayConfig.paletteBrightness = 60;
    LoadDisplayPalette(window, 0);
    for (int i = 1; i < 256; i++) {
        if (i != 251) {
            ASSERT_EQ(gPaletteQuads[i].rgbRed, playpal[i * 3]) << i;
        }
    }
}

TEST_F(PaletteBuild, PwadPaletteAndColormapOnlyWhenUsable)
{
    std::vector<uint8_t> playpal = FreedoomPlaypal();
    LoadFreedoom2("MAP01");
    std::string dir = MakeTempDir();
    std::vector<uint8_t> pwadPal(768 * 2, 0);
    for (int i = 0; i < 768 * 2; i++)
        pwadPal[i] = (uint8_t)(i * 7);
    std::vector<uint8_t> colormap(256 * 34);
    for (int i = 0; i < 256; i++)
        colormap[i] = (uint8_t)(255 - i);
    static char path1[260], path2[260];
    snprintf(path1, sizeof path1, "%s",
             WadBuilder().Add("PLAYPAL", pwadPal).Add("COLORMAP", colormap).Write(dir + "pal.wad").c_str());
    snprintf(gProjectWadList[0], 260, "%s", path1);
    ASSERT_GE(OpenPwad(gProjectWadList[0], 0, 0), 1);
    gEditorSettings.usePwadPalette = 0;
    LoadDisplayPalette(window, 0);
    EXPECT_EQ(memcmp(gGamePalette, playpal.data(), 768), 0);

    gEditorSettings.usePwadPalette = 1;
    LoadDisplayPalette(window, 1);
    EXPECT_EQ(memcmp(gGamePalette, pwadPal.data() + 768, 768), 0);
    // The map palette goes through COLORMAP row 0: entry 10 shows PLAYPAL 245.
    PALETTEENTRY e = Entry(gMapPalette, 10);
    gDisplayConfig.displayBrightness = 0;
    LoadDisplayPalette(window, 0);
    e = Entry(gMapPalette, 10);
    EXPECT_EQ(e.peRed, pwadPal[245 * 3]);

    // A second PWAD whose PLAYPAL and COLORMAP are too short: passed over.
    snprintf(path2, sizeof path2, "%s",
             WadBuilder()
                 .Add("PLAYPAL", std::vector<uint8_t>(100, 9))
                 .Add("COLORMAP", std::vector<uint8_t>(10, 9))
                 .Write(dir + "short.wad")
                 .c_str());
    snprintf(gProjectWadList[1], 260, "%s", path2);
    ASSERT_GE(OpenPwad(gProjectWadList[1], 0, 0), 1);
    LoadDisplayPalette(window, 0);
    EXPECT_EQ(memcmp(gGamePalette, playpal.data(), 768), 0);
    e = Entry(gMapPalette, 10);
    EXPECT_EQ(e.peRed, playpal[10 * 3]);
}

// The main file gone away (moved, its drive unplugged) while the editor
// runs: a palette change says which file and why and keeps the colours;
// the program goes on.
TEST_F(PaletteBuild, AMainFileThatWentAwayKeepsTheColours)
{
    std::vector<uint8_t> playpal = FreedoomPlaypal();
    LoadFreedoom2("MAP01");
    std::string gone = MakeTempDir() + "freedoom2.wad";
    char kept[128];
    memcpy(kept, gMainIwadPath, sizeof kept);
    snprintf(gMainIwadPath, sizeof gMainIwadPath, "%s", gone.c_str());
    FILE* open = gWadSlots[0].stream;
    gWadSlots[0].stream = nullptr;
    HeadlessAnswer(
        ("Couldn't open " + gone + "\n\nNo such file or directory\n\nThe colours stay as they were.").c_str(), IDOK);
    int loaded = -1;
    HeadlessOutcome out = HeadlessRun([&] { loaded = LoadDisplayPalette(window, 1); });
    gWadSlots[0].stream = open;
    memcpy(gMainIwadPath, kept, sizeof kept);
    EXPECT_EQ(HEADLESS_RETURNED, out.end);
    EXPECT_EQ(0, loaded);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(memcmp(gGamePalette, playpal.data(), 768), 0);
}

}  // namespace
