// Timings on freedoom2 MAP12 for edittools/bench/bench.sh; disabled, so the
// test suite never waits for them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "core/wad.h"
#include "edittools/findlist.h"
#include "fixture.h"

namespace {

class Bench : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditToolsForTest();
        LoadFreedoom2Level("MAP12");
    }
};

template <typename F>
double Milliseconds(F f)
{
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(Bench, DISABLED_FindLists)
{
    std::vector<std::string> lines;
    int n = 0;
    double types = Milliseconds([&] { n = CollectFindLines(FIND_LINE_TYPE, 0, nullptr, nullptr, &lines); });
    printf("bench Find LineDef Type 0: %.1f ms (%d lines, %d linedefs; target 100 ms)\n", types, n,
           gLevel.lineDefCount);
    const char* texture = gLevel.sideDefs[0].middle[0] != '-' ? gLevel.sideDefs[0].middle : gLevel.sideDefs[0].upper;
    std::string name(texture, strnlen(texture, 8));
    double walls = Milliseconds([&] { n = CollectFindLines(FIND_TEXTURES, 324, name.c_str(), nullptr, &lines); });
    printf("bench Find All Wall Texture %s: %.1f ms (%d lines; target 100 ms)\n", name.c_str(), walls, n);
}

}  // namespace
