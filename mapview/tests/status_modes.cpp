// The status bar, title and info line; Tab and the other mode changes
// carrying the selection; the current object after deletions.
#include <algorithm>
#include <cstring>

#include "common/appstate.h"
#include "common/controlio.h"
#include "common/gdires.h"
#include "mapview/viewstate.h"
#include "core/memory.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "testsupport/mapfixture.h"
#include "mapview/editmode.h"
#include "mapview/mapdraw.h"
#include "mapview/view.h"
#include "platform/backend.h"
#include "platform/dialog.h"

namespace {

class StatusAndModes : public MapViewTest {
protected:
    std::string Part(int i)
    {
        std::vector<std::string> texts;
        GetStatusBarParts(gStatusBar, nullptr, &texts);
        return i < (int)texts.size() ? texts[i] : "<none>";
    }
    int Raised(int i) { return HIWORD(SendMessage(gStatusBar, SB_GETTEXTLENGTH, (WPARAM)i, 0)) != 0; }
    std::vector<uint32_t> Values(const IndexNode* list)
    {
        std::vector<uint32_t> v;
        for (; list; list = list->next)
            v.push_back(list->value);
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(StatusAndModes, PartsAndTheirTexts)
{
    LoadMiniLevel({});
    SetStandardStatusParts();
    gEditorSettings.snapToGrid = 1;
    gEditorSettings.selectOnClick = 0;
    gEditorSettings.centerMode = 1;
    gEditorSettings.autoEditMode = 0;
    gEditorSettings.vertexMergeDrag = gEditorSettings.lineMergeDrag = gEditorSettings.lineMergePaste = 1;
    gEditorSettings.vertexSplitDrag = 0;
    gLevel.changes = 1;
    gLevel.geometryChanges = 0;
    ShowStatusAll(2, "MAP01", "C:\\WADS\\MYMAP.WAD", 0.125f, 0, 5);
    EXPECT_EQ(Part(0), "LINEDEFS");
    EXPECT_TRUE(Raised(0));
    EXPECT_EQ(Part(3), "Scale 0.13");  // printf alone would give 0.12
    EXPECT_EQ(Part(4), "Grid 0");
    EXPECT_EQ(Part(5), "Speed 5");
    EXPECT_EQ(Part(6), "Snap=ON");
    EXPECT_EQ(Part(7), "AutoSel=OFF");
    EXPECT_EQ(Part(8), "Change=YES");
    EXPECT_EQ(Part(9), "Node=NO");
    EXPECT_FALSE(Raised(9));
    EXPECT_EQ(Part(10), "Center=Cursor");
    EXPECT_EQ(Part(11), "AutoEdit=OFF");
    EXPECT_EQ(Part(12), "3DEdit=ON");  // only "Vertex Split" off
    gLevel.geometryChanges = 3;
    ShowStatusChanged();
    EXPECT_EQ(Part(9), "Node=YES");
    EXPECT_TRUE(Raised(9));
    gEditorSettings.vertexSplitDrag = 1;
    ShowStatus3DEdit();
    EXPECT_EQ(Part(12), "3DEdit=OFF");

    std::vector<int> rights;
    GetStatusBarParts(gStatusBar, &rights, nullptr);
    ASSERT_EQ(rights.size(), 13u);
    EXPECT_EQ(rights[12], 854);
    ShowStatusToolText("RECTANGLES");
    GetStatusBarParts(gStatusBar, &rights, nullptr);
    EXPECT_EQ(rights[0], 380);
    EXPECT_EQ(Part(0), "RECTANGLES");
}

TEST_F(StatusAndModes, TitleNamesLevelFileAndBackups)
{
    gAutosaveCount = 2;
    SetMainWindowTitle("MAP01", "C:\\WADS\\MYMAP.WAD");
    char title[200];
    GetWindowText(window, title, sizeof title);
    EXPECT_STREQ(title, "Voskmar - MAP01 - MYMAP.WAD (bkp2)");
    gAutosaveCount = 0;
    gSecondCopy = 1;
    SetMainWindowTitle("E1M1", "/home/me/wads/one.wad");
    GetWindowText(window, title, sizeof title);
    EXPECT_STREQ(title, "COPY Voskmar - E1M1 - one.wad");
}

TEST_F(StatusAndModes, InfoLineSnapsLikeTheEditingTools)
{
    gEditorSettings.snapToGrid = 1;
    struct Case {
        int grid, x, y, wantX, wantY;
    } cases[] = {{64, 100, -33, 128, -64},
                 {64, 95, 31, 64, 0},
                 {24, 100, -33, 96, -24},
                 {4096, 3000, -1000, 4096, 0},
                 {0, 17, -3, 17, -3}};
    gMapScale = 1.0f;
    gViewOriginX = gViewOriginY = 0;
    for (const Case& c : cases) {
        gGridSize = (int16_t)c.grid;
        int32_t mx, my;
        InfoLinePosition(gViewCenterX + c.x, gViewCenterY - c.y, 1, &mx, &my);
        EXPECT_EQ(mx, c.wantX) << c.grid;
        EXPECT_EQ(my, c.wantY) << c.grid;
    }
}

TEST_F(StatusAndModes, InfoLineDrawsInTheFrame)
{
    LoadFreedoom2("MAP01");
    gProjectName = "DOOM2";
    int frame = GetWindowFrameHeight(window);
    ASSERT_EQ(frame, 40);
    Framebuffer client = *GetWindowFramebuffer(window);
    DrawInfoLine(window, 10, 20, 7, 1234567, 0);
    Framebuffer* strip = GetWindowFrameFramebuffer(window);
    // The boxes' white insides in the menu row; the client area untouched.
    auto at = [&](int x, int y) { return strip->pixels[(size_t)y * strip->width + x] & 0xFFFFFF; };
    EXPECT_EQ(at(800 - 200 + 150, frame - 4), 0xFFFFFFu);
    EXPECT_EQ(at(800 - 284 + 70, frame - 4), 0xFFFFFFu);
    EXPECT_EQ(GetWindowFramebuffer(window)->pixels, client.pixels);
    Snapshot("info_line");
}

// Tab and the mode commands carry the selection by the conversion table.
//
//    v3 +----L2----+ v2        sector 0: lines 0-3 (front)
//       |          |           sector 1: line 4 (front), line 2 (back)
//      L3   S0    L1
//       |          |
//    v0 +----L0----+ v1 --L4-- v4
TEST_F(StatusAndModes, ModeChangesConvertTheSelection)
{
    MiniLevel m;
    m.vertexes = {{0, 0}, {64, 0}, {64, 64}, {0, 64}, {128, 0}};
    m.sectors = {{}, {}};
    m.lines = {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, 1}, {3, 0, 0, -1}, {1, 4, 1, -1}};
    LoadMiniLevel(m);
    LoadPalette();
    struct Case {
        int from, to;
        std::vector<uint32_t> selected, expected;
    } cases[] = {
        {2, 8, {0, 1, 2, 3}, {0}},  // all of sector 0's lines: sector 0
        {2, 8, {0, 1, 2}, {}},      // one line missing: none
        {8, 2, {1}, {2, 4}},        // sector 1: its lines
        {2, 4, {0, 4}, {0, 1, 4}},  // both ends of each line, once
        {4, 2, {0, 1, 2}, {0, 1}},  // lines with both ends selected
        {2, 1, {0}, {}},            // to things: empty
        {4, 8, {0, 1}, {}},         // vertexes to sectors: empty
    };
    for (const Case& c : cases) {
        FreeIndexList(&gSelection);
        for (uint32_t v : c.selected)
            PushIndex(&gSelection, v);
        gEditMode = (uint16_t)c.from;
        gPrevEditMode = (uint16_t)c.from;
        gEditMode = (uint16_t)c.to;
        SwitchEditMode(window);
        EXPECT_EQ(Values(gSelection), c.expected) << c.from << " -> " << c.to;
        EXPECT_EQ(Part(0), GetModeName(c.to));
    }
    // Tab cycles things, vertexes, linedefs, sectors; Shift+Tab back.
    gEditMode = 1;
    int order[] = {4, 2, 8, 1};
    for (int want : order) {
        HandleMapKey(window, WM_CHAR, '\t', 1, 0);
        EXPECT_EQ(gEditMode, want);
    }
    HandleMapKey(window, WM_CHAR, CMD_MODE_LAST, 1, 0);
    EXPECT_EQ(gEditMode, 8);
    FreeIndexList(&gSelection);
}

TEST_F(StatusAndModes, GoToObjectAndStaleCurrentObjects)
{
    LoadFreedoom2("MAP01");
    gEditMode = 2;
    PushIndex(&gSelection, 5);
    PushIndex(&gSelection, 900);
    GoToObject(window, 8, 17);
    EXPECT_EQ(gEditMode, 8);
    EXPECT_EQ(gCurrentObject, 17);
    EXPECT_EQ(gSelection, nullptr);  // linedef numbers would name other sectors
    PushIndex(&gSelection, 3);
    GoToObject(window, 8, 20);  // same mode: the selection stays
    EXPECT_NE(gSelection, nullptr);
    GoToObject(window, 3, 1);  // a sidedef: its linedef
    EXPECT_EQ(gEditMode, 2);
    EXPECT_TRUE(gLevel.lineDefs[gCurrentObject].frontSide == 1 || gLevel.lineDefs[gCurrentObject].backSide == 1);
    gCurrentObject = gLevel.lineDefCount + 3;  // left behind by deletions
    EXPECT_EQ(CurrentObjectIndex(), -1);
    RedrawMap(window, nullptr, &gMapRect, 1, 0);  // treats it as none
    // and picks anew: the pointer still sits on the sidedef's linedef.
    ASSERT_GE(CurrentObjectIndex(), 0);
    EXPECT_TRUE(gLevel.lineDefs[gCurrentObject].frontSide == 1 || gLevel.lineDefs[gCurrentObject].backSide == 1);
    FreeIndexList(&gSelection);
}

}  // namespace
