// VoskBSP messages, log file, fatal errors, memory and stopwatch.
// Every report of the node builder goes through these routines; nothing
// else writes to the console or to "VOSKBSP.LOG".
//
// DESIGN NOTES
// - Texts are formatted into one 512-byte buffer (longer texts are cut)
//   and written out unchanged, never used as a format again.
// - `BspFatal` never returns: it logs, closes the log and ends the process
//   with exit code 10.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

// Levels 1 and 3: log and console; levels 0 and 2: console only.
void BspMessage(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Only with trace on: levels 1 and 3 go to the log; in log mode 3 every
// trace text is also printed on the console.
void BspTrace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// "Warning: " and the text to the log; counts the warning.
void BspWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "\nVoskBSP Error: **", the text and "\n" to the log; the run goes on.
void BspError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "Fatal Error : ** ", the text and " **\n" to the log; exit code 10.
[[noreturn]] void BspFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Heap blocks; failure is fatal.
void* BspAlloc(size_t bytes);
void* BspRealloc(void* block, size_t bytes);
// What operator new runs when the system refuses it a block
// (std::set_new_handler, set at the start of the run): the fatal error,
// which removes the temporary output, instead of an exception that ends
// the run by abort. Takes no heap block.
[[noreturn]] void BspOutOfMemory();

// Stopwatch in milliseconds: 0 clears the last elapsed time, 1 starts,
// 2 stores and returns the time since the start, 3 returns the last stored
// elapsed time; other operations return 0.
uint32_t BspTimer(int operation);

// Opens "VOSKBSP.LOG" in the current directory and writes its header and
// the banner; only the first call of a run has an effect. Exit code 99 when
// the log cannot be created.
void OpenBspLog(int logMode, bool quiet);
void CloseBspLog();
// The console banner (program name and version).
void PrintBanner();
// Builds the run's two date and time texts from the local time.
void FormatDateTime();
// The same from a given calendar time (tm_wday, tm_mon... as from localtime).
void FormatDateTimeFrom(const struct tm& local, int milliseconds);
// " Sun Dec 13,2026 19:39:31" and "12-13-2026 19:39:31:045".
const char* LogDateText();
const char* StampText();
// Warnings counted since the start of the run.
int BspWarningCount();
