// palette_editor.cpp - the PLAYPAL and COLORMAP editor on freedoom2: the
// grid, the adjustments, the generators and the save into a PWAD.
#include "gfxedit/paleditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "gfxedit/palstate.h"
#include "gfxedit/tests/gfx_fixture.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/window.h"
#include "testsupport/picturefixture.h"

namespace {

void Pump();

std::string Field(int id)
{
    Pump();
    char text[300] = "";
    GetDlgItemText(gPaletteEditDialog, id, text, sizeof text);
    return text;
}

void Pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) || HeadlessScriptLength() > 0) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            continue;
        if (!IsDialogMessage(gPaletteEditDialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

void Click(int id) { HeadlessClickControl(gPaletteEditDialog, id); }

// The colour matching rule written out from its description (dominance
// margins 35 and 10): the index of palette p standing for (r, g, b).
int ModelMatch(const uint8_t* p, int r, int g, int b)
{
    const int d1 = 35, d2 = 10;
    const int w = b > g + d2 && b > r + d2 ? 2 : 1;
    auto distance = [&](int i) {
        const int dr = 3 * (p[3 * i] - r), dg = 5 * (p[3 * i + 1] - g), db = w * (p[3 * i + 2] - b);
        return dr * dr + dg * dg + db * db;
    };
    int channel = -1;  // 0 red, 1 green, 2 blue dominant
    const int c[3] = {r, g, b};
    for (int k = 0; k < 3; ++k) {
        const int o1 = c[(k + 1) % 3], o2 = c[(k + 2) % 3];
        if (c[k] > o1 + d2 && c[k] > o2 + d2) {
            if (c[k] > o1 + d1 && c[k] > o2 + d1)
                channel = k;
            break;
        }
    }
    int best = -1, bestDistance = 99999999;
    if (channel >= 0) {
        for (int i = 0; i < 256; ++i) {
            const int d = distance(i);
            if (d == 0)
                return i;
            const int own = p[3 * i + channel], o1 = p[3 * i + (channel + 1) % 3], o2 = p[3 * i + (channel + 2) % 3];
            if (own > o1 + d2 && own > o2 + d2 && d <= bestDistance)
                best = i, bestDistance = d;
        }
        if (best >= 0)
            return best;
    }
    for (int i = 0; i < 256; ++i) {
        const int d = distance(i);
        if (d == 0)
            return i;
        if (d < bestDistance)
            best = i, bestDistance = d;
    }
    return best;
}

class PaletteEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGfxForTest(kFreedoom2);
        playpal = MasterLumpBytes("PLAYPAL");
        colormap = MasterLumpBytes("COLORMAP");
        OpenPaletteEditor(nullptr);
        ASSERT_NE(gPaletteEditDialog, nullptr);
        grid = gPaletteGrid;
        RECT r;
        GetClientRect(grid, &r);
        w = r.right / 16;
        h = r.bottom / 16;
    }
    void TearDown() override
    {
        if (gPaletteEditDialog)
            Click(IDCANCEL);
        Pump();
    }
    void ClickCell(int index, bool shift = false)
    {
        // Apart in time, so that two clicks on one cell are no double click.
        HeadlessWait(1000);
        if (shift)
            HeadlessKeyDown(VK_SHIFT);
        HeadlessClick(grid, (index % 16) * w + 2, (index / 16) * h + 2, HEADLESS_LEFT);
        if (shift)
            HeadlessKeyUp(VK_SHIFT);
        Pump();
    }
    std::vector<uint8_t> playpal, colormap;
    HWND grid = nullptr;
    int w = 0, h = 0;
};

TEST_F(PaletteEditor, OpensOnFreedoomsFourteenPalettes)
{
    EXPECT_EQ(playpal.size(), 14u * 768);
    EXPECT_EQ(gPaletteMaxNumber, 13);
    EXPECT_EQ(gColormapMaxNumber, 33);
    EXPECT_EQ(gEditorState, 0);
    EXPECT_EQ(gCommandBusy, 1);
    EXPECT_EQ(Field(1169), "Base");
    EXPECT_EQ(0, memcmp(gEditPalette, playpal.data(), 768));
    HeadlessSetEditText(gPaletteEditDialog, 1248, "13");
    EXPECT_EQ(Field(1169), "Radiation Suit");
    EXPECT_EQ(0, memcmp(gEditPalette, playpal.data() + 13 * 768, 768));
    HeadlessSetEditText(gPaletteEditDialog, 1248, "20");
    EXPECT_EQ(gPaletteNumber, 13) << "a number past the last palette is limited";
    EXPECT_EQ(Field(1248), "13");
    // The up-down steps down to the palette before.
    HWND upDown = GetDlgItem(gPaletteEditDialog, 650);
    RECT r;
    GetClientRect(upDown, &r);
    HeadlessClick(upDown, 2, r.bottom - 2, HEADLESS_LEFT);
    Pump();
    EXPECT_EQ(gPaletteNumber, 12);
    EXPECT_EQ(Field(1169), "Item Pickup 4");
}

TEST_F(PaletteEditor, GridKeysClicksAndRanges)
{
    ClickCell(10);
    ClickCell(20, true);
    EXPECT_EQ(gPaletteRangeStart, 10);
    EXPECT_EQ(gPaletteRangeEnd, 20);
    ClickCell(40, true);
    EXPECT_EQ(gPaletteRangeStart, 10);
    EXPECT_EQ(gPaletteRangeEnd, 40);
    ClickCell(40);
    EXPECT_EQ(gPaletteRangeStart, 40);
    EXPECT_EQ(gPaletteRangeEnd, 40);
    EXPECT_EQ(Field(66), "40");

    // Keys: Left from 0 to 15, Right from 255 stays, Up in row 0 stays, Home, End.
    struct Case {
        int from, key, to;
    };
    const Case cases[] = {{0, VK_LEFT, 15},    {16, VK_LEFT, 15},   {255, VK_RIGHT, 255}, {15, VK_RIGHT, 16},
                          {5, VK_UP, 5},       {250, VK_DOWN, 250}, {100, VK_HOME, 0},    {100, VK_END, 255},
                          {100, VK_DOWN, 116}, {100, VK_UP, 84}};
    for (const Case& c : cases) {
        ClickCell(c.from);
        SetFocus(grid);
        HeadlessKey(c.key);
        Pump();
        EXPECT_EQ(gPaletteCurrentIndex, c.to) << c.from << " key " << c.key;
    }
    // A click right of the 16th column selects nothing.
    ClickCell(7);
    RECT r;
    GetClientRect(grid, &r);
    if (r.right > 16 * w) {
        HeadlessClick(grid, 16 * w + 1, 2, HEADLESS_LEFT);
        Pump();
        EXPECT_EQ(gPaletteCurrentIndex, 7);
    }
    // All colors keeps the range whole.
    Click(1066);
    ClickCell(30);
    EXPECT_EQ(gPaletteRangeStart, 0);
    EXPECT_EQ(gPaletteRangeEnd, 255);
}

TEST_F(PaletteEditor, ColourFieldAndEditColour)
{
    ClickCell(9);
    HeadlessAnswerWith("PaletteEditColor", [](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "255");
        HeadlessSetEditText(dlg, 1249, "0");
        HeadlessSetEditText(dlg, 1250, "128");
        HeadlessClickControl(dlg, IDOK);
    });
    Click(1025);
    EXPECT_EQ(Field(1168), "FF-00-80");
    EXPECT_EQ(gPlaypalData[9 * 3], 255);
    EXPECT_EQ(gPlaypalData[9 * 3 + 2], 128);
    EXPECT_EQ(gWorkPalette[9 * 3 + 2], 128) << "the display palette follows the edit";
    // Cancel changes nothing.
    HeadlessAnswer("PaletteEditColor", IDCANCEL);
    Click(1025);
    EXPECT_EQ(Field(1168), "FF-00-80");
}

TEST_F(PaletteEditor, AdjustmentsByEditAndTrackbar)
{
    // The example colour 100, 50, 200 with red +10 and gamma -50.
    gBasePalette[3] = 100, gBasePalette[4] = 50, gBasePalette[5] = 200;
    ClickCell(1);
    HeadlessSetEditText(gPaletteEditDialog, 1249, "10");
    HeadlessSetEditText(gPaletteEditDialog, 1256, "-50");
    EXPECT_EQ(gEditPalette[3], 55);
    EXPECT_EQ(gEditPalette[4], 25);
    EXPECT_EQ(gEditPalette[5], 100);
    Click(1137);
    EXPECT_EQ(gEditPalette[3], 60);
    EXPECT_EQ(gEditPalette[4], 0);
    EXPECT_EQ(gEditPalette[5], 150);
    EXPECT_EQ(gPlaypalData[3], 60) << "an adjustment is stored at once";
    // Out of range is limited and written back.
    HeadlessSetEditText(gPaletteEditDialog, 1249, "999");
    EXPECT_EQ(gAdjustRed, 255);
    EXPECT_EQ(Field(1249), "255");
    EXPECT_EQ(SendDlgItemMessage(gPaletteEditDialog, 655, TBM_GETPOS, 0, 0), 255);

    // Dragging the R trackbar to its left end sets red -255.
    Click(1136);
    HeadlessSetEditText(gPaletteEditDialog, 1256, "0");
    HWND bar = GetDlgItem(gPaletteEditDialog, 655);
    RECT r;
    GetClientRect(bar, &r);
    const int mid = r.bottom / 2;
    HeadlessMouseDown(bar, r.right / 2, mid, HEADLESS_LEFT);
    HeadlessMouseMove(bar, r.right / 4, mid);
    HeadlessMouseMove(bar, 0, mid);
    HeadlessMouseUp(bar, 0, mid, HEADLESS_LEFT);
    Pump();
    EXPECT_EQ(gAdjustRed, -255);
    EXPECT_EQ(Field(1249), "-255");
    EXPECT_EQ(gEditPalette[3], 0) << "Percent -255 takes all the red";
    EXPECT_EQ(gEditPalette[4], 50);
}

TEST_F(PaletteEditor, GradientsAndGreyScales)
{
    // Two entries: the notice, nothing asked.
    ClickCell(10);
    ClickCell(11, true);
    HeadlessAnswer("VoskHelpPlain", IDOK);
    Click(1026);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);

    // A descending red gradient over three entries.
    ClickCell(12, true);
    HeadlessAnswerWith("Beginning Color Value", [](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "200");
        HeadlessSetEditText(dlg, 1249, "0");
        HeadlessSetEditText(dlg, 1250, "0");
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessAnswerWith("Ending Color Value", [](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "100");
        HeadlessSetEditText(dlg, 1249, "0");
        HeadlessSetEditText(dlg, 1250, "0");
        HeadlessClickControl(dlg, IDOK);
    });
    Click(1026);
    EXPECT_EQ(gPlaypalData[10 * 3], 200);
    EXPECT_EQ(gPlaypalData[11 * 3], 167);
    EXPECT_EQ(gPlaypalData[12 * 3], 134);

    // Grey levels of the Doom grey scale.
    gBasePalette[0] = 255, gBasePalette[1] = 0, gBasePalette[2] = 0;
    gBasePalette[3] = 0, gBasePalette[4] = 0, gBasePalette[5] = 255;
    Click(1032);
    EXPECT_EQ(gPlaypalData[0], 76);
    EXPECT_EQ(gPlaypalData[2], 76);
    EXPECT_EQ(gPlaypalData[3], 24);
    Click(1031);
    for (int i : {0, 77, 255}) {
        EXPECT_EQ(gPlaypalData[i * 3 + 1], i);
    }

    // A colormap gradient in colormap mode edits the current map only.
    Click(1057);
    ASSERT_EQ(gColormapMode, 1);
    HeadlessAnswerWith("Beginning Colormap Value", [](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "0");
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessAnswerWith("Ending Colormap Value", [](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "100");
        HeadlessClickControl(dlg, IDOK);
    });
    Click(1026);
    EXPECT_EQ(gColormapData[10], 0);
    EXPECT_EQ(gColormapData[11], 34);
    EXPECT_EQ(gColormapData[12], 67);
    EXPECT_EQ(0, memcmp(gColormapData.data() + 256, colormap.data() + 256, colormap.size() - 256));
}

TEST_F(PaletteEditor, DuplicateColoursOfFreedoomsBase)
{
    HeadlessAnswer("Duplicate Colors", IDOK);
    Click(1036);
    const std::string log = ErrorLogText();
    const char* pairs[] = {"index=  0 =247", "index=  4 =168", "index=  4 =208", "index=  4 =224",
                           "index= 45 =190", "index= 47 =191", "index=207 =240"};
    for (const char* p : pairs) {
        EXPECT_NE(log.find(p), std::string::npos) << p << "\n" << log;
    }
    size_t count = 0;
    for (size_t at = log.find("Duplicate Color index"); at != std::string::npos;
         at = log.find("Duplicate Color index", at + 1))
        ++count;
    EXPECT_EQ(count, 7u) << log;
}

TEST_F(PaletteEditor, ThirtyTwoColormapsWithoutAdjustmentAreMapZero)
{
    // Damage 5 being edited keeps its own colours afterwards.
    HeadlessSetEditText(gPaletteEditDialog, 1248, "5");
    Click(1033);
    for (int m = 0; m < 32; ++m) {
        EXPECT_EQ(0, memcmp(gColormapData.data() + m * 256, colormap.data(), 256)) << "map " << m;
    }
    EXPECT_EQ(0, memcmp(gColormapData.data() + 32 * 256, colormap.data() + 32 * 256, 512));
    EXPECT_EQ(gPlaypalData, playpal);
    EXPECT_EQ(0, memcmp(gEditPalette, playpal.data() + 5 * 768, 768)) << "Damage 5 stays Damage 5";
}

TEST_F(PaletteEditor, ThirtyTwoColormapsOfTheStandardDarkening)
{
    // Gamma -100 % fades to black; matched by hue family, darkened blues
    // go to bright blue where freedoom's maps have greys, so 5,741 of the
    // 8,192 entries agree with the file's (map 18 only 136).
    HeadlessSetEditText(gPaletteEditDialog, 1256, "-100");
    Click(1033);
    int agree = 0, map18 = 0;
    for (int i = 0; i < 32 * 256; ++i)
        if (gColormapData[i] == colormap[i]) {
            ++agree;
            map18 += i / 256 == 18;
        }
    EXPECT_EQ(agree, 5741);
    EXPECT_EQ(map18, 136);
    // Byte for byte the fade toward black (m/32 of the way at map m), each
    // faded colour matched onto freedoom's base palette.
    const uint8_t* base = playpal.data();
    int differ = 0;
    for (int m = 0; m < 32; ++m)
        for (int i = 0; i < 256; ++i) {
            int faded[3];
            for (int k = 0; k < 3; ++k)
                faded[k] = std::clamp((int)((0 - base[3 * i + k]) * m * 0.03125 + base[3 * i + k]), 0, 255);
            differ += gColormapData[m * 256 + i] != ModelMatch(base, faded[0], faded[1], faded[2]);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(0, memcmp(gColormapData.data(), colormap.data(), 256)) << "map 0 is the base palette's own";
    EXPECT_EQ(gAdjustGamma, 0);
    EXPECT_EQ(Field(1256), "0");
}

TEST_F(PaletteEditor, ExitRestoresTheDisplayPalette)
{
    Click(1066);
    HeadlessSetEditText(gPaletteEditDialog, 1249, "-100");
    EXPECT_EQ(gWorkPalette[3 * 100], 0);
    Click(IDCANCEL);
    EXPECT_EQ(gPaletteEditDialog, nullptr);
    EXPECT_TRUE(gPlaypalData.empty());
    EXPECT_EQ(gEditorState, 1);
    EXPECT_EQ(gCommandBusy, 0);
    EXPECT_EQ(0, memcmp(gWorkPalette, playpal.data(), 768)) << "the map's colours come back";
}

}  // namespace

namespace {

// An uncompressed BMP of width x 1 pixels: 8 bits with the table given,
// or 24 bits when the table is empty.
std::vector<uint8_t> Bmp(const std::vector<uint8_t>& rgb, int width)
{
    const int bits = rgb.empty() ? 24 : 8;
    const int colours = (int)rgb.size() / 3;
    const int rowBytes = ((width * bits / 8) + 3) & ~3;
    const int offset = 14 + 40 + colours * 4;
    std::vector<uint8_t> out;
    auto put16 = [&](int v) { Put16(out, v); };
    auto put32 = [&](uint32_t v) { Put32(out, v); };
    out.push_back('B'), out.push_back('M');
    put32((uint32_t)(offset + rowBytes));
    put32(0);
    put32((uint32_t)offset);
    put32(40);
    put32((uint32_t)width);
    put32(1);
    put16(1);
    put16(bits);
    put32(0);
    put32((uint32_t)rowBytes);
    put32(0);
    put32(0);
    put32((uint32_t)colours);
    put32(0);
    for (int i = 0; i < colours; ++i) {
        out.push_back(rgb[i * 3 + 2]);
        out.push_back(rgb[i * 3 + 1]);
        out.push_back(rgb[i * 3]);
        out.push_back(0);
    }
    out.resize(out.size() + rowBytes, 0);
    return out;
}

std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = MakeTempDir() + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

TEST_F(PaletteEditor, PaletteFromPictureFiles)
{
    // freedoom's own palette as an 8-bit BMP: every colour matches.
    const std::string good = WriteTemp("pal.bmp", Bmp(std::vector<uint8_t>(playpal.begin(), playpal.begin() + 768), 4));
    HeadlessAnswerFile("Open Image", good.c_str());
    AnswerMessageWindow("Match Palette", 1);
    HeadlessAnswer("Palette Conversion Results", IDOK);
    Click(1035);
    EXPECT_NE(ErrorLogText().find("All Colors successfully translated"), std::string::npos) << ErrorLogText();
    EXPECT_EQ(0, memcmp(gPlaypalData.data(), playpal.data(), 768));
    EXPECT_EQ(gColormapData, colormap) << "map 0 is put back after the match";

    // A 24-bit picture is refused; nothing changes.
    const std::string deep = WriteTemp("deep.bmp", Bmp({}, 4));
    HeadlessAnswerFile("Open Image", deep.c_str());
    HeadlessAnswer("is not 256 color image", IDOK);
    Click(1035);
    EXPECT_EQ(HeadlessCountLog("message", "deep.bmp is not 256 color image"), 1);
    EXPECT_EQ(gPlaypalData, playpal);

    // A BMP of 16 colours: the rest of the taken palette is black; No to
    // both questions and Yes to the reset makes maps 0-31 the identity.
    std::vector<uint8_t> sixteen(playpal.begin() + 3, playpal.begin() + 3 + 48);
    const std::string small = WriteTemp("small.bmp", Bmp(sixteen, 4));
    HeadlessAnswerFile("Open Image", small.c_str());
    AnswerMessageWindow("Match Palette", 2);
    AnswerMessageWindow("Create Colormaps", 2);
    AnswerMessageWindow("Reset Colormaps", 1);
    Click(1035);
    EXPECT_EQ(0, memcmp(gPlaypalData.data(), sixteen.data(), 48));
    for (int i = 16; i < 256; ++i) {
        ASSERT_EQ(gPlaypalData[i * 3] | gPlaypalData[i * 3 + 1] | gPlaypalData[i * 3 + 2], 0) << i;
    }
    for (int m = 0; m < 32; ++m) {
        EXPECT_EQ(gColormapData[m * 256 + 77], 77);
    }
    EXPECT_EQ(0, memcmp(gColormapData.data() + 32 * 256, colormap.data() + 32 * 256, 512));
}

// "Get Palette from BMP" with a BMP whose information header or
// compression is not read names it and which files are read; a file cut
// before its header is no BMP or PCX. The palette stays.
TEST_F(PaletteEditor, PaletteFromBmpOfAnotherHeaderSaysWhichIsRead)
{
    for (const UnreadBmpCase& c : UnreadBmpCases()) {
        SCOPED_TRACE(c.file);
        const std::string path = std::filesystem::path(WriteTemp(c.file, c.bytes)).lexically_normal().string();
        const std::string told = *c.told
                                     ? std::string(c.told) + ":\n" + path +
                                           "\n\nOnly uncompressed BMP files with the 40-byte BITMAPINFOHEADER are read"
                                     : path + " is not BMP or PCX";
        HeadlessAnswerFile("Open Image", path.c_str());
        HeadlessAnswer(c.file, IDOK);
        const int boxes = HeadlessCountLog("message", "");
        Click(1035);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        ASSERT_EQ(HeadlessCountLog("message", ""), boxes + 1);
        EXPECT_EQ(HeadlessCountLog("message", told.c_str()), 1);
        EXPECT_EQ(gPlaypalData, playpal);
    }
}

TEST(PaletteEditorInput, ShortColormapIsRefusedAndTheEditorCloses)
{
    ResetGfxForTest(kFreedoom2);
    WadBuilder wad;
    wad.Add("COLORMAP", std::vector<uint8_t>(200, 1));
    OpenTestPwad(wad.Write(MakeTempDir() + "/SHORT.WAD"));
    HeadlessAnswer("COLORMAP size is too small=200", IDOK);
    HeadlessAnswer("No COLORMAP found?", IDOK);
    OpenPaletteEditor(nullptr);
    EXPECT_EQ(gPaletteEditDialog, nullptr);
    EXPECT_TRUE(gPlaypalData.empty());
    EXPECT_EQ(gCommandBusy, 0);
    EXPECT_EQ(gEditorState, 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

}  // namespace

namespace {

// The grid as the desktop test leaves it (cells 10 to 20 chosen with Shift,
// the R trackbar dragged from its middle to x 200), saved for the desktop
// test's comparison; also a check that the same steps give red -97.
TEST(DesktopFixtures, PaletteGrid)
{
    ResetGfxForTest(kFreedoom2);
    OpenPaletteEditor(nullptr);
    ASSERT_NE(gPaletteEditDialog, nullptr);
    HWND grid = gPaletteGrid;
    HeadlessClick(grid, 10 * 32 + 5, 5, HEADLESS_LEFT);
    HeadlessWait(1000);
    HeadlessKeyDown(VK_SHIFT);
    HeadlessClick(grid, 4 * 32 + 5, 19 + 5, HEADLESS_LEFT);
    HeadlessKeyUp(VK_SHIFT);
    HWND bar = GetDlgItem(gPaletteEditDialog, 655);
    HeadlessMouseDown(bar, 195, 12, HEADLESS_LEFT);
    HeadlessMouseMove(bar, 120, 12);
    HeadlessMouseMove(bar, 70, 12);
    HeadlessMouseUp(bar, 70, 12, HEADLESS_LEFT);
    Pump();
    EXPECT_EQ(gPaletteRangeStart, 10);
    EXPECT_EQ(gPaletteRangeEnd, 20);
    EXPECT_LT(gAdjustRed, 0);
    const char* folder = getenv("VOSK_DESKTOP_FIXTURES");
    if (folder) {
        const std::string dir = std::string(folder) + "/fixtures";
        mkdir(dir.c_str(), 0755);
        EXPECT_TRUE(SaveWindowPng(grid, (dir + "/palette-grid.png").c_str()));
        FILE* f = fopen((dir + "/palette-red.txt").c_str(), "w");
        fprintf(f, "%d\n", gAdjustRed);
        fclose(f);
    }
    HeadlessClickControl(gPaletteEditDialog, IDCANCEL);
}

}  // namespace

namespace {

TEST(PaletteEditorInput, MainFileWithoutColormapIsRefusedAndTheProgramGoesOn)
{
    ResetGfxForTest();
    WadBuilder wad;
    wad.magic = "IWAD";
    wad.Add("PLAYPAL", MasterLumpBytes("PLAYPAL").empty() ? GamePaletteOf(kFreedoom2) : MasterLumpBytes("PLAYPAL"));
    const std::string path = wad.Write(MakeTempDir() + "/NOMAP.WAD");
    // The texture lists and the display palette say what they miss too.
    HeadlessAnswer("TEXTURE1 not found", IDOK);
    HeadlessAnswer("PNAMES not found", IDOK);
    ASSERT_EQ(OpenGameFile(path.c_str()), 1);
    HeadlessAnswer("The main file holds no COLORMAP", IDOK);
    HeadlessAnswer("Couldn't locate COLORMAP entry?", IDOK);
    OpenPaletteEditor(nullptr);
    EXPECT_EQ(gPaletteEditDialog, nullptr);
    EXPECT_EQ(gCommandBusy, 0);
    EXPECT_EQ(gEditorState, 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// A main file without PLAYPAL, the map drawn with a PWAD's palette: the
// editor says what the main file misses and does not open.
TEST(PaletteEditorInput, MainFileWithoutPlaypalIsRefusedAndTheProgramGoesOn)
{
    ResetGfxForTest();
    const std::vector<uint8_t> playpal = GamePaletteOf(kFreedoom2);
    WadBuilder iwad;
    iwad.magic = "IWAD";
    iwad.Add("COLORMAP", std::vector<uint8_t>(34 * 256, 0));
    const std::string dir = MakeTempDir();
    const std::string path = iwad.Write(dir + "/NOPAL.WAD");
    WadBuilder pwad;
    pwad.Add("PLAYPAL", playpal);
    const std::string pwadPath = pwad.Write(dir + "/PAL.WAD");
    HeadlessAnswer("TEXTURE1 not found", IDOK);
    HeadlessAnswer("PNAMES not found", IDOK);
    ASSERT_EQ(OpenGameFile(path.c_str()), 1);
    gEditorSettings.usePwadPalette = 1;
    ASSERT_GT(OpenTestPwad(pwadPath), 0);
    HeadlessAnswer("The main file holds no PLAYPAL", IDOK);
    OpenPaletteEditor(nullptr);
    EXPECT_EQ(gPaletteEditDialog, nullptr);
    EXPECT_EQ(gCommandBusy, 0);
    EXPECT_EQ(gEditorState, 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

}  // namespace
