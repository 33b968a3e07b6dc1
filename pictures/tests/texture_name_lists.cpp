// The wall-texture and flat name lists built from the pictures' TEXTURE1,
// TEXTURE2 and PNAMES tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/iwad.h"
#include "core/lumps.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "testsupport/picturefixture.h"
#include "pictures/texdefs.h"
#include "platform/headless.h"
#include "common/controlproject.h"

namespace {

std::vector<uint8_t> Bytes(size_t n, uint8_t v = 0) { return std::vector<uint8_t>(n, v); }

// Textures of 64x128, each of the patches given at the origin.
std::vector<uint8_t> Textures(const std::vector<std::pair<const char*, std::vector<int>>>& defs, bool strife = false)
{
    std::vector<TextureDef> out;
    for (const auto& d : defs) {
        // The patch numbers index the PNAMES lump that the test writes next to the textures: with
        // PNAMES of WALL and SHARED, {1} means SHARED.
        TextureDef t{d.first, 64, 128, {}};
        for (int patch : d.second)
            t.patches.push_back({0, 0, patch});
        out.push_back(t);
    }
    return TextureLump(out, strife);
}

// A name of eight letters, such as STARTAN3, fills the field and has no closing null, so the
// length is capped at 8.
std::string NameOf(const TextureNameEntry* e) { return std::string(e->name, strnlen(e->name, 8)); }

// Scans from the front and compares exactly, letter case included, so it works whether or not the
// list is sorted. Gives the first match, or null if the name is absent; tests assert on that
// before they read the entry.
const TextureNameEntry* Find(TextureNameEntry** names, int32_t count, const char* name)
{
    for (int32_t i = 0; i < count; i++)
        if (NameOf(names[i]) == name)
            return names[i];
    return nullptr;
}

bool Listed(TextureNameEntry** names, int32_t count, const char* name) { return Find(names, count, name); }

// Each test writes its WADs into its own temporary directory, opens them and then calls Build.
// Tests that loop over cases call SetUp and TearDown themselves; as gtest also runs both around
// the test body, the two must bear being run twice in a row.
class TextureNameLists : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        ResetPicturesForTest();
        dir = MakeTempDir();
        // These settings are globals that some tests change and TearDown does not restore, so
        // every test relies on getting its defaults here.
        gProject.anyNamespaceNames = 0;
        gProject.lineTexSort = 1;
        gProject.sectorFlatSort = 1;
    }
    void TearDown() override
    {
        FreeNameLists();
        CloseWads('A', 1, 0);
    }

    // Takes the builder by value, so turning it into an IWAD leaves the caller's copy as it was.
    void OpenIwad(WadBuilder wad)
    {
        // Static, so the path text stays valid after the call returns; the next OpenIwad
        // overwrites it.
        static char path[260];
        wad.magic = "IWAD";
        std::strcpy(path, wad.Write(dir + "GAME.WAD").c_str());
        ASSERT_EQ(OpenWad(path, "IWAD", 0), 0);
    }
    // The lists reflect the WADs and settings of the moment. After opening a PWAD or changing
    // gProject a test has to call this again, which also replaces the earlier lists.
    void Build()
    {
        BuildTextureNameList();
        BuildFlatNameList();
    }
};

TEST_F(TextureNameLists, Freedoom2HasDashPlusItsTextures)
{
    ASSERT_TRUE(OpenGameFile(kFreedoom2));
    Build();
    // The 903 records of freedoom2's TEXTURE1 plus the "-" entry.
    ASSERT_EQ(gTextureNameCount, 904);
    EXPECT_EQ(NameOf(gTextureNames[0]), "-");
    // Strictly less, so this proves the order and also that no name occurs twice.
    for (int32_t i = 1; i < gTextureNameCount; i++) {
        EXPECT_LT(std::memcmp(gTextureNames[i - 1]->name, gTextureNames[i]->name, 8), 0);
    }
    EXPECT_EQ(gPwadTextureNameCount, 0);
    const TextureNameEntry* e = Find(gTextureNames, gTextureNameCount, "STARTAN3");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->source, NAME_SOURCE_TEXTUREX);
    EXPECT_EQ(e->entryNumber, 0);
    EXPECT_EQ(gFlatNameCount, 233);
}

TEST_F(TextureNameLists, NamespaceCountsAreNeverNegative)
{
    WadBuilder iwad;
    iwad.Add("PNAMES", Pnames({"WALL"})).Add("TEXTURE1", Textures({{"STONE", {0}}}));
    iwad.Add("TX_START").Add("TX_END");                        // adjacent
    // A plain "end minus start minus one" would give -3 here, as S_END stands two entries before
    // S_START; the count has to come out as 0.
    iwad.Add("S_END").Add("SPRA0", Bytes(20)).Add("S_START");  // reversed
    iwad.Add("F_START").Add("TINY", Bytes(3)).Add("FLAT1", Bytes(4096)).Add("F_END");
    iwad.Add("P_START").Add("WALL", Bytes(100)).Add("P_END");
    OpenIwad(iwad);
    Build();
    EXPECT_EQ(gNamespaceRanges[NS_TX].count, 0);
    EXPECT_EQ(gNamespaceRanges[NS_S].count, 0);
    EXPECT_EQ(gNamespaceRanges[NS_SS].count, 0);
    EXPECT_EQ(gNamespaceRanges[NS_F].count, 2);
    EXPECT_EQ(gNamespaceRanges[NS_P].count, 1);
    EXPECT_EQ(gNameIndexCount, 0);
    EXPECT_EQ(gFlatNameCount, 1);  // the 3-byte lump is counted, not listed
    EXPECT_EQ(NameOf(gFlatNames[0]), "FLAT1");
    // "-" and STONE. The patch WALL stays out because anyNamespaceNames is 0.
    ASSERT_EQ(gTextureNameCount, 2);
    EXPECT_EQ(NameOf(gTextureNames[1]), "STONE");
}

TEST_F(TextureNameLists, TexturesAppearOnceAndAnyNamespaceAddsPicturesAfterFlats)
{
    WadBuilder iwad;
    iwad.Add("PNAMES", Pnames({"WALL", "SHARED"}));
    iwad.Add("TEXTURE1", Textures({{"STONE", {0}}, {"BRICK", {0}}}));
    // BRICK is in both texture lumps and must be listed once, hence four names below: "-", STONE,
    // BRICK, METAL.
    iwad.Add("TEXTURE2", Textures({{"BRICK", {0}}, {"METAL", {1}}}));
    iwad.Add("F_START").Add("SHARED", Bytes(4096)).Add("F_END");
    iwad.Add("P_START").Add("WALL", Bytes(100)).Add("P_END");
    OpenIwad(iwad);
    // Unsorted, the names keep the order of their records, which lets the test check them by
    // index. It has to be set before Build.
    gProject.lineTexSort = 0;
    Build();
    ASSERT_EQ(gTextureNameCount, 4);
    EXPECT_EQ(NameOf(gTextureNames[0]), "-");
    EXPECT_EQ(NameOf(gTextureNames[1]), "STONE");
    EXPECT_EQ(NameOf(gTextureNames[2]), "BRICK");
    EXPECT_EQ(NameOf(gTextureNames[3]), "METAL");

    gProject.anyNamespaceNames = 1;
    Build();
    const TextureNameEntry* shared = Find(gTextureNames, gTextureNameCount, "SHARED");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->source, NAME_SOURCE_FLAT);  // flats come before patches
    // Find stops at the first match, so a second SHARED shows up only by counting. The name is
    // both a flat and a PNAMES entry.
    int n = 0;
    for (int32_t i = 0; i < gTextureNameCount; i++)
        n += NameOf(gTextureNames[i]) == "SHARED";
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(Listed(gTextureNames, gTextureNameCount, "WALL"));
    // Textures may lie on floors too.
    EXPECT_TRUE(Listed(gFlatNames, gFlatNameCount, "STONE"));
}

TEST_F(TextureNameLists, PwadTextureFromAPwadPatchIsInBothLists)
{
    ASSERT_TRUE(OpenGameFile(kFreedoom2));
    WadBuilder pwad;
    pwad.Add("PNAMES", Pnames({"MYPATCH"}));
    pwad.Add("TEXTURE2", Textures({{"MYTEX", {0}}}));
    pwad.Add("PP_START").Add("MYPATCH", Bytes(200, 1)).Add("PP_END");
    int slot = OpenTestPwad(pwad.Write(dir + "MINE.WAD"));
    // Entries of the main file carry index 0, so a PWAD must get a slot above that for the
    // comparison below to tell them apart.
    ASSERT_GT(slot, 0);
    Build();
    const TextureNameEntry* mine = Find(gTextureNames, gTextureNameCount, "MYTEX");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->fileIndex, slot);
    EXPECT_TRUE(Listed(gPwadTextureNames, gPwadTextureNameCount, "MYTEX"));
    // The 904 names of freedoom2 alone plus MYTEX: the PWAD's one-name PNAMES does not drop the
    // main file's textures.
    EXPECT_EQ(gTextureNameCount, 905);
}

// The first patch that a PWAD supplies gives the texture its file, in either
// record layout; patches of the main file do not.
TEST_F(TextureNameLists, FirstPwadPatchGivesTheFileInBothLayouts)
{
    for (bool strife : {false, true}) {
        SetUp();
        // These sizes must agree with the flag passed to Textures. The patch count is the last
        // 16-bit word of the record header: word 10 is byte 20 of 22, word 8 is byte 16 of 18.
        gTextureDefSize = strife ? 18 : 22;
        gPatchDefSize = strife ? 6 : 10;
        gPatchCountWord = strife ? 8 : 10;
        WadBuilder iwad;
        iwad.Add("PNAMES", Pnames({"WALL"})).Add("TEXTURE1", Textures({{"STONE", {0}}}, strife));
        iwad.Add("P_START").Add("WALL", Bytes(100)).Add("P_END");
        OpenIwad(iwad);
        Build();
        WadBuilder pwad;
        pwad.Add("PNAMES", Pnames({"WALL", "OTHER", "MYPATCH"}));
        // WALL lies in the main file, OTHER has no lump at all and MYPATCH lies in the PWAD. MYTEX
        // therefore gets its file from its third patch, while OLDTEX, which stops at the second,
        // keeps file 0.
        pwad.Add("TEXTURE2", Textures({{"MYTEX", {0, 1, 2}}, {"OLDTEX", {0, 1}}}, strife));
        pwad.Add("PP_START").Add("MYPATCH", Bytes(200, 1)).Add("PP_END");
        int slot = OpenTestPwad(pwad.Write(dir + "MINE.WAD"));
        ASSERT_GT(slot, 0);
        Build();
        ASSERT_EQ(gTextureNameCount, 4) << strife;
        const TextureNameEntry* mine = Find(gTextureNames, gTextureNameCount, "MYTEX");
        ASSERT_NE(mine, nullptr) << strife;
        EXPECT_EQ(mine->fileIndex, slot) << strife;
        EXPECT_EQ(Find(gTextureNames, gTextureNameCount, "OLDTEX")->fileIndex, 0) << strife;
        EXPECT_EQ(Find(gTextureNames, gTextureNameCount, "STONE")->fileIndex, 0) << strife;
        // OLDTEX is defined in the PWAD too, but the PWAD list takes a texture by the file of its
        // patches.
        ASSERT_EQ(gPwadTextureNameCount, 1) << strife;
        EXPECT_EQ(NameOf(gPwadTextureNames[0]), "MYTEX") << strife;
        TearDown();
    }
}

// Every PNAMES name is looked up in the directory: its lump is marked as a
// patch wherever it lies, and the patch names carry their lump's entry.
TEST_F(TextureNameLists, PnamesLumpsAreMarkedAndListedWithTheirEntries)
{
    WadBuilder iwad;
    // WALL lies between the patch markers, LOOSE outside them, and GONE has no lump.
    iwad.Add("PNAMES", Pnames({"WALL", "LOOSE", "GONE"})).Add("TEXTURE1", Textures({{"STONE", {1}}}));
    iwad.Add("P_START").Add("WALL", Bytes(100)).Add("P_END");
    iwad.Add("LOOSE", Bytes(100));
    OpenIwad(iwad);
    gProject.anyNamespaceNames = 1;
    Build();
    WadEntry* loose = FindLump(gMasterDir, "LOOSE", 0);
    EXPECT_EQ(loose->mark, ENTRY_MARK_PATCH);
    EXPECT_EQ(loose->kind, NAME_KIND_PICTURE);
    const TextureNameEntry* e = Find(gTextureNames, gTextureNameCount, "LOOSE");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->source, NAME_SOURCE_PATCH);
    EXPECT_EQ(e->entryNumber, loose - gMasterDir->entries);
    // A patch name without a lump is still listed, with entry and file 0.
    const TextureNameEntry* gone = Find(gTextureNames, gTextureNameCount, "GONE");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->entryNumber, 0);
    EXPECT_EQ(gone->fileIndex, 0);
    // The PNAMES table keeps where each patch was found.
    PictureRecord* r = FindPname("LOOSE");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->entry, loose - gMasterDir->entries);
    EXPECT_EQ(r->size, 100);
    EXPECT_EQ(FindPname("GONE")->size, 0);
}

// A PWAD lump of a patch's name replaces the patch as it does in the game,
// whether or not it stands between P_START and P_END; a flat of that name
// does not.
TEST_F(TextureNameLists, TheLastLoadedLumpOfAPatchNameIsThePatch)
{
    enum { LOOSE, MARKED, FLAT };
    for (int kind : {LOOSE, MARKED, FLAT}) {
        SetUp();
        WadBuilder iwad;
        // The lump sizes tell which WALL was taken: 100 bytes in the IWAD, 200 as a PWAD patch,
        // 4096 as a flat.
        iwad.Add("PNAMES", Pnames({"WALL"})).Add("TEXTURE1", Textures({{"STONE", {0}}}));
        iwad.Add("P_START").Add("WALL", Bytes(100)).Add("P_END");
        OpenIwad(iwad);
        // Built once with the IWAD alone, so that the second Build has to replace a patch it has
        // already found.
        Build();
        WadBuilder pwad;
        if (kind == LOOSE)
            pwad.Add("WALL", Bytes(200, 1));
        else if (kind == MARKED)
            pwad.Add("PP_START").Add("WALL", Bytes(200, 1)).Add("PP_END");
        else
            pwad.Add("FF_START").Add("WALL", Bytes(4096, 1)).Add("FF_END");
        int slot = OpenTestPwad(pwad.Write(dir + "MINE.WAD"));
        ASSERT_GT(slot, 0);
        Build();
        PictureRecord* r = FindPname("WALL");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->file, kind == FLAT ? 0 : slot) << kind;
        EXPECT_EQ(r->size, kind == FLAT ? 100 : 200) << kind;
        TearDown();
    }
}

// Damaged TEXTURE1 and PNAMES lumps are reported once however often the
// lists are built; the records that fit are still listed.
TEST_F(TextureNameLists, DamagedLumpsAreReportedOnce)
{
    std::vector<uint8_t> texture1 = Textures({{"GOOD", {0}}, {"BAD", {0}}});
    // Offsets of 4 bytes follow the 4-byte count, so byte 8 is the low byte of the second one. It
    // changes from 44 to 240, while the lump has 76 bytes.
    texture1[8] = 0xF0;  // the second record's offset points past the end
    WadBuilder iwad;
    // The table claims 100 names but holds one.
    iwad.Add("PNAMES", Pnames({"WALL"}, 100)).Add("TEXTURE1", texture1);
    iwad.Add("P_START").Add("WALL", Bytes(100)).Add("P_END");
    OpenIwad(iwad);
    gProject.anyNamespaceNames = 1;
    // The answers must be queued before Build, which raises the messages while it runs.
    HeadlessAnswer("PNAMES count is corrupt", IDOK);
    HeadlessAnswer("1 of 2 texture records", IDOK);
    Build();
    Build();
    EXPECT_EQ(HeadlessCountLog("message", "PNAMES count is corrupt"), 1);
    EXPECT_EQ(HeadlessCountLog("message", "1 of 2 texture records"), 1);
    EXPECT_TRUE(Listed(gTextureNames, gTextureNameCount, "GOOD"));
    EXPECT_FALSE(Listed(gTextureNames, gTextureNameCount, "BAD"));
    // A damaged PNAMES gives no patch names.
    EXPECT_FALSE(Listed(gTextureNames, gTextureNameCount, "WALL"));
}

}  // namespace
