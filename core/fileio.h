// fileio.h - checked file operations, WAD name checks and path parts.
//
// Reads, writes and seeks on WAD files pass through these operations. They
// return 1 on success and 0 on failure; on failure they have already told
// the user what went wrong, in which file and why (ReportIoError), so
// callers do not report again. A failure ends the operation that met it,
// never the program. A failed open is diagnosed through the system's error code;
// a file that cannot be opened for writing is opened read-only when that is
// enough.
//
// Paths are Linux paths: there are no drive letters, so the drive part of a
// path is always empty and the directory part carries the whole folder.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/utils.h"

extern uint8_t gReadOnlyMode;       // "r+" opens become "rb"
extern uint16_t gBackupInProgress;  // 1 while a backup is written: I/O messages
                                    // say "(Backup)"
extern FILE* gOutputFile;           // made by CreateOutputFile

// Flag bits of OpenFileChecked: any of bits 0-14 makes a failure fatal.
enum : uint16_t { OPEN_FATAL = 0x0001, OPEN_NOT_FATAL = 0x8000 };

// One read of size bytes; size < 1 gives 1. Short read: ReportIoError, 0.
int WadRead(FILE* stream, void* buffer, int32_t size);
int WadWrite(FILE* stream, const void* buffer, int32_t size);
// Seek from the start of the file; a failure is reported, 0 (as a failed
// write when writing out what the stream held failed).
int WadSeek(FILE* stream, int32_t offset);
// Copies count bytes between the streams' current positions in chunks of
// at most 128000 bytes; short read "readC", short write "writeC"; 1 or 0.
int CopyFileBytes(FILE* target, FILE* source, int32_t count);
// Writes count bytes of source at offset into a new file path; 1 or 0.
int ExtractBytesToFile(FILE* source, int32_t offset, int32_t count, const char* path);
// gOutputFile = path opened "wb" (null path: 1, nothing opened).
int CreateOutputFile(const char* path);
// Opens path; see fileio.cpp for the diagnosis. Returns the stream or null;
// a failure with (flags & 0x7fff) ends the program with "FATAL opening %s".
FILE* OpenFileChecked(const char* path, const char* mode, uint16_t flags);
// Explains why path could not be opened; returns 0 when it does not exist
// (no box), else a code after its own box (a file there that cannot be
// read: "Could not read" or "Could not write", the path and the system's
// reason).
int DiagnoseOpenFailure(const char* path, const char* mode);
// Size of the stream, then back to the old position (restore 1) or to 0;
// -1 when it cannot be measured.
int32_t GetStreamSize(FILE* stream, int restore);
int32_t GetFileSizeByName(const char* path);
// 1 when a and b name one existing file, also by another spelling, a link
// or a relative path; 0 when either is null or cannot be found.
int SameFile(const char* a, const char* b);
// What lies at path, a link followed: 1 a regular file (its size in *size
// when size is not null), 0 something else (a folder, FIFO or device), -1
// nothing. Only a regular file is opened to look inside: a FIFO would hold
// the opener until some other program writes to it.
int CheckRegularFile(const char* path, int64_t* size);
// The whole file into out; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out);
// Tells the user about a failed read/write (how many bytes when size > 0,
// where, the file, the system's reason); nothing when result is 1.
void ReportIoError(const char* operation, FILE* stream, int32_t result, int32_t size);
// The same for an operation on size bytes at position that failed for the
// reason given.
void ReportIoErrorAt(const char* operation, FILE* stream, long position, int32_t size, const std::string& reason);
// The name of the file behind stream for messages: an open WAD's name, the
// target of a file being written safely, else the system's name for it.
std::string StreamFileName(FILE* stream);
// Checks a file before it is opened as a WAD: -1 refused (own temporary or
// backup file with mode 0, wrong magic), 0 cannot be opened, 1 accepted,
// 2 accepted and the header reads "IWAD".
int CheckWadName(char* path, const char* expected, int clearOnMissing, int mode, const char* directory);
// 1 when the completed name (default folder, ".WAD") is in an existing
// folder and has a name part; a too long name clears path and gives 0.
int CheckWadFileName(char* path);
int DirectoryExists(const char* path);
// A path of 128 characters or more: a box and *path = null.
void CheckFoundPathLength(const char** path);
void GetPathDir(const char* path, char* out);
void GetCurrentFileDir(char* out);
void GetCurrentFileName(char* out);
void GetPathExtUpper(const char* path, char* out);
void GetPathNameUpper(const char* path, char* out);
void GetPathNameExtUpper(const char* path, char* out);
