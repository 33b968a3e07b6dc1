// tools_fixture.h - the interactive tools' tests: the edit tools' set-up
// plus a main window whose map area is 800 x 600, the map's pens from
// freedoom2's palette, and the view at scale 1 with map point (0, 0) at
// the view centre.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "testsupport/levelfixture.h"
#include "platform/headless.h"
#include "platform/window.h"

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The blank level, a freedoom level (freedoom2's by name) or a sketch,
    // in the window at scale 1 (the textures are freedoom2's).
    void UseBlankLevel();
    void UseFreedoomLevel(const char* wad, const char* name);
    void UseFreedoom2Level(const char* name);
    void UseSketch(const Sketch& sketch);
    // Client pixel of a map point.
    int SX(double x) const;
    int SY(double y) const;
    // Scripted input at map points.
    void Move(double x, double y);
    void Click(double x, double y, HeadlessButton button = HEADLESS_LEFT);
    void Snapshot(const std::string& name);
    HWND window = nullptr;
};

// The LineDraw tool as the dispatcher runs it (the script was set before).
void RunLineDraw();
