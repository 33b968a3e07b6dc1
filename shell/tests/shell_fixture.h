// shell_fixture.h - a fresh program directory, fresh program state and the
// headless backend for each test of the start, the messages and the logs.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/msgbox.h"
#include "shell/controldefaults.h"
#include "shell/messages.h"
#include "shell/programdir.h"
#include "shell/winmain.h"

inline void ShellTestFailure(const char* text)
{
    ADD_FAILURE() << text;
}

class ShellTest : public ::testing::Test {
protected:
    std::string dir;  // the program directory, with a trailing '/'

    void SetUp() override
    {
        HeadlessReset();
        HeadlessSetFailureHook(ShellTestFailure);
        std::string templ = (std::filesystem::temp_directory_path() / "vosk-shell-XXXXXX").string();
        std::vector<char> name(templ.begin(), templ.end());
        name.push_back(0);
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = std::string(name.data()) + "/";
        ResetProgramState();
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
