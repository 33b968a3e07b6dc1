// palette_save_run.cpp - the palette editor's Save in a whole run of the
// editor on freedoom2's MAP01: the files and the level are read again, and
// the map behind keeps its view, its picture and the pointer's coordinates.
#include <cstring>
#include <filesystem>
#include <string>

#include "common/appstate.h"
#include "gfxedit/paleditor.h"
#include "gfxedit/palstate.h"
#include "mapview/statusbar.h"
#include "mapview/viewstate.h"
#include "platform/dialog.h"
#include "platform/framebuffer.h"
#include "shell_fixture.h"

namespace {

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

class PaletteSaveRun : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        if (!std::filesystem::exists(kFreedoom2))
            GTEST_SKIP() << "freedoom2 is not installed";
    }
};

// The first run's level choice leaves the project without a stored view;
// the map's own view, its picture and the info line's coordinates must
// outlive the save, which rereads the files and the level behind the open
// palette editor.
TEST_F(PaletteSaveRun, SaveKeepsTheMapsViewAndPicture)
{
    AnswerFirstRunQuestions();
    double origin[2] = {}, originAfter[2] = {};
    float scale = 0, scaleAfter = 0;
    std::string line, lineAfter;
    Framebuffer map, mapAfter;
    int32_t linesAfter = 0;
    uint8_t savedRed = 0;
    HeadlessStep([&] {
        HeadlessMouseMove(gMainWindow, 700, 500);
        UpdateWindow(gMainWindow);
        origin[0] = gViewOriginX;
        origin[1] = gViewOriginY;
        scale = gMapScale;
        line = gInfoLineText;
        map = *GetWindowFramebuffer(gMainWindow);
        SendMessage(gMainWindow, WM_COMMAND, 493, 0);
        ASSERT_NE(gPaletteEditDialog, nullptr);
        gPlaypalData[0] = 77;
        HeadlessAnswerFile("Target PWAD", (dir + "PAL.WAD").c_str());
        HeadlessAnswer("Create File?", 1);
        // The first run's project still asks for its IWAD when it is set up.
        HeadlessAnswer("IWAD = ", IDYES);
        HeadlessClickControl(gPaletteEditDialog, 108);
        UpdateWindow(gMainWindow);
        originAfter[0] = gViewOriginX;
        originAfter[1] = gViewOriginY;
        scaleAfter = gMapScale;
        lineAfter = gInfoLineText;
        mapAfter = *GetWindowFramebuffer(gMainWindow);
        linesAfter = gLevel.lineDefCount;
        savedRed = gPlaypalData[0];
        HeadlessClickControl(gPaletteEditDialog, IDCANCEL);
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run().end);
    EXPECT_EQ(77, savedRed);  // read back from PAL.WAD
    EXPECT_GT(linesAfter, 0);
    EXPECT_EQ(origin[0], originAfter[0]);
    EXPECT_EQ(origin[1], originAfter[1]);
    EXPECT_EQ(scale, scaleAfter);
    EXPECT_EQ(line, lineAfter);
    ASSERT_EQ(map.width, mapAfter.width);
    ASSERT_EQ(map.height, mapAfter.height);
    // The map area (below the menu and the tool strip) is drawn as before:
    // not one pixel of it was filled over.
    int differing = 0;
    for (int y = 60; y < map.height - 40; y++)
        for (int x = 0; x < map.width; x++)
            differing += map.pixels[(size_t)y * map.width + x] != mapAfter.pixels[(size_t)y * map.width + x];
    EXPECT_EQ(0, differing);
}

}  // namespace
