// about.h - the About box: the program title, memory, screen and system
// figures, and a logo window running a monster animation of the game with
// the teleport sequence between the monsters.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// One monster of the logo animation.
struct AboutAnimation {
    const char* name;  // the first frame, e.g. "SARGA1"
    uint16_t patch;    // drawn as a patch, not a sprite
    uint16_t magnification;
    uint32_t teleport;  // the teleport sequence follows this monster
    uint32_t frames;
    uint32_t ticks;  // timer ticks the monster shows
};
// The game's list (1 Doom .. 5 Strife; others as Doom II), ended by a
// record without a name.
const AboutAnimation* AboutAnimations(int gameKind);

// The system's name and release ("Linux 6.1.0"), into text when given;
// returns 0, the version family this program reports.
uint32_t GetOsVersionText(char* text, int size);

// The About box, modal over owner.
void OpenAboutBox(HWND owner);
intptr_t AboutDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AboutClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The logo window's two timers (4 every 200 ms, 5 every 150 ms); 0 when one
// cannot be started, after its error box.
uint32_t Intro(HWND window);
void StopIntroTimers(HWND window);
void PaintAboutLogo(HWND window);
void AnimateAboutLogo(HWND window, int timerId);
