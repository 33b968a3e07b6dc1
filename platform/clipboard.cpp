// clipboard.cpp - custom clipboard formats: an in-process store headless,
// the per-user clipboard file under a lock on the desktop.
#include "platform/clipboard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "platform/lebytes.h"
#include "platform/wincore.h"

namespace {

// A format's number is this base plus its index in gFormatNames. Numbers depend on the order of
// registration in this process, so contents are keyed by name instead.
constexpr UINT kFirstFormat = 0xC000;
constexpr char kMagic[8] = {'V', 'O', 'S', 'K', 'C', 'L', 'I', 'P'};
constexpr uint32_t kVersion = 1;
constexpr size_t kLargestFile = 512u << 20;  // larger files are not ours

struct Contents {
    // Identity of the copy that last emptied the clipboard or set data in it.
    uint64_t owner = 0;
    std::map<std::string, std::vector<uint8_t>> data;  // by format name
};

std::vector<std::string> gFormatNames;  // number - kFirstFormat
Contents gMemoryStore;                  // the headless clipboard
// A working copy: changes stay here until CloseClipboard stores them, and only if gDirty is set.
Contents gOpenContents;                 // what an open clipboard holds
bool gOpen = false;
bool gDirty = false;
// Open only between OpenClipboard and CloseClipboard in file mode; holding it holds the lock.
int gFileFd = -1;
std::string gTestDir;
uint64_t gIdentity = 0;
uint64_t gTestIdentity = 0;

// Made once from process number and time, then kept. It is never 0, because 0 marks an identity
// not made yet and is also the owner of contents nobody has set.
uint64_t Identity()
{
    if (gTestIdentity)
        return gTestIdentity;
    if (!gIdentity) {
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        gIdentity = ((uint64_t)getpid() << 32) ^ (uint64_t)ts.tv_nsec ^ ((uint64_t)ts.tv_sec << 20);
        if (!gIdentity)
            gIdentity = 1;
    }
    return gIdentity;
}

// A test directory wins over headless mode, so the file path can be tested without a desktop.
bool UseFile() { return !gTestDir.empty() || !HeadlessActive(); }

std::string ClipboardPath()
{
    std::string dir = gTestDir.empty() ? PerUserRuntimeDir() : gTestDir;
    return dir.empty() ? dir : dir + "/clipboard";
}

// Little-endian readers over a byte range; false when it runs out.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool Take(void* out, size_t n)
    {
        // Compares lengths before touching p, so a failed read consumes nothing.
        if (n > left)
            return false;
        memcpy(out, p, n);
        p += n;
        left -= n;
        return true;
    }
    bool U32(uint32_t* v)
    {
        uint8_t b[4];
        if (!Take(b, 4))
            return false;
        *v = LeU32(b);
        return true;
    }
};

// On failure out may hold the owner and some entries already, so the caller must discard it. The
// entry count is not checked up front: a count too large simply runs out of bytes and fails.
bool Decode(const std::vector<uint8_t>& bytes, Contents* out)
{
    Reader r{bytes.data(), bytes.size()};
    char magic[8];
    uint32_t version, count, lo, hi;
    if (!r.Take(magic, 8) || memcmp(magic, kMagic, 8) != 0 || !r.U32(&version) || version != kVersion || !r.U32(&lo) ||
        !r.U32(&hi) || !r.U32(&count))
        return false;
    out->owner = (uint64_t)hi << 32 | lo;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t nameLength, dataLength;
        // The length must fit in what is left before the name is built from it.
        if (!r.U32(&nameLength) || nameLength > r.left)
            return false;
        std::string name((const char*)r.p, nameLength);
        r.p += nameLength;
        r.left -= nameLength;
        if (!r.U32(&dataLength) || dataLength > r.left)
            return false;
        out->data[name].assign(r.p, r.p + dataLength);
        r.p += dataLength;
        r.left -= dataLength;
    }
    return true;
}

// The layout must match Decode field for field. The header takes 24 bytes; a 2-letter name with 3
// bytes of data adds 4 + 2 + 4 + 3 = 13, making 37.
std::vector<uint8_t> Encode(const Contents& c)
{
    std::vector<uint8_t> out(kMagic, kMagic + 8);
    AppendLe32(out, kVersion);
    AppendLe32(out, (uint32_t)c.owner);
    AppendLe32(out, (uint32_t)(c.owner >> 32));
    AppendLe32(out, (uint32_t)c.data.size());
    for (const auto& [name, bytes] : c.data) {
        AppendLe32(out, (uint32_t)name.size());
        out.insert(out.end(), name.begin(), name.end());
        AppendLe32(out, (uint32_t)bytes.size());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// Reads the locked file; anything unreadable is an empty clipboard.
Contents ReadFileContents(int fd)
{
    Contents c;
    struct stat st;
    // A file just created by LockClipboardFile has size 0 and counts as an empty clipboard.
    if (fstat(fd, &st) != 0 || st.st_size <= 0 || (size_t)st.st_size > kLargestFile)
        return c;
    std::vector<uint8_t> bytes((size_t)st.st_size);
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, (off_t)got);
        if (n <= 0)
            return c;
        got += (size_t)n;
    }
    if (!Decode(bytes, &c))
        c = Contents();
    return c;
}

bool WriteFileContents(int fd, const Contents& c)
{
    std::vector<uint8_t> bytes = Encode(c);
    // Cutting the file first keeps the tail of longer old contents from surviving. If a later
    // write fails, the partial file does not decode and reads as empty.
    if (ftruncate(fd, 0) != 0)
        return false;
    size_t put = 0;
    while (put < bytes.size()) {
        ssize_t n = pwrite(fd, bytes.data() + put, bytes.size() - put, (off_t)put);
        if (n <= 0)
            return false;
        put += (size_t)n;
    }
    return true;
}

// Opens and locks the clipboard file; another copy holding it for a moment
// is waited for a little.
int LockClipboardFile()
{
    std::string path = ClipboardPath();
    if (path.empty())
        return -1;
    // O_CLOEXEC matters for the lock: a program started meanwhile would inherit the descriptor and
    // keep the file locked after our close. O_NOFOLLOW refuses a symbolic link as the file itself.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    // At most 20 tries 10 ms apart, so a caller waits about 0.2 s before failing.
    for (int attempt = 0; attempt < 20; attempt++) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if (errno != EWOULDBLOCK)
            break;
        struct timespec ts {
            0, 10 * 1000 * 1000
        };
        nanosleep(&ts, nullptr);
    }
    close(fd);
    return -1;
}

// The pointer goes into gFormatNames and is good only until the next registration. The lower bound
// is tested first because the unsigned subtraction would wrap.
const std::string* FormatName(UINT format)
{
    if (format < kFirstFormat || format - kFirstFormat >= gFormatNames.size())
        return nullptr;
    return &gFormatNames[format - kFirstFormat];
}

}  // namespace

UINT RegisterClipboardFormat(const char* name)
{
    if (!name || !name[0])
        return 0;
    // Names match ignoring case, so registering again returns the same number; the first spelling
    // is the one kept.
    for (size_t i = 0; i < gFormatNames.size(); i++)
        if (strcasecmp(gFormatNames[i].c_str(), name) == 0)
            return kFirstFormat + (UINT)i;
    gFormatNames.push_back(name);
    return kFirstFormat + (UINT)(gFormatNames.size() - 1);
}

// Takes a snapshot of the store. In file mode the lock stays held until CloseClipboard, so other
// copies cannot change the file between our read and write; keep the time between the two calls
// short.
int OpenClipboard(HWND)
{
    if (gOpen)
        return 0;
    if (UseFile()) {
        gFileFd = LockClipboardFile();
        if (gFileFd < 0)
            return 0;
        gOpenContents = ReadFileContents(gFileFd);
    } else {
        gOpenContents = gMemoryStore;
    }
    gOpen = true;
    gDirty = false;
    return 1;
}

// Closes even when writing fails; 0 then tells the caller that the changes were not stored.
int CloseClipboard()
{
    if (!gOpen)
        return 0;
    int ok = 1;
    if (gFileFd >= 0) {
        // Written before the descriptor is closed, while the lock still holds. Without changes the
        // file is left untouched.
        if (gDirty && !WriteFileContents(gFileFd, gOpenContents))
            ok = 0;
        close(gFileFd);  // drops the lock
        gFileFd = -1;
    } else if (gDirty) {
        gMemoryStore = gOpenContents;
    }
    gOpenContents = Contents();
    gOpen = false;
    gDirty = false;
    return ok;
}

int EmptyClipboard()
{
    if (!gOpen)
        return 0;
    gOpenContents.data.clear();
    gOpenContents.owner = Identity();
    gDirty = true;
    return 1;
}

// Replaces the entry of this format only, but makes us owner of the whole contents; call
// EmptyClipboard first to drop the others. Null data is accepted with size 0 and stores an empty
// entry.
int SetClipboardData(UINT format, const void* data, size_t size)
{
    const std::string* name = FormatName(format);
    if (!gOpen || !name || (size && !data))
        return 0;
    const uint8_t* bytes = (const uint8_t*)data;
    gOpenContents.data[*name].assign(bytes, bytes + size);
    gOpenContents.owner = Identity();
    gDirty = true;
    return 1;
}

// On 0 the caller's vector is unchanged; 1 with an empty vector means the format is there without
// bytes.
int GetClipboardData(UINT format, std::vector<uint8_t>* data)
{
    const std::string* name = FormatName(format);
    if (!gOpen || !name)
        return 0;
    auto it = gOpenContents.data.find(*name);
    if (it == gOpenContents.data.end())
        return 0;
    *data = it->second;
    return 1;
}

// Answers 0 while the clipboard is closed, and also after EmptyClipboard until some data is set.
int ClipboardOwnedByUs() { return gOpen && !gOpenContents.data.empty() && gOpenContents.owner == Identity(); }

void UseClipboardFileForTest(const char* dir) { gTestDir = dir ? dir : ""; }

// Lets one process play several copies of the program; 0 returns to its own identity.
void SetClipboardIdentityForTest(uint64_t identity) { gTestIdentity = identity; }

// Drops pending changes without writing them. Registered format names stay, so numbers handed out
// earlier remain valid.
void ResetClipboardStore()
{
    if (gFileFd >= 0)
        close(gFileFd);
    gFileFd = -1;
    gOpen = gDirty = false;
    gOpenContents = Contents();
    gMemoryStore = Contents();
    gTestDir.clear();
    gTestIdentity = 0;
}
