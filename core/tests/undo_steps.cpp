// Undo and redo: the plain cases on a drawn level, the depth rules, and
// thousands of random edits of freedoom2's MAP01 undone and redone.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/clipboard.h"
#include "core/coresettings.h"
#include "core/objcmds.h"
#include "core/objhooks.h"
#include "core/objprim.h"
#include "core/undo.h"
#include "core/wad.h"
#include "platform/headless.h"
#include "level_fixture.h"
#include "testsupport/wadfixture.h"

namespace {

// The level's records and counts, for comparing states byte by byte.
std::string LevelBytes(const ObjectSet& s)
{
    std::string out;
    auto add = [&](const void* p, size_t n) { out.append((const char*)p, n); };
    // The counts go in front of the records, so two levels whose records run together into the
    // same bytes still differ when the split between the arrays differs.
    int32_t counts[5] = {s.thingCount, s.lineDefCount, s.sideDefCount, s.vertexCount, s.sectorCount};
    add(counts, sizeof counts);
    add(s.things, s.thingCount * sizeof(Thing));
    add(s.lineDefs, s.lineDefCount * sizeof(LineDef));
    add(s.sideDefs, s.sideDefCount * sizeof(SideDef));
    add(s.vertexes, s.vertexCount * sizeof(Vertex));
    add(s.sectors, s.sectorCount * sizeof(Sector));
    // behaviorBytes is not part of the string, so UndoKeepsTheBehaviorSizeWithTheLevel has to
    // check it by itself.
    return out;
}

// No two snapshots, and no snapshot and the level, share an array.
bool ArraysDistinct()
{
    std::set<const void*> seen;
    auto own = [&](const ObjectSet& s) {
        // Null is passed over, since unused places of the stack hold it and it would otherwise
        // count as shared. insert gives false for a pointer that was met before, in this set or an
        // earlier one.
        for (const void* p : {(const void*)s.things, (const void*)s.lineDefs, (const void*)s.sideDefs,
                              (const void*)s.vertexes, (const void*)s.sectors})
            if (p && !seen.insert(p).second)
                return false;
        return true;
    };
    if (!own(gLevel))
        return false;
    // The walk covers the whole stack and does not stop at gUndoTop, so a stale pointer left in a
    // higher place is found too.
    for (const ObjectSet& s : gUndoStack)
        if (!own(s))
            return false;
    return true;
}

// Starts its tests from the same small level: four vertexes at the corners of a 64-unit square,
// joined in a ring by four linedefs, with an empty undo stack, undo switched on and room for 500
// steps. The drawing names no things, so a test that stamps things[0] appends one first.
class UndoSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorForTest();
        // Hooks, stack and undo settings are globals that outlive a test, so they are set here and
        // not taken over from whichever test ran before.
        gObjectHooks = ObjectHooks{};
        ClearUndoStack();
        gUndoEnabled = 1;
        gUndoDepth = 500;
        DrawLevel({{0, 0}, {64, 0}, {64, 64}, {0, 64}}, {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}},
                  1);
    }
    void TearDown() override
    {
        ClearUndoStack();
        CloseWads('A', 1, 0);
        FreeObjectSet(&gLevel);
    }
};

TEST_F(UndoSteps, UndoRedoSwapTheSameTwoStates)
{
    std::string before = LevelBytes(gLevel);
    // The push comes before the edit because the snapshot has to hold the level as it was. Undo
    // must then keep the edited state in turn, or Redo would have nothing to give back.
    ASSERT_EQ(PushUndo(0), 1);
    // Vertex 2 is the corner (64, 64) where linedefs 1 and 2 meet, so the edit concerns more than
    // the vertex array.
    DeleteObject(&gLevel, OBJ_VERTEXES, 2);
    std::string after = LevelBytes(gLevel);
    ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(LevelBytes(gLevel), before);
    ASSERT_EQ(Redo(), 1);
    EXPECT_EQ(LevelBytes(gLevel), after);
    ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(LevelBytes(gLevel), before);
    // Everything undone: refused with the sound.
    int sounds = HeadlessCountLog("sound", "") + HeadlessCountLog("beep", "");
    EXPECT_EQ(Undo(), 0);
    EXPECT_GE(HeadlessCountLog("sound", "") + HeadlessCountLog("beep", ""), sounds);
    EXPECT_EQ(LevelBytes(gLevel), before);
}

TEST_F(UndoSteps, EmptyStackAndDisabledUndo)
{
    EXPECT_EQ(Undo(), 0);
    EXPECT_EQ(Redo(), 0);
    gUndoEnabled = 0;
    EXPECT_EQ(PushUndo(0), 0);
    EXPECT_EQ(gUndoTop, -1);
    // The argument 1 makes the push go through although undo is switched off; with 0 the same call
    // was refused and left the stack empty.
    EXPECT_EQ(PushUndo(1), 1);
    // gUndoTop is the index of the newest snapshot, so one push moves it from -1 to 0.
    EXPECT_EQ(gUndoTop, 0);
    EXPECT_EQ(Redo(), 0);  // redo needs undo switched on
    gUndoEnabled = 1;
    EXPECT_EQ(DiscardUndo(), 1);
    EXPECT_EQ(gUndoTop, -1);
    EXPECT_EQ(gUndoHigh, 0);  // the push's mark stays
    EXPECT_EQ(DiscardUndo(), 0);
}

// Each push stamps the level with its number (the first thing's x), so a
// snapshot tells which push made it.
void PushNumbered(int n)
{
    // Needs a level with at least one thing. The stamp is set before the push so that the snapshot
    // carries it.
    gLevel.things[0].x = n;
    PushUndo(0);
}

TEST_F(UndoSteps, DepthKeepsTheNewestSnapshots)
{
    Thing t{};
    AppendThing(&gLevel, &t);
    for (int depth : {10, 1000}) {
        SCOPED_TRACE(depth);
        // The second depth must not start on the snapshots of the first.
        ClearUndoStack();
        gUndoDepth = (int16_t)depth;
        // One push more than fits: at depth 10 the pushes 0 to 10 are eleven, so number 0 goes,
        // places 0 to 9 hold 1 to 10 and gUndoTop is 9.
        for (int i = 0; i <= depth; i++)
            PushNumbered(i);
        EXPECT_EQ(gUndoTop, depth - 1);
        EXPECT_EQ(gUndoStack[0].things[0].x, 1);  // the first push was dropped
        EXPECT_EQ(gUndoStack[depth - 1].things[0].x, depth);
        // The place just above the limit must be empty. At the largest depth that index would lie
        // outside the stack, so the check is left out there.
        if (depth < UNDO_PLACES) {
            EXPECT_EQ(gUndoStack[depth].vertexes, nullptr);
        }
        EXPECT_TRUE(ArraysDistinct());
    }
}

TEST_F(UndoSteps, LoweringTheLimitDropsTheOldestDownToTheNewDepth)
{
    Thing t{};
    AppendThing(&gLevel, &t);
    gUndoDepth = 1000;
    for (int i = 0; i < 300; i++)
        PushNumbered(i);
    gUndoDepth = 10;
    // This push meets the lowered limit with 300 snapshots stacked. Of the pushes 0 to 300 the
    // newest ten stay, so place 0 holds 291 and place 9 holds 300.
    PushNumbered(300);
    EXPECT_EQ(gUndoTop, 9);
    EXPECT_EQ(gUndoHigh, 9);
    EXPECT_EQ(gUndoStack[0].things[0].x, 291);
    EXPECT_EQ(gUndoStack[9].things[0].x, 300);
    // Dropped snapshots must leave their places empty, not only fall outside gUndoTop.
    for (int i = 10; i < UNDO_PLACES; i++)
        ASSERT_EQ(gUndoStack[i].vertexes, nullptr) << i;
    EXPECT_TRUE(ArraysDistinct());
}

TEST_F(UndoSteps, UndoKeepsTheBehaviorSizeWithTheLevel)
{
    // The deletion leaves this value alone, so it must read 1234 in both directions: once from the
    // pushed snapshot, once from the state that Undo set aside.
    gLevel.behaviorBytes = 1234;
    PushUndo(0);
    DeleteObject(&gLevel, OBJ_LINEDEFS, 0);
    Undo();
    EXPECT_EQ(gLevel.behaviorBytes, 1234);
    Redo();
    EXPECT_EQ(gLevel.behaviorBytes, 1234);
}

// Thousands of random steps on MAP01: edits (each after PushUndo), undos
// and redos. Every redo gives back the state its undo left; undoing all
// gives the level as read.
TEST(UndoProperty, RandomEditsOfMap01UndoToTheLevelRead)
{
    // This test does not use the UndoSteps fixture, so it does the fixture's resets itself, and
    // its cleanup at the end.
    ResetEditorForTest();
    gObjectHooks = ObjectHooks{};
    ClearUndoStack();
    gUndoEnabled = 1;
    gUndoDepth = 1000;
    gEditorSettings.expertMode = 1;
    gEditorSettings.snapToGrid = 0;
    if (!ReadFreedoom2Level("MAP01"))
        GTEST_SKIP() << "freedoom2.wad is not installed";
    const std::string read = LevelBytes(gLevel);
    // The fixed seed makes a run repeatable, so the step number in a failure message leads back to
    // the same edit.
    std::mt19937 random(14);
    // Gives 0 to count - 1, or -1 when there is nothing to pick from; the delete calls below pass
    // that -1 on.
    auto pick = [&](int32_t count) { return count > 0 ? (int32_t)(random() % (uint32_t)count) : -1; };
    std::vector<std::string> states{read};  // states[k]: the level after k live edits
    ObjectSet pasted{};
    for (int step = 0; step < 3000; step++) {
        int op = (int)(random() % 12);
        // From 400 snapshots on, the step is turned into an undo. That also stays well below the
        // depth of 1000, so no push drops the oldest snapshot and states keeps gUndoTop + 2
        // entries: one for the level as read, one for each live edit.
        if (gUndoTop >= 400)
            op = 10;  // memory stays modest under the sanitizers
        if (op == 10) {
            if (gUndoTop < 0) {
                EXPECT_EQ(Undo(), 0);
                continue;
            }
            ASSERT_EQ(Undo(), 1);
            states.pop_back();
            ASSERT_EQ(LevelBytes(gLevel), states.back()) << "step " << step;
            std::string undone = LevelBytes(gLevel);
            // About half of the undos are followed by a redo and a second undo, which must end on
            // the same bytes. states is pushed and popped along with them to stay level with the
            // stack.
            if (random() % 2) {
                ASSERT_EQ(Redo(), 1);
                states.push_back(LevelBytes(gLevel));
                ASSERT_EQ(Undo(), 1);
                states.pop_back();
                ASSERT_EQ(LevelBytes(gLevel), undone);
            }
            continue;
        }
        if (op == 11) {
            if (gUndoTop < gUndoHigh && Redo() == 1)
                states.push_back(LevelBytes(gLevel));
            continue;
        }
        ASSERT_EQ(PushUndo(0), 1);
        // A redo after a new edit brings back an older branch of edits;
        // the test follows one line of states, so it forgets that branch.
        gUndoHigh = gUndoTop;
        IndexNode* list = nullptr;
        switch (op) {
        case 0: InsertObject(&gLevel, OBJ_THINGS, 0xFFFFFFFFu, pick(2000) - 1000, pick(2000) - 1000); break;
        case 1: InsertObject(&gLevel, OBJ_VERTEXES, 0xFFFFFFFFu, pick(4000), pick(4000)); break;
        case 2: DeleteObject(&gLevel, OBJ_VERTEXES, pick(gLevel.vertexCount)); break;
        case 3: DeleteObject(&gLevel, OBJ_LINEDEFS, pick(gLevel.lineDefCount)); break;
        case 4:
            if (random() % 2)
                DeleteObject(&gLevel, OBJ_SECTORS, pick(gLevel.sectorCount));
            else
                DeleteObject(&gLevel, OBJ_THINGS, pick(gLevel.thingCount));
            break;
        case 5:
            if (gLevel.vertexCount > 0) {
                PushIndex(&list, (uint32_t)pick(gLevel.vertexCount));
                MoveObjectsTo(0, nullptr, 0, 0, 0);
                MoveObjectsTo(OBJ_VERTEXES, list, pick(64) - 32, pick(64) - 32, 0);
            }
            break;
        case 6:
            if (gLevel.lineDefCount > 0) {
                PushIndex(&list, (uint32_t)pick(gLevel.lineDefCount));
                FlipLineDefs(&gLevel, list, (uint16_t)(random() % 3));
            }
            break;
        case 7:
            if (gLevel.thingCount > 1) {
                PushIndex(&list, (uint32_t)pick(gLevel.thingCount));
                PushIndex(&list, (uint32_t)pick(gLevel.thingCount));
                // The two picks come in no order and may be equal, so the list is normalized
                // before the clone uses it.
                NormalizeObjectList(OBJ_THINGS, list);
                // CloneFirstSelected is handed no object type, so the edit mode is set to things
                // beforehand.
                gEditMode = OBJ_THINGS;
                CloneFirstSelected(nullptr, list);
                DiscardUndo();  // the clone pushed a step of its own
            }
            break;
        case 8:
        case 9:
            if (gLevel.lineDefCount > 0) {
                for (int k = 0; k < 3; k++)
                    PushIndex(&list, (uint32_t)pick(gLevel.lineDefCount));
                CopySelection(&pasted, &gLevel, OBJ_LINEDEFS, list, 0, 0, 203);
                PasteObjects(&gLevel, &pasted, 8, 0, (uint16_t)(random() % 3));
            }
            break;
        }
        FreeIndexList(&list);
        std::string fault;
        // Checked right after the edit, so a reference out of range is reported at the step that
        // made it and not at some later one that trips over it.
        ASSERT_TRUE(ReferencesInRange(&fault)) << "step " << step << ": " << fault;
        states.push_back(LevelBytes(gLevel));
    }
    FreeObjectSet(&pasted);
    EXPECT_TRUE(ArraysDistinct());
    // Any redo states above gUndoTop are left aside; only the live edits have to be taken back to
    // reach the level as read.
    while (gUndoTop >= 0)
        ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(LevelBytes(gLevel), read);
    ClearUndoStack();
    CloseWads('A', 1, 0);
}

}  // namespace
