// The program's own clipboard formats: the in-process store of headless
// runs, the per-user clipboard file between copies (another copy played by
// a second identity), the lock that makes a held clipboard busy, and a
// damaged file read as an empty clipboard.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/clipboard.h"
#include "platform/tests/core_fixture.h"

namespace {

std::string TempDir()
{
    char tmpl[] = "/tmp/voskmar-clip-XXXXXX";
    EXPECT_NE(mkdtemp(tmpl), nullptr);
    return tmpl;
}

std::vector<uint8_t> Bytes(const char* text) { return std::vector<uint8_t>(text, text + strlen(text)); }

TEST_F(CoreTest, ClipboardKeepsDataByFormatWhileClosed)
{
    UINT format = RegisterClipboardFormat("VoskmarClipBoard");
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("voskmarclipboard"), format);
    EXPECT_NE(RegisterClipboardFormat("Other"), format);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);

    std::vector<uint8_t> data;
    EXPECT_EQ(SetClipboardData(format, "x", 1), 0);  // not open
    ASSERT_EQ(OpenClipboard(nullptr), 1);
    EXPECT_EQ(OpenClipboard(nullptr), 0);  // open already
    EXPECT_EQ(GetClipboardData(format, &data), 0);
    EXPECT_EQ(EmptyClipboard(), 1);
    EXPECT_EQ(SetClipboardData(format, "abc", 3), 1);
    EXPECT_EQ(SetClipboardData(0x1234, "abc", 3), 0);  // never registered
    EXPECT_EQ(ClipboardOwnedByUs(), 1);
    ASSERT_EQ(CloseClipboard(), 1);
    EXPECT_EQ(CloseClipboard(), 0);

    ASSERT_EQ(OpenClipboard(nullptr), 1);
    ASSERT_EQ(GetClipboardData(format, &data), 1);
    EXPECT_EQ(data, Bytes("abc"));
    CloseClipboard();
}

TEST_F(CoreTest, ClipboardFilePassesDataToAnotherCopy)
{
    std::string dir = TempDir();
    UseClipboardFileForTest(dir.c_str());
    UINT format = RegisterClipboardFormat("VoskmarClipBoard");
    SetClipboardIdentityForTest(111);
    ASSERT_EQ(OpenClipboard(nullptr), 1);
    EmptyClipboard();
    SetClipboardData(format, "objects", 7);
    ASSERT_EQ(CloseClipboard(), 1);

    SetClipboardIdentityForTest(222);  // the other copy
    std::vector<uint8_t> data;
    ASSERT_EQ(OpenClipboard(nullptr), 1);
    ASSERT_EQ(GetClipboardData(format, &data), 1);
    EXPECT_EQ(data, Bytes("objects"));
    EXPECT_EQ(ClipboardOwnedByUs(), 0);
    CloseClipboard();

    // While another copy holds the file's lock the clipboard is busy.
    int fd = open((dir + "/clipboard").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_EQ(OpenClipboard(nullptr), 0);
    close(fd);
    EXPECT_EQ(OpenClipboard(nullptr), 1);
    CloseClipboard();

    // A damaged file is an empty clipboard, never a crash.
    const std::string damaged[] = {std::string("VOSKCLIP\1\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0\xff\xff\xff\x7f", 28), "junk",
                                   ""};
    for (const std::string& damage : damaged) {
        std::ofstream(dir + "/clipboard", std::ios::binary | std::ios::trunc)
            .write(damage.data(), (std::streamsize)damage.size());
        ASSERT_EQ(OpenClipboard(nullptr), 1);
        EXPECT_EQ(GetClipboardData(format, &data), 0);
        CloseClipboard();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
