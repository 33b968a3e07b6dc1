// tempfiles.cpp - hidden temporary files and the leftovers of killed runs.
#include "common/tempfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kUniqueLength = 6;  // the letters and digits mkstemp puts in

// The temporary names of a target: folder/prefix + 6 letters or digits + suffix.
struct TempName {
    std::string folder, prefix, suffix;
};

TempName NameFor(const std::string& target, int keepExtension)
{
    size_t slash = target.rfind('/');
    TempName n;
    n.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    size_t dot = name.rfind('.');
    // A name's leading dot starts the name, not an extension.
    if (keepExtension && dot != std::string::npos && dot != 0) {
        n.suffix = name.substr(dot);
        name.erase(dot);
    }
    n.prefix = "." + name + ".";
    return n;
}

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool Matches(const std::string& entry, const TempName& n)
{
    if (entry.size() != n.prefix.size() + kUniqueLength + n.suffix.size() ||
        entry.compare(0, n.prefix.size(), n.prefix) != 0 ||
        entry.compare(entry.size() - n.suffix.size(), n.suffix.size(), n.suffix) != 0)
        return false;
    for (size_t i = 0; i < kUniqueLength; i++)
        if (!IsLetterOrDigit(entry[n.prefix.size() + i]))
            return false;
    return true;
}

// 1 when the file open as fd starts with a WAD's header.
bool HoldsWadHeader(int fd)
{
    char magic[4];
    return pread(fd, magic, sizeof magic, 0) == (ssize_t)sizeof magic &&
           (memcmp(magic, "PWAD", 4) == 0 || memcmp(magic, "IWAD", 4) == 0);
}

// Removes path when it is a regular file of this user that no process
// holds locked (no write of it is under way anywhere) and holds what the
// target's temporary files hold. Its type is judged by its name before it
// is opened, and the file opened must be the one judged.
void RemoveIfLeftover(const std::string& path, TempContent content)
{
    struct stat byName;
    if (lstat(path.c_str(), &byName) != 0 || !S_ISREG(byName.st_mode) || byName.st_uid != geteuid())
        return;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened;
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == byName.st_dev &&
        opened.st_ino == byName.st_ino && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        (content != TEMP_WAD || HoldsWadHeader(fd)))
        unlink(path.c_str());
    close(fd);
}

// 1 when path still names the file open as fd.
int StillNamed(const std::string& path, int fd)
{
    struct stat byName, byFd;
    return stat(path.c_str(), &byName) == 0 && fstat(fd, &byFd) == 0 && byName.st_dev == byFd.st_dev &&
           byName.st_ino == byFd.st_ino;
}

// The hidden names of a folder that could be temporary files, read once
// for a batch of writes.
struct Listing {
    std::string folder;
    std::vector<std::string> names;
    bool read = false;
};
Listing gKept;

void ReadListing(const std::string& folder, Listing* listing)
{
    listing->folder = folder;
    listing->names.clear();
    listing->read = true;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* e = readdir(dir))
        if (e->d_name[0] == '.' && strlen(e->d_name) > kUniqueLength + 2)
            listing->names.push_back(e->d_name);
    closedir(dir);
}

}  // namespace

void ForgetTempListing() { gKept = Listing{}; }

void RemoveTempLeftovers(const char* target, int keepListing, TempContent content)
{
    const TempName names[2] = {NameFor(target, 0), NameFor(target, 1)};
    Listing fresh;
    Listing& listing = keepListing ? gKept : fresh;
    if (!listing.read || listing.folder != names[0].folder)
        ReadListing(names[0].folder, &listing);
    for (size_t i = 0; i < listing.names.size();) {
        if (Matches(listing.names[i], names[0]) || Matches(listing.names[i], names[1])) {
            RemoveIfLeftover(names[0].folder + "/" + listing.names[i], content);
            listing.names.erase(listing.names.begin() + (long)i);
        } else {
            i++;
        }
    }
}

int CreateHiddenTemp(const char* target, int keepExtension, HiddenTemp* t, int keepListing, TempContent content)
{
    RemoveTempLeftovers(target, keepListing, content);
    TempName n = NameFor(target, keepExtension);
    // Another copy's removal of leftovers may take a file in the moment
    // between its creation and its lock: then a new one is made.
    for (int attempt = 0; attempt < 3; attempt++) {
        std::string pattern = n.folder + "/" + n.prefix + std::string(kUniqueLength, 'X') + n.suffix;
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        int fd = mkstemps(name.data(), (int)n.suffix.size());
        if (fd < 0)
            return 0;
        if (flock(fd, LOCK_EX) == 0 && StillNamed(name.data(), fd)) {
            t->path = name.data();
            t->fd = fd;
            t->lockFd = dup(fd);
            return 1;
        }
        close(fd);
    }
    errno = EEXIST;
    return 0;
}

void ReleaseHiddenTemp(HiddenTemp* t)
{
    if (t->lockFd >= 0)
        close(t->lockFd);
    t->lockFd = -1;
}
