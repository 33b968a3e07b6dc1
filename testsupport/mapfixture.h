// mapfixture.h - the set-up of the map view's tests: a main window whose
// map area is 800 x 600, the display colours and freedoom2's palette, and
// levels from freedoom2.wad or drawn in the test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/objects.h"
#include "platform/gdi.h"
#include "platform/window.h"

// A level drawn in the test: vertexes, then linedefs between them
// (front and back sector numbers, -1 for no side), sectors of heights.
struct MiniLine {
    int v1, v2;
    int front, back;  // sector numbers, -1 none
    uint16_t flags = 0x01;
    uint32_t special = 0;
    uint16_t tag = 0;
};
struct MiniSector {
    int16_t floor = 0, ceiling = 128;
    uint16_t special = 0, tag = 0;
};
struct MiniLevel {
    std::vector<Vertex> vertexes;
    std::vector<MiniLine> lines;
    std::vector<MiniSector> sectors;
    std::vector<Thing> things;
};
// Replaces gLevel with the drawn level (each side its own sidedef).
void LoadMiniLevel(const MiniLevel& level);
// Two sectors side by side joined by line 1 (two-sided); lines 0 and 2
// one-sided; a thing of type 3004 (flags 7) in the first.
MiniLevel TwoMiniRooms();

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens freedoom2.wad as the IWAD and reads levelName into gLevel.
    void LoadFreedoom2(const char* levelName);
    // Opens freedoom2.wad and builds the palette, pens and brushes only.
    void LoadPalette();
    // The colour of a client pixel of the main window (0x00RRGGBB).
    uint32_t Pixel(int x, int y);
    // The palette entry's colour (0x00RRGGBB).
    uint32_t PaletteRgb(int index);
    // The colour a colour number draws with.
    uint32_t ColorNumberRgb(int colorNumber);
    // Fits the level and paints it in the current mode.
    // The map as a running tool sees it: without the marks of the current
    // object and the selection.
    void DrawPlainMap();
    void FitAndDraw();
    // Saves the main window with its frame under the build's test output.
    void Snapshot(const std::string& name);
    HWND window = nullptr;
};

// Lays the main window's map area out as 800 x 600 (centre 400, 320).
void LayoutTestMapArea(int width, int height);
