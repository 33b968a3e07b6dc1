// help_pages.cpp - the help topics: each command's page in the viewer, the
// viewer started without a shell and closed again, one notice a run when
// the program directory holds no help file, and F1 in a dialog reaching
// that dialog's Help.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "checks/savedialog.h"
#include "gfxedit/gfxdoc.h"
#include "gfxedit/gfxeditor.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/help.h"
#include "shell/dispatch.h"
#include "shell/hooks.h"
#include "shell_fixture.h"

namespace {

class HelpPages : public ShellTest {
protected:
    std::string argsFile, pidFile;

    void SetUp() override
    {
        ShellTest::SetUp();
        InstallProgramHooks();
        gHelpFile = "VOSK.CHM";
        argsFile = gProgramDir + "viewer.args";
        pidFile = gProgramDir + "viewer.pid";
        // The viewer: notes its arguments (one a line) and its process, then
        // stays open as a viewer does.
        std::string viewer = gProgramDir + "viewer.sh";
        std::ofstream(viewer) << "#!/bin/sh\necho $$ > \"" << pidFile << ".new\"\nprintf '%s\\n' \"$@\" > \""
                              << argsFile << ".new\"\nmv \"" << argsFile << ".new\" \"" << argsFile << "\"\nmv \""
                              << pidFile << ".new\" \"" << pidFile << "\"\nexec sleep 30\n";
        chmod(viewer.c_str(), 0755);
        gHelpViewer = viewer;
    }
    void TearDown() override
    {
        CloseHelpPages();
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        ShellTest::TearDown();
    }

    // A help file's header as the help compiler writes it: "ITSF", its
    // two header sections (the first holding the file's size), 120 bytes.
    static std::string HelpFileBytes()
    {
        std::string b(120, '\0');
        auto put = [&b](size_t at, uint64_t v) {
            for (int i = 0; i < 8; i++)
                b[at + (size_t)i] = (char)(v >> (8 * i));
        };
        b.replace(0, 4, "ITSF");
        put(0x04, 3), put(0x08, 0x60);
        put(0x38, 0x60), put(0x40, 0x18), put(0x48, 0x78), put(0x50, 0);
        put(0x60, 0x1FE), put(0x68, b.size());
        return b;
    }
    void PutHelpFile(const char* name, size_t cut = 0)
    {
        std::string bytes = HelpFileBytes();
        std::ofstream(gProgramDir + name, std::ios::binary) << bytes.substr(0, bytes.size() - cut);
    }
    // A main window with its status bar, where a later notice goes.
    void MakeMainWindow()
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "HelpTestWindow";
        RegisterClass(&wc);
        gMainWindow = CreateWindowEx(0, "HelpTestWindow", "main", WS_POPUP | WS_VISIBLE, 30, 20, 640, 480, nullptr,
                                     nullptr, nullptr, nullptr);
        gStatusBar = CreateStatusWindow(WS_CHILD | WS_VISIBLE, "", gMainWindow, 1331);
    }
    static std::string StatusText()
    {
        std::vector<std::string> texts;
        GetStatusBarParts(gStatusBar, nullptr, &texts);
        return texts.empty() ? "" : texts[0];
    }

    // The arguments of the viewer started last, once it noted them.
    std::string ViewerArgs()
    {
        for (int i = 0; i < 500 && access(pidFile.c_str(), F_OK) != 0; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string args = FileText("viewer.args");
        unlink(argsFile.c_str());
        return args;
    }
    long ViewerPid()
    {
        long pid = std::stol(FileText("viewer.pid"));
        unlink(pidFile.c_str());
        return pid;
    }
    // Whether a process runs now (a zombie has ended).
    static bool Runs(long pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return false;
        size_t close = line.rfind(')');
        return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
    }
    // Whether it ends within three seconds.
    static bool EndsSoon(long pid)
    {
        for (int i = 0; i < 300 && Runs(pid); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !Runs(pid);
    }
};

}  // namespace

// Each help command shows its topic's page of the help file in the program
// directory, the page and the path one argument each.
TEST_F(HelpPages, CommandsShowTheirTopicPages)
{
    PutHelpFile("VOSK.CHM");
    const struct {
        int command;
        const char* page;
    } table[] = {{1001, "/Vosk.HTM"},
                 {903, "/Overview_of_ALL_commands.HTM"},
                 {909, "/Tutorial_Levels.HTM"},
                 {910, "/Tutorial_Quick_Start.HTM"},
                 {1011, "/Keyboard_and_Mouse_Command_Summary.HTM"}};
    for (const auto& row : table) {
        DispatchCommand(nullptr, row.command, nullptr, 0);
        EXPECT_EQ("-showPage\n" + std::string(row.page) + "\n" + gProgramDir + "VOSK.CHM\n", ViewerArgs())
            << row.command;
        ViewerPid();
    }
    EXPECT_EQ(5, HeadlessCountLog("help", "VOSK.CHM"));
}

// One help window: a new topic ends the viewer of the last one, no topic
// (and the program's end) ends the one that is open.
TEST_F(HelpPages, OneViewerAtATimeAndNoTopicClosesIt)
{
    PutHelpFile("vosk.chm");  // found whatever the case of its name
    ShowHelpTopic("First Time Installation");
    EXPECT_EQ("-showPage\n/First_Time_Installation.HTM\n" + gProgramDir + "vosk.chm\n", ViewerArgs());
    long first = ViewerPid();
    ShowHelpTopic("Tool Bars");
    EXPECT_EQ("-showPage\n/Tool_Bars.HTM\n" + gProgramDir + "vosk.chm\n", ViewerArgs());
    long second = ViewerPid();
    EXPECT_TRUE(EndsSoon(first));
    EXPECT_TRUE(Runs(second));
    ShowHelpTopic(nullptr);
    EXPECT_TRUE(EndsSoon(second));
}

// Without a help file the user hears of it in a box once a run, with the
// file's name and the folder looked in, and on the status line at every
// later request; nothing else starts.
TEST_F(HelpPages, MissingHelpFileIsToldOnceARunThenOnTheStatusLine)
{
    MakeMainWindow();
    HeadlessAnswer("Help file VOSK.CHM not found", IDOK);
    ShowHelpTopic("Vosk");
    EXPECT_EQ("", StatusText());
    ShowHelpTopic("Tool Bars");
    EXPECT_EQ(1, HeadlessCountLog("message", "Help file VOSK.CHM not found"));
    EXPECT_EQ(1, HeadlessCountLog("message", gProgramDir.c_str()));
    EXPECT_EQ("Help file VOSK.CHM not found", StatusText());
    EXPECT_EQ(0, HeadlessCountLog("help", ""));
    EXPECT_NE(0, access(argsFile.c_str(), F_OK));
}

// The graphics editor covers the main window: its "H E L P" without a help
// file says so where the mapper looks, in a box over the editor the first
// time, then on the editor's own status line, never behind it.
TEST_F(HelpPages, MissingHelpFileIsToldInTheGraphicsEditor)
{
    MakeMainWindow();
    OpenGraphicsEditor(gMainWindow);
    ASSERT_TRUE(gGfxEditorWindow);
    HWND owner = nullptr;
    HeadlessAnswerWith("Help file VOSK.CHM not found", [&](HWND box) {
        owner = GetParent(box);
        EndDialog(box, IDOK);
    });
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1057, 0);  // H E L P
    EXPECT_EQ(gGfxEditorWindow, owner);
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1057, 0);
    EXPECT_STREQ("Help file VOSK.CHM not found", gGfxStatusText);
    EXPECT_EQ("", StatusText()) << "nothing behind the editor";
    EXPECT_EQ(1, HeadlessCountLog("message", "Help file VOSK.CHM not found"));
    DestroyWindow(gGfxEditorWindow);
}

// A help file cut short, or not a help file at all, is reported (the box
// first, then the status line) and no viewer starts on it.
TEST_F(HelpPages, DamagedHelpFileIsReportedNotShown)
{
    MakeMainWindow();
    PutHelpFile("VOSK.CHM", 1);
    HeadlessAnswer("Help file VOSK.CHM is damaged or cut short", IDOK);
    ShowHelpTopic("Vosk");
    std::ofstream(gProgramDir + "VOSK.CHM") << "<html>not a help file</html>";
    ShowHelpTopic("Tool Bars");
    EXPECT_EQ(1, HeadlessCountLog("message", (gProgramDir + "VOSK.CHM").c_str()));
    EXPECT_EQ("Help file VOSK.CHM is damaged or cut short", StatusText());
    EXPECT_EQ(0, HeadlessCountLog("help", ""));
    EXPECT_NE(0, access(argsFile.c_str(), F_OK));
}

// The viewer's window goes over the main window's corner, 4 pixels in, and
// 250 pixels wider than it opens.
TEST_F(HelpPages, ViewerOpensOverTheMainWindowsCorner)
{
    MakeMainWindow();
    RECT r;
    GetWindowRect(gMainWindow, &r);
    PutHelpFile("VOSK.CHM");
    ShowHelpTopic("Vosk");
    ViewerArgs();
    ViewerPid();
    std::string place = std::to_string(r.left + 4) + " " + std::to_string(r.top + 4) + " +250";
    EXPECT_EQ(1, HeadlessCountLog("help-place", place.c_str()));
}

// F1 in a dialog opens that dialog's help, as its Help button does.
TEST_F(HelpPages, F1InADialogOpensItsHelp)
{
    PutHelpFile("VOSK.CHM");
    SaveDialogParams params{};
    HeadlessKey(VK_F1);
    HeadlessStep([&] {
        EXPECT_EQ("-showPage\n/Node_Building.HTM\n" + gProgramDir + "VOSK.CHM\n", ViewerArgs());
        ViewerPid();
    });
    HeadlessKey(VK_ESCAPE);
    ShowSaveDialog(nullptr, &params);
    EXPECT_EQ(1, HeadlessCountLog("help", "/Node_Building.HTM"));
}
