// pickers.cpp - the colour value dialogs, the palette picker and the
// transparent colour dialog, driven as a mapper does.
#include "gfxedit/pickers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/gdires.h"
#include "core/iwad.h"
#include "gfxedit/palstate.h"
#include "gfxedit/tests/gfx_fixture.h"
#include "platform/dialog.h"
#include "platform/framebuffer.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "testsupport/picturefixture.h"

namespace {

// Answers in order of arrival, one lParam each. They and the cancel count sit outside the fixture
// because a window procedure has no fixture object to write to.
std::vector<LPARAM> gAnswers;
int gCancels = 0;

// Only records the picker's two WM_COMMAND reports. Each message still goes on to DefWindowProc,
// so the owner otherwise behaves as a plain window.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kPickAnswerCommand)
        gAnswers.push_back(lParam);
    if (message == WM_COMMAND && LOWORD(wParam) == kPickCancelCommand)
        gCancels++;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Runs until the scripted input and the message queue are both empty. Input queued with
// HeadlessMouseMove or HeadlessMouseDown must be pumped before its effect is checked.
void Pump()
{
    MSG msg;
    while (HeadlessScriptLength() > 0 || PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        // Script left over does not mean that a message is ready. An empty peek leaves nothing to
        // dispatch, so the loop goes round again.
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            continue;
        // The handle is read afresh for each message, since a click can close the picker and null
        // it halfway through the loop. A message the dialog has handled must not be dispatched a
        // second time.
        if (!IsDialogMessage(gPalettePickDialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

class Pickers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGfxForTest(kFreedoom2);
        // These outlive the fixture object, so without clearing them one test's answers would
        // count in the next.
        gAnswers.clear();
        gCancels = 0;
        WNDCLASS wc;
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = gInstance;
        wc.lpszClassName = "PickOwner";
        RegisterClass(&wc);
        owner = CreateWindow("PickOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                             gInstance, nullptr);
    }
    HWND owner = nullptr;
};

TEST_F(Pickers, ColourValueLimitsAndModes)
{
    // Colour mode: 300 typed into red previews and returns 255; text that
    // is no number counts as 0.
    int32_t r = 1, g = 2, b = 3;
    std::string prompt, index;
    uint32_t before = 0, shown = 0;
    // The preview's colour, in the middle of its box.
    auto preview = [](HWND dlg) {
        // Reads the pixel at row height/2, column width/2. The mask drops the top byte and leaves
        // 0xRRGGBB.
        const Framebuffer* fb = GetWindowFramebuffer(GetDlgItem(dlg, 1280));
        return fb->pixels[(size_t)(fb->height / 2) * fb->width + fb->width / 2] & 0xFFFFFF;
    };
    // The handler has to be in place before AskColorValue, which does not return until the dialog
    // has ended. It runs inside that call, so capturing the locals by reference is sound.
    HeadlessAnswerWith("PaletteEditColor", [&](HWND dlg) {
        char text[64];
        GetDlgItemText(dlg, 1168, text, sizeof text);
        prompt = text;
        GetDlgItemText(dlg, 1169, text, sizeof text);
        index = text;
        // Makes the pending paint happen now, so that the pixel read next already carries the
        // opening colour.
        UpdateWindow(dlg);
        before = preview(dlg);
        HeadlessSetEditText(dlg, 1248, "300");
        HeadlessSetEditText(dlg, 1249, "abc");
        HeadlessSetEditText(dlg, 1250, "77");
        // 300 is limited to 255 (FF), "abc" gives 0 (00) and 77 is 4D, hence 0xFF004D below.
        shown = preview(dlg);
        HeadlessClickControl(dlg, IDOK);
    });
    // The last argument picks the dialog: 0 the three colour fields, 1 the single map value. The
    // 17 before it appears only in the index label.
    EXPECT_EQ(AskColorValue(owner, "Pick one", &r, &g, &b, 17, 0), 1);
    EXPECT_EQ(prompt, "Pick one");
    EXPECT_EQ(index, "Color Index 17");
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 77);
    EXPECT_EQ(before, 0x010203u) << "the colour it was opened with";
    EXPECT_EQ(shown, 0xFF004Du) << "the colour typed";

    // Map mode writes value1 only.
    r = 5, g = 6, b = 7;
    HeadlessAnswerWith("PaletteEditMap", [&](HWND dlg) {
        char text[16];
        GetDlgItemText(dlg, 1248, text, sizeof text);
        EXPECT_STREQ(text, "5");
        HeadlessSetEditText(dlg, 1248, "200");
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(AskColorValue(owner, "Map", &r, &g, &b, 3, 1), 1);
    EXPECT_EQ(r, 200);
    EXPECT_EQ(g, 6);
    EXPECT_EQ(b, 7);

    // Cancel changes nothing.
    HeadlessAnswerWith("PaletteEditColor", [&](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "9");
        HeadlessClickControl(dlg, IDCANCEL);
    });
    EXPECT_EQ(AskColorValue(owner, "Cancel", &r, &g, &b, 3, 0), 0);
    // 200 is left from the map run; the 9 typed before Cancel must not reach it.
    EXPECT_EQ(r, 200);
}

TEST_F(Pickers, PickerFollowsThePointerAndReportsOnce)
{
    ShowPalettePick(owner, gMapPalette, 260);
    ASSERT_NE(gPalettePickDialog, nullptr);
    EXPECT_EQ(gPickIndex, 4) << "only the low 8 bits of the index count";
    HWND grid = GetDlgItem(gPalettePickDialog, 60);
    ASSERT_NE(grid, nullptr);
    RECT r;
    GetClientRect(grid, &r);
    // The grid is 16 by 16 cells, so the index is row * 16 + column.
    const int w = r.right / 16, h = r.bottom / 16;

    // Moving over cell 3 of row 2 (index 35) shows its index and colour
    // without a click.
    HeadlessMouseMove(grid, 3 * w + w - 1, 2 * h + 1);
    // The pointer is on the last pixel column of cell 3, where a rounding slip would give cell 4.
    // The index is 2 * 16 + 3 = 35.
    Pump();
    EXPECT_EQ(gPickIndex, 35);
    EXPECT_EQ(GetDlgItemInt(gPalettePickDialog, 66, nullptr, 0), 35u);
    // The palette holds three bytes a colour, so entry 35 starts at byte 105.
    EXPECT_EQ(GetDlgItemInt(gPalettePickDialog, 67, nullptr, 0), gWorkPalette[35 * 3]);
    EXPECT_TRUE(gAnswers.empty());

    // Keys: Left from the first cell of a row goes to the end of the row above.
    HeadlessMouseMove(grid, 0, 2 * h + 1);
    Pump();
    EXPECT_EQ(gPickIndex, 32);
    // SendMessage calls the grid's procedure directly, so the keys need no Pump. Left takes 32 to
    // 31 and Down adds a row: 31 + 16 = 47.
    SendMessage(grid, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(gPickIndex, 31);
    SendMessage(grid, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(gPickIndex, 47);

    // A left click reports the index under the pointer, once (the picker
    // is gone before the button comes up).
    HeadlessMouseMove(grid, 5 * w + 1, 7 * h + 1);
    HeadlessMouseDown(grid, 5 * w + 1, 7 * h + 1, HEADLESS_LEFT);
    Pump();
    EXPECT_EQ(gPalettePickDialog, nullptr);
    ASSERT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(gAnswers[0], 7 * 16 + 5);

    // A right click reports no index, only that the picker was cancelled.
    EXPECT_EQ(gCancels, 0);
    ShowPalettePick(owner, gMapPalette, 9);
    // The old grid went away with its dialog, so the handle must be fetched again for the new
    // picker.
    grid = GetDlgItem(gPalettePickDialog, 60);
    HeadlessMouseMove(grid, 2 * w + 1, 2 * h + 1);
    HeadlessMouseDown(grid, 2 * w + 1, 2 * h + 1, HEADLESS_RIGHT);
    Pump();
    EXPECT_EQ(gPalettePickDialog, nullptr);
    EXPECT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(gCancels, 1);

    // A second call closes the open picker, which counts as accepting.
    ShowPalettePick(owner, gMapPalette, 12);
    // This call does not open a picker for 13: it closes the one showing 12, and 12 is what the
    // owner is told.
    ShowPalettePick(owner, gMapPalette, 13);
    Pump();
    EXPECT_EQ(gPalettePickDialog, nullptr);
    ASSERT_EQ(gAnswers.size(), 2u);
    EXPECT_EQ(gAnswers[1], 12);
    EXPECT_EQ(gCancels, 1);
}

TEST_F(Pickers, TransparencyDefaultsByGame)
{
    struct Row {
        int game;
        uint16_t index, r, g, b;
    };
    const Row rows[] = {{2, 251, 255, 0, 255}, {3, 172, 128, 0, 144}, {4, 236, 178, 17, 222}, {5, 151, 35, 103, 115}};
    for (const Row& row : rows) {
        gGameKind = row.game;
        // Set to a nonzero value in every round, so that the 0 checked below can only come from
        // the call.
        gDisplayConfig.paletteBrightness = 30;
        SetTransparencyDefaults();
        EXPECT_EQ(gDisplayConfig.transparentIndex, row.index) << row.game;
        EXPECT_EQ(gDisplayConfig.transparentRgb[0], row.r);
        EXPECT_EQ(gDisplayConfig.transparentRgb[1], row.g);
        EXPECT_EQ(gDisplayConfig.transparentRgb[2], row.b);
        EXPECT_EQ(gDisplayConfig.paletteBrightness, 0);
    }
    gGameKind = 9;
    // 3 is no game's default in the table above, so any default applied by mistake would be
    // noticed.
    gDisplayConfig.transparentIndex = 3;
    SetTransparencyDefaults();
    EXPECT_EQ(gDisplayConfig.transparentIndex, 3) << "an unknown game keeps its index";
}

TEST_F(Pickers, TransparencyDialogAppliesOrPutsBack)
{
    // "Voskmar Default" of a Hexen project, then Apply.
    gGameKind = 4;
    gDisplayConfig.paletteBrightness = 20;
    HeadlessAnswerWith("ColorTransparency", [](HWND dlg) {
        // The answer is queued before the click, because the question comes up while the click is
        // being handled.
        HeadlessAnswer("Transparency Reset", IDOK);
        HeadlessClickControl(dlg, 1025);
        char text[32];
        GetDlgItemText(dlg, 1024, text, sizeof text);
        EXPECT_STREQ(text, "Color Index 236");
        HeadlessClickControl(dlg, IDOK);
    });
    HPALETTE palette = nullptr;
    EXPECT_EQ(ChooseTransparentColor(owner, &palette), 1);
    EXPECT_EQ(gDisplayConfig.transparentIndex, 236);
    EXPECT_EQ(gDisplayConfig.transparentRgb[0], 178);
    EXPECT_EQ(gDisplayConfig.transparentRgb[1], 17);
    EXPECT_EQ(gDisplayConfig.transparentRgb[2], 222);
    EXPECT_EQ(gDisplayConfig.paletteBrightness, 0);

    // Every field changed, the index picked, then Cancel: all as before.
    DisplayConfig before = gDisplayConfig;
    // The dialog writes each edit straight into gDisplayConfig, as the checks inside the handler
    // show. Cancel therefore has to put the old record back, not merely skip a final store.
    HeadlessAnswerWith("ColorTransparency", [](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "300");
        HeadlessSetEditText(dlg, 1249, "1");
        HeadlessSetEditText(dlg, 1250, "2");
        HeadlessSetEditText(dlg, 1251, "-80");
        const Framebuffer* fb = GetWindowFramebuffer(GetDlgItem(dlg, 1280));
        EXPECT_EQ(fb->pixels[(size_t)(fb->height / 2) * fb->width + fb->width / 2] & 0xFFFFFF, 0xFF0102u)
            << "the preview shows the colour typed";
        EXPECT_EQ(gDisplayConfig.transparentRgb[0], 255);
        // The -80 typed above is limited to -50, just as the red of 300 is limited to 255.
        EXPECT_EQ(gDisplayConfig.paletteBrightness, -50);
        HeadlessAnswer("Transparency Wintex", IDOK);
        HeadlessClickControl(dlg, 1026);
        EXPECT_EQ(gDisplayConfig.transparentIndex, 247);
        HeadlessClickControl(dlg, 1024);
        ASSERT_NE(gPalettePickDialog, nullptr);
        HWND grid = GetDlgItem(gPalettePickDialog, 60);
        // Right steps from the 247 just set to 248, and the Enter character accepts it.
        SendMessage(grid, WM_KEYDOWN, VK_RIGHT, 0);
        SendMessage(grid, WM_CHAR, '\r', 0);
        MSG msg;
        // Delivers whatever is still queued, so that the picker's answer has reached the dialog
        // before the index and label are checked.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        EXPECT_EQ(gDisplayConfig.transparentIndex, 248);
        char text[32];
        GetDlgItemText(dlg, 1024, text, sizeof text);
        EXPECT_STREQ(text, "Color 248");
        HeadlessClickControl(dlg, IDCANCEL);
    });
    ChooseTransparentColor(owner, &palette);
    // Compares the whole record, so a field that Cancel failed to restore is caught even if it is
    // not named here.
    EXPECT_EQ(memcmp(&before, &gDisplayConfig, sizeof before), 0);
    // The variable is shared by both calls and not cleared between them, so this shows that at
    // least one of them left a palette in it.
    EXPECT_NE(palette, nullptr);
}

}  // namespace
