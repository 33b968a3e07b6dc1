// messages.cpp - the four boxes, the string loader and the ways out.
#include "common/messages.h"

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>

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

static const char kFatalNote[] = "\n\nTo bypass all files at startup\n\nFrom Windows Start Menu\n\n"
                                 "Run ** C:\\Voskmar\\Voskmar -N\n\n(**replace with your installation location)";

void FatalError(const char* format, ...)
{
    // A failure while the program is already ending on a fatal error ends
    // it at once.
    if (gFatalErrorRunning)
        PlatformExit(4);
    gFatalErrorRunning = 1;
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    // The level goes to a file before anything else can fail, and the
    // message says where.
    const char* kept = gFatalCrashSaveHook ? gFatalCrashSaveHook() : "";
    if (kept[0]) {
        text += "\n\n";
        text += kept;
    }
    text += kFatalNote;
    MessageBox(nullptr, text.c_str(), "FATAL ERROR", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    if (gFatalShutdownHook)
        gFatalShutdownHook();
    ExitWithCode(4);
}

void ExitWithCode(int code)
{
    InfoBox(nullptr, "exit=%d", code);
    PlatformExit(code);
}
