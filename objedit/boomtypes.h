// boomtypes.h - BOOM's generalized linedef types: the seven categories
// (floor, ceiling, door, locked door, lift, stair, crusher), each a range
// of type numbers whose bits hold the trigger, the speed and the
// category's own fields; their composition from radio buttons in one dialog
// per category, and the chooser "EditLineDefBOOM" that picks the category.
//
// DESIGN NOTES
// - Every field is a run of bits above the category's base; its radio
//   buttons are consecutive ids in the order of the field's values, except
//   the locked door's key count, whose "3" (skull and card alike, bit 9
//   set) comes before "6".
// - A number in no range is no generalized type: the chooser starts the
//   chosen category from its default.
// - In a Hexen-format level the chooser closes at once with Cancel.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

struct InputDialogParams;

enum BoomCategory {
    BOOM_FLOOR = 0,
    BOOM_CEILING,
    BOOM_DOOR,
    BOOM_LOCKED,
    BOOM_LIFT,
    BOOM_STAIR,
    BOOM_CRUSHER,
    BOOM_CATEGORY_COUNT
};

struct BoomField {
    int shift, width;
    int firstRadio;  // radio of value 0 (of the highest value when reversed)
    int reversed;    // radios in falling value order
};
struct BoomCategoryInfo {
    uint16_t base, last, defaultValue;
    const char* templateName;
    const char* label;
    int fieldCount;
    BoomField fields[7];  // trigger and speed first
};
extern const BoomCategoryInfo kBoomCategories[BOOM_CATEGORY_COUNT];

// The category of a type number (tested from the crusher range upwards),
// -1 for a number in no range.
int BoomCategoryOf(uint32_t value);
// The field values of a number of the category; and the number back.
void DecomposeBoomType(int category, uint32_t value, int fields[7]);
uint32_t ComposeBoomType(int category, const int fields[7]);

// The chooser over owner on the block (type in value[0], place in
// altValue): 1 with the new type in value[0], 0 on Cancel.
int EditBoomLineDefType(HWND owner, InputDialogParams* params);
// Fills the dialogs' hook that InputBoomLineDefType calls.
void InstallBoomTypeDialogs();

intptr_t EditLineDefBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t EditLineFloorBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t EditLineDoorBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t EditLineLockedDoorBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t EditLineLiftBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t EditLineStairBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t EditLineCrusherBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
