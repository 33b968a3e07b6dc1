// titleshow.h - the title show drawn from the game's own main WAD: a static
// scene of sprites over a background while the show owns the map area (at
// start and behind the About box), or, as the screen saver, monsters moving
// over the window until the first input; a song of the game plays along
// when the user allows it.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

extern int gTitleShowSize;   // 1 up to 640 pixels of screen width, 2 from 800
extern int gTitleShowScene;  // first entry of the scene shown (0, 3, .. 12)
extern int gTitleShowSet;    // the screen saver's monster set
// The song playing for the show (empty when none started).
extern char gTitleShowSong[9];

// repaint: draw the kept scene again, start no song and count nothing;
// screenSaver: the moving show, ended by the first input; enable 0: no
// music for this call.
void PaintTitleShow(HWND window, uint16_t repaint, uint16_t screenSaver, uint16_t enable);
// The next song of the list after two minutes (at once after a song that
// failed to start).
void RotateTitleMusic(HWND window);
// The songs and the teleport sequence and sound of the game (1 Doom ..
// 5 Strife; others count as Doom II).
const char* const* TitleSongs(int gameKind);
const char* const* TeleportPictures(int gameKind);
const char* TeleportSound(int gameKind);
