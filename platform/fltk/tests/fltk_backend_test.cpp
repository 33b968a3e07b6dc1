// The desktop backend on a real X display (Xvfb in CI): what a window
// draws reaches the screen below its menu bar, the desktop's close request
// becomes WM_CLOSE, controls mirror the core and report the user's actions,
// the pointer warps. Skipped when no display can be opened.
#include <gtest/gtest.h>

#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input_.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/fltk/fltk_backend.h"
#include "platform/fltk/fltk_internal.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/midi.h"
#include "platform/msgbox.h"
#include "platform/wincore.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace {

std::vector<UINT> gMessages;
std::vector<WPARAM> gCommands;

LRESULT TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    gMessages.push_back(message);
    if (message == WM_COMMAND)
        gCommands.push_back(wParam);
    if (message == WM_CLOSE)
        return 0;  // the test decides when the window goes
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT BlueProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &r, blue);
        DeleteObject(blue);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Runs the queue for a while, as the program's loop would.
void RunQueue(int ms)
{
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    MSG msg;
    while (GetTickCount() < end) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        Fl::wait(0.01);
    }
}

// Runs the queue until done() holds, at most a few seconds (the X server
// answers in its own time); returns whether it came true.
template <class Done> bool RunQueueUntil(Done done)
{
    for (int i = 0; i < 500; i++) {
        if (done())
            return true;
        RunQueue(10);
    }
    return done();
}

// The screen colours of the width x height rectangle at (x, y) of the
// top-level window (its menu bar included), row by row; empty when the
// screen gives none.
std::vector<uint32_t> ScreenPixels(HWND hwnd, int x, int y, int width, int height)
{
    Fl_Window* win = static_cast<Fl_Window*>(FltkWidgetOf(hwnd));
    XImage* image = XGetImage(fl_display, fl_xid(win), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    if (!image)
        return pixels;
    for (int row = 0; row < height; row++)
        for (int column = 0; column < width; column++)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

// The screen colour at (x, y) of the window's client area (below its menu bar).
uint32_t ScreenPixel(HWND hwnd, int x, int y)
{
    const std::vector<uint32_t> pixel = ScreenPixels(hwnd, x, y + kMenuBarHeight, 1, 1);
    return pixel.empty() ? 0xFFFFFFFFu : pixel[0];
}

class FltkBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int display = -1;
        if (display < 0) {
            display = FltkOpenDisplay();
            if (display) {
                SetPlatformBackend(FltkBackend());
                WNDCLASS wc;
                wc.lpfnWndProc = TestProc;
                wc.lpszClassName = "FltkTestMain";
                wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
                RegisterClass(&wc);
                WNDCLASS child;
                child.lpfnWndProc = BlueProc;
                child.lpszClassName = "FltkTestBlue";
                RegisterClass(&child);
            }
        }
        if (!display)
            GTEST_SKIP() << "no X display";
        gMessages.clear();
        gCommands.clear();
    }
    void TearDown() override
    {
        for (HWND h : made)
            if (IsWindow(h))
                DestroyWindow(h);
        RunQueue(50);
    }
    HWND MakeMain(HMENU menu)
    {
        HWND h = CreateWindow("FltkTestMain", "Backend test", WS_OVERLAPPEDWINDOW, 40, 60, 320, 200, nullptr, menu,
                              nullptr, nullptr);
        made.push_back(h);
        return h;
    }
    std::vector<HWND> made;
};

TEST_F(FltkBackendTest, FramebuffersReachTheScreenBelowTheMenuBar)
{
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 100, "&Open");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(file), "&File");
    HWND main = MakeMain(bar);
    ASSERT_NE(main, nullptr);
    HWND child = CreateWindow("FltkTestBlue", "", WS_CHILD | WS_VISIBLE, 100, 50, 60, 40, main,
                              reinterpret_cast<HMENU>(uintptr_t{5}), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    ShowWindow(main, SW_SHOW);
    UpdateWindow(main);
    RunQueueUntil([&] { return ScreenPixel(main, 120, 60) == 0x0000FFu; });
    EXPECT_EQ(ScreenPixel(main, 10, 10), 0xFF0000u);   // the class background
    EXPECT_EQ(ScreenPixel(main, 120, 60), 0x0000FFu);  // the child's own picture
    EXPECT_EQ(ScreenPixel(main, 99, 60), 0xFF0000u);
    // Drawing outside a paint shows too.
    HDC dc = GetDC(main);
    RECT r{0, 150, 20, 170};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(main, dc);
    RunQueueUntil([&] { return ScreenPixel(main, 5, 155) == 0x000000u; });
    EXPECT_EQ(ScreenPixel(main, 5, 155), 0x000000u);
}

// The main window's titles as its menu bar holds them.
HMENU MainWindowTitles()
{
    HMENU bar = CreateMenu();
    for (const char* title :
         {"&File", "&Edit", "&Search", "&Modes", "M&isc", "Prefa&bs", "&Check", "&Options", "&UserTools", "&Help"}) {
        HMENU popup = CreatePopupMenu();
        AppendMenu(popup, MF_STRING, 100, "&Open");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(popup), title);
    }
    return bar;
}

TEST_F(FltkBackendTest, TheMenuRowsStripShowsBesideTheTitlesNeverOverOne)
{
    // Less than twice as wide as the titles, as the main window at 1024x700.
    const int width = 700;
    // A window without a caption has no frame strip: its bar shows the
    // titles alone.
    HWND framed = CreateWindow("FltkTestMain", "Framed", WS_OVERLAPPEDWINDOW, 0, 0, width, 100, nullptr,
                               MainWindowTitles(), nullptr, nullptr);
    HWND bare = CreateWindow("FltkTestMain", "Bare", WS_POPUP, 0, 200, width, 100, nullptr, MainWindowTitles(), nullptr,
                             nullptr);
    made.push_back(framed);
    made.push_back(bare);
    ShowWindow(framed, SW_SHOW);
    ShowWindow(bare, SW_SHOW);
    // The strip's whole menu row in a colour of its own.
    const uint32_t green = 0x008000u;
    HDC dc = GetWindowDC(framed);
    RECT row{0, GetSystemMetrics(SM_CYCAPTION), width, GetWindowFrameHeight(framed)};
    HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
    FillRect(dc, &row, brush);
    DeleteObject(brush);
    ReleaseDC(framed, dc);
    // Both bars are drawn once the strip shows and the bare bar's middle row
    // ends in the colour the other's has before its first title.
    std::vector<uint32_t> withStrip, titlesAlone;
    const size_t middle = static_cast<size_t>(kMenuBarHeight / 2 * width);
    RunQueueUntil([&] {
        withStrip = ScreenPixels(framed, 0, 0, width, kMenuBarHeight);
        titlesAlone = ScreenPixels(bare, 0, 0, width, kMenuBarHeight);
        return std::count(withStrip.begin(), withStrip.end(), green) > 0 && titlesAlone.size() == withStrip.size() &&
               titlesAlone[middle + width - 6] == withStrip[middle + kMenuTitlesIndent];
    });
    ASSERT_EQ(withStrip.size(), titlesAlone.size());
    int stripLeft = width;
    for (size_t i = 0; i < withStrip.size(); i++)
        if (withStrip[i] == green)
            stripLeft = std::min(stripLeft, static_cast<int>(i % width));
    ASSERT_LT(stripLeft, width) << "the strip shows";
    // Left of the strip the bar is the bar of the titles alone; right of it
    // that bar holds no title, only the colour each row of its box has at
    // the bar's end.
    int covered = 0, beyond = 0;
    for (int y = 3; y < kMenuBarHeight - 3; y++)
        for (int x = 0; x < width - 3; x++) {
            const size_t i = static_cast<size_t>(y * width + x);
            if (x < stripLeft)
                covered += withStrip[i] != titlesAlone[i];
            else
                beyond += titlesAlone[i] != titlesAlone[static_cast<size_t>(y * width + width - 6)];
        }
    EXPECT_EQ(covered, 0) << "pixels of the titles differ beside the strip";
    EXPECT_EQ(beyond, 0) << "pixels of titles lie where the strip shows";
}

TEST_F(FltkBackendTest, TheDesktopsCloseRequestBecomesWmClose)
{
    HWND main = MakeMain(nullptr);
    ShowWindow(main, SW_SHOW);
    Fl_Window* win = static_cast<Fl_Window*>(FltkWidgetOf(main));
    RunQueueUntil([&] { return win->shown() && fl_xid(win) != 0; });
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = fl_xid(win);
    ev.xclient.message_type = XInternAtom(fl_display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(fl_display, "WM_DELETE_WINDOW", False));
    XSendEvent(fl_display, fl_xid(win), False, NoEventMask, &ev);
    XFlush(fl_display);
    EXPECT_TRUE(
        RunQueueUntil([] { return std::find(gMessages.begin(), gMessages.end(), WM_CLOSE) != gMessages.end(); }));
    EXPECT_TRUE(IsWindow(main));
}

TEST_F(FltkBackendTest, TheUsersResizeBecomesWmSizeAndANewPicture)
{
    HWND main = MakeMain(nullptr);
    ShowWindow(main, SW_SHOW);
    Fl_Window* win = static_cast<Fl_Window*>(FltkWidgetOf(main));
    RunQueueUntil([&] { return win->shown() && fl_xid(win) != 0; });
    gMessages.clear();
    win->resize(win->x(), win->y(), 400, 260);  // as the window manager would
    RunQueueUntil([] { return std::find(gMessages.begin(), gMessages.end(), WM_SIZE) != gMessages.end(); });
    EXPECT_NE(std::find(gMessages.begin(), gMessages.end(), WM_SIZE), gMessages.end());
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 260);
    Framebuffer* fb = GetWindowFramebuffer(main);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->width, 400);
    EXPECT_EQ(fb->height, 260);
}

TEST_F(FltkBackendTest, ControlsMirrorTheCoreAndReportTheUser)
{
    HWND main = MakeMain(nullptr);
    HWND box = CreateWindow(WC_BUTTON, "&Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 10, 100, 20, main,
                            reinterpret_cast<HMENU>(uintptr_t{11}), nullptr, nullptr);
    HWND edit = CreateWindow(WC_EDIT, "start", WS_CHILD | WS_VISIBLE, 10, 40, 100, 22, main,
                             reinterpret_cast<HMENU>(uintptr_t{12}), nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(edit, nullptr);
    ShowWindow(main, SW_SHOW);
    RunQueue(200);
    Fl_Button* check = dynamic_cast<Fl_Button*>(FltkWidgetOf(box));
    Fl_Input_* input = dynamic_cast<Fl_Input_*>(FltkWidgetOf(edit));
    ASSERT_NE(check, nullptr);
    ASSERT_NE(input, nullptr);
    EXPECT_STREQ(input->value(), "start");

    // The core's state shows in the widgets.
    SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(check->value(), 1);
    SetWindowText(edit, "from core");
    EXPECT_STREQ(input->value(), "from core");

    // The user's click toggles the automatic box and notifies the parent.
    check->do_callback();
    RunQueue(50);
    EXPECT_EQ(GetButtonCheck(box), BST_UNCHECKED);
    EXPECT_EQ(check->value(), 0);
    EXPECT_NE(std::find(gCommands.begin(), gCommands.end(), MAKEWPARAM(11, BN_CLICKED)), gCommands.end());

    // Typing reaches the core's text and EN_CHANGE.
    input->value("typed");
    input->do_callback();
    RunQueue(50);
    char text[32] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "typed");
    EXPECT_NE(std::find(gCommands.begin(), gCommands.end(), MAKEWPARAM(12, EN_CHANGE)), gCommands.end());

    // Disabling greys the widget.
    EnableWindow(box, 0);
    EXPECT_FALSE(check->active());
}

TEST_F(FltkBackendTest, PointerWarpMovesTheDesktopPointer)
{
    HWND main = MakeMain(nullptr);
    ShowWindow(main, SW_SHOW);
    RunQueue(100);
    SetCursorPos(123, 145);
    Window root, child;
    int rx = 0, ry = 0, wx, wy;
    unsigned mask;
    XQueryPointer(fl_display, DefaultRootWindow(fl_display), &root, &child, &rx, &ry, &wx, &wy, &mask);
    EXPECT_EQ(rx, 123);
    EXPECT_EQ(ry, 145);
}

TEST_F(FltkBackendTest, TextCrossesTheDesktopClipboard)
{
    HWND main = MakeMain(nullptr);
    ShowWindow(main, SW_SHOW);
    RunQueue(100);
    const PlatformBackend* b = FltkBackend();
    // Text of older files (Windows-1252) reaches the desktop as its
    // characters; the desktop's text comes back as UTF-8, the core's text.
    ASSERT_EQ(b->setClipboardText("Caf\xE9 linedef"), 1);  // Windows-1252 e acute
    std::string back;
    ASSERT_EQ(b->getClipboardText(&back), 1);
    EXPECT_EQ(back, "Caf\xC3\xA9 linedef");
    ASSERT_EQ(b->setClipboardText("MAP01 \xE5\x90\x8D\xE5\x89\x8D"), 1);  // UTF-8
    ASSERT_EQ(b->getClipboardText(&back), 1);
    EXPECT_EQ(back, "MAP01 \xE5\x90\x8D\xE5\x89\x8D");
}

// File and printer names outside ASCII (UTF-8 in the core) show in the
// widgets as they are, and what the user types comes to the core as it is
// typed; text of older files (Windows-1252) still shows as its characters.
TEST_F(FltkBackendTest, NamesOutsideAsciiPassThroughTheControlsAsUtf8)
{
    const std::string odd = "Odd_\xC3\x9Cn\xC3\xAF"
                            "c\xC3\xB6"
                            "d\xC3\xA9_\xE5\x90\x8D\xE5\x89\x8D";  // Odd_Ünïcödé_名前
    const std::string typed = "/tmp/Pr\xC3\xBC"
                              "fung-\xE5\x90\x8D\xE5\x89\x8D.pdf";  // Prüfung-名前.pdf
    HWND main = MakeMain(nullptr);
    HWND edit = CreateWindow(WC_EDIT, odd.c_str(), WS_CHILD | WS_VISIBLE, 10, 10, 200, 22, main,
                             reinterpret_cast<HMENU>(uintptr_t{21}), nullptr, nullptr);
    HWND list = CreateWindow(WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 10, 40, 200, 80, main,
                             reinterpret_cast<HMENU>(uintptr_t{22}), nullptr, nullptr);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(odd.c_str()));
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Caf\xE9"));  // Windows-1252 e acute
    ShowWindow(main, SW_SHOW);
    RunQueue(100);
    Fl_Input_* input = dynamic_cast<Fl_Input_*>(FltkWidgetOf(edit));
    Fl_Browser* browser = dynamic_cast<Fl_Browser*>(FltkWidgetOf(list));
    ASSERT_NE(input, nullptr);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(std::string(input->value()), odd);
    ASSERT_EQ(browser->size(), 2);
    EXPECT_EQ(std::string(browser->text(1)), odd);
    EXPECT_EQ(std::string(browser->text(2)), "Caf\xC3\xA9");
    input->value(typed.c_str());
    input->do_callback();
    RunQueue(50);
    EXPECT_EQ(GetWindowTextString(edit), typed);
    // The core's selection of the whole name is the widget's.
    SendMessage(edit, EM_SETSEL, 0, -1);
    RunQueue(50);
    EXPECT_EQ(input->mark(), 0);
    EXPECT_EQ(input->position(), static_cast<int>(typed.size()));
}

}  // namespace

// A MIDI file through FluidSynth to ALSA's default device (pointed at a
// file): it sounds, its end is told to the window, a missing sound font is
// an error; a short sound goes the same way.
TEST_F(FltkBackendTest, MidiAndSoundReachAlsasDevice)
{
    char folder[] = "/tmp/vosk-fltk-midi-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    std::string dir = folder;
    {
        FILE* f = fopen((dir + "/.asoundrc").c_str(), "w");
        fprintf(f, "pcm.!default { type file slave.pcm \"null\" file \"%s/alsa.wav\" format \"wav\" }\n", folder);
        fclose(f);
    }
    setenv("HOME", folder, 1);
    // One note of a quarter second.
    const unsigned char song[] = {'M', 'T', 'h', 'd', 0,  0, 0,    6,  0,   0,  0,    1,  0, 96, 'M',  'T',  'r',
                                  'k', 0,   0,   0,   13, 0, 0x90, 60, 100, 48, 0x80, 60, 0, 0,  0xFF, 0x2F, 0};
    std::string path = dir + "/note.mid";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(song, 1, sizeof song, f);
    fclose(f);
    HWND main = MakeMain(nullptr);
    ASSERT_EQ(MidiPlayFile(main, path.c_str()), 0);
    EXPECT_TRUE(MidiPlaying());
    EXPECT_TRUE(
        RunQueueUntil([] { return std::find(gMessages.begin(), gMessages.end(), MM_MCINOTIFY) != gMessages.end(); }));
    EXPECT_FALSE(MidiPlaying());
    struct stat st { };
    EXPECT_EQ(stat((dir + "/alsa.wav").c_str(), &st), 0);
    EXPECT_GT(st.st_size, 44);
    std::string font = gMidiSoundFont;
    gMidiSoundFont = dir + "/none.sf2";
    EXPECT_EQ(MidiPlayFile(main, path.c_str()), MIDI_ERROR_NO_SOUNDFONT);
    gMidiSoundFont = font;
    // A short sound: 100 samples at 11,025 Hz reach the device whole.
    unlink((dir + "/alsa.wav").c_str());
    std::vector<unsigned char> samples(100, 200);
    EXPECT_EQ(PlayPcm(samples.data(), samples.size(), 8, 1, 11025, "test", SND_SYNC), 1);
    f = fopen((dir + "/alsa.wav").c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<unsigned char> wav(1000);
    wav.resize(fread(wav.data(), 1, wav.size(), f));
    fclose(f);
    ASSERT_EQ(wav.size(), 144u);
    EXPECT_EQ(std::vector<unsigned char>(wav.begin() + 44, wav.end()), samples);
}

// A sound whose device does not open (ALSA's default is a card that is not
// there) answers 0 and says why, as a song does.
TEST_F(FltkBackendTest, ASoundWithoutADeviceSaysWhy)
{
    char folder[] = "/tmp/vosk-fltk-nodevice-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string conf = std::string(folder) + "/alsa.conf";
    FILE* f = fopen(conf.c_str(), "w");
    ASSERT_TRUE(f);
    fprintf(f, "pcm.!default { type hw card 99 }\n");
    fclose(f);
    // ALSA reads a user's settings once a process; a settings file of its
    // own is read again whenever its name changes.
    setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    std::vector<unsigned char> samples(100, 200);
    EXPECT_EQ(PlayPcm(samples.data(), samples.size(), 8, 1, 11025, "test", SND_ASYNC), 0);
    EXPECT_STREQ(SoundOutputError(), "no sound output");
    unsetenv("ALSA_CONFIG_PATH");
    unlink(conf.c_str());
    rmdir(folder);
}

// ---- texts that fit ----------------------------------------------------------

// A control's text as it is shown: '&' marks the next letter, "&&" is one '&'.
std::string ShownText(const std::string& text, bool prefix)
{
    if (!prefix)
        return text;
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '&' && i + 1 < text.size())
            i++;
        out += text[i];
    }
    return out;
}

// Each control of dlg whose text (measured in the font its widget draws
// with) is wider than the room its rectangle leaves, or, for a static,
// taller once wrapped: "template: text (needed > room)".
std::vector<std::string> OverflowingTexts(HWND dlg, const std::string& name)
{
    std::vector<std::string> faults;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        Fl_Widget* w = FltkWidgetOf(c);
        const WindowKind kind = GetWindowKind(c);
        const DWORD style = GetWindowStyle(c);
        const std::string text =
            ShownText(GetWindowTextString(c), !(style & SS_NOPREFIX) || kind != WINDOW_KIND_STATIC);
        if (!w || text.empty())
            continue;
        fl_font(w->labelfont(), w->labelsize());
        std::string utf8 = FltkUtf8(text);
        int need = 0, room = 0, needH = 0, roomH = w->h();
        switch (kind) {
        case WINDOW_KIND_PUSHBUTTON:
            need = static_cast<int>(fl_width(utf8.c_str()));
            room = w->w() - Fl::box_dw(w->box());
            break;
        case WINDOW_KIND_CHECKBOX:
        case WINDOW_KIND_RADIOBUTTON:
            need = static_cast<int>(fl_width(utf8.c_str()));
            // The box, then the text (the layout of FLTK's light buttons).
            room = (style & BS_PUSHLIKE) ? w->w() - Fl::box_dw(w->box())
                                         : w->w() - w->labelsize() - 2 * (Fl::box_dx(w->box()) + 2);
            break;
        case WINDOW_KIND_GROUPBOX:
            need = static_cast<int>(fl_width(utf8.c_str())) + 8;
            room = w->w();
            break;
        case WINDOW_KIND_STATIC: {
            const DWORD type = style & 0x1F;
            if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT)
                continue;
            // Wrapped at the static's width, as it is drawn; a word wider
            // than the static shows in the measured width.
            need = w->w();
            fl_measure(utf8.c_str(), need, needH, 0);
            room = w->w();
            break;
        }
        default: continue;
        }
        if (need > room || needH > roomH)
            faults.push_back(name + ": \"" + text + "\" (" + std::to_string(need) + "x" + std::to_string(needH) +
                             " > " + std::to_string(room) + "x" + std::to_string(roomH) + ")");
    }
    return faults;
}

intptr_t QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? 1 : 0; }

LRESULT PlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(FltkBackendTest, EveryTemplatesTextsFitTheirControls)
{
    HWND main = MakeMain(nullptr);
    std::vector<std::string> faults;
    int opened = 0;
    for (const DialogTemplate* t : AllDialogTemplates()) {
        // The editor's own windows inside the templates stand in as plain ones.
        for (const DialogItem& item : t->items) {
            WNDCLASS wc;
            if (!GetClassInfo(nullptr, item.className.c_str(), &wc)) {
                wc = WNDCLASS{};
                wc.lpfnWndProc = PlainWindowProc;
                wc.lpszClassName = item.className.c_str();
                RegisterClass(&wc);
            }
        }
        DialogTemplate shown = *t;
        shown.style |= WS_VISIBLE;
        HWND dlg = CreateDialogIndirectParam(nullptr, &shown, main, QuietDialogProc, 0);
        if (!dlg) {
            ADD_FAILURE() << t->name << " cannot be opened";
            continue;
        }
        opened++;
        // The longest texts the editor puts in at run time.
        static const struct {
            const char* dialog;
            int id;
            const char* text;
        } kLongest[] = {
            {"Input1", 71, "New Ceiling Height"},
            {"Input1", 1168, "-32000 to 32000"},
            {"InputTxt", 1169, "Save PWAD name"},
            {"Save", 1168, "E1M1 - C:\\DOOM\\WADS\\A_LONG_NAME.WAD"},
        };
        for (const auto& l : kLongest)
            if (SameName(t->name, l.dialog))
                SetDlgItemText(dlg, l.id, l.text);
        RunQueue(20);
        for (const std::string& f : OverflowingTexts(dlg, t->name))
            faults.push_back(f);
        DestroyWindow(dlg);
    }
    EXPECT_GT(opened, 50);
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts do not fit:\n" << all;
}

TEST_F(FltkBackendTest, MessageBoxesHoldTheirTextsWrappedLinesIncluded)
{
    HWND main = MakeMain(nullptr);
    struct Case {
        const char* text;
        unsigned flags;
    };
    const Case cases[] = {
        {"PNAMES count is corrupt: the lump says 4294967295 patches but holds room for 12; the count is shown here so "
         "that a mapper can compare it with what the WAD file really holds, and this line is long on purpose",
         MB_OK | MB_ICONSTOP},
        {"Range Error\nThe number you entered is outside the range.\nContinue?", MB_YESNOCANCEL | MB_ICONQUESTION},
        {"Abort, retry or ignore the write of C:\\DOOM\\WADS\\A_VERY_LONG_FOLDER_NAME\\MAP01_WITH_UNDERSCORES.WAD",
         MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION},
        {"OK", MB_OKCANCEL},
        {"Retry?", MB_RETRYCANCEL | MB_ICONINFORMATION},
        {"Yes or no", MB_YESNO},
    };
    for (const Case& c : cases) {
        DialogTemplate box = BuildMessageBoxTemplate(c.text, "Voskmar Error", c.flags);
        box.style |= WS_VISIBLE;
        HWND dlg = CreateDialogIndirectParam(nullptr, &box, main, QuietDialogProc, 0);
        ASSERT_NE(dlg, nullptr);
        RunQueue(20);
        std::vector<std::string> faults = OverflowingTexts(dlg, "message box");
        EXPECT_TRUE(faults.empty()) << faults.front();
        DestroyWindow(dlg);
    }
}

intptr_t TagPromptProc(HWND dlg, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
        SetDlgItemText(dlg, 70, "1");
    return message == WM_INITDIALOG ? 1 : 0;
}

// Typing a character into the widget as the desktop's key press would.
void TypeInto(Fl_Widget* w, const char* text)
{
    for (const char* c = text; *c; c++) {
        char one[2] = {*c, 0};
        Fl::e_keysym = static_cast<unsigned char>(*c);
        Fl::e_text = one;
        Fl::e_length = 1;
        w->handle(FL_KEYBOARD);
    }
    Fl::e_text = nullptr;
    Fl::e_length = 0;
}

TEST_F(FltkBackendTest, AnEditFocusedAsItsDialogOpensHasItsWholeTextSelected)
{
    HWND main = MakeMain(nullptr);
    ShowWindow(main, SW_SHOW);
    DialogTemplate prompt = *FindDialogTemplate("Input1");
    prompt.style |= WS_VISIBLE;
    HWND dlg = CreateDialogIndirectParam(nullptr, &prompt, main, TagPromptProc, 0);
    ASSERT_NE(dlg, nullptr);
    RunQueue(100);
    HWND edit = GetDlgItem(dlg, 70);
    Fl_Input_* input = dynamic_cast<Fl_Input_*>(FltkWidgetOf(edit));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(std::min(input->position(), input->mark()), 0);
    EXPECT_EQ(std::max(input->position(), input->mark()), 1);
    // Typing replaces the old value; the core's later changes leave the caret.
    TypeInto(input, "42");
    RunQueue(50);
    char text[16] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "42");
    EnableWindow(edit, 1);
    EXPECT_EQ(input->position(), 2);
    // The core selecting again shows again.
    SendMessage(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(input->mark(), 0);
    EXPECT_EQ(input->position(), 2);
    DestroyWindow(dlg);
}

TEST_F(FltkBackendTest, EndInAListShowsTheLastItemOnTheLastRow)
{
    HWND main = MakeMain(nullptr);
    HWND list = CreateWindow(WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 10, 10, 200, 120, main,
                             reinterpret_cast<HMENU>(uintptr_t{20}), nullptr, nullptr);
    for (int i = 0; i < 40; i++)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("MAP" + std::to_string(i + 1)).c_str()));
    ShowWindow(main, SW_SHOW);
    RunQueue(100);
    Fl_Browser* browser = dynamic_cast<Fl_Browser*>(FltkWidgetOf(list));
    ASSERT_NE(browser, nullptr);
    int rows = 0;
    for (int i = 1; i <= 40; i++)
        rows += browser->displayed(i);
    ASSERT_GT(rows, 3);
    SendMessage(list, LB_SETCURSEL, 39, 0);  // what End does
    RunQueue(50);
    EXPECT_TRUE(browser->displayed(40));
    EXPECT_EQ(browser->topline(), 40 - rows + 1) << "the page below the last item is empty";
    SendMessage(list, LB_SETCURSEL, 0, 0);  // Home
    RunQueue(50);
    EXPECT_EQ(browser->topline(), 1);
}

TEST_F(FltkBackendTest, LinesAddedInOneStepAllShowInTheList)
{
    HWND main = MakeMain(nullptr);
    HWND list = CreateWindow(WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 10, 10, 200, 120, main,
                             reinterpret_cast<HMENU>(uintptr_t{20}), nullptr, nullptr);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("FIRST"));
    std::vector<std::string> lines;
    for (int i = 0; i < 40000; i++)
        lines.push_back(std::string("L").append(std::to_string(i)));  // not "L" + ...: -Wrestrict misfires
    EXPECT_EQ(AddListBoxStrings(list, lines), 40001);
    ShowWindow(main, SW_SHOW);
    RunQueue(50);
    Fl_Browser* browser = dynamic_cast<Fl_Browser*>(FltkWidgetOf(list));
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->size(), 40001);
    EXPECT_STREQ(browser->text(1), "FIRST");
    EXPECT_STREQ(browser->text(40001), "L39999");
}

// Where the core saw the pointer when each key went down.
std::vector<POINT> gKeyPoints;
LRESULT KeyPointProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        gKeyPoints.push_back(p);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(FltkBackendTest, AKeyActsAtThePointerOfItsOwnEvent)
{
    WNDCLASS wc;
    wc.lpfnWndProc = KeyPointProc;
    wc.lpszClassName = "FltkTestKeyPoint";
    RegisterClass(&wc);
    HWND main = CreateWindow("FltkTestKeyPoint", "Keys", WS_OVERLAPPEDWINDOW, 40, 60, 320, 200, nullptr, nullptr,
                             nullptr, nullptr);
    made.push_back(main);
    ShowWindow(main, SW_SHOW);
    RunQueue(100);
    Fl_Window* win = static_cast<Fl_Window*>(FltkWidgetOf(main));
    // The pointer moved to (200, 150) and the key came before the motion.
    Fl::e_x = 200;
    Fl::e_y = 150;
    Fl::e_keysym = '1';
    Fl::e_text = const_cast<char*>("1");
    Fl::e_length = 1;
    Fl::e_state = 0;
    gKeyPoints.clear();
    win->handle(FL_KEYDOWN);
    Fl::e_text = nullptr;
    Fl::e_length = 0;
    RunQueue(50);
    ASSERT_EQ(gKeyPoints.size(), 1u);
    EXPECT_EQ(gKeyPoints[0].x, 200);
    EXPECT_EQ(gKeyPoints[0].y, 150);
}

// The X stacking position of a top-level window (higher is nearer the user);
// -1 when it is not mapped.
int StackingIndex(HWND hwnd)
{
    Fl_Window* win = static_cast<Fl_Window*>(FltkWidgetOf(hwnd));
    if (!win || !win->shown())
        return -1;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(fl_display, DefaultRootWindow(fl_display), &root, &parent, &children, &count);
    int index = -1;
    for (unsigned i = 0; i < count; i++)
        if (children[i] == fl_xid(win))
            index = static_cast<int>(i);
    if (children)
        XFree(children);
    return index;
}

TEST_F(FltkBackendTest, APopupTipShowsAboveItsOwner)
{
    HWND main = MakeMain(nullptr);
    ShowWindow(main, SW_SHOW);
    RunQueue(100);
    HWND tip = CreateWindowEx(WS_EX_TOOLWINDOW, "static", "48 Armor Helmet (2015)", WS_POPUP | WS_VISIBLE, 100, 120,
                              140, 14, main, nullptr, nullptr, nullptr);
    made.push_back(tip);
    ASSERT_NE(tip, nullptr);
    RunQueueUntil([&] { return StackingIndex(tip) >= 0; });
    // The main window keeps the keyboard; the pointer keeps moving over the map below it.
    SetFocus(main);
    for (int i = 0; i < 5; i++) {
        PlatformMouseEvent(main, WM_MOUSEMOVE, 90 + i, 110, 0);
        RunQueue(20);
    }
    EXPECT_GT(StackingIndex(tip), StackingIndex(main));
}

// The name window lists and scripts see (WM_NAME).
std::string XWindowName(HWND hwnd)
{
    Fl_Window* win = static_cast<Fl_Window*>(FltkWidgetOf(hwnd));
    char* name = nullptr;
    if (!win || !win->shown() || !XFetchName(fl_display, fl_xid(win), &name) || !name)
        return "";
    std::string out = name;
    XFree(name);
    return out;
}

TEST_F(FltkBackendTest, WindowsWithoutACaptionAreListedByName)
{
    HWND main = MakeMain(nullptr);
    ShowWindow(main, SW_SHOW);
    DialogTemplate prompt = *FindDialogTemplate("Input1");
    ASSERT_TRUE(prompt.caption.empty());
    prompt.style |= WS_VISIBLE;
    HWND dlg = CreateDialogIndirectParam(nullptr, &prompt, main, QuietDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    RunQueueUntil([&] { return !XWindowName(dlg).empty(); });
    EXPECT_EQ(XWindowName(dlg), "Input1");
    // A caption-less window named by its procedure keeps that name.
    SetWindowText(dlg, "NumSizeError");
    RunQueueUntil([&] { return XWindowName(dlg) == "NumSizeError"; });
    EXPECT_EQ(XWindowName(dlg), "NumSizeError");
    DestroyWindow(dlg);
}

// The screen colour at screen (x, y).
uint32_t ScreenPixelAt(int x, int y)
{
    XImage* image = XGetImage(fl_display, DefaultRootWindow(fl_display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xFFFFFFFFu;
    uint32_t p = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
}

TEST_F(FltkBackendTest, AModelessPanelShowsOverItsOwnerWhileTheOwnerKeepsTheKeyboard)
{
    HWND main = MakeMain(nullptr);
    ShowWindow(main, SW_SHOW);
    UpdateWindow(main);
    RunQueue(100);
    const DialogTemplate* panel = FindDialogTemplate("Instruction3DView");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->style & WS_VISIBLE);
    HWND help = CreateDialogIndirectParam(nullptr, panel, main, QuietDialogProc, 0);
    ASSERT_NE(help, nullptr);
    SetFocus(main);
    // The owner's loop takes input only, as the view point pick does.
    RECT place;
    GetWindowRect(help, &place);
    const int x = place.left + 4, y = place.top + 4;
    const uint32_t face = ColorRefToPixel(GetSysColor(COLOR_BTNFACE)) & 0xFFFFFF;
    MSG msg;
    for (int i = 0; i < 300 && ScreenPixelAt(x, y) != face; i++) {
        while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) { }
        Fl::wait(0.01);
    }
    EXPECT_GT(StackingIndex(help), StackingIndex(main));
    EXPECT_EQ(ScreenPixelAt(x, y), face) << "the panel is not painted";
    DestroyWindow(help);
}

TEST_F(FltkBackendTest, TheMainWindowsStatusPartsHoldTheirLongestTexts)
{
    // The main window's parts (right edges) in the edit modes and the
    // longest text each shows.
    const int rights[13] = {72, 64, 64, 150, 210, 264, 334, 414, 494, 564, 662, 754, 854};
    const char* const texts[13] = {
        "VERTEXES",    "",           "",         "Scale 99.99",   "Grid 1024",    "Speed 99",  "Snap=OFF",
        "AutoSel=OFF", "Change=YES", "Node=YES", "Center=Object", "AutoEdit=OFF", "3DEdit=OFF"};
    HWND main = MakeMain(nullptr);
    MoveWindow(main, 0, 0, 900, 200, 1);
    HWND bar = CreateStatusWindow(WS_CHILD | WS_VISIBLE, "", main, 99);
    ASSERT_NE(bar, nullptr);
    SendMessage(bar, SB_SETPARTS, 13, reinterpret_cast<LPARAM>(rights));
    for (int i = 0; i < 13; i++)
        SendMessage(bar, SB_SETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(texts[i]));
    ShowWindow(main, SW_SHOW);
    RunQueue(50);
    Fl_Widget* w = FltkWidgetOf(bar);
    ASSERT_NE(w, nullptr);
    fl_font(FL_HELVETICA, kDialogFontEm);
    std::string faults;
    int left = 0;
    for (int i = 0; i < 13; i++) {
        const int right = rights[i];
        if (right > left) {
            const int need = static_cast<int>(fl_width(texts[i])), room = FltkStatusPartTextRoom(left, right);
            if (need > room)
                faults += std::string(texts[i]) + " (" + std::to_string(need) + " > " + std::to_string(room) + ") ";
            left = right;
        }
    }
    EXPECT_EQ(faults, "");
}

// The screen pixels of the widget's rectangle that are near black (text),
// as (x, y) from the widget's top left; the window is main.
std::vector<std::pair<int, int>> InkOf(HWND main, Fl_Widget* w)
{
    std::vector<std::pair<int, int>> ink;
    Fl_Window* win = static_cast<Fl_Window*>(FltkWidgetOf(main));
    XImage* image = XGetImage(fl_display, fl_xid(win), w->x(), w->y(), w->w(), w->h(), AllPlanes, ZPixmap);
    if (!image)
        return ink;
    for (int y = 0; y < w->h(); y++)
        for (int x = 0; x < w->w(); x++) {
            const uint32_t p = static_cast<uint32_t>(XGetPixel(image, x, y));
            if (((p >> 16) & 0xFF) < 110 && ((p >> 8) & 0xFF) < 110 && (p & 0xFF) < 110)
                ink.push_back({x, y});
        }
    XDestroyImage(image);
    return ink;
}

TEST_F(FltkBackendTest, UnderscoresAndDescendersAreDrawnWholeInControls)
{
    HWND main = MakeMain(nullptr);
    // As the flat lists and the name statics of the dialogs hold them, with
    // the same names written with a blank for the underscore beside them.
    auto makeList = [&](int x, const char* item) {
        HWND list = CreateWindow(WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | WS_BORDER, x, 10, 120, 60, main, nullptr,
                                 nullptr, nullptr);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        return list;
    };
    auto makeStatic = [&](int x, int y, int h, const char* text) {
        return CreateWindow(WC_STATIC, text, WS_CHILD | WS_VISIBLE | SS_NOPREFIX, x, y, 120, h, main, nullptr, nullptr,
                            nullptr);
    };
    HWND list = makeList(10, "FLOOR4_8"), blankList = makeList(150, "FLOOR4 8");
    HWND label = makeStatic(10, 90, 16, "FLOOR4_8"), blankLabel = makeStatic(150, 90, 16, "FLOOR4 8");
    // A line's height as the layouts give it, and room to spare.
    HWND tight = makeStatic(10, 120, 16, "gjpqy"), roomy = makeStatic(150, 120, 30, "gjpqy");
    ShowWindow(main, SW_SHOW);
    UpdateWindow(main);
    RunQueue(300);
    fl_font(FL_HELVETICA, kDialogFontEm);
    const int start = static_cast<int>(fl_width("FLOOR4")), end = static_cast<int>(fl_width("FLOOR4_"));
    auto lowest = [&](HWND control) {
        int bottom = -1;
        for (auto [x, y] : InkOf(main, FltkWidgetOf(control)))
            bottom = std::max(bottom, y);
        return bottom;
    };
    // Ink in the underscore's own columns (the text starts at left) below
    // everything the name with a blank shows.
    auto underscoreInk = [&](HWND control, HWND blank, int left) {
        const int below = lowest(blank);
        int n = 0;
        for (auto [x, y] : InkOf(main, FltkWidgetOf(control)))
            n += x >= left + start && x < left + end && y > below;
        return n;
    };
    EXPECT_GT(underscoreInk(label, blankLabel, 0), 2) << "the static shows FLOOR4 8";
    const int inset = Fl::box_dx(FltkWidgetOf(list)->box()) + 2;
    EXPECT_GT(underscoreInk(list, blankList, inset), 2) << "the list shows FLOOR4 8";
    EXPECT_EQ(lowest(tight), lowest(roomy)) << "the descenders are cut";
}

// A group box's text shows "&&" as one '&' and "&x" as an underlined x:
// its ink in the top rows is as wide as the text shown.
TEST_F(FltkBackendTest, GroupBoxesShowOneAmpersandForTwo)
{
    HWND main = MakeMain(nullptr);
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {{"Texture && Sprite Edit", "Texture & Sprite Edit"}, {"&Things", "Things"}};
    std::vector<HWND> boxes;
    int top = 10;
    for (const Case& c : cases) {
        boxes.push_back(CreateWindow(WC_BUTTON, c.text, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, top, 300, 50, main,
                                     nullptr, nullptr, nullptr));
        top += 60;
    }
    ShowWindow(main, SW_SHOW);
    UpdateWindow(main);
    RunQueue(300);
    for (size_t i = 0; i < boxes.size(); i++) {
        Fl_Widget* w = FltkWidgetOf(boxes[i]);
        ASSERT_NE(w, nullptr);
        fl_font(w->labelfont(), w->labelsize());
        const int shown = static_cast<int>(fl_width(cases[i].shown)), raw = static_cast<int>(fl_width(cases[i].text));
        // The text is black; the etched frame is grey.
        int first = w->w(), last = -1;
        Fl_Window* win = static_cast<Fl_Window*>(FltkWidgetOf(main));
        XImage* image = XGetImage(fl_display, fl_xid(win), w->x(), w->y(), w->w(), fl_height(), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        for (int row = 0; row < fl_height(); row++)
            for (int x = 0; x < w->w(); x++) {
                const uint32_t p = static_cast<uint32_t>(XGetPixel(image, x, row));
                if (((p >> 16) & 0xFF) < 50 && ((p >> 8) & 0xFF) < 50 && (p & 0xFF) < 50) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        XDestroyImage(image);
        const int ink = last < 0 ? 0 : last - first + 1;
        EXPECT_NEAR(ink, shown, 3) << cases[i].text;
        EXPECT_LT(ink, raw - 3) << cases[i].text << " shows its marks";
        DestroyWindow(boxes[i]);
    }
    DestroyWindow(main);
}

// The message window's buttons (50 x 18) take the narrow Arial its owner
// measured with; the desktop draws them in a face as wide.
TEST_F(FltkBackendTest, AControlGivenAFontDrawsInAFaceAsWide)
{
    HWND main = MakeMain(nullptr);
    HWND button = CreateWindow(WC_BUTTON, "Continue", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 50, 18, main,
                               reinterpret_cast<HMENU>(uintptr_t{40}), nullptr, nullptr);
    HWND big = CreateWindow(WC_STATIC, "Big", WS_CHILD | WS_VISIBLE, 10, 40, 80, 24, main,
                            reinterpret_cast<HMENU>(uintptr_t{41}), nullptr, nullptr);
    HFONT narrow = CreateFont(14, 5, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, 0, 0,
                              VARIABLE_PITCH | FF_SWISS, "Arial");
    HFONT large = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, 0, 0,
                             VARIABLE_PITCH | FF_SWISS, "Arial");
    SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(narrow), 0);
    SendMessage(big, WM_SETFONT, reinterpret_cast<WPARAM>(large), 0);
    ShowWindow(main, SW_SHOW);
    RunQueue(50);
    Fl_Widget* b = FltkWidgetOf(button);
    Fl_Widget* s = FltkWidgetOf(big);
    fl_font(b->labelfont(), b->labelsize());
    EXPECT_LE(static_cast<int>(fl_width("Continue")), b->w() - Fl::box_dw(b->box()));
    EXPECT_GT(s->labelsize(), kDialogFontEm + 2);  // a larger font is larger on the desktop too
    EXPECT_EQ(s->labelfont(), FL_HELVETICA_BOLD);
    DestroyWindow(button);
    DestroyWindow(big);
    DeleteObject(narrow);
    DeleteObject(large);
}
