// The input dialogs: their texts, slots, range messages and results.
#include "common/tests/dialogs_fixture.h"

namespace {

using InputDialogs = DialogTest;

// Works the input dialogs through queued handlers that read the controls, type into them and press
// buttons while the dialog call is still running; the result and the output variables are checked
// after it returns. A range message opens from inside the handler's click on OK, so its answer is
// queued behind the dialog's own. Functions placed in gDialogHooks stand in for the main program,
// and the settings and edit mode a dialog depends on are globals set before the call. The base
// class clears the hooks and the remembered inputs before each test.
int gCalculatorField = 0;
void RecordCalculator(HWND, int id) { gCalculatorField = id; }

TEST_F(InputDialogs, NumbersReadAsTypedAndBeyond32BitsOutOfEveryRange)
{
    // A leading x or X means hexadecimal, reading stops at the first character that does not fit,
    // and text without digits gives 0. xFFFFFFFF still fits in 32 bits and reads as -1, while
    // x100000000 needs 33 bits and gives INT64_MAX. The two extreme values lie outside every
    // 32-bit range, so a range check refuses them where a wrapped number might pass.
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {
        {"x1F", 31},
        {"X10", 16},
        {"abc", 0},
        {"-12", -12},
        {"12abc", 12},
        {"", 0},
        {"xFFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"2147483648", INT64_MAX},
        {"-2147483649", INT64_MIN},
        {"99999999999999", INT64_MAX},
        {"x100000000", INT64_MAX},
    };
    // Reading needs a live control, so the dialog is opened just to lend its field 70, and the
    // handler then ends it with 0.
    HeadlessAnswerWith("Input1", [&](HWND dlg) {
        for (const Case& c : cases) {
            SetDlgItemText(dlg, 70, c.text);
            EXPECT_EQ(c.value, GetDlgItemNumber(dlg, 70)) << c.text;
        }
        EndDialog(dlg, 0);
    });
    int32_t v = 0;
    EXPECT_EQ(0, InputNumber(nullptr, "Tag", 1, 255, &v));
}

TEST_F(InputDialogs, WrongThenRightNumberKeepsTheDialogOpenWithTheRangeMessage)
{
    ShownMessage shown;
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        EXPECT_EQ("Tag", Text(dlg, 71));
        EXPECT_EQ("1,255", Text(dlg, 1168));
        EXPECT_EQ("7", Text(dlg, 70));
        HeadlessSetEditText(dlg, 70, "300");
        // The range message opens and is answered within this click. The dialog must still be open
        // afterwards, so that the typed text can be corrected.
        HeadlessClickControl(dlg, IDOK);
        EXPECT_TRUE(IsWindow(dlg));
        EXPECT_EQ("300", Text(dlg, 70));  // the field keeps the typed text
        HeadlessSetEditText(dlg, 70, "x10");
        HeadlessClickControl(dlg, IDOK);
    });
    ExpectMessage(&shown);
    int32_t v = 7;
    EXPECT_EQ(1, InputNumber(nullptr, "Tag", 1, 255, &v));
    EXPECT_EQ(16, v);
    EXPECT_EQ(0x2000, shown.kind);
    ASSERT_EQ(1u, shown.lines.size());
    EXPECT_EQ("Please enter a number between  1 and 255", shown.lines[0]);
}

TEST_F(InputDialogs, OverflowingNumberGetsTheRangeMessage)
{
    ShownMessage shown;
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        HeadlessSetEditText(dlg, 70, "4294967297");  // 2^32 + 1 would wrap to 1
        HeadlessClickControl(dlg, IDOK);
        // Cancel after the refused number must leave the caller's 5 untouched.
        HeadlessClickControl(dlg, IDCANCEL);
    });
    ExpectMessage(&shown);
    int32_t v = 5;
    EXPECT_EQ(0, InputNumber(nullptr, "Tag", 1, 255, &v));
    EXPECT_EQ(5, v);
    ASSERT_EQ(1u, shown.lines.size());
}

TEST_F(InputDialogs, HintMovesTheLimitsIntoTheLabel)
{
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        // The hint takes the place of the limits in control 1168, so the limits move in front of
        // the prompt.
        EXPECT_EQ("1,255  Tag", Text(dlg, 71));
        EXPECT_EQ("for the new sector", Text(dlg, 1168));
        HeadlessSetEditText(dlg, 70, "9");
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(9, InputNumberOrDefault(nullptr, "Tag", "for the new sector", 1, 255, 3));
    HeadlessAnswer("Input1", IDCANCEL);
    // The given default, 3, comes back on Cancel, so the caller cannot tell it from a typed 3.
    EXPECT_EQ(3, InputNumberOrDefault(nullptr, "Tag", "hint", 1, 255, 3));
}

TEST_F(InputDialogs, FieldStartingWithAGoesToTheCalculatorAndStaysOpen)
{
    gDialogHooks.openCalculator = RecordCalculator;
    // Cleared first, so that the 70 seen in the handler must come from this dialog's call to the
    // hook.
    gCalculatorField = 0;
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        // Read as a number, A12 would give 0, which is allowed in 0 to 100, and the dialog would
        // close. That it stays open shows that the letter is tested before the number is read.
        HeadlessSetEditText(dlg, 70, "A12");
        HeadlessClickControl(dlg, IDOK);
        EXPECT_TRUE(IsWindow(dlg));
        EXPECT_EQ(70, gCalculatorField);
        HeadlessSetEditText(dlg, 70, "a");
        HeadlessClickControl(dlg, IDOK);
        HeadlessSetEditText(dlg, 70, "12");
        HeadlessClickControl(dlg, IDOK);
    });
    int32_t v = 0;
    EXPECT_EQ(1, InputNumber(nullptr, "Tag", 0, 100, &v));
    EXPECT_EQ(12, v);
}

TEST_F(InputDialogs, TypeNumbersShowHexUnlessDecimalTypes)
{
    gEditorSettings.decimalTypes = 0;
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        // Types are shown with an x and four hexadecimal digits, so 11 becomes x000B. The typed
        // x20 comes back as 32.
        EXPECT_EQ("x000B", Text(dlg, 70));
        EXPECT_EQ("0-65535", Text(dlg, 1168));
        HeadlessSetEditText(dlg, 70, "x20");
        HeadlessClickControl(dlg, IDOK);
    });
    uint16_t type = 11;
    EXPECT_EQ(1, InputLineDefType(nullptr, "Type", &type));
    EXPECT_EQ(32, type);

    gEditorSettings.decimalTypes = 1;
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        EXPECT_EQ("x000B", Text(dlg, 70));  // flags are always hexadecimal
        // The caller's prompt is not shown: this dialog puts in its own label.
        EXPECT_EQ("HEX flags", Text(dlg, 71));
        EXPECT_EQ("Hex or Decimal", Text(dlg, 1168));
        HeadlessClickControl(dlg, IDCANCEL);
    });
    uint16_t flags = 11;
    EXPECT_EQ(0, InputHexFlags(nullptr, "ignored", &flags));
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        EXPECT_EQ("11", Text(dlg, 70));
        HeadlessSetEditText(dlg, 70, "256");  // the byte dialog stops at 255
        HeadlessClickControl(dlg, IDOK);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    // The message has to appear, but what it says is not kept.
    ExpectMessage(nullptr);
    uint16_t tid = 11;
    EXPECT_EQ(0, InputByteNumber(nullptr, "TID", &tid));
}

TEST_F(InputDialogs, LeftClickIsOkOnlyWithTheOption)
{
    HWND seen = nullptr;
    HeadlessAnswerWith("Input1", [&](HWND dlg) {
        seen = dlg;
        HeadlessSetEditText(dlg, 70, "x30");
        HeadlessClick(dlg, 2, 2, HEADLESS_LEFT);
        HeadlessStep([dlg] { EXPECT_TRUE(IsWindow(dlg)); });
        // The right click ends the dialog with 0, and the typed x30 is dropped, so type keeps its
        // 1.
        HeadlessClick(dlg, 2, 2, HEADLESS_RIGHT);
    });
    gEditorSettings.leftClickOk = 0;
    uint16_t type = 1;
    EXPECT_EQ(0, InputThingType(nullptr, "Thing", &type));
    EXPECT_EQ(1, type);

    gEditorSettings.leftClickOk = 1;
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        HeadlessSetEditText(dlg, 70, "x30");
        // With the option on, the same left click accepts the field, and x30 is returned as 48.
        HeadlessClick(dlg, 2, 2, HEADLESS_LEFT);
    });
    EXPECT_EQ(1, InputThingType(nullptr, "Thing", &type));
    EXPECT_EQ(48, type);
}

TEST_F(InputDialogs, SeveralNumbersNameEveryRange)
{
    ShownMessage shown;
    HeadlessAnswerWith("Input3", [](HWND dlg) {
        EXPECT_EQ("Stairs", Text(dlg, 1168));
        EXPECT_EQ("Steps", Text(dlg, 1169));
        EXPECT_EQ("-8", Text(dlg, 1250));
        // 500 is beyond the second field's limit of 255. The message then lists all three ranges
        // and does not say which field was wrong.
        HeadlessSetEditText(dlg, 1249, "500");
        HeadlessClickControl(dlg, IDOK);
        HeadlessSetEditText(dlg, 1249, "24");
        HeadlessClickControl(dlg, IDOK);
    });
    ExpectMessage(&shown);
    int16_t a = 4, b = 16, c = -8;
    EXPECT_EQ(1, InputThreeNumbers(nullptr, "Stairs", "Steps", 1, 64, &a, "Rise", 0, 255, &b, "Light", -32, 32, &c));
    EXPECT_EQ(24, b);
    std::vector<std::string> want = {"You have entered an invalid number",
                                     "Please re-enter as follows :", "# 1 Between  1 and 64", "# 2 Between  0 and 255",
                                     "# 3 Between  -32 and 32"};
    EXPECT_EQ(want, shown.lines);
    EXPECT_EQ(0x2000, shown.kind);
}

TEST_F(InputDialogs, TwoNumbersHexUseTheAlternateSlots)
{
    gEditorSettings.decimalTypes = 1;
    HeadlessAnswerWith("Input2", [](HWND dlg) {
        EXPECT_EQ("Offsets", Text(dlg, 1168));
        // Both values appear in hexadecimal although decimalTypes is 1. The dialog gets this by
        // changing the global setting while it is shown, so it has to put the 1 back before
        // returning.
        EXPECT_EQ("x0010", Text(dlg, 72));
        EXPECT_EQ("x00FF", Text(dlg, 73));
        HeadlessSetEditText(dlg, 73, "x80");
        HeadlessClickControl(dlg, IDOK);
    });
    int32_t from = 16, to = 255;
    EXPECT_EQ(1, InputTwoNumbersHex(nullptr, "Offsets", "From", "To", 0, 1000, &from, 0, 1000, &to));
    EXPECT_EQ(128, to);
    EXPECT_EQ(1, gEditorSettings.decimalTypes);  // set aside only while shown
}

// The limits differ by object type, so the range a dialog shows or enforces tells which type it
// asked for.
int MaxObjects(int type) { return type == 4 ? 99 : type == 8 ? 9 : type == 2 ? 120 : 200; }

TEST_F(InputDialogs, ObjectNumberRadioButtonsChangeTheEditModeUntilCancel)
{
    gDialogHooks.maxObjectNumber = MaxObjects;
    gEditMode = 1;
    HeadlessAnswerWith("InputObject", [](HWND dlg) {
        for (int id = 1136; id <= 1139; id++)
            EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, id));
        EXPECT_EQ("Vertex 0,99", Text(dlg, 1136));
        // The button changes gEditMode at once, while the dialog is still open. Cancel therefore
        // has to bring back the mode from before, and OK keeps the new one.
        HeadlessClickControl(dlg, 1138);
        EXPECT_EQ(8, gEditMode);
        EXPECT_EQ("Sector number", Text(dlg, 71));
        HeadlessClickControl(dlg, IDCANCEL);
    });
    EXPECT_EQ(-1, InputObjectNumber(nullptr, 1));
    EXPECT_EQ(1, gEditMode);

    ShownMessage shown;
    HeadlessAnswerWith("InputObject", [](HWND dlg) {
        HeadlessClickControl(dlg, 1138);
        // 10 would be allowed for vertices, which go up to 99, but sectors end at 9. Its refusal
        // shows that the limit follows the button and not the type passed in.
        HeadlessSetEditText(dlg, 70, "10");
        HeadlessClickControl(dlg, IDOK);
        HeadlessSetEditText(dlg, 70, "9");
        HeadlessClickControl(dlg, IDOK);
    });
    ExpectMessage(&shown);
    EXPECT_EQ(9, InputObjectNumber(nullptr, 1));
    EXPECT_EQ(8, gEditMode);
    ASSERT_EQ(1u, shown.lines.size());
    EXPECT_EQ("Please enter a number between  0 and 9", shown.lines[0]);
}

TEST_F(InputDialogs, XRefCountsObjectsAndFallsBack)
{
    gDialogHooks.maxObjectNumber = MaxObjects;
    HeadlessAnswerWith("XRef", [](HWND dlg) {
        // Type 3 has no limit of its own in MaxObjects and gets 200.
        EXPECT_EQ("SideDef# 0 to 200", Text(dlg, 1170));
        EXPECT_EQ("1 Object will be changed", Text(dlg, 1171));
        HeadlessSetEditText(dlg, 1248, "150");
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(150, InputXRef(nullptr, 3, 4, 1));
    HeadlessAnswerWith("XRef", [](HWND dlg) {
        EXPECT_EQ("3 Objects will be changed", Text(dlg, 1171));
        // 999 is above the limit of 200. Since the given value is -1, the dialog returns -1 at
        // once and no range message is queued.
        HeadlessSetEditText(dlg, 1248, "999");
        HeadlessClickControl(dlg, IDOK);  // given value -1: ends at once
    });
    EXPECT_EQ(-1, InputXRef(nullptr, 3, -1, 3));
}

TEST_F(InputDialogs, TextIsTrimmedCutAndUpperCased)
{
    HeadlessAnswerWith("InputTxt", [](HWND dlg) {
        EXPECT_EQ("Lump name", Text(dlg, 1169));
        EXPECT_EQ("8 characters", Text(dlg, 1168));
        HeadlessSetEditText(dlg, 1248, "mylump  ");
        HeadlessClickControl(dlg, IDOK);
    });
    // Room for the 8 characters allowed below and the closing zero.
    char name[9] = "OLD";
    EXPECT_EQ(1, InputText(nullptr, "Lump name", 8, "8 characters", name, 1, 0));
    EXPECT_STREQ("MYLUMP", name);

    HeadlessAnswerWith("InputTxt", [](HWND dlg) {
        // The text is cut to its first 8 characters, muchtool, and stays in lower case because
        // this call passes 0 where the first one passed 1.
        HeadlessSetEditText(dlg, 1248, "muchtoolongname");
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(1, InputText(nullptr, "Lump name", 8, "", name, 0, 1));
    EXPECT_STREQ("muchtool", name);

    HeadlessAnswerWith("InputTxt", [](HWND dlg) {
        // Blanks alone are trimmed to nothing. That counts as no input, so the result is 0 and the
        // name from the call before stays.
        HeadlessSetEditText(dlg, 1248, "   ");
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(0, InputText(nullptr, "Lump name", 8, "", name, 0, 0));
    EXPECT_STREQ("muchtool", name);

    // A long prompt and a huge maxLen are cut to their fields.
    std::string longPrompt(2000, 'p');
    std::vector<char> big(5000, 0);
    HeadlessAnswerWith("InputTxt", [](HWND dlg) {
        // Text reads up to 299 characters, so the limit of 259 comes from the dialog and not from
        // the buffer used here. The typed text is held to the same length, although maxLen allows
        // 4000.
        EXPECT_EQ(259u, Text(dlg, 1169).size());  // cut to its field
        HeadlessSetEditText(dlg, 1248, std::string(400, 'z').c_str());
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(1, InputText(nullptr, longPrompt.c_str(), 4000, "", big.data(), 0, 0));
    EXPECT_EQ(259u, strlen(big.data()));
}

TEST_F(InputDialogs, LumpOptionsGiveNameAndPlace)
{
    HeadlessAnswerWith("LumpMoveOption", [](HWND dlg) {
        // The starting value 1 checks button 1057, and choosing 1056 returns 0. The lump name is
        // trimmed and put in upper case without being asked for.
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 1057));
        HeadlessClickControl(dlg, 1056);
        HeadlessSetEditText(dlg, 1248, "s_start  ");
        HeadlessClickControl(dlg, IDOK);
    });
    char name[9] = "F_END";
    uint16_t where = 1;
    EXPECT_EQ(1, AskLumpMoveOption(nullptr, "Move to", name, &where));
    EXPECT_STREQ("S_START", name);
    EXPECT_EQ(0, where);
}

TEST_F(InputDialogs, ReplaceThingClampsThePercentageAndFindThingReturnsTheLastOne)
{
    // Percentages outside 0 to 100 are moved to the nearer end. The 40 has to stay the last case,
    // because the FindThing call below expects it as the remembered percentage.
    struct Case {
        const char* typed;
        int32_t percent;
    } cases[] = {{"150", 100}, {"-5", 0}, {"40", 40}};
    for (const Case& c : cases) {
        HeadlessAnswerWith("ReplaceThing", [&](HWND dlg) {
            EXPECT_EQ("3004", Text(dlg, 1248));
            HeadlessSetEditText(dlg, 1249, "9");
            HeadlessSetEditText(dlg, 1250, c.typed);
            HeadlessClickControl(dlg, IDOK);
        });
        uint16_t type = 3004, newType = 0;
        int32_t percent = 100;
        EXPECT_EQ(1, InputFindReplaceThing(nullptr, "Replace", "Find", &type, "By", &newType, "Percent", &percent));
        EXPECT_EQ(c.percent, percent) << c.typed;
        EXPECT_EQ(9, newType);
    }
    HeadlessAnswerWith("FindThing", [](HWND dlg) {
        // Without a second label the smaller dialog is used, which has no field for a new type.
        EXPECT_EQ(nullptr, GetDlgItem(dlg, 1249));
        // Only the low 16 bits are kept: 65545 - 65536 = 9.
        HeadlessSetEditText(dlg, 1248, "65545");  // kept as a 16-bit type
        HeadlessClickControl(dlg, IDOK);
    });
    uint16_t type = 1;
    int32_t percent = 0;
    EXPECT_EQ(1, InputFindReplaceThing(nullptr, "Find", "Type", &type, nullptr, nullptr, nullptr, &percent));
    EXPECT_EQ(9, type);
    // The caller passed 0; the 40 is what the last ReplaceThing dialog left behind.
    EXPECT_EQ(40, percent);
}

uint16_t gBrowsedFrom = 0;
int BrowseScratchThing(HWND, uint16_t* type)
{
    // Keeps the type the dialog passes in, before the pick overwrites it through the same pointer.
    gBrowsedFrom = *type;
    *type = 2001;
    // Reports that a type was picked, after which the dialog copies it into its field.
    return 1;
}

TEST_F(InputDialogs, ThingBrowserPutsThePickedTypeIntoTheField)
{
    gDialogHooks.browseThingType = BrowseScratchThing;
    HeadlessAnswerWith("FindThing", [](HWND dlg) {
        HeadlessClickControl(dlg, 54);
        EXPECT_EQ("2001", Text(dlg, 1248));
        HeadlessClickControl(dlg, IDOK);
    });
    uint16_t type = 1;
    int32_t percent = 0;
    EXPECT_EQ(1, InputFindReplaceThing(nullptr, "Find", "Type", &type, nullptr, nullptr, nullptr, &percent));
    EXPECT_EQ(2001, type);
    // The browser is given 0 to start from, not the 1 held in the caller's variable.
    EXPECT_EQ(0, gBrowsedFrom);
    EXPECT_EQ(2001, gLastBrowsedThingType);
}

int HexenFormat() { return 4; }
int HighestPoly() { return 12; }

TEST_F(InputDialogs, HexenNumbersOnlyInTheHexenFormatAndRemembered)
{
    // No answer is queued and no map format hook is set, so the call has to return without opening
    // a dialog.
    EXPECT_EQ(-1, InputPolyObjectId(nullptr));  // Doom format: nothing shown
    gDialogHooks.mapFormat = HexenFormat;
    gDialogHooks.highestPolyId = HighestPoly;
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        EXPECT_EQ("Enter PolyID number", Text(dlg, 71));
        EXPECT_EQ("0,12", Text(dlg, 1168));
        HeadlessSetEditText(dlg, 70, "5");
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(5, InputPolyObjectId(nullptr));
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        // The 5 accepted by the first call is offered again. Cancel still returns -1 and not the
        // remembered number.
        EXPECT_EQ("5", Text(dlg, 70));
        HeadlessClickControl(dlg, IDCANCEL);
    });
    EXPECT_EQ(-1, InputPolyObjectId(nullptr));
    // Returns -1 without showing a dialog, even though the Hexen format is set.
    EXPECT_EQ(-1, InputThingOrLineId(nullptr, 3));
}

TEST_F(InputDialogs, PasteAndMirrorOptions)
{
    HeadlessAnswerWith("PasteTag", [](HWND dlg) {
        // Tag 1 is button 154 and tag 2 is 155, while sector 3 is button 159 and sector 1 is 157.
        // The two choices must be independent, so both are changed before OK.
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 154));
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 159));
        HeadlessClickControl(dlg, 155);
        HeadlessClickControl(dlg, 157);
        // The height may be negative, so the sign has to survive the reading.
        HeadlessSetEditText(dlg, 72, "-24");
        HeadlessClickControl(dlg, IDOK);
    });
    int32_t tag = 1, sector = 3, height = 0;
    EXPECT_EQ(1, InputPasteTagOptions(nullptr, &tag, &sector, &height));
    EXPECT_EQ(2, tag);
    EXPECT_EQ(1, sector);
    EXPECT_EQ(-24, height);

    HeadlessAnswerWith("PasteMirrorTag", [](HWND dlg) {
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 98));
        HeadlessClickControl(dlg, 99);
        HeadlessClickControl(dlg, IDOK);
    });
    int32_t a = 0, b = 1;
    // Button 99 changes only the first option from 0 to 1; the second keeps the 1 it came with.
    EXPECT_EQ(1, InputPasteMirrorTagOptions(nullptr, &a, &b));
    EXPECT_EQ(1, a);
    EXPECT_EQ(1, b);
}

}  // namespace
