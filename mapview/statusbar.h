// statusbar.h - the main window's status bar (edit mode and the editing
// toggles), its title (level and file) and the info line drawn into its
// frame (selection count, pointer position, object under the pointer).
//
// DESIGN NOTES
// - Every Show* function writes its part(s) at once; nothing is cached.
// - Two layouts of 13 parts: the standard one and the tool one, which
//   ShowStatusToolText sets up. One rule for every tool that waits for the
//   mouse: it takes the mouse with its status text (CaptureMouseForTool,
//   mapview/inputpoll.h), so the text is there from the tool's start and
//   no input reaches the dispatcher before it. That text, or the one the
//   tool shows later, is kept until it lets go (ReleaseMouse), so
//   RefreshStatusBar shows it again, whatever view or grid key is pressed
//   meanwhile, and letting go brings the plain fields back. A capture for
//   a moment (CaptureMouse) is no waiting tool.
// - The info line snaps the pointer position to the grid by rounding to the
//   nearest multiple, which holds for any grid size (up to 4096), as the
//   editing tools snap.
// - Object numbers are whole 32-bit values; -1 (or any negative thing
//   number) means none.
#pragma once
#include <cstdint>

#include "platform/window.h"

// Names of modes 1..14 ("THINGS" .. "LINEDRAW"); "" outside.
const char* GetModeName(int mode);

// The status text of the tool that holds the mouse, null when no tool
// holds it: the dispatcher answers a command that arrives meanwhile with
// the busy sound and this text, and runs only those that move the view.
const char* WaitingToolText();
// The mouse was taken with a tool's text, shown at once (null: taken for a
// moment, no tool waits) / let go of: a text kept is given up and the
// plain fields are shown again.
void BeginToolStatus(const char* text);
void EndToolStatus();

void SetStandardStatusParts();
// Every part brought up to date; the mode part shows the waiting tool's
// text while one waits.
void RefreshStatusBar();
void ShowStatusAll(int mode, const char* levelName, const char* filePath, float scale, int32_t grid, int16_t speed);
// The tool layout with text in its first part; kept as the waiting tool's
// text while a tool holds the mouse.
void ShowStatusToolText(const char* text);
void ShowStatusMode(int mode);
void ShowStatusScale(float scale);
void ShowStatusGrid(int32_t grid);
void ShowStatusSpeed(int16_t speed);
void ShowStatusSnap();
void ShowStatusAutoSel();
void ShowStatusChanged();
void ShowStatusCenter();
void ShowStatusAutoEdit();
void ShowStatus3DEdit();
// "Scale %.2f" as the status bar shows it: halves round away from zero, so
// 0.125 reads 0.13.
void FormatStatusScale(float scale, char out[32]);

// The main window's caption: "COPY " for a confirmed second copy, the
// program title, " - ", the level, " - ", the file name of filePath, and
// " (bkp%d)" after autosaves.
void SetMainWindowTitle(const char* levelName, const char* filePath);

// The info line in the main window's frame for the pointer at (x, y):
// screenCoords set means (x, y) are map-area pixels to convert (and snap);
// else they are map units. vertexUnder/thingUnder: negative for none.
void DrawInfoLine(HWND window, int x, int y, int32_t vertexUnder, int32_t thingUnder, int screenCoords);
// The selection count and position part of the info line as last drawn,
// and the part that names the object under the pointer.
extern char gInfoLineText[96];
extern char gInfoLineUnder[48];
// Set by "^": the info line shows map-window pixels instead of map units.
extern int gInfoLinePixels;
// The pointer position the info line shows, snapped when snapping is on.
void InfoLinePosition(int x, int y, int screenCoords, int32_t* mx, int32_t* my);
// Forgets the last vertex and thing the info line reported (tests).
void ResetInfoLineState();
