// user_tools.cpp - the user tools: the argv a tool gets from its template
// (one argument per path whatever it holds, %WARP's words, an over-long
// line refused), and whole editor runs on freedoom2's MAP01 in a PWAD with
// a stub tool that records its argv: the menu command runs it, a waited
// tool's warnings, a PWAD the tool rewrites is read again afterwards, a
// missing program, the settings dialog and the caller's busy words.
#include <filesystem>
#include <fstream>
#include <functional>

#include "checks/usertools.h"
#include "common/controlproject.h"
#include "core/coresettings.h"
#include "core/wad.h"
#include "checks/savedialog.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/propsheet.h"
#include "shell/usertools.h"
#include "shell_fixture.h"
#include "testsupport/wadfixture.h"

namespace {

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

void WriteScript(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<uint8_t> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A PWAD of freedoom2's MAP01 (the marker and its ten lumps); with moveX the
// first thing stands that much further east.
void WriteMap01Pwad(const std::string& path, int moveX)
{
    std::vector<uint8_t> iwad = Bytes(kFreedoom2);
    int32_t count, offset;
    memcpy(&count, iwad.data() + 4, 4);
    memcpy(&offset, iwad.data() + 8, 4);
    WadBuilder wad;
    for (int32_t i = 0; i < count; i++) {
        const uint8_t* entry = iwad.data() + offset + 16 * i;
        if (memcmp(entry + 8, "MAP01\0\0\0", 8) != 0)
            continue;
        for (int32_t j = i; j <= i + 10; j++) {
            const uint8_t* e = iwad.data() + offset + 16 * j;
            int32_t at, size;
            memcpy(&at, e, 4);
            memcpy(&size, e + 4, 4);
            std::string name(reinterpret_cast<const char*>(e + 8), strnlen(reinterpret_cast<const char*>(e + 8), 8));
            std::vector<uint8_t> bytes(iwad.begin() + at, iwad.begin() + at + size);
            if (name == "THINGS") {
                int16_t x;
                memcpy(&x, bytes.data(), 2);
                x = (int16_t)(x + moveX);
                memcpy(bytes.data(), &x, 2);
            }
            wad.Add(name, bytes);
        }
        break;
    }
    wad.Write(path);
}

// The placeholders, each alone as a word, reach the tool as one argument
// each, blanks, '$' and ';' in the paths included; the $ forms carry no
// quote characters; case does not matter; %WARP gives its words.
TEST(UserToolArgs, EachPlaceholderIsOneArgumentAndWarpGivesItsWords)
{
    ResetEditorForTest();
    gProgramDir = "/tmp/vosk dir $HOME;x/";
    snprintf(gMainIwadPath, sizeof gMainIwadPath, "%s", "/games/i wad$;/doom.wad");
    memcpy(gProject.levelName, "E1M3\0\0\0\0", 8);
    std::string pwad = "/maps/my $levels; new/e1m3 fix.wad";
    std::vector<Placeholder> table = UserToolPlaceholders(pwad, "1 3");
    struct Case {
        const char* parameters;
        std::vector<std::string> args;
    } cases[] = {
        {"-warp %WARP", {"-warp", "1", "3"}},
        {"%level %LEVEL x%WARPy", {"E1M3", "E1M3", "x1", "3y"}},
        {"%PWAD %IWAD %PWADDIR %IWADDIR %VOSKDIR",
         {pwad, gMainIwadPath, "/maps/my $levels; new/", "/games/i wad$;/", gProgramDir}},
        {"$PWAD $IWAD $PWADDIR $IWADDIR $VOSKDIR",
         {pwad, gMainIwadPath, "/maps/my $levels; new/", "/games/i wad$;/", gProgramDir}},
        {"#PWAD #IWAD #PWADDIR #IWADDIR #VOSKDIR",
         {pwad, gMainIwadPath, "/maps/my $levels; new/", "/games/i wad$;/", gProgramDir}},
        {"-file=#PWAD 'a b' ; $(true)", {"-file=" + pwad, "a b", ";", "$(true)"}},
    };
    for (const Case& c : cases) {
        ToolFields tool{};
        snprintf(tool.program, sizeof tool.program, "/bin/my tool");
        snprintf(tool.parameters, sizeof tool.parameters, "%s", c.parameters);
        std::vector<std::string> argv;
        ASSERT_EQ(1, BuildUserToolArgs(tool, table, &argv)) << c.parameters;
        std::vector<std::string> expected{"/bin/my tool"};
        expected.insert(expected.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(expected, argv) << c.parameters;
    }
}

// An expansion longer than the line holds is refused with the program's
// message, and nothing is left to run; one just within it runs.
TEST(UserToolArgs, OverLongLineIsRefused)
{
    ResetEditorForTest();
    HeadlessReset();
    std::string longPath = "/" + std::string(120, 'p') + ".wad";
    ToolFields tool{};
    snprintf(tool.program, sizeof tool.program, "tool");
    snprintf(tool.parameters, sizeof tool.parameters, "#PWAD #PWAD #PWAD #PWAD #PWAD #PWAD #PWAD #PWAD");
    std::vector<std::string> argv;
    // 8 x 125 + 7 blanks = 1007 characters: within the line.
    EXPECT_EQ(1, BuildUserToolArgs(tool, UserToolPlaceholders(longPath, ""), &argv));
    EXPECT_EQ(9u, argv.size());
    HeadlessAnswer("Command Buffer Size exceeded!", IDOK);
    std::string longer = "/" + std::string(124, 'p') + ".wad";  // 8 x 129 + 7 = 1039
    EXPECT_EQ(0, BuildUserToolArgs(tool, UserToolPlaceholders(longer, ""), &argv));
    EXPECT_TRUE(argv.empty());
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

class UserToolRun : public EditorRunTest {
protected:
    std::string pwad, changedPwad, toolDir, stub, argvFile;

    void SetUp() override
    {
        EditorRunTest::SetUp();
        if (!std::filesystem::exists(kFreedoom2))
            GTEST_SKIP() << "freedoom2 is not installed";
        FirstRunAndClose();
        pwad = dir + "my $map; 01.wad";
        changedPwad = dir + "moved.wad";
        WriteMap01Pwad(pwad, 0);
        WriteMap01Pwad(changedPwad, 64);
        toolDir = dir + "tool $x; dir/";
        std::filesystem::create_directory(toolDir);
        stub = toolDir + "stub tool";
        argvFile = toolDir + "argv.txt";
        // The stub records its argv, and with "copy" as its first argument
        // copies the second file over the third.
        WriteScript(
            stub, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argv.txt\"\n"
                  "[ \"$1\" = copy ] && cp \"$2\" \"$3\"\nexit 0\n");
    }
    // Tool n (1..8) as the menu shows it.
    static void SetTool(int n, const std::string& program, const char* parameters, uint16_t flags, uint16_t prompt)
    {
        int i = n - 1;
        snprintf(gProject.toolName[i], sizeof gProject.toolName[i], "Tool %d", n);
        snprintf(gProject.toolProgram[i], sizeof gProject.toolProgram[i], "%s", program.c_str());
        snprintf(gProject.toolParameters[i], sizeof gProject.toolParameters[i], "%s", parameters);
        gProject.toolDirectory[i][0] = 0;
        gProject.toolRunFlags[i] = flags;
        gProject.toolShowMode[i] = prompt;
    }
    static void CloseUnchanged()
    {
        HeadlessStep([] {
            gLevel.changes = 0;
            gLevel.geometryChanges = 0;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    }
};

// The menu command runs a waited tool at once with the level's PWAD; the
// tool rewrites the PWAD and the editor reads the level again from it.
// Every placeholder reaches the tool as one argument, blanks, '$' and ';'
// in the PWAD's name included. A tool not waited for starts and the editor
// goes on.
TEST_F(UserToolRun, MenuCommandRunsTheToolAndAWaitedToolsChangesAreRead)
{
    int16_t xBefore = 0, xAfter = 0;
    std::vector<std::string> waitedArgs, everyPlaceholder;
    std::string iwad;
    bool filesOpenAfter = false;
    HeadlessStep([&] {
        xBefore = gLevel.things[0].x;
        SetTool(1, stub, "copy \"$VOSKDIRmoved.wad\" $PWAD", TOOL_WINDOWS | TOOL_WAIT, 0);
        SetTool(2, stub, "%LEVEL -warp %WARP", TOOL_WINDOWS, 0);
        // The seventeen placeholders, in two tools for the field's length.
        SetTool(3, stub, "%LEVEL %WARP %PWAD %IWAD %PWADDIR %IWADDIR %VOSKDIR $PWAD $IWAD $PWADDIR $IWADDIR $VOSKDIR",
                TOOL_WINDOWS | TOOL_WAIT, 0);
        SetTool(4, stub, "#PWAD #IWAD #PWADDIR #IWADDIR #VOSKDIR", TOOL_WINDOWS | TOOL_WAIT, 0);
        SendMessage(gMainWindow, WM_COMMAND, 4461, 0);
        waitedArgs = Lines(argvFile);
        xAfter = gLevel.things[0].x;
        filesOpenAfter = gWadSlots[1].state != SLOT_FREE;
        SendMessage(gMainWindow, WM_COMMAND, 4463, 0);
        everyPlaceholder = Lines(argvFile);
        SendMessage(gMainWindow, WM_COMMAND, 4464, 0);
        std::vector<std::string> hashForms = Lines(argvFile);
        everyPlaceholder.insert(everyPlaceholder.end(), hashForms.begin() + 1, hashForms.end());
        iwad = gMainIwadPath;
        SendMessage(gMainWindow, WM_COMMAND, 4462, 0);
    });
    CloseUnchanged();
    ASSERT_EQ(HEADLESS_RETURNED, Run(pwad.c_str()).end);
    // $VOSKDIR is the program directory with its trailing slash.
    EXPECT_EQ((std::vector<std::string>{stub, "copy", changedPwad, pwad}), waitedArgs);
    EXPECT_EQ(xBefore + 64, xAfter);
    EXPECT_TRUE(filesOpenAfter);
    EXPECT_EQ(1, HeadlessCountLog("program", "MAP01 -warp 1"));
    std::string iwadDir = iwad.substr(0, iwad.rfind('/') + 1);
    std::vector<std::string> expected{stub, "MAP01", "1"};
    for (int form = 0; form < 3; form++)
        expected.insert(expected.end(), {pwad, iwad, dir, iwadDir, dir});
    EXPECT_EQ(expected, everyPlaceholder);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// A waited tool with unsaved changes asks first; No runs nothing and keeps
// the level and its files.
TEST_F(UserToolRun, WaitedToolWithUnsavedChangesAsksAndNoRunsNothing)
{
    struct Case {
        int changes, geometryChanges;
        const char* question;
    } cases[] = {
        {1, 0, "Changes were made, Continue?"},
        {1, 1, "Nodes need to be built, Continue?"},
    };
    std::vector<uint32_t> results;
    bool argvWritten = false, levelKept = true;
    HeadlessStep([&] {
        SetTool(1, stub, "#PWAD", TOOL_WINDOWS | TOOL_WAIT, 0);
        for (const Case& c : cases) {
            gLevel.changes = c.changes;
            gLevel.geometryChanges = c.geometryChanges;
            HeadlessAnswer(c.question, IDNO);
            results.push_back(RunUserTool(gMainWindow, 4461, 1));
            levelKept = levelKept && gLevel.lineDefs && gWadSlots[1].state != SLOT_FREE && gEditorState == 1;
        }
        argvWritten = std::filesystem::exists(argvFile);
    });
    CloseUnchanged();
    ASSERT_EQ(HEADLESS_RETURNED, Run(pwad.c_str()).end);
    EXPECT_EQ((std::vector<uint32_t>{(uint32_t)-1, (uint32_t)-1}), results);
    EXPECT_FALSE(argvWritten);
    EXPECT_TRUE(levelKept);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// A program that is not there: "Test Error" and "Always Prompt" set, so the
// next call shows the dialog first. A tool without a program opens the
// dialog and runs nothing even after OK. The caller's busy words stay.
TEST_F(UserToolRun, MissingProgramSetsAlwaysPromptAndEmptyProgramOnlyConfigures)
{
    uint16_t promptAfter = 0;
    int busyAfterRun = 0, busyAfterSetup = 0;
    uint32_t setupResult = 1;
    HeadlessStep([&] {
        SetTool(3, dir + "no such tool", "#PWAD", TOOL_WINDOWS, 0);
        HeadlessAnswer("Failed to start", IDOK);
        HeadlessAnswer("Test Error", IDOK);
        gLevelBusy = gModalBusy = 1;  // a caller's own busy words
        RunUserTool(gMainWindow, 4463, 1);
        busyAfterRun = gLevelBusy + gModalBusy;
        promptAfter = gProject.toolShowMode[2];
        HeadlessAnswer("User Tool", IDCANCEL);  // the dialog comes first now
        RunUserTool(gMainWindow, 4463, 1);
        SetTool(4, "", "#PWAD", TOOL_WINDOWS | TOOL_WAIT, 0);
        HeadlessAnswer("User Tool", IDOK);
        setupResult = RunUserTool(gMainWindow, 4464, 1);
        busyAfterSetup = gLevelBusy + gModalBusy;
        gLevelBusy = gModalBusy = 0;
    });
    CloseUnchanged();
    ASSERT_EQ(HEADLESS_RETURNED, Run(pwad.c_str()).end);
    EXPECT_EQ(1, HeadlessCountLog("dialog", "Test Error"));
    EXPECT_EQ(1, promptAfter);
    EXPECT_EQ(2, busyAfterRun);
    EXPECT_EQ(0u, setupResult);
    EXPECT_EQ(2, busyAfterSetup);
    EXPECT_EQ(1, HeadlessCountLog("program", "no such tool"));
    EXPECT_EQ(0, HeadlessCountLog("program", "#PWAD"));
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// "Select Node Builder" on the options' node page and in the "Save" dialog
// opens tool 9's settings: OK stores them and the page shows the new
// command; nothing runs and the busy words stay as the caller had them.
TEST_F(UserToolRun, SelectNodeBuilderConfiguresToolNineWithoutRunning)
{
    constexpr int kNodePage = 3, kSelectBuilder = 1024, kBuilderCommand = 1248;
    auto enterBuilder = [](const char* program) {
        HeadlessAnswerWith("User Tool", [program](HWND dlg) {
            HeadlessSetEditText(dlg, 2743, program);
            HeadlessClickControl(dlg, IDOK);
        });
    };
    std::string pageCommand, afterSave;
    int busyOnPage = -1, busyInSave = -1, busyBefore = -1;
    HeadlessStep([&] {
        HeadlessAnswerWith("Voskmar Options", [&](HWND sheet) {
            HWND page = PropSheetSetCurSel(sheet, kNodePage);
            busyBefore = gLevelBusy + gModalBusy;
            enterBuilder("/opt/my builder");
            HeadlessClickControl(page, kSelectBuilder);
            busyOnPage = gLevelBusy + gModalBusy;
            char text[600];
            GetDlgItemText(page, kBuilderCommand, text, sizeof text);
            pageCommand = text;
            HeadlessClickControl(sheet, IDCANCEL);
        });
        HeadlessKey(VK_F5);
        HeadlessStep([&] {
            HeadlessAnswerWith("Save", [&](HWND dlg) {
                int busy = gLevelBusy + gModalBusy;
                enterBuilder("/opt/other builder");
                HeadlessClickControl(dlg, IDC_SAVE_SELECT_BUILDER);
                busyInSave = gLevelBusy + gModalBusy - busy;
                char text[600];
                GetDlgItemText(dlg, IDC_SAVE_CUSTOM_COMMAND, text, sizeof text);
                afterSave = text;
                HeadlessClickControl(dlg, IDCANCEL);
            });
            SaveDialogParams params{};
            ShowSaveDialog(gMainWindow, &params);
            CloseUnchanged();
        });
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run(pwad.c_str()).end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(0u, pageCommand.find("/opt/my builder ")) << pageCommand;
    EXPECT_EQ(0u, afterSave.find("/opt/other builder ")) << afterSave;
    EXPECT_EQ(busyBefore, busyOnPage);
    EXPECT_EQ(0, busyInSave);
    EXPECT_EQ(0, HeadlessCountLog("program", "builder"));
}

// The node builder's program chooser (the user tools' one) lists the
// programs of the folder, which carry no ".exe" on Linux.
TEST_F(UserToolRun, ToolProgramChooserListsTheFoldersPrograms)
{
    std::ofstream(toolDir + "readme.txt") << "not a program";
    std::vector<std::string> listed;
    std::string program;
    HeadlessStep([&] {
        snprintf(gProject.toolProgram[8], sizeof gProject.toolProgram[8], "%sold", toolDir.c_str());
        HeadlessAnswerWith("Voskmar Options", [&](HWND sheet) {
            HeadlessAnswerWith("User Tool", [&](HWND dlg) {
                HeadlessAnswerWith("Tool EXE Name", [&](HWND chooser) {
                    GetListBoxItems(GetDlgItem(chooser, FILEDLG_LIST), &listed, nullptr);
                    HeadlessSetEditText(chooser, FILEDLG_NAME, "stub tool");
                    HeadlessClickControl(chooser, IDOK);
                });
                HeadlessClickControl(dlg, 2742);
                HeadlessClickControl(dlg, IDOK);
            });
            HeadlessClickControl(PropSheetSetCurSel(sheet, 3), 1024);
            program = gProject.toolProgram[8];
            HeadlessClickControl(sheet, IDCANCEL);
        });
        HeadlessKey(VK_F5);
        CloseUnchanged();
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run(pwad.c_str()).end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ((std::vector<std::string>{"[..]", "stub tool"}), listed);
    EXPECT_EQ(stub, program);
}

}  // namespace
