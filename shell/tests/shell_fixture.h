// shell_fixture.h - the common fixture plus whole runs of the editor.
#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "common/tests/common_fixture.h"
#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "edittools/shapes.h"
#include "mapview/viewstate.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "shell/winmain.h"
#include "testsupport/editorreset.h"

// The text of one part of the status bar (9: "Node=YES" or "Node=NO"); ""
// without the bar.
inline std::string StatusPart(int part)
{
    char text[256] = "";
    if (gStatusBar)
        SendMessage(gStatusBar, SB_GETTEXT, (WPARAM)part, (LPARAM)text);
    return text;
}

// The client pixel of a map point.
inline POINT At(int x, int y) { return POINT{MapToScreenX(x), MapToScreenY(y)}; }

// Ctrl+R with the pointer at the map point (x, y): the tool's rectangle of
// width x length, centred there, placed by a click to start and one to
// place it.
inline std::function<void()> RectangleAt(int x, int y, int width, int length)
{
    return [=] {
        gEditorSettings.shapeParams[SHAPE_RECT_WIDTH] = (int16_t)width;
        gEditorSettings.shapeParams[SHAPE_RECT_LENGTH] = (int16_t)length;
        POINT p = At(x, y);
        HeadlessMouseMove(gMainWindow, p.x, p.y);
        HeadlessKeyDown(VK_CONTROL);
        HeadlessKey('R');
        HeadlessKeyUp(VK_CONTROL);
        HeadlessClick(gMainWindow, p.x, p.y, HEADLESS_LEFT);
        HeadlessClick(gMainWindow, p.x, p.y, HEADLESS_LEFT);
    };
}

// The common fixture with the editor's and the shell's own state reset
// too: a run starts as the program's first.
class ShellTest : public CommonTest {
protected:
    void SetUp() override
    {
        ResetEditorForTest();
        CommonTest::SetUp();
        ResetProgramState();
    }
};

// Whole runs of WinMain under the headless harness.
class EditorRunTest : public ShellTest {
protected:
    int result = -1;

    // A step that runs once the command has ended: while the node builder
    // or the game runs, the wait serves the script's steps too.
    // A question left unanswered while the step waits would keep the
    // command busy for ever: after a minute the test fails with the log,
    // Esc ends the question or the program run that holds the command,
    // and with the steps spent the run stops at its next wait.
    static void StepAfterCommand(std::function<void()> step,
                                 std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now())
    {
        HeadlessStep([step, start] {
            if (!gCommandBusy) {
                step();
            } else if (std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
                StepAfterCommand(step, start);
            } else {
                std::string shown;
                for (const HeadlessLogEntry& e : HeadlessLog())
                    shown += "\n  " + e.kind + ": " + e.caption + " | " + e.text;
                ADD_FAILURE() << "the command did not end:" << shown;
                HeadlessKey(VK_ESCAPE);
            }
        });
    }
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

    // The questions of a first run with the Doom II project, in their order:
    // the missing help file of the first help topic, the first-run note,
    // the project chooser (DOOM2.PRJ as proposed), the IWAD it names, the
    // tool-bar note and the level choice (MAP01).
    static void AnswerFirstRunQuestions()
    {
        HeadlessAnswer("Help file VOSK.CHM not found", IDOK);
        HeadlessAnswer("After you have choosen your Project", IDOK);
        HeadlessAnswerFile("Game Project", "DOOM2.PRJ");
        HeadlessAnswer("IWAD = ", IDYES);
        HeadlessAnswer("About Voskmar", IDOK);
        HeadlessAnswer("Press the PAUSE key", IDOK);
        HeadlessAnswer("Voskmar - Edit a Level", IDOK);
    }

    // The control files a normal first run leaves: made by one real first
    // run per test program, then copied into each test's directory.
    void FirstRunAndClose()
    {
        static PreparedDirectory prepared;
        if (prepared.path.empty()) {
            AnswerFirstRunQuestions();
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
        HeadlessSetFailureHook(CommonTestFailure);
        SetProgramDir(dir);
        InitControlRecords();
        // The settings name the project by its full path: point it here.
        ASSERT_EQ(1, ReadChkFile(nullptr));
        snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%sDOOM2.PRJ", dir.c_str());
        // As after Y on the AutoStart reminder and with the tips off: later
        // starts go straight to the level.
        gEditorSettings.aboutState = 2;
        gEditorSettings.showTipsOnStartup = 0;
        ASSERT_EQ(1, SaveChkFile());
        // The project names its texture control file and folders by full
        // paths of the first run's directory: point them here.
        ASSERT_EQ(1, ReadPrjFile(nullptr));
        snprintf(gProject.textureControlFile, sizeof gProject.textureControlFile, "%sDOOM2.TCF", dir.c_str());
        for (char* folder : {(char*)gProject.pwadDir, (char*)gProject.prefabDir, (char*)gProject.graphicsDir})
            snprintf(folder, 128, "%s", dir.c_str());
        ASSERT_EQ(1, SavePrjFile());
        InitControlRecords();
    }
};
