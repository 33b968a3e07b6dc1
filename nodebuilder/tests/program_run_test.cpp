// The VoskBSP program as the editor runs it: command line, exit codes, the
// log file and what happens to the output file. Each test runs the built
// program in a folder of its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bsp_fixture.h"
#include "io_testwad.h"

namespace {

// Runs the built program as a separate process on small WADs made in memory, then judges it by
// exit code, log, console text and the bytes of the output file. A test writes its input into the
// fixture's folder, starts the program there through Run with the words from Args, and reads the
// results back afterwards. Exit code 0 means success, 10 a fatal error, 99 a log that cannot be
// opened, and 255 is how -1 appears. Tests that need signals or resource limits start the process
// themselves through StartVoskBsp and must wait for it.
const std::vector<std::string> kDefaultWords = {"1NNNN16", "N", "LNXNNNNN", "1"};

// Puts the two file names and the level in front of the option words, in the order the program
// expects. The default words make seven arguments, which the log reports as args=8 because the
// program name is counted too.
std::vector<std::string> Args(const std::string& in, const std::string& out, const std::string& level,
                              std::vector<std::string> words = kDefaultWords)
{
    std::vector<std::string> args = {in, out, level};
    args.insert(args.end(), words.begin(), words.end());
    return args;
}

// Takes the first list by value, so the caller's list stays unchanged while the second is appended
// to the copy.
std::vector<TestLump> With(std::vector<TestLump> a, const std::vector<TestLump>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// GoogleTest builds a new fixture for each test, so every test starts in a folder of its own.
// Several runs within one test share that folder, and a later run finds the files of the earlier
// one.
struct ProgramRun : ::testing::Test {
    TestDir dir;
    std::string console;
    std::string Log() { return ReadText(dir.File("VOSKBSP.LOG")); }
    // Writes a WAD whose single level is MAP01; name is the file name, not the level. The lumps in
    // before and after surround the level, so a test can check what happens to entries that do not
    // belong to it.
    void WriteLevel(const std::string& name, const TestMap& map, std::vector<TestLump> before = {},
                    std::vector<TestLump> after = {})
    {
        std::vector<TestLump> lumps = before;
        for (TestLump& l : LevelLumps(map, "MAP01"))
            lumps.push_back(l);
        lumps[before.size()].name = "MAP01";
        lumps.insert(lumps.end(), after.begin(), after.end());
        WriteBytes(dir.File(name), MakeWad(lumps));
    }
    int Run(const std::vector<std::string>& args) { return RunVoskBsp(dir.path.string(), args, &console); }
};

TEST_F(ProgramRun, FewerThanSixArgumentsShowTheBannerAndWriteNoLog)
{
    // Five arguments are one too few. The run ends before the log is opened, so the console is the
    // only place where the banner can be checked.
    EXPECT_EQ(Run({"in.wad", "out.wad", "MAP01", "1NNNN16", "N"}), 10);
    EXPECT_TRUE(Contains(console, "VoskBSP 13.03"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("VOSKBSP.LOG")));
    EXPECT_EQ(Run({}), 10);
}

TEST_F(ProgramRun, DefaultRunWritesTheLogAndTheLevel)
{
    // One lump on each side of the level shows that entries around it are copied unchanged and in
    // order.
    WriteLevel("in.wad", TwoRoomMap(), {{"A", {1, 2, 3}}}, {{"B", {4, 5}}});
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01")), 0) << console;
    std::string log = Log();
    EXPECT_EQ(log.rfind("   VoskBSP Version 13.03  ", 0), 0u) << log;
    // LevelCount is the marker and its ten lumps, 11 in all; the 13 in the loading line also
    // counts A and B. The reject size follows from the sectors: 2 * 2 = 4 bits, which take one
    // byte.
    for (const char* line : {"args=8\n",
                             "InWad =in.wad\n",
                             "Outwad=out.wad\n",
                             " 3    =MAP01\n",
                             " 4    =1NNNN16\n",
                             " 5    =N\n",
                             " 6    =LNXNNNNN\n",
                             " 7    =1\n",
                             "Node Options: Type 1NNNN LNXNNNNN split=16N5000 tags s=32000,l=32000\n",
                             "LevelCount  ...    11\n",
                             "Loading MAP01 PWAD : in.wad 13\n",
                             "THINGS      ...     1\n",
                             "LINEDEFS    ...     7\n",
                             "SIDEDEFS    ...     8\n",
                             "VERTEXES    ...     6\n",
                             "Sectors     ...     2\n",
                             "Vertexes    ...     6 (6)\n",
                             "reject      ...     1\n",
                             "ElapsedBSP  ...",
                             "TotalTime   ...",
                             "Saved..MAP01 PWAD : out.wad\n",
                             "Disk I/O    ..."})
        EXPECT_TRUE(Contains(log, line)) << line << "\n" << log;
    // Level 3 messages reach the console too.
    EXPECT_TRUE(Contains(console, "Saved..MAP01 PWAD : out.wad\n"));

    std::vector<TestLump> out = ReadWad(dir.File("out.wad"));
    std::vector<std::string> expected = {"A",        "MAP01", "THINGS",  "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                         "SSECTORS", "NODES", "SECTORS", "REJECT",   "BLOCKMAP", "B"};
    EXPECT_EQ(LumpNames(out), expected);
    EXPECT_EQ(out[0].data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(out[12].data, (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(out[6].data.size(), 8u * 12);  // 6 one-sided segs and 2 of the middle line
    // The header's directory follows the last lump.
    std::vector<uint8_t> bytes = ReadBytes(dir.File("out.wad"));
    // The WAD header holds the entry count at byte 4 and the directory offset at byte 8. With 16
    // bytes for each entry, 13 entries must end exactly at the end of the file.
    EXPECT_EQ(Le32(bytes, 4), 13u);
    EXPECT_EQ(Le32(bytes, 8) + 13 * 16, bytes.size());
    EXPECT_EQ(bytes[0], 'P');
}

TEST_F(ProgramRun, SameFileUnderAnotherSpellingIsRefused)
{
    WriteLevel("in.wad", SquareRoomMap());
    std::vector<uint8_t> before = ReadBytes(dir.File("in.wad"));
    // A hard link has a different path but is the same file on disk, so comparing names, even
    // after cleaning up "./", would not find it.
    std::filesystem::create_hard_link(dir.File("in.wad"), dir.File("link.wad"));
    for (const char* out : {"in.wad", "./in.wad", "link.wad"}) {
        SCOPED_TRACE(out);
        EXPECT_EQ(Run(Args("in.wad", out, "MAP01")), 10);
        EXPECT_TRUE(Contains(console, std::string("filenames are duplicated ") + out)) << console;
    }
    // Had one of the refused runs opened its output for writing, the input would have lost its
    // contents.
    EXPECT_EQ(ReadBytes(dir.File("in.wad")), before);
    // Names that differ only in case are two files here.
    EXPECT_EQ(Run(Args("in.wad", "IN.WAD", "MAP01")), 0) << console;
}

TEST_F(ProgramRun, FatalErrorsLeaveAnExistingOutputUntouched)
{
    // Three bytes that are no WAD at all make any write to the old output visible.
    WriteBytes(dir.File("out.wad"), {'o', 'l', 'd'});
    TestMap map = SquareRoomMap();
    map.lines[2].v2 = 4;  // one past the last vertex
    WriteLevel("in.wad", map);
    EXPECT_EQ(Run(Args("in.wad", "out.wad", "MAP01")), 10);
    EXPECT_TRUE(Contains(Log(), "Fatal Error : ** vertex in linedef 2 not valid 3,4 ? max=4 **\n")) << Log();
    EXPECT_EQ(ReadBytes(dir.File("out.wad")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // No temporary file is left beside it.
    int files = 0;
    // The iterator lists hidden names too, so a temporary file left behind would raise the count
    // above three.
    for (auto& entry : std::filesystem::directory_iterator(dir.path))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 3);  // in.wad, out.wad, VOSKBSP.LOG
}

// Starts VoskBSP in dir with its output to /dev/null; the limit of the
// resource (RLIMIT_FSIZE, RLIMIT_AS; bytes, 0: none) applies to it alone.
pid_t StartVoskBsp(const std::string& dir, const std::vector<std::string>& args, rlim_t bytes,
                   int resource = RLIMIT_FSIZE)
{
    // Returns the child's process id without waiting: the caller must collect it with waitpid.
    // Everything inside the branch runs in the child only, so the redirected output, the limit and
    // the changed folder never touch the test process.
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (bytes) {
            // Sets the soft and the hard limit to the same value. Limits survive execv, so the
            // started program runs under them from its first instruction.
            rlimit limit{bytes, bytes};
            setrlimit(resource, &limit);
        }
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        // execv wants pointers to writable characters, so the arguments are copied into strings of
        // the child's own. The pointers stay valid because neither the copies nor the program path
        // change after they are collected.
        std::vector<char*> argv;
        std::string program = VoskBspPath();
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy)
            argv.push_back(a.data());
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stream buffers inherited
        // from the test process, which would otherwise run or be written twice; 127 cannot be
        // mistaken for one of the codes the tests expect.
        _exit(127);
    }
    return pid;
}

// The hidden temporary outputs in dir (".out.wad.XXXXXX").
int HiddenFiles(const TestDir& dir)
{
    // rfind with start 0 can match only at the beginning, so this is a prefix test; each
    // comparison adds 0 or 1. The random ending of the name does not matter.
    int count = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.path))
        count += entry.path().filename().string().rfind(".out.wad.", 0) == 0;
    return count;
}

// A write past a file-size limit fails with the system's reason in the log;
// a run ended by Ctrl+C, SIGTERM (the editor's cancel) or SIGHUP dies by
// that signal. Either way the temporary output is gone and an existing
// output keeps its bytes.
TEST_F(ProgramRun, EveryEndItCanSeeRemovesTheTemporaryOutput)
{
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    ASSERT_EQ(ExtractLevelWad(kFreedoom2, "MAP01", dir.File("in.wad")), 1);
    WriteBytes(dir.File("out.wad"), {'o', 'l', 'd'});
    int status = 0;
    // The file-size limit of 20,000 bytes applies to every regular file the child writes, the log
    // included. The log has to stay below it, while the output has to run into it.
    pid_t pid = StartVoskBsp(dir.path.string(), Args("in.wad", "out.wad", "MAP01"), 20000);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Passing the limit raises SIGXFSZ, which kills a process by default. A normal exit with 10
    // shows that the program outlived the signal and handled the failed write itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 10) << status;
    EXPECT_TRUE(Contains(Log(), "File too large")) << Log();
    EXPECT_EQ(HiddenFiles(dir), 0);
    EXPECT_EQ(ReadBytes(dir.File("out.wad")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        // The signal is sent once the temporary output exists; a run that
        // ends first is tried again.
        bool caught = false;
        for (int attempt = 0; attempt < 40 && !caught; attempt++) {
            pid = StartVoskBsp(dir.path.string(), Args("in.wad", "out.wad", "MAP01"), 0);
            // With WNOHANG, waitpid returns 0 while the child still runs. The loop therefore stops
            // either when the temporary file appears or when the run has ended without being
            // caught in the act. The short sleep keeps the gap between the file appearing and the
            // signal small.
            while (HiddenFiles(dir) == 0 && waitpid(pid, &status, WNOHANG) == 0)
                usleep(100);
            if (HiddenFiles(dir) == 0)
                continue;
            kill(pid, signalNumber);
            // This wait blocks until the child is gone, so the checks after it see the final state
            // of the folder and not a cleanup still under way.
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_EQ(HiddenFiles(dir), 0);
            // A signal that came after the output was complete finds the
            // new file in place: that run is tried again.
            caught = WIFSIGNALED(status) && WTERMSIG(status) == signalNumber &&
                     ReadBytes(dir.File("out.wad")) == std::vector<uint8_t>{'o', 'l', 'd'};
            // A run that finished has replaced the old output, so its bytes are put back for the
            // next attempt to compare against.
            if (!caught)
                WriteBytes(dir.File("out.wad"), {'o', 'l', 'd'});
        }
        EXPECT_TRUE(caught);
    }
}

// The system gives the run too little memory for MAP12 (an address space
// of 5,000 KiB): the run ends with its own fatal error, in the log the
// editor shows too, and exit code 10, not by abort; the temporary output
// is gone, the input and the old output keep their bytes.
TEST_F(ProgramRun, OutOfMemoryIsAFatalErrorThatKeepsTheFiles)
{
#ifdef VOSK_SANITIZERS
    GTEST_SKIP() << "the sanitizer's shadow memory needs a larger address space";
#endif
    if (!std::filesystem::exists(kFreedoom2))
        GTEST_SKIP();
    ASSERT_EQ(ExtractLevelWad(kFreedoom2, "MAP12", dir.File("in.wad")), 1);
    WriteBytes(dir.File("out.wad"), {'o', 'l', 'd'});
    // Read before the run, so that the last check can compare the input byte for byte.
    std::vector<uint8_t> input = ReadBytes(dir.File("in.wad"));
    int status = 0;
    pid_t pid = StartVoskBsp(dir.path.string(), Args("in.wad", "out.wad", "MAP12"), 5000 * 1024, RLIMIT_AS);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // An abort would end the process by a signal and make WIFEXITED false, so this condition
    // separates the program's own fatal exit from a crash.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 10) << status;
    EXPECT_TRUE(Contains(Log(), "Fatal Error : ** Out of memory")) << Log();
    EXPECT_EQ(HiddenFiles(dir), 0);
    EXPECT_EQ(ReadBytes(dir.File("out.wad")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(ReadBytes(dir.File("in.wad")), input);
}

TEST_F(ProgramRun, FatalInputErrors)
{
    // A row names the damage, the level asked for and the exact text of the fatal error. A null
    // damage stands for an input that does not exist, while an empty function leaves the lumps
    // whole because the fault lies in the WAD type or the level name.
    struct Case {
        const char* what;
        std::function<void(std::vector<TestLump>*)> damage;
        const char* level;
        const char* message;
    };
    // The indexes follow the level's lump order: 1 THINGS, 2 LINEDEFS, 3 SIDEDEFS, 4 VERTEXES.
    // Byte 10 of a linedef is the low byte of its first sidedef number, and byte 28 of a sidedef
    // starts its sector number. The max in a message is the count, so with max=4 the valid numbers
    // are 0 to 3. Two 0xFF bytes in the sector field read as 65535, not as -1.
    std::vector<Case> cases = {
        {"missing file", nullptr, "MAP01", "WAD file missing.wad not found"},
        {"IWAD", [](std::vector<TestLump>*) {}, "MAP01", "File in.wad is not a PWAD"},
        {"no level", [](std::vector<TestLump>*) {}, "MAP02", "level MAP02 not found in in.wad"},
        {"not a level", [](std::vector<TestLump>* l) { (*l)[1].name = "THING"; }, "MAP01",
         "level MAP01 not found in in.wad"},
        {"empty THINGS", [](std::vector<TestLump>* l) { (*l)[1].data.clear(); }, "MAP01", "THINGS size is 0?"},
        {"no vertexes", [](std::vector<TestLump>* l) { (*l)[4].data.clear(); }, "MAP01", "No Vertexes found"},
        {"sidedef out of range", [](std::vector<TestLump>* l) { (*l)[2].data[10] = 9; }, "MAP01",
         "sidedef in linedef 0 not valid 9,-1 ? max=4"},
        {"sector out of range", [](std::vector<TestLump>* l) { (*l)[3].data[28] = 7; }, "MAP01",
         "sector in sidedef 0 not valid 7 ? max=1"},
        {"no sector", [](std::vector<TestLump>* l) { (*l)[3].data[28] = (*l)[3].data[29] = 0xFF; }, "MAP01",
         "sector in sidedef 0 not valid 65535 ? max=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TestLump> lumps = LevelLumps(SquareRoomMap(), "MAP01");
        if (c.damage)
            c.damage(&lumps);
        WriteBytes(dir.File("in.wad"), MakeWad(lumps, std::string(c.what) == "IWAD" ? "IWAD" : "PWAD"));
        // in.wad is written for every row, even the one that asks for missing.wad, so only the
        // name on the command line makes that file missing.
        EXPECT_EQ(Run(Args(c.damage ? "in.wad" : "missing.wad", "out.wad", c.level)), 10);
        EXPECT_TRUE(Contains(Log(), std::string("Fatal Error : ** ") + c.message + " **\n")) << Log();
        // The folder is shared by all rows, so an output left by one of them would also show up in
        // the rows after it.
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.wad")));
    }
}

TEST_F(ProgramRun, LumpsReachingPastTheEndOfTheFileAreFatal)
{
    std::vector<uint8_t> bytes = MakeWad(LevelLumps(SquareRoomMap(), "MAP01"));
    // The local dir is the directory's offset in the WAD and hides the fixture's folder of the
    // same name, which is why the folder is written as this->dir below. An entry is 16 bytes:
    // offset at 0, size at 4, name at 8.
    uint32_t dir = Le32(bytes, 8);
    // Entry 2 (LINEDEFS): claim twice its size.
    uint32_t size = Le32(bytes, dir + 2 * 16 + 4);
    // Adding 100,000 bytes pushes the end of the lump past this small file wherever the lump
    // starts.
    uint32_t grown = size + 100000;
    memcpy(&bytes[dir + 2 * 16 + 4], &grown, 4);
    WriteBytes(this->dir.File("in.wad"), bytes);
    EXPECT_EQ(Run(Args("in.wad", "out.wad", "MAP01")), 10);
    EXPECT_TRUE(Contains(Log(), "Fatal Error : ** Lump LINEDEFS (entry 2) of in.wad lies beyond the end of the file"))
        << Log();

    // A directory that claims more entries than the file holds.
    bytes = MakeWad(LevelLumps(SquareRoomMap(), "MAP01"));
    // 5000 entries need 5000 * 16 = 80,000 bytes of directory, far more than the file has. The
    // count is checked against the file size before any level is looked for.
    uint32_t many = 5000;
    memcpy(&bytes[4], &many, 4);
    WriteBytes(this->dir.File("in.wad"), bytes);
    EXPECT_EQ(Run(Args("in.wad", "out.wad", "MAP01")), 10);
    EXPECT_TRUE(Contains(Log(), "Fatal Error : ** Directory of in.wad lies beyond the end of the file **")) << Log();
}

TEST_F(ProgramRun, DamagedEntryOutsideTheLevelIsListedEmpty)
{
    // A stands in front of the level, so its entry is the first in the directory and starts right
    // at the offset read from the header.
    std::vector<uint8_t> bytes = MakeWad(With({{"A", {1, 2, 3}}}, LevelLumps(SquareRoomMap(), "MAP01")));
    uint32_t d = Le32(bytes, 8);
    memset(&bytes[d], 0, 4);  // A claims 3 bytes at offset 0
    WriteBytes(dir.File("in.wad"), bytes);
    // With the input read-only, the run also shows that the program does not ask for write access
    // to it.
    std::filesystem::permissions(dir.File("in.wad"), std::filesystem::perms::owner_read);
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01")), 0) << Log();
    std::vector<uint8_t> out = ReadBytes(dir.File("out.wad"));
    uint32_t od = Le32(out, 8);
    // The entry stays in the directory but its size becomes 0. It takes up no bytes, so the next
    // lump starts at the same offset.
    EXPECT_EQ(Le32(out, od + 4), 0u);
    EXPECT_EQ(Le32(out, od + 16), Le32(out, od));  // MAP01 at the same place
    EXPECT_EQ(ReadWad(dir.File("out.wad")).size(), 12u);
}

TEST_F(ProgramRun, ReplacedOutputKeepsItsMode)
{
    WriteLevel("in.wad", SquareRoomMap());
    WriteBytes(dir.File("out.wad"), {'o', 'l', 'd'});
    // Mode 0640 differs from what a newly created file usually gets, so the check can tell a mode
    // that was carried over from a default one.
    std::filesystem::permissions(dir.File("out.wad"), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write |
                                                          std::filesystem::perms::group_read);
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01")), 0) << Log();
    EXPECT_EQ(std::filesystem::status(dir.File("out.wad")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_EQ(ReadWad(dir.File("out.wad")).size(), 11u);
}

TEST_F(ProgramRun, LevelFarDownALongDirectory)
{
    // 40000 empty lumps before the level: its place does not fit 16 bits.
    std::vector<TestLump> lumps(40000, TestLump{"FILLER", {}});
    for (TestLump& l : LevelLumps(SquareRoomMap(), "MAP01"))
        lumps.push_back(l);
    lumps.push_back({"LAST", {9}});
    WriteBytes(dir.File("in.wad"), MakeWad(lumps));
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01")), 0) << Log();
    std::vector<TestLump> out = ReadWad(dir.File("out.wad"));
    // 40,000 fillers, 11 level lumps and LAST make 40,012 entries. Index 40,000 lies above 32,767,
    // the largest signed 16-bit number, so an index kept in a short would turn negative. SEGS is
    // the fifth lump after the marker, hence 40,005.
    ASSERT_EQ(out.size(), 40012u);
    EXPECT_EQ(out[40000].name, "MAP01");
    EXPECT_EQ(out[40005].name, "SEGS");
    EXPECT_FALSE(out[40005].data.empty());
    EXPECT_EQ(out[40011].data, std::vector<uint8_t>{9});
}

TEST_F(ProgramRun, PercentSignsInArgumentsAreShownAsTyped)
{
    // Both file names contain printf conversions. If a name were ever used as a format string, the
    // log would show something else or the run would crash.
    WriteLevel("a%sb.wad", SquareRoomMap());
    ASSERT_EQ(Run(Args("a%sb.wad", "out%d.wad", "MAP01")), 0) << console;
    EXPECT_TRUE(Contains(Log(), "InWad =a%sb.wad\n"));
    EXPECT_TRUE(Contains(Log(), "Saved..MAP01 PWAD : out%d.wad\n"));
}

TEST_F(ProgramRun, LevelWordAndFirstLevel)
{
    // The first lump is THINGS (no marker before it): the empty level word
    // finds the first real level, MAP02.
    std::vector<TestLump> lumps = {{"THINGS", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
    for (TestLump& l : LevelLumps(SquareRoomMap(), "MAP02"))
        lumps.push_back(l);
    WriteBytes(dir.File("in.wad"), MakeWad(lumps));
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "")), 0) << Log();
    EXPECT_TRUE(Contains(Log(), "Loading MAP02 PWAD")) << Log();

    WriteLevel("in.wad", SquareRoomMap());
    // The level word is matched without regard to case, and the log shows the name as the WAD
    // spells it.
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "map01")), 0) << Log();
    EXPECT_TRUE(Contains(Log(), "Loading MAP01 PWAD")) << Log();
}

TEST_F(ProgramRun, GlLumpsOfOtherLevelsAreDroppedWithoutAGlBuild)
{
    // One group of GL lumps stands before the level and one after it, each belonging to a level
    // that is not being built. Old GL data has to go in both places.
    WriteLevel("in.wad", SquareRoomMap(), {{"GL_MAP00", {}}, {"GL_VERT", {1, 2, 3, 4}}},
               {{"GL_MAP02", {}}, {"GL_NODES", {9}}, {"C", {7}}});
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01")), 0) << Log();
    for (const std::string& name : LumpNames(ReadWad(dir.File("out.wad"))))
        EXPECT_NE(name.rfind("GL_", 0), 0u) << name;
    // C follows directly after a dropped group, so its presence shows that the dropping ends with
    // the GL lumps.
    EXPECT_EQ(LumpNames(ReadWad(dir.File("out.wad"))).back(), "C");
}

TEST_F(ProgramRun, HexenScriptsAfterTheLevelStay)
{
    TestMap map = SquareRoomMap();
    map.hexen = true;
    // The map gets a thing list of its own here, written in the Hexen form like its lines.
    map.things = {{128, 128, 0, 1, 7}};
    map.behavior = {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0};
    WriteLevel("in.wad", map, {}, {{"SCRIPTS", {'s'}}});
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01")), 0) << Log();
    std::vector<TestLump> out = ReadWad(dir.File("out.wad"));
    // The usual 11 lumps plus BEHAVIOR and SCRIPTS. BEHAVIOR belongs to the level and is counted
    // in the log with its 12 bytes, while SCRIPTS is carried along behind it.
    ASSERT_EQ(out.size(), 13u);
    EXPECT_EQ(out[11].name, "BEHAVIOR");
    EXPECT_EQ(out[11].data, map.behavior);
    EXPECT_EQ(out[12].name, "SCRIPTS");
    EXPECT_TRUE(Contains(Log(), "Behavior    ...    12\n")) << Log();
}

TEST_F(ProgramRun, UnusedVerticesAreDroppedAndLinesRenumbered)
{
    TestMap map = SquareRoomMap();
    // An unused vertex first: every line's vertex numbers shift down by one.
    map.vertices.insert(map.vertices.begin(), {999, 999});
    // Raising both ends by one keeps each line on its old corners, so the room is the same and
    // only vertex 0 is left without a line.
    for (TestLine& l : map.lines) {
        l.v1++;
        l.v2++;
    }
    WriteLevel("in.wad", map);
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01", {"1NNNN16", "N", "LNXNNNNN", "T"})), 0) << Log();
    std::vector<TestLump> out = ReadWad(dir.File("out.wad"));
    const TestLump* vertexes = FindLump(out, "VERTEXES");
    const TestLump* lines = FindLump(out, "LINEDEFS");
    ASSERT_TRUE(vertexes && lines);
    EXPECT_EQ(Le16s(vertexes->data, 0), 0);  // (999, 999) is gone
    // Four vertices of two 16-bit coordinates each; the fifth has left the lump.
    EXPECT_EQ(vertexes->data.size(), 4u * 4);
    EXPECT_EQ(Le16(lines->data, 0), 1u);  // line 0 ran from 2 to 1, now 1 to 0
    EXPECT_EQ(Le16(lines->data, 2), 0u);
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "v=0 not used\n")) << log;
    EXPECT_TRUE(Contains(log, "ld=0 Vert 2 changed to 1\n")) << log;
    EXPECT_TRUE(Contains(log, "Vertexes    ...     4 (4)\n")) << log;
    // Trace lines in log mode 1 stay out of the console.
    EXPECT_FALSE(Contains(console, "v=0 not used"));
    // B in the first flag selects log mode 3, which sends the trace lines to the console as well.
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01", {"1NNNN16", "N", "BNXNNNNN", "T"})), 0);
    EXPECT_TRUE(Contains(console, "v=0 not used"));
    // Without trace: no trace lines at all.
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01")), 0);
    EXPECT_FALSE(Contains(Log(), "not used"));
}

TEST_F(ProgramRun, DuplicateVerticesMergeWhenAsked)
{
    // Three vertices at (0,0) (numbers 0, 2 and 5): two duplicates. The node
    // data refers to the first only; LINEDEFS keep the copies.
    TestMap map;
    map.vertices = {{0, 0}, {256, 0}, {0, 0}, {256, 256}, {0, 256}, {0, 0}};
    map.sectors = 1;
    map.sides = {0, 0, 0, 0, 0, 0};
    map.lines = {{1, 0, 0, -1}, {2, 4, 1, -1}, {4, 3, 2, -1}, {3, 1, 3, -1}, {5, 3, 4, 5}};
    WriteLevel("in.wad", map);
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01", {"1NNNN16", "N", "LNXXM"})), 0) << Log();
    EXPECT_TRUE(Contains(Log(), "2 vertex duplicates\n")) << Log();
    std::vector<TestLump> out = ReadWad(dir.File("out.wad"));
    const TestLump* lines = FindLump(out, "LINEDEFS");
    const TestLump* segs = FindLump(out, "SEGS");
    ASSERT_TRUE(lines && segs);
    EXPECT_EQ(Le16(lines->data, 14), 2u);
    EXPECT_EQ(Le16(lines->data, 4 * 14), 5u);
    // A classic seg takes 12 bytes, with its start vertex at byte 0 and its end vertex at byte 2.
    // Neither may name a duplicate.
    for (size_t at = 0; at < segs->data.size(); at += 12) {
        EXPECT_NE(Le16(segs->data, at), 2u);
        EXPECT_NE(Le16(segs->data, at), 5u);
        EXPECT_NE(Le16(segs->data, at + 2), 2u);
        EXPECT_NE(Le16(segs->data, at + 2), 5u);
    }
    // Without the merge there is no such line.
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01")), 0) << Log();
    EXPECT_FALSE(Contains(Log(), "vertex duplicates"));
}

TEST_F(ProgramRun, RejectIsSizedForTheSectors)
{
    TestMap map = SquareRoomMap();
    // The table needs one bit for each pair of sectors: 10 * 10 = 100 bits, rounded up to 13
    // bytes.
    map.sectors = 10;  // nine sectors no side uses
    std::vector<TestLump> lumps = LevelLumps(map, "MAP01");
    // Index 9 is REJECT. Its three bytes are too few for ten sectors: they must be kept as they
    // are, with ten zero bytes added behind them.
    lumps[9].data = {0xAA, 0xBB, 0xCC};
    WriteBytes(dir.File("in.wad"), MakeWad(lumps));
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01")), 0) << Log();
    std::vector<TestLump> out = ReadWad(dir.File("out.wad"));
    const TestLump* reject = FindLump(out, "REJECT");
    ASSERT_TRUE(reject);
    std::vector<uint8_t> expected(13, 0);
    expected[0] = 0xAA;
    expected[1] = 0xBB;
    expected[2] = 0xCC;
    EXPECT_EQ(reject->data, expected);

    // Empty REJECT: listed with size 0 at the running position.
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01", {"1NNNN16", "N", "LNXNN0"})), 0) << Log();
    std::vector<uint8_t> bytes = ReadBytes(dir.File("out.wad"));
    uint32_t d = Le32(bytes, 8);
    // Entry 9 is still REJECT, so an emptied table keeps its place in the level's fixed lump
    // order.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[d + 9 * 16 + 8]), 6), "REJECT");
    EXPECT_EQ(Le32(bytes, d + 9 * 16 + 4), 0u);
    // SECTORS is the entry before it, so its offset plus its size is the running position.
    EXPECT_EQ(Le32(bytes, d + 9 * 16), Le32(bytes, d + 8 * 16) + Le32(bytes, d + 8 * 16 + 4));
}

TEST_F(ProgramRun, LevelsOnlyKeepsLevelLumps)
{
    std::vector<TestLump> lumps = {{"A", {1}}};
    for (TestLump& l : LevelLumps(SquareRoomMap(), "MAP01"))
        lumps.push_back(l);
    lumps.push_back({"B", {2}});
    for (TestLump& l : LevelLumps(SquareRoomMap(), "MAP02"))
        lumps.push_back(l);
    lumps.push_back({"C", {3}});
    WriteBytes(dir.File("in.wad"), MakeWad(lumps));
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP02", {"1NNNN16", "N", "LNXNNNR"})), 0) << Log();
    std::vector<std::string> names = LumpNames(ReadWad(dir.File("out.wad")));
    // Two levels of 11 lumps each; A, B and C are gone. MAP01 stays although only MAP02 was built,
    // so the option removes loose lumps and not other levels.
    ASSERT_EQ(names.size(), 22u);
    EXPECT_EQ(names[0], "MAP01");
    EXPECT_EQ(names[11], "MAP02");
}

TEST_F(ProgramRun, ExtraWordForcesTheExpandedFormat)
{
    WriteLevel("in.wad", TwoRoomMap());
    // Warnings on: both format lines and -1.
    EXPECT_EQ(Run(Args("in.wad", "out.wad", "MAP01", {"1NNNN16", "N", "LNXNNNNN", "xxEx"})), 255) << Log();
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "!! Voskmar Expanded V4 Level Format used - your Port must support this !!\n"));
    EXPECT_TRUE(Contains(log, "!! Voskmar V3 Expanded GL Format used - your Port must support this !!\n"));
    std::vector<TestLump> out = ReadWad(dir.File("out.wad"));
    const TestLump* nodes = FindLump(out, "NODES");
    ASSERT_TRUE(nodes);
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(std::string(nodes->data.begin(), nodes->data.begin() + 8), std::string("xNd4\0\0\0\0", 8));
    // The same eight segs as in the classic build, now at 20 bytes each instead of 12. Subsector
    // records are 6 bytes long.
    EXPECT_EQ(FindLump(out, "SEGS")->data.size(), 8u * 20);
    EXPECT_EQ(FindLump(out, "SSECTORS")->data.size() % 6, 0u);

    // Warnings off: the level line only, exit code 0.
    EXPECT_EQ(Run(Args("in.wad", "out.wad", "MAP01", {"1NNNN16", "N", "LNXNNNNN", "xxEY"})), 0) << Log();
    log = Log();
    EXPECT_TRUE(Contains(log, "!! Voskmar Expanded V4 Level Format used"));
    EXPECT_FALSE(Contains(log, "GL Format"));
}

TEST_F(ProgramRun, QuietLeavesOutTheCountsAndTheDiskTime)
{
    WriteLevel("in.wad", TwoRoomMap());
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01", {"1NNNN16", "N", "LNXNNNNN", "xS"})), 0);
    // Quiet removes statistics only; the line that confirms the saved level has to remain.
    std::string log = Log();
    EXPECT_FALSE(Contains(log, "LevelCount"));
    EXPECT_FALSE(Contains(log, "segs        ..."));
    EXPECT_FALSE(Contains(log, "Disk I/O"));
    EXPECT_TRUE(Contains(log, "Saved..MAP01"));
}

TEST_F(ProgramRun, ListDirectory)
{
    WriteLevel("in.wad", SquareRoomMap(), {{"A", {1}}});
    ASSERT_EQ(Run(Args("in.wad", "out.wad", "MAP01", {"1NNNN16", "N", "LNXNNNNN", "t"})), 0);
    // Names are padded with blanks to the eight characters of a WAD name field, and numbering
    // starts at 0 with the first entry of the whole file, not of the level.
    EXPECT_TRUE(Contains(Log(), "entry=0 name=A       \nentry=1 name=MAP01   \nentry=2 name=THINGS  \n")) << Log();
}

TEST_F(ProgramRun, UnwritableLogEndsWith99)
{
    WriteLevel("in.wad", SquareRoomMap());
    std::filesystem::create_directory(dir.File("VOSKBSP.LOG"));  // a folder in the log's place
    // The code differs from the usual 10 because this failure cannot be reported in the log. The
    // run stops before it creates any output.
    EXPECT_EQ(Run(Args("in.wad", "out.wad", "MAP01")), 99);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.wad")));
}

TEST_F(ProgramRun, UnwritableOutputFolderIsFatal)
{
    WriteLevel("in.wad", SquareRoomMap());
    // The log goes to the folder the program runs in, not to the output's folder, so the error can
    // still be logged. The message repeats the path as it was typed.
    EXPECT_EQ(Run(Args("in.wad", "nofolder/out.wad", "MAP01")), 10);
    EXPECT_TRUE(Contains(Log(), "Fatal Error : ** Could not open output PWAD file nofolder/out.wad **")) << Log();
}

}  // namespace
