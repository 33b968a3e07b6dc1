// palette_save.cpp - the edited PLAYPAL and COLORMAP written into PWADs:
// a new file, an existing one with every lump kept and its backup, the
// COLORMAP alone, and targets whose directory lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "gfxedit/paleditor.h"
#include "gfxedit/palsave.h"
#include "gfxedit/palstate.h"
#include "gfxedit/tests/gfx_fixture.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "testsupport/picturefixture.h"
#include "testsupport/playtest.h"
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

int32_t Get32(const std::vector<uint8_t>& b, size_t at)
{
    return (int32_t)(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24);
}

struct Lump {
    std::string name;
    std::vector<uint8_t> bytes;
};
std::vector<Lump> LumpsOf(const std::vector<uint8_t>& wad)
{
    std::vector<Lump> out;
    const int32_t count = Get32(wad, 4), dir = Get32(wad, 8);
    for (int32_t i = 0; i < count; ++i) {
        const size_t d = (size_t)dir + i * 16;
        const int32_t offset = Get32(wad, d), size = Get32(wad, d + 4);
        const char* field = (const char*)&wad[d + 8];
        std::string name(field, strnlen(field, 8));
        out.push_back({name, std::vector<uint8_t>(wad.begin() + offset, wad.begin() + offset + size)});
    }
    return out;
}

class PaletteSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGfxForTest(kFreedoom2);
        playpal = MasterLumpBytes("PLAYPAL");
        colormap = MasterLumpBytes("COLORMAP");
        OpenPaletteEditor(nullptr);
        ASSERT_NE(gPaletteEditDialog, nullptr);
        dir = MakeTempDir();
    }
    void TearDown() override
    {
        if (gPaletteEditDialog)
            HeadlessClickControl(gPaletteEditDialog, IDCANCEL);
    }
    // Changes one colour and one map entry, so that the save shows them.
    void Edit()
    {
        gPlaypalData[3] = 1;
        gColormapData[5] = 7;
    }
    std::vector<uint8_t> playpal, colormap;
    std::string dir;
};

TEST_F(PaletteSave, NewPwadHoldsJustTheTwoLumps)
{
    Edit();
    const std::string path = dir + "/NEW.WAD";
    HeadlessAnswerFile("Target PWAD", path.c_str());
    HeadlessAnswer("Create File?", 1);
    HeadlessClickControl(gPaletteEditDialog, 108);
    const std::vector<uint8_t> wad = ReadAll(path);
    ASSERT_EQ(wad.size(), 19500u);
    EXPECT_EQ(0, memcmp(wad.data(), "PWAD", 4));
    const std::vector<Lump> lumps = LumpsOf(wad);
    ASSERT_EQ(lumps.size(), 2u);
    EXPECT_EQ(lumps[0].name, "PLAYPAL");
    EXPECT_EQ(lumps[1].name, "COLORMAP");
    EXPECT_EQ(lumps[0].bytes[3], 1);
    EXPECT_EQ(lumps[1].bytes[5], 7);
    EXPECT_EQ(0, memcmp(lumps[0].bytes.data() + 768, playpal.data() + 768, playpal.size() - 768));
    // The editor reads both back from the new file.
    EXPECT_EQ(gPlaypalFromPwad, 1);
    EXPECT_EQ(gPlaypalData[3], 1);
    EXPECT_EQ(IsDlgButtonChecked(gPaletteEditDialog, 1064), (UINT)BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(gPaletteEditDialog, 1062), (UINT)BST_UNCHECKED);
}

TEST_F(PaletteSave, ExistingPwadKeepsEveryLumpAndItsBackup)
{
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", MakeRoom());
    wad.Add("DEMO1", {1, 2, 3});
    const std::string path = wad.Write(dir + "/MY.WAD");
    const std::vector<uint8_t> old = ReadAll(path);
    Edit();
    HeadlessAnswerFile("Target PWAD", path.c_str());
    HeadlessClickControl(gPaletteEditDialog, 108);
    const std::vector<Lump> before = LumpsOf(old), after = LumpsOf(ReadAll(path));
    ASSERT_EQ(after.size(), before.size() + 2);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].bytes, before[i].bytes) << before[i].name;
    }
    EXPECT_EQ(after[before.size()].name, "PLAYPAL");
    EXPECT_EQ(after[before.size() + 1].name, "COLORMAP");
    EXPECT_EQ(ReadAll(dir + "/MY.BAK"), old);

    // "save COLORMAP" alone: the PLAYPAL the file now holds is copied unchanged.
    gPlaypalData[3] = 99;
    gColormapData[5] = 9;
    HeadlessClickControl(gPaletteEditDialog, 1059);
    ASSERT_EQ(gSavePlaypal, 0);
    HeadlessAnswerFile("Target PWAD", path.c_str());
    HeadlessClickControl(gPaletteEditDialog, 108);
    const std::vector<Lump> third = LumpsOf(ReadAll(path));
    ASSERT_EQ(third.size(), after.size());
    EXPECT_EQ(third[before.size()].bytes, after[before.size()].bytes);
    EXPECT_EQ(third[before.size() + 1].bytes[5], 9);
}

// Damage 5 darkened to black with "All colors" and gamma -100, then "Create
// 32 ColorMaps": the maps fade toward the darkened colours, and the palette
// saved is Damage 5 as it was before the adjustment was typed.
TEST_F(PaletteSave, ThirtyTwoColormapsGiveTheEditedPaletteBack)
{
    HeadlessSetEditText(gPaletteEditDialog, 1248, "5");
    HeadlessClickControl(gPaletteEditDialog, 1066);
    HeadlessSetEditText(gPaletteEditDialog, 1256, "-100");
    ASSERT_EQ(std::vector<uint8_t>(768, 0),
              std::vector<uint8_t>(gPlaypalData.begin() + 5 * 768, gPlaypalData.begin() + 6 * 768));
    HeadlessClickControl(gPaletteEditDialog, 1033);
    EXPECT_EQ(0, memcmp(gEditPalette, playpal.data() + 5 * 768, 768)) << "the grid shows Damage 5 again";
    const std::string path = dir + "/DARK.WAD";
    HeadlessAnswerFile("Target PWAD", path.c_str());
    HeadlessAnswer("Create File?", 1);
    HeadlessClickControl(gPaletteEditDialog, 108);
    const std::vector<Lump> lumps = LumpsOf(ReadAll(path));
    ASSERT_EQ(lumps.size(), 2u);
    EXPECT_EQ(lumps[0].bytes, playpal) << "every palette as freedoom has it";
    const std::vector<uint8_t>& maps = lumps[1].bytes;
    ASSERT_EQ(maps.size(), colormap.size());
    EXPECT_EQ(0, memcmp(maps.data(), colormap.data(), 256)) << "map 0 is the base palette's own";
    // Map 31 holds 1/32 of each colour: every index goes to a dark one.
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(playpal[3 * maps[31 * 256 + i] + k], 31) << "index " << i;
    EXPECT_EQ(0, memcmp(maps.data() + 32 * 256, colormap.data() + 32 * 256, colormap.size() - 32 * 256));
}

TEST_F(PaletteSave, IntoFreedoom2sMap01AndPlayed)
{
    // A PWAD of freedoom2's MAP01: its marker and the level lumps after it.
    const std::vector<Lump> iwad = LumpsOf(ReadAll(kFreedoom2));
    WadBuilder wad;
    for (size_t i = 0; i < iwad.size(); ++i)
        if (iwad[i].name == "MAP01") {
            wad.Add(iwad[i].name, iwad[i].bytes);
            for (size_t j = i + 1; j < iwad.size() && j <= i + 10; ++j)
                wad.Add(iwad[j].name, iwad[j].bytes);
        }
    ASSERT_EQ(wad.lumps.size(), 11u);
    const std::string path = wad.Write(dir + "/MAP01.WAD");
    const std::vector<uint8_t> old = ReadAll(path);
    Edit();
    HeadlessAnswerFile("Target PWAD", path.c_str());
    HeadlessClickControl(gPaletteEditDialog, 108);
    const std::vector<Lump> before = LumpsOf(old), after = LumpsOf(ReadAll(path));
    ASSERT_EQ(after.size(), 13u);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].bytes, before[i].bytes) << before[i].name;
    }
    EXPECT_EQ(after[11].name, "PLAYPAL");
    EXPECT_EQ(after[12].name, "COLORMAP");
    EXPECT_EQ(ReadAll(dir + "/MAP01.BAK"), old);
    const std::string played = PlayTimedemo(dir, path, "MAP01");
    if (played == "missing")
        GTEST_SKIP() << "dsda-doom is not installed";
    EXPECT_EQ(played, "");
}

// A PWAD of its own PLAYPAL and COLORMAP, rewritten by another program
// after it was opened and before the palette editor opens: a lump of 1,000
// bytes first and the two tables swapped. The editor shows the PWAD's own
// tables, and a save into it keeps every other lump as the other program
// wrote it.
TEST_F(PaletteSave, APwadRewrittenBeforeTheEditorOpensIsReadWhereItsTablesAreNow)
{
    HeadlessClickControl(gPaletteEditDialog, IDCANCEL);
    std::vector<uint8_t> mine = playpal, maps = colormap;
    for (uint8_t& b : mine)
        b ^= 0x20;
    for (uint8_t& b : maps)
        b ^= 0x01;
    WadBuilder wad;
    wad.Add("PLAYPAL", mine).Add("COLORMAP", maps).Add("DEMO1", {1, 2, 3});
    const std::string path = wad.Write(dir + "/PAL.WAD");
    ASSERT_GE(OpenTestPwad(path), 1);
    WadBuilder other;
    other.Add("FILLER", std::vector<uint8_t>(1000, 0x77)).Add("COLORMAP", maps).Add("PLAYPAL", mine);
    other.Add("DEMO1", {1, 2, 3}).Write(path);
    OpenPaletteEditor(nullptr);
    ASSERT_NE(gPaletteEditDialog, nullptr);
    ASSERT_EQ(gPlaypalData, mine);
    ASSERT_EQ(gColormapData, maps);
    Edit();
    HeadlessAnswerFile("Target PWAD", path.c_str());
    HeadlessClickControl(gPaletteEditDialog, 108);
    mine[3] = 1;
    maps[5] = 7;
    const std::vector<Lump> after = LumpsOf(ReadAll(path));
    ASSERT_EQ(after.size(), 4u);
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> want = {
        {"FILLER", std::vector<uint8_t>(1000, 0x77)}, {"COLORMAP", maps}, {"PLAYPAL", mine}, {"DEMO1", {1, 2, 3}}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(after[i].name, want[i].first);
        EXPECT_EQ(after[i].bytes, want[i].second) << want[i].first;
    }
}

TEST_F(PaletteSave, NothingChosenOrADirectoryThatLiesWritesNothing)
{
    HeadlessClickControl(gPaletteEditDialog, 1059);
    HeadlessClickControl(gPaletteEditDialog, 1060);
    HeadlessAnswer("Please select PLAYPAL and COLORMAP options", IDOK);
    HeadlessClickControl(gPaletteEditDialog, 108);
    HeadlessClickControl(gPaletteEditDialog, 1059);
    HeadlessClickControl(gPaletteEditDialog, 1060);

    // A directory entry past the end of the file.
    WadBuilder wad;
    wad.Add("DEMO1", {1, 2, 3});
    const std::string path = wad.Write(dir + "/BAD.WAD");
    std::vector<uint8_t> bytes = ReadAll(path);
    const size_t entry = (size_t)Get32(bytes, 8);
    bytes[entry + 4] = 0xFF;
    bytes[entry + 5] = 0xFF;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    HeadlessAnswer("damaged directory", IDOK);
    EXPECT_EQ(WritePaletteLumps(nullptr, path.c_str(), 1), 0) << "refused";
    bytes[entry + 4] = 3;
    bytes[entry + 5] = 0;
    bytes[entry] = 0xF0;  // the offset past the end
    f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    HeadlessAnswer("damaged directory", IDOK);
    EXPECT_EQ(WritePaletteLumps(nullptr, path.c_str(), 1), 0);
    EXPECT_EQ(ReadAll(path), bytes);
    EXPECT_TRUE(ReadAll(dir + "/BAD.BAK").empty());
}

// The backup of a target changes only the file name's extension, never a
// dot in a folder's name.
TEST_F(PaletteSave, BackupChangesOnlyTheFileNamesExtension)
{
    struct Case {
        const char* path;
        const char* backup;
    };
    const Case cases[] = {{"x/MY.WAD", "x/MY.BAK"},
                          {"x/NOEXT", "x/NOEXT.BAK"},
                          {"my.folder/NOEXT", "my.folder/NOEXT.BAK"},
                          {"my.folder/a.b.wad", "my.folder/a.b.BAK"}};
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.path;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WadBuilder wad;
        wad.Add("DEMO1", {1, 2, 3});
        wad.Write(path);
        const std::vector<uint8_t> old = ReadAll(path);
        EXPECT_EQ(WritePaletteLumps(nullptr, path.c_str(), 1), 1) << c.path;
        EXPECT_EQ(ReadAll(dir + "/" + c.backup), old) << c.path;
    }
}

// A backup that cannot be written (a folder has its name) stops the save:
// the target keeps its bytes and no temporary file is left beside it.
TEST_F(PaletteSave, ABackupThatCannotBeWrittenLeavesTheTargetAlone)
{
    WadBuilder wad;
    wad.Add("DEMO1", {1, 2, 3});
    const std::string path = wad.Write(dir + "/MY.WAD");
    const std::vector<uint8_t> old = ReadAll(path);
    std::filesystem::create_directory(dir + "/MY.BAK");
    Edit();
    HeadlessAnswer("Could not rename", IDOK);
    EXPECT_EQ(WritePaletteLumps(nullptr, path.c_str(), 1), 0);
    EXPECT_EQ(ReadAll(path), old);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>({"MY.BAK", "MY.WAD"}));
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

}  // namespace
