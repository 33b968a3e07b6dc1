// savefile.h - files written whole or not at all: the bytes go to a
// temporary file beside the final path and are renamed over it only when
// complete, so the path holds the whole old or the whole new file. The
// temporary files are those of common/tempfiles.h: locked while they are
// written, and what a killed save left beside a file is removed by the
// next write of that file. A batch's file whose name its folder does not
// hold is written in place and removed when the write fails: there is no
// old file to keep (a kill midway leaves it short).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/tempfiles.h"

// A file being written to a temporary name beside path.
struct SafeFile {
    std::string path;      // the final name
    std::string tempPath;  // where the bytes go until Commit (path itself
                           // for a new file of a batch)
    FILE* stream = nullptr;
    int lockFd = -1;  // holds the temporary file's lock until it is renamed or removed
    // What the file holds, which its leftovers must hold too to be removed.
    TempContent content = TEMP_ANY;
};
// Creates the temporary file beside path ("wb"), with the old file's mode
// or the mode a new file gets. 1, or 0 after a message.
int BeginSafeFile(SafeFile* file, const char* path);
// How many files of the run could not be written whole (not created, a
// write or the rename failed, or abandoned): a batch of files that sees it
// grow stops, for the next file would most likely meet the same.
extern int gFailedFileWrites;
// Flushes, syncs, closes and renames the file over its path. 1, or 0 after
// a message (the temporary file is removed, an old file at path is
// untouched).
int CommitSafeFile(SafeFile* file);
// Starts a batch of many small files written into folder, until
// EndSafeFileBatch: the folder's names are read once now, so that a name
// it does not hold is known free without a look-up (FileMayExist) and its
// file is written in place; CommitSafeFile syncs only a file that replaces
// another before renaming it (a new file risks nothing the user had).
void BeginSafeFileBatch(const char* folder);
// Ends the batch; its folder, with the names the batch gave, is synced.
void EndSafeFileBatch();
// False when path is known to name no file: a name in the batch's folder
// that the folder did not hold at the batch's start and that the batch has
// not written since; true otherwise (a look-up tells).
bool FileMayExist(const char* path);
// Closes and removes the temporary file; an old file at path is untouched.
void AbandonSafeFile(SafeFile* file);
// The last line of the message of a write that failed, about the file at
// path, asked once what the write made is removed (or, for a SafeFile,
// while it is written): "The file was not changed." when a file from
// before is there, untouched; "The file was not created." when there was
// none (a batch's new file written in place goes with the failed write).
const char* UnwrittenFileNote(const char* path);
const char* UnwrittenFileNote(const SafeFile* file);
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
