// Every level of freedoom1.wad and freedoom2.wad through the VoskBSP
// program: the output PWAD must hold valid node data for the level.
#include <gtest/gtest.h>

#include <filesystem>

#include "bsp_fixture.h"
#include "freedoom_fixture.h"

namespace {

void BuildAndCheck(const char* iwad, const std::vector<std::string>& words)
{
    if (!std::filesystem::exists(iwad))
        GTEST_SKIP() << iwad << " is not installed";
    TestDir dir;
    std::vector<BuiltLevel> levels = BuildIwadLevelsWithProgram(iwad, dir, words);
    ASSERT_GE(levels.size(), 30u);
    for (const BuiltLevel& b : levels) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.exitCode, 0) << b.console;
        std::vector<TestLump> out = ReadWad(b.folder + "/out.wad");
        ASSERT_EQ(out.size(), 11u);
        EXPECT_EQ(ValidateOutputLevel(out, b.name), "");
        std::vector<TestLump> in = ReadWad(b.folder + "/in.wad");
        // The lumps VoskBSP does not rebuild come back unchanged.
        for (int k : {1, 3, 8})
            EXPECT_EQ(out[size_t(k)].data, in[size_t(k)].data) << out[size_t(k)].name;
    }
}

}  // namespace

TEST(FreedoomProgram, EveryLevelOfFreedoom1BuildsAndValidates)
{
    BuildAndCheck(kFreedoom1, {"1NNNN16", "N", "LNXNNNNN", "1"});
}

TEST(FreedoomProgram, EveryLevelOfFreedoom2BuildsAndValidates)
{
    BuildAndCheck(kFreedoom2, {"1NNNN16", "N", "LNXNNNNN", "1"});
}
