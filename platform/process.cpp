// process.cpp - starting other programs and waiting for them.
#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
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
        // Its own process group, so that ending the run ends whatever the
        // program started, too.
        setpgid(0, 0);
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
    // Set from both sides: the group exists before either goes on.
    setpgid(pid, pid);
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

// 1 when a process of the group still runs. Zombies do not count: an
// orphan is reaped by whoever adopted it, which may take its time.
int GroupAlive(pid_t group)
{
    DIR* proc = opendir("/proc");
    if (!proc)
        return kill(-group, 0) == 0;
    int alive = 0;
    while (dirent* e = readdir(proc)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9')
            continue;
        char path[300], line[512];
        snprintf(path, sizeof path, "/proc/%s/stat", e->d_name);
        FILE* f = fopen(path, "r");
        if (!f)
            continue;
        size_t n = fread(line, 1, sizeof line - 1, f);
        fclose(f);
        line[n] = 0;
        // "pid (name) state ppid pgrp ..."; the name may hold anything.
        const char* close = strrchr(line, ')');
        char state = 0;
        long parent = 0, pgrp = 0;
        if (close && sscanf(close + 1, " %c %ld %ld", &state, &parent, &pgrp) == 3 && pgrp == group && state != 'Z' &&
            state != 'X') {
            alive = 1;
            break;
        }
    }
    closedir(proc);
    return alive;
}

// Ends what is left of the group of a program that has ended (its leader
// kept as a zombie, so the group's number cannot be reused meanwhile), then
// reaps the leader and waits a while for the rest to be gone.
void EndGroupOf(pid_t pid)
{
    kill(-pid, SIGKILL);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        ;
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(kKillGraceMs);
    while (GroupAlive(pid) && Clock::now() < end)
        usleep(kSliceMs * 1000);
}

// 1 when pid has ended; its status is read but the zombie is kept.
int HasEnded(pid_t pid, int* status)
{
    siginfo_t info{};
    if (waitid(P_PID, (id_t)pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno == EINTR)
            return 0;
        *status = SIGKILL;  // lost: counts as ended by a signal
        return 1;
    }
    if (info.si_pid != pid)
        return 0;
    *status = info.si_code == CLD_EXITED ? W_EXITCODE(info.si_status, 0) : info.si_status;
    return 1;
}

// Waits for pid; Esc sends SIGTERM to its whole group, then SIGKILL after
// the grace time. The zombie is left for the caller. Returns 1 when the run
// was cancelled.
int WaitForChild(pid_t pid, int painting, int* status)
{
    Clock::time_point termSent{};
    bool terminating = false;
    for (;;) {
        if (HasEnded(pid, status))
            return terminating;
        if (!terminating && LookAtMessages(painting)) {
            kill(-pid, SIGTERM);
            terminating = true;
            termSent = Clock::now();
        } else if (terminating && Clock::now() - termSent > std::chrono::milliseconds(kKillGraceMs)) {
            kill(-pid, SIGKILL);
        }
        usleep(kSliceMs * 1000);
    }
}

// The start delay, ended early when the child has already ended; returns 1
// with *status filled in that case (the zombie is kept).
int SleepStartDelay(pid_t pid, int delayMs, int* status)
{
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(delayMs);
    while (Clock::now() < end) {
        if (HasEnded(pid, status))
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

// The message for a program that could not be started (errno is its reason).
static void ReportNotStarted(HWND owner, const std::vector<std::string>& argv)
{
    int error = argv.empty() ? ENOENT : errno;
    std::string text =
        "Failed to start " + (argv.empty() ? std::string("(no program)") : argv[0]) + "\n\n" + strerror(error);
    MessageBox(owner, text.c_str(), "GetLastError", MB_OK | MB_ICONSTOP);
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
        ReportNotStarted(owner, argv);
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
        int cancelled = !ended && WaitForChild(pid, flags & RUN_KEEP_PAINTING, &status);
        result = ExitCodeOf(status);
        if (cancelled || flags & RUN_END_GROUP) {
            EndGroupOf(pid);
        } else {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
                ;
        }
        DrainInput();
        if (flags & RUN_MINIMIZE_OWNER && owner)
            ShowWindow(owner, SW_RESTORE);
    } else if (ended) {
        waitpid(pid, nullptr, 0);
    } else {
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

long StartProgram(HWND owner, const char* workDir, const std::vector<std::string>& argv)
{
    ReapUnwaited();
    pid_t pid = argv.empty() ? -1 : StartChild(workDir, argv, 1);
    if (pid < 0) {
        ReportNotStarted(owner, argv);
        return 0;
    }
    gUnwaited.push_back(pid);
    return pid;
}

void EndProgram(long program)
{
    ReapUnwaited();
    // Only a program not yet reaped: its number cannot belong to another.
    for (pid_t pid : gUnwaited)
        if (pid == (pid_t)program)
            kill(-pid, SIGTERM);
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
