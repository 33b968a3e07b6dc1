// infokeys.h - keys over the info bar's pictures: over a wall texture a
// letter copies the current linedef's upper (U), normal (N) or lower (L)
// name into that slot of the listed linedefs ('-' clears it); over a flat
// picture C or F copies the first sector's ceiling or floor flat.
//
// DESIGN NOTES
// - The listed objects are the selection, or the current object alone
//   (TakeSelectionOrCurrent); the clicks of the info bar use the same list.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/window.h"

// 1 when a level is being edited with its palette loaded: the keys and
// clicks over the info bar act only then.
int InfoPanelReady();
// The selection, or a work list holding the current object (*made set;
// hand it to ReleaseSelectionOrCurrent). Null when neither exists.
IndexNode* TakeSelectionOrCurrent(int* made);
void ReleaseSelectionOrCurrent(int made);

// Side 0 (front) or 1 (back) of a linedef; null for a missing side or
// linedef.
SideDef* SideOfLineDef(int32_t lineDef, uint16_t side);

// The side (0 front, 1 back) and slot (1024 upper, 1025 normal, 1026
// lower) of the texture picture at x; 0 when x is past them.
int TexturePictureUnder(int x, int* side, uint16_t* slot);

// 1 when the pointer is over the wall pictures (key applied there).
int RouteKeyToTextureBox(HWND window, int key);
void ApplyTextureKey(uint16_t side, uint16_t slot, int key);
// 1 when the pointer is over the flat pictures (key applied there).
int CopyFlatInSectorPanel(HWND window, int key);
