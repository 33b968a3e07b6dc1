// about.cpp - the About box and its animated logo window.
#include "shell/about.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/programdir.h"
#include "common/utils.h"
#include "common/utils_window.h"
#include "core/iwad.h"
#include "lumps/soundplay.h"
#include "mapview/mapdraw.h"
#include "mapview/viewstate.h"
#include "pictures/browser.h"
#include "pictures/picboxes.h"
#include "pictures/picdisplay.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "shell/titleshow.h"

namespace {

// Each list is walked in order by NextMonsterFrame, which draws a record's frames and then moves
// to the next. SARGA1 reads as a sprite at magnification 2 with 7 frames, so its seven draws run
// from SARGA1 to SARGG1. The record with a null name must stay last, since the walk stops on it
// and has no count to go by.
const AboutAnimation kDoom[] = {
    {"SARGA1", 0, 2, 1, 7, 15}, {"TROOA1", 0, 2, 1, 7, 15}, {"BOSSA1", 0, 2, 1, 7, 15}, {nullptr, 0, 0, 0, 0, 0}};
const AboutAnimation kDoom2[] = {{"SARGA1", 0, 2, 1, 7, 15}, {"VILEG1", 0, 2, 1, 10, 15}, {"TROOA1", 0, 2, 1, 7, 15},
                                 {"PLAYA1", 0, 2, 1, 6, 15}, {"BOSSA1", 0, 2, 1, 7, 15},  {"HEADA1", 0, 2, 1, 3, 15},
                                 {"CPOSA1", 0, 2, 1, 7, 15}, {"POSSA1", 0, 2, 1, 6, 15},  {"SKULA1", 0, 2, 1, 2, 15},
                                 {"CYBRA1", 0, 2, 1, 7, 15}, {"SPOSA1", 0, 2, 1, 6, 15},  {"FATTA1", 0, 2, 1, 9, 15},
                                 {nullptr, 0, 0, 0, 0, 0}};
const AboutAnimation kHeretic[] = {
    {"IMPXA1", 0, 2, 1, 7, 15}, {"KNIGA1", 0, 2, 1, 7, 15}, {"MUMMA1", 0, 2, 1, 7, 15}, {nullptr, 0, 0, 0, 0, 0}};
// The list mixes sprites with one patch. W_313 has patch set, so DrawInBox sends it down another
// path and its name is not stepped by letter.
const AboutAnimation kHexen[] = {{"ETTNB1", 0, 2, 1, 7, 15},
                                 {"ICEYA1", 0, 2, 1, 7, 15},
                                 {"DEMNA1", 0, 2, 1, 7, 15},
                                 {"W_313", 1, 1, 1, 7, 15},
                                 {nullptr, 0, 0, 0, 0, 0}};
const AboutAnimation kStrife[] = {{"AGRDA1", 0, 2, 1, 6, 15},
                                  {"HMN1A1", 0, 2, 1, 6, 15},
                                  {"LEADA1", 0, 2, 1, 6, 15},
                                  {"ROB2A1", 0, 2, 1, 6, 15},
                                  {nullptr, 0, 0, 0, 0, 0}};

constexpr int kLogoWindow = 1280;
constexpr int kFacePicture = 1282;
constexpr int kLogoColor = 20;

// The logo animation: faces, logo bitmaps, the monster shown and its
// frame, and the teleport sequence between monsters.
struct LogoState {
    // Raised before each face is drawn and taken modulo 3, so the order is VOSKFACE1, VOSKFACE2,
    // VOSKFACE0.
    int faceCounter = 0;
    int faceTick = 0;
    // Runs 1 to 4 and forms the end of the logo picture's name, which is why it starts at 1 and
    // not 0.
    int logoCounter = 1;
    // Starts at -1 because NextMonsterFrame raises it before use, which makes record 0 the first
    // one shown.
    int record = -1;
    int frame = 0;
    int ticks = 0;
    int teleport = 0;  // 1.. while the sequence runs
    int refresh = 0;
    // A writable copy of the current frame's name, eight characters and the terminator. The names
    // in the lists are string literals and cannot be stepped in place.
    char work[9] = {};
    AboutAnimation current{};
    // Empty until PaintAboutLogo has run once, since that is where the size is worked out from the
    // window.
    RECT box{};  // inside the picture box
};
LogoState gLogo;
// Set while the dialog is open. AnimateAboutLogo draws the face only when this is not null.
HWND gAboutBox = nullptr;
int gSavedEditorState = 0;
int16_t gSavedPictureMagnify = 0;

void SetText(HWND dlg, int id, const std::string& text) { SetDlgItemText(dlg, id, text.c_str()); }

// The formatter takes a signed 32-bit value, so larger amounts are clamped first: 3,000,000,000 Kb
// shows as 2,147,483,647 instead of turning negative. The number takes a fixed field of 11
// characters.
std::string KbField(uint64_t kb)
{
    int32_t v = kb > 0x7FFFFFFF ? 0x7FFFFFFF : (int32_t)kb;
    char field[16] = {};
    FormatNumberField(NumberFieldCode(',', '4'), &v, field, 11);
    return std::string(field, 11) + " Kb";
}

void FillAboutTexts(HWND dlg)
{
    SetText(dlg, 1168, gProgramTitle + "  -  a level editor for Doom-engine games");
    // Room for the system's name and release whole.
    char os[sizeof(utsname::sysname) + sizeof(utsname::release)];
    // The two array sizes each count a terminator, and those two bytes pay for the space between
    // the parts and the final zero.
    GetOsVersionText(os, sizeof os);
    SetText(dlg, 1169, os);
    // The screen's own device context is needed just for its colour depth and is handed back as
    // soon as the text is set.
    HDC screen = GetDC(nullptr);
    SetText(dlg, 1170,
            FormatText("%dx%dx%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                       GetDeviceCaps(screen, BITSPIXEL)));
    ReleaseDC(nullptr, screen);
    uint64_t availPhys = 0, availPage = 0, load = 0, total = 0;
    GetMemoryStatus(&availPhys, &availPage, &load, &total);
    SetText(dlg, 55, KbField(total));
    SetText(dlg, 56, KbField(availPhys));
    SetText(dlg, 57, KbField(availPage));
    SetText(dlg, 58, FormatText("%3d Percent", (int)load));
    SetText(dlg, 1171,
            "Voskmar edits the levels and resources of Doom, Doom II, Heretic, Hexen and Strife: "
            "maps, textures, pictures, sounds and music, with its own node builder VoskBSP.");
    SetText(dlg, 1172, "The monsters, music and sounds come from the game's own main WAD.");
}

void DrawFace(HWND dlg)
{
    // Without the picture control the function leaves before the counter moves, so no face is
    // skipped.
    HWND face = GetDlgItem(dlg, kFacePicture);
    if (!face)
        return;
    gLogo.faceCounter++;
    char name[16];
    snprintf(name, sizeof name, "VOSKFACE%d", gLogo.faceCounter % 3);
    DrawImageInWindow(face, 0x8000 | 4 | 0x10, name, IMAGE_KIND_PLAIN, 0, 0);
}

// Draws one picture into the area PaintAboutLogo stored. The magnification reaches the picture
// path alone; a patch is drawn without it.
void DrawInBox(HWND window, const char* name, int16_t magnify, bool patch)
{
    HDC dc = GetDC(window);
    const RECT& b = gLogo.box;
    if (patch)
        DrawPatchByName(dc, b.left, b.top, b.right, b.bottom, name, kLogoColor, 1);
    else
        DrawPictureByName(window, dc, b.left, b.top, b.right, b.bottom, name, magnify, kLogoColor, BOX_CENTERED);
    ReleaseDC(window, dc);
}

void ClearLogoArea(HWND window)
{
    HDC dc = GetDC(window);
    RECT area{10, 11, 156, 72};
    FillRect(dc, &area, gColorBrushes[kLogoColor]);
    ReleaseDC(window, dc);
}

// One step of the animation, called on timer 4. Frame 0 means a new record is due: it is loaded,
// drawn, and its name stepped for the next call. With 7 frames, seven calls draw the monster and
// the eighth loads the next record.
void NextMonsterFrame(HWND window)
{
    const AboutAnimation* list = AboutAnimations(gGameKind);
    if (++gLogo.ticks > (int)gLogo.current.ticks && gLogo.record >= 0) {
        gLogo.ticks = 0;
        gLogo.frame = 0;
        if (gLogo.current.teleport) {
            StopAllSounds();
            if (gEditorSettings.playMidiAndSound)
                PlaySoundLumpByName(window, TeleportSound(gGameKind), 0);
            gLogo.teleport = 1;
            DrawInBox(window, TeleportPictures(gGameKind)[0], 3, false);
            return;
        }
    }
    if (gLogo.frame == 0) {
        gLogo.record++;
        // The nameless record marks the end, so the walk wraps to the first monster. This relies
        // on each list having at least one named record.
        if (!list[gLogo.record].name)
            gLogo.record = 0;
        gLogo.current = list[gLogo.record];
        snprintf(gLogo.work, sizeof gLogo.work, "%s", gLogo.current.name);
        gLogo.ticks = 0;
    }
    DrawInBox(window, gLogo.work, (int16_t)gLogo.current.magnification, gLogo.current.patch != 0);
    gLogo.frame++;
    // The frame was counted just after drawing, so this compares the number of draws made.
    // Reaching the limit sets frame to 0, which makes the next call load a new record.
    if (gLogo.frame >= (int)gLogo.current.frames) {
        gLogo.frame = 0;
        snprintf(gLogo.work, sizeof gLogo.work, "%s", gLogo.current.name);
    } else if (gLogo.current.patch) {
        if (gLogo.frame == 3)
            gLogo.work[4] = '3';
    } else if (strlen(gLogo.work) > 4) {
        // The fifth character is the sprite's frame letter, so SARGA1 becomes SARGB1. A list may
        // start past A: ETTNB1 with 7 frames runs from B to H. The length test keeps the step
        // inside the name.
        gLogo.work[4]++;
    }
}

}  // namespace

// Doom II needs no case of its own; kind 2 and any unknown kind fall to the default, so the result
// is never null.
const AboutAnimation* AboutAnimations(int gameKind)
{
    switch (gameKind) {
    case 1: return kDoom;
    case 3: return kHeretic;
    case 4: return kHexen;
    case 5: return kStrife;
    default: return kDoom2;
    }
}

// Writes nothing when text is null or size is not positive. A longer result is cut to size with
// its terminator kept, and a failed uname gives "unknown".
uint32_t GetOsVersionText(char* text, int size)
{
    struct utsname u { };
    if (text && size > 0) {
        if (uname(&u) == 0)
            snprintf(text, (size_t)size, "%s %s", u.sysname, u.release);
        else
            snprintf(text, (size_t)size, "unknown");
    }
    return 0;
}

// Starts both timers or neither: when the second fails, the first is stopped before the error box
// appears.
uint32_t Intro(HWND window)
{
    if (!SetTimer(window, 4, 200, nullptr)) {
        ErrorBox(window, "Intro SetTimer1 Failed");
        return 0;
    }
    if (!SetTimer(window, 5, 150, nullptr)) {
        KillTimer(window, 4);
        ErrorBox(window, "Intro SetTimer2 Failed");
        return 0;
    }
    return 1;
}

void StopIntroTimers(HWND window)
{
    KillTimer(window, 4);
    KillTimer(window, 5);
}

// Draws the fixed parts and stores the picture area the timer draws use. The box is 142 pixels
// square and centred by height: a client height of 200 puts it at 29 to 171, and the stored area,
// 2 pixels inside the edge, at 31 to 169.
void PaintAboutLogo(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    // The background goes first, as it covers the whole client area and would wipe out the edge
    // and the lines.
    FillRect(dc, &client, gColorBrushes[kLogoColor]);
    int h = client.bottom - client.top;
    RECT box{24, (h - 142) / 2, 24 + 142, (h - 142) / 2 + 142};
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    gLogo.box = RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    RECT lines = client;
    OffsetRect(&lines, 8, 8);
    DrawAboutLines(dc, &lines);
    EndPaint(window, &ps);
}

// Timer 4 moves the face and the monster, timer 5 the logo bitmap. The shared gPictureMagnify is
// overwritten here, so AboutDlgProc saves it on opening and puts it back on closing.
void AnimateAboutLogo(HWND window, int timerId)
{
    if (timerId == 4 && gAboutBox) {
        // The count is tested before it is raised, so the first tick draws a face at once and then
        // every fifth does, about one a second.
        if (gLogo.faceTick++ % 5 == 0)
            DrawFace(gAboutBox);
    }
    if (timerId != 5)
        gPictureMagnify = 2;
    if (timerId == 4) {
        if (gLogo.teleport) {
            if (++gLogo.teleport > 3) {
                gLogo.teleport = 0;
                gLogo.frame = 0;
            } else {
                DrawInBox(window, TeleportPictures(gGameKind)[gLogo.teleport - 1], 3, false);
            }
            return;
        }
        // Raised before the test, so the first full refresh comes on the 101st such tick, roughly
        // 20 seconds in, and not on opening.
        if (++gLogo.refresh % 101 == 0) {
            PaintTitleShow(gMainWindow, 0, 0, 1);
            ClearLogoArea(window);
        }
        NextMonsterFrame(window);
        return;
    }
    if (timerId == 5) {
        RECT client;
        GetClientRect(window, &client);
        // The client area starts at 0, so its right edge is its width. A width of 300 puts the
        // 142-pixel box at 79 to 221.
        int left = (client.right - 142) / 2;
        RECT logo{left, 4, left + 142, 4 + 52};
        HDC dc = GetDC(window);
        DrawEdge(dc, &logo, EDGE_SUNKEN, BF_RECT);
        int bits = GetDeviceCaps(dc, BITSPIXEL);
        ReleaseDC(window, dc);
        EnterProgramDir();
        char name[16];
        // Displays of 8 bits or fewer per pixel get a separate set of logo pictures.
        snprintf(name, sizeof name, bits <= 8 ? "VOSK8LOGO%hd" : "VOSKLOGO%hd", (short)gLogo.logoCounter);
        HDC wdc = GetDC(window);
        // The edges are passed as top, left, bottom, right, which differs from the field order of
        // RECT. They lie 2 pixels inside the sunken edge.
        DrawImageInRect(window, wdc, 0x8000 | 4, name, IMAGE_KIND_PLAIN, logo.top + 2, logo.left + 2, logo.bottom - 2,
                        logo.right - 2);
        ReleaseDC(window, wdc);
        // Gives 1, 2, 3, 4 and then 1 again.
        gLogo.logoCounter = gLogo.logoCounter % 4 + 1;
    }
}

LRESULT AboutClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // By the Win32 convention, -1 from WM_CREATE refuses the window, so it does not stay open
    // without its timers.
    case WM_CREATE: return Intro(window) ? 0 : -1;
    case WM_DESTROY: StopIntroTimers(window); return 0;
    case WM_PAINT: PaintAboutLogo(window); return 0;
    case WM_TIMER: AnimateAboutLogo(window, (int)wParam); return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

intptr_t AboutDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    // Any message to the box counts as activity and restarts the idle count.
    gIdleMinutes = 0;
    if (message == WM_INITDIALOG) {
        gAboutBox = dlg;
        FillAboutTexts(dlg);
        // Each opening starts again from the first monster and logo, whatever the last one left
        // behind.
        gLogo = LogoState{};
        gSavedPictureMagnify = gPictureMagnify;
        PlayEventSound(gEditorSettings.phaserSound);
        gSavedEditorState = gEditorState;
        gEditorState = 2;
        SetFocus(GetDlgItem(dlg, IDOK));
        // Zero tells the dialog code that the focus was set here, so it keeps the OK button chosen
        // above.
        return 0;
    }
    // The control's id is not looked at, so any command closes the box. The saved editor state and
    // magnification go back before the dialog ends.
    if (message == WM_COMMAND) {
        StopAllSounds();
        StopMusic();
        PlayEventSound(gEditorSettings.exitSound);
        gEditorState = gSavedEditorState;
        gPictureMagnify = gSavedPictureMagnify;
        // Cleared before the dialog ends, so a late timer tick does not look for the face control
        // in a closing box.
        gAboutBox = nullptr;
        EndDialog(dlg, 1);
        // The title picture goes: the map, or the black of no level open.
        if (gMainWindow)
            InvalidateRect(gMainWindow, nullptr, 0);
        return 1;
    }
    return 0;
}

void OpenAboutBox(HWND owner) { DialogBoxParam(GetProgramInstance(), "About", owner, AboutDlgProc, 0); }
