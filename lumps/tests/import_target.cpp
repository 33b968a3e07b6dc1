// import_target.cpp - the import target's directory in memory: loading
// with level lumps hidden behind their markers, bad and reserved names,
// and the edits (delete, insert, move, rename with a GL level).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lumps/importtarget.h"
#include "lumps/tests/lumps_fixture.h"
#include "platform/headless.h"
#include "testsupport/wadfixture.h"

namespace {

class ImportTarget : public ::testing::Test {
protected:
    void SetUp() override { ResetLumpsForTest(); }
    void TearDown() override
    {
        if (stream)
            fclose(stream);
    }
    // Loads the WAD built as the target; its shown rows.
    std::vector<std::string> Load(const WadBuilder& wad)
    {
        std::string path = wad.Write(MakeTempDir() + "/target.wad");
        stream = fopen(path.c_str(), "rb");
        std::vector<std::string> rows;
        EXPECT_EQ(1, LoadTargetDirectory(nullptr, stream, 0, &rows));
        return rows;
    }
    // Every entry's name in list order.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const ImportTargetEntry& e : gImportTargetList)
            names.push_back(std::string(e.name, strnlen(e.name, 8)));
        return names;
    }
    // A Doom level, with GL nodes when gl.
    static void AddLevel(WadBuilder& wad, const std::string& name, bool gl)
    {
        AddDoomLevel(wad, name, MakeRoom());
        if (gl)
            for (const char* lump : {"GL_", "GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES"})
                wad.Add(std::string(lump) == "GL_" ? "GL_" + name : lump, {1});
    }
    FILE* stream = nullptr;
};

TEST_F(ImportTarget, LoadShowsLevelsByTheirMarkersAndNamesBadEntries)
{
    // A THINGS entry first, outside any level: reported, kept.
    WadBuilder wad;
    wad.Add("THINGS", {3});
    AddLevel(wad, "MAP01", true);
    wad.Add(std::string("\xc8XX", 3), {2}).Add("DEMO1", {1}).Add(std::string("\x01", 1));
    AnswerMessageWindow("Lump Name Reserverd", 1);
    AnswerMessageWindow("Lump Names", 1);
    std::vector<std::string> rows = Load(wad);
    EXPECT_EQ((std::vector<std::string>{"THINGS", "MAP01", "bad0", "DEMO1", "bad1"}), rows);
    EXPECT_EQ(1, HeadlessCountLog("dialog", "Lump Name Reserverd"));
    EXPECT_EQ(1, HeadlessCountLog("dialog", "Lump Names"));
    ASSERT_EQ(1u + 16u + 3u, gImportTargetList.size());
    EXPECT_EQ(1u, gImportTargetList[16].listRow) << "the GL lumps keep their marker's row";
    EXPECT_EQ(17, gImportTargetList[17].fileEntry);
    EXPECT_EQ(-1, gImportTargetList[17].sourceRow);
    EXPECT_EQ(2u, gImportTargetList[17].listRow);
}

TEST_F(ImportTarget, LyingDirectoriesAreRefused)
{
    struct Case {
        int32_t count, offset;
    } cases[] = {{100, 12}, {1, 1 << 30}, {1, 4}, {INT32_MAX, 12}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = WadBuilder().Add("DEMO1", {1, 2, 3}).Image();
        memcpy(&bytes[4], &c.count, 4);
        memcpy(&bytes[8], &c.offset, 4);
        stream = StreamOf(bytes);
        AnswerMessageWindow("Directory Error", 1);
        std::vector<std::string> rows;
        EXPECT_EQ(-1, LoadTargetDirectory(nullptr, stream, 0, &rows)) << c.count << " at " << c.offset;
        EXPECT_TRUE(gImportTargetList.empty());
        fclose(stream);
        stream = nullptr;
    }
}

TEST_F(ImportTarget, EditsMoveLevelsWhole)
{
    WadBuilder wad;
    wad.Add("A", {1});
    AddLevel(wad, "MAP01", false);
    wad.Add("B", {2});
    AddLevel(wad, "MAP02", true);
    Load(wad);
    // Insert after a level marker: behind its last lump.
    int32_t at = InsertEmptyTargetEntry("MAP01", 1, "NEW", 1);
    EXPECT_EQ(12, at);
    EXPECT_EQ(2u, gImportTargetList[at].listRow);
    EXPECT_EQ(-1, gImportTargetList[at].fileEntry);
    // Move MAP02 (16 entries) before A; Up on nothing is the dialog's.
    ASSERT_EQ(1, MoveTargetEntry(nullptr, "A", 0, "MAP02", 4, 0));
    std::vector<std::string> names = Names();
    EXPECT_EQ("MAP02", names[0]);
    EXPECT_EQ("GL_NODES", names[15]);
    EXPECT_EQ("A", names[16]);
    HeadlessAnswer("not found", IDOK);
    EXPECT_EQ(0, MoveTargetEntry(nullptr, "NOPE", TARGET_ROW_NONE, "A", TARGET_ROW_NONE, 1));
    EXPECT_EQ(names, Names()) << "a refused move changes nothing";
    // Renaming the GL level renames its GL_ entry.
    ASSERT_EQ(1, RenameTargetEntry(nullptr, "MAP02", TARGET_ROW_NONE, "MAP03"));
    EXPECT_EQ("MAP03", Names()[0]);
    EXPECT_EQ("GL_MAP03", Names()[11]);
    // Deleting a marker deletes its level.
    EXPECT_EQ(11, DeleteTargetEntries("MAP01", TARGET_ROW_NONE));
    EXPECT_EQ((std::vector<std::string>{"MAP03", "A", "NEW", "B"}),
              std::vector<std::string>({Names()[0], Names()[16], Names()[17], Names()[18]}));
    EXPECT_EQ(19u, gImportTargetList.size());
}

}  // namespace
