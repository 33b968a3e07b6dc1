// The four boxes, the string loader and the two logs.
#include <cstring>

#include "common/messages.h"
#include "common/msglog.h"
#include "platform/resources.h"
#include "common/tests/common_fixture.h"

using MessagesTest = CommonTest;

TEST_F(MessagesTest, BoxesCarryTheirTitlesAndAnswers)
{
    // An answer is queued before its box opens and is matched by a part of the text: "disk" fits
    // "disk 3 full".
    HeadlessAnswer("disk", IDOK);
    ErrorBox(nullptr, "disk %d full", 3);
    std::string caption;
    EXPECT_EQ("disk 3 full", LastMessage(&caption));
    EXPECT_EQ("Voskmar Error", caption);

    HeadlessAnswer("note", IDOK);
    InfoBox(nullptr, "note");
    LastMessage(&caption);
    EXPECT_EQ("Voskmar Information", caption);

    HeadlessAnswer("go on", IDYES);
    // The yes/no box turns the button into 1 or 0, whereas the three-button box below returns the
    // button's own id.
    EXPECT_EQ(1, ConfirmYesNo(nullptr, "go on?"));
    HeadlessAnswer("go on", IDNO);
    EXPECT_EQ(0, ConfirmYesNo(nullptr, "go on?"));
    LastMessage(&caption);
    EXPECT_EQ("Voskmar Confirm", caption);

    for (int answer : {IDYES, IDNO, IDCANCEL}) {
        HeadlessAnswer("save", answer);
        EXPECT_EQ(answer, ConfirmYesNoCancel(nullptr, "save?"));
    }
    // An answer left over would mean that an expected box did not appear.
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

TEST_F(MessagesTest, LongTextsAreShownWhole)
{
    // Far beyond the old fixed buffers (8096 and 512 bytes).
    std::string path(20000, 'p');
    HeadlessAnswer("", IDOK);
    ErrorBox(nullptr, "cannot open %s", path.c_str());
    EXPECT_EQ("cannot open " + path, LastMessage());
    HeadlessAnswer("", IDNO);
    ConfirmYesNoCancel(nullptr, "%s?", path.c_str());
    EXPECT_EQ(path + "?", LastMessage());
}

TEST_F(MessagesTest, ErrorLogNumbersEntriesAndIndentsFurtherTexts)
{
    ASSERT_EQ(1, OpenErrorLog(nullptr));
    // The nullptr ends the argument list. The empty text between X and Y is skipped without
    // leaving a line of its own.
    WriteErrorLog("X", "", "Y", nullptr);
    WriteErrorLog("second", nullptr);
    // A count of -1 suppresses the number for one entry: its texts run on in one line, seven
    // blanks apart. The write then raises the count to 0.
    gErrorLogCount = -1;
    WriteErrorLog("plain", "more", nullptr);
    EXPECT_EQ(0, gErrorLogCount);
    CloseErrorLog();
    EXPECT_EQ("   1. X\n       Y\n   2. second\nplain       more\n", FileText("VoskErrorLog"));
}

TEST_F(MessagesTest, ReopeningTheErrorLogStartsAfresh)
{
    ASSERT_EQ(1, OpenErrorLog(nullptr));
    WriteErrorLog("old", nullptr);
    // The log is opened again without being closed. Both file and count start over, so "new" gets
    // number 1 and "old" is gone.
    ASSERT_EQ(1, OpenErrorLog(nullptr));
    EXPECT_EQ(0, gErrorLogCount);
    WriteErrorLog("new", nullptr);
    CloseErrorLog();
    EXPECT_EQ("   1. new\n", FileText("VoskErrorLog"));
}

TEST_F(MessagesTest, LogsThatCannotBeCreatedStillCount)
{
    // A directory in the log's place cannot be opened as a file.
    std::filesystem::create_directory(dir + "VoskErrorLog");
    std::filesystem::create_directory(dir + "VoskMerge.LOG");
    HeadlessAnswer("Failed to create VoskErrorLog", IDOK);
    EXPECT_EQ(0, OpenErrorLog(nullptr));
    WriteErrorLog("lost", nullptr);
    WriteErrorLog("lost too", nullptr);
    // Without a file the entries are lost but still counted, so a caller can tell that there were
    // problems.
    EXPECT_EQ(2, gErrorLogCount);
    HeadlessAnswer("Failed to create VoskMerge.LOG", IDOK);
    EXPECT_EQ(0, OpenMergeLog(nullptr));
    WriteMergeLog("lost", nullptr);
    EXPECT_EQ(1, gMergeLogCount);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

TEST_F(MessagesTest, EnsureErrorLogOpensOnlyForTheFirstEntry)
{
    // The argument is the number of entries so far. With 3 nothing is opened; with 0 the log is
    // opened unless it already is.
    EnsureErrorLog(3);
    EXPECT_EQ(nullptr, gErrorLogFile);
    EnsureErrorLog(0);
    ASSERT_NE(nullptr, gErrorLogFile);
    FILE* opened = gErrorLogFile;
    EnsureErrorLog(0);
    EXPECT_EQ(opened, gErrorLogFile);
}

TEST_F(MessagesTest, MergeLogWritesTextsAsTheyAre)
{
    ASSERT_EQ(1, OpenMergeLog(nullptr));
    // Unlike the error log, a second open keeps the same file and does not start over.
    FILE* opened = gMergeLogFile;
    EXPECT_EQ(1, OpenMergeLog(nullptr));
    EXPECT_EQ(opened, gMergeLogFile) << "an open merge log stays open";
    WriteMergeLog("a", "", "b\n", nullptr);
    WriteMergeLog("c", nullptr);
    // The count goes up by one per call, not per text: the first call passes three texts, the
    // second one.
    EXPECT_EQ(2, gMergeLogCount);
    HeadlessAnswer("ListFile", IDOK);
    ShowMergeLog(nullptr, "Merge");
    // Showing the log closes it, so the file can be read back here.
    EXPECT_EQ(nullptr, gMergeLogFile);
    EXPECT_EQ("ab\nc", FileText("VoskMerge.LOG"));
}

TEST_F(MessagesTest, StringsContinueAcrossEntriesAndRotateThreeBuffers)
{
    std::string error;
    // A leading "!" means that the text goes on in the next id. The mark itself is dropped, so
    // 60001 and 60002 together give "ABCD".
    ASSERT_EQ(1, AddResourceText("STRINGTABLE\nBEGIN\n 60001 \"!AB\"\n 60002 \"CD\"\n"
                                 " 60010 \"one\"\n 60011 \"two\"\n 60012 \"three\"\n"
                                 " 60013 \"four\"\nEND\n",
                                 &error))
        << error;
    EXPECT_STREQ("ABCD", LoadResString(60001));

    const char* first = LoadResString(60010);
    const char* second = LoadResString(60011);
    const char* third = LoadResString(60012);
    EXPECT_STREQ("one", first);
    EXPECT_STREQ("two", second);
    EXPECT_STREQ("three", third);
    // Results live in three buffers used in turn, so a pointer stays good for two more calls. This
    // fourth load writes "four" over the text that first points to, while second is untouched.
    const char* fourth = LoadResString(60013);
    EXPECT_EQ(first, fourth) << "the fourth result reuses the first buffer";
    EXPECT_STREQ("two", second);
}

TEST_F(MessagesTest, MissingStringsAreReportedAndGiveWhatWasFilled)
{
    std::string error;
    ASSERT_EQ(1, AddResourceText("STRINGTABLE\nBEGIN\n 60101 \"!part\"\nEND\n", &error)) << error;
    // The "!" of 60101 asks for 60102, which is not defined. The failure names the id that was
    // missing, not the one asked for, and the part already loaded is still returned.
    HeadlessAnswer("string 60102 failed to load", IDOK);
    EXPECT_STREQ("part", LoadResString(60101));
    HeadlessAnswer("string 60200 failed to load", IDOK);
    EXPECT_STREQ("", LoadResString(60200));
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

TEST_F(MessagesTest, ContinuedStringsStopAtTheBufferEnd)
{
    std::string text = "STRINGTABLE\nBEGIN\n";
    for (int i = 0; i < 3; ++i)
        text += FormatText(" %d \"!%s\"\n", 60300 + i, std::string(300, (char)('a' + i)).c_str());
    text += "END\n";
    std::string error;
    ASSERT_EQ(1, AddResourceText(text.c_str(), &error)) << error;
    const char* s = LoadResString(60300);
    // Three texts of 300 make 900 characters, more than the buffer takes. Two fit whole and the
    // third is cut after 15: 300 + 300 + 15 = 615.
    EXPECT_EQ(615u, strlen(s));
    EXPECT_EQ(std::string(300, 'a') + std::string(300, 'b') + std::string(15, 'c'), s);
}
