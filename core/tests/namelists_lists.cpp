// The wall-texture and flat name lists and the namespace counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/iwad.h"
#include "core/namelists.h"
#include "core/lumps.h"
#include "testsupport/wadfixture.h"
#include "core/wad.h"
#include "common/controlproject.h"

namespace {

std::vector<uint8_t> Bytes(size_t n, uint8_t v = 0) { return std::vector<uint8_t>(n, v); }

void PutI32(std::vector<uint8_t>& b, int32_t v)
{
    for (int i = 0; i < 4; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

void PutI16(std::vector<uint8_t>& b, int16_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

void PutName(std::vector<uint8_t>& b, const char* name)
{
    char n[8] = {};
    std::memcpy(n, name, strnlen(name, 8));
    b.insert(b.end(), n, n + 8);
}

// PNAMES with the names given.
std::vector<uint8_t> Pnames(const std::vector<const char*>& names)
{
    std::vector<uint8_t> b;
    PutI32(b, (int32_t)names.size());
    for (const char* n : names)
        PutName(b, n);
    return b;
}

// A Doom-layout TEXTURE lump: each texture 64x128 with one patch.
std::vector<uint8_t> Textures(const std::vector<std::pair<const char*, int>>& defs)
{
    std::vector<uint8_t> b;
    PutI32(b, (int32_t)defs.size());
    int32_t at = 4 + 4 * (int32_t)defs.size();
    for (size_t i = 0; i < defs.size(); i++)
        PutI32(b, at + (int32_t)i * 32);
    for (const auto& d : defs) {
        PutName(b, d.first);
        PutI32(b, 0);
        PutI16(b, 64);
        PutI16(b, 128);
        PutI32(b, 0);
        PutI16(b, 1);
        PutI16(b, 0);
        PutI16(b, 0);
        PutI16(b, (int16_t)d.second);
        PutI16(b, 1);
        PutI16(b, 0);
    }
    return b;
}

std::string NameOf(const TextureNameEntry* e) { return std::string(e->name, strnlen(e->name, 8)); }

bool Listed(TextureNameEntry** names, int32_t count, const char* name)
{
    for (int32_t i = 0; i < count; i++)
        if (NameOf(names[i]) == name)
            return true;
    return false;
}

const TextureNameEntry* Find(TextureNameEntry** names, int32_t count, const char* name)
{
    for (int32_t i = 0; i < count; i++)
        if (NameOf(names[i]) == name)
            return names[i];
    return nullptr;
}

class NameLists : public ::testing::Test {
protected:
    char iwadPath[260] = {};

    void SetUp() override
    {
        ResetEditorForTest();
        FreeNameLists();
        gProject.anyNamespaceNames = 0;
        gProject.lineTexSort = 1;
        gProject.sectorFlatSort = 1;
        gProject.colormapCount = 0;
    }
    void TearDown() override
    {
        FreeNameLists();
        CloseWads('A', 1, 0);
    }

    void OpenIwad(const char* path)
    {
        std::strcpy(iwadPath, path);
        ASSERT_EQ(OpenWad(iwadPath, "IWAD", 0), 0);
    }
    void OpenIwad(const WadBuilder& wad)
    {
        WadBuilder w = wad;
        w.magic = "IWAD";
        OpenIwad(w.Write(MakeTempDir() + "/GAME.WAD").c_str());
    }
    int OpenPwad(const WadBuilder& wad, int listIndex = 1)
    {
        // The project lists the PWAD; the WAD table keeps the list's string.
        char* path = gProject.projectWads[listIndex];
        std::strcpy(path, wad.Write(MakeTempDir() + "/MINE.WAD").c_str());
        return ::OpenPwad(path, 0, 0);
    }
    void Build()
    {
        BuildTextureNameList();
        BuildFlatNameList();
    }
};

TEST_F(NameLists, Freedoom2HasItsFlats)
{
    OpenIwad(kFreedoom2);
    Build();
    EXPECT_EQ(gFlatNameCount, 233);
    EXPECT_FALSE(Listed(gFlatNames, gFlatNameCount, "-"));
    EXPECT_TRUE(Listed(gFlatNames, gFlatNameCount, "FLOOR4_8"));
    EXPECT_FALSE(Listed(gFlatNames, gFlatNameCount, "F1_START"));
    // The sky flat of the main IWAD counts as the user's own.
    ASSERT_EQ(gPwadFlatNameCount, 1);
    EXPECT_EQ(NameOf(gPwadFlatNames[0]), "F_SKY1");
    EXPECT_EQ(gNamespaceRanges[NS_F].count, 239);  // markers and empty lumps inside count too
}

TEST_F(NameLists, PwadFlatsInsideTheirNamespaceAreListed)
{
    OpenIwad(kFreedoom2);
    WadBuilder pwad;
    pwad.Add("FF_START").Add("MYFLAT", Bytes(4096, 7)).Add("FF_END").Add("NOTFLAT", Bytes(4096, 7));
    int slot = OpenPwad(pwad);
    ASSERT_GT(slot, 0);
    WadBuilder second;
    second.Add("F_START").Add("MYFLAT2", Bytes(4096, 9)).Add("F_END");
    ASSERT_GT(OpenPwad(second, 2), slot);
    Build();
    EXPECT_EQ(gFlatNameCount, 235);
    const TextureNameEntry* mine = Find(gFlatNames, gFlatNameCount, "MYFLAT");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->fileIndex, slot);
    EXPECT_TRUE(Listed(gPwadFlatNames, gPwadFlatNameCount, "MYFLAT"));
    EXPECT_TRUE(Listed(gPwadFlatNames, gPwadFlatNameCount, "MYFLAT2"));
    EXPECT_FALSE(Listed(gFlatNames, gFlatNameCount, "NOTFLAT"));
    // Flats of the PWAD namespaces are offered on walls as well.
    EXPECT_TRUE(Listed(gTextureNames, gTextureNameCount, "MYFLAT"));
}

// TEXTURE1, TEXTURE2 and PNAMES are read by the pictures (their tests check
// the lists built with them); without that layer the wall list holds "-"
// and the namespace names only, and the namespaces are counted as ever.
TEST_F(NameLists, WithoutThePicturesOnlyNamespacesAreListed)
{
    WadBuilder iwad;
    iwad.Add("PNAMES", Pnames({"WALL"})).Add("TEXTURE1", Textures({{"STONE", 0}}));
    iwad.Add("TX_START").Add("TX_END");                        // adjacent
    iwad.Add("S_END").Add("SPRA0", Bytes(20)).Add("S_START");  // reversed
    iwad.Add("F_START").Add("TINY", Bytes(3)).Add("FLAT1", Bytes(4096)).Add("F_END");
    iwad.Add("P_START").Add("WALL", Bytes(100)).Add("P_END");
    iwad.Add("LOOSE", Bytes(100));
    OpenIwad(iwad);
    gProject.anyNamespaceNames = 1;
    Build();
    EXPECT_EQ(gNamespaceRanges[NS_TX].count, 0);
    EXPECT_EQ(gNamespaceRanges[NS_S].count, 0);
    EXPECT_EQ(gNamespaceRanges[NS_SS].count, 0);
    EXPECT_EQ(gNamespaceRanges[NS_F].count, 2);
    EXPECT_EQ(gNamespaceRanges[NS_P].count, 1);
    EXPECT_EQ(gNameIndexCount, 0);
    EXPECT_EQ(gFlatNameCount, 1);  // the 3-byte lump is counted, not listed
    EXPECT_EQ(NameOf(gFlatNames[0]), "FLAT1");
    ASSERT_EQ(gTextureNameCount, 2);
    EXPECT_EQ(NameOf(gTextureNames[0]), "-");
    EXPECT_EQ(NameOf(gTextureNames[1]), "FLAT1");
    // The P_ lump is marked by its namespace; a patch outside it only by
    // the pictures' PNAMES.
    EXPECT_EQ(FindLump(gMasterDir, "WALL", 0)->mark, ENTRY_MARK_PATCH);
    EXPECT_NE(FindLump(gMasterDir, "LOOSE", 0)->mark, ENTRY_MARK_PATCH);
}

}  // namespace
