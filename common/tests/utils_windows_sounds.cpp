// Window placement, control text, the stopwatch and the event sounds.
#include "platform/gdi.h"
#include "platform/resources.h"
#include "common/controlsettings.h"
#include "common/appstate.h"
#include "common/utils_window.h"
#include "common/tests/common_fixture.h"

// Runs the window helpers on a headless 1000 x 800 screen with one 200 x 100 popup and a main
// window rectangle set by hand. The placement tests move the popup and read the result back
// through Place, the stopwatch test steps the clock itself, the sound test counts log entries, and
// the trace test reads pixels from the framebuffer. SetUp must succeed first, since each test
// inherits its window and its rectangle.
class UtilsWindowTest : public CommonTest {
protected:
    HWND window = nullptr;

    void SetUp() override
    {
        CommonTest::SetUp();
        HeadlessSetScreenSize(1000, 800);
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "UtilsTestWindow";
        // A failed ASSERT in SetUp makes the test framework skip the test body, so no test runs
        // with a null window.
        ASSERT_EQ(1, RegisterClass(&wc));
        window =
            CreateWindowEx(0, "UtilsTestWindow", "w", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, window);
        // The dialog placement functions keep windows inside this global, so it is set without
        // creating a main window.
        gMainWindowRect = RECT{100, 50, 900, 750};
    }

    RECT Place() const
    {
        RECT r;
        GetWindowRect(window, &r);
        return r;
    }
};

TEST_F(UtilsWindowTest, KeepInsideMovesBackThenIn)
{
    RECT main{100, 50, 900, 750};
    struct Case {
        int x, y, w, h, outX, outY;
    };
    // The last case shows the order of the rules: 50 + 900 passes 900, so x first becomes 0, and
    // as that is left of 100 it ends at 104.
    const Case cases[] = {
        {200, 100, 100, 50, 200, 100},  // inside: unchanged
        {850, 100, 100, 50, 800, 100},  // past the right edge: moved back
        {200, 740, 100, 50, 200, 700},  // past the bottom
        {50, 20, 100, 50, 104, 54},     // left of and above: 4 pixels inside
        {50, 100, 900, 50, 104, 100},   // wider than the main window: its left edge wins
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        KeepInsideRect(main, &x, &y, c.w, c.h);
        EXPECT_EQ(c.outX, x) << c.x << "," << c.y;
        EXPECT_EQ(c.outY, y) << c.x << "," << c.y;
    }
}

TEST_F(UtilsWindowTest, CenterDialogRaisesAndTakesOnePixelMore)
{
    CenterDialog(window, 30);
    RECT r = Place();
    // The size counts one pixel more than the rectangle (201 x 101).
    EXPECT_EQ(500 - 201 / 2, r.left);
    // 400 - 50 - 30 gives 320, well inside the main rectangle, so no limit changes the result.
    EXPECT_EQ(400 - 101 / 2 - 30, r.top);
    EXPECT_EQ(201, r.right - r.left);
}

TEST_F(UtilsWindowTest, CenterOnOwnerStaysOnTheScreen)
{
    HWND owner =
        CreateWindowEx(0, "UtilsTestWindow", "o", WS_POPUP, 900, 700, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // Centred on the owner x would be 900 + (100 - 200) / 2 = 850, and 850 + 200 passes 1000, so
    // it becomes 800. The bottom ends exactly at 800, which still fits.
    CenterWindowOnOwner(window, owner);
    RECT r = Place();
    EXPECT_EQ(800, r.left) << "moved left to end at the screen's edge";
    EXPECT_EQ(700, r.top);
    EXPECT_EQ(200, r.right - r.left) << "size kept";

    // Without an owner the screen takes its place: (1000 - 200) / 2 = 400 and (800 - 100) / 2 =
    // 350.
    CenterWindowOnOwner(window, nullptr);
    r = Place();
    EXPECT_EQ(400, r.left);
    EXPECT_EQ(350, r.top);
}

TEST_F(UtilsWindowTest, CenterOnCursorKeepsInsideTheMainWindow)
{
    SetCursorPos(120, 60);
    // The centred corner would be 120 - 100 = 20 and 60 - 50 = 10, left of and above the main
    // window, so both take the 4 pixel inset.
    CenterDialogOnCursor(window);
    RECT r = Place();
    EXPECT_EQ(104, r.left);
    EXPECT_EQ(54, r.top);
    CenterCursorOnWindow(window, 5, -5);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ((r.left + r.right) / 2 + 5, p.x);
    EXPECT_EQ((r.top + r.bottom) / 2 - 5, p.y);
}

TEST_F(UtilsWindowTest, StopwatchReadsTheClock)
{
    EXPECT_EQ(0u, RunStopwatch(1));
    HeadlessAdvanceClock(250);
    EXPECT_EQ(250u, RunStopwatch(2));
    HeadlessAdvanceClock(50);
    EXPECT_EQ(300u, RunStopwatch(2)) << "readings count from the last start";
    // A mode other than 1 and 2 returns 0.
    EXPECT_EQ(0u, RunStopwatch(3));
}

TEST_F(UtilsWindowTest, EventSoundsFollowTheSwitches)
{
    gEditorSettings.soundSelect = 0;
    gEditorSettings.waveSounds = 0;
    PlayEventSound(3);
    EXPECT_EQ(0, HeadlessCountLog("beep", ""));
    gEditorSettings.soundSelect = 1;
    PlayEventSound(3);
    EXPECT_EQ(1, HeadlessCountLog("beep", "")) << "without wave sounds, the beep";
    gEditorSettings.soundErrors = 0;
    // Error and message sounds share the soundErrors switch, so neither adds a beep while it is
    // off.
    PlayErrorSound();
    PlayMessageSound(3);
    EXPECT_EQ(1, HeadlessCountLog("beep", ""));
    gEditorSettings.soundErrors = 1;
    PlayErrorSound();
    EXPECT_EQ(2, HeadlessCountLog("beep", ""));

    // With wave sounds the built-in sound plays; a sound that is missing
    // falls back to the beep.
    gEditorSettings.waveSounds = 1;
    gWaveSounds[3] = FindResourceData("RCDATA", "WAVE_SOUND3");
    gWaveSounds[6] = FindResourceData("RCDATA", "WAVE_SOUND6");
    // An empty slot stands for the missing sound that must end in a beep.
    gWaveSounds[4] = nullptr;
    PlayEventSound(3);
    PlayErrorSound();
    EXPECT_EQ(1, HeadlessCountLog("sound", "WAVE_SOUND3"));
    EXPECT_EQ(1, HeadlessCountLog("sound", "WAVE_SOUND6"));
    EXPECT_EQ(2, HeadlessCountLog("beep", ""));
    PlayEventSound(4);
    EXPECT_EQ(3, HeadlessCountLog("beep", ""));
    PlayEventSound(0);
    EXPECT_EQ(3, HeadlessCountLog("beep", "")) << "sound 0 is silence";
    // The table is global, so the slots are emptied again for the tests that follow.
    gWaveSounds[3] = gWaveSounds[6] = nullptr;
}

TEST_F(UtilsWindowTest, DebugTraceBoxGrowsAndNeverShrinks)
{
    HDC dc = GetDC(window);
    RECT all{0, 0, 200, 100};
    // The window is made black first, so that the white box can be measured.
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ReleaseDC(window, dc);
    const Framebuffer* fb = GetWindowFramebuffer(window);
    ASSERT_NE(nullptr, fb);
    // Counts until the first black pixel, ignoring the top byte. It is used on the row just above
    // the text, where the box's one pixel border has no black letters to end the run early.
    auto whiteRun = [&](int y) {  // white pixels from x = 0 along row y
        int x = 0;
        while (x < fb->width && (fb->pixels[(size_t)y * fb->width + x] & 0xFFFFFF) != 0)
            ++x;
        return x;
    };
    DrawDebugTrace(window, 1, 1, "%s", "a rather long trace text");
    int wide = whiteRun(0);
    EXPECT_GT(wide, 40);
    // The text starts at y = 40, so row 39 is the border row of this second box.
    DrawDebugTrace(window, 1, 40, "x");
    EXPECT_EQ(wide, whiteRun(39)) << "a short trace keeps the widest box";
}
