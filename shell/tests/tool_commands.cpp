// tool_commands.cpp - the LineDraw tool through the whole editor on
// freedoom2 MAP01: Ctrl+D and scripted clicks draw a room in open space.
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "mapview/viewstate.h"
#include "core/objects.h"
#include "core/undo.h"
#include "core/wad.h"
#include "shell_fixture.h"

bool ReferencesInRange();

class ToolCommandTest : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        FirstRunAndClose();
    }
};

TEST_F(ToolCommandTest, CtrlDDrawsARoomInOpenSpaceOnMap01)
{
    int32_t lines = 0, sectors = 0, linesAfter = 0, sectorsAfter = 0, linesUndone = 0;
    bool inRange = false;
    // The window exists once the level is open: the clicks are scripted then.
    HeadlessStep([&] {
        lines = gLevel.lineDefCount;
        sectors = gLevel.sectorCount;
        // Client point (400, 300) shows map point (-6000, -6000), far from
        // the level; one pixel is one map unit.
        gMapScale = 1.0f;
        gViewOriginX = -6000 + (400 - gViewCenterX);
        gViewOriginY = -6000 - (300 - gViewCenterY);
        gEditorSettings.snapToGrid = 0;
        HWND w = gMainWindow;
        HeadlessKeyDown(VK_CONTROL);
        HeadlessKey('D');
        HeadlessKeyUp(VK_CONTROL);
        for (auto [x, y] : {std::pair{340, 240}, {460, 240}, {460, 360}, {340, 360}}) {
            HeadlessMouseMove(w, x, y);
            HeadlessClick(w, x, y, HEADLESS_LEFT);
        }
        HeadlessClick(w, 420, 420, HEADLESS_RIGHT);
        HeadlessClick(w, 430, 420, HEADLESS_RIGHT);
        HeadlessStep([&] {
            linesAfter = gLevel.lineDefCount;
            sectorsAfter = gLevel.sectorCount;
            inRange = ReferencesInRange();
        });
        HeadlessKeyDown(VK_CONTROL);
        HeadlessKey('Z');
        HeadlessKeyUp(VK_CONTROL);
        HeadlessStep([&] {
            linesUndone = gLevel.lineDefCount;
            // Closing without the question of unsaved changes.
            gLevel.changes = 0;
            gLevel.geometryChanges = 0;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    });
    Run();
    EXPECT_EQ(lines + 4, linesAfter);
    EXPECT_EQ(sectors + 1, sectorsAfter);
    EXPECT_TRUE(inRange);
    EXPECT_EQ(lines, linesUndone);
}
