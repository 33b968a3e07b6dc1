// boomsector.h - the two small dialogs that compose a sector special from
// switches: the BOOM generalized sector type ("EditSectorBOOM") and the
// ZDoom flag bits of a Hexen-format special ("EditSectorZDOOM").
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Runs "EditSectorBOOM" at (x, y) on *value: 1 with the new value when the
// user confirmed, else 0 (at once while "ZDOOM && BOOM types" is off).
int EditSectorBoomType(HWND owner, const char* title, uint16_t* value, int x, int y);
// Runs "EditSectorZDOOM" on *value likewise (only in ZDoom Hexen format).
int EditSectorZDoomFlags(HWND owner, const char* title, uint16_t* value, int x, int y);

// The values the BOOM dialog composes: the lighting part kept as it was
// unless a light was picked (lightPicked), damage 0..3, the three switches.
uint16_t ComposeBoomSectorType(uint16_t original, int lightPicked, int light, int damage, int secret, int ice,
                               int wind);
// The lighting radio (0..7) that shows the low five bits.
int BoomLightRadio(uint16_t value);
// The ZDoom flag bits over the type part of value.
uint16_t ComposeZDoomSectorFlags(uint16_t value, int damage, int secret, int ice, int wind);

intptr_t EditSectorBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t EditSectorZDOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
