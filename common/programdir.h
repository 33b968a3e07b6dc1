// programdir.h - the program directory.
//
// The editor keeps its control files, logs, lock file, work and crash files
// in one directory. It is the executable's own directory when that is
// writable (a build tree or a portable copy), otherwise the per-user data
// directory $XDG_DATA_HOME/voskmar (default ~/.local/share/voskmar).
// Tests point it at a temporary directory with SetProgramDir.
#pragma once
#include <string>

// The program directory with a trailing '/'; empty until set.
extern std::string gProgramDir;

// Chooses the program directory for the executable at exePath (null: the
// running executable) by the rule above and creates the per-user directory
// when that is the one chosen. Returns 1, 0 when no usable directory exists.
int InitProgramDir(const char* exePath);

// Sets the program directory (a trailing '/' is added when missing).
void SetProgramDir(const std::string& dir);

// Makes the program directory the current directory. Returns 1 or 0.
int EnterProgramDir();

// gProgramDir + name.
std::string ProgramFilePath(const char* name);
