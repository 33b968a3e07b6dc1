// process.h - starting other programs (node builders, games, tools) and
// waiting for them.
//
// DESIGN NOTES
// - A command line is split into words by the shell's quoting rules (blanks
//   separate words; '...' keeps everything literally; "..." keeps blanks,
//   a backslash there escapes only " \ $ and `; a backslash elsewhere
//   escapes the next character) and nothing else: no variables, no
//   wildcards, no ';' or '|'. The words go to the program as its argv; no
//   shell ever runs, so a path with blanks, quotes, '$', ';' or '*' reaches
//   the program as one literal word when it is one word of the argv.
// - The exit code is the program's exit status as a signed 8-bit number
//   (255 arrives as -1). A program ended by a signal, or by Esc while
//   waited for, gives RUN_SIGNALLED + the signal number (129 to 192), which
//   no exit status can give. A program that could not be started gives
//   RUN_NOT_STARTED (-666) after a message naming it and the reason.
// - Each program runs in its own process group. While waiting, Esc pressed
//   in the program's windows ends that whole group (SIGTERM, SIGKILL a
//   second later), so nothing the program started goes on writing after
//   the run was cancelled; with RUN_END_GROUP the group is also ended when
//   the program itself ends (a builder's leftover child cannot write into
//   an output that was already checked). Paint messages are served when
//   RUN_KEEP_PAINTING is set. The wait runs on the real clock, the same on
//   every backend; on the headless backend each run is also written to its
//   log (kind "program", the words joined by blanks, the result).
#pragma once
#include <string>
#include <vector>

#include "platform/window.h"

// Flag bits of RunProgram.
enum : int {
    RUN_MINIMIZE_OWNER = 0x0001,  // minimise owner while the program runs
    RUN_WAIT = 0x0002,            // wait and return the exit code
    RUN_KEEP_PAINTING = 0x0004,   // serve paint messages while waiting
    RUN_END_GROUP = 0x0010,       // when the program ends, end what it started
    RUN_LONG_DELAY = 0x8000,      // 1000 ms start delay instead of 500 ms
};
constexpr int RUN_NOT_STARTED = -666;
constexpr int RUN_SIGNALLED = 128;

// Splits a command line into words (see above). Returns 1, or 0 when a
// quote is not closed (words then holds what was read).
int SplitCommandLine(const char* commandLine, std::vector<std::string>* words);
// Starts argv[0] with the arguments in workDir (null or "": the current
// directory); a hidden or minimised show mode sends the program's output
// to /dev/null. Returns the exit code when RUN_WAIT is set, 0 when not
// waited for, RUN_NOT_STARTED when it could not be started. The start
// delay ends early when the program has ended.
int RunProgramArgs(HWND owner, const char* workDir, const std::vector<std::string>& argv, int showMode, int flags);
// The same with a command line split by SplitCommandLine.
int RunProgram(HWND owner, const char* workDir, const char* commandLine, int showMode, int flags);

// Starts argv[0] with the arguments in workDir and returns at once (no
// start delay, nothing waited for, its output to /dev/null): a number for
// EndProgram, or 0 after the message of RunProgramArgs when it could not be
// started. The headless log gets nothing (the caller records what it means).
long StartProgram(HWND owner, const char* workDir, const std::vector<std::string>& argv);
// Ends a program StartProgram started, and what it started, when it still
// runs.
void EndProgram(long program);

// Opens a link (a web address or a file) with the desktop's program for it
// (xdg-open, the target one word of its own); not waited for. The headless
// backend only logs it (kind "open"). 1 when started.
int OpenLinkTarget(const char* target);
