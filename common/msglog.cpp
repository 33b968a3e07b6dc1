// msglog.cpp - the error log "VoskErrorLog" and the merge log
// "VoskMerge.LOG" in the program directory.
//
// Writers still count their entries while a log is closed (a log that could
// not be created), so callers' numbering stays the same either way.
#include <cstdarg>

#include "common/dialoghooks.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/smalldialogs.h"
#include "common/programdir.h"
#include "common/appstate.h"

// Keeps two independent text logs, each made of a file pointer and an entry count that callers can
// reach. Opening a log truncates its file, and writers add to it only while the pointer is set.
// Showing a log closes it first, so that buffered text is in the file before a viewer or editor
// reads it; a later entry needs the log opened again.
FILE* gErrorLogFile;
int gErrorLogCount;
FILE* gMergeLogFile;
int gMergeLogCount;

static const char kErrorLogName[] = "VoskErrorLog";
static const char kMergeLogName[] = "VoskMerge.LOG";

static FILE* CreateLog(HWND owner, const char* name)
{
    EnterProgramDir();
    FILE* f = fopen(ProgramFilePath(name).c_str(), "wt");
    if (!f)
        ErrorBox(owner, "Failed to create %s", name);
    return f;
}

int OpenErrorLog(HWND owner)
{
    CloseErrorLog();
    gErrorLogCount = 0;
    gErrorLogFile = CreateLog(owner, kErrorLogName);
    return gErrorLogFile ? 1 : 0;
}

void EnsureErrorLog(int32_t n)
{
    // Meant to be called with a running number: only the first, 0, can open the log.
    if (n == 0 && !gErrorLogFile)
        OpenErrorLog(gMainWindow);
}

void WriteErrorLog(const char* first, ...)
{
    ++gErrorLogCount;
    if (!gErrorLogFile)
        return;
    // The count is raised before this test, so a caller's -1 becomes 0 and the text goes out bare,
    // without a line end; the next entry is number 1.
    if (gErrorLogCount > 0)
        fprintf(gErrorLogFile, "%4d. %s\n", gErrorLogCount, first);
    else
        fputs(first, gErrorLogFile);
    va_list args;
    va_start(args, first);
    while (const char* text = va_arg(args, const char*))
        if (text[0])
            fprintf(gErrorLogFile, "       %s\n", text);
    va_end(args);
}

void CloseErrorLog()
{
    if (gErrorLogFile)
        fclose(gErrorLogFile);
    // Cleared so that closing twice does no harm and writers see the log as closed.
    gErrorLogFile = nullptr;
}

int ShowErrorLog(HWND owner, const char* title, int mode)
{
    CloseErrorLog();
    EnterProgramDir();
    std::string path = ProgramFilePath(kErrorLogName);
    if (mode == 1) {
        if (gDialogHooks.runTextEditor)
            gDialogHooks.runTextEditor(owner, path.c_str());
        return 0;
    }
    return ShowListFile(owner, title, path.c_str());
}

int OpenMergeLog(HWND owner)
{
    // Unlike OpenErrorLog, an open log is kept with its entries and count.
    if (gMergeLogFile)
        return 1;
    gMergeLogCount = 0;
    gMergeLogFile = CreateLog(owner, kMergeLogName);
    return gMergeLogFile ? 1 : 0;
}

void WriteMergeLog(const char* first, ...)
{
    ++gMergeLogCount;
    if (!gMergeLogFile)
        return;
    // No line ends are added; the texts must bring their own.
    fputs(first, gMergeLogFile);
    va_list args;
    va_start(args, first);
    while (const char* text = va_arg(args, const char*))
        if (text[0])
            fputs(text, gMergeLogFile);
    va_end(args);
}

void CloseMergeLog()
{
    if (gMergeLogFile)
        fclose(gMergeLogFile);
    gMergeLogFile = nullptr;
}

void ShowMergeLog(HWND owner, const char* title)
{
    CloseMergeLog();
    EnterProgramDir();
    ShowListFile(owner, title, ProgramFilePath(kMergeLogName).c_str());
}
