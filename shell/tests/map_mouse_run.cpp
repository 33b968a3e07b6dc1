// The mouse on the open level (freedoom2 MAP01) through the real main
// window: hovering a line makes it current and shows it in the info bar, a
// click selects it, a click on an info-bar flag cell changes that flag, a
// double click in things mode adds a thing, the info bar's offsets field and
// flat pictures reach their editors.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "mapview/viewstate.h"
#include "core/iwad.h"
#include "core/locate.h"
#include "core/memory.h"
#include "core/wad.h"
#include "mapview/infobar.h"
#include "mapview/statusbar.h"
#include "shell/infoclick.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "shell/tests/shell_fixture.h"

namespace {

class MapMouseRun : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        FirstRunAndClose();
    }
};

POINT LineMiddle(int32_t L)
{
    const LineDef& l = gLevel.lineDefs[L];
    const Vertex& a = gLevel.vertexes[l.startVertex];
    const Vertex& b = gLevel.vertexes[l.endVertex];
    return POINT{MapToScreenX((a.x + b.x) / 2.0), MapToScreenY((a.y + b.y) / 2.0)};
}

// Adds steps at the end of the script while the run goes on.
void Then(std::function<void()> step) { HeadlessStep(std::move(step)); }

TEST_F(MapMouseRun, HoverClickAndFlagCellOnMap01)
{
    int32_t hovered = -1, shown = -1, selected = -1;
    uint16_t flagsBefore = 0, flagsAfter = 0;
    HeadlessType("l");
    Then([&] {
        gEditorSettings.selectOnClick = 1;
        gEditorSettings.infoBottom = 1;
        gEditorSettings.doubleClickSpeed = 300;
        POINT p = LineMiddle(492);
        HeadlessMouseMove(gMainWindow, p.x, p.y);
        Then([&, p] {
            hovered = gCurrentObject;
            shown = gLastInfoObject[1];
            HeadlessClick(gMainWindow, p.x, p.y, HEADLESS_LEFT);
            HeadlessWait(400);
            Then([&] {
                selected = gSelection ? (int32_t)gSelection->value : -1;
                flagsBefore = gLevel.lineDefs[492].flags;
                // The "secret" cell: the fifth of the first column.
                int step = 0;
                InfoFlagCellLayout(OBJ_LINEDEFS, &step);
                RECT r = InfoFlagCellRect(gInfoFlagCells.lineDefs, 0, 4, step);
                HeadlessClick(gMainWindow, (r.left + r.right) / 2, (r.top + r.bottom) / 2, HEADLESS_LEFT);
                Then([&] {
                    flagsAfter = gLevel.lineDefs[492].flags;
                    gLevel.changes = gLevel.geometryChanges = 0;
                    PostMessage(gMainWindow, WM_CLOSE, 0, 0);
                });
            });
        });
    });
    Run();
    EXPECT_EQ(492, hovered);
    EXPECT_EQ(492, shown);
    EXPECT_EQ(492, selected);
    EXPECT_EQ(0, flagsBefore & 0x20);
    EXPECT_EQ(flagsBefore | 0x20, flagsAfter);
}

TEST_F(MapMouseRun, EnterUnansweredAndAMiddleClickChangeNothing)
{
    uint16_t changes = 1;
    HeadlessType("l");
    HeadlessKey(VK_RETURN);
    Then([&] {
        HeadlessMouseDown(gMainWindow, 300, 300, HEADLESS_MIDDLE);
        HeadlessMouseUp(gMainWindow, 300, 300, HEADLESS_MIDDLE);
        Then([&] {
            changes = gLevel.changes;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    });
    Run();
    EXPECT_EQ(0, changes);
}

// A held left button in vertexes mode draws the select box: the vertexes
// inside it, and only those, end up selected.
TEST_F(MapMouseRun, HeldLeftButtonBoxSelectsTheVertexesInside)
{
    int inside = 0, outside = 0, selected = 0;
    HeadlessType("v");
    Then([&] {
        gEditorSettings.doubleClickSpeed = 300;
        // A box around vertex 0, 40 pixels on each side.
        const Vertex& v0 = gLevel.vertexes[0];
        int cx = MapToScreenX(v0.x), cy = MapToScreenY(v0.y);
        HeadlessMouseMove(gMainWindow, cx - 40, cy - 40);
        HeadlessMouseDown(gMainWindow, cx - 40, cy - 40, HEADLESS_LEFT);
        HeadlessWait(400);
        HeadlessMouseMove(gMainWindow, cx, cy);
        HeadlessMouseMove(gMainWindow, cx + 40, cy + 40);
        HeadlessMouseUp(gMainWindow, cx + 40, cy + 40, HEADLESS_LEFT);
        Then([&, cx, cy] {
            double x1 = ScreenToMapX(cx - 40), x2 = ScreenToMapX(cx + 40);
            double y1 = ScreenToMapY(cy + 40), y2 = ScreenToMapY(cy - 40);
            for (const IndexNode* n = gSelection; n; n = n->next) {
                const Vertex& v = gLevel.vertexes[n->value];
                selected++;
                (v.x >= x1 && v.x <= x2 && v.y >= y1 && v.y <= y2 ? inside : outside)++;
            }
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    });
    Run();
    EXPECT_GT(selected, 0);
    EXPECT_EQ(selected, inside);
    EXPECT_EQ(0, outside);
}

// The info bar's sector and thing boxes open the sector and thing dialogs
// on the current object; cancelled, they change nothing.
TEST_F(MapMouseRun, InfoBarOpensTheSectorAndThingDialogs)
{
    int sectorDialogs = 0, thingDialogs = 0;
    uint16_t changes = 1;
    HeadlessAnswerWith("Sector 0 (h=", [&](HWND dlg) {
        sectorDialogs++;
        HeadlessClickControl(dlg, IDCANCEL);
    });
    HeadlessAnswerWith("Thing 0 Player 1 Start", [&](HWND dlg) {
        thingDialogs++;
        HeadlessClickControl(dlg, IDCANCEL);
    });
    HeadlessType("s");
    Then([&] {
        gCurrentObject = 0;
        EditSectorTypeFromPanel(gMainWindow, -1, -1, 0);
    });
    HeadlessType("t");
    Then([&] {
        gCurrentObject = 0;
        OpenThingEditFromType(gMainWindow);
        changes = gLevel.changes;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(1, sectorDialogs);
    EXPECT_EQ(1, thingDialogs);
    EXPECT_EQ(0, changes);
}

// A double click in things mode adds a copy of the current thing at the
// pointer, snapped to the grid, made current, one Undo away.
TEST_F(MapMouseRun, DoubleClickInThingsModeAddsTheCurrentThingAtThePointer)
{
    int32_t countBefore = 0, countAfter = 0, countUndone = 0, current = -1;
    uint16_t typeOfCurrent = 0;
    Thing added{};
    int32_t expectX = 0, expectY = 0;
    HeadlessType("t");
    Then([&] {
        gEditorSettings.doubleClickSpeed = 300;
        gCurrentObject = 5;
        typeOfCurrent = gLevel.things[5].type;
        countBefore = gLevel.thingCount;
        const Thing t = gLevel.things[5];
        int x = MapToScreenX(t.x + 200), y = MapToScreenY(t.y + 200);
        expectX = (int32_t)ScreenToMapX(x);
        expectY = (int32_t)ScreenToMapY(y);
        SnapToGrid(&expectX, &expectY);
        HeadlessClick(gMainWindow, x, y, HEADLESS_LEFT);
        HeadlessClick(gMainWindow, x, y, HEADLESS_LEFT);
        HeadlessWait(400);
        Then([&] {
            countAfter = gLevel.thingCount;
            current = gCurrentObject;
            if (countAfter > countBefore)
                added = gLevel.things[countAfter - 1];
            HeadlessKeyDown(VK_CONTROL);
            HeadlessKey('Z');
            HeadlessKeyUp(VK_CONTROL);
            Then([&] {
                countUndone = gLevel.thingCount;
                gLevel.changes = gLevel.geometryChanges = 0;
                PostMessage(gMainWindow, WM_CLOSE, 0, 0);
            });
        });
    });
    Run();
    ASSERT_EQ(countBefore + 1, countAfter);
    EXPECT_EQ(countAfter - 1, current);
    EXPECT_EQ(typeOfCurrent, added.type);
    EXPECT_EQ(expectX, added.x);
    EXPECT_EQ(expectY, added.y);
    EXPECT_EQ(countBefore, countUndone);
}

// The info line follows the click or key that changed what it shows, with
// the pointer resting where it is: a click on a thing selects it (Sel=1);
// in linedef mode the thing under the pointer is named, a click selects a
// line (no more names while a selection exists) and C clears it (named
// again).
TEST_F(MapMouseRun, TheInfoLineFollowsTheClickAndTheKeyAtOnce)
{
    // The info line after each input: the selection count it shows (from
    // the count at the start, which index lists of the runs before may
    // hold) and the object it names.
    std::vector<std::string> seen;
    int first = -1;
    auto note = [&] {
        int count = atoi(gInfoLineText + 4);
        if (first < 0)
            first = count;
        seen.push_back("Sel+" + std::to_string(count - first) + " |" + gInfoLineUnder);
    };
    int32_t t = -1;
    HeadlessType("t");
    Then([&] {
        gEditorSettings.doubleClickSpeed = 300;
        // A thing well away from every vertex, in the map area.
        for (int32_t i = 0; i < gLevel.thingCount && t < 0; i++) {
            const Thing& th = gLevel.things[i];
            const int x = MapToScreenX(th.x), y = MapToScreenY(th.y);
            bool clear = x > 50 && y > 50 && x < gMapWidth - 50 && y < gMapHeight - 200 && i != gCurrentObject;
            for (int32_t v = 0; v < gLevel.vertexCount && clear; v++)
                clear = std::abs(gLevel.vertexes[v].x - th.x) + std::abs(gLevel.vertexes[v].y - th.y) > 96;
            if (clear)
                t = i;
        }
        ASSERT_GE(t, 0);
        const int x = MapToScreenX(gLevel.things[t].x), y = MapToScreenY(gLevel.things[t].y);
        HeadlessMouseMove(gMainWindow, x, y);
        Then(note);
        HeadlessClick(gMainWindow, x, y, HEADLESS_LEFT);
        HeadlessWait(1000);  // no double click with the next
        Then(note);
        HeadlessType("l");
        Then(note);
        HeadlessClick(gMainWindow, x, y, HEADLESS_LEFT);
        HeadlessWait(1000);
        Then(note);
        HeadlessType("c");
        Then([&] {
            note();
            gLevel.changes = gLevel.geometryChanges = 0;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    });
    Run();
    const std::string thing = "Thing=" + std::to_string(t);
    EXPECT_EQ((std::vector<std::string>{"Sel+0 | Nothing", "Sel+1 | Nothing", "Sel+0 |" + thing, "Sel+1 | Nothing",
                                        "Sel+0 |" + thing}),
              seen);
}

// The info bar's fields reach their editors: typed offsets go to the side
// shown, and the key C over the floor picture copies the ceiling flat there.
TEST_F(MapMouseRun, InfoBarOffsetsAndTheFlatKey)
{
    SideDef sideAfter{};
    char floorAfter[9] = {}, ceiling[9] = {}, floorUndone[9] = {}, floorBefore[9] = {};
    int32_t sideNumber = -1;
    std::function<void()> FlatKey;
    HeadlessAnswerWith("Interactive X,Y Adjust", [](HWND dlg) {
        SetDlgItemText(dlg, 1248, "-8");
        SetDlgItemText(dlg, 1249, "16");
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessType("l");
    Then([&] {
        gEditorSettings.infoBottom = 1;
        gCurrentObject = 492;
        FreeIndexList(&gSelection);
        sideNumber = (int32_t)gLevel.lineDefs[492].frontSide;
        RefreshInfoPanel(gMainWindow, 492);
        const InfoHotBox r = gInfoHot.side1Offsets;
        HeadlessMouseMove(gMainWindow, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        HeadlessClick(gMainWindow, (r.left + r.right) / 2, (r.top + r.bottom) / 2, HEADLESS_LEFT);
        HeadlessWait(400);
        Then([&] {
            sideAfter = gLevel.sideDefs[sideNumber];
            HeadlessType("s");
            Then(FlatKey);
        });
    });
    FlatKey = [&] {
        gCurrentObject = 0;
        memcpy(floorBefore, gLevel.sectors[0].floorFlat, 8);
        memcpy(ceiling, gLevel.sectors[0].ceilingFlat, 8);
        RefreshInfoPanel(gMainWindow, 0);
        const InfoHotBox r = gInfoHot.floorFlat;
        HeadlessMouseMove(gMainWindow, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        HeadlessType("c");
        Then([&] {
            memcpy(floorAfter, gLevel.sectors[0].floorFlat, 8);
            HeadlessKeyDown(VK_CONTROL);
            HeadlessKey('Z');
            HeadlessKeyUp(VK_CONTROL);
            Then([&] {
                memcpy(floorUndone, gLevel.sectors[0].floorFlat, 8);
                gLevel.changes = gLevel.geometryChanges = 0;
                PostMessage(gMainWindow, WM_CLOSE, 0, 0);
            });
        });
    };
    Run();
    ASSERT_GE(sideNumber, 0);
    EXPECT_EQ(-8, sideAfter.xOffset);
    EXPECT_EQ(16, sideAfter.yOffset);
    EXPECT_STREQ(ceiling, floorAfter);
    EXPECT_STREQ(floorBefore, floorUndone);
    EXPECT_STRNE(ceiling, floorBefore);
}

// The info bar's argument rows of a thing open the argument editor on the
// selection; the answer is one undo step.
TEST_F(MapMouseRun, ThingArgumentEditorFromTheInfoBarIsOneUndoStep)
{
    uint8_t edited = 0, undone = 9;
    int32_t format = 0;
    HeadlessAnswerWith("EditHexenArgs", [](HWND dlg) {
        SetDlgItemText(dlg, 1248, "7");
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessType("t");
    Then([&] {
        FreeIndexList(&gSelection);
        gCurrentObject = 5;
        format = gMapFormat;
        gMapFormat = 4;  // things have arguments in the Hexen format only
        // The click on the rows: the editor waits for its button's release.
        HeadlessMouseUp(gMainWindow, 300, 300, HEADLESS_LEFT);
        EditThingArgsFromPanel(gMainWindow);
        edited = gLevel.things[5].args[0];
        gMapFormat = format;
        HeadlessKeyDown(VK_CONTROL);
        HeadlessKey('Z');
        HeadlessKeyUp(VK_CONTROL);
        Then([&] {
            undone = gLevel.things[5].args[0];
            gLevel.changes = gLevel.geometryChanges = 0;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    });
    Run();
    EXPECT_EQ(7, edited);
    EXPECT_EQ(0, undone);
}

}  // namespace
