// browser_picks.cpp - the resource browser opened from the choosers and the
// property editors on freedoom2 MAP01: a pick made in it reaches the
// dialog that opened it and, after OK, the level.
#include "objedit_fixture.h"

#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "core/gamedefs.h"
#include "core/wad.h"
#include "objedit/flatchooser.h"
#include "objedit/objedit.h"
#include "objedit/sectoredit.h"
#include "objedit/thingedit.h"
#include "objedit/walltex.h"
#include "pictures/browser.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

class BrowserPicks : public ObjEditTest {
protected:
    void SetUp() override
    {
        ObjEditTest::SetUp();
        ResetSectorDialogState();
        ResetThingDialogState();
        RegisterFlatPreviewClasses(nullptr);
        RegisterObjEditClasses(GetProgramInstance());
        gEditorSettings.browserShowName = 0;
    }
    // The next browser: the strip's field finds prefix, Enter picks; the
    // name the browser started on goes to *start.
    static void PickInBrowser(const char* prefix, std::string* start = nullptr)
    {
        HeadlessAnswerWith("Browser", [=](HWND browser) {
            if (start)
                *start = gBrowserState.startName;
            HeadlessSetEditText(gBrowserState.toolWindow, 1248, prefix);
            SendMessage(browser, WM_KEYDOWN, VK_RETURN, 0);
        });
    }
    // Takes the messages posted to dlg (the browser's 1286).
    static void TakePosted(HWND dlg)
    {
        MSG msg;
        while (PeekMessage(&msg, dlg, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
};

TEST_F(BrowserPicks, ChoosersTakeThePickIntoTheirField)
{
    OpenMap01(OBJ_SECTORS, {4});
    std::string start;
    HeadlessAnswerWith("ChooseFloor", [&](HWND dlg) {
        PickInBrowser("NUKAGE", &start);
        HeadlessClickControl(dlg, 54);  // "&Browse"
        TakePosted(dlg);
        HeadlessClickControl(dlg, IDOK);
    });
    char flat[9] = "FLAT5";
    ASSERT_NE(nullptr, ChooseFlat(nullptr, flat, "Choose Floor"));
    EXPECT_EQ(start, "FLAT5");
    EXPECT_STREQ(flat, "NUKAGE1");
    EXPECT_EQ(gModalBusy, 0);

    HeadlessAnswerWith("ChooseTxtr", [&](HWND dlg) {
        PickInBrowser("BIGDOOR2", &start);
        HeadlessClickControl(dlg, 54);  // "&Browse"
        TakePosted(dlg);
        HeadlessClickControl(dlg, IDOK);
    });
    char wall[9] = "STARTAN3";
    ASSERT_NE(nullptr, ChooseWallTexture(nullptr, wall, nullptr, nullptr));
    EXPECT_EQ(start, "STARTAN3");
    EXPECT_STREQ(wall, "BIGDOOR2");
}

TEST_F(BrowserPicks, SectorPaneClickPutsThePickedFlatOnThatPane)
{
    OpenMap01(OBJ_SECTORS, {4});
    EditDialogParams params{};
    LevelCopy before = CopyLevel();
    AnswerDialog(
        "EditSector",
        [](HWND dlg) {
            PickInBrowser("NUKAGE3");
            SendMessage(GetDlgItem(dlg, 172), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));  // the floor pane
            TakePosted(dlg);
        },
        IDOK);
    ASSERT_EQ(1, EditSectorDialog(nullptr, &params));
    EXPECT_EQ((std::vector<std::string>{"sector 4 floorflat NUKAGE3"}), LevelDiff(before));
}

TEST_F(BrowserPicks, ThingEditorTakesThePickedType)
{
    OpenMap01(OBJ_THINGS, {3});
    EditDialogParams params{};
    int listed = 0;
    std::string startText;
    AnswerDialog(
        "ThingEdit",
        [&](HWND dlg) {
            HeadlessAnswerWith("Browser", [&](HWND browser) {
                listed = (int)gBrowserState.items.size();
                // The description of a type; the strip searches descriptions.
                HeadlessSetEditText(gBrowserState.toolWindow, 1248, "Imp");
                SendMessage(browser, WM_KEYDOWN, VK_RETURN, 0);
            });
            HeadlessClickControl(dlg, 54);
            TakePosted(dlg);
        },
        IDOK);
    ASSERT_EQ(1, EditThingDialog(nullptr, &params));
    EXPECT_GT(listed, 100);
    EXPECT_EQ(gLevel.things[3].type, 3001);
    EXPECT_EQ(gModalBusy, 0);
}

}  // namespace
