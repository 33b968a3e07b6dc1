// sector_dialog.cpp - "EditSector" on MAP01 selections: heights and light
// plain and relative, the type by menu, popup, number and field, the tag,
// and closing without input or with Cancel.
#include "objedit_fixture.h"

#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "mapview/viewstate.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/freeids.h"
#include "objedit/objedit.h"
#include "objedit/sectoredit.h"
#include "platform/dialog.h"
#include "platform/headless.h"

// Runs the modal "EditSector" dialog on sectors of MAP01 and checks what it writes. A test selects
// sectors, takes a copy of the level, queues answers for the boxes and menus that will open, and
// calls Edit, which returns only after the dialog has closed. LevelDiff against the copy then
// shows which fields changed. The level, selection, project and settings are globals that all
// these steps share, so answers must be queued before the click or call that needs them.
class SectorDialogTest : public ObjEditTest {
protected:
    EditDialogParams params{};
    void SetUp() override
    {
        ObjEditTest::SetUp();
        ResetSectorDialogState();
        InstallTestMenuHooks();
        // The dialog's place is a global that outlives a test, so it is set to a fixed value here.
        gEditorSettings.dialogPlaces[1][0] = -100;
        gEditorSettings.dialogPlaces[1][1] = -1;
    }
    // Opens the dialog on the selection; act fills it, last closes it.
    void Edit(std::function<void(HWND)> act, int last = IDOK)
    {
        // The answer goes in first because the next call blocks until the dialog ends. The result
        // is 1 even when last is 2 or 55, so a test of cancelling has to look at the level, not at
        // the return value.
        AnswerDialog("EditSector", act, last);
        ASSERT_EQ(1, EditSectorDialog(nullptr, &params));
    }
    void ThreeSectors()
    {
        // Sector 4 comes first and supplies the title. The three ceilings and floors all differ,
        // so a value copied to all, one added to each ceiling and one added to each floor give
        // different results.
        OpenMap01(OBJ_SECTORS, {4, 7, 9});
        const int16_t ceilings[3] = {128, 96, 200}, floors[3] = {0, 16, -8};
        const uint32_t ids[3] = {4, 7, 9};
        for (int i = 0; i < 3; i++) {
            gLevel.sectors[ids[i]].ceilingHeight = ceilings[i];
            gLevel.sectors[ids[i]].floorHeight = floors[i];
            gLevel.sectors[ids[i]].light = 160;
        }
        // A light of 10 lets a decrement of 16 pass below 0 in this sector while the other two
        // stay in range.
        gLevel.sectors[4].light = 10;
    }
};

TEST_F(SectorDialogTest, CeilingFieldPlainAndRelative)
{
    struct Case {
        const char* typed;
        int16_t expected[3];
    } cases[] = {
        {nullptr, {128, 96, 200}},  // untouched
        {"160", {160, 160, 160}},
        {"++8", {136, 104, 208}},
        {"+++64", {64, 80, 56}},  // each floor + 64
    };
    // Each case starts from freshly set heights. With "++8" sector 7 goes from 96 to 104; with
    // "+++64" sector 9 gets -8 + 64 = 56, whatever its ceiling was.
    for (const Case& c : cases) {
        ThreeSectors();
        LevelCopy before = CopyLevel();
        std::string bytes = LevelBytes();
        std::string title;
        Edit([&](HWND dlg) {
            char text[128];
            GetWindowText(dlg, text, sizeof text);
            title = text;
            // The null case presses OK on an untouched field, which must not spread the first
            // sector's 128 to the others.
            if (c.typed)
                HeadlessSetEditText(dlg, 1029, c.typed);
        });
        EXPECT_EQ("Sector 4 (h=128) Normal", title);
        const uint32_t ids[3] = {4, 7, 9};
        std::vector<std::string> expected;
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(c.expected[i], gLevel.sectors[ids[i]].ceilingHeight) << (c.typed ? c.typed : "-");
            // A sector that already has the wanted height yields no diff line, so the untouched
            // case expects an empty list.
            if (c.expected[i] != before.sectors[ids[i]].ceilingHeight)
                expected.push_back("sector " + std::to_string(ids[i]) + " ceiling " +
                                   std::to_string(before.sectors[ids[i]].ceilingHeight) + ">" +
                                   std::to_string(c.expected[i]));
        }
        EXPECT_EQ(expected, LevelDiff(before));
        // One undo step covers the session; none is left when nothing changed.
        ASSERT_EQ(c.typed ? 1 : 0, Undo());
        EXPECT_EQ(bytes, LevelBytes());
        // The next case counts undo steps again and must start from an empty stack.
        ClearUndoStack();
    }
}

TEST_F(SectorDialogTest, LightFieldRefusesOutOfRangeAndAsksAtTheBoundary)
{
    ThreeSectors();
    LevelCopy before = CopyLevel();
    // 300 and ++300 are refused (the dialog stays); --16 asks, Yes gives 0.
    std::string lines;
    AnswerMessage("Error", true, &lines);
    AnswerMessage("Error", true, &lines);
    AnswerMessage("Light level boundary", true, nullptr);
    Edit([](HWND dlg) {
        HeadlessSetEditText(dlg, 1034, "300");
        HeadlessClickControl(dlg, IDOK);
        // Each attempt is a step of its own. The last one only types --16, and the OK that Edit
        // sends at the end submits it.
        HeadlessStep([dlg] {
            HeadlessSetEditText(dlg, 1034, "++300");
            HeadlessClickControl(dlg, IDOK);
        });
        HeadlessStep([dlg] { HeadlessSetEditText(dlg, 1034, "--16"); });
    });
    EXPECT_EQ("Please enter a light value||between 0 and 255|Please enter a light increment value||"
              "between --255 and ++255|",
              lines);
    // 10 - 16 would be -6 and is held at 0, while 160 - 16 gives 144 without touching the
    // boundary.
    EXPECT_EQ((std::vector<std::string>{"sector 4 light 10>0", "sector 7 light 160>144", "sector 9 light 160>144"}),
              LevelDiff(before));
}

TEST_F(SectorDialogTest, TypeByMenuPopupNumberAndField)
{
    OpenMap01(OBJ_SECTORS, {4, 7});
    LevelCopy before = CopyLevel();
    // Category "&4   Secret/Other", its first entry: 9 secret.
    HeadlessChooseMenu(728);
    // Menu choices are used up in the order the menus open: the category first, then the entry in
    // its popup.
    HeadlessChooseMenu(2001);
    Edit([](HWND dlg) { HeadlessClickControl(dlg, 1024); });
    EXPECT_EQ((std::vector<std::string>{"sector 4 special 0>9", "sector 7 special 0>9"}), LevelDiff(before));
    // "Sector Type #" typed 16; then the type field 17.
    HeadlessChooseMenu(738);
    HeadlessAnswerWith("Sector Type", [](HWND d) {
        HeadlessSetEditText(d, 70, "16");
        HeadlessClickControl(d, IDOK);
    });
    Edit([](HWND dlg) { HeadlessClickControl(dlg, 1024); });
    EXPECT_EQ(16, gLevel.sectors[7].special);
    Edit([](HWND dlg) { HeadlessSetEditText(dlg, 1253, "17"); });
    EXPECT_EQ(17, gLevel.sectors[4].special);
    EXPECT_EQ(17, gLevel.sectors[7].special);
    // Cancelled choices write nothing: the number input, a dismissed
    // popup, the BOOM dialog.
    gLevel.sectors[7].special = 5;
    // Sector 7 now differs from sector 4, which has 17, so writing the first sector's type to both
    // would show in the diff.
    LevelCopy mid = CopyLevel();
    // While this is off the BOOM dialog does not open, and its queued answer would go unused.
    gProject.zdoomBoomTypes = 1;
    HeadlessChooseMenu(738);
    HeadlessAnswer("Sector Type", IDCANCEL);
    HeadlessChooseMenu(726);
    HeadlessChooseMenu(0);
    HeadlessChooseMenu(737);
    HeadlessAnswer("EditSectorBOOM", IDCANCEL);
    // The three clicks use the queue in order: 738 with its cancelled input, 726 with the popup
    // dismissed by 0, then 737 with the cancelled BOOM dialog.
    Edit([](HWND dlg) {
        HeadlessClickControl(dlg, 1024);
        HeadlessStep([dlg] { HeadlessClickControl(dlg, 1024); });
        HeadlessStep([dlg] { HeadlessClickControl(dlg, 1024); });
    });
    EXPECT_TRUE(LevelDiff(mid).empty());
}

TEST_F(SectorDialogTest, ZDoomHexenTypeKeepsEachSectorsFlagBits)
{
    OpenMap01(OBJ_SECTORS, {4, 7});
    gProject.zdoomHexenFormat = 1;
    gLevel.sectors[4].special = 0x0100 | 5;
    gLevel.sectors[7].special = 0x0800;
    // The typed number replaces the type below the flag bits: 0x0105 becomes 0x010C and 0x0800
    // becomes 0x080C.
    Edit([](HWND dlg) { HeadlessSetEditText(dlg, 1253, "12"); });
    EXPECT_EQ(0x0100 | 12, gLevel.sectors[4].special);
    EXPECT_EQ(0x0800 | 12, gLevel.sectors[7].special);
    // The flags dialog changes only bits 0x1F00, taken from the first sector.
    HeadlessChooseMenu(736);
    // Ticking 320 adds 0x0400 to the first sector's 0x0100. The resulting 0x0500 goes to both
    // sectors, so sector 7 loses its own 0x0800.
    HeadlessAnswerWith("EditSectorZDOOM", [](HWND d) {
        HeadlessClickControl(d, 320);
        HeadlessClickControl(d, IDOK);
    });
    Edit([](HWND dlg) { HeadlessClickControl(dlg, 1024); });
    EXPECT_EQ(0x0500 | 12, gLevel.sectors[4].special);
    EXPECT_EQ(0x0500 | 12, gLevel.sectors[7].special);
}

TEST_F(SectorDialogTest, TagByFieldAndButton)
{
    OpenMap01(OBJ_SECTORS, {4, 7});
    LevelCopy before = CopyLevel();
    std::string freeText;
    Edit([&](HWND dlg) {
        char text[64];
        GetDlgItemText(dlg, 1168, text, sizeof text);
        freeText = text;
        // The button opens its input inside the click below, so the answer has to be waiting by
        // then.
        HeadlessAnswerWith("Input1", [&](HWND d) {
            HeadlessSetEditText(d, 70, "23");
            HeadlessClickControl(d, IDOK);
        });
        HeadlessClickControl(dlg, 1032);
    });
    EXPECT_EQ("Free=6, Last=0", freeText);
    EXPECT_EQ(2, HeadlessCountLog("dialog", "Free=6, Last=0"));  // the static and the prompt
    EXPECT_EQ((std::vector<std::string>{"sector 4 tag 0>23", "sector 7 tag 0>23"}), LevelDiff(before));
    Edit([](HWND dlg) { HeadlessSetEditText(dlg, 1031, "5"); });
    EXPECT_EQ(5, gLevel.sectors[7].tag);
}

TEST_F(SectorDialogTest, NothingChangesWithoutInputOrAfterCancel)
{
    ThreeSectors();
    LevelCopy before = CopyLevel();
    Edit([](HWND) {});
    Edit([](HWND) {}, 2);
    // Values typed into the fields are dropped when the dialog is closed with 55.
    Edit(
        [](HWND dlg) {
            HeadlessSetEditText(dlg, 1029, "300");
            HeadlessSetEditText(dlg, 1030, "++8");
            HeadlessSetEditText(dlg, 1034, "200");
        },
        55);
    HeadlessAnswer("Ceiling/Floor Height", IDCANCEL);
    HeadlessAnswer("New Light Level", IDCANCEL);
    Edit(
        [](HWND dlg) {
            HeadlessClickControl(dlg, 1028);
            HeadlessClickControl(dlg, 1027);
        },
        55);
    EXPECT_TRUE(LevelDiff(before).empty());
    // Nothing to edit: no selection and no current sector.
    FreeIndexList(&gSelection);
    gCurrentObject = -1;
    // Called directly, because Edit expects a result of 1 and here it is 0.
    EXPECT_EQ(0, EditSectorDialog(nullptr, &params));
}

TEST_F(SectorDialogTest, SpinClicksMoveTheFieldByOneStep)
{
    // The arguments are the new position, the old value and the step. Only the direction of the
    // move counts: 129 is above 128, so the value rises by 8 to 136.
    EXPECT_EQ(136, SpinFieldValue(129, 128, 8));
    EXPECT_EQ(120, SpinFieldValue(127, 128, 8));
    EXPECT_EQ(11, SpinFieldValue(11, 10, 1));
    ThreeSectors();
    gTextureControl.heightStep = 16;
    gTextureControl.lightStep = 8;
    LevelCopy before = CopyLevel();
    Edit([](HWND dlg) {
        // What the up-down controls send after a click up (ceiling) and
        // down (light).
        SendMessage(dlg, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 129), (LPARAM)GetDlgItem(dlg, 651));
        SendMessage(dlg, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 9), (LPARAM)GetDlgItem(dlg, 650));
        // The control itself must hold 144 as well; left at 129, it would count the next click
        // from the wrong number.
        EXPECT_EQ(144, (int)SendDlgItemMessage(dlg, 651, UDM_GETPOS32, 0, 0));
    });
    // A spun value acts like a plain typed number: every sector gets 128 + 16 = 144 and 10 - 8 =
    // 2, not a step from its own value.
    EXPECT_EQ((std::vector<std::string>{"sector 4 ceiling 128>144", "sector 4 light 10>2", "sector 7 ceiling 96>144",
                                        "sector 7 light 160>2", "sector 9 ceiling 200>144", "sector 9 light 160>2"}),
              LevelDiff(before));
}
