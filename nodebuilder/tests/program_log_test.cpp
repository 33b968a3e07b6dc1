// Message routing between the log and the console, the date texts and the
// stopwatch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "io_testwad.h"
#include "nodebuilder/log.h"
#include "nodebuilder/settings.h"

namespace {

// Checks the logger, date texts and stopwatch by calling them directly in the test process. The
// log is opened under a bare file name, so SetUp moves into a temporary folder and the tests read
// VOSKBSP.LOG back from there. The settings are a global that the message functions consult, so
// they are reset both before and after each test. TearDown closes the log and leaves the folder
// again before the fixture's members are destroyed.
struct ProgramLog : ::testing::Test {
    TestDir dir;
    std::filesystem::path previous = std::filesystem::current_path();
    void SetUp() override
    {
        std::filesystem::current_path(dir.path);
        gBspSettings = BspSettings{};
        FormatDateTime();
    }
    void TearDown() override
    {
        CloseBspLog();
        gBspSettings = BspSettings{};
        std::filesystem::current_path(previous);
    }
};

TEST_F(ProgramLog, LevelsAndTraceReachTheirPlaces)
{
    testing::internal::CaptureStdout();
    OpenBspLog(1, false);
    BspMessage(0, "zero\n");
    // The argument holds a %s of its own: it must come out as typed, which fails if the finished
    // text is used as a format a second time.
    BspMessage(1, "one %s\n", "a%sb");
    BspMessage(2, "two\n");
    BspMessage(3, "three\n");
    BspMessage(3, nullptr);
    BspTrace(3, "trace off\n");
    gBspSettings.trace = true;
    BspTrace(3, "trace on\n");
    BspTrace(2, "trace two\n");
    gBspSettings.logMode = 3;
    BspTrace(2, "mode three\n");
    BspWarning("odd %d\n", 5);
    BspError("bad %d", 6);
    CloseBspLog();
    std::string console = testing::internal::GetCapturedStdout();
    std::string log = ReadText("VOSKBSP.LOG");
    std::string header = std::string("   VoskBSP Version 13.03 ") + LogDateText() + "\n";
    // Only levels 1 and 3 reach the log; levels 0 and 2 go to the console alone. LogDateText
    // starts with a space, hence two spaces after the version.
    EXPECT_EQ(log, header + "one a%sb\nthree\ntrace on\nWarning: odd 5\n\nVoskBSP Error: **bad 6\n");
    EXPECT_NE(console.find("VoskBSP 13.03"), std::string::npos);  // the banner
    for (const char* text : {"zero\n", "one a%sb\n", "two\n", "three\n", "mode three\n"})
        EXPECT_NE(console.find(text), std::string::npos) << text;
    for (const char* text : {"trace off", "trace on", "trace two"})
        EXPECT_EQ(console.find(text), std::string::npos) << text;
}

TEST_F(ProgramLog, LongTextsAreCut)
{
    OpenBspLog(1, false);
    std::string longText(2000, 'x');
    BspMessage(1, "%s", longText.c_str());
    CloseBspLog();
    std::string log = ReadText("VOSKBSP.LOG");
    EXPECT_LT(log.size(), 600u);
}

TEST_F(ProgramLog, FatalEndsWithCode10AndLogsTheText)
{
    // The fatal call ends a child process, so the test itself lives on and can read the log the
    // child left in the shared folder.
    EXPECT_EXIT(
        {
            OpenBspLog(1, false);
            BspFatal("Cannot find %s", "SEGS");
        },
        ::testing::ExitedWithCode(10), "Fatal Error : \\*\\* Cannot find SEGS \\*\\*");
    std::string log = ReadText("VOSKBSP.LOG");
    EXPECT_NE(log.find("Fatal Error : ** Cannot find SEGS **\n"), std::string::npos) << log;
}

TEST_F(ProgramLog, DateTexts)
{
    struct tm t { };
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 13;
    t.tm_wday = 0;
    t.tm_hour = 19;
    t.tm_min = 9;
    t.tm_sec = 1;
    FormatDateTimeFrom(t, 45);
    EXPECT_STREQ(LogDateText(), " Sun Dec 13,2026 19:09:01");
    EXPECT_STREQ(StampText(), "12-13-2026 19:09:01:045");
    EXPECT_EQ(strlen(StampText()), 23u);
    t.tm_mon = 0;
    // The weekday is taken from tm_wday, not worked out from the date: day 6 prints Sat whatever
    // the calendar says.
    t.tm_wday = 6;
    FormatDateTimeFrom(t, 0);
    EXPECT_STREQ(LogDateText(), " Sat Jan 13,2026 19:09:01");
}

TEST_F(ProgramLog, Stopwatch)
{
    BspTimer(1);
    usleep(3000);
    uint32_t first = BspTimer(2);
    usleep(3000);
    uint32_t second = BspTimer(2);
    EXPECT_GE(first, 2u);
    EXPECT_GT(second, first);
    // Reading with 3 repeats the last measured value, and 0 clears it.
    EXPECT_EQ(BspTimer(3), second);
    BspTimer(0);
    EXPECT_EQ(BspTimer(3), 0u);
    EXPECT_EQ(BspTimer(7), 0u);
}

}  // namespace
