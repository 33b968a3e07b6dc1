// infokeys.cpp - keys over the info bar's pictures.
#include "mapview/infokeys.h"

#include <cstring>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "core/objects.h"
#include "core/undo.h"
#include "core/wad.h"
#include "mapview/editmode.h"
#include "mapview/infobar.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"

// Copies texture and flat names between map objects when a key is pressed over the info bar's
// pictures. RouteKeyToTextureBox tests the pointer, TexturePictureUnder turns its x into a side
// and slot, and ApplyTextureKey writes the name; CopyFlatInSectorPanel does all of this for
// sectors by itself. Both writers take their objects from TakeSelectionOrCurrent and hand the made
// flag back afterwards, because the list may be the shared gWorkList.
int InfoPanelReady() { return gLevel.lineDefs && gEditorState == 1 && gMapPalette; }

IndexNode* TakeSelectionOrCurrent(int* made)
{
    *made = 0;
    if (gSelection)
        return gSelection;
    if (CurrentObjectIndex() < 0)
        return nullptr;
    // Whatever the shared work list held is dropped here, so a caller must not be using gWorkList
    // for something else.
    FreeWorkList(&gWorkList);
    PushWorkIndex(&gWorkList, (uint32_t)gCurrentObject);
    *made = 1;
    return gWorkList;
}

void ReleaseSelectionOrCurrent(int made)
{
    if (made)
        FreeWorkList(&gWorkList);
}

// --- keys over the pictures ---

int TexturePictureUnder(int x, int* side, uint16_t* slot)
{
    // Each picture takes 65 pixels. With the front box at left 10, x = 80 is not below 75 but is
    // below 140, so it gives slot 1025. An x left of the first picture also counts as front upper,
    // so the caller must check the box first.
    for (int s = 0; s < 2; s++) {
        int left = s == 0 ? gInfoHot.side1Textures.left : gInfoHot.side2Textures.left;
        for (int k = 0; k < 3; k++)
            if (x < left + 65 * (k + 1) && (s == 1 || x < gInfoHot.side2Textures.left)) {
                *side = s;
                *slot = (uint16_t)(1024 + k);
                return 1;
            }
    }
    return 0;
}

int RouteKeyToTextureBox(HWND, int key)
{
    if (!InfoPanelReady() || gEditMode != OBJ_LINEDEFS || !gEditorSettings.infoBottom)
        return 0;
    const InfoHotBox& t1 = gInfoHot.side1Textures;
    if (!(t1.left < gMouseX && gMouseX < gInfoHot.side2Textures.right && t1.top < gMouseY && gMouseY < t1.bottom))
        return 0;
    int side;
    uint16_t slot;
    if (TexturePictureUnder(gMouseX, &side, &slot))
        ApplyTextureKey((uint16_t)side, slot, key);
    return 1;
}

static char* SlotName(SideDef& sd, uint16_t slot)
{
    return slot == 1024 ? sd.upper : slot == 1025 ? sd.middle : sd.lower;
}

SideDef* SideOfLineDef(int32_t L, uint16_t side)
{
    if (L < 0 || L >= gLevel.lineDefCount)
        return nullptr;
    uint32_t s = side == 0 ? gLevel.lineDefs[L].frontSide : gLevel.lineDefs[L].backSide;
    return s < (uint32_t)gLevel.sideDefCount ? &gLevel.sideDefs[s] : nullptr;
}

void ApplyTextureKey(uint16_t side, uint16_t slot, int key)
{
    if (!InfoPanelReady() || CurrentObjectIndex() < 0)
        return;
    SideDef* current = SideOfLineDef(gCurrentObject, side);
    if (!current)
        return;
    // A key other than L, N or U leaves this "-" padded with zeros, which clears the slot.
    char name[8] = {'-'};
    const char* source = key == 'L'   ? current->lower
                         : key == 'N' ? current->middle
                         : key == 'U' ? current->upper
                                      : nullptr;
    if (source)
        memcpy(name, source, 8);
    int made = 0;
    IndexNode* list = TakeSelectionOrCurrent(&made);
    for (IndexNode* n = list; n; n = n->next) {
        SideDef* target = SideOfLineDef((int32_t)n->value, side);
        // Equal names are skipped so that the change counter moves only for a real change.
        if (target && memcmp(SlotName(*target, slot), name, 8) != 0) {
            memcpy(SlotName(*target, slot), name, 8);
            BumpChangeCounter(&gLevel.changes);
        }
    }
    ReleaseSelectionOrCurrent(made);
}

int CopyFlatInSectorPanel(HWND, int key)
{
    if (!InfoPanelReady() || gEditMode != OBJ_SECTORS || CurrentObjectIndex() < 0)
        return 0;
    const InfoHot& h = gInfoHot;
    if (!(h.ceilingFlat.left <= gMouseX && gMouseX <= h.floorFlat.right && gMouseY >= h.ceilingFlat.top))
        return 0;
    // The gap between the two pictures counts as floor.
    int floorTarget = gMouseX > h.ceilingFlat.right;
    int made = 0;
    IndexNode* list = TakeSelectionOrCurrent(&made);
    const Sector& first = gLevel.sectors[list->value];
    char name[8];
    // Any key but C takes the floor flat.
    memcpy(name, key == 'C' ? first.ceilingFlat : first.floorFlat, 8);
    // The undo step is taken before the first name is overwritten.
    PushUndo(0);
    for (IndexNode* n = list; n; n = n->next) {
        if ((int32_t)n->value >= gLevel.sectorCount)
            continue;
        char* target = floorTarget ? gLevel.sectors[n->value].floorFlat : gLevel.sectors[n->value].ceilingFlat;
        if (memcmp(target, name, 8) != 0) {
            memcpy(target, name, 8);
            BumpChangeCounter(&gLevel.changes);
        }
    }
    ReleaseSelectionOrCurrent(made);
    return 1;
}
