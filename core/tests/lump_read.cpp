// The one checked reader of a lump's bytes, and where a lump lies now
// before a write in its place.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/lumpplace.h"
#include "core/lumpread.h"
#include "core/wadread.h"
#include "platform/headless.h"
#include "testsupport/filefaults.h"
#include "testsupport/wadfixture.h"

namespace {

class LumpRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorForTest();
        path = MakeTempDir();
        path += (path.back() == '/' ? "" : "/") + std::string("ten.bin");
        std::ofstream(path, std::ios::binary) << "0123456789";
        f = fopen(path.c_str(), "rb");
    }
    void TearDown() override
    {
        fclose(f);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    std::string path;
    FILE* f = nullptr;
};

// A short read is reported with the file and the reason, or, asked
// quietly, only answered with 0; no bytes come back either way.
TEST_F(LumpRead, AShortReadIsNeverTakenAsWhole)
{
    std::vector<uint8_t> out;
    EXPECT_EQ(ReadLumpInto(f, 6, 4, &out), 1);
    EXPECT_EQ(std::string(out.begin(), out.end()), "6789");
    std::string lines;
    CaptureMessageWindow("I/O error", &lines);
    EXPECT_EQ(ReadLumpInto(f, 6, 5, &out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(lines.find(path + "\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("The file ends before these bytes"), std::string::npos) << lines;
    EXPECT_EQ(ReadLumpInto(f, 6, 5, &out, LUMP_READ_QUIET), 0);
    EXPECT_EQ(ReadLumpInto(f, -1, 2, &out, LUMP_READ_QUIET), 0);
    EXPECT_EQ(ReadLumpInto(f, 0, -1, &out), 0);
    EXPECT_EQ(ReadLumpInto(nullptr, 0, 2, &out), 0);
    EXPECT_EQ(ReadLumpInto(f, 20, 0, &out), 1) << "nothing to read";
    EXPECT_EQ(HeadlessCountLog("dialog", "I/O error"), 1);
}

// Where a lump read at offset 12 holding 4 bytes lies in the directory
// read again: the place it had, the place it moved to, or nowhere with a
// message that says why.
TEST(LumpPlace, TheLumpWhereTheDirectoryPutsItNow)
{
    ResetEditorForTest();
    const std::vector<uint8_t> four(4, 1), five(5, 2), other(100, 3);
    struct Case {
        const char* what;
        WadBuilder file;
        int32_t offset;       // -1: refused
        const char* message;  // part of the refusal
    } cases[] = {
        {"where it was", WadBuilder().Add("PIC", four).Add("NEXT", other), 12, nullptr},
        {"moved", WadBuilder().Add("NEW", other).Add("PIC", four), 112, nullptr},
        {"two of its name, one where it was", WadBuilder().Add("PIC", four).Add("PIC", four), 12, nullptr},
        {"gone", WadBuilder().Add("NEW", other), -1, "PIC is no longer in"},
        {"another size", WadBuilder().Add("PIC", five), -1, "now holds 5 bytes, not 4"},
        {"moved beside a copy", WadBuilder().Add("NEW", other).Add("PIC", four).Add("PIC", four), -1,
         "which now holds 2 lumps of that name"},
    };
    for (Case& c : cases) {
        WadDirectory dir;
        ReadWadDirectoryImage(c.file.Image(), &dir);
        if (c.message)
            HeadlessAnswer("Voskmar Error", IDOK);
        EXPECT_EQ(LumpOffsetForWrite(nullptr, dir, "ART.WAD", "PIC", 12, 4), c.offset) << c.what;
        if (c.message) {
            EXPECT_EQ(HeadlessCountLog("message", c.message), 1) << c.what;
        }
    }
    WadDirectory damaged;
    std::vector<uint8_t> image = WadBuilder().Add("PIC", four).Image();
    image[8] = 200;  // the directory past the end
    ReadWadDirectoryImage(image, &damaged);
    HeadlessAnswer("Voskmar Error", IDOK);
    EXPECT_EQ(LumpOffsetForWrite(nullptr, damaged, "ART.WAD", "PIC", 12, 4), -1);
    EXPECT_EQ(HeadlessCountLog("message", "can no longer be read as a WAD file"), 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

}  // namespace
