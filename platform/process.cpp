// process.cpp - starting other programs and waiting for them.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/headless.h"
#include "platform/msgbox.h"
#include "platform/wincore.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSliceMs = 20;
constexpr int kKillGraceMs = 1000;

// Programs started without waiting; reaped at the next start.
std::vector<pid_t> gUnwaited;

void ReapUnwaited()
{
    for (size_t i = gUnwaited.size(); i-- > 0;)
        if (waitpid(gUnwaited[i], nullptr, WNOHANG) != 0)
            gUnwaited.erase(gUnwaited.begin() + (long)i);
}

// Starts the child; returns its pid, or -1 with errno of the failure
// (fork, chdir or exec: the child reports it through a close-on-exec pipe).
pid_t StartChild(const char* workDir, const std::vector<std::string>& argv, int quiet)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    pid_t pid = fork();
    if (pid < 0) {
        int error = errno;
        close(report[0]);
        close(report[1]);
        errno = error;
        return -1;
    }
    if (pid == 0) {
        close(report[0]);
        if (quiet) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
        }
        if (workDir && workDir[0] && chdir(workDir) != 0) {
            int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        execvp(args[0], args.data());
        int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int error = 0;
    ssize_t got;
    do
        got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == (ssize_t)sizeof error) {
        waitpid(pid, nullptr, 0);
        errno = error;
        return -1;
    }
    return pid;
}

int ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return (int)(signed char)WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return RUN_SIGNALLED + WTERMSIG(status);
    return RUN_SIGNALLED;
}

// 1 when Esc was pressed since the last look; paint messages are served
// when painting is set. Other input stays queued until the run ends.
int LookAtMessages(int painting)
{
    MSG m;
    int escape = 0;
    while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        escape |= m.wParam == VK_ESCAPE;
    while (painting && PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessage(&m);
    return escape;
}

void DrainInput()
{
    MSG m;
    while (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        ;
    while (PeekMessage(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
        ;
}

// Waits for pid; Esc sends SIGTERM, then SIGKILL after the grace time.
int WaitForChild(pid_t pid, int painting)
{
    int status = 0;
    Clock::time_point termSent{};
    bool terminating = false;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return ExitCodeOf(status);
        if (done < 0 && errno != EINTR)
            return RUN_SIGNALLED;
        if (!terminating && LookAtMessages(painting)) {
            kill(pid, SIGTERM);
            terminating = true;
            termSent = Clock::now();
        } else if (terminating && Clock::now() - termSent > std::chrono::milliseconds(kKillGraceMs)) {
            kill(pid, SIGKILL);
        }
        usleep(kSliceMs * 1000);
    }
}

// The start delay, ended early when the child has already ended; returns 1
// with *status filled in that case.
int SleepStartDelay(pid_t pid, int delayMs, int* status)
{
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(delayMs);
    while (Clock::now() < end) {
        if (waitpid(pid, status, WNOHANG) == pid)
            return 1;
        usleep(kSliceMs * 1000);
    }
    return 0;
}

std::string JoinWords(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& w : words)
        line += (line.empty() ? "" : " ") + w;
    return line;
}

}  // namespace

int SplitCommandLine(const char* commandLine, std::vector<std::string>* words)
{
    words->clear();
    const char* p = commandLine ? commandLine : "";
    std::string word;
    bool inWord = false;
    while (*p) {
        char c = *p++;
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words->push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            inWord = true;
            while (*p && *p != '\'')
                word += *p++;
            if (!*p)
                return words->push_back(word), 0;
            p++;
        } else if (c == '"') {
            inWord = true;
            while (*p && *p != '"') {
                if (*p == '\\' && p[1] && strchr("\"\\$`", p[1]))
                    p++;
                word += *p++;
            }
            if (!*p)
                return words->push_back(word), 0;
            p++;
        } else if (c == '\\') {
            inWord = true;
            if (*p)
                word += *p++;
        } else {
            inWord = true;
            word += c;
        }
    }
    if (inWord)
        words->push_back(word);
    return 1;
}

int RunProgramArgs(HWND owner, const char* workDir, const std::vector<std::string>& argv, int showMode, int flags)
{
    // A hidden or minimised program shows no console: its output goes
    // nowhere (the programs keep their own logs).
    int quiet = showMode == SW_HIDE || showMode == SW_MINIMIZE || showMode == SW_SHOWMINNOACTIVE;
    ReapUnwaited();
    if (flags & RUN_MINIMIZE_OWNER && owner)
        ShowWindow(owner, SW_MINIMIZE);
    pid_t pid = argv.empty() ? -1 : StartChild(workDir, argv, quiet);
    if (pid < 0) {
        int error = argv.empty() ? ENOENT : errno;
        std::string text =
            "Failed to start " + (argv.empty() ? std::string("(no program)") : argv[0]) + "\n\n" + strerror(error);
        MessageBox(owner, text.c_str(), "GetLastError", MB_OK | MB_ICONSTOP);
        if (flags & RUN_MINIMIZE_OWNER && owner)
            ShowWindow(owner, SW_RESTORE);
        if (HeadlessActive())
            HeadlessRecord("program", argv.empty() ? "" : argv[0].c_str(), JoinWords(argv).c_str(), RUN_NOT_STARTED);
        return RUN_NOT_STARTED;
    }
    int status = 0;
    int ended = SleepStartDelay(pid, flags & RUN_LONG_DELAY ? 1000 : 500, &status);
    int result = 0;
    if (flags & RUN_WAIT) {
        result = ended ? ExitCodeOf(status) : WaitForChild(pid, flags & RUN_KEEP_PAINTING);
        DrainInput();
        if (flags & RUN_MINIMIZE_OWNER && owner)
            ShowWindow(owner, SW_RESTORE);
    } else if (!ended) {
        gUnwaited.push_back(pid);
    }
    if (HeadlessActive())
        HeadlessRecord("program", argv[0].c_str(), JoinWords(argv).c_str(), result);
    return result;
}

int RunProgram(HWND owner, const char* workDir, const char* commandLine, int showMode, int flags)
{
    std::vector<std::string> words;
    if (!SplitCommandLine(commandLine, &words)) {
        std::string text =
            std::string("A quote is not closed in the command line\n\n") + (commandLine ? commandLine : "");
        MessageBox(owner, text.c_str(), "GetLastError", MB_OK | MB_ICONSTOP);
        return RUN_NOT_STARTED;
    }
    return RunProgramArgs(owner, workDir, words, showMode, flags);
}

int OpenLinkTarget(const char* target)
{
    if (!target || !target[0])
        return 0;
    if (HeadlessActive()) {
        HeadlessRecord("open", "xdg-open", target, 0);
        return 1;
    }
    return RunProgramArgs(nullptr, nullptr, {"xdg-open", target}, SW_HIDE, 0) != RUN_NOT_STARTED;
}
