// Timings of the linedef dialog on every linedef of freedoom2 MAP12 for
// objedit/bench/bench.sh; disabled, so the test suite never waits for them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "mapview/viewstate.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "objedit/linedit.h"
#include "objedit/objedit.h"
#include "objedit_fixture.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Times three linedef dialog sessions over a selection of all linedefs of the map and prints the
// milliseconds. The sessions run on the same level in a fixed order, so each starts from what the
// one before left: the third deletes the second sides that the second one made. The targets are
// printed for the reader and not asserted.
template <typename F> double Milliseconds(F f)
{
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST(ObjEditBench, DISABLED_Map12EveryLineDef)
{
    ResetObjEditForTest();
    ASSERT_EQ(RegisterObjEditClasses(nullptr), 1);
    LoadFreedoom2Level("MAP12");
    OpenFreedoom2();
    BuildTextureNameList();
    MarkLevelOpen();
    gEditMode = 2;
    std::vector<uint32_t> all;
    // Counts down so that linedef 0 is pushed last and becomes the head of the list: with 3 lines
    // the order is 2, 1, 0.
    for (int32_t i = gLevel.lineDefCount; i-- > 0;)
        all.push_back((uint32_t)i);
    gSelection = MakeList(all);
    // Queues the answer first, as RunLineDefDialog returns after the dialog has closed. Field 0
    // means opened without a click on a field.
    auto open = [](std::function<void(HWND)> act, uint16_t side, uint16_t field) {
        HeadlessAnswerWith("EditLineDef2", act);
        EditDialogParams p{};
        p.side = side, p.click = field != 0, p.field = field;
        RunLineDefDialog(nullptr, &p);
    };
    double box = Milliseconds([&] {
        open(
            [](HWND d) {
                HeadlessClickControl(d, 1061);
                HeadlessSetEditText(d, 190, "BROWN1");
                HeadlessClickControl(d, IDOK);
            },
            0, 0);
    });
    // Opening on the second side's tab is what adds the missing sides, so a plain OK is enough.
    double alt2 = Milliseconds([&] { open([](HWND d) { HeadlessClickControl(d, IDOK); }, 2, FIELD_SIDE2_TAB); });
    double del = Milliseconds([&] {
        open(
            [](HWND d) {
                HeadlessClickControl(d, 1050);
                HeadlessClickControl(d, IDOK);
            },
            0, 0);
    });
    printf("bench: %d linedefs: open, Secret, a texture, OK  %.0f ms (target 1000)\n", gLevel.lineDefCount, box);
    printf("bench: Alt+2 (second sides made)                %.0f ms (target 1000)\n", alt2);
    printf("bench: Delete Side2                              %.0f ms (target 1000)\n", del);
    FreeIndexList(&gSelection);
}

}  // namespace
