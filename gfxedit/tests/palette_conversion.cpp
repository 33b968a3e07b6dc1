// palette_conversion.cpp - freedoom's graphics in a PWAD converted from
// another palette: Doom's own (only duplicate colours move), freedoom's
// colours reversed (every pixel p becomes 255 - p), the saves, and
// palette files or pictures that lie.
#include "gfxedit/palconvert.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/controldisplay.h"
#include "common/gdires.h"
#include "gfxedit/gfxdoc.h"
#include "gfxedit/gfxeditor.h"
#include "gfxedit/tests/gfx_fixture.h"
#include "pictures/lumpkinds.h"
#include "pictures/picfiles.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "testsupport/filefaults.h"
#include "testsupport/picturefixture.h"
#include "testsupport/wadfixture.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = fopen(path.c_str(), "rb");
    int c;
    while (f && (c = fgetc(f)) != EOF)
        out.push_back((uint8_t)c);
    if (f)
        fclose(f);
    return out;
}

bool SameColour(const std::vector<uint8_t>& pal, int a, int b) { return memcmp(&pal[a * 3], &pal[b * 3], 3) == 0; }

class PaletteConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGfxForTest(kFreedoom2);
        palette.assign(gWorkPalette, gWorkPalette + 768);
        flat = MasterLumpBytes("FLOOR4_8");
        picture = MasterLumpBytes("WALL00_1");
        sprite = MasterLumpBytes("TROOA1");
        ASSERT_EQ(flat.size(), 4096u);
        ASSERT_FALSE(picture.empty());
        dir = MakeTempDir();
        WadBuilder wad;
        wad.Add("F_START").Add("MYFLAT", flat).Add("F_END").Add("MYPATCH", picture).Add("MYSPRITE", sprite);
        pwad = wad.Write(dir + "/ART.WAD");
        OpenTestPwad(pwad);
    }
    std::vector<uint8_t> palette, flat, picture, sprite;
    std::string dir, pwad;
};

TEST_F(PaletteConversion, ListsOnlyThePwadsGraphics)
{
    EXPECT_EQ(ListConvertibleLumps(1), std::vector<std::string>{"MYFLAT"});
    std::vector<std::string> pictures = ListConvertibleLumps(0);
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, (std::vector<std::string>{"MYPATCH", "MYSPRITE"}));
    HeadlessAnswer("Not found?", IDOK);
    EXPECT_EQ(ReadConvertedLump(nullptr, "FLOOR4_8", 1), 0) << "a main-file lump is never converted";
}

TEST_F(PaletteConversion, FromDoomsPaletteOnlyDuplicatesMove)
{
    HeadlessAnswer("ColorCvt", 1025);
    ASSERT_EQ(ChooseConversionPalette(nullptr), 1);
    for (int i = 0; i < 256; ++i) {
        ASSERT_TRUE(SameColour(palette, i, gImportColorMap[i])) << i;
    }
    for (const char* name : {"MYFLAT", "MYPATCH"}) {
        ASSERT_EQ(ReadConvertedLump(nullptr, name, 1), 1) << name;
        const std::vector<uint8_t>& before = std::string(name) == "MYFLAT" ? flat : picture;
        ASSERT_EQ(gConvertedLump.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            if (gConvertedLump[i] != before[i]) {
                ASSERT_TRUE(SameColour(palette, before[i], gConvertedLump[i])) << name << " byte " << i;
            }
        }
        if (std::string(name) == "MYPATCH") {
            EXPECT_EQ(0, memcmp(gConvertedLump.data(), before.data(), 8)) << "the header stays";
        }
    }
}

TEST_F(PaletteConversion, FromReversedColoursEveryPixelTurnsOver)
{
    std::vector<uint8_t> reversed(768);
    for (int i = 0; i < 256; ++i)
        memcpy(&reversed[i * 3], &palette[(255 - i) * 3], 3);
    const std::string pac = dir + "/REV.PAC";
    FILE* f = fopen(pac.c_str(), "wb");
    fwrite(reversed.data(), 1, 768, f);
    fclose(f);
    ASSERT_EQ(LoadConversionPalette(nullptr, pac.c_str()), 1);
    ASSERT_EQ(ReadConvertedLump(nullptr, "MYFLAT", 1), 1);
    for (size_t i = 0; i < flat.size(); ++i) {
        ASSERT_TRUE(SameColour(palette, 255 - flat[i], gConvertedLump[i])) << i;
    }

    // Save in place: the PWAD holds the converted flat, the rest unchanged;
    // the old file stays as the ".BAK".
    const std::vector<uint8_t> old = ReadAll(pwad);
    ASSERT_EQ(SaveConvertedLump(nullptr, 1, "MYFLAT", gConvertLumpFile.c_str(), gConvertLumpOffset, gConvertLumpSize),
              1);
    const std::vector<uint8_t> now = ReadAll(pwad);
    ASSERT_EQ(now.size(), old.size());
    EXPECT_EQ(0, memcmp(now.data() + gConvertLumpOffset, gConvertedLump.data(), 4096));
    EXPECT_EQ(0, memcmp(now.data(), old.data(), (size_t)gConvertLumpOffset));
    EXPECT_EQ(ReadAll(dir + "/ART.BAK"), old);

    // Save as: a one-lump PWAD of 4,124 bytes.
    const std::string single = dir + "/FLOOR1.WAD";
    HeadlessAnswerFile("Graphic WAD", single.c_str());
    HeadlessAnswerWith("Texture Conversion", [](HWND dlg) { HeadlessClickControl(dlg, IDOK); });
    ASSERT_EQ(SaveConvertedLump(nullptr, 2, "MYFLAT", gConvertLumpFile.c_str(), gConvertLumpOffset, gConvertLumpSize),
              1);
    const std::vector<uint8_t> one = ReadAll(single);
    ASSERT_EQ(one.size(), 4124u);
    EXPECT_EQ(0, memcmp(one.data(), "PWAD\x01\0\0\0\x0c\x10\0\0", 12));
    EXPECT_EQ(0, memcmp(one.data() + 12, gConvertedLump.data(), 4096));
    EXPECT_EQ(0, memcmp(one.data() + 4108, "\x0c\0\0\0\0\x10\0\0MYFLAT\0\0", 16));

    // Both saves on a full disk (a file-size limit stands for it): each says
    // why, every file keeps its bytes and nothing is left beside them.
    const std::vector<uint8_t> inPlace = ReadAll(pwad), backup = ReadAll(dir + "/ART.BAK");
    HeadlessAnswer("File too large", IDOK);
    EXPECT_EQ(WithFileSizeLimit(1000,
                                [] {
                                    return SaveConvertedLump(nullptr, 1, "MYFLAT", gConvertLumpFile.c_str(),
                                                             gConvertLumpOffset, gConvertLumpSize);
                                }),
              0);
    HeadlessAnswerFile("Graphic WAD", single.c_str());
    HeadlessAnswerWith("Texture Conversion", [](HWND dlg) { HeadlessClickControl(dlg, IDOK); });
    HeadlessAnswer("File too large", IDOK);
    EXPECT_EQ(WithFileSizeLimit(1000,
                                [] {
                                    return SaveConvertedLump(nullptr, 2, "MYFLAT", gConvertLumpFile.c_str(),
                                                             gConvertLumpOffset, gConvertLumpSize);
                                }),
              0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(ReadAll(pwad), inPlace);
    EXPECT_EQ(ReadAll(dir + "/ART.BAK"), backup);
    EXPECT_EQ(ReadAll(single), one);
    EXPECT_EQ(HiddenFilesIn(dir), std::vector<std::string>{});
}

// The PWAD rewritten by another program between the conversion and its
// save in place: the flat goes where the file's directory puts it now, or
// nowhere with a message.
TEST_F(PaletteConversion, SaveInPlaceWritesWhereTheFlatIsNow)
{
    struct Case {
        const char* what;
        std::vector<std::string> names;  // the rewritten file's lumps
        bool written;
    } cases[] = {
        {"a lump before it", {"F_START", "NEWLUMP", "MYFLAT", "F_END", "MYPATCH", "MYSPRITE"}, true},
        {"taken out", {"F_START", "NEWLUMP", "F_END", "MYPATCH", "MYSPRITE"}, false},
    };
    for (const Case& c : cases) {
        WadBuilder original;
        original.Add("F_START").Add("MYFLAT", flat).Add("F_END").Add("MYPATCH", picture).Add("MYSPRITE", sprite);
        original.Write(pwad);
        ASSERT_EQ(ReadConvertedLump(nullptr, "MYFLAT", 1), 1) << c.what;
        std::fill(gConvertedLump.begin(), gConvertedLump.end(), 0x42);
        WadBuilder other;
        for (const std::string& name : c.names)
            other.Add(name, name == "NEWLUMP"    ? std::vector<uint8_t>(1000, 0x77)
                            : name == "MYFLAT"   ? flat
                            : name == "MYPATCH"  ? picture
                            : name == "MYSPRITE" ? sprite
                                                 : std::vector<uint8_t>());
        const std::vector<uint8_t> rewritten = other.Image();
        other.Write(pwad);
        if (!c.written)
            HeadlessAnswer("Voskmar Error", IDOK);
        EXPECT_EQ(
            SaveConvertedLump(nullptr, 1, "MYFLAT", gConvertLumpFile.c_str(), gConvertLumpOffset, gConvertLumpSize),
            c.written ? 1 : 0)
            << c.what;
        std::vector<uint8_t> want = rewritten;
        if (c.written) {
            // Header, the empty F_START and NEWLUMP come first.
            std::fill(want.begin() + 12 + 1000, want.begin() + 12 + 1000 + 4096, 0x42);
        }
        EXPECT_EQ(ReadAll(pwad), want) << c.what;
        EXPECT_EQ(HeadlessCountLog("message", "MYFLAT is no longer in"), c.written ? 0 : 1) << c.what;
    }
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST_F(PaletteConversion, ShortPaletteFilesAndLyingPicturesChangeNothing)
{
    const std::string pac = dir + "/SHORT.PAC";
    FILE* f = fopen(pac.c_str(), "wb");
    fwrite(palette.data(), 1, 700, f);
    fclose(f);
    for (int i = 0; i < 256; ++i)
        gImportColorMap[i] = (uint8_t)i;
    HeadlessAnswer("is not a palette file", IDOK);
    EXPECT_EQ(LoadConversionPalette(nullptr, pac.c_str()), 0);
    EXPECT_EQ(gImportColorMap[5], 5) << "the old mapping stays";

    for (int i = 0; i < 256; ++i)
        gImportColorMap[i] = (uint8_t)(255 - i);
    // A column whose post runs past the lump, and a column offset outside it.
    std::vector<uint8_t> longPost = picture;
    const int32_t column = longPost[8] | longPost[9] << 8 | longPost[10] << 16 | longPost[11] << 24;
    longPost[column + 1] = 255;
    longPost.resize(column + 20);
    std::vector<uint8_t> copy = longPost;
    EXPECT_EQ(ConvertLumpBytes(copy, LUMP_KIND_PIC), 0);
    EXPECT_EQ(copy, longPost);
    std::vector<uint8_t> farColumn = picture;
    farColumn[8 + 4] = 0xFF, farColumn[8 + 5] = 0xFF, farColumn[8 + 6] = 0x7F;
    copy = farColumn;
    EXPECT_EQ(ConvertLumpBytes(copy, LUMP_KIND_PIC), 0);
    EXPECT_EQ(copy, farColumn);
    // A flat larger than 64 x 64 converts whole.
    std::vector<uint8_t> big(128 * 128, 3);
    EXPECT_EQ(ConvertLumpBytes(big, LUMP_KIND_FLAT), 1);
    EXPECT_EQ(big.back(), 252);
}

// A PWAD that another program rewrites in place while its flats are in the
// graphics editor (its conversion panel or its lists): two flats between
// the markers and a lump after them; the other program puts a lump of
// 1,000 bytes first and the second flat before the first, takes that flat
// out, or lengthens it.
class ConversionOfARewrittenFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGfxForTest(kFreedoom2);
        palette.assign(gWorkPalette, gWorkPalette + 768);
        floor1 = MasterLumpBytes("FLOOR0_1");
        floor3 = MasterLumpBytes("FLOOR0_3");
        ASSERT_EQ(floor1.size(), 4096u);
        ASSERT_NE(floor1, floor3);
        dir = MakeTempDir();
        path = dir + "/G.WAD";
        std::vector<uint8_t> reversed(768);
        for (int i = 0; i < 256; ++i)
            memcpy(&reversed[i * 3], &palette[(255 - i) * 3], 3);
        pac = dir + "/REV.PAC";
        FILE* f = fopen(pac.c_str(), "wb");
        fwrite(reversed.data(), 1, 768, f);
        fclose(f);
    }
    void TearDown() override
    {
        if (gGfxEditorWindow)
            SendMessage(gGfxEditorWindow, WM_COMMAND, 1041, 0);
    }
    // The file as it was opened, in the graphics editor.
    void OpenTheFileInTheEditor()
    {
        TearDown();
        ResetGfxForTest(kFreedoom2);
        WadBuilder wad;
        wad.Add("F_START").Add("FLOOR0_1", floor1).Add("FLOOR0_3", floor3).Add("F_END").Add("SENTINEL", sentinel);
        wad.Write(path);
        remove((dir + "/G.BAK").c_str());
        OpenTestPwad(path);
        OpenGraphicsEditor(nullptr);
        ASSERT_NE(gGfxEditorWindow, nullptr);
    }
    // Then "Convert Flats" from the reversed colours: both flats listed,
    // the first shown converted.
    void OpenFlatConversion()
    {
        OpenTheFileInTheEditor();
        HeadlessAnswer("ColorCvt", 1029);
        HeadlessAnswerFile("User Palette file", pac.c_str());
        SendMessage(gGfxEditorWindow, WM_COMMAND, 1026, 0);
        ASSERT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 2);
    }
    HWND List() { return GetDlgItem(gGfxEditorWindow, 1216); }
    // The file as the other program writes it.
    WadBuilder Rewritten(const char* how)
    {
        WadBuilder wad;
        wad.Add("FILLER", std::vector<uint8_t>(1000, 0x77)).Add("F_START");
        if (std::string(how) == "longer")
            wad.Add("FLOOR0_3", std::vector<uint8_t>(4160, 1));
        else if (std::string(how) != "taken out")
            wad.Add("FLOOR0_3", floor3);
        wad.Add("FLOOR0_1", floor1).Add("F_END").Add("SENTINEL", sentinel);
        return wad;
    }
    // The rewritten file with the named flats converted where they are now.
    std::vector<uint8_t> Converted(WadBuilder wad, std::vector<std::string> names)
    {
        for (WadBuilder::Lump& l : wad.lumps)
            if (std::find(names.begin(), names.end(), l.name) != names.end())
                for (uint8_t& b : l.bytes) {
                    EXPECT_TRUE(SameColour(palette, 255 - b, gImportColorMap[b]));
                    b = gImportColorMap[b];
                }
        return wad.Image();
    }
    std::vector<uint8_t> palette, floor1, floor3, sentinel = std::vector<uint8_t>(64, 0x55);
    std::string dir, path, pac;
};

struct RewriteCase {
    const char* how;
    const char* refusal;  // part of the message; null when written
};
const RewriteCase kRewrites[] = {
    {"a lump first and the flats swapped", nullptr},
    {"taken out", "FLOOR0_3 is no longer in"},
    {"longer", "FLOOR0_3 in"},
};

// "Save all" after the rewrite: each flat converted from its own bytes
// where it lies now, every other lump as the other program wrote it; a
// flat gone or of another size stops the save with a message naming it and
// the file stays as it is.
TEST_F(ConversionOfARewrittenFile, SaveAllWritesEachFlatWhereItIsNow)
{
    for (const RewriteCase& c : kRewrites) {
        OpenFlatConversion();
        const WadBuilder other = Rewritten(c.how);
        other.Write(path);
        HeadlessAnswer("Do you want to make a copy", IDNO);
        std::string done;
        if (c.refusal)
            HeadlessAnswer(c.refusal, IDOK);
        else
            CaptureMessageWindow("Conversion Done", &done);
        SendMessage(gGfxEditorWindow, WM_COMMAND, 1037, 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0) << c.how;
        EXPECT_EQ(ReadAll(path), c.refusal ? other.Image() : Converted(other, {"FLOOR0_1", "FLOOR0_3"})) << c.how;
        if (c.refusal) {
            EXPECT_EQ(HeadlessCountLog("message", "Nothing was written"), 1) << c.how;
            EXPECT_EQ(access((dir + "/G.BAK").c_str(), F_OK), -1) << c.how;
        } else {
            EXPECT_NE(done.find("2 textures converted"), std::string::npos) << done;
        }
    }
}

// The single "Save" after the rewrite: the flat chosen then is read where
// it lies now and written there; one gone or of another size is refused
// when chosen, and "Save" then writes nothing.
TEST_F(ConversionOfARewrittenFile, SaveWritesTheChosenFlatWhereItIsNow)
{
    for (const RewriteCase& c : kRewrites) {
        OpenFlatConversion();
        const WadBuilder other = Rewritten(c.how);
        other.Write(path);
        if (c.refusal)
            HeadlessAnswer(c.refusal, IDOK);
        SendMessage(List(), LB_SETCURSEL, 1, 0);
        SendMessage(gGfxEditorWindow, WM_COMMAND, MAKEWPARAM(1216, LBN_SELCHANGE), (LPARAM)List());
        SendMessage(gGfxEditorWindow, WM_COMMAND, 1035, 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0) << c.how;
        EXPECT_EQ(ReadAll(path), c.refusal ? other.Image() : Converted(other, {"FLOOR0_3"})) << c.how;
        if (c.refusal) {
            EXPECT_EQ(HeadlessCountLog("message", "Nothing was converted"), 1) << c.how;
            EXPECT_TRUE(gConvertedLump.empty()) << c.how << ": nothing left for a save";
        }
    }
}

// "EDIT" after the rewrite: the flat chosen is opened from its own bytes
// where it lies now and "Save" writes the dot there, every other lump as
// the other program wrote it; a flat gone or of another size is refused
// with a message naming it, and nothing is opened or written.
TEST_F(ConversionOfARewrittenFile, PaintingOpensTheChosenFlatWhereItIsNow)
{
    for (const RewriteCase& c : kRewrites) {
        OpenTheFileInTheEditor();
        SendMessage(gGfxEditorWindow, WM_COMMAND, 1024, 0);  // "DRAWing mode": the lists
        const WadBuilder other = Rewritten(c.how);
        other.Write(path);
        HWND list = GetDlgItem(gGfxEditorWindow, 1217);
        const LRESULT row = SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "FLOOR0_3");
        ASSERT_GE(row, 0);
        SendMessage(list, LB_SETCURSEL, (WPARAM)row, 0);
        SendMessage(gGfxEditorWindow, WM_COMMAND, MAKEWPARAM(1217, LBN_SELCHANGE), (LPARAM)list);
        if (c.refusal)
            HeadlessAnswer(c.refusal, IDOK);
        SendMessage(gGfxEditorWindow, WM_COMMAND, 1044, 0);  // "EDIT"
        std::vector<uint8_t> want = other.Image();
        if (c.refusal) {
            EXPECT_FALSE(gGfxDoc.imageOpen) << c.how;
            EXPECT_EQ(HeadlessCountLog("message", "Nothing was opened"), 1) << c.how;
        } else {
            // The pen chosen on the side panel, a dot in the top-left
            // pixel at 4 times, then "Save".
            ASSERT_TRUE(gGfxDoc.imageOpen);
            gGfxMagnification = 4;
            gGfxLineMode = 2;
            const uint8_t colour = (uint8_t)(floor3[0] ^ 0x40);
            gDisplayConfig.drawColorIndex = colour;
            HeadlessClick(gGfxEditorWindow, 85, 133, HEADLESS_LEFT);
            ASSERT_EQ(gGfxTools[GFX_TOOL_PEN], 1);
            SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
            HeadlessClick(gGfxDrawingWindow, gGfxImageRect.left + 1, gGfxImageRect.top + 1, HEADLESS_LEFT);
            for (MSG m; PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);)
                DispatchMessage(&m);
            ASSERT_EQ(gGfxDoc.pixels[0], colour);
            SendMessage(gGfxEditorWindow, WM_COMMAND, 1061, 0);
            const size_t at = 12 + 1000;  // FLOOR0_3 now follows FILLER
            ASSERT_EQ(std::vector<uint8_t>(want.begin() + at, want.begin() + at + 4096), floor3);
            want[at] = colour;
        }
        EXPECT_EQ(HeadlessUnusedAnswers(), 0) << c.how;
        EXPECT_EQ(ReadAll(path), want) << c.how;
    }
}

}  // namespace

TEST_F(PaletteConversion, ThePanelPreviewsAndSavesAllWithABackup)
{
    std::vector<uint8_t> reversed(768);
    for (int i = 0; i < 256; ++i)
        memcpy(&reversed[i * 3], &palette[(255 - i) * 3], 3);
    const std::string pac = dir + "/REV.PAC";
    FILE* f = fopen(pac.c_str(), "wb");
    fwrite(reversed.data(), 1, 768, f);
    fclose(f);
    const std::vector<uint8_t> old = ReadAll(pwad);

    OpenGraphicsEditor(nullptr);
    ASSERT_NE(gGfxEditorWindow, nullptr);
    HeadlessAnswer("ColorCvt", 1029);
    HeadlessAnswerFile("User Palette file", pac.c_str());
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1025, 0);
    ASSERT_EQ(gGfxPanelMode, 2);
    HWND list = GetDlgItem(gGfxEditorWindow, 1216);
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 2);
    // The first picture is shown converted, its size in the status line.
    EXPECT_EQ(gConvertLumpKind, LUMP_KIND_PIC);
    EXPECT_NE(std::string(gGfxStatusText).find("MYPATCH"), std::string::npos) << gGfxStatusText;
    EXPECT_NE(std::string(gGfxStatusText).find("Scale  1"), std::string::npos) << gGfxStatusText;
    // "Auto Convert" off shows the picture as it is.
    SendMessage(GetDlgItem(gGfxEditorWindow, 1038), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1038, 0);
    EXPECT_EQ(gConvertedLump, picture);
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1034, 0);
    EXPECT_NE(gConvertedLump, picture);

    // "Save all": a copy first, then both pictures turned over in the PWAD.
    const std::string backup = dir + "/ART-COPY.WAD";
    HeadlessAnswer("Do you want to make a copy", IDYES);
    HeadlessAnswer("There is 1 file to convert", IDYES);
    HeadlessAnswerFile("Graphic Backup", backup.c_str());
    AnswerMessageWindow("Conversion Done", 1);
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1037, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(ReadAll(backup), old);
    EXPECT_EQ(ReadAll(dir + "/ART.BAK"), old) << "kept as every rewritten PWAD is";
    const std::vector<uint8_t> now = ReadAll(pwad);
    ASSERT_EQ(now.size(), old.size());
    size_t changed = 0;
    for (size_t i = 0; i < now.size(); ++i)
        changed += now[i] != old[i];
    EXPECT_GT(changed, 0u);
    OpenTestPwad(pwad);
    for (const char* name : {"MYPATCH", "MYSPRITE"}) {
        const std::vector<uint8_t> before = std::string(name) == "MYPATCH" ? picture : sprite;
        const std::vector<uint8_t> after = MasterLumpBytes(name);
        ASSERT_EQ(after.size(), before.size()) << name;
        EXPECT_EQ(0, memcmp(after.data(), before.data(), 8)) << name << ": the header stays";
        int turned = 0;
        for (size_t i = 8; i < after.size(); ++i)
            if (after[i] != before[i]) {
                ++turned;
                ASSERT_TRUE(SameColour(palette, 255 - before[i], after[i])) << name << " byte " << i;
            }
        EXPECT_GT(turned, 100) << name;
    }
    EXPECT_EQ(MasterLumpBytes("MYFLAT"), flat) << "flats are not in a picture list";

    SendMessage(gGfxEditorWindow, WM_COMMAND, 1041, 0);
    EXPECT_EQ(gGfxEditorWindow, nullptr);
    EXPECT_TRUE(gConvertedLump.empty());
}
