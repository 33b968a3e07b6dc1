// savefile.h - files written whole or not at all: the bytes go to a
// temporary file beside the final path and are renamed over it only when
// complete, so the path holds the whole old or the whole new file. The
// temporary files are those of common/tempfiles.h: locked while they are
// written, and what a killed save left beside a file is removed by the
// next write of that file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A file being written to a temporary name beside path.
struct SafeFile {
    std::string path;      // the final name
    std::string tempPath;  // where the bytes go until Commit
    FILE* stream = nullptr;
    int lockFd = -1;  // holds the temporary file's lock until it is renamed or removed
};
// Creates the temporary file beside path ("wb"). 1, or 0 after a message.
int BeginSafeFile(SafeFile* file, const char* path);
// Flushes, syncs, closes and renames the file over its path. 1, or 0 after
// a message (the temporary file is removed, path is untouched).
int CommitSafeFile(SafeFile* file);
// While set, CommitSafeFile renames without syncing each file: a batch of
// many small files is synced once at its end (SyncSafeFileBatch).
extern int gSafeFileBatch;
// Ends a batch: the file system holding folder (and so every file the
// batch wrote there, and the folder) is flushed to the disk. 1, or 0 when
// that failed.
int SyncSafeFileBatch(const char* folder);
// Closes and removes the temporary file; path is untouched.
void AbandonSafeFile(SafeFile* file);
// The final path of the SafeFile whose temporary file stream writes, or
// null: a failed write names the file the user chose, not the temporary.
const char* SafeFileTarget(FILE* stream);
// Writes bytes as the whole new content of path through a SafeFile. 1, or
// 0 after a message (path untouched).
int WriteFileSafely(const char* path, const std::vector<uint8_t>& bytes);
// Copies the file at source whole to target through a SafeFile. 1 or 0.
int CopyFileSafely(const char* source, const char* target);
// Before a file is replaced: when path exists, its bytes are kept as the
// ".BAK" beside it (the name's extension replaced). 1, or 0 after a message.
int KeepBackupCopy(const char* path);
// Keeps path's ".BAK" (KeepBackupCopy), then writes bytes as its whole new
// content (WriteFileSafely). 1, or 0 after a message (path untouched).
int RewriteFileWithBackup(const char* path, const std::vector<uint8_t>& bytes);
// Creates an empty private file beside path under a hidden unique name
// (".NAME.XXXXXX.EXT") for another program to write, locked until it is
// committed or abandoned; its path, or "" after a message.
std::string ReserveFileBeside(const char* path);
// Syncs the file at tempPath, gives it path's mode and renames it over
// path. 1, or 0 after a message (tempPath removed, path untouched).
int CommitBuiltFile(const char* tempPath, const char* path);
// Removes a reserved file that was not committed (nothing when it was).
void AbandonReservedFile(const char* tempPath);
// Removes what killed saves of path left beside it: the temporary files of
// path and of its ".BAK" that no write holds.
void RemoveSaveLeftovers(const char* path);
// path with the extension of its file name (not of a folder, nor a dot
// file's leading dot) replaced by extension (".BAK", ".BKP"), or extension
// appended when it has none.
std::string ReplaceFileExtension(const char* path, const char* extension);
