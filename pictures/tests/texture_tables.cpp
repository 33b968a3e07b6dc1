// The edit tables of TEXTURE1, TEXTURE2 and PNAMES and the checks that
// write the merge log, on freedoom and on small lumps drawn by the tests.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/iwad.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "testsupport/picturefixture.h"
#include "pictures/textables.h"
#include "pictures/texchecks.h"
#include "pictures/texdefs.h"
#include "platform/headless.h"
#include "common/programdir.h"
#include "common/msglog.h"

namespace {

// Copies the bytes into a malloc block that the image owns; tests release it with
// FreeEditLumpImage. The count is read from the first four bytes, as in the lump itself, so the
// input must have at least those.
EditLumpImage ImageOf(const std::vector<uint8_t>& bytes)
{
    EditLumpImage t{};
    t.size = (int32_t)bytes.size();
    t.image = (uint8_t*)malloc(bytes.size());
    std::memcpy(t.image, bytes.data(), bytes.size());
    std::memcpy(&t.count, bytes.data(), 4);
    return t;
}

// A copy, so a snapshot taken before an edit can be compared with the table afterwards.
std::vector<uint8_t> BytesOf(const EditLumpImage& t) { return std::vector<uint8_t>(t.image, t.image + t.size); }

std::string NameAt(const char* p) { return std::string(p, strnlen(p, 8)); }

// The merge log written since OpenMergeLog, closed.
std::string TakeMergeLog()
{
    // Closing comes first so that all buffered text is in the file before it is read.
    CloseMergeLog();
    std::ifstream in(gProgramDir + "/VoskMerge.LOG");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sizes in bytes of a texture record's header and of one patch in it; countWord is the position of
// the patch count in the header, in 16-bit words. For Doom, word 10 is byte 20, the last two of
// the 22 bytes.
struct Layout {
    int32_t def, patch, countWord;
};
constexpr Layout kDoom{22, 10, 10}, kStrife{18, 6, 8};

// The record layout lives in globals that tests switch freely. SetUp notes it after the reset and
// TearDown puts it back, so a test that ends in the Strife layout does not affect the next one.
class TextureTables : public ::testing::Test {
protected:
    Layout saved{};
    void SetUp() override
    {
        ResetPicturesForTest();
        saved = {gTextureDefSize, gPatchDefSize, gPatchCountWord};
    }
    void TearDown() override
    {
        FreeEditTables();
        SetLayout(saved);
        CloseWads('A', 1, 0);
    }
    void SetLayout(Layout l)
    {
        gTextureDefSize = l.def;
        gPatchDefSize = l.patch;
        gPatchCountWord = l.countWord;
    }
    // The PNAMES names of every patch of entry i, in order.
    static std::vector<std::string> PatchNames(const EditLumpImage& t, int32_t i, const EditLumpImage& pnames)
    {
        // Resolves the numbers to names, because inserting or deleting a PNAMES entry changes the
        // numbers while the pictures must stay the same.
        std::vector<std::string> out;
        for (int32_t j = 0; j < TextureEntryPatchCount(&t, i); j++) {
            int16_t x, y, p;
            GetTextureEntryPatch(&t, i, j, &x, &y, &p);
            out.push_back(NameAt(EditPnameAt(&pnames, p)));
        }
        return out;
    }
};

TEST_F(TextureTables, FreedoomTablesLoadWithoutQuestions)
{
    struct Case {
        const char* path;
        int32_t texture1, texture2, pnames;
        const char* first;
    } cases[] = {{kFreedoom2, 903, 0, 995, "AASHITTY"}, {kFreedoom1, 741, 162, 994, "AASTINKY"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Both games run in one test, so each round starts from a reset and closes its WADs at the
        // end.
        ResetPicturesForTest();
        ASSERT_TRUE(OpenGameFile(c.path));
        ASSERT_EQ(LoadEditTables(nullptr), 1);
        EXPECT_EQ(gEditTexture1.count, c.texture1);
        EXPECT_EQ(gEditTexture2.count, c.texture2);
        EXPECT_EQ(gEditPnames.count, c.pnames);
        EXPECT_EQ(NameAt(TextureEntryName(&gEditTexture1, 0)), c.first);
        EXPECT_EQ(HeadlessCountLog("message", ""), 0);
        // Untouched tables are the lumps byte for byte.
        EXPECT_EQ(BytesOf(gEditTexture1), MasterLumpBytes("TEXTURE1"));
        EXPECT_EQ(BytesOf(gEditPnames), MasterLumpBytes("PNAMES"));
        CloseWads('A', 1, 0);
    }
}

TEST_F(TextureTables, PatchNamesKeepEveryTextureOnItsPictures)
{
    SetLayout(kDoom);
    EditLumpImage pnames = ImageOf(Pnames({"A", "B", "C"}));
    EditLumpImage t1 = ImageOf(TextureLump({{"ONE", 64, 64, {{0, 0, 0}, {8, 8, 2}}}, {"TWO", 64, 64, {{0, 0, 1}}}}));
    EditLumpImage t2 = ImageOf(TextureLump({{"THREE", 64, 64, {{0, 0, 2}, {0, 0, 1}}}}));
    // After the middle name: references 2 and up rise, the pictures stay.
    EXPECT_EQ(InsertEditPname(&pnames, &t1, &t2, 1, "NEW"), 2);
    EXPECT_EQ(pnames.count, 4);
    // The 4-byte count and four names of 8 bytes: 36.
    EXPECT_EQ(pnames.size, 4 + 8 * 4);
    // The table is now A, B, NEW, C, so ONE's second reference went from 2 to 3 and still means C.
    EXPECT_EQ(PatchNames(t1, 0, pnames), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(PatchNames(t2, 0, pnames), (std::vector<std::string>{"C", "B"}));
    // After the last name it is appended.
    EXPECT_EQ(InsertEditPname(&pnames, &t1, &t2, 3, "LAST"), 4);
    EXPECT_EQ(NameAt(EditPnameAt(&pnames, 4)), "LAST");
    const char* user = nullptr;
    // Entry 3 is C, used by ONE and THREE. The name handed back is that of the first user.
    EXPECT_EQ(CountPnameUses(&t1, &t2, 3, &user), 2);
    EXPECT_EQ(NameAt(user), "ONE");
    // Entry 2 is NEW, which no texture uses; the pointer left by the previous call must be cleared
    // to null.
    EXPECT_EQ(CountPnameUses(&t1, &t2, 2, &user), 0);
    EXPECT_EQ(user, nullptr);
    // Deleting the unused name lowers the references above it.
    EXPECT_EQ(RemoveEditPname(&pnames, &t1, &t2, 2), 1);
    EXPECT_EQ(pnames.count, 4);
    EXPECT_EQ(PatchNames(t1, 0, pnames), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(PatchNames(t2, 0, pnames), (std::vector<std::string>{"C", "B"}));
    // LAST moved from 4 to 3 with the deletion, and the search ignores letter case.
    EXPECT_EQ(FindPnameInTable(&pnames, "last"), 3);
    // A reference outside PNAMES stops an add before anything changes.
    EditLumpImage bad = ImageOf(TextureLump({{"BAD", 8, 8, {{0, 0, 9}}}}));
    std::vector<uint8_t> before = BytesOf(pnames);
    // Reference 9 is beyond the four names. The references are checked before the table is
    // touched, so PNAMES stays byte for byte the same. The second texture table may be null.
    EXPECT_EQ(InsertEditPname(&pnames, &bad, nullptr, 0, "X"), -1);
    EXPECT_EQ(BytesOf(pnames), before);
    for (EditLumpImage* t : {&pnames, &t1, &t2, &bad})
        FreeEditLumpImage(t);
}

TEST_F(TextureTables, TexturesInsertAndRemoveInBothLayouts)
{
    for (Layout layout : {kDoom, kStrife}) {
        SCOPED_TRACE(layout.def);
        SetLayout(layout);
        bool strife = layout.def == 18;
        EditLumpImage pnames = ImageOf(Pnames({"P0", "P1"}));
        EditLumpImage t =
            ImageOf(TextureLump({{"FIRST", 64, 64, {{0, 0, 0}}}, {"SECOND", 32, 32, {{0, 0, 1}}}}, strife));
        std::vector<uint8_t> original = BytesOf(t);
        // Starts zeroed, so slots that are given no name count as unused. Slots 0, 1 and 5 are
        // filled to show that gaps are closed: the entry gets two patches, P1 and P0, which read
        // back in slots 0 and 1.
        TextureWorkRecord work{};
        SetLumpNameField(work.name, "ADDED");
        work.width = 16;
        work.height = 8;
        work.flags = TEXTURE_WORLD_UNITS;
        work.scaleX = 16;
        SetLumpNameField(work.slots[0].name, "P1");
        work.slots[0].x = -3;
        SetLumpNameField(work.slots[1].name, "badindex");  // not in PNAMES: dropped
        SetLumpNameField(work.slots[5].name, "p0");
        work.slots[5].y = 7;
        // After the last entry: at the end of the image.
        ASSERT_EQ(InsertTextureEntry(nullptr, &t, 1, &work, &pnames), 1);
        ASSERT_EQ(t.count, 3);
        // Growth is one 4-byte offset, one header and two patches: 4 + 22 + 20 = 46 bytes for
        // Doom, 4 + 18 + 12 = 34 for Strife.
        EXPECT_EQ(t.size, (int32_t)original.size() + 4 + layout.def + 2 * layout.patch);
        // The last entry ends exactly where the image ends, so the insert left no gap.
        EXPECT_EQ(TextureEntryOffset(&t, 2) + TextureEntrySize(&t, 2), t.size);
        EXPECT_EQ(CheckTextureLump(nullptr, t.image, t.size, nullptr), 1);
        TextureWorkRecord back{};
        ReadTextureEntry(&t, 2, &pnames, TEXTURE_WORK_SLOTS, &back);
        EXPECT_EQ(NameAt(back.name), "ADDED");
        EXPECT_EQ(back.flags, TEXTURE_WORLD_UNITS);
        EXPECT_EQ(back.scaleX, 16);
        EXPECT_EQ(back.width, 16);
        EXPECT_EQ(NameAt(back.slots[0].name), "P1");
        EXPECT_EQ(back.slots[0].x, -3);
        EXPECT_EQ(NameAt(back.slots[1].name), "P0");
        EXPECT_EQ(back.slots[1].y, 7);
        // At the front, then removed again: the image is as it was.
        ASSERT_EQ(InsertTextureEntry(nullptr, &t, -1, &work, &pnames), 1);
        EXPECT_EQ(NameAt(TextureEntryName(&t, 0)), "ADDED");
        EXPECT_EQ(NameAt(TextureEntryName(&t, 1)), "FIRST");
        // With the front copy gone, the one added first is back at index 2, where the next call
        // removes it.
        ASSERT_EQ(RemoveTextureEntry(&t, 0), 1);
        ASSERT_EQ(RemoveTextureEntry(&t, 2), 1);
        EXPECT_EQ(BytesOf(t), original);
        // Two entries are left, so index 2 is out of range and the call returns 0.
        EXPECT_EQ(RemoveTextureEntry(&t, 2), 0);
        // No usable slot: refused, nothing changes.
        TextureWorkRecord none{};
        SetLumpNameField(none.slots[0].name, "badindex");
        EXPECT_EQ(InsertTextureEntry(nullptr, &t, 0, &none, &pnames), 0);
        EXPECT_EQ(BytesOf(t), original);
        // An empty table (a game without TEXTURE2) gets its image.
        EditLumpImage empty{};
        // The index names the entry to insert after, and -1 means the front, the only place an
        // empty table has. The call has to allocate the image, as there is none yet.
        ASSERT_EQ(InsertTextureEntry(nullptr, &empty, -1, &work, &pnames), 1);
        EXPECT_EQ(empty.count, 1);
        EXPECT_EQ(CheckTextureLump(nullptr, empty.image, empty.size, nullptr), 1);
        for (EditLumpImage* e : {&pnames, &t, &empty})
            FreeEditLumpImage(e);
    }
}

TEST_F(TextureTables, EntriesWithMorePatchesThanTheRecordTakesAreCut)
{
    SetLayout(kDoom);
    EditLumpImage pnames = ImageOf(Pnames({"P0"}));
    // 90 patches exceed both limits: the shown slots stop at 40, and a request for 200 stops at
    // the 80 that the work record holds.
    std::vector<TexturePatchDef> many(90, TexturePatchDef{0, 0, 0});
    EditLumpImage t = ImageOf(TextureLump({{"MANY", 8, 8, many}}));
    TextureWorkRecord work{};
    ReadTextureEntry(&t, 0, &pnames, TEXTURE_SHOWN_SLOTS, &work);
    EXPECT_EQ(CountUsableSlots(&work, &pnames), 40);
    ReadTextureEntry(&t, 0, &pnames, 200, &work);
    EXPECT_EQ(CountUsableSlots(&work, &pnames), 80);
    FreeEditLumpImage(&pnames);
    FreeEditLumpImage(&t);
}

TEST_F(TextureTables, DamagedLumpsAreRefusedOrReported)
{
    SetLayout(kDoom);
    std::vector<uint8_t> one = TextureLump({{"ONE", 8, 8, {{0, 0, 0}}}});
    // Count 4, offset 4, header 22 and one patch 10. The cases below rest on these positions.
    ASSERT_EQ(one.size(), 40u);
    std::vector<uint8_t> holed = one;
    // Adds four zero bytes that no entry accounts for.
    holed.resize(44);
    std::vector<uint8_t> outside = one;
    // Low byte of the only offset, which was 8; 200 is past the 40 bytes.
    outside[4] = 200;  // the entry's offset lies past the lump
    std::vector<uint8_t> huge = one;
    // Top byte of the count, making it 0x7f000001. Four bytes of offset for each entry would not
    // even fit in 32 bits, so the size check must not overflow.
    huge[3] = 0x7f;  // a count that needs more than the lump
    // In the Strife case the patch count is read from byte 16 of a Doom record, which is zero
    // there. The entry thus seems to need only its 18-byte header, while 32 bytes lie between its
    // offset and the end of the lump. Answering the size question with IDNO refuses the lump,
    // IDYES accepts it.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Layout layout;
        int answer;  // to the size question
        int result, count;
        const char* message;  // "" none
    } cases[] = {
        {"one entry", one, kDoom, IDYES, 1, 1, ""},
        {"read as Strife", one, kStrife, IDNO, 0, 0, "Entry=0 Texture      ONE actual size=32, should be=18"},
        {"empty space at the end", holed, kDoom, IDYES, 1, 1, "TEXTURE size is 44 but should be 40"},
        {"offset outside", outside, kDoom, IDYES, 0, 0, "TEXTURE1 entry 0 at offset 200 lies outside"},
        {"count past the lump", huge, kDoom, IDYES, 0, 0, "needs more than the lump's 40 bytes"},
        {"shorter than 28 bytes", std::vector<uint8_t>(one.begin(), one.begin() + 20), kDoom, IDYES, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the messages and answers of the previous case, so the counts below belong to this
        // case alone.
        HeadlessReset();
        SetLayout(c.layout);
        HeadlessAnswer("size discrepancy", c.answer);
        if (c.result == 0 || c.message[0])
            HeadlessAnswer("", IDOK);
        // Preset to a value no case expects, which proves that the check writes the count on
        // refusal too.
        int32_t count = -1;
        EXPECT_EQ(CheckTextureLump(nullptr, c.bytes.data(), (int32_t)c.bytes.size(), &count, "TEXTURE1"), c.result);
        EXPECT_EQ(count, c.count);
        if (c.message[0])
            EXPECT_EQ(HeadlessCountLog("message", c.message), 1);
        else
            EXPECT_EQ(HeadlessCountLog("message", ""), 0);
    }
    // Claims three names, which need 28 bytes, but holds two in 20.
    std::vector<uint8_t> names = Pnames({"A", "B"}, 3);
    HeadlessAnswer("", IDOK);
    EXPECT_EQ(CheckPnamesLump(nullptr, names.data(), (int32_t)names.size()), 0);
    EXPECT_EQ(HeadlessCountLog("message", "PNAMES count 3"), 1);
}

TEST_F(TextureTables, ChecksLogTheFreedoomFindings)
{
    ASSERT_TRUE(OpenGameFile(kFreedoom2));
    ASSERT_EQ(LoadEditTables(nullptr), 1);
    ASSERT_EQ(OpenMergeLog(nullptr), 1);
    EXPECT_EQ(CheckPnamesGraphics(nullptr, gEditPnames.image, gEditPnames.size), 0);
    EXPECT_EQ(CheckTextureCoverage(nullptr, gEditTexture1.image, gEditTexture1.size, gEditTexture1.count,
                                   gEditPnames.image, gEditPnames.count),
              1);
    EXPECT_EQ(CheckDuplicateTextures(nullptr, gEditTexture1.image, gEditTexture1.size, gEditTexture1.count,
                                     gEditTexture2.image, gEditTexture2.size, gEditTexture2.count),
              0);
    EXPECT_EQ(CheckDuplicatePnames(nullptr, gEditPnames.image, gEditPnames.size), 0);
    EXPECT_EQ(ReportUnusedPnames(&gEditPnames, &gEditTexture1, &gEditTexture2), 6);
    std::string log = TakeMergeLog();
    // The log sets these names right-aligned in eight columns, hence the two blanks before BLITB0.
    for (const char* name : {"WALL04_9", "WALL04_A", "WALL04_B", "WALL04_C", "WALL59_1", "  BLITB0"})
        EXPECT_NE(log.find(std::string("Patchname= ") + name + " not used\n"), std::string::npos) << name;
    EXPECT_NE(log.find("\nTotal Pnames not Used= 6\n"), std::string::npos);
    EXPECT_NE(log.find("** Checking 995 PNAMES to the all WADS loaded **\n\n"), std::string::npos);
    EXPECT_NE(log.find("\nTotal Palette Pixels not used by any TEXTURE graphic = 10\n"), std::string::npos) << log;
    EXPECT_NE(log.find("All Texture lumps found\n"), std::string::npos);
    // The position counts pixels row by row: 15360 is 120 times 128, the first pixel of row 120.
    EXPECT_NE(log.find("AQTRIM03 128x128 (15 patches) not completely covered at 15360\n"), std::string::npos);
    EXPECT_NE(log.find("There are no duplicate TEXTURE names\n"), std::string::npos);
    EXPECT_NE(log.find("There are no duplicate PNAMES names\n"), std::string::npos);

    // Opening the log again starts it afresh, so the list heading is expected at its very
    // beginning.
    ASSERT_EQ(OpenMergeLog(nullptr), 1);
    int32_t p = FindPnameInTable(&gEditPnames, "BCRATEM1");
    // The result only tells whether the patch is used; the number of uses, 65, goes to the log.
    EXPECT_EQ(ListTexturesUsingPatch(nullptr, "BCRATEM1", p), 1);
    EXPECT_EQ(ListTexturesUsingPatch(nullptr, "NOSUCHPA", 0), 0);
    log = TakeMergeLog();
    EXPECT_EQ(log.substr(0, 37), "List of TEXTURES using patch name BCR");
    // The log still ends with the BCRATEM1 total, so the search for the unknown patch wrote
    // nothing after it.
    EXPECT_EQ(log.substr(log.size() - 25), "\n\nPatch is used 65 Times\n");
}

TEST_F(TextureTables, DuplicatesAndCoverageOnSmallLumps)
{
    ASSERT_TRUE(OpenGameFile(kFreedoom2));
    // The small lumps below are drawn in the Doom layout; the open game is there to supply the
    // real size of WALL00_1.
    SetLayout(kDoom);
    ASSERT_EQ(OpenMergeLog(nullptr), 1);
    std::vector<uint8_t> names = Pnames({"WALL00_1", "wall00_1", "B", "WALL00_1"});
    EXPECT_EQ(CheckDuplicatePnames(nullptr, names.data(), (int32_t)names.size()), 2);
    // WALL00_1 is 64 x 128 in freedoom2.
    std::vector<uint8_t> textures = TextureLump({
        {"HALF", 128, 8, {{0, 0, 0}}},
        {"LEFT", 64, 8, {{-32, 0, 0}, {32, 0, 0}}},
        {"GONE", 64, 8, {{-64, 0, 0}}},
        {"BADSIZE", -4, -4, {{0, 0, 0}}},
    });
    // HALF covers columns 0 to 63 of 128, so 64 is its first hole. LEFT is covered: its patches
    // span -32 to 31 and 32 to 95. GONE's patch ends at column -1, left of the texture. With
    // BADSIZE that makes three findings.
    EXPECT_EQ(CheckTextureCoverage(nullptr, textures.data(), (int32_t)textures.size(), 4, names.data(), 4), 3);
    std::string log = TakeMergeLog();
    // Three equal names (in any case) make two lines.
    EXPECT_NE(log.find("\n\nduplicate PNAME "), std::string::npos);
    // Matches only the end of the name, so the test does not depend on which spelling of WALL00_1
    // is printed, yet it requires the two lines to follow each other directly.
    EXPECT_NE(log.find("_1\nduplicate PNAME "), std::string::npos);
    EXPECT_NE(log.find("_1\n\n*** 2 duplicate PNAMES names found ***\n"), std::string::npos);
    EXPECT_NE(log.find("HALF     128x8 (1 patches) not completely covered at 64\n"), std::string::npos);
    EXPECT_EQ(log.find("LEFT "), std::string::npos);
    EXPECT_NE(log.find("GONE     64x8 (1 patches) not completely covered at 0\n"), std::string::npos);
    EXPECT_NE(log.find("BADSIZE  Texture invalid size: X=-4 Y=-4\n"), std::string::npos);
}

}  // namespace
