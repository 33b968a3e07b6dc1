// common_fixture.h - a fresh program directory, fresh program state and the
// headless backend for each test of the messages, logs and control files.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/msgbox.h"
#include "common/controldefaults.h"
#include "common/controlio.h"
#include "common/controlsettings.h"
#include "common/programdir.h"
#include "common/appstate.h"
#include "common/msglog.h"

inline void CommonTestFailure(const char* text) { ADD_FAILURE() << text; }

// A new directory under the system temp dir; "" on failure.
inline std::string MakeTempDirectory(const char* pattern)
{
    std::string templ = (std::filesystem::temp_directory_path() / pattern).string();
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back(0);
    if (!mkdtemp(name.data()))
        return std::string();
    return std::string(name.data()) + "/";
}

constexpr std::filesystem::copy_options kCopyAll =
    std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;

// A directory removed when the test program ends.
struct PreparedDirectory {
    std::string path;
    ~PreparedDirectory()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};

class CommonTest : public ::testing::Test {
protected:
    std::string dir;  // the program directory, with a trailing '/'

    void SetUp() override
    {
        HeadlessReset();
        HeadlessSetFailureHook(CommonTestFailure);
        dir = MakeTempDirectory("vosk-common-XXXXXX");
        ASSERT_FALSE(dir.empty());
        ResetAppState();
        SetProgramDir(dir);
        InitControlRecords();
        CloseErrorLog();
        CloseMergeLog();
    }

    void TearDown() override
    {
        CloseErrorLog();
        CloseMergeLog();
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(dir, ec);
    }

    std::string FileText(const std::string& name) const
    {
        std::string text;
        if (FILE* f = fopen((dir + name).c_str(), "rb")) {
            int c;
            while ((c = fgetc(f)) != EOF)
                text += (char)c;
            fclose(f);
        }
        return text;
    }

    // The text of the last message box logged, or "".
    static std::string LastMessage(std::string* caption = nullptr)
    {
        const std::vector<HeadlessLogEntry>& log = HeadlessLog();
        for (auto it = log.rbegin(); it != log.rend(); ++it) {
            if (it->kind == "message") {
                if (caption)
                    *caption = it->caption;
                return it->text;
            }
        }
        return std::string();
    }
};
