// calculator.cpp - the calculator: left-to-right evaluation, the answer's
// form, the dialog kept between openings and reached by "A" on the map and
// from a number field.
#include "common/dialoghooks.h"
#include "core/wad.h"
#include "common/inputdialogs.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "shell/calculator.h"
#include "shell/hooks.h"
#include "shell_fixture.h"

namespace {

// GetDlgItemText cuts the text at 127 characters plus the terminator, so a longer field would
// compare as its beginning only.
std::string FieldText(HWND dlg, int id)
{
    char text[128];
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

TEST(Calculator, ExpressionsGoStrictlyLeftToRightAndWrapAt32Bits)
{
    // An operator applies to the running value at once: 256 - 22/16 + 56 goes 234, 14, 70. A
    // number without an operator before it reuses the last one, addition at the start, so "2 * 3
    // 4" is 6 * 4 = 24 and "2 3" is 5. Dividing by zero leaves the value as it was, and other
    // divisions drop the fraction towards zero.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"256 + 44", 300},
        {"xa9 + x20", 201},
        {"10 / 0", 10},
        {"1234567890 + 1", 1},  // the 10-digit number is dropped
        {"", 0},
        {"0 - 1", -1},
        {"256 - 22/16 + 56", 70},
        {"2 3", 5},
        {"2 * 3 4", 24},
        {"-5", -5},
        {"64 * 3", 192},
        {"X10 * x", 0},  // a lone x is 0
        {"7 ? 3", 10},   // other characters are skipped
        {"x80000000 / xFFFFFFFF", INT32_MIN},
        {"x7FFFFFFF + 1", INT32_MIN},
        {"x80000000 - 1", INT32_MAX},
        {"65536 * 65536", 0},
        {"-7 / 2", -3},
        // Only the first 24 tokens count: twelve "1 +" pairs then more.
        {"1+1+1+1+1+1+1+1+1+1+1+1+1+1+1", 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, EvaluateCalculatorText(c.text)) << c.text;
}

TEST(Calculator, AnswerShowsDecimalInFourteenThenHex)
{
    // The value fills 14 characters, then three blanks come before "[".
    EXPECT_EQ("Answer = 300              [012C]", FormatCalculatorAnswer(300));
    // Hex is padded to four digits, while a negative value shows all eight of its 32-bit pattern.
    EXPECT_EQ("Answer = 201              [00C9]", FormatCalculatorAnswer(201));
    EXPECT_EQ("Answer = -1               [FFFFFFFF]", FormatCalculatorAnswer(-1));
    EXPECT_EQ("Answer = 0                [0000]", FormatCalculatorAnswer(0));
    EXPECT_EQ("Answer = -2147483648      [80000000]", FormatCalculatorAnswer(INT32_MIN));
}

class CalculatorRun : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        FirstRunAndClose();
    }
};

// The two answers for the same title serve the two openings in turn; the second types nothing, so
// what it reads was left by the first.
TEST_F(CalculatorRun, KeyAOnTheMapOpensItAndItKeepsTheLastExpression)
{
    std::string answer, firstAgain, answerAgain;
    int stillOpen = 0;
    HeadlessAnswerWith("Voskmar Calculator", [&](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "256 + 44");
        HeadlessClickControl(dlg, IDOK);
        // OK must calculate without closing the dialog, or the answer could not be read from it
        // afterwards.
        stillOpen = IsWindow(dlg);
        answer = FieldText(dlg, 1168);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    HeadlessAnswerWith("Voskmar Calculator", [&](HWND dlg) {
        firstAgain = FieldText(dlg, 1248);
        answerAgain = FieldText(dlg, 1168);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    HeadlessStep([] {
        HeadlessKey('A');
        HeadlessKey('A');
        // The close is queued from inside the step so that it comes after both A keys; the change
        // counters are zeroed first so the level no longer counts as changed.
        HeadlessStep([] {
            gLevel.changes = 0;
            gLevel.geometryChanges = 0;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    });
    HeadlessOutcome out = Run();
    ASSERT_EQ(HEADLESS_RETURNED, out.end);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ("Answer = 300              [012C]", answer);
    EXPECT_EQ("256 + 44", firstAgain);
    EXPECT_EQ(answer, answerAgain);
    // Zero left over proves that the calculator opened twice.
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

TEST_F(CalculatorRun, NumberFieldStartingWithAOpensItOverTheDialog)
{
    InstallProgramHooks();
    int opened = 0;
    HeadlessAnswerWith("Input1", [&](HWND dlg) {
        // Registered before OK is clicked, because the "a" in the field makes that click open the
        // calculator.
        HeadlessAnswerWith("Voskmar Calculator", [&](HWND calc) {
            opened = GetParent(calc) == dlg || GetWindow(calc, GW_OWNER) == dlg;
            HeadlessClickControl(calc, IDCANCEL);
        });
        HeadlessSetEditText(dlg, 70, "a");
        HeadlessClickControl(dlg, IDOK);
        // Cancelling the calculator must leave the number dialog open, so that 12, within 0 to
        // 100, can still be entered and returned.
        EXPECT_TRUE(IsWindow(dlg));
        HeadlessSetEditText(dlg, 70, "12");
        HeadlessClickControl(dlg, IDOK);
    });
    int32_t v = 0;
    EXPECT_EQ(1, InputNumber(nullptr, "Tag", 0, 100, &v));
    EXPECT_EQ(12, v);
    EXPECT_TRUE(opened);
}

}  // namespace
