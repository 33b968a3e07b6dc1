// pickers.h - the small colour dialogs: one colour or colormap value with
// a live preview, the modeless 16 x 16 palette picker, and the transparent
// colour of pictures.
//
// DESIGN NOTES
// - One picker at a time. It reports the chosen index by posting
//   WM_COMMAND kPickAnswerCommand (lParam the index 0-255) to the window
//   that opened it, exactly once; a cancelled picker posts
//   kPickCancelCommand instead, so the owner can undo what it did while the
//   picker was open. A second ShowPalettePick while one is open closes it,
//   which counts as accepting.
// - The transparency dialog changes gDisplayConfig at once while it runs;
//   Apply saves the display file, Cancel puts the values back.
// - The transparency dialog rebuilds its palette in place, so the caller's
//   palette variable and an open picker always paint with a live palette.
#pragma once
#include <cstdint>

#include "platform/gdi.h"
#include "platform/window.h"

// The command the picker posts to its owner when it closes with a choice.
constexpr int kPickAnswerCommand = 1537;
// The command it posts when it closes without a choice.
constexpr int kPickCancelCommand = 1538;

// Asks for a colour (mode 0, "PaletteEditColor": value1-3 red, green, blue)
// or a colormap value (mode 1, "PaletteEditMap": value1 only; value2 and
// value3 untouched). Values above 255 count as 255. 1 on OK, else 0.
int AskColorValue(HWND owner, const char* prompt, int32_t* value1, int32_t* value2, int32_t* value3, int16_t index,
                  int mode);

// Opens the picker "PalettePick" over owner at index (low 8 bits), painting
// with palette; when one is open, closes it instead.
void ShowPalettePick(HWND owner, HPALETTE palette, int index);

// Runs "ColorTransparency" over owner. *palette is the caller's palette
// handle; it receives the dialog's rebuilt palette. Returns 1.
int ChooseTransparentColor(HWND owner, HPALETTE* palette);

// The game's transparent index and colour, brightness 0 (unknown games
// keep index and colour).
void SetTransparencyDefaults();

// The open picker (null when closed) and its current index.
extern HWND gPalettePickDialog;
extern int gPickIndex;

// The procedures of the templates and of the grid class "PalCtrlClass".
intptr_t PaletteEditColorDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t PalettePickDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t ColorTransparencyDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PalCtrlClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
