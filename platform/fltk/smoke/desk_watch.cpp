// desk_watch - the desktop tests' eye on the screen (scripts/desktop_lib.sh).
// It follows the X server's damage events and keeps, in one line of FILE,
// how often the screen has been drawn and the drawing after which nothing
// was drawn for QUIET_MS:
//
//   desk_watch FILE QUIET_MS      FILE holds "DRAWINGS STILL"
//
// The screen holds still when both numbers are equal. The test reads the
// line with the shell's own read, so that a wait starts no program and
// takes no picture of the screen. The line is replaced whole (written
// beside FILE and renamed), so a reader never sees half of it.
//
// Ends when the display goes. Exit status 2 without a display or the damage
// extension (the tests then compare pictures of the screen).
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/select.h>

namespace {

long long NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// The display's connection broke: the server has ended, and so does the watch.
int DisplayGone(Display*)
{
    exit(0);
}

bool Publish(const std::string& path, long long drawings, long long still)
{
    std::string temp = path + ".new";
    FILE* f = fopen(temp.c_str(), "w");
    if (!f)
        return false;
    bool ok = fprintf(f, "%lld %lld\n", drawings, still) > 0;
    ok = fclose(f) == 0 && ok;
    return ok && rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    std::string path = argv[1];
    long long quiet = atoll(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0;
    if (!display || !XDamageQueryExtension(display, &eventBase, &errorBase))
        return 2;
    XSetIOErrorHandler(DisplayGone);
    Damage damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
    XSync(display, False);

    long long drawings = 0, still = 0, lastDrawn = NowMs();
    if (!Publish(path, drawings, still))
        return 2;
    int xfd = ConnectionNumber(display);
    for (;;) {
        bool drawn = false;
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == eventBase + XDamageNotify) {
                XDamageSubtract(display, damage, None, None);
                drawings++;
                drawn = true;
            }
        }
        long long now = NowMs();
        if (drawn) {
            lastDrawn = now;
            Publish(path, drawings, still);
        } else if (still != drawings && now - lastDrawn >= quiet) {
            still = drawings;
            Publish(path, drawings, still);
        }
        // Sleep until the server says something or the quiet time may be up.
        fd_set set;
        FD_ZERO(&set);
        FD_SET(xfd, &set);
        long long wait = still != drawings ? quiet - (now - lastDrawn) : 1000;
        if (wait < 1)
            wait = 1;
        timeval tv{static_cast<time_t>(wait / 1000), static_cast<suseconds_t>(wait % 1000 * 1000)};
        select(xfd + 1, &set, nullptr, nullptr, &tv);
    }
}
