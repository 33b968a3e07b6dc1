// Timings on freedoom2 MAP12 for edittools/bench/bench.sh; disabled, so the
// test suite never waits for them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "core/wad.h"
#include "edittools/align.h"
#include "edittools/findlist.h"
#include "edittools/mergecheck.h"
#include "edittools/splitops.h"
#include "platform/headless.h"
#include "platform/msgbox.h"
#include "testsupport/levelfixture.h"
#include "common/msglog.h"

namespace {

// Times list searches, sector repair, the superimposed-linedef check and a sector split on a real
// level, and prints each time beside its target without asserting it. SetUp loads the level anew
// for each test, so the changes one test makes don't reach the next. Milliseconds runs an
// operation once, and the lambdas hand their counts out through captured variables for the printed
// line.
class Bench : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditToolsForTest();
        LoadFreedoom2Level("MAP12");
    }
};

// Uses the steady clock, which a change of the system time can't move. The return value of f is
// dropped, so results must leave through its captures.
template <typename F> double Milliseconds(F f)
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
    // A middle texture starting with '-' means none, so the upper one supplies the name to search
    // for.
    const char* texture = gLevel.sideDefs[0].middle[0] != '-' ? gLevel.sideDefs[0].middle : gLevel.sideDefs[0].upper;
    // A name of eight characters fills the field and has no terminating zero, so the length is
    // bounded at 8.
    std::string name(texture, strnlen(texture, 8));
    double walls = Milliseconds([&] { n = CollectFindLines(FIND_TEXTURES, 324, name.c_str(), nullptr, &lines); });
    printf("bench Find All Wall Texture %s: %.1f ms (%d lines; target 100 ms)\n", name.c_str(), walls, n);
}

TEST_F(Bench, DISABLED_AutoFixAndSuperimposed)
{
    IndexNode* all = nullptr;
    for (int32_t i = gLevel.lineDefCount - 1; i >= 0; i--)
        PushIndex(&all, (uint32_t)i);
    // Every 50th sidedef refers to the next sector, for Auto Fix to mend.
    for (int32_t s = 0; s < gLevel.sideDefCount; s += 50)
        gLevel.sideDefs[s].sector = (gLevel.sideDefs[s].sector + 1) % (uint32_t)gLevel.sectorCount;
    // Queued before the call, because the list window opens while AutoFixSectorRefs is still
    // running.
    HeadlessAnswer("List of Fixed LineDefs", IDOK);  // the fixes are listed at the end
    double fix = Milliseconds([&] { AutoFixSectorRefs(nullptr, all); });
    // FNV-1a over the sidedefs: the same fixes however fast they are made.
    uint64_t sum = 14695981039346656037ull;
    // Hashed outside the timed lambda and before the next check, so the sum shows the repair's
    // result alone.
    for (size_t i = 0; i < sizeof(SideDef) * (size_t)gLevel.sideDefCount; i++)
        sum = (sum ^ ((const uint8_t*)gLevel.sideDefs)[i]) * 1099511628211ull;
    printf("bench Auto Fix Sector over %d linedefs: %.0f ms (%d sides changed, sidedefs %016llx; target 300 ms)\n",
           gLevel.lineDefCount, fix, gErrorLogCount, (unsigned long long)sum);
    FreeIndexList(&all);
    uint16_t quiet = 1;
    int32_t found = 0;
    // Runs on the level as the repair left it.
    double check = Milliseconds([&] { found = CheckSuperimposedLinedefs(nullptr, &quiet, nullptr, 0, 0); });
    printf("bench superimposed-linedef check: %.1f ms (last pair %d; target 500 ms)\n", check, found);
}

TEST_F(Bench, DISABLED_SectorSplit)
{
    // A room of four one-sided lines, cut between two opposite walls.
    int32_t a = -1, b = -1;
    for (int32_t s = 0; s < gLevel.sectorCount && b < 0; s++) {
        std::vector<int32_t> lines;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            if (gLevel.sideDefs[l.frontSide].sector == (uint32_t)s ||
                (l.backSide != LINE_SIDE_NONE && gLevel.sideDefs[l.backSide].sector == (uint32_t)s))
                lines.push_back(i);
        }
        if (lines.size() != 4)
            continue;
        // Picks the wall that doesn't join lines[0] end to start. For walls 0-1, 1-2, 2-3 and 3-0
        // with 0-1 first, 1-2 starts at its end and 3-0 ends at its start, which leaves the
        // opposite wall 2-3.
        for (int32_t j : lines)
            if (j != lines[0] && gLevel.lineDefs[j].startVertex != gLevel.lineDefs[lines[0]].endVertex &&
                gLevel.lineDefs[j].endVertex != gLevel.lineDefs[lines[0]].startVertex)
                a = lines[0], b = j;
    }
    // Without a match a and b are still -1, which the casts below would turn into huge indexes.
    ASSERT_GE(b, 0);
    HeadlessAnswer("Split Options", IDC_SPLIT_SECTOR);
    int32_t sectors = gLevel.sectorCount;
    double split = Milliseconds([&] { SplitLineDefsAndSector(nullptr, (uint32_t)a, (uint32_t)b); });
    printf("bench sector split (linedefs %d and %d): %.1f ms (%d sectors after %d; target 100 ms)\n", a, b, split,
           gLevel.sectorCount, sectors);
}

}  // namespace
