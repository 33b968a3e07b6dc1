// The dialog "Offset": live offsets from fields and up-downs, Esc keeps
// them, "&Cancel" restores them, numbers beyond 16 bits are not written.
#include <gtest/gtest.h>

#include "core/undo.h"
#include "core/wad.h"
#include "objedit/offsets.h"
#include "objedit_fixture.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Drives the offset dialog on the first sidedef of a one-line sketch whose offsets start at 5 and
// 6. The answers act while the dialog is open, through its fields, its up-downs or the keyboard,
// and the level is checked both during the dialog and after it. The return value tells a kept edit
// (1) from a cancelled one (0).
class Offsets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetObjEditForTest();
        Sketch k;
        k.Sector(0, 128);
        k.Line(k.V(0, 0), k.V(64, 0), 0);
        LoadSketch(k);
        gLevel.sideDefs[0].xOffset = 5;
        gLevel.sideDefs[0].yOffset = 6;
    }
    void TearDown() override { EXPECT_EQ(HeadlessUnusedAnswers(), 0); }
    // One press and release make one step; y chooses the arrow, 2 for up and 18 for down.
    void Spin(HWND d, int id, int y)
    {
        SendMessage(GetDlgItem(d, id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, y));
        SendMessage(GetDlgItem(d, id), WM_LBUTTONUP, 0, MAKELPARAM(8, y));
    }
};

TEST_F(Offsets, UpDownsWriteLiveAndEscKeepsThem)
{
    int16_t live = 0;
    HeadlessAnswerWith("Offset", [&](HWND d) {
        Spin(d, 650, 2);   // x up
        Spin(d, 651, 18);  // y down
        // Read while the dialog is still open, to prove that the step reached the level at once.
        live = gLevel.sideDefs[0].xOffset;
        PostMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessage(GetFocus(), WM_KEYUP, VK_ESCAPE, 0);
    });
    EXPECT_EQ(EditSideDefOffsets(nullptr, 0), 1);
    EXPECT_EQ(live, 6);
    EXPECT_EQ(gLevel.sideDefs[0].xOffset, 6);
    EXPECT_EQ(gLevel.sideDefs[0].yOffset, 5);
    // Closing with Esc still leaves an undo step, which takes x from 6 back to 5.
    ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(gLevel.sideDefs[0].xOffset, 5);
}

TEST_F(Offsets, CancelRestoresAndNumbersBeyondSixteenBitsAreNotWritten)
{
    HeadlessAnswerWith("Offset", [](HWND d) {
        HeadlessSetEditText(d, 1248, "-12");
        EXPECT_EQ(gLevel.sideDefs[0].xOffset, -12);
        // Control 3 restores the 5 that typing had already replaced with -12.
        HeadlessClickControl(d, 3);
    });
    EXPECT_EQ(EditSideDefOffsets(nullptr, 0), 0);
    EXPECT_EQ(gLevel.sideDefs[0].xOffset, 5);
    HeadlessAnswerWith("Offset", [](HWND d) {
        // 40000 is above 32767, the largest value of an int16_t, so OK leaves the old 5.
        HeadlessSetEditText(d, 1248, "40000");
        HeadlessClickControl(d, IDOK);
    });
    EXPECT_EQ(EditSideDefOffsets(nullptr, 0), 1);
    EXPECT_EQ(gLevel.sideDefs[0].xOffset, 5);
    EXPECT_EQ(gLevel.sideDefs[0].yOffset, 6);
}

}  // namespace
