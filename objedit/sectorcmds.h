// sectorcmds.h - the sector commands that work on a list of sectors without
// the sector dialog: new or stepped heights, stepped and scaled light
// levels, the default flats and wall textures; and the main window's keys
// that run them on the selection (else the current sector).
//
// DESIGN NOTES
// - Every value goes to each listed sector whose value differs; each field
//   changed raises the level's change counter once (objedit/worklist.h).
// - Heights and light never wrap: heights stop at -32768 and 32767, light
//   levels at 0 and 255.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/wintypes.h"

// which: 1 ceiling, 2 floor, 3 both. steps 0 asks for new heights (one or
// two inputs), other values move them by steps height steps. inDialog: the
// owner is the sector dialog, whose height fields and title follow.
void ChangeSectorHeights(HWND owner, int which, IndexNode* list, int inDialog, int steps);
void StepSectorHeights(HWND owner, int which, int steps, IndexNode* list);
// Writes the heights (which as above) after the floor-above-ceiling and
// height-limit questions (asked only with warn): 1 when written, 0 when the
// user chose to ignore them or the list is empty.
int CheckSectorHeights(HWND owner, IndexNode* list, int floor, int ceiling, int which, int warn);
// Moves the height (z) of every listed thing by direction (+1 or -1) times
// the height step, stopping at the 16-bit limits.
void StepThingHeights(int direction, IndexNode* list);
// Adds delta to every listed light level, clamped to 0..255. Without force
// a level that would leave 0..255 first asks "Light level boundary"; 0 when
// the user declined, else 1.
int StepSectorLight(HWND owner, IndexNode* list, int force, int delta);
// Scales the light levels of the listed sectors (every sector when the list
// is empty) by a percentage asked in "Input5"; 0 on cancel, 1 when applied.
int ScaleSectorLight(HWND owner, IndexNode* list);
// The five values "Input5" remembers for the run: start lowest, stop
// highest, minimum, maximum, percent change.
extern int32_t gLightScaleValues[5];
// Sectors mode: the default flats (which 0 both, 1 ceiling, 2 floor);
// linedefs mode: the default wall textures of the first (1), second (2) or
// both (0) sides.
void ApplyDefaultTextures(IndexNode* list, int which);

// The main window's sector commands (heights, light steps, percent light,
// the O commands; Shift+C for ceilings in sectors mode) on the selection,
// else the current object; in things mode the height keys step the things'
// heights.
void SectorCommand(HWND window, int id);

// Forgets the remembered values (tests).
void ResetSectorCommandState();
