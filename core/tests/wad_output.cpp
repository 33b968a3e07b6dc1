// WAD files written lump by lump: a PWAD rewritten in place keeps its old
// file as the ".BAK" and its empty entries at their place in the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "core/savefile.h"
#include "core/wadoutput.h"
#include "platform/headless.h"
#include "platform/msgbox.h"
#include "testsupport/filefaults.h"
#include "testsupport/wadfixture.h"

namespace {

// Appends a number with its lowest byte first, as WAD files store it, whatever the machine's byte
// order. 20 becomes the bytes 20, 0, 0, 0. The cast makes the shift well defined for negative
// values.
void Put32(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)((uint32_t)v >> (8 * i)));
}

// Appends one directory entry of 16 bytes. A short name is filled up with zeros, and one of eight
// characters or more is cut to eight with no terminator.
void PutEntry(std::vector<uint8_t>& out, int32_t offset, int32_t size, const char* name)
{
    Put32(out, offset);
    Put32(out, size);
    char padded[8] = {};
    memcpy(padded, name, strnlen(name, 8));
    out.insert(out.end(), padded, padded + 8);
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadWholeFile(path.c_str(), &bytes)) << path;
    return bytes;
}

}  // namespace

// Runs RewritePwad over an existing IWAD and for a new PWAD, then compares the result byte for
// byte with a file put together by hand.
TEST(WadOutput, RewriteKeepsTheOldFileAsBakAndWritesEveryLumpInOrder)
{
    const std::string dir = MakeTempDir();
    const std::vector<uint8_t> replaced = {9, 9, 9, 9}, added = {7};
    struct {
        bool exists;
        const char* magic;
    } cases[] = {{true, "IWAD"}, {false, "PWAD"}};
    for (const auto& c : cases) {
        const std::string path = dir + (c.exists ? "/old.wad" : "/new.wad");
        // The backup has the same path with the four characters of ".wad" replaced.
        const std::string backup = path.substr(0, path.size() - 4) + ".BAK";
        std::vector<uint8_t> old;
        std::vector<PwadLump> lumps;
        if (c.exists) {
            WadBuilder wad;
            wad.magic = c.magic;
            wad.Add("A", {1, 2, 3}).Add("MARK").Add("B", {4, 5});
            wad.Write(path);
            // The old bytes are read before the rewrite, since the kept lumps are copied from them
            // and the backup is compared with them.
            old = FileBytes(path);
            // A lump without a data pointer is taken from the old file by its offset and size. A
            // starts right after the 12-byte header and has 3 bytes, so MARK and B both start at
            // 15.
            lumps.push_back({{'A'}, nullptr, 12, 3});
            lumps.push_back({{'M', 'A', 'R', 'K'}, nullptr, 15, 0});
            // With a data pointer the new bytes are used and their number gives the size, so B
            // grows from 2 bytes to 4.
            lumps.push_back({{'B'}, &replaced, 0, 0});
        }
        lumps.push_back({{'C'}, &added, 0, 0});
        ASSERT_EQ(RewritePwad(nullptr, path.c_str(), c.magic, c.exists, old, lumps), 1) << path;

        std::vector<uint8_t> expected(c.magic, c.magic + 4);
        if (c.exists) {
            Put32(expected, 4);
            // The header's 12 bytes and 8 bytes of lumps put the directory at 20.
            Put32(expected, 20);
            expected.insert(expected.end(), {1, 2, 3, 9, 9, 9, 9, 7});
            PutEntry(expected, 12, 3, "A");
            PutEntry(expected, 15, 0, "MARK");  // an empty lump keeps its place
            PutEntry(expected, 15, 4, "B");
            PutEntry(expected, 19, 1, "C");
        } else {
            Put32(expected, 1);
            Put32(expected, 13);
            expected.push_back(7);
            PutEntry(expected, 12, 1, "C");
        }
        EXPECT_EQ(FileBytes(path), expected) << path;
        // A backup must exist exactly when there was an old file to keep.
        EXPECT_EQ(access(backup.c_str(), F_OK) == 0, c.exists) << backup;
        if (c.exists) {
            EXPECT_EQ(FileBytes(backup), old);
        }
    }
}

// The whole-file writers on a full disk (a file-size limit stands for it):
// each says why, the file keeps its bytes and nothing is left beside it.
TEST(WadOutput, AFullDiskKeepsTheFileWhole)
{
    ResetEditorForTest();
    const std::string dir = MakeTempDir(), path = dir + "/kept.wad";
    const std::vector<uint8_t> big(40000, 5);
    struct Case {
        const char* what;
        std::function<int()> write;
    } cases[] = {
        {"a one-lump PWAD", [&] { return WriteOneLumpPwad(path.c_str(), "BIG", big); }},
        {"a file rewritten with its backup", [&] { return RewriteFileWithBackup(path.c_str(), big); }},
        {"a PWAD rewritten",
         [&] {
             // The old bytes are read when the case runs, after the loop has put the small file
             // back.
             std::vector<uint8_t> old = FileBytes(path);
             std::vector<PwadLump> lumps = {{{'B', 'I', 'G'}, &big, 0, 0}};
             return RewritePwad(nullptr, path.c_str(), "PWAD", 1, old, lumps);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> before = WadBuilder().Add("OLD", {1, 2, 3}).Image();
        // Each case starts from the same small file and without a backup from the case before.
        WadBuilder().Add("OLD", {1, 2, 3}).Write(path);
        unlink((dir + "/kept.BAK").c_str());
        HeadlessAnswer("File too large", IDOK);
        // The 40000 bytes of the new lump cannot fit under the limit of 1000, so each writer has
        // to fail and return 0.
        EXPECT_EQ(WithFileSizeLimit(1000, c.write), 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        EXPECT_EQ(FileBytes(path), before);
        EXPECT_EQ(HiddenFilesIn(dir), std::vector<std::string>{});
    }
}

// Lumps made as the file is written go in their places; a lump written late
// gets the bytes the makers left it; a maker that fails leaves the file as
// it was, with no temporary file beside it.
TEST(WadOutput, MadeLumpsAndALateLumpGoInTheirPlaces)
{
    const std::string dir = MakeTempDir();
    const std::string path = dir + "/made.wad";
    std::vector<uint8_t> table = {0, 0};
    // All three start as copies of the table lump; the second and third are replaced below.
    std::vector<PwadLump> lumps(3, PwadLump{{'T'}, &table, 0, 0});
    // The table comes first in the file but is filled by the makers of later lumps, so its bytes
    // have to be written after they have run.
    lumps[0].late = true;
    lumps[1] = PwadLump{{'P', '1'}, nullptr, 0, 0};
    lumps[1].make = [&](std::vector<uint8_t>* bytes) {
        *bytes = {5, 6, 7};
        // Each maker notes the size of its lump in the table, 3 for P1 and 1 for P2, and returns 1
        // for success.
        table[0] = 3;
        return 1;
    };
    lumps[2] = PwadLump{{'P', '2'}, nullptr, 0, 0};
    lumps[2].make = [&](std::vector<uint8_t>* bytes) {
        *bytes = {8};
        table[1] = 1;
        return 1;
    };
    ASSERT_EQ(RewritePwad(nullptr, path.c_str(), "PWAD", 0, {}, lumps), 1);
    std::vector<uint8_t> expected = {'P', 'W', 'A', 'D'};
    Put32(expected, 3);
    Put32(expected, 18);
    // The table reads 3, 1 here. Written in its turn it would still be 0, 0.
    expected.insert(expected.end(), {3, 1, 5, 6, 7, 8});
    PutEntry(expected, 12, 2, "T");
    PutEntry(expected, 14, 3, "P1");
    PutEntry(expected, 17, 1, "P2");
    const std::vector<uint8_t> written = FileBytes(path);
    EXPECT_EQ(written, expected);

    // The last maker now fails, after the lumps before it have been handled, so the half-made file
    // has to be thrown away.
    lumps[2].make = [](std::vector<uint8_t>*) { return 0; };
    EXPECT_EQ(RewritePwad(nullptr, path.c_str(), "PWAD", 1, written, lumps), 0);
    EXPECT_EQ(FileBytes(path), written);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    // The first write had no old file to back up, so made.BAK comes from the rewrite that failed.
    EXPECT_EQ(names, std::vector<std::string>({"made.BAK", "made.wad"}));
}
