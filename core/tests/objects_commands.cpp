// Deletion and bulk-edit commands on drawn levels: the Delete question by
// mode and Expert Mode, vertexes joined or deleted with their lines, the
// joining of sectors across lines, Clone, Normalize, flip and moves on the
// grid or refused past the edge of the map.
#include <gtest/gtest.h>

#include "core/coresettings.h"
#include "core/objcmds.h"
#include "core/objhooks.h"
#include "core/objprim.h"
#include "core/undo.h"
#include "core/wad.h"
#include "platform/headless.h"
#include "level_fixture.h"
#include "testsupport/wadfixture.h"
#include "common/msgdialog.h"

namespace {

IndexNode* List(std::initializer_list<uint32_t> values)
{
    IndexNode* list = nullptr;
    for (uint32_t v : values)
        PushIndex(&list, v);
    return list;  // newest first: the last value is the head
}

class ObjectCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorForTest();
        ASSERT_EQ(RegisterMessageWindowClass(nullptr), 1);
        gObjectHooks = ObjectHooks{};
        ClearUndoStack();
        gUndoEnabled = 1;
        gEditorSettings.expertMode = 0;
        gEditorSettings.vertexDeleteJoin = 1;
        gDeleteUnusedVertices = 1;
    }
    void TearDown() override
    {
        FreeIndexList(&gSelection);
        ClearUndoStack();
        FreeObjectSet(&gLevel);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
};

//   v0 +------> v1 +------> v2    a chain of two lines through v1, and a
//                                 spare vertex v3 far away.
void DrawChain()
{
    DrawLevel({{0, 0}, {64, 0}, {128, 0}, {500, 500}}, {{0, 1, 0, -1}, {1, 2, 0, -1}}, 1);
    gLevel.lineDefs[0].flags = 0x21;
}

TEST_F(ObjectCommands, DeleteAsksInLineAndSectorModesUnlessExpert)
{
    DrawChain();
    Thing t{};
    AppendThing(&gLevel, &t);
    AppendThing(&gLevel, &t);
    EXPECT_EQ(DeleteSelectedObjects(nullptr, OBJ_THINGS, &gSelection, -1, 1), 0);  // no current object
    gSelection = List({0, 1});
    EXPECT_EQ(DeleteSelectedObjects(nullptr, OBJ_THINGS, &gSelection, 1, 1), 1);  // no question
    EXPECT_EQ(gLevel.thingCount, 0);
    EXPECT_EQ(gSelection, nullptr);

    HeadlessAnswer("Delete", 2);  // No
    EXPECT_EQ(DeleteSelectedObjects(nullptr, OBJ_LINEDEFS, &gSelection, 0, 1), 0);
    EXPECT_EQ(gLevel.lineDefCount, 2);
    EXPECT_EQ(gUndoTop, 0);  // only the things' deletion pushed a step

    gSelection = List({0, 1});
    HeadlessAnswer("Delete", 1);
    EXPECT_EQ(DeleteSelectedObjects(nullptr, OBJ_LINEDEFS, &gSelection, 0, 1), 1);
    EXPECT_EQ(gLevel.lineDefCount, 0);

    Undo();
    gEditorSettings.expertMode = 1;
    EXPECT_EQ(DeleteSelectedObjects(nullptr, OBJ_SECTORS, &gSelection, 0, 1), 1);
    EXPECT_EQ(gLevel.sectorCount, 0);
}

TEST_F(ObjectCommands, VertexDeleteJoinsOrTakesTheLines)
{
    // Shift+Delete with joining off merges the two lines at v1; the merged
    // line keeps the first line's flags and sides.
    DrawChain();
    gEditorSettings.vertexDeleteJoin = 0;
    uint32_t side = gLevel.lineDefs[0].frontSide;
    EXPECT_EQ(DeleteSelectedObjects(nullptr, OBJ_VERTEXES, &gSelection, 1, 4), 1);
    ASSERT_EQ(gLevel.lineDefCount, 1);
    EXPECT_EQ(gLevel.vertexCount, 3);
    EXPECT_EQ(gLevel.lineDefs[0].flags, 0x21);
    EXPECT_EQ(gLevel.lineDefs[0].frontSide, side);
    EXPECT_EQ(gLevel.vertexes[gLevel.lineDefs[0].endVertex].x, 128);

    // Plain Delete on the same vertex removes it and both lines.
    Undo();
    EXPECT_EQ(DeleteSelectedObjects(nullptr, OBJ_VERTEXES, &gSelection, 1, 1), 1);
    EXPECT_EQ(gLevel.lineDefCount, 0);
    EXPECT_EQ(gLevel.vertexCount, 1);  // the spare vertex stays
    EXPECT_EQ(gLevel.vertexes[0].x, 500);
}

TEST_F(ObjectCommands, VertexesThatCannotMergeAsk)
{
    //   v1 <------ v0 ------> v2    both lines start at v0: the question;
    //                                an isolated v3 asks with 0 lines and
    //                                goes either way.
    DrawLevel({{0, 0}, {-64, 0}, {64, 0}, {300, 300}}, {{0, 1, 0, -1}, {0, 2, 0, -1}}, 1);
    HeadlessAnswer("delete vertex", 2);  // No
    IndexNode* list = List({0});
    DeleteVertexJoinLineDefs(list);
    FreeIndexList(&list);
    EXPECT_EQ(gLevel.lineDefCount, 2);
    EXPECT_EQ(gDeleteUnusedVertices, 1);

    HeadlessAnswer("delete vertex", 2);
    list = List({3});
    DeleteVertexJoinLineDefs(list);
    FreeIndexList(&list);
    EXPECT_EQ(gLevel.vertexCount, 3);

    HeadlessAnswer("delete vertex", 1);  // Yes: delete its lines
    list = List({0});
    DeleteVertexJoinLineDefs(list);
    FreeIndexList(&list);
    EXPECT_EQ(gLevel.lineDefCount, 0);
    EXPECT_EQ(gLevel.vertexCount, 2);  // v1 and v2 stay without lines
}

TEST_F(ObjectCommands, JoiningSectorsRefusesLinesWithoutTwoBoundSides)
{
    DrawLevel({{0, 0}, {0, 64}, {64, 64}}, {{0, 1, 0, 1}, {1, 2, 0, -1}}, 2);
    IndexNode* list = nullptr;
    HeadlessAnswer("Select", 1);
    DeleteLineDefsJoinSectors(&list);
    list = List({1});
    HeadlessAnswer("LineDef 1 has only one side", IDOK);
    DeleteLineDefsJoinSectors(&list);
    gLevel.sideDefs[1].sector = 7;
    FreeIndexList(&list);
    list = List({0});
    HeadlessAnswer("LineDef 0 has 2 sides,\nbut 1 side is not bound to a Sector", IDOK);
    DeleteLineDefsJoinSectors(&list);
    EXPECT_EQ(gLevel.lineDefCount, 2);
    FreeIndexList(&list);
}

TEST_F(ObjectCommands, CloneNormalizeFlipAndMove)
{
    DrawLevel({{0, 0}, {0, 64}, {64, 64}, {64, 0}}, {{0, 1, 0, -1}, {1, 2, 1, 0}, {2, 3, 1, -1}}, 2);
    memcpy(gLevel.sectors[1].floorFlat, "NUKAGE1\0", 8);
    gLevel.sectors[1].light = 255;
    gLevel.sectors[1].tag = 9;
    gEditMode = OBJ_SECTORS;
    gSelection = List({0, 1});  // head: sector 1
    CloneFirstSelected(nullptr, nullptr);
    EXPECT_EQ(memcmp(gLevel.sectors[0].floorFlat, "NUKAGE1", 7), 0);
    EXPECT_EQ(gLevel.sectors[0].light, 255);
    EXPECT_EQ(gLevel.sectors[0].tag, 0);  // not the tag
    EXPECT_EQ(gUndoTop, 0);
    FreeIndexList(&gSelection);

    // Linedefs, side 2 chosen while the head line has none: nothing.
    gEditMode = OBJ_LINEDEFS;
    gSelection = List({1, 0});  // head: line 0, one-sided
    HeadlessAnswer("Clone SideDef", 2);
    CloneFirstSelected(nullptr, nullptr);
    EXPECT_EQ(gUndoTop, 0);
    FreeIndexList(&gSelection);

    gLevel.lineDefs[1].special = 11;
    gLevel.lineDefs[1].tag = 4;
    IndexNode* lines = List({1});
    EXPECT_EQ(NormalizeObjectList(OBJ_LINEDEFS, lines), 1);
    EXPECT_EQ(+gLevel.lineDefs[1].special, 0u);
    EXPECT_EQ(NormalizeObjectList(OBJ_VERTEXES, lines), 0);

    FlipLineDefs(&gLevel, lines, 2);
    EXPECT_EQ(gLevel.lineDefs[1].startVertex, 2u);
    EXPECT_EQ(gLevel.lineDefs[1].frontSide, 2u);
    FreeIndexList(&lines);

    // Grid 8: reference (0, 0), target (5, -5) snaps to (8, -8); vertexes
    // at 3 and -3 move to 8 and -8.
    gEditorSettings.snapToGrid = 1;
    gLevel.vertexes[0] = {3, -3};
    IndexNode* v = List({0});
    EXPECT_EQ(MoveObjectsTo(OBJ_VERTEXES, nullptr, 0, 0, 8), 1);
    EXPECT_EQ(MoveObjectsTo(OBJ_VERTEXES, v, 5, -5, 8), 1);
    EXPECT_EQ(gLevel.vertexes[0].x, 8);
    EXPECT_EQ(gLevel.vertexes[0].y, -8);
    EXPECT_EQ(MoveObjectsTo(OBJ_VERTEXES, v, 1, -1, 8), 0);  // snaps onto the reference

    // Past the edge of the map nothing moves.
    gEditorSettings.snapToGrid = 0;
    gLevel.vertexes[0] = {32000, 0};
    MoveObjectsTo(OBJ_VERTEXES, nullptr, 0, 0, 0);
    EXPECT_EQ(MoveObjectsTo(0xFFFF, v, 1000, 0, 0), 0);
    EXPECT_EQ(gLevel.vertexes[0].x, 32000);
    Thing t{};
    t.x = -32000;
    AppendThing(&gLevel, &t);
    IndexNode* things = List({0});
    EXPECT_EQ(MoveObjectsTo(OBJ_THINGS, things, -1000, 0, 0), 0);
    EXPECT_EQ(gLevel.things[0].x, -32000);
    EXPECT_EQ(MoveObjectsTo(OBJ_THINGS, things, -700, 5, 0), 1);
    EXPECT_EQ(gLevel.things[0].x, -32700);
    FreeIndexList(&v);
    FreeIndexList(&things);
}

}  // namespace
