// script_tools.cpp - the script menu's commands with stand-in programs
// that record their arguments: auto names, the editor, the ACS compiler
// and decompiler; the lump menu's reserved names; the .xrf help files and
// the help list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/programdir.h"
#include "testsupport/wadfixture.h"
#include "core/wad.h"
#include "lumps/acsruns.h"
#include "lumps/lumphooks.h"
#include "lumps/scriptmenu.h"
#include "lumps/tests/lumps_fixture.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace {

// A program that writes its arguments, one a line, to <its path>.args and
// exits with code (and writes extra to a file when given).
std::string Stub(const std::string& path, int code, const std::string& extra = "")
{
    std::ofstream out(path);
    out << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" << path << ".args\"\n"
        << extra << "exit " << code << "\n";
    out.close();
    chmod(path.c_str(), 0755);
    return path;
}

std::vector<std::string> ArgsOf(const std::string& stub)
{
    std::vector<std::string> lines;
    std::ifstream in(stub + ".args");
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

class ScriptTools : public ::testing::Test {
protected:
    std::string dir;
    char wadPath[260];
    void SetUp() override
    {
        ResetLumpsForTest();
        gProject.alwaysViewAccResults = 0;
        dir = MakeTempDir();
        if (dir.back() != '/')
            dir += '/';
        dir += "my.levels/";
        mkdir(dir.c_str(), 0755);
        snprintf(wadPath, sizeof wadPath, "%sE1.WAD", dir.c_str());
        gCurrentFile.name = wadPath;
        memcpy(gProject.levelName, "MAP01\0\0\0", 8);
        gProject.autoGenerateFileNames = 1;
        gProject.scriptPrompts[0] = gProject.scriptPrompts[1] = 0;
        gProject.zdoomHexenFormat = 0;
        snprintf(gProject.scriptFiles[0], 128, "SCRIPT.ACS");
        snprintf(gEditorSettings.textEditor, sizeof gEditorSettings.textEditor, "%s --wait",
                 Stub(dir + "editor", 0).c_str());
        gEditorSettings.openTextPreview = 0;
    }
    void TearDown() override { gCurrentFile.name = nullptr; }
};

}  // namespace

TEST_F(ScriptTools, AutoNamesAndTheEditor)
{
    std::string script = dir + "E1-SCRIPTS.ACS";
    WriteWhole(script, {'#'});
    // The first edit opens the chooser on the new name, then the editor.
    HeadlessAnswerFile("ACS script file", script.c_str());
    DoScriptCommand(nullptr, 1801);
    EXPECT_EQ(std::string(gProject.scriptFiles[0]), script);
    EXPECT_EQ(ArgsOf(dir + "editor"), (std::vector<std::string>{"--wait", script}));
    EXPECT_EQ(gProject.scriptPrompts[0], 0) << "the forced prompt lasts one command";
    // The next edit, with the name unchanged, starts the editor at once.
    remove((dir + "editor.args").c_str());
    DoScriptCommand(nullptr, 1801);
    EXPECT_EQ(ArgsOf(dir + "editor"), (std::vector<std::string>{"--wait", script}));
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    // The FraggleScript name holds the level's name.
    std::string fs = dir + "E1-FS-MAP01.FS";
    WriteWhole(fs, {'#'});
    HeadlessAnswerFile("FS file", fs.c_str());
    DoScriptCommand(nullptr, 1809);
    EXPECT_EQ(std::string(gProject.scriptFiles[7]), fs);
    // An auto name too long for the project's field is refused; the old
    // name stays.
    std::string longDir = "/" + std::string(120, 'd') + "/";
    char kept[128];
    snprintf(kept, sizeof kept, "%s", gProject.scriptFiles[2]);
    HeadlessAnswer("File name too long", IDOK);
    EXPECT_EQ(ApplyAutoScriptName(nullptr, gProject.scriptFiles[2], longDir.c_str(), "E1", "-MAPINFO.TXT"), -1);
    EXPECT_STREQ(gProject.scriptFiles[2], kept);
}

// "Edit Script", "Edit FS this level" and "Edit Text LUMP FILE" on a file
// not made yet: OK on the proposed name offers to create it (No keeps the
// chooser and makes nothing), and the editor starts on the new, empty file.
TEST_F(ScriptTools, NewScriptAndTextFilesAreCreatedForTheEditor)
{
    snprintf(gProject.anyLumpFile, sizeof gProject.anyLumpFile, "%sNOTES.TXT", dir.c_str());
    struct Case {
        const char* chooser;
        bool lumpTool;  // a command of the lump tools menu, else of the script menu
        int16_t id;
        std::string file;
    } cases[] = {
        {"ACS script file", false, 1801, dir + "E1-SCRIPTS.ACS"},
        {"FS file", false, 1809, dir + "E1-FS-MAP01.FS"},
        {"Any Text File", true, 1909, dir + "NOTES.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chooser);
        remove((dir + "editor.args").c_str());
        HeadlessAnswerWith(c.chooser, [&](HWND dlg) {
            char name[260] = "";
            GetDlgItemText(dlg, FILEDLG_NAME, name, sizeof name);
            EXPECT_EQ(dir + name, c.file) << "the proposed name";
            HeadlessAnswer("Do you want to create it?", IDNO);
            HeadlessClickControl(dlg, IDOK);
            EXPECT_NE(access(c.file.c_str(), F_OK), 0) << "nothing made on No";
            HeadlessAnswer("Do you want to create it?", IDYES);
            HeadlessClickControl(dlg, IDOK);
        });
        if (c.lumpTool)
            DoLumpManageCommand(nullptr, c.id);
        else
            DoScriptCommand(nullptr, c.id);
        struct stat made { };
        ASSERT_EQ(stat(c.file.c_str(), &made), 0);
        EXPECT_EQ(made.st_size, 0);
        EXPECT_EQ(ArgsOf(dir + "editor"), (std::vector<std::string>{"--wait", c.file}));
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
}

// Both launchers hand the outside editor the file's path as one argument,
// as it is: blanks, quotes and the shell's characters reach the program
// untouched. A program whose own path has a blank is quoted in the setting.
TEST_F(ScriptTools, LaunchersPassThePathAsOneArgument)
{
    std::string folder = dir + "two words/";
    mkdir(folder.c_str(), 0755);
    std::string program = Stub(folder + "my editor", 0);
    snprintf(gEditorSettings.textEditor, sizeof gEditorSettings.textEditor, "'%s' --wait", program.c_str());
    snprintf(gEditorSettings.graphicsEditor, sizeof gEditorSettings.graphicsEditor, "\"%s\"", program.c_str());
    for (const char* name : {"a  b.txt", "it's.txt", "say \"hi\".png", "$HOME;`id` & x|y*.txt", "' \" '.bmp"}) {
        SCOPED_TRACE(name);
        std::string path = folder + name;
        char field[128];
        snprintf(field, sizeof field, "%s", path.c_str());
        remove((program + ".args").c_str());
        EXPECT_EQ(RunTextEditorOnFile(nullptr, "Any Text File", field, 1707, 0, 0, 1), 1);
        EXPECT_EQ(ArgsOf(program), (std::vector<std::string>{"--wait", path}));
        remove((program + ".args").c_str());
        EXPECT_EQ(RunGraphicsEditor(nullptr, path.c_str()), 1);
        EXPECT_EQ(ArgsOf(program), (std::vector<std::string>{path}));
    }
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST_F(ScriptTools, OwnCompilerGetsHexenOptionAndObjectName)
{
    std::string source = dir + "E1-SCRIPTS.ACS";
    WriteWhole(source, {'#'});
    for (const char* name : {"voskacc.exe", "VoskACC.EXE", "bin.VOSKACC"}) {
        snprintf(gProject.accCompiler, sizeof gProject.accCompiler, "%s", Stub(dir + name, 0).c_str());
        snprintf(gProject.accOptions, sizeof gProject.accOptions, "-h");
        EXPECT_EQ(CompileAcsScripts(nullptr, source.c_str(), 0, 0), 1) << name;
        EXPECT_EQ(ArgsOf(dir + name), (std::vector<std::string>{"-H", source, dir + "E1-SCRIPTS.O"})) << name;
    }
    EXPECT_EQ(std::string(gProject.scriptFiles[1]), dir + "E1-SCRIPTS.O");
    // A source without extension gets ".O" appended, even in a folder
    // with a '.' in its name.
    std::string bare = dir + "SCRIPTS";
    EXPECT_EQ(CompileAcsScripts(nullptr, bare.c_str(), 0, 0), 1);
    EXPECT_EQ(std::string(gProject.scriptFiles[1]), bare + ".O");
    // A failed run shows the compiler's log.
    Stub(dir + "voskacc.exe", 2);
    snprintf(gProject.accCompiler, sizeof gProject.accCompiler, "%svoskacc.exe", dir.c_str());
    HeadlessAnswer("ListFile", IDOK);
    EXPECT_EQ(CompileAcsScripts(nullptr, source.c_str(), 0, 0), 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST_F(ScriptTools, OtherCompilerAndItsErrorFile)
{
    std::string source = dir + "E1-SCRIPTS.ACS";
    WriteWhole(source, {'#'});
    snprintf(gProject.accCompiler, sizeof gProject.accCompiler, "%s", Stub(dir + "acc.exe", 0).c_str());
    gProject.zdoomHexenFormat = 1;
    snprintf(gProject.accOptions, sizeof gProject.accOptions, "-d  -x");
    EXPECT_EQ(CompileAcsScripts(nullptr, source.c_str(), 0, 0), 1);
    EXPECT_EQ(ArgsOf(dir + "acc.exe"), (std::vector<std::string>{"-d", "-x", source, dir + "E1-SCRIPTS.O"}));
    WriteWhole(dir + "acs.err", {'e'});
    HeadlessAnswer("ListFile", IDOK);
    EXPECT_EQ(CompileAcsScripts(nullptr, source.c_str(), 0, 0), 0);
    // Through the menu a failure adds "Script has Errors".
    snprintf(gProject.scriptFiles[0], 128, "%s", source.c_str());
    HeadlessAnswer("ListFile", IDOK);
    HeadlessAnswer("Script has Errors", IDOK);
    DoScriptCommand(nullptr, 1802);
    // A cancelled chooser compiles nothing and says nothing.
    remove((dir + "acc.exe.args").c_str());
    gProject.scriptPrompts[1] = 1;
    HeadlessAnswerFile("ACS script file", nullptr);
    DoScriptCommand(nullptr, 1802);
    EXPECT_TRUE(ArgsOf(dir + "acc.exe").empty());
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    // A compiler that does not start.
    snprintf(gProject.accCompiler, sizeof gProject.accCompiler, "%snone.exe", dir.c_str());
    HeadlessAnswer("Failed to start", IDOK);
    HeadlessAnswer("ACC error", IDOK);
    EXPECT_EQ(CompileAcsScripts(nullptr, source.c_str(), 0, 0), 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST_F(ScriptTools, DecompilerGetsTheLevelAndZ)
{
    std::string deacc = Stub(gProgramDir + "VOSKDEACC.DLL", 0);
    gProject.zdoomHexenFormat = 1;
    std::string script = dir + "E1-VoskScript-SCRIPTS.ACS";
    HeadlessAnswerFile("ACS script file", script.c_str());
    EXPECT_EQ(DecompileAcsScripts(nullptr), 1);
    EXPECT_EQ(ArgsOf(deacc), (std::vector<std::string>{wadPath, "MAP01", script, "Z"}));
    // The chooser proposed the file's name with the script's.
    EXPECT_EQ(std::string(gProject.scriptFiles[0]), script);
    // Failure shows the decompiler's log; cancel does nothing.
    Stub(deacc, 1);
    HeadlessAnswerFile("ACS script file", script.c_str());
    HeadlessAnswer("ListFile", IDOK);
    EXPECT_EQ(DecompileAcsScripts(nullptr), 0);
    HeadlessAnswerFile("ACS script file", nullptr);
    EXPECT_EQ(DecompileAcsScripts(nullptr), 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST_F(ScriptTools, LevelLumpNamesAreRefused)
{
    HeadlessAnswerWith("InputTxt", [](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "things");
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessAnswer("Lump Name Reserverd", IDOK);
    DoLumpManageCommand(nullptr, 1911);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(HeadlessCountLog("dialog", "Lump Information"), 0);
}

TEST(XrfFiles, LinkLines)
{
    struct Case {
        const char* line;
        const char* link;
    };
    const Case cases[] = {
        {"[link] \"http://zdoom.org/wiki index.php?title=\"\n", "http://zdoom.org/wiki index.php?title="},
        {"  [LINK]   docs/acs.html more words\r\n", "docs/acs.html"},
        {"keyword file.html and more", "keyword"},
        {"[link]", ""},
        {"[link] \"\"", ""},
    };
    for (const Case& c : cases) {
        char out[256] = "x";
        EXPECT_EQ(ParseXrfLinkLine(c.line, out), c.link[0] ? 1 : 0) << c.line;
        EXPECT_STREQ(out, c.link) << c.line;
    }
    std::string tooLong = "[link] " + std::string(256, 'a');
    char out[300];
    EXPECT_EQ(ParseXrfLinkLine(tooLong.c_str(), out), 0);
}

TEST(XrfFiles, KeywordHelpAndMissingFiles)
{
    ResetLumpsForTest();
    std::ofstream(ProgramFilePath("ACS.xrf")) << "[link] \"https://zdoom.org/w/index.php?title=\"\nDelay  waits\n";
    OpenAcsKeywordHelp(nullptr, "Delay  (int ticks) waits");
    EXPECT_EQ(HeadlessCountLog("open", "https://zdoom.org/w/index.php?title=Delay"), 1);
    OpenAcsKeywordHelp(nullptr, ".comment line");
    OpenAcsKeywordHelp(nullptr, "nokeyword");
    EXPECT_EQ(HeadlessCountLog("open", ""), 1);
    char link[256];
    HeadlessAnswer("XRF file FS.xrf not found", IDOK);
    EXPECT_EQ(ReadXrfLink(nullptr, "FS.xrf", link), 0);
    std::ofstream(ProgramFilePath("FS.xrf")) << "[link]\nline\n";
    HeadlessAnswer("No valid link found in XRF file FS.xrf", IDOK);
    EXPECT_EQ(ReadXrfLink(nullptr, "FS.xrf", link), 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST(XrfFiles, HelpListPlacedInsideTheMainWindow)
{
    ResetLumpsForTest();
    std::ofstream(ProgramFilePath("ACS.xrf")) << "[link] \"x?title=\"\nACS_Execute  (script, map) runs\n.heading\n";
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "TestMain";
    RegisterClass(&wc);
    gMainWindow =
        CreateWindow("TestMain", "", WS_OVERLAPPED | WS_VISIBLE, 100, 50, 900, 700, nullptr, nullptr, nullptr, nullptr);
    gCmdHelpListPos[0] = -100;
    ShowCmdHelpList("ACS.xrf");
    ASSERT_TRUE(gCmdHelpListWindow);
    RECT main, help;
    GetWindowRect(gMainWindow, &main);
    GetWindowRect(gCmdHelpListWindow, &help);
    EXPECT_EQ(help.right, main.right - 12);
    EXPECT_EQ(help.top, main.top + 94);
    HWND list = GetDlgItem(gCmdHelpListWindow, 1216);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0), 1024);
    // A keyword line shows without its keyword and double blanks.
    SendMessage(list, LB_SETCURSEL, 1, 0);
    SendMessage(gCmdHelpListWindow, WM_COMMAND, MAKEWPARAM(1216, LBN_SELCHANGE), (LPARAM)list);
    EXPECT_EQ(GetWindowTextString(GetDlgItem(gCmdHelpListWindow, 1168)), "(script, map) runs ");
    // Moved and reopened in this run, it keeps its last place.
    MoveWindow(gCmdHelpListWindow, 30, 40, help.right - help.left, help.bottom - help.top, 1);
    ShowCmdHelpList("ACS.xrf");
    GetWindowRect(gCmdHelpListWindow, &help);
    EXPECT_EQ(help.left, 30);
    EXPECT_EQ(help.top, 40);
    DestroyWindow(gCmdHelpListWindow);
    DestroyWindow(gMainWindow);
    gMainWindow = nullptr;
}

// "ACS Cmd Help" and "FS Cmd Help" without their file say which file is
// missing and where it was looked for; the list opens empty for "Edit Help".
TEST(XrfFiles, CmdHelpWithoutItsFileNamesTheFileAndItsPlace)
{
    ResetLumpsForTest();
    for (const char* name : {"ACS.xrf", "FS.xrf"}) {
        unlink(ProgramFilePath(name).c_str());
        std::string told = std::string("XRF file ") + name + " not found";
        HeadlessAnswer(told.c_str(), IDOK);
        ShowCmdHelpList(name);
        EXPECT_EQ(HeadlessCountLog("message", ProgramFilePath(name).c_str()), 1) << name;
        ASSERT_TRUE(gCmdHelpListWindow);
        EXPECT_EQ(SendMessage(GetDlgItem(gCmdHelpListWindow, 1216), LB_GETCOUNT, 0, 0), 0);
        DestroyWindow(gCmdHelpListWindow);
    }
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}
