// The lump menu's "TEXTUREx Name Edit" row opens the composite texture
// editor; a texture moved and given world units there, saved into the
// level's PWAD, still plays in dsda-doom.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/wad.h"
#include "common/openpreview.h"
#include "testsupport/picturefixture.h"
#include "testsupport/playtest.h"
#include "lumps/scriptmenu.h"
#include "lumps/tests/lumps_fixture.h"
#include "pictures/piclumps.h"
#include "pictures/texeditor.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// freedoom2's MAP01 as a PWAD of its own.
std::string LevelPwad(const std::string& path)
{
    std::vector<uint8_t> f = FileBytes(kFreedoom2);
    int32_t n = (int32_t)LeU32(f.data() + 4), dir = (int32_t)LeU32(f.data() + 8);
    WadBuilder wad;
    int taken = -1;
    for (int32_t i = 0; i < n && taken < 11; i++) {
        const uint8_t* e = f.data() + dir + 16 * i;
        std::string name((const char*)e + 8, strnlen((const char*)e + 8, 8));
        if (name == "MAP01")
            taken = 0;
        if (taken >= 0 && taken++ < 11)
            wad.Add(name, std::vector<uint8_t>(f.begin() + LeU32(e), f.begin() + LeU32(e) + LeU32(e + 4)));
    }
    return wad.Write(path);
}

TEST(TextureEditorMenu, RowOpensTheEditorAndTheSavedLevelPlays)
{
    ResetPicturesForTest();
    // The file dialog without the preview pane another test may have hooked in.
    gOpenPreview = OpenPreviewHooks{};
    ASSERT_TRUE(OpenGameFile(kFreedoom2));
    SetUpPictureDisplay();
    std::string dir = MakeTempDir();
    std::string level = LevelPwad(dir + "LEVEL.WAD");
    std::vector<uint8_t> original = FileBytes(level);
    ASSERT_GT(OpenTestPwad(level), 0);
    gTextureTargetPath[0] = 0;
    gCompositeSortLists = 0;
    int opened = 0;
    HeadlessAnswerWith("Composite", [&](HWND dlg) {
        opened = 1;
        HeadlessSetEditText(dlg, 1248, "BIGDOOR2");
        HeadlessClickControl(dlg, 1047);  // Up
        CheckDlgButton(dlg, 1059, BST_CHECKED);
        HeadlessClickControl(dlg, 1059);  // World Units
        HeadlessAnswerFile("Target PWAD to receive", level.c_str());
        HeadlessClickControl(dlg, IDOK);  // Save
        HeadlessClickControl(dlg, IDCANCEL);
    });
    DoLumpManageCommand(nullptr, 1900);

    EXPECT_EQ(opened, 1);
    EXPECT_EQ(HeadlessCountLog("message", "Exit without saving"), 0);
    std::vector<uint8_t> saved = FileBytes(level);
    EXPECT_EQ(FileBytes(dir + "LEVEL.BAK"), original);
    EXPECT_GT(saved.size(), original.size());  // the tables were added
    std::string played = PlayTimedemo(PlayTestFolder(), level, "MAP01");
    if (played == "missing")
        GTEST_SKIP() << "dsda-doom is not installed";
    EXPECT_EQ(played, "");
    CloseWads('A', 1, 0);
}

}  // namespace

namespace {

// The lump chooser answered with name typed into its lump-list edit.
void ChooseLumpInExportDialog(const char* name)
{
    HeadlessAnswerWith("Export Lumps", [name](HWND chooser) {
        EXPECT_EQ(IsDlgButtonChecked(chooser, 1058), BST_CHECKED) << "a sorted list";
        SetFocus(GetDlgItem(chooser, 1248));
        HeadlessSetEditText(chooser, 1248, name);
        HeadlessClickControl(chooser, IDCANCEL);
    });
}

}  // namespace

// "&Browse Any" and the patch question's "&Browse" pick their lump in the
// lump export dialog.
TEST(TextureEditorMenu, BrowseButtonsChooseInTheLumpExportDialog)
{
    ResetLumpsForTest(kFreedoom2);
    gOpenPreview = OpenPreviewHooks{};
    std::string patch, asked;
    HeadlessAnswerWith("Composite", [&](HWND dlg) {
        char text[16] = "";
        HeadlessAnswerWith("CompositePnameTxt", [&](HWND question) {
            ChooseLumpInExportDialog("CREDIT");
            HeadlessClickControl(question, 54);
            GetDlgItemText(question, 1248, text, sizeof text);
            asked = text;
            HeadlessClickControl(question, IDCANCEL);
        });
        HeadlessClickControl(dlg, 1027);  // Add Patch asks the new name
        ChooseLumpInExportDialog("TITLEPIC");
        HeadlessClickControl(dlg, 1033);
        GetDlgItemText(dlg, 1250, text, sizeof text);
        patch = text;
        HeadlessClickControl(dlg, IDCANCEL);
    });
    DoLumpManageCommand(nullptr, 1900);
    EXPECT_EQ(patch, "TITLEPIC");
    EXPECT_EQ(asked, "CREDIT");
    EXPECT_STREQ(gSelectedPatchName, "TITLEPIC");
    CloseWads('A', 1, 0);
}
