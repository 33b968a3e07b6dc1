// nodebuild.cpp - running VoskBSP or the user's node builder.
#include "checks/nodebuild.h"

#include "checks/savedialog.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <strings.h>

#include "core/coresettings.h"
#include "core/levelsave.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "common/dlgutils.h"
#include "common/smalldialogs.h"
#include "platform/process.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/programdir.h"

// Turns the editor and project settings into argument lists for the node builders, runs them and
// interprets their exit codes. A level save enters at BuildNodesForSave, through the hook that
// InstallNodeBuildHooks sets; it fills the gNodeBuilder strings and starts VoskBSP or the custom
// tool. RunNodeBuilder and RunGlNodeBuilder read their paths from those strings, which must
// therefore be set first, while the custom builder gets its paths as parameters. The first two
// also hold the level busy during the run and clear its change counters on success.
std::string gNodeBuilderInput;
std::string gNodeBuilderOutput;
std::string gNodeBuilderLevel;
std::string gNodeBuilderTarget;
std::string g3DEngineDir;

namespace {

constexpr int TOOL_NODE_BUILDER = 8;  // tool 9, the custom node builder

std::string FolderOfPath(const std::string& path)
{
    // The slash is kept so that a file name can be appended directly: "/maps/a.wad" gives
    // "/maps/", and "a.wad" gives an empty string.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExecutableFolder()
{
    char buffer[4096];
    // readlink writes no terminating zero, so one byte of the buffer is held back for it.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return std::string();
    buffer[n] = 0;
    return FolderOfPath(buffer);
}

void ShowLoadError(const char* program)
{
    MessageWindow(gMainWindow, 0x8001, "Load error", "Failed to start", "", program, "",
                  "Most likely the program could not find the program in the",
                  "same directory where Voskmar.EXE is installed. Check and",
                  "make sure that Voskmar.EXE is installed in the SAME directory as", "", program,
                  (const char*)nullptr);
}

// The save path's node build: VoskBSP or tool 9 on input, writing output,
// which is to replace target.
int BuildNodesForSave(HWND owner, const char* input, const char* output, const char* target, int custom)
{
    gNodeBuilderInput = input;
    gNodeBuilderOutput = output;
    gNodeBuilderTarget = target;
    // A name of eight characters may have no terminating zero, so the length is limited to 8.
    gNodeBuilderLevel = std::string(gProject.levelName, strnlen(gProject.levelName, 8));
    // For the custom tool the output file takes the PWAD's place in the template, so %PWAD expands
    // to the new file and not to the target.
    int result = custom ? RunCustomNodeBuilder(input, output) : RunNodeBuilder(1);
    // Cleared so that a later build outside a save shows its own output path in the progress
    // window.
    gNodeBuilderTarget.clear();
    return result;
}

}  // namespace

std::string NodeOptionWord()
{
    // Only the last digit of the type is used, which keeps the letters at fixed places. Type 1
    // with only ignoreTwoSided on and split factor 16 gives "1NINN16".
    std::string word = std::to_string(gEditorSettings.nodeType % 10);
    word += 'N';
    word += gEditorSettings.ignoreTwoSided ? 'I' : 'N';
    word += gEditorSettings.specialSectorTags ? 'S' : 'N';
    word += gEditorSettings.specialLineTags ? 'L' : 'N';
    return word + std::to_string(gEditorSettings.splitFactor);
}

std::string NodeAutosplitWord()
{
    static const char kLetters[4] = {'N', 'A', 'V', 'H'};
    // A mode of 4 or more has no letter and falls back to 'N'.
    return std::string(1, kLetters[gEditorSettings.splitMode < 4 ? gEditorSettings.splitMode : 0]);
}

std::string NodeFlagsWord()
{
    // Each letter is known by its position, so an option that is off still needs its filler. With
    // glNodes and glNodesV3 on and the rest off the word is "LX23XXxN"; glNodesV3 has no effect
    // while glNodes is off.
    std::string word;
    word += gEditorSettings.showNodeBuild ? 'S' : 'L';
    word += gProject.zdoomHexenFormat ? 'Z' : 'X';
    word += gProject.zeroBlockmap ? '0' : '2';
    word += !gProject.glNodes ? 'X' : gProject.glNodesV3 ? '3' : '6';
    word += gEditorSettings.mergeDuplicateVertices ? 'M' : 'X';
    word += gProject.zeroReject ? '0' : 'X';
    word += 'x';
    word += gEditorSettings.fixGlNodes ? 'Y' : 'N';
    return word;
}

std::string NodeExtraWord()
{
    std::string word = "xx";
    word += gEditorSettings.forceExtendedNodes ? 'E' : 'x';
    word += gProject.suppressExtendedMessages ? 'Y' : 'x';
    return word;
}

std::string NodeBuilderProgramPath()
{
    std::string beside = ExecutableFolder() + "VoskBSP";
    if (access(beside.c_str(), X_OK) == 0)
        return beside;
    // This path is not tested here, so a missing builder is noticed only when the start fails.
    return ProgramFilePath("VoskBSP");
}

std::vector<std::string> NodeBuilderArgs()
{
    // The words are positional: program, input, output and level first, then the four setting
    // words.
    return {NodeBuilderProgramPath(), gNodeBuilderInput, gNodeBuilderOutput,
            gNodeBuilderLevel,        NodeOptionWord(),  NodeAutosplitWord(),
            NodeFlagsWord(),          NodeExtraWord(),   "1"};
}

int RunNodeBuilder(int showSuccess)
{
    // The busy marks are cleared only at the end of the function, so an early return added in
    // between would leave the editor busy.
    gLevelBusy = gModalBusy = 1;
    gIdleMinutes = 0;
    std::vector<std::string> args = NodeBuilderArgs();
    int hidden = !gEditorSettings.showNodeBuild;
    HWND window = nullptr;
    // This window stands in for the builder's own, so it is made only when that one is hidden and
    // there is a main window to own it.
    if (hidden && gMainWindow)
        window =
            CreateDialogParam(GetProgramInstance(), "RebuildNodes", gMainWindow, RebuildNodesDlgProc,
                              (LPARAM)(gNodeBuilderTarget.empty() ? gNodeBuilderOutput : gNodeBuilderTarget).c_str());
    if (window)
        ShowWindow(window, SW_SHOW);
    int result = RunProgramArgs(gMainWindow, gProgramDir.c_str(), args, hidden ? SW_MINIMIZE : SW_SHOWDEFAULT,
                                RUN_WAIT | RUN_KEEP_PAINTING | RUN_END_GROUP);
    if (window)
        DestroyWindow(window);
    EnterProgramDir();
    std::string log = ProgramFilePath("VOSKBSP.LOG");
    if (result == 0) {
        if (showSuccess)
            ShowCompletionMessage(gMainWindow, "Successful Nodes Built !");
        if (hidden && gEditorSettings.seeNodeResults &&
            MessageWindow(gMainWindow, 0x4001, "View Log", "View VoskBSP Log?", (const char*)nullptr) == 1)
            ShowListFile(gMainWindow, "VoskBSP Log", log.c_str());
    } else if (result == RUN_NOT_STARTED) {
        ShowLoadError("VoskBSP ");
    } else {
        if (hidden)
            ShowListFile(gMainWindow, "VoskBSP Log", log.c_str());
        // -1: written, with a warning in the log.
        if (result == -1)
            result = 0;
    }
    // Only a finished build makes the level match its file again.
    if (result == 0)
        gLevel.changes = gLevel.geometryChanges = 0;
    gLevelBusy = gModalBusy = 0;
    return result;
}

int RunGlNodeBuilder(int showSuccess)
{
    gLevelBusy = gModalBusy = 1;
    gIdleMinutes = 0;
    // This builder takes no words from the node settings, only fixed options and the two paths,
    // and it runs in the engine's folder.
    std::vector<std::string> args = {
        g3DEngineDir + "R3Dglbsp.exe", "-r3d", "16", "-normal", gNodeBuilderInput, "-o", gNodeBuilderOutput};
    int hidden = !gEditorSettings.showNodeBuild;
    HWND window = nullptr;
    if (hidden && gMainWindow)
        window = CreateDialogParam(GetProgramInstance(), "RebuildNodes", gMainWindow, RebuildNodesDlgProc,
                                   (LPARAM)gNodeBuilderOutput.c_str());
    if (window)
        ShowWindow(window, SW_SHOW);
    int result = RunProgramArgs(gMainWindow, g3DEngineDir.c_str(), args, hidden ? SW_MINIMIZE : SW_SHOWDEFAULT,
                                RUN_WAIT | RUN_KEEP_PAINTING | RUN_END_GROUP);
    if (window)
        DestroyWindow(window);
    EnterProgramDir();
    if (result == 0 && showSuccess)
        ShowCompletionMessage(gMainWindow, "Successful Nodes Built !");
    else if (result == RUN_NOT_STARTED)
        ShowLoadError("R3Dglbsp.exe ");
    else if (result == -1)
        result = 0;
    if (result == 0)
        gLevel.changes = gLevel.geometryChanges = 0;
    gLevelBusy = gModalBusy = 0;
    return result;
}

std::vector<Placeholder> CustomNodeBuilderPlaceholders(const char* inputName, const char* pwadPath)
{
    std::string pwad = pwadPath;
    std::string pwadDir = FolderOfPath(pwad);
    // The tool runs in its own directory, where the bare name would not lead to the temporary
    // file, so it gets the program directory in front. Any other input name is used as given.
    std::string tempWad = strcasecmp(inputName, "~vosk.wad") == 0 ? gProgramDir + "~Vosk.WAD" : inputName;
    std::string level(gProject.levelName, strnlen(gProject.levelName, 8));
    return {{"%LEVEL", level},         {"%TEMPWAD", inputName}, {"%PWAD", pwad},       {"%PWADDIR", pwadDir},
            {"%VOSKDIR", gProgramDir}, {"$PWAD", pwad},         {"$PWADDIR", pwadDir}, {"$VOSKDIR", gProgramDir},
            {"~VOSK.WAD", tempWad},    {"#PWAD", pwad},         {"#PWADDIR", pwadDir}, {"#VOSKDIR", gProgramDir}};
}

std::string ExpandPlaceholders(const std::string& text, const std::vector<Placeholder>& table)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const Placeholder* best = nullptr;
        size_t bestLength = 0;
        for (const Placeholder& p : table) {
            size_t n = strlen(p.name);
            // The longest match has to win because some names begin with others: at "%PWADDIR"
            // both "%PWAD" (5 characters) and "%PWADDIR" (8) match, and the shorter would leave
            // "DIR" behind.
            if (n > bestLength && n <= text.size() - i && strncasecmp(text.c_str() + i, p.name, n) == 0) {
                best = &p;
                bestLength = n;
            }
        }
        if (best) {
            // The value is copied and not scanned again, so a path that happens to contain
            // "%LEVEL" stays as it is.
            out += best->value;
            i += bestLength;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::vector<std::string> CustomNodeBuilderArgs(const char* inputName, const char* pwadPath)
{
    std::vector<std::string> words;
    std::vector<Placeholder> table = CustomNodeBuilderPlaceholders(inputName, pwadPath);
    SplitCommandLine(gProject.toolParameters[TOOL_NODE_BUILDER], &words);
    for (std::string& w : words)
        w = ExpandPlaceholders(w, table);
    // The program is put in front after the expansion, so its path is taken literally even if it
    // contains a placeholder name.
    words.insert(words.begin(), gProject.toolProgram[TOOL_NODE_BUILDER]);
    return words;
}

int RunCustomNodeBuilder(const char* inputName, const char* pwadPath)
{
    // The control files are written first (SaveStatusFiles) where the
    // shell passes it down.
    std::vector<std::string> args = CustomNodeBuilderArgs(inputName, pwadPath);
    int result = RunProgramArgs(gMainWindow, gProject.toolDirectory[TOOL_NODE_BUILDER], args, SW_SHOWDEFAULT,
                                RUN_WAIT | RUN_KEEP_PAINTING | RUN_END_GROUP);
    // Only a failed start is reported here. Every other code, -1 included, goes back unchanged for
    // the caller to judge.
    if (result == RUN_NOT_STARTED) {
        std::string line1 = FormatText("Error code %d starting NodeBuilder", result);
        std::string line2 = FormatText("Make sure NodeBuilder %s", gProject.toolProgram[TOOL_NODE_BUILDER]);
        MessageWindow(gMainWindow, 0x8001, "Test Error", line1.c_str(), line2.c_str(), "has all files installed",
                      "and that all parameters are correct", (const char*)nullptr);
    }
    return result;
}

void InstallNodeBuildHooks()
{
    // BuildNodesForSave is local to this file, so the save path can reach it only after this
    // assignment.
    gSaveHooks.runNodeBuilder = BuildNodesForSave;
    gSaveHooks.showSaveDialog = ShowSaveDialog;
}
