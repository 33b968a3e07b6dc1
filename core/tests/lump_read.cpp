// The one checked reader of a lump's bytes, and where a lump lies now
// before a write in its place.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/lumpplace.h"
#include "core/lumpread.h"
#include "core/wad.h"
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
    CaptureMessageWindow("I/O error", &lines);
    EXPECT_EQ(ReadLumpInto(f, 0, -1, &out), 0);
    EXPECT_NE(lines.find("A read of a negative number of bytes"), std::string::npos) << lines;
    EXPECT_EQ(ReadLumpInto(nullptr, 0, 2, &out), 0);
    EXPECT_EQ(ReadLumpInto(f, 20, 0, &out), 1) << "nothing to read";
    EXPECT_EQ(HeadlessCountLog("dialog", "I/O error"), 2);
}

// A lump copied into another file (a save copying the lumps it keeps) is
// read as the file holds it now: rewritten by another program after the
// stream's buffer took it, the new bytes; cut short, a read error that
// says why, nothing taken as whole.
TEST_F(LumpRead, ACopyReadsTheFileAsItIsNow)
{
    ASSERT_EQ('0', fgetc(f));  // the stream's buffer holds the whole file
    std::ofstream(path, std::ios::binary) << "abcdefghij";
    std::string copyPath = path + ".copy";
    FILE* copy = fopen(copyPath.c_str(), "wb");
    EXPECT_EQ(1, CopyLumpBytes(copy, f, 6, 4));
    ASSERT_EQ(0, truncate(path.c_str(), 8));
    std::string lines;
    CaptureMessageWindow("I/O error", &lines);
    EXPECT_EQ(0, CopyLumpBytes(copy, f, 6, 4));
    fclose(copy);
    std::ifstream in(copyPath, std::ios::binary);
    EXPECT_EQ("ghij", std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_NE(lines.find(" readC error: 4 bytes at location 6"), std::string::npos) << lines;
    EXPECT_NE(lines.find("The file ends before these bytes"), std::string::npos) << lines;
}

// Lump B of a small WAD (lumps A and B of 100 bytes each) read through
// its entry from slot 1, after a read of A has filled the stream's buffer
// with the whole file. Every read that fails says why and gives no bytes,
// also when only the head is asked for; a file another program cut short,
// rewrote or made longer after that read is read as it is now, never from
// the buffer. All of it holds in a batch too, where the read of A measured
// the file.
TEST(EntryRead, EveryFailedReadSaysWhy)
{
    struct Case {
        const char* what;
        std::function<void(WadEntry& b, const std::string& path)> change;
        int32_t limit;
        std::string bytes;  // what comes back
        const char* title;  // the report: the "I/O error" window or a box; null: none
        const char* said;   // a piece of its text
    } cases[] = {
        {"whole", [](WadEntry&, const std::string&) {}, INT32_MAX, std::string(100, 'b'), nullptr, nullptr},
        {"its head", [](WadEntry&, const std::string&) {}, 10, std::string(10, 'b'), nullptr, nullptr},
        {"nothing asked", [](WadEntry&, const std::string&) {}, 0, "", nullptr, nullptr},
        {"a negative size", [](WadEntry& b, const std::string&) { b.size = -5; }, INT32_MAX, "", "I/O error",
         "negative number of bytes"},
        {"a negative limit", [](WadEntry&, const std::string&) {}, -1, "", "I/O error", "negative number of bytes"},
        {"a negative offset", [](WadEntry& b, const std::string&) { b.offset = -4; }, INT32_MAX, "", "I/O error",
         "before the start of the file"},
        {"a size past the end", [](WadEntry& b, const std::string&) { b.size = 1 << 20; }, INT32_MAX, "", "I/O error",
         "The file ends before these bytes"},
        {"the head of a size past the end", [](WadEntry& b, const std::string&) { b.size = INT32_MAX - 100; }, 10, "",
         "I/O error", "The file ends before these bytes"},
        {"an offset past the end", [](WadEntry& b, const std::string&) { b.offset = 5000; }, INT32_MAX, "", "I/O error",
         "The file ends before these bytes"},
        {"cut short by another program",
         [](WadEntry&, const std::string& path) { ASSERT_EQ(0, truncate(path.c_str(), 150)); }, INT32_MAX, "",
         "I/O error", "The file ends before these bytes"},
        {"its head, cut short by another program",
         [](WadEntry&, const std::string& path) { ASSERT_EQ(0, truncate(path.c_str(), 150)); }, 10, "", "I/O error",
         "The file ends before these bytes"},
        {"moved to the end of a file made longer",
         [](WadEntry& b, const std::string& path) {
             b.offset = (int32_t)std::filesystem::file_size(path), b.size = 50;
             FILE* other = fopen(path.c_str(), "ab");
             fwrite(std::string(50, 'd').data(), 1, 50, other);
             fclose(other);
         },
         INT32_MAX, std::string(50, 'd'), nullptr, nullptr},
        {"rewritten by another program",
         [](WadEntry&, const std::string& path) {
             FILE* other = fopen(path.c_str(), "r+b");
             fseek(other, 112, SEEK_SET);
             fwrite(std::string(100, 'c').data(), 1, 100, other);
             fclose(other);
         },
         INT32_MAX, std::string(100, 'c'), nullptr, nullptr},
        {"a file gone whose loss was told before",
         [](WadEntry&, const std::string& path) {
             fclose(gWadSlots[1].stream);
             gWadSlots[1].stream = nullptr;
             gWadSlots[1].state = SLOT_CLOSED;
             gWadSlots[1].reopenTold = 1;
             remove(path.c_str());
         },
         INT32_MAX, "", "Voskmar Error", "Could not read"},
        {"a slot no longer open",
         [](WadEntry&, const std::string&) {
             fclose(gWadSlots[1].stream);
             gWadSlots[1] = WadSlot{};
         },
         INT32_MAX, "", "Voskmar Error", "The file holding lump B is not open"},
    };
    for (bool batch : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (batch ? ", in a batch" : ""));
            ResetEditorForTest();
            std::string path = WadBuilder()
                                   .Add("A", std::vector<uint8_t>(100, 'a'))
                                   .Add("B", std::vector<uint8_t>(100, 'b'))
                                   .Write(MakeTempDir() + "/two.wad");
            gWadSlots[1].name = path.data();
            gWadSlots[1].stream = fopen(path.c_str(), "rb");
            gWadSlots[1].state = SLOT_OPEN;
            WadEntry a{}, b{};
            a.offset = 12, a.size = 100, a.ownerSlot = 1;
            b.offset = 112, b.size = 100, b.ownerSlot = 1;
            memcpy(b.name, "B", 2);
            std::vector<uint8_t> out;
            std::optional<LumpReadBatch> reads;
            if (batch)
                reads.emplace();
            ASSERT_EQ(1, ReadEntryBytes(&a, &out));
            c.change(b, path);
            std::string lines;
            if (c.title && strcmp(c.title, "I/O error") == 0)
                CaptureMessageWindow(c.title, &lines);
            else if (c.title)
                HeadlessAnswer(c.title, IDOK);
            out.assign(3, 'x');
            EXPECT_EQ(c.said ? 0 : 1, ReadEntryBytes(&b, &out, c.limit));
            EXPECT_EQ(c.bytes, std::string(out.begin(), out.end()));
            EXPECT_EQ(0, HeadlessUnusedAnswers()) << "the failure is reported";
            if (c.said) {
                EXPECT_TRUE(lines.find(c.said) != std::string::npos || HeadlessCountLog("message", c.said) == 1)
                    << lines;
            }
            if (gWadSlots[1].stream)
                fclose(gWadSlots[1].stream);
            gWadSlots[1] = WadSlot{};
        }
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
