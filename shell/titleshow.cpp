// titleshow.cpp - the static scenes and screen savers of the title show and
// the songs that play along.
#include "shell/titleshow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/utils.h"
#include "core/iwad.h"
#include "lumps/soundplay.h"
#include "mapview/inputpoll.h"
#include "shell/mapinput.h"
#include "pictures/picboxes.h"
#include "pictures/picdisplay.h"
#include "pictures/piclumps.h"
#include "platform/gdi.h"
#include "platform/window.h"

int gTitleShowSize = 1;
int gTitleShowScene = 0;
int gTitleShowSet = 0;
char gTitleShowSong[9];

namespace {

const char* const kSongs[5][12] = {
    {"D_E1M1", "D_E1M2", "D_E1M3", "D_E1M4", "D_E1M9", "D_E2M1", "D_E2M3", "D_E2M9", "D_E3M2", "D_E3M6", "D_E3M8",
     "D_E3M9"},
    {"D_AMPIE", "D_COUNT2", "D_DEAD", "D_DM2INT", "D_DOOM", "D_EVIL", "D_IN_CIT", "D_RUNNI2", "D_SHAWN", "D_STALKS",
     "D_TENSE", "D_ULTIMA"},
    {"MUS_E1M1", "MUS_E1M2", "MUS_E1M3", "MUS_E1M4", "MUS_E1M5", "MUS_E2M1", "MUS_E2M3", "MUS_E2M4", "MUS_E2M6",
     "MUS_E2M7", "MUS_E2M8", "MUS_E2M9"},
    {"WINNOWR", "JACHR", "SIMONR", "WUTZITR", "FALCONR", "LEVELR", "CHARTR", "SWAMPR", "DEEPR", "GROVER", "SIXATER",
     "OCTOR"},
    {"D_ACTION", "D_TAVERN", "D_DANGER", "D_FAST", "D_DARKER", "D_STRIKE", "D_SLIDE", "D_TRIBAL", "D_MARCH", "D_DANGER",
     "D_MOOD", "D_CASTLE"},
};
const char* const kDoomTeleport[3] = {"IFOGD0", "IFOGC0", "IFOGB0"};
const char* const kHereticTeleport[3] = {"TELEA0", "TELEB0", "TELEC0"};
const char* const kStrifeTeleport[3] = {"TELPA0", "TELPB0", "TELPC0"};
const char* const kTeleportSounds[5] = {"DSTELEPT", "DSBOSPIT", "KGTSIT", "TPORT1", "DSTELEPT"};

struct SceneEntry {
    const char* name;
    int x, y, step;
};
// Five scenes of three entries each: a background, then two pictures; the
// positions are for a 640 x 480 screen.
const SceneEntry kDoomScenes[15] = {
    {"TITLEPIC", 0, 0, 2},   {"HEADC1", 80, 200, 2}, {"BOSSE1", 350, 50, 2},    {"RSKY1", 0, 0, 2},
    {"CYBRE1", 450, 150, 2}, {"SARGF1", 250, 50, 2}, {"WIMAP0", 0, 0, 2},       {"SPIDH2H8", 200, 50, 2},
    {"TROOF1", 50, 150, 2},  {"BOSSBACK", 0, 0, 2},  {"SPIDH2H8", 200, 100, 2}, {"FATTH2H8", 50, 150, 2},
    {"INTERPIC", 0, 0, 2},   {"VILEH8", 200, 50, 3}, {"PAINE2E8", 400, 150, 2},
};
const SceneEntry kHereticScenes[15] = {
    {"MAPE1", 0, 0, 2},      {"M_HTIC", 120, 30, 3}, {"WZRDA1", 350, 50, 2},  {"MAPE2", 0, 0, 2},
    {"KNIGA1", 450, 150, 2}, {"MUMMA1", 250, 50, 2}, {"SKY3", 0, 0, 3},       {"HEADA1", 200, 50, 2},
    {"SRCRQ1", 300, 150, 4}, {"SKY1", 0, 0, 2},      {"HEADA1", 380, 200, 2}, {"WZRDA1", 350, 50, 2},
    {"SKY2", 0, 0, 2},       {"M_HTIC", 120, 30, 3}, {"KNIGA1", 450, 150, 2},
};
const SceneEntry kHexenScenes[15] = {
    {"SKY1", 0, 0, 2},       {"M_HTIC", 60, 30, 3},  {"ETTNB1", 350, 160, 2}, {"SKYWALL", 0, 0, 2},
    {"ICEYA1", 450, 150, 2}, {"DEMNA1", 250, 50, 2}, {"SKY3", 0, 0, 3},       {"DEMNA1", 200, 50, 2},
    {"FDMNA1", 300, 150, 4}, {"SKY2A", 0, 0, 2},     {"ICEYA1", 200, 100, 2}, {"ETTNB1", 50, 150, 2},
    {"SKYFOG", 0, 0, 2},     {"DEMNA1", 200, 50, 3}, {"ICEYA1", 400, 150, 2},
};
const SceneEntry kStrifeScenes[15] = {
    {"PANEL1", 0, 0, 2},     {"M_STRIFE", 100, 30, 3}, {"ROB2A1", 350, 200, 2}, {"PANEL2", 0, 0, 2},
    {"AGRDA1", 450, 150, 2}, {"BEGRA1", 250, 50, 2},   {"PANEL3", 0, 0, 2},     {"HMN1A1", 200, 50, 2},
    {"ROB2A1", 50, 150, 2},  {"PANEL4", 0, 0, 2},      {"ROB2A1", 200, 100, 2}, {"BEGRA1", 50, 150, 2},
    {"PANEL5", 0, 0, 2},     {"AGRDA1", 200, 50, 3},   {"HMN1A1", 400, 150, 2},
};

int GameIndex(int gameKind) { return gameKind >= 1 && gameKind <= 5 ? gameKind - 1 : 1; }

// The song state: index into the list, the counter that rotates it and
// when the song started (0: none playing, so the next rotation moves on).
int gSongCounter = 0;
DWORD gSongStart = 0;

void PlayTitleSong(HWND window, int index)
{
    const char* name = kSongs[GameIndex(gGameKind)][index % 12];
    StopMusic();
    gSongStart = GetTickCount();
    snprintf(gTitleShowSong, sizeof gTitleShowSong, "%s", name);
    if (PlayMusicLumpByName(window, name) != 0)
        gSongStart = 0;
}

// An 8-bit DIB of the background's size times (gTitleShowSize + 1), or
// null when the background is missing or the DIB cannot be made.
struct ShowDib {
    HBITMAP dib = nullptr;
    uint8_t* bits = nullptr;
    int width = 0, height = 0;
    DibInfo256 info{};
    ~ShowDib()
    {
        if (dib)
            DeleteObject(dib);
    }
    bool Make(const char* background)
    {
        int32_t w = 0, h = 0, l = 0, t = 0;
        if (GetPictureHeader(background, -1, &w, &h, &l, &t) != 1 || w < 1 || h < 1 || w > 4096 || h > 4096)
            return false;
        width = w * (gTitleShowSize + 1);
        height = h * (gTitleShowSize + 1);
        dib = CreatePictureDib(width, height, &bits);
        if (!dib)
            return false;
        memcpy(&info, &gDibInfo256, sizeof info);
        memset(bits, 0, gDibInfo256.bmiHeader.biSizeImage);
        return true;
    }
    // A picture at (x, y) of the DIB's own pixels with magnification m.
    void Draw(HWND window, HDC dc, const char* name, int x, int y, int m)
    {
        if (m < 1)
            m = 1;
        // Compose mode reads the DIB's size from the shared header.
        memcpy(&gDibInfo256, &info, sizeof info);
        DIBPatch(window, dc, 0, 0, width, height, bits, name, (int16_t)(x / m), (int16_t)(y / m), (int16_t)m, -1, 0);
    }
    void Show(HWND window, HDC dc)
    {
        RECT client;
        GetClientRect(window, &client);
        SetStretchBltMode(dc, kPictureStretchMode);
        StretchDIBits(dc, 0, 0, client.right - client.left, client.bottom - client.top, 0, 0, width, height, bits,
                      reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
        GdiFlush();
    }
};

// The static scene from gTitleShowScene: the positions scale from a 640 x
// 480 screen to the DIB; the Doom painter draws everything one size up and
// skips the scenes its game lacks.
void PaintStaticScene(HWND window, HDC dc, const SceneEntry* table, bool doom)
{
    int first = gTitleShowScene;
    if (doom) {
        if (gGameKind == 1 && first > 6)
            first = 0;
        else if (gGameKind != 1 && first == 6)
            first = 9;
    }
    RECT client;
    GetClientRect(window, &client);
    ShowDib show;
    if (!show.Make(table[first].name)) {
        FillRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
        return;
    }
    for (int i = 0; i < 3; i++) {
        const SceneEntry& e = table[first + i];
        int m = doom ? gTitleShowSize + 1 : e.step - 1 + gTitleShowSize;
        show.Draw(window, dc, e.name, e.x * show.width / 640, e.y * show.height / 480, m);
    }
    int m = doom ? gTitleShowSize + 1 : gTitleShowSize + 2;
    show.Draw(window, dc, "PLAYA1", 10 * show.width / 640, 200 * show.height / 480, m);
    show.Show(window, dc);
}

int Random() { return rand() & 0x7FFF; }

// Sleeps for what is left of a 350 ms frame.
void EndFrame()
{
    uint32_t spent = RunStopwatch(2);
    if (spent < 350 && 350 - spent > 5)
        Sleep(350 - spent);
}

// What every screen saver does first: the pointer to the screen's top
// edge, the arrow, a fresh random seed, pending input dropped.
void StartScreenSaver(HWND window)
{
    POINT p{};
    GetCursorPos(&p);
    SetCursorPos(p.x, 0);
    SetClassLongPtr(window, GCLP_HCURSOR, (intptr_t)LoadCursor(nullptr, IDC_ARROW));
    gEdgeScrollCursorShown = 0;
    srand((unsigned)GetTickCount());
    DrainInputMessages();
}

// A turning sprite's rotation digit: "1" plus the frame of its cycle, or
// "8" minus it when the direction counter is not 0 (0 means downwards).
void TurnSprite(char* name, int frame, int direction) { name[5] = (char)(direction == 0 ? '1' + frame : '8' - frame); }

void SwapFrameLetters(char* a, char* b) { std::swap(a[4], b[4]); }

// Doom and Doom II: the player runs about the window and a monster
// follows it; eight frames a cycle, ten cycles a set.
void PaintDoomScreenSaver(HWND window, HDC dc)
{
    ShowDib show;
    if (!show.Make("BOSSBACK"))
        return;
    StartScreenSaver(window);
    const int mw = std::max(gMapWidth, 200), mh = std::max(gMapHeight, 200);
    const int W = show.width, H = show.height;
    int mx = Random() * (mw - 100) / 32768, my = Random() * (mh - 110) / 32768;
    int px = Random() * (mw - 20) / 32768, py = Random() * (mh - 30) / 32768;
    int pdx = 30, pdy = 15, mdy = 7;
    char barrel1[9] = "FCANA0", barrel2[9] = "FCANB0";
    static const char* const kPlayer[8] = {"PLAYB3B7", "PLAYC3C7", "PLAYD3D7", "PLAYE2E8",
                                           "PLAYF2F8", "PLAYF3F7", "PLAYB3B7", "PLAYC3C7"};
    static const char* const kDoom2Sets[4][10] = {
        {"VILEG1", "VILEH1", "VILEI1", "VILEJ1", "VILEK1", "VILEL1", "VILEM1", "VILEN1", "VILEO1", "VILEP1"},
        {"SKELG1", "SKELH1", "SKELI1", "SKELJ1", "SKELK1", "SKELL1", "SKELG1", "SKELH1", "SKELI1", "SKELJ1"},
        {"CPOSA1", "CPOSB1", "CPOSC1", "CPOSD1", "CPOSE1", "CPOSF1", "CPOSG1", "CPOSA1", "CPOSB1", "CPOSC1"},
        {"CYBRA1", "CYBRB1", "CYBRC1", "CYBRD1", "CYBRE1", "CYBRF1", "CYBRG1", "CYBRA1", "CYBRB1", "CYBRC1"},
    };
    static const char* const kDoomSet[10] = {"BOSSE1", "BOSSF1", "BOSSG1", "BOSSH1", "BOSSE1",
                                             "BOSSF1", "BOSSG1", "BOSSH1", "BOSSE1", "BOSSF1"};
    int direction = 1;
    for (;;) {
        const char* const* set = gGameKind == 1 ? kDoomSet : kDoom2Sets[gTitleShowSet & 3];
        bool oneTurn = gGameKind != 1 && gTitleShowSet == 0;
        if (oneTurn)
            direction = (direction + 1) % 3;
        for (int cycle = 0; cycle < 10; cycle++) {
            if (!oneTurn)
                direction = (direction + 1) % 3;
            char monster[9];
            snprintf(monster, sizeof monster, "%s", set[cycle]);
            for (int frame = 0; frame < 8; frame++) {
                RunStopwatch(1);
                show.Draw(window, dc, "BOSSBACK", 0, 0, gTitleShowSize + 1);
                for (int x : {300, 400})
                    show.Draw(window, dc, barrel1, x, 50, 1);
                for (int x : {350, 450})
                    show.Draw(window, dc, barrel2, x, 50, 1);
                TurnSprite(monster, frame, direction);
                show.Draw(window, dc, monster, mx / 2 * 2, my / 2 * 2, 2);
                show.Draw(window, dc, kPlayer[frame], px / 2 * 2, py / 2 * 2, 2);
                show.Draw(window, dc, barrel1, 5 * 2, (H - 100) / 2 * 2, 2);
                show.Draw(window, dc, barrel2, (W - 100) / 2 * 2, (H - 100) / 2 * 2, 2);
                SwapFrameLetters(barrel1, barrel2);
                show.Show(window, dc);
                if (RunStopwatch(2) + 50 < 350) {
                    Sleep(50);
                    show.Draw(window, dc, barrel1, 5 * 2, (H - 100) / 2 * 2, 2);
                    show.Draw(window, dc, barrel2, (W - 100) / 2 * 2, (H - 100) / 2 * 2, 2);
                    show.Draw(window, dc, barrel1, 350, 50, 1);
                    show.Draw(window, dc, barrel2, 450, 50, 1);
                    show.Show(window, dc);
                }
                // The player bounces off the edges; the monster hovers about
                // 40 pixels left of it.
                px += pdx;
                py += pdy;
                if (px <= 0 || px >= mw - 20)
                    pdx = -pdx;
                if (py <= 0 || py >= mh - 30)
                    pdy = -pdy;
                int step = mx < px - 40 ? 15 : -15;
                mx += step;
                if (mx < -99 || mx >= mw - 80)
                    mx -= step;
                my += mdy;
                if (my < -9 || my >= mh - 80) {
                    my -= mdy;
                    mdy = -mdy;
                }
                if (UserInputWaiting())
                    return;
                EndFrame();
            }
            RotateTitleMusic(window);
        }
        gTitleShowSet = (gTitleShowSet + 1) & 3;
    }
}

// Hexen: one flying monster bounces about, skulls blink in the corners.
void PaintHexenScreenSaver(HWND window, HDC dc)
{
    ShowDib show;
    if (!show.Make("SKY1"))
        return;
    StartScreenSaver(window);
    const int mw = std::max(gMapWidth, 300), mh = std::max(gMapHeight, 300);
    int x = std::min(Random() * (mw - 200) / 32768, mw - 50);
    int y = Random() * (mh - 210) / 32768;
    if (y < 21)
        y = 20;
    y = std::min(y, mh - 150);
    int dx = 15, dy = 7, skull = 0;
    static const char* const kSets[4][10] = {
        {"FDMNA1", "FDMNB1", "FDMNC1", "FDMNA1", "FDMNB1", "FDMNC1", "FDMND1", "FDMNB1", "FDMNC1", "FDMNA1"},
        {"ETTNA1", "ETTNB1", "ETTNC1", "ETTND1", "ETTNE1", "ETTNF1", "ETTNG1", "ETTNH1", "ETTNA1", "ETTNB1"},
        {"ICEYA1", "ICEYB1", "ICEYC1", "ICEYD1", "ICEYE1", "ICEYF1", "ICEYG1", "ICEYH1", "ICEYA1", "ICEYB1"},
        {"DEMNA1", "DEMNB1", "DEMNC1", "DEMND1", "DEMNE1", "DEMNF1", "DEMNG1", "DEMNA1", "DEMNB1", "DEMNC1"},
    };
    for (;;) {
        for (int frame = 0; frame < 10; frame++) {
            RunStopwatch(1);
            show.Draw(window, dc, "SKY1", 0, 0, gTitleShowSize + 1);
            char name[9];
            snprintf(name, sizeof name, "M_SKL%02hd", (short)skull);
            skull = (skull + 1) % 17;
            show.Draw(window, dc, name, show.width - 50, 20, 1);
            show.Draw(window, dc, name, 20, 20, 1);
            show.Draw(window, dc, kSets[gTitleShowSet & 3][frame], x / 2 * 2, y / 2 * 2, 2);
            show.Show(window, dc);
            x += dx;
            y += dy;
            if (x <= 0 || x >= mw - 100)
                dx = -dx;
            if (y <= 10 || y >= mh - 200)
                dy = -dy;
            if (UserInputWaiting())
                return;
            EndFrame();
        }
        gTitleShowSet = (gTitleShowSet + 1) & 3;
        RotateTitleMusic(window);
    }
}

void RunPainter(HWND window, HDC dc, uint16_t screenSaver)
{
    switch (gGameKind) {
    case 3:
        if (!screenSaver)
            PaintStaticScene(window, dc, kHereticScenes, false);
        break;
    case 4:
        if (screenSaver)
            PaintHexenScreenSaver(window, dc);
        else
            PaintStaticScene(window, dc, kHexenScenes, false);
        break;
    case 5:
        if (!screenSaver)
            PaintStaticScene(window, dc, kStrifeScenes, false);
        break;
    default:
        if (screenSaver)
            PaintDoomScreenSaver(window, dc);
        else
            PaintStaticScene(window, dc, kDoomScenes, true);
        break;
    }
}

}  // namespace

const char* const* TitleSongs(int gameKind) { return kSongs[GameIndex(gameKind)]; }

const char* const* TeleportPictures(int gameKind)
{
    int g = GameIndex(gameKind);
    return g <= 1 ? kDoomTeleport : g == 4 ? kStrifeTeleport : kHereticTeleport;
}

const char* TeleportSound(int gameKind) { return kTeleportSounds[GameIndex(gameKind)]; }

void RotateTitleMusic(HWND window)
{
    if (!gEditorSettings.playMidiAndSound)
        return;
    // A song that failed to start left no start time: move on at once.
    if (gSongStart != 0 && GetTickCount() - gSongStart <= 120000)
        return;
    gSongCounter++;
    PlayTitleSong(window, (gSongCounter & 0x7FFF) % 12);
}

void PaintTitleShow(HWND window, uint16_t repaint, uint16_t screenSaver, uint16_t enable)
{
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    if (screenWidth <= 640)
        gTitleShowSize = 1;
    else if (screenWidth >= 800)
        gTitleShowSize = 2;
    if (screenSaver)
        PlayEventSound(gEditorSettings.titleShowSound);
    int n = gEditorSettings.titleShowCount & 0x7FFF;
    if (!repaint)
        gTitleShowScene = (n * 3) % 15;
    uint16_t music = gEditorSettings.playMidiAndSound;
    if (!enable)
        gEditorSettings.playMidiAndSound = 0;
    if (gEditorSettings.playMidiAndSound && !repaint) {
        gSongCounter = n;
        PlayTitleSong(window, n % 12);
    }
    HDC dc = GetDC(window);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    SetBkMode(dc, TRANSPARENT);
    // The scene shows whenever the show owns the window, not only as the
    // screen saver.
    RunPainter(window, dc, screenSaver);
    if (screenSaver) {
        PlayEventSound(gEditorSettings.exitSound);
        StopMusic();
    }
    if (!repaint)
        gEditorSettings.titleShowCount++;
    ValidateRect(window, nullptr);
    SelectDisplayPalette(dc, old, 0, 0);
    ReleaseDC(window, dc);
    gEditorSettings.playMidiAndSound = music;
}
