// thing_dialog.cpp - "ThingEdit" on MAP01 things: the type by menu, popup,
// number and field, flags in the three modes, angles, position, the legacy
// height, and closing without input.
#include "objedit_fixture.h"

#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "mapview/viewstate.h"
#include "core/undo.h"
#include "core/wad.h"
#include "objedit/objedit.h"
#include "objedit/thingedit.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"

// Pixels of a control's own picture near a colour (0xRRGGBB); the
// smoothed edges of letters do not count.
static int CountNear(HWND control, uint32_t rgb)
{
    UpdateWindow(control);
    int n = 0;
    for (uint32_t p : GetWindowFramebuffer(control)->pixels) {
        int dr = (int)((p >> 16) & 0xFF) - (int)((rgb >> 16) & 0xFF);
        int dg = (int)((p >> 8) & 0xFF) - (int)((rgb >> 8) & 0xFF);
        int db = (int)(p & 0xFF) - (int)(rgb & 0xFF);
        n += dr * dr + dg * dg + db * db < 40 * 40;
    }
    return n;
}

class ThingDialogTest : public ObjEditTest {
protected:
    EditDialogParams params{};
    void SetUp() override
    {
        ObjEditTest::SetUp();
        ResetThingDialogState();
        InstallTestMenuHooks();
        gProject.zdoomBoomTypes = 0;
        gProject.legacyHeight = 0;
    }
    void Edit(std::function<void(HWND)> act, int last = IDOK)
    {
        AnswerDialog("ThingEdit", act, last);
        ASSERT_EQ(last == IDCANCEL ? 0 : 1, EditThingDialog(nullptr, &params));  // "E&xit" ends with 0
    }
    // Three MAP01 things with the flags given.
    void ThreeThings(uint16_t a, uint16_t b, uint16_t c)
    {
        OpenMap01(OBJ_THINGS, {3, 5, 8});
        gLevel.things[3].flags = a;
        gLevel.things[5].flags = b;
        gLevel.things[8].flags = c;
        for (uint32_t i : {3u, 5u, 8u})
            gLevel.things[i].angle = 90;
    }
};

TEST_F(ThingDialogTest, TypeByMenuPopupNumberAndField)
{
    ThreeThings(7, 7, 7);
    LevelCopy before = CopyLevel();
    std::string bytes = LevelBytes();
    HeadlessChooseMenu(606);   // "&6   Enemies"
    HeadlessChooseMenu(2002);  // its second entry
    std::string title;
    Edit([&](HWND dlg) {
        HeadlessClickControl(dlg, 179);
        HeadlessStep([dlg, &title] {
            char text[128];
            GetWindowText(dlg, text, sizeof text);
            title = text;
        });
    });
    EXPECT_EQ("Thing 3 Sarge/Shot", title);
    std::vector<std::string> expected;
    for (uint32_t i : {3u, 5u, 8u})
        if (before.things[i].type != 9)
            expected.push_back("thing " + std::to_string(i) + " type " + std::to_string(before.things[i].type) + ">9");
    EXPECT_EQ(expected, LevelDiff(before));
    // "Enter a Thing #" and the type field.
    HeadlessChooseMenu(600);
    HeadlessAnswerWith("Thing Type", [](HWND d) {
        HeadlessSetEditText(d, 70, "3004");
        HeadlessClickControl(d, IDOK);
    });
    Edit([](HWND dlg) { HeadlessClickControl(dlg, 179); });
    EXPECT_EQ(3004, gLevel.things[8].type);
    Edit([](HWND dlg) { HeadlessSetEditText(dlg, 1253, "2001"); });
    EXPECT_EQ(2001, gLevel.things[5].type);
    // A dismissed menu, a cancelled number: nothing.
    LevelCopy mid = CopyLevel();
    HeadlessChooseMenu(0);
    HeadlessChooseMenu(600);
    HeadlessAnswer("Thing Type", IDCANCEL);
    Edit([](HWND dlg) {
        HeadlessClickControl(dlg, 179);
        HeadlessStep([dlg] { HeadlessClickControl(dlg, 179); });
    });
    EXPECT_TRUE(LevelDiff(mid).empty());
    // Three sessions changed the level; the fourth left no undo step.
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(1, Undo());
    EXPECT_EQ(bytes, LevelBytes());
}

TEST_F(ThingDialogTest, WholeFlagsWriteTheFirstThingsBoxes)
{
    ThreeThings(0x0007, 0x000F, 0x0080);
    Edit([](HWND dlg) { HeadlessClickControl(dlg, 188); });  // "Deaf" on the first thing's boxes
    EXPECT_EQ(0x000F, gLevel.things[3].flags);
    EXPECT_EQ(0x000F, gLevel.things[5].flags);
    EXPECT_EQ(0x000F, gLevel.things[8].flags);  // bit 7 is outside the Doom word
}

TEST_F(ThingDialogTest, SetClearLabelsCycleAndApplyWhenFlagsIsCancelled)
{
    struct Case {
        int clicks;  // on the "Deaf" label: black -> blue -> red -> black
        uint32_t colour;
        uint16_t first, second;
    } cases[] = {
        {1, 0x0000FF, 0x0007, 0x0007},
        {2, 0xFF0000, 0x000F, 0x000F},
        {3, 0x000000, 0x0007, 0x000F},
    };
    for (const Case& c : cases) {
        ResetThingDialogState();
        OpenMap01(OBJ_THINGS, {3, 5});
        gLevel.things[3].flags = 0x0007;
        gLevel.things[5].flags = 0x000F;
        LevelCopy before = CopyLevel();
        HeadlessAnswer("Input1", IDCANCEL);
        int disabled = 0, inColour = 0, inOthers = 0;
        Edit([&](HWND dlg) {
            HeadlessClickControl(dlg, 180);
            disabled = !IsWindowEnabled(GetDlgItem(dlg, 188));
            for (int i = 0; i < c.clicks; i++)
                SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1171, STN_CLICKED), 0);
            // The "Deaf" label is drawn in the colour of its state.
            HWND label = GetDlgItem(dlg, 1171);
            inColour = CountNear(label, c.colour);
            for (uint32_t other : {0x0000FFu, 0xFF0000u, 0x000000u})
                if (other != c.colour)
                    inOthers += CountNear(label, other);
            // Label clicks change no thing.
            EXPECT_TRUE(LevelDiff(before).empty());
            HeadlessClickControl(dlg, 1024);
        });
        EXPECT_TRUE(disabled);
        EXPECT_GT(inColour, 10) << c.clicks;
        EXPECT_EQ(0, inOthers) << c.clicks;
        EXPECT_EQ(c.first, gLevel.things[3].flags) << c.clicks;
        EXPECT_EQ(c.second, gLevel.things[5].flags) << c.clicks;
        EXPECT_EQ(c.colour, FlagLabelColour((uint16_t)(c.clicks % 3 == 1 ? 0 : c.clicks % 3 == 2 ? 1 : 2)));
        ClearUndoStack();
    }
}

TEST_F(ThingDialogTest, AngleRadioGoesToAllOrInSetClearModeToTheFirst)
{
    ThreeThings(7, 7, 7);
    Edit([](HWND dlg) { HeadlessClickControl(dlg, 174); });  // NE
    for (uint32_t i : {3u, 5u, 8u})
        EXPECT_EQ(45, gLevel.things[i].angle);
    Edit([](HWND dlg) {
        HeadlessClickControl(dlg, 180);
        HeadlessClickControl(dlg, 171);  // S
    });
    EXPECT_EQ(270, gLevel.things[3].angle);
    EXPECT_EQ(45, gLevel.things[5].angle);
    EXPECT_EQ(45, gLevel.things[8].angle);
}

TEST_F(ThingDialogTest, PositionGoesToTheFirstThingOnlyWithinItsRange)
{
    ThreeThings(7, 7, 7);
    LevelCopy before = CopyLevel();
    std::string lines;
    AnswerMessage("Number Size Error", true, &lines);
    Edit(
        [](HWND dlg) {
            HeadlessSetEditText(dlg, 1248, "40000");
            HeadlessSetEditText(dlg, 1249, "-64");
            HeadlessStep([dlg] { HeadlessClickControl(dlg, IDOK); });  // refused: the dialog stays
        },
        IDCANCEL);
    EXPECT_EQ("Please enter a number between  -31999 and 31999|", lines);
    EXPECT_TRUE(LevelDiff(before).empty());
    Edit([](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "-1200");
        HeadlessSetEditText(dlg, 1249, "640");
    });
    EXPECT_EQ((std::vector<std::string>{"thing 3 x " + std::to_string(before.things[3].x) + ">-1200",
                                        "thing 3 y " + std::to_string(before.things[3].y) + ">640"}),
              LevelDiff(before));
    // "E&xit" after typing changes nothing.
    LevelCopy mid = CopyLevel();
    Edit([](HWND dlg) { HeadlessSetEditText(dlg, 1248, "16"); }, IDCANCEL);
    EXPECT_TRUE(LevelDiff(mid).empty());
}

// A thing dragged past the 16-bit range shows its whole position and keeps
// it through an OK that leaves the fields alone.
TEST_F(ThingDialogTest, AThingPastTheSixteenBitRangeKeepsItsPlace)
{
    ThreeThings(7, 7, 7);
    gLevel.things[3].x = 40000;
    gLevel.things[3].y = -40000;
    LevelCopy before = CopyLevel();
    std::string x, y;
    Edit([&](HWND dlg) {
        char text[16];
        GetDlgItemText(dlg, 1248, text, sizeof text);
        x = text;
        GetDlgItemText(dlg, 1249, text, sizeof text);
        y = text;
    });
    EXPECT_EQ("40000", x);
    EXPECT_EQ("-40000", y);
    EXPECT_TRUE(LevelDiff(before).empty());
}

TEST_F(ThingDialogTest, LegacyHeightInTheHighFlagBits)
{
    ThreeThings(0x0287, 0x0007, 0x0007);
    gProject.legacyHeight = 1;
    LevelCopy before = CopyLevel();
    std::string shown;
    Edit([&](HWND dlg) {
        char text[16];
        GetDlgItemText(dlg, 1252, text, sizeof text);
        shown = text;
    });
    EXPECT_EQ("5", shown);
    EXPECT_TRUE(LevelDiff(before).empty());
    // A box click keeps each thing's height.
    Edit([](HWND dlg) { HeadlessClickControl(dlg, 182); });
    EXPECT_EQ(0x0286, gLevel.things[3].flags);
    EXPECT_EQ(0x0006, gLevel.things[5].flags);
    // A height past the nine bits is refused, not cut down.
    std::string lines;
    AnswerMessage("Number Size Error", true, &lines);
    Edit([](HWND dlg) {
        HeadlessSetEditText(dlg, 1252, "600");
        HeadlessStep([dlg] {
            HeadlessClickControl(dlg, IDOK);  // refused: the dialog stays
            HeadlessSetEditText(dlg, 1252, "511");
        });
    });
    EXPECT_EQ("Please enter a number between  0 and 511|", lines);
    EXPECT_EQ(0xFF86, gLevel.things[3].flags);
    EXPECT_EQ(0xFF86, gLevel.things[5].flags);
}

// The set/clear help opens beside the dialog on the screen, never over the
// flag names it tells the user to click; on a screen with no room round
// the dialog it covers the angle box.
TEST_F(ThingDialogTest, SetClearHelpLeavesTheFlagsFree)
{
    struct Case {
        int width, height;
        const char* where;
    } cases[] = {{1366, 768, "right"}, {1000, 1024, "below"}, {720, 580, "over"}};
    for (const Case& c : cases) {
        HeadlessSetScreenSize(c.width, c.height);
        gEditorSettings.dialogPlaces[0][0] = -100;  // centred afresh
        ThreeThings(7, 7, 7);
        RECT dialog{}, help{};
        Edit(
            [&](HWND dlg) {
                HeadlessClickControl(dlg, 180);
                GetWindowRect(dlg, &dialog);
                for (HWND w = GetWindow(dlg, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
                    char title[64] = "";
                    GetWindowText(w, title, sizeof title);
                    if (GetWindow(w, GW_OWNER) == dlg && std::string(title) == "HELP for Set/Clear Flags")
                        GetWindowRect(w, &help);
                }
            },
            IDCANCEL);
        ASSERT_GT(help.right, help.left) << c.width;
        RECT flags{dialog.left + 320, dialog.top + 4, dialog.left + 690, dialog.top + 244};
        bool overFlags =
            help.left < flags.right && flags.left < help.right && help.top < flags.bottom && flags.top < help.bottom;
        EXPECT_FALSE(overFlags) << c.width;
        std::string where = help.left >= dialog.right   ? "right"
                            : help.top >= dialog.bottom ? "below"
                            : help.right <= dialog.left ? "left"
                            : help.bottom <= dialog.top ? "above"
                                                        : "over";
        EXPECT_EQ(c.where, where) << c.width;
        if (where != "over") {
            EXPECT_TRUE(help.left >= 0 && help.top >= 0 && help.right <= c.width && help.bottom <= c.height);
        }
    }
    HeadlessSetScreenSize(1280, 1024);
}
