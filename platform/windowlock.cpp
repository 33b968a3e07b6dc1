// windowlock.cpp - how a running copy of the program is found from another
// one: while a top-level window of a registered class lives, the program
// holds an exclusive lock on a per-user file named after the class. The
// lock goes with the process, so a crashed copy leaves none behind.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "platform/wincore.h"

bool HeadlessOtherCopy(const std::string& className);

namespace {

struct HeldLock {
    int fd = -1;
    int windows = 0;
};
std::map<std::string, HeldLock> gHeld;

// The per-user lock folder: $XDG_RUNTIME_DIR/voskmar, else
// /tmp/voskmar-<uid>; "" when it cannot be made safely (not ours, or open
// to others).
std::string LockDir()
{
    std::string base;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        base = std::string(runtime) + "/voskmar";
    else
        base = "/tmp/voskmar-" + std::to_string(getuid());
    if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    struct stat st;
    if (lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 0077))
        return std::string();
    return base;
}

// A file name from the class name: safe characters kept, the rest as '_',
// and a hash of the whole name so that different names never share a file.
std::string LockPath(const std::string& className)
{
    std::string dir = LockDir();
    if (dir.empty())
        return dir;
    std::string safe;
    uint32_t hash = 2166136261u;
    for (char c : className) {
        unsigned char u = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
        hash = (hash ^ u) * 16777619u;
        safe += (std::isalnum(u) || u == '.' || u == '-') ? static_cast<char>(u) : '_';
    }
    char tail[16];
    snprintf(tail, sizeof tail, "-%08x.lock", hash);
    return dir + "/" + safe.substr(0, 64) + tail;
}

int OpenLockFile(const std::string& path)
{
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

}  // namespace

std::string PerUserRuntimeDir() { return LockDir(); }

void TakeClassLock(const std::string& className)
{
    if (HeadlessActive())
        return;
    std::string key = className;
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    HeldLock& h = gHeld[key];
    h.windows++;
    if (h.fd >= 0)
        return;
    std::string path = LockPath(className);
    if (path.empty())
        return;
    int fd = OpenLockFile(path);
    if (fd < 0)
        return;
    // Another copy probing at this moment holds the lock for an instant:
    // try a few times before giving up.
    for (int attempt = 0; attempt < 20; attempt++) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            h.fd = fd;
            return;
        }
        if (errno != EWOULDBLOCK)
            break;
        struct timespec ts {
            0, 10 * 1000 * 1000
        };
        nanosleep(&ts, nullptr);
    }
    close(fd);
}

void DropClassLock(const std::string& className)
{
    std::string key = className;
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = gHeld.find(key);
    if (it == gHeld.end())
        return;
    if (--it->second.windows > 0)
        return;
    if (it->second.fd >= 0)
        close(it->second.fd);
    gHeld.erase(it);
}

bool OtherCopyHoldsClass(const std::string& className)
{
    if (HeadlessActive())
        return HeadlessOtherCopy(className);
    std::string path = LockPath(className);
    if (path.empty())
        return false;
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);  // closing drops a shared lock taken just now
    return held;
}

void ClearClassLocks()
{
    for (auto& [k, h] : gHeld)
        if (h.fd >= 0)
            close(h.fd);
    gHeld.clear();
}
