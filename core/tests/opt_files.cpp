// Game definition files (.OPT) changing the built-in tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/gamedefs.h"
#include "core/gametables.h"
#include "core/iwad.h"
#include "core/opt.h"
#include "platform/headless.h"
#include "platform/msgbox.h"
#include "common/controlproject.h"
#include "common/programdir.h"
#include "common/appstate.h"
#include "common/msgdialog.h"

namespace {

// Writes small definition files into a temporary program directory, has ReadOptFile apply them and
// checks the resulting thing, linedef and sector tables. The fixture restores the built-in tables
// and selects a game before each test, since the tables are global and a read changes them.
// Whole-table comparisons go through a byte snapshot, single entries through the lookup functions.
// Where a file should raise a message, the answer is queued before the read, and a count of zero
// unused answers afterwards proves that the window appeared.
void OptTestFailure(const char* text) { ADD_FAILURE() << text; }

// Each test gets its own directory and fresh tables, so definitions from one test cannot reach the
// next.
class OptFile : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        HeadlessReset();
        HeadlessSetFailureHook(OptTestFailure);
        std::string templ = (std::filesystem::temp_directory_path() / "vosk-opt-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer with a
        // terminating zero.
        std::vector<char> name(templ.begin(), templ.end());
        name.push_back(0);
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        // The trailing slash is required because file names are appended to dir directly.
        dir = std::string(name.data()) + "/";
        ResetAppState();
        SetProgramDir(dir);
        gProgramTitle = "Voskmar test";
        // Needed before any read that reports something, as the reports are message windows.
        ASSERT_EQ(RegisterMessageWindowClass(nullptr), 1);
        FreeOptTables();
        InitGameTables();
        std::memset(&gProject, 0, sizeof gProject);
        // A bare name, which is looked up in the program directory set above.
        std::strcpy(gProject.optFile, "TEST.OPT");
        gGameKind = 2;
        gMapFormat = 2;
        SelectGameTables(2, 0);
    }

    // The next message window with this caption is closed with Enter.
    void ExpectWindow(const char* caption)
    {
        HeadlessAnswerWith(caption, [](HWND) { HeadlessKey(VK_RETURN); });
    }

    void TearDown() override
    {
        FreeOptTables();
        // With an error code the removal does not throw, so a failed cleanup cannot fail a test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void Write(const std::string& text, const char* name = "TEST.OPT")
    {
        // Binary mode writes the bytes as given, which the tests on CRLF and on a missing last
        // line end depend on.
        FILE* f = std::fopen((dir + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    // The thing, linedef and sector tables and the category menus in force.
    std::string Snapshot(bool withMenus = true)
    {
        std::string s;
        // The extra row takes in the table's end marker, so a table that grew or lost its end also
        // compares as different.
        s.append((const char*)gThingTypes, (CountTypeRows(gThingTypes) + 1) * sizeof(ThingType));
        s.append((const char*)gLineDefTypes, (CountTypeRows(gLineDefTypes) + 1) * sizeof(LineDefType));
        s.append((const char*)gSectorTypes, (CountTypeRows(gSectorTypes) + 1) * sizeof(SectorType));
        for (const TypeCategory* c : {GetThingCategories(), GetLineDefCategories(), GetSectorCategories()})
            if (withMenus)
                s.append((const char*)c, (CountCategoryRows(c) + 1) * sizeof(TypeCategory));
        return s;
    }
};

TEST_F(OptFile, ThingEntryRenamesAndSetsColourSizeAndKind)
{
    // The fields are number, sprite, description, colour, radius, height and kind.
    Write("[THINGS]\n1 \"PLAYA1\" \"First Player\" BLUE 16 56 PlayerStart1\n");
    ReadOptFile(nullptr);
    const ThingType* t = GetThingType(1);
    EXPECT_STREQ(t->description, "First Player");
    EXPECT_STREQ(t->sprite, "PLAYA1");
    EXPECT_EQ(t->colour, 1);
    EXPECT_EQ(t->radius, 16);
    EXPECT_EQ(t->height, 56);
    EXPECT_EQ(t->kind, KIND_PLAYER1);
}

TEST_F(OptFile, TheFileIsFoundWithoutRegardToCase)
{
    // The project still asks for TEST.OPT, so on a case-sensitive file system a plain open would
    // miss this file.
    Write("[THINGS]\n1 \"PLAYA1\" \"First Player\" BLUE 16 56 PlayerStart1\n", "test.opt");
    ReadOptFile(nullptr);
    EXPECT_STREQ(GetThingTypeDescription(1), "First Player");
}

TEST_F(OptFile, TheLastCharacterOfALineWithoutLineEndIsKept)
{
    // The kind word is the file's last word and has no line end after it.
    Write("[THINGS]\n1 \"PLAYA1\" \"First Player\" BLUE 16 56 PlayerStart1");
    // Losing the final 1 would leave PlayerStart, which is a keyword too, so the error would show
    // only as a wrong kind.
    ReadOptFile(nullptr);
    EXPECT_EQ(GetThingType(1)->kind, KIND_PLAYER1);  // not PlayerStart (4105)
}

TEST_F(OptFile, CrlfReadsTheSameAsLf)
{
    // The text has a comment, a new category and entries in three sections, so a stray carriage
    // return could spoil different kinds of line. Kept after KBlu, for instance, it would end up
    // in the label.
    const std::string text = "// my game\n[THINGS]\n\"My Monsters\"\n20001 \"TROOA1\" \"Big Imp\" RED 30 64 Enemy\n"
                             "5 \"BKEYA0\" \"Blue Card\" BLUE 20 16 BlueKey CHAR KBlu\n[LINEDEFS]\n"
                             "26 \"DR Blue door\" \"Blue\" RaiseDoor Skip Skip\n[SECTORS]\n9 \"Hidden\" \"Hid\"\n";
    Write(text);
    ReadOptFile(nullptr);
    std::string lf = Snapshot();
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    Write(crlf);
    ReadOptFile(nullptr);
    // A plain truth check keeps raw table bytes out of the failure output.
    EXPECT_TRUE(Snapshot() == lf);
    EXPECT_STREQ(GetThingType(5)->label, "KBlu");
    EXPECT_EQ(GetThingType(5)->shape, SHAPE_CHAR);
}

TEST_F(OptFile, ReadingTwiceGivesTheSameTablesAsOnce)
{
    // Additions, a deletion and a new category would pile up if the second read started from the
    // changed tables instead of the built-in ones.
    Write("[THINGS]\n\"My Monsters\"\n20001 \"TROOA1\" \"Big Imp\" RED 30 64 Enemy\n"
          "2003 \"LAUNA0\" \"DELETE\" RED 20 16 DELETE\n"
          "[SECTORS]\n9 \"x\" \"x\" DELETE\n\"More\"\n77 \"Seventy seven\" \"77\"\n");
    ReadOptFile(nullptr);
    std::string once = Snapshot();
    ReadOptFile(nullptr);
    EXPECT_TRUE(Snapshot() == once);
    // A missing file brings back the pristine tables.
    std::string pristineThing1 = "Player 1 Start";
    std::filesystem::remove(dir + "TEST.OPT");
    ReadOptFile(nullptr);
    // Builds the reference from scratch, so the last comparison does not rest on ReadOptFile
    // having restored the tables itself.
    InitGameTables();
    std::string fresh = Snapshot();
    Write("[THINGS]\n1 \"PLAYA1\" \"First Player\" BLUE 16 56 PlayerStart1\n");
    ReadOptFile(nullptr);
    std::filesystem::remove(dir + "TEST.OPT");
    ReadOptFile(nullptr);
    EXPECT_TRUE(Snapshot() == fresh);
    EXPECT_STREQ(GetThingType(1)->description, pristineThing1.c_str());
}

TEST_F(OptFile, DeleteTurnsTheRowIntoAFreeSlot)
{
    Write("[THINGS]\n2003 \"LAUNA0\" \"DELETE\" RED 20 16 DELETE\n[SECTORS]\n9 \"x\" \"x\" DELETE\n");
    ReadOptFile(nullptr);
    // Compared by address: a number without a row yields the shared unknown entry.
    EXPECT_EQ(GetThingType(2003), &gUnknownThingType);
    SectorType* s = GetSectorType(9);
    // On a sector line the trailing DELETE removes nothing: row 9 stays and takes the new
    // description. The unary plus hands gtest a temporary value, as its macros would otherwise
    // bind a reference to the member.
    EXPECT_EQ(+s->number, 9u);
    EXPECT_EQ(s->description[0], 'x');
}

TEST_F(OptFile, LineDefSkipKeepsLinePropertyAndTagKind)
{
    Write("[LINEDEFS]\n26 \"DR Blue door\" \"Blue\" RaiseDoor Skip Skip\n"
          "\"My Lines\"\n0x2F80 \"Crusher thing\" \"Crush\" None None LineTag ORANGE 1 2 3\n");
    ReadOptFile(nullptr);
    const LineDefType* l = GetLineDefType(26, 0);
    EXPECT_STREQ(l->description, "DR Blue door");
    EXPECT_STREQ(l->shortText, "Blue");
    // RaiseDoor replaces the floor property, while the two Skip words leave the line property at
    // the blue key and the tag kind at 0.
    EXPECT_EQ(+l->floorProperty, FLOOR_RAISEDOOR);
    EXPECT_EQ(+l->lineProperty, KIND_BLUEKEY);
    EXPECT_EQ(+l->tagKind, 0);
    // Entry numbers may be written in hexadecimal; on this line the words and values that follow
    // are all set afresh.
    const LineDefType* n = GetLineDefType(0x2F80, 0);
    EXPECT_STREQ(n->description, "Crusher thing");
    EXPECT_EQ(+n->tagKind, TAG_LINE);
    EXPECT_EQ(+n->colour, 22);
    EXPECT_EQ(+n->values[0], 1);
    EXPECT_EQ(+n->values[2], 3);
}

TEST_F(OptFile, NewCategoryFillsTheFirstSpareAndRenumbersTheMenu)
{
    std::string text = "[THINGS]\n\"My Monsters\"\n";
    for (int i = 0; i < 10; i++)
        text += std::to_string(20001 + i) + " \"TROOA1\" \"Monster " + std::to_string(i) + "\" RED 20 56 Enemy\n";
    Write(text);
    ReadOptFile(nullptr);
    const TypeCategory* cats = GetThingCategories();
    // The number in a menu text is the index plus one, so the new category at index 6 shows 7 and
    // pushes Decorations to 8.
    EXPECT_STREQ(cats[6].menuText, "&7   My Monsters");
    EXPECT_STREQ(cats[7].menuText, "&8   Decorations");
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(GetThingCategoryId(20001 + i), 0xFFFF0001u);
    EXPECT_STREQ(GetThingTypeDescription(20010), "Monster 9");
    EXPECT_EQ(GetThingType(20010)->kind, KIND_ENEMY);
}

TEST_F(OptFile, ExistingCategoryIsRenamedAndTakesEntries)
{
    Write("[THINGS]\n\"Baddies\" Enemies\n20001 \"TROOA1\" \"Big Imp\" RED 30 64 Enemy\n");
    ReadOptFile(nullptr);
    // The word after the title selects the built-in category. Only its text changes: it stays at
    // index 5, and the new entry gets its existing id.
    EXPECT_STREQ(GetThingCategories()[5].menuText, "&6   Baddies");
    EXPECT_EQ(GetThingCategoryId(20001), 0xFFFF8003u);
    EXPECT_EQ(GetThingType(20001)->radius, 30);
}

TEST_F(OptFile, ColormapSectionIsReportedAndChangesNothing)
{
    // Without the menus, only the type rows are compared.
    std::string before = Snapshot(false);
    ExpectWindow(" Info - COLORMAPS");
    Write("[COLORMAPS]\n1 \"WATERMAP\" \"Water\"\n");
    ReadOptFile(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_TRUE(Snapshot(false) == before);
}

TEST_F(OptFile, TooManyNewEntriesAreReportedOnceAndCounted)
{
    std::string text = "[THINGS]\n\"Crowd\"\n";
    // There is room for 35 new things: 21000 to 21034 fit, and the last five do not.
    for (int i = 0; i < 40; i++)
        text += std::to_string(21000 + i) + " \"TROOA1\" \"Crowd " + std::to_string(i) + "\" RED 20 56\n";
    Write(text);
    ExpectWindow(" Info - OPT errors");  // the first entry that did not fit
    ExpectWindow(" Info - OPT errors");  // the summary
    ReadOptFile(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_STREQ(GetThingTypeDescription(21034), "Crowd 34");
    EXPECT_STREQ(GetThingTypeDescription(21035), "<?unknown?>");
}

TEST_F(OptFile, MissingCategoryHeaderMakesANewCategory)
{
    // Doom's linedef table has no polyobject category.
    Write("[LINEDEFS]\n\"Polys\" Poly\n500 \"Poly thing\" \"Poly\"\n");
    // The message does not stop the read: the category is created under the first id for new ones,
    // and its entry is added.
    ExpectWindow(" Info - LineDef Category Error");
    ReadOptFile(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    const TypeCategory* c = GetLineDefCategories();
    // Stops at the end row with id 0 if the category is absent, so the text check then fails
    // instead of running past the table.
    while (c->id && c->id != 0xFFFF0001u)
        c++;
    // Skips the five-character prefix, made of the ampersand, the number and three blanks.
    EXPECT_STREQ(c->menuText + 5, "Polys");
    EXPECT_STREQ(GetLineDefType(500, 0)->description, "Poly thing");
}

TEST_F(OptFile, EntryWithoutAnyCategoryIsReportedOnce)
{
    // Both entries come before any category title, yet a single answer is queued because only the
    // first is to be reported.
    Write("[SECTORS]\n77 \"Seventy seven\" \"77\"\n78 \"Seventy eight\" \"78\"\n");
    ExpectWindow(" Info - OPT errors");
    ReadOptFile(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(GetSectorType(77), &gUnknownSectorType);
}

TEST_F(OptFile, KeywordLookups)
{
    EXPECT_EQ(FindColourKeyword("lighblue"), 9);
    // The keyword is spelled without the t, so files must use that form; an unknown word gives -1.
    EXPECT_EQ(FindColourKeyword("LIGHTBLUE"), -1);
    EXPECT_EQ(FindShapeKeyword("Char"), 5);
    EXPECT_EQ(FindThingPropertyKeyword("bridge"), 12);
    EXPECT_EQ(FindFloorPropertyKeyword("RaiseStair"), 0x1001);
    EXPECT_EQ(FindLinePropertyKeyword("Script"), 0x3001);
    EXPECT_EQ(FindTagKindKeyword("NoTag"), 0);
    // A miss has to be -1, because 0 is the valid result for NoTag.
    EXPECT_EQ(FindTagKindKeyword("Nothing"), -1);
    // Eight characters at most plus the terminating zero.
    char out[9];
    CopyTrimmed(out, "AB   ", 5, 8);
    EXPECT_STREQ(out, "AB");
    // Trailing blanks are cut, but a text of one blank stays as it is instead of becoming empty.
    CopyTrimmed(out, " ", 1, 8);
    EXPECT_STREQ(out, " ");
}

}  // namespace
