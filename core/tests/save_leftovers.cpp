// What a killed save left beside a file (its hidden temporary files) goes
// with the next write of that file, and nothing else does: not another
// file's, not a name of another pattern, not a folder or a link, not one
// that a save of this run or of another running copy is writing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/savefile.h"
#include "core/wadoutput.h"
#include "platform/headless.h"
#include "testsupport/filefaults.h"
#include "testsupport/wadfixture.h"

namespace {

void Touch(const std::string& path) { std::ofstream(path) << "left"; }

// A running copy of the editor in the middle of writing path: a process
// that holds the file's lock until it is killed.
pid_t HoldLocked(const std::string& path)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0) {
        int fd = open(path.c_str(), O_RDONLY);
        flock(fd, LOCK_EX);
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char c;
    (void)!read(ready[0], &c, 1);
    close(ready[0]);
    close(ready[1]);
    return child;
}

TEST(SaveLeftovers, TheNextWriteOfAFileRemovesExactlyItsOwnUnheldLeftovers)
{
    ResetEditorForTest();
    std::string dir = MakeTempDir(), target = dir + "NAME.wad";
    const std::vector<std::string> leftovers = {".NAME.wad.AbC123", ".NAME.wad.000000", ".NAME.xY7zQ1.wad"};
    const std::vector<std::string> others = {
        ".NAME.wad.AbC12",  ".NAME.wad.AbC1234",  ".NAME.wad.AbC12-", ".OTHER.wad.AbC123",
        ".name.wad.AbC123", ".NAME.wad.AbC123.x", ".NAME.BAK.AbC123", "NAME.wad.AbC123",
    };
    for (const std::string& name : leftovers)
        Touch(dir + name);
    for (const std::string& name : others)
        Touch(dir + name);
    std::filesystem::create_directory(dir + ".NAME.wad.Fold01");
    std::filesystem::create_symlink(dir + "OTHER.wad", dir + ".NAME.wad.Link01");
    Touch(dir + "OTHER.wad");
    // Another copy's save of the same file, and a save of this run.
    Touch(dir + ".NAME.wad.Copy02");
    pid_t otherCopy = HoldLocked(dir + ".NAME.wad.Copy02");
    ASSERT_GT(otherCopy, 0);
    SafeFile running;
    ASSERT_EQ(BeginSafeFile(&running, target.c_str()), 1);
    std::string runningName = running.tempPath.substr(dir.size());

    ASSERT_EQ(WriteFileSafely(target.c_str(), {1, 2, 3}), 1);
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {".NAME.wad.Fold01", ".NAME.wad.Link01", ".NAME.wad.Copy02", runningName});
    expected.erase(std::remove(expected.begin(), expected.end(), "NAME.wad.AbC123"), expected.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(HiddenFilesIn(dir), expected);
    EXPECT_TRUE(std::filesystem::exists(dir + "OTHER.wad")) << "a link's target is never touched";

    // Once that copy was killed and this run's save abandoned, what they
    // left goes with the next write; the .BAK's leftover with its next copy.
    kill(otherCopy, SIGKILL);
    waitpid(otherCopy, nullptr, 0);
    // As a run that was killed: its file stays, held by nobody. The save
    // ends through Abandon, so that no later stream of the test program
    // is taken for its file (and named so in a message).
    AbandonSafeFile(&running);
    Touch(dir + runningName);
    ASSERT_EQ(WriteFileSafely(target.c_str(), {4, 5}), 1);
    ASSERT_EQ(KeepBackupCopy(target.c_str()), 1);
    expected.erase(std::remove(expected.begin(), expected.end(), ".NAME.wad.Copy02"), expected.end());
    expected.erase(std::remove(expected.begin(), expected.end(), runningName), expected.end());
    expected.erase(std::remove(expected.begin(), expected.end(), ".NAME.BAK.AbC123"), expected.end());
    EXPECT_EQ(HiddenFilesIn(dir), expected);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// A WAD is written with its header first, so of a WAD's names only files
// that start with one are leftovers of its writes: a user's file of such a
// name (".NAME.wad.backup") or one without the header stays.
TEST(SaveLeftovers, AWadsWriteRemovesOnlyLeftoversThatHoldAWad)
{
    ResetEditorForTest();
    std::string dir = MakeTempDir(), target = dir + "NAME.wad";
    for (const char* name : {".NAME.wad.AbC123", ".NAME.xY7zQ1.wad"})
        std::ofstream(dir + name) << "PWAD";
    std::ofstream(dir + ".NAME.wad.backup") << "my notes";
    Touch(dir + ".NAME.wad.n0Head");
    ASSERT_EQ(WriteOneLumpPwad(target.c_str(), "DEMO1", {1, 2, 3}), 1);
    EXPECT_EQ(HiddenFilesIn(dir), (std::vector<std::string>{".NAME.wad.backup", ".NAME.wad.n0Head"}));
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// A batch (the lump export) reads its folder once, and still removes each
// file's leftovers as that file is written, and only those.
TEST(SaveLeftovers, ABatchRemovesTheLeftoversOfEachFileItWrites)
{
    ResetEditorForTest();
    std::string dir = MakeTempDir();
    for (const char* name : {".A.lmp.AbC123", ".B.lmp.AbC123", ".C.lmp.AbC123"})
        Touch(dir + name);
    BeginSafeFileBatch(dir.c_str());
    ASSERT_EQ(WriteFileSafely((dir + "A.lmp").c_str(), {1}), 1);
    Touch(dir + ".A.lmp.XyZ789");  // after the folder was read: the next batch's
    ASSERT_EQ(WriteFileSafely((dir + "B.lmp").c_str(), {2}), 1);
    EndSafeFileBatch();
    EXPECT_EQ(HiddenFilesIn(dir), (std::vector<std::string>{".A.lmp.XyZ789", ".C.lmp.AbC123"}));
    ASSERT_EQ(WriteFileSafely((dir + "A.lmp").c_str(), {3}), 1);
    EXPECT_EQ(HiddenFilesIn(dir), (std::vector<std::string>{".C.lmp.AbC123"}));
}

}  // namespace
