// programdir.cpp - where the editor keeps its own files.
#include "common/programdir.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

// Picks one directory for the editor's files and builds paths in it. InitProgramDir stores its
// choice through SetProgramDir, which ensures the trailing slash that ProgramFilePath needs for
// plain joining. Until one of them has run, EnterProgramDir returns 0 and ProgramFilePath gives
// the bare name.
std::string gProgramDir;

static std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "./";
    return path.substr(0, slash + 1);
}

static std::string RunningExecutable()
{
    char buf[4096];
    // readlink adds no terminator, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    buf[n] = 0;
    return buf;
}

// mkdir -p for the per-user directory.
static int MakeDirectories(const std::string& dir)
{
    // For "/a/b/" this makes "/a", "/a/b" and "/a/b/"; starting at 1 skips the root, and parts
    // that exist pass as EEXIST.
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/')
            continue;
        std::string part = dir.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return 0;
    }
    struct stat st;
    // EEXIST is also reported for a plain file, so the final path is checked to be a directory.
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

static std::string UserDataDir()
{
    const char* xdg = getenv("XDG_DATA_HOME");
    // A relative value is ignored and HOME is used.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/voskmar/";
    const char* home = getenv("HOME");
    if (!home || !home[0])
        return std::string();
    return std::string(home) + "/.local/share/voskmar/";
}

int InitProgramDir(const char* exePath)
{
    std::string exe = exePath ? std::string(exePath) : RunningExecutable();
    if (!exe.empty()) {
        std::string dir = DirectoryOf(exe);
        // Creating files in a directory takes both write and search permission.
        if (access(dir.c_str(), W_OK | X_OK) == 0) {
            SetProgramDir(dir);
            return 1;
        }
    }
    std::string user = UserDataDir();
    if (user.empty() || !MakeDirectories(user))
        return 0;
    SetProgramDir(user);
    return 1;
}

void SetProgramDir(const std::string& dir)
{
    gProgramDir = dir;
    if (gProgramDir.empty() || gProgramDir.back() != '/')
        gProgramDir += '/';
}

int EnterProgramDir()
{
    if (gProgramDir.empty())
        return 0;
    return chdir(gProgramDir.c_str()) == 0 ? 1 : 0;
}

std::string ProgramFilePath(const char* name) { return gProgramDir + name; }
