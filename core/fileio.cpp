// fileio.cpp - checked file operations, WAD name checks and path parts.
#include "core/fileio.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/coresettings.h"
#include "core/memory.h"
#include "core/savefile.h"
#include "core/wad.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/programdir.h"

// Wraps the stdio calls so that a failed open, read, write or seek is explained to the user where
// it happens, and adds checks on names, folders and sizes. WadRead, WadWrite and CopyFileBytes
// hand a failed result to ReportIoError, which finds the reason and passes it to ReportIoErrorAt
// for the message window. OpenFileChecked and CheckWadName call DiagnoseOpenFailure straight after
// a failed fopen, because it starts from errno. Two globals steer this: gReadOnlyMode turns "r+"
// opens into reads, and gBackupInProgress marks the messages.
uint8_t gReadOnlyMode = 0;
uint16_t gBackupInProgress = 0;
FILE* gOutputFile = nullptr;

// Tries the WAD slots, then the files being written safely, and only then asks the system through
// the descriptor's link in /proc. A null stream gives an empty string, so callers may pass one.
std::string StreamFileName(FILE* stream)
{
    if (!stream)
        return std::string();
    for (int i = 0; i < WAD_SLOT_LIMIT; i++)
        if (gWadSlots[i].stream == stream && gWadSlots[i].name)
            return gWadSlots[i].name;
    if (const char* target = SafeFileTarget(stream))
        return target;
    char link[40], name[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(stream));
    // readlink writes no closing zero, so the string is built from the returned length.
    ssize_t n = readlink(link, name, sizeof name - 1);
    return n > 0 ? std::string(name, (size_t)n) : std::string();
}

// Why the last operation on stream failed: the system's text, or the end
// of the file when it simply held fewer bytes.
static std::string StreamFailureReason(FILE* stream, int error)
{
    // An error code wins over the end-of-file flag; with neither the reason stays empty.
    if (error)
        return strerror(error);
    return stream && feof(stream) ? "The file ends before these bytes" : "";
}

void ReportIoErrorAt(const char* operation, FILE* stream, long position, int32_t size, const std::string& reason)
{
    std::string text = size > 0 ? FormatText(" %s error: %d bytes at location %ld", operation, (int)size, position)
                                : FormatText(" %s error at location %ld", operation, position);
    if (gBackupInProgress == 1)
        text += " (Backup)";
    // The operation that met it stops and says so; nothing offers to end
    // the program, whose level and files are as they were.
    std::string file = StreamFileName(stream);
    MessageWindow(CoreMainWindow(), MSGW_INFO_CENTERED, "I/O error", text.c_str(), "", file.c_str(), reason.c_str(), "",
                  "Press Enter", (const char*)nullptr);
}

void ReportIoError(const char* operation, FILE* stream, int32_t result, int32_t size)
{
    // The streams are read and written as one item of size bytes, so a result of 1 means the whole
    // block went through.
    if (result == 1)
        return;
    // errno only means something when the stream's error flag is set; a read that just ran into
    // the end leaves an old value there. It is taken before ftell, which may change it.
    int error = stream && ferror(stream) ? errno : 0;
    ReportIoErrorAt(operation, stream, stream ? ftell(stream) : -1, size, StreamFailureReason(stream, error));
}

int WadRead(FILE* stream, void* buffer, int32_t size)
{
    if (size < 1)
        return 1;
    // Asking for one item makes a partial read count as a failure: with size 26 and 10 bytes left,
    // fread returns 0.
    size_t got = fread(buffer, (size_t)size, 1, stream);
    if (got == 1)
        return 1;
    ReportIoError("read", stream, (int32_t)got, size);
    return 0;
}

int WadWrite(FILE* stream, const void* buffer, int32_t size)
{
    if (size < 1)
        return 1;
    size_t put = fwrite(buffer, (size_t)size, 1, stream);
    if (put == 1)
        return 1;
    ReportIoError("write", stream, (int32_t)put, size);
    return 0;
}

int WadSeek(FILE* stream, int32_t offset)
{
    errno = 0;
    // The error flag stays set once raised, so its earlier state is kept: only a flag raised by
    // this fseek points to a failed write.
    int failedBefore = ferror(stream);
    int result = offset >= 0 ? fseek(stream, offset, SEEK_SET) : -1;
    if (result == 0)
        return 1;
    // A move first writes out what the stream still holds: when that fails
    // (a full disk), the write is what failed.
    if (!failedBefore && ferror(stream)) {
        // Size 0 leaves the byte count out of the message, as the amount still held by the stream
        // is not known here.
        ReportIoError("write", stream, 0, 0);
        return 0;
    }
    // A negative offset never reaches fseek and so sets no errno; EINVAL supplies the reason text.
    int error = offset < 0 ? EINVAL : errno;
    ErrorBox(CoreMainWindow(), "Seek errorcode=%d at %d%s\n\n%s\n\n%s", result, (int)offset,
             gBackupInProgress == 1 ? " (Backup)" : "", StreamFileName(stream).c_str(),
             StreamFailureReason(stream, error).c_str());
    return 0;
}

// Both streams must already stand at the right place, as no seek is made here. One buffer serves
// the whole copy: a count of 300000 goes through as 128000, 128000 and 44000 bytes. The first
// failure ends the loop through ok, and the buffer is freed on that path too.
int CopyFileBytes(FILE* target, FILE* source, int32_t count)
{
    if (count < 1)
        return 1;
    const int32_t chunkLimit = 128000;
    int32_t bufferSize = std::min(count, chunkLimit);
    char* buffer = (char*)MemAlloc(bufferSize);
    int ok = 1;
    while (count > 0 && ok) {
        int32_t chunk = std::min(count, bufferSize);
        size_t got = fread(buffer, (size_t)chunk, 1, source);
        if (got != 1) {
            ReportIoError("readC", source, (int32_t)got, chunk);
            ok = 0;
        } else if (fwrite(buffer, (size_t)chunk, 1, target) != 1) {
            ReportIoError("writeC", target, 0, chunk);
            ok = 0;
        }
        count -= chunk;
    }
    MemFree(buffer);
    return ok;
}

int ExtractBytesToFile(FILE* source, int32_t offset, int32_t count, const char* path)
{
    FILE* target = fopen(path, "wb");
    if (!target)
        return 0;
    int ok = WadSeek(source, offset) && CopyFileBytes(target, source, count);
    // fclose writes out what is still buffered, so a full disk may show up only here; its result
    // therefore counts towards success.
    if (fclose(target) != 0)
        ok = 0;
    return ok;
}

int CreateOutputFile(const char* path)
{
    if (!path)
        return 1;
    // OPEN_NOT_FATAL is 0x8000, which lies outside the 0x7fff mask in OpenFileChecked, so a
    // failure comes back as null and does not end the program.
    gOutputFile = OpenFileChecked(path, "wb", OPEN_NOT_FATAL);
    if (gOutputFile)
        return 1;
    ErrorBox(CoreMainWindow(), "Unable to create : %s", path);
    return 0;
}

FILE* OpenFileChecked(const char* path, const char* mode, uint16_t flags)
{
    // Only a mode that begins with "r+" counts as updating: "r+b" does, "rb+" does not.
    int updating = strncmp(mode, "r+", 2) == 0;
    FILE* stream = fopen(path, gReadOnlyMode && updating ? "rb" : mode);
    if (stream)
        return stream;
    const char* subject = mode[0] == 'w' ? "Unable to create - invalid name?" : "File not found";
    // Nothing that may change errno can go between the fopen above and this call.
    int diagnosis = DiagnoseOpenFailure(path, mode);
    // 0 means the path does not exist and no box was shown yet, so one is shown here. After any
    // other code the user has already been told.
    if (diagnosis == 0) {
        if (mode[0] == 'r')
            ErrorBox(CoreMainWindow(),
                     "   WARNING\n\n%s\n\nfile=%s\n\nEither file does not exist or you should\n"
                     "Increase FILES= in CONFIG.SYS (128 min)",
                     subject, path);
        else
            ErrorBox(CoreMainWindow(), "   WARNING\n\n%s\n\nfile=%s\n\n", subject, path);
    } else if (updating) {
        // The file exists but could not be opened for updating, so reading is tried. The caller
        // then holds a stream that cannot be written, and the return value does not tell it so.
        stream = fopen(path, "rb");
        if (stream)
            return stream;
    }
    if (flags & 0x7fff)
        FatalError("FATAL opening %s", path);
    return nullptr;
}

// Combines the errno of the caller's failed open with a fresh look at the path: stat first, then a
// trial open for reading, then the write permission. What these leave unexplained is judged by the
// error code in the switch.
int DiagnoseOpenFailure(const char* path, const char* mode)
{
    int failure = errno;  // why the caller's open failed
    const char* subject = mode[0] == 'w' ? "Unable to create" : "File not found";
    HWND owner = CoreMainWindow();
    struct stat info;
    if (stat(path, &info) != 0) {
        // A missing file or folder is left to the caller, which knows whether that deserves a
        // message.
        if (errno == ENOENT || errno == ENOTDIR || errno == EEXIST)
            return 0;
        if (errno == ENAMETOOLONG) {
            ErrorBox(owner, "  ERROR\n\n%s\n\nfile=%s\n\nBad Path Name", subject, path);
            return 161;
        }
        // stat failed for some other reason, such as a folder that may not be searched; its error
        // is newer than the caller's and goes to the switch.
        failure = errno;
    } else if (S_ISDIR(info.st_mode)) {
        ErrorBox(owner, "  ERROR\n\n%s\n\nfile=%s\n\nBad Path Name", subject, path);
        return 161;
    } else {
        FILE* probe = fopen(path, "rb");
        if (!probe) {
            // The file is there but cannot be read (nor written): the
            // system says why.
            const int unreadable = errno;
            const bool writing = mode[0] == 'w' || mode[0] == 'a';
            // For a write the caller's own error is shown; for a read, that of the trial open just
            // made.
            ErrorBox(owner, "Could not %s %s\n\n%s", writing ? "write" : "read", path,
                     strerror(writing ? failure : unreadable));
            return 1;
        }
        fclose(probe);
        if (access(path, W_OK) != 0) {
            ErrorBox(owner, "  WARNING\n\nfile=%s (%s)\n\nFile is READ only\n\nuse ATTRIB command to reset", path,
                     mode);
            return -1;
        }
    }
    switch (failure) {
    case EMFILE:
    case ENFILE:
        ErrorBox(owner, "   ERROR\n\n%s\n\n%s\n\nIncrease FILES= in CONFIG.SYS (128 min)", subject, path);
        return 4;
    case ETXTBSY:
    case EBUSY:
        ErrorBox(owner, "  ERROR\n\n%s\n\nfile=%s\n\nFile is in use, code=%d\nTry another filename\n", subject, path,
                 5);
        return 5;
    default:
        ErrorBox(owner, "  ERROR\n\n%s\n\nfile=%s\n\nFile Access Error Code=%d\nSee help file for common codes\n",
                 subject, path, failure);
        // 0 is reserved for "does not exist", so an unset error code becomes 2.
        return failure != 0 ? failure : 2;
    }
}

int32_t GetStreamSize(FILE* stream, int restore)
{
    long old = ftell(stream);
    if (fseek(stream, 0, SEEK_END) != 0)
        return -1;
    long size = ftell(stream);
    // Goes back to the start unless restore is 1 and the old position was known. This happens
    // before the range check, so a file too large for int32_t is also left at that position.
    fseek(stream, restore == 1 && old >= 0 ? old : 0, SEEK_SET);
    if (size < 0 || size > INT32_MAX)
        return -1;
    return (int32_t)size;
}

int32_t GetFileSizeByName(const char* path)
{
    FILE* stream = fopen(path, "rb");
    if (!stream)
        return -1;
    int32_t size = GetStreamSize(stream, 0);
    fclose(stream);
    return size;
}

int SameFile(const char* a, const char* b)
{
    struct stat sa, sb;
    // Device and inode together identify a file, and stat follows links, so the spelling of the
    // paths plays no part.
    return a && b && stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int CheckRegularFile(const char* path, int64_t* size)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode))
        return 0;
    if (size)
        *size = (int64_t)st.st_size;
    return 1;
}

// The upper-cased copy of text.
static std::string Upper(const char* text)
{
    std::string s = text;
    // toupper is only defined for unsigned char values and EOF, hence the cast for bytes above
    // 127.
    for (char& c : s)
        c = (char)toupper((unsigned char)c);
    return s;
}

int CheckWadName(char* path, const char* expected, int clearOnMissing, int mode, const char* directory)
{
    char dir[260], name[260], ext[260];
    SplitPathParts(path, nullptr, dir, name, ext);
    // A bare name is looked up in directory by moving the whole process there. The move outlasts
    // this call, so later relative paths start from that folder too.
    if (directory && !dir[0])
        (void)!chdir(directory);
    HWND owner = CoreMainWindow();
    std::string nameUpper = Upper(name), extUpper = Upper(ext);
    if (mode == 0 && (nameUpper == "~VOSK" || extUpper == ".BAK" || extUpper == ".BKP")) {
        ErrorBox(owner,
                 "Access to .BAK, .BKP and Temporary ~VOSK files not allowed\n\n%s\n\n"
                 "Please copy this file to a name ending in .WAD",
                 path);
        return -1;
    }
    FILE* stream = fopen(path, "rb");
    if (!stream) {
        // The diagnosis runs even without clearOnMissing, since it shows its own box for a file
        // that exists but cannot be opened. Only a missing file stays silent then.
        if (DiagnoseOpenFailure(path, "rb") == 0 && clearOnMissing)
            ErrorBox(owner, " %s  not found!", path);
        if (clearOnMissing)
            path[0] = 0;
        return 0;
    }
    int result = 1;
    if (expected && expected[0]) {
        // The zeroed fifth byte keeps magic a terminated string for the messages, also when the
        // file holds fewer than four bytes.
        char magic[5] = {0, 0, 0, 0, 0};
        (void)!fread(magic, 1, 4, stream);
        // The last three letters are compared first, ignoring case, and the first letter
        // separately below. An expected "_WAD" thus accepts both kinds: "PWAD" gives 1 and "IWAD"
        // gives 2. Mode 3 refuses without a box.
        if (strncasecmp(magic + 1, expected + 1, 3) != 0) {
            if (mode != 3)
                ErrorBox(owner, "%s is not %s, found %s ", path, expected, magic);
            result = -1;
        } else if (expected[0] == '_' || toupper((unsigned char)magic[0]) == toupper((unsigned char)expected[0])) {
            result = memcmp(magic, "IWAD", 4) == 0 ? 2 : 1;
            if (strcmp(expected, "IWAD") == 0 && result == 2 && nameUpper == "HEXDD") {
                MessageWindow(owner, MSGW_INFO, "Hexen IWAD", path, "for HEXEN Deathkings", "is not really an IWAD!",
                              "Just open this as a PWAD", "", "Please reselect the IWAD name",
                              "by selecting CANCEL for the next msg", (const char*)nullptr);
                result = -1;
            }
        } else if (nameUpper == "CHEX") {
            result = 1;
        } else {
            if (mode != 3)
                ErrorBox(owner, "%s is not %s, found %s ", path, expected, magic);
            result = -1;
        }
    }
    fclose(stream);
    return result;
}

// Builds the full name only to test it: "foo" with the PWAD folder "/maps" becomes
// "/maps/foo.WAD". The caller's path is not completed, only emptied when the result is too long.
int CheckWadFileName(char* path)
{
    char dir[260], name[260], ext[260];
    int parts = SplitPathParts(path, nullptr, dir, name, ext);
    std::string folder = dir;
    if (!(parts & PATH_HAS_DIR)) {
        const char* pwadDir = gProject.pwadDir;
        folder = pwadDir && pwadDir[0] ? pwadDir : gProgramDir;
        // DirectoryExists looks at the directory part alone, so the closing slash keeps the last
        // folder in that part.
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
    }
    std::string completed = folder + name + (parts & PATH_HAS_EXT ? ext : ".WAD");
    if (completed.size() >= 259) {
        ErrorBox(CoreMainWindow(), "%s\nFilename is too long (max is 259)", completed.c_str());
        path[0] = 0;
        return 0;
    }
    return DirectoryExists(folder.empty() ? "./" : folder.c_str()) && (parts & PATH_HAS_NAME) != 0;
}

int DirectoryExists(const char* path)
{
    char dir[260];
    SplitPathParts(path, nullptr, dir, nullptr, nullptr);
    struct stat info;
    return stat(dir[0] ? dir : ".", &info) == 0 && S_ISDIR(info.st_mode);
}

void CheckFoundPathLength(const char** path)
{
    // 127 characters and the closing zero fill a 128-byte path field exactly.
    if (*path && strlen(*path) >= 128) {
        ErrorBox(CoreMainWindow(), " !!   %s    !!\n\nfound, but total path exceeds 127!", *path);
        *path = nullptr;
    }
}

// Without a directory part out keeps its old content, so the caller must fill it beforehand. Its
// size is not checked.
void GetPathDir(const char* path, char* out)
{
    char dir[260];
    if (SplitPathParts(path, nullptr, dir, nullptr, nullptr) & PATH_HAS_DIR)
        strcpy(out, dir);
}

void GetCurrentFileDir(char* out)
{
    char dir[260];
    if (gCurrentFile.name && (SplitPathParts(gCurrentFile.name, nullptr, dir, nullptr, nullptr) & PATH_HAS_DIR))
        strcpy(out, dir);
    else
        snprintf(out, 260, "%s", gProgramDir.c_str());
}

void GetCurrentFileName(char* out)
{
    out[0] = 0;
    if (gCurrentFile.name)
        SplitPathParts(gCurrentFile.name, nullptr, nullptr, out, nullptr);
}

void GetPathExtUpper(const char* path, char* out)
{
    SplitPathParts(path, nullptr, nullptr, nullptr, out);
    for (char* p = out; *p; p++)
        *p = (char)toupper((unsigned char)*p);
}

void GetPathNameUpper(const char* path, char* out)
{
    SplitPathParts(path, nullptr, nullptr, out, nullptr);
    for (char* p = out; *p; p++)
        *p = (char)toupper((unsigned char)*p);
}

// The extension carries its own dot, so "/maps/foo.wad" gives "FOO.WAD"; out must have room for
// both parts.
void GetPathNameExtUpper(const char* path, char* out)
{
    char ext[260];
    SplitPathParts(path, nullptr, nullptr, out, ext);
    strcat(out, ext);
    for (char* p = out; *p; p++)
        *p = (char)toupper((unsigned char)*p);
}

// Reads until fread returns nothing and needs no size beforehand. A failed open leaves out as it
// was, while a failed read leaves the bytes that came before the error.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    out->clear();
    uint8_t chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
        out->insert(out->end(), chunk, chunk + got);
    const bool ok = !ferror(f);
    fclose(f);
    return ok;
}
