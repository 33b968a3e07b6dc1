// infoclick.h - the info bar as shortcuts: a click on a flag cell sets or
// clears that flag on the selection (or the current object), a click on a
// field opens the editor of that field.
//
// DESIGN NOTES
// - Flag cells keep a state table per family, read from the first selected
//   object (or the current one). A click inverts one entry; only entries
//   that differ from the table as read are applied, as bits to set and bits
//   to keep, so a click changes that one flag on every listed object and
//   leaves their other flags (and the Hexen activation bits) alone.
// - The clicks sit above the property editors and open them directly
//   (texture and flat choosers, the linedef, sector and thing dialogs, the
//   argument editor, the offsets dialog); the keys over the pictures stay
//   with the map view's keys (mapview/infokeys.h).
// - A sidedef number answer equal to the number proposed (which is also
//   what the input gives back for an answer out of range) changes nothing.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/window.h"

extern uint16_t gInfoHoverPicture, gInfoHoverType;
extern uint16_t gLineDefFlagStates[20], gThingFlagStates[17], gSectorFlagStates[17], gFlagsToClear[20];

void HandleInfoPanelClick(HWND window, int x, int y, WPARAM keys);
void TrackInfoPanelHover(HWND window, int x, int y, WPARAM keys);

void ReadLineDefFlagStates(int32_t lineDef);
void ReadThingFlagStates(int32_t thing);
void ReadSectorFlagStates(int32_t sector);
uint16_t BuildLineDefFlagBits(uint16_t base, const uint16_t* states);
uint16_t BuildThingFlagBits(int16_t count, uint16_t base, const uint16_t* states);
uint16_t BuildSectorFlagBits(uint16_t base, const uint16_t* states);
void ApplyLineDefFlagMasks(uint16_t set, uint16_t keep, IndexNode* list);
void ApplyThingFlagMasks(uint16_t set, uint16_t keep, IndexNode* list);
void ApplySectorFlagMasks(uint16_t set, uint16_t keep, IndexNode* list);
// Toggles the flag cell under (x, y) of a family (1, 2, 8) on the
// selection or the current object; 1 when a cell was hit.
int ToggleFlagCell(HWND window, int family, int x, int y);

// The field editors.
void ChangeTextureFromPanel(HWND window, int x);
void EditSideDefNumber(HWND window, int side);
void EditSideSector(HWND window, int side);
void EditSideOffsets(HWND window, int side);
void EditSectorField(HWND window, int x, int y);
void EditSectorTypeFromPanel(HWND window, int x, int y, int pressControl);
void BrowseSectorFlatFromPanel(HWND window, int x, int y);
void EditThingArgsFromPanel(HWND window);
void OpenThingEditFromType(HWND window);

void ResetInfoClickState();
