/*
 * Formats reports into one shared buffer and sends the text to the log file, the console or both.
 * FormatDateTime has to run before OpenBspLog, because the log's first line prints the date text
 * built there. While no log is open, text meant for it is dropped and console output still works.
 * The buffer, file pointer and stopwatch are plain statics without locks, so calls must come from
 * one thread. A failed allocation ends in BspFatal.
 */
#include "nodebuilder/log.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "nodebuilder/settings.h"

static char gText[512];  // every routine formats into this first
static FILE* gLogFile = nullptr;
static bool gLogOpened = false;
static int gWarningCount = 0;
static uint32_t gTimerStart = 0;
static uint32_t gTimerElapsed = 0;
static char gLogDate[64];
static char gStamp[64];

// vsnprintf stops after 511 characters and a NUL, so a long path cannot overrun gText. No argument
// may point into gText, since it would be overwritten while being read.
static void FormatText(const char* format, va_list args) { vsnprintf(gText, sizeof gText, format, args); }

static void ToLog(const char* text)
{
    if (gLogFile) {
        fputs(text, gLogFile);
        // Flushing after each text keeps the log complete up to the last message even if the
        // process dies without closing it.
        fflush(gLogFile);
    }
}

static void ToConsole(const char* text)
{
    fputs(text, stdout);
    fflush(stdout);
}

void BspMessage(int level, const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    if (level == 1 || level == 3)
        ToLog(gText);
    ToConsole(gText);
}

void BspTrace(int level, const char* format, ...)
{
    // Testing the switch before formatting makes a disabled trace cheap and leaves gText
    // untouched.
    if (!gBspSettings.trace || !format)
        return;
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    if (level == 1 || level == 3)
        ToLog(gText);
    if (gBspSettings.logMode == 3)
        ToConsole(gText);
}

void BspWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    // The prefix is written separately, so it takes no room from the 512-byte text buffer. Nothing
    // goes to the console here.
    ToLog("Warning: ");
    ToLog(gText);
    gWarningCount++;
}

void BspError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    ToLog("\nVoskBSP Error: **");
    ToLog(gText);
    ToLog("\n");
}

void BspFatal(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    ToLog("Fatal Error : ** ");
    ToLog(gText);
    ToLog(" **\n");
    // Also on the console: a fatal error can come before the log is open
    // (duplicated file names), and the user should see why the run stopped.
    fprintf(stderr, "Fatal Error : ** %s **\n", gText);
    // The log is closed before exit, which still runs the atexit handlers, including the one that
    // removes the temporary output.
    CloseBspLog();
    exit(10);
}

void* BspAlloc(size_t bytes)
{
    // malloc(0) may return null, which would look like a failure. Asking for at least one byte
    // lets null mean only that memory ran out.
    void* block = malloc(bytes ? bytes : 1);
    if (!block)
        BspFatal("cannot allocate %lu bytes", (unsigned long)bytes);
    return block;
}

void* BspRealloc(void* block, size_t bytes)
{
    // A size of 0 could free the block and return null, so one byte is requested instead. The
    // block may move: callers must replace their old pointer with the result.
    void* grown = realloc(block, bytes ? bytes : 1);
    if (!grown)
        BspFatal("cannot reallocate %lu bytes", (unsigned long)bytes);
    return grown;
}

void BspOutOfMemory() { BspFatal("Out of memory: the system gives VoskBSP no more memory for the level"); }

static uint32_t NowMilliseconds()
{
    using namespace std::chrono;
    // A steady clock ignores changes to the system time. The cut to 32 bits makes the count wrap
    // about every 49.7 days.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t BspTimer(int operation)
{
    switch (operation) {
    case 0: gTimerElapsed = 0; return 0;
    case 1: gTimerStart = NowMilliseconds(); return 0;
    // Unsigned subtraction stays right across one wrap: a start of 4294967290 and a present count
    // of 10 give 16.
    case 2: gTimerElapsed = NowMilliseconds() - gTimerStart; return gTimerElapsed;
    case 3: return gTimerElapsed;
    default: return 0;
    }
}

void OpenBspLog(int logMode, bool quiet)
{
    // A repeated call while the log is open must stop here, because mode "w" would empty the file.
    if (gLogOpened)
        return;
    if (logMode == 0)
        logMode = 1;
    gLogFile = fopen("VOSKBSP.LOG", "w");
    if (!gLogFile)
        exit(99);
    gLogOpened = true;
    // This needs gLogFile already set, or the header line would reach only the console.
    BspMessage(1, "%s%s\n", "   VoskBSP Version 13.03 ", gLogDate);
    PrintBanner();
}

void CloseBspLog()
{
    if (gLogFile)
        fclose(gLogFile);
    // With the pointer null, later log texts are dropped instead of going to a closed stream, and
    // a second close does nothing.
    gLogFile = nullptr;
    gLogOpened = false;
}

void PrintBanner()
{
    static const char* const kLines[13] = {
        "+------------------------------------------------------------------------------+",
        "|                                                                              |",
        "|   V   V  OOO   SSSS K  K  BBBB   SSSS PPPP                                   |",
        "|   V   V O   O S     K K   B   B S     P   P                                  |",
        "|   V   V O   O  SSS  KK    BBBB   SSS  PPPP                                   |",
        "|    V V  O   O     S K K   B   B     S P                                      |",
        "|     V    OOO  SSSS  K  K  BBBB  SSSS  P                                      |",
        "|                                                                              |",
        "|   VoskBSP 13.03          Node builder for Doom-engine levels        GL_3D    |",
        "|                                                                              |",
        "|   VoskBSP in out level options autosplit flags [extra]                       |",
        "|                                                                              |",
        "+------------------------------------------------------------------------------+",
    };
    for (const char* line : kLines) {
        fputs(line, stdout);
        fputc('\n', stdout);
    }
    fflush(stdout);
}

void FormatDateTime()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    time_t seconds = system_clock::to_time_t(now);
    int millis = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    struct tm local;
    localtime_r(&seconds, &local);
    FormatDateTimeFrom(local, millis);
}

void FormatDateTimeFrom(const struct tm& local, int millis)
{
    static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    short year = short(local.tm_year + 1900);
    // tm_wday and tm_mon index the tables unchecked, so they must lie in 0..6 and 0..11. tm_year
    // counts from 1900, so 126 gives 2026.
    snprintf(gLogDate, sizeof gLogDate, " %s %s %hd,%hd %hd:%02hd:%02hd", kDays[local.tm_wday], kMonths[local.tm_mon],
             short(local.tm_mday), year, short(local.tm_hour), short(local.tm_min), short(local.tm_sec));
    // tm_mon counts from 0, hence the added one: December is 11 and prints as 12.
    snprintf(gStamp, sizeof gStamp, "%02hd-%02hd-%02hd %02hd:%02hd:%02hd:%03hd", short(local.tm_mon + 1),
             short(local.tm_mday), year, short(local.tm_hour), short(local.tm_min), short(local.tm_sec), short(millis));
}

const char* LogDateText() { return gLogDate; }
const char* StampText() { return gStamp; }
int BspWarningCount() { return gWarningCount; }
