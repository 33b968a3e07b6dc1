// preview_pane.cpp - the preview pane painting what is picked: a sound with
// its waveform, text and hex views, pictures, the idle face, and the
// clicks it passes to its dialog. PNGs of each kind go to the build folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "common/dlgutils.h"
#include "common/openpreview.h"
#include "testsupport/wadfixture.h"
#include "lumps/openhook.h"
#include "lumps/preview.h"
#include "lumps/soundplay.h"
#include "lumps/tests/lumps_fixture.h"
#include "lumps/tests/music_fixture.h"
#include "pictures/lumpkinds.h"
#include "platform/dialog.h"
#include "platform/framebuffer.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace {

class PreviewPane : public ::testing::Test {
protected:
    HWND pane = nullptr;
    void SetUp() override
    {
        ResetLumpsForTest(kFreedoom2);
        WNDCLASS wc{};
        wc.lpfnWndProc = PreviewClassProc;
        wc.lpszClassName = "PreviewClass";
        RegisterClass(&wc);
        pane =
            CreateWindow("PreviewClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ResetOpenPreviewState();
        gPreviewNoFileYet = 0;
        gEditorSettings.previewLineLimit = 100;
    }
    void TearDown() override
    {
        CloseOpenPreviewWad();
        DestroyWindowIfOpen(&gPreviewEdit);
        DestroyWindow(pane);
    }
    // Picks the lump of the game file as the open dialog does.
    void PickLump(const char* path, const char* name)
    {
        snprintf(gPreviewPath, sizeof gPreviewPath, "%s", path);
        FILE* f = fopen(path, "rb");
        fseek(f, 0, SEEK_END);
        long size = ftell(f);
        fclose(f);
        ASSERT_TRUE(ReadPreviewWad(path, size));
        gPreviewKind = 4;
        gPreviewShowsLevel = 1;
        memset(gPickedLevelName, 0, 8);
        memcpy(gPickedLevelName, name, strlen(name));
        gPreviewListIndex = PreviewItemOf(name);
    }
    // Picks a single file of a kind.
    void PickFile(const std::string& path, int32_t kind)
    {
        snprintf(gPreviewPath, sizeof gPreviewPath, "%s", path.c_str());
        gPreviewKind = 0;
        gPreviewLumpKind = kind;
        gPreviewFileSize = (int32_t)ReadWhole(path).size();
    }
    void Paint(const char* png)
    {
        InvalidateRect(pane, nullptr, 1);
        UpdateWindow(pane);
        if (png)
            SaveWindowPng(pane, (std::string(VOSK_BINARY_DIR) + "/lumps/" + png).c_str());
    }
    std::vector<std::string> TextLines()
    {
        std::vector<std::string> lines;
        if (!gPreviewEdit)
            return lines;
        std::string text = GetWindowTextString(gPreviewEdit);
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
};

int CountPixels(HWND window, uint32_t rgb)
{
    const Framebuffer& fb = *GetWindowFramebuffer(window);
    int n = 0;
    for (uint32_t px : fb.pixels)
        n += (px & 0xFFFFFF) == rgb;
    return n;
}

}  // namespace

TEST_F(PreviewPane, SoundLumpPlaysWithItsWaveform)
{
    PickLump(kFreedoom2, "DSPISTOL");
    Paint("preview-dspistol.png");
    EXPECT_EQ(gPreviewKind, 2);
    ASSERT_EQ(HeadlessPlayedSounds().size(), 1u);
    EXPECT_EQ(HeadlessPlayedSounds()[0].samples.size(), 11026u);
    EXPECT_EQ(HeadlessPlayedSounds()[0].rate, 22050);
    EXPECT_GT(CountPixels(pane, 0xFF0000), 300);  // the red waveform
    // Each paint plays it again from the start.
    Paint(nullptr);
    EXPECT_EQ(HeadlessPlayedSounds().size(), 2u);
}

TEST_F(PreviewPane, TextLumpIsCutAtTheLineLimit)
{
    PickLump(kFreedoom2, "DEHACKED");
    Paint("preview-dehacked.png");
    std::vector<std::string> lines = TextLines();
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines.back(), "... partial list");
    gEditorSettings.previewLineLimit = 16;
    Paint(nullptr);
    EXPECT_EQ(TextLines().size(), 17u);
}

TEST_F(PreviewPane, BinaryLumpShowsAsHex)
{
    PickLump(kFreedoom2, "ENDOOM");
    Paint("preview-endoom.png");
    std::vector<std::string> lines = TextLines();
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[0].size(), 73u);  // 75 with CR and LF
    EXPECT_EQ(lines[1].substr(0, 6), "0010  ");
    EXPECT_EQ(lines.back(), "... partial list");
}

// The text and hex view lies wholly inside the pane of every height the
// dialogs give it (the export pane's 282 rows once ran a line past its
// bottom), with a scroll bar for the lines below.
TEST_F(PreviewPane, TextViewLiesInsideThePane)
{
    PickLump(kFreedoom2, "ENDOOM");
    for (int height : {282, 262, 228, 300}) {
        MoveWindow(pane, 0, 0, 282, height, 1);
        Paint(nullptr);
        ASSERT_NE(gPreviewEdit, nullptr) << height;
        RECT outer, view;
        GetWindowRect(pane, &outer);
        GetWindowRect(gPreviewEdit, &view);
        EXPECT_GE(view.top, outer.top) << height;
        EXPECT_LE(view.bottom, outer.bottom) << height;
        EXPECT_LE(view.right, outer.right) << height;
        EXPECT_GT(view.bottom - view.top, height - 20) << height;
        EXPECT_TRUE(GetWindowStyle(gPreviewEdit) & WS_VSCROLL);
    }
}

TEST_F(PreviewPane, SingleFilesTextAndHex)
{
    std::string text;
    for (int i = 0; i < 150; i++)
        text += "line " + std::to_string(i) + "\r\n";
    PickFile(TempFile("long.txt", std::vector<uint8_t>(text.begin(), text.end())), LUMP_KIND_LUMP);
    Paint(nullptr);
    std::vector<std::string> lines = TextLines();
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[99], "line 99");
    // A binary file with a few printable bytes: hex, the last line padded.
    std::vector<uint8_t> binary(40, 0);
    memcpy(binary.data(), "AB", 2);
    PickFile(TempFile("bin.lmp", binary), LUMP_KIND_LUMP);
    Paint(nullptr);
    lines = TextLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].size(), 73u);
    EXPECT_EQ(lines[0].substr(0, 10), "0000  41 4");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 18), "|........        |");
    // With the text view off nothing is shown.
    gPreviewTextOff = 1;
    Paint(nullptr);
    EXPECT_EQ(gPreviewEdit, nullptr);
    gPreviewTextOff = 0;
}

TEST_F(PreviewPane, SmallPictureInTheMiddleHalf)
{
    std::vector<uint8_t> flat(4096, 0);  // a 64 x 64 flat of colour 0 (black)
    PickFile(TempFile("flat.lmp", flat), LUMP_KIND_FLAT);
    Paint("preview-flat.png");
    const Framebuffer& fb = *GetWindowFramebuffer(pane);
    auto at = [&](int x, int y) { return fb.pixels[(size_t)y * fb.width + x] & 0xFFFFFF; };
    uint32_t black = at(200, 150);
    // Fitted into the middle half (100..300 x 75..225), square.
    EXPECT_EQ(at(130, 80), black);
    EXPECT_EQ(at(270, 220), black);
    EXPECT_NE(at(120, 150), black);
    EXPECT_NE(at(200, 70), black);
    // A damaged Doom picture shows the bad-picture bitmap instead.
    PickFile(TempFile("bad.lmp", std::vector<uint8_t>(100, 0xFF)), LUMP_KIND_PIC);
    Paint("preview-badimage.png");
}

TEST_F(PreviewPane, IdleFaceTurnsOnEveryPaint)
{
    gPreviewNoFileYet = 1;
    std::vector<int> faces;
    for (int i = 0; i < 4; i++) {
        Paint(i == 0 ? "preview-idle.png" : nullptr);
        faces.push_back(gPreviewFaceCounter % 3);
    }
    EXPECT_EQ(faces, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(PreviewPane, ClicksGoToTheHostingDialog)
{
    HWND host = CreateWindow("PreviewClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    gLevelChoiceDialog = host;
    struct Case {
        UINT message;
        WPARAM command;
    };
    for (Case c : {Case{WM_LBUTTONDBLCLK, IDOK}, Case{WM_RBUTTONUP, IDCANCEL}, Case{WM_LBUTTONUP, 54}}) {
        SendMessage(pane, c.message, 0, 0);
        MSG msg;
        ASSERT_TRUE(PeekMessage(&msg, host, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, (UINT)WM_COMMAND);
        EXPECT_EQ(LOWORD(msg.wParam), c.command);
    }
    gLevelChoiceDialog = nullptr;
    SendMessage(pane, WM_LBUTTONDBLCLK, 0, 0);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    DestroyWindow(host);
}

TEST_F(PreviewPane, LevelOfTheWadAndOfTheOpenFiles)
{
    PickLump(kFreedoom2, "MAP07");
    Paint("preview-map07.png");
    uint32_t line = 0;
    {
        const Framebuffer& fb = *GetWindowFramebuffer(pane);
        std::map<uint32_t, int> counts;
        for (uint32_t px : fb.pixels)
            counts[px & 0xFFFFFF]++;
        EXPECT_GE(counts.size(), 2u);
    }
    (void)line;
    // The level chooser's way: the level among the open files.
    gPreviewShowsLevel = 0;
    snprintf(gPreviewLevelName, sizeof gPreviewLevelName, "MAP07");
    Paint("preview-map07-open.png");
    Framebuffer a, b;
    gPreviewShowsLevel = 1;
    Paint(nullptr);
    a = *GetWindowFramebuffer(pane);
    gPreviewShowsLevel = 0;
    Paint(nullptr);
    b = *GetWindowFramebuffer(pane);
    // Same level, same colours: the same picture apart from the bottom line.
    size_t same = 0;
    for (size_t i = 0; i < a.pixels.size(); i++)
        same += a.pixels[i] == b.pixels[i];
    EXPECT_GT(same, a.pixels.size() * 9 / 10);
}

// What the desktop test compares with: the level choice's pane (290 x 276)
// on MAP01 of the PWAD the desktop opens, and a MUS made of D_RUNNIN; only
// when VOSK_DESKTOP_FIXTURES names the folder for them.
TEST(DesktopFixtures, EditLevelPaneAndMus)
{
    const char* folder = getenv("VOSK_DESKTOP_FIXTURES");
    if (!folder)
        GTEST_SKIP() << "for the desktop test only";
    std::string dir = std::string(folder) + "/fixtures";
    mkdir(dir.c_str(), 0755);
    ResetLumpsForTest(kFreedoom2);
    std::vector<uint8_t> midi = MasterLumpBytes("D_RUNNIN");
    MidiSong song;
    ASSERT_TRUE(ReadMidiSong(midi, &song));
    WriteWhole(dir + "/runnin.mus", WriteMusFromMidi(song, nullptr));
    OpenTestPwad(std::string(folder) + "/E1.WAD");
    WNDCLASS wc{};
    wc.lpfnWndProc = PreviewClassProc;
    wc.lpszClassName = "PreviewClass";
    RegisterClass(&wc);
    HWND pane =
        CreateWindow("PreviewClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 290, 276, nullptr, nullptr, nullptr, nullptr);
    ResetOpenPreviewState();
    gPreviewNoFileYet = 0;
    gPreviewKind = 4;
    snprintf(gPreviewLevelName, sizeof gPreviewLevelName, "MAP01");
    InvalidateRect(pane, nullptr, 1);
    UpdateWindow(pane);
    EXPECT_TRUE(SaveWindowPng(pane, (dir + "/editlevel-map01.png").c_str()));
    DestroyWindow(pane);
}
