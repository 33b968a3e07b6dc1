// Saving levels: freedoom2's MAP01 changed and saved reads back as it was
// in memory; saves into the level's own PWAD keep the old file as ".BAK";
// group saves keep the other lumps; a failing write or a killed save never
// leaves a broken PWAD; levels no format holds are refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/levelreader.h"
#include "core/levelsave.h"
#include "core/savefile.h"
#include "core/lumps.h"
#include "core/savegate.h"
#include "core/wad.h"
#include "platform/headless.h"
#include "platform/msgbox.h"
#include "common/programdir.h"
#include "testsupport/filefaults.h"
#include "testsupport/savefixture.h"
#include "testsupport/wadfixture.h"

namespace {

class LevelSave : public ::testing::Test {
protected:
    void SetUp() override { ResetSaveTest(); }
    void TearDown() override
    {
        CloseWads('A', 1, 0);
        FreeObjectSet(&kept);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    ObjectSet kept{};
    std::string& dir = gSaveTestDir;
    std::string& roomIwad = gRoomIwad;
};

TEST_F(LevelSave, Freedoom2Map01ChangedReadsBackIdentical)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    OpenIwadLevel(kFreedoom2, "MAP01");
    ChangeMap01(&gLevel);
    CopyObjectSet(&kept, &gLevel);
    HeadlessAnswer("Save PWAD name", IDOK);
    HeadlessAnswer("no nodes were built: no node build was chosen", IDOK);
    ASSERT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
    EXPECT_EQ(gLevel.changes, 0);
    EXPECT_NE(gLevel.geometryChanges, 0) << "the next save offers the node build";
    std::string saved = ProgramFilePath("MAP01.wad");
    ReopenWithPwad(kFreedoom2, saved, "MAP01");
    ExpectSameLevel(kept, gLevel);
    // The geometry changed and no node builder ran: no stale node data.
    WadDiskEntry* segs = FindLumpInFile(saved, "SEGS");
    ASSERT_TRUE(segs);
    EXPECT_EQ(segs->size, 0);
}

// A texture change keeps the node lumps, and with them every vertex they
// address: the 1008 VERTEXES records, not only the 845 that linedefs use.
TEST_F(LevelSave, TextureChangeKeepsTheVertexesOfTheNodes)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    OpenIwadLevel(kFreedoom2, "MAP01");
    memcpy(gLevel.sideDefs[0].middle, "BROWN1\0\0", 8);
    gLevel.changes = 1;
    CopyObjectSet(&kept, &gLevel);
    HeadlessAnswer("Save PWAD name", IDOK);
    ASSERT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
    std::string saved = ProgramFilePath("MAP01.wad");
    EXPECT_EQ(FindLumpInFile(saved, "VERTEXES")->size, 1008 * 4);
    EXPECT_EQ(FindLumpInFile(saved, "SEGS")->size, 22056);
    EXPECT_EQ(FindLumpInFile(saved, "NODES")->size, 15456);
    ReopenWithPwad(kFreedoom2, saved, "MAP01");
    EXPECT_EQ(gLevel.vertexCount, 845);
    ExpectSameLevel(kept, gLevel);
}

// zdbsp's nodes in ZDoom's forms (-X, -z: NODES alone; with -g, GL nodes
// in SSECTORS; -x -z: the GL nodes alone) and its classic nodes with GL
// lumps (-g, in a project with GL nodes, which keeps the GL lumps): freedoom2's
// MAP01 in such a PWAD reads with its nodes, and a texture change saved
// without a node build keeps every node lump and VERTEXES byte for byte,
// with no word of missing nodes.
class ZdbspNodesSaved : public LevelSave, public ::testing::WithParamInterface<const char*> { };

TEST_P(ZdbspNodesSaved, ATextureChangeKeepsThem)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    std::string pwad = ZdbspPwad(dir, kFreedoom2, "MAP01", GetParam());
    if (pwad.empty())
        GTEST_SKIP() << "zdbsp is not installed";
    gProject.glNodes = 1;
    const char* const kNodeLumps[] = {"VERTEXES", "SEGS",    "SSECTORS", "NODES",
                                      "GL_VERT",  "GL_SEGS", "GL_SSECT", "GL_NODES"};
    std::vector<std::vector<uint8_t>> before;
    for (const char* name : kNodeLumps)
        before.push_back(LumpBytes(pwad, name));
    ReopenWithPwad(kFreedoom2, pwad, "MAP01");
    EXPECT_EQ(gLevel.geometryChanges, 0) << "its nodes fit";
    EXPECT_GT(gLevel.nodeCount, 0);
    memcpy(gLevel.sideDefs[0].middle, "BROWN1\0\0", 8);
    gLevel.changes = 1;
    CopyObjectSet(&kept, &gLevel);
    HeadlessAnswer("Save PWAD name", IDOK);
    HeadlessAnswer("OVERWRITE", IDYES);
    ASSERT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
    EXPECT_EQ(gLevel.geometryChanges, 0);
    for (size_t i = 0; i < std::size(kNodeLumps); i++)
        EXPECT_EQ(LumpBytes(pwad, kNodeLumps[i]), before[i]) << kNodeLumps[i];
    std::vector<std::string> names = DirectoryNames(pwad);
    auto vert = std::find(names.begin(), names.end(), "GL_VERT");
    if (!before[4].empty()) {  // the GL lumps follow their marker
        EXPECT_TRUE(vert != names.begin() && vert != names.end() && vert[-1] == "GL_MAP01");
    }
    ReopenWithPwad(kFreedoom2, pwad, "MAP01");
    EXPECT_EQ(gLevel.geometryChanges, 0);
    ExpectSameLevel(kept, gLevel);
}

INSTANTIATE_TEST_SUITE_P(Options, ZdbspNodesSaved, ::testing::Values("-X", "-z", "-g -X", "-g -z", "-x -z", "-g"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c; c++)
                                 if (isalpha((unsigned char)*c))
                                     name += *c;
                             return name;
                         });

// ZDoom's nodes number the file's vertexes as Doom's do: the room's file
// keeps two vertexes no linedef uses before the split vertex its XNOD adds,
// and a save without a node build keeps all six, so the nodes still fit.
TEST_F(LevelSave, ZdoomNodesKeepTheVertexesTheyNumber)
{
    WriteRoomPwad(dir + "plain.wad", {"MAP01"});
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", MakeRoom());
    wad.lumps[5].bytes.clear();  // SEGS
    wad.lumps[6].bytes.clear();  // SSECTORS
    wad.lumps[7].bytes = ZdoomNodesLump({.signature = "XNOD"});
    std::string pwad = wad.Write(dir + "xnod.wad");
    OpenRoomLevel(pwad, "MAP01");
    EXPECT_EQ(gLevel.geometryChanges, 0);
    EXPECT_EQ(gLevel.vertexCount, 4);
    gLevel.things[0].type = 3004;
    gLevel.changes = 1;
    HeadlessAnswer("Save PWAD name", IDOK);
    HeadlessAnswer("OVERWRITE", IDYES);
    ASSERT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
    EXPECT_EQ(FindLumpInFile(pwad, "VERTEXES")->size, 6 * 4);
    EXPECT_EQ(LumpBytes(pwad, "NODES"), wad.lumps[7].bytes);
    OpenRoomLevel(pwad, "MAP01");
    EXPECT_EQ(gLevel.geometryChanges, 0);
    EXPECT_EQ(gLevel.things[0].type, 3004);
}

// Saving into the file the level came from: the old file becomes ".BAK"
// byte for byte, the new one holds the change.
TEST_F(LevelSave, OwnPwadKeepsTheOldFileAsBak)
{
    std::string pwad = WriteRoomPwad(dir + "my.level.d/ROOM.WAD", {"MAP01"});
    std::vector<uint8_t> before = ReadFileBytes(pwad);
    OpenRoomLevel(pwad, "MAP01");
    gLevel.things[0].type = 3004;
    gLevel.changes = 1;
    CopyObjectSet(&kept, &gLevel);
    HeadlessAnswer("Save PWAD name", IDOK);
    HeadlessAnswer("OVERWRITE", IDYES);
    ASSERT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
    EXPECT_EQ(ReadFileBytes(dir + "my.level.d/ROOM.BAK"), before);
    EXPECT_FALSE(std::filesystem::exists(dir + "my.BAK"));
    ReopenWithPwad(roomIwad, pwad, "MAP01");
    ExpectSameLevel(kept, gLevel);
    EXPECT_EQ(OnlyFilesIn(dir + "my.level.d"), (std::vector<std::string>{"ROOM.BAK", "ROOM.WAD"}));
}

// A group save of a two-level PWAD: the other level and the other lumps
// keep their order and bytes; the saved level takes its old place.
TEST_F(LevelSave, GroupSaveKeepsTheOtherLevelAndLumps)
{
    std::string pwad = WriteRoomPwad(dir + "TWO.WAD", {"MAP01", "MAP02"}, true);
    gEditorSettings.groupSave = 1;
    OpenRoomLevel(pwad, "MAP02");
    gLevel.sectors[0].light = 99;
    gLevel.changes = 1;
    CopyObjectSet(&kept, &gLevel);
    std::vector<std::string> before = DirectoryNames(pwad);
    HeadlessAnswer("Save PWAD name", IDOK);
    HeadlessAnswer("OVERWRITE", IDYES);
    ASSERT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
    EXPECT_EQ(DirectoryNames(pwad), before);
    EXPECT_EQ(LumpBytes(pwad, "DEHACKED"), std::vector<uint8_t>({'#', 'x'}));
    ReopenWithPwad(roomIwad, pwad, "MAP02");
    ExpectSameLevel(kept, gLevel);
    ReopenWithPwad(roomIwad, pwad, "MAP01");
    EXPECT_EQ(gLevel.sectors[0].light, 160);
}

// Whatever write fails (the file size limit stands for a full disk), the
// save stops: the PWAD and its ".BAK" keep their bytes, no temporary file
// is left, the level stays changed.
TEST_F(LevelSave, AFailingWriteKeepsTheOldFile)
{
    std::string pwad = WriteRoomPwad(dir + "ROOM.WAD", {"MAP01"});
    std::vector<uint8_t> before = ReadFileBytes(pwad);
    OpenRoomLevel(pwad, "MAP01");
    gLevel.things[0].x = 64;
    gLevel.changes = 1;
    signal(SIGXFSZ, SIG_IGN);
    for (rlim_t limit : {(rlim_t)0, (rlim_t)11, (rlim_t)40, (rlim_t)200, (rlim_t)before.size() - 20}) {
        SCOPED_TRACE(limit);
        HeadlessAnswer("Could not write", IDOK);
        HeadlessAnswer("The level was not saved", IDOK);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
        HeadlessAnswer("Save PWAD name", IDOK);
        if (limit == 0)  // the same name again is not asked about
            HeadlessAnswer("OVERWRITE", IDYES);
        // The control files go out first; a file the full disk refuses is
        // told and kept whole.
        for (rlim_t size : {(rlim_t)sizeof gEditorSettings, (rlim_t)sizeof gProject})
            if (limit < size)
                HeadlessAnswer("Status file open error", IDOK);
        int result = SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr);
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(ReadFileBytes(pwad), before);
        EXPECT_EQ(gLevel.changes, 1);
        EXPECT_EQ(OnlyFilesIn(dir), (std::vector<std::string>{"ROOM.WAD", "room-iwad.wad"}));
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    signal(SIGXFSZ, SIG_DFL);
}

// A save into a new file in a folder that takes none (read-only, or gone
// since it was chosen): the first message names the file and the system's
// reason, the second says the level was not saved and the file, which never
// existed, was not created.
TEST_F(LevelSave, ASaveIntoAFolderThatTakesNoFileSaysWhy)
{
    std::string pwad = WriteRoomPwad(dir + "ROOM.WAD", {"MAP01"});
    OpenRoomLevel(pwad, "MAP01");
    gLevel.changes = 1;
    std::filesystem::create_directories(dir + "locked");
    chmod((dir + "locked").c_str(), 0555);
    struct Case {
        std::string target, reason;
    } cases[] = {
        {dir + "locked/NEW.WAD", "Permission denied"},
        {dir + "gone/NEW.WAD", "No such file or directory"},
        {dir + "ROOM.WAD/NEW.WAD", "Not a directory"},
    };
    for (const Case& c : cases) {
        if (c.reason == "Permission denied" && geteuid() == 0)
            continue;  // root writes into any folder
        SCOPED_TRACE(c.target);
        HeadlessAnswer("Could not create", IDOK);
        HeadlessAnswer("The level was not saved", IDOK);
        char target[260];
        snprintf(target, sizeof target, "%s", c.target.c_str());
        EXPECT_EQ(SaveLevel(nullptr, &gLevel, target, pwad.c_str(), SAVE_LEVEL, nullptr), -1);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        std::vector<std::string> said;
        for (const HeadlessLogEntry& e : HeadlessLog())
            if (e.kind == "message")
                said.push_back(e.text);
        ASSERT_GE(said.size(), 2u);
        EXPECT_EQ("Could not create " + c.target + "\n\n" + c.reason, said[said.size() - 2]);
        EXPECT_EQ("The level was not saved.\n\n" + c.target + " was not created.", said.back());
        EXPECT_FALSE(std::filesystem::exists(c.target));
    }
    chmod((dir + "locked").c_str(), 0755);
    EXPECT_EQ(gLevel.changes, 1);
}

// F2 onto a PWAD that cannot be read (mode 000, for root here as for any
// user): the first box says the file cannot be read and the system's
// reason, the backup of the old file says it could not open it, and the
// last box says the level was not saved; the file keeps its bytes.
TEST_F(LevelSave, ASaveOntoAnUnreadablePwadSaysWhy)
{
    std::string pwad = WriteRoomPwad(dir + "ROOM.WAD", {"MAP01"});
    OpenRoomLevel(pwad, "MAP01");
    gLevel.changes = 1;
    const std::string target = WriteRoomPwad(dir + "LOCKED.WAD", {"MAP02"});
    const std::vector<uint8_t> before = ReadFileBytes(target);
    ASSERT_EQ(chmod(target.c_str(), 0), 0);
    HeadlessAnswerFile("Save PWAD name", target.c_str());
    for (const char* box : {"Could not read", "Unable to open", "The level was not saved"})
        HeadlessAnswer(box, IDOK);
    EXPECT_EQ(-1, WithFileModesObeyed([] { return SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr); }));
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    std::vector<std::string> said;
    for (const HeadlessLogEntry& e : HeadlessLog())
        if (e.kind == "message")
            said.push_back(e.text);
    ASSERT_EQ(3u, said.size());
    EXPECT_EQ("Could not read " + target + "\n\nPermission denied", said[0]);
    EXPECT_EQ("The level was not saved.\n\n" + target + " is as it was.", said[2]);
    chmod(target.c_str(), 0644);
    EXPECT_EQ(ReadFileBytes(target), before);
    EXPECT_EQ(gLevel.changes, 1);
}

// The PWAD changed on disk under the editor (cut short, or a lump's entry
// moved past its end): the save reads nothing of it; it says the file is
// damaged and the level was not saved, the file keeps its bytes, no
// temporary file is left and the level stays as it was.
TEST_F(LevelSave, ADamagedOrShrunkenPwadIsNeitherReadNorSavedOver)
{
    struct Case {
        const char* what;
        int groupSave;
        void (*damage)(std::vector<uint8_t>& file);
    } cases[] = {
        {"cut short", 0, [](std::vector<uint8_t>& f) { f.resize(f.size() / 2); }},
        {"cut short, group save", 1, [](std::vector<uint8_t>& f) { f.resize(f.size() / 2); }},
        {"the last lump past the end", 1,
         [](std::vector<uint8_t>& f) {
             uint32_t count = f[4] | f[5] << 8, directory = f[8] | f[9] << 8 | f[10] << 16;
             uint8_t* last = &f[directory + 16 * (count - 1)];
             last[3] = 0x7f;  // its offset grows past the file's end
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSaveTest();
        gEditorSettings.groupSave = (uint8_t)c.groupSave;
        std::string pwad = WriteRoomPwad(dir + "ROOM.WAD", {"MAP01", "MAP02"}, true);
        OpenRoomLevel(pwad, "MAP01");
        gLevel.things[0].x = 64;
        gLevel.changes = 1;
        CopyObjectSet(&kept, &gLevel);
        std::vector<uint8_t> damaged = ReadFileBytes(pwad);
        c.damage(damaged);
        std::ofstream(pwad, std::ios::binary | std::ios::trunc).write((const char*)damaged.data(), damaged.size());
        HeadlessAnswerFile("Save PWAD name", pwad.c_str());
        HeadlessAnswer("OVERWRITE", IDYES);
        HeadlessAnswer("cannot be read whole", IDOK);
        HeadlessAnswer("The level was not saved", IDOK);
        HeadlessOutcome outcome =
            HeadlessRun([&] { EXPECT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), -1); });
        EXPECT_EQ(outcome.end, HEADLESS_RETURNED);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        EXPECT_EQ(ReadFileBytes(pwad), damaged);
        EXPECT_EQ(OnlyFilesIn(dir), (std::vector<std::string>{"ROOM.WAD", "room-iwad.wad"}));
        EXPECT_EQ(gLevel.changes, 1);
        ExpectSameLevel(kept, gLevel);
        CloseWads('A', 1, 0);
        FreeObjectSet(&kept);
    }
}

// The editor killed in the middle of writing: the PWAD is the old file.
TEST_F(LevelSave, KilledMidSaveLeavesTheOldFile)
{
    std::string pwad = WriteRoomPwad(dir + "ROOM.WAD", {"MAP01"});
    std::vector<uint8_t> before = ReadFileBytes(pwad);
    OpenRoomLevel(pwad, "MAP01");
    gLevel.changes = 1;
    pid_t child = fork();
    if (child == 0) {
        // The limit comes after the control files, as the level's own write
        // starts (the cleanup just before it): SIGXFSZ ends the process in
        // the middle of that write.
        gEditorSettings.unusedObjectCleanup = 1;
        gSaveHooks.repairUnusedObjects = [](HWND) {
            rlimit small{200, 200};
            setrlimit(RLIMIT_FSIZE, &small);
        };
        HeadlessAnswer("Save PWAD name", IDOK);
        HeadlessAnswer("OVERWRITE", IDYES);
        SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFileBytes(pwad), before);
}

// Levels that no written form holds are refused before any file is
// touched, naming the limit and the count.
struct LimitCase {
    const char* name;
    void (*grow)(ObjectSet*);
    const char* words;
};

class LevelLimits : public LevelSave, public ::testing::WithParamInterface<LimitCase> { };

TEST_P(LevelLimits, RefusedNamingTheLimit)
{
    std::string pwad = WriteRoomPwad(dir + "ROOM.WAD", {"MAP01"});
    std::vector<uint8_t> before = ReadFileBytes(pwad);
    OpenRoomLevel(pwad, "MAP01");
    GetParam().grow(&gLevel);
    gLevel.changes = 1;
    HeadlessAnswer(GetParam().words, IDOK);
    HeadlessAnswer("Save PWAD name", IDOK);
    HeadlessAnswer("OVERWRITE", IDYES);
    EXPECT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), -1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(ReadFileBytes(pwad), before);
    EXPECT_EQ(OnlyFilesIn(dir), (std::vector<std::string>{"ROOM.WAD", "room-iwad.wad"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelLimits,
                         ::testing::Values(LimitCase{"ThingPastTheEdge", [](ObjectSet* l) { l->things[0].x = 40000; },
                                                     "-32768 to 32767"},
                                           LimitCase{"TooManySectors",
                                                     [](ObjectSet* l) {
                                                         Sector s = l->sectors[0];
                                                         while (l->sectorCount < 65536)
                                                             AppendSector(l, &s);
                                                     },
                                                     "65536 sectors"},
                                           LimitCase{"TooManyVertexesForTheDoomForm",
                                                     [](ObjectSet* l) {
                                                         Vertex v{1, 1};
                                                         while (l->vertexCount < 65535)
                                                             AppendVertex(l, &v);
                                                     },
                                                     "65535 vertexes"}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The large levels take the expanded form and read back as they were.
TEST_F(LevelSave, LargeLevelsSaveExpanded)
{
    for (int32_t lines : {65535, 32770}) {
        SCOPED_TRACE(lines);
        ResetSaveTest();
        std::string pwad = WriteRoomPwad(dir + "BIG.WAD", {"MAP01"});
        OpenRoomLevel(pwad, "MAP01");
        if (lines == 65535)
            MakePolygonLevel(&gLevel, 65535, 0);
        else
            MakePolygonLevel(&gLevel, 5, 32765);  // 5 + 2 x 32765 = 65535 sidedefs
        HeadlessAnswer("Extended Format", IDYES);
        CopyObjectSet(&kept, &gLevel);
        HeadlessAnswer("Save PWAD name", IDOK);
        HeadlessAnswer("OVERWRITE", IDYES);
        HeadlessAnswer("no nodes were built", IDOK);
        ASSERT_EQ(SaveLevelChecked(nullptr, &gLevel, SAVE_LEVEL, nullptr), 0);
        EXPECT_EQ(FindLumpInFile(pwad, "LINEDEFS")->size, gLevel.lineDefCount * 22);
        ReopenWithPwad(roomIwad, pwad, "MAP01");
        ExpectSameLevel(kept, gLevel);
        FreeObjectSet(&kept);
    }
}

TEST(SaveNames, BackupNamesChangeOnlyTheFileNamesExtension)
{
    EXPECT_EQ(ReplaceFileExtension("/maps/MYLEVEL.WAD", ".BKP"), "/maps/MYLEVEL.BKP");
    EXPECT_EQ(ReplaceFileExtension("/maps/TEST", ".BKP"), "/maps/TEST.BKP");
    EXPECT_EQ(ReplaceFileExtension("/my.maps/TEST", ".BAK"), "/my.maps/TEST.BAK");
    EXPECT_EQ(ReplaceFileExtension("a.b.wad", ".BAK"), "a.b.BAK");
    EXPECT_EQ(ReplaceFileExtension("/maps/.hidden", ".BAK"), "/maps/.hidden.BAK");
}

}  // namespace
