// What cannot be survived ends the program with exit code 4 through the
// fatal path; a refused request of 0 bytes only shows a box.
#include <gtest/gtest.h>

#include <functional>

#include "core/clipboard.h"
#include "core/memory.h"
#include "core/objects.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "testsupport/wadfixture.h"

namespace {

class FatalPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ResetEditorForTest();
    }
};

TEST_F(FatalPaths, AnImpossibleSizeEndsTheProgramSayingWhy)
{
    // A negative size is no shortage of memory: the message names the
    // code and the size and says the count went wrong.
    EXPECT_EXIT(
        {
            HeadlessAnswer("(1) Voskmar was asked for a block of 4294967295 bytes, more than any of its work can "
                           "need: a count went wrong",
                           IDOK);
            MemAlloc(-1);
        },
        ::testing::ExitedWithCode(4), "");
}

TEST_F(FatalPaths, ResizeObjectOfAWrongType)
{
    EXPECT_EXIT(
        {
            HeadlessAnswer("ResizeObject wrong type 5", IDOK);
            ResizeObject(5, 1);
        },
        ::testing::ExitedWithCode(4), "");
}

// A growth of the level's arrays that the heap refuses ends the program
// with the array as it was: its count and capacity still those of its
// block, which the crash save then reads.
TEST_F(FatalPaths, ARefusedGrowthLeavesTheArrayAsItWas)
{
    Thing thing{};
    ObjectSet pasted{};
    pasted.things = &thing;
    pasted.thingCount = pasted.thingCapacity = 1;
    const struct {
        const char* what;
        std::function<void()> grow;
        int32_t* count;
        int32_t* capacity;
    } table[] = {
        {"a thing", [] { ResizeObject(OBJ_THINGS, 1); }, &gLevel.thingCount, &gLevel.thingCapacity},
        {"a linedef", [] { ResizeObject(OBJ_LINEDEFS, 1); }, &gLevel.lineDefCount, &gLevel.lineDefCapacity},
        {"a sidedef", [] { ResizeObject(OBJ_SIDEDEFS, 1); }, &gLevel.sideDefCount, &gLevel.sideDefCapacity},
        {"a vertex", [] { ResizeObject(OBJ_VERTEXES, 1); }, &gLevel.vertexCount, &gLevel.vertexCapacity},
        {"a sector", [] { ResizeObject(OBJ_SECTORS, 1); }, &gLevel.sectorCount, &gLevel.sectorCapacity},
        {"an appended thing", [&] { AppendThing(&gLevel, &thing); }, &gLevel.thingCount, &gLevel.thingCapacity},
        {"a pasted thing", [&] { PasteObjects(&gLevel, &pasted, 0, 0, 0); }, &gLevel.thingCount, &gLevel.thingCapacity},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        ResetEditorForTest();
        int32_t full = *row.capacity;
        *row.count = full;
        gRefuseHeapRequestForTest = OOM_REALLOC;
        HeadlessAnswer("GetLastError", IDOK);
        HeadlessAnswer("Voskmar requires", IDOK);
        HeadlessOutcome out = HeadlessRun(row.grow);
        EXPECT_EQ(HEADLESS_EXITED, out.end);
        EXPECT_EQ(4, out.exitCode);
        EXPECT_EQ(0, HeadlessUnusedAnswers());
        EXPECT_EQ(full, *row.count);
        EXPECT_EQ(full, *row.capacity);
        *row.count = 0;
    }
}

TEST_F(FatalPaths, AZeroByteRefusalOnlyShowsABox)
{
    HeadlessAnswer("-0- byte allocation", IDOK);
    ReportOutOfMemory(OOM_ALLOC, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

}  // namespace
