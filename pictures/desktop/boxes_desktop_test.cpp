// The picture boxes of freedoom2 on the real desktop (FLTK on Xvfb): the X
// screenshot of the window equals, pixel for pixel, the same boxes drawn
// into a framebuffer of their own and the headless test's saved PNG.
// Skipped when no display can be opened.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/iwad.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "pictures/tests/boxes_window.h"
#include "testsupport/picturefixture.h"
#include "pictures/texdefs.h"
#include "platform/fltk/fltk_backend.h"
#include "platform/fltk/fltk_internal.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/window.h"
#include "common/controldefaults.h"
#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/programdir.h"

namespace {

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

// The client area of the window as the X server shows it.
bool Screenshot(HWND hwnd, Framebuffer* out)
{
    Fl_Window* win = static_cast<Fl_Window*>(FltkWidgetOf(hwnd));
    XImage* image = XGetImage(fl_display, fl_xid(win), 0, 0, kBoxesWidth, kBoxesHeight, AllPlanes, ZPixmap);
    if (!image)
        return false;
    ResizeFramebuffer(*out, kBoxesWidth, kBoxesHeight);
    for (int y = 0; y < kBoxesHeight; y++)
        for (int x = 0; x < kBoxesWidth; x++)
            out->pixels[(size_t)y * kBoxesWidth + x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

TEST(PictureBoxesDesktop, ScreenshotEqualsTheHeadlessPicture)
{
    if (!FltkOpenDisplay())
        GTEST_SKIP() << "no X display";
    SetPlatformBackend(FltkBackend());
    SetProgramDir(MakeTempDir());
    InitControlRecords();
    FillDoomDefaults();
    gDisplayConfig.transparentIndex = 251;
    ClearWadSlots();
    InstallPictureHooks();
    ASSERT_TRUE(OpenGameFile(kFreedoom2));
    SetUpPictureDisplay();
    RegisterBoxesWindowClass();

    Framebuffer expected;
    ResizeFramebuffer(expected, kBoxesWidth, kBoxesHeight);
    HDC dc = CreateFramebufferDC(&expected);
    PaintPictureBoxes(nullptr, dc);
    DeleteDC(dc);

    HWND window = CreateWindow("PictureBoxesTest", "Picture boxes", WS_OVERLAPPED | WS_CAPTION, 20, 20, kBoxesWidth,
                               kBoxesHeight, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    RECT client;
    GetClientRect(window, &client);
    SetWindowPos(window, nullptr, 0, 0, kBoxesWidth + (kBoxesWidth - client.right),
                 kBoxesHeight + (kBoxesHeight - client.bottom), SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    Framebuffer shot;
    for (int i = 0; i < 300; i++) {
        RunQueue(10);
        if (Screenshot(window, &shot) && shot.pixels == expected.pixels)
            break;
    }
    ASSERT_TRUE(Screenshot(window, &shot));
    SaveFramebufferPng(shot, "boxes-desktop.png");
    size_t different = 0;
    for (size_t i = 0; i < shot.pixels.size(); i++)
        different += shot.pixels[i] != expected.pixels[i];
    EXPECT_EQ(different, 0u);
    // The headless test's PNG, when it ran first in this build folder.
    Framebuffer headless;
    if (LoadFramebufferPng("../pictures/boxes-headless.png", &headless)) {
        EXPECT_EQ(headless.pixels, shot.pixels);
    }
    DestroyWindow(window);
    RunQueue(50);
    CloseWads('A', 1, 0);
}

}  // namespace
