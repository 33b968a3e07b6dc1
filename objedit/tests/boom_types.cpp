// BOOM's generalized linedef types: numbers composed and decomposed by
// BOOM's published layout, the field positions against Eureka's table of
// generalized types, and the chooser with its category dialogs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "common/controlproject.h"
#include "common/dialoghooks.h"
#include "common/inputdialogs.h"
#include "core/iwad.h"
#include "objedit/boomtypes.h"
#include "objedit_fixture.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Checks that BOOM's generalized linedef numbers split into fields and join again without loss,
// then drives the chooser and its category dialogs. A number is a category base plus bit fields
// packed from the lowest bit up, with the trigger first. The chooser opens a second dialog from a
// click, so both answers are queued before the single call. The fixture installs those dialogs and
// sets a map format in which the chooser is shown; format 4 turns it off.
class Boom : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetObjEditForTest();
        InstallBoomTypeDialogs();
        gMapFormat = 2;
    }
    void TearDown() override { EXPECT_EQ(HeadlessUnusedAnswers(), 0); }
};

TEST_F(Boom, NumbersComposeFromTheirFields)
{
    // One number with its category and fields, lowest bits first. 0x3C0B is the door base 0x3C00
    // plus 0x0B, binary 01 011: trigger 3, speed 1, the rest 0.
    struct Case {
        uint32_t value;
        int category;
        std::vector<int> fields;
    };
    const Case cases[] = {
        {0x6009, BOOM_FLOOR, {1, 1, 0, 0, 0, 0, 0}},  // defaults: WR, Normal
        {0x7FFF, BOOM_FLOOR, {7, 3, 1, 1, 7, 3, 1}},   {0x6000, BOOM_FLOOR, {0, 0, 0, 0, 0, 0, 0}},
        {0x4009, BOOM_CEILING, {1, 1, 0, 0, 0, 0, 0}}, {0x5FFF, BOOM_CEILING, {7, 3, 1, 1, 7, 3, 1}},
        {0x3C0B, BOOM_DOOR, {3, 1, 0, 0, 0}},  // SR, Normal, o->c, No, 1 sec
        {0x3FFF, BOOM_DOOR, {7, 3, 3, 1, 3}},  // DR, turbo, c, Yes, 30 s
        {0x3C00, BOOM_DOOR, {0, 0, 0, 0, 0}},          {0x380B, BOOM_LOCKED, {3, 1, 0, 0, 0}},
        {0x3BCB, BOOM_LOCKED, {3, 1, 0, 7, 1}},  // SR all, 3 keys (skull = card)
        {0x39CB, BOOM_LOCKED, {3, 1, 0, 7, 0}},  // SR all, 6 keys
        {0x3409, BOOM_LIFT, {1, 1, 0, 0, 0}},          {0x37FF, BOOM_LIFT, {7, 3, 1, 3, 3}},
        {0x3009, BOOM_STAIR, {1, 1, 0, 0, 0, 0}},      {0x33FF, BOOM_STAIR, {7, 3, 1, 3, 1, 1}},
        {0x2F89, BOOM_CRUSHER, {1, 1, 0, 0}},          {0x2F80, BOOM_CRUSHER, {0, 0, 0, 0}},
        {0x2FFF, BOOM_CRUSHER, {7, 3, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoomCategoryOf(c.value), c.category) << std::hex << c.value;
        // Seven slots fit the longest categories, Floor and Ceiling; shorter ones leave the tail
        // unused.
        int fields[7] = {};
        DecomposeBoomType(c.category, c.value, fields);
        for (size_t i = 0; i < c.fields.size(); i++)
            EXPECT_EQ(fields[i], c.fields[i]) << std::hex << c.value << " field " << i;
        // Composed from the table's own fields, not from the decomposed ones, so two errors that
        // cancel out cannot hide each other.
        int given[7] = {};
        for (size_t i = 0; i < c.fields.size(); i++)
            given[i] = c.fields[i];
        EXPECT_EQ(ComposeBoomType(c.category, given), c.value) << std::hex << c.value;
    }
    // An ordinary type and the number just below the lowest base, 0x2F80, both belong to no
    // category.
    EXPECT_EQ(BoomCategoryOf(1), -1);
    EXPECT_EQ(BoomCategoryOf(0x2F7F), -1);
}

// Walks the whole range, which also proves that the categories adjoin without gaps.
TEST_F(Boom, EveryGeneralizedNumberSurvivesDecomposeAndCompose)
{
    int count = 0;
    for (uint32_t v = 0x2F80; v <= 0x7FFF; v++) {
        int c = BoomCategoryOf(v);
        // Must stop here on -1, since c is passed on as a category just below.
        ASSERT_GE(c, 0) << std::hex << v;
        int fields[7];
        DecomposeBoomType(c, v, fields);
        ASSERT_EQ(ComposeBoomType(c, fields), v) << std::hex << v;
        count++;
    }
    // 0x7FFF - 0x2F80 + 1 = 32767 - 12160 + 1 = 20608.
    EXPECT_EQ(count, 20608);
}

// Eureka's gen_types.ugh: "gen_line <c> <base> <length> <name>" and
// "gen_field <bits> <shift> <default> <name> ...".
TEST_F(Boom, FieldPositionsAgreeWithEurekasTable)
{
    std::ifstream in("/usr/share/eureka/common/gen_types.ugh");
    if (!in)
        GTEST_SKIP() << "Debian's eureka is not installed";
    std::string line;
    // Kept across lines: a gen_field line describes the category of the last gen_line above it.
    int category = -1, checked = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "gen_line") {
            std::string letter, base, length;
            words >> letter >> base >> length;
            uint32_t b = (uint32_t)std::stoul(base, nullptr, 16), n = (uint32_t)std::stoul(length, nullptr, 16);
            category = BoomCategoryOf(b);
            ASSERT_GE(category, 0) << line;
            EXPECT_EQ(kBoomCategories[category].base, b) << line;
            // The table gives a length while last is inclusive, hence the minus 1: base 0x2F80
            // with length 0x80 ends at 0x2FFF.
            EXPECT_EQ(kBoomCategories[category].last, b + n - 1) << line;
        } else if (kind == "gen_field") {
            int bits, shift;
            words >> bits >> shift;
            bool found = false;
            // Fields are matched by position and width, so their order and names in the two tables
            // may differ.
            for (int i = 0; i < kBoomCategories[category].fieldCount; i++)
                found |= kBoomCategories[category].fields[i].shift == shift &&
                         kBoomCategories[category].fields[i].width == bits;
            EXPECT_TRUE(found) << line;
            checked++;
        }
    }
    // Without a minimum, a table in which no line was recognized would pass with nothing checked.
    EXPECT_GE(checked, 30);
}

TEST_F(Boom, ChooserOnADoorOpensTheDoorDialogWithItsFields)
{
    uint16_t type = 0x3C0B;
    int checked[5] = {};
    HeadlessAnswerWith("EditLineDefBOOM", [](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, 1058), (UINT)BST_CHECKED);
        // This click opens the category dialog, which takes the second queued answer.
        HeadlessClickControl(d, 1058);
    });
    HeadlessAnswerWith("EditLineDoorBOOM", [&checked](HWND d) {
        // One radio button from each of the five groups, in field order; together they spell the
        // starting number 0x3C0B.
        const int radios[5] = {1059, 1065, 1068, 1072, 1074};  // SR, Normal, o->c, No, 1 sec
        for (int i = 0; i < 5; i++)
            checked[i] = IsDlgButtonChecked(d, radios[i]);
        // Picks the highest choice of each group: 7 + (3 << 3) + (3 << 5) + (1 << 7) + (3 << 8) =
        // 0x3FF, which on the base 0x3C00 gives 0x3FFF.
        for (int id : {1063, 1067, 1071, 1073, 1077})  // DR, turbo, c, Yes, 30 s
            HeadlessClickControl(d, id);
        HeadlessClickControl(d, IDOK);
    });
    EXPECT_EQ(InputBoomLineDefType(nullptr, "LineDef Type", &type), 1);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(checked[i], (int)BST_CHECKED) << i;
    EXPECT_EQ(type, 0x3FFF);
}

TEST_F(Boom, AnotherCategoryStartsFromItsDefaultAndCancelChangesNothing)
{
    uint16_t type = 1;  // no generalized type: Floor is checked
    HeadlessAnswerWith("EditLineDefBOOM", [](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, 1056), (UINT)BST_CHECKED);
        // Chooses Stair, a category the type does not belong to, so its dialog starts from the
        // category's default.
        HeadlessClickControl(d, 1061);
    });
    HeadlessAnswerWith("EditLineStairBOOM", [](HWND d) { HeadlessClickControl(d, IDOK); });
    EXPECT_EQ(InputBoomLineDefType(nullptr, "LineDef Type", &type), 1);
    // The stair base 0x3000 plus trigger 1 and speed 1 << 3, that is 0x3009.
    EXPECT_EQ(type, 0x3009);
    type = 0x3C0B;
    HeadlessAnswerWith("EditLineDefBOOM", [](HWND d) { HeadlessClickControl(d, 1060); });
    HeadlessAnswerWith("EditLineLiftBOOM", [](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, 1057), (UINT)BST_CHECKED) << "the lift's default trigger WR";
        // Cancel in the category dialog ends the whole input with 0; the chooser does not come
        // back.
        HeadlessClickControl(d, IDCANCEL);
    });
    EXPECT_EQ(InputBoomLineDefType(nullptr, "LineDef Type", &type), 0);
    EXPECT_EQ(type, 0x3C0B);
    gMapFormat = 4;
    EXPECT_EQ(InputBoomLineDefType(nullptr, "LineDef Type", &type), 0);  // never shown
    EXPECT_EQ(type, 0x3C0B);
}

}  // namespace
