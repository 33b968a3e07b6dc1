// boomsector.cpp - the BOOM and ZDoom sector type composers.
#include "objedit/boomsector.h"

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/dlgutils.h"
#include "common/inputdialogs.h"
#include "objedit/objedithooks.h"
#include "platform/dialog.h"

enum {
    ID_LIGHT_FIRST = 300,
    ID_LIGHT_LAST = 307,
    ID_DAMAGE_FIRST = 310,
    ID_DAMAGE_LAST = 313,
    ID_SECRET = 320,
    ID_ICE = 321,
    ID_WIND = 322,
    ID_HEADING = 1168,
};

// The index is the radio's offset from ID_LIGHT_FIRST, the entry the low five bits that radio
// stands for.
static const uint16_t kBoomLights[8] = {0, 1, 2, 3, 8, 12, 13, 17};

// The loop stops before the last entry, so radio 7 shows 17 as well as every value the table
// lacks: 41 has the low bits 9 and gives 7.
int BoomLightRadio(uint16_t value)
{
    for (int i = 0; i < 7; i++)
        if ((value & 31) == kBoomLights[i])
            return i;
    return 7;
}

uint16_t ComposeBoomSectorType(uint16_t original, int lightPicked, int light, int damage, int secret, int ice, int wind)
{
    // A lighting value no radio shows (a vanilla secret, damage or door
    // type) stays unless the user picked a light.
    uint16_t lighting = kBoomLights[light];
    // Radio 7 may be showing some other number, so without a pick the original bits win over the
    // table's 17. With original 9, damage 2 and secret on, the result is 9 + 64 + 128 = 201.
    // Original bits above 0x3FF are not carried over.
    if (!lightPicked && BoomLightRadio(original) == 7)
        lighting = original & 31;
    return (uint16_t)(lighting + damage * 32 + (secret ? 128 : 0) + (ice ? 0x100 : 0) + (wind ? 0x200 : 0));
}

uint16_t ComposeZDoomSectorFlags(uint16_t value, int damage, int secret, int ice, int wind)
{
    // The mask clears bits 8 to 12, which the arguments then fill, and keeps the low byte and the
    // top three bits. 0x1234 with damage 3 and secret alone gives 0x34 + 0x300 + 0x400 = 0x734. A
    // damage above 3 would run into the secret bit.
    return (uint16_t)((value & 0xE0FF) + damage * 0x100 + (secret ? 0x400 : 0) + (ice ? 0x800 : 0) +
                      (wind ? 0x1000 : 0));
}

static int CheckedRadio(HWND dlg, int first, int last)
{
    // With no button checked the result is 0, the same as for the first radio.
    for (int id = first; id <= last; id++)
        if (IsDlgButtonChecked(dlg, id) == BST_CHECKED)
            return id - first;
    return 0;
}

// The block: title in text1, the value in value[0], the place in value[1..2];
// value[3] notes a light picked by the user.
static void OpenComposer(HWND dlg, InputDialogParams* p)
{
    // Later messages get the block back from DWLP_USER. It is still null in messages that come
    // before WM_INITDIALOG, so code that runs for those must not use it.
    SetWindowLongPtr(dlg, DWLP_USER, (intptr_t)p);
    MoveWindowInsideMain(dlg, p->value[1], p->value[2]);
    PutCursorBelowWindow(dlg, -30);
}

static void ShowSwitches(HWND dlg, int damage, int secret, int ice, int wind)
{
    // damage must be 0..3 to land on a radio of the group; the switches come in as masked bits,
    // where nonzero means on.
    CheckRadioButton(dlg, ID_DAMAGE_FIRST, ID_DAMAGE_LAST, ID_DAMAGE_FIRST + damage);
    CheckDlgButton(dlg, ID_SECRET, secret ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, ID_ICE, ice ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, ID_WIND, wind ? BST_CHECKED : BST_UNCHECKED);
}

static intptr_t CommonComposerMessage(HWND dlg, UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_MENUSELECT:
        if (gObjEditHooks.measureMenuItemHeight)
            gObjEditHooks.measureMenuItemHeight(dlg, nullptr);
        return 1;
    }
    return 0;
}

intptr_t EditSectorBOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    InputDialogParams* p = (InputDialogParams*)GetWindowLongPtr(dlg, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG: {
        p = (InputDialogParams*)lParam;
        OpenComposer(dlg, p);
        uint16_t v = (uint16_t)p->value[0];
        int light = ID_LIGHT_FIRST + BoomLightRadio(v);
        CheckRadioButton(dlg, ID_LIGHT_FIRST, ID_LIGHT_LAST, light);
        SetFocus(GetDlgItem(dlg, light));
        // Reads back the layout ComposeBoomSectorType writes: 201 shows damage (201 >> 5) & 3 = 2
        // and, through bit 128, secret on.
        ShowSwitches(dlg, (v >> 5) & 3, v & 128, v & 0x100, v & 0x200);
        SetDlgItemText(dlg, ID_HEADING, "BOOM Sectors");
        // 0 tells the dialog manager to leave the focus on the light set above.
        return 0;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= ID_LIGHT_FIRST && id <= ID_LIGHT_LAST) {
            // RunComposer starts value[3] at 0; once it is set, OK takes the radio's table value
            // even where the original lighting had no radio.
            p->value[3] = 1;
            return 1;
        }
        if (id == IDOK) {
            p->value[0] = ComposeBoomSectorType(
                (uint16_t)p->value[0], p->value[3], CheckedRadio(dlg, ID_LIGHT_FIRST, ID_LIGHT_LAST),
                CheckedRadio(dlg, ID_DAMAGE_FIRST, ID_DAMAGE_LAST), IsDlgButtonChecked(dlg, ID_SECRET),
                IsDlgButtonChecked(dlg, ID_ICE), IsDlgButtonChecked(dlg, ID_WIND));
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
    return CommonComposerMessage(dlg, message, wParam);
}

intptr_t EditSectorZDOOMDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    InputDialogParams* p = (InputDialogParams*)GetWindowLongPtr(dlg, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG: {
        p = (InputDialogParams*)lParam;
        OpenComposer(dlg, p);
        uint16_t v = (uint16_t)p->value[0];
        ShowSwitches(dlg, (v >> 8) & 3, v & 0x400, v & 0x800, v & 0x1000);
        SetDlgItemText(dlg, ID_HEADING, "ZDOOM Sector Flags");
        // No focus was set here, so 1 lets the dialog manager give it to the default control.
        return 1;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDOK) {
            p->value[0] = ComposeZDoomSectorFlags(
                (uint16_t)p->value[0], CheckedRadio(dlg, ID_DAMAGE_FIRST, ID_DAMAGE_LAST),
                IsDlgButtonChecked(dlg, ID_SECRET), IsDlgButtonChecked(dlg, ID_ICE), IsDlgButtonChecked(dlg, ID_WIND));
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
    return CommonComposerMessage(dlg, message, wParam);
}

static int RunComposer(HWND owner, const char* name, DLGPROC proc, const char* title, uint16_t* value, int x, int y)
{
    InputDialogParams p{};
    CopyDialogText(p.text1, title ? title : "");
    p.value[0] = *value;
    p.value[1] = x;
    p.value[2] = y;
    // The dialog is modal, so the block can live on the stack. Cancel (0) and a failed opening
    // (-1) both leave *value untouched.
    if (DialogBoxParam(gInstance, name, owner, proc, (LPARAM)&p) != 1)
        return 0;
    *value = (uint16_t)p.value[0];
    return 1;
}

int EditSectorBoomType(HWND owner, const char* title, uint16_t* value, int x, int y)
{
    if (!gProject.zdoomBoomTypes)
        return 0;
    return RunComposer(owner, "EditSectorBOOM", EditSectorBOOMDlgProc, title, value, x, y);
}

int EditSectorZDoomFlags(HWND owner, const char* title, uint16_t* value, int x, int y)
{
    if (!gProject.zdoomHexenFormat)
        return 0;
    return RunComposer(owner, "EditSectorZDOOM", EditSectorZDOOMDlgProc, title, value, x, y);
}
