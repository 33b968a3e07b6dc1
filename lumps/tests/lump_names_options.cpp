// lump_names_options.cpp - the lump name utilities (texture lump names,
// the typed-name search of a list box, the script lump name) and the
// conversion settings dialog in its three modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "core/lumps.h"
#include "lumps/convoptions.h"
#include "lumps/lumpnames.h"
#include "lumps/tests/lumps_fixture.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace {

// Reads a control's text through a 64-byte buffer, so GetDlgItemText cuts anything beyond 63
// characters. The dialog tests use it for short numbers.
std::string Text(HWND dlg, int id)
{
    char text[64] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

}  // namespace

TEST(LumpNames, TextureLumpsOnlyFromTheWad)
{
    // The lump name matches in either letter case, but the source must be exactly "WAD": "wad"
    // gives 0 just as "PWAD" does.
    struct Case {
        const char* name;
        const char* source;
        int result;
        int32_t kind;
    } cases[] = {
        {"texture1", "WAD", 1, 14}, {"TEXTURE2", "WAD", 1, 15}, {"PNAMES\0\0", "WAD", 1, 13},
        {"texture1", "PWAD", 0, 0}, {"TEXTURE1", "wad", 0, 0},  {"TEXTURE3", "WAD", 0, 0},
    };
    for (const Case& c : cases) {
        // 99 is neither a valid kind nor the 0 expected on refusal, so the check on kind also
        // proves that a refused name writes 0 instead of leaving the variable alone.
        int32_t kind = 99;
        EXPECT_EQ(IsTextureOrPnamesName(c.name, c.source, &kind), c.result) << c.name << " " << c.source;
        EXPECT_EQ(kind, c.kind) << c.name;
    }
    EXPECT_EQ(IsOrdinaryLumpName("PNAMES"), 0);
    EXPECT_EQ(IsOrdinaryLumpName("PLAYPAL"), 1);
    char name[9];
    // All nine bytes are filled, leaving no terminator. EXPECT_STREQ can match only if
    // SetScriptsName writes the zero after the seven letters itself.
    memset(name, 'x', sizeof name);
    SetScriptsName(0, name);
    EXPECT_STREQ(name, "SCRIPTS");
}

// The search starts behind item 0 and wraps round, so a prefix shared by SKY1 and SKY2 finds SKY2
// at index 1, while "sky1" still reaches index 0.
TEST(LumpNames, TypedNameSearchBeginsAfterTheFirstItem)
{
    ResetLumpsForTest();
    HWND list = CreateWindow("ListBox", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindow(WC_EDIT, "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    for (const char* item : {"SKY1", "SKY2", "STARTAN3"})
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)item);
    // The 8-byte name field need not end in a zero, so the checks below build strings of a fixed
    // length from it.
    char buffer[9] = "", out[8] = {};
    int32_t index = -5;
    // The trailing blanks don't count: "SKY" is searched, the partial match returns 0xFFFF, and
    // out receives the full item name.
    SetWindowText(edit, "SKY   ");
    EXPECT_EQ(SelectListBoxName(0, edit, list, nullptr, &index, buffer, out), 0xFFFF);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(std::string(out, 4), "SKY2");

    // A whole name returns 1 whatever its case, and out keeps the typed lower-case spelling, not
    // the item's.
    SetWindowText(edit, "sky1");
    EXPECT_EQ(SelectListBoxName(0, edit, list, nullptr, &index, buffer, out), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(std::string(out, 4), "sky1");

    // With 1 as first argument the match still sets index, but the result is 0 and out must stay
    // untouched; the KEPT filler would show any write.
    SetWindowText(edit, "ST");
    memcpy(out, "KEPTKEPT", 8);
    EXPECT_EQ(SelectListBoxName(1, edit, list, nullptr, &index, buffer, out), 0) << "no copy: found, not taken";
    EXPECT_EQ(index, 2);
    EXPECT_EQ(std::string(out, 8), "KEPTKEPT");

    SetWindowText(edit, "ZZ");
    // A failed search also returns 0, so a caller must tell it from the case above by index, which
    // keeps its old value.
    index = 7;
    EXPECT_EQ(SelectListBoxName(0, edit, list, nullptr, &index, buffer, out), 0);
    EXPECT_EQ(index, 7);
    DestroyWindow(edit);
    DestroyWindow(list);
}

// Gives each test the same starting settings, because the dialog writes to globals that would
// otherwise carry over.
class ConversionOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLumpsForTest();
        gMidiDivision = 89;
        gMidi2MusTicks = 140;
        // The sizes are stored as min width, min height, max width, max height, whereas controls
        // 1250 to 1253 show the two maxima first.
        const int16_t kinds[3] = {1, 0, 1}, sizes[4] = {1, 1, 256, 2048};
        memcpy(gEditorSettings.exportKinds, kinds, sizeof kinds);
        memcpy(gEditorSettings.convertSizes, sizes, sizeof sizes);
    }
};

TEST_F(ConversionOptions, ExportModeGreysTheSizesAndClampsOnOk)
{
    // The answer is queued before the dialog is opened below; the lambda runs while the dialog is
    // up and has to close it.
    HeadlessAnswerWith("Default settings for data conversion", [](HWND dlg) {
        for (int id : {1250, 1251, 1252, 1253})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 1056)));
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1057), (UINT)BST_CHECKED) << "PCX as stored";
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1058), (UINT)BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1061), (UINT)BST_CHECKED);
        EXPECT_EQ(Text(dlg, 1248), "89");
        EXPECT_EQ(Text(dlg, 1250), "256");
        HeadlessSetEditText(dlg, 1249, "0");
        HeadlessSetEditText(dlg, 1248, "5000");
        HeadlessSetEditText(dlg, 1251, "5000");
        // The limits depend on each other: 300 is a legal width in itself but exceeds the max
        // width of 256 in control 1250, so 256 is stored.
        HeadlessSetEditText(dlg, 1252, "300");
        HeadlessSetEditText(dlg, 1253, "-4");
        // Moves the choice from 1058 to 1059, which turns exportKinds[1] from 0 to 1 on OK.
        CheckRadioButton(dlg, 1058, 1059, 1059);
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(EditLumpConversionOptions(nullptr, LUMP_OPTIONS_EXPORT), 1);
    EXPECT_EQ(gMidi2MusTicks, 1);
    EXPECT_EQ(gMidiDivision, 999);
    const int16_t* s = gEditorSettings.convertSizes;
    EXPECT_EQ(s[3], 2048) << "max height";
    EXPECT_EQ(s[0], 256) << "min width held to the max width";
    EXPECT_EQ(s[1], 1) << "min height";
    EXPECT_EQ(gEditorSettings.exportKinds[0], 1);
    EXPECT_EQ(gEditorSettings.exportKinds[1], 1) << "MUS chosen";
    EXPECT_EQ(gEditorSettings.exportKinds[2], 1);
}

TEST_F(ConversionOptions, TextureModeChangesOnlyTheSizes)
{
    // A start value other than the 0 expected at the end, so that the change made through the
    // dialog shows.
    gDisplayConfig.transparentIndex = 247;
    HeadlessAnswerWith("Default settings for data conversion", [](HWND dlg) {
        for (int id : {1248, 1249, 1056, 1057, 1058, 1059, 1060, 1061})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        for (int id : {1250, 1251, 1252, 1253, 1024})
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        // BST_UNCHECKED is 0, so the OR is 0 only if both buttons are clear. exportKinds[2] must
        // nevertheless still be 1 after OK: the cleared pair is not stored.
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1060) | IsDlgButtonChecked(dlg, 1061), (UINT)BST_UNCHECKED);
        HeadlessSetEditText(dlg, 1250, "128");
        SendMessage(dlg, WM_COMMAND, 1537, 0);  // the colour dialog's answer
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(EditLumpConversionOptions(nullptr, LUMP_OPTIONS_TEXTURES), 1);
    EXPECT_EQ(gEditorSettings.exportKinds[0], 1);
    EXPECT_EQ(gEditorSettings.exportKinds[1], 0);
    EXPECT_EQ(gEditorSettings.exportKinds[2], 1);
    EXPECT_EQ(gEditorSettings.convertSizes[2], 128);
    EXPECT_EQ(gDisplayConfig.transparentIndex, 0);

    // Import mode runs on the settings left by the OK above, so the 64 typed here must be dropped
    // and 128 remain.
    HeadlessAnswerWith("Default settings for data conversion", [](HWND dlg) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 1057))) << "import: no picture format";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 1250)));
        HeadlessSetEditText(dlg, 1250, "64");
        HeadlessClickControl(dlg, IDCANCEL);
    });
    EXPECT_EQ(EditLumpConversionOptions(nullptr, LUMP_OPTIONS_IMPORT), 0);
    EXPECT_EQ(gEditorSettings.convertSizes[2], 128) << "cancel keeps the settings";
}
