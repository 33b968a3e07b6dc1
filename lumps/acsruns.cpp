// acsruns.cpp - ACS compiler and decompiler runs.
#include "lumps/acsruns.h"

#include <strings.h>
#include <unistd.h>

#include <cstring>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/dlgutils.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "common/smalldialogs.h"
#include "core/coresettings.h"
#include "core/filechoosers.h"
#include "core/fileio.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "lumps/pathnames.h"
#include "platform/process.h"

namespace {

// The busy words while an outside program runs.
struct BusyRun {
    // Holds both busy flags for as long as the object lives, so they drop on every way out of the
    // scope.
    BusyRun()
    {
        gLevelBusy = gModalBusy = 1;
        gIdleMinutes = 0;
    }
    // Writes 0 and not the earlier values, so an inner BusyRun would end the busy state of an
    // outer one. Do not nest them.
    ~BusyRun() { gLevelBusy = gModalBusy = 0; }
};

}  // namespace

int IsOwnAccCompiler(const char* program) { return program && strcasestr(program, "VOSKACC") ? 1 : 0; }

// A null program or option becomes an empty string, but source and object must not be null. With
// the option "-H" the result is program, "-H", source, object.
std::vector<std::string> AccCompilerArgs(const char* program, const char* option, const char* source,
                                         const char* object)
{
    std::vector<std::string> argv = {program ? program : ""};
    std::vector<std::string> words;
    SplitCommandLine(option ? option : "", &words);
    argv.insert(argv.end(), words.begin(), words.end());
    argv.push_back(source);
    argv.push_back(object);
    return argv;
}

// The kind is matched exactly, case included, and anything unmatched gets the editors' text. A
// null pointer closes the list of lines, so program, which stands in the middle of it, must not be
// null.
void ReportProgramStartFailure(HWND owner, const char* kind, const char* program)
{
    if (strcmp(kind, "ACC") == 0)
        MessageWindow(owner, MSGW_INFO_CENTERED, "ACC error", "Failed to start program",
                      "This could be due to a number of things.", "Most likely Voskmar could not find", " ", program,
                      " ", "This program is needed to compile scripts.",
                      "The following .acs files MUST be present in the",
                      "script file's directory : common.acs, wvars.acs", "defs.acs, scripts.acs, specials.acs ",
                      (const char*)nullptr);
    else if (strcmp(kind, "DEACC") == 0)
        MessageWindow(owner, MSGW_INFO_CENTERED, "DEACC error", "Failed to start program",
                      "This could be due to a number of things.", "Most likely Voskmar could not find", " ", program,
                      " ", "This could be due to a number of things.", "Most likely Voskdeacc.DLL was not found.",
                      (const char*)nullptr);
    else
        MessageWindow(owner, MSGW_INFO_CENTERED, "Load error", "Failed to start program",
                      "This could be due to a number of things.", "Most likely Voskmar could not find", " ", program,
                      " ", "Under F5 Options - set the", "ScriptEditorName and GraphicEditor Name", "you want to use.",
                      (const char*)nullptr);
}

uint16_t CompileAcsScripts(HWND owner, const char* scriptPath, uint16_t choose, int preview)
{
    const char* program = gProject.accCompiler;
    int own = IsOwnAccCompiler(program);
    // This overwrites the option stored in the project, so "-H" stays there after the run.
    if (!gProject.zdoomHexenFormat && own)
        snprintf(gProject.accOptions, sizeof gProject.accOptions, "-H");
    std::string source;
    // With choose set, scriptPath is ignored: the chooser starts from the project's stored script
    // path and leaves its result there.
    if (!choose) {
        source = scriptPath ? scriptPath : "";
    } else if (ChooseFilePath(owner, "ACS script file", gProject.scriptFiles[0], 1705, 1, preview)) {
        source = gProject.scriptFiles[0];
    } else {
        return 1;  // a cancelled chooser compiles nothing and says nothing
    }
    // An empty path fails without a message, unlike the failures further down.
    if (source.empty())
        return 0;
    std::string object = ChangeExtension(source, ".O");
    // The stored copy is cut to its field and serves the completion message; the compiler gets the
    // full path from object.
    snprintf(gProject.scriptFiles[1], sizeof gProject.scriptFiles[1], "%s", object.c_str());
    std::vector<std::string> argv = AccCompilerArgs(program, gProject.accOptions, source.c_str(), object.c_str());
    int code;
    {
        // The inner block ends the busy state as soon as the program returns, before any message
        // or log window opens.
        BusyRun busy;
        code = RunProgramArgs(owner, gProgramDir.c_str(), argv, own ? SW_MINIMIZE : SW_SHOWDEFAULT, RUN_WAIT);
    }
    // Must come before the tests for a nonzero code, or a compiler that never started would be
    // reported through a compile log.
    if (code == RUN_NOT_STARTED) {
        ReportProgramStartFailure(owner, "ACC", program);
        return 0;
    }
    // Another compiler is judged by acs.err in the source's folder as well as by its exit code:
    // either the file's presence or a nonzero code means failure.
    if (!own) {
        std::string folder = FolderOf(source.c_str());
        std::string errors = folder + "acs.err";
        if (access(errors.c_str(), F_OK) == 0 || code != 0) {
            ShowListFile(owner, "ACC Log", errors.c_str());
            return 0;
        }
    } else if (code != 0 || gProject.alwaysViewAccResults) {
        // The log can also be shown after a good run when the project asks for it. The result
        // still follows the exit code, and the log then takes the place of the completion message.
        ShowListFile(owner, "ACC Log", ProgramFilePath("VoskACC.LOG").c_str());
        return code == 0 ? 1 : 0;
    }
    ShowCompletionMessage(owner, " Compiled %s", gProject.scriptFiles[1]);
    return 1;
}

int DecompileAcsScripts(HWND owner)
{
    char fileName[260] = "";
    GetCurrentFileName(fileName);
    char* script = gProject.scriptFiles[0];
    snprintf(script, sizeof gProject.scriptFiles[0], "%s-VoskScript-%s.ACS", fileName, "SCRIPTS");
    if (!SaveFileDialog(owner, "ACS script file", script, 127, 1705, 0, 0))
        return 1;
    char level[9];
    // At most eight characters are taken, which with the terminator just fill the nine bytes.
    snprintf(level, sizeof level, "%.8s", gProject.levelName);
    std::vector<std::string> argv = {ProgramFilePath("VOSKDEACC.DLL"), gCurrentFile.name ? gCurrentFile.name : "",
                                     level, script};
    // The optional word goes last, so the positions of the file, level and script arguments do not
    // change.
    if (gProject.zdoomHexenFormat)
        argv.push_back("Z");
    int code;
    {
        BusyRun busy;
        code = RunProgramArgs(owner, gProgramDir.c_str(), argv, SW_MINIMIZE, RUN_WAIT);
    }
    // Told apart from a nonzero exit code first, because only a program that ran can have a log
    // worth showing.
    if (code == RUN_NOT_STARTED) {
        ReportProgramStartFailure(owner, "DEACC", "VOSKDEACC.DLL");
        return 0;
    }
    if (code != 0) {
        ShowListFile(owner, "DEACC Log", ProgramFilePath("VoskDEAC.LOG").c_str());
        return 0;
    }
    ShowCompletionMessage(owner, " De-Compiled %s", script);
    return 1;
}
