// What cannot be survived ends the program with exit code 4 through the
// fatal path; a refused request of 0 bytes only shows a box.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <new>
#include <vector>

#include "core/clipboard.h"
#include "core/memory.h"
#include "core/objects.h"
#include "core/wad.h"
#include "common/controlsettings.h"
#include "common/messages.h"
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

// The crash-save hook of the tests below: how many boxes were shown when
// it ran, and the line it adds to the message.
int sBoxesBeforeKeeping = -1;
const char* KeepLevelForTest()
{
    sBoxesBeforeKeeping = HeadlessCountLog("message", "") + HeadlessCountLog("dialog", "");
    return "The level was kept for the test.";
}

// Every block the heap refuses, the editor's own or the C++ library's, and
// an exception nothing catches, end the program through the fatal path:
// the level is kept before any box is shown (a box needs memory too),
// then the fatal message says what failed and where the level went.
TEST_F(FatalPaths, EveryRefusedBlockKeepsTheLevelBeforeAnyBox)
{
    const struct {
        const char* what;
        int32_t refused;
        std::function<void()> fail;
        const char* message;
    } table[] = {
        {"a block of the wrappers", OOM_ALLOC, [] { MemAlloc(1000); },
         "(1) Voskmar requires 1000 bytes more memory, close ALL other PGMS, increase swapfile\n\n"
         "Cannot allocate memory\n\nThe level was kept for the test."},
        {"a block of a container", OOM_NEW, [] { std::vector<char> bytes(1000); },
         "(5) Voskmar ran out of memory, close ALL other PGMS, increase swapfile\n\nCannot allocate memory"},
        {"an exception nothing caught", 0,
         [] {
             try {
                 std::vector<int>().at(1);
             } catch (...) {
                 EndOnUncaughtException();
             }
         },
         "Voskmar met an error it cannot recover from (vector::_M_range_check"},
    };
    std::new_handler before = std::set_new_handler(ReportRefusedNew);
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        ResetEditorForTest();
        gFatalCrashSaveHook = KeepLevelForTest;
        gTextureSizeLimit = 0;  // the advice of a program without a texture limit
        sBoxesBeforeKeeping = -1;
        HeadlessAnswer("FATAL ERROR", IDOK);
        HeadlessOutcome out = HeadlessRun([&] {
            gRefuseHeapRequestForTest = row.refused;
            row.fail();
        });
        gRefuseHeapRequestForTest = 0;
        EXPECT_EQ(HEADLESS_EXITED, out.end);
        EXPECT_EQ(4, out.exitCode);
        EXPECT_EQ(0, sBoxesBeforeKeeping) << "the level is kept first";
        EXPECT_EQ(0, HeadlessUnusedAnswers());
        EXPECT_EQ(1, HeadlessCountLog("message", row.message));
    }
    std::set_new_handler(before);
    gFatalCrashSaveHook = nullptr;
}

// When the fatal box cannot get the memory for its window either, the
// message (where the level went with it) goes to standard error and the
// program ends with code 4; an exception that nothing catches, thrown
// through a function that throws none, ends with code 4 too, not with an
// abort.
TEST_F(FatalPaths, NoFailureOnTheWayOutAborts)
{
    EXPECT_EXIT(
        {
            std::set_new_handler(ReportRefusedNew);
            gFatalCrashSaveHook = KeepLevelForTest;
            gTextureSizeLimit = 0;
            gRefuseHeapRequestForTest = OOM_LARGE_REQUESTS_FOR_TEST;
            std::vector<char> picture(1 << 20);
        },
        ::testing::ExitedWithCode(4),
        "Voskmar: FATAL ERROR: \\(5\\) Voskmar ran out of memory, close ALL other PGMS, increase swapfile\n\n"
        "Cannot allocate memory\n\nThe level was kept for the test.\n");
    EXPECT_EXIT(
        {
            std::set_terminate(EndOnUncaughtException);
            HeadlessAnswer("cannot recover from (vector::_M_range_check", IDOK);
            []() noexcept { std::vector<int>().at(1); }();
        },
        ::testing::ExitedWithCode(4), "");
}

TEST_F(FatalPaths, AZeroByteRefusalOnlyShowsABox)
{
    HeadlessAnswer("-0- byte allocation", IDOK);
    ReportOutOfMemory(OOM_ALLOC, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

}  // namespace
