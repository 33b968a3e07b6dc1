// title_show_savers.cpp - the Heretic and Strife screen savers on small
// main WADs drawn here (no such game file is at hand): each holds the
// show's background and its moving pictures as solid blocks of their own
// colours. The show runs on the virtual clock, its pictures move, the
// first key ends it, and without the background it returns at once.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "mapview/palette.h"
#include "platform/headless.h"
#include "shell/titleshow.h"
#include "testsupport/mapfixture.h"
#include "testsupport/savefixture.h"
#include "testsupport/wadfixture.h"

namespace {

// A Doom picture of width x height in one palette colour (one post a
// column, so at most 254 high).
std::vector<uint8_t> SolidPicture(int width, int height, uint8_t color)
{
    std::vector<uint8_t> b;
    for (int v : {width, height, 0, 0}) {
        b.push_back((uint8_t)v);
        b.push_back((uint8_t)(v >> 8));
    }
    const uint32_t columnBytes = (uint32_t)height + 5;
    for (int x = 0; x < width; x++)
        for (int k = 0; k < 4; k++)
            b.push_back((uint8_t)((8 + 4 * (uint32_t)width + x * columnBytes) >> (8 * k)));
    for (int x = 0; x < width; x++) {
        b.insert(b.end(), {0, (uint8_t)height, 0});
        b.insert(b.end(), (size_t)height, color);
        b.insert(b.end(), {0, 255});
    }
    return b;
}

struct SaverGame {
    const char* label;
    const char* level;   // the level marker that, with the others, names the game
    const char* marker;  // a lump only this game holds, or null
    const char* background;
    std::vector<std::string> sprites;  // the moving pictures
    int game;
};

std::vector<std::string> Names(const char* prefix, const char* letters, const char* rotations)
{
    std::vector<std::string> names;
    for (const char* r = rotations; *r; r++)
        for (const char* l = letters; *l; l++)
            names.push_back(std::string(prefix) + *l + *r);
    return names;
}

SaverGame Heretic()
{
    std::vector<std::string> sprites = Names("SRCR", "ABCD", "12345678");
    for (const std::string& n : Names("CHKN", "ABCD", "1"))
        sprites.push_back(n);
    return {"Heretic", "E1M1", nullptr, "MAPE1", sprites, 3};
}

SaverGame Strife()
{
    std::vector<std::string> sprites;
    for (const char* prefix : {"AGRD", "PLAY", "ROB2", "HMN1"})
        for (const std::string& n : Names(prefix, "ABCDEF", "12345678"))
            sprites.push_back(n);
    return {"Strife", "MAP01", "PEASA1", "SS3F4", sprites, 5};
}

class TitleShowSaver : public MapViewTest, public ::testing::WithParamInterface<SaverGame (*)()> {
protected:
    // Writes the game's main WAD (with or without its background), opens
    // it as the IWAD and identifies the game.
    void OpenGame(const SaverGame& g, bool withBackground)
    {
        WadBuilder wad;
        wad.magic = "IWAD";
        wad.Add("PLAYPAL", LumpBytes(kFreedoom2, "PLAYPAL"));
        wad.Add("COLORMAP", LumpBytes(kFreedoom2, "COLORMAP"));
        wad.Add(g.level);
        wad.Add("THINGS");
        if (g.marker)
            wad.Add(g.marker, SolidPicture(8, 8, 4));
        if (withBackground)
            wad.Add(g.background, SolidPicture(200, 150, 200));
        for (const std::string& name : g.sprites)
            wad.Add(name, SolidPicture(20, 30, 112));
        const std::string written = wad.Write(MakeTempDir() + "/SAVER.WAD");
        ASSERT_LT(written.size(), sizeof gMainIwadPath);
        memcpy(gMainIwadPath, written.c_str(), written.size() + 1);
        ASSERT_EQ(0, OpenWad(gMainIwadPath, "IWAD", 0));
        ASSERT_EQ(1, IdentifyIwadGame(window));
        ASSERT_EQ(g.game, gGameKind);
        CreateDisplayPensAndBrushes();
        SetFocus(window);
        gEditorSettings.playMidiAndSound = 0;
    }
    // The client area's pixels on a grid, as one string.
    std::string Look()
    {
        std::string pixels;
        for (int y = 4; y < 600; y += 8)
            for (int x = 4; x < 800; x += 8) {
                uint32_t c = Pixel(x, y);
                pixels.append(reinterpret_cast<const char*>(&c), sizeof c);
            }
        return pixels;
    }
    // How many colours a look holds.
    static size_t Colours(const std::string& look)
    {
        std::vector<uint32_t> seen;
        for (size_t i = 0; i + 4 <= look.size(); i += 4) {
            uint32_t c;
            memcpy(&c, look.data() + i, 4);
            if (std::find(seen.begin(), seen.end(), c) == seen.end())
                seen.push_back(c);
        }
        return seen.size();
    }
};

TEST_P(TitleShowSaver, PicturesMoveUntilTheFirstKey)
{
    const SaverGame g = GetParam()();
    OpenGame(g, true);
    std::string looks[3];
    for (std::string& look : looks) {
        HeadlessWait(1500);
        HeadlessStep([&] { look = Look(); });
    }
    HeadlessKey(VK_SPACE);
    // Reached only when the key did not end the show.
    bool ranOn = false;
    HeadlessStep([&] {
        ranOn = true;
        PlatformExit(3);
    });
    DWORD start = GetTickCount();
    HeadlessOutcome out = HeadlessRun([&] { PaintTitleShow(window, 0, 1, 0); });
    DWORD ran = GetTickCount() - start;
    EXPECT_EQ(HEADLESS_RETURNED, out.end) << g.label;
    EXPECT_FALSE(ranOn) << g.label << ": the key did not end the show";
    EXPECT_GE(ran, 4500u) << g.label;
    EXPECT_LT(ran, 10000u) << g.label;
    for (const std::string& look : looks)
        EXPECT_GE(Colours(look), 2u) << g.label << ": sprites over the background";
    EXPECT_NE(looks[0], looks[1]) << g.label << ": the show stood still";
    EXPECT_NE(looks[1], looks[2]) << g.label << ": the show stood still";
}

TEST_P(TitleShowSaver, WithoutTheBackgroundItReturnsAtOnce)
{
    const SaverGame g = GetParam()();
    OpenGame(g, false);
    HeadlessKey(VK_SPACE);
    const int steps = HeadlessScriptLength();
    const std::string before = Look();
    DWORD start = GetTickCount();
    HeadlessOutcome out = HeadlessRun([&] { PaintTitleShow(window, 0, 1, 0); });
    EXPECT_EQ(HEADLESS_RETURNED, out.end) << g.label;
    EXPECT_EQ(start, GetTickCount()) << g.label << ": no frame ran";
    EXPECT_EQ(steps, HeadlessScriptLength()) << g.label << ": the key is still to come";
    EXPECT_EQ(before, Look()) << g.label << ": nothing drawn";
}

INSTANTIATE_TEST_SUITE_P(Games, TitleShowSaver, ::testing::Values(&Heretic, &Strife),
                         [](const ::testing::TestParamInfo<SaverGame (*)()>& info) {
                             return std::string(info.param().label);
                         });

}  // namespace
