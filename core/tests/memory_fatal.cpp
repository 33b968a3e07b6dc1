// What cannot be survived ends the program with exit code 4 through the
// fatal path; a refused request of 0 bytes only shows a box.
#include <gtest/gtest.h>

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

TEST_F(FatalPaths, AZeroByteRefusalOnlyShowsABox)
{
    HeadlessAnswer("-0- byte allocation", IDOK);
    ReportOutOfMemory(OOM_ALLOC, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

}  // namespace
