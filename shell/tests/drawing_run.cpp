// Drawing and pasting on a new level through the whole editor, as a mapper
// does it: two rooms drawn with the rectangle tool, a doorway rectangle
// drawn into the gap between them, the doorway made a door, and the room
// with the door line in its wall copied and pasted into empty space. Every
// sector stays closed, and the levels save and play.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checks/findings.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/msgwindow.h"
#include "core/objprim.h"
#include "edittools/shapes.h"
#include "core/wad.h"
#include "mapview/view.h"
#include "mapview/viewstate.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "shell/tests/shell_fixture.h"
#include "testsupport/playtest.h"

namespace {

class DrawingRun : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        FirstRunAndClose();
    }
};

// Stages run one after the other: each stage's scripted input comes
// before the next stage's step, which runs once the editor waits again.
using Stages = std::vector<std::function<void()>>;

void RunStages(std::shared_ptr<Stages> stages, size_t i = 0)
{
    if (i < stages->size())
        HeadlessStep([stages, i] {
            (*stages)[i]();
            RunStages(stages, i + 1);
        });
}

// A new level (MAP01 chosen again), the view at half scale on the middle
// of what is drawn, the grid 8 with snap on, one shape per tool run; then
// room A (0, 0)-(384, 256), room B 16 units to its right, and the 16 x 64
// doorway between them, whose corners split the rooms' walls (the tool
// joins them without a question, as the LineDraw tool does).
Stages DrawRoomsAndDoorway()
{
    return {[] {
                gLevel.changes = gLevel.geometryChanges = 0;
                HeadlessAnswer("Edit a Level", IDOK);
                PostMessage(gMainWindow, WM_COMMAND, 1023, 0);
            },
            [] {
                gMapScale = 0.5f;
                gViewOriginX = 392;
                gViewOriginY = 128;
                gGridSize = 8;
                gEditorSettings.snapToGrid = 1;
                gEditorSettings.toolContinue = 0;
                gEditorSettings.vertexSplitDrag = gEditorSettings.vertexMergeDrag = 1;
                gEditorSettings.lineMergeDrag = 1;
            },
            RectangleAt(192, 128, 384, 256), RectangleAt(592, 128, 384, 256), RectangleAt(392, 128, 16, 64)};
}

// Misc "Make DOOR from Sector" in sectors mode on the doorway (sector 2).
Stages MakeDoorOfDoorway()
{
    return {[] { HeadlessType("s"); },
            [] {
                FreeIndexList(&gSelection);
                PushIndex(&gSelection, 2);
                PostMessage(gMainWindow, WM_COMMAND, 504, 0);
            }};
}

// What the level checker's closed-sector steps report, one line each.
std::string OpenSectorReports()
{
    std::string out;
    for (const Findings& found : {FindOpenSectors(gLevel), FindWrongSectorsBeside(gLevel)})
        for (const CheckFinding& f : found)
            out += f.lines.empty() ? std::string("?\n") : f.lines[0].text + "\n";
    return out;
}

// The linedef joining the two points (either way), -1 when none.
int32_t LineBetween(int x1, int y1, int x2, int y2)
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        const Vertex &a = gLevel.vertexes[l.startVertex], &b = gLevel.vertexes[l.endVertex];
        if ((a.x == x1 && a.y == y1 && b.x == x2 && b.y == y2) || (a.x == x2 && a.y == y2 && b.x == x1 && b.y == y1))
            return i;
    }
    return -1;
}

int32_t SideSectorOf(int32_t line, int side)
{
    if (line < 0)
        return -2;
    uint32_t sd = side == 1 ? gLevel.lineDefs[line].frontSide : gLevel.lineDefs[line].backSide;
    return sd == LINE_SIDE_NONE ? -1 : (int32_t)gLevel.sideDefs[sd].sector;
}

// A player 1 start in room A, so the level plays from there.
void AddPlayerStartInRoomA()
{
    Thing t{};
    t.x = 64, t.y = 64, t.type = 1, t.flags = 7;
    AppendThing(&gLevel, &t);
}

}  // namespace

// The doorway's new edges are one-sided facing the doorway, the rooms'
// split walls two-sided between the room and the doorway, every sector is
// closed, and Misc "Make DOOR from Sector" makes the doorway a door.
TEST_F(DrawingRun, ARectangleDrawnIntoTheGapBetweenTwoRoomsJoinsThem)
{
    std::string reports = "not run", doorReports = "not run", pwad;
    int32_t sectors = -1, top = -1, bottom = -1, wallA = -1, wallB = -1;
    int32_t topSides[2] = {}, bottomSides[2] = {}, wallASides[2] = {}, wallBSides[2] = {};
    int16_t doorCeiling = -1, doorFloor = -2;
    Stages stages = DrawRoomsAndDoorway();
    stages.push_back([&] {
        sectors = gLevel.sectorCount;
        reports = OpenSectorReports();
        top = LineBetween(384, 160, 400, 160), bottom = LineBetween(384, 96, 400, 96);
        wallA = LineBetween(384, 96, 384, 160), wallB = LineBetween(400, 96, 400, 160);
        for (int k = 0; k < 2; k++) {
            topSides[k] = SideSectorOf(top, k + 1), bottomSides[k] = SideSectorOf(bottom, k + 1);
            wallASides[k] = SideSectorOf(wallA, k + 1), wallBSides[k] = SideSectorOf(wallB, k + 1);
        }
    });
    for (auto& stage : MakeDoorOfDoorway())
        stages.push_back(stage);
    stages.push_back([&] {
        doorCeiling = gLevel.sectors[2].ceilingHeight, doorFloor = gLevel.sectors[2].floorHeight;
        doorReports = OpenSectorReports();
        AddPlayerStartInRoomA();
        pwad = ExpectSavesAndPlays();
        gLevel.changes = gLevel.geometryChanges = 0;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    RunStages(std::make_shared<Stages>(stages));
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(3, sectors);
    EXPECT_EQ("", reports);
    // Room A is sector 0, room B 1, the doorway 2.
    EXPECT_EQ(2, topSides[0]);
    EXPECT_EQ(-1, topSides[1]);
    EXPECT_EQ(2, bottomSides[0]);
    EXPECT_EQ(-1, bottomSides[1]);
    EXPECT_EQ(0, std::min(wallASides[0], wallASides[1]));
    EXPECT_EQ(2, std::max(wallASides[0], wallASides[1]));
    EXPECT_EQ(1, std::min(wallBSides[0], wallBSides[1]));
    EXPECT_EQ(2, std::max(wallBSides[0], wallBSides[1]));
    EXPECT_EQ(doorFloor, doorCeiling) << "the doorway is a closed door";
    EXPECT_EQ("", doorReports);
    EXPECT_FALSE(pwad.empty());
}

// Room A, whose wall holds the door line, copied in sectors mode (Ctrl+C)
// and pasted with "All New Sectors" (Ctrl+V) into empty space below the
// rooms: the copy's door line comes as a plain one-sided wall of the pasted
// room, with a texture and without the door's special, and no sector is
// left open.
TEST_F(DrawingRun, ARoomWithADoorLinePastesAsAClosedRoom)
{
    std::string reports = "not run", pwad;
    int32_t sectorsBefore = -1, sectorsAfter = -1, linesBefore = -1;
    std::string pastedLines;
    Stages stages = DrawRoomsAndDoorway();
    for (auto& stage : MakeDoorOfDoorway())
        stages.push_back(stage);
    stages.push_back([&] {
        sectorsBefore = gLevel.sectorCount;
        linesBefore = gLevel.lineDefCount;
        FreeIndexList(&gSelection);
        PushIndex(&gSelection, 0);
        HeadlessKeyDown(VK_CONTROL);
        HeadlessKey('C');
        HeadlessKey('V');
        HeadlessKeyUp(VK_CONTROL);
        HeadlessAnswerWith("PasteTag", [](HWND dlg) {
            HeadlessClickControl(dlg, 156);  // "All New Sectors"
            HeadlessClickControl(dlg, IDOK);
        });
        POINT p = At(0, -512);
        HeadlessMouseMove(gMainWindow, p.x, p.y);
        HeadlessClick(gMainWindow, p.x, p.y, HEADLESS_LEFT);
    });
    // The paste lets a paint message through while it ends: the checks wait
    // until the command has ended.
    stages.push_back([&] {
        StepAfterCommand([&] {
            sectorsAfter = gLevel.sectorCount;
            reports = OpenSectorReports();
            // Each pasted line: its sides' sectors and its middle texture.
            for (int32_t i = linesBefore; i < gLevel.lineDefCount; i++) {
                const LineDef& l = gLevel.lineDefs[i];
                pastedLines += std::to_string(SideSectorOf(i, 1)) + "/" + std::to_string(SideSectorOf(i, 2));
                if (l.frontSide != LINE_SIDE_NONE && gLevel.sideDefs[l.frontSide].middle[0] == '-')
                    pastedLines += " no wall";
                if (l.special)
                    pastedLines += " special " + std::to_string(l.special);
                pastedLines += "\n";
            }
            AddPlayerStartInRoomA();
            pwad = ExpectSavesAndPlays();
            gLevel.changes = gLevel.geometryChanges = 0;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    });
    RunStages(std::make_shared<Stages>(stages));
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(sectorsBefore + 1, sectorsAfter);
    EXPECT_EQ("", reports);
    // Room A's walls: the three pieces of its split wall among them.
    std::string walls;
    for (int k = 0; k < 6; k++)
        walls += std::to_string(sectorsBefore) + "/-1\n";
    EXPECT_EQ(walls, pastedLines);
    EXPECT_FALSE(pwad.empty());
}
