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
#include "common/messages.h"
#include "common/utils_window.h"
#include "core/iwad.h"
#include "lumps/soundplay.h"
#include "mapview/inputpoll.h"
#include "mapview/objecttip.h"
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
    // The show's music is the program's own doing: a machine without a
    // sound device gets a note, not a box.
    AutoPlayScope autoPlay;
    const char* name = kSongs[GameIndex(gGameKind)][index % 12];
    StopMusic();
    gSongStart = GetTickCount();
    snprintf(gTitleShowSong, sizeof gTitleShowSong, "%s", name);
    if (PlayMusicLumpByName(window, name) != 0)
        gSongStart = 0;
}

// An 8-bit DIB of the background's size times (gTitleShowSize + 1), the
// show's pictures composed into it and stretched onto the window.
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
    // 1 made; 0 when the background is missing; -1 when the DIB cannot
    // be made.
    int Make(const char* background)
    {
        int32_t w = 0, h = 0, l = 0, t = 0;
        if (GetPictureHeader(background, -1, &w, &h, &l, &t) != 1 || w < 1 || h < 1 || w > 4096 || h > 4096)
            return 0;
        width = w * (gTitleShowSize + 1);
        height = h * (gTitleShowSize + 1);
        dib = CreatePictureDib(width, height, &bits);
        if (!dib)
            return -1;
        memcpy(&info, &gDibInfo256, sizeof info);
        memset(bits, 0, gDibInfo256.bmiHeader.biSizeImage);
        return 1;
    }
    // A picture with magnification m, its origin at (x, y) of the
    // magnified picture.
    void Draw(HWND window, HDC dc, const char* name, int x, int y, int m, int flags = 0)
    {
        // Compose mode reads the DIB's size from the shared header.
        memcpy(&gDibInfo256, &info, sizeof info);
        DIBPatch(window, dc, 0, 0, width, height, bits, name, (int16_t)x, (int16_t)y, (int16_t)m, -1, flags);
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
    if (show.Make(table[first].name) != 1) {
        FillRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
        return;
    }
    for (int i = 0; i < 3; i++) {
        const SceneEntry& e = table[first + i];
        int m = doom ? gTitleShowSize + 1 : e.step - 1 + gTitleShowSize;
        show.Draw(window, dc, e.name, e.x * show.width / 640 / m, e.y * show.height / 480 / m, m);
    }
    int m = doom ? gTitleShowSize + 1 : gTitleShowSize + 2;
    show.Draw(window, dc, "PLAYA1", 10 * show.width / 640 / m, 200 * show.height / 480 / m, m);
    show.Show(window, dc);
}

int Random() { return rand() & 0x7FFF; }

// The frame every screen saver shares: the background's DIB, the map area
// its sprites move in, the direction counter of the turning sprites and
// the timing of a 350 ms frame that ends the show at the first input.
struct SaverFrame {
    HWND window = nullptr;
    HDC dc = nullptr;
    const char* background = nullptr;
    ShowDib show;
    int mw = 0, mh = 0;  // the map area, at least the show's own minimum
    int W = 0, H = 0;    // the DIB
    int direction = 0;   // runs 1, 2, 0, 1 ... as it advances

    // 1 ready, with the object tip gone, the pointer at the screen's top
    // edge, the arrow, a fresh random seed and pending input dropped; 0
    // without the background (no screen saver); -1 when the DIB cannot be
    // made.
    int Start(HWND w, HDC d, const char* name, int minimum)
    {
        window = w;
        dc = d;
        background = name;
        int made = show.Make(name);
        if (made != 1)
            return made;
        mw = std::max(gMapWidth, minimum);
        mh = std::max(gMapHeight, minimum);
        W = show.width;
        H = show.height;
        ShowObjectTip((uint32_t)-1, -1);
        POINT p{};
        GetCursorPos(&p);
        SetCursorPos(p.x, 0);
        CursorToClient(nullptr);  // where a move must leave it to end the show
        SetClassLongPtr(window, GCLP_HCURSOR, (intptr_t)LoadCursor(nullptr, IDC_ARROW));
        gEdgeScrollCursorShown = 0;
        srand((unsigned)GetTickCount());
        DrainInputMessages();
        return 1;
    }
    void Turn() { direction = (direction + 1) % 3; }
    // A new frame: the stopwatch starts and the background covers the last.
    void Begin()
    {
        RunStopwatch(1);
        show.Draw(window, dc, background, 0, 0, gTitleShowSize + 1);
    }
    // A picture with its origin at (x, y) of the magnified picture.
    void Draw(const char* name, int x, int y, int m, int flags = 0) { show.Draw(window, dc, name, x, y, m, flags); }
    // A sprite at half its map-area position, twice its size.
    void Sprite(const char* name, int x, int y) { Draw(name, x / 2, y / 2, 2); }
    void Show() { show.Show(window, dc); }
    // False when input waits (the show ends); else sleeps for what is left
    // of the frame and `extra` more.
    bool Finish(DWORD extra = 0)
    {
        if (UserInputWaiting())
            return false;
        uint32_t spent = RunStopwatch(2);
        if (spent < 350 && 350 - spent > 5)
            Sleep(350 - spent);
        if (extra)
            Sleep(extra);
        return true;
    }
};

// A turning sprite's rotation digit: "1" plus the frame of its cycle, or
// "8" minus it when the direction counter is not 0 (0 means downwards).
void TurnSprite(char* name, int frame, int direction) { name[5] = (char)(direction == 0 ? '1' + frame : '8' - frame); }

// A position that bounces: each step reverses once the new position
// reaches an edge of its box.
struct Bouncer {
    int x, y, dx, dy;
    void Move(int left, int top, int right, int bottom)
    {
        x += dx;
        y += dy;
        if (x <= left || x >= right)
            dx = -dx;
        if (y <= top || y >= bottom)
            dy = -dy;
    }
};

// The chaser hovers about 40 pixels left of its quarry's new x, 15 pixels
// a frame, and moves up or down by its own step; a move that would leave
// the map area is taken back (vertically the step reverses too).
void Chase(Bouncer* chaser, int quarryX, int mw, int mh)
{
    int step = chaser->x < quarryX - 40 ? 15 : -15;
    chaser->x += step;
    if (chaser->x < -99 || chaser->x >= mw - 80)
        chaser->x -= step;
    chaser->y += chaser->dy;
    if (chaser->y < -9 || chaser->y >= mh - 80) {
        chaser->y -= chaser->dy;
        chaser->dy = -chaser->dy;
    }
}

// The burning barrels of the Doom and Strife shows: four small ones along
// the top, two large ones at half height, their frame letters exchanged
// every frame so that they flicker.
struct Barrels {
    char first[9], second[9];
    int secondX;  // the second large barrel's x

    void Small(SaverFrame& f, bool all)
    {
        if (all) {
            f.Draw(first, 300, 50, 1);
            f.Draw(first, 400, 50, 1);
            f.Draw(second, 350, 50, 1);
        } else {
            f.Draw(first, 350, 50, 1);
        }
        f.Draw(second, 450, 50, 1);
    }
    void Large(SaverFrame& f)
    {
        f.Draw(first, 5, (f.H - 100) / 2, 2);
        f.Draw(second, secondX, (f.H - 100) / 2, 2);
    }
    // After the sprites: the large barrels, the exchange, the frame shown;
    // with more than 50 ms of the frame left it shows again after 50 ms
    // with the exchanged letters.
    void ShowFlickering(SaverFrame& f)
    {
        Large(f);
        std::swap(first[4], second[4]);
        f.Show();
        if (RunStopwatch(2) + 50 < 350) {
            Sleep(50);
            Large(f);
            Small(f, false);
            f.Show();
        }
    }
};

// Doom and Doom II: the player runs about the window and a monster
// follows it; eight frames a cycle, ten cycles a set.
void PaintDoomTitleShow(HWND window, HDC dc, uint16_t screenSaver)
{
    if (!screenSaver) {
        PaintStaticScene(window, dc, kDoomScenes, true);
        return;
    }
    SaverFrame f;
    if (f.Start(window, dc, "BOSSBACK", 200) != 1)
        return;
    Bouncer monster{Random() * (f.mw - 100) / 32768, Random() * (f.mh - 110) / 32768, 15, 7};
    Bouncer player{Random() * (f.mw - 20) / 32768, Random() * (f.mh - 30) / 32768, 30, 15};
    Barrels barrels{"FCANA0", "FCANB0", (f.W - 100) / 2};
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
    for (;;) {
        const char* const* set = gGameKind == 1 ? kDoomSet : kDoom2Sets[gTitleShowSet & 3];
        bool oneTurn = gGameKind != 1 && gTitleShowSet == 0;
        if (oneTurn)
            f.Turn();
        for (int cycle = 0; cycle < 10; cycle++) {
            if (!oneTurn)
                f.Turn();
            char name[9];
            snprintf(name, sizeof name, "%s", set[cycle]);
            for (int frame = 0; frame < 8; frame++) {
                f.Begin();
                barrels.Small(f, true);
                TurnSprite(name, frame, f.direction);
                f.Sprite(name, monster.x, monster.y);
                f.Sprite(kPlayer[frame], player.x, player.y);
                barrels.ShowFlickering(f);
                player.Move(0, 0, f.mw - 20, f.mh - 30);
                Chase(&monster, player.x, f.mw, f.mh);
                if (!f.Finish())
                    return;
            }
            RotateTitleMusic(window);
        }
        gTitleShowSet = (gTitleShowSet + 1) & 3;
    }
}

// Heretic: a chicken runs about and the sorcerer follows it, attacking
// when the chicken comes close above him; skulls blink in the corners.
void PaintHereticTitleShow(HWND window, HDC dc, uint16_t screenSaver)
{
    if (!screenSaver) {
        PaintStaticScene(window, dc, kHereticScenes, false);
        return;
    }
    SaverFrame f;
    if (f.Start(window, dc, "MAPE1", 200) != 1)
        return;
    Bouncer monster{Random() * (f.mw - 100) / 32768, Random() * (f.mh - 100) / 32768, 15, 10};
    Bouncer chicken{Random() * (f.mw - 20) / 32768, Random() * (f.mh - 30) / 32768, 30, 15};
    int skull = 0, flame = 0, flap = 0;
    for (;;) {
        f.Turn();
        // 36 frames: A1 to D1 twice, then A2 to D2 on to A8 to D8;
        // backwards from D8 when the counter is 0.
        for (int frame = 0; frame < 36; frame++) {
            int k = f.direction == 0 ? 35 - frame : frame;
            int turn = k < 8 ? 0 : (k - 8) / 4 + 1;
            char name[9], text[9];
            snprintf(name, sizeof name, "SRCR%c%c", 'A' + k % 4, '1' + turn);
            f.Begin();
            f.Sprite(name, monster.x, monster.y);
            snprintf(text, sizeof text, "M_SKL%02hd", (short)skull);
            skull = (skull + 1) % 17;
            for (int y : {20, f.H - 70})
                for (int x : {f.W - 50, 20})
                    f.Draw(text, x, y, 1);
            if (name[5] == '1') {
                snprintf(text, sizeof text, "FX06%c0", 'A' + flame);
                flame = (flame + 1) % 7;
                f.Sprite(text, monster.x + 70, monster.y + 70);
            }
            snprintf(text, sizeof text, "CHKN%c1", 'A' + flap);
            flap = (flap + 1) % 4;
            f.Draw(text, chicken.x, chicken.y, 1, BOX_CENTERED);
            bool attack = chicken.y < monster.y && chicken.y > monster.y - 300 && chicken.x > monster.x + 70 &&
                          chicken.x < monster.x + 140;
            if (attack) {
                f.Sprite("SRCRE0", monster.x, monster.y);
                const char* const eggs[3] = {"EGGMA0", "EGGMB0", "EGGMC0"};
                for (int i = 0; i < 3; i++)
                    f.Draw(eggs[i], chicken.x, chicken.y + 40 * (i + 1), 1, BOX_CENTERED);
            }
            f.Show();
            chicken.Move(0, 0, f.mw - 20, f.mh - 30);
            Chase(&monster, chicken.x, f.mw, f.mh);
            if (!f.Finish(attack ? 150 : 0))
                return;
        }
        RotateTitleMusic(window);
    }
}

// Hexen: one flying monster bounces about, skulls blink in the corners.
void PaintHexenTitleShow(HWND window, HDC dc, uint16_t screenSaver)
{
    if (!screenSaver) {
        PaintStaticScene(window, dc, kHexenScenes, false);
        return;
    }
    SaverFrame f;
    if (f.Start(window, dc, "SKY1", 300) != 1)
        return;
    Bouncer monster{std::min(Random() * (f.mw - 200) / 32768, f.mw - 50), Random() * (f.mh - 210) / 32768, 15, 7};
    if (monster.y < 21)
        monster.y = 20;
    monster.y = std::min(monster.y, f.mh - 150);
    int skull = 0;
    static const char* const kSets[4][10] = {
        {"FDMNA1", "FDMNB1", "FDMNC1", "FDMNA1", "FDMNB1", "FDMNC1", "FDMND1", "FDMNB1", "FDMNC1", "FDMNA1"},
        {"ETTNA1", "ETTNB1", "ETTNC1", "ETTND1", "ETTNE1", "ETTNF1", "ETTNG1", "ETTNH1", "ETTNA1", "ETTNB1"},
        {"ICEYA1", "ICEYB1", "ICEYC1", "ICEYD1", "ICEYE1", "ICEYF1", "ICEYG1", "ICEYH1", "ICEYA1", "ICEYB1"},
        {"DEMNA1", "DEMNB1", "DEMNC1", "DEMND1", "DEMNE1", "DEMNF1", "DEMNG1", "DEMNA1", "DEMNB1", "DEMNC1"},
    };
    for (;;) {
        for (int frame = 0; frame < 10; frame++) {
            f.Begin();
            char name[9];
            snprintf(name, sizeof name, "M_SKL%02hd", (short)skull);
            skull = (skull + 1) % 17;
            f.Draw(name, f.W - 50, 20, 1);
            f.Draw(name, 20, 20, 1);
            f.Sprite(kSets[gTitleShowSet & 3][frame], monster.x, monster.y);
            f.Show();
            monster.Move(0, 10, f.mw - 100, f.mh - 200);
            if (!f.Finish())
                return;
        }
        gTitleShowSet = (gTitleShowSet + 1) & 3;
        RotateTitleMusic(window);
    }
}

// Strife: one figure wanders between the barrels, no chaser; five sets of
// six cycles of eight frames.
void PaintStrifeTitleShow(HWND window, HDC dc, uint16_t screenSaver)
{
    if (!screenSaver) {
        PaintStaticScene(window, dc, kStrifeScenes, false);
        return;
    }
    SaverFrame f;
    int started = f.Start(window, dc, "SS3F4", 300);
    if (started == -1)
        InfoBox(window, "Failed createDIB %s", "SS3F4");
    if (started != 1)
        return;
    Bouncer figure{Random() * (f.mw - 100) / 32768, Random() * (f.mh - 110) / 32768, 15, 7};
    if (figure.y < 111)
        figure.y = 110;
    Barrels barrels{"BARLA0", "BARLB0", (f.W - 50) / 2};
    static const char* const kSets[5] = {"AGRD", "AGRD", "PLAY", "ROB2", "HMN1"};
    for (;;) {
        gTitleShowSet %= 5;
        bool oneTurn = gTitleShowSet == 0;
        if (oneTurn)
            f.Turn();
        for (int cycle = 0; cycle < 6; cycle++) {
            if (!oneTurn)
                f.Turn();
            char name[9];
            snprintf(name, sizeof name, "%s%c1", kSets[gTitleShowSet], 'A' + cycle);
            for (int frame = 0; frame < 8; frame++) {
                f.Begin();
                barrels.Small(f, true);
                TurnSprite(name, frame, f.direction);
                f.Sprite(name, figure.x, figure.y);
                barrels.ShowFlickering(f);
                figure.Move(0, 110, f.mw - 100, f.mh - 150);
                if (!f.Finish())
                    return;
            }
        }
        gTitleShowSet = (gTitleShowSet + 1) % 5;
        RotateTitleMusic(window);
    }
}

void RunPainter(HWND window, HDC dc, uint16_t screenSaver)
{
    switch (gGameKind) {
    case 3: PaintHereticTitleShow(window, dc, screenSaver); break;
    case 4: PaintHexenTitleShow(window, dc, screenSaver); break;
    case 5: PaintStrifeTitleShow(window, dc, screenSaver); break;
    default: PaintDoomTitleShow(window, dc, screenSaver); break;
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
