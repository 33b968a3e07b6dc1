// title_show.cpp - the title show on freedoom2: the scene and song follow
// the show count, the scene paints whenever the show owns the window (on
// freedoom1 too, where a missing background leaves it black), the
// screen saver runs on the virtual clock until the first key, and the
// About box shows the system figures over the kept state.
#include <sys/utsname.h>

#include <cstring>

#include "common/appstate.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "platform/gdi.h"
#include "mapview/objecttip.h"
#include "mapview/viewstate.h"
#include "platform/headless.h"
#include "shell/about.h"
#include "shell/titleshow.h"
#include "shell_fixture.h"

namespace {

std::string FieldText(HWND dlg, int id)
{
    char text[256];
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

// Pixels of the window's client area that are not black, on a grid.
int LitPoints(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    HDC dc = GetDC(window);
    int lit = 0;
    for (int y = 40; y < r.bottom; y += 40)
        for (int x = 40; x < r.right; x += 40)
            if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0)
                lit++;
    ReleaseDC(window, dc);
    return lit;
}

// The client area's pixels on a grid, as one string.
std::string ClientPixels(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    HDC dc = GetDC(window);
    std::string pixels;
    for (int y = 4; y < r.bottom; y += 8)
        for (int x = 4; x < r.right; x += 8) {
            COLORREF c = GetPixel(dc, x, y);
            pixels.append(reinterpret_cast<const char*>(&c), sizeof c);
        }
    ReleaseDC(window, dc);
    return pixels;
}

class TitleShowRun : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        FirstRunAndClose();
    }
    static void CloseUnchanged()
    {
        gLevel.changes = 0;
        gLevel.geometryChanges = 0;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    }
};

TEST_F(TitleShowRun, SceneAndSongFollowTheShowCountAndTheScenePaints)
{
    struct Seen {
        std::string song;
        int scene = -1, count = -1, lit = 0, songsLogged = 0;
    } seen[3], repaint;
    HeadlessStep([&] {
        gEditorSettings.playMidiAndSound = 1;
        for (int i = 0; i < 3; i++) {
            gEditorSettings.titleShowCount = (uint16_t)i;
            int before = HeadlessCountLog("music", "");
            PaintTitleShow(gMainWindow, 0, 0, 1);
            seen[i] = {gTitleShowSong, gTitleShowScene, gEditorSettings.titleShowCount, LitPoints(gMainWindow),
                       HeadlessCountLog("music", "") - before};
        }
        // A repaint keeps the scene and the count and starts no song.
        int before = HeadlessCountLog("music", "");
        PaintTitleShow(gMainWindow, 1, 0, 1);
        repaint = {gTitleShowSong, gTitleShowScene, gEditorSettings.titleShowCount, LitPoints(gMainWindow),
                   HeadlessCountLog("music", "") - before};
        CloseUnchanged();
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run().end);
    const char* songs[3] = {"D_AMPIE", "D_COUNT2", "D_DEAD"};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(songs[i], seen[i].song) << i;
        EXPECT_EQ(i * 3, seen[i].scene) << i;
        EXPECT_EQ(i + 1, seen[i].count) << i;
        EXPECT_GT(seen[i].songsLogged, 0) << i;
        EXPECT_GT(seen[i].lit, 100) << "the scene shows, count " << i;
    }
    EXPECT_EQ(6, repaint.scene);
    EXPECT_EQ(3, repaint.count);
    EXPECT_EQ(0, repaint.songsLogged);
    EXPECT_GT(repaint.lit, 100);
}

// On freedoom1 the Doom painter shows only the first three scenes: the
// fourth starts over at the title picture, and the second, whose sky RSKY1
// freedoom1 lacks, leaves the area black while the song still plays.
TEST_F(TitleShowRun, Freedoom1ScenesWrapAndAMissingBackgroundIsBlack)
{
    ASSERT_EQ(1, ReadChkFile(nullptr));
    snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%sDOOM1.PRJ", dir.c_str());
    ASSERT_EQ(1, SaveChkFile());
    ASSERT_EQ(1, ReadPrjFile(nullptr));
    memset(gProject.levelName, 0, 8);
    snprintf(gProject.mainIwadPath, sizeof gProject.mainIwadPath, "%s", "/usr/share/games/doom/freedoom1.wad");
    snprintf(gProject.textureControlFile, sizeof gProject.textureControlFile, "%sDOOM1.TCF", dir.c_str());
    gProject.midTrailer = 0x6666;
    ASSERT_EQ(1, SavePrjFile());
    InitControlRecords();
    struct Case {
        uint16_t count;
        const char* song;
        bool lit;
    } cases[] = {{0, "D_E1M1", true}, {1, "D_E1M2", false}, {3, "D_E1M4", true}};
    std::vector<std::pair<std::string, int>> seen;
    StepAfterCommand([&] {
        gEditorSettings.playMidiAndSound = 1;
        for (const Case& c : cases) {
            gEditorSettings.titleShowCount = c.count;
            PaintTitleShow(gMainWindow, 0, 0, 1);
            seen.emplace_back(gTitleShowSong, LitPoints(gMainWindow));
        }
        StepAfterCommand([] { CloseUnchanged(); });
    });
    HeadlessOutcome out = Run();
    ASSERT_EQ(HEADLESS_RETURNED, out.end);
    EXPECT_EQ(1, gGameKind);
    ASSERT_EQ(3u, seen.size());
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(cases[i].song, seen[i].first) << cases[i].count;
        if (cases[i].lit)
            EXPECT_GT(seen[i].second, 100) << cases[i].count;
        else
            EXPECT_EQ(0, seen[i].second) << cases[i].count;
    }
}

TEST_F(TitleShowRun, WithoutMusicNoSongStarts)
{
    int songs = -1;
    HeadlessStep([&] {
        gEditorSettings.playMidiAndSound = 1;
        int before = HeadlessCountLog("music", "");
        PaintTitleShow(gMainWindow, 0, 0, 0);
        songs = HeadlessCountLog("music", "") - before;
        EXPECT_EQ(1, gEditorSettings.playMidiAndSound) << "the switch comes back";
        CloseUnchanged();
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run().end);
    EXPECT_EQ(0, songs);
}

TEST_F(TitleShowRun, AltF1RunsTheScreenSaverUntilTheFirstKey)
{
    DWORD start = 0, end = 0;
    int stateAfter = -1;
    std::string firstLook, secondLook;
    HeadlessStep([&] {
        start = GetTickCount();
        HeadlessKeyDown(VK_MENU);
        HeadlessKey(VK_F1);
        HeadlessKeyUp(VK_MENU);
        // Two looks at the screen two virtual seconds apart differ.
        for (std::string* look : {&firstLook, &secondLook}) {
            HeadlessWait(2000);
            HeadlessStep([look] { *look = ClientPixels(gMainWindow); });
        }
        HeadlessWait(1000);
        HeadlessKey(VK_SPACE);
        HeadlessStep([&] {
            end = GetTickCount();
            stateAfter = gEditorState;
            CloseUnchanged();
        });
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run().end);
    // The show ran on the virtual clock for the scripted wait, then ended.
    EXPECT_GE(end - start, 5000u);
    EXPECT_LT(end - start, 20000u);
    EXPECT_EQ(1, stateAfter);
    EXPECT_FALSE(firstLook.empty());
    EXPECT_NE(firstLook, secondLook) << "the screen saver stood still";
}

// The keys that start the screen saver, held, repeated and let go, and the
// pointer's jump to the screen's top edge are none of the user's new input:
// the show runs on until a key is pressed anew. The object tip shown under
// the pointer before goes when the show starts.
TEST_F(TitleShowRun, AltF1HeldAndLetGoKeepsTheScreenSaverAndTakesTheObjectTip)
{
    bool tipBefore = false, tipDuring = true;
    std::string mapLook, firstLook, secondLook;
    HeadlessType("t");
    HeadlessStep([&] {
        // A thing that is not the current one: the pointer on it shows its tip.
        const int32_t t = gCurrentObject == 0 ? 1 : 0;
        const int x = MapToScreenX(gLevel.things[t].x), y = MapToScreenY(gLevel.things[t].y);
        POINT origin{0, 0};
        ClientToScreen(gMainWindow, &origin);
        HeadlessMouseMove(gMainWindow, x, y);
        HeadlessStep([&] {
            tipBefore = gObjectTip && IsWindowVisible(gObjectTip);
            mapLook = ClientPixels(gMainWindow);
        });
        HeadlessKeyDown(VK_MENU);
        HeadlessKeyDown(VK_F1);
        HeadlessWait(500);
        HeadlessStep([&] { tipDuring = gObjectTip && IsWindowVisible(gObjectTip); });
        HeadlessKeyDown(VK_F1);  // the key repeats while held
        HeadlessKeyUp(VK_F1);
        HeadlessKeyUp(VK_MENU);
        // The move the desktop reports for the pointer put at the top edge.
        HeadlessMouseMove(gMainWindow, x, -origin.y);
        for (std::string* look : {&firstLook, &secondLook}) {
            HeadlessWait(2000);
            HeadlessStep([look] { *look = ClientPixels(gMainWindow); });
        }
        HeadlessKey(VK_SPACE);
        HeadlessStep([] { CloseUnchanged(); });
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run().end);
    EXPECT_TRUE(tipBefore);
    EXPECT_FALSE(tipDuring) << "the object tip stayed over the screen saver";
    EXPECT_TRUE(firstLook != mapLook) << "the map came back before the new key";
    EXPECT_TRUE(firstLook != secondLook) << "the screen saver stood still or ended";
}

TEST_F(TitleShowRun, AboutBoxShowsTheFiguresAndRestoresTheState)
{
    std::string title, os, screen, total, load;
    int stateInside = -1, stateAfter = -1;
    HeadlessAnswerWith("About Voskmar", [&](HWND dlg) {
        title = FieldText(dlg, 1168);
        os = FieldText(dlg, 1169);
        screen = FieldText(dlg, 1170);
        total = FieldText(dlg, 55);
        load = FieldText(dlg, 58);
        stateInside = gEditorState;
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessStep([&] {
        SendMessage(gMainWindow, WM_COMMAND, 906, 0);
        HeadlessStep([&] {
            stateAfter = gEditorState;
            CloseUnchanged();
        });
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run().end);
    // The system's version stands where Windows showed its own: the
    // kernel's name and release.
    struct utsname u { };
    ASSERT_EQ(0, uname(&u));
    EXPECT_EQ(std::string(u.sysname) + " " + u.release, os);
    EXPECT_EQ(0u, title.find("Voskmar 1.0"));
    EXPECT_EQ(0u, screen.find("1280x1024x"));
    EXPECT_EQ(14u, total.size()) << "11 characters and \" Kb\": [" << total << "]";
    EXPECT_EQ(" Kb", total.substr(total.size() - 3));
    EXPECT_EQ(" Percent", load.substr(load.size() - 8));
    EXPECT_EQ(2, stateInside);
    EXPECT_EQ(1, stateAfter);
}

TEST(AboutLogo, EveryGameListsItsMonstersAndTheTeleportPictures)
{
    struct Case {
        int game;
        int records;
        const char* first;
        const char* teleport;
        const char* sound;
    } cases[] = {
        {1, 3, "SARGA1", "IFOGD0", "DSTELEPT"}, {2, 12, "SARGA1", "IFOGD0", "DSBOSPIT"},
        {3, 3, "IMPXA1", "TELEA0", "KGTSIT"},   {4, 4, "ETTNB1", "TELEA0", "TPORT1"},
        {5, 4, "AGRDA1", "TELPA0", "DSTELEPT"},
    };
    for (const Case& c : cases) {
        const AboutAnimation* list = AboutAnimations(c.game);
        int n = 0;
        while (list[n].name)
            n++;
        EXPECT_EQ(c.records, n) << c.game;
        EXPECT_STREQ(c.first, list[0].name);
        EXPECT_STREQ(c.teleport, TeleportPictures(c.game)[0]);
        EXPECT_STREQ(c.sound, TeleportSound(c.game));
    }
    EXPECT_EQ(1, AboutAnimations(4)[3].patch);
    EXPECT_EQ(1, AboutAnimations(4)[3].magnification);
}

// Each logo of the About box holds the whole word: its first and last four
// columns are background alone (the 8-bit logos of 256-colour screens too).
TEST(AboutLogo, TheWordFitsEveryLogoWithRoomOnBothSides)
{
    HeadlessReset();
    for (const char* prefix : {"VOSKLOGO", "VOSK8LOGO"})
        for (int n = 1; n <= 4; n++) {
            std::string name = prefix + std::to_string(n);
            HBITMAP logo = LoadBitmap(nullptr, name.c_str());
            ASSERT_NE(nullptr, logo) << name;
            BITMAP b{};
            ASSERT_NE(0, GetObject(logo, sizeof b, &b));
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biHeight = -b.bmHeight;
            std::vector<uint32_t> pixels((size_t)b.bmWidth * b.bmHeight);
            HDC dc = GetDC(nullptr);
            ASSERT_EQ(b.bmHeight, GetDIBits(dc, logo, 0, (UINT)b.bmHeight, pixels.data(), &info, DIB_RGB_COLORS));
            ReleaseDC(nullptr, dc);
            const uint32_t back = pixels[0] & 0xFFFFFF;
            int word = 0;
            for (int y = 0; y < b.bmHeight; y++)
                for (int x = 0; x < b.bmWidth; x++) {
                    bool edge = x < 4 || x >= b.bmWidth - 4;
                    bool text = (pixels[(size_t)y * b.bmWidth + x] & 0xFFFFFF) != back;
                    word += text;
                    EXPECT_FALSE(edge && text) << name << " at " << x << "," << y;
                    if (edge && text)
                        y = b.bmHeight, x = b.bmWidth;  // one report a logo
                }
            EXPECT_GT(word, 500) << name << " shows the word";
            DeleteObject(logo);
        }
}

}  // namespace
