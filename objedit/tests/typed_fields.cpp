// typed_fields.cpp - numbers typed key by key into the thing, sector and
// linedef dialogs on MAP01, as a mapper types them: each key lands behind
// the one before, the level gets what was typed, a number out of range
// waits for OK, which refuses it rather than wrap it, and Cancel leaves no
// sidedef without its linedef.
#include "objedit_fixture.h"

#include <functional>
#include <string>

#include "common/controlsettings.h"
#include "core/undo.h"
#include "core/wad.h"
#include "objedit/linedit.h"
#include "objedit/objedit.h"
#include "objedit/sectoredit.h"
#include "objedit/thingedit.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

std::string Text(HWND dlg, int id)
{
    char text[64] = {};
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

// The keyboard into field id with its text selected (as Tab leaves it),
// then text typed key by key.
void TypeInto(HWND dlg, int id, const char* text)
{
    HeadlessStep([dlg, id] {
        SetFocus(GetDlgItem(dlg, id));
        SendDlgItemMessage(dlg, id, EM_SETSEL, 0, -1);
    });
    HeadlessType(text);
}

class TypedFieldsTest : public ObjEditTest {
protected:
    void SetUp() override
    {
        ObjEditTest::SetUp();
        ResetThingDialogState();
        ResetSectorDialogState();
        ASSERT_EQ(RegisterObjEditClasses(nullptr), 1);
    }
    // Opens the dialog of mode on MAP01's object, runs act in it, then
    // closes it with control last.
    void Edit(uint16_t mode, std::function<void(HWND)> act, int last)
    {
        EditDialogParams params{};
        if (mode == OBJ_THINGS) {
            AnswerDialog("ThingEdit", act, last);
            EXPECT_EQ(last == IDCANCEL ? 0 : 1, EditThingDialog(nullptr, &params));
        } else if (mode == OBJ_SECTORS) {
            AnswerDialog("EditSector", act, last);
            EXPECT_EQ(1, EditSectorDialog(nullptr, &params));
        } else {
            AnswerDialog("EditLineDef2", act, last);
            EXPECT_EQ(1, RunLineDefDialog(nullptr, &params));
        }
    }
};

TEST_F(TypedFieldsTest, EachKeyLandsBehindTheLastAndTheLevelGetsWhatWasTyped)
{
    struct Case {
        uint16_t mode;
        uint32_t object;
        int field;
        const char* typed;
        std::function<int()> saved;
        int expected;
    } cases[] = {
        {OBJ_THINGS, 5, 1253, "3001", [] { return (int)gLevel.things[5].type; }, 3001},
        {OBJ_THINGS, 5, 1253, "02014", [] { return (int)gLevel.things[5].type; }, 2014},
        {OBJ_SECTORS, 10, 1253, "12", [] { return (int)gLevel.sectors[10].special; }, 12},
        {OBJ_SECTORS, 10, 1031, "77", [] { return (int)gLevel.sectors[10].tag; }, 77},
        {OBJ_SECTORS, 10, 1034, "200", [] { return (int)gLevel.sectors[10].light; }, 200},
        {OBJ_LINEDEFS, 100, 1253, "97", [] { return (int)gLevel.lineDefs[100].special; }, 97},
        {OBJ_LINEDEFS, 100, 1248, "77", [] { return (int)gLevel.lineDefs[100].tag; }, 77},
        {OBJ_LINEDEFS, 100, 1029, "-120", [] { return (int)gLevel.sideDefs[157].xOffset; }, -120},
        {OBJ_LINEDEFS, 100, 1047, "158", [] { return (int)gLevel.lineDefs[100].frontSide; }, 158},
    };
    for (const Case& c : cases) {
        OpenMap01(c.mode, {c.object});
        std::string shown;
        int start = -1, end = -1;
        Edit(
            c.mode,
            [&](HWND dlg) {
                TypeInto(dlg, c.field, c.typed);
                HeadlessStep([&, dlg] {
                    shown = Text(dlg, c.field);
                    GetEditSelection(GetDlgItem(dlg, c.field), &start, &end);
                });
            },
            IDOK);
        const int length = (int)std::string(c.typed).size();
        EXPECT_EQ(c.typed, shown) << c.field;
        EXPECT_EQ(length, start) << c.typed;
        EXPECT_EQ(length, end) << c.typed;
        EXPECT_EQ(c.expected, c.saved()) << c.typed;
    }
}

// The angle field is read at OK: a type typed after it leaves it as typed.
TEST_F(TypedFieldsTest, AnAngleTypedBeforeTheTypeIsKept)
{
    OpenMap01(OBJ_THINGS, {5});
    Edit(
        OBJ_THINGS,
        [](HWND dlg) {
            TypeInto(dlg, 1250, "270");
            TypeInto(dlg, 1253, "3001");
        },
        IDOK);
    EXPECT_EQ(270, gLevel.things[5].angle);
    EXPECT_EQ(3001, gLevel.things[5].type);
}

// The sector dialog applies the tag as it is typed and the light at OK:
// Cancel and Esc keep the tag and drop the light; one undo step takes the
// whole dialog back.
TEST_F(TypedFieldsTest, SectorCancelKeepsTheTypedTagAndUndoTakesTheDialogBack)
{
    for (int close : {55, (int)IDCANCEL}) {
        OpenMap01(OBJ_SECTORS, {10});
        const std::string before = LevelBytes();
        LevelCopy copy = CopyLevel();
        Edit(
            OBJ_SECTORS,
            [](HWND dlg) {
                TypeInto(dlg, 1031, "77");
                TypeInto(dlg, 1034, "200");
            },
            close);
        EXPECT_EQ(std::vector<std::string>{"sector 10 tag 0>77"}, LevelDiff(copy)) << close;
        ASSERT_EQ(1, Undo());
        EXPECT_EQ(before, LevelBytes());
    }
}

// A sidedef number typed into "Edit Side1" points linedef 100 at linedef
// 101's sidedef at once; Cancel gives it its own back (no sidedef is left
// without a user), Esc confirms as OK does and one undo step takes it back.
TEST_F(TypedFieldsTest, LineDefCancelGivesTheSidedefBackAndEscConfirms)
{
    OpenMap01(OBJ_LINEDEFS, {100});
    const std::string before = LevelBytes();
    uint32_t whileOpen = 0;
    Edit(
        OBJ_LINEDEFS,
        [&](HWND dlg) {
            TypeInto(dlg, 1047, "158");
            HeadlessStep([&] { whileOpen = gLevel.lineDefs[100].frontSide; });
        },
        55);
    EXPECT_EQ(158u, whileOpen);
    EXPECT_EQ(157u, gLevel.lineDefs[100].frontSide);
    EXPECT_EQ(before, LevelBytes());
    Edit(
        OBJ_LINEDEFS, [](HWND dlg) { TypeInto(dlg, 1047, "158"); }, IDCANCEL);
    EXPECT_EQ(158u, gLevel.lineDefs[100].frontSide);
    ASSERT_EQ(1, Undo());
    EXPECT_EQ(before, LevelBytes());
}

// The sidedef fields of both sides (sidedef numbers and offsets) typed out
// of range take nothing from the keys while typed: OK refuses them with the
// range message and leaves them in their fields as typed, with the
// keyboard, for the mapper to mend, as the linedef's own fields do.
TEST_F(TypedFieldsTest, LineDefNumbersOutOfRangeAreRefusedAtOk)
{
    const char* const kSide = "Please enter a number between  0 and 1665|";
    const char* const kOffset = "Please enter a number between -1024 and 1024|";
    struct Case {
        int tab;  // the side shown: its tab, or 0 for the first
        int field;
        const char* typed;
        const char* message;
    } cases[] = {
        {0, 1047, "9999", kSide},
        {0, 1048, "9999", kSide},
        {0, 1029, "99999", kOffset},
        {0, 1030, "-40000", kOffset},
        {1188, 1029, "40000", kOffset},
        {1188, 1030, "-2000", kOffset},
        {1188, 1034, "9999", "Please enter a Sector between  0 and 197|"},
    };
    gEditorSettings.xAlignMin = gEditorSettings.yAlignMin = -1024;
    gEditorSettings.xAlignMax = gEditorSettings.yAlignMax = 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.tab ? " on the second side" : ""));
        OpenMap01(OBJ_LINEDEFS, {102});  // two-sided
        LevelCopy copy = CopyLevel();
        std::string lines, typed, shown;
        std::vector<std::string> refused;
        bool focused = false;
        AnswerMessage("Error", true, &lines);
        Edit(
            OBJ_LINEDEFS,
            [&](HWND dlg) {
                if (c.tab)
                    HeadlessStep([dlg, &c] { HeadlessClickControl(dlg, c.tab); });
                TypeInto(dlg, c.field, c.typed);
                HeadlessStep([&, dlg] {
                    typed = Text(dlg, c.field);
                    HeadlessClickControl(dlg, IDOK);  // refused: the dialog stays
                    shown = Text(dlg, c.field);
                    focused = GetFocus() == GetDlgItem(dlg, c.field);
                    refused = LevelDiff(copy);
                });
            },
            55);  // Cancel: Esc would confirm, and be refused again
        EXPECT_EQ(c.typed, typed);
        EXPECT_EQ(c.message, lines);
        EXPECT_EQ(c.typed, shown);
        EXPECT_TRUE(focused);
        EXPECT_EQ(std::vector<std::string>{}, refused);
    }
}

// A number out of its field's range wraps into nothing: no key typed on
// the way stays in the level (nor in the button beside the field, nor as
// the last tag), OK
// refuses it with the range message and leaves it in the field to mend,
// and the mended number goes in at the next OK.
TEST_F(TypedFieldsTest, NumbersOutOfRangeAreRefusedAtOkAndStayToBeMended)
{
    const char* const kSize = "Number Size Error";
    const char* const kType = "Please enter a number between  0 and 65535|";
    const char* const kTag = "Please enter a number between  -32768 and 65535|";
    const char* const kPlace = "Please enter a number between  -31999 and 31999|";
    struct Case {
        uint16_t mode;
        uint32_t object;
        int field;
        const char* typed;
        const char* title;
        const char* message;
        int button;  // the button or label that shows the field's value, or 0
        const char* mended;
        std::function<int()> saved;
        int expected;
    } cases[] = {
        {OBJ_THINGS, 5, 1253, "70000", kSize, kType, 0, "3001", [] { return (int)gLevel.things[5].type; }, 3001},
        {OBJ_THINGS, 5, 1250, "99999", kSize, kType, 0, "270", [] { return (int)gLevel.things[5].angle; }, 270},
        {OBJ_THINGS, 5, 1250, "-45", kSize, kType, 0, "315", [] { return (int)gLevel.things[5].angle; }, 315},
        {OBJ_THINGS, 5, 1248, "40000", kSize, kPlace, 0, "1200", [] { return gLevel.things[5].x; }, 1200},
        {OBJ_THINGS, 5, 1249, "-40000", kSize, kPlace, 0, "-640", [] { return gLevel.things[5].y; }, -640},
        {OBJ_SECTORS, 10, 1253, "99999", kSize, kType, 1024, "9", [] { return (int)gLevel.sectors[10].special; }, 9},
        {OBJ_SECTORS, 10, 1031, "70000", kSize, kTag, 1168, "-1", [] { return (int)gLevel.sectors[10].tag; }, 65535},
        {OBJ_SECTORS, 10, 1034, "4294967396", "Error", "Please enter a light value||between 0 and 255|", 0, "100",
         [] { return (int)gLevel.sectors[10].light; }, 100},
        {OBJ_SECTORS, 10, 1029, "4294967396", "Error", "Please enter a Ceiling||between -32000 and 32000|", 0, "100",
         [] { return (int)gLevel.sectors[10].ceilingHeight; }, 100},
        {OBJ_LINEDEFS, 100, 1253, "70000", kSize, kType, 1044, "97", [] { return (int)gLevel.lineDefs[100].special; },
         97},
        {OBJ_LINEDEFS, 100, 1248, "70000", kSize, kTag, 0, "77", [] { return (int)gLevel.lineDefs[100].tag; }, 77},
    };
    for (const Case& c : cases) {
        OpenMap01(c.mode, {c.object});
        LevelCopy copy = CopyLevel();
        std::string lines, typed, shown, buttonBefore, buttonTyped;
        std::vector<std::string> whileTyped;
        AnswerMessage(c.title, true, &lines);
        Edit(
            c.mode,
            [&](HWND dlg) {
                HeadlessStep([&, dlg] { buttonBefore = c.button ? Text(dlg, c.button) : ""; });
                TypeInto(dlg, c.field, c.typed);
                HeadlessStep([&, dlg] {
                    typed = Text(dlg, c.field);
                    buttonTyped = c.button ? Text(dlg, c.button) : "";
                    whileTyped = LevelDiff(copy);
                    HeadlessClickControl(dlg, IDOK);  // refused: the dialog stays
                    shown = Text(dlg, c.field);
                });
                TypeInto(dlg, c.field, c.mended);
            },
            IDOK);
        EXPECT_EQ(c.typed, typed);
        EXPECT_EQ(std::vector<std::string>{}, whileTyped) << c.typed;
        EXPECT_EQ(buttonBefore, buttonTyped) << c.typed;
        EXPECT_EQ(c.message, lines) << c.typed;
        EXPECT_EQ(c.typed, shown);
        EXPECT_EQ(c.expected, c.saved()) << c.mended;
        EXPECT_EQ(1u, LevelDiff(copy).size()) << c.mended;
    }
}

}  // namespace
