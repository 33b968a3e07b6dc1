// Lump lookups over a slot's entry list and straight from files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/lumps.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "platform/headless.h"
#include "testsupport/wadfixture.h"

namespace {

// A slot whose list is drawn by the test: name, owner, kind, mark.
struct DrawnEntry {
    const char* name;
    // In the lists below owner 0 stands for the IWAD and a higher number for a PWAD, so the owner
    // of a result tells which of several lumps of one name was picked.
    int16_t owner;
    uint16_t kind;
    uint16_t mark;
};

class LumpLookup : public ::testing::Test {
protected:
    void SetUp() override { ResetEditorForTest(); }
    // The slots were marked open without a file behind them, so they are set free again before the
    // next test.
    void TearDown() override
    {
        for (int i = 0; i < 4; i++)
            gWadSlots[i].state = SLOT_FREE;
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    // The slot returned points into the fixture's own list: a second call refills that list, and
    // entries found before it must not be used afterwards.
    WadSlot* Draw(const std::vector<DrawnEntry>& drawn)
    {
        list.assign(drawn.size(), WadEntry{});
        for (size_t i = 0; i < drawn.size(); i++) {
            SetLumpNameField(list[i].name, drawn[i].name);
            list[i].ownerSlot = drawn[i].owner;
            list[i].kind = drawn[i].kind;
            list[i].mark = drawn[i].mark;
            // The size holds the entry's index, so a test can tell which entry came back: DEMO1
            // drawn fourth has size 3.
            list[i].size = (int32_t)i;
        }
        for (int i = 0; i < 4; i++)
            gWadSlots[i].state = SLOT_OPEN;  // no file is reopened
        slot.entries = list.data();
        slot.entryCount = (int32_t)list.size();
        return &slot;
    }
    WadSlot slot{};
    std::vector<WadEntry> list;
};

TEST_F(LumpLookup, BackwardForwardAndSkippingFlagged)
{
    // Three lumps share one name, in the order of slots 0, 1 and 2. The backward search meets slot
    // 2's first, the one passing over flagged entries goes on to slot 1's, and the forward search
    // stops at slot 0's.
    WadSlot* s =
        Draw({{"PLAYPAL", 0, 0, 0}, {"PLAYPAL", 1, 0, 0}, {"playpal", 2, 0, ENTRY_MARK_SKIP}, {"DEMO1", 2, 0, 0}});
    EXPECT_EQ(FindLump(s, "PLAYPAL", 0)->ownerSlot, 2);
    EXPECT_EQ(FindLumpSkipFlagged(s, "PLAYPAL", 0)->ownerSlot, 1);
    EXPECT_EQ(FindLumpForward(s, "PLAYPAL", 0)->ownerSlot, 0);
    EXPECT_EQ(FindLump(s, "NOTHERE", 0), nullptr);
    EXPECT_EQ(GetLumpAtIndex(s, "DEMO1", 3, 0, nullptr, nullptr)->size, 3);
    // The index has to hold the very name asked for: 2 holds a PLAYPAL, 4 is one past the last
    // entry, and -1 lies before the first.
    EXPECT_EQ(GetLumpAtIndex(s, "DEMO1", 2, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLumpAtIndex(s, "DEMO1", 4, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLumpAtIndex(s, "DEMO1", -1, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(FindEntryInArray(list.data(), 0, "DEMO1"), nullptr);
    EXPECT_EQ(FindEntryInArray(nullptr, 4, "DEMO1"), nullptr);
}

TEST_F(LumpLookup, OfKindPrefersAPwadLumpOfAnotherKind)
{
    // IWAD picture WALL (kind 2) and a PWAD lump WALL of another kind: the
    // PWAD's wins and receives the mark.
    WadSlot* s = Draw({{"WALL", 0, 2, 0}, {"WALL", 1, 5, 0}, {"SKY", 0, 2, 0}, {"SKY", 2, 2, 3}});
    // The third argument is the mark and the fourth the kind. No WALL has mark 3 beforehand, so
    // the mark checked below was written by the lookup itself.
    WadEntry* wall = FindLumpOfKind(s, "WALL", 3, 2);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->ownerSlot, 1);
    EXPECT_EQ(wall->mark, 3);
    EXPECT_EQ(FindLumpOfKind(s, "SKY", 3, 2)->ownerSlot, 2);  // kind and mark agree
    EXPECT_EQ(FindLumpOfKind(s, "SKY", 5, 2)->ownerSlot, 2);  // the PWAD fallback
    EXPECT_EQ(FindLumpOfKind(s, "SKY", 0, 0)->ownerSlot, 2);
    EXPECT_EQ(FindLumpOfKind(s, "NONE", 0, 2), nullptr);
}

TEST_F(LumpLookup, LevelCountOfTheEntryFound)
{
    // BEHAVIOR among the lumps after the marker makes this format 2, and the count of 4 includes
    // the marker.
    WadSlot* s = Draw({{"MAP01", 0, 0, 0}, {"THINGS", 0, 0, 0}, {"LINEDEFS", 0, 0, 0}, {"BEHAVIOR", 0, 0, 0}});
    int format = -1, count = -1;
    ASSERT_NE(FindLumpWithLevelCount(s, "MAP01", 0, &format, &count), nullptr);
    EXPECT_EQ(format, 2);
    EXPECT_EQ(count, 4);
    // THINGS belongs to a level but doesn't start one, so the format is reset from 2 to 0.
    ASSERT_NE(GetLumpAtIndex(s, "THINGS", 1, 0, &format, &count), nullptr);
    EXPECT_EQ(format, 0);
}

TEST_F(LumpLookup, NameIndexComesFirst)
{
    WadSlot* s = Draw({{"BRICK", 0, 0, 0}, {"BRICK", 1, 0, 0}});
    TextureNameEntry index[1] = {};
    SetLumpNameField(index[0].name, "BRICK");
    index[0].entryNumber = 0;
    // The global index points at a local array for a while, so both globals are put back at the
    // end. The checks between are EXPECT ones, which don't leave the test early and skip that.
    TextureNameEntry* savedIndex = gNameIndex;
    int32_t savedCount = gNameIndexCount;
    gNameIndex = index;
    gNameIndexCount = 1;
    // The index names entry 0, while a backward search would give slot 1's BRICK; the answer 0
    // shows that the index was asked first.
    EXPECT_EQ(FindLumpUsingNameIndex(s, "BRICK", 0)->ownerSlot, 0);
    index[0].entryNumber = 9;  // outside the slot
    EXPECT_EQ(LookupNameIndex(s, "BRICK"), nullptr);
    // With the index entry unusable, the lookup falls back to the backward search and finds slot
    // 1's lump.
    EXPECT_EQ(FindLumpUsingNameIndex(s, "BRICK", 0)->ownerSlot, 1);
    gNameIndex = savedIndex;
    gNameIndexCount = savedCount;
}

TEST(LumpFiles, FindInPwadFileAndLevelFormatOfAFile)
{
    std::string dir = MakeTempDir();
    WadBuilder pwad;
    // The level is added first, so its marker is directory entry 0, and BEHAVIOR comes right
    // behind its lumps.
    AddDoomLevel(pwad, "MAP03", MakeRoom());
    pwad.Add("BEHAVIOR", std::vector<uint8_t>(4, 0));
    pwad.Add("DEMO1", std::vector<uint8_t>(5, 0));
    std::string path = pwad.Write(dir + "p.wad");
    int status = 9;
    // The status tells the outcomes apart: 1 found, 0 no such lump, -2 no such file, and -1 for
    // freedoom2.wad, which is an IWAD and refused although it holds a PLAYPAL.
    WadDiskEntry* demo = FindLumpInPwadFile(path.c_str(), "demo1", &status);
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(demo->size, 5);
    EXPECT_EQ(FindLumpInPwadFile(path.c_str(), "DEMO2", &status), nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(FindLumpInPwadFile((dir + "none.wad").c_str(), "DEMO1", &status), nullptr);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(FindLumpInPwadFile(kFreedoom2, "PLAYPAL", &status), nullptr);
    EXPECT_EQ(status, -1);

    FILE* f = fopen(path.c_str(), "rb");
    // An index of -1 searches by name; 0 and 1 below judge that one directory entry instead. The
    // result is 2 for a level with BEHAVIOR, 1 for one without, and 0 for no level.
    EXPECT_EQ(FindLevelInWadFile(f, "MAP03", -1), 2);
    EXPECT_EQ(FindLevelInWadFile(f, "MAP04", -1), 0);
    EXPECT_EQ(FindLevelInWadFile(f, "", 0), 2);
    EXPECT_EQ(FindLevelInWadFile(f, "", 1), 0);  // THINGS is no marker
    fclose(f);
    f = fopen(kFreedoom2, "rb");
    EXPECT_EQ(FindLevelInWadFile(f, "MAP32", -1), 1);
    fclose(f);
}

}  // namespace

TEST(LumpNames, CompareOverEightCharactersIgnoringTheCaseOfLettersOnly)
{
    struct Case {
        const char* a;
        const char* b;
        // The expected answer holds for both orders of the two names.
        int equal;
    } cases[] = {
        {"TEXTURE1", "texture1", 1},
        {"W94_1", "w94_1", 1},
        {"ABCDEFGHIJ", "abcdefghXY", 1},
        {"DOOR", "DOORTRAK", 0},
        {"DOOR", "DOOR\0X", 1},
        {"@A", "`A", 0},
        {"[", "{", 0},
        {"A", "B", 0},
        {"", "", 1},
        {"\xC0", "\xE0", 0},
        {"SW1_1", "SW1_2", 0},
        {"-", "-", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LumpNamesEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(LumpNamesEqual(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}
