#include "nodebuilder/output.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nodebuilder/input.h"
#include "nodebuilder/log.h"
#include "nodebuilder/wadlevel.h"

namespace {

constexpr int64_t kCopyBlock = 1310715;

// The temporary output of the run; removed at exit unless renamed.
std::string gTempPath;
std::string gOutPath;
FILE* gOutFile = nullptr;
bool gCleanupRegistered = false;

// The same path for the signal handler, which may use no std::string.
char gTempPathForSignal[4096];

void RemoveTempOutput()
{
    gTempPathForSignal[0] = 0;
    if (!gTempPath.empty())
        unlink(gTempPath.c_str());
    gTempPath.clear();
}

// Ctrl+C, a cancelled build (the editor's Esc), a closed terminal: the
// temporary output goes, then the signal ends the run as it would have.
void RemoveTempOutputAndDie(int signalNumber)
{
    if (gTempPathForSignal[0])
        unlink(gTempPathForSignal);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void CatchEndingSignals()
{
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action { };
        action.sa_handler = RemoveTempOutputAndDie;
        sigemptyset(&action.sa_mask);
        sigaction(s, &action, nullptr);
    }
    // Past a file-size limit a write then fails with EFBIG instead of
    // killing the run, and the failed write removes the file and is logged
    // like any other.
    signal(SIGXFSZ, SIG_IGN);
}

// A failed write: the system's reason, then the fatal error.
[[noreturn]] void FailWrite(int64_t size, int64_t position)
{
    int error = errno;
    BspMessage(1, "Writing %s: %s\n", gOutPath.c_str(), strerror(error));
    BspFatal(" %s %d left for %d bytes dataloc=%d", "write", 0, int(size), int(position));
}

struct Writer {
    FILE* file;
    int64_t position;
    std::vector<WadDiskEntry> entries;
};

void WriteBlock(Writer& w, const void* data, int64_t size)
{
    if (size <= 0)
        return;
    if (fwrite(data, 1, size_t(size), w.file) != size_t(size))
        FailWrite(size, w.position);
    w.position += size;
}

void ListEntry(Writer& w, const char name[8], int64_t size)
{
    WadDiskEntry e{int32_t(w.position), int32_t(size), {}};
    memcpy(e.name, name, 8);
    w.entries.push_back(e);
}

// An entry copied from the input. A damaged entry (bytes claimed at no
// valid offset) is listed empty so the directory matches what was written.
void CopyEntry(Writer& w, const WadDiskEntry& in)
{
    if (in.offset > 0 && in.size > 0) {
        if (fseeko(gInput.file, in.offset, SEEK_SET) != 0)
            BspFatal("%s error seeking at %d", gInput.path, in.offset);
        ListEntry(w, in.name, in.size);
        CopyLumpData(w.file, gInput.file, in.size);
        w.position += in.size;
    } else {
        ListEntry(w, in.name, 0);
    }
}

void WriteLump(Writer& w, const char* name, const void* data, int64_t size)
{
    char field[8];
    SetEntryName(field, name);
    ListEntry(w, field, size);
    WriteBlock(w, data, size);
}

template <typename T> void WriteLump(Writer& w, const char* name, const std::vector<T>& v)
{
    WriteLump(w, name, v.data(), int64_t(v.size() * sizeof(T)));
}

std::string DirectoryOf(const char* path)
{
    const char* slash = strrchr(path, '/');
    if (!slash)
        return ".";
    if (slash == path)
        return "/";
    return std::string(path, size_t(slash - path));
}

FILE* CreateTempOutput(const char* outPath)
{
    std::string base = strrchr(outPath, '/') ? strrchr(outPath, '/') + 1 : outPath;
    std::string pattern = DirectoryOf(outPath) + "/." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!gCleanupRegistered) {
        atexit(RemoveTempOutput);
        CatchEndingSignals();
        gCleanupRegistered = true;
    }
    // An ending signal waits until the file's name is known to its handler.
    sigset_t ending, saved;
    sigemptyset(&ending);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, s);
    sigprocmask(SIG_BLOCK, &ending, &saved);
    int fd = mkstemp(name.data());
    if (fd >= 0) {
        gTempPath = name.data();
        if (gTempPath.size() < sizeof gTempPathForSignal)
            snprintf(gTempPathForSignal, sizeof gTempPathForSignal, "%s", gTempPath.c_str());
    }
    sigprocmask(SIG_SETMASK, &saved, nullptr);
    if (fd < 0)
        BspFatal("Could not open output PWAD file %s", outPath);
    // mkstemp makes the file private; give it the mode of the file it
    // replaces, or the mode a new file would get.
    struct stat old;
    if (stat(outPath, &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    FILE* file = fdopen(fd, "wb");
    if (!file)
        BspFatal("Could not open output PWAD file %s", outPath);
    return file;
}

void WriteLevelLumps(Writer& w, const BspLevel& level, const BspOutputLumps& lumps)
{
    WriteLump(w, "THINGS", level.things);
    WriteLump(w, "LINEDEFS", level.lineBytes);
    WriteLump(w, "SIDEDEFS", level.sides);
    WriteLump(w, "VERTEXES", level.vertices);
    WriteLump(w, "SEGS", lumps.segs);
    WriteLump(w, "SSECTORS", lumps.ssectors);
    WriteLump(w, "NODES", lumps.nodes);
    WriteLump(w, "SECTORS", level.sectors);
    WriteLump(w, "REJECT", level.reject);
    WriteLump(w, "BLOCKMAP", lumps.blockmap);
    if (level.format == kFormatHexen)
        WriteLump(w, "BEHAVIOR", level.behavior);
    if (!lumps.gl)
        return;
    ListEntry(w, lumps.glMarker, int64_t(lumps.glMarkerData.size()));
    WriteBlock(w, lumps.glMarkerData.data(), int64_t(lumps.glMarkerData.size()));
    WriteLump(w, "GL_VERT", lumps.glVert);
    WriteLump(w, "GL_SEGS", lumps.glSegs);
    WriteLump(w, "GL_SSECT", lumps.glSsect);
    WriteLump(w, "GL_NODES", lumps.glNodes);
    WriteLump(w, "GL_PVS", nullptr, 0);
}

}  // namespace

void CopyLumpData(FILE* out, FILE* in, int64_t size)
{
    if (size <= 0)
        return;
    std::vector<uint8_t> buffer(static_cast<size_t>(kCopyBlock));
    while (size > 0) {
        int64_t block = size < kCopyBlock ? size : kCopyBlock;
        if (fread(buffer.data(), 1, size_t(block), in) != size_t(block))
            BspFatal(" %s %d left for %d bytes dataloc=%d", "read", 0, int(block), int(ftello(in)));
        if (fwrite(buffer.data(), 1, size_t(block), out) != size_t(block))
            FailWrite(block, ftello(out));
        size -= block;
    }
}

bool IsSameFile(const char* a, const char* b)
{
    struct stat sa, sb;
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void OpenOutputWad(const char* outPath)
{
    gOutPath = outPath;
    gOutFile = CreateTempOutput(outPath);
}

void WriteOutputWad(const BspLevel& level, const BspOutputLumps& lumps)
{
    if (!gOutFile)
        OpenOutputWad(gOutPath.c_str());
    const char* outPath = gOutPath.c_str();
    Writer w{gOutFile, 0, {}};
    gOutFile = nullptr;
    WadHeader header{};
    memcpy(header.type, gInput.header.type, 4);
    header.entryCount = 0;
    header.dirOffset = 12;
    WriteBlock(w, &header, sizeof header);

    for (int32_t i = 0; i <= gInput.levelIndex; i++)
        CopyEntry(w, gInput.dir[size_t(i)]);
    WriteLevelLumps(w, level, lumps);
    for (size_t i = size_t(gInput.afterIndex); i < gInput.dir.size(); i++)
        CopyEntry(w, gInput.dir[i]);

    int64_t dirOffset = w.position;
    if (w.position > INT32_MAX)
        BspFatal("Output PWAD file %s exceeds 2 GB", outPath);
    WriteBlock(w, w.entries.data(), int64_t(w.entries.size()) * 16);
    if (fseeko(w.file, 4, SEEK_SET) != 0)
        BspFatal("%s error seeking at %d", outPath, 4);
    int32_t tail[2] = {int32_t(w.entries.size()), int32_t(dirOffset)};
    w.position = 4;
    WriteBlock(w, tail, sizeof tail);
    if (fflush(w.file) != 0 || fsync(fileno(w.file)) != 0 || fclose(w.file) != 0)
        FailWrite(0, dirOffset);
    if (rename(gTempPath.c_str(), outPath) != 0)
        BspFatal("Could not open output PWAD file %s", outPath);
    gTempPathForSignal[0] = 0;
    gTempPath.clear();
}
