// drag_rotate_tools.cpp - the object drag, rotate and scale, the thing turn,
// the arc, the select box and the same-tag mode, driven by scripted input;
// every check reads the level records afterwards.
#include <algorithm>
#include <set>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "core/undo.h"
#include "testsupport/playtest.h"
#include "core/wad.h"
#include "edittools/arctool.h"
#include "edittools/dragtools.h"
#include "edittools/rotatetool.h"
#include "edittools/freeids.h"
#include "edittools/selecttools.h"
#include "testsupport/toolsfixture.h"

namespace {

// Drives the modal editing tools with scripted input and checks the level they leave behind. A
// test loads a level, sets the edit mode and the current or selected objects, queues pointer
// moves, buttons, keys and dialog answers, and only then calls the tool, which reads that queue
// until a release, Enter or Esc ends it. Results are read from gLevel, while cancelled and undone
// edits are compared byte for byte with a snapshot. The rotate cases compare corners as a set, so
// vertex numbering does not matter there.
std::set<std::pair<int, int>> VertexSet()
{
    std::set<std::pair<int, int>> out;
    for (int32_t i = 0; i < gLevel.vertexCount; i++)
        out.insert({gLevel.vertexes[i].x, gLevel.vertexes[i].y});
    return out;
}

// A rectangle room 128 x 64 about the origin with a thing inside.
void LoadRectangle()
{
    Sketch k;
    int s = k.Sector(0, 128);
    k.Loop({k.V(-64, -32), k.V(-64, 32), k.V(64, 32), k.V(64, -32)}, s);
    LoadSketch(k);
    Thing t{};
    t.x = 10, t.y = 5, t.type = 1, t.flags = 7;
    // The thing goes in after LoadSketch, which sets up the level it is appended to. Its angle is
    // 0 from the empty initialiser.
    AppendThing(&gLevel, &t);
}

}  // namespace

class DragToolTest : public ToolTest {
protected:
    // The pointer held at a map point when the tool starts.
    void PointerAt(double x, double y) { SetCursorClientPos(window, SX(x), SY(y)); }
    void Drag()
    {
        // The tool is called directly here, so the helper raises the running flag around it and
        // lowers it again for the next call.
        gToolRunning = 1;
        DragSelectedObjects(window, &gLevel);
        gToolRunning = 0;
    }
};

TEST_F(DragToolTest, RightDragMovesTheVertexUnderThePointer)
{
    UseBlankLevel();
    LoadRectangle();
    gEditMode = OBJ_LINEDEFS;
    gCurrentObject = 1;  // as the hover left it
    PointerAt(64, 32);
    Move(70, 40);
    Move(75, 45);
    // The release is queued last because it ends the drag; the vertex stays where the pointer was
    // then, at (75, 45).
    HeadlessMouseUp(window, SX(75), SY(45), HEADLESS_RIGHT);
    Drag();
    EXPECT_EQ(gLevel.vertexes[2].x, 75);
    EXPECT_EQ(gLevel.vertexes[2].y, 45);
    EXPECT_EQ(gEditMode, OBJ_LINEDEFS);  // the mode comes back
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    ExpectSavesAndPlays();
}

TEST_F(DragToolTest, WithTheGridVertexesLandOnItAndShapesKeepTheirOffsets)
{
    UseBlankLevel();
    LoadRectangle();
    gEditorSettings.snapToGrid = 1;
    gGridSize = 16;
    // Starts off the grid on purpose. Moving by whole steps would give 60 + 16 = 76, still off it,
    // so the check passes only if the position itself is snapped.
    gLevel.vertexes[2] = {60, 30};
    gEditMode = OBJ_VERTEXES;
    gCurrentObject = 2;
    PointerAt(60, 30);
    Move(85, 51);
    HeadlessMouseUp(window, SX(85), SY(51), HEADLESS_RIGHT);
    Drag();
    EXPECT_EQ(gLevel.vertexes[2].x % 16, 0);
    EXPECT_EQ(gLevel.vertexes[2].y % 16, 0);

    // Linedef mode: the selected line moves in whole grid steps.
    LoadRectangle();
    gEditMode = OBJ_LINEDEFS;
    PushIndex(&gSelection, 0);  // (-64, -32) to (-64, 32)
    gCurrentObject = 0;
    // One end is put 3 and 2 units off the grid. Both ends must move by the same (16, 16), so this
    // one lands on (-45, -14) and the slant of the line is kept; snapping each vertex by itself
    // would bend the shape.
    gLevel.vertexes[0] = {-61, -30};
    // The middle of the wall, away from both ends, so that the drag takes the selected line and
    // not a vertex.
    PointerAt(-64, 0);
    Move(-40, 10);
    HeadlessMouseUp(window, SX(-40), SY(10), HEADLESS_RIGHT);
    Drag();
    EXPECT_EQ(gLevel.vertexes[0].x, -61 + 16);
    EXPECT_EQ(gLevel.vertexes[0].y, -30 + 16);
    EXPECT_EQ(gLevel.vertexes[1].x, -64 + 16);
    EXPECT_EQ(gLevel.vertexes[1].y, 32 + 16);
    EXPECT_EQ(CheckReferences(), "");
}

TEST_F(DragToolTest, SectorThingsFollowTheWholeUnsnappedMovement)
{
    UseBlankLevel();
    LoadRectangle();
    gEditorSettings.snapToGrid = 1;
    gGridSize = 16;
    gEditorSettings.dragSectorThings = 1;
    gEditMode = OBJ_SECTORS;
    PushIndex(&gSelection, 0);
    gCurrentObject = 0;
    PointerAt(0, 0);
    // A movement of (21, 9) becomes (16, 16) for the walls on a grid of 16, while the thing takes
    // it as it is and goes from (10, 5) to (31, 14).
    Move(21, 9);
    HeadlessMouseUp(window, SX(21), SY(9), HEADLESS_RIGHT);
    Drag();
    EXPECT_EQ(gLevel.vertexes[0].x, -64 + 16);
    EXPECT_EQ(gLevel.vertexes[0].y, -32 + 16);
    EXPECT_EQ(gLevel.things[0].x, 10 + 21);
    EXPECT_EQ(gLevel.things[0].y, 5 + 9);
    EXPECT_EQ(CheckSectorsClosed(), "");
}

TEST_F(DragToolTest, AVertexDroppedOnAnotherMerges)
{
    UseBlankLevel();
    LoadRectangle();
    gEditMode = OBJ_VERTEXES;
    gCurrentObject = 2;
    PointerAt(64, 32);
    // Vertex 3 already stands at (64, -32). The two become one, so four vertexes turn into three
    // and lines that used either must now refer to the one that is left.
    Move(64, -32);
    HeadlessMouseUp(window, SX(64), SY(-32), HEADLESS_RIGHT);
    Drag();
    EXPECT_EQ(gLevel.vertexCount, 3);
    EXPECT_EQ(CheckReferences(), "");
    ExpectSavesAndPlays();
}

TEST_F(DragToolTest, EscPutsEverythingBackByteForByte)
{
    UseFreedoom2Level("MAP01");
    std::string before = LevelBytes();
    gEditMode = OBJ_SECTORS;
    for (uint32_t s = 0; s < 10; s++)
        PushIndex(&gSelection, s);
    gCurrentObject = 0;
    gEditorSettings.dragSectorThings = 1;
    PointerAt(gLevel.vertexes[0].x, gLevel.vertexes[0].y);
    for (int i = 1; i <= 5; i++)
        Move(gLevel.vertexes[0].x + 7 * i, gLevel.vertexes[0].y - 5 * i);
    // Esc comes before the release in the queue, so the drag is cancelled while the button is
    // still down; a release read first would have finished it.
    HeadlessKey(VK_ESCAPE);
    HeadlessMouseUp(window, SX(0), SY(0), HEADLESS_RIGHT);
    Drag();
    EXPECT_EQ(LevelBytes(), before);
    // A cancelled drag must not leave a step behind that Redo could bring back.
    EXPECT_EQ(Redo(), 0);
}

TEST_F(DragToolTest, RotateAndScaleARectangle)
{
    struct Case {
        std::string keys;
        std::set<std::pair<int, int>> expected;
    };
    // A comma or full stop turns by one degree, so 90 of them make a quarter turn: (-64, -32) goes
    // to (32, -64). Each R adds a hundredth of the starting size, so 100 of them double it; growth
    // that compounded would reach about 2.7 times.
    std::string turn90(90, ','), back90(90, '.'), grow(100, 'R');
    const Case cases[] = {
        {turn90, {{32, -64}, {32, 64}, {-32, 64}, {-32, -64}}},
        {grow, {{-128, -64}, {-128, 64}, {128, 64}, {128, -64}}},
        {turn90 + back90, {{-64, -32}, {-64, 32}, {64, 32}, {64, -32}}},
    };
    for (const Case& c : cases) {
        UseBlankLevel();
        LoadRectangle();
        gEditMode = OBJ_LINEDEFS;
        for (uint32_t L = 0; L < 4; L++)
            PushIndex(&gSelection, L);
        std::string before = LevelBytes();
        HeadlessType(c.keys.c_str());
        HeadlessKey(VK_RETURN);
        EXPECT_EQ(RunRotateTool(window, OBJ_LINEDEFS, &gSelection, 1), 1);
        EXPECT_EQ(VertexSet(), c.expected);
        EXPECT_EQ(CheckReferences(), "");
        // The loop variable is a reference to the array element, so comparing addresses picks out
        // the first case.
        if (&c == &cases[0])
            ExpectSavesAndPlays();  // the turned room builds and plays
        // One Undo has to take back the whole run of keys, not just the last one.
        ASSERT_EQ(Undo(), 1);
        EXPECT_EQ(LevelBytes(), before);
        // The next case starts with an empty undo stack and selection; otherwise its four lines
        // would be added to the old list.
        ClearUndoStack();
        FreeIndexList(&gSelection);
    }
}

TEST_F(DragToolTest, RotateScaleZeroCollapsesAndMergesEscRestores)
{
    UseBlankLevel();
    LoadRectangle();
    gEditMode = OBJ_VERTEXES;
    for (uint32_t v = 0; v < 4; v++)
        PushIndex(&gSelection, v);
    // Shift is held down through all 100 steps, which take the scale from full size to nothing.
    HeadlessKeyDown(VK_SHIFT);
    HeadlessType(std::string(100, 'r').c_str());
    HeadlessKeyUp(VK_SHIFT);
    HeadlessKey(VK_RETURN);
    // Merging the vertexes brings up a window, so its answer must be waiting before the tool runs.
    AnswerWindow("Vertices", true);
    EXPECT_EQ(RunRotateTool(window, OBJ_VERTEXES, &gSelection, 1), 1);
    // Everything lay on the centre: merged, and the lines of no length gone.
    EXPECT_LE(gLevel.vertexCount, 1);
    EXPECT_EQ(CheckReferences(), "");
    FreeIndexList(&gSelection);

    LoadRectangle();
    ClearUndoStack();
    for (uint32_t L = 0; L < 4; L++)
        PushIndex(&gSelection, L);
    gEditMode = OBJ_LINEDEFS;
    std::string before = LevelBytes();
    // The turn and the scaling have both been applied when Esc arrives, so the tool has real
    // changes to put back and must return 0.
    HeadlessType(std::string(37, ',').c_str());
    HeadlessType("RRR");
    HeadlessKey(VK_ESCAPE);
    EXPECT_EQ(RunRotateTool(window, OBJ_LINEDEFS, &gSelection, 1), 0);
    EXPECT_EQ(LevelBytes(), before);
    FreeIndexList(&gSelection);
}

TEST_F(DragToolTest, ThingTurnStepsByFortyFiveAndCanBeUndone)
{
    UseBlankLevel();
    LoadRectangle();
    gEditMode = OBJ_THINGS;
    gCurrentObject = 0;
    std::string before = LevelBytes();
    // Angles stay within 0 to 359: one step down from 0 wraps to 315, and one step up from there
    // wraps to 0.
    RotateSelectedThings(window, -1);
    EXPECT_EQ(gLevel.things[0].angle, 315);
    RotateSelectedThings(window, 1);
    EXPECT_EQ(gLevel.things[0].angle, 0);
    // Each turn is an undo step of its own, so two are needed to get back.
    ASSERT_EQ(Undo(), 1);
    ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(LevelBytes(), before);
}

TEST_F(DragToolTest, SelectBoxEitherWayAndZoomToWindow)
{
    UseBlankLevel();
    LoadRectangle();
    gEditMode = OBJ_SECTORS;
    // A box round the left wall alone selects its sector.
    for (int reversed = 0; reversed < 2; reversed++) {
        FreeIndexList(&gSelection);
        // The box spans x -80 to -50 and y -50 to 50, which holds the left wall at x = -64 and no
        // other line whole. The second round swaps both corners, so the box is drawn from the
        // bottom right to the top left.
        double x1 = reversed ? -50 : -80, y1 = reversed ? -50 : 50, x2 = reversed ? -80 : -50, y2 = reversed ? 50 : -50;
        SetCursorClientPos(window, SX(x2), SY(y2));
        Move(x2, y2);
        HeadlessMouseUp(window, SX(x2), SY(y2), HEADLESS_LEFT);
        // Only the first corner is passed in; the opposite one comes from the pointer position and
        // the queued release.
        RunSelectTool(window, SX(x1), SY(y1));
        ASSERT_NE(gSelection, nullptr);
        EXPECT_EQ(gSelection->value, 0u);
        // The sector must be in the list once and alone.
        EXPECT_EQ(gSelection->next, nullptr);
    }
    IndexNode* things = CollectObjectsInBox(OBJ_THINGS, 0, 0, 20, 20);
    ASSERT_NE(things, nullptr);
    FreeIndexList(&things);
    // The corners are given right to left and top to bottom, so the function has to sort them
    // itself to find the four walls.
    IndexNode* lines = CollectObjectsInBox(OBJ_LINEDEFS, 70, 40, -70, -40);
    int n = 0;
    for (IndexNode* p = lines; p; p = p->next)
        n++;
    EXPECT_EQ(n, 4);
    FreeIndexList(&lines);

    gMapWidth = 810;
    RECT box{300, 200, 500, 300};
    // The map area is 200 by 100 units about (0, 0), which becomes the view origin. The scale
    // expected is a plain 4, just under 810 / 200 = 4.05.
    ZoomToWindow(&box, -100, 50, 100, -50);
    EXPECT_FLOAT_EQ(gMapScale, 4.0f);
    EXPECT_DOUBLE_EQ(gViewOriginX, 0);
    EXPECT_DOUBLE_EQ(gViewOriginY, 0);
    FreeIndexList(&gSelection);
}

TEST_F(DragToolTest, SameTagLinksTheSelectedLinesToTheSectorPointedAt)
{
    UseFreedoom2Level("MAP01");
    gEditMode = OBJ_LINEDEFS;
    for (uint32_t L : {3u, 4u, 5u})
        PushIndex(&gSelection, L);
    int16_t tag = FindFreeTag();
    std::string before = LevelBytes();
    // The middle of sector 0's first line, a little inside.
    double x = 0, y = 0;
    for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
        const LineDef& l = gLevel.lineDefs[L];
        if (l.frontSide != LINE_SIDE_NONE && gLevel.sideDefs[l.frontSide].sector == 0) {
            const Vertex a = gLevel.vertexes[l.startVertex], b = gLevel.vertexes[l.endVertex];
            // Steps off the middle by a twentieth of the line's length towards its right, where
            // the front side is. For a line from (0, 0) to (0, 64) that gives (3.2, 32).
            x = (a.x + b.x) / 2.0 + (b.y - a.y) * 0.05;
            y = (a.y + b.y) / 2.0 - (b.x - a.x) * 0.05;
            break;
        }
    }
    // The view is centred on the point before SX and SY are used, because they turn map units into
    // window positions from this origin.
    gViewOriginX = x, gViewOriginY = y;
    SetCursorClientPos(window, SX(x), SY(y));
    Click(x, y);
    EXPECT_EQ(RunSameTagMode(window), 1);
    for (uint32_t L : {3u, 4u, 5u}) {
        EXPECT_EQ(gLevel.lineDefs[L].tag, tag);
    }
    EXPECT_EQ(gLevel.sectors[0].tag, tag);
    EXPECT_EQ(gEditMode, OBJ_LINEDEFS);
    // The selection survives the tool. PushIndex puts new entries at the head, so 5, pushed last,
    // comes first.
    EXPECT_EQ(gSelection->value, 5u);
    // The tags on the three lines and on the sector go back in a single step.
    ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(LevelBytes(), before);

    // Esc keeps the tag on the lines and gives it to no sector.
    ClearUndoStack();
    HeadlessKey(VK_ESCAPE);
    EXPECT_EQ(RunSameTagMode(window), 0);
    // The Undo above freed the number again, so the second run hands out the same tag.
    EXPECT_EQ(gLevel.lineDefs[3].tag, tag);
    EXPECT_EQ(gLevel.sectors[0].tag, 0);
    FreeIndexList(&gSelection);
}

TEST_F(DragToolTest, SameTagRefusesATagThatAHexenLineCannotHold)
{
    UseBlankLevel();
    Sketch k;
    // Uses up tags 1 to 255, so the next free one is 256, more than the single byte of a Hexen
    // line holds. Only sector 0 gets lines; the others exist for their tags.
    for (int t = 1; t <= 255; t++)
        k.Sector(0, 128, (uint16_t)t);
    k.Loop({k.V(0, 0), k.V(0, 64), k.V(64, 64)}, 0);
    LoadSketch(k, true);
    gEditMode = OBJ_SECTORS;
    gCurrentObject = 0;
    std::string before = LevelBytes();
    AnswerWindow("Same Tag", true);
    EXPECT_EQ(RunSameTagMode(window), 0);
    EXPECT_EQ(LevelBytes(), before);
}

TEST_F(DragToolTest, ArcBendsALineAndEscLeavesItAsItWas)
{
    UseBlankLevel();
    Sketch k;
    int s = k.Sector(0, 128);
    k.Loop({k.V(-64, 0), k.V(64, 0), k.V(64, -128), k.V(-64, -128)}, s);
    LoadSketch(k);
    gEditMode = OBJ_LINEDEFS;
    gCurrentObject = 0;
    // Queues one answer per call. The callback runs later, inside the tool, and keeps only the
    // pointer to the text, so the text must live until then, as a string literal does.
    auto answer = [](const char* points) {
        HeadlessAnswerWith("InputArcSpecs", [points](HWND dlg) {
            HeadlessSetEditText(dlg, 1248, points);
            HeadlessSetEditText(dlg, 1250, "0");
            HeadlessClickControl(dlg, IDOK);
        });
    };
    // Two points: one vertex halfway round the half circle from B to A.
    answer("2");
    HeadlessKey(VK_RETURN);
    EXPECT_EQ(RunArcTool(&gSelection), 1);
    ASSERT_EQ(gLevel.vertexCount, 5);
    EXPECT_EQ(gLevel.vertexes[4].x, 0);
    // The line is 128 long, so the half circle has radius 64 and its halfway vertex lies 64 from
    // the middle. The absolute value accepts a bend to either side.
    EXPECT_EQ(std::abs(gLevel.vertexes[4].y), 64);
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
    ExpectSavesAndPlays();

    LoadSketch(k);
    ClearUndoStack();
    gCurrentObject = 0;
    std::string before = LevelBytes();
    answer("8");
    // Keys are pressed before Esc so that the arc is cancelled after it has been adjusted, not
    // just straight after opening.
    HeadlessType("\t ");
    HeadlessKey(VK_ESCAPE);
    EXPECT_EQ(RunArcTool(&gSelection), 0);
    EXPECT_EQ(LevelBytes(), before);

    // A 10-unit line in 8 pieces is refused.
    Sketch small;
    int t = small.Sector(0, 128);
    small.Loop({small.V(0, 0), small.V(10, 0), small.V(10, -10)}, t);
    LoadSketch(small);
    gCurrentObject = 0;
    before = LevelBytes();
    answer("8");
    // Even laid straight, 10 units in 8 pieces are 1.25 each. The tool reports this in a message,
    // which needs its own answer after that of the input dialog.
    HeadlessAnswer("Segments are too small 1", IDOK);
    EXPECT_EQ(RunArcTool(&gSelection), 0);
    EXPECT_EQ(LevelBytes(), before);
}
