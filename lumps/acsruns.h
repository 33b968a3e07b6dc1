// acsruns.h - the outside ACS compiler and decompiler: what they are
// given, how the program's own compiler is recognised, and their logs.
//
// DESIGN NOTES
// - Each program gets its arguments as words of its own (the option split
//   into words, each path one word), never through a shell, so a path with
//   blanks or quotes reaches it as it is.
// - The object file is the source's file name with the extension ".O"; a
//   '.' in a folder name is left alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// 1 when the compiler path names the program's own compiler ("VOSKACC" in
// any case anywhere in it).
int IsOwnAccCompiler(const char* program);
// The compiler's words: the program, the option's words, the source and
// the object file.
std::vector<std::string> AccCompilerArgs(const char* program, const char* option, const char* source,
                                         const char* object);
// Compiles the script path (choose set: lets the user confirm it first).
// 1 on success or a cancelled chooser (which says nothing), 0 on failure
// (messages shown).
uint16_t CompileAcsScripts(HWND owner, const char* scriptPath, uint16_t choose, int preview);
// Decompiles the current level's BEHAVIOR into a script file the user
// confirms; 1 when done or cancelled, 0 on failure.
int DecompileAcsScripts(HWND owner);
// The message window for an outside program that did not start: kind
// "ACC", "DEACC" or another (the editors).
void ReportProgramStartFailure(HWND owner, const char* kind, const char* program);
