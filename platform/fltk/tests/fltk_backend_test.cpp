// The desktop backend on a real X display (Xvfb in CI): what a window
// draws reaches the screen below its menu bar, the desktop's close request
// becomes WM_CLOSE, controls mirror the core and report the user's actions,
// the pointer warps. Skipped when no display can be opened.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Input_.H>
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
#include "platform/gdi.h"
#include "platform/midi.h"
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

// The screen colour at (x, y) of the window's client area (below its menu bar).
uint32_t ScreenPixel(HWND hwnd, int x, int y)
{
    Fl_Window* win = static_cast<Fl_Window*>(FltkWidgetOf(hwnd));
    XImage* image = XGetImage(fl_display, fl_xid(win), x, y + kMenuBarHeight, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xFFFFFFFFu;
    uint32_t p = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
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
    ASSERT_EQ(b->setClipboardText("Caf\xE9 linedef"), 1);  // Windows-1252 e acute
    std::string back;
    ASSERT_EQ(b->getClipboardText(&back), 1);
    EXPECT_EQ(back, "Caf\xE9 linedef");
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
