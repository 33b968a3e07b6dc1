// The one checked reader of a lump's bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/lumpread.h"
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

}  // namespace
