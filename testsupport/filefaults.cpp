// filefaults.cpp - a full disk, hidden leftovers and the messages that
// name them.
#include "testsupport/filefaults.h"

#include <linux/capability.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "common/msgdialog.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"

// Puts the running process into a faulty state for the length of a test body and gathers what the
// fault leaves behind. The limit and the capabilities are saved, changed, and put back after the
// body, whose result is handed on; the body must return normally for that to happen. The other two
// functions collect a message window's lines and a folder's dot files.
void CaptureMessageWindow(const char* title, std::string* lines)
{
    WNDCLASS wc;
    if (!GetClassInfo(GetProgramInstance(), "VoskHelp", &wc))
        RegisterMessageWindowClass(GetProgramInstance());
    // The answer runs when the window is shown, so *lines must still exist then.
    HeadlessAnswerWith(title, [lines](HWND dlg) {
        auto* p = reinterpret_cast<MessageWindowParams*>(GetWindowLongPtr(dlg, DWLP_USER));
        lines->clear();
        for (int i = 0; p && i < p->lineCount; i++)
            *lines += std::string(p->lines[i].text) + "\n";
        EndDialog(dlg, 1);
    });
}

int WithFileSizeLimit(long limit, const std::function<int()>& body)
{
    struct sigaction ignore {
    }, saved{};
    // Going past the limit raises SIGXFSZ, which ends the process by default; ignored, the write
    // fails with an error the body can report.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &saved);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit drops, since an unprivileged process could not raise a lowered hard
    // limit again.
    small.rlim_cur = (rlim_t)limit;
    setrlimit(RLIMIT_FSIZE, &small);
    int result = body();
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &saved, nullptr);
    return result;
}

int WithFileModesObeyed(const std::function<int()>& body)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[_LINUX_CAPABILITY_U32S_3] = {}, obeying[_LINUX_CAPABILITY_U32S_3] = {};
    syscall(SYS_capget, &header, saved);
    memcpy(obeying, saved, sizeof obeying);
    // The permitted bits stay set, which lets the second capset turn the effective ones on again.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        obeying[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
    syscall(SYS_capset, &header, obeying);
    int result = body();
    syscall(SYS_capset, &header, saved);
    return result;
}

std::vector<std::string> HiddenFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string()[0] == '.')
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
