// boomtypes.cpp - BOOM's generalized linedef types and their dialogs.
#include "objedit/boomtypes.h"

#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/inputdialogs.h"
#include "common/msgdialog.h"
#include "core/iwad.h"
#include "platform/dialog.h"

// Trigger (radios 1056-1063) and speed (1064-1067) lead every category.
#define COMMON_FIELDS                                                                                                  \
    {0, 3, 1056, 0}, { 3, 2, 1064, 0 }

// Rows are indexed by category number, so their order must match the BOOM_ constants and the
// chooser's radios from 1056 up. Each field gives its shift, its width in bits, its first radio
// and whether the radios run backwards. The ranges join without overlapping, and a row's widths
// fill its range exactly: a door's 3 + 2 + 2 + 1 + 2 = 10 bits span the 0x400 numbers from 0x3C00
// to 0x3FFF.
const BoomCategoryInfo kBoomCategories[BOOM_CATEGORY_COUNT] = {
    {0x6000,
     0x7FFF,
     0x6009,
     "EditLineFloorBOOM",
     "BOOM Floors",
     7,
     {COMMON_FIELDS, {5, 1, 1068, 0}, {6, 1, 1070, 0}, {7, 3, 1072, 0}, {10, 2, 1080, 0}, {12, 1, 1084, 0}}},
    {0x4000,
     0x5FFF,
     0x4009,
     "EditLineCeilingBOOM",
     "BOOM Ceilings",
     7,
     {COMMON_FIELDS, {5, 1, 1068, 0}, {6, 1, 1070, 0}, {7, 3, 1072, 0}, {10, 2, 1080, 0}, {12, 1, 1084, 0}}},
    {0x3C00,
     0x3FFF,
     0x3C0B,
     "EditLineDoorBOOM",
     "BOOM Doors",
     5,
     {COMMON_FIELDS, {5, 2, 1068, 0}, {7, 1, 1072, 0}, {8, 2, 1074, 0}}},
    {0x3800,
     0x3BFF,
     0x380B,
     "EditLineLockedDoorBOOM",
     "BOOM Locked Doors",
     5,
     {COMMON_FIELDS, {5, 1, 1068, 0}, {6, 3, 1070, 0}, {9, 1, 1078, 1}}},
    {0x3400,
     0x37FF,
     0x3409,
     "EditLineLiftBOOM",
     "BOOM Lifts",
     5,
     {COMMON_FIELDS, {5, 1, 1068, 0}, {6, 2, 1070, 0}, {8, 2, 1074, 0}}},
    {0x3000,
     0x33FF,
     0x3009,
     "EditLineStairBOOM",
     "BOOM Stairs",
     6,
     {COMMON_FIELDS, {5, 1, 1068, 0}, {6, 2, 1070, 0}, {8, 1, 1074, 0}, {9, 1, 1076, 0}}},
    {0x2F80,
     0x2FFF,
     0x2F89,
     "EditLineCrusherBOOM",
     "BOOM Crushers",
     4,
     {COMMON_FIELDS, {5, 1, 1068, 0}, {6, 1, 1070, 0}}},
};

// The ranges are disjoint, so at most one row matches; numbers below 0x2F80 or above 0x7FFF give
// -1.
int BoomCategoryOf(uint32_t value)
{
    for (int c = BOOM_CRUSHER; c >= 0; c--)
        if (value >= kBoomCategories[c].base && value <= kBoomCategories[c].last)
            return c;
    return -1;
}

// value must lie in the category's range, or the subtraction yields unrelated bits. Locked door
// 0x3A5B leaves 0x25B, which splits into 3, 3, 0, 1, 1. Entries past fieldCount are not written.
void DecomposeBoomType(int category, uint32_t value, int fields[7])
{
    const BoomCategoryInfo& info = kBoomCategories[category];
    uint32_t bits = value - info.base;
    for (int i = 0; i < info.fieldCount; i++)
        fields[i] = (int)((bits >> info.fields[i].shift) & ((1u << info.fields[i].width) - 1));
}

// Undoes DecomposeBoomType. Each field is masked to its width and the fields share no bits, so
// adding cannot carry: crusher fields 1, 1, 0, 0 give 0x2F80 + 1 + 8 = 0x2F89.
uint32_t ComposeBoomType(int category, const int fields[7])
{
    const BoomCategoryInfo& info = kBoomCategories[category];
    uint32_t value = info.base;
    for (int i = 0; i < info.fieldCount; i++)
        value += (uint32_t)(fields[i] & ((1 << info.fields[i].width) - 1)) << info.fields[i].shift;
    return value;
}

namespace {

// For the locked door's reversed one-bit field, value 1 is radio 1078 and value 0 is 1079.
int RadioOf(const BoomField& f, int value)
{
    return f.reversed ? f.firstRadio + ((1 << f.width) - 1 - value) : f.firstRadio + value;
}

// Undoes RadioOf, but takes the offset from firstRadio, not the radio's id.
int ValueOfRadio(const BoomField& f, int offset) { return f.reversed ? (1 << f.width) - 1 - offset : offset; }

// Shared by the chooser and the category dialogs it opens: value[0] is the line type,
// altValue[0..1] the window's place. It must be set before either kind of dialog opens.
InputDialogParams* gBoomBlock;
int gBoomCategory;

void PlaceAtBlock(HWND dlg) { MoveWindowInsideMain(dlg, gBoomBlock->altValue[0], gBoomBlock->altValue[1]); }

// A category dialog's opening and OK.
void ShowFields(HWND dlg)
{
    const BoomCategoryInfo& info = kBoomCategories[gBoomCategory];
    int fields[7];
    DecomposeBoomType(gBoomCategory, (uint16_t)gBoomBlock->value[0], fields);
    for (int i = 0; i < info.fieldCount; i++) {
        const BoomField& f = info.fields[i];
        int count = 1 << f.width;
        int chosen = RadioOf(f, fields[i]);
        for (int r = f.firstRadio; r < f.firstRadio + count; r++)
            CheckDlgButton(dlg, r, r == chosen ? BST_CHECKED : BST_UNCHECKED);
    }
    SetDlgItemText(dlg, 1168, info.label);
    RECT w;
    GetWindowRect(dlg, &w);
    SetCursorPos((w.left + w.right) / 2, w.bottom - 30);
    SetFocus(GetDlgItem(dlg, RadioOf(info.fields[0], fields[0])));
}

uint32_t ReadFields(HWND dlg)
{
    const BoomCategoryInfo& info = kBoomCategories[gBoomCategory];
    // The zeros stand for fields with no checked radio; if several were checked, the highest id
    // would win.
    int fields[7] = {};
    for (int i = 0; i < info.fieldCount; i++) {
        const BoomField& f = info.fields[i];
        for (int k = 0; k < (1 << f.width); k++)
            if (IsDlgButtonChecked(dlg, f.firstRadio + k) == BST_CHECKED)
                fields[i] = ValueOfRadio(f, k);
    }
    return ComposeBoomType(gBoomCategory, fields);
}

// Serves every category dialog. gBoomCategory picks the row, so it must be right before ShowFields
// runs and stay the same until OK.
intptr_t CategoryProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        PlaceAtBlock(dlg);
        ShowFields(dlg);
        return 0;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            gBoomBlock->value[0] = (int32_t)ReadFields(dlg);
            EndDialog(dlg, 1);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 0);
            return 1;
        }
        return 0;
    }
    return 0;
}

// Floor and ceiling share one procedure, which tells them apart by the number in the block.
DLGPROC ProcOfCategory(int c)
{
    switch (c) {
    case BOOM_FLOOR:
    case BOOM_CEILING: return EditLineFloorBOOMDlgProc;
    case BOOM_DOOR: return EditLineDoorBOOMDlgProc;
    case BOOM_LOCKED: return EditLineLockedDoorBOOMDlgProc;
    case BOOM_LIFT: return EditLineLiftBOOMDlgProc;
    case BOOM_STAIR: return EditLineStairBOOMDlgProc;
    default: return EditLineCrusherBOOMDlgProc;
    }
}

// The chooser's state: the category found at opening, whether the number
// was generalized, the first radio notice (the focus's) still to ignore.
int gFoundCategory, gWasGeneralized, gIgnoreFirstRadio;

void ChooseCategory(HWND dlg, int category)
{
    // A number already in the chosen category is kept for editing; otherwise the category's
    // default replaces it, since ShowFields can only split a number in range. The default stays in
    // the block after a cancel, so the caller must go by the dialog's result.
    if (!gWasGeneralized || category != gFoundCategory)
        gBoomBlock->value[0] = kBoomCategories[category].defaultValue;
    int outer = gBoomCategory;
    gBoomCategory = category;
    intptr_t r =
        DialogBoxParam(GetProgramInstance(), kBoomCategories[category].templateName, dlg, ProcOfCategory(category), 0);
    gBoomCategory = outer;
    // The chooser closes together with the category dialog; a cancel and a failed opening both end
    // it with 0.
    EndDialog(dlg, r == 1 ? 1 : 0);
}

}  // namespace

intptr_t EditLineFloorBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    // ChooseCategory has put the number into one of the two ranges, so one comparison is enough:
    // 0x6009 is a floor, 0x4009 a ceiling.
    if (message == WM_INITDIALOG)
        gBoomCategory = (uint16_t)gBoomBlock->value[0] >= 0x6000 ? BOOM_FLOOR : BOOM_CEILING;
    return CategoryProc(dlg, message, wParam, lParam);
}
intptr_t EditLineDoorBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CategoryProc(dlg, message, wParam, lParam);
}
intptr_t EditLineLockedDoorBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CategoryProc(dlg, message, wParam, lParam);
}
intptr_t EditLineLiftBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CategoryProc(dlg, message, wParam, lParam);
}
intptr_t EditLineStairBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CategoryProc(dlg, message, wParam, lParam);
}
intptr_t EditLineCrusherBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CategoryProc(dlg, message, wParam, lParam);
}

intptr_t EditLineDefBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (gMapFormat > 3) {
        EndDialog(dlg, 0);
        return 1;
    }
    switch (message) {
    case WM_INITDIALOG: {
        PlaceAtBlock(dlg);
        int c = BoomCategoryOf((uint16_t)gBoomBlock->value[0]);
        // Without a category the floor radio is marked, and this flag makes even a choice of floor
        // start from the default.
        gWasGeneralized = c >= 0;
        gFoundCategory = c >= 0 ? c : BOOM_FLOOR;
        gIgnoreFirstRadio = 1;
        CheckRadioButton(dlg, 1056, 1062, 1056 + gFoundCategory);
        RECT w;
        GetWindowRect(dlg, &w);
        SetCursorPos(w.left + 90, w.top + 70 + 21 * gFoundCategory);
        return 1;
    }
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= 1056 && id <= 1062) {
            // Only a first notice other than a click is dropped. A click acts at once, and after
            // either one any notice from these radios opens its category.
            if (gIgnoreFirstRadio && HIWORD(wParam) != BN_CLICKED) {
                gIgnoreFirstRadio = 0;
                return 1;
            }
            gIgnoreFirstRadio = 0;
            ChooseCategory(dlg, id - 1056);
            return 1;
        }
        if (id == IDHELP) {
            MessageWindow(dlg, MSGW_ERROR | MSGW_CENTER_LINES, "BOOM LineDefs", "BOOM is a modified DOOM port",
                          "ZDOOM is a modified DOOM port", "Both permit more variations in LineDefs",
                          "than the standard DOOM. You must have BOOM/ZDOOM",
                          "in order to be able to use these LineDef Types", (const char*)nullptr);
            return 1;
        }
        if (id == IDOK) {
            // OK without choosing a category confirms the number as it stands.
            EndDialog(dlg, 1);
            return 1;
        }
        if (id == IDCANCEL) {
            EndDialog(dlg, 0);
            return 1;
        }
        return 0;
    }
    }
    return 0;
}

int EditBoomLineDefType(HWND owner, InputDialogParams* params)
{
    if (gMapFormat > 3)
        return 0;
    // The outer block is put back afterwards, so a nested call does not disturb the dialog around
    // it.
    InputDialogParams* outer = gBoomBlock;
    gBoomBlock = params;
    intptr_t r = DialogBoxParam(GetProgramInstance(), "EditLineDefBOOM", owner, EditLineDefBOOMDlgProc, 0);
    gBoomBlock = outer;
    return r == 1;
}

// Code that calls through gDialogHooks reaches the chooser once this has run.
void InstallBoomTypeDialogs() { gDialogHooks.boomLineDefDialog = EditBoomLineDefType; }
