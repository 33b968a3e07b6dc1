// Quick copies and single lumps: the ".BKP" backup and "CRASH.WAD" hold the
// changed level without node data; lumps export as a one-lump PWAD, a WAV
// or unchanged; a file replaces or adds a lump of the level's PWAD.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/coresettings.h"
#include "core/levelsave.h"
#include "core/lumpexport.h"
#include "core/savegate.h"
#include "core/wad.h"
#include "platform/headless.h"
#include "platform/msgbox.h"
#include "common/programdir.h"
#include "save_fixture.h"
#include "wad_fixture.h"

namespace {

class QuickCopies : public ::testing::Test {
protected:
    void SetUp() override { ResetSaveTest(); }
    void TearDown() override
    {
        CloseWads('A', 1, 0);
        FreeObjectSet(&kept);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    // MAP01 saved into MAP01.wad and opened from there, then changed.
    std::string OpenChangedMap01()
    {
        OpenIwadLevel(kFreedoom2, "MAP01");
        HeadlessAnswer("Save PWAD name", IDOK);
        EXPECT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
        std::string saved = ProgramFilePath("MAP01.wad");
        ReopenWithPwad(kFreedoom2, saved, "MAP01");
        ChangeMap01(&gLevel);
        CopyObjectSet(&kept, &gLevel);
        return saved;
    }
    // The copy read back (the editor opens no ".BKP" directly).
    void ExpectCopyHoldsTheLevel(const std::string& copy)
    {
        std::string readable = gSaveTestDir + "copy.wad";
        std::filesystem::copy_file(copy, readable, std::filesystem::copy_options::overwrite_existing);
        for (const char* lump : {"SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"})
            EXPECT_EQ(FindLumpInFile(readable, lump)->size, 0) << lump;
        ReopenWithPwad(kFreedoom2, readable, "MAP01");
        ExpectSameLevel(kept, gLevel);
    }
    ObjectSet kept{};
};

TEST_F(QuickCopies, BackupOfAChangedLevel)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    std::string saved = OpenChangedMap01();
    std::vector<uint8_t> before = ReadFileBytes(saved);
    HeadlessAnswer("Save BKP file?", IDYES);
    ASSERT_EQ(SaveLevelOrBackup(nullptr, 0), 0);
    EXPECT_EQ(ReadFileBytes(saved), before);
    EXPECT_NE(gLevel.changes, 0);
    ExpectCopyHoldsTheLevel(ProgramFilePath("MAP01.BKP"));
}

TEST_F(QuickCopies, CrashSaveOfAChangedLevel)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    OpenChangedMap01();
    HeadlessAnswer("CRASH.WAD", IDYES);
    OfferCrashSave();
    ExpectCopyHoldsTheLevel(ProgramFilePath("CRASH.WAD"));
}

TEST_F(QuickCopies, BackupOfAnUnchangedLevelCopiesItsFile)
{
    std::string pwad = WriteRoomPwad(gSaveTestDir + "ROOM.WAD", {"MAP01", "MAP02"}, true);
    OpenRoomLevel(pwad, "MAP01");
    HeadlessAnswer("Save BKP file?", IDYES);
    ASSERT_EQ(SaveLevelOrBackup(nullptr, 0), 0);
    EXPECT_EQ(ReadFileBytes(gSaveTestDir + "ROOM.BKP"), ReadFileBytes(pwad));
}

TEST_F(QuickCopies, LumpsExportInTheirKinds)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    OpenIwadLevel(kFreedoom2, "MAP01");
    gLastExportDir = gSaveTestDir;
    SaveLump(nullptr, "PLAYPAL", -1, ".WAD", nullptr, 0);
    EXPECT_EQ(ReadFileBytes(gSaveTestDir + "PLAYPAL.WAD").size(), 10780u);
    EXPECT_EQ(DirectoryNames(gSaveTestDir + "PLAYPAL.WAD"), std::vector<std::string>{"PLAYPAL"});
    SaveLump(nullptr, "DSPISTOL", -1, ".WAV", nullptr, 0);
    std::vector<uint8_t> wav = ReadFileBytes(gSaveTestDir + "DSPISTOL.WAV");
    EXPECT_EQ(wav.size(), 11070u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    SaveLump(nullptr, "D_RUNNIN", -1, ".MID", nullptr, 0);
    EXPECT_EQ(ReadFileBytes(gSaveTestDir + "D_RUNNIN.MID"), LumpBytes(kFreedoom2, "D_RUNNIN"));
    HeadlessAnswer("cannot be appended", IDOK);
    SaveLump(nullptr, "PLAYPAL", -1, ".WAD", nullptr, 2);
    EXPECT_EQ(ReadFileBytes(gSaveTestDir + "PLAYPAL.WAD").size(), 10780u);
}

TEST(ExportNames, LumpNamesStayInsideTheFolder)
{
    EXPECT_EQ(SafeExportName("VILE\\1"), "VILE_1");
    EXPECT_EQ(SafeExportName("../../x"), "______x");
    EXPECT_EQ(SafeExportName("A-B_c9"), "A-B_c9");
    EXPECT_EQ(SafeExportName(""), "_");
}

// A file in place of a lump the PWAD does not have yet: it lands last.
TEST_F(QuickCopies, SndinfoFromAFileLandsLast)
{
    std::string pwad = WriteRoomPwad(gSaveTestDir + "ROOM.WAD", {"MAP01"});
    OpenRoomLevel(pwad, "MAP01");
    std::string text = gSaveTestDir + "sndinfo.txt";
    std::ofstream(text) << "dspistol pistol\n";
    ASSERT_EQ(SaveFileAsLumpChecked(nullptr, text.c_str(), "SNDINFO", 1715, SAVE_REPLACE_LUMP_NOASK, 0), 7);
    EXPECT_EQ(DirectoryNames(pwad).back(), "SNDINFO");
    EXPECT_EQ(LumpBytes(pwad, "SNDINFO"), ReadFileBytes(text));
    HeadlessAnswer("Reserved Name -THINGS-", IDOK);
    EXPECT_EQ(SaveFileAsLumpChecked(nullptr, text.c_str(), "THINGS", 1707, SAVE_REPLACE_LUMP_NOASK, 0), 0);
}

}  // namespace
