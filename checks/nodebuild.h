// nodebuild.h - running the node builders after a level save: VoskBSP
// with the node settings, or the user's own node builder (tool 9) with its
// placeholder template.
//
// DESIGN NOTES
// - Builders run through the process runner (platform/process.h) with an
//   argv: no shell, one argument per path. A template is split into words
//   first and each word is expanded on its own, so a path with blanks or
//   shell characters stays one literal argument. The quoting placeholders
//   ($PWAD, ~VOSK.WAD ...) therefore give the bare path (the word already
//   is one argument) and the short-name ones (%PWAD ...) the path itself
//   (Linux has no short names).
// - The save path gives the builders a new file beside the PWAD as their
//   output, never the PWAD itself (see core/levelsave.h). When a builder
//   ends, or Esc cancels it, whatever it started ends too, so nothing can
//   write into that output once it is checked.
// - A build counts as done only for exit code 0 (and VoskBSP's -1: output
//   written with a warning); only then are the level's change counters
//   cleared. A crash, a signal, Esc, a failed start or any other code is a
//   failure that the save path reports, keeping the level marked changed.
#pragma once
#include <string>
#include <vector>

#include "platform/wintypes.h"

// The builder's input, output and level (set by the save path).
extern std::string gNodeBuilderInput;
extern std::string gNodeBuilderOutput;
extern std::string gNodeBuilderLevel;
// The PWAD the output is to replace, shown while the build runs (empty:
// the output is shown).
extern std::string gNodeBuilderTarget;

// The words VoskBSP takes after its three file and level words.
std::string NodeOptionWord();     // "1NNNN16": type, N, I/N, S/N, L/N, split factor
std::string NodeAutosplitWord();  // "N", "A", "V" or "H"
std::string NodeFlagsWord();      // "LX2XXXxN"
std::string NodeExtraWord();      // "xxxx"
// The whole argv of a VoskBSP run.
std::vector<std::string> NodeBuilderArgs();
// The path of VoskBSP: beside the running program, else in the program
// directory.
std::string NodeBuilderProgramPath();

// Runs VoskBSP: 0 success (also its -1), -666 not started, else the code.
int RunNodeBuilder(int showSuccess);

// The 3D engine's folder (ending with '/'): where "R3Dglbsp.exe" lies and
// where the engine and that builder run.
extern std::string g3DEngineDir;
// Runs the 3D engine's own GL node builder on the same input, output and
// level: 0 success (also its -1), -666 not started, else the code (the
// caller reports it).
int RunGlNodeBuilder(int showSuccess);

// One placeholder of a custom builder's template and its value.
struct Placeholder {
    const char* name;
    std::string value;
};
// The twelve placeholders for the input name and the PWAD path.
std::vector<Placeholder> CustomNodeBuilderPlaceholders(const char* inputName, const char* pwadPath);
// Replaces, from left to right, the longest placeholder name that matches
// (without regard to case) by its value.
std::string ExpandPlaceholders(const std::string& text, const std::vector<Placeholder>& table);
// The argv of tool 9: its program and its template's words, expanded.
std::vector<std::string> CustomNodeBuilderArgs(const char* inputName, const char* pwadPath);
// Runs tool 9: 0 success, -666 not started, else the code (-1 included).
int RunCustomNodeBuilder(const char* inputName, const char* pwadPath);

// Fills the level save's hooks (node builder run, "Save" dialog).
void InstallNodeBuildHooks();
