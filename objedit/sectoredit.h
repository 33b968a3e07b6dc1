// sectoredit.h - the sector edit dialog "EditSector": type, tag, light,
// heights and flats of one sector or of every listed sector at once.
//
// DESIGN NOTES
// - The dialog works on the work list (objedit/worklist.h); the first
//   sector supplies the values shown and an edit goes to every listed
//   sector whose value differs. One undo step is taken at opening.
// - Heights, light and typed flats are read only at OK ("&Cancel" drops
//   them); the buttons, menus and the type and tag fields act at once.
// - No number wraps: one typed outside its field's range is refused at OK
//   with the range message and stays in the field; the type and tag
//   fields leave nothing of it in the level.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/wintypes.h"

// Puts the first sector's heights into the open dialog's fields and sets
// its title (after the heights input).
void ShowSectorDialogHeights(HWND dlg);

// The OK checks of the height and light fields: 1 accepted (written to the
// list), 0 refused with a message. firstValue: the first sector's value.
int ApplyCeilingHeightField(HWND dlg, int control, IndexNode* list, int firstValue);
int ApplyFloorHeightField(HWND dlg, int control, IndexNode* list, int firstValue);
int ApplyLightLevelField(HWND dlg, int control, IndexNode* list, int firstValue);
// The field value after a spin click that moved the spin to position:
// one step (light or height step) from the field's value.
int SpinFieldValue(int position, int fieldValue, int step);
// 1 when the field's number differs from value.
int DlgFieldDiffers(HWND dlg, int control, int value);

struct EditDialogParams;
// Runs "EditSector" over owner on the block's list (null: the work list).
// With the block's click flag set the control `field` is focused and its
// command posted at once (the info panel opens the type and tag this way),
// and a type chosen from a popup closes the dialog. 0 when there is
// nothing to edit, else 1.
int EditSectorDialog(HWND owner, const EditDialogParams* params);
intptr_t EditSectorDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);

// The category menu entry of a type: counted from 1 over the visible
// categories of gSectorTypes (see the notes in the source).
int GetSectorCategoryIndex(uint32_t type);
// The popup of one category's types at (x, y) over owner; a choice comes
// back as WM_COMMAND 2001 + i with the type kept in gSectorPopupTypes[i].
void ShowSectorTypePopup(HWND owner, int x, int y, uint32_t shownType, uint32_t category);
enum { SECTOR_POPUP_MAX = 60 };
extern uint16_t gSectorPopupTypes[SECTOR_POPUP_MAX];
extern int gSectorPopupCount;
// The type part of a special that the dialog shows and sets (ZDoom in
// Hexen format keeps the flag bits 0x1F00 per sector).
uint16_t SectorTypePart(uint16_t special);
// The dialog's remembered focus control and position (tests).
void ResetSectorDialogState();
