// usertools.h - the nine user tools of the project: their settings dialog
// "RunTool" and the argv a tool is started with. Tools 1 to 8 run from the
// "UserTools" menu (the shell's RunUserTool); tool 9 is the custom node
// builder, which the save path runs and which is only configured here.
//
// DESIGN NOTES
// - A tool gets an argv, never one command string: its parameter template
//   is split into words by the shell's quoting rules (platform/process.h)
//   and each word is expanded on its own, so a path with blanks, quotes,
//   '$' or ';' stays one literal argument. The quoting placeholders ($PWAD
//   ...) therefore give the bare path, the short-name ones (%PWAD ...) the
//   path itself (Linux has no short names). %WARP alone gives several
//   words: "-warp %WARP" on E1M3 is -warp, 1, 3.
// - The expanded parameters hold at most 1023 characters, and the program
//   with them less than 2047: a longer line is refused with "Command Buffer
//   Size exceeded!" and nothing runs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "checks/nodebuild.h"
#include "platform/wintypes.h"

constexpr int kUserToolCount = 9;
constexpr int kNodeBuilderToolIndex = 8;  // tool 9
constexpr int kToolParameterLimit = 1023;
constexpr int kToolCommandLimit = 2047;

// Run flags of a tool (gProject.toolRunFlags): the process runner's two
// bits and the two stored kinds that change nothing in the run.
enum : uint16_t {
    TOOL_MINIMIZE = 0x0001,
    TOOL_WAIT = 0x0002,
    TOOL_WINDOWS = 0x0020,
    TOOL_DOS = 0x0400,
};

// A working copy of one tool's six fields, as the dialog edits them.
struct ToolFields {
    uint16_t runFlags;
    uint16_t showMode;  // "Always Prompt"
    char name[80];
    char program[128];
    char parameters[128];
    char directory[128];
};
void CopyToolFields(int index, ToolFields* fields);
void StoreToolFields(int index, const ToolFields& fields);

// "RunTool" on a ToolFields block (lParam); 1 OK, 0 Cancel.
intptr_t RunToolDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// Shows "RunTool" for tool index (0..8); OK stores the copy into the
// project and warns "Please enter a Tool Description" for a program
// without one. 1 OK, 0 Cancel.
int EditUserToolSettings(HWND owner, int index);
// Configuration only (the "Save" dialog's and the node page's "Select Node
// Builder"): the tool's dialog, nothing runs. The busy words are those of
// the caller afterwards. 0, or -1 when cancelled.
int ConfigureUserTool(HWND owner, int index);

// The seventeen placeholders for the level being edited (held by levelFile)
// and its warp text.
std::vector<Placeholder> UserToolPlaceholders(const std::string& levelFile, const char* warpText);
// The argv of a tool: its program, then its template's words expanded (a
// %WARP splits at its blanks). 0 after "Command Buffer Size exceeded!" when
// the line is too long, else 1.
int BuildUserToolArgs(const ToolFields& tool, const std::vector<Placeholder>& table, std::vector<std::string>* argv);
