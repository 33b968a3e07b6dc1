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
#include "core/iwad.h"
#include "core/levelsave.h"
#include "core/lumpexport.h"
#include "core/savegate.h"
#include "core/undo.h"
#include "core/wad.h"
#include "platform/headless.h"
#include "platform/msgbox.h"
#include "common/appstate.h"
#include "common/messages.h"
#include "common/programdir.h"
#include "testsupport/heaprefusal.h"
#include "testsupport/savefixture.h"
#include "testsupport/wadfixture.h"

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
        // The save made the file to work on; the crash lines are checked
        // without the line on the last save.
        gLastSave = LastSave{};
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
    // The open room again as MAP02 of a Hexen-format PWAD with a BEHAVIOR
    // lump, opened from there; its path.
    std::string OpenHexenRoom()
    {
        gMapFormat = 4;
        std::string pwad = gSaveTestDir + "HEXEN.WAD";
        {
            FILE* f = fopen(pwad.c_str(), "wb");
            if (!f) {
                ADD_FAILURE() << "cannot create " << pwad;
                return pwad;
            }
            const char header[12] = {'P', 'W', 'A', 'D'};
            fwrite(header, 1, 12, f);
            std::vector<WadDiskEntry> dir;
            int32_t at = 12, running = 0;
            auto add = [&](const char* name, int32_t size) {
                WadDiskEntry e{};
                e.offset = at;
                e.size = size;
                memcpy(e.name, name, strnlen(name, 8));
                dir.push_back(e);
                at += size;
            };
            add("MAP02", 0);
            add("THINGS", WriteThingsLump(f, &gLevel, &running, 0));
            add("LINEDEFS", WriteLineDefsLump(f, &gLevel, &running, 0));
            add("SIDEDEFS", WriteSideDefsLump(f, &gLevel, &running, 0, 0));
            add("VERTEXES", WriteVertexesLump(f, &gLevel, &running));
            for (const char* empty : {"SEGS", "SSECTORS", "NODES"})
                add(empty, 0);
            add("SECTORS", WriteSectorsLump(f, &gLevel, &running, 0));
            add("REJECT", 0);
            add("BLOCKMAP", 0);
            fwrite("ACS\0\0\0\0\0", 1, 8, f);
            add("BEHAVIOR", 8);
            fwrite(dir.data(), sizeof(WadDiskEntry), dir.size(), f);
            const int32_t count = (int32_t)dir.size();
            fseek(f, 4, SEEK_SET);
            fwrite(&count, 4, 1, f);
            fwrite(&at, 4, 1, f);
            fclose(f);
        }
        HeadlessAnswer("List of WAD problems", IDOK);  // a Hexen level over Doom levels
        ReopenWithPwad(gRoomIwad, pwad, "MAP02");
        gMapFormat = 4;
        gOtherFormatLevelCount = 0;
        return pwad;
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

// A fatal error keeps the level without asking, as CRASH.WAD in the
// program folder (an earlier one as CRASH.BAK), and says where; when the
// level's file has gone away the level is written from memory; where the
// program folder takes no file the home folder does, without a box; an
// unchanged level still in its file needs no copy.
TEST_F(QuickCopies, CrashSaveKeepsTheLevelWhereItCanBeWritten)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    std::string saved = OpenChangedMap01();
    std::string crash = ProgramFilePath("CRASH.WAD");
    std::ofstream(crash) << "an earlier crash";
    EXPECT_EQ("The level was saved as " + crash, std::string(KeepLevelAfterFatalError()));
    ExpectCopyHoldsTheLevel(crash);
    EXPECT_EQ(ReadFileBytes(ProgramFilePath("CRASH.BAK")).size(), 16u);

    // Unchanged, its file moved away and closed: the level from memory.
    ReopenWithPwad(kFreedoom2, saved, "MAP01");
    FreeObjectSet(&kept);
    CopyObjectSet(&kept, &gLevel);
    std::filesystem::rename(saved, gSaveTestDir + "moved.wad");
    CloseWads('L', 0, 0);
    std::filesystem::remove(crash);
    EXPECT_EQ("The level was saved as " + crash, std::string(KeepLevelAfterFatalError()));
    ExpectCopyHoldsTheLevel(crash);

    // Changed again, the program folder gone: the home folder takes it.
    gLevel.changes = 1;
    std::string home = gSaveTestDir + "home/";
    std::filesystem::create_directories(home);
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    std::string programDir = gProgramDir;
    SetProgramDir(gSaveTestDir + "gone/");
    std::string line = KeepLevelAfterFatalError();
    SetProgramDir(programDir);
    setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ("The level was saved as " + home + "CRASH.WAD", line);
    ExpectCopyHoldsTheLevel(home + "CRASH.WAD");

    // Unchanged and in its file: nothing to keep.
    ReopenWithPwad(kFreedoom2, gSaveTestDir + "copy.wad", "MAP01");
    EXPECT_STREQ("", KeepLevelAfterFatalError());
}

// After a save of the run a fatal error names its level and file: alone
// when the level is as saved, after the crash save's line once it changed.
TEST_F(QuickCopies, CrashSaveLinesNameTheLastSave)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    OpenIwadLevel(kFreedoom2, "MAP01");
    HeadlessAnswer("Save PWAD name", IDOK);
    ASSERT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
    std::string saved = ProgramFilePath("MAP01.wad");
    ReopenWithPwad(kFreedoom2, saved, "MAP01");
    std::string lastSave = "The last save wrote MAP01 to " + std::filesystem::canonical(saved).string() + ".";
    EXPECT_EQ(lastSave, std::string(KeepLevelAfterFatalError()));
    EXPECT_FALSE(std::filesystem::exists(ProgramFilePath("CRASH.WAD")));
    gLevel.changes = 1;
    EXPECT_EQ("The level was saved as " + ProgramFilePath("CRASH.WAD") + "\n" + lastSave,
              std::string(KeepLevelAfterFatalError()));
}

// Memory may have run out when a fatal error keeps the level: the copy is
// written whole while the heap refuses every request (none is made), the
// earlier one kept as CRASH.BAK.
TEST_F(QuickCopies, CrashSaveTakesNoHeapBlock)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    OpenChangedMap01();
    std::string crash = ProgramFilePath("CRASH.WAD");
    std::ofstream(crash) << "an earlier crash";
    const char* line = "";
    int refused = -1;
    gFatalErrorRunning = 1;  // as FatalError runs it
    HeadlessOutcome out = HeadlessRun([&] {
        HeapRefusal refusal;
        line = KeepLevelAfterFatalError();
        refused = refusal.Refused();
    });
    gFatalErrorRunning = 0;
    EXPECT_EQ(HEADLESS_RETURNED, out.end);
    EXPECT_EQ(0, refused);
    EXPECT_EQ("The level was saved as " + crash, std::string(line));
    ExpectCopyHoldsTheLevel(crash);
    EXPECT_EQ(ReadFileBytes(ProgramFilePath("CRASH.BAK")).size(), 16u);
}

// A level whose records are in the middle of a change may be half made: a
// fatal error keeps its last undo step instead, the state Undo would bring
// back, and says so. A level only held busy (by a dialog, a save) is whole:
// the level itself is kept. A change without an undo step, or with one
// that is the level as its file has it, keeps nothing, says so and leaves
// the earlier crash files as they were.
TEST_F(QuickCopies, CrashSaveOfALevelInTheMiddleOfAChange)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    OpenChangedMap01();
    std::string crash = ProgramFilePath("CRASH.WAD"), backup = ProgramFilePath("CRASH.BAK");
    PushUndo(1);
    {
        LevelRecordsChange change(&gLevel);
        gLevel.things[0].x += 64;  // the change under way
        EXPECT_EQ("The level was in the middle of a change: its last undo step was saved as " + crash,
                  std::string(KeepLevelAfterFatalError()));
    }
    ExpectCopyHoldsTheLevel(crash);

    gLevel.things[0].x += 64;
    gLevel.changes = 1;
    FreeObjectSet(&kept);
    CopyObjectSet(&kept, &gLevel);
    gLevelBusy = 1;
    EXPECT_EQ("The level was saved as " + crash, std::string(KeepLevelAfterFatalError()));
    gLevelBusy = 0;
    ExpectCopyHoldsTheLevel(crash);

    ClearUndoStack();
    PushUndo(1);  // the level as its file has it
    std::ofstream(crash) << "an earlier crash";
    std::ofstream(backup) << "an older one";
    gLevel.changes = 1;
    {
        LevelRecordsChange change(&gLevel);
        EXPECT_STREQ("The level was in the middle of a change and was not saved as CRASH.WAD: its last undo step is "
                     "the level as its file has it.",
                     KeepLevelAfterFatalError());
        ClearUndoStack();
        EXPECT_STREQ("The level was in the middle of a change and was not saved as CRASH.WAD.",
                     KeepLevelAfterFatalError());
    }
    EXPECT_EQ(ReadFileBytes(crash).size(), 16u);
    EXPECT_EQ(ReadFileBytes(backup).size(), 12u);
}

// The copy of a Hexen-format level holds its records in the Hexen layout
// and its BEHAVIOR, as its file does.
TEST_F(QuickCopies, CrashSaveOfAHexenLevelKeepsItsBehavior)
{
    OpenRoomLevel(WriteRoomPwad(gSaveTestDir + "ROOM.WAD", {"MAP01"}), "MAP01");
    std::string pwad = OpenHexenRoom();
    gLevel.changes = 1;
    std::string crash = ProgramFilePath("CRASH.WAD");
    EXPECT_EQ("The level was saved as " + crash, std::string(KeepLevelAfterFatalError()));
    EXPECT_EQ(DirectoryNames(pwad), DirectoryNames(crash));
    for (const char* lump : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS", "BEHAVIOR"})
        EXPECT_EQ(LumpBytes(pwad, lump), LumpBytes(crash, lump)) << lump;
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

// A lump of a PWAD that went away since it was opened: the export says
// which file cannot be read and why, and writes nothing.
TEST_F(QuickCopies, ALumpOfAFileThatWentAwayIsNotExported)
{
    std::string pwad = WriteRoomPwad(gSaveTestDir + "ROOM.WAD", {"MAP01"}, true);
    OpenRoomLevel(pwad, "MAP01");
    std::filesystem::rename(pwad, gSaveTestDir + "moved.wad");
    CloseWads('L', 0, 0);
    gLastExportDir = gSaveTestDir;
    HeadlessAnswer(("Could not read " + pwad + "\n\nNo such file or directory").c_str(), IDOK);
    SaveLump(nullptr, "MAPINFO", -1, ".LMP", nullptr, 0);
    EXPECT_FALSE(std::filesystem::exists(gSaveTestDir + "MAPINFO.LMP"));
}

// Asked for: "Save Lump" takes the file name, a ".WAD" export asks "New
// Lump Name", and the notice "Entry %s Saved Successfully" stays a second.
TEST_F(QuickCopies, AskedExportTakesTheChosenFileAndNewName)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    OpenIwadLevel(kFreedoom2, "MAP01");
    gLastExportDir = gSaveTestDir;
    std::string chosen = gSaveTestDir + "colours.wad";
    HeadlessAnswerFile("Save Lump", chosen.c_str());
    HeadlessAnswerWith("InputTxt", [](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "mypal");
        HeadlessClickControl(dlg, IDOK);
    });
    char path[260] = "";
    const DWORD start = GetTickCount();
    SaveLump(nullptr, "PLAYPAL", -1, ".WAD", path, 1);
    EXPECT_GE(GetTickCount() - start, 1000u) << "the completion notice";
    EXPECT_EQ(std::string(path), chosen);
    EXPECT_EQ(DirectoryNames(chosen), std::vector<std::string>{"MYPAL"});
    EXPECT_EQ(LumpBytes(chosen, "MYPAL"), LumpBytes(kFreedoom2, "PLAYPAL"));
    // A cancelled chooser writes nothing.
    HeadlessAnswerFile("Save Lump", nullptr);
    SaveLump(nullptr, "DSPISTOL", -1, ".WAV", nullptr, 1);
    EXPECT_FALSE(std::filesystem::exists(gSaveTestDir + "DSPISTOL.WAV"));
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

// Asked for, the chooser "Any file" picks the file; Cancel there leaves
// the PWAD as it was.
TEST_F(QuickCopies, ReplacedLumpFromTheChosenFile)
{
    std::string pwad = WriteRoomPwad(gSaveTestDir + "ROOM.WAD", {"MAP01"});
    OpenRoomLevel(pwad, "MAP01");
    std::string text = gSaveTestDir + "mapinfo.txt";
    std::ofstream(text) << "map MAP01 \"Room\"\n";
    std::vector<uint8_t> before = ReadFileBytes(pwad);
    HeadlessAnswerFile("Any file", nullptr);
    EXPECT_EQ(SaveFileAsLumpChecked(nullptr, "MAPINFO.txt", "MAPINFO", 1714, SAVE_REPLACE_LUMP, 1), 0);
    EXPECT_EQ(ReadFileBytes(pwad), before);
    HeadlessAnswerFile("Any file", text.c_str());
    EXPECT_EQ(SaveFileAsLumpChecked(nullptr, "MAPINFO.txt", "MAPINFO", 1714, SAVE_REPLACE_LUMP, 1), 7);
    EXPECT_EQ(LumpBytes(pwad, "MAPINFO"), ReadFileBytes(text));
}

// A compiled ACS object becomes the BEHAVIOR of a Hexen-format level: the
// chooser "ACS Object file" picks it (kept as the project's object file),
// an unknown header is only warned about, Cancel changes nothing; Doom
// format does nothing.
TEST_F(QuickCopies, AcsObjectBecomesTheLevelsBehavior)
{
    std::string room = WriteRoomPwad(gSaveTestDir + "ROOM.WAD", {"MAP01"});
    OpenRoomLevel(room, "MAP01");
    EXPECT_EQ(ImportAcsObject(nullptr), 0) << "Doom format";
    std::string pwad = OpenHexenRoom();
    std::string object = gSaveTestDir + "script.o";
    const std::vector<uint8_t> compiled = {'A', 'C', 'S', 'E', 8, 0, 0, 0, 1, 2, 3, 4};
    std::ofstream(object, std::ios::binary).write((const char*)compiled.data(), (std::streamsize)compiled.size());
    std::vector<uint8_t> before = ReadFileBytes(pwad);
    HeadlessAnswerFile("ACS Object file", nullptr);
    EXPECT_EQ(ImportAcsObject(nullptr), 0);
    EXPECT_EQ(ReadFileBytes(pwad), before);

    // The room has no nodes: each save says so.
    HeadlessAnswerFile("ACS Object file", object.c_str());
    HeadlessAnswer("no nodes were built", IDOK);
    EXPECT_EQ(ImportAcsObject(nullptr), 7);
    EXPECT_EQ(LumpBytes(pwad, "BEHAVIOR"), compiled);
    EXPECT_EQ(std::string(gProject.scriptFiles[1]), object);

    std::ofstream(object, std::ios::binary) << "not a script";
    HeadlessAnswerFile("ACS Object file", object.c_str());
    HeadlessAnswer("ACS type not recognized", IDOK);
    HeadlessAnswer("List of WAD problems", IDOK);  // a Hexen level over Doom levels
    HeadlessAnswer("no nodes were built", IDOK);
    ReopenWithPwad(gRoomIwad, pwad, "MAP02");
    gMapFormat = 4;
    gOtherFormatLevelCount = 0;
    EXPECT_EQ(ImportAcsObject(nullptr), 7);
    EXPECT_EQ(LumpBytes(pwad, "BEHAVIOR").size(), 12u);
}

}  // namespace
