// usertools.cpp - the user tools' settings dialog and argv.
#include "checks/usertools.h"

#include <cstring>
#include <strings.h>

#include "common/appstate.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/filedialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "core/coresettings.h"
#include "core/fileio.h"
#include "platform/dialog.h"
#include "platform/process.h"

namespace {

// Edits the stored settings of one user tool in a dialog and builds the argument list for running
// it. The settings travel as a ToolFields copy: it is taken from gProject, shown and read back by
// the dialog procedure, and stored only after OK, so Cancel drops the edits. Separately, the
// parameter template is split into words first and expanded afterwards, which keeps a path with
// blanks in one argument. gToolStartPath is set when the dialog opens and read by both choosers.
enum : int {
    IDC_TOOL_TITLE = 2740,
    IDC_TOOL_NAME = 2741,
    IDC_TOOL_EXE_BUTTON = 2742,
    IDC_TOOL_PROGRAM = 2743,
    IDC_TOOL_PARAMETERS = 2744,
    IDC_TOOL_DIR_BUTTON = 2745,
    IDC_TOOL_DIRECTORY = 2746,
    IDC_TOOL_WAIT = 2747,
    IDC_TOOL_MINIMIZE = 2748,
    IDC_TOOL_DOS = 2749,
    IDC_TOOL_PROMPT = 2750,
};

// The program path as it was when the dialog opened: where the two choosers
// start.
char gToolStartPath[128];

void Check(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

// Runs on WM_INITDIALOG. It keeps the ToolFields pointer in DWLP_USER, where later messages find
// it, and sets gCommandBusy, which both OK and Cancel must clear again.
void InitRunTool(HWND dlg, ToolFields* tool)
{
    SetWindowLongPtr(dlg, DWLP_USER, (intptr_t)tool);
    gCommandBusy = 1;
    Check(dlg, IDC_TOOL_DOS, tool->runFlags & TOOL_DOS);
    Check(dlg, IDC_TOOL_MINIMIZE, tool->runFlags & TOOL_MINIMIZE);
    Check(dlg, IDC_TOOL_WAIT, tool->runFlags & TOOL_WAIT);
    Check(dlg, IDC_TOOL_PROMPT, tool->showMode != 0);
    // The limits are one below the buffer sizes of 80 and 128, leaving room for the terminating
    // zero.
    SendDlgItemMessage(dlg, IDC_TOOL_NAME, EM_LIMITTEXT, 79, 0);
    for (int id : {IDC_TOOL_PROGRAM, IDC_TOOL_PARAMETERS, IDC_TOOL_DIRECTORY})
        SendDlgItemMessage(dlg, id, EM_LIMITTEXT, 127, 0);
    SetDlgItemText(dlg, IDC_TOOL_TITLE, tool->name);
    SetDlgItemText(dlg, IDC_TOOL_NAME, tool->name);
    SetDlgItemText(dlg, IDC_TOOL_PROGRAM, tool->program);
    SetDlgItemText(dlg, IDC_TOOL_PARAMETERS, tool->parameters);
    SetDlgItemText(dlg, IDC_TOOL_DIRECTORY, tool->directory);
    snprintf(gToolStartPath, sizeof gToolStartPath, "%s", tool->program);
    SetFocus(GetDlgItem(dlg, IDC_TOOL_PARAMETERS));
}

// Rebuilds the flags from the boxes alone, so exactly one of TOOL_DOS and TOOL_WINDOWS is set.
// With only the wait box ticked the result is 0x0020 | 0x0002 = 0x0022.
void ReadRunTool(HWND dlg, ToolFields* tool)
{
    tool->runFlags = (uint16_t)((Checked(dlg, IDC_TOOL_DOS) ? TOOL_DOS : TOOL_WINDOWS) |
                                (Checked(dlg, IDC_TOOL_MINIMIZE) ? TOOL_MINIMIZE : 0) |
                                (Checked(dlg, IDC_TOOL_WAIT) ? TOOL_WAIT : 0));
    tool->showMode = Checked(dlg, IDC_TOOL_PROMPT) ? 1 : 0;
    GetDlgItemText(dlg, IDC_TOOL_NAME, tool->name, 80);
    GetDlgItemText(dlg, IDC_TOOL_PROGRAM, tool->program, 128);
    GetDlgItemText(dlg, IDC_TOOL_PARAMETERS, tool->parameters, 128);
    GetDlgItemText(dlg, IDC_TOOL_DIRECTORY, tool->directory, 128);
}

// Fills in the program and, as its working directory, the folder the program is in. Cancelling the
// chooser leaves both controls as they were.
void ChooseToolProgram(HWND dlg)
{
    char path[128];
    // The chooser works on a copy, since gToolStartPath has to keep the opening path for the next
    // choice.
    snprintf(path, sizeof path, "%s", gToolStartPath);
    if (!OpenProgramDialog(dlg, "Tool EXE Name", path, 127, gProgramDir.c_str()))
        return;
    char dir[260] = {};
    GetPathDir(path, dir);
    SetDlgItemText(dlg, IDC_TOOL_PROGRAM, path);
    SetDlgItemText(dlg, IDC_TOOL_DIRECTORY, dir);
}

void ChooseToolDirectory(HWND dlg)
{
    char dir[128];
    snprintf(dir, sizeof dir, "%s", gToolStartPath);
    // An unchanged answer is the start path itself, not a folder chosen.
    if (strcmp(ChooseDirectoryDialog(dlg, "Tool Working Directory", dir, 127, gProgramDir.c_str()), gToolStartPath))
        SetDlgItemText(dlg, IDC_TOOL_DIRECTORY, dir);
}

// The words of one expanded template word: %WARP's blanks part it.
void AppendExpandedWord(const std::string& word, const std::vector<Placeholder>& table, const char* warpText,
                        std::vector<std::string>* out)
{
    // %WARP is handled here and not by ExpandPlaceholders, because its value may split the word.
    // The text before it joins the first warp word and the text after it joins the last: "a%WARPb"
    // with "1 3" gives "a1" and "3b".
    std::vector<std::string> warpWords;
    SplitCommandLine(warpText, &warpWords);
    std::string current;
    size_t from = 0;
    for (;;) {
        size_t at = from;
        // The match ignores case, so "%warp" works too.
        while (at < word.size() && strncasecmp(word.c_str() + at, "%WARP", 5) != 0)
            at++;
        // Expands the piece up to the next %WARP, or the tail of the word when none is left; the
        // tail ends the loop.
        current += ExpandPlaceholders(word.substr(from, at - from), table);
        if (at >= word.size())
            break;
        for (size_t i = 0; i < warpWords.size(); i++) {
            // Each warp word after the first closes the argument built so far and begins a new
            // one.
            if (i > 0) {
                out->push_back(current);
                current.clear();
            }
            current += warpWords[i];
        }
        from = at + 5;
    }
    // The last argument is added even when it is empty, so every template word yields at least
    // one.
    out->push_back(current);
}

}  // namespace

// Copies the whole arrays and then ends each text by force, so that the string calls on the copy
// stop inside it even if the project's bytes hold no zero.
void CopyToolFields(int index, ToolFields* fields)
{
    fields->runFlags = gProject.toolRunFlags[index];
    fields->showMode = gProject.toolShowMode[index];
    memcpy(fields->name, gProject.toolName[index], sizeof fields->name);
    memcpy(fields->program, gProject.toolProgram[index], sizeof fields->program);
    memcpy(fields->parameters, gProject.toolParameters[index], sizeof fields->parameters);
    memcpy(fields->directory, gProject.toolDirectory[index], sizeof fields->directory);
    fields->name[79] = fields->program[127] = fields->parameters[127] = fields->directory[127] = 0;
}

void StoreToolFields(int index, const ToolFields& fields)
{
    gProject.toolRunFlags[index] = fields.runFlags;
    gProject.toolShowMode[index] = fields.showMode;
    memcpy(gProject.toolName[index], fields.name, sizeof fields.name);
    memcpy(gProject.toolProgram[index], fields.program, sizeof fields.program);
    memcpy(gProject.toolParameters[index], fields.parameters, sizeof fields.parameters);
    memcpy(gProject.toolDirectory[index], fields.directory, sizeof fields.directory);
}

intptr_t RunToolDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    // Still unset when WM_INITDIALOG arrives, which is why that case passes lParam instead.
    auto* tool = (ToolFields*)GetWindowLongPtr(dlg, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG: InitRunTool(dlg, (ToolFields*)lParam); return 0;  // the focus is set
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_LBUTTONUP: PostOkIfLeftClickOk(dlg); return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_TOOL_EXE_BUTTON: ChooseToolProgram(dlg); return 1;
        case IDC_TOOL_DIR_BUTTON: ChooseToolDirectory(dlg); return 1;
        case IDOK:
            // The controls must be read before EndDialog closes the dialog.
            ReadRunTool(dlg, tool);
            gCommandBusy = 0;
            EndDialog(dlg, 1);
            return 1;
        case IDCANCEL:
            gCommandBusy = 0;
            EndDialog(dlg, 0);
            return 1;
        case IDHELP:
            if (gDialogHooks.showHelpTopic)
                gDialogHooks.showHelpTopic("_D_Walkthrough");
            return 1;
        }
        return 0;
    }
    return 0;
}

int EditUserToolSettings(HWND owner, int index)
{
    ToolFields tool;
    CopyToolFields(index, &tool);
    // Only 1 means OK; 0 from Cancel and a failure to open the dialog both leave the project
    // untouched.
    if (DialogBoxParam(GetProgramInstance(), "RunTool", owner, RunToolDlgProc, (LPARAM)&tool) != 1)
        return 0;
    StoreToolFields(index, tool);
    // The settings are already stored at this point: the message is a reminder and the result
    // stays 1.
    if (!tool.name[0] && tool.program[0])
        MessageWindow(owner, 0x8001, "Tool Error", "Please enter a Tool Description", (const char*)nullptr);
    return 1;
}

int ConfigureUserTool(HWND owner, int index)
{
    // The earlier values are put back afterwards instead of zero, because the caller may itself
    // have set these flags.
    int levelBusy = gLevelBusy, modalBusy = gModalBusy;
    gLevelBusy = gModalBusy = 1;
    gIdleMinutes = 0;
    // Done before the settings are copied, so the dialog shows the program's folder in place of an
    // empty directory.
    if (!gProject.toolDirectory[index][0])
        snprintf(gProject.toolDirectory[index], sizeof gProject.toolDirectory[index], "%s", gProgramDir.c_str());
    int ok = EditUserToolSettings(owner, index);
    gLevelBusy = levelBusy;
    gModalBusy = modalBusy;
    return ok ? 0 : -1;
}

std::vector<Placeholder> UserToolPlaceholders(const std::string& levelFile, const char* warpText)
{
    // Keeps the closing slash, so "/a/b.wad" gives "/a/"; a path without a slash gives an empty
    // string.
    auto folder = [](const std::string& path) {
        size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    };
    // An eight-character level name may fill its field without a terminating zero, so the length
    // is capped at 8.
    std::string level(gProject.levelName, strnlen(gProject.levelName, 8));
    std::string iwad = gMainIwadPath;
    std::string pwadDir = folder(levelFile), iwadDir = folder(iwad);
    return {{"%LEVEL", level},        {"%WARP", warpText},   {"%PWAD", levelFile},      {"%IWAD", iwad},
            {"%PWADDIR", pwadDir},    {"%IWADDIR", iwadDir}, {"%VOSKDIR", gProgramDir}, {"$PWAD", levelFile},
            {"$IWAD", iwad},          {"$PWADDIR", pwadDir}, {"$IWADDIR", iwadDir},     {"$VOSKDIR", gProgramDir},
            {"#PWAD", levelFile},     {"#IWAD", iwad},       {"#PWADDIR", pwadDir},     {"#IWADDIR", iwadDir},
            {"#VOSKDIR", gProgramDir}};
}

// Replaces whatever argv held with the program followed by the expanded words. On refusal argv is
// left empty, so no partial command remains.
int BuildUserToolArgs(const ToolFields& tool, const std::vector<Placeholder>& table, std::vector<std::string>* argv)
{
    const char* warpText = "";
    // warpText points into the table's own string, so the table must stay unchanged until the
    // words are expanded.
    for (const Placeholder& p : table)
        if (strcmp(p.name, "%WARP") == 0)
            warpText = p.value.c_str();
    std::vector<std::string> words;
    SplitCommandLine(tool.parameters, &words);
    argv->assign(1, tool.program);
    for (const std::string& word : words)
        AppendExpandedWord(word, table, warpText, argv);
    // Measures the parameters as one line with a single blank between words: "-warp", "1" and "3"
    // count 5 + 1 + 1 + 1 + 1 = 9. Index 0 is the program, which is added in the second test.
    size_t parameters = 0;
    for (size_t i = 1; i < argv->size(); i++)
        parameters += (i > 1 ? 1 : 0) + (*argv)[i].size();
    if (parameters > (size_t)kToolParameterLimit ||
        strlen(tool.program) + 1 + parameters >= (size_t)kToolCommandLimit) {
        ErrorBox(nullptr, "Command Buffer Size exceeded!");
        argv->clear();
        return 0;
    }
    return 1;
}
