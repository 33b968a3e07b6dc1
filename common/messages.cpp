// messages.cpp - the four boxes, the string loader and the ways out.
#include "common/messages.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/msgbox.h"
#include "platform/resources.h"
#include "common/appstate.h"

std::string FormatTextV(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    std::string text((size_t)n, '\0');
    vsnprintf(text.data(), (size_t)n + 1, format, args);
    return text;
}

std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    return text;
}

static int ShowBox(HWND owner, const char* title, UINT type, const char* format, va_list args)
{
    if (gFatalErrorRunning)
        return IDCANCEL;
    std::string text = FormatTextV(format, args);
    return MessageBox(owner, text.c_str(), title, type);
}

int ErrorBox(HWND owner, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int r = ShowBox(owner, "Voskmar Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL | MB_SETFOREGROUND, format, args);
    va_end(args);
    return r;
}

int InfoBox(HWND owner, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int r = ShowBox(owner, "Voskmar Information", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL | MB_SETFOREGROUND,
                    format, args);
    va_end(args);
    return r;
}

int ConfirmYesNo(HWND owner, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int r =
        ShowBox(owner, "Voskmar Confirm", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND, format, args);
    va_end(args);
    return r == IDYES ? 1 : 0;
}

int ConfirmYesNoCancel(HWND owner, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int r = ShowBox(owner, "Voskmar Confirm", MB_YESNOCANCEL | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND,
                    format, args);
    va_end(args);
    return r;
}

int ShowLastError()
{
    int code = errno;
    if (code != 0 && !gFatalErrorRunning)
        MessageBox(gMainWindow, strerror(code), "GetLastError",
                   MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL | MB_SETFOREGROUND);
    return code;
}

void OutOfMemoryBox(HWND owner, const char* what)
{
    int code = errno;
    ErrorBox(owner, "Out of Memory\n(%s)\nlast code=%d\n\n%s", what, code, strerror(code));
}

void ReportChooseAnother(HWND owner) { ErrorBox(owner, "Please Choose Another"); }

// --- strings ---

enum { STRING_BUFFER_SIZE = 616, STRING_PIECE_SIZE = 512 };
static char gStringBuffers[3][STRING_BUFFER_SIZE];
static int gNextStringBuffer;

const char* LoadResString(uint32_t id)
{
    char* buf = gStringBuffers[gNextStringBuffer];
    gNextStringBuffer = (gNextStringBuffer + 1) % 3;
    buf[0] = 0;
    size_t used = 0;
    for (uint32_t at = id;; ++at) {
        char piece[STRING_PIECE_SIZE];
        errno = 0;
        if (LoadString(gInstance, at, piece, sizeof piece) <= 0) {
            if (at == id)
                ShowLastError();
            InfoBox(gMainWindow, "string %d failed to load", (int)at);
            return buf;
        }
        bool continued = piece[0] == '!';
        const char* text = continued ? piece + 1 : piece;
        size_t room = STRING_BUFFER_SIZE - 1 - used;
        size_t n = std::min(strlen(text), room);
        memcpy(buf + used, text, n);
        used += n;
        buf[used] = 0;
        // A continuation that would pass the buffer is cut there.
        if (!continued || used == STRING_BUFFER_SIZE - 1)
            return buf;
    }
}

// --- the ways out ---

const char* (*gFatalCrashSaveHook)();
void (*gFatalShutdownHook)();
int gFatalErrorRunning;

// The fatal end's texts in fixed storage, for memory may be what ran out:
// the message with where the level went, and the box's text, the note on
// starting without files added.
static char sFatalMessage[16384];
static char sFatalNote[PATH_MAX * 4 + 96];
static char sFatalBoxText[sizeof sFatalMessage + sizeof sFatalNote];

// The note that ends the fatal box: the command that starts this program
// without opening any files, its path read from the system (no heap block)
// and quoted for the shell when it holds more than plain characters.
static const char* FatalNote()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "\n\nTo bypass all files at startup, start Voskmar with -N.";
    path[n] = 0;
    char command[PATH_MAX * 4 + 8];
    size_t used = 0;
    bool plain = strspn(path, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-") == (size_t)n;
    if (!plain)
        command[used++] = '\'';
    for (const char* c = path; *c; c++) {
        if (*c == '\'')
            used += (size_t)snprintf(command + used, 5, "'\\''");
        else
            command[used++] = *c;
    }
    if (!plain)
        command[used++] = '\'';
    command[used] = 0;
    snprintf(sFatalNote, sizeof sFatalNote, "\n\nTo bypass all files at startup, run\n\n%s -N", command);
    return sFatalNote;
}

// Appends text to the fatal message, cut where the storage ends.
static void AddToFatalMessage(const char* text)
{
    size_t used = strlen(sFatalMessage);
    snprintf(sFatalMessage + used, sizeof sFatalMessage - used, "%s", text);
}

static void WriteToStandardError(const char* text)
{
    for (size_t left = strlen(text); left > 0;) {
        ssize_t put = write(STDERR_FILENO, text, left);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        text += put, left -= (size_t)put;
    }
}

// A failure on the way out of a fatal error, most often its box, which
// could not get the memory for its window: the message goes to standard
// error, which takes no heap block, and the program ends at once.
[[noreturn]] static void EndOnStandardError()
{
    // Closing the windows may need memory as well: a failure there ends
    // the process where it is, the message already out.
    if (gFatalErrorRunning == 2)
        std::_Exit(4);
    gFatalErrorRunning = 2;
    WriteToStandardError("Voskmar: FATAL ERROR: ");
    WriteToStandardError(sFatalMessage[0] ? sFatalMessage : "the program cannot go on.");
    WriteToStandardError("\n");
    PlatformExit(4);
}

// The level kept (the crash-save hook) and where it went added to the
// fatal message.
static void KeepLevelForFatalMessage()
{
    const char* kept = gFatalCrashSaveHook ? gFatalCrashSaveHook() : "";
    if (kept[0]) {
        AddToFatalMessage("\n\n");
        AddToFatalMessage(kept);
    }
}

void FatalError(const char* format, ...)
{
    if (gFatalErrorRunning)
        EndOnStandardError();
    gFatalErrorRunning = 1;
    // Nothing here takes a heap block before the box: the text is formatted
    // into fixed storage, and the level goes to a file before anything else
    // can fail, the message saying where.
    va_list args;
    va_start(args, format);
    vsnprintf(sFatalMessage, sizeof sFatalMessage, format, args);
    va_end(args);
    KeepLevelForFatalMessage();
    snprintf(sFatalBoxText, sizeof sFatalBoxText, "%s%s", sFatalMessage, FatalNote());
    MessageBox(nullptr, sFatalBoxText, "FATAL ERROR", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    if (gFatalShutdownHook)
        gFatalShutdownHook();
    ExitWithCode(4);
}

void EndOnLostDisplay()
{
    // Lost while a fatal error ran (its box could not reach the display):
    // the level is kept already and the message holds where it went.
    if (gFatalErrorRunning)
        EndOnStandardError();
    gFatalErrorRunning = 1;
    snprintf(sFatalMessage, sizeof sFatalMessage, "The connection to the display was lost, and Voskmar cannot go on.");
    KeepLevelForFatalMessage();
    EndOnStandardError();
}

void EndOnUncaughtException()
{
    const char* what = "of an unknown kind";
    try {
        if (std::exception_ptr escaped = std::current_exception())
            std::rethrow_exception(escaped);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    FatalError("Voskmar met an error it cannot recover from (%s), and the work cannot go on.", what);
}

void ExitWithCode(int code)
{
    InfoBox(nullptr, "exit=%d", code);
    PlatformExit(code);
}
