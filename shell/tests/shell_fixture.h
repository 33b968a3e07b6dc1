// shell_fixture.h - a fresh program directory, fresh program state and the
// headless backend for each test of the start, the messages and the logs.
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
#include "shell/controldefaults.h"
#include "shell/controlio.h"
#include "shell/controlsettings.h"
#include "shell/messages.h"
#include "shell/programdir.h"
#include "shell/winmain.h"

inline void ShellTestFailure(const char* text)
{
    ADD_FAILURE() << text;
}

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

class ShellTest : public ::testing::Test {
protected:
    std::string dir;  // the program directory, with a trailing '/'

    void SetUp() override
    {
        HeadlessReset();
        HeadlessSetFailureHook(ShellTestFailure);
        dir = MakeTempDirectory("vosk-shell-XXXXXX");
        ASSERT_FALSE(dir.empty());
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

// Whole runs of WinMain under the headless harness.
class EditorRunTest : public ShellTest {
protected:
    int result = -1;

    // Runs WinMain with the command line; steps were scripted before.
    HeadlessOutcome Run(const char* commandLine = "")
    {
        result = -1;
        return HeadlessRun([&] { result = WinMain(nullptr, nullptr, commandLine, SW_SHOW); });
    }

    // The run state stored in VOSK.CHK (bytes 16-19), or -1 without the file.
    int StoredRunState() const
    {
        std::string chk = FileText("VOSK.CHK");
        if (chk.size() < 20)
            return -1;
        uint32_t v;
        memcpy(&v, chk.data() + 16, 4);
        return (int)v;
    }

    // The control files a normal first run leaves: made by one real first
    // run per test program, then copied into each test's directory.
    void FirstRunAndClose()
    {
        static PreparedDirectory prepared;
        if (prepared.path.empty()) {
            HeadlessAnswer("After you have choosen your Project", IDOK);
            HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
            HeadlessOutcome out = Run();
            ASSERT_EQ(HEADLESS_RETURNED, out.end);
            ASSERT_EQ(0, result);
            prepared.path = MakeTempDirectory("vosk-prepared-XXXXXX");
            std::filesystem::copy(dir, prepared.path, kCopyAll);
        } else {
            std::filesystem::copy(prepared.path, dir, kCopyAll);
        }
        ResetProgramState();
        HeadlessReset();
        HeadlessSetFailureHook(ShellTestFailure);
        SetProgramDir(dir);
        InitControlRecords();
        // The settings name the project by its full path: point it here.
        ASSERT_EQ(1, ReadChkFile(nullptr));
        snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%sDOOM2.PRJ",
                 dir.c_str());
        ASSERT_EQ(1, SaveChkFile());
        InitControlRecords();
    }
};
