// The FLTK backend record: the event pump, the clock, the pointer, the
// clipboard and the other desktop services.
#include "platform/fltk/fltk_backend.h"
#include "platform/fltk/fltk_internal.h"

#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/font.h"

namespace {

int gFedCount = 0;
// Set once the X library reported the display lost: nothing talks to it
// any more (Xlib would only call its I/O error handler again).
int gDisplayLost = 0;
XIOErrorHandler gXlibIoErrorHandler = nullptr;

// The X library's I/O error (the server gone, or no memory for the
// connection's buffers): the program keeps its work through its hook and
// ends. The handler must not return, or Xlib ends the process itself.
int DisplayLost(Display* display)
{
    if (gDisplayLost)
        _exit(4);
    gDisplayLost = 1;
    if (gDisplayLostHook)
        gDisplayLostHook();
    if (gXlibIoErrorHandler)
        gXlibIoErrorHandler(display);
    _exit(1);
}

int Pump(int timeoutMs)
{
    const int before = gFedCount;
    if (timeoutMs == 0)
        Fl::check();
    else if (timeoutMs < 0)
        Fl::wait();
    else
        Fl::wait(timeoutMs / 1000.0);
    return gFedCount != before ? 1 : 0;
}

DWORD Ticks()
{
    static const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void WarpPointer(int x, int y)
{
    fl_open_display();
    XWarpPointer(fl_display, None, RootWindow(fl_display, fl_screen), 0, 0, 0, 0, x, y);
    XFlush(fl_display);
    // The core placed the pointer itself and knows where: as on the headless
    // backend, the move this makes is not reported as the user's.
    FltkNotePointer(x, y);
}

int QueryPointer(int* x, int* y)
{
    fl_open_display();
    Fl::get_mouse(*x, *y);
    return 1;
}

void ScreenSize(int* width, int* height)
{
    fl_open_display();
    if (width)
        *width = Fl::w();
    if (height)
        *height = Fl::h();
}

void Beep(UINT type) { fl_beep(type == 0x10 ? FL_BEEP_ERROR : type == 0x20 ? FL_BEEP_QUESTION : FL_BEEP_DEFAULT); }

int SetClipboardText(const char* text)
{
    std::string utf8 = FltkUtf8(text ? text : "");
    Fl::copy(utf8.c_str(), static_cast<int>(utf8.size()), 1);
    return 1;
}

// The window of another program waited for: its process, where it goes,
// and how long the program may take to show it.
struct ProgramWindowPlace {
    long pid;
    int x, y, widen;
    int triesLeft;
};

// The largest shown top-level window of process pid (a window manager
// puts it one level down, in its frame), or 0.
Window FindProgramWindow(long pid)
{
    Atom pidAtom = XInternAtom(fl_display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Window found = 0;
    long bestArea = 0;
    auto visit = [&](Window w) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(fl_display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) != Success ||
            !data)
            return;
        long owner = count == 1 && format == 32 ? (long)*reinterpret_cast<unsigned long*>(data) : 0;
        XFree(data);
        XWindowAttributes a;
        if (owner != pid || !XGetWindowAttributes(fl_display, w, &a) || a.map_state != IsViewable)
            return;
        if ((long)a.width * a.height > bestArea)
            found = w, bestArea = (long)a.width * a.height;
    };
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(fl_display, RootWindow(fl_display, fl_screen), &root, &parent, &children, &n))
        return 0;
    for (unsigned i = 0; i < n; i++) {
        visit(children[i]);
        Window r2, p2, *inner = nullptr;
        unsigned m = 0;
        if (XQueryTree(fl_display, children[i], &r2, &p2, &inner, &m)) {
            for (unsigned j = 0; j < m; j++)
                visit(inner[j]);
            if (inner)
                XFree(inner);
        }
    }
    if (children)
        XFree(children);
    return found;
}

void PlaceProgramWindowNow(void* data)
{
    auto* place = static_cast<ProgramWindowPlace*>(data);
    Window w = FindProgramWindow(place->pid);
    XWindowAttributes a;
    if (w && XGetWindowAttributes(fl_display, w, &a)) {
        XMoveResizeWindow(fl_display, w, place->x, place->y, (unsigned)(a.width + place->widen), (unsigned)a.height);
        XFlush(fl_display);
        delete place;
        return;
    }
    if (--place->triesLeft <= 0) {
        delete place;  // the program never showed a window: it stays as it is
        return;
    }
    Fl::repeat_timeout(0.1, PlaceProgramWindowNow, place);
}

// Asked once the program has started; the window comes in its own time,
// so it is looked for every tenth of a second, for 20 seconds at most.
void PlaceProgramWindow(long program, int x, int y, int widen)
{
    fl_open_display();
    Fl::add_timeout(0.1, PlaceProgramWindowNow, new ProgramWindowPlace{program, x, y, widen, 200});
}

// Receives the desktop clipboard's text, which X delivers as an event.
class PasteReceiver : public Fl_Widget {
public:
    PasteReceiver()
        : Fl_Widget(0, 0, 1, 1)
    {
    }
    bool received = false;
    std::string text;
    int handle(int event) override
    {
        if (event != FL_PASTE)
            return 0;
        text = Fl::event_text() ? Fl::event_text() : "";
        received = true;
        return 1;
    }
    void draw() override { }
};

int GetClipboardText(std::string* text)
{
    if (!Fl::first_window())
        return 0;  // X hands the clipboard to a window
    PasteReceiver receiver;
    Fl::paste(receiver, 1);
    // The owner answers through the event loop; wait a moment for it.
    for (int i = 0; i < 40 && !receiver.received; i++)
        Fl::wait(0.025);
    if (!receiver.received)
        return 0;
    if (text)
        *text = receiver.text;
    return 1;
}

void Quit(int code)
{
    if (gDisplayLost)
        return;
    FltkHideAll();
    Fl::flush();
}

const PlatformBackend kFltk = [] {
    PlatformBackend b{};
    b.name = "fltk";
    b.createWindow = FltkCreateWindow;
    b.destroyWindow = FltkDestroyWindow;
    b.showWindow = FltkShowWindow;
    b.moveWindow = FltkMoveWindow;
    b.setTitle = FltkSetTitle;
    b.updateControl = FltkUpdateControl;
    b.setFocus = FltkSetFocus;
    b.maximize = FltkMaximize;
    b.foreground = FltkForeground;
    b.present = FltkPresent;
    b.setMenuBar = FltkSetMenuBar;
    b.trackPopupMenu = FltkTrackPopupMenu;
    b.popupItemRect = FltkPopupItemRect;
    b.pumpEvents = Pump;
    b.tickCount = Ticks;
    b.warpPointer = WarpPointer;
    b.queryPointer = QueryPointer;
    b.setCursor = FltkSetCursorAll;
    b.screenSize = ScreenSize;
    b.beep = Beep;
    b.setClipboardText = SetClipboardText;
    b.getClipboardText = GetClipboardText;
    b.placeProgramWindow = PlaceProgramWindow;
    b.question = nullptr;
    b.quit = Quit;
    b.presentFrame = FltkPresentFrame;
    b.menuBarHeight = kMenuBarHeight;
    return b;
}();

}  // namespace

void FltkNoteFed() { gFedCount++; }

namespace {

// The bytes of the UTF-8 character at p (before end); 0 when none starts there.
int Utf8CharLength(const unsigned char* p, const unsigned char* end)
{
    const int n = *p < 0x80 ? 1 : *p < 0xC2 ? 0 : *p < 0xE0 ? 2 : *p < 0xF0 ? 3 : *p < 0xF5 ? 4 : 0;
    if (n == 0 || end - p < n)
        return 0;
    for (int i = 1; i < n; i++)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return n;
}

bool IsUtf8(const std::string& text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    for (int n; p < end; p += n)
        if ((n = Utf8CharLength(p, end)) == 0)
            return false;
    return true;
}

}  // namespace

std::string FltkUtf8(const std::string& core)
{
    if (IsUtf8(core))
        return core;
    std::string out;
    for (unsigned char c : core) {
        unsigned u = Cp1252ToUnicode(c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

int FltkUtf8Offset(const std::string& core, int at)
{
    at = std::clamp(at, 0, static_cast<int>(core.size()));
    return IsUtf8(core) ? at : static_cast<int>(FltkUtf8(core.substr(0, static_cast<size_t>(at))).size());
}

std::string FltkCp1252(const char* utf8)
{
    std::string out;
    if (!utf8)
        return out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        unsigned u;
        int extra;
        if (*p < 0x80) {
            u = *p;
            extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            u = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            u = *p & 0x0F;
            extra = 2;
        } else {
            u = *p & 0x07;
            extra = 3;
        }
        p++;
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; i++, p++)
            u = (u << 6) | (*p & 0x3F);
        char c = '?';
        if (u < 0x100 && !(u >= 0x80 && u < 0xA0)) {
            c = static_cast<char>(u);
        } else {
            for (unsigned b = 0x80; b < 0xA0; b++)
                if (Cp1252ToUnicode(static_cast<unsigned char>(b)) == u)
                    c = static_cast<char>(b);
        }
        out += c;
    }
    return out;
}

std::string FltkLabelText(const std::string& core)
{
    std::string out;
    for (char c : FltkUtf8(core)) {
        out += c;
        if (c == '@')
            out += '@';
    }
    return out;
}

namespace {

int Dispatch(int event, Fl_Window* window)
{
    if (event == FL_KEYDOWN || event == FL_KEYUP)
        FltkKeysToEnabledWindow();
    return Fl::handle_(event, window);
}

}  // namespace

int FltkOpenDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return 0;
    // Opened here so that a missing display is an answer, not FLTK's exit.
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 0;
    fl_open_display(d);
    // After FLTK's, which ends the program at once.
    gXlibIoErrorHandler = XSetIOErrorHandler(DisplayLost);
    // Buttons take no keyboard focus of their own: Tab, Enter and Esc go to
    // the core's dialog manager, as the dialogs expect.
    Fl::visible_focus(0);
    Fl::event_dispatch(Dispatch);
    Fl::scheme("gtk+");
    // The faces the core measures and draws with (Liberation, in the
    // dialog font's size for controls): a text the layout gave room for
    // fits on the desktop too. A leading ' ', 'B', 'I' or 'P' is the style.
    static const struct {
        Fl_Font font;
        const char* name;
    } kFaces[] = {
        {FL_HELVETICA, " Liberation Sans"},        {FL_HELVETICA_BOLD, "BLiberation Sans"},
        {FL_HELVETICA_ITALIC, "ILiberation Sans"}, {FL_HELVETICA_BOLD_ITALIC, "PLiberation Sans"},
        {FL_COURIER, " Liberation Mono"},          {FL_COURIER_BOLD, "BLiberation Mono"},
        {FL_COURIER_ITALIC, "ILiberation Mono"},   {FL_COURIER_BOLD_ITALIC, "PLiberation Mono"},
        {FL_TIMES, " Liberation Serif"},           {FL_TIMES_BOLD, "BLiberation Serif"},
        {FL_TIMES_ITALIC, "ILiberation Serif"},    {FL_TIMES_BOLD_ITALIC, "PLiberation Serif"},
    };
    for (const auto& face : kFaces)
        Fl::set_font(face.font, face.name);
    return 1;
}

const PlatformBackend* FltkBackend() { return &kFltk; }
