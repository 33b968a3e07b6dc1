// infoclick.h - the info bar as shortcuts: a click on a flag cell sets or
// clears that flag on the selection (or the current object), a click on a
// field opens the editor of that field, and a key over a wall-texture or
// flat picture copies a name into the selected objects.
//
// DESIGN NOTES
// - Flag cells keep a state table per family, read from the first selected
//   object (or the current one). A click inverts one entry; only entries
//   that differ from the table as read are applied, as bits to set and bits
//   to keep, so a click changes that one flag on every listed object and
//   leaves their other flags (and the Hexen activation bits) alone.
// - The editors behind the fields (texture and flat choosers, the linedef,
//   sector and thing dialogs, the argument editor, the offsets dialog) live
//   in the property editors, which fill gInfoPanelHooks at start; a null
//   hook does nothing.
// - A sidedef number answer equal to the number proposed (which is also
//   what the input gives back for an answer out of range) changes nothing.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/window.h"

struct InfoPanelHooks {
    // Asks a texture for slot (1024 upper, 1025 normal, 1026 lower) of side
    // (0 front, 1 back) of the listed linedefs and applies it.
    void (*changeSideDefTexture)(HWND window, int side, int slot);
    // The linedef dialog opened on a side with a button pressed at start.
    void (*editLineDefDialog)(HWND window, int side, int pressControl, int flag);
    // The linedef field editors: 1044 type, 1052 tag or arguments.
    void (*editLineDefField)(HWND window, int x, int y, WPARAM keys, int control);
    // The offsets dialog of one sidedef; 1 on OK with the new offsets.
    int (*editSideOffsets)(HWND window, int32_t sideDef, int32_t* xOffset, int32_t* yOffset);
    // A flat chooser; 1 with name (9 bytes) changed, 0 when cancelled.
    int (*chooseFlat)(HWND window, char* name, const char* title);
    // Stores both heights of the listed sectors after the height checks.
    void (*checkSectorHeights)(HWND window, IndexNode* list, int32_t floor, int32_t ceiling);
    // The sector dialog on the selection (or the object) with a control
    // pressed at start (1024 type, 1032 linedef tag).
    void (*editSector)(HWND window, IndexNode* selection, int32_t object, int pressControl);
    // The thing dialog with control 179 pressed at start.
    void (*editThing)(HWND window, IndexNode* selection, int32_t object);
    // The flat browser writing into name (9 bytes) in place.
    void (*browseFlats)(HWND window, char* name);
    // The argument editor of the selected things.
    void (*editThingArgs)(HWND window, int32_t thing);
};
extern InfoPanelHooks gInfoPanelHooks;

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

int RouteKeyToTextureBox(HWND window, int key);
void ApplyTextureKey(uint16_t side, uint16_t slot, int key);
int CopyFlatInSectorPanel(HWND window, int key);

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
