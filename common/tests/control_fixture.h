// control_fixture.h - a fresh program directory and fresh control records
// for each control-file test, with headless answers to the editor's boxes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/msgbox.h"
#include "common/controldefaults.h"
#include "common/controlfile.h"
#include "common/programdir.h"

// HeadlessSetFailureHook takes a plain function, so the gtest macro is wrapped here. ADD_FAILURE
// marks the test as failed but lets it run on.
inline void ControlTestFailure(const char* text) { ADD_FAILURE() << text; }

class ControlFileTest : public ::testing::Test {
protected:
    // PathOf joins by plain concatenation, so the slash has to be part of this string.
    std::string dir;  // the program directory, with a trailing '/'

    void SetUp() override
    {
        HeadlessReset();
        HeadlessSetFailureHook(ControlTestFailure);
        std::string templ = (std::filesystem::temp_directory_path() / "vosk-control-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs a writable buffer ending in NUL
        // rather than the string itself.
        std::vector<char> name(templ.begin(), templ.end());
        name.push_back(0);
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = std::string(name.data()) + "/";
        // The directory must be set before the records are built, because built-in paths such as
        // the project file start with it.
        SetProgramDir(dir);
        InitControlRecords();
    }

    void TearDown() override
    {
        // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string PathOf(const std::string& name) const { return dir + name; }

    // A file that can't be opened gives an empty vector, the same as an empty file; tests that
    // care check the size.
    std::vector<uint8_t> FileBytes(const std::string& name) const
    {
        std::vector<uint8_t> bytes;
        FILE* f = fopen(PathOf(name).c_str(), "rb");
        if (!f)
            return bytes;
        // An int keeps a 0xFF byte (255) apart from EOF.
        int c;
        while ((c = fgetc(f)) != EOF)
            bytes.push_back((uint8_t)c);
        fclose(f);
        return bytes;
    }

    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        FILE* f = fopen(PathOf(name).c_str(), "wb");
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(f, nullptr);
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }

    // The image the writer makes of a record.
    static std::vector<uint8_t> ImageOf(const ControlKind& kind, const void* record)
    {
        std::vector<uint8_t> image(kind.size);
        EncodeControlRecord(*kind.table, record, image.data());
        return image;
    }

    std::string ErrorLogText() const
    {
        std::vector<uint8_t> b = FileBytes("VoskErrorLog");
        return std::string(b.begin(), b.end());
    }
};

// Low byte first: 0x90, 0x11 gives 0x1190 = 4496. There is no bounds check, so off + 1 must lie
// inside b.
inline uint16_t U16At(const std::vector<uint8_t>& b, size_t off) { return (uint16_t)(b[off] | (b[off + 1] << 8)); }

inline int32_t I32At(const std::vector<uint8_t>& b, size_t off)
{
    // The bytes are joined as unsigned, so a high top byte is not shifted into a sign bit: 9C FF
    // FF FF gives -100.
    return (int32_t)((uint32_t)b[off] | ((uint32_t)b[off + 1] << 8) | ((uint32_t)b[off + 2] << 16) |
                     ((uint32_t)b[off + 3] << 24));
}

// Stops at a NUL or at width, since a full name slot may have no NUL.
inline std::string TextAt(const std::vector<uint8_t>& b, size_t off, size_t width)
{
    std::string s;
    for (size_t i = 0; i < width && b[off + i]; i++)
        s += (char)b[off + i];
    return s;
}
