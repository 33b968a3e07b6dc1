// The process runner: command lines split by the shell's quoting rules and
// never given to a shell, exit codes as signed 8 bits, signals and failed
// starts as failures, Esc ending a waited-for program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "platform/msgbox.h"
#include "platform/process.h"

namespace {

// Checks the process runner by starting real /bin/sh and /bin/sleep children and comparing the
// result, the message log and the files they leave behind. The splitter is tested on its own
// first, since RunProgram takes a command line while RunProgramArgs takes words already separated.
// The other tests share a fixture that gives each one a new temporary folder to use as working
// directory. Message answers and key presses are queued before the run that meets them, because
// the run call does not return until the program has ended or failed to start.
struct SplitCase {
    const char* line;
    std::vector<std::string> words;
    int ok;
};

TEST(SplitCommandLine, ShellQuotingWithoutExpansion)
{
    // Inside double quotes a backslash is dropped before a quote or a dollar sign but kept before
    // n. An empty pair of quotes makes an empty word, while blanks alone make no words and still
    // succeed. An unclosed quote returns 0, yet the words read so far are handed back, the open
    // one included.
    const SplitCase cases[] = {
        {"VoskBSP ~Vosk.WAD \"/w/my maps/a.wad\" MAP01 1NNNN16  N  LX2XXXxN xxxx 1 ",
         {"VoskBSP", "~Vosk.WAD", "/w/my maps/a.wad", "MAP01", "1NNNN16", "N", "LX2XXXxN", "xxxx", "1"},
         1},
        {"a 'b c' d\\ e", {"a", "b c", "d e"}, 1},
        {"\"say \\\"hi\\\" \\$HOME \\n\"", {"say \"hi\" $HOME \\n"}, 1},
        {"'$HOME;*' `x` a|b", {"$HOME;*", "`x`", "a|b"}, 1},
        {"'' x", {"", "x"}, 1},
        {"   ", {}, 1},
        {"a 'open", {"a", "open"}, 0},
    };
    for (const SplitCase& c : cases) {
        std::vector<std::string> words;
        EXPECT_EQ(SplitCommandLine(c.line, &words), c.ok) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
}

class Process : public CoreTest {
protected:
    std::string dir;
    void SetUp() override
    {
        CoreTest::SetUp();
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vosk-process-XXXXXX";
        dir = mkdtemp(pattern);
    }
    // A file that cannot be opened reads as an empty string, so a program that wrote nothing fails
    // the text comparison.
    std::string ReadText(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Process, ExitCodesAreSigned8BitsAndSignalsFail)
{
    // An exit code above 127 has 256 taken off: 255 gives -1 and 128 gives -128, while 127 stays.
    // In the kill scripts $$ is the shell's own process id, so the signal ends the very program
    // being waited for. Without RUN_WAIT the result is 0 whatever the script exits with, as exit 3
    // shows.
    struct Case {
        const char* script;
        int flags;
        int result;
    } cases[] = {
        {"exit 0", RUN_WAIT, 0},
        {"exit 255", RUN_WAIT, -1},
        {"exit 10", RUN_WAIT, 10},
        {"exit 127", RUN_WAIT, 127},
        {"exit 128", RUN_WAIT, -128},
        {"kill -9 $$", RUN_WAIT | RUN_KEEP_PAINTING, RUN_SIGNALLED + 9},
        {"kill -11 $$", RUN_WAIT, RUN_SIGNALLED + 11},
        {"exit 3", 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {"/bin/sh", "-c", c.script};
        EXPECT_EQ(RunProgramArgs(nullptr, nullptr, argv, SW_SHOWDEFAULT, c.flags), c.result) << c.script;
    }
    // The log holds the words joined by single blanks, and the run must appear there once.
    EXPECT_EQ(HeadlessCountLog("program", "/bin/sh -c exit 10"), 1);
}

TEST_F(Process, AFailedStartGivesMinus666AndAMessage)
{
    HeadlessAnswer("no-such-program-here", IDOK);
    EXPECT_EQ(RunProgram(nullptr, nullptr, "no-such-program-here x", SW_SHOWDEFAULT, RUN_WAIT), RUN_NOT_STARTED);
    HeadlessAnswer("Failed to start", IDOK);
    // The program exists here, so only the missing working directory can make the start fail.
    EXPECT_EQ(RunProgram(nullptr, "/no/such/folder", "/bin/true", SW_SHOWDEFAULT, RUN_WAIT), RUN_NOT_STARTED);
    HeadlessAnswer("quote", IDOK);
    EXPECT_EQ(RunProgram(nullptr, nullptr, "/bin/true 'x", SW_SHOWDEFAULT, RUN_WAIT), RUN_NOT_STARTED);
    // Nothing left over means that each of the three failures really showed its message.
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// Each word reaches the program as one literal argument, in the working
// directory given.
TEST_F(Process, PathsReachTheProgramLiterally)
{
    std::vector<std::string> odd = {"a b.wad", "it's \"q\".wad", "$HOME.wad", "x;rm -rf y.wad", "*.wad", ""};
    // The word after the script becomes $0, so the odd names begin at $1, where the shell's for
    // loop starts. The relative name args.txt also proves the working directory.
    std::vector<std::string> argv = {"/bin/sh", "-c", "for a; do printf '[%s]\\n' \"$a\"; done > args.txt", "sh"};
    argv.insert(argv.end(), odd.begin(), odd.end());
    ASSERT_EQ(RunProgramArgs(nullptr, dir.c_str(), argv, SW_SHOWDEFAULT, RUN_WAIT), 0);
    EXPECT_EQ(ReadText(dir + "/args.txt"), "[a b.wad]\n[it's \"q\".wad]\n[$HOME.wad]\n[x;rm -rf y.wad]\n[*.wad]\n[]\n");
    // The same check through the splitter: the single quotes must hand the inner double quotes and
    // the backslash on to the shell unchanged.
    std::string line = "/bin/sh -c 'for a; do printf \"[%s]\\n\" \"$a\"; done > args2.txt' sh 'a b.wad' '$HOME;*'";
    ASSERT_EQ(RunProgram(nullptr, dir.c_str(), line.c_str(), SW_SHOWDEFAULT, RUN_WAIT), 0);
    EXPECT_EQ(ReadText(dir + "/args2.txt"), "[a b.wad]\n[$HOME;*]\n");
}

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(Process, EscEndsAWaitedForProgram)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "ProcessTestWindow";
    ASSERT_EQ(RegisterClass(&wc), 1);
    HWND main = CreateWindow("ProcessTestWindow", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                             nullptr, nullptr, nullptr);
    SetFocus(main);
    // The key is waiting before the program starts, so the runner has to pick it up during its
    // wait. Result 15 is SIGTERM, long before the 30 seconds are over.
    HeadlessKey(VK_ESCAPE);
    std::vector<std::string> argv = {"/bin/sleep", "30"};
    EXPECT_EQ(RunProgramArgs(main, nullptr, argv, SW_SHOWDEFAULT, RUN_WAIT | RUN_KEEP_PAINTING), RUN_SIGNALLED + 15);
    DestroyWindow(main);
}

// What a program started in the background is ended with it: by Esc, and
// with RUN_END_GROUP when the program itself ends; a child that ignores
// SIGTERM included. Nothing writes late.
TEST_F(Process, EndingARunEndsWhatTheProgramStarted)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "ProcessGroupWindow";
    ASSERT_EQ(RegisterClass(&wc), 1);
    HWND main = CreateWindow("ProcessGroupWindow", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                             nullptr, nullptr, nullptr);
    // The first two scripts wait for their child, so only Esc can end them early. The last two
    // exit at once and leave the child behind, and their own exit codes 0 and 3 must still come
    // back although the group is ended.
    struct Case {
        const char* script;
        bool escape;
        int flags;
        int result;
    } cases[] = {
        {"(sleep 1; echo late > late.txt) & wait", true, 0, RUN_SIGNALLED + 15},
        {"(trap '' TERM; sleep 1; echo late > late.txt) & wait", true, 0, RUN_SIGNALLED + 15},
        {"(sleep 1; echo late > late.txt) & exit 0", false, RUN_END_GROUP, 0},
        {"(trap '' TERM; sleep 1; echo late > late.txt) & exit 3", false, RUN_END_GROUP, 3},
    };
    for (const Case& c : cases) {
        SetFocus(main);
        if (c.escape)
            HeadlessKey(VK_ESCAPE);
        std::vector<std::string> argv = {"/bin/sh", "-c", c.script};
        EXPECT_EQ(RunProgramArgs(main, dir.c_str(), argv, SW_SHOWDEFAULT, RUN_WAIT | RUN_KEEP_PAINTING | c.flags),
                  c.result)
            << c.script;
    }
    // The children write after one second, so a survivor would have written within this pause. The
    // cases share one file name, so a single check covers them all.
    usleep(1500 * 1000);
    EXPECT_FALSE(std::ifstream(dir + "/late.txt").good());
    DestroyWindow(main);
}

}  // namespace
