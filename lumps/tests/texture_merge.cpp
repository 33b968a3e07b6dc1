// texture_merge.cpp - PNAMES and TEXTUREx merged as the lump import does:
// freedoom1's two texture lumps into one, freedoom2's sorted, and small
// tables whose PNAMES list the patches in other orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/iwad.h"
#include "lumps/tests/lumps_fixture.h"
#include "lumps/texmerge.h"
#include "platform/headless.h"
#include "testsupport/wadfixture.h"

namespace {

// Builds a PNAMES image: a 4-byte count, then one 8-byte slot per name. A negative claimed writes
// the real count; otherwise the header carries the given number and the slots stay as they are, so
// two names with claimed = 1000 give 20 bytes that announce 1000 names.
LumpImage Pnames(const std::vector<std::string>& names, int32_t claimed = -1)
{
    int32_t count = claimed < 0 ? (int32_t)names.size() : claimed;
    LumpImage p(4);
    memcpy(p.data(), &count, 4);
    for (const std::string& n : names) {
        // The slot is zeroed first, so a short name is padded with zeros; a name of 8 characters
        // fills it and has no terminator.
        uint8_t e[8] = {};
        memcpy(e, n.data(), std::min<size_t>(8, n.size()));
        p.insert(p.end(), e, e + 8);
    }
    return p;
}

// The patches are indexes into some PNAMES table, so the same Tex means different patches when
// read with another table.
struct Tex {
    std::string name;
    std::vector<int16_t> patches;
};

// A Doom-layout TEXTUREx image.
LumpImage Textures(const std::vector<Tex>& textures)
{
    int32_t count = (int32_t)textures.size();
    // The count and the offset table are laid down first, so t.size() is where the next record
    // will start: with three textures the first record sits at 4 + 3 * 4 = 16.
    LumpImage t(4 + 4 * (size_t)count);
    memcpy(t.data(), &count, 4);
    for (int32_t i = 0; i < count; i++) {
        int32_t offset = (int32_t)t.size();
        memcpy(&t[4 + 4 * (size_t)i], &offset, 4);
        // A record is a 22-byte header plus 10 bytes per patch, zeroed so that fields not set here
        // read as 0. Names must fit the 8-byte name field, since the copy is not clipped.
        LumpImage r(22 + 10 * textures[i].patches.size(), 0);
        memcpy(r.data(), textures[i].name.data(), textures[i].name.size());
        int16_t n = (int16_t)textures[i].patches.size(), w = 64;
        memcpy(&r[12], &w, 2);
        memcpy(&r[14], &w, 2);
        memcpy(&r[20], &n, 2);
        // The patch index is at byte 4 of its 10-byte entry, after the two origin words, which
        // stay 0.
        for (size_t j = 0; j < textures[i].patches.size(); j++)
            memcpy(&r[22 + 10 * j + 4], &textures[i].patches[j], 2);
        t.insert(t.end(), r.begin(), r.end());
    }
    return t;
}

// The patch names each texture of the image uses, "name:patch,patch".
std::vector<std::string> Composition(const LumpImage& t, const LumpImage& pnames)
{
    // Turning indexes into names lets images with differently ordered PNAMES be compared as
    // strings. Offsets and patch counts are followed unchecked, so the image must be well formed;
    // only the patch index is tested.
    std::vector<std::string> out;
    std::vector<std::string> names = PnamesNames(pnames);
    int32_t count;
    memcpy(&count, t.data(), 4);
    for (int32_t i = 0; i < count; i++) {
        int32_t offset;
        memcpy(&offset, &t[4 + 4 * (size_t)i], 4);
        int16_t n;
        memcpy(&n, &t[(size_t)offset + 20], 2);
        std::string s = std::string((const char*)&t[offset], strnlen((const char*)&t[offset], 8)) + ":";
        for (int16_t j = 0; j < n; j++) {
            int16_t p;
            memcpy(&p, &t[(size_t)offset + 22 + 10 * (size_t)j + 4], 2);
            // An index with no name shows as "?": BROKEN with patch 2 of a two-name table gives
            // "BROKEN:?,".
            s += (p >= 0 && p < (int16_t)names.size() ? names[p] : "?") + ",";
        }
        out.push_back(s);
    }
    return out;
}

class TextureMerge : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLumpsForTest();
        // These sizes must agree with what Textures() writes: 22-byte header, 10-byte patch
        // entries, and the patch count in 16-bit word 10, which is byte 20.
        gTextureDefSize = 22;
        gPatchDefSize = 10;
        gPatchCountWord = 10;
    }
};

TEST_F(TextureMerge, Freedoom1TexturesCombineIntoOneLump)
{
    ResetLumpsForTest(kFreedoom1);
    LumpImage table, tex1 = MasterLumpBytes("TEXTURE1"), tex2 = MasterLumpBytes("TEXTURE2");
    TextureMergeCounts counts;
    MergeTextureLump(nullptr, &table, tex1, &counts);
    MergeTextureLump(nullptr, &table, tex2, &counts);
    std::vector<std::string> names = TextureNames(table), expected = TextureNames(tex1), second = TextureNames(tex2);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(903u, names.size());
    EXPECT_EQ(expected, names);
    EXPECT_EQ(47122u, table.size());
    // Of the 903 textures 162 count as added. The other 741 came with the first merge, which fills
    // an empty table and is not counted.
    EXPECT_EQ(162, counts.added);
    EXPECT_EQ(0, counts.replaced);
    // One texture with one patch: 4 for the count, 4 for the offset, 22 for the header and 10 for
    // the patch make 40.
    EXPECT_EQ(40u, MakeDummyTexture2().size());
    EXPECT_EQ(std::vector<std::string>{"AADUMMY1"}, TextureNames(MakeDummyTexture2()));
}

TEST_F(TextureMerge, SortKeepsTheFirstTextureFirst)
{
    ResetLumpsForTest(kFreedoom2);
    LumpImage table = MasterLumpBytes("TEXTURE1");
    std::vector<std::string> before = TextureNames(table);
    SortTextureLump(nullptr, &table);
    std::vector<std::string> after = TextureNames(table);
    ASSERT_EQ(903u, after.size());
    EXPECT_EQ("AASHITTY", after[0]);
    // The check starts at the second name because Doom treats texture 0 as "no texture", so the
    // first entry has to hold its place whatever its name.
    EXPECT_TRUE(std::is_sorted(after.begin() + 1, after.end(), [](const std::string& a, const std::string& b) {
        return strncasecmp(a.c_str(), b.c_str(), 8) < 0;
    }));
    // Sorting both lists the same way compares their contents without order, so a name lost or
    // doubled by the sort would show.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
}

TEST_F(TextureMerge, SourcesWithPnamesInOtherOrdersComposeAsBefore)
{
    LumpImage target = Pnames({"WALL1", "WALL2"}), one = Pnames({"PIPE", "WALL2", "WALL1"}),
              two = Pnames({"DOOR", "PIPE"});
    LumpImage oneTex = Textures({{"TARGETX", {0}}, {"ONE", {0, 2}}, {"AADUMMY1", {1}}});
    LumpImage twoTex = Textures({{"TWO", {1, 0}}, {"ONE", {1}}, {"BROKEN", {2}}});
    // Taken before the remapping, which rewrites the indexes inside oneTex and twoTex; afterwards
    // the old tables would no longer explain them.
    std::vector<std::string> oneWanted = Composition(oneTex, one), twoWanted = Composition(twoTex, two);

    LumpImage pnames, textures = Textures({{"TARGETX", {1}}});
    TextureMergeCounts counts;
    // New names are appended in the order met, giving WALL1 = 0, WALL2 = 1, PIPE = 2, DOOR = 3.
    // For the second table that means 0 becomes 2, 1 stays and 2 becomes 0, so ONE's patches {0,
    // 2} become {2, 0}.
    MergePnamesTable(nullptr, &pnames, target);
    MergePnamesTable(nullptr, &pnames, one);
    MergePnamesTable(nullptr, &pnames, two);
    EXPECT_EQ((std::vector<std::string>{"WALL1", "WALL2", "PIPE", "DOOR"}), PnamesNames(pnames));

    EXPECT_EQ(0, RemapTexturePatches(&oneTex, one, pnames));
    EXPECT_EQ(oneWanted, Composition(oneTex, pnames));
    EXPECT_EQ(1, RemapTexturePatches(&twoTex, two, pnames)) << "patch 2 of a 2-name PNAMES";
    MergeTextureLump(nullptr, &textures, oneTex, &counts);
    MergeTextureLump(nullptr, &textures, twoTex, &counts);
    // TARGETX replaced in place (same size); ONE replaced by a shorter
    // record moves to the end; AADUMMY1 never enters.
    EXPECT_EQ((std::vector<std::string>{"TARGETX", "TWO", "ONE", "BROKEN"}), TextureNames(textures));
    // TARGETX started as patch 1, WALL2; PIPE shows that the record now comes from oneTex, with
    // its index 0 remapped to 2.
    EXPECT_EQ("TARGETX:PIPE,", Composition(textures, pnames)[0]);
    EXPECT_EQ(twoWanted[0], Composition(textures, pnames)[1]);
    EXPECT_EQ(twoWanted[1], Composition(textures, pnames)[2]);
    // The counts run on over both merges: ONE, TWO and BROKEN are added, TARGETX and then ONE are
    // replaced.
    EXPECT_EQ(3, counts.added);
    EXPECT_EQ(2, counts.replaced);
}

TEST_F(TextureMerge, LyingTablesStayInsideTheirBytes)
{
    // PNAMES counts past the lump, TEXTUREx offsets and patch lists
    // outside it: what does not fit is left out.
    LumpImage pnames;
    AnswerMessageWindow("PNAMES size error", 1);
    HeadlessAnswer("PNAMES size error", IDOK);
    MergePnamesTable(nullptr, &pnames, Pnames({"A", "B"}, 1000));
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), PnamesNames(pnames));
    // INT32_MAX names of 8 bytes would overflow a 32-bit size, so this count tests more than one
    // that is merely too large.
    MergePnamesTable(nullptr, &pnames, Pnames({"C"}, INT32_MAX));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), PnamesNames(pnames));

    LumpImage tex = Textures({{"GOOD", {0}}, {"FAR", {0}}, {"LONG", {0}}});
    // The offset at byte 8 belongs to the second texture, FAR; 1 << 30 lies far beyond this
    // 112-byte lump.
    int32_t far = 1 << 30;
    memcpy(&tex[8], &far, 4);
    int16_t many = 5000;
    int32_t longAt;
    // Byte 12 holds LONG's offset. Its record starts inside the lump, but 5000 patches of 10 bytes
    // run past the end.
    memcpy(&longAt, &tex[12], 4);
    memcpy(&tex[(size_t)longAt + 20], &many, 2);
    EXPECT_EQ(std::vector<std::string>{"GOOD"}, TextureNames(tex));
    LumpImage table = Textures({{"FIRST", {0}}});
    TextureMergeCounts counts;
    MergeTextureLump(nullptr, &table, tex, &counts);
    EXPECT_EQ((std::vector<std::string>{"FIRST", "GOOD"}), TextureNames(table));
    // With this count the offset table itself cannot fit, so not even GOOD is listed.
    int32_t huge = INT32_MAX;
    memcpy(tex.data(), &huge, 4);
    EXPECT_TRUE(TextureNames(tex).empty());
    int16_t patch = 0;
    // An empty PNAMES has no name for index 0, so the index is reported as one that could not be
    // mapped.
    EXPECT_EQ(1, RemapPatchIndex(&patch, LumpImage{}, pnames));
}

}  // namespace
