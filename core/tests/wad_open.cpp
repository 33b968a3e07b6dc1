// Opening WAD files: the IWAD's master directory, its placeholders, PWAD
// slots, and damaged files refused with a message.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/coresettings.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "testsupport/wadfixture.h"

namespace {

// Each test opens WADs by path and checks slot states, streams and the master directory. The
// fixture owns the path buffers, which must stay valid while TearDown closes the files, and
// TearDown also fails a test whose expected message was never shown.
class WadOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorForTest();
        gProject.glNodes = 0;
        gProject.zdoomHexenFormat = 0;
        dir = MakeTempDir();
    }
    void TearDown() override
    {
        CloseWads('A', 1, 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    // A path string that lives as long as the slot that keeps it.
    char* Keep(const std::string& path)
    {
        // Each path has its own inner vector. When the outer vector grows it moves the inner ones,
        // which keeps their buffers, so pointers handed out earlier stay valid.
        paths.push_back(std::vector<char>(path.begin(), path.end()));
        // The terminator is added before data() is taken, because push_back may move the buffer.
        paths.back().push_back(0);
        return paths.back().data();
    }
    // The path as an entry of the project's PWAD list.
    char* ProjectWad(int index, const std::string& path)
    {
        // OpenPwad may write to this entry: it clears the name of a missing file, which a test
        // below checks.
        snprintf(gProject.projectWads[index], sizeof gProject.projectWads[index], "%s", path.c_str());
        return gProject.projectWads[index];
    }
    // The level markers of the master directory, in order.
    std::vector<std::string> MasterLevels()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < gMasterDirUsed; i++) {
            int count = 0;
            // A result other than 0 marks the start of a level, whatever its format, so the lumps
            // inside the level are passed over.
            if (LevelLumpCount(&gMasterDir->entries[i], i, gMasterDirUsed, &count) != 0)
                names.push_back(Name8(gMasterDir->entries[i].name));
        }
        return names;
    }
    std::string dir;
    std::vector<std::vector<char>> paths;
};

// Checks the plain case with no placeholders: the master directory is the file's own directory of
// 3649 entries followed by one free entry.
TEST_F(WadOpen, Freedoom2HasItsEntriesAndThirtyTwoLevels)
{
    ASSERT_EQ(OpenWad(Keep(kFreedoom2), "IWAD", 0), 0);
    const WadSlot& iwad = gWadSlots[0];
    EXPECT_EQ(iwad.state, SLOT_OPEN);
    EXPECT_EQ(iwad.slotNumber, 0);
    EXPECT_EQ(iwad.mapFormat, 1);
    // Room for four times the file's entries is set aside when it is opened, plus the extra number
    // from the settings.
    EXPECT_EQ(gMasterDirCapacity, 4 * 3649 + gEditorSettings.additionalLumpEntries);
    // The directory and the one free entry for lumps a save adds.
    EXPECT_EQ(gMasterDirUsed, 3649 + 1);
    EXPECT_EQ(iwad.entryCount, gMasterDirUsed);
    EXPECT_EQ(memcmp(gMasterDir->entries[3649].name, MASTER_FREE_ENTRY, 8), 0);
    std::vector<std::string> levels = MasterLevels();
    ASSERT_EQ(levels.size(), 32u);
    // Index 0 must be MAP01 and index 31 MAP32, so the order is checked along with the names.
    for (int i = 0; i < 32; i++) {
        char name[8];
        snprintf(name, sizeof name, "MAP%02d", i + 1);
        EXPECT_EQ(levels[i], name);
    }
    // An entry's number is its index in the directory, without gaps or repeats.
    for (int32_t i = 0; i < gMasterDirUsed; i++)
        ASSERT_EQ(gMasterDir->entries[i].entryNumber, i);
    // The lower-case name finds the upper-case lump, so the lookup ignores case.
    WadEntry* playpal = FindLump(gMasterDir, "playpal", 0);
    ASSERT_NE(playpal, nullptr);
    EXPECT_EQ(playpal->size, 10752);
    EXPECT_EQ(FindLump(gMasterDir, "NOSUCHLU", 0), nullptr);
}

TEST_F(WadOpen, Freedoom1HasThirtySixLevels)
{
    ASSERT_EQ(OpenWad(Keep(kFreedoom1), "IWAD", 0), 0);
    std::vector<std::string> levels = MasterLevels();
    ASSERT_EQ(levels.size(), 36u);
    int k = 0;
    // Four episodes of nine maps give the 36 names, from E1M1 to E4M9 in the file's order.
    for (int e = 1; e <= 4; e++)
        for (int m = 1; m <= 9; m++) {
            char name[8];
            snprintf(name, sizeof name, "E%dM%d", e, m);
            EXPECT_EQ(levels[k++], name);
        }
}

// With both settings on, each level gets eight empty entries as the main file is opened, so that
// later files can fill them without moving the levels behind.
TEST_F(WadOpen, PlaceholdersReserveEachLevelsPlace)
{
    gProject.glNodes = 1;
    gProject.zdoomHexenFormat = 1;
    ASSERT_EQ(OpenWad(Keep(kFreedoom2), "IWAD", 0), 0);
    EXPECT_EQ(gLevelPlaceholderCount, 64);  // BEHAVIOR and SCRIPTS
    // Six GL places for each of 32 levels make 192, and two other places each make 64. With the
    // 3649 entries and the free one the directory holds 3906.
    EXPECT_EQ(gGlPlaceholderCount, 192);
    EXPECT_EQ(gMasterDirUsed, 3649 + 64 + 192 + 1);
    WadEntry* map01 = FindLump(gMasterDir, "MAP01", 0);
    ASSERT_NE(map01, nullptr);
    const char* expected[] = {"BLOCKMAP", "BEHAVIOR", "GL_MAP01", "GL_VERT", "GL_SEGS",
                              "GL_SSECT", "GL_NODES", "GL_PVS",   "SCRIPTS", "MAP02"};
    // The eight places follow BLOCKMAP at index 10: BEHAVIOR at 11, the GL lumps from 12 to 17 and
    // SCRIPTS at 18. The next level then starts at 19.
    for (int k = 0; k < 10; k++)
        EXPECT_EQ(Name8(map01[10 + k].name), expected[k]);
    EXPECT_EQ(map01[11].size, 0);
    EXPECT_EQ(map01[18].mark, ENTRY_MARK_SCRIPTS);
}

// A main file with its own BEHAVIOR lumps gets SCRIPTS places even though zdoomHexenFormat is 0,
// and its map format becomes 2.
TEST_F(WadOpen, AnIwadBehaviorFillsItsPlaceholder)
{
    WadBuilder wad;
    wad.magic = "IWAD";
    RoomLevel room = MakeRoom();
    AddDoomLevel(wad, "MAP01", room);
    wad.Add("BEHAVIOR", std::vector<uint8_t>(16, 7));
    AddDoomLevel(wad, "MAP02", room);
    wad.Add("BEHAVIOR", std::vector<uint8_t>(20, 7));
    wad.Add("PLAYPAL", std::vector<uint8_t>(768, 0));
    gProject.glNodes = 1;
    ASSERT_EQ(OpenWad(Keep(wad.Write(dir + "hexen.wad")), "IWAD", 0), 0);
    EXPECT_EQ(gIwadHasBehavior, 1);
    EXPECT_EQ(gWadSlots[0].mapFormat, 2);
    // Each level: its BEHAVIOR moved into the placeholder, six GL places, SCRIPTS.
    EXPECT_EQ(gLevelPlaceholderCount, 2);
    EXPECT_EQ(gGlPlaceholderCount, 12);
    // The file has 25 entries, two levels of twelve and PLAYPAL. Two SCRIPTS places, twelve GL
    // places and the free entry bring it to 40; the BEHAVIOR lumps add nothing, as they were
    // counted in the 25.
    EXPECT_EQ(gMasterDirUsed, 25 + 2 + 12 + 1);
    WadEntry* map02 = FindLump(gMasterDir, "MAP02", 0);
    ASSERT_NE(map02, nullptr);
    EXPECT_EQ(strncmp(map02[11].name, "BEHAVIOR", 8), 0);
    // The size of 20 is that of MAP02's BEHAVIOR, where MAP01's has 16, so each lump stayed with
    // its own level.
    EXPECT_EQ(map02[11].size, 20);
    EXPECT_EQ(strncmp(map02[12].name, "GL_MAP02", 8), 0);
    EXPECT_EQ(strncmp(map02[18].name, "SCRIPTS", 8), 0);
    EXPECT_EQ(strncmp(map02[19].name, "PLAYPAL", 8), 0);
}

// Follows two PWADs through their slot states. A closed slot keeps its number, name and directory
// entries and can be reopened, while a freed slot has lost its place.
TEST_F(WadOpen, PwadSlotsKeepTheirNumberAndReopenWhenClosed)
{
    ASSERT_EQ(OpenWad(Keep(kFreedoom2), "IWAD", 0), 0);
    WadBuilder a, b;
    a.Add("DEMO1", std::vector<uint8_t>(40, 1));
    b.Add("DEMO2", std::vector<uint8_t>(40, 2));
    char* pathA = ProjectWad(0, a.Write(dir + "a.wad"));
    char* pathB = ProjectWad(1, b.Write(dir + "b.wad"));
    EXPECT_EQ(OpenPwad(pathA, 0, 0), 1);
    EXPECT_EQ(OpenPwad(pathB, 1, 0), 2);
    EXPECT_EQ(gWadSlots[1].slotNumber, 1);
    EXPECT_EQ(gWadSlots[2].slotNumber, 2);
    EXPECT_EQ(gWadSlots[2].nameIndex, 1);
    EXPECT_EQ(gWadSlots[2].state, SLOT_CLOSED);
    EXPECT_EQ(gProject.viewOrigin[0], -32666.0);
    // Opening an open file again gives its slot without reading it again.
    int32_t used = gMasterDirUsed;
    EXPECT_EQ(OpenPwad(pathA, 0, 0), 1);
    EXPECT_EQ(gMasterDirUsed, used);
    // A lookup reopens the closed file so the caller can read at once.
    WadEntry* demo2 = FindLump(gMasterDir, "DEMO2", 0);
    ASSERT_NE(demo2, nullptr);
    EXPECT_EQ(demo2->ownerSlot, 2);
    EXPECT_EQ(gWadSlots[2].state, SLOT_OPEN);
    ASSERT_NE(gWadSlots[2].stream, nullptr);
    // The current level's file stays open when the other PWADs close.
    FetchWadSlot(&gCurrentFile, 2);
    CloseWads('O', 0, 0);
    EXPECT_EQ(gWadSlots[1].state, SLOT_CLOSED);
    EXPECT_EQ(gWadSlots[2].state, SLOT_OPEN);
    EXPECT_NE(gCurrentFile.stream, nullptr);
    // Opening a closed file reopens its stream and keeps its directory.
    used = gMasterDirUsed;
    EXPECT_EQ(OpenPwad(pathA, 0, 0), 1);
    EXPECT_EQ(gWadSlots[1].state, SLOT_OPEN);
    EXPECT_NE(gWadSlots[1].stream, nullptr);
    EXPECT_EQ(gMasterDirUsed, used);
    // This call closes the current level's file too, and gCurrentFile must drop its stream so that
    // no one reads through a closed one.
    CloseWads('L', 0, 0);
    EXPECT_EQ(gWadSlots[2].state, SLOT_CLOSED);
    EXPECT_EQ(gCurrentFile.stream, nullptr);
    // The slot is closed but not free, so its file still counts as in use.
    EXPECT_EQ(IsFileInUse(pathB, 0, 0), 3);
    // The same file by another spelling or through a link is in use too.
    std::string other = dir + "./b.wad", link = dir + "link.wad";
    // Neither the link nor the "./" spelling matches the slot's path as text, so the check has to
    // compare the files themselves.
    std::filesystem::create_symlink(pathB, link);
    EXPECT_EQ(IsFileInUse(other.data(), 0, 0), 3);
    EXPECT_EQ(IsFileInUse(link.data(), 0, 0), 3);
    std::string fresh = dir + "new.wad";
    // A path that does not exist yet is not in use and gives 0.
    EXPECT_EQ(IsFileInUse(fresh.data(), 0, 0), 0);
    // Unlike the closes above, this one frees the slots and empties the master directory.
    CloseWads('A', 1, 0);
    EXPECT_EQ(gWadSlots[1].state, SLOT_FREE);
    EXPECT_EQ(gMasterDirUsed, 0);
}

// Writes bytes into a file of the temp dir.
std::string WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before the path is returned.
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return path;
}

// Overwrites four bytes of a WAD image in the machine's byte order. In the header the entry count
// is at 4 and the directory offset at 8; in a directory entry the lump offset is at 0 and the size
// at 4.
void Poke32(std::vector<uint8_t>& image, size_t at, int32_t value) { memcpy(&image[at], &value, 4); }

// Each case breaks one thing in a good image. The file must be refused with its own message, and
// the master directory and slot 1 must be left as they were.
TEST_F(WadOpen, DamagedFilesAreRefusedWithAMessage)
{
    WadBuilder good;
    good.Add("DEMO1", std::vector<uint8_t>(40, 1)).Add("DEMO2", std::vector<uint8_t>(8, 1));
    const std::vector<uint8_t> image = good.Image();
    // The directory is at the end of the image, and its two entries take 16 bytes each.
    const size_t dirAt = image.size() - 32;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    // A WAD header has 12 bytes, so ten cannot hold one.
    cases.push_back({"ten bytes", std::vector<uint8_t>(image.begin(), image.begin() + 10), "size 10 is too small"});
    cases.push_back({"directory cut off", std::vector<uint8_t>(image.begin(), image.end() - 20), "is invalid"});
    std::vector<uint8_t> bytes = image;
    Poke32(bytes, 8, (int32_t)image.size() + 100);
    cases.push_back({"directory past the end", bytes, "Dir offset="});
    bytes = image;
    Poke32(bytes, 4, -5);
    cases.push_back({"negative count", bytes, "Entry count=-5 is invalid"});
    bytes = image;
    // Multiplied by 16 bytes an entry, this count no longer fits in 32 bits, so a check on a
    // 32-bit product could wrap round and pass.
    Poke32(bytes, 4, 0x7FFFFFF0);
    cases.push_back({"huge count", bytes, "is invalid"});
    bytes = image;
    // DEMO2 has 8 bytes and now starts 4 before the end of the file, so it runs 4 past it.
    Poke32(bytes, dirAt + 16, (int32_t)image.size() - 4);  // DEMO2 runs past the end
    cases.push_back({"lump outside the file", bytes, "Lump DEMO2\nInvalid:"});
    bytes = image;
    Poke32(bytes, dirAt + 4, -1);
    cases.push_back({"negative lump size", bytes, "Lump DEMO1\nInvalid:"});

    // The main file is opened first so that there is a filled master directory a refused PWAD
    // could spoil.
    ASSERT_EQ(OpenWad(Keep(kFreedoom2), "IWAD", 0), 0);
    const int32_t used = gMasterDirUsed;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char* path = ProjectWad(index, WriteBytes(dir + "bad" + std::to_string(index) + ".wad", c.bytes));
        index++;
        HeadlessAnswer(c.message, IDOK);
        EXPECT_EQ(OpenPwad(path, 0, 0), -1);
        // Checking inside the loop ties a missing message to its own case instead of leaving it
        // for the next one.
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        EXPECT_EQ(gMasterDirUsed, used);
        EXPECT_EQ(gWadSlots[1].state, SLOT_FREE);
        EXPECT_EQ(gWadSlots[1].stream, nullptr);
    }
    // The same damage in the main file refuses the IWAD too.
    CloseWads('A', 1, 0);
    bytes = cases.back().bytes;
    // The image is a PWAD. With its first letter changed it passes as an IWAD, so the refusal
    // comes from the lump and not from the kind of file.
    bytes[0] = 'I';
    HeadlessAnswer("Lump DEMO1\nInvalid:", IDOK);
    EXPECT_EQ(OpenWad(Keep(WriteBytes(dir + "badiwad.wad", bytes)), "IWAD", 0), -1);
    EXPECT_EQ(gWadSlots[0].state, SLOT_FREE);
}

TEST_F(WadOpen, WrongKindOfFileIsRefused)
{
    WadBuilder pwad;
    pwad.Add("DEMO1", std::vector<uint8_t>(4, 1));
    HeadlessAnswer("is not IWAD, found PWAD", IDOK);
    EXPECT_EQ(OpenWad(Keep(pwad.Write(dir + "p.wad")), "IWAD", 0), -1);
    HeadlessAnswer("not found", IDOK);
    char* missing = ProjectWad(0, dir + "missing.wad");
    EXPECT_EQ(OpenPwad(missing, 0, 0), -1);
    EXPECT_EQ(missing[0], 0);  // the missing file's name is cleared
    HeadlessAnswer("Temporary ~VOSK files not allowed", IDOK);
    // The contents of this file are those refused above just for being a PWAD, so here it is the
    // name that has OpenPwad turn it down.
    EXPECT_EQ(OpenPwad(ProjectWad(1, pwad.Write(dir + "~VOSK.WAD")), 0, 0), -1);
}

}  // namespace

namespace {

// Placeholders may fill only the room that the file's own entries do not need. The 40 BLOCKMAPs
// would ask for 320 places in a directory of 164, so most have to be left out, but none of the 41
// real entries may be lost.
TEST_F(WadOpen, PlaceholdersNeverCrowdOutTheIwadsEntries)
{
    // Every entry a BLOCKMAP: each would bring eight placeholders, twice
    // what the master directory reserves.
    WadBuilder wad;
    wad.magic = "IWAD";
    for (int i = 0; i < 40; i++)
        wad.Add("BLOCKMAP", std::vector<uint8_t>(2, (uint8_t)i));
    wad.Add("ENDOOM", std::vector<uint8_t>(4, 1));
    gProject.glNodes = 1;
    gProject.zdoomHexenFormat = 1;
    // Without extra entries the capacity is exactly 4 x 41 = 164.
    gEditorSettings.additionalLumpEntries = 0;
    ASSERT_EQ(OpenWad(Keep(wad.Write(dir + "blockmaps.wad")), "IWAD", 0), 0);
    EXPECT_LE(gMasterDirUsed, gMasterDirCapacity);
    EXPECT_EQ(gMasterDirCapacity, 4 * 41);
    int blockmaps = 0;
    for (int32_t i = 0; i < gMasterDirUsed; i++)
        blockmaps += strncmp(gMasterDir->entries[i].name, "BLOCKMAP", 8) == 0;
    EXPECT_EQ(blockmaps, 40);
    // ENDOOM is the last entry of the file and would be the first to be lost if placeholders took
    // its room.
    EXPECT_NE(FindLump(gMasterDir, "ENDOOM", 0), nullptr);
}

}  // namespace
