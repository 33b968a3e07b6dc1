// Checked reads and copies, the WAD name checks and path parts.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/fileio.h"
#include "core/savefile.h"
#include "core/wadoutput.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "common/controlproject.h"
#include "common/programdir.h"
#include "testsupport/filefaults.h"
#include "testsupport/wadfixture.h"

namespace {

// Exercises the file layer on real files in a temporary folder made anew for each test, and the
// messages it shows through the headless platform. A test queues the answer to a message box, or a
// capture of its text, before the call that raises it; the teardown then fails if a queued answer
// was never asked for. Failing disks are played by a file size limit around a single call, and a
// fatal end by running the call inside HeadlessRun, which hands back how it ended. Reads, safe
// writes, copies, opens, name checks and path parts are each tried with good input and with the
// edges that fail.
class FileIo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorForTest();
        dir = MakeTempDir();
    }
    void TearDown() override { EXPECT_EQ(HeadlessUnusedAnswers(), 0); }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is complete before its path is returned and opened by the caller.
        std::ofstream(dir + name, std::ios::binary) << bytes;
        return dir + name;
    }
    // Ends with a slash: file names are appended to it directly.
    std::string dir;
};

TEST_F(FileIo, ReadsOfNothingAndPastTheEnd)
{
    FILE* f = fopen(Write("ten.bin", "0123456789").c_str(), "rb");
    char buffer[16];
    // A request for no bytes succeeds and does not move the stream; the next read still begins at
    // "0123".
    EXPECT_EQ(WadRead(f, buffer, 0), 1);
    EXPECT_EQ(WadRead(f, buffer, 4), 1);
    EXPECT_EQ(memcmp(buffer, "0123", 4), 0);
    // A short read is reported and the caller goes on.
    AnswerMessageWindow("I/O error", 1);
    // Four of the ten bytes are consumed, so only six are left for the sixteen asked for.
    EXPECT_EQ(WadRead(f, buffer, 16), 0);
    // The whole size, though the stream now stands at its end: 10, not the bytes remaining.
    EXPECT_EQ(GetStreamSize(f, 1), 10);
    fclose(f);
    EXPECT_EQ(GetFileSizeByName((dir + "ten.bin").c_str()), 10);
    // A missing file gives -1, which cannot be taken for a length.
    EXPECT_EQ(GetFileSizeByName((dir + "none.bin").c_str()), -1);
}

// A read past the end, a write on a full disk and a seek that cannot be
// made each stop with a message naming the file and the system's reason;
// nothing offers to end the program.
TEST_F(FileIo, FailuresNameTheFileAndTheReasonAndEndNothing)
{
    std::string ten = Write("ten.bin", "0123456789"), target = dir + "out.wad";
    std::string lines;
    // Run inside HeadlessRun so that a call which ended the program would show up in the outcome.
    // An ASSERT in here leaves only the lambda; the checks after the run still take place.
    HeadlessOutcome outcome = HeadlessRun([&] {
        FILE* f = fopen(ten.c_str(), "rb");
        char buffer[16];
        CaptureMessageWindow("I/O error", &lines);
        EXPECT_EQ(WadRead(f, buffer, 16), 0);
        EXPECT_NE(lines.find(" read error: 16 bytes"), std::string::npos) << lines;
        EXPECT_NE(lines.find(ten), std::string::npos) << lines;
        EXPECT_NE(lines.find("The file ends before these bytes"), std::string::npos) << lines;

        HeadlessAnswer("Seek errorcode=-1 at -4", IDOK);
        // No position lies before the start of a file, so the system refuses -4 with EINVAL, whose
        // text the box must hold.
        EXPECT_EQ(WadSeek(f, -4), 0);
        // The last log entry is the box just answered. It has to be looked at before another call
        // adds to the log.
        const std::string& box = HeadlessLog().back().text;
        EXPECT_NE(box.find(ten), std::string::npos) << box;
        EXPECT_NE(box.find(strerror(EINVAL)), std::string::npos) << box;
        fclose(f);

        // The file being written is named by the path the user chose, not
        // by its temporary name.
        SafeFile out;
        ASSERT_EQ(BeginSafeFile(&out, target.c_str()), 1);
        // Far more than a stream usually buffers, so the bytes meet the limit of 10 inside
        // WadWrite. A few bytes could wait in the buffer and fail only at a later flush.
        std::vector<char> block(65536, 'x');
        CaptureMessageWindow("I/O error", &lines);
        EXPECT_EQ(WithFileSizeLimit(10, [&] { return WadWrite(out.stream, block.data(), (int32_t)block.size()); }), 0);
        // The line break after the path proves that the name ends there, with no temporary suffix
        // behind it.
        EXPECT_NE(lines.find(target + "\n"), std::string::npos) << lines;
        EXPECT_NE(lines.find(strerror(EFBIG)), std::string::npos) << lines;
        AbandonSafeFile(&out);
    });
    EXPECT_EQ(outcome.end, HEADLESS_RETURNED);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(HiddenFilesIn(dir), std::vector<std::string>{});
}

// A batch of files into one folder: a name the folder did not hold is
// known free without a look-up and written in place, with the mode a new
// file gets; an old file is replaced whole and keeps its mode. On a full
// disk the new file is not left and the old one keeps its bytes.
TEST_F(FileIo, ABatchWritesNewFilesInPlaceAndReplacesOldOnesWhole)
{
    const std::string old = Write("old.lmp", "old"), fresh = dir + "new.lmp";
    // A mode that a new file would not get under a common mask such as 022, so that a replaced
    // file which lost its mode would be noticed.
    ASSERT_EQ(chmod(old.c_str(), 0600), 0);
    // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the new file is expected to have 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    auto text = [](const std::string& path) {
        std::vector<uint8_t> bytes;
        ReadWholeFile(path.c_str(), &bytes);
        return std::string(bytes.begin(), bytes.end());
    };
    auto mode = [](const std::string& path) {
        struct stat st { };
        stat(path.c_str(), &st);
        // Keeps the permission bits and drops the file type, which st_mode holds as well.
        return st.st_mode & 07777;
    };
    // old.lmp has to be in the folder before this call to count as a name the batch found there.
    BeginSafeFileBatch(dir.c_str());
    EXPECT_TRUE(FileMayExist(old.c_str()));
    EXPECT_FALSE(FileMayExist(fresh.c_str()));
    EXPECT_TRUE(FileMayExist("/elsewhere/new.lmp")) << "outside the batch's folder only a look-up tells";
    // One answer for each of the two writes that fail below.
    HeadlessAnswer("Could not write", IDOK);
    HeadlessAnswer("Could not write", IDOK);
    // A successful write gives 1, so the sum of 0 stands for two failures. Each text has three
    // bytes and the limit lets only two out.
    EXPECT_EQ(
        WithFileSizeLimit(
            2,
            [&] {
                return WriteFileSafely(fresh.c_str(), {'n', 'e', 'w'}) + WriteFileSafely(old.c_str(), {'N', 'E', 'W'});
            }),
        0);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(text(old), "old");
    // The failed tries leave the batch usable: both names can be written again before it ends.
    EXPECT_EQ(WriteFileSafely(fresh.c_str(), {'n', 'e', 'w'}), 1);
    EXPECT_EQ(WriteFileSafely(old.c_str(), {'N', 'E', 'W'}), 1);
    EXPECT_TRUE(FileMayExist(fresh.c_str())) << "written by the batch";
    EndSafeFileBatch();
    EXPECT_EQ(text(fresh), "new");
    EXPECT_EQ(text(old), "NEW");
    EXPECT_EQ(mode(fresh), 0666 & ~mask);
    EXPECT_EQ(mode(old), 0600u);
    EXPECT_EQ(HiddenFilesIn(dir), std::vector<std::string>{});
}

// A write that fails on a full disk says what became of the file: a file
// that was there "was not changed" (it keeps its bytes), a new one "was not
// created" (nothing is left), in a batch or alone, whether the failure
// comes as the bytes go out or as they are flushed, and for a WAD written
// lump by lump.
TEST_F(FileIo, AFailedWriteSaysWhetherTheFileWasChangedOrCreated)
{
    // Three bytes fit a stream's buffer and meet the limit of 2 when they are flushed; 1 << 20 =
    // 1048576 bytes overflow it and fail while they are being written.
    const std::vector<uint8_t> small = {'n', 'e', 'w'}, large(1 << 20, 'x');
    const std::function<int(const char*)> writers[] = {
        [&](const char* path) { return WriteFileSafely(path, small); },
        [&](const char* path) { return WriteFileSafely(path, large); },
        [&](const char* path) { return WriteOneLumpPwad(path, "LUMP", large); },
    };
    // Numbers the 2 * 2 * 3 = 12 rounds, f0.lmp to f11.lmp, so that no round finds a file left by
    // another.
    int n = 0;
    for (bool batch : {false, true})
        for (bool existed : {false, true})
            for (const auto& write : writers) {
                const std::string path = dir + "f" + std::to_string(n++) + ".lmp";
                SCOPED_TRACE(path + (batch ? " in a batch" : "") + (existed ? ", there before" : ", new"));
                // Write puts the folder in front itself, so it is cut off the path here. The old
                // file is made before the batch begins, and so is among the names the batch starts
                // with.
                if (existed)
                    Write(path.substr(dir.size()), "old");
                if (batch)
                    BeginSafeFileBatch(dir.c_str());
                HeadlessAnswer("Could not write", IDOK);
                // The limit covers this call alone; the next round may have to write the three
                // bytes of "old" first.
                EXPECT_EQ(WithFileSizeLimit(2, [&] { return write(path.c_str()); }), 0);
                if (batch)
                    EndSafeFileBatch();
                const std::string said = HeadlessLog().back().text;
                const std::string note = existed ? "The file was not changed." : "The file was not created.";
                // Compares the end of the message with the note. The smaller of the two lengths is
                // taken off, so a message shorter than the 25 characters of the note is compared
                // whole instead of making substr start out of range.
                EXPECT_EQ(note, said.substr(said.size() - std::min(said.size(), note.size()))) << said;
                EXPECT_EQ(existed, std::filesystem::exists(path));
                EXPECT_EQ(HiddenFilesIn(dir), std::vector<std::string>{});
            }
}

TEST_F(FileIo, CopyFileBytesInChunks)
{
    std::string data(300000, 0);
    // As 7 is odd, the low byte of i * 7 takes all 256 values in turn, so zero bytes and line ends
    // are copied too.
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (char)(i * 7);
    FILE* source = fopen(Write("big.bin", data).c_str(), "rb");
    FILE* target = fopen((dir + "copy.bin").c_str(), "wb");
    // Copying nothing succeeds and takes nothing from the source: the next call still finds all
    // 300000 bytes.
    EXPECT_EQ(CopyFileBytes(target, source, 0), 1);
    EXPECT_EQ(CopyFileBytes(target, source, 300000), 1);
    // Closing flushes the last bytes; the copy is read back by name and would otherwise look
    // short.
    fclose(target);
    fclose(source);
    std::ifstream in(dir + "copy.bin", std::ios::binary);
    std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(copy, data);
    source = fopen((dir + "big.bin").c_str(), "rb");
    // 299990 + 10 = 300000, so the range ends exactly at the end of the file.
    EXPECT_EQ(ExtractBytesToFile(source, 299990, 10, (dir + "tail.bin").c_str()), 1);
    fclose(source);
    EXPECT_EQ(GetFileSizeByName((dir + "tail.bin").c_str()), 10);
}

TEST_F(FileIo, OpenFileChecked)
{
    std::string path = Write("data.wad", "PWAD");
    FILE* f = OpenFileChecked(path.c_str(), "r+b", OPEN_NOT_FATAL);
    ASSERT_NE(f, nullptr);
    fclose(f);
    // In read-only mode the same "r+b" request still gives a stream, but one that cannot be
    // written.
    gReadOnlyMode = 1;
    f = OpenFileChecked(path.c_str(), "r+b", OPEN_NOT_FATAL);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fputc('x', f), EOF);  // opened for reading only, without a message
    fclose(f);
    gReadOnlyMode = 0;
    HeadlessAnswer("Either file does not exist", IDOK);
    EXPECT_EQ(OpenFileChecked((dir + "missing.wad").c_str(), "rb", OPEN_NOT_FATAL), nullptr);
    HeadlessAnswer("Unable to create - invalid name?", IDOK);
    EXPECT_EQ(OpenFileChecked((dir + "no/such/dir.wad").c_str(), "wb", OPEN_NOT_FATAL), nullptr);
    if (geteuid() != 0) {  // root may write anything
        // Without read-only mode a protected file brings up a message, yet the caller still gets a
        // stream after it.
        chmod(path.c_str(), 0444);
        HeadlessAnswer("File is READ only", IDOK);
        f = OpenFileChecked(path.c_str(), "r+b", OPEN_NOT_FATAL);
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
}

TEST_F(FileIo, AFailedFatalOpenEndsTheProgram)
{
    HeadlessAnswer("Either file does not exist", IDOK);
    // The reason comes first and the fatal message second; with OPEN_NOT_FATAL the first was the
    // only one and the caller got null.
    HeadlessAnswer("FATAL opening", IDOK);
    HeadlessOutcome outcome = HeadlessRun([&] { OpenFileChecked((dir + "missing.wad").c_str(), "rb", OPEN_FATAL); });
    EXPECT_EQ(outcome.end, HEADLESS_EXITED);
    EXPECT_EQ(outcome.exitCode, 4);
    EXPECT_EQ(0, HeadlessCountLog("message", "exit=")) << "nothing is shown after the fatal message";
}

TEST_F(FileIo, CheckWadName)
{
    WadBuilder pwad, iwad;
    iwad.magic = "IWAD";
    // The names are passed in writable buffers because the check may change them: the name of a
    // missing file is emptied in place.
    std::vector<char> p(260), i(260), vosk(260), chex(260), hexdd(260);
    snprintf(p.data(), 260, "%s", pwad.Write(dir + "level.wad").c_str());
    snprintf(i.data(), 260, "%s", iwad.Write(dir + "game.wad").c_str());
    snprintf(vosk.data(), 260, "%s", pwad.Write(dir + "~VOSK.WAD").c_str());
    snprintf(chex.data(), 260, "%s", pwad.Write(dir + "chex.wad").c_str());
    snprintf(hexdd.data(), 260, "%s", iwad.Write(dir + "hexdd.wad").c_str());
    // "_WAD" accepts both sorts, and the result tells them apart: 1 for the PWAD here, 2 for the
    // IWAD below.
    EXPECT_EQ(CheckWadName(p.data(), "_WAD", 1, 0, nullptr), 1);
    EXPECT_EQ(CheckWadName(i.data(), "_WAD", 1, 0, nullptr), 2);
    EXPECT_EQ(CheckWadName(i.data(), "IWAD", 0, 0, nullptr), 2);
    HeadlessAnswer("level.wad is not IWAD, found PWAD", IDOK);
    EXPECT_EQ(CheckWadName(p.data(), "IWAD", 0, 0, nullptr), -1);
    EXPECT_EQ(CheckWadName(p.data(), "IWAD", 0, 3, nullptr), -1);  // mode 3: no box
    // Holds the same PWAD as level.wad, which was just refused as an IWAD; the name chex.wad makes
    // the difference.
    EXPECT_EQ(CheckWadName(chex.data(), "IWAD", 0, 0, nullptr), 1);
    HeadlessAnswer("Access to .BAK, .BKP and Temporary ~VOSK files not allowed", IDOK);
    EXPECT_EQ(CheckWadName(vosk.data(), "_WAD", 1, 0, nullptr), -1);
    // Mode 1 admits the temporary name that mode 0 refuses.
    EXPECT_EQ(CheckWadName(vosk.data(), "_WAD", 1, 1, nullptr), 1);
    AnswerMessageWindow("Hexen IWAD", 1);
    // Has the same IWAD contents as game.wad, which gave 2, but under this name it is refused as a
    // main IWAD.
    EXPECT_EQ(CheckWadName(hexdd.data(), "IWAD", 0, 0, nullptr), -1);
    EXPECT_EQ(CheckWadName(hexdd.data(), "", 0, 0, nullptr), 1);
    std::vector<char> missing(260);
    snprintf(missing.data(), 260, "%s", (dir + "gone.wad").c_str());
    HeadlessAnswer("gone.wad  not found!", IDOK);
    EXPECT_EQ(CheckWadName(missing.data(), "_WAD", 1, 0, nullptr), 0);
    EXPECT_EQ(missing[0], 0);
}

TEST_F(FileIo, PathParts)
{
    char d[260], dirPart[260], name[260], ext[260];
    // The folder keeps its last slash and the extension its dot, so the parts joined together give
    // the path again.
    EXPECT_EQ(SplitPathParts("/home/u/maps/level.wad", d, dirPart, name, ext),
              PATH_HAS_DIR | PATH_HAS_NAME | PATH_HAS_EXT);
    EXPECT_STREQ(d, "");
    EXPECT_STREQ(dirPart, "/home/u/maps/");
    EXPECT_STREQ(name, "level");
    EXPECT_STREQ(ext, ".wad");
    // Null may be passed for a part that is not wanted. A part the path lacks is set to an empty
    // string, so the folder from the call before does not linger.
    EXPECT_EQ(SplitPathParts("MYLEVEL", nullptr, dirPart, name, ext), PATH_HAS_NAME);
    EXPECT_STREQ(dirPart, "");
    char upper[260];
    GetPathNameExtUpper("/x/my.level.wad", upper);
    EXPECT_STREQ(upper, "MY.LEVEL.WAD");
    GetPathExtUpper("/x/my.wad", upper);
    EXPECT_STREQ(upper, ".WAD");
    GetPathNameUpper("/x/my.wad", upper);
    EXPECT_STREQ(upper, "MY");
    // A marker: GetPathDir leaves the buffer alone when the path has no slash, so a caller must
    // fill it beforehand.
    strcpy(upper, "untouched");
    GetPathDir("noslash.wad", upper);
    EXPECT_STREQ(upper, "untouched");
    GetPathDir("/a/b.wad", upper);
    EXPECT_STREQ(upper, "/a/");
}

// One file is the same under any spelling or link; a missing or null path
// is no file at all, not even when both spell it alike.
TEST_F(FileIo, SameFileByIdentity)
{
    // Both files hold the same byte, so equal contents cannot pass for the same file.
    const std::string a = Write("a.wad", "x"), b = Write("b.wad", "x");
    ASSERT_EQ(symlink(a.c_str(), (dir + "link.wad").c_str()), 0);
    const std::string missing = dir + "none.wad";
    struct Case {
        const char* first;
        std::string second;
        int same;
    } cases[] = {
        {a.c_str(), a, 1}, {a.c_str(), dir + "./a.wad", 1}, {a.c_str(), dir + "link.wad", 1},
        {a.c_str(), b, 0}, {missing.c_str(), missing, 0},   {nullptr, a, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameFile(c.first, c.second.c_str()), c.same) << (c.first ? c.first : "null") << " ~ " << c.second;
    // Checked apart from the table, whose second path is a std::string and cannot be null.
    EXPECT_EQ(SameFile(a.c_str(), nullptr), 0);
}

TEST_F(FileIo, CheckWadFileNameCompletesAWorkCopy)
{
    char bare[260] = "MYLEVEL";
    snprintf(gProject.pwadDir, sizeof gProject.pwadDir, "%s", dir.c_str());
    EXPECT_EQ(CheckWadFileName(bare), 1);
    // The caller's own buffer keeps the bare name, with no folder or extension added.
    EXPECT_STREQ(bare, "MYLEVEL");
    char inMissingDir[260];
    snprintf(inMissingDir, sizeof inMissingDir, "%sno/such/x.wad", dir.c_str());
    EXPECT_EQ(CheckWadFileName(inMissingDir), 0);
    std::string longName(300, 'a');
    // Room for all 300 characters. A buffer of 260 would cut the name to 259, and the length check
    // would have nothing to refuse.
    char tooLong[400];
    snprintf(tooLong, sizeof tooLong, "%s", longName.c_str());
    HeadlessAnswer("Filename is too long (max is 259)", IDOK);
    EXPECT_EQ(CheckWadFileName(tooLong), 0);
    // A refused long name is emptied, so the caller cannot go on with it.
    EXPECT_EQ(tooLong[0], 0);
}

}  // namespace
