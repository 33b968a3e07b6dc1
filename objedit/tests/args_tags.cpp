// The argument dialog "EditHexenArgs" on linedefs and for other callers,
// and the tag input of the info panel's tag box, with their free numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/inputdialogs.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/freeids.h"
#include "objedit/hexenargs.h"
#include "objedit/objedit.h"
#include "objedit_fixture.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Drives the five-value argument dialog and the tag input with scripted answers, then compares the
// level and the remembered ids. An answer is queued before the call that opens its dialog, because
// that call does not return until the dialog closes. Tests start from the reset in SetUp; TearDown
// fails if a queued answer was left over, which is how a dialog that did not open shows up.
class Args : public ::testing::Test {
protected:
    void SetUp() override { ResetObjEditForTest(); }
    void TearDown() override
    {
        FreeIndexList(&gSelection);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
};

// Three linedefs of one room in the Hexen format, all with special 70
// (Teleport: Tid, Tag) and different arguments; a thing with TID 1.
void LoadHexenRoom()
{
    Sketch k;
    k.Sector(0, 128);
    int a = k.V(0, 0), b = k.V(64, 0), c = k.V(64, 64);
    k.Loop({a, b, c}, 0);
    // True loads the sketch in the Hexen format, which the argument dialog needs.
    LoadSketch(k, true);
    for (int i = 0; i < 3; i++) {
        gLevel.lineDefs[i].special = 70;
        // In this format the first argument lives in tag and the next ones in args, so the lines
        // hold 1,0 then 2,10 then 3,20 and an unintended copy between lines would show.
        gLevel.lineDefs[i].tag = (uint16_t)(i + 1);
        gLevel.lineDefs[i].args[0] = (uint8_t)(10 * i);
    }
    Thing t{};
    t.type = 1;
    t.tid = 1;
    AppendThing(&gLevel, &t);
    MarkLevelOpen();
}

// The first value is a thing id here, so its caption carries the lowest free TID (2, as the thing
// has 1) and the last one used (9).
TEST_F(Args, LineDefArgumentsGoToEveryListedLineWithIdLabels)
{
    LoadHexenRoom();
    char names[5][ARG_NAME_SIZE];
    ParseLineArgNames(70, 0, names);
    ASSERT_EQ(ArgIdKindOfName(names[0]), ARG_TID) << names[0];
    gLastThingTid = 9;
    // MakeList puts the number given last at the head, and the head supplies what the dialog
    // shows.
    IndexNode* list = MakeList({2, 1, 0});  // linedef 0 first
    std::vector<std::string> captions;
    std::string title;
    AnswerArgs({5, 7, 0, 0, 0}, &captions, &title);
    int changed = 0;
    EXPECT_EQ(EditLineDefArgs(nullptr, list, &changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(captions[0], "Tid f2,u9");
    EXPECT_EQ(title, GetLineDefTypeShortTextById(70, 0));
    for (int i = 0; i < 3; i++) {
        // The five answers are spread over two members: 5 goes to tag and 7 to args[0], on all
        // three lines.
        EXPECT_EQ(gLevel.lineDefs[i].tag, 5) << i;
        EXPECT_EQ(gLevel.lineDefs[i].args[0], 7) << i;
    }
    // Accepting a TID argument also makes it the last used one, replacing the 9.
    EXPECT_EQ(gLastThingTid, 5);
    FreeIndexList(&list);
}

TEST_F(Args, ValuesOutsideAByteAreRefusedAndCancelChangesNothing)
{
    LoadHexenRoom();
    std::string before = LevelBytes();
    IndexNode* list = MakeList({0});
    int refusals = 0;
    auto refuse = [&refusals](HWND) {
        refusals++;
        HeadlessKey(VK_RETURN);
    };
    HeadlessAnswerWith("EditHexenArgs", [&](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "256");
        // The message box opens inside the OK click, so its answer has to be queued before that
        // click.
        HeadlessAnswerWith("Number Size Error", refuse);
        HeadlessClickControl(dlg, IDOK);
        HeadlessSetEditText(dlg, 1248, "-1");
        HeadlessAnswerWith("Number Size Error", refuse);
        HeadlessClickControl(dlg, IDOK);
        // Reaching the second refusal proves that the first one left the dialog open with its
        // field still editable.
        EXPECT_EQ(refusals, 2);
        HeadlessKey(VK_ESCAPE);
    });
    // The changed pointer may be null.
    EXPECT_EQ(EditLineDefArgs(nullptr, list, nullptr), 0);
    EXPECT_EQ(LevelBytes(), before);
    FreeIndexList(&list);
}

TEST_F(Args, OtherCallersGetTheirValuesOnlyInTheHexenFormat)
{
    LoadHexenRoom();
    // A null caption is allowed and leaves that label empty, as shown[1] checks below.
    const char* captions[5] = {"Tag", nullptr, "Speed", nullptr, nullptr};
    uint32_t values[5] = {1, 2, 3, 4, 5};
    std::vector<std::string> shown;
    AnswerArgs({9, 8, 7, 6, 255}, &shown, nullptr);
    EXPECT_EQ(EditHexenArgs(nullptr, "Title", captions, values), 1);
    EXPECT_EQ(shown[2], "Speed");
    EXPECT_EQ(shown[1], "");
    EXPECT_EQ(values[0], 9u);
    // 255 is the largest value a byte holds and is accepted; 256 is refused in the test above.
    EXPECT_EQ(values[4], 255u);
    // No answer is queued for this call: outside the Hexen format it returns 0 without asking.
    gMapFormat = 2;
    EXPECT_EQ(EditHexenArgs(nullptr, "Title", captions, values), 0);
}

TEST_F(Args, TagBoxAsksWithTheFreeAndLastTagAndTakesOneUndoStep)
{
    LoadFreedoom2Level("MAP01");
    MarkLevelOpen();
    gEditMode = 2;
    gCurrentObject = 492;
    std::string before = LevelBytes();
    std::string label;
    HeadlessAnswerWith("Input1", [&label](HWND dlg) {
        char text[64];
        GetDlgItemText(dlg, 71, text, sizeof text);
        label = text;
        HeadlessSetEditText(dlg, 70, "12");
        HeadlessClickControl(dlg, IDOK);
    });
    // The field editor returns 0 although the tag is applied, so success is read from the level
    // instead.
    EXPECT_EQ(EditLineDefField(nullptr, -1, -1, FIELD_LINE_TAG), 0);
    EXPECT_NE(label.find("Free=6, Last=0"), std::string::npos) << label;
    EXPECT_EQ(gLevel.lineDefs[492].tag, 12);
    EXPECT_EQ(gLastTag, 12);
    EXPECT_EQ(gFreeIdStats.freeTag, 6);
    // One undo step must bring back the whole level, not just the tag.
    ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(LevelBytes(), before);
}

TEST_F(Args, TagZeroIsAppliedButNotRememberedAndNothingWithoutAnObject)
{
    LoadFreedoom2Level("MAP01");
    MarkLevelOpen();
    gEditMode = 2;
    EXPECT_EQ(EditLineDefField(nullptr, -1, -1, FIELD_LINE_TAG), 0);  // no current object: no question
    gCurrentObject = 492;
    // A last tag other than 0 makes it visible if the typed 0 were remembered.
    gLastTag = 4;
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        HeadlessSetEditText(dlg, 70, "0");
        HeadlessClickControl(dlg, IDOK);
    });
    EditLineDefField(nullptr, -1, -1, FIELD_LINE_TAG);
    EXPECT_EQ(gLevel.lineDefs[492].tag, 0);
    EXPECT_EQ(gLastTag, 4);
}

}  // namespace
