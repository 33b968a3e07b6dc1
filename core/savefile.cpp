// savefile.cpp - files written to a temporary name and renamed when whole.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "core/coresettings.h"
#include "core/savefile.h"
#include "common/messages.h"
#include "common/tempfiles.h"

int gFailedFileWrites = 0;

namespace {

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The mode the new file gets: the old file's, else what a new file would get.
mode_t ModeForNewFile(const char* path)
{
    struct stat st { };
    if (stat(path, &st) == 0)
        return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The SafeFiles being written, by their temporary file's stream.
std::vector<std::pair<FILE*, std::string>> gOpenSafeFiles;

void ForgetSafeFile(FILE* stream)
{
    for (size_t i = 0; i < gOpenSafeFiles.size(); i++)
        if (gOpenSafeFiles[i].first == stream) {
            gOpenSafeFiles.erase(gOpenSafeFiles.begin() + (long)i);
            return;
        }
}

// The temporary file is renamed or removed: its lock goes.
void ReleaseLock(SafeFile* file)
{
    if (file->lockFd >= 0)
        close(file->lockFd);
    file->lockFd = -1;
}

// The locks of the reserved files, by path, until they are committed or
// abandoned.
std::vector<HiddenTemp> gReserved;

void ReleaseReservation(const char* tempPath)
{
    for (size_t i = 0; i < gReserved.size(); i++)
        if (gReserved[i].path == tempPath) {
            ReleaseHiddenTemp(&gReserved[i]);
            gReserved.erase(gReserved.begin() + (long)i);
            return;
        }
}

void SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The batch of files under way: set while one runs; its folder (without a
// trailing '/') and the names the folder holds.
int gSafeFileBatch = 0;
std::string gBatchFolder;
std::unordered_set<std::string> gBatchNames;

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The stream on fd, the file created for file. 1, or 0 after a message
// (the file removed).
int OpenSafeFileStream(SafeFile* file, int fd)
{
    file->stream = fdopen(fd, "wb");
    if (!file->stream) {
        close(fd);
        unlink(file->tempPath.c_str());
        ReleaseLock(file);
        gFailedFileWrites++;
        ErrorBox(CoreMainWindow(), "Could not create %s\n\n%s", file->path.c_str(), strerror(errno));
        return 0;
    }
    gOpenSafeFiles.emplace_back(file->stream, file->path);
    return 1;
}

// A name the batch's folder does not hold, created in place for a batch's
// file: there is nothing old to keep, and no rename to pay. -1 when the
// name is taken (or may be) or cannot be created.
int CreateNewBatchFile(const char* path)
{
    return FileMayExist(path) ? -1 : open(path, O_RDWR | O_CREAT | O_EXCL, 0666);
}

}  // namespace

std::string ReplaceFileExtension(const char* path, const char* extension)
{
    std::string p = path;
    size_t slash = p.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = p.rfind('.');
    // A name's leading dot (".hidden") starts the name, not an extension.
    if (dot != std::string::npos && dot > nameStart)
        p.erase(dot);
    return p + extension;
}

int BeginSafeFile(SafeFile* file, const char* path)
{
    file->path = path;
    int fd = CreateNewBatchFile(path);
    if (fd >= 0) {
        RemoveTempLeftovers(path, 1, file->content);
        file->tempPath = file->path;
        return OpenSafeFileStream(file, fd);
    }
    HiddenTemp temp;
    // A batch writes many files into one folder: it is read for leftovers
    // once.
    if (!CreateHiddenTemp(path, 0, &temp, gSafeFileBatch, file->content)) {
        gFailedFileWrites++;
        ErrorBox(CoreMainWindow(), "Could not create %s\n\n%s", path, strerror(errno));
        return 0;
    }
    fchmod(temp.fd, ModeForNewFile(path));
    file->tempPath = temp.path;
    file->lockFd = temp.lockFd;
    return OpenSafeFileStream(file, temp.fd);
}

const char* SafeFileTarget(FILE* stream)
{
    for (const auto& open : gOpenSafeFiles)
        if (open.first == stream)
            return open.second.c_str();
    return nullptr;
}

void AbandonSafeFile(SafeFile* file)
{
    if (file->stream || !file->tempPath.empty())
        gFailedFileWrites++;
    ForgetSafeFile(file->stream);
    if (file->stream)
        fclose(file->stream);
    file->stream = nullptr;
    if (!file->tempPath.empty())
        unlink(file->tempPath.c_str());
    file->tempPath.clear();
    ReleaseLock(file);
}

void BeginSafeFileBatch(const char* folder)
{
    gSafeFileBatch = 1;
    gBatchFolder = folder;
    while (gBatchFolder.size() > 1 && gBatchFolder.back() == '/')
        gBatchFolder.pop_back();
    gBatchNames.clear();
    if (DIR* d = opendir(folder)) {
        while (const dirent* e = readdir(d))
            gBatchNames.insert(e->d_name);
        closedir(d);
    } else {
        gBatchFolder.clear();  // unknown: every name may exist
    }
}

bool FileMayExist(const char* path)
{
    if (!gSafeFileBatch || gBatchFolder.empty())
        return true;
    return FolderOf(path) != gBatchFolder || gBatchNames.count(NameOf(path)) != 0;
}

void EndSafeFileBatch()
{
    if (gSafeFileBatch && !gBatchFolder.empty())
        SyncFolder(gBatchFolder);
    gSafeFileBatch = 0;
    gBatchFolder.clear();
    gBatchNames.clear();
    ForgetTempListing();
}

const char* UnwrittenFileNote(const char* path)
{
    return access(path, F_OK) == 0 ? "The file was not changed." : "The file was not created.";
}

const char* UnwrittenFileNote(const SafeFile* file)
{
    return file->tempPath == file->path ? "The file was not created." : UnwrittenFileNote(file->path.c_str());
}

int CommitSafeFile(SafeFile* file)
{
    FILE* stream = file->stream;
    file->stream = nullptr;
    ForgetSafeFile(stream);
    // Within a batch only a file that replaces another is synced before it
    // takes the name, for the old file's bytes are at stake; a new file
    // risks nothing the user had.
    const bool sync = !gSafeFileBatch || FileMayExist(file->path.c_str());
    int ok = fflush(stream) == 0 && (!sync || fsync(fileno(stream)) == 0);
    int error = errno;
    ok = (fclose(stream) == 0) && ok;
    if (!ok) {
        const char* reason = strerror(error ? error : errno);
        unlink(file->tempPath.c_str());
        ReleaseLock(file);
        gFailedFileWrites++;
        ErrorBox(CoreMainWindow(), "Could not write %s\n\n%s\n\n%s", file->path.c_str(), reason,
                 UnwrittenFileNote(file));
        return 0;
    }
    if (file->tempPath != file->path && rename(file->tempPath.c_str(), file->path.c_str()) != 0) {
        error = errno;
        unlink(file->tempPath.c_str());
        ReleaseLock(file);
        gFailedFileWrites++;
        ErrorBox(CoreMainWindow(), "Err %d: Could not rename file\n\n%s\n-to-\n%s\n\nTry saving to another filename\n",
                 error, file->tempPath.c_str(), file->path.c_str());
        return 0;
    }
    ReleaseLock(file);
    file->tempPath.clear();
    if (!gSafeFileBatch)
        SyncFolder(FolderOf(file->path));
    else if (FolderOf(file->path) == gBatchFolder)
        gBatchNames.insert(NameOf(file->path));
    return 1;
}

int WriteFileSafely(const char* path, const std::vector<uint8_t>& bytes)
{
    SafeFile out;
    if (!BeginSafeFile(&out, path))
        return 0;
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), out.stream) != bytes.size()) {
        const char* reason = strerror(errno);
        ErrorBox(CoreMainWindow(), "Could not write %s\n\n%s\n\n%s", path, reason, UnwrittenFileNote(&out));
        AbandonSafeFile(&out);
        return 0;
    }
    return CommitSafeFile(&out);
}

int CopyFileSafely(const char* source, const char* target)
{
    FILE* in = fopen(source, "rb");
    if (!in) {
        ErrorBox(CoreMainWindow(), "Unable to open %s\n\n%s", source, strerror(errno));
        return 0;
    }
    SafeFile out;
    if (!BeginSafeFile(&out, target)) {
        fclose(in);
        return 0;
    }
    std::vector<char> buffer(1 << 20);
    size_t got;
    int ok = 1;
    while (ok && (got = fread(buffer.data(), 1, buffer.size(), in)) > 0)
        ok = fwrite(buffer.data(), 1, got, out.stream) == got;
    ok = ok && !ferror(in);
    fclose(in);
    if (!ok) {
        ErrorBox(CoreMainWindow(), "Could not copy %s\n-to-\n%s\n\n%s", source, target, strerror(errno));
        AbandonSafeFile(&out);
        return 0;
    }
    return CommitSafeFile(&out);
}

int KeepBackupCopy(const char* path)
{
    return access(path, F_OK) != 0 || CopyFileSafely(path, ReplaceFileExtension(path, ".BAK").c_str());
}

int RewriteFileWithBackup(const char* path, const std::vector<uint8_t>& bytes)
{
    return KeepBackupCopy(path) && WriteFileSafely(path, bytes);
}

std::string ReserveFileBeside(const char* path)
{
    HiddenTemp temp;
    if (!CreateHiddenTemp(path, 1, &temp)) {
        ErrorBox(CoreMainWindow(), "Could not create %s\n\n%s", path, strerror(errno));
        return std::string();
    }
    fchmod(temp.fd, ModeForNewFile(path));
    close(temp.fd);
    gReserved.push_back(temp);
    return temp.path;
}

void RemoveSaveLeftovers(const char* path)
{
    RemoveTempLeftovers(path);
    RemoveTempLeftovers(ReplaceFileExtension(path, ".BAK").c_str());
}

void AbandonReservedFile(const char* tempPath)
{
    unlink(tempPath);
    ReleaseReservation(tempPath);
}

int CommitBuiltFile(const char* tempPath, const char* path)
{
    // The builder may not have synced; its output must be on the disk
    // before it takes the PWAD's name. A builder that made a new file
    // gave it its own mode; the PWAD keeps the mode it had.
    int fd = open(tempPath, O_RDONLY);
    int ok = fd >= 0 && fsync(fd) == 0;
    int error = errno;
    if (fd >= 0) {
        fchmod(fd, ModeForNewFile(path));
        close(fd);
    }
    if (!ok) {
        AbandonReservedFile(tempPath);
        ErrorBox(CoreMainWindow(), "Could not write %s\n\n%s\n\n%s", path, strerror(error), UnwrittenFileNote(path));
        return 0;
    }
    if (rename(tempPath, path) != 0) {
        error = errno;
        AbandonReservedFile(tempPath);
        ErrorBox(CoreMainWindow(), "Err %d: Could not rename file\n\n%s\n-to-\n%s\n\nTry saving to another filename\n",
                 error, tempPath, path);
        return 0;
    }
    ReleaseReservation(tempPath);
    SyncFolder(FolderOf(path));
    return 1;
}
