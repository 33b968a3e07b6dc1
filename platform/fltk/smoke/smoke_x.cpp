// smoke_x - the X side of the desktop smoke test: waits for the program's
// windows, lists them and asks them to close the way a window manager does
// (WM_DELETE_WINDOW), so the test needs no window manager or extra tools.
//
//   smoke_x wait SECONDS   waits for a shown, titled top-level window
//   smoke_x list           prints the shown, titled top-level windows
//   smoke_x close [TEXT]   asks the windows whose title holds TEXT to close
//   smoke_x settle SECONDS closes notices and questions shown over or before
//                          the main window (every window but the largest)
//                          until the main window is alone; prints its title
//
// Exit status 0 on success, 1 when nothing was found, 2 without a display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct TopWindow {
    Window id;
    std::string title;
    long area;
};

std::vector<TopWindow> ShownWindows(Display* d)
{
    std::vector<TopWindow> out;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return out;
    for (unsigned i = 0; i < count; i++) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.override_redirect)
            continue;
        char* name = nullptr;
        // The tool bars and their help pop-ups (caption-less windows named
        // by their templates) belong to the main window.
        if (XFetchName(d, children[i], &name) && name) {
            if (strncmp(name, "WindowTool", 10) != 0)
                out.push_back({children[i], name, static_cast<long>(a.width) * a.height});
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return out;
}

void SendClose(Display* d, Window w)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
}

// The main window is the largest; a notice or question shown before it or
// over it is closed (its Cancel or OK) until the main window is alone and
// large enough to be one.
int Settle(Display* d, int seconds)
{
    for (int i = 0; i < seconds * 10; i++) {
        std::vector<TopWindow> shown = ShownWindows(d);
        if (shown.size() == 1 && shown[0].area >= 300L * 200L) {
            printf("main: %s\n", shown[0].title.c_str());
            return 0;
        }
        if (shown.size() >= 2 || (shown.size() == 1 && i % 10 == 9)) {
            const TopWindow* smallest = &shown[0];
            for (const TopWindow& w : shown)
                if (w.area < smallest->area)
                    smallest = &w;
            printf("dismissed: %s\n", smallest->title.c_str());
            SendClose(d, smallest->id);
            usleep(500000);
        }
        usleep(100000);
    }
    return 1;
}

int Close(Display* d, const char* text)
{
    int sent = 0;
    for (const TopWindow& w : ShownWindows(d)) {
        if (text && w.title.find(text) == std::string::npos)
            continue;
        SendClose(d, w.id);
        printf("close: %s\n", w.title.c_str());
        sent++;
    }
    return sent ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: smoke_x wait SECONDS | list | close [TEXT]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        fprintf(stderr, "smoke_x: cannot open the display\n");
        return 2;
    }
    int status = 1;
    if (!strcmp(argv[1], "wait")) {
        const int tenths = (argc > 2 ? atoi(argv[2]) : 10) * 10;
        for (int i = 0; i < tenths && status; i++) {
            std::vector<TopWindow> shown = ShownWindows(d);
            if (!shown.empty()) {
                printf("shown: %s\n", shown.front().title.c_str());
                status = 0;
            } else {
                usleep(100000);
            }
        }
    } else if (!strcmp(argv[1], "settle")) {
        status = Settle(d, argc > 2 ? atoi(argv[2]) : 30);
    } else if (!strcmp(argv[1], "list")) {
        for (const TopWindow& w : ShownWindows(d))
            printf("%s\n", w.title.c_str());
        status = 0;
    } else if (!strcmp(argv[1], "close")) {
        status = Close(d, argc > 2 ? argv[2] : nullptr);
    }
    XCloseDisplay(d);
    return status;
}
