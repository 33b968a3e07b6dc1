// damage_watch - times a program's start to its finished picture from the
// outside, through the X server's damage events, so that any two programs
// are timed alike.
//
//   damage_watch START_NS QUIET_MS TIMEOUT_S
//
// Waits for damage to the screen, then until none has come for QUIET_MS;
// prints the milliseconds from START_NS (CLOCK_REALTIME, as `date +%s%N`)
// to the last damage seen. Exit status 0, 1 on timeout, 2 without a display
// or the damage extension.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/select.h>

namespace {

long long NowNs()
{
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    long long start = atoll(argv[1]);
    long long quiet = atoll(argv[2]) * 1000000LL;
    long long deadline = NowNs() + atoll(argv[3]) * 1000000000LL;
    Display* d = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0;
    if (!d || !XDamageQueryExtension(d, &eventBase, &errorBase))
        return 2;
    Damage damage = XDamageCreate(d, DefaultRootWindow(d), XDamageReportNonEmpty);
    XSync(d, False);
    long long last = 0;
    int fd = ConnectionNumber(d);
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == eventBase + XDamageNotify) {
                last = NowNs();
                XDamageSubtract(d, damage, None, None);
            }
        }
        long long now = NowNs();
        if (last && now - last >= quiet)
            break;
        if (now >= deadline) {
            fprintf(stderr, "damage_watch: timed out\n");
            return 1;
        }
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval tv{0, 5000};
        select(fd + 1, &set, nullptr, nullptr, &tv);
    }
    printf("%.0f\n", (last - start) / 1e6);
    XDamageDestroy(d, damage);
    XCloseDisplay(d);
    return 0;
}
