// The project's PWAD lists: reopening a listed file in place, compaction
// that keeps the open slots on their entries, the recent list, and a full
// list refused without ending the program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/coresettings.h"
#include "core/projectwads.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "testsupport/wadfixture.h"

namespace {

// Checks that the project's PWAD list and the open WAD slots stay in step while files are added,
// reopened, refused and compacted. An open slot refers to its list entry by both pointer and
// index, so whatever moves an entry must update the two together. The lists are global arrays,
// cleared before each test, and an entry whose first byte is zero is free. The main IWAD is opened
// first and the PWADs are small files written to a temporary directory.
class ProjectWads : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        ResetEditorForTest();
        dir = MakeTempDir();
        memset(gProjectWadList, 0, sizeof gProjectWadList);
        memset(gRecentPwadList, 0, sizeof gRecentPwadList);
        char* iwad = gMainIwadPath;
        snprintf(iwad, 128, "%s", kFreedoom2);
        ASSERT_EQ(0, OpenWad(iwad, "IWAD", 0));
    }
    void TearDown() override
    {
        CloseWads('A', 1, 0);
        // An answer left over means that an expected message window never came up.
        EXPECT_EQ(0, HeadlessUnusedAnswers());
    }
    std::string Pwad(const std::string& name)
    {
        WadBuilder wad;
        wad.Add(name.substr(0, 6) + "LMP", {1, 2, 3});
        return wad.Write(dir + name + ".wad");
    }
};

TEST_F(ProjectWads, ListedFileReopensInPlaceAndKeepsItsEntry)
{
    std::string a = Pwad("a"), b = Pwad("b");
    int slotA = AddWadToProject(a.c_str(), 0);
    int slotB = AddWadToProject(b.c_str(), 0);
    ASSERT_GT(slotA, 0);
    ASSERT_GT(slotB, 0);
    EXPECT_EQ(1, gWadSlots[slotB].nameIndex);
    // The slot number may differ after reopening, so the checks below use the returned one.
    int again = AddWadToProject(b.c_str(), 0);
    EXPECT_GT(again, 0);
    EXPECT_EQ(b, gProjectWadList[1]) << "the same entry";
    EXPECT_EQ(0, gProjectWadList[2][0]);
    // This compares addresses, not text: the slot must point into the list itself.
    EXPECT_EQ(gProjectWadList[1], gWadSlots[again].name);
}

TEST_F(ProjectWads, CompactionClosesEveryGapAndRepointsTheSlots)
{
    std::string a = Pwad("a"), b = Pwad("b"), c = Pwad("c");
    AddWadToProject(a.c_str(), 0);
    AddWadToProject(b.c_str(), 0);
    int slotC = AddWadToProject(c.c_str(), 0);
    // Two adjacent gaps before c.
    memmove(gProjectWadList[4], gProjectWadList[2], 260);
    gProjectWadList[2][0] = 0;
    // The slot has to follow the entry moved by hand, or compaction would not recognise it as the
    // owner of entry 4.
    gWadSlots[slotC].name = gProjectWadList[4];
    gWadSlots[slotC].nameIndex = 4;
    gProjectWadList[1][0] = 0;  // b given up
    // With b cleared, entries 1 to 3 are all free, so c has to move three places, from 4 to 1.
    CompactProjectWadList();
    EXPECT_EQ(a, gProjectWadList[0]);
    EXPECT_EQ(c, gProjectWadList[1]);
    for (int i = 2; i < 6; i++)
        EXPECT_EQ(0, gProjectWadList[i][0]) << i;
    EXPECT_EQ(gProjectWadList[1], gWadSlots[slotC].name);
    EXPECT_EQ(1, gWadSlots[slotC].nameIndex);
}

TEST_F(ProjectWads, RecentListKeepsTwentyNewestFirst)
{
    // One more than the list holds: number 0 drops out and number 1 becomes the last entry.
    for (int i = 0; i < 21; i++)
        AddRecentPwad(("/w/" + std::to_string(i) + ".wad").c_str());
    EXPECT_STREQ("/w/20.wad", gRecentPwadList[0]);
    EXPECT_STREQ("/w/1.wad", gRecentPwadList[19]) << "the oldest dropped out";
    AddRecentPwad("/W/5.WAD");  // the same file in other case moves up
    EXPECT_STREQ("/W/5.WAD", gRecentPwadList[0]);
    EXPECT_STREQ("/w/20.wad", gRecentPwadList[1]);
    int fives = 0;
    // Ignoring case, an old spelling left behind would make this 2.
    for (int i = 0; i < 20; i++)
        fives += strcasecmp(gRecentPwadList[i], "/w/5.wad") == 0;
    EXPECT_EQ(1, fives);
}

TEST_F(ProjectWads, FullListIsRefusedWithTheFileLimitMessage)
{
    // The files need not exist; a non-empty name is enough to occupy an entry.
    for (int i = 0; i < gProjectWadCapacity; i++)
        snprintf(gProjectWadList[i], 260, "%s/x%d.wad", dir.c_str(), i);
    std::string a = Pwad("a");
    AnswerMessageWindow("File Limit", 1);
    EXPECT_EQ(0, AddWadToProject(a.c_str(), 0));
    // A refused file must not stay open without a list entry.
    EXPECT_EQ(0, FindOpenWadByName(a.c_str()));
    memset(gProjectWadList, 0, sizeof gProjectWadList);
}

TEST_F(ProjectWads, WadlistLinesNameTheIwadAndEachOpenFile)
{
    std::string a = Pwad("a");
    int slot = AddWadToProject(a.c_str(), 0);
    std::vector<std::string> lines = FormatWadlistLines();
    ASSERT_EQ(2u, lines.size());
    gLevelListCount = 32;
    lines = FormatWadlistLines();
    EXPECT_EQ(std::string("    32\tlevels\t IWAD\t") + kFreedoom2, lines[0]);
    // The slot number is padded to three columns, so one digit gets two blanks and two digits get
    // one.
    EXPECT_EQ("0    EXTRA\tPatch" + std::string(slot < 10 ? "  " : " ") + std::to_string(slot) + "\t" + a, lines[1]);
    // -1 marks the IWAD's line as no list entry; the PWAD's line gives back its index, 0.
    EXPECT_EQ(-1, ParseWadlistLine(lines[0].c_str()));
    EXPECT_EQ(0, ParseWadlistLine(lines[1].c_str()));
}

}  // namespace
