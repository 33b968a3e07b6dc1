// Texture definitions, PNAMES, the picture cache and the colormap names, on
// small WADs drawn by the tests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/gamedefs_lumps.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "testsupport/picturefixture.h"
#include "pictures/piclumps.h"
#include "pictures/texdefs.h"
#include "platform/headless.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"

namespace {

// Each test starts from reset picture state, so no table or cache record of an earlier test can
// answer its lookups, and it writes its WADs into a temporary folder of its own. OpenWith keeps
// the order the tests need: freedoom2 first, then the test's PWAD, whose lumps are found before
// the game's.
class TextureDefinitions : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        ResetPicturesForTest();
        dir = MakeTempDir();
    }
    void TearDown() override { CloseWads('A', 1, 0); }

    // Opens freedoom2 and a PWAD with the lumps as the master directory's last.
    void OpenWith(WadBuilder pwad)
    {
        ASSERT_TRUE(OpenGameFile(kFreedoom2));
        // The picture tables are dropped between the two opens, so that the next lookup reads them
        // with the PWAD in place. A failed ASSERT in this helper returns from the helper alone;
        // the calling test still runs on.
        FreeTexturePictures();
        ASSERT_GT(OpenTestPwad(pwad.Write(dir + "T.WAD")), 0);
    }
};

TEST_F(TextureDefinitions, FirstDefinitionWinsAndScalesReport)
{
    WadBuilder pwad;
    pwad.Add("PNAMES", Pnames({"WALL00_1"}));
    // Scales count in eighths: SCALED is 128 wide with scale 16, so it reports 128 * 8 / 16 = 64.
    // Its vertical scale of 0 stands for the normal 8, so the height stays 128.
    pwad.Add("TEXTURE1", TextureLump({{"TWICE", 64, 32, {{0, 0, 0}}}, {"SCALED", 128, 128, {}, 16, 0}}));
    // TWICE is repeated here with another width, so the 64 checked below can come from TEXTURE1
    // alone. ONLY2 shows that TEXTURE2 was read as well.
    pwad.Add("TEXTURE2", TextureLump({{"TWICE", 16, 16, {{0, 0, 0}}}, {"ONLY2", 8, 8, {}}}));
    OpenWith(pwad);
    TextureInfo t{};
    ASSERT_EQ(FindTexture(nullptr, &t, "twice"), 1);
    EXPECT_EQ(t.width, 64);
    ASSERT_EQ(FindTexture(nullptr, &t, "SCALED"), 1);
    EXPECT_EQ(t.scaledWidth, 64);
    EXPECT_EQ(t.scaledHeight, 128);
    EXPECT_EQ(t.scaleX, 16);
    EXPECT_EQ(t.scaleY, 8);
    EXPECT_EQ(FindTexture(nullptr, &t, "ONLY2"), 1);
    EXPECT_EQ(FindTexture(nullptr, &t, "-"), 0);
    EXPECT_EQ(FindTexture(nullptr, &t, "NOSUCH"), 0);
    EXPECT_EQ(gPnamesCount, 1);
}

// A PWAD's TEXTURE2 (or TEXTURE1, PNAMES) that arrives after the tables were
// read is read at the next lookup; the main file's table stays in use.
TEST_F(TextureDefinitions, ALaterPwadsTextureLumpsAreReadAtTheNextLookup)
{
    ASSERT_TRUE(OpenGameFile(kFreedoom2));
    TextureInfo t{};
    ASSERT_EQ(FindTexture(nullptr, &t, "STARTAN3"), 1);
    for (const char* lump : {"TEXTURE2", "TEXTURE1"}) {
        // The digit at position 7 of the lump name goes into the texture name, giving LATE2 on the
        // first pass and LATE1 on the second. Both PWADs stay open, so LATE2 must still be found
        // after the loop.
        std::string name = std::string("LATE") + lump[7];
        WadBuilder pwad;
        pwad.Add("PNAMES", Pnames({"WALL00_1"}));
        pwad.Add(lump, TextureLump({{name, 64, 32, {{0, 0, 0}}}}));
        ASSERT_GT(OpenTestPwad(pwad.Write(dir + name + ".WAD")), 0);
        EXPECT_EQ(FindTexture(nullptr, &t, name.c_str()), 1) << lump;
        EXPECT_EQ(gPnamesCount, 1) << lump;
    }
    EXPECT_EQ(FindTexture(nullptr, &t, "LATE2"), 1);
}

TEST_F(TextureDefinitions, StrifeLayoutReadsTheCountAtByte16)
{
    // A Strife texture record has an 18-byte header and 6 bytes for each patch, where Doom has 22
    // and 10. The patch count is 16-bit word 8, which is byte 16. The three values are set again
    // after OpenWith because it opens a Doom-layout game in between.
    gTextureDefSize = 18;
    gPatchDefSize = 6;
    gPatchCountWord = 8;
    WadBuilder pwad;
    pwad.Add("PNAMES", Pnames({"A", "B"}));
    pwad.Add("TEXTURE1", TextureLump({{"STRIFE", 32, 16, {{1, 2, 0}, {3, 4, 1}}}}, true));
    OpenWith(pwad);
    gTextureDefSize = 18;
    gPatchDefSize = 6;
    gPatchCountWord = 8;
    // Tables read under another layout must go before the lookup, which then parses TEXTURE1 with
    // the sizes just set.
    FreeTexturePictures();
    TextureInfo t{};
    ASSERT_EQ(FindTexture(nullptr, &t, "STRIFE"), 1);
    EXPECT_EQ(t.patchCount, 2);
    PatchRef second = TexturePatch(t.record, 1);
    EXPECT_EQ(second.originX, 3);
    EXPECT_EQ(second.originY, 4);
    EXPECT_EQ(second.patch, 1);
}

TEST_F(TextureDefinitions, DamagedLumpsGiveMessagesAndNoTextures)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> pnames, texture1;
        const char* message;
        int pnamesCount;
        int textures;  // records that fit
    };
    // The lump is 66 bytes: the count at 0, offsets at 4 and 8, the first record at 12 (22 + 10
    // bytes) and the second at 44 (22 bytes). So byte 8 changed to 0xF0 points to 240, byte 12 +
    // 20 is the low byte of the first patch count, and byte 3 makes the record count 0x40000002.
    std::vector<uint8_t> fits = TextureLump({{"GOOD", 8, 8, {{0, 0, 0}}}, {"ALSO", 8, 8, {}}});
    std::vector<uint8_t> badRecord = fits;
    badRecord[8] = 0xF0;  // the second record's offset points past the end
    std::vector<uint8_t> badPatches = fits;
    badPatches[12 + 20] = 0x70;  // the first record claims 112 patches
    std::vector<uint8_t> hugeCount = fits;
    hugeCount[3] = 0x40;
    std::vector<uint8_t> zero = fits;
    zero[0] = 0;
    zero[1] = 0;
    // A damaged PNAMES leaves no names, yet both texture records still count. A damaged record
    // costs that record alone, while a bad TEXTURE1 count or size costs the whole lump.
    Case cases[] = {
        {"PNAMES of 8 bytes", std::vector<uint8_t>(8, 1), fits, "PNAMES entry size is=8 ?", 0, 2},
        {"PNAMES count above its names", Pnames({"A"}, 100), fits, "PNAMES count is corrupt", 0, 2},
        {"PNAMES count huge", Pnames({"A"}, 0x20000000), fits, "PNAMES count is corrupt", 0, 2},
        {"PNAMES count 0", Pnames({"A"}, 0), fits, "PNAMES count 0 is <= 0", 0, 2},
        {"TEXTURE1 record outside", Pnames({"A"}), badRecord, "1 of 2 texture records", 1, 1},
        {"TEXTURE1 patch list outside", Pnames({"A"}), badPatches, "1 of 2 texture records", 1, 1},
        {"TEXTURE1 count huge", Pnames({"A"}), hugeCount, "TEXTURE1 count is corrupt", 1, 0},
        {"TEXTURE1 count 0", Pnames({"A"}), zero, "TEXTURE1 count 0 is <= 0", 1, 0},
        {"TEXTURE1 of 12 bytes", Pnames({"A"}), std::vector<uint8_t>(12, 0), "TEXTURE1 size is=12 ?", 1, 0},
    };
    for (const Case& c : cases) {
        // SetUp and TearDown are called by hand to give each case fresh state and a new folder.
        // The framework also calls them around the whole test, so both have to bear being run
        // again.
        SetUp();
        WadBuilder pwad;
        pwad.Add("PNAMES", c.pnames).Add("TEXTURE1", c.texture1);
        OpenWith(pwad);
        gTexture2 = TextureLumpTable{};
        HeadlessAnswer(c.message, IDOK);
        LoadPnames();
        LoadTextureLumps();
        FreeTexture2Lump(-1);
        EXPECT_EQ(HeadlessCountLog("message", c.message), 1) << c.what;
        EXPECT_EQ(gPnamesCount, c.pnamesCount) << c.what;
        EXPECT_EQ(gTexture1.recordCount, c.textures) << c.what;
        TearDown();
    }
}

TEST_F(TextureDefinitions, MissingPnamesOrTexture1IsAMessageNotTheEnd)
{
    WadBuilder pwad;
    pwad.Add("FOO", {1, 2, 3});
    std::string path = pwad.Write(dir + "NOTEX.WAD");
    // The PWAD acts as the main file: no PNAMES, no TEXTURE1.
    WadBuilder iwad;
    iwad.magic = "IWAD";
    AddDoomLevel(iwad, "MAP01", MakeRoom());
    static char main[260];
    std::strcpy(main, iwad.Write(dir + "MAIN.WAD").c_str());
    ASSERT_EQ(OpenWad(main, "IWAD", 0), 0);
    HeadlessAnswer("PNAMES not found", IDOK);
    HeadlessAnswer("TEXTURE1 not found", IDOK);
    TextureInfo t{};
    // HeadlessRun reports how the call ended, which tells a lookup that returned 0 from one that
    // ended the program. The count of 2 below is one message for PNAMES and one for TEXTURE1.
    HeadlessOutcome run = HeadlessRun([&] { EXPECT_EQ(FindTexture(nullptr, &t, "STARTAN3"), 0); });
    EXPECT_EQ(run.end, HEADLESS_RETURNED);
    EXPECT_EQ(HeadlessCountLog("message", "not found"), 2);
}

TEST_F(TextureDefinitions, CacheHoldsSixHundredNamesAndRefillsStaleOnes)
{
    ASSERT_TRUE(OpenGameFile(kFreedoom2));
    std::vector<std::string> names;
    for (int32_t i = 0; i < gMasterDirUsed && names.size() < 601; i++) {
        const std::string name = Name8(gMasterDir->entries[i].name);
        // An entry counts if it has bytes and is the one FindLump returns for its name. A shadowed
        // duplicate would hit the cache slot of its twin, and 601 names would then not need 601
        // slots.
        if (gMasterDir->entries[i].size > 0 && FindLump(gMasterDir, name.c_str(), 0) == &gMasterDir->entries[i])
            names.push_back(name);
    }
    ASSERT_EQ(names.size(), 601u);
    for (int i = 0; i < 600; i++)
        ASSERT_NE(GetCachedPicture(names[i].c_str()), nullptr) << names[i];
    EXPECT_EQ(GetCachedPicture(names[600].c_str()), nullptr);
    EXPECT_EQ(gPictureCacheCount, 600);
    // Invalidating sets the record's size to 0 but keeps its slot. The cache was filled in order,
    // so names[10] sits in slot 10, and the next lookup must refill that same slot without raising
    // the count.
    InvalidateCachedPicture(FindLump(gMasterDir, names[10].c_str(), 0));
    EXPECT_EQ(gPictureCache[10].size, 0);
    PictureRecord* again = GetCachedPicture(names[10].c_str());
    ASSERT_EQ(again, &gPictureCache[10]);
    EXPECT_GT(again->size, 0);
    EXPECT_EQ(gPictureCacheCount, 600);
}

TEST_F(TextureDefinitions, SizeLimitKeepsPnamesAtTheLimitButNotCacheRecords)
{
    ASSERT_TRUE(OpenGameFile(kFreedoom2));
    WadEntry* e = FindLump(gMasterDir, "WALL00_1", 0);
    ASSERT_NE(e, nullptr);
    // The limit is exclusive for cache records: a lump exactly as large as the limit gets a record
    // without data, and one byte more of limit lets it load. The cache is freed in between, or the
    // record without data would be found again.
    gTextureSizeLimit = e->size;
    PictureRecord* r = GetCachedPicture("WALL00_1");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->data, nullptr);
    gTextureSizeLimit = e->size + 1;
    FreePictureCache(0);
    r = GetCachedPicture("WALL00_1");
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->data, nullptr);
    gTextureSizeLimit = 512000;
}

TEST_F(TextureDefinitions, ColormapNamesCollectedRemovedAndCompacted)
{
    WadBuilder pwad;
    pwad.Add("C_START").Add("CMAPA", std::vector<uint8_t>(8704, 0)).Add("CMAPB", std::vector<uint8_t>(8704, 0));
    pwad.Add("C_END");
    OpenWith(pwad);
    ColormapNameEntry& first = gProject.colormapNames[0];
    // The user's entry takes index 0 beforehand, so collecting the two lumps puts CMAPA at 1 and
    // CMAPB at 2.
    first = ColormapNameEntry{COLORMAP_ENTERED, 0xFF0000, {'U', 'S', 'E', 'R'}};
    gColormapNameCount = 1;
    LoadTextureLumps();
    ASSERT_EQ(gColormapNameCount, 3);
    uint32_t colour = 1;
    uint16_t file = 0;
    EXPECT_EQ(FindColormapName("cmapb", nullptr, &colour, &file), 2);
    EXPECT_EQ(colour, 0u);
    EXPECT_GT(file, 0);
    EXPECT_EQ(FindColormapName("USER", nullptr, &colour, nullptr), 0);
    EXPECT_EQ(colour, 0xFF0000u);
    // A name between the user's entries: removing its file keeps the rest in order.
    gProject.colormapNames[3] = ColormapNameEntry{COLORMAP_KEPT, 0, {'K', 'E', 'P', 'T'}};
    gColormapNameCount = 4;
    // Entries 1 and 2 came from the PWAD and go. KEPT moves from 3 down to 1, and the count falls
    // from 4 to 2.
    RemoveFileColormaps(file);
    EXPECT_EQ(gColormapNameCount, 2);
    EXPECT_EQ(FindColormapName("KEPT", nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(FindColormapName("CMAPA", nullptr, nullptr, nullptr), -1);
}

}  // namespace

namespace {

TEST(SpriteSizes, TheCoresHookMeasuresWithThePictureReader)
{
    ResetPicturesForTest();
    ASSERT_TRUE(OpenGameFile(kFreedoom2));
    int w = 0, h = 0;
    ASSERT_EQ(GetSpriteSizeByName("TROOA1", &w, &h), 1);
    std::vector<uint8_t> lump = MasterLumpBytes("TROOA1");
    int16_t vw = 0, vh = 0;
    ASSERT_EQ(MeasureVisibleSize(lump.data(), (int32_t)lump.size(), &vw, &vh), 1);
    EXPECT_EQ(w, vw);
    EXPECT_EQ(h, vh);
    EXPECT_GT(h, 10);
    // A name that is not found returns 0 and also clears the width, so no size of the previous
    // sprite is left in it.
    EXPECT_EQ(GetSpriteSizeByName("NOSUCH", &w, &h), 0);
    EXPECT_EQ(w, 0);
    CloseWads('A', 1, 0);
}

}  // namespace
